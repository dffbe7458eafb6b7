// The grid form on a display: column widths, row height and default size from children of
// known default sizes (worked out here from those sizes and the spacing), where the children
// land, hidden and unplaced children, the grid fixed at the first measuring, focus moving row
// by row and column by column, and the form's command table. A screenshot of a form is kept.
#include "gui/kit/controls/kel_form.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// A child that asks for exactly the size it is given.
class SizedBox : public FXFrame {
public:
    SizedBox(FXComposite* parent, int w, int h, FXuint opts = 0)
        : FXFrame(parent, FRAME_NONE | opts, 0, 0, 0, 0, 0, 0, 0, 0), width_(w), height_(h)
    {
        setBackColor(FXRGB(40, 40, 160));
    }
    FXint getDefaultWidth() override { return width_; }
    FXint getDefaultHeight() override { return height_; }

private:
    int width_, height_;
};

struct Placed {
    FXWindow* child;
    int column, row, colSpan, rowSpan, hAlign, vAlign;
};

class KelFormTest : public KelTest::KitWindowTest {
protected:
    // The origin of `child` relative to the form.
    static void OriginIn(KELForm* form, FXWindow* child, int& x, int& y)
    {
        x = y = 0;
        child->translateCoordinatesTo(x, y, form, 0, 0);
    }
    static FXEvent KeyEvent()
    {
        FXEvent e;
        e.type = SEL_KEYPRESS;
        return e;
    }
};

TEST_F(KelFormTest, GridFromKnownDefaultSizes)
{
    const int hs = 6, vs = 3;
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, hs, vs);
    struct Want {
        int w, h, column, row, colSpan, rowSpan, hAlign;
    };
    const std::vector<Want> wanted = {
        {80, 20, 0, 0, 1, 1, 0}, {45, 26, 1, 0, 1, 1, 2}, {120, 18, 2, 0, 1, 1, 1},
        {60, 22, 0, 1, 1, 1, 0}, {95, 20, 1, 1, 1, 1, 2}, {30, 24, 2, 1, 1, 1, 1},
        {150, 20, 0, 2, 2, 1, 2},  // 75 to each of columns 0 and 1
    };
    std::vector<SizedBox*> boxes;
    for (const Want& s : wanted) {
        boxes.push_back(new SizedBox(form, s.w, s.h));
        form->PlaceLastChild(s.column, s.row, s.colSpan, s.rowSpan, s.hAlign, 2);
    }
    // A hidden child is measured too; a child without a cell is not.
    auto* hidden = new SizedBox(form, 140, 10);
    form->PlaceLastChild(2, 3, 1, 1, 0, 2);
    hidden->hide();
    auto* unplaced = new SizedBox(form, 500, 90);

    const std::vector<int> expectedWidths = {std::max({80, 60, 150 / 2}), std::max({45, 95, 150 / 2}),
                                             std::max({120, 30, 140})};
    const int expectedRow = 26;  // the tallest placed child, hidden or not
    ASSERT_EQ(form->ColumnCount(), 3);
    EXPECT_EQ(form->RowCount(), 4);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(form->ColumnWidth(c), expectedWidths[c]) << "column " << c;
    EXPECT_EQ(form->RowHeight(), expectedRow);
    const int sum = expectedWidths[0] + expectedWidths[1] + expectedWidths[2];
    EXPECT_EQ(form->getDefaultWidth(), sum + 4 * hs);
    EXPECT_EQ(form->getDefaultHeight(), 4 * expectedRow + 5 * vs);

    Show();
    // Each child where its column, row and alignment put it, from the form's top left corner.
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Want& s = wanted[i];
        int cellX = (s.column + 1) * hs, cellW = (s.colSpan - 1) * hs;
        for (int c = 0; c < s.column; ++c) cellX += expectedWidths[c];
        for (int c = s.column; c < s.column + s.colSpan; ++c) cellW += expectedWidths[c];
        const int shift = s.hAlign == 1 ? cellW - s.w : s.hAlign == 2 ? (cellW - s.w) / 2 : 0;
        EXPECT_EQ(boxes[i]->getX(), cellX + shift) << "child " << i;
        EXPECT_EQ(boxes[i]->getY(), s.row * expectedRow + (s.row + 1) * vs + (expectedRow - s.h) / 2) << "child " << i;
        EXPECT_EQ(boxes[i]->getWidth(), s.w) << "child " << i;
        EXPECT_EQ(boxes[i]->getHeight(), s.h) << "child " << i;
    }
    // The child without a cell is left where the toolkit made it.
    EXPECT_EQ(unplaced->getX(), 0);
    EXPECT_EQ(unplaced->getY(), 0);
    Screenshot("kel_form_known_sizes.png");
}

