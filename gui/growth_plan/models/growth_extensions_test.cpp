// The growth step's extensions before it is taken: a Paris law in closed form through the real
// growth computation, the defaults and transfers worked by hand, the end-kink rule, the data
// checks' boxes and the translation of the growth library's exceptions.
#include "gui/growth_plan/models/growth_extensions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KTools::Vec3D;
using MatProps = KTools::FemModel::MatProps;

constexpr double kC = 1e-10;
constexpr double kM = 3.0;
constexpr double kDeltaK = 20.0;

// One isotropic section; front node i (1..n) is a corner of tetrahedron i.
struct FrontModel {
    KTools::FemModel model;
    explicit FrontModel(int n) {
        MatProps* mat = model.AddMatProps(1);
        KTools::FemModel::Section* section = model.AddSection(1);
        section->material = 1;
        section->coordSys = -1;
        mat->Set(MatProps::kYoungsModulus, 0, 200e3, 20.0);
        mat->Set(MatProps::kMajorPoisson, 0, 0.3, 20.0);
        for (int i = 1; i <= n; ++i) {
            model.AddNode(i, Vec3D(0, 0, i), 0);
            model.AddNode(100 + i, Vec3D(1, 0, i), 0);
            model.AddNode(200 + i, Vec3D(0, 1, i), 0);
            model.AddNode(300 + i, Vec3D(0, 0, i + 0.5), 0);
            model.AddElem(i, 1, KTools::FemModel::kTet4, KTools::List<int>{i, 100 + i, 200 + i, 300 + i});
        }
    }
};

// A history of one step whose fronts carry K_I = k at every point.
CrackGrowth History(const std::vector<int>& pointsPerFront, double k)
{
    CrackGrowth cg;
    int node = 1;
    for (int f = 0; f < static_cast<int>(pointsPerFront.size()); ++f) {
        cg.EnsureFront(0, f);
        const int n = pointsPerFront[static_cast<std::size_t>(f)];
        for (int i = 0; i < n; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kSectId |
                     FrontPoint::kKs | FrontPoint::kNodeId;
            p.Ks.Append(Vec3D(k, 0, 0));
            p.NodeId = node++;
            p.SectId[0] = 1;
            p.NPos = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
            p.Coord = Vec3D(0, 0, i + 1.0);
            cg.steps[0].fronts[f].points.Append(p);
        }
    }
    return cg;
}

std::unique_ptr<FatigueLoadSchedule> Schedule(std::vector<std::unique_ptr<LoadEvent>> events)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    for (auto& e : events) schedule->AddEvent(std::move(e));
    return schedule;
}

std::unique_ptr<LoadEvent> Cyclic()
{
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    return cycle;
}

// Subcritical Paris growth da/dN = C dK^m of zero-to-maximum cycles repeated without end.
// The law is held by the parameters' own model table, so that the page's copy carries it.
struct ParisSetup {
    GrowthParams params;
    ParisSetup() {
        auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
        paris->SetParams(0, 0, {kC, kM, 1.0, 100.0});
        auto rates = std::make_unique<CrackGrowthRate>();
        rates->cycleModel = std::move(paris);
        params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        params.current_growth_model = rates.get();
        params.growth_models.Insert(GrowthModelKey(), std::move(rates));
        std::vector<std::unique_ptr<LoadEvent>> events;
        events.push_back(Cyclic());
        params.load_schedule_data = Schedule(std::move(events));
        params.load_schedule_data->SetRepeatCount(-1);
    }
};

const GrowthFactorList kOneFront{GrowthFactor{}};

int Ready(GrowthParams&, CrackGrowth&) { return 0; }

