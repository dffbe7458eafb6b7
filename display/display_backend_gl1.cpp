/*
 * Draws a display through OpenGL display lists, compiled when data changes and replayed at each
 * frame. Update walks the visible groups, recompiles the kinds whose change bits are set, and
 * gathers list names and record pointers; Draw replays them, model-space items first, then
 * callouts, window-pixel items and the axes. Compiled lists belong to a record kept on the group,
 * and a dying group's names wait in a shared pile until a context is current. Transparent
 * triangles and callouts depend on the camera, so their lists are recompiled inside Draw, from
 * pointers into the groups' data that must still be valid then.
 */
#include "display/display_backend_gl1.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "display/font_faces.hpp"
#include "display/math/coverage_map.hpp"
#include "display/math/eqn_renderer.hpp"

namespace {

/// Slots of a group's record, in the order of the group's kinds (the last two have records).
enum Slot {
    // The values index GroupData::lists, so they run from 0 without gaps; a new slot goes before
    // kListSlots, which sizes that array.
    kMarkers = 0,
    kVectors,
    kTexts,
    kTriangles,
    kTransTriangles,
    kScreenMarkers,
    kScreenVectors,
    kScreenTexts,
    kScreenTriangles,
    kListSlots
};

// A null list and an empty one both mean nothing to draw. The compile functions that read
// vectors[0] rely on this test having passed.
template <class T>
bool HasItems(const std::unique_ptr<KTools::List<T>>& list)
{
    return list && list->Count() > 0;
}

bool IsMathText(const KTools::String& text) { return text.CStr()[0] == '$'; }

/// Plain text through the display font, rows bottom first; empty when the font did not load.
CoverageMap PlainTextImage(const KTools::String& text)
{
    const int face = DisplayObject::DisplayFontFace();
    if (face < 0) return CoverageMap();  // the display font did not load: plain texts draw nothing
    return KTools::RenderTextImage(KTools::FontFaces(), face, text.CStr(), true);
}

/// Math text through the equation renderer at 1.5 x the display font's size, rows top first.
CoverageMap MathTextImage(const KTools::String& text)
{
    constexpr int kDisplayFontPoints = 8;
    EqnRenderer& renderer = EqnRenderer::Instance();
    // The renderer is one shared instance, so the pushed size (1.5 * 8 = 12) must be popped again
    // before returning, or later users would inherit it.
    renderer.PushSize(static_cast<int>(1.5 * kDisplayFontPoints));
    CoverageMap map;
    renderer.RenderCoverage(text, map);
    renderer.PopSize();
    return map;
}

/// Only a map whose pixels fill its size is drawn.
bool Drawable(const CoverageMap& map)
{
    // The flip in TextImage and TextWords both read width * height bytes without further checks,
    // so a map with a different pixel count has to be turned away here.
    return !map.Empty() &&
           map.pixels.size() == static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
}

/// One image ready for glDrawPixels: words bottom row first.
struct TextPixels {
    // A width or height of 0 means there is nothing to draw; callers test for it before setting a
    // raster position.
    int width = 0;
    int height = 0;
    std::vector<unsigned> words;
};

// Both paths end in the same layout, whichever way up the renderer delivers its rows. With
// mathAware false a leading '$' is drawn as an ordinary character.
TextPixels TextImage(const DisplayObject::Text& text, bool mathAware)
{
    TextPixels out;
    if (mathAware && IsMathText(text.text)) {
        // The renderer's rows run from the top; glDrawPixels wants the bottom row first.
        const CoverageMap map = MathTextImage(text.text);
        if (!Drawable(map)) return out;
        std::vector<std::uint8_t> flipped(map.pixels.size());
        // Destination row r takes source row height - 1 - r: with 3 rows, row 0 takes row 2, row 1
        // stays and row 2 takes row 0.
        for (int r = 0; r < map.height; ++r) {
            std::copy_n(map.pixels.begin() + static_cast<std::ptrdiff_t>(map.height - 1 - r) * map.width,
                        map.width, flipped.begin() + static_cast<std::ptrdiff_t>(r) * map.width);
        }
        out.width = map.width;
        out.height = map.height;
        // Math text is drawn in black; text.color is applied to plain text.
        out.words = DisplayBackendGlV1::TextWords(flipped.data(), map.width, map.height,
                                                  KELView::Color(0.0f, 0.0f, 0.0f, 1.0f));
        return out;
    }
    const CoverageMap map = PlainTextImage(text.text);
    if (!Drawable(map)) return out;
    out.width = map.width;
    out.height = map.height;
    out.words = DisplayBackendGlV1::TextWords(map.pixels.data(), map.width, map.height, text.color);
    return out;
}

// Works inside an open list: glPixelStorei takes effect at once and is not compiled, while
// glDrawPixels copies the words into the list, so the image may be freed afterwards. The row
// length stays set, and the caller puts it back to 0.
void DrawTextPixels(const TextPixels& image)
{
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    glDrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, image.words.data());
}

