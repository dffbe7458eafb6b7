/*
 * Carries an analysis command from its stored settings to an accepted run. LoadAnalysisRecords
 * fills the five records, SetWizardOptions passes them to the wizard, and ChosenRecordCopy returns
 * one of them with the wizard's entries stored in it. That copy can then go through
 * CheckAnalysisFilesShown and on to StoreAnalysisOptions, which writes it to the core. The
 * functions keep no state of their own: what lasts lives in the core and is reached through its
 * front accessors. The SIF functions read the same core, and RewriteLastDatabase saves it to the
 * file its history names last.
 */
#include "gui/commands/base/analysis_command_steps.hpp"

#include <fx.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/analysis_file_notice.hpp"
#include "gui/command_logic/analysis_files.hpp"
#include "gui/command_logic/run_options.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/fronts/history_summary.hpp"

namespace KelCmd {

using KCore::KELCore;

void LoadAnalysisRecords(KELCore& core, AnalysisRecords& records)
{
    // The model is tested first because LoadRunOptions takes it by reference, so it must exist
    // before it is dereferenced.
    if (KCore::ModelFrontOf(core).CurrentModel()) {
        KelLogic::LoadRunOptions(records.ansys, records.abaqus, records.nastran, records.sierra, records.oxbolt, core,
                                 KTools::Settings::Instance(), *KCore::ModelFrontOf(core).CurrentModel());
        return;
    }
    // All five pointers are filled here as well, since SetWizardOptions dereferences each of them
    // without a null test.
    records.ansys = std::make_unique<AnsysOutOptions>();
    records.abaqus = std::make_unique<AbaqusOutOptions>();
    records.nastran = std::make_unique<NastranOutOptions>();
    records.sierra = std::make_unique<SierraOutOptions>();
    records.oxbolt = std::make_unique<OxboltOutOptions>();
}

void SetWizardOptions(AnalysisOptsWizard& wizard, const KELCore& core, const AnalysisRecords& records)
{
    // Needs records that LoadAnalysisRecords has already filled; an empty pointer here would be
    // dereferenced.
    wizard.LoadOptions(KCore::ModelFrontOf(core).ModelType(), *records.ansys, *records.abaqus, *records.nastran,
                       *records.sierra, *records.oxbolt);
}

KTools::String OpenDatabasePath(const KELCore& core)
{
    // The extension is lowered before the comparison, so "case1.FDB" counts as a database too,
    // while the returned path keeps the name's own spelling.
    if (KCore::ModelFrontOf(core).ModelName().IsEmpty() ||
        !(KCore::ModelFrontOf(core).ModelName().Extension().ToLower() == "fdb"))
        return KTools::String();
    // FileName() equals the whole name only when the name holds no folder. A name such as
    // "/elsewhere/case1.fdb" differs from its file part and is returned unchanged, as is a bare
    // name when there is no working directory to put before it.
    if (KCore::SettingsFrontOf(core).WorkingDirectory().IsEmpty() ||
        !(KCore::ModelFrontOf(core).ModelName().FileName() == KCore::ModelFrontOf(core).ModelName()))
        return KCore::ModelFrontOf(core).ModelName();
    KTools::String path = KCore::SettingsFrontOf(core).WorkingDirectory();
    // The path can't be empty here, because an empty working directory returned above, so Length()
    // - 1 is a valid index.
    const char last = path.CharAt(path.Length() - 1);
    // Adds a separator only where one is missing: "/work/cases" and "/work/cases/" both lead to
    // "/work/cases/case1.fdb".
    if (last != '/' && last != '\\') path += '/';
    path += KCore::ModelFrontOf(core).ModelName();
    return path;
}

KTools::String WizardBaseName(const AnalysisOptsWizard& wizard) { return wizard.GetText("base_name"); }

std::unique_ptr<AnalysisOptions> ChosenRecordCopy(const AnalysisOptsWizard& wizard, int code,
                                                  const AnalysisRecords& records)
{
    // Each case starts from the loaded record, so a field the wizard's store call doesn't set
    // keeps its loaded value. The records themselves stay unchanged, and the caller owns the copy.
    switch (code) {
    case KCore::kModelAnsys: {
        auto copy = std::make_unique<AnsysOutOptions>(*records.ansys);
        wizard.StoreAnsysOptions(*copy);
        return copy;
    }
    case KCore::kModelAbaqus: {
        auto copy = std::make_unique<AbaqusOutOptions>(*records.abaqus);
        wizard.StoreAbaqusOptions(*copy);
        return copy;
    }
    case KCore::kModelNastran: {
        auto copy = std::make_unique<NastranOutOptions>(*records.nastran);
        wizard.StoreNastranOptions(*copy);
        return copy;
    }
    case KCore::kModelSierra: {
        auto copy = std::make_unique<SierraOutOptions>(*records.sierra);
        wizard.StoreSierraOptions(*copy);
        return copy;
    }
    case KCore::kModelOxbolt: {
        auto copy = std::make_unique<OxboltOutOptions>(*records.oxbolt);
        wizard.StoreOxboltOptions(*copy);
        return copy;
    }
    default:
        return nullptr;
    }
}

bool CheckAnalysisFilesShown(KelvaneObject& app, AnalysisOptions& copy, const KTools::String& baseName,
                             const KelLogic::OpenAnalysis& open)
{
    return KelLogic::CheckAnalysisFiles(copy, baseName, *app.core, open, AnalysisFilePrompterNotice(app.mainWindow));
}

void StoreAnalysisOptions(KELCore& core, const AnalysisOptions& copy)
{
    // The code is recognised from the record's dynamic type, so the reference must still refer to
    // the full derived record; an object sliced to AnalysisOptions would match no branch and store
    // nothing.
    if (const auto* ansys = dynamic_cast<const AnsysOutOptions*>(&copy)) {
        KCore::AnalysisFrontOf(core).SetAnsysOptions(*ansys);
        KCore::AnalysisFrontOf(core).SetAnsysCrackContact(ansys->crack_contact);
        // With the flag off the setter isn't called, even if files are named in the record; this
        // function then leaves the core's initial-strain data as it was.
        if (ansys->initial_strain) KCore::AnalysisFrontOf(core).SetAnsysInitialStrain(ansys->initialStrainFiles);
    } else if (const auto* abaqus = dynamic_cast<const AbaqusOutOptions*>(&copy)) {
        KCore::AnalysisFrontOf(core).SetAbaqusOptions(*abaqus);
        KCore::AnalysisFrontOf(core).SetAbaqusCrackContact(abaqus->crack_contact);
    } else if (const auto* nastran = dynamic_cast<const NastranOutOptions*>(&copy)) {
        KCore::AnalysisFrontOf(core).SetNastranOptions(*nastran);
        KCore::AnalysisFrontOf(core).SetNastranCrackContact(nastran->crack_contact);
    } else if (const auto* sierra = dynamic_cast<const SierraOutOptions*>(&copy)) {
        KCore::AnalysisFrontOf(core).SetSierraOptions(*sierra);
    } else if (const auto* oxbolt = dynamic_cast<const OxboltOutOptions*>(&copy)) {
        KCore::AnalysisFrontOf(core).SetOxboltOptions(*oxbolt);
    }
}

WorkingDirChange WorkingDirChangeFor(bool chosen, const KTools::String& current, const KTools::String& dir)
{
    if (!chosen) return WorkingDirChange::kChange;
    // The texts are compared exactly as spelled: letter case, relative parts and links are not
    // resolved.
    const std::string now = current.CStr();
    const std::string wanted = dir.CStr();
    if (now == wanted) return WorkingDirChange::kKeep;
    // The length test comes first and also guarantees that back() has a character to read. "/a/b/"
    // against "/a/b" has sizes 5 and 4, an equal prefix and a final '/', so it changes; "/a/bc"
    // has the same sizes but ends in 'c' and falls through to asking.
    if (now.size() == wanted.size() + 1 && now.compare(0, wanted.size(), wanted) == 0 &&
        (now.back() == '/' || now.back() == '\\'))
        return WorkingDirChange::kChange;
    return WorkingDirChange::kAsk;
}

SifCompParams AnalysisSifStart(KELCore& core, bool staticExtras)
{
    SifCompParams params;
    // Parameters already held by the core win over everything below, so staticExtras has no effect
    // on this path.
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0)
        return KCore::FractureFrontOf(core).GetSifCompParams();
    // The templates pointer may be null, so it is tested before the element type is read; without
    // templates the default method stays.
    if (staticExtras && KCore::InsertFrontOf(core).StoredTemplates() &&
        KCore::InsertFrontOf(core).StoredTemplates()->front_elem_type == TemplateParams::TET)
        params.sif_method = SifCompParams::DISP_CORR;
    double refTemp = 0.0;
    const bool hasRefTemp =
        KCore::ModelFrontOf(core).CurrentModel() && KCore::ModelFrontOf(core).CurrentModel()->GetRefTemp(refTemp);
    if (!params.do_therm_terms) {
        if (KCore::ModelFrontOf(core).HasTemperatures()) params.do_therm_terms = true;
    }
    // The reference temperature is taken only together with thermal terms; otherwise ref_temp
    // keeps its default even if the model has one.
    if (params.do_therm_terms && hasRefTemp) params.ref_temp = refTemp;
    if (!params.do_press_terms && KCore::GrowthFrontOf(core).HasCrackFaceTraction()) params.TakePressureTerms();
    if (!params.do_crack_face_contact) {
        params.do_crack_face_contact = KCore::GrowthFrontOf(core).HasCrackFaceContact();
        // Both flags take the result of the same test, so contact terms are switched on here only
        // along with the mark that contact data exist.
        params.have_contact_data = params.do_crack_face_contact;
    }
    if (staticExtras) params.do_midside_dc = true;
    return params;
}

