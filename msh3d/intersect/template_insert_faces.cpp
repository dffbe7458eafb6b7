// The second template step: the outer boundary faces of the inserted templates become curved
// triangle faces of the template model, re-triangulated through the points where a traced edge
// crosses the model; and the queries over the traced paths and the templates' point pairs.
#include <algorithm>
#include <cmath>

#include "ktools/geometry/bez_from_normals.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/planar/planar_mesh.hpp"
#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/triangulate/fix_overlap.hpp"

namespace Msh3D {

using KTools::CubicBezCurve;
using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec3D;

namespace {

// Beyond this corner distortion the triangle through the ten points is built by the
// construction made for badly shaped corners.
constexpr double kDistortionLimit = 90.0;

// Template face corners are joined to their neighbours and flagged by edge: bit k is the edge
// from corner k to corner k + 1.
constexpr int kAllEdges = 7;

// Face flag word of a template boundary face.
constexpr int kTemplateFaceFlags = 64;

// Side codes of the template boundary faces until the merge gives them their regions.
constexpr int kFirstSide = -4;
constexpr int kSecondSide = -5;

UPair<Vec3D> StraightThirds(const Vec3D& a, const Vec3D& b)
{
    return {a * 0.666666667 + b * 0.333333333, a * 0.333333333 + b * 0.666666667};
}

TemplateInsert::EdgeKey Key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The registry id a template point stands for: its own, except for a point at the last angular
// index of a full circle, which shares the point of the first.
int CornerRegistryId(const Template3D& templ, int point)
{
    const Template3D::NodeRecord* node = templ.nodes.Lookup(point);
    if (node == nullptr) return -1;
    if (node->surfCode == 2) {
        if (const int* first = templ.lastToFirstFace.Lookup(point)) return templ.RegistryId(*first);
    }
    return node->globalId;
}

// The straight cubic from a to b as a curve.
CubicBezCurve StraightCurve(const Vec3D& a, const Vec3D& b)
{
    const Vec3D through[4] = {a, (a * 2.0 + b) * (1.0 / 3.0), (a + b * 2.0) * (1.0 / 3.0), b};
    return CubicBezCurve(through, 1);
}

}  // namespace

bool TemplateInsert::GetEdgePath(int from, int to, List<int>& path) const
{
    path.Clear();
    const List<int>* stored = edgePointIds.Lookup(Key(from, to));
    if (stored == nullptr) return false;
    path = *stored;
    if (path.Count() > 0 && path[0] != from) std::reverse(path.begin(), path.end());
    return true;
}

int TemplateInsert::PairedPointRegistryId(int vertex) const
{
    if (templates == nullptr) return -1;
    for (const std::unique_ptr<Template3D>& templ : *templates) {
        const UPair<int>* link = templ->nodeOfGlobal.Lookup(vertex);
        if (link == nullptr) continue;
        const int* partner = templ->firstToLastFace.Lookup(link->first);
        if (partner == nullptr && link->first >= 0) partner = templ->firstToLastFace.Lookup(link->second);
        if (partner == nullptr) continue;
        const int id = templ->RegistryId(*partner);
        if (id >= 0) return id;
    }
    return -1;
}

List<UTriple<int>> TemplateInsert::TriangulateLoop(const List<int>& ids, const List<Vec3D>& points)
{
    KTools::PlanarPolygon loop;
    for (const Vec3D& p : points) loop.Append(p);
    // The loop's plane frame turns with the loop, so the loop runs counter-clockwise in it.
    KTools::PlanarMesh mesh;
    mesh.refine = false;  // the faces have no vertices but the loop's
    for (int i = 0; i < ids.Count(); ++i) mesh.AddVertex(ids[i], loop.To2D(points[i]));
    for (int j = 0; j < ids.Count(); ++j) mesh.AddEdge(ids[j], ids[(j + 1) % ids.Count()]);
    List<UTriple<int>> triangles;
    for (const KTools::PlanarMesh::Triangle& t : mesh.Triangulate())
        triangles.Append(UTriple<int>{t.ids[0], t.ids[1], t.ids[2]});
    return triangles;
}

TrimmedFace TemplateInsert::MakeTriangleFace(int faceId, const List<int>& corners, const Vec3D positions[3],
                                             const EdgeThirds& inner, int firstSide, int secondSide, int edgeFlags,
                                             KTools::GeoSearchTree* faceTree)
{
    KTools::CubicBezBoundary record;
    for (int c = 0; c < 3; ++c) record.Corner(c) = positions[c];
    for (int c = 0; c < 3; ++c) {
        UPair<Vec3D> thirds =
            inner.Count() == 0 ? StraightThirds(positions[c], positions[(c + 1) % 3]) : inner[c];
        // All three bits set is the mark of a face lying wholly off the surface: nothing bends.
        if (edgeFlags != kAllEdges && (edgeFlags & (1 << c)) != 0 && faceTree != nullptr) {
            for (Vec3D* point : {&thirds.first, &thirds.second}) {
                faceTree->optionWord |= KTools::GeoSearchTree::kClosestBounding;
                Vec3D nearest = *point;
                List<Vec3D> normals;
                if (faceTree->FindClosestPoints(*point, nearest, normals)) *point = nearest;
            }
        }
        record.EdgePoint(c, 0) = thirds.first;
        record.EdgePoint(c, 1) = thirds.second;
    }

    KTools::CubicBezSurf surface;
    if (record.Distortion() > kDistortionLimit) {
        // A fold means the bending went wrong: the edges go back to straight.
        if (record.IsFolded()) {
            for (int c = 0; c < 3; ++c) {
                const UPair<Vec3D> thirds = StraightThirds(positions[c], positions[(c + 1) % 3]);
                record.EdgePoint(c, 0) = thirds.first;
                record.EdgePoint(c, 1) = thirds.second;
            }
        }
        surface = KTools::CubicBezSurf::FromEdgeThirds(record);
    } else {
        Vec3D points[10];
        for (int k = 0; k < KTools::CubicBezBoundary::kPointCount; ++k) points[k] = record.points[k];
        surface = KTools::CubicBezSurf(0, points, 0);
    }

    const Vec3D p0(0.0, 1.0, 0.0);
    const Vec3D p1(0.0, 0.0, 0.0);
    const Vec3D p2(1.0, 0.0, 0.0);
    List<KTools::BSpline3D> sides;
    sides.Append(KTools::BSpline3D(List<Vec3D>{p0, p1}, false));
    sides.Append(KTools::BSpline3D(List<Vec3D>{p1, p2}, false));
    sides.Append(KTools::BSpline3D(List<Vec3D>{p2, p0}, false));
    return TrimmedFace(faceId, surface, corners, sides, firstSide, secondSide);
}

bool TemplateInsert::BuildEdgeCurves(const List<UTriple<int>>& triangles, int vertexA, int vertexB, int indexA,
                                     int indexB, const List<Vec3D>& points,
                                     KTools::Dict<EdgeKey, UPair<Vec3D>>& result) const
{
    result.Clear();
    FixOverlap repair;
    repair.boundaryCount = points.Count();
    repair.positions = points;

    // The model edge's own curve, from the first face that runs it from A to B.
    const int e = solid->FindEdge(vertexA, vertexB);
    if (e >= 0) {
        const bool fromA = solid->edges.Lookup(e)->first == vertexA;
        for (const int f : solid->GetEdgeFaces(e)) {
            if ((f > 0) != fromA) continue;
            const KTools::BSpline3D* side = solid->GetFaceSideCurve(std::abs(f), vertexA, vertexB);
            const TrimmedFace* face = solid->FindFaceGeometry(std::abs(f));
            if (side == nullptr || face == nullptr) continue;
            Vec3D through[4];
            for (int i = 0; i < 4; ++i) {
                const Vec3D uv = side->Evaluate(i / 3.0);
                through[i] = face->surface.Evaluate(uv.x, uv.y);
            }
            CubicBezCurve curve(through, 1);
            if (indexB < indexA) curve.Reverse();
            repair.curves.Insert(FixOverlap::EdgeKey(indexA, indexB), curve);
            break;
        }
    }
    // Every other edge, and the model edge when no face runs it from A to B, is straight.
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const int p = v[k];
            const int q = v[(k + 1) % 3];
            const FixOverlap::EdgeKey key(p, q);
            if (repair.curves.Contains(key)) continue;
            repair.curves.Insert(key, StraightCurve(points[key.first], points[key.second]));
        }
    }

    FixOverlap::Result repaired;
    repair.Fix(repaired, triangles);
    // Nothing folded: the curves stand as they are.
    if (repaired.Count() == 0) {
        for (auto it = repair.curves.Begin(); it.Valid(); it.Next())
            repaired.Insert(it.Key(), {it.Value().Evaluate(1.0 / 3.0), it.Value().Evaluate(2.0 / 3.0)});
    }
    for (auto it = repaired.Begin(); it.Valid(); it.Next())
        result.Insert(EdgeKey{it.Key().first, it.Key().second}, it.Value());
    return result.Count() > 0;
}

