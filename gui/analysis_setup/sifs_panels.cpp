/*
 * Lets the engineer choose how stress intensity factors are computed and, on a further page, which
 * stresses are used. Each panel binds its widgets to observable values, and enable groups tie
 * dependent widgets to those values. The method panel also keeps a full copy of the parameters:
 * SetOptions fills it, an accepted "Advanced Parameters" dialog changes three of its values, and
 * GetOptions returns it with the method now selected. SetOptions should therefore come before
 * GetOptions, or the values without a widget are not the caller's.
 */
#include "gui/analysis_setup/sifs_panels.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// The "Advanced Parameters" dialog opens where the engineer just clicked: whoever runs it (the
// production prompter places dialogs over their owner) gets the cursor placement.
class CursorPlacedDialog : public KELDialogBox {
public:
    using KELDialogBox::KELDialogBox;
    FXuint execute(FXuint) override { return KELDialogBox::execute(PLACEMENT_CURSOR); }
};

}  // namespace

// Both "Advanced" buttons send this one selector; the handler tells them apart by the selected
// method.
FXDEFMAP(SifsPanel) SifsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, SifsPanel::ID_ADVANCED, SifsPanel::OnAdvanced),
};
FXIMPLEMENT(SifsPanel, KELDialogPanel, SifsPanelMap, ARRAYNUMBER(SifsPanelMap))

