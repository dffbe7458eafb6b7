/*
 * Cuts a flaw's triangulated surface into a solid model: finds the curves where the two sets of
 * faces meet, splits the faces on both sides along them and assembles a new model with its regions
 * rebuilt. Run drives the stages in a fixed order, because later ones read tables filled by
 * earlier ones: the flaw model and tolerance first, then the curves and the face-to-curve lists,
 * then trimmed faces, then untouched copies, then regions. The curves, their per-face lists and
 * the counter for new face ids are object state shared by both sides, and Run does not clear the
 * curve tables, so an object serves one run. Points pass through the registry, whose contents are
 * written back to the caller's node table before regions are rebuilt.
 */
#include "msh3d/intersect/intersect_models.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include "ktools/io/platform.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "mesh_common/message_streams.hpp"
#include "msh3d/intersect/intsct_edge_topo.hpp"
#include "msh3d/intersect/trim_graph.hpp"
#include "msh3d/intersect/vertex_reconstruct.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Control-point slots of the triangle's corners, in loop order: slot 0 is at (u, v) = (0, 1), slot
// 6 at (0, 0) and slot 9 at (1, 0). Code that pairs loop[k] with kCornerSlots[k] depends on this
// order.
constexpr int kCornerSlots[3] = {0, 6, 9};
// Stands for both sides of a face the model does not know. Being negative, it fails the tests for
// two real regions, so such a face is not taken for an interface.
constexpr int kMissingSide = -1000;

// The flaw's own flags under the names the intersection reads them by.
bool HasTemplate(const Flaw& flaw) { return flaw.useTemplates; }
bool MarkFronts(const Flaw& flaw) { return flaw.secondFlag; }
bool FaceMark(const Flaw& flaw) { return flaw.notch != 0; }

// The straight parameter sides of a whole triangle: (0,1)->(0,0), (0,0)->(1,0), (1,0)->(0,1).
List<BSpline3D> TriangleSides()
{
    // Side k starts at corner k and ends at corner k + 1, the last returning to the first, so the
    // sides line up with a three-vertex loop and close without gaps.
    const Vec3D p0(0.0, 1.0, 0.0), p1(0.0, 0.0, 0.0), p2(1.0, 0.0, 0.0);
    List<BSpline3D> sides;
    sides.Append(BSpline3D(List<Vec3D>{p0, p1}, false));
    sides.Append(BSpline3D(List<Vec3D>{p1, p2}, false));
    sides.Append(BSpline3D(List<Vec3D>{p2, p0}, false));
    return sides;
}

KTools::RangeSearchTree::AABB BoxOf(const UPair<Vec3D>& box, int id)
{
    KTools::RangeSearchTree::AABB b;
    b.minX = box.first.x;
    b.minY = box.first.y;
    b.minZ = box.first.z;
    b.maxX = box.second.x;
    b.maxY = box.second.y;
    b.maxZ = box.second.z;
    b.id = id;
    return b;
}

UPair<int> FaceSides(const SolidModel& model, int face)
{
    const SolidModel::Face* f = model.faces.Lookup(face);
    if (f == nullptr) return UPair<int>{kMissingSide, kMissingSide};
    return UPair<int>{f->regionA, f->regionB};
}

// The vertex's position: the caller's node table first, else the model's own vertex.
bool NodePosition(const IntersectModels::NodeDict& nodes, const SolidModel& model, int id, Vec3D& out)
{
    if (const IntersectModels::RegionNode* n = nodes.Lookup(id)) {
        out = n->position;
        return true;
    }
    if (const SolidModel::Vertex* v = model.vertices.Lookup(id)) {
        out = v->point;
        return true;
    }
    return false;
}

// A Bezier edge is carried over by its four control points, any other edge by its spline; isBezier
// records which of the two ReverseCartEdge has to turn round.
CartEdge CartEdgeOf(const TrimEdge& edge)
{
    if (edge.geomKind == TrimEdge::kBezier) return CartEdge(edge.bezier.P);
    CartEdge c;
    c.isBezier = false;
    c.spline = edge.spline;
    return c;
}

void ReverseCartEdge(CartEdge& edge)
{
    if (edge.isBezier) {
        // Swapping the outer and the inner pair of control points gives the same cubic traversed
        // from its other end.
        std::swap(edge.control[0], edge.control[3]);
        std::swap(edge.control[1], edge.control[2]);
    } else {
        edge.spline.Reverse();
    }
}

}  // namespace

IntersectModels::~IntersectModels() = default;

// Sides written into the flaw's faces in the result, chosen by the facet's code. They are
// negative, unlike the ids of real regions, and the -6 of kind 2 is what Run looks for after the
// region rebuild to hand out newRegionValue.
UPair<int> IntersectModels::FlawFaceSides(int facetKind)
{
    if (facetKind == 1) return UPair<int>{-1, -3};
    if (facetKind == 2) return UPair<int>{-6, -3};
    return UPair<int>{-2, -2};
}

// Used both when the flaw model is built and when its pieces enter the result, so a facet carries
// the same flags in both.
int IntersectModels::FlawFaceFlags(const Flaw& flaw) { return FaceMark(flaw) ? 34 : 6; }

// --- Driver ----------------------------------------------------------------------------------

