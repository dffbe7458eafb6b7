#include "gui/analysis_setup/oxbolt/oxbolt_connect_panel.hpp"

#include "gui/analysis_setup/models/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_toggle_lists.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXDEFMAP(OxboltConnectPanel) OxboltConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, OxboltConnectPanel::ID_VIEW_COMMAND, OxboltConnectPanel::OnViewCommand),
};
FXIMPLEMENT(OxboltConnectPanel, KELWizardPanel, OxboltConnectPanelMap, ARRAYNUMBER(OxboltConnectPanelMap))

using SetupPage::kGroupOpts;
using SetupPage::kListGroupOpts;
using SetupPage::Readable;
using SetupPage::Row;

OxboltConnectPanel::OxboltConnectPanel(FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;

    // The local names in the order the model gives them, none ticked.
    List<String> localNames;
    if (fem_model != nullptr) fem_model->GetUserSetNames(localNames);
    model->local_names = localNames;
    model->local_flags.Clear();
    const bool off = false;
    for (int i = 0; i < localNames.Count(); ++i) model->local_flags.Append(&off);
    model->global_flags.Clear();

    auto* outer = new FXGroupBox(this, "Oxbolt local/global model connection:",
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL_X);
    auto* box = new FXGroupBox(boxes, "", kListGroupOpts);
    // A vertical frame shares its height among the rows that fill; the group box alone would
    // give it all to the first.
    auto* main = new FXVerticalFrame(box, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* typeRow = Row(main);
    new KELRadioButtonObs(&model->connection_type, 0, typeRow, "Merge nodes");
    new KELRadioButtonObs(&model->connection_type, 1, typeRow, "Constraint equations");
    new KELRadioButtonObs(&model->connection_type, 2, typeRow, "Contact conditions");

    auto* localBox = new FXGroupBox(Row(main, LAYOUT_FILL), "Local node set/surface(s) to merge/constrain:", kListGroupOpts);
    auto* localFrame = new FXVerticalFrame(localBox, LAYOUT_FILL);
    local_list = new KELToggleList(&model->local_flags, model->local_names, localFrame, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);

    auto* globalBox =
        new FXGroupBox(Row(main, LAYOUT_FILL), "Global node set/surface(s) to merge/constrain:", kListGroupOpts);
    auto* globalFrame = new FXVerticalFrame(globalBox, LAYOUT_FILL);
    global_list = new KELToggleList(&model->global_flags, model->global_names, globalFrame, nullptr, 0,
                                    FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    AddEnableGroup(model->connection_type, 0, 2)->AddWidget(global_list);

    auto* commandRow = Row(new FXGroupBox(outer, "Command:", kGroupOpts));
    viewCommandButton = new FXButton(commandRow, " View/Edit Command ", nullptr, this, ID_VIEW_COMMAND);
    new FXFrame(commandRow, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 10, 0);
    if (static_analysis) {
        new FXLabel(commandRow, "          ");
        fileOnlyCheck = new KELCheckButtonObs(&model->file_only, commandRow, "Write files but DO NOT run analysis");
    }

    // The enable group follows the connection type from its first notification: give it one.
    model->connection_type.Set(model->connection_type.Get());
}

void OxboltConnectPanel::Activate()
{
    found_global_names.Clear();
    if (!model->connect_to_global.Get() || model->loaded_global_names.Count() > 0) return;

    const String global = model->global_model.Get();
    if (IsOxboltGlobalModelName(global)) {
        if (!Readable(global)) {
            SetupPage::ShowConnectGlobalError(this, true);
            return;
        }
        global_file_found = true;
    }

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

long OxboltConnectPanel::OnViewCommand(FXObject*, FXSelector, void*)
{
    SetupPage::EditConnectCommand(this, "Oxbolt Command Line", wizard, model->command,
                                  [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
