// MeshEdgeNodes: node spacing and the placement of the nodes along the curves.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "mesh_common/message_streams.hpp"
#include "msh3d/sizing/mesh_edge_nodes.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// Number of elements on a length L whose size runs from s0 to s1. It is the larger of the count by
// mean size and the count that limited growth from the smaller size needs, and never less than 1.
int MeshEdgeNodes::SegmentCount(double L, double s0, double s1)
{
    const double s = std::min(s0, s1);
    // Sizes that are not positive or not finite cannot be stepped through.
    if (!(s > 0.0) || !std::isfinite(L) || !std::isfinite(s0 + s1)) return 1;
    // The cap keeps the conversion to int within range when the sizes are tiny compared with the
    // length.
    const double a = std::min(2.0 * L / (s0 + s1), 1e9);
    const double whole = std::floor(a);
    // A remainder under a tenth of an element is absorbed: a = 8.05 gives 8, a = 6.15 gives 7.
    const int A = static_cast<int>(whole) + (a - whole >= 0.1 ? 1 : 0);
    int B = 1;
    // Steps grow by 1 / 0.7 from the smaller size until they cover L. For L = 10 and sizes 1 and 9
    // the mean gives only 2, but 1 + 1.43 + 2.04 + 2.92 + 4.16 is needed to pass 10, so the result
    // is 5. The factor just below 1 keeps rounding from adding a step.
    if (0.9999999 * L > s) {
        double g = s;
        double step = 0.0;
        int k = 0;
        do {
            ++k;
            step = s / std::pow(0.7, k);
            g += step;
        } while (g < 0.9999999 * L);
        const double f = step > 0.0 ? (g - L) / step : 0.0;
        B = static_cast<int>(std::trunc(k + 1 + f));
    }
    return std::max({A, B, 1});
}

