// Titled group boxes, the colour swatch and the read-only report box on a display: a bound title
// writes its value when clicked and follows the value when it is set elsewhere, the box's own
// enable state leaves its contents alone (an enable group on the value switches them); the
// swatch's pixels are its colour inside a black border; the report box keeps its text against
// typing and is sized in cells of the font it chose. A screenshot of the widgets is kept.
#include <string>

#include <fxkeys.h>
#include <gtest/gtest.h>

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/kel_report_text.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

struct BoolRecorder : BoolObserver {
    void Update(bool value, int) override
    {
        ++calls;
        last = value;
    }
    int calls = 0;
    bool last = false;
};

struct IntRecorder : IntObserver {
    void Update(int value, int) override
    {
        ++calls;
        last = value;
    }
    int calls = 0;
    int last = -1;
};

FXEvent MouseEvent(FXuint type)
{
    FXEvent event{};
    event.type = type;
    event.code = LEFTBUTTON;
    event.win_x = event.win_y = 3;
    return event;
}

// A press and a release on one button, as the server delivers them: the toolkit's button then
// changes its state and sends its command.
void Click(FXWindow* button)
{
    FXEvent down = MouseEvent(SEL_LEFTBUTTONPRESS);
    button->handle(button, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    FXEvent up = MouseEvent(SEL_LEFTBUTTONRELEASE);
    button->handle(button, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
}

// Receives the swatch's SEL_CHANGED messages.
class ChangeRecorder : public FXObject {
public:
    long handle(FXObject* sender, FXSelector sel, void* data) override
    {
        if (FXSELTYPE(sel) == SEL_CHANGED && FXSELID(sel) == 0) {
            ++calls;
            colour = *static_cast<FXColor*>(data);
            from = sender;
            return 1;
        }
        return 0;
    }
    int calls = 0;
    FXColor colour = 0;
    FXObject* from = nullptr;
};

// Answers the colour chooser once it runs modally: accepts `colour`, or cancels.
class ChooserAnswer : public FXObject {
public:
    ChooserAnswer(FXApp* app, bool accept, FXColor colour) : app_(app), accept_(accept), colour_(colour)
    {
        app_->addTimeout(this, 1, 50);
    }
    ~ChooserAnswer() override { app_->removeTimeout(this, 1); }
    long handle(FXObject*, FXSelector sel, void*) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return 0;
        auto* chooser = dynamic_cast<FXColorDialog*>(app_->getModalWindow());
        if (chooser == nullptr) {
            app_->addTimeout(this, 1, 50);
            return 1;
        }
        title = chooser->getTitle().text();
        shownColour = chooser->getRGBA();
        if (accept_) chooser->setRGBA(colour_);
        chooser->handle(this, FXSEL(SEL_COMMAND, accept_ ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL), nullptr);
        return 1;
    }
    std::string title;
    FXColor shownColour = 0;

private:
    FXApp* app_;
    bool accept_;
    FXColor colour_;
};

class SmallWidgetsDisplayTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KTools::Settings::Instance().RemoveEntry("SETTINGS", "doublesize");
        KTools::Settings::Instance().RemoveEntry("runtime_only", "language");
        KitWindowTest::TearDown();
    }
    FXVerticalFrame* Column()
    {
        if (column_ == nullptr) column_ = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        return column_;
    }

private:
    FXVerticalFrame* column_ = nullptr;
};

