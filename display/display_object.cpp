/*
 * Keeps everything a view draws as named groups of primitive lists and hands it to an OpenGL back
 * end created at the first render. Primitives go into the group on top of the group stack and copy
 * the attributes on top of their own stacks as they are added. Each change marks the group's
 * change bits and the display's changed flag, and Render uses that flag to decide whether the back
 * end must update before it draws. Render also rebuilds the camera matrices, so picking and
 * projection work with the camera of the last successful render.
 */
#include "display/display_object.hpp"

#include <GL/glew.h>

#include <cmath>
#include <iostream>
#include <limits>

#include "display/display_backend.hpp"
#include "display/display_settings.hpp"
#include "display/font_faces.hpp"
#include "display/gl_choice.hpp"
#include "ktools/base/except.hpp"
#include "ktools/geometry/line3d.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

using KELView::Color;
using KTools::List;
using KTools::String;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Holds the process-wide font face index in a function-local static. It stays -1 until the first
// display loads a face, so -1 reads as no face.
int& DisplayFontFaceIndex()
{
    static int face = -1;
    return face;
}

// Makes the empty list of a kind on its first primitive.
template <class T>
List<T>& EnsureList(std::unique_ptr<List<T>>& list)
{
    // A null list means the group never had a primitive of this kind, or that the list was
    // dropped. Code that reads the lists therefore tests the pointer before it iterates.
    if (!list) list = std::make_unique<List<T>>();
    return *list;
}

// Makes a deep copy, so the two displays never share a list. The bit is set for every list that
// exists, even an empty one, while a null source leaves the target null and the bit clear.
template <class T>
void CopyList(const std::unique_ptr<List<T>>& from, std::unique_ptr<List<T>>& to, std::uint32_t bit,
              std::uint32_t& bits)
{
    if (!from) return;
    to = std::make_unique<List<T>>(*from);
    bits |= bit;
}

// Empties the list but keeps the object. The bit is raised only when something was really removed,
// so groups without such items are not marked for an update.
template <class T>
void EmptyList(std::unique_ptr<List<T>>& list, std::uint32_t bit, std::uint32_t& bits)
{
    if (list && list->Count() > 0) {
        list->Clear();
        bits |= bit;
    }
}

// Window coordinates of a projected point: rounded toward zero, kept inside the int range (a
// point on the eye's plane projects to infinity).
int TruncToPixel(double v)
{
    // Casting a NaN or an out-of-range double to int is undefined in C++, so both cases are dealt
    // with before the cast. The limit of 2^30 also leaves room for the caller to subtract the
    // result from the viewport height without overflow. Example: -3.7 gives -3, and an infinite
    // value gives 2^30 or its negative.
    if (std::isnan(v)) return 0;
    constexpr double kLimit = 1 << 30;
    if (v > kLimit) v = kLimit;
    if (v < -kLimit) v = -kLimit;
    return static_cast<int>(std::trunc(v));
}

