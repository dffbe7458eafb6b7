// MeshEdgeNodes: the curve CEL driver and its refinements (front curves, front crossings,
// boundary nodes, crack mouth).
#include <algorithm>
#include <cmath>
#include <ostream>

#include "mesh_common/message_streams.hpp"
#include "msh3d/sizing/mesh_edge_nodes.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Index of the first segment holding t, or -1.
int SegmentAt(const List<MeshEdgeNodes::EdgeCelSegment>& segs, double t)
{
    // Both ends of a segment count as inside, so a parameter on a shared boundary goes to the
    // earlier segment: with [0, 0.4] and [0.4, 1], t = 0.4 gives 0. An empty list gives -1, so
    // callers test the index before using it.
    for (int i = 0; i < segs.Count(); ++i)
        if (segs[i].tStart <= t && t <= segs[i].tEnd) return i;
    return -1;
}

// The segment record in field order.
MeshEdgeNodes::EdgeCelSegment MakeSegment(int edge, int startNode, int endNode, double tStart, double tEnd,
                                          double celStart, double celEnd)
{
    MeshEdgeNodes::EdgeCelSegment seg;
    seg.edge = edge;
    seg.startNode = startNode;
    seg.endNode = endNode;
    // A fresh segment carries no curve references. Code that shortens an existing segment clears
    // its two references in the same way, because they were set for the undivided piece.
    seg.curveRef1 = -1;
    seg.curveRef2 = -1;
    seg.tStart = tStart;
    seg.tEnd = tEnd;
    seg.celStart = celStart;
    seg.celEnd = celEnd;
    seg.fixed = false;
    return seg;
}

}  // namespace

// --- Template front curves ---------------------------------------------------------------------

void MeshEdgeNodes::GetFrontCurves(double growth, double fraction, const TemplateTable& templates,
                                   List<BSpline3D>& curves, List<double>& sizes) const
{
    // The two lists are filled in step, so sizes[i] belongs to curves[i]. A front that yields no
    // curve leaves no entry in either list, which means an index cannot be traced back to a
    // template.
    curves.Clear();
    sizes.Clear();
    for (auto it = templates.Begin(); it.Valid(); it.Next()) {
        const Template3D* templ = it.Value().get();
        if (templ == nullptr) continue;
        const double r0 = templ->params.radii.Count() > 0 ? templ->params.radii[0] : 0.0;
        const List<List<Vec3D>> fronts = templ->GetFrontPoints();
        for (const List<Vec3D>& front : fronts) {
            const int m = front.Count();
            if (m < 2) {
                ErrorStream() << "Front of template " << it.Key() << " with " << m
                              << " point(s) gives no front curve\n";
                continue;
            }
            // The spacing near the front's start: the second edge, or on a front of two points
            // (which has no third point) its only edge.
            const double d = m >= 3 ? (front[2] - front[1]).Length() : (front[1] - front[0]).Length();
            // The excess of the spacing over r0 is scaled, not the spacing itself. With r0 = 1 and
            // growth = 2.5, d = 1.2 gives 0.2 * 2.5 + 1 = 1.5, while d = 0.5 gives -0.25 and falls
            // back to 0.01. Without radii r0 is 0 and the size is d * growth.
            double size = (d - r0) * growth + r0;
            if (size < 0.0) size = 0.01 * r0;
            try {
                const BSpline3D through(front, true);
                List<Vec3D> samples;
                // Eleven samples cover the middle part of the front: fraction = 1 runs from 0 to
                // 1, fraction = 0.85 from 0.075 to 0.925, leaving out equal stretches at both
                // ends.
                for (int k = 0; k <= 10; ++k) samples.Append(through.Evaluate(k * fraction / 10.0 + (1.0 - fraction) * 0.5));
                // The second spline can throw as well. The size is appended only after the curve,
                // so an exception leaves both lists equally long.
                curves.Append(BSpline3D(samples, true));
                sizes.Append(size);
            } catch (const BSpline3D::InvalidPointsError&) {
                ErrorStream() << "Front of template " << it.Key() << " has coincident points; no front curve\n";
            }
        }
    }
}

// --- Front-crossing refinement -----------------------------------------------------------------

