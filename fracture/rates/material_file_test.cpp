// Material data files: the rate models they give checked against the closed forms by hand, the
// keyword rules, the failures, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "testsupport/mutate.hpp"

namespace {

constexpr int kMetric = 0x1232;
constexpr int kUs = 0x1121;

/// Reads `text` as a material data file into a fresh entry; the iterator has read a line
/// and pushed one back first, which the import must not see.
CrackGrowthRate Import(const std::string& text)
{
    RegisterGrowthModels();
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    it.NextLine();
    it.PushBackLine();
    CrackGrowthRate rate;
    CrackGrowthRate::ReadMaterialFile(rate, it);
    return rate;
}

const GrowthModelData& Model(const CrackGrowthRate& rate)
{
    return dynamic_cast<const GrowthModelData&>(*rate.cycleModel);
}

GrowthPointState At(double T)
{
    GrowthPointState s;
    s.flags = GrowthPointState::kTemperatureKnown;
    s.temperature = T;
    return s;
}

TEST(MaterialFile, ParisLinePerTemperatureGivesCTimesDKToTheN)
{
    const CrackGrowthRate rate = Import("TITLE\nplate\nUNITS METRIC\nDADN\nFCG_FORMAT PARIS\n"
                                        "STRESS_RATIO_FORMAT NONE\n1e-10 3 2 60 70\n");
    const GrowthModelData& m = Model(rate);
    ASSERT_EQ(m.tempParams.Count(), 1);
    EXPECT_EQ(m.tempParams[0].temperature, 70.0);
    const GrowthRow& row = m.tempParams[0].ratios[0].params;
    ASSERT_GE(row.Count(), 4);
    EXPECT_EQ(row[0], 1e-10);
    EXPECT_EQ(row[1], 3.0);
    EXPECT_EQ(row[2], 2.0);
    EXPECT_EQ(row[3], 60.0);
    EXPECT_EQ(m.rateTypeName, "PARIS");
    EXPECT_EQ(m.ratioTypeName, "NONE");
    EXPECT_EQ(m.title, "plate");
    EXPECT_EQ(m.units, kMetric);
    EXPECT_EQ(m.baseModel->units, kMetric);
    const GrowthPointState s = At(70.0);
    EXPECT_NEAR(rate.CycleRate(20.0, 0.0, kMetric, &s).rate, 1e-10 * 8000.0, 1e-22);
    EXPECT_EQ(m.ModelTypeId(), 0);
}

TEST(MaterialFile, TableInterpolatesLogLogBetweenRows)
{
    const CrackGrowthRate rate = Import("UNITS US\nDADN\nFCG_FORMAT TABLE\nSTRESS_RATIO_FORMAT NONE\n"
                                        "TEMPERATURE 99\nTEMP 70\nTOUGHNESS 80\nDADN DELTA_K\n1e-8 5\n1e-6 20\n");
    const GrowthModelData& m = Model(rate);
    ASSERT_EQ(m.tempParams.Count(), 1);
    EXPECT_EQ(m.tempParams[0].temperature, 70.0);  // TEMPERATURE is no label of a table
    EXPECT_EQ(m.units, kUs);
    // Halfway in log ΔK between 5 and 20 (ΔK 10) the rate is halfway in log rate: 1e-7.
    const GrowthPointState s = At(70.0);
    EXPECT_NEAR(rate.CycleRate(10.0, 0.0, kUs, &s).rate, 1e-7, 1e-19);
}

TEST(MaterialFile, ClosureAlphaGivesNewmansFactorWithFlowRatio06)
{
    const CrackGrowthRate rate = Import("DADN\nFCG_FORMAT PARIS\nSTRESS_RATIO_FORMAT CLOSURE\n1e-10 3 1 200 2.5 70\n");
    const GrowthModelData& m = Model(rate);
    ASSERT_EQ(m.tempParams[0].ratioParams.Count(), 2);
    EXPECT_EQ(m.tempParams[0].ratioParams[0], 2.5);
    EXPECT_EQ(m.tempParams[0].ratioParams[1], 0.6);
    EXPECT_EQ(m.ratioTypeName, "CLOSURE");
    // Newman's crack-opening function, alpha 2.5, Smax/flow 0.6, at R = 0.4.
    const double alpha = 2.5, S = 0.6, R = 0.4;
    const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(std::numbers::pi * S / 2), 1 / alpha);
    const double A1 = (0.415 - 0.071 * alpha) * S;
    const double A3 = 2 * A0 + A1 - 1;
    const double A2 = 1 - A0 - A1 - A3;
    const double f = A0 + A1 * R + A2 * R * R + A3 * R * R * R;
    const double dKeff = 30.0 * (1 - f) / (1 - R);
    const GrowthPointState s = At(70.0);
    EXPECT_NEAR(rate.CycleRate(30.0, R, 0, &s).rate, 1e-10 * std::pow(dKeff, 3), 1e-9 * 1e-10 * std::pow(dKeff, 3));
}

