// The x-y plot pop-ups on a display: the modal "XY Plot" window holds one plot with the curves
// it was given, is kept as a screenshot, and Return ends the call.
#include "gui/kit/plots/xy_plot_popups.hpp"

#include <functional>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// Searches the window itself and then its children depth first, returning the first plot found or
// null if there is none.
KELMXYPlot* FindPlot(FX::FXWindow* w)
{
    if (w->isMemberOf(FXMETACLASS(KELMXYPlot))) return static_cast<KELMXYPlot*>(w);
    for (FX::FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext())
        if (KELMXYPlot* p = FindPlot(c)) return p;
    return nullptr;
}

// Looks at the modal window once it is up, keeps a screenshot and closes it with Return.
struct Inspector : FX::FXObject {
    FXDECLARE(Inspector)
public:
    FX::FXApp* app = nullptr;
    // Supplied by the test, because the capture helpers belong to the fixture and not to this
    // object.
    std::function<int(const std::string&, FX::FXWindow*, FX::FXWindow*)> screenshot;
    int ink = 0;
    std::string shot;
    std::string title;
    // -1 means that no plot was inspected, which differs from a plot with 0 curves or title lines.
    int curves = -1;
    int titleLines = -1;
    long onTimeout(FX::FXObject*, FX::FXSelector, void*)
    {
        FX::FXWindow* modal = app->getModalWindow();
        if (modal == nullptr || !modal->shown()) {
            // A FOX timeout fires once, so the check is armed again every 50 ms until the modal
            // window is visible.
            app->addTimeout(this, 1, 50);
            return 1;
        }
        title = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
        if (KELMXYPlot* plot = FindPlot(modal)) {
            curves = plot->curves.Count();
            titleLines = plot->Settings().titleLines.Count();
            ink = screenshot(shot, modal, plot);
        }
        // Sent even when no plot was found; otherwise the blocked ShowXYPlot call would not return
        // and the test would hang.
        modal->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT), nullptr);
        return 1;
    }
};
// The 1 is the message id that the addTimeout calls pass, so both must change together.
FXDEFMAP(Inspector) InspectorMap[] = {FXMAPFUNC(FX::SEL_TIMEOUT, 1, Inspector::onTimeout)};
FXIMPLEMENT(Inspector, FX::FXObject, InspectorMap, ARRAYNUMBER(InspectorMap))

class XYPlotPopupDisplay : public KelTest::KitWindowTest {};

}  // namespace

TEST_F(XYPlotPopupDisplay, OneCurveWithoutTitleAndTwoCurvesWithTitle)
{
    Show();
    const KelKit::XYPoints first{{1, 1}, {2, 4}, {3, 9}, {4, 16}};
    const KelKit::XYPoints second{{1, 2}, {2, 3}, {3, 5}};
    Inspector one;
    one.app = app;
    one.screenshot = [this](const std::string& file, FX::FXWindow* top, FX::FXWindow* plot) {
        // Pending events are handled first, so that the window has painted before it is captured.
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, file);
        return DarkPixels(image, plot, top);
    };
    one.shot = "xy_plot_one_curve.png";
    // Armed before ShowXYPlot, which blocks until the inspector has closed the window.
    app->addTimeout(&one, 1, 50);
    // The y axis is logarithmic, and the values from 1 to 16 are all positive as that needs. The
    // empty title must give 0 title lines.
    KelKit::ShowXYPlot(app, first, "x", "y", "", false, true);
    EXPECT_EQ(one.title, "XY Plot");
    EXPECT_EQ(one.curves, 1);
    EXPECT_EQ(one.titleLines, 0);
    EXPECT_GT(one.ink, 0);  // axes and curve drawn

    Inspector two;
    two.app = app;
    two.screenshot = [this](const std::string& file, FX::FXWindow* top, FX::FXWindow* plot) {
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, file);
        return DarkPixels(image, plot, top);
    };
    two.shot = "xy_plot_two_curves.png";
    app->addTimeout(&two, 1, 50);
    // The first curve gets line and markers, the second markers only; the title "squares" becomes
    // the one title line.
    KelKit::ShowXYPlot(app, first, true, true, second, false, true, "x", "y", "squares");
    EXPECT_EQ(two.curves, 2);
    EXPECT_EQ(two.titleLines, 1);
}
