/*
 * Tests the ANSYS listing readers and the splitter of run-together numbers against values known
 * without them. An analytic linear field is printed as a listing, read back in nodal and in
 * element mode, and compared within the rounding of the print. Short hand-written listings then
 * pin down the rules for duplicates, short lines, warnings, pressures and exceptions. The splitter
 * is compared with a regular expression on random lines, and mutated listings must end in a normal
 * return or a documented exception. Tests share constants and the field helpers, but each builds
 * its own stream and result container.
 */
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemResults;
// The readers that take no results id store under (1, 0), so every lookup here uses this id.
const KTools::ResultsId kStep{1, 0};

// The analytic field: u = A x, eps = sym A, sigma = lambda tr(eps) I + 2 mu eps. A's entries are
// negative, so at positive coordinates every displacement and every stress component is
// negative and a fixed-width listing prints them run together.
const double kA[3][3] = {{-2.0e-3, -1.0e-4, -3.0e-4}, {-5.0e-4, -1.5e-3, -2.0e-4}, {-1.0e-4, -6.0e-4, -1.0e-3}};
// Lamé constants. The trace of eps is -4.5e-3, so lambda * trace is -540 and sigma xx becomes 2 *
// 8e4 * -2e-3 - 540 = -860.
const double kLambda = 1.2e5, kMu = 8.0e4;

// Strain and stress of the analytic field, constant over the grid because u is linear in x. Both
// arrays follow the column order of the printed tables, so index k can be compared directly with
// component k of a stored tensor.
struct Field {
    double eps[6];    // xx, yy, zz, xy, yz, xz
    double sigma[6];
};

Field AnalyticField()
{
    Field f{};
    // Maps the six table columns to matrix indices; the three normal components must come first,
    // because the k < 3 test below adds the trace term to those alone. Shear strain is the tensor
    // value, not the doubled engineering one: xy is 0.5 * (-1e-4 - 5e-4) = -3e-4, which gives
    // sigma xy = -48.
    const int pairs[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k) f.eps[k] = 0.5 * (kA[pairs[k][0]][pairs[k][1]] + kA[pairs[k][1]][pairs[k][0]]);
    const double trace = f.eps[0] + f.eps[1] + f.eps[2];
    for (int k = 0; k < 6; ++k) f.sigma[k] = 2.0 * kMu * f.eps[k] + (k < 3 ? kLambda * trace : 0.0);
    return f;
}

// Nodes 11 to 30 on a 5 x 4 grid at positive coordinates; elements 1 to 12 list four nodes each.
KTools::Vec3D NodePoint(int node) { return {1.0 + (node - 11) % 5, 2.0 + (node - 11) / 5, 0.5 + 0.1 * node}; }

// Numbers the quadrilaterals row by row, each listing its nodes around the face. Element 1 is {11,
// 12, 17, 16} and element 12 is {24, 25, 30, 29}. Inner nodes belong to up to four elements, so
// nodal mode has to average several records for them; as the stress is constant, the mean must
// equal the single value.
std::vector<std::vector<int>> Elements()
{
    std::vector<std::vector<int>> elems;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
            const int n = 11 + i + 5 * j;
            elems.push_back({n, n + 1, n + 6, n + 5});
        }
    }
    return elems;
}

// Evaluates u = A x at a node. Node 11 lies at (1, 2, 1.6), so its x displacement is -2.0e-3 -
// 2.0e-4 - 4.8e-4 = -2.68e-3.
KTools::Vec3D Displacement(int node)
{
    const KTools::Vec3D x = NodePoint(node);
    const double p[3] = {x.x, x.y, x.z};
    double u[3] = {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) u[r] += kA[r][c] * p[c];
    }
    return {u[0], u[1], u[2]};
}

// Fixed-width numbers as a listing prints them: a negative value fills its field and runs into
// the one before. Even nodes are printed with a separating blank, odd ones without.
std::string Values(int node, const double* values, int count)
{
    char buffer[64];
    std::string line;
    std::snprintf(buffer, sizeof buffer, node % 2 == 0 ? "%8d " : "%8d", node);
    line += buffer;
    for (int k = 0; k < count; ++k) {
        // A negative value such as -2.6800E-03 is exactly 11 characters wide, so on odd nodes the
        // whole line becomes one word and can only be read through SplitIfExponential. On even
        // nodes the blanks give separate fields. Both reading paths are thus covered by one table.
        std::snprintf(buffer, sizeof buffer, node % 2 == 0 ? " %.4E" : "%11.4E", values[k]);
        line += buffer;
    }
    return line + "\n";
}

