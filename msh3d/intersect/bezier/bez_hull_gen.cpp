/*
 * Starts from a tetrahedron or a triangle of control points and grows it until no point is left
 * outside. Points beyond a face or side wait in the outside list, grouped by the face or side that
 * holds them. An insertion removes what the new point sees, moves the points waiting there to the
 * orphan list, closes the gap with new faces or sides, and then shares the orphans out among these
 * or drops them as inside. The tolerance has to be computed first, because visibility, merging and
 * dropping all depend on it.
 */
#include "msh3d/intersect/bezier/bez_hull_gen.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"
#include "ktools/geometry/planar_polygon.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

namespace {

// Unit vector; a zero vector stays zero.
Vec3D Unit(const Vec3D& v)
{
    const double len = v.Length();
    return len > 0.0 ? v * (1.0 / len) : Vec3D(0.0, 0.0, 0.0);
}

}  // namespace

// --- Records ----------------------------------------------------------------------------------

void BezHullGen::Face::ComputePlane()
{
    // One scratch loop per thread keeps its storage between faces.
    thread_local KTools::PlanarPolygon loop;
    // The loop still holds the points of the last face handled on this thread, so points and frame
    // are both cleared before new ones go in.
    loop.Clear();
    loop.ResetFrame();
    Vec3D sum;
    Vec3D cross;
    HalfEdge* h = halfEdge;
    do {
        loop.Append(h->vertex->pos);
        sum += h->vertex->pos;
        // Summed round a closed flat loop, these products give a vector as long as twice the area,
        // wherever the origin lies. For (0,0,0), (2,0,0), (0,3,0) the one non-zero product is
        // (0,0,6), so area2 is 6 for an area of 3.
        cross += h->vertex->pos.Cross(h->next->vertex->pos);
        h = h->next;
    } while (h != halfEdge);
    // This is the plain mean of the vertices, not weighted by area. MergeCoplanar uses it as the
    // point that stands for the whole face.
    centroid = sum * (1.0 / loop.Count());
    area2 = cross.Length();
    loop.GetPlane(normal, offset);
}

int BezHullGen::Face::VertexCount() const
{
    int n = 0;
    const HalfEdge* h = halfEdge;
    do {
        ++n;
        h = h->next;
    } while (h != halfEdge);
    return n;
}

BezHullGen::~BezHullGen()
{
    // The dictionaries hold plain pointers. The pools own the records and free them when the
    // members are destroyed, after this body.
    faces.Clear();
    edges.Clear();
    halfEdges.Clear();
}

void BezHullGen::Reset()
{
    kind = 0;
    planeNormal = Vec3D();
    tol = 0.0;
    // These pointers lead into the vertices list, so they must go when it is cleared.
    outsideFirst = outsideLast = nullptr;
    orphanFirst = orphanLast = nullptr;
    faceCounter = edgeCounter = halfEdgeCounter = 0;
    vertices.Clear();
    faces.ClearKeepingStorage();
    edges.ClearKeepingStorage();
    halfEdges.ClearKeepingStorage();
    // Rewinding a pool only zeroes its count. Make() overwrites a record when it hands it out
    // again, so a pointer kept from the last hull would then show a record of the new one.
    facePool_.Reset();
    edgePool_.Reset();
    halfEdgePool_.Reset();
    horizon_.Clear();
    cone_.Clear();
    used_ = false;
}

BezHullGen::HalfEdge* BezHullGen::NewHalfEdge(Vertex* head)
{
    HalfEdge& h = halfEdgePool_.Make();
    h.id = ++halfEdgeCounter;
    h.vertex = head;
    halfEdges.Insert(h.id, &h);
    return &h;
}

