/*
 * Checks the reserved-word lookup in two ways: by hand-picked tables of abbreviations with their
 * expected words, and by comparing the prefix tree with a plain scan over the same word list. The
 * scan, PlainSearch, works on blank-free words and serves as the reference; ExpectAgrees runs one
 * text through both Find and Resolve and holds them to the scan's answer. The comparison is fed
 * with prefixes of the reserved words, the same prefixes with blanks put in, and random texts.
 * Name and the empty map have tables or checks of their own.
 */
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Drops only the blank character, so a tab or another control character would stay in the text and
// match no word.
std::string Compact(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// The plain answer: the reserved words (blanks removed, words equal but for blanks counted
// once) that begin with the text. Returns 0 none, 1 one (in `word`), 2 several or empty text.
const std::vector<std::string>& CompactWords()
{
    // Built on first use and kept, because the random test scans the list 100000 times. The set
    // merges words that differ by blanks: "*END STEP" and "*ENDSTEP" both become "*ENDSTEP" and
    // count as one hit.
    static const std::vector<std::string> words = [] {
        std::set<std::string> unique;
        for (const char* w : ReservedMap::kWords) unique.insert(Compact(w));
        return std::vector<std::string>(unique.begin(), unique.end());
    }();
    return words;
}

int PlainSearch(const std::string& text, std::string& word)
{
    const std::string q = Compact(text);
    // An empty text is a prefix of every word, so it counts as several; this matches Find, which
    // answers kAmbiguous for it.
    if (q.empty()) return 2;
    int hits = 0;
    for (const std::string& c : CompactWords()) {
        if (c.size() < q.size() || c.compare(0, q.size(), q) != 0) continue;
        word = c;
        // Two hits already settle the answer. `word` then holds the second match and means
        // nothing, so callers read it only when the result is 1.
        if (++hits == 2) return 2;
    }
    return hits;
}

void ExpectAgrees(const ReservedMap& map, const std::string& text)
{
    std::string plainWord;
    const int plain = PlainSearch(text, plainWord);
    KTools::String found;
    const ReservedMap::Match match = map.Find(text.c_str(), found);
    // Puts the tree's answer on the scan's scale: kNone 0, kWord 1, kAmbiguous 2.
    const int fromTree = match == ReservedMap::Match::kNone ? 0 : match == ReservedMap::Match::kWord ? 1 : 2;
    ASSERT_EQ(fromTree, plain) << "Find \"" << text << "\"";
    if (plain == 1) {
        // The tree returns the word with its blanks while the scan knows it without them, so the
        // blanks are removed before comparing.
        ASSERT_EQ(Compact(found.CStr()), plainWord) << text;
    }
    // Resolve: a reserved word as written is itself; otherwise as Find.
    if (map.IsWord(text.c_str())) {
        // An exact word wins over the prefix count: "*ELEMENT" also begins "*ELEMENT OUTPUT", so
        // the scan says 2, yet Resolve must return it and not throw. Hence the return before the
        // checks below.
        EXPECT_EQ(std::string(map.Resolve(text.c_str()).CStr()), text);
        return;
    }
    if (plain == 2) {
        EXPECT_THROW(map.Resolve(text.c_str()), ReservedMap::Ambiguous) << text;
    } else if (plain == 1) {
        EXPECT_EQ(Compact(map.Resolve(text.c_str()).CStr()), plainWord) << text;
    } else {
        EXPECT_EQ(std::string(map.Resolve(text.c_str()).CStr()), text);
    }
}

TEST(ReservedMap, HoldsTheReaderWordsOnceEach)
{
    std::set<std::string> words(std::begin(ReservedMap::kWords), std::end(ReservedMap::kWords));
    // The set keeps blanks, so "*END STEP" and "*ENDSTEP" are two entries here; a word listed
    // twice would lower the count.
    EXPECT_EQ(words.size(), 187u);
    auto map = ReservedMap::MakeReaderMap();
    for (const char* w : ReservedMap::kWords) EXPECT_TRUE(map->IsWord(w)) << w;
}

TEST(ReservedMap, AbbreviationsOfTheReader)
{
    auto map = ReservedMap::MakeReaderMap();
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"*HEAD", "*HEADING"},
        {"*SOLID", "*SOLID SECTION"},
        {"*ELEMENT O", "*ELEMENT OUTPUT"},
        {"*MAT", "*MATERIAL"},
        {"*INC", "*INCLUDE"},
        {"*TIME P", "*TIME POINTS"},
        {"*SHELL", "*SHELL TO SOLID COUPLING"},
        {"TY", "TYPE"},
        {"GEN", "GENERATE"},
        {"INP", "INPUT"},
        {"*SOLID  SEC", "*SOLID SECTION"},
        {"*ROTARY", "*ROTARY INERTIA"},
        {"*ROTARY INERTIA", "*ROTARY INERTIA"},
        {"*END STEP", "*END STEP"},
        {"*ENDSTEP", "*ENDSTEP"},
        {"*ENDST", "*END STEP"},
        {"*CONTACT", "*CONTACT"},
        {"NO", "NO"},
        // Not reserved: written in full they stay as they are.
        {"*NODE OUTPUT", "*NODE OUTPUT"},
        {"*SHELL SECTION", "*SHELL SECTION"},
        {"*ENERGY OUTPUT", "*ENERGY OUTPUT"},
        {"*MODAL PRINT", "*MODAL PRINT"},
        {"*SECTION CONTROLS", "*SECTION CONTROLS"},
        {"*FOO", "*FOO"},
        {"*N0DE", "*N0DE"},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(std::string(map->Resolve(text).CStr()), word) << text;
    // A prefix shared by several words throws, and so does a text of nothing but blanks.
    for (const char* text : {"*NO", "*CONTAC", "*ST", "*MODAL", "", "  ", "N"})
        EXPECT_THROW(map->Resolve(text), ReservedMap::Ambiguous) << "\"" << text << "\"";
}

