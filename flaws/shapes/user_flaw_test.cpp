#include "flaws/shapes/user_flaw.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "flaws/shapes/loop_triangulator.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

std::vector<int> Ids(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }
std::vector<std::array<double, 3>> Pts(const List<Vec3D>& points)
{
    std::vector<std::array<double, 3>> out;
    for (const Vec3D& p : points) out.push_back({p.x, p.y, p.z});
    return out;
}

double PatchArea(const FlawGeometry& flaw)
{
    double area = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) area += FlawGeometry::PatchCornerArea(p.surface);
    return area;
}

TEST(LoopTriangulator, InsertedPointsLieInThePlaneAtTheirIds)
{
    // A tilted square; listed clockwise or counter-clockwise it gives the same region.
    for (const bool clockwise : {false, true}) {
        List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(2, 0, 1), Vec3D(2, 2, 1), Vec3D(0, 2, 0)};
        if (clockwise) points = List<Vec3D>{points[0], points[3], points[2], points[1]};
        List<int> ids{0, 1, 2, 3};
        const List<Vec3D> given = points;
        LoopTriangulator t;
        ASSERT_EQ(t.TriangulateLoop(ids, points, 1.1, 0.2, true), 0);
        ASSERT_EQ(ids.Count(), points.Count());
        for (int i = 0; i < ids.Count(); ++i) EXPECT_EQ(ids[i], i);
        EXPECT_EQ(Pts(points).front(), Pts(given).front());
        for (int i = 0; i < 4; ++i) EXPECT_EQ((points[i] - given[i]).Length(), 0.0);
        // The plane z = x / 2.
        for (const Vec3D& p : points) EXPECT_NEAR(p.z, 0.5 * p.x, 1e-12);
        double area = 0.0;
        for (const auto& tri : t.triangles)
            area += 0.5 * (points[tri.ids[1]] - points[tri.ids[0]]).Cross(points[tri.ids[2]] - points[tri.ids[0]]).Length();
        EXPECT_NEAR(area, 2.0 * std::sqrt(5.0), 1e-12);
    }
    LoopTriangulator t;
    List<int> one{0};
    List<Vec3D> two{Vec3D(), Vec3D(1, 0, 0)};
    EXPECT_EQ(t.TriangulateLoop(one, two, 1.1, 0.2, false), 1);
}

std::unique_ptr<UserBdryCrack> Boundary(const List<Vec3D>& points, const List<int>& flags)
{
    auto crack = std::make_unique<UserBdryCrack>(TemplateParams());
    crack->points = points;
    crack->front_flags = flags;
    return crack;
}

List<Vec3D> Circle(int n, double r)
{
    List<Vec3D> points;
    for (int i = 0; i < n; ++i) points.Append(Vec3D(r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n), 0.0));
    return points;
}

TEST(UserBdryCrack, ClosedFrontAllRoundWithItsRadius)
{
    // Every point on the front: one front that ends on its start, and a template radius of a
    // twentieth of the diameter (the largest distance from the first point), not 0.
    const auto crack = Boundary(Circle(24, 2.0), List<int>(24));
    for (int i = 0; i < 24; ++i) crack->front_flags.Append(1);
    crack->Build();
    ASSERT_EQ(crack->fronts.Count(), 1);
    EXPECT_EQ(crack->fronts[0].Count(), 25);
    EXPECT_EQ(crack->fronts[0][0], crack->fronts[0][24]);
    ASSERT_EQ(crack->template_params.radii.Count(), 1);
    EXPECT_NEAR(crack->template_params.radii[0], 0.05 * 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(crack->CharLength(), crack->template_params.radii[0]);
    // The 24-gon's area, flat patches.
    EXPECT_NEAR(PatchArea(*crack), 0.5 * 24 * 4.0 * std::sin(2 * kPi / 24), 1e-9);
    EXPECT_EQ(crack->front_geometry.Count(), 1);
    EXPECT_EQ(crack->front_geometry[0].Count(), 24);
    const std::string text = FlawTesting::WriteText(*crack);
    EXPECT_EQ(FlawTesting::WriteText(*FlawTesting::ReadText(text)), text);
}

TEST(UserBdryCrack, FrontRunsAcrossTheEndOfTheList)
{
    // Flags 1 1 0 0 1 1 build one front 4, 5, 0, 1 with radius 0.05 |p1 - p4|.
    const List<Vec3D> square{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 2, 0), Vec3D(0, 2, 0), Vec3D(-1, 1, 0)};
    const auto crack = Boundary(square, {1, 1, 0, 0, 1, 1});
    crack->Build();
    ASSERT_EQ(crack->fronts.Count(), 1);
    EXPECT_EQ(Ids(crack->fronts[0]), (std::vector<int>{4, 5, 0, 1}));
    EXPECT_NEAR(crack->template_params.radii[0], 0.05 * (square[1] - square[4]).Length(), 1e-12);
    // Flag 3 is a front point in the build.
    const auto other = Boundary(square, {0, 3, 1, 0, 0, 0});
    other->Build();
    EXPECT_EQ(Ids(other->fronts[0]), (std::vector<int>{1, 2}));
}