// The second field begins with VERSION, which is what makes the displacement loop pass the line
// over; the title line below it is ignored because its first field does not begin with a digit.
const char* kPageHeading =
    "\f1  VERSION=LINUX x64    RELEASE= 2024 R1    12:00:00  JAN 01, 2026 CP= 1.000\n"
    " *** LISTING OF RESULTS ***\n";

std::string AnalyticListing()
{
    const Field f = AnalyticField();
    std::string text = " PRINT DOF NODAL SOLUTION PER NODE\n\n"
                       " THE FOLLOWING DEGREE OF FREEDOM RESULTS ARE IN THE GLOBAL COORDINATE SYSTEM\n\n"
                       "    NODE       UX           UY           UZ\n";
    for (int node = 11; node <= 30; ++node) {
        const KTools::Vec3D u = Displacement(node);
        const double v[3] = {u.x, u.y, u.z};
        text += Values(node, v, 3);
        // Breaks the displacement table in the middle with a page heading and a repeated column
        // header. Nodes 21 to 30 are found only if the loop carries on past both.
        if (node == 20) text += std::string(kPageHeading) + "    NODE       UX           UY           UZ\n";
    }
    text += " MAXIMUM ABSOLUTE VALUES\n NODE 30 30 30\n VALUE -1.0 -1.0 -1.0\n\n";
    text += " PRINT S ELEMENT SOLUTION PER ELEMENT\n"
            " THE FOLLOWING X,Y,Z VALUES ARE IN COORDINATE SYSTEM 12\n";
    int e = 0;
    for (const auto& nodes : Elements()) {
        // In nodal mode these element headers do not end the stress table: all twelve blocks are
        // read in one loop up to MINIMUM. In element mode each block ends at the first line that
        // does not split into seven words, here the blank line before the next header.
        text += "\n ELEMENT=      " + std::to_string(++e) + "        PLANE182\n"
                "    NODE    SX          SY          SZ          SXY         SYZ         SXZ\n";
        for (int node : nodes) text += Values(node, f.sigma, 6);
    }
    text += " MINIMUM VALUES\n NODE 11 11 11 11 11 11\n VALUE -1 -1 -1 -1 -1 -1\n";
    text += " PRINT EPTO NODAL SOLUTION PER NODE\n    NODE    EPTOX       EPTOY       EPTOZ       EPTOXY      EPTOYZ      EPTOXZ\n";
    for (int node = 11; node <= 30; ++node) text += Values(node, f.eps, 6);
    text += " MAXIMUM VALUES\n";
    return text;
}

void ExpectPrinted(double got, double exact, const std::string& what)
{
    // Four decimals of a mantissa leave a rounding error of at most 5e-5 relative to the value,
    // reached near a mantissa of 1.0000. The extra 0.01e-5 absorbs floating-point noise. An exact
    // value of zero would demand equality, but no component of the field is zero.
    EXPECT_NEAR(got, exact, 5.01e-5 * std::fabs(exact)) << what;
}

TEST(AnsysListingReader, AnalyticFieldAtEveryNode)
{
    const Field f = AnalyticField();
    KelTest::LogCapture log;
    std::istringstream in(AnalyticListing());
    FemResults results;
    EXPECT_TRUE(ReadAnsysListResults(in, results));
    EXPECT_EQ(log.Count("Results not in global Cartesian coordinate system"), 1);
    for (int node = 11; node <= 30; ++node) {
        const std::string at = "node " + std::to_string(node);
        ASSERT_TRUE(results.HasResult(node, 0, FemResults::kDisplacement, kStep)) << at;
        const KTools::Vec3D u = results.GetVector(node, 0, FemResults::kDisplacement, kStep);
        const KTools::Vec3D exact = Displacement(node);
        ExpectPrinted(u.x, exact.x, at);
        ExpectPrinted(u.y, exact.y, at);
        ExpectPrinted(u.z, exact.z, at);
        ASSERT_TRUE(results.HasResult(node, 0, FemResults::kStress, kStep)) << at;
        ASSERT_TRUE(results.HasResult(node, 0, FemResults::kTotalStrain, kStep)) << at;
        const KTools::ColTensor s = results.GetTensor(node, 0, FemResults::kStress, kStep);
        const KTools::ColTensor e = results.GetTensor(node, 0, FemResults::kTotalStrain, kStep);
        for (int k = 0; k < 6; ++k) {
            ExpectPrinted(s[k], f.sigma[k], at);
            ExpectPrinted(e[k], f.eps[k], at);
        }
    }
    EXPECT_FALSE(results.HasResult(31, 0, FemResults::kDisplacement, kStep));
}

