// The file output preview on a display, driven through its own controls: the grid shows a table
// as it will be written, a column switched to scientific notation shows and writes "%.3e" of the
// values the test made while the other columns keep their texts (ints "%d", bools "true" and
// "false"), the grid numbers the lines of
// the file, the selector lists the tables, and the enable groups follow the column selection.
#include "gui/kit/dialogs/file_output_preview.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// Values of one decade, none near a rounding tie at three decimals.
const double kValues[] = {1.23456789, 2.71828183, 3.14159265, 9.87654321, 5.55123456};
const int kInts[] = {7, -42, 0, 123456, 99};
const bool kBools[] = {true, false, false, true, false};
constexpr int kRows = 5;

std::string Printed(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string Printed(const char* format, int v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The first widget below `root` of class T whose text is `text`.
template <class T>
T* FindByText(FXWindow* root, const char* text)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(T)) && static_cast<T*>(w)->getText() == text) return static_cast<T*>(w);
        if (T* found = FindByText<T>(w, text)) return found;
    }
    return nullptr;
}

// The spinner in the row that holds the label `text`.
FXSpinner* SpinnerBeside(FXWindow* root, const char* text)
{
    FXLabel* label = FindByText<FXLabel>(root, text);
    if (label == nullptr) return nullptr;
    for (FXWindow* w = label->getParent()->getFirst(); w != nullptr; w = w->getNext())
        if (w->isMemberOf(FXMETACLASS(FXSpinner))) return static_cast<FXSpinner*>(w);
    return nullptr;
}

void Click(FXRadioButton* radio) { radio->handle(radio, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr); }

class FileOutputPreviewDisplay : public KelTest::KitWindowTest {
protected:
    // Column 0 doubles, 1 ints, 2 texts, 3 doubles, 4 bools; names on all, units on the doubles.
    void Fill(FileOutputTable& t, bool units)
    {
        const char* names[] = {"Stress", "Cycles", "Name", "Length", "Cracked"};
        for (int c = 0; c < 5; ++c) t.SetColumnLabel(c, names[c]);
        if (units) {
            t.SetColumnUnits(0, "MPa");
            t.SetColumnUnits(3, "mm");
        }
        for (int r = 0; r < kRows; ++r) {
            t.SetCell(r, 0, kValues[r]);
            t.SetCell(r, 1, kInts[r]);
            t.SetCell(r, 2, r % 2 == 0 ? "even" : "odd");
            t.SetCell(r, 3, kValues[r] * 100);
            t.SetCell(r, 4, kBools[r]);
        }
    }
    std::vector<std::string> Column(FXTable* grid, int c)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < grid->getNumRows(); ++r) texts.push_back(grid->getItemText(r, c).text());
        return texts;
    }
};