// Takes normalised device coordinates (-1 to 1 on each axis) back to model space. The division by
// the fourth component is needed because the inverse of a perspective matrix does not return
// points with w equal to 1.
Vec3D Unproject(const DisplayObject::Matrix& inv, double a, double b, double c)
{
    const auto p = DisplayObject::TransformPoint(inv, Vec3D(a, b, c));
    return Vec3D(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
}

// The segment tail-head against the pick cone: the hit point (snapped to an end point within
// the cone's radius there) and the ray parameter t.
bool PickSegment(const KELView::PickRay& ray, const Vec3D& tail, const Vec3D& head, Vec3D& hit, double& t)
{
    // Both lines are treated as infinite here, with parameter 0 at their start and 1 at their end.
    // The tests on t and v below cut them back to the real ray and segment.
    const KTools::Line3D segment(head - tail, tail);
    const KTools::Line3D rayLine(ray.farPoint - ray.nearPoint, ray.nearPoint);
    double v = 0.0;
    const Vec3D qs = segment.ClosestPointTo(rayLine, v);
    const Vec3D qr = rayLine.ClosestPointTo(segment, t);
    // Nearest points in front of the near end or beyond the far end do not count. t has already
    // been written by now, so a caller may use it only after a true result.
    if (t < 0.0 || t > 1.0) return false;
    // The cone radius at the ray parameter of the nearest point. Example: radii 1 near and 5 far
    // with t = 0.25 give 0.75 + 1.25 = 2.
    const double r = (1.0 - t) * ray.nearRadius + t * ray.farRadius;
    if ((qs - qr).Length() > r) return false;
    if (v >= 0.0 && v <= 1.0) {
        // The tail is tested first, so on a segment so short that both ends lie within the radius
        // the tail wins.
        if ((qs - tail).Length() <= r) hit = tail;
        else if ((qs - head).Length() <= r) hit = head;
        else hit = qs;
        return true;
    }
    // The nearest point lies on the line's extension before the tail. It still counts as a hit on
    // the tail if it is within the radius of it, which lets the user pick an end by clicking
    // slightly past it. The head is handled the same way below.
    if (v < 0.0) {
        if ((qs - tail).Length() > r) return false;
        hit = tail;
        return true;
    }
    if ((qs - head).Length() > r) return false;
    hit = head;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction, copying, clearing

DisplayObject::DisplayObject()
{
    // Once per process, by the first display: the settings, and the display font's face (8 points
    // at 144 dots per inch). Without a font file named at start-up (batch runs) there is no face.
    static const bool firstDisplay = [] {
        (void)KELView::ProcessDisplaySettings();
        const KTools::String& fontPath = KELView::GLTextFontPath();
        if (fontPath.Length() > 0) DisplayFontFaceIndex() = KTools::LoadFontFace(KTools::FontFaces(), fontPath, 8, 144);
        return true;
    }();
    (void)firstDisplay;
    // From here on each of the stacks filled by PushDefaults has a bottom entry, which the Add
    // methods rely on when they read the top without a check.
    PushDefaults();
}

// Copies the contents, the attribute stacks, the flags and the camera state, but neither the
// canvas nor the back end, since OpenGL objects belong to the source's context. The copy needs its
// own SetCanvas before it can render.
DisplayObject::DisplayObject(const DisplayObject& other)
{
    showMarkers_ = other.showMarkers_;
    showVectors_ = other.showVectors_;
    showPolygons_ = other.showPolygons_;
    showText_ = other.showText_;
    showAxes_ = other.showAxes_;
    diffFaceSides_ = other.diffFaceSides_;
    auxFlag_ = other.auxFlag_;
    // Set whatever the source's state is, because the copy has no back end yet and its first
    // render must build one.
    changed_ = true;
    markerColors_ = other.markerColors_;
    vectorColors_ = other.vectorColors_;
    textColors_ = other.textColors_;
    polyColors_ = other.polyColors_;
    lineWidths_ = other.lineWidths_;
    markerTypes_ = other.markerTypes_;
    opacities_ = other.opacities_;
    for (auto it = other.groups_.Begin(); it.Valid(); it.Next()) {
        const Group& from = it.Value();
        Group& to = groups_.FindOrInsert(it.Key());
        to.visible = from.visible;
        to.overlay = from.overlay;
        std::uint32_t bits = 0;
        CopyList(from.markers, to.markers, kMarkersBit, bits);
        CopyList(from.vectors, to.vectors, kVectorsBit, bits);
        CopyList(from.texts, to.texts, kTextsBit, bits);
        CopyList(from.triangles, to.triangles, kTrianglesBit, bits);
        CopyList(from.transTriangles, to.transTriangles, kTransTrianglesBit, bits);
        CopyList(from.screenMarkers, to.screenMarkers, kScreenMarkersBit, bits);
        CopyList(from.screenVectors, to.screenVectors, kScreenVectorsBit, bits);
        CopyList(from.screenTexts, to.screenTexts, kScreenTextsBit, bits);
        CopyList(from.screenTriangles, to.screenTriangles, kScreenTrianglesBit, bits);
        CopyList(from.fixeds, to.fixeds, kFixedsBit, bits);
        CopyList(from.callouts, to.callouts, kCalloutsBit, bits);
        // The source's own change bits are not taken over. They say what the source's back end
        // still has to pick up, whereas the copy's back end has seen nothing, so every list
        // present counts as changed.
        to.changeBits = bits;
    }
    // The stack holds pointers into the source's dictionary: find each group again by name.
    for (const Group* entry : other.groupStack_) {
        for (auto it = other.groups_.Begin(); it.Valid(); it.Next()) {
            if (&it.Value() == entry) {
                groupStack_.Append(groups_.Lookup(it.Key()));
                break;
            }
        }
    }
    pickMode_ = other.pickMode_;
    // Only the pointers are copied, so both displays pick in the same search trees.
    facetTree_ = other.facetTree_;
    surfaceTree_ = other.surfaceTree_;
    viewportWidth_ = other.viewportWidth_;
    viewportHeight_ = other.viewportHeight_;
    camera_ = other.camera_;
    projMatrix_ = other.projMatrix_;
    viewMatrix_ = other.viewMatrix_;
    transMatrix_ = other.transMatrix_;
    clipBits_ = other.clipBits_;
    clipValues_ = other.clipValues_;
}

// The stack goes first because it points into the dictionary, and the groups go before the back
// end because releasing their records may hand resources back to it.
DisplayObject::~DisplayObject()
{
    ReportStacks("delete");
    groupStack_.Clear();
    groups_.Clear();
    backend_.reset();
}

std::unique_ptr<DisplayObject> DisplayObject::Clone() const { return std::make_unique<DisplayObject>(*this); }

// Lays the bottom entry of the group stack and of six attribute stacks. The pop methods refuse to
// remove these entries, so reading the top of such a stack always finds a value. The opacity stack
// gets none on purpose of its meaning: empty stands for opaque.
void DisplayObject::PushDefaults()
{
    const KELView::DisplaySettings& settings = KELView::ProcessDisplaySettings();
    Group& group = groups_.FindOrInsert("default");
    // The stack stores the address of the dictionary's entry, so it depends on entries staying in
    // place while other groups are inserted.
    groupStack_.Append(&group);
    markerColors_.Append(settings.marker);
    vectorColors_.Append(settings.vector);
    textColors_.Append(settings.text);
    polyColors_.Append(settings.polygon);
    lineWidths_.Append(settings.lineWidth);
    markerTypes_.Append(5);
}

// Each of these stacks holds its default entry at rest, so a count above 1 means that a push or
// BeginGroup was not matched by its pop. It only writes to the error stream and changes nothing.
void DisplayObject::ReportStacks(const char* when) const
{
    const struct {
        int count;
        const char* name;
    } stacks[] = {{groupStack_.Count(), "group"},          {markerColors_.Count(), "marker color"},
                  {vectorColors_.Count(), "vector color"}, {textColors_.Count(), "text color"},
                  {polyColors_.Count(), "poly color"},     {lineWidths_.Count(), "line width"},
                  {markerTypes_.Count(), "marker type"}};
    for (const auto& stack : stacks) {
        if (stack.count > 1) std::cerr << "non-empty " << stack.name << " stack in " << when << '\n';
    }
}

void DisplayObject::ClearAll()
{
    ReportStacks("ClearAll");
    // The back end must see each group while its record still exists, so this loop comes before
    // the dictionary is cleared.
    if (backend_) {
        for (auto it = groups_.Begin(); it.Valid(); it.Next()) backend_->GroupRemoved(it.Value());
    }
    // Cleared before the dictionary, since its entries would otherwise point at destroyed groups.
    // PushDefaults then makes a new "default" group and puts it at the bottom again.
    groupStack_.Clear();
    groups_.Clear();
    markerColors_.Clear();
    vectorColors_.Clear();
    textColors_.Clear();
    polyColors_.Clear();
    lineWidths_.Clear();
    markerTypes_.Clear();
    PushDefaults();
    changed_ = true;
    // The groups' buffers went to the back end's trash; a display emptied as its model closes
    // is not drawn again, so they are deleted now rather than at a next draw.
    if (backend_ && canvas_ != nullptr && canvas_->MakeCurrent()) {
        backend_->ReleaseRemoved();
        canvas_->MakeNonCurrent();
    }
}

// ---------------------------------------------------------------------------------------------
// Canvas, camera, rendering

void DisplayObject::SetCanvas(KELView::Canvas* canvas)
{
    // Setting the same canvas again costs nothing and keeps the back end with its buffers.
    if (canvas == canvas_) return;
    // The back end's buffers and programs belong to the context they were made in; another
    // canvas has its own context, where those names mean nothing (or another object). They are
    // released in their own context and made again in the new one at the next render.
    if (backend_) {
        // Remembered so that the context is released below only if it was really made current
        // here.
        const bool current = canvas_ != nullptr && canvas_->MakeCurrent();
        // The groups' records hold names of that context too; the back end, released after
        // them, deletes what they give back. Every group is then drawn from its lists again.
        constexpr std::uint32_t kEveryList = kMarkersBit | kVectorsBit | kTextsBit | kTrianglesBit |
                                             kScreenMarkersBit | kScreenVectorsBit | kScreenTextsBit |
                                             kScreenTrianglesBit | kFixedsBit | kCalloutsBit | kTransTrianglesBit;
        for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
            it.Value().dispData.reset();
            it.Value().changeBits |= kEveryList;
        }
        backend_.reset();
        if (current) canvas_->MakeNonCurrent();
        changed_ = true;
    }
    canvas_ = canvas;
}

void DisplayObject::SetViewportSize(int width, int height)
{
    viewportWidth_ = width;
    viewportHeight_ = height;
    if (backend_) backend_->Resize(width, height);
}

// Does not set the changed flag, because a camera move alters no primitive: Render recomputes the
// matrices every time anyway. Until that render, PixelRay and ProjectToScreen still use the
// previous camera.
void DisplayObject::SetCamera(const KELView::Camera& camera) { camera_ = camera; }
KELView::Camera DisplayObject::GetCamera() const { return camera_; }
bool DisplayObject::IsPerspective() const { return camera_.perspective; }

void DisplayObject::Render()
{
    // Without a usable context nothing happens at all: the matrices keep their old values and the
    // changed flag stays as it is for a later attempt.
    if (canvas_ == nullptr || !canvas_->MakeCurrent()) return;
    if (changed_) {
        // The back end is created late because it needs a current context. The factory's result is
        // tested again before each use, so a null back end leads to a frame without drawing rather
        // than a crash.
        if (!backend_) backend_ = CreateDisplayBackend(this);
        if (backend_) backend_->Update();
    }
    UpdateMatrices();
    if (backend_) backend_->Draw();
    canvas_->SwapBuffers();
    canvas_->MakeNonCurrent();
}

// Builds the projection and view matrices from the camera and the viewport, then their product,
// which PixelRay inverts and ProjectToScreen applies. Both viewport sides must be positive, since
// the ratio divides by the height and later divides the x scale.
void DisplayObject::UpdateMatrices()
{
    const double ratio = static_cast<double>(viewportWidth_) / static_cast<double>(viewportHeight_);
    projMatrix_.fill(0.0);
    if (camera_.perspective) {
        // Half the field of view in radians, with the factor exactly as the views were tuned.
        const double f = std::tan(camera_.fieldOfView * 0.008726646);
        const double n = camera_.nearDist, fa = camera_.farDist;
        // Example: a field of view of 60 degrees gives f of about 0.577, so entry 5 is about
        // 1.732; in a viewport of 800 by 400 the ratio is 2 and entry 0 is about 0.866. The field
        // of view thus describes the vertical angle.
        projMatrix_[0] = 1.0 / f / ratio;
        projMatrix_[5] = 1.0 / f;
        projMatrix_[10] = (n + fa) / (n - fa);
        // Puts minus the view-space z into the fourth component, so the later division by it makes
        // distant things smaller. With entries 10 and 14, depth then runs from -1 at the near
        // distance to 1 at the far distance.
        projMatrix_[11] = -1.0;
        projMatrix_[14] = 2.0 * fa * n / (n - fa);
    } else {
        // A parallel view has no natural zoom, so its size follows the distance from eye to
        // centre. Example: a distance of 100 gives h = 32, a view 64 units high, and with a ratio
        // of 2 it is 128 wide. Moving the eye closer therefore zooms in here as well.
        const double h = 0.32 * (camera_.eye - camera_.centre).Length();
        projMatrix_ = OrthoMatrix(-h * ratio, h * ratio, -h, h, camera_.nearDist, camera_.farDist);
    }
    viewMatrix_ = LookAtMatrix(camera_.eye, camera_.centre, camera_.up);
    transMatrix_ = MultMatrix(projMatrix_, viewMatrix_);
}

Array2D<unsigned> DisplayObject::CaptureImage()
{
    // Callers render before they capture; a display never rendered has nothing to read.
    if (!backend_) return Array2D<unsigned>(viewportWidth_, viewportHeight_);
    return backend_->ReadPixels();
}

// ---------------------------------------------------------------------------------------------
// Show flags, clip planes, groups

void DisplayObject::SetShowMarkers(bool on) { showMarkers_ = on; changed_ = true; }
void DisplayObject::SetShowPolygons(bool on) { showPolygons_ = on; changed_ = true; }
void DisplayObject::SetShowText(bool on) { showText_ = on; changed_ = true; }
void DisplayObject::SetShowVectors(bool on) { showVectors_ = on; changed_ = true; }
void DisplayObject::SetShowAxes(bool on) { showAxes_ = on; changed_ = true; }
void DisplayObject::SetDiffFaceSides(bool on) { diffFaceSides_ = on; changed_ = true; }
bool DisplayObject::GetShowMarkers() const { return showMarkers_; }
bool DisplayObject::GetShowPolygons() const { return showPolygons_; }
bool DisplayObject::GetShowText() const { return showText_; }
bool DisplayObject::GetShowVectors() const { return showVectors_; }
bool DisplayObject::GetShowAxes() const { return showAxes_; }
bool DisplayObject::GetDiffFaceSides() const { return diffFaceSides_; }
void DisplayObject::SetAuxFlag(bool on) { auxFlag_ = on; }

void DisplayObject::SetClipPlane(int axis, bool keepBelow, double value)
{
    if (axis < 0 || axis > 2) return;  // three planes only; no bit outside them is touched
    // Bits 0 to 2 switch the planes on and bits 4 to 6 hold the side to keep. Example: axis 1 with
    // keepBelow sets bits 1 and 5, which is 2 + 32 = 34. With keepBelow false the side bit must be
    // cleared, as an earlier call may have set it.
    clipBits_ |= 1u << axis;
    if (keepBelow) clipBits_ |= 1u << (axis + 4);
    else clipBits_ &= ~(1u << (axis + 4));
    clipValues_[static_cast<std::size_t>(axis)] = value;
    changed_ = true;
}

void DisplayObject::ClearClipPlane(int axis)
{
    if (axis < 0 || axis > 2) return;
    // Clears the on bit and the side bit together; the stored value stays but counts for nothing
    // while the plane is off.
    clipBits_ &= ~((1u << axis) | (1u << (axis + 4)));
    changed_ = true;
}

// Opens an existing group again under its name, so new primitives join what it already holds; an
// unknown name makes an empty group. When groups are nested, a primitive goes to the innermost one
// only.
void DisplayObject::BeginGroup(const String& name) { groupStack_.Append(&groups_.FindOrInsert(name)); }

void DisplayObject::EndGroup()
{
    // The bottom entry is the "default" group and must stay, because CurrentGroup reads the last
    // entry without checking the count.
    if (groupStack_.Count() <= 1) {
        std::cerr << "pop to empty group stack\n";
        return;
    }
    groupStack_.Remove(groupStack_.Count() - 1);
}

DisplayObject::Group& DisplayObject::CurrentGroup() { return *groupStack_[groupStack_.Count() - 1]; }

void DisplayObject::SetGroupVisible(const String& name, bool visible)
{
    Group* group = groups_.Lookup(name);
    // An unknown name is ignored and creates no group. Setting the value it already has leaves the
    // changed flag alone, which spares the back end an update.
    if (group == nullptr || group->visible == visible) return;
    group->visible = visible;
    changed_ = true;
}

void DisplayObject::SetGroupOverlay(const String& name, bool overlay)
{
    Group* group = groups_.Lookup(name);
    if (group == nullptr || group->overlay == overlay) return;
    group->overlay = overlay;
    changed_ = true;
}

bool DisplayObject::IsGroupVisible(const String& name)
{
    const Group* group = groups_.Lookup(name);
    return group != nullptr && group->visible;
}

// Empties the group but leaves its entry in the dictionary, so pointers to it on the group stack
// stay valid and its visible and overlay settings survive.
void DisplayObject::ClearGroup(const String& name)
{
    changed_ = true;
    Group* group = groups_.Lookup(name);
    if (group == nullptr) return;
    // Runs before the lists and the display record are dropped, while the back end can still read
    // them. As the back end has been told about the removal as a whole, the change bits can go
    // back to 0.
    if (backend_) backend_->GroupRemoved(*group);
    group->changeBits = 0;
    group->markers.reset();
    group->vectors.reset();
    group->texts.reset();
    group->triangles.reset();
    group->transTriangles.reset();
    group->screenMarkers.reset();
    group->screenVectors.reset();
    group->screenTexts.reset();
    group->screenTriangles.reset();
    group->fixeds.reset();
    group->callouts.reset();
    group->dispData.reset();
}

void DisplayObject::ClearScreenFixed()
{
    // Goes through every group, not just the current one, and touches only the screen-space lists;
    // the same groups keep their model-space items.
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
        Group& g = it.Value();
        EmptyList(g.screenMarkers, kScreenMarkersBit, g.changeBits);
        EmptyList(g.screenVectors, kScreenVectorsBit, g.changeBits);
        EmptyList(g.screenTexts, kScreenTextsBit, g.changeBits);
        EmptyList(g.screenTriangles, kScreenTrianglesBit, g.changeBits);
    }
    changed_ = true;
}

