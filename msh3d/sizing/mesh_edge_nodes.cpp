// MeshEdgeNodes: the graded CEL, the flaw and model vertex sizes, the smoothing and the curve
// set-up.
#include "msh3d/sizing/mesh_edge_nodes.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "mesh_common/message_streams.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

// A size below the distance is blended with it, a larger one gets a share of the distance added.
// With r = 1.5 and L = 2, a size of 1 gives (1 + 1) / 1.5 = 1.33 and a size of 4 gives 0.67 + 4 =
// 4.67. At L = 0 a positive s comes back unchanged, so coincident nodes settle on the smaller
// size. Both forms divide by r, which must not be zero.
double MeshEdgeNodes::GradedCel(double s, double L, double r)
{
    const double g = s < L ? ((r - 1.0) * L + s) / r : (r - 1.0) * L / r + s;
    return g > 0.0 ? g : 0.01 * L;
}

// The vertex table is asked first, then the topological one; an id in neither yields a
// default-constructed Vec3D rather than an error.
Vec3D MeshEdgeNodes::VertexPoint(int vertexId) const
{
    if (const SolidModel::Vertex* v = solid->vertices.Lookup(vertexId)) return v->point;
    if (const Vec3D* p = solid->topoVertices.Lookup(vertexId)) return *p;
    return Vec3D();
}

// Prefers the fitted spline and otherwise uses a chord that is built on first request and kept per
// curve id. The cache is mutable, which lets this const method fill it. The returned reference
// points into the model or the cache, so it lives no longer than that entry.
const KTools::BSpline3D& MeshEdgeNodes::CurveGeometry(int curveId) const
{
    const SolidModel::TopoEdge* edge = solid->topoEdges.Lookup(curveId);
    if (edge != nullptr && edge->spline) return *edge->spline;
    // A curve without a fitted spline is taken as the chord between its end vertices.
    if (const KTools::BSpline3D* chord = chordCurves_.Lookup(curveId)) return *chord;
    List<Vec3D> ends;
    const Vec3D a = edge != nullptr ? VertexPoint(edge->first) : Vec3D();
    Vec3D b = edge != nullptr ? VertexPoint(edge->second) : Vec3D();
    if (b == a) b = a + Vec3D(1e-12, 0.0, 0.0);  // keep the straight form defined
    ends.Append(a);
    ends.Append(b);
    chordCurves_.Insert(curveId, KTools::BSpline3D(ends, false));
    return *chordCurves_.Lookup(curveId);
}

// The cast selects the const overload; without it the call would resolve to this method again and
// recurse without end.
const KTools::BSpline3D& MeshEdgeNodes::CurveGeometry(int curveId)
{
    return static_cast<const MeshEdgeNodes*>(this)->CurveGeometry(curveId);
}

// The negated test catches NaN as well as zero and negative sizes. Callers without a better value
// pass -1 as the fallback, which leads to celFloor.
void MeshEdgeNodes::StoreCel(int node, double cel, double fallback, const char* what)
{
    if (!(cel > 0.0)) {
        const double replacement = fallback > 0.0 ? fallback : celFloor;
        ErrorStream() << "Mesh size " << cel << " of node " << node << " (" << what << ") replaced by "
                      << replacement << '\n';
        cel = replacement;
    }
    nodeCels.Insert(node, cel);
}

// --- Flaw node sizes -------------------------------------------------------------------------------

