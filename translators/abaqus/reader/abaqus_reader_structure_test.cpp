#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::ElemSetIds;
using AbaqusTest::NodeSetIds;
using AbaqusTest::Read;
using AbaqusTest::Sorted;
using KTools::FemModel;

const char* const kPart =
    "*PART, NAME=P\n*NODE\n1, 1, 0, 0\n2, 2, 0, 0\n3, 1, 1, 0\n4, 1, 0, 1\n*ELEMENT, TYPE=C3D4, ELSET=E\n1, 1, 2, 3, 4\n"
    "*NSET, NSET=S\n1, 2\n*END PART\n";

TEST(AbaqusInstances, PlacedCopiesMatchTheirFlattenedTwin)
{
    FemModel placed;
    ASSERT_TRUE(Read(placed, "abaqus_instances",
                     std::string(kPart) +
                         "*ASSEMBLY, NAME=Asm\n*INSTANCE, NAME=A, PART=P\n5, 0, 0\n*END INSTANCE\n"
                         "*INSTANCE, NAME=B, PART=P\n0, 0, 0\n0, 0, 0, 0, 0, 1, 90\n*END INSTANCE\n*END ASSEMBLY\n"));
    FemModel twin;
    ASSERT_TRUE(Read(twin, "abaqus_instances_twin",
                     "*NODE\n1, 6, 0, 0\n2, 7, 0, 0\n3, 6, 1, 0\n4, 6, 0, 1\n5, 0, 1, 0\n6, 0, 2, 0\n7, -1, 1, 0\n8, 0, 1, 1\n"
                     "*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n2, 5, 6, 7, 8\n*NSET, NSET=A_S\n1, 2\n*NSET, NSET=B_S\n5, 6\n"
                     "*ELSET, ELSET=A_E\n1\n*ELSET, ELSET=B_E\n2\n"));
    ASSERT_EQ(placed.nodes.Count(), twin.nodes.Count());
    for (auto it = twin.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* node = placed.FindNode(it.Key());
        ASSERT_NE(node, nullptr) << it.Key();
        EXPECT_NEAR(node->position.x, it.Value().position.x, 1e-12) << it.Key();
        EXPECT_NEAR(node->position.y, it.Value().position.y, 1e-12) << it.Key();
        EXPECT_NEAR(node->position.z, it.Value().position.z, 1e-12) << it.Key();
    }
    for (int id : {1, 2}) EXPECT_EQ(AbaqusTest::Vec(placed.FindElem(id)->nodes), AbaqusTest::Vec(twin.FindElem(id)->nodes));
    for (const char* set : {"A_S", "B_S"}) EXPECT_EQ(Sorted(NodeSetIds(placed, set)), Sorted(NodeSetIds(twin, set))) << set;
    for (const char* set : {"A_E", "B_E"}) EXPECT_EQ(ElemSetIds(placed, set), ElemSetIds(twin, set)) << set;
    const std::string text = AbaqusTest::Write(placed, kAbaqusOutAnalysis);
    EXPECT_EQ(text.find("*Part"), std::string::npos);
    EXPECT_EQ(text.find("*Instance"), std::string::npos);
    EXPECT_EQ(text.find("*INSTANCE"), std::string::npos);
}

// The only instance of the part is skipped: the part's element reaches no model, and a deck of
// no solid element left is a failed read.
TEST(AbaqusInstances, InstancesNamingNoPartAreSkipped)
{
    const char* const cases[] = {"*INSTANCE, NAME=X\n", "*INSTANCE, PART=P\n", "*INSTANCE, NAME=X, PART=Q\n"};
    for (const char* instance : cases) {
        FemModel model;
        KelTest::LogCapture log;
        EXPECT_FALSE(Read(model, "abaqus_instances_skipped",
                          std::string(kPart) + "*ASSEMBLY, NAME=Asm\n" + instance + "*NODE\n1, 0, 0, 0\n*END INSTANCE\n"));
        EXPECT_EQ(model.nodes.Count(), 0) << instance;
        EXPECT_EQ(log.WarningsContaining("*INSTANCE skipped"), 1) << instance;
        EXPECT_EQ(log.WarningsContaining("not one of its 1 solid elements was read"), 1) << instance;
    }
}

