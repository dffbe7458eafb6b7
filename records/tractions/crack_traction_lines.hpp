#pragma once
// Line helpers shared by the readers and writers of the crack-face tractions (records/
// crack_traction*.cpp): required and optional key lines, table rows that must not run into the
// next key, and values written as single tokens on one line.
#include <string>

#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"

namespace CrackTractionLines {

/// Takes the next line; its first token must be `key`, else CrackTraction::FormatException.
void TakeKey(KTools::FileIterator& it, const char* key);

/// Takes the next line; true when its first token is `key`, else the line is given back.
bool TakeOptionalKey(KTools::FileIterator& it, const char* key);

/// Takes the next line as a line of a table with at least `count` tokens (count > 0): a key
/// line, the closing bracket or the end of the input is CrackTraction::FormatException (a count
/// larger than the rows present must not swallow the lines after the table); fewer than
/// `count` tokens is KTools::FileIterator::NumValuesExc.
void TakeRow(KTools::FileIterator& it, int count);

/// A count after a key: token 1 of the current line as atoi reads it (NumValuesExc when
/// absent); a negative count is CrackTraction::FormatException.
int CountValue(KTools::FileIterator& it);

/// A name or file name as one token on one line: line ends become blanks, and a name with
/// blanks is quoted (an empty one too when quoteEmpty).
KTools::String NameToken(const KTools::String& name, bool quoteEmpty);

/// Token i of the current line split as the name writer quotes it; empty when the line has no
/// token i.
KTools::String QuotedToken(KTools::FileIterator& it, int i);

/// The shortest text that reads back to the same double.
std::string Real(double value);

}  // namespace CrackTractionLines
