// Crack-tip field evaluation per call (UnitStressesAt, UnitDisplacementsAt of the isotropic,
// uncoupled and coupled anisotropic classes) against the Williams fields written inline, and
// the layer iterator's Next per layer against copying the same layer arrays. Goal: the coupled
// anisotropic class within 5x of the inline evaluation; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/goal_line.hpp"
#include "fracture/params/iterators/crack_families.hpp"
#include "fracture/params/iterators/crack_tip_fields.hpp"

namespace {

using namespace FractureParams;

// Each benchmark sweeps the same 256 points near the crack tip, or the same 64 layers, and leaves
// its mean seconds in the shared timings object, whose destructor turns them into ratios when the
// process ends. The inline Williams sweeps are the denominators for the three field classes, and
// the array copy is the one for the layer iterator. Timed does the clocking for all of them, so
// both sides of a ratio carry the same overhead. A ratio is printed only when both of its
// benchmarks have run, since a benchmark filter can leave either out.
constexpr double kPi = 3.14159265358979323846;
constexpr int kPoints = 256;

// Runs from 0.01 to about 0.508. The offset keeps r above zero, because the stresses grow as
// 1/sqrt(r) and have no finite value at the tip itself.
double R(int i) { return 0.01 + 0.5 * i / kPoints; }
// Runs from -3.1 to about 3.076, so no sample lands on the crack faces at plus or minus pi.
double Theta(int i) { return -3.1 + 6.2 * i / kPoints; }

// A zero means "not measured", and the destructor relies on that to skip a ratio and to avoid
// dividing by zero. The index k of stress and disp is the benchmark argument and the index used by
// Field, so the three names must stay in that order.
struct Timings {
    double inlineStress = 0, inlineDisp = 0, stress[3] = {}, disp[3] = {}, next = 0, copy = 0;
    ~Timings() {
        const char* names[3] = {"isotropic", "uncoupled anisotropic", "coupled anisotropic"};
        std::printf("\n");
        for (int k = 0; k < 3; ++k) {
            if (inlineStress > 0 && stress[k] > 0)
                KelBench::PrintGoalLine(std::string("UnitStressesAt ") + names[k] + " / inline Williams",
                                        stress[k] / inlineStress, k == 2 ? KelBench::AtMost(5.0) : KelBench::NoGoal());
            if (inlineDisp > 0 && disp[k] > 0)
                KelBench::PrintGoalLine(std::string("UnitDisplacementsAt ") + names[k] + " / inline Williams",
                                        disp[k] / inlineDisp, k == 2 ? KelBench::AtMost(5.0) : KelBench::NoGoal());
        }
        if (next > 0 && copy > 0)
            KelBench::PrintGoalLine("LayerIterator::Next / copying the layer arrays", next / copy, KelBench::NoGoal());
    }
} timings;

// Returns the mean seconds of one call of body. The library may call a benchmark several times
// with growing iteration counts; each call assigns its result to timings anew, so the last run is
// the one reported.
template <class Body>
double Timed(benchmark::State& state, Body body) {
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / static_cast<double>(state.iterations());
}

// Each off-diagonal pair is set to one value to keep the matrix symmetric, a Poisson ratio over
// the modulus of its first axis: -0.25 / 3e5 for axes 0 and 1. No term linking normal and shear
// strain is set here; the rotation in Field brings those in.
KTools::MatCompliance Orthotropic() {
    KTools::MatCompliance S;
    S(0, 0) = 1.0 / 3e5;
    S(1, 1) = 1.0 / 1e5;
    S(2, 2) = 1.0 / 2e5;
    S(0, 1) = S(1, 0) = -0.25 / 3e5;
    S(0, 2) = S(2, 0) = -0.3 / 3e5;
    S(1, 2) = S(2, 1) = -0.2 / 1e5;
    S(3, 3) = 1.0 / 0.6e5;
    S(4, 4) = 1.0 / 0.5e5;
    S(5, 5) = 1.0 / 0.8e5;
    return S;
}

// All three objects are built on the first call, whichever k is asked for, and kept until exit.
// Callers fetch the reference before they enter Timed, so construction is not in the measured
// time. k must be 0, 1 or 2, as the array is not range-checked.
const CrackTipFields& Field(int k) {
    static const IsotropicCTFields iso(2.1e5, 0.3);
    static const ZSymCTFields zsym(Orthotropic());
    // Turning the orthotropic material 30 degrees about x mixes the y and z axes, so it is no
    // longer symmetric about the plane normal to the front. In-plane and out-of-plane loading then
    // couple, which is the case the third class has to handle.
    static const AnisoCTFields aniso([] {
        Mat3 Rx;
        Rx[0][0] = 1.0;
        Rx[1][1] = Rx[2][2] = std::cos(kPi / 6);
        Rx[1][2] = std::sin(kPi / 6);
        Rx[2][1] = -std::sin(kPi / 6);
        return CrackTipFields::RotateCompliance(Orthotropic(), Rx);
    }());
    const CrackTipFields* all[3] = {&iso, &zsym, &aniso};
    return *all[k];
}

void BM_InlineWilliamsStress(benchmark::State& state) {
    timings.inlineStress = Timed(state, [] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double r = R(i), t = Theta(i), F = 1.0 / std::sqrt(2 * kPi * r);
            const double s = std::sin(t / 2), c = std::cos(t / 2), s3 = std::sin(1.5 * t), c3 = std::cos(1.5 * t);
            // Rows are the xx, yy, xy, yz and zx stresses, columns the modes I, II and III, for
            // unit stress intensity factors.
            double m[5][3] = {{F * c * (1 - s * s3), -F * s * (2 + c * c3), 0},
                              {F * c * (1 + s * s3), F * s * c * c3, 0},
                              {F * s * c * c3, F * c * (1 - s * s3), 0},
                              {0, 0, F * c},
                              {0, 0, -F * s}};
            // Only m[1][0] enters the sum, so without this the compiler could drop the other
            // fourteen entries and the baseline would look too cheap.
            benchmark::DoNotOptimize(m);
            sum += m[1][0];
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_InlineWilliamsDisplacement(benchmark::State& state) {
    // The shear modulus is E / (2 (1 + nu)) = 2.1e5 / 2.6, about 80769, from the same E and nu as
    // the isotropic object in Field. The terms in 1 - 2 nu and 2 - 2 nu below are the plane strain
    // form.
    const double mu = 2.1e5 / 2.6, nu = 0.3;
    timings.inlineDisp = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double r = R(i), t = Theta(i), H = std::sqrt(r / (2 * kPi));
            const double s = std::sin(t / 2), c = std::cos(t / 2);
            double u[3][3] = {{(1 - 2 * nu + s * s) * c * H / mu, (2 - 2 * nu + c * c) * s * H / mu, 0},
                              {(2 - 2 * nu - c * c) * s * H / mu, (2 * nu - 1 + s * s) * c * H / mu, 0},
                              {0, 0, std::sqrt(2 * r / kPi) * s / mu}};
            benchmark::DoNotOptimize(u);
            sum += u[1][0];
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_UnitStressesAt(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const CrackTipFields& f = Field(k);
    timings.stress[k] = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const Mat53 m = f.UnitStressesAt(R(i), Theta(i));
            sum += m[1][0];
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_UnitDisplacementsAt(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const CrackTipFields& f = Field(k);
    timings.disp[k] = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const Mat3 m = f.UnitDisplacementsAt(R(i), Theta(i));
            sum += m[1][0];
        }
        benchmark::DoNotOptimize(sum);
    });
}

// A straight wedge-front template of n = 16 positions, 4 rings and 64 layers with one step.
struct Template {
    KTools::FemModel model;
    KTools::FemResults results;
    // Holds the addresses of the model and results members beside it, so a Template must stay
    // where it was built; a copy would still point into the first object.
    LayerIteratorParams params;
    int layers = 64;
    Template() {
        const int n = 16, rings = 4;
        int id = 1;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        auto add = [&](double r, double t, double z) {
            model.AddNode(id, KTools::Vec3D{r * std::cos(t), r * std::sin(t), z}, 0);
            results.AddVector(id, 0, KTools::FemResults::kDisplacement, KTools::Vec3D{1e-3 * r, 0, 0},
                              KTools::ResultsId{1, 1});
            params.nodes.Append(id++);
        };
        // Two planes per layer plus a closing one: 64 layers give 129 planes, with even j for
        // corner planes and odd j for mid planes. Nodes are appended plane by plane from the tip
        // outwards, and the strides below count on exactly this order.
        for (int j = 0; j <= 2 * layers; ++j) {
            add(0, 0, 0.1 * j);
            for (int r = 0; r < rings; ++r) {
                if (j % 2 == 0) {
                    // The angle runs from -pi to pi with both ends included, so the two crack
                    // faces get separate nodes at the same place.
                    for (int k = 0; k <= n; ++k) add(0.1 * r + 0.05, -kPi + 2 * kPi * k / n, 0.1 * j);
                    for (int m = 0; m <= 2 * n; ++m) add(0.1 * (r + 1), -kPi + kPi * m / n, 0.1 * j);
                } else {
                    for (int k = 0; k <= n; ++k) add(0.1 * (r + 1), -kPi + 2 * kPi * k / n, 0.1 * j);
                }
            }
        }
        params.rings = params.ringsToLoad = rings;
        params.circumferentialElements = n;
        // Nodes per plane: the tip, then for each ring (n + 1) + (2n + 1) on a corner plane and n
        // + 1 on a mid plane. With n = 16 and 4 rings that is 1 + 4 * 50 = 201 and 1 + 4 * 17 =
        // 69. A change to the loops above must be repeated here.
        params.cornerStride = 1 + rings * (3 * n + 2);
        params.midStride = 1 + rings * (n + 1);
        params.model = &model;
        params.results = &results;
        params.steps.Append(StepRef{1, 1, true});
    }
};

// One timed body walks the whole front, First included, and the division by the layer count gives
// the cost per layer.
void BM_LayerNext(benchmark::State& state) {
    static Template t;
    CrackLayerIterator it(t.params);
    timings.next = Timed(state, [&] {
        for (it.First(); it.More(); it.Next()) benchmark::DoNotOptimize(it.Window().coordinates.section[1]);
    }) / t.layers;
}

void BM_CopyLayerArrays(benchmark::State& state) {
    static Template t;
    CrackLayerIterator it(t.params);
    it.First();
    const LayerWindow& w = it.Window();
    // Every section is copied to the start of the same buffers, so they need only hold the largest
    // one; three times the corner count leaves ample room for that.
    std::vector<KTools::Vec3D> coords(3 * w.coordinates.cornerCount), disp(coords.size());
    std::vector<int> ids(coords.size());
    timings.copy = Timed(state, [&] {
        // The window stays on the first layer, so the same three sections are copied 64 times, and
        // the division by the layer count below matches the one in BM_LayerNext.
        for (int l = 0; l < t.layers; ++l)
            for (int s = 0; s < 3; ++s) {
                const int c = w.coordinates.Count(s);
                std::memcpy(coords.data(), w.coordinates.section[s], c * sizeof(KTools::Vec3D));
                std::memcpy(disp.data(), w.displacements[0].section[s], c * sizeof(KTools::Vec3D));
                std::memcpy(ids.data(), w.nodeIds.section[s], c * sizeof(int));
                benchmark::DoNotOptimize(coords.data());
            }
    }) / t.layers;
}

}  // namespace

BENCHMARK(BM_InlineWilliamsStress);
BENCHMARK(BM_InlineWilliamsDisplacement);
BENCHMARK(BM_UnitStressesAt)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_UnitDisplacementsAt)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LayerNext);
BENCHMARK(BM_CopyLayerArrays);
