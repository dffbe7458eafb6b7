// FlawGeometry::RefinePatches: one level of refinement of the flaw surface. Each patch becomes
// four (or three beside an edge left whole), each fitted through ten points taken on the old
// surface; points on an edge shared by two patches are taken once, from the edge's first patch,
// so neighbouring new patches meet along identical boundary curves.
#include <algorithm>
#include <cmath>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/tuples.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

// Parameters of the corners 0, 1, 2 of a patch.
const Vec2D kCornerParams[3] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
// Parameters of the six points V = (vertex0, vertex1, vertex2, m01, m12, m20) on the old patch.
const Vec2D kSixParams[6] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 0.5}, {0.5, 0.0}, {0.5, 0.5}};
// Thirds-grid indices of the two inner points of edge j of a triangle, from corner j onwards.
const int kEdgeGrid[3][2] = {{1, 3}, {7, 8}, {5, 2}};
// A patch longer than this many times its shortest edge keeps the shortest edge whole.
constexpr double kSkinnyRatio = 100.0;

struct EdgeRecord {
    int start = -1;
    int end = -1;
    int firstPatch = -1;
    int secondPatch = -1;
    int newVertex = -1;
    Vec2D startParam;
    Vec2D endParam;
    List<int> owners;  // every patch that has the edge, in patch order
};

// The two points at one and two thirds of a half edge, ordered from `from` to `to`.
struct HalfEdge {
    int from = -1;
    int to = -1;
    Vec3D points[2];
    int firstPatch = -1;
};

UPair<int> Key(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

// The ten points of the thirds grid of a triangle c0 c1 c2: c0 + ((r - j)/3)(c1 - c0) + (j/3)(c2 - c0).
template <class P>
void ThirdsGrid(const P& c0, const P& c1, const P& c2, P* grid)
{
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) grid[k] = c0 + ((r - j) / 3.0) * (c1 - c0) + (j / 3.0) * (c2 - c0);
}

// Which old edge a point of V lies on together with corner k: midpoint index 3 + e lies on old
// edge e, whose corners are e and (e + 1) mod 3.
bool OnOldEdge(int a, int b)
{
    if (a > b) std::swap(a, b);
    if (a > 2 || b < 3) return false;
    const int e = b - 3;
    return a == e || a == (e + 1) % 3;
}

// The halves of a cubic's coefficients by de Casteljau at t = 1/2.
void SplitCoefficients(const double* d, double* first, double* second)
{
    const double d01 = (d[0] + d[1]) / 2;
    const double d12 = (d[1] + d[2]) / 2;
    const double d23 = (d[2] + d[3]) / 2;
    const double q = (d01 + d12) / 2;
    const double r = (d12 + d23) / 2;
    const double m = (q + r) / 2;
    const double a[4] = {d[0], d01, q, m};
    const double b[4] = {m, r, d23, d[3]};
    std::copy(a, a + 4, first);
    std::copy(b, b + 4, second);
}

}  // namespace