TEST_F(KelFormTest, EmptyFormIsTheSpacing)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 5, 7);
    EXPECT_EQ(form->getDefaultWidth(), 5);
    EXPECT_EQ(form->getDefaultHeight(), 7);
    EXPECT_EQ(form->ColumnCount(), 0);
    EXPECT_EQ(form->RowCount(), 0);
}

TEST_F(KelFormTest, DialogRowsOfLabelsFieldsAndButtons)
{
    auto* form = new KELForm(window, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    std::vector<std::vector<FXWindow*>> columns(3);
    auto add = [&](FXWindow* w, int column, int row, int colSpan, int hAlign) {
        form->PlaceLastChild(column, row, colSpan, 1, hAlign, 2);
        if (colSpan == 1) columns[column].push_back(w);
    };
    add(new FXLabel(form, "Crack depth a:"), 0, 0, 1, 0);
    add(new FXTextField(form, 10), 1, 0, 1, 2);
    add(new FXLabel(form, "mm"), 2, 0, 1, 0);
    add(new FXLabel(form, "Half length c:"), 0, 1, 1, 0);
    add(new FXTextField(form, 14), 1, 1, 1, 2);
    add(new FXLabel(form, "mm"), 2, 1, 1, 0);
    add(new FXLabel(form, "Orientation:"), 0, 2, 1, 0);
    add(new FXComboBox(form, 8, nullptr, 0, FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK), 1, 2, 1, 2);
    auto* apply = new FXButton(form, "Apply", nullptr, nullptr, 0, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    add(apply, 0, 3, 2, 2);
    // Measured once the fonts exist, as in a dialog: a label's size comes from its font.
    Show();

    int sum = 0, tallest = 0;
    for (int c = 0; c < 3; ++c) {
        int widest = 0;
        for (FXWindow* w : columns[c]) widest = std::max(widest, w->getDefaultWidth());
        EXPECT_EQ(form->ColumnWidth(c), std::max(widest, c < 2 ? apply->getDefaultWidth() / 2 : 0)) << c;
        sum += form->ColumnWidth(c);
    }
    for (FXWindow* w = form->getFirst(); w != nullptr; w = w->getNext()) tallest = std::max(tallest, w->getDefaultHeight());
    EXPECT_EQ(form->RowHeight(), tallest);
    EXPECT_EQ(form->getDefaultWidth(), sum + 4 * 4);
    EXPECT_EQ(form->getDefaultHeight(), 4 * tallest + 5 * 4);

    // The first field beside the widest label of column 0, centred in its cell.
    FXWindow* depth = columns[1][0];
    EXPECT_EQ(depth->getX(), 4 + form->ColumnWidth(0) + 4 + (form->ColumnWidth(1) - depth->getDefaultWidth()) / 2);
    EXPECT_EQ(depth->getY(), 4 + (tallest - depth->getDefaultHeight()) / 2);
    // The button fills its two columns and the gap between them.
    EXPECT_EQ(apply->getX(), 4);
    EXPECT_EQ(apply->getWidth(), form->ColumnWidth(0) + 4 + form->ColumnWidth(1));
    EXPECT_EQ(apply->getY(), 3 * tallest + 4 * 4 + (tallest - apply->getDefaultHeight()) / 2);
    Screenshot("kel_form_dialog_rows.png");
}

TEST_F(KelFormTest, DefaultExtentOfOneTakesTheCurrentSize)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* box = new SizedBox(form, 1, 1);
    box->resize(70, 33);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(form->ColumnWidth(0), 70);
    EXPECT_EQ(form->RowHeight(), 33);
}

TEST_F(KelFormTest, GridIsFixedAtTheFirstMeasuring)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new SizedBox(form, 100, 20);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    EXPECT_FALSE(form->Measured());
    EXPECT_EQ(form->getDefaultWidth(), 108);
    EXPECT_TRUE(form->Measured());
    auto* late = new SizedBox(form, 300, 50);
    form->PlaceLastChild(1, 0, 1, 1, 0, 0);
    EXPECT_EQ(form->getDefaultWidth(), 108);
    EXPECT_EQ(form->getDefaultHeight(), 28);
    EXPECT_EQ(form->ColumnCount(), 1);
    Show();
    // Laid out in a column the grid never measured: no width of its own, after one gap.
    EXPECT_EQ(late->getX(), 100 + 2 * 4);
    EXPECT_EQ(late->getY(), 4);
}

