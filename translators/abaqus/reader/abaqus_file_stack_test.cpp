#include "translators/abaqus/reader/abaqus_file_stack.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

std::vector<std::string> Fields(AbaqusFileIterator& it)
{
    std::vector<std::string> out;
    for (int i = 0; i < it.NumValues(); ++i) out.push_back(it[i].CStr());
    return out;
}

// The fields of the current line as the views of the line's text give them.
std::vector<std::string> FieldViews(AbaqusFileIterator& it)
{
    std::vector<std::string> out;
    for (std::string_view field : it.Fields()) out.emplace_back(field);
    return out;
}

// Every logical line of `text` as its fields, read through one iterator; the views of each line,
// asked for first, must give the fields its tokens give.
std::vector<std::vector<std::string>> Lines(const std::string& text)
{
    std::istringstream in(text);
    AbaqusFileIterator it(in);
    it.Begin();
    std::vector<std::vector<std::string>> out;
    while (!it.Exhausted()) {
        const std::vector<std::string> views = FieldViews(it);
        out.push_back(Fields(it));
        EXPECT_EQ(views, out.back()) << it.LineText();
        it.NextLine();
    }
    return out;
}

using Row = std::vector<std::string>;

TEST(AbaqusFileIterator, SplitsFieldsAtCommasKeepingQuotes)
{
    const struct {
        const char* line;
        Row fields;
    } cases[] = {
        {"1 , 2.0 , , 4", {"1", "2.0", "", "4"}},
        {"1,2.0,,4", {"1", "2.0", "", "4"}},
        {"*Surface, NAME=\"a, b\"", {"*Surface", "NAME=\"a, b\""}},
        {"*NSET, NSET=\"abcdef\"", {"*NSET", "NSET=\"abcdef\""}},
        {",", {"", ""}},
        {"a b , c", {"a b", "c"}},
        {"\t x \t,y,", {"x", "y", ""}},
        {"na\"me, x\"y, z", {"na\"me, x\"y", "z"}},
        {"open \"quote, to the end   ", {"open \"quote, to the end"}},
        {", a", {"", "a"}},
        {" , ,", {"", "", ""}},
        {"x \"q, r\" y ,z", {"x \"q, r\" y", "z"}},
        {"\"\",\"a\"", {"\"\"", "\"a\""}},
        {"1,\f2\v, 3", {"1", "\f2\v", "3"}},
        {"7,\xff" "8", {"7", ""}},  // byte 255 ends the line
    };
    for (const auto& c : cases) {
        const auto lines = Lines(std::string(c.line) + "\n");
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.fields) << c.line;
    }
    EXPECT_TRUE(Lines("   \n\t\n").empty());
}

