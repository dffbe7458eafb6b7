// The fatigue commands: the growth values of a crack-growth history along the fronts and along a
// path, the growth-history editor, the growth-parameter wizard on its own, the growth-rate file
// and the fatigue-life prediction. Each opens one modal window over the main window and, where
// the history lacks SIFs, computes them first as the grow crack command does.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/fatigue_dialogs.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/commands/sif_results/sif_result_commands.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/results/models/views/growth_result_rules.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;
using KCore::KELCore;

namespace {

constexpr FXint kSpace = 10;

bool AskYesNo(KelvaneObject& app, const char* title, const char* text)
{
    return UiPrompter::Current().Message(MessageKind::Question, app.mainWindow, KTools::Translate(title),
                                         FXString(KTools::Translate(text)), MBOX_YES_NO) ==
           KELMessageBox::ID_CLICKED_YES;
}

// The main view's record with its first camera aimed at the first crack, in the main view's
// projection.
ViewCameraSet CrackViewRecord(KelvaneObject& app)
{
    ViewCameraSet view = KelCmd::CurrentViewRecord(app.mainWindow);
    view.current = app.CrackCamera(view.current.perspective);
    return view;
}

// The two growth-value commands: the history made ready, then the dialog `Dialog` in a modal
// "Crack front growth values" window under the cursor.
template <class Dialog>
void ShowGrowthValues(KelvaneObject& app)
{
    KELCore& core = *app.core;
    const CrackGrowth* growth = nullptr;
    GrowthEventList events;
    const GrowthParams* params = nullptr;
    KTools::MaterialTable* materials = nullptr;
    if (!app.PrepareGrowthDisplay(growth, events, params, materials)) {
        delete materials;
        return;
    }
    std::unique_ptr<KTools::MaterialTable> table(materials);
    // The dialogs show one event of the schedule: a schedule without a leaf event leaves them
    // nothing to show, so it is refused here with a message rather than opening an empty window.
    const std::string refusal = GrowthResultRules::RefuseEvents(events.Count());
    if (!refusal.empty()) {
        UiPrompter::Current().Message(MessageKind::Error, app.mainWindow, KTools::Translate("KELVANE Error"),
                                      FXString(KTools::Translate(refusal.c_str())), MBOX_OK);
        return;
    }
    const ViewCameraSet view = CrackViewRecord(app);
    // The window is resized like the life window: its plot and table take the room.
    KELModalTopLevel window(app.mainWindow, FXString(KTools::Translate("Crack front growth values")),
                            FatigueLifing::kWindowDecor, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new Dialog(window.clientFrame, &window, view, growth, events, params, &KCore::SettingsFrontOf(core).FemUnits(),
               &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(), table.get(),
               app.mainWindow->CurrentDisplay(), &core);
    UiPrompter::Current().RunModal(window);
}

// Asks for a ".cgp" file and writes the dialog's parameters to it, an unset growth type saved
// as subcritical growth (the only kind a life prediction integrates).
void SaveLifeParams(KelvaneObject& app, const GrowthParams& dialogParams)
{
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(app.mainWindow, "cgp", KTools::Translate("Growth parameters"), out, path, "",
                     KTools::Translate("Growth parameters file")))
        return;
    GrowthParams params(dialogParams);
    if (params.growth_type == GrowthParams::GrowthType::UNSET) params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    std::ostringstream text;
    params.Write(text, "");
    KelCmd::WriteWholeFile(app, out, path, text.str());
}

}  // namespace

Kui::KuiStateToken* CmdGrowthData::Execute()
{
    ShowGrowthValues<KsGrowthDialog>(*App());
    return nullptr;
}

Kui::KuiStateToken* CmdGrowthDataPath::Execute()
{
    ShowGrowthValues<KsPathGrowthDialog>(*App());
    return nullptr;
}

Kui::KuiStateToken* CmdGrowthHist::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const CrackGrowth* growth = app.GetCrackGrowth();
    if (!growth->LastStepHasSifs() && (KCore::ModelFrontOf(core).ModelState() & KCore::kStateDisplacements) != 0) {
        if (!KelCmd::ComputeMissingSifs(app)) return nullptr;
        growth = app.GetCrackGrowth();
    }

    KCore::GrowthFrontOf(core).KeepGrowthParams();
    // The dialog edits a copy: the core's own history is never changed here.
    const std::unique_ptr<CrackGrowth> copy = std::make_unique<CrackGrowth>(*growth);
    // Titled as the menu row that opens it: an empty title left the window manager's "N/A".
    GrowthHistDialog dialog(app.mainWindow, KelCmd::CurrentViewRecord(app.mainWindow), copy.get(),
                            &KCore::GrowthFrontOf(core).GetGrowthParams(), &core,
                            KTools::Translate("Create Growth History"), DECOR_TITLE | DECOR_BORDER, kSpace, kSpace,
                            kSpace, kSpace, kSpace, kSpace);
    dialog.acceptButton->setText(KTools::Translate("Save"));
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;

    const CrackGrowth* edited = dialog.GetHistory();
    const GrowthParams* params = dialog.GetGrowthParams();
    std::ofstream out;
    KTools::String path;
    if (!OpenOutputFile(app.mainWindow, "fcg", KTools::Translate("Crack growth history"), out, path)) return nullptr;
    std::ostringstream text;
    if (edited != nullptr) edited->WriteBody(text);
    if (params != nullptr) params->Write(text, "");
    KelCmd::WriteWholeFile(app, out, path, text.str());
    return nullptr;
}

