/*
 * Moves a crack growth model's numbers between GrowthModelData and the editing tables of a
 * GrowthModHost panel, with one helper class for each shape of data. MakeGrowthModGuiHelper picks
 * the helper from the model's type, rate form, ratio form and temperature setting. SetModel then
 * copies the model into text cells and hands the view the address of the helper's table, and Store
 * reads those cells and the view's options back into the model. SetModel and Store of one helper
 * must agree on the column layout, since nothing but position ties a cell to its parameter. Detach
 * has the view drop the table, so it belongs before the helper's end.
 */
#include "gui/growth_params/models/growth_mod_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "ktools/base/c_numbers.hpp"

using KTools::List;
using KTools::String;

namespace GrowthModCells {

// Finds the shortest text that reads back as exactly the same double, so that a value which passes
// through a cell unedited is stored unchanged. Trying 6 digits first keeps simple numbers short:
// 0.1 stays "0.1", while 1234567 gives "1.23457e+06" at 6 digits, which reads back as 1234570, and
// so becomes "1234567" at 7.
String Text(double value)
{
    // NaN is unequal even to itself, so the read-back test below could not succeed for it;
    // non-finite values are written directly.
    if (!std::isfinite(value)) return String::Format("%g", value);
    // 17 significant digits with sign, point and a three-digit exponent take about 24 characters,
    // so 40 leaves room.
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        // The C library may write a decimal comma under another locale; cells are "C" numbers.
        for (char* c = text; *c != '\0'; ++c)
            if (*c == ',') *c = '.';
        if (KTools::AtofC(text) == value) return String(text);
    }
    // Reached when no length passed the read-back test; the buffer then holds the 17-digit form.
    return String(text);
}

// The inverse of Text. It reads with the "C" number rules whatever the locale, which is why Text
// turns a decimal comma into a point.
double Number(const String& text) { return KTools::AtofC(text.CStr()); }

namespace {

// Pairs a column key, as used in the parameter name lists, with the TeX-style markup shown for it.
struct Symbol {
    const char* key;
    const char* symbol;
};

// The order of the entries is the order ColumnKeys returns. A key used in a table heading but
// absent here gets an empty symbol from ColumnSymbol, so a new parameter name needs an entry.
constexpr Symbol kSymbols[] = {
    {"alpha", "\\alpha"},
    {"A", "A"},
    {"B", "B"},
    {"C", "C"},
    {"CSX", "C_{SX}"},
    {"C1", "C_1"},
    {"C2", "C_2"},
    {"C3", "C_3"},
    {"C4", "C_4"},
    {"dadN", "da \\slash dN"},
    {"dadt", "da \\slash dt"},
    {"D", "D"},
    {"DK", "\\Delta K"},
    {"DKth", "\\Delta K_{thresh}"},
    {"flow_ratio", "\\sigma_{\\rm max} \\slash \\sigma_{\\rm flow}"},
    {"K", "K"},
    {"Kc", "K_{crit}"},
    {"Kth", "K_{thresh}"},
    {"n", "n"},
    {"nSX", "n_{SX}"},
    {"n1", "n_1"},
    {"n2", "n_2"},
    {"m", "m"},
    {"m_pos", "mp"},
    {"m_neg", "mn"},
    {"P", "P"},
    {"Q", "Q"},
    {"R", "R"},
    {"T", "T"},
    {"Tblend", "T_{blend}"},
    {"Tth", "T_{th}"},
    {"YS", "\\sigma_{YS}"},
};

}  // namespace

// A linear search for the whole key, so "K" does not match "Kc" or "Kth".
String ColumnSymbol(const String& key)
{
    for (const Symbol& s : kSymbols)
        if (key == s.key) return s.symbol;
    // An unknown key is reported by an empty string, not by an error; callers have to test for it
    // if they want to show the key itself.
    return String();
}

// The list is built from kSymbols on the first call and kept for the rest of the program, so the
// returned reference stays valid.
const List<String>& ColumnKeys()
{
    static const List<String> keys = [] {
        List<String> out;
        for (const Symbol& s : kSymbols) out.Append(s.key);
        return out;
    }();
    return keys;
}

// One cleared flag among the three that CheckAscending returns is enough to ask for sorting.
bool NeedsSorting(const GrowthModelData& model)
{
    const std::array<std::uint8_t, 3> flags = model.CheckAscending();
    return !(flags[0] && flags[1] && flags[2]);
}

}  // namespace GrowthModCells

