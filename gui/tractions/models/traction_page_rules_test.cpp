// The crack-face traction pages' rules: cells read strictly, validity and next page by hand, and
// the 2-D radial table file against the closed form it was made from.
#include "gui/tractions/models/traction_page_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using namespace TractionPages;

// Each literal becomes the text of one table row, so the item count is the row count and "" stands
// for a cell nobody filled in.
List<String> Texts(std::initializer_list<const char*> items)
{
    List<String> texts;
    for (const char* item : items) texts.Append(item);
    return texts;
}

// Runs each text through both CellStateOf and ParseCell, so the state and the parsed value cannot
// drift apart: a value may exist exactly when the state is kNumber.
TEST(TractionPageCells, NumbersAreReadWholeOrNotAtAll)
{
    struct Case {
        const char* text;
        CellState state;
        double value;
    };
    // The third member counts only for kNumber rows; the zeros of the other rows are never
    // compared. "0x10", "inf" and "nan" are here because strtod would take them whole, and "1e999"
    // because it overflows a double and so is no finite number.
    const Case cases[] = {
        {"1.5", CellState::kNumber, 1.5},     {" -2e3 ", CellState::kNumber, -2000.0},
        {"+.5", CellState::kNumber, 0.5},     {"5.", CellState::kNumber, 5.0},
        {"\t7E-1", CellState::kNumber, 0.7},  {"0", CellState::kNumber, 0.0},
        {"1,5e3", CellState::kBad, 0},        {"12..5", CellState::kBad, 0},
        {"O.5", CellState::kBad, 0},          {"1,5", CellState::kBad, 0},
        {"inf", CellState::kBad, 0},          {"nan", CellState::kBad, 0},
        {"0x10", CellState::kBad, 0},         {"1e", CellState::kBad, 0},
        {"--1", CellState::kBad, 0},          {"1 2", CellState::kBad, 0},
        {"1e999", CellState::kBad, 0},        {"-", CellState::kBad, 0},
        {"", CellState::kEmpty, 0},           {"   ", CellState::kEmpty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CellStateOf(c.text), c.state);
        const std::optional<double> value = ParseCell(c.text);
        // ASSERT leaves the test at the first mismatch, so the cases after it do not run; the
        // SCOPED_TRACE text names the cell that failed.
        ASSERT_EQ(value.has_value(), c.state == CellState::kNumber);
        if (value) {
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
}

TEST(TractionPageNext, TemperaturePageOnlyForANewLoadStepOfAModelWithTemperatures)
{
    struct Case {
        IntEntry hasTemp, loadStep;
        int next;
    };
    // Both conditions must hold for 0. The row {5, -1, 0} shows that any non-zero "has_temp" will
    // do, not just 1, and {1, 0, 1} that load step 0 is not negative. An absent load step counts
    // as 0 and therefore finishes as well.
    const Case cases[] = {
        {1, -1, 0},  {1, 0, 1},  {1, 2, 1},  {1, std::nullopt, 1}, {0, -1, 1},
        {std::nullopt, -1, 1}, {5, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TemperatureRuleNextPage(c.hasTemp, c.loadStep), c.next);
}

TEST(TractionPagePolynomial, WarningsFollowTheEntries)
{
    const Vec3D zero{0.0, 0.0, 0.0};
    const Vec3D ez{0.0, 0.0, 1.0};
    // A new page: b and c zero, four empty cells.
    PolynomialPageCheck check = CheckPolynomialPage(zero, zero, 3, Texts({"", "", "", ""}));
    EXPECT_TRUE(check.showForceWarning);
    EXPECT_TRUE(check.showVariationWarning);
    EXPECT_TRUE(check.showTableWarning);
    EXPECT_FALSE(check.valid);
    // A non-zero b hides only the b warning.
    check = CheckPolynomialPage(Vec3D{0.0, -2.0, 0.0}, zero, 3, Texts({"", "", "", ""}));
    EXPECT_FALSE(check.showForceWarning);
    EXPECT_TRUE(check.showVariationWarning);
    EXPECT_TRUE(check.showTableWarning);

    // Order 3 needs the four coefficients a0 to a3, so four number cells together with two
    // non-zero directions are the smallest entry that makes this page valid.
    check = CheckPolynomialPage(ez, ez, 3, Texts({"1", "2", "3", "4"}));
    EXPECT_FALSE(check.showTableWarning);
    EXPECT_TRUE(check.valid);
    // A cell that is no number keeps the page invalid as an empty one does.
    check = CheckPolynomialPage(ez, ez, 3, Texts({"1", "1,5", "3", "4"}));
    EXPECT_TRUE(check.showTableWarning);
    EXPECT_FALSE(check.valid);
    // Rows beyond the order are not looked at; an order of -1 is never valid.
    EXPECT_TRUE(CheckPolynomialPage(ez, ez, 1, Texts({"1", "2", "x"})).valid);
    // With order -1 there is no cell to look at, hence no bad one, and both directions are
    // non-zero. Only the test on the order itself can make this page invalid.
    EXPECT_FALSE(CheckPolynomialPage(ez, ez, -1, List<String>()).valid);
}

TEST(TractionPagePolynomial, CoefficientsAreReadUpToTheOrderAndNeverGuessed)
{
    // Order 2 reads rows 0 to 2, that is order + 1 = 3 values; the fourth text "4" is left alone.
    const std::optional<List<double>> read = ReadCoefficients(Texts({"1", "2", "3", "4"}), 2);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->Count(), 3);
    EXPECT_EQ((*read)[0], 1.0);
    EXPECT_EQ((*read)[1], 2.0);
    EXPECT_EQ((*read)[2], 3.0);
    // Order 1 needs two rows. The second one fails in three ways in turn: no number, empty, and
    // missing from the list. Each time the whole result is nothing, although the first coefficient
    // reads well.
    EXPECT_FALSE(ReadCoefficients(Texts({"1", "1,5"}), 1).has_value());
    EXPECT_FALSE(ReadCoefficients(Texts({"1", ""}), 1).has_value());
    EXPECT_FALSE(ReadCoefficients(Texts({"1"}), 1).has_value());
}

TEST(TractionPagePolynomial, TypedCoefficientsSurviveAnOrderChange)
{
    List<String> texts = Texts({"1.5", "", "", ""});
    // Shrinking to order 1 keeps min(4, 2) = 2 texts; growing back to order 3 keeps those two and
    // adds two empty rows. Row 0 survives both steps, while text in rows 2 and 3 would be lost by
    // the first.
    texts = CoefficientTextsAfterOrderChange(texts, 1);
    ASSERT_EQ(texts.Count(), 2);
    texts = CoefficientTextsAfterOrderChange(texts, 3);
    ASSERT_EQ(texts.Count(), 4);
    EXPECT_EQ(texts[0], String("1.5"));
    for (int row = 1; row < 4; ++row) EXPECT_TRUE(texts[row].IsEmpty());
    EXPECT_EQ(CoefficientTextsAfterOrderChange(texts, -1).Count(), 0);
}

TEST(TractionPagePolynomial, AShortCoefficientListLeavesRowsToFill)
{
    List<double> coefficients;
    coefficients.Append(0.25);
    // "%g" keeps six significant digits, so this value is shown as -1.23457e+06 and would read
    // back as -1234570.
    coefficients.Append(-1234567.0);
    const List<String> texts = CoefficientTextsOf(coefficients, 3);
    ASSERT_EQ(texts.Count(), 4);
    EXPECT_EQ(texts[0], String("0.25"));
    EXPECT_EQ(texts[1], String("-1.23457e+06"));
    EXPECT_TRUE(texts[2].IsEmpty());
    EXPECT_TRUE(texts[3].IsEmpty());
    // Both directions are non-zero here, so it is the two unfilled rows that keep the page
    // invalid.
    EXPECT_FALSE(CheckPolynomialPage(Vec3D{1, 0, 0}, Vec3D{1, 0, 0}, 3, texts).valid);
}

TEST(TractionPageRadial1D, TheOffsetAlongTheAxisIsDisabled)
{
    EXPECT_TRUE(OffsetComponentEnabled(1, 0));
    EXPECT_FALSE(OffsetComponentEnabled(1, 1));
    EXPECT_TRUE(OffsetComponentEnabled(1, 2));
    EXPECT_FALSE(OffsetComponentEnabled(0, 0));
    EXPECT_FALSE(OffsetComponentEnabled(2, 2));
}

// Joins the extensions with blanks so that one string comparison checks their number and their
// order at once.
String Extensions(const FilePatterns& patterns)
{
    List<String> parts;
    for (int k = 0; k < patterns.Count(); ++k) parts.Append(patterns[k].extension);
    return String::Join(parts, ' ');
}

TEST(TractionPageExternal, CodesAndFilePatterns)
{
    // The codes come back in rising bit order, not by label: 2 | 8 gives 2 and then 8.
    const List<int> codes = OfferedAnalysisCodes(2 | 8);
    ASSERT_EQ(codes.Count(), 2);
    EXPECT_EQ(AnalysisCodeLabel(codes[0]), String("ANSYS"));
    EXPECT_EQ(AnalysisCodeLabel(codes[1]), String("NASTRAN"));
    // 63 also has bit 1 set, which is not among the offered codes, so six set bits give five
    // buttons.
    EXPECT_EQ(OfferedAnalysisCodes(63).Count(), 5);

    EXPECT_EQ(Extensions(ExternalMeshPatterns(32)), String("hd5 h5"));
    // Code 32 has no results type of its own, which leaves the closing "dtp" entry as the only
    // one, at index 0.
    EXPECT_EQ(Extensions(ExternalResultsPatterns(32)), String("dtp"));
    EXPECT_EQ(ExternalResultsPatterns(32)[0].description, String("Kelvane dtp"));
    EXPECT_EQ(Extensions(ExternalMeshPatterns(8)), String("dat nas bdf"));
    EXPECT_EQ(Extensions(ExternalResultsPatterns(4)), String("odb fil rpt dtp"));
    EXPECT_EQ(Extensions(ExternalResultsPatterns(16)), String("e dtp"));
    EXPECT_EQ(Extensions(TemperatureFilePatterns(16)), String("fi"));
    EXPECT_EQ(Extensions(TemperatureFilePatterns(32)), String("hd5 h5"));

    EXPECT_TRUE(MeshPageValid("a.cdb", "a.str"));
    EXPECT_FALSE(MeshPageValid("", "a.str"));
    EXPECT_FALSE(MeshPageValid("a.cdb", ""));
}

TEST(TractionPageTemperature, SourceThreeAndTheFileName)
{
    EXPECT_TRUE(SameResultsSourceEnabled(6));
    EXPECT_FALSE(SameResultsSourceEnabled(1));
    EXPECT_FALSE(SameResultsSourceEnabled(std::nullopt));
    EXPECT_EQ(TemperatureFileAfterApply(4, "t.inp"), String("t.inp"));
    EXPECT_TRUE(TemperatureFileAfterApply(1, "t.inp").IsEmpty());
    EXPECT_TRUE(TemperatureFileAfterApply(0, "t.inp").IsEmpty());
}

// sigma(r, z) = 100 - r^2 + 3 z on radial distances r_i and axial coordinates z_j.
double Sigma(double r, double z) { return 100.0 - r * r + 3.0 * z; }

// Builds a table of 7 radial by 5 axial values. The unequal counts make swapped axes show up in
// the row and column counts. The values are computed from the stored axis entries, with the radial
// index first in the key.
KTools::InterpTable SigmaTable(double r0, double dr, double z0, double dz)
{
    KTools::InterpTable table;
    for (int i = 0; i < 7; ++i) table.xs.Append(r0 + dr * i);
    for (int j = 0; j < 5; ++j) table.ys.Append(z0 + dz * j);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 5; ++j)
            table.values.Insert(KTools::InterpTable::CellKey{i, j}, Sigma(table.xs[i], table.ys[j]));
    return table;
}

TEST(TractionPageRadialTable, RoundTripGivesTheClosedFormBack)
{
    struct Case {
        double r0, dr, z0, dz;
        char separator;
        double tolerance;  // relative: six significant digits in the text
    };
    // Tolerance 0 asks for equality: with r = 2.5 and z = -1 the value 90.75 is exact in binary
    // and fits six digits. Rounding to six significant digits moves a number by at most 5e-6 of
    // its size, hence the bound of the long decimals.
    const Case cases[] = {
        {0.0, 0.5, -2.0, 1.0, '\t', 0.0},          // short decimals: exact
        {0.0, 0.5, -2.0, 1.0, ',', 0.0},
        {0.0123, 0.371, -1.77, 0.913, '\t', 5e-6},  // long decimals: six digits kept
        {0.0123, 0.371, -1.77, 0.913, ',', 5e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator == ',' ? "comma" : "tab");
        const KTools::InterpTable table = SigmaTable(c.r0, c.dr, c.z0, c.dz);
        std::stringstream file;
        WriteRadialTable(file, table, c.separator);
        const RadialTableText text = ReadRadialTable(file);
        ASSERT_EQ(text.RowCount(), 7);
        ASSERT_EQ(text.ColumnCount(), 5);
        EXPECT_TRUE(text.Complete());
        const std::optional<KTools::InterpTable> back = RadialTableFromText(text);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->xs.Count(), 7);
        ASSERT_EQ(back->ys.Count(), 5);
        EXPECT_EQ(back->logX, 0);
        EXPECT_EQ(back->logY, 0);
        for (int i = 0; i < 7; ++i) {
            const double r = c.r0 + c.dr * i;
            EXPECT_NEAR(back->xs[i], r, c.tolerance * std::abs(r));
            for (int j = 0; j < 5; ++j) {
                const double z = c.z0 + c.dz * j;
                // The axial coordinates do not depend on the row, so one pass over them is enough.
                if (i == 0) {
                    EXPECT_NEAR(back->ys[j], z, c.tolerance * std::abs(z));
                }
                // Lookup gives a pointer that is null for a lacking cell, so it is asserted before
                // it is read.
                const double* value = back->values.Lookup(KTools::InterpTable::CellKey{i, j});
                ASSERT_NE(value, nullptr);
                EXPECT_NEAR(*value, Sigma(r, z), c.tolerance * std::abs(Sigma(r, z)));
            }
        }
    }
}

