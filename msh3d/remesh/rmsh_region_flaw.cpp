// The flaw rebuild: after the cut, the crack surface inside the body exists only as faces of the
// solid model. They are turned back into a flaw (one cubic facet per triangle of every crack
// face) and the crack fronts are recovered as chains of front segments, recording which input
// fronts the cut merged, split or lost.
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ktools/base/dllist.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::DLList;
using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

using Segment = UTriple<int>;  // start vertex, end vertex, front id
using Chain = DLList<Segment>;

// Weights of the three triangle corners for the ten control points of a cubic triangle, in the
// order the surface keeps them.
constexpr double kThird = 0.333333333333333;
constexpr double kTwoThirds = 0.666666666666667;
constexpr double kPattern[10][3] = {
    {1.0, 0.0, 0.0},         {kTwoThirds, kThird, 0.0}, {kTwoThirds, 0.0, kThird}, {kThird, kTwoThirds, 0.0},
    {kThird, kThird, kThird}, {kThird, 0.0, kTwoThirds}, {0.0, 1.0, 0.0},          {0.0, kTwoThirds, kThird},
    {0.0, kThird, kTwoThirds}, {0.0, 0.0, 1.0}};

UPair<int> EdgeKey(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

// A triangle's loop position resolved against the face: negative positions count from the end
// of the outer loop, positions past it name the inner loop's vertices. Anything else is refused
// rather than read out of bounds.
struct LoopPoint {
    int vertex = 0;
    Vec2D param;
};

LoopPoint ResolvePosition(const TrimmedFace& face, int faceId, int position)
{
    const int n = face.vertexIds.Count();
    const int p = position < 0 ? position + n : position;
    if (p >= 0 && p < n && p < face.params.Count()) return {face.vertexIds[p], face.params[p]};
    const int inner = p - n;
    if (p >= n && inner < face.innerVertexIds.Count() && inner < face.innerParams.Count())
        return {face.innerVertexIds[inner], face.innerParams[inner]};
    throw RmshRegion3D::SurfMeshError("flaw rebuild: crack face " + std::to_string(faceId) +
                                      " has a triangle at loop position " + std::to_string(position) +
                                      " outside its loop");
}

// A twin records minus the face it was copied from, and that face records the twin; a face
// without a twin records -1, which is told apart by the same pairing.
bool IsTwinFace(const Dict<int, int>& twinFaces, int face, int value)
{
    if (value >= 0) return false;
    const int* original = twinFaces.Lookup(-value);
    return original != nullptr && *original == face;
}

// Distance from p to the infinite line through o with direction d (all in the parameter plane).
double LineDistance(const Vec2D& p, const Vec2D& o, const Vec2D& d)
{
    const double cross = (p.x - o.x) * d.y - (p.y - o.y) * d.x;
    return std::fabs(cross) / std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

void RmshRegion3D::RebuildFlaw(const Flaw& input)
{
    if (!input.useTemplates) flaw.useTemplates = false;

    // The crack faces, each looked up once; a listed face the model does not hold is refused.
    // The record lists every crack face and also its twin (the other side, at the same place):
    // the surface is taken once, from the faces that are no twin, or its facets and front
    // segments would all come twice.
    List<int> faceIds;
    List<const TrimmedFace*> faces;
    for (auto it = crackFaces.twinFaces.Begin(); it.Valid(); it.Next()) {
        if (IsTwinFace(crackFaces.twinFaces, it.Key(), it.Value())) continue;
        const int id = std::abs(it.Key());
        const TrimmedFace* face = model != nullptr ? model->FindFaceGeometry(id) : nullptr;
        if (face == nullptr)
            throw SurfMeshError("flaw rebuild: crack face " + std::to_string(it.Key()) + " has no geometry");
        faceIds.Append(it.Key());
        faces.Append(face);
    }

    // Facets: one cubic triangle per triangle of every crack face, its corners entered as the
    // flaw's vertices.
    for (int f = 0; f < faces.Count(); ++f) {
        const TrimmedFace& face = *faces[f];
        for (const UTriple<int>& tri : face.triangles) {
            const LoopPoint c[3] = {ResolvePosition(face, faceIds[f], tri.first),
                                    ResolvePosition(face, faceIds[f], tri.second),
                                    ResolvePosition(face, faceIds[f], tri.third)};
            Vec3D points[10];
            for (int k = 0; k < 10; ++k) {
                const double* w = kPattern[k];
                const double u = w[0] * c[0].param.x + w[1] * c[1].param.x + w[2] * c[2].param.x;
                const double v = w[0] * c[0].param.y + w[1] * c[1].param.y + w[2] * c[2].param.y;
                points[k] = face.surface.Evaluate(u, v);
            }
            flaw.AddFacet(c[0].vertex, c[1].vertex, c[2].vertex, points);
            flaw.vertices.Insert(c[0].vertex, points[0]);
            flaw.vertices.Insert(c[1].vertex, points[6]);
            flaw.vertices.Insert(c[2].vertex, points[9]);
        }
    }

    // A front with a template lies inside the template's tube, whose crack faces are no faces of
    // the model: the crack faces stop at the tube. The template's own crack faces (one side)
    // complete the surface up to the front, and their edges on the front give its segments;
    // without them the front would be reported lost although it is in the body.
    List<Segment> templateSegments;
    for (auto it = templates.Begin(); it.Valid(); it.Next()) {
        const Template3D* t = it.Value().get();
        if (t == nullptr || t->params.model_output_type == TemplateParams::WITHOUT_TEMPLATE) continue;
        Template3D::IntLists upper, lower;
        Dict<int, int> frontNodes;
        t->GetCrackFaceQuads(upper, lower, frontNodes);
        // The front's node ids, from the template's own marking (on scratch tables).
        Dict<int, int> flags, pairs;
        List<int> frontList;
        unsigned char closed = 0;
        t->MarkSurfaceNodes(flags, pairs, frontList, closed);
        Dict<int, int> onFront;
        for (const int id : frontList) onFront.Insert(id, 1);
        auto pointOf = [this](int id) -> const Vec3D* {
            const NewPoint* p = nodeTable != nullptr ? nodeTable->Lookup(id) : nullptr;
            return p != nullptr ? &p->point : nullptr;
        };
        for (const List<int>& quad : upper) {
            if (quad.Count() != 4) continue;
            const Vec3D* q[4];
            bool known = true;
            for (int k = 0; k < 4; ++k) known = known && quad[k] >= 0 && (q[k] = pointOf(quad[k])) != nullptr;
            if (!known) continue;
            // Two flat triangles; a side collapsed onto one node gives no triangle.
            const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& c : tri) {
                const int a = quad[c[0]], b = quad[c[1]], d = quad[c[2]];
                if (a == b || b == d || a == d) continue;
                Vec3D points[10];
                for (int k = 0; k < 10; ++k)
                    points[k] = *q[c[0]] * kPattern[k][0] + *q[c[1]] * kPattern[k][1] + *q[c[2]] * kPattern[k][2];
                flaw.AddFacet(a, b, d, points);
                flaw.vertices.Insert(a, *q[c[0]]);
                flaw.vertices.Insert(b, *q[c[1]]);
                flaw.vertices.Insert(d, *q[c[2]]);
            }
            // The quad's first side runs along the front when both its ends are front nodes.
            if (quad[0] != quad[1] && onFront.Contains(quad[0]) && onFront.Contains(quad[1]))
                templateSegments.Append({quad[0], quad[1], t->frontIndex});
        }
    }

    // Front edges of the input flaw (a pair on two fronts takes the later one).
    int largestFrontId = -1;
    Dict<UPair<int>, int> frontEdges;
    const List<int> inputFronts = input.GetFrontIds();
    for (const int id : inputFronts) {
        if (id > largestFrontId) largestFrontId = id;
        const List<int>& front = *input.fronts.Lookup(id);
        for (int i = 1; i < front.Count(); ++i) frontEdges.Insert(EdgeKey(front[i - 1], front[i]), id);
    }

    // Front segments: the triangle sides of a crack face that lie on a face side which is a
    // front edge. The corners sit at (0, 1), (0, 0) and (1, 0) of the parameter plane.
    List<Segment> segments;
    const Vec2D lineOrigin[3] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
    const Vec2D lineDirection[3] = {{0.0, -1.0}, {1.0, 0.0}, {-1.0, 1.0}};
    for (int f = 0; f < faces.Count(); ++f) {
        const TrimmedFace& face = *faces[f];
        for (int k = 0; k < 3; ++k) {
            const int* front = frontEdges.Lookup(EdgeKey(face.cornerIds[k], face.cornerIds[(k + 1) % 3]));
            if (front == nullptr) continue;
            for (const UTriple<int>& tri : face.triangles) {
                const int pos[3] = {tri.first, tri.second, tri.third};
                for (int j = 0; j < 3; ++j) {
                    const LoopPoint a = ResolvePosition(face, faceIds[f], pos[j]);
                    const LoopPoint b = ResolvePosition(face, faceIds[f], pos[(j + 1) % 3]);
                    if (LineDistance(a.param, lineOrigin[k], lineDirection[k]) < 1e-12 &&
                        LineDistance(b.param, lineOrigin[k], lineDirection[k]) < 1e-12)
                        segments.Append({a.vertex, b.vertex, *front});
                }
            }
        }
    }

    for (const Segment& seg : templateSegments) segments.Append(seg);

    // Front segments from the input fronts where they run inside the cut model's regions.
    if (intersectionTable != nullptr && intersectionTable->Count() > 0) {
        List<int> regionIds;
        List<Dict<int, int>> faceTables;
        CollectRegionFaces(regionIds, faceTables);
        for (const int id : inputFronts) {
            const List<int>& front = *input.fronts.Lookup(id);
            bool previousInside = false;
            for (int i = 0; i < front.Count(); ++i) {
                const Vec3D* point = input.vertices.Lookup(front[i]);
                if (point == nullptr)
                    throw SurfMeshError("flaw rebuild: front vertex " + std::to_string(front[i]) + " has no point");
                const bool inside = PointInsideRegions(*point, regionIds, faceTables);
                if (inside) {
                    flaw.vertices.Insert(front[i], *point);
                    if (previousInside) segments.Append({front[i - 1], front[i], id});
                }
                previousInside = inside;
            }
        }
    }

    // Chaining: a segment continues the last chain ending at its start and/or leads the last
    // chain starting at its end; when it joins two chains the second is appended to the first.
    List<Chain> chains;
    for (const Segment& s : segments) {
        int tail = -1, head = -1;
        for (int c = 0; c < chains.Count(); ++c) {
            if (chains[c].Last()->value.second == s.first) tail = c;
            if (chains[c].First()->value.first == s.second) head = c;
        }
        if (tail < 0 && head < 0) {
            Chain chain;
            chain.Append(s);
            chains.Append(std::move(chain));
        } else if (head < 0 || tail == head) {
            chains[tail].Append(s);
        } else if (tail < 0) {
            chains[head].Prepend(s);
        } else {
            chains[tail].Append(s);
            for (const Chain::Node* n = chains[head].First(); n != nullptr; n = n->next) chains[tail].Append(n->value);
            chains.Remove(head);
        }
    }

    // Front ids of the chains.
    Dict<int, int> chainNames;  // chain index -> front id
    Dict<int, int> finished;
    auto appendTo = [](Dict<int, List<int>>& table, int key, int value) {
        if (List<int>* list = table.Lookup(key)) list->Append(value);
        else table.Insert(key, List<int>{value});
    };
    for (const int u : inputFronts) {
        if (finished.Contains(u)) continue;
        List<int> carrying;
        for (int c = 0; c < chains.Count(); ++c)
            for (const Chain::Node* n = chains[c].First(); n != nullptr; n = n->next)
                if (n->value.third == u) {
                    carrying.Append(c);
                    break;
                }
        if (carrying.Count() == 0) {
            flaw.lostFronts.Append(u);
        } else if (carrying.Count() == 1) {
            Dict<int, int> ids;
            for (const Chain::Node* n = chains[carrying[0]].First(); n != nullptr; n = n->next) ids.Insert(n->value.third);
            if (ids.Count() > 1) {
                auto it = ids.Begin();
                const int x = it.Key();
                appendTo(flaw.mergedFronts, x, x);
                finished.Insert(x);
                for (it.Next(); it.Valid(); it.Next()) {
                    appendTo(flaw.mergedFronts, x, it.Key());
                    finished.Insert(it.Key());
                }
                chainNames.Insert(carrying[0], x);
            } else {
                chainNames.Insert(carrying[0], u);
            }
        } else {
            chainNames.Insert(carrying[0], u);
            appendTo(flaw.splitFronts, u, u);
            for (int i = 1; i < carrying.Count(); ++i) {
                const int id = ++largestFrontId;
                appendTo(flaw.splitFronts, u, id);
                chainNames.Insert(carrying[i], id);
            }
        }
    }

    // The fronts of the rebuilt flaw. A chain left unnamed (everything it carries was merged on
    // another chain) still keeps its front, under a new id, so that no front is dropped.
    for (int c = 0; c < chains.Count(); ++c) {
        const int* name = chainNames.Lookup(c);
        const int id = name != nullptr ? *name : ++largestFrontId;
        List<int> vertices;
        vertices.Append(chains[c].First()->value.first);
        for (const Chain::Node* n = chains[c].First(); n != nullptr; n = n->next) vertices.Append(n->value.second);
        flaw.fronts.Insert(id, vertices);
    }
}

}  // namespace Msh3D