int TemplateInsert::AddBoundaryFaces(int firstFaceId, SolidModel& target, EdgeTables& tables,
                                     KTools::GeoSearchTree* faceTree)
{
    int next = firstFaceId;
    if (templates == nullptr) return next;
    for (const std::unique_ptr<Template3D>& templ : *templates) {
        templ->BuildBoundaryFaces();
        for (const Template3D::Face& face : templ->faces) {
            // A template's boundary is thousands of faces, each fitted and placed: the user's
            // stop ends the pass at the next one.
            if (KTools::CancelRequested()) throw KTools::WorkCancelled();
            const int n = face.nodes[3] < 0 ? 3 : 4;
            int c[4] = {-1, -1, -1, -1};  // registry ids of the corners
            int t[4] = {-1, -1, -1, -1};  // the template points' own ids
            for (int k = 0; k < n; ++k) {
                c[k] = CornerRegistryId(*templ, face.nodes[k]);
                t[k] = templ->RegistryId(face.nodes[k]);
            }
            bool hasPath = false;
            List<int> path;
            for (int k = 0; k < n; ++k) {
                const int k1 = (k + 1) % n;
                if (GetEdgePath(c[k], c[k1], path) && path.Count() > 2) hasPath = true;
                target.MarkVertex(c[k], false);
                tables.fixedPairs.Insert(Key(t[k], t[k1]), 1);
                for (const auto& [from, to] : {std::pair{t[k], t[k1]}, std::pair{t[k1], t[k]}}) {
                    List<int>* links = tables.nodeLinks.Lookup(from);
                    if (links == nullptr) {
                        tables.nodeLinks.Insert(from, List<int>());
                        links = tables.nodeLinks.Lookup(from);
                    }
                    links->Append(to);
                }
            }

            if (!hasPath) {
                // Split along the diagonal c0-c2: a quadrilateral into two triangles, each the
                // other's partner; a triangle stays one.
                const int m = next;
                struct Piece {
                    int corners[3];
                    int flags;
                };
                List<Piece> pieces;
                const auto bit = [&](int k) { return (face.flags >> k) & 1; };
                if (n == 4) {
                    pieces.Append(Piece{{0, 3, 2}, bit(3) | bit(2) << 1});
                    nodePairs.Insert(m, m + 1);
                    nodePairs.Insert(m + 1, m);
                    pieces.Append(Piece{{0, 2, 1}, bit(1) << 1 | bit(0) << 2});
                } else {
                    // The edge c2-c0 is a side of the template face too: its flag goes along.
                    pieces.Append(Piece{{0, 2, 1}, bit(2) | bit(1) << 1 | bit(0) << 2});
                }
                List<int> faceIds;
                for (const Piece& piece : pieces) {
                    List<int> ids;
                    Vec3D positions[3];
                    for (int j = 0; j < 3; ++j) {
                        ids.Append(c[piece.corners[j]]);
                        positions[j] = registry->GetPoint(c[piece.corners[j]]).position;
                    }
                    const TrimmedFace made = MakeTriangleFace(next, ids, positions, EdgeThirds(), kFirstSide,
                                                              kSecondSide, piece.flags, faceTree);
                    target.AddTrimmedFace(next, kTemplateFaceFlags, made);
                    for (const int j : piece.corners)
                        if (pathPoints.Contains(t[j])) pointNodes.Insert(t[j], next);
                    faceIds.Append(next);
                    ++next;
                }
                List<int> loop;
                for (int k = n - 1; k >= 0; --k) loop.Append(c[k]);
                target.AddFaceGroup(faceIds, loop);
                continue;
            }

            // Re-triangulated through the traced paths' points.
            List<int> loopIds;
            List<Vec3D> loopPoints;
            KTools::Dict<int, int> pointFlags;  // point id -> bits of the flagged edges it is on
            KTools::Dict<int, int> ownIds;      // registry id -> the template point's own id
            List<int> corners;
            int curvedEdge = -1;
            int curvedIndex = -1;
            const auto addFlag = [&](int id, int g) {
                if (int* bits = pointFlags.Lookup(id)) *bits |= g;
                else pointFlags.Insert(id, g);
            };
            for (int h = 0; h < n; ++h) {
                const int g = face.flags & (1 << h);
                const int p = c[h];
                const int q = c[(h + 1) % n];
                if (t[h] != c[h]) ownIds.Insert(c[h], t[h]);
                if (GetEdgePath(p, q, path) && path.Count() > 2) {
                    for (int i = 0; i + 1 < path.Count(); ++i) {
                        loopIds.Append(path[i]);
                        loopPoints.Append(registry->GetPoint(path[i]).position);
                        addFlag(path[i], g);
                    }
                } else {
                    const int index = loopIds.Count();
                    loopIds.Append(p);
                    loopPoints.Append(registry->GetPoint(p).position);
                    addFlag(p, g);
                    addFlag(q, g);
                    if (solid->FindEdge(p, q) >= 0) {
                        curvedEdge = h;
                        curvedIndex = index;
                    }
                }
                corners.Append(c[h]);
            }
            List<int> indices;
            for (int i = 0; i < loopIds.Count(); ++i) indices.Append(i);
            const List<UTriple<int>> triangles = TriangulateLoop(indices, loopPoints);

            KTools::Dict<EdgeKey, UPair<Vec3D>> thirds;
            bool curved = false;
            if (curvedEdge >= 0) {
                curved = BuildEdgeCurves(triangles, c[curvedEdge], c[(curvedEdge + 1) % n], curvedIndex,
                                         (curvedIndex + 1) % loopIds.Count(), loopPoints, thirds);
            }

            List<int> faceIds;
            for (const UTriple<int>& tri : triangles) {
                // The loop runs as the template face does; the new face runs the other way.
                const int v[3] = {tri.third, tri.second, tri.first};
                List<int> ids;
                Vec3D positions[3];
                for (int j = 0; j < 3; ++j) {
                    ids.Append(loopIds[v[j]]);
                    positions[j] = loopPoints[v[j]];
                }
                EdgeThirds inner;
                if (curved) {
                    for (int j = 0; j < 3; ++j) {
                        const int a = v[j];
                        const int b = v[(j + 1) % 3];
                        const UPair<Vec3D>* stored = thirds.Lookup(Key(a, b));
                        if (stored == nullptr) inner.Append(StraightThirds(positions[j], positions[(j + 1) % 3]));
                        else if (a < b) inner.Append(*stored);
                        else inner.Append(UPair<Vec3D>{stored->second, stored->first});
                    }
                }
                int edgeFlags = 0;
                for (int j = 0; j < 3; ++j) {
                    const int* first = pointFlags.Lookup(ids[j]);
                    const int* second = pointFlags.Lookup(ids[(j + 1) % 3]);
                    if (first != nullptr && second != nullptr && (*first & *second) != 0) edgeFlags |= 1 << j;
                }
                const TrimmedFace made =
                    MakeTriangleFace(next, ids, positions, inner, kFirstSide, kSecondSide, edgeFlags, faceTree);
                target.AddTrimmedFace(next, kTemplateFaceFlags, made);
                for (const int id : ids) {
                    const int* own = ownIds.Lookup(id);
                    const int point = own != nullptr ? *own : id;
                    if (pathPoints.Contains(point)) pointNodes.Insert(point, next);
                }
                faceIds.Append(next);
                ++next;
            }
            // A loop the planar mesher could not fill (it logs why) leaves no face to group.
            std::reverse(corners.begin(), corners.end());
            if (faceIds.Count() > 0) target.AddFaceGroup(faceIds, corners);
        }
    }
    return next;
}

}  // namespace Msh3D