TEST(AnsysListingReader, ElementModeGivesOneTensorPerElementNode)
{
    const Field f = AnalyticField();
    std::istringstream in(AnalyticListing());
    FemResults results;
    EXPECT_TRUE(ReadAnsysOutResults(in, results));
    for (int e = 1; e <= 12; ++e) {
        ASSERT_TRUE(results.IsListResult(e, 1, FemResults::kPointStress, kStep)) << e;
        const auto& list = results.GetTensorList(e, 1, FemResults::kPointStress, kStep);
        ASSERT_EQ(list.Count(), 4) << e;
        for (int n = 0; n < 4; ++n) {
            for (int k = 0; k < 6; ++k) ExpectPrinted(list[n][k], f.sigma[k], "element " + std::to_string(e));
        }
    }
    // Element mode stores stress as lists under the element number in group 1, so the nodal stress
    // of the same listing must stay absent.
    EXPECT_FALSE(results.HasResult(11, 0, FemResults::kStress, kStep));
}

TEST(AnsysListingReader, NodeOfTwoElementsGetsTheMean)
{
    // Node 5 in elements 1 and 2 with a = (100 .. 600) and b = (300 .. 800): (a + b) / 2.
    const std::string text =
        " ELEMENT=  1  SOLID185\n  NODE SX SY SZ SXY SYZ SXZ\n  5 100 200 300 400 500 600\n  6 1 1 1 1 1 1\n"
        " ELEMENT=  2  SOLID185\n  NODE SX SY SZ SXY SYZ SXZ\n  5 300 400 500 600 700 800\n"
        " MINIMUM VALUES\n"
        "  NODE EPTOX EPTOY EPTOZ EPTOXY EPTOYZ EPTOXZ\n  5 1 2 3 4 5 6\n  5 3 4 5 6 7 8\n MAXIMUM\n"
        "  NODE SX SY SZ SXY SYZ SXZ\n  5 9 9 9 9 9 9\n";
    // The ELEMENT= 2 line leaves the first table open, so node 5 collects both records and xx
    // becomes (100 + 300) / 2 = 200. The strain table lists the node twice without element headers
    // and averages the same way. The last table still adds its 9s to the node's records, but the
    // node already has a stored stress and is skipped when the table is stored.
    std::istringstream in(text);
    FemResults results;
    ReadAnsysListResults(in, results);
    const KTools::ColTensor s = results.GetTensor(5, 0, FemResults::kStress, kStep);
    const KTools::ColTensor e = results.GetTensor(5, 0, FemResults::kTotalStrain, kStep);
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(s[k], 200.0 + 100.0 * k);  // the later table does not override
        EXPECT_DOUBLE_EQ(e[k], 2.0 + k);
    }
    EXPECT_DOUBLE_EQ(results.GetTensor(6, 0, FemResults::kStress, kStep)[0], 1.0);
}

