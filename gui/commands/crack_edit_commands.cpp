// The commands that change what the core holds about the current model without inserting a
// flaw: the crack geometry editor, the crack-face traction dialog, the retained-node editor
// and the edge extraction wizard. Each runs one window over the main window and hands its
// result to the core; a core error is shown in the error box and the command ends.
#include "gui/commands/crack_edit_commands.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include <fx.h>

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/bcs/edit_retained_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/growth_plan/options/crack_edit_dialog.hpp"
#include "gui/tractions/traction_list.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/growth_plan/options/edge_extract_dialog.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/traction_list.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/edge_extract_params.hpp"
#include "records/tractions/crack_traction_list.hpp"

using namespace FX;
using KCore::KELCore;
using KTools::Translate;

namespace {

constexpr FXint kSpace = 10;

// A whole number of degrees for the wizard's int fields: toward zero, and within int so
// that a wild stored angle cannot overflow the conversion.
int WholeDegrees(double degrees)
{
    if (!std::isfinite(degrees)) return 0;
    const double whole = std::trunc(degrees);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// A list entry of a wizard's data in its plain or its observed kind (an observed list is a
// list); an empty list when the entry is of neither.
template <class T>
KTools::List<T> ListOf(const KELDataMixin& data, const char* name, std::int32_t plain, std::int32_t observed)
{
    void* address = data.DataOfKind(name, plain);
    if (address == nullptr) address = data.DataOfKind(name, observed);
    if (address == nullptr) return {};
    return *static_cast<const KTools::List<T>*>(address);
}

}  // namespace

// ---- CmdCrackTractionCallback ----

namespace {

// Runs one core call of the traction panel; a core error goes to the error box and the panel
// gets the list as it is then.
template <class Call>
const CrackTractionList* Guarded(KCore::KELCore& core, KelvaneObject& app, Call call)
{
    try {
        call();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    return KCore::TractionsFrontOf(core).CrackTractions();
}

}  // namespace

const CrackTractionList* CmdCrackTractionCallback::Const(int index, double pressure, int loadCase,
                                                                   const CftTemperature& temperature,
                                                                   const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KCore::TractionsFrontOf(*core).CrackTractConst(index, pressure, loadCase, temperature, amplitude);
    });
}

const CrackTractionList* CmdCrackTractionCallback::Delete(int index)
{
    return Guarded(*core, *app, [&] { KCore::TractionsFrontOf(*core).CrackTractDelete(index); });
}

const CrackTractionList* CmdCrackTractionCallback::External(
    int index, int modelType, const KTools::String& meshFile, const KTools::String& stressFile, int externalStep,
    int externalSubStep, double stressScale, int loadCase, const CftTemperature& temperature,
    const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KCore::TractionsFrontOf(*core).CrackTractExternalDist(index, modelType, meshFile, stressFile, externalStep,
                                                             externalSubStep, stressScale, loadCase, temperature,
                                                             amplitude, false, -1);
    });
}

KTools::String CmdCrackTractionCallback::SurfaceFileName(const KTools::String& modelFileName, int index)
{
    return KTools::String::Format("%s_RS_SURF_%d.txt", modelFileName.StripExtension().CStr(), index);
}

const CrackTractionList* CmdCrackTractionCallback::Surface(int index, const KTools::InterpFunc& dist,
                                                                     int loadCase, const KTools::List<int>& faces,
                                                                     const CftTemperature& temperature,
                                                                     const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KTools::String fileName;
        if (faces.Count() > 0) {
            // A bare model name leaves the file in the working directory, the process's own.
            fileName = SurfaceFileName(KCore::ModelFrontOf(*core).ModelName(), index);
            std::string text;
            for (const int face : faces) text += std::to_string(face) + "\n";
            std::ofstream out(fileName.CStr(), std::ios::binary | std::ios::trunc);
            if (!out) throw KCore::BadFilename(fileName);
            out << text;
            out.close();
            if (!out) {
                // A file cut short would hand a later reader a partial surface: it goes.
                std::error_code ignored;
                std::filesystem::remove(fileName.CStr(), ignored);
                throw KCore::BadFilename(fileName);
            }
        }
        KCore::TractionsFrontOf(*core).CrackTractSurface(index, dist, loadCase, fileName, temperature, amplitude);
    });
}

