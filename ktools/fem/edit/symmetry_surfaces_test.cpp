#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;
using IdSet = FemModel::IdSet;

struct Candidates {
    List<Dict<int, int>> sets;
    List<int> directions;
    List<Vec3D> normals;
    List<String> names;
    List<int> kinds;

    int Count() const { return sets.Count(); }
};

Candidates Find(const FemModel& model)
{
    Candidates found;
    found.directions.Append(99);   // the lists are emptied first
    model.FindSymmetrySurfaces(found.sets, found.directions, found.normals, found.names, found.kinds);
    EXPECT_EQ(found.directions.Count(), found.sets.Count());
    EXPECT_EQ(found.normals.Count(), found.sets.Count());
    EXPECT_EQ(found.names.Count(), found.sets.Count());
    EXPECT_EQ(found.kinds.Count(), found.sets.Count());
    return found;
}

void ExpectVec(const Vec3D& actual, const Vec3D& expected)
{
    EXPECT_TRUE(KelTest::Near(actual.x, expected.x, 0.0, 1e-12));
    EXPECT_TRUE(KelTest::Near(actual.y, expected.y, 0.0, 1e-12));
    EXPECT_TRUE(KelTest::Near(actual.z, expected.z, 0.0, 1e-12));
}

// The order in which the search walks a node set's ids (the order of the set container).
List<int> WalkOrder(const IdSet& set)
{
    Dict<int, int> ids;
    set.MergeNodeIdMap(ids, true);
    List<int> order;
    for (auto it = ids.Begin(); it.Valid(); it.Next()) order.Append(it.Key());
    return order;
}

// Five nodes 1-5 on the plane x = 5 (no three in a line) in node set "plane"; returns its id.
int PlaneXSet(FemModel& model)
{
    const double yz[5][2] = {{0, 0}, {3, 1}, {1, 4}, {5, 5}, {2, 7}};
    for (int i = 0; i < 5; ++i) model.AddNode(i + 1, Vec3D(5.0, yz[i][0], yz[i][1]), 0);
    IdSet* set = model.GetOrAddNodeSet("plane");
    set->AddIds(List<int>({1, 2, 3, 4, 5}), false);
    return set->id;
}

BoundCond* Hold(FemModel& model, int type, int targetKind, int targetId, unsigned mask, double value = 0.0)
{
    BoundCond* cond = model.AddBoundCond(type, targetKind, targetId, mask);
    cond->value[0] = value;
    return cond;
}

TEST(FemEditSymmetry, NodeSetOnPlaneXUnderZeroXDisplacement)
{
    FemModel model;
    const int setId = PlaneXSet(model);
    Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, setId, BoundCond::kX);

    const Candidates found = Find(model);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.directions[0], 0);
    EXPECT_EQ(found.normals[0], Vec3D(1.0, 0.0, 0.0));   // the axis itself, whatever the sign
    EXPECT_EQ(found.names[0], "plane");
    EXPECT_EQ(found.kinds[0], 0);
    EXPECT_EQ(found.sets[0].Count(), 5);
    for (int id = 1; id <= 5; ++id) {
        ASSERT_TRUE(found.sets[0].Contains(id)) << id;
        EXPECT_EQ(*found.sets[0].Lookup(id), 0);
    }
}

