/*
 * Exercises both template sections by writing records to strings, reading them back and comparing
 * fields and text. Version-1 node sections are also read, to check the front nodes derived from
 * slice positions, and malformed texts must end in one of the readers' own exceptions. Where a
 * text comes from a fixture or a mutation, the comparison starts from the first rewritten text,
 * since the writer puts optional lines in its own order and leaves some values out. The coordinate
 * tests add the stream's precision and locale, the tolerance, and the rule that the first front
 * holding a node decides a match.
 */
#include "records/fronts/template_nodes.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// Copies into a standard vector, which the test macros can compare and print element by element.
std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

List<int> Range(int first, int count)
{
    List<int> ids;
    for (int i = 0; i < count; ++i) ids.Append(first + i);
    return ids;
}

std::string WriteText(const TemplateNodes& nodes)
{
    std::ostringstream out;
    nodes.Write(out);
    return out.str();
}

// Exceptions of Read pass through to the caller. The text may begin with the keyword line or with
// the bracket line.
TemplateNodes ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    TemplateNodes nodes;
    nodes.Read(it);
    return nodes;
}

// Has one line for each field of FrontData; a field added to the struct needs one here too, or its
// loss in a round trip goes unnoticed.
void ExpectSameFront(const TemplateNodes::FrontData& a, const TemplateNodes::FrontData& b)
{
    EXPECT_EQ(a.frontId, b.frontId);
    EXPECT_EQ(a.linear, b.linear);
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_EQ(a.startElemId, b.startElemId);
    EXPECT_EQ(Vec(a.nodes), Vec(b.nodes));
    EXPECT_EQ(Vec(a.frontNodes), Vec(b.frontNodes));
    EXPECT_EQ(a.rings, b.rings);
    EXPECT_EQ(a.circ, b.circ);
    EXPECT_EQ(a.closed, b.closed);
    EXPECT_EQ(a.symmetric, b.symmetric);
    EXPECT_EQ(a.stride, b.stride);
    EXPECT_EQ(a.notch, b.notch);
    EXPECT_EQ(a.tets, b.tets);
    EXPECT_EQ(a.cornerStride, b.cornerStride);
    EXPECT_EQ(a.midStride, b.midStride);
    EXPECT_EQ(Vec(a.ringStarts), Vec(b.ringStarts));
}

void ExpectSame(const TemplateNodes& a, const TemplateNodes& b)
{
    // A differing count ends this helper at once, so the loop never indexes past the end of b.
    ASSERT_EQ(a.fronts.Count(), b.fronts.Count());
    for (int f = 0; f < a.fronts.Count(); ++f) {
        SCOPED_TRACE(::testing::Message() << "front " << f);
        ExpectSameFront(a.fronts[f], b.fronts[f]);
    }
}

// Fronts of 0, 10 and 15 template nodes, with and without the optional attributes.
TemplateNodes ThreeFronts()
{
    TemplateNodes nodes;
    nodes.AddFront(0, 0, 0, -1, List<int>(), List<int>(), 0, 0, false, false, 1, 0, false, 0, 0, List<int>());
    // Sets every optional attribute. The strides are those of 2 rings and 4 divisions: 2 * (3 * 4
    // - 1) + 1 = 23 for a corner slice and 2 * 4 + 1 = 9 for a mid slice.
    nodes.AddFront(1, 0, 3, 7, Range(11, 10), Range(11, 2), 2, 4, true, true, 1, 1, true, 23, 9,
                   List<int>{1, 9, 17});
    // A linear of 1 and a stride of 2 differ from the defaults, so a value dropped from the
    // "FRONT:" line would show. The start id is -1 because ids of 1 or less are not written and
    // come back as -1.
    nodes.AddFront(2, 1, 5, -1, Range(101, 15), Range(101, 15), 1, 2, false, false, 2, 0, false, 0, 0,
                   List<int>());
    return nodes;
}

