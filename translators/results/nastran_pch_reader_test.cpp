// NASTRAN punch and print-file results: the stand-in code's punch of u = A x (values checked
// against A x computed here), hand-made punch blocks in every record form, F06 tables over
// pages, step selection and scanning, and cut or mutated input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/results/nastran_pch_reader.hpp"
#include "translators/results/results_file_cut.hpp"
#include "testsupport/translators/results_test_support.hpp"

namespace {

using KTools::FemResults;
using KTools::FileIterator;
using KTools::List;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr int kNodal = FemResults::kNodalGroup;

// An 80-column card: the text padded to 72 columns and, when `seq` > 0, the sequence number in
// columns 73-80.
std::string Card(const std::string& text, int seq)
{
    std::string line = text;
    // Without a number the card keeps its own length, so a plain record line ends right after its
    // last value. With one, resize pads short text and also cuts text longer than 72 columns,
    // which keeps the number in columns 73-80 as long as it has at most eight digits.
    if (seq > 0) {
        line.resize(72, ' ');
        char number[16];
        std::snprintf(number, sizeof number, "%8d", seq);
        line += number;
    }
    return line + "\n";
}

// After an 18-column head, three of these 18-column values end exactly at column 72 (18 + 3 * 18),
// so only the sequence number's own padding parts it from the last value. A number of at most
// seven significant digits loses nothing in print (1.5e-3 becomes 1.500000E-03), which is why the
// tests built on it can compare with tolerance 0.
std::string Real(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%18.6E", v);
    return text;
}

// A displacement record in the two-line form, with or without sequence numbers.
std::string DispRecord(int grid, const Vec3D& t, const Vec3D& r, int& seq, bool numbered)
{
    // Ten columns of grid number and eight of type give the same 18 columns as the "-CONT-" head
    // of the second line, so the values of both lines stand in the same columns.
    char head[32];
    std::snprintf(head, sizeof head, "%10d%8s", grid, "G");
    // The counter belongs to the caller and moves only when cards are numbered, so headers and
    // records made in turn share one running sequence. Each card is built in a statement of its
    // own, which fixes the order of the increments.
    std::string out = Card(head + Real(t.x) + Real(t.y) + Real(t.z), numbered ? ++seq : 0);
    out += Card("-CONT-            " + Real(r.x) + Real(r.y) + Real(r.z), numbered ? ++seq : 0);
    return out;
}

// Makes four cards a call. Started from a counter of 0, the first record after it is therefore
// card 5, a count that the test of the record forms relies on.
std::string Header(const std::string& keyword, int subcase, int& seq, bool numbered)
{
    std::string out = Card("$TITLE   = HAND-MADE", numbered ? ++seq : 0);
    out += Card(keyword, numbered ? ++seq : 0);
    out += Card("$REAL OUTPUT", numbered ? ++seq : 0);
    out += Card("$SUBCASE ID =      " + std::to_string(subcase), numbered ? ++seq : 0);
    return out;
}

// An exception of the reader is not caught here and fails the calling test; tests that expect one
// call the reader themselves.
FemResults Read(const std::string& text)
{
    std::istringstream in(text);
    FemResults results;
    EXPECT_TRUE(ReadNastranPchResults(in, results));
    return results;
}

void ExpectVector(const FemResults& r, int grid, int type, const ResultsId& step, const Vec3D& want, double tol)
{
    // ASSERT_TRUE leaves only this helper, so the calling test goes on with its next check. The
    // presence check comes first so that a missing value is reported as missing, not as a wrong
    // number.
    ASSERT_TRUE(r.HasResult(grid, kNodal, type, step)) << "grid " << grid << " type " << type;
    const Vec3D got = r.GetVector(grid, kNodal, type, step);
    EXPECT_NEAR(got.x, want.x, tol) << "grid " << grid;
    EXPECT_NEAR(got.y, want.y, tol) << "grid " << grid;
    EXPECT_NEAR(got.z, want.z, tol) << "grid " << grid;
}

// u = A x, the field the stand-in punches (the matrix of the oracle field).
Vec3D OracleDisplacement(double x, double y, double z)
{
    const double a[3][3] = {{1.0e-3, 2.0e-3, -5.0e-4}, {3.0e-4, -1.5e-3, 4.0e-3}, {-2.0e-3, 7.0e-4, 2.5e-3}};
    return Vec3D(a[0][0] * x + a[0][1] * y + a[0][2] * z, a[1][0] * x + a[1][1] * y + a[1][2] * z,
                 a[2][0] * x + a[2][1] * y + a[2][2] * z);
}

TEST(NastranPch, StandinPunchOfTwoSubcasesReadsBackToThePrintedDigits)
{
    const std::string dir = KelTest::TempDir("nastran_pch_standin");
    const double xyz[4][3] = {{0, 0, 0}, {10.5, -2.25, 3}, {-7, 4.125, 0.5}, {1000, 250, -125}};
    std::string deck = "SOL 101\nCEND\nSUBCASE 1\n  LOAD = 1\nSUBCASE 2\n  LOAD = 2\nBEGIN BULK\n";
    // The grids are numbered 11, 22, 33 and 44, so a reader that mixed up grid numbers and
    // positions in the file would be noticed.
    for (int i = 0; i < 4; ++i) {
        char card[128];
        std::snprintf(card, sizeof card, "GRID,%d,,%g,%g,%g\n", 11 * (i + 1), xyz[i][0], xyz[i][1], xyz[i][2]);
        deck += card;
    }
    deck += "ENDDATA\n";
    KelTest::WriteFile(dir + "/bar.bdf", deck);
    // Nothing after this line makes sense without the punch file, hence an assertion that ends the
    // test when the program fails.
    ASSERT_EQ(KelTest::RunProgram({KelTest::StandinPath("nastran"), dir + "/bar.bdf"}, dir), 0);
    const std::string punch = KelTest::ReadFile(dir + "/bar.pch");

    const FemResults r = Read(punch);
    for (int subcase = 1; subcase <= 2; ++subcase) {
        for (int i = 0; i < 4; ++i) {
            // Grid 44 at (1000, 250, -125) gives u = (1.5625, -0.575, -2.1375) and a tolerance of
            // about 1.07e-6, taken from its largest part. Grid 11 at the origin gives u = 0; the
            // floor of 1e-30 then leaves a tolerance so small that the value must be read as zero,
            // and it must still be present.
            const Vec3D u = OracleDisplacement(xyz[i][0], xyz[i][1], xyz[i][2]);
            // Six significant digits printed: half a unit of the sixth digit of the largest part.
            const double tol = 5.0e-7 * std::max({std::fabs(u.x), std::fabs(u.y), std::fabs(u.z), 1e-30}) * 1.0001;
            ExpectVector(r, 11 * (i + 1), FemResults::kDisplacement, {subcase, 0}, u, tol);
            EXPECT_FALSE(r.HasResult(11 * (i + 1), kNodal, FemResults::kRotation, {subcase, 0}));
        }
    }
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes), std::vector<int>{FemResults::kDisplacement});

    // The scan gets a stream of its own over the same text, so its result does not depend on where
    // the read left off.
    std::istringstream in(punch);
    List<ResultsId> steps;
    ASSERT_TRUE(ScanNastranPchResults(in, steps));
    ASSERT_EQ(steps.Count(), 2);
    EXPECT_EQ(steps[0], (ResultsId{1, 0}));
    EXPECT_EQ(steps[1], (ResultsId{2, 0}));
}

