/*
 * Checks that an observed double reaches its observers and that two observed parameter sets report
 * validity, notices and stored fields as expected. The set cases fill a plain record, push it
 * through Set, then change single members and ask IsValid again. Counting observers are put
 * straight into the sets' observer and tag lists, which have to be filled in step so that the
 * observer finds its tag.
 */
#include "gui/base/obs_nasgro_params.hpp"

#include <gtest/gtest.h>

namespace {

// The set passed to Update is ignored, so one template fits both observer interfaces; Base has to
// declare Update(Set&, int).
template <class Set, class Base>
struct Counter : Base {
    void Update(Set&, int tag) override
    {
        ++calls;
        lastTag = tag;
    }
    int calls = 0;
    int lastTag = 0;
};

struct DoubleSpy : DoubleObserver {
    void Update(double value, int) override { seen.Append(value); }
    KTools::List<double> seen;
};

// thickness is left unassigned here, and the kcOption step of the test relies on that.
Nasgro4 ValidNasgro4()
{
    Nasgro4 r;
    r.UTS = 70;
    r.YS = 50;
    r.K1e = 40;
    r.K1c = 60;
    r.Ak = 1;
    r.Bk = 0.5;
    r.a0 = 3.8e-5;
    r.KthRatio = 0.7;
    r.C = 1e-10;
    r.n = 3;
    r.p = 0.25;
    r.q = 1;
    r.DK1 = 2.9;
    r.Cth = 1.5;
    r.alpha = 3.5;
    r.ratio = 0.3;
    r.Cthm = 0.1;
    r.alphath = 2.5;
    r.ratioth = 0.35;
    r.Fthp = -1;
    r.Fthm = -1;
    r.DK1f = -1;
    r.C2 = 1;
    r.texts[3] = "plate";
    return r;
}

TEST(ObservedValues, SetTellsObserversInOrder)
{
    ObsDouble value;
    DoubleSpy a;
    DoubleSpy b;
    value.AddObserver(&a);
    value.AddObserver(&b, 7);
    value.Set(2.5);
    EXPECT_EQ(value.tags[0], -1);
    ASSERT_EQ(a.seen.Count(), 1);
    EXPECT_EQ(b.seen[0], 2.5);
}

TEST(ObsNasgroParams, DefaultsAreNotValid)
{
    ObsNasgro3Params v3;
    ObsNasgro4Params v4;
    EXPECT_STREQ(v3.label.value.c_str(), "<unspecified>");
    EXPECT_FALSE(v3.IsValid());
    EXPECT_FALSE(v4.IsValid());
    EXPECT_EQ(v4.C2.value, 1.0);
    EXPECT_EQ(v4.Ak.value, -1.0);
}

TEST(ObsNasgroParams, Nasgro4SetGetValidityAndNotices)
{
    ObsNasgro4Params set;
    Counter<ObsNasgro4Params, Nasgro4ParamsObserver> observer;
    set.observers.Append(&observer);
    set.tags.Append(3);
    set.Set(ValidNasgro4());
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(observer.lastTag, 3);
    EXPECT_TRUE(set.IsValid());  // fan option 0: Fthp, Fthm, DK1f may stay at -1
    const Nasgro4 back = set.Get();
    EXPECT_EQ(back.C, 1e-10);
    EXPECT_EQ(back.alphath, 2.5);
    EXPECT_STREQ(back.texts[3].c_str(), "plate");
    // Only the option changes: the -1 fields accepted under option 0 no longer pass. This single
    // write adds one notice, taking calls from 1 to 2.
    set.fanOption.Set(1);
    EXPECT_EQ(observer.calls, 2);
    EXPECT_FALSE(set.IsValid());
    set.fanOption.Set(0);
    set.kcOption.Set(2);
    EXPECT_FALSE(set.IsValid());
    set.thickness.Set(0.25);
    EXPECT_TRUE(set.IsValid());
}

TEST(ObsNasgroParams, Nasgro3TellsOncePerMemberAndLimitsAlpha)
{
    Nasgro3 r;
    r.UTS = 70;
    r.YS = 50;
    r.K1e = 40;
    r.K1c = 60;
    r.Ak = 1;
    r.Bk = 0.5;
    r.a0 = 3.8e-5;
    r.C = 1e-10;
    r.n = 3;
    r.p = 0.25;
    r.q = 1;
    r.DK0 = 2.9;
    r.Cth = 1.5;
    r.alpha = 2.0;
    r.ratio = 0.3;
    r.label = "v3";
    ObsNasgro3Params set;
    Counter<ObsNasgro3Params, Nasgro3ParamsObserver> observer;
    set.observers.Append(&observer);
    set.tags.Append(-1);
    set.Set(r);
    EXPECT_EQ(observer.calls, 18);
    EXPECT_TRUE(set.IsValid());
    // 3.5 passes in ValidNasgro4 but not here. The 2.0 is put back before kcOption changes, so
    // that the next failure comes from the option alone.
    set.alpha.Set(3.5);
    EXPECT_FALSE(set.IsValid());
    set.alpha.Set(2.0);
    set.kcOption.Set(2);
    EXPECT_FALSE(set.IsValid());
    EXPECT_STREQ(set.Get().label.c_str(), "v3");
    EXPECT_EQ(set.Get().DK0, 2.9);
}

}  // namespace
