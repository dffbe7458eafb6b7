/*
 * Builds the fatigue life frame: it stores the caller's data, takes a private copy of the growth
 * parameters and shows a caption.
 */
#include "gui/commands/fatigue_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXIMPLEMENT(FatigueLifing, FXVerticalFrame, nullptr, 0)

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// The growth parameters are copied, or default ones made for null, so the caller's object is not
// needed afterwards. The other pointers are stored as given, and the destructor frees none of
// them.
FatigueLifing::FatigueLifing(FXComposite* parent, CrackGrowth* growthHistory, const GrowthParams* growthParams,
                             const ViewCameraSet& viewRecord, Units* feUnits, Units* dispUnits,
                             DisplayObject* displayObject, FlawGeometry* flawGeometry, KCore::KELCore* kelCore,
                             bool flagValue, int codeMask)
    : FXVerticalFrame(parent, kFill),
      growth(growthHistory),
      params(growthParams != nullptr ? std::make_unique<GrowthParams>(*growthParams) : std::make_unique<GrowthParams>()),
      view(viewRecord),
      femUnits(feUnits),
      displayUnits(dispUnits),
      display(displayObject),
      flaw(flawGeometry),
      core(kelCore),
      flag(flagValue),
      codes(codeMask)
{
    new FXLabel(this, KTools::Translate("Fatigue life prediction"));
}
