// The ANSYS initial strain dialog on a display (run under xvfb-run), opened through its opener
// and run modally; steps on the modal loop read the fields, type into them, press the Browse
// buttons (the file dialog answered by the test's prompter with files of the test's home) and
// Accept or Cancel. Expected texts are those the dialog is defined with, written out here.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/ansys/ansys_initial_strain_dialog.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"

using namespace FX;
using KelTest::FieldAfterLabel;
using KelTest::FindButtonNamed;

namespace {

// Runs dialogs and boxes as the program does, but answers the file dialogs from a queue and
// records what they were asked.
class FileAnsweringPrompter : public MessageBoxPrompter {
public:
    FileAnsweringPrompter() : before_(UiPrompter::Install(this)) {}
    ~FileAnsweringPrompter() override
    {
        UiPrompter::Install(before_);
        EXPECT_TRUE(paths.empty()) << paths.size() << " file answers left unused";
    }
    FileAnsweringPrompter(const FileAnsweringPrompter&) = delete;
    FileAnsweringPrompter& operator=(const FileAnsweringPrompter&) = delete;

    bool OpenFile(FXWindow*, const FileQuestion& question, KTools::String& path) override
    {
        questions.push_back(question);
        if (paths.empty()) {
            ADD_FAILURE() << "unexpected file dialog \"" << question.title.CStr() << "\"";
            return false;
        }
        path = paths.front().c_str();
        paths.pop_front();
        return true;
    }

    std::deque<std::string> paths;
    std::deque<FileQuestion> questions;

private:
    UiPrompter* before_;
};

std::string Shown(FXWindow* root, const std::string& label)
{
    FXTextField* field = FieldAfterLabel(root, label);
    return field != nullptr ? field->getText().text() : "<none>";
}

// The " Browse " button in the row of `label` (the grid's third column).
FXButton* BrowseOf(FXWindow* root, const std::string& label)
{
    FXTextField* field = FieldAfterLabel(root, label);
    return field != nullptr ? dynamic_cast<FXButton*>(field->getNext()) : nullptr;
}

class AnsysInitialStrainDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        app->create();
    }

    void ScreenshotOf(FXTopWindow& dialog, const std::string& file)
    {
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/globloc_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "/tmp/globloc_screens/" + file);
    }
};

TEST_F(AnsysInitialStrainDialogTest, FreshModelShowsEmptyNamesAndTheDefaultFormatsAndAcceptsThem)
{
    AnsysOptsData model;
    KelTest::ModalSteps steps(app);
    steps.Then("look, accept", [&](KELDialogBox& d) {
        EXPECT_STREQ(d.getTitle().text(), "ANSYS Initial Strain");
        EXPECT_EQ(Shown(&d, "Node coords: "), "");
        EXPECT_EQ(Shown(&d, "coords format: "), "3E23.14");
        EXPECT_EQ(Shown(&d, "Node strain: "), "");
        EXPECT_EQ(Shown(&d, "strain format: "), "6E23.14");
        FXButton* browse = BrowseOf(&d, "Node coords: ");
        ASSERT_NE(browse, nullptr);
        EXPECT_STREQ(browse->getText().text(), " Browse ");
        EXPECT_TRUE(KelTest::EnabledAfterUpdate(d.acceptButton));  // empty names are allowed here
        ScreenshotOf(d, "ansys_initial_strain_dialog.png");
        KelTest::Press(d.acceptButton);
    });
    steps.Start();
    EXPECT_TRUE(RunAnsysInitialStrainDialog(window, model.initial_strain_files));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(model.initial_strain_files.initial_strain_xyz.Get(), "");
    EXPECT_EQ(model.initial_strain_files.initial_strain_strain.Get(), "");
    EXPECT_EQ(model.initial_strain_files.initial_strain_xyz_format.Get(), "3E23.14");
    EXPECT_EQ(model.initial_strain_files.initial_strain_format.Get(), "6E23.14");
}

