// The per-point growth of a step, worked by hand on a seven-point front: quasi-static scaling
// against the reference point, kink angles cut to the maximum, energy release rates, front
// multipliers, and the least subcritical step of a Paris law.
#include "fracture/growth/compute_growth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/growth_variables.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::Vec3D;
using MatProps = KTools::FemModel::MatProps;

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

// A front of points with one K (or G) each, node ids 1..n (0: no node id).
void AddFront(CrackGrowth& cg, int front, const std::vector<Vec3D>& values, bool energy, bool nodeIds = true) {
    cg.EnsureFront(0, front);
    for (size_t i = 0; i < values.size(); ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kSectId;
        p.mask |= energy ? FrontPoint::kGs : FrontPoint::kKs;
        (energy ? p.Gs : p.Ks).Append(values[i]);
        if (nodeIds) {
            p.mask |= FrontPoint::kNodeId;
            p.NodeId = static_cast<int>(i) + 1;
        }
        p.SectId[0] = 1;
        p.NPos = values.size() > 1 ? static_cast<double>(i) / (values.size() - 1) : 0.0;
        p.Coord = Vec3D(0, 0, i + 1.0);
        cg.steps[0].fronts[front].points.Append(p);
    }
}

GrowthParams QuasiStatic(double n) {
    GrowthParams P;
    P.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    P.quasi_static_n = n;
    P.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    P.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
    return P;
}

// KII / KI at which the maximum tangential stress angle is theta: KI sin t + KII (3 cos t - 1) = 0.
double RatioForAngle(double theta) { return -std::sin(theta) / (3.0 * std::cos(theta) - 1.0); }

double Mts(double KI, double KII) { return 2.0 * std::atan((KI - std::sqrt(KI * KI + 8.0 * KII * KII)) / (4.0 * KII)); }

TEST(ComputeGrowthTest, QuasiStaticSevenPointFrontByHand) {
    FrontModel fm(7);
    CrackGrowth cg;
    const double r = RatioForAngle(-0.8);
    AddFront(cg, 0, {{3, 0, 0}, {1, 0, 0}, {-2, 1, 0}, {5, 5 * r, 0}, {2, 0, 0}, {4, 0.4, 0}, {6, 0, 1}}, false);
    GrowthParams P = QuasiStatic(2.0);
    P.max_kink_angle_set = true;
    P.max_kink_angle = 0.5;
    GrowthVariables V;
    V.dist_step = 0.1;
    V.scale_node = 0.5;
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 0);
    // Positive K_eq sorted 1 2 3 4 5 6: K_ref at floor((6 - 1) 0.5) = 2, i.e. 3.
    const double K[7] = {3, 1, -2, 5, 2, 4, 6};
    const auto& pts = cg.steps[0].fronts[0].points;
    for (int i = 0; i < 7; ++i) {
        const double expected = K[i] > 0 ? 0.1 * (K[i] / 3.0) * (K[i] / 3.0) : 0.0;
        EXPECT_NEAR(pts[i].Ext, expected, 1e-15) << i;
        EXPECT_TRUE(pts[i].mask & FrontPoint::kExt);
        EXPECT_TRUE(pts[i].mask & FrontPoint::kKAng);
    }
    EXPECT_EQ(pts[2].KAng, 0.0);                       // no growth, no angle
    EXPECT_EQ(pts[3].KAng, -0.5);                      // -0.8 cut to the maximum
    EXPECT_NEAR(pts[5].KAng, Mts(4.0, 0.4), 1e-9);     // within the maximum
    EXPECT_EQ(pts[0].KAng, 0.0);
    EXPECT_EQ(cg.steps[0].mask & CrackStep::kExtType, CrackStep::kExtType);
    EXPECT_EQ(cg.steps[0].ExtType, 0);
    EXPECT_EQ(P.material_table.entries.Count(), 0);  // the criteria live for one step

    // SCALE_NODE above 1 takes the largest factor (6), not an index past the list.
    V.scale_node = 1.5;
    ComputeGrowth::Run(P, V, fm.model, cg);
    EXPECT_NEAR(pts[4].Ext, 0.1 * (2.0 / 6.0) * (2.0 / 6.0), 1e-15);
    V.scale_node = -0.5;
    ComputeGrowth::Run(P, V, fm.model, cg);
    EXPECT_NEAR(pts[4].Ext, 0.1 * 4.0, 1e-15);
}

