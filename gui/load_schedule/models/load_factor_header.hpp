#pragma once
// The load factor table's rules, free of any toolkit: the labels of its header line (which FE
// load step and sub-step each column scales), reading a table's rows of factors, writing a
// table to text that reads back exactly, the shown column titles, the cells that keep their
// exact values until edited, and the load-step picker of a column.
//
// One comma rule for reading and saving: a file whose extension is "csv" in any letter case
// holds commas, any other blanks. A column tied to sub-step FINAL is written "s:FINAL" and
// read back as (s, -2); factors are written with the shortest text that reads back to the same
// double.
#include <iosfwd>

#include "gui/load_schedule/models/text_column_splitter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "records/base/load_step_map.hpp"

namespace KelLoad {

using StepPair = KTools::UPair<int>;
using StepPairs = KTools::List<StepPair>;
using FactorRows = KTools::List<KTools::List<double>>;

class LoadFactorHeader {
public:
    /// The pair a header cell names, or false: "unused" in any case and "-1" or "-1:-1" give
    /// (-1, -1); "N" gives (N, -1); "N:M" gives (N, M); "N:-1" gives (N, -1); "N:F", "N:f" and
    /// "N:final" in any case give (N, -2). Blanks around the text, signs before other numbers
    /// and text after the number are no label.
    static bool ParseLabel(const KTools::String& cell, StepPair& pair);
    /// Whether the map has the pair: (-1, -1) always; else 1 <= N <= the map's load steps and a
    /// sub-step of -1 or -2, or one inside step N's sub-step range.
    static bool Accepts(const StepPair& pair, const LoadStepMap& map);
    /// One pair per cell when every cell of the row is a label the map accepts; otherwise, and
    /// for an empty row, no pairs.
    static StepPairs Check(const KTools::List<KTools::String>& row, const LoadStepMap& map);

    /// The label written for a column: "unused" for a negative step, "s" for sub-step -1 (and
    /// other negative codes but FINAL), "s:FINAL" for -2, "s:k" otherwise.
    static KTools::String Label(const StepPair& pair);
    /// The title shown over a column: the translated "Unused" for a step of 0 or below, "Step
    /// s" for a sub-step of 0 or below, "Step s:k" otherwise ("Step" translated).
    static KTools::String ColumnTitle(const StepPair& pair);
};

/// The factor rows of split rows: row 0 is the header when `hasHeader`; n = the first row's
/// cell count; every row gets n factors, cell j read as a decimal number (not a number, or a
/// cell the row lacks, reads 0); cells beyond n are ignored.
FactorRows ReadFactorRows(const TextRows& rows, bool hasHeader);

/// The table of an import: n = the first row's cell count; the factors of the rows after the
/// header row (row 1 when `columnSteps` holds the header's pairs, else row 0); without a header,
/// `columnSteps` := n pairs (-1, -1).
void BuildImportedTable(const TextRows& rows, StepPairs& columnSteps, FactorRows& factors);

/// Whether a table is saved to `path` with commas: the extension "csv" in any letter case.
bool SavesWithCommas(const KTools::String& path);
/// The shortest text that reads back to exactly `value` ("C" locale): "1", "0.5", "2.25e-07",
/// "0.1"; "inf", "-inf" and "nan" for the values that are not finite.
KTools::String FactorText(double value);
/// Writes the header line of the column labels and one line per row of factors, joined by a
/// comma or a blank, every line ended by LF. A row without values is an empty line.
void WriteLoadFactorTable(std::ostream& out, const StepPairs& columns, const FactorRows& rows, bool commas);

/// The cells of a shown factor table: each shows its factor with "%10.6g", and reads back as
/// the exact factor while its text is unchanged, as its text read as a number once edited.
class FactorCells {
public:
    void Fill(const FactorRows& rows);
    const KTools::String& Text(int row, int column) const { return texts_[row][column]; }
    /// The value of a cell whose text now is `text`.
    double Read(int row, int column, const KTools::String& text) const;

    static KTools::String Shown(double value);

private:
    FactorRows values_;
    KTools::List<KTools::List<KTools::String>> texts_;
};

/// The column picker's lists and result. Step entries are steps 1 to PickableSteps(map) (an
/// external step as "(CFT) n"), then the translated "Unused".
class ColumnStepPicker {
public:
    explicit ColumnStepPicker(const LoadStepMap& map) : map_(map) {}

    KTools::List<KTools::String> StepEntries() const;
    /// The step entry a column's pair opens with: step - 1, 0 for a negative step.
    static int StepIndexOf(const StepPair& pair);
    /// The load step an entry position stands for: its number, 0 for an external step or
    /// "Unused".
    int StepAt(int stepIndex) const;
    /// The sub-step list of `step` with `wanted` (or FINAL) preselected; "--" alone, disabled,
    /// for a step without sub-steps.
    struct SubSteps {
        KTools::List<KTools::String> entries;
        int selected = 0;
        bool enabled = false;
    };
    SubSteps SubStepsOf(int step, int wanted) const;
    /// The sub-step wanted after a step change: -1 when the last entry ("FINAL" or "--") was
    /// selected, else the number of the selected entry.
    int KeptSubStep(int step, int subStepIndex) const;
    /// The pair of the accepted choice: (-1, -1) for "Unused"; (step, -1) for a step without a
    /// sub-step list; else the chosen number, -2 for FINAL.
    StepPair Picked(int stepIndex, int subStepIndex) const;

private:
    const LoadStepMap& map_;
};

}  // namespace KelLoad