// Numbers the segment end nodes, then places nodes along each curve in rising parameter order and
// repeats them on coincident curves. data.nodes receives the sequence per curve, placed the
// position per mesh id.
void MeshEdgeNodes::PlaceCurveNodes(const NodeTable& nodeTable, const IdSet& keptNodes, const FaceSizeField* sizeField,
                                    NodeNumbering& numbering, Dict<int, Vec3D>& placed)
{
    auto number = [&](int node) {
        // Kept nodes retain their id as mesh id, while others draw from nextMeshId, which
        // therefore has to start above the kept ids.
        if (keptNodes.Contains(node)) {
            numbering.meshOfNode.Insert(node, node);
            numbering.nodeOfMesh.Insert(node, node);
        } else if (!numbering.meshOfNode.Contains(node)) {
            numbering.meshOfNode.Insert(node, numbering.nextMeshId);
            numbering.nodeOfMesh.Insert(numbering.nextMeshId, node);
            ++numbering.nextMeshId;
        }
    };
    // All segment ends are numbered before any node is placed. The mesh lambda below relies on
    // this, as it dereferences the lookup without a test, and a node shared by several curves gets
    // one number.
    for (auto it = edgeData.Begin(); it.Valid(); it.Next())
        for (const EdgeCelSegment& seg : it.Value().celSegs) {
            number(seg.startNode);
            number(seg.endNode);
        }
    auto mesh = [&](int node) { return *numbering.meshOfNode.Lookup(node); };
    auto nodePosition = [&](int node) {
        const Vec3D* p = nodeTable.Lookup(node);
        return p != nullptr ? *p : VertexPoint(node);
    };
    auto append = [&](EdgeData& data, int id, double t, const Vec3D& point) {
        data.nodes.Append({id, t, point});
        placed.Insert(id, point);
    };
    // The field can only reduce a size; where it has no value at the point, or a larger one, the
    // curve's own size stands.
    auto lowered = [&](double cel, const Vec3D& point) {
        double fieldCel = 0.0;
        if (sizeField != nullptr && sizeField->Lookup(point, fieldCel) && fieldCel < cel) return fieldCel;
        return cel;
    };

    IdSet processed;
    for (auto it = edgeData.Begin(); it.Valid(); it.Next()) {
        const int c = it.Key();
        // False for a curve that already received its nodes as the twin of an earlier one; placing
        // them again would double its list.
        if (!processed.Insert(c)) continue;
        EdgeData& D = it.Value();
        if (D.celSegs.Count() == 0) continue;
        const List<int> twins = solid->GetTopoEdgeTwins(c);

        // Being fixed carries over from a twin, so that an undivided curve beside a fixed one also
        // gets no inner nodes.
        for (const int s : twins) {
            const EdgeData* E = edgeData.Lookup(std::abs(s));
            if (E != nullptr && E->celSegs.Count() == 1 && E->celSegs[0].fixed) D.celSegs[0].fixed = true;
        }
        if (D.celSegs.Count() == 1 && D.celSegs[0].fixed) {
            const int start = D.celSegs[0].startNode;
            const int end = D.celSegs[0].endNode;
            append(D, mesh(start), 0.0, nodePosition(start));
            append(D, mesh(end), 1.0, nodePosition(end));
            continue;
        }

        // Coincident curves share one node set only when their profiles pair segment by
        // segment; one with another segment count is noded on its own.
        List<int> X;
        for (const int s : twins) {
            const EdgeData* E = edgeData.Lookup(std::abs(s));
            if (E == nullptr) continue;
            if (E->celSegs.Count() != D.celSegs.Count()) {
                ErrorStream() << "Coincident curves " << c << " and " << std::abs(s) << " have " << D.celSegs.Count()
                              << " and " << E->celSegs.Count() << " size segments; their nodes are not shared\n";
                continue;
            }
            X.Append(s);
        }

        const int n = D.celSegs.Count();
        // Coincident curves get the mean of their sizes, so the spacing does not depend on which
        // of them is reached first. Sizes of 1 and 2 at a shared position become 1.5 on both.
        if (X.Count() > 0) {
            for (int j = 0; j < n; ++j) {
                double startSum = D.celSegs[j].celStart;
                double endSum = D.celSegs[j].celEnd;
                for (const int s : X) {
                    const EdgeData& E = *edgeData.Lookup(std::abs(s));
                    // For a reversed twin the j-th segment from the end is the matching one, and
                    // its start and end sizes change places.
                    const EdgeCelSegment& seg = E.celSegs[s < 0 ? n - 1 - j : j];
                    startSum += s < 0 ? seg.celEnd : seg.celStart;
                    endSum += s < 0 ? seg.celStart : seg.celEnd;
                }
                const double startMean = startSum / (1 + X.Count());
                const double endMean = endSum / (1 + X.Count());
                D.celSegs[j].celStart = startMean;
                D.celSegs[j].celEnd = endMean;
                for (const int s : X) {
                    // The means are written back in the twin's own direction, which leaves its
                    // profile consistent with the nodes it is given below.
                    EdgeCelSegment& seg = edgeData.Lookup(std::abs(s))->celSegs[s < 0 ? n - 1 - j : j];
                    seg.celStart = s < 0 ? endMean : startMean;
                    seg.celEnd = s < 0 ? startMean : endMean;
                }
            }
        }

        const BSpline3D& geometry = CurveGeometry(c);
        const double len = geometry.Length(10);
        for (int j = 0; j < n; ++j) {
            const EdgeCelSegment seg = D.celSegs[j];
            const double S = seg.tStart;
            const double T = seg.tEnd;
            const double delta = T - S;
            // Only the first segment adds its start node. Each later one begins at the end node
            // its predecessor has just added, so shared nodes appear once.
            if (j == 0) append(D, mesh(seg.startNode), 0.0, geometry.Evaluate(0.0));
            List<double> inner;
            if (sizeField == nullptr) {
                const double P = seg.celStart;
                const double Q = seg.celEnd;
                const int count = SegmentCount(len * delta, P, Q);
                // q is the relative growth from the first size to the last: sizes 1 and 2 give q =
                // 1, equal sizes give 0 and an even spacing.
                const double q = P > 0.0 && Q > 0.0 ? Q / P - 1.0 : 0.0;  // even spacing without sizes
                // The steps grow linearly from h to h * (1 + q), and h is chosen so that they add
                // up to delta. For count = 3 and q = 1, h = delta / 4.5 and the steps are 1, 1.5
                // and 2 times h, with nodes at 0.222 and 0.556 of the segment.
                const double h = delta / (count * (1.0 + q / 2.0));
                // Adds count - 1 inner nodes. With count = 1 the body does not run, so the
                // division by count - 1 never meets zero.
                for (int k = 0; k + 2 <= count; ++k)
                    inner.Append(S + h * ((k + 1) + q * k * (k + 1) / (2.0 * (count - 1))));
            } else {
                const double lambda = delta * len;
                const double R = lowered(seg.celStart, geometry.Evaluate(S));
                const double Q = lowered(seg.celEnd, geometry.Evaluate(T));
                // An upper limit on the number of recorded nodes, which ends the walk even if the
                // field gives very small sizes. Without a positive size it is 0 and the segment
                // gets no inner nodes.
                const double most = std::min(R, Q) > 0.0 ? std::floor(10.0 * len / std::min(R, Q)) : 0.0;
                const int M = most > 1e7 ? 10000000 : static_cast<int>(most);
                if (M >= 1 && lambda > 0.0) {
                    // The walk starts at the end with the smaller size, so the fine steps are laid
                    // out first and the misfit is left to the coarse end.
                    const bool rev = R > Q;
                    double U = rev ? T : S;
                    double v = rev ? 1.0 : 0.0;
                    double sum = 0.0;
                    int k = 0;
                    for (;;) {
                        // v is the fraction of the segment measured from S in both directions of
                        // travel, so the same interpolation serves both; U is the matching curve
                        // parameter.
                        const double cel = lowered((1.0 - v) * seg.celStart + v * seg.celEnd, geometry.Evaluate(U));
                        sum += cel;
                        v = sum / lambda;
                        if (rev) v = 1.0 - v;
                        U = S + v * delta;
                        // The step went past the far end. U is not recorded but keeps its
                        // position, because the stretching below needs it as the end of the walk.
                        if (sum > lambda) break;
                        const double a = (lambda - sum) / cel;
                        // Less than a tenth of a step is left, so this point is taken as the far
                        // end instead of creating a tiny last element.
                        if (k > 0 && a <= 0.1) break;
                        // After the first step about one more of the same size remains. The node
                        // is put halfway to U, which the stretching turns into the exact middle of
                        // the segment.
                        if (k == 0 && a > 0.95 && a < 1.05) {
                            inner.Append(rev ? (T + U) / 2.0 : (S + U) / 2.0);
                            break;
                        }
                        inner.Append(U);
                        if (++k >= M) break;
                    }
                    // Stretch the records so that the last step ends on the far end.
                    for (double& r : inner) r = rev ? S + (r - U) / (T - U) * delta : S + (r - S) / (U - S) * delta;
                    // A walk from T records falling parameters; reversing them restores the rising
                    // order that the node list needs.
                    if (rev) std::reverse(inner.begin(), inner.end());
                }
            }
            // The end nodes were numbered beforehand, so each inner node takes a fresh id here.
            for (const double tau : inner) append(D, numbering.nextMeshId++, tau, geometry.Evaluate(tau));
            append(D, mesh(seg.endNode), T, geometry.Evaluate(T));
        }

        // Copies onto the coincident curves at the same positions.
        const int k = D.nodes.Count();
        const int dStart = D.celSegs[0].startNode;
        const int dEnd = D.celSegs[-1].endNode;
        for (const int s : X) {
            // Marks the twin as done, so the outer loop does not node it again and it cannot be
            // filled twice.
            if (!processed.Insert(std::abs(s))) continue;
            EdgeData& E = *edgeData.Lookup(std::abs(s));
            const int eStart = E.celSegs[0].startNode;
            const int eEnd = E.celSegs[-1].endNode;
            const List<EdgeNode> n0 = D.nodes;
            if (s < 0) {
                // If the twins share the end node, its existing mesh id is reused and placed
                // already holds it. Otherwise the twin's own end node is entered at the same
                // point.
                if (eStart == dEnd)
                    E.nodes.Append({n0[k - 1].node, 0.0, n0[k - 1].point});
                else
                    append(E, mesh(eStart), 0.0, n0[k - 1].point);
                // Inner nodes get ids of their own, so the coincident curves stay separate in the
                // mesh although the points match exactly. In the reversed direction a node at t =
                // 0.3 goes to 0.7.
                for (int i = k - 2; i >= 1; --i) append(E, numbering.nextMeshId++, 1.0 - n0[i].t, n0[i].point);
                if (dStart == eEnd)
                    E.nodes.Append({n0[0].node, 1.0, n0[0].point});
                else
                    append(E, mesh(eEnd), 1.0, n0[0].point);
            } else {
                if (eStart == dStart)
                    E.nodes.Append(n0[0]);
                else
                    append(E, mesh(eStart), 0.0, n0[0].point);
                for (int i = 1; i <= k - 2; ++i) append(E, numbering.nextMeshId++, n0[i].t, n0[i].point);
                if (eEnd == dEnd)
                    E.nodes.Append(n0[k - 1]);
                else
                    append(E, mesh(eEnd), 1.0, n0[k - 1].point);
            }
        }
    }
}

