#pragma once
// What the reference page and the scripting module's type stub say of a command's keywords,
// read from the command's own descriptors: the value type in words, the default as a statement
// writes it, the words a word keyword accepts. Both read the same rules here, so the page and
// the stub cannot tell a keyword two ways. Nothing is owned; the descriptors are borrowed.
#include <string>
#include <vector>

#include "kcl/language/kcl_command.hpp"

namespace KclParamDoc {

/// The value type in words: "word", "text", "file name", "file name in single quotes",
/// "whole number", "number", "flag", "point", "list of numbers" and so on.
std::string TypeName(const KclParamDesc& desc);

/// The unit the keyword's number is in: "length", "stress" or "temperature" (the model's units
/// of that kind); empty for a count, a ratio, an angle, a word or a keyword no table describes.
std::string UnitName(const KclParamDesc& desc);

/// The default as a statement writes it: TRUE or FALSE, a number in its shortest exact form, the
/// text, a point or a list in brackets. Empty when the keyword is required, has no default or
/// its default is an empty text or list.
std::string DefaultText(const KclParamDesc& desc);

/// The shortest text that reads back as `value` ("C" locale, no exponent below 1e21).
std::string NumberText(double value);

/// The words a word keyword accepts, each once, in its table's order; empty for any other.
std::vector<std::string> Words(const KclParamDesc& desc);

/// "any other word takes X" for a word keyword whose table takes X for a word it lacks; empty
/// for one that refuses such a word and for any other keyword.
std::string OtherWordRule(const KclParamDesc& desc);

/// The keywords of `command` a call can give, in descriptor order, each name once (the first
/// descriptor of a name that two parameter groups share).
std::vector<const KclParamDesc*> Keywords(const KclCommand& command);

}  // namespace KclParamDoc