void MeshEdgeNodes::FrontRefineRequest(const Vec3D& point, double b, double r, const EdgeData& data,
                                       const BSpline3D& geometry, List<double>& params, List<double>& ratios) const
{
    // Adds at most one request for this point: the curve parameter nearest to it, and the factor
    // by which the curve's size there exceeds the size the front allows. The negated test also
    // turns away a NaN size.
    if (!(b > 0.0)) return;  // no layers of a size that is not positive
    double t = 0.0;
    geometry.ClosestPoint(point, t, false, 1e-7);
    t = std::clamp(t, 0.0, 1.0);
    // A crossing this close to a curve end is ignored; splitting there would leave a sliver of at
    // most half a percent of the parameter range beside the end node.
    if (t <= 0.005 || t >= 0.995) return;
    const int k = SegmentAt(data.celSegs, t);
    if (k < 0) return;
    const double e = (point - geometry.Evaluate(t)).Length();
    // Layers that start at b and grow by r fill b * (r^n - 1) / (r - 1), which is solved here for
    // n at the distance e, less one and at least 1. With b = 1 and r = 2.5, e = 3.5 gives
    // log(6.25) / log(2.5) - 1 = 1, and e = 9.75 gives 2.
    const double m = std::max(1.0, std::log(1.0 - (1.0 - r) * e / b) / std::log(r) - 1.0);
    const double whole = std::trunc(m);
    // n only decides whether g stays at 1, which holds for m up to about 1.1. Beyond that the
    // unrounded m is the exponent: m = 2 gives g = 1 / 0.475, about 2.1, so the allowed size is
    // 2.1 * b.
    const double n = m - whole > 0.1 ? whole + 1.0 : whole;
    const double g = n == 1.0 ? 1.0 : 1.0 / std::pow(0.475, m - 1.0);
    const double f = data.celSegs[k].CelAt(t);
    // Only a size above the allowed one makes a request, so each stored ratio is greater than 1
    // and dividing the current size by it gives the target size.
    if (f > g * b) {
        params.Append(t);
        ratios.Append(f / (g * b));
    }
}

