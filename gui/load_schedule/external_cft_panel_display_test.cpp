// The external crack-face traction page on a display (label gui, under xvfb-run): its widgets as
// the engineer sees them, and the reads of a small mesh with results in the system's neutral
// DTP form, written here by hand, through the installed analysis-code wrappers. The load steps
// and sub-steps expected are read off that text. File choosers and messages are answered by a
// scripted prompter. A capture of the page is kept as PNG in the working folder.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using namespace FX;
namespace fs = std::filesystem;

// One brick of eight nodes in ABAQUS input form.
const char* const kBrickInp =
    "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=E\n1,1,2,3,4,5,6,7,8\n";

// Stresses at load step 1 (its one sub-step) and at sub-steps 1 to 4 of load step 3; no load
// step 2.
const char* const kStepsOneAndThree =
    "LOADSTEP 1\nSTRESS\n1 1 0 0 0 0 0\n2 1 0 0 0 0 0\n"
    "LOADSTEP 3\nSUBSTEP 1\nSTRESS\n1 2 0 0 0 0 0\nSUBSTEP 2\nSTRESS\n1 3 0 0 0 0 0\n"
    "SUBSTEP 3\nSTRESS\n1 4 0 0 0 0 0\nSUBSTEP 4\nSTRESS\n1 5 0 0 0 0 0\n";

std::vector<std::string> Entries(FXListBox* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->getNumItems(); ++i) out.emplace_back(list->getItemText(i).text());
    return out;
}

std::string Shown(FXListBox* list)
{
    const int i = list->getCurrentItem();
    return i < 0 ? std::string() : std::string(list->getItemText(i).text());
}

// What a press of `button` sends: its command to its target, the page.
void Press(ExternalCFTPanel* panel, FXButton* button)
{
    ASSERT_EQ(button->getTarget(), panel);
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

struct Values {
    int code = -99;
    std::string mesh;
    std::string result;
    int step = -99;
    int sub = -99;
};

Values Read(const ExternalCFTPanel& panel)
{
    Values v;
    KTools::String mesh, result;
    panel.GetValues(v.code, mesh, result, v.step, v.sub);
    v.mesh = mesh.CStr();
    v.result = result.CStr();
    return v;
}

class ExternalCftPanelTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KCore::InstallCodeWrappers();
        dir = KelTest::TempDir("cft_panel");
        mesh = dir + "/brick.inp";
        dtp = dir + "/brick.dtp";
        KelTest::WriteFile(mesh, kBrickInp);
        KelTest::WriteFile(dtp, kStepsOneAndThree);
    }

    // The page in the main window, shown.
    ExternalCFTPanel* MakePanel(int mask, int code, FXuint options = 0)
    {
        auto* panel = new ExternalCFTPanel(window, mask, code, options);
        window->resize(620, 360);
        Show();
        return panel;
    }

    std::string dir;
    std::string mesh;
    std::string dtp;
};

