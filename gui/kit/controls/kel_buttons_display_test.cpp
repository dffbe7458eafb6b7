// The own-drawn check and radio buttons on a display: at normal size their pixels are the
// toolkit's own buttons' pixels in every state; at double size the figures are 26 pixels, read
// from a capture. Each test keeps a screenshot of its window in the working folder.
#include "gui/kit/controls/kel_buttons.hpp"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

const FXColor kBack = FXRGB(200, 200, 200);
const FXColor kShadow = FXRGB(10, 20, 30);
const FXColor kBorder = FXRGB(40, 50, 60);
const FXColor kHilite = FXRGB(250, 240, 230);
const FXColor kBase = FXRGB(100, 110, 120);
const FXColor kBox = FXRGB(255, 255, 255);
const FXColor kMark = FXRGB(0, 0, 255);

template <class Button>
void Paint(Button* b)
{
    b->setBackColor(kBack);
    b->setShadowColor(kShadow);
    b->setBorderColor(kBorder);
    b->setHiliteColor(kHilite);
    b->setBaseColor(kBase);
}

void PaintCheck(FXCheckButton* b)
{
    Paint(b);
    b->setBoxColor(kBox);
    b->setCheckColor(kMark);
}

void PaintRadio(FXRadioButton* b)
{
    Paint(b);
    b->setDiskColor(kBox);
    b->setRadioColor(kMark);
}

// The bounding box of the pixels of one colour in a capture; empty (x1 < x0) when there is none.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1, count = 0;
};

Box Find(const FXImage& image, FXColor colour)
{
    Box b;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (image.getPixel(x, y) != colour) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    }
    return b;
}

// The pixels in which two captures of equal size differ, as "x,y" texts.
std::vector<std::string> Differences(const FXImage& a, const FXImage& b)
{
    std::vector<std::string> at;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y)) at.push_back(std::to_string(x) + "," + std::to_string(y));
    return at;
}

class KelButtonsDisplayTest : public KelTest::KitWindowTest {};

