// NASTRAN node sets: SET1 and SET3 named by the "$ Set: " comment, THRU ranges, the system's
// crack, template and connection sets through a write and a read, SIDs of SET_n names, the
// case-control sets of the output requests, the set names of a file, and a crack front's closed
// flag through a write and a read.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/common/closed_front_mark.hpp"

namespace {

using KTools::FemModel;
using NastranTest::ReadText;
using NastranTest::Scratch;
using NastranTest::Write;

std::vector<int> Ids(const FemModel& model, const char* name)
{
    const FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) return {-1};
    KTools::List<int> ids;
    set->GetIds(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A tet10 on grids 1 to 10 (5 to 10 mid-side) and grids 11 to 20 without elements.
std::string Mesh()
{
    std::string deck = "BEGIN BULK\n";
    for (int i = 1; i <= 20; ++i) deck += "GRID," + std::to_string(i) + ",," + std::to_string(i) + ".,0.,0.\n";
    return deck + "CTETRA,1,1,1,2,3,4,5,6,+T\n+T,7,8,9,10\n";
}

TEST(NastranSets, Set1NamesAndIds)
{
    const std::string deck = Mesh() +
                             "$ Set: front_nodes_0\nSET1,1,7,5,6\n"
                             "SET1,12,10,THRU,14\n"
                             "$ Set: left face\nSET1,2,10,11\nSET1,3,3\n"
                             "$ Set: GLOBAL_CONNECT_SURF\nSET1,4,1,2\n"
                             "$ something else\nSET3,5,GRID,15,THRU,17\nSET3,6,ELEM,1\n";
    KelTest::LogCapture log;
    const FemModel model = ReadText("sets.bdf", deck);
    // Reserved names keep the order of the ids; the comment stays until another one, so SET1
    // 12 adds to "front_nodes_0" too.
    EXPECT_EQ(Ids(model, "front_nodes_0"), (std::vector<int>{7, 5, 6, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Ids(model, "set_12"), (std::vector<int>{-1}));
    EXPECT_EQ(Sorted(Ids(model, "left face")), (std::vector<int>{3, 10, 11}));
    EXPECT_EQ(Sorted(Ids(model, "GLOBAL_CONNECT_SURF")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Sorted(Ids(model, "set_5")), (std::vector<int>{15, 16, 17}));
    EXPECT_EQ(model.FindNodeSet("set_6"), nullptr);
    // Read in mode 0: no connection-surface warning.
    EXPECT_EQ(log.Count("Imported model already contains nset"), 0);

    const FemModel plain = ReadText("thru.bdf", Mesh() + "SET1,12,10,THRU,14\nSET1,13,10,11\n");
    EXPECT_EQ(Sorted(Ids(plain, "set_12")), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(Sorted(Ids(plain, "set_13")), (std::vector<int>{10, 11}));
}

TEST(NastranSets, SystemSetsSurviveWriteAndRead)
{
    FemModel model = ReadText("mesh.bdf", Mesh());
    const std::map<std::string, std::vector<int>> sets = {
        {"front_nodes_0", {5, 1, 2}},       {"front_temp_nodes_0", {6, 1, 3, 2, 5}},
        {"all_main_side_nodes", {4, 3}},    {"all_front_nodes", {2, 1}},
        {"GLOBAL_CONNECT_SURF", {11, 12}}, {"left face", {13, 14}},
        {"SET_42", {15}},                   {"SET_901", {16}},
        {"spc_1", {17}},                    {"force_3", {18}},
        {"outside", {5000, 5001}},
    };
    for (const auto& [name, ids] : sets) {
        KTools::List<int> list;
        for (int id : ids) list.Append(id);
        model.GetOrAddNodeSet(name.c_str())->AddIds(list, true);
    }
    model.GetOrAddNodeSet("front_nodes_1")->AddIds(KTools::List<int>{6000}, true);   // crack set outside
    const std::string text = Write(model);
    EXPECT_NE(text.find("$ Set: SET_42\nSET1          42      15\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("spc_1"), std::string::npos);
    EXPECT_EQ(text.find("force_3"), std::string::npos);
    EXPECT_EQ(text.find("$ Set: outside"), std::string::npos);
    // A crack set is written even without a node of the model.
    EXPECT_NE(text.find("$ Set: front_nodes_1\nSET1     "), std::string::npos);
    // No SID twice.
    std::set<int> sids;
    for (std::size_t at = text.find("\nSET1    "); at != std::string::npos; at = text.find("\nSET1    ", at + 1))
        EXPECT_TRUE(sids.insert(std::stoi(text.substr(at + 9, 8))).second) << text.substr(at + 9, 8);

    const FemModel again = ReadText("sets_again.bdf", text);
    for (const auto& [name, ids] : sets) {
        if (name == "spc_1" || name == "force_3" || name == "outside") {
            EXPECT_EQ(again.FindNodeSet(name.c_str()), nullptr) << name;
            continue;
        }
        // The crack sets come back in the order held (a front's walk, a template's slices), the
        // others as the same ids.
        if (name.rfind("front_", 0) == 0 || name.rfind("all_", 0) == 0) {
            EXPECT_EQ(Ids(again, name.c_str()), ids) << name;
        } else {
            EXPECT_EQ(Sorted(Ids(again, name.c_str())), Sorted(ids)) << name;
        }
    }
    // Other sets are written ascending.
    EXPECT_NE(text.find("$ Set: left face\nSET1    "), std::string::npos) << text;

    // Linear output leaves the mid-side grids out of a crack set.
    NastranOutOptions linear;
    linear.elem_order = 1;
    FemModel copy = ReadText("mesh_linear.bdf", Mesh());
    copy.GetOrAddNodeSet("front_nodes_0")->AddIds(KTools::List<int>{20, 1, 5, 2}, true);
    EXPECT_NE(Write(copy, linear).find("$ Set: front_nodes_0\nSET1         901      20       1       2\n"),
              std::string::npos);
}

// Whether the crack-face record taken from the model says front 0 is a closed loop; the record
// must hold that front.
bool ClosedFront(const FemModel& model)
{
    CrackFaceNodes record;
    record.FillFromModel(model);
    for (const CrackFaceNodes::FrontEntry& front : record.crackFronts)
        if (front.second == 0) return front.third;
    ADD_FAILURE() << "no front 0 in the crack-face record";
    return false;
}

// A deck has no place for a front's closed flag, and the crack-face record takes it from the
// front set's named values: the writer puts a mark naming the set just before its name line,
// and the reader takes the flag back from that mark only. Written and read twice, a closed
// front stays closed and an open one open; an edited deck whose mark no longer stands right
// before the name line, or names another set, reads open.
TEST(NastranSets, FrontsKeepTheirClosedFlagThroughWriteAndRead)
{
    const std::string marked = "$ closed crack front: front_nodes_0\n$ Set: front_nodes_0\nSET1    ";
    struct Case {
        const char* name;
        bool embedded;     // the embedded crack's loop, else the surface crack's open front
        int closedValue;   // the set's "closed" value; -1: none
        const char* edit;  // replaces the marked lines in the written deck; null: as written
        bool closedBack;
    };
    const Case cases[] = {
        {"a closed loop", true, 1, nullptr, true},
        {"an open front", false, 0, nullptr, false},
        {"a front set without the flag", false, -1, nullptr, false},
        {"a closed value other than 1", true, 2, nullptr, false},
        {"a mark naming another set", true, 1, "$ closed crack front: front_nodes_7\n$ Set: front_nodes_0\nSET1    ", false},
        {"a mark with another comment after it", true, 1,
         "$ closed crack front: front_nodes_0\n$ edited\n$ Set: front_nodes_0\nSET1    ", false},
        {"a mark in capitals with blanks after it", true, 1,
         "$ CLOSED CRACK FRONT: FRONT_NODES_0  \n$ Set: front_nodes_0\nSET1    ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        KelTest::BuildCrackedBlock(model, c.embedded ? KelTest::EmbeddedCrackOptions() : KelTest::CrackedBlockOptions());
        FemModel::IdSet* front = model.FindNodeSet("front_nodes_0");
        ASSERT_NE(front, nullptr);
        if (c.closedValue >= 0) FemModel::SetIntValue(front->values.Ensure(), "closed", c.closedValue);
        std::string text = Write(model);
        const std::size_t at = text.find(marked);
        EXPECT_EQ(at != std::string::npos, c.closedValue == 1) << text;
        // Only the front's own set is marked.
        EXPECT_EQ(text.find("closed crack front: "), text.rfind("closed crack front: "));
        if (c.edit != nullptr && at != std::string::npos) text.replace(at, marked.size(), c.edit);
        const FemModel first = ReadText("closed_front.bdf", text);
        EXPECT_EQ(ClosedFront(first), c.closedBack);
        FemModel copy = ReadText("closed_front.bdf", text);
        const FemModel second = ReadText("closed_front_again.bdf", Write(copy));
        EXPECT_EQ(ClosedFront(second), c.closedBack);
        // The front comes back in its own order, each node once: a closed loop keeps its walk
        // from its start, its closing repeat of the first node is the closed flag's to say.
        std::vector<int> ids;
        for (int id : Ids(model, "front_nodes_0"))
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        EXPECT_EQ(Ids(first, "front_nodes_0"), ids);
        EXPECT_EQ(Ids(second, "front_nodes_0"), ids);
    }
}

// A closed front whose walk starts in the middle of its ids (as a grown loop does) comes back
// in that walk through a write and a read, marked closed, each node once: ascending ids would
// start it at its smallest node and run it across the loop.
TEST(NastranSets, AClosedFrontKeepsItsWalkThroughWriteAndRead)
{
    FemModel model = ReadText("mesh.bdf", Mesh());
    FemModel::IdSet* front = model.GetOrAddNodeSet("front_nodes_3");
    front->AddIds(KTools::List<int>{17, 19, 12, 11, 14, 17}, true);
    FemModel::SetIntValue(front->values.Ensure(), "closed", 1);
    const std::string text = Write(model);
    EXPECT_NE(text.find("$ closed crack front: front_nodes_3\n$ Set: front_nodes_3\n"
                        "SET1         901      17      19      12      11      14\n"),
              std::string::npos)
        << text;
    FemModel copy = ReadText("walk.bdf", text);
    const FemModel again = ReadText("walk_again.bdf", Write(copy));
    for (const FemModel* read : {static_cast<const FemModel*>(&copy), &again}) {
        EXPECT_EQ(Ids(*read, "front_nodes_3"), (std::vector<int>{17, 19, 12, 11, 14}));
        const FemModel::IdSet* set = read->FindNodeSet("front_nodes_3");
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(ClosedFrontMark::IsClosedFront(*set));
    }
}

TEST(NastranSets, LongSetsAndRanges)
{
    // Seven ids on the first line, eight on each continuation; a range too long to hold is said.
    FemModel model = ReadText("long.bdf", Mesh());
    KTools::List<int> ids;
    for (int i = 1; i <= 20; ++i) ids.Append(i);
    model.GetOrAddNodeSet("all twenty")->AddIds(ids, false);
    const std::string text = Write(model);
    EXPECT_NE(text.find("SET1         901       1       2       3       4       5       6       7\n"
                        "               8       9      10      11      12      13      14      15\n"
                        "              16      17      18      19      20\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Sorted(Ids(ReadText("long_again.bdf", text), "all twenty")).size(), 20u);

    KelTest::LogCapture log;
    const FemModel huge = ReadText("huge.bdf", Mesh() + "SET1,7,1,THRU,2000000000\n");
    EXPECT_EQ(Ids(huge, "set_7"), (std::vector<int>{1}));
    EXPECT_EQ(log.Count("id range too long"), 1);
}

TEST(NastranSets, ConnectionNamesWarnInLocalModelReads)
{
    KelTest::LogCapture log;
    NastranTest::Read(Scratch("connect.bdf", Mesh() + "$ Set: AUTO_CUT_SURF\nSET1,4,1,2\n"), 1);
    EXPECT_EQ(log.Count("Imported model already contains nset AUTO_CUT_SURF"), 1);
    EXPECT_EQ(log.Count("This will conflict with local/global files created here"), 1);
}

TEST(NastranSets, CaseControlSetsOfTheOutputRequests)
{
    FemModel model = ReadText("template.bdf", Mesh());
    model.GetOrAddNodeSet("front_nodes_0")->AddIds(KTools::List<int>{1, 2, 5}, true);
    model.GetOrAddNodeSet("front_temp_nodes_0")->AddIds(KTools::List<int>{3, 4, 5, 7000}, true);
    NastranOutOptions options;
    options.output_type = NastranOutOptions::kTemplateOnly;
    options.output_nset = 1;
    const int setId = [&] {
        int highest = 0;
        for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
        return highest + 1;
    }();
    const std::string text = Write(model, options, 1);
    const std::string line = "$ Set: all template nodes\nSET " + std::to_string(setId) + " = 1, 2, 3, 4, 5\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The subcase punches that set.
    EXPECT_NE(text.find("    DISPLACEMENT(SORT1,REAL,PUNCH)= " + std::to_string(setId) + "\n"), std::string::npos) << text;
}

TEST(NastranSets, SetNamesOfAFile)
{
    const std::string path =
        Scratch("names.bdf", "SOL 101\nCEND\nBEGIN BULK\n$ Set: GLOBAL_CONNECT_SURF\nSET1,4,1,2\nGRID,1,,0.,0.,0.\n"
                             "$ other comment\nSET1    77      1\nSET3,5,GRID,1\n");
    KTools::List<KTools::String> names;
    NastranSetNames(path.c_str(), names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0], "GLOBAL_CONNECT_SURF");
    EXPECT_EQ(names[1], "set_77");
    EXPECT_THROW(NastranSetNames(Scratch("x", "") .append("_missing").c_str(), names), NastranFileStack::FileOpenError);
}

}  // namespace