TEST(AbaqusInstances, ShiftedIdsBeyondTheFaceKeyRangeFailTheRead)
{
    FemModel model;
    KelTest::LogCapture log;
    // The model's highest element id is the largest face keys can hold: the instance's element
    // 1 would go beyond it.
    EXPECT_FALSE(Read(model, "abaqus_instances_range",
                      std::string(kPart) + "*NODE\n100, 0, 0, 0\n101, 1, 0, 0\n102, 0, 1, 0\n103, 0, 0, 1\n"
                                           "*ELEMENT, TYPE=C3D4\n214748364, 100, 101, 102, 103\n"
                                           "*ASSEMBLY, NAME=Asm\n*INSTANCE, NAME=A, PART=P\n*END INSTANCE\n*END ASSEMBLY\n"));
    EXPECT_EQ(log.WarningsContaining("largest that face keys can hold"), 1);
}

TEST(AbaqusInstances, RigidBodiesOfAPartFollowEachInstance)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_instances_rigid",
                     "*PART, NAME=P\n*NODE\n1, 1, 0, 0\n2, 2, 0, 0\n3, 1, 1, 0\n4, 1, 0, 1\n"
                     "*ELEMENT, TYPE=C3D4, ELSET=E\n1, 1, 2, 3, 4\n*NSET, NSET=Pin\n2\n"
                     "*RIGID BODY, REF NODE=1, ELSET=E, PIN NSET=Pin\n*END PART\n"
                     "*NODE\n100, 9, 9, 9\n*RIGID BODY, REF NODE=100, ANALYTICAL SURFACE=Die\n"
                     "*ASSEMBLY, NAME=Asm\n*INSTANCE, NAME=A, PART=P\n5, 0, 0\n*END INSTANCE\n"
                     "*INSTANCE, NAME=B, PART=P\n*END INSTANCE\n*END ASSEMBLY\n"));
    // The model's own body keeps id 1; each instance adds one above the highest.
    ASSERT_EQ(model.rigidBodies.Count(), 3);
    EXPECT_EQ(model.highestIds.rigidBody, 3);
    const FemModel::RigidBody& a = *model.rigidBodies.Lookup(2);
    EXPECT_STREQ(a.refNode.CStr(), "A_rigid_body_1_ref_node");
    EXPECT_STREQ(a.elemSet.CStr(), "A_E");
    EXPECT_STREQ(a.pinNodeSet.CStr(), "A_Pin");
    EXPECT_TRUE(a.tieNodeSet.IsEmpty());
    EXPECT_TRUE(a.analyticalSurface.IsEmpty());
    EXPECT_STREQ(model.rigidBodies.Lookup(3)->refNode.CStr(), "B_rigid_body_1_ref_node");
    // The qualified reference set holds the instance's copy of part node 1.
    const std::vector<int> refA = NodeSetIds(model, "A_rigid_body_1_ref_node");
    ASSERT_EQ(refA.size(), 1u);
    EXPECT_EQ(model.FindNode(refA[0])->position.x, 6.0);
    const std::string text = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*Rigid Body, ref node=A_rigid_body_1_ref_node, pin nset=A_Pin, elset=A_E\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("*Rigid Body, ref node=B_rigid_body_1_ref_node, pin nset=B_Pin, elset=B_E\n"), std::string::npos);
    EXPECT_NE(text.find("*Rigid Body, ref node=rigid_body_1_ref_node, analytical surface=Die\n"), std::string::npos);
}