TEST_F(KelButtonsDisplayTest, AtNormalSizeBothButtonsDrawTheToolkitsFiguresInEveryState)
{
    ASSERT_FALSE(KELCheckButton::DoubleSize());
    ASSERT_FALSE(KELRadioButton::DoubleSize());
    struct Case {
        const char* what;
        FXuchar state;
        bool enabled;
        FXuint style;
    };
    const Case cases[] = {
        {"unchecked", FALSE, true, 0},          {"checked", TRUE, true, 0},
        {"third state", MAYBE, true, 0},        {"disabled checked", TRUE, false, 0},
        {"disabled unchecked", FALSE, false, 0},
    };
    auto* matrix = new FXMatrix(window, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    struct Pair {
        FXWindow* ours;
        FXWindow* toolkits;
    };
    std::vector<Pair> checks, radios;
    const FXuint fixed = FXuint(LAYOUT_FIX_WIDTH) | FXuint(LAYOUT_FIX_HEIGHT);
    for (const Case& c : cases) {
        auto* ours = new KELCheckButton(matrix, "Check", nullptr, 0, CHECKBUTTON_NORMAL | fixed | c.style, 0, 0, 90, 24);
        auto* theirs = new FXCheckButton(matrix, "Check", nullptr, 0, CHECKBUTTON_NORMAL | fixed | c.style, 0, 0, 90, 24);
        // The radio button keeps its circle at the left edge, the toolkit's centres it: compared
        // at the default size of a radio button without text, where the two places agree.
        auto* ourRadio = new KELRadioButton(matrix, FXString());
        auto* theirRadio = new FXRadioButton(matrix, FXString());
        PaintCheck(ours);
        PaintCheck(theirs);
        PaintRadio(ourRadio);
        PaintRadio(theirRadio);
        ours->setCheck(c.state);
        theirs->setCheck(c.state);
        ourRadio->setCheck(c.state == MAYBE ? TRUE : c.state);
        theirRadio->setCheck(c.state == MAYBE ? TRUE : c.state);
        if (!c.enabled) {
            ours->disable();
            theirs->disable();
            ourRadio->disable();
            theirRadio->disable();
        }
        checks.push_back({ours, theirs});
        radios.push_back({ourRadio, theirRadio});
    }
    Show();
    Screenshot("kel_buttons_normal_size.png");
    for (std::size_t i = 0; i < checks.size(); ++i) {
        for (const Pair& p : {checks[i], radios[i]}) {
            ASSERT_EQ(p.ours->getWidth(), p.toolkits->getWidth()) << cases[i].what;
            ASSERT_EQ(p.ours->getHeight(), p.toolkits->getHeight()) << cases[i].what;
            FXImage a(app, nullptr, IMAGE_KEEP, p.ours->getWidth(), p.ours->getHeight());
            FXImage b(app, nullptr, IMAGE_KEEP, p.toolkits->getWidth(), p.toolkits->getHeight());
            Capture(a, p.ours);
            Capture(b, p.toolkits);
            // One difference is ours: the tick's long strokes end at (10, 2 + i) of the box, one
            // pixel beyond the toolkit's (9, 3 + i), which leaves three pixels of the column
            // x = 10 to the tick.
            std::vector<std::string> expected;
            const Box frame = Find(a, kShadow);
            if (p.ours == checks[i].ours && cases[i].state != FALSE) {
                const FXColor mark = cases[i].enabled && cases[i].state == TRUE ? kMark : kShadow;
                for (int k = 0; k < 3; ++k) {
                    expected.push_back(std::to_string(frame.x0 + 10) + "," + std::to_string(frame.y0 + 2 + k));
                    EXPECT_EQ(a.getPixel(frame.x0 + 10, frame.y0 + 2 + k), mark) << cases[i].what;
                }
            }
            EXPECT_EQ(Differences(a, b), expected) << cases[i].what << " " << p.ours->getClassName();
            EXPECT_GT(frame.count, 0) << cases[i].what;  // not two blank captures
        }
    }
    // The default sizes are the toolkit's too.
    EXPECT_EQ(checks[0].ours->getDefaultWidth(), checks[0].toolkits->getDefaultWidth());
    EXPECT_EQ(checks[0].ours->getDefaultHeight(), checks[0].toolkits->getDefaultHeight());
    EXPECT_EQ(radios[0].ours->getDefaultWidth(), 13 + 4);  // box and the default paddings of 2
}

TEST_F(KelButtonsDisplayTest, WithDoubleSizeTheFiguresAre26Pixels)
{
    // Read once per class and kept: the setting must be in place before the first button of the
    // process is sized (ctest runs each test in a process of its own).
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    ASSERT_TRUE(KELCheckButton::DoubleSize()) << "run this test in a process of its own";
    ASSERT_TRUE(KELRadioButton::DoubleSize()) << "run this test in a process of its own";

    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X);
    auto* off = new KELCheckButton(row, FXString());
    auto* on = new KELCheckButton(row, FXString());
    auto* radio = new KELRadioButton(row, FXString());
    auto* labelled = new KELRadioButton(row, "Radio");
    const FXuint plusStyle = FXuint(CHECKBUTTON_NORMAL) | CHECKBUTTON_PLUS;
    auto* plus = new KELCheckButton(row, FXString(), nullptr, 0, plusStyle);
    auto* minus = new KELCheckButton(row, FXString(), nullptr, 0, plusStyle);
    const FXColor kOutline = FXRGB(90, 0, 90);
    for (KELCheckButton* b : {off, on, plus, minus}) PaintCheck(b);
    for (KELCheckButton* b : {plus, minus}) b->setTextColor(kOutline);
    minus->setCheck(TRUE);
    for (KELRadioButton* b : {radio, labelled}) PaintRadio(b);
    on->setCheck(TRUE);
    radio->setCheck(TRUE);
    Show();
    Screenshot("kel_buttons_double_size.png");

    // 26 pixels plus the default paddings of 2 on each side, no border.
    EXPECT_EQ(off->getDefaultWidth(), 30);
    EXPECT_EQ(off->getDefaultHeight(), 30);
    EXPECT_EQ(radio->getDefaultWidth(), 30);
    EXPECT_EQ(radio->getDefaultHeight(), 30);
    EXPECT_EQ(labelled->getDefaultWidth(), 30 + 8 + labelled->getFont()->getTextWidth("Radio"));

    FXImage a(app, nullptr, IMAGE_KEEP, off->getWidth(), off->getHeight());
    Capture(a, off);
    const Box shadow = Find(a, kShadow), hilite = Find(a, kHilite), box = Find(a, kBox);
    // The box's upper-left shadow is 24 pixels on a side, the lower-right highlight closes it at 26.
    EXPECT_EQ(shadow.x1 - shadow.x0 + 1, 24);
    EXPECT_EQ(shadow.y1 - shadow.y0 + 1, 24);
    EXPECT_EQ(hilite.x1 - shadow.x0 + 1, 26);
    EXPECT_EQ(hilite.y1 - shadow.y0 + 1, 26);
    // An 18 x 18 interior, untouched by the border pairs and without a tick.
    EXPECT_EQ(box.count, 18 * 18);
    EXPECT_EQ(box.x0 - shadow.x0, 3);
    EXPECT_EQ(box.y0 - shadow.y0, 4);
    EXPECT_EQ(Find(a, kMark).count, 0);

    FXImage b(app, nullptr, IMAGE_KEEP, on->getWidth(), on->getHeight());
    Capture(b, on);
    const Box tick = Find(b, kMark), frame = Find(b, kShadow);
    ASSERT_GT(tick.count, 0);
    // Twelve segments from (6, 10..15) down to (10, 14..19) and up to (19, 4..9).
    EXPECT_EQ(tick.x0 - frame.x0, 6);
    EXPECT_GE(tick.x1 - frame.x0, 18);
    EXPECT_LE(tick.x1 - frame.x0, 19);
    EXPECT_GE(tick.y0 - frame.y0, 4);
    EXPECT_LE(tick.y0 - frame.y0, 5);
    EXPECT_EQ(tick.y1 - frame.y0, 19);

    FXImage c(app, nullptr, IMAGE_KEEP, radio->getWidth(), radio->getHeight());
    Capture(c, radio);
    const Box outer = Find(c, kShadow), lower = Find(c, kHilite), dot = Find(c, kMark);
    // The circle at (border + padleft, height / 2 - 13), every rectangle of it doubled.
    EXPECT_EQ(outer.x0, 2);
    EXPECT_EQ(outer.y0, radio->getHeight() / 2 - 13);
    EXPECT_EQ(outer.x1 - outer.x0 + 1, 20);
    EXPECT_EQ(lower.x1 - outer.x0 + 1, 24);
    EXPECT_EQ(lower.y1 - outer.y0 + 1, 24);
    EXPECT_EQ(dot.count, 4 * (2 + 8 + 2));  // the dot's three rectangles, each doubled both ways
    EXPECT_EQ(dot.x0 - outer.x0, 8);

    // The plus style: a 16-pixel outline in the text colour at (4, 3) of the box; unchecked a
    // plus of two 2-pixel bars 10 long, checked the horizontal bar alone (a minus).
    struct PlusCase {
        KELCheckButton* button;
        int markCount, markY0, markY1;
    };
    for (const PlusCase& pc : {PlusCase{plus, 20 + 20 - 4, 4, 13}, PlusCase{minus, 20, 8, 9}}) {
        FXImage d(app, nullptr, IMAGE_KEEP, pc.button->getWidth(), pc.button->getHeight());
        Capture(d, pc.button);
        const Box outline = Find(d, kOutline), mark = Find(d, kMark);
        EXPECT_EQ(outline.x1 - outline.x0, 16);
        EXPECT_EQ(outline.y1 - outline.y0, 16);
        EXPECT_EQ(Find(d, kShadow).count, 0);  // no sunken border in this style
        EXPECT_EQ(mark.count, pc.markCount);
        EXPECT_EQ(mark.x0 - outline.x0, 3);
        EXPECT_EQ(mark.x1 - outline.x0, 12);
        EXPECT_EQ(mark.y0 - outline.y0, pc.markY0);
        EXPECT_EQ(mark.y1 - outline.y0, pc.markY1);
    }
}

