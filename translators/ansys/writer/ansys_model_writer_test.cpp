/*
 * Checks the deck writer in two ways: by reading its output back into a second model, and by
 * cutting the text into fixed-width fields that are compared with the model or with literal
 * records. Write turns a model into deck text, ReadText sends text through a file to the reader,
 * and ParseBlock decodes a node or element block without using the reader. The parameterised tests
 * run on box decks from the test data, while the later ones build a single 20-node brick by hand
 * or need no mesh. Two tests call AnsysModelWriter directly, because id compression and the stored
 * job name are easier to check there than in a whole deck.
 */
#include "translators/ansys/writer/ansys_model_writer.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Blank lines inside the text are kept, so offsets counted from a block header stay true. The
// newline that ends the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A failed write is recorded without stopping the test, and whatever text was produced is still
// returned. The default empty name gives the header without job lines.
std::string Write(FemModel& model, AnsysOutOptions& options, int mode, const String& name = String())
{
    std::ostringstream out;
    EXPECT_TRUE(WriteAnsysModel(out, model, options, mode, name));
    return out.str();
}

// The reader takes a path, so the text must go through a file first. The tag picks the directory,
// and callers that run once per deck add the deck name to it.
void ReadText(FemModel& model, const std::string& text, const std::string& tag)
{
    const std::string path = KelTest::TempDir(tag) + "/deck.cdb";
    KelTest::WriteFile(path, text);
    ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
}

// Same value to 13 significant digits.
bool Near13(double a, double b) { return std::abs(a - b) <= 5e-13 * std::max(1.0, std::max(std::abs(a), std::abs(b))); }

List<int> SetIds(const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return ids;
}

// Walks a and looks each key up in b. As the counts are asserted equal first, finding every key of
// a also proves that b holds no extra node or element. A fatal assertion leaves only this
// function, so the calling test goes on with its next statement.
void ExpectSameModels(const FemModel& a, const FemModel& b)
{
    ASSERT_EQ(a.nodes.Count(), b.nodes.Count());
    for (auto it = a.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* other = b.nodes.Lookup(it.Key());
        ASSERT_NE(other, nullptr) << "node " << it.Key();
        EXPECT_TRUE(Near13(it.Value().position.x, other->position.x)) << "node " << it.Key();
        EXPECT_TRUE(Near13(it.Value().position.y, other->position.y)) << "node " << it.Key();
        EXPECT_TRUE(Near13(it.Value().position.z, other->position.z)) << "node " << it.Key();
    }
    // Node order counts here: the lists must agree position by position, not just as sets. Lengths
    // are asserted first so that the index loop stays inside both lists.
    ASSERT_EQ(a.elems.Count(), b.elems.Count());
    for (auto it = a.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem* other = b.elems.Lookup(it.Key());
        ASSERT_NE(other, nullptr) << "element " << it.Key();
        EXPECT_EQ(it.Value().type, other->type) << "element " << it.Key();
        ASSERT_EQ(it.Value().nodes.Count(), other->nodes.Count()) << "element " << it.Key();
        for (int i = 0; i < it.Value().nodes.Count(); ++i)
            EXPECT_EQ(it.Value().nodes[i], other->nodes[i]) << "element " << it.Key() << " node " << i;
    }
    // Sets are matched by name, since a set may get another id when the deck is read back. What is
    // compared for each pair is the number of members.
    ASSERT_EQ(a.nodeSets.Count(), b.nodeSets.Count());
    for (auto it = a.nodeSetNames.Begin(); it.Valid(); it.Next()) {
        const int* id = b.nodeSetNames.Lookup(it.Key());
        ASSERT_NE(id, nullptr) << it.Key().CStr();
        const List<int> left = SetIds(*a.nodeSets.Lookup(it.Value()));
        const List<int> right = SetIds(*b.nodeSets.Lookup(*id));
        EXPECT_EQ(left.Count(), right.Count()) << it.Key().CStr();
    }
    // A section's own element set ("section_elset_N") is not written: the reader rebuilds it
    // from the element records, so a set left behind by a section merge does not come back.
    // Every other element set must.
    auto countWritten = [](const FemModel& m) {
        // The prefix is 14 characters long, so "section_elset_3" is left out of the count while a
        // user set named "section_elset" is still counted.
        int n = 0;
        for (auto it = m.elemSets.Begin(); it.Valid(); it.Next())
            if (std::strncmp(it.Value().name.CStr(), "section_elset_", 14) != 0) ++n;
        return n;
    };
    EXPECT_EQ(countWritten(a), countWritten(b));
    for (auto it = a.elemSets.Begin(); it.Valid(); it.Next()) {
        if (std::strncmp(it.Value().name.CStr(), "section_elset_", 14) == 0) continue;
        EXPECT_TRUE(b.elemSetNames.Contains(it.Value().name)) << "element set " << it.Key() << " '" << it.Value().name.CStr() << "'";
    }
    // Every solid element lands in a section of the same material.
    for (auto it = a.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem* other = b.elems.Lookup(it.Key());
        ASSERT_NE(other, nullptr);
        // The two elements may refer to different section ids; at this point only the material
        // behind them has to agree.
        const FemModel::Section* sa = a.sections.Lookup(it.Value().section);
        const FemModel::Section* sb = b.sections.Lookup(other->section);
        ASSERT_TRUE(sa != nullptr && sb != nullptr);
        EXPECT_EQ(sa->material, sb->material) << "element " << it.Key();
    }
    // Here sections are matched by id, so a round trip must also keep the section numbers, their
    // coordinate systems and the size of their id maps.
    ASSERT_EQ(a.sections.Count(), b.sections.Count());
    for (auto it = a.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section* other = b.sections.Lookup(it.Key());
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(it.Value().material, other->material);
        EXPECT_EQ(it.Value().coordSys, other->coordSys);
        EXPECT_EQ(it.Value().idMap.Count(), other->idMap.Count());
    }
}

