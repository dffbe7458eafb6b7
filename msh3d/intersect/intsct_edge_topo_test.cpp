/*
 * Checks IntsctEdgeTopo, which ties the intersection curves of two triangle models to the edges
 * and vertices of their faces. Fixtures build two SolidModels by hand, fill a shared Tables with
 * curves and pass pointers to it all; a test then runs one or more stages and reads the outcome
 * from the tables and the object's own maps. Each curve end has one flag word per face, with one
 * bit per edge in each hex digit: 0x11 is edge 0, 0x22 edge 1, and a corner joins its two edges,
 * so 0x55 is corner 0 and 0x33 corner 1.
 */
#include "msh3d/intersect/intsct_edge_topo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Vec3D;

// Holds the tables that IntsctEdgeTopo takes by pointer and writes into. A Tables is therefore
// declared before the topology object and has to outlive it.
struct Tables {
    IntsctEdgeTopo::CurveDict curves;
    IntsctEdgeTopo::IdListDict faceCurves;
    IntsctEdgeTopo::IdListDict vertexCurves;
    IntsctEdgeTopo::ExclusionDict exclusions;
    PointRegistry registry;
};

TEST(IntersectionCurve, ConstructorSetsTheLiveDefaults)
{
    const KTools::BSpline3D line(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, false);
    // The third and sixth vectors carry the distinct y values 1 and 0.5, so a swap of the uv
    // arguments between the faces or between the ends would show in the two endUv checks.
    const IntersectionCurve curve(3, 8, line, line, line, Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0),
                                  Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0.5, 0));
    EXPECT_EQ(curve.kind, 1);
    EXPECT_TRUE(curve.IsActive());
    EXPECT_EQ(curve.faceA, 3);
    EXPECT_EQ(curve.faceB, 8);
    // -1 marks an end that has no vertex yet; a later stage such as ClassifyCurveEnds puts a
    // registry id there.
    EXPECT_EQ(curve.endVertices[0], -1);
    EXPECT_EQ(curve.endVertices[1], -1);
    EXPECT_EQ(curve.endUvA[0].y, 1.0);
    EXPECT_EQ(curve.endUvB[1].y, 0.5);
    EXPECT_EQ(curve.endFlags[1][1], 0);
    EXPECT_FALSE(curve.boundaryCurve);
}

TEST(IntsctEdgeTopo, SharedTablesAndExclusions)
{
    Tables t;
    // Set before topo is built, because the constructor has to pick the tolerance up from the
    // registry.
    t.registry.defaultTolerance = 0.25;
    SolidModel own;
    SolidModel other;
    const int ids[3] = {1, 2, 3};
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    own.AddTriangle(10, 1, 0, -1, ids, corners, false);
    other.AddTriangle(20, 1, 0, -1, ids, corners, false);
    IntsctEdgeTopo topo(&own, &other, &t.curves, &t.faceCurves, &t.registry, &t.vertexCurves, &t.exclusions);
    EXPECT_EQ(topo.pointTol, 0.25);
    EXPECT_NE(topo.FaceSurface(10), nullptr);
    // The address is compared, not the value: face 20 belongs to the second model, and the lookup
    // has to return that model's stored surface and no copy. An id that is in neither model gives
    // null.
    EXPECT_EQ(topo.FaceSurface(20), &other.FindFaceGeometry(20)->surface);
    EXPECT_EQ(topo.FaceSurface(30), nullptr);

    EXPECT_FALSE(topo.IsVertexExcluded(5, 1, 2));
    // The exclusion is stored for edge (2, 1) and asked for as (1, 2) as well, so the edge is
    // unordered. The whole edge has to match: sharing vertex 1 is not enough, as (1, 3) shows.
    topo.ExcludeVertexFromEdge(5, 2, 1);
    EXPECT_TRUE(topo.IsVertexExcluded(5, 1, 2));
    EXPECT_TRUE(topo.IsVertexExcluded(5, 2, 1));
    EXPECT_FALSE(topo.IsVertexExcluded(5, 1, 3));

    const KTools::BSpline3D line(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, false);
    // Four distinct values tell the two indices of endFlags apart: the first is the curve's end,
    // the second the face. flagsA[1] = 2 arrives in endFlags[1][0], and flagsB[0] = 4 in
    // endFlags[0][1].
    const int flagsA[2] = {1, 2};
    const int flagsB[2] = {4, 8};
    const Vec3D o(0, 0, 0);
    EXPECT_EQ(topo.AddCurve(10, 20, 7, 9, line, line, line, o, o, o, o, o, o, flagsA, flagsB), 0);
    // Ids count up from 0. Face 21 is in neither model: a curve is entered in the face lists
    // without a need for the face's geometry.
    EXPECT_EQ(topo.AddCurve(10, 21, 9, 11, line, line, line, o, o, o, o, o, o, flagsA, flagsB), 1);
    const IntersectionCurve* second = t.curves.Lookup(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->endVertices[1], 11);
    EXPECT_EQ(second->endFlags[0][0], 1);
    EXPECT_EQ(second->endFlags[1][0], 2);
    EXPECT_EQ(second->endFlags[0][1], 4);
    EXPECT_EQ(second->endFlags[1][1], 8);
    EXPECT_EQ(t.faceCurves.Lookup(10)->Count(), 2);
    EXPECT_EQ(t.faceCurves.Lookup(21)->Count(), 1);
    // Entering curves does not mark their faces as touched; that happens in BuildEdgePoints.
    EXPECT_EQ(topo.touchedFaces.Count(), 0);
}

