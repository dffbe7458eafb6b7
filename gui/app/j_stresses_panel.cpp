/*
 * Builds the page from two radio buttons sharing one observed integer and a check box on an
 * observed flag; callers work with those two values, not with the controls.
 */
#include "gui/app/j_stresses_panel.hpp"

#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(JStressesPanel, KELDialogPanel, nullptr, 0)

using namespace FX;

JStressesPanel::JStressesPanel(FXComposite* parent, KELDataMixin* data)
    : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    linearButton = new KELRadioButtonObs(&stressChoice, kLinearElastic, column,
                                         KTools::Translate("Linear elastic stresses computed from displacements"));
    nonlinearButton = new KELRadioButtonObs(&stressChoice, kNonlinear, column,
                                            KTools::Translate("Nonlinear stresses read from results file"));
    finiteStrainsButton = new KELCheckButtonObs(&finiteStrains, column, KTools::Translate("Finite strains"));
    // The check box follows the radio choice: at the initial value 0 it is disabled, at 1 enabled.
    AddEnableGroup(stressChoice, kNonlinear, -1)->AddWidget(finiteStrainsButton);
    // Each value is set to what it already holds, so neither changes, after the controls and the
    // enable group are in place.
    stressChoice.Set(stressChoice.Get());
    finiteStrains.Set(finiteStrains.Get());
}
