/*
 * Checks how FileOutputTable turns sparse cells of doubles, integers, bools and texts into lines
 * separated by commas, by tabs or in fixed-width columns. The usual path is to fill a table with
 * SetCell, add labels or a format string, call Format and compare the lines with texts worked out
 * by hand. Formatting also leaves state in the table: the texts of number cells, the column widths
 * and the automatically chosen column formats. Checks on that state therefore come after a call of
 * Format. Every test builds its own tables, so the tests do not depend on their order. The CSV
 * test also has Python parse written tables and compares the numbers it read.
 */
#include "core/app/file_output_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"

namespace {

using KTools::List;
using KTools::String;

// Converts to std::string so that a whole table can be compared with one EXPECT_EQ, which then
// prints both lists when they differ.
std::vector<std::string> Lines(const List<String>& lines)
{
    std::vector<std::string> out;
    for (const String& line : lines) out.emplace_back(line.CStr());
    return out;
}

// One column of doubles, formatted with commas (no header lines).
std::vector<std::string> ColumnTexts(const std::vector<double>& values, const char* formats = "")
{
    FileOutputTable table;
    // Value i goes to row i of the single column. With no labels there is no header, and with one
    // column no separator, so returned line i is exactly the text of values[i].
    for (std::size_t i = 0; i < values.size(); ++i) table.SetCell(static_cast<int>(i), 0, values[i]);
    table.ParseFormats(formats);
    return Lines(table.Format(FileOutputTable::kCommas));
}

TEST(FileOutputTable, AnEmptyTableFormatsToNoLines)
{
    // The loop runs over several type numbers, 7 among them, so the empty result must not depend
    // on the layout asked for.
    for (int type : {0, 1, 2, 7}) {
        SCOPED_TRACE(type);
        FileOutputTable table;
        // Labels alone raise no column: a name without cells is never printed.
        table.SetColumnLabel(0, "name");
        table.SetColumnUnits(0, "(m)");
        EXPECT_EQ(table.Format(type).Count(), 0);
        // -1 rather than 0 marks an empty table, since 0 would mean that row 0 holds a cell. A
        // loop up to and including LastRow() then runs zero times.
        EXPECT_EQ(table.LastRow(), -1);
        EXPECT_EQ(table.LastColumn(), -1);
    }
}

TEST(FileOutputTable, HeaderLinesFollowTheLabels)
{
    // Each header line appears as soon as one printed column has such a label. The other columns
    // keep their place with an empty entry: units on column 0 alone give "(m),", with the comma
    // still there for column 1.
    const struct {
        const char* what;
        bool names, units;
        std::vector<std::string> lines;
    } cases[] = {
        {"names only", true, false, {"a,b", "1,2"}},
        {"units only", false, true, {"(m),", "1,2"}},
        {"both", true, true, {"a,b", "(m),", "1,2"}},
        {"neither", false, false, {"1,2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileOutputTable table;
        // The two cells alone decide that the table has two columns; the labels set below do not
        // widen it.
        table.SetCell(0, 0, 1);
        table.SetCell(0, 1, 2);
        if (c.names) {
            table.SetColumnLabel(0, "a");
            table.SetColumnLabel(1, "b");
        }
        if (c.units) table.SetColumnUnits(0, "(m)");
        // Beyond the last column: never printed, and no header line of its own.
        table.SetColumnLabel(5, "beyond");
        table.SetColumnUnits(5, "(beyond)");
        EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)), c.lines);
    }
}

