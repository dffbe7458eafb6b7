// The analysis options wizard on a display (label gui, under xvfb-run), driven by its button
// messages from a timer inside its modal loop: the radio buttons the code page shows for the
// offered codes and the current model's code, the page Next goes to for each code, the file
// page's refusals, and the growth code page holding Next back while its base name is empty or
// unsafe. The expected pages, names and states are the wizard's stated page graph and rules.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"
#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"
#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"
#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

namespace fs = std::filesystem;
using namespace FX;

// Runs the steps one per timer tick, from inside the wizard's modal loop; the idle updates
// (the Next button's state) run between two ticks.
class Steps : public FXObject {
public:
    enum { ID_STEP = 1 };
    Steps(FXApp* app_, std::vector<std::function<void()>> steps_) : app(app_), steps(std::move(steps_)) {}
    void Start() { app->addTimeout(this, ID_STEP, 80); }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT || FXSELID(sel) != ID_STEP) return FXObject::handle(sender, sel, ptr);
        if (next < steps.size()) {
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(this, ID_STEP, 80);
            steps[k]();
        }
        return 1;
    }
    FXApp* app;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

struct Records {
    AnsysOutOptions ansys;
    AbaqusOutOptions abaqus;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
    Records()
    {
        // Not connected to a global model: every run options page finishes.
        for (AnalysisOptions* record : std::initializer_list<AnalysisOptions*>{&ansys, &abaqus, &nastran, &sierra,
                                                                                &oxbolt})
            record->has_global_model = false;
    }
};

class AnalysisOptsWizardTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Show();
        caseDir = fs::path(home) / "my cases";
        fs::create_directories(caseDir);
    }

    static KELWizardPanel* Current(const AnalysisOptsWizard& wizard)
    {
        return wizard.history.Count() > 0 ? wizard.history[-1].panel : nullptr;
    }
    static void PressNext(AnalysisOptsWizard& wizard)
    {
        wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    }
    static void PressCancel(AnalysisOptsWizard& wizard)
    {
        wizard.handle(wizard.cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }
    // Paints `widget` and its children as they are now (a page just switched to may not have
    // been laid out and painted yet), then keeps its pixels.
    static void RepaintAll(FXWindow* widget)
    {
        widget->repaint();
        for (FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }
    void Snap(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        RepaintAll(widget);
        app->flush(true);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
    }
    // Types `name` into the file page's chooser, in the case folder.
    void ChooseFile(AnalysisOptsWizard& wizard, const std::string& name)
    {
        wizard.file_page->chooser->SetDirectory(caseDir.string().c_str(), false);
        wizard.file_page->chooser->fileName.Set(name.c_str());
    }

    fs::path caseDir;
};

// The state of the five radio button slots: 0 absent, 1 enabled, 2 disabled; checked apart.
std::vector<int> ButtonStates(KELRadioButtonObs* const (&buttons)[5])
{
    std::vector<int> states;
    for (KELRadioButtonObs* button : buttons)
        states.push_back(button == nullptr ? 0 : button->isEnabled() ? 1 : 2);
    return states;
}
std::vector<bool> Checked(KELRadioButtonObs* const (&buttons)[5])
{
    std::vector<bool> checked;
    for (KELRadioButtonObs* button : buttons) checked.push_back(button != nullptr && button->getCheck() == TRUE);
    return checked;
}

TEST_F(AnalysisOptsWizardTest, StaticWizardFixesTheCurrentCodeAndRunsThroughToFinish)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2 | 4 | 8, nullptr);
    wizard.SetUncrackedFile("/models/bracket.cdb", (caseDir / "open.fdb").string().c_str());
    wizard.LoadOptions(4, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    auto* code = dynamic_cast<StaticAnalysisCodePanel*>(wizard.code_page);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(wizard.file_page, nullptr);
    EXPECT_EQ(ButtonStates(code->code_buttons), (std::vector<int>{2, 1, 2, 0, 0}));
    EXPECT_EQ(Checked(code->code_buttons), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(wizard.GetAnalysisCode(), 4);
    EXPECT_EQ(std::string(wizard.file_page->warning_label->getText().text()),
              "Uncracked filename \"bracket\" CANNOT be used (avoid spaces and special characters in the name).");

    bool fileNextEnabledWhileOpen = true;
    bool fileNextEnabledForBracket = true;
    bool fileNextEnabledForUnsafe = true;
    std::string unsafeMessage;
    std::string bracketMessage;
    bool fileNextEnabled = false;
    KELWizardPanel* afterFile = nullptr;
    KELWizardPanel* afterCode = nullptr;
    std::string chosen;
    Steps steps(app, {
        [&] { EXPECT_EQ(Current(wizard), wizard.file_page); },
        // The proposed name is the open database: selected, and refused as a target.
        [&] { fileNextEnabledWhileOpen = wizard.nextButton->isEnabled(); },
        [&] { ChooseFile(wizard, "bracket"); },
        [&] {
            fileNextEnabledForBracket = wizard.nextButton->isEnabled();
            bracketMessage = wizard.file_page->message_label->getText().text();
            Snap(&wizard, "analysis_wizard_file_page_uncracked_name.png");
        },
        [&] { ChooseFile(wizard, "case;rm"); },
        [&] {
            fileNextEnabledForUnsafe = wizard.nextButton->isEnabled();
            unsafeMessage = wizard.file_page->message_label->getText().text();
        },
        [&] { ChooseFile(wizard, "case1"); },
        [&] {
            fileNextEnabled = wizard.nextButton->isEnabled();
            Snap(&wizard, "analysis_wizard_file_page.png");
            PressNext(wizard);
            afterFile = Current(wizard);
            chosen = wizard.GetText("base_name").CStr();
        },
        [&] {
            Snap(&wizard, "analysis_wizard_static_code_page.png");
            PressNext(wizard);
            afterCode = Current(wizard);
        },
        [&] { PressNext(wizard); },  // the ABAQUS run options page, not connected: finishes
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 1u);
    EXPECT_FALSE(fileNextEnabledWhileOpen);
    EXPECT_FALSE(fileNextEnabledForBracket);
    // The uncracked model's own name is refused as that, not as a name with blanks.
    EXPECT_EQ(bracketMessage, "This is the uncracked model's name: the database needs another name.");
    EXPECT_FALSE(fileNextEnabledForUnsafe);
    EXPECT_NE(unsafeMessage.find("letters, digits"), std::string::npos) << unsafeMessage;
    EXPECT_TRUE(fileNextEnabled);
    EXPECT_EQ(afterFile, wizard.code_page);
    EXPECT_NE(dynamic_cast<RunAbaqusOptionsPanel*>(afterCode), nullptr);
    EXPECT_EQ(chosen, (caseDir / "case1.fdb").string());
    EXPECT_EQ(wizard.GetInt("current_step"), -1);
}

// The bottom edge of `widget` within `page`, in the page's pixels.
int BottomWithin(FXWindow* widget, FXWindow* page)
{
    FXint x = 0, y = 0;
    widget->translateCoordinatesTo(x, y, page, 0, 0);
    return y + widget->getHeight();
}

// A second run proposes the open database, which the page refuses with a line of its own: that
// line takes the room kept for it, and every row of the chooser stays in the page, the
// file-name row included; the page looks as before the line came, but for the line.
TEST_F(AnalysisOptsWizardTest, TheRefusalLineOfASecondRunKeepsEveryRowInThePage)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2 | 4 | 8, nullptr);
    wizard.SetUncrackedFile((caseDir / "plate_hole.inp").string().c_str(), (caseDir / "plate_hole_1.fdb").string().c_str());
    wizard.LoadOptions(4, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    StaticAnalFilePanel* page = wizard.file_page;
    ASSERT_NE(page, nullptr);
    struct Seen {
        std::string message;
        int lineHeight = 0;
        int nameBottom = 0, chooserBottom = 0, pageHeight = 0;
    };
    Seen before, after;
    const auto look = [&](Seen& seen) {
        wizard.layout();
        seen.message = page->message_label->getText().text();
        seen.lineHeight = page->message_label->getHeight();
        seen.nameBottom = BottomWithin(page->chooser->GetNameField(), page);
        seen.chooserBottom = BottomWithin(page->chooser, page);
        seen.pageHeight = page->getHeight();
    };
    Steps steps(app, {
        [&] { EXPECT_EQ(Current(wizard), wizard.file_page); },
        [&] {
            ChooseFile(wizard, "plate_hole_2");
            EXPECT_TRUE(page->IsValid());
            look(before);
        },
        [&] {
            ChooseFile(wizard, "plate_hole_1");  // the open database, as a second run proposes it
            EXPECT_FALSE(page->IsValid());
            look(after);
            Snap(&wizard, "analysis_wizard_file_page_second_run.png");
        },
        [&] { PressCancel(wizard); },
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 0u);
    EXPECT_EQ(before.message, "");
    EXPECT_EQ(after.message, "This is the open analysis database file: choose another name.");
    EXPECT_GT(before.lineHeight, 0) << "no room kept for the refusal line";
    EXPECT_EQ(after.lineHeight, before.lineHeight);
    EXPECT_EQ(after.nameBottom, before.nameBottom);
    EXPECT_GT(after.nameBottom, 0);
    EXPECT_LE(after.nameBottom, after.chooserBottom);
    EXPECT_LE(after.chooserBottom, after.pageHeight) << "the chooser's rows run out of the page";
}

TEST_F(AnalysisOptsWizardTest, OfferedAnsysAndNastranWithANastranModel)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2 | 8, nullptr);
    wizard.LoadOptions(8, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    auto* code = dynamic_cast<StaticAnalysisCodePanel*>(wizard.code_page);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(ButtonStates(code->code_buttons), (std::vector<int>{2, 0, 1, 0, 0}));
    EXPECT_EQ(Checked(code->code_buttons), (std::vector<bool>{false, false, true, false, false}));
    KELWizardPanel* afterCode = nullptr;
    Steps steps(app, {
        [&] { ChooseFile(wizard, "case2"); },
        [&] { PressNext(wizard); },
        [&] {
            PressNext(wizard);
            afterCode = Current(wizard);
        },
        [&] { PressCancel(wizard); },
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 0u);
    EXPECT_NE(dynamic_cast<RunNastranOptionsPanel*>(afterCode), nullptr);
}

TEST_F(AnalysisOptsWizardTest, ACodeNotOfferedLeavesEveryButtonEnabledAndNoneChosen)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2 | 4 | 8, nullptr);
    wizard.LoadOptions(16, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    auto* code = dynamic_cast<StaticAnalysisCodePanel*>(wizard.code_page);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(ButtonStates(code->code_buttons), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(Checked(code->code_buttons), (std::vector<bool>{false, false, false, false, false}));
    KELWizardPanel* afterCode = nullptr;
    Steps steps(app, {
        [&] { ChooseFile(wizard, "case3"); },
        [&] { PressNext(wizard); },
        [&] {
            PressNext(wizard);
            afterCode = Current(wizard);
        },
        [&] { PressCancel(wizard); },
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 0u);
    // The pages of all five codes exist: the SIERRA run options page follows.
    EXPECT_NE(dynamic_cast<RunSierraOptionsPanel*>(afterCode), nullptr);
}

TEST_F(AnalysisOptsWizardTest, AnAnsysRunNotConnectedFinishesOnItsRunOptionsPage)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2 | 4 | 8, nullptr);
    wizard.LoadOptions(2, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    KELWizardPanel* runPage = nullptr;
    std::string caption;
    Steps steps(app, {
        [&] { ChooseFile(wizard, "case4"); },
        [&] { PressNext(wizard); },
        [&] {
            PressNext(wizard);
            runPage = Current(wizard);
        },
        [&] {
            caption = wizard.nextButton->getText().text();
            PressNext(wizard);
        },
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 1u);
    EXPECT_NE(dynamic_cast<RunAnsysOptionsPanel*>(runPage), nullptr);
    EXPECT_EQ(caption, "Finish");
    EXPECT_EQ(std::string(wizard.GetText("base_name").CStr()), (caseDir / "case4.fdb").string());
}

TEST_F(AnalysisOptsWizardTest, GrowthCodePageHoldsNextBackWhileTheBaseNameIsEmptyOrUnsafe)
{
    Records records;
    AnalysisOptsWizard wizard(window, "Crack growth analysis", false, 2 | 4 | 8 | 16 | 32, nullptr);
    wizard.LoadOptions(2, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    wizard.SetCurrentStep(3);
    wizard.SetBaseName("");
    EXPECT_EQ(wizard.file_page, nullptr);
    auto* code = dynamic_cast<AnalysisCodePanel*>(wizard.code_page);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(ButtonStates(code->code_buttons), (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_EQ(wizard.GetInt("current_step"), 3);
    bool enabledEmpty = true;
    bool enabledUnsafe = true;
    bool enabledNamed = false;
    std::string unsafeMessage;
    Steps steps(app, {
        [&] { EXPECT_EQ(Current(wizard), wizard.code_page); },
        [&] {
            enabledEmpty = wizard.nextButton->isEnabled();
            wizard.SetBaseName("job|x");
        },
        [&] {
            enabledUnsafe = wizard.nextButton->isEnabled();
            unsafeMessage = code->message_label->getText().text();
            wizard.SetBaseName("/my cases/job");
        },
        [&] {
            enabledNamed = wizard.nextButton->isEnabled();
            Snap(&wizard, "analysis_wizard_growth_code_page.png");
            PressCancel(wizard);
        },
    });
    steps.Start();
    EXPECT_EQ(wizard.execute(PLACEMENT_OWNER), 0u);
    EXPECT_FALSE(enabledEmpty);
    EXPECT_FALSE(enabledUnsafe);
    EXPECT_NE(unsafeMessage.find("letters, digits"), std::string::npos) << unsafeMessage;
    EXPECT_TRUE(enabledNamed);
    EXPECT_EQ(std::string(wizard.GetText("base_name").CStr()), "/my cases/job");
}

}  // namespace

namespace {

bool HasWord(const KTools::List<KTools::String>& words, const std::string& word)
{
    for (int i = 0; i < words.Count(); ++i)
        if (std::string(words[i].CStr()) == word) return true;
    return false;
}

TEST_F(AnalysisOptsWizardTest, StoringBuildsTheJobOfTheBaseNameAndStepOrKeepsTheUsersCommand)
{
    // The job names follow from the inputs: the static run is named after the chosen database
    // without its extension; a growth run after the base name numbered with the step
    // ("_STEP_" and three digits at least).
    Records records;
    records.abaqus.executable = "/opt/my tools/abaqus";
    records.oxbolt.executable = "oxbolt";
    AnalysisOptsWizard staticWizard(window, "Static analysis", true, 2 | 4 | 8 | 16 | 32, nullptr);
    staticWizard.LoadOptions(4, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    staticWizard.SetText("base_name", (caseDir / "case1.fdb").string().c_str());
    AbaqusOutOptions abaqus = records.abaqus;
    abaqus.command = "stale";
    staticWizard.StoreAbaqusOptions(abaqus);
    EXPECT_TRUE(HasWord(abaqus.command_args, "/opt/my tools/abaqus")) << abaqus.command.CStr();
    EXPECT_TRUE(HasWord(abaqus.command_args, "job=case1")) << abaqus.command.CStr();
    EXPECT_NE(std::string(abaqus.command.CStr()).find("job=case1"), std::string::npos);

    struct Case {
        int step;
        const char* job;
    };
    for (const Case c : {Case{7, "job=part_STEP_007"}, Case{123, "job=part_STEP_123"}, Case{1234, "job=part_STEP_1234"},
                         Case{0, "job=part_STEP_000"}}) {
        SCOPED_TRACE(c.step);
        AnalysisOptsWizard growth(window, "Crack growth analysis", false, 2 | 4, nullptr);
        growth.LoadOptions(4, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
        growth.SetBaseName("part");
        growth.SetCurrentStep(c.step);
        AbaqusOutOptions stored = records.abaqus;
        growth.StoreAbaqusOptions(stored);
        EXPECT_TRUE(HasWord(stored.command_args, c.job)) << stored.command.CStr();
    }

    // A command the user accepted in the wizard stays as it is, whatever the base name; the
    // wrapper splits it.
    AnalysisOptsWizard again(window, "Static analysis", true, 32, nullptr);
    again.LoadOptions(32, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    again.SetText("base_name", (caseDir / "case9.fdb").string().c_str());
    again.oxbolt.command = "oxbolt -i by_hand";  // as the command dialog leaves it
    OxboltOutOptions stored = records.oxbolt;
    stored.command_args.Append("left over");
    again.StoreOxboltOptions(stored);
    EXPECT_EQ(std::string(stored.command.CStr()), "oxbolt -i by_hand");
    EXPECT_EQ(stored.command_args.Count(), 0);

    // A command that only came with the core's record was an earlier run's: this run's job is
    // built instead of running the earlier job again.
    OxboltOutOptions earlier = records.oxbolt;
    earlier.command = "\"oxbolt\" -i earlier_run";
    AnalysisOptsWizard carried(window, "Static analysis", true, 32, nullptr);
    carried.LoadOptions(32, records.ansys, records.abaqus, records.nastran, records.sierra, earlier);
    carried.SetText("base_name", (caseDir / "case8.fdb").string().c_str());
    OxboltOutOptions rebuilt = earlier;
    carried.StoreOxboltOptions(rebuilt);
    EXPECT_EQ(std::string(rebuilt.command.CStr()).find("earlier_run"), std::string::npos) << rebuilt.command.CStr();
    EXPECT_NE(std::string(rebuilt.command.CStr()).find("case8"), std::string::npos) << rebuilt.command.CStr();

    // The ANSYS text of an earlier run keeps its options but reads and writes this run's files.
    AnsysOutOptions ansysEarlier = records.ansys;
    ansysEarlier.executable = "ansys";
    ansysEarlier.command = "\"ansys\" -b -np 4 -i \"case1.cdb\" -o \"case1.out\"";
    AnalysisOptsWizard ansysWizard(window, "Static analysis", true, 2, nullptr);
    ansysWizard.LoadOptions(2, ansysEarlier, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    ansysWizard.SetText("base_name", (caseDir / "case2.fdb").string().c_str());
    AnsysOutOptions ansysStored = ansysEarlier;
    ansysWizard.StoreAnsysOptions(ansysStored);
    const std::string ansysText = ansysStored.command.CStr();
    EXPECT_NE(ansysText.find("-np 4"), std::string::npos) << ansysText;
    EXPECT_NE(ansysText.find("-i \"case2.cdb\""), std::string::npos) << ansysText;
    EXPECT_NE(ansysText.find("-o \"case2.out\""), std::string::npos) << ansysText;
    EXPECT_EQ(ansysText.find("case1"), std::string::npos) << ansysText;

    // SIERRA always builds, even over a command text.
    SierraOutOptions sierra = records.sierra;
    sierra.command = "sierra by hand";
    AnalysisOptsWizard third(window, "Static analysis", true, 16, nullptr);
    third.LoadOptions(16, records.ansys, records.abaqus, records.nastran, sierra, records.oxbolt);
    third.SetText("base_name", (caseDir / "case5.fdb").string().c_str());
    SierraOutOptions storedSierra = sierra;
    third.StoreSierraOptions(storedSierra);
    EXPECT_NE(std::string(storedSierra.command.CStr()), "sierra by hand");
    EXPECT_NE(std::string(storedSierra.command.CStr()).find("case5"), std::string::npos) << storedSierra.command.CStr();
}

TEST_F(AnalysisOptsWizardTest, TheSierraAndOxboltRecordsComeBackThroughTheirModels)
{
    // The connection page offers the local model's sets before the options are loaded, so the
    // record's choice of them survives; a name the model lacks is not stored back.
    KTools::FemModel local;
    local.GetOrAddNodeSet(KTools::String("LOC_A"));
    Records records;
    records.oxbolt.executable = "oxbolt";
    records.oxbolt.merge_surf_labels.Append("LOC_A");
    records.oxbolt.merge_surf_labels.Append("GONE");
    records.oxbolt.merge_surf_used = {true, true};
    records.sierra.executable = "sierra";
    records.sierra.num_procs = 6;
    records.sierra.sierra_flags = 1 | 2 | 64 | 128;  // 128 is no SIERRA option
    records.sierra.translate_program = "/opt/sierra/translate";
    AnalysisOptsWizard wizard(window, "Crack growth analysis", false, 16 | 32, &local);
    wizard.LoadOptions(32, records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt);
    wizard.SetBaseName("crack");
    wizard.SetCurrentStep(12);

    OxboltOutOptions oxbolt;
    wizard.StoreOxboltOptions(oxbolt);
    ASSERT_EQ(oxbolt.merge_surf_labels.Count(), 1);
    EXPECT_STREQ(oxbolt.merge_surf_labels[0].CStr(), "LOC_A");
    EXPECT_TRUE(oxbolt.merge_surf_used[0]);
    const auto words = [](const KTools::List<KTools::String>& list) {
        std::vector<std::string> out;
        for (const KTools::String& word : list) out.push_back(word.CStr());
        return out;
    };
    EXPECT_EQ(words(oxbolt.command_args),
              (std::vector<std::string>{"oxbolt", "-i", "crack_STEP_012"}));

    SierraOutOptions sierra;
    wizard.StoreSierraOptions(sierra);
    EXPECT_EQ(sierra.sierra_flags, 1 | 2 | 64);
    EXPECT_TRUE(sierra.composite_tets);
    EXPECT_STREQ(sierra.translate_program.CStr(), "/opt/sierra/translate");
    EXPECT_EQ(words(sierra.command_args),
              (std::vector<std::string>{"sierra", "-j", "6", "adagio", "-i", "crack_STEP_012.i"}));
}

}  // namespace