TEST(AnsysListingReader, KeywordDispatchAndRecords)
{
    // One listing and the single value to look up after a nodal read. Group is 0 for nodal results
    // and 1 for surface pressure and element results.
    struct Case {
        const char* what;
        const char* text;
        int node;
        FemResults::ResultsType type;
        int group;
        double expected;  // first component; NAN when nothing is stored
        int warnings;
    };
    const double none = NAN;
    // The field counts sit on the readers' limits. SIG_1 needs eleven fields and takes its tensor
    // from index 5 on, so "4 1 2 ... 10" gives 5 as the first component, while ten fields are
    // ignored. An eleven-column contact header means one line a record, and a record needs more
    // than eight values after the node number: the shorter row has exactly eight and is dropped.
    const Case cases[] = {
        {"three-field displacement line", " NODE UX UY\n 7 1.5 2.5\n", 7, FemResults::kDisplacement, 0, 1.5, 0},
        {"node twice in one table: its last line", " NODE UX UY UZ\n 7 1 2 3\n 7 4 5 6\n", 7,
         FemResults::kDisplacement, 0, 4.0, 0},
        {"the first table of the file fixes a node", " NODE UX UY UZ\n 7 1 2 3\n MAXIMUM\n NODE UX UY UZ\n 7 4 5 6\n",
         7, FemResults::kDisplacement, 0, 1.0, 0},
        {"node new in a later table, twice: its last line",
         " NODE UX UY UZ\n 8 1 2 3\n MAXIMUM\n NODE UX UY UZ\n 7 4 5 6\n 7 9 9 9\n", 7, FemResults::kDisplacement, 0,
         9.0, 0},
        {"lower-case header reads nothing", " node ux uy uz\n 7 1.5 2.5 3.5\n", 7, FemResults::kDisplacement, 0, none, 0},
        {"two-field line that does not split", " NODE UX UY UZ\n 7 1.5\n", 7, FemResults::kDisplacement, 0, none, 1},
        {"temperature", " NODE TEMPERATURE\n 3 250.0\n", 3, FemResults::kTemperature, 0, 250.0, 0},
        {"SIG_1 with ten fields", " NODE SIG_1\n 4 1 2 3 4 5 6 7 8 9\n", 4, FemResults::kStress, 0, none, 0},
        {"SIG_1 with eleven fields", " NODE SIG_1\n 4 1 2 3 4 5 6 7 8 9 10\n", 4, FemResults::kStress, 0, 5.0, 0},
        {"pressure equal", " SFE 9 1 PRES 1\n 100.0 100.0 100.0 100.0\n", 9, FemResults::kSurfacePressure, 1, 100.0, 0},
        {"pressure key 2", " SFE 9 1 PRES 2\n 100.0 100.0\n", 9, FemResults::kSurfacePressure, 1, none, 0},
        {"pressure on the last line", " SFE 9 1 PRES 1\n", 9, FemResults::kSurfacePressure, 1, none, 0},
        {"system 0 and global", " THE X SYSTEM 0\n THE GLOBAL COORDINATE SYSTEM 11\n", 0, 0, 0, none, 0},
        {"element mode table before any element", " NODE SX SY SZ SXY SYZ SXZ\n 1 1 2 3 4 5 6\n", 0,
         FemResults::kPointStress, 1, none, 0},
        {"contact, one line a node", " NODE STAT PENE PRES SFRI STOT SLID GAP FLUX CNOS X\n 2 3 0 50 0 0 0 0 0 0 1\n",
         2, FemResults::kContactPressure, 0, 50.0, 0},
        {"contact record of eight values", " NODE STAT PENE PRES SFRI STOT SLID GAP FLUX CNOS X\n 2 3 0 50 0 0 0 0 0\n",
         2, FemResults::kContactPressure, 0, none, 0},
    };
    for (const Case& c : cases) {
        KelTest::LogCapture log;
        std::istringstream in(c.text);
        FemResults results;
        EXPECT_TRUE(ReadAnsysListResults(in, results)) << c.what;
        const bool has = results.HasResult(c.node, c.group, c.type, kStep);
        // NAN compares unequal to everything, itself included, so the absence of a value has to be
        // tested with isnan.
        EXPECT_EQ(has, !std::isnan(c.expected)) << c.what;
        if (has && c.type == FemResults::kDisplacement) {
            EXPECT_DOUBLE_EQ(results.GetVector(c.node, c.group, c.type, kStep).x, c.expected) << c.what;
        } else if (has && c.type == FemResults::kStress) {
            EXPECT_DOUBLE_EQ(results.GetTensor(c.node, c.group, c.type, kStep)[0], c.expected) << c.what;
        } else if (has) {
            EXPECT_DOUBLE_EQ(results.GetScalar(c.node, c.group, c.type, kStep), c.expected) << c.what;
        }
        EXPECT_EQ(log.Count("WARNING"), c.warnings) << c.what;
    }
    // Element mode before the first element header stores nothing anywhere.
    std::istringstream early(" NODE SX SY SZ SXY SYZ SXZ\n 1 1 2 3 4 5 6\n");
    FemResults results;
    ReadAnsysOutResults(early, results);
    EXPECT_FALSE(results.HasResult(0, 1, FemResults::kPointStress, kStep));
}