// --- Surface size field ------------------------------------------------------------------------

void MeshEdgeNodes::SetSurfaceCels(const MeshParams& params, const IdSet& twinFaces)
{
    // Remembers which nodes got their size from a curve. Below, these are the starting points of
    // the spreading and are never changed by it.
    Dict<int, double> curveNodeCel;
    for (const int id : solid->GetTopoEdgeIds()) {
        const EdgeData* R = edgeData.Lookup(id);
        const SolidModel::TopoEdge& curve = *solid->topoEdges.Lookup(id);
        const List<SolidModel::EdgeSegData>& chain = curve.segments;
        if (R == nullptr || chain.Count() == 0) continue;
        // The boundary nodes of the curve with their parameters: the start at 0, each inner node
        // at the t0 of the segment it begins, and the end at 1.
        List<KTools::Pair<int, double>> pairs;
        pairs.Append({chain[0].first, 0.0});
        for (int j = 1; j < chain.Count(); ++j) pairs.Append({chain[j].first, chain[j].t0});
        pairs.Append({chain[-1].second, 1.0});
        for (const auto& [node, t] : pairs)
            for (const EdgeCelSegment& seg : R->celSegs)
                if (seg.tStart <= t && t <= seg.tEnd) {
                    const double cel = seg.CelAt(t);
                    if (cel > 0.0) {
                        nodeCels.Insert(node, cel);
                        curveNodeCel.Insert(node, cel);
                    }
                    // The first segment holding t decides, so a node on a segment boundary is read
                    // from the earlier side only.
                    break;
                }
    }

    const double r = params.surf_dens_decay_ratio;
    for (const int surfaceId : solid->GetTopoFaceIds()) {
        const SolidModel::TopoFace& surface = *solid->topoFaces.Lookup(surfaceId);
        Dict<int, double> seeds;
        AdjTable adjacency;
        Dict<int, double> surfaceCel;
        double V = 0.0;
        for (const int f : surface.faces) {
            const TrimmedFace* geometry = solid->FindFaceGeometry(std::abs(f));
            const List<int> loop = geometry != nullptr ? geometry->vertexIds : solid->GetFaceVertices(std::abs(f));
            // At most the first three loop vertices of a face are used, and each contributes its
            // edge to the next one in the loop.
            const int n = std::min(loop.Count(), 3);
            for (int i = 0; i < n; ++i) {
                const int Y = loop[i];
                const int Z = loop[(i + 1) % n];
                if (const double* c = curveNodeCel.Lookup(Y)) {
                    seeds.Insert(Y, *c);
                    V = std::max(V, *c);
                }
                if (!adjacency.Contains(Y)) adjacency.Insert(Y, List<AdjEdge>());
                // The link runs from Y to Z only; the opposite direction comes from a neighbouring
                // face that walks the edge the other way. known marks targets on a curve, whose
                // size is settled.
                adjacency.Lookup(Y)->Append({Z, (VertexPoint(Z) - VertexPoint(Y)).Length(), curveNodeCel.Contains(Z)});
            }
        }
        const bool marked = surface.partner >= 0 || (surface.faces.Count() > 0 && twinFaces.Contains(surface.faces[0]));
        // A marked surface without curve nodes has no size to scale; its interior starts as an
        // unmarked one's would.
        const bool byCurves = marked && V > 0.0;
        if (marked && !byCurves)
            ErrorStream() << "Surface " << surfaceId << " has no curve node sizes; interior sizes from its edges\n";
        for (auto it = adjacency.Begin(); it.Valid(); it.Next()) {
            const int Z = it.Key();
            if (const double* c = curveNodeCel.Lookup(Z)) {
                surfaceCel.Insert(Z, *c);
                continue;
            }
            double mean = 0.0;
            for (const AdjEdge& e : it.Value()) mean += e.length;
            if (it.Value().Count() > 0) mean /= it.Value().Count();
            // The starting value for interior nodes, which spreading can only lower. With V = 2
            // and surf_max_intern_ratio = 1.5, a marked surface starts at 3; otherwise the mean
            // length of the node's edges is scaled.
            surfaceCel.Insert(Z, byCurves ? V * params.surf_max_intern_ratio : mean * params.surf_patch_vertex_factor);
        }

        IdSet visited;
        List<int> stack;
        // Each curve node spreads its size inwards on its own, with a fresh visited set, so a
        // later seed can still lower what an earlier one left.
        for (auto seed = seeds.Begin(); seed.Valid(); seed.Next()) {
            visited.Clear();
            stack.Clear();
            stack.Append(seed.Key());
            visited.Insert(seed.Key());
            while (stack.Count() > 0) {
                const int p = stack[-1];
                stack.Remove(stack.Count() - 1);
                const double h = *surfaceCel.Lookup(p);
                for (const AdjEdge& e : *adjacency.Lookup(p)) {
                    // Nodes on curves are skipped, which keeps the sizes set by the curve
                    // profiles.
                    if (e.known || visited.Contains(e.node)) continue;
                    const double a = GradedCel(h, e.length, r);
                    double* target = surfaceCel.Lookup(e.node);
                    // A node is marked visited only when it is lowered. One that this path could
                    // not improve may still be reached by a better path, and each node enters the
                    // stack at most once per seed, so the loop ends.
                    if (a < *target) {
                        *target = a;
                        stack.Append(e.node);
                        visited.Insert(e.node);
                    }
                }
            }
        }
        for (auto it = surfaceCel.Begin(); it.Valid(); it.Next()) {
            // For a size that is not positive, the smallest positive size among the neighbours is
            // handed over as well; -1 says that there is none.
            double neighbour = -1.0;
            if (!(it.Value() > 0.0))
                for (const AdjEdge& e : *adjacency.Lookup(it.Key())) {
                    const double* c = surfaceCel.Lookup(e.node);
                    if (c != nullptr && *c > 0.0 && (neighbour < 0.0 || *c < neighbour)) neighbour = *c;
                }
            StoreCel(it.Key(), it.Value(), neighbour, "surface node");
        }
    }
}