void DisplayObject::ClearFixed()
{
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) EmptyList(it.Value().fixeds, kFixedsBit, it.Value().changeBits);
    changed_ = true;
}

void DisplayObject::ClearCallouts()
{
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
        EmptyList(it.Value().callouts, kCalloutsBit, it.Value().changeBits);
    }
    changed_ = true;
}

// ---------------------------------------------------------------------------------------------
// Attribute stacks

void DisplayObject::PushMarkerColor(int red, int green, int blue, int alpha)
{
    // The colour is copied into each primitive when it is added, so a push affects only what is
    // added afterwards. Besides markers, AddFixed and AddCallout take their colour from this stack
    // too.
    markerColors_.Append(Color::FromBytes(red, green, blue, alpha));
}
void DisplayObject::PushMarkerColor(const Color& color) { markerColors_.Append(color); }
void DisplayObject::PushVectorColor(int red, int green, int blue, int alpha)
{
    vectorColors_.Append(Color::FromBytes(red, green, blue, alpha));
}
void DisplayObject::PushVectorColor(const Color& color) { vectorColors_.Append(color); }
void DisplayObject::PushTextColor(int red, int green, int blue, int alpha)
{
    textColors_.Append(Color::FromBytes(red, green, blue, alpha));
}
void DisplayObject::PushTextColor(const Color& color) { textColors_.Append(color); }
void DisplayObject::PushPolyColor(int red, int green, int blue, int alpha)
{
    polyColors_.Append(Color::FromBytes(red, green, blue, alpha));
}
void DisplayObject::PushPolyColor(const Color& color) { polyColors_.Append(color); }
void DisplayObject::PushLineWidth(double width) { lineWidths_.Append(static_cast<float>(width)); }
void DisplayObject::PushMarkerType(MarkerType type) { markerTypes_.Append(type); }
// While this stack has any entry, even 1.0, new model-space triangles go to the group's
// translucent list instead of the opaque one.
void DisplayObject::PushOpacity(double opacity) { opacities_.Append(opacity); }

