// The card iterators on the small texts that show each rule of the three card forms.
#include "translators/nastran/nastran_file_iterator.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies the list into standard strings, so that gtest can compare and print a whole card at once
// and the result does not depend on what the iterator does with its list afterwards.
std::vector<std::string> Fields(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (const KTools::String& s : list) out.emplace_back(s.CStr());
    return out;
}

struct Card {
    std::string keyword;
    std::vector<std::string> fields;
};

// Every card of a bulk text, each read with ReadFields(count).
std::vector<Card> BulkCards(const std::string& text, int count = -1)
{
    std::istringstream in(text);
    BulkDataIterator it(in);
    std::vector<Card> cards;
    // Both conditions are needed: when the text lacks a final newline, the stream is already at
    // its end while the last card is still current, and StreamAtEnd alone would drop that card.
    for (it.NextCard(); !(it.StreamAtEnd() && it.LineView().empty()); it.NextCard()) {
        Card card{it.Keyword().CStr(), {}};
        card.fields = Fields(it.ReadFields(count));
        cards.push_back(card);
    }
    return cards;
}

// The text may fill the width but not exceed it: the subtraction is unsigned, so a longer text
// would wrap to an enormous count and make std::string throw.
std::string Col(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

}  // namespace

TEST(NastranBulkIterator, SmallFieldPaddingAndBlanksInsideFields)
{
    // Five columns of 8 put "-3." at column 41, in a field the line leaves unfinished. It is the
    // fifth value, so ReadFields(8) adds three empty ones.
    const std::string grid = Col("GRID", 8) + Col("       1", 8) + Col("0", 8) + Col("1.0 E+3", 8) + Col("2.5", 8) + "-3.";
    const std::vector<Card> cards = BulkCards(grid + "\n", 8);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].keyword, "GRID");
    EXPECT_EQ(cards[0].fields, (std::vector<std::string>{"1", "0", "1.0E+3", "2.5", "-3.", "", "", ""}));
}

TEST(NastranBulkIterator, LargeFieldWithStarContinuation)
{
    // Field 3 blank, the line ends inside field 5; the continuation holds one value.
    const std::string first = "GRID*   " + Col("17", 16) + std::string(16, ' ') + Col("1.5", 16) + "2.5";
    // The star in the first column marks the continuation. The rest of that 8-column field carries
    // no value, so 3.5 directly follows 2.5.
    const std::string second = "*       " + Col("3.5", 16);
    std::istringstream in(first + "\n" + second + "\n");
    BulkDataIterator it(in);
    it.NextCard();
    // Keyword keeps the star that tells the large form; BaseKeyword drops it, so both forms of a
    // card can be matched by one name.
    EXPECT_EQ(std::string(it.Keyword().CStr()), "GRID*");
    EXPECT_EQ(std::string(it.BaseKeyword().CStr()), "GRID");
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"17", "", "1.5", "2.5", "3.5"}));
}

TEST(NastranBulkIterator, FreeFieldRules)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> fields;
    };
    // Markers are dropped from the end of one line and the start of the next, so +A never appears
    // among the values. After a trailing comma even a line that looks like a new card is data:
    // GRID becomes the fifth field.
    const Case cases[] = {
        {"lower case, two commas give an empty field", "grid,1,,1.,2.,3.\n", {"1", "", "1.", "2.", "3."}},
        {"marker field removed, continuation follows the eighth field",
         "CHEXA,1,2,3,4,5,6,7,8,+A\n+A,9,10\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"trailing comma continues whatever comes", "CTETRA,1,2,3,4,\nGRID,5,6\n", {"1", "2", "3", "4", "GRID", "5", "6"}},
        {"a line starting with a comma continues", "CTETRA,1,2,3\n,4,5\n", {"1", "2", "3", "4", "5"}},
        {"a blank is dropped anywhere, a $ ends the line", "GRID, 1 0 ,2 ,$ note\n", {"10", "2"}},
        {"an empty line after a trailing comma ends the card", "CROD,1,2,\n\nGRID,9\n", {"1", "2"}},
        {"a star item continues, the marker dropped", "CHEXA*,1,2,3,4,*X\n*X,5,6\n", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Card> cards = BulkCards(c.text);
        // At least one, not exactly one: the case with the empty line leaves a second card, GRID,
        // behind the first.
        ASSERT_GE(cards.size(), 1u);
        EXPECT_EQ(cards[0].fields, c.fields);
    }
    // The empty continuation line ends the card; the next card is read whole.
    const std::vector<Card> cards = BulkCards("CROD,1,2,\n\nGRID,9\n");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].keyword, "GRID");
}

