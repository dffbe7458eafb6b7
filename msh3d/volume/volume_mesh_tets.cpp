// The tetrahedron stage of the volume mesher and its backtracking out of dead ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "msh3d/volume/kernel_finder.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

namespace {

// A zero-length vector comes back as a default vector instead of being divided by zero.
// AnyVertexInside depends on this: a side triangle with no area gets a zero normal and a zero
// offset, so its plane test reads 0 >= -s/200 and rules no vertex out.
KTools::Vec3D Unit(const KTools::Vec3D& v)
{
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : KTools::Vec3D();
}

// The absolute value makes the result independent of the corner order, so adding and later
// removing the same tetrahedron changes meshedVolume by matching amounts. Corners at the origin
// and at distance 1 along each axis give 1/6.
double TetVolume(const KTools::Vec3D& a, const KTools::Vec3D& b, const KTools::Vec3D& c, const KTools::Vec3D& d)
{
    return std::fabs((b - a).Dot((c - a).Cross(d - a))) / 6.0;
}

// Tells whether a to b is a step in the cyclic order of the key. For the key (2, 5, 9), the pair
// 9, 2 is such a step and 5, 2 is not. Two corners are enough to tell which way round a triangle
// runs against its key.
bool FollowsInKey(const VolumeMesh::TriKey& key, int a, int b)
{
    return (a == key.first && b == key.second) || (a == key.second && b == key.third) ||
           (a == key.third && b == key.first);
}

template <class T>
bool Contains(const KTools::List<T>& list, const T& value)
{
    for (const T& x : list)
        if (x == value) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Faces of a tetrahedron

void VolumeMesh::FindSideFaces(const int ids[3], int apexId, int side[3]) const
{
    // Entry i belongs to the triangle on edge i and the apex, in the same numbering
    // CheckTetrahedron uses for its sides. Zero means that the front holds no such face, and a
    // stored id that is not positive counts as none, so that triangle will be tested against the
    // front.
    for (int i = 0; i < 3; ++i) {
        const int* id = faceKeys.Lookup(KeyOf(ids[(i + 1) % 3], ids[i], apexId));
        side[i] = (id != nullptr && *id > 0) ? *id : 0;
    }
}

// Looks up the four triangles of a tetrahedron in the front, writing 0 where there is none. Entry
// 0 must be the base a[0], a[1], a[2], because its level is the one returned, or 0 when the base
// is not in the front. The other three rows run along the base edges in the opposite direction,
// for example 1 to 0 where the base has 0 to 1.
int VolumeMesh::FindTetFaces(Vertex* const a[4], int faceIds[4], Vertex* fv[4][3])
{
    static constexpr int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 3; ++k) fv[f][k] = a[kFaces[f][k]];
        const int* id = faceKeys.Lookup(KeyOf(fv[f][0]->id, fv[f][1]->id, fv[f][2]->id));
        faceIds[f] = (id != nullptr && *id > 0) ? *id : 0;
    }
    // Keeps nextVertexId above the id of each corner, since the trial vertices borrow it as an id
    // that no real vertex has. A corner with id 41 while the counter stands at 40 moves it to 42.
    for (int k = 0; k < 4; ++k)
        if (a[k]->id >= nextVertexId) nextVertexId = a[k]->id + 1;
    const Face* base = faceIds[0] > 0 ? faces.Lookup(faceIds[0]) : nullptr;
    return base != nullptr ? base->level : 0;
}

// Moves the front across one tetrahedron: its triangles already in the front are closed and the
// rest become new front faces. The result is the id of the last face added, or -1 when all four
// were closed. Advancing the element counter is left to the caller.
int VolumeMesh::AddTet(Vertex* const a[4], int elementId)
{
    int ids[4];
    Vertex* fv[4][3];
    const int level = FindTetFaces(a, ids, fv);
    // The ids and the base level were read before this loop because closing the base takes it out
    // of the front. A new face gets the base level plus one, so the level counts layers from the
    // starting surface.
    for (int f = 0; f < 4; ++f)
        if (ids[f] > 0) CloseFace(ids[f], elementId);
    int last = -1;
    for (int f = 0; f < 4; ++f)
        if (ids[f] == 0) last = AddFace(fv[f][0], fv[f][1], fv[f][2], level + 1, elementId);
    // In mode 3 the call comes from RemoveTetrahedronBehind and the front moves back over a
    // tetrahedron that has just been deleted. Nothing is recorded then, neither the element nor
    // its volume.
    if (mode != 3) {
        tetrahedra.Insert(elementId, {a[0]->id, a[1]->id, a[2]->id, a[3]->id});
        CheckElementLimit();
        meshedVolume += TetVolume(a[0]->position, a[1]->position, a[2]->position, a[3]->position);
        // Half as much again as the cavity holds: the tetrahedra do not overlap, so the front
        // has left the cavity and would run on to the element limit, each step dearer.
        if (meshedVolume > 1.5 * cavityVolume)
            throw MaxGeneratedElementsError(static_cast<long long>(pyramids.Count()) + tetrahedra.Count(),
                                            (a[0]->position + a[1]->position + a[2]->position + a[3]->position) * 0.25);
    }
    return last;
}

