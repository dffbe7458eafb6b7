// Read-only questions asked of the crack-surface mesh, and the conversion to and from a flaw.
#include <algorithm>
#include <cmath>

#include "flaws/surface/crack_surface_mesh.hpp"

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::List;
using KTools::Pair;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Used for both patch parameters, this is the middle of the triangle, since its corners lie at (0,
// 1), (0, 0) and (1, 0).
constexpr double kThird = 0.333333;

Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D();
}

}  // namespace

// One direction stands for the whole patch, even a curved one. A patch whose normal vanishes at
// its middle yields Vec3D().
Vec3D CrackSurfaceMesh::FaceNormal(const CubicBezSurf& patch) { return UnitOrZero(patch.Normal(kThird, kThird)); }

// --- Cached tables ------------------------------------------------------------------------------

const Dict<int, int>& CrackSurfaceMesh::BoundaryEdges()
{
    // Built on the first call and kept until the caches are dropped. The keys are the edges used
    // by exactly one face; the value is 0 for each of them and carries nothing.
    if (!boundaryEdges_) {
        auto table = std::make_unique<Dict<int, int>>();
        for (auto it = edges.Begin(); it.Valid(); it.Next())
            if (UseCount(it.Value()) == 1) table->Insert(it.Key(), 0);
        boundaryEdges_ = std::move(table);
    }
    return *boundaryEdges_;
}

// Maps an edge id to its front index. Edges with a negative front are left out, so Contains()
// answers whether an edge is on a front.
const Dict<int, int>& CrackSurfaceMesh::FrontEdges()
{
    if (!frontEdges_) {
        auto table = std::make_unique<Dict<int, int>>();
        for (auto it = edges.Begin(); it.Valid(); it.Next())
            if (it.Value().front >= 0) table->Insert(it.Key(), it.Value().front);
        frontEdges_ = std::move(table);
    }
    return *frontEdges_;
}

// Holds copies of the curves, each running from the edge's from vertex to its to vertex, together
// with the front index. ClearFrontEdge edits the front here in place.
const Dict<int, CrackSurfaceMesh::EdgeCurve>& CrackSurfaceMesh::EdgeCurves()
{
    if (!edgeCurves_) {
        auto table = std::make_unique<Dict<int, EdgeCurve>>();
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            EdgeCurve entry;
            entry.curve = EdgeCurveOf(it.Key());
            entry.front = it.Value().front;
            table->Insert(it.Key(), entry);
        }
        edgeCurves_ = std::move(table);
    }
    return *edgeCurves_;
}

// The pointers lead into the faces table and own nothing, so the result must not be used after a
// face has been deleted.
const Dict<int, const CubicBezSurf*>& CrackSurfaceMesh::FacePatches()
{
    if (!facePatches_) {
        auto table = std::make_unique<Dict<int, const CubicBezSurf*>>();
        for (auto it = faces.Begin(); it.Valid(); it.Next()) table->Insert(it.Key(), &it.Value().patch);
        facePatches_ = std::move(table);
    }
    return *facePatches_;
}

// --- Fresh results ------------------------------------------------------------------------------

CubicBezCurve CrackSurfaceMesh::EdgeCurveOf(int e) const
{
    // Four zero points are the answer for an unknown edge, an edge without faces, or a face that
    // does not list the edge. No error is raised, so a caller that can meet these cases has to
    // check the edge itself.
    CubicBezCurve zero;
    for (auto& p : zero.P) p = Vec3D();
    const Edge* edge = edges.Lookup(e);
    if (edge == nullptr || edge->uses < 0) return zero;
    // The first face using the edge supplies the shape; a second face is not consulted.
    const int f = std::abs(FirstUse(*edge));
    const Face* face = faces.Lookup(f);
    if (face == nullptr) return zero;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(face->sides[i]) != e) continue;
        CubicBezCurve curve = face->patch.EdgeCurve(i);
        // A negative side means the face runs the edge from to to from. Reversing puts P[0] at
        // edge->from again, which Flatten and AddTriangle count on.
        if (face->sides[i] < 0) curve.Reverse();
        return curve;
    }
    return zero;
}