// The texts worked out by hand from the format rules: the typical magnitude (index
// floor(0.1 n + 0.5) of the sorted sizes), its exponent e, decimals 5 - e (6 - 1 + |e| below
// 0), scientific below e = -4 and above e = 5, rounding to six digits relative to e.
TEST(FileOutputTable, AutomaticFormatsFollowTheColumnsTypicalMagnitude)
{
    // For example, n = 11 gives floor(1.1 + 0.5) = 1, so the second smallest size counts. The
    // pairs 4 and 5, and 14 and 15, sit on either side of a step of the index: floor(0.9) = 0
    // against floor(1.0) = 1, and floor(1.9) = 1 against floor(2.0) = 2. For n = 15 the third size
    // is 500, so e = 2 and there are 5 - 2 = 3 decimals. In the e = 3 case 0.0123 gets seven
    // decimals instead of the column's two, while a zero simply takes the column's decimals.
    const struct {
        const char* what;
        std::vector<double> values;
        std::vector<std::string> texts;
    } cases[] = {
        {"normalised positions: index 1 is 0.1, e = -1",
         {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
         {"0.000000", "0.100000", "0.200000", "0.300000", "0.400000", "0.500000", "0.600000", "0.700000", "0.800000",
          "0.900000", "1.000000"}},
        {"e = 6: scientific, rounded to tens", {2345678.0, 2.5e6}, {"2.34568e+06", "2.50000e+06"}},
        {"zeros: e = 0", {0.0, 0.0, 0.0}, {"0.00000", "0.00000", "0.00000"}},
        {"e = -1", {0.1234567}, {"0.123457"}},
        {"e = 3: a small value keeps its six digits", {0.0123, 1234.567, 1500.0, 1600.0, 1700.0},
         {"0.0123000", "1234.57", "1500.00", "1600.00", "1700.00"}},
        {"n = 4 takes the smallest (a zero)", {0.0, 1000.0, 2000.0, 3000.0},
         {"0.00000", "1000.00000", "2000.00000", "3000.00000"}},
        {"n = 5 takes the second", {0.0, 1000.0, 2000.0, 3000.0, 4000.0},
         {"0.00", "1000.00", "2000.00", "3000.00", "4000.00"}},
        {"n = 14 takes the second (a zero)",
         {0, 0, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500},
         {"0.00000", "0.00000", "500.00000", "500.00000", "500.00000", "500.00000", "500.00000", "500.00000",
          "500.00000", "500.00000", "500.00000", "500.00000", "500.00000", "500.00000"}},
        {"n = 15 takes the third",
         {0, 0, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500},
         {"0.000", "0.000", "500.000", "500.000", "500.000", "500.000", "500.000", "500.000", "500.000", "500.000",
          "500.000", "500.000", "500.000", "500.000", "500.000"}},
        {"e = -4 stays fixed", {1.5e-4}, {"0.000150000"}},
        {"e = -5 turns scientific", {1.5e-5}, {"1.50000e-05"}},
        {"e = 5 stays fixed, no decimals", {150000.4}, {"150000"}},
        {"e = 6 turns scientific", {1.5e6}, {"1.50000e+06"}},
        {"negative values by their size", {-1234.567}, {"-1234.57"}},
        {"a NaN has no magnitude", {std::nan(""), 12.5}, {"nan", "12.5000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ColumnTexts(c.values), c.texts);
    }
}

// One column of values spanning 1e-9 to 1e9, a decade apart, each read back with strtod: every
// value within half a unit of its own last promised significant digit (at 17 digits, the value
// itself), in fixed notation when the column's magnitude asks for it and in scientific notation
// when it does not. Forty values between 2 and 12 put the fixed column's typical magnitude at
// 1e-3 (the seventh smallest of 59); without them it is 1e-7, scientific.
TEST(FileOutputTable, AColumnSpanningEighteenDecadesKeepsThePromisedDigits)
{
    std::vector<double> decades;
    // Even powers get 1.23..., odd ones -8.76..., so signs alternate along the column and both low
    // and high leading digits are rounded. For negative odd k, k % 2 is -1, which also counts as
    // odd here.
    for (int k = -9; k <= 9; ++k) decades.push_back((k % 2 == 0 ? 1.23456789012345678 : -8.7654321098765432) * std::pow(10.0, k));
    std::vector<double> withOnes = decades;
    // The ones are appended behind the decades, so the first 19 rows hold the same values in both
    // columns.
    for (int i = 0; i < 40; ++i) withOnes.push_back(2.0 + 0.2516273849 * i);
    const struct {
        const char* what;
        // References to the two vectors above, which outlive this array, so neither is copied.
        const std::vector<double>& values;
        bool scientific;
    } columns[] = {{"fixed: magnitude 1e-3", withOnes, false}, {"scientific: magnitude 1e-7", decades, true}};
    for (const auto& column : columns) {
        for (const int digits : {3, 6, 10, 16, 17}) {
            SCOPED_TRACE(std::string(column.what) + ", digits " + std::to_string(digits));
            FileOutputTable table;
            for (std::size_t i = 0; i < column.values.size(); ++i) table.SetCell(static_cast<int>(i), 0, column.values[i]);
            table.ParseFormats(std::to_string(digits).c_str());
            const std::vector<std::string> texts = Lines(table.Format(FileOutputTable::kCommas));
            bool scientific = false;
            int storedDigits = 0, decimals = 0;
            // Read after Format, because an automatic column has its notation stored only once it
            // has been formatted.
            table.GetColumnFormat(0, scientific, storedDigits, decimals);
            ASSERT_EQ(scientific, column.scientific);
            // An ASSERT, not an EXPECT: the loop below indexes texts by row, and a short list
            // would be read past its end.
            ASSERT_EQ(texts.size(), column.values.size());
            // Counts the decades, not the column's values: the forty ones serve to move the
            // typical magnitude and are not checked themselves.
            for (std::size_t i = 0; i < decades.size(); ++i) {
                const double value = column.values[i];
                const std::string& text = texts[i];
                EXPECT_EQ(text.find('e') != std::string::npos, column.scientific) << text;
                char* end = nullptr;
                const double back = std::strtod(text.c_str(), &end);
                // strtod stops at the first character it cannot use, so an end pointer on the
                // terminator shows that the whole text was one number.
                EXPECT_EQ(*end, '\0') << text;
                // Seventeen significant digits identify a double uniquely, so reading the text
                // back must give the very same value and no tolerance applies.
                if (digits == 17) {
                    EXPECT_EQ(back, value) << text;
                    continue;
                }
                // For 1.2345 and three digits the exponent is 0, so half a unit is 0.5 * 10^(0 - 3
                // + 1) = 0.005. The factor 1 + 1e-9 below leaves room for the rounding of this
                // computation itself.
                const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - digits + 1);
                EXPECT_LE(std::fabs(back - value), halfUnit * (1.0 + 1e-9)) << value << " printed " << text;
            }
        }
    }
}

// The inputs are exact in binary, so they are true ties and not values lying slightly to one side
// of the half.
TEST(FileOutputTable, RoundsHalvesAwayFromZero)
{
    // One digit, e = 0: printf alone would round 2.5, -2.5 and 4.5 to even (2, -2, 4).
    EXPECT_EQ(ColumnTexts({2.5, -2.5, 4.5}, "1"), (std::vector<std::string>{"3", "-3", "5"}));
}

TEST(FileOutputTable, IntegersPrintWhole)
{
    FileOutputTable table;
    table.SetCell(0, 0, 42);
    // Too large for 32 bits: cut down to an int it would become 5000000000 - 4294967296 =
    // 705032704, so the printed text shows whether all 64 bits were kept.
    table.SetCell(1, 0, std::int64_t{5000000000});
    table.SetCell(2, 0, -7);
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kTabs)), (std::vector<std::string>{"42", "5000000000", "-7"}));
    // A double holds every integer up to 2^53 exactly, so this comparison needs no tolerance.
    EXPECT_EQ(table.GetCellValue(1, 0), 5e9);
}

