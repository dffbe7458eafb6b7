// The check list of numbers on a display: the list's values and flags shown as formatted cells
// and drawn ticks, a real pointer click on a check box (sent through the X server) flipping the
// entry's flag with one message, the buttons' batches, a disabled list ignoring clicks, and an
// accepted edit reaching the list.
#include "gui/kit/tables/kel_chk_float_list.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "testsupport/windows/kit_window_testing.hpp"

// Last: the X library's macros would otherwise break the test framework's names.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace {

struct Message {
    int kind, index;
    double value;
    bool checked;
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "(" << m.kind << ", " << m.index << ", " << m.value << ", " << m.checked << ")";
}

struct Log : CheckListObserver<double> {
    void Update(ObsCheckList<double>*, int kind, int index, double* value, bool checked) override
    {
        messages.push_back({kind, index, *value, checked});
    }
    std::vector<Message> messages;
};

class KELChkFloatListDisplay : public KelTest::KitWindowTest {
protected:
    KELChkFloatList* Make()
    {
        list.Append(1.0, true);
        list.Append(0.5, false);
        list.Append(2.25, true);
        list.AddObserver(&log);
        auto* widget = new KELChkFloatList(&list, {"front 1", "front 2", "front 3"}, "grow", "factor", window,
                                           nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        widget->Core()->setVisibleRows(3);  // the caller sizes the table: every row in sight
        return widget;
    }

    // A left click on the check box of `row` as the X server delivers one: press and release
    // events sent to the table's window at the cell's centre.
    void ClickCheck(KELChkFloatListCore* core, int row)
    {
        WaitLaidOut(window);  // the click goes where the laid-out cell is
        FX::FXHeader* rows = core->getRowHeader();
        FX::FXHeader* cols = core->getColumnHeader();
        const int x = rows->getX() + rows->getWidth() + core->getColumnWidth(0) / 2;
        const int y = cols->getY() + cols->getHeight() + row * core->getRowHeight(0) + core->getRowHeight(0) / 2;
        Display* display = static_cast<Display*>(app->getDisplay());
        XEvent event{};
        event.xbutton.type = ButtonPress;
        event.xbutton.display = display;
        event.xbutton.window = Window(core->id());
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        int rx = 0, ry = 0;
        core->translateCoordinatesTo(rx, ry, app->getRootWindow(), x, y);
        event.xbutton.x_root = rx;
        event.xbutton.y_root = ry;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        event.xbutton.time = ++clock;
        ASSERT_NE(XSendEvent(display, event.xbutton.window, True, ButtonPressMask, &event), 0);
        event.xbutton.type = ButtonRelease;
        event.xbutton.state = Button1Mask;
        event.xbutton.time = ++clock;
        ASSERT_NE(XSendEvent(display, event.xbutton.window, True, ButtonReleaseMask, &event), 0);
        XFlush(display);
        RunIdle();
    }

    // The dark pixels of the check box of `row` in a capture of the core.
    int TickInk(KELChkFloatListCore* core, int row)
    {
        FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, core->getWidth(), core->getHeight());
        Capture(image, core);
        FX::FXHeader* rows = core->getRowHeader();
        FX::FXHeader* cols = core->getColumnHeader();
        const int cx = rows->getX() + rows->getWidth() + core->getColumnWidth(0) / 2;
        const int cy = cols->getY() + cols->getHeight() + row * core->getRowHeight(0) + core->getRowHeight(0) / 2;
        int ink = 0;
        EXPECT_TRUE(cx - 4 >= 0 && cy - 4 >= 0 && cx + 3 < image.getWidth() && cy + 3 < image.getHeight())
            << cx << "," << cy << " in " << image.getWidth() << "x" << image.getHeight() << " rows header " << rows->getX()
            << "+" << rows->getWidth() << " cols header " << cols->getY() << "+" << cols->getHeight();
        if (cx - 4 < 0 || cy - 4 < 0 || cx + 3 >= image.getWidth() || cy + 3 >= image.getHeight()) return -1;
        // Inside the box's inner square only (its border lines excluded): the tick alone.
        for (int y = cy - 4; y <= cy + 3; ++y)
            for (int x = cx - 4; x <= cx + 3; ++x) {
                const FX::FXColor c = image.getPixel(x, y);
                if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++ink;
            }
        return ink;
    }

    ObsCheckList<double> list;
    Log log;
    FX::FXTime clock = 1000;
};

