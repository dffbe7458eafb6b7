// The crop panel's interactive part: the selection buttons and the pick modes they start, the
// panel's mouse handler with the geometry it derives from pixels, the material and element-group
// check lists, the retained-elements file and the "Reference Point" dialog.
#include <fstream>
#include <string>

#include "display/display_object.hpp"
#include "gui/bcs/crop_panel.hpp"
#include "gui/bcs/crop_panel_widgets.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using KTools::Translate;
using KTools::Vec3D;

namespace {

// The translation of `format` with its first "%d" replaced by `number` and its first "%s" by
// `text`, by hand, so that a translation never reads arguments that are not there.
FXString Filled(const char* format, long long number, const std::string& text = std::string())
{
    // Each placeholder is replaced once at most, and one that the format lacks is skipped. With
    // "No node ID (%d) found in model" and 7 the result is "No node ID (7) found in model".
    std::string out = format;
    const std::size_t d = out.find("%d");
    if (d != std::string::npos) out.replace(d, 2, std::to_string(number));
    const std::size_t s = out.find("%s");
    if (s != std::string::npos) out.replace(s, 2, text);
    return FXString(out.c_str());
}

}  // namespace

// ----- Starting and ending picks -----

void CropPanel::BeginPick(FXButton* button, int mode)
{
    // A held button means the pick cursor is already the canvas default, so the cursor is saved
    // only when no button is held. Saving it on every call would overwrite the user's cursor with
    // the pick cursor.
    if (activePickButton != nullptr)
        activePickButton->setState(STATE_UP);
    else if (canvas != nullptr)
        savedCursor = canvas->getDefaultCursor();
    activePickButton = button;
    if (button != nullptr) button->setState(STATE_ENGAGED);
    if (canvas != nullptr) {
        // The cursor gets its server-side resource on first use, and only once the canvas has one
        // itself; an id of 0 means not created yet.
        if (pickCursor != nullptr && canvas->id() != 0 && pickCursor->id() == 0) pickCursor->create();
        canvas->setDefaultCursor(pickCursor);
        canvas->setFocus();
    }
    activePick = mode;
}

// Resets the button, cursor, focus and mode but leaves the mouse handler registered. Callers that
// are finished with the mouse must also remove the handler, as EndActivePick and the band case of
// ReleasePick do.
void CropPanel::EndPick()
{
    if (activePickButton != nullptr) {
        activePickButton->setState(STATE_UP);
        activePickButton = nullptr;
        if (canvas != nullptr && savedCursor != nullptr) canvas->setDefaultCursor(savedCursor);
    }
    if (canvas != nullptr) canvas->killFocus();
    activePick = kPickNone;
}

void CropPanel::EndActivePick()
{
    EndPick();
    // The flag pairs each AppendMouseHandler with one RemoveMouseHandler, so ending a pick that
    // never registered removes nothing.
    if (handlerPushed) {
        if (viewOpt != nullptr) viewOpt->RemoveMouseHandler(this);
        handlerPushed = false;
    }
}

void CropPanel::StartPick(FXButton* button, int mode)
{
    // The old pick has to end first: that restores its cursor and clears the button, so that
    // BeginPick then saves the real cursor again.
    if (activePick != kPickNone) EndActivePick();
    BeginPick(button, mode);
    if (!handlerPushed && viewOpt != nullptr) {
        viewOpt->AppendMouseHandler(this);
        handlerPushed = true;
    }
}

void CropPanel::MakeEbeCropper()
{
    // One cropper is kept across picks, so ids gathered in select mode are still there when
    // unselect mode removes some of them.
    if (ebeCropper) return;
    // The element selection cuts away what is picked, whatever the side and the retain rule.
    ebeCropper = std::make_unique<EBECropper>();
    ebeCropper->keepInside = false;
    ebeCropper->removeIfAnyNodeOutside = false;
}