TEST_F(AnsysInitialStrainDialogTest, BrowsedFilesAndTypedFormatsAreStoredOnAccept)
{
    FileAnsweringPrompter prompter;
    const std::string coords = HomeFile("node coords.txt", "1 0 0 0\n");
    const std::string strain = HomeFile("strain.txt", "1 0 0 0 0 0 0\n");
    prompter.paths = {coords, strain};
    AnsysOptsData model;
    model.initial_strain_files.initial_strain_xyz.Set("/old/xyz.txt");
    KelTest::ModalSteps steps(app);
    steps.Then("browse both, type formats, accept", [&](KELDialogBox& d) {
        EXPECT_EQ(Shown(&d, "Node coords: "), "/old/xyz.txt");
        KelTest::Press(BrowseOf(&d, "Node coords: "));
        KelTest::Press(BrowseOf(&d, "Node strain: "));
        EXPECT_EQ(Shown(&d, "Node coords: "), coords);
        EXPECT_EQ(Shown(&d, "Node strain: "), strain);
        // Any text is stored as typed: the formats are not checked.
        KelTest::RetypeField(FieldAfterLabel(&d, "coords format: "), "(3F10.4)");
        KelTest::RetypeField(FieldAfterLabel(&d, "strain format: "), "not a format");
    });
    // The typed text reaches the values through the field's write-back timer: pressed later.
    steps.Then("accept", [&](KELDialogBox& d) { KelTest::Press(d.acceptButton); });
    steps.Start();
    EXPECT_TRUE(RunAnsysInitialStrainDialog(window, model.initial_strain_files));
    EXPECT_TRUE(steps.Done());
    const InitialStrainFiles& f = model.initial_strain_files;
    EXPECT_EQ(f.initial_strain_xyz.Get(), coords.c_str());
    EXPECT_EQ(f.initial_strain_strain.Get(), strain.c_str());
    EXPECT_EQ(f.initial_strain_xyz_format.Get(), "(3F10.4)");
    EXPECT_EQ(f.initial_strain_format.Get(), "not a format");
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0].title, "Locate the ANSYS node coordinates file");
    EXPECT_EQ(prompter.questions[1].title, "Locate the ANSYS node strain file");
    // One pattern each, named as the dialog names it, for the "txt" extension.
    EXPECT_NE(prompter.questions[0].patterns.Find("xyz"), -1);
    EXPECT_NE(prompter.questions[0].patterns.Find("*.txt"), -1);
    EXPECT_NE(prompter.questions[1].patterns.Find("strain"), -1);
    EXPECT_NE(prompter.questions[1].patterns.Find("*.txt"), -1);
}

TEST_F(AnsysInitialStrainDialogTest, CancelAfterChoosingFilesLeavesTheModelAsItWas)
{
    FileAnsweringPrompter prompter;
    const std::string coords = HomeFile("c.txt", "1 0 0 0\n");
    prompter.paths = {coords};
    AnsysOptsData model;
    model.initial_strain_files.initial_strain_xyz.Set("/kept/xyz.txt");
    model.initial_strain_files.initial_strain_strain.Set("/kept/strain.txt");
    KelTest::ModalSteps steps(app);
    steps.Then("browse, cancel", [&](KELDialogBox& d) {
        KelTest::Press(BrowseOf(&d, "Node coords: "));
        EXPECT_EQ(Shown(&d, "Node coords: "), coords);
        KelTest::Press(d.cancelButton);
    });
    steps.Start();
    EXPECT_FALSE(RunAnsysInitialStrainDialog(window, model.initial_strain_files));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(model.initial_strain_files.initial_strain_xyz.Get(), "/kept/xyz.txt");
    EXPECT_EQ(model.initial_strain_files.initial_strain_strain.Get(), "/kept/strain.txt");
    EXPECT_EQ(model.initial_strain_files.initial_strain_xyz_format.Get(), "3E23.14");
}

// Windows made by the registry without an application cannot be deleted (their destructor asks
// the application to drop its timers): kept reachable until the process ends.
std::vector<FXObject*>* const registryMade = new std::vector<FXObject*>;

TEST_F(AnsysInitialStrainDialogTest, RegisteredUnderItsClassNameWithTheResetGroup)
{
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("AnsysInStrainPanel");
    ASSERT_NE(meta, nullptr);
    FXObject* made = meta->makeInstance();
    auto* panel = dynamic_cast<AnsysInStrainPanel*>(made);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->files.initial_strain_xyz.Get(), "");
    EXPECT_EQ(panel->files.initial_strain_strain.Get(), "");
    EXPECT_EQ(panel->files.initial_strain_xyz_format.Get(), "3E23.14");
    EXPECT_EQ(panel->files.initial_strain_format.Get(), "6E23.14");
    registryMade->push_back(made);
}

}  // namespace
