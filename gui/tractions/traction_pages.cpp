// The distribution pages of the crack-face traction wizards. The rules they follow (validity,
// strict cell numbers, next page, the table file) are in models/traction_page_rules.
#include "gui/tractions/traction_pages.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/bcs/select_surface.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/float_table.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/tables/kel_interp_func.hpp"
#include "gui/kit/tables/kel_interp_table.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXuint;
using KTools::List;
using KTools::String;

// With no message map of their own (nullptr, 0), these pages handle no FOX messages beyond what
// their base class handles. Their work is done in the calls of the wizard: Activate fills the page
// from stored data, IsValid judges what is typed, Apply stores it and NextPage picks the follower.
FXIMPLEMENT(ConstPressPanel, KELWizardPanel, nullptr, 0)
FXIMPLEMENT(Polynomial1DPressPanel, KELWizardPanel, nullptr, 0)
FXIMPLEMENT(Radial1DPressPanel, KELWizardPanel, nullptr, 0)

FXDEFMAP(Radial2DPressPanel) Radial2DPressPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, Radial2DPressPanel::ID_SAVE_DATA, Radial2DPressPanel::onCmdSaveData),
    FXMAPFUNC(FX::SEL_COMMAND, Radial2DPressPanel::ID_READ_DATA, Radial2DPressPanel::onCmdReadData),
};
// This page needs a map because its Save and Read buttons send SEL_COMMAND to the page itself. The
// map ties each button's ID to its handler.
FXIMPLEMENT(Radial2DPressPanel, KELWizardPanel, Radial2DPressPanelMap, ARRAYNUMBER(Radial2DPressPanelMap))

FXIMPLEMENT(SurfTreatPanel, KELWizardPanel, nullptr, 0)
FXIMPLEMENT(SurfTreatSelectPanel, KELWizardPanel, nullptr, 0)