TEST(IntsctEdgeTopo, EdgeKeyIsUnordered)
{
    const IntsctEdgeTopo::EdgeKey a(9, 4);
    const IntsctEdgeTopo::EdgeKey b(4, 9);
    // The key sorts its two ids, so (9, 4) and (4, 9) both have low = 4. The table check goes
    // beyond operator==, since the lookup has to treat both orders alike too.
    EXPECT_EQ(a.low, 4);
    EXPECT_TRUE(a == b);
    KTools::Dict<IntsctEdgeTopo::EdgeKey, int> table;
    table.Insert(a, 3);
    ASSERT_NE(table.Lookup(b), nullptr);
    EXPECT_EQ(*table.Lookup(b), 3);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// The other model's face 20 is the flat triangle (0,1,0) (0,0,0) (1,0,0) with vertices 4, 5, 6;
// the own model's face 10 (vertices 1, 2, 3) only supplies its vertex list.
struct ClassifyFixture {
    Tables t;
    SolidModel own;
    SolidModel other;
    ClassifyFixture()
    {
        t.registry.defaultTolerance = 1e-3;
        const int ownIds[3] = {1, 2, 3};
        const Vec3D ownCorners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(0, 0, 1)};
        own.AddTriangle(10, 1, 0, -1, ownIds, ownCorners, false);
        const int ids[3] = {4, 5, 6};
        const Vec3D corners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
        other.AddTriangle(20, 1, 0, -1, ids, corners, false);
        // The other model's corners are registered and the own ones are not, so a curve end at the
        // origin finds vertex 5, and own vertex 1 is tied to it through vertexMap.
        for (int k = 0; k < 3; ++k) t.registry.AddPoint(ids[k], corners[k], 0, 0);
    }
    // Enters a straight curve between faces 10 and 20, listed under face 20 alone. On face 20, v
    // is the weight of corner 0 and u that of corner 2, so the point (x, y, 0) has u = x and v =
    // y, and a and b can be passed as uv values too.
    int Add(const Vec3D& a, const Vec3D& b)
    {
        const KTools::BSpline3D line(List<Vec3D>{a, b}, false);
        // The count serves as the next id, which stays unique because the fixture removes no
        // curve.
        const int id = t.curves.Count();
        t.curves.Insert(id, IntersectionCurve(10, 20, line, line, line, a, b, a, b, a, b));
        if (List<int>* list = t.faceCurves.Lookup(20))
            list->Append(id);
        else
            t.faceCurves.Insert(20, List<int>{id});
        return id;
    }
    // Dereferences the lookup directly, so id has to be one that Add returned.
    IntersectionCurve& Curve(int id) { return *t.curves.Lookup(id); }
};

TEST(CurveEndClassification, DegenerateSeparatedCornerAndCrossingCurves)
{
    ClassifyFixture f;
    // The chord is 1e-4 against a tolerance of 1e-3, so both ends fall on one point and the kind
    // drops from 1 to 0.
    const int dot = f.Add(Vec3D(0.3, 0.3, 0), Vec3D(0.3001, 0.3, 0));  // one registered point, interior
    const int corner = f.Add(Vec3D(0, 0, 0), Vec3D(0.5, 0.2, 0));     // starts at corner 1 (vertex 5)
    // Set by hand, not found from the position: corner 0 of face 10 is at (0, 1, 0). What counts
    // is that the flag names own vertex 1 while the same end lies at vertex 5.
    f.Curve(corner).endFlags[0][0] = 0x55;                              // and at corner 0 of face 10
    const int across = f.Add(Vec3D(0, 0.5, 0), Vec3D(0.5, 0, 0));      // from edge 0 to edge 1
    // Vertex 40 sits at the first end. Giving it to the second end too, sqrt(0.5) away, makes the
    // state that the classification has to undo.
    f.t.registry.AddPoint(40, Vec3D(0, 0.5, 0), 0, 0);
    f.Curve(across).endVertices[0] = 40;
    f.Curve(across).endVertices[1] = 40;                                // given one vertex for both ends
    // The step is (0.0003, 0.0015), about 0.00153 long and so above the tolerance of 1e-3: the
    // curve is not degenerate. Its ends are 0.002 and 0.0035 away from edge 1, outside the
    // tolerance but still near.
    const int steep = f.Add(Vec3D(0.3, 0.002, 0), Vec3D(0.3003, 0.0035, 0));  // both ends near edge 1
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    topo.ClassifyCurveEnds();

    EXPECT_EQ(f.Curve(dot).kind, 0);

    const IntersectionCurve& c = f.Curve(corner);
    EXPECT_EQ(c.kind, 1);
    // The word for face 20 was 0 before the call, so 0x33 is found from the position: the origin
    // is corner 1, where edges 0 and 1 meet.
    EXPECT_EQ(c.endFlags[0][1], 0x33);
    EXPECT_EQ(c.endVertices[0], 5);
    EXPECT_EQ(c.endUvB[0], Vec3D(0, 0, 0));
    ASSERT_NE(topo.vertexMap.Lookup(1), nullptr);
    EXPECT_EQ(*topo.vertexMap.Lookup(1), 5);  // own corner 1 identified with the other's vertex 5
    // The curve is listed under its end's vertex as well, so the curves that meet at vertex 5 can
    // be found from there.
    ASSERT_NE(f.t.vertexCurves.Lookup(5), nullptr);
    EXPECT_EQ((*f.t.vertexCurves.Lookup(5))[0], corner);

    // Ends on two different edges under one vertex: separated with 0.49 x chord.
    const IntersectionCurve& a = f.Curve(across);
    EXPECT_EQ(a.kind, 1);
    EXPECT_NE(a.endVertices[0], a.endVertices[1]);
    // The chord is sqrt(0.5) = 0.7071, so the tolerance becomes 0.3465. Staying below half the
    // chord keeps two such balls, one round each end, from overlapping.
    EXPECT_NEAR(f.t.registry.GetPoint(40).tolerance, 0.49 * std::sqrt(0.5), 1e-15);

    // A short curve leaving edge 1 steeply: only the end nearer the edge keeps its near-bit.
    const IntersectionCurve& s = f.Curve(steep);
    // 0x20 is the near-bit of edge 1 without the on-bit 0x02, as 0.002 exceeds the tolerance. The
    // farther end loses its bit, and the exclusion from edge (5, 6) records that it does not lie
    // there.
    EXPECT_EQ(s.endFlags[0][1], 0x20);
    EXPECT_EQ(s.endFlags[1][1], 0);
    EXPECT_TRUE(topo.IsVertexExcluded(s.endVertices[1], 5, 6));
    EXPECT_FALSE(topo.IsVertexExcluded(s.endVertices[0], 5, 6));
}