TEST(NastranPch, DisplacementRecordFormsReadTheSame)
{
    // Grid 1 has zero rotations and grid 2 has not, since the reader is expected to store a zero
    // translation part but no rotation that is zero throughout.
    const Vec3D t1(1.5e-3, -2.25e-4, 3.0), r1(0, 0, 0);
    const Vec3D t2(-4.0e+1, 5.5e-7, 0.0), r2(1.0e-5, 0, -2.0e-6);
    int seq = 0;
    std::string numbered = Header("$DISPLACEMENTS", 3, seq, true);
    numbered += DispRecord(1, t1, r1, seq, true);
    numbered += DispRecord(2, t2, r2, seq, true);
    int none = 0;
    std::string plain = Header("$DISPLACEMENTS", 3, none, false);
    plain += DispRecord(1, t1, r1, none, false);
    plain += DispRecord(2, t2, r2, none, false);
    // A sequence number of eight digits runs into the last value without a blank.
    std::string touching;
    {
        std::istringstream lines(numbered);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            ++n;
            if (n >= 5) line.replace(72, 8, std::to_string(10000000 + n));
            touching += line + "\n";
        }
    }
    // Makes sure the edit really produced a value and a number without a blank between them;
    // otherwise the comparison below would pass without testing that form.
    ASSERT_NE(touching.find("E+0010000005"), std::string::npos);

    // The numbered form serves as the reference for the other two, and its own values are then
    // checked against the inputs, so the three forms cannot agree on a wrong result.
    const auto expected = ResultsTest::DumpOf(Read(numbered));
    ASSERT_EQ(expected.size(), 3u);   // two translations and one rotation
    EXPECT_EQ(ResultsTest::DumpOf(Read(plain)), expected);
    EXPECT_EQ(ResultsTest::DumpOf(Read(touching)), expected);
    const FemResults r = Read(numbered);
    ExpectVector(r, 1, FemResults::kDisplacement, {3, 0}, t1, 0);
    ExpectVector(r, 2, FemResults::kDisplacement, {3, 0}, t2, 0);
    ExpectVector(r, 2, FemResults::kRotation, {3, 0}, r2, 0);
    EXPECT_FALSE(r.HasResult(1, kNodal, FemResults::kRotation, {3, 0}));
}

