#pragma once
// The one rule of every deck reader for the real numbers a model keeps, and what the deck
// writers write of them (WrittenValue, below). A real field holds blanks around one number: an
// optional sign, digits with an optional decimal point (at least one digit), and an optional
// exponent written with E, e, D or d (the Fortran form that solvers write: -1.0D+01 is -10), an
// optional sign and digits. NASTRAN also writes the exponent as a bare sign (1.5-3 is 0.0015).
// An all-blank field reads 0.
//
// A field with anything else ("-10abc", "1e", "0x10", "1 2") is refused where it stands rather
// than read as its leading number, and so is a number that is not finite ("nan", "inf", or
// beyond the double range, 1e400): carried into a model such a value fails far away, in the
// mesher or in a solve that grows without end, or silently gives another load. So is a nonzero
// number below the smallest double (1e-400 would read 0): a nonzero value the deck wrote does
// not become zero. Every other finite number reads as the double nearest it, one in the
// subnormal range (1e-310, 4.94e-324) too: a reader does not refuse a number it can hold. The
// writers write no subnormal (WrittenValue). The readers hand a field to Real; the reader's
// pass catches BadField and fails through its file stack, which names the file and the line,
// the reason names the field.
#include <charconv>
#include <cmath>
#include <locale>
#include <ostream>
#include <string>
#include <string_view>

#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"

namespace DeckNumbers {

/// A real field the rule refuses. `text` is the field as the deck wrote it, blanks trimmed; what()
/// is the Reason(), which each kind sets as it is made.
struct BadField : KTools::TextError {
    explicit BadField(const KTools::String& field) : TextError(field), text(field) {}
    KTools::String text;
    /// The record the field belongs to in the deck's words ("*NODE 5", "GRID 5"), where the
    /// reader names it (InRecord); empty otherwise.
    KTools::String record;
    /// The sentence that names the field and why it is refused.
    virtual KTools::String Reason() const = 0;
    /// Reason(), after "<record>: " when the record is named: what a reader's failure says.
    KTools::String Said() const { return record.IsEmpty() ? Reason() : record + ": " + Reason(); }
};

/// What `read` (the reading of the real fields of one record) answers; a field it refuses
/// leaves naming the record, `keyword` and `id` ("*NODE 5"). Nothing is formatted unless a field
/// is refused.
template <class Read>
auto InRecord(const char* keyword, int id, Read&& read)
{
    try {
        return read();
    } catch (BadField& field) {
        if (field.record.IsEmpty()) field.record = KTools::String::Format("%s %d", keyword, id);
        throw;
    }
}

/// A field whose number is not finite.
struct NonFiniteField : BadField {
    explicit NonFiniteField(const KTools::String& field) : BadField(field) { message = Reason(); }
    /// "field \"<text>\" is not a finite number (nan, inf or beyond the range of a double)".
    KTools::String Reason() const override;
};

/// A field that is not one number: characters after it, a cut-off exponent, no digits.
struct NotANumberField : BadField {
    explicit NotANumberField(const KTools::String& field) : BadField(field) { message = Reason(); }
    /// "field \"<text>\" is not a number", and for "0x..." that hexadecimal is not read.
    KTools::String Reason() const override;
};

/// A field whose nonzero number is below the smallest double (4.9e-324), which would read 0.
struct UnderflowField : BadField {
    explicit UnderflowField(const KTools::String& field) : BadField(field) { message = Reason(); }
    /// "field \"<text>\" is too small for a double (below 4.9e-324, it would read 0)".
    KTools::String Reason() const override;
};

/// Which exponents a format writes besides the lettered ones (E, e, D, d).
enum class Exponents {
    kLettered,
    kLetteredOrBareSign,  ///< NASTRAN: the sign alone starts the exponent ("1.5+3", "-2.5-2")
};

/// What `text` holds by the rule.
enum class FieldForm {
    kNumber,    ///< a number, or all blank (0): `value` is set, finite or not (1e400 reads inf)
    kNonFinite, ///< "nan", "inf" or "infinity", any case, with an optional sign
    kUnderflow, ///< a nonzero number that would read 0: `value` is not set
    kNotANumber,
};

/// Reads `text` by the rule; `value` is set for kNumber only.
FieldForm Parse(std::string_view text, Exponents exponents, double& value);

/// The value of the real field `text`; throws NotANumberField, NonFiniteField or UnderflowField.
double Real(const KTools::String& text, Exponents exponents = Exponents::kLettered);

/// `value`, which `text` reads as; throws NonFiniteField when it is not finite.
double Finite(double value, const KTools::String& text);

/// The field read by the rule with lettered exponents (Real).
double FiniteReal(const KTools::String& text);
/// The same for a field seen in its line's text, not copied out of it.
double FiniteRealOf(std::string_view text);

/// An integer field the rule refuses: not blanks around an optional sign and digits, or beyond
/// the int range.
struct NotAnIntegerField : BadField {
    using BadField::BadField;
    /// "field \"<text>\" is not an integer (an optional sign and digits within the int range)".
    KTools::String Reason() const override;
};

/// The value of the integer field `text` (an id, a degree of freedom, a count): blanks around an
/// optional sign and digits, in the int range; an all-blank field reads 0. "15abc", "1.5" and
/// "99999999999" throw NotAnIntegerField: read as their leading digits they would put a load, a
/// tie or an element on another node without a word.
int Integer(const KTools::String& text);
/// IntegerOf by the whole rule: blanks, a sign, the range.
int IntegerOfField(std::string_view text);
/// Integer for a field seen in its line's text, not copied out of it. Asked for every id of a
/// mesh: the common field, one to nine digits alone (which cannot leave the int range), is read
/// inline; every other field goes to IntegerOfField.
inline int IntegerOf(std::string_view text)
{
    if (!text.empty() && text.size() <= 9) {
        int value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return IntegerOfField(text);
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return IntegerOfField(text);
}

// ----- The numbers a deck writer writes -----
//
// A subnormal value (nonzero and below 2.2e-308 in size, such as the 4.94e-324 the placement
// arithmetic can leave on a plane through the origin) is written 0: an analysis code may read
// such a number as 0 or refuse it, and it differs from 0 by less than any model measures. Every
// other value is written as it is, nan and inf included (the writers refuse those themselves).

/// The value a deck writer writes for `value`: 0 for a subnormal, `value` itself otherwise.
inline double WrittenValue(double value) { return std::fpclassify(value) == FP_SUBNORMAL ? 0.0 : value; }

/// WrittenValue(`value`) in [first, last) as std::to_chars writes it in `format` at `precision`
/// (printf's "%.*e", "%.*f" or "%.*g" in the "C" locale): the end of the text.
char* WriteNumber(char* first, char* last, double value, std::chars_format format, int precision);

/// The same as a string.
std::string NumberText(double value, std::chars_format format, int precision);

/// The "C" locale, with every double a stream writes (a float or long double too) put through
/// WrittenValue: the locale a deck writer's stream writes in.
const std::locale& WritingLocale();

/// Gives `out` the WritingLocale for as long as the scope lives; the stream's own locale is
/// back when it ends.
class WritingLocaleScope {
public:
    explicit WritingLocaleScope(std::ostream& out) : out_(out), previous_(out.imbue(WritingLocale())) {}
    ~WritingLocaleScope() { out_.imbue(previous_); }
    WritingLocaleScope(const WritingLocaleScope&) = delete;
    WritingLocaleScope& operator=(const WritingLocaleScope&) = delete;

private:
    std::ostream& out_;
    std::locale previous_;
};

}  // namespace DeckNumbers
