// The viewer's option pages on a display (label gui, under xvfb-run): what each page enables,
// what it reads and gives back, the colour-scale strips and "Make These My Defaults", with a
// capture of every page kept as PNG.
#include <filesystem>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "viewer/models/startup_rules.hpp"
#include "viewer/option_panels.hpp"

namespace {

using namespace FX;

// Every capture goes to this fixed directory under /tmp, and a later run overwrites files of the
// same name.
const std::string kScreens = "/tmp/contour_screens";

// Depth-first search below `root`, which is not itself tested: a widget is tried before its
// children, and its children before its next sibling. The first hit wins, and nullptr means none
// was found. The dynamic_cast also accepts classes derived from W, so a search for FXLabel can
// return a button carrying the same text.
template <class W>
W* FindChild(FXWindow* root, const FXString& text)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* hit = dynamic_cast<W*>(w)) {
            // `text` counts only for label types. For another W the first widget of that type is
            // returned whatever the text, and the getText call is not compiled, so W need not have
            // one.
            if constexpr (std::is_base_of_v<FXLabel, W>) {
                if (hit->getText() == text) return hit;
            } else {
                return hit;
            }
        }
        if (W* deeper = FindChild<W>(w, text)) return deeper;
    }
    return nullptr;
}

FXLabel* LabelNamed(FXWindow* root, const char* text) { return FindChild<FXLabel>(root, text); }

class OptionPagesTest : public KelTest::KitWindowTest {
protected:
    // Creates the directory on first use; an existing one is left as it is. A directory that
    // cannot be made throws, which fails the running test.
    void Keep(const char* name)
    {
        std::filesystem::create_directories(kScreens);
        Screenshot(kScreens + "/" + name);
    }
};

}  // namespace

TEST_F(OptionPagesTest, ThresholdFieldsFollowTheirChecks)
{
    // The parent window owns the page and deletes it with its other children, so no test deletes
    // its page. The null dialog lets the page stand directly in the test window.
    auto* page = new Viewer::ThresholdsPanel(window, nullptr);
    window->resize(360, 260);
    Show();
    // The record's initial state: every check off, every field and label disabled.
    for (const char* text : {"Lower threshold:", "Upper threshold:", "CenterValue:", "CenterRange:"}) {
        ASSERT_NE(LabelNamed(page, text), nullptr) << text;
        EXPECT_FALSE(LabelNamed(page, text)->isEnabled()) << text;
    }
    // Setting the observed value stands in for a click on the check. Only the centre pair may
    // react; the lower field follows its own check.
    page->setCenter.Set(true);
    EXPECT_TRUE(LabelNamed(page, "CenterValue:")->isEnabled());
    EXPECT_TRUE(LabelNamed(page, "CenterRange:")->isEnabled());
    EXPECT_FALSE(LabelNamed(page, "Lower threshold:")->isEnabled());

    Viewer::ContourThresholds in;
    in.useLower = true;
    in.lower = 90.0;
    in.upper = 10.0;  // above the upper end: taken as it is, the levels swap the ends
    in.centerValue = 5.0;
    in.centerRange = 2.0;
    // Load replaces the whole page state, including the setCenter switched on by hand above: the
    // record has it off, so the centre labels go grey again while the lower one is enabled.
    page->Load(in);
    EXPECT_TRUE(LabelNamed(page, "Lower threshold:")->isEnabled());
    EXPECT_FALSE(LabelNamed(page, "CenterValue:")->isEnabled());
    RunIdle();
    Keep("thresholds_panel.png");
    Viewer::ContourThresholds out;
    page->Store(out);
    EXPECT_TRUE(out.useLower);
    EXPECT_FALSE(out.setCenter);
    EXPECT_EQ(out.lower, 90.0);
    // The numbers are stored whether or not their check is on: useUpper and setCenter are off
    // here, yet 10 and 2 come back.
    EXPECT_EQ(out.upper, 10.0);
    EXPECT_EQ(out.centerRange, 2.0);
}