namespace {

// The FOX flags come from separate enums, so the first operand is cast to FXuint and the OR is
// done on unsigned values instead of mixing enum types.
constexpr FXuint kPageLayout = FXuint(FX::LAYOUT_FILL_X) | FX::LAYOUT_FILL_Y;
constexpr FXuint kGroupLayout = FXuint(FX::GROUPBOX_NORMAL) | FXuint(FX::FRAME_GROOVE) | FX::LAYOUT_FILL_X;
// TEXTFIELD_REAL limits typing to the characters of a real number. The table cells are not covered
// by it, which is why their texts are checked separately.
constexpr FXuint kRealField = FXuint(FX::TEXTFIELD_REAL) | FXuint(FX::JUSTIFY_RIGHT) | FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK;
constexpr FXuint kIntField = FXuint(FX::TEXTFIELD_INTEGER) | FXuint(FX::JUSTIFY_RIGHT) | FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK;
// A table cell whose text is no number shows the warning icon beside its text.
void MarkCell(FX::FXTableItem* item, FX::FXIcon* icon, bool bad)
{
    // A FOX table creates its items only when a cell gets content, so an untouched cell may have
    // no item and simply stays unmarked.
    if (item == nullptr) return;
    FX::FXIcon* wanted = bad ? icon : nullptr;
    // IsValid runs this over all rows on each call, so a cell whose icon is already right is left
    // alone and not updated again.
    if (item->getIcon() == wanted) return;
    item->setIcon(wanted);
    // The icon stands before the text instead of over it.
    item->setIconPosition(FX::FXTableItem::BEFORE);
}

FX::FXString Tr(const char* text) { return FX::FXString(KTools::Translate(text)); }

// The temperature rule read from the wizard's dictionary.
int TemperatureNextPage(const KELVsWizard* wizard)
{
    // An absent entry stays distinct from a stored 0: a null wizard, a missing key or an entry
    // that is not an integer kind gives nullopt. The kind is checked before GetInt, so a double or
    // a list under the key is never read as an integer.
    auto intEntry = [wizard](const char* key) -> TractionPages::IntEntry {
        const KELTypedRef* ref = wizard != nullptr ? wizard->LookupData(key) : nullptr;
        if (ref == nullptr) return std::nullopt;
        if (ref->kind != KELDataMixin::kInt && ref->kind != KELDataMixin::kObsInt) return std::nullopt;
        return wizard->GetInt(key);
    };
    // The pages that use this rule share one decision on what follows, made from the two
    // dictionary entries at the moment NextPage is called. Nothing is cached, so a changed entry
    // counts the next time.
    return TractionPages::TemperatureRuleNextPage(intEntry(TractionKeys::kHasTemp), intEntry(TractionKeys::kLoadStep));
}

// The page is a horizontal frame; its parts stack top to bottom in this column.
FX::FXVerticalFrame* Column(FX::FXComposite* page)
{
    // The eight zeros are position, size and the four paddings. Only the spacing between children
    // keeps its FOX default.
    return new FX::FXVerticalFrame(page, kPageLayout, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Stretches in width only, so rows keep their natural height when stacked in a group box.
FX::FXHorizontalFrame* Row(FX::FXComposite* parent)
{
    return new FX::FXHorizontalFrame(parent, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// ---- ConstPressPanel -----------------------------------------------------------------------

ConstPressPanel::ConstPressPanel(FX::FXComposite* parent, KELVsWizard* owner)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    // Widgets are made with plain new throughout because a FOX parent deletes its children. No
    // page deletes them itself.
    auto* group = new FX::FXGroupBox(this, Tr("Constant Crack Face Pressure"), kGroupLayout);
    FX::FXHorizontalFrame* row = Row(group);
    new FX::FXLabel(row, Tr("Pressure value "));
    // The field is bound to the observed value, so the page needs no Apply to copy the number
    // over.
    new KELFloatFieldObs(&pressure, row, 10, nullptr, 0, kRealField);
    new FX::FXLabel(Row(group), Tr("A positive value will open the crack."));
    pressure.Set(0.0);
    // The dictionary receives the address of the member, not a number. The entry is therefore
    // usable only as long as this page exists.
    wizard->InsertData(TractionKeys::kPressValue, KELDataMixin::kObsDouble, &pressure);
}

// The page does not override IsValid, so the choice of the following page is the only decision it
// makes for the wizard.
int ConstPressPanel::NextPage() { return TemperatureNextPage(wizard); }

// ---- Polynomial1DPressPanel ------------------------------------------------------------------

Polynomial1DPressPanel::Polynomial1DPressPanel(FX::FXComposite* parent, KELVsWizard* owner)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    // The icon must exist before the warning labels below are built with it. Labels and table
    // cells only point at it, and the page keeps ownership.
    warningIcon.reset(NewWarningIcon(getApp()));
    auto* group = new FX::FXGroupBox(this, Tr("1-D Polynomial Traction Distribution"), kGroupLayout);
    new KELEquation(group, "{\\bf t} = \\frac{\\bf b}{\\left\\Vert {\\bf b} \\right\\Vert}(a_0 + a_1u + a_2u^2 + ...)");
    new KELEquation(group, "u = \\frac{\\bf c}{\\left\\Vert {\\bf c} \\right\\Vert} \\cdot \\left( {\\bf x} - {\\bf x_0} \\right)");

    // With MATRIX_BY_COLUMNS the children fill the grid row by row, five to a row. The header
    // therefore needs its blank first and last labels; leaving one out would shift every later
    // widget by one cell.
    auto* matrix = new FX::FXMatrix(group, 5, FXuint(FX::MATRIX_BY_COLUMNS) | FX::LAYOUT_FILL_X);
    new FX::FXLabel(matrix, "");
    new FX::FXLabel(matrix, "X");
    new FX::FXLabel(matrix, "Y");
    new FX::FXLabel(matrix, "Z");
    new FX::FXLabel(matrix, "");
    // Each call adds exactly five children: the symbol, three fields and a warning or blank label.
    // The captured warning pointer lets IsValid show and hide that label later.
    auto vectorRow = [&](const char* symbol, ObsDouble* values, FX::FXLabel** warning) {
        new KELEquation(matrix, symbol);
        for (int i = 0; i < 3; ++i) new KELFloatFieldObs(&values[i], matrix, 10, nullptr, 0, kRealField);
        if (warning != nullptr)
            *warning = new FX::FXLabel(matrix, "", warningIcon.get());
        else
            new FX::FXLabel(matrix, "");
    };
    vectorRow("\\bf b", forceDir, &forceWarning);
    vectorRow("\\bf c", variationDir, &variationWarning);
    // The origin gets no warning label because the page check does not look at it: any point can
    // serve as x0.
    vectorRow("{\\bf x}_0", origin, nullptr);

    FX::FXHorizontalFrame* orderRow = Row(group);
    new FX::FXLabel(orderRow, Tr("Polynomial order:"), nullptr, FXuint(FX::LABEL_NORMAL) | FX::LAYOUT_CENTER_Y);
    new KELIntFieldObs(&order, orderRow, 3, nullptr, 0, kIntField | FX::LAYOUT_CENTER_Y);
    auto* tableFrame = new FX::FXVerticalFrame(orderRow, FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    // Both scrollers are off because RebuildCoefficientTable makes all rows visible, so the table
    // itself grows with the order.
    table = new FloatTable(tableFrame, nullptr, 0, FXuint(FX::HSCROLLER_NEVER) | FX::VSCROLLER_NEVER);
    tableWarning = new FX::FXLabel(orderRow, "", warningIcon.get(), FXuint(FX::LABEL_NORMAL) | FX::LAYOUT_CENTER_Y);

    for (int i = 0; i < 3; ++i) {
        forceDir[i].Set(0.0);
        variationDir[i].Set(0.0);
        origin[i].Set(0.0);
    }
    // The order is still 0 here, so this first build gives a single row.
    RebuildCoefficientTable();
    // The observer is added after the table exists, because Update reads and refills it. Setting
    // the order to 3 then leads to four rows, a0 to a3, and uses up the first update, which does
    // not resize the dialog.
    order.AddObserver(this, -1);
    order.Set(3);

    wizard->InsertData(TractionKeys::kPoly1DFdX, KELDataMixin::kObsDouble, &forceDir[0]);
    wizard->InsertData(TractionKeys::kPoly1DFdY, KELDataMixin::kObsDouble, &forceDir[1]);
    wizard->InsertData(TractionKeys::kPoly1DFdZ, KELDataMixin::kObsDouble, &forceDir[2]);
    wizard->InsertData(TractionKeys::kPoly1DVdX, KELDataMixin::kObsDouble, &variationDir[0]);
    wizard->InsertData(TractionKeys::kPoly1DVdY, KELDataMixin::kObsDouble, &variationDir[1]);
    wizard->InsertData(TractionKeys::kPoly1DVdZ, KELDataMixin::kObsDouble, &variationDir[2]);
    wizard->InsertData(TractionKeys::kPoly1DOrigX, KELDataMixin::kObsDouble, &origin[0]);
    wizard->InsertData(TractionKeys::kPoly1DOrigY, KELDataMixin::kObsDouble, &origin[1]);
    wizard->InsertData(TractionKeys::kPoly1DOrigZ, KELDataMixin::kObsDouble, &origin[2]);
    wizard->InsertData(TractionKeys::kPoly1DPolyOrder, KELDataMixin::kObsInt, &order);
    // The list is still empty at this point. Apply changes the same object in place, so the entry
    // made here stays valid and shows the applied coefficients.
    wizard->InsertData(TractionKeys::kPoly1DCoeffs, KELDataMixin::kDoubleList, &coefficients);
}

// The members outlive the destructor body, so the order can still be reached here to drop its
// pointer to this page.
Polynomial1DPressPanel::~Polynomial1DPressPanel() { order.RemoveObserver(this); }

void Polynomial1DPressPanel::create()
{
    KELWizardPanel::create();
    // A FOX icon has to be created on the display side before it can be drawn, and the cell marks
    // are attached to table items long after the page is built.
    if (warningIcon) warningIcon->create();
}

void Polynomial1DPressPanel::RebuildCoefficientTable()
{
    if (table == nullptr) return;
    // A polynomial of order n has n + 1 coefficients: order 3 gives 4 rows, order 0 gives 1. The
    // lower bound of 0 keeps a negative order such as -5 from asking for -4 rows.
    const int rows = std::max(0, order.Get() + 1);
    // Resizing drops the cell contents. A caller that wants to keep typed texts must read them
    // before this call, as Update does.
    table->setTableSize(rows, 1);
    // The font measures only once created; before that a digit is taken as 8 pixels wide.
    FX::FXFont* font = table->getFont();
    // The width is that of ten digits, so the fallback is 10 times 8, or 80 pixels.
    table->setDefColumnWidth(font != nullptr && font->id() != 0 ? font->getTextWidth("0000000000") : 80);
    table->setColumnWidth(0, table->getDefColumnWidth());
    table->setVisibleRows(rows);
    table->setVisibleColumns(1);
    // Column heading and row heading together name the coefficient: the row headed 2 under "a"
    // holds a2.
    table->setColumnText(0, "a");
    for (int row = 0; row < rows; ++row) table->setRowText(row, String::Format("%d", row).CStr());
}

List<String> Polynomial1DPressPanel::CellTexts() const
{
    // The texts are returned as shown, without parsing, so that a bad entry can be told from a
    // number and can survive a change of order.
    List<String> texts;
    if (table == nullptr) return texts;
    for (int row = 0; row < table->getNumRows(); ++row) texts.Append(table->getItemText(row, 0).text());
    return texts;
}

void Polynomial1DPressPanel::Update(int, int)
{
    // The order already has its new value here while the table still has its old rows. Going from
    // 3 to 1, CellTexts still reads four texts, and the rebuild below leaves two rows. After the
    // rebuild the typed texts would be gone.
    const List<String> kept = TractionPages::CoefficientTextsAfterOrderChange(CellTexts(), order.Get());
    RebuildCoefficientTable();
    // The loop stops at the shorter of the two, so neither a table that shrank nor one with new,
    // empty rows is indexed out of range.
    for (int row = 0; row < kept.Count() && row < table->getNumRows(); ++row)
        table->setItemText(row, 0, kept[row].CStr());
    // The first update comes from the constructor's own Set(3), while the page is still being
    // built, so the dialog is not resized for it.
    if (!orderChanged) {
        orderChanged = true;
        return;
    }
    // The step dialog follows the grown or shrunk table.
    FX::FXWindow* step = getParent() != nullptr ? getParent()->getParent() : nullptr;
    // The dialog is taken to be two levels above the page. Its default size is computed anew from
    // the current table, so it can shrink as well as grow.
    if (step != nullptr) step->resize(step->getDefaultWidth(), step->getDefaultHeight());
}

void Polynomial1DPressPanel::Activate()
{
    // The page is refilled from the stored coefficients, not from what was last typed. Text that
    // never went through Apply is discarded here.
    RebuildCoefficientTable();
    const List<String> texts = TractionPages::CoefficientTextsOf(coefficients, order.Get());
    for (int row = 0; row < texts.Count() && row < table->getNumRows(); ++row) table->setItemText(row, 0, texts[row].CStr());
}

bool Polynomial1DPressPanel::IsValid()
{
    const KTools::Vec3D b(forceDir[0].Get(), forceDir[1].Get(), forceDir[2].Get());
    const KTools::Vec3D c(variationDir[0].Get(), variationDir[1].Get(), variationDir[2].Get());
    // The check works on the cell texts and not on the coefficient list, which is filled only by
    // Apply and may still hold the values of an earlier visit.
    const TractionPages::PolynomialPageCheck check =
        TractionPages::CheckPolynomialPage(b, c, order.Get(), CellTexts());
    auto show = [](FX::FXWindow* label, bool on) {
        // A label already in the wanted state returns at once, so repeated checks cause no new
        // layout.
        if (label == nullptr || label->shown() == on) return;
        on ? label->show() : label->hide();
        // A hidden FOX widget takes no room in its parent, so the parent must lay out its children
        // again after a change.
        if (label->getParent() != nullptr) label->getParent()->recalc();
    };
    show(forceWarning, check.showForceWarning);
    show(variationWarning, check.showVariationWarning);
    show(tableWarning, check.showTableWarning);
    // A cell that is no number is marked so that the user sees which one keeps Next disabled.
    const List<String> texts = CellTexts();
    for (int row = 0; row < texts.Count(); ++row)
        MarkCell(table->getItem(row, 0), warningIcon.get(),
                 TractionPages::CellStateOf(texts[row]) == TractionPages::CellState::kBad);
    return check.valid;
}

void Polynomial1DPressPanel::Apply()
{
    // A cell still being edited holds its new text in the editor only. Accepting the input first
    // puts that text into the table, where CellTexts can read it.
    if (table != nullptr) table->acceptInput(true);
    // Clearing first means that a failed read leaves an empty list and not the coefficients of an
    // earlier visit.
    coefficients.Clear();
    // IsValid let Next through only with a number in every cell; a cell that is none is never
    // handed on as 0 or as its leading digits.
    const std::optional<List<double>> read = TractionPages::ReadCoefficients(CellTexts(), order.Get());
    if (read) coefficients = *read;
}

int Polynomial1DPressPanel::NextPage() { return TemperatureNextPage(wizard); }

// ---- Radial1DPressPanel -----------------------------------------------------------------------

Radial1DPressPanel::Radial1DPressPanel(FX::FXComposite* parent, KELVsWizard* owner)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    FX::FXVerticalFrame* column = Column(this);
    auto* group = new FX::FXGroupBox(column, Tr("1-D Radial Residual Stress Distribution"), kGroupLayout);
    FX::FXHorizontalFrame* axisRow = Row(group);
    new FX::FXLabel(axisRow, Tr("Distribution Axis: "));
    // The three buttons share one observed integer, so the chosen axis is simply 0, 1 or 2 for X,
    // Y or Z.
    new KELRadioButtonObs(&axis, 0, axisRow, "X");
    new KELRadioButtonObs(&axis, 1, axisRow, "Y");
    new KELRadioButtonObs(&axis, 2, axisRow, "Z");
    FX::FXHorizontalFrame* offsetRow = Row(group);
    new FX::FXLabel(offsetRow, Tr("Axis Offset "));
    const char* names[3] = {" X: ", " Y: ", " Z: "};
    for (int i = 0; i < 3; ++i) {
        offsetLabels[i] = new FX::FXLabel(offsetRow, names[i]);
        offsetFields[i] = new KELFloatFieldObs(&offset[i], offsetRow, 10, nullptr, 0, kRealField);
    }
    editor = new KELInterpFunc(column, "distance", "stress", "1D Radial Distribution", kPageLayout);

    // Each offset component is typed only while the axis is one of the other two.
    for (int i = 0; i < 3; ++i) {
        // A group enables its widgets when at least one of its conditions holds. For the X offset
        // (i = 0) the conditions are axis 1 and axis 2, so the field is closed while X is the
        // axis. A shift along the axis itself would not move the line.
        KELEnableOrGroupObs* enabling = AddOrGroup();
        for (int a = 0; a < 3; ++a)
            if (TractionPages::OffsetComponentEnabled(a, i)) enabling->AddIntCondition(axis, a);
        enabling->AddWidget(offsetLabels[i]);
        enabling->AddWidget(offsetFields[i]);
    }
    // Starting with X as the axis leaves the Y and Z offsets open to typing.
    axis.Set(0);
    for (int i = 0; i < 3; ++i) offset[i].Set(0.0);
    wizard->InsertData(TractionKeys::kRadial1DAxis, KELDataMixin::kObsInt, &axis);
    wizard->InsertData(TractionKeys::kRadial1DXOffset, KELDataMixin::kObsDouble, &offset[0]);
    wizard->InsertData(TractionKeys::kRadial1DYOffset, KELDataMixin::kObsDouble, &offset[1]);
    wizard->InsertData(TractionKeys::kRadial1DZOffset, KELDataMixin::kObsDouble, &offset[2]);
    // The entry points at the member that Apply assigns to, so it needs no second insertion when
    // the function changes.
    wizard->InsertData(TractionKeys::kRadial1DDistFunc, kTractionTableEntry, &distribution);
}

void Radial1DPressPanel::Activate()
{
    // Before the first Apply there is nothing stored, and the editor keeps what it shows.
    if (distribution.points.Count() > 0) editor->SetFunction(distribution);
}

bool Radial1DPressPanel::IsValid()
{
    // The table is read before the rows are counted, so the answer follows the text now in the
    // editor. One filled row is enough.
    editor->ReadTable();
    return editor->FilledRows() > 0;
}

// The stored function changes only here. Edits made on the page stay in the editor until then.
void Radial1DPressPanel::Apply() { distribution = editor->GetFunction(); }

int Radial1DPressPanel::NextPage() { return TemperatureNextPage(wizard); }

// ---- Radial2DPressPanel -----------------------------------------------------------------------

Radial2DPressPanel::Radial2DPressPanel(FX::FXComposite* parent, KELVsWizard* owner)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    FX::FXVerticalFrame* column = Column(this);
    auto* group = new FX::FXGroupBox(column, Tr("2-D Radial Residual Stress Distribution"), kGroupLayout);
    FX::FXHorizontalFrame* row = Row(group);
    new FX::FXLabel(row, Tr("Distribution Axis: "), nullptr, FXuint(FX::LABEL_NORMAL) | FX::LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&axis, 0, row, "X", nullptr, 0, FXuint(FX::RADIOBUTTON_NORMAL) | FX::LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&axis, 1, row, "Y", nullptr, 0, FXuint(FX::RADIOBUTTON_NORMAL) | FX::LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&axis, 2, row, "Z", nullptr, 0, FXuint(FX::RADIOBUTTON_NORMAL) | FX::LAYOUT_CENTER_Y);
    // Only the Save button is kept in a member, because its state changes later. It starts
    // disabled, as there is no table to write yet, and IsValid enables it.
    saveButton = new FX::FXButton(row, Tr("Save Data To File"), nullptr, this, ID_SAVE_DATA);
    new FX::FXButton(row, Tr("Read Data From File"), nullptr, this, ID_READ_DATA);
    saveButton->disable();
    warningIcon.reset(NewWarningIcon(getApp()));
    // The corner text gives the orientation used throughout this page: radial values head the
    // rows, axial values head the columns.
    viewer = new KELInterpTable(column, "Axial", "Radial", "Traction", "radial \\ axial", "");
    axis.Set(0);
    wizard->InsertData(TractionKeys::kRadial2DAxis, KELDataMixin::kObsInt, &axis);
    wizard->InsertData(TractionKeys::kRadial2DDistFunc, kTractionTableEntry, &distribution);
}

void Radial2DPressPanel::create()
{
    KELWizardPanel::create();
    if (warningIcon) warningIcon->create();
}

void Radial2DPressPanel::Activate()
{
    // A table needs both axes to have cells. If either is empty, the viewer is left as it is.
    if (distribution.xs.Count() > 0 && distribution.ys.Count() > 0)
        ShowTable(TractionPages::RadialTableTextOf(distribution));
}

void Radial2DPressPanel::ShowTable(const TractionPages::RadialTableText& text)
{
    // The viewer takes the numbers; a cell that is no number is shown with its own text, marked.
    KTools::InterpTable shown;
    // The first index of the table is radial and the second axial. The same order is used for
    // CellKey{i, j} and for the viewer's rows and columns, so swapping the two here would
    // transpose the data.
    shown.xs = text.radial;
    shown.ys = text.axial;
    // A cell that does not parse gets no entry at all. If the text at row 0, column 1 is "abc",
    // key {0, 1} stays absent and the text is written into the viewer below.
    for (int i = 0; i < text.RowCount(); ++i)
        for (int j = 0; j < text.ColumnCount(); ++j)
            if (const std::optional<double> value = TractionPages::ParseCell(text.cells[i][j]))
                shown.values.Insert(KTools::InterpTable::CellKey{i, j}, *value);
    // The numbers must go in before the bad texts, which are then laid over the finished table
    // cell by cell.
    viewer->SetTable(shown);
    KELFloatTable* cells = viewer->Table();
    const List<KTools::UPair<int>> bad = text.BadCells();
    for (int k = 0; k < bad.Count(); ++k) {
        const int i = bad[k].first;
        const int j = bad[k].second;
        // A row may hold fewer texts than there are axial values. With three columns and two
        // texts, j = 2 fails the test and the cell is shown empty but still marked.
        const bool present = i < text.cells.Count() && j < text.cells[i].Count();
        cells->setItemText(i, j, present ? text.cells[i][j].CStr() : "");
        // Setting the text just before gives the cell an item, which MarkCell needs to attach the
        // icon.
        MarkCell(cells->getItem(i, j), warningIcon.get(), true);
    }
}

TractionPages::RadialTableText Radial2DPressPanel::ShownTable() const
{
    // IsValid, Apply and saving all start from this reading of the viewer, so they judge and store
    // the same texts.
    TractionPages::RadialTableText text;
    text.radial = viewer->RowValues();
    text.axial = viewer->ColumnValues();
    KELFloatTable* cells = viewer->Table();
    // Both loops are bounded by the axis values and by the actual grid, so the two may differ in
    // size without an access outside the table.
    for (int i = 0; i < text.RowCount() && i < cells->getNumRows(); ++i) {
        List<String> row;
        for (int j = 0; j < text.ColumnCount() && j < cells->getNumColumns(); ++j)
            row.Append(cells->getItemText(i, j).text());
        text.cells.Append(row);
    }
    return text;
}

bool Radial2DPressPanel::IsValid()
{
    const TractionPages::RadialTableText shown = ShownTable();
    // Without rows or columns there is nothing to check, and Save keeps its present state.
    if (shown.RowCount() == 0 || shown.ColumnCount() == 0) return false;
    // Save opens as soon as a table is shown, even one with bad cells. The handler does its own
    // test and writes nothing for such a table.
    saveButton->enable();
    return shown.Complete();
}

void Radial2DPressPanel::Apply()
{
    // Every cell is read back from the text it shows; IsValid let Next through only when each
    // one is a number, so no cell is ever taken as 0 or as its leading digits.
    if (const std::optional<KTools::InterpTable> table = TractionPages::RadialTableFromText(ShownTable()))
        distribution = *table;
}

int Radial2DPressPanel::NextPage() { return TemperatureNextPage(wizard); }

void Radial2DPressPanel::GetDistribution(KTools::InterpTable& table) const
{
    // The settings and axes are copied as they are, while the values are rebuilt entry by entry
    // below.
    table.sorted = distribution.sorted;
    table.logX = distribution.logX;
    table.logY = distribution.logY;
    table.xs = distribution.xs;
    table.ys = distribution.ys;
    table.mode = distribution.mode;
    // The caller's dictionary is replaced by an empty one, so values it held before do not mix
    // with the copied ones.
    table.values = KTools::Dict<KTools::InterpTable::CellKey, double>();
    // Only keys inside the axes are looked up, and a cell without a value is skipped, so it stays
    // absent in the copy and does not turn into 0.
    for (int i = 0; i < distribution.xs.Count(); ++i)
        for (int j = 0; j < distribution.ys.Count(); ++j)
            if (const double* value = distribution.values.Lookup(KTools::InterpTable::CellKey{i, j}))
                table.values.Insert(KTools::InterpTable::CellKey{i, j}, *value);
}

void Radial2DPressPanel::ReadData(std::istream& in, const String& path)
{
    try {
        // The whole stream is read before ShowTable is entered, so a parse error is thrown while
        // the viewer is still untouched. Only TableFileError is handled here; other exceptions
        // pass on to the caller.
        ShowTable(TractionPages::ReadRadialTable(in));
    } catch (const TractionPages::TableFileError& error) {
        // The path is used for this message only. It is followed by the line number and reason
        // carried by the error, on a line of their own.
        const String text = String::Format("%s\nline %d: %s", WithPath("Error opening file (%s)", path).text(),
                                           error.Line(), error.Reason().CStr());
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File read Error"), text.CStr());
    }
}

long Radial2DPressPanel::onCmdReadData(FX::FXObject*, FX::FXSelector, void*)
{
    std::ifstream in;
    String path;
    const KelStrings extensions{"txt", "csv"};
    const KelStrings descriptions{KTools::Translate("Space or tab separated"), KTools::Translate("Comma separated values")};
    // Returning 1 tells FOX that the message was handled, which is also true when no file was
    // opened.
    if (!AskOpenFile(this, extensions, descriptions, in, path)) return 1;
    ReadData(in, path);
    return 1;
}

long Radial2DPressPanel::onCmdSaveData(FX::FXObject*, FX::FXSelector, void*)
{
    // The table is converted before a file name is asked for, so a table with a bad cell never
    // leads to opening an output file.
    const std::optional<KTools::InterpTable> table = TractionPages::RadialTableFromText(ShownTable());
    if (!table) return 1;
    std::ofstream out;
    String path;
    const KelStrings extensions{"txt", "csv"};
    const KelStrings descriptions{KTools::Translate("Tab separated values"), KTools::Translate("Comma separated values")};
    if (!AskSaveFile(this, extensions, descriptions, out, path)) return 1;
    // The separator follows the extension of the final path: "loads.csv" is written with commas,
    // "loads.txt" or a name without an extension with tabs.
    const std::string ext = std::filesystem::path(path.CStr()).extension().string();
    TractionPages::WriteRadialTable(out, *table, ext == ".csv" ? ',' : '\t');
    FinishWrite(this, out, path);
    return 1;
}

// ---- SurfTreatPanel ---------------------------------------------------------------------------

SurfTreatPanel::SurfTreatPanel(FX::FXComposite* parent, KELVsWizard* owner)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    // The editor is the page's only child, so it is placed on the page directly without a column.
    editor = new KELInterpFunc(this, "distance", "stress", "Surface Treatment Residual Stress", kPageLayout);
    wizard->InsertData(TractionKeys::kSurfDistFunc, kTractionTableEntry, &distribution);
}

void SurfTreatPanel::Activate()
{
    // Restores the function of the last Apply, if there is one.
    if (distribution.points.Count() > 0) editor->SetFunction(distribution);
}

bool SurfTreatPanel::IsValid()
{
    // As on the 1-D radial page, the editor's table is read first so that the count fits the
    // current entries.
    editor->ReadTable();
    return editor->FilledRows() > 0;
}

void SurfTreatPanel::Apply() { distribution = editor->GetFunction(); }

// ---- SurfTreatSelectPanel -----------------------------------------------------------------------

SurfTreatSelectPanel::SurfTreatSelectPanel(FX::FXComposite* parent, KELVsWizard* owner, const ViewCameraSet& view,
                                           KTools::FemModel* model)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    picker = new SelectSurface(this, view, model);
    // The surfaces to choose from are entered once, when the page is built. Later visits use the
    // same picker.
    picker->AddSurfacesOutsideCut();
}

