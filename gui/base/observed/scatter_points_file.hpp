#pragma once
// The text files of the scatter-data editor: one point a line, x then y, read as comma-separated
// values when the first value of the first line holds a comma and as blank- or tab-separated
// values otherwise; written as "x y" lines with six significant digits. A line whose two numbers
// are both zero is taken only when its first value starts with a digit, so that a header of
// words (which reads as zeros) is passed over while a real point (0, 0) is kept. Free of any
// toolkit.
#include <istream>
#include <memory>
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/io/file_iterator.hpp"

namespace ScatterFile {

using Point = KTools::UPair<double>;

/// The line reader of such a text from where `in` stands: comma-separated when the first value of
/// the first line (split at blanks and tabs) holds a comma, else blank- or tab-separated. The
/// stream is put back where it stood first; `path` names the file in the reader's errors.
std::unique_ptr<KTools::FileIterator> OpenLines(std::istream& in, const KTools::String& path = "");

/// Appends the points of `in` to `points`. Text that is not a number reads as 0; a line with
/// one value has y 0. False when the stream failed while reading or a line was too long; the
/// points read until then stay appended.
bool ReadPoints(std::istream& in, KTools::List<Point>& points);

/// Writes one "x y" line per point in the "C" locale (six significant digits) and flushes.
/// False when any write failed, so that a full disk is not taken for a saved file.
bool WritePoints(std::ostream& out, const KTools::List<Point>& points);

}  // namespace ScatterFile