std::unique_ptr<SolidModel>& IntersectModels::Run(
    std::unique_ptr<SolidModel>& result, SolidModel* solidModel, int firstFaceId, int nextPointId, const Flaw& flaw,
    double templateRadius, const KTools::Set<int>& skipCodes, const int interfacePair[2], FrontCutInfo& cutInfo,
    NodeDict& regionNodes, PointRegistry& registry, SurfaceDict& modelSurfaces, SurfaceDict& flawSurfaces,
    Dict<int, UPair<int>>& interfaceFaces, Dict<int, int>& regionMap)
{
    solid = solidModel;
    // Extra pieces of split faces take their ids from here on, for model faces and flaw facets
    // alike, so the caller has to start it above the face ids of both models.
    nextFaceId = firstFaceId;

    for (const int face : solid->GetFaceIds()) {
        const SolidModel::Face* f = solid->faces.Lookup(face);
        if (f == nullptr) continue;
        if (const TrimmedFace* g = solid->FindFaceGeometry(face)) modelSurfaces.Insert(face, g->surface);
        const int a = f->regionA;
        const int b = f->regionB;
        // An interface has a real region on both sides and the two differ; outer faces have a
        // negative side and drop out here.
        if (a < 0 || b < 0 || a == b) continue;
        // A negative first entry means no pair was asked for, and any interface counts. Otherwise
        // the face must separate exactly the two given regions, in either order: pair {3, 5}
        // accepts a face with sides 5 and 3.
        const bool given = interfacePair[0] >= 0;
        if (!given || (a == interfacePair[0] && b == interfacePair[1]) ||
            (a == interfacePair[1] && b == interfacePair[0]))
            interfaceFaces.Insert(face, UPair<int>{a, b});
    }

    // Needs modelSurfaces filled by the loop above, since it measures distances to them, and
    // creates flawModel, which the steps below read.
    registry.defaultTolerance = BuildFlawModel(flaw, regionNodes, modelSurfaces, templateRadius);

    for (auto it = regionNodes.Begin(); it.Valid(); it.Next()) {
        const RegionNode& n = it.Value();
        registry.AddPoint(it.Key(), n.position, static_cast<std::int16_t>(n.kind), static_cast<std::int16_t>(n.flags));
    }
    // Raised but not lowered, so points made during the cut cannot reuse an id the caller has
    // reserved: with nextPointId 500, a registry at 420 jumps to 500 and one at 600 stays.
    if (nextPointId >= registry.nextId) registry.nextId = nextPointId;

    for (const int face : flawModel->GetFaceIds())
        if (const TrimmedFace* g = flawModel->FindFaceGeometry(face)) flawSurfaces.Insert(face, g->surface);

    IntersectSurfaces(flaw.bimaterial || cutInfo.project, flaw, modelSurfaces, flawSurfaces, registry);

    // Has to follow IntersectSurfaces, because a facet counts as cut when it has an entry in
    // faceCurves.
    if (!HasTemplate(flaw)) frontVertices = std::make_unique<List<int>>(FrontVerticesOnCutFacets(flaw));

    result = solid->CloneSettings(true);

    // Filled by BuildIntersectedFaces with the ids of the pieces it produced. CopyUntouchedFaces
    // skips those ids, so swapping the two calls would put cut faces into the result whole as
    // well.
    Dict<int, bool> intersectedFaces;
    BuildIntersectedFaces(intersectedFaces, flaw, registry, *result, cutInfo);
    CopyUntouchedFaces(flaw, skipCodes, intersectedFaces, registry, *result);

    // The registry now holds the points the cut created and the corners moved by projection, so
    // the caller's table is brought up to date from it.
    for (const int id : registry.PointIds()) {
        const PointRegistry::Point p = registry.GetPoint(id);
        regionNodes.Insert(id, RegionNode{p.position, p.kind, p.flags});
    }

    List<UPair<int>> made;
    try {
        Dict<int, KTools::SmallSet<int, 3>> joins;
        made = result->RebuildRegions(joins);
    } catch (const SolidModel::NotInsideError&) {
        throw FlawNotInside();
    }
    // Each pair holds a rebuilt region and the old region or side code it came from. With
    // regionMap holding 4 -> 7, the pair (9, 4) adds 9 -> 7, while (9, -6) adds 9 ->
    // newRegionValue. A source without an entry adds nothing.
    for (const UPair<int>& pair : made) {
        if (pair.second == -6) {
            regionMap.Insert(pair.first, cutInfo.newRegionValue);
        } else if (const int* value = regionMap.Lookup(pair.second)) {
            // Copied out first because the pointer refers into the table that the next line
            // inserts into, and an insertion may move its entries.
            const int copy = *value;
            regionMap.Insert(pair.first, copy);
        }
    }

    if (result->faces.Count() == 0) {
        ErrorStream() << "Internal solid modeling error, watertight leak" << std::endl;
        throw WatertightLeak();
    }
    return result;
}

// --- Flaw model and tolerance -----------------------------------------------------------------

double IntersectModels::BuildFlawModel(const Flaw& flaw, const NodeDict& regionNodes,
                                       const SurfaceDict& modelSurfaces, double templateRadius)
{
    // The tolerance is the smaller of 0.0025 times the smallest mean side of a flaw facet and
    // 0.0075 times the smallest mean edge of a model face. A smallest facet mean of 2.0 gives
    // 0.005; a model face with mean edge 0.5 lowers that to 0.00375.
    double facetValue = 0.0;
    bool first = true;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const Flaw::FlawFacet& f = it.Value();
        const Vec3D* p[3] = {flaw.vertices.Lookup(f.v[0]), flaw.vertices.Lookup(f.v[1]), flaw.vertices.Lookup(f.v[2])};
        // A facet that names an unknown vertex has no usable size and is left out of the minimum.
        if (p[0] == nullptr || p[1] == nullptr || p[2] == nullptr) continue;
        const double mean = ((*p[0] - *p[1]).Length() + (*p[1] - *p[2]).Length() + (*p[2] - *p[0]).Length()) / 3.0;
        if (first || mean < facetValue) facetValue = mean;
        first = false;
    }
    double tolerance = facetValue * 0.0025;
    if (solid != nullptr) {
        for (const int face : solid->GetFaceIds()) {
            const List<int> loop = solid->GetFaceVertices(face);
            if (loop.Count() == 0) continue;
            double sum = 0.0;
            for (int i = 0; i < loop.Count(); ++i) {
                Vec3D a, b;
                if (!NodePosition(regionNodes, *solid, loop[i], a) ||
                    !NodePosition(regionNodes, *solid, loop[(i + 1) % loop.Count()], b))
                    continue;
                sum += (b - a).Length();
            }
            tolerance = std::min(tolerance, sum / loop.Count() * 0.0075);
        }
    }

    flawModel = std::make_unique<SolidModel>();
    const int flags = FlawFaceFlags(flaw);
    // These provisional sides live in the flaw model, where CopyUntouchedFaces compares them with
    // skipCodes. The sides that reach the result come from FlawFaceSides instead.
    const int second = FaceMark(flaw) ? -3 : -2;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const Flaw::FlawFacet& f = it.Value();
        const List<int> loop{f.v[0], f.v[1], f.v[2]};
        if (const CubicBezSurf* s = flaw.facetGeometry.Lookup(it.Key()))
            flawModel->AddBezierTriangle(it.Key(), flags, -1, second, loop, *s);
        else
            flawModel->AddFace(it.Key(), flags, -1, second, loop);
    }
    if (flaw.facets.Count() > 0) flawModel->ReconstructTopology();

    if (MarkFronts(flaw))
        for (auto it = flaw.fronts.Begin(); it.Valid(); it.Next())
            for (const int v : it.Value()) flawModel->MarkVertex(v, false);

    // Vertices with code 2 are marked special, unless a template radius is given and the vertex
    // lies within a hundredth of it from a model surface. With radius 2, a distance of 0.01 gives
    // 0.005 and no mark, while 0.05 gives 0.025 and a mark. A negative radius marks them without
    // measuring.
    for (auto it = flaw.vertexCodes.Begin(); it.Valid(); it.Next()) {
        if (it.Value() != 2) continue;
        const int v = it.Key();
        if (templateRadius < 0.0) {
            flawModel->MarkVertexSpecial(v);
            continue;
        }
        const Vec3D* x = flaw.vertices.Lookup(v);
        bool counted = false;
        double nearest = 0.0;
        if (x != nullptr) {
            for (auto s = modelSurfaces.Begin(); s.Valid(); s.Next()) {
                Vec3D point;
                Vec2D uv;
                double distance = 0.0;
                s.Value().InvertPoint(*x, point, uv, distance, 0, 1e-9, -1.0);
                // The foot point counts if it falls inside the triangle, with a slack of 0.001 in
                // each of the three barycentric coordinates, so a vertex right over an edge shared
                // by two faces is not lost between them.
                if (uv.x < -0.001 || uv.y < -0.001 || 1.0 - uv.x - uv.y < -0.001) continue;
                if (!counted || distance < nearest) nearest = distance;
                counted = true;
            }
        }
        // A vertex with no foot point on any model face counts as far away and is marked.
        if (!counted || nearest / templateRadius > 0.01) flawModel->MarkVertexSpecial(v);
    }
    return tolerance;
}