void MeshEdgeNodes::SetFlawCels(const Flaw& flaw, const NodeTable& nodeTable, bool useFlawSizes)
{
    const List<KTools::Pair<int, const Flaw::FlawFacet*>> facets = flaw.GetFacets();
    Dict<UPair<int>, int> edges;
    for (const auto& facet : facets) {
        const int* v = facet.second->v;
        // Neighbouring facets may name a shared edge in opposite directions. The key with the
        // smaller id first folds both into one entry, so the edge is measured once and enters each
        // end's list once.
        for (const auto& [p, q] : {std::pair{v[0], v[1]}, std::pair{v[1], v[2]}, std::pair{v[0], v[2]}})
            edges.Insert(UPair<int>{std::min(p, q), std::max(p, q)});
    }

    const List<KTools::Pair<int, Vec3D>> nodes = flaw.GetNodes();
    AdjTable adjacency;
    for (const auto& node : nodes) adjacency.Insert(node.first, List<AdjEdge>());
    // The node table takes precedence over the flaw's own vertices, so edge lengths follow the
    // table's position when both hold the node.
    auto position = [&](int id) {
        if (const Vec3D* p = nodeTable.Lookup(id)) return *p;
        const Vec3D* q = flaw.vertices.Lookup(id);
        return q != nullptr ? *q : Vec3D();
    };
    auto listOf = [&](int id) -> List<AdjEdge>& {
        if (List<AdjEdge>* list = adjacency.Lookup(id)) return *list;
        adjacency.Insert(id, List<AdjEdge>());
        return *adjacency.Lookup(id);
    };
    double maxEdge = 0.0;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const int p = it.Key().first;
        const int q = it.Key().second;
        const double L = (position(p) - position(q)).Length();
        listOf(p).Append({q, L, false});
        listOf(q).Append({p, L, false});
        maxEdge = std::max(maxEdge, L);
    }
    // Answers -1 when no edge qualifies, the mark for a size not known yet. Without positiveOnly a
    // zero-length edge can win and give 0, which the repair further down picks up.
    auto shortest = [&](int id, bool positiveOnly) {
        double best = -1.0;
        if (const List<AdjEdge>* list = adjacency.Lookup(id))
            for (const AdjEdge& e : *list)
                if ((!positiveOnly || e.length > 0.0) && (best < 0.0 || e.length < best)) best = e.length;
        return best;
    };

    for (const auto& node : nodes)
        nodeCels.Insert(node.first, useFlawSizes ? flaw.VertexMeshSize(node.first) : shortest(node.first, false));

    const List<KTools::Pair<int, double>> nodeSizes = flaw.GetNodeCels();
    if (nodeSizes.Count() > 0) {
        // This step only lowers sizes. A node at -1 fails the last comparison and stays unknown
        // until the smoothing can hand it a size graded from a neighbour.
        for (const auto& [node, size] : nodeSizes) {
            double* cel = nodeCels.Lookup(node);
            // A size that is not positive would be stored as a size and never raised again.
            if (cel != nullptr && size > 0.0 && size < *cel) *cel = size;
        }
        // Inverse squared distance over the size points; nothing to interpolate without them.
        if (flaw.pointSizes.Count() > 0) {
            // Near points dominate: sizes 1 and 6 at distances 1 and 2 have weights 1 and 0.25, so
            // the value is (1 + 1.5) / 1.25 = 2. As above, it replaces a node's size only when
            // smaller.
            for (const auto& node : nodes) {
                double weightSum = 0.0;
                List<double> weights;
                for (const auto& point : flaw.pointSizes) {
                    const double d = (node.second - point.first).Length();
                    const double w = maxEdge * 1e-10 > d ? maxEdge * 1e10 : (d > 0.0 ? 1.0 / (d * d) : 1e300);
                    weights.Append(w);
                    weightSum += w;
                }
                double value = 0.0;
                for (int j = 0; j < weights.Count(); ++j) value += weights[j] / weightSum * flaw.pointSizes[j].second;
                double* cel = nodeCels.Lookup(node.first);
                if (value > 0.0 && value < *cel) *cel = value;
            }
        }
    }

    // Must run before the repair test, because smoothing also fills nodes at -1 from neighbours of
    // known size; only nodes it leaves at 0 or below need repair.
    SmoothFlawCels(flaw, adjacency);

    // Repair, once: nodes still without a positive size take their shortest edge of positive
    // length (a zero-length edge would give a zero size), then the smoothing runs again.
    bool repair = false;
    for (const auto& node : nodes)
        if (!(*nodeCels.Lookup(node.first) > 0.0)) repair = true;
    if (!repair) return;
    for (const auto& node : nodes) {
        double* cel = nodeCels.Lookup(node.first);
        if (!(*cel > 0.0)) *cel = shortest(node.first, true);
    }
    SmoothFlawCels(flaw, adjacency);

    // A node on no facet (or only on zero-length edges) has nothing to take its size from:
    // the smallest positive neighbour, else the floor.
    for (const auto& node : nodes) {
        // A size stored here is visible to the nodes after it. Of two nodes joined only by a
        // zero-length edge, the first finds no positive neighbour and gets celFloor, and the
        // second then takes that value from the first.
        const double cel = *nodeCels.Lookup(node.first);
        if (cel > 0.0) continue;
        double neighbour = -1.0;
        if (const List<AdjEdge>* list = adjacency.Lookup(node.first))
            for (const AdjEdge& e : *list) {
                const double* c = nodeCels.Lookup(e.node);
                if (c != nullptr && *c > 0.0 && (neighbour < 0.0 || *c < neighbour)) neighbour = *c;
            }
        StoreCel(node.first, cel, neighbour, "flaw node without a positive edge");
    }
}

