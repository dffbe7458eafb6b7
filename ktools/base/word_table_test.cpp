#include "ktools/base/word_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KTools::String;
using KTools::WordCode;
using KTools::WordTable;

// A shape table with an old name for code 3, and a table of old names it also takes.
constexpr WordCode kShapes[] = {{0, "ELLIPSE"}, {1, "THRU"}, {3, "NONE"}, {0, "EMESH"}};
constexpr WordCode kOldNames[] = {{0, "TELLIPSE"}, {1, "TTHRU"}, {1, "THRU"}};
const WordTable kOldNameWords{kOldNames};
constexpr const WordTable* kWithOldNames[] = {&kOldNameWords, nullptr};
const WordTable kShapeWords{kShapes, nullptr, kWithOldNames};
const WordTable kDefaulting{kShapes, "ELLIPSE"};
// A table that falls back to NONE (3), and one to the code with two words (0).
const WordTable kFallingToNone{kShapes, KTools::Fallback{3}};
const WordTable kFallingToEllipse{kShapes, KTools::Fallback{0}};

std::vector<std::string> Texts(const KTools::List<String>& words)
{
    std::vector<std::string> out;
    for (const String& w : words) out.emplace_back(w.CStr());
    return out;
}

TEST(WordTable, CodesWordsAndTheWordsItAlsoTakes)
{
    // A code with two words is written as its first; an old name still reads as its code.
    EXPECT_EQ(std::string(kShapeWords.WordOf(0).CStr()), "ELLIPSE");
    EXPECT_EQ(kShapeWords.CodeOr("EMESH", -1), 0);
    EXPECT_EQ(kShapeWords.CodeOr("NONE", -1), 3);
    EXPECT_TRUE(kShapeWords.WordOf(2).IsEmpty());
    // The words of the further table are taken but carry no code of this one.
    EXPECT_TRUE(kShapeWords.Accepts("TTHRU"));
    EXPECT_EQ(kShapeWords.Find("TTHRU"), nullptr);
    EXPECT_EQ(kShapeWords.CodeOr("TTHRU", -1), -1);
    // Exact matches only: another case and a part of a word are not words.
    for (const char* word : {"ellipse", "ELLIPS", "", "ELLIPSE "}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(kShapeWords.Accepts(word));
        EXPECT_EQ(kShapeWords.CodeOr(word, -1), -1);
    }
    // Every word once, its own first.
    EXPECT_EQ(Texts(kShapeWords.AcceptedWords()),
              (std::vector<std::string>{"ELLIPSE", "THRU", "NONE", "EMESH", "TELLIPSE", "TTHRU"}));
    EXPECT_EQ(kShapeWords.UnknownTakes(), nullptr);
    EXPECT_STREQ(kDefaulting.UnknownTakes(), "ELLIPSE");
}

TEST(WordTable, AFallbackCodeGivesTheWordTakenTheCodeOfAnOutsideWordAndTheWordOfAnOutsideCode)
{
    const struct {
        const WordTable* table;
        const char* takes;  // the first word of the fallback code
        int outsideCode;
    } cases[] = {{&kFallingToNone, "NONE", 3}, {&kFallingToEllipse, "ELLIPSE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takes);
        EXPECT_STREQ(c.table->UnknownTakes(), c.takes);
        // Its own words keep their codes, every other text takes the fallback's.
        EXPECT_EQ(c.table->CodeOf("THRU"), 1);
        EXPECT_EQ(c.table->CodeOf("EMESH"), 0);
        for (const char* word : {"thru", "THRU ", "", "TTHRU"}) EXPECT_EQ(c.table->CodeOf(word), c.outsideCode) << word;
        // A code without a word is written as the fallback's word; a code with one as its own.
        EXPECT_EQ(std::string(c.table->WordOrFallback(2).CStr()), c.takes);
        EXPECT_EQ(std::string(c.table->WordOrFallback(1).CStr()), "THRU");
        EXPECT_TRUE(c.table->WordOf(2).IsEmpty());
    }
    // A table without a fallback gives 0 to a word outside it.
    EXPECT_EQ(kShapeWords.CodeOf("SQUARE"), 0);
}

}  // namespace
