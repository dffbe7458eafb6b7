/*
 * Evaluates load events at a single crack-front point and compares the results with values worked
 * by hand. Point supplies the load step map, the K values per results step and the view that ties
 * them together; a test fills an event with cases, calls Evaluate and reads the PointLoading it
 * fills. Several tests reuse one PointLoading for successive calls, so they also depend on
 * Evaluate overwriting what an earlier call left there. Services are registered process-wide, so
 * the test that needs them clears both hooks before it starts and again at its end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/load_event_services.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;
// Marks a results step that has no K. The marker is the largest double, so a plain maximum would
// pick it; the tests below check that it is skipped or counted as zero.
constexpr double kMissing = std::numeric_limits<double>::max();

// Substep -1 selects the last substep of the step: Case(1, -1) reads results step 1, K (10, 1, 0).
LoadStepList::LoadStepItem Case(int step, int substep, double scale = 1.0)
{
    return LoadStepList::LoadStepItem(step, substep, scale, 1.0, 0.0);
}

// Load step 1 with substeps 1, 2 (results steps 0, 1), load step 2 with substeps 1 to 3
// (results steps 2 to 4).
struct Point {
    // The view is built from the addresses of sifs and map, so use a Point where it was
    // constructed; copying one does not redirect those pointers to the copy's members.
    LoadStepMap map;
    KTools::List<Vec3D> sifs;
    FrontPointViewPair view;
    EventTemperatures temps;
    GrowthParams gp;
    Point()
    {
        map.AddSubStep(1, 1);
        map.AddSubStep(1, 2);
        map.AddSubStep(2, 1);
        // Substep 2 is never added by name. Going from 1 to 3 still reserves a results step for
        // it, so the missing K at index 3 belongs to 2:2 and -8 at index 4 to 2:3.
        map.AddSubStep(2, 3);
        sifs.Append(Vec3D(5, 0, 0));
        sifs.Append(Vec3D(10, 1, 0));   // step 1, last substep
        sifs.Append(Vec3D(-3, 0, 0));
        sifs.Append(Vec3D(kMissing, kMissing, kMissing));
        sifs.Append(Vec3D(-8, 0, 0));
        view.first = FrontPointView(&sifs, &map);
    }
};

// The tolerance is absolute, which suits these small values: products such as 0.1 x 2 need not be
// exact in binary. A failure is reported at a line in this helper, not at the calling test.
void ExpectVec(const Vec3D& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

TEST(LoadEventEvaluation, SimpleCyclicByHand)
{
    Point p;
    SimpleCyclic e;
    // The case scale multiplies the whole vector: 2 x (10, 1, 0) = (20, 2, 0). Kmin is then r
    // times Kmax, 0.1 x 20 = 2 and 0.1 x 2 = 0.2.
    e.kmaxCases.items.Append(Case(1, LoadStepList::FINAL, 2.0));
    e.r = 0.1;
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.kmax, 20, 2, 0);
    ExpectVec(out.kmin, 2, 0.2, 0);
    ExpectVec(out.deltaK, 18, 1.8, 0);
    EXPECT_TRUE(out.isCyclic);
    EXPECT_EQ(out.eventId, e.id);
    // With these parameters the equivalent K is KI alone; the vector's length would be about 20.1.
    EXPECT_DOUBLE_EQ(out.keqMax, 20.0);

    // Closure with a negative Kmin: the range is scaled so that its KI equals Kmax's.
    p.gp.closure_flag = true;
    e.r = -0.5;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.kmin, -10, -1, 0);
    // The unscaled range is (20, 2, 0) - (-10, -1, 0) = (30, 3, 0). The factor 20 / 30 comes from
    // KI and is applied to every component, so KII drops from 3 to 2.
    ExpectVec(out.deltaK, 20, 2, 0);

    // KMAX as the kink parameter: the range is Kmax whatever Kmin is.
    p.gp.kink_angle_parameter = GrowthParams::KinkAngleParameter::KMAX;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.deltaK, 20, 2, 0);
}

TEST(LoadEventEvaluation, ReverseSenseSwapsOnlyWhenAsked)
{
    Point p;
    NonPropCyclic e;
    // The Kmax case holds the smaller KI on purpose. Without reverseSense the roles stay as
    // assigned and the range is negative, -3 - 5 = -8; with it the two vectors trade places and
    // swapped is set.
    e.kmaxCases.items.Append(Case(2, 1));  // -3
    e.kminCases.items.Append(Case(1, 1));  // 5
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_FALSE(out.swapped);
    EXPECT_DOUBLE_EQ(out.deltaK.x, -8.0);
    e.reverseSense = true;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.swapped);
    ExpectVec(out.kmax, 5, 0, 0);
    ExpectVec(out.kmin, -3, 0, 0);
}

TEST(LoadEventEvaluation, StaticAndHoldRules)
{
    Point p;
    SimpleCyclic e;
    e.kmaxCases.items.Append(Case(1, -1));
    e.hasStaticCases = true;
    e.staticCases.items.Append(Case(1, 1));
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.hasStatic);
    // Kstatic (5, 0, 0) is added to both ends of the cycle: Kmax 10 + 5 = 15, and Kmin, 0 because
    // r is left at its default, becomes 5.
    ExpectVec(out.kmax, 15, 1, 0);
    ExpectVec(out.kmin, 5, 0, 0);

    HoldEvent hold;
    hold.hasStaticCases = true;
    hold.staticCases.items.Append(Case(1, 1));
    hold.hasHold = true;
    hold.holdCases.items.Append(Case(1, -1));
    // The output still carries the cyclic event's static K, so this checks both that a hold event
    // ignores its static cases and that the old values are cleared.
    hold.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_FALSE(out.hasStatic);
    ExpectVec(out.kstatic, 0, 0, 0);
    EXPECT_FALSE(out.hasHold);  // hold time 0
    // A negative hold time counts as a hold and is passed on unchanged; only 0 switches it off.
    hold.holdTime = -1.0;
    hold.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.hasHold);
    ExpectVec(out.khold, 10, 1, 0);
    EXPECT_DOUBLE_EQ(out.holdTime, -1.0);
}

TEST(LoadEventEvaluation, TransientTakesLargestAndSmallest)
{
    Point p;
    TransientEvent e;
    // ALL expands to every substep of step 2. The missing one must be dropped before comparing, or
    // it would become Kmax; of -3, -8 and 5 the extremes are 5 and -8.
    e.cases.items.Append(Case(2, LoadStepList::ALL));  // -3, missing, -8
    e.cases.items.Append(Case(1, 1));                  // 5
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.kmax, 5, 0, 0);
    ExpectVec(out.kmin, -8, 0, 0);
}

void Expect4(const KTools::Vec4D& v, double x, double y, double z, double w)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
    EXPECT_NEAR(v.w, w, 1e-12);
}

TEST(LoadEventEvaluation, TransientResolvedRecords)
{
    Point p;
    // One resolved row per results step; only results step 0 (K 5) has KI above 0.
    const KTools::Vec4D none{9, 9, 9, 9};  // rows whose KI is not above 0 must not count
    for (int i = 0; i < 5; ++i) {
        // The tables are indexed by results step, so they need a row for each of the five steps
        // even though one row counts. A wrongly used row of nines would show up as 18 after the
        // scale of 2.
        p.view.first.firstTable.Append(i == 0 ? KTools::Vec4D{1, -2, 3, 4} : none);
        p.view.first.secondTable.Append(i == 0 ? KTools::Vec4D{0.5, 0.5, -1, 0} : none);
    }
    TransientEvent e;
    e.cases.items.Append(Case(2, LoadStepList::ALL, 2.0));  // -3, missing, -8: start -16
    e.cases.items.Append(Case(1, 1, 2.0));                  // 5
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    Expect4(out.resolvedMaxA, 0, 0, 0, 0);  // without the flag nothing is resolved
    Expect4(out.resolvedMinB, 0, 0, 0, 0);

    // The K extremes do not depend on this flag; it only turns on the resolved records.
    p.gp.crystallographic_ks = true;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.kmax, 10, 0, 0);
    ExpectVec(out.kmin, -16, 0, 0);
    // Start (KI -16) gives zeros; step 0 scaled by 2 gives (2, -4, 6, 8) and (1, 1, -2, 0).
    Expect4(out.resolvedMaxA, 2, 0, 6, 8);
    // Maxima and minima are kept per component and start from zero, so a positive component leaves
    // its minimum at 0 and a negative one its maximum at 0. For B, z is 2 x -1 = -2.
    Expect4(out.resolvedMinA, 0, -4, 0, 0);
    Expect4(out.resolvedMaxB, 1, 1, 0, 0);
    Expect4(out.resolvedMinB, 0, 0, -2, 0);

    // Two states: the records blend component by component.
    p.view.interpolate = true;
    p.view.second = p.view.first;
    p.view.second.firstTable[0] = KTools::Vec4D{3, -2, 3, 4};
    // The second argument is the position between the two states. Halfway between 1 and 3 is 2,
    // and the case scale of 2 makes it 4; the other components agree in both states and stay as
    // they were.
    e.Evaluate(out, 0.5, p.view, p.temps, 0, p.gp);
    Expect4(out.resolvedMaxA, 4, 0, 6, 8);
    Expect4(out.resolvedMinA, 0, -4, 0, 0);
}

TEST(LoadEventEvaluation, SpectrumPastItsLastRange)
{
    Point p;
    SpectrumEvent e;
    // The spectrum's smax and smin multiply this K: 1.0 x 10 gives Kmax and 0.5 x 10 gives Kmin.
    e.spectrumCases[0].items.Append(Case(1, -1));
    LoadSpectrum::SpectrumItem r0;
    r0.smax = 1.0;
    r0.smin = 0.5;
    r0.count = 1;
    e.spectra[0].ranges.Append(r0);
    e.spectra[0].hasRepeats = true;
    e.spectra[0].numCycles = 2;  // one cycle more than the ranges hold
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.cycleAvailable);
    ExpectVec(out.kmax, 10, 1, 0);
    ExpectVec(out.kmin, 5, 0.5, 0);
    // The fifth argument is the zero-based cycle index. Index 1 is below numCycles but beyond the
    // single range of count 1; Evaluate reports that through cycleAvailable and does not throw.
    e.Evaluate(out, 0.0, p.view, p.temps, 1, p.gp);
    EXPECT_FALSE(out.cycleAvailable);
}

TEST(LoadEventEvaluation, HighCycleSignAndMissingVibration)
{
    Point p;
    CAHighCycleEvent e;
    e.kstatCase = Case(1, -1);  // 10
    e.kvibCase = Case(2, 1);    // -3
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    // The vibratory KI is negative, so its sign is turned before it is added and subtracted: 10 +
    // 3 = 13 and 10 - 3 = 7. Without that, Kmax would be below Kmin.
    EXPECT_TRUE(out.vibReversed);
    ExpectVec(out.kmax, 13, 1, 0);
    ExpectVec(out.kmin, 7, 1, 0);

    // A missing vibratory K counts as zero, never the missing marker in Kmax and Kmin.
    e.kvibCase = Case(2, 2);
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    ExpectVec(out.kmax, 10, 1, 0);
    ExpectVec(out.kmin, 10, 1, 0);

    // MAX: the largest absolute equivalent K among the substeps with a value.
    e.kvibCase = Case(2, LoadStepList::MAX);
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    // Substep 2 has no value and is passed over; |-8| beats |-3|, so substep 3 is chosen and Kmax
    // is 10 + 8 = 18.
    EXPECT_EQ(out.vibSubstep, 3);
    ExpectVec(out.kmax, 18, 1, 0);
}

// Services standing in for the fracture parameters and the core.
struct FakeServices : LoadEventServices::Fracture, LoadEventServices::Core {
    // False makes every read of a temperature analysis fail, which the last part of the services
    // test relies on.
    bool readOk = false;
    double ratio = 0.5;
    LoadEventServices::MnplResult Mnpl(const Vec3D& kmax, const Vec3D& kmin, const GrowthParams&) override
    {
        // The angle is fixed and the range is the difference of the KI values handed in, so the
        // test can tell that Evaluate passed the vectors with Kstatic already added.
        return {0.25, kmax.x - kmin.x, ratio};
    }
    bool ReadTemperatureAnalysis(LoadEvent&) override { return readOk; }
    double TemperatureAtPoint(const LoadEvent&, const Vec3D& x) override { return x.x; }
};

TEST(LoadEventEvaluation, ServicesUnregisteredRaiseRegisteredAreUsed)
{
    Point p;
    LoadEventServices::RegisterFracture(nullptr);
    LoadEventServices::RegisterCore(nullptr);
    SimpleCyclic e;
    e.kmaxCases.items.Append(Case(1, -1));
    e.hasStaticCases = true;
    e.staticCases.items.Append(Case(1, 1));
    // This is what makes Evaluate ask for the fracture hook; the core hook is needed only by
    // FileTemperatureAt below.
    e.doMnpl = true;
    LoadEvent::PointLoading out;
    try {
        e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
        FAIL() << "no services registered";
    } catch (const std::logic_error& err) {
        EXPECT_NE(std::string(err.what()).find("not built yet"), std::string::npos);
    }
    e.tempSource = LoadEvent::FILE;
    e.tempModelFile = "therm.inp";
    e.tempResultsFile = "therm.frd";
    EXPECT_THROW(e.FileTemperatureAt(Vec3D(1, 2, 3)), std::logic_error);

    FakeServices services;
    LoadEventServices::RegisterFracture(&services);
    LoadEventServices::RegisterCore(&services);
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    // The equivalent replaces the whole vectors: Kmax is range / (1 - ratio), Kmin is ratio times
    // that, and the KII of 1 is gone from both.
    EXPECT_TRUE(out.mnplApplied);
    EXPECT_DOUBLE_EQ(out.mnplAngle, 0.25);
    // loaded Kmax 10 + 5, Kmin 0 + 5: range 10, ratio 0.5: Kmax 10 / 0.5 = 20, Kmin 0.5 x 10 / 0.5 = 10
    ExpectVec(out.kmax, 20, 0, 0);
    ExpectVec(out.kmin, 10, 0, 0);
    // A kinked crack that never opens (ratio 1): the range alone, never 0/0 or infinity.
    services.ratio = 1.0;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.mnplApplied);
    ExpectVec(out.kmax, 10, 0, 0);
    ExpectVec(out.kmin, 0, 0, 0);

    // A temperature analysis that cannot be read is an error naming both files.
    try {
        e.FileTemperatureAt(Vec3D(1, 2, 3));
        FAIL() << "unreadable temperature analysis";
    } catch (const LoadEvent::EvaluationError& err) {
        const std::string text = err.what();
        EXPECT_NE(text.find("therm.inp"), std::string::npos);
        EXPECT_NE(text.find("therm.frd"), std::string::npos);
    }
    // The registry does not own the object, and services dies with this test, so both pointers
    // must be taken back before it returns.
    LoadEventServices::RegisterFracture(nullptr);
    LoadEventServices::RegisterCore(nullptr);
}

TEST(LoadEventTemperatures, SourcesAndTable)
{
    Point p;
    KTools::List<double> pointTemps{100, 200, 300, 400, 500};
    HoldEvent hold;
    hold.tempSource = LoadEvent::NO_TEMP;
    EXPECT_EQ(hold.TemperatureAt(Vec3D(), p.sifs, pointTemps, p.map, p.gp), 0.0);
    hold.tempSource = LoadEvent::T_AT_HOLD;
    // Without hold cases there is no temperature to read, and that is reported by a marker
    // distinct from the plain 0.0 of NO_TEMP.
    EXPECT_EQ(hold.TemperatureAt(Vec3D(), p.sifs, pointTemps, p.map, p.gp), LoadStepList::kNoTemperature);

    NonPropCyclic np;
    np.kmaxCases.items.Append(Case(1, -1));  // 200
    np.kminCases.items.Append(Case(2, 1));   // 300
    np.tempSource = LoadEvent::INTERPOLATE;
    np.interpParam = 0.25;
    // interpParam is the weight of the Kmax temperature, measured from Kmin: 0 would give 300, 1
    // would give 200, and 0.25 gives 275.
    EXPECT_DOUBLE_EQ(np.TemperatureAt(Vec3D(), p.sifs, pointTemps, p.map, p.gp), 0.75 * 300 + 0.25 * 200);

    // Transient: the first valid results step holds the largest K: its temperature is Kmax's.
    TransientEvent tr;
    tr.tempSource = LoadEvent::T_AT_KMAX;
    // The event has no cases of its own; the search runs over the list passed in. Step 1 is
    // missing, so the smallest K is 1 at step 2, whose temperature is 300.
    KTools::List<Vec3D> sifs{Vec3D(9, 0, 0), Vec3D(kMissing, 0, 0), Vec3D(1, 0, 0), Vec3D(4, 0, 0)};
    EXPECT_DOUBLE_EQ(tr.TemperatureAt(Vec3D(), sifs, pointTemps, p.map, p.gp), 100.0);
    tr.tempSource = LoadEvent::T_AT_KMIN;
    EXPECT_DOUBLE_EQ(tr.TemperatureAt(Vec3D(), sifs, pointTemps, p.map, p.gp), 300.0);

    // The loading's temperature comes from the table by leafIndex; NO_TEMP's 0.0 is a temperature.
    SimpleCyclic e;
    e.kmaxCases.items.Append(Case(1, -1));
    e.leafIndex = 1;
    p.temps.a = KTools::List<double>{0.0, 0.0};
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_TRUE(out.hasTemperature);
    // Only the marker means no temperature, so code must test hasTemperature and not compare the
    // value with zero.
    p.temps.a[1] = LoadStepList::kNoTemperature;
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_FALSE(out.hasTemperature);
    e.leafIndex = 5;  // outside the table: no temperature, no read past it
    e.Evaluate(out, 0.0, p.view, p.temps, 0, p.gp);
    EXPECT_FALSE(out.hasTemperature);
}

TEST(LoadEventEvaluation, IteratorPassesRepeatIndex)
{
    Point p;
    ScheduleEvent root;
    // The root takes ownership and hands back a plain pointer, which stays valid only while the
    // root keeps the event. A null last argument appends the child.
    auto* e = static_cast<SimpleCyclic*>(LoadEvent::InsertChild(root, std::make_unique<SimpleCyclic>(), nullptr));
    e->kmaxCases.items.Append(Case(1, -1));
    e->repeatCount = 3;
    FatigueLoadSchedule::Iterator it(&p.view, &p.temps, nullptr, &root, false, &p.gp);
    it.Start();
    // Start stands on the first repeat, index 0, so one step leads to index 1 of 3. The iterator
    // supplies the index; the loads are the same in every repeat.
    it.NextCycle();
    LoadEvent::PointLoading out;
    it.Evaluate(out, 0.0);
    EXPECT_EQ(out.repeatIndex, 1);
    EXPECT_EQ(out.repeatCount, 3);
    ExpectVec(out.kmax, 10, 1, 0);
}

}  // namespace
