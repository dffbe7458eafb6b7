#include "fracture/growth/step_integrator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fracture/growth/step_predictor.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using namespace fatigue_test;
using KTools::Vec3D;

// Straight fronts along z at x = a[i], each of n points, KI per point from k(step, point).
struct History {
    CrackGrowth cg;
    GrowthParams gp;
    CrackGrowthRate rates;

    History(const std::vector<double>& a, int n, const std::function<double(int, int)>& k)
    {
        for (int s = 0; s < static_cast<int>(a.size()); ++s) {
            cg.EnsureFront(s, 0);
            for (int p = 0; p < n; ++p) {
                FrontPoint fp;
                fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
                fp.NPos = static_cast<double>(p) / (n - 1);
                fp.Coord = Vec3D(a[s], 0.0, p);
                fp.Ks.Append(Vec3D(k(s, p), 0.0, 0.0));
                cg.steps[s].fronts[0].points.Append(fp);
            }
        }
        gp.current_growth_model = &rates;
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        gp.load_schedule_data->AddEvent(Cyclic(1, 1));
        gp.load_schedule_data->SetRepeatCount(-1);
    }
    PowerLaw& Paris(double c, double m)
    {
        rates.cycleModel = std::make_unique<PowerLaw>(c, m);
        return static_cast<PowerLaw&>(*rates.cycleModel);
    }
};

// Counts the progress calls; answers false from the given step on.
class Recorder : public IntegrationStatus {
public:
    explicit Recorder(int cancelAt = -1) : cancelAt_(cancelAt) {}
    void Start(bool d) override { detailed = d, ++starts; }
    bool StepProgress(int done, int) override { return cancelAt_ < 0 || done < cancelAt_; }
    bool PointProgress(int, int) override { return true; }
    bool CyclesProgress(int) override { return true; }
    void Finish() override { ++finishes; }
    bool detailed = false;
    int starts = 0, finishes = 0;

private:
    int cancelAt_;
};

TEST(StepIntegration, EdgeCrackLifeOverThirtyRecordedSteps)
{
    const double C = 1e-11, m = 3.0, dS = 100.0;
    std::vector<double> a;
    for (int i = 0; i <= 30; ++i) a.push_back(0.001 * std::pow(10.0, i / 30.0));
    History h(a, 3, [&](int s, int) { return 1.12 * dS * std::sqrt(M_PI * a[s]); });
    h.Paris(C, m);
    Recorder progress;
    KTools::List<IntegrationData> steps;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    EXPECT_EQ(RunStepIntegration(input, 0, 0.075, 0.925, steps, &progress), StopCode::STEP_LENGTH);
    ASSERT_EQ(steps.Count(), 30);
    double life = 0.0;
    for (int i = 0; i < 30; ++i) life += static_cast<double>(steps[i].stepCycles);
    const double c = 1.12 * dS * std::sqrt(M_PI);
    const double exact = 2.0 * (1.0 / std::sqrt(0.001) - 1.0 / std::sqrt(0.01)) / (C * c * c * c);
    EXPECT_NEAR(life, exact, 1e-3 * exact);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_FALSE(progress.detailed);
    EXPECT_NEAR(steps[0].meanFraction, 1.0, 1e-9);
}

TEST(StepIntegration, ExtensionBetweenCurvedFrontsIsMeasuredOnTheirCurves)
{
    // Half-circle fronts about the z axis: radius 2 sampled every 10 degrees, then radius 2.06
    // sampled every 10 degrees half a spacing further on (a remeshed front rarely puts its
    // points where the old ones were). At one K the step's cycles are the radial growth over
    // C K^2. Measured to the straight segments between the new points, each extension would
    // lose up to the chords' sag (2.06 (1 - cos 5 deg) = 7.8e-3, 13 % of the growth).
    const double a0 = 2.0, a1 = 2.06, K = 160.0, C = 2e-10;
    CrackGrowth cg;
    const auto front = [&](int s, double radius, double first, int count) {
        cg.EnsureFront(s, 0);
        for (int k = 0; k < count; ++k) {
            const double t = (first + 10.0 * k) * M_PI / 180.0;
            FrontPoint fp;
            fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            fp.NPos = static_cast<double>(k) / (count - 1);
            fp.Coord = Vec3D(radius * std::cos(t), radius * std::sin(t), 0.0);
            fp.Axes[0] = Vec3D(std::cos(t), std::sin(t), 0.0);
            fp.Axes[1] = Vec3D(0.0, 0.0, 1.0);
            fp.Axes[2] = Vec3D(-std::sin(t), std::cos(t), 0.0);
            fp.Ks.Append(Vec3D(K, 0.0, 0.0));
            cg.steps[s].fronts[0].points.Append(fp);
        }
    };
    front(0, a0, 0.0, 19);
    front(1, a1, -5.0, 20);
    GrowthParams gp;
    CrackGrowthRate rates;
    rates.cycleModel = std::make_unique<PowerLaw>(C, 2.0);
    gp.current_growth_model = &rates;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    gp.load_schedule_data->AddEvent(Cyclic(1, 1));
    gp.load_schedule_data->SetRepeatCount(-1);
    StepIntegrator integrator(cg, gp, nullptr);
    integrator.lower = 0.075;
    integrator.upper = 0.925;
    IntegrationData r;
    ASSERT_EQ(integrator.IntegrateStep(0, 0, 0.0, 0, r), StopCode::STEP_LENGTH);
    const double exact = (a1 - a0) / (C * K * K);
    EXPECT_NEAR(static_cast<double>(r.stepCycles), exact, 2e-3 * exact);
    for (const auto& d : integrator.points) {
        if (!d.active) continue;
        SCOPED_TRACE(d.point);
        EXPECT_NEAR(std::hypot(d.target.x, d.target.y), a1, 1e-4);
    }
}

