/*
 * Checks how CrackFrontIds hands out ids and how its section is written and read. Section wraps a
 * body of key lines in the keyword, bracket and version lines, so a test can spell out just the
 * part it is about. WriteText and ReadText carry records to text and back, and ExpectSame compares
 * the results field by field. Refusals are tested with hand-made sections and with mutated copies
 * of the fixture.
 */
#include "records/fronts/crack_front_ids.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

using Entries = std::map<int, std::vector<int>>;

std::vector<int> Vec(const KTools::List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Sorted by parent id, so the order of the dictionary's entries is not compared, but the order of
// the ids within each list is.
Entries Map(const KTools::Dict<int, KTools::List<int>>& dict)
{
    Entries out;
    for (auto e = dict.Begin(); e.Valid(); e.Next()) out[e.Key()] = Vec(e.Value());
    return out;
}

std::string WriteText(const CrackFrontIds& ids)
{
    std::ostringstream out;
    ids.Write(out);
    return out.str();
}

CrackFrontIds ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    CrackFrontIds ids;
    ids.Read(it);
    return ids;
}

// Covers all six data members; a member added to the record needs a line here, or round trips will
// not notice its loss.
void ExpectSame(const CrackFrontIds& a, const CrackFrontIds& b)
{
    EXPECT_EQ(a.nextId, b.nextId);
    EXPECT_EQ(Vec(a.oldIds), Vec(b.oldIds));
    EXPECT_EQ(Vec(a.newIds), Vec(b.newIds));
    EXPECT_EQ(Vec(a.termIds), Vec(b.termIds));
    EXPECT_EQ(Map(a.splits), Map(b.splits));
    EXPECT_EQ(Map(a.merges), Map(b.merges));
}

// The section around a body of key lines from NEXT_ID: on.
std::string Section(const std::string& body, const std::string& version = "1", const std::string& close = ")")
{
    // The closing text follows the body directly, so a body must end with a line feed or the
    // bracket would join its last line.
    return "CRACKFRONTIDS\n(\nVERSION: " + version + "\n" + body + close + "\n";
}

// The id lists keep their key line even when empty, with no space after the colon, whereas splits
// and merges with a count of 0 have no lines of their own. The reader expects the keys in just
// this order.
const std::string kEmptyBody =
    "NEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
    "NUM_SPLITS: 0\nNUM_MERGE: 0\n";

TEST(CrackFrontIds, NewRecordWritesEmptyListsAndReadsBackEqual)
{
    const CrackFrontIds fresh;
    const std::string text = WriteText(fresh);
    // An exact comparison, so it also fixes the key order and the spacing.
    EXPECT_EQ(text, Section(kEmptyBody));
    ExpectSame(ReadText(text), fresh);
}

TEST(CrackFrontIds, HandOutsNumberFrontsAndSplits)
{
    CrackFrontIds ids;
    EXPECT_EQ(ids.NewFrontId(), 0);
    EXPECT_EQ(ids.NewFrontId(), 1);
    // Moves the counter away from the number of ids handed out, so an id taken from the list
    // length (2) would show up as wrong.
    ids.nextId = 7;
    int piece = -1;
    // Parent 5 was never handed out: the record does not check parents, it just makes an entry for
    // them.
    ids.NewSplitId(5, piece);
    EXPECT_EQ(piece, 7);
    EXPECT_EQ(ids.nextId, 8);
    // Index -1 addresses the last element of a KTools list.
    EXPECT_EQ(ids.newIds[-1], 7);
    EXPECT_EQ(Map(ids.splits), (Entries{{5, {7}}}));
    // The second piece joins the existing entry of parent 5 instead of replacing it.
    ids.NewSplitId(5, piece);
    EXPECT_EQ(piece, 8);
    EXPECT_EQ(Map(ids.splits), (Entries{{5, {7, 8}}}));
    EXPECT_EQ(Vec(ids.newIds), (std::vector<int>{0, 1, 7, 8}));

    ids.TerminateId(1);
    // Terminating the same id twice keeps both entries; the list is not a set.
    ids.TerminateId(1);
    EXPECT_EQ(Vec(ids.termIds), (std::vector<int>{1, 1}));

    // Added last, yet 40 leads the result, because old ids come before new ones.
    ids.oldIds.Append(40);
    EXPECT_EQ(Vec(ids.AllIds()), (std::vector<int>{40, 0, 1, 7, 8}));
}