TEST(CurveEndClassification, MergeCornerVerticesCopiesThePartnerTable)
{
    ClassifyFixture f;
    const int corner = f.Add(Vec3D(0, 0, 0), Vec3D(0.5, 0.2, 0));
    // The flags are given by hand, so this stage runs without ClassifyCurveEnds before it.
    f.Curve(corner).boundaryCurve = true;
    f.Curve(corner).endFlags[0][0] = 0x55;  // corner 0 of face 10: vertex 1
    f.Curve(corner).endFlags[0][1] = 0x33;  // corner 1 of face 20: vertex 5
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    KTools::Dict<int, int> partner;
    // An unrelated pair is in the table from the start. It has to turn up in vertexMap beside the
    // new pair 1 to 5, hence the count of 2 below.
    partner.Insert(7, 9);
    topo.MergeCornerVertices(partner);
    ASSERT_NE(partner.Lookup(1), nullptr);
    EXPECT_EQ(*partner.Lookup(1), 5);
    // The end had -1 before. It receives the other model's id 5, not the own id 1.
    EXPECT_EQ(f.Curve(corner).endVertices[0], 5);
    EXPECT_EQ(topo.vertexMap.Count(), 2);
    EXPECT_EQ(*topo.vertexMap.Lookup(7), 9);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// Own face 10 (1, 2, 3) lies in z = 0, the other model's face 20 (4, 5, 6) stands in y = 0;
// they share the stretch from the origin to (1, 0, 0): own edge (2, 3), other edge (4, 5).
struct CoincidentFixture {
    Tables t;
    SolidModel own;
    SolidModel other;
    KTools::List<IntsctEdgeTopo::VertexOnEdge> chain;
    CoincidentFixture()
    {
        t.registry.defaultTolerance = 1e-3;
        const int ownIds[3] = {1, 2, 3};
        const Vec3D ownCorners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
        own.AddTriangle(10, 1, 0, -1, ownIds, ownCorners, false);
        const int ids[3] = {4, 5, 6};
        const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 1)};
        other.AddTriangle(20, 1, 0, -1, ids, corners, false);
        const int chainIds[3] = {2, 7, 3};
        for (int i = 0; i < 3; ++i) {
            // Own edge (2, 3) starts at the origin and has length 1, so x is also the edge
            // parameter: 0, 0.5 and 1 for the vertices 2, 7 and 3. The chain is built in rising
            // order.
            const Vec3D p(0.5 * i, 0, 0);
            t.registry.AddPoint(chainIds[i], p, 0, 0);
            chain.Append(IntsctEdgeTopo::VertexOnEdge{chainIds[i], 0.5 * i, p, 0});
        }
    }
    // Enters a curve between two vertices in the lists of both faces. The flag words are for face
    // 20, while those for face 10 stay 0 from the constructor. Both vertices have to be registered
    // first, since the end positions are read from the registry.
    int Add(int v0, int v1, int flags0, int flags1)
    {
        const Vec3D a = t.registry.GetPoint(v0).position;
        const Vec3D b = t.registry.GetPoint(v1).position;
        const KTools::BSpline3D line(List<Vec3D>{a, b}, false);
        const int id = t.curves.Count();
        IntersectionCurve c(10, 20, line, line, line, a, b, a, b, a, b);
        c.endVertices[0] = v0;
        c.endVertices[1] = v1;
        c.endFlags[0][1] = flags0;
        c.endFlags[1][1] = flags1;
        t.curves.Insert(id, c);
        for (int face : {10, 20}) {
            if (List<int>* list = t.faceCurves.Lookup(face))
                list->Append(id);
            else
                t.faceCurves.Insert(face, List<int>{id});
        }
        return id;
    }
};

TEST(CoincidentEdgeCurves, SingleVertexChainAndAgreeingCurves)
{
    CoincidentFixture f;
    // Both ends lie on edge 0 of face 20. The curve covers the first half of the edge, and the
    // stretch from 7 to 3 has none.
    const int g = f.Add(2, 7, 0x11, 0x11);
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    const KTools::BSpline3D spline(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(0.5, 0, 0), Vec3D(1, 0, 0)}, false);
    // The last member points at the curve in the shared table and is no copy, so the entry depends
    // on that table's storage.
    const List<IntsctEdgeTopo::IntCurveNearEdge> near{{10, 0, g, true, f.t.curves.Lookup(g)}};
    // A chain of one vertex has no stretch: near comes back unchanged.
    List<IntsctEdgeTopo::VertexOnEdge> single;
    single.Append(f.chain[0]);
    const List<IntsctEdgeTopo::IntCurveNearEdge> same = topo.RebuildCoincidentEdgeCurves(2, 3, near, single, spline);
    ASSERT_EQ(same.Count(), 1);
    EXPECT_EQ(same[0].curveId, g);
    // Agreeing curves on the other model's face are returned for fitting.
    const List<IntsctEdgeTopo::IntCurveNearEdge> fit = topo.RebuildCoincidentEdgeCurves(2, 3, near, f.chain, spline);
    // The second entry is the same curve seen from face 20. Nothing conflicts, so the empty
    // stretch (7, 3) is left alone and the table still has one curve.
    ASSERT_EQ(fit.Count(), 2);
    EXPECT_EQ(fit[1].face, 20);
    EXPECT_EQ(fit[1].curveId, g);
    EXPECT_EQ(f.t.curves.Count(), 1);
}