// The records of a block after its header, read by the Fortran-like format line printed with it:
// (Ni W) integers, optionally followed by (Me W.d) reals.
struct BlockRecord {
    // Integer fields in the order written. A blank field is stored as -1, which keeps it apart
    // from a written 0. For an element, the fields of a continuation line are appended to those of
    // the first line.
    std::vector<long> ints;
    // Stays empty for element records.
    std::vector<double> reals;
};

// Starts at the first line that begins with the keyword and takes the column widths from the line
// after it, so the same code reads blocks with eight and with ten columns per integer. Set
// elements to true for blocks whose records may run over two lines.
std::vector<BlockRecord> ParseBlock(const std::vector<std::string>& lines, const std::string& keyword, bool elements)
{
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind(keyword, 0) != 0) ++i;
    EXPECT_LT(i + 1, lines.size());
    const std::string format = lines[i + 1];
    // "(3i8,6e22.15)" or "(19i8)"
    int intCount = 0, intWidth = 0, realCount = 0, realWidth = 0;
    // "(3i8,6e22.15)" fills four values: 3, 8, 6 and 22. "(19i8)" fills two and leaves the real
    // counts at 0, which is why two fields are enough.
    const int fields = std::sscanf(format.c_str(), "(%di%d,%de%d", &intCount, &intWidth, &realCount, &realWidth);
    EXPECT_GE(fields, 2);
    std::vector<BlockRecord> records;
    for (i += 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Both end marks are looked for at column 0 only. A right-aligned -1 inside a record has
        // spaces before it and does not end the block.
        if (line.rfind("N,R5.3", 0) == 0 || line.rfind("-1", 0) == 0) break;
        BlockRecord record;
        auto readInts = [&](const std::string& text, int count) {
            // Stops at the end of the text, so a short line gives fewer integers than the format
            // allows. The tests rely on this when they check the size of ints.
            for (int k = 0; k < count && static_cast<size_t>(k * intWidth) < text.size(); ++k) {
                const std::string field = text.substr(k * intWidth, intWidth);
                record.ints.push_back(field.find_first_not_of(' ') == std::string::npos ? -1 : std::atol(field.c_str()));
            }
        };
        if (!elements) {
            readInts(line, intCount);
            for (int k = 0; k < realCount; ++k) {
                // Reals follow directly after the integers: with "(3i8,6e22.15)" the first starts
                // at column 24 and the second at 24 + 22 = 46.
                const size_t start = static_cast<size_t>(intCount * intWidth + k * realWidth);
                if (start >= line.size()) break;
                const std::string field = line.substr(start, realWidth);
                // A blank field ends the reals, so the record holds only those that were written,
                // not the six the format has room for.
                if (field.find_first_not_of(' ') == std::string::npos) break;
                record.reals.push_back(std::strtod(field.c_str(), nullptr));
            }
        } else {
            readInts(line, intCount);
            // The node-count field (9th) tells whether a second line follows.
            const long nodeCount = record.ints.size() > 8 ? record.ints[8] : 0;
            // The first line has room for 19 fields: 11 leading ones and 8 nodes. A 20-node
            // element therefore leaves 20 - 8 = 12 nodes for the next line. Advancing i here
            // consumes that line; otherwise the loop would take it for a new element.
            if (nodeCount > 8 && i + 1 < lines.size()) readInts(lines[++i], static_cast<int>(nodeCount - 8));
        }
        records.push_back(record);
    }
    return records;
}