// --- Smoothing ---------------------------------------------------------------------------------------

int MeshEdgeNodes::SmoothFlawCels(const Flaw& flaw, const AdjTable& adjacency)
{
    const List<KTools::Pair<int, Vec3D>> nodes = flaw.GetNodes();
    // Sizes change in place, so one sweep can carry a small size across several nodes when the
    // list order suits. The node count bounds the loop, and the returned number includes a final
    // sweep that changed little or nothing.
    const int maxSweeps = nodes.Count();
    int sweeps = 0;
    while (sweeps < maxSweeps) {
        ++sweeps;
        bool changed = false;
        for (const auto& node : nodes) {
            const List<AdjEdge>* list = adjacency.Lookup(node.first);
            if (list == nullptr) continue;
            for (const AdjEdge& e : *list) {
                const double* h = nodeCels.Lookup(e.node);
                // Only negative sizes are skipped as unknown. A neighbour at 0 still grades: over
                // an edge of length 3 it offers 0.5 * 3 / 1.5 = 1.
                if (h == nullptr || *h < 0.0) continue;
                const double m = GradedCel(*h, e.length, 1.5);
                double* own = nodeCels.Lookup(node.first);
                const double o = own != nullptr ? *own : -1.0;
                if (o < 0.0 || m < o) {
                    nodeCels.Insert(node.first, m);
                    // For a first value o is -1, so the ratio is 1 + m and another sweep follows.
                    // Drops of 1 percent or less are stored but do not by themselves keep the loop
                    // going. o is not 0 here, since m is never negative and so cannot be below it.
                    if ((o - m) / o > 0.01) changed = true;
                }
            }
        }
        if (!changed) break;
    }
    return sweeps;
}

