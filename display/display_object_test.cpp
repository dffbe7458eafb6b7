// The display model without a window: records built from the attribute stacks, groups and their
// change bits, the stack messages, copying, clearing, bounds, picking and text search.
#include "display/display_object.hpp"

#include <gtest/gtest.h>

#include <string>

#include "display/display_settings.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/spatial/search_tree_poly.hpp"

namespace {

using KELView::Color;
using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;
using Group = DisplayObject::Group;

// A missing group fails the test here but still yields an empty group, so the caller's later lines
// have something to read. The result refers to the display's own record, not a copy: tests hold it
// across further adds and see the new lists and bits through it.
const Group& G(const DisplayObject& d, const char* name)
{
    const Group* g = d.Groups().Lookup(name);
    EXPECT_NE(g, nullptr) << name;
    // Static, because the function returns a reference that has to outlive the call. Its lists are
    // all null, so callers assert a list before dereferencing it.
    static const Group none;
    return g != nullptr ? *g : none;
}

// Walks the dictionary itself, so hidden and empty groups are counted along with the default one.
int GroupCount(const DisplayObject& d)
{
    int n = 0;
    for (auto it = d.Groups().Begin(); it.Valid(); it.Next()) ++n;
    return n;
}

// With the default tolerance of 0 the comparison is exact; only results that went through picking
// arithmetic pass a small tolerance.
void ExpectVec(const Vec3D& got, const Vec3D& want, const std::string& what, double tol = 0.0)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(DisplaySettings, ColourTextsAndDefaults)
{
    // The texts carry no alpha, and the wanted colours are all opaque. Each pair of hex digits is
    // one byte: b2 is 11 * 16 + 2 = 178.
    const struct {
        const char* text;
        Color want;
    } cases[] = {
        {"#ff0000", Color(1, 0, 0, 1)},
        {"#b2b2b2", Color::FromBytes(178, 178, 178, 255)},
        {"#12zz56", Color::FromBytes(0x12, 0, 0, 255)},  // a channel that cannot be read is 0, and so are those after it
        {"#", Color(0, 0, 0, 1)},
        {"", Color(0, 0, 0, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(KELView::ParseColorSetting(c.text), c.want) << c.text;

    KTools::Settings empty;
    // Nothing was written to these settings, so what comes back are the reader's built-in
    // defaults.
    const KELView::DisplaySettings defaults = KELView::ReadDisplaySettings(empty);
    EXPECT_EQ(defaults.background, Color(1, 1, 1, 1));
    EXPECT_EQ(defaults.polygon, Color::FromBytes(0xb2, 0xb2, 0xb2, 255));
    EXPECT_EQ(defaults.marker, Color(0, 0, 0, 1));
    EXPECT_EQ(defaults.lineWidth, 1.0f);
    KTools::Settings given;
    given.WriteString("kel_3d_color", "Marker Color", "#00ff00");
    // Numbers are stored as text and parsed on reading. 2.5 has an exact float form, so the check
    // below can use plain equality.
    given.WriteString("kel_linewidth", "linewidth", "2.5");
    const KELView::DisplaySettings read = KELView::ReadDisplaySettings(given);
    EXPECT_EQ(read.marker, Color(0, 1, 0, 1));
    EXPECT_EQ(read.lineWidth, 2.5f);
}

TEST(DisplayObject, NewDisplayHasTheDefaultGroupAndBottomEntries)
{
    DisplayObject d;
    // The constructor makes the default group and the bottom stack entries without marking the
    // display changed; only the marker added below does that.
    EXPECT_FALSE(d.Changed());
    EXPECT_EQ(GroupCount(d), 1);
    EXPECT_TRUE(G(d, "default").visible);
    EXPECT_EQ(d.Backend(), nullptr);
    EXPECT_TRUE(d.GetShowMarkers() && d.GetShowVectors() && d.GetShowPolygons() && d.GetShowText() && d.GetShowAxes());
    EXPECT_FALSE(d.GetDiffFaceSides());
    EXPECT_TRUE(d.IsPerspective());
    d.AddMarker(Vec3D(1, 2, 3));
    const Group& g = G(d, "default");
    ASSERT_TRUE(g.markers);
    EXPECT_EQ((*g.markers)[0].type, 5);
    // Compared with the process-wide settings instead of a fixed colour, so the test holds
    // whatever colour is configured.
    EXPECT_EQ((*g.markers)[0].color, KELView::ProcessDisplaySettings().marker);
    EXPECT_EQ(g.changeBits, DisplayObject::kMarkersBit);
    EXPECT_TRUE(d.Changed());
    EXPECT_FALSE(g.vectors);  // lists appear with their first primitive
}

// Which stack feeds which kind of record is not obvious from the method names. The same calls are
// made before and after the pushes, so each record shows whether it follows the stack or keeps a
// fixed value.
TEST(DisplayObject, RecordsTakeTheTopsOfTheStacks)
{
    DisplayObject d;
    const float settingWidth = KELView::ProcessDisplaySettings().lineWidth;
    // Up to the first width push, screen vectors and callouts are 2 pixels wide, while model-space
    // vectors take the configured line width.
    d.AddScreenVector(Vec2D(0, 0), Vec2D(1, 1));
    d.AddVector(Vec3D(0, 0, 0), Vec3D(1, 0, 0));
    d.AddCallout(Vec2D(5, 6), Vec3D(1, 1, 1));
    d.PushLineWidth(3.0);
    d.PushVectorColor(255, 0, 0, 255);
    d.PushMarkerColor(Color(0, 0, 1, 1));
    d.AddScreenVector(Vec2D(0, 0), Vec2D(1, 1));
    d.AddScreenLine(1, 2, 3, 4);
    d.AddFixed(Vec3D(1, 1, 1), 0.5);
    d.AddCallout(Vec2D(5, 6), Vec3D(1, 1, 1));
    const Group& g = G(d, "default");
    ASSERT_EQ(g.screenVectors->Count(), 3);
    EXPECT_EQ((*g.screenVectors)[0].width, 2.0f);  // no width pushed yet
    EXPECT_EQ((*g.vectors)[0].width, settingWidth);
    EXPECT_EQ((*g.callouts)[0].width, 2.0f);
    EXPECT_EQ((*g.screenVectors)[1].width, 3.0f);
    EXPECT_EQ((*g.screenVectors)[1].color, Color(1, 0, 0, 1));
    const DisplayObject::Vector& line = (*g.screenVectors)[2];
    ExpectVec(line.tail, Vec3D(1, 2, 0), "screen line tail");
    ExpectVec(line.head, Vec3D(3, 4, 0), "screen line head");
    // A screen line ignores the width stack: it stays 1 pixel wide although 3 is on top.
    EXPECT_EQ(line.width, 1.0f);
    // Fixed items have no colour stack of their own and take the marker colour, here blue, not the
    // red on the vector stack.
    EXPECT_EQ((*g.fixeds)[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ((*g.fixeds)[0].size, 0.5);
    EXPECT_EQ((*g.callouts)[1].width, 3.0f);
    // A callout mixes two stacks: its colour comes from the marker colours and its width from the
    // line widths.
    EXPECT_EQ((*g.callouts)[1].color, Color(0, 0, 1, 1));
    EXPECT_EQ((*g.callouts)[1].anchorX, 5.0);
    // Bits pile up until someone resets them: 0x20 | 0x2 | 0x200 | 0x100 = 0x322. Borrowing the
    // marker colour does not set the marker bit.
    EXPECT_EQ(g.changeBits, DisplayObject::kScreenVectorsBit | DisplayObject::kVectorsBit | DisplayObject::kCalloutsBit |
                                DisplayObject::kFixedsBit);
}

TEST(DisplayObject, TrianglesQuadsAndPolygons)
{
    DisplayObject d;
    const Vec3D p[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5, 0}};
    // The opacity on top at the time of the add picks the list: 0.5 goes to the transparent
    // triangles, and the opaque list's bit stays unset.
    d.PushOpacity(0.5);
    d.AddTriangle(p[0], p[1], p[2]);
    const Group& g = G(d, "default");
    ASSERT_TRUE(g.transTriangles);
    EXPECT_EQ((*g.transTriangles)[0].opacity, 0.5);
    EXPECT_EQ(g.changeBits, DisplayObject::kTransTrianglesBit);
    // Back to the bottom entry of 1, so the quad's triangles land in the opaque list.
    d.PopOpacity();
    d.AddQuad(p[0], p[1], p[2], p[3]);
    ASSERT_TRUE(g.triangles);
    ASSERT_EQ(g.triangles->Count(), 2);
    // A quad is cut along the diagonal from its first to its third corner, and both halves keep
    // the corner order and so the winding.
    const int quadOrder[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) ExpectVec((*g.triangles)[t].pts[k], p[quadOrder[t][k]], "quad");
    EXPECT_EQ((*g.triangles)[0].opacity, 1.0);
    d.ClearGroup("default");
    d.AddPolygon(List<Vec3D>{p[0], p[1], p[2], p[3], p[4]});
    ASSERT_EQ(g.triangles->Count(), 3);
    // A polygon becomes a fan around its first point, n points giving n - 2 triangles: 5 points
    // give 3. Such a fan covers the outline properly only when the polygon is convex, as this one
    // is.
    const int fan[3][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) ExpectVec((*g.triangles)[t].pts[k], p[fan[t][k]], "fan");
    d.ClearGroup("default");
    // ClearGroup marks the display changed, so the flag is reset to show that the next add sets it
    // by itself.
    d.ClearChanged();
    // Two points give 2 - 2 = 0 triangles, yet the list is created, its bit set and the display
    // marked changed. Code reading a group must therefore expect lists that exist but are empty.
    d.AddPolygon(List<Vec3D>{p[0], p[1]});
    EXPECT_EQ(g.triangles->Count(), 0);
    EXPECT_EQ(g.changeBits, DisplayObject::kTrianglesBit);
    EXPECT_TRUE(d.Changed());
    d.AddScreenQuad(Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1));
    EXPECT_EQ((*g.screenTriangles)[1].opacity, 1.0);
    // The second half holds corners 0, 2 and 3, so its last point is the fourth corner, (0, 1).
    // Screen points are stored as 3-D points with z = 0.
    ExpectVec((*g.screenTriangles)[1].pts[2], Vec3D(0, 1, 0), "screen quad");
}

TEST(DisplayObject, PopsKeepTheBottomEntryAndSaySo)
{
    DisplayObject d;
    // All eight pops share one signature, so a table of member pointers can drive them through the
    // same check.
    const struct {
        void (DisplayObject::*pop)();
        const char* message;
    } cases[] = {
        {&DisplayObject::PopMarkerColor, "pop to empty marker color stack\n"},
        {&DisplayObject::PopVectorColor, "pop to empty vector color stack\n"},
        {&DisplayObject::PopTextColor, "pop to empty text color stack\n"},
        {&DisplayObject::PopPolyColor, "pop to empty poly color stack\n"},
        {&DisplayObject::EndGroup, "pop to empty group stack\n"},
        {&DisplayObject::PopLineWidth, "pop to empty line width stack\n"},
        {&DisplayObject::PopMarkerType, "pop to empty marker type stack\n"},
        {&DisplayObject::PopOpacity, "pop to empty opacity stack\n"},
    };
    // In a new display each stack holds just its bottom entry, so every first pop is refused with
    // a message on stderr, compared here down to the newline.
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        (d.*c.pop)();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    }
    EXPECT_FALSE(d.Changed());  // pushes and pops alter no primitive
    // An add reads the tops of the group, marker colour and marker type stacks without a prior
    // push, so the refused pops must have left those entries in place.
    d.AddMarker(Vec3D());
    EXPECT_EQ((*G(d, "default").markers)[0].type, 5);
}

TEST(DisplayObject, GroupsVisibilityAndClearing)
{
    DisplayObject d;
    d.BeginGroup("a");
    d.AddMarker(Vec3D(1, 0, 0));
    d.EndGroup();
    d.AddMarker(Vec3D(2, 0, 0));  // below "a": the default group
    // Beginning a group that exists reopens it and appends, which is why it ends up with 2
    // markers.
    d.BeginGroup("a");
    d.AddMarker(Vec3D(3, 0, 0));
    EXPECT_EQ(G(d, "a").markers->Count(), 2);
    EXPECT_EQ(G(d, "default").markers->Count(), 1);
    d.ClearChanged();
    // Hiding an unknown group neither creates it nor marks the display changed; the count below is
    // still 2, the default group and "a".
    d.SetGroupVisible("nobody", false);
    EXPECT_FALSE(d.Changed());
    EXPECT_FALSE(d.IsGroupVisible("nobody"));
    EXPECT_EQ(GroupCount(d), 2);
    d.SetGroupVisible("a", false);
    EXPECT_TRUE(d.Changed());
    // ClearGroup drops the lists and zeroes the change bits but keeps the entry and its
    // visibility. It has to keep the entry, since the group stack may still point at it, as it
    // does here.
    d.ClearGroup("a");
    EXPECT_FALSE(d.IsGroupVisible("a"));
    EXPECT_FALSE(G(d, "a").markers);
    EXPECT_EQ(G(d, "a").changeBits, 0u);
    d.AddMarker(Vec3D(4, 0, 0));  // "a" is still current
    EXPECT_EQ(G(d, "a").markers->Count(), 1);
    d.ClearChanged();
    // Unlike hiding, clearing an unknown group does mark the display changed.
    d.ClearGroup("nobody");
    EXPECT_TRUE(d.Changed());
    // Emptying keeps the list object and marks it.
    d.EndGroup();
    d.AddScreenMarker(Vec2D(1, 1));
    d.AddFixed(Vec3D(), 1.0);
    d.AddCallout(Vec2D(), Vec3D());
    // The bits are zeroed by hand, as a back end would after a look, so the check at the end sees
    // only those set by the three clear calls.
    Group& g = d.Groups().FindOrInsert("default");
    g.changeBits = 0;
    d.ClearScreenFixed();
    d.ClearFixed();
    d.ClearCallouts();
    ASSERT_TRUE(g.screenMarkers && g.fixeds && g.callouts);
    EXPECT_EQ(g.screenMarkers->Count() + g.fixeds->Count() + g.callouts->Count(), 0);
    EXPECT_EQ(g.changeBits, DisplayObject::kScreenMarkersBit | DisplayObject::kFixedsBit | DisplayObject::kCalloutsBit);
}

// The group stack holds raw pointers into the dictionary. Were groups to move when it grows, the
// pointer to "first" would dangle.
TEST(DisplayObject, GroupStackSurvivesTheDictionaryGrowing)
{
    DisplayObject d;
    d.BeginGroup("first");
    for (int i = 0; i < 500; ++i) {
        d.BeginGroup(KTools::String(i));
        d.EndGroup();
    }
    // Goes through the pointer pushed before the loop; landing in "first" shows that the address
    // stayed valid and the stack balanced.
    d.AddMarker(Vec3D(1, 1, 1));
    EXPECT_EQ(G(d, "first").markers->Count(), 1);
    d.EndGroup();
}

TEST(DisplayObject, ClipPlaneBits)
{
    DisplayObject d;
    d.SetClipPlane(1, true, 2.0);
    // Axis k owns two bits: 1 << k for the plane being on and 0x10 << k for keeping the side
    // below. For axis 1 that is 0x02 | 0x20 = 0x22.
    EXPECT_EQ(d.ClipBits(), 0x22u);
    EXPECT_EQ(d.ClipValues()[1], 2.0);
    d.SetClipPlane(1, false, 2.0);
    // Setting a plane again replaces its side, so the 0x20 bit has to go, not just be left from
    // the call before.
    EXPECT_EQ(d.ClipBits(), 0x2u);
    d.SetClipPlane(0, true, -1.0);
    d.ClearClipPlane(1);
    // Only axis 0 is left, on and keeping below: 0x01 | 0x10 = 0x11.
    EXPECT_EQ(d.ClipBits(), 0x11u);
}

TEST(DisplayObject, CopyHasTheGroupsStacksAndBitsButNoCanvasOrBackend)
{
    DisplayObject d;
    d.BeginGroup("hidden");
    d.AddText(Vec3D(1, 2, 3), "17");
    d.PushOpacity(0.25);
    d.AddTriangle(Vec3D(), Vec3D(1, 0, 0), Vec3D(0, 1, 0));
    d.EndGroup();
    d.SetGroupVisible("hidden", false);
    d.BeginGroup("shown");
    d.AddScreenMarker(Vec2D(3, 4));
    // Emptied behind the display's back: the list object stays, so the copy has an existing but
    // empty list to carry over.
    d.Groups().FindOrInsert("shown").screenMarkers->Clear();  // an empty list is copied too
    // Reopened without ending "shown", so that the stack is three deep and its order can be
    // checked in the copy.
    d.BeginGroup("hidden");
    d.SetShowAxes(false);
    d.SetAuxFlag(true);
    d.SetPickMode(2);
    // With the source's flag cleared, a set flag in the copy can only come from the copying.
    d.ClearChanged();
    const std::unique_ptr<DisplayObject> copy = d.Clone();
    EXPECT_TRUE(copy->Changed());
    EXPECT_EQ(copy->GetCanvasPtr(), nullptr);
    EXPECT_EQ(copy->Backend(), nullptr);
    EXPECT_FALSE(copy->GetShowAxes());
    EXPECT_TRUE(copy->GetAuxFlag());
    EXPECT_EQ(copy->PickMode(), 2);
    EXPECT_EQ(GroupCount(*copy), 3);
    EXPECT_FALSE(copy->IsGroupVisible("hidden"));
    // The opacity of 0.25 put the triangle in the transparent list, hence that bit. With no back
    // end of its own yet, a copy needs a bit for each list it holds, the empty one in "shown"
    // included.
    EXPECT_EQ(G(*copy, "hidden").changeBits, DisplayObject::kTextsBit | DisplayObject::kTransTrianglesBit);
    EXPECT_EQ(G(*copy, "shown").changeBits, DisplayObject::kScreenMarkersBit);
    EXPECT_EQ(G(*copy, "default").changeBits, 0u);
    ASSERT_TRUE(G(*copy, "shown").screenMarkers);
    EXPECT_EQ(G(*copy, "shown").screenMarkers->Count(), 0);
    // The stack, bottom first: default, shown, hidden; adds go to the copy's own groups.
    copy->AddMarker(Vec3D());
    // Copying the stack's pointers as they are would send this marker into the source's group.
    // They have to be translated to the copy's groups of the same names.
    EXPECT_TRUE(G(*copy, "hidden").markers);
    EXPECT_FALSE(G(d, "hidden").markers);
    copy->EndGroup();
    copy->AddMarker(Vec3D());
    EXPECT_TRUE(G(*copy, "shown").markers);
    copy->EndGroup();
    // The opacity stack came along: the next triangle is transparent.
    copy->AddTriangle(Vec3D(), Vec3D(1, 0, 0), Vec3D(0, 1, 0));
    EXPECT_TRUE(G(*copy, "default").transTriangles);
    ::testing::internal::CaptureStderr();
    copy->EndGroup();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pop to empty group stack\n");
    // The source still has "shown" and "hidden" open, untouched by the pops on the copy; ending
    // both keeps its destructor from reporting the group stack.
    d.EndGroup();
    d.EndGroup();
}

TEST(DisplayObject, ClearAllReportsUnbalancedStacksAndResets)
{
    DisplayObject d;
    d.PushMarkerColor(255, 0, 0, 255);
    d.PushOpacity(0.5);
    d.BeginGroup("x");
    d.AddMarker(Vec3D());
    ::testing::internal::CaptureStderr();
    d.ClearAll();
    // Three stacks are unbalanced but two are reported, the group stack first. The opacity stack
    // is neither reported nor reset.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "non-empty group stack in ClearAll\nnon-empty marker color stack in ClearAll\n");
    EXPECT_EQ(GroupCount(d), 1);
    EXPECT_TRUE(d.Changed());
    d.AddMarker(Vec3D());
    EXPECT_EQ((*G(d, "default").markers)[0].color, KELView::ProcessDisplaySettings().marker);
    d.AddTriangle(Vec3D(), Vec3D(1, 0, 0), Vec3D(0, 1, 0));  // the opacity survived
    EXPECT_TRUE(G(d, "default").transTriangles);
    ::testing::internal::CaptureStderr();
    {
        // The inner scope makes the destructor run while stderr is captured.
        DisplayObject unbalanced;
        unbalanced.BeginGroup("open");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "non-empty group stack in delete\n");
}

TEST(DisplayObject, BoundsAndBoundingSphere)
{
    DisplayObject d;
    Vec3D min, max, centre;
    double radius = 0.0;
    d.GetBoundingSphere(centre, radius);
    ExpectVec(centre, Vec3D(), "empty display");
    // With nothing to bound, the radius is minus infinity, so a caller has to test for it before
    // placing a camera by it.
    EXPECT_EQ(radius, -std::numeric_limits<double>::infinity());
    d.AddMarker(Vec3D(0, 0, 0));
    d.AddVector(Vec3D(2, 0, 0), Vec3D(0, 4, 0));
    d.PushOpacity(0.5);
    d.AddTriangle(Vec3D(0, 0, 6), Vec3D(1, 1, 1), Vec3D(1, 1, 1));
    // The screen marker, the fixed item and the hidden group's marker must not count: they would
    // stretch the box to 100, -50 and -9. The transparent triangle does count and gives z = 6.
    d.AddScreenMarker(Vec2D(100, 100));
    d.AddFixed(Vec3D(-50, 0, 0), 1.0);
    d.BeginGroup("hidden");
    d.AddMarker(Vec3D(-9, -9, -9));
    d.EndGroup();
    d.SetGroupVisible("hidden", false);
    d.GetBounds(min, max);
    ExpectVec(min, Vec3D(0, 0, 0), "min");
    ExpectVec(max, Vec3D(2, 4, 6), "max");
    d.GetBoundingSphere(centre, radius);
    ExpectVec(centre, Vec3D(1, 2, 3), "centre");
    // The radius is half the longest side, 6 / 2 = 3, not half the diagonal, which would be about
    // 3.74.
    EXPECT_EQ(radius, 3.0);
}

// A group's own box: hidden groups count, other groups do not; an empty or missing group has none.
TEST(DisplayObject, GroupBoundsAreTheGroupsOwn)
{
    DisplayObject d;
    d.AddMarker(Vec3D(-50, 0, 0));
    d.BeginGroup("front");
    d.AddVector(Vec3D(2, -1, 0), Vec3D(0, 4, 0));
    d.AddText(Vec3D(1, 1, 3), "A");
    d.EndGroup();
    d.SetGroupVisible("front", false);
    d.BeginGroup("empty");
    d.EndGroup();
    // Filled with values no item has, so a box that merely grew from its input would show up. The
    // y range, for one, comes from -1, 4 and 1.
    Vec3D min(7, 7, 7), max(8, 8, 8);
    ASSERT_TRUE(d.GetGroupBounds("front", min, max));
    ExpectVec(min, Vec3D(0, -1, 0), "min");
    ExpectVec(max, Vec3D(2, 4, 3), "max");
    const Vec3D keptMin = min, keptMax = max;
    // This group exists but none of its lists was ever made; it is refused just like an unknown
    // name.
    EXPECT_FALSE(d.GetGroupBounds("empty", min, max));
    EXPECT_FALSE(d.GetGroupBounds("no such group", min, max));
    ExpectVec(min, keptMin, "min after a refusal");
    ExpectVec(max, keptMax, "max after a refusal");
}

// The opaque triangles of a group go over to the see-through list at the opacity asked for,
// corners and colours kept; its vectors, the see-through triangles it had and other groups stay.
TEST(DisplayObject, AGroupMadeTranslucentKeepsItsLinesAndCorners)
{
    DisplayObject d;
    d.BeginGroup("solid");
    d.PushPolyColor(KELView::Color{0.5f, 0.5f, 0.5f, 1.0f});
    d.AddQuad(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0));
    d.PopPolyColor();
    d.PushOpacity(0.6);
    d.AddTriangle(Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1));
    d.PopOpacity();
    d.AddVector(Vec3D(0, 0, 0), Vec3D(0, 0, 1));
    d.EndGroup();
    d.BeginGroup("other");
    d.AddTriangle(Vec3D(5, 0, 0), Vec3D(6, 0, 0), Vec3D(5, 1, 0));
    d.EndGroup();
    d.ClearChanged();

    ASSERT_TRUE(d.MakeGroupTranslucent("solid", 0.25));
    EXPECT_TRUE(d.Changed());
    const DisplayObject::Group& solid = *d.Groups().Lookup("solid");
    // Either form of "no opaque triangles" is accepted: no list, or an emptied one.
    EXPECT_TRUE(!solid.triangles || solid.triangles->Count() == 0);
    ASSERT_TRUE(solid.transTriangles);
    ASSERT_EQ(solid.transTriangles->Count(), 3);
    // The moved triangles are appended behind those already there: index 0 is the old one at 0.6,
    // indices 1 and 2 are the halves of the quad.
    EXPECT_EQ((*solid.transTriangles)[0].opacity, 0.6);  // see-through already: kept
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ((*solid.transTriangles)[i].opacity, 0.25) << i;
        EXPECT_EQ((*solid.transTriangles)[i].color.r, 0.5f) << i;
    }
    ExpectVec((*solid.transTriangles)[1].pts[1], Vec3D(1, 0, 0), "first corner kept");
    ExpectVec((*solid.transTriangles)[2].pts[2], Vec3D(0, 1, 0), "second corner kept");
    ASSERT_TRUE(solid.vectors);
    EXPECT_EQ(solid.vectors->Count(), 1);
    EXPECT_NE(solid.changeBits & DisplayObject::kTrianglesBit, 0u);
    EXPECT_NE(solid.changeBits & DisplayObject::kTransTrianglesBit, 0u);
    EXPECT_EQ(d.Groups().Lookup("other")->triangles->Count(), 1);
    EXPECT_FALSE(d.MakeGroupTranslucent("no such group", 0.25));
}