TEST(StepIntegration, SingleStepResumesThePassOfTheEarlierSteps)
{
    // Two blocks at constant K: the single-step form from the cumulative cycles of the first
    // step equals the second step of a life integration.
    std::vector<double> a{0.0, 0.01, 0.02};
    History h(a, 3, [](int, int) { return 20.0; });
    h.Paris(1e-9, 3.0);
    h.gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    h.gp.load_schedule_data->AddEvent(Cyclic(1, 150));
    h.gp.load_schedule_data->AddEvent(Cyclic(1, 70, 0.5));
    h.gp.load_schedule_data->SetRepeatCount(-1);
    KTools::List<IntegrationData> steps;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    ASSERT_EQ(RunStepIntegration(input, 0, 0.075, 0.925, steps, nullptr), StopCode::STEP_LENGTH);
    ASSERT_EQ(steps.Count(), 2);
    StepIntegrator single(h.cg, h.gp, nullptr);
    IntegrationData r;
    EXPECT_EQ(single.IntegrateStep(1, steps[0].stepCycles, 0.0, 0, r), StopCode::STEP_LENGTH);
    EXPECT_NEAR(static_cast<double>(r.stepCycles), static_cast<double>(steps[1].stepCycles), 1.0);
    EXPECT_EQ(r.cumulativeCycles, steps[0].stepCycles + r.stepCycles);
}

// A schedule of one cycle a pass: each step's passes are its cycles and the running total of
// the passes is that of the cycles, as a growth step stores them (the life counted none).
TEST(StepIntegration, PassesOfALifeAreCountedOnFromStepToStep)
{
    std::vector<double> a{0.0, 0.01, 0.02, 0.035};
    History h(a, 3, [](int s, int) { return 20.0 + 5.0 * s; });
    h.Paris(1e-9, 3.0);
    KTools::List<IntegrationData> steps;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    ASSERT_EQ(RunStepIntegration(input, 0, 0.075, 0.925, steps, nullptr), StopCode::STEP_LENGTH);
    ASSERT_EQ(steps.Count(), 3);
    std::int64_t cycles = 0;
    for (int i = 0; i < steps.Count(); ++i) {
        SCOPED_TRACE(i);
        cycles += steps[i].stepCycles;
        EXPECT_GT(steps[i].stepCycles, 0);
        EXPECT_EQ(steps[i].passes, steps[i].stepCycles);
        EXPECT_EQ(steps[i].totalPasses, cycles);
    }
}

TEST(StepIntegration, EdgeCasesOfTheDriver)
{
    std::vector<double> a{0.0, 0.01, 0.02};
    {
        History h(a, 3, [](int, int) { return 20.0; });
        h.Paris(1e-9, 3.0);
        // A start at the last but one step: nothing to do.
        KTools::List<IntegrationData> steps;
        StepIntegrator si(h.cg, h.gp, nullptr);
        KTools::List<std::int64_t> cumulative;
        EXPECT_EQ(si.IntegrateSteps(2, cumulative, steps, nullptr), 0);
        EXPECT_EQ(cumulative.Count(), 1);
        EXPECT_EQ(steps.Count(), 0);
        // A cancel from the progress throws.
        Recorder cancel(1);
        EXPECT_THROW(si.IntegrateSteps(0, cumulative, steps, &cancel), StepIntegrator::UserCancel);
    }
    {
        // A schedule of exactly one cycle.
        History h(a, 3, [](int, int) { return 20.0; });
        h.Paris(1e-9, 3.0);
        h.gp.load_schedule_data->SetRepeatCount(1);
        KTools::List<IntegrationData> steps;
        StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
        EXPECT_EQ(RunStepIntegration(input, 0, 0.075, 0.925, steps, nullptr), StopCode::ONE_CYCLE);
    }
    {
        // A front of one point cannot be integrated.
        History h(a, 3, [](int, int) { return 20.0; });
        h.cg.steps[1].fronts[0].points.Remove(2);
        h.cg.steps[1].fronts[0].points.Remove(1);
        StepIntegrator si(h.cg, h.gp, nullptr);
        EXPECT_THROW(si.FindTargets(1), StepIntegrator::MissingData);
    }
}