TEST(GrowthExtensions, ParisLawStepsAgainstTheClosedForm)
{
    FrontModel fm(30);
    CrackGrowth cg = History({12, 9}, kDeltaK);
    ParisSetup paris;
    GrowthExtensions ext(cg, nullptr, &fm.model);
    const double rate = kC * std::pow(kDeltaK, kM);  // 8e-7 per cycle

    // N = 1000 cycles: C dK^m N = 8e-4 at every point of both fronts.
    paris.params.extension_type = GrowthParams::ExtensionType::CYCLES;
    GrowthVariables v;
    v.cycles_step = 1000.0;
    ASSERT_TRUE(ext.LoadGrowthParams(paris.params, v, 0, true, 0.0, GrowthFactorList{{}, {}}));
    EXPECT_EQ(ext.mode, GrowthExtensions::CYCLES);
    EXPECT_TRUE(ext.hasCycleRate);
    EXPECT_FALSE(ext.hasTimeRate);
    EXPECT_EQ(ext.timePlaceholder, KTools::String("no da/dt"));
    for (const CrackFront& front : cg.steps[-1].fronts)
        for (const FrontPoint& p : front.points) EXPECT_NEAR(p.Ext, 8e-4, 8e-4 * 1e-9);
    EXPECT_EQ(ext.estimatedCycles, 1000.0);

    // A distance of 0.01: every point at the same rate, 0.01 / 8e-7 = 12500 cycles.
    ext.mode = GrowthExtensions::DISTANCE;
    ext.extension = 0.01;
    ASSERT_TRUE(ext.ComputeExtensions(GrowthFactorList{{}, {}}));
    EXPECT_EQ(ext.estimatedCycles, 12500.0);
    EXPECT_EQ(ext.endCycle, 12500.0);
    EXPECT_NEAR(cg.steps[-1].fronts[1].points[4].Ext, 12500.0 * rate, 1e-12);

    // The second front not grown: its multiplier is 0 and its points stay.
    ext.mode = GrowthExtensions::CYCLES;
    ASSERT_TRUE(ext.ComputeExtensions(GrowthFactorList{{true, 2.0}, {false, 3.0}}));
    ASSERT_EQ(ext.variables.front_mult.Count(), 2);
    EXPECT_EQ(ext.variables.front_mult[0], 2.0);
    EXPECT_EQ(ext.variables.front_mult[1], 0.0);
    EXPECT_NEAR(cg.steps[-1].fronts[0].points[0].Ext, 2.0 * 8e-4, 1e-15);
    EXPECT_EQ(cg.steps[-1].fronts[1].points[0].Ext, 0.0);
}

// The unit code is the FE model's: the stored K values and the extensions are in its units,
// while the Paris law's constants are in metres and MPa. By hand, K in the model's units is
// converted to MPa sqrt(m) (1 ksi = 6.894757293168 MPa, 1 in = 0.0254 m, 1 mm = 0.001 m), the
// rate in m per cycle back to the model's length. The unit tables hold seven significant
// digits, so a converted case agrees to a relative 1e-5 (cubed K), an unconverted one to 1e-9.
TEST(GrowthExtensions, TheUnitCodeSetsTheUnitsOfTheStoredKsAndTheExtensions)
{
    using U = Units;
    const int metresMpa = static_cast<int>(U(U::Length::M, U::Stress::MPA, U::Temperature::C, U::Time::SEC).code);
    const int mmMpa = static_cast<int>(U(U::Length::MM, U::Stress::MPA, U::Temperature::C, U::Time::SEC).code);
    const int inchKsi = static_cast<int>(U(U::Length::INCH, U::Stress::KSI, U::Temperature::F, U::Time::SEC).code);
    const double ksiRootInch = 6.894757293168 * std::sqrt(0.0254);  // in MPa sqrt(m)
    struct UnitCase {
        int unitCode;
        double kInMetresMpa;  // the stored K = 20 in the model's units
        double metresToModel;
        double tolerance;
    };
    const UnitCase cases[] = {
        {metresMpa, kDeltaK, 1.0, 1e-9},
        {mmMpa, kDeltaK / std::sqrt(1000.0), 1000.0, 1e-5},
        {inchKsi, kDeltaK * ksiRootInch, 1.0 / 0.0254, 1e-5},
        {0, kDeltaK, 1.0, 1e-9},  // no code given: the parameters' FEM_UNITS (m, MPa) stay in force
    };
    FrontModel fm(5);
    for (const UnitCase& c : cases) {
        CrackGrowth cg = History({5}, kDeltaK);
        ParisSetup paris;
        auto* law = dynamic_cast<GrowthModelData*>(paris.params.current_growth_model->cycleModel.get());
        ASSERT_NE(law, nullptr);
        law->SetUnits(metresMpa);
        law->SetParams(0, 0, {kC, kM, 0.1, 100.0});  // threshold below every converted K
        paris.params.fem_units = metresMpa;
        paris.params.extension_type = GrowthParams::ExtensionType::CYCLES;
        GrowthVariables v;
        v.cycles_step = 1000.0;
        GrowthExtensions ext(cg, nullptr, &fm.model);
        ASSERT_TRUE(ext.LoadGrowthParams(paris.params, v, c.unitCode, true, 0.0, kOneFront)) << c.unitCode;
        const double expected = kC * std::pow(c.kInMetresMpa, kM) * 1000.0 * c.metresToModel;
        for (const FrontPoint& p : cg.steps[-1].fronts[0].points)
            EXPECT_NEAR(p.Ext, expected, expected * c.tolerance) << c.unitCode;
        EXPECT_EQ(ext.params.fem_units, metresMpa);  // the working record's units are put back
    }
}