TEST_F(SmallWidgetsDisplayTest, CheckTitleWritesItsFlagAndFollowsIt)
{
    ObsBool flag(false);
    BoolRecorder seen;
    flag.AddObserver(&seen);
    auto* box = new KELCheckGroupBox(&flag, Column(), "Apply load schedule", FRAME_GROOVE);
    auto* inside = new FXTextField(box, 10);
    auto* other = new FXButton(box, "Edit");
    // The owner switches the contents with the flag, as the load schedule panel does.
    KELEnableGroupObs contents(flag);
    contents.AddWidget(inside);
    contents.AddWidget(other);
    Show();
    EXPECT_EQ(box->getText(), FXString("xx"));
    EXPECT_EQ(box->Title()->getX(), 6);
    EXPECT_EQ(box->Title()->getY(), 1);
    EXPECT_EQ(box->Title()->getText(), FXString("Apply load schedule"));

    // The value set elsewhere: the title follows without telling anyone again.
    flag.Set(true);
    EXPECT_EQ(box->Title()->getCheck(), TRUE);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(inside->isEnabled());

    // Clicking the checked title: the flag goes false, every observer told once, contents off.
    Click(box->Title());
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(seen.calls, 2);
    EXPECT_FALSE(seen.last);
    EXPECT_EQ(box->Title()->getCheck(), FALSE);
    EXPECT_FALSE(inside->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    Screenshot("check_group_box_off.png");

    Click(box->Title());
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(seen.calls, 3);
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    Screenshot("check_group_box_on.png");
}

TEST_F(SmallWidgetsDisplayTest, BoxEnableSwitchesTheTitleButNeverTheContents)
{
    ObsBool flag(true);
    ObsInt choice(0);
    auto* label = new KELLabelGroupBox(Column(), "Growth", nullptr, FRAME_GROOVE);
    auto* check = new KELCheckGroupBox(&flag, Column(), "Flag", FRAME_GROOVE);
    auto* radio = new KELRadioGroupBox(&choice, 0, Column(), "Choice", FRAME_GROOVE);
    FXWindow* titles[] = {label->Title(), check->Title(), radio->Title()};
    FXGroupBox* boxes[] = {label, check, radio};
    FXTextField* inside[3];
    for (int i = 0; i < 3; ++i) inside[i] = new FXTextField(boxes[i], 8);
    Show();
    for (int i = 0; i < 3; ++i) {
        boxes[i]->disable();
        EXPECT_FALSE(boxes[i]->isEnabled()) << i;
        EXPECT_FALSE(titles[i]->isEnabled()) << i;
        EXPECT_TRUE(inside[i]->isEnabled()) << i;
        boxes[i]->enable();
        EXPECT_TRUE(boxes[i]->isEnabled()) << i;
        EXPECT_TRUE(titles[i]->isEnabled()) << i;
    }
    // The title alone: the box keeps its state.
    check->DisableTitle();
    radio->DisableTitle();
    EXPECT_FALSE(check->Title()->isEnabled());
    EXPECT_FALSE(radio->Title()->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(radio->isEnabled());
    check->disable();
    check->EnableTitle();
    EXPECT_TRUE(check->Title()->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    radio->EnableTitle();
    EXPECT_TRUE(radio->Title()->isEnabled());
}

TEST_F(SmallWidgetsDisplayTest, RadioTitlesOnOneValueCheckExactlyTheChosenBox)
{
    ObsInt system(0);
    IntRecorder seen;
    system.AddObserver(&seen);
    KELRadioGroupBox* boxes[3];
    const char* names[] = {"Cartesian", "Cylindrical", "Spherical"};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new KELRadioGroupBox(&system, i, Column(), names[i], FRAME_GROOVE);
        new FXLabel(boxes[i], "settings");
    }
    Show();
    // Built, the boxes show nothing yet: they follow the value once it is set.
    for (auto* b : boxes) EXPECT_EQ(b->Title()->getCheck(), FALSE);
    system.Set(0);
    EXPECT_EQ(boxes[0]->Title()->getCheck(), TRUE);
    EXPECT_EQ(boxes[1]->Title()->getCheck(), FALSE);
    seen.calls = 0;

    Click(boxes[1]->Title());
    EXPECT_EQ(system.Get(), 1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.last, 1);
    const FXbool expected[] = {FALSE, TRUE, FALSE};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->Title()->getCheck(), expected[i]) << i;

    system.Set(2);
    const FXbool later[] = {FALSE, FALSE, TRUE};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->Title()->getCheck(), later[i]) << i;
    Screenshot("radio_group_boxes.png");
}

