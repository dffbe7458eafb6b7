/*
 * Checks how fitting options travel between a list of fit entries, one slot per front, and the
 * single set of shared values that gets edited. LoadFitData fills both sides from the list,
 * SelectFront and StoreCurrentFront move one front's slot to and from the shared values, and
 * StoreFitData writes a list back. The apply-to mode decides the source when storing: the shared
 * values for all fronts, or each front's own slot. The front count has to be set before loading,
 * since it sizes the slots. The last test covers the limits put on closed fronts.
 */
#include "gui/growth_plan/models/fitting_options_data.hpp"

#include <gtest/gtest.h>

namespace {

using FitData = FitFrontParams::FitData;
using FitList = KTools::List<FitData>;

// Sets four fields and leaves the others as a fresh FitData has them, so a test that depends on
// another field must set it afterwards, as adjustOff does below.
FitData Entry(int type, int order, int discardStart, double extrapEnd)
{
    FitData d;
    d.fitType = type;
    d.polyOrder = order;
    d.discardStart = discardStart;
    d.extrapolateEnd = extrapEnd;
    return d;
}

/// Counts the notifications of one observed value.
struct Counter : IntObserver {
    void Update(int value, int) override
    {
        ++calls;
        last = value;
    }
    int calls = 0;
    int last = -1;
};

TEST(FittingOptionsData, EmptyListShowsTheDefaultsAndGetsOneDefaultEntry)
{
    FittingOptionsData o;
    o.SetFrontCount(2);
    FitList fits;
    o.LoadFitData(fits);
    // LoadFitData changes the list it is given: the default entry is appended to the caller's
    // list, one in total and not one per front.
    ASSERT_EQ(fits.Count(), 1);
    // The defaults as the group documents them, written out here by hand.
    EXPECT_EQ(fits[0].fitType, 1);
    EXPECT_EQ(fits[0].polyOrder, 3);
    EXPECT_EQ(fits[0].discardStart, 0);
    EXPECT_EQ(fits[0].discardEnd, 0);
    EXPECT_EQ(fits[0].extrapolateStart, 2.0);
    EXPECT_EQ(fits[0].extrapolateEnd, 2.0);
    EXPECT_EQ(fits[0].multPolyRatio, 5);
    EXPECT_EQ(fits[0].mvPolyRange, 5);
    EXPECT_FALSE(fits[0].retainAllNodes);
    EXPECT_TRUE(fits[0].autoAdjustFit);
    EXPECT_FALSE(fits[0].isPartialFit);
    EXPECT_EQ(fits[0].partialExtensionTol, 0.0);
    EXPECT_EQ(o.fitType.Get(), 1);
    EXPECT_EQ(o.polyOrder.Get(), 3);
    EXPECT_EQ(o.extrapStart.Get(), 2.0);
    EXPECT_TRUE(o.autoAdjust.Get());
    // The single entry still fills a slot for both fronts, and as the slots are then equal the
    // mode stays at "all".
    ASSERT_EQ(o.frontFitType.Count(), 2);
    EXPECT_EQ(o.frontPolyOrder[1], 3);
    EXPECT_EQ(o.applyTo.Get(), FittingOptionsData::kApplyAll);
}

TEST(FittingOptionsData, EntryCountOtherThanFrontsGivesEveryFrontTheFirst)
{
    FittingOptionsData o;
    o.SetFrontCount(2);
    // Three entries cannot be matched to two fronts, so matching by position is dropped
    // altogether. Front 1 gets entry 0 (4, 2, 1, 7.5) and not entry 1 (3, 5, 0, 1.0), and the list
    // itself keeps its three entries.
    FitList fits{Entry(4, 2, 1, 7.5), Entry(3, 5, 0, 1.0), Entry(2, 4, 2, 3.0)};
    o.LoadFitData(fits);
    EXPECT_EQ(fits.Count(), 3);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(o.frontFitType[f], FitFrontParams::CUBIC_SPLINE);
        EXPECT_EQ(o.frontPolyOrder[f], 2);
        EXPECT_EQ(o.frontIgnoreStart[f], 1);
        EXPECT_EQ(o.frontExtrapEnd[f], 7.5);
    }
}

