/*
 * Checks SpectrumParser from raw text to finished spectrum, mostly on text held in memory. LinesOf
 * passes a string through ReadLines, RowsOf splits those lines into cells, and the resulting rows
 * go to Build, or to BuildFromFile where a refusal must arrive as a ReadError. The helpers keep
 * every line, so a row's index plus one is its line number, which the error tests rely on. The
 * last test cuts and alters one small file to show that bad input ends in a spectrum or in an
 * error naming file and line.
 */
#include "gui/load_schedule/models/cycle_file_parser.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KelLoad::SpectrumColumns;
using KelLoad::SpectrumParser;
using KelLoad::TextLines;
using KelLoad::TextRows;
using KTools::List;
using KTools::String;

// Copies to std::string so that gtest can compare and print the lists. The copy goes through a C
// string, so a cell holding a zero byte is compared only up to that byte.
std::vector<std::string> Cells(const List<String>& cells)
{
    std::vector<std::string> out;
    for (const String& c : cells) out.emplace_back(c.CStr());
    return out;
}

// The name "s.txt" serves only for errors raised while reading; BuildFromFile is given its own
// name.
TextLines LinesOf(const std::string& text)
{
    std::istringstream in(text);
    return SpectrumParser::ReadLines(in, "s.txt");
}

std::vector<std::string> Texts(const TextLines& lines) { return Cells(lines); }

TEST(SpectrumSplit, BlanksAndCommasFollowTheirOwnRules)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Cells(SpectrumParser::SplitOnBlanks("1 2\t3 ")), (V{"1", "2", "3"}));
    // A line of nothing but blanks gives no cells at all, whereas with commas each separator
    // leaves a cell behind, even an empty one.
    EXPECT_EQ(Cells(SpectrumParser::SplitOnBlanks("  \t ")), V{});
    EXPECT_EQ(Cells(SpectrumParser::SplitOnBlanks("\t 4   5")), (V{"4", "5"}));
    EXPECT_EQ(Cells(SpectrumParser::SplitOnCommas("1,,3")), (V{"1", "", "3"}));
    EXPECT_EQ(Cells(SpectrumParser::SplitOnCommas("1,2,")), (V{"1", "2", ""}));
    EXPECT_EQ(Cells(SpectrumParser::SplitOnCommas(",2")), (V{"", "2"}));
    EXPECT_EQ(Cells(SpectrumParser::SplitOnCommas(" 1 , 2")), (V{" 1 ", " 2"}));
    EXPECT_EQ(Cells(SpectrumParser::SplitOnCommas("")), V{});
}

TEST(SpectrumRead, EveryLineEndReadsAlikeAndEmptyLinesAreKept)
{
    const std::vector<std::string> expected = {"1 0 2", "", "3 1 1"};
    EXPECT_EQ(Texts(LinesOf("1 0 2\n\n3 1 1\n")), expected);
    EXPECT_EQ(Texts(LinesOf("1 0 2\r\n\r\n3 1 1\r\n")), expected);
    // Two CRs in a row are two line ends with an empty line between them, but a CR directly
    // followed by LF, as in the case above, counts once.
    EXPECT_EQ(Texts(LinesOf("1 0 2\r\r3 1 1\r")), expected);
    // A last line without its line end is read; the empty text at the end is not a line.
    EXPECT_EQ(Texts(LinesOf("1 0 2\n\n3 1 1")), expected);
    EXPECT_EQ(Texts(LinesOf("")), std::vector<std::string>{});
}

TEST(SpectrumRead, AFileThatIsNotThereIsAnErrorNamingIt)
{
    try {
        SpectrumParser::ReadFile("/nonexistent/dir/s.txt");
        // FAIL returns from the test, so it is reached only when ReadFile returned without
        // throwing.
        FAIL() << "no error";
    } catch (const SpectrumParser::ReadError& e) {
        EXPECT_EQ(std::string(e.FileName().CStr()), "/nonexistent/dir/s.txt");
    }
}

TEST(SpectrumHeader, LettersMakeAHeaderNumbersInAnyNotationDoNot)
{
    EXPECT_TRUE(SpectrumParser::LooksLikeHeader("max min count"));
    EXPECT_TRUE(SpectrumParser::LooksLikeHeader("1 2 x"));
    // The letters of an exponent must not count as title text, or a first line of data in
    // scientific notation would be taken for titles.
    EXPECT_FALSE(SpectrumParser::LooksLikeHeader("1.5e+3, -2.0E-1 \t+7"));
    EXPECT_FALSE(SpectrumParser::LooksLikeHeader(""));
}

