// The converter in this process: the script text for the record forms (expected texts written by
// hand in Python), the literals of every value kind, the statements that are left out with their
// boxes, and the box itself.
#include "tools/record2py/record_converter.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/record2py/python_literal.hpp"

namespace {

constexpr const char* kHeader = "\nimport PyKEL\n\nkel = PyKEL.KELApp()\n\n";

struct Converted {
    std::string script;
    std::string errors;
    int dropped = 0;
};

Converted Convert(const std::string& record)
{
    std::istringstream in(record);
    std::ostringstream out;
    Converted c;
    testing::internal::CaptureStderr();
    c.dropped = Record2Py::ConvertRecordFile(in, out, "kel", "");
    c.errors = testing::internal::GetCapturedStderr();
    c.script = out.str();
    return c;
}

std::string Box(const std::string& message, const std::string& detail)
{
    const std::string heavy(77, '='), light(77, '-');
    return heavy + "\n" + message + "\n\n" + light + "\n" + detail + heavy + "\n\n";
}

int Count(const std::string& text, const std::string& fragment)
{
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

TEST(RecordConverter, TheRecordFormsGiveTheScriptWrittenByHand)
{
    const std::string record =
        "# step 2\n"
        "WriteSif()\n"
        "InsertParamFlaw(flaw_type=ELLIPSE, a=true, b=TRUE, c=True, d=false, e=False, f=FALSE, g=[true, FALSE])\n"
        "Lists(s=[a, b], n=[1, 2.5], m=[[1,2],[3,4]], p='C:/cases/model.cdb', q='C:\\cases\\model.cdb')\n"
        "WriteSif()\n";
    const Converted c = Convert(record);
    const std::string expected = std::string(kHeader) +
                                 "# step 2\n\n\n"
                                 "kel.WriteSif()\n"
                                 "kel.InsertParamFlaw(\n"
                                 "    flaw_type=\"ELLIPSE\",\n"
                                 "    a=True,\n"
                                 "    b=True,\n"
                                 "    c=True,\n"
                                 "    d=False,\n"
                                 "    e=False,\n"
                                 "    f=False,\n"
                                 "    g=[True,False])\n"
                                 "\n"
                                 "kel.Lists(\n"
                                 "    s=[\"a\",\"b\"],\n"
                                 "    n=[1,2.5],\n"
                                 "    m=[[1,2],[3,4]],\n"
                                 "    p='C:/cases/model.cdb',\n"
                                 "    q='C:/cases/model.cdb')\n"
                                 "\n"
                                 "kel.WriteSif()\n";
    EXPECT_EQ(c.script, expected);
    EXPECT_EQ(c.errors, "");
    EXPECT_EQ(c.dropped, 0);
}

TEST(RecordConverter, AnEmptyRecordOrOneAssignmentGivesTheFiveHeaderLines)
{
    for (const char* record : {"", "model_units = 2\n", "   \n\n", "limits = (1, 2)\n"}) {
        const Converted c = Convert(record);
        EXPECT_EQ(c.script, kHeader) << record;
        EXPECT_EQ(c.dropped, 0) << record;
    }
}

TEST(RecordConverter, ACommentEndsInOneLineFeedWhateverEndedItThenTwoMore)
{
    for (const char* record : {"# step 2\nA()\n", "# step 2\r\nA()\r\n", "# step 2\rA()\r"}) {
        const Converted c = Convert(record);
        EXPECT_EQ(c.script, std::string(kHeader) + "# step 2\n\n\nkel.A()\n") << record;
    }
}

// The literal of each value kind, as Python writes the value the record means.
TEST(PythonLiteral, EveryValueKindGivesItsPythonLiteral)
{
    const struct {
        const char* record;  // the value as written in a record
        const char* python;
    } cases[] = {
        {"ELLIPSE", "\"ELLIPSE\""},
        {"a/b:c|d-e.f", "\"a/b:c|d-e.f\""},
        {"\"plain\"", "\"plain\""},
        {"\"it's\"", "\"it\\'s\""},
        {"\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        {"\"tab\\tcr\\rlf\\n\"", "\"tab\\tcr\\rlf\\n\""},
        {"\"caf\xc3\xa9\"", "\"caf\xc3\xa9\""},
        {"'single \"double\"'", "'single \\\"double\\\"'"},
        {"'C:\\cases'", "'C:/cases'"},
        {"7", "7"},
        {"007", "7"},
        {"-007", "-7"},
        {"00", "0"},
        {"-2.5", "-2.5"},
        {"1.", "1."},
        {".5", ".5"},
        {"-.5e-3", "-.5e-3"},
        {"1E+12", "1E+12"},
        {"007.5", "007.5"},
        {"None", "None"},
        {"[]", "[]"},
        {"[[],[]]", "[[],[]]"},
        {"[a, b:c]", "[\"a\",\"b:c\"]"},
        {"[\"a,b\", \"c:d\", \"e\\\"f\"]", "[\"a,b\",\"c:d\",\"e\\\"f\"]"},
        {"['x,y', 'z']", "['x,y','z']"},
        {"[1, -2, 3.5e2]", "[1,-2,3.5e2]"},
        {"[True, false]", "[True,False]"},
        {"[[a, b], [c]]", "[[\"a\",\"b\"],[\"c\"]]"},
        {"[[\"a:b\", 'c,d'], [\"e\"]]", "[[\"a:b\",'c,d'],[\"e\"]]"},
        {"[[1, 2], [], [3]]", "[[1,2],[],[3]]"},
        {"[[true], [FALSE, True]]", "[[True],[False,True]]"},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("Cmd(v=") + c.record + ")\n");
        EXPECT_EQ(converted.script, std::string(kHeader) + "kel.Cmd(\n    v=" + c.python + ")\n\n") << c.record;
        EXPECT_EQ(converted.dropped, 0) << c.record << "\n" << converted.errors;
    }
}

// Statements that have no faithful form are left out, each with its box twice on standard
// error; the statements around them are written.
TEST(RecordConverter, AStatementWithNoFaithfulFormIsLeftOutWithItsBox)
{
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"a.b(x=1)", "Not a Python identifier: a.b"},
        {"class(x=1)", "Not a Python identifier: class"},
        {"Cmd(from=1)", "Not a Python identifier: from"},
        {"Cmd(x-y=1)", "Not a Python identifier: x-y"},
        {"Cmd(__debug__=1)", "Not a Python identifier: __debug__"},
        {"Cmd(x=1, x=2)", "Parameter given twice: x"},
        {"Cmd(x=\"caf\xe9\")", "Value of x: Text that is not valid UTF-8"},
        {"Cmd(x='\xc0\xaf')", "Value of x: Text that is not valid UTF-8"},
        {"Cmd(x=\"\xed\xa0\x80\")", "Value of x: Text that is not valid UTF-8"},
        {"Cmd(x=.)", "Value of x: Not a number: ."},
        {"Cmd(x=1e+-5)", "Value of x: Not a number: 1e+-5"},
        {"Cmd(x=[[1, 2], [\"a\"]])", "Value of x: Arrays must have uniform types: 1"},
        {"Cmd(x=[[\"a\"], [1]])", "Value of x: Not a number: \"a\""},
        {"Cmd(x=[[a], [true]])", "Value of x: Not a bool: a"},
        {"Cmd(x=[[true], [a]])", "Value of x: Arrays must have uniform types: true"},
        {"# caf\xe9", "Comment text that is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("Before()\n") + c.statement + "\nAfter()\n");
        EXPECT_EQ(converted.script, std::string(kHeader) + "kel.Before()\nkel.After()\n") << c.statement;
        EXPECT_EQ(converted.dropped, 1) << c.statement;
        const std::string box = Box("Parse Error: \n    " + std::string(c.message), "    In the statement at line 2\n");
        EXPECT_EQ(converted.errors, box + box) << c.statement;
    }
}