TEST_F(KelFormTest, PlacingAgainReplacesTheCell)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* box = new SizedBox(form, 40, 10);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    form->PlaceLastChild(2, 1, 1, 1, 1, 2);
    const KELForm::Cell* cell = form->CellOf(box);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->column, 2);
    EXPECT_EQ(cell->row, 1);
    EXPECT_EQ(cell->hAlign, 1);
    EXPECT_EQ(form->ColumnCount(), 3);
    EXPECT_EQ(form->ColumnWidth(0), 0);
    EXPECT_EQ(form->ColumnWidth(2), 40);
}

TEST_F(KelFormTest, FillHintsStretchAcrossTheCell)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new SizedBox(form, 90, 40);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    auto* both = new SizedBox(form, 30, 10, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    form->PlaceLastChild(0, 1, 1, 1, 1, 1);  // the fill wins over the alignment
    Show();
    EXPECT_EQ(both->getX(), 4);
    EXPECT_EQ(both->getY(), 40 + 2 * 4);
    EXPECT_EQ(both->getWidth(), 90);
    EXPECT_EQ(both->getHeight(), 40);
}

TEST_F(KelFormTest, HiddenChildIsNotPositioned)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new SizedBox(form, 50, 20);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    auto* hidden = new SizedBox(form, 60, 30);
    form->PlaceLastChild(1, 0, 1, 1, 0, 0);
    hidden->hide();
    const int madeWidth = hidden->getWidth();
    Show();
    EXPECT_EQ(form->ColumnWidth(1), 60);
    EXPECT_EQ(form->RowHeight(), 30);
    EXPECT_EQ(hidden->getX(), 0);
    EXPECT_EQ(hidden->getWidth(), madeWidth);  // as the toolkit made it, not the 60 of its cell
}

// Fields on a 2 x 3 grid with a label row between: up and down move row by row past children
// that cannot take the focus, left and right column by column.
TEST_F(KelFormTest, FocusMovesRowByRowAndColumnByColumn)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* topLeft = new FXTextField(form, 6);
    form->PlaceLastChild(0, 0, 1, 1, 0, 2);
    auto* topRight = new FXTextField(form, 6);
    form->PlaceLastChild(1, 0, 1, 1, 0, 2);
    new FXLabel(form, "between");
    form->PlaceLastChild(0, 1, 2, 1, 0, 2);
    auto* bottomLeft = new FXTextField(form, 6);
    form->PlaceLastChild(0, 2, 1, 1, 0, 2);
    auto* bottomRight = new FXTextField(form, 6);
    form->PlaceLastChild(1, 2, 1, 1, 0, 2);
    Show();
    FXEvent key = KeyEvent();

    // No focus yet: down offers the children from the first.
    ASSERT_EQ(form->getFocus(), nullptr);
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_DOWN, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), topLeft);

    ASSERT_EQ(form->getFocus(), topLeft);
    // Down skips the label's row; the first field of the row below wins.
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_DOWN, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), bottomLeft);
    // Nothing below the last row: not handled, the focus stays.
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_DOWN, 0), &key), 0);
    EXPECT_EQ(form->getFocus(), bottomLeft);
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_RIGHT, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), topRight);  // first in child order of the next column
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_RIGHT, 0), &key), 0);
    bottomRight->setFocus();
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_UP, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), topLeft);
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_UP, 0), &key), 0);
    bottomRight->setFocus();
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_LEFT, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), topLeft);
}