TEST(AnsysListingReader, WarningsNameFileAndLine)
{
    KelTest::LogCapture log;
    std::istringstream in("\n THE X SYSTEM 12\n NODE UX UY UZ\n 7 1.5\n MAXIMUM\n NODE SX SY SZ SXY SYZ SXZ\n 5 1 2\n");
    FemResults results;
    ReadAnsysListResults(in, results, "run.lis");
    EXPECT_EQ(log.Count("run.lis, line 2: Results not in global Cartesian coordinate system"), 1);
    EXPECT_EQ(log.Count("run.lis, line 4: No displacment read for node: 7"), 1);
    EXPECT_EQ(log.Count("run.lis, line 7: No stress read for node: 5"), 1);
    EXPECT_EQ(log.WarningCount(), 3);
}

TEST(AnsysListingReader, VaryingPressureIsAveragedAndSaidOnce)
{
    // The notice is looked for on standard output rather than in the log capture used by the other
    // tests. The means are 600 / 4 = 150 and 60 / 3 = 20.
    testing::internal::CaptureStdout();
    std::istringstream in(" SFE 9 1 PRES 1\n 100.0 200.0 100.0 200.0\n SFE 8 1 PRES 1\n 10 30 20\n SFE 7 1 PRES 1\n 10 30\n");
    FemResults results;
    ReadAnsysListResults(in, results);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(results.GetScalar(9, 1, FemResults::kSurfacePressure, kStep), 150.0);
    EXPECT_DOUBLE_EQ(results.GetScalar(8, 1, FemResults::kSurfacePressure, kStep), 20.0);
    // Two values that do not split into pieces: the first stands for both.
    EXPECT_DOUBLE_EQ(results.GetScalar(7, 1, FemResults::kSurfacePressure, kStep), 10.0);
    // find returns npos, larger than any size, when the text is missing, so this holds only if the
    // notice was printed. The next check needs it: with nothing found, npos + 1 wraps to 0 and
    // that check would pass on empty output.
    EXPECT_LE(said.find("Varying pressure on element face; values averaged"), said.size());
    EXPECT_EQ(said.find("Varying", said.find("Varying") + 1), std::string::npos);
}

TEST(AnsysListingReader, ShortHeadersThrowAndLeaveTheTargetUnchanged)
{
    // The first listing holds a complete displacement table before its short header. The missing
    // result type afterwards shows that values read before the exception never reach the caller's
    // container.
    for (const char* text : {" NODE UX UY UZ\n 7 1 2 3\n MAXIMUM\n NODE\n", " SFE 9 1\n", " ELEMENT= 3 X\n NODE\n"}) {
        std::istringstream in(text);
        FemResults results;
        EXPECT_THROW(ReadAnsysListResults(in, results), KTools::FileIterator::NumValuesExc) << text;
        EXPECT_FALSE(results.HasResultType(FemResults::kDisplacement, 0)) << text;
    }
}

TEST(AnsysListingReader, LaterFileOverridesAndStreamIsRewound)
{
    // Within one file the first table fixes a node, but each call starts with a container of its
    // own, so the second file's 4 replaces the first file's 1 on merging. The getline consumes the
    // table header; without a rewind, the row for node 7 would have no table to belong to.
    FemResults results;
    std::istringstream first(" NODE UX UY UZ\n 7 1 2 3\n");
    std::istringstream second(" NODE UX UY UZ\n 7 4 5 6\n");
    ReadAnsysListResults(first, results);
    std::string rest;
    std::getline(second, rest);  // the reader starts from the beginning whatever the position
    ReadAnsysListResults(second, results);
    EXPECT_DOUBLE_EQ(results.GetVector(7, 0, FemResults::kDisplacement, kStep).x, 4.0);
}

// An independent splitter: the number tokens of the text in order, found by a regular expression.
std::vector<std::string> RegexSplit(const std::string& text)
{
    // The exponent's sign is consumed as part of the number, so 12-1.0E-03 gives 12 and -1.0E-03,
    // as the splitter does by requiring a digit before the minus.
    static const std::regex number("-?[0-9]*\\.?[0-9]+(?:[Ee][-+]?[0-9]+)?");
    std::vector<std::string> tokens;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) tokens.push_back(it->str());
    return tokens;
}

