#pragma once
// Test support for the remesh region: the crack region's tables a region points to, and the
// unit cube [0, 1]^3 as twelve triangles around region 0.
#include <array>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D::Testing {

struct Tables {
    SolidModel model;
    KTools::Dict<int, NewPoint> nodeTable;
    OutputMesh counters;
    KTools::Dict<int, int> materials;
    KTools::List<QuadPair> quadPairs;
    KTools::Dict<int, int> flagged;
    KTools::Dict<int, int> intersections;

    std::unique_ptr<RmshRegion3D> MakeRegion(bool quadFlag = false)
    {
        return std::make_unique<RmshRegion3D>(&model, &nodeTable, &counters, &materials, &quadPairs, &flagged,
                                              &intersections, quadFlag);
    }
};

/// Faces 1 .. 12 of the unit cube, vertices 1 .. 8 (the bottom 1 2 3 4 counter-clockwise from
/// +z, the top 5 6 7 8 above them); region 0 (inside) sees every face inward, region -1 outside.
inline void AddUnitCube(SolidModel& model)
{
    using KTools::Vec3D;
    const Vec3D c[9] = {{}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int face = 1;
    for (const auto& q : quads)
        for (const auto& tri : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            const Vec3D p[3] = {c[tri[0]], c[tri[1]], c[tri[2]]};
            model.AddTriangle(face++, 0, -1, 0, tri.data(), p, false);  // region 0 sees them reversed: inward
        }
    for (const int region : {0, -1}) {
        SolidModel::RegionTopoFaces entry;
        entry.region = region;
        model.regionTopoFaces.Insert(region, entry);
    }
}

}  // namespace Msh3D::Testing
