#pragma once
// Mesh files the user flaw tests write themselves: the unit disk z = 0 as 64 triangles around
// its centre, as ASCII STL and as an input deck of surface-effect triangles with node
// components, and one 8-node brick as an input deck. Header-only.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace UserMeshFiles {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

inline constexpr int kRim = 64;

inline Vec3D Rim(int i)
{
    const double angle = 2.0 * M_PI * (i % kRim) / kRim;
    return Vec3D(std::cos(angle), std::sin(angle), 0.0);
}

// The unit disk in the plane z = 0 as 64 triangles around its centre.
inline std::string StlDisk()
{
    std::string text = "solid disk\n";
    char line[200];
    for (int i = 0; i < kRim; ++i) {
        const Vec3D a = Rim(i), b = Rim(i + 1);
        text += "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n";
        std::snprintf(line, sizeof line, "  vertex %.17g %.17g 0\n  vertex %.17g %.17g 0\n", a.x, a.y, b.x, b.y);
        text += line;
        text += " endloop\nendfacet\n";
    }
    return text + "endsolid disk\n";
}

inline std::string CmBlock(const char* name, const List<int>& ids)
{
    std::string text = std::string("CMBLOCK,") + name + ",NODE," + std::to_string(ids.Count()) + "\n(8i10)\n";
    char field[16];
    for (int i = 0; i < ids.Count(); ++i) {
        std::snprintf(field, sizeof field, "%10d", ids[i]);
        text += field;
        if (i % 8 == 7 || i + 1 == ids.Count()) text += "\n";
    }
    return text;
}

// The same disk as an input deck of surface-effect triangles (I J K K), node 1 the centre and
// nodes 2 to 65 the rim, with the node components ALL, FRONT (five rim nodes) and EDGE.
inline std::string CdbDisk()
{
    std::string text = "/PREP7\nET,1,154\nNBLOCK,6,SOLID,65,65\n(3i9,6e21.13e3)\n";
    char line[256];
    for (int n = 1; n <= kRim + 1; ++n) {
        const Vec3D p = n == 1 ? Vec3D(0, 0, 0) : Rim(n - 2);
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", n, 0, 0, p.x, p.y, p.z);
        text += line;
    }
    text += "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,64,64\n(19i8)\n";
    for (int e = 1; e <= kRim; ++e) {
        const int b = e + 1, c = e == kRim ? 2 : e + 2;
        std::snprintf(line, sizeof line, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", 1, 1, 1, 1, 0, 0, 0, 0, 4,
                      0, e, 1, b, c, c);
        text += line;
    }
    text += "      -1\n";
    List<int> all, front, edge;
    for (int n = 1; n <= kRim + 1; ++n) all.Append(n);
    for (int n = 2; n <= 6; ++n) front.Append(n);
    for (int n = 2; n <= kRim + 1; ++n) edge.Append(n);
    text += CmBlock("ALL", all) + CmBlock("FRONT", front) + CmBlock("EDGE", edge);
    return text;
}

inline std::string BrickCdb()
{
    FemModel brick;
    const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) brick.AddNode(i + 1, Vec3D(corners[i][0], corners[i][1], corners[i][2]), 0);
    brick.AddElem(1, 1, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    std::ostringstream cdb;
    AnsysOutOptions options;
    if (!WriteAnsysModel(cdb, brick, options, kAnsysWriteModel, "brick.cdb")) return "";
    return cdb.str();
}

}  // namespace UserMeshFiles
