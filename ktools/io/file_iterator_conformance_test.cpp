// The reader's contract as its callers rely on it, case by case: one table of inputs with the
// lines and tokens every reader of the system expects from them, and the push-back rule the
// section readers use to hand a line they cannot read to the next reader.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"

namespace {

using KTools::FileIterator;
using Tokens = std::vector<std::string>;

// Sets the comment character, as a derived reader does.
class CommentIterator : public FileIterator {
public:
    CommentIterator(std::istream& in, int raw, char comment) : FileIterator(in, raw) { commentChar_ = comment; }
};

struct Case {
    const char* name;
    std::string text;
    int raw;
    char comment;
    std::vector<std::string> lines;  // the current line after each NextLine, until the end
    std::vector<Tokens> tokens;
};

std::vector<Case> Cases()
{
    const std::string longLine(1000, 'x');
    return {
        {"crlf", "VERSION: 1\r\n", 0, 0, {"VERSION: 1"}, {{"VERSION:", "1"}}},
        {"lone cr", "VERSION: 1\rnext", 0, 0, {"VERSION: 1", "next"}, {{"VERSION:", "1"}, {"next"}}},
        {"no line end", "VERSION: 1", 0, 0, {"VERSION: 1"}, {{"VERSION:", "1"}}},
        {"comment after tokens", "a b # c d\n", 0, '#', {"a b # c d"}, {{"a", "b"}}},
        {"comment-only line skipped", "# c\nx\n", 0, '#', {"x"}, {{"x"}}},
        {"no comment character drops nothing", "a # b\n", 0, 0, {"a # b"}, {{"a", "#", "b"}}},
        {"blank lines skipped", "\n  \t\nz\n\n", 0, 0, {"z"}, {{"z"}}},
        {"raw lines kept as they are", "\n  \nz\n", 1, 0, {"", "  ", "z"}, {{""}, {""}, {"z"}}},
        {"long line whole", longLine + " y\n", 0, 0, {longLine + " y"}, {{longLine, "y"}}},
    };
}

TEST(FileIteratorConformance, LinesAndTokensOfEachCase)
{
    for (const Case& c : Cases()) {
        std::istringstream in(c.text);
        CommentIterator it(in, c.raw, c.comment);
        std::vector<std::string> lines;
        std::vector<Tokens> tokens;
        for (int guard = 0; guard < 20; ++guard) {
            it.NextLine();
            if (it.AtEndOfInput() && std::string(it.Line().CStr()).empty()) break;
            lines.push_back(it.Line().CStr());
            Tokens t;
            // An empty line answers one empty token, as operator[] promises.
            const int n = it.NumValues() == 0 ? 1 : it.NumValues();
            for (int i = 0; i < n; ++i) t.push_back(it[i].CStr());
            tokens.push_back(t);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(tokens, c.tokens) << c.name;
        // At the end the line is empty and a token beyond it throws with the line's text.
        EXPECT_EQ(std::string(it.Line().CStr()), "") << c.name;
        EXPECT_THROW(it[1], FileIterator::NumValuesExc) << c.name;
    }
}

// A reader that cannot use a line pushes it back; the next NextLine makes the same text current
// with the tokens it had, and the line after it follows.
TEST(FileIteratorConformance, PushedBackLineIsReadAgainBeforeTheStream)
{
    std::istringstream in("*PART a b # tail\n*NEXT\n");
    CommentIterator it(in, 0, '#');
    it.NextLine();
    ASSERT_EQ(it.NumValues(), 3);
    it.PushBackLine();
    it.NextLine();
    EXPECT_EQ(std::string(it.Line().CStr()), "*PART a b # tail");
    EXPECT_EQ(it.NumValues(), 3);
    EXPECT_EQ(std::string(it[-1].CStr()), "b");
    it.NextLine();
    EXPECT_EQ(std::string(it[0].CStr()), "*NEXT");
    try {
        (void)it[1];
        ADD_FAILURE() << "no token 1 on *NEXT";
    } catch (const FileIterator::NumValuesExc& e) {
        EXPECT_EQ(std::string(e.Line().CStr()), "*NEXT");
    }
}

}  // namespace
