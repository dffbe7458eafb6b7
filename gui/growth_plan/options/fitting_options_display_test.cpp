// The "Front fitting options" group on a display (label gui, under xvfb-run): which controls
// the fit type and the closed-front rules leave usable, the single-front layout, and a capture
// of the group kept as PNG.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/options/fitting_options.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// Indices into fitTypeButtons. kNone is the "No smoothing" button at position 6, not the absence
// of a choice, which the cases below write as -1.
enum Button { kKink, kFixed, kMultiple, kHermitian, kSpline, kMoving, kNone };
// Indices into numberFields. The extrapolation and ignored-points pairs are adjacent, so a loop
// from kExtrapStart to kIgnoreEnd covers exactly fields 1 to 4.
enum Field { kOrder, kExtrapStart, kExtrapEnd, kIgnoreStart, kIgnoreEnd, kRatio, kRange };

// Holds the host panel, the group under test and the guard flag that Build receives. Each test
// calls Build itself, because the front count and the plot buttons differ between them.
class FittingOptionsTest : public KelTest::KitWindowTest {
protected:
    void Build(int fronts, bool plots)
    {
        panel = new KELDialogPanel(window, nullptr, LAYOUT_FILL);
        column = new FXVerticalFrame(panel, LAYOUT_FILL);
        mixin.Build(column, panel, fronts, plots, 1000, &updating);
        KTools::List<FitFrontParams::FitData> fits;
        // Values are loaded only after Build, when the controls and enable groups are in place to
        // follow them. The list is empty, so no front brings fit data of its own.
        mixin.LoadFitData(fits);
        window->resize(620, 330);
        Show();
    }
    // Searches depth first below `root`, whose own text is not compared, for an exact match. FOX
    // buttons derive from FXLabel, so button captions count as well as plain labels.
    static bool Has(FXWindow* root, const char* text)
    {
        for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
            if (auto* l = dynamic_cast<FXLabel*>(w); l != nullptr && l->getText() == text) return true;
            if (Has(w, text)) return true;
        }
        return false;
    }
    KELDialogPanel* panel = nullptr;
    FXVerticalFrame* column = nullptr;
    FittingOptionsMixin mixin;
    bool updating = false;
};

TEST_F(FittingOptionsTest, FitTypeDecidesWhichFieldsAreUsable)
{
    Build(2, true);
    struct Case {
        int type;
        bool order, extrap, ignore, ratio, range;
        int checked;  // the button shown as chosen, -1 none
    };
    // No index from 0 to 6 equals -1, so the NOFIT_NOEXTRAP case requires all seven buttons to be
    // unchecked. The MULTIPLE_POLY and MOVING_POLY cases differ only in ratio and range, which
    // shows that these two rows switch separately.
    const Case cases[] = {
        {FitFrontParams::CUBIC_SPLINE, false, true, true, false, false, kSpline},
        {FitFrontParams::HERMITIAN, false, false, false, false, false, kHermitian},
        {FitFrontParams::MULTIPLE_POLY, true, true, true, true, false, kMultiple},
        {FitFrontParams::MOVING_POLY, true, true, true, false, true, kMoving},
        {FitFrontParams::NOFIT_NOEXTRAP, false, false, false, false, false, -1},
        {FitFrontParams::KINK_EXTEN_POLY, true, true, true, false, false, kKink},
    };
    for (const Case& c : cases) {
        // Only the value is set and no click is simulated, so the checks prove that fields and
        // buttons both follow the observed value.
        mixin.fitType.Set(c.type);
        EXPECT_EQ(mixin.numberFields[kOrder]->isEnabled() != 0, c.order) << c.type;
        EXPECT_EQ(mixin.numberFields[kExtrapStart]->isEnabled() != 0, c.extrap) << c.type;
        EXPECT_EQ(mixin.numberFields[kExtrapEnd]->isEnabled() != 0, c.extrap) << c.type;
        EXPECT_EQ(mixin.numberFields[kIgnoreStart]->isEnabled() != 0, c.ignore) << c.type;
        EXPECT_EQ(mixin.numberFields[kIgnoreEnd]->isEnabled() != 0, c.ignore) << c.type;
        EXPECT_EQ(mixin.numberFields[kRatio]->isEnabled() != 0, c.ratio) << c.type;
        EXPECT_EQ(mixin.numberFields[kRange]->isEnabled() != 0, c.range) << c.type;
        for (int b = 0; b < 7; ++b) EXPECT_EQ(mixin.fitTypeButtons[b]->getCheck() == TRUE, b == c.checked) << c.type;
    }
    EXPECT_TRUE(Has(panel, "Apply fit to:"));
    EXPECT_TRUE(Has(panel, "Kink Angle:"));
    mixin.fitType.Set(FitFrontParams::FIXED_ORDER_POLY);
    mixin.applyTo.Set(1);
    // A window with a pending layout chore may still have its old geometry, so the capture waits
    // until the window is shown and the chore is gone.
    ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    std::filesystem::create_directories("/tmp/frontfit_screens");
    Keep(image, "/tmp/frontfit_screens/fitting_options_group.png");
}

TEST_F(FittingOptionsTest, EveryFrontClosedLeavesTheClosedFitsOnly)
{
    Build(2, false);
    mixin.RestrictForClosedFronts({true, true});
    EXPECT_FALSE(updating);
    EXPECT_EQ(mixin.fitType.Get(), FitFrontParams::HERMITIAN);
    // In button order: the kink, fixed-order and multiple fits go off, while Hermitian, spline,
    // moving and no smoothing stay on.
    const bool usable[7] = {false, false, false, true, true, true, true};
    for (int b = 0; b < 7; ++b) EXPECT_EQ(mixin.fitTypeButtons[b]->isEnabled() != 0, usable[b]) << b;
    for (int f = kExtrapStart; f <= kIgnoreEnd; ++f) EXPECT_FALSE(mixin.numberFields[f]->isEnabled()) << f;
    EXPECT_FALSE(Has(panel, "Kink Angle:"));

    // The second call runs on the state left by the first. With one open front the choice moves to
    // individual, and the kink button, disabled a moment ago, must be usable again, so a
    // restriction has to be reversible.
    mixin.RestrictForClosedFronts({false, true});
    EXPECT_EQ(mixin.applyTo.Get(), 1);
    EXPECT_FALSE(mixin.fitTypeButtons[kHermitian]->isEnabled());
    EXPECT_TRUE(mixin.fitTypeButtons[kKink]->isEnabled());
}

TEST_F(FittingOptionsTest, OneFrontHasNoApplyRow)
{
    Build(1, false);
    EXPECT_FALSE(Has(panel, "Apply fit to:"));
    EXPECT_FALSE(Has(panel, "Fit front:"));
    // Setting the observed value stands in for typing into the field. One front must give exactly
    // one stored entry, and the 5 must arrive in it.
    mixin.polyOrder.Set(5);
    KTools::List<FitFrontParams::FitData> out;
    mixin.StoreFitData(out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].polyOrder, 5);
}

}  // namespace