TEST(DisplayObject, FindTextPositionsIsExact)
{
    DisplayObject d;
    d.AddText(Vec3D(1, 0, 0), "Node 7");
    d.BeginGroup("other");
    d.AddText(Vec3D(2, 0, 0), "Node 7");
    d.AddText(Vec3D(3, 0, 0), "node 7");
    d.AddScreenText(Vec2D(4, 0), "Node 7");
    d.EndGroup();
    d.SetGroupVisible("other", false);
    const List<Vec3D> found = d.FindTextPositions("Node 7");
    ASSERT_EQ(found.Count(), 2);
    // The two hits lie in different groups, and the order of visiting groups is not fixed here, so
    // their sum 1 + 2 is checked instead. The hidden group is searched; the screen text and the
    // lower-case one do not match.
    EXPECT_EQ(found[0].x + found[1].x, 3.0);
    EXPECT_EQ(d.FindTextPositions("NODE 7").Count(), 0);
}

// A ray along -z through (x0, 0) of constant radius r: a cylinder, so the cone test is exact.
KELView::PickRay RayDown(double x0, double r, double y0 = 0.0)
{
    KELView::PickRay ray;
    // The ray starts at z = 10 and goes down, so of two hits the one with the larger z is nearer
    // its start.
    ray.nearPoint = Vec3D(x0, y0, 10);
    ray.farPoint = Vec3D(x0, y0, -10);
    ray.nearRadius = r;
    ray.farRadius = r;
    return ray;
}

