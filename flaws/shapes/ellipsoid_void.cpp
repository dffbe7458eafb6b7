/*
 * Scales 32 fixed directions onto the ellipsoid, pairs each point with an inward unit normal and
 * spans 60 cubic patches between them. The constructor only stores the dimensions, so there is no
 * surface until Build has run. Build can be repeated, since it starts from an emptied flaw, and it
 * ends by refilling the vertex table from the patches.
 */
#include "flaws/shapes/ellipsoid_void.hpp"

#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace {

using KTools::Vec3D;

// Each table row made from these has length 1, for instance kS * kS + kL * kL = 0.2764 + 0.7236 =
// 1, so the scaled points lie on the ellipsoid to rounding.
constexpr double kS = 0.525731112119134;
constexpr double kL = 0.85065080835204;
constexpr double kP = 0.934172358962716;
constexpr double kQ = 0.35682208977309;
constexpr double kK = 0.577350269189626;

// Ids 0 to 11: the icosahedron; 12 to 31: the dodecahedron.
constexpr double kDirections[32][3] = {
    {0, kS, kL},    {0, kS, -kL},   {0, -kS, kL},   {0, -kS, -kL},  {kS, kL, 0},    {kS, -kL, 0},  {-kS, kL, 0},
    {-kS, -kL, 0},  {kL, 0, kS},    {-kL, 0, kS},   {kL, 0, -kS},   {-kL, 0, -kS},  {kP, kQ, 0},   {-kP, kQ, 0},
    {kP, -kQ, 0},   {-kP, -kQ, 0},  {kQ, 0, kP},    {kQ, 0, -kP},   {-kQ, 0, kP},   {-kQ, 0, -kP}, {0, kP, kQ},
    {0, -kP, kQ},   {0, kP, -kQ},   {0, -kP, -kQ},  {-kK, -kK, -kK}, {kK, -kK, -kK}, {-kK, kK, -kK}, {kK, kK, -kK},
    {-kK, -kK, kK}, {kK, -kK, kK},  {-kK, kK, kK},  {kK, kK, kK}};

// Five triangles round each icosahedron vertex, each wound so that its normal points inwards.
constexpr int kTriangles[60][3] = {
    {0, 31, 16},  {0, 20, 31},  {0, 30, 20},  {0, 18, 30},  {0, 16, 18},  {1, 19, 17},  {1, 26, 19},  {1, 22, 26},
    {1, 27, 22},  {1, 17, 27},  {2, 18, 16},  {2, 28, 18},  {2, 21, 28},  {2, 29, 21},  {2, 16, 29},  {3, 25, 17},
    {3, 23, 25},  {3, 24, 23},  {3, 19, 24},  {3, 17, 19},  {4, 27, 12},  {4, 22, 27},  {4, 20, 22},  {4, 31, 20},
    {4, 12, 31},  {5, 29, 14},  {5, 21, 29},  {5, 23, 21},  {5, 25, 23},  {5, 14, 25},  {6, 30, 13},  {6, 20, 30},
    {6, 22, 20},  {6, 26, 22},  {6, 13, 26},  {7, 24, 15},  {7, 23, 24},  {7, 21, 23},  {7, 28, 21},  {7, 15, 28},
    {8, 31, 12},  {8, 16, 31},  {8, 29, 16},  {8, 14, 29},  {8, 12, 14},  {9, 15, 13},  {9, 28, 15},  {9, 18, 28},
    {9, 30, 18},  {9, 13, 30},  {10, 14, 12}, {10, 25, 14}, {10, 17, 25}, {10, 27, 17}, {10, 12, 27}, {11, 26, 13},
    {11, 19, 26}, {11, 24, 19}, {11, 15, 24}, {11, 13, 15}};

}  // namespace

Ellipsoid::Ellipsoid(const KTools::List<double>& dimensions) : ParametricFlaw(0)
{
    params = dimensions;
}

void Ellipsoid::Build()
{
    Reset();
    // The count is tested first because the later terms index params[0] to params[2].
    if (params.Count() < 3 || params[0] <= 0.0 || params[1] <= 0.0 || params[2] <= 0.0) return;
    const double a = params[0], b = params[1], c = params[2];
    Vec3D points[32], normals[32];
    for (int i = 0; i < 32; ++i) {
        points[i] = Vec3D(a * kDirections[i][0], b * kDirections[i][1], c * kDirections[i][2]);
        // The gradient of x*x/(a*a) + y*y/(b*b) + z*z/(c*c) without its factor 2, which
        // normalising cancels; the minus turns it inwards. With semi-axes 3, 2, 0.5, direction 4
        // gives the point (1.577, 1.701, 0) and the normal (-0.381, -0.925, 0), which is not
        // radial.
        normals[i] = -1.0 * Vec3D(points[i].x / (a * a), points[i].y / (b * b), points[i].z / (c * c)).Normalized();
        vertices.Insert(i, points[i]);
    }
    for (const auto& t : kTriangles) {
        const Vec3D corners[3] = {points[t[0]], points[t[1]], points[t[2]]};
        const Vec3D cornerNormals[3] = {normals[t[0]], normals[t[1]], normals[t[2]]};
        patches.Append(Patch{t[0], t[1], t[2], KTools::CubicBezSurf(corners, cornerNormals)});
    }
    // Ids 0 to 31 all occur in kTriangles, so the refilled table again has 32 entries.
    RebuildVertices();
}