TEST_F(ExternalCftPanelTest, StressFormLayoutWithTwoCodes)
{
    ExternalCFTPanel* panel = MakePanel(2 | 4, 4);
    ASSERT_EQ(panel->codeButtons.Count(), 2);
    EXPECT_EQ(std::string(panel->codeButtons[0]->getText().text()), "ANSYS");
    EXPECT_EQ(std::string(panel->codeButtons[1]->getText().text()), "ABAQUS");
    EXPECT_FALSE(panel->codeButtons[0]->getCheck());
    EXPECT_TRUE(panel->codeButtons[1]->getCheck());   // the initial code
    EXPECT_EQ(std::string(panel->codeBox->getText().text()), "Analysis code:");
    EXPECT_EQ(panel->codeBox->getFrameStyle() & (FRAME_RAISED | FRAME_THICK), FXuint(FRAME_RAISED | FRAME_THICK));
    EXPECT_EQ(std::string(panel->fileBox->getText().text()), "Mesh based stress distribution");
    EXPECT_EQ(std::string(panel->stepLabel->getText().text()), "External load step: ");
    EXPECT_EQ(std::string(panel->subLabel->getText().text()), "External substep: ");
    EXPECT_EQ(std::string(panel->meshButton->getText().text()), " Browse ");
    EXPECT_EQ(std::string(panel->resultButton->getText().text()), " Browse ");
    EXPECT_EQ(panel->meshButton->getSelector(), FXSelector(ExternalCFTPanel::ID_BROWSE_MESH));
    EXPECT_EQ(panel->resultButton->getSelector(), FXSelector(ExternalCFTPanel::ID_BROWSE_RESULT));
    EXPECT_NE(panel->meshButton->getSelector(), panel->resultButton->getSelector());
    EXPECT_EQ(panel->meshField->getNumColumns(), 30);
    EXPECT_EQ(panel->resultField->getNumColumns(), 30);
    // The row label of the result file.
    auto* resultLabel = dynamic_cast<FXLabel*>(panel->resultField->getPrev());
    ASSERT_NE(resultLabel, nullptr);
    EXPECT_EQ(std::string(resultLabel->getText().text()), "Stress filename:");

    // Nothing read: both lists "--" and disabled, both names empty, Accept not allowed.
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->stepList->isEnabled());
    EXPECT_FALSE(panel->subList->isEnabled());
    EXPECT_FALSE(panel->stepLabel->isEnabled());
    EXPECT_FALSE(panel->subLabel->isEnabled());
    EXPECT_FALSE(panel->modelRead.Get());
    EXPECT_FALSE(panel->IsValid());
    EXPECT_EQ(panel->extStepIndex.Get(), -1);
    EXPECT_EQ(panel->extSubIndex.Get(), 0);

    Screenshot("external_cft_panel.png");
}

TEST_F(ExternalCftPanelTest, TemperatureFormKeepsTheStressChooserTitle)
{
    KelTest::ScriptedPrompter prompter;
    ExternalCFTPanel* panel = MakePanel(2 | 4 | 8 | 16 | 32, 8, EXTCFT_TEMPERATURE);
    ASSERT_EQ(panel->codeButtons.Count(), 5);
    const char* labels[] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(panel->codeButtons[i]->getText().text()), labels[i]);
    EXPECT_EQ(std::string(panel->fileBox->getText().text()), "Mesh based temperature distribution");
    // Nothing read yet: the code the page was made with.
    EXPECT_EQ(Read(*panel).code, 8);
    auto* resultLabel = dynamic_cast<FXLabel*>(panel->resultField->getPrev());
    ASSERT_NE(resultLabel, nullptr);
    EXPECT_EQ(std::string(resultLabel->getText().text()), "Temperature filename:");

    // Both choosers cancelled: their titles and types, and nothing changes.
    prompter.CancelFile();
    prompter.CancelFile();
    Press(panel, panel->meshButton);
    Press(panel, panel->resultButton);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Locate the mesh file");
    EXPECT_EQ(prompter.asked[0].text,
              "Nastran Files (*.dat,*.DAT)\nNastran Files (*.nas,*.NAS)\nNastran Files (*.bdf,*.BDF)\nAll Files (*)");
    EXPECT_EQ(prompter.asked[1].title, "Locate the stress file");
    EXPECT_EQ(prompter.asked[1].text, "Nastran pch Files (*.pch,*.PCH)\nneutral Files (*.dtp,*.DTP)\nAll Files (*)");
    EXPECT_TRUE(panel->meshFile.Get().IsEmpty());
    EXPECT_TRUE(panel->resultFile.Get().IsEmpty());
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));

    Screenshot("external_cft_panel_temperature.png");
}

