// The toggle lists and the radio list on a display, driven by press and release events: clicks
// reach the observed list or value, changes of the value reach the pictures, batches and the
// reset of a list of the wrong length are seen by the other observers, the scrolling list's rows
// and scroll bars, and a screenshot of the lists beside the slider.
#include "gui/kit/controls/kel_toggle_lists.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/controls/kel_slider.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

using namespace FX;

namespace {

struct Note {
    int kind;
    int index;
    bool value;
};

// Another observer of the list: what it was told, in order.
class ListRecorder : public ListObserver<bool> {
public:
    void Update(ObsList<bool>*, int kind, int index, bool* value) override { notes.push_back({kind, index, *value}); }
    std::vector<int> Kinds() const
    {
        std::vector<int> k;
        for (const Note& n : notes) k.push_back(n.kind);
        return k;
    }
    std::vector<Note> notes;
};

class IntRecorder : public IntObserver {
public:
    void Update(int value, int) override { values.push_back(value); }
    std::vector<int> values;
};

KTools::List<KTools::String> Labels(int n)
{
    static const char* names[] = {"Surface A", "Surface B", "Contact 1", "Contact 2", "Step 1",
                                  "Step 2",    "Step 3",    "Step 4",    "Step 5",    "Step 6"};
    KTools::List<KTools::String> labels;
    for (int i = 0; i < n; ++i) labels.Append(names[i]);
    return labels;
}

ObsList<bool> Flags(std::initializer_list<bool> values)
{
    ObsList<bool> list;
    for (bool v : values) list.KTools::List<bool>::Append(v);
    return list;
}

FXEvent MouseEvent(FXuint type, FXint x, FXint y)
{
    FXEvent ev;
    ev.type = type;
    ev.win_x = x;
    ev.win_y = y;
    ev.root_x = x;
    ev.root_y = y;
    ev.code = LEFTBUTTON;
    return ev;
}

void Press(FXWindow* w, FXPoint p)
{
    FXEvent ev = MouseEvent(SEL_LEFTBUTTONPRESS, p.x, p.y);
    w->handle(w, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
}

void Release(FXWindow* w, FXPoint p)
{
    FXEvent ev = MouseEvent(SEL_LEFTBUTTONRELEASE, p.x, p.y);
    w->handle(w, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
}

// A point of the shown list over item `item`, found on its laid-out window; (-1, -1) when none.
template <class ListWidget>
FXPoint PointOf(ListWidget* list, int item)
{
    for (int y = 1; y < list->getHeight(); y += 2)
        for (int x = 1; x < list->getWidth(); x += 3)
            if (list->getItemAt(x, y) == item) return FXPoint(FXshort(x), FXshort(y));
    return FXPoint(-1, -1);
}

bool Element(const ObsList<bool>& list, int i) { return list[i]; }

class ToggleListsDisplay : public KelTest::KitWindowTest {
protected:
    FXVerticalFrame* Frame() { return new FXVerticalFrame(window, LAYOUT_FILL); }

    template <class ListWidget>
    void Click(ListWidget* list, int item)
    {
        const FXPoint p = PointOf(list, item);
        ASSERT_GE(p.x, 0) << "item " << item << " not shown";
        Press(list, p);
        Release(list, p);
    }
};

TEST_F(ToggleListsDisplay, ClicksToggleTheBoundListAndValueChangesMoveThePictures)
{
    ObsList<bool> list = Flags({false, true, false});
    ListRecorder other;
    list.AddObserver(&other);
    auto* toggles = new KELToggleList(&list, Labels(3), Frame());
    Show();
    ASSERT_EQ(toggles->getNumItems(), 3);
    EXPECT_EQ(toggles->getItemMiniIcon(0), toggles->OffIcon());
    EXPECT_EQ(toggles->getItemMiniIcon(1), toggles->OnIcon());
    EXPECT_TRUE(other.notes.empty());  // a list of the right length is shown as it is

    Click(toggles, 0);
    EXPECT_TRUE(Element(list, 0));
    EXPECT_EQ(toggles->getItemMiniIcon(0), toggles->OnIcon());
    ASSERT_EQ(other.notes.size(), 1u);
    EXPECT_EQ(other.notes[0].kind, 1);
    EXPECT_EQ(other.notes[0].index, 0);
    EXPECT_TRUE(other.notes[0].value);
    Click(toggles, 1);
    EXPECT_FALSE(Element(list, 1));
    EXPECT_EQ(toggles->getItemMiniIcon(1), toggles->OffIcon());

    // Press on one item, release on another: nothing; the press is kept for a later release.
    other.notes.clear();
    Press(toggles, PointOf(toggles, 2));
    Release(toggles, PointOf(toggles, 0));
    EXPECT_TRUE(other.notes.empty());
    EXPECT_EQ(toggles->PressedIndex(), 2);
    Release(toggles, PointOf(toggles, 2));
    EXPECT_TRUE(Element(list, 2));
    EXPECT_EQ(toggles->PressedIndex(), -1);

    // The list's own change reaches the picture; inside a batch only at its end.
    bool off = false;
    list.SetAt(2, &off);
    EXPECT_EQ(toggles->getItemMiniIcon(2), toggles->OffIcon());
    list.BeginUpdate();
    bool on = true;
    list.SetAt(1, &on);
    EXPECT_EQ(toggles->getItemMiniIcon(1), toggles->OffIcon());
    list.EndUpdate();
    EXPECT_EQ(toggles->getItemMiniIcon(1), toggles->OnIcon());

    // Program code sets one element: the others see a batch, no element notification.
    other.notes.clear();
    toggles->SetItemState(2, true);
    EXPECT_TRUE(Element(list, 2));
    EXPECT_EQ(toggles->getItemMiniIcon(2), toggles->OnIcon());
    EXPECT_EQ(other.Kinds(), (std::vector<int>{5, 6}));

    // Items follow the list's clear and append.
    list.Clear();
    EXPECT_EQ(toggles->getNumItems(), 0);
    list.Append(&on);
    ASSERT_EQ(toggles->getNumItems(), 1);
    EXPECT_EQ(toggles->getItemMiniIcon(0), toggles->OnIcon());
    list.RemoveObserver(&other);
}

TEST_F(ToggleListsDisplay, AListOfTheWrongLengthIsResetToAllOffInOneBatch)
{
    ObsList<bool> list = Flags({true});
    ListRecorder other;
    list.AddObserver(&other);
    auto* toggles = new KELToggleList(&list, Labels(3), Frame());
    EXPECT_EQ(other.Kinds(), (std::vector<int>{5, 0, 2, 2, 2, 6}));
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Element(list, i));
        EXPECT_EQ(toggles->getItemMiniIcon(i), toggles->OffIcon());
        EXPECT_EQ(toggles->getItemText(i), FXString(Labels(3)[i].c_str()));
    }

    // Rebinding to another list leaves the first one's observers without the control.
    ObsList<bool> second = Flags({true, true});
    toggles->SetItems(&second, Labels(2));
    EXPECT_EQ(list.observers.Count(), 1);
    EXPECT_EQ(second.observers.Count(), 1);
    EXPECT_EQ(second.Count(), 2);
    EXPECT_FALSE(Element(second, 0));
    EXPECT_EQ(toggles->getNumItems(), 2);
    list.RemoveObserver(&other);
    delete toggles;
    EXPECT_EQ(second.observers.Count(), 0);
}

TEST_F(ToggleListsDisplay, ExclusiveModeLeavesOnlyTheClickedItemOn)
{
    ObsList<bool> list = Flags({true, false, true});
    auto* toggles = new KELToggleList(&list, Labels(3), Frame(), nullptr, 0, 0, 0, 0, 0, 0, true);
    Show();
    Click(toggles, 1);
    EXPECT_EQ((std::vector<bool>{list[0], list[1], list[2]}), (std::vector<bool>{false, true, false}));
    Click(toggles, 2);
    EXPECT_EQ((std::vector<bool>{list[0], list[1], list[2]}), (std::vector<bool>{false, false, true}));
    // Clicking the item that is on turns it off: the release first clears all.
    Press(toggles, PointOf(toggles, 0));
    Release(toggles, PointOf(toggles, 1));
    EXPECT_EQ((std::vector<bool>{list[0], list[1], list[2]}), (std::vector<bool>{false, false, false}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(toggles->getItemMiniIcon(i), toggles->OffIcon());
}

TEST_F(ToggleListsDisplay, ScrollingListShowsAtMostTheVisibleRows)
{
    ObsList<bool> few = Flags({false, true, false});
    ObsList<bool> many = Flags({false, false, false, false, false, false, false, true});
    FXHorizontalFrame* row = new FXHorizontalFrame(window, LAYOUT_FILL);
    auto* small = new KELScrollToggleList(&few, Labels(3), 5, new FXVerticalFrame(row, LAYOUT_FILL_X));
    auto* big = new KELScrollToggleList(&many, Labels(8), 5, new FXVerticalFrame(row, LAYOUT_FILL_X));
    Show();
    EXPECT_FALSE(small->Scrolling());
    EXPECT_EQ(small->VisibleCount(), 3);
    EXPECT_EQ(small->getScrollStyle() & 0x78000u, 0x78000u);
    EXPECT_EQ(small->getDefaultHeight(), 3 * small->getItemHeight(0));
    EXPECT_FALSE(small->verticalScrollBar()->shown());
    EXPECT_FALSE(small->horizontalScrollBar()->shown());

    EXPECT_TRUE(big->Scrolling());
    EXPECT_EQ(big->VisibleCount(), 5);
    EXPECT_EQ(big->getDefaultHeight(), 5 * big->getItemHeight(0));
    EXPECT_TRUE(big->verticalScrollBar()->shown());
    EXPECT_FALSE(big->horizontalScrollBar()->shown());
    EXPECT_EQ(big->getItemIcon(7), big->OnIcon());

    Click(small, 2);
    EXPECT_TRUE(Element(few, 2));
    EXPECT_EQ(small->getItemIcon(2), small->OnIcon());
    bool off = false;
    few.SetAt(1, &off);
    EXPECT_EQ(small->getItemIcon(1), small->OffIcon());
    // A cleared list keeps the rows (they follow the labels); a click then writes nothing.
    few.Clear();
    EXPECT_EQ(small->getNumItems(), 3);
    Click(small, 0);
    EXPECT_EQ(few.Count(), 0);
}

TEST_F(ToggleListsDisplay, ScrollingListShorterThanItsLabelsIsNeverReadPastItsEnd)
{
    ObsList<bool> one = Flags({true});
    auto* list = new KELScrollToggleList(&one, Labels(3), 5, Frame());
    Show();
    ASSERT_EQ(list->getNumItems(), 3);
    EXPECT_EQ(list->getItemIcon(0), list->OnIcon());
    EXPECT_EQ(list->getItemIcon(2), list->OffIcon());
    Click(list, 2);  // no element to toggle: nothing written, nothing appended
    EXPECT_EQ(one.Count(), 1);
    EXPECT_EQ(list->getItemIcon(2), list->OffIcon());
    Click(list, 0);
    EXPECT_FALSE(Element(one, 0));
}

TEST_F(ToggleListsDisplay, RadioListChoosesOneIndexOfItsValue)
{
    ObsInt chosen(3);
    IntRecorder other;
    chosen.AddObserver(&other);
    auto* radio = new KELRadioList(&chosen, Labels(5), Frame());
    EXPECT_EQ(chosen.Get(), 0);  // building resets to the first item and says so
    EXPECT_EQ(other.values, (std::vector<int>{0}));
    Show();
    EXPECT_EQ(radio->getItemMiniIcon(0), radio->OnIcon());
    EXPECT_EQ(radio->getDefaultWidth(), radio->getContentWidth());
    EXPECT_EQ(radio->getDefaultHeight(), radio->getContentHeight());

    Click(radio, 3);
    EXPECT_EQ(chosen.Get(), 3);
    EXPECT_EQ(radio->CurrentIndex(), 3);
    EXPECT_EQ(radio->getItemMiniIcon(3), radio->OnIcon());
    EXPECT_EQ(radio->getItemMiniIcon(0), radio->OffIcon());

    chosen.Set(7);  // outside the items: the old one off, none on
    for (int i = 0; i < 5; ++i) EXPECT_EQ(radio->getItemMiniIcon(i), radio->OffIcon()) << i;
    EXPECT_EQ(radio->CurrentIndex(), 7);
    chosen.Set(2);
    EXPECT_EQ(radio->getItemMiniIcon(2), radio->OnIcon());

    // Press on one, release on another: no choice.
    Press(radio, PointOf(radio, 4));
    Release(radio, PointOf(radio, 1));
    EXPECT_EQ(chosen.Get(), 2);

    radio->SetItems(Labels(4));
    EXPECT_EQ(radio->getNumItems(), 4);
    EXPECT_EQ(chosen.Get(), 2);
    EXPECT_EQ(radio->CurrentIndex(), 2);
    chosen.RemoveObserver(&other);
    delete radio;
    EXPECT_EQ(chosen.observers.Count(), 0);
}

TEST_F(ToggleListsDisplay, ScreenshotOfTheListsAndTheSlider)
{
    ObsList<bool> flags = Flags({true, false, true});
    ObsList<bool> steps = Flags({false, true, false, false, true, false, false, false});
    ObsInt chosen;
    auto* slider = new KELSlider(window, nullptr, 0, FXuint(SLIDER_NORMAL) | LAYOUT_FILL_X);
    slider->setRange(0, 10);
    slider->setValue(4);
    FXHorizontalFrame* row = new FXHorizontalFrame(window, LAYOUT_FILL);
    new KELToggleList(&flags, Labels(3), new FXVerticalFrame(row, LAYOUT_FILL));
    new KELScrollToggleList(&steps, Labels(8), 5, new FXVerticalFrame(row, LAYOUT_FILL));
    auto* radio = new KELRadioList(&chosen, Labels(4), new FXVerticalFrame(row, LAYOUT_FILL));
    Show();
    chosen.Set(2);
    RunIdle();
    FXPNGImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    EXPECT_GT(DarkPixels(image, radio), 0);
    EXPECT_GT(DarkPixels(image, slider), 0);
    Keep(image, "toggle_lists_and_slider.png");
}

}  // namespace