const CrackTractionList* CmdCrackTractionCallback::Radial1D(int index, int axis, const KTools::Vec3D& offset,
                                                                   const KTools::InterpFunc& dist, int loadCase,
                                                                   const CftTemperature& temperature,
                                                                   const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KCore::TractionsFrontOf(*core).CrackTract1DRad(index, axis, offset, dist, loadCase, temperature, amplitude);
    });
}

const CrackTractionList* CmdCrackTractionCallback::Radial2D(int index, int axis,
                                                                   const KTools::InterpTable& dist, int loadCase,
                                                                   const CftTemperature& temperature,
                                                                   const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KCore::TractionsFrontOf(*core).CrackTract2DRad(index, axis, dist, loadCase, temperature, amplitude);
    });
}

const CrackTractionList* CmdCrackTractionCallback::Poly1D(
    int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir, const KTools::Vec3D& origin,
    const KTools::List<double>& coefficients, int loadCase, const CftTemperature& temperature,
    const KTools::String& amplitude)
{
    return Guarded(*core, *app, [&] {
        KCore::TractionsFrontOf(*core).CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase,
                                                       temperature, amplitude);
    });
}

const CrackTractionList* CmdCrackTractionCallback::GetTractions()
{
    return KCore::TractionsFrontOf(*core).CrackTractions();
}

// ---- The commands ----

Kui::KuiStateToken* CmdEditCrackGeomDialog::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    if (!KCore::ModelFrontOf(core).OrigModel()) {
        UiPrompter::Current().Message(MessageKind::Information, app.mainWindow,
                                      Translate("Cannot edit crack geometry"),
                                      FXString(Translate("Cannot edit crack geometry.\nThis requires the uncracked FE model.")),
                                      MBOX_OK);
        return nullptr;
    }
    // The editor works on copies: the core's flaw changes only when the edit is accepted.
    const std::unique_ptr<FlawGeometry> flaw =
        KCore::InsertFrontOf(core).CurrentFlaw()
            ? std::make_unique<FlawGeometry>(*KCore::InsertFrontOf(core).CurrentFlaw())
            : std::make_unique<FlawGeometry>();
    std::unique_ptr<KTools::SearchTreeSpline> tree;
    try {
        tree = KCore::InsertFrontOf(core).MakeBoundarySearchTree();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return nullptr;
    }
    EditGeomDialog dialog(app.mainWindow, FXString(Translate("Edit crack geometry")),
                          KelCmd::CurrentViewRecord(app.mainWindow), KCore::ModelFrontOf(core).OrigModel(), flaw.get(),
                          tree.get());
    dialog.acceptButton->setText(Translate("Replace crack with edited version..."));
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;

    // An edit that removed every patch would leave no crack to mesh: it is not taken.
    const FlawGeometry* edited = dialog.GetFlaw();
    if (edited != nullptr && edited->patches.Count() > 0) KCore::InsertFrontOf(core).SetFlawGeometry(*edited);
    return nullptr;
}

Kui::KuiStateToken* CmdCrackTractionDialog::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const int analysisCode =
        KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0;
    const LoadStepMap* loadSteps = nullptr;
    try {
        KCore::AnalysisFrontOf(core).KeepLoadStepMap();
        loadSteps = &KCore::AnalysisFrontOf(core).GetLoadStepMap();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return nullptr;
    }
    KELDialogBox dialog(app.mainWindow, FXString(Translate("Crack-face tractions")), DECOR_TITLE, 0, 0, 0, 0, kSpace,
                        kSpace, kSpace, kSpace, kSpace, kSpace);
    // The panel owns the callback from here on; it goes with the dialog.
    std::unique_ptr<CrackTractionCallback> callback = std::make_unique<CmdCrackTractionCallback>(&core, &app);
    auto* panel = new CrackTractionPanel(
        dialog.container, &dialog, app.availableCodes, analysisCode, loadSteps, KCore::ModelFrontOf(core).OrigModel(),
        KCore::ModelFrontOf(core).CurrentModel(), KelCmd::CurrentViewRecord(app.mainWindow), callback);
    // The prompter runs it centred on the main window.
    if (UiPrompter::Current().RunModal(dialog) != 0) return nullptr;

    // Cancelled: the tractions added while it was open go again, highest index first, so that
    // the indices still to go keep naming the same tractions.
    DeleteAdded(*panel->book->callback, panel->AddedIndices());
    return nullptr;
}

