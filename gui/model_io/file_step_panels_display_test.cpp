// The crack step page on a display (label gui, under xvfb-run): in a dialog of its own, its list
// box holds the steps newest first as the page is defined (five steps: rows 4, 3, 2, 1, 0), a
// click on the third row picks step 2, one step gives one row "0" with the list disabled, and no
// step gives no row and step 0. The crack mesh file page: "Extra front file" is enabled exactly
// while the surface mesh type is chosen and keeps its value when disabled again; a chosen file
// makes the page valid and is published with its pattern; its command 54 is forwarded with data 1.
// The results file page: the caller's file types in the chooser, "Do map results" on from the
// start, no file no Accept, a double click on a file accepts the dialog with that file, Cancel
// leaves what was published before, and its command 54 is forwarded with data 1.
// The dialogs' captures are kept as PNG in /tmp/saveas_screens and /tmp/panels_screens.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "ktools/base/string.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

class CrackStepPanelTest : public KelTest::KitWindowTest {
protected:
    void Keep(FXWindow& top, const std::string& file)
    {
        RunIdle();
        std::filesystem::create_directories("/tmp/saveas_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top.getWidth(), top.getHeight());
        Capture(image, &top);
        KitWindowTest::Keep(image, "/tmp/saveas_screens/" + file);
    }

    static std::vector<std::string> Rows(const KELIntListBoxObs* box)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < box->getNumItems(); ++i) rows.emplace_back(box->getItemText(i).text());
        return rows;
    }

    // A click on `row` of the list box's drop-down list, as the list reports it to the box.
    static void ClickRow(KELIntListBoxObs* box, int row)
    {
        box->handle(box, FXSEL(SEL_CLICKED, FXListBox::ID_LIST), reinterpret_cast<void*>(static_cast<FXival>(row)));
    }
};