TEST(TemplateNodes, FrontsOfZeroTenAndFifteenNodesRoundTripExactly)
{
    const TemplateNodes nodes = ThreeFronts();
    const std::string text = WriteText(nodes);
    // 0 nodes: the count line only; 10: one full line; 15: a line of ten and one of five.
    EXPECT_NE(text.find("FRONT: 0 0 0 0 1\nNODES: 0\nFRONT_NODES: 0\nRINGS: 0\nCIRC: 0\nFRONT: 1"),
              std::string::npos);
    EXPECT_NE(text.find("NODES: 10\n 11 12 13 14 15 16 17 18 19 20\nFRONT_NODES: 2\n 11 12\n"), std::string::npos);
    EXPECT_NE(text.find("NODES: 15\n 101 102 103 104 105 106 107 108 109 110\n 111 112 113 114 115\n"),
              std::string::npos);
    // The match runs from "CIRC:" to the next "FRONT:" line, so it fixes the order of the optional
    // lines and shows that nothing else stands between them.
    EXPECT_NE(text.find("CIRC: 4\nSYMMETRIC:\nNOTCH:\nTETS:\nSTART_ELEM_ID: 7\nCORNER_STRIDE: 23\nMID_STRIDE: 9\n"
                        "RING_STARTS: 1 9 17\nFRONT: 2 1 5 0 2\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(0, 41), "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 3\n");
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");

    const TemplateNodes back = ReadText(text);
    ExpectSame(back, nodes);
    // Equal text as well as equal fields: a value the writer leaves out would escape the text
    // check alone.
    EXPECT_EQ(WriteText(back), text);
}

TEST(TemplateNodes, OptionalLinesReadInAnyOrderAndUnknownOnesAreSkipped)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/template_nodes_v2.txt"));
    const TemplateNodes nodes = ReadText(text);
    ASSERT_EQ(nodes.fronts.Count(), 2);
    const TemplateNodes::FrontData& first = nodes.fronts[0];
    EXPECT_EQ(first.frontId, 0);
    EXPECT_EQ(first.layers, 5);
    EXPECT_TRUE(first.closed);
    EXPECT_EQ(first.stride, 1);
    EXPECT_EQ(Vec(first.nodes), Vec(Range(101, 12)));
    // A version-2 section lists its front nodes, so these are read as they stand and not worked
    // out from rings and circ.
    EXPECT_EQ(Vec(first.frontNodes), (std::vector<int>{101, 106, 111}));
    EXPECT_EQ(first.rings, 2);
    EXPECT_EQ(first.circ, 4);
    EXPECT_TRUE(first.symmetric);
    EXPECT_TRUE(first.tets);
    EXPECT_EQ(first.notch, 0);
    EXPECT_EQ(first.startElemId, 7);
    EXPECT_EQ(first.cornerStride, 23);
    EXPECT_EQ(first.midStride, 9);
    EXPECT_EQ(Vec(first.ringStarts), (std::vector<int>{1, 9, 17}));

    // A "FRONT:" line with three values and no optional lines but one.
    const TemplateNodes::FrontData& second = nodes.fronts[1];
    EXPECT_EQ(second.frontId, 3);
    EXPECT_FALSE(second.closed);
    EXPECT_EQ(second.stride, 1);
    EXPECT_EQ(second.notch, 1);
    EXPECT_FALSE(second.symmetric);
    EXPECT_FALSE(second.tets);
    // With no "START_ELEM_ID:" line the field keeps the default of the struct, as do the strides
    // and ring starts below.
    EXPECT_EQ(second.startElemId, -1);
    EXPECT_EQ(second.cornerStride, 0);
    EXPECT_EQ(second.midStride, 0);
    EXPECT_EQ(second.ringStarts.Count(), 0);

    // The fixture itself is not compared with the output: its unknown lines are not kept and its
    // optional lines may stand in another order. From the first rewriting on, the text must no
    // longer change.
    const std::string again = WriteText(nodes);
    ExpectSame(ReadText(again), nodes);
    EXPECT_EQ(WriteText(ReadText(again)), again);
}

TEST(TemplateNodes, StartElementIdAboveOneOnlyIsStored)
{
    // The writer's condition is start > 1, so 1 and 2 are the values on either side of it. The
    // first three all come back as -1, even 0 and 1, while 2 and 7 come back unchanged.
    for (const int start : {-1, 0, 1, 2, 7}) {
        SCOPED_TRACE(start);
        TemplateNodes nodes;
        nodes.AddFront(0, 0, 1, start, Range(1, 3), Range(1, 1), 1, 1, false, false, 1, 0, false, 0, 0, List<int>());
        const TemplateNodes back = ReadText(WriteText(nodes));
        EXPECT_EQ(back.fronts[0].startElemId, start > 1 ? start : -1);
    }
}

TEST(TemplateNodes, VersionOneDerivesTheFrontNodes)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/template_nodes_v1.txt"));
    const TemplateNodes nodes = ReadText(text);
    ASSERT_EQ(nodes.fronts.Count(), 2);

    // Stride 1, circ 4, rings 2, 5 layers: corner stride 23, mid stride 9; slices at 0, 23, 32,
    // 55 and 64, and the last slice is the first again.
    const TemplateNodes::FrontData& loop = nodes.fronts[0];
    EXPECT_EQ(loop.frontId, 4);
    EXPECT_EQ(loop.rings, 2);
    EXPECT_EQ(loop.circ, 4);
    EXPECT_EQ(loop.stride, 1);
    // The largest position asked for is 64, so 65 is the smallest node count this template can
    // have without being refused.
    EXPECT_EQ(loop.nodes.Count(), 65);
    // There are (5 - 1) / 2 = 2 steps of 23 + 9 = 32. Step 0 gives positions 0 and 23, step 1
    // gives 32 and 55, and after the loop 2 * 32 = 64 is added.
    EXPECT_EQ(Vec(loop.frontNodes), (std::vector<int>{1000, 1023, 1032, 1055, 1000}));
    // The derivation sets the flag when the last front node equals the first, here 1000, whatever
    // the "FRONT:" line says.
    EXPECT_TRUE(loop.closed);

    // Stride 2, circ 2, rings 0 (a count of 0 leaves the default), 6 layers: two slices of
    // step 11, each giving the positions d, d + 5 and d + 6.
    const TemplateNodes::FrontData& open = nodes.fronts[1];
    EXPECT_EQ(open.frontId, 7);
    EXPECT_EQ(open.rings, 0);
    EXPECT_EQ(open.circ, 2);
    EXPECT_EQ(open.stride, 2);
    // Two slices come from 6 / 3, and the step is 2 * 0 + 11 = 11, so d is 0 and then 11. This
    // branch adds no node after the loop and does not compare the ends, so closed stays as the
    // "FRONT:" line gave it.
    EXPECT_EQ(Vec(open.frontNodes), (std::vector<int>{2000, 2005, 2006, 2011, 2016, 2017}));
    EXPECT_FALSE(open.closed);

    // Written again as version 2, the derived front nodes are kept.
    const std::string again = WriteText(nodes);
    ExpectSame(ReadText(again), nodes);
    EXPECT_EQ(WriteText(ReadText(again)), again);
}

