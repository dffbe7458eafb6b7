/*
 * Checks the SectionText helpers with tables of texts and the values, tokens or quoted names
 * expected from them. Numbers are tested both ways, parsed from text and written by RealText then
 * parsed again, and StreamScope is tested on a stream whose format state was changed beforehand.
 * SplitQuotedFields is measured against String::Split wherever no quotes are involved.
 */
#include "records/base/section_text.hpp"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/number_texts.hpp"


namespace {

using KTools::List;
using KTools::String;

// Turns the strings into std::string, which EXPECT_EQ can compare by content and print; an empty
// field stays as an empty element.
std::vector<std::string> Fields(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(std::string(s.CStr()));
    return out;
}

TEST(SectionText, ParsesNumbersAsAtoiAndAtofDo)
{
    struct IntCase {
        const char* text;
        int value;
    };
    // Parsing stops at the first character that is no digit, so "0x1F" gives the 0 before the x.
    // The smallest int is written as a difference because 2147483648 does not fit an int, and the
    // minus sign would be applied only after that.
    const IntCase kInts[] = {
        {"42", 42}, {"-7", -7}, {"+3", 3}, {" \t12", 12}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"-", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"0x1F", 0},
    };
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SectionText::ParseInt(c.text), c.value);
    }
    struct RealCase {
        const char* text;
        double value;
    };
    const RealCase kReals[] = {
        {"1.5", 1.5}, {"-2.5e3", -2500.0}, {"+.25", 0.25}, {"7", 7.0}, {"3.0abc", 3.0},
        {"x", 0.0}, {"", 0.0}, {"1e-400", 0.0}, {"  -0.125", -0.125},
    };
    for (const RealCase& c : kReals) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SectionText::ParseReal(c.text), c.value);
    }
    EXPECT_TRUE(std::isinf(SectionText::ParseReal("1e400")));
    EXPECT_TRUE(std::isnan(SectionText::ParseReal("nan")));
}

TEST(SectionText, TellsWholeNumbersFromOtherTokens)
{
    // IsIntText looks at the characters and not at the range, so 2147483648 passes although
    // ParseInt would clamp it.
    for (const char* text : {"0", "-12", "+7", "2147483648"}) EXPECT_TRUE(SectionText::IsIntText(text)) << text;
    for (const char* text : {"", "-", "1.0", "12a", ")", "LABELS:", "1e3"})
        EXPECT_FALSE(SectionText::IsIntText(text)) << text;
    // "1e999" counts as a number because out of range is still a parsed text; ParseReal makes such
    // a value an infinity.
    for (const char* text : {"0", "-1.5", "1e+300", "2.5E-3", "inf", "-inf", "nan", ".5", "1e999"})
        EXPECT_TRUE(SectionText::IsRealText(text)) << text;
    // "--1" fails because one sign is taken off and a second may not follow. In "1e" the number
    // ends after the 1, which leaves the e over, and the whole text must be used up.
    for (const char* text : {"", "+", "1.0x", ")", "TRUE", "--1", "1e"})
        EXPECT_FALSE(SectionText::IsRealText(text)) << text;
}