TEST(UserBdryCrack, SmoothBoundaryRules)
{
    KelTest::LogCapture log;
    const List<Vec3D> hexagon = Circle(6, 1.0);
    {
        // 0 0 1 1 1 0, n = 4: three front points stay, then points 5, 0, 1.
        auto crack = Boundary(hexagon, {0, 0, 1, 1, 1, 0});
        EXPECT_TRUE(crack->SmoothBoundary(4));
        EXPECT_EQ(Pts(crack->points), Pts(List<Vec3D>{hexagon[2], hexagon[3], hexagon[4], hexagon[5], hexagon[0], hexagon[1]}));
        EXPECT_EQ(Ids(crack->front_flags), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    }
    {
        // 1 1 0 0 1 1: front 0, 1; off the front 2, 3; 4 and 5 dropped.
        auto crack = Boundary(hexagon, {1, 1, 0, 0, 1, 1});
        EXPECT_TRUE(crack->SmoothBoundary(4));
        EXPECT_EQ(Pts(crack->points), Pts(List<Vec3D>{hexagon[0], hexagon[1], hexagon[2], hexagon[3]}));
        EXPECT_EQ(Ids(crack->front_flags), (std::vector<int>{1, 1, 0, 0}));
    }
    {
        // No front, an interior point, a front that doubles back: nothing is rewritten.
        EXPECT_FALSE(Boundary(hexagon, {0, 0, 0, 0, 0, 0})->SmoothBoundary(4));
        EXPECT_FALSE(Boundary(hexagon, {1, 1, 2, 0, 0, 0})->SmoothBoundary(4));
        const List<Vec3D> back{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, 0.1, 0), Vec3D(0, 1, 0)};
        auto crack = Boundary(back, {1, 1, 1, 0});
        EXPECT_FALSE(crack->SmoothBoundary(4));
        EXPECT_EQ(Pts(crack->points), Pts(back));
    }
    {
        // An open front of four points, n = 10: eleven points on the spline, evenly by arc
        // length, the ends kept, then the off-front point.
        const List<Vec3D> arc{Vec3D(2, 0, 0), Vec3D(1.5, 1, 0), Vec3D(0.5, 1.5, 0), Vec3D(-0.5, 1.5, 0), Vec3D(0, -1, 0)};
        auto crack = Boundary(arc, {1, 1, 1, 1, 0});
        EXPECT_TRUE(crack->SmoothBoundary(10));
        ASSERT_EQ(crack->points.Count(), 12);
        EXPECT_LT((crack->points[0] - arc[0]).Length(), 1e-9);
        EXPECT_LT((crack->points[10] - arc[3]).Length(), 1e-9);
        EXPECT_EQ((crack->points[11] - arc[4]).Length(), 0.0);
        double shortest = 1e9, longest = 0.0;
        for (int i = 1; i <= 10; ++i) {
            const double d = (crack->points[i] - crack->points[i - 1]).Length();
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
        }
        EXPECT_LT(longest / shortest, 1.1);
    }
    {
        // All on the front: two halves of n/2 steps, 2 (n/2) + 1 points.
        auto crack = Boundary(Circle(12, 1.0), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        EXPECT_TRUE(crack->SmoothBoundary(8));
        EXPECT_EQ(crack->points.Count(), 9);
        for (const int f : crack->front_flags) EXPECT_EQ(f, 1);
        crack->Build();
        ASSERT_EQ(crack->fronts.Count(), 1);
        EXPECT_EQ(crack->fronts[0][0], crack->fronts[0][-1]);
    }
    EXPECT_EQ(log.Warnings("User-defined crack error: no front points defined"), 1);
    EXPECT_EQ(log.Warnings("User-defined crack error: interior points not allowed yet"), 1);
    EXPECT_EQ(log.Warnings("Error in front point ordering at 2 and 3"), 1);
}
// A two-triangle square read through a test reader put in the table.
class UserMeshReaders : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("kel_user_mesh_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        FlawMeshReaders::Clear();
        std::filesystem::remove_all(dir_);
    }
    String Touch(const std::string& name)
    {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p) << "x\n";
        return String(p.string().c_str());
    }
    std::filesystem::path dir_;
};