TEST(RecordConverter, ASyntaxErrorInTheMiddleIsBoxedTwiceAndTheRestConverted)
{
    const Converted c = Convert("First(a=1)\nBroken(a=1 b=2)\nLast(c=[1, 2])\n");
    EXPECT_EQ(c.script, std::string(kHeader) + "kel.First(\n    a=1)\n\nkel.Last(\n    c=[1,2])\n\n");
    EXPECT_EQ(c.dropped, 1);
    // The same box twice: the parser's message, then its detail lines.
    const std::string opening = std::string(77, '=') + "\nParse Error: \n    Expecting \",\" or \")\" : b\n\n" +
                                std::string(77, '-') + "\n";
    ASSERT_EQ(c.errors.size() % 2, 0u);
    const std::string first = c.errors.substr(0, c.errors.size() / 2);
    EXPECT_EQ(c.errors.substr(c.errors.size() / 2), first);
    EXPECT_EQ(first.rfind(opening, 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 79), std::string(77, '=') + "\n\n");
}

TEST(RecordConverter, TheBoxHasRulesOfSeventySevenAndGoesToStandardErrorThenTheLog)
{
    std::ostringstream log;
    testing::internal::CaptureStderr();
    Record2Py::PrintBoxedMessages({"File Error: ", "    Cannot open file (x.kcl)"}, {"d1", "d2"}, log);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string expected =
        "=============================================================================\n"
        "File Error: \n"
        "    Cannot open file (x.kcl)\n"
        "\n"
        "-----------------------------------------------------------------------------\n"
        "d1\n"
        "d2\n"
        "=============================================================================\n"
        "\n";
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(log.str(), expected);
    EXPECT_EQ(Count(expected, std::string(77, '=')), 2);
}

}  // namespace
