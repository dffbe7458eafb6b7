// The fretting windows on a display: the results page scanning hand-written results files and
// picking a load step, the life-data page reading a file, fitting it and showing the editor's
// fit, and the load-pair and region colour dialogs. Each kept as a picture.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/fretting/fretting_data_wizard.hpp"
#include "gui/fretting/fretting_param_buttons.hpp"
#include "gui/fretting/fretting_load_pair.hpp"
#include "gui/fretting/fretting_results_wizard.hpp"
#include "gui/kit/tables/kel_scatter_func.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::ResultsId;
using KTools::String;

// A tick set as the toggle list sets it: through the observed list.
void Tick(ObsList<bool>& flags, int index, bool on) { flags.SetAt(index, &on); }

// Shared ground of the tests: a shown main window, and Picture to keep a window as an image. The
// tests call the button handlers directly and let a ScriptedPrompter answer the choosers and modal
// boxes, so no test waits for a user.
class FrettingWindows : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as Show needs the window it makes. An existing picture
        // directory is no error for create_directories.
        KitWindowTest::SetUp();
        Show();
        std::filesystem::create_directories("/tmp/fretgui_screens");
    }
    // The pixels of a top window kept under /tmp/fretgui_screens.
    void Picture(FX::FXTopWindow* top, const std::string& name)
    {
        // Away from the main window, which is centred on the screen too and would cover part
        // of a smaller window.
        Show(top);
        top->move(0, 0);
        // Being shown is not enough: while a layout chore is pending the children may still have
        // old places and sizes, and the picture would catch them half arranged.
        EXPECT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, "/tmp/fretgui_screens/" + name);
        // A coarse check that something was drawn; a blank window fails it, while the exact look
        // is left to the kept picture.
        EXPECT_GT(DarkPixels(image, top, top), 100) << name << " shows text";
        top->hide();
    }
};

// Browses four times on one page, each step building on the last: a first scan, the same file for
// the other case, a listing with a missing companion, and a cancelled chooser. The prompter's
// record of questions grows through all of them, so the indices into `asked` count from the start
// of the test.
TEST_F(FrettingWindows, ResultsPageScansPicksAndDoesNotReadAFileTwice)
{
    // Two DTP load steps (the second with sub-steps 0 to 2), a listing without its ".con".
    const std::string dtp = HomeFile("pair.dtp", "LOADSTEP 1\nSUBSTEP 0\nDISPLACEMENT\n1 1 2 3\n"
                                                 "LOADSTEP 2\nSUBSTEP 2\nDISPLACEMENT\n1 4 5 6\n");
    const std::string listing = HomeFile("run.str", "listing\n");
    HomeFile("run.dsp", "d\n");

    FrettingResultsReadWizard wizard(window, "Fretting read results", "inp");
    FrettingResultsPanel& page = *wizard.panel;
    // Both cases start ticked but have no file yet.
    EXPECT_FALSE(page.IsValid());
    Picture(&wizard, "fretting_results_new.png");

    KelTest::ScriptedPrompter prompter;
    std::vector<std::string> offered;
    // Called with the load-step dialog in place of a user, before the scripted answer closes it.
    // It tries no tick, one tick and two ticks, and leaves only index 3 ticked.
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* dialog = dynamic_cast<KELDialogBox*>(&box);
        ASSERT_NE(dialog, nullptr);
        auto* picker = dynamic_cast<PickLCPanel*>(dialog->Page());
        ASSERT_NE(picker, nullptr);
        // Emptied at each opening; otherwise the second picker would bring the count to eight.
        offered.clear();
        for (int i = 0; i < picker->names.Count(); ++i) offered.push_back(picker->names[i].CStr());
        EXPECT_FALSE(picker->IsValid());
        Tick(picker->flags, 3, true);
        EXPECT_TRUE(picker->IsValid());
        Tick(picker->flags, 1, true);
        EXPECT_FALSE(picker->IsValid());  // two ticked
        Tick(picker->flags, 1, false);
    };
    // Answers are queued before the handler is called, because the handler runs through chooser
    // and picker without returning in between.
    prompter.AnswerFile(dtp.c_str());
    prompter.Answer(1);
    page.onCmdBrowseQmax(nullptr, 0, nullptr);
    // Load step 1 gives one name. Load step 2 names only sub-step 2 in the file but is offered
    // with 0, 1 and 2, which makes four names.
    EXPECT_EQ(offered, (std::vector<std::string>{"step_1_substep_0", "step_2_substep_0", "step_2_substep_1",
                                                 "step_2_substep_2"}));
    // Index 3 of the offered names, the one left ticked, is step 2, sub-step 2.
    EXPECT_EQ(page.input.caseSteps[0], (ResultsId{2, 2}));
    EXPECT_EQ(page.input.caseText[0].Get(), String(dtp.c_str()));
    EXPECT_EQ(prompter.asked[0].title, "Locate results file(s)");
    EXPECT_NE(prompter.asked[0].text.find("Abaqus fil Files (*.fil,*.FIL)"), std::string::npos) << prompter.asked[0].text;
    EXPECT_EQ(prompter.asked[1].title, "Load steps");

    // The same file for P + Qmin: offered again from the first scan, not read a second time.
    prompter.AnswerFile(dtp.c_str());
    prompter.Answer(1);
    page.onCmdBrowseQmin(nullptr, 0, nullptr);
    // Still 1 after two browses: the second took its steps from the first scan.
    EXPECT_EQ(page.input.scanCount, 1);
    EXPECT_EQ(offered.size(), 4u);
    EXPECT_TRUE(page.IsValid());

    // A listing without its ".con": told, and the case keeps the listing at (1, 0).
    prompter.AnswerFile(listing.c_str());
    prompter.Answer(1);  // OK
    page.onCmdBrowseQmin(nullptr, 0, nullptr);
    // Two questions for each of the first two browses (chooser and picker), then the chooser and
    // the message: 2 + 2 + 2 = 6. No picker follows the message, so the message is the last entry,
    // at index 5.
    ASSERT_EQ(prompter.asked.size(), 6u);
    EXPECT_EQ(prompter.asked[5].title, "Missing File");
    EXPECT_EQ(prompter.asked[5].text, "Missing file: " + (std::filesystem::path(home) / "run.con").string());
    // The earlier pick of (2, 2) for this case is gone, since a new browse resets the case before
    // it scans.
    EXPECT_EQ(page.input.caseSteps[1], (ResultsId{1, 0}));
    EXPECT_EQ(page.input.caseFiles[1], String(listing.c_str()));

    // Cancelling the chooser resets the case.
    prompter.CancelFile();
    page.onCmdBrowseQmin(nullptr, 0, nullptr);
    EXPECT_TRUE(page.input.caseText[1].Get().IsEmpty());
    // P + Qmax still has its file, but the ticked pair is not complete without the second.
    EXPECT_FALSE(page.IsValid());

    // What the opener reads.
    EXPECT_EQ(wizard.GetInt("results_option"), 0);
    EXPECT_TRUE(wizard.GetBool("fretting_lc1", false));
    const auto* steps = static_cast<const KTools::List<ResultsId>*>(
        wizard.DataOfKind("fretting_lcs", FretGui::kResultsIdListKind));
    ASSERT_NE(steps, nullptr);
    // Read through the wizard data rather than the page: the entry was made in the constructor and
    // still shows a step picked much later.
    EXPECT_EQ((*steps)[0], (ResultsId{2, 2}));
    Picture(&wizard, "fretting_results_chosen.png");
}

