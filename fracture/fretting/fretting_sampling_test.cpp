// Contact-point sampling on a unit cube of one 8-node brick with hand-made nodal results: frames
// from displacements, tensors rotated into frames against the closed-form rotation, the stencil
// averages, slip amplitude and contact shear.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using Fretting::FrettingNucleationLife;
using Fretting::OppositePoint;
using KTools::Basis;
using KTools::ColTensor;
using KTools::FemModel;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

const ResultsId kHigh{2, 0};
const ResultsId kLow{1, 0};
constexpr int kNodal = FemResults::kNodalGroup;

ColTensor Tensor(double a, double b, double c, double d, double e, double f)
{
    ColTensor t;
    t[0] = a, t[1] = b, t[2] = c, t[3] = d, t[4] = e, t[5] = f;
    return t;
}

void ExpectTensor(const ColTensor& got, const ColTensor& want, double tol = 1e-12)
{
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// The cube [0, 1]^3 as one 8-node brick of section 1, its results and the life model reading them.
struct Cube {
    FemModel model;
    FemResults results;
    std::unique_ptr<KTools::MeshTools> tools;
    FrettingNucleationLife life;

    Cube()
    {
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
        model.BuildNodeElemMap();
        results.AddResultType(FemResults::kStress, kNodal);
        results.AddResultType(FemResults::kTotalStrain, kNodal);
        results.AddResultType(FemResults::kContactSliding, kNodal);
    }
    void Attach()
    {
        tools = std::make_unique<KTools::MeshTools>(model, &results);
        life.fem_model = &model;
        life.fem_results = &results;
        life.mesh_tools = tools.get();
    }
    int Node(double x, double y, double z) const
    {
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position == Vec3D(x, y, z)) return it.Key();
        return 0;
    }
    // sigma_xx = 100 x + 7 at every node (interpolated exactly), the other components fixed.
    void LinearStress(const ResultsId& loadCase, double offset = 0.0)
    {
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            results.AddTensor(it.Key(), kNodal, FemResults::kStress,
                              Tensor(100.0 * it.Value().position.x + 7.0 + offset, 1, 2, 3, 4, 5), loadCase);
    }
};

// Rows e1 = (0, 1, 0), e2 = (0, 0, 1), e3 = (1, 0, 0): local 1, 2, 3 are global y, z, x.
Basis Permutation()
{
    Basis b;
    b.e1 = Vec3D(0, 1, 0);
    b.e2 = Vec3D(0, 0, 1);
    b.e3 = Vec3D(1, 0, 0);
    return b;
}

TEST(FrettingRotation, StressAndEngineeringStrainInAFrame)
{
    // A permutation: s'11 = s_yy, s'22 = s_zz, s'33 = s_xx, s'12 = s_yz, s'23 = s_zx, s'31 = s_xy.
    ExpectTensor(FrettingNucleationLife::RotateStress(Tensor(10, 20, 30, 4, 5, 6), Permutation()),
                 Tensor(20, 30, 10, 5, 6, 4));
    // Pure shear gamma_xy = 2 e seen 45 degrees round z: principal strains e and -e, no shear.
    const double c = std::sqrt(0.5);
    Basis turned;
    turned.e1 = Vec3D(c, c, 0);
    turned.e2 = Vec3D(-c, c, 0);
    turned.e3 = Vec3D(0, 0, 1);
    ExpectTensor(FrettingNucleationLife::RotateStrain(Tensor(0, 0, 0, 2e-3, 0, 0), turned),
                 Tensor(1e-3, -1e-3, 0, 0, 0, 0), 1e-18);
    // ... and back: a principal strain pair becomes engineering shear 2 e.
    Basis back;
    back.e1 = Vec3D(c, -c, 0);
    back.e2 = Vec3D(c, c, 0);
    back.e3 = Vec3D(0, 0, 1);
    ExpectTensor(FrettingNucleationLife::RotateStrain(Tensor(1e-3, -1e-3, 0, 0, 0, 0), back),
                 Tensor(0, 0, 0, 2e-3, 0, 0), 1e-18);
}

