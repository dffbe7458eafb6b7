// The run set-up of a life model: the contact tables from closed nodes, the residual-stress
// surface from face ids, and the face-list reader with its refusals and its robustness battery.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "fracture/fretting/fret_resid_faces.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using Fretting::FretResidSurf;
using Fretting::FrettingNucleationLife;
using Fretting::ReadResidFaceIds;
using Fretting::ResidFaceListError;
using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// Compares component by component, with tol as an absolute bound on each.
void ExpectNear(const Vec3D& a, const Vec3D& b, double tol = 1e-15)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The unit square in z = 0 makes the expected values easy to follow: corners 1, 2, 3 average to
// (2/3, 1/3, 0) and corners 1, 3, 4 to (1/3, 2/3, 0). The expected length of 1 is twice the area
// of either half.
TEST(FretResidSurfFaces, QuadrilateralsGiveTwoTrianglesAndOtherCountsNone)
{
    Dict<int, Vec3D> coords;
    coords.Insert(1, Vec3D(0, 0, 0));
    coords.Insert(2, Vec3D(1, 0, 0));
    coords.Insert(3, Vec3D(1, 1, 0));
    coords.Insert(4, Vec3D(0, 1, 0));
    struct Case {
        const char* name;
        List<int> nodes;
        int faces;
    };
    // The 5-node list uses only ids with known coordinates, so nothing but its node count can
    // refuse it. The 6- and 8-node lists name mid-side ids missing from coords and must still be
    // accepted.
    const Case cases[] = {
        {"4 nodes", {1, 2, 3, 4}, 2},
        {"8 nodes (mid-side ids need no coordinates)", {1, 2, 3, 4, 91, 92, 93, 94}, 2},
        {"3 nodes", {1, 2, 3}, 1},
        {"6 nodes", {1, 2, 3, 95, 96, 97}, 1},
        {"2-node line", {1, 2}, 0},
        {"5 nodes", {1, 2, 3, 4, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FretResidSurf surf;
        surf.SetFaces({c.nodes}, coords);
        ASSERT_EQ(surf.faces.Count(), c.faces);
        if (c.faces == 0) continue;
        ExpectNear(surf.faces[0].normal, Vec3D(0, 0, 1));
        EXPECT_DOUBLE_EQ(surf.faces[0].length, 1.0);
        ExpectNear(surf.faces[0].centroid, Vec3D(2.0 / 3.0, 1.0 / 3.0, 0.0));
        if (c.faces == 2) {
            ExpectNear(surf.faces[1].normal, Vec3D(0, 0, 1));
            EXPECT_DOUBLE_EQ(surf.faces[1].length, 1.0);
            ExpectNear(surf.faces[1].centroid, Vec3D(1.0 / 3.0, 2.0 / 3.0, 0.0));
        }
    }
}

// Two contact nodes share partner 50, which separates the tables keyed by contact node from those
// keyed by partner. The normal of length 2 must come back as given, not scaled to a unit vector.
TEST(FretRunSetUp, ContactNodesPartnersAndNormals)
{
    FrettingNucleationLife life;
    life.contact_nodes.Insert(99, Vec3D(9, 9, 9));   // an earlier entry stays
    Dict<int, Vec3D> normals;
    normals.Insert(1, Vec3D(0, 0, 2));
    life.SetContactNodes({1, 2}, {Vec3D(1, 0, 0), Vec3D(2, 0, 0)}, normals, {50, 50},
                         {Vec3D(1, 0, 0.1), Vec3D(2, 0, 0.1)});
    // Node 99 from before the call plus the two new nodes.
    EXPECT_EQ(life.contact_nodes.Count(), 3);
    EXPECT_EQ(*life.contact_nodes.Lookup(2), Vec3D(2, 0, 0));
    EXPECT_EQ(life.contact_normals.Count(), 1);   // node 2 has no normal
    EXPECT_EQ(*life.contact_normals.Lookup(1), Vec3D(0, 0, 2));
    ASSERT_EQ(life.opposite_points.Count(), 2);
    EXPECT_EQ(life.opposite_points.Lookup(1)->node_id, 50);
    EXPECT_EQ(life.opposite_points.Lookup(2)->point, Vec3D(2, 0, 0.1));
    EXPECT_EQ(life.opposite_nodes.Count(), 1);
    ASSERT_EQ(life.result_node_map.Count(), 1);
    EXPECT_EQ(*life.result_node_map.Lookup(50), 2);   // the later closed node
}

// A unit cube of one 8-node brick: element 1, faces 0 to 5.
FemModel OneBrick(FemModel::ElemType type = FemModel::kBrick8)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, type);
    return model;
}