namespace {

// Pops a stack above its bottom entry; on the bottom entry says so and keeps it.
template <class T>
void PopAboveBottom(List<T>& stack, const char* name)
{
    // A surplus pop is reported and otherwise ignored, so the default entry survives and later
    // reads of the top stay valid.
    if (stack.Count() <= 1) {
        std::cerr << "pop to empty " << name << " stack\n";
        return;
    }
    stack.Remove(stack.Count() - 1);
}

}  // namespace

void DisplayObject::PopMarkerColor() { PopAboveBottom(markerColors_, "marker color"); }
void DisplayObject::PopVectorColor() { PopAboveBottom(vectorColors_, "vector color"); }
void DisplayObject::PopTextColor() { PopAboveBottom(textColors_, "text color"); }
void DisplayObject::PopPolyColor() { PopAboveBottom(polyColors_, "poly color"); }
void DisplayObject::PopLineWidth() { PopAboveBottom(lineWidths_, "line width"); }
void DisplayObject::PopMarkerType() { PopAboveBottom(markerTypes_, "marker type"); }

void DisplayObject::PopOpacity()
{
    // Tests for 0 rather than 1, because this stack has no default entry and may be emptied
    // completely, which returns to opaque drawing.
    if (opacities_.Count() == 0) {
        std::cerr << "pop to empty opacity stack\n";
        return;
    }
    opacities_.Remove(opacities_.Count() - 1);
}

