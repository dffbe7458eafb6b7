/*
 * Lets the user name the results of two load cases, or one .dtp file, and keeps each choice in the
 * page's FretResultsInput. A Browse button leads to ScanResultsFile, which resets the case, asks
 * for a file, scans it and opens PickLCPanel when several load steps are found. The controls and
 * the wizard data both point into that same input, so a change made by a scan needs no copying to
 * reach them. The page must therefore live as long as anyone reads the wizard data.
 */
#include "gui/fretting/fretting_results_wizard.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(PickLCPanel, KELDialogPanel, nullptr, 0)

PickLCPanel::PickLCPanel(FXComposite* parent, KELDataMixin* dialog, const KTools::List<KTools::ResultsId>& loadSteps)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y), steps(loadSteps)
{
    // steps, names and flags run in parallel: one index means the same load step in all three, and
    // in the list the caller passed in, which is how the caller turns Ticked() back into a step.
    for (int i = 0; i < steps.Count(); ++i) {
        names.Append(FretGui::LoadStepName(steps[i]));
        {
        const bool off = false;
        // Append takes an address, hence the named constant. Every step starts unticked, so the
        // panel opens invalid.
        flags.Append(&off);
    }
    }
    auto* box = new FXGroupBox(this, KTools::Translate("Choose one:"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    list = new KELScrollToggleList(&flags, names, 16, box, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// -1 stands for both "none seen yet" and "not exactly one". With ticks at 1 and 3, ticked becomes
// 1 and the loop leaves with -1 at 3; with a tick at 3 alone the answer is 3.
int PickLCPanel::Ticked() const
{
    int ticked = -1;
    for (int i = 0; i < flags.Count(); ++i) {
        if (!flags[i]) continue;
        if (ticked >= 0) return -1;
        ticked = i;
    }
    return ticked;
}

bool PickLCPanel::IsValid() { return Ticked() >= 0; }

FXDEFMAP(FrettingResultsPanel) FrettingResultsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_QMAX, FrettingResultsPanel::onCmdBrowseQmax),
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_QMIN, FrettingResultsPanel::onCmdBrowseQmin),
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_DTP, FrettingResultsPanel::onCmdBrowseDtp),
};
FXIMPLEMENT(FrettingResultsPanel, KELWizardPanel, FrettingResultsPanelMap, ARRAYNUMBER(FrettingResultsPanelMap))