TEST(NastranPch, LongFirstLineSelectsTheThreeLineForm)
{
    // Two values a line, sequence numbers in columns 73-80: T1 T2 / T3 R1 / R2 R3.
    std::string text = Card("$DISPLACEMENTS", 1) + Card("$SUBCASE ID = 4", 2);
    // This card holds five tokens counting its sequence number, as many as the first line of an
    // unnumbered two-line record. It is 80 columns long where that one has 72.
    text += Card("         7       G      1.000000E+00      2.000000E+00", 3);
    text += Card("-CONT-                  3.000000E+00      4.000000E+00", 4);
    text += Card("-CONT-                  5.000000E+00      6.000000E+00", 5);
    const FemResults r = Read(text);
    ExpectVector(r, 7, FemResults::kDisplacement, {4, 0}, Vec3D(1, 2, 3), 0);
    // The rotations tell the two forms apart: if the second card were read as the rotation line of
    // a two-line record, R1 would be 3 instead of 4.
    ExpectVector(r, 7, FemResults::kRotation, {4, 0}, Vec3D(4, 5, 6), 0);
}

TEST(NastranPch, EigenvectorStepAndSelectedStep)
{
    int seq = 0;
    std::string text = Card("$EIGENVECTOR", ++seq);
    text += Card("$REAL OUTPUT", ++seq);
    text += Card("$SUBCASE ID = 2", ++seq);
    // The mode is the number after "MODE =", so this block belongs to step {2, 3}.
    text += Card("$EIGENVALUE =  1.234500E+03  MODE =     3", ++seq);
    text += DispRecord(5, Vec3D(0.1, 0.2, 0.3), Vec3D(0, 0, 0), seq, true);
    // No $SUBCASE line: subcase 2 stays in force, the mode goes back to 0.
    text += Card("$TITLE", ++seq);
    text += Card("$DISPLACEMENTS", ++seq);
    text += Card("$REAL OUTPUT", ++seq);
    text += DispRecord(5, Vec3D(1, 2, 3), Vec3D(0, 0, 0), seq, true);
    text += Header("$DISPLACEMENTS", 7, seq, true);
    text += DispRecord(5, Vec3D(7, 7, 7), Vec3D(0, 0, 0), seq, true);

    const FemResults all = Read(text);
    ExpectVector(all, 5, FemResults::kDisplacement, {2, 3}, Vec3D(0.1, 0.2, 0.3), 0);
    ExpectVector(all, 5, FemResults::kDisplacement, {2, 0}, Vec3D(1, 2, 3), 0);
    ExpectVector(all, 5, FemResults::kDisplacement, {7, 0}, Vec3D(7, 7, 7), 0);

    KelTest::LogCapture log;
    std::istringstream in(text);
    FemResults one;
    // The wanted step has to match in both members: {2, 3} shares the subcase and {7, 0} the mode,
    // and neither may be taken. The target {5, 1} occurs nowhere in the text, so a value found
    // there can only have been stored under the new step.
    ASSERT_TRUE(ReadNastranPchResultsStep(in, one, {2, 0}, {5, 1}));
    // Blocks of other steps are passed over without a warning.
    EXPECT_EQ(log.WarningCount(), 0);
    const auto dump = ResultsTest::DumpOf(one);
    // One entry is the whole result: the translation of the single matching block, whose rotations
    // are zero.
    ASSERT_EQ(dump.size(), 1u);
    ExpectVector(one, 5, FemResults::kDisplacement, {5, 1}, Vec3D(1, 2, 3), 0);
}

