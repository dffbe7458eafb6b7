// The user growth steps: cell texts and crack steps files against values written by hand, and
// the file reader against mutated and cut inputs (it must end every one in one of its three
// results, and a kRead must hold exactly the numbers of the non-blank lines).
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "gui/growth_plan/models/user_growth_steps.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KelGrowth::CrackStepsRead;

// Each value is compared exactly, not within a tolerance: the expected literal and the parsed text
// must round to the same double. The start value -99 is none of the expected values, so a parser
// that reported success without writing `v` would be caught, even for "0".
TEST(UserGrowthSteps, CellTextsThatAreNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"0.1", 0.1},           {"  0.25", 0.25}, {"1e-3 ", 1e-3}, {"\t-2", -2.0},
                          {"0", 0.0},             {"+.5", 0.5},     {"     0.001", 0.001},
                          {"1.5E+02", 150.0},     {"7", 7.0}};
    for (const Case& c : cases) {
        double v = -99.0;
        EXPECT_TRUE(KelGrowth::ParseStepText(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(UserGrowthSteps, CellTextsThatAreNoNumberAreRefused)
{
    // The list covers different ways to fail. "1 2", "0.1x" and "1,5" begin with a valid number
    // and are refused for what follows it, while "-", "." and "1e" break off inside one. strtod
    // itself accepts "nan" and "inf" and turns "1e999" into infinity, so these three need the
    // separate test for a finite value.
    const char* const cases[] = {"", "   ", "abc", "1 2", "0.1x", "x0.1", "-", ".", "1e", "nan", "inf", "1e999", "1,5"};
    for (const char* text : cases) {
        double v = -99.0;
        EXPECT_FALSE(KelGrowth::ParseStepText(text, v)) << "'" << text << "'";
        EXPECT_EQ(v, -99.0) << text;
    }
    // The text is three characters long with a NUL in the middle; the explicit length keeps the
    // "2" behind it. A parser that took the NUL for the end of the text would read 1 and succeed.
    // The literal is written in two pieces because "\02" in one piece would be a single octal
    // escape.
    double v = -99.0;
    EXPECT_FALSE(KelGrowth::ParseStepText(std::string("1\0" "2", 3), v));
}

TEST(UserGrowthSteps, CellTextIsTwelveWideSixSignificant)
{
    // The width counts every character: "0.1" has three and gets nine blanks in front,
    // "1.23457e+06" has eleven and gets one. The second case also shows the rounding, since
    // 1234567 needs seven digits and only six are kept.
    EXPECT_STREQ(KelGrowth::StepCellText(0.1).CStr(), "         0.1");
    EXPECT_STREQ(KelGrowth::StepCellText(1234567.0).CStr(), " 1.23457e+06");
    EXPECT_STREQ(KelGrowth::StepCellText(-0.0025).CStr(), "     -0.0025");
    // What the table shows reads back as the number it shows.
    double v = 0.0;
    ASSERT_TRUE(KelGrowth::ParseStepText(KelGrowth::StepCellText(0.1).CStr(), v));
    EXPECT_EQ(v, 0.1);
}

TEST(UserGrowthSteps, TableShape)
{
    struct Case {
        int steps, rows, visible;
        bool bar;
    };
    // The cases sit on both sides of the limit: 10 rows still fit without a bar, 11 rows keep 10
    // visible and need one. A negative count must give the same shape as zero.
    const Case cases[] = {{-4, 0, 0, false}, {0, 0, 0, false}, {3, 3, 3, false},
                          {10, 10, 10, false}, {11, 11, 10, true}, {12, 12, 10, true}};
    for (const Case& c : cases) {
        const KelGrowth::StepTableShape s = KelGrowth::ShapeOfStepTable(c.steps);
        EXPECT_EQ(s.rows, c.rows) << c.steps;
        EXPECT_EQ(s.visibleRows, c.visible) << c.steps;
        EXPECT_EQ(s.verticalBar, c.bar) << c.steps;
    }
    EXPECT_STREQ(KelGrowth::StepRowHeader(0).CStr(), "1");
    EXPECT_STREQ(KelGrowth::StepRowHeader(11).CStr(), "12");
}

TEST(UserGrowthSteps, ResizingKeepsTypedRows)
{
    const KTools::List<KTools::String> five{"0.1", "0.2", "0.3", "", "0.5"};
    const KTools::List<KTools::String> three = KelGrowth::ResizedStepTexts(five, 3);
    ASSERT_EQ(three.Count(), 3);
    EXPECT_STREQ(three[2].CStr(), "0.3");
    // The table grows from the cut list, not from `five`, so the dropped "0.5" must not come back:
    // rows 3 to 5 are all empty. A negative count gives an empty list.
    const KTools::List<KTools::String> six = KelGrowth::ResizedStepTexts(three, 6);
    ASSERT_EQ(six.Count(), 6);
    EXPECT_STREQ(six[0].CStr(), "0.1");
    for (int i = 3; i < 6; ++i) EXPECT_STREQ(six[i].CStr(), "") << i;
    EXPECT_EQ(KelGrowth::ResizedStepTexts(five, -2).Count(), 0);
}

TEST(UserGrowthSteps, StepsFromCellsRefuseAnyBadCell)
{
    // The list starts with one old value, so a count of 2 after the call proves that the values
    // were replaced and not appended.
    KTools::List<double> values{9.0};
    EXPECT_TRUE(KelGrowth::StepsFromTexts(KTools::List<KTools::String>{"0.1", " 0.2"}, values));
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(values[1], 0.2);
    // A good cell comes before each bad one. If the function wrote its results as it went, 0.1
    // would already have displaced the 9.0 when the bad cell was met.
    for (const char* bad : {"", "abc", "0.3q"}) {
        KTools::List<double> kept{9.0};
        EXPECT_FALSE(KelGrowth::StepsFromTexts(KTools::List<KTools::String>{"0.1", bad}, kept)) << bad;
        ASSERT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept[0], 9.0);
    }
    // A table without rows is a success and clears the old values. This differs from a file
    // without values, which is a failure and leaves them alone.
    KTools::List<double> none{9.0};
    EXPECT_TRUE(KelGrowth::StepsFromTexts(KTools::List<KTools::String>{}, none));
    EXPECT_EQ(none.Count(), 0);
}

// Runs the reader over a text in memory. `values` is passed straight through, so a caller can fill
// it beforehand and see whether a failed read touched it.
CrackStepsRead Read(const std::string& text, KTools::List<double>& values)
{
    std::istringstream in(text);
    return KelGrowth::ReadCrackSteps(in, values);
}

TEST(UserGrowthSteps, CrackStepsFilesThatRead)
{
    struct Case {
        const char* what;
        std::string text;
        KTools::List<double> want;
    };
    const Case cases[] = {
        {"blank line between", "0.1\n\n0.2\n", {0.1, 0.2}},
        {"CR LF and no last line end", "0.1\r\n0.2", {0.1, 0.2}},
        {"lone CR", "0.5\r0.25\r", {0.5, 0.25}},
        {"blanks and tabs around", "  \t0.1 \n\t\n   \n 3e-2\t\n", {0.1, 0.03}},
        {"zero and negative as they are", "0\n-0.1\n", {0.0, -0.1}},
        {"blank lines first and last", "\n\n1\n\n", {1.0}},
    };
    for (const Case& c : cases) {
        // The old value 42 must be gone after a successful read; were the numbers appended, the
        // count would be one too high. Both checks before the loop are ASSERTs because the loop
        // indexes `want` by the count of `values`.
        KTools::List<double> values{42.0};
        ASSERT_EQ(Read(c.text, values), CrackStepsRead::kRead) << c.what;
        ASSERT_EQ(values.Count(), c.want.Count()) << c.what;
        for (int i = 0; i < values.Count(); ++i) EXPECT_EQ(values[i], c.want[i]) << c.what << " " << i;
    }
}

TEST(UserGrowthSteps, CrackStepsFilesThatFailKeepTheSteps)
{
    struct Case {
        const char* what;
        std::string text;
        CrackStepsRead want;
    };
    // In the third case two good lines come before the bad one, so a reader that stored numbers as
    // it met them would lose the old 42. The last case ends a line holding only a tab with CR LF:
    // the CR must count as part of the line end and not as a field.
    const Case cases[] = {
        {"two numbers on a line", "0.1\n1 2\n0.3\n", CrackStepsRead::kFormatError},
        {"a word", "abc\n", CrackStepsRead::kFormatError},
        {"a word after numbers", "0.1\n0.2\nabc\n", CrackStepsRead::kFormatError},
        {"number with rubbish", "0.1mm\n", CrackStepsRead::kFormatError},
        {"not finite", "inf\n", CrackStepsRead::kFormatError},
        {"empty file", "", CrackStepsRead::kNoValues},
        {"blank lines only", "\n  \n\t\r\n", CrackStepsRead::kNoValues},
    };
    for (const Case& c : cases) {
        KTools::List<double> values{42.0};
        EXPECT_EQ(Read(c.text, values), c.want) << c.what;
        ASSERT_EQ(values.Count(), 1) << c.what;
        EXPECT_EQ(values[0], 42.0) << c.what;
    }
}

TEST(UserGrowthSteps, MessagesNameThePath)
{
    // The path holds a blank, which must reach the message unchanged.
    EXPECT_STREQ(KelGrowth::CrackStepsMessage(CrackStepsRead::kFormatError, "/tmp/a steps.txt").CStr(),
                 "Format error in file (/tmp/a steps.txt)");
    EXPECT_STREQ(KelGrowth::CrackStepsMessage(CrackStepsRead::kNoValues, "s.txt").CStr(),
                 "No crack increments read from file (s.txt)");
    EXPECT_STREQ(KelGrowth::CrackStepsMessage(CrackStepsRead::kRead, "s.txt").CStr(), "");
    EXPECT_STREQ(KelGrowth::kCrackStepsErrorTitle, "File Format Error");
}

// Counts the lines of `text` that hold a field (LF, CR LF, lone CR) and whether each holds one
// number, independently of the reader: the truth a mutated file's read is held to.
bool OneNumberPerLine(const std::string& text, int& lines)
{
    lines = 0;
    std::string line;
    bool ok = true;
    // Judges the line gathered so far and clears it for the next one. A blank line yields no word
    // and counts for nothing; "1 2" counts as one line but makes the whole text bad through its
    // second word.
    auto finish = [&] {
        std::istringstream words(line);
        std::string w, extra;
        if (words >> w) {
            ++lines;
            if (words >> extra) ok = false;
            char* end = nullptr;
            const double v = std::strtod(w.c_str(), &end);
            // The number must use up the whole word: for "0.1mm" strtod stops at the first "m", so
            // `*end` is not the terminator. If nothing was converted, `end` still points at the
            // start of the word.
            if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) ok = false;
        }
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            finish();
            // Steps over the LF of a CR LF pair, so that the pair ends one line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // The last line may lack a line end, as in "0.1\r\n0.2"; without this call its number would
    // not be counted. After a final line end `line` is empty and the call adds nothing.
    finish();
    return ok;
}

TEST(UserGrowthSteps, MutatedFilesEndInOneOfTheThreeResults)
{
    const std::string text = "0.1\n0.2\n\n0.35\n1e-2\n0.5\n";
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(text, 300);
    for (const KelTest::Mutation& m : KelTest::Cuts(text)) inputs.push_back(m);
    for (const KelTest::Mutation& m : inputs) {
        // The independent line count understands only plain text; other bytes are read too but
        // only checked for ending cleanly.
        bool plain = true;
        // The bytes are taken as unsigned, or 0xff would compare as -1 where char is signed. The
        // other control characters are left out because stream extraction also splits words at
        // vertical tab and form feed, while the reader splits fields at blanks and tabs only.
        for (unsigned char c : m.text)
            if (c == 0 || c == 0xff || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) plain = false;
        KTools::List<double> values{42.0};
        const CrackStepsRead r = Read(m.text, values);
        if (r != CrackStepsRead::kRead) {
            ASSERT_EQ(values.Count(), 1) << m.what;
            continue;
        }
        if (!plain) continue;
        int lines = 0;
        EXPECT_TRUE(OneNumberPerLine(m.text, lines)) << m.what;
        // Equal counts mean that no non-blank line was dropped and none gave two values.
        EXPECT_EQ(values.Count(), lines) << m.what;
        for (int i = 0; i < values.Count(); ++i) EXPECT_TRUE(std::isfinite(values[i])) << m.what;
    }
}

// The battery of bad files, each plain file opened as the page opens the chosen one: every read
// ends in one of the three results within the battery's time and memory, and a read that
// succeeds holds one value per non-blank line. (The directory and the pipe never reach the
// reader: the file question opens only what it can.)
TEST(UserGrowthSteps, BadFilesEndInOneOfTheThreeResults)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("growth_plan/crack_steps/two_steps.txt"));
    // Pins the content of the data file, since the bad inputs are derived from this text.
    ASSERT_EQ(text, "0.1\n\n0.2\n");
    for (const KelTest::BadInput& input :
         KelTest::BadInputFiles(KelTest::TempDir("crack_steps_battery"), "steps.txt", text)) {
        if (!input.regularFile) continue;
        SCOPED_TRACE(input.what);
        // Binary mode hands the line ends to the reader as they are stored, on platforms too where
        // text mode would turn CR LF into LF.
        std::ifstream in(input.path, std::ios::binary);
        ASSERT_TRUE(in.is_open());
        KTools::List<double> values{42.0};
        CrackStepsRead result = CrackStepsRead::kRead;
        const KelTest::ReadCost cost = KelTest::Measure([&] { result = KelGrowth::ReadCrackSteps(in, values); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        if (result != CrackStepsRead::kRead) {
            ASSERT_EQ(values.Count(), 1);
            EXPECT_EQ(values[0], 42.0);
            continue;
        }
        int lines = 0;
        const std::string content = KelTest::ReadFile(input.path);
        // The independent count takes a NUL inside a word for the end of the word, so it would
        // accept "1", NUL, "2" as the number 1, a text that ParseStepText refuses.
        if (content.find('\0') != std::string::npos) continue;  // beyond the independent count
        EXPECT_TRUE(OneNumberPerLine(content, lines));
        EXPECT_EQ(values.Count(), lines);
    }
}

}  // namespace