TEST(SectionText, RealTextRoundTripsEveryDouble)
{
    struct Case {
        double value;
        const char* text;  // the shortest form, by hand
    };
    const Case kCases[] = {
        {1.0, "1"}, {0.1, "0.1"}, {-10000.0, "-10000"}, {1234567.0, "1234567"}, {0.0, "0"},
        {1e300, "1e+300"}, {2.5e-7, "2.5e-07"}, {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SectionText::RealText(c.value), c.text);
        EXPECT_EQ(SectionText::ParseReal(SectionText::RealText(c.value).c_str()), c.value);
    }
    const double hard[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(), 123456789.123456789, -0.0, 1.0 + 1e-15};
    for (double v : hard) {
        const std::string text = SectionText::RealText(v);
        SCOPED_TRACE(text);
        EXPECT_TRUE(SectionText::IsRealText(text.c_str()));
        const double back = SectionText::ParseReal(text.c_str());
        EXPECT_EQ(back, v);
        // -0.0 equals 0.0, so only the sign bit shows that the minus was kept.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // A NaN equals nothing, itself included, so it is checked apart from the table.
    EXPECT_TRUE(std::isnan(SectionText::ParseReal(SectionText::RealText(std::nan("")).c_str())));
}

TEST(SectionText, QuotesOnlyNamesThatNeedIt)
{
    struct Case {
        const char* name;
        bool quoteEmpty;
        const char* written;
    };
    // A leading quote forces quoting, since the name would otherwise be read as a quoted token; a
    // trailing one does not. Quotes inside a name are not escaped.
    const Case kCases[] = {
        {"plain.inp", true, "plain.inp"},
        {"C:\\models\\a.cdb", true, "C:\\models\\a.cdb"},
        {"my model.inp", false, "\"my model.inp\""},
        {"tab\there", false, "\"tab\there\""},
        {"", true, "\"\""},
        {"", false, ""},
        {"\"lead", false, "\"\"lead\""},
        {"trail\"", false, "trail\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(SectionText::QuoteName(c.name, c.quoteEmpty).CStr()), c.written);
    }
}

TEST(SectionText, SplitsLinesWithQuotedNames)
{
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // A quote closes a token only before a blank, a tab or the line's end. In "a "b" z the second
    // quote is followed by b and stays in the text, the third is followed by a blank and closes,
    // giving a "b and then z.
    const Case kCases[] = {
        {"  3 2 a.cdb  b.rst\t1", {"3", "2", "a.cdb", "b.rst", "1"}},
        {"3 \"my  model.inp\" \"b c\" 1", {"3", "my  model.inp", "b c", "1"}},
        {"\"\" x", {"", "x"}},
        {"\"\"lead\" y", {"\"lead", "y"}},
        {"\"a \"b\" z", {"a \"b", "z"}},
        {"\"unclosed name", {"\"unclosed", "name"}},
        {"a\"b c", {"a\"b", "c"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Fields(SectionText::SplitQuoted(c.line)), c.tokens);
    }

    // At single blanks, empty fields kept, exactly as String::Split where nothing is quoted.
    for (const char* line : {"a b c", "a  b", " a", "a ", " ", "x", "1 2 a b 3 0 1 -1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Fields(SectionText::SplitQuotedFields(line)), Fields(String(line).Split(' ')));
    }
    EXPECT_EQ(Fields(SectionText::SplitQuotedFields("")), std::vector<std::string>{});
    EXPECT_EQ(Fields(SectionText::SplitQuotedFields("3 \"a  b\" \"\" 1")),
              (std::vector<std::string>{"3", "a  b", "", "1"}));
}

TEST(SectionText, RestOfLineTakesAQuotedValueWhole)
{
    struct Case {
        const char* line;
        const char* value;
    };
    // In the last case the value opens with a quote but ends in c, so it is not one quoted value:
    // its tokens are joined by single blanks and the quotes stay.
    const Case kCases[] = {
        {"MESH_FILE: a.inp", "a.inp"},
        {"MESH_FILE: \"my  model .inp\"", "my  model .inp"},
        {"MESH_FILE:   older   name\twith runs", "older name with runs"},
        {"MESH_FILE:", ""},
        {"MESH_FILE: \"a b\" c", "\"a b\" c"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(std::string(SectionText::RestOfLine(c.line).CStr()), c.value);
    }
}

TEST(SectionText, StreamScopeRestoresTheCallersState)
{
    std::ostringstream out;
    out << std::hex << std::showpos << std::setprecision(3) << std::setfill('*');
    out.width(9);
    const auto flags = out.flags();
    {
        // On entry the scope drops hex, the plus sign and the width of 9, so 255 prints plain and
        // unpadded. The inner block ends it before the caller's state is checked.
        const SectionText::StreamScope scope(out, 17);
        out << 255 << ' ' << 0.1;
        EXPECT_EQ(out.str(), "255 0.10000000000000001");
    }
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
    EXPECT_EQ(out.fill(), '*');
    // Output resets a stream's width to 0, so the 9 can only come from the scope's destructor.
    EXPECT_EQ(out.width(), 9);
}

}  // namespace

// Section numbers follow the one rule.
TEST(SectionText, NumberTextTable)
{
    // The text is printed between quotes so that blanks at its ends can be seen in a failure.
    for (const KelTest::NumberText& n : KelTest::kNumberTexts)
        EXPECT_TRUE(KelTest::SameNumber(SectionText::ParseReal(n.text), n.value)) << '"' << n.text << '"';
}
