// The single-crystal growth status on straight fronts of an isotropic crystal under mode I, the
// crack plane normal to the cube axis y: the mode I cycle and both Paris rates by hand, the
// resolved range from Williams' near-tip stresses on the sampling ray of each direction of a
// {111} plane (the test's own resolution), alpha of a {111} plane 45 degrees; the transition
// decision on both sides of the rates' ratio, the alternate model's own statuses, units. Then the
// SIFs computed first for a step without them, on a penny in the demo block whose results are the
// near-tip field of one KI.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/fracture/williams_resolution.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::Vec3D;
using fatigue_test::PowerLaw;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNu = 0.3;
constexpr double kKI = 20.0;              // KI of load step 1 at every point
constexpr double kC1 = 1e-9, kM1 = 3.0;   // mode I Paris law
constexpr double kC2 = 4e-9, kM2 = 2.5;   // crystallographic Paris law
constexpr double kDegrees = 57.29578;     // the table's degrees per radian

// The largest whole in-plane shear traction on the plane of unit normal m of Williams' mode I
// stresses on the sampling ray of each of its directions (KelTest::WilliamsResolved, plane
// strain, the resolution the system defines for a slip direction): a scan in 0.05 degree steps,
// then golden-section refinement about the best step.
double LargestShear(const Vec3D& m, double KI)
{
    const double len = std::sqrt(m.x * m.x + m.z * m.z);
    const Vec3D u(-m.z / len, 0.0, m.x / len);
    const Vec3D w = m.Cross(u);
    const auto shear = [&](double t) {
        return KelTest::WilliamsResolved(m, u * std::cos(t) + w * std::sin(t), KI, kNu).shear;
    };
    const double h = 0.05 * kPi / 180.0;
    double best = 0.0, at = 0.0;
    for (int k = 0; k < 7200; ++k)
        if (shear(k * h) > best) {
            best = shear(k * h);
            at = k * h;
        }
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = at - h, b = at + h;
    for (int it = 0; it < 200 && b - a > 1e-15; ++it) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (shear(x1) > shear(x2))
            b = x2;
        else
            a = x1;
    }
    return std::max(best, shear(0.5 * (a + b)));
}

// The resolved range of the crystallographic law at ratio R under KI: (1 - R) times the largest
// shear; under mode I all four {111} planes shear alike, (111) stands for them.
double ResolvedRange(double KI, double R) { return (1.0 - R) * LargestShear(Vec3D(1, 1, 1).Normalized(), KI); }

// A Paris law that counts its rate questions, or throws on them.
class CountingLaw : public PowerLaw {
public:
    CountingLaw(double c, double m, int* calls, bool fail = false) : PowerLaw(c, m), calls_(calls), fail_(fail) {}
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<CountingLaw>(*this); }
    GrowthRateResult Rate(double dK, double R, int u, const GrowthPointState* s) const override
    {
        ++*calls_;
        if (fail_) throw std::runtime_error("rate refused");
        return PowerLaw::Rate(dK, R, u, s);
    }

private:
    int* calls_;
    bool fail_;
};

// One crack step of one straight front of three points along z (front axes the model axes), KI
// kKI at load step 1; one simple cycle of ratio r; the mode I law under key (0, 0, 0), the
// crystallographic one under (0, 0, 1), both counting; an isotropic crystal without coordinate
// system.
struct SxRig {
    KELCore core;
    PowerLaw* modeI = nullptr;
    CountingLaw* crystal = nullptr;
    CrackGrowthRate* modeIEntry = nullptr;
    int modeICalls = 0, crystalCalls = 0;