// The parameter is the file name of a deck in the ansys test data; the list of decks is given
// where the suite is instantiated.
class BoxRoundTrip : public ::testing::TestWithParam<const char*> {};

// Comparing the two texts catches any drift in ids, order or rounding that one more pass would
// add. Comparing the models catches what both texts might have lost in the same way, which equal
// texts alone would hide.
TEST_P(BoxRoundTrip, WriteReadWriteIsAFixedPoint)
{
    FemModel original;
    ReadAnsysModel(original, String(KelTest::TestData(std::string("ansys/") + GetParam()).c_str()), kAnsysReadOrdinary, 0,
                   false);
    AnsysOutOptions options;
    const std::string first = Write(original, options, kAnsysWriteModel);
    FemModel reread;
    ReadText(reread, first, std::string("writer_rt1_") + GetParam());
    const std::string second = Write(reread, options, kAnsysWriteModel);
    EXPECT_EQ(first, second);
    ExpectSameModels(original, reread);
    FemModel third;
    ReadText(third, second, std::string("writer_rt2_") + GetParam());
    ExpectSameModels(reread, third);
}

// Checks the text against the model in memory without reading it back, so a mistake that the
// writer makes and the reader undoes still shows up here.
TEST_P(BoxRoundTrip, BlocksReparseToTheOriginalCoordinatesAndNodeLists)
{
    FemModel model;
    ReadAnsysModel(model, String(KelTest::TestData(std::string("ansys/") + GetParam()).c_str()), kAnsysReadOrdinary, 0,
                   false);
    AnsysOutOptions options;
    const std::vector<std::string> lines = Lines(Write(model, options, kAnsysWriteModel));

    const std::vector<BlockRecord> nodes = ParseBlock(lines, "NBLOCK", false);
    ASSERT_EQ(static_cast<int>(nodes.size()), model.nodes.Count());
    for (const BlockRecord& record : nodes) {
        // A node record has three integers, the first being the node id, followed by the three
        // coordinates.
        ASSERT_EQ(record.ints.size(), 3u);
        const FemModel::Node* node = model.nodes.Lookup(static_cast<int>(record.ints[0]));
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(record.reals.size(), 3u);
        EXPECT_TRUE(Near13(record.reals[0], node->position.x));
        EXPECT_TRUE(Near13(record.reals[1], node->position.y));
        EXPECT_TRUE(Near13(record.reals[2], node->position.z));
    }

    const std::vector<BlockRecord> elems = ParseBlock(lines, "EBLOCK", true);
    // Elements held apart in otherElems are written to the same block, so the record count is the
    // sum of both tables.
    ASSERT_EQ(static_cast<int>(elems.size()), model.elems.Count() + model.otherElems.Count());
    for (const BlockRecord& record : elems) {
        ASSERT_GE(record.ints.size(), 11u);
        // The element id is the 11th integer, the node count the 9th, and the node ids start at
        // the 12th.
        const int id = static_cast<int>(record.ints[10]);
        SCOPED_TRACE(id);
        List<int> asRead;
        ASSERT_TRUE(model.NativeNodeList(id, asRead));
        const List<int>* native = &asRead;
        const size_t count = static_cast<size_t>(record.ints[8]);
        // For a 20-node element this means 11 + 20 = 31 integers, which also shows that the
        // continuation line was read.
        ASSERT_EQ(record.ints.size(), 11 + count);
        std::vector<long> expected, written(record.ints.begin() + 11, record.ints.end());
        // A missing mid-side node is a blank field.
        for (int k = 0; k < native->Count(); ++k) expected.push_back(std::max((*native)[k], 0) == 0 ? -1 : (*native)[k]);
        // A brick collapsed into a tetrahedron is written in the tetrahedron's own form (10 nodes,
        // the type given to 187), so only a record of the deck's own length compares in order.
        if (written != expected) {
            // An element the deck gave inside out was turned right by the reader, and a collapsed
            // element may come out in another collapsed form of the same shape: the same nodes.
            std::sort(written.begin(), written.end());
            // Sorting has to come before std::unique, which only removes equal neighbours. A
            // collapsed list such as 1 2 3 3 5 5 5 5 shrinks to 1 2 3 5, so repeats and order no
            // longer matter, but a lost or foreign node still fails.
            std::sort(expected.begin(), expected.end());
            written.erase(std::unique(written.begin(), written.end()), written.end());
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
            EXPECT_EQ(written, expected);
        }
    }
}