// ---------------------------------------------------------------------------------------------
// Acceptance

bool VolumeMesh::AnyVertexInside(const Face& f, const KTools::Vec3D& apex, const KTools::List<const Vertex*>& list) const
{
    if (list.Count() == 0) return false;  // most checks avoid no vertex: no planes to make
    // The square root of the face area serves as a length, so the tolerance scales with the face.
    // An area of 4 gives s = 2 and a slack of 0.01: a vertex up to that far outside a plane still
    // counts as inside.
    const double s = std::sqrt(f.area);
    KTools::Vec3D normal[4];
    double offset[4];
    normal[0] = f.normal;
    offset[0] = f.planeOffset;
    for (int i = 0; i < 3; ++i) {
        // The cross product is ordered so that the normal points into the tetrahedron, as the face
        // normal does when the apex is in front. A point is therefore inside when all four signed
        // distances are no lower than the tolerance. The offset is taken from the apex, which lies
        // on all three side planes.
        normal[i + 1] = Unit((f.v[(i + 1) % 3]->position - apex).Cross(f.v[i]->position - apex));
        offset[i + 1] = -normal[i + 1].Dot(apex);
    }
    for (const Vertex* v : list) {
        if (v == nullptr) continue;
        bool exempt = false;
        // A vertex at the same place as a base corner lies on the boundary of the tetrahedron and
        // would pass the tolerant test below. Without the exemption, duplicated corners of the
        // front would block tetrahedra on their own faces.
        for (int i = 0; i < 3 && !exempt; ++i) exempt = IsCoincident(v, f.v[i]);
        if (exempt) continue;
        bool inside = true;
        for (int j = 0; j < 4 && inside; ++j) inside = normal[j].Dot(v->position) + offset[j] >= -s / 200.0;
        if (inside) return true;
    }
    return false;
}

KTools::RangeSearchTree::AABB VolumeMesh::TetBox(const Face& f, const KTools::Vec3D& a)
{
    KTools::RangeSearchTree::AABB box{a.x, a.y, a.z, a.x, a.y, a.z, 0};
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& p = f.v[i]->position;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.minZ = std::min(box.minZ, p.z);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
        box.maxZ = std::max(box.maxZ, p.z);
    }
    return box;
}

// Replaces the contents of the list with the faces whose boxes meet the reach. The entries are
// plain pointers into the front, so the list may be used only until a face is added or closed.
void VolumeMesh::GatherNearFaces(const KTools::RangeSearchTree::AABB& reach, NearFaces& near) const
{
    near.reach = reach;
    near.faces.clear();
    for (const int id : faceBoxes.FindOverlapping(reach)) {
        const Face* g = faces.Lookup(id);
        if (g == nullptr) continue;
        KTools::RangeSearchTree::AABB box;
        FaceBox(*g, &box);  // the box the face index took for it: the face's corners never move
        near.faces.emplace_back(g, box);
    }
}

// Decides whether the tetrahedron of this face and apex fits the front, cheapest tests first: the
// apex side, the vertices to avoid, the new side triangles against nearby faces, then degenerate
// sides. A nonzero side entry means that the triangle is already a front face and needs no
// intersection test. Passing a gathered list changes the cost and not the answer, provided its
// reach covers the tetrahedron.
bool VolumeMesh::CheckTetrahedron(const Face& f, const int side[3], const Vertex& apex,
                                  const KTools::List<const Vertex*>& avoid, const NearFaces* near) const
{
    const KTools::Vec3D& a = apex.position;
    if ((a - f.centroid).Dot(f.normal) < 0.0) return false;
    if (AnyVertexInside(f, a, avoid)) return false;
    const KTools::RangeSearchTree::AABB box = TetBox(f, a);
    const Vertex* sides[3][3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (side[i] != 0) continue;
        sides[count][0] = f.v[(i + 1) % 3];
        sides[count][1] = f.v[i];
        sides[count][2] = &apex;
        ++count;
    }
    // The faces near the tetrahedron are tried as the index (or the gathered list) gives them, up
    // to the first hit: the answer is whether any is hit, whatever the order.
    if (count > 0) {
        NewTriangles t;
        PrepareNewTriangles(sides, count, t);
        if (near != nullptr) {
            KEL_ASSERT(near->reach.minX <= box.minX && near->reach.minY <= box.minY && near->reach.minZ <= box.minZ &&
                       box.maxX <= near->reach.maxX && box.maxY <= near->reach.maxY && box.maxZ <= near->reach.maxZ);
            for (const auto& [g, b] : near->faces) {
                // The index's own closed overlap test, so that the list yields the faces it would.
                if (!(b.minX <= box.maxX && box.minX <= b.maxX && b.minY <= box.maxY && box.minY <= b.maxY &&
                      b.minZ <= box.maxZ && box.minZ <= b.maxZ))
                    continue;
                if (g != &f && NewTrianglesHitFace(t, *g)) return false;
            }
        } else if (faceBoxes.AnyOverlappingWith(box, [&](int id) { return id != f.id && NewTrianglesHitFace(t, id); })) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& p = f.v[i]->position;
        const KTools::Vec3D& q = f.v[(i + 1) % 3]->position;
        // The cross product's length is the edge length times the apex's distance from the edge
        // line, so this rejects an apex closer than 1e-9 to that line. With an edge of length 2
        // and a distance of 3e-10, 6e-10 is below 2e-9 and the tetrahedron is refused.
        if ((p - a).Cross(q - a).Length() < 1e-9 * (p - q).Length()) return false;
    }
    return true;
}

