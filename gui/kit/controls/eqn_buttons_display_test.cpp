// Bound buttons with a math label on a display, driven by the toolkit's messages: pressing the
// button or its math label writes the value (a check button its state, a radio button its
// choice), keys and an ungrab on the label act as on the button, the value's changes move the
// button, the math is drawn inside the label, and disabling the frame disables both children.
#include "gui/kit/controls/eqn_buttons.hpp"

#include <string>

#include <fxkeys.h>
#include <gtest/gtest.h>

#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

FXEvent MouseEvent(FXuint type)
{
    FXEvent event{};
    event.type = type;
    event.code = LEFTBUTTON;
    event.win_x = event.win_y = 3;
    return event;
}

FXEvent KeyEvent(FXuint type, FXint code)
{
    FXEvent event{};
    event.type = type;
    event.code = code;
    return event;
}

// A press and a release on `press` and `release`, as the server delivers them to each window.
void Click(FXWindow* press, FXWindow* release)
{
    FXEvent down = MouseEvent(SEL_LEFTBUTTONPRESS);
    press->handle(press, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    FXEvent up = MouseEvent(SEL_LEFTBUTTONRELEASE);
    release->handle(release, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
}

void Key(FXWindow* w, FXint code)
{
    FXEvent down = KeyEvent(SEL_KEYPRESS, code);
    w->handle(w, FXSEL(SEL_KEYPRESS, 0), &down);
    FXEvent up = KeyEvent(SEL_KEYRELEASE, code);
    w->handle(w, FXSEL(SEL_KEYRELEASE, 0), &up);
}

class EqnButtonsDisplayTest : public KelTest::KitWindowTest {
protected:
    // Pixels of `widget` darker than mid grey: the strokes drawn inside it.
    int Ink(FXWindow* widget)
    {
        FXImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const FXColor c = image.getPixel(x, y);
                if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++count;
            }
        return count;
    }
    FXVerticalFrame* Column() { return new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y); }

    // Members, so that they outlive the widgets bound to them.
    ObsBool flag{false};
    ObsInt choice{0};
};

TEST_F(EqnButtonsDisplayTest, CheckFrameBuildsItsChildrenAsLaidDown)
{
    app->create();  // the label measures with the created font
    FXObject* owner = window;
    auto* frame = new KELEqnCheckButtonObs(&flag, Column(), "$K_{I}$", owner, 321);
    EXPECT_EQ(frame->getTarget(), owner);
    EXPECT_EQ(frame->getSelector(), 321u);
    EXPECT_EQ(frame->getHSpacing(), 4);
    EXPECT_EQ(frame->getVSpacing(), 4);
    ASSERT_EQ(frame->getFirst(), frame->Button());
    ASSERT_EQ(frame->Button()->getNext(), frame->Label());
    EXPECT_EQ(frame->Button()->getText(), "");
    EXPECT_EQ(frame->Button()->getLayoutHints(), FXuint(LAYOUT_CENTER_Y));
    EXPECT_EQ(frame->Button()->getIconPosition() & ICON_BEFORE_TEXT, FXuint(ICON_BEFORE_TEXT));
    EXPECT_EQ(frame->Label()->getTarget(), frame);
    EXPECT_EQ(frame->Label()->getSelector(), kEqnLabelId);
    EXPECT_EQ(frame->Label()->getLayoutHints(), FXuint(LAYOUT_CENTER_Y));
    EXPECT_EQ(frame->Label()->getPadLeft(), 0);
    EXPECT_EQ(frame->Label()->getPadRight(), 2);
    EXPECT_EQ(frame->Label()->getText(), "");
}