namespace {

using GrowthModCells::Number;
using GrowthModCells::Text;

// A model without temperature entries counts as new. The SetModel methods then show blank or
// default rows, and they test this before they index tempParams[0].
bool HasData(const GrowthModelData& model) { return model.tempParams.Count() > 0; }

/// The parameter list of entry (t, r), empty when the entry does not exist.
GrowthRow ParamsOf(const GrowthModelData& model, int t, int r)
{
    // The temperature index is tested first, so the ratio list is looked up only for an entry that
    // exists. Only the upper bounds are tested: t and r must not be negative.
    if (t >= model.tempParams.Count() || r >= model.tempParams[t].ratios.Count()) return GrowthRow();
    return model.tempParams[t].ratios[r].params;
}

// The counterpart of ParamsOf for the (K, rate) table, with the same bounds and an empty result
// for a missing entry.
GrowthTable PairsOf(const GrowthModelData& model, int t, int r)
{
    if (t >= model.tempParams.Count() || r >= model.tempParams[t].ratios.Count()) return GrowthTable();
    return model.tempParams[t].ratios[r].table;
}

// Gives 0.0 outside the row, below it too: callers pass p - 1 for the last parameter, which is -1
// when the model names no parameters.
double At(const GrowthRow& row, int i) { return i >= 0 && i < row.Count() ? row[i] : 0.0; }

// Returns a reference into the table, so it must not be kept across a Reset of that table. Row and
// column are tested against the upper bounds only.
const String& CellAt(const PropertiesTableData& table, int row, int column)
{
    // Static, because the function returns a reference and a local string would be gone by the
    // time the caller reads it.
    static const String empty;
    if (row >= table.cells.Count() || column >= table.cells[row].Count()) return empty;
    return table.cells[row][column];
}

double NumberAt(const PropertiesTableData& table, int row, int column) { return Number(CellAt(table, row, column)); }

void SetCell(PropertiesTableData& table, int row, int column, double value)
{
    // A write outside the grid is dropped silently, so the table has to be given its size with
    // Reset before it is filled; values written earlier would be lost without notice.
    if (row < table.cells.Count() && column < table.cells[row].Count()) table.cells[row][column] = Text(value);
}

/// Cells [first, first + count) of `row` as numbers.
GrowthRow RowNumbers(const PropertiesTableData& table, int row, int first, int count)
{
    // The result has exactly `count` entries even where the table is shorter, so the parameter
    // list handed to the model keeps its full length. A count of 0 or less, such as p - 1 with no
    // parameter names, gives an empty row.
    GrowthRow out;
    for (int j = first; j < first + count; ++j) out.Append(NumberAt(table, row, j));
    return out;
}

// Reads the outer variable (temperature or R) from the first column. It runs to numRows, the rows
// in use, and not to the number of cell rows held.
List<double> Column0(const PropertiesTableData& table)
{
    List<double> out;
    for (int i = 0; i < table.numRows; ++i) out.Append(NumberAt(table, i, 0));
    return out;
}

/// The rows in use as (K, rate) pairs.
GrowthTable Pairs(const PropertiesTableData& table)
{
    GrowthTable out;
    for (int i = 0; i < table.numRows; ++i) out.Append({NumberAt(table, i, 0), NumberAt(table, i, 1)});
    return out;
}

// Sets the table's size itself, so callers may append an inner table with 0 rows and 2 columns and
// fill it here. An empty list of pairs leaves a table with no rows.
void FillPairs(PropertiesTableData& table, const GrowthTable& pairs)
{
    table.Reset(pairs.Count(), 2);
    for (int k = 0; k < pairs.Count(); ++k) {
        SetCell(table, k, 0, pairs[k].first);
        SetCell(table, k, 1, pairs[k].second);
    }
}

List<String> Keys(std::initializer_list<const char*> words)
{
    List<String> out;
    for (const char* w : words) out.Append(w);
    return out;
}

/// The names from `first` on, `count` of them (negative: all the rest).
List<String> Slice(const List<String>& names, int first, int count = -1)
{
    List<String> out;
    // The end is clamped to the list, so a count that is too large is harmless. With four names,
    // first 0 and count 3 give the first three and leave out the last, K_crit. With no names, the
    // callers' p - 1 is -1, which means "all the rest" and still gives an empty list.
    const int end = count < 0 ? names.Count() : std::min(names.Count(), first + count);
    for (int i = first; i < end; ++i) out.Append(names[i]);
    return out;
}

List<String> Join(List<String> a, const List<String>& b)
{
    for (const String& s : b) a.Append(s);
    return a;
}

// Decides the column keys in PairKeys and the order of the two opposite flags that several
// SetModel methods pass to ShowKcrit.
bool IsTime(const GrowthModelData& model) { return model.isTimeRate == 1; }

List<String> PairKeys(const GrowthModelData& model) { return IsTime(model) ? Keys({"K", "dadt"}) : Keys({"DK", "dadN"}); }

/// The model's temperature entry t, made when the model has none yet (t 0 only).
GrowthModelData::PerTempParams& Entry(GrowthModelData& model, int t)
{
    while (model.tempParams.Count() <= t) model.tempParams.AppendDefault();
    return model.tempParams[t];
}

// Storing the ratio parameters and setting ratioForm belong together: the form tells that the list
// is in use. Callers whose model has no ratio parameters must not come here, which is why
// StoreTempRows tests r first.
void SetRatioParams(GrowthModelData& model, int t, const GrowthRow& values)
{
    GrowthModelData::PerTempParams& entry = Entry(model, t);
    entry.ratioParams = values;
    entry.ratioForm = 1;  // the stress-ratio parameters are set
}

// Puts K_crit back at the end of a parameter list. The R tables show the parameters without it, so
// RowNumbers reads p - 1 cells and this restores the full length p.
GrowthRow WithLast(GrowthRow row, double last)
{
    row.Append(last);
    return row;
}

// The list may be shorter than the number of temperature rows; a row without an entry reads as 0.
double KcritAt(const List<double>& kcrit, int i) { return i < kcrit.Count() ? kcrit[i] : 0.0; }

}  // namespace

// --- Base rule and Detach --------------------------------------------------------------------

bool GrowthModGuiHelper::IsValid()
{
    // The sub-panel in view decides which checks apply, so this must be asked while the helper's
    // own panel is the current one. A number without a case here counts as invalid;
    // NoTempNasGuiHelper replaces the method with its own check.
    switch (panel->CurrentSubPanel()) {
    case 0: {
        const OneTableView& v = panel->OneTable();
        // A cell still being edited blocks the page, because its new text may not be in the table
        // yet. K_crit must be greater than zero only where the view says it is used.
        return !v.Editing() && (!v.KcritUsed() || v.KcritValue() > 0.0) && v.IncompleteRows().Count() == 0;
    }
    case 1: {
        const TwoTableView& v = panel->TwoTable();
        return !v.Editing() && (!v.KcritUsed() || v.KcritValue() > 0.0) && v.IncompleteOuter().Count() == 0;
    }
    case 2: {
        const ThreeTableView& v = panel->ThreeTable();
        return !v.Editing() && v.IncompleteOuter().Count() == 0;
    }
    case 4: return panel->NasgroTemp().IncompleteRows().Count() == 0;
    default: return false;
    }
}