TEST(FileOutputTable, CellValuesByType)
{
    FileOutputTable table;
    table.SetCell(0, 0, 3);
    table.SetCell(0, 1, 0.25);
    table.SetCell(0, 2, std::int64_t{-9000000000});
    table.SetCell(0, 3, "12.5");
    // Leaves row 1 without any cell, yet LastRow must become 2: it is the highest row used, not a
    // count of filled rows.
    table.SetCell(2, 2, 1);
    table.SetCell(0, 1, "replaced");  // type, value and text change together
    table.SetCell(0, 3, 1.5);
    EXPECT_EQ(table.GetCellValue(0, 0), 3.0);
    EXPECT_EQ(table.GetCellValue(0, 1), 0.0);
    EXPECT_EQ(table.GetCellText(0, 1), "replaced");
    // Beyond the 32-bit range on the negative side, so a narrowed value would be caught here as
    // well.
    EXPECT_EQ(table.GetCellValue(0, 2), -9e9);
    EXPECT_EQ(table.GetCellValue(0, 3), 1.5);
    EXPECT_EQ(table.GetCellText(0, 3), "");  // numbers get their text when formatted
    // Reading an absent cell is allowed and yields 0.0 and an empty text. The value alone
    // therefore cannot tell an absent cell from a zero or from a text cell.
    EXPECT_EQ(table.GetCellValue(1, 0), 0.0);
    EXPECT_EQ(table.GetCellText(1, 0), "");
    EXPECT_EQ(table.LastRow(), 2);
    EXPECT_EQ(table.LastColumn(), 3);
}

