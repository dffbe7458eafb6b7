// The user crack and void mesh pages in the real flaw wizard on a display (label gui, under
// xvfb-run): mesh files written by the test, the crack mesh file page filled in the scripted
// prompter's dialog step, the front group choice ticked there, boxes and file dialogs answered
// and recorded. Keeps captures in /tmp/usercrack_screens/.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/user_mesh_pages.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "testsupport/flaws/user_mesh_files.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;
using KTools::String;

// Press sends this as the command id straight to the wizard, so it has to match the id the wizard
// handles for moving on.
constexpr FXuint kNext = 62;
constexpr FXuint kAccept = 1;
const char* const kScreens = "/tmp/usercrack_screens";

// Each test queues answers in the prompter and, where a dialog needs filling in, a step in fills;
// it then calls Read, which runs the page's whole file question synchronously. The checks
// afterwards look at the page, the wizard's data and the list of dialogs asked.
class UserMeshPagesTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
        RegisterFlawMeshReaders();
        dir = KelTest::TempDir("user_mesh_pages");
    }
    void TearDown() override
    {
        // The wizard goes first, while the readers and the base fixture's application still exist.
        wizard.reset();
        FlawMeshReaders::Clear();
        KitWindowTest::TearDown();
    }
    // The wizard on the crack mesh page (`voidPage`: the void mesh page), painted once.
    UserMeshPage* Open(bool voidPage)
    {
        // The new wizard is constructed before reset deletes the old one. Pages returned by an
        // earlier Open are dangling afterwards, so a test must finish with one page before it
        // opens the next.
        wizard.reset(new FlawWizard(window, "Flaw insertion", ViewCameraSet(), nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 1));
        Show(wizard.get());
        // Each choice has to be in the data before the Next that leaves its page; two presses then
        // end on the mesh page. The crack branch relies on the default flaw type.
        if (voidPage) wizard->data->flaw_type.Set(2);
        Press(kNext);
        if (voidPage) wizard->data->void_type.Set(16);
        else wizard->data->crack_type.Set(9);
        Press(kNext);
        // The cast doubles as the check of the route: on any other page it gives null, which is
        // recorded here and stops the caller at its own ASSERT.
        auto* page = dynamic_cast<UserMeshPage*>(wizard->switcher->childAtIndex(wizard->GetCurrentPage()));
        EXPECT_NE(page, nullptr);
        // The page ignores changes of the scale factor until its first paint, so the tests must
        // not go on before that.
        if (page != nullptr) PumpUntil([page] { return page->shown; });
        return page;
    }
    void Press(FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }
    // The mesh file page answers `path` with the extra front file choice `extra`.
    void ChooseMesh(const std::string& path, bool extra)
    {
        // The path is captured by value because the step runs later, inside Read. An ASSERT in
        // here leaves only this lambda, not the test.
        fills.push_back([path, extra](FXDialogBox& dialog) {
            auto* panel = dynamic_cast<ReadCrackMeshPanel*>(static_cast<KELDialogBox&>(dialog).Page());
            ASSERT_NE(panel, nullptr);
            panel->file_name = path.c_str();
            panel->extra_frtfile.Set(extra);
        });
        prompter.Answer(kAccept);
    }
    void Read(UserMeshPage* page)
    {
        std::size_t next = 0;
        // Dialogs take the steps in the order they were queued, and a dialog beyond the last step
        // is left as it is. The lambda refers to the local counter, so it must be removed from the
        // prompter before Read returns.
        prompter.fill = [this, &next](FXDialogBox& dialog) {
            if (next < fills.size()) fills[next++](dialog);
        };
        page->handle(nullptr, FXSEL(SEL_COMMAND, UserMeshPage::ID_READ_MESH), nullptr);
        prompter.fill = nullptr;
        fills.clear();
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const auto& asked : prompter.asked) titles.push_back(asked.title);
        return titles;
    }
    static int Vectors(UserMeshPage* page)
    {
        // A missing group and a group without vectors both count as 0, so 0 alone does not tell
        // whether the group exists.
        const DisplayObject::Group* g = page->display->Groups().Lookup("crack");
        return g != nullptr && g->vectors ? g->vectors->Count() : 0;
    }
    void Keep(const std::string& file)
    {
        std::filesystem::create_directories(kScreens);
        wizard->layout();
        // The image takes its size from the wizard, so a pending layout has to be done before the
        // size is read.
        ASSERT_TRUE(WaitFor([&] { return wizard.get()->shown() && !app->hasChore(wizard.get(), FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard.get());
        KitWindowTest::Keep(image, std::string(kScreens) + "/" + file);
    }

    KelTest::ScriptedPrompter prompter;
    std::vector<std::function<void(FXDialogBox&)>> fills;
    std::unique_ptr<FlawWizard> wizard;
    std::string dir;
};

}  // namespace

TEST_F(UserMeshPagesTest, StlDiskWithAFivePointFrontFile)
{
    UserMeshPage* page = Open(false);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsValid());
    std::string front;
    for (int i = 0; i < 5; ++i) {
        const KTools::Vec3D p = UserMeshFiles::Rim(i);
        // The line mixes a tab, a space and a CRLF ending, so the reader must cope with all three
        // for the five points to arrive.
        front += std::to_string(p.x) + "\t" + std::to_string(p.y) + " 0\r\n";
    }
    ChooseMesh(Write("disk.stl", UserMeshFiles::StlDisk()), true);
    prompter.AnswerFile(Write("disk.frt", front).c_str());
    Read(page);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"User Crack Mesh File", "Locate the front file"}));
    ASSERT_GE(prompter.asked.size(), 2u);
    EXPECT_NE(prompter.asked[1].text.find("ascii coords"), std::string::npos) << prompter.asked[1].text;
    EXPECT_TRUE(page->mesh_valid);
    const FlawWizardData& data = *wizard->data;
    EXPECT_EQ(data.user_mesh_front_points.Count(), 5);
    EXPECT_FALSE(data.user_mesh_option);
    // Patch edges (64 patches, three edges of five segments) and the front's green segments.
    EXPECT_GT(Vectors(page), 64 * 15);
    Keep("umparams_stl_disk.png");

    // The same scale factor again draws nothing new; another one redraws.
    page->display->ClearGroup("crack");
    // The group was emptied just before, so a count of 0 proves that setting the value equal to
    // last_scale drew nothing.
    wizard->data->user_mesh_scale.Set(1.0);
    EXPECT_EQ(Vectors(page), 0);
    wizard->data->user_mesh_scale.Set(2.0);
    // The patch edges at least: the front points given for the unit disk lie inside the doubled one.
    EXPECT_GE(Vectors(page), 64 * 15);
    EXPECT_EQ(page->last_scale, 2.0);
    // Back to the unit disk, which the five front points were computed for, before the flaw is
    // built from them.
    wizard->data->user_mesh_scale.Set(1.0);
    page->Apply();
    ASSERT_NE(data.flaw, nullptr);
    ASSERT_EQ(data.flaw->fronts.Count(), 1);
    EXPECT_EQ(data.flaw->fronts[0].Count(), 5);
}