TEST_F(ExternalCftPanelTest, DtpResultListsEveryLoadStepUpToTheHighest)
{
    ExternalCFTPanel* panel = MakePanel(2 | 4, 4);
    panel->SetValues(4, mesh.c_str(), dtp.c_str(), 1, 0);
    EXPECT_TRUE(panel->modelRead.Get());
    ASSERT_NE(panel->model, nullptr);
    EXPECT_EQ(panel->model->nodes.Count(), 8);
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(panel->stepList->isEnabled());
    EXPECT_TRUE(panel->stepLabel->isEnabled());
    EXPECT_EQ(Shown(panel->stepList), "1");
    EXPECT_EQ(panel->stepList->getNumVisible(), 3);
    // Load step 1 has one sub-step: "--", its row disabled, the load-step row usable.
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->subList->isEnabled());
    EXPECT_FALSE(panel->subLabel->isEnabled());
    EXPECT_FALSE(panel->hasSubSteps.Get());
    Values v = Read(*panel);
    EXPECT_EQ(v.code, 4);
    EXPECT_EQ(v.mesh, mesh);   // another folder than the working one: the full path stays
    EXPECT_EQ(v.result, dtp);
    EXPECT_EQ(v.step, 1);
    EXPECT_EQ(v.sub, 0);
    EXPECT_TRUE(panel->IsValid());

    // Load step 2 is not in the results: "--" and external sub-step 0.
    panel->stepList->setCurrentItem(1);
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->subList->isEnabled());
    v = Read(*panel);
    EXPECT_EQ(v.step, 2);
    EXPECT_EQ(v.sub, 0);

    // Load step 3 holds sub-steps 1 to 4: the last is preselected, position 3.
    panel->stepList->setCurrentItem(2);
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(panel->subList->isEnabled());
    EXPECT_TRUE(panel->subLabel->isEnabled());
    EXPECT_EQ(panel->subList->getNumVisible(), 4);
    EXPECT_EQ(Shown(panel->subList), "4");
    v = Read(*panel);
    EXPECT_EQ(v.step, 3);
    EXPECT_EQ(v.sub, 3);

    // The user picks sub-step 2 (position 1).
    panel->subList->setCurrentItem(1);
    EXPECT_EQ(Read(*panel).sub, 1);

    // Another code button alone reads nothing: the lists and the files' code stay.
    panel->radioCode.Set(2);
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"1", "2", "3"}));
    v = Read(*panel);
    EXPECT_EQ(v.code, 4);
    EXPECT_EQ(v.step, 3);
    EXPECT_EQ(v.sub, 1);
    panel->radioCode.Set(4);
    Screenshot("external_cft_panel_read.png");
}

TEST_F(ExternalCftPanelTest, SetValuesChoosesTheGivenStepsWhenTheListsHoldThem)
{
    struct Case {
        int loadStep;
        int subStep;
        int step;      // GetValues afterwards
        int sub;
        std::string shownStep;
        std::string shownSub;
    };
    Show();
    const Case cases[] = {
        {3, 1, 3, 1, "3", "2"},
        {3, 3, 3, 3, "3", "4"},
        {3, 4, 3, 3, "3", "4"},     // past the sub-step list: the preselection stays
        {3, -1, 3, 3, "3", "4"},    // before it: the same
        {2, 0, 2, 0, "2", "--"},
        {4, 0, 1, 0, "1", "--"},    // past the load-step list: the first stays chosen
        {0, 0, 0, 0, "--", "--"},   // no load step: "--", disabled
        {-2, 0, -2, 0, "--", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("load step " + std::to_string(c.loadStep) + " sub-step " + std::to_string(c.subStep));
        auto panel = std::make_unique<ExternalCFTPanel>(window, 4, 4);
        panel->create();
        panel->SetValues(4, mesh.c_str(), dtp.c_str(), c.loadStep, c.subStep);
        const Values v = Read(*panel);
        EXPECT_EQ(v.step, c.step);
        EXPECT_EQ(v.sub, c.sub);
        EXPECT_EQ(Shown(panel->stepList), c.shownStep);
        EXPECT_EQ(Shown(panel->subList), c.shownSub);
        EXPECT_EQ(panel->stepList->isEnabled(), c.shownStep != "--");
    }
}

TEST_F(ExternalCftPanelTest, BrowsedFilesAreReadAndNamedRelativeToTheWorkingFolder)
{
    KelTest::InTempDir here("cft_browse");
    const std::string local = (here.dir / "local.dtp").string();
    const std::string localMesh = (here.dir / "local.inp").string();
    KelTest::WriteFile(local, kStepsOneAndThree);
    KelTest::WriteFile(localMesh, kBrickInp);
    KelTest::ScriptedPrompter prompter;
    ExternalCFTPanel* panel = MakePanel(2 | 4, 2);
    panel->radioCode.Set(4);   // the next chooser and read follow the buttons
    prompter.AnswerFile(localMesh.c_str());
    prompter.AnswerFile(local.c_str());
    Press(panel, panel->meshButton);
    // One name alone reads nothing.
    EXPECT_FALSE(panel->modelRead.Get());
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    Press(panel, panel->resultButton);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Locate the mesh file");
    EXPECT_EQ(prompter.asked[0].text, "Abaqus Files (*.inp,*.INP)\nAll Files (*)");
    EXPECT_EQ(prompter.asked[1].text,
              "Abaqus odb Files (*.odb,*.ODB)\nAbaqus fil Files (*.fil,*.FIL)\nAbaqus rpt Files (*.rpt,*.RPT)\n"
              "neutral Files (*.dtp,*.DTP)\nAll Files (*)");
    EXPECT_TRUE(panel->modelRead.Get());
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"1", "2", "3"}));
    const Values v = Read(*panel);
    EXPECT_EQ(v.code, 4);
    EXPECT_EQ(v.mesh, "local.inp");
    EXPECT_EQ(v.result, "local.dtp");
    EXPECT_EQ(v.step, 1);
    EXPECT_EQ(v.sub, 0);
}