TEST(ComputeGrowthTest, EnergyReleaseRatesMultipliersAndFractions) {
    FrontModel fm(3);
    CrackGrowth cg;
    // G = (9, 4, 0): K = (3, 2, 0); G_III = 0 gives 0, a negative G a negative root.
    AddFront(cg, 0, {{9, 4, 0}, {36, 0, 0}, {-4, 0, 0}}, true);
    AddFront(cg, 1, {{9, 0, 0}, {16, 0, 0}}, true, false);
    LoadStepMap map;  // energy release rates alone give no map of their own
    map.EnsureLoadSteps(1);
    cg.SetLoadStepMap(0, map);
    GrowthParams P = QuasiStatic(1.0);
    P.track_fractional = true;
    P.fractional_label = "hcf";
    GrowthVariables V;
    V.dist_step = 0.2;
    V.front_mult.Append(2.0);  // the second front keeps 1
    KelTest::LogCapture log;
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 0);
    // Positive K_eq 3, 6, 3, 4 sorted 3 3 4 6: K_ref at floor(3 * 0.5) = 1, i.e. 3.
    const auto& f0 = cg.steps[0].fronts[0].points;
    const auto& f1 = cg.steps[0].fronts[1].points;
    EXPECT_NEAR(f0[0].Ext, 2.0 * 0.2 * 1.0, 1e-15);
    EXPECT_NEAR(f0[0].KAng, Mts(3.0, 2.0), 1e-9);
    EXPECT_NEAR(f0[1].Ext, 2.0 * 0.2 * 2.0, 1e-15);
    EXPECT_EQ(f0[2].Ext, 0.0);
    EXPECT_TRUE(std::isfinite(f0[0].KAng));
    EXPECT_NEAR(f1[1].Ext, 0.2 * 4.0 / 3.0, 1e-15);
    EXPECT_EQ(f1[1].KAng, 0.0);  // no node id: no criterion
    EXPECT_EQ(cg.steps[0].fronts[0].ExtMult, 2.0);
    EXPECT_TRUE(cg.steps[0].fronts[0].mask & CrackFront::kExtMult);
    EXPECT_FALSE(cg.steps[0].fronts[1].mask & CrackFront::kExtMult);
    ASSERT_EQ(f0[0].FExt.Count(), 1);
    EXPECT_EQ(f0[0].FExt[0].name, "hcf");
    EXPECT_EQ(f0[0].FExt[0].fraction, 0.0);
    EXPECT_TRUE(f0[0].mask & FrontPoint::kFAng);
    EXPECT_EQ(log.Count("Cannot compute kink angle without node IDs"), 2);
}

TEST(ComputeGrowthTest, SubcriticalStepOfAParisLaw) {
    FrontModel fm(7);
    CrackGrowth cg;
    const double K[7] = {10, 12, 15, 20, 18, 14, 11};
    std::vector<Vec3D> ks;
    for (double k : K) ks.emplace_back(k, 0.0, 0.0);
    AddFront(cg, 0, ks, false);
    const double C = 1e-10, m = 3.0;
    CrackGrowthRate entry;
    auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, {C, m, 1.0, 100.0});
    entry.cycleModel = std::move(paris);
    GrowthParams P;
    P.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    P.extension_type = GrowthParams::ExtensionType::DIST;
    P.current_growth_model = &entry;
    // Zero-to-maximum cycles of load step 1, repeated forever.
    P.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    P.load_schedule_data->AddEvent(std::move(cycle));
    P.load_schedule_data->SetRepeatCount(-1);
    GrowthVariables V;
    V.dist_step = 0.05;
    V.scale_node = 0.5;
    V.start_cycle = 1000.0;
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 0);
    // Sorted 10 11 12 14 15 18 20: index (7 - 1) 0.5 + 0.5 = 3.5, truncated 3: K_ref = 14.
    const double kRef = 14.0;
    const auto& pts = cg.steps[0].fronts[0].points;
    // The reference point's whole cycles within the distance: every point grows those cycles.
    const double cycles = std::floor(0.05 / (C * std::pow(kRef, m)));
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(pts[i].Ext, cycles * C * std::pow(K[i], m), 1e-12) << i;
    EXPECT_NEAR(pts[5].Ext, 0.05, C * std::pow(kRef, m));
    EXPECT_EQ(V.end_cycle - V.start_cycle, cycles);
    EXPECT_EQ(pts[0].KAng, 0.0);

    // A point above the critical factor stops the step: status 1, no growth anywhere.
    cg.steps[0].fronts[0].points[3].Ks[0] = Vec3D(150.0, 0, 0);
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pts[i].Ext, 0.0);
    // Everything below threshold: status 2.
    for (int i = 0; i < 7; ++i) cg.steps[0].fronts[0].points[i].Ks[0] = Vec3D(0.5, 0, 0);
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 2);
    // A step of 1000 cycles: every point grows 1000 cycles at its rate.
    for (int i = 0; i < 7; ++i) cg.steps[0].fronts[0].points[i].Ks[0] = Vec3D(K[i], 0, 0);
    P.extension_type = GrowthParams::ExtensionType::CYCLES;
    V.cycles_step = 1000.0;
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 0);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(pts[i].Ext, 1000.0 * C * std::pow(K[i], m), 1e-15) << i;
    EXPECT_EQ(V.end_cycle - V.start_cycle, 1000.0);
}

