// Math labels on a display: each shows a picture rendered by the process's EqnRenderer (dark
// ink inside the label in a capture of the window), at the renderer's size or, for mixed text,
// at the label font scaled by the setting; the renderer's size stack is left as found.
#include "gui/kit/controls/kel_equation.hpp"

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/math/eqn_renderer.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

class KELEquationDisplay : public KelTest::KitWindowTest {};

TEST_F(KELEquationDisplay, LabelsShowTheRenderedMath)
{
    app->create();  // the labels measure with the created font
    FX::FXVerticalFrame* frame = new FX::FXVerticalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    KELEquation* eq = new KELEquation(frame, "$K_{I} = \\sigma\\sqrt{\\pi a}$");
    KELTextAndEqn* mixed = new KELTextAndEqn(frame, "K$_I$ range");
    FX::FXTabBook* book = new FX::FXTabBook(frame, nullptr, 0, FX::LAYOUT_FILL_X);
    KELEqnTabItem* tab = new KELEqnTabItem(book, "$\\Delta K$");
    new FX::FXHorizontalFrame(book);
    Show();

    // The icons come from the renderer at its current size: the same text rendered directly
    // gives the same picture size.
    EXPECT_EQ(EqnRenderer::Instance().CurrentSize(), 12);
    MathImage direct;
    EqnRenderer::Instance().RenderImage("$K_{I} = \\sigma\\sqrt{\\pi a}$", eq->getBackColor(), direct);
    ASSERT_NE(eq->EquationIcon(), nullptr);
    EXPECT_EQ(eq->EquationIcon()->getWidth(), direct.width);
    EXPECT_EQ(eq->EquationIcon()->getHeight(), direct.height);
    EXPECT_EQ(eq->getText(), "");
    ASSERT_NE(tab->EquationIcon(), nullptr);
    ASSERT_NE(mixed->EquationIcon(), nullptr);
    // The mixed label holds both plain runs and the math between them.
    FX::FXFont* font = mixed->getFont();
    EXPECT_GT(mixed->EquationIcon()->getWidth(), font->getTextWidth("K") + font->getTextWidth(" range"));
    EXPECT_GE(mixed->EquationIcon()->getHeight(), font->getFontHeight());

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "kel_equation_labels.png");
    EXPECT_GT(DarkPixels(image, eq), 20);
    EXPECT_GT(DarkPixels(image, mixed), 20);
    EXPECT_GT(DarkPixels(image, tab), 5);

    // SetEquation replaces the picture.
    KELEqnIcon* before = eq->EquationIcon();
    eq->SetEquation("$x$");
    ASSERT_NE(eq->EquationIcon(), nullptr);
    EXPECT_NE(eq->EquationIcon(), before);
    EXPECT_LT(eq->EquationIcon()->getWidth(), direct.width);
}

TEST_F(KELEquationDisplay, MixedTextReadsTheScaleAtEveryLabel)
{
    app->create();
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("SETTINGS", "eqn_scale_fact", "100");
    KELTextAndEqn* small = new KELTextAndEqn(window, "$M$");
    settings.WriteString("SETTINGS", "eqn_scale_fact", "300");
    KELTextAndEqn* large = new KELTextAndEqn(window, "$M$");
    EXPECT_EQ(EqnRenderer::Instance().CurrentSize(), 12);  // pushed and popped

    // Each math picture is the renderer's at the scaled label font size.
    const int tenths = int(small->getFont()->getActualSize());
    for (const auto& [label, percent] : {std::pair{small, 100}, std::pair{large, 300}}) {
        EqnRenderer::Instance().PushSize(KELTextAndEqn::MathSize(tenths, percent));
        MathImage direct;
        EqnRenderer::Instance().RenderImage("$M$", label->getBackColor(), direct);
        EqnRenderer::Instance().PopSize();
        ASSERT_NE(label->EquationIcon(), nullptr);
        EXPECT_EQ(label->EquationIcon()->getWidth(), direct.width) << percent;
        EXPECT_EQ(label->Baseline(), direct.baseline) << percent;
    }
    EXPECT_GT(large->EquationIcon()->getWidth(), 2 * small->EquationIcon()->getWidth());

    // An empty text shows no picture at all.
    KELTextAndEqn* empty = new KELTextAndEqn(window, "");
    EXPECT_EQ(empty->EquationIcon(), nullptr);
}

TEST_F(KELEquationDisplay, SharedBaselineAndEtchedWhenDisabled)
{
    app->create();
    FX::FXVerticalFrame* frame = new FX::FXVerticalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    // A tall fraction pushes the plain text down: the baseline is the math's, below the font's.
    KELTextAndEqn* tall = new KELTextAndEqn(frame, "a $\\frac{\\frac{1}{2}}{3}$ b");
    EXPECT_GT(tall->Baseline(), tall->getFont()->getFontAscent());
    KELEquation* eq = new KELEquation(frame, "$\\alpha + \\beta$");
    eq->disable();
    Show();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "kel_equation_disabled.png");
    // Disabled, the strokes are drawn etched in the highlight and shadow colours: lighter pixels
    // than the base appear and no black ink is left.
    int light = 0;
    int x0 = 0, y0 = 0;
    eq->translateCoordinatesTo(x0, y0, window, 0, 0);
    const FX::FXColor base = image.getPixel(x0, y0);
    const int baseSum = FXREDVAL(base) + FXGREENVAL(base) + FXBLUEVAL(base);
    for (int y = y0; y < y0 + eq->getHeight(); ++y)
        for (int x = x0; x < x0 + eq->getWidth(); ++x) {
            const FX::FXColor c = image.getPixel(x, y);
            if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) > baseSum + 60) ++light;
        }
    EXPECT_GT(light, 10);
    EXPECT_EQ(DarkPixels(image, eq), 0);
    EXPECT_GT(DarkPixels(image, tall), 20);
}

}  // namespace
