#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::Vec3D;

constexpr int kNodalRotationBit = 16;

// A node record of the format (3i9,6e21.13e3): the id and two zero references in 9 columns
// each, then the given texts right-justified in 21 columns each.
std::string NodeRecord(int id, std::initializer_list<const char*> values)
{
    char head[40];
    std::snprintf(head, sizeof head, "%9d%9d%9d", id, 0, 0);
    std::string line = head;
    for (const char* value : values) {
        const std::string text = value;
        line += std::string(text.size() < 21 ? 21 - text.size() : 0, ' ') + text;
    }
    return line;
}

std::string NblockDeck(std::initializer_list<std::string> records)
{
    // The header declares the count of records that follow, as decks written by ANSYS do.
    std::string text = "NBLOCK,6,SOLID,9," + std::to_string(records.size()) + "\n(3i9,6e21.13e3)\n";
    for (const std::string& record : records) text += record + "\n";
    return text + "N,R5.3,LOC,       -1,\nFINISH\n";
}

bool SamePoint(const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// ----- NBLOCK -----

TEST(AnsysMeshNodes, NblockReadsCoordinatesAndSharesRotationSystemsByText)
{
    Deck deck(NblockDeck({
        NodeRecord(1, {"1.5", "-2.25", "3.0E+02"}),
        NodeRecord(2, {"0.0", "1.0", "2.0", "30.0", "0", "0"}),
        NodeRecord(3, {"0.0", "1.0", "2.0", "30.0", "0", "0"}),
        NodeRecord(4, {"0.0", "1.0", "2.0", "30.00", "0", "0"}),
        NodeRecord(5, {"4.0", "5.0", "6.0", "0.0", "0", "0"}),
        NodeRecord(6, {"7.0", "8.0"}),
    }));
    const std::string after = deck.Run(&AnsysModelReader::OnNblock);
    EXPECT_EQ(after, "N,R5.3,LOC,       -1,");  // the closing line belongs to the block
    EXPECT_EQ(deck.reader->section, KTools::String("PRE_SOLU"));

    FemModel& model = deck.model;
    ASSERT_EQ(model.nodes.Count(), 6);
    EXPECT_TRUE(SamePoint(model.FindNode(1)->position, Vec3D(1.5, -2.25, 300.0)));
    EXPECT_EQ(model.FindNode(1)->coordSys, 0);
    EXPECT_TRUE(SamePoint(model.FindNode(6)->position, Vec3D(7.0, 8.0, 0.0)));  // z missing from the line
    EXPECT_EQ(model.FindNode(6)->coordSys, 0);

    // Equal texts share one system; another spelling of the same angle gets its own; a zero
    // written other than "0" still makes one, with zero angles. Numbered above 10.
    struct Case {
        int node;
        int coordSys;
        Vec3D angles;
    };
    const Case kCases[] = {{2, 11, {30, 0, 0}}, {3, 11, {30, 0, 0}}, {4, 12, {30, 0, 0}}, {5, 13, {0, 0, 0}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "node " << c.node);
        EXPECT_EQ(model.FindNode(c.node)->coordSys, c.coordSys);
        const FemModel::CoordSys* system = model.FindCoordSys(c.coordSys);
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(SamePoint(system->GetAngles(), c.angles));
        EXPECT_NE(system->type & kNodalRotationBit, 0);
        EXPECT_EQ(system->name, KTools::String::Format("coord_sys_%d", c.coordSys));
    }
    EXPECT_EQ(model.highestIds.coordSys, 13);
    EXPECT_NE(model.FindNodeSet(FemModel::kAllNodesSetName), nullptr);
}

TEST(AnsysMeshNodes, RotationFieldsAreComparedWithoutTheirBlanks)
{
    // An angle field leaves the node unrotated only when its text is "0" once its blanks are
    // removed, wherever the blanks stand; another zero or a tab makes a system. The blanks do not
    // count in the text that names a system either: padded both ways, "30.0" shares one.
    struct Case {
        const char* angle;  // the first angle field, 21 columns, as written (right-justified when shorter)
        bool rotated;
    };
    const Case kCases[] = {
        {"0", false},     {"0                    ", false}, {"         0           ", false},
        {"00", true},     {"0.0", true},                    {"-0", true},
        {"\t0", true},    {"30.0", true},                   {"30.0                 ", true},
    };
    std::string text = "NBLOCK,6,SOLID,9," + std::to_string(std::size(kCases)) + "\n(3i9,6e21.13e3)\n";
    int id = 0;
    for (const Case& c : kCases) {
        std::string line = NodeRecord(++id, {"1.0", "2.0", "3.0"});
        const std::string angle = c.angle;
        line += std::string(angle.size() < 21 ? 21 - angle.size() : 0, ' ') + angle;
        line += std::string(20, ' ') + "0" + std::string(20, ' ') + "0";
        text += line + "\n";
    }
    Deck deck(text + "N,R5.3,LOC,       -1,\nFINISH\n");
    deck.Run(&AnsysModelReader::OnNblock);
    ASSERT_EQ(deck.model.nodes.Count(), static_cast<int>(std::size(kCases)));
    id = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "angle \"" << c.angle << "\"");
        const FemModel::Node* node = deck.model.FindNode(++id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->coordSys != 0, c.rotated);
        EXPECT_TRUE(SamePoint(node->position, Vec3D(1, 2, 3)));
    }
    EXPECT_EQ(deck.model.FindNode(8)->coordSys, deck.model.FindNode(9)->coordSys);
    EXPECT_TRUE(SamePoint(deck.model.FindCoordSys(deck.model.FindNode(9)->coordSys)->GetAngles(), Vec3D(30, 0, 0)));
}

