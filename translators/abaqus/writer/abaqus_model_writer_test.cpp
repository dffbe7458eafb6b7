#include "translators/abaqus/writer/abaqus_model_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/fronts/crack_face_nodes.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::List;

using AbaqusTest::Difference;
using AbaqusTest::ExpectRoundTrip;
using AbaqusTest::Vec;
using AbaqusTest::Write;

TEST(AbaqusWriter, HeadingNodesAndSetsInTheirForms)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "abaqus_writer_forms",
                                 "*HEADING\nTwo\n lines\n*NODE\n1, 0.5, 0, 0\n2, 1, 0, 0\n4, 1e-3, 2.5, -3\n"
                                 "*ELEMENT, TYPE=C3D4\n7, 1, 2, 4, 1\n"
                                 "*NSET, NSET=U, UNSORTED\n4, 1, 2\n*NSET, NSET=G, GENERATE\n1, 4, 3\n"));
    const std::string text = Write(model, kAbaqusOutIntermediate);
    EXPECT_EQ(text.substr(0, 18), "*Heading\nTwo lines");
    EXPECT_NE(text.find("** Maximum node id: 4\n** Maximum element id: 7\n**\n*Node\n"
                        "       1,  5.00000000000e-01,  0.00000000000e+00,  0.00000000000e+00\n"
                        "       2,  1.00000000000e+00,  0.00000000000e+00,  0.00000000000e+00\n"
                        "       4,  1.00000000000e-03,  2.50000000000e+00, -3.00000000000e+00\n*Element"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("*Nset,Nset=u,unsorted\n4,1,2,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*Nset,Nset=G, GENERATE\n1, 4, 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*Element, type=C3D4, Elset=all_elements\n       7,       1,       2,       4,       1\n"),
              std::string::npos)
        << text;
    FemModel bare;
    EXPECT_EQ(Write(bare, kAbaqusOutIntermediate).substr(0, 28), "*Heading\nmodel from KELVANE\n");
}

// The deck holds twelve digits of a coordinate: a model read back from it differs from the one
// written by up to half a unit of the twelfth digit, unless the written model takes its deck's
// coordinates; then the two are the same to the last bit.
TEST(AbaqusWriter, AModelTakesItsDecksCoordinatesBitForBit)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "abaqus_writer_exact",
                                 "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                                 "*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n"));
    const double given[4][3] = {{1.0 / 3.0, 20.123456789012345, -7.0e-9 / 3.0},
                                {2.0 / 3.0, -19.987654321098765, 1e-300},
                                {0.1, 0.2, 0.30000000000000004},
                                {-40.0 / 7.0, 1.0e6 / 3.0, 9.999999999999e-1}};
    for (int id = 1; id <= 4; ++id)
        model.nodes.Lookup(id)->position = KTools::Vec3D(given[id - 1][0], given[id - 1][1], given[id - 1][2]);
    const auto at = [](const KTools::Vec3D& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    const auto reread = [&](FemModel& from) {
        FemModel back;
        EXPECT_TRUE(AbaqusTest::Read(back, "abaqus_writer_exact_back", Write(from, kAbaqusOutIntermediate)));
        return back;
    };
    FemModel first = reread(model);
    bool anyDiffers = false;
    for (int id = 1; id <= 4; ++id) {
        const KTools::Vec3D& a = model.nodes.Lookup(id)->position;
        const KTools::Vec3D& b = first.nodes.Lookup(id)->position;
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::fabs(at(a, k) - at(b, k)), 5e-12 * std::fabs(at(a, k))) << id << " " << k;
            anyDiffers = anyDiffers || at(a, k) != at(b, k);
        }
    }
    EXPECT_TRUE(anyDiffers) << "the case shows no rounding";

    RoundToDeckCoordinates(model);
    FemModel back = reread(model);
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const KTools::Vec3D& a = model.nodes.Lookup(id)->position;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(at(a, k), at(back.nodes.Lookup(id)->position, k)) << k;
            // ... and those of the first reading: the deck itself did not change.
            EXPECT_EQ(at(a, k), at(first.nodes.Lookup(id)->position, k)) << k;
        }
    }
}

