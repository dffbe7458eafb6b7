// The NASGRO entries' rules by hand: the range marks of both versions (p = 0 marked in version 3
// although the set is valid), the threshold columns by fanning option, "Suppress closure" (the
// saved values come back only on the user's switching off; a file's own values stand), the unit
// choice and the units code after the wizard, and the "NASGRO Data" file: written text equal to
// the line table built here by hand, an exact read back, the read errors and a partial file.
#include "gui/growth_params/models/nasgro_entry_rules.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using S3 = ObsNasgro3Params;
using S4 = ObsNasgro4Params;

bool Marked3(ObsDouble S3::*member, double value)
{
    const auto* f = NasgroFieldOf(Nasgro3Fields(), member);
    EXPECT_NE(f, nullptr);
    return f != nullptr && !f->rule.Valid(value);
}

bool Marked4(ObsDouble S4::*member, double value)
{
    const auto* f = NasgroFieldOf(Nasgro4Fields(), member);
    EXPECT_NE(f, nullptr);
    return f != nullptr && !f->rule.Valid(value);
}

TEST(NasgroEntryRules, FreshVersion3SetIsMarkedEverywhere)
{
    S3 set;
    const auto& fields = Nasgro3Fields();
    ASSERT_EQ(fields.Count(), 16);
    EXPECT_STREQ(fields[0].label, "UTS:");
    EXPECT_STREQ(fields[14].label, "Smax/Flow:");
    EXPECT_STREQ(fields[15].label, "Thickness:");
    for (int i = 0; i < fields.Count(); ++i)
        EXPECT_FALSE(fields[i].rule.Valid((set.*fields[i].member).Get())) << fields[i].label;
}

TEST(NasgroEntryRules, RangeMarks)
{
    // p and q of version 3 must be above 0; the set itself accepts 0.
    EXPECT_TRUE(Marked3(&S3::p, 0.0));
    EXPECT_TRUE(Marked3(&S3::q, 0.0));
    EXPECT_FALSE(Marked3(&S3::Ak, 0.0));
    EXPECT_FALSE(Marked3(&S3::alpha, 3.0));
    EXPECT_TRUE(Marked3(&S3::alpha, 3.5));
    EXPECT_FALSE(Marked3(&S3::ratio, 1.0));
    EXPECT_TRUE(Marked3(&S3::ratio, 1.01));
    // Version 4: p and q at least 0, alphas from 1 to 6.
    EXPECT_FALSE(Marked4(&S4::p, 0.0));
    EXPECT_TRUE(Marked4(&S4::p, -0.1));
    EXPECT_FALSE(Marked4(&S4::alpha, 6.0));
    EXPECT_TRUE(Marked4(&S4::alpha, 6.5));
    EXPECT_TRUE(Marked4(&S4::alphath, 0.5));
    EXPECT_TRUE(Marked4(&S4::UTS, 0.0));
    EXPECT_TRUE(Marked4(&S4::thickness, 0.0));
    EXPECT_EQ(NasgroFieldOf(Nasgro4Fields(), &S4::C2), nullptr);
    EXPECT_TRUE(NasgroThresholdRule().Valid(0.0));
    EXPECT_FALSE(NasgroThresholdRule().Valid(-1.0));

    S3 zeros;
    for (ObsDouble* v : {&zeros.UTS, &zeros.YS, &zeros.K1e, &zeros.K1c, &zeros.C, &zeros.n}) v->Set(1.0);
    for (ObsDouble* v : {&zeros.Ak, &zeros.Bk, &zeros.a0, &zeros.p, &zeros.q, &zeros.DK0, &zeros.Cth}) v->Set(0.0);
    zeros.alpha.Set(2.0);
    zeros.ratio.Set(0.3);
    EXPECT_TRUE(zeros.IsValid());
}

TEST(NasgroEntryRules, ThresholdColumnsFollowTheFanningOption)
{
    NasgroThresholdColumns c = NasgroThresholds(0);
    ASSERT_TRUE(c.valid);
    EXPECT_STREQ(c.labels[0], "Cth");
    EXPECT_STREQ(c.labels[1], "Cth-");
    EXPECT_STREQ(c.labels[2], "DK1");
    EXPECT_EQ(c.members[0], &S4::Cth);
    EXPECT_EQ(c.members[1], &S4::Cthm);
    EXPECT_EQ(c.members[2], &S4::DK1);
    c = NasgroThresholds(1);
    ASSERT_TRUE(c.valid);
    EXPECT_STREQ(c.labels[0], "Fth+");
    EXPECT_STREQ(c.labels[1], "Fth-");
    EXPECT_STREQ(c.labels[2], "DK1f");
    EXPECT_EQ(c.members[0], &S4::Fthp);
    EXPECT_EQ(c.members[1], &S4::Fthm);
    EXPECT_EQ(c.members[2], &S4::DK1f);
    EXPECT_FALSE(NasgroThresholds(2).valid);
    EXPECT_FALSE(NasgroThresholds(-1).valid);
}