long CropPanel::onCmdSelect(FXObject*, FXSelector sel, void*)
{
    const int id = static_cast<int>(FXSELID(sel));
    // Pressing the button of the running pick cancels it; pressing another button switches to that
    // pick.
    auto toggle = [this](FXButton* button, int mode) {
        if (activePick == mode)
            EndActivePick();
        else
            StartPick(button, mode);
    };
    switch (id) {
    case ID_SELECT_PLANE: toggle(planeSelect, kPickPlaneOffset); break;
    case ID_SELECT_NORMAL: toggle(normalSelect, kPickNormalOffset); break;
    case ID_SELECT_POINT1:
    case ID_SELECT_POINT2:
    case ID_SELECT_POINT3: {
        // Relies on the three selector ids and the three pick modes each being consecutive:
        // ID_SELECT_POINT3 gives k = 2 and mode kPickPoint1 + 2, which ReleasePick turns back into
        // index 2.
        const int k = id - ID_SELECT_POINT1;
        toggle(pointButtons[k], kPickPoint1 + k);
        break;
    }
    case ID_DEFINE_BOX:
        if (activePick == kPickBandArmed) {
            EndActivePick();
        } else {
            StartPick(defineButton, kPickBandArmed);
            // The current cropper's drawing goes while a new band is dragged.
            if (display != nullptr) {
                display->ClearGroup("cut");
                display->Render();
            }
        }
        break;
    case ID_SELECT_ELEM:
        MakeEbeCropper();
        toggle(elemSelect, kPickSelectElem);
        break;
    case ID_UNSELECT_ELEM:
        MakeEbeCropper();
        toggle(elemUnselect, kPickUnselectElem);
        break;
    case ID_SELECT_MATERIAL: CheckListDialog(true); break;
    case ID_SELECT_GROUP: CheckListDialog(false); break;
    case ID_BROWSE: Browse(); break;
    default: break;
    }
    return 1;
}

// ----- The mouse handler -----

bool CropPanel::PickPoint(int x, int y, Vec3D& point) const
{
    // The displayed model is the retained part's exterior faces; then whatever else the display
    // can pick (its lines and markers).
    const KELView::PickRay ray = RayAt(x, y);
    if (cropModel != nullptr && PickModelPoint(*cropModel, ray, point)) return true;
    int id = -1;
    return display != nullptr && display->PickPoint(ray, point, id);
}

// Without a display the result is a default-constructed ray, so callers need no null check of
// their own.
KELView::PickRay CropPanel::RayAt(int x, int y) const
{
    if (display == nullptr) return KELView::PickRay();
    return display->PixelRay(x, y, 5);
}

bool CropPanel::InsideCanvas(int x, int y) const
{
    // The upper bounds are exclusive: a canvas 800 wide accepts x from 0 to 799.
    return canvas != nullptr && x >= 0 && y >= 0 && x < canvas->getWidth() && y < canvas->getHeight();
}

void CropPanel::OnPress(int, unsigned int, int x, int y)
{
    // Only the band starts on the press; the other picks act on release alone.
    if (activePick != kPickBandArmed) return;
    pressX = x;
    pressY = y;
    // -1 records that no motion has been drawn yet. ReleasePick reads it to tell a plain click
    // from a drag.
    currentX = currentY = -1;
    activePick = kPickBandDrag;
}

void CropPanel::OnMotion(int, unsigned int, int x, int y, int, int)
{
    // Motion outside the canvas is ignored, so the band stays at the last position inside it.
    if (activePick != kPickBandDrag || !InsideCanvas(x, y) || viewOpt == nullptr) return;
    currentX = x;
    currentY = y;
    // The shape test must match the one in ComputeRubberBand, or the outline drawn would differ
    // from the region computed. Shape 1 is a circle started at the press point; any other value is
    // a rectangle between the two pixels.
    if (state.boxShape.value == 1)
        viewOpt->DrawScreenCircle(pressX, pressY, RubberCircleRadius(pressX, pressY, x, y));
    else
        viewOpt->DrawScreenRectangle(pressX, pressY, x, y);
}