// A model without sections gets the fixed section on the material "material"; when the model
// lacks that material the log says so (the analysis code would refuse the deck).
TEST(AbaqusWriter, DefaultSectionWarnsOfAnAbsentMaterial)
{
    const std::string mesh = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n";
    struct Case {
        const char* name;
        std::string materials;
        int warnings;
    };
    // The reader gives a lone material a section of its own; "present" drops it again.
    for (const Case& c : {Case{"absent", "", 1}, Case{"present", "*MATERIAL, NAME=material\n*ELASTIC\n1., 0.3\n", 0}}) {
        FemModel model;
        ASSERT_TRUE(AbaqusTest::Read(model, std::string("abaqus_writer_default_section_") + c.name, mesh + c.materials));
        model.sections.Clear();
        KelTest::LogCapture log;
        const std::string text = Write(model, kAbaqusOutAnalysis);
        EXPECT_NE(text.find("*Solid Section, Elset=all_elements, Material=material\n"), std::string::npos) << c.name;
        EXPECT_EQ(log.WarningsContaining("default section names the material material"), c.warnings) << c.name;
    }
}

TEST(AbaqusWriter, NodeSetsChooseTheShorterForm)
{
    FemModel model;
    for (int id = 1; id <= 1000; ++id) model.AddNode(id, KTools::Vec3D(id, 0, 0), 0);
    model.UpdateIdRanges();
    std::ostringstream out;
    AbaqusOutOptions options;
    AbaqusModelWriter writer(out, model, options, kAbaqusOutAnalysis);
    List<int> all;
    for (int id = 1; id <= 1000; ++id) all.Append(id);
    writer.WriteNodeSet("Block", all, false);
    List<int> odd;
    for (int id = 1; id < 100; id += 2) odd.Append(id);
    writer.WriteNodeSet("Odd", odd, false);
    List<int> again = {5};
    writer.WriteNodeSet("BLOCK", again, false);
    std::string expectedOdd = "*Nset,Nset=Odd\n";
    for (int i = 0; i < 50; ++i) expectedOdd += std::to_string(2 * i + 1) + "," + ((i % 16 == 15 || i == 49) ? "\n" : "");
    EXPECT_EQ(out.str(), "*Nset,Nset=Block, GENERATE\n1, 1000, 1\n" + expectedOdd);
    List<int> duplicates = {3, 1, 2, 2, 7};
    const List<KTools::UPair<int>> runs = CompressIdRanges(duplicates);
    ASSERT_EQ(runs.Count(), 3);
    EXPECT_EQ(runs[0].first, 1);
    EXPECT_EQ(runs[0].second, 2);
    EXPECT_EQ(runs[1].first, 2);
    EXPECT_EQ(runs[1].second, 3);
    EXPECT_EQ(runs[2].first, 7);
}

// The runs come from the ids in ascending order, repeats kept, whether the ids fill their range
// (counted into it) or are spread thin (compared): against std::sort of the same ids.
TEST(AbaqusWriter, IdRunsComeFromTheIdsSortedWithTheirRepeats)
{
    std::vector<std::vector<int>> cases;
    std::vector<int> dense;
    for (int i = 0; i < 5000; ++i) dense.push_back(1 + (i * 7919) % 4000);  // each id once or twice, shuffled
    cases.push_back(dense);
    cases.push_back({-3, 5, -7, 0, 5, -3, 2});                              // negative ids and zero
    cases.push_back({999999999, 5, 999999000, 70000000, 5});                // spread over the whole id range
    cases.push_back({-2147483647 - 1, 2147483647, 0});                      // the ends of int
    cases.push_back({1, 2, 3, 3, 9});                                       // in order already
    for (const std::vector<int>& c : cases) {
        List<int> ids;
        for (const int id : c) ids.Append(id);
        std::vector<int> expected = c;
        std::sort(expected.begin(), expected.end());
        const List<KTools::UPair<int>> runs = CompressIdRanges(ids);
        ASSERT_EQ(ids.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < ids.Count(); ++i) EXPECT_EQ(ids[i], expected[static_cast<size_t>(i)]) << "at " << i;
        // Each run is consecutive ids, and the runs together are the sorted ids.
        size_t at = 0;
        for (const KTools::UPair<int>& run : runs)
            for (long long id = run.first; id <= run.second; ++id) {
                ASSERT_LT(at, expected.size());
                EXPECT_EQ(id, expected[at++]);
            }
        EXPECT_EQ(at, expected.size());
    }
}