TEST(FittingOptionsData, DifferingEntriesSwitchToIndividualButNeverBack)
{
    struct Case {
        const char* what;
        FitList fits;
        int expectedMode;
        int expectedNotifications;
    };
    // Differs from its neighbour only in a flag that exists once for all fronts in the model, so
    // it must not count as a difference between fronts.
    FitData adjustOff = Entry(1, 3, 0, 2.0);
    adjustOff.autoAdjustFit = false;
    // The modes appear as plain numbers here: 1 is the individual mode, 0 is "all".
    const Case cases[] = {
        {"orders differ", {Entry(1, 3, 0, 2.0), Entry(1, 4, 0, 2.0)}, 1, 1},
        {"equal entries", {Entry(1, 3, 0, 2.0), Entry(1, 3, 0, 2.0)}, 0, 0},
        {"only the adjustment flag differs", {Entry(1, 3, 0, 2.0), adjustOff}, 0, 0},
    };
    for (const Case& c : cases) {
        FittingOptionsData o;
        o.SetFrontCount(2);
        Counter counter;
        // Attached after SetFrontCount, so the counter sees only what LoadFitData causes. Zero
        // calls for equal entries means the mode was not announced again.
        o.applyTo.AddObserver(&counter, FittingOptionsData::kTagApplyTo);
        // LoadFitData may append to its argument, so it gets a copy and the case stays intact for
        // the comparison below.
        FitList fits = c.fits;
        o.LoadFitData(fits);
        EXPECT_EQ(o.applyTo.Get(), c.expectedMode) << c.what;
        EXPECT_EQ(counter.calls, c.expectedNotifications) << c.what;
        // The slots are filled from their own entries whatever the mode, so a later switch to
        // individual finds them ready.
        EXPECT_EQ(o.frontPolyOrder[1], c.fits[1].polyOrder) << c.what;
    }
    FittingOptionsData o;
    o.SetFrontCount(2);
    // Equal entries would fit the "all" mode, but a mode that is already individual has to survive
    // the load.
    o.applyTo.Set(FittingOptionsData::kApplyIndividual);
    FitList same{Entry(1, 3, 0, 2.0), Entry(1, 3, 0, 2.0)};
    o.LoadFitData(same);
    EXPECT_EQ(o.applyTo.Get(), FittingOptionsData::kApplyIndividual);
}