Kui::KuiStateToken* CmdGrowthParams::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    GrowthParams params;
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateGrowthParams) != 0) {
        KCore::GrowthFrontOf(core).KeepGrowthParams();
        params = KCore::GrowthFrontOf(core).GetGrowthParams();
    } else {
        std::ifstream in;
        KTools::String path;
        if (!AskOpenFile(app.mainWindow, "txt", KTools::Translate("growth parameters"), in, path)) return nullptr;
        try {
            KTools::FileIterator it(in, 0);
            params.Read(it);
        } catch (const std::exception&) {
            app.ShowError(KTools::String(WithPath("Format error in file (%s)", path).text()));
            return nullptr;
        }
    }

    const int analysisType =
        KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0;
    KCore::AnalysisFrontOf(core).KeepLoadStepMap();
    const CrackGrowth* growth = app.GetCrackGrowth();
    GrowthParamWizard wizard(app.mainWindow, app.availableCodes, analysisType, growth,
                             &KCore::AnalysisFrontOf(core).GetLoadStepMap(), true,
                             params.growth_type == GrowthParams::GrowthType::USER_POINTS);
    params.load_step_map = std::make_unique<LoadStepMap>(KCore::AnalysisFrontOf(core).RebuildLoadStepMap());
    wizard.SetGrowthParams(params);
    if (!RunGrowthParamWizard(wizard)) return nullptr;

    // The units are kept as the wizard hands them back.
    wizard.GetGrowthParams(params);
    KCore::GrowthFrontOf(core).SetGrowthParams(&params, GrowthVariables(), nullptr);
    KelCmd::OfferToSaveGrowthParams(app, params);
    return nullptr;
}

Kui::KuiStateToken* CmdGrowthRateFile::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const CrackGrowth& growth = *app.GetCrackGrowth();
    const int steps = growth.steps.Count();
    int step = -1;
    if (steps >= 2) {
        KELDialogBox dialog(app.mainWindow, KTools::Translate("Crack Growth Step"), DECOR_TITLE, 0, 0, 0, 0, kSpace,
                            kSpace, kSpace, kSpace, kSpace, kSpace);
        auto* panel = new CrackStepPanel(dialog.container, &dialog, steps);
        if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
        step = panel->SelectedStep();
    }
    // Only the newest step's SIFs are computed here; an older step has its own or none.
    if ((step < 0 || step == steps - 1) && !KCore::GrowthFrontOf(core).GetCrackGrowth().LastStepHasSifs()) {
        if (!KelCmd::ComputeMissingSifs(app)) return nullptr;
    }

    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(app.mainWindow, "txt", KTools::Translate("Growth Rate"), out, path)) return nullptr;
    out.close();
    try {
        KCore::ModelFrontOf(core).WriteGrowthRateFile(path, step);
    } catch (const KCore::ExceptionBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdLifePrediction::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const FXString title = KTools::Translate("Fatigue life");
    constexpr FXuint kDecor = FatigueLifing::kWindowDecor;

    if (!KCore::ModelFrontOf(core).CurrentModel()) {
        // Without a model the dialog starts from nothing and nothing goes to the core.
        FlawGeometry flaw;
        KELPopupFrame frame(app.mainWindow, title, kDecor, 0, 0, 0, 0, kSpace, kSpace, kSpace, kSpace, kSpace, kSpace);
        auto* dialog = new FatigueLifing(
            frame.contentFrame, nullptr, nullptr, ViewCameraSet(), &KCore::SettingsFrontOf(core).FemUnits(),
            &KCore::SettingsFrontOf(core).DisplayUnits(), nullptr, &flaw, &core, false, app.availableCodes);
        UiPrompter::Current().RunModal(frame);
        if (dialog->paramsModified && !dialog->paramsSaved && dialog->Params() != nullptr &&
            AskYesNo(app, "Growth Parameters",
                     "The crack growth parameters were modified in the dialog.\nSave the modified parameters to a "
                     "file for\nuse with a future model?"))
            SaveLifeParams(app, *dialog->Params());
        return nullptr;
    }

    const ViewCameraSet view = CrackViewRecord(app);
    const CrackGrowth* growth = app.GetCrackGrowth();
    if (FrontSetCount(*KCore::ModelFrontOf(core).CurrentModel()) > 0 && !growth->LastStepHasSifs() &&
        (KCore::ModelFrontOf(core).ModelState() & KCore::kStateDisplacements) != 0) {
        if (!KelCmd::ComputeMissingSifs(app)) return nullptr;
        growth = app.GetCrackGrowth();
    }

    KELPopupFrame frame(app.mainWindow, title, kDecor, 0, 0, 0, 0, kSpace, kSpace, kSpace, kSpace, kSpace, kSpace);
    KCore::GrowthFrontOf(core).KeepGrowthParams();
    auto* dialog = new FatigueLifing(frame.contentFrame, growth, &KCore::GrowthFrontOf(core).GetGrowthParams(), view,
                                     &KCore::SettingsFrontOf(core).FemUnits(),
                                     &KCore::SettingsFrontOf(core).DisplayUnits(), app.mainWindow->CurrentDisplay(),
                                     KCore::InsertFrontOf(core).CurrentFlaw(), &core, false, app.availableCodes);
    UiPrompter::Current().RunModal(frame);
    // Modified parameters always exist: the dialog makes them when the user sets or reads them.
    if (!dialog->paramsModified || dialog->Params() == nullptr) return nullptr;
    if (AskYesNo(app, "Growth Parameters",
                 "The crack growth parameters were modified in the dialog.\nUse the modified parameters for future "
                 "crack growth?")) {
        GrowthParams params(*dialog->Params());
        KCore::GrowthFrontOf(core).SetGrowthParams(&params, GrowthVariables(), nullptr);
    }
    if (!dialog->paramsSaved &&
        AskYesNo(app, "Growth Parameters", "Save the modified parameters to a file for\nuse with a future model?"))
        SaveLifeParams(app, *dialog->Params());
    return nullptr;
}