TEST(NastranBulkIterator, FixedFieldContinuationMarkers)
{
    // 24 columns of text and 48 blanks make 72, so the marker starts in column 73, just after the
    // eight data fields.
    const std::string first = Col("CHEXA", 8) + Col("1", 8) + Col("2", 8) + std::string(48, ' ') + "+CONT1";
    {
        SCOPED_TRACE("+CONT1 and two blanks continues");
        const std::vector<Card> cards = BulkCards(first + "\n" + Col("+CONT1", 8) + Col("7", 8) + "\n");
        ASSERT_EQ(cards.size(), 1u);
        // Taking the last field leaves open how many blank ones stand between 2 and 7.
        EXPECT_EQ(cards[0].fields.back(), "7");
    }
    {
        SCOPED_TRACE("+CONT10 does not");
        const std::vector<Card> cards = BulkCards(first + "\n" + Col("+CONT10", 8) + Col("7", 8) + "\n");
        // +CONT10 begins with the same six characters as +CONT1, so a comparison by prefix would
        // wrongly join the two lines.
        EXPECT_EQ(cards.size(), 2u);
    }
    {
        SCOPED_TRACE("blank first columns continue; two leading blanks and text do not");
        const std::vector<Card> cards =
            BulkCards(Col("CTETRA", 8) + "1\n" + std::string(8, ' ') + "5\n" + "  x     6\n");
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_EQ(cards[0].fields, (std::vector<std::string>{"1", "5"}));
        // The third line is a card although its keyword is empty, which is why BulkCards looks at
        // the line, not the keyword, to find the end.
        EXPECT_EQ(cards[1].keyword, "");
    }
}

TEST(NastranBulkIterator, CommentsIncludeAndPeek)
{
    std::istringstream in("$ first\n$ second\nINCLUDE 'mesh.bdf'\nGRID,12,,1.,2.,3.\n");
    BulkDataIterator it(in);
    it.NextCard();
    EXPECT_EQ(std::string(it.LastComment().CStr()), "$ second");
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"mesh.bdf"}));
    it.NextCard();
    EXPECT_EQ(std::string(it.PeekFirstField().CStr()), "12");
    // Puts reading back before the peeked field; the full read that follows must begin with 12
    // again.
    it.RestorePosition();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"12", "", "1.", "2.", "3."}));
}

TEST(NastranControlIterator, CommandsAndSets)
{
    std::istringstream in("$ case control\nBEGIN BULK\nSPC = 1\nINCLUDE 'loads.bdf'\nSET 5 = 1,2,\n3,4\nTITLE\n");
    ControlDataIterator it(in);
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "BEGIN");
    // BEGIN BULK does not change this iterator: the cards after it are still read by the control
    // rules, with "=" as a field of its own. The change of form is made by
    // NastranFileStack::SwitchToBulkData.
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"BULK"}));
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"=", "1"}));
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"'loads.bdf'"}));   // quotes kept
    it.NextCard();
    // The comma ending the first line carries the set on to the next, so 3 and 4 join 1 and 2.
    EXPECT_EQ(Fields(it.ReadCommandFields()), (std::vector<std::string>{"5", "=", "1", "2", "3", "4"}));
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "TITLE");
    // A command with nothing after it gives one empty field, not an empty list.
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{""}));
}

TEST(NastranControlIterator, FieldsArePaddedToTheCountAsked)
{
    // A bulk card met before BEGIN BULK (CORD2C = 3) is read by index by its handler.
    std::istringstream in("CORD2C = 3\n");
    ControlDataIterator it(in);
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadFields(11)), (std::vector<std::string>{"=", "3", "", "", "", "", "", "", "", "", ""}));
}