void MeshEdgeNodes::SmoothCurveEndCels(bool skipCopies, double ratio, const NodeTable& nodeTable,
                                       const VertexCopyTable& vertexCopies)
{
    // Only the outer ends of each curve take part, the first segment's start and the last
    // segment's end, so a profile already split still counts as one curve. This relies on the
    // segments being in order of increasing parameter.
    IdSet ends;
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const List<EdgeCelSegment>& segs = it.Value().celSegs;
        if (segs.Count() == 0) continue;
        ends.Insert(segs[0].startNode);
        ends.Insert(segs[-1].endNode);
    }
    AdjTable chords;
    for (auto it = ends.Begin(); it.Valid(); it.Next()) chords.Insert(it.Key(), List<AdjEdge>());
    auto position = [&](int id) {
        const Vec3D* p = nodeTable.Lookup(id);
        return p != nullptr ? *p : VertexPoint(id);
    };
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const List<EdgeCelSegment>& segs = it.Value().celSegs;
        if (segs.Count() == 0) continue;
        const int g = segs[0].startNode;
        const int h = segs[-1].endNode;
        // A curve that joins a vertex to one of its own copies adds no chord, so the two do not
        // grade each other through it.
        if (skipCopies) {
            const List<int>* copies = vertexCopies.Lookup(g);
            if (copies != nullptr && std::find(copies->begin(), copies->end(), h) != copies->end()) continue;
        }
        // Straight distance between the end vertices, not arc length. It is entered at both ends
        // so that either can lower the other.
        const double d = (position(g) - position(h)).Length();
        chords.Lookup(g)->Append({h, d, false});
        chords.Lookup(h)->Append({g, d, false});
    }

    const int maxSweeps = ends.Count();
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        bool changed = false;
        for (auto it = ends.Begin(); it.Valid(); it.Next()) {
            const int g = it.Key();
            for (const AdjEdge& e : *chords.Lookup(g)) {
                // A closed curve lists its vertex as its own neighbour, which says nothing about
                // grading.
                if (e.node == g) continue;
                const double* u = nodeCels.Lookup(e.node);
                double* own = nodeCels.Lookup(g);
                // Unlike in the flaw smoothing, a vertex without a size is neither read nor given
                // one, so the vertex sizes must be stored before this call.
                if (u == nullptr || own == nullptr) continue;
                const double c = GradedCel(*u, e.length, ratio);
                if (c < *own) {
                    const double old = *own;
                    *own = c;
                    if ((old - c) / old > 0.01) changed = true;
                }
            }
        }
        if (!changed) break;
    }

    // Segments hold their own copies of the sizes, which the sweeps above do not touch. Inner
    // segment nodes are refreshed too, and an end whose node has no size keeps its value.
    for (auto it = edgeData.Begin(); it.Valid(); it.Next())
        for (EdgeCelSegment& seg : it.Value().celSegs) {
            if (const double* c = nodeCels.Lookup(seg.startNode)) seg.celStart = *c;
            if (const double* c = nodeCels.Lookup(seg.endNode)) seg.celEnd = *c;
        }
}

// --- Model vertex sizes ------------------------------------------------------------------------