// ---------------------------------------------------------------------------------------------
// Primitives

void DisplayObject::AddMarker(const Vec3D& point)
{
    Group& g = CurrentGroup();
    // Index -1 reads the last entry, which is the top of the stack.
    EnsureList(g.markers).Append(Marker{point, markerColors_[-1], markerTypes_[-1]});
    g.changeBits |= kMarkersBit;
    changed_ = true;
}

void DisplayObject::AddScreenMarker(const Vec2D& point)
{
    Group& g = CurrentGroup();
    // Screen items use the same record types as model items, with z set to 0. They live in
    // separate lists, so that the bounds, which read only model-space lists, are not widened by
    // pixel positions.
    EnsureList(g.screenMarkers).Append(Marker{Vec3D(point.x, point.y, 0.0), markerColors_[-1], markerTypes_[-1]});
    g.changeBits |= kScreenMarkersBit;
    changed_ = true;
}

void DisplayObject::AddVector(const Vec3D& tail, const Vec3D& head)
{
    Group& g = CurrentGroup();
    EnsureList(g.vectors).Append(Vector{tail, head, vectorColors_[-1], lineWidths_[-1]});
    g.changeBits |= kVectorsBit;
    changed_ = true;
}

void DisplayObject::AddScreenVector(const Vec2D& tail, const Vec2D& head)
{
    Group& g = CurrentGroup();
    // The default line width is not used for screen vectors: unless the caller has pushed a width,
    // they get 2. AddScreenLine ignores the stack altogether and always draws with width 1.
    const float width = lineWidths_.Count() > 1 ? lineWidths_[-1] : 2.0f;
    EnsureList(g.screenVectors)
        .Append(Vector{Vec3D(tail.x, tail.y, 0.0), Vec3D(head.x, head.y, 0.0), vectorColors_[-1], width});
    g.changeBits |= kScreenVectorsBit;
    changed_ = true;
}

void DisplayObject::AddScreenLine(int x0, int y0, int x1, int y1)
{
    Group& g = CurrentGroup();
    EnsureList(g.screenVectors).Append(Vector{Vec3D(x0, y0, 0.0), Vec3D(x1, y1, 0.0), vectorColors_[-1], 1.0f});
    g.changeBits |= kScreenVectorsBit;
    changed_ = true;
}

void DisplayObject::AddText(const Vec3D& point, const String& text)
{
    Group& g = CurrentGroup();
    EnsureList(g.texts).Append(Text{point, text, textColors_[-1]});
    g.changeBits |= kTextsBit;
    changed_ = true;
}

void DisplayObject::AddScreenText(const Vec2D& point, const String& text)
{
    Group& g = CurrentGroup();
    EnsureList(g.screenTexts).Append(Text{Vec3D(point.x, point.y, 0.0), text, textColors_[-1]});
    g.changeBits |= kScreenTextsBit;
    changed_ = true;
}

// Only stores the triangle and does not set the change bit. The public methods that call it do so
// once at the end, with the bit of the same list, and the opacity stack must not change in
// between.
void DisplayObject::AddTriangleRecord(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    Group& g = CurrentGroup();
    if (opacities_.Count() > 0) {
        EnsureList(g.transTriangles).Append(Triangle{{p0, p1, p2}, polyColors_[-1], opacities_[-1]});
    } else {
        EnsureList(g.triangles).Append(Triangle{{p0, p1, p2}, polyColors_[-1], 1.0});
    }
}

namespace {

// Marks one list of the group and the whole display as changed. Both are needed: the flag makes
// Render call the back end's update, and the bit tells which list has to be taken over again.
DisplayObject::Group& Touch(DisplayObject::Group& g, std::uint32_t bit, bool& changed)
{
    g.changeBits |= bit;
    changed = true;
    return g;
}

}  // namespace

void DisplayObject::AddTriangle(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    AddTriangleRecord(p0, p1, p2);
    Touch(CurrentGroup(), opacities_.Count() > 0 ? kTransTrianglesBit : kTrianglesBit, changed_);
}

void DisplayObject::AddQuad(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, const Vec3D& p3)
{
    // Splits the quad along the diagonal from p0 to p2, so the corners must be given in order
    // around the outline. Both halves keep the same turning direction.
    AddTriangleRecord(p0, p1, p2);
    AddTriangleRecord(p0, p2, p3);
    Touch(CurrentGroup(), opacities_.Count() > 0 ? kTransTrianglesBit : kTrianglesBit, changed_);
}