TEST_F(ExternalCftPanelTest, UnopenableNamesAreDroppedAndAcceptWaits)
{
    ExternalCFTPanel* panel = MakePanel(2 | 4, 4);
    panel->SetValues(4, (dir + "/gone.inp").c_str(), dtp.c_str(), 1, 0);
    EXPECT_TRUE(panel->meshFile.Get().IsEmpty());
    EXPECT_EQ(std::string(panel->meshField->getText().text()), "");
    EXPECT_EQ(std::string(panel->resultFile.Get().CStr()), dtp);
    EXPECT_FALSE(panel->IsValid());
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->stepList->isEnabled());
    EXPECT_EQ(Read(*panel).code, 4);
}

TEST_F(ExternalCftPanelTest, AFailedReadShowsDashesAndKeepsModelRead)
{
    KelTest::LogCapture log;
    KelTest::ScriptedPrompter prompter;
    ExternalCFTPanel* panel = MakePanel(2 | 4, 4);
    panel->SetValues(4, mesh.c_str(), dtp.c_str(), 3, 0);
    ASSERT_TRUE(panel->modelRead.Get());
    // A result that includes a file that is not there cannot be read: no crash, "--" in both.
    const std::string broken = dir + "/broken.dtp";
    KelTest::WriteFile(broken, "LOADSTEP 1\nINCLUDE missing_part.dtp\n");
    prompter.AnswerFile(broken.c_str());
    Press(panel, panel->resultButton);
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->stepList->isEnabled());
    EXPECT_FALSE(panel->subList->isEnabled());
    EXPECT_TRUE(panel->modelRead.Get());
    EXPECT_EQ(prompter.asked.size(), 1u);   // the chooser only: a DTP failure needs no message
    EXPECT_GE(log.Count("External result not read"), 1);
}

TEST_F(ExternalCftPanelTest, AnOutputDatabaseThatCannotBeReadIsReported)
{
    // The analysis code's own Python would turn the database into a DTP file beside it; it is
    // not installed here, so the read fails and says why.
    KelTest::InTempDir here("cft_odb");
    KelTest::LogCapture log;
    KelTest::ScriptedPrompter prompter;
    const std::string odb = (here.dir / "job.odb").string();
    KelTest::WriteFile(odb, "not a database");
    ExternalCFTPanel* panel = MakePanel(2 | 4, 4);
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    panel->SetValues(4, mesh.c_str(), odb.c_str(), 1, 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "requires ABAQUS (odb results)");
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
    EXPECT_FALSE(prompter.asked[0].modal);
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->modelRead.Get());
    // The names stay: the files may be read where the analysis code is installed.
    EXPECT_TRUE(panel->IsValid());

    // With the DTP file the code's Python leaves beside the database, the same names read.
    KelTest::WriteFile((here.dir / "job.dtp").string(), kStepsOneAndThree);
    panel->SetValues(4, mesh.c_str(), odb.c_str(), 3, 2);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(panel->modelRead.Get());
    const Values v = Read(*panel);
    EXPECT_EQ(v.step, 3);
    EXPECT_EQ(v.sub, 2);
}