// Blanks do not count in a keyword line: those after the '*', around '=' and before a comma
// go, a run of them between a keyword's words is one blank, those after a comma and inside
// quotes stay. The text of a keyword line is settled so; a data line stays as written.
TEST(AbaqusFileIterator, KeywordLinesLoseTheBlanksThatDoNotCount)
{
    const struct {
        const char* line;
        const char* text;
        Row fields;
    } cases[] = {
        {"* ELEMENT , TYPE = C3D8 , ELSET = E1", "*ELEMENT, TYPE=C3D8, ELSET=E1", {"*ELEMENT", "TYPE=C3D8", "ELSET=E1"}},
        {"*\tNODE", "*NODE", {"*NODE"}},
        {"*SOLID   SECTION, ELSET=A", "*SOLID SECTION, ELSET=A", {"*SOLID SECTION", "ELSET=A"}},
        {"*  solid \t section ", "*solid section", {"*solid section"}},
        {"*Step, name=Step-1, nlgeom=NO", "*Step, name=Step-1, nlgeom=NO", {"*Step", "name=Step-1", "nlgeom=NO"}},
        {"*Elastic,type=ISO", "*Elastic,type=ISO", {"*Elastic", "type=ISO"}},
        {"*NSET, NSET = \"a  b , c\" , GEN", "*NSET, NSET=\"a  b , c\", GEN", {"*NSET", "NSET=\"a  b , c\"", "GEN"}},
        {"*BOUNDARY, OP = NEW", "*BOUNDARY, OP=NEW", {"*BOUNDARY", "OP=NEW"}},
        {"1 , a  b = c", "1 , a  b = c", {"1", "a  b = c"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(std::string("1\n") + c.line + "\n");
        AbaqusFileIterator it(in);
        it.Begin();
        it.NextLine();
        EXPECT_EQ(std::string(it.LineText()), c.text) << c.line;
        EXPECT_EQ(FieldViews(it), c.fields) << c.line;
        EXPECT_EQ(Fields(it), c.fields) << c.line;
    }
    // A continued keyword line is settled once joined.
    std::istringstream in("*  NSET , NSET = A,\n B\n");
    AbaqusFileIterator it(in);
    it.Begin();
    EXPECT_EQ(FieldViews(it), (Row{"*NSET", "NSET=A", "B"}));
    EXPECT_EQ(std::string(it.LineText()), "*NSET, NSET=A, B");
}

// A parameter field parts at its first '=' outside quotes; the value loses the quotes that
// delimit it and keeps the blanks and commas inside them.
TEST(AbaqusFileIterator, ParameterFieldsGiveNameAndUnquotedValue)
{
    const struct {
        const char* field;
        const char* name;
        const char* value;
    } cases[] = {
        {"NSET=A", "NSET", "A"},
        {" NSET  =  A ", "NSET", "A"},
        {"NSET=\"Set 1\"", "NSET", "Set 1"},
        {"NSET = \"a, b=c\"", "NSET", "a, b=c"},
        {"INPUT=\"my dir/my nodes.inp\"", "INPUT", "my dir/my nodes.inp"},
        {"REF  NODE=7", "REF NODE", "7"},
        {"GENERATE", "GENERATE", ""},
        {"NAME=\"\"", "NAME", ""},
        {"NAME=open \"quote", "NAME", "open quote"},
    };
    for (const auto& c : cases) {
        KTools::String name, value;
        AbaqusSplitParameter(c.field, name, value);
        EXPECT_EQ(std::string(name.CStr()), c.name) << c.field;
        EXPECT_EQ(std::string(value.CStr()), c.value) << c.field;
    }
}

TEST(AbaqusFileIterator, FieldViewsFollowTheCurrentLine)
{
    // Views taken of one line are never those of the next: a line read, a line given back, a
    // keyword line joined with its continuation, an indented keyword moved to the left.
    std::istringstream in("1, 2.5, 3\n4,5\n*NSET, NSET=A,\n B\n   *ELSET, ELSET=E\n");
    AbaqusFileIterator it(in);
    it.Begin();
    EXPECT_EQ(FieldViews(it), (Row{"1", "2.5", "3"}));
    it.NextLine();
    EXPECT_EQ(FieldViews(it), (Row{"4", "5"}));
    it.PushBackLine();
    it.NextLine();
    EXPECT_EQ(FieldViews(it), (Row{"4", "5"}));
    it.NextLine();
    EXPECT_EQ(FieldViews(it), (Row{"*NSET", "NSET=A", "B"}));
    it.NextLine();
    EXPECT_EQ(FieldViews(it), (Row{"*ELSET", "ELSET=E"}));
    it.NextLine();
    EXPECT_TRUE(it.Exhausted());
    EXPECT_TRUE(it.Fields().empty());
}

TEST(AbaqusFileIterator, JoinsContinuedKeywordLinesOnly)
{
    const auto lines = Lines("*NODE, NSET=A,\nSYSTEM=C\n1, 2., 3.,\n4.\n**c1\n   *ELSET,\n  ELSET=B\r\n** c2\r*NSET, NSET=C,\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (Row{"*NODE", "NSET=A", "SYSTEM=C"}));
    EXPECT_EQ(lines[1], (Row{"1", "2.", "3.", ""}));  // data lines are never joined
    EXPECT_EQ(lines[2], (Row{"4."}));
    EXPECT_EQ(lines[3], (Row{"*ELSET", "ELSET=B"}));  // indented keyword, blanks dropped
    EXPECT_EQ(lines[4], (Row{"*NSET", "NSET=C", ""}));  // continued to the end of the input
}

// A line is read by what its first character may start: a data line, a keyword (indented by
// blanks or tabs, continued or not), a comment, a blank line (of blanks, tabs or a lone carriage
// return). Each case follows one data line, so the line in question is never the first.
TEST(AbaqusFileIterator, LinesOfEveryFirstCharacter)
{
    const struct {
        const char* text;
        Row fields;       // of the second logical line
        int blanksBefore; // blank lines passed over right before it
    } cases[] = {
        {"2, 3.\n", {"2", "3."}, 0},
        {"\t2, 3.\n", {"2", "3."}, 0},
        {" 2, 3.\n", {"2", "3."}, 0},
        {"\t*NSET, NSET=A,\nB\n", {"*NSET", "NSET=A", "B"}, 0},
        {"  *NSET, NSET=A,\nB\n", {"*NSET", "NSET=A", "B"}, 0},
        {"*NSET, NSET=A,\nB\n", {"*NSET", "NSET=A", "B"}, 0},
        {"*NSET, NSET=A\nB\n", {"*NSET", "NSET=A"}, 0},
        {"\t\n2, 3.\n", {"2", "3."}, 1},
        {"   \n\t \n2, 3.\n", {"2", "3."}, 2},
        {"\r2, 3.\n", {"2", "3."}, 1},
        {"  ** note\n2, 3.\n", {"2", "3."}, 0},
        {"** note\n\n2, 3.\n", {"2", "3."}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(std::string("1, 0.\n") + c.text);
        AbaqusFileIterator it(in);
        it.Begin();
        EXPECT_EQ(FieldViews(it), (Row{"1", "0."}));
        it.NextLine();
        EXPECT_EQ(FieldViews(it), c.fields);
        EXPECT_EQ(Fields(it), c.fields);
        EXPECT_EQ(it.BlankLinesBefore(), c.blanksBefore);
    }
}

TEST(AbaqusFileIterator, CommentsArePassedOverAndTheLastKept)
{
    std::istringstream in("** first\n  ** second\n*HEADING\n");
    AbaqusFileIterator it(in);
    it.Begin();
    EXPECT_EQ(std::string(it.LineText()), "*HEADING");
    EXPECT_EQ(std::string(it.LastComment().CStr()), "  ** second");
    std::istringstream marked("\xEF\xBB\xBF** made by an editor\n*NODE\n");
    AbaqusFileIterator withMark(marked);
    withMark.Begin();
    EXPECT_EQ(std::string(withMark.LineText()), "*NODE");
    std::istringstream only("** a\n** b");
    AbaqusFileIterator it2(only);
    it2.Begin();
    EXPECT_TRUE(it2.Exhausted());
}

TEST(AbaqusFileIterator, LongContinuedKeywordLineIsReadWhole)
{
    std::string text = "*NSET, NSET=A,";
    for (int i = 0; i < 120000; ++i) text += "\nP" + std::to_string(i) + "=1,";
    text += "\nLAST\n1\n";
    EXPECT_GT(text.size(), 1000000u);
    std::istringstream in(text);
    AbaqusFileIterator it(in);
    it.Begin();
    EXPECT_EQ(it.NumValues(), 120003);
    EXPECT_EQ(std::string(it[-1].CStr()), "LAST");
    it.NextLine();
    EXPECT_EQ(std::string(it.LineText()), "1");
}

class DeckDir {
public:
    explicit DeckDir(const std::string& tag) : dir_(KelTest::TempDir(tag)) {}
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = dir_ + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

std::vector<std::string> AllLines(AbaqusFileStack& stack)
{
    std::vector<std::string> out;
    while (!stack.AtEnd()) {
        out.push_back(stack.Line().CStr());
        stack.NextLine();
    }
    return out;
}

TEST(AbaqusFileStack, EntersIncludesWhereverTheyStand)
{
    DeckDir deck("abaqus_stack_includes");
    std::filesystem::create_directories(deck.Dir() + "/sub");
    deck.Write("sub/nodes.inp", "** nodes\n2, 0, 0, 0\n*include, input=more.inp\n");
    deck.Write("sub/more.inp", "3, 0, 0, 0\n");
    deck.Write("empty.inp", "** nothing here\n");
    deck.Write("first.inp", "*NODE\n");
    const std::string main = deck.Write("main.inp",
                                        "*Include, Input=first.inp\n1, 0, 0, 0\n*INCLUDE, INPUT=sub/nodes.inp\n"
                                        "*INCLUDE,INP=empty.inp\n4, 0, 0, 0\n");
    AbaqusFileStack stack;
    stack.Open(main.c_str());
    EXPECT_EQ(AllLines(stack), (std::vector<std::string>{"*NODE", "1, 0, 0, 0", "2, 0, 0, 0", "3, 0, 0, 0", "4, 0, 0, 0"}));
    EXPECT_EQ(stack.Depth(), 0);
}

// Only a line whose first field is the keyword includes: blanks and tabs before it change
// nothing (after a keyword line or a data line alike), a keyword further along the line or
// behind an empty first field is data.
TEST(AbaqusFileStack, IncludeIsTheLinesFirstFieldAlone)
{
    DeckDir deck("abaqus_stack_include_field");
    deck.Write("a.inp", "2, 0, 0, 0\n");
    const std::string main = deck.Write("main.inp",
                                        "*NODE\n  \t*INCLUDE, INPUT=a.inp\n5, *INCLUDE, INPUT=a.inp\n"
                                        "\t*INCLUDE, INPUT=a.inp\n"
                                        ", *INCLUDE, INPUT=a.inp\n\"*INCLUDE\", INPUT=a.inp\n");
    AbaqusFileStack stack;
    stack.Open(main.c_str());
    EXPECT_EQ(AllLines(stack), (std::vector<std::string>{"*NODE", "2, 0, 0, 0", "5, *INCLUDE, INPUT=a.inp", "2, 0, 0, 0",
                                                         ", *INCLUDE, INPUT=a.inp", "\"*INCLUDE\", INPUT=a.inp"}));
    EXPECT_EQ(stack.Depth(), 0);
}

TEST(AbaqusFileStack, FailedIncludesNameTheMainFile)
{
    DeckDir deck("abaqus_stack_failures");
    deck.Write("self.inp", "*NODE\n*INCLUDE, INPUT=self.inp\n");
    deck.Write("a.inp", "*INCLUDE, INPUT=b.inp\n");
    deck.Write("b.inp", "*INCLUDE, INPUT=a.inp\n");
    deck.Write("quoted.inp", "*INCLUDE, INPUT=\"x y.inp\"\n");
    const struct {
        const char* file;
        AbaqusFileStack::FileOpenError::Reason reason;
    } cases[] = {
        {"self.inp", AbaqusFileStack::FileOpenError::kIncludeCycle},
        {"a.inp", AbaqusFileStack::FileOpenError::kIncludeCycle},
        {"quoted.inp", AbaqusFileStack::FileOpenError::kCannotOpen},  // no file "x y.inp"
    };
    for (const auto& c : cases) {
        KelTest::LogCapture log;
        const std::string path = deck.Dir() + "/" + c.file;
        try {
            AbaqusFileStack stack;
            stack.Open(path.c_str());
            AllLines(stack);
            ADD_FAILURE() << c.file;
        } catch (const AbaqusFileStack::FileOpenError& error) {
            EXPECT_EQ(error.reason, c.reason) << c.file;
            EXPECT_EQ(std::string(error.fileName.CStr()), path);
        }
        EXPECT_EQ(log.WarningCount(), 1) << c.file;
    }
    AbaqusFileStack stack;
    KelTest::LogCapture log;
    EXPECT_THROW(stack.Open((deck.Dir() + "/missing.inp").c_str()), AbaqusFileStack::FileOpenError);
    EXPECT_EQ(log.Warnings("Error reading file: " + deck.Dir() + "/missing.inp"), 1);
    EXPECT_EQ(stack.Depth(), 0);
}

// The quotes of an include's file name delimit it (a name with blanks or commas is written in
// them); they are no part of the name. Blanks around the '=' and in the keyword do not count.
TEST(AbaqusFileStack, QuotedIncludeNamesOpenTheFileTheyName)
{
    DeckDir deck("abaqus_stack_quoted_include");
    std::filesystem::create_directories(deck.Dir() + "/my parts");
    deck.Write("my nodes.inp", "2, 0, 0, 0\n");
    deck.Write("my parts/a, b.inp", "3, 0, 0, 0\n");
    deck.Write("plain.inp", "4, 0, 0, 0\n");
    const std::string main = deck.Write("main.inp",
                                        "*NODE\n1, 0, 0, 0\n*INCLUDE, INPUT=\"my nodes.inp\"\n"
                                        "* INCLUDE , INPUT = \"my parts/a, b.inp\"\n"
                                        "*Include,input=\"plain.inp\"\n*INCLUDE, INP = plain.inp\n5, 0, 0, 0\n");
    AbaqusFileStack stack;
    stack.Open(main.c_str());
    EXPECT_EQ(AllLines(stack), (std::vector<std::string>{"*NODE", "1, 0, 0, 0", "2, 0, 0, 0", "3, 0, 0, 0",
                                                         "4, 0, 0, 0", "4, 0, 0, 0", "5, 0, 0, 0"}));
    EXPECT_EQ(stack.Depth(), 0);
}

TEST(AbaqusFileStack, DeepIncludesStopAtTheLimit)
{
    DeckDir deck("abaqus_stack_deep");
    for (int i = 0; i < 70; ++i)
        deck.Write("d" + std::to_string(i) + ".inp", "*INCLUDE, INPUT=d" + std::to_string(i + 1) + ".inp\n");
    AbaqusFileStack stack;
    KelTest::LogCapture log;
    try {
        stack.Open((deck.Dir() + "/d0.inp").c_str());
        AllLines(stack);
        ADD_FAILURE();
    } catch (const AbaqusFileStack::FileOpenError& error) {
        EXPECT_EQ(error.reason, AbaqusFileStack::FileOpenError::kTooDeep);
    }
}

TEST(AbaqusFileStack, IncludeLookupBesideTheIncluderAndBySlashes)
{
    DeckDir deck("abaqus_stack_lookup");
    std::filesystem::create_directories(deck.Dir() + "/parts");
    deck.Write("parts/Mesh.inp", "5\n*INCLUDE, INPUT=TAIL.INP\n");
    deck.Write("parts/tail.inp", "6\n");
    const std::string main = deck.Write("main.inp", "*INCLUDE, INPUT=parts\\mesh.inp\n7\n");
    KelTest::LogCapture log;
    AbaqusFileStack stack;
    stack.Open(main.c_str());
    EXPECT_EQ(AllLines(stack), (std::vector<std::string>{"5", "6", "7"}));
    EXPECT_EQ(log.WarningsContaining("differs only in letter case"), 2);
}

TEST(AbaqusFileStack, MutatedInputEndsOrFailsAsDocumented)
{
    DeckDir deck("abaqus_stack_mutations");
    deck.Write("inc.inp", "7, 1, 2, 3\n");
    const std::string base = "** deck\n*NODE, NSET=A,\nSYSTEM=R\n1, 0, 0, 0\n*INCLUDE, INPUT=inc.inp\n*ELSET, ELSET=\"E 1\"\n1, 2,\n";
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 400, 52)) {
        const std::string path = deck.Write("m.inp", m.text);
        KelTest::LogCapture log;
        try {
            AbaqusFileStack stack;
            stack.Open(path.c_str());
            int guard = 0;
            while (!stack.AtEnd() && ++guard < 1000) {
                for (int i = 0; i < stack.NumValues(); ++i) (void)stack[i];
                stack.NextLine();
            }
            EXPECT_LT(guard, 1000) << m.what;
        } catch (const AbaqusFileStack::FileOpenError&) {
            ++failures;
        }
    }
    EXPECT_LT(failures, 400);
}

}  // namespace
