// The fretting model import end to end in the main window: the real core reads the contact
// model of two blocks (through a stand-in ABAQUS wrapper) and two hand-written DTP results, the
// model is shown in a new display built with colour by region on (the blocks share one region,
// so one colour), the camera fitted and the mesh off, and the region colour switch then rebuilds
// the display with the colours off.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/bcs/contact_pairs.hpp"
#include "gui/commands/fretting_dialogs.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/core/fretting_contact_model.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::ResultsId;
using KTools::String;
// The commands take a modal result of 0 as Cancel and go on for the rest, so 1 accepts a dialog;
// it is also the result Finish gives in the contact-pair step.
constexpr FX::FXuint kAccept = 1;

class FrettingWindowTest : public KelTest::AppWindowTest<KCore::KELCore> {
protected:
    FrettingWindowTest() : AppWindowTest(true) {}
    void SetUp() override
    {
        // The factory is set on the class, not on an object, so it outlives this fixture; TearDown
        // sets it back to null after the base has finished, and later tests in the same process do
        // not meet it.
        KCore::CodeWrapper::SetFactory(&KelTest::MakeFrettingBlocksWrapper);
        // The cell count and brick type go in through returned references. They must agree with
        // the FrettingBlocks(2, kBrick8) call in the test, whose top nodes the result files name.
        KelTest::FrettingBlockCells() = 2;
        KelTest::FrettingBlockType() = KTools::FemModel::kBrick8;
        AppWindowTest::SetUp();
        dir = KelTest::TempDir("fretting_window");
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        KCore::CodeWrapper::SetFactory(nullptr);
    }
    // The ASSERT leaves only this helper, not the calling test. The commands return null on
    // success, Cancel and error alike, so a test has to look at the core or at the prompts to tell
    // these apart.
    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a command opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
};

TEST_F(FrettingWindowTest, TheImportedContactModelIsShownByRegionAndTheSwitchTurnsThatOff)
{
    const KTools::List<int> top = KelTest::FrettingTopNodes(*KelTest::FrettingBlocks(2, KTools::FemModel::kBrick8));
    // The extension inp selects the ABAQUS model type, and the base name becomes the model name
    // checked further down.
    const std::string model = File("contact.inp", "* any text\n");
    const std::string maxFile = File("a.dtp", KelTest::DtpStatusStep(3, 1, top, 2.0));
    const std::string minFile = File("b.dtp", KelTest::DtpStatusStep(5, 0, top, 2.0));
    KELViewOptPanel* panel = appObject->mainWindow->SidePanel();
    ASSERT_NE(panel, nullptr);
    // The mesh starts on because SetViewMeshFlag returns early when the flag already has the
    // wanted value; starting with it off, the later check would hold without the import doing
    // anything.
    panel->GetViewRecord()->showMesh = true;

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(model.c_str());
    int pairsListed = -1;
    prompter.fill = [&](FX::FXDialogBox& box) {
        if (auto* results = dynamic_cast<FrettingResultsReadWizard*>(&box)) {
            // The step and sub-step pairs repeat those written into the two files, {3, 1} in a.dtp
            // and {5, 0} in b.dtp; the command pairs files and cases by index.
            results->panel->input.caseFiles = KTools::List<String>{maxFile.c_str(), minFile.c_str()};
            results->panel->input.caseSteps = KTools::List<ResultsId>{{3, 1}, {5, 0}};
        }
        // The command runs the wizard's single step as the modal window, not the wizard itself, so
        // the way back to the selection goes through the step's wizard pointer.
        if (auto* step = dynamic_cast<KELWizardDBox*>(&box)) {
            auto* select = dynamic_cast<ContactSelectWizard*>(step->wizard);
            ASSERT_NE(select, nullptr);
            // The user's pick: the first pair listed, the only one then checked.
            ContactPairChoice& choice = select->panel->widget->choice;
            if (choice.pairNames.Count() > 0) choice.SetChecked(0, true);
            pairsListed = choice.pairNames.Count();
            EXPECT_EQ(select->CheckedPairs().Count(), pairsListed > 0 ? 1 : 0);
        }
    };
    prompter.Answer(kAccept);  // results
    prompter.Answer(kAccept);  // contact pair
    Run("CmdFrettingModelRead");
    // The count starts at -1, so 0 still proves that the step was reached, with no pair listed.
    EXPECT_GE(pairsListed, 0) << "the contact-pair step was shown";
    EXPECT_EQ(KelTest::Titles(prompter),
              (std::vector<std::string>{"Open File", "Fretting read results", "Select contact-pair surface"}));

    ASSERT_TRUE(core.FrettingState());
    EXPECT_EQ(core.FrettingState()->model_file, String(model.c_str()));
    EXPECT_EQ(core.FrettingState()->load_case_count, 2);
    EXPECT_TRUE(core.FrettingState()->color_regions);
    ASSERT_NE(appObject->modelDisplay, nullptr);
    // The window gets a plain pointer while the application object owns the display, so the two
    // must name the same object.
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), appObject->modelDisplay.get());
    EXPECT_FALSE(panel->GetViewRecord()->showMesh);
    EXPECT_EQ(core.ModelName(), String("contact"));
    Screenshot("fretting_regions.png");

    // The address is only compared, not followed, once the switch has run. The new display is
    // built while the old one still exists, so the two addresses cannot coincide.
    const DisplayObject* coloured = appObject->modelDisplay.get();
    {
        KelTest::ScriptedPrompter again;
        again.fill = [](FX::FXDialogBox& box) { static_cast<ColorRegionDialog&>(box).SetBool("do_color_region", false); };
        again.Answer(kAccept);
        Run("CmdFrettingRegionColor");
    }
    EXPECT_FALSE(core.FrettingState()->color_regions);
    ASSERT_NE(appObject->modelDisplay, nullptr);
    EXPECT_NE(appObject->modelDisplay.get(), coloured);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), appObject->modelDisplay.get());
    Screenshot("fretting_plain.png");
}

}  // namespace