TEST(AnsysMeshNodes, RotationSystemsAreNumberedAboveTheModelsSystems)
{
    Deck deck("LOCAL,15,0,0,0,0,0,0,0\n" + NblockDeck({NodeRecord(1, {"0", "0", "0", "0", "0", "45.0"})}));
    deck.Run(&AnsysModelReader::OnLocal);
    deck.Next();
    deck.Run(&AnsysModelReader::OnNblock);
    EXPECT_EQ(deck.model.FindNode(1)->coordSys, 16);
    EXPECT_TRUE(SamePoint(deck.model.FindCoordSys(16)->GetAngles(), Vec3D(0, 0, 45)));
}

TEST(AnsysMeshNodes, NblockOfShortRecordsFixture)
{
    // Records that stop after the id, after x, after z, and one with rotation columns.
    Deck deck(KelTest::ReadFile(KelTest::TestData("ansys/nblock_short.cdb")));
    deck.Run(&AnsysModelReader::OnNblock);
    const FemModel& model = deck.model;
    ASSERT_EQ(model.nodes.Count(), 4);
    EXPECT_TRUE(SamePoint(model.FindNode(1)->position, Vec3D(0, 0, 0)));
    EXPECT_TRUE(SamePoint(model.FindNode(2)->position, Vec3D(1, 0, 0)));
    EXPECT_TRUE(SamePoint(model.FindNode(3)->position, Vec3D(2.5, -0.125, 3)));
    EXPECT_EQ(model.FindNode(3)->coordSys, 0);
    const int rotated = model.FindNode(4)->coordSys;
    EXPECT_EQ(rotated, 11);
    EXPECT_TRUE(SamePoint(model.FindCoordSys(rotated)->GetAngles(), Vec3D(0, 0, 90)));
}