TEST(CoincidentEdgeCurves, AConflictRebuildsEveryStretch)
{
    CoincidentFixture f;
    // 0x21 mixes the on-bit of edge 0 with the near-bit of edge 1, where a plain point on edge 0
    // has 0x11 and the corner 0x33.
    const int skip = f.Add(2, 3, 0x11, 0x21);  // skips vertex 7 and conflicts on face 20
    const int g = f.Add(2, 7, 0x11, 0x11);
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    const KTools::BSpline3D spline(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(0.5, 0, 0), Vec3D(1, 0, 0)}, false);
    const List<IntsctEdgeTopo::IntCurveNearEdge> near{{10, 1, g, true, f.t.curves.Lookup(g)}};
    // The empty result leaves nothing to fit: the stretches have been settled in the tables during
    // the call.
    EXPECT_EQ(topo.RebuildCoincidentEdgeCurves(2, 3, near, f.chain, spline).Count(), 0);
    // The skipping curve left both faces' lists; stretch (2, 7) kept g, stretch (7, 3) got a new curve.
    for (int face : {10, 20}) {
        const List<int>& ids = *f.t.faceCurves.Lookup(face);
        ASSERT_EQ(ids.Count(), 2) << face;
        // Ids were given in the order skip = 0, g = 1, so the curve made for the open stretch is
        // 2.
        EXPECT_EQ(ids[0], g);
        EXPECT_EQ(ids[1], 2);
    }
    // Dropping a curve means taking its id out of the face lists. The table entry keeps its kind,
    // so code that walks the curve table still meets it.
    EXPECT_EQ(f.t.curves.Lookup(skip)->kind, 1);  // the curve itself stays
    const IntersectionCurve& added = *f.t.curves.Lookup(2);
    EXPECT_EQ(added.faceA, 10);
    EXPECT_EQ(added.faceB, 20);
    EXPECT_EQ(added.endVertices[0], 7);
    EXPECT_EQ(added.endVertices[1], 3);
    EXPECT_EQ(added.endPoints[0], Vec3D(0.5, 0, 0));
    // The point is halfway between corner 1 (u = v = 0) and corner 2 (u = 1) of face 10, hence u =
    // 0.5.
    EXPECT_NEAR((added.endUvA[0] - Vec3D(0.5, 0, 0)).Length(), 0.0, 1e-9);
    // The new curve covers the spline from 0.5 to 1 with a parameter of its own from 0 to 1: 0.5 +
    // 0.5 * 0.5 = 0.75.
    EXPECT_NEAR((added.xyz.Evaluate(0.5) - Vec3D(0.75, 0, 0)).Length(), 0.0, 1e-9);
    EXPECT_EQ(added.endFlags[0][0], 0x22);  // on edge 1 of face 10
    EXPECT_EQ(added.endFlags[1][1], 0x33);  // corner 1 of face 20
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

TEST(EdgeChains, PiecesAlongAnEdgeFormOneChainAndAreRefitted)
{
    CoincidentFixture f;
    const int a = f.Add(2, 7, 0x55, 0x11);  // flags on face 20: corner 0, then edge 0
    const int b = f.Add(3, 7, 0x33, 0x11);  // runs backwards along the edge
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    const KTools::CubicBezSurf& face10 = f.own.FindFaceGeometry(10)->surface;
    KTools::CubicBezCurve edge = face10.EdgeCurve(1);  // own edge (2, 3)
    List<IntsctEdgeTopo::IntCurveNearEdge> near{{10, 0, a, true, f.t.curves.Lookup(a)},
                                                {10, 1, b, true, f.t.curves.Lookup(b)}};
    // near is changed as well as read. Both curves go in marked forward; b runs from parameter 1
    // to 0.5 and comes back marked as not forward. The four curve ends give three entries, sorted
    // by parameter.
    List<IntsctEdgeTopo::VertexOnEdge> chain = topo.VerticesOnEdge(edge, 1, near);
    ASSERT_EQ(chain.Count(), 3);  // vertex 7 once
    EXPECT_EQ(chain[0].vertex, 2);
    EXPECT_EQ(chain[1].vertex, 7);
    EXPECT_EQ(chain[2].vertex, 3);
    EXPECT_NEAR(chain[1].param, 0.5, 1e-12);
    EXPECT_TRUE(near[0].forward);
    EXPECT_FALSE(near[1].forward);

    // A further curve of the edge's face through the interior vertex joins near.
    const int c = f.Add(7, 3, 0x11, 0x33);
    EXPECT_TRUE(topo.CollectEdgeChain(edge, 1, List<int>{10}, near, chain));
    ASSERT_EQ(near.Count(), 3);
    EXPECT_EQ(near[2].curveId, c);
    EXPECT_EQ(chain.Count(), 3);

    const KTools::BSpline3D spline(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(0.5, 0, 0), Vec3D(1, 0, 0)}, false);
    // Curves a and b, which covered half the edge each, are stretched over the whole chain. a
    // ended at 7 and now reaches 3; b keeps its direction and runs from 3 to 2, so the forward
    // marks from VerticesOnEdge have to be in place.
    topo.FitCurvesToEdge(near, chain, spline);
    const IntersectionCurve& fa = *f.t.curves.Lookup(a);
    EXPECT_EQ(fa.endVertices[0], 2);
    EXPECT_EQ(fa.endVertices[1], 3);
    EXPECT_EQ(fa.endPoints[1], Vec3D(1, 0, 0));
    // The flag words are rewritten along with the vertices: on face 10 they were 0, and on face 20
    // the second end had 0x11 while it was at vertex 7.
    EXPECT_EQ(fa.endFlags[0][0], 0x33);  // corner 1 of face 10
    EXPECT_EQ(fa.endFlags[1][1], 0x33);  // corner 1 of face 20
    EXPECT_NEAR((fa.endUvA[1] - Vec3D(1, 0, 0)).Length(), 0.0, 1e-9);
    const IntersectionCurve& fb = *f.t.curves.Lookup(b);  // backwards: from 3 to 2
    EXPECT_EQ(fb.endVertices[0], 3);
    EXPECT_EQ(fb.endVertices[1], 2);
    EXPECT_EQ(fb.endPoints[0], Vec3D(1, 0, 0));
}

