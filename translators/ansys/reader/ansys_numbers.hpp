#pragma once
// Real numbers of ANSYS deck fields, read by the system's one number rule (KTools::AtofC:
// atof's rules in the "C" locale, without hexadecimal texts), so that a deck number reads the
// same as the same text in any other file. Integer fields are read by AnsysIntField
// (ansys_model_values.hpp).
#include "ktools/base/string.hpp"

/// The real number at the start of `text` (KTools::AtofC); 0.0 for null.
double AnsysAtof(const char* text);

inline double AnsysAtof(const KTools::String& text) { return AnsysAtof(text.CStr()); }

/// AnsysAtof for a number the model keeps: one that reads as nan or infinity (nan, inf, 1e400)
/// throws DeckNumbers::NonFiniteField, which the read turns into a failure at its line.
double AnsysFiniteAtof(const char* text);
inline double AnsysFiniteAtof(const KTools::String& text) { return AnsysFiniteAtof(text.CStr()); }

/// Whether `text` is an integer field of a block record: blanks, an optional sign and digits,
/// blanks. An all-blank field is valid (it reads 0, as a column the record leaves empty does).
bool IsAnsysIntText(const char* text);

/// IsAnsysIntText and, when it holds, the value AnsysIntField reads (clamped to the int range),
/// in one pass over the text: false, `value` unchanged, when the text is no integer field.
bool ParseAnsysIntText(const char* text, int& value);

/// Whether `text` is a real field of a block record: blanks, an optional sign, digits with an
/// optional decimal point (at least one digit), an optional exponent (E, optional sign,
/// digits), blanks. An all-blank field is valid. Anything else (letters, a cut-off exponent, a
/// D exponent, two numbers run together) is a corrupted record that atof would read as some
/// other number.
bool IsAnsysRealText(const char* text);
