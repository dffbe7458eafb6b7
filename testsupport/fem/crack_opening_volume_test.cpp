// The crack opening volume helper on two boxes stacked with a cut between them (each box its own
// nodes on the shared plane z = 1): the cut is the crack, and under a displacement field that is
// quadratic on each side (represented exactly by the quadratic elements) the opening volume is
// the integral of the jump of u_z over the cut, known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testsupport/fem/crack_opening_volume.hpp"
#include "testsupport/fem/face_conformity.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// The box [0, 2] x [0, 1] x [0, 2] cut at z = 1: the lower box of type `lower`, the upper of
// `upper`, each in 2 x 2 x 1 cells. Nodes of the upper box are numbered from 10000.
FemModel CutBoxes(FemModel::ElemType lower, FemModel::ElemType upper)
{
    FemModel model, top;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 2, 1, lower);
    KelTest::BlockMesher(top).AddBlock(Vec3D(0, 0, 1), Vec3D(2, 1, 1), 2, 2, 1, upper);
    for (auto it = top.nodes.Begin(); it.Valid(); it.Next()) model.AddNode(10000 + it.Key(), it.Value().position, 0);
    int id = 10000;
    for (auto it = top.elems.Begin(); it.Valid(); it.Next()) {
        KTools::List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(10000 + n);
        model.AddElem(++id, 1, it.Value().type, nodes);
    }
    return model;
}

// The upper side moves by u+ = (0.3, -0.2, 0.5 + 0.25 x^2 - 0.1 y^2 - 0.3 x y) (its z part also
// stretched by 0.05 (z - 1), which leaves the cut as it is), the lower by u- = (0.1 y, 0, -0.2 x).
// The jump of u_z over the cut [0, 2] x [0, 1]: 0.5 + 0.2 x + 0.25 x^2 - 0.1 y^2 - 0.3 x y, whose
// integral is 1 + 0.4 + 2/3 - 1/15 - 0.3 = 1.7. The tangential parts do not open the cut.
Vec3D Field(const Vec3D& p, bool upper)
{
    if (upper)
        return Vec3D(0.3, -0.2, 0.5 + 0.25 * p.x * p.x - 0.1 * p.y * p.y - 0.3 * p.x * p.y + 0.05 * (p.z - 1.0));
    return Vec3D(0.1 * p.y, 0.0, -0.2 * p.x);
}

struct Case {
    const char* name;
    FemModel::ElemType lower, upper;
    double expected;
};

class CrackOpeningVolumeOfCut : public ::testing::TestWithParam<Case> {};

TEST_P(CrackOpeningVolumeOfCut, IsTheIntegralOfTheJump)
{
    const Case& c = GetParam();
    const FemModel model = CutBoxes(c.lower, c.upper);
    const double v = KelTest::CrackOpeningVolume(
        model, [&](int id) { return Field(model.FindNode(id)->position, id > 10000); },
        KelTest::OnBoxWalls(Vec3D(0, 0, 0), Vec3D(2, 1, 2)));
    EXPECT_NEAR(v, c.expected, 1e-12 * (1.0 + std::fabs(c.expected)));
}

// A closed uncut box has no crack face whatever the field: its inner faces are all shared.
TEST(CrackOpeningVolume, UncutBoxOpensNothing)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 2), 2, 2, 2, FemModel::kBrick20);
    const double v = KelTest::CrackOpeningVolume(
        model, [&](int id) { return Field(model.FindNode(id)->position, true); },
        KelTest::OnBoxWalls(Vec3D(0, 0, 0), Vec3D(2, 1, 2)));
    EXPECT_EQ(v, 0.0);
}

// Linear elements interpolate the quadratic jump linearly between the cut's nodes, at x in
// {0, 1, 2}, y in {0, 0.5, 1}: the integral of that interpolant, by the trapezoid rule on each
// cell (exact for the bilinear cells; the tetrahedra's triangles, split along the cells'
// diagonals, differ by the x y term: it is checked only on bricks).
double TrapezoidJump()
{
    auto jump = [](double x, double y) { return 0.5 + 0.2 * x + 0.25 * x * x - 0.1 * y * y - 0.3 * x * y; };
    double sum = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double x0 = i, x1 = i + 1, y0 = 0.5 * j, y1 = 0.5 * (j + 1);
            sum += 0.25 * (x1 - x0) * (y1 - y0) * (jump(x0, y0) + jump(x1, y0) + jump(x0, y1) + jump(x1, y1));
        }
    return sum;
}

const Case kCases[] = {
    {"Brick20", FemModel::kBrick20, FemModel::kBrick20, 1.7},
    {"Tet10", FemModel::kTet10, FemModel::kTet10, 1.7},
    // Quadrilaterals below the cut, triangles above: each face is held once, paired or not.
    {"Brick20UnderTet10", FemModel::kBrick20, FemModel::kTet10, 1.7},
    {"Brick8", FemModel::kBrick8, FemModel::kBrick8, TrapezoidJump()},
};

INSTANTIATE_TEST_SUITE_P(Cut, CrackOpeningVolumeOfCut, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
