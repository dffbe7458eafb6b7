// Crack front fitting: FitFrontPoints with the moving polynomial and the cubic spline on
// quarter-circle fronts of 100, 1,000 and 10,000 points, against one order-3 polynomial fitted
// through the same raw points; and the quadratic loop removal of the fits against a
// sort-and-sweep filter of the segment pairs that finds the same crossings. Ratios are printed
// at the end; the 1,000-point fits are expected well under 0.1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "bench/goal_line.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/front_poly_fits.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/numeric/space_poly_fit.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Points = List<Vec3D>;

// Quarter-circle fronts are fitted by FlawFront and by a single polynomial, and looped fronts are
// cleaned by two loop removals, each on its own clock that leaves out the setup. Every benchmark
// passes its total to RecordTime, which stores the mean seconds in this map under a text key such
// as "moving/1000" or "sweep/4000". The key joins a measurement to its baseline, so the texts in
// the benchmarks and in the report have to agree. The two loop removals are compared on the same
// input before either is timed.
std::map<std::string, double>& Seconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

struct Report {
    ~Report()
    {
        auto& s = Seconds();
        std::printf("\n");
        for (int n : {100, 1000, 10000}) {
            const std::string base = "poly3/" + std::to_string(n);
            for (const char* kind : {"moving", "spline"}) {
                const std::string key = std::string(kind) + "/" + std::to_string(n);
                if (s.count(key) && s.count(base) && s[base] > 0.0) {
                    const std::string name =
                        "FitFrontPoints " + std::string(kind) + ", " + std::to_string(n) + " points";
                    // The 1,000-point fits are expected well under 0.1 s; no other size has a goal.
                    KelBench::PrintGoalLine(name, s[key], n == 1000 ? KelBench::Under(0.1) : KelBench::NoGoal(), "s");
                    KelBench::PrintGoalLine(name + " / one order-3 fit", s[key] / s[base], KelBench::NoGoal());
                }
            }
        }
        for (int n : {1000, 4000}) {
            const std::string q = "loops/" + std::to_string(n);
            const std::string w = "sweep/" + std::to_string(n);
            if (s.count(q) && s.count(w) && s[w] > 0.0) {
                const std::string name = "RemoveFrontLoops, " + std::to_string(n) + " points";
                KelBench::PrintGoalLine(name + ": quadratic / sort-and-sweep", s[q] / s[w], KelBench::NoGoal());
            }
        }
    }
} report;

// A closed box from (0, 0, -1) to (2, 2, 1). The bits of i pick the corner: i = 5 has bits 0 and 2
// set, giving (2, 0, 1). The front in QuarterCircle starts on the face y = 0 and ends on the face
// x = 0.
std::unique_ptr<KTools::SearchTreePoly> Box()
{
    auto tree = std::make_unique<KTools::SearchTreePoly>();
    for (int i = 0; i < 8; ++i)
        tree->vertices.Insert(i, Vec3D((i & 1) ? 2.0 : 0.0, (i & 2) ? 2.0 : 0.0, (i & 4) ? 1.0 : -1.0));
    // Each face lists its corners so that the right-hand normal points out of the box: 4, 5, 7, 6
    // runs counter-clockwise seen from above and gives +z. A reordered face would turn its normal
    // inwards.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f) tree->AddPolygon(f, List<int>{faces[f][0], faces[f][1], faces[f][2], faces[f][3]});
    tree->Rebuild();
    return tree;
}

