// The plain grid of typed numbers on a display: resizing keeps the rows that remain and numbers
// the rows, completeness refuses cells that are only the start of a number (also in the open
// editor), the columns read back by atof's rule, and an edit is passed on to the table's target.
#include "gui/kit/plots/float_table.hpp"

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

std::string Text(const FX::FXString& s) { return std::string(s.text()); }

class FloatTableDisplay : public KelTest::KitWindowTest {
protected:
    FloatTable* MakeTable(int rows)
    {
        FloatTable* table = new FloatTable(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        table->setTableSize(0, 2);
        table->setColumnText(0, "a");
        table->setColumnText(1, "b");
        table->SetNumRows(rows);
        return table;
    }
    static FX::FXTextField* Editor(FX::FXTable* table)
    {
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FX::FXTextField))) return static_cast<FX::FXTextField*>(w);
        return nullptr;
    }
};

// Forwards what the table tells its target.
struct Listener : FX::FXObject {
    FXDECLARE(Listener)
public:
    FX::FXSelector got = 0;
    std::string text;
    long onAny(FX::FXObject*, FX::FXSelector sel, void* ptr)
    {
        got = sel;
        if (FXSELTYPE(sel) == FX::SEL_CHANGED && ptr != nullptr) text = static_cast<const char*>(ptr);
        return 1;
    }
};
FXDEFMAP(Listener) ListenerMap[] = {FXMAPTYPES(FX::SEL_NONE, FX::SEL_LAST, Listener::onAny)};
FXIMPLEMENT(Listener, FX::FXObject, ListenerMap, ARRAYNUMBER(ListenerMap))

}  // namespace

TEST_F(FloatTableDisplay, ResizingKeepsTheRowsThatRemainAndNumbersThem)
{
    FloatTable* table = MakeTable(3);
    table->SetCornerLabel("Block");
    Show();
    const char* values[3][2] = {{"1.5", "-2"}, {"3e2", "4"}, {".5", "6"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) table->setItemText(r, c, values[r][c]);
    table->SetNumRows(5);
    ASSERT_EQ(table->getNumRows(), 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Text(table->getItemText(r, c)), values[r][c]);
    for (int r = 3; r < 5; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Text(table->getItemText(r, c)), "");
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(table->getRowText(r)), std::to_string(r + 1));
    EXPECT_EQ(Text(table->getColumnText(1)), "b");
    EXPECT_EQ(Text(table->getCornerButton()->getText()), "Block");
    EXPECT_EQ(table->getRowHeaderWidth(),
              table->getCornerButton()->getFont()->getTextWidth("Block", 5) + 12);
    EXPECT_FALSE(table->IsComplete());  // rows 4 and 5 are empty
    WaitLaidOut(window);
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "float_table.png");

    table->SetNumRows(2);
    ASSERT_EQ(table->getNumRows(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Text(table->getItemText(r, c)), values[r][c]);
    EXPECT_TRUE(table->IsComplete());
    // The values by atof: the columns in row order.
    const auto columns = table->GetColumns();
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns[0][0], 1.5);
    EXPECT_EQ(columns[0][1], 300.0);
    EXPECT_EQ(columns[1][0], -2.0);
    EXPECT_EQ(columns[1][1], 4.0);
    // More rows than fit: ten shown, a vertical scroll bar always.
    table->SetNumRows(12);
    EXPECT_EQ(table->getVisibleRows(), 10);
    EXPECT_EQ(table->getScrollStyle() & (FX::VSCROLLER_ALWAYS | FX::VSCROLLER_NEVER), FX::VSCROLLER_ALWAYS);
}

TEST_F(FloatTableDisplay, CompletenessRefusesTheStartOfANumber)
{
    FloatTable* table = MakeTable(1);
    Show();
    table->setItemText(0, 1, "2");
    struct Case {
        const char* text;
        bool complete;
    };
    const Case cases[] = {{"-", false}, {".", false}, {"E", false}, {"e", false}, {"", false},
                          {"1e", true},  {"7", true},  {"-.", true}};
    for (const Case& k : cases) {
        table->setItemText(0, 0, k.text);
        EXPECT_EQ(table->IsComplete(), k.complete) << "cell '" << k.text << "'";
    }
    // The open editor's text stands for its cell.
    table->setItemText(0, 0, "5");
    for (const Case& k : cases) {
        table->startInput(0, 0);
        FX::FXTextField* editor = Editor(table);
        ASSERT_NE(editor, nullptr);
        editor->setText(k.text);
        EXPECT_EQ(table->IsComplete(), k.complete) << "editor '" << k.text << "'";
        table->cancelInput();
    }
    EXPECT_TRUE(table->IsComplete());
    // Negative indices start no edit.
    table->startInput(-1, 0);
    EXPECT_EQ(Editor(table), nullptr);
}

TEST_F(FloatTableDisplay, TheEditorTakesOnlyRealNumbersAndItsChangeReachesTheTarget)
{
    Listener listener;
    FloatTable* table = MakeTable(1);
    table->setTarget(&listener);
    table->setSelector(77);
    Show();
    table->setItemText(0, 0, "8");
    table->startInput(0, 0);
    FX::FXTextField* editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->getTextStyle() & FX::TEXTFIELD_REAL);
    EXPECT_TRUE(editor->getTextStyle() & FX::TEXTFIELD_ENTER_ONLY);
    EXPECT_EQ(Text(editor->getText()), "8");
    table->handle(editor, FXSEL(FX::SEL_CHANGED, FX::FXTable::ID_ACCEPT_INPUT), (void*)"12.5");
    EXPECT_EQ(listener.got, FXSEL(FX::SEL_CHANGED, 77));
    EXPECT_EQ(listener.text, "12.5");
    table->cancelInput();
}

TEST_F(FloatTableDisplay, DoubleSizeDoublesEveryTableOfTheRun)
{
    // Read by the first table of the process (ctest runs this test alone in its process), kept
    // for the second although the setting has changed in between.
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    FloatTable* first = new FloatTable(window);
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    FloatTable* second = new FloatTable(window);
    FX::FXTable* plain = new FX::FXTable(window);
    ASSERT_TRUE(FloatTable::DoubleSize());
    for (FloatTable* t : {first, second}) {
        EXPECT_EQ(t->getDefColumnWidth(), 2 * plain->getDefColumnWidth());
        EXPECT_EQ(t->getDefRowHeight(), 2 * plain->getDefRowHeight());
        EXPECT_EQ(t->getColumnHeaderHeight(), t->getDefRowHeight());
    }
}
