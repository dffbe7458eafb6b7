/*
 * Keeps the ANSYS command line in step with the job and decides whether the run page may be left.
 * The base class builds the page from rows that are bound to the model, so the methods here read
 * the model directly and hold no copies. Buttons of the page arrive in RunAction, which opens the
 * matching dialog over part of that model.
 */
#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"

#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/ansys/ansys_initial_strain_dialog.hpp"
#include "gui/analysis_setup/ansys/ansys_local_output_dialog.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "translators/ansys/ansys_run.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(RunAnsysOptionsPanel, RunOptionsPanel, nullptr, 0)

const KTools::List<String>& RunAnsysOptionsPanel::ProductCodes() { return SetupRows::AnsysProductCodes(); }

// The options are dereferenced for the base class before the body runs, so the pointer must not be
// null.
RunAnsysOptionsPanel::RunAnsysOptionsPanel(FXComposite* parent, KELWizard* owner, AnsysOptsData* options,
                                           bool static_analysis)
    : RunOptionsPanel(parent, owner, SetupRows::AnsysRunPage(*options, static_analysis)), model(options)
{
}

void RunAnsysOptionsPanel::RefreshCommand()
{
    const String base = BaseName();
    const int step = CurrentStep();
    String job = JobFileName(base, step);
    if (model->connect_to_global.Get() && !model->global_model.Get().IsEmpty()) {
        // When joined to a global model, the job's file takes another name: x.cdb becomes
        // x_full.cdb.
        job = job.StripExtension() + "_full.cdb";
        // An unreadable global file is only reported; the command is still brought up to date.
        if (!SetupPage::Readable(model->global_model.Get())) {
            SetupPage::ShowGlobalFileMissing(this);
        }
    }
    if (!model->command.IsEmpty())
        UpdateAnsysCommandLine(model->command, model->include_path.Get(), job);
    else
        model->command = model->BuildCommand(base, step);
}

bool RunAnsysOptionsPanel::IsValid()
{
    if (model->connect_to_global.Get() && model->global_model.Get().IsEmpty()) return false;
    const InitialStrainFiles& files = model->initial_strain_files;
    // Only empty names are refused here; whether the files exist is not looked at.
    if (model->initial_strain.Get() &&
        (files.initial_strain_xyz.Get().IsEmpty() || files.initial_strain_strain.Get().IsEmpty()))
        return false;
    return true;
}

void RunAnsysOptionsPanel::RunAction(SetupRows::Action action)
{
    // The answers are ignored because each opener stores accepted values in the model itself.
    if (action == SetupRows::Action::EditDefaults) RunAnsysLocalOutputDialog(this, *model);
    if (action == SetupRows::Action::Contact) RunCrackFaceContactDialog(this, model->crack_contact);
    if (action == SetupRows::Action::DefineStrain) RunAnsysInitialStrainDialog(this, model->initial_strain_files);
}
