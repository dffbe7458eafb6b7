/*
 * Small hand-made tables check the maps, labels, corner look-up and contour bands against values
 * worked out by hand. Facet builds the facet records and Area measures the polygons, so the
 * contour test can check coverage without depending on how the bands are cut.
 */
#include "gui/fretting/models/fret_nucleation_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace FretGui;
using Fretting::FacetNode;
using KTools::Vec3D;

namespace {

// `single` keeps its default; the map test relies on such a record taking the facet branch.
FacetNode Facet(int elem, std::initializer_list<int> nodes, const Vec3D& centroid)
{
    FacetNode f;
    f.elem_id = elem;
    for (int n : nodes) f.node_ids.Append(n);
    f.centroid = centroid;
    return f;
}

// Shoelace formula in the x-y plane; z is ignored, and the absolute value makes the winding
// direction irrelevant. A 2 x 1 rectangle sums to 4 and gives 2.
double Area(const KTools::List<Vec3D>& p)
{
    double twice = 0.0;
    for (int i = 0; i < p.Count(); ++i) {
        const Vec3D& a = p[i];
        // The modulo joins the last point back to the first.
        const Vec3D& b = p[(i + 1) % p.Count()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * std::fabs(twice);
}

}  // namespace

TEST(FretNucleationDraw, MapsSpreadFacetsAndAverageSharedNodes)
{
    KTools::Dict<FacetNode, double> table;
    table.Insert(Facet(7, {1, 2, 3}, Vec3D(1, 1, 0)), 4.0);
    // Node 3 belongs to both facets and is the one value that gets averaged; nodes 1 and 5 keep
    // their own facet's value.
    table.Insert(Facet(8, {3, 4, 5}, Vec3D(2, 2, 0)), 8.0);
    table.Insert(FacetNode::Node(9, Vec3D(5, 5, 5)), 2.5);
    const NucleationMaps maps = BuildNucleationMaps(table);
    EXPECT_EQ(maps.values.at(1), 4.0);
    EXPECT_EQ(maps.values.at(5), 8.0);
    EXPECT_EQ(maps.values.at(3), 6.0);  // (4 + 8) / 2 whichever came first
    EXPECT_EQ(maps.values.at(9), 2.5);
    // Key 7 is the element id, under which the facet's centroid is kept.
    EXPECT_EQ(maps.positions.at(7).x, 1.0);
    EXPECT_EQ(maps.positions.at(9).z, 5.0);
}

TEST(FretNucleationDraw, LabelsOnlyForShownValues)
{
    KTools::Dict<FacetNode, double> table;
    // The first two values sit exactly on the limits, which are exclusive, so the third alone gets
    // a label. Its six digits just fit "%g" without rounding.
    table.Insert(FacetNode::Node(1, Vec3D(1, 0, 0)), 1e-6);
    table.Insert(FacetNode::Node(2, Vec3D(2, 0, 0)), 1e9);
    table.Insert(FacetNode::Node(3, Vec3D(3, 0, 0)), 12345.5);
    const std::vector<NucleationLabel> labels = NucleationLabels(table);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "12345.5");
    EXPECT_EQ(labels[0].at.x, 3.0);
}

TEST(FretNucleationDraw, CornerValuesFromTheNearestRecord)
{
    NucleationMaps maps;
    maps.values = {{1, 10.0}, {2, 20.0}};
    maps.positions = {{1, Vec3D(0, 0, 0)}, {2, Vec3D(1, 0, 0)}};
    struct Case {
        int node;
        Vec3D at;
        double tolerance;
        bool cycles;
        double want;
    };
    // The point (0.5, 0.4, 0) lies about 0.64 from both positions, well beyond 0.2. Results are
    // compared exactly because values are handed on, never interpolated.
    const Case cases[] = {
        {2, Vec3D(9, 9, 9), 0.0, true, 20.0},       // own value
        {5, Vec3D(0.9, 0, 0), 0.2, true, 20.0},     // nearest within the tolerance
        {5, Vec3D(0.5, 0.4, 0), 0.2, true, 1e9},    // too far: no value for cycles
        {5, Vec3D(0.5, 0.4, 0), 0.2, false, 0.0},   // ... and for the parameter
        {5, Vec3D(5e-8, 0, 0), 0.0, false, 10.0},   // within 1e-7 counts without the tolerance
    };
    for (const Case& c : cases)
        EXPECT_EQ(NucleationCornerValue(maps, c.node, c.at, c.tolerance, c.cycles), c.want) << c.node;
}

TEST(FretNucleationDraw, ContourCoversTheKnownFacetsOnly)
{
    KTools::Dict<int, Vec3D> nodes;
    nodes.Insert(1, Vec3D(0, 0, 0));
    nodes.Insert(2, Vec3D(2, 0, 0));
    nodes.Insert(3, Vec3D(2, 1, 0));
    nodes.Insert(4, Vec3D(0, 1, 0));
    KTools::Dict<FacetNode, double> table;
    // Each corner has its own node record, so neither the nearest-position search nor the
    // tolerance plays a part here.
    table.Insert(FacetNode::Node(1, Vec3D(0, 0, 0)), 1e5);
    table.Insert(FacetNode::Node(2, Vec3D(2, 0, 0)), 3e5);
    table.Insert(FacetNode::Node(3, Vec3D(2, 1, 0)), 1e9);  // no nucleation
    table.Insert(FacetNode::Node(4, Vec3D(0, 1, 0)), 2e5);
    KTools::List<FacetNode> facets;
    // Ids 11 to 14 are absent from `nodes`, so this facet survives only if the ids after the
    // fourth are never looked up.
    facets.Append(Facet(1, {1, 2, 3, 4, 11, 12, 13, 14}, Vec3D()));  // 8 nodes: the first 4
    facets.Append(Facet(2, {1, 2, 99}, Vec3D()));                    // a corner off the table
    facets.Append(Facet(3, {1, 2, 3, 4, 5}, Vec3D()));               // 5 nodes: skipped
    double low = 0, high = 0;
    const std::vector<BandPolygon> bands = NucleationContourPolygons(table, facets, nodes, 1e-6, true, low, high);
    EXPECT_EQ(low, 1e5);
    // The 1e9 of node 3 must stay out of the range, otherwise it would stretch the scale and push
    // the other values into the lowest band.
    EXPECT_EQ(high, 3e5);
    double sum = 0.0;
    bool top = false;
    for (const BandPolygon& b : bands) {
        sum += Area(b.points);
        // Bands count from 0, so 9 is the last of ten; the corner at 1e9 lies above the scale and
        // has to be drawn there.
        top = top || b.band == 9;
    }
    // Equal area shows that the bands fill the facet and that the two other facets add nothing.
    EXPECT_NEAR(sum, 2.0, 1e-12);  // the one quadrilateral, 2 x 1
    EXPECT_TRUE(top);
}