// Splits the curves at the requested parameters, worst request first. The three lists run in
// parallel by index, and the request lists of a curve refined here are used up. Each split takes
// one id from nextNodeId.
void MeshEdgeNodes::ApplyFrontRefinement(const List<int>& curveIds, List<List<double>>& paramLists,
                                         List<List<double>>& ratioLists, int& nextNodeId)
{
    IdSet processed;
    for (int i = 0; i < curveIds.Count(); ++i) {
        const int c = curveIds[i];
        EdgeData* D = edgeData.Lookup(c);
        if (D == nullptr || D->celSegs.Count() == 0) continue;
        // Marked before the twins are looked at, so that a coincident curve later in curveIds
        // finds this one and copies its result instead of being refined separately.
        processed.Insert(c);
        List<EdgeCelSegment> work;
        work.Append(D->celSegs[0]);

        if (D->flags != 0) {
            bool copied = false;
            for (const int s : solid->GetTopoEdgeTwins(c)) {
                if (!processed.Contains(std::abs(s))) continue;
                // Set even if the twin ended up with a single segment. This curve is then left
                // unsplit too, which keeps the segment counts of the pair equal.
                copied = true;
                const EdgeData* T = edgeData.Lookup(std::abs(s));
                const int n = T != nullptr ? T->celSegs.Count() : 0;
                if (n > 1) {
                    const int start = D->celSegs[0].startNode;
                    const int end = D->celSegs[-1].endNode;
                    List<EdgeCelSegment> segs;
                    for (int j = 0; j < n; ++j) {
                        // A negative twin id means the twin runs the other way, so its segments
                        // are read from last to first.
                        const EdgeCelSegment& src = T->celSegs[s < 0 ? n - 1 - j : j];
                        const int from = j == 0 ? start : segs[j - 1].endNode;
                        // The curve keeps its own end nodes and gets new ids for the inner ones;
                        // only parameters and sizes are taken over from the twin. Each segment
                        // starts at the node its predecessor ended on.
                        const int to = j == n - 1 ? end : nextNodeId++;
                        if (s < 0)
                            segs.Append(MakeSegment(c, from, to, 1.0 - src.tEnd, 1.0 - src.tStart, src.celEnd, src.celStart));
                        else
                            segs.Append(MakeSegment(c, from, to, src.tStart, src.tEnd, src.celStart, src.celEnd));
                    }
                    D->celSegs = segs;
                }
                break;
            }
            if (copied) continue;
        }

        List<double>& P = paramLists[i];
        List<double>& R = ratioLists[i];
        // The length turns target sizes into parameter steps below, on the assumption that
        // parameter and arc length run evenly along the curve.
        const double len = CurveGeometry(c).Length(10);
        while (P.Count() > 0) {
            int j = 0;
            // The largest ratio is served first, since the split it causes may already bring the
            // size low enough at the weaker requests, which are then dropped.
            for (int q = 1; q < R.Count(); ++q)
                if (R[q] > R[j]) j = q;
            const double U = P[j];
            int k = SegmentAt(work, U);
            if (k < 0) k = 0;
            const EdgeCelSegment S = work[k];
            const double t0 = S.tStart, t1 = S.tEnd, c0 = S.celStart, c1 = S.celEnd;
            // Undoes the ratio to get the target size: a profile running from 2 to 6 has the size
            // 4 in its middle, and a ratio of 4 there gives H = 1.
            const double H = (c0 + (c1 - c0) * (U - t0) / (t1 - t0)) / R[j];
            const double segLen = S.edge == c ? len : CurveGeometry(S.edge).Length(10);
            const double h = H / segLen;
            // The new node has to stay one target length away from both segment ends. For [0, 1]
            // and h = 0.2 the window is [0.2, 0.8]; h = 0.6 gives 0.6 and 0.4, which leaves no
            // window, and the request is dropped.
            const double A = t0 + h;
            const double B = t1 - h;
            if (!(A <= B)) {  // does not fit between two target lengths inside the segment
                P.Remove(j);
                R.Remove(j);
                continue;
            }
            // A request outside the window is moved to its nearer edge, not discarded: U = 0.1
            // with the window [0.2, 0.8] splits at 0.2.
            const double Us = A == B ? (A + B) / 2.0 : std::clamp(U, A, B);
            P[j] = Us;
            const int N = nextNodeId++;
            // The new piece goes in front, and the old segment, now at k + 1, is cut down to start
            // at the new node. Both take H at the split, so the size profile stays continuous.
            work.Insert(k, MakeSegment(S.edge, S.startNode, N, t0, Us, c0, H));
            work[k + 1].startNode = N;
            work[k + 1].tStart = Us;
            work[k + 1].celStart = H;
            work[k + 1].curveRef1 = work[k + 1].curveRef2 = -1;
            work[k + 1].fixed = false;
            P.Remove(j);
            R.Remove(j);

            // Re-rate the requests inside the split segment against the new profile.
            for (int q = 0; q < R.Count();) {
                bool removed = false;
                for (const EdgeCelSegment& L : work) {
                    if (!(L.tStart <= P[q] && P[q] <= L.tEnd)) continue;
                    // Uses the bounds of the segment before the split; requests elsewhere on the
                    // curve saw no change and keep their ratio.
                    const double rho = (P[q] - t0) / (t1 - t0);
                    if (rho < 0.0 || rho > 1.0) continue;
                    // w is the size the request asks for, v the size the new profile gives. With
                    // an old size of 4 and a ratio of 4, w = 1; if v is now 2 the ratio becomes 2,
                    // and if v is 1 or less the request is met and goes away.
                    const double w = (c0 + (c1 - c0) * rho) / R[q];
                    const double v = L.CelAt(P[q]);
                    if (w < v) {
                        R[q] = v / w;
                    } else {
                        P.Remove(q);
                        R.Remove(q);
                        removed = true;
                        break;
                    }
                }
                if (!removed) ++q;
            }
        }
        // Without a split the curve's own segments stay untouched.
        if (work.Count() > 1) D->celSegs = work;
    }
}

// --- Front-curve crossing search ---------------------------------------------------------------