    explicit SxRig(double r = 0.1, double KI = kKI, bool failingCrystal = false)
    {
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>(fatigue_test::IsoModel().model);
        CoreTableTesting::StraightFronts f;
        f.centres = {Vec3D(0.0, 0.0, 0.0)};
        f.k = [KI](int, int, int) { return Vec3D(KI, 0.0, 0.0); };
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>(CoreTableTesting::StraightFrontHistory(f));
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        GrowthParams& gp = *KelTest::GrowthOf(core).growthParams;
        gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        gp.load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 1, r));
        auto first = std::make_unique<CrackGrowthRate>();
        auto law = std::make_unique<CountingLaw>(kC1, kM1, &modeICalls);
        modeI = law.get();
        first->cycleModel = std::move(law);
        modeIEntry = first.get();
        gp.growth_models.Insert(GrowthModelKey{0, 0, 0}, std::move(first));
        auto second = std::make_unique<CrackGrowthRate>();
        auto slip = std::make_unique<CountingLaw>(kC2, kM2, &crystalCalls, failingCrystal);
        crystal = slip.get();
        second->cycleModel = std::move(slip);
        gp.growth_models.Insert(GrowthModelKey{0, 0, 1}, std::move(second));
        gp.current_growth_model = modeIEntry;
    }
    void ExpectModeIModelCurrent() const
    {
        EXPECT_EQ(core.StoredGrowthParams()->current_growth_model, modeIEntry);
        EXPECT_EQ(core.StoredGrowthParams()->growth_model_stack.Count(), 0);
    }
};

std::vector<std::vector<std::string>> Rows(const std::string& file)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : KelTest::Split(KelTest::ReadFile(file), '\n')) rows.push_back(KelTest::Split(line, '\t'));
    return rows;
}

const std::vector<std::string> kHeader = {"NPos",   "DKI_mI", "R",          "dadn_I",        "Dk_rss",
                                          "alpha",  "dadn_c", "lambda*dadN_I", "cos(alpha)*dadN_c", "status"};

void ExpectNear(const std::string& cell, double truth, double relative)
{
    EXPECT_NEAR(std::stod(cell), truth, relative * std::fabs(truth)) << cell;
}

TEST(SxGrowthStatus, ModeIAndCrystallographicRatesByHandOnBothSidesOfTheRatio)
{
    const std::string dir = KelTest::TempDir("sx_status_rates");
    // Kmax 20, Kmin 2: DKI 18, R 0.1; the crystallographic range 0.9 Krss.
    const double dKI = 18.0, R = 0.1;
    const double dadnI = kC1 * std::pow(dKI, kM1);
    const double dKrss = ResolvedRange(kKI, R);
    const double dadnC = kC2 * std::pow(dKrss, kM2);
    const double ratio = std::cos(kPi / 4) * dadnC / dadnI;
    const struct {
        double lambda;
        bool transition;
    } cases[] = {{ratio * (1 - 1e-4), true}, {ratio * (1 + 1e-4), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lambda);
        SxRig rig;
        KelTest::GrowthOf(rig.core).growthStatus = KELCore::kGrowthFrontFailed;
        const std::string file = dir + (c.transition ? "/transition.txt" : "/mode_i.txt");
        KelTest::LogCapture log;
        rig.core.WriteSxGrowthStatus(file.c_str(), -1, c.lambda);
        EXPECT_EQ(log.Count("Check SX growth status"), 1);
        EXPECT_EQ(rig.core.GrowthStatus(), c.transition ? KELCore::kGrowthSxTransition : KELCore::kGrowthNormal);
        rig.ExpectModeIModelCurrent();
        const auto rows = Rows(file);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], kHeader);
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const std::vector<std::string>& f = rows[i];
            ASSERT_EQ(f.size(), 10u);
            EXPECT_DOUBLE_EQ(std::stod(f[0]), 0.5 * (i - 1));
            ExpectNear(f[1], dKI, 1e-5);
            ExpectNear(f[2], R, 1e-5);
            ExpectNear(f[3], dadnI, 1e-5);
            ExpectNear(f[4], dKrss, 1e-5);
            // A {111} normal leans 45 degrees out of the crack plane's normal, times 57.29578.
            ExpectNear(f[5], kPi / 4 * kDegrees, 1e-5);
            ExpectNear(f[6], dadnC, 1e-5);
            ExpectNear(f[7], c.lambda * dadnI, 1e-5);
            ExpectNear(f[8], std::cos(kPi / 4) * dadnC, 1e-5);
            EXPECT_EQ(f[9], c.transition ? "Transition" : "Mode I");
        }
    }
}