void CropPanel::ComputeRubberBand(int x, int y)
{
    if (viewOpt != nullptr) {
        const KELView::Camera& camera = viewOpt->GetViewRecord()->current;
        // Points from the eye into the scene and is not normalised: eye (0,0,10) and centre
        // (0,0,0) give (0,0,-10).
        state.boxViewDirection = camera.centre - camera.eye;
        state.boxViewEye = camera.eye;
    }
    if (state.boxShape.value == 1) {
        // Both branches use the press pixel and the release pixel, not the last motion. The
        // cylinder branch leaves boxPlanes as it was.
        state.cylinderAxis = RubberCylinder(RayAt(pressX, pressY), RayAt(x, y));
        return;
    }
    int cx[4], cy[4];
    RubberBoxCorners(pressX, pressY, x, y, cx, cy);
    KELView::PickRay rays[4];
    // The pixel rectangle becomes a solid region by casting one ray through each corner; the rays
    // are passed on in the order RubberBoxCorners gives them.
    for (int k = 0; k < 4; ++k) rays[k] = RayAt(cx[k], cy[k]);
    state.boxPlanes = RubberBoxPlanes(rays);
}

void CropPanel::OnRelease(int, unsigned int, int x, int y)
{
    // Gives the pointer back before the pick is completed, if the canvas still holds the grab.
    if (canvas != nullptr && canvas->grabbed()) canvas->ungrab();
    ReleasePick(x, y);
}

// Completes the active pick at this pixel. Element picks stay active after a hit, so several
// elements can be clicked in a row until the button is pressed again; a point pick that hits
// nothing also stays active for another try.
void CropPanel::ReleasePick(int x, int y)
{
    Vec3D p;
    switch (activePick) {
    case kPickPoint1:
    case kPickPoint2:
    case kPickPoint3: {
        const int k = activePick - kPickPoint1;
        if (!PickPoint(x, y, p)) return;
        // The coordinates are stored before the flag is set, so the flag never announces a point
        // that is not there yet.
        state.pickedPoints[k] = p;
        state.pointPicked[k].Set(true);
        EndActivePick();
        Update(state.cropMethod.value, 0);
        return;
    }
    case kPickBandDrag: {
        if (defineButton != nullptr) defineButton->setState(STATE_UP);
        activePick = kPickNone;
        if (canvas != nullptr && savedCursor != nullptr) canvas->setDefaultCursor(savedCursor);
        if (currentX >= 0 && viewOpt != nullptr) viewOpt->ClearScreenOverlay();
        // A release outside the canvas cancels the band: the earlier box and boxDefined stay
        // unchanged, while the clean-up and Update below still run.
        if (InsideCanvas(x, y)) {
            ComputeRubberBand(x, y);
            state.boxDefined = true;
        }
        EndPick();
        if (viewOpt != nullptr) viewOpt->ClearScreenOverlay();
        if (handlerPushed && viewOpt != nullptr) viewOpt->RemoveMouseHandler(this);
        handlerPushed = false;
        Update(state.cropMethod.value, 0);
        return;
    }
    case kPickSelectElem:
    case kPickUnselectElem: {
        if (cropModel == nullptr || !cropModel->model) return;
        const int id = cropModel->PickElement(RayAt(x, y));
        // Ids start at 1, so anything lower means that no element was hit.
        if (id < 1) return;
        if (activePick == kPickSelectElem) KTools::Logger::Instance().Warning("Elem ID: %d", id);
        MakeEbeCropper();
        // The dictionary serves as a set: the id is the key and the value 0 carries no meaning
        // here.
        if (activePick == kPickSelectElem)
            ebeCropper->elementIds.Insert(id, 0);
        else
            ebeCropper->elementIds.Remove(id);
        cropModel->Preview(*ebeCropper);
        RefreshDisplay();
        return;
    }
    case kPickPlaneOffset:
        if (!PickPoint(x, y, p)) return;
        state.planeOffset.Set(AxisCoordinate(p, state.planeAxis.value));
        EndActivePick();
        return;
    case kPickNormalOffset:
        if (PickPoint(x, y, p))
            state.normalOffset.Set(p.Dot(state.UnitNormal()));
        EndActivePick();
        return;
    default: return;
    }
}

// ----- Check lists -----

