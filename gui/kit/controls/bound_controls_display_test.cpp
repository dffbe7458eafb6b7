// Controls bound to observed values on a display, driven by the toolkit's messages with its
// timers run by the test: typed numbers reach the value 200 ms after the last edit, or at once
// when the owner flushes (Accept, Finish), the field loses the focus or goes; controls on one
// value stay in step; the guard keeps a number being typed. Each test keeps a screenshot.
#include "gui/kit/controls/bound_controls.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;
using Clock = std::chrono::steady_clock;

// Counts what a value tells its observers and keeps the last value.
template <class Observer, class T>
class Recorder : public Observer {
public:
    void Update(T value, int) override
    {
        last = value;
        ++calls;
    }
    T last{};
    int calls = 0;
};
using DoubleRecorder = Recorder<DoubleObserver, double>;
using IntRecorder = Recorder<IntObserver, int>;
using BoolRecorder = Recorder<BoolObserver, bool>;

// Types the text into the field as the keyboard does: one insert command per character.
void Type(FXTextField* field, const std::string& text)
{
    for (char c : text) {
        const char one[2] = {c, '\0'};
        field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), (void*)one);
    }
}

void Backspace(FXTextField* field)
{
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_BACKSPACE), nullptr);
}

class BoundControlsDisplayTest : public KelTest::KitWindowTest {
protected:
    FXVerticalFrame* Column() { return new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y); }
};

// A value that outlives the toolkit application: what its field still holds when the
// application goes (closing the program with the user typing) must reach it.
class FieldAtExitTest : public BoundControlsDisplayTest {
protected:
    void TearDown() override
    {
        BoundControlsDisplayTest::TearDown();
        EXPECT_EQ(outlives.Get(), 8.25);
        EXPECT_EQ(outlives.observers.Count(), 0);
    }
    ObsDouble outlives{0.0};
};

TEST_F(FieldAtExitTest, EditPendingWhenTheApplicationGoesIsWritten)
{
    auto* field = new KELFloatFieldObs(&outlives, Column(), 12);
    Show();
    field->setText("");
    Type(field, "8.25");
    EXPECT_EQ(outlives.Get(), 0.0);
}

TEST_F(BoundControlsDisplayTest, FrameAndLabelMarkTheirChoice)
{
    ObsInt mode(0);
    FXVerticalFrame* column = Column();
    auto* frame = new KELHorizontalFrameObs(column, 1, FRAME_LINE);
    auto* label = new KELLabelObs(frame, "Second", 1);
    label->SetChoice(2);
    mode.AddObserver(label);
    mode.AddObserver(frame);
    Show();
    mode.Set(2);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(frame->getBorderColor(), frame->getBaseColor());
    mode.Set(1);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(frame->getBorderColor(), 0xff0000ffu);  // red
    Screenshot("bound_frame_and_label.png");
    mode.RemoveObserver(label);
    mode.RemoveObserver(frame);
}

TEST_F(BoundControlsDisplayTest, TypedRealReachesTheValue200msAfterTheLastEditAsStrtodReadsIt)
{
    ObsDouble value(1.0);
    DoubleRecorder seen;
    value.AddObserver(&seen);
    auto* field = new KELFloatFieldObs(&value, Column(), 12);
    Show();
    EXPECT_STREQ(field->getText().text(), "1");  // shown at once, as "%g"

    struct Case {
        const char* typed;
    };
    for (const Case& c : {Case{"2.5e-3"}, Case{"-0.125"}, Case{"1e5"}, Case{"7."}}) {
        field->setText("");
        seen.calls = 0;
        const auto start = Clock::now();
        Type(field, c.typed);
        EXPECT_EQ(seen.calls, 0) << c.typed;  // nothing before the pause
        ASSERT_TRUE(PumpUntil([&] { return seen.calls > 0; })) << c.typed;
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200)) << c.typed;
        // fixed wait: a second write must NOT follow; nothing marks that none will come
        PumpFor(250);
        EXPECT_EQ(seen.calls, 1) << c.typed;  // one write per pause
        EXPECT_EQ(value.Get(), std::strtod(c.typed, nullptr)) << c.typed;
        // The guard keeps the text as typed: "7." stays, not "7".
        EXPECT_STREQ(field->getText().text(), c.typed);
    }
    Screenshot("bound_real_field.png");
}