TEST(FrettingSampling, OneLoadCaseGivesZeroMinimumAndTheRotatedNodeValue)
{
    Cube cube;
    const int n = cube.Node(1, 0, 0);
    cube.results.AddTensor(n, kNodal, FemResults::kStress, Tensor(10, 20, 30, 4, 5, 6), kHigh);
    cube.results.AddTensor(n, kNodal, FemResults::kStress, Tensor(99, 99, 99, 99, 99, 99), kLow);
    cube.Attach();
    cube.life.SetLoadCases(kHigh, kHigh);   // one load case
    ASSERT_EQ(cube.life.num_load_cases, 1);
    ColTensor high;
    ColTensor low;
    cube.life.GetNodeStress(n, Permutation(), high, low);
    ExpectTensor(high, Tensor(20, 30, 10, 5, 6, 4));
    ExpectTensor(low, ColTensor());
    // Two load cases read the minimum too; a node without results leaves both untouched.
    cube.life.SetLoadCases(kHigh, kLow);
    cube.life.GetNodeStress(n, Permutation(), high, low);
    ExpectTensor(low, Tensor(99, 99, 99, 99, 99, 99));
    ColTensor a = Tensor(1, 1, 1, 1, 1, 1);
    ColTensor b = a;
    cube.life.GetNodeStress(cube.Node(0, 0, 0), Permutation(), a, b);
    ExpectTensor(a, Tensor(1, 1, 1, 1, 1, 1));
    ExpectTensor(b, Tensor(1, 1, 1, 1, 1, 1));
}

TEST(FrettingSampling, FrameFollowsTheRelativeSlipAndDegeneratesWhenThereIsNone)
{
    Cube cube;
    cube.results.AddResultType(FemResults::kDisplacement, kNodal);
    const int n = cube.Node(0, 0, 1);
    const int o = cube.Node(1, 1, 1);
    cube.results.AddVector(n, kNodal, FemResults::kDisplacement, Vec3D(3, 0, 0), kHigh);
    cube.results.AddVector(o, kNodal, FemResults::kDisplacement, Vec3D(0, 4, 0), kHigh);
    cube.Attach();
    cube.life.SetLoadCases(kHigh, kLow);   // no minimum-case displacements: taken as none
    cube.life.contact_nodes.Insert(n, Vec3D(0, 0, 1));
    cube.life.contact_normals.Insert(n, Vec3D(0, 0, 5));
    cube.life.opposite_points.Insert(n, OppositePoint{o, Vec3D(0, 0, 1)});
    Basis frame;
    ASSERT_TRUE(cube.life.ComputeLocalFrame(n, frame));
    const double c = std::sqrt(0.5);
    EXPECT_NEAR(frame.e1.x, c, 1e-15);   // unit(unit(d1) - unit(d2)) = (1, -1, 0) / sqrt 2
    EXPECT_NEAR(frame.e1.y, -c, 1e-15);
    EXPECT_EQ(frame.e2, Vec3D(0, 0, 1));
    EXPECT_NEAR(frame.e3.x, -c, 1e-15);  // e1 x e2
    EXPECT_NEAR(frame.e3.y, -c, 1e-15);

    // Both sides moving the same way: no slip direction, e1 and e3 zero, and a rotated tensor
    // keeps only its normal-normal component.
    cube.results.AddVector(o, kNodal, FemResults::kDisplacement, Vec3D(6, 0, 0), kHigh);
    ASSERT_TRUE(cube.life.ComputeLocalFrame(n, frame));
    EXPECT_EQ(frame.e1, Vec3D());
    EXPECT_EQ(frame.e3, Vec3D());
    ExpectTensor(FrettingNucleationLife::RotateStress(Tensor(10, 20, 30, 4, 5, 6), frame), Tensor(0, 30, 0, 0, 0, 0));

    // BuildLocalFrames keeps the frames found; a node without normal gets none.
    cube.life.contact_nodes.Insert(o, Vec3D(1, 1, 1));
    cube.life.BuildLocalFrames();
    EXPECT_TRUE(cube.life.frames_ready);
    EXPECT_TRUE(cube.life.local_frames.Contains(n));
    EXPECT_FALSE(cube.life.local_frames.Contains(o));
}

