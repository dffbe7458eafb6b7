/*
 * Tests a crack-growth record by building small ones in memory, calling a query, setter or
 * conversion, and comparing what the record then holds with values worked out by hand. Records are
 * mostly filled through EnsureFront and by appending points; PointWith sets a point's bits and its
 * SIF list separately, and larger records come from the CrackGrowthTesting generators. Presence
 * bits and stored values are independent, so several cases set one without the other to show which
 * of the two a call reads. Each test builds its own record, so no state passes between tests and
 * their order does not matter.
 */
#include "records/history/crack_growth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "records/history/crack_growth_wrappers.hpp"
#include "testsupport/records/crack_growth_testing.hpp"
#include "testsupport/near.hpp"

namespace {

using CrackGrowthTesting::FullPoint;
using KTools::List;
using KTools::Vec3D;

// Copies the list into a vector so that one EXPECT_EQ compares length, order and values together.
std::vector<int> Ints(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Compares with exact equality, so it suits values that were only copied or whose arithmetic gives
// the same doubles. Results that go through sine or cosine of a nonzero angle use a tolerance
// instead.
void ExpectVec(const Vec3D& actual, const Vec3D& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// A point with only the given bits, its SIF list holding `sifs` entries.
FrontPoint PointWith(int mask, int sifs = 0)
{
    FrontPoint p;
    // The mask is taken as given and not derived from `sifs`: a caller that wants the entries
    // marked as present must pass kKs itself. Several tests rely on entries without the bit, or
    // the bit without entries.
    p.mask = mask;
    // Entry i gets x = i, so a later check can tell which entry it is looking at.
    for (int i = 0; i < sifs; ++i) p.Ks.Append(Vec3D(i, 0, 0));
    return p;
}

// --- New records ------------------------------------------------------------------------------

TEST(CrackGrowthRecord, NewRecordsHoldTheirDocumentedValues)
{
    auto history = std::make_unique<CrackGrowth>();
    EXPECT_EQ(history->mask, 0);
    ExpectVec(history->StartPoint, Vec3D(0, 0, 0));
    EXPECT_EQ(history->StartLen, 0.0);
    EXPECT_EQ(history->steps.Count(), 0);
    // This count has to be checked before GetLoadStepMap is called below, because that call adds a
    // pair to the record.
    EXPECT_EQ(history->loadStepMaps.Count(), 0);
    EXPECT_FALSE(history->LastStepHasSifs());
    EXPECT_EQ(history->TotalCycles(), 0.0);

    // A record without maps gets the pair (0, empty map) on the first request.
    LoadStepMap& map = history->GetLoadStepMap(0);
    ASSERT_EQ(history->loadStepMaps.Count(), 1);
    EXPECT_EQ(history->loadStepMaps[0].first, 0);
    // Comparing addresses shows that the caller gets the stored map itself, so changes made
    // through the reference land in the record.
    EXPECT_EQ(&map, &history->loadStepMaps[0].second);
    EXPECT_EQ(map.NumLoadSteps(), 0);

    const CrackFront front;
    EXPECT_EQ(front.mask, 0);
    EXPECT_EQ(front.ExtMult, 1.0);
    EXPECT_FALSE(front.Symmetry);
    const FitFrontParams::FitData& fit = front.FitParams;
    EXPECT_EQ(fit.fitType, FitFrontParams::FIXED_ORDER_POLY);
    EXPECT_EQ(fit.polyOrder, 3);
    EXPECT_EQ(fit.discardStart, 0);
    EXPECT_EQ(fit.discardEnd, 0);
    EXPECT_EQ(fit.extrapolateStart, 2.0);
    EXPECT_EQ(fit.extrapolateEnd, 2.0);
    EXPECT_EQ(fit.multPolyRatio, 5);
    EXPECT_EQ(fit.mvPolyRange, 5);
    EXPECT_FALSE(fit.retainAllNodes);
    EXPECT_TRUE(fit.autoAdjustFit);
    EXPECT_FALSE(fit.isPartialFit);
    EXPECT_EQ(fit.partialExtensionTol, 0.0);

    const FrontPoint point;
    EXPECT_EQ(point.mask, 0);
    // The default axes are the global unit vectors, so a new point already has a usable local
    // frame.
    ExpectVec(point.Axes[0], Vec3D(1, 0, 0));
    ExpectVec(point.Axes[1], Vec3D(0, 1, 0));
    ExpectVec(point.Axes[2], Vec3D(0, 0, 1));
    EXPECT_EQ(point.SectId[0], -1);
    EXPECT_EQ(point.SectId[1], -1);
    EXPECT_EQ(point.Moduli[0], 0.0);
    EXPECT_EQ(point.Moduli[1], 0.0);

    const CrackStep step;
    EXPECT_EQ(step.mask, 0);
    EXPECT_TRUE(step.Name.IsEmpty());
    EXPECT_EQ(step.UserIndex, 0);
    EXPECT_EQ(step.fronts.Count(), 0);
}

// Changes the copy at three depths, a vector inside a point's list, a step's name and a map's
// label, and checks that the source still has its old values. A list shared between the two
// records would show up in one of these.
TEST(CrackGrowthRecord, CloneIsDeep)
{
    auto history = CrackGrowthTesting::GeneratedHistory(8, 3);
    std::unique_ptr<CrackGrowth> copy = history->Clone();
    copy->steps[0].fronts[0].points[7].Ks[2].x = 99.0;
    copy->steps[1].Name = "changed";
    copy->loadStepMaps[0].second.SetLabel(1, "changed");
    EXPECT_NE(history->steps[0].fronts[0].points[7].Ks[2].x, 99.0);
    EXPECT_EQ(history->steps[1].Name, "step 2");
    EXPECT_TRUE(history->loadStepMaps[0].second.GetLabel(1).IsEmpty());
    // The written text covers the stored fields that the three probes above do not touch. A fresh
    // clone is needed here because `copy` has been changed.
    EXPECT_EQ(CrackGrowthTesting::WriteSection(*history->Clone()), CrackGrowthTesting::WriteSection(*history));
}

// --- Load-step maps ---------------------------------------------------------------------------

TEST(CrackGrowthRecord, MapOfAStepIsTheLastPairStartingAtOrBeforeIt)
{
    auto history = std::make_unique<CrackGrowth>();
    // Creates steps 0 to 7, which gives the negative indices below an end to count from.
    history->EnsureFront(7, 0);
    LoadStepMap first;
    first.EnsureLoadSteps(1);
    LoadStepMap second;
    second.EnsureLoadSteps(2);
    history->SetLoadStepMap(0, first);
    history->SetLoadStepMap(3, second);
    ASSERT_EQ(history->loadStepMaps.Count(), 2);

    // With pairs starting at steps 0 and 3, step 2 still belongs to pair 0 and step 7 to pair 1.
    // Index -6 means step 8 - 6 = 2 and so falls back to pair 0, just before the boundary.
    const struct {
        int step;
        int pair;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {7, 1}, {-1, 1}, {-5, 1} /* step 3 from the end of 8 */, {-6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step);
        // Addresses are compared, not contents, so a copy of the right map would fail.
        EXPECT_EQ(&history->GetLoadStepMap(c.step), &history->loadStepMaps[c.pair].second);
    }

    // The same first step replaces the map; -1 is the last crack step (7).
    LoadStepMap third;
    third.EnsureLoadSteps(3);
    history->SetLoadStepMap(3, third);
    EXPECT_EQ(history->loadStepMaps.Count(), 2);
    EXPECT_EQ(history->GetLoadStepMap(3).NumLoadSteps(), 3);
    history->SetLoadStepMap(-1, first);
    ASSERT_EQ(history->loadStepMaps.Count(), 3);
    // The index -1 is resolved before it is stored: the key is 7, not -1. The pair therefore stays
    // with step 7, and it comes last because the keys ascend as 0, 3, 7.
    EXPECT_EQ(history->loadStepMaps[2].first, 7);
}

// When no map is stored, the request makes one with one load step per SIF entry of the first
// point: 3 entries give 3 load steps of one results step each.
TEST(CrackGrowthRecord, MissingMapIsBuiltFromTheSifCountOfTheFirstPoint)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    history->steps[0].fronts[0].points.Append(PointWith(FrontPoint::kKs, 3));
    const LoadStepMap& map = history->GetLoadStepMap(0);
    ASSERT_EQ(map.NumLoadSteps(), 3);
    EXPECT_EQ(map.NumSteps(), 3);
    // Load steps count from 1 and results indices from 0, so load step 3 reads entry 2 of the SIF
    // list.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(map.GetStepIndex(n, -1), n - 1) << n;
}

// A reader that must not change the record (a display of it) gets the same maps.
TEST(CrackGrowthRecord, FindingAMapLeavesTheRecordAsItWas)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    history->EnsureFront(3, 0);
    history->steps[0].fronts[0].points.Append(PointWith(FrontPoint::kKs, 2));
    const LoadStepMap found = history->FindLoadStepMap(0);
    // GetLoadStepMap would have stored the map it built and made this count 1; FindLoadStepMap
    // hands over the same content and stores nothing.
    EXPECT_EQ(history->loadStepMaps.Count(), 0);
    ASSERT_EQ(found.NumLoadSteps(), 2);
    for (int n = 1; n <= 2; ++n) EXPECT_EQ(found.GetStepIndex(n, -1), n - 1) << n;

    LoadStepMap second;
    second.EnsureLoadSteps(5);
    history->SetLoadStepMap(0, found);
    history->SetLoadStepMap(2, second);
    // The record has 4 steps and pairs starting at 0 and 2, so steps 0, 1 and -3 (step 1) give 2
    // load steps, while 2, 3 and -1 give 5. The pair for step 0 is already stored, so
    // GetLoadStepMap finds a map each time and adds none.
    for (const int step : {0, 1, 2, 3, -1, -3})
        EXPECT_EQ(history->FindLoadStepMap(step).NumLoadSteps(), history->GetLoadStepMap(step).NumLoadSteps())
            << step;
    EXPECT_EQ(history->loadStepMaps.Count(), 2);
}

// --- Whole-record queries ---------------------------------------------------------------------

TEST(CrackGrowthRecord, TotalCyclesAddsTheStepsThatHaveThem)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(2, 0);
    history->steps[0].Cycles = 1000;
    history->steps[0].mask = CrackStep::kCycles;
    history->steps[1].Cycles = 5000;  // no bit: not counted
    // 2^40 does not fit in 32 bits, so the cycle count must be kept and added in a wider type. The
    // sum stays far below 2^53 and is therefore exact as a double.
    history->steps[2].Cycles = (1LL << 40);
    // A second bit beside kCycles shows that the bit is tested by masking and not by comparing the
    // whole mask.
    history->steps[2].mask = CrackStep::kCycles | CrackStep::kName;
    EXPECT_EQ(history->TotalCycles(), 1000.0 + 1099511627776.0);
}