// Straight distance between the end vertices, not the length along the curve. Either sign of e is
// accepted, but the edge must exist.
double CrackSurfaceMesh::EdgeLength(int e) const
{
    const Edge& edge = *edges.Lookup(std::abs(e));
    return (*vertices.Lookup(edge.to) - *vertices.Lookup(edge.from)).Length();
}

// Returns signed face ids: positive where the face runs the edge from from to to, negative where
// it runs it backwards. An unknown edge gives an empty list.
List<int> CrackSurfaceMesh::FaceUses(int e) const
{
    List<int> result;
    const Edge* edge = edges.Lookup(std::abs(e));
    if (edge == nullptr) return result;
    // The uses of an edge form a linked list of indices in usePool_, ended by a negative index.
    for (int u = edge->uses; u >= 0; u = usePool_[u].next) result.Append(usePool_[u].face);
    return result;
}

// Ids in vertexFaces that no longer have a face are skipped, and a face listed twice is returned
// once.
List<int> CrackSurfaceMesh::FacesAt(int v) const
{
    List<int> result;
    if (const List<int>* list = vertexFaces.Lookup(v)) {
        for (int f : *list)
            if (faces.Lookup(f) != nullptr) result.AppendUnique(f);
    }
    return result;
}

// An unknown vertex gives the origin, which cannot be told apart from a vertex that really lies
// there.
Vec3D CrackSurfaceMesh::VertexPosition(int v) const
{
    const Vec3D* p = vertices.Lookup(v);
    return p != nullptr ? *p : Vec3D(0, 0, 0);
}

// The sign tells the direction seen from v: edge 7 from vertex 2 to vertex 5 is reported as 7 at
// vertex 2 and as -7 at vertex 5.
List<int> CrackSurfaceMesh::EdgesAtVertex(int v) const
{
    // Used as a set, since two neighbouring faces both bring up the edge they share.
    Dict<int, int> seen;
    if (const List<int>* list = vertexFaces.Lookup(v)) {
        for (int f : *list) {
            const Face* face = faces.Lookup(f);
            if (face == nullptr) continue;
            for (int s : face->sides) {
                const int e = std::abs(s);
                const Edge* edge = edges.Lookup(e);
                if (edge == nullptr) continue;
                if (edge->from == v) seen.Insert(e);
                else if (edge->to == v) seen.Insert(-e);
            }
        }
    }
    List<int> result;
    for (auto it = seen.Begin(); it.Valid(); it.Next()) result.Append(it.Key());
    return result;
}

// Finds the two boundary edges that meet at v, signed as in EdgesAtVertex. The pair (-1, -1) means
// there are not exactly two; it cannot be mistaken for a result, because two different edges
// cannot both be -1.
UPair<int> CrackSurfaceMesh::BoundaryEdgePair(int v) const
{
    int found[2] = {0, 0};
    int count = 0;
    if (const List<int>* list = vertexFaces.Lookup(v)) {
        for (int f : *list) {
            const Face* face = faces.Lookup(f);
            if (face == nullptr) continue;
            for (int s : face->sides) {
                const int e = std::abs(s);
                const Edge* edge = edges.Lookup(e);
                if (edge == nullptr || (edge->from != v && edge->to != v) || UseCount(*edge) != 1) continue;
                // Only two ids are stored, but counting goes on, so a vertex where two boundary
                // loops touch (count 4) is rejected rather than given an arbitrary pair.
                if (count < 2) found[count] = edge->from == v ? e : -e;
                ++count;
            }
        }
    }
    if (count != 2) return UPair<int>{-1, -1};
    return UPair<int>{found[0], found[1]};
}

// The keys are the vertices with at least one boundary edge; interior vertices are absent. The
// value is true if one of those boundary edges lies on a front, which callers take as a reason to
// leave the vertex alone.
Dict<int, bool> CrackSurfaceMesh::BoundaryVertices() const
{
    Dict<int, bool> result;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        bool boundary = false;
        bool front = false;
        for (int s : EdgesAtVertex(it.Key())) {
            const Edge& edge = *edges.Lookup(std::abs(s));
            // A front edge shared by two faces counts for neither flag.
            if (UseCount(edge) != 1) continue;
            boundary = true;
            if (edge.front >= 0) {
                front = true;
                break;
            }
        }
        if (boundary) result.Insert(it.Key(), front);
    }
    return result;
}

