/*
 * Turns load-step selections into display text and back, and builds the step and sub-step choice
 * lists. The pickers work by position: SubStepEntries lays out the entries and SubStepFromPosition
 * works out the same layout again from the map, so the two must change together. The table works
 * by text: SetRow writes an item through the label functions and ReadRow parses those texts, so
 * whatever the text does not carry, such as digits past the fourth, is lost. Translated words are
 * recognised by comparing with Translate's result, so a cell reads back only while the translation
 * is the one it was written with.
 */
#include "gui/load_schedule/models/load_step_labels.hpp"

#include <cstdlib>
#include <cstring>

#include "ktools/io/message_catalog.hpp"

using KTools::List;
using KTools::String;
using KTools::Translate;

namespace KelLoad {

namespace {

// The integer at the start of `text` (after blanks), as strtol reads it; 0 when there is none.
// Table cells and list entries are the program's own texts, but a cell may have been typed into.
int LeadingInt(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit long.
    // Where long is wider, a typed 3000000000 gives 0 instead of a truncated number.
    if (value > 2147483647L || value < -2147483647L - 1) return 0;
    return static_cast<int>(value);
}

double LeadingReal(const char* text) { return std::strtod(text, nullptr); }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

String StepLabel(const LoadStepMap& map, int loadStep)
{
    if (map.IsTractionStep(loadStep)) return String::Format("%s %d", kCftPrefix, loadStep);
    return String::Format("%d", loadStep);
}

String SubStepLabel(int subStep)
{
    switch (subStep) {
    case LoadStepList::FINAL: return Translate("FINAL");
    case LoadStepList::ALL: return Translate("ALL");
    case LoadStepList::MAX: return Translate("MAX");
    default: break;
    }
    if (subStep < 0) return "----";
    return String::Format("%d", subStep);
}

String ListForm(const LoadStepList::LoadStepItem& item)
{
    switch (item.sub_step) {
    case LoadStepList::FINAL: return String::Format(Translate("%d:FINAL"), item.load_step);
    case LoadStepList::ALL: return String::Format(Translate("%d:ALL"), item.load_step);
    case LoadStepList::MAX: return String::Format(Translate("%d:MAX"), item.load_step);
    default: break;
    }
    if (item.sub_step < 0) return String::Format("%d", item.load_step);
    return String::Format("%d:%d", item.load_step, item.sub_step);
}

String ListText(const LoadStepList& steps)
{
    String text;
    for (int i = 0; i < steps.items.Count(); ++i) {
        if (i > 0) text += ", ";
        text += ListForm(steps.items[i]);
    }
    return text;
}

String NumberText(double value) { return String::Format("%10.4g", value); }

// The padding blanks do no harm, since strtod skips them: 123456.0 becomes " 1.235e+05" and
// returns as 123500.0.
double RoundThroughText(double value) { return LeadingReal(NumberText(value).CStr()); }

int PickableSteps(const LoadStepMap& map)
{
    const int n = map.NumLoadSteps();
    // The n > 0 test keeps the map from being asked about step 0. Only the last step is examined:
    // with four steps and step 4 empty the result is 3, while an empty step further forward still
    // counts.
    return (n > 0 && map.IsEmptyStep(n)) ? n - 1 : n;
}

List<String> StepEntries(const LoadStepMap& map, bool allowCft)
{
    List<String> entries;
    const int last = PickableSteps(map);
    for (int step = 1; step <= last; ++step) entries.Append(StepLabel(map, step));
    // Appended last, so that step n stays at position n - 1 whether or not this entry is offered.
    if (allowCft) entries.Append(String(Translate("Add CFT")));
    return entries;
}

int StepFromEntry(const String& entry)
{
    // "(CFT) n" and "Add CFT" begin with no digit and read as 0: no sub-step choice.
    return LeadingInt(entry.CStr());
}

SubStepChoice SubStepEntries(const LoadStepMap& map, int loadStep, int wanted, bool multiMode, bool useMax)
{
    SubStepChoice choice;
    if (loadStep <= 0 || !map.HasSubSteps(loadStep)) {
        choice.entries.Append(String("--"));
        return choice;
    }
    int first = 0;
    int last = 0;
    map.GetSubRange(loadStep, first, last);
    int match = -1;
    for (int sub = first; sub <= last; ++sub) {
        // Taken before the append, so Count() is the position the matching entry is about to get.
        if (sub == wanted) match = choice.entries.Count();
        choice.entries.Append(String::Format("%d", sub));
    }
    const int finalPos = choice.entries.Count();
    choice.entries.Append(String(Translate("FINAL")));
    int lastChoice = finalPos;
    // At most one entry follows FINAL, and multi-step mode wins when both flags are set.
    // SubStepFromPosition relies on this single extra place.
    if (multiMode) {
        choice.entries.Append(String(Translate("ALL")));
        lastChoice = finalPos + 1;
    } else if (useMax) {
        choice.entries.Append(String(Translate("MAX")));
        lastChoice = finalPos + 1;
    }
    // Codes such as FINAL are not looked up: with sub-steps 1 to 5, a wanted -2 in multi-step mode
    // preselects position 6, "ALL", not "FINAL" at 5.
    choice.preselected = match >= 0 ? match : lastChoice;
    choice.enabled = true;
    return choice;
}

int SubStepFromPosition(const LoadStepMap& map, int loadStep, int position, bool useMax)
{
    if (loadStep <= 0 || !map.HasSubSteps(loadStep)) return LoadStepList::NONE;
    int first = 0;
    int last = 0;
    map.GetSubRange(loadStep, first, last);
    // The count of numbered entries is also the position of "FINAL". For a step with sub-steps 0
    // to 2, position 1 gives 1, position 3 FINAL and position 4 ALL or MAX.
    const int d = map.NumSubSteps(loadStep);
    if (position >= 0 && position < d) return first + position;
    if (position == d) return LoadStepList::FINAL;
    // For a list built in multi-step mode useMax must be false here, because that list offers
    // "ALL" whatever its own useMax was.
    if (position == d + 1) return useMax ? LoadStepList::MAX : LoadStepList::ALL;
    return LoadStepList::NONE;
}

int StepFromCell(const String& cell)
{
    const char* text = cell.CStr();
    // strtol would stop at the bracket and give 0, so the marker is skipped first; the blank after
    // it is skipped by strtol.
    if (StartsWith(text, kCftPrefix)) text += std::strlen(kCftPrefix);
    return LeadingInt(text);
}

int SubStepFromCell(const String& cell)
{
    // The dash test has to come before the number is parsed: a typed "-2" would otherwise read as
    // the code for FINAL.
    if (cell.IsEmpty() || cell.CharAt(0) == '-') return LoadStepList::NONE;
    if (cell == Translate("FINAL")) return LoadStepList::FINAL;
    if (cell == Translate("ALL")) return LoadStepList::ALL;
    if (cell == Translate("MAX")) return LoadStepList::MAX;
    return LeadingInt(cell.CStr());
}

LoadStepList DefaultRows(const LoadStepMap& map, bool multiMode)
{
    // The spare trailing step holds no results yet: like every picker, the rows leave it out.
    LoadStepList rows;
    for (int step = 1; step <= PickableSteps(map); ++step) {
        const int sub = map.NumSubSteps(step) == 1 ? LoadStepList::NONE
                        : multiMode                ? LoadStepList::ALL
                                                   : LoadStepList::FINAL;
        rows.AddStep(step, sub, 1.0, 1.0, 0.0, 0);
    }
    return rows;
}

void SumRows::Init(const LoadStepList& items, const LoadStepMap& map)
{
    // Resize keeps the rows it finds, so without clearing, a row set from an earlier list could
    // pass for a chosen one.
    cells_.Clear();
    flags_.Clear();
    const int n = items.items.Count();
    Resize(n == 0 ? 3 : (n == 1 ? 2 : n));
    for (int i = 0; i < n; ++i) SetRow(i, items.items[i], map);
}

void SumRows::Resize(int n)
{
    if (n < 0) n = 0;
    // Both lists shrink and grow together, so one row index is valid in each.
    while (flags_.Count() > n) {
        flags_.Remove(flags_.Count() - 1);
        cells_.Remove(cells_.Count() - 1);
    }
    while (flags_.Count() < n) {
        flags_.Append(false);
        List<String> blank;
        // A new row gets all its cells at once, because SetRow and ReadRow index columns 0 to 4
        // directly.
        for (int c = 0; c < kColumns; ++c) blank.Append(String());
        cells_.Append(blank);
    }
}

void SumRows::SetRow(int row, const LoadStepList::LoadStepItem& item, const LoadStepMap& map)
{
    List<String>& cells = cells_[row];
    cells[0] = StepLabel(map, item.load_step);
    cells[1] = SubStepLabel(item.sub_step);
    cells[2] = NumberText(item.load_mult);
    cells[3] = NumberText(item.temp_mult);
    cells[4] = NumberText(item.temp_offset);
    flags_[row] = true;
}

// An unset row is not refused: its blank cells read as load step 0, sub-step NONE and 0 for the
// three numbers. Check IsSet or AllSet before using the result.
LoadStepList::LoadStepItem SumRows::ReadRow(int row) const
{
    const List<String>& cells = cells_[row];
    LoadStepList::LoadStepItem item;
    item.load_step = StepFromCell(cells[0]);
    item.sub_step = SubStepFromCell(cells[1]);
    item.load_mult = LeadingReal(cells[2].CStr());
    item.temp_mult = LeadingReal(cells[3].CStr());
    item.temp_offset = LeadingReal(cells[4].CStr());
    return item;
}

LoadStepList SumRows::Selection() const
{
    LoadStepList steps;
    for (int row = 0; row < Count(); ++row) steps.items.Append(ReadRow(row));
    return steps;
}

bool SumRows::AllSet() const
{
    for (int row = 0; row < flags_.Count(); ++row)
        if (!flags_[row]) return false;
    return true;
}

}  // namespace KelLoad