// Zero is returned for a step with an empty mask as well as for an index outside the record, so a
// caller cannot tell these cases from a stored index of 0.
TEST(CrackGrowthRecord, UserIndexNeedsAStepWithFields)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(1, 0);
    history->steps[0].UserIndex = 4;  // mask 0: not there
    history->steps[1].UserIndex = 6;
    history->steps[1].mask = CrackStep::kUserIndex;
    EXPECT_EQ(history->GetUserIndex(0), 0);
    EXPECT_EQ(history->GetUserIndex(1), 6);
    EXPECT_EQ(history->GetUserIndex(-1), 6);
    // With two steps, 2 is one past the end and -3 one before the start; neither is clamped to a
    // neighbouring step.
    EXPECT_EQ(history->GetUserIndex(2), 0);
    EXPECT_EQ(history->GetUserIndex(-3), 0);
}

// Runs the six queries through one table of member pointers, each paired with the bit it must look
// at.
TEST(CrackGrowthRecord, LastStepQueriesLookAtTheFirstPointOfTheLastStep)
{
    const struct {
        int bit;
        bool (CrackGrowth::*query)() const;
    } cases[] = {{FrontPoint::kKs, &CrackGrowth::LastStepHasSifs},      {FrontPoint::kJs, &CrackGrowth::LastStepHasJ},
                 {FrontPoint::kTemp, &CrackGrowth::LastStepHasTemps},   {FrontPoint::kCoord, &CrackGrowth::LastStepHasCoords},
                 {FrontPoint::kAxes, &CrackGrowth::LastStepHasAxes},    {FrontPoint::kExt, &CrackGrowth::LastStepHasExtensions}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bit " << c.bit);
        auto history = std::make_unique<CrackGrowth>();
        EXPECT_FALSE(((*history).*c.query)());
        history->EnsureFront(0, 0);
        history->steps[0].fronts[0].points.Append(PointWith(c.bit));
        // The point has the bit but empty lists, so the answer comes from the mask and not from
        // the list lengths.
        EXPECT_TRUE(((*history).*c.query)());
        // Step 0 still has a point with the bit, but the query must not fall back to it once a
        // later step exists.
        history->EnsureFront(1, 0);  // a last step without points
        EXPECT_FALSE(((*history).*c.query)());
        // Sets the low 22 bits except the one asked about, so a query that tests a wrong bit among
        // them would answer true and fail here.
        history->steps[1].fronts[0].points.Append(PointWith(0x3FFFFF & ~c.bit));
        history->steps[1].fronts[0].points.Append(PointWith(c.bit));  // only the first point counts
        EXPECT_FALSE(((*history).*c.query)());
    }
}