BezHullGen::Face* BezHullGen::NewFace(Vertex* a, Vertex* b, Vertex* c, HalfEdge* atA, HalfEdge* atB)
{
    Face& f = facePool_.Make();
    f.id = ++faceCounter;
    // With heads a, b, c the sides run c to a, a to b and b to c. Callers pass the vertices
    // counterclockwise as seen from outside, so that the plane's normal points out.
    HalfEdge* ha = atA != nullptr ? atA : NewHalfEdge(a);
    HalfEdge* hb = atB != nullptr ? atB : NewHalfEdge(b);
    HalfEdge* hc = NewHalfEdge(c);
    ha->vertex = a;
    hb->vertex = b;
    HalfEdge* loop[3] = {ha, hb, hc};
    for (int i = 0; i < 3; ++i) {
        loop[i]->face = &f;
        loop[i]->next = loop[(i + 1) % 3];
        loop[i]->prev = loop[(i + 2) % 3];
    }
    f.halfEdge = ha;
    f.ComputePlane();
    faces.Insert(f.id, &f);
    return &f;
}

BezHullGen::Edge* BezHullGen::NewEdge(Vertex* tail, Vertex* head, HalfEdge* inner)
{
    Edge& e = edgePool_.Make();
    e.id = ++edgeCounter;
    // The outer half-edge runs head to tail and gets no face. Its next and prev stay unset here;
    // InitPolygon and AddPoint2D link them once the neighbouring sides exist.
    HalfEdge* outer = NewHalfEdge(tail);
    outer->edge = &e;
    inner->edge = &e;
    inner->twin = outer;
    outer->twin = inner;
    e.halfEdge = inner;
    // Outward holds for a loop counterclockwise about planeNormal, which must already be set. For
    // a side from (0,0,0) to (1,0,0) and planeNormal (0,0,1) the result is (0,-1,0), away from a
    // polygon lying at positive y.
    e.normal = Unit((head->pos - tail->pos).Cross(planeNormal));
    e.midpoint = (head->pos + tail->pos) * 0.5;
    e.offset = -e.normal.Dot(e.midpoint);
    edges.Insert(e.id, &e);
    return &e;
}

// --- Outside and orphan lists -----------------------------------------------------------------

void BezHullGen::LinkOutsideBefore(Vertex* v, Vertex* before)
{
    // Without a successor the vertex goes to the end of the list, where it starts the run of a
    // face or side that had no points yet.
    if (before == nullptr) {
        v->prev = outsideLast;
        v->next = nullptr;
        if (outsideLast != nullptr) outsideLast->next = v;
        else outsideFirst = v;
        outsideLast = v;
        return;
    }
    v->next = before;
    v->prev = before->prev;
    if (before->prev != nullptr) before->prev->next = v;
    else outsideFirst = v;
    before->prev = v;
}

void BezHullGen::AssignToFace(Vertex* v, Face* f)
{
    v->face = f;
    // Inserting before the current first point keeps the points of one face next to each other.
    // FarthestOfFace and UnlinkOutside rely on these unbroken runs.
    LinkOutsideBefore(v, f->outside);
    f->outside = v;
}

void BezHullGen::AssignToEdge(Vertex* v, Edge* e)
{
    v->edge = e;
    LinkOutsideBefore(v, e->outside);
    e->outside = v;
}

void BezHullGen::UnlinkOutside(Vertex* v)
{
    // The owner's entry has to move on while v's links and owner are still intact. It passes to
    // the next vertex if that has the same owner; otherwise the run is empty.
    if (v->face != nullptr && v->face->outside == v)
        v->face->outside = (v->next != nullptr && v->next->face == v->face) ? v->next : nullptr;
    if (v->edge != nullptr && v->edge->outside == v)
        v->edge->outside = (v->next != nullptr && v->next->edge == v->edge) ? v->next : nullptr;
    if (v->prev != nullptr) v->prev->next = v->next;
    else outsideFirst = v->next;
    if (v->next != nullptr) v->next->prev = v->prev;
    else outsideLast = v->prev;
    v->prev = v->next = nullptr;
    v->face = nullptr;
    v->edge = nullptr;
}

