// The front data queries on small hand-made fixtures: closed flags from template fronts and from
// front node sets, the fitter's points and directions of a circle and of a straight front
// against their closed forms, the uncracked model's surface reconstruction against the box's
// area, and the uncracked model's node coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/file_read_error.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

// A core whose template fronts are given by the test, closed flags only.
class TemplateFrontsCore : public KELCore {
public:
    std::vector<bool> templateClosed;
    // Replaces whatever the list held with one entry per flag in templateClosed. Only `closed` is
    // set, so the rest of each entry keeps its defaults.
    void GetTemplateFrontData(const FemModel&, List<TemplateNodes::FrontData>& fronts) override
    {
        fronts.Clear();
        for (const bool c : templateClosed) {
            fronts.AppendDefault();
            // Index -1 is the last element, here the entry just appended.
            fronts[-1].closed = c;
        }
    }
};

// Copies the flags into a standard vector so that EXPECT_EQ can compare a whole list, order
// included, in one step.
std::vector<bool> Flags(const List<bool>& list)
{
    std::vector<bool> out;
    for (const bool b : list) out.push_back(b);
    return out;
}

// A node set of a case: its name, its ids in order, and the flag it must give (-1: no front).
struct CaseSet {
    const char* name;
    List<int> ids;
    int flag;
};