TEST_F(OptionPagesTest, BoundarySurfaceControlsAndDefaults)
{
    auto* page = new Viewer::BoundaryOptionsPanel(window, nullptr);
    KTools::Settings settings;
    settings.SetAppName("contour_boundary_test");
    // Points the page at the local settings object, so that the save below can be read back here
    // and does not go to the process's settings.
    page->settings = &settings;
    window->resize(360, 240);
    Show();
    EXPECT_EQ(page->swatch->Color(), FXRGB(0, 0, 0));  // black until the command loads it

    Viewer::BoundaryDisplayOptions o;
    o.show_surface = false;
    page->SetValues(o);
    EXPECT_FALSE(page->swatch->isEnabled());
    EXPECT_FALSE(LabelNamed(page, "transparent")->isEnabled());
    page->showSurface.Set(true);
    EXPECT_TRUE(page->swatch->isEnabled());
    EXPECT_TRUE(LabelNamed(page, "opaque")->isEnabled());  // translucent is on
    // The swatch depends on the surface check alone, while the opacity labels need both the
    // surface and the translucent check.
    page->translucent.Set(false);
    EXPECT_TRUE(page->swatch->isEnabled());
    EXPECT_FALSE(LabelNamed(page, "opaque")->isEnabled());
    page->translucent.Set(true);

    // A colour chosen in the swatch: red, green and blue over 255.
    FXColor chosen = FXRGB(255, 128, 0);
    // Sends the page the message the swatch would send, with the swatch as sender and the colour
    // behind the data pointer.
    page->handle(page->swatch, FXSEL(SEL_CHANGED, 0), &chosen);
    EXPECT_FLOAT_EQ(page->faceColour[0], 1.0f);
    EXPECT_FLOAT_EQ(page->faceColour[1], 128.0f / 255.0f);
    EXPECT_EQ(page->swatch->Color(), FXRGB(255, 128, 0));
    // One third has no short decimal form, so it separates the two ways out: the settings text
    // carries six digits, 0.333333, while GetValues hands back the full double.
    page->opacity.Set(1.0 / 3.0);
    RunIdle();
    Keep("boundary_options_panel.png");

    // Written to the application's registry and not to `settings`, so finding it there after the
    // save proves that the handler copied the section. It has to be in place before the save
    // message.
    app->reg().writeStringEntry("SETTINGS", "normalfont", "helvetica,90,normal");
    page->handle(page, FXSEL(SEL_COMMAND, Viewer::BoundaryOptionsPanel::ID_SAVE_DEFAULTS), nullptr);
    EXPECT_STREQ(settings.ReadString("bdry_def", "opacity", "").CStr(), "0.333333");
    // Green 128 became 128/255 on the page and must come out as hex 80 again, not 7f.
    EXPECT_STREQ(settings.ReadString("bdry_def", "surf_color", "").CStr(), "#ff8000");
    EXPECT_STREQ(settings.ReadString("bdry_def", "show_surface", "").CStr(), "true");
    EXPECT_STREQ(settings.ReadString("SETTINGS", "normalfont", "").CStr(), "helvetica,90,normal");
    EXPECT_FALSE(settings.Modified());  // saved

    Viewer::BoundaryDisplayOptions back;
    page->GetValues(back);
    EXPECT_TRUE(back.translucent);
    EXPECT_DOUBLE_EQ(back.opacity, 1.0 / 3.0);
}

