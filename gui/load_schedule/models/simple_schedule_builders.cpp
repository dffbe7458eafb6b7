/*
 * Holds the wizard's shared record and turns table cells and block values into schedule events.
 * For held loads, HoldTableFaults checks the cell texts against the kind of their column, and
 * BuildHoldSchedule converts them only when no fault was found. The column enum, the names in
 * HoldTableQuantities and the kinds in HoldColumnKind describe the same columns and must change
 * together. Constant-amplitude blocks skip the text stage and need only their cycle numbers
 * brought into int range.
 */
#include "gui/load_schedule/models/simple_schedule_builders.hpp"

#include <climits>
#include <cmath>
#include <string_view>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelLoad {

using KTools::List;
using KTools::String;

SimpleScheduleData::SimpleScheduleData(int currentCode) : analysisCode(currentCode) {}

SimpleScheduleData::~SimpleScheduleData() = default;

FatigueLoadSchedule& SimpleScheduleData::NewSchedule()
{
    // References from an earlier call dangle from here on. Releasing first also means that two
    // schedules are never held at once.
    schedule.reset();
    schedule = std::make_unique<FatigueLoadSchedule>();
    return *schedule;
}

List<CodeChoice> OfferedCodes(int codeMask)
{
    // The codes are single bits, so a mask can combine them: 6 offers ANSYS and ABAQUS. Other bits
    // in the mask are ignored.
    static const CodeChoice kCodes[] = {
        {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "OxBOLT"},
    };
    List<CodeChoice> offered;
    for (const CodeChoice& c : kCodes)
        if ((codeMask & c.code) != 0) offered.Append(c);
    return offered;
}

bool TypeOffered(int type, const LoadStepMap& map)
{
    if (type == kNonProportional) return map.NumLoadSteps() >= 2;
    if (type == kCyclicTransient) return map.NumSteps() >= 2;
    return true;
}

QuantityList HoldTableQuantities()
{
    // The order must match HoldColumn. A missing name would leave a null pointer at the end of the
    // array.
    static const char* const kNames[kHoldColumns] = {
        "title",     "time",          "mod file",  "disp file",   "step #",     "inc #",
        "scale factor", "temp mod file", "temp file", "temp step #", "temp inc #", "uniform temp",
    };
    QuantityList quantities;
    // This leading entry shifts the names by one: column c is quantity c + 1.
    quantities.Append({String("ignore"), false});
    for (const char* name : kNames) quantities.Append({String(name), true});
    return quantities;
}

CellKind HoldColumnKind(int column)
{
    // A column not listed counts as text, and text is never at fault, so a new numeric column must
    // be added here to be checked.
    switch (column) {
    case kStep:
    case kIncrement:
    case kTempStep:
    case kTempIncrement: return CellKind::kInteger;
    case kTime:
    case kScale:
    case kUniformTemp: return CellKind::kReal;
    default: return CellKind::kText;
    }
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Digits from `at` on; answers how many.
std::size_t SkipDigits(std::string_view text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at - start;
}

const String& CellOf(const List<String>& row, int column)
{
    // Static, so that the reference returned for a cell beyond a short row stays valid.
    static const String kEmpty;
    return column < row.Count() ? row[column] : kEmpty;
}

int IntCell(const List<String>& row, int column, int fallback)
{
    // Makes no check of its own and relies on HoldTableFaults having passed the cell; the fallback
    // is for empty cells only.
    const String& text = CellOf(row, column);
    return text.IsEmpty() ? fallback : KTools::AtoiC(text.CStr());
}

double RealCell(const List<String>& row, int column, double fallback)
{
    const String& text = CellOf(row, column);
    return text.IsEmpty() ? fallback : KTools::AtofC(text.CStr());
}

}  // namespace

bool HoldRowIsBlank(const List<String>& row)
{
    // A title alone does not count as a value, so a row holding only a title is blank.
    for (int c = 0; c < kHoldColumns; ++c)
        if (c != kTitle && !CellOf(row, c).IsEmpty()) return false;
    return true;
}

// Walks the text once with `at`: blanks, sign, digits, and for reals a fraction and an exponent.
// Every character must be used up; in \"1.5e3\" the digits are 1 and 5 and the exponent is 3.
bool CellHoldsKind(const String& text, CellKind kind)
{
    if (kind == CellKind::kText) return true;
    const std::string_view s(text.CStr());
    std::size_t at = 0;
    while (at < s.size() && IsBlank(s[at])) ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    std::size_t digits = SkipDigits(s, at);
    if (kind == CellKind::kReal) {
        if (at < s.size() && s[at] == '.') {
            ++at;
            // Digits on both sides of the point count together, so \"5.\" and \".5\" pass while
            // \".\" alone fails.
            digits += SkipDigits(s, at);
        }
        if (digits > 0 && at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            ++at;
            if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
            // An exponent mark needs digits after it: \"1e\" and \"1e+\" are refused.
            if (SkipDigits(s, at) == 0) return false;
        }
    }
    if (digits == 0) return false;
    while (at < s.size() && IsBlank(s[at])) ++at;
    // Anything left over is a fault, such as the unit in \"12 mm\" or the point of \"3.0\" in an
    // integer column.
    if (at != s.size()) return false;
    if (kind == CellKind::kInteger) {
        // The form is right by now, but a number with too many digits for an int must still be
        // refused.
        bool inRange = true;
        KTools::AtoiC(s, inRange);
        return inRange;
    }
    // A well-formed real can still be too large for a double; one read as infinity is refused.
    return std::isfinite(KTools::AtofC(s));
}

