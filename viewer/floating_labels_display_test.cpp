// The floating legends and crack-name callouts on a display (label gui, under xvfb-run): their
// layout from the rendered labels, dragging with the left button, the callout that follows a
// dragged name, the plot legends' seam, and captures kept as PNG.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "viewer/floating_labels.hpp"

namespace {

using namespace FX;

// Kept as a std::string so that Keep can join it with a slash and a plain C name.
const std::string kScreens = "/tmp/contour_screens";

// An empty string is kept as an entry of its own, which the test of the empty title relies on:
// {"a", ""} gives a list of two.
KTools::List<KTools::String> Texts(std::initializer_list<const char*> texts)
{
    KTools::List<KTools::String> out;
    for (const char* t : texts) out.Append(t);
    return out;
}

// Gives every test here a window with one container in it. The floating windows are made as
// children of `area`, so the toolkit deletes them together with their parent and no test deletes
// one itself.
class FloatingTest : public KelTest::KitWindowTest {
protected:
    // Call it before Show() and before using `area`, which is null until then. The packer has no
    // padding and fills the window, so positions and right-edge sums can be checked against its
    // own width and height.
    void Build()
    {
        area = new FXPacker(window, FXuint(LAYOUT_FILL), 0, 0, 0, 0, 0, 0, 0, 0);
        window->resize(400, 300);
    }
    // Saves a picture for a person to look at; nothing is compared with it. The directory is made
    // first, and an existing one is accepted.
    void Keep(const char* name)
    {
        std::filesystem::create_directories(kScreens);
        Screenshot(kScreens + "/" + name);
    }
    // Builds a pointer event by hand, so a test can pass it straight to handle() without moving a
    // real pointer. The win pair is relative to the floating window, the root pair to the screen;
    // a drag needs both at the press, and the later steps here vary just the root pair.
    FXEvent Event(int winX, int winY, int rootX, int rootY, int clicks, bool moved = true)
    {
        FXEvent ev;
        ev.win_x = winX;
        ev.win_y = winY;
        ev.root_x = rootX;
        ev.root_y = rootY;
        ev.click_count = clicks;
        ev.moved = moved;
        return ev;
    }
    FXPacker* area = nullptr;
};

}  // namespace

TEST_F(FloatingTest, ContourLegendPutsTheLevelsOnTheBandEdges)
{
    Build();
    Show();
    auto* legend = new Viewer::ConValues(area, 2, 2, 0, 0);
    // The parent window was already created by Show(), so a child added afterwards needs its own
    // create() before it can appear.
    legend->create();
    KTools::List<double> values;
    for (double v : {0.0, 25000.0, 50000.0}) values.Append(v);
    // Two bands need three levels, one value more than there are colours, because each level marks
    // an edge between or at the ends of the bands.
    KTools::List<FXColor> colours;
    colours.Append(FXRGB(0, 0, 255));
    colours.Append(FXRGB(255, 0, 0));
    legend->SetValues(Texts({"${\\rm flight\\ cycles}"}), values, colours, true);
    legend->show();
    area->recalc();
    WaitLaidOut(window);
    ASSERT_EQ(legend->valueLabels.Count(), 3);
    EXPECT_STREQ(legend->valueLabels[1].text.CStr(), "$3.0\\times 10^{4}$");
    const Viewer::ConValuesMetrics& m = legend->metrics;
    const Viewer::ConValuesLayout& l = legend->layout;
    // Lowest level centred on the column's bottom edge, highest on its top edge.
    const auto& low = legend->valueLabels[0];
    const auto& high = legend->valueLabels[2];
    // Label positions are top edges, so half the height is added to reach the centre. With two
    // boxes the bottom edge lies 2 * boxHeight below columnTop, and with boxes of 20 that would be
    // 40 pixels.
    EXPECT_EQ(low.y + low.height / 2, l.columnTop + 2 * m.boxHeight);
    EXPECT_EQ(high.y + high.height / 2, l.columnTop);
    // The height ends half a label below the column plus one pad.
    EXPECT_EQ(l.height, l.columnTop + 2 * m.boxHeight + m.pad + low.height / 2);
    EXPECT_EQ(legend->getDefaultWidth(), l.width + 1);
    EXPECT_GT(legend->titleLabels[0].width, 0);
    EXPECT_NE(legend->titleLabels[0].image, nullptr);
    Keep("contour_legend.png");
}

