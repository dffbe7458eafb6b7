// The growth history dialog's two pages on the real toolkit. The crack-front plot page: the
// segments of a small hand-made history in the group "front", the camera fitted to their bounds
// only when there is a step, the fronts toggle leaving the group alone, and "Plot Crack Fronts"
// opening the page on the dialog's history without changing it. The start-condition page: its
// fields enabled by the choice, its values read back as shown, and "Set Start Condition..."
// storing only the chosen value.
#include "gui/results/plot_front_panel.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/results/growth_hist_dialog.hpp"
#include "gui/results/start_point_panel.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::Vec3D;

// Sets the coordinate bit in the mask together with the value, so the point is marked as having a
// position.
FrontPoint At(double x, double y, double z)
{
    FrontPoint p;
    p.mask = FrontPoint::kCoord;
    p.Coord = Vec3D(x, y, z);
    return p;
}

// Step 0: a front with a start point and three points. Step 1: a front of four points with a
// stop point, a front with a start point and no points, and a lone point with neither.
CrackGrowth HandHistory()
{
    // Gives eight segments in all: three for the first front (start point plus three points), four
    // for the second (four points plus stop point), one for the front with only a start point, and
    // none for the lone point.
    CrackGrowth history;
    history.EnsureFront(0, 0);
    // This reference is last used before the next EnsureFront call, which may grow the lists it
    // points into. Keep that order when adding steps.
    CrackFront& a = history.steps[0].fronts[0];
    a.mask |= CrackFront::kStart;
    a.Start = Vec3D(-1, 0, 0);
    for (int i = 0; i < 3; ++i) a.points.Append(At(i, 0, 0));
    // The second index is the highest front wanted: asking for front 2 also gives fronts 0 and 1,
    // which are filled below.
    history.EnsureFront(1, 2);
    CrackFront& b = history.steps[1].fronts[0];
    for (int i = 0; i < 4; ++i) b.points.Append(At(i, 1, 0));
    b.mask |= CrackFront::kStop;
    b.Stop = Vec3D(4, 1, 0);
    CrackFront& c = history.steps[1].fronts[1];
    c.mask |= CrackFront::kStart;
    c.Start = Vec3D(5, 5, 5);
    // Far outside the other points on purpose: if a lone point were drawn or counted in the
    // bounds, the fitted centre would move and the camera test would fail.
    history.steps[1].fronts[2].points.Append(At(9, 9, 9));
    return history;
}

// The segments of HandHistory, by hand, in drawing order.
const std::vector<std::pair<Vec3D, Vec3D>> kHandSegments = {
    {Vec3D(-1, 0, 0), Vec3D(0, 0, 0)}, {Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, {Vec3D(1, 0, 0), Vec3D(2, 0, 0)},
    {Vec3D(0, 1, 0), Vec3D(1, 1, 0)},  {Vec3D(1, 1, 0), Vec3D(2, 1, 0)}, {Vec3D(2, 1, 0), Vec3D(3, 1, 0)},
    {Vec3D(3, 1, 0), Vec3D(4, 1, 0)},  {Vec3D(5, 5, 5), Vec3D(0, 0, 0)},
};

// Walks the display's groups for one with this name. Null means there is no such group or it holds
// no vector list. The list still belongs to the display, so use the pointer only while the panel
// lives and its group is not redrawn.
const KTools::List<DisplayObject::Vector>* Vectors(const DisplayObject& display, const char* group)
{
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Key() == KTools::String(group)) return it.Value().vectors.get();
    return nullptr;
}

// Counts a missing group as 0, so a result of 0 does not prove that the group exists. Tests that
// need the group itself check the pointer from Vectors.
int VectorCount(const DisplayObject& display, const char* group)
{
    const auto* vectors = Vectors(display, group);
    return vectors != nullptr ? vectors->Count() : 0;
}

// Compares each coordinate on its own with non-fatal checks, so one failure still reports the
// other two. The text in what tells which point of a loop failed.
void ExpectPoint(const Vec3D& got, const Vec3D& want, const std::string& what)
{
    EXPECT_DOUBLE_EQ(got.x, want.x) << what;
    EXPECT_DOUBLE_EQ(got.y, want.y) << what;
    EXPECT_DOUBLE_EQ(got.z, want.z) << what;
}