TEST(ComputeGrowthTest, StepPredictorAccessors) {
    CrackGrowth cg;
    for (int s = 0; s < 3; ++s) {
        cg.EnsureFront(s, 0);
        FrontPoint p;
        p.SectId[0] = static_cast<std::int16_t>(10 + s);
        cg.steps[s].fronts[0].points.Append(p);
    }
    GrowthParams P;
    GrowthVariables V;
    KTools::FemModel model;
    KTools::MaterialTable table(model);
    StepPredictor sp(cg, P, V, table);
    EXPECT_EQ(sp.PointMaterialNumber(5, 0, 0), 12);
    cg.EnsureFront(2, 1);
    FrontPoint second;
    second.SectId[0] = 21;
    cg.steps[2].fronts[1].points.Append(second);
    EXPECT_EQ(sp.PointMaterialNumber(1, 1, 0), 21);  // step 1 has no front 1: the last step
    EXPECT_THROW(sp.PointMaterialNumber(1, 3, 0), std::out_of_range);
    EXPECT_EQ(sp.PointMaterialNumber(-3, 0, -1), 10);
    sp.SetFractionalExtension(0, 0, 0, "a", 1.0);
    sp.SetFractionalExtension(0, 0, 0, "a", 2.0);
    ASSERT_EQ(cg.steps[0].fronts[0].points[0].FExt.Count(), 1);
    EXPECT_EQ(cg.steps[0].fronts[0].points[0].FExt[0].fraction, 2.0);
    EXPECT_EQ(StepPredictor::StatusOfFlags(4 | 16), 1);
    EXPECT_EQ(StepPredictor::StatusOfFlags(32), 2);
    EXPECT_EQ(StepPredictor::StatusOfFlags(0), 0);
    KTools::List<FatigueGrowthData> data;
    P.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    EXPECT_EQ(StepPredictor::SubcriticalGrowthStatus(0, P, V, cg, table, data, 0), 0);
    // The growth-rate tree follows the schedule's groups.
    FatigueLoadSchedule schedule;
    auto group = std::make_unique<ScheduleEvent>();
    group->children.Append(std::make_unique<SimpleCyclic>());
    group->children.Append(std::make_unique<SimpleCyclic>());
    schedule.AddEvent(std::move(group));
    schedule.AddEvent(std::make_unique<SimpleCyclic>());
    auto root = MakeGrowthRateNode();
    BuildGrowthRateTree(*root, schedule.root.get());
    ASSERT_EQ(root->children.Count(), 2);
    EXPECT_EQ(root->children[0]->children.Count(), 2);
    EXPECT_EQ(root->children[1]->children.Count(), 0);
    GrowthData more, less;
    more.cycles = 10;
    less.cycles = 5;
    EXPECT_TRUE(CompareGrowthByCycles(more, less));
    EXPECT_FALSE(CompareGrowthByCycles(less, more));
    EXPECT_FALSE(CompareGrowthByCycles(more, more));
    // A front of one point cannot be integrated.
    EXPECT_THROW(sp.InitPointData(), StepPredictor::MissingData);
}

}  // namespace

namespace {

TEST(ComputeGrowthTest, FixedDistanceStepScalesToTheScaleNode)
{
    // One pass of one cycle grows 1, 2, 3 and 4 (x 1e-5) at the four points, well inside the
    // distance: every point gives ONE_PASS, and SCALE_NODE 0.5 picks index (4 - 1) 0.5 + 0.5 = 2,
    // the third smallest growth, so every extension is scaled by DIST_STEP / 3e-5.
    FrontModel fm(4);
    CrackGrowth cg;
    AddFront(cg, 0, {Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(3, 0, 0), Vec3D(4, 0, 0)}, false);
    CrackGrowthRate entry;
    auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, {1e-5, 1.0, 0.0, 100.0});
    entry.cycleModel = std::move(paris);
    GrowthParams P;
    P.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    P.extension_type = GrowthParams::ExtensionType::DIST;
    P.current_growth_model = &entry;
    P.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    P.load_schedule_data->AddEvent(std::move(cycle));
    GrowthVariables V;
    V.dist_step = 0.3;
    V.scale_node = 0.5;
    EXPECT_EQ(ComputeGrowth::Run(P, V, fm.model, cg), 0);
    const auto& pts = cg.steps[0].fronts[0].points;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pts[i].Ext, (i + 1) * 1e-5 * (0.3 / 3e-5), 1e-12) << i;
    // The step's cycles are those of the first point scaled alike: 1 x 1e4.
    EXPECT_NEAR(V.end_cycle - V.start_cycle, 10000.0, 1.0);
}