TEST_F(SmallWidgetsDisplayTest, BoundBoxesLeaveTheirValueWhenTheyGo)
{
    ObsBool flag(false);
    ObsInt choice(0);
    auto* check = new KELCheckGroupBox(&flag, Column(), "Flag");
    auto* radio = new KELRadioGroupBox(&choice, 3, Column(), "Choice");
    EXPECT_EQ(flag.observers.Count(), 1);
    EXPECT_EQ(choice.observers.Count(), 1);
    delete check;
    delete radio;
    EXPECT_EQ(flag.observers.Count(), 0);
    EXPECT_EQ(choice.observers.Count(), 0);
    flag.Set(true);  // nobody left to tell
    choice.Set(3);
}

TEST_F(SmallWidgetsDisplayTest, SwatchShowsItsColourInsideABlackBorder)
{
    auto* row = new FXHorizontalFrame(Column(), LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    const FXColor colours[] = {FXRGB(255, 0, 0), FXRGB(12, 200, 99), FXRGB(255, 255, 255)};
    KELColorSwatch* swatches[3];
    for (int i = 0; i < 3; ++i) {
        swatches[i] = new KELColorSwatch(row, nullptr, FXRGB(0, 0, 255), 80, 20);
        EXPECT_EQ(swatches[i]->getDefaultWidth(), 80);
        EXPECT_EQ(swatches[i]->getDefaultHeight(), 20);
    }
    // Before the window exists the colour is only stored; the first paint shows it.
    swatches[0]->SetColor(colours[0]);
    Show();
    swatches[1]->SetColor(colours[1]);
    swatches[2]->SetColor(colours[2]);
    app->flush(true);
    for (int i = 0; i < 3; ++i) {
        KELColorSwatch* s = swatches[i];
        EXPECT_EQ(s->getWidth(), 80) << i;
        EXPECT_EQ(s->getHeight(), 20) << i;
        FXImage image(app, nullptr, IMAGE_KEEP, 80, 20);
        Capture(image, s);
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 79; ++x) ASSERT_EQ(image.getPixel(x, y), colours[i]) << i << " at " << x << "," << y;
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(image.getPixel(x, 0), FXRGB(0, 0, 0)) << i << " top " << x;
            EXPECT_EQ(image.getPixel(x, 19), FXRGB(0, 0, 0)) << i << " bottom " << x;
        }
        for (int y = 0; y < 20; ++y) {
            EXPECT_EQ(image.getPixel(0, y), FXRGB(0, 0, 0)) << i << " left " << y;
            EXPECT_EQ(image.getPixel(79, y), FXRGB(0, 0, 0)) << i << " right " << y;
        }
    }
    Screenshot("colour_swatches.png");
}

TEST_F(SmallWidgetsDisplayTest, SwatchChooserReportsAnAcceptedColourOnly)
{
    ChangeRecorder owner;
    const FXColor start = FXRGB(10, 20, 30);
    auto* swatch = new KELColorSwatch(Column(), &owner, start, 80, 20);
    Show();
    FXEvent press = MouseEvent(SEL_LEFTBUTTONPRESS);
    {
        ChooserAnswer cancel(app, false, 0);
        swatch->handle(swatch, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press);
        EXPECT_EQ(cancel.title, "New Color");
        EXPECT_EQ(cancel.shownColour, start);
    }
    EXPECT_EQ(owner.calls, 0);
    EXPECT_EQ(swatch->Color(), start);

    const FXColor chosen = FXRGB(200, 100, 50);
    {
        ChooserAnswer accept(app, true, chosen);
        swatch->handle(swatch, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press);
        EXPECT_EQ(accept.shownColour, start);
    }
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.colour, chosen);
    EXPECT_EQ(owner.from, swatch);
    EXPECT_EQ(swatch->Color(), chosen);
}

