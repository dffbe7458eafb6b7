#include "msh3d/region/crack_region_feed.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "msh3d/region/crack_region.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using Msh3D::CrackRegion3D;

// Two linear bricks side by side in sections 5 and 6, a node no solid element uses and a facet
// that the volume feed skips.
FemModel TwoBricks()
{
    FemModel m;
    int id = 1;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) m.AddNode(id++, Vec3D(i, j, k), 0);
    m.AddNode(99, Vec3D(7, 7, 7), 0);
    auto n = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
    for (int b = 0; b < 2; ++b)
        m.AddElem(b + 1, 5 + b, FemModel::kBrick8,
                  {n(b, 0, 0), n(b + 1, 0, 0), n(b, 1, 0), n(b + 1, 1, 0), n(b, 0, 1), n(b + 1, 0, 1), n(b, 1, 1),
                   n(b + 1, 1, 1)});
    m.AddElem(3, 1, FemModel::kSurfTriangle3, {1, 2, 99});
    FemModel::SetStringValue(m.FindNode(1)->values.Ensure(), "Retain", "yes");
    FemModel::SetStringValue(m.FindNode(12)->values.Ensure(), "UEdge", "yes");
    FemModel::SetStringValue(m.FindNode(99)->values.Ensure(), "Retain", "yes");
    return m;
}

TEST(CrackRegionFeedFromModel, VolumeModelNodesElementsAndFlags)
{
    const FemModel model = TwoBricks();
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        CrackRegion3D region;
        FeedCrackRegionFromFemModel(numbered, model, region);
        EXPECT_EQ(region.nodes.Count(), 12);  // node 99 is used by no solid element
        EXPECT_FALSE(region.nodes.Contains(99));
        ASSERT_EQ(region.elems.Count(), 2);
        const CrackRegion3D::ElemRecord& e = *region.elems.Lookup(2);
        EXPECT_EQ(e.shape, CrackRegion3D::BRICK);
        EXPECT_EQ(e.order, 0);
        EXPECT_EQ(e.region, numbered ? 6 : 0);
        EXPECT_EQ(e.nodes[7], 12);
        // "Retain" sets bit 1 (through the setter and the node feed), "UEdge" bit 2; a retained
        // node outside every element is still flagged.
        EXPECT_EQ(*region.nodeFlags.Lookup(1), 1);
        EXPECT_EQ(*region.nodeFlags.Lookup(12), 2);
        EXPECT_EQ(*region.nodeFlags.Lookup(99), 1);
        EXPECT_FALSE(region.nodeFlags.Contains(2));
        EXPECT_EQ(region.lastNodeId, 12);
    }
    // A second feed of the same model meets its own ids: the duplicate is refused.
    CrackRegion3D region;
    FeedCrackRegionFromFemModel(true, model, region);
    EXPECT_THROW(FeedCrackRegionFromFemModel(true, model, region), CrackRegion3D::DuplicateNodeError);
}

TEST(CrackRegionFeedFromModel, SurfaceModelFacetsAndRegionMaterials)
{
    FemModel m;
    for (int i = 1; i <= 5; ++i) m.AddNode(i, Vec3D(i, i * i, 0), 0);
    m.AddElem(10, 0, FemModel::kSurfTriangle3, {1, 2, 3});
    m.AddElem(11, 0, FemModel::kSurfQuad4, {2, 3, 4, 5});
    m.AddElem(12, 0, FemModel::kTet4, {1, 2, 3, 4});  // not a facet: skipped
    int sides[2][3] = {{1, -1, 0}, {1, 2, 1}};
    for (int f = 0; f < 2; ++f) {
        FemModel::ValueDict& v = m.FindElem(10 + f)->values.Ensure();
        FemModel::SetIntValue(v, "FacetRgn0", sides[f][0]);
        FemModel::SetIntValue(v, "FacetRgn1", sides[f][1]);
        FemModel::SetIntValue(v, "RetainedFacets", sides[f][2]);
    }
    FemModel::SetIntListValue(m.modelValues, "RegionMat", {1, 7, 2, 8});
    CrackRegion3D region;
    FeedCrackRegionFromSurfModel(m, region);
    EXPECT_EQ(region.nodes.Count(), 5);
    EXPECT_TRUE(region.nodeFlags.Count() == 0);
    ASSERT_EQ(region.boundaryFaces.Count(), 2);
    const CrackRegion3D::BoundaryFacet& tri = *region.boundaryFaces.Lookup(10);
    EXPECT_EQ(tri.nodes[3], -1);
    EXPECT_EQ(tri.rgn1, -1);
    EXPECT_FALSE(tri.retained);
    const CrackRegion3D::BoundaryFacet& quad = *region.boundaryFaces.Lookup(11);
    EXPECT_EQ(quad.nodes[3], 5);
    EXPECT_EQ(quad.rgn1, 2);
    EXPECT_TRUE(quad.retained);
    EXPECT_EQ(*region.regionMaterials.Lookup(2), 8);
    EXPECT_EQ(region.nextFaceId, 12);
    EXPECT_TRUE(region.boundaryGiven);

    // A facet without its side data, or an unpaired region, fails loudly.
    FemModel missing = m;
    FemModel::RemoveValue(*missing.FindElem(11)->values, "FacetRgn1");
    CrackRegion3D other;
    EXPECT_THROW(FeedCrackRegionFromSurfModel(missing, other), FemModel::MissingValueError);
    FemModel odd = m;
    FemModel::SetIntListValue(odd.modelValues, "RegionMat", {1, 7, 2});
    CrackRegion3D third;
    EXPECT_THROW(FeedCrackRegionFromSurfModel(odd, third), std::invalid_argument);
}

}  // namespace
