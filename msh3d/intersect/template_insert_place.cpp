// Placing template points on the solid model and appending the points of a traced path: edge
// crossings, squeezed face corners and crossings of model vertices.
#include <algorithm>
#include <cmath>

#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

namespace {

// Surface codes whose points sit where the template's crack faces meet the model: their faces
// are told apart by the side their normal faces.
bool FacesByNormal(int surfCode) { return surfCode == 3 || surfCode == 4; }

// Gives the zero vector for a zero-length input instead of dividing by zero; callers that then
// take a dot product with it get 0.
Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D();
}

// Separation rounds before a crossing that coincides with a neighbour takes the existing point.
constexpr int kSeparationRounds = 20;

}  // namespace

// The sign of a face id is dropped, so signed ids may be passed. The corner loop of the trimmed
// geometry is preferred; the solid's own vertex list serves faces that have none.
List<int> TemplateInsert::FaceLoop(int face) const
{
    const TrimmedFace* g = solid->FindFaceGeometry(std::abs(face));
    return g != nullptr ? g->vertexIds : solid->GetFaceVertices(std::abs(face));
}

// The first listed face that has the vertex as a corner decides alone: it either accepts the
// vertex or, for surface codes 3 and 4, rejects it by its normal, and later faces are not asked. A
// first member of -1 means not found or rejected.
KTools::Pair<int, Vec3D> TemplateInsert::FindVertexOnFaces(int vertex, const Vec3D& point, const List<int>& faces,
                                                            int surfCode, const Vec3D& edgeVector) const
{
    for (const int f : faces) {
        const TrimmedFace* g = solid->FindFaceGeometry(f);
        if (g == nullptr) continue;
        int i = -1;
        for (int k = 0; k < g->vertexIds.Count() && i < 0; ++k)
            if (g->vertexIds[k] == vertex) i = k;
        if (i < 0) continue;
        // Only the sign of the dot product matters, so the normal needs no unit length. A corner
        // without stored parameters skips the test and is accepted.
        if (FacesByNormal(surfCode) && i < g->params.Count() &&
            g->surface.Normal(g->params[i].x, g->params[i].y).Dot(edgeVector) >= 0.0)
            return {-1, Vec3D()};
        return {vertex, point};
    }
    return {-1, Vec3D()};
}

