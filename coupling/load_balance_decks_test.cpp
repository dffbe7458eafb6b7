// The resultants of decks as each translator reads them against the decks' own loads, worked by
// hand from each code's sign rule: the model's pressures and tractions must come out as the
// physical loads the analysis code applies.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "coupling/load_balance.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"
#include "translators/ansys/ansys_model_reader.hpp"
#include "translators/nastran/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::LoadBalance;
using KTools::Vec3D;

// The one resultant of `kind` in the balance; fails when there is not exactly one.
LoadBalance::Resultant OnlyOfKind(const LoadBalance::Balance& balance, int kind)
{
    LoadBalance::Resultant found;
    int count = 0;
    for (const LoadBalance::Resultant& r : balance.loads) {
        if (r.kind != kind || (r.force.Length() == 0.0 && r.moment.Length() == 0.0)) continue;
        found = r;
        ++count;
    }
    EXPECT_EQ(count, 1);
    return found;
}

void ExpectVector(const Vec3D& actual, const Vec3D& expected, double absTol)
{
    EXPECT_TRUE(KelTest::Near(actual.x, expected.x, 0.0, absTol));
    EXPECT_TRUE(KelTest::Near(actual.y, expected.y, 0.0, absTol));
    EXPECT_TRUE(KelTest::Near(actual.z, expected.z, 0.0, absTol));
}

// ABAQUS: "*DSLOAD TOP, P, -100." on the 20 x 20 mm face z = +10 of the demo block. A positive P
// pushes against the outward normal, so -100 pulls the face out: F = (0, 0, +40000) N, and about
// the point (1, 2, 3), with the face's centroid (0, 0, 10): M = (-1, -2, 7) x F = (-80000, 40000, 0).
TEST(LoadBalanceDecks, AbaqusTensionOnTheDemoBlockTop)
{
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, KelTest::TestData("demo/block_hex20.inp").c_str(), 0, 0, false));
    const LoadBalance::Resultant r = OnlyOfKind(LoadBalance::Compute(model, Vec3D(1, 2, 3)), LoadBalance::kSurface);
    EXPECT_EQ(r.target, KTools::String("TOP"));
    ExpectVector(r.force, Vec3D(0, 0, 40000), 1e-8);
    ExpectVector(r.moment, Vec3D(-80000, 40000, 0), 1e-7);
}

// NASTRAN: the two PLOAD4 cards of the deck. A positive PLOAD4 pressure pushes into the element.
// "PLOAD4, 2, 1, 1.0, , , , 1, 4" loads the face of tetrahedron 1 that holds grid 1 and not grid
// 4: the triangle (0,0,0), (1,0,0), (0,1,0) of area 1/2 below the element, pushed along +z:
// F = (0, 0, 0.5); about the origin, with the centroid (1/3, 1/3, 0): M = (1/6, -1/6, 0).
// "PLOAD4, 3, 2, 2.0, , , , 2, 3" loads the face of tetrahedron 2 without grid 3: grids 2
// (1,0,0), 11 (1,1,0), 4 (0,0,1), of vector area 1/2 (0,1,0) x (-1,0,1) = (0.5, 0, 0.5), which
// points away from grid 3 (0,1,0), so outward: F = -2 (0.5, 0, 0.5) = (-1, 0, -1); with the
// centroid (2/3, 1/3, 1/3): M = (-1/3, 1/3, 1/3).
TEST(LoadBalanceDecks, NastranFacePressuresOfTetrahedra)
{
    const std::string path = KelTest::TestData("nastran/round_trip/comment_in_card.bdf");
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    FemModel model;
    ASSERT_TRUE(ReadNastranModel(in, model, path.c_str(), 0, 0));
    const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(0, 0, 0));
    struct Expected {
        Vec3D force;
        Vec3D moment;
    };
    const Expected kCards[] = {
        {Vec3D(0, 0, 0.5), Vec3D(1.0 / 6.0, -1.0 / 6.0, 0)},
        {Vec3D(-1, 0, -1), Vec3D(-1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0)},
    };
    for (const Expected& card : kCards) {
        SCOPED_TRACE(LoadBalance::VectorText(card.force).CStr());
        int found = 0;
        for (const LoadBalance::Resultant& r : balance.loads) {
            if (r.kind != LoadBalance::kSurface || (r.force - card.force).Length() > 1e-12) continue;
            ExpectVector(r.moment, card.moment, 1e-12);
            ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

// ANSYS: the F lines of the deck's three LSWRITE steps, read as load steps 2 to 4 (step 1 holds
// the deck's own definitions): "F,6,FX,100.0" and "F,7,FX,200.0"; "F,8,MZ,12.5"; "F,11,FX,50.0"
// and "F,11,MZ,-3.0". About the origin a force (f, 0, 0) at (x, y, z) has the moment
// (0, z f, -y f); the positions are the deck's.
TEST(LoadBalanceDecks, AnsysNodalForcesAndMoments)
{
    FemModel model;
    ASSERT_TRUE(ReadAnsysModel(model, KelTest::TestData("ansys/loads_all_kinds.cdb").c_str(), kAnsysReadOrdinary, 0, false));
    auto at = [&model](int node) { return model.nodes.Lookup(node)->position; };
    auto momentOf = [](const Vec3D& p, double f) { return Vec3D(0, p.z * f, -p.y * f); };
    struct Expected {
        int step;
        Vec3D force;
        Vec3D moment;
    };
    const Expected kSteps[] = {
        {2, Vec3D(300, 0, 0), momentOf(at(6), 100.0) + momentOf(at(7), 200.0)},
        {3, Vec3D(0, 0, 0), Vec3D(0, 0, 12.5)},
        {4, Vec3D(50, 0, 0), momentOf(at(11), 50.0) + Vec3D(0, 0, -3.0)},
    };
    const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(0, 0, 0));
    for (const Expected& e : kSteps) {
        SCOPED_TRACE(e.step);
        Vec3D force, moment;
        for (const LoadBalance::Resultant& r : balance.loads) {
            if (r.step != e.step || r.kind != LoadBalance::kConcentrated) continue;
            force += r.force;
            moment += r.moment;
        }
        ExpectVector(force, e.force, 1e-12);
        ExpectVector(moment, e.moment, 1e-9);
    }
}

}  // namespace