TEST_F(BoundControlsDisplayTest, AcceptRightAfterTypingWritesThePendingNumbers)
{
    ObsDouble real(0.0);
    ObsInt whole(0);
    DoubleRecorder seen;
    real.AddObserver(&seen);
    FXVerticalFrame* column = Column();
    auto* realField = new KELFloatFieldObs(&real, column, 12);
    auto* intField = new KELIntFieldObs(&whole, column, 12);
    Show();
    realField->setText("");
    intField->setText("");
    Type(realField, "3.75");
    Type(intField, "42");
    // What the dialog's Accept does before it reads its values.
    KelKit::FlushPendingEdits(window);
    EXPECT_EQ(real.Get(), 3.75);
    EXPECT_EQ(whole.Get(), 42);
    EXPECT_EQ(seen.calls, 1);
    // fixed wait: no second write may come; nothing marks that none will
    PumpFor(300);
    EXPECT_EQ(seen.calls, 1);  // the timer went with the flush: no second write
    // Nothing pending: a flush writes nothing.
    KelKit::FlushPendingEdits(window);
    EXPECT_EQ(seen.calls, 1);
    Screenshot("bound_fields_accept.png");
}

TEST_F(BoundControlsDisplayTest, FieldDestroyedRightAfterTypingWritesFirstAndNeverToAValueGone)
{
    ObsDouble kept(0.0);
    auto* lasting = new ObsDouble(0.0);
    FXVerticalFrame* column = Column();
    auto* field = new KELFloatFieldObs(&kept, column, 12);
    auto* orphan = new KELIntFieldObs(nullptr, column, 12);  // bound to nothing: harmless
    auto* late = new KELFloatFieldObs(lasting, column, 12);
    Show();
    Screenshot("bound_fields_destroyed.png");
    field->setText("");
    Type(field, "6.5");
    delete field;
    EXPECT_EQ(kept.Get(), 6.5);
    EXPECT_TRUE(kept.observers.Count() == 0);  // deregistered

    Type(orphan, "9");
    delete orphan;

    // The owner's value goes before its field (a panel's member before the toolkit's children):
    // the pending edit has nowhere to go and must not be written.
    Type(late, "1");
    delete lasting;
    delete late;
    // fixed wait: the deleted field's pending edit must NOT be written (ASan sees a late write)
    PumpFor(250);
}

TEST_F(BoundControlsDisplayTest, FocusLeavingAFieldWritesItsPendingEdit)
{
    ObsDouble a(0.0), b(0.0);
    FXVerticalFrame* column = Column();
    auto* first = new KELFloatFieldObs(&a, column, 12);
    auto* second = new KELFloatFieldObs(&b, column, 12);
    Show();
    first->setFocus();
    first->setText("");
    Type(first, "0.5");
    second->setFocus();
    EXPECT_EQ(a.Get(), 0.5);
    Screenshot("bound_fields_focus.png");
}