TEST(NastranPch, FirstValueOfAStepStaysAndTimeHeadersAreNoticed)
{
    int seq = 0;
    std::string text = Header("$DISPLACEMENTS", 1, seq, true);
    text += Card("$TIME = 0.1", ++seq);
    text += DispRecord(9, Vec3D(1, 1, 1), Vec3D(0, 0, 0), seq, true);
    // This header repeats subcase 1, so both output times fall on step {1, 0} and compete for the
    // same place at grid 9.
    text += Header("$DISPLACEMENTS", 1, seq, true);
    text += Card("$TIME = 0.2", ++seq);
    text += DispRecord(9, Vec3D(2, 2, 2), Vec3D(0, 0, 0), seq, true);
    testing::internal::CaptureStdout();
    const FemResults r = Read(text);
    const std::string out = testing::internal::GetCapturedStdout();
    // The notice comes once for each $TIME card, also for the second block, whose values are not
    // kept. The comparison is exact, so any other output to stdout during the read fails it too.
    EXPECT_EQ(out, "$TIME not saved in results yet\n$TIME not saved in results yet\n");
    ExpectVector(r, 9, FemResults::kDisplacement, {1, 0}, Vec3D(1, 1, 1), 0);
}

TEST(NastranPch, GridStressesTemperaturesAndContactPressures)
{
    // Twenty values 1..20, three a line; value v of the layout is the number v.
    std::string text = Card("$GRID POINT STRESSES", 1) + Card("$SUBCASE ID = 1", 2);
    text += Card("        12    1.0    2.0    3.0", 3);
    for (int line = 0; line < 5; ++line) {
        std::string cont = "-CONT-";
        // Continuation card `line` starts at value 4 + 3 * line: value 11 is the second one (j =
        // 1) on the third card (line = 2). The five cards carry 4 to 18, and the short card after
        // the loop brings 19 and 20.
        for (int j = 0; j < 3; ++j) cont += "  " + std::to_string(4 + 3 * line + j) + ".0";
        text += Card(cont, 4 + line);
    }
    text += Card("-CONT-  19.0  20.0", 9);
    // A second record of the same grid changes nothing.
    text += Card("        12    9.0    9.0    9.0", 10);
    for (int line = 0; line < 5; ++line) text += Card("-CONT-  9.0  9.0  9.0", 11 + line);
    text += Card("-CONT-  9.0  9.0", 16);
    text += Card("$TITLE", 17) + Card("$TEMPERATURES", 17) + Card("$SUBCASE ID = 1", 18);
    // The temperature takes one value, yet its record still has a second card, here holding
    // nothing but the continuation mark and the sequence number.
    text += Card("        12       S      2.500000E+01", 19) + Card("-CONT-", 20);
    text += Card("        13       S      3.500000E+01", 21) + Card("-CONT-", 22);
    text += Card("$TITLE", 23) + Card("$CONTACT PRESSURE", 23) + Card("$SUBCASE ID = 1", 24);
    text += Card("        12       G      1.250000E+02", 25) + Card("-CONT-", 26);
    text += Card("$TITLE", 27) + Card("$CONTACT pressure", 27) + Card("$SUBCASE ID = 1", 28);
    text += Card("        13       G      9.990000E+02", 29) + Card("-CONT-", 30);

    const FemResults r = Read(text);
    const ResultsId s{1, 0};
    const KTools::ColTensor t = r.GetTensor(12, kNodal, FemResults::kStress, s);
    // Each number is the place of the component among the twenty values, so the stored order is
    // not the order of the file: yy is the 9th value there and xy the 2nd. Value 7 is the one that
    // no check below covers.
    const double want[6] = {1, 9, 15, 2, 10, 16};   // xx yy zz xy yz zx
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], want[i]) << i;
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kPrincipalStress1, s), 3);
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kPrincipalStress2, s), 11);
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kPrincipalStress3, s), 17);
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kMisesStress, s), 8);
    ExpectVector(r, 12, FemResults::kPrincipalDir1, s, Vec3D(4, 5, 6), 0);
    ExpectVector(r, 12, FemResults::kPrincipalDir2, s, Vec3D(12, 13, 14), 0);
    ExpectVector(r, 12, FemResults::kPrincipalDir3, s, Vec3D(18, 19, 20), 0);
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kTemperature, s), 25);
    EXPECT_EQ(r.GetScalar(13, kNodal, FemResults::kTemperature, s), 35);
    EXPECT_EQ(r.GetScalar(12, kNodal, FemResults::kContactPressure, s), 125);
    // The lower-case keyword is recognised but read as nothing.
    EXPECT_FALSE(r.HasResult(13, kNodal, FemResults::kContactPressure, s));
    // The stress block registers a single type. The principal stresses, their directions and the
    // Mises stress were found above but are not listed as types of their own.
    EXPECT_EQ(ResultsTest::Types(r.nodalTypes),
              (std::vector<int>{FemResults::kStress, FemResults::kTemperature, FemResults::kContactPressure}));
}