TEST(FrettingSampling, SlipAmplitudeContactShearAndTheResultNode)
{
    struct Case {
        double high;
        double low;
        double amplitude;
    };
    for (const Case c : {Case{0.5, 0.5, 0.5}, Case{0.5, 0.2, 0.3}, Case{0.0, 0.0, 0.0}, Case{0.2, 0.5, 0.3}}) {
        SCOPED_TRACE(c.high);
        Cube cube;
        cube.results.AddScalar(1, kNodal, FemResults::kContactSliding, c.high, kHigh);
        cube.results.AddScalar(1, kNodal, FemResults::kContactSliding, c.low, kLow);
        cube.Attach();
        cube.life.SetLoadCases(kHigh, kLow);
        double slip = -1.0;
        double shear = -1.0;
        cube.life.GetSlipAmplitude(1, slip, shear);
        EXPECT_NEAR(slip, c.amplitude, 1e-15);
        EXPECT_EQ(shear, 0.0);
    }
    Cube cube;
    cube.results.AddScalar(2, kNodal, FemResults::kContactShear1, 3.0, kHigh);
    cube.results.AddScalar(2, kNodal, FemResults::kContactShear2, 4.0, kHigh);
    cube.results.AddScalar(3, kNodal, FemResults::kContactShear1, 3.0, kHigh);
    cube.results.AddScalar(3, kNodal, FemResults::kContactFrictionalStress, 7.0, kHigh);
    cube.results.AddScalar(4, kNodal, FemResults::kContactShear2, -2.0, kHigh);
    cube.results.AddScalar(2, kNodal, FemResults::kContactSliding, 0.25, kHigh);
    cube.Attach();
    cube.life.SetLoadCases(kHigh, kLow);
    EXPECT_DOUBLE_EQ(cube.life.GetContactShear(2), 5.0);
    EXPECT_DOUBLE_EQ(cube.life.GetContactShear(3), 7.0);   // the frictional stress first
    EXPECT_DOUBLE_EQ(cube.life.GetContactShear(4), 2.0);
    EXPECT_DOUBLE_EQ(cube.life.GetContactShear(5), 0.0);
    // Node 6 is the opposite node of contact node 2: its slip and shear are read at node 2.
    cube.life.result_node_map.Insert(6, 2);
    double slip = 0.0;
    double shear = 0.0;
    cube.life.GetSlipAmplitude(6, slip, shear);
    EXPECT_DOUBLE_EQ(slip, 0.25);
    EXPECT_DOUBLE_EQ(shear, 5.0);
}

