#pragma once
// Real numbers of ANSYS deck fields. The real fields of the model are read by the deck rule
// that every reader shares (translators/common/deck_numbers.hpp); AnsysAtof reads a text by
// the system's one lenient rule (KTools::AtofC: atof's rules in the "C" locale, without
// hexadecimal texts), for texts that are not deck fields. Integer fields are read by
// AnsysIntField (ansys_model_values.hpp).
#include "ktools/base/string.hpp"

/// The real number at the start of `text` (KTools::AtofC); 0.0 for null.
double AnsysAtof(const char* text);

inline double AnsysAtof(const KTools::String& text) { return AnsysAtof(text.CStr()); }

/// A real field of a deck by the deck rule (DeckNumbers::Real): a field that is no number
/// ("15abc") or no finite one (nan, inf, 1e400) throws DeckNumbers::BadField, which the read
/// turns into a failure at its line; 0.0 for null.
double AnsysFiniteAtof(const char* text);
inline double AnsysFiniteAtof(const KTools::String& text) { return AnsysFiniteAtof(text.CStr()); }

/// Whether `text` is an integer field of a block record: blanks, an optional sign and digits,
/// blanks. An all-blank field is valid (it reads 0, as a column the record leaves empty does).
bool IsAnsysIntText(const char* text);

/// IsAnsysIntText and, when it holds, the value AnsysIntField reads (clamped to the int range),
/// in one pass over the text: false, `value` unchanged, when the text is no integer field.
bool ParseAnsysIntText(const char* text, int& value);