// Tries a bare position that is not yet a vertex. The side entries are all zero, so the three new
// triangles are all tested, and no vertices are avoided. A null list means that the face index is
// searched instead.
bool VolumeMesh::IsApexValidForFace(const Face& f, const KTools::Vec3D& position, const NearFaces* near) const
{
    const Vertex trial{nextVertexId, 0, position, KTools::Vec3D()};
    const int none[3] = {0, 0, 0};
    return CheckTetrahedron(f, none, trial, {}, near);
}

// ---------------------------------------------------------------------------------------------
// Apex searches

VolumeMesh::Vertex* VolumeMesh::FindExistingApex(Face& f, const KTools::Vec3D& ideal, Vertex* const neighbourApex[3])
{
    const double h = (ideal - f.centroid).Length();
    KTools::List<Vertex*> candidates;
    if (vertexTree) {
        const KTools::Vec3D r(1.5 * h, 1.5 * h, 1.5 * h);
        for (const int id : vertexTree->FindInBox(ideal - r, ideal + r))
            if (Vertex* v = vertices.Lookup(id)) candidates.Append(v);
    }
    KTools::List<const Vertex*> nearList;
    KTools::List<const Vertex*> avoid;
    for (int i = 0; i < 3; ++i) {
        Vertex* n = neighbourApex[i];
        if (n == nullptr) continue;
        // The angle at each edge sorts the neighbour's apex. Below 2.1 it is a candidate, from 2.1
        // up to 3.0 it must stay outside the tetrahedron, and from 3.0 on it plays no part.
        // Candidates within three ideal heights of the centroid also count as near, which spares
        // them the filters further down.
        if (f.angle[i] < 2.1) {
            candidates.Append(n);
            if ((f.centroid - n->position).Length() / h < 3.0) nearList.Append(n);
        } else if (f.angle[i] < 3.0) {
            avoid.Append(n);
        }
    }
    if (candidates.Count() == 0) return nullptr;

    VertexPriorityQueue queue(f, vertices, 111);
    const double s = std::sqrt(f.area);
    for (Vertex* v : candidates) {
        if (v == f.v[0] || v == f.v[1] || v == f.v[2]) continue;
        // A vertex behind the face, or hardly in front of it, cannot be the apex but may still be
        // caught by the tolerance of the inside test, so it is avoided instead. With a face area
        // of 4 the limit is 0.02 above the plane.
        if (f.normal.Dot(v->position) + f.planeOffset <= 0.01 * s) {
            avoid.Append(v);
            continue;
        }
        const bool isNear = Contains<const Vertex*>(nearList, v);
        // On a first attempt, a vertex that is not near must lie within 1.25 ideal heights of the
        // centroid and over the triangle, inside its three edge planes. Retries run in mode 2 and
        // skip this filter, which gives a face that failed once a wider choice.
        if (mode == 1 && !isNear) {
            if ((v->position - f.centroid).Length() > 1.25 * h) continue;
            bool outside = false;
            for (int i = 0; i < 3; ++i)
                if (f.edgePlaneNormal[i].Dot(v->position) + f.edgePlaneOffset[i] > 0.0) outside = true;
            if (outside) continue;
        }
        const KTools::List<Vertex*>* partners = coincidentVertices.Lookup(v->id);
        if ((v->position - ideal).Length() < 1e-12 * s && partners == nullptr) return v;
        // Where several vertices share one place, the one whose normal points most against the
        // direction from the face is kept. With that direction (0, 0, 1), a normal of (0, 0, 1) is
        // dropped in favour of (0, 0, -1), as 1 is greater than -1. Equal values keep both, and a
        // partner already near wins outright.
        if (partners != nullptr && !isNear) {
            bool skip = false;
            const KTools::Vec3D d = v->position - f.centroid;
            for (const Vertex* u : *partners)
                if (Contains<const Vertex*>(nearList, u) || d.Dot(v->normal) > d.Dot(u->normal)) skip = true;
            if (skip) continue;
        }
        queue.Push(v->id);
    }
    const int ids[3] = {f.v[0]->id, f.v[1]->id, f.v[2]->id};
    while (KTools::Heap<int>::Entry* e = queue.Pop()) {
        Vertex* v = vertices.Lookup(e->item);
        if (v == nullptr) continue;
        int side[3];
        FindSideFaces(ids, v->id, side);
        if (CheckTetrahedron(f, side, *v, avoid)) return v;
        // A rejected candidate joins the vertices to avoid, so a later and larger tetrahedron
        // cannot swallow it. The avoid list therefore depends on the order in which the queue
        // hands out the candidates.
        avoid.Append(v);
    }
    return nullptr;
}

