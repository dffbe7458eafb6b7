#include "gui/commands/fatigue_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXIMPLEMENT(KsGrowthDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(KsPathGrowthDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(FatigueLifing, FXVerticalFrame, nullptr, 0)

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

GrowthDialogInputs Inputs(FXTopWindow* window, const ViewCameraSet& view, CrackGrowth* growth,
                          const GrowthEventList& events, GrowthParams* params, Units* femUnits, Units* displayUnits,
                          FlawGeometry::LocalSegmentOrientList* frontFrames, KTools::MaterialTable* materials,
                          DisplayObject* display, KCore::KELCore* core)
{
    return {window, view, growth, events, params, femUnits, displayUnits, frontFrames, materials, display, core};
}

}  // namespace

KsGrowthDialog::KsGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                               CrackGrowth* growth, const GrowthEventList& events, GrowthParams* params,
                               Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                               KTools::MaterialTable* materials, DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4),
      inputs(Inputs(window, view, growth, events, params, femUnits, displayUnits, frontFrames, materials, display,
                    core))
{
    new FXLabel(this, KTools::Translate("Crack growth values of every front per crack step"));
}

KsPathGrowthDialog::KsPathGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                                       CrackGrowth* growth, const GrowthEventList& events, GrowthParams* params,
                                       Units* femUnits, Units* displayUnits,
                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                       KTools::MaterialTable* materials, DisplayObject* display,
                                       KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4),
      inputs(Inputs(window, view, growth, events, params, femUnits, displayUnits, frontFrames, materials, display,
                    core))
{
    new FXLabel(this, KTools::Translate("Crack growth values along a path"));
}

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
