// The card iterators on the small texts that show each rule of the three card forms.
#include "translators/nastran/reader/nastran_file_iterator.hpp"

#include <gtest/gtest.h>

#include "testsupport/log_capture.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace {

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
    for (it.NextCard(); !(it.StreamAtEnd() && it.LineView().empty()); it.NextCard()) {
        Card card{it.Keyword().CStr(), {}};
        card.fields = Fields(it.ReadFields(count));
        cards.push_back(card);
    }
    return cards;
}

std::string Col(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

}  // namespace

TEST(NastranBulkIterator, SmallFieldPaddingAndBlanksInsideFields)
{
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
    const std::string second = "*       " + Col("3.5", 16);
    std::istringstream in(first + "\n" + second + "\n");
    BulkDataIterator it(in);
    it.NextCard();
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
        {"large free field without a marker keeps its fourth field", "GRID*,1,,1.5,2.5\n*,3.5\n",
         {"1", "", "1.5", "2.5", "3.5"}},
        {"large free field: a trailing comma before the star line", "GRID*,1,,1.5,2.5,\n*,3.5\n",
         {"1", "", "1.5", "2.5", "3.5"}},
        {"blank lines before a marker line are passed over", "CHEXA,1,2,3,4,5,6,7,8,+A\n\n  \t\n+A,9,10\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Card> cards = BulkCards(c.text);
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
    const std::string first = Col("CHEXA", 8) + Col("1", 8) + Col("2", 8) + std::string(48, ' ') + "+CONT1";
    {
        SCOPED_TRACE("+CONT1 and two blanks continues");
        const std::vector<Card> cards = BulkCards(first + "\n" + Col("+CONT1", 8) + Col("7", 8) + "\n");
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].fields.back(), "7");
    }
    {
        SCOPED_TRACE("+CONT10 does not");
        const std::vector<Card> cards = BulkCards(first + "\n" + Col("+CONT10", 8) + Col("7", 8) + "\n");
        EXPECT_EQ(cards.size(), 2u);
    }
    {
        SCOPED_TRACE("blank first columns continue; two leading blanks and text do not");
        const std::vector<Card> cards =
            BulkCards(Col("CTETRA", 8) + "1\n" + std::string(8, ' ') + "5\n" + "  x     6\n");
        ASSERT_EQ(cards.size(), 2u);
        // The first line's fields it leaves out are blank: the continuation's first is the card's tenth.
        EXPECT_EQ(cards[0].fields, (std::vector<std::string>{"1", "", "", "", "", "", "", "", "5"}));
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
    it.RestorePosition();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"12", "", "1.", "2.", "3."}));
}

TEST(NastranControlIterator, CommandsAndSets)
{
    std::istringstream in("$ case control\nBEGIN BULK\nSPC = 1\nINCLUDE 'loads.bdf'\nSET 5 = 1,2,\n3,4\nTITLE\n");
    ControlDataIterator it(in);
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "BEGIN");
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"BULK"}));
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"=", "1"}));
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadFields(-1)), (std::vector<std::string>{"'loads.bdf'"}));   // quotes kept
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadCommandFields()), (std::vector<std::string>{"5", "=", "1", "2", "3", "4"}));
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "TITLE");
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

namespace {

// Every card of a bulk text read as the file "deck.bdf", and the warnings given on the way.
struct ReadBack {
    std::vector<Card> cards;
    std::vector<std::string> comments;   // LastComment() of each card as it came up
    std::vector<std::string> warnings;
};

ReadBack BulkCardsReported(const std::string& text)
{
    KelTest::LogCapture log;
    std::istringstream in(text);
    BulkDataIterator it(in);
    it.ReportInnerCommentsAs("deck.bdf");
    ReadBack out;
    for (it.NextCard(); !(it.StreamAtEnd() && it.LineView().empty()); it.NextCard()) {
        out.comments.emplace_back(it.LastComment().CStr());
        Card card{it.Keyword().CStr(), {}};
        card.fields = Fields(it.ReadFields(-1));
        out.cards.push_back(card);
    }
    out.warnings = log.WarningMessages();
    return out;
}

}  // namespace

