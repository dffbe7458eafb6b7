#include "translators/ansys/reader/ansys_file_stack.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::String;

using KelTest::LogCapture;

std::vector<std::string> Tokens(AnsysFileIterator& it)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < it.NumValues(); ++i) tokens.emplace_back(it[i].CStr());
    return tokens;
}

// Every line text of a pass over the deck at `path`, in reading order.
std::vector<std::string> ReadAllLines(const std::string& path)
{
    AnsysFileStack stack;
    stack.Open(String(path.c_str()));
    std::vector<std::string> lines;
    while (!stack.AtEnd()) {
        lines.emplace_back(stack.Current().LineText());
        stack.NextLine();
    }
    return lines;
}

// A scratch directory with files written by the test.
class DeckDir {
public:
    explicit DeckDir(const std::string& tag) : dir_(KelTest::TempDir(tag)) {}
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = dir_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        KelTest::WriteFile(path, text);
        return path;
    }
    const std::string& Path() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace

// ----- The line tokenizer -----

TEST(AnsysFileIterator, SplitsAtTabsBlanksAndCommasWithoutEmptyTokens)
{
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"N,1,0.0,,2.5", {"N", "1", "0.0", "2.5"}},
        {"D,12,,0.5", {"D", "12", "0.5"}},
        {"  ET , 1 ,\t186 ", {"ET", "1", "186"}},
        {"MP,EX,1,2e5 ! modulus", {"MP", "EX", "1", "2e5", "!", "modulus"}},
        {"/TITLE,'a b'$x", {"/TITLE", "'a", "b'$x"}},
        {"N,\xE9t\xFF,1", {"N", "\xE9t\xFF", "1"}},
        {"CMBLOCK,NAME,NODE,2", {"CMBLOCK", "NAME", "NODE", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(std::string(c.line) + "\n");
        AnsysFileIterator it(in);
        it.ReadLine();
        EXPECT_EQ(Tokens(it), c.tokens);
    }
}

TEST(AnsysFileIterator, SkipsLinesOfSeparatorsAndReadsEveryLineEnd)
{
    // LF, CR LF and a lone CR end lines; blank and comma-only lines are no lines.
    std::istringstream in(std::string("A,1\r\n , ,,\t\n\nB,2\rC,3\n,,,\nD"));
    AnsysFileIterator it(in);
    std::vector<std::string> firstTokens;
    for (it.ReadLine(); it.NumValues() > 0; it.NextLine()) firstTokens.emplace_back(it[0].CStr());
    EXPECT_EQ(firstTokens, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(AnsysFileIterator, SplitLineCsvKeepsEmptyFieldsUntilTheLineChanges)
{
    std::istringstream in("SFE,12,3,PRES,,R5.0\nSFE,13,,PRES\n");
    AnsysFileIterator it(in);
    it.ReadLine();
    EXPECT_EQ(it.NumValues(), 5);
    it.SplitLineCsv();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"SFE", "12", "3", "PRES", "", "R5.0"}));
    it.PushBackLine();
    it.NextLine();  // the same text again, split the deck's way
    EXPECT_EQ(it.NumValues(), 5);
    it.NextLine();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"SFE", "13", "PRES"}));
    it.SplitLineCsv();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"SFE", "13", "", "PRES"}));
}

// ----- The file stack -----

TEST(AnsysFileStack, NestedIncludesAreReadInPlaceOfTheirInputLines)
{
    // include_main.cdb includes include_b.inp at line 3, which includes include_c.inp at its
    // line 2; include_c.inp ends without a line feed. The names are relative: each is found in
    // the directory of the file opened last, wherever the test runs.
    const std::vector<std::string> lines = ReadAllLines(KelTest::TestData("ansys/include_main.cdb"));
    const std::vector<std::string> expected = {
        "/COM,A1", "/PREP7", "ET,1,186", "N,1,0.0,,2.5", "N,2,1.0,0.0,2.5", "MP,EX,1,2.0E5", "FINISH",
    };
    EXPECT_EQ(lines, expected);
}