TEST(MaterialFile, KeywordRulesAndFileOrder)
{
    const std::string text = "file a b\nthis line is skipped\nTitle\n  Steel  A \nDESCRIPTION\nfirst\nunits lower case\n"
                             "! comment\nUNITS METRIC\nDADN\nTEMPERATURE_INTERPOLATION_FORMAT CLOSEST\nAIR\n"
                             "FCG_FORMAT PARIS\nSTRESS_RATIO_FORMAT WALKER_EQN\n1e-10 3 2 60 0.5 0.2 20\n"
                             "VACUUM\nALWAYS_USE\n2e-10 4 3 70 0.6 0.3 20\n3e-10 4 3 70 0.6 0.3 100\nTITLE\nlater\n";
    const CrackGrowthRate rate = Import(text);
    const GrowthModelData& m = Model(rate);
    EXPECT_EQ(m.title, "  Steel  A ");
    ASSERT_EQ(m.description.Count(), 3);
    EXPECT_EQ(m.description[1], "units lower case");
    EXPECT_EQ(m.description[2], "! comment");
    EXPECT_EQ(m.tempInterp, 2);
    EXPECT_EQ(m.tempCapped, 1);
    // The second block only; ALWAYS_USE started no block of its own.
    ASSERT_EQ(m.tempParams.Count(), 2);
    EXPECT_EQ(m.tempParams[0].ratios[0].params[0], 2e-10);
    EXPECT_EQ(m.tempParams[1].temperature, 100.0);
    EXPECT_EQ(m.tempParams[1].ratioForm, 1);
    EXPECT_EQ(m.tempParams[1].ratioParams[1], 0.3);

    // An interpolation line before the section has no effect.
    const CrackGrowthRate flat = Import("TEMPERATURE_INTERPOLATION_FORMAT CLOSEST\nDADN\nFCG_FORMAT PARIS\n1 2 3 4 5\n");
    EXPECT_EQ(Model(flat).tempInterp, 0);
    EXPECT_FALSE(Model(flat).DependsOnTemperature());
}

