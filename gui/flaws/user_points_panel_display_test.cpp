// The user points page in the real flaw wizard on a display (label gui, under xvfb-run): files
// written by the test read through the page's command, boxes and file dialogs answered and
// recorded by the scripted prompter, edits made in the point table of the edit dialog. The
// texts and the expected points are written out by hand. Keeps captures in
// /tmp/usercrack_screens/.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/user_points_panel.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;
using KTools::Vec3D;

constexpr FXuint kNext = 62;
constexpr FXuint kOk = 1;
const char* const kScreens = "/tmp/usercrack_screens";

// A test queues its answers in the prompter first, then sends the page a command, because the
// boxes and choosers open and are answered inside that call. What was asked is then read from the
// prompter's record, and the effect from the page and the wizard's data. The helpers that use the
// wizard need Open() to have run.
class UserPointsPageTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
        dir = KelTest::TempDir("user_points_page");
    }
    // The wizard before the application, which would delete it with its owner window.
    void TearDown() override
    {
        wizard.reset();
        KitWindowTest::TearDown();
    }
    // The wizard on its user points page, painted once.
    UParamsPanel* Open()
    {
        wizard.reset(new FlawWizard(window, "Flaw insertion", ViewCameraSet(), nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 1));
        Show(wizard.get());
        Press(kNext);  // FlawType -> CrackType
        // The crack type goes straight into the wizard's data between the two presses, so that the
        // second Next leads to the user points page. The cast below fails the test if it leads
        // anywhere else.
        wizard->data->crack_type.Set(8);
        Press(kNext);
        auto* page = dynamic_cast<UParamsPanel*>(wizard->switcher->childAtIndex(wizard->GetCurrentPage()));
        // EXPECT and not ASSERT, since a gtest ASSERT can't be used in a function that returns a
        // value. Callers therefore check the returned pointer themselves before using it.
        EXPECT_NE(page, nullptr);
        if (page != nullptr) PumpUntil([page] { return page->shown; });
        return page;
    }
    void Press(FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    bool NextEnabled()
    {
        // FOX refreshes a button's state through SEL_UPDATE messages sent when the application is
        // idle. Sending one by hand, with the button as its sender, makes the wizard decide now;
        // otherwise isEnabled() could give the state from before the last command.
        wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, kNext), nullptr);
        return wizard->nextButton->isEnabled() != 0;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }
    // Reads `text` through the page's "Read From File", answering the chooser with its file.
    void ReadFile(UParamsPanel* page, const std::string& text, int boxes)
    {
        // The chooser's answer is queued before those of the message boxes, in the order the page
        // asks. `boxes` is the number of boxes the file is expected to raise, 0 for a file that is
        // accepted silently.
        prompter.AnswerFile(Write("points.txt", text).c_str());
        for (int i = 0; i < boxes; ++i) prompter.Answer(kOk);
        page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_READ_FILE), nullptr);
    }
    // Modal entries are left out of the result, but `from` counts them: it is an index into
    // prompter.asked. A mark for a later call must therefore be taken from prompter.asked.size(),
    // not from the size of an earlier result.
    std::vector<std::string> Boxes(std::size_t from = 0) const
    {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < prompter.asked.size(); ++i)
            if (!prompter.asked[i].modal) texts.push_back(prompter.asked[i].title + ": " + prompter.asked[i].text);
        return texts;
    }
    static int Markers(UParamsPanel* page)
    {
        // A missing "crack" group and a group without markers both give 0, so a positive count
        // shows that the preview was really drawn.
        const DisplayObject::Group* g = page->display->Groups().Lookup("crack");
        return g != nullptr && g->markers ? g->markers->Count() : 0;
    }
    void Keep(const std::string& file)
    {
        std::filesystem::create_directories(kScreens);
        wizard->layout();
        // The image below takes its size from the wizard, so a layout still pending could change
        // the window after it was measured. If the wait fails, ASSERT leaves only this helper and
        // the test goes on.
        ASSERT_TRUE(WaitFor([&] { return wizard.get()->shown() && !app->hasChore(wizard.get(), FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard.get());
        // Qualified because this class's own Keep hides the base's; unqualified, the name would
        // find only the one-argument version.
        KitWindowTest::Keep(image, std::string(kScreens) + "/" + file);
    }

    KelTest::ScriptedPrompter prompter;
    // Null until Open() makes it.
    std::unique_ptr<FlawWizard> wizard;
    std::string dir;
};

// A hexagon of radius 2 with the front over the end of the list (flags 1 1 0 0 1 1).
std::string Hexagon()
{
    // A stream writes six significant digits by default, so 2 sin 60° goes into the file as
    // 1.73205. This is why the tests that read the hexagon compare to 1e-5 and not more tightly.
    std::ostringstream text;
    const int flags[6] = {1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i)
        text << 2.0 * std::cos(i * M_PI / 3) << " " << 2.0 * std::sin(i * M_PI / 3) << " 0 " << flags[i] << "\n";
    return text.str();
}

}  // namespace

TEST_F(UserPointsPageTest, ControlsAndAReadLoopTurnedToStartAfterItsLastNonFrontPoint)
{
    UParamsPanel* page = Open();
    ASSERT_NE(page, nullptr);
    for (const char* text : {"View/Edit Points", "Read From File", "Generate Non-Front", "Save To File"})
        EXPECT_NE(KelTest::FindButtonNamed<FXButton>(page, text), nullptr) << text;
    EXPECT_NE(KelTest::FindButtonNamed<FXCheckButton>(page, "Smooth Front Points"), nullptr);
    EXPECT_FALSE(NextEnabled()) << "no points yet";
    // The radius the data holds before any points are read; the read below must replace it.
    EXPECT_EQ(wizard->data->user_template_radius, 0.1);

    ReadFile(page, Hexagon(), 0);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    EXPECT_TRUE(page->points_valid);
    EXPECT_TRUE(NextEnabled());
    const FlawWizardData& data = *wizard->data;
    ASSERT_EQ(data.user_points.Count(), 6);
    // Turned to the order 5, 6, 1, 2, 3, 4.
    const int order[6] = {4, 5, 0, 1, 2, 3};
    // order[i] is the corner's index in the file, and corner k lies at k times 60 degrees. The
    // record's first point must be file index 4, at 240 degrees: the last non-front point has
    // index 3, so the loop starts right after it.
    for (int i = 0; i < 6; ++i) {
        const double angle = order[i] * M_PI / 3;
        EXPECT_NEAR(data.user_points[i].x, 2.0 * std::cos(angle), 1e-5) << i;
        EXPECT_NEAR(data.user_points[i].y, 2.0 * std::sin(angle), 1e-5) << i;
    }
    // The file's flags 1 1 0 0 1 1, taken in the order 4 5 0 1 2 3, give 1 1 1 1 0 0. The front
    // that ran over the end of the list is now one run from index 0.
    EXPECT_EQ(std::vector<int>(data.user_point_flags.begin(), data.user_point_flags.end()),
              (std::vector<int>{1, 1, 1, 1, 0, 0}));
    // Front pairs of the hexagon: sides of length 2 (to the file's six digits).
    EXPECT_NEAR(data.user_template_radius, 1.0, 1e-5);
    // The number of flags equal to 1, put there by the read and not typed by a user.
    EXPECT_EQ(page->num_front_points.value, 4);
    // Non-front points are marked too, so the count is six and not four.
    EXPECT_EQ(Markers(page), 6);
    Keep("uparams_hexagon.png");

    // Saved and read back: the same points.
    const std::string saved = dir + "/saved.txt";
    prompter.AnswerFile(saved.c_str());
    page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_SAVE_FILE), nullptr);
    std::ifstream in(saved);
    std::stringstream text;
    text << in.rdbuf();
    // `data` refers to the live record, which the next read fills again, so the points are kept
    // here for the comparison.
    const List<Vec3D> before = data.user_points;
    ReadFile(page, text.str(), 0);
    ASSERT_EQ(data.user_points.Count(), 6);
    // Compared index by index: a loop that already starts after its last non-front point must not
    // be turned a second time.
    for (int i = 0; i < 6; ++i) EXPECT_LE((data.user_points[i] - before[i]).Length(), 1e-5) << i;
}