TEST(GrowthExtensions, DefaultsAndTransfersByHand)
{
    CrackGrowth cg = History({3}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    GrowthVariables seen;
    ext.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
        seen = v;
        g.steps[-1].fronts[0].points[0].Ext = 0.1;
        v.end_cycle = 1234.2;
        return 0;
    });
    ParisSetup paris;
    GrowthVariables v;  // DIST_STEP 0, CYCLES_STEP 0, TIME_STEP 0
    v.start_cycle = 1000.0;
    struct RadiusCase {
        bool relative;
        double radius, extension;
    };
    for (const RadiusCase& c : {RadiusCase{true, 0.2, 0.015}, RadiusCase{false, 0.2, 0.3}}) {
        ASSERT_TRUE(ext.LoadGrowthParams(paris.params, v, 0, c.relative, c.radius, kOneFront));
        EXPECT_DOUBLE_EQ(ext.extension, c.extension);
        EXPECT_DOUBLE_EQ(seen.dist_step, c.extension);
        EXPECT_EQ(ext.cycles, 1000.0);
        EXPECT_EQ(ext.time, 1.0);
    }
    // END_CYCLE 1234.2 from START_CYCLE 1000: shown rounded up.
    EXPECT_EQ(ext.endCycle, 1235.0);
    EXPECT_EQ(ext.estimatedCycles, 235.0);

    // The scale node goes to the computation clamped to 0..1; the page's value stays.
    struct ScaleCase {
        double typed, used;
    };
    for (const ScaleCase& c : {ScaleCase{1.7, 1.0}, ScaleCase{-0.2, 0.0}, ScaleCase{0.3, 0.3}}) {
        ext.scaleNode = c.typed;
        ASSERT_TRUE(ext.ComputeExtensions(kOneFront));
        EXPECT_EQ(seen.scale_node, c.used);
        EXPECT_EQ(ext.scaleNode, c.typed);
    }

    // A user-points growth takes USER_EXT_SCALE as its extension and gives it back.
    GrowthParams user;
    user.growth_type = GrowthParams::GrowthType::USER_POINTS;
    v.user_ext_scale = 2.5;
    ASSERT_TRUE(ext.LoadGrowthParams(user, v, 0, true, 0.0, kOneFront));
    EXPECT_EQ(ext.extension, 2.5);
    ext.extension = 4.0;
    ext.ComputeExtensions(kOneFront);
    EXPECT_EQ(seen.user_ext_scale, 4.0);
    EXPECT_FALSE(ext.cycleChoiceEnabled);
    EXPECT_FALSE(ext.timeChoiceEnabled);
    EXPECT_EQ(ext.cyclePlaceholder, KTools::String("------"));
    EXPECT_EQ(ext.timePlaceholder, KTools::String("------"));
}