TEST_F(KelButtonsDisplayTest, RadioButtonWithAnIconShowsItAndGreysItWhenDisabled)
{
    ASSERT_FALSE(KELRadioButton::DoubleSize());
    const FXColor blue = FXRGB(0, 0, 255);
    std::vector<FXColor> pixels(10 * 8, blue);
    FXIcon icon(app, pixels.data(), 0, IMAGE_OPAQUE, 10, 8);
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X);
    auto* live = new KELRadioButton(row, &icon);
    auto* grey = new KELRadioButton(row, &icon);
    for (KELRadioButton* b : {live, grey}) PaintRadio(b);
    grey->disable();
    icon.create();
    Show();
    Screenshot("kel_radio_icon.png");

    EXPECT_TRUE(live->getText().empty());
    EXPECT_EQ(live->getDefaultWidth(), 2 + 2 + 13 + 4 + 10);
    EXPECT_EQ(live->getDefaultHeight(), 2 + 2 + 13);
    FXImage a(app, nullptr, IMAGE_KEEP, live->getWidth(), live->getHeight());
    FXImage b(app, nullptr, IMAGE_KEEP, grey->getWidth(), grey->getHeight());
    Capture(a, live);
    Capture(b, grey);
    const Box shown = Find(a, blue);
    EXPECT_EQ(shown.count, 10 * 8);
    EXPECT_EQ(shown.x0, 2 + 17);  // the label place: x0 + 17
    EXPECT_EQ(Find(b, blue).count, 0);  // etched, not in its own colours
}

}  // namespace