void MeshEdgeNodes::SetVertexCels(const NodeTable& nodeTable, const VertexCopyTable& vertexCopies,
                                  const TemplateTable& templates)
{
    Dict<int, double> templateCel;
    Dict<int, int> faceCount;
    Dict<int, double> faceSum;
    const List<int> vertexIds = solid->GetTopoVertexIds();
    for (const int v : vertexIds) {
        bool prescribed = false;
        // The first template in table order that gives v a positive size wins. Otherwise v enters
        // the face tables with count 0, and that entry is what lets the faces below add to it.
        for (auto it = templates.Begin(); it.Valid() && !prescribed; it.Next()) {
            const Template3D* templ = it.Value().get();
            if (templ == nullptr) continue;
            const UPair<int>* link = templ->nodeOfGlobal.Lookup(v);
            if (link == nullptr) continue;
            const Template3D::NodeRecord* point = templ->nodes.Lookup(link->first);
            if (point != nullptr && point->size > 0.0) {
                templateCel.Insert(v, point->size);
                prescribed = true;
            }
        }
        if (!prescribed) {
            faceCount.Insert(v, 0);
            faceSum.Insert(v, 0.0);
        }
    }

    auto position = [&](int id) {
        const Vec3D* p = nodeTable.Lookup(id);
        return p != nullptr ? *p : VertexPoint(id);
    };
    for (auto it = solid->faces.Begin(); it.Valid(); it.Next()) {
        const List<int> corners = solid->GetFaceVertices(it.Key());
        const int n = corners.Count();
        bool any = false;
        for (const int c : corners) any = any || faceCount.Contains(c);
        if (!any || n == 0) continue;
        double perimeter = 0.0;
        // The modulo closes the loop from the last corner to the first. Each corner without a
        // template size then receives 0.9 times the mean side: a square of side 2 adds 0.9 * 8 / 4
        // = 1.8.
        for (int j = 0; j < n; ++j) perimeter += (position(corners[j]) - position(corners[(j + 1) % n])).Length();
        for (const int c : corners)
            if (int* count = faceCount.Lookup(c)) {
                *faceSum.Lookup(c) += 0.9 * perimeter / n;
                ++*count;
            }
    }
    // Template sizes join only after the face loop. Entered earlier, they would pass the lookup
    // there and the faces would add to them; with a count of 1 the average below returns the
    // template size itself.
    for (auto it = templateCel.Begin(); it.Valid(); it.Next()) {
        faceCount.Insert(it.Key(), 1);
        faceSum.Insert(it.Key(), it.Value());
    }

    for (auto it = faceCount.Begin(); it.Valid(); it.Next()) {
        const int v = it.Key();
        const int k = it.Value();
        // Vertices that no face touched wait for the last loop; skipping them also keeps a zero
        // count out of the division.
        if (k <= 0) continue;
        const double own = *faceSum.Lookup(v) / k;
        if (const List<int>* copies = vertexCopies.Lookup(v)) {
            // A vertex and its copies end with one common size: 3 from the faces and a single copy
            // at 1 give (3 + 1) / 2 = 2 for both. Copies without a size do not weigh in but still
            // receive the result. A size that v itself already had is not part of the mean.
            double value = own;
            double weight = 1.0;
            for (const int p : *copies)
                if (const double* c = nodeCels.Lookup(p)) {
                    value += *c;
                    weight += 1.0;
                }
            const double shared = value / weight;
            StoreCel(v, shared, -1.0, "model vertex with zero-length faces");
            for (const int p : *copies) nodeCels.Insert(p, *nodeCels.Lookup(v));
        } else if (!nodeCels.Contains(v)) {
            // A vertex without copies keeps a size it already has, for example from SetFlawCels;
            // only a missing one is filled.
            StoreCel(v, own, -1.0, "model vertex with zero-length faces");
        }
    }
    // Vertices on no face take the first size found among their copies, so this has to follow the
    // loop that stores those sizes. Without a sized copy nothing is written.
    for (auto it = faceCount.Begin(); it.Valid(); it.Next()) {
        if (it.Value() != 0) continue;
        const List<int>* copies = vertexCopies.Lookup(it.Key());
        if (copies == nullptr) continue;
        for (const int p : *copies)
            if (const double* c = nodeCels.Lookup(p)) {
                nodeCels.Insert(it.Key(), *c);
                break;
            }
    }
}

void MeshEdgeNodes::LimitVertexCels(const IdSet& vertexSet, const AdjTable& chords)
{
    for (auto it = vertexSet.Begin(); it.Valid(); it.Next()) {
        const int a = it.Key();
        const List<AdjEdge>* list = chords.Lookup(a);
        if (list == nullptr) continue;
        double b = -1.0;
        double c = -1.0;
        for (const AdjEdge& e : *list) {
            // A closed curve's chord back to its own vertex would enter with length 0 and distort
            // the minimum.
            if (e.node == a) continue;
            if (b < 0.0 || e.length < b) b = e.length;
            if (c < 0.0 || e.length > c) c = e.length;
        }
        // b is still -1 when no chord leads to another vertex, and the size is then left alone.
        if (b < 0.0) continue;
        // With b = 0 and c > 0 the ratio is infinite and the mean c / 2 is taken.
        const bool wide = b > 0.0 ? c / b >= 10.0 : c > 0.0;
        // Chords of 1 and 5 give 1, while 1 and 20 pass the ratio of 10 and give 10.5, so one very
        // short curve does not impose its length on a vertex with much longer ones.
        const double candidate = wide ? (b + c) / 2.0 : b;
        // Chords all of zero length (both ends at one place) say nothing about the size: a
        // vertex that has one keeps it.
        if (!(candidate > 0.0) && nodeCels.Contains(a)) continue;
        const double* own = nodeCels.Lookup(a);
        // An existing size can only go down. A zero candidate gets this far only for a vertex
        // without a size, and StoreCel then writes celFloor.
        if (own == nullptr || candidate < *own) StoreCel(a, candidate, -1.0, "vertex with zero-length chords");
    }
}