TEST(NastranPch, F06TablesOverPagesGoToStepOneAndTheFirstTableStays)
{
    const std::string page1 =
        "1    HAND-MADE F06                                                  PAGE     1\n"
        "0                                                                   SUBCASE 1\n"
        "                                             D I S P L A C E M E N T   V E C T O R\n"
        " \n"
        "      POINT ID.   TYPE          T1             T2             T3             R1             R2             R3\n"
        "             1      G      1.000000E-03   2.000000E-03   3.000000E-03   0.0            0.0            0.0\n"
        "             2      G     -4.000000E-03   5.000000E-03   6.000000E-03   0.0            0.0            0.0\n";
    // This page differs from the first in form: no blank line follows the title, and a line that
    // is no record stands between the column heads and the first grid.
    const std::string page2 =
        "1    HAND-MADE F06                                                  PAGE     2\n"
        "                                             D I S P L A C E M E N T   V E C T O R\n"
        "      POINT ID.   TYPE          T1             T2             T3             R1             R2             R3\n"
        "  SYS\n"
        "             3      G      7.000000E-03   8.000000E-03   9.000000E-03   0.0            0.0            0.0\n";
    // Grid 1 comes again with other values and grid 4 is new, which separates the two rules: the
    // repeated grid keeps its first value, while the new one is stored, under {1, 0} although its
    // page names subcase 2.
    const std::string subcase2 =
        "1    HAND-MADE F06                                                  PAGE     3\n"
        "0                                                                   SUBCASE 2\n"
        "                                             D I S P L A C E M E N T   V E C T O R\n"
        "      POINT ID.   TYPE          T1             T2             T3             R1             R2             R3\n"
        "             1      G      9.000000E+00   9.000000E+00   9.000000E+00   0.0            0.0            0.0\n"
        "             4      G      1.000000E+00   1.000000E+00   1.000000E+00   0.0            0.0            0.0\n";
    const FemResults r = Read(page1 + page2 + subcase2);
    ExpectVector(r, 1, FemResults::kDisplacement, {1, 0}, Vec3D(1e-3, 2e-3, 3e-3), 0);
    ExpectVector(r, 2, FemResults::kDisplacement, {1, 0}, Vec3D(-4e-3, 5e-3, 6e-3), 0);
    ExpectVector(r, 3, FemResults::kDisplacement, {1, 0}, Vec3D(7e-3, 8e-3, 9e-3), 0);
    ExpectVector(r, 4, FemResults::kDisplacement, {1, 0}, Vec3D(1, 1, 1), 0);
    // Four grids with one translation each; the zero rotations add nothing, nor does the second
    // row of grid 1.
    EXPECT_EQ(ResultsTest::DumpOf(r).size(), 4u);
}

TEST(NastranPch, ScanListsSubcasesInFileOrder)
{
    int seq = 0;
    std::string text = Header("$DISPLACEMENTS", 1, seq, true);
    text += Header("$TEMPERATURES", 1, seq, true);
    text += Header("$DISPLACEMENTS", 2, seq, true);
    text += Header("$DISPLACEMENTS", 1, seq, true);
    std::istringstream in(text);
    List<ResultsId> steps;
    // A step left over from before must be gone afterwards, since the scan replaces the list and
    // does not add to it.
    steps.Append(ResultsId{9, 9});
    ASSERT_TRUE(ScanNastranPchResults(in, steps));
    // The four headers name subcases 1, 1, 2 and 1, and each is listed once, where it first
    // appeared.
    ASSERT_EQ(steps.Count(), 2);
    EXPECT_EQ(steps[0], (ResultsId{1, 0}));
    EXPECT_EQ(steps[1], (ResultsId{2, 0}));

    // A three-token subcase line: the scan needs its fourth token; the read keeps subcase 1.
    const std::string shortSubcase = Card("$DISPLACEMENTS", 0) + Card("$SUBCASE ID =", 0) +
                                     DispRecord(3, Vec3D(1, 2, 3), Vec3D(0, 0, 0), seq, false);
    // The cards carry no sequence numbers on purpose: a number in columns 73-80 would stand as the
    // fourth token of the subcase line.
    std::istringstream scan(shortSubcase);
    EXPECT_THROW(ScanNastranPchResults(scan, steps), FileIterator::NumValuesExc);
    ExpectVector(Read(shortSubcase), 3, FemResults::kDisplacement, {1, 0}, Vec3D(1, 2, 3), 0);
}