TEST(FileOutputTable, BoolCellsPrintTrueOrFalseAndReadAsOneOrZero)
{
    FileOutputTable table;
    table.SetCell(0, 0, true);
    table.SetCell(1, 0, false);
    // Column 1 gets no cell in row 2. The comma layout leaves that entry empty, giving "true,",
    // while the fixed-width layout prints "-" for it.
    table.SetCell(0, 1, 2.5);
    table.SetCell(1, 1, 1.5);
    table.SetCell(2, 0, 7);
    table.SetCell(2, 0, true);  // replacing an int: type and value change together
    EXPECT_EQ(table.GetCellValue(0, 0), 1.0);
    EXPECT_EQ(table.GetCellValue(1, 0), 0.0);
    EXPECT_EQ(table.GetCellValue(2, 0), 1.0);
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)),
              (std::vector<std::string>{"true,2.50000", "false,1.50000", "true,"}));
    // Right-aligned like the numbers.
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kFixedWidth)),
              (std::vector<std::string>{" true 2.50000", "false 1.50000", " true       -"}));
    // Cell texts and widths are those of the last formatting. The width 5 comes from "false", the
    // longest entry of the column.
    EXPECT_EQ(table.GetCellText(1, 0), "false");
    EXPECT_EQ(table.ColumnWidth(0), 5);
}

// A row of a double, a text and an int, and a row with its double absent.
FileOutputTable& MixedTable(FileOutputTable& table)
{
    table.SetCell(0, 0, 1.5);
    table.SetCell(0, 1, "ab");
    table.SetCell(0, 2, 7);
    table.SetCell(1, 1, "longer");
    table.SetCell(1, 2, 12);
    table.SetColumnLabel(0, "x");
    table.SetColumnLabel(1, "name");
    table.SetColumnLabel(2, "n");
    table.SetColumnUnits(0, "(m)");
    // Returns the caller's own table, so that filling and formatting can be written as one
    // expression; nothing is copied and the caller keeps ownership.
    return table;
}

TEST(FileOutputTable, DelimitedLinesLeaveAbsentEntriesEmpty)
{
    FileOutputTable table;
    EXPECT_EQ(Lines(MixedTable(table).Format(FileOutputTable::kCommas)),
              (std::vector<std::string>{"x,name,n", "(m),,", "1.50000,ab,7", ",longer,12"}));
    // A new table, so that nothing worked out while formatting the first one can carry over into
    // the tab layout.
    FileOutputTable tabs;
    EXPECT_EQ(Lines(MixedTable(tabs).Format(FileOutputTable::kTabs)),
              (std::vector<std::string>{"x\tname\tn", "(m)\t\t", "1.50000\tab\t7", "\tlonger\t12"}));
}

