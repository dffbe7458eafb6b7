// The subcritical page's bundle against the GROWTH_PARAMS keywords: a record read from a file
// goes through SetFrom and CopyTo and is written again byte for byte, each page value lands on
// the keyword line worked out by hand from the section's layout, and the load interaction, the
// rate model and the growth type follow the page's rules.
#include "gui/growth_params/models/life_tables/obs_life_params.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

using GP = GrowthParams;

std::string WriteText(const GrowthParams& p)
{
    std::ostringstream out;
    out.precision(6);
    p.Write(out, "");
    return out.str();
}

GrowthParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    GrowthParams p;
    p.Read(it);
    return p;
}

// The FE units of the section bodies below: mm, MPa, C, sec, flights.
constexpr const char* kUnits = "    FEM_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: FLIGHTS\n";

std::string Section(const std::string& body)
{
    return "GROWTH_PARAMS\n(\n    VERSION: 4\n    GROWTH_TYPE:     SUBCRITICAL\n" + body + ")\n";
}

// What the page hands back for `gp`, as the host does it: the page's copy of the record made
// subcritical, with the bundle stored into it.
GrowthParams PageRoundTrip(const GrowthParams& gp, ObsLifeParams& bundle)
{
    bundle.SetFrom(gp);
    GrowthParams out = gp;
    out.growth_type = GP::GrowthType::SUBCRITICAL;
    bundle.CopyTo(out);
    return out;
}

bool HasLine(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

class Recorder : public BoolObserver, public IntObserver, public DoubleObserver, public UnitsObserver {
public:
    void Update(bool, int tag) override { tags.push_back(tag); }
    void Update(int, int tag) override { tags.push_back(tag); }
    void Update(double, int tag) override { tags.push_back(tag); }
    void Update(int, int tag, int) override { tags.push_back(tag); }
    std::vector<int> tags;
};

TEST(ObsLifeParams, StartValuesAreThePagesOwn)
{
    const ObsLifeParams p;
    EXPECT_EQ(p.femUnits.Get(), 0);
    EXPECT_FALSE(p.hasSchedule.Get());
    EXPECT_FALSE(p.scheduleComplete.Get());
    EXPECT_TRUE(p.needCycleModel);
    EXPECT_TRUE(p.needTimeModel);
    EXPECT_TRUE(p.acceleratedCounting.Get());
    EXPECT_FALSE(p.constantTimeK.Get());
    EXPECT_EQ(p.equivType.Get(), 0);
    EXPECT_EQ(p.pairingMetric.Get(), 0);
    EXPECT_EQ(p.yieldStress.points.Count(), 0);
    EXPECT_EQ(p.yieldStress.cursor, -1);
    EXPECT_TRUE(p.yieldStress.flagByte);
    EXPECT_EQ(p.schedule, nullptr);
    EXPECT_EQ(p.loadStepMap, nullptr);
    EXPECT_EQ(p.rateModel, nullptr);
}

TEST(ObsLifeParams, FullFileComesBackByteForByte)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/growth_params_v4.txt"));
    const GrowthParams gp = ReadText(text);
    ObsLifeParams bundle;
    const GrowthParams out = PageRoundTrip(gp, bundle);
    EXPECT_EQ(WriteText(out), text);

    // The values the page shows, read off the file by hand.
    const int mmMpaCSecFlights = 0x3 | (0x3 << 4) | (0x2 << 8) | (0x1 << 12) | (0x2 << 16);
    EXPECT_EQ(bundle.femUnits.Get(), mmMpaCSecFlights);
    EXPECT_EQ(bundle.equivType.Get(), 1);   // EQUIV_SRR
    EXPECT_EQ(bundle.equivSign.Get(), 4);   // ALWAYS_NEG
    EXPECT_EQ(bundle.gammaII.Get(), 0.8);
    EXPECT_EQ(bundle.gammaIII.Get(), 0.65);
    EXPECT_EQ(bundle.effDeltaK.Get(), 1);  // CLOSURE_FLAG
    EXPECT_FALSE(bundle.acceleratedCounting.Get());  // NO_ACCELERATE
    EXPECT_TRUE(bundle.constantTimeK.Get());
    EXPECT_EQ(bundle.pairingMetric.Get(), 1);  // DADN
    EXPECT_TRUE(bundle.simplifiedPairing.Get());
    EXPECT_EQ(bundle.sequenceAlgorithm, 1);
    EXPECT_EQ(bundle.shutoffRatio, 2.5);
    EXPECT_TRUE(bundle.useLoadInteraction.Get());
    EXPECT_TRUE(bundle.loadInteractionSet.Get());
    ASSERT_EQ(bundle.yieldStress.points.Count(), 2);
    EXPECT_EQ(bundle.yieldStress.points[1].first, 600.0);
    EXPECT_EQ(bundle.yieldStress.points[1].second, 700.0);
    EXPECT_EQ(std::string(bundle.loadScheduleLabel.CStr()), "flight mission A");
    EXPECT_EQ(std::string(bundle.growthRateLabel.CStr()), "Ti-6Al-4V");
    ASSERT_NE(bundle.schedule, nullptr);
    EXPECT_EQ(bundle.schedule->root->children.Count(), 3);
    ASSERT_NE(bundle.loadStepMap, nullptr);
    EXPECT_EQ(bundle.loadStepMap->NumLoadSteps(), 2);
    EXPECT_NE(bundle.rateModel, nullptr);
    // The bundle holds copies: the record's own objects are not shared.
    EXPECT_NE(bundle.schedule.get(), gp.load_schedule_data.get());
    EXPECT_NE(bundle.rateModel.get(), gp.current_growth_model);
}

