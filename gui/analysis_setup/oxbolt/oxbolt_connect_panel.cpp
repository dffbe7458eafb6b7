/*
 * Runs the connection page for OxBOLT: building it resets the local names and all flags in the
 * model, activating it checks the global model file, and IsValid joins that result with the ticks
 * on the local names.
 */
#include "gui/analysis_setup/oxbolt/oxbolt_connect_panel.hpp"

#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXIMPLEMENT(OxboltConnectPanel, ConnectionPanel, nullptr, 0)

namespace {

// The rows, with the local names first taken in the order the model gives them, none ticked.
SetupRows::ConnectPage Rows(OxboltOptsData& model, const KTools::FemModel* femModel, bool staticAnalysis)
{
    List<String> localNames;
    if (femModel != nullptr) femModel->GetUserSetNames(localNames);
    model.local_names = localNames;
    model.local_flags.Clear();
    const bool off = false;
    // One flag per name, since both lists are read by the same index.
    for (int i = 0; i < localNames.Count(); ++i) model.local_flags.Append(&off);
    model.global_flags.Clear();
    return SetupRows::OxboltConnectPage(model, staticAnalysis);
}

}  // namespace

// Rows runs before the base class is built, so it works on the options argument; the member model
// is not set yet.
OxboltConnectPanel::OxboltConnectPanel(FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : ConnectionPanel(parent, owner, femModel, Rows(*options, femModel, staticAnalysis)), model(options)
{
}

void OxboltConnectPanel::Activate()
{
    found_global_names.Clear();
    // Global names loaded with the options skip the check, so global_file_found keeps its earlier
    // value.
    if (!model->connect_to_global.Get() || model->loaded_global_names.Count() > 0) return;

    const String global = model->global_model.Get();
    if (IsOxboltGlobalModelName(global)) {
        if (!SetupPage::Readable(global)) {
            SetupPage::ShowConnectGlobalError(this, true);
            return;
        }
        global_file_found = true;
    }

    // Also reached for a path that is no global model name: the list is rebound, but the flag is
    // not set.
    model->global_names = found_global_names;
    global_list->SetItems(&model->global_flags, model->global_names);
}

bool OxboltConnectPanel::IsValid()
{
    if (!global_file_found) return false;
    for (int i = 0; i < model->local_flags.Count(); ++i)
        if (model->local_flags[i]) return true;
    return false;
}