TEST_F(FrettingWindows, AReadersFormatErrorIsShownAndTheCaseKeepsItsDefaultStep)
{
    // A NASTRAN punch file whose second subcase line lacks its number.
    const std::string punch = HomeFile("bad.pch", "$TITLE   = HAND-MADE\n$DISPLACEMENTS\n$REAL OUTPUT\n"
                                                  "$SUBCASE ID =      1\n$DISPLACEMENTS\n$SUBCASE ID =\n");
    FrettingResultsReadWizard wizard(window, "Fretting read results", "bdf");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(punch.c_str());
    prompter.Answer(1);  // OK
    wizard.panel->onCmdBrowseQmax(nullptr, 0, nullptr);
    // The chooser and the error box, and no picker after them, although the first subcase line was
    // well formed.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_NE(prompter.asked[0].text.find("Nastran pch Files (*.pch,*.PCH)"), std::string::npos);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
    // The number is that of the last line of the text above, the sixth, where the subcase has no
    // number.
    EXPECT_EQ(prompter.asked[1].text, "Format error in file (" + punch + "), line 6");
    EXPECT_EQ(wizard.panel->input.caseSteps[0], (ResultsId{1, 0}));
    EXPECT_EQ(wizard.panel->input.caseText[0].Get(), String(punch.c_str()));
}