// Finds one point that suits all faces of the list by trying seven fractions of their ideal
// heights, 0.2 to 0.8, and keeping the cheapest. The list must not be empty, since the weights are
// divided out. PlaceNewApex ensures this by never dropping its own face from the list.
KTools::Vec3D VolumeMesh::OptimalApexPoint(const KTools::List<const Face*>& list) const
{
    // Each face's ideal height once (two size lookups each), not once per trial and sum.
    std::vector<double> heights;
    heights.reserve(static_cast<std::size_t>(list.Count()));
    for (const Face* f : list) heights.push_back(IdealApex(*f).second);
    KTools::Vec3D best;
    double bestCost = 0.0;
    for (int i = 2; i <= 8; ++i) {
        KTools::Vec3D sum;
        double weights = 0.0;
        std::size_t k = 0;
        for (const Face* f : list) {
            // Weighting by the inverse of the area pulls the point towards the small faces: an
            // area of 1 counts four times as much as an area of 4.
            const double w = 1.0 / f->area;
            const double h = heights[k++];
            sum += (f->centroid + f->normal * (i / 10.0 * h)) * w;
            weights += w;
        }
        const KTools::Vec3D x = sum * (1.0 / weights);
        double cost = 0.0;
        k = 0;
        for (const Face* f : list) {
            const double h = heights[k++];
            // The value t is 6 when the point stands exactly at the face's ideal height. The cost
            // grows steeply below 3 and above 9, that is under half and over one and a half times
            // that height. For a single face the fraction 0.8 gives t = 4.8 and a cost of about
            // 0.18, while 0.2 gives t = 1.2 and about 6.05, so 0.8 wins.
            const double t = 6.0 * (x - f->centroid).Dot(f->normal) / h;
            cost += std::exp(3.0 - t) + std::exp(t - 9.0);
        }
        if (i == 2 || cost < bestCost) {
            best = x;
            bestCost = cost;
        }
    }
    return best;
}

// Chooses the place of a new vertex and the faces that will share it. An empty face list means
// that a neighbour's apex would fall inside the tetrahedron; otherwise the list always contains f.
// The caller must already have checked f against p, because p is the fallback. The returned
// pointers hold only until the front changes.
VolumeMesh::NewApexResult VolumeMesh::PlaceNewApex(const Face& f, const KTools::Vec3D& p,
                                                  Vertex* const neighbourApex[3])
{
    NewApexResult result;
    KTools::List<const Vertex*> n;
    for (int i = 0; i < 3; ++i)
        if (const Vertex* v = neighbourApex[i]) n.Append(v);
    if (AnyVertexInside(f, p, n)) return result;
    const double r = 1.1 * (p - f.centroid).Length();
    const KTools::RangeSearchTree::AABB box{p.x - r, p.y - r, p.z - r, p.x + r, p.y + r, p.z + r, 0};
    const Vertex trial{nextVertexId, 0, p, KTools::Vec3D()};
    const int none[3] = {0, 0, 0};
    // The new vertex's place is a weighted mean over the faces it serves, summed in list order,
    // so the faces near it are taken by id: the index answers them in an order that follows its
    // own shape, and the mesh would change with every change in when the index rebalances.
    KTools::List<int> nearby = faceBoxes.FindOverlapping(box);
    std::sort(nearby.begin(), nearby.end());
    KTools::List<const Face*> considered;
    for (int k = 0; k < nearby.Count(); ++k) {
        const int id = nearby[k];
        // Sorting has put equal ids side by side, so comparing with the previous one is enough to
        // drop repeats. A face taken twice would count double in the weighted mean.
        if (k > 0 && nearby[k - 1] == id) continue;
        const Face* h = faces.Lookup(id);
        if (h == nullptr || h == &f || h->IsQuad()) continue;
        if ((p - h->centroid).Length() > 1.25 * h->targetSize) continue;
        if (h->minAngleEdge < 4 && h->angle[h->minAngleEdge] < 0.1) continue;
        // The point must be in front of the face and, by the edge planes below, over its triangle.
        // A face that sees the point only from behind or from the side is not worth a full check.
        if (h->normal.Dot(p) + h->planeOffset <= 0.0) continue;
        bool outside = false;
        for (int i = 0; i < 3; ++i)
            if (h->edgePlaneNormal[i].Dot(p) + h->edgePlaneOffset[i] > 0.0) outside = true;
        if (outside) continue;
        considered.Append(h);
    }
    // The checks of one round lie near one another and the front does not change between them:
    // the faces near all of them are gathered once.
    NearFaces near;
    auto gather = [&](const KTools::List<const Face*>& group, const KTools::Vec3D& apex) {
        KTools::RangeSearchTree::AABB reach = TetBox(*group[0], apex);
        for (const Face* g : group) {
            const KTools::RangeSearchTree::AABB b = TetBox(*g, apex);
            reach.minX = std::min(reach.minX, b.minX);
            reach.minY = std::min(reach.minY, b.minY);
            reach.minZ = std::min(reach.minZ, b.minZ);
            reach.maxX = std::max(reach.maxX, b.maxX);
            reach.maxY = std::max(reach.maxY, b.maxY);
            reach.maxZ = std::max(reach.maxZ, b.maxZ);
        }
        GatherNearFaces(reach, near);
    };
    KTools::List<const Face*> list{&f};
    if (considered.Count() > 0) {
        gather(considered, p);
        for (const Face* h : considered)
            if (CheckTetrahedron(*h, none, trial, n, &near)) list.Append(h);
    }
    // The point is recomputed from the faces that remain until all of them accept it. Each further
    // round has lost at least one face, so the loop ends. Faces that passed before are checked
    // again because the point has moved.
    for (;;) {
        const KTools::Vec3D q = OptimalApexPoint(list);
        KTools::List<const Face*> kept;
        bool anyFailed = false;
        gather(list, q);
        for (const Face* g : list) {
            if (IsApexValidForFace(*g, q, &near)) {
                kept.Append(g);
                continue;
            }
            if (g == &f) {
                // When the shared point does not suit the starting face, the sharing is given up
                // and only that face is served, from the original point p.
                result.position = p;
                result.faces = KTools::List<const Face*>{&f};
                return result;
            }
            anyFailed = true;
        }
        if (!anyFailed) {
            result.position = q;
            result.faces = list;
            return result;
        }
        list = kept;
    }
}