TEST_F(UserPointsPageTest, RefusedFilesAndPointsGiveTheirBoxes)
{
    UParamsPanel* page = Open();
    ASSERT_NE(page, nullptr);
    // The third point lies only 0.001 off the line through the other two, so the triangle has an
    // area of 0.0005. It is refused although the points are not exactly in line.
    ReadFile(page, "0 0 0 1\n1 0 0 1\n2 0.001 0 1\n", 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"User Crack Error: Crack cannot be created with these three poionts."}));
    EXPECT_FALSE(page->points_valid);
    EXPECT_FALSE(NextEnabled());

    const std::size_t mark = prompter.asked.size();
    // The first and fourth lines are both the origin. The box counts from 1, and the flags 1 1 1 0
    // 0 need no turning, so its numbers are also the line numbers in the file.
    ReadFile(page, "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 0 0 0\n0 1 0 0\n", 1);
    EXPECT_EQ(Boxes(mark), (std::vector<std::string>{"User Crack Error: Points 1 and 4 are equal."}));
    EXPECT_FALSE(page->points_valid);

    // A short line: the record keeps the points it had.
    const List<Vec3D> kept = wizard->data->user_points;
    const std::size_t mark2 = prompter.asked.size();
    // The second line has two values. The good first line must not get through either: the count
    // stays at the five points of the file before.
    ReadFile(page, "0 0 0 1\n1 2\n", 1);
    EXPECT_EQ(Boxes(mark2), (std::vector<std::string>{"File Error: Each line must have at least 3 values (x,y, and z)"}));
    EXPECT_EQ(wizard->data->user_points.Count(), kept.Count());

    // Invalid points: Generate Non-Front does nothing and says nothing.
    const std::size_t mark3 = prompter.asked.size();
    page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_GENERATE_NON_FRONT), nullptr);
    // The whole record is compared, not Boxes(), so that a modal dialog would be noticed as well.
    EXPECT_EQ(prompter.asked.size(), mark3);
}

