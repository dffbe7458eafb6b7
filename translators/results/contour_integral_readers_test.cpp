// The contour-integral readers against printed tables whose values follow the plane-strain
// relation J = K^2 (1 - nu^2) / E for a chosen K at each crack-front node, so every contour of a
// node holds the same J (path independence).
#include "translators/results/contour_integral_readers.hpp"
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::String;

constexpr double kE = 200000.0;
constexpr double kNu = 0.3;
const double kK[3] = {100.0, 200.0, 300.0};

double JOf(double k) { return k * k * (1.0 - kNu * kNu) / kE; }

std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.8E", v);
    return text;
}

// An ABAQUS J table of crack 1 (three nodes) and, with `crack2`, one row of crack 2, with
// `contours` contours of which ten are printed on a line.
std::string AbaqusJTable(int contours, bool crack2)
{
    std::string s = "\n                  J - I N T E G R A L   E S T I M A T E S\n\n"
                    " CRACK    CRACKFRONT       CONTOURS\n"
                    " NUMBER   NODE SET\n";
    for (int c = 1; c <= contours; ++c) s += "  " + std::to_string(c) + ((c % 10 == 0 || c == contours) ? "\n" : "");
    for (int node = 0; node < 3 + (crack2 ? 1 : 0); ++node) {
        const int crack = node < 3 ? 1 : 2;
        s += " " + std::to_string(crack) + "  H" + std::to_string(node + 1);
        for (int c = 1; c <= contours; ++c)
            s += "  " + Num(JOf(kK[node % 3])) + ((c % 10 == 0 || c == contours) ? "\n" : "");
    }
    return s + "\n";
}

const char* const kLabels =
    " LABELS REFERENCED IN THE ABOVE TABLE\n"
    "   H1   CT_CRACK-1_101\n"
    "   H2   CT_CRACK-1_102\n"
    "   H3   CT_CRACK-1_103\n"
    "\n THE ANALYSIS HAS BEEN COMPLETED\n";

void ExpectJRows(const List<List<double>>& rows, int contours)
{
    ASSERT_EQ(rows.Count(), 3);
    for (int node = 0; node < 3; ++node) {
        ASSERT_EQ(rows[node].Count(), contours) << node;
        for (int c = 0; c < contours; ++c) EXPECT_DOUBLE_EQ(rows[node][c], JOf(kK[node])) << node << " " << c;
    }
}

TEST(AbaqusContourIntegrals, JTablesWithLabelsAgainstTheClosedForm)
{
    for (int contours : {5, 12}) {
        SCOPED_TRACE(contours);
        std::istringstream in(AbaqusJTable(contours, true) + kLabels);
        List<String> labels;
        List<List<double>> rows;
        labels.Append(String("stale"));
        ASSERT_TRUE(ReadAbaqusContourIntegrals(in, labels, rows));
        ASSERT_EQ(labels.Count(), 3);
        EXPECT_EQ(labels[0], String("CT_CRACK-1_101"));
        EXPECT_EQ(labels[2], String("CT_CRACK-1_103"));
        ExpectJRows(rows, contours);
    }
}

TEST(AbaqusContourIntegrals, SecondTableAppendsAndKLabelsLeaveJLabels)
{
    const std::string k =
        "  K   F A C T O R       E S T I M A T E S\n"
        " CRACK    CRACKFRONT       CONTOURS\n"
        " NUMBER   NODE SET\n"
        "   1   2\n"
        " 1  H1  K1:  100.0  100.0\n"
        "        K2:  0.0  0.0\n"
        "        K3:  0.0  0.0\n"
        "   MTS   DIRECTION (DEG):  0.0  0.0\n"
        "   MERR  DIRECTION (DEG):  0.0  0.0\n"
        " LABELS REFERENCED IN THE ABOVE TABLE\n"
        "   H1   KNAME\n";
    std::istringstream in(AbaqusJTable(5, false) + k + AbaqusJTable(5, false));
    List<String> labels;
    List<List<double>> rows;
    ASSERT_TRUE(ReadAbaqusContourIntegrals(in, labels, rows));
    ASSERT_EQ(labels.Count(), 6);
    EXPECT_EQ(labels[0], String("H1"));
    EXPECT_EQ(labels[3], String("H1"));
    EXPECT_EQ(rows.Count(), 6);

    AbaqusContourIntegralReader reader(in);
    reader.Run();
    ASSERT_EQ(reader.KLabels().Count(), 1);
    EXPECT_EQ(reader.KLabels()[0], String("KNAME"));
}

