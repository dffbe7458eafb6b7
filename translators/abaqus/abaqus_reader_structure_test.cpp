#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ktools/fem/constraint.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"
#include "translators/abaqus/abaqus_test_decks.hpp"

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

TEST(AbaqusInstances, QualifiedNames)
{
    EXPECT_STREQ(QualifiedName("I1", "S1").CStr(), "I1_S1");
    EXPECT_STREQ(QualifiedName("", "S1").CStr(), "S1");
    EXPECT_STREQ(QualifiedName("\"I 1\"", "S1").CStr(), "_I_1_S1_");
    EXPECT_STREQ(QualifiedName("I1", "\"S 1\"").CStr(), "_I1_S_1_");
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
