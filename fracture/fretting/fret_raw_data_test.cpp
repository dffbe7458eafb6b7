/*
 * Checks how FretRawData reads two-column text files and fits curves to their points. The read
 * tests put text into a temporary file, call Read while a LogCapture collects the warnings, and
 * compare points, labels and messages. The fit tests fill `points` from a fixture or from a known
 * function, choose `function_type` and `function_id`, and compare what Fit or FitBest leaves in
 * the record. The last two groups run damaged and mutated fixtures through Read, the second also
 * through the best fit.
 */
#include "fracture/fretting/fret_raw_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace Fretting {
namespace {

using Point = KTools::UPair<double>;

// Returns the full path of the written file, ready for Read. The same name gives the same path, so
// tests that need separate files must pass different names.
std::string Write(const std::string& name, const std::string& text)
{
    // Static, so TempDir is asked once and later calls put their files into the same folder.
    static const std::string dir = KelTest::TempDir("fret_raw_data");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

TEST(FretRawDataRead, LabelsColumnsAndSkippedLines)
{
    struct Case {
        const char* what;
        const char* text;
        const char* cyclesLabel;
        const char* valueLabel;
        std::vector<Point> points;
        // The exact number expected: 1 for the row whose first line holds two values and no label,
        // 0 for the others.
        int unlabelledWarnings;
    };
    // The column choice and the skipping meet here. In "cycles second" the line "5 100" must
    // become (100, 5). In the row with "1 2 3" the label line was skipped, so a second line of
    // three tokens is dropped too, while "100 5 9" further down gives (100, 5) from its first two
    // tokens.
    const Case cases[] = {
        {"labels as written", "Cycles Stress\n100 5\n200 4.5\n", "Cycles", "Stress", {{100, 5}, {200, 4.5}}, 0},
        {"cycles second", "Stress CYCLES\n5 100\n4.5 200\n", "CYCLES", "Stress", {{100, 5}, {200, 4.5}}, 0},
        {"no header: the first line once", "100 5\n200 4.5\n", "", "", {{100, 5}, {200, 4.5}}, 1},
        {"second line of three skipped, third of three read", "cycles\tstress\n1 2 3\n100 5 9\n", "cycles", "stress",
         {{100, 5}}, 0},
        {"second line of two after a label is data", "cycles stress\n100 5\n", "cycles", "stress", {{100, 5}}, 0},
        {"one-token first line skipped without a warning", "SWT\n100 5\n200 4.5\n", "", "", {{100, 5}, {200, 4.5}}, 0},
        {"one-token first line, second of one skipped too", "SWT\nunits\n100 5\n", "", "", {{100, 5}}, 0},
        {"blank lines and a last line without its end", "Cycles P\n\n100 5\n\n\t\n200 4.5", "Cycles", "P",
         {{100, 5}, {200, 4.5}}, 0},
        {"header only", "Cycles P\n", "Cycles", "P", {}, 0},
        {"empty file", "", "", "", {}, 0},
    };
    // Numbers the files case0.txt, case1.txt and so on, one for each row.
    int index = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = Write("case" + std::to_string(index++) + ".txt", k.text);
        FretRawData data;
        KelTest::LogCapture log;
        data.Read(path.c_str());
        EXPECT_EQ(log.Warnings("Cycles not labeled; assume cycles in first column"), k.unlabelledWarnings);
        // Holds for the header-only and the empty file too: Read takes over the name once it
        // reaches the end, even with no points.
        EXPECT_EQ(data.file_name, path.c_str());
        EXPECT_EQ(data.cycles_label, k.cyclesLabel);
        EXPECT_EQ(data.value_label, k.valueLabel);
        // Has to stop the test on a mismatch, because the loop below indexes the expected points
        // by the count that was read.
        ASSERT_EQ(data.points.Count(), static_cast<int>(k.points.size()));
        for (int i = 0; i < data.points.Count(); ++i) EXPECT_EQ(data.points[i], k.points[i]) << i;
    }
}

TEST(FretRawDataRead, TokensWithoutANumberReadZeroWithTheFileAndLine)
{
    const std::string path = Write("garbled.txt", "Cycles P\n100 5\n\nabc 4x\n300 2,5\n7\n");
    FretRawData data;
    KelTest::LogCapture log;
    data.Read(path.c_str());
    ASSERT_EQ(data.points.Count(), 3);
    EXPECT_EQ(data.points[1], Point({0.0, 4.0}));  // "4x" reads its leading 4
    EXPECT_EQ(data.points[2], Point({300.0, 2.0}));  // the "C" locale: "2,5" reads 2
    const std::string text = log.Text();
    EXPECT_NE(text.find(path + ", line 4: \"abc\" is not a number; read as 0"), std::string::npos) << text;
    EXPECT_NE(text.find(path + ", line 6: one value only; line skipped"), std::string::npos) << text;
    // A token with a leading digit counts as a number, so "4x" gives no warning although its tail
    // is ignored.
    EXPECT_EQ(text.find("\"4x\""), std::string::npos);
}

TEST(FretRawDataRead, AFileThatCannotBeReadLeavesTheRecordAsItWas)
{
    FretRawData data;
    // Fills the record first, so that the failed reads below have something they could wrongly
    // clear.
    data.Read(KelTest::TestData("fretting/life_plain.txt").c_str());
    ASSERT_EQ(data.points.Count(), 3);
    const KTools::String before = data.file_name;
    // Two ways to fail: a path at which no file was written, and a folder, which is not a regular
    // file. Both end before Read builds its fresh record.
    for (const std::string& bad : {Write("x.txt", "") + ".missing", KelTest::TempDir("fret_raw_data_folder")}) {
        KelTest::LogCapture log;
        data.Read(bad.c_str());
        EXPECT_EQ(log.Warnings("Could not open file: " + bad), 1) << bad;
        EXPECT_EQ(data.file_name, before);
        EXPECT_EQ(data.points.Count(), 3);
    }
}

TEST(FretRawDataRead, HasDataNeedsAFileAndAPoint)
{
    FretRawData data;
    // A preset text shows whether HasData wrote to `name`: it must not without a file, but it does
    // for a file without points, even though it returns false.
    KTools::String name = "unchanged";
    EXPECT_FALSE(data.HasData(name));
    EXPECT_EQ(name, "unchanged");
    const std::string headerOnly = Write("header_only.txt", "Cycles P\n");
    data.Read(headerOnly.c_str());
    EXPECT_FALSE(data.HasData(name));
    EXPECT_EQ(name, headerOnly.c_str());
    const std::string onePoint = Write("one_point.txt", "Cycles P\n10 2\n");
    data.Read(onePoint.c_str());
    EXPECT_TRUE(data.HasData(name));
    EXPECT_EQ(name, onePoint.c_str());
}

TEST(FretRawDataRead, FixturesWithTheValueColumnFirstAndAUnitsLine)
{
    FretRawData data;
    data.Read(KelTest::TestData("fretting/life_value_first.txt").c_str());
    EXPECT_EQ(data.cycles_label, "CYCLES");
    ASSERT_EQ(data.points.Count(), 4);
    // The value stands first in the file, yet cycles come first in the point. The numbers are
    // LifeCurve to three decimals: at 1000 cycles 200.475 + 47.434 = 247.909.
    EXPECT_EQ(data.points[0], Point({1000.0, 247.909}));
    EXPECT_EQ(data.points[3], Point({30000.0, 151.335}));
}

// Points on y = f(x) at the given x.
FretRawData Sampled(double (*f)(double), std::initializer_list<double> xs)
{
    // Only `points` is filled; the fit splits them into `x_values` and `y_values` when the counts
    // differ.
    FretRawData data;
    for (const double x : xs) data.points.Append({x, f(x)});
    return data;
}

// Curve function 2 with the constants 400, -0.1, 1500 and -0.5. The second term fades quickly:
// about 47.4 of 247.9 at 1e3, but 1.5 of 102 at 1e6, so samples at low x are needed to pin it
// down.
double LifeCurve(double n) { return 400.0 * std::pow(n, -0.1) + 1500.0 * std::pow(n, -0.5); }
double Quadratic(double x) { return 2.0 - 3.0 * x + 0.5 * x * x; }

TEST(FretRawDataFit, NoiseFreeLifeCurveComesBackAsCurveFunctionTwo)
{
    FretRawData data;
    data.Read(KelTest::TestData("fretting/life_labelled.txt").c_str());
    ASSERT_EQ(data.points.Count(), 9);
    // Both fields must be set before Fit; with the default type of -1 it would search for the best
    // fit instead.
    data.function_type = FretRawData::kCurveFunction;
    data.function_id = 2;
    data.Fit();
    ASSERT_EQ(data.coefficients.Count(), 4);
    // The two terms may come back in either order.
    const bool swapped = std::fabs(data.coefficients[1] + 0.5) < std::fabs(data.coefficients[1] + 0.1);
    // For example, coefficients 1500, -0.5, 400, -0.1 are swapped, since -0.5 is nearer to -0.5
    // than to -0.1; a and b then come from places 2 and 3.
    const double a = swapped ? data.coefficients[2] : data.coefficients[0];
    const double b = swapped ? data.coefficients[3] : data.coefficients[1];
    const double c = swapped ? data.coefficients[0] : data.coefficients[2];
    const double d = swapped ? data.coefficients[1] : data.coefficients[3];
    EXPECT_NEAR(a, 400.0, 1e-6 * 400.0);
    EXPECT_NEAR(b, -0.1, 1e-6 * 0.1);
    EXPECT_NEAR(c, 1500.0, 1e-6 * 1500.0);
    EXPECT_NEAR(d, -0.5, 1e-6 * 0.5);
    EXPECT_NEAR(data.func_fit.Correlation(), 1.0, 1e-12);
    ASSERT_FALSE(data.curve_points.Count() == 0);
    EXPECT_EQ(data.curve_points[0].first, 1000.0);
    EXPECT_NEAR(data.curve_points[0].second, LifeCurve(1000.0), 1e-6 * LifeCurve(1000.0));
}

TEST(FretRawDataFit, ExactQuadraticGivesThePolynomialExactly)
{
    FretRawData data = Sampled(Quadratic, {-2, -1, 0, 1, 2.5, 4, 7});
    data.function_type = FretRawData::kPolynomial;
    data.function_id = 1;  // order 2
    data.Fit();
    ASSERT_EQ(data.coefficients.Count(), 3);
    EXPECT_NEAR(data.coefficients[0], 2.0, 1e-12);
    EXPECT_NEAR(data.coefficients[1], -3.0, 1e-12);
    EXPECT_NEAR(data.coefficients[2], 0.5, 1e-12);
    // SplitPoints was not called here, so the seven values show that Fit split the points itself,
    // and did so once.
    EXPECT_EQ(data.x_values.Count(), 7);
    // Sampled from the smallest to the largest x in hundredths of the range.
    ASSERT_GE(data.curve_points.Count(), 100);
    EXPECT_EQ(data.curve_points[0].first, -2.0);
    // The x values run from -2 to 7, so sample 50 lies at -2 + 50 * 0.09 = 2.5.
    EXPECT_NEAR(data.curve_points[50].first, 2.5, 1e-12);
    EXPECT_NEAR(data.curve_points[50].second, Quadratic(2.5), 1e-10);
}

TEST(FretRawDataFit, PolynomialIdsAndCurveIdsOutOfRange)
{
    FretRawData data = Sampled(Quadratic, {0, 1, 2, 3, 4, 5});
    data.function_type = FretRawData::kPolynomial;
    data.function_id = 5;  // beyond 2: order 3
    data.Fit();
    EXPECT_EQ(data.coefficients.Count(), 4);
    EXPECT_EQ(data.poly_fit.Order(), 3);
    data.function_type = FretRawData::kCurveFunction;
    data.function_id = 4;  // no such function
    // The four cubic coefficients are still there before this call. Fit clears them before it
    // checks the id, so an unknown id leaves an empty result and not the previous curve.
    data.Fit();
    EXPECT_EQ(data.coefficients.Count(), 0);
    EXPECT_EQ(data.curve_points.Count(), 0);
}

TEST(FretRawDataFit, BestFitKeepsTheEarlierCandidateOnEqualCorrelation)
{
    // Orders 2 and 3 fit 1 + x + x^2 alike, to a correlation of exactly 1 each (the cubic term
    // is zero), and no curve function reaches it: order 2 is kept.
    FretRawData data = Sampled([](double x) { return 1.0 + x + x * x; }, {1, 2, 3, 4, 5, 6, 7});
    // The two comparison fits below need the columns already split. The later Fit finds seven
    // values for seven points and does not append them again.
    data.SplitPoints();
    const KTools::XYPolyFit second(data.x_values, data.y_values, 2, 0, 0);
    const KTools::XYPolyFit third(data.x_values, data.y_values, 3, 0, 0);
    ASSERT_EQ(second.Correlation(), third.Correlation());  // the tie the rule decides
    data.function_type = -1;
    data.Fit();
    EXPECT_EQ(data.function_type, FretRawData::kPolynomial);
    EXPECT_EQ(data.function_id, 2);
    EXPECT_EQ(data.poly_fit.Order(), 2);
    ASSERT_EQ(data.coefficients.Count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(data.coefficients[k], 1.0, 1e-12) << k;
}

TEST(FretRawDataFit, BestFitOfALifeCurveIsTheTwoTermFunction)
{
    FretRawData data = Sampled(LifeCurve, {1e3, 3e3, 1e4, 3e4, 1e5, 3e5, 1e6, 3e6, 1e7});
    // Called directly with the type still unset; FitBest chooses both type and id itself.
    data.FitBest();
    EXPECT_EQ(data.function_type, FretRawData::kCurveFunction);
    EXPECT_EQ(data.function_id, 2);
    EXPECT_EQ(data.coefficients.Count(), 4);
}

TEST(FretRawDataFit, BestFitOfDataThatCannotBeFittedLeavesNoOldCoefficients)
{
    FretRawData data = Sampled(Quadratic, {0, 1, 2, 3, 4});
    data.function_type = FretRawData::kPolynomial;
    data.function_id = 1;
    data.Fit();
    ASSERT_EQ(data.coefficients.Count(), 3);
    // The columns still hold five values from the first fit. FitBest sees that five is not one and
    // rebuilds them, hence the single x value at the end.
    data.points.Clear();
    data.points.Append({5.0, 0.0});  // one point of value 0: nothing fits
    data.FitBest();
    EXPECT_EQ(data.function_type, FretRawData::kPolynomial);
    // No candidate has a correlation above 0, so the order stays at its starting value of 1 and
    // `poly_fit` stays the empty one set at the start of the search.
    EXPECT_EQ(data.function_id, 1);
    EXPECT_EQ(data.coefficients.Count(), 0);
    EXPECT_EQ(data.curve_points.Count(), 0);
    EXPECT_EQ(data.x_values.Count(), 1);
}

// Every fixture on the battery of bad inputs: the reader ends each in its warnings, never throws,
// reads quickly and in little memory; an input that is no regular file leaves the record as it
// was; a cut keeps the points before it.
TEST(FretRawDataRead, BatteryEndsInTheDocumentedWarnings)
{
    for (const char* fixture : {"life_labelled.txt", "life_value_first.txt", "life_plain.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(std::string("fretting/") + fixture));
        // The undamaged fixture, read once as the reference for its cut versions.
        FretRawData whole;
        whole.Read(KelTest::TestData(std::string("fretting/") + fixture).c_str());
        for (const KelTest::BadInput& input :
             KelTest::BadInputFiles(KelTest::TempDir("fret_raw_battery"), "data.txt", text)) {
            SCOPED_TRACE(input.what);
            FretRawData data;
            // A marker: it survives if Read gives up early and is replaced by the path if the file
            // was read to its end.
            data.file_name = "before";
            KelTest::LogCapture log;
            const KelTest::ReadCost cost = KelTest::Measure([&] { data.Read(input.path.c_str()); });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
            if (!input.regularFile) {
                EXPECT_EQ(data.file_name, "before");
                EXPECT_EQ(log.Warnings("Could not open file: " + input.path), 1);
                // The checks below expect a record that was replaced, which does not happen for
                // such an input.
                continue;
            }
            EXPECT_EQ(data.file_name, input.path.c_str());
            if (input.what.rfind("cut", 0) != 0) continue;  // binary bytes and zeros: any points
            // The last point is left out of the comparison below because a cut inside a number
            // still reads: "1000" cut to "10" gives 10.
            EXPECT_LE(data.points.Count(), whole.points.Count());
            // A cut keeps the points before it; only the last one read may be cut short.
            for (int i = 0; i + 1 < data.points.Count(); ++i) EXPECT_EQ(data.points[i], whole.points[i]) << i;
        }
    }
}

// Seeded mutations of each fixture: each is read without a fault and what was read is fitted.
// One fixture a test: the fits are slow in a sanitizer build.
class FretRawDataMutations : public ::testing::TestWithParam<const char*> {};

TEST_P(FretRawDataMutations, AreReadAndFittedWithoutAFault)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData(std::string("fretting/") + GetParam()));
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 60, 102)) {
        SCOPED_TRACE(m.what);
        // The fixture's name is part of the file name, so the three test instances do not share a
        // file; within one instance each mutation reuses the same path.
        const std::string path = Write(std::string("mutated_") + GetParam(), m.text);
        FretRawData data;
        const KelTest::ReadCost cost = KelTest::Measure([&] { data.Read(path.c_str()); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_EQ(data.file_name, path.c_str());
        // Asks for the best fit, so each mutation goes through three polynomial orders and four
        // curve functions, even with no points at all, where the start values fall back to 0.
        data.function_type = -1;
        data.Fit();  // whatever was read can be fitted without a fault
        EXPECT_EQ(data.x_values.Count(), data.points.Count());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FretRawDataMutations,
                         ::testing::Values("life_labelled.txt", "life_value_first.txt", "life_plain.txt"));

}  // namespace
}  // namespace Fretting
