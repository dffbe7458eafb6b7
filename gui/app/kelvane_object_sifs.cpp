// The application object's SIF computation with its dialog and warning boxes, and the
// preparation every growth display runs first.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/fracture/kept_sif_results.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/sifs_under_status.hpp"
#include "gui/command_logic/sif_options.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"

namespace {

// Every box here is an information box with OK, whatever its title says.
void InformationBox(FX::FXWindow* owner, const char* title, const char* text)
{
    // Title and text are translated here, so callers pass the untranslated messages. The box
    // offers only OK, so its answer is not needed.
    UiPrompter::Current().Message(MessageKind::Information, owner, KTools::Translate(title),
                                  FX::FXString(KTools::Translate(text)), FX::MBOX_OK);
}

// Goes to the log and not to a box, so the computation carries on without waiting for the user.
void Warn(const char* text) { KTools::Logger::Instance().Warning(KTools::Translate(text)); }

// The status line shows `text` until the scope ends, however it ends.
class StatusText {
public:
    // A null window is allowed and makes both ends of the scope do nothing, as when the
    // application runs without a main window.
    StatusText(KELMainWindow* window, const char* text) : window_(window)
    {
        if (window_ != nullptr) window_->SetStatusText(KTools::Translate(text));
    }
    ~StatusText()
    {
        if (window_ != nullptr) window_->ClearStatusText();
    }
    // A copy would clear the status line a second time, possibly while the other scope still needs
    // its text.
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;

private:
    KELMainWindow* window_;
};

}  // namespace

// Returns false only for a cancel. Any other exception passes through to the caller, and unwinding
// takes the pop-up down on the way. Both callers therefore keep their own handler for core errors.
bool ComputeSifsUnderStatus(KelvaneObject& app, const std::function<void()>& compute)
{
    // Stays empty without a main window: the computation then runs with no pop-up, and the cancel
    // branch has to test for it.
    std::optional<KELWorkStatus> status;
    if (app.mainWindow != nullptr)
        status.emplace(app.mainWindow, KTools::Translate("SIF Computation"), KTools::Translate("Computing SIFs ..."));
    try {
        KCore::UndoSifResultsOnCancel(*app.core, compute);
    } catch (const KCore::CancelException&) {
        // The text has to be fetched before reset() destroys the pop-up. It is shown only
        // afterwards, so the error box does not compete with the pop-up; an empty text means a
        // plain cancel and shows no box.
        const std::string failure = status ? status->StopText(std::string()) : std::string();
        status.reset();
        const char* cancelled = KTools::Translate("The SIF computation was cancelled; the SIFs are as before.");
        // Passed through "%s" so that a percent sign in a translation is not read as a format.
        KTools::Logger::Instance().Info("%s", cancelled);
        if (!failure.empty()) app.ShowError(failure.c_str());
        return false;
    }
    return true;
}

void KelvaneObject::DefaultSifOptions(SifCompParams& options)
{
    KelLogic::DefaultSifOptions(KelLogic::SifModelFactsOf(*core), options);
}

// Returns true only when a computation ran to its end. A declined dialog, a refused combination, a
// cancel and an error with a known box all give false, while other errors are thrown on. The
// options are a local copy, so leaving before the computation changes nothing in the core.
bool KelvaneObject::ComputeSifs()
{
    KCore::KELCore& c = *core;
    SifCompParams options = KelLogic::StartingSifOptions(c);
    // Copied before the adjustments below, so later comparisons are against the starting options,
    // not against what the dialog was opened with.
    const SifCompParams before = options;

    if (options.do_therm_terms && (KCore::ModelFrontOf(c).ModelState() & KCore::kStateTemperatures) == 0) {
        options.do_therm_terms = false;
        Warn("Turning off thermal term as there are no temperatures.");
    }
    // Any one of the three turns the midside option on; nothing here turns it off.
    if (options.sif_method == SifCompParams::DISP_CORR || options.do_crack_face_contact || options.do_press_terms)
        options.do_midside_dc = true;
    // do_epj is set for the dialog only and is switched off again before the computation;
    // have_epj_data stays as set.
    if (KCore::GrowthFrontOf(c).HasElasticPlasticJData()) {
        options.have_epj_data = true;
        options.do_epj = true;
    }

    bool notch = false;
    if (KCore::InsertFrontOf(c).StoredTemplates()) {
        const TemplateParams& templates = *KCore::InsertFrontOf(c).StoredTemplates();
        // Without templates the dialog opens on displacement correlation. It is a starting value,
        // since the dialog comes later and may return another method.
        if (!templates.use_templates) {
            options.sif_method = SifCompParams::DISP_CORR;
            options.do_midside_dc = true;
        }
        notch = templates.temp_type == TemplateParams::NOTCH;
        // Refused before the dialog because no choice in it would help. A collapsed brick front
        // with constrained_front set passes, and so does a notch, which is checked by method
        // further down.
        if (!notch && templates.front_elem_type == TemplateParams::COLLAPSED_BRICK && !templates.constrained_front) {
            InformationBox(mainWindow, "SIFs cannot be computed", "SIFs cannot be computed \nwith 'blunt' brick elements.");
            return false;
        }
    }
    if (KCore::InsertFrontOf(c).CurrentFlaw() && KCore::InsertFrontOf(c).CurrentFlaw()->kind == FlawGeometry::kVoid)
        options.flaw_mark = true;

    if (!RunComputeSifsDialog(mainWindow, options, KCore::InsertFrontOf(c).StoredTemplates())) return false;

    // Can only be tested after the dialog, since the method is the user's choice. Without stored
    // templates `notch` is false and every method passes.
    if (notch && (options.sif_method == SifCompParams::DISP_CORR || options.sif_method == SifCompParams::VCCT)) {
        InformationBox(mainWindow, "SIFs cannot be computed", "Not available for notches.");
        return false;
    }

    options.do_epj = false;
    // Warns only when contact was on at the start and the user switched it off; options that never
    // had it stay silent.
    if (before.do_crack_face_contact && !options.do_crack_face_contact)
        Warn("Turning off crack face contact might give incorrect SIFs");
    if (before.init_stress) KelLogic::CopyInitialStress(before, options, false);

    try {
        // Declared outside the inner block so that the block can end first. StatusText clears the
        // line when it goes, and would otherwise wipe out "SIFs computed.".
        bool computed = false;
        {
            StatusText status(mainWindow, "Computing SIFs ...");
            computed = ComputeSifsUnderStatus(*this, [&] {
                // SIFs of other options than those they were computed with are no longer the
                // model's; a cancel gives them back with the rest.
                if (options != before) KCore::GrowthFrontOf(c).ClearStepFrontPoints(-1);
                KCore::FractureFrontOf(c).ComputeSif(options, true);
            });
        }
        // The user sees that K along the fronts is there to look at.
        if (computed && mainWindow != nullptr) mainWindow->ShowStatusText(KTools::Translate("SIFs computed."));
        return computed;
    } catch (const KCore::ExceptionBase& error) {
        // Codes with a box of their own are explained to the user and end here; the rest go on to
        // the caller. A cancel does not reach this handler, as ComputeSifsUnderStatus has already
        // turned it into false.
        const KelLogic::SifErrorBox* box = KelLogic::SifErrorBoxOf(error.Code());
        if (box == nullptr) throw;
        InformationBox(mainWindow, box->title, box->text);
        return false;
    }
}

