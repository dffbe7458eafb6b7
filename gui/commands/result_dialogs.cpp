#include "gui/commands/result_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(KsPathDialog, FXVerticalFrame, nullptr, 0)

namespace {

ResultDialogInputs Inputs(FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                          SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                          FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                          KCore::KELCore* core)
{
    return {window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, core};
}

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

KsPathDialog::KsPathDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                           CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                           FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                           KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs(Inputs(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames, display, core))
{
    new FXLabel(this, KTools::Translate("Stress intensity factors along a path"));
}
