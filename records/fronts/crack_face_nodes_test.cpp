/*
 * Builds CrackFaceNodes records in memory or parses them from text and fixture files, then checks
 * what Write produces and what Read restores. Helpers copy the KTools containers into standard
 * ones, which gtest can compare and print. Most round trips write a record, read the text into a
 * fresh record and write again; the second text must equal the first. Sections of versions 1 and 2
 * are covered through Read alone, which derives data that version 3 stores outright. The last two
 * tests feed damaged sections and accept three exception types as refusals.
 */
#include "records/fronts/crack_face_nodes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

using KTools::Dict;
using KTools::List;
using Front = std::tuple<int, bool, std::vector<int>>;   // id, closed, nodes

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// The std::map sorts by key, so comparing two results ignores the order in which the dictionaries
// iterate. Tests that care about that order compare written text instead.
std::map<int, int> Map(const Dict<int, int>& dict)
{
    std::map<int, int> out;
    for (auto e = dict.Begin(); e.Valid(); e.Next()) out[e.Key()] = e.Value();
    return out;
}

// Going through Map makes the keys ascending, so expected lists must be ascending too. The values
// are dropped.
std::vector<int> Keys(const Dict<int, int>& dict)
{
    std::vector<int> keys;
    for (const auto& [key, value] : Map(dict)) keys.push_back(key);
    return keys;
}

// Keeps the record's front order and each front's node order, so a comparison fails when either
// changes. The entry's members are nodes, id, closed; the tuple puts them as id, closed, nodes.
std::vector<Front> Fronts(const CrackFaceNodes& record)
{
    std::vector<Front> fronts;
    for (const CrackFaceNodes::FrontEntry& f : record.crackFronts) fronts.emplace_back(f.second, f.third, Vec(f.first));
    return fronts;
}

// Nothing ties the flag to the nodes: a caller who wants a closed front that ends on its first
// node must repeat that node itself, as in {5, 4, 3, 2, 1, 9, 8, 5}.
CrackFaceNodes::FrontEntry MakeFront(int id, bool closed, const std::vector<int>& nodes)
{
    CrackFaceNodes::FrontEntry front;
    for (const int n : nodes) front.first.Append(n);
    front.second = id;
    front.third = closed;
    return front;
}

// Consecutive ids: Iota(11, 7) gives 11 to 17. A count of zero gives an empty list.
std::vector<int> Iota(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

// The precision goes on the stream because Write takes the digits of the surface coordinates from
// there; 6 is also a new stream's own default.
std::string WriteText(const CrackFaceNodes& record, std::streamsize precision = 6)
{
    std::ostringstream out;
    out.precision(precision);
    record.Write(out);
    return out.str();
}

// Starts from a new record each time, so nothing can be left over from an earlier read. Exceptions
// from Read pass through to the calling test.
CrackFaceNodes ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    CrackFaceNodes record;
    record.Read(it);
    return record;
}

// Leaves out the surface tables, which a read does not bring back, and the side node sets and
// oldFormat. Void sets are compared by their keys alone.
void ExpectSameStored(const CrackFaceNodes& a, const CrackFaceNodes& b)
{
    EXPECT_EQ(Map(a.nodePairs), Map(b.nodePairs));
    EXPECT_EQ(Map(a.facePairs), Map(b.facePairs));
    EXPECT_EQ(Fronts(a), Fronts(b));
    EXPECT_EQ(Keys(a.voidNodes), Keys(b.voidNodes));
    EXPECT_EQ(Keys(a.voidFaces), Keys(b.voidFaces));
}

TEST(CrackFaceNodes, NothingIsWrittenWithoutCrackData)
{
    CrackFaceNodes record;
    EXPECT_EQ(WriteText(record), "");
    // The surface tables alone make no section.
    record.surfaceCoords.Insert(1, KTools::Vec3D(0, 0, 0));
    record.surfaceElems.Append(List<int>{1, 2, 3});
    // Side nodes are a third kind of data that must not cause a section by itself.
    record.mainSideNodes.Insert(1);
    EXPECT_EQ(WriteText(record), "");
}

