// *SURFACE read into face sets and node sets, the face numbering between ABAQUS and the model,
// and the *SURFACE blocks the writer gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::Write;
using KTools::FemModel;

std::vector<int> Keys(const FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    if (id == nullptr) return {};
    KTools::List<int> keys;
    model.surfSets.Lookup(*id)->GetIds(keys, true);
    std::vector<int> out(keys.begin(), keys.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The face keys of every surface set of the surface `name` (label or set form alike).
std::vector<int> SurfaceKeys(const FemModel& model, const char* name)
{
    const int* id = model.surfaceNames.Lookup(name);
    if (id == nullptr) return {};
    std::vector<int> out;
    for (int setId : model.surfaces.Lookup(*id)->setIds) {
        KTools::List<int> keys;
        model.surfSets.Lookup(setId)->GetIds(keys, true);
        out.insert(out.end(), keys.begin(), keys.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One element of each solid ABAQUS type over its standard corner positions, with the nodes of
// each ABAQUS face as the manual numbers them (1-based positions in the element's node list).
struct SolidCase {
    const char* type;
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::vector<int>> faces;  // face n (S n+1) -> its corner positions
};

const std::vector<SolidCase>& Solids()
{
    static const std::vector<SolidCase> cases = {
        {"C3D4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}}},
        {"C3D6",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {{1, 2, 3}, {4, 6, 5}, {1, 4, 5, 2}, {2, 5, 6, 3}, {3, 6, 4, 1}}},
        {"C3D8",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
         {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}}},
        {"C3D5",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
         {{1, 2, 3, 4}, {1, 5, 2}, {2, 5, 3}, {3, 5, 4}, {4, 5, 1}}},
    };
    return cases;
}

// Every ABAQUS face label of every solid type: the read conversion lands on the model face made
// of the same nodes, AbaqusFaceNumber gives the label back, and the face's normal points away
// from the element's centroid.
TEST(AbaqusSurfaces, EveryFaceLabelOfEverySolidTypeRoundTrips)
{
    for (const SolidCase& c : Solids()) {
        std::string deck = "*NODE\n";
        for (size_t i = 0; i < c.nodes.size(); ++i)
            deck += std::to_string(i + 1) + ", " + std::to_string(c.nodes[i][0]) + ", " + std::to_string(c.nodes[i][1]) +
                    ", " + std::to_string(c.nodes[i][2]) + "\n";
        deck += std::string("*ELEMENT, TYPE=") + c.type + "\n1";
        for (size_t i = 0; i < c.nodes.size(); ++i) deck += ", " + std::to_string(i + 1);
        deck += "\n";
        for (size_t f = 0; f < c.faces.size(); ++f)
            deck += "*SURFACE, TYPE=ELEMENT, NAME=F" + std::to_string(f + 1) + "\n1, S" + std::to_string(f + 1) + "\n";
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_faces", deck)) << c.type;
        const FemModel::Elem& elem = *model.FindElem(1);
        KTools::Vec3D centroid;
        for (int node : elem.nodes) {
            const KTools::Vec3D& p = model.FindNode(node)->position;
            centroid = KTools::Vec3D{centroid.x + p.x / elem.nodes.Count(), centroid.y + p.y / elem.nodes.Count(),
                                     centroid.z + p.z / elem.nodes.Count()};
        }
        for (size_t f = 0; f < c.faces.size(); ++f) {
            const std::string name = std::string("F") + std::to_string(f + 1);
            const std::vector<int> keys = Keys(model, name.c_str());
            ASSERT_EQ(keys.size(), 1u) << c.type << " " << name;
            const int index = keys[0] % 10;
            EXPECT_EQ(keys[0] / 10, 1);
            EXPECT_EQ(AbaqusFaceNumber(elem.type, index), int(f + 1)) << c.type << " " << name;
            EXPECT_EQ(AbaqusFaceIndex(elem.type, int(f + 1)), index) << c.type << " " << name;
            const KTools::Dict<int, int> faceNodes = model.GetFaceNodeIds(1, index);
            std::set<int> got, want(c.faces[f].begin(), c.faces[f].end());
            for (auto it = faceNodes.Begin(); it.Valid(); it.Next()) got.insert(it.Key());
            EXPECT_EQ(got, want) << c.type << " " << name;
            const KTools::Vec3D n = model.ElemFaceNormal(elem, index);
            const KTools::Vec3D& p = model.FindNode(c.faces[f][0])->position;
            const double outward = n.x * (p.x - centroid.x) + n.y * (p.y - centroid.y) + n.z * (p.z - centroid.z);
            EXPECT_GT(outward, 0) << c.type << " " << name;
            EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-12);
        }
    }
    // The two pyramid classes and both directions, index by index.
    for (int type : {FemModel::kPyramid5, FemModel::kPyramid13, FemModel::kTet4, FemModel::kWedge15, FemModel::kBrick20})
        for (int index = 0; index < 6; ++index) {
            const int number = AbaqusFaceNumber(type, index);
            if (number > 0) {
                EXPECT_EQ(AbaqusFaceIndex(type, number), index) << type << " " << index;
            }
        }
    // Pyramids are written as bricks collapsed onto the apex: their triangles move up by one.
    EXPECT_EQ(AbaqusWrittenFaceNumber(FemModel::kPyramid5, 0), 1);
    EXPECT_EQ(AbaqusWrittenFaceNumber(FemModel::kPyramid5, 4), 3);
    EXPECT_EQ(AbaqusFaceNumber(FemModel::kBrick8, 2), 1);
    EXPECT_EQ(AbaqusFaceNumber(FemModel::kTet4, 4), -1);
    EXPECT_EQ(AbaqusFaceNumber(FemModel::kOtherElem, 0), 2);
}

// A C3D20 brick with one face shrunk to a point is read as a 13-node pyramid; its surface faces
// keep the brick's face numbers. Whichever face collapsed, each face S n must land on the
// pyramid face made of the brick face's own nodes (the manual's C3D20 face numbering, with the
// collapsed face's eight nodes all the apex), face normals pointing out; and the faces survive
// a write (as a brick collapsed on S2) and a second read.
TEST(AbaqusSurfaces, FacesOfCollapsedQuadraticBricksFollowTheBrickNumbering)
{
    // Face S n of a C3D20: four corners, then the mid-edge nodes between them.
    const std::vector<std::vector<int>> brickFaces = {
        {1, 2, 3, 4, 9, 10, 11, 12},   {5, 8, 7, 6, 16, 15, 14, 13},  {1, 5, 6, 2, 17, 13, 18, 9},
        {2, 6, 7, 3, 18, 14, 19, 10},  {3, 7, 8, 4, 19, 15, 20, 11},  {4, 8, 5, 1, 20, 16, 17, 12}};
    const double corner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                 {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    const int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                              {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    constexpr int kApex = 21;
    for (int collapsed = 1; collapsed <= 6; ++collapsed) {
        SCOPED_TRACE(std::string("collapsed face S") + std::to_string(collapsed));
        const std::vector<int>& shrunk = brickFaces[collapsed - 1];
        auto idAt = [&](int position) {
            return std::find(shrunk.begin(), shrunk.end(), position) != shrunk.end() ? kApex : position;
        };
        double pos[22][3] = {};
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k) pos[i + 1][k] = corner[i][k];
        for (int e = 0; e < 12; ++e)
            for (int k = 0; k < 3; ++k) pos[9 + e][k] = 0.5 * (pos[edges[e][0]][k] + pos[edges[e][1]][k]);
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) pos[kApex][k] += 0.25 * pos[shrunk[c]][k];
        std::string deck = "*NODE\n";
        for (int id = 1; id <= kApex; ++id) {
            if (idAt(id) != id) continue;
            deck += std::to_string(id) + ", " + std::to_string(pos[id][0]) + ", " + std::to_string(pos[id][1]) + ", " +
                    std::to_string(pos[id][2]) + "\n";
        }
        deck += "*ELEMENT, TYPE=C3D20R\n1";
        for (int position = 1; position <= 20; ++position) {
            deck += ", " + std::to_string(idAt(position));
            if (position == 15) deck += ",\n";
        }
        deck += "\n";
        for (int f = 1; f <= 6; ++f)
            deck += "*SURFACE, TYPE=ELEMENT, NAME=F" + std::to_string(f) + "\n1, S" + std::to_string(f) + "\n";

        KelTest::LogCapture log;
        FemModel first;
        ASSERT_TRUE(Read(first, "abaqus_collapsed20", deck));
        ASSERT_EQ(first.FindElem(1)->type, FemModel::kPyramid13);
        FemModel second;
        ASSERT_TRUE(Read(second, "abaqus_collapsed20_again", Write(first, 0)));
        for (FemModel* model : {&first, &second}) {
            const FemModel::Elem& elem = *model->FindElem(1);
            ASSERT_EQ(elem.type, FemModel::kPyramid13);
            KTools::Vec3D centroid;
            for (int c = 0; c < 5; ++c) {
                const KTools::Vec3D& p = model->FindNode(elem.nodes[c])->position;
                centroid = KTools::Vec3D{centroid.x + p.x / 5, centroid.y + p.y / 5, centroid.z + p.z / 5};
            }
            std::set<int> seen;
            for (int f = 1; f <= 6; ++f) {
                if (f == collapsed) continue;
                SCOPED_TRACE(std::string("S") + std::to_string(f) + (model == &first ? " first read" : " read back"));
                const std::vector<int> keys = SurfaceKeys(*model, (std::string("F") + std::to_string(f)).c_str());
                ASSERT_EQ(keys.size(), 1u);
                ASSERT_EQ(keys[0] / 10, 1);
                const int index = keys[0] % 10;
                seen.insert(index);
                std::set<int> want;
                for (int position : brickFaces[f - 1]) want.insert(idAt(position));
                std::set<int> got;
                const KTools::Dict<int, int> faceNodes = model->GetFaceNodeIds(1, index);
                for (auto it = faceNodes.Begin(); it.Valid(); it.Next()) got.insert(it.Key());
                EXPECT_EQ(got, want);
                const KTools::Vec3D n = model->ElemFaceNormal(elem, index);
                const KTools::Vec3D& p = model->FindNode(idAt(brickFaces[f - 1][0]))->position;
                EXPECT_GT(n.x * (p.x - centroid.x) + n.y * (p.y - centroid.y) + n.z * (p.z - centroid.z), 0.0);
            }
            EXPECT_EQ(seen.size(), 5u);  // the five faces of the pyramid, each once
        }
    }
}

const std::string kTets = "*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n5,1,1,1\n"
                          "*ELEMENT, TYPE=C3D4, ELSET=TETS\n1, 1, 2, 3, 4\n2, 2, 3, 4, 5\n";

TEST(AbaqusSurfaces, LabelFormIsConvertedAndWrittenWithGeneratedSets)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_surf_label", kTets + "*SURFACE, TYPE=ELEMENT, NAME=TOP\n1, S1\n2, S3\n"
                                                         "*Surface, name=tet5\n1, s5\n9, S2\n"));
    EXPECT_EQ(Keys(model, "TOP"), (std::vector<int>{13, 21}));
    // No TYPE: element faces. S5 is no tetrahedron face: index 0; element 9 does not exist.
    EXPECT_EQ(Keys(model, "tet5"), (std::vector<int>{10}));
    const std::string text = Write(model, kAbaqusOutAnalysis);
    const std::string expected = "*Elset, elset=TOP_0__0_S3\n2,\n*Elset, elset=TOP_0__0_S1\n1,\n"
                                 "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOP_0__0_S3, S3\nTOP_0__0_S1, S1\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(AbaqusSurfaces, SetFormShellsEdgesNodesAndRefusals)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_surf_sets",
                     kTets + "*NSET, NSET=NA\n1, 2\n*NSET, NSET=NB\n3\n"
                             "*SURFACE, TYPE=ELEMENT, NAME=SIDE\nTETS, S2\n"
                             "*SURFACE, TYPE=ELEMENT, NAME=SHELL\nTETS, SPOS\n"
                             "*SURFACE, TYPE=ELEMENT, NAME=MIX\n1, S3\n2, E1\n"
                             "*SURFACE, TYPE=ELEMENT, NAME=BAD\nTETS, S1\nNOPE, S2\n"
                             "*SURFACE, TYPE=NODE, NAME=CONTACT\n5, 2.5\n4\n"
                             "*SURFACE, TYPE=NODE, NAME=BYSETS\nNA\nNB, 2.5\n"
                             "*SURFACE, TYPE=ELEMENT, NAME=crack_main_side_1\n1, S1\n"
                             "*SURFACE, TYPE=CYLINDER, NAME=CYL\nSTART, 1, 0\nLINE, 2, 0\n"));
    // Set form: every element of TETS, converted (tet S2 is index 0).
    const int sideId = *model.surfaceNames.Lookup("SIDE");
    const FemModel::Surface& side = *model.surfaces.Lookup(sideId);
    ASSERT_EQ(side.setIds.Count(), 1);
    KTools::List<int> keys;
    model.surfSets.Lookup(side.setIds[0])->GetIds(keys, true);
    std::vector<int> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{10, 20}));
    // Shell sides keep ABAQUS numbering and their label.
    const FemModel::Surface& shell = *model.surfaces.Lookup(*model.surfaceNames.Lookup("SHELL"));
    EXPECT_EQ(AbaqusTest::StringValue(shell.values.get(), "shell_surf"), "SPOS");
    EXPECT_FALSE(model.surfaceNames.Contains("MIX"));
    EXPECT_EQ(log.Count("Mixed shell & solid surfaces are not supported"), 1);
    EXPECT_FALSE(model.surfaceNames.Contains("BAD"));
    EXPECT_EQ(log.Count("Surface refers to element set NOPE, but it is not yet defined"), 1);
    EXPECT_FALSE(model.surfaceNames.Contains("crack_main_side_1"));
    EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "CONTACT_nset")), (std::vector<int>{4, 5}));
    const FemModel::Surface& contact = *model.surfaces.Lookup(*model.surfaceNames.Lookup("CONTACT"));
    EXPECT_EQ(AbaqusTest::StringValue(contact.values.get(), "section_area"), "    2.500000");

    const std::string text = Write(model, kAbaqusOutAnalysis);
    for (const char* block : {"*SURFACE, TYPE=ELEMENT, NAME=SHELL\nTETS, SPOS\n", "*SURFACE, TYPE=NODE, NAME=BYSETS\nNA\nNB\n",
                              "*SURFACE, TYPE=CYLINDER, NAME=CYL\nSTART, 1, 0\nLINE, 2, 0\n",
                              "*SURFACE, TYPE=NODE, NAME=CONTACT\nCONTACT_nset\n"})
        EXPECT_NE(text.find(block), std::string::npos) << block << "\n" << text;
    EXPECT_EQ(text.find("crack_main_side_1"), std::string::npos);
    // Written and read again, the surfaces hold the same faces.
    FemModel again;
    ASSERT_TRUE(Read(again, "abaqus_surf_sets2", text));
    const FemModel::Surface& side2 = *again.surfaces.Lookup(*again.surfaceNames.Lookup("SIDE"));
    std::vector<int> faces;
    for (int id : side2.setIds) {
        KTools::List<int> k;
        again.surfSets.Lookup(id)->GetIds(k, true);
        faces.insert(faces.end(), k.begin(), k.end());
    }
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<int>{10, 20}));
}