TEST(EdgeChains, ContradictingInteriorVertexIsRefused)
{
    CoincidentFixture f;
    // On face 20 the outer ends have 0x55 and 0x33, which share just edge 0 (0x55 & 0x33 = 0x11).
    // A chain along that edge cannot pass through a vertex on edge 1, even though both curves
    // agree on 0x22.
    const int a = f.Add(2, 7, 0x55, 0x22);  // vertex 7 claims edge 1 of face 20
    const int b = f.Add(7, 3, 0x22, 0x33);
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    const KTools::CubicBezCurve edge = f.own.FindFaceGeometry(10)->surface.EdgeCurve(1);
    List<IntsctEdgeTopo::IntCurveNearEdge> near{{10, 0, a, true, f.t.curves.Lookup(a)},
                                                {10, 1, b, true, f.t.curves.Lookup(b)}};
    List<IntsctEdgeTopo::VertexOnEdge> chain = topo.VerticesOnEdge(edge, 1, near);
    EXPECT_FALSE(topo.CollectEdgeChain(edge, 1, List<int>{10}, near, chain));
    // An interior curve whose other end leaves the chain is refused as well.
    CoincidentFixture g;
    g.t.registry.AddPoint(99, Vec3D(0.5, 0.5, 0), 0, 0);
    const int ga = g.Add(2, 7, 0x55, 0x11);
    const int gb = g.Add(7, 3, 0x11, 0x33);
    // Vertex 99 is half a unit off the edge. Fitting one curve over the whole chain would take
    // vertex 7 away as a curve end and leave this branch hanging.
    g.Add(7, 99, 0x11, 0);
    IntsctEdgeTopo topo2(&g.own, &g.other, &g.t.curves, &g.t.faceCurves, &g.t.registry, &g.t.vertexCurves,
                         &g.t.exclusions);
    List<IntsctEdgeTopo::IntCurveNearEdge> near2{{10, 0, ga, true, g.t.curves.Lookup(ga)},
                                                 {10, 1, gb, true, g.t.curves.Lookup(gb)}};
    // edge was taken from the first fixture's model; both fixtures have the same geometry, so it
    // serves here too.
    List<IntsctEdgeTopo::VertexOnEdge> chain2 = topo2.VerticesOnEdge(edge, 1, near2);
    EXPECT_FALSE(topo2.CollectEdgeChain(edge, 1, List<int>{10}, near2, chain2));
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// Own faces 10 (1, 2, 3) and 11 (3, 2, 8) share the edge (2, 3) on the x axis; the other
// model's face 20 stands on that edge. One curve along the edge from vertex 2 to vertex 9.
struct FaceEdgeFixture {
    Tables t;
    SolidModel own;
    SolidModel other;
    FaceEdgeFixture()
    {
        t.registry.defaultTolerance = 1e-3;
        const int ids10[3] = {1, 2, 3};
        const Vec3D c10[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
        own.AddTriangle(10, 1, 0, -1, ids10, c10, false);
        const int ids11[3] = {3, 2, 8};
        const Vec3D c11[3] = {Vec3D(1, 0, 0), Vec3D(0, 0, 0), Vec3D(0.5, -1, 0)};
        own.AddTriangle(11, 1, 0, -1, ids11, c11, false);
        const int ids20[3] = {4, 5, 6};
        const Vec3D c20[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 1)};
        other.AddTriangle(20, 1, 0, -1, ids20, c20, false);
        const Vec3D a(0, 0, 0);
        const Vec3D b(0.7, 0, 0);
        const KTools::BSpline3D line(List<Vec3D>{a, b}, false);
        // On face 10, (0.7, 0, 0) = 0.3 c1 + 0.7 c2, so u = 0.7 and v = 0. The curve stops short
        // of vertex 3, which leaves its end on the edge and not at a corner.
        IntersectionCurve c(10, 20, line, line, line, a, b, Vec3D(0, 0, 0), Vec3D(0.7, 0, 0), a, b);
        c.endVertices[0] = 2;
        c.endVertices[1] = 9;
        c.endFlags[0][0] = 0x33;  // corner 1 of face 10
        c.endFlags[1][0] = 0x22;  // on edge 1 of face 10
        c.endFlags[0][1] = 0x55;
        c.endFlags[1][1] = 0x11;
        t.curves.Insert(0, c);
        // Face 11 gets no list, although the curve runs along its boundary too: this is the gap
        // that ResolveEdgeCurves has to fill.
        t.faceCurves.Insert(10, List<int>{0});
        t.faceCurves.Insert(20, List<int>{0});
    }
};

TEST(FaceEdgeCurves, TheFaceAcrossTheEdgeReceivesACopyOnce)
{
    FaceEdgeFixture f;
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    topo.ResolveEdgeCurves();
    ASSERT_EQ(f.t.curves.Count(), 2);
    const IntersectionCurve& copy = *f.t.curves.Lookup(1);
    // Face 11 takes the place of face 10, while the vertex ids, the other face and the course in
    // space are carried over.
    EXPECT_EQ(copy.faceA, 11);
    EXPECT_EQ(copy.faceB, 20);
    EXPECT_EQ(copy.endVertices[0], 2);
    EXPECT_EQ(copy.endVertices[1], 9);
    // Edge (3, 2) is edge 0 of face 11; vertex 2 is its corner 1.
    EXPECT_EQ(copy.endFlags[0][0], 0x33);
    EXPECT_EQ(copy.endFlags[1][0], 0x11);
    EXPECT_EQ(copy.endFlags[0][1], 0x55);  // the other face's flags are kept
    // (0.7, 0, 0) = 0.7 c0 + 0.3 c1 of face 11: (u, v) = (0, 0.7).
    EXPECT_NEAR((copy.endUvA[1] - Vec3D(0, 0.7, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((copy.xyz.Evaluate(0.5) - Vec3D(0.35, 0, 0)).Length(), 0.0, 1e-12);
    ASSERT_NE(f.t.faceCurves.Lookup(11), nullptr);
    // A second run finds both faces with curves sharing their ends: nothing changes.
    topo.ResolveEdgeCurves();
    EXPECT_EQ(f.t.curves.Count(), 2);
}

TEST(FaceEdgeCurves, AnExcludedEndVertexIsNotAlongTheEdge)
{
    FaceEdgeFixture f;
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    // (3, 2) is the edge that face 10 lists as (2, 3). One excluded end is enough for the curve no
    // longer to count as running along it, so face 11 gets no copy.
    topo.ExcludeVertexFromEdge(9, 3, 2);
    topo.ResolveEdgeCurves();
    EXPECT_EQ(f.t.curves.Count(), 1);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// A hand-made cut: the own model is the square [0, 2]^2 in z = 0 (faces 10 = (1, 2, 3) and
// 11 = (1, 3, 4), diagonal (1, 3)); the other model is the plane x = 0.5 (faces 31 below and 30
// above its diagonal, which meets z = 0 at y = 1). The intersection line x = 0.5 crosses own
// edge (1, 2) at 0.25, the diagonal (1, 3) at 0.25 and edge (3, 4) at 0.75 (from the low id).
struct CutFixture {
    Tables t;
    SolidModel own;
    SolidModel other;
    explicit CutFixture(double jitter)
    {
        // The fixed seed makes a run with the same jitter draw the same offsets again.
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> u(-jitter, jitter);
        // With jitter 0 the points pass through untouched and nothing is drawn, so the exact case
        // has the plain coordinates.
        auto J = [&](Vec3D p) { return jitter > 0.0 ? p + Vec3D(u(rng), u(rng), u(rng)) : p; };
        t.registry.defaultTolerance = 1e-6;
        t.registry.nextId = 100;  // curve-end vertices apart from the model's vertex ids
        const Vec3D s1(0, 0, 0), s2(2, 0, 0), s3(2, 2, 0), s4(0, 2, 0);
        const int f10[3] = {1, 2, 3};
        const Vec3D c10[3] = {J(s1), J(s2), J(s3)};
        own.AddTriangle(10, 1, 0, -1, f10, c10, false);
        const int f11[3] = {1, 3, 4};
        // Corners 0 and 1 are taken over from c10 and not jittered again, so vertices 1 and 3 have
        // one position in both faces and the diagonal is the same edge from either side. c31 does
        // the same for the other model.
        const Vec3D c11[3] = {c10[0], c10[2], J(s4)};
        own.AddTriangle(11, 1, 0, -1, f11, c11, false);
        const Vec3D o21(0.5, -1, -1), o22(0.5, 3, -1), o23(0.5, 3, 1), o24(0.5, -1, 1);
        const int f30[3] = {21, 22, 23};
        const Vec3D c30[3] = {J(o21), J(o22), J(o23)};
        other.AddTriangle(30, 1, 0, -1, f30, c30, false);
        const int f31[3] = {21, 23, 24};
        const Vec3D c31[3] = {c30[0], c30[2], J(o24)};
        other.AddTriangle(31, 1, 0, -1, f31, c31, false);
        // The line is broken where it passes to another face of either model: at y = 0.5 on the
        // own diagonal and at y = 1 on the other model's. These points get offsets of their own,
        // so in a jittered run they lie slightly off the surfaces.
        const Vec3D y0 = J(Vec3D(0.5, 0, 0)), yd = J(Vec3D(0.5, 0.5, 0)), y1 = J(Vec3D(0.5, 1, 0)),
                    y2 = J(Vec3D(0.5, 2, 0));
        Add(10, 31, y0, yd);
        Add(11, 31, yd, y1);
        Add(11, 30, y1, y2);
    }
    void Add(int ownFace, int otherFace, const Vec3D& a, const Vec3D& b)
    {
        const KTools::BSpline3D line(List<Vec3D>{a, b}, false);
        const int id = t.curves.Count();
        IntersectionCurve c(ownFace, otherFace, line, line, line, a, b, a, b, a, b);
        const KTools::CubicBezSurf& sa = own.FindFaceGeometry(ownFace)->surface;
        const KTools::CubicBezSurf& sb = other.FindFaceGeometry(otherFace)->surface;
        for (int end = 0; end < 2; ++end) {
            // Vertex ids are fetched by position; an end shared by two curves is looked up twice
            // at the same coordinates.
            const PointRegistry::Point rec = t.registry.FindOrAdd(c.endPoints[end], -1.0);
            c.endVertices[end] = rec.id;
            // Here the flags come from the geometry. The offsets of 1e-9 are far below the
            // tolerance of 1e-6, so the exact and the jittered run should get the same words.
            IntsctEdgeTopo::ClassifyPoint(c.endFlags[end][0], c.endPoints[end], sa, 1e-6, 0.0046);
            IntsctEdgeTopo::ClassifyPoint(c.endFlags[end][1], c.endPoints[end], sb, 1e-6, 0.0046);
        }
        t.curves.Insert(id, c);
        for (int face : {ownFace, otherFace}) {
            if (List<int>* list = t.faceCurves.Lookup(face))
                list->Append(id);
            else
                t.faceCurves.Insert(face, List<int>{id});
        }
    }
};

// What one run leaves behind, in a form in which two runs can be compared. The defaults cannot
// pass for a hit: -1 lies outside the parameter range [0, 1], and an edge without a merged point
// keeps 0 points.
struct CutTopology {
    int points[3] = {0, 0, 0};  // merged points on (1, 2), (1, 3), (3, 4)
    int ends[3] = {0, 0, 0};    // curve ends merged into them
    double param[3] = {-1, -1, -1};
    int touched = 0;
};

// Returns plain numbers because the fixture ends with the call. googletest allows its ASSERT
// macros just in functions returning void, hence the EXPECT checks and the null test with
// continue.
CutTopology RunCut(double jitter)
{
    CutFixture f(jitter);
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    // Can run as the first stage here, since the fixture has already given the curve ends their
    // vertices and flags.
    topo.BuildEdgePoints();
    CutTopology out;
    const IntsctEdgeTopo::EdgeKey keys[3] = {{1, 2}, {1, 3}, {3, 4}};
    for (int k = 0; k < 3; ++k) {
        const List<IntsctEdgeTopo::CommonInfo>* common = topo.edgeCommon.Lookup(keys[k]);
        if (common == nullptr) continue;
        out.points[k] = common->Count();
        if (common->Count() > 0) {
            out.ends[k] = (*common)[0].points.Count();
            out.param[k] = (*common)[0].param;
        }
    }
    out.touched = topo.touchedFaces.Count();
    // The other model's diagonal (21, 23) is crossed as well, at (0.5, 1, 0), yet gets no entry:
    // the merged points are kept for edges of the own model.
    EXPECT_EQ(topo.edgeCommon.Count(), 3);  // no merged point on the square's other edges
    // Curve ends on the diagonal moved onto the merged point's vertex, shared by both faces.
    const IntersectionCurve& c0 = *f.t.curves.Lookup(0);
    const IntersectionCurve& c1 = *f.t.curves.Lookup(1);
    EXPECT_EQ(c0.endVertices[1], c1.endVertices[0]);
    EXPECT_EQ(c0.endPoints[1], c1.endPoints[0]);
    return out;
}

TEST(EdgePoints, HandMadeCutGivesOneMergedPointPerCrossedEdge)
{
    const CutTopology exact = RunCut(0.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(exact.points[k], 1) << k;
        EXPECT_EQ(exact.ends[k], k == 1 ? 2 : 1) << k;  // the diagonal's point joins both faces
    }
    EXPECT_NEAR(exact.param[0], 0.25, 1e-12);
    EXPECT_NEAR(exact.param[1], 0.25, 1e-12);
    // The parameter runs from the lower vertex id, whichever way a face walks the edge. Edge (3,
    // 4) goes from x = 2 to x = 0, so x = 0.5 is at 1.5 / 2 = 0.75.
    EXPECT_NEAR(exact.param[2], 0.75, 1e-12);
    // The touched faces are the own faces 10 and 11; 30 and 31 do not count, though they bear
    // curves too.
    EXPECT_EQ(exact.touched, 2);
    // Every point jittered by 1e-9: the same topology.
    const CutTopology jittered = RunCut(1e-9);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(jittered.points[k], exact.points[k]) << k;
        EXPECT_EQ(jittered.ends[k], exact.ends[k]) << k;
        // The edges are at least two units long, so offsets of 1e-9 shift the parameter by about
        // that order, and 1e-8 leaves room for it.
        EXPECT_NEAR(jittered.param[k], exact.param[k], 1e-8) << k;
    }
    EXPECT_EQ(jittered.touched, exact.touched);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

TEST(FaceBoundarySides, TouchedFacesChainHeadToTailRoundTheirBoundary)
{
    CutFixture f(0.0);
    IntsctEdgeTopo topo(&f.own, &f.other, &f.t.curves, &f.t.faceCurves, &f.t.registry, &f.t.vertexCurves,
                        &f.t.exclusions);
    // The merged points have to exist first, as SplitFaceBoundary divides the face's edges at
    // them.
    topo.BuildEdgePoints();
    for (int face : {10, 11}) {
        ASSERT_TRUE(topo.touchedFaces.Contains(face));
        IntsctEdgeTopo::VertexTable table;
        List<TrimEdge> sides;
        // Starts at -1, so the check of the first side against corners[0] fails if the call leaves
        // it unset.
        int corners[3] = {-1, -1, -1};
        topo.SplitFaceBoundary(face, f.own.FindFaceGeometry(face)->surface, &f.own, table, sides, corners);
        ASSERT_EQ(sides.Count(), 5) << face;  // two crossed edges of two sides each, one whole edge
        EXPECT_EQ(sides[0].startVertex, corners[0]);
        for (int i = 0; i < sides.Count(); ++i) {
            const TrimEdge& s = sides[i];
            // The modulo compares the last side's end with the first side's start, so the sides
            // have to form a closed loop and not just an open chain.
            EXPECT_EQ(s.endVertex, sides[(i + 1) % sides.Count()].startVertex) << face << " side " << i;
            // The geometry runs between the table positions of its vertices.
            ASSERT_TRUE(table.Contains(s.startVertex));
            ASSERT_TRUE(table.Contains(s.endVertex));
            // A table entry holds the uv position first and the point in space second. Parameter 0
            // has to hit the start and 1 the end, so a side with reversed geometry would fail.
            EXPECT_NEAR((s.GeometryAt(0.0) - table.Find(s.startVertex)->second).Length(), 0.0, 1e-12);
            EXPECT_NEAR((s.GeometryAt(1.0) - table.Find(s.endVertex)->second).Length(), 0.0, 1e-12);
            EXPECT_NEAR((s.uvCurve.Evaluate(0.0) - table.Find(s.startVertex)->first).Length(), 0.0, 1e-9);
        }
    }
}

TEST(FaceBoundarySides, SegmentsCross)
{
    const Vec3D n(0, 0, 1);
    // The diagonals of the unit square meet at (0.5, 0.5), inside both segments.
    EXPECT_TRUE(IntsctEdgeTopo::SegmentsCross(Vec3D(0, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0), Vec3D(1, 0, 0), n));
    EXPECT_FALSE(IntsctEdgeTopo::SegmentsCross(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0), n));
    // Touching only at an end.
    EXPECT_FALSE(IntsctEdgeTopo::SegmentsCross(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), n));
    // Passing over each other along the normal counts as crossing; sideways it does not.
    EXPECT_TRUE(IntsctEdgeTopo::SegmentsCross(Vec3D(0, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0.1), Vec3D(1, 0, 0.1), n));
    // Seen along n, the second segment shrinks to the point (0.5, 0.5), half a unit beside the
    // first.
    EXPECT_FALSE(IntsctEdgeTopo::SegmentsCross(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, 0.5, -1), Vec3D(0.5, 0.5, 1),
                                               n));
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

TEST(FrontSegmentSplitting, ChainsAndPiecesAlongAnEdgeWithOneMergedPoint)
{
    Tables t;
    SolidModel own;
    SolidModel other;
    // Both models are empty: the split works from the merged points and the vertex map, which are
    // put in by hand below.
    IntsctEdgeTopo topo(&own, &other, &t.curves, &t.faceCurves, &t.registry, &t.vertexCurves, &t.exclusions);
    // Both outputs start with an old entry. Without a merged point the chain is emptied, although
    // EdgeVertexChain gives the edge's two ends, and pieces keeps its count of one: an empty chain
    // stands for an edge that is not split.
    List<int> chain{99};
    List<FrontGeomSegment> pieces;
    pieces.AppendDefault();
    EXPECT_EQ(topo.EdgeVertexChain(2, 7).Count(), 2);
    topo.SplitFrontSegment(2, 7, chain, nullptr, pieces, true);
    EXPECT_EQ(chain.Count(), 0);
    EXPECT_EQ(pieces.Count(), 1);

    IntsctEdgeTopo::CommonInfo m;
    // Counted from the lower id, 2. Walking from 7, the point is at 1 - 0.4 = 0.6, where the
    // pieces below are parted.
    m.param = 0.4;
    m.vertex = 50;
    topo.edgeCommon.Insert(IntsctEdgeTopo::EdgeKey(2, 7), List<IntsctEdgeTopo::CommonInfo>{m});
    // The split chain has to use 70 in place of 7, while vertex 2 has no entry and stays 2.
    topo.vertexMap.Insert(7, 70);
    const List<int> walk = topo.EdgeVertexChain(7, 2);
    ASSERT_EQ(walk.Count(), 3);
    EXPECT_EQ(walk[1], 50);
    // A front segment along the edge from 7 to 2 with a draft profile.
    const Vec3D pts[4] = {{0, 0, 0}, {1, 0.3, 0}, {2, -0.2, 0}, {3, 0, 0}};
    const Vec3D dirs[4] = {{0, 1, 0}, {0, 1, 0.1}, {0, 1, 0.2}, {0, 1, 0}};
    const double drafts[4] = {0.1, 0.2, 0.15, 0.05};
    const FrontGeomSegment seg(pts, dirs, drafts, true);
    topo.SplitFrontSegment(7, 2, chain, &seg, pieces, true);
    ASSERT_EQ(chain.Count(), 3);
    EXPECT_EQ(chain[0], 70);
    EXPECT_EQ(chain[1], 50);
    EXPECT_EQ(chain[2], 2);
    ASSERT_EQ(pieces.Count(), 2);
    // Pieces cover [0, 0.6] and [0.6, 1] and reproduce the segment there (a cubic restricted is a cubic).
    const KTools::CubicBezCurve whole = seg.frontCurve();
    // The step 0.125 is exact in binary, so the loop does reach s = 1: nine values, with both ends
    // of the pieces among them.
    for (double s = 0.0; s <= 1.0; s += 0.125) {
        EXPECT_NEAR((pieces[0].frontCurve().Evaluate(s) - whole.Evaluate(0.6 * s)).Length(), 0.0, 1e-13);
        EXPECT_NEAR((pieces[1].frontCurve().Evaluate(s) - whole.Evaluate(0.6 + 0.4 * s)).Length(), 0.0, 1e-13);
        EXPECT_NEAR((pieces[1].dirCurve().Evaluate(s) - seg.dirCurve().Evaluate(0.6 + 0.4 * s)).Length(), 0.0, 1e-13);
        EXPECT_NEAR(pieces[0].DraftAt(s), seg.DraftAt(0.6 * s), 1e-13);
    }
    EXPECT_TRUE(pieces[0].hasProfile());
    // Compared without a tolerance: the pieces have to share the joint exactly, so that no gap
    // opens between them.
    EXPECT_EQ(pieces[0].frontCurve().P[3], pieces[1].frontCurve().P[0]);
}

}  // namespace
}  // namespace Msh3D