TEST(StepIntegration, CriticalPointAloneMakesTheMeanWithoutDividingByZero)
{
    // Five points, three inside the bounds; the middle one reaches the critical range on its
    // way: the step is that point's alone and the deviations over one point are 0.
    std::vector<double> a{0.0, 0.01};
    History h(a, 5, [](int s, int p) { return p == 2 && s == 1 ? 40.0 : 20.0; });
    h.Paris(1e-9, 3.0).critical = 30.0;
    StepIntegrator si(h.cg, h.gp, nullptr);
    IntegrationData r;
    EXPECT_EQ(si.IntegrateStep(0, 0, 0.0, 0, r), StopCode::K_CRITICAL);
    EXPECT_NEAR(r.meanFraction, 0.5, 1e-3);
    EXPECT_EQ(r.cyclesStdDeviation, 0.0);
    EXPECT_EQ(r.fractionStdDeviation, 0.0);
    EXPECT_TRUE(std::isfinite(r.cyclesMeanDeviation));
    EXPECT_GT(r.maxCycles, r.minCycles);
}

TEST(StepIntegration, TargetsOnTheNextFront)
{
    // The next front is tilted: point k of the current front meets it at z = k, x = 0.01 + 0.001 k.
    std::vector<double> a{0.0, 0.01};
    History h(a, 3, [](int, int) { return 20.0; });
    for (int p = 0; p < 3; ++p) h.cg.steps[1].fronts[0].points[p].Coord = Vec3D(0.01 + 0.001 * p, 0.0, p);
    StepIntegrator si(h.cg, h.gp, nullptr);
    si.FindTargets(0);
    ASSERT_EQ(si.points.Count(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(si.points[p].active);
        EXPECT_NEAR(si.points[p].target.x, 0.01 + 0.001 * p, 1e-12);
    }
    // A next front behind the current one gives no target.
    for (int p = 0; p < 3; ++p) h.cg.steps[1].fronts[0].points[p].Coord = Vec3D(-0.01, 0.0, p);
    si.FindTargets(0);
    EXPECT_FALSE(si.points[1].active);
}

TEST(StepIntegration, TargetsCarryTheBlendedResolvedRecords)
{
    // The next front's points sit a quarter spacing below the planes of the current ones, so
    // every current point meets its target segment at t = 0.25; KI alternates 10, 30, 10, 30.
    History h({0.0, 0.01}, 3, [](int s, int p) { return s == 0 ? 20.0 : 10.0 + 20.0 * (p % 2); });
    auto& next = h.cg.steps[1].fronts[0].points;
    FrontPoint extra = next[2];
    next.Append(extra);
    for (int p = 0; p < next.Count(); ++p) {
        next[p].Coord = Vec3D(0.01, 0.0, p - 0.25);
        next[p].Ks[0] = Vec3D(10.0 + 20.0 * (p % 2), 0.0, 0.0);
        next[p].SectId[0] = 1;
    }
    IsoModel iso;
    KTools::MaterialTable table(iso.model);
    StepIntegrator si(h.cg, h.gp, &table);
    si.FindTargets(0);
    si.PrepareTargetData(0);
    ASSERT_TRUE(si.points[1].active);
    EXPECT_NEAR(si.points[1].t, 0.25, 1e-12);
    EXPECT_EQ(si.points[1].targetView.firstTable.Count(), 0);  // not asked for

    h.gp.crystallographic_ks = true;
    si.PrepareTargetData(0);
    FrontPointView atTen;
    si.AddResolvedSifs(1, 0, 0, atTen);
    ASSERT_EQ(atTen.firstTable.Count(), 1);
    ASSERT_GT(atTen.firstTable[0].x, 0.0);
    // Resolution is linear in K along one direction: the middle point's target blends 30 and 10
    // (K = 25), the outer ones 10 and 30 (K = 15), so their records are 2.5 and 1.5 times those
    // of K = 10.
    for (int i = 0; i < si.points.Count(); ++i) {
        SCOPED_TRACE(i);
        const double f = i == 1 ? 2.5 : 1.5;
        const FrontPointView& v = si.points[i].targetView;
        ASSERT_EQ(v.firstTable.Count(), 1);
        ASSERT_EQ(v.secondTable.Count(), 1);
        const KTools::Vec4D& a = v.firstTable[0];
        const KTools::Vec4D& b = atTen.firstTable[0];
        EXPECT_NEAR(a.x, f * b.x, 1e-9 * b.x);
        EXPECT_NEAR(a.w, f * b.w, 1e-9 * b.x);
        EXPECT_NEAR(v.secondTable[0].y, f * atTen.secondTable[0].y, 1e-9 * b.x);
        EXPECT_NEAR(v.extra[0], f * atTen.extra[0], 1e-9 * b.x);
    }
    // Without the material table the resolution is refused, as for the current point.
    StepIntegrator noTable(h.cg, h.gp, nullptr);
    noTable.FindTargets(0);
    EXPECT_THROW(noTable.PrepareTargetData(0), std::invalid_argument);
}

}  // namespace

