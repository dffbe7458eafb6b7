// The boundary of one mesh face as the surface mesher's input: the nodes the edge-node placer put
// along the model edges, loop by loop, and for each boundary segment the unit vector in the
// surface, perpendicular to the segment, pointing into the face.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

namespace {

// Never returns, so callers may dereference a pointer right after refusing its null case.
[[noreturn]] void Refuse(int meshFaceId, const std::string& why)
{
    throw RmshRegion3D::SurfMeshError("surface meshing error: mesh face " + std::to_string(meshFaceId) + ": " + why);
}

// A zero vector comes back as zero instead of being divided by its length.
Vec3D Unit(const Vec3D& v)
{
    const double length = v.Length();
    return length != 0.0 ? v * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
}

// The face of the mesh face under one segment entry and the local edge it runs along
// (-1, -1 when none).
void FindEntryFace(const SolidModel& model, const KTools::Dict<int, bool>& faceSigns, const SolidModel::EdgeSegData& entry,
                   bool forward, int& faceR, int& localEdge)
{
    faceR = -1;
    localEdge = -1;
    for (const int signedFace : model.GetEdgeFaces(entry.edge)) {
        const int face = std::abs(signedFace);
        // The table holds only the faces of the mesh face being built, so other faces meeting at
        // this edge are passed over.
        const bool* positive = faceSigns.Lookup(face);
        if (positive == nullptr) continue;
        const List<int> cycle = model.GetFaceVertices(face);
        const int n = cycle.Count();
        // A positive face walked forward has the entry's vertices in its cycle as first, second. A
        // negative face or a backward walk swaps them, and both together cancel out.
        const int from = *positive == forward ? entry.first : entry.second;
        const int to = *positive == forward ? entry.second : entry.first;
        for (int l = 0; l < n; ++l)
            if (cycle[l] == from && cycle[(l + 1) % n] == to) {
                faceR = face;
                localEdge = l;
                break;
            }
        if (faceR >= 0) break;
    }
    if (faceR < 0) return;
    const SolidModel::Face* record = model.faces.Lookup(faceR);
    if (record == nullptr || record->regionA == -1 || record->regionB == -1) return;
    // A face between two regions counts its local edges from its geometry's corners.
    const List<int> corners = model.GetFaceCorners(faceR);
    if (corners.Count() < 3) return;
    for (int l = 0; l < 3; ++l) {
        // Here the edge is matched in either direction. With corners 7, 8, 9 and an entry from 7
        // to 9, l is 0, the next corner is 8 and the one before is 9, so the local edge is 2. If
        // neither neighbour matches, the index found in the vertex cycle stays.
        if (corners[l] != entry.first) continue;
        if (corners[(l + 1) % 3] == entry.second) localEdge = l;
        else if (corners[(l + 2) % 3] == entry.second) localEdge = (l + 2) % 3;
        break;
    }
}

}  // namespace