TEST(DisplayObject, PickVectorsSnapsToEndsAndTakesTheNearest)
{
    const struct {
        const char* what;
        KELView::PickRay ray;
        bool hit;
        Vec3D point;
    } cases[] = {
        {"near the tail snaps to it", RayDown(0.02, 0.05), true, Vec3D(0, 0, 0)},
        {"mid-segment hits the closest point", RayDown(0.5, 0.05), true, Vec3D(0.5, 0, 0)},
        {"near the head snaps to it", RayDown(0.97, 0.05), true, Vec3D(1, 0, 0)},
        {"beyond the head within the radius", RayDown(1.04, 0.05), true, Vec3D(1, 0, 0)},
        {"beyond the head outside the radius", RayDown(1.2, 0.05), false, Vec3D()},
        {"beside the segment outside the radius", RayDown(0.5, 0.05, 0.1), false, Vec3D()},
    };
    // The vector runs from x = 0 to 1 and the radius is 0.05. A ray at 0.97 is 0.03 from the head
    // and snaps to it; 1.04 is 0.04 beyond and still hits; 1.2 is 0.2 beyond and misses.
    for (const auto& c : cases) {
        DisplayObject d;
        d.AddVector(Vec3D(0, 0, 0), Vec3D(1, 0, 0));
        Vec3D point(-7, -7, -7);
        int id = 5;
        EXPECT_EQ(d.PickPoint(c.ray, point, id), c.hit) << c.what;
        // Vectors have no ids, so the id is overwritten with -1 on a hit and on a miss alike.
        EXPECT_EQ(id, -1) << c.what;
        if (c.hit) ExpectVec(point, c.point, c.what, 1e-12);
        else ExpectVec(point, Vec3D(-7, -7, -7), c.what);  // a miss writes no point
    }
    // Two vectors under the ray at different depths: the one nearer the ray's start wins, in
    // whichever group it lies; a hidden group is passed over, and so is pick mode 1 without a tree.
    DisplayObject d;
    // Mode 1 without a facet tree falls back to the vectors instead of failing.
    d.SetPickMode(1);
    d.BeginGroup("low");
    d.AddVector(Vec3D(0, -1, -2), Vec3D(0, 1, -2));
    d.EndGroup();
    d.BeginGroup("high");
    d.AddVector(Vec3D(0, -1, 3), Vec3D(0, 1, 3));
    d.EndGroup();
    d.BeginGroup("hidden");
    d.AddVector(Vec3D(0, -1, 5), Vec3D(0, 1, 5));
    d.EndGroup();
    d.SetGroupVisible("hidden", false);
    d.SetShowVectors(false);  // picking ignores the show flag
    Vec3D point;
    int id = 0;
    ASSERT_TRUE(d.PickPoint(RayDown(0.0, 0.01), point, id));
    // From the start at z = 10 the vectors lie 5 (hidden), 7 and 12 away, so z = 3 wins. Their
    // ends are 1 away from the ray, far outside the radius of 0.01, so nothing snaps.
    ExpectVec(point, Vec3D(0, 0, 3), "nearest of two", 1e-12);
}