// Adds one entry per face to both outputs, keyed by face id in one and in face order in the other.
// The list is not cleared first.
void CrackSurfaceMesh::FaceAreas(Dict<int, double>& areas, List<Pair<int, double>>& list) const
{
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const CubicBezSurf& p = it.Value().patch;
        const Vec3D p0 = p.ControlPoint(0);
        // Area of the flat triangle through control points 0, 6 and 9, so bulges are ignored.
        // Perpendicular sides of 0.5 and 0.5 give 0.125.
        const double area = 0.5 * (p.ControlPoint(9) - p0).Cross(p.ControlPoint(6) - p0).Length();
        areas.Insert(it.Key(), area);
        list.Append(Pair<int, double>{it.Key(), area});
    }
}

// Takes half the length of the normal at the patch middle as the area, unlike FaceAreas, which
// uses control points. Other queries take its square root as a typical face size to scale their
// tolerances.
double CrackSurfaceMesh::MeanFaceArea() const
{
    if (faces.Count() == 0) return 0.0;
    double sum = 0.0;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) sum += it.Value().patch.Normal(kThird, kThird).Length();
    return sum / faces.Count() * 0.5;
}

// Lists the boundary vertices off the fronts that the model does not classify as outside, where
// the surface stops short of leaving the model.
Dict<int, Vec3D> CrackSurfaceMesh::GapVertices() const
{
    Dict<int, Vec3D> result;
    if (modelTree == nullptr) return result;  // no model to stop short of
    // A mean area of 0.01 means a typical side of 0.1 and so a tolerance of 1e-7.
    const double tolerance = std::sqrt(MeanFaceArea()) * 1e-6;
    const Dict<int, bool> boundary = BoundaryVertices();
    for (auto it = boundary.Begin(); it.Valid(); it.Next()) {
        if (it.Value()) continue;
        const Vec3D& p = *vertices.Lookup(it.Key());
        if (modelTree->ClassifyPoint(p, tolerance) != KTools::GeoSearchTree::PointType::Outside)
            result.Insert(it.Key(), p);
    }
    return result;
}

// Compares every vertex with every other, so the cost grows with the square of their number. In a
// mesh without faces the tolerance is 0 and, the test being strict, no pair is found.
List<UPair<int>> CrackSurfaceMesh::CoincidentVertexPairs() const
{
    List<UPair<int>> result;
    const double tolerance = std::sqrt(MeanFaceArea()) * 1e-12;
    for (auto i = vertices.Begin(); i.Valid(); i.Next())
        for (auto j = vertices.Begin(); j.Valid(); j.Next())
            if (i.Key() < j.Key() && (i.Value() - j.Value()).Length() < tolerance)
                result.Append(UPair<int>{i.Key(), j.Key()});
    return result;
}

// The angle is the one between two faces across their edge, in degrees, with 180 meaning flat.
// Comparing normals assumes that both faces have the same winding.
List<int> CrackSurfaceMesh::KinkEdges(double angle) const
{
    const double pi = std::acos(-1.0);
    // The normals may differ by up to 180 - angle: for 150 the limit is 30 degrees, c is about
    // 0.866, and edges with a smaller dot product are listed.
    const double c = std::cos(pi - angle * pi / 180.0);
    List<int> result;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = it.Value();
        // A kink needs exactly two faces. This also guarantees that the next link read below
        // exists.
        if (UseCount(edge) != 2) continue;
        const int f1 = std::abs(usePool_[edge.uses].face);
        const int f2 = std::abs(usePool_[usePool_[edge.uses].next].face);
        const Vec3D n1 = FaceNormal(faces.Lookup(f1)->patch);
        const Vec3D n2 = FaceNormal(faces.Lookup(f2)->patch);
        if (n1.Dot(n2) < c) result.Append(it.Key());
    }
    return result;
}