TEST_F(FileOutputPreviewDisplay, ScientificColumnShowsAndWritesThreeDecimalsOthersUnchanged)
{
    FileOutputTable table;
    Fill(table, true);
    window->resize(900, 600);
    auto* page = new FileOutputPreview(window, &table);
    Show();
    FilePreviewTable* grid = page->PreviewTable();

    // Unit line first, then the rows; lines of the file from 2 on under a corner "1".
    ASSERT_EQ(grid->getNumRows(), kRows + 1);
    ASSERT_EQ(grid->getNumColumns(), 5);
    EXPECT_EQ(std::string(grid->getCornerButton()->getText().text()), "1");
    EXPECT_EQ(std::string(grid->getRowText(0).text()), "2");
    EXPECT_EQ(std::string(grid->getRowText(1).text()), "3");
    EXPECT_EQ(std::string(grid->getColumnText(0).text()), "Stress");
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "MPa");
    EXPECT_EQ(std::string(grid->getItemText(0, 1).text()), "");
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(std::string(grid->getItemText(r + 1, 1).text()), Printed("%d", kInts[r]));
        EXPECT_EQ(std::string(grid->getItemText(r + 1, 2).text()), r % 2 == 0 ? "even" : "odd");
        EXPECT_EQ(std::string(grid->getItemText(r + 1, 4).text()), kBools[r] ? "true" : "false") << r;
    }
    const std::vector<std::string> before0 = Column(grid, 0);
    const std::vector<std::string> before1 = Column(grid, 1);
    const std::vector<std::string> before2 = Column(grid, 2);
    const std::vector<std::string> before4 = Column(grid, 4);

    FXRadioButton* scientific = FindByText<FXRadioButton>(page, "Scientific notation");
    FXSpinner* decimals = SpinnerBeside(page, "Decimal digits: ");
    FXSpinner* sigDigits = SpinnerBeside(page, "Significant digits: ");
    ASSERT_NE(scientific, nullptr);
    ASSERT_NE(decimals, nullptr);
    ASSERT_NE(sigDigits, nullptr);
    // Nothing selected: the column format controls are off.
    EXPECT_FALSE(scientific->isEnabled());
    EXPECT_FALSE(decimals->isEnabled());

    grid->selectColumn(3, TRUE);
    EXPECT_TRUE(page->columnSelected.Get());
    EXPECT_TRUE(scientific->isEnabled());
    EXPECT_TRUE(sigDigits->isEnabled());  // fixed format shown for the column
    Click(scientific);
    EXPECT_FALSE(sigDigits->isEnabled());
    decimals->setValue(3, TRUE);
    EXPECT_EQ(page->significantDigits.Get(), 4);  // decimals plus one in scientific notation
    Screenshot("file_output_preview.png");

    EXPECT_EQ(std::string(grid->getItemText(0, 3).text()), "mm");
    for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(std::string(grid->getItemText(r + 1, 3).text()), Printed("%.3e", kValues[r] * 100)) << r;
    // Each column is its longest text plus one character wide, measured in the shown font.
    const int w = grid->getFont()->getTextWidth("0", 1);
    EXPECT_EQ(grid->getColumnWidth(3), 10 * w);  // "1.235e+02"
    EXPECT_EQ(grid->getColumnWidth(1), 7 * w);   // "123456"
    EXPECT_EQ(Column(grid, 0), before0);
    EXPECT_EQ(Column(grid, 1), before1);
    EXPECT_EQ(Column(grid, 2), before2);
    EXPECT_EQ(Column(grid, 4), before4);

    // The embedding dialog writes with the chosen delimiter: the file holds the shown texts.
    Click(FindByText<FXRadioButton>(page, "Commas"));
    ASSERT_EQ(page->delimiter.Get(), static_cast<int>(FileOutputTable::kCommas));
    const std::string path = home + "/preview.csv";
    {
        std::ofstream out(path);
        for (const KTools::String& line : table.Format(page->delimiter.Get())) out << line.CStr() << '\n';
    }
    std::ifstream in(path);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        if (!line.empty() && line.back() == ',') fields.push_back("");
        lines.push_back(fields);
    }
    ASSERT_EQ(lines.size(), static_cast<size_t>(kRows + 2));  // names, units, rows
    for (int c = 0; c < 5; ++c) {
        ASSERT_EQ(lines[0].size(), 5u);
        EXPECT_EQ(lines[0][c], grid->getColumnText(c).text());
        for (int r = 0; r <= kRows; ++r) {
            ASSERT_EQ(lines[r + 1].size(), 5u) << r;
            EXPECT_EQ(lines[r + 1][c], grid->getItemText(r, c).text()) << r << "," << c;
        }
    }
    EXPECT_EQ(lines[2][3], Printed("%.3e", kValues[0] * 100));
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(lines[r + 2][4], kBools[r] ? "true" : "false") << r;
}