TEST_F(UserPointsPageTest, AnAcceptedEditIsChecked)
{
    UParamsPanel* page = Open();
    ASSERT_NE(page, nullptr);
    // Four points of which 1 and 3 coincide, typed into the table.
    prompter.fill = [](FXDialogBox& dialog) {
        auto* entry = dynamic_cast<UserPointEntry*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(entry, nullptr);
        // The record has no points yet, so the three rows come from the editor's minimum.
        EXPECT_EQ(entry->num_points.value, 3) << "at least three rows";
        // The flag cells already hold 0; it is the empty coordinates that make the entry invalid.
        EXPECT_FALSE(entry->IsValid()) << "empty cells";
        for (int i = 0; i < 3; ++i) {
            const ObsMixedTable::MixedTableEntry* flag = entry->table.GetEntry(i, 3);
            ASSERT_TRUE(flag != nullptr && flag->kind == 1) << "a row without a point is no front point";
            EXPECT_EQ(entry->table.GetInt(i, 3), 0);
        }
        // The count comes first, because the table gets its rows from it: row 3 does not exist
        // while it is 3.
        entry->num_points.Set(4);
        const double xy[4][2] = {{0, 0}, {1, 0}, {0, 0}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            entry->table.SetFloat(i, 0, xy[i][0]);
            entry->table.SetFloat(i, 1, xy[i][1]);
            entry->table.SetFloat(i, 2, 0.0);
            entry->table.SetInt(i, 3, 1);
        }
        // The editor asks only that every cell holds a value. Rows 0 and 2 are the same point,
        // which is left for the page to refuse after Accept.
        EXPECT_TRUE(entry->IsValid());
    };
    prompter.Answer(1);    // Accept
    prompter.Answer(kOk);  // the error box
    page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_VIEW_EDIT), nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"User Crack Error: Points 1 and 3 are equal."}));
    EXPECT_FALSE(page->points_valid) << "edited points are checked as read ones are";
    // Unlike a file with a short line, an accepted edit is stored before it is checked, so the
    // record holds the four refused points.
    EXPECT_EQ(wizard->data->user_points.Count(), 4);
    EXPECT_FALSE(NextEnabled());

    // Two points only.
    prompter.fill = [](FXDialogBox& dialog) {
        auto* entry = dynamic_cast<UserPointEntry*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(entry, nullptr);
        // The minimum of three applies when the points are put into the editor. A later change to
        // 2 is taken, and it is the page's check that refuses it.
        entry->num_points.Set(2);
    };
    prompter.Answer(1);
    prompter.Answer(kOk);
    const std::size_t mark = prompter.asked.size();
    page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_VIEW_EDIT), nullptr);
    EXPECT_EQ(Boxes(mark),
              (std::vector<std::string>{"User Crack Error: Crack cannot be created with less than three points."}));
    EXPECT_FALSE(page->points_valid);
    prompter.fill = nullptr;
}

