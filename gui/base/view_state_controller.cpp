/*
 * Keeps a view record, seven observed toggles, three overlay handlers and an optional display in
 * step. State moves two ways: ApplyView takes a whole record and pushes it outward, setting the
 * toggles last, while Update takes one changed toggle into the record and on to the display or a
 * handler. The applying_ flag keeps the two apart, since setting a toggle notifies this controller
 * as well. Without a display the record is still kept up to date, and AttachDisplay later brings a
 * new display level with it.
 */
#include "gui/base/view_state_controller.hpp"

namespace KELView {

namespace {

// The record's seven toggles, in the order of the controller's toggles and their tags.
constexpr bool ViewCameraSet::*kToggleFields[7] = {
    &ViewCameraSet::showMarkers, &ViewCameraSet::showVectors, &ViewCameraSet::showPolygons,
    &ViewCameraSet::showText,    &ViewCameraSet::showMesh,    &ViewCameraSet::showFronts,
    &ViewCameraSet::showTemplate,
};
constexpr int kFirstOverlay = 4;  // mesh, fronts, template follow

}  // namespace

ViewStateController::ViewStateController(MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontsHandler,
                                         TemplateOnOffHandler* templateHandler)
    : meshHandler_(meshHandler), frontsHandler_(frontsHandler), templateHandler_(templateHandler)
{
    // The index is also the tag handed to Update, which uses it to pick the record field, so
    // Toggle and kToggleFields must keep the same order.
    for (int i = 0; i < 7; ++i) registrations_.Add(*Toggle(i), this, i);
}

ViewStateController::~ViewStateController() = default;

ObsBool* ViewStateController::Toggle(int index)
{
    ObsBool* toggles[7] = {&showMarkers, &showVectors, &showPolygons, &showText,
                           &showMesh,    &showFronts,  &showTemplate};
    return toggles[index];
}

void ViewStateController::SetCamera(const Camera& camera)
{
    state.current = camera;
    if (display_ == nullptr) return;
    display_->SetCamera(state.current);
    display_->Render();
}

void ViewStateController::SetProjection(bool perspective)
{
    if (state.current.perspective == perspective) return;
    state.current.perspective = perspective;
    if (display_ == nullptr) return;
    display_->SetCamera(state.current);
    display_->Render();
}

void ViewStateController::SetPerspective() { SetProjection(true); }
void ViewStateController::SetParallel() { SetProjection(false); }

void ViewStateController::ShowProjection(bool) {}

// Leaves state.current and the display untouched; only the reference camera is replaced and
// stored.
void ViewStateController::CameraChanged(const Camera& camera)
{
    state.reference = camera;
    StoreControllerCamera(state.reference);
}

// Needs display_ to be set: it is used unchecked here, and both callers test it first.
void ViewStateController::PushFlagsPlanesCentre()
{
    display_->SetShowMarkers(state.showMarkers);
    display_->SetShowVectors(state.showVectors);
    display_->SetShowPolygons(state.showPolygons);
    display_->SetShowText(state.showText);
    display_->SetOption5(state.displayFlag5);
    display_->SetOption6(state.displayFlag6);
    for (int i = 0; i < 3; ++i) {
        display_->ClearClipPlane(i);
        // The stored side is inverted: 0 reaches the display as true, while 1 or -7 arrives as
        // false.
        if (state.clipEnabled[i]) display_->SetClipPlane(i, !state.clipSide[i], state.clipPosition[i]);
    }
    // Deleted even when showCenter is off, or a marker drawn for an earlier record would stay;
    // when it is on, this avoids a second marker in the group.
    display_->DeleteGroup(kCenterGroup);
    if (state.showCenter) {
        display_->PushMarkerColor(1.0f, 0.0f, 0.0f, 1.0f);
        display_->BeginGroup(kCenterGroup);
        display_->AddFixed(rotationCentre, kCenterMarkerSize);
        display_->PopGroup();
        display_->PopMarkerColor();
    }
}

void ViewStateController::SetOverlay(int index, bool on, bool redraw)
{
    switch (index) {
    case kFirstOverlay:
        if (meshHandler_ != nullptr) meshHandler_->SetMeshOn(on, redraw);
        break;
    case kFirstOverlay + 1:
        if (frontsHandler_ != nullptr) frontsHandler_->SetFrontsOn(on, redraw);
        break;
    case kFirstOverlay + 2:
        if (templateHandler_ != nullptr) templateHandler_->SetTemplateOn(on, redraw);
        break;
    default:
        break;
    }
}

void ViewStateController::ApplyView(const ViewCameraSet& record)
{
    // A copy first: the record may be this controller's own, or change under the calls below.
    const ViewCameraSet given = record;
    state = given;
    if (display_ != nullptr) {
        PushFlagsPlanesCentre();
        display_->SetCamera(state.current);
        display_->Render();
    }
    StoreControllerCamera(state.reference);
    for (int i = kFirstOverlay; i < 7; ++i) {
        // The comparison is with the toggle because state already holds the new record and would
        // never differ. The toggles therefore have to be set after this loop.
        const bool wanted = given.*kToggleFields[i];
        if (wanted != Toggle(i)->value) SetOverlay(i, wanted, true);
    }
    const bool outerApply = applying_;  // an observer of a toggle may apply a record in turn
    applying_ = true;
    for (int i = 0; i < 7; ++i) Toggle(i)->Set(given.*kToggleFields[i]);
    applying_ = outerApply;
    ShowProjection(state.current.perspective);
}

void ViewStateController::AttachDisplay(ViewStateDisplay* display, bool redraw)
{
    display_ = display;
    if (display_ == nullptr) return;
    PushFlagsPlanesCentre();
    for (int i = kFirstOverlay; i < 7; ++i) SetOverlay(i, state.*kToggleFields[i], redraw);
    display_->SetCamera(state.current);
    if (redraw) display_->Render();
}

void ViewStateController::Update(bool value, int tag)
{
    // While a record is applied, the seven Set calls end here; otherwise each would push its value
    // and render again.
    if (applying_ || tag < 0 || tag >= 7) return;
    state.*kToggleFields[tag] = value;
    if (tag >= kFirstOverlay) {
        SetOverlay(tag, value, true);
    } else if (display_ != nullptr) {
        switch (tag) {
        case 0: display_->SetShowMarkers(value); break;
        case 1: display_->SetShowVectors(value); break;
        case 2: display_->SetShowPolygons(value); break;
        default: display_->SetShowText(value); break;
        }
    }
    // Overlay toggles get this render too, after their handler has been called.
    if (display_ != nullptr) display_->Render();
}

}  // namespace KELView
