// The growth-parameter wizard's values without a display: the record to the bundle and back, the
// planar-only rule, the complete-file rule and the type page's successor. Expected values come
// from the wizard's mapping tables, from closed forms (x * 180 / pi) and from the record's own
// writer applied to the input record.
#include "gui/growth_params/models/growth_param_values.hpp"
#include "gui/growth_params/models/kink_angle_values.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/records/growth_param_records.hpp"

namespace {

namespace V = GrowthParamValues;
using GP = GrowthParams;
using GrowthParamTesting::FullQuasiStaticRecord;
using GrowthParamTesting::HistoryWithFronts;
using GrowthParamTesting::WriteText;

// The cases pass the hook flags in by hand, so the expected values do not depend on which user
// hooks the running process has. The last test asks CurrentUserHooks for the real state.
V::UserHooks Hooks(bool newPoint, bool kink)
{
    V::UserHooks h;
    h.newPoint = newPoint;
    h.kinkAngle = kink;
    return h;
}

TEST(GrowthParamValues, PlanarOnlyFollowsTheLatestStepsFronts)
{
    // No history and a history without steps both count as planar only: with no front to look at,
    // nothing speaks for growth out of the plane.
    EXPECT_TRUE(V::PlanarOnly(nullptr));
    CrackGrowth empty;
    EXPECT_TRUE(V::PlanarOnly(&empty));
    const CrackGrowth emptyLatest = HistoryWithFronts(0, false);
    EXPECT_TRUE(V::PlanarOnly(&emptyLatest));
    const CrackGrowth symmetric = HistoryWithFronts(3, true);
    EXPECT_TRUE(V::PlanarOnly(&symmetric));  // the first step's front is not looked at
    const CrackGrowth offPlane = HistoryWithFronts(2, false);
    EXPECT_FALSE(V::PlanarOnly(&offPlane));

    // A single front is enough to turn the answer. The latest step has index 1 and starts with
    // fronts 0 and 1, both symmetric; the front added at index 2 has no symmetry set, so the rule
    // fails.
    CrackGrowth mixed = HistoryWithFronts(2, true);
    mixed.EnsureFront(1, 2);  // a third front without its symmetry field
    EXPECT_FALSE(V::PlanarOnly(&mixed));
    mixed.steps[1].fronts[2].Symmetry = true;  // the value alone, still without the field bit
    EXPECT_FALSE(V::PlanarOnly(&mixed));
    // The value is already true from the direct assignment, so the changed answer can only come
    // from the field bit that the setter adds. Code that writes the member directly leaves the
    // rule unmoved.
    mixed.SetSymmetry(1, 2, true);
    EXPECT_TRUE(V::PlanarOnly(&mixed));
}

TEST(GrowthParamValues, GrowthTypeAndKinkChoicesFollowTheMappingTable)
{
    struct Case {
        int record;
        bool user;
        int expected;
    };
    // The hook decides only for the unset and the user-points codes. A stored SUBCRITICAL or
    // QUASI_STATIC stays what it is even with a hook, USER_POINTS without one falls to
    // quasi-static and not to subcritical, and the unknown code 7 lands on quasi-static as well.
    const std::vector<Case> types = {
        {GP::GrowthType::UNSET, false, V::kSubcritical},      {GP::GrowthType::UNSET, true, V::kUserDefined},
        {GP::GrowthType::SUBCRITICAL, true, V::kSubcritical}, {GP::GrowthType::USER_POINTS, false, V::kQuasiStatic},
        {GP::GrowthType::USER_POINTS, true, V::kUserDefined}, {GP::GrowthType::QUASI_STATIC, true, V::kQuasiStatic},
        {7, false, V::kQuasiStatic},
    };
    for (const Case& c : types)
        EXPECT_EQ(V::GrowthTypeChoice(c.record, c.user), c.expected) << c.record << " user " << c.user;

    struct KinkCase {
        int record;
        bool planar;
        bool user;
        int expected;
    };
    // The planar flag is tested before the stored code and the hook: code 2 with both flags on
    // gives 5, and so does code 6. Without the flag, code 6 survives only with the hook and
    // otherwise becomes 1.
    const std::vector<KinkCase> kinks = {
        {0, false, false, 1}, {0, false, true, 6}, {6, false, false, 1}, {6, false, true, 6},
        {2, false, false, 2}, {4, false, true, 4}, {2, true, true, 5},   {6, true, true, 5},
    };
    for (const KinkCase& c : kinks)
        EXPECT_EQ(KelGrowthModels::ShownKinkCriterion(c.record, c.planar, c.user), c.expected)
            << c.record << " planar " << c.planar << " user " << c.user;
}

TEST(GrowthParamValues, SetShowsDegreesTheDefaultExponentAndTheQuasiStaticCopies)
{
    GrowthParams p = FullQuasiStaticRecord();
    // A negative exponent marks the value as unset, and the page then shows its default of 2.0
    // instead of -1.
    p.quasi_static_n = -1.0;
    p.equiv_type = GP::EquivType::EQUIV_SRR;
    p.SERR_equiv_sign = GP::SerrEquivSign::ALWAYS_NEG;
    // The two gammas differ from each other and from the eta factors 0.8 and 1.0, so a copy taken
    // from the wrong field would show up below.
    p.gamma_II = 0.7;
    p.gamma_III = 0.4;
    p.load_step_map = std::make_unique<LoadStepMap>();
    ObsGrowthParams values;
    // Raised beforehand so that the check at the end proves that loading a record clears the flag.
    // A flag left on would make GetGrowthParams hand back fileParams instead of the values loaded
    // here.
    values.readFromFile = true;
    V::SetGrowthParams(values, p, false, Hooks(false, false));

    // Exact equality works because 0.5 is multiplied by the fixed constant 57.29577951308232. The
    // closed form on the next line multiplies and divides in another order and may round
    // differently, hence its tolerance.
    EXPECT_EQ(values.maxKinkAngle.Get(), 28.64788975654116);
    EXPECT_NEAR(values.maxKinkAngle.Get(), 0.5 * 180.0 / std::numbers::pi, 1e-13);
    EXPECT_TRUE(values.maxKinkOn.Get());
    EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::MSS);
    EXPECT_EQ(values.quasiStaticN.Get(), 2.0);
    EXPECT_EQ(values.etaII.Get(), 0.8);
    EXPECT_EQ(values.etaIII.Get(), 1.0);
    EXPECT_TRUE(values.anisoToughOn.Get());
    // The count is asserted, not just expected, since the next line reads index 7, the last of the
    // eight values.
    ASSERT_EQ(values.anisoTough.Count(), 8);
    EXPECT_EQ(values.anisoTough[7], 80.25);
    EXPECT_EQ(values.qsEquivType.Get(), GP::EquivType::EQUIV_SRR);
    EXPECT_EQ(values.qsEquivSign.Get(), GP::SerrEquivSign::ALWAYS_NEG);
    EXPECT_EQ(values.qsGammaII.Get(), 0.7);
    EXPECT_EQ(values.qsGammaIII.Get(), 0.4);
    ASSERT_EQ(values.qsLoads.items.Count(), 1);
    EXPECT_EQ(values.qsLoads.items[0].load_step, 2);
    EXPECT_EQ(values.qsLoads.items[0].load_mult, 1.5);
    EXPECT_FALSE(values.readFromFile);