// ---------------------------------------------------------------------------------------------
// The stage

void VolumeMesh::MeshTetrahedra()
{
    // The enclosed volume by the divergence theorem over the front (normals point into the
    // cavity); faces met from both sides cancel. Measured against the box around the front, a
    // clearly negative volume is a surface turned inside out, and one near nothing a flat
    // surface (four coplanar points would otherwise give a tetrahedron of no volume).
    cavityVolume = 0.0;
    meshedVolume = 0.0;
    KTools::Vec3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        // Splits a face into a fan from its first corner, so a quad counts as the triangles 0, 1,
        // 2 and 0, 2, 3. The sum is subtracted because the normals point inwards, which makes the
        // volume of a properly oriented cavity positive.
        for (int k = 1; k + 1 < f.EdgeCount(); ++k)
            cavityVolume -= f.v[0]->position.Dot(f.v[k]->position.Cross(f.v[k + 1]->position)) / 6.0;
        for (int k = 0; k < f.EdgeCount(); ++k) {
            const KTools::Vec3D& p = f.v[k]->position;
            lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    if (faces.Count() > 0) {
        const double d = (hi - lo).Length();
        // The limit grows with the cube of the box diagonal, so it does not depend on the units of
        // the model: a diagonal of 10 needs a volume above 1e-6. An empty front skips the test and
        // the stage ends without a tetrahedron.
        if (cavityVolume <= 1e-9 * d * d * d) throw InsideOutError();
    }
    faceQueue.Clear();
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        Face& f = it.Value();
        f.queueHandle = faceQueue.PushWithHandle(&f);
    }
    // The user's stop reaches a long front within a moment (KTools::WorkCancelled).
    KTools::CancelCounter cancel;
    while (KTools::Heap<const Face*>::Entry* top = faceQueue.Pop()) {
        cancel.Count();
        // A front that keeps growing (a surface that does not enclose a cavity) is stopped at
        // the element limit instead of running on.
        if (tetrahedra.Count() > maxGeneratedElems) throw MaxGeneratedElementsError(tetrahedra.Count(), maxGeneratedElems);
        Face& f = *const_cast<Face*>(top->item);
        // A null handle marks the face as out of the queue. StartBacktrack reads it to decide
        // whether the face has to be pushed again.
        f.queueHandle = nullptr;
        // Set anew for each face, because a backtrack can leave mode 3 behind, in which AddTet
        // would record no tetrahedra.
        mode = f.attempts > 0 ? 2 : 1;
        const int faceId = f.id;

        // 1. The common apex of two front neighbours. The apexes are found once for all three
        // steps: the front does not change until a tetrahedron is added.
        Vertex* neighbourApex[3];
        for (int i = 0; i < 3; ++i) neighbourApex[i] = NeighbourApex(f, i);
        Vertex* n[3];
        for (int i = 0; i < 3; ++i) n[i] = f.angle[i] < 3.0 ? neighbourApex[i] : nullptr;
        Vertex* candidate = nullptr;
        Vertex* other = nullptr;
        bool decided = false;
        // Two null entries also compare equal. With A, null, null the second branch is taken with
        // a null candidate, and the search moves on to the existing vertices. With A, A, null the
        // candidate is A and there is nothing to avoid.
        if (n[1] == n[0]) {
            candidate = n[1];
            other = n[2];
            decided = true;
        } else if (n[2] == n[1]) {
            candidate = n[2];
            other = n[0];
            decided = true;
        } else if (n[0] == n[2]) {
            candidate = n[0];
            other = n[1];
            decided = true;
        }
        Vertex* apex = nullptr;
        if (decided && candidate != nullptr) {
            // All three neighbours name the same vertex, so it is taken without a check. If only
            // two agree, the third neighbour's apex must stay outside the tetrahedron.
            if (other == candidate) {
                apex = candidate;
            } else {
                KTools::List<const Vertex*> avoid;
                if (other != nullptr) avoid.Append(other);
                const int none[3] = {0, 0, 0};
                if (CheckTetrahedron(f, none, *candidate, avoid)) apex = candidate;
            }
        }
        // 2. An existing vertex.
        KTools::Vec3D ideal;
        if (apex == nullptr) {
            ideal = IdealApex(f).first;
            apex = FindExistingApex(f, ideal, neighbourApex);
        }
        if (apex != nullptr) {
            Vertex* const a[4] = {f.v[0], f.v[1], f.v[2], apex};
            AddTet(a, nextElemId);
            ++nextElemId;
            continue;
        }
        // 3. A new vertex near the ideal point, shared with the faces around it.
        const Vertex trial{nextVertexId, 0, ideal, KTools::Vec3D()};
        const int none[3] = {0, 0, 0};
        if (CheckTetrahedron(f, none, trial, {})) {
            const NewApexResult r = PlaceNewApex(f, ideal, neighbourApex);
            if (r.faces.Count() > 0) {
                // Ids are copied before anything is added, because each AddTet changes the front
                // and may remove faces that the returned pointers refer to.
                KTools::List<int> served;
                for (const Face* g : r.faces) served.Append(g->id);
                Vertex* w = AddVertex(r.position);
                for (const int id : served) {
                    Face* g = faces.Lookup(id);
                    if (g == nullptr) continue;  // closed by a tetrahedron made for an earlier face
                    Vertex* const a[4] = {g->v[0], g->v[1], g->v[2], w};
                    AddTet(a, nextElemId);
                    ++nextElemId;
                }
                continue;
            }
        }
        // 4. Failure: retried behind the faces with fewer failures; the third one backtracks.
        Face* again = faces.Lookup(faceId);
        if (again == nullptr) continue;
        ++again->attempts;
        if (again->attempts < 3) {
            again->queueHandle = faceQueue.PushWithHandle(again);
        } else {
            StartBacktrack(*again);
        }
    }
    // A stage that leaves faces in the front has not closed the cavity: the middle of the open
    // faces tells where.
    if (faces.Count() != 0) {
        KTools::Vec3D sum;
        for (auto it = faces.Begin(); it.Valid(); it.Next()) sum += it.Value().centroid;
        throw MeshingFailure(sum * (1.0 / faces.Count()), faces.Count());
    }
}

