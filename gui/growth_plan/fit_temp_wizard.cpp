/*
 * Builds the wizard's one page and carries the opener's records into it and back out. Each control
 * is bound to an observable value. For the fitting and template values the page registers itself
 * as observer with a tag, so an edit runs from the control to the value, then to an Update
 * overload, which picks the mixin method that stores it for the front concerned. Two flags gate
 * that path: active is false until SetInputs has finished, and updating is true while code, not
 * the user, changes the values. SetInputs has to come before any edit that should be kept;
 * GetResults reads the page's state.
 */
#include "gui/growth_plan/fit_temp_wizard.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/growth_plan/models/fit_temp_values.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// FOX has separate calls for the two states; this folds them into one flag and accepts a null
// widget.
void Enable(FXWindow* w, bool on)
{
    if (w == nullptr) return;
    if (on) w->enable();
    else w->disable();
}

}  // namespace

// ---- FitTempPanel ----

FXDEFMAP(FitTempPanel) FitTempPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kMeshParameters, FitTempPanel::onCmdMeshParameters),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kConfigureTemplate, FitTempPanel::onCmdConfigureTemplate),
};

// Commands other than the two mapped above fall through to the map of KELWizardPanel.
FXIMPLEMENT(FitTempPanel, KELWizardPanel, FitTempPanelMap, ARRAYNUMBER(FitTempPanelMap))