TEST(FileOutputTable, FixedWidthAlignsNumbersRightAndTextLeft)
{
    FileOutputTable table;
    // Header entries align right even above the text column: "name" gets two blanks in front to
    // fill six places, while "ab" below it gets its blanks behind. A missing unit leaves blanks,
    // whereas a missing cell shows "-".
    MixedTable(table);
    // Widths 7 ("1.50000"), 6 ("longer"), 2 ("12"), one blank between columns.
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kFixedWidth)),
              (std::vector<std::string>{"      x   name  n", "    (m)          ", "1.50000 ab      7",
                                        "      - longer 12"}));
    // The widths leave out the blank between columns, so a full line has 7 + 1 + 6 + 1 + 2 = 17
    // characters. A column past the last one has width 0.
    EXPECT_EQ(table.ColumnWidths().Count(), 3);
    EXPECT_EQ(table.ColumnWidth(0), 7);
    EXPECT_EQ(table.ColumnWidth(1), 6);
    EXPECT_EQ(table.ColumnWidth(2), 2);
    EXPECT_EQ(table.ColumnWidth(3), 0);
}

TEST(FileOutputTable, FormatStringsReadBack)
{
    // A leading plain number sets the default digits, and each further item is a column, a letter
    // and its counts. The text is rebuilt from the stored formats, not echoed: "6" alone gives an
    // empty text because six is the default, "2F4" gains its decimals as "2F4.0", and "3S0|0F0.0"
    // comes back in column order.
    const struct {
        int columns;
        const char* formats;
        const char* readBack;
    } cases[] = {
        {4, "8|0F6.4|3S4", "8|0F6.4|3S4"},
        {2, "8|0F6.4|3S4", "8|0F6.4"},  // only columns 0..last
        {4, "6", ""},
        {4, "", ""},
        {4, " +7|x|2Q3|S4|F3.2", "7"},  // items without a column before the letter are ignored
        {4, "5|2F4", "5|2F4.0"},
        {4, "17|0F17.17|1S16", "17|0F17.17|1S16"},  // the largest counts accepted
        {4, "6|3S0|0F0.0", "6|0F0.0|3S0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formats);
        FileOutputTable table;
        // The cells exist just to fix the last column, which limits what is read back: with two
        // columns, the item for column 3 is left out.
        for (int col = 0; col < c.columns; ++col) table.SetCell(0, col, 1.0);
        table.ParseFormats(c.formats);
        EXPECT_EQ(std::string(table.GetFormatSpec().CStr()), c.readBack);
    }
}

TEST(FileOutputTable, FormatStringsApplyToTheirColumns)
{
    FileOutputTable table;
    table.SetCell(0, 0, 12.345678);
    table.SetCell(0, 1, 3.14159265358979);
    table.SetCell(0, 2, 0.000123456);
    table.ParseFormats("8|0F6.4|2S4");
    // Starts as true so that the EXPECT_FALSE below passes only if the call really wrote the flag.
    bool scientific = true;
    int digits = 0, decimals = 0;
    table.GetColumnFormat(0, scientific, digits, decimals);
    EXPECT_FALSE(scientific);
    EXPECT_EQ(digits, 6);
    EXPECT_EQ(decimals, 4);
    // Before formatting, an automatic column reports the default digits, here 8, with zero
    // decimals in fixed notation.
    table.GetColumnFormat(1, scientific, digits, decimals);  // none stored yet
    EXPECT_FALSE(scientific);
    EXPECT_EQ(digits, 8);
    EXPECT_EQ(decimals, 0);
    // 12.345678 to six digits at e = 1; pi to eight digits at e = 0; 1.23456e-4 to five digits.
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)),
              std::vector<std::string>{"12.3457,3.1415927,1.2346e-04"});
    table.GetColumnFormat(2, scientific, digits, decimals);
    EXPECT_TRUE(scientific);
    // The count after S is decimals, so S4 means one digit before the point and four behind it,
    // five significant digits in all.
    EXPECT_EQ(digits, 5);
    EXPECT_EQ(decimals, 4);
}

