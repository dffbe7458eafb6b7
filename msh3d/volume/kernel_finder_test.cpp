#include "msh3d/volume/kernel_finder.hpp"

#include <gtest/gtest.h>

#include "testsupport/msh3d/volume_test_surfaces.hpp"

namespace {

using KTools::Vec3D;

// The cavity of a surface as the finder takes it: positions and inward planes.
KernelFinder FinderFor(const VolumeTest::Surface& s)
{
    KernelFinder k;
    for (std::size_t i = 0; i < s.points.size(); ++i) k.vertices.Insert(static_cast<int>(i) + 1, s.points[i]);
    int id = 1;
    for (const auto& t : s.triangles) {
        Vec3D n = (s.points[t[1]] - s.points[t[0]]).Cross(s.points[t[2]] - s.points[t[0]]);
        n = n * (-1.0 / n.Length());
        k.planes.Insert(id++, KernelFinder::Plane{n, -n.Dot(s.points[t[0]])});
    }
    return k;
}

TEST(KernelFinder, LBlockKernelIsTheCornerCube)
{
    KernelFinder k = FinderFor(VolumeTest::LBlock());
    ASSERT_TRUE(k.Find());
    EXPECT_EQ(k.kernelFaces.Count(), 6);
    ASSERT_EQ(k.kernelVertices.Count(), 8);
    for (auto it = k.kernelVertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value();
        for (const double c : {p.x, p.y, p.z}) EXPECT_TRUE(std::fabs(c) < 1e-12 || std::fabs(c - 1.0) < 1e-12) << c;
    }
}

TEST(KernelFinder, UBlockIsNotStarShaped)
{
    KernelFinder k = FinderFor(VolumeTest::UBlock());
    EXPECT_FALSE(k.Find());
}

TEST(KernelFinder, TetrahedronKernelIsItself)
{
    VolumeTest::Surface s;
    s.points = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)};
    s.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    KernelFinder k = FinderFor(s);
    ASSERT_TRUE(k.Find());
    EXPECT_EQ(k.kernelFaces.Count(), 4);
    Vec3D mean;
    for (auto it = k.kernelVertices.Begin(); it.Valid(); it.Next()) mean += it.Value();
    mean = mean * (1.0 / k.kernelVertices.Count());
    EXPECT_NEAR(mean.x, 0.25, 1e-12);
    EXPECT_NEAR(mean.y, 0.25, 1e-12);
    EXPECT_NEAR(mean.z, 0.25, 1e-12);
}

TEST(KernelFinder, CapOrderingAndFaceRotation)
{
    const KernelFinder::Face f(KTools::List<int>{7, 3, 9, 3});
    EXPECT_EQ(f.ids[0], 3);
    EXPECT_EQ(f.ids[1], 9);
    KernelFinder::PlanePoint a{1, 0.5, 1.0, 0.0}, b{2, 0.5, 2.0, 0.0}, c{3, 0.1, 1.0, 0.0};
    EXPECT_EQ(ComparePlanePoints(a, b), 1);   // same angle: the farther first
    EXPECT_EQ(ComparePlanePoints(b, a), -1);
    EXPECT_EQ(ComparePlanePoints(a, c), 1);
}

}  // namespace