void MeshEdgeNodes::FindFrontCrossings(bool useFrontCurves, const Vec3D& point, double size, double ratio,
                                       const TemplateTable& templates, List<int>& curveIds,
                                       List<List<double>>& paramLists, List<List<double>>& ratioLists,
                                       const IdSet& unrefinedNodes) const
{
    List<BSpline3D> curves;
    List<double> sizes;
    // In this mode the arguments point, size and ratio are not used; the fronts bring their own
    // points and sizes, taken over their full length.
    if (useFrontCurves) GetFrontCurves(2.5, 1.0, templates, curves, sizes);
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const EdgeData& R = it.Value();
        if (R.celSegs.Count() == 0 || R.celSegs[0].fixed || (R.flags & (START_COPIED | END_COPIED)) != 0) continue;
        // A curve is passed over only if both its end nodes are in unrefinedNodes; with one such
        // end it can still be refined.
        if (unrefinedNodes.Contains(R.celSegs[0].startNode) && unrefinedNodes.Contains(R.celSegs[-1].endNode)) continue;
        const BSpline3D& geometry = CurveGeometry(it.Key());
        List<double> params;
        List<double> ratios;
        if (useFrontCurves) {
            for (int i = 0; i < curves.Count(); ++i)
                for (int j = 0; j < 20; ++j)
                    FrontRefineRequest(curves[i].Evaluate(j / 19.0), sizes[i], 2.5, R, geometry, params, ratios);
        } else {
            FrontRefineRequest(point, size, ratio, R, geometry, params, ratios);
        }
        // Curves without a request are left out, which keeps the three output lists parallel for
        // ApplyFrontRefinement.
        if (params.Count() > 0) {
            curveIds.Append(it.Key());
            paramLists.Append(params);
            ratioLists.Append(ratios);
        }
    }
}

// --- Boundary-node refinement ------------------------------------------------------------------

void MeshEdgeNodes::RefineAtBoundaryNodes(const IdSet& twinFaces)
{
    IdSet processed;
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const int c = it.Key();
        if (!processed.Insert(c)) continue;
        EdgeData& D = it.Value();
        // Curves with coincident twins are left alone: a split on one side only would make the
        // segment counts differ, and PlaceCurveNodes shares nodes only between equal counts.
        if (solid->GetTopoEdgeTwins(c).Count() > 0) continue;
        if (D.celSegs.Count() == 0 || (D.celSegs.Count() == 1 && D.celSegs[0].fixed)) continue;
        const SolidModel::TopoEdge* curve = solid->topoEdges.Lookup(c);
        if (curve == nullptr) continue;
        const List<SolidModel::EdgeSegData>& chain = curve->segments;
        const int Z = chain.Count();
        if (Z == 0) continue;
        bool crackSide = false;
        // The faces at the first boundary edge stand for the whole curve when deciding whether it
        // borders a crack side.
        for (const int f : solid->GetEdgeFaces(chain[0].edge)) {
            const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
            if (twinFaces.Contains(std::abs(f)) || (face != nullptr && (face->flags & 32) != 0)) crackSide = true;
        }
        if (crackSide || Z < 3) continue;

        const BSpline3D& geometry = CurveGeometry(c);
        // a and b are the lengths of the boundary edges before and after the node u; a is carried
        // along the chain so that each edge is measured once.
        double a = (VertexPoint(chain[0].first) - VertexPoint(chain[0].second)).Length();
        int u = chain[0].second;
        int k = 0;
        for (int l = 1; l <= Z - 2; ++l) {
            const Vec3D U = VertexPoint(u);
            const double b = (U - VertexPoint(chain[l].second)).Length();
            const double tau = chain[l].t0;
            while (k < D.celSegs.Count() - 1 && D.celSegs[k].tEnd < tau) ++k;
            // A copy, because the list entry at k is replaced by the insertion below while the old
            // values are still needed.
            const EdgeCelSegment Q = D.celSegs[k];
            // The shorter neighbouring edge sets the target. With edges of 2 and 3, mu = 2: the
            // segment is split at u only if its size there exceeds 2.2 and both its ends lie more
            // than 2.1 away, so no split lands right beside an existing node.
            const double mu = std::min(a, b);
            if ((geometry.Evaluate(Q.tStart) - U).Length() > 1.05 * mu &&
                (geometry.Evaluate(Q.tEnd) - U).Length() > 1.05 * mu && Q.CelAt(tau) > 1.1 * mu) {
                // The split uses the boundary node u itself, so no new id is needed here.
                D.celSegs.Insert(k, MakeSegment(Q.edge, Q.startNode, u, Q.tStart, tau, Q.celStart, mu));
                EdgeCelSegment& rest = D.celSegs[k + 1];
                rest.startNode = u;
                rest.tStart = tau;
                rest.celStart = mu;
                rest.curveRef1 = rest.curveRef2 = -1;
                rest.fixed = false;
            }
            u = chain[l].second;
            a = b;
        }
    }
}

