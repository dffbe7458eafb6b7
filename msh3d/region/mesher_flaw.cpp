/*
 * Fills and rewrites the tables of a flaw, which are tied together by two id spaces: facets and
 * fronts name vertices, while facetGeometry, facetLinks and facetOrder name facets. Facets come in
 * through AddFacet or by direct edits of the table, and CompleteFacetGeometry then fills in the
 * geometry that is still missing. Each renumbering method moves one id space together with its
 * references and leaves the other alone. Two free functions read the facets' edges, one to look
 * for boundary edges and one to choose the direction of the fronts.
 */
#include "msh3d/region/mesher_flaw.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Msh3D {

using KTools::Vec3D;

// The id comes from nextFacetId alone, so adding the same three corners twice gives two facets.
// controlPoints must point to at least ten readable points.
int Flaw::AddFacet(int a, int b, int c, const Vec3D* controlPoints)
{
    const int id = nextFacetId;
    FlawFacet facet;
    facet.v[0] = a;
    facet.v[1] = b;
    facet.v[2] = c;
    // An entry already filed under this id, for instance one put into the table directly, is
    // overwritten. The geometry below is treated the same way.
    if (FlawFacet* known = facets.Lookup(id)) *known = facet;
    else facets.Insert(id, facet);
    facetOrder.Append(id);
    // The largest id can only grow here: corners 4, 9, 2 after a largest of 7 leave 9.
    for (const int v : {a, b, c})
        if (v > largestVertexId) largestVertexId = v;
    KTools::CubicBezSurf surface;
    for (int i = 0; i < 10; ++i) surface.SetControlPoint(i, controlPoints[i]);
    if (KTools::CubicBezSurf* known = facetGeometry.Lookup(id)) *known = surface;
    else facetGeometry.Insert(id, surface);
    ++nextFacetId;
    return id;
}

KTools::List<int> Flaw::GetFrontIds() const
{
    KTools::List<int> ids;
    for (auto it = fronts.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

void Flaw::CompleteFacetGeometry()
{
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        // Geometry that is already there, such as the curved patch from AddFacet, is kept.
        if (facetGeometry.Contains(it.Key())) continue;
        Vec3D corners[3];
        for (int i = 0; i < 3; ++i) corners[i] = *vertices.Lookup(it.Value().v[i]);
        Vec3D n = Cross(corners[1] - corners[0], corners[2] - corners[0]);
        const double length = std::sqrt(n.Dot(n));
        // Collinear corners give a cross product of length 0, and the test avoids dividing by it.
        // Corners (0,0,0), (2,0,0), (4,0,0) end with the zero normal.
        n = length > 0.0 ? n * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
        const Vec3D normals[3] = {n, n, n};
        facetGeometry.Insert(it.Key(), KTools::CubicBezSurf(corners, normals));
    }
}

double Flaw::VertexMeshSize(int vertex) const
{
    // An entry wins whatever its value; the test for a positive number applies to the default
    // alone.
    if (const double* size = vertexSizes.Lookup(vertex)) return *size;
    return defaultSize > 0.0 ? defaultSize : -1.0;
}

int Flaw::RenumberVertices(int first)
{
    KTools::Dict<int, int> map;
    KTools::Dict<int, Vec3D> renumbered;
    int next = first;
    // The whole old-to-new map is built before any table changes, so the steps below can translate
    // references in any order.
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) map.Insert(it.Key(), next++);
    // Without vertices next is still first, so first = 7 leaves a largest id of 6 and answers 7.
    largestVertexId = next - 1;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) renumbered.Insert(*map.Lookup(it.Key()), it.Value());
    vertices = std::move(renumbered);
    // An id without a vertex keeps its value (the builder gives every used vertex a position).
    auto mapped = [&map](int id) {
        const int* to = map.Lookup(id);
        return to == nullptr ? id : *to;
    };
    KTools::Dict<int, double> sizes;
    for (auto it = vertexSizes.Begin(); it.Valid(); it.Next()) sizes.Insert(mapped(it.Key()), it.Value());
    vertexSizes = std::move(sizes);
    // The keys here are facet ids, so the corners can be rewritten in place. Tables keyed by
    // vertex id have to be rebuilt instead.
    for (auto it = facets.Begin(); it.Valid(); it.Next())
        for (int& v : it.Value().v) v = mapped(v);
    for (auto it = fronts.Begin(); it.Valid(); it.Next())
        for (int& v : it.Value()) v = mapped(v);
    KTools::Dict<int, int> links;
    // A link holds a vertex id at both ends, so key and value are both translated.
    for (auto it = vertexLinks.Begin(); it.Valid(); it.Next()) links.Insert(mapped(it.Key()), mapped(it.Value()));
    vertexLinks = std::move(links);
    KTools::Dict<int, int> codes;
    for (auto it = vertexCodes.Begin(); it.Valid(); it.Next()) codes.Insert(mapped(it.Key()), it.Value());
    vertexCodes = std::move(codes);
    return next;
}

