// The edge lines' capture test in closed form: nodes placed at a chosen parameter t along a line
// or at a chosen distance from it, the node flags of a small hand-made reconstruction, the
// running labels of the line list, and the curvature listing of a flat patch (curvature 0, the
// corners as given).
#include "gui/growth_plan/models/edge_capture.hpp"

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "flaws/recon/geom_recon.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace {

using KTools::Vec3D;

EdgeLine Line(const Vec3D& s, const Vec3D& e, double tolerance, bool infinite)
{
    EdgeLine line;
    line.start = s;
    line.end = e;
    line.tolerance = tolerance;
    line.infinite = infinite;
    return line;
}

TEST(EdgeLineCaptures, ParameterAndDistanceLimits)
{
    // The line from (1, 2, 3) to (4, 6, 3): direction (3, 4, 0), length 5; (0, 0, 1) and
    // (-4, 3, 0) / 5 are unit vectors across it.
    const Vec3D s(1, 2, 3);
    const Vec3D d(3, 4, 0);
    const Vec3D across(-0.8, 0.6, 0.0);
    const double tol = 0.01;
    struct Case {
        const char* what;
        double t;
        double distance;
        bool finiteCaptures;
        bool infiniteCaptures;
    };
    const Case cases[] = {
        {"beyond the end, t = 1.0002", 1.0002, 0.0, false, true},
        {"just inside the end, t = 1.00009", 1.00009, 0.0, true, true},
        {"before the start, t = -0.0002", -0.0002, 0.0, false, true},
        {"just after the start, t = -0.00009", -0.00009, 0.0, true, true},
        {"far beyond, t = 7", 7.0, 0.0, false, true},
        {"middle at 0.9999 tol", 0.5, 0.9999 * tol, true, true},
        {"middle at 1.0001 tol", 0.5, 1.0001 * tol, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3D node = s + d * c.t + across * c.distance;
        EXPECT_EQ(EdgeLineCaptures(Line(s, s + d, tol, false), node), c.finiteCaptures);
        EXPECT_EQ(EdgeLineCaptures(Line(s, s + d, tol, true), node), c.infiniteCaptures);
    }
}

TEST(EdgeLineCaptures, DistanceEqualToTheToleranceIsNotCaptured)
{
    // On the x axis the foot is exact: (0.5, 0.01, 0) lies exactly 0.01 from (0.5, 0, 0).
    const EdgeLine line = Line(Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.01, true);
    EXPECT_FALSE(EdgeLineCaptures(line, Vec3D(0.5, 0.01, 0)));
    EXPECT_TRUE(EdgeLineCaptures(line, Vec3D(0.5, 0.009999, 0)));
    EXPECT_TRUE(EdgeLineCaptures(line, Vec3D(0.5, 0, 0)));
}

TEST(EdgeLineCaptures, ALineWithoutLengthCapturesNothing)
{
    const EdgeLine line = Line(Vec3D(1, 1, 1), Vec3D(1, 1, 1), 1.0, true);
    EXPECT_FALSE(EdgeLineCaptures(line, Vec3D(1, 1, 1)));
    EXPECT_FALSE(EdgeLineCaptures(line, Vec3D(1.1, 1, 1)));
}

class EdgeMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recon.nodes.Insert(1, Vec3D(0.5, 0.0, 0.0));  // on the x-axis line
        recon.nodes.Insert(2, Vec3D(2.0, 0.05, 0.0));  // 0.05 off the x axis
        recon.nodes.Insert(3, Vec3D(5.0, 5.0, 5.0));   // far from both lines
        recon.nodes.Insert(4, Vec3D(0.05, 3.0, 0.0));  // 0.05 off the y axis
        recon.node_flags.Insert(1, 5);                 // bits 1 and 4 set before
    }

    int Flag(int id) const
    {
        const int* f = recon.node_flags.Find(id);
        return f == nullptr ? -1 : *f;
    }

    GeomRecon recon;
};