// Both searches fill a list of offending step indices and return whether some examined step is
// free of the fault. Steps without points are not listed.
TEST(CrackGrowthRecord, StepsMissingFlagsAndStepsWithFewSifs)
{
    // Step 0: all points have Ks (3 entries); step 1: one point without; step 2: no fronts;
    // step 3: a front without points; step 4: one point with 1 SIF entry and no Ks bit.
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 1);
    history->steps[0].fronts[0].points.Append(PointWith(FrontPoint::kKs, 3));
    history->steps[0].fronts[1].points.Append(PointWith(FrontPoint::kKs | FrontPoint::kJs, 3));
    history->EnsureFront(1, 0);
    history->steps[1].fronts[0].points.Append(PointWith(FrontPoint::kKs, 3));
    history->steps[1].fronts[0].points.Append(PointWith(FrontPoint::kJs, 3));
    history->EnsureFront(3, 0);
    history->EnsureFront(4, 0);
    history->steps[4].fronts[0].points.Append(PointWith(FrontPoint::kJs, 1));

    List<int> steps;
    steps.Append(42);  // emptied first
    EXPECT_TRUE(history->FindStepsMissingFlags(FrontPoint::kKs, steps, false));
    // One point without the bit is enough to list a step: step 1 is listed although its first
    // point has Ks. Step 4 is listed for its clear bit, whatever its SIF list holds.
    EXPECT_EQ(Ints(steps), (std::vector<int>{1, 4}));
    EXPECT_TRUE(history->FindStepsMissingFlags(FrontPoint::kKs | FrontPoint::kJs, steps, false));
    // With two bits in the mask, a point passes if it has either of them. The points of steps 1
    // and 4 have Ks or Js, so nothing is listed.
    EXPECT_EQ(Ints(steps), std::vector<int>{});
    // The last argument leaves the final step out of the search, which is why step 4 disappears
    // from the result.
    EXPECT_TRUE(history->FindStepsMissingFlags(FrontPoint::kKs, steps, true));
    EXPECT_EQ(Ints(steps), (std::vector<int>{1}));

    EXPECT_TRUE(history->FindStepsWithFewSifs(1, steps, false));
    // The limit is inclusive: a list of 1 entry is too short for limit 1. Step 1 is not listed,
    // although one of its points has 3 entries and no Ks bit.
    EXPECT_EQ(Ints(steps), (std::vector<int>{4}));
    EXPECT_TRUE(history->FindStepsWithFewSifs(3, steps, false));
    // Lists of exactly 3 entries now count as few. The result is still true because steps 2 and 3,
    // which have no points, are not offenders.
    EXPECT_EQ(Ints(steps), (std::vector<int>{0, 1, 4}));

    // Every examined step offends: false.
    auto offending = std::make_unique<CrackGrowth>();
    offending->EnsureFront(0, 0);
    offending->EnsureFront(1, 0);
    offending->steps[0].fronts[0].points.Append(PointWith(0));
    offending->steps[1].fronts[0].points.Append(PointWith(FrontPoint::kKs));
    // Leaving out the last step means only step 0 is examined, and it offends, so the result is
    // false although the list is filled. Examining step 1 as well turns the result to true.
    EXPECT_FALSE(offending->FindStepsMissingFlags(FrontPoint::kKs, steps, true));
    EXPECT_EQ(Ints(steps), (std::vector<int>{0}));
    EXPECT_TRUE(offending->FindStepsMissingFlags(FrontPoint::kKs, steps, false));
}