TEST(GrowthExtensions, ScheduleEventsGiveTheChoices)
{
    CrackGrowth cg = History({3}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    ext.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth&) {
        v.end_cycle = v.end_time = 1.0;
        return 0;
    });
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    std::vector<std::unique_ptr<LoadEvent>> holds;
    holds.push_back(std::make_unique<HoldEvent>());
    p.load_schedule_data = Schedule(std::move(holds));
    ext.LoadGrowthParams(p, GrowthVariables(), 0, true, 0.0, kOneFront);
    EXPECT_FALSE(ext.cycleChoiceEnabled);
    EXPECT_EQ(ext.cyclePlaceholder, KTools::String("no da/dN"));
    EXPECT_TRUE(ext.timeChoiceEnabled);
    EXPECT_TRUE(ext.timePlaceholder.IsEmpty());

    // Cycles nested in a group count; without time the time choice goes.
    auto group = std::make_unique<ScheduleEvent>();
    group->children.Append(Cyclic());
    std::vector<std::unique_ptr<LoadEvent>> nested;
    nested.push_back(std::move(group));
    p.load_schedule_data = Schedule(std::move(nested));
    ext.LoadGrowthParams(p, GrowthVariables(), 0, true, 0.0, kOneFront);
    EXPECT_TRUE(ext.cycleChoiceEnabled);
    EXPECT_TRUE(ext.hasCycleRate);
    EXPECT_FALSE(ext.timeChoiceEnabled);
    EXPECT_EQ(ext.timePlaceholder, KTools::String("no da/dt"));

    // A schedule without events counts as neither.
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    ext.LoadGrowthParams(p, GrowthVariables(), 0, true, 0.0, kOneFront);
    EXPECT_FALSE(ext.hasCycleRate);
    EXPECT_FALSE(ext.hasTimeRate);
}

TEST(GrowthExtensions, SharpEndKinksIgnoreOneEndPointOnLongFronts)
{
    // Fronts of 12 and 9 points: first angles 20, 5, 4 degrees; last 30, 9, 1 on the 12 points
    // (30 > 27 and > 3) but 30, 10, 1 on the 9 (too short to count anyway).
    CrackGrowth cg = History({12, 9, 12}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    const double deg = std::numbers::pi / 180.0;
    auto setAngles = [&](int f, std::vector<double> first, std::vector<double> last) {
        auto& pts = cg.steps[0].fronts[f].points;
        for (std::size_t i = 0; i < first.size(); ++i) pts[static_cast<int>(i)].KAng = first[i] * deg;
        for (std::size_t i = 0; i < last.size(); ++i) pts[pts.Count() - 1 - static_cast<int>(i)].KAng = last[i] * deg;
    };
    setAngles(0, {20, 5, 4}, {30, 9, 1});
    setAngles(1, {20, 5, 4}, {30, 9, 1});
    setAngles(2, {20, 7, 4}, {-30, -1, -1});  // 20 < 21; signed: -30 is not greater
    ext.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth&) {
        v.end_cycle = 1.0;
        return 0;
    });
    KTools::List<int> first{0, 0, 0}, last{0, 0, 2};
    ext.SetIgnoredPointLists(&first, &last);
    ext.params.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    ASSERT_TRUE(ext.ComputeExtensions(GrowthFactorList{{}, {}, {}}));
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(last[1], 0);
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(last[2], 2);  // no sharp kink: what was set stays
}