// Searches depth first, testing the window itself before its children, and returns the first match
// by C++ type. The window must not be null, since its children are asked for straight away.
template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext())
        if (T* found = FindIn<T>(child)) return found;
    return nullptr;
}

class PlotFrontPanelDisplay : public KelTest::KitWindowTest {
protected:
    // The panel becomes a child of the fixture's window, which deletes it, so tests must not. The
    // history may be a temporary that ends with the calling statement, because the panel draws it
    // in its constructor and does not keep it.
    PlotFrontPanel* Open(const CrackGrowth& history, const ViewCameraSet& view = ViewCameraSet())
    {
        auto* panel = new PlotFrontPanel(window, nullptr, view, history);
        window->resize(700, 520);
        Show();
        return panel;
    }
};

TEST_F(PlotFrontPanelDisplay, EveryFrontOfEveryStepAsSegmentsAndTheCameraFittedToThem)
{
    PlotFrontPanel* panel = Open(HandHistory());
    const auto* vectors = Vectors(*panel->display, "front");
    ASSERT_NE(vectors, nullptr);
    // Fatal on purpose: the loop below indexes kHandSegments with the same i, and a longer drawn
    // list would read past its end.
    ASSERT_EQ(vectors->Count(), static_cast<int>(kHandSegments.size()));
    for (int i = 0; i < vectors->Count(); ++i) {
        ExpectPoint((*vectors)[i].tail, kHandSegments[i].first, "tail " + std::to_string(i));
        ExpectPoint((*vectors)[i].head, kHandSegments[i].second, "head " + std::to_string(i));
    }
    // Drawn from (-1, 0, 0) to (5, 5, 5) (the lone point is not drawn): the fitted camera looks at
    // the middle of that box, from where the default camera looked (along +z), and is kept as the
    // reset view.
    const ViewCameraSet& view = *panel->viewOpt->GetViewRecord();
    // The middle of the drawn box: x is (-1 + 5) / 2 = 2, y and z are (0 + 5) / 2 = 2.5. With the
    // lone point at (9, 9, 9) included it would be (4, 4.5, 4.5).
    ExpectPoint(view.current.centre, Vec3D(2.0, 2.5, 2.5), "centre");
    const Vec3D look = view.current.eye - view.current.centre;
    EXPECT_NEAR(look.x, 0.0, 1e-9);
    EXPECT_NEAR(look.y, 0.0, 1e-9);
    EXPECT_GT(look.z, 0.0);
    // The panel fits with ResetView(true), which also stores the fitted camera as the reference
    // view. Without that the two views would differ here.
    EXPECT_TRUE(view.reference == view.current);
    std::filesystem::create_directories("/tmp/lifeplot_screens");
    Screenshot("/tmp/lifeplot_screens/plot_front_panel.png");
}

TEST_F(PlotFrontPanelDisplay, HistoryWithoutStepsGivesAnEmptyViewAndKeepsTheCamera)
{
    ViewCameraSet given;
    given.current.eye = Vec3D(7, 8, 20);
    given.current.centre = Vec3D(7, 8, 9);
    // The camera is given values of its own, so a fit or a reset to some other view would show up
    // in the comparison below.
    PlotFrontPanel* panel = Open(CrackGrowth(), given);
    EXPECT_EQ(VectorCount(*panel->display, "front"), 0);
    EXPECT_TRUE(panel->viewOpt->GetViewRecord()->current == given.current);
}

TEST_F(PlotFrontPanelDisplay, StartOrStopPointWithoutPointsReachesTheOrigin)
{
    CrackGrowth history;
    // One step with two fronts, neither with any points: the first has only a start point, the
    // second only a stop point.
    history.EnsureFront(0, 1);
    history.steps[0].fronts[0].mask |= CrackFront::kStart;
    history.steps[0].fronts[0].Start = Vec3D(1, 2, 3);
    history.steps[0].fronts[1].mask |= CrackFront::kStop;
    history.steps[0].fronts[1].Stop = Vec3D(-4, 5, 6);
    PlotFrontPanel* panel = Open(history);
    const auto* vectors = Vectors(*panel->display, "front");
    ASSERT_NE(vectors, nullptr);
    // One segment for each front. The start point is a tail and the stop point a head, so the
    // origin stands in for the absent points at the other end.
    ASSERT_EQ(vectors->Count(), 2);
    ExpectPoint((*vectors)[0].tail, Vec3D(1, 2, 3), "start");
    ExpectPoint((*vectors)[0].head, Vec3D(0, 0, 0), "start's end");
    ExpectPoint((*vectors)[1].tail, Vec3D(0, 0, 0), "stop's start");
    ExpectPoint((*vectors)[1].head, Vec3D(-4, 5, 6), "stop");
}