void DisplayObject::AddPolygon(const List<Vec3D>& points)
{
    Group& g = CurrentGroup();
    // The target list exists even when the polygon gives no triangle.
    if (opacities_.Count() > 0) EnsureList(g.transTriangles);
    else EnsureList(g.triangles);
    // A fan around the first point: n points give n - 2 triangles, so five points give (0,1,2),
    // (0,2,3) and (0,3,4). It covers exactly the polygon when that is convex. Fewer than three
    // points give no triangle.
    for (int i = 1; i + 1 < points.Count(); ++i) AddTriangleRecord(points[0], points[i], points[i + 1]);
    Touch(g, opacities_.Count() > 0 ? kTransTrianglesBit : kTrianglesBit, changed_);
}

void DisplayObject::AddScreenQuad(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2, const Vec2D& p3)
{
    Group& g = CurrentGroup();
    // Screen triangles have one list for both cases, so an empty opacity stack is turned into 1.0
    // here instead of choosing another list.
    const double opacity = opacities_.Count() > 0 ? opacities_[-1] : 1.0;
    const Vec3D q0(p0.x, p0.y, 0.0), q1(p1.x, p1.y, 0.0), q2(p2.x, p2.y, 0.0), q3(p3.x, p3.y, 0.0);
    List<Triangle>& list = EnsureList(g.screenTriangles);
    list.Append(Triangle{{q0, q1, q2}, polyColors_[-1], opacity});
    list.Append(Triangle{{q0, q2, q3}, polyColors_[-1], opacity});
    Touch(g, kScreenTrianglesBit, changed_);
}

void DisplayObject::AddScreenPolygon(const List<Vec2D>& points)
{
    Group& g = CurrentGroup();
    const double opacity = opacities_.Count() > 0 ? opacities_[-1] : 1.0;
    List<Triangle>& list = EnsureList(g.screenTriangles);
    for (int i = 1; i + 1 < points.Count(); ++i) {
        list.Append(Triangle{{Vec3D(points[0].x, points[0].y, 0.0), Vec3D(points[i].x, points[i].y, 0.0),
                              Vec3D(points[i + 1].x, points[i + 1].y, 0.0)},
                             polyColors_[-1], opacity});
    }
    Touch(g, kScreenTrianglesBit, changed_);
}

void DisplayObject::AddFixed(const Vec3D& point, double size)
{
    Group& g = CurrentGroup();
    EnsureList(g.fixeds).Append(Fixed{point, size, markerColors_[-1]});
    Touch(g, kFixedsBit, changed_);
}

void DisplayObject::AddCallout(const Vec2D& anchor, const Vec3D& point)
{
    Group& g = CurrentGroup();
    const float width = lineWidths_.Count() > 1 ? lineWidths_[-1] : 2.0f;
    // Joins two coordinate systems: the anchor is a screen position while the point lies in the
    // model, so the line between them has to follow the camera.
    EnsureList(g.callouts).Append(Callout{anchor.x, anchor.y, point, markerColors_[-1], width});
    Touch(g, kCalloutsBit, changed_);
}

// ---------------------------------------------------------------------------------------------
// Bounds, texts

