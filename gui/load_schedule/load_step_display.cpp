/*
 * Shows the current load-step selection on one of three pages (nothing selected, one step, several
 * steps) and runs the dialogs that change it. The steps, the map and the analysis code are the
 * shared state: the two setters replace them from the owner's values, the button handlers from a
 * dialog's result, and Refresh then picks the page by the number of steps and fills its labels.
 * Dialog results first go into local copies and reach the members only after the dialog call
 * reports success. The owner hears of user changes through the `changed` flag, which may be null
 * and which the setters leave alone.
 */
#include "gui/load_schedule/load_step_display.hpp"

#include <cstring>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/load_schedule/load_step_dialogs.hpp"
#include "gui/load_schedule/models/load_step_labels.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::Translate;

// clang-format off
FXDEFMAP(LoadStepDisplay) LoadStepDisplayMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, LoadStepDisplay::ID_SELECT, LoadStepDisplay::onCmdSelect),
    FXMAPFUNC(FX::SEL_COMMAND, LoadStepDisplay::ID_SELECT_MAX, LoadStepDisplay::onCmdSelect),
    FXMAPFUNC(FX::SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEP, LoadStepDisplay::onCmdEditStep),
    FXMAPFUNC(FX::SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEPS, LoadStepDisplay::onCmdEditSteps),
};
// clang-format on
FXIMPLEMENT(LoadStepDisplay, FX::FXSwitcher, LoadStepDisplayMap, ARRAYNUMBER(LoadStepDisplayMap))

namespace {

// The width is fixed but not given here. It stays unset until create(), when the font can be
// measured.
constexpr FX::FXuint kValueLabel = FX::FXuint(FX::FRAME_SUNKEN) | FX::JUSTIFY_RIGHT | FX::LAYOUT_FIX_WIDTH;

// Every window below `parent`, depth first.
void ForEachDescendant(FX::FXWindow* parent, void (*action)(FX::FXWindow*))
{
    // Visits a child before its own children. The recursion is needed because the pages hold
    // frames, and the labels and buttons sit one or more levels further down.
    for (FX::FXWindow* child = parent->getFirst(); child != nullptr; child = child->getNext()) {
        action(child);
        ForEachDescendant(child, action);
    }
}

// The sample width of a value label and its heading: the sample text in the label's font plus
// the label's padding and frame.
FX::FXint SampleWidth(FX::FXLabel* label, const char* sample)
{
    // The border counts twice, for the left and the right side.
    return label->getFont()->getTextWidth(sample, static_cast<FX::FXuint>(std::strlen(sample))) + label->getPadLeft() +
           label->getPadRight() + 2 * label->getBorderWidth();
}

}  // namespace

