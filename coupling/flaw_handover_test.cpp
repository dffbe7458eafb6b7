// Flaw hand-over: front ids drawn for the mesher's flaw, and the flaw surface read back from a
// meshed region.
#include "coupling/flaw_handover.hpp"

#include <gtest/gtest.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "records/fronts/crack_front_ids.hpp"

TEST(FlawHandover, FrontsOfCracksAndNotchesDrawIdsInFrontOrder)
{
    struct Case {
        int kind;
        int fronts;
        int drawn;
    };
    // a crack with two fronts takes 0 and 1; no fronts, no ids; a void draws none even when it
    // lists fronts
    for (const Case& c : {Case{FlawGeometry::kCrack, 2, 2}, Case{FlawGeometry::kNotch, 1, 1},
                          Case{FlawGeometry::kCrack, 0, 0}, Case{FlawGeometry::kVoid, 2, 0}}) {
        auto crack = ParametricFlaw::CreateCrack(2, {1, 1, 1, 1, 1, 1, 2}, TemplateParams());
        ASSERT_EQ(crack->fronts.Count(), 2);
        while (crack->fronts.Count() > c.fronts) crack->fronts.Remove(crack->fronts.Count() - 1);
        crack->kind = c.kind;
        CrackFrontIds ids;
        Msh3D::Flaw flaw;
        Msh3D::FillMesherFlaw(*crack, flaw, ids);
        ASSERT_EQ(ids.newIds.Count(), c.drawn) << c.kind << " " << c.fronts;
        for (int j = 0; j < c.drawn; ++j) EXPECT_EQ(ids.newIds[j], j);
        EXPECT_EQ(ids.nextId, c.drawn);
        EXPECT_EQ(flaw.fronts.Count(), c.kind == FlawGeometry::kVoid ? 0 : c.fronts);
        EXPECT_EQ(flaw.facets.Count(), crack->patches.Count());
    }
}

TEST(FlawHandover, FacetsOfTheMeshedRegionComeBackInStep)
{
    Msh3D::CrackRegion3D region;
    KTools::List<KTools::List<int>> vertexIds;
    KTools::List<KTools::CubicBezSurf> patches;
    FlawFacetsFromCrackRegion(region, vertexIds, patches);
    EXPECT_EQ(vertexIds.Count(), 0);
    EXPECT_EQ(patches.Count(), 0);

    // two facets with their control points
    KTools::Vec3D a[10], b[10];
    for (int i = 0; i < 10; ++i) {
        a[i] = KTools::Vec3D(i, 0, 0);
        b[i] = KTools::Vec3D(0, i, 1);
    }
    const int fa = region.resultFlaw.AddFacet(1, 2, 3, a);
    const int fb = region.resultFlaw.AddFacet(3, 2, 4, b);
    FlawFacetsFromCrackRegion(region, vertexIds, patches);
    ASSERT_EQ(vertexIds.Count(), 2);
    ASSERT_EQ(patches.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const bool first = vertexIds[i][0] == 1;
        const int facet = first ? fa : fb;
        const Msh3D::Flaw::FlawFacet& f = *region.resultFlaw.facets.Lookup(facet);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(vertexIds[i][k], f.v[k]);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(patches[i].ControlPoint(k), (first ? a : b)[k]);
    }
}