    p.quasi_static_n = 0.0;  // zero is kept: only a negative exponent is the unset mark
    V::SetGrowthParams(values, p, false, Hooks(false, false));
    EXPECT_EQ(values.quasiStaticN.Get(), 0.0);

    // Only the flag is cleared; the record still holds its 0.5 radians. The page must show 0
    // degrees all the same, because the angle counts only together with its flag.
    p.max_kink_angle_set = false;
    V::SetGrowthParams(values, p, false, Hooks(false, false));
    EXPECT_FALSE(values.maxKinkOn.Get());
    EXPECT_EQ(values.maxKinkAngle.Get(), 0.0);
}

TEST(GrowthParamValues, PlanarOnlyTurnsTheKinkToPlanarAndTheLimitOff)
{
    GrowthParams p = FullQuasiStaticRecord();
    p.kink_angle_strategy = GP::KinkAngleStrategy::USER;
    ObsGrowthParams values;
    // 12.5 is neither 0 nor the 28.6 degrees of the record, so the check below can tell an
    // untouched value from one that was rewritten.
    values.maxKinkAngle.Set(12.5);
    // Both hooks are on, yet only the user growth type stays on offer: planar-only growth takes
    // away the user kink model and leaves the growth type alone.
    V::SetGrowthParams(values, p, true, Hooks(true, true));
    EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::PLANAR);
    EXPECT_FALSE(values.userKinkAvailable.Get());
    EXPECT_TRUE(values.userGrowthAvailable.Get());
    EXPECT_FALSE(values.maxKinkOn.Get());
    EXPECT_EQ(values.maxKinkAngle.Get(), 12.5);  // left as it was

    // The same bundle is loaded again without the planar rule, so this also shows that the earlier
    // planar choice does not stick. The stored USER code is read afresh and becomes MTS or USER
    // depending on the hook.
    V::SetGrowthParams(values, p, false, Hooks(false, false));
    EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::MTS);  // no on_kink_angle hook
    V::SetGrowthParams(values, p, false, Hooks(false, true));
    EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::USER);
    EXPECT_TRUE(values.userKinkAvailable.Get());
}

