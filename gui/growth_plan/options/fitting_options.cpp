/*
 * Builds the front-fitting controls inside a host page's composite and binds them to observed
 * values that the object itself holds. Build has to run first: it records the front count and the
 * guard flag, creates the widgets and keeps pointers to the fit-type buttons and number fields.
 * With a host panel, enable groups then tie the fields to the fit type and the front selector to
 * the apply choice. RestrictForClosedFronts later sets the state of the kept widgets directly,
 * following the rules computed by the base class.
 */
#include "gui/growth_plan/options/fitting_options.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

/// The fit-type buttons in the order they stand, with their codes.
struct FitButton {
    const char* label;
    int code;
};
// Positions matter as well as codes: Build stores button i in fitTypeButtons[i], and
// RestrictForClosedFronts pairs its seven flags with the same positions. A reordering has to be
// made in both places. NOFIT_NOEXTRAP has no entry, so no button is checked while that type is
// set.
const FitButton kFitButtons[7] = {
    {"KinkAngle/Extension poly fit", FitFrontParams::KINK_EXTEN_POLY},
    {"Fixed order poly through points", FitFrontParams::FIXED_ORDER_POLY},
    {"Multiple poly through points", FitFrontParams::MULTIPLE_POLY},
    {"Hermitian closed poly", FitFrontParams::HERMITIAN},
    {"Cubic spline", FitFrontParams::CUBIC_SPLINE},
    {"Moving polynomial", FitFrontParams::MOVING_POLY},
    {"No smoothing", FitFrontParams::NOFIT_EXTRAP},
};

void Enable(FXWindow* w, bool on)
{
    // The pointer arrays start out null, so the loops in RestrictForClosedFronts pass over widgets
    // that Build has not created yet.
    if (w == nullptr) return;
    if (on) w->enable();
    else w->disable();
}

}  // namespace

