#pragma once
// The keyword binding of the scripting module: a method call's keyword arguments checked against
// a script command's parameter descriptors, then converted into the command's bound fields, every
// parameter not given taking its default. The Python-object counterpart of the playback's binding
// of value texts. Both steps run with the interpreter lock held; they borrow everything.
#include <Python.h>

#include "ktools/base/except.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

#include <string>

namespace KELMod {

/// "script.py, line 12: " for the Python line that made the call; empty outside any frame.
std::string CallerPlace();
/// The same without the closing ": " ("script.py, line 12").
std::string CallerLine();

/// Raised inside the conversion for a point value without exactly three elements.
class InvalidVec3D : public KTools::TextError {};
/// Raised inside the conversion for a check-list entry without exactly two elements.
class InvalidCheckItem : public KTools::TextError {};

/// True when the call may go on; false with a Python error set when it must stop: TypeError for
/// an unknown keyword, a value of the wrong Python type, a parameter with no Python form or a
/// missing required parameter (the last one in descriptor order named), OverflowError for a
/// number the receiving field cannot hold, PyKEL.Error for a word its parameter's table refuses
/// (naming the script's line, the keyword, the word and the words it takes). A word its table
/// takes another value for is said in a warning. Changes no field. `keywords` may be null.
bool CheckKeywordArgs(const KTools::List<KclParamDesc>& descriptors, const KTools::Dict<KTools::String, int>& index,
                      PyObject* keywords);

/// Writes every descriptor's field in descriptor order: the converted value where the call gave
/// one, the default where it did not. False with TypeError set when a point or check-list entry
/// has the wrong element count; the fields before it then hold this call's values. Called only
/// after CheckKeywordArgs accepted the same keywords.
bool ConvertKeywordArgs(const KTools::List<KclParamDesc>& descriptors,
                        const KTools::Dict<KTools::String, KclBinding>& bindings, PyObject* keywords);

/// The names of the keywords the call gave, in the call's order (none for null `keywords`): the
/// command's KclCommand::given.
KTools::List<KTools::String> GivenKeywordNames(PyObject* keywords);

}  // namespace KELMod
