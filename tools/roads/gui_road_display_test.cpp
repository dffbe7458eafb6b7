// The GUI road of the end-to-end case on a display (run under xvfb-run): the real program window
// over the real core, in the roads' GUI folder, with the folder as home (its kelvane.ini names the
// ABAQUS stand-in) and the stand-in first on the search path. The demo block is opened through
// the import wizard, the semi-elliptical surface crack (c = 2.5 mm along the face, a = 1.5 mm deep,
// centred on the face y = +10, templates of radius 0.3 with six elements round the front and an
// aspect ratio of 1) goes in through the flaw wizard's pages, the analysis is set up in the
// analysis wizard and its command typed in the command dialog, the SIFs are computed, the K plot
// of the front shown, the database saved and the SIF table written from the plot's export page:
// every field typed and every button pressed by the toolkit's own messages.
//
// The truths are the batch road's files: the session record the GUI wrote is the road record
// (testdata/demo/roads.kcl) line for line below its title line; the database equals the batch
// road's but for the save date and two sections only the GUI writes (its view manager's saved
// views, the default growth parameters its SIF window makes), each checked for what it holds;
// the SIF table equals the batch road's byte for byte. The pictures of the main window, the flaw
// wizard and the SIF plot decode with ImageMagick's identify to their sizes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"
#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/app/framework/entry_settings.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/flaws/flaw_template_panel.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/shape_param_pages.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/model_io/mesh_file_panel.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/prefs/kel_named_views.hpp"
#include "gui/results/dialogs/ks_dialog.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/fem/plate_hole_deck.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/wizard_steps.hpp"

namespace {

namespace fs = std::filesystem;

// The lines of a text, line ends without their carriage returns.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section `keyword` of a database text: its keyword line through the line that closes its
// body (")" or "}"); "" when the text has none.
std::string SectionOf(const std::string& text, const std::string& keyword)
{
    const std::size_t start = text.rfind(keyword + "\n", 0) == 0 ? 0 : text.find("\n" + keyword + "\n");
    if (start == std::string::npos) return std::string();
    const std::size_t from = start == 0 ? 0 : start + 1;
    std::size_t at = from;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return text.substr(from);
        const std::string line = text.substr(at, end - at);
        if (at != from && (line == ")" || line == "}")) return text.substr(from, end + 1 - from);
        at = end + 1;
    }
}

// The text without the section `keyword`.
std::string WithoutSection(const std::string& text, const std::string& keyword)
{
    const std::string section = SectionOf(text, keyword);
    if (section.empty()) return text;
    std::string rest = text;
    rest.erase(rest.find(section), section.size());
    return rest;
}

// The scripted prompter, except that the dialogs `shown` accepts are run for real (their own
// modal loop, where the wizard steps act on them).
class RoadPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (shown && shown(dialog)) {
            asked.push_back({MessageKind::Information, dialog.getTitle().text(), "", 0, true, Dialog::None, {}});
            return dialog.execute(FX::PLACEMENT_OWNER);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    std::function<bool(FX::FXDialogBox&)> shown;
};

// Presses a bound radio or check button as a click does (its command goes to itself).
void Click(FX::FXWindow* button)
{
    ASSERT_NE(button, nullptr);
    button->handle(button, FXSEL(FX::SEL_COMMAND, kBoundCommandId), nullptr);
}

// The bound radio button of `root` showing `text`.
FX::FXWindow* RadioNamed(FX::FXWindow* root, const std::string& text)
{
    FX::FXWindow* found = KelTest::FindButtonNamed<KELRadioButtonObs>(root, text);
    EXPECT_NE(found, nullptr) << "no radio button \"" << text << "\"";
    return found;
}

// Types `text` into a bound field and lets its pending edit reach the value it shows.
void TypeInto(FX::FXTextField* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    KelTest::RetypeField(field, text);
    if (auto* pending = dynamic_cast<KelKit::PendingEdit*>(field)) pending->FlushPending();
}

