// Direction of largest shear on the four {111} planes along a front of 500 points, two load
// steps each: one crack-tip field object per evaluation (42 scan evaluations per plane and point
// plus the refinements) against one per load item. Both give the same answers; the ratio is
// printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/goal_line.hpp"
#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/growth/resolved_sifs.hpp"

namespace {

constexpr int kPoints = 500;

struct Timings {
    double perEvaluation = 0.0, perItem = 0.0;
    ~Timings() {
        if (perEvaluation > 0.0 && perItem > 0.0)
            KelBench::PrintGoalLine("\nMaxDirAlongFront, fields per evaluation / fields per load item time ratio",
                                    perEvaluation / perItem, KelBench::NoGoal());
    }
} timings;

// An orthotropic compliance turned out of its symmetry axes: the coupled anisotropic fields.
KTools::MatCompliance TurnedOrthotropic() {
    KTools::MatCompliance S;
    S(0, 0) = 1.0 / 3e5;
    S(1, 1) = 1.0 / 1e5;
    S(2, 2) = 1.0 / 2e5;
    S(0, 1) = S(1, 0) = -0.25 / 3e5;
    S(0, 2) = S(2, 0) = -0.3 / 3e5;
    S(1, 2) = S(2, 1) = -0.2 / 1e5;
    S(3, 3) = 1.0 / 6e4;
    S(4, 4) = 1.0 / 4e4;
    S(5, 5) = 1.0 / 8e4;
    const double c = std::cos(0.5), s = std::sin(0.5);
    FractureParams::Mat3 R;
    R[0][0] = 1.0;
    R[1][1] = c;
    R[1][2] = s;
    R[2][1] = -s;
    R[2][2] = c;
    return FractureParams::CrackTipFields::RotateCompliance(S, R);
}

struct Front {
    ResolvedSifs::LoadItems items[kPoints];
    double R[3][3] = {{0.8, 0.6, 0.0}, {-0.6, 0.8, 0.0}, {0.0, 0.0, 1.0}};
    KTools::Vec3D F[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Front() {
        const KTools::MatCompliance C = TurnedOrthotropic();
        for (int i = 0; i < kPoints; ++i) {
            const double t = static_cast<double>(i) / kPoints;
            items[i].Append({KTools::Vec3D(10.0 + 5.0 * t, 2.0 - 3.0 * t, 1.0 + t), C});
            items[i].Append({KTools::Vec3D(-2.0 + t, 1.0, 0.5 - t), C});
        }
    }
};

const Front& TheFront() {
    static const Front front;
    return front;
}

double Run(bool fieldsPerItem, double& checksum) {
    const Front& f = TheFront();
    const auto start = std::chrono::steady_clock::now();
    checksum = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        const ResolvedSifs::MaxDirResolved r = ResolvedSifs::MaxDirOfItems(f.items[i], f.R, f.F, fieldsPerItem);
        checksum += r.shear[4] + r.angle[4];
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FieldsPerEvaluation(benchmark::State& state) {
    double total = 0.0, sum = 0.0;
    for (auto _ : state) total += Run(false, sum);
    timings.perEvaluation = total / static_cast<double>(state.iterations());
    double other = 0.0;
    Run(true, other);
    if (other != sum) {
        std::fprintf(stderr, "answers differ: %.17g vs %.17g\n", sum, other);
        std::abort();
    }
}
BENCHMARK(BM_FieldsPerEvaluation)->Unit(benchmark::kMillisecond);

void BM_FieldsPerLoadItem(benchmark::State& state) {
    double total = 0.0, sum = 0.0;
    for (auto _ : state) total += Run(true, sum);
    timings.perItem = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FieldsPerLoadItem)->Unit(benchmark::kMillisecond);

}  // namespace
