/*
 * Checks the preparation of a front point on a small history with one crack step, one front and
 * one point. The tests build a schedule, prepare the point and then look at the temperature table,
 * the paired events and the view. Expected temperatures are worked out by hand from the leaf
 * values, and expected resolved shears come from a brute-force scan over directions that does not
 * use the search under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "fracture/growth/front_point_context.hpp"
#include "fracture/growth/resolved_sifs.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;

LoadStepList::LoadStepItem Case(int step) { return LoadStepList::LoadStepItem(step, LoadStepList::NONE, 1.0, 1.0, 0.0); }

// The constant source makes the leaf's temperature independent of the point's own temperatures, so
// the expected table can be read off the schedule.
std::unique_ptr<LoadEvent> Reversal(int step, double temperature)
{
    auto e = std::make_unique<LowCycleRevEvent>();
    e->kCase = Case(step);
    e->hasTemperature = true;
    e->tempSource = LoadEvent::CONSTANT;
    e->constTemp = temperature;
    return e;
}

/// One crack step with one front of one point whose KI per load step s is ks[s - 1].
struct History {
    CrackGrowth growth;
    GrowthParams gp;
    // The number of K values sets the number of load steps. Temperatures may be given for fewer
    // steps; the rest get 20.
    explicit History(std::vector<double> ks, std::vector<double> ts = {})
    {
        LoadStepMap map;
        FrontPoint p;
        for (std::size_t i = 0; i < ks.size(); ++i) {
            // Load steps count from 1 while the K and temperature lists count from 0, so load step
            // 1 reads entry 0.
            map.AddSubStep(static_cast<int>(i) + 1, 1);
            p.Ks.Append(Vec3D(ks[i], 0, 0));
            p.Temp.Append(i < ts.size() ? ts[i] : 20.0);
        }
        // The step, front and point are created first, since the map is then attached to step 0.
        growth.steps.AppendDefault();
        growth.steps[0].fronts.AppendDefault();
        growth.steps[0].fronts[0].points.Append(p);
        growth.SetLoadStepMap(0, map);
    }
};

/// Root: a simple cyclic leaf, then a dynamic-pair group of reversals 10 (at 300) and 2 (at 100).
FatigueLoadSchedule PairedSchedule(int source, double interp)
{
    FatigueLoadSchedule s;
    auto leaf = std::make_unique<SimpleCyclic>();
    leaf->kmaxCases.items.Append(Case(1));
    leaf->hasTemperature = true;
    leaf->tempSource = LoadEvent::CONSTANT;
    leaf->constTemp = 50;
    s.AddEvent(std::move(leaf));
    auto group = std::make_unique<DynamicPairEvent>();
    group->hasTemperature = true;
    group->tempSource = source;
    group->interpParam = interp;
    // Differs from every leaf temperature, so a 77 in a result would show that the constant was
    // used although another source was asked for.
    group->constTemp = 77;
    // The schedule owns the group after this call, and the returned pointer is used to add the
    // children.
    LoadEvent* g = s.AddEvent(std::move(group));
    LoadEvent::InsertChild(*g, Reversal(1, 300), nullptr);
    LoadEvent::InsertChild(*g, Reversal(2, 100), nullptr);
    return s;
}

// The cast holds only for schedules from PairedSchedule, where the group is the root's second
// child.
const DynamicPairEvent& Group(const FatigueLoadSchedule& s) { return static_cast<const DynamicPairEvent&>(*s.root->children[1]); }

TEST(FrontPointContext, InterpolatedTemperaturesOfPairedEvents)
{
    History h({10.0, 2.0}, {300.0, 100.0});  // a reversal's temperature is its step's
    FatigueLoadSchedule s = PairedSchedule(LoadEvent::INTERPOLATE, 0.25);
    FrontPointViewPair view;
    EventTemperatures temps;
    PairRows a, b;
    // No material table is needed, because neither crystal setting is switched on.
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, b, 0);
    // Leaves in walk order: the simple cyclic event, then both reversals.
    ASSERT_EQ(temps.a.Count(), 4);
    EXPECT_EQ(temps.a[0], 50);
    EXPECT_EQ(temps.a[1], 300);
    EXPECT_EQ(temps.a[2], 100);
    const DynamicPairEvent& g = Group(s);
    ASSERT_EQ(g.pairedEvents.Count(), 1);
    // Three leaves take rows 0 to 2, so the only paired event gets row 3.
    EXPECT_EQ(g.pairedEvents[0]->leafIndex, 3);
    // 0.75 T(Kmin event, reversal 2) + 0.25 T(Kmax event, reversal 10)
    EXPECT_DOUBLE_EQ(temps.a[3], 0.75 * 100 + 0.25 * 300);
    EXPECT_FALSE(temps.interpolate);
}

// Calls BuildPairs directly with made-up tables, so that the two states differ in nothing but
// their temperatures.
TEST(FrontPointContext, BothStatesOfABlend)
{
    History h({10.0, 2.0});
    FatigueLoadSchedule s = PairedSchedule(LoadEvent::INTERPOLATE, 0.25);
    // State B: the reversals at other temperatures through their leaf index.
    KTools::List<const LoadEvent*> leaves;
    // The list itself is not used. The call is made for the leaf indices, through which the
    // pairing finds each reversal's row in the tables.
    s.CollectLeafEvents(leaves);
    const DynamicPairEvent& g = Group(s);
    EventTemperatures temps;
    // This flag makes the pairing read temps.b for state B; the view's own flag stays off.
    temps.interpolate = true;
    temps.a = {50, 300, 100};
    temps.b = {60, 500, 200};
    // The growing tables are separate from the ones looked up, and a filled tempsB is what asks
    // for a second value per paired event.
    KTools::List<double> tempsA = temps.a, tempsB = temps.b;
    FrontPointViewPair view;
    view.first = h.growth.GetPointView(0, 0, 0);
    PairRows rows;
    BuildPairs(const_cast<DynamicPairEvent&>(g), 0, 0.0, view, temps, h.gp, tempsA, tempsB, 0, rows, rows, 0);
    ASSERT_EQ(tempsA.Count(), 4);
    ASSERT_EQ(tempsB.Count(), 4);
    EXPECT_DOUBLE_EQ(tempsA[3], 0.75 * 100 + 0.25 * 300);
    // 0.75 * 200 + 0.25 * 500 = 275; reading state A by mistake would give 150 again.
    EXPECT_DOUBLE_EQ(tempsB[3], 0.75 * 200 + 0.25 * 500);
}

TEST(FrontPointContext, SourcesWithoutTemperatureFillTheirPlace)
{
    // None of these sources has a branch of its own in the pairing, so each one ends in the
    // default case.
    for (int source : {LoadEvent::NO_TEMP, LoadEvent::T_AT_HOLD, LoadEvent::FILE}) {
        History h({10.0, 2.0});
        FatigueLoadSchedule s = PairedSchedule(source, 0.0);
        FrontPointViewPair view;
        EventTemperatures temps;
        PairRows a, b;
        PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, b, 0);
        const DynamicPairEvent& g = Group(s);
        ASSERT_EQ(g.pairedEvents.Count(), 1);
        // Has to hold before the next line may index the table with it.
        ASSERT_LT(g.pairedEvents[0]->leafIndex, temps.a.Count());
        EXPECT_EQ(temps.a[g.pairedEvents[0]->leafIndex], LoadStepList::kNoTemperature);
    }
}

TEST(FrontPointContext, SpectrumGroupAndScheduleWithoutGroups)
{
    History h({1.0});
    FatigueLoadSchedule s;
    auto group = std::make_unique<DynamicPairEvent>();
    LoadEvent* g = s.AddEvent(std::move(group));
    auto spectrum = std::make_unique<SpectrumEvent>();
    spectrum->spectrumCases[0].items.Append(Case(1));
    spectrum->spectra[0].hasRepeats = true;
    spectrum->spectra[0].numCycles = 2;
    spectrum->spectra[0].ranges.Append({10, 2, 2, -1, -1, -1, -1});
    LoadEvent::InsertChild(*g, std::move(spectrum), nullptr);
    FrontPointViewPair view;
    EventTemperatures temps;
    PairRows a, b;
    // The pair option is 1 here, which makes the rainflow counter fill the two row tables checked
    // below.
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 1, a, b, 0);
    const auto& paired = static_cast<const DynamicPairEvent&>(*s.root->children[0]).pairedEvents;
    ASSERT_EQ(paired.Count(), 1);
    // Both counted ranges end up in the one spectrum event that replaces the group's child.
    EXPECT_EQ(static_cast<const SpectrumEvent&>(*paired[0]).spectra[0].ranges.Count(), 2);
    EXPECT_EQ(a.Count(), 1);  // the recorded point values
    EXPECT_EQ(b.Count(), 1);  // and the ordered pairs

    FatigueLoadSchedule plain;
    auto leaf = std::make_unique<SimpleCyclic>();
    leaf->kmaxCases.items.Append(Case(1));
    plain.AddEvent(std::move(leaf));
    plain.AddEvent(std::make_unique<HoldEvent>());
    // The view and temperatures still hold the previous schedule's values, so this also covers
    // their reset. The same table can serve for both outputs because without a group nothing is
    // written to it.
    PrepareFrontPointEvaluation(plain, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, a, 0);
    EXPECT_EQ(temps.a.Count(), 2);  // one temperature per leaf
    // Compares addresses: the view refers to the history's own K list and holds no copy.
    EXPECT_EQ(view.first.sifs, &h.growth.Point(0, 0, 0).Ks);
}

/// Section 1 of an isotropic material (E 200e3, nu 0.3), no coordinate system: crystal axes
/// are the model axes.
/// The largest resolved shear on a {111} plane by a fine scan of every in-plane direction,
/// with the front axes equal to the model axes.
double ScannedMaxShear(int plane, const Vec3D& K, const KTools::MatCompliance& C)
{
    const Vec3D m = ResolvedSifs::kPlaneNormals[plane].Normalized();
    // The cross product with z is never zero, because no {111} normal is parallel to an axis.
    // Together, a and b are perpendicular unit vectors spanning the plane.
    const Vec3D a = m.Cross(Vec3D(0, 0, 1)).Normalized();
    const Vec3D b = m.Cross(a);
    const auto fields = ResolvedSifs::FieldsOf(C);
    double best = 0.0;
    for (int i = 0; i < 7200; ++i) {
        // 7200 steps of pi / 3600, which is 0.05 degrees, cover the full circle. Samples can only
        // fall short of the true maximum, by little enough for the 1e-5 tolerance used below.
        const double t = i * 3.14159265358979323846 / 3600.0;
        const Vec3D r = ResolvedSifs::ResolvedStress(m, a * std::cos(t) + b * std::sin(t), C, *fields, K);
        // The shear is the length of the y and z components; x is left out.
        best = std::max(best, std::hypot(r.y, r.z));
    }
    return best;
}

TEST(FrontPointContext, CrystallographicTablesAndKrssCompliance)
{
    constexpr double kMissing = std::numeric_limits<double>::max();
    History h({1.0, 2.0, 3.0});
    // A reference into the history, so the changes made to the point here and further down reach
    // the next preparation.
    FrontPoint& p = h.growth.Point(0, 0, 0);
    p.Ks[2] = Vec3D(kMissing, kMissing, kMissing);  // no value at results step 2
    p.SectId[0] = 1;
    fatigue_test::IsoModel iso;
    KTools::MaterialTable table(iso.model);
    FatigueLoadSchedule s;
    auto leaf = std::make_unique<SimpleCyclic>();
    leaf->kmaxCases.items.Append(Case(1));
    leaf->hasTemperature = true;
    leaf->tempSource = LoadEvent::CONSTANT;
    leaf->constTemp = 20;
    s.AddEvent(std::move(leaf));
    FrontPointViewPair view;
    EventTemperatures temps;
    PairRows a;

    // Without the flag the tables stay empty and no material table is needed.
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, a, 0);
    EXPECT_EQ(view.first.firstTable.Count(), 0);
    EXPECT_EQ(view.first.secondTable.Count(), 0);

    h.gp.crystallographic_ks = true;
    // With the flag set the same call must fail for lack of a material table.
    EXPECT_THROW(PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, a, 0),
                 std::invalid_argument);
    // Reuses the view of the earlier calls; exactly three rows below show that nothing was left in
    // it.
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, &table, view, temps, 0, a, a, 0);
    ASSERT_EQ(view.first.firstTable.Count(), 3);
    ASSERT_EQ(view.first.secondTable.Count(), 3);
    // 20 is the temperature the history gives each step when none is passed.
    const KTools::MatCompliance C = table.GetCompliance(1, {}, 20.0);
    const double shear[4] = {ScannedMaxShear(0, Vec3D(1, 0, 0), C), ScannedMaxShear(1, Vec3D(1, 0, 0), C),
                             ScannedMaxShear(2, Vec3D(1, 0, 0), C), ScannedMaxShear(3, Vec3D(1, 0, 0), C)};
    const KTools::Vec4D& row0 = view.first.firstTable[0];
    const KTools::Vec4D& row1 = view.first.firstTable[1];
    const double got0[4] = {row0.x, row0.y, row0.z, row0.w};
    const double got1[4] = {row1.x, row1.y, row1.z, row1.w};
    double largest = 0.0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got0[i], shear[i], 1e-5) << i;
        // Step 1 has KI = 2 against 1 at step 0, so both the values and the tolerance double.
        EXPECT_NEAR(got1[i], 2.0 * shear[i], 2e-5) << i;  // linear in K
        largest = std::max(largest, shear[i]);
    }
    EXPECT_GT(largest, 0.05);
    EXPECT_NEAR(view.first.extra[0], largest, 1e-5);  // the first step's largest-shear plane
    // A results step without a value resolves to zeros, not to the missing marker.
    EXPECT_EQ(view.first.firstTable[2].x, 0.0);
    EXPECT_EQ(view.first.secondTable[2].w, 0.0);

    // The resolved records reach the events: KI 1 at load step 1 gives row 0.
    LoadEvent::PointLoading out;
    static_cast<SimpleCyclic&>(*s.root->children[0]).Evaluate(out, 0.0, view, temps, 0, h.gp);
    EXPECT_NEAR(out.resolvedMaxA.x, shear[0], 1e-5);

    // EQUIV_KRSS: the point's compliance at the first leaf temperature, 1 / E for an isotropic
    // material.
    h.gp.crystallographic_ks = false;
    h.gp.equiv_type = GrowthParams::EquivType::EQUIV_KRSS;
    // Cleared so that a true value afterwards can only come from this preparation.
    h.gp.compliance_set = false;
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, &table, view, temps, 0, a, a, 0);
    EXPECT_TRUE(h.gp.compliance_set);
    // The diagonal term is 1 / 200e3 = 5e-6, the coupling term below it -0.3 / 200e3 = -1.5e-6.
    EXPECT_NEAR(h.gp.compliance(0, 0), 1.0 / 200e3, 1e-15);
    EXPECT_NEAR(h.gp.compliance(0, 1), -0.3 / 200e3, 1e-15);
    // The table is still passed, so what throws now is the check for a section.
    p.SectId[0] = -1;
    EXPECT_THROW(PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, &table, view, temps, 0, a, a, 0),
                 std::invalid_argument);
}

}  // namespace