TEST(CrackFrontIds, SplitsAndMergesRoundTripAsAFixedPoint)
{
    CrackFrontIds ids;
    for (int i = 0; i < 3; ++i) ids.NewFrontId();
    int piece = 0;
    // With 0, 1 and 2 taken, the pieces get 3, 4, 5 and 6: parent 0 receives 3 and 5, parent 2
    // receives 4, parent 1 receives 6. The parents first appear as 0, 2, 1, so sorting them would
    // change the text.
    for (int parent : {0, 2, 0, 1}) ids.NewSplitId(parent, piece);
    ids.TerminateId(1);
    // Negative ids have to survive the round trip too.
    ids.oldIds = {-4, 12};
    ids.merges.Insert(9, KTools::List<int>{3, 4});
    // An entry without ids is written as "MERGE: 2 0" and must come back as a key with an empty
    // list.
    ids.merges.Insert(2, KTools::List<int>());

    const std::string text = WriteText(ids);
    const CrackFrontIds back = ReadText(text);
    ExpectSame(back, ids);
    // ExpectSame ignores the order of the dictionary entries; comparing the text does not.
    EXPECT_EQ(WriteText(back), text);
}

TEST(CrackFrontIds, FixtureReadsItsValues)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/crack_front_ids.txt"));
    const CrackFrontIds ids = ReadText(text);
    EXPECT_EQ(ids.nextId, 6);
    EXPECT_EQ(Vec(ids.oldIds), (std::vector<int>{10, 11}));
    EXPECT_EQ(Vec(ids.newIds), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(Vec(ids.termIds), (std::vector<int>{11}));
    // Parent 2 is listed with no pieces and still has an entry.
    EXPECT_EQ(Map(ids.splits), (Entries{{10, {4, 5}}, {2, {}}}));
    EXPECT_EQ(Map(ids.merges), (Entries{{3, {2, 10}}}));
    EXPECT_EQ(Vec(ids.AllIds()), (std::vector<int>{10, 11, 2, 3, 4, 5}));
    const std::string again = WriteText(ids);
    EXPECT_EQ(WriteText(ReadText(again)), again);
}

TEST(CrackFrontIds, StreamFormStartsAfterTheKeywordLineAndLeavesTheRest)
{
    std::istringstream in(Section(kEmptyBody) + "NEXT_SECTION\n");
    std::string keyword;
    // The stream form of Read takes over at the line after the keyword.
    std::getline(in, keyword);
    CrackFrontIds ids;
    // Values that the read must replace: the section has next id 0 and no new ids.
    ids.nextId = 3;
    ids.newIds.Append(1);
    ids.Read(in);
    ExpectSame(ids, CrackFrontIds());
    // Read must stop right after the closing bracket line. An iterator that read ahead would
    // swallow the start of the next section.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "NEXT_SECTION");
}

TEST(CrackFrontIds, IdLinesTakeTheirCountOfIds)
{
    // Four ids under a count of 3: the fourth is ignored.
    const CrackFrontIds ids = ReadText(Section(
        "NEXT_ID: 4\nNUM_OLD_IDS: 3\nOLD_IDS: 1 2 3 4\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
        "NUM_SPLITS: 2\nSPLIT: 1 0\nSPLIT: 1 1 9\nNUM_MERGE: 0\n"));
    EXPECT_EQ(Vec(ids.oldIds), (std::vector<int>{1, 2, 3}));
    // A repeated parent gets the later list.
    EXPECT_EQ(Map(ids.splits), (Entries{{1, {9}}}));

    // A count of 0 on the split line makes the id loop run zero times, but the entry for parent 6
    // is stored all the same.
    const CrackFrontIds empty = ReadText(Section(
        "NEXT_ID: 4\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
        "NUM_SPLITS: 1\nSPLIT: 6 0\nNUM_MERGE: 0\n"));
    EXPECT_EQ(Map(empty.splits), (Entries{{6, {}}}));
}