TEST(SpectrumCommas, CsvInAnyLetterCaseMeansCommas)
{
    EXPECT_TRUE(SpectrumParser::PresetsCommas("/a/t.csv"));
    EXPECT_TRUE(SpectrumParser::PresetsCommas("/a/t.CSV"));
    EXPECT_TRUE(SpectrumParser::PresetsCommas("/a/t.Csv"));
    EXPECT_FALSE(SpectrumParser::PresetsCommas("/a/t.txt"));
    // The extension needs a dot within the last path component: here the name has none, and in the
    // next case the dot belongs to a directory.
    EXPECT_FALSE(SpectrumParser::PresetsCommas("/a/csv"));
    EXPECT_FALSE(SpectrumParser::PresetsCommas("/a.csv/t"));
}

TEST(SpectrumNumbers, TheLeadingNumberIsReadAndOtherTextIsZero)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, so "2,5" gives 2 under
    // the "C" locale's decimal point. "+-1" has two signs and therefore no number at its start.
    const Case cases[] = {{"1.5", 1.5},   {"1.5abc", 1.5}, {"abc", 0.0},  {" +2", 2.0},   {"-3e2", -300.0},
                          {"", 0.0},      {"-", 0.0},      {"+-1", 0.0},  {".5", 0.5},    {"1e-999", 0.0},
                          {"2,5", 2.0}};
    for (const Case& c : cases) EXPECT_EQ(SpectrumParser::ReadNumber(c.text), c.value) << c.text;
    // A number too large for a double becomes infinity with its sign, not 0; the too small
    // "1e-999" in the table above becomes 0.
    EXPECT_EQ(SpectrumParser::ReadNumber("1e999"), HUGE_VAL);
    EXPECT_EQ(SpectrumParser::ReadNumber("-1e999"), -HUGE_VAL);
    // The fraction is cut, not rounded, because digits end at the point.
    EXPECT_EQ(SpectrumParser::ReadInteger("12.9"), 12);
    EXPECT_EQ(SpectrumParser::ReadInteger(" -7x"), -7);
    EXPECT_EQ(SpectrumParser::ReadInteger("x"), 0);
    EXPECT_EQ(SpectrumParser::ReadInteger("99999999999999999999999"), INT64_MAX);
}

// A delimiter of 1 splits at commas; the default 0 splits at blanks.
TextRows RowsOf(const std::string& text, int delimiter = 0)
{
    return SpectrumParser::Split(LinesOf(text), delimiter);
}

TEST(SpectrumBuild, CountsSumToTheTotalAndRepeatsAreFlagged)
{
    const KelLoad::SpectrumBuild built = SpectrumParser::Build(RowsOf("2 1 1\n3 0 2\n"), false, SpectrumColumns{});
    ASSERT_TRUE(built.ok);
    const LoadSpectrum& s = built.spectrum;
    ASSERT_EQ(s.ranges.Count(), 2);
    EXPECT_EQ(s.ranges[0].smax, 2.0);
    EXPECT_EQ(s.ranges[0].smin, 1.0);
    EXPECT_EQ(s.ranges[0].count, 1);
    EXPECT_EQ(s.ranges[1].smax, 3.0);
    EXPECT_EQ(s.ranges[1].smin, 0.0);
    EXPECT_EQ(s.ranges[1].count, 2);
    EXPECT_EQ(s.numCycles, 3);
    // The count of 2 in the second row sets the flag; the tests below whose counts are only 0 and
    // 1 expect it to be false.
    EXPECT_TRUE(s.hasRepeats);
    for (const LoadSpectrum::SpectrumItem& item : s.ranges) {
        EXPECT_EQ(item.kmaxStep, -1);
        EXPECT_EQ(item.kmaxSubstep, -1);
        EXPECT_EQ(item.kminStep, -1);
        EXPECT_EQ(item.kminSubstep, -1);
    }
    EXPECT_TRUE(s.label.IsEmpty());
    // Building leaves the cursor fields as a new spectrum has them, including the curCycle of -2.
    EXPECT_EQ(s.curRange, 0);
    EXPECT_EQ(s.curCount, 0);
    EXPECT_EQ(s.curCycle, -2);
}