// Front edges neither count towards the median nor appear in the result. Lengths are measured
// straight between the curve ends. With lengths 1, 1, 1, 5 and factor 4 the median is 1 and only
// the last edge is listed.
List<int> CrackSurfaceMesh::LongBoundaryEdges(double factor)
{
    const Dict<int, int>& boundary = BoundaryEdges();
    const Dict<int, int>& front = FrontEdges();
    Dict<int, double> lengths;
    List<double> sorted;
    for (auto it = boundary.Begin(); it.Valid(); it.Next()) {
        if (front.Contains(it.Key())) continue;
        const CubicBezCurve curve = EdgeCurveOf(it.Key());
        const double length = (curve.P[3] - curve.P[0]).Length();
        lengths.Insert(it.Key(), length);
        sorted.Append(length);
    }
    List<int> result;
    // Without this the median lookup would index an empty list.
    if (sorted.Count() == 0) return result;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this is the upper of the two middle values.
    const double median = sorted[sorted.Count() / 2];
    for (auto it = lengths.Begin(); it.Valid(); it.Next())
        if (it.Value() > factor * median) result.Append(it.Key());
    return result;
}

// Suggests an offset that takes boundary vertex v into the surface, as the mean of the capped
// offsets to its interior neighbours. On success edgesOut is replaced by the edges at v, while the
// neighbours' positions are appended to pointsOut.
Vec3D CrackSurfaceMesh::PullDirection(int v, List<int>& edgesOut, List<Vec3D>& pointsOut) const
{
    const UPair<int> pair = BoundaryEdgePair(v);
    if (pair.first == -1 && pair.second == -1) return Vec3D();  // not a two-edge boundary vertex
    const Vec3D p = *vertices.Lookup(v);
    auto otherEnd = [&](int e) {
        const Edge& edge = *edges.Lookup(std::abs(e));
        return edge.from == v ? edge.to : edge.from;
    };
    const int e1 = std::abs(pair.first);
    const int e2 = std::abs(pair.second);
    const Vec3D d1 = *vertices.Lookup(otherEnd(e1)) - p;
    const Vec3D d2 = *vertices.Lookup(otherEnd(e2)) - p;
    // The shorter boundary edge limits each contribution, so one distant neighbour cannot dominate
    // the mean.
    const double L = std::min(d1.Length(), d2.Length());
    const Vec3D u1 = UnitOrZero(d1);
    const Vec3D u2 = UnitOrZero(d2);

    edgesOut = EdgesAtVertex(v);
    Vec3D sum;
    int counted = 0;
    int firstInterior = 0;
    for (int s : edgesOut) {
        const int e = std::abs(s);
        if (e == e1 || e == e2) continue;
        // Zero can stand for none because edge ids carry a sign and so cannot be 0.
        if (firstInterior == 0) firstInterior = e;
        const Vec3D q = *vertices.Lookup(otherEnd(e));
        pointsOut.Append(q);
        Vec3D w = q - p;
        if (w.Length() > L) w = UnitOrZero(w) * L;
        const Vec3D u = UnitOrZero(w);
        // Neighbours within about 32 degrees of a boundary edge's line would pull along the
        // boundary rather than inwards. They are left out of the mean, though their points stay in
        // pointsOut.
        if (std::fabs(u.Dot(u1)) > 0.85 || std::fabs(u.Dot(u2)) > 0.85) continue;
        sum = sum + w;
        ++counted;
    }
    if (counted > 0) return sum * (1.0 / counted);
    // Interior edges exist, but all of them ran too close to the boundary. The bisector of the two
    // boundary edges takes over.
    if (edgesOut.Count() > 2) {
        Vec3D r = u1 + u2;
        // On a nearly straight boundary u1 and u2 almost cancel, so their sum gives no usable
        // direction.
        if (std::fabs(u1.Dot(u2)) > 0.85) {
            const Vec3D w = UnitOrZero(*vertices.Lookup(otherEnd(firstInterior)) - p);
            const Vec3D n = UnitOrZero(d1.Cross(w));
            // This is the part of w perpendicular to d1, so it points to the side where the
            // interior neighbour lies.
            r = UnitOrZero(n.Cross(d1));
        }
        return r * L;
    }
    return Vec3D();
}