TEST(ReservedMap, AgreesWithAPlainPrefixSearch)
{
    auto map = ReservedMap::MakeReaderMap();
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(52);
    // Every prefix of every word, as written and with blanks put in at random places.
    for (const char* w : ReservedMap::kWords) {
        const std::string word = w;
        // Runs from the empty prefix to the whole word, both ends included.
        for (size_t n = 0; n <= word.size(); ++n) {
            const std::string prefix = word.substr(0, n);
            ExpectAgrees(*map, prefix);
            std::string blanked;
            for (char c : prefix) {
                // About one character in three gets a blank before it, which also covers leading
                // blanks.
                if (rng() % 3 == 0) blanked.push_back(' ');
                blanked.push_back(c);
            }
            ExpectAgrees(*map, blanked);
        }
    }
    // Random texts, most of them starting like the words do.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*- a1";
    for (int k = 0; k < 100000; ++k) {
        std::string text;
        if (rng() % 2 == 0) text.push_back('*');
        // Zero to six characters after the optional '*', so the empty text turns up too.
        const int length = int(rng() % 7);
        for (int i = 0; i < length; ++i) text.push_back(alphabet[rng() % alphabet.size()]);
        ExpectAgrees(*map, text);
    }
}

// A text that is a word but for its blanks names that word, even where longer words begin
// with it (Find alone answers a prefix search and calls those ambiguous).
TEST(ReservedMap, NameIgnoresBlanksInsideAWord)
{
    auto map = ReservedMap::MakeReaderMap();
    const std::vector<std::pair<const char*, const char*>> named = {
        {"*ELEMENT", "*ELEMENT"},           {"*ELE MENT", "*ELEMENT"},
        {"*NO DE", "*NODE"},                {"*CONTACT", "*CONTACT"},
        {"*CON TACT", "*CONTACT"},          {"*SOLIDSECTION", "*SOLID SECTION"},
        {"*ELEMENTOUTPUT", "*ELEMENT OUTPUT"}, {"*END STEP", "*END STEP"},
        {"*ENDSTEP", "*ENDSTEP"},           {"*END  STEP", "*END STEP"},
        {"NEWSET", "NEW SET"},              {"N SET", "NSET"},
        {"*HEAD", "*HEADING"},              {"*SOLID  SEC", "*SOLID SECTION"},
    };
    for (const auto& [text, word] : named) {
        KTools::String found;
        ASSERT_EQ(map->Name(text, found), ReservedMap::Match::kWord) << text;
        EXPECT_EQ(std::string(found.CStr()), word) << text;
    }
    // "*EL EM" is no whole word once its blank is gone, and it begins both *ELEMENT and *ELEMENT
    // OUTPUT, so Name falls back to the ambiguous prefix answer.
    KTools::String found;
    EXPECT_EQ(map->Name("*EL EM", found), ReservedMap::Match::kAmbiguous);
    EXPECT_EQ(map->Name("*NO", found), ReservedMap::Match::kAmbiguous);
    EXPECT_EQ(map->Name("*FOO", found), ReservedMap::Match::kNone);
    EXPECT_EQ(map->Name("", found), ReservedMap::Match::kAmbiguous);
}

TEST(ReservedMap, AnEmptyMapMatchesNothing)
{
    // Without words Resolve hands the text back unchanged, but the empty text is still ambiguous:
    // that rule does not depend on what the map holds.
    ReservedMap map;
    KTools::String word;
    EXPECT_EQ(map.Find("*NODE", word), ReservedMap::Match::kNone);
    EXPECT_EQ(std::string(map.Resolve("*NODE").CStr()), "*NODE");
    EXPECT_THROW(map.Resolve(""), ReservedMap::Ambiguous);
}

}  // namespace
