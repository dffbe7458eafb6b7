// Data checks before a growth step (temperatures, yield stresses by depth below the model
// surface) and the step sizes of a step type.
#include "fracture/growth/growth_checks.hpp"

#include <gtest/gtest.h>

#include "ktools/spatial/search_tree_spline.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"

namespace {

using KTools::Vec3D;

// A rate model that only answers the data questions.
class DataModel : public GrowthRateModel {
public:
    // Tests switch these two fields through GrowthCase::model to choose which data the model asks
    // for.
    bool temperature = false;
    KTools::List<KTools::UPair<double>> yieldTable;

    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<DataModel>(*this); }
    int IsTimeRate() const override { return 0; }
    GrowthRateResult Rate(double, double, int, const GrowthPointState*) const override { return {}; }
    GrowthRateResult RateSlip(double, double, const SlipPlaneData*, int, const GrowthPointState*) const override {
        return {};
    }
    double ThresholdDK(double, int, const GrowthPointState*) const override { return 0.0; }
    double CriticalDK(double, int, const GrowthPointState*) const override { return 0.0; }
    bool UsesSlipPlanes() const override { return false; }
    bool DependsOnTemperature() const override { return temperature; }
    // Derived from the table, so the model asks for yield stresses exactly when a test has filled
    // yieldTable.
    bool NeedsYieldStress() const override { return yieldTable.Count() > 0; }
    KTools::List<KTools::UPair<double>> GetYieldStressTable() const override { return yieldTable; }
    void SetUseThreshold(bool) override {}
    void ReadHeader(KTools::FileIterator&) override {}
    void WriteHeader(std::ostream&, const KTools::String&) const override {}
};

// A subcritical case with one rate model and two crack steps. Members point at each other (P at
// entry, model into entry), so a copied GrowthCase would still refer to the original's parts; the
// tests build each one in place.
struct GrowthCase {
    CrackGrowthRate entry;
    DataModel* model = nullptr;
    GrowthParams P;
    CrackGrowth cg;
    GrowthCase() {
        auto m = std::make_unique<DataModel>();
        // The raw pointer is taken before the move, because afterwards entry.cycleModel owns the
        // model and m is empty.
        model = m.get();
        entry.cycleModel = std::move(m);
        P.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        P.current_growth_model = &entry;
        cg.EnsureFront(0, 0);
        // The second step makes step 1 the last one, which is where the checks look; step 0 gets
        // no points.
        cg.EnsureFront(1, 0);
        for (double depth : {0.5, 1.0, 1.5}) {
            FrontPoint p;
            p.mask = FrontPoint::kCoord;
            // The surface lies in z = 0, so z = -depth makes the distance to it equal to the
            // depth.
            p.Coord = Vec3D(0.3, 0.3, -depth);
            cg.steps[1].fronts[0].points.Append(p);
        }
    }
};

// The unit square in z = 0 as two flat cubic Bezier triangles.
SurfacePatches FlatSquare() {
    // The corners run from -1 to 2 in x and y, so the points at (0.3, 0.3) project well inside the
    // patches and the closest distance is purely vertical. Both triangles share the diagonal
    // through (-1, -1) and (2, 2).
    SurfacePatches patches;
    const Vec3D up(0, 0, 1);
    const Vec3D normals[3] = {up, up, up};
    const Vec3D a[3] = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}};
    const Vec3D b[3] = {{-1, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    patches.Insert(1, std::make_unique<KTools::CubicBezSurf>(a, normals));
    patches.Insert(2, std::make_unique<KTools::CubicBezSurf>(b, normals));
    return patches;
}

TEST(GrowthChecksTest, YieldStressFromOnePairOrByDepthBelowTheSurface) {
    GrowthCase s;
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kGrowthDataReady);  // needs nothing
    // One pair is enough without a surface, hence the null argument in the next call still
    // succeeds.
    s.model->yieldTable.Append({0.0, 350.0});
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kGrowthDataReady);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.cg.steps[1].fronts[0].points[k].YS, 350.0);
        EXPECT_TRUE(s.cg.steps[1].fronts[0].points[k].mask & FrontPoint::kYS);
    }
    // Several pairs, given with decreasing depths: interpolated at the distance to the surface.
    GrowthCase t;
    // The larger depth comes first on purpose of the sorting branch in CheckGrowthData.
    t.model->yieldTable.Append({2.0, 300.0});
    t.model->yieldTable.Append({0.0, 500.0});
    EXPECT_EQ(CheckGrowthData(t.P, nullptr, t.cg), kNoYieldStress);  // no surface to measure from
    const SurfacePatches square = FlatSquare();
    EXPECT_EQ(CheckGrowthData(t.P, &square, t.cg), kGrowthDataReady);
    // From 500 at depth 0 to 300 at depth 2 the value falls by 100 per unit depth: depths 0.5, 1.0
    // and 1.5 give 450, 400 and 350.
    const double expected[3] = {450.0, 400.0, 350.0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t.cg.steps[1].fronts[0].points[k].YS, expected[k], 1e-9) << k;
    // Quasi-static growth asks nothing.
    GrowthCase q;
    q.model->yieldTable.Append({2.0, 300.0});
    q.model->yieldTable.Append({0.0, 500.0});
    // The same table without a surface gave kNoYieldStress for subcritical growth; the growth type
    // alone makes the check pass here.
    q.P.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    EXPECT_EQ(CheckGrowthData(q.P, nullptr, q.cg), kGrowthDataReady);
}