TEST_F(ExternalCftPanelTest, OxboltAfterAnEarlierReadOffersNoOldSteps)
{
    KelTest::ScriptedPrompter prompter;
    const std::string hd5 = dir + "/model.hd5";
    KelTest::WriteFile(hd5, "x");
    ExternalCFTPanel* panel = MakePanel(4 | 32, 4);
    panel->SetValues(4, mesh.c_str(), dtp.c_str(), 3, 0);
    ASSERT_EQ(Entries(panel->stepList), (std::vector<std::string>{"1", "2", "3"}));
    panel->radioCode.Set(32);
    prompter.AnswerFile(hd5.c_str());
    Press(panel, panel->meshButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Oxbolt Files (*.hd5,*.HD5)\nAll Files (*)");
    // The steps of brick.dtp are not offered for the OxBOLT files.
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->stepList->isEnabled());
    EXPECT_TRUE(panel->modelRead.Get());   // keeps its last value
    const Values v = Read(*panel);
    EXPECT_EQ(v.code, 32);
    EXPECT_EQ(v.mesh, hd5);
}

TEST_F(ExternalCftPanelTest, InItsDialogAcceptWaitsForBothNames)
{
    app->create();
    KELDialogBox dialog(window, "External CFT");
    auto* panel = new ExternalCFTPanel(dialog.container, 2 | 4, 4);
    ASSERT_EQ(dialog.Page(), panel);
    Show(&dialog);
    app->forceRefresh();   // the toolkit's update cycle asks the page
    EXPECT_FALSE(dialog.acceptButton->isEnabled());
    panel->SetValues(4, mesh.c_str(), dtp.c_str(), 3, 1);
    app->forceRefresh();
    EXPECT_TRUE(WaitFor([&] { return dialog.acceptButton->isEnabled() != 0; }, "Accept enabled"));
    EXPECT_TRUE(dialog.acceptButton->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
    Capture(image, &dialog);
    Keep(image, "external_cft_dialog.png");
    EXPECT_GT(DarkPixels(image, panel->subList, &dialog), 0);   // the chosen sub-step is drawn
    // A name cleared by hand: Accept goes off again.
    panel->resultFile.Set("");
    app->forceRefresh();
    EXPECT_TRUE(WaitFor([&] { return dialog.acceptButton->isEnabled() == 0; }, "Accept disabled"));
    EXPECT_FALSE(dialog.acceptButton->isEnabled());
    dialog.hide();
}

TEST_F(ExternalCftPanelTest, OxboltReadsNothing)
{
    KelTest::ScriptedPrompter prompter;   // no message is expected: none scripted
    const std::string hd5 = dir + "/model.hd5";
    KelTest::WriteFile(hd5, "x");
    ExternalCFTPanel* panel = MakePanel(32 | 4, 32);
    panel->SetValues(32, hd5.c_str(), dtp.c_str(), 1, 0);
    EXPECT_EQ(panel->model, nullptr);
    EXPECT_EQ(panel->results, nullptr);
    EXPECT_FALSE(panel->modelRead.Get());
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"--"}));
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->stepList->isEnabled());
    EXPECT_TRUE(prompter.asked.empty());
    const Values v = Read(*panel);
    EXPECT_EQ(v.code, 32);
    EXPECT_EQ(v.step, 1);   // the given load step: the "--" list has a first entry
    EXPECT_EQ(v.sub, 0);
}

}  // namespace