TEST_F(OptionPagesTest, AssessmentBandsAndMode)
{
    auto* page = new Viewer::AssessmentPanel(window, nullptr);
    window->resize(640, 200);
    Show();
    KTools::Settings s;
    // Only the mode is given as text; "origin" reads as 2, the third radio button counting from 0.
    // The other fields take the reader's defaults, such as the 25000 checked below.
    s.WriteString("assess", "color_type", "origin");
    Viewer::AssessmentOptions o = Viewer::ReadViewerOptions(s).assess;
    // The half shows that the limit passes through the page without being rounded to a whole
    // number.
    o.comb_mid_high = 37500.5;
    page->SetValues(o);
    auto* third = FindChild<KELRadioButtonObs>(page, "Color marker at crack origin based on final flight cycle count");
    auto* first = FindChild<KELRadioButtonObs>(page, "Color whole crack bases on final flight cycle count");
    ASSERT_NE(third, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page->colourType.Get(), 2);
    EXPECT_TRUE(third->getCheck());
    EXPECT_FALSE(first->getCheck());
    // The swatch of LCF+HCF Caution (index 4) reports a new colour.
    FXColor chosen = FXRGB(0, 255, 0);
    // The selector id is 0, so the sender is what tells the page which band changed. Band 4 must
    // take the colour and band 0 must keep its own.
    page->handle(page->swatches[4], FXSEL(SEL_CHANGED, 0), &chosen);
    RunIdle();
    Keep("assessment_panel.png");
    Viewer::AssessmentOptions back;
    page->GetValues(back);
    EXPECT_EQ(back.color_type, 2);
    EXPECT_EQ(back.lcf_low_mid, 25000.0);
    EXPECT_EQ(back.comb_mid_high, 37500.5);
    EXPECT_EQ(back.band_colors[4], (Viewer::Rgba{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(back.band_colors[0], o.band_colors[0]);
    EXPECT_EQ(page->swatches[4]->Color(), FXRGB(0, 255, 0));
}

TEST_F(OptionPagesTest, PlotOptionsStripsAndDefaults)
{
    const KTools::List<KTools::List<Viewer::Rgba>> scales = Viewer::ColorScales();
    auto* page = new Viewer::PlotOptionsPanel(window, nullptr, scales);
    KTools::Settings settings;
    settings.SetAppName("contour_plot_test");
    page->settings = &settings;
    window->resize(360, 420);
    Show();
    // An assertion that stops the test, because the strips are indexed right after it.
    ASSERT_EQ(page->strips.Count(), 3);
    // Nine colours in a row of 20-pixel cells: 180 wide and one cell high.
    EXPECT_EQ(page->strips[0]->getDefaultWidth(), 9 * 20);
    EXPECT_EQ(page->strips[0]->getDefaultHeight(), 20);
    // Map 0's first colour (0.3, 0.3, 1): trunc(0.3 x 255) = 76.
    EXPECT_EQ(page->strips[0]->colours[0], FXRGBA(76, 76, 255, 255));

    Viewer::PlotDisplayOptions o;
    Viewer::ParseColorText("#BBBBBB", o.solid_color);
    o.color_scale = 1;
    o.crack_fronts = false;  // no control of its own: passes through
    o.crack_mesh = true;
    page->SetValues(o);
    EXPECT_FALSE(page->strips[2]->lines);
    // The change reaches the page through its Update observer, which passes the flag on to the
    // strips; no message is sent.
    page->contourLines.Set(true);
    for (Viewer::ColorScaleDisp* strip : page->strips) EXPECT_TRUE(strip->lines);
    RunIdle();
    Keep("plot_options_panel.png");

    Viewer::PlotDisplayOptions back;
    // Set to the opposite of the loaded record's true, so a GetValues that wrote the flag would be
    // noticed.
    back.crack_mesh = false;
    page->GetValues(back);
    EXPECT_EQ(back.color_scale, 1);
    EXPECT_TRUE(back.contour_lines);
    EXPECT_FALSE(back.crack_fronts);
    EXPECT_FALSE(back.crack_mesh);  // the page never touches it
    page->handle(page, FXSEL(SEL_COMMAND, Viewer::PlotOptionsPanel::ID_SAVE_DEFAULTS), nullptr);
    EXPECT_STREQ(settings.ReadString("plot_def", "solid_color", "").CStr(), "#bbbbbb");
    // The scale is saved by name, not by its index 1, and the colour above in lower-case hex
    // although it was given in upper case.
    EXPECT_STREQ(settings.ReadString("plot_def", "color_scale", "").CStr(), "red_yellow_green");
    EXPECT_STREQ(settings.ReadString("plot_def", "contour_lines", "").CStr(), "true");
}

TEST_F(OptionPagesTest, DoubleSizeDoublesTheStripCells)
{
    // Read once for the run: every window test runs in a process of its own.
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    auto* page = new Viewer::PlotOptionsPanel(window, nullptr, Viewer::ColorScales());
    window->resize(600, 520);
    Show();
    ASSERT_EQ(page->strips.Count(), 3);
    // Cells grow from 20 to 40 pixels, so nine of them take 360 instead of 180.
    EXPECT_EQ(page->strips[1]->getDefaultWidth(), 9 * 40);
    EXPECT_EQ(page->strips[1]->getDefaultHeight(), 40);
}

// Saves from the page and reads back with the start-up reader, so the keys and value texts of the
// two must agree; a key renamed on one side only would break this.
TEST_F(OptionPagesTest, AssessmentDefaultsAreWhatStartUpReads)
{
    auto* page = new Viewer::AssessmentPanel(window, nullptr);
    KTools::Settings settings;
    settings.SetAppName("contour_assess_test");
    page->settings = &settings;
    Show();
    Viewer::AssessmentOptions o;
    // 500 is below the untouched lcf_low_mid of 25000; both must come back as given, neither
    // sorted nor clamped.
    o.lcf_mid_high = 500;
    o.color_type = 1;
    page->SetValues(o);
    page->handle(page, FXSEL(SEL_COMMAND, Viewer::AssessmentPanel::ID_SAVE_DEFAULTS), nullptr);
    const Viewer::AssessmentOptions back = Viewer::ReadViewerOptions(settings).assess;
    EXPECT_EQ(back.lcf_mid_high, 500.0);
    EXPECT_EQ(back.lcf_low_mid, 25000.0);
    EXPECT_EQ(back.color_type, 1);
}