void Square(FemModel& model, bool quadratic)
{
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(1, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 1, 0), 0);
    if (!quadratic) {
        model.AddElem(10, 0, FemModel::kSurfTriangle3, {1, 2, 3});
        model.AddElem(11, 0, FemModel::kSurfTriangle3, {1, 3, 4});
        return;
    }
    // Mid-side nodes: the bottom one pushed down off its chord, the others on theirs.
    model.AddNode(5, Vec3D(0.5, -0.1, 0), 0);
    model.AddNode(6, Vec3D(1, 0.5, 0), 0);
    model.AddNode(7, Vec3D(0.5, 0.5, 0), 0);
    model.AddNode(8, Vec3D(0.5, 1, 0), 0);
    model.AddNode(9, Vec3D(0, 0.5, 0), 0);
    model.AddElem(10, 0, FemModel::kSurfTriangle6, {1, 2, 3, 5, 6, 7});
    model.AddElem(11, 0, FemModel::kSurfTriangle6, {1, 3, 4, 7, 8, 9});
}

TEST_F(UserMeshReaders, SquareOfTwoTrianglesGivesItsRimAsFront)
{
    FlawMeshReaders::Register("stl", [](FemModel& model, const String&) {
        Square(model, false);
        return true;
    });
    UserMeshCrack crack{TemplateParams()};
    crack.mesh_file = Touch("square.STL");  // the extension is lower-cased
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 2);
    ASSERT_EQ(crack.fronts.Count(), 1);
    // The four outer nodes the way the triangles run (counter-clockwise), back to the start.
    const List<int>& front = crack.fronts[0];
    ASSERT_EQ(front.Count(), 5);
    EXPECT_EQ(front[0], front[4]);
    const int order[4] = {1, 2, 3, 4};
    int k = 0;
    while (order[k] != front[0]) ++k;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(front[i], order[(k + i) % 4]);
    EXPECT_NEAR(PatchArea(crack), 1.0, 1e-12);
    EXPECT_EQ(crack.bdry_nodes.Count(), 4);
    EXPECT_DOUBLE_EQ(crack.CharLength(), 0.1);

    // Turned over: the front runs the other way.
    UserMeshCrack reversed{TemplateParams()};
    reversed.mesh_file = crack.mesh_file;
    reversed.do_reverse = true;
    reversed.Build();
    ASSERT_EQ(reversed.fronts.Count(), 1);
    const List<int>& back = reversed.fronts[0];
    k = 0;
    while (order[k] != back[0]) ++k;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], order[(k - i + 4) % 4]);
}

TEST_F(UserMeshReaders, NamedFrontAndCurvedBoundaryEdge)
{
    FlawMeshReaders::Register("inp", [](FemModel& model, const String&) {
        Square(model, true);
        FemModel::IdSet* lower = model.GetOrAddNodeSet("crack_front");
        lower->AddId(1);
        lower->AddId(2);
        lower->AddId(5);  // a mid-side node: left out of the front
        FemModel::IdSet* upper = model.GetOrAddNodeSet("CRACK_FRONT");
        upper->AddId(3);
        upper->AddId(4);
        return true;
    });
    UserMeshCrack crack{TemplateParams()};
    crack.mesh_file = Touch("square.inp");
    crack.Build();
    ASSERT_EQ(crack.fronts.Count(), 1);
    EXPECT_EQ(Ids(crack.fronts[0]), (std::vector<int>{1, 2}));  // "crack_front" only, the way facet 10 runs
    // The bottom edge passes through its mid-side node (1% of the shortest boundary edge is
    // the limit); the others, on their chords, stay straight.
    ASSERT_EQ(crack.front_geometry.Count(), 1);
    const Vec3D middle = crack.front_geometry[0][0].frontCurve().Evaluate(0.5);
    EXPECT_NEAR(middle.y, -0.1, 1e-9);
    for (const FlawGeometry::Patch& p : crack.patches)
        for (double t : {0.25, 0.5}) EXPECT_GE(p.surface.Evaluate(t, 0.0).y, -0.1 - 1e-12);
}