// SetModel gave the view a pointer to this helper's table. The view must let go of it before the
// helper is destroyed, or it would be left pointing at freed memory; the other Detach methods do
// the same for their views.
void OneTableGuiHelper::Detach() { panel->OneTable().ForgetData(); }
void TwoTableGuiHelper::Detach() { panel->TwoTable().ForgetData(); }
void ThreeTableGuiHelper::Detach() { panel->ThreeTable().ForgetData(); }

// --- One table -------------------------------------------------------------------------------

void NoTempListNoneGuiHelper::SetModel(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    // Layout: a single row with one cell for each parameter name. A model with fewer values than
    // names leaves the remaining cells as Reset made them.
    table.Reset(1, p);
    if (HasData(model)) {
        const GrowthRow params = ParamsOf(model, 0, 0);
        for (int j = 0; j < p && j < params.Count(); ++j) SetCell(table, 0, j, params[j]);
    }
    panel->OneTable().ShowTable(&table, model.paramNames);
    panel->ResizeToContents(true);
}

void NoTempListNoneGuiHelper::Store(GrowthModelData& model)
{
    model.SetParams(0, 0, RowNumbers(table, 0, 0, model.paramNames.Count()));
}

void NoTempListListGuiHelper::SetModel(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    const int r = model.ratioParamNames.Count();
    // Layout: the p parameters, then the r ratio parameters, all in one row. With p = 4 and r = 2
    // the parameters take cells 0 to 3 and the ratio parameters cells 4 and 5.
    table.Reset(1, p + r);
    if (HasData(model)) {
        const GrowthRow params = ParamsOf(model, 0, 0);
        for (int j = 0; j < p && j < params.Count(); ++j) SetCell(table, 0, j, params[j]);
        const GrowthRow& ratio = model.tempParams[0].ratioParams;
        for (int j = 0; j < r && j < ratio.Count(); ++j) SetCell(table, 0, p + j, ratio[j]);
    }
    panel->OneTable().ShowTable(&table, Join(model.paramNames, model.ratioParamNames));
    panel->ResizeToContents(true);
}

void NoTempListListGuiHelper::Store(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    model.SetParams(0, 0, RowNumbers(table, 0, 0, p));
    // Starts at p, where SetModel put the first ratio parameter. Changing the layout in one of the
    // two methods means changing it in the other.
    SetRatioParams(model, 0, RowNumbers(table, 0, p, model.ratioParamNames.Count()));
}

void NoTempListTableGuiHelper::SetModel(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    const int columns = p > 0 ? p : 1;  // "R", then the parameters without the last (K_crit)
    if (HasData(model)) {
        const auto& ratios = model.tempParams[0].ratios;
        table.Reset(ratios.Count(), columns);
        for (int i = 0; i < ratios.Count(); ++i) {
            SetCell(table, i, 0, ratios[i].ratio);
            // The test j + 1 < p stops before the last parameter, K_crit, which has its own field.
            // With p = 4 the loop fills columns 1 to 3 with params[0] to params[2], after R in
            // column 0.
            for (int j = 0; j + 1 < p && j < ratios[i].params.Count(); ++j) SetCell(table, i, j + 1, ratios[i].params[j]);
        }
    } else {
        table.Reset(5, columns);
    }
    OneTableView& view = panel->OneTable();
    view.ShowTable(&table, Join(Keys({"R"}), Slice(model.paramNames, 0, p - 1)));
    view.SetCountLabel("Number of R values: ");
    view.SetInterpolation("", "R value out-of-range", 1, model.ratioCapped != 0);
    // K_crit is the last parameter of the first R entry; the values held by the other R entries
    // are not shown.
    view.ShowKcrit(HasData(model) ? At(ParamsOf(model, 0, 0), p - 1) : 0.0, false, false);
    panel->ResizeToContents(true);
}

void NoTempListTableGuiHelper::Store(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    const OneTableView& view = panel->OneTable();
    // Table row i supplies both the i-th R value and the i-th parameter list, so the two calls
    // must use the same row numbers. The one K_crit of the view is added to each list, so after a
    // store all R entries share it.
    model.SetRatios(0, Column0(table));
    for (int i = 0; i < table.numRows; ++i)
        model.SetParams(0, i, WithLast(RowNumbers(table, i, 1, p - 1), view.KcritValue()));
    model.ratioCapped = view.OutOfRangeCapped() ? 1 : 0;
}

void NoTempTableNoneGuiHelper::SetModel(GrowthModelData& model)
{
    if (HasData(model))
        FillPairs(table, PairsOf(model, 0, 0));
    else
        table.Reset(5, 2);
    OneTableView& view = panel->OneTable();
    view.ShowTable(&table, PairKeys(model));
    view.SetCountLabel("Number of K values: ");
    // For a table model the parameter list holds K_crit alone, hence index 0. ParamsOf copes with
    // a model that has no entries, so no HasData test is needed and a new model shows 0.
    view.ShowKcrit(At(ParamsOf(model, 0, 0), 0), !IsTime(model), IsTime(model));
    panel->ResizeToContents(true);
}

void NoTempTableNoneGuiHelper::Store(GrowthModelData& model)
{
    model.SetTable(0, 0, Pairs(table));
    // A one-element list, matching the index 0 that SetModel reads.
    model.SetParams(0, 0, GrowthRow{panel->OneTable().KcritValue()});
}