TEST(SpectrumBuild, AllZeroRowsAreDroppedAndZeroLoadsWithACountKept)
{
    // Row by row: all zero, dropped; zero loads with count 5, kept; two cells, too few; an empty
    // line, no cells; four cells, of which the fourth is ignored. That leaves counts 5 and 3, a
    // total of 8.
    const KelLoad::SpectrumBuild built =
        SpectrumParser::Build(RowsOf("0 0 0\n0 0 5\n1 2\n\n4 1 3 extra\n"), false, SpectrumColumns{});
    ASSERT_TRUE(built.ok);
    ASSERT_EQ(built.spectrum.ranges.Count(), 2);
    EXPECT_EQ(built.spectrum.ranges[0].count, 5);
    EXPECT_EQ(built.spectrum.ranges[0].smax, 0.0);
    EXPECT_EQ(built.spectrum.ranges[1].smax, 4.0);
    EXPECT_EQ(built.spectrum.numCycles, 8);
}

TEST(SpectrumBuild, WithoutACountColumnEveryRowIsOneCycle)
{
    // Max in the second column, min in the first; the header line is passed over. Zero loads
    // with the count of 1 that no count column gives are a range.
    const TextRows rows = RowsOf("lo,hi,x\n1,5,9\n2,6,9\n0,0,9\n", 1);
    // Rows still need their third cell although no column reads it here, since a row of fewer than
    // three cells is passed over.
    const KelLoad::SpectrumBuild built = SpectrumParser::Build(rows, true, SpectrumColumns{1, 0, -1});
    ASSERT_TRUE(built.ok);
    ASSERT_EQ(built.spectrum.ranges.Count(), 3);
    EXPECT_EQ(built.spectrum.ranges[2].smax, 0.0);
    EXPECT_EQ(built.spectrum.ranges[1].smax, 6.0);
    EXPECT_EQ(built.spectrum.ranges[1].smin, 2.0);
    EXPECT_EQ(built.spectrum.ranges[1].count, 1);
    EXPECT_FALSE(built.spectrum.hasRepeats);
    EXPECT_EQ(built.spectrum.numCycles, 3);
}

TEST(SpectrumBuild, NoRowPassingGivesAnEmptySpectrumNotCounted)
{
    const KelLoad::SpectrumBuild built = SpectrumParser::Build(RowsOf("a b\n\n"), false, SpectrumColumns{});
    ASSERT_TRUE(built.ok);
    EXPECT_EQ(built.spectrum.ranges.Count(), 0);
    // With no ranges numCycles stays at -1, which differs from a counted total of 0.
    EXPECT_EQ(built.spectrum.numCycles, -1);
}

TEST(SpectrumBuild, ANaNIsNotZero)
{
    // Min and count are both 0, so the row survives only because NaN does not compare equal to
    // zero.
    const KelLoad::SpectrumBuild built = SpectrumParser::Build(RowsOf("nan 0 0\n"), false, SpectrumColumns{});
    ASSERT_EQ(built.spectrum.ranges.Count(), 1);
    EXPECT_TRUE(std::isnan(built.spectrum.ranges[0].smax));
}

TEST(SpectrumBuild, CyclesBeyondTheIntRangeAreRefusedNamingTheLine)
{
    const std::string text = "1 0 2147483647\n1 0 1\n";
    try {
        SpectrumParser::BuildFromFile(RowsOf(text), false, SpectrumColumns{}, "big.txt");
        FAIL() << "no error";
    } catch (const SpectrumParser::ReadError& e) {
        EXPECT_EQ(e.LineNumber(), 2);
        EXPECT_EQ(std::string(e.FileName().CStr()), "big.txt");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(e.Message().CStr()).rfind("big.txt, line 2: ", 0), 0u) << e.Message().CStr();
    }
    try {
        // The ignored title row still counts as a line. Here the third line's count is beyond int
        // by itself, without any sum.
        SpectrumParser::BuildFromFile(RowsOf("h\n1 0 1\n1 0 99999999999\n"), true, SpectrumColumns{}, "c.txt");
        FAIL() << "no error";
    } catch (const SpectrumParser::ReadError& e) {
        EXPECT_EQ(e.LineNumber(), 3);
    }
    // Exactly the int range is still a spectrum.
    const LoadSpectrum s = SpectrumParser::BuildFromFile(RowsOf("1 0 2147483646\n1 0 1\n"), false, SpectrumColumns{}, "e");
    EXPECT_EQ(s.numCycles, INT_MAX);
}

