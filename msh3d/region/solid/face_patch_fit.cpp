// Smooth cubic Bezier triangles for the faces of every topological face: corner normals averaged
// over the topological face (angle-weighted), split into sectors where topological edges cross
// a fan of faces, and sides along topological edges bent onto the edges' splines.
#include <algorithm>
#include <cmath>

#include "ktools/geometry/bez_from_normals.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezBoundary;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Above this corner distortion the boundary is kept as sampled and the interior is not taken
// from the corner normals.
constexpr double kNormalDistortionLimit = 15.0;

// Accumulates normals weighted by corner angle, so the result does not depend on how a flat part
// is cut into triangles: two corners of 45 degrees weigh pi/4 + pi/4, the same as one corner of 90
// degrees.
struct NormalSum {
    Vec3D sum;
    double angle = 0.0;
    void Add(const Vec3D& normal, double weight)
    {
        sum = sum + normal * weight;
        angle += weight;
    }
    // Dividing by the total angle does not change the direction; the test keeps an empty sum, or
    // one of zero-angle corners only, from dividing by zero.
    Vec3D Unit() const { return angle != 0.0 ? (sum * (1.0 / angle)).Normalized() : Vec3D(); }
};

// Corner angle and unit normal of a triangle at its corner `k` (loop p0 p1 p2).
struct Corner {
    double angle = 0.0;
    Vec3D normal;
};

// The normal follows the loop order by the right-hand rule. For (0,0,0), (1,0,0), (0,1,0) and k =
// 0 the angle is pi/2 and the normal (0,0,1); reversing the loop flips the normal.
Corner CornerOf(const Vec3D points[3], int k)
{
    const Vec3D& w = points[k];
    const Vec3D toNext = (points[(k + 1) % 3] - w).Normalized();
    const Vec3D toPrev = (points[(k + 2) % 3] - w).Normalized();
    Corner c;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    c.angle = std::fabs(std::acos(std::clamp(toNext.Dot(toPrev), -1.0, 1.0)));
    c.normal = toNext.Cross(toPrev).Normalized();
    return c;
}

}  // namespace