namespace {

// One row per temperature: T in column 0, then p parameters, then r ratio parameters. With p = 4
// and r = 2 there are 7 columns, with the parameters in 1 to 4 and the ratio parameters in 5 and
// 6. StoreTempRows reads the same layout.
void FillTempRows(PropertiesTableData& table, const GrowthModelData& model, int p, int r)
{
    const int columns = 1 + p + r;
    if (!HasData(model)) {
        table.Reset(5, columns);
        return;
    }
    table.Reset(model.tempParams.Count(), columns);
    for (int i = 0; i < model.tempParams.Count(); ++i) {
        SetCell(table, i, 0, model.tempParams[i].temperature);
        // Only the first ratio entry of a temperature is read: in this form the dependence on R
        // sits in ratioParams, not in separate entries.
        const GrowthRow params = ParamsOf(model, i, 0);
        for (int j = 0; j < p && j < params.Count(); ++j) SetCell(table, i, 1 + j, params[j]);
        const GrowthRow& ratio = model.tempParams[i].ratioParams;
        for (int j = 0; j < r && j < ratio.Count(); ++j) SetCell(table, i, 1 + p + j, ratio[j]);
    }
}

void ShowTempRows(GrowthModHost* panel, PropertiesTableData& table, const GrowthModelData& model, const List<String>& keys)
{
    OneTableView& view = panel->OneTable();
    view.ShowTable(&table, keys);
    view.SetCountLabel("Number of Temperature values: ");
    view.SetInterpolation("Temperature value in-range", "Temperature value out-of-range", model.tempInterp,
                          model.tempCapped != 0);
    panel->ResizeToContents(true);
}

void StoreTempRows(GrowthModHost* panel, const PropertiesTableData& table, GrowthModelData& model, int p, int r)
{
    // Temperature i and parameter list i come from the same table row, so the rows need no further
    // matching.
    model.SetTemperatures(Column0(table));
    for (int i = 0; i < table.numRows; ++i) {
        model.SetParams(i, 0, RowNumbers(table, i, 1, p));
        // Skipped for models without ratio parameters, as SetRatioParams would otherwise set their
        // ratioForm to 1.
        if (r > 0) SetRatioParams(model, i, RowNumbers(table, i, 1 + p, r));
    }
    const OneTableView& view = panel->OneTable();
    // This setting does more than steer interpolation: MakeGrowthModGuiHelper takes a tempInterp
    // of 0 to mean a model without temperatures, so the value written here also bears on the
    // helper the model gets next.
    model.tempInterp = view.InRangeMode();
    model.tempCapped = view.OutOfRangeCapped() ? 1 : 0;
}

}  // namespace

void TempListNoneGuiHelper::SetModel(GrowthModelData& model)
{
    FillTempRows(table, model, model.paramNames.Count(), 0);
    ShowTempRows(panel, table, model, Join(Keys({"T"}), model.paramNames));
}

void TempListNoneGuiHelper::Store(GrowthModelData& model) { StoreTempRows(panel, table, model, model.paramNames.Count(), 0); }

void TempListListGuiHelper::SetModel(GrowthModelData& model)
{
    FillTempRows(table, model, model.paramNames.Count(), model.ratioParamNames.Count());
    ShowTempRows(panel, table, model, Join(Join(Keys({"T"}), model.paramNames), model.ratioParamNames));
}

void TempListListGuiHelper::Store(GrowthModelData& model)
{
    StoreTempRows(panel, table, model, model.paramNames.Count(), model.ratioParamNames.Count());
}

// --- Two tables ------------------------------------------------------------------------------

namespace {

// SetModel fills the lists by appending and then addresses them by row number. Without clearing
// them first, a second SetModel would put its tables behind the old ones and write into the wrong
// entries.
void ResetTwo(TwoTableData& data)
{
    data.table = PropertiesTableData();
    data.tables.Clear();
    data.kcrit.Clear();
}

// Does for the three-level data what ResetTwo does for two; subTables has to be cleared together
// with tables because both are indexed by the outer row.
void ResetThree(ThreeTableData& data)
{
    data.table = PropertiesTableData();
    data.tables.Clear();
    data.subTables.Clear();
    data.kcrit.Clear();
}

}  // namespace

void NoTempTableListGuiHelper::SetModel(GrowthModelData& model)
{
    ResetTwo(table);
    const int r = model.ratioParamNames.Count();
    // The (K, rate) pairs are the outer table here, and the single inner table is one row of ratio
    // parameters for the whole model, not one table per outer row.
    table.AppendTable(1, r);
    if (HasData(model)) {
        FillPairs(table.table, PairsOf(model, 0, 0));
        const GrowthRow& ratio = model.tempParams[0].ratioParams;
        for (int j = 0; j < r && j < ratio.Count(); ++j) SetCell(table.tables[0], 0, j, ratio[j]);
    } else {
        table.table.Reset(5, 2);
    }
    TwoTableView& view = panel->TwoTable();
    view.ShowTables(&table, false, PairKeys(model), model.ratioParamNames);
    view.SetOuterCountLabel("Number of K values: ");
    view.ShowKcrit(At(ParamsOf(model, 0, 0), 0), true, false, false);
    panel->ResizeToContents(true);
}

void NoTempTableListGuiHelper::Store(GrowthModelData& model)
{
    model.SetTable(0, 0, Pairs(table.table));
    model.SetParams(0, 0, GrowthRow{panel->TwoTable().KcritValue()});
    // Stands in when there is no inner table, so that RowNumbers still returns a list with one
    // entry for each ratio parameter name.
    const PropertiesTableData empty;
    SetRatioParams(model, 0,
                   RowNumbers(table.tables.Count() > 0 ? table.tables[0] : empty, 0, 0, model.ratioParamNames.Count()));
}