TEST(SxGrowthStatus, ClosureTakesANegativeMinimumAsZero)
{
    const std::string dir = KelTest::TempDir("sx_status_closure");
    // Kmax 20 and Kmin -10 under the cycle of ratio -0.5.
    const struct {
        bool closure;
        double dKI, R;
    } cases[] = {{true, 20.0, 0.0}, {false, 30.0, -0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closure);
        SxRig rig(-0.5);
        KelTest::GrowthOf(rig.core).growthParams->closure_flag = c.closure;
        const std::string file = dir + (c.closure ? "/on.txt" : "/off.txt");
        rig.core.WriteSxGrowthStatus(file.c_str(), 0, 1.0);
        const auto rows = Rows(file);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(rows[2].size(), 10u);
        ExpectNear(rows[2][1], c.dKI, 1e-5);
        EXPECT_NEAR(std::stod(rows[2][2]), c.R, 1e-12);
        ExpectNear(rows[2][3], kC1 * std::pow(c.dKI, kM1), 1e-5);
        ExpectNear(rows[2][4], ResolvedRange(kKI, c.R), 1e-5);
    }
}

TEST(SxGrowthStatus, TheModeICycleSpansEveryCyclingEventOfTheSchedule)
{
    // Cycles of (Kmax, Kmin) (20, 10) and (40, 4) with a hold between them: the cycle runs from
    // the largest maximum to the smallest minimum, DKI 36 at R 0.1; the hold, which has no
    // cycle, takes no part; the slip systems are loaded by the event of the largest maximum.
    SxRig rig;
    FatigueLoadSchedule& schedule = *rig.core.StoredGrowthParams()->load_schedule_data;
    schedule.root->children.Clear();
    schedule.AddEvent(fatigue_test::Cyclic(1, 1, 0.5));
    auto hold = std::make_unique<HoldEvent>();
    hold->holdCases.items.Append(fatigue_test::Case(1, 3.0));
    hold->holdTime = 1.0;
    schedule.AddEvent(std::move(hold));
    schedule.AddEvent(fatigue_test::Cyclic(1, 1, 0.1, 2.0));
    const std::string file = KelTest::TempDir("sx_status_events") + "/events.txt";
    rig.core.WriteSxGrowthStatus(file.c_str(), 0, 1.0);
    const auto rows = Rows(file);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string>& f = rows[3];
    ASSERT_EQ(f.size(), 10u);
    ExpectNear(f[1], 36.0, 1e-5);
    ExpectNear(f[2], 0.1, 1e-5);
    ExpectNear(f[3], kC1 * std::pow(36.0, kM1), 1e-5);
    const double dKrss = ResolvedRange(2.0 * kKI, 0.1);
    ExpectNear(f[4], dKrss, 1e-5);
    ExpectNear(f[6], kC2 * std::pow(dKrss, kM2), 1e-5);
}

TEST(SxGrowthStatus, FactorsAndRatesInTheDisplayUnits)
{
    // FE values in m and Pa, shown in inch and ksi: 1 ksi sqrt(in) = 6894757.293168 Pa
    // sqrt(0.0254 m); 1 in = 0.0254 m. R and alpha keep their values.
    const double KI = 20e6, c1 = 1e-30, c2 = 1e-27;
    const double sif = 1.0 / (6894757.293168 * std::sqrt(0.0254)), length = 1.0 / 0.0254;
    SxRig rig(0.1, KI);
    rig.modeI->C = c1;
    rig.crystal->C = c2;
    KelTest::SetFemUnits(rig.core, Units(Units::Length::M, Units::Stress::PA, Units::Temperature::C, Units::Time::SEC));
    KelTest::SetDisplayUnits(rig.core, Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F,
                                             Units::Time::SEC));
    const std::string file = KelTest::TempDir("sx_status_units") + "/units.txt";
    const double lambda = 0.5;
    rig.core.WriteSxGrowthStatus(file.c_str(), 0, lambda);
    const auto rows = Rows(file);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string>& f = rows[1];
    ASSERT_EQ(f.size(), 10u);
    const double dKI = 0.9 * KI, dadnI = c1 * std::pow(dKI, kM1);
    const double dKrss = ResolvedRange(KI, 0.1), dadnC = c2 * std::pow(dKrss, kM2);
    ExpectNear(f[1], dKI * sif, 1e-5);
    ExpectNear(f[2], 0.1, 1e-5);
    ExpectNear(f[3], dadnI * length, 1e-5);
    ExpectNear(f[4], dKrss * sif, 1e-5);
    ExpectNear(f[5], kPi / 4 * kDegrees, 1e-5);
    ExpectNear(f[6], dadnC * length, 1e-5);
    ExpectNear(f[7], lambda * dadnI * length, 1e-5);
    ExpectNear(f[8], std::cos(kPi / 4) * dadnC * length, 1e-5);
}