// Gathers front vertices from cut facets that have at least two of them, so a facet touching a
// front at a single vertex adds nothing. A vertex shared by several such facets appears once per
// facet, so the list can hold repeats.
List<int> IntersectModels::FrontVerticesOnCutFacets(const Flaw& flaw) const
{
    KTools::Set<int> onFronts;
    for (auto it = flaw.fronts.Begin(); it.Valid(); it.Next())
        for (const int v : it.Value()) onFronts.Insert(v);
    List<int> out;
    if (!flawModel) return out;
    for (const int face : flawModel->GetFaceIds()) {
        if (!faceCurves.Contains(face)) continue;
        const List<int> loop = flawModel->GetFaceVertices(face);
        int count = 0;
        for (const int v : loop) count += onFronts.Contains(v) ? 1 : 0;
        if (count <= 1) continue;
        for (const int v : loop)
            if (onFronts.Contains(v)) out.Append(v);
    }
    return out;
}

// --- Intersection pass ------------------------------------------------------------------------

void IntersectModels::IntersectSurfaces(bool projectMode, const Flaw& flaw, const SurfaceDict& modelSurfaces,
                                        SurfaceDict& flawSurfaces, PointRegistry& registry)
{
    // Must run before the patches and boxes are built, because it replaces the surfaces in
    // flawSurfaces that both are made from.
    if (projectMode) ProjectFlawFacets(flaw, modelSurfaces, flawSurfaces, registry);

    // One patch per facet is kept for the whole pass and met by many model faces, so the hulls a
    // patch builds on demand are built once. The map owns the patches.
    std::map<int, std::unique_ptr<SurfacePatch>> flawPatches;
    List<KTools::RangeSearchTree::AABB> boxes;
    for (auto it = flawSurfaces.Begin(); it.Valid(); it.Next()) {
        flawPatches[it.Key()] = std::make_unique<SurfacePatch>(it.Value(), it.Key());
        boxes.Append(BoxOf(it.Value().BoundingBox(), it.Key()));
    }
    KTools::RangeSearchTree tree;
    tree.Build(boxes.Count(), boxes.begin());

    int counter = 0;
    for (auto it = modelSurfaces.Begin(); it.Valid(); it.Next()) {
        const int face = it.Key();
        bool retained = true;
        for (const int v : solid->GetFaceVertices(face)) {
            const int* marks = solid->vertexMarks.Lookup(v);
            // A face is kept whole when every vertex is retained; the vertices of a kept line
            // (mark 2) let a flaw cross it.
            if (marks == nullptr || (*marks & 1) == 0) {
                retained = false;
                break;
            }
        }
        SurfacePatch modelPatch(it.Value(), face);
        // The tree only compares boxes, so a facet found here may still miss the face;
        // IntersectPatches settles that and returns an empty list if it does.
        for (const int facet : tree.FindOverlapping(BoxOf(it.Value().BoundingBox(), face))) {
            // The user's stop is looked at between two patch pairs: a large model's faces take
            // seconds, one pair far less.
            if (KTools::CancelRequested()) throw KTools::WorkCancelled();
            auto found = flawPatches.find(facet);
            if (found == flawPatches.end()) continue;
            const List<IntersectionCurve> pieces = IntersectPatches(modelPatch, *found->second, projectMode);
            if (pieces.Count() == 0) continue;
            // Raised once a curve has actually been found, so a flaw may pass close to a retained
            // face, with overlapping boxes, without stopping the run.
            if (retained) throw InsertInRetained();
            // Curves of another kind are dropped before they get an id, so the ids run from 0
            // without gaps. A curve ruled out later has its kind set to 0 instead of being erased,
            // which keeps the ids listed in faceCurves valid.
            for (const IntersectionCurve& c : pieces)
                if (c.kind == 1) curves.Insert(counter++, c);
        }
    }
    // Files each curve under its model face and its flaw facet. Both kinds of id are keys of the
    // same table, so the ids of the two models must not coincide.
    for (auto it = curves.Begin(); it.Valid(); it.Next()) {
        for (const int face : {it.Value().faceA, it.Value().faceB}) {
            if (List<int>* list = faceCurves.Lookup(face))
                list->Append(it.Key());
            else
                faceCurves.Insert(face, List<int>{it.Key()});
        }
    }
}

// --- Projection of flaw facets ----------------------------------------------------------------

IntersectModels::FaceHull::FaceHull(const CubicBezSurf& s) : surface(s)
{
    // Unit normals at the three corners, used by ProjectPoint as a cheap orientation test before
    // the costly inversion. A degenerate corner keeps a zero vector, which adds nothing to the
    // alignment.
    const Vec2D corners[3] = {Vec2D(0.0, 1.0), Vec2D(0.0, 0.0), Vec2D(1.0, 0.0)};
    for (int k = 0; k < 3; ++k) {
        const Vec3D n = surface.Normal(corners[k].x, corners[k].y);
        const double length = n.Length();
        directions[k] = length > 0.0 ? n * (1.0 / length) : Vec3D();
    }
}

// Finds the foot of x on the surface and also returns the unit normal there and the distance. A
// vanishing normal is returned as a zero vector rather than divided by its length.
Vec3D IntersectModels::FaceHull::Project(const Vec3D& x, Vec3D& direction, double& distance) const
{
    Vec3D point;
    Vec2D uv;
    surface.InvertPoint(x, point, uv, distance, 0, 1e-9, -1.0);
    const Vec3D n = surface.Normal(uv.x, uv.y);
    const double length = n.Length();
    direction = length > 0.0 ? n * (1.0 / length) : Vec3D();
    return point;
}

// Evaluates the facet at uv and moves that point to the nearest candidate face that is roughly
// parallel to the facet there. If no candidate qualifies, the unprojected point is returned, so
// that part of the facet stays where it is.
Vec3D IntersectModels::ProjectPoint(const Vec2D& uv, const CubicBezSurf& surface, const List<int>& candidates,
                                    const SurfaceDict& modelSurfaces, double eps, HullCache& hulls)
{
    const Vec3D r = surface.Evaluate(uv.x, uv.y);
    Vec3D n = surface.Normal(uv.x, uv.y);
    if (n.Length() > 0.0) n = n * (1.0 / n.Length());
    bool found = false;
    Vec3D best = r;
    double l = -1.0;
    double m = -1.0;
    for (const int o : candidates) {
        auto hull = hulls.find(o);
        if (hull == hulls.end()) {
            const CubicBezSurf* s = modelSurfaces.Lookup(o);
            if (s == nullptr) continue;
            hull = hulls.emplace(o, FaceHull(*s)).first;
        }
        double alignment = 0.0;
        // The absolute value makes the direction of the normals irrelevant, and the best of the
        // three corners decides. Below a cosine of 0.8, about 37 degrees, the face is skipped, so
        // a facet is not pulled onto a wall standing across it.
        for (const Vec3D& d : hull->second.directions) alignment = std::max(alignment, std::fabs(n.Dot(d)));
        if (alignment < 0.8) continue;
        Vec3D direction;
        double w = 0.0;
        const Vec3D p = hull->second.Project(r, direction, w);
        const double c = std::fabs((r - p).Dot(direction));
        // The nearer face wins. When two distances agree within eps, as at an edge shared by two
        // faces, the one with the smaller offset along its own normal is taken: with both at 0.5,
        // an offset of 0.3 replaces one of 0.5.
        if (!found || (eps > std::fabs(l - w) && m > c) || l > w) {
            best = p;
            found = true;
            l = w;
            m = c;
        }
    }
    return best;
}