TEST(FittingOptionsData, SingleFrontStoresTheSharedValues)
{
    FittingOptionsData o;
    o.SetFrontCount(1);
    FitList fits{Entry(1, 3, 0, 2.0)};
    o.LoadFitData(fits);
    // With one front the edits go only to the shared values. Neither StoreCurrentFront nor
    // ApplyToAllFronts is called, so storing must read the shared values directly.
    o.fitType.Set(FitFrontParams::MOVING_POLY);
    o.movingPolyRange.Set(9);
    o.ignoreEnd.Set(2);
    o.autoAdjust.Set(false);
    // Two filler entries go in and one must come out, which shows that storing replaces the list
    // instead of appending to it.
    FitList out{Entry(0, 0, 0, 0.0), Entry(0, 0, 0, 0.0)};
    o.StoreFitData(out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(out[0].mvPolyRange, 9);
    EXPECT_EQ(out[0].discardEnd, 2);
    EXPECT_FALSE(out[0].autoAdjustFit);
    EXPECT_FALSE(out[0].retainAllNodes);

    // A model without any front stores an empty list. The entry left in `out` from above makes
    // sure the list is really cleared.
    FittingOptionsData none;
    none.StoreFitData(out);
    EXPECT_EQ(out.Count(), 0);
}

TEST(FittingOptionsData, IndividualFrontsRoundTripAndAllCopiesTheShared)
{
    FittingOptionsData o;
    o.SetFrontCount(3);
    FitData retained = Entry(2, 4, 1, 5.0);
    retained.retainAllNodes = true;
    retained.isPartialFit = true;
    retained.partialExtensionTol = 0.25;
    // Type 7 is HERMITIAN. The three entries differ, so loading switches to the individual mode
    // that the rest of this test relies on.
    FitList fits{Entry(1, 3, 0, 2.0), retained, Entry(7, 3, 0, 0.0)};
    o.LoadFitData(fits);
    ASSERT_EQ(o.applyTo.Get(), FittingOptionsData::kApplyIndividual);
    // The adjustment flag has no slot per front, so this one change must show in all three stored
    // entries even in the individual mode.
    o.autoAdjust.Set(false);
    FitList out;
    o.StoreFitData(out);
    ASSERT_EQ(out.Count(), 3);
    EXPECT_EQ(out[1].fitType, 2);
    EXPECT_EQ(out[1].polyOrder, 4);
    EXPECT_EQ(out[1].discardStart, 1);
    EXPECT_EQ(out[1].extrapolateEnd, 5.0);
    EXPECT_TRUE(out[1].isPartialFit);
    EXPECT_EQ(out[1].partialExtensionTol, 0.25);
    EXPECT_FALSE(out[1].retainAllNodes);  // always written off
    for (const FitData& d : out) EXPECT_FALSE(d.autoAdjustFit);
    EXPECT_EQ(out[2].fitType, FitFrontParams::HERMITIAN);

    // The front shown, counted from the end, into the shared values; then edits back.
    o.SelectFront(-2);
    EXPECT_EQ(o.fitType.Get(), 2);
    EXPECT_EQ(o.polyOrder.Get(), 4);
    // Moves the shown index without SelectFront, so the shared values still hold front 1's type 2.
    // StoreCurrentFront then writes the whole shared set into front 2 (-1 counted from three
    // fronts), and its HERMITIAN type is replaced along with the edited order.
    o.frontShown.Set(-1);
    o.polyOrder.Set(6);
    o.extrapStart.Set(9.0);
    o.StoreCurrentFront();
    EXPECT_EQ(o.frontPolyOrder[2], 6);
    EXPECT_EQ(o.frontExtrapStart[2], 9.0);
    EXPECT_EQ(o.frontFitType[2], FitFrontParams::MULTIPLE_POLY);  // the shared type went with it

    // ApplyToAllFronts does nothing in the individual mode, everything in "all".
    o.polyOrder.Set(2);
    o.ApplyToAllFronts();
    EXPECT_EQ(o.frontPolyOrder[0], 3);
    o.applyTo.Set(FittingOptionsData::kApplyAll);
    o.ApplyToAllFronts();
    for (int f = 0; f < 3; ++f) EXPECT_EQ(o.frontPolyOrder[f], 2);
}

TEST(FittingOptionsData, ClosedFrontRules)
{
    bool guard = false;
    // `sawGuard` starts true and is and-ed on each call, so one notification with the guard down
    // turns it false for good. With no call at all it would stay true, which is why the test also
    // requires `calls` to be above 0.
    struct Watch : IntObserver {
        explicit Watch(bool* g) : guard(g) {}
        void Update(int, int) override { sawGuard = sawGuard && *guard; ++calls; }
        bool* guard;
        bool sawGuard = true;
        int calls = 0;
    } watch(&guard);

    // One open, one closed front.
    {
        FittingOptionsData o;
        o.SetFrontCount(2);
        o.SetUpdatingGuard(&guard);
        // One entry for two fronts: both start with type 1, two ignored points and an
        // extrapolation of 4.0, so every difference seen below comes from the restriction.
        FitList fits{Entry(1, 3, 2, 4.0)};
        o.LoadFitData(fits);
        o.applyTo.AddObserver(&watch, FittingOptionsData::kTagApplyTo);
        // `true` marks a closed front. The guard is raised while the model changes its own values
        // and must be down again on return, so an observer can tell these changes from a user's
        // edit.
        const auto usable = o.RestrictForClosedFronts({false, true});
        EXPECT_FALSE(guard);
        EXPECT_GT(watch.calls, 0);
        EXPECT_TRUE(watch.sawGuard);
        EXPECT_EQ(o.applyTo.Get(), FittingOptionsData::kApplyIndividual);
        EXPECT_EQ(o.frontFitType[0], FitFrontParams::FIXED_ORDER_POLY);
        EXPECT_EQ(o.frontIgnoreStart[0], 2);
        // The closed front cannot keep the fixed-order polynomial and moves to MOVING_POLY, with
        // its ignored points and extrapolation set to 0. The open front beside it keeps its
        // values.
        EXPECT_EQ(o.frontFitType[1], FitFrontParams::MOVING_POLY);
        EXPECT_EQ(o.frontIgnoreStart[1], 0);
        EXPECT_EQ(o.frontExtrapStart[1], 0.0);
        EXPECT_EQ(o.frontExtrapEnd[1], 0.0);
        // While one front is open only the Hermitian fit is barred; the polynomial fits and both
        // groups of fields stay usable.
        EXPECT_FALSE(usable.hermitian);
        EXPECT_TRUE(usable.kinkExtenPoly && usable.fixedOrderPoly && usable.multiplePoly && usable.cubicSpline &&
                    usable.movingPoly && usable.noSmoothing && usable.extrapolationFields &&
                    usable.ignoredPointsFields);
    }
    // Every front closed, and no flags at all.
    for (const KTools::List<bool>& flags : {KTools::List<bool>{true, true}, KTools::List<bool>{}}) {
        FittingOptionsData o;
        o.SetFrontCount(2);
        FitList fits{Entry(1, 3, 0, 2.0)};
        o.LoadFitData(fits);
        const auto usable = o.RestrictForClosedFronts(flags);
        // With no open front the shared type changes as well as the slots, and the replacement is
        // HERMITIAN here, not the MOVING_POLY of the mixed case.
        EXPECT_EQ(o.fitType.Get(), FitFrontParams::HERMITIAN);
        EXPECT_EQ(o.frontFitType[0], FitFrontParams::HERMITIAN);
        EXPECT_EQ(o.frontFitType[1], FitFrontParams::HERMITIAN);
        EXPECT_FALSE(usable.kinkExtenPoly || usable.fixedOrderPoly || usable.multiplePoly ||
                     usable.extrapolationFields || usable.ignoredPointsFields);
        EXPECT_TRUE(usable.hermitian && usable.cubicSpline && usable.movingPoly && usable.noSmoothing);
    }
}

}  // namespace
