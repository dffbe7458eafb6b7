// The fracture methods against the solve they follow: on the penny-cracked cylinder under
// inclined tension (full template, 8 layers, one step), each method over the front timed and
// printed as a percentage of CalculiX's wall time solving that model on the same machine (goal
// under 5 %), with the crack-tip fields each call builds (goal: one per material or temperature
// change, so one here). Skipped when ccx is not on the PATH.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "fracture/params/disp_correlation.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/j_rings.hpp"
#include "fracture/params/m_integral.hpp"
#include "testsupport/fracture/template_solver_deck.hpp"
#include "fracture/params/vcct.hpp"

namespace {

using namespace FractureParams;
using namespace FractureParams::testing;

// One CalculiX solve of the cracked cylinder is made on first use and kept, and every method is
// then run on that solved template and its time divided by the solve time. The benchmarks differ
// only in the callable they pass to Share, which does the timing, counts the field builds and
// prints the goal lines. The last benchmark needs no solver: it builds a larger template from an
// exact field and counts field builds alone.
constexpr int kLayers = 8;

struct SolvedPenny {
    Template t;
    double solveSeconds = 0.0;
    bool solved = false;
    // Does the solve in the constructor. When ccx is absent or fails, solved stays false, and
    // users must test it before they read solveSeconds or the results in t.
    SolvedPenny()
        : t(32, 12, kLayers, false, FractureParams::IsotropicCTFields(kE, kNu), Modes(0, 0, 0), 0.0, {1.0}, 1, 1) {
        if (!OnPath("ccx")) return;
        CentreCrackPlate plane{10.0, 100.0, 100.0};
        // Must equal the ring count 12 given to the template above, since both describe the same
        // mesh.
        plane.rings = 12;
        plane.blend = 4;
        // Unit tension along d = (1, 0, 1) / sqrt(2) gives the stress d_i d_j: 0.5 in xx, zz and
        // xz, and zero in each term with y.
        const double h = 0.5;  // sigma sin^2 45
        const double S[3][3] = {{h, 0, h}, {0, 0, 0}, {h, 0, h}};
        std::string listing;
        solved = SolvePennyCrack(t, plane, kLayers, S, "bench", listing, &solveSeconds);
        if (!solved) std::fprintf(stderr, "ccx failed:\n%s\n", listing.c_str());
    }
};

// The static makes the solve happen once per process, inside whichever Share benchmark comes first
// but before its clock starts. A failed solve is not tried again, so the later ones are skipped
// too.
SolvedPenny& Penny() {
    static SolvedPenny p;
    return p;
}

// The method returns its result count so that the call has a value to keep alive. Only the call
// itself is inside the clock; the build counter is read before it starts and after it stops.
void Share(benchmark::State& state, const char* name, const std::function<int(Template&)>& method) {
    SolvedPenny& p = Penny();
    if (!p.solved) {
        state.SkipWithError("ccx not on the PATH or the solve failed");
        return;
    }
    double seconds = 0.0;
    long builds = 0, calls = 0;
    for (auto _ : state) {
        // The counter is a running total that other benchmarks also advance, so only the
        // difference across this call is added.
        const long before = FractureParams::FlawIntegral::FieldBuilds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(method(p.t));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        builds += FractureParams::FlawIntegral::FieldBuilds() - before;
        ++calls;
    }
    // Mean seconds per call over the solve time: three calls taking 0.3 s together against a 10 s
    // solve give 100 * 0.3 / 3 / 10 = 1 percent.
    const double share = 100.0 * seconds / calls / p.solveSeconds;
    state.counters["percent_of_solve"] = share;
    state.counters["field_builds_per_call"] = double(builds) / calls;
    char label[160];
    std::snprintf(label, sizeof label, "%s, share of the %.3f s solve", name, p.solveSeconds);
    KelBench::PrintGoalLine(label, share, KelBench::Under(5.0), "%");
    KelBench::PrintGoalLine(std::string(name) + ", field builds per call", double(builds) / calls,
                            KelBench::AtMost(1.0));
}

// At namespace scope so that the lambdas below can use it without a capture; all the Share
// benchmarks run with these same default parameters.
TemplateParams tp;

void BM_ShareDispCorr(benchmark::State& state) {
    Share(state, "displacement correlation", [](Template& t) {
        KTools::List<CrackParams> out;
        return DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0).Count();
    });
}
// A fixed iteration count spares the library its trial runs, so Share is entered once and its goal
// lines are not printed several times over.
BENCHMARK(BM_ShareDispCorr)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShareCod(benchmark::State& state) {
    Share(state, "crack opening displacements", [](Template& t) {
        KTools::List<CODParams> out;
        return CodMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0).Count();
    });
}
BENCHMARK(BM_ShareCod)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShareMIntegral(benchmark::State& state) {
    Share(state, "M-integral", [](Template& t) {
        KTools::List<CrackParams> out;
        return ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0).Count();
    });
}
BENCHMARK(BM_ShareMIntegral)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShareJRings(benchmark::State& state) {
    Share(state, "element-ring J", [](Template& t) {
        KTools::List<JOnlyParams> out;
        return JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0).Count();
    });
}
BENCHMARK(BM_ShareJRings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShareVcct(benchmark::State& state) {
    Share(state, "virtual crack closure", [](Template& t) {
        KTools::List<CrackParams> out;
        return VcctMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0).Count();
    });
}
BENCHMARK(BM_ShareVcct)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rebuilds on a front of 200 layers and 20 steps of one material at one temperature: one per
// call however many layers and steps.
void BM_MIntegralFieldBuilds(benchmark::State& state) {
    static const FractureParams::IsotropicCTFields field(kE, kNu);
    static Template t(16, 2, 200, false, field, Modes(30.0, 10.0, 5.0), 50.0, std::vector<double>(20, 1.0), 1, 1);
    long builds = 0, calls = 0;
    for (auto _ : state) {
        const long before = FractureParams::FlawIntegral::FieldBuilds();
        KTools::List<CrackParams> out;
        // The list is new in each pass, so results do not pile up from one call to the next.
        ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
        builds += FractureParams::FlawIntegral::FieldBuilds() - before;
        ++calls;
    }
    // The mean over both calls: a build on the first call only would show as 0.5, and one per
    // layer as 200.
    state.counters["field_builds_per_call"] = double(builds) / calls;
    KelBench::PrintGoalLine("M-integral, 200 layers x 20 steps, one material and temperature: field builds per call",
                            double(builds) / calls, KelBench::AtMost(1.0));
}
BENCHMARK(BM_MIntegralFieldBuilds)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