TEST(TractionPageRadialTable, TheWrittenTextHasTheCornerAndTheLineEnds)
{
    KTools::InterpTable table;
    table.xs.Append(0.5);
    table.ys.Append(1.0);
    table.ys.Append(2.0);
    table.values.Insert({0, 0}, 10.0);
    table.values.Insert({0, 1}, 1.0 / 3.0);
    std::ostringstream tab, comma;
    WriteRadialTable(tab, table, '\t');
    WriteRadialTable(comma, table, ',');
    // The line of axial coordinates opens with the separator, leaving an empty corner above the
    // radial column, and 1/3 is cut to six digits.
    EXPECT_EQ(tab.str(), "\t1\t2\n0.5\t10\t0.333333\n");
    EXPECT_EQ(comma.str(), ",1,2\n0.5,10,0.333333\n");
}

TEST(TractionPageRadialTable, ABadCellIsKeptAndMarkedNotReadAsANumber)
{
    // The first item of the first line is "0", without a comma, so the file is split at blanks and
    // tabs and "1,5" stays one cell. Split at the comma, that row would have one traction too many
    // and be refused.
    std::istringstream file("\t0\t1\n0.5\t1,5\t2\n1\t3\t4\n");
    const RadialTableText text = ReadRadialTable(file);
    ASSERT_EQ(text.RowCount(), 2);
    ASSERT_EQ(text.ColumnCount(), 2);
    EXPECT_EQ(text.cells[0][0], String("1,5"));
    const List<KTools::UPair<int>> bad = text.BadCells();
    ASSERT_EQ(bad.Count(), 1);
    EXPECT_EQ(bad[0].first, 0);
    EXPECT_EQ(bad[0].second, 0);
    EXPECT_FALSE(text.Complete());
    EXPECT_FALSE(RadialTableFromText(text).has_value());
}

