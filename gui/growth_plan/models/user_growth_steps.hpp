#pragma once
// The user growth steps, free of any toolkit: one increment per growth step, typed into the
// steps table of the "Define growth steps" dialog or read from a crack steps file (one value a
// line, blank lines skipped). A text that is no number is refused rather than read as 0, so that
// a typo never becomes a growth step of zero. Increments carry no unit.
#include <istream>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelGrowth {

/// Most rows a steps table shows at once.
inline constexpr int kVisibleStepRows = 10;

/// The value of a step's text: leading and trailing blanks and tabs allowed around one decimal
/// number (strtod's form, "C" locale); false for an empty text, trailing rubbish or a value that
/// is not finite, `value` then unchanged.
bool ParseStepText(const std::string& text, double& value);

/// A step as its table cell shows it ("%12.6g").
KTools::String StepCellText(double value);

/// The 1-based row header of row `row` (0-based): "1", "2", ...
KTools::String StepRowHeader(int row);

/// The size of a steps table of `steps` rows (a negative count gives none).
struct StepTableShape {
    int rows = 0;
    int visibleRows = 0;       ///< the smaller of 10 and rows
    bool verticalBar = false;  ///< always shown when there are more rows than visible ones
};
StepTableShape ShapeOfStepTable(int steps);

/// The texts of a table resized from old.Count() rows to `newCount`: rows kept keep their text,
/// new rows are empty, rows beyond the new count are dropped.
KTools::List<KTools::String> ResizedStepTexts(const KTools::List<KTools::String>& old, int newCount);

/// The values of the cells in row order; false (and `values` unchanged) when any cell is empty
/// or no number.
bool StepsFromTexts(const KTools::List<KTools::String>& texts, KTools::List<double>& values);

/// How a crack steps file read ended.
enum class CrackStepsRead {
    kRead,        ///< at least one value, every non-blank line one number
    kFormatError, ///< a line of more than one field, or a field that is no number
    kNoValues,    ///< no non-blank line
};

/// Reads a crack steps file from `in`: lines end with LF, CR LF or a lone CR, fields are split
/// at blanks and tabs, blank lines are skipped, every other line holds exactly one number
/// (0 and negative values as they are). `values` is replaced only on kRead.
CrackStepsRead ReadCrackSteps(std::istream& in, KTools::List<double>& values);

/// The message of a failed read, `path` in its placeholder: "Format error in file (%s)" or
/// "No crack increments read from file (%s)"; empty for kRead.
KTools::String CrackStepsMessage(CrackStepsRead result, const KTools::String& path);

/// The caption of both file messages.
inline constexpr const char* kCrackStepsErrorTitle = "File Format Error";

}  // namespace KelGrowth
