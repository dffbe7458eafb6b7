#include "viewer/models/viewer_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/display_object.hpp"
#include "display/display_settings.hpp"

namespace {

// One unit brick (node (i, j, k) has id 1 + i + 2 j + 4 k at (i, j, k)).
KTools::FemModel Brick()
{
    KTools::FemModel model;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) model.AddNode(1 + i + 2 * j + 4 * k, KTools::Vec3D(i, j, k), 0);
    model.AddElem(1, 1, KTools::FemModel::kBrick8, {1, 2, 4, 3, 5, 6, 8, 7});
    return model;
}

int Vectors(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    return g != nullptr && g->vectors ? g->vectors->Count() : 0;
}

int Triangles(const DisplayObject& d, const char* group, bool translucent)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    if (g == nullptr) return 0;
    const auto& list = translucent ? g->transTriangles : g->triangles;
    return list ? list->Count() : 0;
}

}  // namespace

TEST(LumaraDrawing, BoundaryByItsOptions)
{
    Viewer::BoundarySurface surface;
    surface.Build(Brick());
    ASSERT_EQ(surface.Faces().Count(), 6);
    DisplayObject display;
    Viewer::BoundaryDisplayOptions options;
    options.translucent = false;
    options.surf_color = {1.0f, 0.0f, 0.0f, 1.0f};
    Viewer::DrawBoundary(surface, options, display);
    EXPECT_EQ(Vectors(display, "bwframe"), 12);       // a brick's 12 edges
    EXPECT_EQ(Triangles(display, "bsolid", false), 12);  // six quads, two triangles each
    const auto* solid = display.Groups().Lookup("bsolid");
    ASSERT_TRUE(solid && solid->triangles);
    EXPECT_FLOAT_EQ((*solid->triangles)[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ((*solid->triangles)[0].color.g, 0.0f);
    // Drawn again without wireframe: the old lines go, nothing is doubled.
    options.show_wireframe = false;
    Viewer::DrawBoundary(surface, options, display);
    EXPECT_EQ(Vectors(display, "bwframe"), 0);
    EXPECT_EQ(Triangles(display, "bsolid", false), 12);
}

TEST(LumaraDrawing, CrackLines)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, {0, 0, 0});
    nodes.Insert(2, {1, 0, 0});
    nodes.Insert(3, {1, 1, 0});
    Viewer::CrackPost crack("c", nodes, {1, 2, 3}, {{1, 2}});
    CrackGrowth growth;
    for (int s = 0; s < 3; ++s) {
        CrackStep step;
        CrackFront front;
        for (int k = 0; k < 4; ++k) {
            FrontPoint p;
            p.mask = FrontPoint::kCoord;
            p.Coord = KTools::Vec3D(k, s, 0);
            front.points.Append(p);
        }
        step.fronts.Append(front);
        growth.steps.Append(step);
    }
    crack.SetGrowthData(growth, 1.0, 1.0);
    DisplayObject display;
    Viewer::DrawCrackFronts(crack, 0, "fronts", display);
    EXPECT_EQ(Vectors(display, "fronts"), 3 * 3);  // every step, the last one too
    Viewer::DrawCrackFronts(crack, 1, "later", display);
    EXPECT_EQ(Vectors(display, "later"), 2 * 3);
    Viewer::DrawInitialFront(crack, "initial", display);
    ASSERT_EQ(Vectors(display, "initial"), 3);
    EXPECT_FLOAT_EQ((*display.Groups().Lookup("initial")->vectors)[0].color.r, 1.0f);
    Viewer::DrawCrackMouths(crack, "mouths", display);
    EXPECT_EQ(Vectors(display, "mouths"), 2);  // three triangle edges less the front edge 1-2
    Viewer::DrawCrackSurface(crack, {0.7f, 0.7f, 0.7f, 1.0f}, "surface", display);
    EXPECT_EQ(Triangles(display, "surface", false), 1);
    Viewer::DrawFrontNodeLines(crack, "nodeLines", display);
    EXPECT_EQ(Vectors(display, "nodeLines"), 1);  // the line 1-2
    Viewer::DrawAssessment(crack, true, "summary", display);
    EXPECT_EQ(Triangles(display, "summary", false), 1);
    EXPECT_EQ(Vectors(display, "summary"), 9);
    Viewer::DrawAssessment(crack, false, "bare", display);
    EXPECT_EQ(Vectors(display, "bare"), 0);
}