TEST(SpectrumTable, EditedCellsBuildTheSpectrumAndKeepTheLabel)
{
    LoadSpectrum base;
    base.label = "flight";
    // A cursor other than the default shows that FromTable does not carry it over from the base.
    base.curRange = 3;
    // The second row is empty and dropped. "x" reads as 0, and the blanks before the 3 are passed
    // over, so the counts 1, 0 and 1 add up to 2 cycles.
    const TextRows cells = {{"   3", "0.5", "1"}, {"", "", ""}, {"1", "1", "0"}, {"2", "x", "1"}};
    const KelLoad::SpectrumBuild built = SpectrumParser::FromTable(base, cells);
    ASSERT_TRUE(built.ok);
    EXPECT_EQ(std::string(built.spectrum.label.CStr()), "flight");
    EXPECT_EQ(built.spectrum.curRange, 0);
    ASSERT_EQ(built.spectrum.ranges.Count(), 3);
    EXPECT_EQ(built.spectrum.ranges[1].count, 0);  // offset rows of count 0 stay ranges
    EXPECT_EQ(built.spectrum.ranges[2].smin, 0.0);
    EXPECT_FALSE(built.spectrum.hasRepeats);
    EXPECT_EQ(built.spectrum.numCycles, 2);
}

// A file cut at any byte reads as the lines before the cut and a last line cut short; changed
// bytes give other cells but never an error other than a refused count, named by file and line.
TEST(SpectrumRobustness, TruncatedAndMutatedFilesReadOrFailNamingFileAndLine)
{
    // One line ends in CRLF, so that a cut can also fall between CR and LF, where the lone CR must
    // end the line just as well.
    const std::string text = "max min count\n2.5 1 3\n3 -1 1\r\n4e1 0 10\n1 1 1\n";
    const TextRows fullRows = RowsOf(text);
    const LoadSpectrum full = SpectrumParser::BuildFromFile(fullRows, true, SpectrumColumns{}, "f.txt");
    ASSERT_EQ(full.ranges.Count(), 4);
    // Runs from the empty text to the whole one. A cut may shorten the last number, as when the
    // count 10 becomes 1, so the last range is left out of the comparison below.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const TextRows rows = RowsOf(text.substr(0, cut));
        const LoadSpectrum s = SpectrumParser::BuildFromFile(rows, true, SpectrumColumns{}, "f.txt");
        ASSERT_LE(s.ranges.Count(), full.ranges.Count()) << cut;
        // Every range but the last one read is a complete line's.
        for (int i = 0; i + 1 < s.ranges.Count(); ++i) {
            EXPECT_EQ(s.ranges[i].smax, full.ranges[i].smax) << cut;
            EXPECT_EQ(s.ranges[i].count, full.ranges[i].count) << cut;
        }
    }
    // The fixed seed makes every run try the same changes, so a failing trial can be repeated.
    std::mt19937 random(7);
    const char bytes[] = {'9', '\n', '\r', ',', ' ', 'x', '-', '\0', '\x7f', 'e'};
    for (int trial = 0; trial < 500; ++trial) {
        std::string mutated = text;
        // A position may be drawn twice, so up to four bytes change. The text keeps its length.
        for (int k = 0; k < 4; ++k) mutated[random() % mutated.size()] = bytes[random() % sizeof bytes];
        for (int delimiter = 0; delimiter < 2; ++delimiter) {
            try {
                // Row 0 is not ignored here, so the titles are read as cells too; unchanged they
                // are three zeros and give no range.
                const LoadSpectrum s =
                    SpectrumParser::BuildFromFile(RowsOf(mutated, delimiter), false, SpectrumColumns{}, "m.txt");
                // Five lines plus at most one new line end per changed byte give nine lines at
                // most, so ten is never reached.
                EXPECT_LE(s.ranges.Count(), 10);
            } catch (const SpectrumParser::ReadError& e) {
                EXPECT_EQ(std::string(e.FileName().CStr()), "m.txt");
                EXPECT_GE(e.LineNumber(), 1);
            }
        }
    }
    // A count made of many nines is refused on its own line.
    try {
        // This count fits in 64 bits but not in an int, so it is the int limit that refuses it.
        SpectrumParser::BuildFromFile(RowsOf("1 0 1\n1 0 1\n2 1 99999999999999\n"), false, SpectrumColumns{}, "n.txt");
        FAIL() << "no error";
    } catch (const SpectrumParser::ReadError& e) {
        EXPECT_EQ(e.LineNumber(), 3);
    }
}

}  // namespace