void NoTempTableTableGuiHelper::SetModel(GrowthModelData& model)
{
    // One K_crit for every R ("does not change with R"): the panel's field, no list by R row,
    // so that rows never visited cannot hold a K_crit of 0 that blocks the page.
    ResetTwo(table);
    if (HasData(model)) {
        const auto& ratios = model.tempParams[0].ratios;
        table.table.Reset(ratios.Count(), 1);
        for (int i = 0; i < ratios.Count(); ++i) {
            SetCell(table.table, i, 0, ratios[i].ratio);
            // Appended in the same order as the R rows, so tables[i] belongs to row i; FillPairs
            // then gives it its real number of rows.
            table.AppendTable(0, 2);
            FillPairs(table.tables[i], ratios[i].table);
        }
    } else {
        table.table.Reset(5, 1);
        for (int i = 0; i < 5; ++i) table.AppendTable(5, 2);
    }
    if (table.tables.Count() == 0) table.AppendTable(5, 2);  // the inner table's columns for new rows
    TwoTableView& view = panel->TwoTable();
    view.ShowTables(&table, true, Keys({"R"}), PairKeys(model));
    view.SetOuterCountLabel("Number of R values: ");
    view.SetInnerCountLabel("Number of K values: ");
    view.SetOuterInterpolation("", "R value out-of-range", 1, model.ratioCapped != 0);
    view.ShowKcrit(At(ParamsOf(model, 0, 0), 0), !IsTime(model), IsTime(model), true);
    panel->ResizeToContents(true);
}

void NoTempTableTableGuiHelper::Store(GrowthModelData& model)
{
    const TwoTableView& view = panel->TwoTable();
    const int n = table.table.numRows;
    // Makes sure temperature entry 0 exists. The code after the loop takes a reference to its
    // ratio list, which must be there even when no R rows are in use and the loop does nothing.
    Entry(model, 0);
    for (int i = 0; i < n; ++i) {
        const PropertiesTableData empty;
        // An R row without an inner table is stored with an empty list of pairs, so the entries
        // keep the same numbering as the rows.
        model.SetTable(0, i, Pairs(i < table.tables.Count() ? table.tables[i] : empty));
        model.SetParams(0, i, GrowthRow{view.KcritValue()});
    }
    model.SetRatioValues(0, Column0(table.table));
    // The R entries beyond the rows in use are the user's removed rows: drop them.
    auto& ratios = model.tempParams[0].ratios;
    while (ratios.Count() > n) ratios.Remove(ratios.Count() - 1);
    model.ratioCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
}

void TempListTableGuiHelper::SetModel(GrowthModelData& model)
{
    // Outer rows are temperatures, and each has an inner table of R rows with that entry's
    // parameters. K_crit is left out of the inner columns and kept in table.kcrit, one value per
    // temperature.
    ResetTwo(table);
    const int p = model.paramNames.Count();
    const int columns = p > 0 ? p : 1;  // "R", then the parameters without the last (K_crit)
    if (HasData(model)) {
        table.table.Reset(model.tempParams.Count(), 1);
        for (int i = 0; i < model.tempParams.Count(); ++i) {
            const auto& entry = model.tempParams[i];
            SetCell(table.table, i, 0, entry.temperature);
            table.AppendTable(entry.ratios.Count(), columns);
            for (int j = 0; j < entry.ratios.Count(); ++j) {
                SetCell(table.tables[i], j, 0, entry.ratios[j].ratio);
                // As in the table without temperatures, the last parameter is left out: with p =
                // 4, columns 1 to 3 take params[0] to params[2].
                for (int k = 0; k + 1 < p && k < entry.ratios[j].params.Count(); ++k)
                    SetCell(table.tables[i], j, k + 1, entry.ratios[j].params[k]);
            }
            // Taken from the first R entry of the temperature and appended once per temperature,
            // so kcrit[i] stays in step with outer row i.
            table.kcrit.Append(At(ParamsOf(model, i, 0), p - 1));
        }
    } else {
        table.table.Reset(5, 1);
        for (int i = 0; i < 5; ++i) {
            table.AppendTable(5, columns);
            table.kcrit.Append(0.0);
        }
    }
    if (table.tables.Count() == 0) table.AppendTable(5, columns);
    TwoTableView& view = panel->TwoTable();
    view.ShowTables(&table, true, Keys({"T"}), Join(Keys({"R"}), Slice(model.paramNames, 0, p - 1)));
    view.SetOuterCountLabel("Number of Temperature values: ");
    view.SetInnerCountLabel("Number of R values: ");
    view.SetOuterInterpolation("T value in-range", "T value out-of-range", model.tempInterp, model.tempCapped != 0);
    view.SetInnerInterpolation("", "R value out-of-range", 1, model.ratioCapped != 0);
    // Starts the field with the first temperature's K_crit.
    view.ShowKcrit(KcritAt(table.kcrit, 0), false, false, false);
    panel->ResizeToContents(true);
}

void TempListTableGuiHelper::Store(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    const TwoTableView& view = panel->TwoTable();
    model.SetTemperatures(Column0(table.table));
    // Bounded by both counts, so an outer row that has no inner table is passed over here; its
    // temperature has already been stored.
    for (int j = 0; j < table.table.numRows && j < table.tables.Count(); ++j) {
        const PropertiesTableData& rows = table.tables[j];
        // The R values of temperature j come from the same inner rows as its parameter lists. The
        // K_crit of temperature j is then added to each of those lists, so it does not vary with
        // R.
        model.SetRatios(j, Column0(rows));
        for (int k = 0; k < rows.numRows; ++k)
            model.SetParams(j, k, WithLast(RowNumbers(rows, k, 1, p - 1), KcritAt(table.kcrit, j)));
    }
    model.tempInterp = view.OuterInRangeMode();
    model.tempCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
    model.ratioCapped = view.InnerOutOfRangeCapped() ? 1 : 0;
}