TEST(ObsLifeParams, EachPageValueLandsOnItsKeyword)
{
    // From a record with every value at its default, one page value changed at a time gives
    // the one keyword line the section's layout prescribes.
    struct Case {
        const char* name;
        void (*change)(ObsLifeParams&);
        const char* line;
    };
    const Case cases[] = {
        {"units", [](ObsLifeParams& p) { p.femUnits.Set(0x1232); }, "    FEM_UNITS: LEN: M STR: MPA TEMP: C TIME: SEC PASSES: PASSES"},
        {"srr", [](ObsLifeParams& p) { p.equivType.Set(1); }, "    EQUIV_TYPE: EQUIV_SRR"},
        {"krss", [](ObsLifeParams& p) { p.equivType.Set(2); }, "    EQUIV_TYPE: EQUIV_KRSS"},
        {"from KII", [](ObsLifeParams& p) { p.equivSign.Set(1); }, "    SERR_EQUIV_SIGN: FROM_KII"},
        {"positive", [](ObsLifeParams& p) { p.equivSign.Set(3); }, "    SERR_EQUIV_SIGN: ALWAYS_POS"},
        {"gamma II", [](ObsLifeParams& p) { p.gammaII.Set(0.25); }, "    GAMMA_II: 0.25"},
        {"gamma III", [](ObsLifeParams& p) { p.gammaIII.Set(1.5); }, "    GAMMA_III: 1.5"},
        {"closure", [](ObsLifeParams& p) { p.effDeltaK.Set(1); }, "    CLOSURE_FLAG: "},
        {"no accelerate", [](ObsLifeParams& p) { p.acceleratedCounting.Set(false); }, "    NO_ACCELERATE: "},
        {"constant K", [](ObsLifeParams& p) { p.constantTimeK.Set(true); }, "    CONSTANT_TIME_K: "},
        {"dadn", [](ObsLifeParams& p) { p.pairingMetric.Set(1); }, "    PAIRING_METRIC: DADN"},
        {"simplified", [](ObsLifeParams& p) { p.simplifiedPairing.Set(true); }, "    PAIRING_HCFLCF_ALGORITHM: SIMPLIFIED"},
        {"schedule label", [](ObsLifeParams& p) { p.loadScheduleLabel = "ground-air-ground"; }, "    LOAD_SCHED_LABEL: ground-air-ground"},
        {"rate label", [](ObsLifeParams& p) { p.growthRateLabel = "7075-T6"; }, "    GROWTH_RATE_LABEL: 7075-T6"},
    };
    const GrowthParams base = ReadText(Section(kUnits));
    const std::string plain = WriteText(base);
    for (const Case& c : cases) {
        ObsLifeParams bundle;
        bundle.SetFrom(base);
        c.change(bundle);
        GrowthParams out = base;
        bundle.CopyTo(out);
        const std::string text = WriteText(out);
        EXPECT_TRUE(HasLine(text, c.line)) << c.name << "\n" << text;
        EXPECT_FALSE(HasLine(plain, c.line)) << c.name;
    }
}

TEST(ObsLifeParams, LoadInteractionIsStoredOnlyWhenUsedAndSet)
{
    const GrowthParams withTable =
        ReadText(Section(std::string(kUnits) + "    SEQUENCE_ALGORITHM: MOD_GEN_WILLENBORG 0.4\n"
                         "    YS_VS_TEMP: 2\n 20 500 400 300\n"));
    {
        ObsLifeParams bundle;
        const std::string text = WriteText(PageRoundTrip(withTable, bundle));
        EXPECT_EQ(bundle.sequenceAlgorithm, 2);
        EXPECT_EQ(bundle.phi0, 0.4);
        EXPECT_TRUE(bundle.loadInteractionSet.Get());
        EXPECT_TRUE(HasLine(text, "    SEQUENCE_ALGORITHM: MOD_GEN_WILLENBORG 0.4"));
        EXPECT_TRUE(HasLine(text, " 20 500 400 300"));
    }
    {
        // Switched off on the page: no algorithm stored, the table stays.
        ObsLifeParams bundle;
        bundle.SetFrom(withTable);
        bundle.useLoadInteraction.Set(false);
        GrowthParams out = withTable;
        bundle.CopyTo(out);
        EXPECT_EQ(out.load_sequence_alg, 0);
        EXPECT_EQ(WriteText(out).find("SEQUENCE_ALGORITHM"), std::string::npos);
        ASSERT_NE(out.ys_vs_temp, nullptr);
        EXPECT_EQ(out.ys_vs_temp->points.Count(), 2);
    }
    {
        // An algorithm without a yield-stress table opens as used but unset, and is not stored.
        const GrowthParams noTable =
            ReadText(Section(std::string(kUnits) + "    SEQUENCE_ALGORITHM: GEN_WILLENBORG 2.5\n"));
        ObsLifeParams bundle;
        const GrowthParams out = PageRoundTrip(noTable, bundle);
        EXPECT_TRUE(bundle.useLoadInteraction.Get());
        EXPECT_FALSE(bundle.loadInteractionSet.Get());
        EXPECT_EQ(out.load_sequence_alg, 0);
        // The page's empty table is written as no table.
        EXPECT_EQ(WriteText(out).find("YS_VS_TEMP"), std::string::npos);
    }
}