TEST_F(FileOutputPreviewDisplay, SelectionExtendsWithShiftAndAPressClearsIt)
{
    FileOutputTable table;
    Fill(table, false);
    table.SetCell(0, 5, 1.0);  // six columns
    auto* page = new FileOutputPreview(window, &table);
    Show();
    FilePreviewTable* grid = page->PreviewTable();
    FXRadioButton* full = FindByText<FXRadioButton>(page, "Full precision");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isEnabled());

    grid->selectColumn(2, TRUE);
    grid->SetExtendSelection(true);
    grid->selectColumn(4, TRUE);
    EXPECT_EQ(grid->FirstColumn(), 2);
    EXPECT_EQ(grid->LastColumn(), 4);
    grid->SetExtendSelection(true);
    grid->selectColumn(1, TRUE);
    EXPECT_EQ(grid->FirstColumn(), 1);
    EXPECT_EQ(grid->LastColumn(), 4);
    EXPECT_TRUE(grid->isItemSelected(kRows - 1, 3));
    EXPECT_FALSE(grid->isItemSelected(0, 5));
    EXPECT_FALSE(full->isEnabled());  // default precision is off while columns are selected

    FXEvent press{};
    press.type = SEL_LEFTBUTTONPRESS;
    grid->handle(grid, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press);
    EXPECT_EQ(grid->FirstColumn(), -1);
    EXPECT_FALSE(page->columnSelected.Get());
    EXPECT_FALSE(grid->isItemSelected(kRows - 1, 3));
    EXPECT_TRUE(full->isEnabled());
    EXPECT_FALSE(FindByText<FXRadioButton>(page, "Fixed format")->isEnabled());
}

TEST_F(FileOutputPreviewDisplay, DefaultPrecisionReachesEveryTable)
{
    KTools::List<std::unique_ptr<FileOutputTable>> tables;
    for (int i = 0; i < 3; ++i) {
        tables.Append(std::make_unique<FileOutputTable>());
        tables[i]->SetCell(0, 0, 0.25 * (i + 1));
    }
    auto* page = new FileOutputPreview(window, tables, "Crack growth step:", KTools::List<KTools::String>());
    Show();
    EXPECT_EQ(tables.Count(), 0);
    // The selector offers the table numbers.
    FXListBox* selector = nullptr;
    for (FXWindow* w = page->getFirst()->getFirst(); w != nullptr && selector == nullptr; w = w->getNext())
        for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext())
            if (c->isMemberOf(FXMETACLASS(FXListBox))) selector = static_cast<FXListBox*>(c);
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->getNumItems(), 3);
    EXPECT_EQ(std::string(selector->getItemText(2).text()), "2");

    // Quarters (decimal exponent -1): d significant digits are d decimals.
    FilePreviewTable* grid = page->PreviewTable();
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "0.250000");
    Click(FindByText<FXRadioButton>(page, "Full precision"));
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "0.25000000000000000");
    page->tableIndex.Set(2);
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "0.75000000000000000");
    Click(FindByText<FXRadioButton>(page, "Limited "));
    FXSpinner* figures = SpinnerBeside(page, " significant figures");
    ASSERT_NE(figures, nullptr);
    figures->setValue(4, TRUE);
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "0.7500");
    page->tableIndex.Set(-2);  // from the end: the second table
    EXPECT_EQ(std::string(grid->getItemText(0, 0).text()), "0.5000");
    EXPECT_EQ(std::string(page->Current()->GetCellText(0, 0).CStr()), "0.5000");
}

TEST_F(FileOutputPreviewDisplay, FortyRowsShowThirtyNumberedAsFileLines)
{
    for (const bool units : {false, true}) {
        FileOutputTable table;
        for (int r = 0; r < 40; ++r) table.SetCell(r, 0, r);
        if (units) table.SetColumnUnits(0, "mm");
        auto* page = new FileOutputPreview(window, &table);
        FilePreviewTable* grid = page->PreviewTable();
        const int rows = units ? 41 : 40;
        ASSERT_EQ(grid->getNumRows(), rows);
        EXPECT_EQ(grid->getVisibleRows(), 30);
        EXPECT_EQ(std::string(grid->getRowText(0).text()), "2");
        EXPECT_EQ(std::string(grid->getRowText(rows - 1).text()), std::to_string(rows + 1));
        // With one table there is no selector row.
        for (FXWindow* w = page->getFirst()->getFirst(); w != nullptr; w = w->getNext())
            for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext())
                EXPECT_FALSE(c->isMemberOf(FXMETACLASS(FXListBox)));
        delete page;
    }
}

}  // namespace