namespace {

// Widens the box [min, max] by the model-space items of `g`; false when it has none.
bool WidenByGroup(const DisplayObject::Group& g, Vec3D& min, Vec3D& max)
{
    // Markers, vector ends, texts and both triangle lists count. Screen items, fixed items and
    // callouts are left out. The caller must start with min at the largest and max at the smallest
    // value, so that the first point replaces both.
    bool any = false;
    auto widen = [&](const Vec3D& p) {
        min = Vec3D(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vec3D(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        any = true;
    };
    if (g.markers)
        for (const DisplayObject::Marker& m : *g.markers) widen(m.pos);
    if (g.vectors) {
        for (const DisplayObject::Vector& v : *g.vectors) {
            widen(v.tail);
            widen(v.head);
        }
    }
    if (g.texts)
        for (const DisplayObject::Text& t : *g.texts) widen(t.pos);
    for (const auto* list : {g.triangles.get(), g.transTriangles.get()}) {
        if (list == nullptr) continue;
        for (const DisplayObject::Triangle& t : *list) {
            for (const Vec3D& p : t.pts) widen(p);
        }
    }
    return any;
}

}  // namespace

// Hidden groups do not count. If no visible group has a model-space item, min keeps the largest
// double and max its negative, so a caller can recognise the empty box by min being greater than
// max.
void DisplayObject::GetBounds(Vec3D& min, Vec3D& max)
{
    const double big = std::numeric_limits<double>::max();
    min = Vec3D(big, big, big);
    max = Vec3D(-big, -big, -big);
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
        const Group& g = it.Value();
        if (g.visible) WidenByGroup(g, min, max);
    }
}

// Unlike GetBounds it takes hidden groups too. It works on local copies, so min and max stay
// untouched when the result is false.
bool DisplayObject::GetGroupBounds(const String& name, Vec3D& min, Vec3D& max) const
{
    const Group* group = groups_.Lookup(name);
    if (group == nullptr) return false;
    const double big = std::numeric_limits<double>::max();
    Vec3D low(big, big, big), high(-big, -big, -big);
    if (!WidenByGroup(*group, low, high)) return false;
    min = low;
    max = high;
    return true;
}

bool DisplayObject::MakeGroupTranslucent(const String& name, double opacity)
{
    KEL_ASSERT(opacity > 0.0 && opacity <= 1.0);
    Group* group = groups_.Lookup(name);
    if (group == nullptr) return false;
    // A group without opaque triangles is a success with nothing to do. This also means that a
    // second call with another opacity does not change the triangles the first call moved.
    if (!group->triangles || group->triangles->Count() == 0) return true;
    List<Triangle>& see = EnsureList(group->transTriangles);
    // Iterates over copies, sets the opacity and appends them behind any translucent triangles
    // already there; their colours are kept.
    for (Triangle t : *group->triangles) {
        t.opacity = opacity;
        see.Append(t);
    }
    group->triangles.reset();
    // Both bits are needed: the opaque list has gone and the translucent one has grown, and
    // missing either would leave the old triangles on screen or the new ones undrawn.
    group->changeBits |= kTrianglesBit | kTransTrianglesBit;
    changed_ = true;
    return true;
}

void DisplayObject::GetBoundingSphere(Vec3D& centre, double& radius)
{
    Vec3D min, max;
    GetBounds(min, max);
    // Each side is halved before the addition so that two very large coordinates cannot overflow.
    // The radius is half the longest box side: a box of 4 by 2 by 2 gives 2.
    centre = Vec3D(0.5 * min.x + 0.5 * max.x, 0.5 * min.y + 0.5 * max.y, 0.5 * min.z + 0.5 * max.z);
    const Vec3D extent = max - min;
    radius = 0.5 * std::max(extent.x, std::max(extent.y, extent.z));
}

// Finds exact matches among the model-space texts of all groups, hidden ones included. The same
// text at several places gives several positions; no match gives an empty list.
List<Vec3D> DisplayObject::FindTextPositions(const String& text) const
{
    List<Vec3D> out;
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
        const Group& g = it.Value();
        if (!g.texts) continue;
        for (const Text& t : *g.texts) {
            if (t.text == text) out.Append(t.pos);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Picking and projection

KELView::PickRay DisplayObject::PixelRay(int x, int y, int radius)
{
    KELView::PickRay ray;
    Matrix inv{};
    if (!InvertMatrix(transMatrix_, inv)) {
        // A degenerate camera (or no render yet) has no inverse: the ray runs from the eye along
        // the view axis to the far distance, without width.
        const Vec3D axis = (camera_.centre - camera_.eye).Normalized();
        ray.nearPoint = camera_.eye;
        ray.farPoint = camera_.eye + camera_.farDist * axis;
        return ray;
    }
    const double w = viewportWidth_, h = viewportHeight_;
    // Maps the pixel to the range -1 to 1. For a viewport 800 wide, x = 400 gives 0. The mouse
    // counts y from the top but OpenGL from the bottom, so y is turned over: at a height of 600, y
    // = 599 gives -1.
    const double nx = 2.0 * x / w - 1.0;
    const double ny = 2.0 * (h - y - 1) / h - 1.0;
    // Depth -1 is the near plane and 1 the far plane, so the ray spans just the visible depth.
    ray.nearPoint = Unproject(inv, nx, ny, -1.0);
    ray.farPoint = Unproject(inv, nx, ny, 1.0);
    // The radius is measured by unprojecting a second pixel, radius pixels to the right, at both
    // depths. In a perspective view the far radius comes out larger, in a parallel view the two
    // are equal, so the pick tolerance stays the same number of pixels at any depth.
    const double nxr = 2.0 * (x + radius) / w - 1.0;
    ray.nearRadius = (Unproject(inv, nxr, ny, -1.0) - ray.nearPoint).Length();
    ray.farRadius = (Unproject(inv, nxr, ny, 1.0) - ray.farPoint).Length();
    return ray;
}

// The pick mode chooses the target: 1 the facet tree, 2 the surface tree, and anything else, or a
// mode whose tree is not set, the drawn vectors. Only a corner hit in the facet tree gives an id;
// every other hit returns true with id -1.
bool DisplayObject::PickPoint(const KELView::PickRay& ray, Vec3D& point, int& id)
{
    id = -1;
    using IntType = KTools::GeoSearchTree::IntType;
    if (pickMode_ == 1 && facetTree_ != nullptr) {
        int item = -1;
        const IntType kind = facetTree_->FindFirstIntersection(ray.nearPoint, ray.farPoint, ray.nearRadius,
                                                               ray.farRadius, point, item);
        if (kind == IntType::Corner) id = item;
        return kind != IntType::None;
    }
    if (pickMode_ == 2 && surfaceTree_ != nullptr) {
        int item = -1;
        const IntType kind = surfaceTree_->FindFirstIntersection(ray.nearPoint, ray.farPoint, ray.nearRadius,
                                                                 ray.farRadius, point, item);
        return kind != IntType::None;
    }
    return PickVectors(ray, point);
}

// Always ends on a node, whatever the pick mode, but needs the facet tree. Both id and point are
// set together and only for a node that was found; on false, id is -1 and point is unchanged.
bool DisplayObject::PickNode(const KELView::PickRay& ray, Vec3D& point, int& id)
{
    id = -1;
    if (facetTree_ == nullptr) return false;
    using IntType = KTools::GeoSearchTree::IntType;
    Vec3D hit;
    int item = -1;
    const IntType kind =
        facetTree_->FindFirstIntersection(ray.nearPoint, ray.farPoint, ray.nearRadius, ray.farRadius, hit, item);
    if (kind == IntType::None) return false;
    if (kind == IntType::Corner) {
        const Vec3D* node = facetTree_->vertices.Lookup(item);
        if (node == nullptr) return false;
        id = item;
        point = *node;
        return true;
    }
    // A face or an edge hit names the face: its corner nearest the hit.
    const KTools::SearchTreePoly::PolyRecord* face = facetTree_->polygons.Lookup(item);
    if (face == nullptr) return false;
    double best = 0.0;
    for (int k = 0; k < face->vertexCount; ++k) {
        const Vec3D* node = facetTree_->vertices.Lookup(face->vertexIds[k]);
        if (node == nullptr) continue;
        const double d = (*node - hit).Length();
        // A negative id means that no corner has been taken yet, so the first one found is
        // accepted whatever its distance. This requires node ids of 0 or more. On equal distances
        // the earlier corner stays.
        if (id < 0 || d < best) {
            best = d;
            id = face->vertexIds[k];
            point = *node;
        }
    }
    return id >= 0;
}

bool DisplayObject::PickVectors(const KELView::PickRay& ray, Vec3D& point)
{
    // PickSegment accepts t only from 0 to 1, so 2 is larger than any hit and the first one always
    // wins. The smallest t is the hit nearest the viewer; on a tie the vector met first is kept.
    double best = 2.0;
    bool found = false;
    for (auto it = groups_.Begin(); it.Valid(); it.Next()) {
        const Group& g = it.Value();
        if (!g.visible || !g.vectors) continue;
        for (const Vector& v : *g.vectors) {
            Vec3D hit;
            double t = 0.0;
            if (PickSegment(ray, v.tail, v.head, hit, t) && t < best) {
                best = t;
                point = hit;
                found = true;
            }
        }
    }
    return found;
}

// Applies the matrices of the last render, divides by the fourth component and scales -1 to 1 to
// pixels. Example: the middle of a view of 800 by 600 gives x = 400 and y = 600 - 300 = 300; the
// subtraction turns OpenGL's upward y into one counted from the top.
void DisplayObject::ProjectToScreen(const Vec3D& point, int& x, int& y)
{
    const auto p = TransformPoint(transMatrix_, point);
    x = TruncToPixel((p[0] / p[3] + 1.0) * viewportWidth_ * 0.5);
    y = viewportHeight_ - TruncToPixel((p[1] / p[3] + 1.0) * viewportHeight_ * 0.5);
}

// ---------------------------------------------------------------------------------------------
// Matrix helpers (column-major: entry k is row k % 4, column k / 4)

DisplayObject::Matrix DisplayObject::MultMatrix(const Matrix& a, const Matrix& b)
{
    // Gives a times b, which applied to a point does b first and then a. The order matters: the
    // combined matrix is projection times view.
    Matrix out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[static_cast<std::size_t>(k * 4 + r)] * b[static_cast<std::size_t>(c * 4 + k)];
            out[static_cast<std::size_t>(c * 4 + r)] = sum;
        }
    }
    return out;
}

// Treats the point as having a fourth component of 1 and returns all four results undivided; the
// callers divide by the last one.
std::array<double, 4> DisplayObject::TransformPoint(const Matrix& m, const Vec3D& p)
{
    std::array<double, 4> out{};
    for (std::size_t r = 0; r < 4; ++r) out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    return out;
}

bool DisplayObject::InvertMatrix(const Matrix& m, Matrix& out)
{
    // Gauss-Jordan elimination on the matrix with the identity written beside it. When the left
    // half has become the identity, the right half holds the inverse. The rows are read out of the
    // column-major storage here and written back the same way at the end.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[static_cast<std::size_t>(c * 4 + r)];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        // Takes the row with the largest entry in this column as the pivot. This avoids dividing
        // by a zero that a row swap could remove and keeps rounding errors small.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        // The whole remaining column is zero, so the matrix has no inverse. out has not been
        // written at this point. Only an exact zero is caught; a nearly singular matrix goes
        // through.
        if (a[pivot][col] == 0.0) return false;
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        }
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied before the inner loop, because that loop sets this very entry to zero when it
            // reaches the pivot column.
            const double factor = a[r][col];
            if (factor == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(c * 4 + r)] = a[r][c + 4];
    }
    return true;
}