// Takes the page through three fits: the automatic one of a new file, one chosen in the editor,
// and the one it returns to on Cancel.
TEST_F(FrettingWindows, LifeDataPageFitsTheFileAndShowsTheEditorsFit)
{
    std::string text = "cycles nucleation\n";
    for (int i = 0; i < 30; ++i) {
        // Thirty points evenly spaced on a logarithmic axis, from 10^3 at i = 0 to 10^8 at i = 29,
        // so that both power terms have a say in the fit.
        const double x = std::pow(10.0, 3.0 + 5.0 * i / 29.0);
        char line[80];
        // Seventeen significant digits carry a double through text unchanged. The points lie on
        // the curve exactly, so the fit can be expected to find 2, -0.1, 5 and -0.5 again.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", x, 2.0 * std::pow(x, -0.1) + 5.0 * std::pow(x, -0.5));
        text += line;
    }
    const std::string file = HomeFile("life.txt", text);
    Fretting::FretRawData record;
    FrettingReadDataWizard wizard(window, "Fretting read data", &record);
    FrettingDisplayDataPanel& page = *wizard.panel;
    // Without data the equation shows the form of the fit with letters in place of numbers.
    EXPECT_EQ(page.EquationText(), "y=a(x^b)+c(x^d)");
    EXPECT_FALSE(page.IsValid());
    EXPECT_FALSE(page.plotButton->isEnabled());

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(file.c_str());
    page.onCmdBrowse(nullptr, 0, nullptr);
    ASSERT_EQ(page.scatter.points.Count(), 30);
    EXPECT_TRUE(page.IsValid());
    EXPECT_TRUE(page.plotButton->isEnabled());
    EXPECT_EQ(page.EquationText(), "y=2 (x^   -0.100000) +5 (x^   -0.500000)");
    EXPECT_EQ(page.xLabel, "cycles");
    // Type 1 with id 2 is the two-term power law, the pair that Cancel in the editor brings back
    // at the end.
    EXPECT_EQ(wizard.GetInt("fretting_life_fitfunc_type"), 1);
    EXPECT_EQ(wizard.GetInt("fretting_life_fitfunc_id"), 2);
    EXPECT_EQ(wizard.GetText("fretting_data_file"), String(file.c_str()));
    Picture(&wizard, "fretting_life_data.png");

    // The editor over points of y = 1 + 2x + 3x^2, closed with the quadratic fit.
    const std::string quadratic = HomeFile("quad.txt", "1 6\n2 17\n3 34\n4 57\n");
    prompter.AnswerFile(quadratic.c_str());
    page.onCmdBrowse(nullptr, 0, nullptr);
    ASSERT_EQ(page.scatter.points.Count(), 4);
    prompter.asked.clear();
    prompter.fill = [](FX::FXDialogBox& box) {
        auto& editor = dynamic_cast<KELScatterFunc&>(box);
        EXPECT_EQ(std::string(editor.getTitle().text()), "Fretting fatigue crack nucleation");
        // Family and kind come back to the page as fitType and fitId. The four points lie on the
        // quadratic exactly: x = 2 gives 1 + 4 + 12 = 17.
        editor.fitFamily = 0;
        editor.fitKind = 1;
    };
    prompter.Answer(1);
    page.onCmdPlotEdit(nullptr, 0, nullptr);
    EXPECT_EQ(page.EquationText(), "y=1 +2 * x + 3 * x^2");
    EXPECT_EQ(page.fitType, 0);
    EXPECT_EQ(page.fitId, 1);

    // Cancelling the editor takes the fit back to a x^b + c x^d.
    prompter.Answer(0);
    page.onCmdPlotEdit(nullptr, 0, nullptr);
    // Before this the page held (0, 1). Cancel therefore does not keep the fit chosen last but
    // returns to the power law.
    EXPECT_EQ(page.fitType, 1);
    EXPECT_EQ(page.fitId, 2);
}

