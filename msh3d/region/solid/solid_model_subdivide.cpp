// Face subdivision: a trimmed face becomes one plain Bezier-triangle face per triangle of its
// parameter-domain triangulation, neighbouring sub-triangles sharing the points of their common
// side.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/geometry/bez_from_normals.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezBoundary;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Above this corner distortion the patch's sides come from its boundary alone (and on a flat
// face its centre too): sampling a badly shaped thirds patch would carry its distortion into
// the interior.
constexpr double kDirectDistortion = 25.0;

// The control-point nodes of a cubic Bezier triangle, in control-point order.
constexpr double kNodes[10][2] = {{0, 1},         {0, 2.0 / 3},     {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3},
                                  {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {0, 0},         {1.0 / 3, 0},
                                  {2.0 / 3, 0},   {1, 0}};

// Whether every control point of the patch lies in the plane of its corners: a flat face, on
// which a piece built from its boundary lies in the face whatever its shape.
bool IsFlat(const CubicBezSurf& surface)
{
    const Vec3D& a = surface.ControlPoint(0);
    const Vec3D normal = (surface.ControlPoint(6) - a).Cross(surface.ControlPoint(9) - a);
    const double size = std::max((surface.ControlPoint(6) - a).Length(), (surface.ControlPoint(9) - a).Length());
    if (!(normal.Length() > 0.0)) return false;
    const Vec3D unit = normal.Normalized();
    for (int k = 0; k < 10; ++k)
        if (std::fabs(unit.Dot(surface.ControlPoint(k) - a)) > 1e-9 * size) return false;
    return true;
}

}  // namespace

bool SplitFaceIntoTriangles(const SolidModel& source, bool checkFolds, int /*sourceFace*/,
                            const SolidModel::Face& face, const TrimmedFace& geometry,
                            const KTools::Dict<UPair<int>, SolidModel::SidePoints>& sidePoints, int& nextFaceId,
                            SolidModel& target)
{
    // Every piece's surface first, so that a folded piece adds nothing; the pieces themselves
    // are built only as they are added (a TrimmedFace record is large).
    const int count = geometry.triangles.Count();
    std::vector<CubicBezSurf> surfaces;
    surfaces.reserve(static_cast<std::size_t>(count));
    std::vector<List<int>> pieceIds;
    pieceIds.reserve(static_cast<std::size_t>(count));
    const bool curved = !IsFlat(geometry.surface);
    for (const KTools::UTriple<int>& triangle : geometry.triangles) {
        const int corners[3] = {triangle.first, triangle.second, triangle.third};
        const List<int> ids = {geometry.vertexIds[corners[0]], geometry.vertexIds[corners[1]],
                               geometry.vertexIds[corners[2]]};
        CubicBezBoundary record;
        for (int j = 0; j < 3; ++j) record.Corner(j) = source.GetVertexPoint(ids[j]);
        for (int j = 0; j < 3; ++j) {
            const int a = corners[j];
            const int b = corners[(j + 1) % 3];
            const SolidModel::SidePoints* side = sidePoints.Lookup(UPair<int>{std::min(a, b), std::max(a, b)});
            // Every side of the triangulation has its points fixed before the subdivision.
            KEL_ASSERT(side != nullptr);
            record.EdgePoint(j, 0) = a < b ? side->points[0] : side->points[1];
            record.EdgePoint(j, 1) = a < b ? side->points[1] : side->points[0];
        }
        if (checkFolds && record.IsFolded()) return false;

        CubicBezSurf surface;
        const int placed = geometry.params.Count();
        if (record.Distortion() <= kDirectDistortion) {
            const CubicBezSurf thirds = CubicBezSurf::FromEdgeThirds(record);
            Vec3D samples[10];
            for (int k = 0; k < 10; ++k) samples[k] = thirds.Evaluate(kNodes[k][0], kNodes[k][1]);
            // The centre comes from the face itself, so the piece follows the face's bulge.
            Vec2D uv(1.0 / 3, 1.0 / 3);
            Vec3D nearest = samples[4];
            if (geometry.surface.ClosestPoint(samples[4], uv, nearest, true)) samples[4] = nearest;
            surface = CubicBezSurf(1, samples, 1);
        } else if (curved && corners[0] < placed && corners[1] < placed && corners[2] < placed) {
            // A badly shaped piece of a curved face is mostly a sliver (an old edge cut a hair's
            // breadth from the rim it runs along). Its boundary alone misses the face at the
            // centre by the cubic part of its long sides, more than the sliver is wide: the patch
            // stood on edge, and its sides met the face's next piece as at a crease, which cut
            // the sliver off as a face of its own. The face's nearest point to that centre lies
            // off across the sliver; the face at the middle of the piece's corners, in the face's
            // own parameters, is the centre of the face's own part over the piece.
            const CubicBezSurf boundary(0, record.points, 0);
            Vec3D samples[10];
            for (int k = 0; k < 10; ++k) samples[k] = boundary.Evaluate(kNodes[k][0], kNodes[k][1]);
            const Vec2D middle =
                (geometry.params[corners[0]] + geometry.params[corners[1]] + geometry.params[corners[2]]) * (1.0 / 3);
            samples[4] = geometry.surface.Evaluate(middle.x, middle.y);
            surface = CubicBezSurf(1, samples, 1);
        } else {
            surface = CubicBezSurf(0, record.points, 0);
        }
        surfaces.push_back(std::move(surface));
        pieceIds.push_back(ids);
    }

    const Vec3D p0(0.0, 1.0, 0.0);
    const Vec3D p1(0.0, 0.0, 0.0);
    const Vec3D p2(1.0, 0.0, 0.0);
    List<BSpline3D> sides;
    sides.Append(BSpline3D(List<Vec3D>{p0, p1}, false));
    sides.Append(BSpline3D(List<Vec3D>{p1, p2}, false));
    sides.Append(BSpline3D(List<Vec3D>{p2, p0}, false));
    for (int i = 0; i < count; ++i) {
        const CubicBezSurf& surface = surfaces[static_cast<std::size_t>(i)];
        List<CartEdge> edgeCurves;
        for (int k = 0; k < 3; ++k) {
            const KTools::CubicBezCurve curve = surface.EdgeCurve(k);
            edgeCurves.Append(CartEdge(curve.P));
        }
        TrimmedFace piece(nextFaceId, surface, pieceIds[static_cast<std::size_t>(i)], sides, face.regionA,
                          face.regionB, edgeCurves);
        target.AddTrimmedFace(nextFaceId, face.flags, std::move(piece));
        ++nextFaceId;
    }
    return true;
}

}  // namespace Msh3D