TEST(FrettingSampling, StencilAveragesAtNodesAndOppositePoints)
{
    Cube cube;
    cube.LinearStress(kHigh);
    const int corner = cube.Node(0, 0, 0);
    cube.Attach();
    cube.life.SetLoadCases(kHigh, kHigh);
    cube.life.averaging = Fretting::FRET_USER_DEFN;

    // A stencil so wide that none of its points lies in the cube: the node's own tensor.
    cube.results.AddTensor(corner, kNodal, FemResults::kStress, Tensor(-1, -2, -3, -4, -5, -6), kHigh);
    cube.life.scale = 100.0;
    ColTensor own;
    ASSERT_TRUE(cube.life.AverageNodeStress(corner, kHigh, own));
    ExpectTensor(own, Tensor(-1, -2, -3, -4, -5, -6));

    // An opposite point inside: with scale 0.25 around (0.5, 0.5, 0.5) all seven points lie in
    // the brick; sigma_xx is linear in x but for the corner's tensor, which the trilinear field
    // mixes in, so compare with the same field without that corner.
    Cube clean;
    clean.LinearStress(kHigh);
    clean.Attach();
    clean.life.SetLoadCases(kHigh, kHigh);
    clean.life.scale = 0.25;
    const int anyNode = clean.Node(1, 1, 1);
    ColTensor mean;
    ASSERT_TRUE(clean.life.AveragePointStress(OppositePoint{anyNode, Vec3D(0.5, 0.5, 0.5)}, kHigh, mean));
    // The stencil is symmetric about x = 0.5, so the mean of 100 x + 7 is its value there.
    ExpectTensor(mean, Tensor(57, 1, 2, 3, 4, 5), 1e-9);

    // A point whose seven stencil points all miss the section: a failed read, the outputs
    // untouched, and GetPointStress leaves its zeroed tensors as they were.
    clean.life.scale = 100.0;
    ColTensor untouched = Tensor(8, 8, 8, 8, 8, 8);
    EXPECT_FALSE(clean.life.AveragePointStress(OppositePoint{anyNode, Vec3D(50, 50, 50)}, kHigh, untouched));
    ExpectTensor(untouched, Tensor(8, 8, 8, 8, 8, 8));
    clean.life.averaging = Fretting::FRET_USER_DEFN;
    ColTensor high;
    ColTensor low;
    clean.life.GetPointStress(OppositePoint{anyNode, Vec3D(50, 50, 50)}, Basis(), high, low);
    ExpectTensor(high, ColTensor());

    // Without averaging the point's tensor is interpolated in its node's section.
    clean.life.averaging = Fretting::FRET_AVRG_NONE;
    clean.life.GetPointStress(OppositePoint{anyNode, Vec3D(0.25, 0.5, 0.5)}, Basis(), high, low);
    ExpectTensor(high, Tensor(32, 1, 2, 3, 4, 5), 1e-9);
    int section = 0;
    EXPECT_TRUE(clean.life.GetNodeSection(anyNode, section));
    EXPECT_EQ(section, 1);
    EXPECT_FALSE(clean.life.GetNodeSection(999, section));
}

TEST(FrettingSampling, FacetMeansAndFrames)
{
    Cube cube;
    cube.results.AddTensor(1, kNodal, FemResults::kStress, Tensor(2, 0, 0, 0, 0, 0), kHigh);
    cube.results.AddTensor(2, kNodal, FemResults::kStress, Tensor(4, 0, 0, 0, 0, 2), kHigh);
    cube.Attach();
    Fretting::FacetNode facet;
    facet.node_ids = {1, 2, 3};   // node 3 has no stress: the mean of the two that have
    ColTensor sum;
    ASSERT_TRUE(cube.life.FacetStress(facet, kHigh, sum));
    ExpectTensor(sum, Tensor(3, 0, 0, 0, 0, 1));
    facet.node_ids = {3, 4};
    ColTensor none;
    EXPECT_FALSE(cube.life.FacetStress(facet, kHigh, none));

    Basis a;
    Basis b = Permutation();
    cube.life.local_frames.Insert(1, a);
    cube.life.local_frames.Insert(2, b);
    facet.node_ids = {1, 2, 5};
    Basis mean;
    ASSERT_TRUE(cube.life.FacetBasis(facet, mean));
    EXPECT_EQ(mean.e1, Vec3D(0.5, 0.5, 0));   // component-wise, not renormalised
    EXPECT_EQ(mean.e3, Vec3D(0.5, 0, 0.5));
    facet.node_ids = {5};
    Basis kept = Permutation();
    EXPECT_FALSE(cube.life.FacetBasis(facet, kept));
    EXPECT_EQ(kept.e1, Permutation().e1);
    const Fretting::FacetNode single = Fretting::FacetNode::Node(2, Vec3D());
    ASSERT_TRUE(cube.life.FacetBasis(single, mean));
    EXPECT_EQ(mean.e1, b.e1);
}

}  // namespace