// Takes one event through the temperature outcomes in turn; s keeps its state between the calls,
// so the order of the assignments matters.
TEST(GrowthChecksTest, TemperatureDependentModels) {
    GrowthCase s;
    s.model->temperature = true;
    s.P.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    // AddEvent takes ownership, and the returned pointer lets the test alter the event inside the
    // schedule.
    LoadEvent* e = s.P.load_schedule_data->AddEvent(std::make_unique<SimpleCyclic>());
    e->hasTemperature = false;
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kEventNotTemperatureDependent);
    e->hasTemperature = true;
    e->tempSource = LoadEvent::T_AT_KMAX;
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kNoFrontTemperatures);
    // A constant temperature comes with the event, so the front needs none.
    e->tempSource = LoadEvent::CONSTANT;
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kGrowthDataReady);
    e->tempSource = LoadEvent::T_AT_KMAX;
    // Marking the first point is enough, since the check reads no other point of the front.
    s.cg.steps[1].fronts[0].points[0].mask |= FrontPoint::kTemp;
    EXPECT_EQ(CheckGrowthData(s.P, nullptr, s.cg), kGrowthDataReady);
}

// V is shared by all the blocks below, so sizes stored earlier are still there when later
// expectations are checked.
TEST(GrowthChecksTest, StepSizes) {
    GrowthParams P;
    GrowthVariables V;
    P.extension_type = GrowthParams::ExtensionType::CYCLES;
    EXPECT_FALSE(EnsureStepSize(P, V, 0.0));
    EXPECT_EQ(V.cycles_step, 0.0);
    EXPECT_TRUE(EnsureStepSize(P, V, 500.0));
    EXPECT_EQ(V.cycles_step, 500.0);
    EXPECT_TRUE(EnsureStepSize(P, V, 900.0));
    EXPECT_EQ(V.cycles_step, 500.0);  // a set size stays
    // USER has no step field, so even a zero default is accepted.
    P.extension_type = GrowthParams::ExtensionType::USER;
    EXPECT_TRUE(EnsureStepSize(P, V, 0.0));

    P.extension_type = GrowthParams::ExtensionType::DIST;
    StepSizeSchedule table;
    table.kind = 2;
    table.table = {0.1, 0.2, 0.3};
    const double expected[6] = {0.1, 0.1, 0.2, 0.3, 0.3, 0.3};  // steps 0 .. 5
    for (int n = 0; n < 6; ++n) {
        ApplyStepSchedule(n, P, table, V);
        EXPECT_EQ(V.dist_step, expected[n]) << n;
    }
    StepSizeSchedule linear;
    linear.kind = 1;
    linear.start = 1.0;
    linear.increment = 0.5;
    P.extension_type = GrowthParams::ExtensionType::TIME;
    // Step 4 is three increments after the first: 1.0 + 3 * 0.5 = 2.5.
    ApplyStepSchedule(4, P, linear, V);
    EXPECT_EQ(V.time_step, 2.5);
    StepSizeSchedule empty;
    empty.kind = 2;
    ApplyStepSchedule(3, P, empty, V);
    EXPECT_EQ(V.time_step, 2.5);  // no size to take
    StepSizeSchedule unknown;
    unknown.kind = 9;
    // An unknown kind stores zero, unlike an empty table, which leaves the field as it was.
    ApplyStepSchedule(3, P, unknown, V);
    EXPECT_EQ(V.time_step, 0.0);
}

}  // namespace