TEST(GrowthParamValues, SetLoadsTheSubcriticalPageBetweenTheTypeAndTheKink)
{
    GrowthParams p = FullQuasiStaticRecord();
    p.growth_type = GP::GrowthType::SUBCRITICAL;
    ObsGrowthParams values;
    // Both starting values differ from what the record brings, quasi-static against subcritical
    // and SERR against MSS. That lets the callback see which of them has been replaced by the time
    // it runs.
    values.growthType.Set(V::kQuasiStatic);
    values.kinkCriterion.Set(GP::KinkAngleStrategy::SERR);
    int calls = 0;
    V::SetGrowthParams(values, p, false, Hooks(false, false), [&](const GrowthParams& given) {
        ++calls;
        EXPECT_EQ(given.growth_type, GP::GrowthType::SUBCRITICAL);
        EXPECT_EQ(values.growthType.Get(), V::kSubcritical);  // already set
        EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::SERR);  // not yet
    });
    // Without this count the test would pass even if the callback, and the checks inside it, never
    // ran.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(values.kinkCriterion.Get(), GP::KinkAngleStrategy::MSS);
}

TEST(GrowthParamValues, GetStoresTheAbsoluteAngleInRadians)
{
    ObsGrowthParams values;
    V::SetGrowthParams(values, FullQuasiStaticRecord(), false, Hooks(false, false));
    GrowthParams out = FullQuasiStaticRecord();
    V::GetGrowthParams(values, out);
    // The angle goes from 0.5 radians to degrees and back, two rounded multiplications, so it is
    // compared with a tolerance and not exactly.
    EXPECT_NEAR(out.max_kink_angle, 0.5, 1e-15);

    // The sign is dropped when storing: |-30 * pi / 180| is pi / 6, about 0.5236. A negative entry
    // still leaves the limit switched on.
    values.maxKinkAngle.Set(-30.0);
    V::GetGrowthParams(values, out);
    EXPECT_TRUE(out.max_kink_angle_set);
    EXPECT_NEAR(out.max_kink_angle, std::numbers::pi / 6.0, 1e-15);

    // The page still holds -30 degrees, but with the limit off both the flag and the angle are
    // cleared in the record, so no stale angle is left behind.
    values.maxKinkOn.Set(false);
    V::GetGrowthParams(values, out);
    EXPECT_FALSE(out.max_kink_angle_set);
    EXPECT_EQ(out.max_kink_angle, 0.0);
}