TEST(AnsysFileStack, TokensOfTheAcceptanceLine)
{
    AnsysFileStack stack;
    stack.Open(String(KelTest::TestData("ansys/include_c.inp").c_str()));
    EXPECT_EQ(stack.NumValues(), 4);
    EXPECT_EQ(Tokens(stack.Current()), (std::vector<std::string>{"N", "1", "0.0", "2.5"}));
    stack.NextLine();
    EXPECT_EQ(stack.NumValues(), 5);
    EXPECT_FALSE(stack.AtEnd());  // the last line has no line feed and is still read
    stack.NextLine();
    EXPECT_TRUE(stack.AtEnd());
    EXPECT_EQ(stack.Depth(), 0);
    // Past the end the stack answers an empty line rather than failing.
    EXPECT_EQ(stack.NumValues(), 0);
    EXPECT_STREQ(stack.Current().LineText(), "");
    stack.NextLine();
    stack.PushBackLine();
    EXPECT_TRUE(stack.AtEnd());
}

TEST(AnsysFileStack, IncludeCommandForms)
{
    const DeckDir dir("ansys_include_forms");
    dir.Write("sub.inp", "S1\n");
    dir.Write("sub", "BARE1\n");
    dir.Write("subx.inp", "X1\n");
    struct Case {
        const char* includeLine;
        std::vector<std::string> read;  // the lines read after "HEAD"
    };
    const Case cases[] = {
        {"/input,sub,inp", {"S1", "TAIL"}},
        {"/INPUT,sub", {"BARE1", "TAIL"}},
        {"/INPUTX,subx,inp", {"X1", "TAIL"}},
        {"/INPUT, sub.inp ,, , 12", {"S1", "TAIL"}},  // an empty extension field; later fields ignored
        {"/INPUT,sub,,dir", {"BARE1", "TAIL"}},
        {"/INPUT sub inp", {"S1", "TAIL"}},             // no commas: blank-separated tokens
        {"/INPUT,,inp", {"/INPUT,,inp", "TAIL"}},       // no name: an ordinary line
        {"/INPUT", {"/INPUT", "TAIL"}},                 // no name: an ordinary line
        {"/INP,sub,inp", {"/INP,sub,inp", "TAIL"}},     // abbreviation: an ordinary line
        {"INPUT,sub,inp", {"INPUT,sub,inp", "TAIL"}},   // no slash: an ordinary line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.includeLine);
        const std::string deck = dir.Write("deck.cdb", std::string("HEAD\n") + c.includeLine + "\nTAIL\n");
        std::vector<std::string> lines = ReadAllLines(deck);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "HEAD");
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.read);
    }
}

// Open read the first line itself and never tested it for an include: the included nodes were
// lost, and a missing or self-including file there read as success.
TEST(AnsysFileStack, InputOnTheFirstLineIsFollowed)
{
    const DeckDir dir("ansys_first_line_input");
    dir.Write("other.inp", "O1\n");
    dir.Write("sub.inp", "/INPUT,other,inp\nS2\n");
    const std::string deck = dir.Write("deck.cdb", "/INPUT,sub,inp\nA2\n/INPUT,sub,inp\nA4\n");
    const std::vector<std::string> expected = {"O1", "S2", "A2", "O1", "S2", "A4"};
    EXPECT_EQ(ReadAllLines(deck), expected);

    struct Case {
        const char* what;
        const char* firstLine;
        AnsysFileStack::FileOpenError::Reason reason;
    };
    const Case kCases[] = {
        {"missing", "/INPUT,absent,inp\n", AnsysFileStack::FileOpenError::kCannotOpen},
        {"itself", "/INPUT,first,cdb\n", AnsysFileStack::FileOpenError::kIncludeCycle},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("first.cdb", c.firstLine);
        LogCapture log;
        AnsysFileStack stack;
        try {
            stack.Open(String(path.c_str()));
            FAIL() << "the include on line 1 was not followed";
        } catch (const AnsysFileStack::FileOpenError& e) {
            EXPECT_EQ(e.reason, c.reason);
            EXPECT_EQ(std::string(e.includingFile.CStr()), path);
            EXPECT_EQ(e.lineNumber, 1);
        }
        EXPECT_EQ(stack.Depth(), 0);  // unchanged by the failed open
        EXPECT_EQ(log.WarningsContaining(path + ", line 1: "), 1);
    }
}

TEST(AnsysFileStack, IncludeWithoutLinesLeavesTheIncludingFileReading)
{
    const DeckDir dir("ansys_empty_include");
    dir.Write("empty.inp", "  \n,,\n\n");
    dir.Write("nothing.inp", "");
    const std::string deck = dir.Write("deck.cdb", "A1\n/INPUT,empty,inp\n/INPUT,nothing,inp\nA4\n");
    EXPECT_EQ(ReadAllLines(deck), (std::vector<std::string>{"A1", "A4"}));
}

