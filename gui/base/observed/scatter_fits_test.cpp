/*
 * Tests the curve fits in three ways: against data whose coefficients are known exactly, against
 * inputs that must fail, and against scipy on noisy points. Each test looks up a fit in the table
 * and passes plain lists to it, so no display is involved. The scipy comparison runs a Python
 * script as a separate program and reads its answer back from a file, while the models are
 * evaluated by code of this file's own, so that the fitter is not used to judge itself.
 */
#include "gui/base/observed/scatter_fits.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/run_program.hpp"

namespace {

using KelTest::Near;
using KTools::List;

// Parallel lists: xs[i] and ys[i] together form one point.
struct Points {
    List<double> xs;
    List<double> ys;
};

Points FromVectors(const std::vector<double>& xs, const std::vector<double>& ys)
{
    Points p;
    for (double x : xs) p.xs.Append(x);
    for (double y : ys) p.ys.Append(y);
    return p;
}

// An "x y" file as the fixture generator wrote it.
Points ReadPoints(const std::string& path)
{
    Points p;
    std::istringstream in(KelTest::ReadFile(path));
    double x = 0.0;
    double y = 0.0;
    // Stops at the end or at the first text that is not a number; an x without its y is dropped,
    // so the lists stay equally long.
    while (in >> x >> y) {
        p.xs.Append(x);
        p.ys.Append(y);
    }
    return p;
}

TEST(ScatterFits, ExactQuadraticGivesItsCoefficientsAndCorrelationOne)
{
    const std::vector<double> xs = {-2.0, -1.0, 0.0, 0.5, 1.0, 2.0, 3.0};
    std::vector<double> ys;
    // Sample values: x = -2 gives 12 - 4 + 1 = 9, and x = 0.5 gives 0.75 + 1 + 1 = 2.75.
    for (double x : xs) ys.push_back(3.0 * x * x + 2.0 * x + 1.0);
    const Points p = FromVectors(xs, ys);
    const ScatterFit::Kind* fit = ScatterFit::Find(ScatterFit::kPolynomial, 1);
    ASSERT_NE(fit, nullptr);
    const ScatterFit::Outcome outcome = ScatterFit::Run(*fit, p.xs, p.ys);
    ASSERT_TRUE(outcome.ok);
    ASSERT_EQ(outcome.parameters.Count(), 3);
    // The constant term comes first, so the expected order 1, 2, 3 is the reverse of how the
    // formula above is written.
    EXPECT_NEAR(outcome.parameters[0], 1.0, 1e-12);
    EXPECT_NEAR(outcome.parameters[1], 2.0, 1e-12);
    EXPECT_NEAR(outcome.parameters[2], 3.0, 1e-12);
    EXPECT_NEAR(outcome.correlation, 1.0, 1e-12);
    EXPECT_EQ(std::string(outcome.titleLine.CStr()), "$y = a + bx + cx^2 \\colon \\ {\\rm coeff} = 1.000$");
    // The curve runs over the data's x range in hundredths of it, on the parabola.
    ASSERT_GE(outcome.samples.Count(), 100);
    EXPECT_DOUBLE_EQ(outcome.samples[0].first, -2.0);
    // Each sample is judged at its own x, so the check does not depend on the exact step. The
    // small allowance on the upper end leaves room for rounding in x.
    for (int i = 0; i < outcome.samples.Count(); ++i) {
        const double x = outcome.samples[i].first;
        EXPECT_LE(x, 3.0 + 1e-12);
        EXPECT_NEAR(outcome.samples[i].second, 3.0 * x * x + 2.0 * x + 1.0, 1e-10);
    }
}

TEST(ScatterFits, StartValuesAreFirstYOneHalfLastYOneHalf)
{
    const Points p = FromVectors({1, 2, 3, 4}, {7.5, 1, 2, -3.25});
    // One row per nonlinear kind, in table order; the kinds have 2, 3, 4 and 3 parameters.
    const std::vector<std::vector<double>> expected = {
        {7.5, 0.5}, {7.5, 0.5, -3.25}, {7.5, 0.5, -3.25, 0.5}, {7.5, 0.5, -3.25}};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const List<double> start = ScatterFit::StartValues(*ScatterFit::Find(ScatterFit::kNonlinear, kind), p.ys);
        ASSERT_EQ(start.Count(), static_cast<int>(expected[kind].size()));
        // Exact equality is meant: start values are taken over from the data, not calculated.
        for (int k = 0; k < start.Count(); ++k) EXPECT_EQ(start[k], expected[kind][k]);
    }
    EXPECT_EQ(ScatterFit::StartValues(*ScatterFit::Find(ScatterFit::kPolynomial, 0), p.ys).Count(), 0);
}