TEST(MaterialFile, FixturesBuildTheirModels)
{
    {
        const CrackGrowthRate rate = Import(KelTest::ReadFile(KelTest::TestData("material/paris_closure.mat")));
        const GrowthModelData& m = Model(rate);
        EXPECT_EQ(m.title, "  Aluminium 7075-T6 plate, L-T");
        EXPECT_EQ(m.description.Count(), 3);
        ASSERT_EQ(m.tempParams.Count(), 2);
        EXPECT_EQ(m.tempParams[1].temperature, 120.0);
        EXPECT_EQ(m.tempInterp, 1);
    }
    {
        const CrackGrowthRate rate = Import(KelTest::ReadFile(KelTest::TestData("material/table_walker.txt")));
        const GrowthModelData& m = Model(rate);
        ASSERT_EQ(m.tempParams.Count(), 2);
        ASSERT_EQ(m.tempParams[0].ratios.Count(), 2);
        EXPECT_EQ(m.tempParams[0].ratios[1].ratio, 0.5);
        EXPECT_EQ(m.tempParams[0].ratios[1].table[1].first, 12.0);
        EXPECT_EQ(m.tempParams[0].ratios[1].table[1].second, 1e-6);
        EXPECT_EQ(m.tempParams[0].ratios[0].params[0], 40.0);
        EXPECT_EQ(m.tempParams[1].temperature, 300.0);
        EXPECT_EQ(m.tempParams[1].ratioForm, 2);
        EXPECT_EQ(m.ratioTypeName, "TABLE");
    }
    {
        const CrackGrowthRate rate = Import(KelTest::ReadFile(KelTest::TestData("material/nasgro.mat")));
        const GrowthModelData& m = Model(rate);
        EXPECT_EQ(m.rateTypeName, "NASGROV4");
        EXPECT_EQ(m.title, "Ti-6Al-4V");  // replaces the catalogue's title
        const GrowthRow& p = m.tempParams[0].ratios[0].params;
        ASSERT_GE(p.Count(), 29);
        const double expected[29] = {1.0, 140, 60, 60, 1.0, 1.0, 0.0015, 1.0, 1.0e-9, 2.5, 0.25, 0.75, 2.9, 2.0, 0.1,
                                     2.5, 0.3, 2.5, 0.3, 2.0, 0.1, 2.9, 1.0, 2.0, 0.0, 0.0, 1.0, 0, 0};
        for (int i = 0; i < 29; ++i) EXPECT_EQ(p[i], expected[i]) << "parameter " << i + 1;
        EXPECT_EQ(m.tempParams[0].temperature, 70.0);
    }
}

TEST(MaterialFile, FailuresAreDocumentedExceptions)
{
    struct Case {
        const char* text;
        int kind;  // 0 FormatError, 1 DataError, 2 NumValuesExc
    };
    const Case cases[] = {
        {"DADN\nFCG_FORMAT PARIS\n", 0},                         // a rate form without data
        {"DADN\nFCG_FORMAT PARIS\nSTRESS_STRAIN_CYCLIC\n1 2 3 4 5\n", 0},
        {"TITLE\nx\nDADN\n1 2 3 4 5\n", 0},                      // no FCG_FORMAT
        {"DADN\n1 2 3 4 5\nFCG_FORMAT PARIS\n1 2 3 4 5\n", 0},   // data before the rate form
        {"", 0},
        {"UNITS us\nDADN\nFCG_FORMAT PARIS\n1 2 3 4 5\n", 1},
        {"DADN\nFCG_FORMAT WALKER\n1 2 3 4 5\n", 1},
        {"DADN\nFCG_FORMAT PARIS\nSTRESS_RATIO_FORMAT none\n", 1},
        {"DADN\nFCG_FORMAT PARIS\n1 2 3 4\n", 2},
        {"UNITS\n", 2},
        {"DADN\nFCG_FORMAT TABLE\nTEMP\n", 2},
        {"DADN\nFCG_FORMAT NASGRO_EQN\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Import(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const CrackGrowthRate::FormatError&) {
            EXPECT_EQ(c.kind, 0);
        } catch (const CrackGrowthRate::DataError&) {
            EXPECT_EQ(c.kind, 1);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            EXPECT_EQ(c.kind, 2);
        }
    }
}