// Leaves `mode` as the current matrix mode, so the order of calls decides which stack later matrix
// calls change. The elements are passed on as they are, in the column-major order glLoadMatrixd
// expects.
void LoadMatrix(GLenum mode, const DisplayObject::Matrix& m)
{
    glMatrixMode(mode);
    glLoadMatrixd(m.data());
}

/// The normal of the lit triangles: the unit (P1 - P0) x (P2 - P0), zero when degenerate.
KTools::Vec3D TriangleNormal(const DisplayObject::Triangle& tri)
{
    // The point order decides the facing: (0,0,0), (2,0,0), (0,2,0) give the cross product (0,0,4)
    // and so the normal (0,0,1), towards a viewer who sees the points counter-clockwise.
    return (tri.pts[1] - tri.pts[0]).Cross(tri.pts[2] - tri.pts[0]).Normalized();
}

// Must be called between glBegin and glEnd. The three vertices share one normal, so a triangle is
// lit as a flat face. Alpha is passed separately because opaque triangles use the colour's own
// alpha and transparent ones their opacity.
void EmitTriangle(const DisplayObject::Triangle& tri, float alpha)
{
    glColor4f(tri.color.r, tri.color.g, tri.color.b, alpha);
    const KTools::Vec3D n = TriangleNormal(tri);
    glNormal3d(n.x, n.y, n.z);
    for (const KTools::Vec3D& p : tri.pts) glVertex3d(p.x, p.y, p.z);
}

unsigned NewList()
{
    return glGenLists(1);
}

}  // namespace

/// A group's record: one display list per kind (0 until first needed), the fixed items and the
/// callouts. Its lists go to the back end's discard pile when the group dies.
struct DisplayBackendGlV1::GroupData : DisplayObject::DispData {
    explicit GroupData(std::shared_ptr<std::vector<unsigned>> pile) : discarded(std::move(pile)) {}
    // Makes no GL call, since a group can die while no context is current; the names are queued
    // for ReleaseDiscardedLists instead.
    ~GroupData() override
    {
        for (unsigned name : lists) {
            if (name != 0) discarded->push_back(name);
        }
        if (fixed) {
            for (unsigned name : fixed->lists) discarded->push_back(name);
        }
        if (callouts && callouts->list != 0) discarded->push_back(callouts->list);
    }

    // The name is created once and then kept, so recompiling a kind replaces the list's contents
    // under the same name.
    unsigned ListFor(Slot slot)
    {
        if (lists[slot] == 0) lists[slot] = NewList();
        return lists[slot];
    }

    // Indexed by Slot; 0 marks a kind that has no list yet, as glGenLists never hands out 0 for a
    // valid list.
    unsigned lists[kListSlots] = {};
    std::unique_ptr<FixedRecord> fixed;
    std::unique_ptr<CalloutRecord> callouts;
    // Shared with the back end, so the pile still exists if a group outlives the back end that
    // made its record.
    std::shared_ptr<std::vector<unsigned>> discarded;
};

// Needs no current context: creating lists is left to Update and to the first Draw.
DisplayBackendGlV1::DisplayBackendGlV1(DisplayObject* display)
    : DisplayBackend(display), discardedLists_(std::make_shared<std::vector<unsigned>>())
{
}

// Display lists belong to the context, which need not be current here; they go with it.
DisplayBackendGlV1::~DisplayBackendGlV1() = default;