int Flaw::RenumberFacets(int first)
{
    KTools::Dict<int, int> map;
    int next = first;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) map.Insert(it.Key(), next++);
    auto mapped = [&map](int id) {
        const int* to = map.Lookup(id);
        return to == nullptr ? id : *to;
    };
    KTools::Dict<int, FlawFacet> table;
    // The records move to new keys unchanged; their corner ids belong to the other id space.
    for (auto it = facets.Begin(); it.Valid(); it.Next()) table.Insert(mapped(it.Key()), it.Value());
    facets = std::move(table);
    KTools::Dict<int, int> links;
    for (auto it = facetLinks.Begin(); it.Valid(); it.Next()) links.Insert(mapped(it.Key()), mapped(it.Value()));
    facetLinks = std::move(links);
    KTools::Dict<int, KTools::CubicBezSurf> geometry;
    for (auto it = facetGeometry.Begin(); it.Valid(); it.Next()) geometry.Insert(mapped(it.Key()), it.Value());
    facetGeometry = std::move(geometry);
    // The sequence of the order list stays; just the ids in it are replaced.
    for (int& id : facetOrder) id = mapped(id);
    return next;
}

bool IsFlawClosed(const Flaw& flaw)
{
    KTools::Dict<KTools::UPair<int>, int> uses;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const int* v = it.Value().v;
        for (int i = 0; i < 3; ++i) {
            const int p = v[i], q = v[(i + 1) % 3];
            // Sorting the ends makes 2-5 and 5-2 the same key, so the two facets beside an edge
            // count together whatever their winding.
            const KTools::UPair<int> edge{std::min(p, q), std::max(p, q)};
            if (int* count = uses.Lookup(edge)) ++*count;
            else uses.Insert(edge, 1);
        }
    }
    // A count of 1 marks a boundary edge. Counts of 3 or more, where several sheets meet, pass as
    // closed.
    for (auto it = uses.Begin(); it.Valid(); it.Next())
        if (it.Value() == 1) return false;
    return true;
}

void OrientFronts(Flaw& flaw)
{
    for (auto front = flaw.fronts.Begin(); front.Valid(); front.Next()) {
        KTools::List<int>& v = front.Value();
        if (v.Count() < 2) continue;  // no segment to orient
        const int a = v[0], b = v[1];
        int decision = 0;  // 1 agrees, -1 disagrees
        for (auto it = flaw.facets.Begin(); it.Valid() && decision == 0; it.Next()) {
            const int* f = it.Value().v;
            for (int i = 0; i < 3; ++i) {
                if (a != f[i]) continue;
                // For front 3, 7 and facet 7, 3, 9 the match is at i = 1: the next corner is 9 and
                // the one after wraps round to 7, so the decision is -1.
                if (b == f[(i + 1) % 3]) decision = 1;
                else if (b == f[(i + 2) % 3]) decision = -1;
                // A facet that holds a but not b leaves the decision at 0, and the search goes on
                // to the next facet.
                break;
            }
        }
        if (decision < 0) {
            const int n = v.Count();
            for (int i = 0; i < n / 2; ++i) std::swap(v[i], v[n - 1 - i]);
        }
    }
}

KTools::List<KTools::Pair<int, KTools::Vec3D>> Flaw::GetNodes() const
{
    KTools::List<KTools::Pair<int, KTools::Vec3D>> out;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) out.Append({it.Key(), it.Value()});
    return out;
}

KTools::List<KTools::Pair<int, double>> Flaw::GetNodeCels() const
{
    KTools::List<KTools::Pair<int, double>> out;
    for (auto it = vertexSizes.Begin(); it.Valid(); it.Next()) out.Append({it.Key(), it.Value()});
    return out;
}

// The pointers lead into this flaw's table, so a listing must not outlive the flaw or be used
// after RenumberFacets has replaced the table.
KTools::List<KTools::Pair<int, const Flaw::FlawFacet*>> Flaw::GetFacets() const
{
    KTools::List<KTools::Pair<int, const FlawFacet*>> out;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) out.Append({it.Key(), &it.Value()});
    return out;
}

}  // namespace Msh3D

