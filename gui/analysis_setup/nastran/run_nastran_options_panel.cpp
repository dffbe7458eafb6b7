/*
 * Adds NASTRAN's own behaviour to the shared run options page: it checks the connected global
 * model, decides whether Next is allowed and opens the two option dialogs. Showing the page and
 * choosing a file both store a check result in the model, and IsValid reads that result without
 * opening the file again.
 */
#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_local_panel.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(RunNastranOptionsPanel, RunOptionsPanel, nullptr, 0)

namespace {

// The id the crack-face contact dialog always offers.
constexpr int kCrackFaceContactId = 601;

}  // namespace

RunNastranOptionsPanel::RunNastranOptionsPanel(FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                               const KTools::FemModel*, bool staticAnalysis)
    : RunOptionsPanel(parent, owner, SetupRows::NastranRunPage(*options, staticAnalysis)), model(options)
{
}

void RunNastranOptionsPanel::RefreshCommand()
{
    const String global = model->global_model.Get();
    if (model->connect_to_global.Get() && !global.IsEmpty()) {
        if (!SetupPage::Readable(global)) {
            SetupPage::ShowGlobalFileMissing(this);
        }
        // Runs even after the error box, so an unreadable file still leaves a result for IsValid.
        model->global_model_check.Set(CheckNastranGlobalModel(global));
    }
    // Outside the condition, because an unconnected page needs its command too.
    RebuildCommand();
}

bool RunNastranOptionsPanel::IsValid()
{
    if (!model->connect_to_global.Get()) return true;
    return !model->global_model.Get().IsEmpty() && model->global_model_check.Get() != -1;
}

void RunNastranOptionsPanel::RunAction(SetupRows::Action action)
{
    if (action == SetupRows::Action::EditDefaults) RunNastranLocalOutputDialog(this, *model);
    if (action != SetupRows::Action::Contact) return;
    // The dialog edits a copy, so Cancel leaves the model's contact and its own set number
    // untouched.
    NastranContact shown_values;
    shown_values.SetFrom(model->crack_contact);
    // The crack faces always form contact set 601; the connection's sets are numbered above it.
    shown_values.bctset_id.Set(kCrackFaceContactId);
    if (RunNastranContactDialog(this, "NASTRAN Crack Face Contact", "crack_face", shown_values))
        model->crack_contact.SetFrom(shown_values);
}

void RunNastranOptionsPanel::GlobalModelChosen(bool chosen, const String& path)
{
    // Done before the base call, while the model still holds the old path to compare with.
    if (chosen && path != model->global_model.Get()) model->global_model_check.Set(CheckNastranGlobalModel(path));
    RunOptionsPanel::GlobalModelChosen(chosen, path);
}