TEST_F(CrackStepPanelTest, FiveStepsRunFromTheNewestAndTheThirdRowIsStepTwo)
{
    Show();
    KELDialogBox dialog(window, "Crack Growth Step", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new CrackStepPanel(dialog.container, &dialog, 5);
    Show(&dialog);
    ASSERT_NE(panel->list_box, nullptr);
    EXPECT_EQ(Rows(panel->list_box), (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(panel->list_box->getNumVisible(), 5);
    EXPECT_TRUE(panel->list_box->isEnabled());
    // Until the user picks another, the newest step is the one chosen.
    EXPECT_EQ(panel->selected_row.Get(), 0);
    EXPECT_EQ(panel->SelectedStep(), 4);
    Keep(dialog, "crack_step_five.png");

    ClickRow(panel->list_box, 2);
    RunIdle();
    EXPECT_EQ(panel->selected_row.Get(), 2);
    EXPECT_EQ(panel->SelectedStep(), 2);

    // The same row chosen as the keyboard chooses it: the box shows "2" and writes the row.
    panel->selected_row.Set(0);
    panel->list_box->setCurrentItem(2);
    EXPECT_TRUE(WaitFor([&] { return panel->selected_row.Get() == 2; }, "the row the keyboard chose written"));
    EXPECT_EQ(panel->selected_row.Get(), 2);
    EXPECT_EQ(panel->SelectedStep(), 2);
    EXPECT_STREQ(panel->list_box->getItemText(panel->list_box->getCurrentItem()).text(), "2");
    Keep(dialog, "crack_step_third_row.png");
}

TEST_F(CrackStepPanelTest, OneStepShowsOneDisabledRow)
{
    Show();
    KELDialogBox dialog(window, "Crack Growth Step", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new CrackStepPanel(dialog.container, &dialog, 1);
    Show(&dialog);
    EXPECT_EQ(Rows(panel->list_box), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(panel->list_box->isEnabled());
    EXPECT_EQ(panel->SelectedStep(), 0);
    Keep(dialog, "crack_step_one.png");
}

TEST_F(CrackStepPanelTest, NoStepGivesNoRowAndStepZero)
{
    Show();
    for (const int steps : {0, -2}) {
        KELDialogBox dialog(window, "Crack Growth Step", DECOR_TITLE | DECOR_BORDER);
        auto* panel = new CrackStepPanel(dialog.container, &dialog, steps);
        Show(&dialog);
        EXPECT_EQ(panel->list_box->getNumItems(), 0) << steps;
        ASSERT_EQ(panel->step_list.Count(), 1) << steps;
        EXPECT_EQ(panel->step_list[0], 0) << steps;
        EXPECT_EQ(panel->SelectedStep(), 0) << steps;
    }
}

TEST_F(CrackStepPanelTest, TwentyStepsShowFifteenRowsAtATime)
{
    Show();
    KELDialogBox dialog(window, "Crack Growth Step", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new CrackStepPanel(dialog.container, &dialog, 20);
    Show(&dialog);
    EXPECT_EQ(panel->list_box->getNumItems(), 20);
    EXPECT_EQ(panel->list_box->getNumVisible(), 15);
    EXPECT_STREQ(panel->list_box->getItemText(0).text(), "19");
    EXPECT_STREQ(panel->list_box->getItemText(19).text(), "0");
    ClickRow(panel->list_box, 19);
    EXPECT_EQ(panel->SelectedStep(), 0);
}

// The chooser's file-type box: the one combo box below it.
FXComboBox* FileTypes(FXWindow* root)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* box = dynamic_cast<FXComboBox*>(child)) return box;
        if (FXComboBox* inner = FileTypes(child)) return inner;
    }
    return nullptr;
}

// Notes every message it is sent.
class Recorder : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override
    {
        selectors.push_back(sel);
        data.push_back(ptr);
        return 1;
    }
    std::vector<FXSelector> selectors;
    std::vector<void*> data;
};

// A file page's command 54: nothing is sent while no forward target is set (the page starts with
// none and message 0); once the caller sets one, it is told the forward message with data 1.
template <class Page>
void ExpectForwardsCommand54(Page* panel, FXSelector message)
{
    EXPECT_EQ(panel->forward_target, nullptr);
    EXPECT_EQ(panel->forward_message, 0u);
    EXPECT_EQ(panel->handle(panel, FXSEL(SEL_COMMAND, 54), nullptr), 1);  // no target: nothing sent
    Recorder recorder;
    panel->forward_target = &recorder;
    panel->forward_message = message;
    panel->handle(panel, FXSEL(SEL_COMMAND, 54), nullptr);
    panel->forward_target = nullptr;  // the recorder goes with this function
    ASSERT_EQ(recorder.selectors.size(), 1u);
    EXPECT_EQ(recorder.selectors[0], FXSEL(SEL_COMMAND, message));
    EXPECT_EQ(recorder.data[0], reinterpret_cast<void*>(1));
}

KTools::List<KTools::String> Texts(std::initializer_list<const char*> texts)
{
    KTools::List<KTools::String> out;
    for (const char* t : texts) out.Append(KTools::String(t));
    return out;
}

TEST_F(CrackStepPanelTest, CrackMeshPageOffersTheFrontFileOnlyForSurfaceMeshes)
{
    Show();
    KELDialogBox dialog(window, "Crack Mesh File", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new ReadCrackMeshPanel(dialog.container, &dialog, Texts({"inp", "stl"}), Texts({"ABAQUS", "STL"}));
    Show(&dialog);
    FXComboBox* types = FileTypes(panel->file_panel);
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->getNumItems(), 3);  // the two types and all files
    EXPECT_FALSE(panel->extra_button->isEnabled());
    EXPECT_STREQ(panel->extra_button->getText().text(), "Extra front file");
    EXPECT_FALSE(dialog.GetBool("extra_frtfile", true));

    // No file chosen, the path only the chooser's directory: not valid.
    types->setCurrentItem(0, TRUE);
    EXPECT_FALSE(panel->IsValid());
    EXPECT_FALSE(panel->file_name.IsEmpty());  // the directory
    EXPECT_STREQ(panel->pattern.CStr(), "*.inp,*.INP");
    EXPECT_FALSE(panel->extra_button->isEnabled());

    const std::string mesh = HomeFile("crack.stl", "solid crack\nendsolid crack\n");
    panel->file_panel->fileName.Set(KTools::String("crack.stl"));
    panel->file_panel->path.Set(KTools::String(mesh.c_str()));
    types->setCurrentItem(1, TRUE);
    EXPECT_TRUE(panel->IsValid());
    EXPECT_STREQ(panel->pattern.CStr(), "*.stl,*.STL");
    EXPECT_TRUE(panel->extra_button->isEnabled());
    panel->extra_frtfile.Set(true);
    Keep(dialog, "crack_mesh_stl.png");

    for (const int other : {0, 2}) {
        types->setCurrentItem(other, TRUE);
        EXPECT_TRUE(panel->IsValid()) << other;
        EXPECT_FALSE(panel->extra_button->isEnabled()) << other;
        EXPECT_TRUE(panel->extra_frtfile.Get()) << other;  // the value stays as last set
    }
    EXPECT_STREQ(panel->pattern.CStr(), "*");

    types->setCurrentItem(1, TRUE);
    panel->Apply();
    EXPECT_STREQ(dialog.GetText("file_name").CStr(), mesh.c_str());
    EXPECT_STREQ(dialog.GetText("pattern").CStr(), "*.stl,*.STL");
    EXPECT_TRUE(dialog.GetBool("extra_frtfile", false));
}

TEST_F(CrackStepPanelTest, CrackMeshPageForwardsItsCommandOnlyWhenATargetIsSet)
{
    Show();
    KELDialogBox dialog(window, "Crack Mesh File", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new ReadCrackMeshPanel(dialog.container, &dialog, Texts({"stl"}), Texts({"STL"}));
    ExpectForwardsCommand54(panel, 77);
    if (HasFatalFailure()) return;
    // A double click in the chooser presses the dialog's Accept.
    EXPECT_EQ(panel->file_panel->acceptSender, dialog.acceptButton);
    EXPECT_EQ(panel->file_panel->acceptTarget, dialog.acceptButton->getTarget());
    EXPECT_EQ(panel->file_panel->acceptMessage, dialog.acceptButton->getSelector());
}

// ---- the results file page

class ReadDispPanelTest : public KelTest::KitWindowTest {
protected:
    void Keep(FXWindow& top, const std::string& file)
    {
        RunIdle();
        std::filesystem::create_directories("/tmp/panels_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top.getWidth(), top.getHeight());
        Capture(image, &top);
        KitWindowTest::Keep(image, "/tmp/panels_screens/" + file);
    }

    // The row of the file list showing `name`, or -1.
    static int RowOf(KELFilePanel* chooser, const char* name)
    {
        FXFileList* list = chooser->GetFileList();
        for (int i = 0; i < list->getNumItems(); ++i)
            if (list->getItemFilename(i) == name) return i;
        return -1;
    }

    // The list tells its target what a click and a double click on `row` did, as it does for
    // the mouse: the row is selected first, then double-clicked.
    static void DoubleClick(KELFilePanel* chooser, int row)
    {
        FXFileList* list = chooser->GetFileList();
        list->selectItem(row);
        void* at = reinterpret_cast<void*>(static_cast<FXival>(row));
        list->getTarget()->handle(list, FXSEL(SEL_SELECTED, list->getSelector()), at);
        list->getTarget()->handle(list, FXSEL(SEL_DOUBLECLICKED, list->getSelector()), at);
    }

    // Runs `dialog` modally: `step` runs once it is up; a dialog still open after five seconds is
    // ended with 7. Answers the modal result.
    FXuint RunModal(KELDialogBox& dialog, const std::function<void()>& step)
    {
        KelTest::TimedAction act(step);
        KelTest::TimedAction end([&] {
            if (dialog.shown()) app->stopModal(&dialog, 7);
        });
        app->addTimeout(&act, KelTest::TimedAction::ID_RUN, 300);
        app->addTimeout(&end, KelTest::TimedAction::ID_RUN, 5000);
        const FXuint result = dialog.execute(PLACEMENT_SCREEN);
        app->removeTimeout(&act, KelTest::TimedAction::ID_RUN);
        app->removeTimeout(&end, KelTest::TimedAction::ID_RUN);
        EXPECT_TRUE(act.ran);
        return result;
    }

    static constexpr const char* kAnsysTypes = "ANSYS results(*.out,*.OUT)\nAll files(*)";
};

TEST_F(ReadDispPanelTest, OffersTheCallersTypesAndMapsFromTheStart)
{
    Show();
    KELDialogBox dialog(window, "Results file", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new ReadDispPanel(dialog.container, &dialog, KTools::String(kAnsysTypes));
    Show(&dialog);
    FXComboBox* types = FileTypes(panel->file_panel);
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->getNumItems(), 2);
    EXPECT_STREQ(types->getItemText(0).text(), "ANSYS results(*.out,*.OUT)");
    EXPECT_STREQ(types->getItemText(1).text(), "All files(*)");
    EXPECT_STREQ(panel->file_panel->GetFileList()->getPattern().text(), "*.out,*.OUT");
    EXPECT_EQ(panel->file_panel->GetMode(), int(KELFilePanel::OPEN_FILE));

    EXPECT_STREQ(panel->map_button->getText().text(), "Do map results");
    EXPECT_TRUE(panel->map_button->getCheck());
    EXPECT_TRUE(dialog.GetBool("do_map_results", false));
    ASSERT_NE(dialog.LookupData("file_name"), nullptr);
    EXPECT_EQ(dialog.LookupData("file_name")->kind, KELDataMixin::kString);
    ASSERT_NE(dialog.LookupData("do_map_results"), nullptr);
    EXPECT_EQ(dialog.LookupData("do_map_results")->kind, KELDataMixin::kObsBool);

    // No file chosen yet: the page is not valid and Accept stays disabled.
    EXPECT_FALSE(panel->IsValid());
    app->forceRefresh();  // the toolkit's own update cycle asks the page through the dialog
    EXPECT_FALSE(dialog.acceptButton->isEnabled());
    Keep(dialog, "read_disp_panel.png");

    // A file chosen as the chooser's list chooses it: Accept follows the chooser.
    const std::string results = HomeFile("job.out", "results\n");
    panel->file_panel->fileName.Set(KTools::String("job.out"));
    panel->file_panel->path.Set(KTools::String(results.c_str()));
    EXPECT_TRUE(panel->IsValid());
    app->forceRefresh();
    EXPECT_TRUE(dialog.acceptButton->isEnabled());
    EXPECT_TRUE(dialog.GetText("file_name").IsEmpty()) << "published only once applied";

    // The button writes the flag the dialog publishes.
    panel->map_button->setCheck(FALSE, TRUE);
    RunIdle();
    EXPECT_FALSE(dialog.GetBool("do_map_results", true));
}

TEST_F(ReadDispPanelTest, DoubleClickOnAFileAcceptsTheDialogWithThatFile)
{
    Show();
    const std::string results = HomeFile("job.out", "results\n");
    KELDialogBox dialog(window, "Results file", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new ReadDispPanel(dialog.container, &dialog, KTools::String(kAnsysTypes));
    dialog.create();
    bool validBefore = true;
    bool validAfter = false;
    const FXuint result = RunModal(dialog, [&] {
        panel->file_panel->SetDirectory(KTools::String(home.c_str()), true);
        const int row = RowOf(panel->file_panel, "job.out");
        ASSERT_GE(row, 0) << "the results file is not listed";
        validBefore = panel->IsValid();
        DoubleClick(panel->file_panel, row);
        validAfter = panel->IsValid();
    });
    EXPECT_EQ(result, 1u) << "the double click accepts";
    EXPECT_FALSE(validBefore);
    EXPECT_TRUE(validAfter);
    EXPECT_EQ(std::filesystem::path(dialog.GetText("file_name").CStr()), std::filesystem::path(results));
    EXPECT_TRUE(dialog.GetBool("do_map_results", false));
}

TEST_F(ReadDispPanelTest, CancelLeavesThePublishedValuesAsTheyWere)
{
    Show();
    const std::string first = HomeFile("first.out", "1\n");
    HomeFile("second.out", "2\n");
    KELDialogBox dialog(window, "Results file", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new ReadDispPanel(dialog.container, &dialog, KTools::String(kAnsysTypes));
    dialog.create();
    const auto choose = [&](const char* name) {
        panel->file_panel->SetDirectory(KTools::String(home.c_str()), true);
        const int row = RowOf(panel->file_panel, name);
        ASSERT_GE(row, 0) << name;
        FXFileList* list = panel->file_panel->GetFileList();
        list->selectItem(row);
        list->getTarget()->handle(list, FXSEL(SEL_SELECTED, list->getSelector()),
                                  reinterpret_cast<void*>(static_cast<FXival>(row)));
    };
    const auto press = [&](FXButton* button) {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    };

    // Cancelled before anything was accepted: nothing is published.
    EXPECT_EQ(RunModal(dialog, [&] { choose("first.out"); press(dialog.cancelButton); }), 0u);
    EXPECT_TRUE(dialog.GetText("file_name").IsEmpty());

    EXPECT_EQ(RunModal(dialog, [&] { choose("first.out"); press(dialog.acceptButton); }), 1u);
    EXPECT_EQ(std::filesystem::path(dialog.GetText("file_name").CStr()), std::filesystem::path(first));

    // Another file chosen, then Cancel: the file accepted before stays.
    EXPECT_EQ(RunModal(dialog, [&] { choose("second.out"); press(dialog.cancelButton); }), 0u);
    EXPECT_EQ(std::filesystem::path(dialog.GetText("file_name").CStr()), std::filesystem::path(first));
}

TEST_F(ReadDispPanelTest, ForwardsItsCommandOnlyWhenATargetIsSet)
{
    Show();
    KELDialogBox dialog(window, "Results file", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new ReadDispPanel(dialog.container, &dialog, KTools::String("All files(*)"));
    ExpectForwardsCommand54(panel, 91);
}

}  // namespace