TEST(TractionPageRadialTable, LayoutsThatAreRead)
{
    // Blank lines skipped, CR and CRLF ends, blanks as separators, a comma file with a separator
    // closing each line.
    const char* files[] = {
        "\n  \n 0  1\r0.5 1 2\r\n\r\n1 3 4\r",
        ",0,1,\n0.5,1,2,\n1,3,4,\n",
        "0,1\n0.5,1,2\n1,3,4",
    };
    for (const char* content : files) {
        SCOPED_TRACE(content);
        std::istringstream file(content);
        const RadialTableText text = ReadRadialTable(file);
        ASSERT_EQ(text.RowCount(), 2);
        ASSERT_EQ(text.ColumnCount(), 2);
        const std::optional<KTools::InterpTable> table = RadialTableFromText(text);
        ASSERT_TRUE(table.has_value());
        // All three contents describe the same table, with radial 0.5 and 1, axial 0 and 1, and
        // tractions 1 2 above 3 4, so one set of expectations fits them all.
        EXPECT_EQ(table->xs[1], 1.0);
        EXPECT_EQ(table->ys[1], 1.0);
        EXPECT_EQ(*table->values.Lookup({1, 1}), 4.0);
        EXPECT_EQ(*table->values.Lookup({0, 0}), 1.0);
    }
}

