/*
 * Checks the face normal and both traction functions on small hand-built models and results,
 * without a solver. OneBrick supplies a single element whose face is listed in a shuffled order,
 * so that a vector placed by position instead of by node id shows up. Several tests preset an
 * entry of the traction array: a successful call must add to it and a failed one must leave it
 * alone.
 */
#include "fracture/params/crack_face_loads.hpp"

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"

namespace FractureParams {
namespace {

TEST(CrackFaceLoadsTest, NormalOfTheFirstThreeNodes) {
    KTools::FemModel model;
    model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
    model.AddNode(2, KTools::Vec3D{0, 0, 2}, 0);
    model.AddNode(3, KTools::Vec3D{-1, 0, 2}, 0);
    model.AddNode(4, KTools::Vec3D{0, 0, 5}, 0);
    const KTools::List<int> face{1, 2, 3, 4, 5, 6, 7, 8};
    // (P2 - P1) x (P0 - P1) = (-1, 0, 0) x (0, 0, -2) = (0, -2, 0).
    const KTools::Vec3D n = FaceNormal(face, model);
    EXPECT_DOUBLE_EQ(n.x, 0.0);
    EXPECT_DOUBLE_EQ(n.y, -1.0);
    EXPECT_DOUBLE_EQ(n.z, 0.0);
    // Nodes 1, 2 and 4 all lie on the z axis: (0, 0, 3) x (0, 0, -2) is exactly zero, so the
    // result must be the zero vector and not a division by zero.
    const KTools::List<int> collinear{1, 2, 4, 3, 5, 6, 7, 8};
    const KTools::Vec3D z = FaceNormal(collinear, model);
    EXPECT_EQ(z.Length(), 0.0);
}

TEST(CrackFaceLoadsTest, ContactPressuresAtSomeCornersOnly) {
    KTools::FemResults results;
    results.AddResultType(kContactPressure, 0);
    const KTools::ResultsId step{2, 1};
    results.AddScalar(11, 0, kContactPressure, 4.0, step);  // corner 1 (on the front)
    results.AddScalar(12, 0, kContactPressure, 8.0, step);  // corner 2
    const KTools::List<int> face{10, 11, 12, 13, 14, 15, 16, 17};
    for (bool quarter : {false, true}) {
        KTools::Vec3D t[8];
        // A non-zero start shows that the function adds to the array and touches y only.
        t[0] = KTools::Vec3D{1.0, 1.0, 1.0};
        ASSERT_TRUE(ContactPressureTractions(face, 2, 1, results, quarter, t));
        EXPECT_DOUBLE_EQ(t[0].y, 1.0);  // corner without the result counts 0
        EXPECT_DOUBLE_EQ(t[0].x, 1.0);
        EXPECT_DOUBLE_EQ(t[1].y, 4.0);
        EXPECT_DOUBLE_EQ(t[2].y, 8.0);
        EXPECT_DOUBLE_EQ(t[3].y, 0.0);
        // The mean of corners 0 and 1, (0 + 4) / 2; node 6 below is (8 + 0) / 2.
        EXPECT_DOUBLE_EQ(t[4].y, 2.0);
        EXPECT_DOUBLE_EQ(t[6].y, 4.0);
        // Nearer the front the value leans to corner 1: 3 + 2 = 5 against the plain mean 6.
        EXPECT_DOUBLE_EQ(t[5].y, quarter ? 0.75 * 4.0 + 0.25 * 8.0 : 6.0);
        // Corners 0 and 3 both lack the result, so their edge stays at 0 in either case.
        EXPECT_DOUBLE_EQ(t[7].y, 0.0);
    }
    KTools::Vec3D t[8];
    // The results exist at load step 2 only, so step 3 finds no corner with a pressure.
    EXPECT_FALSE(ContactPressureTractions(face, 3, 1, results, false, t));
    for (const KTools::Vec3D& v : t) EXPECT_EQ(v.Length(), 0.0);
}

// One 20-node brick (element 1, nodes 1..20) and the nodes of its face 0 in a shuffled order.
struct OneBrick {
    KTools::FemModel model;
    KTools::List<int> face;
    KTools::List<int> elementOrder;  // the face's node ids in the element class's face order
    OneBrick() {
        KTools::List<int> nodes;
        for (int id = 1; id <= 20; ++id) {
            // The remainders give twenty distinct points but not the shape of a brick; the tests
            // need only the node ids and a face normal that isn't zero.
            model.AddNode(id, KTools::Vec3D{double(id % 3), double(id % 5), double(id % 7)}, 0);
            nodes.Append(id);
        }
        model.AddElem(1, 1, KTools::FemModel::kBrick20, nodes);
        const int* row = KTools::FemModel::GetFaceNodesOfType(KTools::FemModel::kBrick20, 0);
        // The row holds positions from 0 in the element's node list, and the ids run from 1 in
        // that same order, hence the + 1.
        for (int a = 0; a < 8; ++a) elementOrder.Append(row[a] + 1);
        for (int a : {3, 0, 5, 1, 7, 2, 6, 4}) face.Append(elementOrder[a]);
        while (model.loadSteps.Count() < 2) model.AddLoadStep();
    }
    // Creates a condition and lists it in load step 1, where CrackFaceTractions looks for it. Step
    // 0 stays without conditions, which one of the cases below relies on.
    KTools::FemModel::BoundCond* Add(int type) {
        KTools::FemModel::BoundCond* bc = model.AddBoundCond(type, 0, 1);
        model.GetLoadStep(1)->conditionIds.Append(bc->id);
        model.GetLoadStep(1)->conditionScales.Append(1.0);
        return bc;
    }
    int PositionInFace(int nodeId) const {
        for (int L = 0; L < 8; ++L)
            if (face[L] == nodeId) return L;
        return -1;
    }
};

TEST(CrackFaceLoadsTest, PressureAndTractionRecordsOnOneFace) {
    OneBrick b;
    KTools::FemModel::BoundCond* press = b.Add(kCftPress);
    press->realLists.Insert(10, KTools::List<double>{-3.0});  // the pressure 3, stored with the model's sign
    KTools::FemModel::BoundCond* onlyAt2 = b.Add(kCftTract);
    KTools::FemModel::SetIntValue(onlyAt2->values.Ensure(), "cft_timestep", 2);
    KTools::FemModel::BoundCond* always = b.Add(kCftTract);
    KTools::List<KTools::Vec3D> along, up;
    for (int a = 0; a < 8; ++a) {
        // A different length at each node, so that a vector given to the wrong node changes the
        // sum.
        along.Append(KTools::Vec3D{double(a + 1), 0.0, 0.0});
        up.Append(KTools::Vec3D{0.0, 1.0, 0.0});
    }
    onlyAt2->vectorLists.Insert(10, along);
    always->vectorLists.Insert(10, up);
    // Key 11 is face 1 of element 1; if it were picked up, its 100 would swamp the expected
    // values.
    b.Add(kCftPress)->realLists.Insert(11, KTools::List<double>{100.0});  // another face
    const KTools::Vec3D n = FaceNormal(b.face, b.model);
    // With a zero normal the pressure would add nothing and its check would mean little.
    ASSERT_GT(n.Length(), 0.5);
    for (int substep : {1, 2}) {
        SCOPED_TRACE(substep);
        KTools::Vec3D t[8];
        t[0] = KTools::Vec3D{0.5, 0.0, 0.0};
        ASSERT_TRUE(CrackFaceTractions(b.face, 1, substep, b.model, 2.0, t));
        for (int a = 0; a < 8; ++a) {
            const int L = b.PositionInFace(b.elementOrder[a]);
            // Pressure 3 times scale 2 gives 6 along the normal; the unit traction along y enters
            // with a minus sign as -2.
            KTools::Vec3D expected = n * 6.0 - KTools::Vec3D{0.0, 2.0, 0.0};
            // At substep 1 the condition tied to substep 2 must be passed over.
            if (substep == 2) expected = expected - KTools::Vec3D{2.0 * (a + 1), 0.0, 0.0};
            // The preset on t[0] must survive beneath the loads.
            if (L == 0) expected = expected + KTools::Vec3D{0.5, 0.0, 0.0};
            EXPECT_NEAR((t[L] - expected).Length(), 0.0, 1e-12) << a;
        }
    }
    // The last load step counted from the end is step 1.
    KTools::Vec3D last[8];
    EXPECT_TRUE(CrackFaceTractions(b.face, -1, 1, b.model, 1.0, last));
}

TEST(CrackFaceLoadsTest, NothingAppliesLeavesTractionsUnchanged) {
    OneBrick b;
    // A pressure that does apply to this face in step 1, so each case fails for its own reason and
    // not for want of a load.
    b.Add(kCftPress)->realLists.Insert(10, KTools::List<double>{3.0});
    struct Case {
        const char* what;
        KTools::List<int> face;
        int loadStep;
    };
    const Case cases[] = {
        {"no condition in the step", b.face, 0},
        {"no such face", KTools::List<int>{1, 2, 3, 4, 5, 6, 7, 20}, 1},
        {"no such load step", b.face, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::Vec3D t[8];
        t[3] = KTools::Vec3D{1.0, 2.0, 3.0};
        // Step 5 is out of range, as OneBrick has two steps. The face ending in node 20 matches no
        // face of the element.
        EXPECT_FALSE(CrackFaceTractions(c.face, c.loadStep, 1, b.model, 1.0, t));
        EXPECT_EQ(t[3], (KTools::Vec3D{1.0, 2.0, 3.0}));
        EXPECT_EQ(t[0].Length(), 0.0);
    }
}

TEST(CrackFaceLoadsTest, TractionOnALinearElementGivesNothing) {
    KTools::FemModel model;
    KTools::List<int> nodes;
    for (int id = 1; id <= 8; ++id) {
        // The points lie on a parabola in the plane z = 1, so no three are collinear and the
        // pressure has a proper normal to act along.
        model.AddNode(id, KTools::Vec3D{double(id), double(id * id), 1.0}, 0);
        nodes.Append(id);
    }
    model.AddElem(1, 1, KTools::FemModel::kBrick8, nodes);
    model.AddLoadStep();
    KTools::FemModel::BoundCond* press = model.AddBoundCond(kCftPress, 0, 1);
    press->realLists.Insert(10, KTools::List<double>{1.0});
    KTools::FemModel::BoundCond* tract = model.AddBoundCond(kCftTract, 0, 1);
    tract->vectorLists.Insert(10, KTools::List<KTools::Vec3D>{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    // The pressure comes first and is already gathered when the traction on the 8-node brick ends
    // the call; the zeros checked at the end show that it is dropped too.
    for (int id : {press->id, tract->id}) {
        model.GetLoadStep(1)->conditionIds.Append(id);
        model.GetLoadStep(1)->conditionScales.Append(1.0);
    }
    const int* row = KTools::FemModel::GetFaceNodesOfType(KTools::FemModel::kBrick8, 0);
    KTools::List<int> face;
    // A linear face has four nodes, so this list is shorter than the usual eight.
    for (int a = 0; a < 4; ++a) face.Append(row[a] + 1);
    KTools::Vec3D t[8];
    EXPECT_FALSE(CrackFaceTractions(face, 1, 1, model, 1.0, t));
    for (const KTools::Vec3D& v : t) EXPECT_EQ(v.Length(), 0.0);
}

}  // namespace
}  // namespace FractureParams