SifCompParams PrepareSifParams(KelvaneObject& app)
{
    KELCore& core = *app.core;
    // AnalysisSifStart tests the same bit, but this earlier return is what keeps the dialog from
    // opening when parameters exist.
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0)
        return KCore::FractureFrontOf(core).GetSifCompParams();
    SifCompParams params = AnalysisSifStart(core, true);
    // A dialog closed without accepting still computes with the parameters shown.
    RunComputeSifsDialog(app.mainWindow, params, KCore::InsertFrontOf(core).StoredTemplates());
    return params;
}

bool RewriteLastDatabase(KelvaneObject& app)
{
    KELCore& core = *app.core;
    // An empty history must stop here, because the index of the last entry below is Count() - 1.
    if (KCore::GrowthFrontOf(core).StoredHistorySummary().Count() == 0) {
        UiPrompter::Current().Message(
            MessageKind::Information, app.mainWindow, KTools::Translate("Update .fdb"),
            FX::FXString(KTools::Translate("No analysis database file is recorded; the .fdb file was not updated.")),
            FX::MBOX_OK);
        return false;
    }
    // The newest entry is the last one: with three entries, index 2 is read. The name is copied
    // and used for both the write and the error text.
    const KTools::String fileName =
        KCore::GrowthFrontOf(core)
            .StoredHistorySummary()[KCore::GrowthFrontOf(core).StoredHistorySummary().Count() - 1]
            .file_name;
    // A core without static meta data is written with a default AnalysisMeta, so the pointer is
    // never dereferenced while null.
    const AnalysisMeta meta =
        KCore::ModelFrontOf(core).StaticMeta() ? *KCore::ModelFrontOf(core).StaticMeta() : AnalysisMeta();
    // The core's own writer: the database carries the fingerprints of its mesh, its results and
    // its own text, as every save does.
    try {
        // Only the core's own exception type is turned into an error box and a false result; an
        // exception of another type passes on to the caller.
        KCore::ModelFrontOf(core).WriteFdbFile(fileName, meta);
    } catch (const KCore::ExceptionBase& e) {
        KTools::String message = KTools::Translate("Cannot write the .fdb file; the old file is kept: ");
        message += fileName;
        message += " (";
        message += e.Message();
        message += ")";
        app.ShowError(message);
        return false;
    }
    return true;
}

}  // namespace KelCmd