TEST(DisplayObject, PixelRayOfASingularTransformRunsAlongTheViewAxis)
{
    DisplayObject d;  // never rendered: the transform is all zero
    KELView::Camera camera;
    camera.eye = Vec3D(0, 0, 5);
    camera.centre = Vec3D(0, 0, 1);
    camera.farDist = 3.0;
    d.SetCamera(camera);
    // An all-zero matrix has no inverse, so the ray falls back to the camera: it starts at the eye
    // and runs farDist along the view direction, from z = 5 to 5 - 3 = 2. The pixel and its radius
    // play no part.
    const KELView::PickRay ray = d.PixelRay(3, 4, 2);
    ExpectVec(ray.nearPoint, Vec3D(0, 0, 5), "near");
    ExpectVec(ray.farPoint, Vec3D(0, 0, 2), "far");
    EXPECT_EQ(ray.nearRadius, 0.0);
    Vec3D point;
    int id = 0;
    EXPECT_FALSE(d.PickPoint(ray, point, id));  // no vectors: nothing, and no fault
    int x = 1, y = 1;
    d.ProjectToScreen(Vec3D(1, 1, 1), x, y);  // 0/0: a defined pixel, no fault
}

TEST(DisplayObject, CaptureWithoutBackendIsBlank)
{
    DisplayObject d;
    d.SetViewportSize(4, 3);
    const Array2D<unsigned> image = d.CaptureImage();
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    // Row 2, column 3, counted from 0: the last pixel of an image 4 wide and 3 high.
    EXPECT_EQ(image(2, 3), 0u);
}

}  // namespace