TEST(CrackFaceNodes, OpenAndClosedFrontsKeepIdsFlagsAndOrder)
{
    CrackFaceNodes record;
    // The lengths probe the line breaks. A front's first line holds id, count, flag and up to 7
    // nodes, later lines up to 10: 7 nodes just fill the first line, 8 push one node onto a
    // second, 17 fill both, and 0 leave the bare header. The ids 3, 1, 0, 2 are out of order to
    // show that fronts are written in list order, not sorted.
    record.crackFronts.Append(MakeFront(3, false, Iota(11, 7)));
    record.crackFronts.Append(MakeFront(1, true, {5, 4, 3, 2, 1, 9, 8, 5}));
    record.crackFronts.Append(MakeFront(0, false, Iota(101, 17)));
    record.crackFronts.Append(MakeFront(2, false, {}));
    const std::string text = WriteText(record);
    EXPECT_EQ(text, "CRACKFACENODES\n{\nVERSION: 3\nCRACK_FRONTS: 4\n"
                    "3 7 0 11 12 13 14 15 16 17\n"
                    "1 8 1 5 4 3 2 1 9 8\n 5\n"
                    "0 17 0 101 102 103 104 105 106 107\n 108 109 110 111 112 113 114 115 116 117\n"
                    "2 0 0\n}\n");
    const CrackFaceNodes back = ReadText(text);
    EXPECT_EQ(Fronts(back), Fronts(record));
    EXPECT_FALSE(back.oldFormat);
    EXPECT_EQ(WriteText(back), text);
}

TEST(CrackFaceNodes, AllBlocksRoundTripAsAFixedPoint)
{
    CrackFaceNodes record;
    // Every fifth node, 100 to 120, gets -1 as its partner, and these five are the nodes of the
    // front below. The others pair up as 101 with 201, 102 with 202 and so on.
    for (int i = 0; i < 25; ++i) record.nodePairs.Insert(100 + i, i % 5 == 0 ? -1 : 200 + i);
    for (int i = 0; i < 6; ++i) record.facePairs.Insert(10 * (i + 1) + 5, 10 * (i + 40) + 4);
    record.crackFronts.Append(MakeFront(0, false, {100, 105, 110, 115, 120}));
    // 21 ids need three lines at ten to a line, the last with a single id.
    for (int i = 0; i < 21; ++i) record.voidNodes.Insert(300 + 7 * i);
    // Exactly ten ids, 1002 to 1092, fill one line. All begin with the digits 10, so the text
    // search below holds whichever id is written first, and it fails if a space precedes that id.
    for (int i = 0; i < 10; ++i) record.voidFaces.Insert(1000 + 10 * i + 2);

    const std::string text = WriteText(record);
    // Void ids: ten to a line, each line starting with an id.
    EXPECT_NE(text.find("VOID_FACES: 10\n10"), std::string::npos);
    const CrackFaceNodes back = ReadText(text);
    ExpectSameStored(back, record);
    // Catches a changed dictionary order, which ExpectSameStored cannot see.
    EXPECT_EQ(WriteText(back), text);
}