// An empty title still gets a label record, so indices match the title list, but the record has no
// image and no size. Code that draws titles must therefore accept a null image.
TEST_F(FloatingTest, EmptyTitleHasNoImage)
{
    Build();
    Show();
    auto* legend = new Viewer::DamagingValues(area, 2, 2, 0, 0);
    legend->create();
    KTools::List<FXColor> colours;
    colours.Append(FXRGB(0, 114, 189));
    colours.Append(FXRGB(217, 83, 25));
    legend->SetValues(Texts({"${\\rm Most\\ Damaging}", ""}), Texts({"3 - 7", "$\\rm no \\ data$"}), colours);
    legend->show();
    area->recalc();
    WaitLaidOut(window);
    EXPECT_EQ(legend->titleLabels[1].image, nullptr);
    EXPECT_EQ(legend->titleLabels[1].width, 0);
    EXPECT_EQ(legend->titleLabels[1].height, 0);
    ASSERT_EQ(legend->itemLabels.Count(), 2);
    // The rows share one left edge although their texts differ in length.
    EXPECT_EQ(legend->itemLabels[0].x, legend->itemLabels[1].x);
    EXPECT_EQ(legend->getDefaultHeight(), legend->layout.height + 2);
    Keep("pair_legend.png");
}

TEST_F(FloatingTest, DragKeepsTheGrabbedPointOnTheParent)
{
    Build();
    Show();
    auto* f = new Viewer::Floating(area, 50, 40, 30, 20);
    f->create();
    f->show();
    area->recalc();
    WaitLaidOut(window);
    const int W = area->getWidth();
    // The second press of a double-click starts nothing.
    FXEvent dbl = Event(5, 6, 1000, 1000, 2);
    EXPECT_EQ(f->handle(f, FXSEL(SEL_LEFTBUTTONPRESS, 0), &dbl), 0);
    EXPECT_FALSE(f->grabbed);
    // Pressed at (5, 6) inside the window with the pointer at (605, 506) on the screen: the
    // parent's origin lies at screen (550, 460).
    FXEvent press = Event(5, 6, 605, 506, 1);
    // The press stores the grabbed point (5, 6) and the parent's screen origin: 605 - 5 - 50 = 550
    // across and 506 - 6 - 40 = 460 down. A handled press returns 1, unlike the refused
    // double-click above.
    EXPECT_EQ(f->handle(f, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press), 1);
    EXPECT_TRUE(f->grabbed);
    FXEvent step = Event(0, 0, 615, 526, 1);
    f->handle(f, FXSEL(SEL_MOTION, 0), &step);
    // 615 - 550 = 65 is the pointer on the parent, less the grabbed 5 gives 60; downwards 526 -
    // 460 - 6 = 60.
    EXPECT_EQ(f->getX(), 60);
    EXPECT_EQ(f->getY(), 60);
    // Far to the right: the grabbed point stops at the parent's last pixel column.
    FXEvent far = Event(0, 0, 550 + 5000, 526, 1);
    f->handle(f, FXSEL(SEL_MOTION, 0), &far);
    EXPECT_EQ(f->getX(), W - 1 - 5);
    FXEvent release = Event(0, 0, 0, 0, 1);
    EXPECT_EQ(f->handle(f, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &release), 1);
    EXPECT_FALSE(f->grabbed);
    // No drag after the release.
    FXEvent after = Event(0, 0, 600, 500, 1);
    f->handle(f, FXSEL(SEL_MOTION, 0), &after);
    // Had the drag still been on, this step would have moved the window to 600 - 550 - 5 = 45.
    EXPECT_EQ(f->getX(), W - 1 - 5);
}