TEST_F(UserPointsPageTest, PointsWithoutFrontNeighboursProposeATenthOfTheLoopSpacing)
{
    UParamsPanel* page = Open();
    ASSERT_NE(page, nullptr);
    // A 4 x 2 rectangle without flags: loop length 12 over four points.
    ReadFile(page, "0 0 0\n4 0 0\n4 2 0\n0 2 0\n", 1);
    ASSERT_EQ(Boxes().size(), 1u);
    // Entry 1, because entry 0 of the record is one that Boxes() leaves out.
    EXPECT_EQ(prompter.asked[1].title, "User Crack Front Points");
    EXPECT_NE(prompter.asked[1].text.find("a tenth of the mean point spacing"), std::string::npos);
    EXPECT_TRUE(page->points_valid);
    EXPECT_TRUE(page->flags_missing);
    // Loop length 4 + 2 + 4 + 2 = 12, over four points a mean spacing of 3, and a tenth of that is
    // 0.3.
    EXPECT_NEAR(wizard->data->user_template_radius, 0.3, 1e-12);
    // Lines of three values carry no flag, and here every point ends up as a front point.
    EXPECT_EQ(std::vector<int>(wizard->data->user_point_flags.begin(), wizard->data->user_point_flags.end()),
              (std::vector<int>{1, 1, 1, 1}));
    // All front: no non-front points to add.
    prompter.Answer(kOk);
    const std::size_t mark = prompter.asked.size();
    page->handle(nullptr, FXSEL(SEL_COMMAND, UParamsPanel::ID_GENERATE_NON_FRONT), nullptr);
    EXPECT_EQ(Boxes(mark), (std::vector<std::string>{"User Crack Front Points: Additional non-front points not generated"}));
}

TEST_F(UserPointsPageTest, SmoothingOnAndOffRestoresThePointsRead)
{
    UParamsPanel* page = Open();
    ASSERT_NE(page, nullptr);
    // Eight points: a front of five along y = 0 with uneven spacing, three non-front above.
    ReadFile(page, "0 0 0 1\n0.5 0 0 1\n3 0 0 1\n3.2 0 0 1\n6 0 0 1\n6 3 0 0\n3 4 0 0\n0 3 0 0\n", 0);
    ASSERT_TRUE(page->points_valid) << (Boxes().empty() ? "" : Boxes().back());
    const List<Vec3D> read = wizard->data->user_points;
    const List<int> flags = wizard->data->user_point_flags;
    // The flags are 1 1 1 1 1 0 0 0, so the list already starts after its last non-front point and
    // stays in file order.
    EXPECT_EQ(page->num_front_points.value, 5);
    // A new count alone must not touch the points; it takes effect once smoothing is switched on.
    page->num_front_points.Set(7);
    EXPECT_EQ(wizard->data->user_points.Count(), read.Count()) << "no smoothing while it is off";
    page->smooth_front.Set(true);
    // The points as read are set aside when smoothing starts; switching it off needs them.
    EXPECT_EQ(page->saved_points.Count(), read.Count());
    // Either a different number of points or one moved point counts as a change, so the test does
    // not depend on how many the smoothing leaves.
    bool changed = wizard->data->user_points.Count() != read.Count();
    for (int i = 0; !changed && i < read.Count(); ++i) changed = !(wizard->data->user_points[i] == read[i]);
    EXPECT_TRUE(changed) << "the uneven front resampled";
    // The smoothed front still runs along y = 0 from x = 0 to x = 6.
    for (int i = 0; i < wizard->data->user_points.Count(); ++i)
        if (wizard->data->user_point_flags[i] == 1) {
            EXPECT_NEAR(wizard->data->user_points[i].y, 0.0, 1e-9) << i;
            EXPECT_GE(wizard->data->user_points[i].x, -1e-9) << i;
            EXPECT_LE(wizard->data->user_points[i].x, 6.0 + 1e-9) << i;
        }
    page->smooth_front.Set(false);
    ASSERT_EQ(wizard->data->user_points.Count(), read.Count());
    for (int i = 0; i < read.Count(); ++i) {
        // Exact equality, without a tolerance: the points must be put back, not computed again.
        EXPECT_EQ(wizard->data->user_points[i], read[i]) << i;
        EXPECT_EQ(wizard->data->user_point_flags[i], flags[i]) << i;
    }
}