DisplayObject::Matrix DisplayObject::LookAtMatrix(const Vec3D& eye, const Vec3D& centre, const Vec3D& up)
{
    // Builds three perpendicular axes: f forwards, s to the right, u upwards. up need not be
    // perpendicular to the view, but it must not be parallel to it, since the cross product would
    // then be zero and give no right axis. u has length 1 already, being the product of two
    // perpendicular unit vectors.
    const Vec3D f = (centre - eye).Normalized();
    const Vec3D s = f.Cross(up).Normalized();
    const Vec3D u = s.Cross(f);
    Matrix m{};
    m[0] = s.x;  m[4] = s.y;  m[8] = s.z;   m[12] = -s.Dot(eye);
    m[1] = u.x;  m[5] = u.y;  m[9] = u.z;   m[13] = -u.Dot(eye);
    // The forward axis is negated because the view looks along negative z. Example: an eye at (0,
    // 0, 10) looking at the origin has f = (0, 0, -1), so entry 14 is -10 and the origin lands at
    // z = -10, ten units ahead.
    m[2] = -f.x; m[6] = -f.y; m[10] = -f.z; m[14] = f.Dot(eye);
    m[15] = 1.0;
    return m;
}

DisplayObject::Matrix DisplayObject::OrthoMatrix(double left, double right, double bottom, double top, double nearDist,
                                                 double farDist)
{
    Matrix m{};
    // Maps the box to -1 to 1 on each axis. Example: bottom -32 and top 32 give entry 5 = 2 / 64
    // and entry 13 = 0. Opposite sides must differ, as each pair's difference is a divisor.
    m[0] = 2.0 / (right - left);
    m[5] = 2.0 / (top - bottom);
    m[10] = -2.0 / (farDist - nearDist);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(farDist + nearDist) / (farDist - nearDist);
    m[15] = 1.0;
    return m;
}

DisplayObject::Matrix DisplayObject::ScaleAboutMatrix(const Vec3D& p, double s)
{
    Matrix m{};
    m[0] = m[5] = m[10] = s;
    // The translation makes up for what the scaling moves, so p stays fixed. Example: p.x = 10 and
    // s = 2 give -10, so x = 10 stays at 10 and x = 12 goes to 14.
    m[12] = p.x - s * p.x;
    m[13] = p.y - s * p.y;
    m[14] = p.z - s * p.z;
    m[15] = 1.0;
    return m;
}

// ---------------------------------------------------------------------------------------------
// Process-wide values

KELView::Color DisplayObject::BackgroundColor() { return KELView::ProcessDisplaySettings().background; }

// Static, so a canvas can be blanked to the background colour without any display. A null canvas
// or one whose context cannot be made current is left as it is.
void DisplayObject::ClearCanvas(KELView::Canvas* canvas)
{
    if (canvas == nullptr || !canvas->MakeCurrent()) return;
    // Both back ends' contexts have these two calls; no back end's state is touched.
    const KELView::Color background = BackgroundColor();
    glClearColor(background.r, background.g, background.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    canvas->SwapBuffers();
    canvas->MakeNonCurrent();
}

// Gives -1 as long as no display has been constructed, or when no font path was set as the first
// one was.
int DisplayObject::DisplayFontFace() { return DisplayFontFaceIndex(); }