// Needs the edge nodes to be placed already. Finished loops are appended to the caller's lists,
// which are not cleared here, and smallestSize is written only when no loop was refused. Each
// segment gives its start node alone, since its end is the start of the next one: a square with 5
// nodes on each side yields 16 loop nodes, not 20.
void RmshRegion3D::BuildFaceLoops(int meshFaceId, List<List<int>>& loops, List<List<Vec3D>>& directions,
                                  double& smallestSize) const
{
    const SolidModel::TopoFace* meshFace = model != nullptr ? model->topoFaces.Lookup(meshFaceId) : nullptr;
    if (meshFace == nullptr) Refuse(meshFaceId, "not in the model");
    KTools::Dict<int, bool> faceSigns;
    for (const int e : meshFace->faces) faceSigns.Insert(std::abs(e), e > 0);
    // Negative means that no size has been found yet; the caller gets -1 if no vertex on the loops
    // has one.
    double s = -1.0;
    auto lowerSize = [&](int vertex) {
        if (const double* size = edgeNodes.nodeCels.Lookup(vertex))
            if (s < 0.0 || *size < s) s = *size;
    };

    for (const List<int>& edgeLoop : meshFace->loops) {
        List<int> loopNodes;
        List<Vec3D> loopDirections;
        for (const int signedEdge : edgeLoop) {
            const int edgeId = std::abs(signedEdge);
            const bool forward = signedEdge >= 1;
            const List<MeshEdgeNodes::EdgeNode>* nodes = EdgeNodeList(edgeId);
            const SolidModel::TopoEdge* edge = model->topoEdges.Lookup(edgeId);
            if (nodes == nullptr) Refuse(meshFaceId, "model edge " + std::to_string(edgeId) + " has no nodes");
            // An empty segment list must stop here because entries[0] is read unconditionally
            // below.
            if (edge == nullptr || !edge->spline || edge->segments.Count() == 0)
                Refuse(meshFaceId, "model edge " + std::to_string(edgeId) + " has no curve or segments");
            const int n = nodes->Count();

            // The segments in boundary order with their midpoint parameter and parameter length.
            struct Segment {
                int start;
                double tm;
                double length;
            };
            List<Segment> segments;
            auto addSegment = [&](const MeshEdgeNodes::EdgeNode& a, const MeshEdgeNodes::EdgeNode& b) {
                const Vec3D m = (a.point + b.point) * 0.5;
                // This point lies a quarter of the segment beyond the midpoint, so four times the
                // parameter difference estimates the segment's whole parameter length. On a
                // straight edge with parameters 0 to 1, a segment from 0 to 1/3 has tm = 1/6 and
                // tq = 1/4, giving 4 * 1/12 = 1/3.
                const Vec3D q = a.point * 0.25 + b.point * 0.75;
                double tm = 0.5, tq = 0.5;
                edge->spline->ClosestPoint(m, tm, false, 1e-7);
                edge->spline->ClosestPoint(q, tq, false, 1e-7);
                segments.Append(Segment{a.node, tm, 4.0 * std::fabs(tm - tq)});
            };
            // A backward edge is read from its last node, so that a is always the node the loop
            // meets first.
            if (!forward)
                for (int i = n - 2; i >= 0; --i) addSegment((*nodes)[i + 1], (*nodes)[i]);
            else
                for (int i = 0; i + 1 < n; ++i) addSegment((*nodes)[i], (*nodes)[i + 1]);

            const List<SolidModel::EdgeSegData>& entries = edge->segments;
            const int count = entries.Count();
            double shortest = entries[0].t1 - entries[0].t0;
            for (const SolidModel::EdgeSegData& entry : entries) {
                lowerSize(entry.first);
                shortest = std::min(shortest, entry.t1 - entry.t0);
            }
            // The loop above covers the first vertex of each entry, which leaves out the end of
            // the last one.
            lowerSize(entries[count - 1].second);
            const double d = 0.01 * shortest;

            // Each midpoint parameter is moved clearly inside the entry it is assigned to.
            List<int> entryOf;
            // The index carries over from segment to segment and moves one way only, as segments
            // and entries are both met in walking order.
            int j = forward ? 0 : count - 1;
            for (Segment& seg : segments) {
                const double r = std::min(d, 0.01 * seg.length);
                const SolidModel::EdgeSegData* entry = &entries[j];
                if (!forward) {
                    while (j > 0 && seg.tm < entries[j].t0 - r) --j;
                    entry = &entries[j];
                    if (seg.tm < entry->t0 + r) seg.tm += std::min(0.1 * seg.length, (entry->t1 - entry->t0) / 2.0);
                } else {
                    while (j < count - 1 && seg.tm > entries[j].t1 + r) ++j;
                    entry = &entries[j];
                    // Take entries [0, 0.5] and [0.5, 1] and a segment of length 1/3 with its
                    // midpoint at 0.5. Then r is 0.0033, the walk stays on the first entry, and
                    // the midpoint moves back by 0.033 to 0.467. Walking backward it stays on the
                    // second entry and moves to 0.533. Half the entry's span caps the move, so a
                    // short entry is not overshot.
                    if (seg.tm > entry->t1 - r) seg.tm -= std::min(0.1 * seg.length, (entry->t1 - entry->t0) / 2.0);
                }
                entryOf.Append(j);
            }

            // Faces are looked up once per entry, as several segments can share one. An entry
            // without a face does no harm unless a segment is assigned to it.
            List<int> faceOfEntry, edgeOfEntry;
            for (const SolidModel::EdgeSegData& entry : entries) {
                int faceR = -1, localEdge = -1;
                FindEntryFace(*model, faceSigns, entry, signedEdge >= 0, faceR, localEdge);
                faceOfEntry.Append(faceR);
                edgeOfEntry.Append(localEdge);
            }

            for (int k = 0; k < segments.Count(); ++k) {
                const Segment& seg = segments[k];
                const int faceR = faceOfEntry[entryOf[k]];
                const int local = edgeOfEntry[entryOf[k]];
                // Without a face under the segment its direction would be missing and the loop's
                // two lists would no longer match: refuse the face instead.
                if (local < 0 || local > 2)
                    Refuse(meshFaceId, "no face under the segment from node " + std::to_string(seg.start));
                const TrimmedFace* geometry = model->FindFaceGeometry(faceR);
                if (geometry == nullptr) Refuse(meshFaceId, "face " + std::to_string(faceR) + " has no geometry");
                const KTools::CubicBezSurf& surface = geometry->surface;
                const Vec3D x = edge->spline->Evaluate(std::clamp(seg.tm, 0.0, 1.0));
                KTools::Vec2D uv;
                Vec3D foot;
                surface.ClosestPoint(x, uv, foot, true);
                double u = uv.x, v = uv.y;
                // The closest point may land slightly off the boundary, so the parameters are put
                // exactly on the local edge: u = 0, v = 0 or u + v = 1.
                if (local == 0) u = 0.0;
                else if (local == 1) v = 0.0;
                else {
                    // Both parameters take half of what is missing from 1: u = 0.3, v = 0.5
                    // becomes 0.4, 0.6.
                    const double shift = (1.0 - u - v) / 2.0;
                    u += shift;
                    v += shift;
                }
                const KTools::CubicBezSurf::Derivs dd = surface.Derivatives(u, v);
                const Vec3D normal = Unit(surface.Normal(u, v));
                // The tangent follows the face's own corner order, not the walking direction, so
                // normal x tangent points into the face even when the loop runs the edge backward.
                const Vec3D tangent = local == 0 ? dd.sv * -1.0 : local == 1 ? dd.su : dd.sv - dd.su;
                // Node and direction are appended together, which keeps entry k of both lists on
                // the same segment.
                loopNodes.Append(seg.start);
                loopDirections.Append(Unit(normal.Cross(tangent)));
            }
        }
        loops.Append(loopNodes);
        directions.Append(loopDirections);
    }
    smallestSize = s;
}

}  // namespace Msh3D
