#pragma once
// The values of the fitting-and-template page of an automatic growth run, free of any toolkit:
// which step quantities the growth parameters make usable (distance always; cycles with a
// cyclic load event, time with a timed one), when the scale node may be edited, the shape of
// the per-front factor table, and the growth factors loaded from and handed back as the front
// multipliers.
#include "gui/growth_plan/models/growth_extensions.hpp"
#include "ktools/base/list.hpp"
#include "records/growth/growth_params.hpp"

namespace FitTempValues {

/// The step quantities of the page, as the growth plan's increment type counts them.
enum Extension : int { kDistance = 0, kCycles = 1, kTime = 2 };

/// Which of "cycles extension" and "time extension" may be chosen.
struct ExtensionChoices {
    bool cycles = false;
    bool time = false;
};

/// Subcritical growth with a load schedule that has a root event: cycles when some event of the
/// schedule (looking into group events) is cyclic, time when some event is timed. Any other
/// growth type, or no schedule, allows neither.
ExtensionChoices ChoicesOf(const GrowthParams& params);

/// "scale node:" means something only for a distance step.
inline bool ScaleNodeUsable(int extensionType) { return extensionType == kDistance; }

/// The factor table is shown with two or more fronts; it shows two rows at once when there are
/// more than two fronts, else one per front.
inline bool HasFactorTable(int fronts) { return fronts >= 2; }
inline int FactorRowsShown(int fronts) { return fronts > 2 ? 2 : fronts; }
/// "Select all" and "Unselect all" are offered from ten fronts on.
inline bool SelectButtonsShown(int fronts) { return fronts >= 10; }

/// The growth factors of a page built for `fronts` fronts: one (1.0, grow) per front, and one
/// such entry when there are fewer than two fronts.
GrowthFactorList InitialFactors(int fronts);
/// The growth factors loaded from the front multipliers: with fewer values than fronts every
/// front grows with 1.0; otherwise one entry per value, growing with the value when it is
/// positive, else not growing with 0.
GrowthFactorList FactorsOf(const KTools::List<double>& multipliers, int fronts);
/// The front multipliers handed back: per entry its factor when it grows, else 0; a growing
/// entry with a factor of exactly 0 logs "Crack growth flag is true, but factor = 0.0".
KTools::List<double> MultipliersOf(const GrowthFactorList& factors);

}  // namespace FitTempValues