TEST(SplitIfExponential, AgreesWithARegularExpressionSplitter)
{
    std::mt19937 random(67);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int line = 0; line < 20000; ++line) {
        // A node number of at least two digits, then values, negative ones often run together.
        std::string text = std::to_string(10 + pick(random) * 37);
        const int count = 1 + pick(random) % 9;
        for (int k = 0; k < count; ++k) {
            char buffer[32];
            const double value = (pick(random) - 50) * std::pow(10.0, pick(random) % 9 - 4);
            if (pick(random) % 3 == 0) {
                std::snprintf(buffer, sizeof buffer, "%.3f", value);
            } else {
                std::snprintf(buffer, sizeof buffer, "%.4E", value);
            }
            // A non-negative number needs a blank, or its digits would merge with the number
            // before it. A negative one goes without a blank about half the time.
            if (value >= 0 || pick(random) % 2 == 0) text += std::string(1 + pick(random) % 3, ' ');
            text += buffer;
        }
        std::vector<std::string> expected = RegexSplit(text);
        // Mirrors the splitter's counting: eight or more words are cut to the first seven, and any
        // count other than 4 or 7 yields nothing. A node with three values gives 4, with four
        // values 5 and therefore 0.
        if (expected.size() > 7) expected.resize(7);
        if (expected.size() != 4 && expected.size() != 7) expected.clear();
        KTools::List<KTools::String> pieces;
        ASSERT_EQ(SplitIfExponential(text, pieces), static_cast<int>(expected.size())) << text;
        for (int k = 0; k < pieces.Count(); ++k) ASSERT_EQ(std::string(pieces[k].c_str()), expected[k]) << text;
    }
}

TEST(SplitIfExponential, LengthLimitsAndEdgeCases)
{
    KelTest::LogCapture log;
    KTools::List<KTools::String> pieces;
    std::string text = "1 2 3 4";
    // Pads to 1025 characters, the longest work text accepted. The two longer texts fail at
    // different limits, 1027 at the raw length and 1026 at the work text, but give the same
    // warning.
    text += std::string(1025 - text.size(), ' ');
    EXPECT_EQ(SplitIfExponential(text, pieces), 4);
    EXPECT_EQ(SplitIfExponential(text + "  ", pieces), 0);  // 1027 characters
    EXPECT_EQ(SplitIfExponential(text + " ", pieces), 0);   // 1026: its work text would not fit
    EXPECT_EQ(log.Count("SplitIfExponential: string too long"), 2);
    // Pieces are appended to whatever the list holds, so the four from the first call must go
    // before the count of 0 and the index below mean anything.
    pieces.Clear();
    EXPECT_EQ(SplitIfExponential("1-2 3 4", pieces), 0);  // the minus at position 1 stays
    EXPECT_EQ(SplitIfExponential("1 2 3 4 5", pieces), 0);
    EXPECT_EQ(SplitIfExponential("1 2 3 4 5 6", pieces), 0);
    EXPECT_EQ(pieces.Count(), 0);
    EXPECT_EQ(SplitIfExponential("12-1.0E-03 2 3 4 5 6 7 8 9\nx", pieces), 7);
    EXPECT_EQ(std::string(pieces[1].c_str()), "-1.0E-03");
}

// 500 mutations keep the test to seconds under the sanitizers; the libFuzzer targets of both
// modes (kel_fuzz_results_ansys_listing, kel_fuzz_results_ansys_out_listing, seeded with
// testdata/results/ansys_listing_seed.lis) run far beyond 10^4 inputs.
TEST(AnsysListingReader, MutatedListingsEndInWarningsOrDocumentedExceptions)
{
    KelTest::LogCapture log;
    // Appends a surface-load record and a contact table so that mutations reach those readers as
    // well.
    const std::string text = AnalyticListing() + " SFE 9 1 PRES 1\n 100 200\n NODE STAT PENE PRES SFRI\n 1 1 2 3 4 5 6\n 7 8\n 9 10\n";
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 500, 67)) {
        std::istringstream in(m.text);
        FemResults results;
        try {
            ReadAnsysListResults(in, results);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            EXPECT_FALSE(results.HasResultType(FemResults::kDisplacement, 0)) << m.what;
        } catch (const ResultsFileCut&) {
            // A cut listing may be reported only if the text is not empty and its last character
            // is no line end. Exceptions of other types are not caught and fail the test.
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_FALSE(results.HasResultType(FemResults::kDisplacement, 0)) << m.what;
        }
        std::istringstream again(m.text);
        FemResults elementMode;
        try {
            ReadAnsysOutResults(again, elementMode);
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const ResultsFileCut&) {
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
        }
    }
}

}  // namespace
