/*
 * Lays out the growth plan page and the wizard that holds it. The page binds its controls to one
 * `values` object: SetPlan fills that object, the controls and enable groups work on it, and
 * GetPlan reads the plan back out, with the wizard only forwarding both calls. The growth type
 * decides between a group of termination criteria and a plain step count, and the extension type
 * selects the captions. User-defined steps arrive from a dialog or a text file, and ShowStepsTable
 * then puts a table in place of the define buttons.
 */
#include "gui/growth_plan/options/growth_plan_wizard.hpp"

#include <fstream>

#include "gui/growth_plan/models/user_growth_steps.hpp"
#include "gui/growth_plan/options/user_growth_step_panel.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }
// Text of length zero bypasses the message catalogue and gives an empty caption.
FXString Tr(const KTools::String& text) { return text.Length() == 0 ? FXString() : Tr(text.CStr()); }

// A row of the criteria matrix without a limit: the check box and two empty cells.
KELCheckButtonObs* CriterionRow(FXComposite* matrix, ObsBool& on, const char* text)
{
    auto* box = new KELCheckButtonObs(&on, matrix, Tr(text));
    // These two fillers complete the three-cell row. Without them the next criterion's check box
    // would land in the second column.
    new FXFrame(matrix, FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(matrix, FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
    return box;
}

// A row with a limit: the check box, the limit's label and field, enabled while it is ticked.
void LimitRow(GrowthPlanPanel* page, FXComposite* matrix, ObsBool& on, const char* text, const char* label,
              FXWindow* (*field)(FXComposite*, void*), void* value)
{
    new KELCheckButtonObs(&on, matrix, Tr(text));
    auto* caption = new FXLabel(matrix, Tr(label), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // The field is created after its caption because the matrix fills its cells in creation order.
    // `value` must point to the type that `field` casts it to.
    FXWindow* edit = field(matrix, value);
    KELEnableGroupObs* group = page->AddEnableGroup(on);
    group->AddWidget(caption);
    group->AddWidget(edit);
}

// The cast from void* is unchecked, so callers have to pair this function with an ObsInt and
// FloatField with an ObsDouble, as the LimitRow calls in the constructor do.
FXWindow* IntField(FXComposite* parent, void* value) { return new KELIntFieldObs(static_cast<ObsInt*>(value), parent, 8); }
FXWindow* FloatField(FXComposite* parent, void* value)
{
    return new KELFloatFieldObs(static_cast<ObsDouble*>(value), parent, 8);
}

}  // namespace

// "Define steps" and "Edit" both send ID_DEFINE_STEPS, so one handler serves the first entry of
// the list and its later changes.
FXDEFMAP(GrowthPlanPanel) GrowthPlanPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthPlanPanel::ID_READ_STEPS, GrowthPlanPanel::onCmdReadSteps),
    FXMAPFUNC(SEL_COMMAND, GrowthPlanPanel::ID_DEFINE_STEPS, GrowthPlanPanel::onCmdDefineSteps),
};

FXIMPLEMENT(GrowthPlanPanel, KELWizardPanel, GrowthPlanPanelMap, ARRAYNUMBER(GrowthPlanPanelMap))