TEST(SxGrowthStatus, AStatusAlreadyCriticalOrAtThresholdSkipsTheAlternateModel)
{
    const std::string dir = KelTest::TempDir("sx_status_skip");
    // The mode I law's threshold 25 or critical range 15 against DKI 18. At threshold the mode
    // I rate is 0 and any crystallographic growth turns the point; a critical mode I rate is
    // never beaten.
    const struct {
        const char* name;
        double threshold, critical;
        int status, after;
        const char* row;
    } cases[] = {
        {"normal", 0.0, DBL_MAX, KELCore::kGrowthNormal, KELCore::kGrowthNormal, "Mode I"},
        {"threshold", 25.0, DBL_MAX, KELCore::kGrowthThreshold, KELCore::kGrowthSxTransition, "Transition"},
        {"critical", 0.0, 15.0, KELCore::kGrowthCritical, KELCore::kGrowthCritical, "Mode I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a file: only the status evaluations ask the laws.
        {
            SxRig rig;
            rig.modeI->threshold = c.threshold;
            rig.modeI->critical = c.critical;
            KelTest::LogCapture log;
            rig.core.WriteSxGrowthStatus("", 0, 1e6);
            EXPECT_EQ(rig.core.GrowthStatus(), c.status);
            const bool normal = c.status == KELCore::kGrowthNormal;
            EXPECT_EQ(rig.crystalCalls > 0, normal);
            EXPECT_EQ(log.Count("Check SX growth status"), normal ? 1 : 0);
            EXPECT_EQ(log.Count("SX growth status is"), 0);
        }
        SxRig rig;
        rig.modeI->threshold = c.threshold;
        rig.modeI->critical = c.critical;
        const std::string file = dir + "/" + c.name + ".txt";
        rig.core.WriteSxGrowthStatus(file.c_str(), 0, 1e6);
        EXPECT_EQ(rig.core.GrowthStatus(), c.after);
        const auto rows = Rows(file);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(rows[1].size(), 10u);
        EXPECT_EQ(rows[1][9], c.row);
        if (c.status == KELCore::kGrowthThreshold) {
            EXPECT_EQ(std::stod(rows[1][3]), 0.0);
        }
    }
}

TEST(SxGrowthStatus, TheAlternateModelsCriticalOrThresholdEndsTheCheckWithItsWarning)
{
    const std::string dir = KelTest::TempDir("sx_status_alternate");
    // The crystallographic law at the mode I ranges: a threshold above, or a critical range
    // below them.
    const struct {
        const char* name;
        double threshold, critical;
        const char* warning;
    } cases[] = {
        {"threshold", 1e9, DBL_MAX, "SX growth status is THRESHOLD"},
        {"critical", 0.0, 1e-3, "SX growth status is CRITICAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SxRig rig;
        rig.crystal->threshold = c.threshold;
        rig.crystal->critical = c.critical;
        const std::string file = dir + "/" + c.name + ".txt";
        KelTest::LogCapture log;
        rig.core.WriteSxGrowthStatus(file.c_str(), 0, 1.0);
        EXPECT_EQ(log.Count(c.warning), 1);
        EXPECT_EQ(log.Count("Check SX growth status"), 0);
        EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthNormal);
        EXPECT_FALSE(std::filesystem::exists(file));
        rig.ExpectModeIModelCurrent();
    }
}

TEST(SxGrowthStatus, TheModeIModelComesBackWhenTheAlternateEvaluationFails)
{
    SxRig rig(0.1, kKI, true);
    EXPECT_THROW(rig.core.WriteSxGrowthStatus("", 0, 1.0), std::runtime_error);
    EXPECT_GT(rig.crystalCalls, 0);
    rig.ExpectModeIModelCurrent();
}

TEST(SxGrowthStatus, NoFileNameOrAFileThatCannotBeWritten)
{
    const std::string dir = KelTest::TempDir("sx_status_files");
    SxRig rig;
    rig.modeI->threshold = 25.0;
    rig.core.WriteSxGrowthStatus("", 0, 1.0);
    EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthThreshold);
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    SxRig normal;
    KelTest::GrowthOf(normal.core).growthStatus = KELCore::kGrowthCritical;
    const std::string missing = dir + "/no/such/folder/sx.txt";
    try {
        normal.core.WriteSxGrowthStatus(missing.c_str(), 0, 1.0);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_EQ(std::string(e.message.CStr()).find(missing) != std::string::npos, true);
    }
    EXPECT_EQ(normal.core.GrowthStatus(), KELCore::kGrowthNormal);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(SxGrowthStatus, WithoutAnAlternateModelNothingIsChecked)
{
    SxRig rig;
    KelTest::GrowthOf(rig.core).growthParams->growth_models.Remove(GrowthModelKey{0, 0, 1});
    KelTest::GrowthOf(rig.core).growthStatus = KELCore::kGrowthCritical;
    KelTest::LogCapture log;
    rig.core.WriteSxGrowthStatus("", 0, 1.0);
    EXPECT_EQ(log.Count("because an alternate growth model has not been defined"), 1);
    EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthCritical);
}