// --- Curve set-up ------------------------------------------------------------------------------

void MeshEdgeNodes::InitCurveSegments(const Dict<UPair<int>, int>& fixedPairs, const Dict<int, List<int>>& nodeLinks,
                                      const VertexCopyTable& vertexCopies)
{
    const List<int> curveIds = solid->GetTopoEdgeIds();
    for (const int id : curveIds) {
        const SolidModel::TopoEdge& curve = *solid->topoEdges.Lookup(id);
        const int s = curve.first;
        const int e = curve.second;
        auto marked = [&](int v) {
            const int* flags = solid->vertexMarks.Lookup(v);
            return flags != nullptr && (*flags & 3) != 0;
        };
        // The pair is looked up with the smaller id first, so fixedPairs must be keyed the same
        // way for a curve to be found whichever way it runs.
        const bool fixed = (curve.segments.Count() == 1 && marked(s) && marked(e)) ||
                           fixedPairs.Contains(UPair<int>{std::min(s, e), std::max(s, e)});

        EdgeData data;
        EdgeCelSegment seg;
        seg.edge = id;
        seg.startNode = s;
        seg.endNode = e;
        seg.curveRef1 = curve.afterFirst;
        seg.curveRef2 = curve.beforeSecond;
        seg.tStart = 0.0;
        seg.tEnd = 1.0;
        const double* cs = nodeCels.Lookup(s);
        const double* ce = nodeCels.Lookup(e);
        // -1 marks an end whose vertex has no size yet; SmoothCurveEndCels overwrites it once
        // nodeCels holds one.
        seg.celStart = cs != nullptr ? *cs : -1.0;
        seg.celEnd = ce != nullptr ? *ce : -1.0;
        seg.fixed = fixed;
        data.celSegs.Append(seg);

        for (const SolidModel::EdgeSegData& b : curve.segments) {
            // The first boundary segment with both ends in the copy table decides the flags and
            // ends the loop; without such a segment they stay 0.
            if (!vertexCopies.Contains(b.first) || !vertexCopies.Contains(b.second)) continue;
            const bool S = vertexCopies.Contains(s);
            const bool E = vertexCopies.Contains(e);
            const bool M = vertexCopies.Contains(curve.afterFirst);
            int flags = 0;
            if (S) {
                // A curve with both end vertices copied but afterFirst not copied is not taken as
                // running along the copies and gets no flags. With all three copied the value is 1
                // | 2 = 3, and END_COPIED below makes it 7.
                if (!(E && !M)) flags = ALONG_COPIES | START_COPIED;
            } else if (E || M) {
                flags = ALONG_COPIES;
            }
            if (flags != 0) {
                if (E) flags |= END_COPIED;
                // Link flags only add to a curve already found to run along copies, so a link
                // alone leaves 0. A copied start with a linked, uncopied end gives 1 | 2 | 16 =
                // 19, provided afterFirst or the end condition above let the curve through.
                if (nodeLinks.Contains(s)) flags |= START_LINKED;
                if (nodeLinks.Contains(e)) flags |= END_LINKED;
            }
            data.flags = flags;
            break;
        }
        // Each curve leaves here with one segment over [0, 1] and no placed nodes, the state from
        // which its profile is later split.
        edgeData.Insert(id, std::move(data));
    }
}

}  // namespace Msh3D