class GuiRoad : public KelTest::ProgramWindowTest {
protected:
    void SetUp() override
    {
        KelTest::ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startDir = fs::current_path();
        // A folder of each test's own: ctest runs them side by side.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, "gui_" + test.substr(0, 24), KEL_DEMO_DIR, {},
                                         KEL_STANDIN_ABAQUS);
        screens = fs::path(KEL_ROADS_DIR) / "screens";
        fs::create_directories(screens);
        fs::create_directories("/tmp/guiroad_screens");
        // The program's environment before it reads its settings: the folder as home, the
        // stand-in first on the path.
        for (const std::string& entry : KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS)) {
            const std::size_t eq = entry.find('=');
            ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        KTools::Settings::Instance() = KTools::Settings();
        StartSettings(KTools::Settings::Instance(), "", KTools::Logger::Instance());
        KCore::InstallCodeWrappers();
    }
    void TearDown() override
    {
        KelTest::ProgramWindowTest::TearDown();
        std::error_code ignored;
        fs::current_path(startDir, ignored);
    }

    // Keeps the pixels of `widget` as `name` in the screens folder and a copy in
    // /tmp/guiroad_screens; answers the size kept.
    std::pair<int, int> Picture(FX::FXWindow* widget, const std::string& name)
    {
        widget->layout();
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        const fs::path kept = screens / name;
        Keep(image, kept.string());
        std::error_code ignored;
        fs::copy_file(kept, fs::path("/tmp/guiroad_screens") / name, fs::copy_options::overwrite_existing, ignored);
        pictures.push_back({kept, {widget->getWidth(), widget->getHeight()}});
        return {widget->getWidth(), widget->getHeight()};
    }

    // The import wizard: a complete model, `deck` picked from the folder's file list, then the
    // surface and units pages: for the road's demo deck no node retained and the deck's time
    // "other", as the road record opens it; with `asTheyStart` each page as it starts. Finish.
    void OpenTheDeck(RoadPrompter& prompter, const std::string& deck = "block_hex20.inp", bool asTheyStart = false)
    {
        KelTest::WizardSteps steps(app, 20000);
        steps.Then("start", [&](FX::FXDialogBox& dialog) {
                 Click(RadioNamed(&dialog, "Import a complete model."));
                 KelTest::WizardSteps::PressNext(dialog);
             })
            .Then("mesh_file", [&](FX::FXDialogBox& dialog) {
                auto* chooser = static_cast<KELFilePanel*>(
                    KelTest::FindWindow(&dialog, [](FX::FXWindow* w) { return dynamic_cast<KELFilePanel*>(w) != nullptr; }));
                ASSERT_NE(chooser, nullptr);
                chooser->SetDirectory(folder.string().c_str(), true);
                RunIdle();
                auto* list = static_cast<FX::FXFileList*>(KelTest::FindWindow(
                    chooser, [](FX::FXWindow* w) { return dynamic_cast<FX::FXFileList*>(w) != nullptr; }));
                ASSERT_NE(list, nullptr);
                list->scan(true);
                int index = -1;
                for (int i = 0; i < list->getNumItems(); ++i)
                    if (list->getItemFilename(i) == deck.c_str()) index = i;
                ASSERT_GE(index, 0) << "the deck is not listed in " << list->getDirectory().text();
                list->selectItem(index, TRUE);
                RunIdle();
                KelTest::WizardSteps::PressNext(dialog);
            })
            .Then("surf",
                  [asTheyStart](FX::FXDialogBox& dialog) {
                      // No node is retained: the crack is meshed into the deck as the road record opens it.
                      if (!asTheyStart) KelTest::Press(KelTest::FindButtonNamed<FX::FXButton>(&dialog, "Unselect all"));
                      KelTest::WizardSteps::PressNext(dialog);
                  })
            .Then("units", [asTheyStart](FX::FXDialogBox& dialog) {
                if (asTheyStart) {
                    KelTest::WizardSteps::PressNext(dialog);
                    return;
                }
                // The page starts on the units of the settings file (mm and MPa).
                for (const char* unit : {"SI units", "mm", "MPa"}) {
                    auto* radio = dynamic_cast<FX::FXRadioButton*>(RadioNamed(&dialog, unit));
                    ASSERT_NE(radio, nullptr);
                    EXPECT_TRUE(radio->getCheck()) << unit << " is not chosen";
                }
                // The record carries no unit of time: the deck's time stays "other", as the
                // record played back leaves it.
                FX::FXWindow* timeOther = nullptr;
                KelTest::FindWindow(&dialog, [&](FX::FXWindow* w) {
                    auto* b = dynamic_cast<KELRadioButtonObs*>(w);
                    if (b != nullptr && b->getText() == "other") timeOther = b;
                    return false;
                });
                Click(timeOther);
                KelTest::WizardSteps::PressNext(dialog);
            });
        prompter.shown = [](FX::FXDialogBox& dialog) { return dynamic_cast<KELWizardDBox*>(&dialog) != nullptr; };
        steps.Start();
        delete appObject->commands.Find("CmdImportFile")->Execute();
        prompter.shown = nullptr;
        EXPECT_TRUE(steps.Done()) << "the import wizard's steps did not all run";
    }

    // Presses Next on the flaw wizard, which must be showing `page`.
    void NextOn(FlawWizard& wizard, const char* page)
    {
        const KELWizard::DAGItem* item = wizard.pages.Lookup(KTools::String(page));
        ASSERT_NE(item, nullptr) << page;
        ASSERT_EQ(wizard.GetCurrentPage(), item->index) << "not on \"" << page << "\"";
        wizard.handle(wizard.nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        RunIdle();
    }
    // The template configuration dialog: six elements round the front, the aspect ratio 1.
    void ConfigureTemplate(FX::FXDialogBox& dialog)
    {
        dialog.create();
        dialog.show(FX::PLACEMENT_SCREEN);
        WaitLaidOut(&dialog);
        TypeInto(KelTest::FieldAfterLabel(&dialog, "Number of elements circumferentially:"), "6");
        TypeInto(KelTest::FieldAfterLabel(&dialog, "Max axial/radial aspect ratio:"), "1");
        dialog.hide();
    }
    KELWizardPanel* PageOf(FlawWizard& wizard, const char* page)
    {
        const KELWizard::DAGItem* item = wizard.pages.Lookup(KTools::String(page));
        return item != nullptr ? item->panel : nullptr;
    }

    // A crack as the flaw wizard's pages take it: the ellipse's semi-axes, its centre, a turn
    // about the global y axis (degrees; 0 for none), the templates' radius, and whether the
    // template's configuration dialog sets six elements round the front and the aspect ratio 1.
    struct WizardCrack {
        std::string a, b;
        std::string centre[3];
        std::string turnAboutY;
        std::string templateRadius;
        bool configure;
    };
    // The road's crack: semi-axes c = 2.5 along the face and a = 1.5 deep, centred on the face
    // y = +10, templates of radius 0.3 with six elements round the front and the aspect ratio 1.
    static WizardCrack RoadCrack() { return {"2.5", "1.5", {"0", "10", "0"}, "0", "0.3", true}; }

    // The flaw wizard's pages: a crack, the ellipse, its semi-axes, its place and turn, then the
    // template's radius and, when asked, its configuration dialog.
    void WalkTheCrack(FlawWizard& wizard, RoadPrompter& prompter, const WizardCrack& crack = RoadCrack())
    {
        wizard.create();
        wizard.show(FX::PLACEMENT_SCREEN);
        WaitLaidOut(&wizard);
        Click(KelTest::FindButtonNamed<KELRadioButtonObs>(&wizard, "Crack (zero tip-radius, K's and J's)"));
        NextOn(wizard, "FlawType");
        if (HasFatalFailure()) return;
        FlawWizardData& d = *wizard.data;
        EXPECT_EQ(d.crack_type.Get(), 0) << "the crack type page starts on the ellipse";
        NextOn(wizard, "CrackType");
        if (HasFatalFailure()) return;
        auto* shape = dynamic_cast<ShapeParamPage*>(PageOf(wizard, "EParams"));
        ASSERT_NE(shape, nullptr);
        ASSERT_GE(shape->fields.Count(), 2);
        TypeInto(shape->fields[0], crack.a);
        TypeInto(shape->fields[1], crack.b);
        EXPECT_EQ(d.ellipse_crack.a.Get(), std::stod(crack.a));
        EXPECT_EQ(d.ellipse_crack.b.Get(), std::stod(crack.b));
        NextOn(wizard, "EParams");
        if (HasFatalFailure()) return;
        ASSERT_NE(wizard.orientPage, nullptr);
        ASSERT_EQ(wizard.orientPage->translationFields.Count(), 3);
        // The page proposes a place of its own: every coordinate is typed.
        for (int i = 0; i < 3; ++i) {
            TypeInto(wizard.orientPage->translationFields[i], crack.centre[i]);
            EXPECT_EQ(d.translation[i].Get(), std::stod(crack.centre[i])) << i;
        }
        if (std::stod(crack.turnAboutY) != 0.0) {
            // The first rotation: about Y, global.
            ASSERT_GE(wizard.orientPage->rotationButtons[0].Count(), 2);
            ASSERT_GE(wizard.orientPage->angleFields.Count(), 1);
            Click(wizard.orientPage->rotationButtons[0][1]);
            TypeInto(wizard.orientPage->angleFields[0], crack.turnAboutY);
        }
        NextOn(wizard, "FlawOrient");
        if (HasFatalFailure()) return;
        FlawTemplatePanel* templates = wizard.templatePage;
        ASSERT_NE(templates, nullptr);
        TypeInto(templates->radiusField, crack.templateRadius);
        if (crack.configure) {
            // The configuration dialog comes through the prompter (ConfigureTemplate types its fields).
            prompter.Answer(1);
            KelTest::Press(templates->configureButton);
            EXPECT_EQ(d.template_params.num_circ, 6);
            EXPECT_EQ(d.template_params.max_aspect, 1.0);
            wizard.raise();
            Picture(&wizard, "gui_road_flaw_wizard.png");
        }
        const KELWizard::DAGItem* last = wizard.pages.Lookup(KTools::String("Templates"));
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(wizard.GetCurrentPage(), last->index) << "not on \"Templates\"";
        wizard.handle(wizard.nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        RunIdle();
    }

    fs::path startDir;
    fs::path folder;
    fs::path screens;
    struct Kept {
        fs::path file;
        std::pair<int, int> size;
    };
    std::vector<Kept> pictures;
};

// The command the road record runs the stand-in with.
const char* const kRoadCommand = "\"abaqus\" job=roads cpus=8 -interactive -analysis";

TEST_F(GuiRoad, TheGuiGivesTheBatchRoadsRecordDatabaseAndSifTable)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    ASSERT_TRUE(fs::is_regular_file(batch / "roads.fdb")) << "the batch road has not run (fixture demo_road_batch)";
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the stand-in cannot solve";
    ASSERT_FALSE(KelTest::FindOnPath("identify").empty()) << "ImageMagick's identify is not installed";

    RoadPrompter prompter;
    StartProgram(new KCore::KELCore());
    if (HasFatalFailure()) return;
    KCore::KELCore& core = *programCore;

    // 1. The deck, through the import wizard; the session record starts with it.
    OpenTheDeck(prompter);
    if (HasFatalFailure()) return;
    ASSERT_NE(core.CurrentModel(), nullptr) << "the deck did not open";
    ASSERT_TRUE(core.IsRecording()) << "no session record was started";
    const fs::path record = core.SessionLogName().CStr();
    EXPECT_EQ(record.parent_path(), folder);

    // 2. The crack, through the flaw wizard's pages.
    {
        bool walked = false;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            if (std::string(dialog.getTitle().text()) == "Configure template") {
                ConfigureTemplate(dialog);
                return;
            }
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            if (wizard == nullptr) return;
            WalkTheCrack(*wizard, prompter);
            walked = !HasFatalFailure();
        };
        prompter.Answer(1);
        delete appObject->commands.Find("CmdFlawWizard")->Execute();
        prompter.fill = nullptr;
        ASSERT_TRUE(walked);
    }
    ASSERT_NE(core.ModelState() & KCore::KELCore::kStateFlawPatches, 0) << "no crack was inserted";
    // The main window on the crack: the front view by its button, the mesh and the crack front
    // on, the model's surfaces off (the crack lies inside the block, under the face y = +10).
    {
        FX::FXWindow* top = KelTest::FindWindow(window, [](FX::FXWindow* w) {
            auto* b = dynamic_cast<FX::FXButton*>(w);
            return b != nullptr && b->getSelector() == KELNamedViews::ID_VIEW_FRONT && b->getTarget() != nullptr;
        });
        ASSERT_NE(top, nullptr) << "the main window has no front view button";
        KelTest::Press(static_cast<FX::FXButton*>(top));
        for (const char* toggle : {"Mesh", "Fronts"}) {
            auto* button = KelTest::FindButtonNamed<KELCheckButtonObs>(window, toggle);
            ASSERT_NE(button, nullptr) << toggle;
            if (button->getCheck() != TRUE) KelTest::ClickLeft(button);
            EXPECT_EQ(button->getCheck(), TRUE) << toggle;
        }
        auto* polygons = KelTest::FindButtonNamed<KELCheckButtonObs>(window, "Polygons");
        ASSERT_NE(polygons, nullptr);
        if (polygons->getCheck() == TRUE) KelTest::ClickLeft(polygons);
        EXPECT_NE(polygons->getCheck(), TRUE);
    }
    RunIdle();
    Picture(window, "gui_road_main_window.png");

    // 3. The analysis: the wizard's file page named roads in the folder, ABAQUS as the code,
    // the command typed in the command dialog; then "Compute SIF's and update the .fdb file?"
    // answered Yes and the SIF dialog accepted as it comes.
    {
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            if (auto* command = dynamic_cast<AnalCommandDialog*>(&dialog)) {
                command->create();
                command->show(FX::PLACEMENT_SCREEN);
                WaitLaidOut(command);
                KelTest::Press(command->editButton);
                TypeInto(command->field, kRoadCommand);
                EXPECT_EQ(std::string(command->command.Get().CStr()), kRoadCommand);
                command->hide();
                return;
            }
            auto* wizard = dynamic_cast<AnalysisOptsWizard*>(&dialog);
            if (wizard == nullptr) return;
            wizard->create();
            wizard->show(FX::PLACEMENT_SCREEN);
            WaitLaidOut(wizard);
            ASSERT_NE(wizard->file_page, nullptr);
            ASSERT_NE(wizard->file_page->chooser, nullptr);
            wizard->file_page->chooser->SetDirectory(folder.string().c_str(), true);
            TypeInto(static_cast<FX::FXTextField*>(KelTest::FindWindow(
                         wizard->file_page->chooser,
                         [](FX::FXWindow* w) { return dynamic_cast<KELStringFieldObs*>(w) != nullptr; })),
                     "roads");
            RunIdle();
            wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
            RunIdle();
            EXPECT_EQ(std::string(wizard->GetText("base_name").CStr()), (folder / "roads.fdb").string());
            auto* code = dynamic_cast<StaticAnalysisCodePanel*>(wizard->code_page);
            ASSERT_NE(code, nullptr);
            Click(code->code_buttons[1]);  // ABAQUS
            EXPECT_EQ(wizard->GetAnalysisCode(), KCore::kModelAbaqus);
            wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
            RunIdle();
            auto* run = dynamic_cast<RunAbaqusOptionsPanel*>(wizard->history[-1].panel);
            ASSERT_NE(run, nullptr) << "not on the ABAQUS run options page";
            KelTest::Press(run->viewCommandButton);
            wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
            RunIdle();
        };
        // In the order asked: the command dialog opens inside the wizard, before its Finish.
        prompter.Answer(1);                               // the command dialog
        prompter.Answer(1);                               // the analysis wizard's Finish
        // K comes with the SIF plot below, which computes it first whatever was computed before.
        prompter.Answer(KELMessageBox::ID_CLICKED_NO);    // "Compute SIF's and update the .fdb file?"
        delete appObject->commands.Find("CmdStaticAnalysis")->Execute();
        prompter.fill = nullptr;
    }
    ASSERT_NE(core.CurrentResults(), nullptr) << "the analysis gave no results";

    // 4. K along the front and its plot; the database saved; the plot's export page writing the
    // comma table of the coordinates and K_I, K_II, K_III.
    {
        const auto resultWindows = [&] {
            std::size_t n = 0;
            for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
                if (w->isMemberOf(FXMETACLASS(KELTopLevel)) && w->shown()) ++n;
            return n;
        };
        const std::size_t before = resultWindows();
        prompter.Answer(1);  // "Compute SIFs" as it comes
        delete appObject->commands.Find("CmdSIFWizard")->Execute();
        EXPECT_TRUE(WaitFor([&] {
            return core.CrackHistory() && core.CrackHistory()->LastStepHasSifs() && resultWindows() > before;
        }, "the SIFs computed and their window opened"));
        ASSERT_TRUE(core.CrackHistory() && core.CrackHistory()->LastStepHasSifs()) << "no SIFs were computed";
        KELTopLevel* shown = nullptr;
        std::size_t after = 0;
        for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(KELTopLevel)) && w->shown()) {
                ++after;
                shown = static_cast<KELTopLevel*>(w);
            }
        ASSERT_EQ(after, before + 1) << "the SIF command opened no window";
        auto* dialog = dynamic_cast<KsDialog*>(shown->frame->getFirst());
        ASSERT_NE(dialog, nullptr);
        Picture(shown, "gui_road_sif_plot.png");

        // 5. The database saved under its own name (the analysis left one there).
        prompter.AnswerFile((folder / "roads.fdb").string().c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // "File (...) exists. Overwrite?"
        delete appObject->commands.Find("CmdSaveAsFile")->Execute();

        auto* exportItem = dynamic_cast<PlotDialogExportItem*>(dialog->Items().back().get());
        ASSERT_NE(exportItem, nullptr);
        dialog->TabBook()->setCurrent(static_cast<int>(dialog->Items().size()) - 1, TRUE);
        RunIdle();
        Click(KelTest::FindButtonNamed<KELRadioButtonObs>(dialog, "Commas"));
        EXPECT_EQ(exportItem->GetDelimiter(), 2);
        prompter.AnswerFile((folder / "roads_sif.csv").string().c_str());
        dialog->handle(dialog, FXSEL(FX::SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    }
    core.CommandRecorder().commandStream->flush();



    // The session record below its title line is the road record.
    const std::vector<std::string> gui = Lines(KelTest::ReadWholeFile(record));
    const std::vector<std::string> road = Lines(KelTest::ReadWholeFile(fs::path(KEL_DEMO_DIR) / "roads.kcl"));
    ASSERT_FALSE(gui.empty());
    ASSERT_FALSE(road.empty());
    EXPECT_EQ(gui[0].rfind("# ", 0), 0u) << gui[0];
    EXPECT_EQ(road[0].rfind("# ", 0), 0u) << road[0];
    EXPECT_EQ(std::vector<std::string>(gui.begin() + 1, gui.end()), std::vector<std::string>(road.begin() + 1, road.end()))
        << KelTest::ReadWholeFile(record);

    // The database and the SIF table against the batch road's.
    // Two sections are the GUI's own: the views of its view manager (the reset view and the
    // crack view it made; the batch program keeps none) and the default growth parameters that
    // the SIF window makes sure of (the batch road never asks for them). Each is checked for
    // what it holds; every other section is equal but the history summary's date (the
    // fingerprint of each database's own text, which covers those sections, is left out: an
    // open checks it).
    const std::string fdb = KelTest::ReadWholeFile(folder / "roads.fdb");
    const std::string batchFdb = KelTest::ReadWholeFile(batch / "roads.fdb");
    ASSERT_FALSE(fdb.empty());
    EXPECT_EQ(SectionOf(batchFdb, "SAVED_VIEWS"), "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 0\n}\n");
    const std::string views = SectionOf(fdb, "SAVED_VIEWS");
    EXPECT_NE(views.find("NUM_VIEWS: 2\nNAME: (reset) (d)\n"), std::string::npos) << views;
    EXPECT_NE(views.find("\nNAME: (crack)\n"), std::string::npos) << views;
    EXPECT_EQ(SectionOf(batchFdb, "GROWTH_PARAMS"), "");
    EXPECT_NE(SectionOf(fdb, "GROWTH_PARAMS").find("GROWTH_TYPE:     UNSET\n"), std::string::npos)
        << SectionOf(fdb, "GROWTH_PARAMS");
    EXPECT_EQ(KelTest::FdbDifferenceButDate(
                  WithoutSection(WithoutSection(batchFdb, "SAVED_VIEWS"), "DATABASE_FINGERPRINT"),
                  WithoutSection(WithoutSection(WithoutSection(fdb, "SAVED_VIEWS"), "GROWTH_PARAMS"),
                                 "DATABASE_FINGERPRINT")),
              "");
    const std::string table = KelTest::ReadWholeFile(folder / "roads_sif.csv");
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table, KelTest::ReadWholeFile(batch / "roads_sif.csv"));

    // The pictures decode with an outside tool to the sizes kept.
    ASSERT_EQ(pictures.size(), 3u);
    for (const Kept& kept : pictures) {
        const fs::path out = folder / (kept.file.stem().string() + ".identify");
        ASSERT_EQ(KelTest::RunProgram({"identify", "-format", "%m %w %h", kept.file.string()}, "", out.string()), 0)
            << KelTest::ReadWholeFile(out);
        EXPECT_EQ(KelTest::ReadWholeFile(out),
                  "PNG " + std::to_string(kept.size.first) + " " + std::to_string(kept.size.second))
            << kept.file;
    }
}

