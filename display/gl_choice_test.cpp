/*
 * Checks display rules that need no window or OpenGL context: the back-end choice, the far-to-near
 * order of transparent triangles, the marker bitmaps and the sphere mesh. The choice is driven by
 * literal inputs. The bitmap and mesh tests recompute geometric properties from the constant
 * tables, so a mistyped entry shows up as lost symmetry, a wrong size or a broken surface.
 */
#include "display/gl_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "display/display_backend.hpp"

namespace {

using namespace KELView;

TEST(ChooseGlBackend, VersionTable)
{
    const struct {
        GlRequest request;
        bool loaderOk;
        const char* version;
        GlBackend want;
    } cases[] = {
        {kGlV45, true, "4.6 (Core Profile) Mesa 23.0", kGlBackendV45},
        {kGlV45, true, "4.5", kGlBackendV45},
        {kGlV45, true, "3.3", kGlBackendV1},
        {kGlV45, true, "4.1 Metal - 83", kGlBackendV1},
        {kGlV45, true, "5.0", kGlBackendV45},
        {kGlV45, true, "10.0", kGlBackendV45},
        {kGlV45, true, "4.10", kGlBackendV45},  // minor 10 is above 5
        {kGlV45, false, "4.6", kGlBackendV1},   // the loader failed
        {kGlV45, true, nullptr, kGlBackendV1},
        {kGlV45, true, "", kGlBackendV1},
        {kGlV45, true, "OpenGL ES 3.2", kGlBackendV1},
        {kGlV45, true, "4", kGlBackendV1},
        {kGlV1, true, "4.6", kGlBackendV1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseGlBackend(c.request, c.loaderOk, c.version), c.want) << (c.version ? c.version : "(null)");
    }
}

TEST(ChooseGlBackend, VersionOneDoesNotReadTheString)
{
    // An address that must not be read: a 1.1 request decides without it.
    const char* poison = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(1));
    EXPECT_EQ(ChooseGlBackend(kGlV1, true, poison), kGlBackendV1);
}

TEST(SortFarthestFirst, OrdersByDecreasingSquaredDistance)
{
    // The negative z tells squared distance from signed depth: -7 gives 49 and must sort before 5
    // with 25.
    KTools::List<DisplayBackend::TransTriItem> items;
    for (double z : {5.0, -7.0, 2.0, 7.5}) {
        DisplayBackend::TransTriItem item;
        item.centroid = KTools::Vec3D(0, 0, z);
        items.Append(item);
    }
    DisplayBackend::SortFarthestFirst(items, KTools::Vec3D(0, 0, 0));
    const double want[] = {7.5, -7.0, 5.0, 2.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].centroid.z, want[i]);
        // The sort leaves its squared distance in key; 56.25, 49, 25 and 4 are exact in a double,
        // so no tolerance is needed.
        EXPECT_EQ(items[i].key, want[i] * want[i]);
    }
}

TEST(MarkerBitmaps, ShapesAreCentredOnColumn3Row3)
{
    for (std::size_t type = 0; type < MarkerBitmaps.size(); ++type) {
        const auto& rows = MarkerBitmaps[type];
        // The limits start outside 0..7, so the first lit pixel replaces all four.
        int minC = 8, maxC = -1, minR = 8, maxR = -1, lit = 0;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                // The top bit is column 0: 0x10 shifted right by 7 - 3 leaves 1, which is column
                // 3.
                if (((rows[static_cast<std::size_t>(r)] >> (7 - c)) & 1) == 0) continue;
                ++lit;
                minC = std::min(minC, c);
                maxC = std::max(maxC, c);
                minR = std::min(minR, r);
                maxR = std::max(maxR, r);
            }
        }
        ASSERT_GT(lit, 0) << type;
        // A 7-wide shape spans columns 0 to 6 and a 3-wide one 2 to 4; both sum to 6.
        EXPECT_EQ(minC + maxC, 6) << type;  // symmetric about column 3
        EXPECT_EQ(minR + maxR, 6) << type;  // and about row 3
        EXPECT_EQ(maxC - minC, maxR - minR) << type;
        const int size = maxC - minC + 1;
        // One size per marker type in table order; a bitmap added to the table needs an entry
        // here, as type indexes this array directly.
        const int wantSize[] = {7, 5, 3, 1, 7, 5, 3, 7, 5, 3, 7, 5, 3, 7, 5, 3, 7, 5};
        EXPECT_EQ(size, wantSize[type]) << type;
    }
    EXPECT_EQ(MarkerBitmaps[3][3], 0x10);  // the single pixel is column 3 of row 3
}

TEST(SphereMesh, UnitVerticesAndOutwardClosedSurface)
{
    std::set<std::pair<int, int>> edges;
    for (const auto& v : SphereMesh::vertices) {
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, 1e-15);
    }
    for (const auto& t : SphereMesh::triangles) {
        const auto& a = SphereMesh::vertices[static_cast<std::size_t>(t[0])];
        const auto& b = SphereMesh::vertices[static_cast<std::size_t>(t[1])];
        const auto& c = SphereMesh::vertices[static_cast<std::size_t>(t[2])];
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        // The cross product of two sides follows the winding; a positive dot product with a corner
        // means it points away from the origin.
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0);
        for (int k = 0; k < 3; ++k) {
            // Each directed edge once: a closed, consistently wound surface.
            EXPECT_TRUE(edges.insert({t[static_cast<std::size_t>(k)], t[static_cast<std::size_t>((k + 1) % 3)]}).second);
        }
    }
    // Euler's formula V - E + F = 2: 60 triangles give 180 directed edges, hence 90 edges, and 32
    // - 90 + 60 = 2.
    EXPECT_EQ(32 - static_cast<int>(edges.size()) / 2 + 60, 2);
}

}  // namespace