TEST(NasgroEntryRules, SuppressClosureRestoresOnlyOnTheUsersSwitchingOff)
{
    S4 set;
    set.alpha.Set(2.5);
    set.ratio.Set(0.3);
    set.alphath.Set(2.2);
    set.ratioth.Set(0.4);
    NasgroClosureSwitch closure;
    closure.FlagSet(set, true, true);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 5.845);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 1.0);
    EXPECT_DOUBLE_EQ(set.alphath.Get(), 5.845);
    EXPECT_DOUBLE_EQ(set.ratioth.Get(), 1.0);
    closure.FlagSet(set, false, true);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 2.5);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 0.3);
    EXPECT_DOUBLE_EQ(set.alphath.Get(), 2.2);
    EXPECT_DOUBLE_EQ(set.ratioth.Get(), 0.4);
    EXPECT_FALSE(closure.HasSaved());

    // A file read afterwards with "SuppressClosure:  NO" and alpha 1.5 keeps 1.5.
    set.alpha.Set(1.5);
    closure.FlagSet(set, false, false);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 1.5);
    // Nor does a copy-in restore values saved by the user's switching on.
    closure.FlagSet(set, true, true);
    set.alpha.Set(1.7);
    closure.FlagSet(set, false, false);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 1.7);
    // A user's switching off with nothing saved changes nothing.
    NasgroClosureSwitch fresh;
    fresh.FlagSet(set, false, true);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 1.7);
}

TEST(NasgroEntryRules, UnitChoiceAndTheCodeAfterTheWizard)
{
    const int inchKsi = 1 | (2 << 4);
    const int mmMPa = 3 | (3 << 4) | (1 << 8);  // with Fahrenheit already set
    const int inchMPa = 1 | (3 << 4);
    EXPECT_EQ(NasgroUnitChoice(&inchKsi), 1);
    EXPECT_EQ(NasgroUnitChoice(&mmMPa), 0);
    EXPECT_EQ(NasgroUnitChoice(&inchMPa), -1);
    EXPECT_EQ(NasgroUnitChoice(nullptr), -1);

    // US customary: inch, ksi, and F and sec where unset; the passes field is kept.
    const int passes = 2 << 16;
    EXPECT_EQ(NasgroUnitsAfterWizard(passes, 1), passes | 1 | (2 << 4) | (1 << 8) | (1 << 12));
    // Metric: mm, MPa; a temperature already set (Kelvin 3) and a time (year 5) stay.
    const int kelvinYear = (3 << 8) | (5 << 12) | 2 | (1 << 4);
    EXPECT_EQ(NasgroUnitsAfterWizard(kelvinYear, 0), 3 | (3 << 4) | (3 << 8) | (5 << 12));
    EXPECT_EQ(NasgroUnitsAfterWizard(0, 0), 3 | (3 << 4) | (2 << 8) | (1 << 12));
    EXPECT_EQ(NasgroUnitsAfterWizard(kelvinYear, -1), kelvinYear);
}

// A v4 set of values with at most six significant digits and its file text, line by line.
void FillSample(S4& set)
{
    set.label.Set("");
    set.UTS.Set(75.0);
    set.YS.Set(68.5);
    set.K1e.Set(60.0);
    set.K1c.Set(45.25);
    set.Ak.Set(1.0);
    set.Bk.Set(0.5);
    set.a0.Set(0.0015);
    set.KthRatio.Set(2.5);
    set.C.Set(1.25e-8);
    set.n.Set(3.1);
    set.p.Set(0.25);
    set.q.Set(1.0);
    set.DK1.Set(2.9);
    set.Cth.Set(1.8);
    set.alpha.Set(2.5);
    set.ratio.Set(0.3);
    set.thickness.Set(0.125);
    set.kcOption.Set(1);
    set.cthOption.Set(2);
    set.Cthm.Set(0.1);
    set.alphath.Set(2.2);
    set.ratioth.Set(0.35);
    set.fanOption.Set(1);
    set.Fthp.Set(1.5);
    set.Fthm.Set(0.9);
    set.DK1f.Set(100000.0);
    set.C2.Set(1.0);
    set.suppressClosure.Set(false);
}