// The quarter-circle corner front a = 1 as cubic arcs (8, or one per 12 front points for the
// denser fronts, as a flaw meshed that finely would have), its n points grown radially by 0.05.
FlawFront QuarterCircle(int n)
{
    Points gp;
    Points gn;
    List<FrontGeomSegment> segs;
    // Gives 8 arcs for 100 points, 83 for 1,000 and 833 for 10,000.
    const int arcs = std::max(8, n / 12);
    const double span = std::numbers::pi / 2.0 / arcs;
    // The usual handle length for a cubic Bezier arc of a unit circle. For 8 arcs the span is
    // about 0.196 rad and k about 0.0655.
    const double k = 4.0 / 3.0 * std::tan(span / 4.0);
    for (int s = 0; s < arcs; ++s) {
        const double u0 = s * span;
        const double u1 = u0 + span;
        const Vec3D p0(std::cos(u0), std::sin(u0), 0.0);
        const Vec3D p3(std::cos(u1), std::sin(u1), 0.0);
        const Vec3D c[4] = {p0, p0 + k * Vec3D(-std::sin(u0), std::cos(u0), 0.0),
                            p3 - k * Vec3D(-std::sin(u1), std::cos(u1), 0.0), p3};
        // On a unit circle about the origin a point is also its own outward radial direction, so
        // the end points serve as directions. Doubled end controls make the curve blend from p0 to
        // p3.
        const Vec3D dir[4] = {p0, p0, p3, p3};
        segs.Append(FrontGeomSegment(KTools::CubicBezCurve(c, 0), KTools::CubicBezCurve(dir, 0)));
        // Neighbouring arcs share an end point, so only the first arc adds its start; gp ends with
        // arcs + 1 points, and gn gets one normal for each.
        if (s == 0) gp.Append(p0);
        gp.Append(p3);
    }
    for (int i = 0; i < gp.Count(); ++i) gn.Append(Vec3D(0, 0, 1));
    CrackGrowth growth;
    // Creates step 0 and front 0, which the loop below indexes directly.
    growth.EnsureFront(0, 0);
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly at the end of the quarter circle, so n
        // must be at least 2.
        const double t = std::numbers::pi / 2.0 * i / (n - 1);
        FrontPoint p;
        p.mask = FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt;
        p.Coord = Vec3D(std::cos(t), std::sin(t), 0.0);
        p.Axes[0] = p.Coord;
        p.Axes[1] = Vec3D(0, 0, 1);
        // Radial direction, plane normal and their cross product form a right-handed set. At (1,
        // 0, 0) the third axis is (0, -1, 0), so it points against the order in which the points
        // are appended.
        p.Axes[2] = p.Coord.Cross(Vec3D(0, 0, 1));
        p.Ext = 0.05;
        growth.steps[0].fronts[0].points.Append(p);
    }
    return FlawFront({gp}, {gn}, {segs}, growth);
}

// Stores the mean, not the total, so runs with different iteration counts compare. A repeated run
// under the same key replaces the earlier value.
void RecordTime(benchmark::State& state, const std::string& key, double total)
{
    if (state.iterations() > 0) Seconds()[key] = total / static_cast<double>(state.iterations());
}

void BM_FitFrontPoints(benchmark::State& state, int type, const char* kind)
{
    const int n = static_cast<int>(state.range(0));
    // The fitter gets only a raw pointer to the tree, so the box is declared first and is
    // destroyed after it.
    auto box = Box();
    FlawFront fitter = QuarterCircle(n);
    fitter.SetSurfaceTree(box.get());
    fitter.refLength = 1e-3;
    FitFrontParams::FitData entry;
    entry.fitType = type;
    double total = 0.0;
    for (auto _ : state) {
        // Parameters and output lists are made afresh for each pass, ahead of the clock, so no fit
        // starts from the results of the one before.
        List<FitFrontParams::FitData> params{entry};
        List<Points> outNew;
        List<Points> outOld;
        List<List<double>> outExt;
        const auto start = std::chrono::steady_clock::now();
        const bool failed = fitter.FitFrontPoints(params, {false}, outNew, outOld, outExt, true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The failure flag is tested first, so outNew[0] is not touched after a failed fit. A
        // result with fewer than half the points, under 500 for n = 1000, is rejected too, since a
        // fit that lost most of the front would give a meaningless time.
        if (failed || outNew[0].Count() < n / 2) {
            state.SkipWithError("fit failed");
            break;
        }
        benchmark::DoNotOptimize(outNew);
    }
    RecordTime(state, std::string(kind) + "/" + std::to_string(n), total);
}

void BM_SinglePoly(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FlawFront fitter = QuarterCircle(n);
    // Taken straight from the constructed fitter, with no surface tree set and no fit run.
    const Points raw = fitter.newPoints[0];
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const KTools::XYZPolyFit fit(3, raw, 0, 0, false);
        // Sampling belongs to the timed work and returns as many points as went in, so the
        // baseline also delivers a whole front.
        const Points samples = fit.Sample(n);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(samples);
    }
    RecordTime(state, "poly3/" + std::to_string(n), total);
}

// A prolate cycloid: two loops in the plane z = 0.
Points LoopedFront(int n)
{
    Points pts;
    for (int i = 0; i < n; ++i) {
        // u covers two turns, 0 to 4 pi. As dx/du = 1 - 1.5 cos u, x runs backwards wherever cos u
        // exceeds 2/3, and around u = 2 pi this makes the curve cross itself.
        const double u = 4.0 * std::numbers::pi * i / (n - 1);
        pts.Append(Vec3D(u - 1.5 * std::sin(u), -1.5 * std::cos(u), 0.0));
    }
    return pts;
}

