/*
 * Converts between three forms of a factor column's (step, sub-step) pair: header text, shown
 * title and picker position. On import, the pairs found by Check decide the layout:
 * BuildImportedTable takes a non-empty list to mean that row 0 is a header, and an empty one that
 * row 0 already holds factors. On saving, WriteLoadFactorTable builds its text from Label and
 * FactorText, whose results ParseLabel and a number reader can take back. Sub-step -1 and FINAL
 * are both negative codes, so the order in which they are tested matters throughout.
 */
#include "gui/load_schedule/models/load_factor_header.hpp"

#include <charconv>
#include <cstdio>
#include <ostream>

#include "gui/load_schedule/models/load_step_labels.hpp"
#include "gui/load_schedule/models/cycle_file_parser.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelLoad {

namespace {

// Nine digits give at most 999999999, which fits a 32-bit int, so the accumulation in WholeDigits
// cannot overflow; ten digits could.
constexpr int kMaxLabelDigits = 9;  // a load-step number in an int

// A run of 1 to kMaxLabelDigits digits that is the whole of `text`, as a number.
bool WholeDigits(const KTools::String& text, int& value)
{
    // On failure `value` may be left untouched or hold the digits read so far, so callers use it
    // only after true.
    const int n = text.Length();
    if (n == 0 || n > kMaxLabelDigits) return false;
    value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text.CharAt(i);
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool LoadFactorHeader::ParseLabel(const KTools::String& cell, StepPair& pair)
{
    // These spellings are matched first because WholeDigits rejects a minus sign.
    if (cell.ToLower() == "unused" || cell == "-1" || cell == "-1:-1") {
        pair = {-1, -1};
        return true;
    }
    const int colon = cell.Find(':');
    const KTools::String stepText = colon < 0 ? cell : cell.Substring(0, colon);
    int step = 0;
    if (!WholeDigits(stepText, step)) return false;
    if (colon < 0) {
        pair = {step, -1};
        return true;
    }
    // Whatever follows the first colon must be one complete sub-step: "3:2:1" leaves "2:1", which
    // matches no form below and fails.
    const KTools::String sub = cell.Substring(colon + 1, cell.Length());
    int subStep = 0;
    if (WholeDigits(sub, subStep)) {
        pair = {step, subStep};
        return true;
    }
    if (sub == "-1") {
        pair = {step, -1};
        return true;
    }
    if (sub == "F" || sub == "f" || sub.ToLower() == "final") {
        pair = {step, LoadStepList::FINAL};
        return true;
    }
    return false;
}

bool LoadFactorHeader::Accepts(const StepPair& pair, const LoadStepMap& map)
{
    // The unused pair has to pass before the range test, which would refuse its step of -1.
    if (pair.first == -1 && pair.second == -1) return true;
    if (pair.first < 1 || pair.first > map.NumLoadSteps()) return false;
    // Both codes lie outside the numbered sub-steps, so they are accepted before the map's range
    // is consulted.
    if (pair.second == -1 || pair.second == LoadStepList::FINAL) return true;
    int first = 0;
    int last = 0;
    map.GetSubRange(pair.first, first, last);
    return pair.second >= first && pair.second <= last;
}

StepPairs LoadFactorHeader::Check(const KTools::List<KTools::String>& row, const LoadStepMap& map)
{
    StepPairs pairs;
    for (const KTools::String& cell : row) {
        StepPair pair;
        // One bad cell discards the pairs already collected, so a first row such as "1 2.5" yields
        // none and counts as data.
        if (!ParseLabel(cell, pair) || !Accepts(pair, map)) return StepPairs();
        pairs.Append(pair);
    }
    return pairs;
}

KTools::String LoadFactorHeader::Label(const StepPair& pair)
{
    if (pair.first < 0) return "unused";
    // FINAL is tested before the general negative case; otherwise (3, FINAL) would be written as
    // plain "3" and lose its sub-step.
    if (pair.second == LoadStepList::FINAL) return KTools::String::Format("%d:FINAL", pair.first);
    if (pair.second < 0) return KTools::String::Format("%d", pair.first);
    return KTools::String::Format("%d:%d", pair.first, pair.second);
}

KTools::String LoadFactorHeader::ColumnTitle(const StepPair& pair)
{
    // Coarser than Label: (3, FINAL) and (3, 0) are both titled as step 3 alone, so a title cannot
    // be turned back into its pair.
    if (pair.first <= 0) return KTools::Translate("Unused");
    if (pair.second <= 0) return KTools::String::Format("%s %d", KTools::Translate("Step"), pair.first);
    return KTools::String::Format("%s %d:%d", KTools::Translate("Step"), pair.first, pair.second);
}

FactorRows ReadFactorRows(const TextRows& rows, bool hasHeader)
{
    FactorRows factors;
    if (rows.Count() == 0) return factors;
    // The width comes from row 0 even when that is the header: under three labels, a row "1,2"
    // becomes 1, 2, 0.
    const int n = rows[0].Count();
    for (int r = hasHeader ? 1 : 0; r < rows.Count(); ++r) {
        KTools::List<double> row;
        for (int j = 0; j < n; ++j) row.Append(j < rows[r].Count() ? SpectrumParser::ReadNumber(rows[r][j]) : 0.0);
        factors.Append(row);
    }
    return factors;
}

void BuildImportedTable(const TextRows& rows, StepPairs& columnSteps, FactorRows& factors)
{
    // The factors are read before the placeholder pairs are appended; afterwards the count would
    // be positive and row 0 would be skipped as a header.
    factors = ReadFactorRows(rows, columnSteps.Count() > 0);
    if (columnSteps.Count() > 0) return;
    const int n = rows.Count() > 0 ? rows[0].Count() : 0;
    for (int j = 0; j < n; ++j) columnSteps.Append({-1, -1});
}

bool SavesWithCommas(const KTools::String& path) { return SpectrumParser::PresetsCommas(path); }

KTools::String FactorText(double value)
{
    char buffer[64];
    // The shortest form of a double needs at most 24 characters, so the buffer suffices. to_chars
    // writes no terminating null, hence the explicit length.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return KTools::String(buffer, result.ptr - buffer);
}

void WriteLoadFactorTable(std::ostream& out, const StepPairs& columns, const FactorRows& rows, bool commas)
{
    const char separator = commas ? ',' : ' ';
    KTools::List<KTools::String> labels;
    for (const StepPair& pair : columns) labels.Append(LoadFactorHeader::Label(pair));
    out << KTools::String::Join(labels, separator).CStr() << '\n';
    for (const KTools::List<double>& row : rows) {
        KTools::List<KTools::String> texts;
        for (double v : row) texts.Append(FactorText(v));
        out << KTools::String::Join(texts, separator).CStr() << '\n';
    }
}

// The padding to ten characters belongs to the text: 1.0/3 shows as "0.333333" after two blanks,
// and Read compares against exactly that string.
KTools::String FactorCells::Shown(double value) { return KTools::String::Format("%10.6g", value); }

// Values and texts are rebuilt together with the same shape, which lets Read index values_ after
// checking bounds on texts_ alone.
void FactorCells::Fill(const FactorRows& rows)
{
    values_ = rows;
    texts_.Clear();
    for (const KTools::List<double>& row : rows) {
        KTools::List<KTools::String> texts;
        for (double v : row) texts.Append(Shown(v));
        texts_.Append(texts);
    }
}

double FactorCells::Read(int row, int column, const KTools::String& text) const
{
    // The shown text has six digits; a cell the user left alone keeps its exact factor.
    if (row >= 0 && row < texts_.Count() && column >= 0 && column < texts_[row].Count() && texts_[row][column] == text)
        return values_[row][column];
    // Reached for edited text and for positions outside the filled table. With 0.123456789 filled
    // in, the untouched cell returns all nine digits, while typing 0.1235 returns 0.1235.
    return SpectrumParser::ReadNumber(text);
}

KTools::List<KTools::String> ColumnStepPicker::StepEntries() const
{
    KTools::List<KTools::String> entries = KelLoad::StepEntries(map_, false);
    entries.Append(KTools::Translate("Unused"));
    return entries;
}

int ColumnStepPicker::StepIndexOf(const StepPair& pair) { return pair.first < 0 ? 0 : pair.first - 1; }

int ColumnStepPicker::StepAt(int stepIndex) const
{
    const KTools::List<KTools::String> entries = KelLoad::StepEntries(map_, false);
    // "Unused" is not in this list, so its position falls past the end and gives 0, as does a
    // position of -1.
    if (stepIndex < 0 || stepIndex >= entries.Count()) return 0;
    return StepFromEntry(entries[stepIndex]);
}

ColumnStepPicker::SubSteps ColumnStepPicker::SubStepsOf(int step, int wanted) const
{
    SubSteps out;
    const SubStepChoice choice = SubStepEntries(map_, step, wanted, false, false);
    out.entries = choice.entries;
    out.selected = choice.preselected;
    out.enabled = choice.enabled;
    return out;
}

int ColumnStepPicker::KeptSubStep(int step, int subStepIndex) const
{
    const SubStepChoice choice = SubStepEntries(map_, step, -1, false, false);
    // The last entry is excluded by Count() - 1: of four entries, position 3 gives -1 and position
    // 1 is looked up. A lone "--" therefore gives -1 too.
    if (subStepIndex < 0 || subStepIndex >= choice.entries.Count() - 1) return -1;
    return SubStepFromPosition(map_, step, subStepIndex, false);
}

StepPair ColumnStepPicker::Picked(int stepIndex, int subStepIndex) const
{
    // "Unused" follows the pickable steps, so its position and a missing selection both end here.
    if (stepIndex < 0 || stepIndex >= PickableSteps(map_)) return {-1, -1};
    const int step = StepAt(stepIndex);
    // An external step's entry reads 0 and offers no sub-step.
    if (step <= 0 || !map_.HasSubSteps(step)) return {stepIndex + 1, -1};
    const int g = map_.NumSubSteps(step);
    int first = 0;
    int last = 0;
    map_.GetSubRange(step, first, last);
    // Positions count from the step's first sub-step: with first = 3 and g = 4, position 1 gives
    // sub-step 4, position 4 gives FINAL, and anything else falls back to -1.
    if (subStepIndex >= 0 && subStepIndex < g) return {step, first + subStepIndex};
    if (subStepIndex == g) return {step, LoadStepList::FINAL};
    return {step, -1};
}

}  // namespace KelLoad