// Works on one topological face at a time, in three passes: average the corner normals at each
// vertex, replace the average by sector normals where edges divide a vertex's fan, then build one
// patch per face. The order matters, because the sectors are measured in the plane of the averaged
// normal and the patches read both results.
void SolidModel::FitFacePatches(const Dict<int, BSpline3D>& edgeSplines, Dict<int, CubicBezSurf>& out) const
{
    // Which vertices the topological edges join, and where every edge of theirs lies on them.
    Dict<int, List<int>> neighbours;
    // Lets the last pass get from a side of a triangle to its spline parameters. Segments with a
    // negative edge id are left out, so they never bend a side.
    Dict<int, UPair<int>> segmentOf;  // edge -> (topoEdges key, segment index)
    for (auto it = topoEdges.Begin(); it.Valid(); it.Next()) {
        const TopoEdge& edge = it.Value();
        for (int i = 0; i < edge.segments.Count(); ++i) {
            const EdgeSegData& s = edge.segments[i];
            if (!neighbours.Contains(s.first)) neighbours.Insert(s.first, List<int>());
            neighbours.Lookup(s.first)->AppendUnique(s.second);
            if (!neighbours.Contains(s.second)) neighbours.Insert(s.second, List<int>());
            neighbours.Lookup(s.second)->AppendUnique(s.first);
            if (s.edge >= 0) segmentOf.Insert(s.edge, UPair<int>{it.Key(), i});
        }
    }

    auto point = [this](int v) { return GetVertexPoint(v); };
    struct Triangle {
        bool valid = false;
        int ids[3] = {0, 0, 0};
        Vec3D points[3];
    };
    // The first three corners of the face's loop; not valid for a face that is gone or has
    // fewer than three corners.
    auto triangleOf = [&](int face) {
        const List<int> loop = GetFaceVertices(face);
        Triangle t;
        if (loop.Count() < 3) return t;
        t.valid = true;
        for (int k = 0; k < 3; ++k) {
            t.ids[k] = loop[k];
            t.points[k] = point(loop[k]);
        }
        return t;
    };

    for (auto tit = topoFaces.Begin(); tit.Valid(); tit.Next()) {
        const TopoFace& topoFace = tit.Value();
        // These tables start empty for each topological face, so a vertex on the border of two of
        // them gets a separate normal in each and the crease between them stays sharp.
        Dict<int, NormalSum> normalSum;
        Dict<int, List<int>> edgeVertexFaces;
        Dict<int, bool> faceForward;
        Dict<UPair<int>, Vec3D> sectorNormal;

        for (const int g : topoFace.faces) {
            const Triangle t = triangleOf(std::abs(g));
            if (!t.valid) continue;
            for (int k = 0; k < 3; ++k) {
                Corner c = CornerOf(t.points, k);
                // A negative id marks a face whose loop runs against the topological face. Without
                // the flip its normals would cancel those of its neighbours in the sum.
                if (g < 0) c.normal = -c.normal;
                if (!normalSum.Contains(t.ids[k])) normalSum.Insert(t.ids[k], NormalSum());
                normalSum.Lookup(t.ids[k])->Add(c.normal, c.angle);
                // A fan can be divided only at a vertex that topological edges meet, so faces are
                // collected just for those. The fan holds unsigned ids, hence the separate record
                // of the orientation.
                if (neighbours.Contains(t.ids[k])) {
                    if (!edgeVertexFaces.Contains(t.ids[k])) edgeVertexFaces.Insert(t.ids[k], List<int>());
                    edgeVertexFaces.Lookup(t.ids[k])->AppendUnique(std::abs(g));
                    faceForward.Insert(std::abs(g), g >= 0);
                }
            }
        }
        Dict<int, Vec3D> vertexNormal;
        for (auto it = normalSum.Begin(); it.Valid(); it.Next()) vertexNormal.Insert(it.Key(), it.Value().Unit());

        // Fans cut by topological edges through the middle of the topological face.
        for (auto it = edgeVertexFaces.Begin(); it.Valid(); it.Next()) {
            const int v = it.Key();
            const List<int>& fan = it.Value();
            if (fan.Count() <= 1) continue;
            KTools::Set<int> corners;
            for (const int f : fan)
                for (const int c : GetFaceVertices(f)) corners.Insert(c);
            // The neighbours come from the whole model, so some may belong to edges that leave
            // this topological face; the corner set of the fan filters them out.
            const List<int>& around = *neighbours.Lookup(v);
            int refIndex = -1;
            for (int i = 0; i < around.Count() && refIndex < 0; ++i)
                if (corners.Contains(around[i])) refIndex = i;
            if (refIndex < 0) continue;

            const Vec3D origin = point(v);
            const Vec3D n = *vertexNormal.Lookup(v);
            // The first neighbour found in the fan sets the zero direction: its edge is projected
            // into the plane normal to n, and axis2 completes the frame for measuring the turn
            // about n.
            const Vec3D d0 = point(around[refIndex]) - origin;
            const Vec3D axis1 = (d0 - n * d0.Dot(n)).Normalized();
            const Vec3D axis2 = n.Cross(axis1);
            auto keyOf = [&](const Vec3D& x) {
                const Vec3D d = (x - origin).Normalized();
                const Vec3D planar = Vec3D(d.Dot(axis1), d.Dot(axis2), 0.0).Normalized();
                return HalfAngleCos(Vec3D(1.0, 0.0, 0.0), planar);
            };

            List<double> bounds;
            // The reference edge needs no bound, since it is where the turn begins and ends. With
            // k further edges the fan has k + 1 sectors.
            for (int i = refIndex + 1; i < around.Count(); ++i)
                if (corners.Contains(around[i])) bounds.Append(keyOf(point(around[i])));
            const int k = bounds.Count();
            // Selection sort, largest key first, which the sector search below relies on.
            for (int i = 0; i + 1 < k; ++i) {
                int best = i;
                for (int j = i + 1; j < k; ++j)
                    if (bounds[j] > bounds[best]) best = j;
                if (best != i) std::swap(bounds[i], bounds[best]);
            }

            List<List<int>> sectors(k + 1);
            for (int j = 0; j <= k; ++j) sectors.Append(List<int>());
            for (const int f : fan) {
                const Triangle t = triangleOf(f);
                // The centroid is used because it lies inside the triangle, whereas corners can
                // lie on the dividing edges themselves.
                const double key = keyOf((t.points[0] + t.points[1] + t.points[2]) * (1.0 / 3.0));
                // Counts the bounds not below the key. With bounds 0.9, 0.2, -0.5 a key of 0.5
                // stops at 0.2 and gives sector 1, while -0.7 passes all three and gives sector 3.
                int j = 0;
                while (j < k && !(bounds[j] < key)) ++j;
                sectors[j].Append(f);
            }
            int filled = 0;
            for (const List<int>& s : sectors)
                if (s.Count() > 0) ++filled;
            // With all faces in one sector no edge separates them, so the average over the whole
            // fan stands.
            if (filled < 2) continue;
            for (const List<int>& s : sectors) {
                NormalSum sum;
                for (const int f : s) {
                    const Triangle t = triangleOf(f);
                    for (int c = 0; c < 3; ++c) {
                        if (t.ids[c] != v) continue;
                        Corner corner = CornerOf(t.points, c);
                        if (!*faceForward.Lookup(f)) corner.normal = -corner.normal;
                        sum.Add(corner.normal, corner.angle);
                        break;
                    }
                }
                const Vec3D normal = sum.Unit();
                // Keyed by vertex and face, as the same vertex now has different normals in
                // different faces of one topological face.
                for (const int f : s) sectorNormal.Insert(UPair<int>{v, f}, normal);
            }
        }

        for (const int g : topoFace.faces) {
            const int face = std::abs(g);
            const Triangle t = triangleOf(face);
            if (!t.valid) continue;
            Vec3D normals[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3D* sector = sectorNormal.Lookup(UPair<int>{t.ids[k], face});
                const Vec3D* averaged = vertexNormal.Lookup(t.ids[k]);
                // The sector normal takes precedence. The average exists for every corner here,
                // because the first pass entered the corners of the same valid triangles.
                normals[k] = sector != nullptr ? *sector : *averaged;
            }
            Vec3D sidePoints[6];
            // Side k runs from corner k to corner k + 1 and owns slots 2k and 2k + 1 of the side
            // points, which count only if its flag is set. A side without a segment or spline
            // keeps its flag off and is shaped by the corner normals.
            bool flags[3] = {false, false, false};
            for (int k = 0; k < 3; ++k) {
                const int from = t.ids[k];
                const int to = t.ids[(k + 1) % 3];
                const int e = FindEdge(from, to);
                const UPair<int>* seg = e >= 0 ? segmentOf.Lookup(e) : nullptr;
                if (seg == nullptr) continue;
                const TopoEdge& topoEdge = *topoEdges.Lookup(seg->first);
                const BSpline3D* spline = edgeSplines.Lookup(topoEdge.id);
                if (spline == nullptr) continue;
                const EdgeSegData& s = topoEdge.segments[seg->second];
                // The parameters are swapped when the side runs against the segment. With t0 = 0.3
                // and t1 = 0.6, a side starting at the second vertex gets its points at 0.5 and
                // 0.4, a side starting at the first at 0.4 and 0.5, so both faces at the edge
                // share the same points.
                const double ts = from == s.first ? s.t0 : s.t1;
                const double te = from == s.first ? s.t1 : s.t0;
                sidePoints[2 * k] = spline->Evaluate((2.0 * ts + te) / 3.0);
                sidePoints[2 * k + 1] = spline->Evaluate((ts + 2.0 * te) / 3.0);
                flags[k] = true;
            }

            // The boundary is built first on its own, since its distortion decides how the patch
            // is made.
            const CubicBezBoundary control =
                CubicBezBoundary::FromCornerNormals(t.points, normals, sidePoints, flags);
            CubicBezSurf patch;
            if (control.CornerDistortion() > kNormalDistortionLimit) {
                // The boundary as it stands: the given points of the bent sides, the thirds of
                // the other sides' cubics.
                CubicBezBoundary thirds;
                for (int k = 0; k < 3; ++k) thirds.Corner(k) = t.points[k];
                for (int k = 0; k < 3; ++k) {
                    if (flags[k]) {
                        thirds.EdgePoint(k, 0) = sidePoints[2 * k];
                        thirds.EdgePoint(k, 1) = sidePoints[2 * k + 1];
                    } else {
                        // Inner control points generally lie off the curve, so the cubic is
                        // evaluated to get points on it, like the spline points of the bent sides.
                        // Control values 0, 3, 3, 0 give 2 at one third, not 3.
                        const Vec3D cubic[4] = {control.Corner(k), control.EdgePoint(k, 0), control.EdgePoint(k, 1),
                                                control.Corner((k + 1) % 3)};
                        const KTools::CubicBezCurve curve(cubic, 0);
                        thirds.EdgePoint(k, 0) = curve.Evaluate(1.0 / 3.0);
                        thirds.EdgePoint(k, 1) = curve.Evaluate(2.0 / 3.0);
                    }
                }
                patch = CubicBezSurf(0, thirds.points, 0);
            } else {
                patch = CubicBezSurf(t.points, normals, sidePoints, flags);
            }
            // Stored under the unsigned face id; faces without a valid triangle get no entry from
            // this pass.
            out.Insert(face, patch);
        }
    }
}

}  // namespace Msh3D