// --- Crack-mouth coarsening --------------------------------------------------------------------

void MeshEdgeNodes::CoarsenCrackMouth(const NodeTable& nodeTable, const IdSet& unrefinedNodes, int& nextNodeId)
{
    auto flagged = [&](int v) {
        const SolidModel::Vertex* vertex = solid->vertices.Lookup(v);
        return vertex != nullptr && (vertex->flags & 0x200) != 0;
    };
    auto position = [&](int id) {
        const Vec3D* p = nodeTable.Lookup(id);
        return p != nullptr ? *p : VertexPoint(id);
    };
    List<int> middleCurves;
    List<double> middleCels;
    List<double> middleParams;
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        EdgeData& data = it.Value();
        // Only an undivided curve qualifies, so one already split by the earlier refinements keeps
        // its profile.
        if (data.celSegs.Count() != 1 || data.celSegs[0].fixed) continue;
        const EdgeCelSegment S = data.celSegs[0];
        const bool m = flagged(S.startNode) && flagged(S.endNode);
        const int f = data.flags;
        // Without copies along the curve both ends must carry the flag. With them it is enough
        // that neither end is a copy, or that both ends are linked.
        const bool qualifies = (f & ALONG_COPIES) == 0
                                   ? m
                                   : ((f & (START_COPIED | END_COPIED)) == 0 ||
                                      (f & (START_LINKED | END_LINKED)) == (START_LINKED | END_LINKED) || m);
        if (!qualifies) continue;
        const double tau = (S.tStart + S.tEnd) / 2.0;
        // Half the straight distance between the end nodes stands in for the length of each half
        // of the curve.
        const double D = 0.5 * (position(S.startNode) - position(S.endNode)).Length();
        const double w = S.celStart;
        // The middle size is raised by factors of 1.5 until the steps from w to C would change too
        // abruptly. With w = 1 and D = 10, F runs 0.93, 0.83, 0.63, 0.50 and the search stops at C
        // = 5.0625.
        double C = 1.5 * w;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int E = SegmentCount(D, w, C);
            double F = 1.0;
            if (E != 1) {
                const double q = C / w - 1.0;
                // The ratio of the first step to the second when E steps grow evenly from w to C.
                // One step has no neighbour to compare with, so F stays 1 and C keeps growing.
                F = 1.0 / (1.0 + q / (E - 1));
            }
            if (F < 0.6) {
                // Between 0.4 and 0.6 the last size is accepted; below 0.4 it overshot and the
                // last increase is taken back.
                if (F < 0.4) C /= 1.5;
                break;
            }
            C *= 1.5;
        }
        const int N = nextNodeId;
        StoreCel(N, C, w, "crack-mouth middle node");
        data.celSegs.Clear();
        data.celSegs.Append(MakeSegment(S.edge, S.startNode, N, S.tStart, tau, S.celStart, C));
        data.celSegs.Append(MakeSegment(S.edge, N, S.endNode, tau, S.tEnd, C, S.celEnd));
        middleCurves.Append(it.Key());
        middleCels.Append(C);
        middleParams.Append(tau);
        ++nextNodeId;
    }

    // Runs once all middle nodes exist, so that the coarse sizes are also limited on curves split
    // in the pass above. Each middle node passes its graded size on to the other curves near it.
    for (int k = 0; k < middleCurves.Count(); ++k) {
        const int a = middleCurves[k];
        const double C = middleCels[k];
        const Vec3D P = CurveGeometry(a).Evaluate(middleParams[k]);
        for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
            if (it.Key() == a) continue;
            EdgeData& d = it.Value();
            if (d.celSegs.Count() == 0 || d.celSegs[0].fixed) continue;
            if ((d.flags & (START_COPIED | END_COPIED)) != 0 || (d.flags & ALONG_COPIES) != 0) continue;
            if (unrefinedNodes.Contains(d.celSegs[0].startNode) && unrefinedNodes.Contains(d.celSegs[-1].endNode)) continue;
            const BSpline3D& geometry = CurveGeometry(it.Key());
            double w = 0.0;
            geometry.ClosestPoint(P, w, false, 1e-7);
            w = std::clamp(w, 0.0, 1.0);
            if (w <= 0.005 || w >= 0.995) continue;
            const int li = SegmentAt(d.celSegs, w);
            if (li < 0) continue;
            EdgeCelSegment& L = d.celSegs[li];
            const double e = (P - geometry.Evaluate(w)).Length();
            const double K = GradedCel(C, e, 2.5);
            // Lowers the profile where the graded size is smaller, with one percent of tolerance;
            // a clearly larger K changes nothing.
            if (!(K < 1.01 * L.CelAt(w))) continue;
            const double h = (w - L.tStart) / (L.tEnd - L.tStart);
            // Within a tenth of a segment end the existing node is adjusted instead of adding
            // another one next to it. A node whose own stored size is already K or less is left as
            // it is.
            if (h < 0.1) {
                const double* own = nodeCels.Lookup(L.startNode);
                if (own != nullptr && *own <= K) continue;
                L.celStart = K;
                // The neighbouring segment shares this node, so its end size has to follow or the
                // profile would jump there.
                if (li > 0) d.celSegs[li - 1].celEnd = K;
            } else if (h > 0.9) {
                const double* own = nodeCels.Lookup(L.endNode);
                if (own != nullptr && *own <= K) continue;
                L.celEnd = K;
                if (li < d.celSegs.Count() - 1) d.celSegs[li + 1].celStart = K;
            } else {
                // Built before L is changed, since it needs the old start. L in turn is finished
                // before the insertion, which moves the entries from li onwards and would leave
                // the reference pointing at the wrong one.
                const EdgeCelSegment before = MakeSegment(L.edge, L.startNode, nextNodeId, L.tStart, w, L.celStart, K);
                L.startNode = nextNodeId;
                L.tStart = w;
                L.celStart = K;
                L.curveRef1 = L.curveRef2 = -1;
                d.celSegs.Insert(li, before);
                ++nextNodeId;
            }
        }
    }
}