TEST(TemplateNodes, EmptyAndMalformedSections)
{
    EXPECT_EQ(ReadText("TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 0\n}\n").fronts.Count(), 0);
    // The keyword line already taken by the caller.
    EXPECT_EQ(ReadText("{\nVERSION: 2\nNUM_FRONTS: 0\n)\n").fronts.Count(), 0);

    enum class Expect { Format, Version, NumValues };
    struct Case {
        const char* name;
        std::string text;
        Expect expect;
    };
    // Three values on the "FRONT:" line are enough: closed and stride keep their defaults. Each
    // case that uses this head goes on with the "NODES:" line.
    const std::string head = "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONT: 0 0 3\n";
    // Five layers at the default stride of 1 make two steps along the front, so the derivation
    // enters its loop and its checks of step and position are reached.
    const std::string v1 = "TEMPLATENODES\n{\nVERSION: 1\nNUM_FRONTS: 1\nFRONT: 0 0 5\n";
    // A missing token gives NumValues, a missing or wrong line gives Format. In the version-1
    // cases, 1 ring and 3 divisions make a corner stride of 1 * (3 * 3 - 1) + 1 = 9, and position
    // 9 is outside a list of 3 nodes. With -3 rings and 2 divisions the step is 2 * -3 + 6 = 0,
    // refused before any node is taken. With no nodes at all, even position 0 is outside the list.
    const std::vector<Case> cases = {
        {"version 3", "TEMPLATENODES\n{\nVERSION: 3\nNUM_FRONTS: 0\n}\n", Expect::Version},
        {"no version", "TEMPLATENODES\n{\nNUM_FRONTS: 0\n}\n", Expect::Format},
        {"value line short of ids", head + "NODES: 3\n 1 2\nFRONT_NODES: 0\nRINGS: 1\nCIRC: 1\n}\n", Expect::NumValues},
        {"no front nodes line", head + "NODES: 0\nRINGS: 1\nCIRC: 1\n}\n", Expect::Format},
        {"rings without value", head + "NODES: 0\nFRONT_NODES: 0\nRINGS:\nCIRC: 1\n}\n", Expect::NumValues},
        {"start element id without value", head + "NODES: 0\nFRONT_NODES: 0\nRINGS: 1\nCIRC: 1\nSTART_ELEM_ID:\n}\n",
         Expect::NumValues},
        {"front line of another key", "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONTS: 0 0 3\n}\n",
         Expect::Format},
        {"input ends among the optional lines", head + "NODES: 0\nFRONT_NODES: 0\nRINGS: 1\nCIRC: 1\nTETS:\n",
         Expect::Format},
        {"input ends among the value lines", head + "NODES: 30\n 1 2 3 4 5 6 7 8 9 10\n", Expect::Format},
        {"negative node count", head + "NODES: -3\nFRONT_NODES: 0\nRINGS: 1\nCIRC: 1\n}\n", Expect::Format},
        {"closed by another line", "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 0\nEND\n", Expect::Format},
        {"version 1 positions beyond the nodes", v1 + "NODES: 3\n 1 2 3\nRINGS: 1\n 1\nCIRC: 1\n 3\n}\n",
         Expect::Format},
        {"version 1 positions that do not advance",
         v1 + "NODES: 10\n 1 2 3 4 5 6 7 8 9 10\nRINGS: 1\n -3\nCIRC: 1\n 2\n}\n", Expect::Format},
        {"version 1 without nodes", v1 + "NODES: 0\nRINGS: 0\nCIRC: 0\n}\n", Expect::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        TemplateNodes nodes;
        // Kept apart from got, whose starting value is Format: without this flag a text read
        // without complaint would pass for a refused one in the Format cases.
        bool thrown = true;
        Expect got = Expect::Format;
        try {
            // Only the three kinds caught below are accepted; an exception of another type leaves
            // the loop and fails the test.
            nodes.Read(it);
            thrown = false;
        } catch (const TemplateNodes::FormatException&) {
            got = Expect::Format;
        } catch (const TemplateNodes::VersionException&) {
            got = Expect::Version;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            got = Expect::NumValues;
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expect));
    }
}

