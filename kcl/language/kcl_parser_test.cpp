#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/base/except.hpp"
#include "testsupport/mutate.hpp"

namespace {

// One statement as a text: kind, then name, then "p=text:kind" per value, so that a table of
// cases can name the whole outcome on one line. Errors read "error <message>".
struct Outcome {
    std::vector<std::string> statements;
};

std::string Describe(const KclParser& p, int kind)
{
    std::string s = std::to_string(kind) + " " + p.statement.name.CStr();
    for (int i = 0; i < p.statement.valueTexts.Count(); ++i) {
        s += " ";
        if (i < p.statement.paramNames.Count()) s += std::string(p.statement.paramNames[i].CStr()) + "=";
        s += std::string("<") + p.statement.valueTexts[i].CStr() + ">:" + std::to_string(p.statement.valueKinds[i]);
    }
    return s;
}

// Every statement of `text` until the end of input, errors included (the parser goes on after
// each, as the record converter does); at most 100.
std::vector<std::string> ParseAll(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in);
    std::vector<std::string> out;
    for (int n = 0; n < 100; ++n) {
        try {
            const int kind = p.ParseStatement();
            if (kind == KclParser::kEndOfInput) break;
            out.push_back(Describe(p, kind));
        } catch (const KclError& e) {
            out.push_back(std::string("error ") + e.message.CStr());
        }
    }
    return out;
}

struct Case {
    const char* text;
    std::vector<std::string> expected;
};