// --- Fronts -----------------------------------------------------------------------------------

TEST(CrackGrowthRecord, EnsureFrontCreatesWhatIsMissing)
{
    auto history = std::make_unique<CrackGrowth>();
    // Creates steps 0 to 2, but fronts 0 and 1 only in step 2. The steps in between are left
    // without fronts, a state the queries must cope with.
    history->EnsureFront(2, 1);
    ASSERT_EQ(history->steps.Count(), 3);
    EXPECT_EQ(history->steps[0].fronts.Count(), 0);
    EXPECT_EQ(history->steps[1].fronts.Count(), 0);
    EXPECT_EQ(history->steps[2].fronts.Count(), 2);

    auto single = std::make_unique<CrackGrowth>();
    single->EnsureFront(0, 0);
    // Empties the front list but keeps the step, so that -1 still names an existing step while the
    // front index has nothing to count from.
    single->steps[0].fronts = List<CrackFront>();
    single->EnsureFront(-1, -3);
    EXPECT_EQ(single->steps.Count(), 1);
    // A negative front index on an empty list creates as many fronts as make the index valid: -3
    // needs three, and then names front 0.
    EXPECT_EQ(single->steps[0].fronts.Count(), 3);
    single->EnsureFront(-1, -2);  // exists already
    EXPECT_EQ(single->steps[0].fronts.Count(), 3);
}

TEST(CrackGrowthRecord, SettersStoreAndMarkTheFrontFields)
{
    auto history = std::make_unique<CrackGrowth>();
    List<Vec3D> fit;
    fit.Append(Vec3D(1, 2, 3));
    List<double> ext;
    ext.Append(0.5);
    FitFrontParams::FitData data;
    data.fitType = FitFrontParams::HERMITIAN;
    data.partialExtensionTol = 0.25;
    // The record is still empty here, so this first setter also has to create steps 0 and 1 and
    // the front itself.
    history->SetFrontStart(1, 0, Vec3D(1, 1, 1));
    history->SetFrontStop(1, 0, Vec3D(2, 2, 2));
    history->SetSymmetry(1, 0, true);
    history->SetExtMult(1, 0, 0.75);
    history->SetFitFront(1, 0, fit);
    history->SetFitOldFront(1, 0, fit);
    history->SetFitExtensions(1, 0, ext);
    history->SetFitData(1, 0, data);
    const CrackFront& front = history->steps[1].fronts[0];
    // Each of the eight setters adds one bit, 0x3EE together. Exact equality also shows that no
    // setter marks a field it did not store.
    EXPECT_EQ(front.mask, 0x2 | 0x4 | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200);
    ExpectVec(front.Start, Vec3D(1, 1, 1));
    ExpectVec(front.Stop, Vec3D(2, 2, 2));
    EXPECT_TRUE(front.Symmetry);
    EXPECT_EQ(front.ExtMult, 0.75);
    ASSERT_EQ(front.FitFrt.Count(), 1);
    ASSERT_EQ(front.FitOld.Count(), 1);
    ExpectVec(front.FitOld[0], Vec3D(1, 2, 3));
    ASSERT_EQ(front.FitExt.Count(), 1);
    // Two members of `data` differ from their defaults, so a front that kept its default fit
    // parameters would not compare equal.
    EXPECT_TRUE(front.FitParams == data);
}

TEST(CrackGrowthRecord, StopReasonByIndexFromEitherEnd)
{
    struct Case {
        const char* name;
        int index;
        int marked;  // the step that must carry the reason, -1 none
    };
    const Case cases[] = {
        {"first", 0, 0}, {"last by -1", -1, 2}, {"middle by -2", -2, 1}, {"third from the end", -3, 0},
        {"beyond the end", 3, -1}, {"before the start", -4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackGrowth cg;
        cg.EnsureFront(2, 0);
        // Gives the middle step a bit beforehand, so the -2 case shows that the reason's bit is
        // added to the mask and does not replace it.
        cg.steps[1].mask = CrackStep::kCycles;
        cg.SetStopReason(c.index, 9);
        // An index outside the record is ignored and creates no step, unlike the front setters,
        // which extend the record.
        ASSERT_EQ(cg.steps.Count(), 3);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(cg.steps[s].StopReason, s == c.marked ? 9 : 0);
            EXPECT_EQ((cg.steps[s].mask & CrackStep::kStopReason) != 0, s == c.marked);
            EXPECT_EQ((cg.steps[s].mask & CrackStep::kCycles) != 0, s == 1);  // other bits kept
        }
    }
}