// A section closed by ")" ends its last front there: the scan of the optional lines must not run
// on into the next section and take its "FRONT:" line for one of this section's.
TEST(TemplateNodes, ParenthesisClosesTheLastFrontsOptionalLines)
{
    // The second section has a "FRONT:" line of its own, with the same id 5, which a scan running
    // past ")" would stop at.
    std::istringstream in(
        "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONT: 5 0 3\nNODES: 1\n 9\nFRONT_NODES: 1\n 9\n"
        "RINGS: 1\nCIRC: 2\nTETS:\n)\nTEMPLATENODECOORDS\n{\nVERSION: 2\nNUM_FRONTS: 1\nTOLERANCE: 1\n"
        "FRONT: 5\nNODES: 0\n}\n");
    KTools::FileIterator it(in, 0);
    TemplateNodes nodes;
    nodes.Read(it);
    ASSERT_EQ(nodes.fronts.Count(), 1);
    EXPECT_TRUE(nodes.fronts[0].tets);
    // The scan of the optional lines puts ")" back and Read takes it again as the closing line, so
    // it is the current line on return.
    EXPECT_TRUE(it[0] == ")");
    // One step further must be the next keyword; anything else would mean that Read had taken
    // lines beyond its own section.
    it.NextLine();
    EXPECT_TRUE(it[0] == "TEMPLATENODECOORDS");
}