// Tries corner, then face boundary, then face interior, and falls back to OffModel; the first
// stage that succeeds is stored. The order matters because a point at a corner also lies on edges
// and faces. onHoledFace is written only when a face interior is chosen in this call, so a cached
// answer leaves the caller's value as it was.
void TemplateInsert::PlacePoint(int point, int surfCode, bool edgeFlag, double edgeLength, const Vec3D& edgeVector,
                                const Template3D& templ, const KTools::RangeSearchTree& faceTree, int& entity,
                                int& kind, Vec3D& position, bool& onHoledFace, double tolerance, bool& computed,
                                bool force)
{
    // The three tables are filled together by store, so a hit in placedEntity lets the other two
    // lookups be dereferenced unchecked. With force the old entry is ignored and replaced.
    if (!force) {
        if (const int* cached = placedEntity.Lookup(point)) {
            entity = *cached;
            kind = *placedKind.Lookup(point);
            position = *placedPos.Lookup(point);
            computed = false;
            return;
        }
    }
    computed = true;
    Vec3D q;
    if (!TemplatePointPosition(templ, point, q)) q = registry->GetPoint(point).position;
    // These faces are the candidates for all three stages; if the list is empty, every stage fails
    // and the point ends OffModel.
    const List<int> faces = faceTree.FindContaining(q);

    const auto store = [&](int e, int k, const Vec3D& p) {
        entity = e;
        kind = k;
        position = p;
        placedEntity.Insert(point, e);
        placedKind.Insert(point, k);
        placedPos.Insert(point, p);
    };

    // A registry point at q that is a corner of one of the faces.
    for (const int r : registry->FindAll(q)) {
        if (FindVertexOnFaces(r, q, faces, surfCode, edgeVector).first >= 0) {
            store(r, AtVertex, q);
            return;
        }
    }

    // The nearest face boundary within the search radius.
    const double t = edgeFlag ? tolerance : 8.0 * tolerance;
    // The radius is capped at a twentieth of the template edge, so short edges are not pulled far.
    // With tolerance 0.001, edgeFlag false and edgeLength 0.1, t is 0.008 but s is 0.005.
    const double s = std::min(0.05 * edgeLength, t);
    int chosenEdge = -1;
    bool haveChoice = false;
    Vec3D chosenPoint;
    double chosenDistance = 0.0;
    for (const int f : faces) {
        TrimmedFace* g = solid->FindFaceGeometry(f);
        if (g == nullptr) continue;
        const TrimmedFace::NearestEdgeResult near = g->NearestEdgePoint(q, s);
        if (near.edge < 0) continue;
        if (!halfTemplates && FacesByNormal(surfCode) && g->surface.Normal(near.u, near.v).Dot(edgeVector) >= 0.0)
            continue;
        const double d = (q - near.point).Length();
        if (!(d <= s)) continue;
        // On equal distances the earlier face wins. A choice whose corners gave no model edge does
        // not block later ones, even if they lie farther away.
        if (haveChoice && chosenEdge >= 0 && !(d < chosenDistance)) continue;
        const int n = g->vertexIds.Count();
        // Boundary side k runs from corner k to the next one, wrapping at the end: on a triangle
        // side 2 joins corners 2 and 0.
        chosenEdge = solid->FindEdge(g->vertexIds[near.edge], g->vertexIds[(near.edge + 1) % n]);
        chosenPoint = near.point;
        chosenDistance = d;
        haveChoice = true;
    }
    if (haveChoice && chosenEdge >= 0) {
        // Keep the point from merging with a registry point already there.
        const PointRegistry::Point there = registry->Find(chosenPoint);
        if (there.id >= 0 && there.id != point) {
            // With 0.3 of the gap each, the two tolerance ranges together cover 0.6 of it and
            // cannot overlap.
            const double w = 0.3 * (chosenPoint - there.position).Length();
            registry->SetTolerance(there.id, w, false);
            registry->SetTolerance(point, w, false);
        }
        store(chosenEdge, OnEdge, chosenPoint);
        return;
    }

    // The nearest face whose trimmed region holds q's foot point.
    int chosenFace = -1;
    bool chosenHoled = false;
    for (const int f : faces) {
        const TrimmedFace* g = solid->FindFaceGeometry(f);
        if (g == nullptr) continue;
        Vec3D p;
        double u = 0.0, v = 0.0, d = 0.0;
        g->surface.LocatePoint(q, p, u, v, d, false, 1e-12, -1.0);
        if (!g->ContainsParam(u, v)) continue;
        const SolidModel::Face* record = solid->faces.Lookup(f);
        // A face is open if a region on either side is negative. The solid's face record takes
        // precedence over the regions kept in the geometry. Faces with regions on both sides skip
        // the normal test below.
        const bool open = record != nullptr ? (record->regionA < 0 || record->regionB < 0)
                                            : (g->frontRegion < 0 || g->backRegion < 0);
        // A degenerate normal becomes zero here, its dot product is 0, and the face is passed
        // over.
        if (open && FacesByNormal(surfCode) && UnitOrZero(g->surface.Normal(u, v)).Dot(edgeVector) >= 0.0)
            continue;
        // chosenDistance may still hold a value from the edge search; testing chosenFace first
        // keeps it from being compared.
        if (chosenFace < 0 || d < chosenDistance) {
            chosenFace = f;
            chosenPoint = p;
            chosenDistance = d;
            chosenHoled = g->slit;
        }
    }
    if (chosenFace >= 0) {
        onHoledFace = chosenHoled;
        store(chosenFace, OnFace, chosenPoint);
        return;
    }
    store(-1, OffModel, q);
}

// --- Path points -----------------------------------------------------------------------------

void TemplateInsert::CopyStartFlags(int d, const Path& path)
{
    if (path.Count() == 0) return;
    const int flags = registry->GetPoint(path[0].id).flags;
    if ((flags & 16) != 0)
        registry->AddFlags(d, 16);
    else if ((flags & 32) != 0)
        registry->AddFlags(d, 32);
}

// Tries to give x a point other than the path's last point, the target and the edge ends a and b,
// by shrinking tolerances and asking the registry again. The result may still be one of those four
// when the rounds run out.
int TemplateInsert::SeparateCrossing(int d, int a, int b, const Vec3D& x, const Path& path, const PointInfo& target)
{
    const PointInfo& current = path[-1];
    // A crossing exactly at a neighbour cannot be told apart by shrinking tolerances: after a
    // bounded number of rounds the existing point is taken.
    for (int round = 0; round < kSeparationRounds; ++round) {
        if (d != current.id && d != target.id && d != a && d != b) break;
        if (d == current.id) {
            // For a gap of 0.001 the tolerance becomes 0.00009, so x falls well outside the
            // current point's range. A gap of zero gives r = 0 and no progress, which is why the
            // rounds are bounded.
            const double r = 0.09 * (current.pos - x).Length();
            registry->SetTolerance(current.id, r, true);
            KTools::Dict<int, int> shrunk;
            for (;;) {
                const PointRegistry::Point there = registry->Find(x);
                // Other points may also cover x, so each one found is shrunk in turn. Meeting the
                // same id twice means shrinking no longer helps, and the loop ends.
                if (there.id < 0 || !shrunk.Insert(there.id, 0)) break;
                registry->SetTolerance(there.id, r, true);
            }
            d = registry->FindOrAdd(x, r).id;
        } else {
            const double r = 0.09 * (target.pos - x).Length();
            registry->SetTolerance(d, r, true);
            d = registry->FindOrAdd(x, r).id;
        }
    }
    return d;
}

