/*
 * Keeps the ABAQUS command and the global model path in the shared options in step with the
 * wizard's base name and step. RefreshCommand settles the path first, then rewrites or builds the
 * command. GlobalModelChosen works with it through include_path, which decides whether a chosen
 * folder survives the next refresh. IsValid reads the same options and changes none of them.
 */
#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/abaqus/abaqus_local_panel.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(RunAbaqusOptionsPanel, RunOptionsPanel, nullptr, 0)

RunAbaqusOptionsPanel::RunAbaqusOptionsPanel(FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner, SetupRows::AbaqusRunPage(*options, staticAnalysis)), model(options), fem_model(femModel)
{
    // A null model or a missing entry leaves the list empty; otherwise the names are copied once,
    // here.
    if (fem_model != nullptr && fem_model->modelValues.Contains("surface interactions")) {
        const KTools::List<String>* names = KTools::FemModel::GetStringListValue(fem_model->modelValues,
                                                                                 "surface interactions");
        if (names != nullptr) interaction_names = *names;
    }
}

void RunAbaqusOptionsPanel::RefreshCommand()
{
    const String base = BaseName();
    const int step = CurrentStep();
    const String job = JobFileName(base, step);
    const bool connected = model->connect_to_global.Get();
    // With the connection off this stays empty, so the stored path is not cut.
    String global = connected ? model->global_model.Get() : String();
    // Without include_path the run looks for the global file in the working folder.
    if (!global.IsEmpty() && !model->include_path.Get()) {
        // A path such as /data/g1.inp becomes g1.inp and is stored that way, so later refreshes no
        // longer see the folder.
        global = global.FileName();
        model->global_model.Set(global);
    }
    // Reads the path again because the cut may have changed it. An unreadable file brings up a
    // message, but the command is still updated.
    if (connected && !model->global_model.Get().IsEmpty() && !SetupPage::Readable(model->global_model.Get())) {
        SetupPage::ShowGlobalFileMissing(this);
    }
    if (!model->command.IsEmpty())
        AbaqusReplaceJobName(model->command, global, job.StripExtension(), connected);
    else
        model->command = model->BuildCommand(base, step);
}

bool RunAbaqusOptionsPanel::IsValid()
{
    if (model->crack_face_contact.Get() && model->crack_contact.surf_interact.Get().IsEmpty()) return false;
    // Tests only for an empty name: g.inp passes whether or not the file exists.
    if (model->connect_to_global.Get() && model->global_model.Get().IsEmpty()) return false;
    return true;
}

void RunAbaqusOptionsPanel::RunAction(SetupRows::Action action)
{
    if (action == SetupRows::Action::EditDefaults) RunAbaqusLocalOutputDialog(this, *model);
    if (action == SetupRows::Action::Contact) RunAbaqusContactDialog(this, true, interaction_names, model->crack_contact);
}

void RunAbaqusOptionsPanel::GlobalModelChosen(bool chosen, const String& path)
{
    // A file chosen by hand keeps its folder from now on.
    if (chosen && path != model->global_model.Get()) model->include_path.Set(true);
    // Must follow the comparison above, which needs the path held before this choice.
    RunOptionsPanel::GlobalModelChosen(chosen, path);
}
