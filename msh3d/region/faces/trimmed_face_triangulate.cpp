// Triangulating a trimmed face: with curved edges for the rebuild of the solid model (with the
// check of the curved result and its overlap repair), and the plain refresh of `triangles`
// after the face was built or edited.
#include <memory>
#include <new>

#include "ktools/planar/planar_mesh.hpp"
#include "mesh_common/debug_log_file.hpp"
#include "msh3d/region/faces/bez_triangulator.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"
#include "msh3d/triangulate/fix_overlap.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezCurve;
using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// The triangulator's debug file, opened only on request; the safe opener writes only a regular
// file of that name in the working directory (a link in its place is not followed).
void AttachDebugFile(Triangulator& triangulator)
{
    auto file = std::make_unique<DebugLogFile>();
    file->Open("triangulate.svw");
    triangulator.AttachDebugStream(std::move(file));
}

Vec3D NearestPatchPoint(const KTools::CubicBezSurf& surface, const Vec3D& x)
{
    Vec2D uv;
    Vec3D point;
    surface.ClosestPoint(x, uv, point, true);
    return point;
}

}  // namespace

// The parameter curves through the projected loop and the thirds of the edge curves, evened out.
void TrimmedFace::RebuildParamCurves()
{
    const int n = params.Count();
    List<BSpline3D> rebuilt;
    for (int i = 0; i < n && i < edgeCurves.Count(); ++i) {
        const Vec2D a = Project(edgeCurves[i].Evaluate(1.0 / 3.0));
        const Vec2D b = Project(edgeCurves[i].Evaluate(2.0 / 3.0));
        const Vec2D& end = params[(i + 1) % n];
        rebuilt.Append(BSpline3D({Vec3D(params[i].x, params[i].y, 0.0), Vec3D(a.x, a.y, 0.0),
                                  Vec3D(b.x, b.y, 0.0), Vec3D(end.x, end.y, 0.0)},
                                 true));
    }
    paramCurves = rebuilt;
}

void TrimmedFace::BezierTriangulate(ThirdsTable& thirds, const List<Vec3D>& positions, bool check,
                                    bool debug)
{
    TriangulateCurved(thirds, positions, check, debug, true);
}

void TrimmedFace::TriangulateForSubdivision(ThirdsTable& thirds, const List<Vec3D>& positions, bool check, bool debug)
{
    TriangulateCurved(thirds, positions, check, debug, false);
}

