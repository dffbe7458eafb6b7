/*
 * Checks the flaw's tables on small hand-made surfaces, mostly a tetrahedron whose four facets
 * close on themselves. Two helpers build the input: Add makes up control points and calls
 * AddFacet, and Tetrahedron fills in the vertices and adds the four faces through it. The tests
 * then change the flaw, renumber it, complete it or copy it, and compare the tables afterwards.
 * Expected ids are worked out from the observed iteration order, so no test relies on the tables
 * being sorted by key.
 */
#include "msh3d/region/mesher_flaw.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KTools::Vec3D;
using Msh3D::Flaw;

// A flat facet's control points: corners then points along the edges (the values only matter
// for being carried along).
void Add(Flaw& flaw, int a, int b, int c)
{
    Vec3D points[10];
    // The points encode their index and the corner ids, so they differ within a facet. They do not
    // lie on the facet's real plane.
    for (int i = 0; i < 10; ++i) points[i] = Vec3D(i, a, b + c);
    flaw.AddFacet(a, b, c, points);
}

// The four faces of the tetrahedron 1-2-3-4, wound consistently.
Flaw Tetrahedron()
{
    Flaw flaw;
    flaw.vertices.Insert(1, Vec3D(0, 0, 0));
    flaw.vertices.Insert(2, Vec3D(1, 0, 0));
    flaw.vertices.Insert(3, Vec3D(0, 1, 0));
    flaw.vertices.Insert(4, Vec3D(0, 0, 1));
    // Each edge is run once in either direction: this face passes from 2 to 1 and the next one
    // from 1 to 2. The facets get ids 0 to 3 in this order.
    Add(flaw, 1, 3, 2);
    Add(flaw, 1, 2, 4);
    Add(flaw, 2, 3, 4);
    Add(flaw, 3, 1, 4);
    return flaw;
}

TEST(MesherFlaw, ClosednessOfOpenClosedAndEmptySurfaces)
{
    Flaw closed = Tetrahedron();
    EXPECT_TRUE(Msh3D::IsFlawClosed(closed));
    // Facet 3 is 3-1-4, so the edges 1-3, 1-4 and 3-4 drop from two uses to one.
    closed.facets.Remove(3);
    EXPECT_FALSE(Msh3D::IsFlawClosed(closed));  // three boundary edges: a crack surface
    EXPECT_TRUE(Msh3D::IsFlawClosed(Flaw()));    // no facets: closed
}

TEST(MesherFlaw, AddFacetAndRenumbering)
{
    Flaw flaw;
    // With no vertices no id is handed out, so the start value comes back and the largest id is
    // one below it.
    EXPECT_EQ(flaw.RenumberVertices(7), 7);
    EXPECT_EQ(flaw.largestVertexId, 6);
    EXPECT_EQ(flaw.RenumberFacets(7), 7);

    flaw = Tetrahedron();
    Add(flaw, 1, 3, 2);  // same vertices again: a new id, in the facet order
    EXPECT_EQ(flaw.facets.Count(), 5);
    EXPECT_EQ(flaw.facetOrder.Count(), 5);
    EXPECT_EQ(flaw.largestVertexId, 4);
    flaw.fronts.Insert(0, KTools::List<int>{1, 2});
    flaw.vertexSizes.Insert(4, 0.5);
    flaw.vertexCodes.Insert(3, 2);
    // A link from 1 to 4 shows whether both its key and its value are translated.
    flaw.vertexLinks.Insert(1, 4);

    // The order has to be noted before the renumbering, because the old keys are gone afterwards.
    std::vector<int> oldIds;
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) oldIds.push_back(it.Key());
    const Vec3D p4 = *flaw.vertices.Lookup(4);
    // Four vertices take 101 to 104, so the next free id is 105.
    EXPECT_EQ(flaw.RenumberVertices(101), 105);
    EXPECT_EQ(flaw.largestVertexId, 104);
    // The k-th vertex in the old table order must have become 101 + k; -1 stands for an id that
    // was not in the table.
    auto newId = [&](int old) {
        for (std::size_t k = 0; k < oldIds.size(); ++k)
            if (oldIds[k] == old) return 101 + static_cast<int>(k);
        return -1;
    };
    EXPECT_EQ(*flaw.vertices.Lookup(newId(4)), p4);
    EXPECT_EQ(*flaw.vertexSizes.Lookup(newId(4)), 0.5);
    EXPECT_EQ(*flaw.vertexCodes.Lookup(newId(3)), 2);
    EXPECT_EQ(*flaw.vertexLinks.Lookup(newId(1)), newId(4));
    EXPECT_EQ((*flaw.fronts.Lookup(0))[1], newId(2));
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next())
        for (const int v : it.Value().v) EXPECT_TRUE(v >= 101 && v <= 104);
    // Facet 0 was added as 1, 3, 2, and its own id must survive a vertex renumbering.
    const Flaw::FlawFacet& f0 = *flaw.facets.Lookup(0);
    EXPECT_EQ(f0.v[0], newId(1));  // corners keep their order
    EXPECT_EQ(f0.v[1], newId(3));
    EXPECT_EQ(f0.v[2], newId(2));

    // Five facets take 20 to 24. The loop below then checks that the order list, the facet table
    // and the geometry table still agree on those ids.
    EXPECT_EQ(flaw.RenumberFacets(20), 25);
    for (const int id : flaw.facetOrder) EXPECT_TRUE(flaw.facets.Contains(id) && flaw.facetGeometry.Contains(id));
}