TEST(GrowthExtensions, DataChecksAndStatusesGiveTheirBoxes)
{
    CrackGrowth cg = History({3}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    int runs = 0;
    int status = 0;
    ext.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth&) {
        ++runs;
        v.end_cycle = v.end_time = 0.0;  // nothing grew
        return status;
    });
    struct CheckCase {
        int check;
        const char* title;
        const char* textStart;
    };
    const CheckCase checks[] = {
        {1, "No Temperature Data", "Crack extensions cannot be computed because\nthe growth model requires temperature"},
        {2, "No Temperature Data", "Crack extensions cannot be computed because\na temperature dependent"},
        {3, "No Yield Stress Data", "Crack extensions cannot be computed because\nthe growth model requires yield"},
        {7, "Missing Data", "Crack extensions cannot be computed because\nsome of the required data"},
    };
    for (const CheckCase& c : checks) {
        ext.SetDataCheck([&](GrowthParams&, CrackGrowth&) { return c.check; });
        ext.warningsArmed = true;
        EXPECT_FALSE(ext.ComputeExtensions(kOneFront));
        ASSERT_EQ(ext.notices.Count(), 1);
        EXPECT_TRUE(ext.notices[0].error);
        EXPECT_EQ(ext.notices[0].title, KTools::String(c.title));
        EXPECT_EQ(std::string(ext.notices[0].text.c_str()).rfind(c.textStart, 0), 0u) << c.check;
        EXPECT_FALSE(ext.warningsArmed);
    }
    EXPECT_EQ(runs, 0);

    ext.SetDataCheck(Ready);
    struct StatusCase {
        int status;
        double extension;
        bool valid;
        const char* text;  // nullptr: no box
    };
    const StatusCase statuses[] = {
        {1, 0.1, false, "No crack extension: K max >= Kc !"},
        {3, 0.1, true, "No crack extension: The predicted growth for one cycle\nis greater the specified crack extension."},
        {3, 0.0, true, nullptr},
        {2, 0.1, false, "Null crack extension: check growth parameters!"},
    };
    for (const StatusCase& c : statuses) {
        status = c.status;
        ext.extension = c.extension;
        EXPECT_EQ(ext.ComputeExtensions(kOneFront), c.valid) << c.status;
        if (!c.text) {
            EXPECT_EQ(ext.notices.Count(), 0);
            continue;
        }
        ASSERT_EQ(ext.notices.Count(), 1);
        EXPECT_FALSE(ext.notices[0].error);
        EXPECT_EQ(ext.notices[0].title, KTools::String("Crack Growth Error"));
        EXPECT_EQ(ext.notices[0].text, KTools::String(c.text));
    }
    // One point that grows keeps a zero-cycle step valid.
    status = 0;
    ext.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
        v.end_cycle = v.end_time = 0.0;
        g.steps[-1].fronts[0].points[2].Ext = 1e-6;
        return 0;
    });
    EXPECT_TRUE(ext.ComputeExtensions(kOneFront));
}