std::vector<unsigned> DisplayBackendGlV1::TextWords(const std::uint8_t* coverage, int width, int height,
                                                    const KELView::Color& color)
{
    // Maps 0..1 to 0..255, clamping both ends and truncating, so 0.5 gives 127. The clamp comes
    // before the cast because converting an out-of-range float to unsigned is undefined.
    const auto channel = [](float c) -> unsigned {
        const float scaled = 255.0f * c;
        if (!(scaled > 0.0f)) return 0u;  // also NaN
        if (scaled >= 255.0f) return 255u;
        return static_cast<unsigned>(scaled);
    };
    // Red goes in the top byte and alpha in the lowest, as GL_RGBA with GL_UNSIGNED_INT_8_8_8_8
    // reads them. Colour (1, 0.5, 0) with coverage 128 becomes 0xFF7F0080. Coverage serves as
    // alpha, and color.a is not used.
    const unsigned rgb = (channel(color.r) << 24) | (channel(color.g) << 16) | (channel(color.b) << 8);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned> words(count);
    for (std::size_t i = 0; i < count; ++i) words[i] = rgb | coverage[i];
    return words;
}

DisplayBackendGlV1::GroupData& DisplayBackendGlV1::DataOf(DisplayObject::Group& group)
{
    // The cast gives null both for a group without a record and for a record of another type;
    // either is replaced by a fresh record with no lists. A kind in a fresh record is compiled
    // once its change bit is set.
    auto* data = dynamic_cast<GroupData*>(group.dispData.get());
    if (data == nullptr) {
        group.dispData = std::make_unique<GroupData>(discardedLists_);
        data = static_cast<GroupData*>(group.dispData.get());
    }
    return *data;
}

// Needs the context that owns the lists to be current. Update and Draw both call it first, before
// they compile or replay group lists.
void DisplayBackendGlV1::ReleaseDiscardedLists()
{
    for (unsigned name : *discardedLists_) glDeleteLists(name, 1);
    discardedLists_->clear();
}