// Reads one deck twice, so that the two models differ only in how the native values of their
// elements are stored.
TEST_P(BoxRoundTrip, PackedNativeValuesReadAndWriteAsTheirDictionaries)
{
    const String path(KelTest::TestData(std::string("ansys/") + GetParam()).c_str());
    FemModel packed;
    ReadAnsysModel(packed, path, kAnsysReadOrdinary, 0, false);
    FemModel unpacked;
    ReadAnsysModel(unpacked, path, kAnsysReadOrdinary, 0, false);
    ASSERT_GT(packed.elems.Count(), 0);
    ASSERT_EQ(packed.elems.Count(), unpacked.elems.Count());
    // Every solid keeps its three values packed; the other model's are made dictionaries.
    for (auto it = unpacked.elems.Begin(); it.Valid(); it.Next()) {
        ASSERT_TRUE(packed.elems.Lookup(it.Key())->values.IsPacked());
        // Calling get() is what turns the packed values into a dictionary, so the check that they
        // are no longer packed must come after it. The packed model is only asked IsPacked, which
        // leaves it as it was.
        ASSERT_NE(it.Value().values.get(), nullptr);
        EXPECT_FALSE(it.Value().values.IsPacked());
    }
    for (auto it = packed.elems.Begin(); it.Valid(); it.Next()) {
        SCOPED_TRACE(it.Key());
        const FemModel::ValueDictPtr& values = it.Value().values;
        const FemModel::ValueDict& dict = *unpacked.elems.Lookup(it.Key())->values;
        // The three entries are the two integers and the node list that are compared below.
        EXPECT_EQ(dict.Count(), 3);
        int eset = 0, rc = 0;
        // The Find calls have to answer from the packed form itself; the IsPacked check at the end
        // of the loop body fails if one of them unpacks the values.
        ASSERT_TRUE(values.FindInt("native_element_eset", eset));
        ASSERT_TRUE(values.FindInt("native_element_rc", rc));
        EXPECT_EQ(eset, FemModel::GetIntValue(dict, "native_element_eset"));
        EXPECT_EQ(rc, FemModel::GetIntValue(dict, "native_element_rc"));
        const int* data = nullptr;
        int count = 0;
        ASSERT_TRUE(values.FindIntList("native_node_list", data, count));
        const List<int>* list = AnsysMeshTest::IntListValue(unpacked.elems.Lookup(it.Key())->values, "native_node_list");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(count, list->Count());
        for (int k = 0; k < count; ++k) EXPECT_EQ(data[k], (*list)[k]);
        EXPECT_TRUE(values.IsPacked());
    }

    // The same deck from either form, and from a copy of the packed model; writing leaves the
    // solids packed.
    AnsysOutOptions options;
    const std::string fromPacked = Write(packed, options, kAnsysWriteModel);
    EXPECT_EQ(fromPacked, Write(unpacked, options, kAnsysWriteModel));
    // The copy is taken after the first write, so it also shows that a written model can be copied
    // and gives the same deck.
    FemModel copy(packed);
    EXPECT_EQ(fromPacked, Write(copy, options, kAnsysWriteModel));
    for (auto it = packed.elems.Begin(); it.Valid(); it.Next()) EXPECT_TRUE(it.Value().values.IsPacked());
    // Read back, the written deck gives the same values again.
    FemModel reread;
    ReadText(reread, fromPacked, std::string("writer_packed_") + GetParam());
    EXPECT_EQ(fromPacked, Write(reread, options, kAnsysWriteModel));
}

