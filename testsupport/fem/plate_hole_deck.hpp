#pragma once
// Test-only: the gmsh plate with a hole (testdata/gmsh/plate_hole_h*.geo: 40 x 6 x 30, x from 0,
// y from 0 through the thickness, z from -15, a hole of radius 3 along y centred at x = 20,
// z = 7) as an ABAQUS deck of ten-node tetrahedra, held on its face x = 0 and loaded through its
// hole: pinned by a distributing coupling, pressed on the whole hole, or pressed on the hole's
// quarter facing +x alone as a pin's bearing in a lug. Header only; the mesh reading needs
// kel_testsupport_gmsh.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/fem/gmsh_msh.hpp"

namespace KelTest {

/// Ten-node tetrahedra in the ABAQUS node order (corners, then the mid-side nodes of edges 1-2,
/// 2-3, 3-1, 1-4, 2-4, 3-4) and their nodes.
struct Tet10Mesh {
    std::map<int, KTools::Vec3D> nodes;
    std::vector<std::array<int, 10>> tets;
};

/// The ten-node tetrahedra of the .geo `relativeGeo` (under testdata/) meshed by gmsh into
/// `folder`; empty when gmsh is missing or failed. gmsh numbers the last two mid-side nodes the
/// other way round from ABAQUS.
inline Tet10Mesh MeshTet10WithGmsh(const std::string& relativeGeo, const std::string& folder)
{
    Tet10Mesh mesh;
    const std::string msh = MeshWithGmsh(relativeGeo, folder);
    if (msh.empty()) return mesh;
    const GmshMesh gmsh = ReadGmsh22(msh);
    mesh.nodes = gmsh.nodes;
    for (const GmshElement& e : gmsh.OfType(11)) {
        std::array<int, 10> t{};
        for (size_t k = 0; k < 10; ++k) t[k] = e.nodes[k];
        std::swap(t[8], t[9]);
        mesh.tets.push_back(t);
    }
    return mesh;
}

/// The nodes of face S1..S4 of a ten-node tetrahedron (0-based in its node list): the corners,
/// then the mid-side nodes of the edges from corner 1 to 2, 2 to 3 and 3 to 1.
constexpr int kTet10FaceNodes[4][6] = {{0, 1, 2, 4, 5, 6}, {0, 3, 1, 7, 8, 4}, {1, 3, 2, 8, 9, 5}, {2, 3, 0, 9, 7, 6}};

constexpr double kPlateHoleX = 20.0, kPlateHoleZ = 7.0, kPlateHoleRadius = 3.0;   // the hole's axis along y
constexpr double kPlateThickness = 6.0;

/// The vector area of a six-node triangle (corners, then the mid-sides of the edges from corner
/// 1 to 2, 2 to 3, 3 to 1) by its quadratic shape: the integral over the unit triangle of
/// dx/du x dx/dv, whose factors are linear in (u, v), so the three-point rule of degree two at
/// (1/6, 1/6), (2/3, 1/6), (1/6, 2/3) gives it exactly.
inline KTools::Vec3D QuadraticTriangleVectorArea(const KTools::Vec3D (&x)[6])
{
    const double points[3][2] = {{1.0 / 6.0, 1.0 / 6.0}, {2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0}};
    KTools::Vec3D area(0.0, 0.0, 0.0);
    for (const auto& [u, v] : points) {
        const double l = 1.0 - u - v;
        // dN/du and dN/dv of N = l(2l - 1), u(2u - 1), v(2v - 1), 4lu, 4uv, 4vl.
        const double du[6] = {1.0 - 4.0 * l, 4.0 * u - 1.0, 0.0, 4.0 * (l - u), 4.0 * v, -4.0 * v};
        const double dv[6] = {1.0 - 4.0 * l, 0.0, 4.0 * v - 1.0, -4.0 * u, 4.0 * u, 4.0 * (l - v)};
        KTools::Vec3D xu(0.0, 0.0, 0.0), xv(0.0, 0.0, 0.0);
        for (size_t i = 0; i < 6; ++i) {
            xu += x[i] * du[i];
            xv += x[i] * dv[i];
        }
        area += xu.Cross(xv) * (1.0 / 6.0);
    }
    return area;
}

/// How far a point lies from the hole's axis.
inline double PlateHoleRadiusAt(const KTools::Vec3D& p) { return std::hypot(p.x - kPlateHoleX, p.z - kPlateHoleZ); }

/// Whether a point lies within 45 degrees of +x round the hole's axis (to `slack` along x): the
/// quarter a pin pulled along +x bears on.
inline bool InPlateBearingQuarter(const KTools::Vec3D& p, double slack)
{
    return p.x - kPlateHoleX >= std::cos(std::numbers::pi / 4.0) * kPlateHoleRadius - slack;
}

/// The faces of the mesh on the hole (every corner on its circle), or only those of the bearing
/// quarter (every corner in it too): (element from 1, face from 1), face by face in the element
/// order of each face label.
inline std::vector<std::pair<int, int>> PlateHoleFaces(const Tet10Mesh& plate, bool bearingOnly)
{
    std::vector<std::pair<int, int>> faces;
    for (int k = 1; k <= 4; ++k)
        for (size_t e = 0; e < plate.tets.size(); ++e) {
            bool on = true;
            for (int c = 0; c < 3; ++c) {
                const KTools::Vec3D& x = plate.nodes.at(plate.tets[e][static_cast<size_t>(kTet10FaceNodes[k - 1][c])]);
                on = on && std::fabs(PlateHoleRadiusAt(x) - kPlateHoleRadius) < 1e-6 * kPlateHoleRadius &&
                     (!bearingOnly || InPlateBearingQuarter(x, 1e-9));
            }
            if (on) faces.emplace_back(static_cast<int>(e) + 1, k);
        }
    return faces;
}

/// How the hole is loaded: pinned (a distributing coupling of the hole's faces, element surface
/// HOLE, to a reference node PIN at the hole's centre, held there), pressed (the pressure on
/// HOLE), or as a lug's bearing (the pressure on the faces of the hole's quarter facing +x
/// alone, the surface BEARING, as a CAE tool writes a partitioned bore).
enum class HoleLoad { kPinned, kPressed, kBearing };

/// The plate as an ABAQUS deck, its nodes and elements by the mesh's ids (elements from 1), held
/// in all three directions on x = 0 (node set HELD), with the hole loaded as `load` says by
/// `pressure`.
inline std::string PlateHoleDeck(const Tet10Mesh& plate, HoleLoad load, double pressure = 10.0)
{
    const auto number = [](double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", v);
        return std::string(text);
    };
    std::ostringstream deck;
    deck << "*HEADING\nplate with a hole\n*NODE\n";
    const auto place = [&](const KTools::Vec3D& p) { return number(p.x) + ", " + number(p.y) + ", " + number(p.z); };
    for (const auto& [id, p] : plate.nodes) deck << id << ", " << place(p) << '\n';
    // The pin's node takes 99999, or on a mesh that has so many nodes the id after its last: no
    // node of the mesh's may share it.
    const int pin = std::max(99999, plate.nodes.empty() ? 1 : plate.nodes.rbegin()->first + 1);
    deck << pin << ", " << place(KTools::Vec3D(kPlateHoleX, 0.5 * kPlateThickness, kPlateHoleZ)) << '\n';
    deck << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    for (size_t e = 0; e < plate.tets.size(); ++e) {
        deck << e + 1;
        for (const int n : plate.tets[e]) deck << ", " << n;
        deck << '\n';
    }
    deck << "*NSET, NSET=HELD\n";
    for (const auto& [id, p] : plate.nodes)
        if (std::fabs(p.x) < 1e-9) deck << id << '\n';
    deck << "*NSET, NSET=PIN\n" << pin << '\n';
    // An element surface of the faces, one element set per face label.
    const auto surface = [&](const std::string& name, const std::vector<std::pair<int, int>>& faces) {
        std::string lines = "*SURFACE, TYPE=ELEMENT, NAME=" + name + '\n';
        for (int k = 1; k <= 4; ++k) {
            std::string elems;
            for (const auto& [e, label] : faces)
                if (label == k) elems += std::to_string(e) + '\n';
            if (elems.empty()) continue;
            deck << "*ELSET, ELSET=" << name << "_S" << k << '\n' << elems;
            lines += name + "_S" + std::to_string(k) + ", S" + std::to_string(k) + '\n';
        }
        deck << lines;
    };
    surface("HOLE", PlateHoleFaces(plate, false));
    if (load == HoleLoad::kBearing) surface("BEARING", PlateHoleFaces(plate, true));
    if (load == HoleLoad::kPinned)
        deck << "*COUPLING, CONSTRAINT NAME=PINNED, REF NODE=PIN, SURFACE=HOLE\n*DISTRIBUTING\n";
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
            "*STEP\n*STATIC\n*BOUNDARY\nHELD, 1, 3\n";
    if (load == HoleLoad::kPinned)
        deck << "PIN, 1, 3\n";
    else
        deck << "*DSLOAD\n" << (load == HoleLoad::kPressed ? "HOLE" : "BEARING") << ", P, " << number(pressure) << '\n';
    deck << "*END STEP\n";
    return deck.str();
}

}  // namespace KelTest