TEST_F(FloatingTest, DraggedCrackNameTakesItsCalloutAlong)
{
    Build();
    Show();
    DisplayObject display;
    // The callout measures y upwards from the bottom of the view while the toolkit measures it
    // downwards, so the expected values are subtracted from this height.
    const int H = area->getHeight();
    std::vector<FXColor> pixels(40 * 12, FXRGB(0, 0, 0));
    auto* label = new Viewer::CrackName(area, "crack_a", pixels.data(), 40, 12, 100, 20, 44, 16,
                                        KTools::Vec3D(1, 2, 3), &display);
    label->create();
    label->show();
    area->recalc();
    WaitLaidOut(window);
    const DisplayObject::Group* g = display.Groups().Lookup("crack_a");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->callouts);
    ASSERT_EQ(g->callouts->Count(), 1);
    EXPECT_EQ((*g->callouts)[0].anchorX, 100.0);
    // The label's top is at 20 and its window is 16 high, so the line starts at half height, 8
    // pixels further down, on the left edge x = 100.
    EXPECT_EQ((*g->callouts)[0].anchorY, H - 20 - 8.0);
    EXPECT_TRUE(display.IsGroupVisible("crack_a"));
    // The numbers put the parent's origin at screen (0, 0): 102 - 2 - 100 and 22 - 2 - 20. The
    // step to (72, 52) then gives the window position (70, 50).
    FXEvent press = Event(2, 2, 102, 22, 1);
    label->handle(label, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press);
    FXEvent step = Event(0, 0, 72, 52, 1);
    label->handle(label, FXSEL(SEL_MOTION, 0), &step);
    EXPECT_EQ(label->getX(), 70);
    EXPECT_EQ(label->getY(), 50);
    // The group is looked up again because moving the label makes the callout anew. The count must
    // stay 1, so the old line is replaced and not joined by a second one, and the point on the
    // crack stays put.
    g = display.Groups().Lookup("crack_a");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->callouts->Count(), 1);
    EXPECT_EQ((*g->callouts)[0].anchorX, 70.0);
    EXPECT_EQ((*g->callouts)[0].anchorY, H - 50 - 8.0);
    EXPECT_EQ((*g->callouts)[0].point, KTools::Vec3D(1, 2, 3));
    // Hiding the label must also hide its group, or the line would be left in the view without a
    // name.
    label->hide();
    EXPECT_FALSE(display.IsGroupVisible("crack_a"));
    Keep("crack_name.png");
}

TEST_F(FloatingTest, PlotLegendsReplaceEachOther)
{
    Build();
    auto* canvas = new FXFrame(area, FXuint(LAYOUT_FILL));
    Show();
    DisplayObject display;
    Viewer::LegendWindows legends(area, canvas, &display);
    KTools::List<double> labels;
    for (double v : {0.0, 10.0}) labels.Append(v);
    KTools::List<Viewer::Rgba> colours;
    colours.Append(Viewer::Rgba{1.0f, 0.0f, 0.0f, 1.0f});
    legends.ShowContourLegend("${\\rm step\\ number}", labels, colours, false);
    Viewer::ConValues* first = legends.contourLegend;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getX(), canvas->getX() + 2);
    // The second call replaces the legend, so `first` is not used from here on.
    legends.ShowContourLegend("${\\rm step\\ number}", labels, colours, false);
    EXPECT_NE(legends.contourLegend, nullptr);
    legends.ShowPairLegend(Texts({"${\\rm Most\\ Damaging}", "${\\rm LCF\\ Pair}"}), Texts({"1 - 2"}), colours);
    ASSERT_NE(legends.pairLegend, nullptr);
    RunIdle();
    Keep("plot_legends.png");
    // Both legends exist at once here, and the plot number alone decides which one is exported.
    EXPECT_EQ(legends.ExportedLegend(13), legends.pairLegend);
    EXPECT_EQ(legends.ExportedLegend(7), legends.contourLegend);
    legends.DeleteLegends();
    EXPECT_EQ(legends.contourLegend, nullptr);
    EXPECT_EQ(legends.pairLegend, nullptr);
    EXPECT_EQ(legends.ExportedLegend(14), nullptr);
}