namespace {

// A map of `steps` load steps, each labelled `label` and its number.
LoadStepMap LabelledMap(int steps, const char* label)
{
    LoadStepMap map;
    for (int n = 1; n <= steps; ++n) {
        map.EnsureLoadSteps(n);
        map.SetLabel(n, KTools::String::Format("%s %d", label, n));
    }
    return map;
}

std::vector<std::string> Labels(const LoadStepMap& map)
{
    std::vector<std::string> labels;
    for (int n = 1; n <= map.NumLoadSteps(); ++n) labels.emplace_back(map.GetLabel(n).CStr());
    return labels;
}

}  // namespace

TEST(StepIntegration, NewGrowthParamsTakeTheHistorysMapUnlessTheyHaveOne)
{
    const std::vector<double> a{0.0, 0.01};
    History h(a, 3, [](int, int) { return 20.0; });
    h.Paris(1e-9, 3.0);
    h.cg.SetLoadStepMap(0, LabelledMap(2, "history"));
    StepIntegrator si(h.cg, h.gp, nullptr);

    GrowthParams bare;   // neither a map nor a schedule
    si.SetGrowthParams(&bare);
    ASSERT_NE(bare.load_step_map, nullptr);
    EXPECT_EQ(Labels(*bare.load_step_map), (std::vector<std::string>{"history 1", "history 2"}));
    EXPECT_NE(bare.load_schedule_data, nullptr);

    GrowthParams own;
    own.load_step_map = std::make_unique<LoadStepMap>(LabelledMap(3, "own"));
    const LoadStepMap* ownMap = own.load_step_map.get();
    si.SetGrowthParams(&own);
    EXPECT_EQ(own.load_step_map.get(), ownMap);
    EXPECT_EQ(Labels(*own.load_step_map), (std::vector<std::string>{"own 1", "own 2", "own 3"}));
    si.SetGrowthParams(nullptr);   // allowed; parameters are set again before the next integration

    // The integration runs on the parameters set last: twice the Paris coefficient, half the
    // cycles for the same crack growth (da/dN = C dK^m).
    KTools::List<IntegrationData> steps;
    KTools::List<std::int64_t> cumulative;
    History other(a, 3, [](int, int) { return 20.0; });
    other.Paris(2e-9, 3.0);
    si.SetGrowthParams(&h.gp);
    const int code = si.IntegrateSteps(0, cumulative, steps, nullptr);
    ASSERT_EQ(steps.Count(), 1);
    const double slow = double(steps[0].stepCycles);
    si.SetGrowthParams(&other.gp);
    EXPECT_EQ(si.IntegrateSteps(0, cumulative, steps, nullptr), code);
    ASSERT_EQ(steps.Count(), 1);
    const double fast = double(steps[0].stepCycles);
    const double exact = 0.01 / (1e-9 * 20.0 * 20.0 * 20.0);
    EXPECT_NEAR(slow, exact, 1.0);
    EXPECT_NEAR(fast, exact / 2.0, 1.0);
}