void DisplayBackendGlV1::Update()
{
    ReleaseDiscardedLists();

    // The draw lists hold borrowed names and pointers, so they are emptied and gathered afresh at
    // each update; the compiled lists themselves stay with the groups.
    modelMarkerLists_.Clear();
    modelVectorLists_.Clear();
    overlayVectorLists_.Clear();
    modelTriangleLists_.Clear();
    modelTextLists_.Clear();
    screenMarkerVectorLists_.Clear();
    screenTriangleLists_.Clear();
    screenTextLists_.Clear();
    fixedRecords_.Clear();
    calloutRecords_.Clear();
    transLists_.Clear();
    transItems_.Clear();

    for (auto it = display_->Groups().Begin(); it.Valid(); it.Next()) {
        DisplayObject::Group& group = it.Value();
        // Skipping comes before the bits are read or cleared, so changes made while a group is
        // hidden are still pending and get compiled at the first update that finds it visible.
        if (!group.visible) continue;
        GroupData& data = DataOf(group);
        const std::uint32_t bits = group.changeBits;

        // A kind is rebuilt when its bit is set; an unchanged kind reuses its compiled list.
        // An empty kind is left out, whatever its bit.
        const auto listKind = [&](bool hasItems, std::uint32_t bit, Slot slot, KTools::List<unsigned>& drawList,
                                  auto&& compile) {
            if (!hasItems) return;
            if ((bits & bit) != 0) {
                compile(data.ListFor(slot));
            }
            if (data.lists[slot] != 0) drawList.Append(data.lists[slot]);
        };

        listKind(HasItems(group.markers), DisplayObject::kMarkersBit, kMarkers, modelMarkerLists_,
                 [&](unsigned list) { CompileMarkers(list, *group.markers); });
        // Overlay vectors compile in the same way but go to a separate draw list, which Draw
        // replays whatever the show-vectors setting is.
        listKind(HasItems(group.vectors), DisplayObject::kVectorsBit, kVectors,
                 group.overlay ? overlayVectorLists_ : modelVectorLists_,
                 [&](unsigned list) { CompileModelVectors(list, *group.vectors); });
        listKind(HasItems(group.texts), DisplayObject::kTextsBit, kTexts, modelTextLists_,
                 [&](unsigned list) { CompileTexts(list, *group.texts, true); });
        listKind(HasItems(group.triangles), DisplayObject::kTrianglesBit, kTriangles, modelTriangleLists_,
                 [&](unsigned list) { CompileModelTriangles(list, *group.triangles); });
        // Screen markers and screen vectors share one draw list because Draw replays them
        // together, on top of the other window-pixel items.
        listKind(HasItems(group.screenMarkers), DisplayObject::kScreenMarkersBit, kScreenMarkers,
                 screenMarkerVectorLists_, [&](unsigned list) { CompileMarkers(list, *group.screenMarkers); });
        listKind(HasItems(group.screenVectors), DisplayObject::kScreenVectorsBit, kScreenVectors,
                 screenMarkerVectorLists_, [&](unsigned list) { CompileScreenVectors(list, *group.screenVectors); });
        listKind(HasItems(group.screenTexts), DisplayObject::kScreenTextsBit, kScreenTexts, screenTextLists_,
                 [&](unsigned list) { CompileTexts(list, *group.screenTexts, false); });
        listKind(HasItems(group.screenTriangles), DisplayObject::kScreenTrianglesBit, kScreenTriangles,
                 screenTriangleLists_, [&](unsigned list) { CompileScreenTriangles(list, *group.screenTriangles); });

        // Fixed items need one list per item, as each is scaled separately at draw time, so they
        // keep a record instead of a slot.
        if (HasItems(group.fixeds)) {
            if ((bits & DisplayObject::kFixedsBit) != 0) {
                if (!data.fixed) data.fixed = std::make_unique<FixedRecord>();
                CompileFixeds(*data.fixed, *group.fixeds);
            }
            if (data.fixed) fixedRecords_.Append(data.fixed.get());
        }
        if (HasItems(group.callouts)) {
            if ((bits & DisplayObject::kCalloutsBit) != 0) {
                if (!data.callouts) {
                    data.callouts = std::make_unique<CalloutRecord>();
                    data.callouts->list = NewList();
                }
                data.callouts->callouts.Clear();
                // Holds pointers to the group's own callouts, not copies. The record's list is
                // left uncompiled here, because the arrow's place in the window depends on the
                // camera.
                for (const DisplayObject::Callout& callout : *group.callouts) data.callouts->callouts.Append(&callout);
            }
            if (data.callouts) calloutRecords_.Append(data.callouts.get());
        }
        // Transparent triangles are gathered at every update, changed or not: they are sorted
        // across all groups at every draw.
        if (HasItems(group.transTriangles)) {
            const unsigned list = data.ListFor(kTransTriangles);
            for (const DisplayObject::Triangle& tri : *group.transTriangles) {
                TransTriItem item;
                // The centroid serves as the sorting point for the whole triangle; the vertices
                // are read through item.tri when drawing.
                item.centroid = (tri.pts[0] + tri.pts[1] + tri.pts[2]) * (1.0 / 3.0);
                item.tri = &tri;
                transItems_.Append(item);
            }
            transLists_.Append(list);
        }
        // Cleared after every kind has been handled; clearing sooner would be harmless to `bits`,
        // which is a copy, but a kind left uncompiled would lose its mark.
        group.changeBits = 0;
    }
    display_->ClearChanged();
}