FitTempPanel::FitTempPanel(FXComposite* parent, FitTempWizard* wizard, CrackGrowth* history)
    : KELWizardPanel(parent, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y), wizard_(wizard), history_(history)
{
    // Stays true to the end of the constructor, so a notification that reaches Update during the
    // set-up returns at once.
    updating = true;
    mesh.LoadSettings();
    // The number of fronts is read once here and fixes the rows of the factor table for the life
    // of the page.
    const int fronts = StepFronts();
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // 1. The fitting of every front, without plot buttons.
    FittingOptionsMixin::Build(column, this, fronts, false, 0, &updating);

    // 2. The template options, without "Display full template".
    auto* templ = new FXGroupBox(column, Tr("Flaw template"), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    BuildOptions(templ, this, nullptr, false);

    // 3. The step quantity, the scale node and the per-front factors.
    auto* ext = new FXGroupBox(column, Tr("Extension"), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(ext, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* kinds = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    distanceButton = new KELRadioButtonObs(&extensionType, FitTempValues::kDistance, kinds, Tr("distance extension  "));
    cyclesButton = new KELRadioButtonObs(&extensionType, FitTempValues::kCycles, kinds, Tr("cycles extension  "));
    timeButton = new KELRadioButtonObs(&extensionType, FitTempValues::kTime, kinds, Tr("time extension  "));
    auto* scale = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    scaleNodeLabel = new FXLabel(scale, Tr("scale node:"));
    scaleNodeField = new KELFloatFieldObs(&scaleNode, scale, 8);
    // Lower and upper bound are the same, so the group is on for one value only: type 0 enables
    // the label and field, 1 and 2 disable them.
    KELEnableGroupObs* scaleGroup = AddEnableGroup(extensionType, FitTempValues::kDistance, FitTempValues::kDistance);
    scaleGroup->AddWidget(scaleNodeLabel);
    scaleGroup->AddWidget(scaleNodeField);

    // 4. One factor (1.0, grow) per front; the table only with two or more fronts.
    for (const GrowthFactor& f : FitTempValues::InitialFactors(fronts)) growthFactors.Append(f.factor, f.grow);
    // With a single front factorTable stays null, yet growthFactors still holds its entry, which
    // GetResults hands back.
    if (FitTempValues::HasFactorTable(fronts)) {
        auto* factors = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
        KTools::List<KTools::String> labels;
        // Labels count from 1 while rows and list entries count from 0: row 0 is labelled "1".
        for (int f = 1; f <= fronts; ++f) labels.Append(KTools::String::Format("%d", f));
        factorTable = new KELChkFloatList(&growthFactors, labels, "grow", "factor", factors);
        FXTable* table = factorTable->Core();
        table->setDefColumnWidth(80);
        table->setColumnWidth(0, 40);
        table->setColumnWidth(1, 75);
        table->setRowHeaderWidth(45);
        // Fewer rows may be visible than exist: three fronts give three rows, two of them in view.
        table->setVisibleRows(FitTempValues::FactorRowsShown(fronts));
        table->getCornerButton()->setText(Tr("front"));
        // The last child of the list is its row of "Select all" and "Unselect all".
        if (!FitTempValues::SelectButtonsShown(fronts) && factorTable->getLast() != nullptr)
            factorTable->getLast()->hide();
    }

    // The fitting group's values (tags 0 to 6) and the template group's front selector, radius
    // and "Set all fronts"; the apply-to mode, the adjustment flag, the extension type, the scale
    // node and the factors are read back only.
    fitType.AddObserver(static_cast<IntObserver*>(this), kTagFitType);
    polyOrder.AddObserver(static_cast<IntObserver*>(this), kTagPolyOrder);
    // Both ends share a tag because either one leads to the same StoreExtrapolation call.
    extrapStart.AddObserver(static_cast<DoubleObserver*>(this), kTagExtrapolation);
    extrapEnd.AddObserver(static_cast<DoubleObserver*>(this), kTagExtrapolation);
    ignoreStart.AddObserver(static_cast<IntObserver*>(this), kTagIgnoredPoints);
    ignoreEnd.AddObserver(static_cast<IntObserver*>(this), kTagIgnoredPoints);
    multPolyRatio.AddObserver(static_cast<IntObserver*>(this), kTagMultPolyRatio);
    movingPolyRange.AddObserver(static_cast<IntObserver*>(this), kTagMovingPolyRange);
    frontShown.AddObserver(static_cast<IntObserver*>(this), kTagFrontShown);
    // The tags of both mixins arrive in the same Update overloads, so within one value type they
    // must not coincide.
    frontSelector.AddObserver(static_cast<IntObserver*>(this), TemplateOptionsMixin::kTagFront);
    radius.AddObserver(static_cast<DoubleObserver*>(this), TemplateOptionsMixin::kTagRadius);
    setAll.AddObserver(static_cast<BoolObserver*>(this), TemplateOptionsMixin::kTagSetAll);

    // Starting values only; SetInputs overwrites both.
    extensionType.Set(FitTempValues::kDistance);
    scaleNode.Set(0.5);
    updating = false;
}

FitTempPanel::~FitTempPanel() = default;

int FitTempPanel::StepFronts() const
{
    // Index -1 means the last step, so the list must be known to be non-empty before it is used.
    return history_ != nullptr && history_->steps.Count() > 0 ? history_->steps[-1].fronts.Count() : 0;
}

// Copies from the list to the table, not back. SetInputs calls it after refilling growthFactors,
// since the table was built on the earlier entries.
void FitTempPanel::ShowFactors()
{
    if (factorTable == nullptr) return;
    const int rows = factorTable->Core()->getNumRows();
    for (int i = 0; i < growthFactors.Count() && i < rows; ++i) {
        factorTable->SetItemChecked(i, growthFactors.Checked(i));
        factorTable->SetValue(i, growthFactors.Value(i));
    }
}

// The new value goes unused: the tag selects the method, which takes no argument and works from
// the page's own members.
void FitTempPanel::Update(double, int tag)
{
    if (updating || !active) return;
    if (tag == kTagExtrapolation) {
        StoreExtrapolation();
    } else if (tag == TemplateOptionsMixin::kTagRadius) {
        RadiusEdited();
    }
}

void FitTempPanel::Update(int value, int tag)
{
    if (updating || !active) return;
    switch (tag) {
    case kTagFitType:
    case kTagPolyOrder:
    case kTagIgnoredPoints:
    case kTagMultPolyRatio:
    case kTagMovingPolyRange:
        StoreCurrentFront();
        break;
    case kTagFrontShown: {
        // Showing another front rewrites the observed fitting values one by one. Going from a
        // front of order 2 to one of order 3 changes polyOrder, and without the guard that would
        // run StoreCurrentFront while the other values still belong to the old front.
        FitGuardSet guard(&updating);
        SelectFront(value);
        break;
    }
    case TemplateOptionsMixin::kTagFront: {
        // The selected front's radius is put into the radius field here; unguarded, that would
        // arrive as kTagRadius and be taken for an edit.
        FitGuardSet guard(&updating);
        FrontSelected();
        break;
    }
    default:
        break;
    }
}

void FitTempPanel::Update(bool value, int tag)
{
    if (updating || !active) return;
    // Only switching on acts. Switching off makes no call, so the radii stay as they are.
    if (tag == TemplateOptionsMixin::kTagSetAll && value) SetAllSwitched();
}

// The dialog gets the page's own mesh record, and the opener sees the outcome through GetResults.
// Returning 1 tells FOX that the command was handled.
long FitTempPanel::onCmdMeshParameters(FXObject*, FXSelector, void*)
{
    RunMeshParameters(mesh);
    return 1;
}

long FitTempPanel::onCmdConfigureTemplate(FXObject*, FXSelector, void*)
{
    // The configured record replaces the working copy; the page's Activate has nothing to do.
    if (RunConfigureTemplate()) Activate();
    return 1;
}

// ---- FitTempWizard ----

FXIMPLEMENT(FitTempWizard, KELWizard, nullptr, 0)

FitTempWizard::FitTempWizard(FXWindow* owner, const FXString& title, const CrackGrowth* history)
    : KELWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10),
      history_(std::make_unique<CrackGrowth>(history != nullptr ? *history : CrackGrowth()))
{
    // history_ is set in the initializer list, before this line, because the page's constructor
    // already counts fronts in it. A null argument became an empty history, which gives 0 fronts.
    page = new FitTempPanel(switcher, this, history_.get());
    AddPage(page, "FitTemp", "");
}

FitTempWizard::~FitTempWizard()
{
    // The page reads the wizard's history copy: it goes first.
    delete page;
    // A deleted FOX window unlinks itself from its parent, so the base destructor, which deletes
    // the remaining children, does not meet the page again. history_ is released after this body.
    page = nullptr;
}

void FitTempWizard::SetInputs(const GrowthParams& growth, const KTools::List<FitFrontParams::FitData>& fits,
                              const Msh3D::MeshParams& mesh, const TemplateParams& templates, int extensionType,
                              double scaleNode, const KTools::List<double>& factors)
{
    FitTempPanel& p = *page;
    // Matters when a page is loaded a second time: it was active until now, and the values of the
    // new load must not be stored as edits.
    p.active = false;

    // 2. The step quantities the load schedule allows.
    const FitTempValues::ExtensionChoices choices = FitTempValues::ChoicesOf(growth);
    Enable(p.cyclesButton, choices.cycles);
    Enable(p.timeButton, choices.time);

    {
        FitGuardSet guard(&p.updating);
        // 3. The fitting of every front, with fit adjustment allowed.
        KTools::List<FitFrontParams::FitData> copy = fits;
        // The list handed over is a local copy, so the opener's const list stays as it was.
        p.LoadFitData(copy);
        // Comes after LoadFitData so that it holds whatever flag the loaded records carry.
        p.autoAdjust.Set(true);

        // 4. The growth factors.
        p.growthFactors.Clear();
        for (const GrowthFactor& f : FitTempValues::FactorsOf(factors, p.StepFronts()))
            p.growthFactors.Append(f.factor, f.grow);
        p.ShowFactors();

        // 5. The meshing and template records.
        p.mesh = mesh;
        p.LoadParams(templates);

        // 6. The extension type and the scale node.
        p.extensionType.Set(extensionType);
        p.scaleNode.Set(scaleNode);
    }
    // Set after the guard's scope has closed; from here on edits are stored.
    p.active = true;
}

void FitTempWizard::GetResults(KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh,
                               TemplateParams& templates, int& extensionType, double& scaleNode,
                               KTools::List<double>& factors)
{
    FitTempPanel& p = *page;
    p.StoreFitData(fits);
    GrowthFactorList entries;
    // Mind the order: GrowthFactor takes the flag first, Append on growthFactors takes the factor
    // first. Swapped Append arguments would still compile, as bool and double convert to each
    // other.
    for (int i = 0; i < p.growthFactors.Count(); ++i)
        entries.Append(GrowthFactor{p.growthFactors.Checked(i), p.growthFactors.Value(i)});
    // Entries (on, 1.0), (on, 0.5), (off, 2.5) become 1.0, 0.5, 0. An entry that is on with factor
    // 0 also yields 0, with a warning in the log.
    factors = FitTempValues::MultipliersOf(entries);
    mesh = p.mesh;
    p.StoreParams(templates);
    extensionType = p.extensionType.Get();
    scaleNode = p.scaleNode.Get();
}

void FitTempWizard::SetTemplateDialogs(const TemplateDialogs& dialogs) { page->dialogs = dialogs; }