TEST(CrackFrontIds, MalformedSectionsThrowTheirExceptions)
{
    enum class Expect { Format, Version, NumValues };
    struct Case {
        const char* name;
        std::string text;
        Expect expect;
    };
    // Completes the sections whose damage lies earlier, so that nothing else in them can cause the
    // exception.
    const std::string tail = "NUM_TERM_IDS: 0\nTERM_IDS:\nNUM_SPLITS: 0\nNUM_MERGE: 0\n";
    // A line with too few tokens gives NumValues, a wrong key gives Format. "SPLIT: 1 3 4 5"
    // announces three ids for parent 1 but has two, so reading token 5 throws. With two splits
    // counted and one given, the second turn finds NUM_MERGE: where SPLIT: is due. The next id
    // 99999999999 clamps to the largest int, which is refused.
    const std::vector<Case> cases = {
        {"three ids counted, two given",
         Section("NEXT_ID: 0\nNUM_OLD_IDS: 3\nOLD_IDS: 1 2\nNUM_NEW_IDS: 0\nNEW_IDS:\n" + tail), Expect::NumValues},
        {"closed with a brace", Section(kEmptyBody, "1", "}"), Expect::Format},
        {"version 2", Section(kEmptyBody, "2"), Expect::Version},
        {"version 0", Section(kEmptyBody, "0"), Expect::Version},
        {"no version line", "CRACKFRONTIDS\n(\n" + kEmptyBody + ")\n", Expect::Format},
        {"key in lower case", Section("next_id: 0\n"), Expect::Format},
        {"keys out of order",
         Section("NEXT_ID: 0\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_OLD_IDS: 0\nOLD_IDS:\n" + tail), Expect::Format},
        {"split line with another key",
         Section("NEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
                 "NUM_SPLITS: 1\nMERGE: 1 0\nNUM_MERGE: 0\n"),
         Expect::Format},
        {"split line short of its ids",
         Section("NEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
                 "NUM_SPLITS: 1\nSPLIT: 1 3 4 5\nNUM_MERGE: 0\n"),
         Expect::NumValues},
        {"split line without its parent",
         Section("NEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
                 "NUM_SPLITS: 1\nSPLIT:\nNUM_MERGE: 0\n"),
         Expect::NumValues},
        {"more splits counted than given",
         Section("NEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\n"
                 "NUM_SPLITS: 2\nSPLIT: 1 0\nNUM_MERGE: 0\n"),
         Expect::Format},
        {"next id leaves no id to hand out", Section("NEXT_ID: 99999999999\n"), Expect::Format},
        {"input ends inside", "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 0\n", Expect::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        CrackFrontIds ids;
        Expect got = Expect::Format;
        // Stays true unless Read returns normally, which tells a missing exception from a Format
        // one.
        bool thrown = true;
        try {
            ids.Read(it);
            thrown = false;
        } catch (const CrackFrontIds::FormatException&) {
            got = Expect::Format;
        } catch (const CrackFrontIds::VersionException&) {
            got = Expect::Version;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            got = Expect::NumValues;
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expect));
    }
}

TEST(CrackFrontIds, MutatedSectionsFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/crack_front_ids.txt"));
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4120)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        CrackFrontIds ids;
        try {
            ids.Read(it);
            ++read;
            // Needs no test for empty text, because Write puts out a whole section even for an
            // empty record.
            const std::string again = WriteText(ids);
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const CrackFrontIds::FormatException&) {
        } catch (const CrackFrontIds::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Some mutants must still be readable, or the rewrite check would never run.
    EXPECT_GT(read, 0);
}

}  // namespace
