// Surface patch intersection on a penny-shaped crack in a unit cube: the crack (a fan of flat
// cubic triangles with a circular rim, tilted, reaching through the cube's faces) against the
// cube's face triangles, for every pair whose boxes overlap. The patch method (start points, then
// the curves) against intersecting 32 x 32 flat tessellations of the same pairs triangle by
// triangle. Counters: the time ratio tessellation / patches, and the share of pairs that the
// first hull test drops.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"
#include "msh3d/intersect/bezier/surface_patch.hpp"

namespace {

using KTools::CubicBezSurf;
using KTools::UPair;
using KTools::Vec3D;
using Msh3D::IntersectionCurve;
using Msh3D::SurfacePatch;

// (u, v) of the ten nodes in thirds, in the node order handed to CubicBezSurf: node 0 is the
// corner v = 1, node 6 the corner u = v = 0, node 9 the corner u = 1 and node 4 the centre.
constexpr int kNodeThirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
constexpr int kPennySectors = 16;
constexpr int kFaceCells = 4;  // each cube face: 4 x 4 cells, two triangles each
constexpr int kTessellation = 32;

// Samples a map of the unit triangle (u, v >= 0, u + v <= 1) at the ten nodes; the surface knows
// the map only through these points.
template <class F>
CubicBezSurf NodeTriangle(F at)
{
    Vec3D nodes[10];
    for (int i = 0; i < 10; ++i) nodes[i] = at(kNodeThirds[i][0] / 3.0, kNodeThirds[i][1] / 3.0);
    return CubicBezSurf(1, nodes, 1);
}

// Owns the patches of both bodies; a pair holds positions in the two vectors, so their order must
// not change once the pairs are made.
struct Scene {
    std::vector<std::unique_ptr<SurfacePatch>> cube;
    std::vector<std::unique_ptr<SurfacePatch>> penny;
    std::vector<UPair<int>> pairs;  // (cube index, penny index)
};

Scene MakeScene()
{
    Scene s;
    // Cube faces: axis a held at 0 or 1, cells in the other two axes.
    int id = 1;
    for (int a = 0; a < 3; ++a)
        for (double side : {0.0, 1.0})
            for (int i = 0; i < kFaceCells; ++i)
                for (int j = 0; j < kFaceCells; ++j) {
                    // The cyclic shift puts x and y on the two free axes: for a = 2 they land in
                    // c[0] and c[1], for a = 1 in c[2] and c[0].
                    auto point = [&](double x, double y) {
                        double c[3];
                        c[a] = side;
                        c[(a + 1) % 3] = x;
                        c[(a + 2) % 3] = y;
                        return Vec3D(c[0], c[1], c[2]);
                    };
                    const double h = 1.0 / kFaceCells;
                    const Vec3D p00 = point(i * h, j * h), p10 = point((i + 1) * h, j * h);
                    const Vec3D p01 = point(i * h, (j + 1) * h), p11 = point((i + 1) * h, (j + 1) * h);
                    // The two halves of a cell share the diagonal p01 to p10. The middle entry is
                    // the corner where u = v = 0, the last one where u = 1, the first one where v
                    // = 1.
                    const Vec3D tris[2][3] = {{p01, p00, p10}, {p10, p11, p01}};
                    for (const auto& t : tris) {
                        const CubicBezSurf surf = NodeTriangle([&](double u, double v) {
                            return t[1] + (t[2] - t[1]) * u + (t[0] - t[1]) * v;
                        });
                        // Cube ids run from 1 to 192 (6 faces, 16 cells, 2 triangles) and penny
                        // ids start at 1000, so the two ranges stay apart; a much finer cube would
                        // need a higher penny base.
                        s.cube.push_back(std::make_unique<SurfacePatch>(surf, id++));
                    }
                }
    // The penny: radius 0.7 about the cube's centre, in a tilted plane.
    const Vec3D centre(0.5, 0.5, 0.5);
    const Vec3D n = Vec3D(0.3, 0.2, 1.0).Normalized();
    const Vec3D e1 = n.Cross(Vec3D(1, 0, 0)).Normalized();
    // Already of unit length, since n and e1 are unit vectors at right angles.
    const Vec3D e2 = n.Cross(e1);
    // More than the half side 0.5, so the rim passes through the four x and y faces. The tilt
    // lifts it only about 0.24 from the middle height, so it stays clear of the z faces.
    const double radius = 0.7;
    for (int k = 0; k < kPennySectors; ++k) {
        const double phi0 = 2.0 * M_PI * k / kPennySectors;
        const double phi1 = 2.0 * M_PI * (k + 1) / kPennySectors;
        // Polar map of a sector: u + v is the share of the radius and u / r the share of the
        // angle. Nodes 0, 2, 5 and 9 have r = 1 and lie on the rim; node 4 has r = 2/3 at half the
        // angle. At the centre r is 0, where u / r would be 0 / 0 and the angle has no effect.
        const CubicBezSurf surf = NodeTriangle([&](double u, double v) {
            const double r = u + v;
            const double phi = r > 0.0 ? phi0 + (phi1 - phi0) * (u / r) : phi0;
            return centre + (e1 * std::cos(phi) + e2 * std::sin(phi)) * (radius * r);
        });
        s.penny.push_back(std::make_unique<SurfacePatch>(surf, 1000 + k));
    }
    auto overlap = [](const CubicBezSurf& a, const CubicBezSurf& b) {
        const UPair<Vec3D> ba = a.BoundingBox();
        const UPair<Vec3D> bb = b.BoundingBox();
        // Boxes that only touch count as overlapping, so a contact on a cell border is kept.
        return ba.first.x <= bb.second.x && bb.first.x <= ba.second.x && ba.first.y <= bb.second.y &&
               bb.first.y <= ba.second.y && ba.first.z <= bb.second.z && bb.first.z <= ba.second.z;
    };
    for (int i = 0; i < static_cast<int>(s.cube.size()); ++i)
        for (int j = 0; j < static_cast<int>(s.penny.size()); ++j)
            if (overlap(s.cube[i]->Surface, s.penny[j]->Surface)) s.pairs.push_back({i, j});
    return s;
}

// Start points merged as the intersection driver merges them, then the builder it would choose.
int PatchCurves(SurfacePatch& a, SurfacePatch& b)
{
    SurfacePatch::StartPoints raw = a.CrossingStartPoints(b);
    SurfacePatch::StartPoints starts;
    for (const SurfacePatch::StartPoint& p : raw) {
        bool near = false;
        // A point is compared only with those already kept, so the first of a close group stays
        // and the order of the rest is preserved. The smaller tolerance of the two decides,
        // widened a hundredfold when either point is coplanar.
        for (const SurfacePatch::StartPoint& q : starts) {
            double d = std::min(p.Tolerance, q.Tolerance);
            if (p.Coplanar || q.Coplanar) d *= 100.0;
            if ((p.Point - q.Point).Length() < d) near = true;
        }
        if (!near) starts.Append(p);
    }
    // A curve needs two ends: a contact that merges to a single point counts as none.
    if (starts.Count() < 2) return 0;
    IntersectionCurve::Curves curves;
    // The order of the cases matters: the later ones read just starts[0] and starts[1], which is
    // enough only because more than two points have been taken here.
    if (starts.Count() > 2)
        curves = IntersectionCurve::TracedCurves(a, b, starts);
    else if (starts[0].SharedEdge)
        curves = IntersectionCurve::StraightCurve(a, b, starts);
    else if (((starts[0].FlagsA & starts[1].FlagsA) | (starts[0].FlagsB & starts[1].FlagsB)) & 0x07)
        curves = IntersectionCurve::SharedEdgeCurve(a, b, starts);
    else
        curves = IntersectionCurve::RefinedCurve(a, b, starts);
    return curves.Count();
}

// --- Flat tessellation reference ----------------------------------------------------------------

struct Tri {
    Vec3D p[3];
    Vec3D lo, hi;
};

std::vector<Tri> Tessellate(const CubicBezSurf& s)
{
    const int n = kTessellation;
    std::vector<Vec3D> grid;
    // Row j holds n + 1 - j points, so the rows before it hold j (n + 1) - j (j - 1) / 2. For n =
    // 32, row 2 starts at 66 - 1 = 65 = 33 + 32. The loops below must fill the grid in this same
    // order.
    auto at = [n](int i, int j) { return j * (n + 1) - j * (j - 1) / 2 + i; };  // i + j <= n
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i + j <= n; ++i) grid.push_back(s.Evaluate(double(i) / n, double(j) / n));
    std::vector<Tri> out;
    auto add = [&](int a, int b, int c) {
        // The box starts as the first corner and grows over all three.
        Tri t{{grid[a], grid[b], grid[c]}, grid[a], grid[a]};
        for (const Vec3D& p : t.p) {
            t.lo = Vec3D(std::min(t.lo.x, p.x), std::min(t.lo.y, p.y), std::min(t.lo.z, p.z));
            t.hi = Vec3D(std::max(t.hi.x, p.x), std::max(t.hi.y, p.y), std::max(t.hi.z, p.z));
        }
        out.push_back(t);
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + j < n; ++i) {
            add(at(i, j), at(i + 1, j), at(i, j + 1));
            // The second triangle of a cell needs the point (i + 1, j + 1), which is outside the
            // grid on the slanted border. For n = 32 this gives 528 + 496 = 1024 triangles.
            if (i + j + 1 < n) add(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return out;
}

// Whether two triangles cross: each straddles the other's plane and their intervals on the line
// of the two planes overlap.
bool TrianglesCross(const Tri& a, const Tri& b)
{
    // Finds the stretch that triangle t covers along dir where it meets the plane n.x + d = 0.
    // False means that t lies strictly on one side, and then lo and hi are left unset.
    auto interval = [](const Tri& t, const Vec3D& n, double d, const Vec3D& dir, double& lo, double& hi) {
        double s[3];
        for (int i = 0; i < 3; ++i) s[i] = n.Dot(t.p[i]) + d;
        if ((s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0)) return false;
        lo = 1e300;
        hi = -1e300;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if ((s[i] <= 0 && s[j] >= 0) || (s[i] >= 0 && s[j] <= 0)) {
                // Share of the edge at which the signed distance reaches zero: distances 3 and -1
                // give 3 / 4. With both ends on the plane the division would be 0 / 0; corner i is
                // taken then, and the next edge adds corner j.
                const double w = s[i] == s[j] ? 0.0 : s[i] / (s[i] - s[j]);
                const double x = dir.Dot(t.p[i] + (t.p[j] - t.p[i]) * w);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        return true;
    };
    const Vec3D na = (a.p[1] - a.p[0]).Cross(a.p[2] - a.p[0]);
    const Vec3D nb = (b.p[1] - b.p[0]).Cross(b.p[2] - b.p[0]);
    // Not normalized: both intervals are measured along the same vector, so its length does not
    // change how they compare.
    const Vec3D dir = na.Cross(nb);
    double la, ha, lb, hb;
    if (!interval(a, nb, -nb.Dot(b.p[0]), dir, la, ha)) return false;
    if (!interval(b, na, -na.Dot(a.p[0]), dir, lb, hb)) return false;
    return la <= hb && lb <= ha;
}

long TessellatedCrossings(const std::vector<Tri>& a, const std::vector<Tri>& b)
{
    long count = 0;
    for (const Tri& x : a)
        for (const Tri& y : b) {
            // One patch pair means 1024 x 1024 triangle pairs, so the cheap box test comes first.
            // The strict comparisons let touching boxes through to the full test.
            if (x.hi.x < y.lo.x || y.hi.x < x.lo.x || x.hi.y < y.lo.y || y.hi.y < x.lo.y || x.hi.z < y.lo.z ||
                y.hi.z < x.lo.z)
                continue;
            count += TrianglesCross(x, y);
        }
    return count;
}

void BM_PennyInCubePatchPairs(benchmark::State& state)
{
    Scene scene = MakeScene();
    // The share of pairs that the first hull test drops (hulls built once, outside the timing).
    long dropped = 0;
    for (const UPair<int>& p : scene.pairs) {
        SurfacePatch& a = *scene.cube[p.first];
        SurfacePatch& b = *scene.penny[p.second];
        // Set anew for every pair, so that nothing carries over from one hull test to the next.
        double tol = std::min(a.Tolerance(), b.Tolerance());
        bool coplanar = false;
        if (!a.Hull()->MayIntersect(*b.Hull(), tol, coplanar)) ++dropped;
    }
    double patchSeconds = 0.0;
    double tessSeconds = 0.0;
    long curves = 0;
    long crossings = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const UPair<int>& p : scene.pairs) curves += PatchCurves(*scene.cube[p.first], *scene.penny[p.second]);
        const auto t1 = std::chrono::steady_clock::now();
        // Both tessellations are built again for each pair, and that work counts towards the
        // tessellation time.
        for (const UPair<int>& p : scene.pairs)
            crossings += TessellatedCrossings(Tessellate(scene.cube[p.first]->Surface),
                                              Tessellate(scene.penny[p.second]->Surface));
        const auto t2 = std::chrono::steady_clock::now();
        patchSeconds += std::chrono::duration<double>(t1 - t0).count();
        tessSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(curves);
    benchmark::DoNotOptimize(crossings);
    const double pairCount = static_cast<double>(scene.pairs.size());
    state.counters["pairs"] = pairCount;
    state.counters["hull_drop_share"] = pairCount > 0 ? dropped / pairCount : 0.0;
    // Times and curve counts are summed over all iterations while the pair count is for one pass,
    // hence the factor here and the division for curves_per_pass. In tess_over_patch both sums
    // cover the same passes, so it needs neither.
    state.counters["patch_pairs_per_s"] = patchSeconds > 0 ? pairCount * state.iterations() / patchSeconds : 0.0;
    state.counters["tess_over_patch"] = patchSeconds > 0 ? tessSeconds / patchSeconds : 0.0;
    KelBench::ReportAtExit(std::string(__func__) + " tess_over_patch", state.counters["tess_over_patch"],
                           KelBench::NoGoal());
    state.counters["curves_per_pass"] = state.iterations() > 0 ? double(curves) / state.iterations() : 0.0;
}
BENCHMARK(BM_PennyInCubePatchPairs)->Unit(benchmark::kMillisecond);

}  // namespace