const char* const kSampleText =
    "NASGRO4_PARAMS\n"
    "{\n"
    "VERSION: 2\n"
    "UTS:           75\n"
    "Yield:         68.5\n"
    "K1e:           60\n"
    "K1c:           45.25\n"
    "Ak:            1\n"
    "Bk:            0.5\n"
    "a0:            0.0015\n"
    "Kth(s)/Kth(l): 2.5\n"
    "C:             1.25e-08\n"
    "n:             3.1\n"
    "p:             0.25\n"
    "q:             1\n"
    "DK1:           2.9\n"
    "Cth:           1.8\n"
    "alpha:         2.5\n"
    "Smax/Flow:     0.3\n"
    "Thickness:     0.125\n"
    "Kc_opt:        USE_KIc\n"
    "Cth_opt:       Cth_INPUT\n"
    "Cth_m:         0.1\n"
    "alpha_th:      2.2\n"
    "Smax/Flow_th:  0.35\n"
    "ThreshFanOption:      Fth\n"
    "Fth_p:         1.5\n"
    "Fth_m:         0.9\n"
    "DK1f:          100000\n"
    "C2:            1\n"
    "SuppressClosure:  NO\n"
    "NasgroEnd\n"
    "}\n";

TEST(NasgroDataFile, WrittenTextIsTheLineTableAndReadsBackExactly)
{
    S4 set;
    FillSample(set);
    std::ostringstream out;
    NasgroDataWrite(out, set);
    EXPECT_EQ(out.str(), kSampleText);

    S4 back;
    std::istringstream in(out.str());
    ASSERT_TRUE(NasgroDataRead(in, back));
    EXPECT_EQ(std::string(back.label.Get().CStr()), "");
    for (const auto& field : S4::Fields()) {
        std::visit(
            [&](const auto& f) { EXPECT_EQ((back.*f.first).Get(), (set.*f.first).Get()); }, field);
    }
}

TEST(NasgroDataFile, ReadErrorsKeepTheSet)
{
    S4 set;
    FillSample(set);
    std::string version3 = kSampleText;
    version3.replace(version3.find("VERSION: 2"), 10, "VERSION: 3");
    std::string noBrace = kSampleText;
    noBrace.erase(noBrace.rfind("}"));
    std::string noValue = kSampleText;
    noValue.replace(noValue.find("UTS:           75"), 17, "UTS:");
    for (const std::string& text : {version3, noBrace, noValue, std::string()}) {
        S4 target;
        target.UTS.Set(11.0);
        target.Cth.Set(0.7);
        std::istringstream in(text);
        EXPECT_FALSE(NasgroDataRead(in, target)) << text;
        EXPECT_DOUBLE_EQ(target.UTS.Get(), 11.0);
        EXPECT_DOUBLE_EQ(target.Cth.Get(), 0.7);
    }
}

TEST(NasgroDataFile, BraceFirstIsRead)
{
    const std::string text = std::string(kSampleText).substr(std::string("NASGRO4_PARAMS\n").size());
    ASSERT_EQ(text.rfind("{\nVERSION: 2\n", 0), 0u);
    S4 set;
    std::istringstream in(text);
    ASSERT_TRUE(NasgroDataRead(in, set));
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 75.0);
    EXPECT_DOUBLE_EQ(set.DK1f.Get(), 100000.0);
}

TEST(NasgroDataFile, MissingKeyReadsAsTheDefaultAndIsMarked)
{
    std::string text = kSampleText;
    text.erase(text.find("Cth:           1.8\n"), std::string("Cth:           1.8\n").size());
    text.erase(text.find("Yield:         68.5\n"), std::string("Yield:         68.5\n").size());
    S4 set;
    set.Cth.Set(4.0);  // what the set held before is not what the missing key reads as
    set.YS.Set(9.0);
    std::istringstream in(text);
    ASSERT_TRUE(NasgroDataRead(in, set));
    EXPECT_DOUBLE_EQ(set.Cth.Get(), -1.0);  // a fresh set's Cth
    EXPECT_DOUBLE_EQ(set.YS.Get(), 0.0);    // a fresh set's Yield
    EXPECT_FALSE(NasgroThresholdRule().Valid(set.Cth.Get()));
    EXPECT_TRUE(Marked4(&S4::YS, set.YS.Get()));
    EXPECT_FALSE(set.IsValid());
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 75.0);
}

}  // namespace
