// The static analysis command: the user chooses an analysis code and its options in the set-up
// wizard; the cracked model is written for that code, the code runs through the core under a
// status window with Cancel, its results are read back, and the SIFs are offered, with the
// analysis database file rewritten to hold them.
#include <memory>

#include <fx.h>

#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/command_keep.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/sifs_under_status.hpp"
#include "gui/commands/base/analysis_command_steps.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KCore::KELCore;

bool AskYesNo(KelvaneObject& app, const char* title, const KTools::String& text)
{
    return UiPrompter::Current().Message(MessageKind::Question, app.mainWindow, KTools::Translate(title),
                                         FX::FXString(text.CStr()), FX::MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES;
}

// The working directory follows the base name's folder: at once when none was chosen in this
// run, else after a question (a trailing separator alone is no difference worth asking about).
void FollowBaseNameDirectory(KelvaneObject& app, const KTools::String& baseName)
{
    const KTools::String dir = baseName.DirName();
    const KTools::String& current = KCore::SettingsFrontOf(*app.core).WorkingDirectory();
    switch (KelCmd::WorkingDirChangeFor(app.workingDirSet, current, dir)) {
    case KelCmd::WorkingDirChange::kKeep:
        return;
    case KelCmd::WorkingDirChange::kChange:
        app.SetWorkingDirectory(dir);
        return;
    case KelCmd::WorkingDirChange::kAsk:
        break;
    }
    const KTools::String text = KTools::String::Format(
        KTools::Translate("The current working directory is:\n\n%s\n\nWould you like to change it to:\n\n%s"),
        current.CStr(), dir.CStr());
    if (AskYesNo(app, "Working Directory", text)) app.SetWorkingDirectory(dir);
}

// SIFs of the new results, the growth integration where a growth history asks for it, and the
// database file rewritten with them.
// True when the SIFs were computed (the database rewritten or its failure shown).
bool ComputeSifsAndUpdateDatabase(KelvaneObject& app)
{
    KCore::GrowthFront& growth = KCore::GrowthFrontOf(*app.core);
    const SifCompParams params = KelCmd::PrepareSifParams(app);
    try {
        // A cancelled computation leaves the SIFs as they were and the database as it is.
        if (!ComputeSifsUnderStatus(app, [&] { KCore::FractureFrontOf(*app.core).ComputeSif(params, true); }))
            return false;
        const bool growthSet = (KCore::ModelFrontOf(*app.core).ModelState() & KCore::kStateGrowthParams) != 0 &&
                               growth.StoredGrowthParams();
        if (growthSet && growth.StoredGrowthParams()->growth_type != GrowthParams::GrowthType::QUASI_STATIC &&
            growth.CrackHistory() && growth.CrackHistory()->steps.Count() > 1)
            growth.IntegrateStep(-1);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return false;
    }
    KelCmd::RewriteLastDatabase(app);
    return true;
}

void RunStaticAnalysis(KelvaneObject& app)
{
    KELCore* core = app.core;
    KELMainWindow* window = app.mainWindow;
    if (core == nullptr) return;
    KCore::ModelFront& model = KCore::ModelFrontOf(*core);
    KCore::SettingsFront& settings = KCore::SettingsFrontOf(*core);

    AnalysisOptsWizard wizard(window, FX::FXString(KTools::Translate("Static analysis")), true, app.availableCodes,
                              model.CurrentModel());
    KelCmd::AnalysisRecords records;
    KelCmd::LoadAnalysisRecords(*core, records);
    wizard.SetUncrackedFile(model.OrigModelName(), KelCmd::OpenDatabasePath(*core));
    KelCmd::SetWizardOptions(wizard, *core, records);
    if (UiPrompter::Current().RunModal(wizard) == 0) return;

    // A cancelled run leaves the model as it was before this command: the results, records and
    // names of the analysis before it, and the working directory it was run in.
    KCore::CommandKeep before(*core);
    const KTools::String directoryBefore = settings.WorkingDirectory();
    model.DiscardResults();
    // The check below must refuse a base name that would overwrite the database open now; by
    // then the core carries the new name and working directory.
    const KelLogic::OpenAnalysis open = KelLogic::OpenAnalysisOf(*core);
    const KTools::String baseName = KelCmd::WizardBaseName(wizard);
    model.NameModel(baseName.FileName());
    app.UpdateWindowTitle();
    model.SetCurrentStepNumber(0);

    FollowBaseNameDirectory(app, baseName);

    window->SetStatusText(KTools::Translate("Saving files and running analysis ..."));
    const int code = wizard.GetAnalysisCode();
    const std::unique_ptr<AnalysisOptions> copy = KelCmd::ChosenRecordCopy(wizard, code, records);
    if (!copy || !KelCmd::CheckAnalysisFilesShown(app, *copy, baseName, open)) {
        window->ClearStatusText();
        return;
    }
    KelCmd::StoreAnalysisOptions(*core, *copy);
    const bool filesOnly = copy->file_only;
    bool failed = false;
    bool cancelled = false;
    bool plainCancel = false;  // the user's Cancel, not a failed window's stop
    KTools::String failure;
    {
        // The code runs under the status window: the main window repaints meanwhile, and
        // Cancel ends the code's processes, which ends the run as a failed one.
        const KELWorkStatus status(window, KTools::Translate("Analysis Status"),
                                   KTools::Translate("Doing FEM Analysis..."));
        try {
            KCore::AnalysisFrontOf(*core).RunAnalysis(code, baseName, copy.get());
        } catch (const KTools::ExceptBase& error) {
            failure = ExceptionMessageOf(error);
            failed = true;
        } catch (const KCore::CancelException&) {
            const std::string text = KTools::Translate("The analysis was cancelled; the model is as it was before it.");
            const std::string told = status.StopText(text);
            failure = told.c_str();
            plainCancel = told == text;
            failed = true;
            cancelled = true;
        } catch (const std::exception& error) {
            failure = error.what();
            failed = true;
        }
    }
    window->ClearStatusText();
    // A cancel is no error: it is told in a plain box under the title of the window it was
    // pressed in.
    if (plainCancel)
        UiPrompter::Current().Message(MessageKind::Information, window, KTools::Translate("Analysis Status"),
                                      FX::FXString(failure.CStr()), FX::MBOX_OK);
    else if (failed)
        app.ShowError(failure);

    if (cancelled) {
        before.PutBack(*core);
        if (settings.WorkingDirectory() != directoryBefore && !directoryBefore.IsEmpty())
            app.SetWorkingDirectory(directoryBefore);
        app.UpdateWindowTitle();
        return;
    }
    // The results the line spoke of ("SIFs computed.") went at the run's start: unless this run
    // computes its own, the line goes back to its idle text.
    if (failed) {
        model.DiscardResults();
        window->ShowStatusText(KTools::Translate("Ready."));
        return;
    }
    const bool sifs = (model.ModelState() & KCore::kStateFlawFronts) != 0 && !filesOnly &&
                      AskYesNo(app, "Update .fdb", KTools::Translate("Compute SIF's and update the .fdb file?")) &&
                      ComputeSifsAndUpdateDatabase(app);
    app.UpdateWindowTitle();
    if (sifs) {
        // The road ends as the menu's "Compute SIF's..." does.
        window->ShowStatusText(KTools::Translate("SIFs computed."));
        CmdSIFWizard::ShowNewestSifs(app);
    } else {
        window->ShowStatusText(KTools::Translate("Ready."));
    }
}

}  // namespace

Kui::KuiStateToken* CmdStaticAnalysis::Execute()
{
    RunStaticAnalysis(*App());
    return nullptr;
}