// Fills all four outputs when it returns true. On false some may already be changed, so callers
// must not use them. `materials` must come in null or as a table made with new: it is deleted
// here, and the new one belongs to the caller. `growth` and `params` point to objects the caller
// does not own. A crack growth history must exist, as it is read at once.
bool KelvaneObject::PrepareGrowthDisplay(const CrackGrowth*& growth, KTools::List<KTools::Pair<int, const LoadEvent*>>& events,
                                         const GrowthParams*& params, KTools::MaterialTable*& materials)
{
    KCore::KELCore& c = *core;
    growth = GetCrackGrowth();
    if (!KelLogic::HasStepZeroMap(*growth)) KCore::AnalysisFrontOf(c).RebuildGrowthLoadStepMap();

    if (!growth->LastStepHasSifs()) {
        SifCompParams options = KelLogic::StartingSifOptions(c);
        // The dialog appears only when the core has no SIF parameters yet; otherwise the starting
        // options are used without asking.
        if ((KCore::ModelFrontOf(c).ModelState() & KCore::kStateSifParams) == 0 &&
            !RunComputeSifsDialog(mainWindow, options, KCore::InsertFrontOf(c).StoredTemplates()))
            return false;
        options.do_epj = false;
        try {
            // A cancel returns quietly, while a core error is shown here and not thrown on, so
            // callers see false in both cases.
            if (!ComputeSifsUnderStatus(*this, [&] { KCore::FractureFrontOf(c).ComputeSif(options, true); }))
                return false;
        } catch (const KCore::ExceptionBase& error) {
            ShowError(error);
            return false;
        }
        // Fetched again so that the display works on the history as it stands after the
        // computation.
        growth = GetCrackGrowth();
    }

    KCore::GrowthFrontOf(c).KeepGrowthParams();
    params = &KCore::GrowthFrontOf(c).GetGrowthParams();
    // Cleared first because without a load schedule nothing is assigned below: the list is then
    // empty, the loop does not run and the display goes ahead.
    events.Clear();
    if (params->load_schedule_data) events = params->load_schedule_data->GetLeafEvents();
    for (int i = 0; i < events.Count(); ++i) {
        const int type = events[i].second->typeBit;
        // One such event anywhere in the schedule refuses the whole display, even if all the
        // others could be shown.
        if (type == LoadEvent::kSpectrum) {
            InformationBox(mainWindow, "Spectrum Event Information",
                           "Growth display currently not available for spectrum events.");
            return false;
        }
        if (type == LoadEvent::kDynamicPair) {
            InformationBox(mainWindow, "Dynamic Pairing Event Information",
                           "Growth display currently not available for dynamic pairing events.");
            return false;
        }
    }

    // The old table goes and the pointer is nulled before the model is tested, so the early return
    // leaves null and not a pointer to a deleted table.
    delete materials;
    materials = nullptr;
    // The table reads the model's materials and keeps pointing at it: no model, no table.
    if (!KCore::ModelFrontOf(c).CurrentModel()) return false;
    materials = new KTools::MaterialTable(*KCore::ModelFrontOf(c).CurrentModel());
    return true;
}