// The loop removal with its segment pairs found by a sweep over the segments' x ranges: for
// each segment only those later segments whose x range overlaps are tested, in index order.
int RemoveLoopsSweep(Points& points)
{
    const int n = points.Count();
    // Two segments that share no point need at least four points between them.
    if (n < 4) return 0;
    KTools::PointLoop3D loop;
    loop.Append(points[0]);
    loop.Append(points[n - 1]);
    for (int i = 1; i < n - 1; ++i) loop.Append(points[i]);
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    std::vector<Vec3D> flat;
    for (const Vec3D& p : points) {
        const KTools::Vec2D uv = loop.To2D(p);
        // Both segment ends are laid flat at z = 0, so the crossing test works within the plane of
        // the front.
        flat.emplace_back(uv.x, uv.y, 0.0);
    }
    const int segs = n - 1;
    std::vector<int> order(segs);
    for (int s = 0; s < segs; ++s) order[s] = s;
    const auto lo = [&](int s) { return std::min(flat[s].x, flat[s + 1].x); };
    const auto hi = [&](int s) { return std::max(flat[s].x, flat[s + 1].x); };
    // Segments enter the sweep by rising left end, so one that ends left of the current segment
    // cannot overlap any later one and may be dropped for good.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return lo(a) < lo(b); });
    // For every segment, the overlapping segments of higher index.
    std::vector<std::vector<int>> overlaps(segs);
    std::vector<int> active;
    for (int s : order) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](int a) { return hi(a) < lo(s); }), active.end());
        // Whatever is still active starts no later than s and ends no earlier than its start, so
        // the ranges overlap. The pair is filed once, under the lower index: segments 7 and 3 go
        // to overlaps[3] as 7.
        for (int a : active) {
            overlaps[std::min(a, s)].push_back(std::max(a, s));
        }
        active.push_back(s);
    }
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a <= n - 3; ++a) {
        std::vector<int>& cands = overlaps[a];
        // The sweep filed the candidates by x, but the loop below stops at the first crossing,
        // which has to be the one of lowest index.
        std::sort(cands.begin(), cands.end());
        for (int i : cands) {
            // Segment a + 1 shares an end point with a and would count as a crossing.
            if (i < a + 2) continue;
            if (FlawFront::SegmentsIntersect(flat[a], flat[a + 1], flat[i], flat[i + 1])) {
                pairs.emplace_back(a, i);
                break;
            }
        }
    }
    std::vector<bool> marked(n, false);
    std::size_t k = 0;
    // Pairs come with rising first index, at most one for each segment, so overlapping loops are
    // neighbours in the list. For (2, 9), (5, 12), (20, 25) the bound grows from 9 to 12, 20 lies
    // beyond it, and the first two form a group. Points 2 to 11 and 20 to 24 are marked, 15 in
    // all.
    while (k < pairs.size()) {
        const int a0 = pairs[k].first;
        int bound = pairs[k].second;
        std::size_t end = k + 1;
        while (end < pairs.size() && pairs[end].first > a0 && pairs[end].first <= bound) {
            bound = std::max(bound, pairs[end].second);
            ++end;
        }
        for (std::size_t g = k; g < end; ++g)
            for (int idx = pairs[g].first; idx <= pairs[g].second - 1; ++idx) marked[idx] = true;
        k = end;
    }
    Points kept;
    int removed = 0;
    for (int i = 0; i < n; ++i) {
        if (marked[i]) ++removed;
        else kept.Append(points[i]);
    }
    points = kept;
    return removed;
}

void BM_RemoveLoops(benchmark::State& state, bool sweep)
{
    const int n = static_cast<int>(state.range(0));
    const Points front = LoopedFront(n);
    // Both must remove the same points.
    Points a = front;
    Points b = front;
    const int ra = FrontFits::RemoveFrontLoops(a);
    const int rb = RemoveLoopsSweep(b);
    bool same = ra == rb && a.Count() == b.Count();
    for (int i = 0; same && i < a.Count(); ++i) same = a[i] == b[i];
    // A count of zero is refused as well: on a front without loops the two would agree without
    // having been tested.
    if (!same || ra == 0) {
        state.SkipWithError("the two loop removals differ");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        // The removal changes its argument, so each pass works on a new copy, made before the
        // clock starts.
        Points work = front;
        const auto start = std::chrono::steady_clock::now();
        const int removed = sweep ? RemoveLoopsSweep(work) : FrontFits::RemoveFrontLoops(work);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(removed);
    }
    RecordTime(state, std::string(sweep ? "sweep/" : "loops/") + std::to_string(n), total);
}

}  // namespace

// The last argument becomes the first half of the result key, so it has to be "moving" or "spline"
// as the report spells them, and the sizes must be ones the report looks up.
BENCHMARK_CAPTURE(BM_FitFrontPoints, moving, FitFrontParams::MOVING_POLY, "moving")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitFrontPoints, spline, FitFrontParams::CUBIC_SPLINE, "spline")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SinglePoly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The flag chooses both the algorithm and the key prefix, "loops/" for false and "sweep/" for
// true; a ratio needs both variants at the same size.
BENCHMARK_CAPTURE(BM_RemoveLoops, quadratic, false)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveLoops, sweep, true)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