TEST(AbaqusWriter, SparseIdsNearTheTopAreWrittenInOrder)
{
    FemModel model;
    const int ids[] = {999999999, 5, 999999000, 70000000};
    for (int id : ids) model.AddNode(id, KTools::Vec3D(1, 2, 3), 0);
    model.AddElem(999999, 0, FemModel::ElemType(0), List<int>{5, 70000000, 999999000, 999999999});
    model.AddElem(3, 0, FemModel::ElemType(0), List<int>{5, 70000000, 999999999, 999999000});
    const std::string text = Write(model, kAbaqusOutIntermediate);
    const size_t a = text.find("\n       5,"), b = text.find("\n70000000,"), c = text.find("\n999999000,"),
                 d = text.find("\n999999999,");
    ASSERT_NE(d, std::string::npos) << text;
    EXPECT_TRUE(a < b && b < c && c < d);
    EXPECT_LT(text.find("\n       3,"), text.find("\n  999999,"));
    const std::string path = AbaqusTest::WriteDeck("abaqus_writer_sparse", text);
    FemModel back;
    ASSERT_TRUE(ReadAbaqusModel(back, path.c_str(), 0, 0, false));
    EXPECT_EQ(Difference(model, back), "");
}

TEST(AbaqusWriter, PyramidsAndOtherElements)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "abaqus_writer_pyramids",
                                 "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,.5,.5,1\n"
                                 "*ELEMENT, TYPE=C3D5\n1, 1, 2, 3, 4, 5\n"
                                 "*ELEMENT, TYPE=MASS\n2, 1\n*ELEMENT, TYPE=MASS, ELSET=M1\n3, 2\n"
                                 "*ELEMENT, TYPE=SPRINGA\n1, 3, 4\n*ELSET, ELSET=S\n1\n"));
    const std::string text = Write(model, kAbaqusOutIntermediate);
    // The pyramid goes out as a collapsed brick; the spring, whose id a solid has, beyond them.
    EXPECT_NE(text.find("*Element, type=C3D8, Elset=all_elements\n       1,       1,       2,       3,       4,       5,"
                        "       5,       5,       5\n"),
              std::string::npos)
        << text;
    // The highest element id is 3: the other elements go out under their id + 4.
    const size_t mass = text.find("*Element, type=MASS\n");
    ASSERT_NE(mass, std::string::npos) << text;
    EXPECT_NE(text.find("       6,       1\n", mass), std::string::npos) << text;
    EXPECT_NE(text.find("       7,       2\n", mass), std::string::npos) << text;
    EXPECT_NE(text.find("*Element, type=SPRINGA, elset=SPRINGA_elems\n       5,       3,       4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*Elset,Elset=M1\n7,\n"), std::string::npos) << text;
    FemModel back;
    ASSERT_TRUE(AbaqusTest::Read(back, "abaqus_writer_pyramids_back", text));
    EXPECT_EQ(int(back.FindElem(1)->type), 2);
    EXPECT_EQ(Vec(back.FindElem(1)->nodes), Vec(model.FindElem(1)->nodes));
}

TEST(AbaqusWriter, RoundTripOfRealDecks)
{
    std::vector<std::string> paths;
    for (const char* dir : {"/work/shared/realdata/abaqus", "../shared/realdata/abaqus"}) {
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".inp") paths.push_back(entry.path().string());
        break;
    }
    if (paths.empty()) GTEST_SKIP() << "no real decks here";
    for (const std::string& path : paths) {
        AbaqusTest::CardCount count;
        ExpectRoundTrip(path, "abaqus_writer_real", &count);
        // Only the deck of parts and instances is beyond the plain count of cards.
        const bool parts = path.find("pynastran_single_block") != std::string::npos;
        EXPECT_EQ(count.compared, !parts) << path << ": " << count.unsupported;
    }
}

}  // namespace