namespace {

// Pick mode 1 asks the facet tree with the ray's radii as its tolerances: a corner hit reports
// the vertex id, a face hit the point only.
TEST(DisplayObject, PickThroughTheFacetTree)
{
    // Declared before the display, which only borrows the pointer, so the tree is destroyed after
    // it.
    KTools::SearchTreePoly tree;
    tree.vertices.Insert(11, Vec3D(0, 0, 0));
    tree.vertices.Insert(12, Vec3D(2, 0, 0));
    tree.vertices.Insert(13, Vec3D(0, 2, 0));
    tree.AddPolygon(7, List<int>{11, 12, 13});
    tree.Rebuild();
    DisplayObject d;
    d.SetFacetSearchTree(&tree);
    d.SetPickMode(1);
    Vec3D point;
    int id = 0;
    // The nearest corner is about 0.71 away, far beyond the tolerance of 0.01, so this is a face
    // hit without an id.
    ASSERT_TRUE(d.PickPoint(RayDown(0.5, 0.01, 0.5), point, id));
    EXPECT_EQ(id, -1);
    ExpectVec(point, Vec3D(0.5, 0.5, 0), "face hit", 1e-9);
    // The ray passes about 0.022 from vertex 12 at (2, 0), inside the tolerance of 0.05, so the
    // corner is reported.
    ASSERT_TRUE(d.PickPoint(RayDown(1.98, 0.05, 0.01), point, id));
    EXPECT_EQ(id, 12);
    EXPECT_FALSE(d.PickPoint(RayDown(5.0, 0.05, 5.0), point, id));
    // The id was 12 from the pick before; a miss has to reset it.
    EXPECT_EQ(id, -1);
}

// The ruler's pick: the node of the picked face nearest the pick, at the node's own place, the
// same whether the mesh (pick mode 1) or the smooth surface (mode 2) is shown. A 20 mm face
// of nodes 1 to 4 at z = 10; the picks fall inside it, off its corners' tolerance.
TEST(DisplayObject, PickNodeGivesTheNearestNodeOfThePickedFaceAtItsOwnPlace)
{
    KTools::SearchTreePoly tree;
    tree.vertices.Insert(1, Vec3D(-10, -10, 10));
    tree.vertices.Insert(2, Vec3D(10, -10, 10));
    tree.vertices.Insert(3, Vec3D(10, 10, 10));
    tree.vertices.Insert(4, Vec3D(-10, 10, 10));
    tree.AddPolygon(5, List<int>{1, 2, 3, 4});
    tree.Rebuild();
    const struct {
        // Nearest node by distance in the face: at (5, -1) node 2 is about 10.3 away and node 3
        // about 12.1; at (-3, 10) node 4 is 7 away and node 3 is 13. The first ray passes about
        // 0.19 from node 3, beyond its tolerance, so the node comes from the face hit.
        const char* what;
        KELView::PickRay ray;
        bool hit;
        int node;
    } cases[] = {
        {"just inside a corner (the pick off the node)", RayDown(9.854, 0.01, 9.882), true, 3},
        {"a corner within the tolerance", RayDown(-9.99, 0.05, -9.99), true, 1},
        {"nearer node 2 than node 3", RayDown(5.0, 0.01, -1.0), true, 2},
        {"on an edge, nearer node 4", RayDown(-3.0, 0.05, 10.0), true, 4},
        {"beside the face", RayDown(15.0, 0.01, 0.0), false, -1},
    };
    // No surface tree is set in either pass, so mode 2 can succeed only if PickNode uses the facet
    // tree whatever the mode.
    for (const int mode : {1, 2}) {
        DisplayObject d;
        d.SetFacetSearchTree(&tree);
        d.SetPickMode(mode);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", pick mode " << mode);
            Vec3D point(-99, -99, -99);
            int id = 0;
            EXPECT_EQ(d.PickNode(c.ray, point, id), c.hit);
            EXPECT_EQ(id, c.node);
            if (c.hit) {
                EXPECT_EQ(point, *tree.vertices.Lookup(c.node));  // exactly the node's own place
            }
        }
    }
    DisplayObject none;  // no faces to pick: nothing, and no fault
    Vec3D point;
    int id = 0;
    EXPECT_FALSE(none.PickNode(RayDown(0.0, 0.01), point, id));
    EXPECT_EQ(id, -1);
}

}  // namespace
