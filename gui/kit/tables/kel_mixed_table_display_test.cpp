// The mixed-cell table on a display: the user-point layout (three real columns with automatic
// decimals and an integer column) shows its values, titles, row numbers and the stipple of empty
// cells; a larger value switches the column to the scientific form; resizing keeps the cells;
// boolean cells edited through real key presses store "1" as true and "0" as false; typing into
// an integer cell reaches the grid after the pause; disabling greys the cells and enabling
// restores them.
#include "gui/kit/tables/kel_mixed_table.hpp"

#include <functional>
#include <string>

#include <FXPNGImage.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// Runs an action from a timer inside a modal loop.
class MixedCellStep : public FX::FXObject {
    FXDECLARE(MixedCellStep)
public:
    enum { ID_RUN = 1 };
    MixedCellStep() = default;
    explicit MixedCellStep(std::function<void()> run) : action(std::move(run)) {}
    long onTimeout(FX::FXObject*, FX::FXSelector, void*)
    {
        action();
        return 1;
    }
    std::function<void()> action;
};

// An object for pointer cells.
struct Tag : ObsMixedTable::CellObject {
    int id;
    explicit Tag(int i) : id(i) {}
    CellObject* Copy() const override { return new Tag(id); }
};

// Builds a plain page and answers a pointer entry holding Tag(answer); notes the entry it got.
struct TagFactory : KELMixedTable::CellEditorFactory {
    int answer = 5;
    int* seenKind;
    explicit TagFactory(int* seen) : seenKind(seen) {}
    CellEditorFactory* Copy() const override { return new TagFactory(*this); }
    KELMixedTable::CellPage* BuildPage(KELDialogBox* dialog, FX::FXComposite* parent,
                                       const ObsMixedTable::MixedTableEntry& entry) override
    {
        *seenKind = entry.kind;
        new KELDialogPanel(parent, dialog);
        struct Page : KELMixedTable::CellPage {
            int answer;
            explicit Page(int a) : answer(a) {}
            ObsMixedTable::MixedTableEntry* Result() override { return new ObsMixedTable::PointerEntry(new Tag(answer)); }
        };
        return new Page(answer);
    }
};

}  // namespace

FXDEFMAP(MixedCellStep) MixedCellStepMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, MixedCellStep::ID_RUN, MixedCellStep::onTimeout)};
FXIMPLEMENT(MixedCellStep, FX::FXObject, MixedCellStepMap, ARRAYNUMBER(MixedCellStepMap))

namespace {

class KELMixedTableDisplay : public KelTest::KitWindowTest {
protected:
    // x, y, z as reals with code 13 and automatic decimals, "front" as integers; 4 rows.
    KELMixedTable* MakePointTable(int rows = 4)
    {
        grid.SetSize(rows, 4);
        KELMixedTable* table = new KELMixedTable(window, &grid, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        table->setTableSize(rows, 4);
        const char* titles[] = {"x", "y", "z"};
        for (int j = 0; j < 3; ++j) {
            table->columns[std::size_t(j)].title = titles[j];
            table->columns[std::size_t(j)].kind = KELMixedTable::kReal;
            table->columns[std::size_t(j)].code = 13;
            table->columns[std::size_t(j)].automatic = true;
        }
        table->columns[3].title = "front";
        table->columns[3].kind = KELMixedTable::kInt;
        return table;
    }
    static std::string Text(FX::FXTable* t, int r, int c) { return t->getItemText(r, c).text(); }
    static KELMixedTblTextField* Editor(FX::FXTable* table)
    {
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(KELMixedTblTextField))) return static_cast<KELMixedTblTextField*>(w);
        return nullptr;
    }
    // A key press as the display sends it (Enter may close the editor: no release follows).
    static void Key(FX::FXWindow* w, FX::FXuint code, const char* text)
    {
        FX::FXEvent event;
        event.type = FX::SEL_KEYPRESS;
        event.code = FX::FXint(code);
        event.state = 0;
        event.text = text;
        w->handle(w, FXSEL(FX::SEL_KEYPRESS, 0), &event);
    }
    bool BoolAt(int r, int c) const
    {
        const ObsMixedTable::MixedTableEntry* e = grid.GetEntry(r, c);
        EXPECT_TRUE(e != nullptr && e->kind == 2);
        return e != nullptr && e->kind == 2 && static_cast<const ObsMixedTable::BoolEntry*>(e)->value;
    }
    ObsMixedTable grid;  // outlives the window's widgets
};