TEST(GrowthExtensions, GrowthErrorsBecomeTheCoreCodesAndKeepThePreviousStep)
{
    CrackGrowth cg = History({4}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    int calls = 0;
    int hookWindows = 0;
    ext.SetUserHookHandler([&] { ++hookWindows; });
    ParisSetup paris;

    struct ErrorCase {
        std::function<void()> raise;
        int code;
    };
    const ErrorCase cases[] = {
        {[] { throw ComputeGrowth::ComputeGrowthUnstable(); }, 183},
        {[] { throw GrowthModel::GrowthModelError("NASGRO limit"); }, 182},
        {[] { throw GrowthModel::UserModelError("on_kink_angle"); }, 184},
        {[] { throw KCore::ExceptionBase(150, "detail"); }, 150},
    };
    for (const ErrorCase& c : cases) {
        // The first computation grows every point by 0.5; the second writes 9 into one point and
        // throws: the step and the end cycle are put back.
        calls = 0;
        ext.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            auto& pts = g.steps[-1].fronts[0].points;
            if (++calls == 1) {
                for (FrontPoint& p : pts) p.Ext = 0.5;
                v.end_cycle = 77.0;
                return 0;
            }
            pts[1].Ext = 9.0;
            v.end_cycle = 5.0;
            c.raise();
            return 0;
        });
        ASSERT_TRUE(ext.LoadGrowthParams(paris.params, GrowthVariables(), 0, true, 0.0, kOneFront));
        int code = -1;
        try {
            ext.ComputeExtensions(kOneFront);
        } catch (...) {
            code = GrowthExtensions::GrowthErrorCode();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(ext.extensionsValid);
        for (const FrontPoint& p : cg.steps[-1].fronts[0].points) EXPECT_EQ(p.Ext, 0.5);
        EXPECT_EQ(ext.variables.end_cycle, 77.0);

        // During the set-up the same error leaves as the core's error of that code.
        calls = 1;
        int raised = -1;
        try {
            ext.LoadGrowthParams(paris.params, GrowthVariables(), 0, true, 0.0, kOneFront);
        } catch (const KTools::ExceptBase& e) {
            raised = e.Code();
        }
        EXPECT_EQ(raised, c.code);
    }
    EXPECT_EQ(hookWindows, 1);  // the user hook's error window, once, before 184
}

TEST(GrowthExtensions, ObserverEntryCatchesAStubThrowingOnTheSecondRun)
{
    FillCoreExceptionMessages();
    CrackGrowth cg = History({4}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    int calls = 0;
    ext.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
        if (++calls == 2) throw ComputeGrowth::ComputeGrowthUnstable();
        for (FrontPoint& p : g.steps[-1].fronts[0].points) p.Ext = 0.25;
        v.end_cycle = 10.0;
        return 0;
    });
    ParisSetup paris;
    GrowthVariables v;
    v.dist_step = 0.1;
    ASSERT_TRUE(ext.LoadGrowthParams(paris.params, v, 0, true, 0.0, kOneFront));
    EXPECT_TRUE(ext.IsValid(false));
    EXPECT_FALSE(ext.IsValid(true));  // a failed fit keeps Next disabled

    EXPECT_FALSE(ext.Recompute(kOneFront));
    EXPECT_FALSE(ext.IsValid(false));
    ASSERT_EQ(ext.notices.Count(), 1);
    EXPECT_EQ(ext.notices[0].text, KTools::String("Crack extension cannot be computed because K >= Kc"));
    for (const FrontPoint& p : cg.steps[-1].fronts[0].points) EXPECT_EQ(p.Ext, 0.25);

    // Later runs succeed again; the growth model's and the user hook's errors give their texts.
    EXPECT_TRUE(ext.Recompute(kOneFront));
    EXPECT_TRUE(ext.notices.Count() == 0);
    ext.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) -> int { throw GrowthModel::GrowthModelError(); });
    EXPECT_FALSE(ext.Recompute(kOneFront));
    EXPECT_EQ(ext.notices[0].text, KTools::String("Crack growth model error occurred."));
    ext.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) -> int { throw GrowthModel::UserModelError(); });
    EXPECT_FALSE(ext.Recompute(kOneFront));
    EXPECT_EQ(ext.notices[0].text,
              KTools::String("An error occurred when evaluating a user defined python extension or angle"));
}

