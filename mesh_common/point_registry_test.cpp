#include "mesh_common/point_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using Msh3D::PointRegistry;
using KTools::Vec3D;

std::set<int> AsSet(const KTools::List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// Every grouped point is listed by the group stored under its group id, and every member of a
// stored group carries that id.
::testing::AssertionResult GroupsConsistent(const PointRegistry& reg)
{
    for (const int id : reg.PointIds()) {
        const int g = reg.GroupOf(id);
        if (g < 0) continue;
        const PointRegistry::Group* group = reg.GetGroup(g);
        if (group == nullptr)
            return ::testing::AssertionFailure() << "point " << id << " names missing group " << g;
        if (AsSet(group->members).count(id) == 0)
            return ::testing::AssertionFailure() << "point " << id << " not listed in group " << g;
        for (const int m : group->members)
            if (reg.GroupOf(m) != g)
                return ::testing::AssertionFailure() << "member " << m << " of " << g << " points elsewhere";
    }
    return ::testing::AssertionSuccess();
}

// The O(n) truth for registries filled by FindOrAdd alone (no groups, every box equal to its
// point's tolerance): the nearest point within its own tolerance, the larger id on a tie.
struct Brute {
    struct P {
        int id;
        Vec3D pos;
        double tol;
    };
    std::vector<P> pts;

    int Nearest(const Vec3D& q) const
    {
        int best = -1;
        double bestD = 0.0;
        for (const P& p : pts) {
            const double d = (p.pos - q).Length();
            if (!(d <= p.tol)) continue;
            if (best == -1 || d < bestD || (d == bestD && p.id > best)) {
                best = p.id;
                bestD = d;
            }
        }
        return best;
    }
    std::set<int> All(const Vec3D& q) const
    {
        std::set<int> out;
        for (const P& p : pts)
            if ((p.pos - q).Length() <= p.tol) out.insert(p.id);
        return out;
    }
};

TEST(PointRegistry, EmptyRegistryFindsNothingAndGivesEmptyPoints)
{
    PointRegistry reg;
    EXPECT_EQ(reg.nextId, 1);
    EXPECT_EQ(reg.defaultTolerance, -1.0);
    EXPECT_EQ(reg.FindNearestId({0, 0, 0}), -1);
    EXPECT_EQ(reg.Find({0, 0, 0}).id, -1);
    EXPECT_EQ(reg.FindAll({0, 0, 0}).Count(), 0);
    EXPECT_EQ(reg.FindWithFlags({0, 0, 0}, 0xff), -1);
    const PointRegistry::Point empty = reg.GetPoint(7);
    EXPECT_EQ(empty.id, -1);
    EXPECT_EQ(empty.tolerance, 0.0);
    EXPECT_EQ(empty.kind, 0);
    EXPECT_EQ(empty.flags, 0);
    EXPECT_EQ(empty.position, Vec3D(0, 0, 0));
    // Unknown ids: the stated neutral answers, no effect.
    EXPECT_EQ(reg.AddFlags(7, 1), nullptr);
    EXPECT_EQ(AsSet(reg.GroupMembers(7)), std::set<int>{7});
    EXPECT_EQ(reg.OtherGroupMember(7), -1);
    reg.MovePoint(7, {1, 1, 1}, false);
    reg.SetTolerance(7, 2.0, true);
    reg.Ungroup(KTools::List<int>{7}, 1.0);
    EXPECT_EQ(reg.PointCount(), 0);
}

TEST(PointRegistry, AddPointGroupsOtherKindsAndSeparatesEqualKinds)
{
    {
        PointRegistry reg;
        reg.defaultTolerance = 1.0;
        reg.AddPoint(3, {0, 0, 0}, 1, 0);
        reg.AddPoint(5, {0.1, 0, 0}, 2, 0);
        EXPECT_EQ(reg.GroupOf(3), 5);
        EXPECT_EQ(reg.GroupOf(5), 5);
        EXPECT_EQ(AsSet(reg.GroupMembers(3)), (std::set<int>{3, 5}));
        EXPECT_EQ(AsSet(reg.GroupMembers(5)), (std::set<int>{3, 5}));
        EXPECT_EQ(reg.OtherGroupMember(5), 3);
        EXPECT_EQ(reg.nextId, 6);
        const PointRegistry::Group* g = reg.GetGroup(5);
        ASSERT_NE(g, nullptr);
        EXPECT_DOUBLE_EQ(g->centre.x, 0.05);
        EXPECT_DOUBLE_EQ(g->radius, 1.05);
        // A third kind joins the existing group.
        reg.AddPoint(4, {0.05, 0.02, 0}, 3, 0);
        EXPECT_EQ(AsSet(reg.GroupMembers(4)), (std::set<int>{3, 4, 5}));
        EXPECT_TRUE(GroupsConsistent(reg));
    }
    {
        PointRegistry reg;
        reg.defaultTolerance = 1.0;
        reg.AddPoint(3, {0, 0, 0}, 1, 0);
        reg.AddPoint(5, {0.1, 0, 0}, 1, 0);
        EXPECT_EQ(reg.GroupOf(3), -1);
        EXPECT_EQ(reg.GroupOf(5), -1);
        EXPECT_EQ(reg.GetPoint(3).tolerance, 1.0);
        EXPECT_DOUBLE_EQ(reg.GetPoint(5).tolerance, 0.049);
        EXPECT_EQ(reg.FindNearestId({0.05, 0, 0}), -1);  // midway: neither box reaches
        EXPECT_EQ(reg.FindNearestId({0.048, 0, 0}), 3);
        EXPECT_EQ(reg.FindNearestId({0.052, 0, 0}), 5);
        EXPECT_EQ(reg.FindNearestId({0.0, 0.0485, 0}), 3);  // box 0.049 wide though tolerance 1
        EXPECT_EQ(reg.FindNearestId({0.0, 0.0495, 0}), -1);
    }
    {
        PointRegistry reg;
        reg.defaultTolerance = 0.5;
        reg.AddPoint(2, {1, 1, 1}, 0, 0);
        reg.AddPoint(2, {1, 1, 1}, 4, 8);  // fills the missing kind and flags
        reg.AddPoint(2, {1, 1, 1}, 6, 16);  // nothing missing any more
        EXPECT_EQ(reg.GetPoint(2).kind, 4);
        EXPECT_EQ(reg.GetPoint(2).flags, 8);
        // Registered again far away: the point stays where it is (no second box, no loss).
        reg.AddPoint(2, {9, 9, 9}, 7, 7);
        EXPECT_EQ(reg.GetPoint(2).position, Vec3D(1, 1, 1));
        EXPECT_EQ(reg.FindNearestId({9, 9, 9}), -1);
        EXPECT_EQ(reg.PointCount(), 1);
    }
}

TEST(PointRegistry, CaptureRulesOnBoundaryAndTies)
{
    PointRegistry reg;
    reg.defaultTolerance = 0.25;
    const PointRegistry::Point a = reg.FindOrAdd({0, 0, 0}, 1.25);
    const PointRegistry::Point b = reg.FindOrAdd({4, 0, 0}, 2.0);
    const PointRegistry::Point c = reg.FindOrAdd({2, 0, 3}, 0.0);  // default tolerance
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(c.tolerance, 0.25);
    EXPECT_EQ(reg.FindNearestId({1.25, 0, 0}), 1);    // distance equal to the tolerance: captured
    EXPECT_EQ(reg.FindNearestId({0.75, 1.0, 0}), 1);  // the same off the axes (3-4-5)
    EXPECT_EQ(reg.FindNearestId({0.75, 1.0, 0.001}), -1);
    EXPECT_EQ(reg.FindNearestId({2.0, 0, 0}), 2);    // on b's boundary, outside a's
    reg.SetTolerance(1, 2.0, false);                 // now 2.0 from both: the larger id wins
    EXPECT_EQ(reg.FindNearestId({2.0, 0, 0}), 2);
    EXPECT_EQ(AsSet(reg.FindAll({2.0, 0, 0})), (std::set<int>{1, 2}));
    // FindMoveOrAdd keeps a zero tolerance.
    const PointRegistry::Point z = reg.FindMoveOrAdd({10, 10, 10}, 0.0, false);
    EXPECT_EQ(z.tolerance, 0.0);
    EXPECT_EQ(reg.FindNearestId({10, 10, 10}), z.id);  // a zero tolerance still captures itself
    // A negative tolerance captures nothing, not even its own position.
    reg.defaultTolerance = -1.0;
    const PointRegistry::Point n = reg.FindOrAdd({20, 0, 0}, -3.0);
    EXPECT_EQ(n.tolerance, -1.0);
    EXPECT_EQ(reg.FindNearestId({20, 0, 0}), -1);
    const PointRegistry::Point n2 = reg.FindOrAdd({20, 0, 0}, -3.0);
    EXPECT_NE(n2.id, n.id);
}

TEST(PointRegistry, IdsFollowTheCallersFloorAndAreNeverReused)
{
    PointRegistry reg;
    reg.defaultTolerance = 0.1;
    EXPECT_EQ(reg.FindOrAdd({0, 0, 0}, 0).id, 1);
    reg.AddPoint(50, {1, 0, 0}, 0, 0);
    EXPECT_EQ(reg.nextId, 51);
    reg.AddPoint(20, {2, 0, 0}, 0, 0);  // below the next id: no change
    EXPECT_EQ(reg.nextId, 51);
    EXPECT_EQ(reg.AddDistinct({3, 0, 0}, 0.1).id, 51);
    reg.nextId = 1000;  // an owner raises the floor
    EXPECT_EQ(reg.FindOrAdd({4, 0, 0}, 0).id, 1000);
    EXPECT_EQ(reg.FindMoveOrAdd({5, 0, 0}, 0.1, true).id, 1001);
    // Regrouping and ungrouping never hand out an id again.
    reg.SetTolerance(1000, 1.5, false);
    reg.Ungroup(KTools::List<int>{1000}, 0.1);
    EXPECT_EQ(reg.FindOrAdd({6, 0, 0}, 0).id, 1002);
    std::set<int> ids;
    for (const int id : reg.PointIds()) EXPECT_TRUE(ids.insert(id).second);
    EXPECT_EQ(reg.PointCount(), 7);
}

TEST(PointRegistry, RandomLookupsAgreeWithLinearScan)
{
    // Coordinates on a grid of quarters and tolerances that are multiples of a quarter keep the
    // arithmetic exact, so ties and distances equal to a tolerance happen often; a share of
    // non-grid values covers the general case.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> cell(0, 24);
    std::uniform_int_distribution<int> tolQuarter(-1, 5);
    std::uniform_real_distribution<double> unit(0.0, 6.0);
    std::uniform_int_distribution<int> op(0, 9);
    PointRegistry reg;
    reg.defaultTolerance = 0.5;
    Brute brute;
    int captured = 0;
    int ties = 0;
    for (int i = 0; i < 20000; ++i) {
        const bool onGrid = op(rng) < 8;
        const Vec3D q = onGrid ? Vec3D(cell(rng) * 0.25, cell(rng) * 0.25, cell(rng) * 0.25)
                               : Vec3D(unit(rng), unit(rng), unit(rng));
        const double tol = onGrid ? tolQuarter(rng) * 0.25 : unit(rng) * 0.1;
        const int expected = brute.Nearest(q);
        const std::set<int> all = brute.All(q);
        if (all.size() > 1) ++ties;
        switch (op(rng) % 4) {
        case 0: {
            const PointRegistry::Point p = reg.FindOrAdd(q, tol);
            if (expected != -1) {
                ASSERT_EQ(p.id, expected) << i;
                ++captured;
            } else {
                ASSERT_EQ(p.id, static_cast<int>(brute.pts.size()) + 1);
                ASSERT_EQ(p.tolerance, tol > 0.0 ? tol : 0.5);
                brute.pts.push_back({p.id, q, p.tolerance});
            }
            break;
        }
        case 1:
            ASSERT_EQ(reg.Find(q).id, expected) << i;
            if (expected != -1) {
                ASSERT_EQ(reg.Find(q).position, brute.pts[expected - 1].pos);
            }
            break;
        case 2: ASSERT_EQ(reg.FindNearestId(q), expected) << i; break;
        default: ASSERT_EQ(AsSet(reg.FindAll(q)), all) << i; break;
        }
    }
    EXPECT_GT(captured, 1000);  // the run exercised capture, not only creation
    EXPECT_GT(ties, 100);
}

TEST(PointRegistry, GrownToleranceGroupsExactlyThePointsStrictlyCloser)
{
    // Points on a quarter grid with tiny tolerances; growing one point's tolerance to t must
    // group it with exactly the points at distance < t, including those off the axes (e.g.
    // (0.25, 0.25, 0.25) from p at t = 0.5) and excluding those at exactly t.
    std::mt19937 rng(44);
    std::uniform_int_distribution<int> cell(0, 8);
    std::uniform_int_distribution<int> tq(1, 6);
    int grouped = 0;
    for (int trial = 0; trial < 150; ++trial) {
        PointRegistry reg;
        std::vector<Vec3D> pos;
        for (int i = 0; i < 200; ++i) {
            const Vec3D q(cell(rng) * 0.25, cell(rng) * 0.25, cell(rng) * 0.25);
            const PointRegistry::Point p = reg.FindOrAdd(q, 0.01);
            if (p.id == static_cast<int>(pos.size()) + 1) pos.push_back(q);
        }
        const int p = 1 + static_cast<int>(rng() % pos.size());
        const double t = tq(rng) * 0.25;
        reg.SetTolerance(p, t, false);
        std::set<int> expected{p};
        for (size_t j = 0; j < pos.size(); ++j)
            if ((pos[j] - pos[p - 1]).Length() < t) expected.insert(static_cast<int>(j) + 1);
        ASSERT_EQ(AsSet(reg.GroupMembers(p)), expected) << trial;
        if (expected.size() > 1) {
            ++grouped;
            EXPECT_EQ(reg.GroupOf(p), *expected.rbegin());
        } else {
            EXPECT_EQ(reg.GroupOf(p), -1);
        }
        ASSERT_TRUE(GroupsConsistent(reg));
    }
    EXPECT_GT(grouped, 50);
}

TEST(PointRegistry, GrowingAbsorbsWholeGroupsAndKeepsTablesConsistent)
{
    PointRegistry reg;
    reg.defaultTolerance = 0.2;
    reg.AddPoint(1, {0, 0, 0}, 1, 0);
    reg.AddPoint(2, {0.1, 0, 0}, 2, 0);  // group {1, 2} under 2
    reg.AddPoint(3, {1.0, 0, 0}, 1, 0);
    reg.AddPoint(4, {3.0, 0, 0}, 1, 0);
    ASSERT_EQ(reg.GroupOf(1), 2);
    // Point 3 grows to reach member 2 (distance 0.9) but not member 1 (1.0): the whole group
    // comes along, so member 1 is not left naming an erased group.
    reg.SetTolerance(3, 0.95, false);
    EXPECT_EQ(AsSet(reg.GroupMembers(1)), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(reg.GroupOf(1), 3);
    EXPECT_EQ(reg.GetGroup(2), nullptr);
    EXPECT_TRUE(GroupsConsistent(reg));
    // A grouped point that grows without reaching anyone keeps its group (one box, bigger).
    reg.SetTolerance(2, 1.5, false);
    EXPECT_EQ(AsSet(reg.GroupMembers(2)), (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(GroupsConsistent(reg));
    EXPECT_EQ(reg.FindNearestId({1.0, 0, 0}), 3);
    // Growing further brings point 4 in.
    reg.SetTolerance(2, 3.0, false);
    EXPECT_EQ(AsSet(reg.GroupMembers(4)), (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(GroupsConsistent(reg));
}

TEST(PointRegistry, ShrinkingUngroupingAndMoving)
{
    PointRegistry reg;
    reg.defaultTolerance = 0.5;
    reg.AddPoint(1, {0, 0, 0}, 1, 0);
    reg.AddPoint(2, {0.2, 0, 0}, 2, 0);
    ASSERT_EQ(reg.GroupOf(1), 2);
    // Shrinking with t still above the distance: the group is remade with the new radius.
    reg.SetTolerance(1, 0.3, true);
    const PointRegistry::Group* g = reg.GetGroup(2);
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->radius, 0.4);  // 0.1 from the centre + 0.3
    // Shrinking to zero with the other member still reaching it keeps the group.
    reg.SetTolerance(1, 0.0, false);
    EXPECT_EQ(reg.GroupOf(1), 2);
    // With every tolerance zero the point leaves the group.
    reg.SetTolerance(2, 0.0, false);  // no member reaches 0.2 any more
    EXPECT_EQ(reg.GroupOf(2), -1);
    EXPECT_EQ(reg.GroupOf(1), 1);  // the rest, one member, is grouped again under its id
    EXPECT_TRUE(GroupsConsistent(reg));

    PointRegistry m;
    m.defaultTolerance = 0.5;
    m.AddPoint(1, {0, 0, 0}, 1, 0);
    m.AddPoint(2, {0.1, 0, 0}, 2, 0);
    m.MovePoint(2, {5, 5, 5}, true);  // kind 1 stays, kind 2 moves, the group box follows
    EXPECT_EQ(m.GetPoint(1).position, Vec3D(0, 0, 0));
    EXPECT_EQ(m.GetPoint(2).position, Vec3D(5, 5, 5));
    EXPECT_EQ(m.FindNearestId({5, 5, 5.4}), 2);
    EXPECT_EQ(m.FindNearestId({0.05, 0, 0}), -1);
    m.MovePoint(1, {1, 1, 1}, false);
    EXPECT_EQ(m.GetPoint(1).position, Vec3D(1, 1, 1));
    EXPECT_EQ(m.GetPoint(2).position, Vec3D(1, 1, 1));
    m.Ungroup(KTools::List<int>{1}, 0.25);
    EXPECT_EQ(m.GroupOf(1), -1);
    EXPECT_EQ(m.GroupOf(2), -1);
    EXPECT_EQ(m.GetGroup(2), nullptr);
    EXPECT_EQ(m.GetPoint(1).tolerance, 0.25);
    EXPECT_EQ(AsSet(m.FindAll({1, 1, 1.2})), (std::set<int>{1, 2}));
    EXPECT_EQ(m.FindNearestId({1, 1, 1.3}), -1);
    // Ungrouped move: the box follows.
    m.MovePoint(1, {3, 0, 0}, false);
    EXPECT_EQ(m.FindNearestId({3, 0, 0.2}), 1);
    // FindMoveOrAdd with require-closer: moves only a point strictly closer than the tolerance.
    const PointRegistry::Point moved = m.FindMoveOrAdd({3, 0, 0.125}, 0.25, true);
    EXPECT_EQ(moved.id, 1);
    EXPECT_EQ(moved.position, Vec3D(3, 0, 0.125));
    // Captured (distance 0.25 = tolerance) but not strictly closer: a new point.
    const PointRegistry::Point fresh = m.FindMoveOrAdd({3, 0, 0.375}, 0.25, true);
    EXPECT_EQ(fresh.id, 3);
    EXPECT_EQ(m.GetPoint(1).position, Vec3D(3, 0, 0.125));
}

TEST(PointRegistry, AddDistinctAndFlagLookups)
{
    PointRegistry reg;
    reg.defaultTolerance = 1.0;
    const PointRegistry::Point a = reg.FindOrAdd({0, 0, 0}, 1.0);
    const PointRegistry::Point b = reg.AddDistinct({0.5, 0, 0}, 0.2);  // a's box shrinks to 0.2
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(reg.GetPoint(a.id).tolerance, 0.2);
    EXPECT_EQ(reg.FindNearestId({0.5, 0, 0}), 2);
    EXPECT_EQ(reg.FindNearestId({0.25, 0, 0}), -1);

    ASSERT_NE(reg.AddFlags(1, 4), nullptr);
    EXPECT_EQ(reg.AddFlags(1, 1)->flags, 5);
    EXPECT_EQ(reg.FindWithFlags({0.1, 0, 0}, 1), 1);
    EXPECT_EQ(reg.FindWithFlags({0.1, 0, 0}, 2), -1);
    EXPECT_EQ(reg.GroupMemberWithFlags(1, 4), 1);
    EXPECT_EQ(reg.GroupMemberWithFlags(2, 4), -1);

    // Grouped points: the nearest flagged member wins.
    PointRegistry g;
    g.defaultTolerance = 1.0;
    g.AddPoint(1, {0, 0, 0}, 1, 2);
    g.AddPoint(2, {0.3, 0, 0}, 2, 2);
    g.AddPoint(3, {0.6, 0, 0}, 3, 1);
    ASSERT_EQ(g.GroupOf(1), 3);
    EXPECT_EQ(g.FindWithFlags({0.29, 0, 0}, 2), 2);
    EXPECT_EQ(g.FindWithFlags({0.01, 0, 0}, 2), 1);
    EXPECT_EQ(g.FindWithFlags({0.01, 0, 0}, 1), 3);
    EXPECT_EQ(g.GroupMemberWithFlags(3, 2), 2);  // member order 2, 1, 3
    // AddDistinct on a group widens or narrows the group box only.
    const PointRegistry::Point d = g.AddDistinct({0.6, 0, 0.5}, 0.1);
    EXPECT_EQ(d.id, 4);
    EXPECT_EQ(g.GetGroup(3)->radius, 0.1);
    EXPECT_EQ(g.FindNearestId({0.6, 0, 0.5}), 4);
    EXPECT_TRUE(GroupsConsistent(g));
}

}  // namespace