TEST(AnsysWriter, OneNodeSetsAreWrittenWhenTheirNodeIsUsedWhetherOrNotTheMapsAreCurrent)
{
    // The writer builds the node-to-element maps only for a one-node set: the deck is the same
    // as from a model whose maps were built before, and a node no element uses is left out.
    auto build = [](FemModel& model) {
        ReadAnsysModel(model, String(KelTest::TestData("ansys/box_hex8.cdb").c_str()), kAnsysReadOrdinary, 0, false);
        // Taken from an element's own node list, so this node is certain to be in use, whichever
        // ids the deck has.
        const int used = model.elems.Begin().Value().nodes[0];
        model.GetOrAddNodeSet("LONE_USED")->AddId(used);
        // No element refers to this new node, so a set holding only this node must not reach the
        // deck.
        model.AddNode(999999, KTools::Vec3D(9, 9, 9), 0);
        model.GetOrAddNodeSet("LONE_FREE")->AddId(999999);
    };
    FemModel lazy;
    build(lazy);
    // Without this check the test could pass for the wrong reason: if reading had already built
    // the maps, both models would take the same path through the writer.
    ASSERT_FALSE(lazy.derivedTablesCurrent);
    FemModel built;
    build(built);
    built.BuildNodeElemMap();
    AnsysOutOptions options;
    const std::string deck = Write(lazy, options, kAnsysWriteModel);
    EXPECT_EQ(deck, Write(built, options, kAnsysWriteModel));
    EXPECT_NE(deck.find("LONE_USED"), std::string::npos);
    EXPECT_EQ(deck.find("LONE_FREE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(AnsysWriter, BoxRoundTrip,
                         ::testing::Values("box_hex8.cdb", "box_hex20.cdb", "box_tet10.cdb", "box_collapsed8.cdb",
                                           "box_collapsed20.cdb"));

}  // namespace

namespace {

// A model of one 20-node brick (ids 1 to 20) in section 1, material 5.
void MakeBrick(FemModel& model)
{
    for (int id = 1; id <= 20; ++id) {
        FemModel::Node node;
        node.id = id;
        // The points lie on one straight line, so the brick has no volume. It serves tests of ids,
        // order and record layout, not of geometry.
        node.position = KTools::Vec3D(id, 0.5 * id, -id);
        model.nodes.Insert(id, node);
    }
    // Records are inserted straight into the tables, so the highest ids are set by hand to match
    // them.
    model.highestIds.node = 20;
    FemModel::Section section;
    section.id = 1;
    section.material = 5;
    model.sections.Insert(1, section);
    FemModel::Elem elem;
    elem.id = 7;
    elem.section = 1;
    elem.type = FemModel::kBrick20;
    // Node k of the list has id k + 1, so the ids in a written record directly show how the writer
    // reorders the nodes.
    for (int id = 1; id <= 20; ++id) elem.nodes.Append(id);
    model.elems.Insert(7, elem);
    model.highestIds.elem = 7;
}

// A deck may name ids up to the top of the int range: each record is written once, in
// ascending id order (this wrapped past the largest int and walked the range id by id).
TEST(AnsysWriter, IdsAtTheTopOfTheIntRangeAreWrittenOnceInOrder)
{
    FemModel model;
    MakeBrick(model);
    // The largest int, 2147483647, has ten digits, so the fields read below are ten columns wide
    // instead of eight.
    const int top = std::numeric_limits<int>::max();
    FemModel::Elem far = *model.elems.Lookup(7);
    far.id = top;
    model.elems.Insert(top, far);
    model.AddNode(top, KTools::Vec3D(1.0, 2.0, 3.0), 0);
    AnsysOutOptions options;
    const std::vector<std::string> lines = Lines(Write(model, options, kAnsysWriteModel));
    const auto nodes = std::find(lines.begin(), lines.end(), "NBLOCK,6,SOLID");
    const auto nodesEnd = std::find(lines.begin(), lines.end(), "N,R5.3,LOC,     -1,");
    ASSERT_NE(nodes, lines.end());
    ASSERT_NE(nodesEnd, lines.end());
    // The distance covers the block line, the format line and 21 nodes: the brick's 20 and the one
    // at the top of the range.
    ASSERT_EQ(nodesEnd - nodes, 2 + 21);
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(std::atoll((nodes + 2 + k)->substr(0, 10).c_str()), k < 20 ? k + 1 : top) << k;
    const auto elems = std::find(lines.begin(), lines.end(), "EBLOCK,19,SOLID");
    ASSERT_NE(elems, lines.end());
    // Seven lines are needed: block line, format line, two lines for each of the two 20-node
    // elements, and the closing -1.
    ASSERT_GE(lines.end() - elems, 7);
    EXPECT_EQ(*(elems + 6), "-1");
    // The element id is the 11th field, so it starts at column 10 * 10 = 100. The second element
    // begins two lines further on.
    EXPECT_EQ(std::atoll((elems + 2)->substr(100, 10).c_str()), 7);
    EXPECT_EQ(std::atoll((elems + 4)->substr(100, 10).c_str()), top);
}

TEST(AnsysWriter, CompressIdListRangeEncodes)
{
    struct Case {
        std::vector<int> in, out;
    };
    // A negative entry closes a range begun by the entry before it: 1, -3 stands for 1, 2, 3. A
    // pair is shortened only at the end of the list: {1, 2} gives {1, -2}, but {1, 2, 4} stays as
    // it is. Input may be unsorted and hold duplicates, as {3, 1, 2, 2, 3} shows.
    const Case kCases[] = {
        {{1, 2, 3, 5, 6, 7}, {1, -3, 5, -7}}, {{1, 2, 4}, {1, 2, 4}}, {{4, 6, 7}, {4, 6, -7}},
        {{1, 2}, {1, -2}},                    {{5}, {5}},           {{3, 1, 2, 2, 3}, {1, -3}},
        {{1, 2, 3, 5}, {1, -3, 5}},           {{}, {}},
    };
    FemModel model;
    AnsysOutOptions options;
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteModel);
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        List<int> ids;
        for (int id : c.in) ids.Append(id);
        // The list is rewritten in place, so the result is read from the same variable.
        writer.CompressIdList(ids);
        std::vector<int> got;
        for (int i = 0; i < ids.Count(); ++i) got.push_back(ids[i]);
        EXPECT_EQ(got, c.out);
    }
}