TEST(TemplateNodes, MutatedSectionsFailCleanly)
{
    for (const char* fixture : {"records/template_nodes_v2.txt", "records/template_nodes_v1.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        int read = 0;
        // A mutated text may still be a well-formed section, so both outcomes are allowed: a
        // complete read, or one of the three exceptions named below.
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4121)) {
            SCOPED_TRACE(m.what);
            std::istringstream in(m.text);
            KTools::FileIterator it(in, 0);
            TemplateNodes nodes;
            try {
                nodes.Read(it);
                ++read;
                const std::string again = WriteText(nodes);
                // Text is compared, not records: a value the writer leaves out, such as a start id
                // of 1, is already gone from the first text, so only from there on must nothing
                // change.
                EXPECT_EQ(WriteText(ReadText(again)), again);
            } catch (const TemplateNodes::FormatException&) {
            } catch (const TemplateNodes::VersionException&) {
            } catch (const KTools::FileIterator::NumValuesExc&) {
            }
        }
        // If every mutation were refused, the round trip above would never have run and the test
        // would pass without checking it.
        EXPECT_GT(read, 0);
    }
}

// ----- TemplateNodeCoords -----

// A user's locale with a decimal comma and grouped thousands.
struct CommaPunct : std::numpunct<char> {
    // With these overrides 1234.5 would be written as 1.234,5 and the id 12345 as 12.345, neither
    // of which a reader of plain numbers takes back as the same value.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

std::string WriteCoords(const TemplateNodeCoords& coords, std::streamsize precision)
{
    std::ostringstream out;
    // Write keeps the precision it finds, so it has to be chosen here, before the call.
    out.precision(precision);
    coords.Write(out);
    return out.str();
}

TemplateNodeCoords ReadCoords(const std::string& text)
{
    std::istringstream in(text);
    TemplateNodeCoords coords;
    // Read sets up its own line iterator on the stream, so none is made here as for the node
    // section.
    coords.Read(in);
    return coords;
}

// Doubles are compared exactly, so this holds only for values that survive the precision they were
// written with.
void ExpectSameCoords(const TemplateNodeCoords& a, const TemplateNodeCoords& b)
{
    EXPECT_EQ(a.tolerance, b.tolerance);
    ASSERT_EQ(a.fronts.Count(), b.fronts.Count());
    for (int f = 0; f < a.fronts.Count(); ++f) {
        EXPECT_EQ(a.fronts[f].frontId, b.fronts[f].frontId);
        ASSERT_EQ(a.fronts[f].coords.Count(), b.fronts[f].coords.Count());
        // Going through the ids of one side is enough: ids are unique within a dictionary and the
        // counts are equal, so none can be left over on the other.
        for (auto c = a.fronts[f].coords.Begin(); c.Valid(); c.Next()) {
            const Vec3D* other = b.fronts[f].coords.Lookup(c.Key());
            // Must stop the helper, since the pointer is followed in the next lines.
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->x, c.Value().x);
            EXPECT_EQ(other->y, c.Value().y);
            EXPECT_EQ(other->z, c.Value().z);
        }
    }
}

TEST(TemplateNodeCoords, FixtureReadsAndWritesAsAFixedPoint)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/template_node_coords.txt"));
    std::istringstream in(text);
    std::string keyword;
    std::getline(in, keyword);   // the database reader has taken the keyword line
    TemplateNodeCoords coords;
    // The first line Read meets here is the bracket line; ReadCoords on a rewritten text below
    // covers the other start, with the keyword line still to come.
    coords.Read(in);
    EXPECT_EQ(coords.tolerance, 0.25);
    ASSERT_EQ(coords.fronts.Count(), 2);
    EXPECT_EQ(coords.fronts[0].frontId, 0);
    EXPECT_EQ(coords.fronts[0].coords.Count(), 3);
    EXPECT_EQ(coords.fronts[1].frontId, 1);
    ASSERT_NE(coords.fronts[1].coords.Lookup(8), nullptr);
    EXPECT_EQ(coords.fronts[1].coords.Lookup(8)->z, 2e-07);

    // Six digits are enough for the fixture's numbers to come back exactly, so the record
    // comparison holds at both precisions. A fixture value with more digits would fail at 6.
    for (const std::streamsize precision : {6, 15}) {
        SCOPED_TRACE(precision);
        const std::string again = WriteCoords(coords, precision);
        ExpectSameCoords(ReadCoords(again), coords);
        EXPECT_EQ(WriteCoords(ReadCoords(again), precision), again);
    }
}