TEST(ObsLifeParams, RateModelGoesUnderTheDefaultKeyAndBecomesCurrent)
{
    const std::string models = "    CRACK_GROWTH_RATE\n    (\n        VERSION: 2\n        NUM_MODELS: 1\n"
                               "        CYCLES_RATE_TYPE: PARIS\n        CYCLES_TITLE: page model\n"
                               "        TIME_RATE_TYPE: NONE\n    )\n";
    const GrowthParams withModel = ReadText(Section(std::string(kUnits) + models));
    const GrowthParams none = ReadText(Section(kUnits));
    ASSERT_NE(withModel.current_growth_model, nullptr);
    ObsLifeParams bundle;
    bundle.SetFrom(withModel);

    // Into a record without models: one entry, at (0, 0, 0), current and written.
    GrowthParams out = none;
    bundle.CopyTo(out);
    EXPECT_EQ(out.growth_models.Count(), 1);
    ASSERT_NE(out.current_growth_model, nullptr);
    EXPECT_EQ(out.current_growth_model, out.FindGrowthModel(0, 0));
    EXPECT_NE(WriteText(out).find("CYCLES_TITLE: page model"), std::string::npos);

    // Into a record that has one there: replaced, and a stack entry follows the replacement.
    GrowthParams again = withModel;
    again.growth_model_stack.Append(again.current_growth_model);
    bundle.CopyTo(again);
    EXPECT_EQ(again.growth_models.Count(), 1);
    EXPECT_EQ(again.growth_model_stack[0], again.current_growth_model);
    EXPECT_EQ(WriteText(again), WriteText(withModel));

    // Without a rate model on the page the record keeps its models.
    ObsLifeParams empty;
    empty.SetFrom(none);
    GrowthParams kept = withModel;
    empty.CopyTo(kept);
    EXPECT_EQ(kept.growth_models.Count(), 1);
    EXPECT_NE(kept.current_growth_model, nullptr);
}

TEST(ObsLifeParams, QuasiStaticBecomesSubcriticalOthersStay)
{
    const struct {
        int in;
        int out;
    } cases[] = {{GP::GrowthType::QUASI_STATIC, GP::GrowthType::SUBCRITICAL},
                 {GP::GrowthType::SUBCRITICAL, GP::GrowthType::SUBCRITICAL},
                 {GP::GrowthType::USER_POINTS, GP::GrowthType::USER_POINTS},
                 {GP::GrowthType::UNSET, GP::GrowthType::UNSET}};
    for (const auto& c : cases) {
        ObsLifeParams bundle;
        GrowthParams out;
        out.growth_type = c.in;
        bundle.CopyTo(out);
        EXPECT_EQ(out.growth_type, c.out) << c.in;
    }
}

TEST(ObsLifeParams, SetFromTellsTheObserversWithTheirTags)
{
    ObsLifeParams bundle;
    Recorder r;
    bundle.femUnits.AddObserver(&r, 1);
    bundle.equivType.AddObserver(&r, 2);
    bundle.gammaII.AddObserver(&r, 3);
    bundle.effDeltaK.AddObserver(&r, 4);
    bundle.acceleratedCounting.AddObserver(&r, 5);
    bundle.simplifiedPairing.AddObserver(&r, 6);
    bundle.useLoadInteraction.AddObserver(&r, 7);
    bundle.loadInteractionSet.AddObserver(&r, 8);
    bundle.SetFrom(GrowthParams());
    std::vector<int> sorted = r.tags;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The schedule and model flags are the page's to set, not the record's.
    Recorder flags;
    bundle.hasSchedule.AddObserver(&flags, 9);
    bundle.hasCycleModel.AddObserver(&flags, 10);
    bundle.SetFrom(GrowthParams());
    EXPECT_TRUE(flags.tags.empty());
}

}  // namespace