void CropPanel::CheckListDialog(bool materials)
{
    List<String> labels;
    if (materials) {
        // Labels follow the order of materialIds, since the panel pairs label i with flag i. Id 12
        // reads "Material 12".
        for (int id : state.materialIds) labels.Append(String(Filled(Translate("Material %d"), id).text()));
    } else {
        labels = state.groupNames;
    }
    // A reference, so the panel edits the live flags while the dialog is open; cancelling
    // therefore needs the copy in kept.
    ObsList<bool>& flags = materials ? state.materialChecks : state.groupChecks;
    // lastDialog owns the dialog, which outlives its modal run until the next one is opened. The
    // reference point dialog shares this slot.
    lastDialog.reset();
    auto* dialog = new KELDialogBox(this, Translate(materials ? "Select by Material" : "Select by Element Group"));
    lastDialog.reset(dialog);
    new CheckListPanel(dialog->container, dialog, flags, labels, 16);
    const List<bool> kept(flags);

    Update(state.cropMethod.value, 0);
    const FXuint result = UiPrompter::Current().RunModal(*dialog);
    // A result of 0 means cancelled. The old flags are written back through the base list's
    // operator inside one BeginUpdate/EndUpdate pair, and the loop stops at the shorter list in
    // case the counts differ.
    if (result == 0) {
        flags.BeginUpdate();
        for (int i = 0; i < flags.Count() && i < kept.Count(); ++i) flags.KTools::List<bool>::operator[](i) = kept[i];
        flags.EndUpdate();
    }
    Update(state.cropMethod.value, 0);
}

// ----- Retained-elements files -----

bool CropPanel::ReadRetainedElements(std::istream& in, KTools::Dict<int, int>& ids)
{
    RetainedFileError error;
    const KTools::Dict<int, bool>* elements = cropModel != nullptr && cropModel->model ? &cropModel->keepFlags : nullptr;
    if (ReadRetainedElementIds(in, ids, error, elements)) return true;
    UiPrompter::Current().Message(
        MessageKind::Error, this, Translate("Retained Elements File"),
        Filled(Translate("Line %d is neither an element id nor a range first-last of ids from 1 (\"%s\"); "
                         "nothing was read"),
               error.line, error.text.CStr()),
        MBOX_OK);
    return false;
}

void CropPanel::Browse()
{
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, "txt", Translate("Text File"), in, path, Translate("Retained Elements File"))) return;
    // Cancelling the file dialog or failing to read returns before Update, so the crop is not
    // recomputed.
    if (!ReadRetainedElements(in, state.fileElementIds)) return;
    Update(state.cropMethod.value, 0);
}

// ----- The reference point -----

long CropPanel::onCmdRefPoint(FXObject*, FXSelector, void*)
{
    lastDialog.reset();
    auto* dialog = new KELDialogBox(this, Translate("Reference Point"));
    lastDialog.reset(dialog);
    auto* page = new RefPointPanel(dialog->container, dialog);
    CropRefPoint& ref = state.refChoice;
    // The page works on copies of the stored choice, so cancelling leaves the choice untouched.
    page->refMode.Set(ref.mode);
    page->refNodeId.Set(ref.nodeId);
    page->refX.Set(ref.point.x);
    page->refY.Set(ref.point.y);
    page->refZ.Set(ref.point.z);
    if (UiPrompter::Current().RunModal(*dialog) == 0) return 1;

    Vec3D point;
    // Mode 1 takes the point from a node of the model; any other mode takes the three typed
    // coordinates.
    if (page->refMode.value == 1) {
        ref.nodeId = page->refNodeId.value;
        if (cropModel == nullptr || !cropModel->FindNodeCoord(ref.nodeId, point)) {
            UiPrompter::Current().Message(MessageKind::Error, this, Translate("Bad Node Id"),
                                          Filled(Translate("No node ID (%d) found in model"), ref.nodeId), MBOX_OK);
            // Leaves before the stored point, the mode and the camera are changed.
            return 1;
        }
    } else {
        point = Vec3D(page->refX.value, page->refY.value, page->refZ.value);
    }
    ref.point = point;
    ref.mode = page->refMode.value;
    if (cropModel != nullptr) cropModel->SetRefPoint(point);
    if (viewOpt != nullptr) {
        KELView::Camera camera = viewOpt->GetViewRecord()->current;
        // Eye and centre shift by the same vector, which keeps the viewing direction and distance.
        // Eye (0,0,10), centre (0,0,0) and point (1,2,0) give eye (1,2,10). The eye must be moved
        // first, because it needs the old centre.
        camera.eye = camera.eye + (point - camera.centre);
        camera.centre = point;
        viewOpt->SetCamera(camera);
    }
    RefreshDisplay();
    return 1;
}