// A comment line (a '$' in column 1) is no part of a card wherever it stands: the line after it
// decides whether the card goes on. Read as the end of the card, it made a CTETRA of ten grids
// a tetrahedron of four and the grids after it a card of their own, without a word.
TEST(NastranBulkIterator, CommentLinesInsideACardArePassedOver)
{
    const std::string star = "GRID*   " + Col("17", 16) + std::string(16, ' ') + Col("1.5", 16) + "2.5";
    const std::string chexa = Col("CHEXA", 8) + Col("1", 8) + Col("2", 8) + std::string(48, ' ') + "+C1";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> first;   // fields of the first card
        std::size_t cards;
        const char* warning;              // the warning's text; empty: none
    } cases[] = {
        {"free field: a comment before a line starting with a comma",
         "CTETRA, 9, 1, 21, 22, 23, 24, 25, 26\n$,n7,n8, n9, n10\n,27, 28, 29, 30\n",
         {"9", "1", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"}, 1,
         "deck.bdf, line 2: comment line inside a card passed over: CTETRA"},
        {"free field: two comments after a trailing comma", "CROD,1,2,\n$ one\n$ two\n3,4\nGRID,9\n",
         {"1", "2", "3", "4"}, 2, "deck.bdf, line 2: comment line inside a card passed over: CROD"},
        {"free field: a comment before the marker line", "CHEXA,1,2,3,4,5,6,7,8,+A\n$ note\n+A,9,10\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 1,
         "deck.bdf, line 2: comment line inside a card passed over: CHEXA"},
        {"free field: a comment between two continuations", "CHEXA,1,2,3\n,4,5\n$ note\n,6\n",
         {"1", "2", "3", "4", "5", "6"}, 1, "deck.bdf, line 3: comment line inside a card passed over: CHEXA"},
        {"small field: a comment before a blank-started line", Col("CTETRA", 8) + "1\n$ c\n" + std::string(8, ' ') + "5\n",
         {"1", "", "", "", "", "", "", "", "5"}, 1, "deck.bdf, line 2: comment line inside a card passed over: CTETRA"},
        {"small field: a comment before the marker line", chexa + "\n$ c\n" + Col("+C1", 8) + Col("7", 8) + "\n",
         {"1", "2", "", "", "", "", "", "", "7"}, 1, "deck.bdf, line 2: comment line inside a card passed over: CHEXA"},
        {"large field: a comment before the star line", star + "\n$ c\n*       " + Col("3.5", 16) + "\n",
         {"17", "", "1.5", "2.5", "3.5"}, 1, "deck.bdf, line 2: comment line inside a card passed over: GRID*"},
        {"a comment between two cards ends neither", "GRID,1,,0.,0.,0.\n$ c\nGRID,2,,1.,0.,0.\n",
         {"1", "", "0.", "0.", "0."}, 2, ""},
        {"a comment after the last card", Col("CTETRA", 8) + "1\n$ c\n", {"1"}, 1, ""},
        {"a comment after a trailing comma at the end of the file", "CROD,1,2,\n$ c\n", {"1", "2"}, 1, ""},
        {"a comment before a blank line, which adds nothing", Col("CTETRA", 8) + "1\n$ c\n\nGRID,2\n", {"1"}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadBack back = BulkCardsReported(c.text);
        ASSERT_EQ(back.cards.size(), c.cards);
        EXPECT_EQ(back.cards[0].fields, c.first);
        if (std::string(c.warning).empty()) {
            EXPECT_TRUE(back.warnings.empty()) << back.warnings[0];
        } else {
            ASSERT_EQ(back.warnings.size(), 1u);
            EXPECT_EQ(back.warnings[0], c.warning);
        }
    }
    // The comment before a card is its preceding comment (a SET1 takes its name from it), also
    // when the card before it read ahead past the comment.
    const ReadBack named = BulkCardsReported("GRID,1,,0.,0.,0.\n$ Set: ends\nSET1,1,1\n");
    ASSERT_EQ(named.comments.size(), 2u);
    EXPECT_EQ(named.comments[1], "$ Set: ends");
    // Without a file name (the second pass over a file) nothing is said.
    KelTest::LogCapture log;
    EXPECT_EQ(BulkCards("CROD,1,2,\n$ c\n3\n")[0].fields, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(log.WarningCount(), 0);
}

// A case-control set continued after a comma keeps its items when a comment line stands
// before the next line: read as items, the comment's words joined the set.
TEST(NastranControlIterator, CommentLinesInsideASetArePassedOver)
{
    KelTest::LogCapture log;
    std::istringstream in("SET 5 = 1,2,\n$ more below\n3,4\nTITLE\n");
    ControlDataIterator it(in);
    it.ReportInnerCommentsAs("deck.bdf");
    it.NextCard();
    EXPECT_EQ(Fields(it.ReadCommandFields()), (std::vector<std::string>{"5", "=", "1", "2", "3", "4"}));
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "TITLE");
    // Skipped, the same command ends at the same line.
    std::istringstream again("SET 5 = 1,2,\n$ more below\n3,4\nTITLE\n");
    ControlDataIterator skip(again);
    skip.NextCard();
    skip.SkipCard();
    skip.NextCard();
    EXPECT_EQ(std::string(skip.Keyword().CStr()), "TITLE");
    EXPECT_EQ(log.Warnings("deck.bdf, line 2: comment line inside a card passed over: SET"), 1);
}