// --- Crack-proximity refinement ----------------------------------------------------------------

void MeshEdgeNodes::RefineNearCrackFront(double ratio, const TemplateTable& templates)
{
    List<BSpline3D> curves;
    List<double> cels;
    // Works on the middle 85 percent of each front. cels[j] is the size that belongs to curves[j].
    GetFrontCurves(ratio, 0.85, templates, curves, cels);
    // Boxes round the control points hold each curve: the distance to a box bounds the
    // distance to its curve from below, so a front whose graded CEL cannot undercut the value
    // to beat is passed over without projecting onto it.
    List<Vec3D> boxLow;
    List<Vec3D> boxHigh;
    for (const BSpline3D& curve : curves) {
        Vec3D lo = curve.ControlPoints()[0];
        Vec3D hi = lo;
        for (const Vec3D& p : curve.ControlPoints()) {
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        boxLow.Append(lo);
        boxHigh.Append(hi);
    }
    // G(c, d) over d >= lowerDistance is never below this (G drops to c where d reaches c).
    // Only for ratios of at least 1, under which G does not fall with the distance beyond c.
    auto lowerBound = [&](int j, const Vec3D& p) {
        if (!(ratio >= 1.0 && cels[j] > 0.0)) return -HUGE_VAL;
        // The distance along one axis is zero between the two faces of the box: for a box from 0
        // to 2, x = 1 gives 0 and x = 3 gives 1.
        const double dx = std::max({boxLow[j].x - p.x, 0.0, p.x - boxHigh[j].x});
        const double dy = std::max({boxLow[j].y - p.y, 0.0, p.y - boxHigh[j].y});
        const double dz = std::max({boxLow[j].z - p.z, 0.0, p.z - boxHigh[j].z});
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        return d < cels[j] ? std::min(cels[j], GradedCel(cels[j], d, ratio)) : GradedCel(cels[j], d, ratio);
    };
    auto graded = [&](int j, const Vec3D& p) {
        double t = 0.0;
        curves[j].ClosestPoint(p, t, false, 1e-7);
        t = std::clamp(t, 0.0, 1.0);
        return GradedCel(cels[j], (p - curves[j].Evaluate(t)).Length(), ratio);
    };
    // A vertex without a size counts as infinitely coarse, so any positive finite front value
    // replaces it.
    auto cel = [&](int v) {
        const double* c = nodeCels.Lookup(v);
        return c != nullptr ? *c : HUGE_VAL;
    };

    IdSet visitedVertices;
    Dict<KTools::UPair<int>, int> visitedEdges;
    for (const int surfaceId : solid->GetTopoFaceIds()) {
        const SolidModel::TopoFace& surface = *solid->topoFaces.Lookup(surfaceId);
        // Surfaces with a partner, and those whose first face belongs to a face group, are left
        // out.
        if (surface.partner >= 0 || surface.faces.Count() == 0) continue;
        const int* group = solid->faceGroupOfFace.Lookup(surface.faces[0]);
        if (group != nullptr && *group >= 0) continue;
        for (const int f : surface.faces) {
            const List<int> v = solid->GetFaceVertices(f);
            const int m = v.Count();
            for (const int corner : v) {
                // Vertices shared by faces or surfaces are measured once, as the distance to the
                // fronts does not depend on the face.
                if (!visitedVertices.Insert(corner)) continue;
                const Vec3D P = VertexPoint(corner);
                for (int j = 0; j < curves.Count(); ++j) {
                    if (lowerBound(j, P) >= cel(corner)) continue;
                    const double K = graded(j, P);
                    if (K > 0.0 && K < cel(corner)) nodeCels.Insert(corner, K);
                }
            }
            // A front can pass close to the middle of a long edge and still be far from both
            // corners, so midpoints are tested too. The corners of this face have been handled
            // before, so the mean already contains their refined sizes.
            for (int i = 0; i < m; ++i) {
                const int a = v[i];
                const int b = v[(i + 1) % m];
                // The ordered pair makes both directions of an edge the same key, so an edge
                // between two faces is tested once.
                if (!visitedEdges.Insert(KTools::UPair<int>{std::min(a, b), std::max(a, b)}, 1)) continue;
                const Vec3D M = 0.5 * (VertexPoint(a) + VertexPoint(b));
                const double mean = 0.5 * (cel(a) + cel(b));
                for (int j = 0; j < curves.Count(); ++j) {
                    if (lowerBound(j, M) >= mean) continue;
                    const double K = graded(j, M);
                    // With sizes 4 and 2 the mean is 3; a front value of 1.5 at the midpoint is
                    // below it and goes to both ends.
                    if (K > 0.0 && K < mean) {
                        nodeCels.Insert(a, K);
                        nodeCels.Insert(b, K);
                    }
                }
            }
            if (curves.Count() > 0 && m >= 3) {
                // The centroid catches a front that passes through the inside of a face, away from
                // its corners and edge midpoints.
                const Vec3D Z = (VertexPoint(v[0]) + VertexPoint(v[1]) + VertexPoint(v[2])) * (1.0 / 3.0);
                const double mean = (cel(v[0]) + cel(v[1]) + cel(v[2])) / 3.0;
                for (int j = 0; j < curves.Count(); ++j) {
                    if (lowerBound(j, Z) >= mean) continue;
                    const double K = graded(j, Z);
                    if (K > 0.0 && K < mean)
                        for (int i = 0; i < 3; ++i) nodeCels.Insert(v[i], K);
                }
            }
        }
    }
}

}  // namespace Msh3D
