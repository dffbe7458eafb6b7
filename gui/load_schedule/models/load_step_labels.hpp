#pragma once
// The texts and choice lists of the load-step pickers, free of any toolkit: how a selected load
// step, its sub-step code and its multiplier are shown, which entries the step and sub-step
// lists offer and what a chosen entry or a table cell reads back as, and the rows of the
// several-steps table with their "row holds a step" flags. The display and the selection
// dialogs ask these functions; nothing here keeps a reference to the map or list it is given.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"

namespace KelLoad {

/// The marker of an external crack-face traction step, never translated.
inline constexpr const char* kCftPrefix = "(CFT)";

/// Step n of `map` as "(CFT) n" when the map marks it as an external step, else "n".
KTools::String StepLabel(const LoadStepMap& map, int loadStep);

/// A sub-step code on the one-step page and in the sum table: "----" for -1, the translated
/// "FINAL", "ALL", "MAX" for -2, -3, -4, the number for 0 and above. Codes below -4 show as
/// "----" (no sub-step choice).
KTools::String SubStepLabel(int subStep);

/// One item in a list of several: "n" for sub-step -1 (and codes below -4), the translated
/// "n:FINAL", "n:ALL", "n:MAX" for -2, -3, -4, "n:s" otherwise. No external marker.
KTools::String ListForm(const LoadStepList::LoadStepItem& item);
/// The list forms of every item joined with ", ".
KTools::String ListText(const LoadStepList& steps);

/// A multiplier, temperature multiplier or offset as shown: "%10.4g".
KTools::String NumberText(double value);
/// The value that `value` becomes by passing through its shown text (four significant digits).
double RoundThroughText(double value);

// The one-step dialog's lists.

/// The number of steps a picker offers: the map's load steps without a trailing spare step.
int PickableSteps(const LoadStepMap& map);
/// StepLabel of steps 1 to PickableSteps(map), then the translated "Add CFT" when `allowCft`.
KTools::List<KTools::String> StepEntries(const LoadStepMap& map, bool allowCft);
/// The load step an entry of the step list stands for: its number for "n", 0 for an external
/// "(CFT) n" step, "Add CFT" or any other text.
int StepFromEntry(const KTools::String& entry);

/// The sub-step list of one load step.
struct SubStepChoice {
    KTools::List<KTools::String> entries;  ///< "--" alone when the step offers no choice
    int preselected = 0;                   ///< position of the entry shown first
    bool enabled = false;                  ///< false for the lone "--"
};
/// The sub-step entries of `loadStep`: when it exists with sub-steps, its range first to last,
/// then "FINAL", then "ALL" in multi-step mode, else "MAX" when `useMax`; the entry whose number
/// equals `wanted` is preselected, else the "ALL"/"MAX" entry when there is one, else "FINAL".
/// Otherwise the lone disabled "--".
SubStepChoice SubStepEntries(const LoadStepMap& map, int loadStep, int wanted, bool multiMode, bool useMax);
/// The sub-step code of position `position` in the list SubStepEntries made for `loadStep`
/// (any `wanted`): a sub-step number, -2 FINAL, -4 MAX (when `useMax`) or -3 ALL; -1 for a step
/// without sub-steps and for positions outside the list.
int SubStepFromPosition(const LoadStepMap& map, int loadStep, int position, bool useMax);

// The several-steps table.

/// A table cell read back: "(CFT) n" and "n" give n, any other text 0.
int StepFromCell(const KTools::String& cell);
/// Empty or "-..." gives -1; the translated "FINAL", "ALL", "MAX" give -2, -3, -4; else the
/// integer value (0 for text that is not a number).
int SubStepFromCell(const KTools::String& cell);

/// The rows a several-steps dialog starts with for an empty selection: one per load step 1 to
/// PickableSteps(map) (a trailing spare step is left out), sub-step -1 when the step has exactly one sub-step, else ALL in
/// multi-step mode and FINAL otherwise; multipliers 1, offset 0.
LoadStepList DefaultRows(const LoadStepMap& map, bool multiMode);

/// The several-steps table's contents: five texts per row (step, sub-step, load multiplier,
/// temperature multiplier, temperature offset) and whether the row holds a chosen step.
class SumRows {
public:
    static constexpr int kColumns = 5;

    /// The rows for a starting list: one item gives two rows (the second unset), n >= 2 items
    /// n set rows, no item three unset rows.
    void Init(const LoadStepList& items, const LoadStepMap& map);
    /// n rows: the first rows keep their texts and flags; added rows are unset and blank.
    void Resize(int n);
    /// Fills row `row` from `item` and marks it set.
    void SetRow(int row, const LoadStepList::LoadStepItem& item, const LoadStepMap& map);
    /// The item a row's texts read back as (a default item with these fields; `use_max` 0).
    LoadStepList::LoadStepItem ReadRow(int row) const;
    /// ReadRow of every row in order.
    LoadStepList Selection() const;

    int Count() const { return flags_.Count(); }
    bool IsSet(int row) const { return flags_[row]; }
    /// Every row holds a step (the dialog's Accept rule); true for no rows.
    bool AllSet() const;
    const KTools::String& Cell(int row, int column) const { return cells_[row][column]; }

private:
    KTools::List<KTools::List<KTools::String>> cells_;
    KTools::List<bool> flags_;
};

}  // namespace KelLoad