void BezHullGen::AppendOrphan(Vertex* v)
{
    // Orphans use the same prev and next as the outside list, so a vertex must be unlinked from
    // there before it comes here.
    v->prev = orphanLast;
    v->next = nullptr;
    v->face = nullptr;
    v->edge = nullptr;
    if (orphanLast != nullptr) orphanLast->next = v;
    else orphanFirst = v;
    orphanLast = v;
}

int BezHullGen::OutsideCount() const
{
    int n = 0;
    for (const Vertex* v = outsideFirst; v != nullptr; v = v->next) ++n;
    return n;
}

// --- Building ---------------------------------------------------------------------------------

void BezHullGen::ComputeTolerance()
{
    const int n = vertices.Count();
    const int corners10[3] = {0, 6, 9};
    const int corners4[2] = {0, 3};
    const int* corners = n == 10 ? corners10 : corners4;
    const int count = n == 10 ? 3 : 2;
    Vec3D lo = vertices[corners[0]].pos;
    Vec3D hi = lo;
    for (int i = 1; i < count; ++i) {
        const Vec3D& p = vertices[corners[i]].pos;
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // The scale is the diagonal of the box round the corner points; inner control points don't
    // count. Corners spanning 3 by 4 by 0 give a diagonal of 5 and a tol of 5e-9.
    tol = 1e-9 * (hi - lo).Length();
}

void BezHullGen::BuildTriangle(const Vec3D pts[10])
{
    if (used_) Reset();
    used_ = true;
    // All vertices are appended before any step takes a pointer to one, and none is added later,
    // so those pointers keep their target.
    for (int i = 0; i < 10; ++i) vertices.Append(Vertex{i, pts[i]});
    ComputeTolerance();
    // InitSimplex creates no record before it returns false, so InitPolygon starts from an empty
    // structure.
    if (InitSimplex()) {
        kind = 2;
        while (outsideFirst != nullptr) {
            Vertex* v = FarthestOfFace(outsideFirst->face);
            // Without a point at a positive distance there is nothing to insert, and stopping here
            // avoids an endless loop. Otherwise every round takes at least the inserted vertex off
            // the list, so the loop ends.
            if (v == nullptr) break;
            AddPoint3D(v);
        }
    } else {
        kind = 1;
        InitPolygon(0, 6, 9);
        while (outsideFirst != nullptr) {
            Vertex* v = FarthestOfEdge(outsideFirst->edge);
            if (v == nullptr) break;
            AddPoint2D(v);
        }
    }
}

void BezHullGen::BuildCurve(const Vec3D pts[4])
{
    if (used_) Reset();
    used_ = true;
    for (int i = 0; i < 4; ++i) vertices.Append(Vertex{i, pts[i]});
    ComputeTolerance();
    const Vec3D& p0 = pts[0];
    const Vec3D c = pts[3] - p0;
    const double cc = c.Dot(c);
    const double length = std::sqrt(cc);
    auto lineDistance = [&](const Vec3D& p) {
        // A chord of zero length gives t = 0, and the distance is then measured to the start point
        // instead of dividing by zero.
        const double t = cc > 0.0 ? (p - p0).Dot(c) / cc : 0.0;
        return (p - (p0 + c * t)).Length();
    };
    const double d1 = lineDistance(pts[1]);
    // The limit is relative to the chord: for a chord of length 10 a control point counts as on
    // the line below 2e-4.
    if (d1 / length < 2e-5) {
        const double d2 = lineDistance(pts[2]);
        if (d2 / length < 2e-5) {
            kind = 0;
            // A segment gets no faces or sides. The distance of a control point from the chord
            // replaces the tolerance computed from the corners.
            tol = (d1 / d2 == 0.0) ? d2 : d1;
            return;
        }
        kind = 1;
        InitPolygon(0, 2, 3);
        // The second control point lies within the chord band: it is never inserted.
        if (vertices[1].edge != nullptr) UnlinkOutside(&vertices[1]);
        return;
    }
    KTools::PlanarPolygon loop;
    for (int i = 0; i < 4; ++i) loop.Append(pts[i]);
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    for (int i = 0; i < 4; ++i) {
        // One point farther than tol from the plane fitted through all four is enough to make the
        // net a solid.
        if (std::fabs(normal.Dot(pts[i]) + offset) > tol) {
            kind = 2;
            // Which side of the base the apex lies on is read from the base triangle's own
            // plane: the fitted plane of a twisted net may face either way, and a wrong side
            // would turn the tetrahedron inside out.
            const Vec3D base = Unit((pts[1] - pts[0]).Cross(pts[3] - pts[0]));
            MakeTetrahedron(&vertices[3], &vertices[0], &vertices[1], &vertices[2], base, -base.Dot(pts[3]));
            return;
        }
    }
    kind = 1;
    InitPolygon(0, 1, 3);
    // Vertex 2 has a side only if InitPolygon found it beyond one. Inside the triangle it adds
    // nothing to the hull.
    if (vertices[2].edge != nullptr) AddPoint2D(&vertices[2]);
}

bool BezHullGen::InitSimplex()
{
    Vertex* a = &vertices[0];
    Vertex* b = &vertices[6];
    Vertex* c = &vertices[9];
    Vec3D n = (c->pos - b->pos).Cross(a->pos - b->pos);
    const double area = 0.5 * n.Length();
    if (tol > area) return false;
    n = Unit(n);
    const double d = -n.Dot(a->pos);
    int apex = 0;
    double best = -1.0;
    for (int i = 0; i < 10; ++i) {
        // The corners are measured too but lie in this plane, so they can't win once the flatness
        // test below passes. On a tie the lowest index stays.
        const double dist = std::fabs(n.Dot(vertices[i].pos) + d);
        if (dist > best) {
            best = dist;
            apex = i;
        }
    }
    // Height is compared with the square root of the area, so the test doesn't depend on the net's
    // size. For an area of 0.5 the net counts as flat up to a height of about 6.4e-6.
    if (best / std::sqrt(area) <= 9e-6) return false;
    const List<Face*> tetra = MakeTetrahedron(a, b, c, &vertices[apex], n, d);
    for (int i = 1; i <= 8; ++i) {
        // The loop bounds already leave out corners 0 and 9; corner 6 and the apex are the other
        // two vertices of the tetrahedron.
        if (i == 6 || i == apex) continue;
        Face* chosen = nullptr;
        double far = tol;
        for (Face* f : tetra) {
            const double dist = f->Distance(vertices[i].pos);
            // The point goes to the face it lies farthest beyond. Within tol of all four faces, or
            // behind them, it is inside and never looked at again.
            if (dist > far) {
                far = dist;
                chosen = f;
            }
        }
        if (chosen != nullptr) AssignToFace(&vertices[i], chosen);
    }
    return true;
}

List<BezHullGen::Face*> BezHullGen::MakeTetrahedron(Vertex* a, Vertex* b, Vertex* c, Vertex* d,
                                                    const Vec3D& normal, double offset)
{
    List<Face*> made;
    // A negative distance puts d behind the base, so (a, b, c) already faces outward. Otherwise
    // the base is turned round, and the other three faces with it, so that all four normals point
    // out.
    if (normal.Dot(d->pos) + offset < 0.0) {
        made.Append(NewFace(a, b, c));
        made.Append(NewFace(d, b, a));
        made.Append(NewFace(d, c, b));
        made.Append(NewFace(d, a, c));
    } else {
        made.Append(NewFace(a, c, b));
        made.Append(NewFace(d, a, b));
        made.Append(NewFace(d, b, c));
        made.Append(NewFace(d, c, a));
    }
    // Every side has one half-edge in each of its two faces: tail/head reversed.
    for (Face* f : made) {
        HalfEdge* h = f->halfEdge;
        do {
            if (h->twin == nullptr) {
                for (Face* g : made) {
                    if (g == f) continue;
                    HalfEdge* k = g->halfEdge;
                    do {
                        if (k->vertex == h->Tail() && k->Tail() == h->vertex) {
                            h->twin = k;
                            k->twin = h;
                        }
                        k = k->next;
                    } while (k != g->halfEdge);
                }
            }
            h = h->next;
        } while (h != f->halfEdge);
    }
    return made;
}

void BezHullGen::InitPolygon(int i, int j, int k)
{
    const int n = vertices.Count();
    Vertex* vi = &vertices[i < 0 ? i + n : i];
    Vertex* vj = &vertices[j < 0 ? j + n : j];
    Vertex* vk = &vertices[k < 0 ? k + n : k];
    // This must be set before the sides are made, since NewEdge derives their outward normals from
    // it. It is the normal about which i, j, k run counterclockwise.
    planeNormal = Unit((vk->pos - vj->pos).Cross(vi->pos - vj->pos));
    Face* f = NewFace(vi, vj, vk);
    // Inner half-edges: ending at i (side k -> i), at j (i -> j), at k (j -> k).
    HalfEdge* toJ = f->halfEdge->next;
    HalfEdge* toK = toJ->next;
    HalfEdge* toI = f->halfEdge;
    Edge* sides[3] = {NewEdge(vi, vj, toJ), NewEdge(vj, vk, toK), NewEdge(vk, vi, toI)};
    // The outer half-edges run the other way round.
    for (Edge* e : sides) {
        HalfEdge* outer = e->halfEdge->twin;
        outer->next = e->halfEdge->prev->twin;
        outer->prev = e->halfEdge->next->twin;
    }
    const int jj = static_cast<int>(vj - &vertices[0]);
    const int kk = static_cast<int>(vk - &vertices[0]);
    // Starting at 1 relies on i naming vertex 0, as it does in the calls from BuildCurve and
    // BuildTriangle.
    for (int m = 1; m < n; ++m) {
        if (m == jj || m == kk) continue;
        Edge* chosen = nullptr;
        double far = tol;
        for (Edge* e : sides) {
            const double dist = e->Distance(vertices[m].pos);
            if (dist > far) {
                far = dist;
                chosen = e;
            }
        }
        if (chosen != nullptr) AssignToEdge(&vertices[m], chosen);
    }
}

BezHullGen::Vertex* BezHullGen::FarthestOfFace(Face* face) const
{
    Vertex* chosen = nullptr;
    double best = 0.0;
    // The walk ends at the first vertex with another owner, which works because a face's points
    // lie next to each other in the list.
    for (Vertex* v = face->outside; v != nullptr && v->face == face; v = v->next) {
        const double d = face->Distance(v->pos);
        if (d > best) {
            best = d;
            chosen = v;
        }
    }
    return chosen;
}

BezHullGen::Vertex* BezHullGen::FarthestOfEdge(Edge* edge) const
{
    Vertex* chosen = nullptr;
    double best = 0.0;
    for (Vertex* v = edge->outside; v != nullptr && v->edge == edge; v = v->next) {
        const double d = edge->Distance(v->pos);
        if (d > best) {
            best = d;
            chosen = v;
        }
    }
    return chosen;
}

// --- Polygon insertion --------------------------------------------------------------------------

void BezHullGen::AddPoint2D(Vertex* v)
{
    orphanFirst = orphanLast = nullptr;
    // The side is read first because UnlinkOutside clears it.
    Edge* e = v->edge;
    UnlinkOutside(v);
    // The visible sides form one run of the polygon loop around e: extend it both ways.
    HalfEdge* first = e->halfEdge;
    HalfEdge* last = e->halfEdge;
    int taken = 1;
    const int sides = edges.Count();
    // Both walks share the count, so together they can't take a side twice or run round the
    // polygon for ever.
    while (taken < sides && first->prev->edge->Distance(v->pos) > tol) {
        first = first->prev;
        ++taken;
    }
    while (taken < sides && last->next->edge->Distance(v->pos) > tol) {
        last = last->next;
        ++taken;
    }
    Face* f = first->face;
    HalfEdge* before = first->prev;
    HalfEdge* after = last->next;
    Vertex* start = before->vertex;
    Vertex* end = last->vertex;
    // Release the outside sets of the visible sides; drop the sides.
    bool movedFirst = false;
    for (HalfEdge* h = first;; h = h->next) {
        Edge* side = h->edge;
        while (side->outside != nullptr) {
            Vertex* w = side->outside;
            UnlinkOutside(w);
            AppendOrphan(w);
        }
        if (f->halfEdge == h) movedFirst = true;
        edges.Remove(side->id);
        halfEdges.Remove(h->twin->id);
        // Removal only takes the half-edge out of the dictionary. Its record stays in the pool, so
        // h->next can still be read.
        halfEdges.Remove(h->id);
        if (h == last) break;
    }
    HalfEdge* toV = NewHalfEdge(v);
    HalfEdge* toEnd = NewHalfEdge(end);
    toV->face = toEnd->face = f;
    before->next = toV;
    toV->prev = before;
    toV->next = toEnd;
    toEnd->prev = toV;
    toEnd->next = after;
    after->prev = toEnd;
    // The face must not keep a removed half-edge as its entry, because ComputePlane walks the loop
    // from there.
    if (movedFirst) f->halfEdge = toEnd;
    Edge* e1 = NewEdge(start, v, toV);
    Edge* e2 = NewEdge(v, end, toEnd);
    // These four cover each place where the loop changed. The outer half-edges run the opposite
    // way, so the twin of the previous side comes next.
    for (HalfEdge* h : {before, toV, toEnd, after}) {
        h->twin->next = h->prev->twin;
        h->prev->twin->prev = h->twin;
    }
    f->ComputePlane();
    ReassignToEdges(e1, e2);
}

void BezHullGen::ReassignToEdges(Edge* first, Edge* second)
{
    Vertex* v = orphanFirst;
    orphanFirst = orphanLast = nullptr;
    while (v != nullptr) {
        // The successor is saved first, because assigning the vertex overwrites its links.
        Vertex* next = v->next;
        const double d1 = first->Distance(v->pos);
        const double d2 = second->Distance(v->pos);
        if (d1 > d2 && d1 > tol) AssignToEdge(v, first);
        else if (d2 > tol) AssignToEdge(v, second);
        else v->prev = v->next = nullptr;
        v = next;
    }
}

// --- Solid insertion --------------------------------------------------------------------------

void BezHullGen::AddPoint3D(Vertex* v)
{
    orphanFirst = orphanLast = nullptr;
    Face* start = v->face;
    UnlinkOutside(v);
    List<HalfEdge*>& horizon = horizon_;
    horizon.Clear();
    // The faces that see the point lose their waiting vertices to the orphan list here, which is
    // why that list is emptied beforehand.
    FindHorizon(v->pos, nullptr, start, horizon);
    List<Face*>& cone = cone_;
    MakeCone(v, horizon, cone);
    for (Face* c : cone) {
        // Mark 1 means an earlier cone face has absorbed this one. Each merge changes the loop of
        // c, so the call is repeated until it finds nothing more to merge.
        if (c->mark != 0) continue;
        while (MergeCoplanar(c, true)) {
        }
    }
    for (Face* c : cone) {
        // The second pass comes after all clear merges, so doubtful faces are compared with
        // neighbours in their merged shape. Clearing the mark lets ReassignToFaces use the face
        // again.
        if (c->mark != 2) continue;
        c->mark = 0;
        while (MergeCoplanar(c, false)) {
        }
    }
    ReassignToFaces(cone);
}

void BezHullGen::FindHorizon(const Vec3D& p, HalfEdge* entry, Face* f, List<HalfEdge*>& horizon)
{
    DeleteFace(f, nullptr);
    f->mark = 1;
    // A recursive call starts just after the half-edge it came in by and stops on reaching it,
    // since the face behind that one is already marked. Going round in this order lists the
    // horizon as a connected chain, which MakeCone needs.
    HalfEdge* stop = entry != nullptr ? entry : f->halfEdge;
    HalfEdge* h = entry != nullptr ? entry->next : f->halfEdge;
    do {
        Face* n = h->twin->face;
        if (n->mark != 1) {
            // A neighbour the point lies beyond by more than tol is removed as well. Otherwise h
            // borders the part that stays and joins the horizon.
            if (n->Distance(p) > tol) FindHorizon(p, h->twin, n, horizon);
            else horizon.Append(h);
        }
        h = h->next;
    } while (h != stop);
}

List<BezHullGen::Face*> BezHullGen::MakeCone(Vertex* apex, const List<HalfEdge*>& horizon)
{
    List<Face*> cone;
    MakeCone(apex, horizon, cone);
    return cone;
}

void BezHullGen::MakeCone(Vertex* apex, const List<HalfEdge*>& horizon, List<Face*>& cone)
{
    cone.Clear();
    HalfEdge* previousToApex = nullptr;
    HalfEdge* firstFromApex = nullptr;
    for (HalfEdge* h : horizon) {
        // The horizon half-edge ran from tail to head on the removed face. Keeping that direction
        // keeps the new face's normal pointing outward.
        Face* f = NewFace(apex, h->Tail(), h->vertex);
        HalfEdge* toApex = f->halfEdge;         // B -> apex
        HalfEdge* fromApex = toApex->next;      // apex -> A
        HalfEdge* side = fromApex->next;        // A -> B
        side->twin = h->twin;
        h->twin->twin = side;
        // Each horizon edge starts where the last one ended, so this side from the apex runs
        // opposite to the previous face's side to the apex. The last and first faces are paired
        // after the loop.
        if (previousToApex != nullptr) {
            fromApex->twin = previousToApex;
            previousToApex->twin = fromApex;
        } else {
            firstFromApex = fromApex;
        }
        previousToApex = toApex;
        cone.Append(f);
    }
    if (firstFromApex != nullptr) {
        firstFromApex->twin = previousToApex;
        previousToApex->twin = firstFromApex;
    }
}

bool BezHullGen::MergeCoplanar(Face* f, bool firstPass)
{
    bool doubtful = false;
    HalfEdge* h = f->halfEdge;
    do {
        Face* n = h->twin->face;
        bool merge = false;
        if (firstPass) {
            // The larger face has the more reliable plane, so it decides. If the smaller face's
            // centroid is 3 tol below it, there is no merge; if the larger one's centroid is just
            // 0.5 tol below the smaller plane, the pair is left for the second pass.
            if (f->area2 > n->area2) {
                if (f->Distance(n->centroid) > -tol) merge = true;
                else if (n->Distance(f->centroid) > -tol) doubtful = true;
            } else {
                if (n->Distance(f->centroid) > -tol) merge = true;
                else if (f->Distance(n->centroid) > -tol) doubtful = true;
            }
        } else {
            merge = f->Distance(n->centroid) > -tol || n->Distance(f->centroid) > -tol;
        }
        if (merge) {
            const List<Face*> absorbed = MergeAcross(f, h);
            // MergeAcross has already refitted f's plane, so waiting points are measured against
            // the merged face.
            for (Face* a : absorbed) DeleteFace(a, f);
            return true;
        }
        h = h->next;
    } while (h != f->halfEdge);
    if (doubtful) f->mark = 2;
    return false;
}

List<BezHullGen::Face*> BezHullGen::MergeAcross(Face* f, HalfEdge* h)
{
    Face* n = h->twin->face;
    n->mark = 1;
    List<Face*> absorbed;
    absorbed.Append(n);
    // The run of half-edges that f shares with n around h.
    HalfEdge* runFirst = h;
    HalfEdge* runLast = h;
    while (runFirst->prev != runLast && runFirst->prev->twin->face == n) runFirst = runFirst->prev;
    while (runLast->next != runFirst && runLast->next->twin->face == n) runLast = runLast->next;
    HalfEdge* before = runFirst->prev;  // of f, ends where the run starts
    HalfEdge* after = runLast->next;    // of f, starts where the run ends
    // n's half-edges outside the shared run: from after twin(runFirst) to before twin(runLast).
    HalfEdge* nFirst = runFirst->twin->next;
    HalfEdge* nLast = runLast->twin->prev;
    bool movedFirst = false;
    for (HalfEdge* k = runFirst;; k = k->next) {
        if (k == f->halfEdge) movedFirst = true;
        halfEdges.Remove(k->twin->id);
        halfEdges.Remove(k->id);
        if (k == runLast) break;
    }
    for (HalfEdge* k = nFirst;; k = k->next) {
        k->face = f;
        if (k == nLast) break;
    }
    if (movedFirst) f->halfEdge = after;
    // At each end of the removed run two half-edges meet that may now border the same neighbour,
    // so both joints are checked before the plane is fitted.
    Face* d1 = JoinHalfEdges(f, nLast, after);
    if (d1 != nullptr) absorbed.Append(d1);
    Face* d2 = JoinHalfEdges(f, before, nFirst);
    if (d2 != nullptr) absorbed.Append(d2);
    f->ComputePlane();
    return absorbed;
}

BezHullGen::Face* BezHullGen::JoinHalfEdges(Face* f, HalfEdge* a, HalfEdge* b)
{
    Face* m1 = a->twin->face;
    Face* m2 = b->twin->face;
    // With different faces across a and b, their common vertex is still a real corner and linking
    // them is enough.
    if (m1 != m2) {
        a->next = b;
        b->prev = a;
        return nullptr;
    }
    Face* m = m1;
    Face* absorbed = nullptr;
    if (a == f->halfEdge) f->halfEdge = b;
    HalfEdge* newTwin = nullptr;
    // The neighbour shares two sides with f. A triangle has just one more, so f swallows it and b
    // takes the place of that third side.
    if (m->VertexCount() == 3) {
        m->mark = 1;
        absorbed = m;
        newTwin = b->twin->prev->twin;
    } else {
        // A larger neighbour survives but loses the shared vertex: its two half-edges there become
        // one. A quadrilateral turns into a triangle this way.
        HalfEdge* gone = b->twin;
        if (gone == m->halfEdge) m->halfEdge = gone->next;
        newTwin = gone->next;
        gone->prev->next = newTwin;
        newTwin->prev = gone->prev;
        halfEdges.Remove(gone->id);
    }
    // a drops out: b follows a's predecessor and spans the two remaining vertices.
    b->prev = a->prev;
    a->prev->next = b;
    halfEdges.Remove(a->id);
    b->twin = newTwin;
    newTwin->twin = b;
    // The neighbour has lost a vertex, so its centroid, area and plane are out of date.
    if (absorbed == nullptr) m->ComputePlane();
    return absorbed;
}

void BezHullGen::DeleteFace(Face* f, Face* absorber)
{
    while (f->outside != nullptr) {
        Vertex* v = f->outside;
        // Unlinking moves f->outside on to the next vertex, which is what ends this loop.
        UnlinkOutside(v);
        if (absorber != nullptr && absorber->Distance(v->pos) > tol) AssignToFace(v, absorber);
        else AppendOrphan(v);
    }
    faces.Remove(f->id);
}

void BezHullGen::ReassignToFaces(const List<Face*>& cone)
{
    Vertex* v = orphanFirst;
    orphanFirst = orphanLast = nullptr;
    while (v != nullptr) {
        Vertex* next = v->next;
        Face* chosen = nullptr;
        double best = tol;
        for (Face* c : cone) {
            if (c->mark != 0) continue;
            const double d = c->Distance(v->pos);
            if (d > best) {
                best = d;
                chosen = c;
                // Any face clearly beyond tol will do as owner, so the search for the farthest
                // stops early. With a tol of 5e-9 that happens above 5e-6.
                if (best > 1000.0 * tol) break;
            }
        }
        // The old orphan links go first. A vertex beyond none of the remaining cone faces keeps no
        // links and drops out as inside.
        v->prev = v->next = nullptr;
        if (chosen != nullptr) AssignToFace(v, chosen);
        v = next;
    }
}

}  // namespace Msh3D
