// The tables of numbers on a display, driven by the toolkit's messages with its timers run by
// the test: typing into a cell editor reaches the observed table after the typing pause while
// the editor stays open, accepting stores the number and shows its formatted text, moves wrap
// around the grid, and an observed table's changes show in the grid.
#include "gui/kit/controls/kel_float_table.hpp"

#include <cstdio>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

struct CellLog : FloatTableObserver {
    int changes = 0;
    double last = 0;
    void CellChanged(ObsFloatTable*, int, int, double value) override
    {
        ++changes;
        last = value;
    }
};

class KELFloatTableDisplay : public KelTest::KitWindowTest {
protected:
    KELObsgFloatFixedSizeTable* MakeTable()
    {
        observed.AppendRow();
        observed.AppendRow();
        observed.SetValue(0, 0, 1234.5);
        observed.SetValue(0, 1, -2500000);
        observed.SetValue(0, 2, 0.0000123);
        observed.SetValue(1, 0, 0.000000123);
        observed.SetValue(1, 1, 0);
        observed.SetValue(1, 2, 1e6);
        return new KELObsgFloatFixedSizeTable(window, &observed, {"a", "b", "c"}, {"first", "second"}, nullptr, 0,
                                              FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    }
    // The open cell editor, a child of the table.
    static KELTblTextField* Editor(FX::FXTable* table)
    {
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(KELTblTextField))) return static_cast<KELTblTextField*>(w);
        return nullptr;
    }
    static std::string Expected(const char* format, double v)
    {
        char text[64];
        std::snprintf(text, sizeof text, format, v);
        return text;
    }
    ObsFloatTable observed;
};

TEST_F(KELFloatTableDisplay, ShowsTheObservedValuesFormatted)
{
    KELObsgFloatFixedSizeTable* table = MakeTable();
    Show();
    ASSERT_EQ(table->getNumRows(), 2);
    ASSERT_EQ(table->getNumColumns(), 3);
    EXPECT_EQ(std::string(table->getColumnText(1).text()), "b");
    EXPECT_EQ(std::string(table->getRowText(1).text()), "second");
    EXPECT_EQ(std::string(table->getItemText(0, 0).text()), Expected("%12.6f", 1234.5));
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), Expected("%12.6e", -2500000));
    EXPECT_EQ(std::string(table->getItemText(0, 2).text()), Expected("%12.6f", 0.0000123));
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), Expected("%12.6e", 0.000000123));
    EXPECT_EQ(std::string(table->getItemText(1, 2).text()), Expected("%12.6e", 1e6));
    EXPECT_TRUE(table->IsComplete());
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "kel_float_table.png");
    // A change of the observed value shows; one outside the grid is not shown and harms nothing.
    observed.SetValue(1, 1, 999999.9);
    EXPECT_EQ(std::string(table->getItemText(1, 1).text()), Expected("%12.6f", 999999.9));
    observed.SetValue(1, 5, 3.0);
    // While suspended nothing shows; the end of the update refreshes.
    observed.BeginUpdate();
    observed.Clear();
    EXPECT_EQ(std::string(table->getItemText(1, 1).text()), Expected("%12.6f", 999999.9));
    observed.AppendRow();
    observed.SetValue(0, 0, 7.0);
    observed.EndUpdate();
    EXPECT_EQ(std::string(table->getItemText(0, 0).text()), Expected("%12.6f", 7.0));
    observed.Clear();
    EXPECT_EQ(std::string(table->getItemText(0, 0).text()), "");
    EXPECT_FALSE(table->IsComplete());
}

