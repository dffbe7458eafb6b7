// Node positions taken from a surface mesh and put back on the volume mesh made from it.
#include "ktools/fem/edit/node_position_table.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::Vec3D;

// A coordinate as a file written with six significant digits gives it back.
double SixDigits(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

bool SameBits(const Vec3D& a, const Vec3D& b) { return std::memcmp(&a, &b, sizeof(Vec3D)) == 0; }

TEST(NodePositionTable, VolumeMeshGetsTheSurfaceNodesOwnPositionsBack)
{
    // Positions that six digits cannot hold.
    const Vec3D exact[] = {{1.0 / 3.0, std::sqrt(2.0), -2.0 / 7.0},
                           {M_PI * 1e-7, 1e5 + 1.0 / 9.0, 0.1},
                           {-1.0 / 11.0, 2.0 / 3.0, std::exp(1.0)}};
    const int ids[] = {3, 17, 250};
    FemModel surface;
    for (int i = 0; i < 3; ++i) surface.AddNode(ids[i], exact[i], 0);
    surface.AddRefNode(900, Vec3D(4, 4, 4));   // a pilot node is no node of the mesh

    const Dict<int, Vec3D> table = KTools::GetNodePositionTable(surface);
    ASSERT_EQ(table.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_TRUE(table.Contains(ids[i]));
        EXPECT_TRUE(SameBits(*table.Lookup(ids[i]), exact[i]));
    }

    // The volume mesh as the outside mesher hands it back: the surface nodes at their written
    // coordinates, and a node of its own inside.
    FemModel volume;
    for (int i = 0; i < 3; ++i)
        volume.AddNode(ids[i], Vec3D(SixDigits(exact[i].x), SixDigits(exact[i].y), SixDigits(exact[i].z)), 0);
    const Vec3D inner(0.25, 0.5, 0.75);
    volume.AddNode(40, inner, 0);
    ASSERT_FALSE(SameBits(volume.FindNode(3)->position, exact[0]));

    Dict<int, Vec3D> withStranger = table;
    withStranger.Insert(77, Vec3D(9, 9, 9));   // no node of the volume mesh
    KTools::ApplyNodePositionTable(withStranger, volume);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_TRUE(SameBits(volume.FindNode(ids[i])->position, exact[i]));
    }
    EXPECT_TRUE(SameBits(volume.FindNode(40)->position, inner));
    EXPECT_FALSE(volume.HasNode(77));
    EXPECT_EQ(volume.nodes.Count(), 4);
}

TEST(NodePositionTable, EmptyModelGivesAnEmptyTable)
{
    const FemModel empty;
    EXPECT_EQ(KTools::GetNodePositionTable(empty).Count(), 0);
}

}  // namespace
