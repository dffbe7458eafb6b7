/*
 * Builds the wizard that defines a crack-face traction and the shorter ones that edit a traction
 * of a known kind. Pages exchange values through named entries that hold addresses of variables,
 * so those variables must live as long as the entries are used. AddPage lists a page's successors
 * by name and NextPage returns an index into that list, which ties the order of the names to the
 * page's rule. The defining wizard branches by traction type, while an edit wizard has the kind
 * fixed and calls Finish last. Tables and surface ids are fetched from the pages through Get
 * methods.
 */
#include "gui/tractions/traction_wizard.hpp"

#include <algorithm>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/external_pages.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "gui/tractions/models/traction_wizard_rules.hpp"
#include "gui/tractions/traction_pages.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
namespace Keys = TractionKeys;
namespace Rules = TractionWizardRules;
using KTools::Translate;

// ---- TractTypePanel ----

FXDEFMAP(TractTypePanel) TractTypePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TractTypePanel::ID_ADVANCED, TractTypePanel::onCmdAdvanced),
};
FXIMPLEMENT(TractTypePanel, KELWizardPanel, TractTypePanelMap, ARRAYNUMBER(TractTypePanelMap))

TractTypePanel::TractTypePanel(FXComposite* parent, KELVsWizard* owner, const KTools::FemModel* femModel, int code)
    : KELWizardPanel(parent, LAYOUT_FILL), model(femModel), modelCode(code), wizard(owner)
{
    data = owner;
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL);
    auto* group = new FXGroupBox(frame, Translate("Crack Face Traction/Residual Stress Type"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* radios = new FXVerticalFrame(group, LAYOUT_FILL_X);
    static const char* const kLabels[] = {"Constant Crack Face Pressure",
                                          "1-D Radial Residual Stress Distribution",
                                          "2-D Radial Residual Stress Distribution",
                                          "1-D Polynomial Traction Distribution",
                                          "Surface Treatment Residual Stress Distribution",
                                          "Residual Stress Defined On a Mesh"};
    // The position of a label fixes its number: label i sets tract_type to i + 1, so the fourth,
    // polynomial, gives 4. The same numbers select the successor in NextPage and are the kinds the
    // edit wizards pass to their base, so reordering the labels means changing those too.
    for (int i = 0; i < 6; ++i) new KELRadioButtonObs(&tract_type, i + 1, radios, Translate(kLabels[i]));
    tract_type.Set(1);
    new FXButton(frame, Translate("Advanced"), nullptr, this, ID_ADVANCED, BUTTON_NORMAL);

    // The entries point at members of this panel, so a later change by Advanced shows in them
    // without registering again. The kind must match the member's type: tract_type is an ObsInt
    // here, while the edit wizards register a plain int under the same key.
    owner->InsertData(Keys::kTractType, KELDataMixin::kObsInt, &tract_type);
    owner->InsertData(Keys::kLoadStep, KELDataMixin::kInt, &load_step);
    owner->InsertData(Keys::kAmplitude, KELDataMixin::kString, &amplitude);
}

int TractTypePanel::NextPage() { return Rules::TypeNextPage(tract_type.Get()); }

long TractTypePanel::onCmdAdvanced(FXObject*, FXSelector, void*)
{
    // Built anew each time: it always opens with the defaults.
    KELDialogBox dialog(this, FXString(Translate("Advanced options")));
    // The panel is a child of the dialog on the stack and goes with it, so what is accepted has to
    // be copied into the members before returning.
    auto* panel = new AdvancedPanel(dialog.container, &dialog, model, modelCode);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    load_step = Rules::AcceptedLoadStep(panel->load_step_mode.Get(), panel->load_step_index.Get());
    // The index counts in amplitudeNames, the list the dialog's own list box was filled from, so
    // both must come from the same panel.
    amplitude = Rules::AcceptedAmplitude(panel->variation.Get(), panel->amplitude_index.Get(), panel->amplitudeNames);
    return 1;
}

// ---- AdvancedPanel ----

FXIMPLEMENT(AdvancedPanel, KELDialogPanel, nullptr, 0)

AdvancedPanel::AdvancedPanel(FXComposite* parent, KELDialogBox* dialog, const KTools::FemModel* model, int modelCode)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL);

    auto* stepGroup = new FXGroupBox(frame, Translate("Load Step"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new KELRadioButtonObs(&load_step_mode, 0, stepGroup, Translate("Create new load step"));
    new KELRadioButtonObs(&load_step_mode, 1, stepGroup, Translate("Add to existing load step"));
    auto* stepRow = new FXHorizontalFrame(stepGroup, LAYOUT_FILL_X);
    auto* stepLabel = new FXLabel(stepRow, Translate("Load step: "));
    auto* stepList = new KELIntListBoxObs(&load_step_index, stepRow);
    loadStepList = stepList;
    KELEnableGroupObs* stepEnable = AddEnableGroup(load_step_mode, 1, 1);
    stepEnable->AddWidget(stepLabel);

    const int entries = model != nullptr ? model->loadSteps.Count() : 1;
    for (const KTools::String& item : Rules::LoadStepItems(entries)) stepList->appendItem(item.CStr());
    stepList->setNumVisible(Rules::ListRows(entries - 1));
    if (Rules::LoadStepListEnabled(entries)) {
        stepEnable->AddWidget(stepList);
    } else {
        // Disabled and kept out of the group: as a member it would be enabled again as soon as
        // mode 1 is chosen.
        stepList->disable();
    }

    // For other codes the variation group isn't built: amplitudeList stays null, amplitudeNames
    // empty and variation ends at 0.
    if (modelCode == 4) {
        if (model != nullptr)
            for (auto it = model->amplitudes.Begin(); it.Valid(); it.Next()) {
                const KTools::FemModel::Amplitude& a = it.Value();
                // Amplitudes with an id of 0 or below, or without points, are not offered. The
                // order of appending gives amplitude_index its meaning.
                if (a.id > 0 && a.points.Count() > 0) amplitudeNames.Append(a.name);
            }
        auto* varGroup =
            new FXGroupBox(frame, Translate("Variation"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
        new KELRadioButtonObs(&variation, 0, varGroup, Translate("Constant traction"));
        auto* vary = new KELRadioButtonObs(&variation, 1, varGroup, Translate("Vary with amplitude function"));
        auto* ampRow = new FXHorizontalFrame(varGroup, LAYOUT_FILL_X);
        auto* ampLabel = new FXLabel(ampRow, Translate("Function: "));
        auto* ampList = new KELIntListBoxObs(&amplitude_index, ampRow);
        amplitudeList = ampList;
        for (const KTools::String& item : Rules::AmplitudeItems(amplitudeNames)) ampList->appendItem(item.CStr());
        ampList->setNumVisible(Rules::ListRows(amplitudeNames.Count()));
        has_amplitudes.Set(amplitudeNames.Count() > 0);

        // Without amplitude names the second button is disabled, so variation stays at constant.
        // The label below needs both conditions: names to offer, and variation 1.
        AddEnableGroup(has_amplitudes)->AddWidget(vary);
        KELEnableAndGroupObs* both = AddAndGroup();
        both->AddBoolCondition(has_amplitudes);
        both->AddIntCondition(variation, 1);
        both->AddWidget(ampLabel);
        // One name or none: nothing to choose in the list itself.
        if (amplitudeNames.Count() > 1)
            both->AddWidget(ampList);
        else
            ampList->disable();
    }
    // The defaults again, so that the buttons and groups show them.
    load_step_mode.Set(1);
    // load_step_mode and variation hold 0 from the start. Going to 1 and back makes a real change
    // of each, which their observers can follow, and ends at 0 again.
    load_step_mode.Set(0);
    variation.Set(1);
    variation.Set(0);
    // This flag can have either value here, so it is read first, flipped and put back: true goes
    // to false and returns to true.
    const bool any = has_amplitudes.Get();
    has_amplitudes.Set(!any);
    has_amplitudes.Set(any);
}

// ---- CrackTractionWizard ----

namespace {

// The distribution pages' successors: "Temp" or the end, chosen by their NextPage.
KELSuccessorList TempOrEnd() { return KELSuccessorList{"Temp", ""}; }

}  // namespace

CrackTractionWizard::CrackTractionWizard(FXWindow* parent, const ViewCameraSet& cameras,
                                         const KTools::FemModel* model, int codeMask, int modelCode)
    : KELVsWizard(parent)
{
    typePage = new TractTypePanel(NewStepFrame(), this, model, modelCode);
    // The order of the successors must follow tract_type 1 to 6, since NextPage returns tract_type
    // - 1: the 2-D radial type, 3, gives index 2, Rad2D.
    AddPage(typePage, Translate("Select Crack Traction Type"), "Type",
            KELSuccessorList{"ConstP", "Rad1D", "Rad2D", "Poly1D", "SurfT", "Mesh"});
    AddPage(new ConstPressPanel(NewStepFrame(), this), Translate("Constant Crack Pressure"), "ConstP", TempOrEnd());
    rad1DPage = new Radial1DPressPanel(NewStepFrame(), this);
    AddPage(rad1DPage, Translate("1D Radial Distribution"), "Rad1D", TempOrEnd());
    rad2DPage = new Radial2DPressPanel(NewStepFrame(), this);
    AddPage(rad2DPage, Translate("2D Radial Distribution"), "Rad2D", TempOrEnd());
    AddPage(new Polynomial1DPressPanel(NewStepFrame(), this), Translate("1D Polynomial Distribution"), "Poly1D",
            TempOrEnd());
    // Surface treatment takes two pages: this one has a single successor, and the choice between
    // Temp and the end is left to SurfS.
    AddPage(new SurfTreatPanel(NewStepFrame(), this), Translate("Surface Treatment Residual Stress"), "SurfT",
            KTools::String("SurfS"));
    // The selection page only reads the model (it shows it and picks its surfaces).
    surfSPage = new SurfTreatSelectPanel(NewStepFrame(), this, cameras, const_cast<KTools::FemModel*>(model));
    AddPage(surfSPage, Translate("Select Treatment Surfaces"), "SurfS", TempOrEnd());
    AddPage(new MeshTractPanel(NewStepFrame(), this, codeMask, modelCode, true),
            Translate("Residual Stress Distribution"), "Mesh", TempOrEnd());
    tempPage = new TempPanel(NewStepFrame(), this, modelCode);
    AddPage(tempPage, Translate("Set Temperature"), "Temp", KTools::String());

    // && binds tighter than ?:, so a null model gives 0 and HasTempLoads isn't called on it. The
    // constant pressure page's NextPage depends on this flag to decide whether Temp follows.
    has_temp = model != nullptr && model->HasTempLoads() ? 1 : 0;
    InsertData(Keys::kHasTemp, KELDataMixin::kInt, &has_temp);
    double reference = 0.0;
    // The page keeps its own start value when the model has no reference temperature; `reference`
    // is used only if GetRefTemp reports success.
    if (model != nullptr && model->GetRefTemp(reference)) tempPage->ConstantTemp().Set(reference);
}

void CrackTractionWizard::GetRadial1DTable(KTools::InterpFunc& table) const { table = rad1DPage->Distribution(); }

void CrackTractionWizard::GetRadial2DTable(KTools::InterpTable& table) const { rad2DPage->GetDistribution(table); }

void CrackTractionWizard::GetTreatmentSurfaces(KTools::List<int>& ids) const
{
    // Emptied here, so that the result doesn't depend on what the caller left in the list.
    ids.Clear();
    surfSPage->SelectedSurfaces(ids);
}

// ---- Edit wizards ----

CrackTractEditWizardBase::CrackTractEditWizardBase(FXWindow* parent, int kind) : KELVsWizard(parent), tract_type(kind) {}

// Runs at the end of each edit constructor, with the same withTemperature that went to After();
// otherwise a page would name a Temp successor that isn't registered, or Temp would be registered
// and not reached. has_temp becomes 1 here even without the page, so a caller that wants 0 must
// set it after construction.
void CrackTractEditWizardBase::Finish(int modelCode, bool withTemperature)
{
    if (withTemperature) AddPage(new TempPanel(NewStepFrame(), this, modelCode), Translate("Set Temperature"), "Temp",
                                 KTools::String());
    has_temp = 1;
    InsertData(Keys::kHasTemp, KELDataMixin::kInt, &has_temp);
    InsertData(Keys::kTractType, KELDataMixin::kInt, &tract_type);
}

// The base gets kind 1, the number the type page uses for constant pressure. The pressure itself
// travels through an entry, so no page pointer is kept.
CrackTractEditConstWizard::CrackTractEditConstWizard(FXWindow* parent, const KTools::String& title, int modelCode,
                                                     bool withTemperature)
    : CrackTractEditWizardBase(parent, 1)
{
    AddPage(new ConstPressPanel(NewStepFrame(), this), title, "ConstP", After(withTemperature));
    Finish(modelCode, withTemperature);
}

CrackTractEditRad1DWizard::CrackTractEditRad1DWizard(FXWindow* parent, const KTools::String& title, int modelCode,
                                                     bool withTemperature)
    : CrackTractEditWizardBase(parent, 2)
{
    page = new Radial1DPressPanel(NewStepFrame(), this);
    AddPage(page, title, "Rad1D", After(withTemperature));
    Finish(modelCode, withTemperature);
}

void CrackTractEditRad1DWizard::GetRadial1DTable(KTools::InterpFunc& table) const { table = page->Distribution(); }

CrackTractEditRad2DWizard::CrackTractEditRad2DWizard(FXWindow* parent, const KTools::String& title, int modelCode,
                                                     bool withTemperature)
    : CrackTractEditWizardBase(parent, 3)
{
    page = new Radial2DPressPanel(NewStepFrame(), this);
    AddPage(page, title, "Rad2D", After(withTemperature));
    Finish(modelCode, withTemperature);
}

void CrackTractEditRad2DWizard::GetRadial2DTable(KTools::InterpTable& table) const { page->GetDistribution(table); }

CrackTractEditPoly1DWizard::CrackTractEditPoly1DWizard(FXWindow* parent, const KTools::String& title, int modelCode,
                                                       bool withTemperature)
    : CrackTractEditWizardBase(parent, 4)
{
    AddPage(new Polynomial1DPressPanel(NewStepFrame(), this), title, "Poly1D", After(withTemperature));
    Finish(modelCode, withTemperature);
}

CrackTractEditSurfTWizard::CrackTractEditSurfTWizard(FXWindow* parent, const KTools::String& title,
                                                     const ViewCameraSet& cameras, const KTools::FemModel* model,
                                                     int modelCode, bool withTemperature)
    : CrackTractEditWizardBase(parent, 5)
{
    // The caller's title goes to the first page only; the surface page has a fixed one and carries
    // the successor chosen by After().
    AddPage(new SurfTreatPanel(NewStepFrame(), this), title, "SurfT", KTools::String("SurfS"));
    page = new SurfTreatSelectPanel(NewStepFrame(), this, cameras, const_cast<KTools::FemModel*>(model));
    AddPage(page, Translate("Select Treatment Surfaces"), "SurfS", After(withTemperature));
    Finish(modelCode, withTemperature);
}

void CrackTractEditSurfTWizard::GetTreatmentSurfaces(KTools::List<int>& ids) const
{
    ids.Clear();
    page->SelectedSurfaces(ids);
}

// Kind 6 is used for strain as well as stress; the `stress` argument passed on to the page tells
// them apart.
CrackTractExternalWizard::CrackTractExternalWizard(FXWindow* parent, const KTools::String& title, int codeMask,
                                                   int modelCode, bool withTemperature, bool stress)
    : CrackTractEditWizardBase(parent, 6)
{
    page = new MeshTractPanel(NewStepFrame(), this, codeMask, modelCode, stress);
    AddPage(page, title, "Mesh", After(withTemperature));
    Finish(modelCode, withTemperature);
}
