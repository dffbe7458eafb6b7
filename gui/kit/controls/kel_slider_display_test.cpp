// The slider with a scalable head on a display: its head size and default size at normal size
// and with "doublesize" (each test runs alone in its process, so each reads the setting afresh),
// the toolkit's range and key steps, and a disabled slider drawn without its head.
#include "gui/kit/controls/kel_slider.hpp"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

using namespace FX;

namespace {

class SliderDisplay : public KelTest::KitWindowTest {
protected:
    // Pixels of the border colour inside the slot of `slider`, inset past its sunken edges: the
    // dark edges of the raised head (the slot's stipple has none).
    int HeadInk(KELSlider* slider)
    {
        FXImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        int x0 = 0, y0 = 0, count = 0;
        slider->translateCoordinatesTo(x0, y0, window, 0, 0);
        const FXColor ink = slider->getBorderColor();
        for (int y = y0 + 3; y < y0 + slider->getHeight() - 3; ++y)
            for (int x = x0 + 3; x < x0 + slider->getWidth() - 3; ++x)
                if ((image.getPixel(x, y) & 0xffffff) == (ink & 0xffffff)) ++count;
        return count;
    }
};

void Key(FXWindow* w, FXint code)
{
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    w->handle(w, FXSEL(SEL_KEYPRESS, 0), &ev);
    ev.type = SEL_KEYRELEASE;
    w->handle(w, FXSEL(SEL_KEYRELEASE, 0), &ev);
}

TEST_F(SliderDisplay, NormalSizeHeadAndDefaultSize)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    auto* across = new KELSlider(window);
    auto* down = new KELSlider(window, nullptr, 0, SLIDER_VERTICAL);
    auto* framed = new KELSlider(window, nullptr, 0, FXuint(SLIDER_NORMAL) | FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 1,
                                 2, 3, 4);
    EXPECT_FALSE(KELSlider::DoubleSize());
    EXPECT_EQ(across->getHeadSize(), 20);
    EXPECT_EQ(across->getDefaultWidth(), 24);
    EXPECT_EQ(across->getDefaultHeight(), 14);
    EXPECT_EQ(down->getDefaultWidth(), 14);
    EXPECT_EQ(down->getDefaultHeight(), 24);
    ASSERT_EQ(framed->getBorderWidth(), 2);
    EXPECT_EQ(framed->getDefaultWidth(), 20 + 4 + 4 + 1 + 2);
    EXPECT_EQ(framed->getDefaultHeight(), 10 + 4 + 4 + 3 + 4);
}

TEST_F(SliderDisplay, DoubleSizeDoublesTheHeadForTheRestOfTheRun)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    auto* across = new KELSlider(window);
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    auto* down = new KELSlider(window, nullptr, 0, SLIDER_VERTICAL);
    ASSERT_TRUE(KELSlider::DoubleSize());
    EXPECT_EQ(across->getHeadSize(), 40);
    EXPECT_EQ(across->getDefaultWidth(), 48);  // 40 + 8
    EXPECT_EQ(across->getDefaultHeight(), 28);  // 20 + 8
    EXPECT_EQ(down->getHeadSize(), 40);
    EXPECT_EQ(down->getDefaultWidth(), 28);
    EXPECT_EQ(down->getDefaultHeight(), 48);
    across->setLayoutHints(LAYOUT_FILL_X);
    across->setRange(0, 10);
    across->setValue(5);
    Show();
    Screenshot("slider_double_size.png");
    EXPECT_GT(HeadInk(across), 0);
}

TEST_F(SliderDisplay, RangeAndStepsAreTheToolkitSlidersAndADisabledSliderHasNoHead)
{
    auto* slider = new KELSlider(window, nullptr, 0, FXuint(SLIDER_NORMAL) | LAYOUT_FILL_X);
    slider->setRange(0, 10);
    slider->setValue(20);
    EXPECT_EQ(slider->getValue(), 10);  // clamped into the range
    slider->setValue(-3);
    EXPECT_EQ(slider->getValue(), 0);
    slider->setValue(5);
    Show();
    Key(slider, KEY_Right);
    EXPECT_EQ(slider->getValue(), 6);
    Key(slider, KEY_Left);
    Key(slider, KEY_Left);
    EXPECT_EQ(slider->getValue(), 4);

    EXPECT_GT(HeadInk(slider), 0);  // the raised head
    Screenshot("slider_normal_size.png");
    slider->disable();
    RunIdle();
    EXPECT_EQ(HeadInk(slider), 0);  // the slot only
}

}  // namespace