void TrimmedFace::TriangulateCurved(ThirdsTable& thirds, const List<Vec3D>& positions, bool check, bool debug,
                                    bool refreshParamCurves)
{
    const int n = positions.Count();
    params.Clear();
    for (const Vec3D& p : positions) params.Append(Project(p));
    if (edgeCurves.Count() == 0) BuildEdgeCurves(-1.0);
    if (refreshParamCurves) RebuildParamCurves();

    BezTriangulator3D curved;
    if (debug) AttachDebugFile(curved);
    List<UTriple<int>> found = curved.Triangulate(positions, params, edgeCurves, surface);
    bool fellBack = false;
    if (found.Count() == 0) {
        Triangulator2D planar;
        found = planar.Triangulate(params);
        fellBack = true;
    }
    triangles = found;
    thirds.Clear();

    if (check || fellBack) {
        List<UPair<int>> pairs;
        const KTools::Dict<UPair<int>, int> noEdges;
        curved.CheckOverlaps(pairs, positions, params, edgeCurves, triangles, noEdges, surface);
        if (pairs.Count() > 0) {
            List<CubicBezCurve> boundary;
            for (const CartEdge& edge : edgeCurves) {
                if (edge.isBezier) {
                    boundary.Append(CubicBezCurve(edge.control, 0));
                } else {
                    const Vec3D through[4] = {edge.Evaluate(0.0), edge.Evaluate(1.0 / 3.0),
                                              edge.Evaluate(2.0 / 3.0), edge.Evaluate(1.0)};
                    boundary.Append(CubicBezCurve(through, 1));
                }
            }
            FixOverlap repair(boundary, params, positions, triangles, surface);
            FixOverlap::Result repaired;
            repair.Fix(repaired, triangles);
            for (auto it = repaired.Begin(); it.Valid(); it.Next()) {
                const UPair<Vec3D>& pair = it.Value();
                thirds.Insert(EdgeKey(it.Key().first, it.Key().second),
                              {NearestPatchPoint(surface, pair.first),
                               NearestPatchPoint(surface, pair.second)});
            }
        }
    }

    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const EdgeKey key(v[k], v[(k + 1) % 3]);
            if (thirds.Contains(key)) continue;
            const int s = key.first;
            const int l = key.second;
            UPair<Vec3D> value;
            if (l - s == 1 && s < edgeCurves.Count()) {
                value = {edgeCurves[s].Evaluate(1.0 / 3.0), edgeCurves[s].Evaluate(2.0 / 3.0)};
            } else if (l - s == n - 1 && n - 1 < edgeCurves.Count()) {
                value = {edgeCurves[n - 1].Evaluate(2.0 / 3.0),
                         edgeCurves[n - 1].Evaluate(1.0 / 3.0)};
            } else if (check) {
                value = {NearestPatchPoint(surface, positions[s] * (2.0 / 3.0) + positions[l] * (1.0 / 3.0)),
                         NearestPatchPoint(surface, positions[s] * (1.0 / 3.0) + positions[l] * (2.0 / 3.0))};
            } else {
                const Vec2D a = params[s] * (2.0 / 3.0) + params[l] * (1.0 / 3.0);
                const Vec2D b = params[s] * (1.0 / 3.0) + params[l] * (2.0 / 3.0);
                value = {surface.Evaluate(a.x, a.y), surface.Evaluate(b.x, b.y)};
            }
            thirds.Insert(key, value);
        }
    }
}

void TrimmedFace::Retriangulate(bool debug)
{
    List<UTriple<int>> found;
    if (innerVertexIds.Count() == 0) {
        try {
            Triangulator3D spatial;
            if (debug) AttachDebugFile(spatial);
            List<Vec3D> points;
            for (const Vec2D& p : params) points.Append(surface.Evaluate(p.x, p.y));
            found = spatial.Triangulate(points);
        } catch (const std::bad_alloc&) {
            throw;  // running out of memory is no failed triangulation
        } catch (...) {  // any failure of the spatial triangulator, foreign ones too: the planar one below
            found.Clear();
        }
        // The spatial triangulator reports failure by an empty result, not by an exception:
        // fall back on either, so a failed run never leaves the face without triangles.
        if (found.Count() == 0) {
            Triangulator2D planar;
            found = planar.Triangulate(params);
        }
    } else {
        const int n = params.Count();
        const int m = innerParams.Count();
        List<KTools::PlanarMesh::Triangle> planar;
        try {
            KTools::PlanarMesh mesh;
            mesh.refine = false;
            for (int i = 0; i < n; ++i) mesh.AddVertex(i, params[i]);
            for (int i = 0; i < n; ++i) mesh.AddEdge(i, (i + 1) % n);
            for (int j = 0; j < m; ++j) mesh.AddVertex(n + j, innerParams[j]);
            for (int j = 0; j < m; ++j) mesh.AddEdge(n + j, n + (j + 1) % m);
            planar = mesh.Triangulate();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {  // any failure of the planar mesher: this face has no mesh
            throw WatertightMeshError{id};
        }
        for (const KTools::PlanarMesh::Triangle& t : planar)
            found.Append(UTriple<int>{t.ids[0], t.ids[1], t.ids[2]});
    }
    // No triangulation at all is not a mesh: the face keeps its old triangles and says so.
    if (found.Count() == 0) throw WatertightMeshError{id};
    triangles = found;
}

}  // namespace Msh3D
