/*
 * Looks up the node's label in the shown mesh and gives the controller a camera recentred on that
 * point; a failed lookup ends in an error box instead.
 */
#include "gui/results/viewer_centring.hpp"

#include "gui/kit/ui_prompter.hpp"
#include "gui/results/models/viewer_drawing.hpp"
#include "ktools/io/message_catalog.hpp"

bool CentreViewOnNode(const MeshDisplayer& shown, KELView::ViewController* controller, int nodeId,
                      FX::FXWindow* owner)
{
    KTools::Vec3D point;
    if (!shown.FindNodeLabel(nodeId, point)) {
        const KTools::String text =
            KTools::String::Format(KTools::Translate("No surface node with id (%d) found."), nodeId);
        UiPrompter::Current().Message(MessageKind::Error, owner, KTools::String(KTools::Translate("Node Error")),
                                      FX::FXString(text.CStr()), FX::MBOX_OK);
        return false;
    }
    // Tested after the lookup, so an unknown id is reported even without a controller.
    if (controller == nullptr) return false;
    controller->SetCamera(CameraCentredOn(controller->GetCamera(), point));
    return true;
}
