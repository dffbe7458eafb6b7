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
        {"Foo(a=1)\xff Bar()", {"1 Foo a=<1>:3"}},
        {"Foo(a=\"x\xffy\")", {"1 Foo a=<\"x\xffy\">:1"}},
        {"Foo(a=\"never closed", {"error Expecting a parameter value: \"never closed"}},
        {"Foo(a='never closed", {"error Expecting a parameter value: 'never closed"}},
        {"Foo(a=\"caf\xc3\xa9\")", {"1 Foo a=<\"caf\xc3\xa9\">:1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAll(c.text), c.expected) << "input: " << c.text;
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

TEST(KclParser, AnErrorOnTheThirdLineCarriesTheLinesReadSoFar)
{
    std::istringstream in("# before\nFoo(a=1,\n    b=2,\n    c=@,\n    d=4)\nBar(e=5)\n");
    KclParser p(&in);
    ASSERT_EQ(p.ParseStatement(), KclParser::kComment);
    try {
        p.ParseStatement();
        FAIL() << "no error";
    } catch (const KclError& e) {
        // "@" starts no token: the text of the token before it stays.
        EXPECT_STREQ(e.message.CStr(), "Expecting a parameter value: =");
        std::vector<std::string> lines;
        for (const auto& l : e.lines) lines.push_back(l.CStr());
        EXPECT_EQ(lines, (std::vector<std::string>{"# before", "Foo(a=1,", "    b=2,", "    c=@,"}));
        EXPECT_EQ(e.line, 5);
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

// Every call must end: a statement, an error or the end of input, reads bounded by the input.
void ParseToTheEnd(const std::string& text)
{
    std::istringstream in(text);
    KclParser p(&in);
    int calls = 0;
    for (;;) {
        ASSERT_LT(++calls, static_cast<int>(text.size()) + 2) << "more statements than bytes";
        try {
            if (p.ParseStatement() == KclParser::kEndOfInput) break;
        } catch (const KclError&) {
        }
    }
}

TEST(KclParser, EveryPrefixEndsInStatementsAndErrors)
{
    const std::string record = GeneratedRecord(300);
    for (std::size_t n = 0; n <= record.size(); ++n) ParseToTheEnd(record.substr(0, n));
}

TEST(KclParser, EveryMutationEndsInStatementsAndErrors)
{
    // 10^5 mutated copies of a shorter record, made a thousand at a time.
    const std::string shorter = GeneratedRecord(15);
    for (unsigned seed = 1; seed <= 100; ++seed)
        for (const KelTest::Mutation& m : KelTest::Mutations(shorter, 1000, seed)) ParseToTheEnd(m.text);
}

}  // namespace

namespace {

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