TEST_F(KelFormTest, WithoutFocusUpAndLeftStartFromTheLastChild)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXTextField(form, 6);
    form->PlaceLastChild(0, 0, 1, 1, 0, 2);
    auto* last = new FXTextField(form, 6);
    form->PlaceLastChild(1, 1, 1, 1, 0, 2);
    new FXLabel(form, "no focus here");  // cannot take the focus: the field before it does
    form->PlaceLastChild(0, 2, 2, 1, 0, 2);
    Show();
    FXEvent key = KeyEvent();
    ASSERT_EQ(form->getFocus(), nullptr);
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_UP, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), last);
}

TEST_F(KelFormTest, FocusPassesOverHiddenChildren)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* first = new FXTextField(form, 6);
    form->PlaceLastChild(0, 0, 1, 1, 0, 2);
    auto* hidden = new FXTextField(form, 6);
    form->PlaceLastChild(0, 1, 1, 1, 0, 2);
    auto* last = new FXTextField(form, 6);
    form->PlaceLastChild(0, 2, 1, 1, 0, 2);
    Show();
    hidden->hide();
    FXEvent key = KeyEvent();
    first->setFocus();
    EXPECT_EQ(form->handle(form, FXSEL(SEL_FOCUS_DOWN, 0), &key), 1);
    EXPECT_EQ(form->getFocus(), last);
}

struct Calls {
    std::vector<int> seen;
};

void Record(void* data)
{
    static_cast<Calls*>(data)->seen.push_back(static_cast<int>(static_cast<Calls*>(data)->seen.size()));
}

void RecordTwice(void* data)
{
    auto* calls = static_cast<Calls*>(data);
    calls->seen.push_back(100);
    calls->seen.push_back(100);
}

TEST_F(KelFormTest, CommandTableCallsTheRegisteredCallbackWithItsData)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    Calls a, b;
    EXPECT_EQ(form->AddCommand(&Record, &a), 54);
    EXPECT_EQ(form->AddCommand(&RecordTwice, &b), 55);
    EXPECT_EQ(form->handle(nullptr, FXSEL(SEL_COMMAND, 55), nullptr), 1);
    EXPECT_EQ(form->handle(nullptr, FXSEL(SEL_COMMAND, 54), nullptr), 1);
    EXPECT_EQ(a.seen, std::vector<int>{0});
    EXPECT_EQ(b.seen, (std::vector<int>{100, 100}));
    // An id of the range with nothing registered is not handled.
    EXPECT_EQ(form->handle(nullptr, FXSEL(SEL_COMMAND, 60), nullptr), 0);
    // A button with the form as its target reaches the callback.
    auto* button = new FXButton(form, "Go", nullptr, form, 54);
    form->PlaceLastChild(0, 0, 1, 1, 0, 2);
    Show();
    const size_t before = a.seen.size();
    EXPECT_EQ(button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr), 1);
    EXPECT_EQ(a.seen.size(), before + 1);
}

TEST_F(KelFormTest, CommandIdsEndAt154)
{
    auto* form = new KELForm(window, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    Calls calls;
    int last = 0;
    for (int id = 54; id <= 154; ++id) last = form->AddCommand(&Record, &calls);
    EXPECT_EQ(last, 154);
    EXPECT_EQ(form->AddCommand(&Record, &calls), -1);
    EXPECT_EQ(form->handle(nullptr, FXSEL(SEL_COMMAND, 154), nullptr), 1);
    EXPECT_EQ(calls.seen.size(), 1u);
}

}  // namespace