// Runs the whole chain from a face id through the surface triangles and the depth to the profile
// value. On the unit cube the depth below the face at z = 0 is simply the z coordinate.
TEST(FretRunSetUp, ResidualSurfaceFromFaceIdsMeasuresDepth)
{
    FemModel model = OneBrick();
    // The face of element 1 on z = 0, found from the model's own face table.
    int bottom = -1;
    // Searching for the face keeps the test independent of how the element numbers its faces.
    // Element 1 has the ids 10 to 15, hence 10 + face, and the loop stops at the first face whose
    // nodes all lie on z = 0.
    for (int face = 0; face < 6 && bottom < 0; ++face) {
        List<int> nodes;
        ASSERT_TRUE(FrettingNucleationLife::FaceNodeIds(model, 10 + face, nodes));
        bool flat = true;
        for (int id : nodes) flat = flat && model.FindNode(id)->position.z == 0.0;
        if (flat) bottom = face;
    }
    ASSERT_GE(bottom, 0);
    FrettingNucleationLife life;
    life.fem_model = &model;
    KTools::InterpFunc profile({0.0, 1.0}, {-300.0, 0.0}, KTools::InterpFunc::kClampMode);
    life.resid_surf.faces.Append(FretResidSurf::Face(Vec3D(), Vec3D(1, 0, 0), Vec3D(0, 1, 0)));   // emptied
    life.SetResidualStress(profile, {10 + bottom});
    EXPECT_TRUE(life.add_residual);
    // The face is a quadrilateral and gives two triangles; a count of 3 would mean that the face
    // appended above had survived.
    ASSERT_EQ(life.resid_surf.faces.Count(), 2);
    EXPECT_NEAR(life.resid_surf.Depth(Vec3D(0.5, 0.5, 0.25)), 0.25, 1e-15);
    EXPECT_NEAR(life.resid_surf.Depth(Vec3D(0.2, 0.7, 0.0)), 0.0, 1e-15);
    // The profile at the depth: -300 at the surface, rising linearly to 0 at depth 1; outside
    // the profile's abscissae nothing.
    EXPECT_NEAR(life.ResidualStressAt(Vec3D(0.5, 0.5, 0.25)), -225.0, 1e-12);
    EXPECT_NEAR(life.ResidualStressAt(Vec3D(0.3, 0.3, 0.0)), -300.0, 1e-12);
    EXPECT_EQ(life.ResidualStressAt(Vec3D(0.5, 0.5, 1.5)), 0.0);
    life.scale = 0.5;   // the mean of depth 0.25 (-225) and 0.75 (-75)
    // The scale is added to the depth for the second sample: 0.25 + 0.5 = 0.75, and (-225 - 75) /
    // 2 = -150.
    EXPECT_NEAR(life.AveragedResidualStressAt(Vec3D(0.5, 0.5, 0.25)), -150.0, 1e-12);
    life.scale = 0.9;   // depth + scale beyond the profile counts 0
    // Here the second sample lies at 1.15, past the last abscissa of 1, so the mean is (-225 + 0)
    // / 2 = -112.5.
    EXPECT_NEAR(life.AveragedResidualStressAt(Vec3D(0.5, 0.5, 0.25)), -112.5, 1e-12);
    FretResidSurf none;
    EXPECT_EQ(none.Depth(Vec3D(1, 2, 3)), 1e32);
    // A face of collinear corners, nearer than the plane face, has no plane: the depth is the
    // plane face's, not a division by its zero normal.
    FretResidSurf withLine;
    withLine.faces.Append(FretResidSurf::Face(Vec3D(0, 0, 5), Vec3D(1, 0, 5), Vec3D(2, 0, 5)));
    withLine.faces.Append(FretResidSurf::Face(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)));
    // The collinear face lies at z = 5, only 1 away from the point, so a result of 4 shows that it
    // was passed over for the plane at z = 0.
    EXPECT_EQ(withLine.Depth(Vec3D(1, 0, 4)), 4.0);
    FretResidSurf onlyLine;
    onlyLine.faces.Append(FretResidSurf::Face(Vec3D(0, 0, 5), Vec3D(1, 0, 5), Vec3D(2, 0, 5)));
    // With no usable face the depth is the same 1e32 as for an empty surface.
    EXPECT_EQ(onlyLine.Depth(Vec3D(1, 0, 4)), 1e32);
}

