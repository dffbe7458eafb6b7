#pragma once
// Python literals for the values of a command-language statement: each value text, as the
// parser stored it with its KclValueType, decoded to what it means and written as a literal
// CPython reads back to exactly that value. Nothing of a value's text reaches the script
// unchecked: strings are re-escaped, numbers checked against a numeric grammar, bools and None
// written as keywords, and lists built element by element.
#include <stdexcept>
#include <string>
#include <string_view>

#include "kcl/language/kcl_parser.hpp"
#include "ktools/base/except.hpp"

namespace Record2Py {

/// A value, name or comment that has no faithful form in the script; the statement holding it
/// is left out. `what()` says why.
class LiteralError : public KTools::TextError {
public:
    explicit LiteralError(const std::string& text) : TextError(KTools::String(text.c_str())) {}
};

/// True when `name` can be written as a Python attribute or keyword-argument name: an ASCII
/// identifier that is not one of the language's reserved words.
bool IsPythonIdentifier(std::string_view name);

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// A Python string literal between `quote`s (double or single) whose value is `text` (UTF-8):
/// backslash, both quotes and control characters escaped, other characters as they are. Throws
/// LiteralError for text that is not valid UTF-8.
std::string PythonString(std::string_view text, char quote = '"');

/// The Python literal of a value text of the given kind (codes 0 to 15), in the quotes the
/// record used (bare words in double quotes). Throws LiteralError when the text is not of that
/// kind's form or the kind has no form in a script.

std::string PythonValue(std::string_view text, int kind);

}  // namespace Record2Py