TEST_F(KELMixedTableDisplay, ShowsThePointTableWithAutomaticDecimalsAndStipples)
{
    KELMixedTable* table = MakePointTable();
    grid.SetFloat(0, 0, 2.0);
    grid.SetFloat(1, 0, 2.5);
    grid.SetFloat(2, 0, 0.125);
    grid.SetFloat(0, 1, -1.0);
    grid.SetInt(0, 3, 7);
    Show();
    ASSERT_EQ(table->getNumRows(), 4);
    ASSERT_EQ(table->getNumColumns(), 4);
    EXPECT_EQ(std::string(table->getColumnText(0).text()), "x");
    EXPECT_EQ(std::string(table->getColumnText(3).text()), "front");
    EXPECT_EQ(std::string(table->getRowText(0).text()), "1");
    EXPECT_EQ(std::string(table->getRowText(3).text()), "4");
    EXPECT_EQ(Text(table, 0, 0), "2.000");
    EXPECT_EQ(Text(table, 1, 0), "2.500");
    EXPECT_EQ(Text(table, 2, 0), "0.125");
    EXPECT_EQ(table->columns[0].code, 6);
    EXPECT_EQ(Text(table, 0, 1), "-1");
    EXPECT_EQ(Text(table, 0, 3), "7");
    EXPECT_EQ(Text(table, 3, 0), "");
    EXPECT_EQ(table->getStippleColor(), FXRGB(255, 50, 0));
    EXPECT_EQ(table->getItemStipple(3, 0), FX::STIPPLE_WHITE);
    EXPECT_EQ(table->getItemStipple(1, 1), FX::STIPPLE_WHITE);
    EXPECT_EQ(table->getItemStipple(0, 0), FX::STIPPLE_NONE);
    Screenshot("kel_mixed_table.png");

    // A value past six digits before the point: every real of the column turns scientific.
    grid.SetFloat(3, 0, 12345678.0);
    EXPECT_EQ(table->columns[0].code, KELMixedTable::kScientific);
    EXPECT_EQ(Text(table, 0, 0), "0.200000E+01");
    EXPECT_EQ(Text(table, 1, 0), "0.250000E+01");
    EXPECT_EQ(Text(table, 2, 0), "0.125000E+00");
    EXPECT_EQ(Text(table, 3, 0), "0.123457E+08");
    EXPECT_EQ(table->getItemStipple(3, 0), FX::STIPPLE_NONE);
    EXPECT_EQ(Text(table, 0, 1), "-1");  // other columns keep their form
    // Emptying it again goes back to the decimals; the cell is empty and stippled.
    grid.SetEmpty(3, 0);
    EXPECT_EQ(Text(table, 0, 0), "2.000");
    EXPECT_EQ(Text(table, 3, 0), "");
    EXPECT_EQ(table->getItemStipple(3, 0), FX::STIPPLE_WHITE);
}