GrowthPlanPanel::GrowthPlanPanel(FXComposite* parent, const GrowthParams& params)
    : KELWizardPanel(parent), growthType(params.growth_type), extensionType(params.extension_type)
{
    // Created before the layout because the label in the define row takes this pointer.
    warningIcon = NewWarningIcon(getApp());
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    if (growthType == GrowthParams::GrowthType::SUBCRITICAL) {
        criteriaGroup = new FXGroupBox(column, Tr("Growth Termination Criteria"), FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        auto* matrix = new FXMatrix(criteriaGroup, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
        // Braced initialisers are evaluated from left to right, so the rows enter the matrix in
        // the order listed. The array keeps the boxes so that they can be disabled once the state
        // is set.
        KELCheckButtonObs* locked[3] = {
            CriterionRow(matrix, values.completedSchedule, "Completed load schedule"),
            CriterionRow(matrix, values.criticalK, "Critical stress intensity factor"),
            CriterionRow(matrix, values.thresholdK, "Threshold stress intensity factor"),
        };
        CriterionRow(matrix, values.extensionFailure, "Crack front extension failure");
        LimitRow(this, matrix, values.maxStepsOn, "Maximum number of growth steps", "Steps:", IntField, &values.numSteps);
        LimitRow(this, matrix, values.maxCyclesOn, "Maximum number of load cycles", "Cycles:", FloatField, &values.cyclesLimit);
        LimitRow(this, matrix, values.maxTimeOn, "Maximum elapsed time", "Time:", FloatField, &values.timeLimit);
        LimitRow(this, matrix, values.maxDepthOn, "Maximum crack depth", "Depth:", FloatField, &values.depthLimit);
        // Runs when all the rows and their enable groups exist, so that changes to the observed
        // values reach them.
        values.SetBuiltState();
        // A disabled box still shows its value but takes no clicks, so the user sees these three
        // criteria without being able to change them.
        for (KELCheckButtonObs* box : locked) box->disable();
    }

    const KelGrowth::StepGroupTexts texts = KelGrowth::StepGroupTextsFor(extensionType);
    auto* stepGroup = new FXGroupBox(column, Tr(texts.title), FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* steps = new FXVerticalFrame(stepGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);

    auto* countRow = new FXHorizontalFrame(steps, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // numSteps gets one field in either layout: the "Steps:" limit above for subcritical growth,
    // or this row for the other growth types.
    if (growthType != GrowthParams::GrowthType::SUBCRITICAL) {
        new FXLabel(countRow, Tr("Number of Crack Growth Steps = "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        new KELIntFieldObs(&values.numSteps, countRow, 10);
    }

    new KELRadioButtonObs(&values.stepPlan, KelGrowth::kConstantSteps, steps, Tr(texts.constantChoice));
    {
        // The value 25 is the left padding in pixels, which indents the box under its radio
        // button. The other two choices use the same figure so that the boxes line up.
        auto* indent = new FXHorizontalFrame(steps, LAYOUT_FILL_X, 0, 0, 0, 0, 25, 0, 0, 0);
        auto* box = new FXGroupBox(indent, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        auto* row = new FXHorizontalFrame(box, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        auto* label = new FXLabel(row, Tr(texts.constantLabel), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        auto* field = new KELFloatFieldObs(&values.constantStep, row, 10);
        // Lower and upper bound are the same code, so these widgets are usable for that one step
        // plan only. Each of the three choices has such a group, and changing stepPlan closes one
        // and opens another.
        KELEnableGroupObs* group = AddEnableGroup(values.stepPlan, KelGrowth::kConstantSteps, KelGrowth::kConstantSteps);
        group->AddWidget(label);
        group->AddWidget(field);
    }

    new KELRadioButtonObs(&values.stepPlan, KelGrowth::kLinearSteps, steps, Tr(texts.linearChoice));
    {
        auto* indent = new FXHorizontalFrame(steps, LAYOUT_FILL_X, 0, 0, 0, 0, 25, 0, 0, 0);
        auto* box = new FXGroupBox(indent, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        auto* form = new KELForm(box);
        auto* firstLabel = new FXLabel(form, Tr(texts.firstLabel), nullptr, LABEL_NORMAL);
        // Places the child created last, so each call has to follow its widget directly; another
        // widget created in between would be placed instead. The first two arguments are column
        // and row: label at 0, 0 and field at 1, 0, then the change pair in row 1.
        form->PlaceLastChild(0, 0, 1, 1, 0, 2);
        auto* firstField = new KELFloatFieldObs(&values.firstStep, form, 10);
        form->PlaceLastChild(1, 0, 1, 1, 0, 2);
        auto* changeLabel = new FXLabel(form, Tr(texts.changeLabel), nullptr, LABEL_NORMAL);
        form->PlaceLastChild(0, 1, 1, 1, 0, 2);
        auto* changeField = new KELFloatFieldObs(&values.stepChange, form, 10);
        form->PlaceLastChild(1, 1, 1, 1, 0, 2);
        KELEnableGroupObs* group = AddEnableGroup(values.stepPlan, KelGrowth::kLinearSteps, KelGrowth::kLinearSteps);
        group->AddWidget(firstLabel);
        group->AddWidget(firstField);
        group->AddWidget(changeLabel);
        group->AddWidget(changeField);
    }

    new KELRadioButtonObs(&values.stepPlan, KelGrowth::kUserSteps, steps, Tr(texts.userChoice));
    {
        auto* indent = new FXHorizontalFrame(steps, LAYOUT_FILL_X, 0, 0, 0, 0, 25, 0, 0, 0);
        auto* box = new FXVerticalFrame(indent, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        auto* define = new FXHorizontalFrame(box, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        auto* defineButton = new FXButton(define, Tr("Define steps"), nullptr, this, ID_DEFINE_STEPS);
        auto* readButton = new FXButton(define, Tr("Read from file"), nullptr, this, ID_READ_STEPS);
        // The warning stands inside the define row, so it disappears with that row once there are
        // steps to show.
        new FXLabel(define, FXString(), warningIcon, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        defineRow = define;
        auto* table = new FXVerticalFrame(box, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        stepsTable = new KELFloatTable(table, nullptr, 0, TABLE_NO_ROWSELECT | TABLE_NO_COLSELECT | HSCROLLER_NEVER);
        // One column and no rows for now; ShowStepsTable sets the real size when the number of
        // steps is known.
        stepsTable->setTableSize(0, 1);
        // The page shows the steps; they change through "Edit" and files only.
        stepsTable->setEditable(FALSE);
        auto* editButton = new FXButton(table, Tr("Edit"), nullptr, this, ID_DEFINE_STEPS);
        tableRow = table;
        // The define row and the table row take turns in the same box. The page starts with the
        // buttons, and ShowStepsTable swaps the two.
        tableRow->hide();
        KELEnableGroupObs* group = AddEnableGroup(values.stepPlan, KelGrowth::kUserSteps, KelGrowth::kUserSteps);
        group->AddWidget(defineButton);
        group->AddWidget(readButton);
        group->AddWidget(stepsTable);
        group->AddWidget(editButton);
    }
    // The enable groups follow the step plan from its next change on: set it once now.
    values.stepPlan.Set(values.stepPlan.Get());
}

// A FOX label does not delete the icon it displays, so the page that created the icon has to.
GrowthPlanPanel::~GrowthPlanPanel() { delete warningIcon; }

void GrowthPlanPanel::create()
{
    KELWizardPanel::create();
    warningIcon->create();
}

void GrowthPlanPanel::SetPlan(const GrowthPlan& plan)
{
    values.SetPlan(plan);
    // The values are set first because ShowStepsTable reads values.userSteps. A plan without user
    // steps leaves the define row as it is.
    if (values.userSteps.Count() > 0) ShowStepsTable();
}

void GrowthPlanPanel::GetPlan(GrowthPlan& plan) const { values.GetPlan(plan); }

bool GrowthPlanPanel::IsValid() { return values.IsValid(); }

// Expects values.userSteps to hold the new list already. It can be called again after each change,
// because the size, headers and cells are all worked out afresh from that list.
void GrowthPlanPanel::ShowStepsTable()
{
    defineRow->hide();
    tableRow->show();
    const int n = values.userSteps.Count();
    // Headers are written for shape.rows rows but values only for n, so the table may have more
    // rows than steps. It must not have fewer, or the last loop would address rows that do not
    // exist.
    const KelGrowth::StepTableShape shape = KelGrowth::ShapeOfStepTable(n);
    stepsTable->setTableSize(shape.rows, 1);
    stepsTable->setScrollStyle(HSCROLLER_NEVER | (shape.verticalBar ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    stepsTable->setVisibleRows(shape.visibleRows);
    stepsTable->setVisibleColumns(1);
    stepsTable->setColumnText(0, Tr("Step"));
    for (int r = 0; r < shape.rows; ++r) stepsTable->setRowText(r, KelGrowth::StepRowHeader(r).CStr());
    FXWindow* container = getParent();
    // Two levels up, because the page's parent is the wizard's switcher; `top` is the window that
    // contains the switcher. Either pointer may be null, and then the resizing is skipped.
    FXWindow* top = container != nullptr ? container->getParent() : nullptr;
    if (top != nullptr) {
        // Marks the layout as out of date before the default size is asked for, so that the window
        // is fitted to the table that has just appeared.
        top->recalc();
        top->resize(top->getDefaultWidth(), top->getDefaultHeight());
    }
    // FALSE suppresses the table's change notification: the cells only repeat what the values
    // already hold.
    for (int r = 0; r < n; ++r) stepsTable->setItemText(r, 0, KelGrowth::StepCellText(values.userSteps[r]).CStr(), FALSE);
}

long GrowthPlanPanel::onCmdDefineSteps(FXObject*, FXSelector, void*)
{
    KTools::List<double> steps;
    // The dialog gets the current list to start from and writes to a separate one. If it returns
    // false, userSteps and numSteps keep their values; returning 1 tells FOX that the message was
    // handled.
    if (!DefineGrowthSteps(this, values.userSteps, steps)) return 1;
    values.userSteps = steps;
    if (steps.Count() > 0) ShowStepsTable();
    // Keeps the step count equal to the length of the list: twelve defined steps set numSteps to
    // 12. On a subcritical page this is the number in the "Maximum number of growth steps" row.
    values.numSteps.Set(steps.Count());
    return 1;
}

long GrowthPlanPanel::onCmdReadSteps(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    // The stream and the path are both filled by the file dialog; the path is needed later for the
    // error text. A false result ends the command with the plan unchanged.
    if (!AskOpenFile(this, "txt", Tr("Text").text(), in, path, KTools::Translate("Crack steps file"))) return 1;
    KTools::List<double> steps;
    const KelGrowth::CrackStepsRead result = KelGrowth::ReadCrackSteps(in, steps);
    // Every result other than kRead ends here with a message. Steps read before the failure sit
    // only in the local list and are dropped, so the earlier plan stays in force.
    if (result != KelGrowth::CrackStepsRead::kRead) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate(KelGrowth::kCrackStepsErrorTitle),
                                      KelGrowth::CrackStepsMessage(result, path).CStr());
        return 1;
    }
    // Has to precede ShowStepsTable, which takes its rows from values.userSteps and not from the
    // local list.
    values.TakeUserSteps(steps);
    ShowStepsTable();
    return 1;
}

// The null map of length 0 means that the wizard handles no messages itself; they go to
// KELWizard's map.
FXIMPLEMENT(GrowthPlanWizard, KELWizard, nullptr, 0)

GrowthPlanWizard::GrowthPlanWizard(FXWindow* owner, const FXString& title, const GrowthParams& params)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    // The switcher is the page's parent and deletes it with its other children, so `page` is a
    // plain pointer that the wizard must not delete.
    page = new GrowthPlanPanel(switcher, params);
    AddPage(page, "Plan", KTools::String());
}

void GrowthPlanWizard::SetPlan(const GrowthPlan& plan) { page->SetPlan(plan); }

// The wizard keeps no copy of the plan, so the result reflects what the page's values hold at the
// moment of the call.
void GrowthPlanWizard::GetPlan(GrowthPlan& plan) const { page->GetPlan(plan); }