TEST_F(EdgeMarkTest, MarkSetsTheEdgeBitAndUnmarkClearsItWithoutCreatingEntries)
{
    const EdgeLine xAxis = Line(Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.1, true);
    MarkEdgeLine(recon, xAxis, true);
    EXPECT_EQ(Flag(1), 5 | 2);
    EXPECT_EQ(Flag(2), 2);   // entry created
    EXPECT_EQ(Flag(3), -1);  // not captured: no entry
    MarkEdgeLine(recon, xAxis, false);
    EXPECT_EQ(Flag(1), 5);
    EXPECT_EQ(Flag(2), 0);
    EXPECT_EQ(Flag(3), -1);
    recon.node_flags.Remove(2);
    MarkEdgeLine(recon, xAxis, false);
    EXPECT_EQ(Flag(2), -1) << "unmarking creates no entry";
}

TEST_F(EdgeMarkTest, EachLineUsesItsOwnToleranceAlsoAfterADelete)
{
    EdgeLineList lines;
    lines.Add(Line(Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.1, true));   // captures 1 and 2
    lines.Add(Line(Vec3D(0, 0, 0), Vec3D(0, 1, 0), 0.01, true));  // 4 is 0.05 off: not captured
    lines.MarkAll(recon, true);
    EXPECT_EQ(Flag(2), 2);
    EXPECT_EQ(Flag(4), -1);
    // Delete line 0 as the dialog does: unmark it, remove it, mark the rest again.
    MarkEdgeLine(recon, lines.At(0), false);
    EXPECT_EQ(lines.Delete(0), 0);
    lines.MarkAll(recon, true);
    EXPECT_EQ(Flag(2), 0);
    EXPECT_EQ(Flag(4), -1) << "the remaining line keeps its own tolerance";
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.points.Count(), 2);
    EXPECT_EQ(lines.At(0).end, Vec3D(0, 1, 0));
    EXPECT_EQ(lines.At(0).tolerance, 0.01);
}

TEST(EdgeLineList, LabelsRunOnAcrossDeletesAndTheSelectionMovesBack)
{
    EdgeLineList lines;
    const EdgeLine any = Line(Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.1, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines.Add(any), i);
    EXPECT_EQ(lines.Delete(1), 0);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_STREQ(lines.Label(0).CStr(), "Line: 0");
    EXPECT_STREQ(lines.Label(1).CStr(), "Line: 2");
    EXPECT_EQ(lines.Add(any), 2);
    EXPECT_STREQ(lines.Label(2).CStr(), "Line: 3");
    EXPECT_EQ(lines.Delete(2), 1) << "the previous line is selected";
    EXPECT_EQ(lines.Delete(0), 0) << "deleting line 0 leaves the selection at 0";
    EXPECT_EQ(lines.Delete(0), 0);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(lines.points.Count(), 0);
    // The opener's seeded count: labels from 0, the next Add continues after them.
    lines.points = KTools::List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 0), Vec3D(0, 1, 0)};
    lines.extents = KTools::List<bool>{true, false};
    lines.tolerances = KTools::List<double>{0.1, 0.2};
    lines.SetCount(2);
    EXPECT_STREQ(lines.Label(1).CStr(), "Line: 1");
    EXPECT_EQ(lines.Add(any), 2);
    EXPECT_STREQ(lines.Label(2).CStr(), "Line: 2");
}

TEST(WriteCurvatures, AFlatPatchListsZeroCurvaturesAndItsCorners)
{
    GeomRecon recon;
    std::ostringstream empty;
    WriteCurvatures(empty, recon);
    EXPECT_EQ(empty.str(), "") << "no patches, no lines";

    const Vec3D corners[3] = {Vec3D(1, 2, 3), Vec3D(4, 2, 3), Vec3D(1, 6.5, 3)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    recon.patches.Insert(17, std::make_unique<KTools::CubicBezSurf>(corners, normals));
    std::ostringstream out;
    WriteCurvatures(out, recon);
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    std::istringstream in(text);
    int id = 0;
    double k1 = 1;
    double k2 = 1;
    in >> id >> k1 >> k2;
    EXPECT_EQ(id, 17);
    EXPECT_NEAR(k1, 0.0, 1e-9);
    EXPECT_NEAR(k2, 0.0, 1e-9);
    std::set<std::tuple<double, double, double>> points;
    for (int i = 0; i < 3; ++i) {
        double x = 0, y = 0, z = 0;
        in >> x >> y >> z;
        points.insert({x, y, z});
    }
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(points, (std::set<std::tuple<double, double, double>>{{1, 2, 3}, {4, 2, 3}, {1, 6.5, 3}}));
}

}  // namespace