// Refits each flaw facet to the model: ten points of the facet, laid out like a cubic triangle's
// control points, are projected onto nearby faces and a new surface is made from them. The new
// surface goes into flawSurfaces and the flaw model, and the moved corners into the registry.
void IntersectModels::ProjectFlawFacets(const Flaw& flaw, const SurfaceDict& modelSurfaces, SurfaceDict& flawSurfaces,
                                        PointRegistry& registry)
{
    HullCache hulls;
    List<KTools::RangeSearchTree::AABB> boxes;
    Vec3D high, low;  // running extents of the face corners, both from the origin
    for (auto it = modelSurfaces.Begin(); it.Valid(); it.Next()) {
        hulls.insert_or_assign(it.Key(), FaceHull(it.Value()));
        Vec3D lo = it.Value().ControlPoint(0);
        Vec3D hi = lo;
        for (const int slot : kCornerSlots) {
            const Vec3D& p = it.Value().ControlPoint(slot);
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // Search box of a face: a cube about the centre of its corner box with half side 0.75
        // times the diagonal. Corners spanning 3 by 4 by 0 have diagonal 5, so the cube reaches
        // 3.75 each way and catches facets lying off the face.
        const double s = 0.75 * (hi - lo).Length();
        const Vec3D c = (lo + hi) * 0.5;
        boxes.Append(BoxOf(UPair<Vec3D>{c - Vec3D(s, s, s), c + Vec3D(s, s, s)}, it.Key()));
    }
    // Rounding allowance for comparing distances: three machine epsilons times the sum of the
    // largest absolute coordinate per axis. Extents of 100, 50 and 0 give about 1e-13.
    const double eps = 3.0 * std::ldexp(1.0, -52) *
                       (std::max(high.y, std::fabs(low.y)) + std::max(high.x, std::fabs(low.x)) +
                        std::max(high.z, std::fabs(low.z)));
    KTools::RangeSearchTree tree;
    tree.Build(boxes.Count(), boxes.begin());

    // Parameters of the six edge points (two per edge, the first nearer the edge's start) and
    // the control slots they fill; the corners sit at slots 0, 6, 9.
    static const Vec2D kEdgeParams[6] = {Vec2D(0, 2.0 / 3), Vec2D(0, 1.0 / 3), Vec2D(1.0 / 3, 0),
                                         Vec2D(2.0 / 3, 0), Vec2D(2.0 / 3, 1.0 / 3), Vec2D(1.0 / 3, 2.0 / 3)};
    static const int kEdgeSlots[6] = {1, 3, 7, 8, 5, 2};
    static const Vec2D kCornerParams[3] = {Vec2D(0, 1), Vec2D(0, 0), Vec2D(1, 0)};

    // Points on corners and edges are projected once and reused by neighbouring facets. Projecting
    // them separately could give different answers from the two sides and open gaps between the
    // rebuilt surfaces.
    Dict<int, Vec3D> cornerCache;
    Dict<UPair<int>, UPair<Vec3D>> edgeCache;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const int facet = it.Key();
        const CubicBezSurf* own = flawSurfaces.Lookup(facet);
        if (own == nullptr) continue;  // a facet without a surface cannot be projected
        // A copy, because the Insert further down replaces the entry that own points to.
        const CubicBezSurf s = *own;
        const int* v = it.Value().v;
        Vec3D lo = s.ControlPoint(0);
        Vec3D hi = lo;
        for (int i = 1; i < 10; ++i) {
            const Vec3D& p = s.ControlPoint(i);
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        const List<int> candidates = tree.FindOverlapping(BoxOf(UPair<Vec3D>{lo, hi}, facet));
        Vec3D points[10];
        for (int k = 0; k < 3; ++k) {
            if (!cornerCache.Contains(v[k]))
                cornerCache.Insert(v[k], ProjectPoint(kCornerParams[k], s, candidates, modelSurfaces, eps, hulls));
            points[kCornerSlots[k]] = *cornerCache.Lookup(v[k]);
        }
        for (int k = 0; k < 3; ++k) {
            const int a = v[k];
            const int b = v[(k + 1) % 3];
            // The key has the lower id first and the stored pair follows it: the first point is
            // the one near the lower id. An edge walked 8 -> 5 is filed under (5, 8) with its
            // points swapped, and a neighbour walking 5 -> 8 reads them back in its own order.
            const UPair<int> key{std::min(a, b), std::max(a, b)};
            if (!edgeCache.Contains(key)) {
                const Vec3D nearA = ProjectPoint(kEdgeParams[2 * k], s, candidates, modelSurfaces, eps, hulls);
                const Vec3D nearB = ProjectPoint(kEdgeParams[2 * k + 1], s, candidates, modelSurfaces, eps, hulls);
                edgeCache.Insert(key, a < b ? UPair<Vec3D>{nearA, nearB} : UPair<Vec3D>{nearB, nearA});
            }
            const UPair<Vec3D>& cached = *edgeCache.Lookup(key);
            points[kEdgeSlots[2 * k]] = a < b ? cached.first : cached.second;
            points[kEdgeSlots[2 * k + 1]] = a < b ? cached.second : cached.first;
        }
        points[4] = ProjectPoint(Vec2D(1.0 / 3, 1.0 / 3), s, candidates, modelSurfaces, eps, hulls);
        const CubicBezSurf rebuilt(1, points, 1);
        flawSurfaces.Insert(facet, rebuilt);
        // The flaw model has to get the new surface too: curves are traced on the patches made
        // from flawSurfaces, but TrimFace takes its surface from the model, and the two must
        // agree.
        if (TrimmedFace* g = flawModel ? flawModel->FindFaceGeometry(facet) : nullptr) g->surface = rebuilt;
        for (int k = 0; k < 3; ++k) registry.MovePoint(v[k], *cornerCache.Lookup(v[k]), true);
    }
}

// Merges start points that coincide, folding the later one into the earlier, which keeps its own
// position and tolerance. After a removal j stays put, since the next point has moved into its
// place.
void IntersectModels::MergeStartPoints(SurfacePatch::StartPoints& points)
{
    for (int i = 0; i < points.Count(); ++i) {
        for (int j = i + 1; j < points.Count();) {
            SurfacePatch::StartPoint& a = points[i];
            const SurfacePatch::StartPoint& b = points[j];
            double m = std::min(a.Tolerance, b.Tolerance);
            // Points on coplanar patches scatter more along the common plane, so they merge over a
            // hundred times the distance.
            if (a.Coplanar || b.Coplanar) m *= 100.0;
            if (!((a.Point - b.Point).Length() < m)) {
                ++j;
                continue;
            }
            // Flags of a much tighter point outrank those of a looser one; otherwise they are
            // combined. Tolerances 1e-3 and 1e-7 take the second point's flags, 1e-4 and 1e-3 give
            // the union, and 1e-7 with 1e-3 leaves the first point's flags alone.
            if (b.Tolerance < 0.001 * a.Tolerance) {
                a.FlagsA = b.FlagsA;
                a.FlagsB = b.FlagsB;
            } else if (a.Tolerance > 0.001 * b.Tolerance) {
                a.FlagsA |= b.FlagsA;
                a.FlagsB |= b.FlagsB;
            }
            a.SharedEdge = a.SharedEdge || b.SharedEdge;
            points.Remove(j);
        }
    }
}

// Finds the start points of one patch pair, merges them and chooses how the curves between them
// are built. The order of the tests matters: the two-point cases below index points[0] and
// points[1] and rely on the count having been checked.
List<IntersectionCurve> IntersectModels::IntersectPatches(SurfacePatch& modelPatch, SurfacePatch& flawPatch,
                                                          bool projectMode)
{
    SurfacePatch::StartPoints points = projectMode ? SurfacePatch::StartPointsProjected(modelPatch, flawPatch)
                                                   : modelPatch.CrossingStartPoints(flawPatch);
    MergeStartPoints(points);
    // A single common point is a touch, not a cut, and gives no curve.
    if (points.Count() < 2) return {};
    if (projectMode) return IntersectionCurve::BuildProjected(modelPatch, flawPatch, points);
    if (points.Count() > 2) return IntersectionCurve::BuildFromMany(modelPatch, flawPatch, points);
    if (points[0].SharedEdge) return IntersectionCurve::BuildStraight(modelPatch, flawPatch, points);
    // The low three flag bits say which edges a point lies on. A bit set at both ends on the same
    // patch means the curve runs along that edge: 0x22 and 0x33 share bit 0x02, edge 1. Ends with
    // 0x22 and 0x44 share none, so the curve is traced across the patch.
    if (((points[0].FlagsA & points[1].FlagsA) | (points[0].FlagsB & points[1].FlagsB)) & 0x07)
        return IntersectionCurve::BuildAlongEdge(modelPatch, flawPatch, points);
    return IntersectionCurve::BuildTraced(modelPatch, flawPatch, points);
}

// --- Vertex reconstruction --------------------------------------------------------------------

void IntersectModels::CollectCurveCorners(int /*face*/, const List<int>& curveIds, const Vec3D cornerPoints[3],
                                          const bool anchorFlags[3], const List<int>& loop, double tolerance,
                                          Dict<int, bool>& corners) const
{
    double t[3];
    // A curve end belongs to a corner within twice the tolerance, or six times for an anchor node:
    // 0.002 and 0.006 for a tolerance of 0.001.
    for (int k = 0; k < 3; ++k) t[k] = (anchorFlags[k] ? 6.0 : 2.0) * tolerance;
    for (const int id : curveIds) {
        const IntersectionCurve* c = curves.Lookup(id);
        if (c == nullptr) continue;
        const Vec3D s = c->xyz.Evaluate(0.0);
        const Vec3D e = c->xyz.Evaluate(1.0);
        for (int k = 0; k < 3 && k < loop.Count(); ++k) {
            if ((s - cornerPoints[k]).Length() <= t[k] || (e - cornerPoints[k]).Length() <= t[k]) {
                corners.Insert(loop[k], anchorFlags[k]);
                // A curve is credited to the first corner it reaches, so one curve registers at
                // most one corner per face.
                break;
            }
        }
    }
}

// Tidies the curves that end near a corner of the model's faces. Affected corners are collected
// over all faces first, because each one is then treated once, together with the faces and curves
// around it.
void IntersectModels::ReconstructVertices(SolidModel& model, const List<int>& anchorList, bool onSolid,
                                          PointRegistry& registry)
{
    const double x = registry.defaultTolerance;
    KTools::Set<int> anchors;
    for (const int v : anchorList) anchors.Insert(v);

    Dict<int, bool> corners;
    for (const int face : model.GetFaceIds()) {
        const List<int>* ids = faceCurves.Lookup(face);
        const TrimmedFace* g = model.FindFaceGeometry(face);
        if (ids == nullptr || g == nullptr) continue;
        const List<int> loop = model.GetFaceVertices(face);
        Vec3D points[3];
        bool flags[3] = {false, false, false};
        for (int k = 0; k < 3; ++k) {
            points[k] = g->surface.ControlPoint(kCornerSlots[k]);
            flags[k] = k < loop.Count() && anchors.Contains(loop[k]);
        }
        CollectCurveCorners(face, *ids, points, flags, loop, x, corners);
    }

    for (auto it = corners.Begin(); it.Valid(); it.Next()) {
        const int d = it.Key();
        // An anchor on the solid is not reconstructed; its tolerance is widened to 15 times the
        // default instead. Anchors in the flaw model go through the reconstruction like other
        // corners.
        if (onSolid && it.Value()) {
            registry.SetTolerance(d, 15.0 * x, false);
            continue;
        }
        VertexReconstruct recon(d, x, !onSolid);
        for (const int face : model.GetFaceIds()) {
            const List<int>* ids = faceCurves.Lookup(face);
            const TrimmedFace* g = model.FindFaceGeometry(face);
            if (ids == nullptr || g == nullptr) continue;
            const List<int> loop = model.GetFaceVertices(face);
            int corner = -1;
            for (int k = 0; k < 3 && k < loop.Count(); ++k)
                if (loop[k] == d) {
                    corner = k;
                    break;
                }
            if (corner < 0) continue;
            const int triangle[3] = {loop[0], loop[1], loop[2]};
            recon.AddFace(face, triangle, corner, &g->surface);
            for (const int id : *ids) {
                IntersectionCurve* c = curves.Lookup(id);
                if (c == nullptr) continue;
                const int side = c->faceA == face ? 0 : 1;
                // A boundary curve with both ends on the same edge of this face runs along that
                // edge and does not cut the face's interior, so it is kept out of the
                // reconstruction.
                const bool alongEdge = c->boundaryCurve && (c->endFlags[0][side] & c->endFlags[1][side] & 0x07) != 0;
                if (!alongEdge) recon.AddCurve(face, c);
            }
        }
        recon.Reconstruct(registry);
        // Switched off by kind rather than removed, since its id still stands in the lists of both
        // faces; TrimFace passes over it.
        for (const int id : recon.disabledCurves)
            if (IntersectionCurve* c = curves.Lookup(id)) c->kind = 0;
    }
}

// --- Assembly ---------------------------------------------------------------------------------

void IntersectModels::ReplaceFace(int faceId, int flags, const TrimmedFace& face, SolidModel& result)
{
    // A flaw piece may lie exactly on a face already in the result, running either way round. That
    // face is deleted before the new one is added, so the same loop is not covered twice.
    int found = result.FindFace(face.vertexIds);
    if (found < 0) {
        List<int> reversed;
        for (int i = face.vertexIds.Count() - 1; i >= 0; --i) reversed.Append(face.vertexIds[i]);
        found = result.FindFace(reversed);
    }
    if (found >= 0) result.DeleteFace(found);
    result.AddTrimmedFace(faceId, flags, face);
}

void IntersectModels::BuildIntersectedFaces(Dict<int, bool>& intersectedFaces, const Flaw& flaw,
                                            PointRegistry& registry, SolidModel& result, FrontCutInfo& cutInfo)
{
    // Both models are reconstructed before any end is classified, because this step can switch
    // curves off.
    ReconstructVertices(*solid, flaw.anchorNodes, true, registry);
    ReconstructVertices(*flawModel, flaw.anchorNodes, false, registry);

    IdListDict vertexCurves;
    IntsctEdgeTopo::ExclusionDict exclusions;
    IntsctEdgeTopo solidTopo(solid, flawModel.get(), &curves, &faceCurves, &registry, &vertexCurves, &exclusions);
    IntsctEdgeTopo flawTopo(flawModel.get(), solid, &curves, &faceCurves, &registry, &vertexCurves, &exclusions);
    // The two sides work on the same curves, registry and exclusion tables, so both finish one
    // stage before either starts the next. The corner merge needs the vertex maps that both
    // classifications fill.
    solidTopo.ClassifyCurveEnds();
    flawTopo.ClassifyCurveEnds();
    solidTopo.MergeCornerVertices(flawTopo.vertexMap);
    solidTopo.ResolveEdgeCurves();
    flawTopo.ResolveEdgeCurves();
    solidTopo.BuildEdgePoints();
    flawTopo.BuildEdgePoints();

    // Vertices that were snapped to another one, with their replacement. The flaw side is entered
    // second, so its entry stands where both sides name the same vertex.
    Dict<int, int> replace;
    for (auto it = solidTopo.vertexMap.Begin(); it.Valid(); it.Next()) replace.Insert(it.Key(), it.Value());
    for (auto it = flawTopo.vertexMap.Begin(); it.Valid(); it.Next()) replace.Insert(it.Key(), it.Value());
    // A point the flaw cuts into an edge whose two ends lie on a kept line (mark 2) lies on that
    // line too: the reconstruction ends faces at a line's marked vertices, and an unmarked point
    // in the middle of one of its edges would let the faces on either side run together there.
    const auto onKeptLine = [&](int v) {
        const int* marks = solid->vertexMarks.Lookup(v);
        return marks != nullptr && (*marks & 2) != 0;
    };
    for (auto it = solidTopo.edgeCommon.Begin(); it.Valid(); it.Next()) {
        if (!onKeptLine(it.Key().low) || !onKeptLine(it.Key().high)) continue;
        for (const IntsctEdgeTopo::CommonInfo& point : it.Value()) {
            // Marked under its replacement id, since remap renames the vertex in the faces and a
            // mark on the old id would be lost.
            const int* to = replace.Lookup(point.vertex);
            result.MarkVertex(to != nullptr ? *to : point.vertex, true);
        }
    }
    auto remap = [&](TrimmedFace& q) {
        for (int& v : q.vertexIds) {
            if (const int* to = replace.Lookup(v)) {
                // Corner ids are compared with the old vertex id, so they must be renamed before v
                // itself is overwritten.
                for (int& c : q.cornerIds)
                    if (c == v) c = *to;
                v = *to;
            }
        }
    };

    // Vertices of model pieces with a negative side, that is, on the model's outer surface. Flaw
    // vertices found among them go into sharedVertices, so the model faces have to be trimmed
    // before the flaw facets.
    Dict<int, int> openVertices;
    for (auto it = solidTopo.touchedFaces.Begin(); it.Valid(); it.Next()) {
        const int u = it.Key();
        // Trimming a face along its curves is the longest part after the intersection itself:
        // the user's stop is looked at between two faces, here and below.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        for (TrimmedFace& q : TrimFace(*solid, u, faceCurves.Lookup(u), solidTopo, registry)) {
            intersectedFaces.Insert(q.id, true);
            remap(q);
            // Pieces between two different real regions get 1 and flaw pieces get 2.
            if (q.frontRegion >= 0 && q.backRegion >= 0 && q.frontRegion != q.backRegion) q.twoSided = 1;
            result.AddTrimmedFace(q.id, 1, q);
            if (q.frontRegion < 0 || q.backRegion < 0)
                for (const int v : q.vertexIds) openVertices.Insert(v, 1);
        }
    }

    const int flawFlags = FlawFaceFlags(flaw);
    for (auto it = flawTopo.touchedFaces.Begin(); it.Valid(); it.Next()) {
        const int e = it.Key();
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int* groupOf = flawModel->faceGroupOfFace.Lookup(e);
        const int group = groupOf != nullptr ? *groupOf : -1;
        const Flaw::FlawFacet* facet = flaw.facets.Lookup(e);
        const UPair<int> sides = FlawFaceSides(facet != nullptr ? facet->code : 0);
        for (TrimmedFace& r : TrimFace(*flawModel, e, faceCurves.Lookup(e), flawTopo, registry)) {
            // Recorded before the size check, so that a piece dropped for having fewer than three
            // vertices is not brought back whole by CopyUntouchedFaces.
            intersectedFaces.Insert(r.id, true);
            remap(r);
            if (r.vertexIds.Count() <= 2) continue;
            r.frontRegion = sides.first;
            r.backRegion = sides.second;
            r.twoSided = 2;
            ReplaceFace(r.id, flawFlags, r, result);
            if (group >= 0 && result.faceGroups.Contains(group)) result.AddFaceToGroup(group, r.id);
            for (const int v : r.vertexIds)
                if (openVertices.Contains(v)) sharedVertices.Insert(v, 1);
        }
    }

    result.RemoveFaceSpikes();

    // Each front of n vertices yields n - 1 runs, one per original segment, so a run can be
    // matched to its segment by position. An uncut segment is its own run: front {4, 9, 6} without
    // cuts gives {4, 9} and {9, 6}.
    for (auto it = flaw.fronts.Begin(); it.Valid(); it.Next()) {
        const List<int> front = it.Value();
        const List<FrontGeomSegment>* geometry = flaw.frontGeometry.Lookup(it.Key());
        List<List<int>> chains;
        List<List<FrontGeomSegment>> pieces;
        for (int k = 1; k < front.Count(); ++k) {
            const FrontGeomSegment* segment =
                geometry != nullptr && k - 1 < geometry->Count() ? &(*geometry)[k - 1] : nullptr;
            List<int> chain;
            List<FrontGeomSegment> split;
            flawTopo.SplitFrontSegment(front[k - 1], front[k], chain, segment, split, true);
            if (chain.Count() == 0) {
                chains.Append(List<int>{front[k - 1], front[k]});
                if (segment != nullptr) pieces.Append(List<FrontGeomSegment>{*segment});
            } else {
                chains.Append(chain);
                if (split.Count() > 0) pieces.Append(split);
            }
        }
        cutInfo.frontChains.Insert(it.Key(), chains);
        if (pieces.Count() > 0) cutInfo.frontGeometry.Insert(it.Key(), pieces);
    }

    // In projection the front vertices and the points cut into the front edges are marked special,
    // so the front keeps its vertices as such in the result.
    if (cutInfo.project) {
        for (auto it = flaw.fronts.Begin(); it.Valid(); it.Next()) {
            const List<int>& front = it.Value();
            if (front.Count() == 0) continue;
            result.MarkVertexSpecial(front[0]);
            for (int k = 1; k < front.Count(); ++k) {
                const List<int> along = flawTopo.EdgeVertexChain(front[k - 1], front[k]);
                for (int i = 1; i < along.Count(); ++i) result.MarkVertexSpecial(along[i]);
            }
        }
    }
}