FrettingResultsPanel::FrettingResultsPanel(FXComposite* parent, KELWizard* wizard, const String& modelExtension)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), input(modelExtension)
{
    data = wizard;
    if (wizard != nullptr) {
        // The entries are addresses of members of `input`, entered once here; later changes show
        // through them without another InsertData.
        wizard->InsertData("results_option", KELDataMixin::kObsInt, &input.resultsOption);
        wizard->InsertData("fretting_lc1", KELDataMixin::kObsBool, &input.useCase[0]);
        wizard->InsertData("fretting_lc2", KELDataMixin::kObsBool, &input.useCase[1]);
        wizard->InsertData("fretting_file", KELDataMixin::kStringList, &input.caseFiles);
        // A reader must ask for this entry with the same kind and then cast the pointer to a list
        // of ResultsId, index 0 for P + Qmax and 1 for P + Qmin.
        wizard->InsertData("fretting_lcs", FretGui::kResultsIdListKind, &input.caseSteps);
        wizard->InsertData("fretting_dtp_file", KELDataMixin::kObsString, &input.dtpFile);
    }

    auto* outer = new FXGroupBox(this, KTools::Translate("Analysis results:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new KELRadioButtonObs(&input.resultsOption, 0, outer, KTools::Translate("Pair of results"));
    auto* pairBox = new FXGroupBox(outer, "", FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    KELEnableGroupObs* pairGroup = AddEnableGroup(input.resultsOption, 0, -1);
    const char* const caseLabels[2] = {"P + Qmax", "P + Qmin"};  // not translated
    for (int k = 0; k < 2; ++k) {
        auto* row = new FXHorizontalFrame(pairBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        auto* check = new KELCheckButtonObs(&input.useCase[k], row, caseLabels[k]);
        auto* field = new KELStringFieldObs(&input.caseText[k], row, 30, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT);
        browse[k] = new FXButton(row, KTools::Translate(" Browse "), nullptr, this, k == 0 ? ID_BROWSE_QMAX : ID_BROWSE_QMIN);
        // Field and button depend on the case's own tick as well as on the pair option. The check
        // box joins the pair group only: if its own flag could disable it, an unticked case could
        // not be ticked again.
        KELEnableGroupObs* caseGroup = AddEnableGroup(input.useCase[k]);
        caseGroup->AddWidget(field);
        caseGroup->AddWidget(browse[k]);
        pairGroup->AddWidget(check);
        pairGroup->AddWidget(field);
        pairGroup->AddWidget(browse[k]);
    }
    new KELRadioButtonObs(&input.resultsOption, 1, outer, KTools::Translate("Multiple load steps (.dtp file)"));
    auto* dtpBox = new FXGroupBox(outer, "", FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* dtpRow = new FXHorizontalFrame(dtpBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* label = new FXLabel(dtpRow, KTools::Translate("Select .dtp file: "));
    auto* dtpField = new KELStringFieldObs(&input.dtpFile, dtpRow, 30, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT);
    browse[2] = new FXButton(dtpRow, KTools::Translate(" Browse "), nullptr, this, ID_BROWSE_DTP);
    KELEnableGroupObs* dtpGroup = AddEnableGroup(input.resultsOption, 1, -1);
    dtpGroup->AddWidget(label);
    dtpGroup->AddWidget(dtpField);
    dtpGroup->AddWidget(browse[2]);

    // Both enable groups and the radio buttons follow the first values.
    input.resultsOption.Set(0);
    input.useCase[0].Set(true);
    input.useCase[1].Set(true);
    input.dtpFile.Set(String());
}

// What each way out leaves behind: Cancel in the chooser leaves the case reset; a reader's error
// leaves the file named with its default step; Cancel in the picker keeps the file and the step
// the scan left. k is 0 or 1, and 1 - k is the other case.
void FrettingResultsPanel::ScanResultsFile(int k)
{
    // The other case's file goes to ScanCase so that a file named by both cases is read once and
    // its steps are offered again.
    const String other = input.caseFiles[1 - k];
    input.ResetCase(k);
    KelStrings extensions, descriptions;
    const KTools::List<FretGui::FileType> types = FretGui::ResultsFileTypes(input.modelExtension);
    for (int i = 0; i < types.Count(); ++i) {
        extensions.Append(types[i].extension);
        descriptions.Append(types[i].description);
    }
    String path;
    {
        // Only the path is wanted. The block closes the chooser's stream before the scan reads the
        // file.
        std::ifstream chosen;
        if (!AskOpenFile(this, BuildFilePatterns(extensions, descriptions), chosen, path,
                         KTools::Translate("Locate results file(s)")))
            return;
    }
    // Must come before the scan: ScanCase is given the case number, not the path, and finds the
    // file in `input`.
    input.SetCaseFile(k, path);
    const FretGui::LoadStepScan scan = input.ScanCase(k, other);
    // A missing companion file is only reported; the scan's error and steps are still looked at
    // below.
    if (!scan.missingFile.IsEmpty()) {
        UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Missing File"),
                                      FXString(KTools::Translate("Missing file: ")) + scan.missingFile.CStr());
    }
    if (!scan.error.IsEmpty()) {
        // The reader's complaint is the user's to see; the case stays without a load step.
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File read Error"),
                                      scan.error.CStr());
        return;
    }
    // With no step or a single one there is nothing to choose, and the case keeps what the scan
    // left.
    if (scan.steps.Count() <= 1) return;
    KELDialogBox dialog(this, KTools::Translate("Load steps"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* picker = new PickLCPanel(dialog.container, &dialog, scan.steps);
    if (UiPrompter::Current().RunModal(dialog) == 0) return;
    // The picker belongs to the dialog, so its ticks are read while the dialog is still in scope.
    const int ticked = picker->Ticked();
    if (ticked >= 0) input.caseSteps[k] = scan.steps[ticked];
}

// The three handlers return 1, which tells FOX that the message has been handled.
long FrettingResultsPanel::onCmdBrowseQmax(FXObject*, FXSelector, void*)
{
    ScanResultsFile(0);
    return 1;
}

long FrettingResultsPanel::onCmdBrowseQmin(FXObject*, FXSelector, void*)
{
    ScanResultsFile(1);
    return 1;
}

long FrettingResultsPanel::onCmdBrowseDtp(FXObject*, FXSelector, void*)
{
    String path;
    {
        std::ifstream chosen;
        // Unlike the two cases, nothing is reset first: Cancel keeps the .dtp file named before.
        // The file is not scanned here either.
        if (!AskOpenFile(this, BuildFilePatterns(KelStrings{"dtp"}, KelStrings{"Results"}), chosen, path,
                         KTools::Translate("Locate results file(s)")))
            return 1;
    }
    input.SetDtpFile(path);
    return 1;
}

FXIMPLEMENT(FrettingResultsReadWizard, KELWizard, nullptr, 0)

FrettingResultsReadWizard::FrettingResultsReadWizard(FXWindow* owner, const FXString& title,
                                                     const String& modelExtension)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)
{
    // The wizard hands itself over during its own construction. That works because its KELWizard
    // base is complete by then and the page uses it only to enter data.
    panel = new FrettingResultsPanel(switcher, this, modelExtension);
    AddPage(panel, "ReadResults", String());
}