TEST(CrackFaceNodes, SurfaceTablesAreWrittenAtThePrecisionInForceButNotRead)
{
    CrackFaceNodes record;
    // Without a pair, the surface tables would produce no output at all.
    record.nodePairs.Insert(1, 2);
    record.surfaceCoords.Insert(1, KTools::Vec3D(1.0 / 3.0, 0.5, -2));
    record.surfaceElems.Append(List<int>{1, 2, 3});
    std::ostringstream out;
    out.precision(15);
    // The writer must not follow this flag: 0.5 is expected as 0.5, not in exponent form, while
    // the precision of 15 does apply.
    out << std::scientific;
    record.Write(out);
    EXPECT_EQ(out.str(), "CRACKFACENODES\n{\nVERSION: 3\nCRACK_NODE_PAIRS: 1\n1 2\n"
                         "SURFACE_COORDS: 1\n1 0.333333333333333 0.5 -2\nSURFACE_ELEMS: 1\n 1 2 3\n}\n");
    // Write has to hand the stream back with the caller's precision and flags.
    EXPECT_EQ(out.precision(), 15);
    EXPECT_TRUE((out.flags() & std::ios_base::scientific) != 0);
    EXPECT_NE(WriteText(record).find("1 0.333333 0.5 -2\n"), std::string::npos);

    const CrackFaceNodes back = ReadText(out.str());
    // The two surface blocks are passed over without an error and leave nothing in the record.
    EXPECT_EQ(back.surfaceCoords.Count(), 0);
    EXPECT_EQ(back.surfaceElems.Count(), 0);
    EXPECT_EQ(Map(back.nodePairs), (std::map<int, int>{{1, 2}}));
}

TEST(CrackFaceNodes, BlocksInAnyOrderReadTheSame)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/crack_face_nodes_v3.txt"));
    std::istringstream in(text);
    std::string keyword;
    std::getline(in, keyword);   // the database reader has taken the keyword line
    CrackFaceNodes record;
    record.Read(in);
    EXPECT_EQ(Map(record.nodePairs), (std::map<int, int>{{11, 41}, {12, 42}, {20, -1}}));
    EXPECT_EQ(Map(record.facePairs), (std::map<int, int>{{15, 24}}));
    // Front 1 comes before front 0, so the reader does not sort fronts by id.
    EXPECT_EQ(Fronts(record), (std::vector<Front>{{1, true, {30, 31, 32, 30}}, {0, false, Iota(20, 9)}}));
    EXPECT_EQ(Keys(record.voidNodes), Iota(1, 12));
    EXPECT_EQ(Keys(record.voidFaces), (std::vector<int>{71, 81, 91}));
    EXPECT_EQ(record.surfaceCoords.Count(), 0);
    EXPECT_EQ(record.surfaceElems.Count(), 0);
    EXPECT_FALSE(record.oldFormat);

    // The written text is compared with its own rewrite, not with the fixture, whose block order
    // need not be the writer's.
    const std::string again = WriteText(record);
    ExpectSameStored(ReadText(again), record);
    EXPECT_EQ(WriteText(ReadText(again)), again);

    // Lines ended by CR LF or a lone CR read the same.
    for (const char* end : {"\r\n", "\r"}) {
        std::string other;
        // Replaces each line feed and copies every other character, so the keyword line changes
        // its ending as well.
        for (const char ch : text) other += ch == '\n' ? std::string(end) : std::string(1, ch);
        ExpectSameStored(ReadText(other), record);
    }
}