TEST(CrackGrowthRecord, ResetFrontEmptiesThePointsOnly)
{
    auto history = CrackGrowthTesting::GeneratedHistory(9, 2);
    // This must be a copy: a reference would see the reset too, and the comparisons below would
    // compare the front with itself.
    const CrackFront before = history->steps[1].fronts[1];
    history->ResetFront(1, 1);
    const CrackFront& after = history->steps[1].fronts[1];
    EXPECT_EQ(after.points.Count(), 0);
    EXPECT_EQ(after.mask, before.mask);
    EXPECT_EQ(after.ID, before.ID);
    ExpectVec(after.Start, before.Start);
    ExpectVec(after.Stop, before.Stop);
    EXPECT_TRUE(after.FitParams == before.FitParams);
    EXPECT_EQ(after.FitFrt.Count(), before.FitFrt.Count());

    history->ResetFront(4, 2);  // a missing front is created
    EXPECT_EQ(history->steps.Count(), 5);
    // Asking for front 2 of a new step creates fronts 0 and 1 with it.
    EXPECT_EQ(history->steps[4].fronts.Count(), 3);
}

// --- Points -----------------------------------------------------------------------------------

TEST(CrackGrowthRecord, MergePointCopiesTheFieldsTheSourceHas)
{
    FrontPoint to = PointWith(FrontPoint::kTs | FrontPoint::kKs, 5);
    to.Ts.Append(7.0);
    FrontPoint from = PointWith(FrontPoint::kKs | FrontPoint::kFExt, 2);
    from.FExt.Append(FractionalPart{"a", 0.5});
    from.FExt.Append(FractionalPart{"b", 0.25});
    from.Js.Append(3.0);  // bit clear: not merged
    const FrontPointWrapper wrapper;
    wrapper.MergePoint(to, from);
    // The result is the union of both masks. Js stays out because the source holds a value for it
    // without the bit, and Ts stays in because the source does not mention it.
    EXPECT_EQ(to.mask, FrontPoint::kKs | FrontPoint::kTs | FrontPoint::kFExt);
    ASSERT_EQ(to.Ks.Count(), 2);  // replaced, not appended to
    // Entry 1 has x = 1 in both the old and the new list, so it is the count of 2 above that shows
    // the old five entries are gone.
    EXPECT_EQ(to.Ks[1].x, 1.0);
    ASSERT_EQ(to.FExt.Count(), 2);
    EXPECT_EQ(to.FExt[1].name, "b");
    ASSERT_EQ(to.Ts.Count(), 1);
    EXPECT_EQ(to.Ts[0], 7.0);
    EXPECT_EQ(to.Js.Count(), 0);

    // Every kind: a full source makes the target equal to it, but for the second modulus, which
    // the descriptor does not address.
    FrontPoint full = FullPoint(4, 3);
    // A value other than the default 0 is needed here, or a copied second modulus could not be
    // told from one left alone.
    full.Moduli[1] = 5.0;
    FrontPoint target;
    wrapper.MergePoint(target, full);
    // Puts the source back to what the target should hold, so that the two can be compared as
    // text.
    full.Moduli[1] = 0.0;
    std::ostringstream a;
    std::ostringstream b;
    wrapper.Write(target, a);
    wrapper.Write(full, b);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(target.Moduli[1], 0.0);
    // The text comparison goes through the same descriptor table as the merge, so a member the
    // table does not reach would be absent from both texts. These checks read the members
    // directly, including the second elements of arrays and the nested lists.
    ASSERT_EQ(target.EPJs.Count(), 2);
    EXPECT_EQ(target.EPJs[1].Count(), 8);
    EXPECT_EQ(target.SectId[1], full.SectId[1]);
    ExpectVec(target.Axes[2], full.Axes[2]);
}

// Update point i is merged into stored point i. The update may be shorter than the front: two
// entries change points 0 and 1, and point 2 keeps its mask.
TEST(CrackGrowthRecord, MergePointsMergesByIndex)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    for (int i = 0; i < 3; ++i) history->steps[0].fronts[0].points.Append(PointWith(FrontPoint::kCoord));
    List<FrontPoint> update;
    for (int i = 0; i < 2; ++i) update.Append(PointWith(FrontPoint::kKs, i + 1));
    history->MergePoints(0, 0, update);
    const List<FrontPoint>& points = history->steps[0].fronts[0].points;
    EXPECT_EQ(points[0].mask, FrontPoint::kCoord | FrontPoint::kKs);
    EXPECT_EQ(points[1].Ks.Count(), 2);
    EXPECT_EQ(points[2].mask, FrontPoint::kCoord);
}