TEST_F(UserMeshReaders, UnsupportedEmptyAndUnavailable)
{
    KelTest::LogCapture log;
    UserMeshCrack crack{TemplateParams()};
    List<String> unsupported;
    crack.mesh_file = Touch("surface.obj");
    unsupported.Append(crack.mesh_file);
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 0);
    // A known format without its reader.
    crack.mesh_file = Touch("surface.bdf");
    const String unavailable = crack.mesh_file;
    crack.Build();
    // A file that is not there, and one that holds no mesh.
    FlawMeshReaders::Register("bdf", [](FemModel&, const String&) { return true; });
    crack.mesh_file = String((dir_ / "missing.bdf").string().c_str());
    unsupported.Append(crack.mesh_file);
    crack.Build();
    crack.mesh_file = Touch("empty.bdf");
    unsupported.Append(crack.mesh_file);
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 0);
    // A solid element in a crack mesh.
    FlawMeshReaders::Register("dat", [](FemModel& model, const String&) {
        for (int i = 1; i <= 4; ++i) model.AddNode(i, Vec3D(i == 2, i == 3, i == 4), 0);
        model.AddElem(1, 0, FemModel::kTet4, {1, 2, 3, 4});
        return true;
    });
    crack.mesh_file = Touch("tet.dat");
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 0);
    EXPECT_EQ(crack.fronts.Count(), 0);
    // The same brick as a void: six faces, twelve patches, closed.
    FlawMeshReaders::Register("dat", [](FemModel& model, const String&) {
        // Corners in the element's tensor order: x fastest, then y, then z.
        const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        for (int i = 0; i < 8; ++i) model.AddNode(i + 1, Vec3D(corners[i][0], corners[i][1], corners[i][2]), 0);
        model.AddElem(1, 0, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
        return true;
    });
    UserMeshVoid cavity;
    cavity.mesh_file = Touch("brick.dat");
    cavity.scaling = 2.0;
    cavity.Build();
    EXPECT_EQ(cavity.patches.Count(), 12);
    EXPECT_NEAR(PatchArea(cavity), 6.0 * 4.0, 1e-12);

    for (const String& name : unsupported)
        EXPECT_EQ(log.Warnings(std::string("Unsupported or empty flaw mesh file ") + name.CStr()), 1) << name.CStr();
    EXPECT_EQ(log.Warnings(std::string("Flaw mesh reader not available for ") + unavailable.CStr()), 1);
    EXPECT_EQ(log.Warnings("Only surface mesh facets allowed"), 1);
}

}  // namespace

namespace {

// Boundary edges of closed loops through the given node ids, each edge keyed (lower, higher)
// with true when the loop runs from the lower id to the higher.
void AddLoop(KTools::Dict<KTools::UPair<int>, bool>& edges, const List<int>& loop)
{
    for (int i = 0; i < loop.Count(); ++i) {
        const int a = loop[i];
        const int b = loop[(i + 1) % loop.Count()];
        edges.Insert(a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}, a < b);
    }
}