TEST(AnsysFileStack, PushedBackLineComesBackAcrossTheEndOfAnInclude)
{
    const DeckDir dir("ansys_pushback");
    dir.Write("sub.inp", "S1\nS2\n");
    const std::string deck = dir.Write("deck.cdb", "A1\n/INPUT,sub,inp\nA3\n");
    AnsysFileStack stack;
    stack.Open(String(deck.c_str()));
    stack.NextLine();
    EXPECT_STREQ(stack.Current().LineText(), "S1");
    EXPECT_EQ(stack.Depth(), 2);
    stack.NextLine();
    stack.NextLine();  // leaves the include
    EXPECT_STREQ(stack.Current().LineText(), "A3");
    EXPECT_EQ(stack.Depth(), 1);
    stack.PushBackLine();
    stack.NextLine();
    EXPECT_STREQ(stack.Current().LineText(), "A3");
    // The directory of the include opened last is kept after it was left.
    EXPECT_EQ(std::filesystem::path(stack.Directory().CStr()), std::filesystem::path(dir.Path()));
}

TEST(AnsysFileStack, NamesAreFoundBesideTheLastFileWithBackslashesAndInOtherCase)
{
    const DeckDir dir("ansys_lookup");
    // Beside the deck, under a relative name.
    dir.Write("decks/beside.inp", "BESIDE\n");
    // Only under the absolute name written with backslashes (not beside the deck).
    const std::string elsewhere = dir.Write("other/far.inp", "FAR\n");
    std::string backslashed = elsewhere;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    // On disk in lower case, named in upper case by the deck.
    dir.Write("decks/lower.inp", "LOWER\n");
    const std::string deck =
        dir.Write("decks/deck.cdb", "A1\n/INPUT,beside,inp\n/INPUT,LOWER,INP\n/INPUT," + backslashed + "\nA5\n");
    LogCapture log;
    EXPECT_EQ(ReadAllLines(deck), (std::vector<std::string>{"A1", "BESIDE", "LOWER", "FAR", "A5"}));
    EXPECT_EQ(log.Warnings("whose name differs only in letter case"), 1);
}

TEST(AnsysFileStack, MissingFilesWarnAndThrowWithTheRequestedName)
{
    const DeckDir dir("ansys_missing");
    dir.Write("present.inp", "P1\n");
    const std::string deck = dir.Write("deck.cdb", "A1\n/INPUT,absent,inp\nA3\n");
    {
        LogCapture log;
        AnsysFileStack stack;
        stack.Open(String(deck.c_str()));
        try {
            stack.NextLine();
            FAIL() << "a missing include was accepted";
        } catch (const AnsysFileStack::FileOpenError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), "absent.inp");
            EXPECT_EQ(e.reason, AnsysFileStack::FileOpenError::kCannotOpen);
        }
        EXPECT_EQ(stack.Depth(), 1);  // unchanged by the failed open
        EXPECT_EQ(log.Warnings("Error reading file: absent.inp"), 1);
    }
    // A main file that does not exist, and a directory, are not opened either.
    for (const std::string& name : {dir.Path() + "/nowhere.cdb", dir.Path()}) {
        SCOPED_TRACE(name);
        AnsysFileStack stack;
        try {
            stack.Open(String(name.c_str()));
            FAIL() << "opened " << name;
        } catch (const AnsysFileStack::FileOpenError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), name);
            EXPECT_EQ(e.reason, AnsysFileStack::FileOpenError::kCannotOpen);
        }
        EXPECT_TRUE(stack.AtEnd());
    }
}