TEST(CrackGrowthRecord, ClearResultsKeepsGeometryAndIds)
{
    FrontPoint p = FullPoint(5, 3);
    p.ClearResults();
    // Clearing works on the mask as well as on the lists: the bits of 0xE199E go and the rest
    // stay, leaving 0x31E661. A list emptied with its bit still set would be announced as present.
    EXPECT_EQ(p.mask, 0x3FFFFF & ~0xE199E);
    EXPECT_NE(p.mask & FrontPoint::kCoord, 0);
    EXPECT_NE(p.mask & FrontPoint::kNodeId, 0);
    EXPECT_EQ(p.NodeId, 1005);
    ExpectVec(p.Coord, CrackGrowthTesting::Vec(105));
    // Counts cannot be negative, so a sum of zero proves that each of the nine lists is empty.
    EXPECT_EQ(p.Ks.Count() + p.Gs.Count() + p.Js.Count() + p.Ts.Count() + p.Temp.Count() + p.CODs.Count() +
                  p.EPJs.Count() + p.FExt.Count() + p.FAng.Count(),
              0);
    EXPECT_EQ(p.CGM, "Paris");
    EXPECT_EQ(p.YS, 355.5);
}

TEST(CrackGrowthRecord, PointQueriesCheckTheirIndices)
{
    auto history = std::make_unique<CrackGrowth>();
    EXPECT_FALSE(history->PointHasFlag(0, 0, 0, ~0));
    history->EnsureFront(1, 1);
    // The reference can be used through the whole test because no later call adds a step or a
    // front.
    List<FrontPoint>& points = history->steps[1].fronts[1].points;
    points.Append(PointWith(FrontPoint::kCoord));
    points.Append(PointWith(FrontPoint::kKs | FrontPoint::kCoord));
    points[1].Coord = Vec3D(4, 5, 6);

    // The row with Ks and Js is true for a point that has only Ks, so one matching bit is enough.
    // The rows outside the record ask for ~0, which a point with any bit would satisfy, so their
    // false comes from the range check.
    const struct {
        int step, front, point, mask;
        bool has;
        Vec3D coord;
    } cases[] = {
        {1, 1, 1, FrontPoint::kKs, true, Vec3D(4, 5, 6)},
        {1, 1, 0, FrontPoint::kKs, false, Vec3D(0, 0, 0)},
        {-1, -1, -1, FrontPoint::kKs | FrontPoint::kJs, true, Vec3D(4, 5, 6)},
        {1, 1, 2, ~0, false, Vec3D(0, 0, 0)},   // point beyond
        {1, 2, 0, ~0, false, Vec3D(0, 0, 0)},   // front beyond
        {2, 0, 0, ~0, false, Vec3D(0, 0, 0)},   // step beyond
        {0, 0, 0, ~0, false, Vec3D(0, 0, 0)},   // a step without fronts
        {1, 1, -3, ~0, false, Vec3D(0, 0, 0)},  // negative beyond
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.step << ' ' << c.front << ' ' << c.point);
        EXPECT_EQ(history->PointHasFlag(c.step, c.front, c.point, c.mask), c.has);
        // Outside the record the coordinate is the zero vector. The existing point 0 gives the
        // same value, so a caller must use PointHasFlag to tell the two apart.
        ExpectVec(history->GetPointCoord(c.step, c.front, c.point), c.coord);
    }
    points[1].NPos = 0.75;
    EXPECT_EQ(history->GetPointNPos(1, 1, 1), 0.75);
    // The axes are returned by reference to the stored array, and -1 picks the last point as in
    // the other queries.
    EXPECT_EQ(&history->GetPointAxes(1, 1, -1)[0], &points[1].Axes[0]);
}

TEST(CrackGrowthRecord, FrontPointCountIsZeroOutsideTheRecord)
{
    auto history = std::make_unique<CrackGrowth>();
    EXPECT_EQ(history->FrontPointCount(0, 0), 0);
    EXPECT_EQ(history->FrontPointCount(-1, -1), 0);
    history->EnsureFront(1, 1);
    // Three points in one front and five in the other, so the count alone shows which front an
    // index reached.
    for (int i = 0; i < 3; ++i) history->steps[1].fronts[0].points.AppendDefault();
    for (int i = 0; i < 5; ++i) history->steps[1].fronts[1].points.AppendDefault();

    const struct {
        int step, front, count;
    } cases[] = {
        {1, 0, 3}, {1, 1, 5}, {-1, -1, 5}, {-1, -2, 3}, {1, -3, 0},  // negative beyond
        {1, 2, 0},                                                   // front beyond
        {2, 0, 0},                                                   // step beyond
        {-3, 0, 0},                                                  // negative step beyond
        {0, 0, 0},                                                   // a step without fronts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.step << ' ' << c.front);
        EXPECT_EQ(history->FrontPointCount(c.step, c.front), c.count);
    }
}

