// The crack-face traction command on a display (label gui, under xvfb-run): the dialog opens
// centred on the main window over the core's records, an Add walked through the real step
// dialogs of the traction wizard reaches the core at once (the recorded arguments as the test
// core keeps them), Cancel takes back what was added and leaves the core's tractions and
// load steps as before, Accept keeps them, and an amplitude chosen from the uncracked model's
// amplitudes is passed on and makes its later edit warn first. The test core records every
// call and then applies the core's own rule, so that the list grows and shrinks as in the
// program. Pictures go to /tmp/tractswap_screens.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/tractions/traction_list.hpp"
#include "gui/tractions/traction_pages.hpp"
#include "gui/tractions/traction_wizard.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/wizard_steps.hpp"

namespace {

using KCore::KELCore;
using Args = std::vector<std::string>;

// Where the pictures of the windows go.
constexpr const char* kScreens = "/tmp/tractswap_screens";

// Records each traction call as the fake core does, then runs the core's own operation.
class TractionCore : public KelTest::FakeCore {
public:
    void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                         const KTools::String& amplitude) override
    {
        FakeCore::CrackTractConst(index, pressure, loadCase, temperature, amplitude);
        KELCore::CrackTractConst(index, pressure, loadCase, temperature, amplitude);
    }
    void CrackTractDelete(int index) override
    {
        FakeCore::CrackTractDelete(index);
        KELCore::CrackTractDelete(index);
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeWrapper(int type)
{
    if (type == 0 || type == 1) return nullptr;
    return std::make_unique<KelTest::NullCodeWrapper>(type);
}

// One node and `entries` load-step entries (the base included), as ABAQUS reads them.
std::unique_ptr<KTools::FemModel> ModelOfSteps(int entries)
{
    auto model = std::make_unique<KTools::FemModel>();
    model->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
    while (model->loadSteps.Count() < entries) model->AddLoadStep();
    return model;
}

std::vector<std::string> Strings(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (const auto& s : list) out.emplace_back(s.CStr());
    return out;
}

template <class Page>
Page* PageOf(FX::FXDialogBox& dialog)
{
    auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
    if (step == nullptr || step->pageFrame == nullptr) return nullptr;
    // One page to a step dialog.
    return dynamic_cast<Page*>(step->pageFrame->getFirst());
}

class CrackTractionWindowsTest : public KelTest::AppWindowTest<TractionCore> {
protected:
    CrackTractionWindowsTest() : AppWindowTest(true) {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(kScreens);
        KCore::CodeWrapper::SetFactory(&MakeWrapper);
        // Two load steps of an ABAQUS model: a new traction step is number 3.
        KelTest::ModelsOf(core).model = ModelOfSteps(3);
        KelTest::ModelsOf(core).origModel = ModelOfSteps(3);
        if (!KelTest::AnalysisOf(core).analysisMeta) KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
        KelTest::AnalysisOf(core).analysisMeta->analType = KCore::kModelAbaqus;
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
        core.KeepLoadStepMap();
        stepsBefore = Strings(core.GetLoadStepMap().ToStrings());
    }
    void TearDown() override
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        AppWindowTest::TearDown();
    }

    // Queues the two steps of a constant pressure `pressure` on `steps`: "Type" as it opens (or
    // after `onType`), then the pressure page, finished.
    void QueueConstant(KelTest::WizardSteps& steps, double pressure,
                       const std::function<void(FX::FXDialogBox&)>& onType = nullptr)
    {
        steps.Then("type", [onType](FX::FXDialogBox& d) {
            auto* type = PageOf<TractTypePanel>(d);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->tract_type.Get(), 1);
            if (onType) onType(d);
            KelTest::WizardSteps::PressNext(d);
        });
        steps.Then("pressure", [this, pressure](FX::FXDialogBox& d) {
            auto* page = PageOf<ConstPressPanel>(d);
            ASSERT_NE(page, nullptr);
            page->Pressure().Set(pressure);
            if (!pressurePictureKept) {
                pressurePictureKept = true;
                EXPECT_TRUE(WaitFor([&] { return d.shown() && !app->hasChore(&d, FX::FXShell::ID_LAYOUT); }, "the pressure step laid out"));
                FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, d.getWidth(), d.getHeight());
                Capture(image, &d);
                Keep(image, std::string(kScreens) + "/crack_traction_wizard_pressure.png");
            }
            KelTest::WizardSteps::PressNext(d);
        });
    }

    std::vector<std::string> stepsBefore;
    bool pressurePictureKept = false;
};