TEST_F(PlotFrontPanelDisplay, FrontsToggleLeavesTheDrawnFrontsShown)
{
    PlotFrontPanel* panel = Open(HandHistory());
    // Turns the fronts off. The group drawn by the panel must stay visible and keep its segments,
    // which the two checks below test separately.
    panel->SetFrontsOn(false, true);
    EXPECT_TRUE(panel->display->IsGroupVisible("front"));
    EXPECT_EQ(VectorCount(*panel->display, "front"), static_cast<int>(kHandSegments.size()));
}

TEST_F(PlotFrontPanelDisplay, GrowthHistoryMenuPlotsTheFrontsOfItsHistory)
{
    Show();
    CrackGrowth history = HandHistory();
    // The history is written out as text before the command runs, so that any change to a written
    // field shows as a difference at the end.
    std::ostringstream before;
    history.WriteBody(before);
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    FX::FXMenuCommand* entry = nullptr;
    // Finds the entry by its visible text. The loop does not stop at a match, so if two entries
    // had this label the last would be used.
    for (int i = 0; i < dialog->commands.Count(); ++i)
        if (dialog->commands[i]->getText() == "Plot Crack Fronts") entry = dialog->commands[i];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getTarget(), dialog->Main());
    EXPECT_EQ(std::string(entry->getHelpText().text()), "Plot All Crack Fronts");

    KelTest::ScriptedPrompter prompter;
    // Stays at -1 if the script below never runs or finds no panel, which keeps that case apart
    // from a panel that drew nothing.
    int drawn = -1;
    bool resizable = false;
    // Runs while the command is being handled, when the box and its page exist. A failed ASSERT in
    // here leaves only the lambda, so the results are passed out through drawn and resizable and
    // checked after the command.
    prompter.fill = [&](FX::FXDialogBox& box) {
        resizable = (box.getDecorations() & FX::DECOR_RESIZE) != 0;
        auto* panel = FindIn<PlotFrontPanel>(&box);
        ASSERT_NE(panel, nullptr);
        drawn = VectorCount(*panel->display, "front");
        // Shown for the picture, then dismissed by the script.
        box.create();
        box.resize(640, 480);
        box.show(FX::PLACEMENT_SCREEN);
        WaitLaidOut(&box);
        // The image takes the size of the box, so it has to be made after the layout has settled.
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box.getWidth(), box.getHeight());
        Capture(image, &box);
        std::filesystem::create_directories("/tmp/lifeplot_screens");
        Keep(image, "/tmp/lifeplot_screens/growth_hist_plot_fronts.png");
        box.hide();
    };
    // The answer is queued before the command, because handling the command asks for it at once.
    // Here 1 accepts the box; the start-condition test uses 0 to cancel.
    prompter.Answer(1);
    // Sends the message a click on the entry would send, with the entry's own selector, so the
    // dialog's message map is tested too.
    entry->getTarget()->handle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), nullptr);
    // Fatal, because the next line reads the first recorded box.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack fronts");
    EXPECT_TRUE(resizable);
    EXPECT_EQ(drawn, static_cast<int>(kHandSegments.size()));
    // Only shown: the pane's history is as it was.
    std::ostringstream after;
    dialog->GetHistory()->WriteBody(after);
    EXPECT_EQ(after.str(), before.str());
}

// --- The start-condition page -------------------------------------------------------------------

class StartPointPanelDisplay : public KelTest::KitWindowTest {
protected:
    // Returns the first command with exactly this label, or null when there is none, so callers
    // check the result before using it.
    static FX::FXMenuCommand* Entry(GrowthHistDialog* dialog, const char* label)
    {
        for (int i = 0; i < dialog->commands.Count(); ++i)
            if (dialog->commands[i]->getText() == label) return dialog->commands[i];
        return nullptr;
    }
};