void FlawGeometry::RefinePatches(bool snap, const Vec3D& snapPoint)
{
    if (patches.Count() == 0) return;

    // 1. Edge, vertex-reference and position tables.
    KTools::Dict<UPair<int>, EdgeRecord> edges;
    KTools::Dict<int, List<VtxRef>> references;
    int nextId = 0;
    for (int p = 0; p < patches.Count(); ++p) {
        const Patch& patch = patches[p];
        for (int j = 0; j < 3; ++j) {
            const int a = patch.Corner(j);
            const int b = patch.Corner((j + 1) % 3);
            EdgeRecord* record = edges.Lookup(Key(a, b));
            if (record == nullptr) {
                EdgeRecord fresh;
                fresh.start = a;
                fresh.end = b;
                fresh.firstPatch = p;
                fresh.startParam = kCornerParams[j];
                fresh.endParam = kCornerParams[(j + 1) % 3];
                edges.Insert(Key(a, b), fresh);
                record = edges.Lookup(Key(a, b));
            } else {
                record->secondPatch = p;
            }
            record->owners.Append(p);
            const VtxRef ref{p, kCornerParams[j].x, kCornerParams[j].y};
            if (List<VtxRef>* refs = references.Lookup(a)) refs->Append(ref);
            else references.Insert(a, List<VtxRef>{ref});
            nextId = std::max(nextId, a + 1);
        }
    }
    KTools::Dict<int, Vec3D> positions;
    for (auto e = references.Begin(); e.Valid(); e.Next()) {
        const VtxRef& first = e.Value()[0];
        positions.Insert(e.Key(), patches[first.patch].surface.Evaluate(first.u, first.v));
    }

    // 2. Snap radius.
    const double snapRadius =
        snap ? 0.01 * (*positions.Lookup(patches[0].vertex0) - *positions.Lookup(patches[0].vertex1)).Length() : 0.0;

    // 3. New vertices and half-edge points.
    KTools::Dict<UPair<int>, HalfEdge> halfEdges;
    for (auto e = edges.Begin(); e.Valid(); e.Next()) {
        EdgeRecord& record = e.Value();
        record.newVertex = nextId++;
        const KTools::CubicBezSurf& surface = patches[record.firstPatch].surface;
        const Vec2D s = record.startParam;
        const Vec2D t = record.endParam;
        const Vec2D mid = 0.5 * (s + t);
        Vec3D position = surface.Evaluate(mid.x, mid.y);
        if (snap && (position - snapPoint).Length() < snapRadius) position = snapPoint;
        positions.Insert(record.newVertex, position);

        auto at = [&](double ws, double wt) {
            const Vec2D uv = (ws / 6.0) * s + (wt / 6.0) * t;
            return surface.Evaluate(uv.x, uv.y);
        };
        halfEdges.Insert(Key(record.start, record.newVertex),
                         HalfEdge{record.start, record.newVertex, {at(5, 1), at(4, 2)}, record.firstPatch});
        halfEdges.Insert(Key(record.newVertex, record.end),
                         HalfEdge{record.newVertex, record.end, {at(2, 4), at(1, 5)}, record.firstPatch});
    }

    // 4. Skinny patches keep their shortest edge whole. A patch never gets more than one whole
    // edge: the three-patch patterns below cover exactly one, so an edge whose patches already
    // have a whole edge is split after all.
    auto wholeEdges = [&](int p) {
        int count = 0;
        for (int j = 0; j < 3; ++j)
            if (edges.Lookup(Key(patches[p].Corner(j), patches[p].Corner((j + 1) % 3)))->newVertex == -1) ++count;
        return count;
    };
    double minLength = -1.0;
    for (const Patch& patch : patches) {
        for (int j = 0; j < 3; ++j) {
            const double length =
                (*positions.Lookup(patch.Corner(j)) - *positions.Lookup(patch.Corner((j + 1) % 3))).Length();
            if (minLength < 0.0 || length < minLength) minLength = length;
        }
    }
    for (int p = 0; p < patches.Count(); ++p) {
        double lengths[3];
        for (int j = 0; j < 3; ++j)
            lengths[j] = (*positions.Lookup(patches[p].Corner(j)) -
                          *positions.Lookup(patches[p].Corner((j + 1) % 3))).Length();
        int shortest = 0;
        int longest = 0;
        for (int j = 1; j < 3; ++j) {
            if (lengths[j] < lengths[shortest]) shortest = j;
            if (lengths[j] > lengths[longest]) longest = j;
        }
        if (!(lengths[longest] / lengths[shortest] > kSkinnyRatio)) continue;
        EdgeRecord* record = edges.Lookup(Key(patches[p].Corner(shortest), patches[p].Corner((shortest + 1) % 3)));
        if (record->newVertex == -1) continue;
        const bool free = std::all_of(record->owners.begin(), record->owners.end(),
                                      [&](int owner) { return wholeEdges(owner) == 0; });
        if (free) record->newVertex = -1;
    }

    // 5. Flatness tolerance.
    const double flatTolerance = 0.001 * minLength;

    // 6. New patches.
    List<Patch> refined;
    for (int p = 0; p < patches.Count(); ++p) {
        const Patch& old = patches[p];
        const KTools::CubicBezSurf& surface = old.surface;
        int v[6] = {old.vertex0, old.vertex1, old.vertex2, -1, -1, -1};
        for (int j = 0; j < 3; ++j) v[3 + j] = edges.Lookup(Key(old.Corner(j), old.Corner((j + 1) % 3)))->newVertex;

        auto fit = [&](const int* corners, const Vec3D* points) {
            refined.Append(Patch{v[corners[0]], v[corners[1]], v[corners[2]], KTools::CubicBezSurf(1, points, 1)});
        };

        if (v[3] != -1 && v[4] != -1 && v[5] != -1) {
            // a. Four patches.
            const Vec3D& p0 = *positions.Lookup(v[0]);
            const Vec3D& p1 = *positions.Lookup(v[1]);
            const Vec3D& p2 = *positions.Lookup(v[2]);
            const Vec3D n = (p2 - p1).Cross(p0 - p1).Normalized();
            bool curved = false;
            for (int m = 3; m < 6 && !curved; ++m)
                curved = std::abs(n.Dot(*positions.Lookup(v[m]) - p0)) > flatTolerance;

            static const int kFour[4][3] = {{0, 3, 5}, {3, 1, 4}, {4, 2, 5}, {3, 4, 5}};
            for (const auto& corners : kFour) {
                Vec2D params[10];
                ThirdsGrid(kSixParams[corners[0]], kSixParams[corners[1]], kSixParams[corners[2]], params);
                Vec3D points[10];
                points[0] = *positions.Lookup(v[corners[0]]);
                points[6] = *positions.Lookup(v[corners[1]]);
                points[9] = *positions.Lookup(v[corners[2]]);
                points[4] = surface.Evaluate(params[4].x, params[4].y);
                for (int j = 0; j < 3; ++j) {
                    const int a = corners[j];
                    const int b = corners[(j + 1) % 3];
                    const int* grid = kEdgeGrid[j];
                    if (OnOldEdge(a, b)) {
                        const HalfEdge& half = *halfEdges.Lookup(Key(v[a], v[b]));
                        const bool along = half.from == v[a];
                        points[grid[0]] = half.points[along ? 0 : 1];
                        points[grid[1]] = half.points[along ? 1 : 0];
                    } else if (curved) {
                        for (const int g : {grid[0], grid[1]}) points[g] = surface.Evaluate(params[g].x, params[g].y);
                    } else {
                        const Vec3D& pa = *positions.Lookup(v[a]);
                        const Vec3D& pb = *positions.Lookup(v[b]);
                        points[grid[0]] = pa + (1.0 / 3.0) * (pb - pa);
                        points[grid[1]] = pa + (2.0 / 3.0) * (pb - pa);
                    }
                }
                fit(corners, points);
            }
        } else {
            // b. Three patches beside the one edge left whole; the quadrilateral that remains
            // is cut from the midpoint of the longer split edge to the opposite corner.
            static const int kPatterns[6][3][3] = {
                {{5, 0, 1}, {1, 4, 5}, {4, 2, 5}}, {{4, 2, 5}, {5, 0, 4}, {0, 1, 4}},
                {{3, 1, 2}, {2, 5, 3}, {5, 0, 3}}, {{5, 0, 3}, {3, 1, 5}, {1, 2, 5}},
                {{4, 2, 0}, {0, 3, 4}, {3, 1, 4}}, {{3, 1, 4}, {4, 2, 3}, {2, 0, 3}},
            };
            const Vec3D& p0 = *positions.Lookup(v[0]);
            const Vec3D& p1 = *positions.Lookup(v[1]);
            const Vec3D& p2 = *positions.Lookup(v[2]);
            int pattern = 0;
            if (v[3] == -1) pattern = (p2 - p0).Length() > (p2 - p1).Length() ? 0 : 1;
            if (v[4] == -1) pattern = (p0 - p1).Length() > (p0 - p2).Length() ? 2 : 3;
            if (v[5] == -1) pattern = (p1 - p2).Length() > (p1 - p0).Length() ? 4 : 5;
            for (const auto& corners : kPatterns[pattern]) {
                Vec2D params[10];
                ThirdsGrid(kSixParams[corners[0]], kSixParams[corners[1]], kSixParams[corners[2]], params);
                Vec3D points[10];
                for (int k = 0; k < 10; ++k) points[k] = surface.Evaluate(params[k].x, params[k].y);
                fit(corners, points);
            }
        }
    }

    // 7. Fronts through the new edge vertices.
    List<List<int>> newFronts;
    for (const List<int>& front : fronts) {
        List<int> ids;
        if (front.Count() > 0) ids.Append(front[0]);
        for (int i = 0; i + 1 < front.Count(); ++i) {
            const EdgeRecord* record = edges.Lookup(Key(front[i], front[i + 1]));
            if (record != nullptr && record->newVertex != -1) ids.Append(record->newVertex);
            ids.Append(front[i + 1]);
        }
        newFronts.Append(ids);
    }

    // 8. Front geometry: each segment in two halves, except where its front edge stayed whole
    // (segment j of front i lies between ids j and j + 1 of the front).
    List<List<FrontGeomSegment>> newGeometry;
    for (int i = 0; i < front_geometry.Count(); ++i) {
        List<FrontGeomSegment> segments;
        for (int j = 0; j < front_geometry[i].Count(); ++j) {
            const FrontGeomSegment& old = front_geometry[i][j];
            if (i < fronts.Count() && j + 1 < fronts[i].Count()) {
                const EdgeRecord* record = edges.Lookup(Key(fronts[i][j], fronts[i][j + 1]));
                if (record == nullptr || record->newVertex == -1) {
                    segments.Append(old);
                    continue;
                }
            }
            const UPair<KTools::CubicBezCurve> curveHalves = KTools::CubicBezCurve(old.curve, 0).Subdivide();
            const UPair<KTools::CubicBezCurve> localHalves = KTools::CubicBezCurve(old.local_x, 0).Subdivide();
            double first[4] = {0.0, 0.0, 0.0, 0.0};
            double second[4] = {0.0, 0.0, 0.0, 0.0};
            if (old.has_draft) SplitCoefficients(old.draft, first, second);
            FrontGeomSegment a(curveHalves.first.P, localHalves.first.P, first, false);
            FrontGeomSegment b(curveHalves.second.P, localHalves.second.P, second, false);
            a.has_draft = b.has_draft = old.has_draft;
            segments.Append(a);
            segments.Append(b);
        }
        newGeometry.Append(segments);
    }

    // 9. Replace and rebuild the vertex table.
    patches = std::move(refined);
    fronts = std::move(newFronts);
    front_geometry = std::move(newGeometry);
    RebuildVertices();
}