SifsPanel::SifsPanel(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    FXGroupBox* titled = new FXGroupBox(column, KTools::Translate("Stress Intensity Factor Computation Method"),
                                        FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
    FXVerticalFrame* inner = new FXVerticalFrame(titled, LAYOUT_FILL_X);
    FXGroupBox* untitled = new FXGroupBox(inner, FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    // Two columns filled row by row: a method on the left, its "Advanced" button on the right. The
    // order in which the children are created is thus the layout.
    FXMatrix* grid = new FXMatrix(untitled, 2, FXuint(MATRIX_BY_COLUMNS) | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X, 0, 0, 0, 0, 4,
                                  4, 4, 4, 4, 4);
    const FXuint buttonOpts = FXuint(FRAME_RAISED) | FRAME_THICK | JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

    // The array is indexed by the method's own value, which lets SetOptions reach a button by
    // method.
    methodButton[SifCompParams::M_INTEGRAL] =
        new KELRadioButtonObs(&method, SifCompParams::M_INTEGRAL, grid,
                              KTools::Translate("Interaction Integral / M-Integral (most accurate)"));
    mIntegralAdvanced =
        new FXButton(grid, KTools::Translate("Advanced"), nullptr, this, ID_ADVANCED, buttonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
    methodButton[SifCompParams::DISP_CORR] = new KELRadioButtonObs(
        &method, SifCompParams::DISP_CORR, grid, KTools::Translate("Displacement Correlation (least accurate)"));
    // Fills the right-hand cell of a method without advanced parameters; without it the VCCT
    // button would move up into that cell.
    new FXLabel(grid, FXString());
    methodButton[SifCompParams::VCCT] = new KELRadioButtonObs(
        &method, SifCompParams::VCCT, grid, KTools::Translate("Virtual Crack Closure Techique (VCCT)"));
    vcctAdvanced =
        new FXButton(grid, KTools::Translate("Advanced"), nullptr, this, ID_ADVANCED, buttonOpts, 0, 0, 0, 0, 12, 12, 2, 2);

    // Each "Advanced" button follows its own method, so the dialog can be opened only for the
    // method that is selected.
    AddEnableGroup(method, SifCompParams::M_INTEGRAL, -1)->AddWidget(mIntegralAdvanced);
    AddEnableGroup(method, SifCompParams::VCCT, -1)->AddWidget(vcctAdvanced);
    // Leaves the value as it is, but sets it once more now that the buttons and groups are
    // attached, so that they start out in step with it.
    method.Set(method.Get());
}

void SifsPanel::SetOptions(const SifCompParams& params, const TemplateParams& templates)
{
    options_ = params;
    // Undoes what an earlier call disabled, since the panel may be given another template; each
    // method needs its button in the array by now.
    for (KELRadioButtonObs* button : methodButton) button->enable();
    method.Set(params.sif_method);
    // The element type at the crack front limits the methods: collapsed bricks rule out VCCT, and
    // tetrahedra leave only displacement correlation.
    if (templates.front_elem_type == TemplateParams::COLLAPSED_BRICK) {
        methodButton[SifCompParams::VCCT]->disable();
    } else if (templates.front_elem_type == TemplateParams::TET) {
        methodButton[SifCompParams::M_INTEGRAL]->disable();
        methodButton[SifCompParams::VCCT]->disable();
        // Overrides the method set above: parameters asking for M_INTEGRAL on a TET front come
        // back from GetOptions as DISP_CORR.
        method.Set(SifCompParams::DISP_CORR);
    }
}

void SifsPanel::GetOptions(SifCompParams& params) const
{
    // The whole copy goes first and the method second, because the copy still holds the method
    // that was loaded and would otherwise overwrite the engineer's choice.
    params = options_;
    params.sif_method = method.Get();
}

long SifsPanel::OnAdvanced(FXObject*, FXSelector, void*)
{
    CursorPlacedDialog dialog(this, KTools::Translate("Advanced Parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10,
                              10, 10);
    // The panel belongs to the dialog's container and goes with it, so its values are read while
    // the dialog still exists. Thermal terms are shown for the M-integral only.
    SifsAdvancedPanel* panel =
        new SifsAdvancedPanel(dialog.container, method.Get() == SifCompParams::M_INTEGRAL, &dialog);
    // The thermal values travel through the dialog even when their row is hidden, so a change
    // of method leaves them as they were.
    panel->thermalTerms.Set(options_.do_therm_terms);
    panel->refTemp.Set(options_.ref_temp);
    panel->largeRotations.Set(options_.large_rotations);
    // Cancel leaves the stored copy untouched. Accepted values go to that copy only and reach the
    // caller with the next GetOptions.
    if (UiPrompter::Current().RunModal(dialog) != 0) {
        options_.do_therm_terms = panel->thermalTerms.Get();
        options_.ref_temp = panel->refTemp.Get();
        options_.large_rotations = panel->largeRotations.Get();
    }
    return 1;
}

FXIMPLEMENT(SifsAdvancedPanel, KELDialogPanel, nullptr, 0)

SifsAdvancedPanel::SifsAdvancedPanel(FXComposite* parent, bool showThermal, KELDataMixin* data)
    : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Only the widgets depend on `showThermal`; the thermal values exist either way, and the
    // caller can set and read them.
    if (showThermal) {
        thermalButton = new KELCheckButtonObs(&thermalTerms, column, KTools::Translate("Include Thermal Terms"));
        FXHorizontalFrame* row = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 25, 0, 0, 0);
        refTempLabel = new FXLabel(row, KTools::Translate("Reference Temperature = "));
        refTempField = new KELFloatFieldObs(&refTemp, row, 10, nullptr, 0,
                                            FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
        // The temperature and its label can be used only while thermal terms are included.
        KELEnableGroupObs* group = AddEnableGroup(thermalTerms);
        group->AddWidget(refTempLabel);
        group->AddWidget(refTempField);
    }
    rotationsButton = new KELCheckButtonObs(&largeRotations, column, KTools::Translate("Large Rotations (small strains)"));
    // Sets each value to itself after the widgets are bound, so that they show the starting
    // values; the caller sets the real ones afterwards.
    thermalTerms.Set(thermalTerms.Get());
    refTemp.Set(refTemp.Get());
    largeRotations.Set(largeRotations.Get());
}

FXIMPLEMENT(JStressesPanel, KELDialogPanel, nullptr, 0)

JStressesPanel::JStressesPanel(FXComposite* parent, KELDataMixin* data)
    : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    linearButton = new KELRadioButtonObs(&stressChoice, kLinearElastic, column,
                                         KTools::Translate("Linear elastic stresses computed from displacements"));
    nonlinearButton = new KELRadioButtonObs(&stressChoice, kNonlinear, column,
                                            KTools::Translate("Nonlinear stresses read from results file"));
    finiteStrainsButton = new KELCheckButtonObs(&finiteStrains, column, KTools::Translate("Finite strains"));
    // Finite strains can be chosen only with the nonlinear stresses. Disabling the box does not
    // clear `finiteStrains`, so a reader of the values has to look at `stressChoice` as well.
    AddEnableGroup(stressChoice, kNonlinear, -1)->AddWidget(finiteStrainsButton);
    // Done after the group is attached, so that the check box starts enabled or disabled to suit
    // the initial choice.
    stressChoice.Set(stressChoice.Get());
    finiteStrains.Set(finiteStrains.Get());
}