// Completes the result with the faces the cut left alone. Model faces are copied first, then flaw
// facets, since ReplaceFace lets a facet take the place of a model face with the same loop.
void IntersectModels::CopyUntouchedFaces(const Flaw& flaw, const KTools::Set<int>& skipCodes,
                                         const Dict<int, bool>& intersectedFaces, PointRegistry& registry,
                                         SolidModel& result)
{
    for (const int d : solid->GetFaceIds()) {
        if (intersectedFaces.Contains(d)) continue;
        // A large model has tens of thousands of untouched faces, each copied with its geometry.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const UPair<int> sides = FaceSides(*solid, d);
        List<int> loop = solid->GetFaceVertices(d);
        for (int& v : loop) {
            // A vertex the registry pairs with another id takes that id, so the copied triangle
            // joins up with the trimmed faces around it.
            const int other = registry.OtherGroupMember(v);
            if (other >= 0) v = other;
        }
        const TrimmedFace* g = solid->FindFaceGeometry(d);
        if (g == nullptr || loop.Count() != 3) {
            // A face that is not one whole triangle keeps its own geometry (or none).
            if (g != nullptr) {
                TrimmedFace copy = *g;
                copy.frontRegion = sides.first;
                copy.backRegion = sides.second;
                result.AddTrimmedFace(d, 1, copy);
            } else {
                result.AddFace(d, 1, sides.first, sides.second, loop);
            }
            continue;
        }
        TrimmedFace face = MakeTriangleFace(d, loop, g->surface, sides.first, sides.second);
        if (sides.first >= 0 && sides.second >= 0 && sides.first != sides.second) face.twoSided = 1;
        result.AddTrimmedFace(d, 1, face);
    }

    const int flawFlags = FlawFaceFlags(flaw);
    for (const int e : flawModel->GetFaceIds()) {
        if (intersectedFaces.Contains(e)) continue;
        const UPair<int> own = FaceSides(*flawModel, e);
        if (skipCodes.Contains(own.first) || skipCodes.Contains(own.second)) continue;
        const Flaw::FlawFacet* facet = flaw.facets.Lookup(e);
        const UPair<int> sides = FlawFaceSides(facet != nullptr ? facet->code : 0);
        List<int> loop = flawModel->GetFaceVertices(e);
        // Drops neighbouring repeats, including the last vertex against the first: {3, 7, 3}
        // becomes {3, 7}, which is then too short to be a face. i stands still after a removal so
        // that the new neighbour is tested too.
        for (int i = 0; i < loop.Count() && loop.Count() > 1;) {
            if (loop[(i + 1) % loop.Count()] == loop[i])
                loop.Remove(i);
            else
                ++i;
        }
        if (loop.Count() < 3) continue;
        const TrimmedFace* g = flawModel->FindFaceGeometry(e);
        if (g == nullptr) continue;  // a facet without a surface has nothing to copy
        TrimmedFace face = MakeTriangleFace(e, loop, g->surface, sides.first, sides.second);
        face.twoSided = 2;
        ReplaceFace(e, flawFlags, face, result);
        for (const int v : loop) {
            const int* marks = flawModel->vertexMarks.Lookup(v);
            if (marks != nullptr && (*marks & 4) != 0) result.MarkVertexSpecial(v);
        }
    }
}