// Format strings come from command files. Counts beyond what a double carries, or
// below 0, are malformed: the item is ignored, and no text of the format string ever reaches
// printf as a format.
TEST(FileOutputTable, MalformedFormatItemsChangeNothing)
{
    // The text column shows which digits were in force: 1.234567 prints as "1.23457" with the
    // untouched default of six. In "7|0F40.2|0S300" the good item still counts, giving "1.234567",
    // although both items after it are dropped. S16 is the limit because its 16 decimals and the
    // leading digit make 17.
    const struct {
        const char* formats;
        const char* readBack;
        const char* text;
    } cases[] = {
        {"18", "", "1.23457"},
        {"-1", "", "1.23457"},
        {"99999999999999999999", "", "1.23457"},
        {"6|0F18.2", "", "1.23457"},
        {"6|0F6.18", "", "1.23457"},
        {"6|0F6.99999999999", "", "1.23457"},
        {"6|0F-1.2", "", "1.23457"},
        {"6|0S17", "", "1.23457"},  // 18 significant digits
        {"6|0S-1", "", "1.23457"},
        {"6|0S2147483647", "", "1.23457"},
        {"6|-1F6.2", "", "1.23457"},
        {"7|0F40.2|0S300", "7", "1.234567"},
        {"6|0S16", "6|0S16", "1.2345670000000000e+00"},
        // Conversions in the text read as no digits (0): a harmless format, printed as such.
        {"%n%s|0F%n.%s%n", "0|0F0.0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formats);
        FileOutputTable table;
        table.SetCell(0, 0, 1.234567);
        table.ParseFormats(c.formats);
        EXPECT_EQ(std::string(table.GetFormatSpec().CStr()), c.readBack);
        EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)), std::vector<std::string>{c.text});
    }
    FileOutputTable table;
    table.SetCell(0, 0, 1.234567);
    // The setters keep the same limits as the parser: a refused call leaves the earlier format in
    // place and stores nothing for the column.
    table.SetColumnFormat(0, false, 18, 2);
    table.SetColumnFormat(0, false, 6, -1);
    table.SetDefaultDigits(18);
    table.SetDefaultDigits(-1);
    EXPECT_EQ(std::string(table.GetFormatSpec().CStr()), "");
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)), std::vector<std::string>{"1.23457"});
}

TEST(FileOutputTable, DefaultDigitsRenderAgainButExplicitFormatsStay)
{
    FileOutputTable table;
    table.SetCell(0, 0, 1.234567);
    table.SetCell(0, 1, 12.345);
    table.SetColumnFormat(1, false, 3, 1);
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)), std::vector<std::string>{"1.23457,12.3"});
    // Cells already formatted get new texts at once, without another call of Format. Column 1 has
    // its own format and keeps "12.3".
    table.SetDefaultDigits(3);
    EXPECT_EQ(table.GetCellText(0, 0), "1.23");
    EXPECT_EQ(table.GetCellText(0, 1), "12.3");
    EXPECT_EQ(std::string(table.GetFormatSpec().CStr()), "3|1F3.1");
    // The magnitudes were measured once: a larger value later keeps the column's decimals.
    table.SetCell(0, 0, 1234.5);
    // The measured exponent is still that of 1.234567, namely 0, so three digits leave 3 - 1 - 0 =
    // 2 decimals and 1234.5 prints as "1234.50". Measured again, e = 3 would leave no decimals.
    EXPECT_EQ(Lines(table.Format(FileOutputTable::kCommas)), std::vector<std::string>{"1234.50,12.3"});
}

TEST(FileOutputTable, ReverseRowsMirrorsEveryColumn)
{
    // An odd count has a middle row that maps onto itself and an even count has none, so both ways
    // of pairing the rows are covered.
    for (int rows : {5, 4}) {
        SCOPED_TRACE(rows);
        FileOutputTable table;
        for (int r = 0; r < rows; ++r) table.SetCell(r, 0, r * 10);
        // A lone cell in row 0 has to move to the last row and leave row 0 absent, not hold a
        // stale copy.
        table.SetCell(0, 1, "only");
        table.ReverseRows();
        // With five rows, row 0 must now hold (5 - 1 - 0) * 10 = 40, and row 4 must hold 0.
        for (int r = 0; r < rows; ++r) EXPECT_EQ(table.GetCellValue(r, 0), (rows - 1 - r) * 10.0);
        EXPECT_EQ(table.GetCellText(rows - 1, 1), "only");
        EXPECT_EQ(table.GetCellText(0, 1), "");
        const List<String> lines = table.Format(FileOutputTable::kCommas);
        EXPECT_EQ(std::string(lines[0].CStr()), String::Format("%d,", (rows - 1) * 10).CStr());
        EXPECT_EQ(std::string(lines[rows - 1].CStr()), "0,only");
    }
}