TEST(KclParser, StatementsAndValuesAsWritten)
{
    const Case cases[] = {
        {"", {}},
        {"  \n\t\r\n", {}},
        {"# one\n  # two\n# last, no line end", {"4 # one\n", "4 # two\n"}},
        {"CloseModel()", {"1 CloseModel"}},
        {"CloseModel(\n  )\n", {"1 CloseModel"}},
        {"Foo(a=1,)", {"1 Foo a=<1>:3"}},
        {"Foo(,)", {"error Expecting a parmeter name: ,"}},
        {"Foo(x=[1, 2.5, -3e2])", {"1 Foo x=<1,2.5,-3e2>:10"}},
        {"Foo(x=[])", {"1 Foo x=<>:6"}},
        {"Foo(x=[[1,2],[3]])", {"1 Foo x=<1,2:3>:14"}},
        {"Foo(x=[[]])", {"1 Foo x=<>:6"}},
        {"Foo(x=[[],[1]])", {"1 Foo x=<:1>:14"}},
        {"Foo(x=[1, \"a\"])", {"error Arrays must have uniform types: "}},
        {"Foo(x=['a', \"b\"])", {"error Arrays must have uniform types: "}},
        {"Foo(x=[['a', \"b\"]])", {"1 Foo x=<'a',\"b\">:13"}},
        {"Foo(x=[[1],[\"a\"]])", {"1 Foo x=<1:\"a\">:13"}},
        {"Foo(x=[a, b|c, d.e])", {"1 Foo x=<a,b|c,d.e>:7"}},
        {"Foo(x=[True, false])", {"1 Foo x=<True,false>:11"}},
        {"Foo(x=[None])", {"error Expecting a parameter value: None"}},
        {"Foo(x=[1,])", {"error Expecting a parameter value: ]"}},
        {"Foo(p='C:/tmp/a.crk')", {"1 Foo p=<'C:/tmp/a.crk'>:2"}},
        {"Foo(p='C:\\cases\\model.cdb', q='a/b')", {"1 Foo p=<'C:/cases/model.cdb'>:2 q=<'a/b'>:2"}},
        {"Foo(t=\"a\\tb\\nc\")", {"1 Foo t=<\"a\tb\nc\">:1"}},
        {"Foo(t=\"say \\\"hi\\\" \\'x\\'\")", {"1 Foo t=<\"say \\\"hi\\\" \\'x\\'\">:1"}},
        {"Foo(t=\"a\\qb\")\nBar()", {"error Expecting a parameter value: \"a", "1 Bar"}},
        {"Foo(t=\"two\nlines\")", {"1 Foo t=<\"twolines\">:1"}},
        {"InsertParamFlaw.num_rings = 5", {"0 InsertParamFlaw.num_rings <5>:3"}},
        {"a = (1, 2)", {"0 a <1,2>:10"}},
        {"a = ()", {"0 a <>:6"}},
        {"a = [1]", {"error Expecting a configuration value: ["}},
        {"a = True\nb = FALSE\nc = none\nd = None\ne = tRue", {"0 a <True>:4", "0 b <FALSE>:4", "0 c <none>:0", "0 d <None>:5", "0 e <tRue>:0"}},
        {"a = 'x'\nb = \"y\"\nc = /p/q:r", {"0 a <'x'>:2", "0 b <\"y\">:1", "0 c </p/q:r>:0"}},
        {"Foo(a=1,\\+ ignored\n b=2)", {"1 Foo a=<1>:3 b=<2>:3"}},
        {"Foo(a=1.)\nFoo(a=.5)\nFoo(a=-.5)\nFoo(a=1e5)\nFoo(a=1E+-2)", {"1 Foo a=<1.>:3", "1 Foo a=<.5>:3", "1 Foo a=<-.5>:3", "1 Foo a=<1e5>:3", "1 Foo a=<1E+-2>:3"}},
        {"Foo(a=1.2.3)\nFoo(a=1.5-)\nFoo(a=1e)\nBar()", {"error Expecting a parameter value: 1.2.", "error Expecting a parameter value: 1.5-", "error Expecting a parameter value: 1e", "1 Bar"}},
        {"Foo(a=12-3)", {"error Expecting \",\" or \")\" : -3"}},
        {"Foo(a=+5)\nBar()", {"error Expecting a parameter value: =", "1 Bar"}},
        {"Foo(a=-5)", {"1 Foo a=<-5>:3"}},
        {"Foo(\n# inside\na=1)\nBar()", {"error Expecting a parmeter name: # inside\n", "1 Bar"}},
        {"Foo a\nBar()", {"error Expecting \"=\" or \"(\": a", "1 Bar"}},
        {"= 1\nBar()", {"error Expecting a command or a configuration variable name: =", "1 Bar"}},
        {"Foo(a 1)\nBar()", {"error Expecting an \"=\" sign: 1", "1 Bar"}},
        {"Foo(a=)\nBar()", {"error Expecting a parameter value: )", "1 Bar"}},
        {"Foo(x=[1, 2)\nBar()", {"error Expecting \",\" or \")\" : )", "1 Bar"}},
        {"Foo(x=[1 2])\nBar()", {"error Expecting \",\" or \")\" : 2", "1 Bar"}},
        {"Foo(a=1 b=2)\nBar()", {"error Expecting \",\" or \")\" : b", "1 Bar"}},
        {"Foo(a=1)\xff Bar()\nBaz()", {"1 Foo a=<1>:3", "error Not valid UTF-8 text: byte 0xFF", "1 Baz"}},
        {"Foo(a=\"x\xffy\")\nBaz()", {"error Not valid UTF-8 text: byte 0xFF", "1 Baz"}},
        {"Foo(a=\"never closed", {"error Expecting a parameter value: \"never closed"}},
        {"Foo(a='never closed", {"error Expecting a parameter value: 'never closed"}},
        {"Foo(a=\"caf\xc3\xa9\")", {"1 Foo a=<\"caf\xc3\xa9\">:1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAll(c.text), c.expected) << "input: " << c.text;
}

// Like ParseAll, with the place of each error: "error <message> @line:column".
std::vector<std::string> ParsePlaced(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in);
    std::vector<std::string> out;
    for (int n = 0; n < 100; ++n) {
        try {
            const int kind = p.ParseStatement();
            if (kind == KclParser::kEndOfInput) break;
            out.push_back(Describe(p, kind));
        } catch (const KclError& e) {
            out.push_back(std::string("error ") + e.message.CStr() + " @" + std::to_string(e.line) + ":" +
                          std::to_string(e.column));
        }
    }
    return out;
}

// The bytes of a text as UTF-16, in either byte order, after the byte order mark.
std::string Utf16(const std::u16string& text, bool littleEndian)
{
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

TEST(KclParser, RecordsAreUtf8OrUtf16TextAndAnyOtherByteIsAnErrorAtItsPlace)
{
    // One record in every encoding the reader takes: the same statements from each.
    const std::u16string wide = u"Foo(a=\"caf\u00e9 \U0001F600\")\r\nBar()";
    const std::string utf8 = "Foo(a=\"caf\xC3\xA9 \xF0\x9F\x98\x80\")\r\nBar()";
    const std::vector<std::string> same = {"1 Foo a=<\"caf\xC3\xA9 \xF0\x9F\x98\x80\">:1", "1 Bar"};
    const std::string u16le(Utf16(wide, true)), u16be(Utf16(wide, false));
    const struct {
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {utf8, same},
        {"\xEF\xBB\xBF" + utf8, same},
        {u16le, same},
        {u16be, same},
        {"\xEF\xBB\xBF", {}},
        {"\xFF\xFE", {}},
        {"\xFE\xFF", {}},
        // Not UTF-8: Latin-1, a lone continuation byte, an overlong form, a surrogate, beyond
        // U+10FFFF, a sequence cut by the end or by another character, 0xFF and 0xFE, a NUL.
        {"# caf\xE9\nFoo()", {"error Not valid UTF-8 text: byte 0xE9 @1:6", "1 Foo"}},
        {"Foo(a=\x80)\nBar()", {"error Not valid UTF-8 text: byte 0x80 @1:7", "1 Bar"}},
        {"Foo(a=\"\xC0\xAF\")", {"error Not valid UTF-8 text: byte 0xC0 @1:8"}},
        {"Foo(a=\"\xED\xA0\x80\")", {"error Not valid UTF-8 text: byte 0xED @1:8"}},
        {"Foo(a=\"\xF4\x90\x80\x80\")", {"error Not valid UTF-8 text: byte 0xF4 @1:8"}},
        {"Foo(a=\"\xE2\x82", {"error Not valid UTF-8 text: byte 0xE2 @1:8"}},
        {"Foo(a=\"\xE2(\")\nBar()", {"error Not valid UTF-8 text: byte 0xE2 @1:8", "1 Bar"}},
        {"\xFF", {"error Not valid UTF-8 text: byte 0xFF @1:1"}},
        {"Foo(a=1)\n\xFE", {"1 Foo a=<1>:3", "error Not valid UTF-8 text: byte 0xFE @2:1"}},
        {"Foo(a=1)\nx\xFF", {"1 Foo a=<1>:3", "error Not valid UTF-8 text: byte 0xFF @2:2"}},
        {std::string("Foo(a=1)\0", 9), {"1 Foo a=<1>:3", "error Not valid text: a NUL character @1:9"}},
        {"\xEF\xBB\x80", {"error Expecting a command or a configuration variable name:  @1:1"}},
        // UTF-16 without its mark reads as UTF-8 with NULs; a cut unit; unpaired surrogates.
        {std::string("F\0o\0o\0(\0)\0", 10), {"error Not valid text: a NUL character @1:2"}},
        {Utf16(u"Foo()", true) + "F", {"1 Foo", "error Not valid UTF-16 text: an odd number of bytes @1:6"}},
        {Utf16(u"Foo(a=\"\xD83Dx\")\nBar()", true), {"error Not valid UTF-16 text: code unit 0xD83D @1:8", "1 Bar"}},
        {Utf16(u"Foo(a=\"\xDE00\")", false), {"error Not valid UTF-16 text: code unit 0xDE00 @1:8"}},
        // Every line end counts a line: LF, CR LF and a lone CR.
        {"Foo()\rBar(x=@)\rBaz()", {"1 Foo", "error Expecting a parameter value: = @2:7", "1 Baz"}},
        {"Foo()\r\n\r\nBar(x=@)", {"1 Foo", "error Expecting a parameter value: = @3:7"}},
        // A blank line on a CR-only record is two CRs in a row: two line ends.
        {"Foo()\r\rBar(x=@)", {"1 Foo", "error Expecting a parameter value: = @3:7"}},
        {"Foo()\r\r\r\rBar(x=@)", {"1 Foo", "error Expecting a parameter value: = @5:7"}},
        {"# a\r# b\n", {"4 # a\n", "4 # b\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePlaced(c.bytes), c.expected) << "input: " << c.bytes;
}

TEST(KclParser, AnErrorShowsTheLinesUpToItWithACaretUnderTheColumn)
{
    const std::string flags = "Foo(\n    a=1,\n    flags=[COMMA,,KI])\nBar()";
    const std::vector<std::string> flagsContext = {"rec.kcl, line 3, column 18", "Foo(", "    a=1,",
                                                   "    flags=[COMMA,,KI])", std::string(17, ' ') + "^"};
    const auto withEnds = [&](const char* end) {
        std::string text;
        for (const char c : flags) text += c == '\n' ? std::string(end) : std::string(1, c);
        return text;
    };
    const struct {
        std::string text;
        std::string message;
        std::vector<std::string> context;
    } cases[] = {
        {flags, "Expecting a parameter value: ,", flagsContext},
        {withEnds("\r\n"), "Expecting a parameter value: ,", flagsContext},
        {withEnds("\r"), "Expecting a parameter value: ,", flagsContext},
        // The statement before is no part of this one's lines, nor the blank line between.
        {"Foo()\n\n  = 1\n", "Expecting a command or a configuration variable name: =",
         {"rec.kcl, line 3, column 3", "  = 1", "  ^"}},
        {"Foo() Bar(x=@)", "Expecting a parameter value: =", {"rec.kcl, line 1, column 13", "Foo() Bar(x=@)",
                                                             std::string(12, ' ') + "^"}},
        {"# note\nFoo(a b)", "Expecting an \"=\" sign: b", {"rec.kcl, line 2, column 7", "# note", "Foo(a b)", "      ^"}},
        // Tabs stay in the caret line; a character of several bytes is one column.
        {"Foo(\ta=@)", "Expecting a parameter value: =", {"rec.kcl, line 1, column 8", "Foo(\ta=@)", "    \t  ^"}},
        {"Foo(t=\"\xC3\xA9\", =1)", "Expecting a parmeter name: =",
         {"rec.kcl, line 1, column 12", "Foo(t=\"\xC3\xA9\", =1)", std::string(11, ' ') + "^"}},
        {"Foo(a=1, \\+\nb=@)", "Expecting a parameter value: =", {"rec.kcl, line 2, column 3", "Foo(a=1, ", "b=@)", "  ^"}},
        {"Foo(a=1,", "Expecting a parmeter name: ,", {"rec.kcl, line 1, column 9", "Foo(a=1,", std::string(8, ' ') + "^"}},
        {"Foo(x=[1, \"a\"])", "Arrays must have uniform types: ",
         {"rec.kcl, line 1, column 11", "Foo(x=[1, \"a\"])", std::string(10, ' ') + "^"}},
        // An invalid character shows as U+FFFD, the caret under it.
        {"Foo(\n  a=\"x\xFFy\")", "Not valid UTF-8 text: byte 0xFF",
         {"rec.kcl, line 2, column 7", "Foo(", "  a=\"x\xEF\xBF\xBDy\")", "      ^"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        KclParser p(&in, "rec.kcl");
        try {
            for (int n = 0; n < 10 && p.ParseStatement() != KclParser::kEndOfInput; ++n) {
            }
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const KclError& e) {
            EXPECT_EQ(e.message.CStr(), c.message) << c.text;
            std::vector<std::string> lines;
            for (const auto& l : e.lines) lines.push_back(l.CStr());
            EXPECT_EQ(lines, c.context) << c.text;
        }
    }
}

// An error a command's parameter is found to have after the statement was read (a name the
// command does not have, a value of the wrong type) is shown as a syntax error is, at the name.
TEST(KclParser, AParameterOfTheLastCommandHasItsPlace)
{
    std::istringstream in("Bar()\n\n# the call\nFoo(\n  a=1,\n\tbogus=2, c=3)\nx = 1\n");
    KclParser p(&in, "rec.kcl");
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    ASSERT_EQ(p.ParseStatement(), KclParser::kComment);
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    const auto texts = [](const KTools::List<KTools::String>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.CStr());
        return out;
    };
    const auto ints = [](const KTools::List<int>& list) { return std::vector<int>(list.begin(), list.end()); };
    EXPECT_EQ(ints(p.statement.paramLines), (std::vector<int>{5, 6, 6}));
    EXPECT_EQ(ints(p.statement.paramColumns), (std::vector<int>{3, 2, 11}));
    EXPECT_EQ(texts(p.ParameterContext(1)), (std::vector<std::string>{"rec.kcl, line 6, column 2", "# the call", "Foo(",
                                                                       "  a=1,", "\tbogus=2, c=3)", "\t^"}));
    EXPECT_EQ(texts(p.ParameterContext(0)),
              (std::vector<std::string>{"rec.kcl, line 5, column 3", "# the call", "Foo(", "  a=1,", "  ^"}));
    EXPECT_TRUE(p.ParameterContext(3).Count() == 0);
    EXPECT_TRUE(p.ParameterContext(-1).Count() == 0);
    // An assignment is no command: nothing of the call before is shown any more.
    ASSERT_EQ(p.ParseStatement(), KclParser::kAssignment);
    EXPECT_TRUE(p.ParameterContext(0).Count() == 0);
}

TEST(KclParser, CommandNameStaysAcrossAssignmentsAndComments)
{
    std::istringstream in("Foo(a=1)\nx = 2\n# note\n");
    KclParser p(&in);
    EXPECT_EQ(p.ParseStatement(), KclParser::kCommand);
    EXPECT_EQ(p.ParseStatement(), KclParser::kAssignment);
    EXPECT_STREQ(p.statement.commandName.CStr(), "Foo");
    EXPECT_EQ(p.ParseStatement(), KclParser::kComment);
    EXPECT_STREQ(p.statement.commandName.CStr(), "Foo");
    EXPECT_STREQ(p.statement.name.CStr(), "# note\n");
    EXPECT_EQ(p.ParseStatement(), KclParser::kEndOfInput);
    EXPECT_EQ(p.ParseStatement(), KclParser::kEndOfInput);
}

TEST(KclParser, AnErrorOnTheFourthLineCarriesTheStatementLinesUpToIt)
{
    std::istringstream in("# before\nFoo(a=1,\n    b=2,\n    c=@,\n    d=4)\nBar(e=5)\n");
    KclParser p(&in);
    ASSERT_EQ(p.ParseStatement(), KclParser::kComment);
    try {
        p.ParseStatement();
        FAIL() << "no error";
    } catch (const KclError& e) {
        // "@" starts no token: the text of the token before it stays. The place is the "@"'s;
        // the line the skip to ")" read after it is not shown.
        EXPECT_STREQ(e.message.CStr(), "Expecting a parameter value: =");
        std::vector<std::string> lines;
        for (const auto& l : e.lines) lines.push_back(l.CStr());
        EXPECT_EQ(lines, (std::vector<std::string>{"line 4, column 7", "# before", "Foo(a=1,", "    b=2,", "    c=@,",
                                                   "      ^"}));
        EXPECT_EQ(e.line, 4);
        EXPECT_EQ(e.column, 7);
    }
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    EXPECT_STREQ(p.statement.name.CStr(), "Bar");
    EXPECT_EQ(p.Line(), 6);
}

// A syntax error is of the system's one exception root: a handler of the root reads its text.
TEST(KclParser, ASyntaxErrorIsCaughtAsTheRootWithItsText)
{
    std::istringstream in("Foo(a=1,\n    c=@)\n");
    KclParser p(&in);
    try {
        p.ParseStatement();
        FAIL() << "no error";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 0);
        EXPECT_STREQ(e.Message().CStr(), "Expecting a parameter value: =");
        EXPECT_STREQ(e.what(), "Expecting a parameter value: =");
        EXPECT_NE(dynamic_cast<const KclError*>(&e), nullptr);
    }
}

TEST(KclParser, ContinuedLinesCountBothLines)
{
    std::istringstream in("Foo(a=1, \\+\nb=2)\nBar(c=3)");
    KclParser p(&in);
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    ASSERT_EQ(p.statement.paramNames.Count(), 2);
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    EXPECT_EQ(p.Line(), 3);
}

TEST(KclParser, ParsersCopyWithTheirState)
{
    std::istringstream in("Foo(a=1)\nBar(b=2)");
    KclParser p(&in);
    ASSERT_EQ(p.ParseStatement(), KclParser::kCommand);
    KTools::List<KclParser> stack;
    stack.Append(p);
    ASSERT_EQ(stack[0].ParseStatement(), KclParser::kCommand);
    EXPECT_STREQ(stack[0].statement.name.CStr(), "Bar");
    EXPECT_STREQ(KclValueTypeName(kKclSingleQuotedStringList), "Single Quoted String List");
    EXPECT_STREQ(KclValueTypeName(kKclStringListList), "");
}

TEST(KclParser, ThePlaybackHolderReplacesWhatItHeld)
{
    struct Counted : KclPlayback {
        explicit Counted(int* d) : deleted(d) {}
        ~Counted() override { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    GetPlaybackHolder() = std::make_unique<Counted>(&deleted);
    EXPECT_EQ(&GetPlaybackHolder(), &GetPlaybackHolder());
    GetPlaybackHolder() = std::make_unique<Counted>(&deleted);
    EXPECT_EQ(deleted, 1);
    GetPlaybackHolder().reset();
    EXPECT_EQ(deleted, 2);
}

// A record in the recorder's form: one parameter per line, comments between statements.
std::string GeneratedRecord(int statements)
{
    std::string text;
    for (int i = 0; i < statements; ++i) {
        switch (i % 5) {
        case 0: text += "# step " + std::to_string(i) + "\n"; break;
        case 1: text += "InsertParamFlaw.num_rings = " + std::to_string(i) + "\n"; break;
        case 2:
            text += "InsertFlaw(\n    flaw_file='C:\\runs\\f" + std::to_string(i) + ".crk',\n    scale=" +
                    std::to_string(i * 0.25) + ",\n    names=[\"a b\", \"c\\td\"],\n    pts=[[1,2,3],[4,5,6]],\n    flag=True,\n    none=None)\n";
            break;
        case 3: text += "SetUnits(length=MM, stress=MPA, list=[a, b, c])\n"; break;
        default: text += "a = (" + std::to_string(i) + ", 2e-3)\n"; break;
        }
    }
    return text;
}

// Every call must end: a statement, or an error placed on a line of the input with the file
// named and a caret line, or the end of input; reads bounded by the input.
void ParseToTheEnd(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in, "fuzz.kcl");
    int calls = 0;
    // Every byte ends at most one line (CR LF is one line end of two bytes).
    const int maxLine = static_cast<int>(text.size()) + 1;
    for (;;) {
        ASSERT_LT(++calls, static_cast<int>(text.size()) + 2) << "more statements than bytes";
        try {
            if (p.ParseStatement() == KclParser::kEndOfInput) break;
        } catch (const KclError& e) {
            ASSERT_GE(e.line, 1);
            ASSERT_LE(e.line, maxLine);
            ASSERT_GE(e.column, 1);
            ASSERT_GE(e.lines.Count(), 2);
            const std::string place = "fuzz.kcl, line " + std::to_string(e.line) + ", column " + std::to_string(e.column);
            ASSERT_EQ(std::string(e.lines[0].CStr()), place);
            const std::string caret = e.lines[-1].CStr();
            ASSERT_EQ(caret.find_first_not_of(" \t"), caret.size() - 1);
            ASSERT_EQ(caret.back(), '^');
        }
    }
}

// The generated record in each encoding the reader takes.
std::vector<std::string> EveryEncoding(const std::string& ascii)
{
    const std::u16string wide(ascii.begin(), ascii.end());
    return {ascii, "\xEF\xBB\xBF" + ascii, Utf16(wide, true), Utf16(wide, false)};
}

TEST(KclParser, EveryPrefixEndsInStatementsAndErrors)
{
    // The other encodings on a shorter record: the cuts fall in every kind of place all the same.
    const std::vector<std::string> longer = EveryEncoding(GeneratedRecord(300)), shorter = EveryEncoding(GeneratedRecord(40));
    for (const std::string& record : {longer[0], shorter[1], shorter[2], shorter[3]})
        for (std::size_t n = 0; n <= record.size(); ++n) ParseToTheEnd(record.substr(0, n));
}

TEST(KclParser, EveryMutationEndsInStatementsAndErrors)
{
    // 10^5 mutated copies of a shorter record, made a thousand at a time, in UTF-8, and 10^4 in
    // each byte order of UTF-16.
    const std::vector<std::string> shorter = EveryEncoding(GeneratedRecord(15));
    for (unsigned seed = 1; seed <= 100; ++seed)
        for (const KelTest::Mutation& m : KelTest::Mutations(shorter[0], 1000, seed)) ParseToTheEnd(m.text);
    for (const int encoding : {2, 3})
        for (unsigned seed = 1; seed <= 10; ++seed)
            for (const KelTest::Mutation& m : KelTest::Mutations(shorter[encoding], 1000, seed)) ParseToTheEnd(m.text);
}

}  // namespace

namespace {

// The sample record written in UTF-16 (either byte order, CR LF) and in UTF-8 with a mark and CR
// line ends reads as the same statements as in UTF-8.
TEST(KclParser, TheSampleRecordInEveryEncodingReadsAsTheSameStatements)
{
    const auto statements = [](const char* file) {
        std::ifstream in(std::string(KEL_KCL_RECORDS) + "/" + file, std::ios::binary);
        EXPECT_TRUE(in) << file;
        KclParser p(&in);
        std::vector<std::string> out;
        for (int kind = p.ParseStatement(); kind != KclParser::kEndOfInput; kind = p.ParseStatement())
            out.push_back(Describe(p, kind) + " @" + std::to_string(p.StatementLine()));
        return out;
    };
    const std::vector<std::string> plain = statements("penny_growth.kcl");
    EXPECT_EQ(plain.size(), 9u);
    for (const char* file : {"penny_growth_utf16le.kcl", "penny_growth_utf16be.kcl", "penny_growth_bom_cr.kcl"})
        EXPECT_EQ(statements(file), plain) << file;
}

TEST(KclParser, TheSampleRecordsReadWithoutErrors)
{
    struct Expect {
        const char* file;
        int commands;
        int assignments;
    };
    for (const Expect& e : {Expect{"penny_growth.kcl", 5, 3}, Expect{"continued.kcl", 2, 0}}) {
        std::ifstream in(std::string(KEL_KCL_RECORDS) + "/" + e.file, std::ios::binary);
        ASSERT_TRUE(in) << e.file;
        KclParser p(&in);
        int commands = 0, assignments = 0;
        std::string runFile;
        for (int kind = p.ParseStatement(); kind != KclParser::kEndOfInput; kind = p.ParseStatement()) {
            commands += kind == KclParser::kCommand;
            assignments += kind == KclParser::kAssignment;
            if (std::string(p.statement.name.CStr()) == "RunAnalysis") runFile = p.statement.valueTexts[1].CStr();
        }
        EXPECT_EQ(commands, e.commands) << e.file;
        EXPECT_EQ(assignments, e.assignments) << e.file;
        if (std::string(e.file) == "penny_growth.kcl") {
            EXPECT_EQ(runFile, "'C:/runs/penny.inp'");
        }
    }
}

}  // namespace
