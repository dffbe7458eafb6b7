#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "translators/common/deck_numbers.hpp"

namespace {

// The integer rule of id fields: blanks around an optional sign and digits within the int range;
// anything else is refused whole rather than read as its leading digits.
TEST(DeckNumbersInteger, FieldTable)
{
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    const Case cases[] = {
        {"15", true, 15},
        {"  15\t", true, 15},
        {"+7", true, 7},
        {"-3", true, -3},
        {"", true, 0},
        {"   ", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"-2147483649", false, 0},
        {"00000000000000000002147483647", true, 2147483647},
        {"-0", true, 0},
        {"7\r", true, 7},
        {"123456789012345678901234567890", false, 0},
        {"15abc", false, 0},
        {"1.5", false, 0},
        {"1.", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"+", false, 0},
        {"--1", false, 0},
        {"abc", false, 0},
        {"123456789", true, 123456789},
        {"1234567890", true, 1234567890},
        {"000000001", true, 1},
        {"12345678a", false, 0},
        {"-5 ", true, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The field as a text of its own, and as a view of a line's text that goes on after it
        // with more digits (the view's end is the field's end, not a terminator).
        const std::string line = std::string(c.text) + "9, 1";
        const std::string_view view(line.data(), std::string(c.text).size());
        for (const bool inLine : {false, true}) {
            SCOPED_TRACE(inLine ? "view of a line" : "text");
            try {
                const int value = inLine ? DeckNumbers::IntegerOf(view) : DeckNumbers::Integer(c.text);
                EXPECT_TRUE(c.read) << "read as " << value;
                EXPECT_EQ(value, c.value);
            } catch (const DeckNumbers::BadField& field) {
                EXPECT_FALSE(c.read);
                EXPECT_EQ(std::string(field.Reason().CStr()),
                          "field \"" + std::string(KTools::TrimBlanks(c.text).CStr()) +
                              "\" is not an integer (an optional sign and digits within the int range)");
            }
        }
    }
}

// The real rule, against the values the compiler reads from the same decimal literals: an E or e
// exponent, a D or d one and a bare sign (NASTRAN) all read correctly rounded, a subnormal number
// too; a nonzero number that would read 0 and one beyond the double range are refused, zero is
// not.
TEST(DeckNumbersReal, FieldTable)
{
    using DeckNumbers::Exponents;
    enum Kind { kRead, kNotANumber, kNonFinite, kUnderflow };
    struct Case {
        const char* text;
        Exponents exponents;
        Kind kind;
        double value;
    };
    const Exponents e = Exponents::kLettered;
    const Exponents bare = Exponents::kLetteredOrBareSign;
    const Case cases[] = {
        {"1.5E3", e, kRead, 1500.0},
        {" -2.5e-2 ", e, kRead, -0.025},
        {"0.1", e, kRead, 0.1},
        {"0.1D0", e, kRead, 0.1},
        {"1.0D+01", e, kRead, 10.0},
        {"-1.0d-1", e, kRead, -0.1},
        {"1.5D1", e, kRead, 15.0},
        {"+.5e1", e, kRead, 5.0},
        {"5.", e, kRead, 5.0},
        {"", e, kRead, 0.0},
        {"2.2250738585072014e-308", e, kRead, std::numeric_limits<double>::min()},
        {"0e-400", e, kRead, 0.0},
        {"0.000D-999", e, kRead, 0.0},
        {"1.5-3", bare, kRead, 0.0015},
        {"-2.5+2", bare, kRead, -250.0},
        {"1.5-3", e, kNotANumber, 0.0},
        {"1e", e, kNotANumber, 0.0},
        {"1D+", e, kNotANumber, 0.0},
        {"1.5.5", e, kNotANumber, 0.0},
        {".", e, kNotANumber, 0.0},
        {"e5", e, kNotANumber, 0.0},
        {"1e400", e, kNonFinite, 0.0},
        {"-1D400", e, kNonFinite, 0.0},
        {"nan", e, kNonFinite, 0.0},
        {"1e-310", e, kRead, 1e-310},
        {"1D-310", e, kRead, 1e-310},
        {"-1.5-310", bare, kRead, -1.5e-310},
        {"1e-400", e, kUnderflow, 0.0},
        {"2.4e-324", e, kUnderflow, 0.0},
        {"5-400", bare, kUnderflow, 0.0},
        // Fields the system's conversion reads whole or in part: the same answers as the rule.
        {"-0.0", e, kRead, -0.0},
        {"1e308", e, kRead, 1e308},
        {"-1.7976931348623157e308", e, kRead, -std::numeric_limits<double>::max()},
        {"12345678901234567890", e, kRead, 12345678901234567890.0},
        {"-2.2250738585072009e-308", e, kRead, -2.2250738585072009e-308},  // the largest subnormal
        {"4.9e-324", e, kRead, std::numeric_limits<double>::denorm_min()},
        {"1e300", e, kRead, 1e300},
        {"inf", e, kNonFinite, 0.0},
        {"-Infinity", e, kNonFinite, 0.0},
        {"-nan", e, kNonFinite, 0.0},
        {"0x1p3", e, kNotANumber, 0.0},
        {"1.5 e3", e, kNotANumber, 0.0},
        {"1.5e3x", e, kNotANumber, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Kind kind = kRead;
        double value = 0.0;
        try {
            value = DeckNumbers::Real(c.text, c.exponents);
        } catch (const DeckNumbers::NotANumberField&) {
            kind = kNotANumber;
        } catch (const DeckNumbers::NonFiniteField&) {
            kind = kNonFinite;
        } catch (const DeckNumbers::UnderflowField&) {
            kind = kUnderflow;
        }
        EXPECT_EQ(kind, c.kind);
        if (c.kind == kRead) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        }
        if (c.exponents != e) continue;
        // The same field seen in a line that goes on after it: the same value or the same refusal.
        const std::string line = std::string(c.text) + "5e1, 2";
        Kind viewKind = kRead;
        double viewValue = 0.0;
        try {
            viewValue = DeckNumbers::FiniteRealOf(std::string_view(line.data(), std::string(c.text).size()));
        } catch (const DeckNumbers::NotANumberField&) {
            viewKind = kNotANumber;
        } catch (const DeckNumbers::NonFiniteField&) {
            viewKind = kNonFinite;
        } catch (const DeckNumbers::UnderflowField&) {
            viewKind = kUnderflow;
        }
        EXPECT_EQ(viewKind, c.kind);
        if (c.kind == kRead) {
            EXPECT_EQ(viewValue, c.value);
        }
    }
}

// What a deck writer writes: a subnormal value is 0, in the shared text and through a stream in
// the writing locale alike, and every other value is itself (the smallest normal double, signed
// zero, inf and nan included). The texts are printf's own of the value written, which the readers
// take back whole.
TEST(DeckNumbersWritten, SubnormalValuesAreWrittenZero)
{
    using Limits = std::numeric_limits<double>;
    struct Case {
        double value;
        double written;
    };
    const Case cases[] = {
        {Limits::denorm_min(), 0.0},
        {-Limits::denorm_min(), 0.0},
        {Limits::min() - Limits::denorm_min(), 0.0},  // the largest subnormal
        {1e-310, 0.0},
        {Limits::min(), Limits::min()},
        {-Limits::min(), -Limits::min()},
        {0.0, 0.0},
        {-0.0, -0.0},
        {1.5, 1.5},
        {-2.0 / 3.0, -2.0 / 3.0},
        {1e300, 1e300},
        {Limits::infinity(), Limits::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const double written = DeckNumbers::WrittenValue(c.value);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(std::signbit(written), std::signbit(c.written));
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.11e", c.written);
        EXPECT_EQ(DeckNumbers::NumberText(c.value, std::chars_format::scientific, 11), expected);
        std::snprintf(expected, sizeof expected, "%.7g", c.written);
        EXPECT_EQ(DeckNumbers::NumberText(c.value, std::chars_format::general, 7), expected);
        std::ostringstream stream;
        stream.imbue(DeckNumbers::WritingLocale());
        stream << std::scientific << std::setprecision(11) << c.value << ' ' << static_cast<long double>(c.value);
        std::snprintf(expected, sizeof expected, "%.11e %.11e", c.written, c.written);
        EXPECT_EQ(stream.str(), expected);
    }
    EXPECT_TRUE(std::isnan(DeckNumbers::WrittenValue(Limits::quiet_NaN())));
    // A float is written as the double it is; a long double that would read as a subnormal
    // double is written 0 as well.
    std::ostringstream stream;
    stream.imbue(DeckNumbers::WritingLocale());
    stream << std::setprecision(3) << 1.5f << ' ' << 1e-310L << ' ' << 1e-300L;
    EXPECT_EQ(stream.str(), "1.5 0 1e-300");
}

// The writing locale lasts as long as its scope: the stream's own locale is back after it.
TEST(DeckNumbersWritten, TheWritingLocaleScopeGivesTheStreamItsLocaleBack)
{
    std::ostringstream stream;
    const std::locale own = stream.getloc();
    {
        const DeckNumbers::WritingLocaleScope scope(stream);
        stream << 1e-310 << ',';
    }
    stream << 1e-310;
    EXPECT_EQ(stream.getloc(), own);
    EXPECT_EQ(stream.str(), "0,1e-310");
}

}  // namespace