// In pass 1 the crossing is recorded with id -1 and the registry stays untouched; in pass 2 a
// registry point is found or made for it.
void TemplateInsert::AddEdgeCrossing(int a, int b, const Vec3D& x, int f, Path& path, const PointInfo& target)
{
    const auto append = [&](int id) {
        const int e = solid->FindEdge(a, b);
        // The face belongs to the point the trace leaves, so it must be noted before the new point
        // becomes the last one.
        if (f >= 0) path[-1].faces.Append(f);
        PointInfo p;
        p.id = id;
        p.kind = OnEdge;
        p.pos = x;
        p.entity = e;
        path.Append(p);
    };
    if (pass == 1) {
        append(-1);
        return;
    }
    int d = -1;
    // When neither edge end has another group member, a point with flag 16 found at x may be
    // reused. Otherwise such a point is shrunk away from x, and SeparateCrossing is not run.
    if (registry->OtherGroupMember(a) == -1 && registry->OtherGroupMember(b) == -1) {
        d = registry->FindWithFlags(x, 16);
        const auto awayFromEnd = [&]() {
            const double r = 0.1 * (registry->GetPoint(d).position - x).Length();
            registry->SetTolerance(d, r, false);
            d = registry->FindOrAdd(x, r).id;
        };
        if (d == a || d == b) {
            awayFromEnd();
        } else if (d == -1) {
            // A quarter of the distance to either neighbour keeps the search from catching them:
            // with a default of 0.001 and the last point 0.002 away, r is 0.0005.
            const double r = std::min({registry->defaultTolerance, 0.25 * (x - path[-1].pos).Length(),
                                       0.25 * (x - target.pos).Length()});
            d = registry->FindOrAdd(x, r).id;
            if (d == a || d == b) awayFromEnd();
        }
        d = SeparateCrossing(d, a, b, x, path, target);
    } else {
        const int e = registry->FindWithFlags(x, 16);
        if (e == -1) {
            const double t = (x - target.pos).Length();
            if (t < registry->defaultTolerance) {
                d = registry->AddDistinct(x, 0.25 * t).id;
            } else {
                d = registry->nextId;
                registry->AddPoint(d, x, 0, 0);
            }
        } else {
            const double r = 0.4 * (registry->GetPoint(e).position - x).Length();
            registry->SetTolerance(e, r, false);
            d = registry->FindOrAdd(x, r).id;
        }
    }
    CopyStartFlags(d, path);
    append(d);
}

// Makes no registry point: the entry repeats the id of the path's last point, while its position
// is x.
void TemplateInsert::AddSqueezePoint(int a, int b, const Vec3D& x, int f, Path& path)
{
    if (pass == 1) return;
    const int n = (VertexPos(a) - x).Length() < (VertexPos(b) - x).Length() ? a : b;
    PointInfo p;
    p.id = path[-1].id;
    p.kind = Squeezed;
    p.pos = x;
    p.entity = solid->FindEdge(a, b);
    p.faces.Append(f);
    // The second entry of faces is a vertex id, not a face id; readers of a Squeezed point must
    // tell the two apart by position.
    p.faces.Append(n);
    path.Append(p);
}

// Moves the vertex onto the trace, appends it to the path, and places the target again, since its
// faces may have changed shape.
void TemplateInsert::AddVertexCrossing(const PointRegistry::Point& v, const Vec3D& x, PointInfo& target,
                                       bool edgeFlag, double edgeLength, Path& path)
{
    int c = v.id;
    const int flagged = registry->GroupMemberWithFlags(c, 16);
    if (flagged >= 0) c = flagged;
    const List<int> around = solid->GetVertexFaces(c);

    // Move the vertex within the plane of its mean face normal; without faces there is no such
    // plane and the vertex goes to the trace point itself.
    Vec3D normal;
    for (const int f : around)
        if (const TrimmedFace* g = solid->FindFaceGeometry(std::abs(f))) normal += g->FirstVertexNormal();
    if (around.Count() > 0) normal = UnitOrZero(normal * (1.0 / around.Count()));
    const Vec3D& p = v.position;
    // Removes from x its offset along the normal. With p at the origin, normal (0, 0, 1) and x =
    // (0.1, 0, 0.02), q is (0.1, 0, 0). A zero mean normal leaves q = x.
    const Vec3D q = around.Count() > 0 ? x - normal * (x - p).Dot(normal) : x;
    registry->MovePoint(c, q, false);
    CopyStartFlags(c, path);

    PointInfo at;
    at.id = c;
    at.kind = AtVertex;
    at.pos = q;
    at.entity = c;
    path.Append(at);
    // The faces keep corner positions of their own, so they must follow the registry's move before
    // the target is placed on them.
    for (const int f : around) solid->MoveFaceVertex(std::abs(f), c, q);

    if (target.templ == nullptr || target.faceTree == nullptr) return;  // a target without its edge's data
    bool computed = false;
    // Forced, because a cached placement would describe the faces before the move.
    PlacePoint(target.id, target.surfCode, edgeFlag, edgeLength, target.edgeVec, *target.templ, *target.faceTree,
               target.entity, target.kind, target.pos, target.onHoledFace, target.tolerance, computed, true);
}

}  // namespace Msh3D