TEST(AnsysWriter, DefaultElementTypesAndQuadraticBrickRecord)
{
    FemModel model;
    MakeBrick(model);
    AnsysOutOptions options;
    const std::vector<std::string> lines = Lines(Write(model, options, kAnsysWriteModel));
    // The order of these lines fixes the type numbers used in element records: 185 is 1, 186 is 2
    // and 187 is 3.
    const auto et = std::find(lines.begin(), lines.end(), "ET, 1, 185");
    ASSERT_NE(et, lines.end());
    EXPECT_EQ(*(et + 1), "ET, 2, 186");
    EXPECT_EQ(*(et + 2), "ET, 3, 187");
    const auto block = std::find(lines.begin(), lines.end(), "EBLOCK,19,SOLID");
    ASSERT_NE(block, lines.end());
    EXPECT_EQ(*(block + 1), "(19i8)");
    // The leading 5 is the section's material and the 2 is the number given to 186; 20 is the node
    // count and 7 the element id. The eight corner nodes follow in the writer's order, and the
    // twelve mid-side nodes fill the next line.
    EXPECT_EQ(*(block + 2), "       5       2       1       0       0       0       0       0      20       0       7"
                            "       2       6       5       1       4       8       7       3");
    EXPECT_EQ(*(block + 3), "      18      11      17       9      20      12      19      10      14      16      15      13");
    EXPECT_EQ(*(block + 4), "-1");
}