TEST_F(EqnButtonsDisplayTest, CheckFrameWritesFromButtonAndLabel)
{
    FXVerticalFrame* column = Column();
    auto* frame = new KELEqnCheckButtonObs(&flag, column, "$K_{I} = \\sigma\\sqrt{\\pi a}$");
    flag.Set(true);
    auto* other = new KELEqnCheckButtonObs(&flag, column, "$\\Delta K_{th}$");  // built on a set value
    Show();
    KELCheckButtonObs* button = frame->Button();
    FXLabel* label = frame->Label();
    EXPECT_EQ(button->getCheck(), TRUE);
    EXPECT_EQ(other->Button()->getCheck(), TRUE);

    // Each way of pressing toggles the value once; the second frame on the value follows.
    struct Case {
        const char* how;
        FXWindow* press;
        FXWindow* release;
    };
    const Case cases[] = {
        {"button", button, button},
        {"label", label, label},
        {"label, released where the button holds the grab", label, button},
        {"label of the other frame", other->Label(), other->Label()},
    };
    bool expected = true;
    for (const Case& c : cases) {
        Click(c.press, c.release);
        expected = !expected;
        EXPECT_EQ(flag.Get(), expected) << c.how;
        EXPECT_EQ(button->getCheck(), expected ? TRUE : FALSE) << c.how;
        EXPECT_EQ(other->Button()->getCheck(), expected ? TRUE : FALSE) << c.how;
    }

    // The space key on the label acts as on the button.
    Key(label, KEY_space);
    EXPECT_EQ(flag.Get(), !expected);
    Key(label, KEY_space);
    EXPECT_EQ(flag.Get(), expected);

    // The value's own changes move both buttons.
    flag.Set(true);
    EXPECT_EQ(button->getCheck(), TRUE);
    flag.Set(false);
    EXPECT_EQ(button->getCheck(), FALSE);
    EXPECT_EQ(other->Button()->getCheck(), FALSE);

    // An ungrab in the middle of a press on the label takes the shown state back and writes nothing.
    FXEvent down = MouseEvent(SEL_LEFTBUTTONPRESS);
    label->handle(label, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    EXPECT_EQ(button->getCheck(), TRUE);  // shown toggled while pressed
    EXPECT_FALSE(flag.Get());
    label->handle(label, FXSEL(SEL_UNGRABBED, 0), &down);
    EXPECT_EQ(button->getCheck(), FALSE);
    FXEvent up = MouseEvent(SEL_LEFTBUTTONRELEASE);
    label->handle(label, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
    EXPECT_FALSE(flag.Get());

    // A command of the label shows the button checked without writing the value.
    frame->handle(label, FXSEL(SEL_COMMAND, kEqnLabelId), nullptr);
    EXPECT_EQ(button->getCheck(), TRUE);
    EXPECT_FALSE(flag.Get());

    // The math is drawn inside the label.
    EXPECT_GT(Ink(label), 20);
    EXPECT_GT(Ink(other->Label()), 10);
    Screenshot("eqn_check_buttons.png");
}

TEST_F(EqnButtonsDisplayTest, RadioFramesWriteTheirChoiceFromTheMathText)
{
    FXVerticalFrame* column = Column();
    auto* first = new KELEqnRadioButtonObs(&choice, 1, column, "$\\frac{da}{dN} = C \\Delta K^{m}$");
    auto* second = new KELTextAndEqnRadioButtonObs(&choice, 2, column, "K$_I$ range");
    auto* third = new KELEqnRadioButtonObs(&choice, 3, column, "$R = K_{min} / K_{max}$");
    Show();
    KELEqnRadioButtonObs* eqn[] = {first, third};
    for (auto* f : eqn) EXPECT_EQ(f->Button()->getCheck(), FALSE);
    EXPECT_EQ(second->Button()->getCheck(), FALSE);

    // Pressing the math text selects the button and writes its choice; the others let go.
    Click(first->Label(), first->Label());
    EXPECT_EQ(choice.Get(), 1);
    EXPECT_EQ(first->Button()->getCheck(), TRUE);
    Click(second->Label(), second->Label());
    EXPECT_EQ(choice.Get(), 2);
    EXPECT_EQ(second->Button()->getCheck(), TRUE);
    EXPECT_EQ(first->Button()->getCheck(), FALSE);
    Click(third->Button(), third->Button());
    EXPECT_EQ(choice.Get(), 3);
    EXPECT_EQ(third->Button()->getCheck(), TRUE);
    EXPECT_EQ(second->Button()->getCheck(), FALSE);
    Key(first->Label(), KEY_space);
    EXPECT_EQ(choice.Get(), 1);

    // The value moves the buttons.
    choice.Set(2);
    EXPECT_EQ(first->Button()->getCheck(), FALSE);
    EXPECT_EQ(second->Button()->getCheck(), TRUE);
    choice.Set(7);  // no choice of these: none shows selected
    for (auto* f : eqn) EXPECT_EQ(f->Button()->getCheck(), FALSE);
    EXPECT_EQ(second->Button()->getCheck(), FALSE);

    // Both kinds of label draw their math; the mixed one also its plain text.
    EXPECT_GT(Ink(first->Label()), 20);
    EXPECT_GT(Ink(second->Label()), 20);
    EXPECT_GT(Ink(third->Label()), 20);
    Screenshot("eqn_radio_buttons.png");
}

TEST_F(EqnButtonsDisplayTest, DisabledFrameGreysBothChildrenAndIgnoresPresses)
{
    FXVerticalFrame* column = Column();
    auto* check = new KELEqnCheckButtonObs(&flag, column, "$\\sigma_{y}$");
    auto* radio = new KELTextAndEqnRadioButtonObs(&choice, 4, column, "a$_0$ start");
    Show();
    const int inkEnabled = Ink(check->Label());
    check->disable();
    radio->disable();
    RunIdle();
    for (KelKit::EqnButtonFrame* f : {static_cast<KelKit::EqnButtonFrame*>(check),
                                      static_cast<KelKit::EqnButtonFrame*>(radio)}) {
        EXPECT_FALSE(f->isEnabled());
        EXPECT_FALSE(f->ButtonChild()->isEnabled());
        EXPECT_FALSE(f->LabelChild()->isEnabled());
    }
    Click(check->Label(), check->Label());
    Click(radio->Label(), radio->Label());
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(choice.Get(), 0);
    // Etched, not black: the disabled math has no dark strokes left.
    EXPECT_GT(inkEnabled, 20);
    EXPECT_LT(Ink(check->Label()), inkEnabled / 4);
    Screenshot("eqn_buttons_disabled.png");

    check->enable();
    radio->enable();
    EXPECT_TRUE(check->ButtonChild()->isEnabled());
    EXPECT_TRUE(radio->LabelChild()->isEnabled());
    Click(radio->Label(), radio->Label());
    EXPECT_EQ(choice.Get(), 4);
}

}  // namespace