TEST_F(KELFloatTableDisplay, TypingReachesTheObservedTableAfterThePause)
{
    KELObsgFloatFixedSizeTable* table = MakeTable();
    CellLog log;
    observed.AddObserver(&log);
    Show();
    table->startInput(0, 1);
    KELTblTextField* editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::string(editor->getText().text()), Expected("%12.6e", -2500000));
    // The text is all selected: typing replaces it.
    editor->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)"12");
    EXPECT_EQ(std::string(editor->getText().text()), "12");
    EXPECT_EQ(log.changes, 0);  // nothing before the pause
    ASSERT_TRUE(PumpUntil([&] { return log.changes > 0; })) << "the typing pause never arrived";
    EXPECT_EQ(observed.GetValue(0, 1), 12.0);
    EXPECT_EQ(Editor(table), editor);  // still open, its text left alone
    EXPECT_EQ(std::string(editor->getText().text()), "12");
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), Expected("%12.6e", -2500000));

    table->acceptInput(TRUE);
    EXPECT_EQ(Editor(table), nullptr);
    EXPECT_EQ(observed.GetValue(0, 1), 12.0);
    EXPECT_EQ(log.changes, 2);
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), Expected("%12.6f", 12.0));
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), "   12.000000");
    observed.RemoveObserver(&log);
}

TEST_F(KELFloatTableDisplay, AcceptRightAfterTypingStoresTheNumberPrefix)
{
    KELObsgFloatFixedSizeTable* table = MakeTable();
    Show();
    table->startInput(1, 2);
    KELTblTextField* editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    editor->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)"2.5e");
    table->handle(editor, FXSEL(FX::SEL_COMMAND, FX::FXTable::ID_ACCEPT_INPUT), nullptr);
    EXPECT_EQ(Editor(table), nullptr);
    EXPECT_EQ(observed.GetValue(1, 2), 2.5);  // atof's prefix rule
    // The editor's typing timer went with it: running the timers now changes nothing.
    observed.SetValue(1, 2, 4.0);
    // fixed wait: the gone timer must NOT write; nothing marks that it will not
    PumpFor(1000);
    EXPECT_EQ(observed.GetValue(1, 2), 4.0);
}

TEST_F(KELFloatTableDisplay, DoubleSizeDoublesTheDefaultCells)
{
    // The class reads the setting at its first construction in the process: alone in its process
    // (as ctest runs it) this table is the first and is doubled.
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    KELFloatTable* table = new KELFloatTable(window);
    FX::FXTable* plain = new FX::FXTable(window);
    const int factor = KELFloatTable::DoubleSize() ? 2 : 1;
    EXPECT_EQ(table->getDefColumnWidth(), factor * plain->getDefColumnWidth());
    EXPECT_EQ(table->getDefRowHeight(), factor * plain->getDefRowHeight());
    EXPECT_EQ(table->getColumnHeaderHeight(), table->getDefRowHeight() + (factor == 2 ? 0 : 1));
    // Enabled cells are white, disabled ones the base colour.
    table->disable();
    EXPECT_EQ(table->getCellColor(1, 1), app->getBaseColor());
    table->enable();
    EXPECT_EQ(table->getCellColor(0, 1), FXRGB(255, 255, 255));
}

TEST_F(KELFloatTableDisplay, AnEmptyCellUnderAnEditorWithTextCountsAsFilled)
{
    KELObsgFloatFixedSizeTable* table = MakeTable();
    Show();
    table->setItemText(1, 1, "");
    EXPECT_FALSE(table->IsComplete());
    table->startInput(1, 1);
    ASSERT_NE(Editor(table), nullptr);
    EXPECT_FALSE(table->IsComplete());  // the editor is empty too
    Editor(table)->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)"5");
    EXPECT_TRUE(table->IsComplete());
    table->cancelInput();
    EXPECT_FALSE(table->IsComplete());
}

TEST_F(KELFloatTableDisplay, MovesWrapAroundTheGrid)
{
    KELObsgFloatFixedSizeTable* table = MakeTable();
    Show();
    table->setCurrentItem(1, 2);
    table->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_RIGHT), nullptr);
    EXPECT_EQ(table->getCurrentRow(), 0);
    EXPECT_EQ(table->getCurrentColumn(), 0);
    table->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_LEFT), nullptr);
    EXPECT_EQ(table->getCurrentRow(), 1);
    EXPECT_EQ(table->getCurrentColumn(), 2);
    table->setCurrentItem(0, 2);
    table->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_RIGHT), nullptr);
    EXPECT_EQ(table->getCurrentRow(), 1);
    EXPECT_EQ(table->getCurrentColumn(), 0);
    table->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_LEFT), nullptr);
    EXPECT_EQ(table->getCurrentRow(), 0);
    EXPECT_EQ(table->getCurrentColumn(), 2);
}

}  // namespace
