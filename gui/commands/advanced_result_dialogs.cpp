/*
 * Builds a frame that keeps the values its opener passes in, grouped in one inputs record, and
 * displays a translated caption.
 */
#include "gui/commands/advanced_result_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// ---- result dialogs ----

FXIMPLEMENT(CODDialog, FXVerticalFrame, nullptr, 0)

CODDialog::CODDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                     Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                     DisplayObject* display, KCore::KELCore* core)
    : FXVerticalFrame(parent, kFill),
      inputs{window, camera, growth, nullptr, femUnits, displayUnits, frontFrames, display, core}
{
    // No pointer is kept: the label becomes a child of this frame, and FOX deletes children with
    // their parent.
    new FXLabel(this, KTools::Translate("Crack opening displacements"));
}