TEST_F(UserMeshPagesTest, CdbDiskOffersItsNodeSetsButAll)
{
    UserMeshPage* page = Open(false);
    ASSERT_NE(page, nullptr);
    ChooseMesh(Write("disk.cdb", UserMeshFiles::CdbDisk()), false);
    std::vector<std::string> offered;
    // This is the second step, after the one queued by ChooseMesh, so it meets the group dialog.
    // Its own accept follows below.
    fills.push_back([&offered](FXDialogBox& dialog) {
        auto* entry = dynamic_cast<GroupLabelEntry*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(entry, nullptr);
        for (const String& name : entry->names) offered.emplace_back(name.CStr());
        ASSERT_EQ(entry->flags.Count(), 2);
        bool on = true;
        // Only the first flag is switched on, so the data must end up with FRONT and without EDGE.
        entry->flags.SetAt(0, &on);
    });
    prompter.Answer(kAccept);
    Read(page);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"User Crack Mesh File", "Select a Crack Front Group"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"FRONT", "EDGE"}));
    EXPECT_TRUE(page->mesh_valid);
    ASSERT_EQ(wizard->data->user_mesh_front_groups.Count(), 1);
    EXPECT_EQ(wizard->data->user_mesh_front_groups[0], String("FRONT"));
}

TEST_F(UserMeshPagesTest, BrickIsRefusedAsACrackAndTakenAsAVoid)
{
    const std::string brick = Write("brick.cdb", UserMeshFiles::BrickCdb());
    UserMeshPage* crackPage = Open(false);
    ASSERT_NE(crackPage, nullptr);
    ChooseMesh(brick, false);
    Read(crackPage);
    EXPECT_FALSE(crackPage->mesh_valid);
    EXPECT_FALSE(crackPage->IsValid());

    UserMeshPage* voidPage = Open(true);
    ASSERT_NE(voidPage, nullptr);
    ChooseMesh(brick, false);
    Read(voidPage);
    EXPECT_TRUE(voidPage->mesh_valid);
    EXPECT_EQ(wizard->data->void_mesh_file, String(brick.c_str()));
    // The lookup comes first because Vectors could not tell a missing group from an empty one.
    const DisplayObject::Group* g = voidPage->display->Groups().Lookup("crack");
    ASSERT_NE(g, nullptr);
    EXPECT_GT(Vectors(voidPage), 0);
    Keep("uvparams_brick.png");
}

TEST_F(UserMeshPagesTest, AReaderThatThrowsIsShownAndLeavesThePageInvalid)
{
    UserMeshPage* page = Open(false);
    ASSERT_NE(page, nullptr);
    // The facet breaks off after one vertex, which makes the reader throw.
    ChooseMesh(Write("cut.stl", "solid cut\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n"), false);
    prompter.Answer(1);  // the box
    Read(page);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"User Crack Mesh File", "File Error"}));
    EXPECT_NE(prompter.asked[1].text.find("cut.stl"), std::string::npos) << prompter.asked[1].text;
    EXPECT_FALSE(page->mesh_valid);

    // A ".g" file and a cancelled dialog: invalid, without a box.
    ChooseMesh(Write("model.g", "CDF"), false);
    Read(page);
    EXPECT_FALSE(page->mesh_valid);
    prompter.Answer(0);
    Read(page);
    EXPECT_FALSE(page->mesh_valid);
    // The prompter's record runs through the whole test: the first read adds the mesh dialog and
    // the error box, the \".g\" file and the cancelled dialog add one each, which makes 4.
    EXPECT_EQ(prompter.asked.size(), 4u);
}