void TempTableNoneGuiHelper::SetModel(GrowthModelData& model)
{
    ResetTwo(table);
    if (HasData(model)) {
        table.table.Reset(model.tempParams.Count(), 1);
        for (int i = 0; i < model.tempParams.Count(); ++i) {
            SetCell(table.table, i, 0, model.tempParams[i].temperature);
            table.AppendTable(0, 2);
            FillPairs(table.tables[i], PairsOf(model, i, 0));
            // For a table model K_crit is the only parameter, so it is read at index 0 and not at
            // p - 1.
            table.kcrit.Append(At(ParamsOf(model, i, 0), 0));
        }
    } else {
        table.table.Reset(5, 1);
        for (int i = 0; i < 5; ++i) {
            table.AppendTable(5, 2);
            table.kcrit.Append(0.0);
        }
    }
    if (table.tables.Count() == 0) table.AppendTable(5, 2);
    TwoTableView& view = panel->TwoTable();
    view.ShowTables(&table, true, Keys({"T"}), PairKeys(model));
    view.SetOuterCountLabel("Number of Temperature values: ");
    view.SetInnerCountLabel("Number of K values: ");
    view.SetOuterInterpolation("T value in-range", "T value out-of-range", model.tempInterp, model.tempCapped != 0);
    view.ShowKcrit(KcritAt(table.kcrit, 0), !IsTime(model), IsTime(model), false);
    panel->ResizeToContents(true);
}

void TempTableNoneGuiHelper::Store(GrowthModelData& model)
{
    const TwoTableView& view = panel->TwoTable();
    model.SetTemperatures(Column0(table.table));
    for (int j = 0; j < table.table.numRows && j < table.tables.Count(); ++j) {
        model.SetTable(j, 0, Pairs(table.tables[j]));
        // Rebuilds the one-element list that SetModel reads; the K_crit comes from the list by
        // temperature and not from the view's field.
        model.SetParams(j, 0, GrowthRow{KcritAt(table.kcrit, j)});
    }
    model.tempInterp = view.OuterInRangeMode();
    model.tempCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
}

void CometGuiHelper::SetModel(GrowthModelData& model)
{
    ResetTwo(table);
    const int p = model.paramNames.Count();
    // The first and last parameters vary with temperature and go in the outer table; those between
    // are shared by all temperatures. With p = 5, outer columns 1 and 2 take params[0] and
    // params[4], and the inner row takes params[1] to params[3].
    const int shared = p > 2 ? p - 2 : 0;
    table.AppendTable(1, shared);
    if (HasData(model)) {
        table.table.Reset(model.tempParams.Count(), 3);
        for (int i = 0; i < model.tempParams.Count(); ++i) {
            const GrowthRow params = ParamsOf(model, i, 0);
            SetCell(table.table, i, 0, model.tempParams[i].temperature);
            SetCell(table.table, i, 1, At(params, 0));
            SetCell(table.table, i, 2, At(params, p - 1));
        }
        // The shared parameters are shown from the first temperature. Store writes them to each
        // temperature, so differing values in later entries give way to the first one's.
        const GrowthRow first = ParamsOf(model, 0, 0);
        for (int j = 0; j < shared; ++j) SetCell(table.tables[0], 0, j, At(first, j + 1));
    } else {
        table.table.Reset(5, 3);
    }
    TwoTableView& view = panel->TwoTable();
    view.ShowTables(&table, false, Keys({"T", "n", "Kc"}), Slice(model.paramNames, 1, shared));
    view.SetOuterCountLabel("Number of Temperatures: ");
    view.SetOuterInterpolation("Temperature value in-range", "Temperature value out-of-range", model.tempInterp,
                               model.tempCapped != 0);
    panel->ResizeToContents(true);
}

void CometGuiHelper::Store(GrowthModelData& model)
{
    const int p = model.paramNames.Count();
    const int shared = p > 2 ? p - 2 : 0;
    const TwoTableView& view = panel->TwoTable();
    const PropertiesTableData empty;
    const GrowthRow middle = RowNumbers(table.tables.Count() > 0 ? table.tables[0] : empty, 0, 0, shared);
    model.SetTemperatures(Column0(table.table));
    for (int j = 0; j < table.table.numRows; ++j) {
        // Puts the list back in its model order: first parameter, shared ones, last one. With p =
        // 5 that is outer column 1, the three inner cells, then outer column 2.
        GrowthRow row{NumberAt(table.table, j, 1)};
        for (double v : middle) row.Append(v);
        row.Append(NumberAt(table.table, j, 2));
        model.SetParams(j, 0, row);
    }
    model.tempInterp = view.OuterInRangeMode();
    model.tempCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
}

// --- Three tables ----------------------------------------------------------------------------

