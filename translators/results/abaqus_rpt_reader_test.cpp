// The ABAQUS field report reader against hand-written reports: element-nodal stress averaged per
// node by hand, node tables, contact pressure and status, the failure paths and mutated input.
#include "translators/results/abaqus_rpt_reader.hpp"
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/results_test_support.hpp"

namespace {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;

// The group in which the reader files its results: element tables are reduced to one value per
// node, so they land here as well.
constexpr int kNodal = FemResults::kNodalGroup;
// Fits the tests that pass step 1. The reader puts its step argument first and 0 second, so a test
// with another step needs its own id.
const ResultsId kStep{1, 0};

// Element-nodal stresses; node 5 sits in elements 1, 2 and 3. Columns after the node: Mises,
// max. principal, S11, S22, S33, S12, S13, S23.
const char* const kElementStress =
    "Field Output reported at element nodes for part: PART-1-1\n"
    "\n"
    "   Element  Label  Node  Label  S.Mises  S.Max.  Principal  S.S11  S.S22  S.S33  S.S12  S.S13  S.S23\n"
    "     Label  @Loc 1\n"
    "-----------------------------------------------------------------------\n"
    "\n"
    "   1   5   9.9   9.9   10.0   20.0   30.0   1.0   2.0   3.0\r\n"
    "   1   6   9.9   9.9    1.0    2.0    3.0   4.0   5.0   6.0\r\n"
    "   2   5   9.9   9.9   40.0   50.0   60.0   4.0   5.0   6.0\r\n"
    "   3   5   9.9   9.9   70.0   80.0   90.0   7.0   8.0   9.0\r\n"
    "   3   8   9.9   9.9   70.0   80.0\n"
    "\n"
    "  Minimum   0.0\n";

// The report mixes nodes with three rows, one row and a cut row, and ends with a Minimum line that
// must not be taken for a node. The rows end in a carriage return except the short one.
TEST(AbaqusRptReader, ElementNodalStressIsTheMeanOverTheNodesRows)
{
    std::istringstream in(kElementStress);
    FemResults r;
    ASSERT_TRUE(ReadAbaqusRptResults(in, r, 1));
    // Node 5: (10 + 40 + 70) / 3 = 40, ... ; stored as S11, S22, S33, S12, S23, S13.
    ColTensor mean;
    // The columns run S12, S13, S23, but the tensor holds S23 before S13. S13 is (2 + 5 + 8) / 3 =
    // 5 and S23 is (3 + 6 + 9) / 3 = 6, hence 6 ahead of 5.
    const double expected[6] = {40.0, 50.0, 60.0, 4.0, 6.0, 5.0};
    for (int i = 0; i < 6; ++i) mean[i] = expected[i];
    // The column sums 120, 150, 180, 12, 15 and 18 all divide evenly by 3, so the comparison can
    // be exact, without a tolerance.
    EXPECT_EQ(r.GetTensor(5, kNodal, FemResults::kStress, kStep), mean);
    ColTensor single;
    // Node 6 has one row, so its mean is the row itself; the last two shear values still change
    // places.
    const double one[6] = {1.0, 2.0, 3.0, 4.0, 6.0, 5.0};
    for (int i = 0; i < 6; ++i) single[i] = one[i];
    EXPECT_EQ(r.GetTensor(6, kNodal, FemResults::kStress, kStep), single);
    EXPECT_FALSE(r.HasResult(8, kNodal, FemResults::kStress, kStep));   // row too short
    // One entry although two nodes received a tensor: the type is listed once, not per node.
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes), std::vector<int>{2});
}

TEST(AbaqusRptReader, NodeTablesKeepEachNodesFirstRow)
{
    // One table opens with a lower-case "node" and an @Loc line, the other with "Node" and a Label
    // line. Node 3 appears in both, so the first-row rule must work per table: having a
    // displacement must not keep its stress out.
    const char* const text =
        "  node  Label  U.U1  U.U2  U.U3  NT11\n"
        "  @Loc 1\n"
        "------------\n"
        "  3  0.1  0.2  0.3  25.0\n"
        "  3  9.0  9.0  9.0  99.0\n"
        "  4  1.5  2.5\n"
        "\n"
        "  Field Output reported at nodes\n"
        "  Node  Label  S.Max.  Prin  S.S11  S.S22  S.S33  S.S12  S.S13  S.S23\n"
        "  Label\n"
        "------------\n"
        "  3  7.0  1.0  2.0  3.0  4.0  5.0  6.0\n";
    std::istringstream in(text);
    FemResults r;
    ASSERT_TRUE(ReadAbaqusRptResults(in, r, 2));
    const ResultsId step{2, 0};
    // The second row of node 3 must leave no trace. An average would give 4.55 for the first
    // component and 62 for the temperature.
    EXPECT_EQ(r.GetVector(3, kNodal, FemResults::kDisplacement, step), KTools::Vec3D(0.1, 0.2, 0.3));
    EXPECT_EQ(r.GetScalar(3, kNodal, FemResults::kTemperature, step), 25.0);
    // Two of three components are not enough: the vector is left out whole and not padded with
    // zero.
    EXPECT_FALSE(r.HasResult(4, kNodal, FemResults::kDisplacement, step));
    EXPECT_FALSE(r.HasResult(4, kNodal, FemResults::kTemperature, step));   // column 4 is NT11
    ColTensor s;
    // The leading 7.0 of the row stands in the principal stress column and stays out of the
    // tensor.
    const double v[6] = {1.0, 2.0, 3.0, 4.0, 6.0, 5.0};
    for (int i = 0; i < 6; ++i) s[i] = v[i];
    EXPECT_EQ(r.GetTensor(3, kNodal, FemResults::kStress, step), s);
    // The order counts in this comparison: the two types of the first table come before the stress
    // type of the second.
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes), (std::vector<int>{0, 4, 2}));
}