TEST(AnsysCint, TwoCrackSectionsInFileOrder)
{
    std::string s = " PRINT CONTOUR INTEGRAL RESULTS\n";
    int id = 101;
    for (int crack = 1; crack <= 2; ++crack) {
        s += "\n CRACKID =   " + std::to_string(crack) + "\n";
        for (int node = 0; node < 3; ++node) {
            s += " CRACK FRONT NODE =   " + std::to_string(id++) + "\n";
            for (int c = 1; c <= 4; ++c) s += "   CONTOUR  " + std::to_string(c) + " :  " + Num(JOf(kK[node])) + "\n";
        }
    }
    std::istringstream in(s + " *** END OF LISTING ***\n");
    List<int> nodes;
    List<List<double>> rows;
    ASSERT_TRUE(ReadAnsysCintResults(in, nodes, rows));
    ASSERT_EQ(nodes.Count(), 6);
    ASSERT_EQ(rows.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(nodes[i], 101 + i);
        ASSERT_EQ(rows[i].Count(), 4);
        for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(rows[i][c], JOf(kK[i % 3]));
    }
}

TEST(ContourIntegrals, CutRowsRaiseAndLeaveTheCallersLists)
{
    List<String> labels;
    List<List<double>> rows;
    labels.Append(String("keep"));
    std::istringstream abaqus(AbaqusJTable(5, false) + " 1\n");
    EXPECT_THROW(ReadAbaqusContourIntegrals(abaqus, labels, rows), KTools::FileIterator::NumValuesExc);
    ASSERT_EQ(labels.Count(), 1);
    EXPECT_EQ(labels[0], String("keep"));
    EXPECT_EQ(rows.Count(), 0);

    List<int> nodes;
    nodes.Append(7);
    std::istringstream ansys(" CRACKID 1\n");
    EXPECT_THROW(ReadAnsysCintResults(ansys, nodes, rows), KTools::FileIterator::NumValuesExc);
    ASSERT_EQ(nodes.Count(), 1);

    std::istringstream empty("");
    EXPECT_TRUE(ReadAnsysCintResults(empty, nodes, rows));
    EXPECT_EQ(nodes.Count(), 0);
}

TEST(ContourIntegrals, MutatedListingsEndInResultsOrNumValuesExc)
{
    const std::string abaqusText = AbaqusJTable(12, true) + kLabels;
    const std::string ansysText =
        " CRACKID =  1\n CRACK FRONT NODE =  101\n  CONTOUR 1 : 0.5\n  CONTOUR 2 : 0.5\n"
        " CRACK FRONT NODE =  102\n  CONTOUR 1 : 0.7\n";
    for (const KelTest::Mutation& m : KelTest::Mutations(abaqusText, 10000)) {
        std::istringstream in(m.text);
        List<String> labels;
        List<List<double>> rows;
        try {
            EXPECT_TRUE(ReadAbaqusContourIntegrals(in, labels, rows));
            EXPECT_EQ(labels.Count(), rows.Count()) << m.what;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            EXPECT_EQ(rows.Count(), 0);
        } catch (const ResultsFileCut&) {
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_EQ(rows.Count(), 0);
        }
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(ansysText, 10000)) {
        std::istringstream in(m.text);
        List<int> nodes;
        List<List<double>> rows;
        try {
            EXPECT_TRUE(ReadAnsysCintResults(in, nodes, rows));
            EXPECT_EQ(nodes.Count(), rows.Count()) << m.what;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            EXPECT_EQ(nodes.Count(), 0);
        } catch (const ResultsFileCut&) {
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_EQ(nodes.Count(), 0);
        }
    }
}

}  // namespace