TEST_F(SmallWidgetsDisplayTest, ReportBoxKeepsItsTextAgainstTyping)
{
    auto* box = new KELTextBox(Column());
    auto* editable = new FXText(Column(), nullptr, 0, LAYOUT_FILL_X);
    box->text->setText("Life: 12345 cycles\nFinal a = 0.25");
    editable->setText("abc");
    Show();
    EXPECT_FALSE(box->text->isEditable());
    for (FXText* t : {box->text, editable}) {
        t->setFocus();
        t->setCursorPos(t->getLength());
        FXEvent key{};
        key.type = SEL_KEYPRESS;
        key.code = KEY_x;
        key.text = "x";
        t->handle(t, FXSEL(SEL_KEYPRESS, 0), &key);
        key.type = SEL_KEYRELEASE;
        t->handle(t, FXSEL(SEL_KEYRELEASE, 0), &key);
    }
    RunIdle();
    EXPECT_EQ(box->text->getText(), FXString("Life: 12345 cycles\nFinal a = 0.25"));
    EXPECT_EQ(editable->getText(), FXString("abcx"));  // the same key does type where editing is allowed
    Screenshot("report_text_box.png");
}

// The size in cells of "W", measured on a font of our own with the request the box must make.
TEST_F(SmallWidgetsDisplayTest, ReportBoxIsSizedInCellsOfItsFont)
{
    struct Case {
        const char* doubleSize;
        int points;
    };
    Column();
    app->create();
    for (const Case& c : {Case{"false", 12}, Case{"true", 24}}) {
        KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", c.doubleSize);
        auto* box = new KELTextBox(Column());
        box->create();
        ASSERT_TRUE(box->OwnsFont());
        FXFont reference(app, "courier", c.points, FXFont::Normal, FXFont::Straight, FONTENCODING_DEFAULT,
                         FXFont::NonExpanded);
        reference.create();
        EXPECT_EQ(box->Font()->getSize(), c.points * 10) << c.points;
        EXPECT_EQ(box->getDefaultWidth(), 40 * reference.getTextWidth("W", 1)) << c.points;
        EXPECT_EQ(box->getDefaultHeight(), 30 * reference.getTextHeight("W", 1)) << c.points;
        box->rows = 6;
        EXPECT_EQ(box->getDefaultHeight(), 6 * reference.getTextHeight("W", 1)) << c.points;
        delete box;
    }
    // The 24-point cell is wider than the 12-point one (the setting changes the font, not only a number).
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    auto* normal = new KELTextBox(Column());
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    auto* doubled = new KELTextBox(Column());
    normal->create();
    doubled->create();
    EXPECT_GT(doubled->getDefaultWidth(), normal->getDefaultWidth() * 3 / 2);

    // Chinese reports keep the application's font: no font of its own.
    KTools::Settings::Instance().WriteString("runtime_only", "language", "chinese");
    auto* chinese = new KELTextBox(Column());
    chinese->create();
    EXPECT_FALSE(chinese->OwnsFont());
    EXPECT_EQ(chinese->Font(), app->getNormalFont());
    EXPECT_EQ(chinese->text->getFont(), app->getNormalFont());
    EXPECT_EQ(chinese->getDefaultWidth(), 40 * app->getNormalFont()->getTextWidth("W", 1));
    EXPECT_EQ(chinese->getDefaultHeight(), 30 * app->getNormalFont()->getTextHeight("W", 1));
}

TEST_F(SmallWidgetsDisplayTest, LabelTitleLiesOverTheReservedLine)
{
    FXIcon* icon = new FXIcon(app, nullptr, FXRGB(0, 128, 0), IMAGE_OPAQUE | IMAGE_OWNED, 12, 12);
    auto* box = new KELLabelGroupBox(Column(), "Growth parameters", icon, FRAME_GROOVE);
    new FXLabel(box, "inside");
    Show();
    EXPECT_EQ(box->getText(), FXString("xx"));
    EXPECT_EQ(box->Title()->getX(), 6);
    EXPECT_EQ(box->Title()->getY(), 1);
    EXPECT_EQ(box->Title()->getIcon(), icon);
    EXPECT_EQ(box->Title()->getWidth(), box->Title()->getDefaultWidth());
    EXPECT_EQ(box->Title()->getHeight(), box->Title()->getDefaultHeight());
    EXPECT_EQ(box->Title()->getPadLeft(), 2);
    EXPECT_EQ(box->Title()->getPadTop(), 2);
    box->disable();
    EXPECT_FALSE(box->Title()->isEnabled());
    Screenshot("label_group_box.png");
    delete icon;  // the label does not own it
}

}  // namespace