List<CellFault> HoldTableFaults(const CellRows& rows)
{
    List<CellFault> faults;
    for (int r = 0; r < rows.Count(); ++r) {
        // Runs over the fixed columns, not the row's length: short rows read as empty cells and
        // extra cells are ignored.
        for (int c = 0; c < kHoldColumns; ++c) {
            const String& text = CellOf(rows[r], c);
            if (!text.IsEmpty() && !CellHoldsKind(text, HoldColumnKind(c))) faults.Append({r, c, text});
        }
    }
    return faults;
}

String FaultMessage(const CellFault& fault)
{
    const QuantityList quantities = HoldTableQuantities();
    const String& name = quantities[fault.column + 1].first;
    const char* format = HoldColumnKind(fault.column) == CellKind::kInteger
                             ? KTools::Translate("Row %d, \"%s\": \"%s\" is not a whole number")
                             : KTools::Translate("Row %d, \"%s\": \"%s\" is not a number");
    // Rows count from 0 in the fault but from 1 for the reader.
    return String::Format(format, fault.row + 1, name.CStr(), fault.text.CStr());
}

bool BuildHoldSchedule(const CellRows& rows, int code, LoadStepMap& map, FatigueLoadSchedule& schedule)
{
    // A cell that is not a number would otherwise be read as 0: a typo would become a load
    // step 0, a load of 0 or a temperature of 0 in the schedule without anybody noticing.
    if (HoldTableFaults(rows).Count() > 0) return false;
    for (const List<String>& row : rows) {
        // A row without any value (the closing "-" line of a table between "-" markers reads
        // as one) would become a held load on an external step without results files.
        if (HoldRowIsBlank(row)) continue;
        auto event = std::make_unique<HoldEvent>();
        event->hasHold = true;
        const int step = IntCell(row, kStep, 0);
        const int increment = IntCell(row, kIncrement, -2);
        const double scale = RealCell(row, kScale, 1.0);
        // The answer is the number by which the event refers to the new step. The increment goes
        // into the map here, so the item below carries no sub step.
        const int n = map.AddExtraStep(code, CellOf(row, kModFile), CellOf(row, kDispFile), step, increment, false, -1);
        LoadStepList::LoadStepItem item;
        item.load_step = n;
        item.sub_step = LoadStepList::NONE;
        item.load_mult = scale;
        event->holdCases.items.Append(item);
        event->holdTime = RealCell(row, kTime, 0.0);
        event->hasTemperature = true;
        // The model file name alone decides: when it is given, the uniform temperature is not
        // used.
        if (!CellOf(row, kTempModFile).IsEmpty()) {
            event->tempSource = LoadEvent::FILE;
            event->tempModelFile = CellOf(row, kTempModFile);
            event->tempResultsFile = CellOf(row, kTempFile);
            event->tempModelType = code;
            event->tempLoadStep = IntCell(row, kTempStep, 0);
            event->tempSubstep = IntCell(row, kTempIncrement, 0);
        } else {
            event->tempSource = LoadEvent::CONSTANT;
            event->constTemp = RealCell(row, kUniformTemp, 0.0);
        }
        schedule.AddEvent(std::move(event));
    }
    return true;
}

int CyclesToRepeatCount(double cycles)
{
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(cycles)) return 0;
    // The limits come before the cast because converting a double outside the int range is
    // undefined. 1e12 cycles become INT_MAX.
    if (cycles >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (cycles <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(cycles));
}

void BuildConstAmpBlocks(const LoadStepList& kmax, const List<double>& ratios, const List<double>& cycles,
                         FatigueLoadSchedule& schedule)
{
    // Values pair up by index: three ratios with two cycle numbers give two blocks, and an empty
    // list gives none.
    const int blocks = ratios.Count() < cycles.Count() ? ratios.Count() : cycles.Count();
    for (int i = 0; i < blocks; ++i) {
        auto event = std::make_unique<SimpleCyclic>();
        event->kmaxCases = kmax;
        event->r = ratios[i];
        event->repeatCount = CyclesToRepeatCount(cycles[i]);
        schedule.AddEvent(std::move(event));
    }
}

}  // namespace KelLoad