// ---------------------------------------------------------------------------------------------
// Backtracking

void VolumeMesh::StartBacktrack(Face& f)
{
    const int faceId = f.id;
    int tries = 10;
    KTools::List<int> involved = FrontComponent(f);
    // The face itself is counted too when its component does not reach it (a face without
    // linked neighbours), so that its retries stay bounded.
    bool self = false;
    for (const int g : involved) self = self || g == faceId;
    if (!self) involved.Append(faceId);
    // The counts outlive this call and bound the retries for each face. The first backtrack stores
    // 0, so the seventh that involves a face brings it to 6 and raises the tries to 30, and the
    // twenty-second brings it to 21 and ends the meshing.
    for (const int g : involved) {
        int* count = backtrackCounts.Lookup(g);
        if (count == nullptr) {
            backtrackCounts.Insert(g, 0);
            continue;
        }
        ++*count;
        if (*count > 5) tries = 30;
        if (*count > 20) throw MeshingFailure(f.centroid, faces.Count());
    }
    mode = 3;
    Face* r = Backtrack(f, tries);
    // With attempts at 1, the faces around the enlarged cavity are next tried in mode 2 and may
    // fail once more before the following failure backtracks again. A null result needs no such
    // reset: the cavity was filled, or no open face was left to continue from.
    if (r != nullptr)
        for (const int g : FrontComponent(*r))
            if (Face* gf = faces.Lookup(g)) gf->attempts = 1;
    // The face that started the backtrack goes back into the queue when it is still open and
    // unqueued, so that it is meshed again instead of being left in the front; the backtrack
    // counts bound how often this can happen.
    if (Face* again = faces.Lookup(faceId); again != nullptr && again->queueHandle == nullptr) {
        again->attempts = 0;
        again->queueHandle = faceQueue.PushWithHandle(again);
    }
}

// Collects the ids of the front faces reachable through neighbour links. A link may carry a sign,
// which is dropped, and 0 means no neighbour: links 3, -5 and 0 start the walk at 3 and 5. The
// starting face appears only if a neighbour links back to it. Ids are listed before they are
// looked up, so callers must expect some without a face.
KTools::List<int> VolumeMesh::FrontComponent(const Face& f) const
{
    KTools::List<int> result;
    KTools::Set<int> marked;
    KTools::List<int> stack;
    for (int i = 0; i < f.EdgeCount(); ++i) {
        const int id = std::abs(f.neighbour[i]);
        if (id != 0 && marked.Insert(id)) stack.Append(id);
    }
    while (stack.Count() > 0) {
        const int id = stack[-1];
        stack.Remove(stack.Count() - 1);
        result.Append(id);
        const Face* g = faces.Lookup(id);
        if (g == nullptr) continue;
        for (int i = 0; i < g->EdgeCount(); ++i) {
            const int nb = std::abs(g->neighbour[i]);
            if (nb != 0 && marked.Insert(nb)) stack.Append(nb);
        }
    }
    return result;
}