// The move is Ext (cos KAng Axes[0] + sin KAng Axes[1]), added to Coord. The point's mask is left
// at 0, so the calculation reads these fields without asking for their bits.
TEST(CrackGrowthRecord, ExtendedPointFollowsTheKinkDirection)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    FrontPoint p;
    p.Coord = Vec3D(1.0, 2.0, 3.0);
    p.Axes[0] = Vec3D(0.6, 0.8, 0.0);
    p.Axes[1] = Vec3D(-0.8, 0.6, 0.0);
    p.Ext = 0.5;
    history->steps[0].fronts[0].points.Append(p);
    // Kink 0: coordinate + extension X, exactly.
    ExpectVec(history->GetExtendedPoint(0, 0, 0), Vec3D(1.3, 2.4, 3.0));

    // Kink 30 degrees: c + e (cos30 X + sin30 Y), by hand: cos30 = 0.8660254037844386.
    history->steps[0].fronts[0].points[0].KAng = std::numbers::pi / 6.0;
    const double c30 = 0.8660254037844386;
    // The outer 0.5 is the extension and the inner one is sin 30. By numbers: x = 1 + 0.5 (0.5196
    // - 0.4) = 1.0598 and y = 2 + 0.5 (0.6928 + 0.3) = 2.4964.
    const Vec3D expected(1.0 + 0.5 * (c30 * 0.6 - 0.5 * 0.8), 2.0 + 0.5 * (c30 * 0.8 + 0.5 * 0.6), 3.0);
    const Vec3D got = history->GetExtendedPoint(0, 0, 0);
    // The library cosine and sine of a rounded pi / 6 may differ from the constants in the last
    // digit, hence a tolerance. Both axes have z = 0, so z stays exact.
    EXPECT_TRUE(KelTest::Near(got.x, expected.x, 0.0, 1e-15));
    EXPECT_TRUE(KelTest::Near(got.y, expected.y, 0.0, 1e-15));
    EXPECT_EQ(got.z, 3.0);
}

TEST(CrackGrowthRecord, GrowthPointMovesAlongTheKinkInTheLocalFrame)
{
    // Local X = (0, 0, 1), Y = (1, 0, 0): the move is e (cos k z + sin k x), by hand.
    CrackGrowth history;
    for (int s = 0; s < 2; ++s) {
        history.EnsureFront(s, 0);
        for (int i = 0; i < 2; ++i) {
            FrontPoint p;
            // The coordinate holds the step and the point number, so a result also reveals which
            // point a negative index picked.
            p.Coord = Vec3D(s, i, 0.0);
            p.Axes[0] = Vec3D(0.0, 0.0, 1.0);
            p.Axes[1] = Vec3D(1.0, 0.0, 0.0);
            p.Axes[2] = Vec3D(0.0, 1.0, 0.0);
            // The two points move by 0.25 and 0.5, so mixing up their extensions would show as
            // well as mixing up their angles.
            p.Ext = 0.25 * (i + 1);
            p.KAng = i == 0 ? -std::numbers::pi / 2.0 : std::numbers::pi;
            history.steps[s].fronts[0].points.Append(p);
        }
    }
    struct Case {
        int step, point;
        Vec3D expected;
    };
    const Case cases[] = {
        {0, 0, Vec3D(-0.25, 0.0, 0.0)},  // -90 degrees: along -Y local, -x
        {0, 1, Vec3D(0.0, 1.0, -0.5)},   // 180 degrees: back along -X local, -z
        {-1, -1, Vec3D(1.0, 1.0, -0.5)}, // the last point of the last step
        {-1, 0, Vec3D(0.75, 0.0, 0.0)},
    };
    for (const Case& c : cases) {
        const Vec3D got = history.GrowthPoint(c.step, 0, c.point);
        // Pi / 2 is rounded, so its cosine is about 6e-17 and not zero; exact comparison would
        // fail on components that are zero on paper.
        EXPECT_NEAR(got.x, c.expected.x, 1e-15) << c.step << " " << c.point;
        EXPECT_NEAR(got.y, c.expected.y, 1e-15) << c.step << " " << c.point;
        EXPECT_NEAR(got.z, c.expected.z, 1e-15) << c.step << " " << c.point;
    }
}

TEST(CrackGrowthRecord, PointViewSeesThePointListsAndTheStepMap)
{
    auto history = CrackGrowthTesting::GeneratedHistory(3, 2);
    const FrontPointView view = history->GetPointView(2, 1, 2);
    // The view points into the record and does not copy the list, so it must not outlive the
    // record or a change that moves the point.
    EXPECT_EQ(view.sifs, &history->steps[2].fronts[1].points[2].Ks);
    // Step 2 uses the second stored map while step 1, below, uses the first, so the view has to
    // look the map up by its own step.
    EXPECT_EQ(view.loadStepMap, &history->loadStepMaps[1].second);
    EXPECT_EQ(view.firstTable.Count(), 0);
    EXPECT_EQ(view.secondTable.Count(), 0);
    for (double v : view.extra) EXPECT_EQ(v, 0.0);
    const FrontPointView first = history->GetPointView(1, 0, 0);
    EXPECT_EQ(first.loadStepMap, &history->loadStepMaps[0].second);

    FrontPointViewPair pair;
    EXPECT_FALSE(pair.interpolate);
    // A default pair has null pointers, so they must be set before a view is read through.
    EXPECT_EQ(pair.first.sifs, nullptr);
    EXPECT_EQ(pair.second.loadStepMap, nullptr);
}

// --- Modal load steps -------------------------------------------------------------------------