namespace {

// Makes a crack with one front step of five points along x. The step has to be appended before
// points can go into it.
Viewer::CrackPost NamedCrack(const char* name, double x)
{
    Viewer::CrackPost crack;
    crack.name = name;
    crack.frontPts.AppendDefault();
    for (int k = 0; k < 5; ++k) {
        Viewer::CrackPost::FrontPt p;
        p.pos = KTools::Vec3D(x + k, 0, 0);
        crack.frontPts[0].Append(p);
    }
    return crack;
}

}  // namespace

TEST_F(FloatingTest, CalloutsToggleAndANewCrackJoinsTheColumn)
{
    Build();
    Show();
    DisplayObject display;
    KTools::List<Viewer::CrackPost> cracks;
    cracks.Append(NamedCrack("a", 0.0));
    cracks.Append(NamedCrack("left_corner_crack", 10.0));
    Viewer::CrackCallouts callouts(area, &display);
    callouts.Toggle(cracks);
    WaitLaidOut(window);
    ASSERT_EQ(callouts.labels.Count(), 2);
    Viewer::CrackName* a = callouts.labels[0];
    Viewer::CrackName* b = callouts.labels[1];
    // One column, aligned on the wider name, 6 pixels from the frame's right edge.
    const int widest = std::max(a->imageWidth, b->imageWidth);
    EXPECT_GT(b->imageWidth, a->imageWidth);
    EXPECT_EQ(a->getX(), area->getWidth() - widest - 6);
    EXPECT_EQ(b->getX(), a->getX());
    // The window is 4 pixels wider than the widest image, so its right edge ends at width - 2, and
    // the narrower name gets the same window width.
    EXPECT_EQ(a->getWidth(), widest + 4);
    EXPECT_EQ(a->getY(), 2);
    // Rows start at 2 and advance by the image height plus 5; as the window is the image height
    // plus 4, one pixel stays free between neighbours.
    EXPECT_EQ(b->getY(), 2 + a->imageHeight + 5);
    EXPECT_EQ(a->getHeight(), a->imageHeight + 4);
    // The anchor: the middle point (index 5 / 2 = 2) of the first step.
    EXPECT_EQ(b->anchor, KTools::Vec3D(12, 0, 0));
    EXPECT_TRUE(a->shown());
    Keep("crack_callouts.png");

    callouts.Toggle(cracks);
    EXPECT_FALSE(a->shown());
    EXPECT_FALSE(display.IsGroupVisible("a"));
    callouts.Toggle(cracks);
    EXPECT_TRUE(a->shown());
    EXPECT_EQ(callouts.labels.Count(), 2);  // shown again, none made anew

    cracks.Append(NamedCrack("c", 20.0));
    callouts.AddLast(cracks);
    ASSERT_EQ(callouts.labels.Count(), 3);
    Viewer::CrackName* c = callouts.labels[2];
    // A crack added later is aligned on its own width; the labels already placed are not moved to
    // fit it.
    EXPECT_EQ(c->getX(), area->getWidth() - c->imageWidth - 6);
    EXPECT_EQ(c->getY(), b->getY() + b->imageHeight + 5);
}

TEST_F(FloatingTest, DoubleSizeDoublesTheLegendConstants)
{
    // Both settings must be written before the first legend is made, since the constructor takes
    // its metrics from them and the scale keeps its first reading. The test thus needs a process
    // in which no legend has read the scale yet.
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    KTools::Settings::Instance().WriteString("SETTINGS", "eqn_scale_fact", "150");
    Build();
    Show();
    auto* legend = new Viewer::ConValues(area, 2, 2, 0, 0);
    EXPECT_EQ(legend->metrics.pad, 10);
    EXPECT_EQ(legend->metrics.titleSize, 24);
    EXPECT_EQ(legend->metrics.boxWidth, 40);
    EXPECT_EQ(legend->metrics.boxHeight, 40);
    EXPECT_EQ(Viewer::ConValues::Scale().scaleFactor, 150);
    auto* pairs = new Viewer::DamagingValues(area, 2, 2, 0, 0);
    EXPECT_EQ(pairs->metrics.sampleLength, 40);
    // A change after the first read is not seen: the factor is read once.
    KTools::Settings::Instance().WriteString("SETTINGS", "eqn_scale_fact", "100");
    EXPECT_EQ(Viewer::DamagingValues::Scale().scaleFactor, 150);
}