TEST(GrowthExtensions, ValidityByModeAndValue)
{
    CrackGrowth cg = History({2}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.extensionsValid = true;
    struct Case {
        int mode;
        double extension, cycles;
        bool valid;
    };
    const Case cases[] = {
        {0, 0.1, 0.0, true},  {0, 0.0, 5.0, false}, {0, -1.0, 5.0, false}, {1, 0.0, 5.0, true},
        {1, 0.1, 0.0, false}, {2, 0.1, 5.0, false}, {3, 0.1, 5.0, false},
    };
    for (const Case& c : cases) {
        ext.mode = c.mode;
        ext.extension = c.extension;
        ext.cycles = c.cycles;
        EXPECT_EQ(ext.IsValid(false), c.valid) << c.mode << " " << c.extension << " " << c.cycles;
    }
}

TEST(GrowthExtensions, FactorsFromFrontMultipliers)
{
    bool changed = false;
    GrowthFactorList f = GrowthExtensions::FactorsFromMultipliers(KTools::List<double>{1.0, 0.0, 2.5}, 3, changed);
    ASSERT_EQ(f.Count(), 3);
    EXPECT_EQ(f[0], (GrowthFactor{true, 1.0}));
    EXPECT_EQ(f[1], (GrowthFactor{false, 0.0}));
    EXPECT_EQ(f[2], (GrowthFactor{true, 2.5}));
    EXPECT_TRUE(changed);
    f = GrowthExtensions::FactorsFromMultipliers(KTools::List<double>{-3.0}, 2, changed);
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f[1], (GrowthFactor{true, 1.0}));
    EXPECT_FALSE(changed);
    f = GrowthExtensions::FactorsFromMultipliers(KTools::List<double>{1.0, 1.0}, 2, changed);
    EXPECT_FALSE(changed);
}

// A stub that takes long (a fake clock advanced inside the run): once a run took longer than
// 200 ms, a change waits for the idle chore, asks for it once however many changes follow, and
// the chore computes exactly once with the last factors; a short run computes every change at
// once again.
TEST(GrowthExtensions, LongRunsMoveTheChangesToOneIdleChore)
{
    CrackGrowth cg = History({4}, 1.0);
    GrowthExtensions ext(cg, nullptr, nullptr);
    ext.SetDataCheck(Ready);
    double clock = 0.0;
    double runTakes = 0.3;
    int runs = 0;
    ext.SetClock([&] { return clock; });
    ext.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
        ++runs;
        clock += runTakes;
        for (FrontPoint& p : g.steps[-1].fronts[0].points) p.Ext = 0.1;
        v.end_cycle = 10.0;
        return 0;
    });
    ParisSetup paris;
    GrowthVariables v;
    v.dist_step = 0.1;
    ASSERT_TRUE(ext.LoadGrowthParams(paris.params, v, 0, true, 0.0, kOneFront));
    EXPECT_EQ(runs, 1);
    EXPECT_DOUBLE_EQ(ext.lastRunSeconds, 0.3);
    EXPECT_TRUE(ext.RunsLong());

    int scheduled = 0;
    GrowthFactorList computedWith;
    IdleRecompute idle(
        ext,
        [&](const GrowthFactorList& f) {
            computedWith = f;
            ext.Recompute(f);
        },
        [&] { ++scheduled; });
    EXPECT_FALSE(idle.RunPending());  // nothing waits: no run
    EXPECT_EQ(runs, 1);

    const GrowthFactorList half{GrowthFactor{true, 0.5}};
    const GrowthFactorList off{GrowthFactor{false, 0.0}};
    EXPECT_FALSE(idle.Change(half));
    EXPECT_FALSE(idle.Change(off));
    EXPECT_TRUE(idle.Pending());
    EXPECT_EQ(scheduled, 1);
    EXPECT_EQ(runs, 1);  // nothing computed inside the observer calls
    EXPECT_TRUE(idle.RunPending());
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(computedWith.Count(), 1);
    EXPECT_EQ(computedWith[0], off[0]);
    EXPECT_EQ(ext.variables.front_mult[0], 0.0);
    EXPECT_FALSE(idle.RunPending());  // the chore never computes one change twice
    EXPECT_EQ(runs, 2);

    // A short run: the change after it computes at once.
    runTakes = 0.1;
    EXPECT_FALSE(idle.Change(half));
    EXPECT_TRUE(idle.RunPending());
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(ext.RunsLong());
    EXPECT_TRUE(idle.Change(off));
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(scheduled, 2);
    EXPECT_FALSE(idle.Pending());
}

}  // namespace