namespace {

TEST(AbaqusWriter, LinearOrderDropsMidsideNodes)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "abaqus_writer_linear",
                                 "*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n5,.5,0,0\n6,.5,.5,0\n7,0,.5,0\n8,0,0,.5\n"
                                 "9,.5,0,.5\n10,0,.5,.5\n*ELEMENT, TYPE=C3D10\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
                                 "*NSET, NSET=EDGE\n1, 5, 2\n"));
    AbaqusOutOptions options;
    options.elem_order = 1;
    const std::string text = Write(model, kAbaqusOutIntermediate, options);
    EXPECT_NE(text.find("*Element, type=C3D4, Elset=all_elements\n       1,       1,       2,       3,       4\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\n       5,"), std::string::npos) << text;
    EXPECT_NE(text.find("*Nset,Nset=EDGE\n1,2,\n"), std::string::npos) << text;
}

TEST(AbaqusWriter, CrackedModelWithFrontSetsAndTemplateRings)
{
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model);
    AbaqusOutOptions options;
    options.contour_integral = true;
    options.num_contours = 4;
    const std::string text = Write(model, kAbaqusOutAnalysis, options);
    EXPECT_NE(text.find("*Nset,Nset=front_nodes_0,unsorted\n"), std::string::npos) << text;
    for (int id : block.fronts[0])
        EXPECT_NE(text.find("*Nset,Nset=CT_1_" + std::to_string(id) + "\n" + std::to_string(id) + "\n"), std::string::npos) << id;
    EXPECT_NE(text.find("*Elset,Elset=template_ring_0"), std::string::npos) << text;
    EXPECT_NE(text.find("*Elset,Elset=template_elements\ntemplate_ring_0"), std::string::npos) << text;
    // The template bricks in a block of their own, under the full-integration type.
    EXPECT_NE(text.find("*Element, type=C3D20, Elset=all_elements\n"), std::string::npos) << text;
    FemModel back;
    ASSERT_TRUE(AbaqusTest::Read(back, "abaqus_writer_cracked", text));
    EXPECT_EQ(back.elems.Count(), model.elems.Count());
    EXPECT_EQ(back.nodes.Count(), model.nodes.Count());
    EXPECT_EQ(AbaqusTest::NodeSetIds(back, "front_nodes_0"), block.fronts[0]);
}