// Output requests on an instance's sets name them as the written deck defines them: a print whose
// set the deck lacks is dropped by the analysis code (or, for an element set, by the writer).
TEST(AbaqusInstances, OutputRequestsOnInstanceSetsNameTheWrittenSets)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_instance_requests",
                     std::string(kPart) +
                         "*ASSEMBLY, NAME=Asm\n*INSTANCE, NAME=A, PART=P\n5, 0, 0\n*END INSTANCE\n"
                         "*INSTANCE, NAME=\"B 2\", PART=P\n*END INSTANCE\n*END ASSEMBLY\n"
                         "*STEP\n*STATIC\n*BOUNDARY\nA.S, 1, 3\n*NODE PRINT, NSET=A.S, TOTALS=ONLY\nRF\n"
                         "*EL PRINT, elset = A.E\nS\n*OUTPUT, FIELD\n*NODE OUTPUT, NSET=\"B 2\".S\nU\n*END STEP\n"));
    const std::string text = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    for (const char* line : {"*NODE PRINT, NSET=A_S, TOTALS=ONLY", "*EL PRINT, elset=A_E", "*NODE OUTPUT, NSET=B_2_S"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
    for (const char* set : {"A_S", "B_2_S"}) EXPECT_EQ(NodeSetIds(model, set).size(), 2u) << set;
    EXPECT_EQ(ElemSetIds(model, "A_E").size(), 1u);
}

TEST(AbaqusInstances, QualifiedNames)
{
    EXPECT_STREQ(QualifiedName("I1", "S1").CStr(), "I1_S1");
    EXPECT_STREQ(QualifiedName("", "S1").CStr(), "S1");
    // The quotes of a name written with blanks go; the blanks become '_'.
    EXPECT_STREQ(QualifiedName("\"I 1\"", "S1").CStr(), "I_1_S1");
    EXPECT_STREQ(QualifiedName("I1", "\"S 1\"").CStr(), "I1_S_1");
}

TEST(AbaqusInstances, RealDeckOfTwoBlocks)
{
    const std::string path = "/work/shared/realdata/abaqus/pynastran_single_block.inp";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks here";
    FemModel model;
    AbaqusFileStack files;
    files.Open(path.c_str());
    AbaqusModelReader reader(files, model, 0, false);
    reader.PreScan(path.c_str());
    ASSERT_TRUE(reader.MainPass(0));
    EXPECT_EQ(model.nodes.Count(), 16);
    // Each part node has a copy per block; the second block's copies sit 2 further along x.
    const auto* blockIds = reader.instanceNodeIds.Lookup("Block-1");
    const auto* newBlockIds = reader.instanceNodeIds.Lookup("NewBlock-1");
    ASSERT_TRUE(blockIds != nullptr && newBlockIds != nullptr);
    for (int partNode = 9; partNode <= 16; ++partNode) {
        const KTools::Vec3D a = model.FindNode(*blockIds->Lookup(partNode))->position;
        const KTools::Vec3D b = model.FindNode(*newBlockIds->Lookup(partNode))->position;
        EXPECT_DOUBLE_EQ(b.x - a.x, 2.0) << partNode;
        EXPECT_DOUBLE_EQ(b.y, a.y);
        EXPECT_DOUBLE_EQ(b.z, a.z);
    }
    EXPECT_EQ(NodeSetIds(model, "Block-1_Bottom").size(), 4u);
    EXPECT_EQ(NodeSetIds(model, "NewBlock-1_Bottom").size(), 4u);
    const std::string text = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_EQ(text.find("*Part"), std::string::npos);
    EXPECT_EQ(text.find("*Instance"), std::string::npos);
}

}  // namespace