// Finds the first segment in list order, not the nearest along a-b, that crosses a-b. s is the
// position along a-b and t the position along the segment. Both may have been overwritten by a
// rejected candidate, so index must be checked first; it is -1 when nothing was found.
void CrackSurfaceMesh::FirstSegmentCrossing(const Vec2D& a, const Vec2D& b, const List<UPair<Vec2D>>& segments,
                                            double eps, double& s, double& t, int& index)
{
    index = -1;
    const Vec2D d = b - a;
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (int i = 0; i < segments.Count(); ++i) {
        const Vec2D& P = segments[i].first;
        const Vec2D& Q = segments[i].second;
        // Skips segments lying wholly to one side of the bounding box of a-b before any division
        // is done.
        if ((P.x < minX && Q.x < minX) || (P.x > maxX && Q.x > maxX) || (P.y < minY && Q.y < minY) ||
            (P.y > maxY && Q.y > maxY))
            continue;
        const Vec2D e = Q - P;
        const double cross = d.x * e.y - e.x * d.y;
        if (std::fabs(cross) >= eps) {
            const Vec2D w = P - a;
            // For a = (0,0), b = (2,0), P = (1,-1), Q = (1,1): cross = 4 and w = (1,-1), giving s
            // = 0.5 and t = 0.5.
            s = (w.x * e.y - w.y * e.x) / cross;
            t = (w.x * d.y - w.y * d.x) / cross;
            if (-eps < s && s < 1 + eps && -eps < t && t < 1 + eps) {
                index = i;
                return;
            }
        } else {
            const Vec2D w = a - P;
            if (std::fabs(w.x * d.y - w.y * d.x) < eps) {
                const double dd = d.Dot(d);
                s = w.Dot(d) / dd;
                t = s + d.Dot(e) / dd;
                index = i;
                return;
            }
        }
    }
}

// --- Conversion -----------------------------------------------------------------------------------

CrackSurfaceMesh::CrackSurfaceMesh(const FlawGeometry& flaw, KTools::GeoSearchTree* tree) : modelTree(tree)
{
    // Vertices keep the flaw's ids, because patches and fronts refer to them. maxVertexId must end
    // at the largest, since splits take the next number for a new vertex.
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) {
        vertices.Insert(it.Key(), it.Value());
        maxVertexId = std::max(maxVertexId, it.Key());
    }
    for (const FlawGeometry::Patch& patch : flaw.patches)
        AddFace(patch.vertex0, patch.vertex1, patch.vertex2, patch.surface);
    // Fronts come after the faces, because edges are looked up by vertex pair and adding the faces
    // is what creates them.
    for (int i = 0; i < flaw.fronts.Count(); ++i) {
        const List<int>& ids = flaw.fronts[i];
        for (int j = 1; j < ids.Count(); ++j) {
            // The smaller id goes first, so that a pair finds its edge in whichever direction the
            // front runs.
            const int* e = edgeIds.Lookup(UPair<int>{std::min(ids[j - 1], ids[j]), std::max(ids[j - 1], ids[j])});
            if (e == nullptr) continue;
            if (Edge* edge = edges.Lookup(*e)) edge->front = i;
        }
    }
    useTemplates = flaw.template_params.use_templates;
    // An unknown kind is treated as 0, which ToFlawGeometry turns into a crack.
    kind = (flaw.kind == 0 || flaw.kind == 1 || flaw.kind == 2) ? flaw.kind : 0;
    symmetric = flaw.symmetric;
    symmetrySet = flaw.symmetry_set;
    symmetryBySurfaceSet = flaw.symmetry_set_is_surface != 0;
    bimaterial = flaw.bimaterial;
    bimaterialValue = flaw.bimaterial ? flaw.bimaterial_angle : 0.0;
    anchorNodes = flaw.anchor_nodes;
    anchorPoints = flaw.anchor_points;
    const List<double>& radii = flaw.template_params.radii;
    for (int i = 0; i < flaw.fronts.Count(); ++i) {
        frontRadii.Insert(i, radii.Count() > i ? radii[i] : (radii.Count() > 0 ? radii[0] : 0.01));
        // One entry per front, so that ToFlawGeometry can index them by front number.
        templateParams.Append(flaw.template_params);
    }
    InvalidateCaches();
}