void TempTableListGuiHelper::SetModel(GrowthModelData& model)
{
    // Three levels: temperatures, a table of (K, rate) pairs for each, and one row of ratio
    // parameters for each. The ratio row is the only sub-table of its temperature, hence index
    // [i][0].
    ResetThree(table);
    const int r = model.ratioParamNames.Count();
    if (HasData(model)) {
        table.table.Reset(model.tempParams.Count(), 1);
        for (int i = 0; i < model.tempParams.Count(); ++i) {
            SetCell(table.table, i, 0, model.tempParams[i].temperature);
            table.AppendTable(0, 2);
            FillPairs(table.tables[i], PairsOf(model, i, 0));
            table.AppendSubTable(i, 1, r);
            const GrowthRow& ratio = model.tempParams[i].ratioParams;
            for (int j = 0; j < r && j < ratio.Count(); ++j) SetCell(table.subTables[i][0], 0, j, ratio[j]);
            table.kcrit.Append(At(ParamsOf(model, i, 0), 0));
        }
    } else {
        table.table.Reset(5, 1);
        for (int i = 0; i < 5; ++i) {
            table.AppendTable(5, 2);
            table.AppendSubTable(i, 1, r);
            table.kcrit.Append(0.0);
        }
    }
    if (table.tables.Count() == 0) {
        table.AppendTable(5, 2);
        table.AppendSubTable(0, 1, r);
    }
    ThreeTableView& view = panel->ThreeTable();
    view.ShowTables(&table, false, Keys({"T"}), PairKeys(model), model.ratioParamNames);
    view.SetOuterCountLabel("Number of Temperature values: ");
    view.SetMiddleCountLabel("Number of K values: ");
    view.SetOuterInterpolation("T value in-range", "T value out-of-range", model.tempInterp, model.tempCapped != 0);
    view.ShowKcrit(KcritAt(table.kcrit, 0), false);
    panel->ResizeToContents(true);
}

void TempTableListGuiHelper::Store(GrowthModelData& model)
{
    const int r = model.ratioParamNames.Count();
    const ThreeTableView& view = panel->ThreeTable();
    model.SetTemperatures(Column0(table.table));
    for (int j = 0; j < table.table.numRows && j < table.tables.Count(); ++j) {
        model.SetTable(j, 0, Pairs(table.tables[j]));
        model.SetParams(j, 0, GrowthRow{KcritAt(table.kcrit, j)});
        const PropertiesTableData empty;
        // Both list lengths are tested before indexing. A temperature without a ratio row reads
        // from the empty table, which still yields r entries.
        const PropertiesTableData& ratio =
            j < table.subTables.Count() && table.subTables[j].Count() > 0 ? table.subTables[j][0] : empty;
        SetRatioParams(model, j, RowNumbers(ratio, 0, 0, r));
    }
    model.tempInterp = view.OuterInRangeMode();
    model.tempCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
}

void TempTableTableGuiHelper::SetModel(GrowthModelData& model)
{
    ResetThree(table);
    if (HasData(model)) {
        const List<double> temperatures = model.GetTemperatures();
        table.table.Reset(temperatures.Count(), 1);
        for (int i = 0; i < temperatures.Count(); ++i) {
            SetCell(table.table, i, 0, temperatures[i]);
            const List<double> ratios = model.GetRatios(i);
            table.AppendTable(ratios.Count(), 1);
            // Gives the temperature its list of inner tables even when it has no R values and the
            // loop below adds none, so that subTables[i] keeps belonging to temperature i.
            table.subTables.AppendDefault();
            for (int j = 0; j < ratios.Count(); ++j) {
                SetCell(table.tables[i], j, 0, ratios[j]);
                const GrowthTable pairs = model.GetTable(i, j);
                // Called once per R row in order, so subTables[i][j] holds the pairs of
                // temperature i and R row j; Store relies on this pairing.
                table.AppendSubTable(i, 0, 2);
                FillPairs(table.subTables[i][j], pairs);
            }
            table.kcrit.Append(At(ParamsOf(model, i, 0), 0));
        }
    } else {
        table.table.Reset(5, 1);
        for (int i = 0; i < 5; ++i) {
            table.AppendTable(5, 1);
            for (int j = 0; j < 5; ++j) table.AppendSubTable(i, 5, 2);
            table.kcrit.Append(0.0);
        }
    }
    // New rows take the columns of the first middle and inner tables: keep one of each.
    if (table.tables.Count() == 0) table.AppendTable(5, 1);
    if (table.subTables.Count() == 0) table.subTables.AppendDefault();
    if (table.subTables[0].Count() == 0) table.AppendSubTable(0, 5, 2);
    ThreeTableView& view = panel->ThreeTable();
    // The keys for the pairs are fixed here to the per-cycle form and do not go through PairKeys.
    view.ShowTables(&table, true, Keys({"T"}), Keys({"R"}), Keys({"DK", "dadN"}));
    view.SetOuterCountLabel("Number of Temperature values: ");
    view.SetMiddleCountLabel("Number of R values: ");
    view.SetInnerCountLabel("Number of K values: ");
    view.SetOuterInterpolation("T value in-range", "T value out-of-range", model.tempInterp, model.tempCapped != 0);
    view.SetMiddleInterpolation("", "R value out-of-range", 1, model.ratioCapped != 0);
    view.ShowKcrit(KcritAt(table.kcrit, 0), true);
    panel->ResizeToContents(true);
}

void TempTableTableGuiHelper::Store(GrowthModelData& model)
{
    const ThreeTableView& view = panel->ThreeTable();
    model.SetTemperatures(Column0(table.table));
    // Limits the loops to temperatures that have both an outer row and a middle table, since
    // tables[j] is indexed without a further test.
    const int temps = std::min(table.table.numRows, table.tables.Count());
    // The R values of all temperatures are stored before the first pairs, so the entries (k, l)
    // written below refer to the R lists just set.
    for (int j = 0; j < temps; ++j) model.SetRatios(j, Column0(table.tables[j]));
    for (int k = 0; k < temps; ++k)
        for (int l = 0; l < table.tables[k].numRows; ++l) {
            const PropertiesTableData empty;
            const PropertiesTableData& pairs =
                k < table.subTables.Count() && l < table.subTables[k].Count() ? table.subTables[k][l] : empty;
            model.SetTable(k, l, Pairs(pairs));
            // One K_crit per temperature is repeated for each of its R entries; SetModel reads
            // back the first.
            model.SetParams(k, l, GrowthRow{KcritAt(table.kcrit, k)});
        }
    model.tempInterp = view.OuterInRangeMode();
    model.tempCapped = view.OuterOutOfRangeCapped() ? 1 : 0;
    model.ratioCapped = view.MiddleOutOfRangeCapped() ? 1 : 0;
}

