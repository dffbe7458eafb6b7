#pragma once
// Rows of numbers as the table dialog reads them from a text file: comma-separated when the first
// line holds a comma, else separated by blanks or tabs; every line with a value is one row of
// atof'ed fields ("C" locale), lines without values are passed over. Short rows are completed to
// the table's width: a crack-front table ("front" and three more columns) gets 0, 0, 0 and a
// weight of 1; any other table gets 0. No toolkit.
#include <istream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

using FloatRows = KTools::List<KTools::List<double>>;

/// Reads `in` from its start into `rows` (replaced). False when the stream failed or a line was
/// too long to read: `rows` is then left empty, since what was read may be cut short.
bool ReadFloatRows(std::istream& in, const KTools::String& fileName, FloatRows& rows);

/// Pads every row shorter than `titles` by the rule above; longer rows are kept as they are.
void CompleteFloatRows(FloatRows& rows, const KTools::List<KTools::String>& titles);