TEST(AbaqusSurfaces, PlaceholderOfAReferenceAboveTheDefinitionIsFilled)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_surf_late", kTets + "*STEP\n*STATIC\n*DSLOAD\nLate, P, 5.\n*END STEP\n"
                                                        "*SURFACE, TYPE=ELEMENT, NAME=LATE\n1, S1\n"));
    EXPECT_EQ(log.Count("not defined"), 0) << log.Text();
    ASSERT_EQ(model.loadSteps[1].conditionIds.Count(), 1);
    const auto& bc = *model.boundConds.Lookup(model.loadSteps[1].conditionIds[0]);
    const FemModel::Surface* surface = model.FindSurface(bc.targetId);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->type, FemModel::Surface::kElementBased);
    EXPECT_EQ(surface->setIds.Count(), 1);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    size_t count = 0;
    for (size_t at = text.find("NAME=LATE"); at != std::string::npos; at = text.find("NAME=LATE", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << text;
}

}  // namespace

namespace {

// A surface of a part comes into the model under the instance's name, on the instance's
// elements; a surface of the assembly on an instance's set, and a load on either.
TEST(AbaqusSurfaces, SurfacesOfPartsFollowTheirInstances)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_surf_parts",
                     "*PART, NAME=P\n" + kTets +
                         "*SURFACE, NAME=TOP\n2, S3\n*END PART\n*ASSEMBLY, NAME=A\n"
                         "*INSTANCE, NAME=I1, PART=P\n*END INSTANCE\n*INSTANCE, NAME=I2, PART=P\n1., 0., 0.\n*END INSTANCE\n"
                         "*SURFACE, NAME=AS\nI2.TETS, S1\n*SURFACE, NAME=BAD\n1, S1\n*END ASSEMBLY\n"
                         "*STEP\n*STATIC\n*DSLOAD\nI2.TOP, P, 1.\nAS, P, 2.\n*END STEP\n"));
    EXPECT_EQ(log.Count("Surface element assembly mapping not done"), 1);
    // Element 2 of I1 is 2, of I2 is 4; tet S3 is index 1.
    EXPECT_EQ(Keys(model, "I1_TOP"), (std::vector<int>{21}));
    EXPECT_EQ(Keys(model, "I2_TOP"), (std::vector<int>{41}));
    ASSERT_TRUE(model.surfaceNames.Contains("I2_TOP"));
    ASSERT_TRUE(model.surfaceNames.Contains("AS"));
    EXPECT_EQ(model.loadSteps[1].conditionIds.Count(), 2);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*Dsload \nI2_TOP, P, 1.00000000000e+00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*Dsload \nAS, P, 2.00000000000e+00\n"), std::string::npos) << text;
}

}  // namespace