// --- Curve CEL driver --------------------------------------------------------------------------

void MeshEdgeNodes::ComputeCurveCels(const Flaw& flaw, const VertexCopyTable& vertexCopies, const IdSet& twinFaces,
                                     bool coarsenCrackMouth, const NodeTable& nodeTable, const IdSet& unrefinedNodes,
                                     const TemplateTable& templates, int& nextNodeId)
{
    // Collects the flaw vertices at which a curve starts or ends; only these take part in the
    // limiting by chord lengths.
    IdSet flawEnds;
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const List<EdgeCelSegment>& segs = it.Value().celSegs;
        if (segs.Count() == 0) continue;
        for (const int v : {segs[0].startNode, segs[-1].endNode})
            if (flaw.vertices.Contains(v)) flawEnds.Insert(v);
    }
    AdjTable chords;
    for (auto it = flawEnds.Begin(); it.Valid(); it.Next()) chords.Insert(it.Key(), List<AdjEdge>());
    auto position = [&](int id) {
        const Vec3D* p = nodeTable.Lookup(id);
        return p != nullptr ? *p : VertexPoint(id);
    };
    // Links two flaw vertices when a curve joins them, with the straight distance as edge length.
    // Curves with only one end on the flaw add no link.
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const List<EdgeCelSegment>& segs = it.Value().celSegs;
        if (segs.Count() == 0) continue;
        const int s = segs[0].startNode;
        const int e = segs[-1].endNode;
        List<AdjEdge>* ls = chords.Lookup(s);
        List<AdjEdge>* le = chords.Lookup(e);
        if (ls == nullptr || le == nullptr) continue;
        const double d = (position(s) - position(e)).Length();
        ls->Append({e, d, false});
        chords.Lookup(e)->Append({s, d, false});
    }
    // Vertices without a link are gathered first and removed afterwards, so that the table is not
    // changed while it is being walked.
    List<int> empty;
    for (auto it = chords.Begin(); it.Valid(); it.Next())
        if (it.Value().Count() == 0) empty.Append(it.Key());
    for (const int v : empty) {
        chords.Remove(v);
        flawEnds.Remove(v);
    }

    // The order matters: the vertex sizes are settled first, the curve profiles are refined next,
    // and the coarsening comes last because it picks out curves that are still undivided.
    LimitVertexCels(flawEnds, chords);
    SpreadVertexCels(vertexCopies, flawEnds, flaw, nextNodeId);
    RefineCurveCels(flaw, nodeTable, vertexCopies, twinFaces, templates, unrefinedNodes, nextNodeId);
    if (coarsenCrackMouth) CoarsenCrackMouth(nodeTable, unrefinedNodes, nextNodeId);
}