TEST(TemplateNodeCoords, WritesAtThePrecisionInForceAndKeepsTheStreamState)
{
    TemplateNodeCoords coords;
    coords.tolerance = 1.0 / 3.0;
    coords.fronts.AppendDefault();
    coords.fronts[0].frontId = 2;
    coords.fronts[0].coords.Insert(4, Vec3D(0.1, -2.5, 1e-20));

    std::ostringstream out;
    out.precision(15);
    // In fixed notation 0.1 would get fifteen decimals and 1e-20 would become zeros. The expected
    // text shows the general format in use inside the section, and the flag must be set again
    // afterwards.
    out << std::fixed;
    coords.Write(out);
    EXPECT_EQ(out.str(), "TEMPLATENODECOORDS\n{\nVERSION: 2\nNUM_FRONTS: 1\nTOLERANCE: 0.333333333333333\n"
                         "FRONT: 2\nNODES: 1\n 4 0.1 -2.5 1e-20\n}\n");
    EXPECT_EQ(out.precision(), 15);
    EXPECT_TRUE((out.flags() & std::ios_base::fixed) != 0);

    // Numbers are written in the "C" locale whatever the stream's, which it keeps.
    std::ostringstream local;
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    local.imbue(std::locale(std::locale::classic(), new CommaPunct));
    local.precision(15);
    // Both numbers have more than three digits before the point, so grouping would show in the id
    // as well as in the coordinate.
    coords.fronts[0].coords.Insert(12345, Vec3D(1234.5, 0, 0));
    coords.Write(local);
    EXPECT_NE(local.str().find("\n 12345 1234.5 0 0\n"), std::string::npos);
    EXPECT_NE(local.str().find("TOLERANCE: 0.333333333333333\n"), std::string::npos);
    // The stream must still have its own locale after the call.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(local.getloc()).decimal_point(), ',');

    // Repeated node ids: the later coordinates stay.
    const TemplateNodeCoords repeated = ReadCoords(
        "{\nVERSION: 1\nNUM_FRONTS: 1\nTOLERANCE: 1\nFRONT: 0\nNODES: 2\n 3 1 1 1\n 3 2 2 2\n}\n");
    // The "NODES:" value counts lines, not distinct ids: both lines are read, and one entry
    // remains.
    ASSERT_EQ(repeated.fronts[0].coords.Count(), 1);
    EXPECT_EQ(repeated.fronts[0].coords.Lookup(3)->x, 2.0);
}