TEST(CrackFaceNodes, OldSectionEndingAfterItsPairsMakesOneClosedFront)
{
    const CrackFaceNodes record =
        ReadText(KelTest::ReadFile(KelTest::TestData("records/crack_face_nodes_v1_pairs_only.txt")));
    EXPECT_TRUE(record.oldFormat);
    // An ASSERT, because the lines below index the first front.
    ASSERT_EQ(record.crackFronts.Count(), 1);
    EXPECT_EQ(record.crackFronts[0].second, 0);
    EXPECT_TRUE(record.crackFronts[0].third);
    std::vector<int> front = Vec(record.crackFronts[0].first);
    // Sorted because the test fixes which nodes are on the front, not their order. Nodes 1 and 3
    // are those whose partner is -1; the front is marked closed although neither node is repeated.
    std::sort(front.begin(), front.end());
    EXPECT_EQ(front, (std::vector<int>{1, 3}));
    // Nodes with a real partner form the main side and their partners the mate side: the pair 2,
    // 12 puts 2 here and 12 in the mate set.
    EXPECT_EQ(Keys(record.mainSideNodes), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(Keys(record.mateSideNodes), (std::vector<int>{12, 14, 15}));
    EXPECT_EQ(Map(record.nodePairs), (std::map<int, int>{{1, -1}, {2, 12}, {3, -1}, {4, 14}, {5, 15}}));
}

TEST(CrackFaceNodes, OldSectionsReadFacesAndFronts)
{
    const CrackFaceNodes v1 = ReadText(KelTest::ReadFile(KelTest::TestData("records/crack_face_nodes_v1.txt")));
    EXPECT_TRUE(v1.oldFormat);
    EXPECT_EQ(Map(v1.nodePairs), (std::map<int, int>{{1, 11}, {2, -1}}));
    ASSERT_EQ(v1.oldFormatFaces.Count(), 2);
    EXPECT_EQ(Vec(v1.oldFormatFaces[0]), Iota(1, 8));
    EXPECT_EQ(Vec(v1.oldFormatFaces[1]), (std::vector<int>{9, 10, 11}));
    // Nine nodes: open; eight (the first node repeated at the end): closed.
    EXPECT_EQ(Fronts(v1), (std::vector<Front>{{0, false, Iota(1, 9)}, {1, true, {1, 2, 3, 4, 5, 6, 7, 1}}}));

    const CrackFaceNodes v2 = ReadText(KelTest::ReadFile(KelTest::TestData("records/crack_face_nodes_v2.txt")));
    EXPECT_TRUE(v2.oldFormat);
    EXPECT_EQ(Vec(v2.oldFormatFaces[0]), (std::vector<int>{1, 2, 3}));
    // Nodes 1 to 11 and then 1 again: the repeated first node is what makes this twelve-entry
    // front closed.
    std::vector<int> twelve = Iota(1, 11);
    twelve.push_back(1);
    EXPECT_EQ(Fronts(v2), (std::vector<Front>{{0, true, twelve}, {1, false, Iota(21, 9)}}));

    // A version-3 read clears the flag again.
    CrackFaceNodes record = v2;
    // Begins at the brace, since the stream form of Read expects the keyword line to be gone. The
    // section has no blocks, so the two fronts copied from v2 must be cleared by the read itself.
    std::istringstream in("{\nVERSION: 3\n}\n");
    record.Read(in);
    EXPECT_FALSE(record.oldFormat);
    EXPECT_EQ(record.crackFronts.Count(), 0);
}

TEST(CrackFaceNodes, MalformedSectionsThrowTheirExceptions)
{
    enum class Expect { Format, Version, NumValues };
    struct Case {
        const char* name;
        std::string text;
        Expect expect;
    };
    const std::string v3 = "CRACKFACENODES\n{\nVERSION: 3\n";
    const std::string v2 = "CRACKFACENODES\n{\nVERSION: 2\n";
    // Short data gives a format error in version 3 but NumValues in the older versions. The front
    // counted as 12 has 7 + 2 = 9 nodes; the void set counted as 4 has four tokens but three
    // distinct ids, 1, 2 and 3. In the version 2 front, ten ids and then one leave 11 of 12.
    const std::vector<Case> cases = {
        {"version 4", "CRACKFACENODES\n{\nVERSION: 4\n}\n", Expect::Version},
        {"no version", "CRACKFACENODES\n{\nCRACK_FRONTS: 0\n}\n", Expect::Format},
        {"key line without count", v3 + "CRACK_NODE_PAIRS:\n}\n", Expect::Format},
        {"pair line of one token", v3 + "CRACK_NODE_PAIRS: 2\n1 2\n3\n}\n", Expect::Format},
        {"pair count larger than the pairs", v3 + "CRACK_FACE_PAIRS: 3\n15 24\n}\n", Expect::Format},
        {"unknown block", v3 + "CRACK_EDGES: 1\n1 2\n}\n", Expect::Format},
        {"front line of one token", v3 + "CRACK_FRONTS: 1\n4\n}\n", Expect::Format},
        {"front short of its ids", v3 + "CRACK_FRONTS: 1\n0 12 0 1 2 3 4 5 6 7\n 8 9\n}\n", Expect::Format},
        {"void set short of its ids", v3 + "VOID_NODES: 4\n1 2 2 3\n}\n", Expect::Format},
        {"surface block longer than the input", v3 + "SURFACE_ELEMS: 5\n 1 2 3\n}\n", Expect::Format},
        {"closed by a parenthesis", v3 + "CRACK_FRONTS: 0\n)\n", Expect::Format},
        {"input ends inside", v3 + "CRACK_FRONTS: 0\n", Expect::Format},
        {"old: wrong pair key", v2 + "PAIRS: 0\n}\n", Expect::Format},
        {"old: pair without partner", v2 + "NUM_PAIRS: 2\n1 2\n3\n}\n", Expect::NumValues},
        {"old: no count", v2 + "NUM_PAIRS:\n}\n", Expect::NumValues},
        {"old: wrong key after the pairs", v2 + "NUM_PAIRS: 0\nNUM_ELEMS: 0\n}\n", Expect::Format},
        {"old: no closing line", v2 + "NUM_PAIRS: 0\nNUM_COORDS: 0\nNUM_ELEMS: 0\nNUM_FRONTS: 0\nEND\n",
         Expect::Format},
        {"old: version 1 front short of ids",
         "CRACKFACENODES\n{\nVERSION: 1\nNUM_PAIRS: 0\nNUM_COORDS: 0\nNUM_ELEMS: 0\nNUM_FRONTS: 1\n4 1 2 3\n}\n",
         Expect::NumValues},
        {"old: version 2 front line short of ids",
         v2 + "NUM_PAIRS: 0\nNUM_COORDS: 0\nNUM_ELEMS: 0\nNUM_FRONTS: 1\n12\n1 2 3 4 5 6 7 8 9 10\n11\n}\n",
         Expect::NumValues},
        {"old: coordinates counted beyond the section", v2 + "NUM_PAIRS: 0\nNUM_COORDS: 3\n1 0 0 0\n}\n",
         Expect::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        CrackFaceNodes record;
        // Cleared only when Read returns. Without it, a section wrongly accepted would pass as a
        // Format case, because got starts with that value.
        bool thrown = true;
        Expect got = Expect::Format;
        try {
            record.Read(it);
            thrown = false;
        } catch (const CrackFaceNodes::FormatException&) {
            got = Expect::Format;
        } catch (const CrackFaceNodes::VersionException&) {
            got = Expect::Version;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            got = Expect::NumValues;
        }
        EXPECT_TRUE(thrown);
        // Cast to int so that a failure prints plain numbers for the scoped enum.
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expect));
    }
}

TEST(CrackFaceNodes, MutatedSectionsFailCleanly)
{
    for (const char* fixture : {"records/crack_face_nodes_v3.txt", "records/crack_face_nodes_v1.txt",
                                "records/crack_face_nodes_v2.txt", "records/crack_face_nodes_v1_pairs_only.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        int read = 0;
        // A mutant may be accepted or refused with one of the three exceptions below; any other
        // exception leaves the loop and fails the test.
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 250, 4122)) {
            SCOPED_TRACE(m.what);
            std::istringstream in(m.text);
            KTools::FileIterator it(in, 0);
            CrackFaceNodes record;
            try {
                record.Read(it);
                ++read;
                const std::string again = WriteText(record);
                // An accepted mutant may have lost all its crack data. Write then gives an empty
                // string, which holds no section to read back.
                if (!again.empty()) {
                    EXPECT_EQ(WriteText(ReadText(again)), again);
                }
            } catch (const CrackFaceNodes::FormatException&) {
            } catch (const CrackFaceNodes::VersionException&) {
            } catch (const KTools::FileIterator::NumValuesExc&) {
            }
        }
        // Counted per fixture: if every mutant were refused, the write and reread steps would
        // never have run.
        EXPECT_GT(read, 0);
    }
}

}  // namespace
