#include "ktools/io/file_iterator_cs.hpp"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KTools::FileIteratorCS;
using KTools::String;

// Every line the iterator hands out, as its tokens read through operator[].
std::vector<std::vector<std::string>> ReadAll(const std::string& text)
{
    std::istringstream in(text);
    FileIteratorCS it(in);
    std::vector<std::vector<std::string>> lines;
    for (it.ReadLine(); !(it.AtEndOfInput() && it.Line().IsEmpty()); it.NextLine()) {
        std::vector<std::string> tokens;
        for (int i = 0; i < it.NumValues(); ++i) tokens.push_back(it[i].CStr());
        lines.push_back(tokens);
    }
    return lines;
}

TEST(FileIteratorCS, LinesWithoutTokensArePassedOverAndTokensSplitWhenRead)
{
    const std::vector<std::vector<std::string>> lines =
        ReadAll("\n  \t\n,,,\nN,1,0.0,,2.5\r\n , ,\r  EBLOCK 19\tSOLID\n\n-1");
    const std::vector<std::vector<std::string>> expected = {{"N", "1", "0.0", "2.5"}, {"EBLOCK", "19", "SOLID"}, {"-1"}};
    EXPECT_EQ(lines, expected);
}

TEST(FileIteratorCS, PeekedTokensAreTheSplitTokens)
{
    const char* const texts[] = {"N,R5.3,LOC,       -1,", "        1        0        0 1.5E+00", "  ,EN ,\t7", "x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        FileIteratorCS it(in);
        it.ReadLine();
        const int count = it.NumValues();
        for (int i = 0; i < count + 2; ++i) {
            const char* start = nullptr;
            int length = 0;
            const bool found = it.PeekToken(i, start, length);
            ASSERT_EQ(found, i < count);
            if (!found) {
                EXPECT_FALSE(it.TokenIs(i, ""));
                continue;
            }
            EXPECT_EQ(std::string(start, static_cast<std::size_t>(length)), it[i].CStr());
            EXPECT_TRUE(it.TokenIs(i, it[i].CStr()));
            // A prefix or an extension of the token is another token.
            EXPECT_FALSE(it.TokenIs(i, (std::string(it[i].CStr()) + "0").c_str()));
            if (length > 1) {
                EXPECT_FALSE(it.TokenIs(i, std::string(start, static_cast<std::size_t>(length - 1)).c_str()));
            }
        }
        const char* start = nullptr;
        int length = 0;
        EXPECT_FALSE(it.PeekToken(-1, start, length));
    }
}

TEST(FileIteratorCS, PushedBackLinesArePeekedAsTheyAreGivenBack)
{
    std::istringstream in("first line\nsecond,line\n");
    FileIteratorCS it(in);
    it.ReadLine();
    it.PushBackLine();
    it.NextLine();
    EXPECT_TRUE(it.TokenIs(0, "first"));
    it.NextLine();
    EXPECT_TRUE(it.TokenIs(1, "line"));
    EXPECT_EQ(it.NumValues(), 2);
}

}  // namespace