TEST(NastranPch, PunchCutInsideARecordThrowsAndLeavesTheCallersResults)
{
    int seq = 0;
    std::string text = Header("$DISPLACEMENTS", 1, seq, true);
    text += DispRecord(1, Vec3D(1, 2, 3), Vec3D(0, 0, 0), seq, true);
    text += Card("         2       G      4.000000E+00      5.000000E+00      6.000000E+00", ++seq);
    // With its sequence number 8 this card has three tokens, so the number can pass for the second
    // rotation but nothing is there for the third. The card ends with a line end, so it is the
    // missing token that throws and not the check for a cut last line.
    text += Card("-CONT-            0.000000E+00", ++seq);   // two rotations missing
    FemResults results;
    // The caller's container starts with a value of its own. After the exception it must hold that
    // value and nothing more, not even grid 1, whose record was complete before the failing one.
    results.AddScalar(77, kNodal, FemResults::kTemperature, 20.0, {1, 0});
    const auto before = ResultsTest::DumpOf(results);
    std::istringstream in(text);
    try {
        ReadNastranPchResults(in, results);
        ADD_FAILURE() << "no exception";
    } catch (const FileIterator::NumValuesExc& e) {
        // The exception carries the text of the line that lacked the token.
        EXPECT_NE(std::string(e.Line().CStr()).find("-CONT-"), std::string::npos);
    }
    EXPECT_EQ(ResultsTest::DumpOf(results), before);
}

TEST(NastranPch, AddNodeTemperaturesKeepsTemperaturesPresent)
{
    FemResults r;
    r.AddScalar(1, kNodal, FemResults::kTemperature, 100.0, {2, 0});
    List<KTools::Pair<int, double>> list;
    list.Append({1, 5.0});
    list.Append({2, 6.0});
    // Both grids are given a temperature, but grid 1 has one at the same step already: it keeps
    // 100 and does not take 5.
    AddNodeTemperatures({2, 0}, list, r);
    EXPECT_EQ(r.GetScalar(1, kNodal, FemResults::kTemperature, {2, 0}), 100.0);
    EXPECT_EQ(r.GetScalar(2, kNodal, FemResults::kTemperature, {2, 0}), 6.0);
    EXPECT_TRUE(r.HasResultType(FemResults::kTemperature, kNodal));
}

TEST(NastranPch, MutatedPunchNeverCrashes)
{
    int seq = 0;
    std::string text = Header("$DISPLACEMENTS", 1, seq, true);
    for (int g = 1; g <= 5; ++g) text += DispRecord(g, Vec3D(g, -g, 0.5 * g), Vec3D(0, g, 0), seq, true);
    text += Header("$EIGENVECTOR", 2, seq, true);
    text += Card("$EIGENVALUE = 1.0 MODE = 1", ++seq);
    for (int g = 1; g <= 3; ++g) text += DispRecord(g, Vec3D(g, g, g), Vec3D(0, 0, 0), seq, true);
    KelTest::LogCapture log;
    // A mutated text may still read without error, so no exception is required. The two caught
    // below are the only ones allowed; any other escapes the loop and fails the test.
    for (const auto& m : KelTest::Mutations(text, 300)) {
        std::istringstream in(m.text);
        FemResults r;
        try {
            ReadNastranPchResults(in, r);
        } catch (const FileIterator::NumValuesExc&) {
            // The container was empty before the read, so any node in it now would be a part of an
            // abandoned read.
            EXPECT_EQ(r.nodalResults.Count(), 0) << m.what;
        } catch (const ResultsFileCut&) {
            // A cut may be reported only when the text really lacks a line end, where a single
            // carriage return counts as one. The test for an empty text comes first because back()
            // needs a character.
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_EQ(r.nodalResults.Count(), 0) << m.what;
        }
        std::istringstream scan(m.text);
        List<ResultsId> steps;
        try {
            ScanNastranPchResults(scan, steps);
        } catch (const FileIterator::NumValuesExc&) {
        } catch (const ResultsFileCut&) {
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
        }
    }
}

}  // namespace