void SurfTreatSelectPanel::Activate()
{
    wizard->SetPageTitle(this, Tr("Shift+Click to select surfaces"));
    // The picker takes the keyboard focus on entry, and Apply gives it up again when the page is
    // left forwards.
    picker->setFocus();
}

bool SurfTreatSelectPanel::IsValid()
{
    List<int> ids;
    picker->GetSelectedIds(ids);
    // At least one surface must be selected before the page counts as valid. The selection is
    // asked from the picker each time and not kept in the page.
    return ids.Count() > 0;
}

void SurfTreatSelectPanel::Apply()
{
    // The picking hint belongs to this page, so the title is emptied on leaving. The selection
    // stays in the picker, because Apply stores no copy of it.
    wizard->SetPageTitle(this, "");
    picker->killFocus();
}

int SurfTreatSelectPanel::NextPage() { return TemperatureNextPage(wizard); }

void SurfTreatSelectPanel::LeaveBackwards()
{
    wizard->SetPageTitle(this, Tr("Shift+Click to select surfaces"));
    // Going back drops the selection, so the page is not valid again until a surface has been
    // picked anew.
    picker->UnselectAll();
    picker->setFocus();
}

// The ids come straight from the picker, so they reflect its present state and can be read only
// while this page exists.
void SurfTreatSelectPanel::SelectedSurfaces(List<int>& ids) const { picker->GetSelectedIds(ids); }