TEST(FemEditSymmetry, ConditionsThatHoldNoPlane)
{
    struct Case {
        const char* what;
        int type;
        unsigned mask;
        double value;
        bool candidate;
    };
    const Case cases[] = {
        {"zero X, table kind", BoundCond::kDispTable, BoundCond::kX, 0.0, true},
        {"non-zero X", BoundCond::kDisp, BoundCond::kX, 0.1, false},
        {"X and Y", BoundCond::kDisp, BoundCond::kX | BoundCond::kY, 0.0, false},
        {"Y on a plane of constant x", BoundCond::kDisp, BoundCond::kY, 0.0, false},
        {"rotation", BoundCond::kDisp, BoundCond::kRX, 0.0, false},
        {"temperature", BoundCond::kTemp, BoundCond::kX, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        const int setId = PlaneXSet(model);
        Hold(model, c.type, BoundCond::kTargetNodeSet, setId, c.mask, c.value);
        EXPECT_EQ(Find(model).Count(), c.candidate ? 1 : 0);
    }
}

TEST(FemEditSymmetry, ElementSetTargetAndConditionIdZeroAreSkipped)
{
    FemModel model;
    PlaneXSet(model);
    model.NewElemSet("elems");
    Hold(model, BoundCond::kDisp, BoundCond::kTargetElemSet, model.FindElemSet("elems")->id, BoundCond::kX);
    BoundCond zero(0, "zero", BoundCond::kDisp);
    zero.components = BoundCond::kX;
    zero.targetKind = BoundCond::kTargetNodeSet;
    zero.targetId = model.FindNodeSet("plane")->id;
    model.boundConds.Insert(0, zero);
    model.boundConds.Lookup(0)->model = &model;
    EXPECT_EQ(Find(model).Count(), 0);
}

TEST(FemEditSymmetry, TooFewOrCollinearNodes)
{
    {
        SCOPED_TRACE("two nodes");
        FemModel model;
        model.AddNode(1, Vec3D(5, 0, 0), 0);
        model.AddNode(2, Vec3D(5, 1, 0), 0);
        IdSet* set = model.GetOrAddNodeSet("two");
        set->AddIds(List<int>({1, 2}), false);
        Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, set->id, BoundCond::kX);
        EXPECT_EQ(Find(model).Count(), 0);
    }
    {
        SCOPED_TRACE("collinear");
        FemModel model;
        for (int id = 1; id <= 5; ++id) model.AddNode(id, Vec3D(5, id, 2.0 * id), 0);
        IdSet* set = model.GetOrAddNodeSet("line");
        set->AddIds(List<int>({1, 2, 3, 4, 5}), false);
        Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, set->id, BoundCond::kX);
        EXPECT_EQ(Find(model).Count(), 0);
    }
}

TEST(FemEditSymmetry, WarpWithinATenthOfAPercentOfTheDiagonal)
{
    // Nodes on x = 5 over y, z in [0, 10], the last one walked moved off the plane by w. The
    // box diagonal is sqrt(w^2 + 200), so the tolerance is 0.001 * sqrt(w^2 + 200) ~ 0.01414.
    struct Case {
        double warp;
        bool accepted;
    };
    const Case cases[] = {{0.0, true}, {0.0140, true}, {-0.0140, true}, {0.0143, false}, {0.05, false}};
    const double yz[6][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {4, 6}, {7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warp);
        FemModel model;
        IdSet* set = model.GetOrAddNodeSet("warped");
        set->AddIds(List<int>({1, 2, 3, 4, 5, 6}), false);
        const List<int> order = WalkOrder(*set);
        for (int k = 0; k < order.Count(); ++k) {
            const int id = order[k];
            const double x = k == order.Count() - 1 ? 5.0 + c.warp : 5.0;
            model.AddNode(id, Vec3D(x, yz[k][0], yz[k][1]), 0);
        }
        Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, set->id, BoundCond::kX);
        const Candidates found = Find(model);
        ASSERT_EQ(found.Count(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(found.directions[0], 0);
        }
    }
}

// Nodes 1-5 on the plane y = 2 in node set "plane"; the third node walked (the plane's third
// point: the layout has no three in a line) uses coordinate system 5; returns that node's id.
int PlaneYWithLocalThird(FemModel& model, int thirdSystem)
{
    IdSet* set = model.GetOrAddNodeSet("plane");
    set->AddIds(List<int>({1, 2, 3, 4, 5}), false);
    const List<int> order = WalkOrder(*set);
    const double xz[5][2] = {{0, 0}, {3, 1}, {1, 4}, {5, 5}, {2, 7}};
    for (int k = 0; k < 5; ++k) model.AddNode(order[k], Vec3D(xz[k][0], 2.0, xz[k][1]), k == 2 ? thirdSystem : 0);
    return order[2];
}

TEST(FemEditSymmetry, LocalCartesianSystemOfTheThirdNodeDecides)
{
    // Local X along global Y and local Y along -global X: the plane y = 2 is normal to local X.
    struct Case {
        unsigned mask;
        bool candidate;
    };
    const Case cases[] = {{BoundCond::kX, true}, {BoundCond::kY, false}, {BoundCond::kZ, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        FemModel model;
        FemModel::CoordSys* system = model.AddCoordSys(5, "rotated");
        system->firstVector = Vec3D(0, 1, 0);
        system->secondVector = Vec3D(-1, 0, 0);
        PlaneYWithLocalThird(model, 5);
        Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, model.FindNodeSet("plane")->id, c.mask);
        const Candidates found = Find(model);
        ASSERT_EQ(found.Count(), c.candidate ? 1 : 0);
        if (!c.candidate) continue;
        EXPECT_EQ(found.directions[0], 3);
        EXPECT_TRUE(KelTest::Near(std::abs(found.normals[0].y), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(KelTest::Near(found.normals[0].x, 0.0, 0.0, 1e-12));
        EXPECT_TRUE(KelTest::Near(found.normals[0].z, 0.0, 0.0, 1e-12));
    }
}

TEST(FemEditSymmetry, OnlyTheThirdNodesSystemCounts)
{
    // The same rotated system on a node other than the third: the global test applies, and a
    // zero Y displacement on y = 2 is a candidate with the global axis.
    FemModel model;
    FemModel::CoordSys* system = model.AddCoordSys(5, "rotated");
    system->firstVector = Vec3D(0, 1, 0);
    system->secondVector = Vec3D(-1, 0, 0);
    const int third = PlaneYWithLocalThird(model, 0);
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Key() != third) it.Value().coordSys = 5;
    Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, model.FindNodeSet("plane")->id, BoundCond::kY);
    const Candidates found = Find(model);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.directions[0], 1);
    EXPECT_EQ(found.normals[0], Vec3D(0, 1, 0));
}

