#pragma once
// The one rule of every deck reader for the real numbers a model keeps: finite ones only. A
// field that reads as "nan", "inf" or a number beyond the double range (1e400) is refused where
// it stands, by file and line, rather than carried into a model in which it fails far away (in
// the mesher, or in a solve that grows without end). The readers parse a field with the number
// rule of their format and hand the value to Finite; the reader's pass catches NonFiniteField
// and fails through its file stack, which names the file and the line.
#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"

namespace DeckNumbers {

/// A field whose number is not finite. `text` is the field as the deck wrote it, blanks trimmed.
struct NonFiniteField : KTools::TextError {
    explicit NonFiniteField(const KTools::String& field) : text(field) {}
    KTools::String text;
    /// "field \"<text>\" is not a finite number (nan, inf or beyond the range of a double)".
    KTools::String Reason() const;
};

/// `value`, which `text` reads as; throws NonFiniteField when it is not finite.
double Finite(double value, const KTools::String& text);

/// The field read by the system's one number rule (KTools::AtofC), refused when not finite.
double FiniteReal(const KTools::String& text);

}  // namespace DeckNumbers