// A lug as a user brings it (the gmsh plate with a hole held at its end x = 0, a pin's bearing
// as a pressure on the quarter of its hole facing +x, as a CAE tool writes a partitioned bore): imported through
// the wizard with every page as it starts (the surface page's own choice of retained surfaces,
// the settings' units), then a quarter penny of radius 1.5 at the hole's corner with the face
// y = 6, in the plane x = 20 (the ellipse turned 90 degrees about y), templates of 0.25,
// through the flaw wizard: the crack goes in, no box tells of an error or a warning, and the
// session record holds the insertion as typed.
TEST_F(GuiRoad, ALugWithABearingOnPartOfItsHoleTakesACrackThroughTheImportAsItStartsAndTheFlawWizard)
{
    const KelTest::Tet10Mesh plate = KelTest::MeshTet10WithGmsh("gmsh/plate_hole_h1.geo", folder.string());
    ASSERT_GT(plate.tets.size(), 1000u) << "gmsh is not installed, or made no plate";
    std::ofstream(folder / "lug.inp", std::ios::binary) << KelTest::PlateHoleDeck(plate, KelTest::HoleLoad::kBearing);
    RoadPrompter prompter;
    StartProgram(new KCore::KELCore());
    if (HasFatalFailure()) return;
    KCore::KELCore& core = *programCore;
    OpenTheDeck(prompter, "lug.inp", true);
    if (HasFatalFailure()) return;
    ASSERT_NE(core.CurrentModel(), nullptr) << "the lug did not open";
    const fs::path record = core.SessionLogName().CStr();
    bool walked = false;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
        if (wizard == nullptr) return;
        WalkTheCrack(*wizard, prompter, {"1.5", "1.5", {"20", "6", "4"}, "90", "0.25", false});
        walked = !HasFatalFailure();
    };
    prompter.Answer(1);
    delete appObject->commands.Find("CmdFlawWizard")->Execute();
    prompter.fill = nullptr;
    ASSERT_TRUE(walked);
    for (const auto& asked : prompter.asked)
        EXPECT_TRUE(asked.kind != MessageKind::Error && asked.kind != MessageKind::Warning)
            << asked.title << ": " << asked.text;
    ASSERT_NE(core.ModelState() & KCore::KELCore::kStateFlawPatches, 0) << "no crack was inserted";
    core.CommandRecorder().commandStream->flush();
    const std::string played = KelTest::ReadWholeFile(record);
    EXPECT_NE(played.find("InsertParamFlaw("), std::string::npos) << played;
    EXPECT_NE(played.find("translation=[20,6,4]"), std::string::npos) << played;
    EXPECT_NE(played.find("rotation_axes=[2]"), std::string::npos) << played;
    EXPECT_NE(played.find("rotation_mag=[90]"), std::string::npos) << played;
    RunIdle();
    Picture(window, "gui_road_lug_main_window.png");
}

}  // namespace
