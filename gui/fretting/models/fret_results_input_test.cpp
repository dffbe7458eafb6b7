// The results page's rules over results files written here in the readers' formats: which
// reader a file's own extension picks, the ANSYS listing's companions, a repeated choice, a
// reader's format error and the page's validity.
#include "gui/fretting/models/fret_results_input.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/temp_current_dir.hpp"

namespace {

using FretGui::FretResultsInput;
using FretGui::LoadStepScan;
using KTools::ResultsId;
using KTools::String;

// Binary mode writes the bytes as given, with no newline translation, and the stream closes on
// return, before a reader opens the file.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// ABAQUS results records: an item "I<width><digits>" or "D<value>", a record "*<length><key>...".
std::string I(long value)
{
    // The width takes two characters: 15 gives "I 215" and 2000 gives "I 42000".
    const std::string digits = std::to_string(value);
    char width[8];
    std::snprintf(width, sizeof width, "%2d", static_cast<int>(digits.size()));
    return "I" + std::string(width) + digits;
}
std::string D(double value)
{
    char text[40];
    // 1.0 prints as 21 characters, padded to 22, so the item becomes "D", a space and
    // "1.000000000000000D+00".
    std::snprintf(text, sizeof text, "%22.15E", value);
    std::string s(text);
    for (char& c : s)
        if (c == 'E') c = 'D';
    return "D" + s;
}
// The eight added spaces let substr pad a short word and cut a long one: "STEP" gets four spaces
// after it.
std::string A(const std::string& word) { return "A" + (word + "        ").substr(0, 8); }
std::string IncrementStart(int step, int increment)
{
    const std::string items[] = {D(1.0), D(1.0),     D(0.0),     D(1.0), I(1),      I(step), I(increment),
                                 I(0),   D(1.0),     D(0.0),     D(1.0), A("STEP"), A("ONE")};
    // The record length counts itself and the key along with the 13 items, 15 in all; adding an
    // item means raising it.
    std::string text = "*" + I(15) + I(2000);
    for (const std::string& item : items) text += item;
    return text;
}

// A NASTRAN punch header of one subcase.
std::string PunchSubcase(int subcase)
{
    // Ends after exactly four lines, which the format error test relies on for its line number.
    return "$TITLE   = HAND-MADE\n$DISPLACEMENTS\n$REAL OUTPUT\n$SUBCASE ID =      " + std::to_string(subcase) + "\n";
}

TEST(FretResultsInput, EachExtensionPicksItsReaderInAnyCase)
{
    KelTest::InTempDir dir("fret_scan");
    Write("two.fil", IncrementStart(1, 1) + IncrementStart(2, 3));
    Write("RESULTS.FIL", IncrementStart(4, 1));
    Write("steps.DTP", "LOADSTEP 2\nSUBSTEP 1\nDISPLACEMENT\n1 1 2 3\nLOADSTEP 5\nSUBSTEP 0\nDISPLACEMENT\n1 4 5 6\n");
    Write("deck.pch", PunchSubcase(3) + PunchSubcase(7));
    Write("other.txt", IncrementStart(1, 1));

    struct Case {
        const char* path;
        std::vector<ResultsId> steps;
    };
    // LOADSTEP 2 with SUBSTEP 1 is expected as both {2, 0} and {2, 1}, while SUBSTEP 0 adds no
    // second {5, 0}. A punch subcase becomes a load step with sub-step 0. other.txt holds the same
    // kind of ABAQUS record as two.fil yet gives nothing, since the extension alone picks the
    // reader.
    const Case cases[] = {
        {"two.fil", {{1, 1}, {2, 3}}},
        {"RESULTS.FIL", {{4, 1}}},
        {"steps.DTP", {{2, 0}, {2, 1}, {5, 0}}},
        {"deck.pch", {{3, 0}, {7, 0}}},
        {"other.txt", {}},
    };
    for (const Case& c : cases) {
        std::ifstream in(c.path, std::ios::binary);
        const LoadStepScan scan = FretGui::ScanLoadSteps(c.path, in);
        EXPECT_TRUE(scan.error.IsEmpty()) << c.path << ": " << scan.error.CStr();
        // Must stop the test on a mismatch, because the loop below indexes c.steps by the scan's
        // count.
        ASSERT_EQ(scan.steps.Count(), static_cast<int>(c.steps.size())) << c.path;
        for (int i = 0; i < scan.steps.Count(); ++i) EXPECT_EQ(scan.steps[i], c.steps[i]) << c.path << " " << i;
    }
}

TEST(FretResultsInput, FilChosenForAnAnsysModelIsReadAsAbaqus)
{
    KelTest::InTempDir dir("fret_scan");
    Write("contact.fil", IncrementStart(1, 1) + IncrementStart(1, 2));
    FretResultsInput page("cdb");
    ASSERT_EQ(FretGui::ResultsFileTypes("cdb").Count(), 2);
    EXPECT_EQ(FretGui::ResultsFileTypes("cdb")[0].extension, "str");
    page.SetCaseFile(0, "contact.fil");
    const LoadStepScan scan = page.ScanCase(0, "");
    ASSERT_EQ(scan.steps.Count(), 2);
    EXPECT_EQ(scan.steps[1], (ResultsId{1, 2}));
    EXPECT_EQ(FretGui::LoadStepName(scan.steps[1]), "step_1_substep_2");
}

TEST(FretResultsInput, AnsysListingNamesItsFirstMissingCompanion)
{
    KelTest::InTempDir dir("fret_scan");
    Write("run.str", "listing\n");
    Write("run.dsp", "d\n");
    // Leaves out only .con, the second companion tried, so the check has to get past .dsp to find
    // it.
    Write("run.stn", "s\n");
    std::ifstream in("run.str");
    LoadStepScan scan = FretGui::ScanLoadSteps("run.str", in);
    EXPECT_EQ(scan.missingFile, "run.con");
    EXPECT_EQ(scan.steps.Count(), 0);

    Write("run.con", "c\n");
    std::ifstream again("run.str");
    scan = FretGui::ScanLoadSteps("run.str", again);
    EXPECT_TRUE(scan.missingFile.IsEmpty());
}

TEST(FretResultsInput, OneLoadStepLeavesTheCaseAtItsDefault)
{
    KelTest::InTempDir dir("fret_scan");
    Write("one.dtp", "LOADSTEP 3\nDISPLACEMENT\n1 1 2 3\n");
    FretResultsInput page("inp");
    page.SetCaseFile(0, "one.dtp");
    // ScanCase fills the scanned list but never sets a case's step; one step is found and {1, 0}
    // stays until ChooseStep is called.
    const LoadStepScan scan = page.ScanCase(0, "");
    EXPECT_EQ(scan.steps.Count(), 1);
    EXPECT_EQ(page.caseSteps[0], (ResultsId{1, 0}));  // no choice is offered for one step
}

TEST(FretResultsInput, TheOtherCasesFileIsNotReadTwice)
{
    KelTest::InTempDir dir("fret_scan");
    Write("max.fil", IncrementStart(1, 1) + IncrementStart(2, 1));
    Write("else.fil", IncrementStart(8, 1) + IncrementStart(9, 1));
    FretResultsInput page("inp");
    page.SetCaseFile(0, "max.fil");
    page.ScanCase(0, "");
    EXPECT_EQ(page.scanCount, 1);
    page.SetCaseFile(1, "else.fil");  // another file scanned in between
    // Case 1 holds else.fil here, which differs from the other case's name, so it is read and the
    // count rises to 2.
    page.ScanCase(1, "max.fil");
    EXPECT_EQ(page.scanCount, 2);

    page.SetCaseFile(1, "max.fil");
    const LoadStepScan scan = page.ScanCase(1, "max.fil");
    EXPECT_EQ(page.scanCount, 2);
    ASSERT_EQ(scan.steps.Count(), 2);
    EXPECT_EQ(scan.steps[0], (ResultsId{1, 1}));  // max.fil's steps, not else.fil's
    // Entry 1 of max.fil is {2, 1}; a list left over from else.fil would give {9, 1}.
    page.ChooseStep(1, 1);
    EXPECT_EQ(page.caseSteps[1], (ResultsId{2, 1}));
}

TEST(FretResultsInput, AFormatErrorIsReportedAndChoosesNothing)
{
    KelTest::InTempDir dir("fret_scan");
    Write("bad.pch", PunchSubcase(1) + "$DISPLACEMENTS\n$SUBCASE ID =\n");
    FretResultsInput page("bdf");
    page.SetCaseFile(0, "bad.pch");
    const LoadStepScan scan = page.ScanCase(0, "");
    EXPECT_NE(scan.error.Find("bad.pch"), -1) << scan.error.CStr();
    EXPECT_NE(scan.error.Find("line 6"), -1) << scan.error.CStr();
    EXPECT_EQ(scan.steps.Count(), 0);
    EXPECT_EQ(page.caseSteps[0], (ResultsId{1, 0}));
}

TEST(FretResultsInput, AFileThatDoesNotOpenKeepsItsName)
{
    KelTest::InTempDir dir("fret_scan");
    FretResultsInput page("inp");
    page.SetCaseFile(0, "gone.fil");
    // The stream fails to open, so ScanCase returns before any reader runs and there is no error
    // text.
    const LoadStepScan scan = page.ScanCase(0, "");
    EXPECT_EQ(scan.steps.Count(), 0);
    EXPECT_TRUE(scan.error.IsEmpty());
    EXPECT_EQ(page.caseFiles[0], "gone.fil");
    EXPECT_EQ(page.caseSteps[0], (ResultsId{1, 0}));
}

TEST(FretResultsInput, Validity)
{
    KelTest::InTempDir dir("fret_scan");
    FretResultsInput page("inp");
    EXPECT_FALSE(page.IsValid());  // a new page: P + Qmax ticked without a file
    // a.fil and b.fil are never written: for the pair, IsValid looks at the text only.
    page.SetCaseFile(0, "a.fil");
    EXPECT_FALSE(page.IsValid());  // P + Qmin ticked without a file
    page.SetCaseFile(1, "b.fil");
    EXPECT_TRUE(page.IsValid());
    page.useCase[1].Set(false);
    EXPECT_TRUE(page.IsValid());
    EXPECT_TRUE(page.caseText[1].Get().IsEmpty());
    EXPECT_EQ(page.caseFiles[1], "b.fil");  // the opener ignores it: its flag is clear

    page.resultsOption.Set(1);
    EXPECT_FALSE(page.IsValid());
    page.SetDtpFile("missing.dtp");
    EXPECT_TRUE(page.dtpFile.Get().IsEmpty());
    // Opening is the one test SetDtpFile makes, so the content does not matter here.
    Write("all.dtp", "LOADSTEP 1\n");
    page.SetDtpFile("all.dtp");
    EXPECT_TRUE(page.IsValid());
    // With option 1, IsValid returned before its clearing loop, so case 0 kept its text.
    page.resultsOption.Set(0);
    EXPECT_EQ(page.caseText[0].Get(), "a.fil");  // the pair entries come back
    EXPECT_TRUE(page.IsValid());
    page.useCase[0].Set(false);
    page.useCase[1].Set(false);
    EXPECT_FALSE(page.IsValid());
}

}  // namespace