// The wizards' form takes the FE unit code for the one step: the quasi-static scaling has no
// units, so the extensions are those of the plain form, and the parameters' FEM_UNITS are put
// back after the step and also when it throws (user growth without a loaded hook file).
TEST(ComputeGrowthTest, TheUnitCodeHoldsForOneStepOnly) {
    FrontModel fm(3);
    CrackGrowth cg;
    AddFront(cg, 0, {{1, 0, 0}, {2, 0, 0}, {4, 0, 0}}, false);
    GrowthParams P = QuasiStatic(1.0);
    P.fem_units = 0x1232;  // m, MPa, C, sec
    GrowthVariables V;
    V.dist_step = 0.2;
    V.scale_node = 0.5;  // K_ref = 2
    const SifCompParams sif;
    EXPECT_EQ(ComputeGrowth::Run(sif, P, V, fm.model, 0x1233, cg), 0);
    const auto& pts = cg.steps[0].fronts[0].points;
    EXPECT_NEAR(pts[0].Ext, 0.1, 1e-15);
    EXPECT_NEAR(pts[2].Ext, 0.4, 1e-15);
    EXPECT_EQ(P.fem_units, 0x1232);

    P.growth_type = GrowthParams::GrowthType::USER_POINTS;
    EXPECT_THROW(ComputeGrowth::Run(sif, P, V, fm.model, 0x1233, cg), GrowthModel::UserModelError);
    EXPECT_EQ(P.fem_units, 0x1232);
}

// The step hooks of a user extension file run only when the user's flags enable them, once each
// per step, and one that fails stops the step instead of letting it pass unnoticed.
TEST(ComputeGrowthTest, StepHooksRunWhenEnabledAndAFailingOneStopsTheStep) {
    UserAPI& api = UserAPI::Instance();
    const std::string dir = KelTest::TempDir("compute_growth_hooks");
    const std::string calls = dir + "/calls.txt";
    KelTest::WriteFile(dir + "/steps.py",
                       "def on_start_step():\n"
                       "    import Quillon\n"
                       "    open(" + std::string("'") + calls + "', 'a').write('start %d\\n' % Quillon.GetCrackStepNum())\n"
                       "def on_end_step():\n"
                       "    import Quillon\n"
                       "    open(" + std::string("'") + calls + "', 'a').write('end %d\\n' % Quillon.GetCrackStepNum())\n");
    KelTest::WriteFile(dir + "/failing_start.py", "def on_start_step():\n    raise ValueError('no')\n");
    KelTest::WriteFile(dir + "/failing_end.py", "def on_end_step():\n    raise ValueError('no')\n");
    const auto run = [] {
        FrontModel fm(3);
        CrackGrowth cg;
        AddFront(cg, 0, {{1, 0, 0}, {2, 0, 0}, {4, 0, 0}}, false);
        GrowthParams P = QuasiStatic(1.0);
        GrowthVariables V;
        V.dist_step = 0.2;
        V.scale_node = 0.5;
        return ComputeGrowth::Run(P, V, fm.model, cg);
    };
    struct Case {
        const char* file;
        int flags;             // the user-extension option flags: 64 start step, 128 end step
        const char* calls;     // what the hooks wrote
        const char* failing;   // the hook whose failure stops the step, or nullptr
    };
    const Case cases[] = {
        {"steps.py", 64 | 128, "start 0\nend 0\n", nullptr},
        {"steps.py", 64, "start 0\n", nullptr},
        {"steps.py", 128, "end 0\n", nullptr},
        {"steps.py", 0, "", nullptr},
        {"failing_start.py", 64, "", "on_start_step"},
        {"failing_end.py", 128, "", "on_end_step"},
        {"failing_end.py", 64, "", nullptr},
    };
    for (const Case& c : cases) {
        KelTest::WriteFile(calls, "");
        ASSERT_TRUE(api.LoadFile((dir + "/" + c.file).c_str())) << c.file;
        api.SetExtensionFlags(c.flags);
        if (c.failing == nullptr) {
            EXPECT_EQ(run(), 0) << c.file << " " << c.flags;
        } else {
            try {
                run();
                ADD_FAILURE() << c.file << " " << c.flags << ": the step went on";
            } catch (const GrowthModel::UserModelError& e) {
                EXPECT_EQ(std::string(e.hook.CStr()), c.failing);
            }
        }
        EXPECT_EQ(KelTest::ReadFile(calls), c.calls) << c.file << " " << c.flags;
    }
    api.SetExtensionFlags(0);
}

}  // namespace