// Covers both ways of choosing a load pair, with the accept button following the panel's validity,
// and then the start value of the region colour dialog.
TEST_F(FrettingWindows, LoadPairAndRegionColourDialogs)
{
    Fretting::FretModelData state;
    state.load_cases = KTools::List<ResultsId>{{1, 0}, {2, 0}, {3, 1}, {4, 0}};
    KELDialogBox dialog(window, "Load step_substep");
    auto* panel = new ChooseLcPanel(dialog.container, &dialog, &state);
    EXPECT_FALSE(panel->IsValid());  // "Pick pair" with none ticked
    // Ticked in the order 3, 1, while the selection below comes back in list order: (2, 0), then
    // (4, 0).
    Tick(panel->flags, 3, true);
    Tick(panel->flags, 1, true);
    EXPECT_TRUE(panel->IsValid());
    // Starts at a value neither choice has, so the check for 0 also proves that GetSelection wrote
    // it.
    int mode = -1;
    KTools::List<ResultsId> chosen;
    panel->GetSelection(mode, chosen);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(chosen.Count(), 2);
    EXPECT_EQ(chosen[0], (ResultsId{2, 0}));
    EXPECT_EQ(chosen[1], (ResultsId{4, 0}));
    Tick(panel->flags, 0, true);
    Picture(&dialog, "fretting_load_pair.png");
    // The button takes its state from an update message. It is sent by hand here because the test
    // does not run the event loop that would send it.
    dialog.handle(dialog.acceptButton, FXSEL(FX::SEL_UPDATE, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    EXPECT_FALSE(dialog.acceptButton->isEnabled());  // three ticked
    // In the other mode the ticks do not matter. All are taken off to show that the panel is valid
    // without them; the pair is then the first and last of the four load steps.
    panel->mode.Set(1);
    Tick(panel->flags, 0, false);
    Tick(panel->flags, 1, false);
    Tick(panel->flags, 3, false);
    dialog.handle(dialog.acceptButton, FXSEL(FX::SEL_UPDATE, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    EXPECT_TRUE(dialog.acceptButton->isEnabled());
    panel->GetSelection(mode, chosen);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(chosen.Count(), 2);
    EXPECT_EQ(chosen[0], (ResultsId{1, 0}));
    EXPECT_EQ(chosen[1], (ResultsId{4, 0}));

    ColorRegionDialog colour(window, true);
    EXPECT_EQ(std::string(colour.getTitle().text()), "Color material regions");
    // The flag given to the constructor is found both in the dialog's data and on the check box.
    EXPECT_TRUE(colour.GetBool("do_color_region", false));
    auto* check = KelTest::FindButtonNamed<FX::FXCheckButton>(&colour, "Do color material region");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getCheck(), TRUE);
    Picture(&colour, "fretting_color_regions.png");
}

// Writes one parameter file and reads it back for the same model, then for another model, then
// reads a cut one. These are the three outcomes kRead, kIgnored and kFormatError.
TEST_F(FrettingWindows, ParameterFilesThroughTheChoosers)
{
    using FretGui::FretParamModel;
    FretGui::FretParamValues values;
    values.terms = 1;
    // The curve agrees with the constants below: b is 2 x 0.000178, c is 32.4 x 376.6 = 12201.84
    // and d is 0.000178 - 0.767 = -0.766822.
    values.a = 376.6 * 376.6 / 126100.0;
    values.b = 0.000356;
    values.c = 12201.84;
    values.d = -0.766822;
    values.constants = {126100, 376.6, 32.4, 0.000178, -0.767};
    const std::string path = (std::filesystem::path(home) / "swt.txt").string();

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles(KTools::List<String>{path.c_str()});
    ASSERT_TRUE(FretGui::WriteParamsAsked(window, FretParamModel::kSwt, values));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find("SWT data Files (*.txt,*.TXT)"), std::string::npos) << prompter.asked[0].text;

    // Read back on the SWT page: every value bit for bit.
    std::vector<double> got(10, 0.0);
    prompter.AnswerFile(path.c_str());
    // Slots start at -1 for the terms choice, hence the + 1: a to d are slots 0 to 3 and the five
    // constants 4 to 8, which fills the ten places of `got`.
    const FretGui::ParamFileRead read =
        FretGui::ReadParamsAsked(window, FretParamModel::kSwt, [&](int slot, double v) { got[slot + 1] = v; });
    EXPECT_EQ(read.status, FretGui::ParamFileRead::kRead);
    EXPECT_EQ(prompter.asked.back().title, "Locate file");
    const std::vector<double> expected{1, values.a, values.b, values.c, values.d, 126100, 376.6, 32.4, 0.000178, -0.767};
    // Compared without a tolerance, so a digit lost in writing would fail here.
    EXPECT_EQ(got, expected);

    // On the modified SWT page the same file is ignored without a word.
    int reported = 0;
    prompter.AnswerFile(path.c_str());
    EXPECT_EQ(FretGui::ReadParamsAsked(window, FretParamModel::kModifiedSwt, [&](int, double) { ++reported; }).status,
              FretGui::ParamFileRead::kIgnored);
    EXPECT_EQ(reported, 0);

    // Cut after a key word: the format error is shown and nothing changes.
    const std::string cut = HomeFile("cut.txt", "FRETTING_SWT_PARAMS\n{\nVERSION: 1\nSetTerms: 0\na:");
    const std::size_t before = prompter.asked.size();
    prompter.AnswerFile(cut.c_str());
    prompter.Answer(1);  // OK
    EXPECT_EQ(FretGui::ReadParamsAsked(window, FretParamModel::kSwt, [&](int, double) { ++reported; }).status,
              FretGui::ParamFileRead::kFormatError);
    // The terms choice stands complete in the file before the cut, yet not even that is reported:
    // values reach the callback only when the block as a whole can be read.
    EXPECT_EQ(reported, 0);
    // Two more questions than before: the chooser and the error box.
    ASSERT_EQ(prompter.asked.size(), before + 2);
    EXPECT_EQ(prompter.asked.back().text, "Format error in file (" + cut + ")");
    EXPECT_EQ(FretGui::LifePlotLabel(FretParamModel::kSwt), "$\\Gamma_{\\rm SWT}$");
}

}  // namespace