TEST(AnsysMeshNodes, NblockEndsAtAnyEndingLine)
{
    struct Case {
        const char* ending;
        const char* currentAfter;   // the ending line is consumed with the block
    };
    const Case kCases[] = {
        {"N,R5.3,LOC,       -1,", "N,R5.3,LOC,       -1,"},
        {"        0       -1", "        0       -1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ending);
        Deck deck("NBLOCK,6,SOLID\n(3i9,6e21.13e3)\n" + NodeRecord(7, {"1", "2", "3"}) + "\n" + c.ending +
                  "\nET,1,186\n");
        EXPECT_EQ(deck.Run(&AnsysModelReader::OnNblock), c.currentAfter);
        deck.Next();
        EXPECT_EQ(deck.Line(), "ET,1,186");
        EXPECT_EQ(deck.model.nodes.Count(), 1);
    }
}

// A deck cut inside its NBLOCK read as a success with half its nodes: the block without its
// closing record, and one short of its declared count, now fail naming the file and line.
TEST(AnsysMeshNodes, NblockCutShortFailsNamingFileAndLine)
{
    struct Case {
        std::string text;
        int line;  // the line the failure names
    };
    const std::string records = NodeRecord(7, {"1", "2", "3"}) + "\n" + NodeRecord(8, {"1", "2", "3"}) + "\n";
    const Case kCases[] = {
        {"NBLOCK,6,SOLID\n(3i9,6e21.13e3)\n" + records, 4},                           // no closing record
        {"NBLOCK,6,SOLID,8,3\n(3i9,6e21.13e3)\n" + records + "N,R5.3,LOC,-1,\n", 5},  // 2 of 3 records
        {"NBLOCK,6,SOLID\n(3i9,6e21.13e3)\n" + NodeRecord(7, {"1", "2x", "3"}) + "\nN,R5.3,LOC,-1,\n", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        Deck deck(c.text);
        try {
            deck.Run(&AnsysModelReader::OnNblock);
            FAIL() << "a broken block was read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_EQ(e.fileName, KTools::String(deck.path.c_str()));
            EXPECT_EQ(e.lineNumber, c.line);
        }
        EXPECT_EQ(log.TakeWarningsContaining(KTools::String::Format("%s, line %d:", deck.path.c_str(), c.line).CStr()), 1);
    }
}

TEST(AnsysMeshNodes, NblockRecordOfOneTokenThrows)
{
    Deck deck("NBLOCK,6,SOLID\n(3i9,6e21.13e3)\n" + NodeRecord(1, {"1", "2", "3"}) + "\n       12\n");
    try {
        deck.Run(&AnsysModelReader::OnNblock);
        FAIL() << "a record of one token was read";
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        EXPECT_EQ(e.Line(), KTools::String("       12"));
    }
}

TEST(AnsysMeshNodes, NblockWithUnusableFormatOrIdZeroWarnsAndMakesNoNode)
{
    {
        LogCapture log;
        Deck deck("NBLOCK,6,SOLID\nno format here\n" + NodeRecord(1, {"1", "2", "3"}) + "\nN,R5.3,LOC,-1\nET,1,186\n");
        EXPECT_EQ(deck.Run(&AnsysModelReader::OnNblock), "N,R5.3,LOC,-1");
        EXPECT_EQ(deck.model.nodes.Count(), 0);
        EXPECT_EQ(log.TakeWarningsContaining("not usable"), 1);
    }
    {
        // Node id 0 is the model's marker of an absent element node, never a node.
        LogCapture log;
        Deck deck(NblockDeck({NodeRecord(0, {"1", "2", "3"}), NodeRecord(-4, {"1", "2", "3"}), NodeRecord(2, {"1", "2", "3"})}));
        deck.Run(&AnsysModelReader::OnNblock);
        EXPECT_FALSE(deck.model.HasNode(0));
        EXPECT_FALSE(deck.model.HasNode(-4));
        EXPECT_TRUE(deck.model.HasNode(2));
        EXPECT_EQ(log.TakeWarningsContaining("id below 1"), 1);
    }
}

// ----- N -----

TEST(AnsysMeshNodes, NodeCommandTakesValuesFromTheReleasesPosition)
{
    struct Case {
        const char* line;
        bool stored;
        Vec3D position;
    };
    const Case kCases[] = {
        {"N,R5.3,LOC,5,0,0,1.0,2.0,3.0", true, {1, 2, 3}},
        {"N,R5.0,LOC,5,0,0,1.0,2.0,3.0", true, {0, 0, 1}},
        {"N,R5.1,LOC,5,0,0,1.0,2.0,3.0", true, {0, 1, 2}},
        {"N,R5.2,LOC,5,0,0,1.0,2.0,3.0", true, {0, 1, 2}},
        {"N,unbl,LOC,5,0,0,1.0,2.0,3.0", true, {1, 2, 3}},
        {"N,R5.3,LOC,5,0,0,1.0", true, {1, 0, 0}},          // missing values read 0
        {"N,r5.3,LOC,5,0,0,1.0,2.0,3.0", true, {1, 2, 3}},  // the release in any letter case
        {"N,R6.0,LOC,5,0,0,1.0,2.0,3.0", false, {}},
        {"N,R5.3,loc,5,0,0,1.0,2.0,3.0", true, {1, 2, 3}},  // so is LOC
        {"n,r5.0,loc,5,0,0,1.0,2.0,3.0", true, {0, 0, 1}},
        {"N,R5.3,LOC,       -1,", false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        Deck deck(std::string(c.line) + "\n");
        deck.Run(&AnsysModelReader::OnNode);
        ASSERT_EQ(deck.model.HasNode(5), c.stored);
        if (c.stored) {
            EXPECT_TRUE(SamePoint(deck.model.FindNode(5)->position, c.position));
            EXPECT_EQ(deck.model.FindNode(5)->coordSys, 0);
        }
        EXPECT_EQ(deck.reader->section, KTools::String("PRE_SOLU"));
    }
}

TEST(AnsysMeshNodes, NodeAnglesGiveTheNodeARotationSystem)
{
    Deck deck(
        "N,R5.3,LOC,5,0,0,1.0,2.0,3.0\n"
        "N,R5.3,LOC,6,0,0,1.0,2.0,3.0\n"
        "N,R5.3,ANG,5,0,0,30.0,0,0\n"
        "N,R5.3,ANG,6,0,0,0,0,0\n"
        "N,R5.3,ANG,9,0,0,30.0,0,0\n");
    LogCapture log;
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel& model = deck.model;
    EXPECT_EQ(model.FindNode(5)->coordSys, 11);
    EXPECT_TRUE(SamePoint(model.FindCoordSys(11)->GetAngles(), Vec3D(30, 0, 0)));
    EXPECT_TRUE(SamePoint(model.FindNode(5)->position, Vec3D(1, 2, 3)));
    EXPECT_EQ(model.FindNode(6)->coordSys, 0);  // all angles "0": not rotated
    // Angles for a node that no LOC line made are reported and dropped.
    EXPECT_FALSE(model.HasNode(9));
    EXPECT_EQ(model.coordSystems.Count(), 2);  // base system and system 11
    EXPECT_EQ(log.TakeWarningsContaining("N,R5.3,ANG,9,0,0,30.0,0,0 not processed"), 1);
}

TEST(AnsysMeshNodes, NodeLineShorterThanItsIdThrows)
{
    Deck deck("N,R5.3,LOC\n");
    EXPECT_THROW(deck.Run(&AnsysModelReader::OnNode), KTools::FileIterator::NumValuesExc);
}

// ----- LOCAL and /NOLIST -----

TEST(AnsysMeshNodes, LocalCommandForms)
{
    struct Case {
        const char* deck;
        const char* currentAfter;  // the handler's last line (a pushed-back line stays current)
        const char* nextLine;      // what the main pass reads next
        int id;
        int typeBits;
        Vec3D origin;
        Vec3D angles;
    };
    const Case kCases[] = {
        {"LOCAL,11,1,0,0,0,0,0,0\nET,1,1\n", "LOCAL,11,1,0,0,0,0,0,0", "ET,1,1", 11, 1, {0, 0, 0}, {0, 0, 0}},
        {"LOCAL,12,2,1,2,3,10,20,30\n", "LOCAL,12,2,1,2,3,10,20,30", "", 12, 2, {1, 2, 3}, {10, 20, 30}},
        {"LOCAL,13,3,1,2,3,10,20,30\n", "LOCAL,13,3,1,2,3,10,20,30", "", 13, 0, {1, 2, 3}, {10, 20, 30}},
        // The record form: LOC line, angle line, a third line consumed.
        {"LOCAL,R5.0,LOC,14,1,1.5,2.5,3.5\nLOCAL,R5.0,ANG,14,0,15,25,35\nLOCAL,R5.0,PAR,14,1,1\nET,1,1\n",
         "LOCAL,R5.0,PAR,14,1,1", "ET,1,1", 14, 1, {1.5, 2.5, 3.5}, {15, 25, 35}},
        // With a PRM line and the CSCIR line that follows it: all consumed.
        {"local,R5.0,loc,15,0,1,1,1\nLOCAL,R5.0,ANG,15,0,5,0,0\nLOCAL,R5.0,prm,15,1,1\nCSCIR,15,0\nET,1,1\n",
         "CSCIR,15,0", "ET,1,1", 15, 0, {1, 1, 1}, {5, 0, 0}},
        // With a PRM line followed by something else: that line goes back to the input.
        {"LOCAL,R5.0,LOC,16,0,1,1,1\nLOCAL,R5.0,ANG,16,0,5,0,0\nLOCAL,R5.0,PRM,16,1,1\nET,1,1\nFINISH\n",
         "ET,1,1", "ET,1,1", 16, 0, {1, 1, 1}, {5, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.deck);
        Deck deck(c.deck);
        EXPECT_EQ(deck.Run(&AnsysModelReader::OnLocal), c.currentAfter);
        deck.Next();
        EXPECT_EQ(deck.Line(), c.nextLine);
        EXPECT_FALSE(deck.reader->passThroughRequested);
        EXPECT_EQ(deck.reader->section, KTools::String("PRE_NODE"));
        const FemModel::CoordSys* system = deck.model.FindCoordSys(c.id);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->type, c.typeBits);
        EXPECT_TRUE(SamePoint(system->origin, c.origin));
        EXPECT_TRUE(SamePoint(system->GetAngles(), c.angles));
        EXPECT_EQ(system->name, KTools::String::Format("coord_sys_%d", c.id));
    }
}

TEST(AnsysMeshNodes, LocalLineOfNoFormOrForTheBaseSystemIsReportedAndLeftOut)
{
    const char* const kLines[] = {"LOCAL,12,0", "LOCAL,0,0,1,2,3,0,0,0", "LOCAL,-3,0,1,2,3,0,0,0"};
    for (const char* line : kLines) {
        SCOPED_TRACE(line);
        LogCapture log;
        Deck deck(std::string(line) + "\n");
        deck.Run(&AnsysModelReader::OnLocal);
        EXPECT_EQ(deck.model.coordSystems.Count(), 1);
        EXPECT_EQ(deck.model.FindCoordSys(0)->name, KTools::String(FemModel::kBaseCoordSysName));
        EXPECT_TRUE(SamePoint(deck.model.FindCoordSys(0)->origin, Vec3D()));
        EXPECT_EQ(log.TakeWarningsContaining(std::string(line) + " not processed"), 1);
    }
}

TEST(AnsysMeshNodes, LocalRecordCutShortThrows)
{
    Deck deck("LOCAL,R5.0,LOC,14,1,1.5,2.5,3.5\n");
    EXPECT_THROW(deck.Run(&AnsysModelReader::OnLocal), KTools::FileIterator::NumValuesExc);
}

TEST(AnsysMeshNodes, NolistIsKeptAsPrep7Text)
{
    Deck deck("/NOLIST\n");
    deck.Run(&AnsysModelReader::OnNolist);
    EXPECT_TRUE(deck.reader->passThroughRequested);
    EXPECT_EQ(deck.reader->section, KTools::String("PREP7"));
}

// ----- Robustness -----

TEST(AnsysMeshNodes, MutatedNodeDecksEndInDocumentedErrorsOnly)
{
    const std::string text = "LOCAL,R5.0,LOC,14,1,1.5,2.5,3.5\nLOCAL,R5.0,ANG,14,0,15,25,35\nLOCAL,R5.0,PRM,14,1,1\n"
                             "LOCAL,11,1,0,0,0,0,0,0\n/NOLIST\n" +
                             NblockDeck({NodeRecord(1, {"1.5", "-2.25", "3.0E+02"}),
                                         NodeRecord(2, {"0.0", "1.0", "2.0", "30.0", "0", "0"}),
                                         NodeRecord(3, {"4.0", "5.0", "6.0", "0.0", "0", "0"})}) +
                             "N,R5.3,LOC,5,0,0,1.0,2.0,3.0\nN,R5.3,ANG,5,0,0,30.0,0,0\n";
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1500, 106)) {
        SCOPED_TRACE(m.what);
        Deck deck(m.text);
        try {
            AnsysMeshTest::RunMeshHandlers(deck);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
        } catch (const AnsysFileStack::FormatError&) {
            ++failures;
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
            ++failures;
        }
        // Whatever was read, no node is the absent-node marker and the base system stays.
        EXPECT_FALSE(deck.model.HasNode(0));
        ASSERT_NE(deck.model.FindCoordSys(0), nullptr);
        EXPECT_EQ(deck.model.FindCoordSys(0)->name, KTools::String(FemModel::kBaseCoordSysName));
    }
    EXPECT_GT(failures, 0);  // some mutations do cut lines short
}

}  // namespace