// ----- SIFs computed on the way -----

constexpr double kPennyKI = 100.0;
constexpr double kPennyRadius = 2.0;

// The penny in the demo block with results of the near-tip field of kPennyKI, its crack step
// without SIFs; a zero-to-maximum cycle, Paris law C 1e-9, m 3, and (key (0, 0, 1)) the same law
// as the alternate model.
struct PennyRig {
    std::unique_ptr<KELCore> core;
    PennyRig()
    {
        core = KelTest::DemoBlockCore();
        EXPECT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(kPennyRadius), nullptr));
        KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(*core).model, kPennyKI, 1);
        for (FrontPoint& p : KelTest::GrowthOf(*core).crackGrowth->steps[-1].fronts[0].points) {
            p.Ks.Clear();
            p.mask &= ~FrontPoint::kKs;
        }
        KelTest::GrowthOf(*core).growthParams = std::make_unique<GrowthParams>();
        GrowthParams& gp = *KelTest::GrowthOf(*core).growthParams;
        gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        gp.load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 1));
        for (int index = 0; index < 2; ++index) {
            auto rate = std::make_unique<CrackGrowthRate>();
            rate->cycleModel = std::make_unique<PowerLaw>(kC1, kM1);
            if (index == 0) gp.current_growth_model = rate.get();
            gp.growth_models.Insert(GrowthModelKey{0, 0, index}, std::move(rate));
        }
        KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
    }
};