TEST(GetFrontNodeLists, TemplateFrontsElseFrontNodeSets)
{
    struct Case {
        const char* name;
        std::vector<bool> templates;
        std::vector<CaseSet> sets;
    };
    // The first case also holds a node set that closes on itself (1, 2, 1). Its flag is -1 because
    // template fronts take precedence: if the set were counted too, three flags would come back
    // instead of {false, true}.
    const Case cases[] = {
        {"two template fronts, the second closed", {false, true}, {{"front_nodes_0", List<int>{1, 2, 1}, -1}}},
        {"front node sets in either case, closed and open",
         {},
         {{"front_nodes_0", List<int>{4, 5, 6, 4}, 1}, {"FRONT_NODES_1", List<int>{7, 8, 9}, 0}}},
        {"another set name is no front", {}, {{"front_temp_nodes_0", List<int>{1, 2, 1}, -1}}},
        {"a one-node front is closed", {}, {{"front_nodes_3", List<int>{5}, 1}}},
        {"neither templates nor front sets", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateFrontsCore core;
        core.templateClosed = c.templates;
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        for (const CaseSet& set : c.sets) KelTest::ModelsOf(core).model->GetOrAddNodeSet(set.name)->AddIds(set.ids, true);
        // Template fronts give their flags; else the front sets give theirs in the order the
        // model keeps its sets.
        std::vector<bool> expected = c.templates;
        if (expected.empty()) {
            for (auto it = core.CurrentModel()->nodeSets.Begin(); it.Valid(); it.Next())
                for (const CaseSet& set : c.sets)
                    if (it.Value().name == KTools::String(set.name) && set.flag >= 0) expected.push_back(set.flag == 1);
        }
        List<bool> closed;
        closed.Append(true);  // emptied first
        core.GetFrontNodeLists(closed);
        EXPECT_EQ(Flags(closed), expected);
        if (c.templates.empty()) {
            // `expected` was built from what the model holds, so a set that never reached the
            // model would be missing from both sides of the comparison above. Counting straight
            // from the table catches that: the second case must give 2.
            int fronts = 0;
            for (const CaseSet& set : c.sets) fronts += set.flag >= 0 ? 1 : 0;
            EXPECT_EQ(closed.Count(), fronts);
        }
    }
}

// The list starts with one stale flag, so a count of 0 shows that it is emptied even when the core
// has no model to ask.
TEST(GetFrontNodeLists, WithoutAModelEmpty)
{
    KELCore core;
    List<bool> closed;
    closed.Append(false);
    core.GetFrontNodeLists(closed);
    EXPECT_EQ(closed.Count(), 0);
}

// A segment from its four front control points and four direction control points.
FrontGeomSegment Segment(const Vec3D (&p)[4], const Vec3D (&q)[4])
{
    FrontGeomSegment s;
    for (int i = 0; i < 4; ++i) {
        s.curve[i] = p[i];
        s.local_x[i] = q[i];
    }
    return s;
}

// The circle of radius a about the z axis in `n` Bezier arcs, counter-clockwise from (a, 0, 0),
// the direction curve the outward radius; the last end is the first point exactly.
List<FrontGeomSegment> CircleFront(double a, int n)
{
    List<FrontGeomSegment> out;
    const double d = 2.0 * kPi / n;
    // Handle length of a cubic arc, as a fraction of the radius, that puts the middle of the arc
    // on the circle. For four arcs d is 90 degrees and k is 4/3 * tan(22.5 degrees), about 0.552;
    // for two arcs it is 4/3.
    const double k = 4.0 / 3.0 * std::tan(d / 4.0);
    // In floating point sin(2 pi) is not exactly 0, so a computed last point would miss the first
    // by round-off. Returning (a, 0, 0) for i == n closes the front exactly.
    auto at = [&](int i) { return i == n ? Vec3D(a, 0, 0) : Vec3D(a * std::cos(i * d), a * std::sin(i * d), 0); };
    auto radial = [&](double t) { return Vec3D(std::cos(t), std::sin(t), 0); };
    for (int i = 0; i < n; ++i) {
        const Vec3D p0 = at(i), p3 = at(i + 1);
        // Unit tangents at both ends of the arc, counter-clockwise. The inner control points lie
        // forward along t0 from p0 and back along t1 from p3.
        const Vec3D t0(-std::sin(i * d), std::cos(i * d), 0), t1(-std::sin((i + 1) * d), std::cos((i + 1) * d), 0);
        // A Bezier curve passes through its end control points only, so the direction curve is
        // exactly radial at the arc ends, which is where the tests compare. In between it is an
        // approximation.
        out.Append(Segment({p0, p0 + k * a * t0, p3 - k * a * t1, p3},
                           {radial(i * d), radial((i + 1.0 / 3.0) * d), radial((i + 2.0 / 3.0) * d),
                            radial((i + 1) * d)}));
    }
    return out;
}

// Gives each front one node id more than it has segments, numbered on from front to front: a front
// of four segments gets 1 to 5 and a following one of two gets 6 to 8. The two ends of a circle
// thus have different ids although they coincide.
std::unique_ptr<FlawGeometry> FlawOf(const List<List<FrontGeomSegment>>& fronts)
{
    auto flaw = std::make_unique<FlawGeometry>();
    int id = 1;
    for (const List<FrontGeomSegment>& f : fronts) {
        List<int> ids;
        for (int s = 0; s <= f.Count(); ++s) ids.Append(id++);
        flaw->fronts.Append(ids);
        flaw->front_geometry.Append(f);
    }
    return flaw;
}

// A tolerance of 0.0 demands exactly equal components, which some tests use for coordinates that
// must come through unchanged.
void ExpectNear(const Vec3D& got, const Vec3D& want, double tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(MakeFlawFront, PointsAndDirectionsOfClosedFormFronts)
{
    const double a = 2.0;
    // A straight through front along y in two segments, the flaw lying on the side of -x.
    List<FrontGeomSegment> straight;
    straight.Append(Segment({{0, -1, 0}, {0, -2.0 / 3, 0}, {0, -1.0 / 3, 0}, {0, 0, 0}},
                            {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
    straight.Append(Segment({{0, 0, 0}, {0, 1.0 / 3, 0}, {0, 2.0 / 3, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}));  // Q(1) along the tangent
    struct Case {
        const char* name;
        List<FrontGeomSegment> front;
        std::vector<Vec3D> points;
        std::vector<Vec3D> directions;
    };
    // Each front expects one point more than it has segments, so the circle in three arcs lists
    // its start twice. The expected directions agree with the direction curve crossed with the
    // tangent: at the circle's start (1, 0, 0) x (0, 1, 0) = (0, 0, 1). At the end of the straight
    // front both point along y, the product vanishes and the zero vector is expected.
    const Case cases[] = {
        {"a circle in three arcs",
         CircleFront(a, 3),
         {{a, 0, 0},
          {a * std::cos(2 * kPi / 3), a * std::sin(2 * kPi / 3), 0},
          {a * std::cos(4 * kPi / 3), a * std::sin(4 * kPi / 3), 0},
          {a, 0, 0}},
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"a straight front; a direction along the tangent gives none",
         straight,
         {{0, -1, 0}, {0, 0, 0}, {0, 1, 0}},
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        List<List<FrontGeomSegment>> fronts;
        fronts.Append(c.front);
        KelTest::FlawsOf(core).flawGeometry = FlawOf(fronts);
        // The core must start without a history, otherwise the check after MakeFlawFront could not
        // show that the call made one.
        ASSERT_FALSE(core.CrackHistory());
        const std::unique_ptr<FlawFront> fitter = core.MakeFlawFront();
        ASSERT_TRUE(fitter);
        ASSERT_TRUE(core.CrackHistory());  // made for the fitter
        ASSERT_EQ(fitter->geomFrontPoints.Count(), 1);
        // The sizes are asserted, not just expected, because the loop below indexes the fitter's
        // lists by the table's length.
        ASSERT_EQ(fitter->geomFrontPoints[0].Count(), static_cast<int>(c.points.size()));
        ASSERT_EQ(fitter->geomFrontNormals[0].Count(), static_cast<int>(c.directions.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            ExpectNear(fitter->geomFrontPoints[0][static_cast<int>(i)], c.points[i], 1e-12);
            ExpectNear(fitter->geomFrontNormals[0][static_cast<int>(i)], c.directions[i], 1e-12);
        }
        ASSERT_EQ(fitter->geomFrontSegments[0].Count(), c.front.Count());
        for (int s = 0; s < c.front.Count(); ++s) EXPECT_TRUE(fitter->geomFrontSegments[0][s] == c.front[s]);
    }
}

// Two fronts of different radius and arc count make a swapped order visible in both the point
// counts and the coordinates.
TEST(MakeFlawFront, EveryFrontInOrderOverTheCoresHistory)
{
    KELCore core;
    List<List<FrontGeomSegment>> fronts;
    fronts.Append(CircleFront(1.0, 4));
    fronts.Append(CircleFront(3.0, 2));
    KelTest::FlawsOf(core).flawGeometry = FlawOf(fronts);
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
    for (int f = 0; f < 2; ++f) {
        KelTest::GrowthOf(core).crackGrowth->steps[-1].fronts.Append(CrackFront());
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            // Encodes front and point in the coordinates: point 2 of front 1 lies at (2, 2, 0),
            // the value looked up in oldPoints at the end.
            point.Coord = Vec3D(f + 1.0, p, 0);
            // The mask bit marks Coord as filled in, so it has to be set along with the value.
            point.mask |= FrontPoint::kCoord;
            KelTest::GrowthOf(core).crackGrowth->steps[-1].fronts[-1].points.Append(point);
        }
    }
    const CrackGrowth* history = core.CrackHistory();
    const std::unique_ptr<FlawFront> fitter = core.MakeFlawFront();
    EXPECT_EQ(core.CrackHistory(), history);  // the core's own history, not a new one
    ASSERT_EQ(fitter->geomFrontPoints.Count(), 2);
    EXPECT_EQ(fitter->geomFrontPoints[0].Count(), 5);
    // Two half-circle arcs give three points. The middle one is half a turn from (3, 0, 0), hence
    // (-3, 0, 0) below.
    EXPECT_EQ(fitter->geomFrontPoints[1].Count(), 3);
    ExpectNear(fitter->geomFrontPoints[1][1], {-3, 0, 0}, 1e-12);
    ASSERT_EQ(fitter->oldPoints.Count(), 2);
    ExpectNear(fitter->oldPoints[1][2], {2, 2, 0}, 0.0);
}

TEST(MakeFlawFront, WithoutAFlawRaises144)
{
    KELCore core;
    try {
        core.MakeFlawFront();
        // Reached only when nothing was thrown. An exception of another type is not caught here,
        // and gtest reports it as a failure.
        ADD_FAILURE() << "made a fitter";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 144);
    }
}

// Area of the flat triangle through control points 0, 6 and 9, the corners of a ten-point
// triangular cubic patch. It equals the patch's area only while the patch is flat with straight
// sides, as on a box; the length of the cross product makes it independent of orientation.
double CornerArea(const KTools::CubicBezSurf& p)
{
    return 0.5 * (p.ControlPoint(6) - p.ControlPoint(0)).Cross(p.ControlPoint(9) - p.ControlPoint(0)).Length();
}

TEST(GetGeomRecon, TheUncrackedModelsSurfaceMadeOnce)
{
    KELCore core;
    KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).origModel).AddBlock({0, 0, 0}, {2, 1, 1}, 4, 2, 2, FemModel::kBrick8);
    KelTest::ModelsOf(core).origModel->AddSection(1)->material = 1;
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick8);
    // Set before KeepGeomRecon, which takes the parameters over when it builds. The values are
    // checked on the reconstruction below, where planar_facets arrives as min_planar_facets.
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.0;
    KelTest::ModelsOf(core).edgeExtractParams.do_planar_seed = true;
    KelTest::ModelsOf(core).edgeExtractParams.planar_angle = 170.0;
    KelTest::ModelsOf(core).edgeExtractParams.planar_facets = 7;
    EXPECT_EQ(core.OrigGeomRecon(), nullptr);
    core.KeepGeomRecon();
    const GeomRecon& recon = core.GetGeomRecon();
    EXPECT_EQ(&recon, core.OrigGeomRecon());
    EXPECT_EQ(recon.kink_angle, 120.0);
    EXPECT_TRUE(recon.do_planar_seed);
    EXPECT_EQ(recon.planar_angle, 170.0);
    EXPECT_EQ(recon.min_planar_facets, 7);
    // The 2 x 1 x 1 box of the uncracked model, not the unit cube of the current one.
    double area = 0.0;
    const auto tree = core.BuildSurfaceSearchTree(recon);
    for (auto it = tree->patches.Begin(); it.Valid(); it.Next()) area += CornerArea(it.Value());
    // 2 * (2*1 + 2*1 + 1*1) = 10 for the uncracked box; the unit cube of the current model would
    // give 6.
    EXPECT_NEAR(area, 10.0, 1e-12);
    // Kept: a second call neither rebuilds it nor reads changed parameters.
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 90.0;
    core.KeepGeomRecon();
    EXPECT_EQ(&core.GetGeomRecon(), &recon);
    EXPECT_EQ(core.GetGeomRecon().kink_angle, 120.0);
}

// Only the current model is present, and it must not serve in place of the uncracked one. After
// the throw the core must still hold no reconstruction.
TEST(GetGeomRecon, WithoutAnUncrackedModelRaises144)
{
    KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    try {
        core.KeepGeomRecon();
        ADD_FAILURE() << "made a reconstruction";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 144);
    }
    EXPECT_FALSE(core.OrigGeomRecon());
}

TEST(GetGeomRecon, AReadBuildsNothingAndRaises144WhenNoneIsKept)
{
    KELCore core;
    KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).origModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    // The const reference makes the call a pure read. An uncracked model is there to build from,
    // so the throw and the final check show that reading does not trigger a build.
    const KELCore& readOnly = core;
    try {
        readOnly.GetGeomRecon();
        ADD_FAILURE() << "a read handed out a reconstruction the core does not keep";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 144);
    }
    EXPECT_FALSE(core.OrigGeomRecon());
}