TEST(GrowthParamValues, SetThenGetWritesTheSameRecordText)
{
    const GrowthParams input = FullQuasiStaticRecord();
    // The records are compared through their written text, which covers every keyword the writer
    // puts out without naming each field here.
    const std::string text = WriteText(input);
    // The keywords the round trip is about are all in the text.
    for (const char* key : {"KINK_ANGLE: MSS", "MAX_KINK_ANGLE: 0.5", "ETA_II: 0.8", "GEN_WILLENBORG",
                            "YS_VS_TEMP: 2", "QUASI_STATIC_N: 3", "ANISO_TOUGH: 10.25 20.25 30.25 40.25 50.25 "
                                                                   "60.25 70.25 80.25"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    GrowthParams read = GrowthParamTesting::ReadText(text);
    ObsGrowthParams values;
    V::SetGrowthParams(values, read, false, Hooks(false, false));
    // The values go back into the record they were loaded from, so the comparison also covers what
    // GetGrowthParams must leave as it found it.
    V::GetGrowthParams(values, read);
    EXPECT_EQ(WriteText(read), text);
}

TEST(GrowthParamValues, GetByGrowthType)
{
    ObsGrowthParams values;
    GrowthParams input = FullQuasiStaticRecord();
    input.growth_type = GP::GrowthType::USER_POINTS;
    // Only the growth hook is on. It is needed for USER_POINTS to be kept as user defined; without
    // it the type would load as quasi-static and the next checks would test another branch.
    V::SetGrowthParams(values, input, false, Hooks(true, false));
    ASSERT_EQ(values.growthType.Get(), V::kUserDefined);
    // User defined: only the type, the kink and the toughness change.
    GrowthParams out;
    // The input's exponent is 3, so a -1 that survives shows that the user-defined branch does not
    // write the quasi-static values, although the bundle holds them.
    out.quasi_static_n = -1.0;
    V::GetGrowthParams(values, out);
    EXPECT_EQ(out.growth_type, GP::GrowthType::USER_POINTS);
    EXPECT_EQ(out.quasi_static_n, -1.0);
    EXPECT_EQ(out.quasi_static_loads.items.Count(), 0);
    EXPECT_EQ(out.kink_angle_strategy, GP::KinkAngleStrategy::MSS);
    EXPECT_EQ(out.aniso_tough_params.Count(), 8);
    EXPECT_EQ(out.eta_II, 0.8);

    // Subcritical: the page's record first, then the type, which the page's record cannot undo.
    values.growthType.Set(V::kSubcritical);
    int calls = 0;
    // The callback replaces the whole target with a fresh record, wiping the type, kink and
    // toughness written by the call before. The checks below pass only if those are written again
    // after the callback returns.
    V::GetGrowthParams(values, out, [&](GrowthParams& target) {
        ++calls;
        GrowthParams page;  // an unset page record
        page.extension_type = GP::ExtensionType::CYCLES;
        target = page;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out.growth_type, GP::GrowthType::SUBCRITICAL);
    EXPECT_EQ(out.extension_type, GP::ExtensionType::CYCLES);
    EXPECT_EQ(out.kink_angle_strategy, GP::KinkAngleStrategy::MSS);  // the common values after it
    EXPECT_TRUE(out.aniso_tough_set);

    // Quasi-static: the page's copies and a map of the bundle's own.
    values.growthType.Set(V::kQuasiStatic);
    // The new values differ from those loaded at the start, for example 4.5 against 3 for the
    // exponent, so a result taken from the old record would be noticed. The load step was not
    // touched and must still come through.
    values.qsEquivType.Set(GP::EquivType::EQUIV_KRSS);
    values.qsGammaII.Set(0.25);
    values.quasiStaticN.Set(4.5);
    V::GetGrowthParams(values, out);
    EXPECT_EQ(out.growth_type, GP::GrowthType::QUASI_STATIC);
    EXPECT_EQ(out.quasi_static_n, 4.5);
    EXPECT_EQ(out.equiv_type, GP::EquivType::EQUIV_KRSS);
    EXPECT_EQ(out.gamma_II, 0.25);
    ASSERT_EQ(out.quasi_static_loads.items.Count(), 1);
    EXPECT_EQ(out.quasi_static_loads.items[0].load_step, 2);
    ASSERT_NE(out.load_step_map, nullptr);
}

TEST(GrowthParamValues, ACompleteFileReadHandsBackTheFileAlone)
{
    ObsGrowthParams values;
    values.fileParams = FullQuasiStaticRecord();
    values.fileParams.saved_file_name = "/data/params.cgp";
    values.readFromFile = true;
    // The type and criterion contradict the file on purpose. With the flag on they must not reach
    // the result, and the subcritical callback must not run although the type would call for it.
    values.growthType.Set(V::kSubcritical);
    values.kinkCriterion.Set(GP::KinkAngleStrategy::SERR);
    GrowthParams out;
    // A value set beforehand, to show that the target is replaced as a whole and not merged with
    // the file's record.
    out.eta_III = 0.3;
    bool called = false;
    V::GetGrowthParams(values, out, [&](GrowthParams&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(WriteText(out), WriteText(values.fileParams));
    EXPECT_NE(WriteText(out).find("SAVED_FILE_NAME: /data/params.cgp"), std::string::npos);
}

TEST(GrowthParamValues, CompleteFileRule)
{
    const int units = static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    // Clearing bits 12 to 15 takes only the time unit out of the code. The subcritical case can
    // then fail for the missing time unit alone, the other units being present.
    const int noTime = units & ~0xf000;
    struct Case {
        const char* what;
        int type;
        int kink;
        int femUnits;
        bool schedule;
        bool model;
        double n;
        bool complete;
    };
    // Each type has its own demands. Quasi-static needs an exponent that is not negative and
    // ignores units, schedule and model; subcritical needs those three and ignores the exponent,
    // so -1 passes in its complete case and 3 does not make up for a missing schedule. A kink
    // criterion of 0 fails even when all else is there.
    const std::vector<Case> cases = {
        {"quasi-static with exponent", GP::GrowthType::QUASI_STATIC, 1, 0, false, false, 3.0, true},
        {"quasi-static exponent 0", GP::GrowthType::QUASI_STATIC, 2, 0, false, false, 0.0, true},
        {"quasi-static exponent unset", GP::GrowthType::QUASI_STATIC, 2, 0, false, false, -1.0, false},
        {"no kink criterion", GP::GrowthType::QUASI_STATIC, 0, units, true, true, 3.0, false},
        {"user points", GP::GrowthType::USER_POINTS, 5, 0, false, false, 1.0, true},
        {"unset type counts as other", GP::GrowthType::UNSET, 5, 0, false, false, -1.0, false},
        {"subcritical complete", GP::GrowthType::SUBCRITICAL, 1, units, true, true, -1.0, true},
        {"subcritical without time unit", GP::GrowthType::SUBCRITICAL, 1, noTime, true, true, -1.0, false},
        {"subcritical without schedule", GP::GrowthType::SUBCRITICAL, 1, units, false, true, 3.0, false},
        {"subcritical without model", GP::GrowthType::SUBCRITICAL, 1, units, true, false, 3.0, false},
    };
    CrackGrowthRate rate;  // the rule looks at the model's presence only
    for (const Case& c : cases) {
        GrowthParams p;
        p.growth_type = c.type;
        p.kink_angle_strategy = c.kink;
        p.fem_units = c.femUnits;
        if (c.schedule) p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        if (c.model) p.current_growth_model = &rate;
        p.quasi_static_n = c.n;
        EXPECT_EQ(V::FileParamsComplete(p), c.complete) << c.what;
        // The model is a local shared by all cases, while p is destroyed at the end of each pass.
        // The borrowed pointer is taken back before p's destructor runs.
        p.current_growth_model = nullptr;
    }
}

TEST(GrowthParamValues, TypePageFinishesAfterAFileOrForUserGrowth)
{
    ObsGrowthParams values;
    for (int type : {V::kSubcritical, V::kQuasiStatic, V::kUserDefined}) {
        values.growthType.Set(type);
        // The bundle is reused for each type, so the flag raised at the end of the previous pass
        // has to be lowered first. Without a file only user-defined growth gives 1, the finish;
        // the other two types go on with 0.
        values.readFromFile = false;
        EXPECT_EQ(V::TypePageNext(values), type == V::kUserDefined ? 1 : 0) << type;
        values.readFromFile = true;
        EXPECT_EQ(V::TypePageNext(values), 1) << type;
    }
}

TEST(GrowthParamValues, WithoutAHookFileNoUserHookIsAtHand)
{
    // This asks for the real state of the process instead of using flags made by Hooks, so it
    // holds only where no hook file is set up.
    const V::UserHooks hooks = V::CurrentUserHooks();
    EXPECT_FALSE(hooks.newPoint);
    EXPECT_FALSE(hooks.kinkAngle);
}

}  // namespace