// Widens the cavity one tetrahedron at a time until a single point can be joined to all its faces.
// When such a point is found, the cavity is filled around it and the result is null. When the
// tries run out, the result is a face of the widened cavity, from which normal meshing goes on.
VolumeMesh::Face* VolumeMesh::Backtrack(Face& start, int tries)
{
    KTools::List<int> component = FrontComponent(start);
    int current = start.id;
    KTools::Dict<int, int> excluded;
    KTools::Dict<int, int> tried;
    for (int attempt = 0; attempt < tries; ++attempt) {
        KTools::Vec3D centre;
        double areaSum = 0.0;
        for (const int id : component)
            if (const Face* g = faces.Lookup(id)) {
                // Weighting by area gives the middle of the surface whatever the face sizes. Areas
                // 1 and 3 with centroids at x = 0 and x = 4 give x = 3.
                centre += g->centroid * g->area;
                areaSum += g->area;
            }
        if (areaSum > 0.0) centre *= 1.0 / areaSum;

        int c = ChooseRemovalFace(component, centre, excluded);
        if (c < 0) c = ChooseRemovalFaceByAngle(component, tried).first;
        const int d = RemoveTetrahedronBehind(c);
        if (d >= 1) {
            // The removal closed the face it started from, so a face it added becomes the new
            // starting point for collecting the component.
            current = d;
            ++nextElemId;
        } else {
            excluded.Insert(c, 0);
            const int c2 = ChooseRemovalFaceByAngle(component, tried).first;
            const int d2 = RemoveTetrahedronBehind(c2);
            if (d2 >= 1) {
                current = d2;
                ++nextElemId;
            } else {
                // Neither removal worked, so the walk restarts from the first face of the
                // component that is still open.
                current = -1;
                for (const int id : component)
                    if (faces.Contains(id)) {
                        current = id;
                        break;
                    }
                if (current == -1) return nullptr;
            }
        }
        const Face* p = faces.Lookup(current);
        if (p == nullptr) return nullptr;
        component = FrontComponent(*p);

        const KTools::Pair<bool, KTools::Vec3D> kernel = FindCavityKernelPoint(component);
        if (kernel.first) {
            // This must come before the AddTet calls below: in mode 3 they would change the front
            // without recording the tetrahedra.
            mode = 2;
            Vertex* w = AddVertex(kernel.second);
            for (const int id : component) {
                Face* g = faces.Lookup(id);
                if (g == nullptr) continue;
                Vertex* const a[4] = {g->v[0], g->v[1], g->v[2], w};
                AddTet(a, nextElemId);
                ++nextElemId;
            }
            return nullptr;
        }
    }
    return faces.Lookup(current);
}

// Picks the face that most often stands between the component and its centre. Segments run to the
// centre from each corner and each face centroid, and a face scores one for each segment that
// crosses it. Removing the tetrahedron behind the top scorer opens the view where it is most
// blocked. The result is -1 when no face of the component is left.
int VolumeMesh::ChooseRemovalFace(const KTools::List<int>& component, const KTools::Vec3D& centre,
                                  const KTools::Dict<int, int>& excluded) const
{
    KTools::Dict<int, KTools::Vec3D> points;
    KTools::Dict<int, int> counts;
    for (const int id : component) {
        const Face* g = faces.Lookup(id);
        if (g == nullptr) continue;
        for (int i = 0; i < g->EdgeCount(); ++i)
            if (!points.Contains(g->v[i]->id)) points.Insert(g->v[i]->id, g->v[i]->position);
        counts.Insert(id, 0);
    }
    for (auto pv = points.Begin(); pv.Valid(); pv.Next()) {
        for (const int id : component) {
            const Face* g = faces.Lookup(id);
            if (g == nullptr || excluded.Contains(id)) continue;
            if (g->v[0]->id == pv.Key() || g->v[1]->id == pv.Key() || g->v[2]->id == pv.Key()) continue;
            const KTools::Pair<bool, double> hit = SegmentFaceIntersection(pv.Value(), centre, *g);
            // Only crossings strictly between the two ends count, so a face that merely touches
            // the start point or the centre does not score.
            if (hit.first && hit.second > 0.0 && hit.second < 1.0) ++*counts.Lookup(id);
        }
    }
    for (const int id1 : component) {
        const Face* g1 = faces.Lookup(id1);
        if (g1 == nullptr) continue;
        for (const int id2 : component) {
            const Face* g2 = faces.Lookup(id2);
            if (g2 == nullptr || id2 == id1) continue;
            const KTools::Pair<bool, double> hit = SegmentFaceIntersection(g1->centroid, centre, *g2);
            if (hit.first && hit.second > 0.0 && hit.second < 1.0) ++*counts.Lookup(id2);
        }
    }
    double bound = 6.3;
    int best = -1;
    int chosen = -1;
    for (auto it = counts.Begin(); it.Valid(); it.Next()) {
        const Face* g = faces.Lookup(it.Key());
        if (it.Value() > best) {
            best = it.Value();
            chosen = it.Key();
            bound = g->angle[0];
        } else if (it.Value() == best) {
            bound = std::min({bound, g->angle[1], g->angle[2]});
            if (g->angle[0] < bound) {
                chosen = it.Key();
                bound = g->angle[0];
            }
        }
    }
    return chosen;
}