namespace {

// The number, counted from 1, of the first line of `text` that reads `line`; 0 when none does.
int LineOf(const std::string& text, const std::string& line)
{
    std::istringstream in(text);
    int number = 0;
    for (std::string each; std::getline(in, each);) {
        ++number;
        if (each == line) return number;
    }
    return 0;
}

const char* const kMesh = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*ELEMENT, TYPE=C3D4, ELSET=EALL\n1, 1, 2, 3, 4\n"
                          "*NSET, NSET=N1\n1\n";

// A deck whose structure keywords stand where no model takes them: a part, the assembly or an
// instance after the first step (their definitions would fill a model the steps never reach),
// a step inside a part or an instance (a model whose steps are never merged), each followed by
// a block that files something in the step.
struct Misplaced {
    const char* what;
    std::string deck;
    const char* offending;  // the line the error names
    const char* reason;     // the start of the reason given
};

std::vector<Misplaced> MisplacedCases()
{
    const std::string mesh = kMesh;
    return {
        {"part inside a step, then a step block kept as text", KelTest::ReadFile(KelTest::TestData("abaqus/part_inside_step.inp")),
         "*PART, NAME=P", "*PART after the first *STEP"},
        {"part inside a step, then a concentrated load",
         mesh + "*STEP\n*STATIC\n*PART, NAME=P\n*CLOAD\n1, 1, 5.\n*END STEP\n", "*PART, NAME=P", "*PART after the first *STEP"},
        {"part inside a step, then a distributed load",
         mesh + "*STEP\n*STATIC\n*PART, NAME=P\n*DLOAD\nEALL, P1, 2.\n*END STEP\n", "*PART, NAME=P",
         "*PART after the first *STEP"},
        {"part inside a step, then an output request",
         mesh + "*STEP\n*STATIC\n*PART, NAME=P\n*NODE PRINT, NSET=N1\nU\n*END STEP\n", "*PART, NAME=P",
         "*PART after the first *STEP"},
        {"part after a closed step, then a second step",
         mesh + "*STEP\n*STATIC\n*END STEP\n*PART, NAME=P\n*END PART\n*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n*END STEP\n",
         "*PART, NAME=P", "*PART after the first *STEP"},
        {"assembly inside a step", mesh + "*STEP\n*STATIC\n*ASSEMBLY, NAME=A\n*BOUNDARY\n1, 1, 3\n*END STEP\n",
         "*ASSEMBLY, NAME=A", "*ASSEMBLY after the first *STEP"},
        {"instance inside a step, then a model change",
         mesh + "*STEP\n*STATIC\n*INSTANCE, NAME=I, PART=P\n*MODEL CHANGE, REMOVE\nEALL\n*END STEP\n",
         "*INSTANCE, NAME=I, PART=P", "*INSTANCE after the first *STEP"},
        {"step inside a part, then a step at model level",
         "*PART, NAME=P\n" + mesh + "*STEP\n*STATIC\n*END STEP\n*END PART\n*STEP\n*STATIC\n*MODEL CHANGE, REMOVE\nEALL\n*END STEP\n",
         "*STEP", "*STEP inside a *PART"},
        {"part without its end, then a step with a load",
         "*PART, NAME=P\n" + mesh + "*STEP\n*STATIC\n*CLOAD\n1, 2, 1.\n*END STEP\n", "*STEP", "*STEP inside a *PART"},
        {"step inside an instance",
         "*PART, NAME=P\n" + mesh + "*END PART\n*ASSEMBLY, NAME=A\n*INSTANCE, NAME=I, PART=P\n*STEP\n*STATIC\n"
                                    "*CONTROLS, PARAMETERS=FIELD\n0.01\n*END STEP\n",
         "*STEP", "*STEP inside an *INSTANCE"},
    };
}

TEST(AbaqusStructure, KeywordsWhereNoModelTakesThemFailTheReadAtTheirLine)
{
    for (const Misplaced& c : MisplacedCases()) {
        SCOPED_TRACE(c.what);
        const int line = LineOf(c.deck, c.offending);
        ASSERT_GT(line, 0);
        const std::string path = AbaqusTest::WriteDeck("abaqus_misplaced", c.deck);
        {
            KelTest::LogCapture log;
            FemModel model;
            EXPECT_FALSE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
            EXPECT_EQ(log.WarningsContaining("Error reading .inp file"), 1) << log.Text();
            EXPECT_EQ(log.WarningsContaining(path + ", line " + std::to_string(line) + ": " + c.reason), 1) << log.Text();
        }
        // The global-model read passes the same error on, with the file and the line.
        KelTest::LogCapture log;
        FemModel global;
        try {
            ReadAbaqusGlobalModel(global, path.c_str());
            ADD_FAILURE() << "read";
        } catch (const AbaqusFileStack::FormatError& error) {
            EXPECT_EQ(std::string(error.fileName.CStr()), path);
            EXPECT_EQ(error.lineNumber, line);
            EXPECT_EQ(std::string(error.reason.CStr()).rfind(c.reason, 0), 0u) << error.reason.CStr();
        }
        // The mesh alone is there whatever the steps hold.
        FemModel mesh;
        EXPECT_TRUE(ReadAbaqusMeshOnly(mesh, path.c_str()));
        EXPECT_EQ(mesh.elems.Count(), 1);
    }
}

// An error in an included file names that file and its own line.
TEST(AbaqusStructure, MisplacedPartInAnIncludeNamesTheInclude)
{
    const std::string dir = KelTest::TempDir("abaqus_misplaced_include");
    const std::string included = "*STATIC\n**\n*PART, NAME=P\n*CLOAD\n1, 1, 5.\n";
    KelTest::WriteFile(dir + "/steps.inp", included);
    KelTest::WriteFile(dir + "/main.inp", std::string(kMesh) + "*STEP\n*INCLUDE, INPUT=steps.inp\n*END STEP\n");
    KelTest::LogCapture log;
    FemModel model;
    EXPECT_FALSE(ReadAbaqusModel(model, (dir + "/main.inp").c_str(), 0, 0, false));
    EXPECT_EQ(log.WarningsContaining("steps.inp, line 3: *PART after the first *STEP"), 1) << log.Text();
}

// Parts and instances before the steps, and a step after an assembly, read as before.
TEST(AbaqusStructure, PartsBeforeTheStepsRead)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_parts_then_steps",
                     std::string(kPart) + "*ASSEMBLY, NAME=A\n*INSTANCE, NAME=I, PART=P\n*END INSTANCE\n*END ASSEMBLY\n"
                                          "*STEP\n*STATIC\n*CLOAD\nI_S, 1, 5.\n*END STEP\n*STEP\n*STATIC\n*END STEP\n"))
        << log.Text();
    EXPECT_EQ(model.elems.Count(), 1);
    EXPECT_EQ(model.loadSteps.Count(), 3);
    EXPECT_EQ(model.loadSteps[1].conditionIds.Count(), 1);
}

}  // namespace