TEST(StepSifs, AStepWithoutSifsHasThemComputedFirstByEachWorker)
{
    KelTest::InTempDir here("kel_sx_sifs");
    PennyRig rig;
    KELCore& core = *rig.core;
    const CrackFront& front = core.CrackHistory()->steps[-1].fronts[0];
    ASSERT_GT(front.points.Count(), 4);
    const struct {
        const char* name;
        int column;  // the column of the point's KI range (or its rate) in the worker's file
    } cases[] = {{"fatigue status", 6}, {"single crystal", 1}, {"growth rate", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (FrontPoint& p : KelTest::GrowthOf(core).crackGrowth->steps[-1].fronts[0].points) {
            p.Ks.Clear();
            p.mask &= ~FrontPoint::kKs;
        }
        const std::string file = std::string(c.name) + ".txt";
        const std::string name = c.name;
        if (name == "fatigue status") core.WriteFatigueStatusTable(file.c_str(), -1, 0);
        if (name == "single crystal") core.WriteSxGrowthStatus(file.c_str(), -1, 1.0);
        if (name == "growth rate") core.WriteGrowthRateTable(file.c_str(), -1);
        ASSERT_EQ(core.CrackHistory()->steps.Count(), 1);
        const auto rows = Rows(file);
        const int first = name == "growth rate" ? 0 : 1;
        ASSERT_EQ(static_cast<int>(rows.size()), front.points.Count() + first);
        for (int i = 0; i < front.points.Count(); ++i) {
            SCOPED_TRACE(i);
            const FrontPoint& p = front.points[i];
            ASSERT_NE(p.mask & FrontPoint::kKs, 0);
            ASSERT_EQ(p.Ks.Count(), 1);
            // The computed factor is the near-tip field's KI within 20 % (the field is that of
            // a straight front about the nearest point of the front's chords, not the penny's
            // own; the computation gives 2.6 to 19 % above it, in a pattern of period three
            // along the front), and the worker's row is made from it: the zero-to-maximum range
            // or its Paris rate.
            const double KI = p.Ks[0].x;
            EXPECT_NEAR(KI, kPennyKI, 0.2 * kPennyKI);
            ASSERT_GT(rows[i + first].size(), std::size_t(c.column));
            ExpectNear(rows[i + first][c.column], name == "growth rate" ? kC1 * std::pow(KI, kM1) : KI, 1e-5);
        }
    }
}

TEST(StepSifs, TheComputationsRefusalsPassThroughAndAnEarlierStepStaysWithout)
{
    // A history of SIF-less points with no model, no results, or results and a model without
    // template fronts: the SIF computation's own codes, and for the fronts without templates,
    // which the computation only warns about, the step still without SIFs (192).
    const struct {
        const char* name;
        int code;
    } cases[] = {{"no model", 151}, {"no results", 152}, {"no template fronts", KELCore::kNoSifDataToWrite}};
    for (const char* worker : {"fatigue status", "single crystal", "growth rate"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(worker) + ", " + c.name);
            SxRig rig;
            KelTest::GrowthOf(rig.core).growthVariables = std::make_unique<GrowthVariables>();
            KelTest::GrowthOf(rig.core).crackGrowth->steps[0].fronts[0].points[2].mask &= ~FrontPoint::kKs;
            const std::string name = c.name;
            if (name == "no model") KelTest::ModelsOf(rig.core).model.reset();
            if (name == "no template fronts") {
                KelTest::ModelsOf(rig.core).results = std::make_unique<KTools::FemResults>();
                KelTest::ModelsOf(rig.core).results->AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
            }
            KelTest::GrowthOf(rig.core).growthStatus = KELCore::kGrowthCritical;
            try {
                const std::string w = worker;
                if (w == "fatigue status") rig.core.WriteFatigueStatusTable("", 0, 0);
                if (w == "single crystal") rig.core.WriteSxGrowthStatus("", 0, 1.0);
                if (w == "growth rate") rig.core.WriteGrowthRateTable("", 0);
                ADD_FAILURE() << "no exception";
            } catch (const KCore::ExceptionBase& e) {
                EXPECT_EQ(e.Code(), c.code);
            }
            EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthCritical);
        }
    }

    // The computation fills the last crack step: an earlier one asked for is still without
    // SIFs, and no status comes from no data.
    KelTest::InTempDir here("kel_sx_sifs_earlier");
    PennyRig rig;
    KELCore& core = *rig.core;
    KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep(KelTest::GrowthOf(core).crackGrowth->steps[0]));
    KelTest::GrowthOf(core).growthStatus = KELCore::kGrowthCritical;
    try {
        core.WriteFatigueStatusTable("", 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), KELCore::kNoSifDataToWrite);
    }
    EXPECT_EQ(core.GrowthStatus(), KELCore::kGrowthCritical);
    EXPECT_NE(core.CrackHistory()->steps[1].fronts[0].points[0].mask & FrontPoint::kKs, 0);
}

}  // namespace