TEST(MesherFlaw, CompleteFacetGeometryAndSizes)
{
    Flaw flaw;
    flaw.vertices.Insert(1, Vec3D(0, 0, 0));
    flaw.vertices.Insert(2, Vec3D(2, 0, 0));
    flaw.vertices.Insert(3, Vec3D(0, 2, 0));
    flaw.vertices.Insert(4, Vec3D(4, 0, 0));  // collinear with 1 and 2
    // Inserting into the table directly bypasses AddFacet, so these facets start without geometry.
    flaw.facets.Insert(8, Flaw::FlawFacet{{1, 2, 3}, 0});
    flaw.facets.Insert(9, Flaw::FlawFacet{{1, 2, 4}, 0});
    flaw.CompleteFacetGeometry();
    ASSERT_TRUE(flaw.facetGeometry.Contains(8));
    ASSERT_TRUE(flaw.facetGeometry.Contains(9));  // degenerate: built with zero normals
    // The corners all lie in z = 0, so an inner point of a flat patch must have z = 0 as well.
    const Vec3D mid = flaw.facetGeometry.Lookup(8)->Evaluate(1.0 / 3.0, 1.0 / 3.0);
    EXPECT_NEAR(mid.z, 0.0, 1e-12);  // flat
    // The three checks walk through the fallback order: neither entry nor default gives -1, a
    // default of 0.2 takes over, and an own entry of 0.05 beats the default.
    EXPECT_EQ(flaw.VertexMeshSize(1), -1.0);
    flaw.defaultSize = 0.2;
    EXPECT_EQ(flaw.VertexMeshSize(1), 0.2);
    flaw.vertexSizes.Insert(1, 0.05);
    EXPECT_EQ(flaw.VertexMeshSize(1), 0.05);
}

TEST(MesherFlaw, OrientFrontsFollowsTheFirstFacetWinding)
{
    struct Case {
        int facet[3];
        std::vector<int> front;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{7, 3, 9}, {3, 7, 8}, {8, 7, 3}},  // segment 3-7 against 7-3: reversed
        {{3, 7, 9}, {3, 7, 8}, {3, 7, 8}},  // with the winding: unchanged
        {{1, 2, 9}, {3, 7, 8}, {3, 7, 8}},  // no facet holds the segment
    };
    for (const Case& c : cases) {
        Flaw flaw;
        flaw.facets.Insert(0, Flaw::FlawFacet{{c.facet[0], c.facet[1], c.facet[2]}, 0});
        KTools::List<int> front;
        for (const int v : c.front) front.Append(v);
        flaw.fronts.Insert(1, front);
        // With a single facet in the table, the outcome depends on that facet's winding alone.
        Msh3D::OrientFronts(flaw);
        const KTools::List<int>& got = *flaw.fronts.Lookup(1);
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.expected);
    }
}

TEST(MesherFlaw, CopyIteratesLikeItsSource)
{
    Flaw flaw = Tetrahedron();
    // Forty keys from 0 to 1443 in steps of 37 give the table enough entries for a change of order
    // to show up.
    for (int i = 0; i < 40; ++i) flaw.vertexSizes.Insert(i * 37, i);
    const Flaw copy = flaw;
    auto a = flaw.vertexSizes.Begin();
    auto b = copy.vertexSizes.Begin();
    for (; a.Valid() && b.Valid(); a.Next(), b.Next()) EXPECT_EQ(a.Key(), b.Key());
    // The loop stops at the shorter table, so this is the check that both end together.
    EXPECT_FALSE(a.Valid() || b.Valid());
    std::vector<int> fa, fb;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) fa.push_back(it.Key());
    for (auto it = copy.facets.Begin(); it.Valid(); it.Next()) fb.push_back(it.Key());
    EXPECT_EQ(fa, fb);
}

TEST(MesherFlaw, ListingsFollowTableOrder)
{
    Flaw flaw = Tetrahedron();
    // Key 3 goes in before key 1; the listing has to follow the table, whichever order that gives.
    flaw.vertexSizes.Insert(3, 0.5);
    flaw.vertexSizes.Insert(1, 0.25);
    const auto nodes = flaw.GetNodes();
    const auto sizes = flaw.GetNodeCels();
    const auto facets = flaw.GetFacets();
    // The counts are asserted first because the loops below index the lists by k.
    ASSERT_EQ(nodes.Count(), 4);
    ASSERT_EQ(sizes.Count(), 2);
    ASSERT_EQ(facets.Count(), 4);
    int k = 0;
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next(), ++k) {
        EXPECT_EQ(nodes[k].first, it.Key());
        EXPECT_EQ(nodes[k].second, it.Value());
    }
    k = 0;
    for (auto it = flaw.vertexSizes.Begin(); it.Valid(); it.Next(), ++k) {
        EXPECT_EQ(sizes[k].first, it.Key());
        EXPECT_EQ(sizes[k].second, it.Value());
    }
    k = 0;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next(), ++k) {
        EXPECT_EQ(facets[k].first, it.Key());
        // Comparing addresses proves that the listing points at the flaw's record and not at a
        // copy.
        EXPECT_EQ(facets[k].second, flaw.facets.Lookup(it.Key()));  // the flaw's own record
    }
}

}  // namespace