// --- NASGRO ----------------------------------------------------------------------------------

void NoTempNasGuiHelper::SetModel(GrowthModelData& model)
{
    NasgroView& view = panel->Nasgro();
    // Without data the view's parameters for this version are left as they are. The check follows
    // the assignment so that it sees the model's values; its result is not used here, while
    // IsValid returns it.
    if (HasData(model)) view.SetParamVector(version_, ParamsOf(model, 0, 0));
    view.CheckParams(version_);
    view.ShowVersion(version_);
}

void NoTempNasGuiHelper::Store(GrowthModelData& model) { model.SetParams(0, 0, panel->Nasgro().ParamVector(version_)); }

// The parameters live in the view and not in a table of this helper, so the base check of
// incomplete rows does not fit and the view is asked directly.
bool NoTempNasGuiHelper::IsValid() { return panel->Nasgro().CheckParams(version_); }

void TempNasGuiHelper::SetModel(GrowthModelData& model)
{
    NasgroTempView& view = panel->NasgroTemp();
    table.table = PropertiesTableData();
    table.paramSets.Clear();
    if (HasData(model)) {
        table.table.Reset(model.tempParams.Count(), 1);
        for (int i = 0; i < model.tempParams.Count(); ++i) {
            SetCell(table.table, i, 0, model.tempParams[i].temperature);
            // One full parameter list per temperature, in row order. The table itself shows only
            // the temperature; the sets are matched to it by index.
            table.paramSets.Append(ParamsOf(model, i, 0));
        }
    } else {
        table.table.Reset(5, 1);
        // A new model starts with five temperature rows, each with the view's default parameters
        // for this version.
        for (int i = 0; i < 5; ++i) table.paramSets.Append(view.DefaultParamVector(version_));
    }
    view.ShowTable(&table, version_, HasData(model));
    view.SetInterpolation(model.tempInterp, model.tempCapped != 0);
}

void TempNasGuiHelper::Detach() { panel->NasgroTemp().ForgetData(); }

void TempNasGuiHelper::Store(GrowthModelData& model)
{
    const NasgroTempView& view = panel->NasgroTemp();
    // As the sets are matched by index, the loop below stores set j under the temperature in row
    // j. A row beyond the last set gets the defaults: with 6 rows and 5 sets, the sixth
    // temperature does.
    model.SetTemperatures(Column0(table.table));
    for (int j = 0; j < table.table.numRows; ++j)
        model.SetParams(j, 0, j < table.paramSets.Count() ? table.paramSets[j] : view.DefaultParamVector(version_));
    model.tempInterp = view.InRangeMode();
    model.tempCapped = view.OutOfRangeCapped() ? 1 : 0;
}

// --- The choice --------------------------------------------------------------------------------

std::unique_ptr<GrowthModGuiHelper> MakeGrowthModGuiHelper(const GrowthModelData& model, GrowthModHost* owner)
{
    // The order of the tests matters. Special types come before the general choice by rate and
    // ratio form, as they have helpers of their own. For example, type 0 with rate form 0, ratio
    // form 1 and tempInterp 0 gets NoTempListListGuiHelper; with tempInterp 1 it gets
    // TempListListGuiHelper.
    const int type = model.ModelTypeId();
    const int rateForm = model.RateForm();
    const int ratioForm = model.RatioForm();
    // A user hook model has no data to edit, whatever its equation id says.
    if (type == 13 || type == 14 || rateForm == 3) return std::make_unique<UserGuiHelper>(owner);
    // 0 means the model does not depend on temperature; any other value leads to the helpers with
    // a temperature column.
    if (model.tempInterp == 0) {
        if (type == 6) return std::make_unique<NoTempNas4GuiHelper>(owner);
        if (type == 5) return std::make_unique<NoTempNas3GuiHelper>(owner);
        if (rateForm == 2) {
            if (ratioForm == 0) return std::make_unique<NoTempTableNoneGuiHelper>(owner);
            if (ratioForm == 1) return std::make_unique<NoTempTableListGuiHelper>(owner);
            return std::make_unique<NoTempTableTableGuiHelper>(owner);
        }
        if (ratioForm == 0) return std::make_unique<NoTempListNoneGuiHelper>(owner);
        if (ratioForm == 1) return std::make_unique<NoTempListListGuiHelper>(owner);
        return std::make_unique<NoTempListTableGuiHelper>(owner);
    }
    if (type == 5) return std::make_unique<TempNas3GuiHelper>(owner);
    if (type == 6) return std::make_unique<TempNas4GuiHelper>(owner);
    // Tested only for models with temperatures, because this helper's outer table is a list of
    // them. Without temperatures, type 12 takes the general choice above.
    if (type == 12) return std::make_unique<CometGuiHelper>(owner);
    // Rate form 2 means tabulated (K, rate) pairs; other forms reaching this point are parameter
    // lists. The ratio form then tells how R enters: 0 not at all, 1 by a list of ratio
    // parameters, 2 by separate entries for each R.
    if (rateForm == 2) {
        if (ratioForm == 2) return std::make_unique<TempTableTableGuiHelper>(owner);
        if (ratioForm == 1) return std::make_unique<TempTableListGuiHelper>(owner);
        return std::make_unique<TempTableNoneGuiHelper>(owner);
    }
    if (ratioForm == 0) return std::make_unique<TempListNoneGuiHelper>(owner);
    if (ratioForm == 1) return std::make_unique<TempListListGuiHelper>(owner);
    return std::make_unique<TempListTableGuiHelper>(owner);
}