// Fewer points than parameters, or data a polynomial cannot be fitted to, take the failure
// path: no curve, no parameters, the error text in the fit line.
TEST(ScatterFits, UndeterminedFitsFailWithoutACurve)
{
    struct Case {
        int family;
        int kind;
        std::vector<double> xs;
        std::vector<double> ys;
        const char* line;
    };
    // Most rows have too few points and are turned away before a fitter is made. The row with
    // three equal x values has enough points for a line's two parameters, so it passes that check
    // and has to fail in the polynomial fitter itself.
    const std::vector<Case> cases = {
        {0, 0, {}, {}, "$y = a + bx \\colon \\ {\\rm error}$"},
        {0, 0, {2.0}, {5.0}, "$y = a + bx \\colon \\ {\\rm error}$"},
        {0, 1, {1.0, 2.0}, {1.0, 4.0}, "$y = a + bx + cx^2 \\colon \\ {\\rm error}$"},
        {0, 2, {1.0, 2.0, 3.0}, {1.0, 8.0, 27.0}, "$y = a + bx + cx^2 + dx^3 \\colon \\ {\\rm error}$"},
        {0, 0, {2.0, 2.0, 2.0}, {1.0, 2.0, 3.0}, "$y = a + bx \\colon \\ {\\rm error}$"},  // all x equal
        {1, 0, {}, {}, "$y = ax^b \\colon \\ {\\rm error}$"},
        {1, 0, {3.0}, {1.0}, "$y = ax^b \\colon \\ {\\rm error}$"},
        {1, 1, {1.0, 2.0}, {1.0, 3.0}, "$y = ax^b + c \\colon \\ {\\rm error}$"},
        {1, 2, {1.0, 2.0, 3.0}, {1.0, 3.0, 4.0}, "$y = ax^b + cx^d \\colon \\ {\\rm error}$"},
        {1, 3, {0.0, 1.0}, {1.0, 3.0}, "$y = ae^{bx} + c \\colon \\ {\\rm error}$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Points p = FromVectors(c.xs, c.ys);
        const ScatterFit::Outcome outcome = ScatterFit::Run(*ScatterFit::Find(c.family, c.kind), p.xs, p.ys);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.samples.Count(), 0);
        EXPECT_EQ(outcome.parameters.Count(), 0);
        EXPECT_EQ(std::string(outcome.titleLine.CStr()), c.line);
    }
}

// Probes one step past each family's last kind, a family that does not exist, and the pair that
// stands for no fit. Command 71 lies in the gap between the polynomials, 68 to 70, and the
// nonlinear fits, 72 to 75.
TEST(ScatterFits, OnlyTheSevenFamilyKindPairsAreFits)
{
    EXPECT_EQ(ScatterFit::Find(-1, -1), nullptr);
    EXPECT_EQ(ScatterFit::Find(0, 3), nullptr);
    EXPECT_EQ(ScatterFit::Find(1, 4), nullptr);
    EXPECT_EQ(ScatterFit::Find(2, 0), nullptr);
    EXPECT_EQ(ScatterFit::FindByCommand(71), nullptr);
}

