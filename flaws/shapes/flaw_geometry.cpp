/*
 * Edits and queries a flaw record whose patches, fronts and vertex table are tied together by
 * integer vertex ids. The patches hold the surface, and RebuildVertices derives the vertex table
 * from their corner control points. Patches and front id lists come first; BuildFrontGeometry then
 * finds the patch edge under each pair of neighbouring front ids and samples it. next_vertex_id
 * supplies the ids for merged vertices, so it must lie above those in use before Merge hands out
 * new ones.
 */
#include "flaws/shapes/flaw_geometry.hpp"

#include <algorithm>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/base/tuples.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// The (u, v) of the third points k = 0..3 of each patch edge, from its start corner.
constexpr double kEdgeThirds[3][4][2] = {
    {{0.0, 1.0}, {0.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0}, {0.0, 0.0}},
    {{0.0, 0.0}, {1.0 / 3.0, 0.0}, {2.0 / 3.0, 0.0}, {1.0, 0.0}},
    {{1.0, 0.0}, {2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}, {0.0, 1.0}},
};

// Puts the smaller id first so that both directions of an edge share one key: (7, 3) and (3, 7)
// both give {3, 7}.
KTools::UPair<int> EdgeKey(int a, int b) { return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}; }

// The position in the table is the type code, so entries cannot be reordered. Code 3 gives
// "crack_ellipse"; code 8 has an empty suffix and, like a code outside 0 to 11, gives plain
// "crack".
const char* CrackSuffix(int code)
{
    static const char* const kSuffixes[] = {"_generic",           "_through",  "_center_through", "_ellipse",
                                            "_elongated_surface", "_ring",     "_elongated_interior",
                                            "_curved_ellipse",    "",          "_user_defined",
                                            "_user_defined",      "_unknown"};
    return code >= 0 && code <= 11 ? kSuffixes[code] : "";
}

const char* NotchSuffix(int code)
{
    static const char* const kSuffixes[] = {"_ellipse",        "_through", "_center_through", "_elongated_surface",
                                            "_curved_ellipse", "_generic", "_unknown"};
    return code >= 0 && code <= 6 ? kSuffixes[code] : "";
}

const char* VoidSuffix(int code)
{
    static const char* const kSuffixes[] = {"_ellipsoid", "_user_defined", "_generic", "_unknown"};
    return code >= 0 && code <= 3 ? kSuffixes[code] : "";
}

}  // namespace

FlawGeometry::FlawGeometry() = default;

FlawGeometry::FlawGeometry(Kind crackOrNotch, int typeCode, const TemplateParams& params)
    : kind(crackOrNotch), template_params(params)
{
    // Voids have their own constructor; here a void's code would end up in notch_type.
    KEL_ASSERT(crackOrNotch == kCrack || crackOrNotch == kNotch);
    if (crackOrNotch == kCrack) crack_type = typeCode;
    else notch_type = typeCode;
}

FlawGeometry::FlawGeometry(int voidType) : kind(kVoid), void_type(voidType) {}

void FlawGeometry::AddPatch(int v0, int v1, int v2, const KTools::CubicBezSurf& surface)
{
    patches.Append(Patch{v0, v1, v2, surface});
    // The counter only rises: from 1, the ids 0, 4, 2 take it to 5, and a later patch with smaller
    // ids leaves it there.
    for (const int id : {v0, v1, v2})
        if (id >= next_vertex_id) next_vertex_id = id + 1;
}

void FlawGeometry::AddFront(const List<int>& ids, const List<FrontGeomSegment>& segments)
{
    fronts.Append(ids);
    front_geometry.Append(segments);
}

// Adds no entry to front_geometry, so the two lists match again only after BuildFrontGeometry.
void FlawGeometry::AddFrontIds(const List<int>& ids, const TemplateParams& params)
{
    fronts.Append(ids);
    template_params = params;
}

void FlawGeometry::RemovePatches(const List<int>& indices)
{
    List<int> sorted(indices);
    // Highest index first, because a removal shifts the patches behind it. For {1, 3}, removing 1
    // first would move patch 3 to index 2.
    std::sort(sorted.begin(), sorted.end(), [](int a, int b) { return a > b; });
    for (const int index : sorted) {
        KEL_ASSERT(index >= 0 && index < patches.Count());
        patches.Remove(index);
    }
    RebuildVertices();
}

void FlawGeometry::RebuildVertices()
{
    // Clearing first drops vertices that no patch uses any more, such as those left over from
    // RemovePatches.
    vertices.Clear();
    for (const Patch& p : patches) {
        vertices.Insert(p.vertex0, p.surface.ControlPoint(0));
        vertices.Insert(p.vertex1, p.surface.ControlPoint(6));
        vertices.Insert(p.vertex2, p.surface.ControlPoint(9));
    }
}

void FlawGeometry::ResetNextVertexId()
{
    // Starting at 1 means that an empty vertex table gives next_vertex_id = 2.
    int largest = 1;
    for (auto e = vertices.Begin(); e.Valid(); e.Next()) largest = std::max(largest, e.Key());
    next_vertex_id = largest + 1;
}

