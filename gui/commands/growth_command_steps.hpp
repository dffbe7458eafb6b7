#pragma once
// The steps the interactive and the automatic growth commands share once the growth-parameter
// wizard has run: the offer to save the parameters to a file, and the FE units the growth
// model's units give.
class GrowthParams;
class KelvaneObject;
namespace KCore {
class KELCore;
}

namespace KelCmd {

/// Asks "Save growth parameters to a file?" and, on yes, writes them as a GROWTH_PARAMS block
/// without indentation into the file the user chooses. A file that cannot be written
/// completely is reported: the user must not believe a partial file saved.
void OfferToSaveGrowthParams(KelvaneObject& app, const GrowthParams& params);

/// Unknown growth model units (0) become the core's FE units, with a logged warning; the bits
/// of the mask 0xF00000 come from the core's FE units; when the result differs from them the
/// core's FE units are set to it. Answers the units in force.
int StoreGrowthModelUnits(KCore::KELCore& core, int units);

}  // namespace KelCmd
