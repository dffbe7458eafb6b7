#pragma once
#include <string>
// The table of real-field texts every deck reader is checked against: the value a field reads
// as, or the refusal it meets, written from the deck rule (translators/common/deck_numbers.hpp)
// and, for the Fortran exponents, from what the solvers that write them read (ccx reads
// -1.0D+01 as -10), not from any parser's output. No text holds a comma or a blank, so each
// fits one field of every format. Test code only.

namespace KelTest {

enum class DeckNumberOutcome {
    kValue,
    kNotANumber,  ///< refused: "field \"<text>\" is not a number"
    kNonFinite,   ///< refused: "field \"<text>\" is not a finite number ..."
    kUnderflow,   ///< refused: "field \"<text>\" is too small for a double ..."
    kHexadecimal, ///< refused: "field \"<text>\" is not a number (hexadecimal numbers are not read)"
};

struct DeckNumberAnswer {
    DeckNumberOutcome outcome;
    double value;  ///< for kValue
};

inline constexpr DeckNumberAnswer Reads(double value) { return {DeckNumberOutcome::kValue, value}; }
inline constexpr DeckNumberAnswer kNotANumber{DeckNumberOutcome::kNotANumber, 0.0};
inline constexpr DeckNumberAnswer kNonFinite{DeckNumberOutcome::kNonFinite, 0.0};
inline constexpr DeckNumberAnswer kUnderflow{DeckNumberOutcome::kUnderflow, 0.0};
inline constexpr DeckNumberAnswer kHexadecimal{DeckNumberOutcome::kHexadecimal, 0.0};

/// The reason a reader gives for refusing the field `text` with `outcome` (not kValue).
inline std::string DeckNumberRefusal(const std::string& text, DeckNumberOutcome outcome)
{
    const std::string field = "field \"" + text + "\"";
    switch (outcome) {
    case DeckNumberOutcome::kNotANumber: return field + " is not a number";
    case DeckNumberOutcome::kNonFinite: return field + " is not a finite number (nan, inf or beyond the range of a double)";
    case DeckNumberOutcome::kUnderflow: return field + " is too small for a double (below 4.9e-324, it would read 0)";
    case DeckNumberOutcome::kHexadecimal: return field + " is not a number (hexadecimal numbers are not read)";
    case DeckNumberOutcome::kValue: break;
    }
    return "(no refusal)";
}

struct DeckNumberText {
    const char* text;
    DeckNumberAnswer lettered;  ///< ABAQUS and ANSYS: exponents written with a letter only
    DeckNumberAnswer nastran;   ///< NASTRAN: a bare sign may also start the exponent
};

inline const DeckNumberText kDeckNumberTexts[] = {
    {"1.5", Reads(1.5), Reads(1.5)},
    {"-1.0D+01", Reads(-10.0), Reads(-10.0)},  // the Fortran exponent
    {"1.5D1", Reads(15.0), Reads(15.0)},
    {"2.5d-3", Reads(0.0025), Reads(0.0025)},
    {"+.5D0", Reads(0.5), Reads(0.5)},
    {"-1.0E+01", Reads(-10.0), Reads(-10.0)},
    {"7e1", Reads(70.0), Reads(70.0)},
    {"5.", Reads(5.0), Reads(5.0)},
    {"-3", Reads(-3.0), Reads(-3.0)},
    {"1e-400", kUnderflow, kUnderflow},  // it would read 0
    {"-1.0D-400", kUnderflow, kUnderflow},
    {"2.4e-324", kUnderflow, kUnderflow},  // below half the smallest subnormal: it would read 0
    {"1.5-400", kNotANumber, kUnderflow},
    // Subnormal numbers read as the double nearest them, as the compiler reads the literal.
    {"2.2e-308", Reads(2.2e-308), Reads(2.2e-308)},  // just below the smallest normal double
    {"1e-310", Reads(1e-310), Reads(1e-310)},
    {"-1.0D-310", Reads(-1e-310), Reads(-1e-310)},
    {"4.94e-324", Reads(4.94e-324), Reads(4.94e-324)},  // the smallest subnormal
    {"1.5-310", kNotANumber, Reads(1.5e-310)},
    {"-4.94-324", kNotANumber, Reads(-4.94e-324)},
    {"2.3e-308", Reads(2.3e-308), Reads(2.3e-308)},  // just above it
    {"1e+300", Reads(1e300), Reads(1e300)},
    {"-1.5+300", kNotANumber, Reads(-1.5e300)},
    {"0.0e-400", Reads(0.0), Reads(0.0)},            // zero written small is zero
    {"1.5+3", kNotANumber, Reads(1500.0)},
    {"-2.5-2", kNotANumber, Reads(-0.025)},
    {".5-3", kNotANumber, Reads(0.0005)},
    {"1.0D+400", kNonFinite, kNonFinite},  // beyond the range of a double
    {"1e400", kNonFinite, kNonFinite},
    {"-1.0d400", kNonFinite, kNonFinite},
    {"nan", kNonFinite, kNonFinite},
    {"-Infinity", kNonFinite, kNonFinite},
    {"-10abc", kNotANumber, kNotANumber},  // trailing characters
    {"15abc", kNotANumber, kNotANumber},
    {"1.5D", kNotANumber, kNotANumber},  // an exponent without digits
    {"1e+", kNotANumber, kNotANumber},
    {"2.5-", kNotANumber, kNotANumber},
    {"0x10", kHexadecimal, kHexadecimal},
    {"-0X1p3", kHexadecimal, kHexadecimal},
    {"1.2.3", kNotANumber, kNotANumber},
    {"--1", kNotANumber, kNotANumber},
    {"x1", kNotANumber, kNotANumber},
    {".", kNotANumber, kNotANumber},
    {"1.5E+3D", kNotANumber, kNotANumber},
};

}  // namespace KelTest