// The complement is 1 - value. 0.25 and 1.0 are exact in binary, so the results 0.75 and 0.0 can
// be compared exactly. The int, the text and the other column must come through unchanged.
TEST(FileOutputTable, ComplementColumnChangesOnlyDoubles)
{
    FileOutputTable table;
    table.SetCell(0, 0, 0.25);
    table.SetCell(1, 0, 3);
    table.SetCell(2, 0, "x");
    table.SetCell(3, 0, 1.0);
    table.SetCell(0, 1, 0.25);
    table.ComplementColumn(0);
    EXPECT_EQ(table.GetCellValue(0, 0), 0.75);
    EXPECT_EQ(table.GetCellValue(1, 0), 3.0);
    EXPECT_EQ(table.GetCellText(2, 0), "x");
    EXPECT_EQ(table.GetCellValue(3, 0), 0.0);
    EXPECT_EQ(table.GetCellValue(0, 1), 0.25);
}

TEST(FileOutputTable, AxisAndBasisLabels)
{
    FileOutputTable table;
    // The pattern is text: conversions other than the one "%s" stay as they are.
    table.SetXYZLabels(1, true, true, "Pos-%s %d%n", "(mm)");
    // The two flags choose names and units separately. This call names the nine columns 4 to 12
    // and gives them no units; the next one sets units on columns 13 to 15 and no names, so its
    // pattern leaves no trace.
    table.SetBasisLabels(4, true, false);
    table.SetXYZLabels(13, false, true, "%s", "(in)");
    const char* names[] = {"", "Pos-X %d%n", "Pos-Y %d%n", "Pos-Z %d%n", "e1-x", "e1-y", "e1-z",
                           "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z", "", "", ""};
    const char* units[] = {"", "(mm)", "(mm)", "(mm)", "", "", "", "", "", "", "", "", "", "(in)", "(in)", "(in)"};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(table.GetColumnLabel(c), names[c]);
        EXPECT_EQ(table.GetColumnUnits(c), units[c]);
    }
    // The components are numbered like the columns they must land in, so a swapped axis or a
    // shifted start column shows up in the loop below.
    table.SetVec3(0, 1, KTools::Vec3D(1, 2, 3));
    table.SetBasis(0, 4, KTools::Vec3D(4, 5, 6), KTools::Vec3D(7, 8, 9), KTools::Vec3D(10, 11, 12));
    // Columns 13 to 15 have units but no cells, so they do not move the last column.
    EXPECT_EQ(table.LastColumn(), 12);
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(table.GetCellValue(0, c), static_cast<double>(c));
}

// Cell keys of two 16-bit halves wrapped past row 32767: row 65536 landed on row 0 and row
// 99,999 never printed.
TEST(FileOutputTable, RowsAndColumnsBeyondSixteenBits)
{
    FileOutputTable wrap;
    wrap.SetCell(0, 0, "first");
    // 65536 is 2^16, whose lower 16 bits are all zero, so a key cut to 16 bits would overwrite
    // "first". The same number is used as a column in the next line.
    wrap.SetCell(65536, 0, "far");
    wrap.SetCell(0, 65536, "wide");
    EXPECT_EQ(wrap.GetCellText(0, 0), "first");
    EXPECT_EQ(wrap.GetCellText(65536, 0), "far");
    EXPECT_EQ(wrap.LastRow(), 65536);
    EXPECT_EQ(wrap.LastColumn(), 65536);

    FileOutputTable table;
    constexpr int kRows = 100000;
    for (int r = 0; r < kRows; ++r) table.SetCell(r, 0, r);
    const List<String> lines = table.Format(FileOutputTable::kCommas);
    ASSERT_EQ(lines.Count(), kRows);
    // FAIL returns from the test at the first wrong row, so one fault in numbering does not print
    // up to 100,000 messages.
    for (int r = 0; r < kRows; ++r)
        if (std::string(lines[r].CStr()) != std::to_string(r)) FAIL() << "row " << r << " prints " << lines[r].CStr();
    EXPECT_EQ(std::string(lines[99999].CStr()), "99999");
}