CrackTractionPanel* PanelOf(FX::FXDialogBox* box)
{
    auto* dialog = dynamic_cast<KELDialogBox*>(box);
    return dialog != nullptr ? dynamic_cast<CrackTractionPanel*>(dialog->Page()) : nullptr;
}

// The dialog is centred on the main window and its panel is built over the core's records;
// an Add reaches the core while it is open; Cancel deletes it again, so that the core's
// tractions and load steps end as they were; Accept keeps it.
TEST_F(CrackTractionWindowsTest, AnAddReachesTheCoreAndOnlyCancelTakesItBack)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "accept");
        core.calls.clear();
        appObject->availableCodes = 2 | 4;
        int callsWhileOpen = -1;
        const auto seen = RunCommandAndAct(
            "CmdCrackTractionDialog",
            std::string(kScreens) + (cancel ? "/crack_traction_dialog.png" : "/crack_traction_dialog_accept.png"),
            [&](FX::FXDialogBox* box) {
                CrackTractionPanel* panel = PanelOf(box);
                ASSERT_NE(panel, nullptr);
                EXPECT_EQ(panel->code_mask, 2 | 4);
                EXPECT_EQ(panel->model_code, KCore::kModelAbaqus);
                EXPECT_EQ(panel->uncracked_model, core.OrigModel());
                EXPECT_EQ(panel->current_model, core.CurrentModel());
                EXPECT_EQ(panel->book->tractions, core.CrackTractions());
                EXPECT_EQ(Strings(panel->book->step_map.ToStrings()), stepsBefore);
                EXPECT_FALSE(panel->editButton->isEnabled()) << "nothing selected";

                KelTest::WizardSteps steps(app);
                QueueConstant(steps, 5.0);
                steps.Start();
                KelTest::Press(panel->addButton);
                EXPECT_TRUE(steps.Done());
                EXPECT_EQ(steps.titles,
                          (std::deque<std::string>{"Select Crack Traction Type", "Constant Crack Pressure"}));
                callsWhileOpen = static_cast<int>(core.calls.size());
                EXPECT_EQ(panel->list->getNumItems(), 1);
                EXPECT_EQ(panel->AddedIndices().Count(), 1);
                KelTest::Press(cancel ? dynamic_cast<KELDialogBox*>(box)->cancelButton
                                      : dynamic_cast<KELDialogBox*>(box)->acceptButton);
            });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Crack-face tractions");
        EXPECT_EQ(seen.owner, window);
        EXPECT_LE(seen.offCentre, 4) << "centred on its owner";
        EXPECT_GT(seen.ink, 0);
        EXPECT_EQ(callsWhileOpen, 1) << "the Add reached the core while the dialog was open";
        // Pressure 5 on a new load step: two load steps before, so load case 3; no
        // temperature, no amplitude.
        EXPECT_EQ(core.calls.at(0).op, "CrackTractConst");
        EXPECT_EQ(core.calls.at(0).args, (Args{"0", "5", "3", "-", ""}));
        if (cancel) {
            EXPECT_EQ(core.Ops(), (std::vector<std::string>{"CrackTractConst", "CrackTractDelete"}));
            EXPECT_EQ(core.LastCall("CrackTractDelete").args, Args{"0"});
            EXPECT_EQ(core.CrackTractions()->tractions.Count(), 0);
            EXPECT_EQ(Strings(core.GetLoadStepMap().ToStrings()), stepsBefore) << "the added step went again";
        } else {
            EXPECT_EQ(core.Ops(), std::vector<std::string>{"CrackTractConst"});
            ASSERT_EQ(core.CrackTractions()->tractions.Count(), 1);
            EXPECT_EQ(core.CrackTractions()->tractions[0]->load_case, 3);
            EXPECT_EQ(core.GetLoadStepMap().NumLoadSteps(), 3);
        }
    }
}