TEST_F(KELMixedTableDisplay, ResizingKeepsTheCellsAndStipplesTheNewOnes)
{
    KELMixedTable* table = MakePointTable(3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) grid.SetFloat(i, j, 0.5 * (4 * i + j));
        grid.SetInt(i, 3, i + 1);
    }
    Show();
    grid.SetSize(5, 4);
    table->setTableSize(5, 4);
    ASSERT_EQ(table->getNumRows(), 5);
    EXPECT_EQ(std::string(table->columns[3].title.CStr()), "front");  // the columns stay
    int kept = 0, stippled = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i < 3) {
                // Column x holds whole numbers (no decimals), y halves, z whole numbers.
                static const char* const shown[3][4] = {
                    {"0", "0.5", "1", "1"}, {"2", "2.5", "3", "2"}, {"4", "4.5", "5", "3"}};
                const std::string expected = shown[i][j];
                EXPECT_EQ(Text(table, i, j), expected) << i << "," << j;
                kept += Text(table, i, j) == expected;
            } else {
                EXPECT_EQ(Text(table, i, j), "") << i << "," << j;
                stippled += table->getItemStipple(i, j) == FX::STIPPLE_WHITE;
            }
        }
    }
    EXPECT_EQ(kept, 12);
    EXPECT_EQ(stippled, 8);
    EXPECT_EQ(std::string(table->getRowText(4).text()), "5");
    // A copy into the grid replaces every entry and resizes the table through Reset.
    ObsMixedTable other;
    other.SetSize(2, 4);
    other.SetInt(1, 3, 99);
    grid.CopyFrom(other);
    ASSERT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(Text(table, 1, 3), "99");
    EXPECT_EQ(Text(table, 0, 0), "");
    EXPECT_EQ(table->getItemStipple(0, 0), FX::STIPPLE_WHITE);
}

TEST_F(KELMixedTableDisplay, RowNumbersReachTenThousand)
{
    grid.SetSize(10000, 1);
    KELMixedTable* table = new KELMixedTable(window, &grid);
    table->setTableSize(10000, 1);
    EXPECT_EQ(std::string(table->getRowText(999).text()), "1000");
    EXPECT_EQ(std::string(table->getRowText(9999).text()), "10000");
}

TEST_F(KELMixedTableDisplay, BooleanCellsTakeOneAndZeroTypedAtTheKeyboard)
{
    grid.SetSize(2, 2);
    KELMixedTable* table = new KELMixedTable(window, &grid, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    table->setTableSize(2, 2);
    table->columns[0].title = "open";
    table->columns[0].kind = KELMixedTable::kBool;
    table->columns[1].title = "count";
    table->columns[1].kind = KELMixedTable::kInt;
    grid.SetBool(0, 0, false);
    grid.SetBool(1, 0, true);
    Show();
    EXPECT_EQ(Text(table, 0, 0), "false");
    EXPECT_EQ(Text(table, 1, 0), "true");

    struct Case {
        int row;
        FX::FXuint key;
        const char* text;
        bool value;
    };
    // "1" makes a false cell true, "0" a true cell false, and each again the other way.
    for (const Case c : {Case{0, KEY_1, "1", true}, Case{1, KEY_0, "0", false},
                         Case{0, KEY_0, "0", false}, Case{1, KEY_1, "1", true}}) {
        table->startInput(c.row, 0);
        KELMixedTblTextField* editor = Editor(table);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        Key(editor, c.key, c.text);
        EXPECT_EQ(std::string(editor->getText().text()), c.text);  // typing replaced the selection
        Key(editor, KEY_Return, "\r");
        EXPECT_EQ(Editor(table), nullptr) << "Enter closes the editor";
        EXPECT_EQ(BoolAt(c.row, 0), c.value) << c.row << " " << c.text;
        EXPECT_EQ(Text(table, c.row, 0), c.value ? "true" : "false");
    }
    // The editor takes integer characters only; accepting its text unchanged keeps the value.
    table->startInput(1, 0);
    KELMixedTblTextField* editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::string(editor->getText().text()), "true");
    Key(editor, KEY_Return, "\r");
    EXPECT_TRUE(BoolAt(1, 0));
    table->startInput(1, 0);
    editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    Key(editor, KEY_x, "x");
    EXPECT_EQ(std::string(editor->getText().text()), "true");  // refused: the text stands
    table->cancelInput();
    Screenshot("kel_mixed_table_bool.png");
}