Kui::KuiStateToken* CmdEditRetained::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    if (!KCore::ModelFrontOf(core).CurrentModel())
        return nullptr;  // the rule needs a model; nothing to edit without one
    const KTools::List<int> retained = KCore::InsertFrontOf(core).GetRetainedNodeIds();
    auto wizard = std::make_unique<EditRetainedWizard>(app.mainWindow, KTools::String(Translate("Edit retained nodes")),
                                                       KelCmd::CurrentViewRecord(app.mainWindow),
                                                       KCore::ModelFrontOf(core).CurrentModel(), retained);
    // Its only step is its last: Next reads Finish and ends the modal run with result 1. The
    // step runs through the prompter, as every dialog of the commands does.
    KELWizardDBox& step = *wizard->steps[0];
    step.SetNextText(wizard->finishText.CStr());
    wizard->panel->Activate();
    wizard->finished = UiPrompter::Current().RunModal(step) != 0;
    if (!wizard->finished) return nullptr;
    // Read before the wizard goes: its widget holds the selection. Its order carries no
    // meaning; ascending ids keep the stored list the same for the same selection.
    KTools::List<int> edited = wizard->SelectedNodes();
    std::sort(edited.begin(), edited.end());
    wizard.reset();
    try {
        KCore::InsertFrontOf(core).SetRetainedNodes(retained, edited);
        app.RebuildDisplayAndResetView();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdEdgeWizard::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const GeomRecon* surface = nullptr;
    try {
        KCore::InsertFrontOf(core).KeepGeomRecon();
        surface = &KCore::InsertFrontOf(core).GetGeomRecon();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return nullptr;
    }
    ExtractEdgesWizard wizard(app.mainWindow, FXString(Translate("Edge extraction")),
                              KelCmd::CurrentViewRecord(app.mainWindow), surface);
    wizard.workingDirectory = KCore::SettingsFrontOf(core).WorkingDirectory();
    const EdgeExtractParams& params = KCore::InsertFrontOf(core).EdgeParams();
    wizard.SetInt("kink_angle", WholeDegrees(params.kink_angle));
    wizard.SetBool("do_planar_seed", params.do_planar_seed);
    wizard.SetInt("planar_angle", WholeDegrees(params.planar_angle));
    wizard.SetInt("planar_facets", params.planar_facets);
    wizard.SetVectors("retain_lines", params.retain_lines);
    wizard.SetBools("retain_infinite_extent", params.retain_infinite_extent);
    wizard.SetDoubles("retain_tolerance", params.retain_tolerance);
    wizard.SetInt("retain_number", params.retain_tolerance.Count());
    if (UiPrompter::Current().RunModal(wizard) == 0) return nullptr;

    const int kinkAngle = wizard.GetInt("kink_angle");
    const int planarAngle = wizard.GetInt("planar_angle");
    const int planarFacets = wizard.GetInt("planar_facets");
    const bool planarSeed = wizard.GetBool("do_planar_seed", true);
    const KTools::List<KTools::Vec3D> lines =
        ListOf<KTools::Vec3D>(wizard, "retain_lines", KELDataMixin::kVec3List, KELDataMixin::kObsVec3List);
    const KTools::List<bool> infinite =
        ListOf<bool>(wizard, "retain_infinite_extent", KELDataMixin::kBoolList, KELDataMixin::kObsBoolList);
    const KTools::List<double> tolerances =
        ListOf<double>(wizard, "retain_tolerance", KELDataMixin::kDoubleList, KELDataMixin::kObsDoubleList);
    try {
        KCore::InsertFrontOf(core).SetEdgeParameters(static_cast<double>(kinkAngle), planarSeed,
                                                     static_cast<double>(planarAngle), planarFacets, lines, infinite,
                                                     tolerances);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    // Shown afresh whether the core took the parameters or not: the reconstruction may have
    // been rebuilt (or dropped) on the way.
    try {
        app.RebuildDisplay();
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}