// The life table of a subcritical growth history: the edge crack of the first test (K =
// 1.12 dS sqrt(pi a) at the recorded depths, Paris law), from several start steps. Between two
// recorded steps K runs linearly with the depth, so one increment's life is the closed form
// N = (a1 - a0) (1/K0^2 - 1/K1^2) / (2 C (K1 - K0)) for m = 3 (the integrator's own steps keep
// each increment within 0.5 % of it); the sum over all increments also stays within 0.3 % of
// the continuous integral 2 (1/sqrt(a0) - 1/sqrt(a1)) / (C c^3).
TEST(StepIntegration, LifeTableFromAStartStepIsTheParisIntegralToTheLastStep)
{
    const double C = 1e-11, m = 3.0, dS = 100.0;
    std::vector<double> a;
    for (int i = 0; i <= 30; ++i) a.push_back(0.001 * std::pow(10.0, i / 30.0));
    const double c = 1.12 * dS * std::sqrt(M_PI);
    const auto K = [&](int s) { return c * std::sqrt(a[s]); };
    const auto increment = [&](int s) {
        const double k0 = K(s), k1 = K(s + 1);
        return (a[s + 1] - a[s]) * (1.0 / (k0 * k0) - 1.0 / (k1 * k1)) / (2.0 * C * (k1 - k0));
    };
    const auto continuous = [&](double a0, double a1) {
        return 2.0 * (1.0 / std::sqrt(a0) - 1.0 / std::sqrt(a1)) / (C * c * c * c);
    };
    struct Case {
        int start;      // as given, negative counted from the end
        int firstStep;  // the step it names
        int rows;
    };
    const Case cases[] = {{0, 0, 30}, {10, 10, 20}, {-5, 26, 4}, {29, 29, 1}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.start);
        History h(a, 3, [&](int s, int) { return 1.12 * dS * std::sqrt(M_PI * a[s]); });
        h.Paris(C, m);
        h.gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        GrowthVariables variables;
        const KTools::FemModel empty;
        KTools::MaterialTable materials(empty);
        KTools::List<double> cycles{-1.0}, time{-1.0};   // emptied first
        const std::unique_ptr<LifeTable> table =
            StepPredictor::SubcriticalLifeTable(t.start, h.gp, variables, h.cg, materials, 0, cycles, time);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->startStep, t.firstStep);
        EXPECT_EQ(table->status, StopCode::STEP_LENGTH);
        ASSERT_EQ(table->rows.Count(), t.rows);
        ASSERT_EQ(cycles.Count(), t.rows);
        ASSERT_EQ(time.Count(), t.rows);
        double exactTotal = 0.0;
        for (int k = 0; k < t.rows; ++k) {
            // Each row against its increment's closed form (whole cycles), the running totals
            // against their sum: the table neither loses nor counts twice an increment.
            const double exactStep = increment(t.firstStep + k);
            exactTotal += exactStep;
            EXPECT_NEAR(static_cast<double>(table->rows[k].stepCycles), exactStep, 5e-3 * exactStep) << k;
            EXPECT_NEAR(cycles[k], exactTotal, 5e-3 * exactTotal) << k;
            EXPECT_EQ(time[k], 0.0) << k;   // a cyclic event takes no time
        }
        const double whole = continuous(a[t.firstStep], a[t.firstStep + t.rows]);
        EXPECT_NEAR(cycles[t.rows - 1], whole, 3e-3 * whole);
    }
}

TEST(StepIntegration, LifeTableRefusesWhatItCannotIntegrate)
{
    std::vector<double> a = {0.001, 0.002, 0.003};
    History h(a, 3, [&](int s, int) { return 100.0 * std::sqrt(M_PI * a[s]); });
    h.Paris(1e-11, 3.0);
    GrowthVariables variables;
    const KTools::FemModel empty;
    KTools::MaterialTable materials(empty);
    KTools::List<double> cycles, time;
    // Not subcritical growth: no table.
    for (const int type : {static_cast<int>(GrowthParams::GrowthType::UNSET), static_cast<int>(GrowthParams::GrowthType::QUASI_STATIC)}) {
        h.gp.growth_type = type;
        EXPECT_EQ(StepPredictor::SubcriticalLifeTable(0, h.gp, variables, h.cg, materials, 0, cycles, time), nullptr);
    }
    // A start step the history lacks is the caller's error, said as such.
    h.gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    for (const int start : {3, 7, -4})
        EXPECT_THROW(StepPredictor::SubcriticalLifeTable(start, h.gp, variables, h.cg, materials, 0, cycles, time),
                     std::out_of_range)
            << start;
    // The last step has no step after it: an empty table, the integrator's "no next step".
    const std::unique_ptr<LifeTable> last =
        StepPredictor::SubcriticalLifeTable(-1, h.gp, variables, h.cg, materials, 0, cycles, time);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rows.Count(), 0);
    EXPECT_EQ(cycles.Count(), 0);
}