void DisplayBackendGlV1::CompileMarkers(unsigned list, const KTools::List<DisplayObject::Marker>& markers)
{
    // Pixel-store state is not compiled: it applies to the bitmaps as they are copied in.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A bitmap row is 8 pixels in one byte. With the default alignment of 4, GL would step four
    // bytes per row and read past the 8-byte bitmap.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
    glNewList(list, GL_COMPILE);
    for (const DisplayObject::Marker& marker : markers) {
        // Valid types are 0 to 17; a marker of another type is left out and the rest are still
        // drawn.
        if (marker.type < 0 || marker.type >= static_cast<int>(MarkerBitmaps.size())) continue;
        // The colour must come before glRasterPos3d, which captures the current colour for the
        // bitmap; set afterwards it would colour the next marker instead.
        glColor3f(marker.color.r, marker.color.g, marker.color.b);
        glRasterPos3d(marker.pos.x, marker.pos.y, marker.pos.z);
        // The origin (3, 3) puts column 3, row 3 on the raster position. The advance of 8 has no
        // effect on the next marker, which sets its own position.
        glBitmap(8, 8, 3.0f, 3.0f, 8.0f, 0.0f, MarkerBitmaps[static_cast<std::size_t>(marker.type)].data());
    }
    glEndList();
    // Row length 0 makes later pixel transfers take it from the image width again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Expects at least one vector. Vectors are drawn in their given order, and a new batch starts
// where the width changes: widths 1, 1, 3, 1 give three batches.
void DisplayBackendGlV1::CompileModelVectors(unsigned list, const KTools::List<DisplayObject::Vector>& vectors)
{
    glNewList(list, GL_COMPILE);
    float width = vectors[0].width;
    glLineWidth(width);
    glBegin(GL_LINES);
    for (const DisplayObject::Vector& v : vectors) {
        if (v.width != width) {
            // glLineWidth is not allowed between glBegin and glEnd, so the open batch is closed
            // first.
            glEnd();
            width = v.width;
            glLineWidth(width);
            glBegin(GL_LINES);
        }
        glColor3f(v.color.r, v.color.g, v.color.b);
        glVertex3d(v.tail.x, v.tail.y, v.tail.z);
        glVertex3d(v.head.x, v.head.y, v.head.z);
    }
    glEnd();
    glEndList();
}

// Expects at least one vector; the first one's width applies to the whole list. Coordinates are
// window pixels, given meaning by the matrices Draw loads before replaying it.
void DisplayBackendGlV1::CompileScreenVectors(unsigned list, const KTools::List<DisplayObject::Vector>& vectors)
{
    glNewList(list, GL_COMPILE);
    glLineWidth(vectors[0].width);
    glBegin(GL_LINES);
    for (const DisplayObject::Vector& v : vectors) {
        glColor4f(v.color.r, v.color.g, v.color.b, v.color.a);
        glVertex3d(v.tail.x, v.tail.y, v.tail.z);
        glVertex3d(v.head.x, v.head.y, v.head.z);
    }
    glEnd();
    glEndList();
}

void DisplayBackendGlV1::CompileTexts(unsigned list, const KTools::List<DisplayObject::Text>& texts, bool mathAware)
{
    // Render every image first: the renderers must not run between glNewList and glEndList
    // should they ever touch the context.
    std::vector<TextPixels> images;
    images.reserve(static_cast<std::size_t>(texts.Count()));
    for (const DisplayObject::Text& text : texts) images.push_back(TextImage(text, mathAware));

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glNewList(list, GL_COMPILE);
    for (int i = 0; i < texts.Count(); ++i) {
        const TextPixels& image = images[static_cast<std::size_t>(i)];
        // Texts without a usable image are skipped here instead of being dropped earlier, so that
        // images[i] keeps matching texts[i].
        if (image.width <= 0 || image.height <= 0) continue;
        const KTools::Vec3D& p = texts[i].pos;
        glRasterPos3d(p.x, p.y, p.z);  // the image's lower left corner
        DrawTextPixels(image);
    }
    glEndList();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void DisplayBackendGlV1::CompileModelTriangles(unsigned list, const KTools::List<DisplayObject::Triangle>& triangles)
{
    glNewList(list, GL_COMPILE);
    // Draw has lighting off when it replays this list, so the list switches it on for itself and
    // off again, leaving the lines and texts that follow unlit.
    glEnable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    for (const DisplayObject::Triangle& tri : triangles) EmitTriangle(tri, tri.color.a);
    glEnd();
    glDisable(GL_LIGHTING);
    glEndList();
}

void DisplayBackendGlV1::CompileScreenTriangles(unsigned list, const KTools::List<DisplayObject::Triangle>& triangles)
{
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (const DisplayObject::Triangle& tri : triangles) {
        // Blending is on when these are replayed, so opacity decides how much shows through;
        // color.a is not used. No normals are needed as lighting is off.
        glColor4f(tri.color.r, tri.color.g, tri.color.b, static_cast<float>(tri.opacity));
        for (const KTools::Vec3D& p : tri.pts) glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    glEndList();
}

// Rebuilds the whole record. The three arrays run in parallel: entry i of lists, sizes and points
// describes the same item, and Draw relies on that.
void DisplayBackendGlV1::CompileFixeds(FixedRecord& record, const KTools::List<DisplayObject::Fixed>& fixeds)
{
    // The old names are deleted directly, not through the pile, because Update already runs with
    // the context current.
    for (unsigned name : record.lists) glDeleteLists(name, 1);
    record.lists.Clear();
    record.sizes.Clear();
    record.points.Clear();
    for (const DisplayObject::Fixed& item : fixeds) {
        const unsigned list = NewList();
        glNewList(list, GL_COMPILE);
        glColor3f(item.color.r, item.color.g, item.color.b);
        glBegin(GL_TRIANGLES);
        for (const auto& tri : SphereMesh::triangles) {
            for (int corner : tri) {
                const auto& u = SphereMesh::vertices[static_cast<std::size_t>(corner)];
                glNormal3d(u[0], u[1], u[2]);
                // The sphere is compiled with radius 1 around the item's position. Size is applied
                // at draw time, so a camera move needs no recompiling.
                glVertex3d(item.pos.x + u[0], item.pos.y + u[1], item.pos.z + u[2]);
            }
        }
        glEnd();
        glEndList();
        record.lists.Append(list);
        record.sizes.Append(item.size);
        record.points.Append(item.pos);
    }
}

// Runs once, from the first Draw, and compiles the parts that do not depend on the groups. Values
// such as the background colour are recorded in the lists and stay as they were at that moment.
void DisplayBackendGlV1::BuildFixedLists()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);

    const KELView::Color background = DisplayObject::BackgroundColor();
    clearList_ = static_cast<int>(NewList());
    glNewList(static_cast<unsigned>(clearList_), GL_COMPILE);
    glClearColor(background.r, background.g, background.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEndList();

    lightingList_ = static_cast<int>(NewList());
    glNewList(static_cast<unsigned>(lightingList_), GL_COMPILE);
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the modelview matrix current when it is set. The identity
    // makes it an eye-space direction (the last component 0 means directional), so the light
    // follows the camera.
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    const GLfloat ambient[] = {0.15f, 0.15f, 0.15f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};  // along the viewing axis, in eye space
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat modelAmbient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glEndList();

    // The label images are made before the list is opened.
    static const char* const kLabels[3] = {"x", "y", "z"};
    TextPixels labels[3];
    for (int i = 0; i < 3; ++i) {
        DisplayObject::Text text;
        text.text = KTools::String(kLabels[i]);
        text.color = KELView::Color(0.0f, 0.0f, 0.0f, 1.0f);
        labels[i] = TextImage(text, false);
    }
    axesList_ = static_cast<int>(NewList());
    glNewList(static_cast<unsigned>(axesList_), GL_COMPILE);
    // Axes of length 1 in a range 3 wide span about 33 of the 100 pixels. Draw places the eye at
    // distance 1, so a tip lies 0 to 2 away from it, within the depth range -0.5 to 2.
    LoadMatrix(GL_PROJECTION, DisplayObject::OrthoMatrix(-1.5, 1.5, -1.5, 1.5, -0.5, 2.0));
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    // The small viewport and this projection remain set after the list has run; the next Draw
    // loads its own at the start.
    glViewport(0, 0, 100, 100);
    glLineWidth(1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_LINES);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(1.0, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 1.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 1.0);
    glEnd();
    for (int i = 0; i < 3; ++i) {
        if (labels[i].width <= 0 || labels[i].height <= 0) continue;
        // Each label has its lower left corner at the tip of its axis: (1,0,0), (0,1,0) and
        // (0,0,1).
        glRasterPos3d(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
        DrawTextPixels(labels[i]);
    }
    glEndList();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    initialised_ = true;
}

// Ends with the modelview matrix mode current.
void DisplayBackendGlV1::LoadViewMatrices()
{
    LoadMatrix(GL_PROJECTION, display_->ProjMatrix());
    LoadMatrix(GL_MODELVIEW, display_->ViewMatrix());
}

void DisplayBackendGlV1::LoadWindowPixelMatrices()
{
    // A point (x, y, 0) lands on window pixel (x, y).
    const double width = display_->ViewportWidth();
    const double height = display_->ViewportHeight();
    // The eye stands at z = 2 looking at the origin, so the plane z = 0 lies halfway between the
    // near distance 1 and the far distance 3.
    LoadMatrix(GL_PROJECTION, DisplayObject::OrthoMatrix(0.0, width, 0.0, height, 1.0, 3.0));
    LoadMatrix(GL_MODELVIEW, DisplayObject::LookAtMatrix(KTools::Vec3D(0.0, 0.0, 2.0), KTools::Vec3D(0.0, 0.0, 0.0),
                                                         KTools::Vec3D(0.0, 1.0, 0.0)));
}

// Expects a non-empty transLists_, which Draw checks. Triangles of all groups go into the first
// group's list, since sorting mixes the groups and one list per group could not keep that order.
void DisplayBackendGlV1::DrawTransparent()
{
    // Blending mixes each triangle with what is already there, so nearer ones must come later. The
    // order depends on the eye, hence the sort at each draw.
    DisplayBackend::SortFarthestFirst(transItems_, display_->GetCamera().eye);
    glNewList(transLists_[0], GL_COMPILE);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLES);
    for (const TransTriItem& item : transItems_) EmitTriangle(*item.tri, static_cast<float>(item.tri->opacity));
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEndList();
    glCallList(transLists_[0]);
}

void DisplayBackendGlV1::DrawCallouts()
{
    // Computed before the window-pixel matrices are loaded, from the display's own matrices, to
    // turn model points into clip coordinates on the CPU.
    const DisplayObject::Matrix trans = DisplayObject::MultMatrix(display_->ProjMatrix(), display_->ViewMatrix());
    const double width = display_->ViewportWidth();
    const double height = display_->ViewportHeight();
    LoadWindowPixelMatrices();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    for (CalloutRecord* record : calloutRecords_) {
        // Compiled and executed in one go, since the end points move with the camera and the list
        // is rebuilt at the next frame.
        glNewList(record->list, GL_COMPILE_AND_EXECUTE);
        for (const DisplayObject::Callout* callout : record->callouts) {
            const std::array<double, 4> h = DisplayObject::TransformPoint(trans, callout->point);
            const double x = h[0] / h[3];
            const double y = h[1] / h[3];
            const double depth = h[2] / h[3];
            // Behind the eye or outside the depth range (NaN included): not drawn at all.
            if (!(depth >= -1.0 && depth <= 1.0)) continue;
            // Maps -1..1 to window pixels: x = 0.5 in a window 800 wide gives 800 * 1.5 * 0.5 =
            // 600. Points beside the window are not rejected; GL clips their lines at the edge.
            const double x1 = width * (x + 1.0) * 0.5;
            const double y1 = height * (y + 1.0) * 0.5;
            // The direction from anchor to tip turns the arrow head, whose strokes run 10 pixels
            // back and 4 to each side. Anchor (0,0) and tip (100,0) give a = 0 and strokes ending
            // at (90,4) and (90,-4).
            const double a = std::atan2(y1 - callout->anchorY, x1 - callout->anchorX);
            const double c = std::cos(a);
            const double s = std::sin(a);
            glLineWidth(callout->width);
            glColor4f(callout->color.r, callout->color.g, callout->color.b, callout->color.a);
            glBegin(GL_LINES);
            glVertex3d(callout->anchorX, callout->anchorY, 0.0);
            glVertex3d(x1, y1, 0.0);
            glVertex3d(x1, y1, 0.0);
            glVertex3d(x1 - 10.0 * c - 4.0 * s, y1 - 10.0 * s + 4.0 * c, 0.0);
            glVertex3d(x1, y1, 0.0);
            glVertex3d(x1 - 10.0 * c + 4.0 * s, y1 - 10.0 * s - 4.0 * c, 0.0);
            glEnd();
        }
        glEndList();
    }
    LoadViewMatrices();
}

void DisplayBackendGlV1::Draw()
{
    if (!initialised_) BuildFixedLists();
    ReleaseDiscardedLists();

    // Pushes filled triangles slightly back in depth, so lines lying on a surface stay visible
    // instead of flickering through it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glViewport(0, 0, display_->ViewportWidth(), display_->ViewportHeight());
    glCallList(static_cast<unsigned>(clearList_));
    // Set again at each frame, because the callouts and the axes list leave the depth test off.
    glEnable(GL_DEPTH_TEST);
    // This list loads an identity modelview matrix, so it has to run before LoadViewMatrices, not
    // after.
    glCallList(static_cast<unsigned>(lightingList_));
    LoadViewMatrices();

    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    // Two-sided lighting reverses the normal for back faces, so both sides of a triangle are lit
    // alike. Without it, a face whose normal points away from the light receives ambient light
    // alone.
    if (!display_->GetDiffFaceSides()) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    }
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);

    const std::uint32_t clipBits = display_->ClipBits();
    const std::array<double, 3>& clipValues = display_->ClipValues();
    bool anyPlane = false;
    for (int i = 0; i < 3; ++i) {
        if ((clipBits & (1u << i)) == 0) continue;
        // Bits 0 to 2 switch the x, y and z planes on, and bits 4 to 6 choose the side. With value
        // 5 on x, a clear bit 4 gives (1,0,0,-5), keeping x >= 5; a set bit gives (-1,0,0,5),
        // keeping x <= 5.
        const double sign = (clipBits & (1u << (i + 4))) != 0 ? -1.0 : 1.0;  // -1 keeps the values below
        double equation[4] = {0.0, 0.0, 0.0, -sign * clipValues[static_cast<std::size_t>(i)]};
        equation[i] = sign;
        // GL transforms the plane by the current modelview matrix, so the view matrix must already
        // be loaded for the values to count in model coordinates.
        glClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(i), equation);
        glEnable(GL_CLIP_PLANE0 + static_cast<GLenum>(i));
        anyPlane = true;
    }

    // Markers and vectors take their own colour: the lit triangles switch lighting on for
    // themselves, so a marker's raster colour or a line does not depend on the camera.
    glDisable(GL_LIGHTING);
    if (display_->GetShowMarkers()) {
        for (unsigned list : modelMarkerLists_) glCallList(list);
    }
    if (display_->GetShowVectors()) {
        for (unsigned list : modelVectorLists_) glCallList(list);
    }
    for (unsigned list : overlayVectorLists_) glCallList(list);
    if (display_->GetShowPolygons()) {
        for (unsigned list : modelTriangleLists_) glCallList(list);
    }
    if (display_->GetShowText()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (unsigned list : modelTextLists_) glCallList(list);
        glDisable(GL_BLEND);
    }

    // Fixed items keep their apparent size: the scale grows with the viewing distance.
    const KELView::Camera camera = display_->GetCamera();
    // At distance 10 an item of size 0.5 gets radius 0.32 * 10 * 0.5 = 1.6; at distance 20 it gets
    // 3.2 and looks the same size under a perspective view.
    const double distance = (camera.eye - camera.centre).Length();
    // The scaling below would also change the length of the normals and so the brightness;
    // GL_NORMALIZE brings them back to unit length.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    for (FixedRecord* record : fixedRecords_) {
        for (int i = 0; i < record->lists.Count(); ++i) {
            glPushMatrix();
            const DisplayObject::Matrix scale =
                DisplayObject::ScaleAboutMatrix(record->points[i], 0.32 * distance * record->sizes[i]);
            glMultMatrixd(scale.data());
            glCallList(record->lists[i]);
            glPopMatrix();
        }
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);

    // Comes after the opaque items so that there is something to blend with, and before the clip
    // planes go off so that these triangles are cut as well.
    if (display_->GetShowPolygons() && transLists_.Count() > 0) DrawTransparent();

    // The planes must be off before the callouts, window-pixel items and axes, which would
    // otherwise be cut by planes meant for the model.
    if (anyPlane) {
        glDisable(GL_CLIP_PLANE0);
        glDisable(GL_CLIP_PLANE1);
        glDisable(GL_CLIP_PLANE2);
    }

    if (calloutRecords_.Count() > 0) DrawCallouts();

    if (screenMarkerVectorLists_.Count() > 0 || screenTriangleLists_.Count() > 0 || screenTextLists_.Count() > 0) {
        LoadWindowPixelMatrices();
        // Without a depth test the order of calls decides what is on top: triangles, then texts,
        // then markers and vectors.
        glDisable(GL_DEPTH_TEST);
        if (screenTriangleLists_.Count() > 0 || screenTextLists_.Count() > 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (unsigned list : screenTriangleLists_) glCallList(list);
            for (unsigned list : screenTextLists_) glCallList(list);
            glDisable(GL_BLEND);
        }
        for (unsigned list : screenMarkerVectorLists_) glCallList(list);
        LoadViewMatrices();
        glEnable(GL_DEPTH_TEST);
    }

    if (display_->GetShowAxes() && axesList_ != -1) {
        // Unit length keeps the eye at distance 1 from the origin, so the axes turn with the
        // camera but do not change with zoom or panning.
        KTools::Vec3D direction = (camera.eye - camera.centre).Normalized();
        glMatrixMode(GL_MODELVIEW);
        const DisplayObject::Matrix axesView =
            DisplayObject::LookAtMatrix(direction, KTools::Vec3D(0.0, 0.0, 0.0), camera.up);
        glLoadMatrixd(axesView.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Drawn last, because the list replaces the viewport and the projection. The modelview
        // matrix is loaded beforehand, as the list does not set one.
        glCallList(static_cast<unsigned>(axesList_));
        glDisable(GL_BLEND);
    }
    glFlush();
}