namespace {

// The element sets the writer generates for a surface come back as that surface's faces and
// are no sets of the model read back; a set that only looks generated (another element type
// in its name, another face label) stays a set.
TEST(AbaqusSurfaces, GeneratedElementSetsFoldBackIntoTheirSurface)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_surf_fold",
                     kTets + "*SURFACE, TYPE=ELEMENT, NAME=TOP\n1, S1\n2, S3\n"
                             "*MATERIAL, NAME=M\n*ELASTIC\n1., 0.3\n*SOLID SECTION, ELSET=TETS, MATERIAL=M\n"));
    const std::string text = Write(model, kAbaqusOutAnalysis);
    ASSERT_NE(text.find("*Elset, elset=TOP_0__0_S3\n2,\n"), std::string::npos) << text;
    FemModel back;
    ASSERT_TRUE(Read(back, "abaqus_surf_fold_back", text));
    EXPECT_EQ(back.FindElemSet("TOP_0__0_S3"), nullptr);
    EXPECT_EQ(back.FindElemSet("TOP_0__0_S1"), nullptr);
    EXPECT_EQ(SurfaceKeys(back, "TOP"), SurfaceKeys(model, "TOP"));
    EXPECT_EQ(SurfaceKeys(back, "TOP"), (std::vector<int>{13, 21}));
    EXPECT_EQ(Write(back, kAbaqusOutAnalysis), text);

    struct Case {
        const char* what;
        const char* lines;
        const char* kept;
    };
    const Case kept[] = {
        {"another element type in the name", "*ELSET, ELSET=TOP_0__6_S1\n1\n*SURFACE, NAME=TOP\nTOP_0__6_S1, S1\n",
         "TOP_0__6_S1"},
        {"another face label", "*ELSET, ELSET=TOP_0__0_S2\n1\n*SURFACE, NAME=TOP\nTOP_0__0_S2, S1\n", "TOP_0__0_S2"},
        {"another surface's name", "*ELSET, ELSET=SIDE_0__0_S1\n1\n*SURFACE, NAME=TOP\nSIDE_0__0_S1, S1\n", "SIDE_0__0_S1"},
    };
    for (const Case& c : kept) {
        FemModel user;
        ASSERT_TRUE(Read(user, "abaqus_surf_fold_user", kTets + c.lines)) << c.what;
        EXPECT_EQ(AbaqusTest::ElemSetIds(user, c.kept), std::vector<int>{1}) << c.what;
        EXPECT_EQ(SurfaceKeys(user, "TOP").size(), 1u) << c.what;
    }
}

}  // namespace