// Values near 1e-6 and near 1e3 printed with commas and with tabs, read back by Python's csv
// module: each value within half a unit of its sixth significant digit.
TEST(FileOutputTable, PythonCsvReadsBothColumnsToSixDigits)
{
    // A missing interpreter fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    if (KelTest::FindOnPath("python3").empty()) FAIL() << "python3 is not installed (make deps installs python3)";
    std::vector<double> small, large;
    for (int i = 0; i < 25; ++i) {
        // The small values stay between 1e-6 and 9.3e-6, so their column is scientific. The large
        // ones run from 1000 to about 9296 and print fixed with two decimals, so one table holds
        // both notations.
        small.push_back((1.0 + 0.3456789123 * i) * 1e-6);
        large.push_back(1000.0 + 345.678912345 * i);
    }
    FileOutputTable table;
    table.SetColumnLabel(0, "Small");
    table.SetColumnLabel(1, "Large");
    table.SetColumnUnits(0, "(m)");
    table.SetColumnUnits(1, "(MPa)");
    for (int i = 0; i < 25; ++i) {
        table.SetCell(i, 0, small[i]);
        table.SetCell(i, 1, large[i]);
    }
    const std::string dir = KelTest::TempDir("file_output_table_csv");
    // The first two rows are copied as text and the others pass through float(), so a field that
    // is no number raises an error and gives a nonzero exit status. repr writes enough digits for
    // the same double to be read back.
    const char* script =
        "import csv, sys\n"
        "src, dst, sep = sys.argv[1], sys.argv[2], sys.argv[3]\n"
        "with open(src, newline='') as f, open(dst, 'w') as out:\n"
        "    rows = list(csv.reader(f, delimiter='\\t' if sep == 'tab' else ','))\n"
        "    for i, row in enumerate(rows):\n"
        "        out.write(' '.join(row if i < 2 else [repr(float(x)) for x in row]) + '\\n')\n";
    for (int type : {FileOutputTable::kCommas, FileOutputTable::kTabs}) {
        SCOPED_TRACE(type);
        const std::string src = dir + "/table" + std::to_string(type) + ".txt";
        const std::string dst = src + ".read";
        {
            // The inner block closes the stream, and so flushes it, before Python opens the file.
            // Binary mode keeps each line end a single '\n' on every platform.
            std::ofstream out(src, std::ios::binary);
            for (const String& line : table.Format(type)) out << line.CStr() << '\n';
        }
        const char* separator = type == FileOutputTable::kTabs ? "tab" : "comma";
        ASSERT_EQ(KelTest::RunProgram({"python3", "-c", script, src, dst, separator}, "", dir + "/python.log"), 0);
        std::ifstream in(dst);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "Small Large");
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "(m) (MPa)");
        for (int i = 0; i < 25; ++i) {
            ASSERT_TRUE(std::getline(in, line)) << "row " << i;
            std::istringstream fields(line);
            std::string a, b;
            fields >> a >> b;
            const double read[] = {KTools::AtofC(a), KTools::AtofC(b)};
            const double truth[] = {small[i], large[i]};
            for (int k = 0; k < 2; ++k) {
                // For 1345.68 the exponent is 3, so half a unit of the sixth digit is 0.5e-5 *
                // 1000 = 0.005, half of the last printed decimal.
                const double halfUnit = 0.5e-5 * std::pow(10.0, std::floor(std::log10(truth[k])));
                EXPECT_LE(std::abs(read[k] - truth[k]), halfUnit * (1.0 + 1e-9)) << "row " << i << " column " << k;
            }
        }
        // Two header lines and 25 rows are all there may be: a stray or blank line at the end
        // fails here.
        EXPECT_FALSE(std::getline(in, line));
    }
}

}  // namespace