TEST_F(KELMixedTableDisplay, TypingIntoAnIntegerCellReachesTheGridAfterThePause)
{
    KELMixedTable* table = MakePointTable(2);
    grid.SetInt(1, 3, 3);
    Show();
    table->startInput(1, 3);
    KELMixedTblTextField* editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::string(editor->getText().text()), "3");
    Key(editor, KEY_4, "4");
    Key(editor, KEY_2, "2");
    EXPECT_EQ(grid.GetInt(1, 3), 3);  // nothing before the pause
    ASSERT_TRUE(PumpUntil([&] { return grid.GetInt(1, 3) == 42; })) << "the typing pause never arrived";
    EXPECT_EQ(Editor(table), editor);  // still open
    // A real cell takes atof's leading number on accept.
    table->acceptInput(TRUE);
    table->startInput(0, 1);
    editor = Editor(table);
    ASSERT_NE(editor, nullptr);
    Key(editor, KEY_2, "2");
    Key(editor, KEY_period, ".");
    Key(editor, KEY_5, "5");
    Key(editor, KEY_Return, "\r");
    ASSERT_EQ(grid.GetEntry(0, 1)->kind, 3);
    EXPECT_EQ(grid.GetFloat(0, 1), 2.5);
    EXPECT_EQ(Text(table, 0, 1), "2.5");
}

TEST_F(KELMixedTableDisplay, DisablingGreysTheCellsAndEnablingRestoresThem)
{
    KELMixedTable* table = MakePointTable(2);
    Show();
    table->setCellColor(0, 1, FXRGB(200, 220, 240));
    const FX::FXColor before = table->getCellColor(1, 0);
    table->disable();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table->getCellColor(k / 2, k % 2), app->getBaseColor());
    table->enable();
    EXPECT_EQ(table->getCellColor(0, 1), FXRGB(200, 220, 240));
    EXPECT_EQ(table->getCellColor(1, 0), before);
}

TEST_F(KELMixedTableDisplay, APointerCellIsEditedInItsDialog)
{
    int seenKind = -1;
    grid.SetSize(1, 1);
    KELMixedTable* table = new KELMixedTable(window, &grid, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    table->setTableSize(1, 1);
    table->columns[0].title = "object";
    table->columns[0].caption = "(edit)";
    table->columns[0].kind = KELMixedTable::kPointer;
    table->columns[0].factory.reset(new TagFactory(&seenKind));
    Show();
    std::string title;
    MixedCellStep accept([&] {
        auto* box = dynamic_cast<KELDialogBox*>(app->getModalWindow());
        if (box == nullptr) {
            app->stopModal(app->getModalWindow(), 0);
            return;
        }
        title = box->getTitle().text();
        box->handle(box, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    });
    app->addTimeout(&accept, MixedCellStep::ID_RUN, 200);
    table->startInput(0, 0);
    app->removeTimeout(&accept, MixedCellStep::ID_RUN);
    EXPECT_EQ(title, "Material Table");
    EXPECT_EQ(seenKind, 0);  // the empty cell's entry went to the page
    EXPECT_EQ(Editor(table), nullptr);  // no inline editor
    const ObsMixedTable::MixedTableEntry* e = grid.GetEntry(0, 0);
    ASSERT_TRUE(e != nullptr && e->kind == 14);
    EXPECT_EQ(static_cast<const Tag*>(static_cast<const ObsMixedTable::PointerEntry*>(e)->value)->id, 5);
    EXPECT_EQ(Text(table, 0, 0), "(edit)");
    EXPECT_EQ(table->getItemStipple(0, 0), FX::STIPPLE_NONE);
}

TEST_F(KELMixedTableDisplay, LeavesTheGridsObserversWhenDestroyed)
{
    KELMixedTable* table = MakePointTable(1);
    EXPECT_EQ(grid.observers.Count(), 1);
    delete table;
    EXPECT_EQ(grid.observers.Count(), 0);
    grid.SetFloat(0, 0, 1.0);  // tells nobody, touches nothing freed
}

}  // namespace