TEST(GetOriginalNodeCoords, NodeOfTheUncrackedModelOnly)
{
    KELCore core;
    // Recognisable values: a failed lookup must return false and leave them untouched.
    Vec3D xyz(7, 8, 9);
    EXPECT_FALSE(core.GetOriginalNodeCoords(1, xyz));  // no uncracked model
    ExpectNear(xyz, {7, 8, 9}, 0.0);
    KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>();
    KelTest::BlockMesher mesher(*KelTest::ModelsOf(core).origModel);
    mesher.AddBlock({1, 2, 3}, {2, 2, 2}, 1, 1, 1, FemModel::kBrick8);
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    // The block's second argument is its size, so the far corner is (1, 2, 3) + (2, 2, 2) = (3, 4,
    // 5). The current model's unit cube ends at (1, 1, 1), so the coordinates tell which model
    // answered.
    const int far = mesher.NodeAt({3, 4, 5});
    ASSERT_GT(far, 0);
    EXPECT_TRUE(core.GetOriginalNodeCoords(far, xyz));
    ExpectNear(xyz, {3, 4, 5}, 0.0);
    // Reset, since the successful lookup has overwritten xyz and the next check again looks for
    // untouched values.
    xyz = Vec3D(7, 8, 9);
    EXPECT_FALSE(core.GetOriginalNodeCoords(9999, xyz));
    ExpectNear(xyz, {7, 8, 9}, 0.0);
}

}  // namespace