// A template set lists its nodes in the template's own order (slice by slice, ring by ring),
// the order the template is found again by. Written and read back, then written and read once
// more, every node set of a cracked model keeps its order: the template sets as explicit lists
// in the order of the model in memory, repeated nodes included, never as sorted ranges.
TEST(AbaqusWriter, TemplateSetsKeepTheTemplateOrderThroughWriteAndRead)
{
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded crack, closed front" : "surface crack");
        FemModel model;
        const KelTest::CrackedBlock block =
            KelTest::BuildCrackedBlock(model, embedded ? KelTest::EmbeddedCrackOptions() : KelTest::CrackedBlockOptions());
        ASSERT_EQ(block.fronts.size(), 1u);
        // The template order: the nodes of the elements on the front, element by element from
        // the last, each element's nodes in its own order, each node once; a closed front's
        // template ends on the slice it began with.
        std::vector<int> order;
        {
            const std::vector<int>& front = block.fronts[0];
            List<int> ids;
            for (auto it = model.elems.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
            std::sort(ids.begin(), ids.end(), [](int a, int b) { return a > b; });
            for (int id : ids) {
                const FemModel::Elem& e = *model.FindElem(id);
                bool touches = false;
                for (int n : e.nodes) touches = touches || std::find(front.begin(), front.end(), n) != front.end();
                if (!touches) continue;
                for (int n : e.nodes)
                    if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
            }
            if (embedded) order.insert(order.end(), order.begin(), order.begin() + 5);
        }
        ASSERT_FALSE(std::is_sorted(order.begin(), order.end()));
        FemModel::IdSet* temp = model.FindNodeSet("front_temp_nodes_0");
        ASSERT_NE(temp, nullptr);
        List<int> listed;
        for (int id : order) listed.Append(id);
        temp->Clear();
        temp->AddIds(listed, true);

        const std::string text = Write(model, kAbaqusOutAnalysis);
        EXPECT_NE(text.find("*Nset,Nset=front_temp_nodes_0,unsorted\n" + std::to_string(order[0]) + ","), std::string::npos)
            << text;
        EXPECT_EQ(text.find("*Nset,Nset=front_temp_nodes_0,generate"), std::string::npos) << text;
        FemModel first;
        ASSERT_TRUE(AbaqusTest::Read(first, "abaqus_writer_template_order", text));
        EXPECT_EQ(AbaqusTest::NodeSetIds(first, "front_temp_nodes_0"), order);
        EXPECT_EQ(AbaqusTest::NodeSetIds(first, "front_nodes_0"), block.fronts[0]);

        const std::string again = Write(first, kAbaqusOutAnalysis);
        FemModel second;
        ASSERT_TRUE(AbaqusTest::Read(second, "abaqus_writer_template_order_again", again));
        int sets = 0;
        for (auto it = first.nodeSets.Begin(); it.Valid(); it.Next()) {
            const KTools::String& name = it.Value().name;
            ++sets;
            EXPECT_EQ(AbaqusTest::NodeSetIds(second, name.CStr()), AbaqusTest::NodeSetIds(first, name.CStr())) << name.CStr();
        }
        EXPECT_GE(sets, 5);
        EXPECT_EQ(AbaqusTest::NodeSetIds(second, "front_temp_nodes_0"), order);
    }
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

// A front's closed flag lives in its node set's named values, which a deck cannot hold, and the
// crack-face record takes it from there (a closed loop of 80 nodes saved as "0 80 1" came back
// as "0 80 0" after a deck was read in the model's place): the writer marks a closed front's
// set with a comment line naming it, and the reader takes the flag back from that mark only,
// so that written and read twice a closed front stays closed and an open one open.
TEST(AbaqusWriter, FrontsKeepTheirClosedFlagThroughWriteAndRead)
{
    const std::string marker = "** closed crack front: front_nodes_0\n*Nset,Nset=front_nodes_0,unsorted\n";
    struct Case {
        const char* name;
        bool embedded;     // the embedded crack's loop, else the surface crack's open front
        int closedValue;   // the set's "closed" value; -1: none
        const char* edit;  // replaces the mark in the written deck; null: the deck as written
        bool closedBack;
    };
    const Case cases[] = {
        {"a closed loop", true, 1, nullptr, true},
        {"an open front", false, 0, nullptr, false},
        {"a front set without the flag", false, -1, nullptr, false},
        {"a mark naming another set", true, 1, "** closed crack front: front_nodes_7\n*Nset,Nset=front_nodes_0,unsorted\n", false},
        {"a mark with another comment after it", true, 1,
         "** closed crack front: front_nodes_0\n** edited\n*Nset,Nset=front_nodes_0,unsorted\n", false},
        {"a mark in capitals with blanks after it", true, 1,
         "** CLOSED CRACK FRONT: FRONT_NODES_0  \n*Nset,Nset=front_nodes_0,unsorted\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        KelTest::BuildCrackedBlock(model, c.embedded ? KelTest::EmbeddedCrackOptions() : KelTest::CrackedBlockOptions());
        FemModel::IdSet* front = model.FindNodeSet("front_nodes_0");
        ASSERT_NE(front, nullptr);
        if (c.closedValue >= 0) FemModel::SetIntValue(front->values.Ensure(), "closed", c.closedValue);
        std::string text = Write(model, kAbaqusOutAnalysis);
        const size_t at = text.find(marker);
        EXPECT_EQ(at != std::string::npos, c.closedValue == 1) << text;
        if (c.edit != nullptr && at != std::string::npos) text.replace(at, marker.size(), c.edit);
        FemModel first;
        ASSERT_TRUE(AbaqusTest::Read(first, "abaqus_writer_closed_front", text));
        EXPECT_EQ(ClosedFront(first), c.closedBack);
        FemModel second;
        ASSERT_TRUE(AbaqusTest::Read(second, "abaqus_writer_closed_front_again", Write(first, kAbaqusOutAnalysis)));
        EXPECT_EQ(ClosedFront(second), c.closedBack);
        EXPECT_EQ(AbaqusTest::NodeSetIds(second, "front_nodes_0"), AbaqusTest::NodeSetIds(model, "front_nodes_0"));
    }
}

TEST(AbaqusTransforms, NodesOfATransformedSetKeepItThroughAWrite)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "abaqus_transform",
                                 "*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n"
                                 "*NSET, NSET=S\n2, 3\n*TRANSFORM, NSET=S, TYPE=C\n0, 0, 0, 0, 0, 1\n"));
    EXPECT_EQ(model.FindNode(1)->coordSys, 0);
    const int system = model.FindNode(2)->coordSys;
    EXPECT_NE(system, 0);
    EXPECT_EQ(model.FindNode(3)->coordSys, system);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*TRANSFORM, NSET=S, TYPE=C\n0.00000000000e+00, 0.00000000000e+00, 0.00000000000e+00, "
                        "0.00000000000e+00, 0.00000000000e+00, 1.00000000000e+00\n"),
              std::string::npos)
        << text;
    // Nodes of no set of their own get a set named by the system.
    model.FindNode(2)->coordSys = system;
    model.FindNode(1)->coordSys = system;
    const std::string other = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(other.find(std::string("*TRANSFORM, NSET=transform_") + std::to_string(system)), std::string::npos) << other;
}