// Node 7 averages to (1 + 3) / 2 = 2, node 8 to (-1 + 1) / 2 = 0.
TEST(AbaqusRptReader, ContactPressureMeanAndStatus)
{
    const char* const text =
        "  Element  Label  Node  CPRESS\n"
        "  Label\n"
        "  ------\n"
        "  1  1  7  1.0\n"
        "  2  1  7  3.0\n"
        "  2  1  8  -1.0\n"
        "  3  1  8  1.0\n";
    std::istringstream in(text);
    FemResults r;
    ASSERT_TRUE(ReadAbaqusRptResults(in, r, 1));
    EXPECT_EQ(r.GetScalar(7, kNodal, FemResults::kContactPressure, kStep), 2.0);
    EXPECT_EQ(r.GetScalar(7, kNodal, FemResults::kContactStatus, kStep), 2.0);
    EXPECT_EQ(r.GetScalar(8, kNodal, FemResults::kContactPressure, kStep), 0.0);
    // The status follows the averaged pressure, not single rows: one row of node 8 has pressure
    // 1.0, yet its mean of 0 gives no status, while the pressure 0 itself is stored.
    EXPECT_FALSE(r.HasResult(8, kNodal, FemResults::kContactStatus, kStep));
    // Pressure and status are both stored, but the list holds a single entry for them.
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes), std::vector<int>{8});
}

TEST(AbaqusRptReader, UnusableReportsAndShortHeaders)
{
    // Neither stresses nor "CPRESS" (in this case) in the first element table.
    for (const char* header : {"  Element  Label  Node  S.Mises\n", "  Element  Label  Node  cpress\n"}) {
        SCOPED_TRACE(header);
        // The label line, separator and row are well formed, so the header alone decides the
        // outcome.
        const std::string text = std::string(header) + "  Label\n  ---\n  1  1  7  1.0\n";
        std::istringstream in(text);
        FemResults r;
        KelTest::LogCapture log;
        EXPECT_FALSE(ReadAbaqusRptResults(in, r, 1));
        EXPECT_EQ(log.Warnings("Report data not handled"), 1);
        EXPECT_TRUE(ResultsTest::DumpOf(r).empty());
        EXPECT_EQ(r.nodalTypes.Count(), 0);
    }
    // A table whose header is not followed by a label line is skipped without a message.
    {
        // The answer is true although nothing was stored, so a caller can't take true as proof
        // that results exist.
        std::istringstream in("  Element  Label  Node  S.Mises\n  1  1  7  1.0\n");
        FemResults r;
        EXPECT_TRUE(ReadAbaqusRptResults(in, r, 1));
        EXPECT_TRUE(ResultsTest::DumpOf(r).empty());
    }
    // An element header of three tokens lacks the one the reader must read; nothing is stored.
    {
        // The faulty header follows a complete stress table. The empty dump below therefore shows
        // that results stay out of the caller's record until the whole report has been read.
        const std::string text = std::string(kElementStress) + "  Element  Label  S.S11\n";
        std::istringstream in(text);
        FemResults r;
        EXPECT_THROW(ReadAbaqusRptResults(in, r, 1), KTools::FileIterator::NumValuesExc);
        EXPECT_TRUE(ResultsTest::DumpOf(r).empty());
    }
}

TEST(AbaqusRptReader, MutatedReportsEndInDocumentedOutcomes)
{
    // Joins element stress, a node table and contact pressure, so that mutations can reach each
    // kind of table.
    const std::string text = std::string(kElementStress) +
                             "  Node  Label  U.U1  U.U2  U.U3  NT11\n  Label\n  ---\n  3  0.1  0.2  0.3  25.0\n" +
                             "  Element  Label  Node  CPRESS\n  Label\n  ---\n  1  1  7  1.0\n";
    KelTest::LogCapture log;
    // Each mutation gets a fresh stream and record; otherwise results of an earlier round could
    // hide or fake a failure.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 10000)) {
        std::istringstream in(m.text);
        FemResults r;
        // Only the two exception types below are accepted. Another type escapes the handlers and
        // fails the test.
        try {
            if (!ReadAbaqusRptResults(in, r, 1)) {
                // A true answer is not examined further, since a mutated report may still be
                // readable with other values.
                EXPECT_TRUE(ResultsTest::DumpOf(r).empty()) << m.what;
            }
        } catch (const KTools::FileIterator::NumValuesExc&) {
            EXPECT_TRUE(ResultsTest::DumpOf(r).empty()) << m.what;
        } catch (const ResultsFileCut&) {
            // Refused only for want of the last line's end.
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_TRUE(ResultsTest::DumpOf(r).empty()) << m.what;
        }
    }
    int total = 0;
    const int handled = log.Warnings("Report data not handled", &total);
    // The capture spans the whole loop, so this covers all mutations together: no warning with
    // another text may turn up.
    EXPECT_EQ(handled, total);
}

}  // namespace