// The four nonlinear models, written out here rather than taken from the fitter.
double Model(int kind, double x, const List<double>& p)
{
    // The default case serves kind 3, so a further model needs a case of its own or it would be
    // evaluated as the exponential.
    switch (kind) {
    case 0: return p[0] * std::pow(x, p[1]);
    case 1: return p[0] * std::pow(x, p[1]) + p[2];
    case 2: return p[0] * std::pow(x, p[1]) + p[2] * std::pow(x, p[3]);
    default: return p[0] * std::exp(p[1] * x) + p[2];
    }
}

// The quantity both fitters minimise. Computing it here for either set of parameters puts them on
// the same scale.
double SumOfSquares(int kind, const Points& points, const List<double>& p)
{
    double sum = 0.0;
    for (int i = 0; i < points.xs.Count(); ++i) {
        const double r = points.ys[i] - Model(kind, points.xs[i], p);
        sum += r * r;
    }
    return sum;
}

// Noisy points of each model (testdata/scatter_fits/make_noisy_points.py), fitted here and by
// scipy.optimize.curve_fit from the same starting values: both reach the same minimum. Python
// with scipy must be present; without it the test fails.
TEST(ScatterFits, NonlinearFitsReachScipysMinimum)
{
    // Indexed by kind, so the order must follow the nonlinear rows of the fit table. The names
    // also select the model in the script and the points file.
    const char* const models[4] = {"power_law", "power_law_offset", "two_term_power_law", "exponential_offset"};
    const std::string script = KelTest::TestData("scatter_fits/fit_with_scipy.py");
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(models[kind]);
        const std::string pointsFile = KelTest::TestData(std::string("scatter_fits/") + models[kind] + ".txt");
        const std::string out = std::string("scatter_fit_") + models[kind] + ".out";
        // Removes the output of an earlier run, which could otherwise be read as the result of
        // this one.
        std::remove(out.c_str());
        const int status = KelTest::RunProgram({KelTest::PythonPath(), script, models[kind], pointsFile, out}, "",
                                               out + ".log");
        ASSERT_EQ(status, 0) << "python3 with scipy did not run: " << KelTest::ReadFile(out + ".log");
        std::istringstream reference(KelTest::ReadFile(out));
        std::string paramLine;
        std::getline(reference, paramLine);
        // The script's first line holds the parameters, however many there are; the sum of squares
        // follows after it.
        std::istringstream paramStream(paramLine);
        List<double> scipyParams;
        double v = 0.0;
        while (paramStream >> v) scipyParams.Append(v);
        // A sum of squares is never negative, so if the file ends after the parameters the -1
        // remains and cannot match.
        double scipySsr = -1.0;
        reference >> scipySsr;

        const Points points = ReadPoints(pointsFile);
        ASSERT_GE(points.xs.Count(), 25);
        const ScatterFit::Kind* fit = ScatterFit::Find(ScatterFit::kNonlinear, kind);
        // Must hold before the loops below, which index both parameter lists up to this count.
        ASSERT_EQ(scipyParams.Count(), fit->parameterCount);
        const ScatterFit::Outcome outcome = ScatterFit::Run(*fit, points.xs, points.ys);
        ASSERT_TRUE(outcome.ok);
        ASSERT_EQ(outcome.parameters.Count(), fit->parameterCount);
        // Near a minimum the sum changes only with the square of a small step in the parameters.
        // It can therefore be held to 1e-9, while the parameters themselves are allowed 1e-5.
        EXPECT_TRUE(Near(SumOfSquares(kind, points, outcome.parameters), scipySsr, 1e-9));
        // scipy's own sum agrees with the one computed here from its parameters.
        EXPECT_TRUE(Near(SumOfSquares(kind, points, scipyParams), scipySsr, 1e-12));
        for (int k = 0; k < fit->parameterCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(Near(outcome.parameters[k], scipyParams[k], 1e-5));
        }
        // Guards the reported correlation separately, since scipy's output has no counterpart to
        // compare it with.
        EXPECT_GT(outcome.correlation, 0.99);
        EXPECT_EQ(outcome.samples.Count() >= 100, true);
    }
}

}  // namespace