// Load step 1 with substeps 1 .. 72 (a modal sweep), optionally a load step 2 with one substep.
std::unique_ptr<CrackGrowth> ModalHistory(int sifCount, bool secondLoadStep)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    FrontPoint p;
    p.mask = FrontPoint::kKs;
    // Filler values that carry the index: whatever entry j ends up as, 100 + j shows where it came
    // from.
    for (int j = 0; j < sifCount; ++j) p.Ks.Append(Vec3D(100 + j, 200 + j, 300 + j));
    // The samples the conversion reads: j = 0 and a quarter period later, j = 18.
    if (sifCount > 18) {
        p.Ks[0] = Vec3D(3.0, 1.0, 0.0);
        // 72 substeps cover one period, so a quarter of it is 72 / 4 = 18 entries after the first.
        p.Ks[18] = Vec3D(4.0, 1.0, 2.0);
    }
    history->steps[0].fronts[0].points.Append(p);
    LoadStepMap map;
    map.AddSubStep(1, 1);
    // Naming the two ends is enough: the load step's range then runs from 1 to 72.
    map.AddSubStep(1, 72);
    map.SetLabel(1, "sweep");
    // Its single results step follows the sweep, so its SIFs are entry 72, the 73rd of the list.
    if (secondLoadStep) map.AddSubStep(2, 1);
    history->SetLoadStepMap(0, map);
    return history;
}

// The three components are taken at the moment KI peaks, not at their own peaks: KII is 1.4 and
// not sqrt 2, KIII is 1.6 and not 2. At that phase cos t = 3/5 and sin t = 4/5, so a cos t + b sin
// t gives 5, 1.4 and 1.6.
TEST(CrackGrowthRecord, ModalStepsBecomeAmplitudeAndNegation)
{
    // a = (3, 1, 0), b = (4, 1, 2): amplitudes 5, sqrt 2, 2; phases t = atan2(4, 3), pi/4, pi/2;
    // s = pi/2 - t. KII: sqrt2 sin(pi/4 + s) = sqrt2 cos(pi/4 - t) = (cos t + sin t) = 7/5;
    // KIII: 2 sin(pi - t) = 2 sin t = 8/5.
    const Vec3D expected(5.0, 1.4, 1.6);
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "with a second load step" : "sweep only");
        auto history = ModalHistory(second ? 73 : 72, second);
        ConvertModalSteps(*history);
        const LoadStepMap& map = history->loadStepMaps[0].second;
        int first = 0;
        int last = 0;
        map.GetSubRange(1, first, last);
        EXPECT_EQ(first, 1);
        // The map must shrink along with the SIF lists: substeps 1 and 2 now stand for the
        // amplitude and its negation. If the old range stayed, later load steps would be looked up
        // 70 entries too far.
        EXPECT_EQ(last, 2);
        EXPECT_EQ(map.GetLabel(1), "sweep");
        const List<Vec3D>& ks = history->steps[0].fronts[0].points[0].Ks;
        ASSERT_EQ(ks.Count(), second ? 3 : 2);
        for (int i = 0; i < 2; ++i) {
            const double sign = i == 0 ? 1.0 : -1.0;
            EXPECT_TRUE(KelTest::Near(ks[i].x, sign * expected.x, 1e-14));
            EXPECT_TRUE(KelTest::Near(ks[i].y, sign * expected.y, 1e-14));
            EXPECT_TRUE(KelTest::Near(ks[i].z, sign * expected.z, 1e-14));
        }
        // The entry of load step 2 moves from index 72 to index 2 with its values unchanged,
        // because the sweep before it went from 72 entries to 2.
        if (second) ExpectVec(ks[2], Vec3D(172, 272, 372));
        if (second) {
            map.GetSubRange(2, first, last);
            EXPECT_EQ(first, 1);
            EXPECT_EQ(last, 1);
        }
    }
}

// The amplitude needs two samples a quarter period apart, so a point whose list ends before entry
// 18 is passed over and not cut down to two entries.
TEST(CrackGrowthRecord, ModalConversionKeepsAPointWithoutTheQuarterSample)
{
    // Ten SIF entries: the sweep's sample 18 is missing, so the values stay as they were.
    auto history = ModalHistory(10, false);
    ConvertModalSteps(*history);
    const List<Vec3D>& ks = history->steps[0].fronts[0].points[0].Ks;
    ASSERT_EQ(ks.Count(), 10);
    ExpectVec(ks[9], Vec3D(109, 209, 309));
}

}  // namespace

namespace {

TEST(CrackGrowthRecord, FractionalValuesAndMaterialOfAPoint)
{
    CrackGrowth cg;
    cg.EnsureFront(0, 0);
    cg.steps[0].fronts[0].points.AppendDefault();
    EXPECT_EQ(cg.GetPointMaterialId(0, 0, 0), -1);
    // Taken after the append and used to the end: the calls below change this same point in place
    // and add no other.
    FrontPoint& p = cg.steps[0].fronts[0].points[0];
    p.mask |= FrontPoint::kSectId;
    p.SectId[0] = 7;
    EXPECT_EQ(cg.GetPointMaterialId(0, 0, 0), 7);
    cg.SetFractionalValue(0, 0, 0, "HCF", 0.25);
    cg.SetFractionalValue(0, 0, 0, "other", 0.5);
    cg.SetFractionalValue(0, 0, 0, "HCF", 0.75);
    // The name is the key: the third call finds "HCF" and overwrites its 0.25 with 0.75, so there
    // are two entries, still in the order in which the names first came.
    ASSERT_EQ(p.FExt.Count(), 2);
    // The setter also sets the presence bit, without which the field writer would leave the values
    // out of the section.
    EXPECT_TRUE(p.mask & FrontPoint::kFExt);
    EXPECT_EQ(p.FExt[0].fraction, 0.75);
    EXPECT_EQ(p.FExt[1].fraction, 0.5);
}

}  // namespace