// --- Face trimming ----------------------------------------------------------------------------

TrimmedFace IntersectModels::MakeTriangleFace(int faceId, const List<int>& loop, const CubicBezSurf& surface,
                                              int sideA, int sideB)
{
    // The loop has to list the vertices at (0, 1), (0, 0) and (1, 0) in that order, because side k
    // of TriangleSides is taken to start at loop[k].
    return TrimmedFace(faceId, surface, loop, TriangleSides(), sideA, sideB);
}

// Splits one face along its curves. Boundary edges and curves become edges of a planar graph in
// the (u, v) plane, and each loop of that graph becomes a piece. Curves lying wholly inside the
// face leave its outline alone and go to AddInteriorChain instead.
List<TrimmedFace> IntersectModels::TrimFace(SolidModel& model, int faceId, const List<int>* curveIds,
                                            IntsctEdgeTopo& topo, PointRegistry& /*registry*/)
{
    List<TrimmedFace> pieces;
    const TrimmedFace* geometry = model.FindFaceGeometry(faceId);
    // Without a surface there is nothing to trim; the empty list leaves the face unrecorded, and
    // CopyUntouchedFaces deals with it.
    if (geometry == nullptr) return pieces;
    const CubicBezSurf surface = geometry->surface;

    IntsctEdgeTopo::VertexTable points;
    List<TrimEdge> edges;
    int corners[3] = {-1, -1, -1};
    topo.SplitFaceBoundary(faceId, surface, &model, points, edges, corners);

    TrimGraph graph;
    for (auto it = points.Begin(); it.Valid(); it.Next()) graph.AddVertex(it.Key());
    // The graph numbers an edge by its position in edges, which is how the loops read below find
    // their geometry.
    for (int i = 0; i < edges.Count(); ++i)
        graph.AddBoundaryEdge(i, edges[i].startVertex, edges[i].endVertex, edges[i].t0, edges[i].t1,
                              edges[i].uvCurve);

    std::deque<int> queue;
    bool interior = curveIds != nullptr && curveIds->Count() > 0;
    if (curveIds != nullptr) {
        for (const int id : *curveIds) {
            const IntersectionCurve* c = curves.Lookup(id);
            if (c == nullptr || c->kind != 1) continue;
            const int side = c->faceA == faceId ? 0 : 1;
            TrimEdge e;
            e.startVertex = c->endVertices[0];
            e.endVertex = c->endVertices[1];
            e.t0 = 0.0;
            e.t1 = 1.0;
            e.uvCurve = side == 0 ? c->uvA : c->uvB;
            e.uvStart = side == 0 ? c->endUvA[0] : c->endUvB[0];
            e.uvEnd = side == 0 ? c->endUvA[1] : c->endUvB[1];
            e.geomKind = TrimEdge::kSpline;
            e.spline = c->xyz;
            // One flagged end, on or near an edge of this face, is enough to have the face split
            // through the graph.
            if (c->endFlags[0][side] != 0 || c->endFlags[1][side] != 0) interior = false;
            for (int end = 0; end < 2; ++end) {
                const int v = c->endVertices[end];
                // An end that is not on the boundary becomes a vertex here, with its (u, v) and
                // space positions, so that curves meeting inside the face can join there.
                if (points.Contains(v)) continue;
                graph.AddVertex(v);
                points.Insert(v, KTools::Pair<Vec3D, Vec3D>{e.uvCurve.Evaluate(end), c->xyz.Evaluate(end)});
            }
            // The index the curve is about to get: after five boundary edges, numbered 0 to 4, the
            // first curve is 5.
            queue.push_back(edges.Count());
            edges.Append(e);
        }
    }
    if (interior && !queue.empty()) return AddInteriorChain(faceId, *curveIds);

    // A curve that cannot be joined yet goes to the back, and marker notes the first such failure
    // since the last success. With 5, 6, 7 queued, 5 fails, 6 succeeds and clears the marker, then
    // 7 and 5 fail; when 7 comes up again nothing has changed, and the loop ends.
    int marker = -1;
    while (!queue.empty()) {
        const int index = queue.front();
        if (index == marker) break;
        queue.pop_front();
        const TrimEdge& e = edges[index];
        // A closed curve, or one between vertices already joined by an edge, is left out; the
        // graph holds a single edge per vertex pair.
        if (graph.Topology.Adjacent(e.startVertex, e.endVertex) || e.startVertex == e.endVertex) continue;
        const Vec3D a = points.Find(e.startVertex)->first;
        const Vec3D b = points.Find(e.endVertex)->first;
        if (graph.AddCurveEdge(index, e.startVertex, e.endVertex, e.uvCurve, a, b)) {
            marker = -1;
        } else {
            queue.push_back(index);
            if (marker < 0) marker = index;
        }
    }

    const UPair<int> sides = FaceSides(model, faceId);
    bool firstLoop = true;
    for (const int loopFace : graph.FaceIds()) {
        const List<UPair<int>> items = graph.FaceLoop(loopFace);
        if (items.Count() == 0) continue;
        // The first non-empty loop keeps the face's id and the others get new ones, so an uncut
        // outcome leaves the id as it was.
        const int id = firstLoop ? faceId : nextFaceId++;
        firstLoop = false;
        List<int> loop;
        List<BSpline3D> paramCurves;
        List<Vec2D> params;
        List<int> tags;
        List<CartEdge> cart;
        for (const UPair<int>& item : items) {
            const int v = item.first;
            const TrimEdge& e = edges[item.second];
            const Vec3D uv = points.Find(v)->first;
            loop.Append(v);
            params.Append(Vec2D(uv.x, uv.y));
            paramCurves.Append(e.uvCurve);
            cart.Append(CartEdgeOf(e));
            tags.Append(-1);
            // The loop walks this edge from its end to its start, so the curve is turned round in
            // the parameter plane and in space. An edge 12 -> 15 met at vertex 15 is reversed;
            // index -1 is the entry just appended.
            if (v != e.startVertex) {
                paramCurves[-1].Reverse();
                ReverseCartEdge(cart[-1]);
            }
        }
        pieces.Append(TrimmedFace(id, surface, List<int>{corners[0], corners[1], corners[2]}, loop, paramCurves,
                                  params, tags, sides.first, sides.second, cart));
    }
    return pieces;
}