// Node records against printf's own fields ("%*d", "%21.12e" in the "C" locale), for numbers
// whose digits round up into a new power of ten, the extremes of the double range, signed zero,
// a subnormal (written 0, as every deck writes it), infinity and NaN, in eight and (with an id
// past eight columns) ten columns.
TEST(AnsysWriter, NodeRecordsMatchPrintfFieldsForAwkwardNumbers)
{
    // Rounding to twelve decimals can change the exponent: 9.99999999999951 has to come out as
    // 1.000000000000e+01.
    const double values[] = {0.0,
                             -0.0,
                             2.0 / 3.0,
                             -9.9999999999995e-5,
                             9.99999999999951,
                             123456.789012345678,
                             1.7976931348623157e308,
                             -2.2250738585072014e-308,
                             4.9406564584124654e-324,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // 99 fits eight columns, while the nine digits of 123456789 widen the integer fields of the
    // whole block to ten. Both lie above the ids given to the values, so this node is written
    // last.
    for (const int lastId : {99, 123456789}) {
        FemModel model;
        int id = 1;
        // Writing x and -x in one record tests both signs of each number, including the sign of
        // zero.
        for (const double x : values) model.AddNode(id++, KTools::Vec3D(x, -x, 1.0), 0);
        model.AddNode(lastId, KTools::Vec3D(1.0, 2.0, 3.0), 0);
        AnsysOutOptions options;
        const std::vector<std::string> lines = Lines(Write(model, options, kAnsysWriteModel));
        const auto block = std::find(lines.begin(), lines.end(), "NBLOCK,6,SOLID");
        ASSERT_NE(block, lines.end());
        const int w = lastId > 99999999 ? 10 : 8;
        int k = 0;
        for (const double x : values) {
            char line[256];
            const bool subnormal = x == 4.9406564584124654e-324;
            // Both fields become positive zero for the subnormal, so the y field must not show a
            // minus sign either.
            const double writtenX = subnormal ? 0.0 : x, writtenY = subnormal ? 0.0 : -x;
            std::snprintf(line, sizeof line, "%*d%*d%*d %21.12e %21.12e %21.12e ", w, k + 1, w, 1, w, 0, writtenX,
                          writtenY, 1.0);
            // Checked before the iterator is dereferenced, so a block that is too short fails the
            // test instead of reading past the end.
            ASSERT_LT(static_cast<std::size_t>(block + 2 + k - lines.begin()), lines.size());
            EXPECT_EQ(*(block + 2 + k), line) << "value " << k;
            ++k;
        }
        char last[256];
        std::snprintf(last, sizeof last, "%*d%*d%*d %21.12e %21.12e %21.12e ", w, lastId, w, 1, w, 0, 1.0, 2.0, 3.0);
        EXPECT_EQ(*(block + 2 + k), last);
    }
}

TEST(AnsysWriter, LinearOutputWritesConsistentLinearRecords)
{
    FemModel model;
    MakeBrick(model);
    FemModel::IdSet* set = nullptr;
    (void)set;
    AnsysOutOptions options;
    // Order 1 drops the mid-side nodes, here ids 9 to 20, from both the node block and the element
    // record.
    options.elem_order = 1;
    const std::string text = Write(model, options, kAnsysWriteModel);
    const std::vector<std::string> lines = Lines(text);
    const std::vector<BlockRecord> nodes = ParseBlock(lines, "NBLOCK", false);
    ASSERT_EQ(nodes.size(), 8u);
    for (const BlockRecord& record : nodes) EXPECT_LE(record.ints[0], 8);
    const std::vector<BlockRecord> elems = ParseBlock(lines, "EBLOCK", true);
    ASSERT_EQ(elems.size(), 1u);
    // 11 leading fields and 8 nodes make 19, which fits on one line, so no continuation line may
    // follow.
    ASSERT_EQ(elems[0].ints.size(), 19u);
    EXPECT_EQ(elems[0].ints[8], 8);   // node count of what is written
    EXPECT_EQ(elems[0].ints[1], 1);   // the number given to 185
    // The deck reads back as a linear brick on the corner nodes.
    FemModel reread;
    ReadText(reread, text, "writer_linear");
    ASSERT_EQ(reread.elems.Count(), 1);
    EXPECT_EQ(reread.elems.Lookup(7)->type, FemModel::kBrick8);
    EXPECT_EQ(reread.nodes.Count(), 8);
}

TEST(AnsysWriter, DroppedElementsAreWarnedEachAndSummed)
{
    FemModel model;
    MakeBrick(model);
    // Two six-node triangles on the brick's nodes, which have no place in the solid block. Only
    // the brick may remain there.
    for (int id = 8; id <= 9; ++id) {
        FemModel::Elem tri6;
        tri6.id = id;
        tri6.type = FemModel::kTriangle6;
        for (int n = 1; n <= 6; ++n) tri6.nodes.Append(n);
        model.elems.Insert(id, tri6);
    }
    model.highestIds.elem = 9;
    AnsysOutOptions options;
    AnsysMeshTest::LogCapture log;
    const std::vector<BlockRecord> elems = ParseBlock(Lines(Write(model, options, kAnsysWriteModel)), "EBLOCK", true);
    EXPECT_EQ(elems.size(), 1u);
    EXPECT_EQ(log.TakeWarningsContaining("Error writing element 8"), 1);
    EXPECT_EQ(log.TakeWarningsContaining("Error writing element 9"), 0);  // the log starts afresh after each call
    // The model is written again because the checks above emptied the log. The 2 in the summary
    // stands for elements 8 and 9.
    Write(model, options, kAnsysWriteModel);
    EXPECT_EQ(log.TakeWarningsContaining("2 solid elements not written"), 1);
}

TEST(AnsysWriter, HeaderFromDeckFileName)
{
    struct Case {
        const char* name;
        bool fileOnly;
        std::vector<std::string> head;
    };
    const std::string longName(40, 'j');
    // Only the opening lines are compared, so each case lists just as many as it needs. An empty
    // name gives no job lines, a name with a directory adds the /CWD line, and file_only or a bare
    // file name leaves that line out.
    const Case kCases[] = {
        {"", false, {"/COM, generated by KELVANE", "/PREP7"}},
        {"/tmp/run/job.cdb", false,
         {"/BATCH,LIST", "/CWD,'/tmp/run'", "/FILNAME,'job',1", "/CONFIG,NOELDBW,1", "/NERR,10,99999999,,0,0",
          "/COM, generated by KELVANE"}},
        {"/tmp/run/job.cdb", true, {"/BATCH,LIST", "/FILNAME,'job',1"}},
        {"job.cdb", false, {"/BATCH,LIST", "/FILNAME,'job',1"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        AnsysOutOptions options;
        options.file_only = c.fileOnly;
        const std::vector<std::string> lines = Lines(Write(model, options, kAnsysWriteModel, String(c.name)));
        ASSERT_GE(lines.size(), c.head.size());
        for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(lines[i], c.head[i]);
    }
    FemModel model;
    AnsysOutOptions options;
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteModel);
    // The file name must be set before WriteHeader, which derives the job name from it: directory
    // and extension are removed and the 40 letters are cut to 31.
    writer.deckFileName = String(("/tmp/" + longName + ".cdb").c_str());
    writer.WriteHeader();
    EXPECT_EQ(std::string(writer.jobName.CStr()), longName.substr(0, 31));
}

TEST(AnsysWriter, OptionDefaultsAndSettings)
{
    AnsysOutOptions options;
    EXPECT_EQ(options.elem_order, 2);
    EXPECT_EQ(options.num_contours, 4);
    EXPECT_EQ(options.crack_contact.NumSubsteps, 4);
    EXPECT_EQ(options.crack_contact.MaxSubsteps, 10);
    EXPECT_EQ(options.crack_contact.MinSubsteps, 1);
    EXPECT_EQ(options.locglob_contact.KeyOpt_5, 4);
    EXPECT_EQ(options.initialStrainFiles.coordFormat, "3E23.14");
    KTools::Settings settings;
    settings.WriteString(kAnsysSettingsSection, "num_procs", "6");
    // 9 is outside the accepted range 0 to 3, so the default 0 must survive. The license has no
    // key in these settings and keeps its default as well.
    settings.WriteString(kAnsysSettingsSection, "solver", "9");
    settings.WriteString(kAnsysSettingsSection, "jobname", "crack");
    ReadAnsysSettings(settings, options);
    EXPECT_EQ(options.num_procs, 6);
    EXPECT_EQ(options.solver, 0);
    EXPECT_EQ(options.jobname, "crack");
    EXPECT_EQ(options.license, "ansys");
}

}  // namespace