TEST(TemplateNodeCoords, MatchesAgainstTheFirstFrontHoldingTheNode)
{
    const TemplateNodeCoords coords =
        ReadCoords(KelTest::ReadFile(KelTest::TestData("records/template_node_coords.txt")));
    struct Case {
        const char* name;
        int node;
        Vec3D point;
        bool matches;
    };
    // The fixture's tolerance is 0.25, which binary doubles hold exactly, so the second case lies
    // on the limit itself and tests that the comparison is "at most". For node 7 the search
    // returns at the first front holding it, so a mismatch there is final.
    const Case cases[] = {
        {"stored point", 5, Vec3D(0, 0.5, 1), true},
        {"exactly at the tolerance", 5, Vec3D(0.25, 0.5, 1), true},
        {"just beyond the tolerance", 5, Vec3D(0.2500001, 0.5, 1), false},
        {"in two fronts: the first decides", 7, Vec3D(1, 0.5, 1), true},
        {"in two fronts: the second is not asked", 7, Vec3D(1, 1, 1), false},
        {"in the second front only", 8, Vec3D(1.25, -0.5, 0), true},
        {"in the second front only, off", 8, Vec3D(1.25, -0.8, 0), false},
        {"unknown node", 9, Vec3D(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coords.Matches(c.node, c.point), c.matches);
    }
}

TEST(TemplateNodeCoords, BuildTakesTheModelsCoordinatesAndHalfItsShortestEdge)
{
    KTools::FemModel empty;
    TemplateNodes nodes;
    // Node 1 is listed twice; the repeat is skipped, so this front stores two positions.
    nodes.AddFront(3, 0, 1, -1, List<int>{1, 2, 1}, List<int>{1}, 1, 1, false, false, 1, 0, false, 0, 0,
                   List<int>());
    // Node 2 belongs to both fronts and is stored in each. Node 99 is not in the model, so it is
    // reported once and left out, and the front keeps one entry.
    nodes.AddFront(4, 0, 1, -1, List<int>{2, 99}, List<int>{2}, 1, 1, false, false, 1, 0, false, 0, 0, List<int>());
    empty.AddNode(1, Vec3D(0, 0, 0), 0);
    empty.AddNode(2, Vec3D(1, 2, 3), 0);

    TemplateNodeCoords coords;
    ::testing::internal::CaptureStderr();
    coords.Build(nodes, empty);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Unknown template node: 99\n");
    // Without an edge length above 0 the tolerance falls back to kMinTolerance instead of becoming
    // 0.
    EXPECT_EQ(coords.tolerance, 1e-15);   // a model without elements
    ASSERT_EQ(coords.fronts.Count(), 2);
    EXPECT_EQ(coords.fronts[0].frontId, 3);
    EXPECT_EQ(coords.fronts[0].coords.Count(), 2);
    EXPECT_EQ(coords.fronts[1].frontId, 4);
    EXPECT_EQ(coords.fronts[1].coords.Count(), 1);
    EXPECT_EQ(coords.fronts[1].coords.Lookup(2)->z, 3.0);

    // One 8-node brick with edges 2, 3 and 4 long: the tolerance is half the shortest.
    KTools::FemModel brick;
    List<int> corners;
    for (int c = 0; c < 8; ++c) {
        // Bit 2 of c selects x, bit 1 y and bit 0 z: c = 1 puts node 2 at (0, 0, 4), and c = 6
        // puts node 7 at (2, 3, 0).
        brick.AddNode(c + 1, Vec3D(2.0 * ((c >> 2) & 1), 3.0 * ((c >> 1) & 1), 4.0 * (c & 1)), 0);
        corners.Append(c + 1);
    }
    brick.AddElem(1, 1, KTools::FemModel::kBrick8, corners);
    ::testing::internal::CaptureStderr();
    // Built into the record already filled above: the old fronts are cleared, so node 2 now has
    // the brick's position. The brick lacks node 99 too, so the message comes again and is
    // captured to keep it out of the test output.
    coords.Build(nodes, brick);
    ::testing::internal::GetCapturedStderr();
    // Half of the edge of 2.
    EXPECT_EQ(coords.tolerance, 1.0);
    // Node 2 is corner 1 of the brick, at (0, 0, 4).
    EXPECT_TRUE(coords.Matches(2, Vec3D(0, 0, 4.5)));
    // The point is 1.5 away from the stored one, beyond the tolerance of 1; the one before it is
    // 0.5 away.
    EXPECT_FALSE(coords.Matches(2, Vec3D(0, 0, 5.5)));
}

TEST(TemplateNodeCoords, MutatedSectionsFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/template_node_coords.txt"));
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4122)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        TemplateNodeCoords coords;
        try {
            coords.Read(in);
            ++read;
            const std::string again = WriteCoords(coords, 15);
            // The first writing rounds to 15 digits; a decimal of that length normally survives
            // the way through a double and back, so the second text must equal the first.
            EXPECT_EQ(WriteCoords(ReadCoords(again), 15), again);
        } catch (const TemplateNodeCoords::FormatException&) {
        } catch (const TemplateNodeCoords::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Makes sure that at least one mutated text was read to its end and went through the
    // comparison.
    EXPECT_GT(read, 0);
}

}  // namespace
