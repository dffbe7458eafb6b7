/*
 * Turns step values between text and numbers for a table of growth steps, and reads such values
 * from a stream. Table texts and file fields both pass through ParseStepText, so they accept the
 * same number forms. The reading functions collect into a local list and assign the caller's list
 * only on success, so a failure leaves it unchanged.
 */
#include "gui/growth_plan/models/user_growth_steps.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelGrowth {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Accepts one finite number with blanks around it: " 2.5 " gives 2.5, while "2.5 mm" fails. On
// failure value is not touched.
bool ParseStepText(const std::string& text, double& value)
{
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    if (begin == text.size()) return false;
    const char* start = text.c_str() + begin;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    if (end == start) return false;
    // Overflow gives HUGE_VAL; an underflow to a tiny value is still the number typed.
    if (errno == ERANGE && std::fabs(parsed) > 1.0) return false;
    // Only blanks may follow the number; a NUL inside the text counts as rubbish too.
    for (std::size_t i = static_cast<std::size_t>(end - text.c_str()); i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    // strtod also reads words such as "inf" and "nan", which are refused here.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Pads to 12 characters with six significant digits; ParseStepText skips the leading blanks when
// the text is read back.
KTools::String StepCellText(double value) { return KTools::String::Format("%12.6g", value); }

KTools::String StepRowHeader(int row) { return KTools::String::Format("%d", row + 1); }

StepTableShape ShapeOfStepTable(int steps)
{
    StepTableShape shape;
    shape.rows = steps < 0 ? 0 : steps;
    shape.visibleRows = shape.rows < kVisibleStepRows ? shape.rows : kVisibleStepRows;
    // A table with exactly kVisibleStepRows rows fits and gets no bar.
    shape.verticalBar = shape.rows > kVisibleStepRows;
    return shape;
}

KTools::List<KTools::String> ResizedStepTexts(const KTools::List<KTools::String>& old, int newCount)
{
    KTools::List<KTools::String> texts;
    // New cells are empty, and StepsFromTexts fails until they are filled.
    for (int i = 0; i < newCount; ++i) texts.Append(i < old.Count() ? old[i] : KTools::String());
    return texts;
}

bool StepsFromTexts(const KTools::List<KTools::String>& texts, KTools::List<double>& values)
{
    KTools::List<double> read;
    for (int i = 0; i < texts.Count(); ++i) {
        double v = 0.0;
        if (!ParseStepText(std::string(texts[i].CStr()), v)) return false;
        read.Append(v);
    }
    values = read;
    return true;
}

CrackStepsRead ReadCrackSteps(std::istream& in, KTools::List<double>& values)
{
    KTools::List<double> read;
    KTools::FileIterator it(in, 0);
    try {
        for (;;) {
            it.ReadLine();
            const int fields = it.NumValues();
            if (fields == 0) break;  // blank lines are passed over: no field means the end
            if (fields > 1) return CrackStepsRead::kFormatError;
            double v = 0.0;
            if (!ParseStepText(std::string(it[0].CStr()), v)) return CrackStepsRead::kFormatError;
            read.Append(v);
        }
    } catch (const KTools::FileIterator::LineTooLongExc&) {
        return CrackStepsRead::kFormatError;
    }
    // A read error can look like the end of the input, so it is checked before the values are
    // accepted.
    if (in.bad()) return CrackStepsRead::kFormatError;
    if (read.Count() == 0) return CrackStepsRead::kNoValues;
    values = read;
    return CrackStepsRead::kRead;
}

KTools::String CrackStepsMessage(CrackStepsRead result, const KTools::String& path)
{
    switch (result) {
    case CrackStepsRead::kFormatError:
        return KTools::String::Format(KTools::Translate("Format error in file (%s)"), path.CStr());
    case CrackStepsRead::kNoValues:
        return KTools::String::Format(KTools::Translate("No crack increments read from file (%s)"), path.CStr());
    case CrackStepsRead::kRead:
        // A successful read has no message and gives the empty string below.
        break;
    }
    return KTools::String();
}

}  // namespace KelGrowth