TEST(MaterialFile, MutatedFilesEndInAModelOrADocumentedError)
{
    int read = 0, failed = 0;
    for (const char* fixture : {"material/paris_closure.mat", "material/table_walker.txt", "material/nasgro.mat"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 150, 16140)) {
            SCOPED_TRACE(m.what);
            try {
                const CrackGrowthRate rate = Import(m.text);
                ASSERT_NE(rate.cycleModel, nullptr);
                ++read;
                const GrowthPointState s = At(70.0);
                try {
                    rate.CycleRate(10.0, 0.1, 0, &s);
                } catch (const GrowthModel::GrowthModelError&) {
                }
            } catch (const SectionText::SectionReadError&) {
                ++failed;
            } catch (const KTools::FileIterator::NumValuesExc&) {
                ++failed;
            }
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

// A NASGRO line with n < 0 read, and the process ended at the first rate asked of the model
// (Nasgro4::InvalidParameters, no growth-model error): the line is refused with its place.
TEST(MaterialFile, NegativeNasgroExponentIsRefusedWithItsLine)
{
    RegisterGrowthModels();
    const std::string path = KelTest::TestData("material/nasgro_negative_n.mat");
    std::ifstream in(path, std::ios::binary);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path.c_str());
    CrackGrowthRate rate;
    try {
        CrackGrowthRate::ReadMaterialFile(rate, it);
        FAIL() << "a negative exponent was read";
    } catch (const CrackGrowthRate::DataError& e) {
        EXPECT_EQ(std::string(e.FileName().CStr()), path);
        EXPECT_EQ(e.LineNumber(), 7);
    }
}

// NASGRO lines that read, and a rate asked of them that the equations refuse: the set's own
// refusal (Nasgro4::UnstableGrowth from the threshold's evaluation when the critical range
// (1 - R) K1c equals the threshold DK1 at R = 0.1, where the closure opens at R itself;
// InvalidInput for a stress ratio above 0.99) once escaped the rate and ended the process; it
// reaches the caller as the rate's own error kind.
TEST(MaterialFile, NasgroRefusalsReachTheCallerAsTheRatesError)
{
    RegisterGrowthModels();
    const struct {
        const char* fixture;
        double dK;
        double R;
    } cases[] = {{"material/nasgro_critical_at_threshold.mat", 10.0, 0.1}, {"material/nasgro.mat", 10.0, 0.995}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const CrackGrowthRate rate = Import(KelTest::ReadFile(KelTest::TestData(c.fixture)));
        GrowthPointState state;
        EXPECT_THROW(rate.CycleRate(c.dK, c.R, 0, &state), GrowthModel::GrowthModelError);
    }
}

}  // namespace

namespace {

// A material data file on the whole battery of bad inputs through the stream the importer is
// handed (its opener refuses the FIFO). The format has no closing line, so a file cut between
// two temperature lines is a file of fewer temperatures: what reads holds the first of the whole
// file's temperatures in order, every row but the last one read exactly as in the whole file,
// never more than it; the rest are the importer's documented errors.
TEST(MaterialFile, BatteryEndsInAPrefixOfTheModelOrADocumentedError)
{
    RegisterGrowthModels();
    for (const char* fixture : {"material/paris_closure.mat", "material/table_walker.txt", "material/nasgro.mat"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        const CrackGrowthRate whole = Import(text);
        const GrowthModelData& full = Model(whole);
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("material_battery"), "m.mat", text)) {
            if (input.what == "a FIFO without a writer") continue;
            SCOPED_TRACE(input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                std::ifstream in(input.path, std::ios::binary);
                KTools::FileIterator it(in, 0);
                CrackGrowthRate rate;
                try {
                    CrackGrowthRate::ReadMaterialFile(rate, it);
                } catch (const SectionText::SectionReadError&) {
                    ++refused;
                    return;
                } catch (const KTools::FileIterator::NumValuesExc&) {
                    ++refused;
                    return;
                } catch (const KTools::FileIterator::LineTooLongExc&) {
                    ++refused;
                    return;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                    return;
                }
                ASSERT_NE(rate.cycleModel, nullptr);
                const GrowthModelData& m = Model(rate);
                EXPECT_EQ(m.ModelTypeId(), full.ModelTypeId());
                ASSERT_LE(m.tempParams.Count(), full.tempParams.Count());
                for (int t = 0; t < m.tempParams.Count(); ++t) {
                    const bool last = t + 1 == m.tempParams.Count();
                    if (!last) {
                        EXPECT_EQ(m.tempParams[t].temperature, full.tempParams[t].temperature) << "temperature " << t;
                    }
                    ASSERT_LE(m.tempParams[t].ratios.Count(), full.tempParams[t].ratios.Count());
                    for (int r = 0; r + (last ? 1 : 0) < m.tempParams[t].ratios.Count(); ++r) {
                        const GrowthRow& a = m.tempParams[t].ratios[r].params;
                        const GrowthRow& b = full.tempParams[t].ratios[r].params;
                        ASSERT_EQ(a.Count(), b.Count());
                        for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a[i], b[i]) << t << " " << r << " " << i;
                    }
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
