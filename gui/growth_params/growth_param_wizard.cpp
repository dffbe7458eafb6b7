#include "gui/growth_params/growth_param_wizard.hpp"

#include <exception>
#include <fstream>
#include <memory>

#include "gui/growth_params/kink_angle_panel.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/growth_params/models/growth_param_values.hpp"
#include "gui/growth_params/quasi_static_panel.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

// ---- GrowthTypePanel ----

FXDEFMAP(GrowthTypePanel) GrowthTypePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthTypePanel::ID_BROWSE, GrowthTypePanel::onCmdBrowse),
};

FXIMPLEMENT(GrowthTypePanel, KELWizardPanel, GrowthTypePanelMap, ARRAYNUMBER(GrowthTypePanelMap))

GrowthTypePanel::GrowthTypePanel(FXComposite* parent, ObsGrowthParams* bundle, GrowthParamWizard* owner)
    : KELWizardPanel(parent), values(bundle), wizard(owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    new KELRadioButtonObs(&values->growthType, GrowthParamValues::kSubcritical, column,
                          Tr("Subcritical crack growth (fatigue, SCC, creep, etc.)"));
    new KELRadioButtonObs(&values->growthType, GrowthParamValues::kQuasiStatic, column, Tr("Quasi-static crack growth"));
    auto* user = new KELRadioButtonObs(&values->growthType, GrowthParamValues::kUserDefined, column,
                                       Tr("User defined crack growth"));
    userGroup = AddEnableGroup(values->userGrowthAvailable);
    userGroup->AddWidget(user);
    // The group follows the value from its next change on: take the current state now.
    userGroup->Update(values->userGrowthAvailable.Get(), -1);

    auto* fileRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 8, 0);
    new FXLabel(fileRow, Tr("Read growth parameters from file:  "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new FXButton(fileRow, Tr("Browse"), nullptr, this, ID_BROWSE, BUTTON_NORMAL);
}

GrowthTypePanel::~GrowthTypePanel() = default;

int GrowthTypePanel::NextPage() { return GrowthParamValues::TypePageNext(*values); }

long GrowthTypePanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    const KTools::String description = KTools::Translate("growth parameters");
    if (!AskOpenFile(this, KelStrings{"txt", "cgp"}, KelStrings{description, description}, in, path,
                     KTools::Translate("Crack growth parameters")))
        return 1;
    try {
        KTools::FileIterator it(in, 0);
        values->fileParams.Read(it);
    } catch (const std::exception&) {  // any failure of the reader is a malformed file
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File Format Error"),
                                      WithPath("Format error in file (%s)", path));
        return 1;
    }
    if (GrowthParamValues::FileParamsComplete(values->fileParams)) {
        values->fileParams.saved_file_name = path;
        values->readFromFile = true;
        if (wizard != nullptr) wizard->Next();
    } else if (wizard != nullptr) {
        const GrowthParams read = values->fileParams;
        wizard->SetGrowthParams(read);
    }
    return 1;
}

// ---- GrowthParamWizard ----

GrowthParamWizard::GrowthParamWizard(FXWindow* owner, int codes, int code, const CrackGrowth* growth,
                                     const LoadStepMap* loadSteps, bool option, bool showTypePage)
    : KELVsWizard(owner),
      loadStepMap(loadSteps != nullptr ? *loadSteps : LoadStepMap()),
      modelCode(code),
      crackGrowth(growth),
      loadStepOption(option),
      planarOnly(GrowthParamValues::PlanarOnly(growth))
{
    if (showTypePage) {
        typePage = new GrowthTypePanel(NewStepFrame(), &values, this);
        AddPage(typePage, KTools::Translate("Growth Type"), "type", KELSuccessorList{"kink", ""});
    }
    kinkPage = new KinkAnglePanel(NewStepFrame(), &values, planarOnly);
    AddPage(kinkPage, KTools::Translate("Kink angle model"), "kink", KELSuccessorList{"subcrit", "qs"});
    // The page reads the history only (its map of the last crack step).
    lifePage = new LifePanel(NewStepFrame(), codes, modelCode, crackGrowth, &loadStepMap,
                             loadStepOption ? 1 : 0, true);
    AddPage(lifePage, KTools::Translate("Subcritical growth parameters"), "subcrit", KTools::String());
    qsPage = new QuasiStaticPanel(NewStepFrame(), &values, loadStepOption, codes);
    AddPage(qsPage, KTools::Translate("Quasi-static growth parameters"), "qs", KTools::String());
}

GrowthParamWizard::~GrowthParamWizard()
{
    // The step dialogs and their pages go first: their widgets are bound to the bundle and the
    // map copy, which are destroyed after this body.
    for (KELWizardDBox* step : steps) delete step;
    steps.Clear();
    history.Clear();
}

void GrowthParamWizard::SetGrowthParams(const GrowthParams& params)
{
    GrowthParamValues::SetGrowthParams(values, params, planarOnly, GrowthParamValues::CurrentUserHooks(),
                                       [this](const GrowthParams& record) { lifePage->SetGrowthParams(record); });
    // A record that holds no load-step map of its own (a parameters file of quasi-static growth)
    // picks its steps from the model's map rather than from none.
    if (!params.load_step_map) values.qsLoadStepMap = loadStepMap;
    qsPage->display->SetLoadSteps(values.qsLoads, values.qsLoadStepMap, modelCode);
}

void GrowthParamWizard::GetGrowthParams(GrowthParams& out)
{
    if (!values.readFromFile && values.growthType.Get() == GrowthParamValues::kQuasiStatic) {
        values.qsLoads = qsPage->display->steps;  // the copy's step index starts empty
        values.qsLoadStepMap = qsPage->display->map;
    }
    GrowthParamValues::GetGrowthParams(values, out, [this](GrowthParams& record) {
        lifePage->GetGrowthParams(record);
        // The map the page's schedule refers to; a page without one leaves the record's as it was.
        if (lifePage->params.loadStepMap)
            record.load_step_map = std::make_unique<LoadStepMap>(*lifePage->params.loadStepMap);
    });
}
