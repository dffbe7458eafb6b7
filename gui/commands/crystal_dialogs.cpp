#include "gui/commands/crystal_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(KsResolvedPathDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(KsResolvedPathMaxDirDialog, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(ESERRDialog, FXVerticalFrame, nullptr, 0)

namespace {

ResolvedDialogInputs Resolved(FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                              SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                              FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                              KTools::FemModel* model, KCore::KELCore* core)
{
    ResolvedDialogInputs inputs;
    static_cast<ResultDialogInputs&>(inputs) = {window,       camera,      growth,  sifOptions, femUnits,
                                                displayUnits, frontFrames, display, core};
    inputs.model = model;
    return inputs;
}

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

KsResolvedPathDialog::KsResolvedPathDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                                           CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits,
                                           Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                                           DisplayObject* display, KTools::FemModel* model, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    new FXLabel(this, KTools::Translate("Resolved slip system stress intensity factors along a path"));
}

KsResolvedPathMaxDirDialog::KsResolvedPathMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                                       const KELView::Camera& camera, CrackGrowth* growth,
                                                       SifCompParams* sifOptions, Units* femUnits,
                                                       Units* displayUnits,
                                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                                       DisplayObject* display, KTools::FemModel* model,
                                                       KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Resolved(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, model, core))
{
    new FXLabel(this, KTools::Translate("Resolved max shear direction stress intensity factors along a path"));
}

ESERRDialog::ESERRDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                         Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                         DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs{window, camera, growth, nullptr, femUnits, displayUnits, frontFrames, display, core}
{
    new FXLabel(this, KTools::Translate("Electrostatic energy release rates"));
}