TEST(FemEditSymmetry, CylindricalAndSphericalSystems)
{
    struct Case {
        const char* what;
        int systemType;
        unsigned mask;
        bool onMeridian;   // the set lies on the plane y = 0 through the axis, else on z = 3
        bool candidate;
    };
    const Case cases[] = {
        {"axial on a plane across the axis", FemModel::CoordSys::kCylindrical, BoundCond::kZ, false, true},
        {"tangential on a plane through the axis", FemModel::CoordSys::kCylindrical, BoundCond::kY, true, true},
        {"radial never", FemModel::CoordSys::kCylindrical, BoundCond::kX, true, false},
        {"tangential on a plane across the axis", FemModel::CoordSys::kCylindrical, BoundCond::kY, false, false},
        {"spherical never", FemModel::CoordSys::kSpherical, BoundCond::kZ, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        // The axis is the global z axis through the origin (first and second vector on it).
        FemModel::CoordSys* system = model.AddCoordSys(5, "cyl");
        system->type = c.systemType;
        system->firstVector = Vec3D(0, 0, 0);
        system->secondVector = Vec3D(0, 0, 1);
        const double uv[5][2] = {{1, 0}, {3, 1}, {1, 4}, {5, 5}, {2, 7}};
        for (int i = 0; i < 5; ++i) {
            const Vec3D p = c.onMeridian ? Vec3D(uv[i][0], 0.0, uv[i][1]) : Vec3D(uv[i][0], uv[i][1], 3.0);
            model.AddNode(i + 1, p, 5);
        }
        IdSet* set = model.GetOrAddNodeSet("set");
        set->AddIds(List<int>({1, 2, 3, 4, 5}), false);
        Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, set->id, c.mask);
        const Candidates found = Find(model);
        ASSERT_EQ(found.Count(), c.candidate ? 1 : 0);
        if (c.candidate) {
            EXPECT_EQ(found.directions[0], 3);
        }
    }
}

TEST(FemEditSymmetry, TwoConditionsOnOneSurfaceSetGiveTwoCandidates)
{
    FemModel model;
    // Tetrahedron 1's face 0 (nodes 1, 2, 3) lies on z = 0.
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 0, 1), 0);
    model.AddElem(1, 1, FemModel::kTet4, List<int>({1, 2, 3, 4}));
    IdSet* faces = model.NewSurfSet("bottom");
    faces->AddIds(List<int>({FemModel::FaceKey(1, 0)}), false);
    Hold(model, BoundCond::kDisp, BoundCond::kTargetSurfSet, faces->id, BoundCond::kZ);
    Hold(model, BoundCond::kDispTable, BoundCond::kTargetSurfSet, faces->id, BoundCond::kZ);

    const Candidates found = Find(model);
    ASSERT_EQ(found.Count(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(found.directions[k], 2);
        ExpectVec(found.normals[k], Vec3D(0, 0, 1));
        EXPECT_EQ(found.names[k], "bottom");
        EXPECT_EQ(found.kinds[k], 2);
        EXPECT_EQ(found.sets[k].Count(), 3);
        EXPECT_FALSE(found.sets[k].Contains(4));
    }
}

TEST(FemEditSymmetry, RemovedNodesListedBySetAreLeftOut)
{
    FemModel model;
    const int setId = PlaneXSet(model);
    model.FindNodeSet("plane")->AddId(42);   // no such node
    Hold(model, BoundCond::kDisp, BoundCond::kTargetNodeSet, setId, BoundCond::kX);
    const Candidates found = Find(model);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.sets[0].Count(), 5);
    EXPECT_FALSE(found.sets[0].Contains(42));
}

}  // namespace
