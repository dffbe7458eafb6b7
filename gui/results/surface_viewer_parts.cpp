/*
 * Builds the canvas row and the mesh overlay options of a surface viewer, and centres its camera
 * on a labelled node. The builders create FOX widgets that belong to their parents, bound to
 * observables the caller supplies. The enable groups are no widgets: the returned struct owns
 * them, so the caller has to keep it for the greying to go on working.
 */
#include "gui/results/surface_viewer_parts.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/models/views/viewer_drawing.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

const char* Tr(const char* text) { return KTools::Translate(text); }

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;
// The casts bring flags from different FOX enums to one unsigned type before they are combined.
constexpr FXuint kField = FXuint(TEXTFIELD_NORMAL) | FXuint(JUSTIFY_RIGHT);
constexpr FXuint kBox = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | FXuint(LAYOUT_FILL_X);
constexpr int kIndent = 25;

}  // namespace

namespace SurfaceViewer {

FXHorizontalFrame* IndentedRow(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Made first because the row packs from the left; without the fixed width the spacer would
    // shrink to its own small default.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, kIndent, 1);
    return row;
}

void BuildViewArea(FXComposite* parent, FXObject* target, FXSelector canvasId, int size, const ViewCameraSet& view,
                   DisplayObject* display, KELCanvas*& canvas, KELViewOptPanel*& panel)
{
    auto* viewArea = new FXHorizontalFrame(parent, kFill);
    auto* canvasFrame =
        new FXVerticalFrame(viewArea, FXuint(FRAME_SUNKEN) | FRAME_THICK | kFill, 0, 0, 0, 0, 4, 4, 4, 4);
    // Assigned before the panel is built, since the panel's constructor takes this pointer.
    canvas = new KELCanvas(canvasFrame, parent->getApp(), target, canvasId, kFill, size, size);
    auto* panelFrame = new FXVerticalFrame(viewArea, LAYOUT_FILL_Y);
    panel = new KELViewOptPanel(panelFrame, canvas, view, display, nullptr, nullptr, nullptr, nullptr,
                                KELViewOptPanel::kAllParts);
}

MeshOverlay BuildMeshOverlay(FXComposite* options, FXObject* target, FXSelector centreId, ObsBool& overlay,
                             ObsBool& labels, ObsInt& colour, ObsInt& nodeId)
{
    MeshOverlay made;
    made.box = new FXGroupBox(options, Tr("Mesh overlay"), kBox);
    new KELCheckButtonObs(&overlay, made.box, Tr("Display mesh overlay"));
    auto* indented = new FXVerticalFrame(IndentedRow(made.box), LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* labelsCheck = new KELCheckButtonObs(&labels, indented, Tr("Show mesh node ID's"));
    auto* colourRow = new FXHorizontalFrame(indented, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* colourLabel = new FXLabel(colourRow, Tr("Mesh color:"));
    auto* black = new KELRadioButtonObs(&colour, 0, colourRow, Tr("Black"));
    auto* white = new KELRadioButtonObs(&colour, 1, colourRow, Tr("White"));
    auto* centreRow = new FXHorizontalFrame(indented, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* centreButton = new FXButton(centreRow, Tr("Center on node"), nullptr, target, centreId);
    auto* idLabel = new FXLabel(centreRow, Tr(" Node ID:"));
    auto* idField = new KELIntFieldObs(&nodeId, centreRow, 10, nullptr, 0, kField);

    // Two separate switches: with the overlay off and the labels on, the centring controls stay
    // enabled, as the labels they search are still drawn.
    made.meshGroup = std::make_unique<KELEnableGroupObs>(overlay);
    // The list type is spelled out because the elements are pointers to different widget classes.
    for (FXWindow* w : std::initializer_list<FXWindow*>{labelsCheck, colourLabel, black, white})
        made.meshGroup->AddWidget(w);
    made.labelGroup = std::make_unique<KELEnableGroupObs>(labels);
    for (FXWindow* w : std::initializer_list<FXWindow*>{centreButton, idLabel, idField}) made.labelGroup->AddWidget(w);
    return made;
}

}  // namespace SurfaceViewer

bool CentreViewOnNode(const MeshDisplayer& shown, KELView::ViewController* controller, int nodeId,
                      FX::FXWindow* owner)
{
    KTools::Vec3D point;
    if (!shown.FindNodeLabel(nodeId, point)) {
        // The translated text serves as the format, so a translation must keep its single %d; id 5
        // gives "No surface node with id (5) found."
        const KTools::String text =
            KTools::String::Format(KTools::Translate("No surface node with id (%d) found."), nodeId);
        UiPrompter::Current().Message(MessageKind::Error, owner, KTools::String(KTools::Translate("Node Error")),
                                      FX::FXString(text.CStr()), FX::MBOX_OK);
        return false;
    }
    // Tested after the lookup, so an unknown node is reported even without a controller.
    if (controller == nullptr) return false;
    // Eye and centre shift together: centring on (1, 1, 0) keeps the eye's offset from the centre
    // and the up vector.
    controller->SetCamera(CameraCentredOn(controller->GetCamera(), point));
    return true;
}