TEST_F(BoundControlsDisplayTest, IntegerFieldWritesOnceAfterAPauseAndShowsTheNumberAtoiReads)
{
    ObsInt value(5);
    IntRecorder seen;
    value.AddObserver(&seen);
    auto* field = new KELIntFieldObs(&value, Column(), 8);
    Show();
    EXPECT_STREQ(field->getText().text(), "5");

    // 1 and 2 typed quickly: one write, 12.
    field->setText("");
    Type(field, "1");
    RunIdle();  // typed quickly: the keys handled, no pause between them
    Type(field, "2");
    ASSERT_TRUE(PumpUntil([&] { return seen.calls > 0; }));
    // fixed wait: a second write must NOT follow; nothing marks that none will come
    PumpFor(250);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(value.Get(), 12);

    // 1, a pause, then 2: 1 and then 12.
    field->setText("");
    seen.calls = 0;
    Type(field, "1");
    ASSERT_TRUE(PumpUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(value.Get(), 1);
    Type(field, "2");
    ASSERT_TRUE(PumpUntil([&] { return seen.calls == 2; }));
    EXPECT_EQ(value.Get(), 12);

    struct Case {
        const char* typed;
        int value;
        const char* shown;
    };
    for (const Case& c : {Case{"007", 7, "7"}, Case{"-", 0, "0"}, Case{"-31", -31, "-31"}}) {
        field->setText("");
        Type(field, c.typed);
        KelKit::FlushPendingEdits(field);
        EXPECT_EQ(value.Get(), c.value) << c.typed;
        EXPECT_STREQ(field->getText().text(), c.shown) << c.typed;
        EXPECT_EQ(field->getCursorPos(), field->getText().length()) << c.typed;
    }
    Screenshot("bound_int_field.png");
}

TEST_F(BoundControlsDisplayTest, RealFieldKeepsALoneMinusAndHoldsZero)
{
    ObsDouble value(4.0);
    auto* field = new KELFloatFieldObs(&value, Column(), 8);
    Show();
    field->setText("");
    Type(field, "-");
    ASSERT_TRUE(PumpUntil([&] { return value.Get() == 0.0; }));
    EXPECT_STREQ(field->getText().text(), "-");
    Backspace(field);
    Type(field, "2");
    KelKit::FlushPendingEdits(field);
    EXPECT_EQ(value.Get(), 2.0);
}

TEST_F(BoundControlsDisplayTest, TwoControlsOnOneValueStayInStepWhileTheTypedTextIsKept)
{
    ObsDouble shared(1.0);
    ObsBool flag(false);
    FXVerticalFrame* column = Column();
    auto* a = new KELFloatFieldObs(&shared, column, 12);
    auto* b = new KELFloatFieldObs(&shared, column, 12);
    auto* checkA = new KELCheckButtonObs(&flag, column, "First");
    auto* checkB = new KELCheckButtonObs(&flag, column, "Second");
    auto* toggle = new KELToggleButtonObs(&flag, column, "Toggle");
    Show();

    a->setText("");
    Type(a, "2.");
    ASSERT_TRUE(PumpUntil([&] { return shared.Get() == 2.0; }));
    // The field being typed in keeps "2." (the user is not done); the other shows the value.
    EXPECT_STREQ(a->getText().text(), "2.");
    EXPECT_STREQ(b->getText().text(), "2");
    Type(a, "5");
    ASSERT_TRUE(PumpUntil([&] { return shared.Get() == 2.5; }));
    EXPECT_STREQ(a->getText().text(), "2.5");
    EXPECT_STREQ(b->getText().text(), "2.5");
    // A change from elsewhere reaches both.
    shared.Set(0.001);
    EXPECT_STREQ(a->getText().text(), "0.001");
    EXPECT_STREQ(b->getText().text(), "0.001");

    // A click on one check button (the toolkit notifies its target, the bound control itself).
    checkA->setCheck(TRUE, TRUE);
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(checkB->getCheck(), TRUE);
    EXPECT_EQ(toggle->getState(), STATE_DOWN);
    checkB->setCheck(MAYBE, TRUE);  // the third state writes false
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(checkA->getCheck(), FALSE);
    EXPECT_EQ(toggle->getState(), STATE_UP);
    Screenshot("bound_controls_in_step.png");
}

TEST_F(BoundControlsDisplayTest, ToggleClickedTwiceRestoresTheValueNotifyingBothTimes)
{
    ObsBool flag(true);
    BoolRecorder seen;
    flag.AddObserver(&seen);
    auto* toggle = new KELToggleButtonObs(&flag, Column(), "Toggle");
    Show();
    for (int i = 0; i < 2; ++i) toggle->handle(toggle, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(seen.calls, 2);
}

TEST_F(BoundControlsDisplayTest, RangeRulesColourTheRealField)
{
    ObsDouble value(1.0);
    auto* field = new KELFloatFieldObs(&value, Column(), 8);
    field->SetMin(0.0);
    field->SetWarnMax(0.0);
    Show();
    struct Case {
        double value;
        FXColor colour;
        bool valid;
    };
    for (const Case& c : {Case{-1.0, FXRGB(255, 50, 0), false}, Case{0.0, FXRGB(255, 230, 0), true},
                          Case{0.5, FXRGB(255, 255, 255), true}}) {
        value.Set(c.value);
        EXPECT_EQ(field->getBackColor(), c.colour) << c.value;
        EXPECT_EQ(field->IsValid(), c.valid) << c.value;
    }
    value.Set(-1.0);
    Screenshot("bound_real_field_error.png");
}

TEST_F(BoundControlsDisplayTest, IndexAndChoiceControlsFollowTheValueWithinTheirItems)
{
    ObsInt mode(0), index(0), choice(1);
    ObsString unit(KTools::String("mm"));
    FXVerticalFrame* column = Column();
    KTools::List<int> choices;
    choices.Append(10);
    choices.Append(20);
    KTools::List<KTools::String> labels;
    labels.Append(KTools::String("Ten"));
    auto* combo = new KELIntComboBoxObs(&mode, choices, labels, column, 10);
    auto* listBox = new KELIntListBoxObs(&index, column);
    listBox->appendItem("zero");
    listBox->appendItem("one");
    KTools::List<KTools::String> units;
    units.Append(KTools::String("mm"));
    units.Append(KTools::String("in"));
    auto* unitList = new KELStringListObs(&unit, column, units, true);
    auto* radio1 = new KELRadioButtonObs(&choice, 1, column, "One");
    auto* radio2 = new KELRadioButtonObs(&choice, 2, column, "Two");
    auto* spinner = new KELIntSpinnerObs(&index, column, 4);
    spinner->setRange(-5, 5);
    Show();

    // Items: the label where there is one, else " %d".
    EXPECT_STREQ(combo->getItemText(0).text(), "Ten");
    EXPECT_STREQ(combo->getItemText(1).text(), " 20");
    mode.Set(20);
    EXPECT_STREQ(combo->getText().text(), " 20");
    mode.Set(15);  // not a choice: unchanged
    EXPECT_STREQ(combo->getText().text(), " 20");
    // The list's click writes the clicked choice.
    combo->handle(combo, FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), (void*)(FXival)0);
    EXPECT_EQ(mode.Get(), 10);

    index.Set(1);
    EXPECT_EQ(listBox->getCurrentItem(), 1);
    index.Set(2);  // beyond the items
    EXPECT_EQ(listBox->getCurrentItem(), 1);
    index.Set(-1);
    EXPECT_EQ(listBox->getCurrentItem(), 1);
    EXPECT_EQ(spinner->getValue(), -1);  // the spinner on the same value follows
    spinner->setValue(3, TRUE);           // arrows and typing go through setValue
    EXPECT_EQ(index.Get(), 3);
    spinner->setValue(99, TRUE);  // beyond the range: the value is what the spinner shows
    EXPECT_EQ(spinner->getValue(), 5);
    EXPECT_EQ(index.Get(), 5);

    // Radio buttons: the one of the value's choice is checked; a click writes its choice.
    EXPECT_EQ(radio1->getCheck(), TRUE);
    radio2->handle(radio2, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_EQ(choice.Get(), 2);
    EXPECT_EQ(radio1->getCheck(), FALSE);
    EXPECT_EQ(radio2->getCheck(), TRUE);

    // A unit that is not a choice becomes one (before the free-entry item) and is selected.
    FXListBox* units2 = unitList->ListBox();
    EXPECT_EQ(units2->getNumItems(), 3);
    unit.Set(KTools::String("cm"));
    EXPECT_EQ(units2->getNumItems(), 4);
    EXPECT_STREQ(units2->getItemText(2).text(), "cm");
    EXPECT_STREQ(units2->getItemText(3).text(), "< enter... >");
    EXPECT_EQ(units2->getCurrentItem(), 2);
    unit.Set(KTools::String("in"));  // an existing choice: only selected
    EXPECT_EQ(units2->getNumItems(), 4);
    EXPECT_EQ(units2->getCurrentItem(), 1);
    // Choosing an item writes it.
    units2->setCurrentItem(0);
    unitList->handle(units2, FXSEL(SEL_COMMAND, 56), nullptr);
    EXPECT_EQ(unit.Get(), KTools::String("mm"));
    Screenshot("bound_choice_controls.png");
}

// Answers the toolkit's modal input dialog once it runs: types the answer into its text field
// and accepts, or cancels when there is no answer. A plain toolkit object driven by a timer.
class ModalAnswer : public FXObject {
public:
    ModalAnswer(FXApp* app, const char* answer) : app_(app), answer_(answer) { app_->addTimeout(this, 1, 20); }
    long handle(FXObject*, FXSelector, void*) override
    {
        FXWindow* dialog = app_->getModalWindow();
        if (dialog == nullptr) {
            app_->addTimeout(this, 1, 20);
            return 1;
        }
        caption = dialog->isMemberOf(FXMETACLASS(FXTopWindow)) ? static_cast<FXTopWindow*>(dialog)->getTitle() : "";
        if (answer_ != nullptr) {
            if (FXTextField* field = FindField(dialog)) field->setText(answer_);
            dialog->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        } else {
            dialog->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
        return 1;
    }
    FXString caption;

private:
    static FXTextField* FindField(FXWindow* w)
    {
        if (w->isMemberOf(FXMETACLASS(FXTextField))) return static_cast<FXTextField*>(w);
        for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext())
            if (FXTextField* f = FindField(c)) return f;
        return nullptr;
    }
    FXApp* app_;
    const char* answer_;
};

TEST_F(BoundControlsDisplayTest, FreeEntryAsksForTheTextAndCancelSelectsTheFirstItem)
{
    ObsString unit(KTools::String("mm"));
    KTools::List<KTools::String> units;
    units.Append(KTools::String("mm"));
    units.Append(KTools::String("in"));
    auto* list = new KELStringListObs(&unit, Column(), units, true);
    Show();
    FXListBox* box = list->ListBox();
    {
        ModalAnswer answer(app, "kN");
        box->setCurrentItem(2);  // "< enter... >"
        list->handle(box, FXSEL(SEL_COMMAND, 56), nullptr);
        EXPECT_STREQ(answer.caption.text(), "Group Units:");
    }
    EXPECT_EQ(unit.Get(), KTools::String("kN"));
    EXPECT_EQ(box->getNumItems(), 4);
    EXPECT_STREQ(box->getItemText(2).text(), "kN");
    EXPECT_EQ(box->getCurrentItem(), 2);
    {
        ModalAnswer cancel(app, nullptr);
        box->setCurrentItem(3);
        list->handle(box, FXSEL(SEL_COMMAND, 56), nullptr);
    }
    EXPECT_EQ(unit.Get(), KTools::String("kN"));
    EXPECT_EQ(box->getCurrentItem(), 0);
    EXPECT_EQ(box->getNumItems(), 4);
    Screenshot("bound_string_list.png");
}

// Hears what a control tells its target.
class TargetRecorder : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override
    {
        // Everything else unhandled: an answer to SEL_VERIFY would refuse the edit.
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return 0;
        ++pauses;
        message = FXSELID(sel);
        text = static_cast<const char*>(ptr);
        return 1;
    }
    int pauses = 0;
    FXSelector message = 0;
    std::string text;
};

TEST_F(BoundControlsDisplayTest, StringFieldWritesEveryEditAndTellsItsTargetOfThePause)
{
    ObsString name(KTools::String("ab"));
    TargetRecorder owner;
    auto* field = new KELStringFieldObs(&name, Column(), 12, &owner, 321);
    Show();
    EXPECT_STREQ(field->getText().text(), "ab");
    field->setCursorPos(2);
    Type(field, "c");
    EXPECT_EQ(name.Get(), KTools::String("abc"));  // at once
    Backspace(field);
    EXPECT_EQ(name.Get(), KTools::String("ab"));
    EXPECT_EQ(owner.pauses, 0);
    ASSERT_TRUE(PumpUntil([&] { return owner.pauses > 0; }));
    // fixed wait: a second pause message must NOT follow; nothing marks that none will come
    PumpFor(250);
    EXPECT_EQ(owner.pauses, 1);
    EXPECT_EQ(owner.message, 321u);
    EXPECT_EQ(owner.text, "ab");
    name.Set(KTools::String("xyz"));  // from elsewhere: shown
    EXPECT_STREQ(field->getText().text(), "xyz");
}

TEST_F(BoundControlsDisplayTest, StringFieldKeepsEveryCharacterTypedOrSet)
{
    const std::string texts[] = {"runs/case1/roads.fdb", "/data/run 2/roads.fdb", "C:\\cases\\a:b.inp",
                                 "~!@#$%^&*()[]{}<>|?;,='\"+`"};
    for (const std::string& text : texts) {
        ObsString name;
        auto* field = new KELStringFieldObs(&name, Column(), 30);
        Show();
        TypeKeys(field, text);
        EXPECT_EQ(std::string(name.Get().CStr()), text);
        EXPECT_EQ(std::string(field->getText().text()), text);
        name.Set(KTools::String());
        name.Set(KTools::String(text.c_str()));
        EXPECT_EQ(std::string(field->getText().text()), text);
        delete field->getParent();
    }
}

TEST_F(BoundControlsDisplayTest, ListSliderAndButtonFormsFollowAndWriteTheirValue)
{
    ObsInt index(0), pick(3);
    ObsDouble level(0.25);
    FXVerticalFrame* column = Column();
    auto* list = new KELIntListObs(&index, column, nullptr, 0, FXuint(LIST_NORMAL) | LAYOUT_FIX_HEIGHT, 0, 0, 0, 60);
    for (const char* item : {"first", "second", "third"}) list->appendItem(item);
    auto* slider = new KELRealSliderObs(&level, 0.0, 2.0, column, nullptr, 0,
                                        FXuint(REALSLIDER_NORMAL) | LAYOUT_FIX_WIDTH, 0, 0, 150, 0);
    auto* raw = new KELIntComboBoxRawObs(&index, column, 8);
    raw->AppendItem("r0");
    raw->AppendItem("r1");
    std::vector<FXColor> pixels(8 * 8, FXRGB(0, 128, 0));
    FXIcon icon(app, pixels.data(), 0, IMAGE_OPAQUE, 8, 8);
    auto* iconRadio = new KELRadioIconObs(&pick, 3, column, &icon);
    auto* rbutton = new KELRButtonObs(&pick, 4, column, "Four", nullptr);
    icon.create();
    Show();

    EXPECT_EQ(raw->getNumVisible(), 2);
    list->setCurrentItem(2, TRUE);  // what the toolkit list calls on a selection
    EXPECT_EQ(index.Get(), 2);
    EXPECT_EQ(list->getCurrentItem(), 2);
    index.Set(1);
    EXPECT_EQ(list->getCurrentItem(), 1);
    EXPECT_STREQ(raw->getText().text(), "r1");
    index.Set(3);  // beyond both lists
    EXPECT_EQ(list->getCurrentItem(), 1);
    EXPECT_STREQ(raw->getText().text(), "r1");
    list->disable();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(list->isItemEnabled(i));
    list->enable();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list->isItemEnabled(i));

    EXPECT_DOUBLE_EQ(slider->getValue(), 0.25);
    level.Set(1.5);
    EXPECT_DOUBLE_EQ(slider->getValue(), 1.5);
    slider->setValue(0.75);
    slider->handle(slider, FXSEL(SEL_COMMAND, 79), nullptr);  // a committed move
    EXPECT_DOUBLE_EQ(level.Get(), 0.75);

    EXPECT_EQ(iconRadio->getCheck(), TRUE);
    EXPECT_EQ(rbutton->getState(), 0u);
    rbutton->handle(rbutton, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_EQ(pick.Get(), 4);
    EXPECT_EQ(rbutton->getState(), 1u);
    EXPECT_EQ(iconRadio->getCheck(), FALSE);
    EXPECT_TRUE((rbutton->getFrameStyle() & (FRAME_RAISED | FRAME_THICK)) == (FRAME_RAISED | FRAME_THICK));
    Screenshot("bound_list_slider_buttons.png");
}

}  // namespace