TEST_F(KELChkFloatListDisplay, ShowsTitledRowsValuesAndTicks)
{
    KELChkFloatList* widget = Make();
    Show();
    KELChkFloatListCore* core = widget->Core();
    ASSERT_EQ(core->getNumRows(), 3);
    ASSERT_EQ(core->getNumColumns(), 2);
    EXPECT_EQ(std::string(core->getColumnText(0).text()), "grow");
    EXPECT_EQ(std::string(core->getColumnText(1).text()), "factor");
    EXPECT_EQ(std::string(core->getRowText(1).text()), "front 2");
    EXPECT_EQ(core->getRowHeaderWidth(), 100);
    // "%12.6f" of each value, written by hand.
    EXPECT_EQ(std::string(core->getItemText(0, 1).text()), "    1.000000");
    EXPECT_EQ(std::string(core->getItemText(1, 1).text()), "    0.500000");
    EXPECT_EQ(std::string(core->getItemText(2, 1).text()), "    2.250000");
    EXPECT_GT(TickInk(core, 0), 8);
    EXPECT_EQ(TickInk(core, 1), 0);
    EXPECT_GT(TickInk(core, 2), 8);
    // As wide as its parts: header, both columns, the grid line and the scroll bar.
    const int expected = 100 + core->getColumnWidth(0) + core->getColumnWidth(1) + (core->isVertGridShown() ? 1 : 0) +
                         core->verticalScrollBar()->getDefaultWidth();
    EXPECT_EQ(core->getDefaultWidth(), expected);
    EXPECT_TRUE(log.messages.empty());
    Screenshot("chk_float_list.png");
}

TEST_F(KELChkFloatListDisplay, AClickFlipsTheFlagAndASecondClickRestoresIt)
{
    KELChkFloatList* widget = Make();
    Show();
    KELChkFloatListCore* core = widget->Core();
    ClickCheck(core, 1);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_GT(TickInk(core, 1), 8);
    ClickCheck(core, 1);
    EXPECT_FALSE(list.Checked(1));
    EXPECT_EQ(TickInk(core, 1), 0);
    const std::vector<Message> expected = {{1, 1, 0.5, true}, {1, 1, 0.5, false}};
    EXPECT_EQ(log.messages, expected);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(core->isAnythingSelected());
}

TEST_F(KELChkFloatListDisplay, ADisabledListIgnoresClicks)
{
    KELChkFloatList* widget = Make();
    Show();
    KELChkFloatListCore* core = widget->Core();
    core->disable();
    ClickCheck(core, 0);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(core->isAnythingSelected());
    EXPECT_EQ(core->getCurrentRow(), -1);
}

TEST_F(KELChkFloatListDisplay, SelectAllAndUnselectAllSendOneBatch)
{
    KELChkFloatList* widget = Make();
    Show();
    auto press = [&](const char* label) {
        FX::FXButton* button = nullptr;
        for (FX::FXWindow* w = widget->getLast()->getFirst(); w != nullptr; w = w->getNext())
            if (std::string(static_cast<FX::FXButton*>(w)->getText().text()) == label)
                button = static_cast<FX::FXButton*>(w);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_EQ(button->getTarget(), widget);
        widget->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
    };
    press("Select all");
    std::vector<Message> expected = {{4, -1, 0, false}, {1, 1, 0.5, true}, {5, -1, 0, false}};
    EXPECT_EQ(log.messages, expected);
    EXPECT_TRUE(list.Checked(1));

    log.messages.clear();
    press("Select all");  // everything checked already: the batch's bounds only
    expected = {{4, -1, 0, false}, {5, -1, 0, false}};
    EXPECT_EQ(log.messages, expected);

    // Row 2's box stays checked while its flag in the list is cleared behind the widget's back.
    list.KTools::CheckList<double>::SetChecked(2, false);
    log.messages.clear();
    press("Unselect all");
    expected = {{4, -1, 0, false}, {1, 0, 1.0, false}, {1, 1, 0.5, false}, {5, -1, 0, false}};
    EXPECT_EQ(log.messages, expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(list.Checked(i)) << i;
        EXPECT_FALSE(widget->Core()->CheckItem(i)->IsChecked()) << i;
    }
}

TEST_F(KELChkFloatListDisplay, AnAcceptedEditReachesTheListAndTheCheckColumnHoldsNoNumber)
{
    KELChkFloatList* widget = Make();
    Show();
    KELChkFloatListCore* core = widget->Core();
    auto edit = [&](int row, int col, const char* text) {
        core->startInput(row, col);
        FX::FXTextField* editor = nullptr;
        for (FX::FXWindow* w = core->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FX::FXTextField))) editor = static_cast<FX::FXTextField*>(w);
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        core->acceptInput(TRUE);
    };
    edit(1, 1, "3.5");
    std::vector<Message> expected = {{1, 1, 3.5, false}};
    EXPECT_EQ(log.messages, expected);
    EXPECT_EQ(list.Value(1), 3.5);
    edit(2, 1, "abc");  // not a number: 0
    EXPECT_EQ(list.Value(2), 0.0);
    // An edit opened on a check box leaves the entry's value alone.
    log.messages.clear();
    core->startInput(0, 0);
    core->acceptInput(TRUE);
    EXPECT_EQ(list.Value(0), 1.0);
    EXPECT_TRUE(log.messages.empty());

    widget->SetValue(0, 1e7);
    EXPECT_EQ(std::string(core->getItemText(0, 1).text()), "1.000000e+07");
    widget->SetItemChecked(1, true);
    EXPECT_TRUE(core->CheckItem(1)->IsChecked());
    EXPECT_FALSE(list.Checked(1));  // the widget's box only
}

}  // namespace