// Two triangles sharing the edge 2-3 and one quadrilateral sharing 3-4 with the second: 3 + 3 + 4
// edges with two shared give 8 lines; a face corner without a node leaves its two edges out.
TEST(LumaraDrawing, CrackMeshDrawsEachEdgeOnce)
{
    Viewer::CrackPost crack;
    for (int id = 1; id <= 6; ++id) crack.nodes.FindOrInsert(id) = KTools::Vec3D(id, id % 2, 0.0);
    crack.faces.FindOrInsert(0) = {1, 2, 3, -1};
    crack.faces.FindOrInsert(1) = {3, 2, 4, -1};
    crack.faces.FindOrInsert(2) = {4, 3, 5, 6};
    DisplayObject display;
    Viewer::DrawCrackMesh(crack, "crack_0", display);
    EXPECT_EQ(Vectors(display, "crack_0"), 8);

    crack.faces.FindOrInsert(3) = {6, 5, 9, -1};  // node 9 unknown: 5-9 and 9-6 are skipped, 6-5 is shared
    DisplayObject again;
    Viewer::DrawCrackMesh(crack, "crack_0", again);
    EXPECT_EQ(Vectors(again, "crack_0"), 8);
}

namespace {

// The lines drawn in `group`: runs of segments each starting where the one before ended, with
// the colour of each line's first segment.
struct DrawnLine {
    int segments = 0;
    KELView::Color colour;
};
std::vector<DrawnLine> Lines(const DisplayObject& d, const char* group)
{
    std::vector<DrawnLine> lines;
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    if (g == nullptr || !g->vectors) return lines;
    const auto& v = *g->vectors;
    for (int k = 0; k < v.Count(); ++k) {
        if (k == 0 || !(v[k].tail == v[k - 1].head)) lines.push_back({0, v[k].color});
        ++lines.back().segments;
    }
    return lines;
}

// A front of `count` points on the circle of `radius` about (cx, 0, 0), from angle a0 to a1.
CrackFront Arc(double cx, double radius, double a0, double a1, int count)
{
    CrackFront front;
    for (int k = 0; k < count; ++k) {
        const double t = a0 + (a1 - a0) * k / (count - 1);
        FrontPoint p;
        p.mask = FrontPoint::kCoord;
        p.Coord = KTools::Vec3D(cx + radius * std::cos(t), radius * std::sin(t), 0.0);
        front.points.Append(p);
    }
    return front;
}

}  // namespace

// A growth of three steps whose last step split into two fronts: every front of the history is
// drawn as a line of its own (the split fronts not joined through the points bridging them),
// the earlier ones lighter, the current ones in the display's colour.
TEST(LumaraDrawing, EveryFrontOfTheHistoryIsDrawn)
{
    CrackGrowth growth;
    CrackStep s0, s1, s2;
    s0.fronts.Append(Arc(0.0, 1.0, 0.0, M_PI, 9));
    s1.fronts.Append(Arc(0.0, 1.5, 0.0, M_PI, 9));
    s2.fronts.Append(Arc(0.0, 2.0, 0.0, 0.4 * M_PI, 5));
    s2.fronts.Append(Arc(0.0, 2.0, 0.6 * M_PI, M_PI, 5));
    for (const CrackStep& s : {s0, s1, s2}) growth.steps.Append(s);
    Viewer::CrackPost crack("c", {}, {}, {});
    crack.SetGrowthData(growth, 1.0, 1.0);
    int historyFronts = 0;
    for (const CrackStep& s : growth.steps) historyFronts += s.fronts.Count();
    ASSERT_EQ(historyFronts, 4);

    DisplayObject display;
    const KELView::Color current = KELView::ProcessDisplaySettings().vector;
    struct Case {
        int firstStep;
        int lines;
        int earlier;  // of them, lighter
    };
    for (const Case c : {Case{0, 4, 2}, Case{1, 3, 1}, Case{2, 2, 0}, Case{3, 0, 0}}) {
        const std::string group = "fronts_" + std::to_string(c.firstStep);
        Viewer::DrawCrackFronts(crack, c.firstStep, group.c_str(), display);
        const std::vector<DrawnLine> lines = Lines(display, group.c_str());
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.firstStep;
        int earlier = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const bool light = lines[k].colour.r == Viewer::kEarlierFrontColour.r &&
                               lines[k].colour.g == Viewer::kEarlierFrontColour.g;
            earlier += light ? 1 : 0;
            // The earlier fronts come first; the current ones are the last drawn.
            const bool isCurrent = static_cast<int>(k) >= c.lines - 2;
            EXPECT_EQ(light, !isCurrent) << c.firstStep << " line " << k;
            if (isCurrent) {
                EXPECT_FLOAT_EQ(lines[k].colour.r, current.r);
            }
        }
        EXPECT_EQ(earlier, c.earlier) << c.firstStep;
    }
    // The lines have the history's segments: 8 + 8 + 4 + 4.
    int segments = 0;
    for (const DrawnLine& l : Lines(display, "fronts_0")) segments += l.segments;
    EXPECT_EQ(segments, 24);
}