// Joins the front edges, met in table order, into vertex chains, each paired with a front index.
// An edge can start a chain, extend one at either end, join two, or close one.
List<Pair<int, List<int>>> CrackSurfaceMesh::FrontChains()
{
    List<Pair<int, List<int>>> chains;
    const Dict<int, int>& front = FrontEdges();
    for (auto it = front.Begin(); it.Valid(); it.Next()) {
        const Edge* edge = edges.Lookup(it.Key());
        if (edge == nullptr || edge->uses < 0) continue;
        // Each edge is taken in the direction its first face runs it, so s to t follows the
        // winding of the faces.
        const bool forward = usePool_[edge->uses].face > 0;
        const int s = forward ? edge->from : edge->to;
        const int t = forward ? edge->to : edge->from;
        int k = -1;
        int m = -1;
        for (int c = 0; c < chains.Count(); ++c) {
            const List<int>& ids = chains[c].second;
            // k is the chain that the edge would precede, m the chain that it would follow.
            if (ids[0] == t) k = c;
            if (ids[ids.Count() - 1] == s) m = c;
        }
        if (k < 0 && m < 0) {
            chains.Append(Pair<int, List<int>>{it.Value(), List<int>{s, t}});
        } else if (m < 0) {
            chains[k].second.Insert(0, s);
        } else if (k < 0) {
            chains[m].second.Append(t);
        } else if (k == m) {
            // The edge closes a loop, shown by repeating the first vertex: 1, 2, 3 with an edge 3
            // to 1 becomes 1, 2, 3, 1.
            chains[m].second.Append(chains[m].second[0]);
        } else {
            // The edge bridges two chains: 1, 2 and 3, 4 with an edge 2 to 3 become 1, 2, 3, 4.
            // Chain k is removed last, as its removal shifts later indices.
            List<int> moved = chains[k].second;
            for (int id : moved) chains[m].second.Append(id);
            chains.Remove(k);
        }
    }
    return chains;
}

// Builds a new flaw owned by the caller. Patches go in first and fronts after them, and
// BuildFrontGeometry runs once all fronts are known.
std::unique_ptr<FlawGeometry> CrackSurfaceMesh::ToFlawGeometry()
{
    const TemplateParams params = templateParams.Count() > 0 ? templateParams[0] : TemplateParams();
    std::unique_ptr<FlawGeometry> flaw;
    if (kind == 0) flaw = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, params);
    else if (kind == 1) flaw = std::make_unique<FlawGeometry>(FlawGeometry::kNotch, FlawGeometry::kGenericNotch, params);
    else flaw = std::make_unique<FlawGeometry>(FlawGeometry::kGenericVoid);

    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        int v[3];
        FaceVertices(it.Value(), v);
        flaw->AddPatch(v[0], v[1], v[2], it.Value().patch);
    }
    flaw->RebuildVertices();

    List<Pair<int, List<int>>> chains = FrontChains();
    // Sorts indices by front number rather than the chains themselves, since chains arise in edge
    // order and the flaw should list its fronts by number.
    List<int> order;
    for (int i = 0; i < chains.Count(); ++i) order.Append(i);
    for (int j = 0; j < order.Count(); ++j)
        for (int k = j + 1; k < order.Count(); ++k)
            if (chains[order[k]].first < chains[order[j]].first) std::swap(order[j], order[k]);
    for (int j : order) {
        const int f = chains[j].first;
        // A front index past the stored parameters (fronts added later) takes the first entry.
        const TemplateParams& given = f >= 0 && f < templateParams.Count() ? templateParams[f] : params;
        flaw->AddFrontIds(chains[j].second, given);
    }
    flaw->BuildFrontGeometry();
    if (symmetric) {
        flaw->symmetric = true;
        flaw->symmetry_set = symmetrySet;
        flaw->symmetry_set_is_surface = symmetryBySurfaceSet ? 1 : 0;
    }
    if (bimaterial) {
        flaw->bimaterial = true;
        flaw->bimaterial_angle = bimaterialValue;
    }
    for (int j = 0; j < anchorNodes.Count(); ++j) {
        flaw->anchor_nodes.Append(anchorNodes[j]);
        // The three anchor lists must stay equally long, so a node without a stored point gets
        // Vec3D().
        flaw->anchor_points.Append(j < anchorPoints.Count() ? anchorPoints[j] : Vec3D());
        flaw->anchor_normals.Append(false);
    }
    return flaw;
}
