// The crack step page on a display (label gui, under xvfb-run): in a dialog of its own, its list
// box holds the steps newest first as the page is defined (five steps: rows 4, 3, 2, 1, 0), a
// click on the third row picks step 2, one step gives one row "0" with the list disabled, and no
// step gives no row and step 0. The crack mesh file page: "Extra front file" is enabled exactly
// while the surface mesh type is chosen and keeps its value when disabled again; a chosen file
// makes the page valid and is published with its pattern; its command 54 is forwarded with data 1.
// The dialogs' captures are kept as PNG in /tmp/saveas_screens.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_file_panel.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "testsupport/kit_window_testing.hpp"

namespace {

using namespace FX;

class CrackStepPanelTest : public KelTest::KitWindowTest {
protected:
    void Keep(FXWindow& top, const std::string& file)
    {
        PumpFor(150);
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
    PumpFor(50);
    EXPECT_EQ(panel->selected_row.Get(), 2);
    EXPECT_EQ(panel->SelectedStep(), 2);

    // The same row chosen as the keyboard chooses it: the box shows "2" and writes the row.
    panel->selected_row.Set(0);
    panel->list_box->setCurrentItem(2);
    PumpFor(50);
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
    EXPECT_EQ(panel->forward_target, nullptr);
    EXPECT_EQ(panel->forward_message, 0u);
    EXPECT_EQ(panel->handle(panel, FXSEL(SEL_COMMAND, 54), nullptr), 1);  // no target: nothing sent
    Recorder recorder;
    panel->forward_target = &recorder;
    panel->forward_message = 77;
    panel->handle(panel, FXSEL(SEL_COMMAND, 54), nullptr);
    ASSERT_EQ(recorder.selectors.size(), 1u);
    EXPECT_EQ(recorder.selectors[0], FXSEL(SEL_COMMAND, 77));
    EXPECT_EQ(recorder.data[0], reinterpret_cast<void*>(1));
    // A double click in the chooser presses the dialog's Accept.
    EXPECT_EQ(panel->file_panel->acceptSender, dialog.acceptButton);
    EXPECT_EQ(panel->file_panel->acceptTarget, dialog.acceptButton->getTarget());
    EXPECT_EQ(panel->file_panel->acceptMessage, dialog.acceptButton->getSelector());
}

}  // namespace