// Picks the untried face with the widest edge angle, the smaller face on a tie. Faces without an
// entry in triangleSides are passed over, since RemoveTetrahedronBehind could do nothing with
// them. The choice is marked as tried at once, so repeated calls work down the list.
KTools::Pair<int, double> VolumeMesh::ChooseRemovalFaceByAngle(const KTools::List<int>& component,
                                                              KTools::Dict<int, int>& tried) const
{
    double best = -1000.0;
    int chosen = -1;
    double chosenArea = 0.0;
    for (const int id : component) {
        if (tried.Contains(id)) continue;
        const Face* g = faces.Lookup(id);
        if (g == nullptr || !triangleSides.Contains(KeyOfFace(*g))) continue;
        for (int i = 0; i < 3; ++i) {
            const double a = g->angle[i];
            if (a > best || (a == best && (chosen == -1 || g->area < chosenArea))) {
                best = a;
                chosen = id;
                chosenArea = g->area;
            }
        }
    }
    tried.Insert(chosen, 0);
    return {chosen, best};
}

// Deletes the tetrahedron on the far side of a front face and pulls the front back over it. It
// needs mode 3, so that AddTet does not record the element again under -1. The result is 0 when
// there is nothing to remove, otherwise what AddTet returns.
int VolumeMesh::RemoveTetrahedronBehind(int faceId)
{
    const Face* gp = faces.Lookup(faceId);
    if (gp == nullptr) return 0;
    // A copy, because AddTet closes this face at the end and the pointer would no longer be valid.
    const Face g = *gp;
    const TriKey key = KeyOfFace(g);
    const KTools::Pair<int, int>* sides = triangleSides.Lookup(key);
    if (sides == nullptr) return 0;
    // The two elements beside a triangle are stored by direction, and the face's winding against
    // the key selects one. With the key (2, 5, 9), a face 5, 9, 2 follows it and takes the second,
    // while 9, 5, 2 takes the first.
    const int element = FollowsInKey(key, g.v[0]->id, g.v[1]->id) ? sides->second : sides->first;
    const std::array<int, 4>* tet = tetrahedra.Lookup(element);
    if (tet == nullptr) return 0;
    Vertex* o = nullptr;
    for (const int id : *tet)
        if (id != g.v[0]->id && id != g.v[1]->id && id != g.v[2]->id) o = vertices.Lookup(id);
    if (o == nullptr) return 0;
    if (vertexTree) {
        // The far corner returns to the front and must be found by FindExistingApex again. The box
        // of zero size asks whether it is still in the tree, so it is not inserted twice.
        const KTools::List<int> there = vertexTree->FindInBox(o->position, o->position);
        if (!Contains(there, o->id)) vertexTree->Insert(o->position, o->id);
    }
    triangleSides.Remove(key);
    {
        const Vertex* p[4] = {};
        for (int i = 0; i < 4; ++i) p[i] = vertices.Lookup((*tet)[static_cast<std::size_t>(i)]);
        // Taken off so that remeshing this space does not count twice towards the volume limit in
        // AddTet. It has to happen before the removal below, because tet points into the entry
        // being removed.
        if (p[0] != nullptr && p[1] != nullptr && p[2] != nullptr && p[3] != nullptr)
            meshedVolume -= TetVolume(p[0]->position, p[1]->position, p[2]->position, p[3]->position);
    }
    tetrahedra.Remove(element);
    Vertex* const a[4] = {g.v[0], g.v[1], g.v[2], o};
    return AddTet(a, -1);
}

// Looks for a point in front of all the face planes of the component. The mean of the kernel's
// corners is used because the kernel is convex, so the mean lies within it. The point in the
// result has meaning only when the flag is true.
KTools::Pair<bool, KTools::Vec3D> VolumeMesh::FindCavityKernelPoint(const KTools::List<int>& component) const
{
    KernelFinder finder;
    for (const int id : component) {
        const Face* g = faces.Lookup(id);
        if (g == nullptr) continue;
        for (int i = 0; i < g->EdgeCount(); ++i)
            if (!finder.vertices.Contains(g->v[i]->id)) finder.vertices.Insert(g->v[i]->id, g->v[i]->position);
        finder.planes.Insert(id, KernelFinder::Plane{g->normal, g->planeOffset});
    }
    if (!finder.Find()) return {false, KTools::Vec3D()};
    const KTools::List<KTools::Vec3D> points = VertexPositions(finder.kernelVertices);
    KTools::Vec3D k;
    for (const KTools::Vec3D& p : points) k += p;
    k *= 1.0 / points.Count();
    // Lying in front of all the planes is not enough, since other parts of the front may reach
    // into the cavity. Each face is therefore checked with the point as its apex, against the
    // whole face index.
    for (const int id : component) {
        const Face* g = faces.Lookup(id);
        if (g != nullptr && !IsApexValidForFace(*g, k)) return {false, k};
    }
    return {true, k};
}

}  // namespace Msh3D