// Strings curves lying inside the face end to end and adds them to the whole triangle as an inner
// loop. It returns one face, or none when there is no curve or no surface.
List<TrimmedFace> IntersectModels::AddInteriorChain(int faceId, const List<int>& curveIds)
{
    List<TrimmedFace> out;
    // The first curve for each unordered pair of end vertices, in list order.
    List<int> paired;
    Dict<UPair<int>, int> pairTable;
    for (const int id : curveIds) {
        const IntersectionCurve* c = curves.Lookup(id);
        if (c == nullptr) continue;
        const int a = c->endVertices[0];
        const int b = c->endVertices[1];
        const UPair<int> key{std::min(a, b), std::max(a, b)};
        if (pairTable.Contains(key)) continue;
        pairTable.Insert(key, id);
        paired.Append(id);
    }
    if (paired.Count() == 0) return out;

    // The ends' parameters on this face's own side (the model side's would place a chain on a
    // flaw face in the wrong parameter plane).
    auto uvOn = [faceId](const IntersectionCurve& c, int end) {
        const Vec3D& p = c.faceA == faceId ? c.endUvA[end] : c.endUvB[end];
        return Vec2D(p.x, p.y);
    };
    std::deque<TopoSortItem> chain;
    {
        const IntersectionCurve& c = *curves.Lookup(paired[0]);
        // An item runs from its from vertex to its to vertex along the chain; forward tells
        // whether the curve itself runs that way.
        chain.push_back(TopoSortItem{c.endVertices[0], c.endVertices[1], paired[0], uvOn(c, 0), uvOn(c, 1), true});
    }
    int frontVertex = chain.front().from;
    int backVertex = chain.back().to;
    std::deque<int> queue(paired.begin() + 1, paired.end());
    // Counts curves put back since the last join; when it reaches the queue's length a full round
    // has brought nothing and the rest is left out. With chain 1-2 and queue {3-4, 2-3}, 3-4 is
    // put back, 2-3 joins and resets the count, then 3-4 fits.
    int sinceJoin = 0;
    while (!queue.empty() && sinceJoin < static_cast<int>(queue.size())) {
        const int id = queue.front();
        queue.pop_front();
        const IntersectionCurve& c = *curves.Lookup(id);
        const int t = c.endVertices[0];
        const int v = c.endVertices[1];
        const Vec2D pt = uvOn(c, 0);
        const Vec2D pv = uvOn(c, 1);
        if (t == frontVertex) {
            // The curve starts at the chain's front, so it is entered backwards: the chain has to
            // arrive at t, and v becomes the new front.
            chain.push_front(TopoSortItem{v, t, id, pv, pt, false});
            frontVertex = v;
        } else if (v == frontVertex) {
            chain.push_front(TopoSortItem{t, v, id, pt, pv, true});
            frontVertex = t;
        } else if (t == backVertex) {
            chain.push_back(TopoSortItem{t, v, id, pt, pv, true});
            backVertex = v;
        } else if (v == backVertex) {
            chain.push_back(TopoSortItem{v, t, id, pv, pt, false});
            backVertex = t;
        } else {
            queue.push_back(id);
            ++sinceJoin;
            continue;
        }
        sinceJoin = 0;
    }
    List<TopoSortItem> items;
    for (const TopoSortItem& item : chain) items.Append(item);

    const IntersectionCurve& firstCurve = *curves.Lookup(items[0].curve);
    // Side A of a curve is the model's face and side B the flaw's, because IntersectPatches passes
    // the patches in that order.
    SolidModel* owner = firstCurve.faceA == faceId ? solid : flawModel.get();
    const TrimmedFace* g = owner->FindFaceGeometry(faceId);
    if (g == nullptr) return out;
    const UPair<int> sides = FaceSides(*owner, faceId);
    TrimmedFace face = MakeTriangleFace(faceId, owner->GetFaceVertices(faceId), g->surface, sides.first, sides.second);
    if (sides.first >= 0 && sides.second >= 0 && sides.first != sides.second) face.twoSided = 1;

    auto paramCurve = [&](const TopoSortItem& item, bool reverse) {
        const IntersectionCurve& c = *curves.Lookup(item.curve);
        BSpline3D copy = c.faceA == faceId ? c.uvA : c.uvB;
        if (reverse) copy.Reverse();
        return copy;
    };
    auto appendForward = [&](const TopoSortItem& item) {
        face.innerVertexIds.Append(item.from);
        face.innerParams.Append(item.fromParam);
        // The parameter curve must run from this vertex to the next one of the walk, so it is
        // reversed when the curve points against the chain. Walking back, the test is the
        // opposite.
        face.innerParamCurves.push_back(paramCurve(item, !item.forward));
    };
    auto appendBackward = [&](const TopoSortItem& item) {
        face.innerVertexIds.Append(item.to);
        face.innerParams.Append(item.toParam);
        face.innerParamCurves.push_back(paramCurve(item, item.forward));
    };

    const int n = items.Count();
    if (frontVertex == backVertex) {
        // A hole runs against the outer loop, which goes counter-clockwise in (u, v) (with the
        // face normal): the chain is walked in list order when it turns clockwise there.
        double twiceArea = 0.0;
        // Shoelace sum over the chords between the vertices. For (0.2, 0.2), (0.4, 0.2), (0.2,
        // 0.4) it is 0.04, positive and so counter-clockwise, and the chain is walked backwards.
        for (int i = 0; i < n; ++i) twiceArea += items[i].fromParam.Cross(items[i].toParam);
        if (twiceArea < 0.0) {
            for (int i = 0; i < n; ++i) appendForward(items[i]);
        } else {
            for (int i = n - 1; i >= 0; --i) appendBackward(items[i]);
        }
    } else {
        // An open chain encloses nothing, so it is walked out and back to form a closed slit: 1 ->
        // 2 -> 3 gives the inner vertices 1, 2, 3, 2.
        for (int i = 0; i < n; ++i) appendForward(items[i]);
        for (int i = n - 1; i >= 0; --i) appendBackward(items[i]);
    }
    face.MergeInnerLoop();
    out.Append(face);
    return out;
}

}  // namespace Msh3D