TEST(TractionPageRadialTable, FilesThatAreNoTableAreRefusedWithTheirLine)
{
    struct Case {
        const char* content;
        int line;
    };
    const Case cases[] = {
        {"", 0},
        {"\t0\tO.1\n0.5\t1\t2\n", 1},       // an axial coordinate that is no number
        {"\t0\t1\n0.5\t1\n", 2},             // a traction short
        {"\t0\t1\n0.5\t1\t2\t3\n", 2},       // one too many
        {"\t0\t1\n0,5\t1\t2\n", 2},          // a radial distance with a decimal comma
        {"\t0\t1\n", 1},                      // no row
        {",,\n", 1},                          // no axial coordinate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::istringstream file(c.content);
        try {
            ReadRadialTable(file);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through GoogleTest.
            ADD_FAILURE() << "read as a table";
        } catch (const TableFileError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_FALSE(error.Reason().IsEmpty());
        }
    }
}

TEST(TractionPageRadialTable, AShownTableMarksTheCellsItLacks)
{
    KTools::InterpTable table;
    table.xs.Append(1.0);
    table.ys.Append(0.0);
    table.ys.Append(2.0);
    // Only cell (0, 0) of the 1 by 2 table is filled. Cell (0, 1) is shown as "nan", which counts
    // as bad, so the shown table cannot be turned back into one.
    table.values.Insert({0, 0}, 3.25);
    const RadialTableText text = RadialTableTextOf(table);
    EXPECT_EQ(text.cells[0][0], String("3.25"));
    EXPECT_EQ(text.BadCells().Count(), 1);
    EXPECT_FALSE(RadialTableFromText(text).has_value());
    // A default table has no bad cell, yet it is not complete, since at least one row and one
    // column are required.
    EXPECT_FALSE(RadialTableText().Complete());
}

}  // namespace
