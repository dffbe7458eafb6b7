#include "gui/commands/crystal_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(ESERRDialog, FXVerticalFrame, nullptr, 0)

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

ESERRDialog::ESERRDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                         Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                         DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs{window, camera, growth, nullptr, femUnits, displayUnits, frontFrames, display, core}
{
    new FXLabel(this, KTools::Translate("Electrostatic energy release rates"));
}
