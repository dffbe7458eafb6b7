/*
 * Checks the constant node maps and weight tables that the iterators hand to the shape functions.
 * The first test pins selected entries and verifies that weight sits on mid-section nodes only.
 * The second rebuilds each tetrahedral split on a unit cell and checks volume, orientation and
 * mid-node placement, using Corner to turn a section, row and offset into a point and TetVolume to
 * measure the result. The last covers the face maps. The tests share no state.
 */
#include "fracture/params/iterators/node_maps.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace FractureParams::NodeMaps {
namespace {

bool Same(const NodeRef& a, const NodeRef& b) {
    return a.section == b.section && a.row == b.row && a.offset == b.offset;
}

TEST(NodeMapsTest, WedgeAndBrickMapsAndWeights) {
    const NodeMap w = Wedge();
    ASSERT_EQ(w.count, 15);
    // The shared front node sits at nodes 1, 4 and 13 (sections 2, 0 and 1).
    EXPECT_TRUE(Same(w.refs[0], {2, 0, 0}));
    EXPECT_TRUE(Same(w.refs[3], {0, 0, 0}));
    EXPECT_TRUE(Same(w.refs[12], {1, 0, 0}));
    EXPECT_EQ(Brick().count, 20);
    // Ring-1 brick with the domain ending there: 1 at nodes 17 and 18 only.
    const double* b = BrickWeights(false);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(b[k], (k == 16 || k == 17) ? 1.0 : 0.0) << k;
    // When the domain goes on past the ring, the whole mid-section face moves, so nodes 17 to 20
    // all weigh 1.
    const double* bc = BrickWeights(true);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(bc[k], k >= 16 ? 1.0 : 0.0) << k;
    const double* wc = WedgeWeights(true);
    const double* wo = WedgeWeights(false);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(wc[k], k >= 12 ? 1.0 : 0.0) << k;
        // Node 13 is the front node itself, so it keeps its weight even when the domain ends at
        // this ring; nodes 14 and 15 lie on the outer edge and drop to 0.
        EXPECT_EQ(wo[k], k == 12 ? 1.0 : 0.0) << k;
    }
    // Only mid-section nodes carry weight, in every element table.
    auto onlyMid = [](const NodeMap& m, const double* wts) {
        for (int k = 0; k < m.count; ++k)
            if (m.refs[k].section != 1) {
                EXPECT_EQ(wts[k], 0.0) << k;
            }
    };
    for (bool c : {true, false}) {
        onlyMid(Wedge(), WedgeWeights(c));
        onlyMid(Brick(), BrickWeights(c));
        for (int r = 0; r < 12; ++r) onlyMid(TetInWedge(r), TetInWedgeWeights(r, c));
        for (int r = 0; r < 10; ++r) onlyMid(TetInBrick(r), TetInBrickWeights(r, c));
    }
    // A SymCrackTet crack-face triangle in ring 0: rows 6, 7; weights with c false rows 14, 15.
    EXPECT_EQ(TriangleWeightsA(14)[3], 0.5);
    EXPECT_EQ(TriangleWeightsA(15)[3], 1.0);
    EXPECT_EQ(TriangleWeightsA(15)[5], 0.5);
}

// Corners of the tetrahedra of one position placed on a unit cell (offset -> x, row -> y,
// section -> z); the front row of a wedge-shaped position collapses to the front line.
KTools::Vec3D Corner(const NodeRef& r, bool wedge) {
    if (wedge && r.row == 0) return KTools::Vec3D{0.5, 0.0, r.section / 2.0};
    return KTools::Vec3D{r.offset / 2.0, r.row / 2.0, r.section / 2.0};
}

// Signed volume from the four corner references, which come first in the map; the sign gives the
// orientation, and swapping two corners would flip it.
double TetVolume(const NodeMap& m, bool wedge) {
    const KTools::Vec3D a = Corner(m.refs[0], wedge), b = Corner(m.refs[1], wedge), c = Corner(m.refs[2], wedge),
                        d = Corner(m.refs[3], wedge);
    return (b - a).Dot((c - a).Cross(d - a)) / 6.0;
}

TEST(NodeMapsTest, TetrahedraFillTheirPositionWithOneOrientation) {
    struct Case {
        bool wedge;
        int firstRow, count;
        double volume;
    };
    // The 12 wedge rows form four splits of three tetrahedra and the 10 brick rows two splits of
    // five. The collapsed cell is a triangular prism, hence 0.5 instead of 1.0.
    const Case cases[] = {{true, 0, 3, 0.5}, {true, 3, 3, 0.5}, {true, 6, 3, 0.5}, {true, 9, 3, 0.5},
                          {false, 0, 5, 1.0}, {false, 5, 5, 1.0}};
    for (const Case& c : cases) {
        double sum = 0.0, sign = 0.0;
        for (int t = 0; t < c.count; ++t) {
            const NodeMap m = c.wedge ? TetInWedge(c.firstRow + t) : TetInBrick(c.firstRow + t);
            ASSERT_EQ(m.count, 10);
            const double v = TetVolume(m, c.wedge);
            EXPECT_GT(std::fabs(v), 1e-12) << c.firstRow + t;
            // The first tetrahedron of a split sets the expected sign. As the others must match
            // it, no volume can cancel another in the sum: three wedge tetrahedra of 1/6 give 0.5.
            if (sign == 0.0) sign = v > 0 ? 1.0 : -1.0;
            EXPECT_GT(v * sign, 0.0) << "row " << c.firstRow + t;
            sum += v;
            // Mid-nodes of edges inside a corner section lie half way between their corners.
            static constexpr int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};
            for (int e = 0; e < 6; ++e) {
                const NodeRef& a = m.refs[kEdge[e][0]];
                const NodeRef& b = m.refs[kEdge[e][1]];
                const NodeRef& mid = m.refs[4 + e];
                if (a.section != b.section) {
                    EXPECT_EQ(mid.section, 1) << "row " << c.firstRow + t << " edge " << e;
                    // An edge between the corner sections has its mid-node in section 1; its row
                    // and offset are not compared.
                    continue;
                }
                EXPECT_EQ(mid.section, a.section);
                // Edges touching the collapsed front row of a wedge are exempt from the averaging
                // rule.
                if (!(c.wedge && (a.row == 0 || b.row == 0))) {
                    EXPECT_EQ(mid.row, (a.row + b.row) / 2) << "row " << c.firstRow + t << " edge " << e;
                    EXPECT_EQ(mid.offset, (a.offset + b.offset) / 2) << "row " << c.firstRow + t << " edge " << e;
                }
            }
        }
        EXPECT_NEAR(std::fabs(sum), c.volume, 1e-12) << "first row " << c.firstRow;
    }
}

TEST(NodeMapsTest, FaceMapsHaveTheirCounts) {
    for (int q = 0; q < 3; ++q) EXPECT_EQ(Quad(q).count, 8);
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(Triangle(t).count, 6);
        EXPECT_EQ(OuterTriangle(t).count, 6);
        // Crack-face triangles use offset 0 alone, so an iterator reaches another face by changing
        // its row starts.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Triangle(t).refs[k].offset, 0);
    }
    // The mid-section of a brick ring has two node rows, so its outer row is row 1 there.
    EXPECT_TRUE(Same(Quad(2).refs[5], {1, 1, 1}));
    EXPECT_EQ(QuadWeights(3)[6], 1.0);
    EXPECT_EQ(QuadWeights(3)[4], 0.0);
}

}  // namespace
}  // namespace FractureParams::NodeMaps