void FlawGeometry::Merge(const FlawGeometry& other)
{
    // The counter may lag behind the table, since patches can be appended without AddPatch. After
    // Ellipsoid::Build it is still 1 while the ids reach 31; this loop raises it to 32.
    for (auto e = vertices.Begin(); e.Valid(); e.Next())
        if (e.Key() + 1 > next_vertex_id) next_vertex_id = e.Key() + 1;

    KTools::Dict<int, int> newIds;
    for (auto e = other.vertices.Begin(); e.Valid(); e.Next()) {
        // Every vertex gets a new id, even where the positions coincide, so the two surfaces stay
        // unconnected.
        newIds.Insert(e.Key(), next_vertex_id);
        vertices.Insert(next_vertex_id, e.Value());
        ++next_vertex_id;
    }
    // An id the other flaw's vertex table lacks (a front id on no patch) still gets an id of its
    // own, so nothing of the other flaw is merged onto a vertex of this one.
    auto map = [&](int id) {
        if (const int* mapped = newIds.Lookup(id)) return *mapped;
        // Storing the new id makes a repeated use of the same unknown id map to the same number.
        newIds.Insert(id, next_vertex_id);
        return next_vertex_id++;
    };
    for (const Patch& p : other.patches) {
        const int v0 = map(p.vertex0);
        const int v1 = map(p.vertex1);
        const int v2 = map(p.vertex2);
        patches.Append(Patch{v0, v1, v2, p.surface});
    }
    for (const List<int>& front : other.fronts) {
        List<int> ids;
        for (const int id : front) ids.Append(map(id));
        fronts.Append(ids);
    }
    for (const List<FrontGeomSegment>& segments : other.front_geometry) front_geometry.Append(segments);

    // The merged surface no longer fits a catalogue shape. A flaw of unknown kind keeps its codes.
    if (kind == kCrack) crack_type = kGenericCrack;
    else if (kind == kNotch) notch_type = kGenericNotch;
    else if (kind == kVoid) void_type = kGenericVoid;
}

double FlawGeometry::PatchCornerArea(const KTools::CubicBezSurf& surface)
{
    // Half the length of the cross product of two sides; the bulge of the patch is not counted.
    // Corners (0, 0, 0), (2, 0, 0), (0, 1, 0) give 0.5 * 2 = 1.
    const Vec3D& p0 = surface.ControlPoint(0);
    return 0.5 * (surface.ControlPoint(6) - p0).Cross(surface.ControlPoint(9) - p0).Length();
}

double FlawGeometry::MeanPatchArea() const
{
    // Avoids dividing zero by zero.
    if (patches.Count() == 0) return 0.0;
    double sum = 0.0;
    for (const Patch& p : patches) sum += PatchCornerArea(p.surface);
    return sum / patches.Count();
}

KTools::String FlawGeometry::TypeName() const
{
    KTools::String name;
    switch (kind) {
    case kCrack:
        name = "crack";
        name += CrackSuffix(crack_type);
        break;
    case kNotch:
        name = "notch";
        name += NotchSuffix(notch_type);
        break;
    case kVoid:
        name = "void";
        name += VoidSuffix(void_type);
        break;
    default:
        name = "unknown_flaw";
    }
    return name;
}

void FlawGeometry::SetSymmetry(const KTools::String& surface, int surfaceSet)
{
    symmetric = true;
    symmetry_set = surface;
    symmetry_set_is_surface = surfaceSet;
}

void FlawGeometry::BuildFrontGeometry()
{
    front_geometry.Clear();

    KTools::Dict<KTools::UPair<int>, List<KTools::UPair<int>>> edges;  // key -> (patch, edge) pairs
    for (int p = 0; p < patches.Count(); ++p) {
        for (int j = 0; j < 3; ++j) {
            // An edge shared by two patches collects two entries under one key, in patch order.
            const KTools::UPair<int> key = EdgeKey(patches[p].Corner(j), patches[p].Corner((j + 1) % 3));
            if (List<KTools::UPair<int>>* uses = edges.Lookup(key)) uses->Append({p, j});
            else edges.Insert(key, List<KTools::UPair<int>>{{p, j}});
        }
    }

    const bool crack = kind == kCrack;
    for (const List<int>& front : fronts) {
        List<FrontGeomSegment> segments;
        // A front of n ids gives at most n - 1 segments, and one with fewer than two ids gives
        // none. A closed front gets its closing segment only if its first id is repeated at the
        // end.
        for (int i = 0; i + 1 < front.Count(); ++i) {
            const List<KTools::UPair<int>>* uses = edges.Lookup(EdgeKey(front[i], front[i + 1]));
            if (uses == nullptr) {
                KTools::Logger::Instance().Warning("%s", KTools::Translate("Error collecting front edges"));
                continue;
            }
            // Where several patches share the edge, the one with the lowest index supplies the
            // curve and the normals. The direction comes from that patch's edge, not from the
            // order of the front ids.
            const Patch& patch = patches[(*uses)[0].first];
            const int edge = (*uses)[0].second;
            KTools::CubicBezCurve c = patch.surface.EdgeCurve(edge);
            // Reversing negates the tangent, and the swapped cross product below negates the
            // result once more. Local x therefore points the same way as for a crack on this edge;
            // only the order of the four points changes.
            if (!crack) c.Reverse();
            Vec3D points[4];
            Vec3D localX[4];
            for (int k = 0; k < 4; ++k) {
                const double t = k / 3.0;
                points[k] = c.Evaluate(t);
                const Vec3D tangent = c.Derivative(t);
                // The normal must be taken at the same place as the curve point. On a reversed
                // curve k = 0 is the end corner of the edge, which is entry 3 of the table.
                const double* uv = kEdgeThirds[edge][crack ? k : 3 - k];
                const Vec3D normal = patch.surface.Normal(uv[0], uv[1]);
                localX[k] = (crack ? tangent.Cross(normal) : normal.Cross(tangent)).Normalized();
            }
            const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
            segments.Append(FrontGeomSegment(points, localX, noDraft, true));
        }
        // Appended even when empty, so that front_geometry[i] always belongs to fronts[i].
        front_geometry.Append(segments);
    }
}

// Build overrides call this first so that a second build replaces the surface instead of adding to
// it. next_vertex_id is left as it was.
void ParametricFlaw::Reset()
{
    patches.Clear();
    vertices.Clear();
    fronts.Clear();
    front_geometry.Clear();
}