TEST(AnsysFileStack, IncludeCyclesAndRunawayNestingAreRefused)
{
    const DeckDir dir("ansys_cycles");
    struct Case {
        const char* what;
        std::string deck;
        const char* failingName;
        int reason;
        std::string warned;  // the end of the one warning: a cycle's files, else the name
    };
    const std::string self = dir.Write("self.cdb", "S1\n/INPUT,self,cdb\nS3\n");
    dir.Write("ring_b.inp", "B1\n/INPUT,ring_c,inp\n");
    dir.Write("ring_c.inp", "C1\n/INPUT,./ring_a.cdb\n");  // another spelling of the same file
    const std::string ring = dir.Write("ring_a.cdb", "A1\n/INPUT,ring_b,inp\n");
    // A chain of distinct files deeper than the limit.
    for (int i = 1; i <= AnsysFileStack::kMaxDepth + 1; ++i)
        dir.Write("deep" + std::to_string(i) + ".inp", "L\n/INPUT,deep" + std::to_string(i + 1) + ",inp\n");
    const std::string deep = dir.Write("deep.cdb", "D\n/INPUT,deep1,inp\n");
    const std::string deepest = "deep" + std::to_string(AnsysFileStack::kMaxDepth) + ".inp";
    const std::string b = dir.Path() + "/ring_b.inp", c = dir.Path() + "/ring_c.inp";
    const Case cases[] = {
        {"includes itself", self, "self.cdb", AnsysFileStack::FileOpenError::kIncludeCycle,
         "Include file includes itself: " + self + " -> " + self},
        {"includes itself through two others", ring, "./ring_a.cdb", AnsysFileStack::FileOpenError::kIncludeCycle,
         "Include file includes itself: " + ring + " -> " + b + " -> " + c + " -> " + ring},
        {"nests too deep", deep, deepest.c_str(), AnsysFileStack::FileOpenError::kTooDeep, deepest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        AnsysFileStack stack;
        stack.Open(String(c.deck.c_str()));
        try {
            while (!stack.AtEnd()) stack.NextLine();
            FAIL() << "no error";
        } catch (const AnsysFileStack::FileOpenError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), c.failingName);
            EXPECT_EQ(e.reason, c.reason);
            EXPECT_FALSE(e.Text().IsEmpty());
            // What a user's box shows: the failure itself, never a bare "std::exception".
            EXPECT_NE(std::string(e.what()).find(c.warned), std::string::npos) << e.what();
        }
        EXPECT_LE(stack.Depth(), AnsysFileStack::kMaxDepth);
        EXPECT_EQ(log.Warnings(c.warned), 1) << log.Text();
    }
}

TEST(AnsysFileStack, RealDeckIsTokenisedLineByLine)
{
    const std::string path = std::string(KEL_REALDATA_DIR) + "/ansys/HexBeam.cdb";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks here";
    // Independent count: the lines of the file that hold a character other than blank, tab
    // and comma (the tokenizer's separators).
    const std::string text = KelTest::ReadFile(path);
    int expectedLines = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t,") != std::string::npos) ++expectedLines;
    }
    AnsysFileStack stack;
    stack.Open(String(path.c_str()));
    int count = 0;
    bool sawNblock = false;
    for (; !stack.AtEnd(); stack.NextLine()) {
        ++count;
        if (stack.Current()[0] == "NBLOCK") {
            EXPECT_EQ(Tokens(stack.Current()), (std::vector<std::string>{"NBLOCK", "6", "SOLID", "321", "321"}));
            sawNblock = true;
        }
    }
    EXPECT_EQ(count, expectedLines);
    EXPECT_TRUE(sawNblock);
}

TEST(AnsysFileStack, MutatedDecksEndInFileOpenErrorsOnly)
{
    // Mutations garble the include names too: every outcome is the end of the input or a
    // FileOpenError, never a crash or a hang.
    const DeckDir dir("ansys_stack_mutations");
    dir.Write("sub.inp", "ET,1,186\n/INPUT,leaf,inp\nMP,EX,1,2e5\n");
    dir.Write("leaf.inp", "N,1,0.0,,2.5\nN,2,1.0,,2.5\n");
    const std::string base = "/COM,ANSYS RELEASE 2021 R1\n/PREP7\n/INPUT,sub,inp\nN,3,,,1\r\n"
                             "NBLOCK,6,SOLID,2,2\n(3i9,6e21.13e3)\n        1        0        0 1.0\n"
                             "/INPUT,deck,cdb\n/INPUT,leaf\nFINISH\n";
    int errors = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 2000, 77)) {
        const std::string deck = dir.Write("deck.cdb", m.text);
        AnsysFileStack stack;
        try {
            stack.Open(String(deck.c_str()));
            for (int guard = 0; !stack.AtEnd(); ++guard) {
                ASSERT_LT(guard, 100000) << m.what;
                for (int i = 0; i < stack.NumValues(); ++i) (void)stack.Current()[i];
                stack.NextLine();
            }
        } catch (const AnsysFileStack::FileOpenError&) {
            ++errors;
        }
    }
    EXPECT_GT(errors, 0);  // the deck includes itself: most variants end in the cycle error
}