// An ABAQUS model whose uncracked model holds the amplitude "AMP1": "Vary with amplitude
// function" in "Advanced options" passes it with the Add; editing that traction then warns that
// the amplitude and load step cannot be edited, and the new pressure keeps both.
TEST_F(CrackTractionWindowsTest, AnAmplitudeFromTheModelIsPassedAndItsEditWarns)
{
    KTools::FemModel::Amplitude* amp = KelTest::ModelsOf(core).origModel->AddAmplitude(1, "AMP1");
    amp->points.Append({0.0, 0.0});
    amp->points.Append({1.0, 1.0});

    KelTest::ScriptedPrompter prompter;
    bool advancedSeen = false;
    prompter.fill = [&](FX::FXDialogBox& box) {
        const std::string title = box.getTitle().text();
        if (title == "Advanced options") {
            auto* dialog = dynamic_cast<KELDialogBox*>(&box);
            ASSERT_NE(dialog, nullptr);
            auto* page = dynamic_cast<AdvancedPanel*>(dialog->Page());
            ASSERT_NE(page, nullptr);
            advancedSeen = true;
            EXPECT_TRUE(page->has_amplitudes.Get());
            ASSERT_EQ(page->amplitudeNames.Count(), 1);
            EXPECT_EQ(page->amplitudeNames[0], KTools::String("AMP1"));
            page->variation.Set(1);
            page->amplitude_index.Set(0);
            return;
        }
        if (title != "Crack-face tractions") return;
        // The prompter does not show the dialog: the test shows it, so that the wizards it
        // opens have a window to belong to.
        box.create();
        box.show(FX::PLACEMENT_OWNER);
        CrackTractionPanel* panel = PanelOf(&box);
        ASSERT_NE(panel, nullptr);

        KelTest::WizardSteps add(app);
        QueueConstant(add, 2.0, [](FX::FXDialogBox& d) {
            auto* type = PageOf<TractTypePanel>(d);
            type->onCmdAdvanced(nullptr, 0, nullptr);
            EXPECT_EQ(type->amplitude, KTools::String("AMP1"));
        });
        add.Start();
        KelTest::Press(panel->addButton);
        EXPECT_TRUE(add.Done());
        ASSERT_EQ(core.CountOf("CrackTractConst"), 1);
        EXPECT_EQ(core.LastCall("CrackTractConst").args, (Args{"0", "2", "3", "-", "AMP1"}));
        ASSERT_EQ(core.CrackTractions()->tractions.Count(), 1);

        panel->selection.Set(0);
        EXPECT_TRUE(panel->editButton->isEnabled());
        KelTest::WizardSteps edit(app);
        edit.Then("edit pressure", [](FX::FXDialogBox& d) {
            auto* page = PageOf<ConstPressPanel>(d);
            ASSERT_NE(page, nullptr);
            EXPECT_DOUBLE_EQ(page->Pressure().Get(), 2.0) << "the edit starts from the traction's pressure";
            page->Pressure().Set(9.0);
            KelTest::WizardSteps::PressNext(d);
        });
        edit.Start();
        KelTest::Press(panel->editButton);
        EXPECT_TRUE(edit.Done());
        EXPECT_EQ(edit.titles, std::deque<std::string>{"Edit Crack Face Tractions"});
    };
    prompter.Answer(1);                               // "Advanced options": Accept
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);    // the warning
    prompter.Answer(1);                               // the traction dialog: Accept
    Kui::KuiCommand* command = appObject->commands.Find("CmdCrackTractionDialog");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Execute(), nullptr);

    EXPECT_TRUE(advancedSeen);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].title, "Advanced options");
    EXPECT_EQ(prompter.asked[1].title, "Edit CFT");
    EXPECT_EQ(prompter.asked[1].text, "Note that amplitude and load step cannot be edited yet.");
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Warning);
    EXPECT_EQ(prompter.asked[2].title, "Crack-face tractions");
    // The edit: the same index, the traction's own load case and amplitude, the new pressure.
    ASSERT_EQ(core.CountOf("CrackTractConst"), 2);
    EXPECT_EQ(core.LastCall("CrackTractConst").args, (Args{"0", "9", "3", "-", "AMP1"}));
    EXPECT_EQ(core.CountOf("CrackTractDelete"), 0) << "accepted: nothing taken back";
    ASSERT_EQ(core.CrackTractions()->tractions.Count(), 1);
    EXPECT_EQ(core.CrackTractions()->tractions[0]->amplitude, KTools::String("AMP1"));
}

}  // namespace