TEST(UserMeshFrontWalk, IndexedWalkFollowsTheTableScan)
{
    // A loop of scattered ids, two loops touching at one node (a node with four boundary
    // edges, where the table order decides), and an open chain as a group.
    KTools::Dict<KTools::UPair<int>, bool> ring;
    List<int> ids;
    for (int i = 0; i < 300; ++i) ids.Append((i * 7919) % 1009 + 1);
    AddLoop(ring, ids);
    KTools::Dict<KTools::UPair<int>, bool> bowTie;
    AddLoop(bowTie, {1, 2, 3, 4, 5});
    AddLoop(bowTie, {3, 10, 11, 12});
    const KTools::Dict<KTools::UPair<int>, bool>* tables[2] = {&ring, &bowTie};
    for (const auto* edges : tables) {
        const BoundaryEdgeIndex index(*edges);
        int tried = 0;
        for (auto it = edges->Begin(); it.Valid() && tried < 25; it.Next(), ++tried) {
            for (const int start : {it.Key().first, it.Key().second}) {
                EXPECT_EQ(Ids(WalkBoundaryFront(index, nullptr, start, nullptr)),
                          Ids(WalkBoundaryFrontByScan(*edges, nullptr, start, nullptr)))
                    << start;
                KTools::Dict<int, int> group;
                for (int k = 0; k < 40; ++k) group.Insert(ids[k], 0);
                group.Insert(start, 0);
                EXPECT_EQ(Ids(WalkBoundaryFront(index, &group, start, nullptr)),
                          Ids(WalkBoundaryFrontByScan(*edges, &group, start, nullptr)))
                    << start;
            }
        }
    }
    // The loop closes on its start and runs the way its edges do.
    const BoundaryEdgeIndex index(ring);
    const List<int> loop = WalkBoundaryFront(index, nullptr, ids[0], nullptr);
    ASSERT_EQ(loop.Count(), 301);
    EXPECT_EQ(loop[0], loop[300]);
    int k = 0;
    while (ids[k] != loop[1]) ++k;
    EXPECT_EQ(ids[(k + 1) % 300], loop[2]);
    EXPECT_EQ(ids[(k + 299) % 300], loop[0]);
}

}  // namespace

// The flaw wizard's setters: each replaces what it names, and the fronts of one form drop those
// of the other, since Build takes front points before group names.
TEST(UserMeshCrack, FrontSettersReplaceTheOtherForm)
{
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const List<String> groups{"FRONT_A", "FRONT_B"};
    struct Case {
        const char* name;
        bool groupsLast;  // SetMeshFront last, else SetMeshFrontPoints
        int wantGroups;
        int wantPoints;
    };
    const Case cases[] = {{"groups after points", true, 2, 0}, {"points after groups", false, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserMeshCrack crack{TemplateParams()};
        if (c.groupsLast) {
            crack.SetMeshFrontPoints("old.stl", points, 3.0, false);
            crack.SetMeshFront("crack.stl", groups, 2.5, true);
        } else {
            crack.SetMeshFront("old.stl", groups, 3.0, false);
            crack.SetMeshFrontPoints("crack.stl", points, 2.5, true);
        }
        EXPECT_EQ(std::string(crack.mesh_file.CStr()), "crack.stl");
        EXPECT_EQ(crack.front_groups.Count(), c.wantGroups);
        EXPECT_EQ(crack.front_points.Count(), c.wantPoints);
        EXPECT_EQ(crack.scaling, 2.5);
        EXPECT_TRUE(crack.do_reverse);
    }
    UserMeshCrack cleared{TemplateParams()};
    cleared.SetMeshFront("a.stl", groups, 1.0, true);
    cleared.SetMeshFront("b.stl", {}, 0.5, false);  // no groups: the whole rim
    EXPECT_EQ(cleared.front_groups.Count(), 0);
    EXPECT_FALSE(cleared.do_reverse);
    EXPECT_EQ(cleared.scaling, 0.5);
}

TEST(UserBdryCrack, SetBoundaryReplacesBothLists)
{
    const struct {
        const char* name;
        List<Vec3D> points;
        List<int> flags;
    } cases[] = {
        {"a triangle", {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)}, {1, 1, 0}},
        {"fewer points than before", {Vec3D(2, 0, 0), Vec3D(3, 0, 0)}, {0, 1}},
        {"none", {}, {}},
    };
    UserBdryCrack crack{TemplateParams()};
    crack.points = Circle(6, 1.0);
    crack.front_flags = {1, 1, 1, 1, 1, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crack.SetBoundary(c.points, c.flags);
        EXPECT_EQ(Pts(crack.points), Pts(c.points));
        EXPECT_EQ(Ids(crack.front_flags), Ids(c.flags));
    }
}