// The widget's own flags are taken out of the options before they reach the base class and are
// kept in options_. The pages must be built in the order 0, 1, 2, because the switcher numbers its
// children in order of creation and Refresh selects them by that number.
LoadStepDisplay::LoadStepDisplay(ObsBool* changedFlag, int codes, FX::FXComposite* parent, FX::FXuint opts, FX::FXint x,
                                 FX::FXint y, FX::FXint w, FX::FXint h)
    : FX::FXSwitcher(parent, opts & ~kOwnOptions, x, y, w, h),
      changed(changedFlag),
      analysisCodes(codes),
      allowCft((opts & LOADSTEP_ALLOW_CFT) != 0),
      options_(opts & kOwnOptions)
{
    // Owned by this object: the label only borrows the icon, and the destructor deletes it.
    attentionIcon = NewWarningIcon(getApp());
    const bool multiple = IsMultiple();

    // Page 0: nothing selected.
    auto* empty = new FX::FXHorizontalFrame(this, FX::FXuint(FX::LAYOUT_CENTER_X) | FX::LAYOUT_CENTER_Y);
    emptyLabel = new FX::FXLabel(empty, Translate(multiple ? "No load steps selected  " : "No load step selected"),
                                 attentionIcon, FX::FXuint(FX::ICON_BEFORE_TEXT) | FX::LAYOUT_CENTER_Y);
    // The choice of a default max setting is carried in the button's message id, so a single
    // handler serves both cases.
    const FX::FXSelector select = (opts & LOADSTEP_MAX) != 0 ? ID_SELECT_MAX : ID_SELECT;
    selectButton =
        new FX::FXButton(empty, Translate(multiple ? "Select load steps" : "Select a load step"), nullptr, this, select,
                         FX::FXuint(FX::BUTTON_NORMAL) | FX::FRAME_RAISED | FX::FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);

    // Page 1: one step. Two rows, filled column by column: heading above value.
    auto* one = new FX::FXMatrix(this, 2, FX::FXuint(FX::MATRIX_BY_ROWS) | FX::LAYOUT_CENTER_X);
    stepHeading_ =
        new FX::FXLabel(one, Translate("Step"), nullptr, FX::FXuint(FX::LAYOUT_FIX_WIDTH) | FX::JUSTIFY_RIGHT);
    stepLabel = new FX::FXLabel(one, "", nullptr, kValueLabel);
    subHeading_ = new FX::FXLabel(one, Translate("Sub"), nullptr, FX::FXuint(FX::LAYOUT_FIX_WIDTH) | FX::JUSTIFY_RIGHT);
    subStepLabel = new FX::FXLabel(one, "", nullptr, kValueLabel);
    multHeading_ =
        new FX::FXLabel(one, Translate("Load mult"), nullptr, FX::FXuint(FX::LAYOUT_FIX_WIDTH) | FX::JUSTIFY_RIGHT);
    multLabel = new FX::FXLabel(one, "", nullptr, kValueLabel);
    // An empty heading cell. The matrix fills column by column, so without it the Edit button
    // would land in the heading row instead of beside the values.
    new FX::FXLabel(one, "");
    editStepButton = new FX::FXButton(one, Translate("Edit"), nullptr, this, ID_EDIT_STEP);

    // Page 2: several steps.
    auto* several = new FX::FXVerticalFrame(this, FX::LAYOUT_FILL_X);
    listHeading = new FX::FXLabel(several, Translate(multiple ? "Load steps:" : "Sum values from load steps:"));
    auto* row = new FX::FXHorizontalFrame(several, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    listLabel = new FX::FXLabel(
        row, "", nullptr, FX::FXuint(FX::FRAME_SUNKEN) | FX::JUSTIFY_LEFT | FX::LAYOUT_FIX_WIDTH, 0, 0, kListWidth, 0);
    editStepsButton = new FX::FXButton(row, Translate("Edit"), nullptr, this, ID_EDIT_STEPS);

    for (FX::FXLabel* label : {stepLabel, subStepLabel, multLabel, listLabel})
        label->setTextColor(getApp()->getForeColor());
    // The step list is still empty here, so this brings up page 0.
    Refresh();
}

LoadStepDisplay::~LoadStepDisplay() { delete attentionIcon; }

void LoadStepDisplay::create()
{
    // The base class goes first, since it creates the children and their fonts, and the text
    // widths below need a created font.
    FX::FXSwitcher::create();
    // The icon is a resource of this object, so it is created here explicitly.
    attentionIcon->create();
    // The value labels and their headings are as wide as their sample texts.
    const struct {
        FX::FXLabel* heading;
        FX::FXLabel* value;
        const char* sample;
    } columns[] = {{stepHeading_, stepLabel, "000000"},
                   {subHeading_, subStepLabel, "00000"},
                   {multHeading_, multLabel, "000000000"}};
    for (const auto& column : columns) {
        // The value label is measured, as it is the one with the sunken frame. Its heading takes
        // the same width, so the right-justified texts of a column line up.
        const FX::FXint width = SampleWidth(column.value, column.sample);
        column.value->setWidth(width);
        column.heading->setWidth(width);
    }
    // The new widths take effect only at the next layout, which this requests.
    recalc();
}

void LoadStepDisplay::SetLoadSteps(const LoadStepList& list, const LoadStepMap& stepMap, int code)
{
    steps = list;  // the assignment empties the step index
    map = stepMap;
    analysisCode = code;
    Refresh();
}

// A step number of 0 or less means "nothing selected": the list stays empty and Refresh shows page
// 0. A valid item becomes a list of one, with its multipliers, offset and max setting carried
// over.
void LoadStepDisplay::SetLoadStep(const LoadStepList::LoadStepItem& item, const LoadStepMap& stepMap, int code)
{
    steps = LoadStepList();
    if (item.load_step > 0)
        steps.AddStep(item.load_step, item.sub_step, item.load_mult, item.temp_mult, item.temp_offset, item.use_max);
    map = stepMap;
    analysisCode = code;
    Refresh();
}

void LoadStepDisplay::Refresh()
{
    // Labels are filled before the switch to their page, so the page never appears with old texts.
    // Labels on the other pages keep their last text, which is not visible until a later call
    // fills them again.
    const int count = steps.items.Count();
    if (count == 0) {
        setCurrent(0);
        return;
    }
    if (count == 1) {
        const LoadStepList::LoadStepItem& item = steps.items[0];
        stepLabel->setText(KelLoad::StepLabel(map, item.load_step).CStr());
        ShowSubStep(item.sub_step);
        multLabel->setText(KelLoad::NumberText(item.load_mult).CStr());
        setCurrent(1);
        return;
    }
    listLabel->setText(KelLoad::ListText(steps).CStr());
    setCurrent(2);
}

// A sub-step of NONE is shown greyed out. The other branch has to restore colour and state,
// because the same label is reused for the next item.
void LoadStepDisplay::ShowSubStep(int subStep)
{
    subStepLabel->setText(KelLoad::SubStepLabel(subStep).CStr());
    if (subStep == LoadStepList::NONE) {
        subStepLabel->setTextColor(getApp()->getShadowColor());
        subStepLabel->disable();
    } else {
        subStepLabel->setTextColor(getApp()->getForeColor());
        subStepLabel->enable();
    }
}

void LoadStepDisplay::enable()
{
    // Enabling a window does not reach its children in this toolkit, so the widgets on all three
    // pages are walked separately, hidden pages included.
    FX::FXSwitcher::enable();
    ForEachDescendant(this, [](FX::FXWindow* w) { w->enable(); });
    for (FX::FXLabel* label : {stepLabel, subStepLabel, multLabel, listLabel})
        label->setTextColor(getApp()->getForeColor());
}

void LoadStepDisplay::disable()
{
    FX::FXSwitcher::disable();
    ForEachDescendant(this, [](FX::FXWindow* w) { w->disable(); });
    // The value labels had their text colour set explicitly in the constructor, so it is changed
    // here as well to look greyed.
    for (FX::FXLabel* label : {stepLabel, subStepLabel, multLabel, listLabel})
        label->setTextColor(getApp()->getShadowColor());
}

long LoadStepDisplay::onCmdSelect(FX::FXObject*, FX::FXSelector sel, void*)
{
    RunSelect(false, FXSELID(sel) == ID_SELECT_MAX);
    return 1;
}

long LoadStepDisplay::onCmdEditStep(FX::FXObject*, FX::FXSelector, void*)
{
    // The max default is passed as false because it counts only for an empty list, and an edit
    // starts from the step already held.
    RunSelect(true, false);
    return 1;
}

// On Cancel the steps, the map and the flag all stay as they were. The message counts as handled
// in either case, hence the 1.
long LoadStepDisplay::onCmdEditSteps(FX::FXObject*, FX::FXSelector, void*)
{
    LoadStepList result;
    LoadStepMap resultMap;
    if (!LoadStepDialogs::RunSumDialog(this, analysisCodes, IsMultiple(), steps, map, analysisCode, allowCft, result,
                                       resultMap))
        return 1;
    steps = result;
    map = resultMap;
    Refresh();
    if (changed != nullptr) changed->Set(true);
    return 1;
}

// Runs the one-step dialog, which may lead on to the several-steps dialog. `edit` starts from the
// first step held, and `maxDefault` presets the max setting when there is no step to take it from.
void LoadStepDisplay::RunSelect(bool edit, bool maxDefault)
{
    const bool multiple = IsMultiple();
    // The edit dialog always offers the several-steps dialog; a first selection unless the
    // owner asked for one step only.
    const bool second = edit || !IsSingleOnly();
    KELDialogBox dialog(this, Translate(edit ? "Edit load step" : "Select load step"));
    if (second) dialog.AddAcceptButton(Translate(multiple ? "Multiple steps" : "Sum multiple steps"));
    // The panel belongs to the dialog's container and lives as long as the dialog on the stack, so
    // it can still be read after execute() returns.
    auto* panel = new LoadStepSinglePanel(dialog.container, analysisCodes, multiple);
    const LoadStepList start = (edit && steps.items.Count() > 0) ? LoadStepList(steps.items[0]) : steps;
    panel->Init(start, map, analysisCode, allowCft, maxDefault ? 1 : 0);
    const bool accepted = dialog.execute() != 0;
    if (!accepted) return;

    // extraAcceptPressed tells which of the two accepting buttons closed the dialog. It is
    // consulted only when the second button was added.
    if (!second || !dialog.extraAcceptPressed) {
        LoadStepList::LoadStepItem item;
        LoadStepMap resultMap;
        // This can open the external-step dialog. If that is cancelled the result is false and the
        // steps and map held so far stay in place.
        if (panel->GetSelection(item, resultMap)) {
            steps = LoadStepList(item);
            map = resultMap;
            Refresh();
        }
    } else {
        // The one-step dialog must be off the screen before the next one opens.
        dialog.hide();
        // What was chosen in the one-step panel is not read on this path. The table starts from
        // the steps already held, or from default rows if there are none.
        const LoadStepList rows = steps.items.Count() > 0 ? steps : KelLoad::DefaultRows(map, multiple);
        LoadStepList result;
        LoadStepMap resultMap;
        if (LoadStepDialogs::RunSumDialog(this, analysisCodes, multiple, rows, map, analysisCode, allowCft, result,
                                          resultMap)) {
            steps = result;
            map = resultMap;
            Refresh();
        }
    }
    if (changed != nullptr) changed->Set(true);
}