TEST(AbaqusGlobalScan, ElementOrderOfTheFirstRecognisedTypeAndSetNames)
{
    const struct {
        const char* blocks;
        int order;
    } cases[] = {
        {"*ELEMENT, TYPE=C3D20R\n1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7,\n8, 1, 2, 3, 4\n*ELEMENT, TYPE=C3D8R\n2, 1, 2, 3, 4, 5, 6, 7, 8\n", 2},
        {"*ELEMENT, TYPE=C3D8R\n2, 1, 2, 3, 4, 5, 6, 7, 8\n*ELEMENT, TYPE=C3D20R\n1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7,\n8, 1, 2, 3, 4\n", 1},
        // C3D8I has no order of its own; the next block's C3D4 (TYPE after ELSET) decides.
        {"*ELEMENT, TYPE=C3D8I\n2, 1, 2, 3, 4, 5, 6, 7, 8\n*ELEMENT, ELSET=X, TYPE=C3D4\n3, 1, 2, 3, 4\n", 1},
        {"*ELEMENT, TYPE=C3D8I\n2, 1, 2, 3, 4, 5, 6, 7, 8\n", 0},
        // TYPE wherever it stands, with blanks that do not count.
        {"*ELEMENT, ELSET=X, TYPE=C3D20R\n1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7,\n8, 1, 2, 3, 4\n", 2},
        {"* ELEMENT , TYPE = \"C3D8R\"\n2, 1, 2, 3, 4, 5, 6, 7, 8\n", 1},
    };
    for (const auto& c : cases) {
        const std::string path = AbaqusTest::WriteDeck(
            "abaqus_global_scan", std::string("*NODE, NSET=ALL\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n5,1,1,1\n6,2,1,1\n7,1,2,1\n8,1,1,2\n") +
                                      c.blocks + "*NSET, NSET=FIX\n1\n");
        List<KTools::String> names, interactions;
        std::istringstream unused;
        EXPECT_EQ(ScanAbaqusGlobalModel(unused, 0, names, interactions, path.c_str()), c.order) << c.blocks;
        std::vector<std::string> listed;
        for (const KTools::String& n : names) listed.push_back(n.CStr());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "FIX"), listed.end());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "ALL"), listed.end());
    }
}

}  // namespace