// ----- The face-list reader -----

TEST(FretResidFaceList, IdsAndRefusalsNamingFileLineAndId)
{
    // Each refusal must report the file name, the line, the offending token and the reason, so the
    // cases differ in which check they trip.
    FemModel model = OneBrick();
    model.AddNode(901, Vec3D(5, 0, 0), 0);
    model.AddNode(902, Vec3D(6, 0, 0), 0);
    model.AddNode(903, Vec3D(5, 1, 0), 0);
    // Gives id 900 an element that exists, so its refusal comes from the element being planar and
    // not from a failed lookup.
    model.AddElem(90, 1, FemModel::kTriangle3, {901, 902, 903});
    struct Case {
        const char* text;
        int line;          // 0: read
        const char* item;  // the refused token
        const char* reason;
    };
    // The accepted text mixes spaces, commas, a tab, a blank line and a carriage return, and must
    // give the six ids 10 to 15 in order. Among the refusals, 12073 splits into element 1207 and
    // face 3, its leading space is not part of the token, and 99999999999 is beyond a 32-bit
    // integer.
    const Case cases[] = {
        {"10 11, 12\n\n13\t14\r\n15\n", 0, "", ""},
        {"10\n16\n", 2, "16", "element 1 has no face 6"},
        {"10\n 12073\n", 2, "12073", "no element 1207 in the model"},
        {"1x\n", 1, "1x", "not a face id"},
        {"-10\n", 1, "-10", "not a face id"},
        {"99999999999\n", 1, "99999999999", "not a face id"},
        {"900\n", 1, "900", "element 90 has no face 0"},   // a planar element bounds no surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        if (c.line == 0) {
            const List<int> ids = ReadResidFaceIds(in, "faces.txt", model);
            ASSERT_EQ(ids.Count(), 6);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(ids[i], 10 + i);
            continue;
        }
        try {
            ReadResidFaceIds(in, "faces.txt", model);
            // Reached only when the reader accepts a bad list; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const ResidFaceListError& e) {
            EXPECT_EQ(e.code, ResidFaceListError::kCode);
            EXPECT_STREQ(e.file.CStr(), "faces.txt");
            EXPECT_EQ(e.line, c.line);
            EXPECT_STREQ(e.item.CStr(), c.item);
            EXPECT_NE(std::string(e.message.CStr()).find(c.reason), std::string::npos) << e.message.CStr();
            EXPECT_NE(std::string(e.message.CStr()).find("faces.txt, line"), std::string::npos);
        }
    }
}

// Mutated, cut and otherwise broken lists end in the ids of faces the model has or in the
// reader's error, quickly and in little memory.
TEST(FretResidFaceList, BatteryEndsInFaceIdsOrTheError)
{
    // A 20-node brick has 8 nodes on each face, which gives the check below a fixed count to
    // compare with.
    const FemModel model = OneBrick(FemModel::kBrick20);
    const std::string text = "10, 11\n12 13\n14\n15\n";
    const std::string dir = KelTest::TempDir("fret_resid_faces");
    // Two endings are accepted: a list of ids or a ResidFaceListError that names the path. An
    // exception of another type is not caught here and fails the test.
    auto check = [&model](const std::string& path) {
        try {
            const List<int> ids = ReadResidFaceIds(path.c_str(), model);
            for (int id : ids) {
                List<int> nodes;
                // A changed digit can still give a valid face, such as 10 turned into 13, so each
                // id is checked against the model and not against the original list.
                EXPECT_TRUE(FrettingNucleationLife::FaceNodeIds(model, id, nodes)) << id;
                EXPECT_EQ(nodes.Count(), 8);
            }
        } catch (const ResidFaceListError& e) {
            EXPECT_STREQ(e.file.CStr(), path.c_str());
        }
    };
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, "faces.txt", text)) {
        SCOPED_TRACE(input.what);
        // The measured cost covers reading the file and checking its ids together.
        const KelTest::ReadCost cost = KelTest::Measure([&] { check(input.path); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
    }
    int i = 0;
    // These 300 variants are checked for their outcome only, without time or memory limits. The
    // running index gives each one its own file.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300)) {
        SCOPED_TRACE(m.what);
        const std::string path = dir + "/mutated_" + std::to_string(i++) + ".txt";
        KelTest::WriteFile(path, m.text);
        check(path);
    }
}

}  // namespace
