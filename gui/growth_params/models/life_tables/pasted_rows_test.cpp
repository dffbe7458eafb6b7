// The paste rules by hand: the two splitters on small texts with every line end, the number
// test, the text converters on known byte strings, and the paste into a table.
#include "gui/growth_params/models/life_tables/pasted_rows.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using PastedRows::Rows;

// Copies the rows into standard vectors, which gtest can compare with the expected tables and
// print on a mismatch.
std::vector<std::vector<std::string>> Plain(const Rows& rows)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) {
        out.emplace_back();
        for (const auto& f : row) out.back().emplace_back(f.CStr());
    }
    return out;
}

using Table = std::vector<std::vector<std::string>>;

TEST(PastedRows, CsvSplitter)
{
    struct Case {
        const char* text;
        Table want;
    };
    // The lone "\n" expects two rows, one ended by the line feed and one by the end of the text;
    // the empty text still expects one row because its end closes a field.
    const Case cases[] = {
        {"1,abc\n", {{"1", "abc"}, {""}}},
        {"1,2", {{"1", "2"}}},
        {"1,,3\n4", {{"1", "", "3"}, {"4"}}},
        {"1,2\r\n3,4\r\n", {{"1", "2"}, {"3", "4"}, {""}}},
        {"1,2\r3,4", {{"1", "2"}, {"3", "4"}}},
        {"\n", {{""}, {""}}},
        {"", {{""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Plain(PastedRows::ParseCsvRows(c.text)), c.want) << c.text;
}

TEST(PastedRows, TextSplitter)
{
    struct Case {
        const char* text;
        Table want;
    };
    // A comma is an ordinary character here, so "1,abc" stays one field. Runs of blanks and blank
    // lines leave nothing behind.
    const Case cases[] = {
        {"1,abc\n", {{"1,abc"}}},
        {"1 2\t3\n", {{"1", "2", "3"}}},
        {"1  2\r\n3 4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"1 2\r3 4\r", {{"1", "2"}, {"3", "4"}}},
        {"\n\n5\n\n", {{"5"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Plain(PastedRows::ParseTextRows(c.text)), c.want) << c.text;
}

TEST(PastedRows, NumberText)
{
    struct Case {
        const char* text;
        bool number;
    };
    // The bare "-", "1e" and "" count as numbers because every run of digits may be empty. "1.2.3"
    // stops at its second point and "0x10" at the x.
    const Case cases[] = {{"1", true},      {" -2.5e+3 ", true}, {"+.5", true},   {"1e", true},  {"", true},
                          {"-", true},      {"abc", false},      {"1,2", false}, {"1.2.3", false},
                          {"1e5x", false},  {"--1", false},      {"0x10", false}};
    for (const Case& c : cases) EXPECT_EQ(PastedRows::IsNumberText(c.text), c.number) << c.text;
}

TEST(PastedRows, TextConverters)
{
    // "A" U+00E9 U+20AC U+1F600 in UTF-16LE; the UTF-8 bytes by the encoding's table.
    const std::string utf16("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    // The last four input bytes are the pair D83D DE00, which must join into one four-byte
    // sequence rather than two three-byte ones.
    EXPECT_EQ(PastedRows::Utf16LeToUtf8(utf16), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The literals are split because C is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(PastedRows::Latin1ToUtf8("5\xB0" "C"), "5\xC2\xB0" "C");
}

TEST(PastedRows, CsvWordBecomesStars)
{
    PropertiesTableData t;
    t.Reset(1, 2);
    // The table already has the one row needed, so no resize is reported even though cells change.
    const bool resized = PastedRows::PasteInto(t, 0, 0, PastedRows::ParseCsvRows("1,abc"));
    EXPECT_FALSE(resized);
    EXPECT_EQ(t.cells[0][0], "1");
    EXPECT_EQ(t.cells[0][1], "***");
    // The stars must leave row 0 marked as incomplete, although its first cell holds a number.
    const KTools::List<int> marked = t.IncompleteRows();
    ASSERT_EQ(marked.Count(), 1);
    EXPECT_EQ(marked[0], 0);
}

TEST(PastedRows, TrailingLineFeedAddsARowOnlyInCsv)
{
    PropertiesTableData csv;
    csv.Reset(1, 2);
    // The line feed leaves a second row of one empty field, so 0 + 2 rows are needed.
    PastedRows::PasteInto(csv, 0, 0, PastedRows::ParseCsvRows("1,2\n"));
    EXPECT_EQ(csv.numRows, 2);

    PropertiesTableData text;
    text.Reset(1, 2);
    // Only the row count matters here: "1,2" is a single field for this splitter and isn't a
    // number.
    PastedRows::PasteInto(text, 0, 0, PastedRows::ParseTextRows("1,2\n"));
    EXPECT_EQ(text.numRows, 1);
}

TEST(PastedRows, ThreeRowsFromRowOneRaiseTheCount)
{
    PropertiesTableData t;
    t.Reset(2, 2);
    // Row 0 lies above the paste and must be filled by hand for the check on incomplete rows at
    // the end to find none.
    t.cells[0][0] = "0";
    t.cells[0][1] = "0";
    // Starting at row 1, three rows need 1 + 3 = 4, against the 2 in use.
    const bool resized = PastedRows::PasteInto(t, 1, 0, PastedRows::ParseTextRows("1 2\r\n3 4\r\n5 6\r\n"));
    EXPECT_TRUE(resized);
    EXPECT_EQ(t.numRows, 4);
    EXPECT_EQ(t.cells[3][1], "6");
    EXPECT_EQ(t.IncompleteRows().Count(), 0);
}

TEST(PastedRows, FieldsPastTheLastColumnAreDropped)
{
    PropertiesTableData t;
    t.Reset(1, 3);
    // From column 2 of 3 only the 7 fits; 8 and 9 would fall in columns 3 and 4.
    PastedRows::PasteInto(t, 0, 2, PastedRows::ParseTextRows("7 8 9"));
    EXPECT_EQ(t.cells[0][2], "7");
    EXPECT_EQ(t.cells[0][0], "");
    EXPECT_EQ(t.cells[0][1], "");
    EXPECT_EQ(t.cells[0].Count(), 3);
}

}  // namespace
