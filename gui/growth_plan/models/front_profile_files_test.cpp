/*
 * Checks the profile file, the plot titles and the growth multipliers against values worked out by
 * hand. The fronts carry an extension that is exactly linear, so a fit of order 1 or higher must
 * reproduce it and every written sample can be compared with the formula. The file is read back by
 * a small parser of its own that shares no code with the writer.
 */
#include "gui/growth_plan/models/front_profile_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;

// Two fronts of 20 raw points each whose extension is 0.1 (1 + x) along the front.
FlawFront TwoLinearFronts()
{
    List<List<FrontPoint>> fronts;
    for (int f = 0; f < 2; ++f) {
        List<FrontPoint> points = QuarterCirclePoints(1.0 + f, 0.1, 20);
        // Overwrites the extension so that it runs from 0.1 at position 0 to 0.2 at position 1.
        for (int i = 0; i < points.Count(); ++i) points[i].Ext = 0.1 * (1.0 + points[i].NPos);
        fronts.Append(points);
    }
    return MakeFitter({ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8),
                       ArcFront(Vec3D(), 2.0, 0.0, std::numbers::pi / 2.0, 8)},
                      fronts);
}

std::vector<std::string> Lines(const std::string& text)
{
    // getline drops the newline and gives no empty last line for a text that ends in one, so the
    // final newline needs its own check on the raw text.
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// An independent reader of one data line: two reals split at blanks.
void ParsePair(const std::string& line, double& x, double& y)
{
    char* end = nullptr;
    // strtod leaves `end` just behind the first number; the second call starts there and skips the
    // blank itself.
    x = std::strtod(line.c_str(), &end);
    y = std::strtod(end, nullptr);
}

TEST(FrontProfileFiles, DataLineRightAlignsInTwentyTwo)
{
    // "0.5" takes 3 of the 22 characters, which leaves 19 blanks.
    EXPECT_EQ(FrontProfileFiles::DataLine(0.5, 0.15), std::string(19, ' ') + "0.5 0.15");
    // Fifteen digits behind "0." make 17 characters, so 5 blanks lead.
    EXPECT_EQ(FrontProfileFiles::DataLine(1.0 / 3.0, 1e-20).substr(0, 22), "     0.333333333333333");
    EXPECT_EQ(FrontProfileFiles::DataLine(-0.05, 2.0), "                 -0.05 2");
}

TEST(FrontProfileFiles, ExtensionFileOfTwoFrontsReadsBackRawAndFit)
{
    FlawFront fitter = TwoLinearFronts();
    const KTools::List<FrontProfile> fronts = FrontProfileFiles::Collect(fitter, 2, false, 3, 0, 0);
    std::ostringstream out;
    FrontProfileFiles::Write(out, "EXTENSION", fronts);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "EXTENSION");
    EXPECT_EQ(lines[1], "{");
    EXPECT_EQ(lines[2], "VERSION: 1");
    EXPECT_EQ(lines[3], "NUM_CRACK_FRONTS: 2");
    EXPECT_EQ(lines.back(), "}");
    EXPECT_EQ(out.str().back(), '\n');

    // The first four lines are the file header checked above; from here `at` walks the front
    // blocks.
    std::size_t at = 4;
    for (int f = 0; f < 2; ++f) {
        ASSERT_LT(at + 3, lines.size());
        EXPECT_EQ(lines[at++], "CRACK_FRONT: " + std::to_string(f) + " 20");
        EXPECT_EQ(lines[at++], "RAW_DATA");
        EXPECT_EQ(lines[at++], "{");
        for (int i = 0; i < 20; ++i) {
            double x = 0, y = 0;
            ParsePair(lines[at++], x, y);
            const double xi = i / 19.0;
            EXPECT_NEAR(x, xi, 1e-14);
            // Values between 0.1 and 0.2 written with 15 significant digits are off by at most
            // 5e-16, hence the tight tolerance.
            EXPECT_NEAR(y, 0.1 * (1.0 + xi), 1e-15);
        }
        EXPECT_EQ(lines[at++], "}");
        EXPECT_EQ(lines[at++], "FIT_DATA");
        EXPECT_EQ(lines[at++], "{");
        std::vector<double> xs;
        // The file gives no count for the fit samples, so the block is read up to its brace, with
        // a bound in case the brace is absent.
        while (at < lines.size() && lines[at] != "}") {
            double x = 0, y = 0;
            ParsePair(lines[at++], x, y);
            xs.push_back(x);
            EXPECT_NEAR(y, 0.1 * (1.0 + x), 1e-12);
        }
        ++at;
        // Steps of 1.1 / 20 = 0.055 from -0.05 while at most 1.05: the sum passes 1.05 by
        // rounding, so 20 samples, the last at 0.995.
        ASSERT_EQ(xs.size(), 20u);
        EXPECT_NEAR(xs.front(), -0.05, 1e-15);
        EXPECT_NEAR(xs.back(), 0.995, 1e-12);
    }
    // Only the brace that closes the whole file may be left.
    EXPECT_EQ(at + 1, lines.size());
}

TEST(FrontProfileFiles, FrontWithoutPointsWritesEmptyBlocks)
{
    std::ostringstream out;
    // One front with no points, as opposed to no fronts: the header counts 1 and both blocks are
    // written with nothing between the braces.
    FrontProfileFiles::Write(out, "KINK_ANGLE", KTools::List<FrontProfile>{FrontProfile{}});
    EXPECT_EQ(out.str(), "KINK_ANGLE\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\nCRACK_FRONT: 0 0\nRAW_DATA\n{\n}\n"
                         "FIT_DATA\n{\n}\n}\n");
}

TEST(FrontProfileFiles, TitlesAndTheLinearFitOfTheDisplay)
{
    FlawFront fitter = TwoLinearFronts();
    KTools::List<int> orders;
    KTools::List<double> correlations;
    // A first-order fit matches the linear data, so its correlation is 1 and prints as 1.000000.
    const KTools::List<FrontProfile> fronts = FrontProfileFiles::Collect(fitter, 2, false, 1, 0, 0, &orders, &correlations);
    ASSERT_EQ(orders.Count(), 2);
    EXPECT_EQ(FrontProfileFiles::PlotTitle(0, 1, orders[0], correlations[0]),
              "Crack front: 1; Order: 1; Cor coeff: 1.000000");
    for (int k = 0; k < fronts[0].fit.Count(); ++k)
        EXPECT_NEAR(fronts[0].fit[k].second, 0.1 * (1.0 + fronts[0].fit[k].first), 1e-12);
    // The kept order 4 and the coefficient 0.5 must not show, since -1 asks for the title without
    // a fit.
    EXPECT_EQ(FrontProfileFiles::PlotTitle(1, -1, 4, 0.5), "Crack front: 2");
}

TEST(GrowthFactorHandOver, CheckedFactorZeroForUncheckedLogForCheckedZero)
{
    // Has to exist before Multipliers runs, or the warning would go uncounted.
    KelTest::LogCapture log;
    const KTools::List<double> m =
        GrowthFactorHandOver::Multipliers(KTools::List<bool>{true, true, false, true}, KTools::List<double>{1.0, 0.5, 0.8, 0.0});
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m[0], 1.0);
    EXPECT_EQ(m[1], 0.5);
    EXPECT_EQ(m[2], 0.0);
    EXPECT_EQ(m[3], 0.0);
    EXPECT_EQ(log.Count("Crack growth flag is true, but factor = 0.0"), 1);
}

}  // namespace