TEST_F(StartPointPanelDisplay, StartsAtZeroWithThePointFieldsEnabled)
{
    auto* page = new StartPointPanel(window, nullptr);
    Show();
    EXPECT_EQ(page->choice.Get(), 0);
    // The three outputs start with values other than those expected, so a getter that left one
    // unset would fail the checks.
    bool isStart = false;
    Vec3D point(9, 9, 9);
    double length = 9.0;
    page->GetStartCondition(isStart, point, length);
    EXPECT_TRUE(isStart);
    ExpectPoint(point, Vec3D(0, 0, 0), "start");
    EXPECT_EQ(length, 0.0);
    for (FX::FXTextField* field : page->pointFields) EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(page->lengthField->isEnabled());
    EXPECT_EQ(std::string(page->lengthField->getText().text()), "0");
}

TEST_F(StartPointPanelDisplay, LengthChoiceDisablesThePointYetReturnsItAsShown)
{
    auto* page = new StartPointPanel(window, nullptr);
    Show();
    // These numbers are exact in binary and short in decimal, so both the field texts and the
    // values read back can be compared exactly.
    page->SetStartCondition(false, Vec3D(1.5, -2, 3.25), 0.125);
    for (FX::FXTextField* field : page->pointFields) EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(page->lengthField->isEnabled());
    EXPECT_EQ(std::string(page->pointFields[0]->getText().text()), "1.5");
    EXPECT_EQ(std::string(page->lengthField->getText().text()), "0.125");
    bool isStart = true;
    Vec3D point;
    double length = 0.0;
    page->GetStartCondition(isStart, point, length);
    EXPECT_FALSE(isStart);
    // The point comes back although its fields are disabled: the choice controls which fields can
    // be edited, not which values are returned.
    ExpectPoint(point, Vec3D(1.5, -2, 3.25), "point");
    EXPECT_EQ(length, 0.125);
    window->resize(620, 120);
    WaitLaidOut(window);
    std::filesystem::create_directories("/tmp/lifeplot_screens");
    Screenshot("/tmp/lifeplot_screens/start_point_panel.png");
}

TEST_F(StartPointPanelDisplay, SetStartConditionStoresOnlyTheChosenValue)
{
    Show();
    CrackGrowth history = HandHistory();
    history.StartLen = 0.5;
    history.mask |= CrackGrowth::kStartLen;
    // With the start-point bit cleared and the length bit set, the history holds only a length, so
    // the page must open on choice 1.
    history.mask &= ~static_cast<decltype(history.mask)>(CrackGrowth::kStartPoint);
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    FX::FXMenuCommand* entry = Entry(dialog, "Set Start Condition...");
    ASSERT_NE(entry, nullptr);
    KelTest::ScriptedPrompter prompter;
    // Plays the user: checks what the page was filled with, then switches to the point and changes
    // both the point and the length.
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* page = FindIn<StartPointPanel>(&box);
        ASSERT_NE(page, nullptr);
        // Filled from the history: no start point, so the length choice.
        EXPECT_EQ(page->choice.Get(), 1);
        EXPECT_EQ(page->length.Get(), 0.5);
        page->choice.Set(0);
        page->x.Set(1.0);
        page->y.Set(2.0);
        page->z.Set(3.0);
        // Changed although the point is the chosen condition: the stored length must still be 0.5
        // afterwards, not 7.
        page->length.Set(7.0);
    };
    prompter.Answer(1);
    entry->getTarget()->handle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack start conditions");
    const CrackGrowth& edited = *dialog->GetHistory();
    // The bit was cleared above, so it can only be set now because the command stored the point
    // and marked it.
    EXPECT_NE(edited.mask & CrackGrowth::kStartPoint, 0);
    ExpectPoint(edited.StartPoint, Vec3D(1, 2, 3), "stored point");
    EXPECT_EQ(edited.StartLen, 0.5);  // the other value stays

    // Cancelled: nothing changes.
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* page = FindIn<StartPointPanel>(&box);
        ASSERT_NE(page, nullptr);
        // The first pass stored a start point, so the page now opens on the point choice, although
        // the history still has its length.
        EXPECT_EQ(page->choice.Get(), 0);
        // If a cancelled box were stored, the point would become (-8, 2, 3) and the last check
        // would fail.
        page->x.Set(-8.0);
    };
    prompter.Answer(0);
    entry->getTarget()->handle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), nullptr);
    ExpectPoint(dialog->GetHistory()->StartPoint, Vec3D(1, 2, 3), "after cancel");
}

}  // namespace