void FittingOptionsMixin::Build(FXComposite* parent, KELDialogPanel* host, int fronts, bool plotButtons,
                                FXuint firstPlotId, bool* updatingGuard)
{
    // Must come before the controls, because numFronts decides below whether the apply row exists
    // and how many entries the selector gets.
    SetFrontCount(fronts);
    SetUpdatingGuard(updatingGuard);
    auto* group = new FXGroupBox(parent, Tr("Front fitting options"), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);

    if (numFronts >= 2) {
        auto* row = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(row, Tr("Apply fit to:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        new KELRadioButtonObs(&applyTo, kApplyAll, row, Tr("all"));
        new KELRadioButtonObs(&applyTo, kApplyIndividual, row, Tr("individual"));
        auto* frontLabel = new FXLabel(row, Tr("Fit front:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        KTools::List<KTools::String> labels;
        for (int i = 0; i < numFronts; ++i) labels.Append(KTools::String(i + 1));
        auto* combo = new KELIntComboBoxObs(&frontShown, selectorValues, labels, row, 4, nullptr, 0,
                                            FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK);
        // The list opens with one line per front up to ten: 4 fronts give 4 lines, 25 fronts give
        // 10 and scrolling for the rest.
        combo->setNumVisible(numFronts < 10 ? numFronts : 10);
        if (host != nullptr) {
            // The range 1 to 1 makes the label and the selector usable only while applyTo is 1,
            // the individual choice.
            KELEnableGroupObs* individual = host->AddEnableGroup(applyTo, 1, 1);
            individual->AddWidget(frontLabel);
            individual->AddWidget(combo);
        }
    }

    auto* columns = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* left = new FXVerticalFrame(columns, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 7; ++i)
        fitTypeButtons[i] = new KELRadioButtonObs(&fitType, kFitButtons[i].code, left, Tr(kFitButtons[i].label));

    auto* rightColumn = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* right = new FXMatrix(rightColumn, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Three cells a row: label, first field, second field (or a filler).
    auto* orderLabel = new FXLabel(right, Tr("polynomial order:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    numberFields[0] = new KELIntFieldObs(&polyOrder, right, 4);
    // The matrix places children in creation order, three to a row. Without this empty frame the
    // next label would slide into the third column and shift all later rows.
    new FXFrame(right, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* extrapLabel = new FXLabel(right, Tr("extrapolate (%):"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    numberFields[1] = new KELFloatFieldObs(&extrapStart, right, 4);
    numberFields[2] = new KELFloatFieldObs(&extrapEnd, right, 4);
    auto* ignoreLabel = new FXLabel(right, Tr("ignore n end points:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    numberFields[3] = new KELIntFieldObs(&ignoreStart, right, 4);
    numberFields[4] = new KELIntFieldObs(&ignoreEnd, right, 4);
    auto* ratioLabel = new FXLabel(right, Tr("multiple poly ratio:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    numberFields[5] = new KELIntFieldObs(&multPolyRatio, right, 4);
    new FXFrame(right, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* rangeLabel = new FXLabel(right, Tr("moving poly range:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    numberFields[6] = new KELIntFieldObs(&movingPolyRange, right, 4);
    new FXFrame(right, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (host != nullptr) {
        // `first` and `last` are inclusive indices into numberFields; `low` and `high` are the
        // inclusive fit-type codes for which that row is usable.
        struct Range {
            FXWindow* label;
            int first, last, low, high;
        };
        // With fit type 2 the order, extrapolation, ignored-points and ratio rows are on and the
        // range row is off; with 3 the ratio row goes off and the range row on. The rows depend on
        // the numeric order of the fit codes, so renumbering those codes changes which rows react.
        const Range ranges[] = {{orderLabel, 0, 0, 0, 3}, {extrapLabel, 1, 2, 0, 5}, {ignoreLabel, 3, 4, 0, 5},
                                {ratioLabel, 5, 5, 2, 2}, {rangeLabel, 6, 6, 3, 3}};
        for (const Range& r : ranges) {
            KELEnableGroupObs* g = host->AddEnableGroup(fitType, r.low, r.high);
            g->AddWidget(r.label);
            for (int i = r.first; i <= r.last; ++i) g->AddWidget(numberFields[i]);
        }
    }

    auto* tail = rightColumn;
    new KELCheckButtonObs(&autoAdjust, tail, Tr("Allow fit adjustment"));
    if (plotButtons) {
        auto* plots = new FXMatrix(tail, 3, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(plots, Tr("Kink Angle:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        // Offsets follow PlotCommand, not the position on screen: with firstPlotId 1000 this
        // button sends 1000, the Save beside it 1002 and the extension's Display 1001. The host
        // needs four consecutive free identifiers.
        new FXButton(plots, Tr("Display"), nullptr, host, firstPlotId + kKinkDisplay);
        new FXButton(plots, Tr("Save"), nullptr, host, firstPlotId + kKinkSave);
        new FXLabel(plots, Tr("Extension :"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        new FXButton(plots, Tr("Display"), nullptr, host, firstPlotId + kExtensionDisplay);
        new FXButton(plots, Tr("Save"), nullptr, host, firstPlotId + kExtensionSave);
    }
}

void FittingOptionsMixin::RestrictForClosedFronts(const KTools::List<bool>& closedFronts)
{
    // The base class call comes first because it can change fitType and applyTo, and a changed fit
    // type makes the enable groups write to the same fields that are set below.
    const Usable u = FittingOptionsData::RestrictForClosedFronts(closedFronts);
    const bool buttons[7] = {u.kinkExtenPoly, u.fixedOrderPoly, u.multiplePoly, u.hermitian,
                             u.cubicSpline,   u.movingPoly,     u.noSmoothing};
    for (int i = 0; i < 7; ++i) Enable(fitTypeButtons[i], buttons[i]);
    // Only fields 1 to 4 are set here; order, ratio and range stay under the control of the fit
    // type's enable groups.
    for (int i = 1; i <= 2; ++i) Enable(numberFields[i], u.extrapolationFields);
    for (int i = 3; i <= 4; ++i) Enable(numberFields[i], u.ignoredPointsFields);
}