// Gives copies of a vertex one common size, then lowers the sizes of the solid's vertices by their
// distance from the flaw nodes and from the flaw's point sizes.
void MeshEdgeNodes::SpreadVertexCels(const VertexCopyTable& vertexCopies, const IdSet& flawEnds, const Flaw& flaw,
                                     int& nextNodeId)
{
    for (auto it = flawEnds.Begin(); it.Valid(); it.Next()) {
        const int c = it.Key();
        const List<int>* group = vertexCopies.Lookup(c);
        if (group == nullptr) continue;
        const double* own = nodeCels.Lookup(c);
        // A negative d means no size found yet. With 0.5 on the vertex and 0.3 on one copy, the
        // whole group gets 0.3; a group without any size is left without one.
        double d = own != nullptr ? *own : -1.0;
        for (const int p : *group)
            if (const double* v = nodeCels.Lookup(p)) d = d < 0.0 ? *v : std::min(d, *v);
        if (d > 0.0) {
            nodeCels.Insert(c, d);
            for (const int p : *group) nodeCels.Insert(p, d);
        }
    }

    const List<KTools::Pair<int, Vec3D>> flawNodes = flaw.GetNodes();
    const List<int> vertexIds = solid->GetTopoVertexIds();
    // Sizes can only go down here, and a value that is not positive, or is NaN, is ignored. A
    // vertex without a size takes the first valid one.
    auto lower = [&](int v, double c) {
        if (!(c > 0.0)) return;
        double* own = nodeCels.Lookup(v);
        if (own == nullptr)
            nodeCels.Insert(v, c);
        else if (c < *own)
            *own = c;
    };
    for (const int v : vertexIds) {
        // Keeps new node ids above all vertex ids of the solid, so that nodes created by later
        // splits cannot collide with a vertex.
        if (v >= nextNodeId) nextNodeId = v + 1;
        const Vec3D P = VertexPoint(v);
        for (const auto& f : flawNodes) {
            if (f.first == v) continue;
            const double* cel = nodeCels.Lookup(f.first);
            if (cel == nullptr) continue;
            lower(v, GradedCel(*cel, (P - f.second).Length(), 2.5));
        }
    }
    if (flaw.pointSizes.Count() == 0) return;
    for (const int v : vertexIds) {
        const Vec3D P = VertexPoint(v);
        for (const auto& [Q, s] : flaw.pointSizes) {
            const double D = (P - Q).Length();
            // At distance zero the point's size applies directly, without grading.
            lower(v, D == 0.0 ? s : GradedCel(s, D, 0.6667));
        }
    }
}

// Smooths the end sizes, splits at the front crossings and then at the boundary nodes. The last
// step therefore compares the boundary edges with the profile already refined at the fronts.
void MeshEdgeNodes::RefineCurveCels(const Flaw& flaw, const NodeTable& nodeTable, const VertexCopyTable& vertexCopies,
                                    const IdSet& twinFaces, const TemplateTable& templates,
                                    const IdSet& unrefinedNodes, int& nextNodeId)
{
    (void)flaw;
    SmoothCurveEndCels(true, 1.5, nodeTable, vertexCopies);
    List<int> curveIds;
    List<List<double>> paramLists;
    List<List<double>> ratioLists;
    // All requests are collected before any curve is split, so each is rated against the same
    // unsplit profiles. The point, size and ratio passed here have no effect while the first
    // argument is true.
    FindFrontCrossings(true, Vec3D(), 1.0, 2.5, templates, curveIds, paramLists, ratioLists, unrefinedNodes);
    ApplyFrontRefinement(curveIds, paramLists, ratioLists, nextNodeId);
    RefineAtBoundaryNodes(twinFaces);
}

}  // namespace Msh3D
