#pragma once
// The table of number texts every lenient real-number parser is checked against: one answer
// per text, written from the rule of KTools::AtofC (ktools/base/c_numbers.hpp), not from any
// parser's output. The real fields of decks follow a stricter rule of their own, checked
// against deck_number_texts.hpp. Test code only.
#include <cmath>
#include <limits>

namespace KelTest {

struct NumberText {
    const char* text;
    double value;  ///< NaN for a NaN answer
};

inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline const NumberText kNumberTexts[] = {
    {"1.5", 1.5},
    {"  -2.25e2abc", -225.0},  // blanks skipped, trailing junk ignored
    {"+.5", 0.5},              // a leading "+"
    {"1,5", 1.0},              // no decimal comma in any locale
    {"", 0.0},
    {"x1", 0.0},
    {"0x10", 0.0},             // no hexadecimal: the leading 0
    {"1e", 1.0},               // an exponent without digits is no exponent
    {"1e+", 1.0},
    {"2.5D3", 2.5},            // a D exponent is not read here (the deck rule reads it)
    {"1e400", kInf},           // overflow: infinity
    {"-1e400", -kInf},
    {"1e-400", 0.0},           // underflow: zero
    {"inf", kInf},             // the C library's infinity and NaN texts, any case
    {"-Infinity", -kInf},
    {"nan", std::numeric_limits<double>::quiet_NaN()},
    {"-+3", 0.0},              // two signs: no number
    {"7E+1", 70.0},
};

/// Whether a parser's answer is the table's (NaN equals NaN).
inline bool SameNumber(double answer, double expected)
{
    if (std::isnan(expected)) return std::isnan(answer);
    return answer == expected;
}

}  // namespace KelTest
