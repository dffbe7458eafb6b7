// Face subdivision of a flat trimmed face: every piece is the linear map of its triangle, so its
// corners, side thirds and centre are known by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

// The unit square 1-2-3-4 in z = 0 as one trimmed face on a flat Bezier triangle that covers it,
// triangulated as (0, 1, 2) and (0, 2, 3); every side's points are its straight thirds.
struct SquareFace {
    SolidModel source;
    SolidModel::Face face;
    TrimmedFace geometry;
    Dict<UPair<int>, SolidModel::SidePoints> sidePoints;
    Vec3D points[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)};

    SquareFace()
    {
        const Vec3D corners[3] = {Vec3D(-1, 3, 0), Vec3D(-1, -1, 0), Vec3D(3, -1, 0)};
        const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
        geometry.surface = KTools::CubicBezSurf(corners, normals);
        geometry.vertexIds = List<int>{1, 2, 3, 4};
        geometry.triangles.Append(KTools::UTriple<int>{0, 1, 2});
        geometry.triangles.Append(KTools::UTriple<int>{0, 2, 3});
        for (int i = 0; i < 4; ++i) source.vertices.Insert(i + 1, SolidModel::Vertex{points[i], 0});
        face.regionA = 5;
        face.regionB = -1;
        face.flags = 8;
        for (const UPair<int> side : {UPair<int>{0, 1}, UPair<int>{1, 2}, UPair<int>{2, 3}, UPair<int>{0, 3},
                                      UPair<int>{0, 2}}) {
            const Vec3D& a = points[side.first];
            const Vec3D& b = points[side.second];
            SolidModel::SidePoints thirds;
            thirds.points[0] = a + (b - a) * (1.0 / 3);
            thirds.points[1] = a + (b - a) * (2.0 / 3);
            sidePoints.Insert(side, thirds);
        }
    }
};

double Distance(const Vec3D& a, const Vec3D& b) { return (a - b).Length(); }

TEST(SplitFaceIntoTriangles, TwoTrianglesGiveTwoLinearFacesWithConsecutiveIds)
{
    SquareFace square;
    SolidModel target;
    int nextFaceId = 10;
    ASSERT_TRUE(SplitFaceIntoTriangles(square.source, true, 1, square.face, square.geometry, square.sidePoints,
                                       nextFaceId, target));
    EXPECT_EQ(nextFaceId, 12);
    const int loops[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const int id = 10 + k;
        const TrimmedFace* piece = target.FindFaceGeometry(id);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->id, id);
        const SolidModel::Face* record = target.faces.Lookup(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->regionA, 5);
        EXPECT_EQ(record->regionB, -1);
        EXPECT_EQ(record->flags, 8);
        const List<int> loop = target.GetFaceVertices(id);
        ASSERT_EQ(loop.Count(), 3);
        const Vec3D& c0 = square.points[loops[k][0]];
        const Vec3D& c1 = square.points[loops[k][1]];
        const Vec3D& c2 = square.points[loops[k][2]];
        for (int j = 0; j < 3; ++j) EXPECT_EQ(loop[j], loops[k][j] + 1);
        // On the boundary the linear map (u, v) -> c1 + u (c2 - c1) + v (c0 - c1); inside, the
        // interior rule places the points, but a flat face stays flat.
        for (const auto& uv : {std::pair{0.0, 1.0}, std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 0.4},
                               std::pair{0.7, 0.0}, std::pair{0.25, 0.75}}) {
            const Vec3D expected = c1 + (c2 - c1) * uv.first + (c0 - c1) * uv.second;
            EXPECT_LT(Distance(piece->surface.Evaluate(uv.first, uv.second), expected), 1e-12);
        }
        for (const auto& uv : {std::pair{1.0 / 3, 1.0 / 3}, std::pair{0.2, 0.5}, std::pair{0.6, 0.1}})
            EXPECT_LT(std::abs(piece->surface.Evaluate(uv.first, uv.second).z), 1e-12);
        ASSERT_EQ(piece->edgeCurves.Count(), 3);
        EXPECT_LT(Distance(piece->edgeCurves[0].Evaluate(0.5), (c0 + c1) * 0.5), 1e-12);
    }
    // The common side 1-3 has the same points in both pieces.
    const KTools::CubicBezCurve first = target.FindFaceGeometry(10)->surface.EdgeCurve(2);   // 3 -> 1
    const KTools::CubicBezCurve second = target.FindFaceGeometry(11)->surface.EdgeCurve(0);  // 1 -> 3
    for (const double t : {1.0 / 3, 2.0 / 3})
        EXPECT_LT(Distance(first.Evaluate(1.0 - t), second.Evaluate(t)), 1e-12);
}

// The left side's points pulled across the diagonal fold the second piece over: with the check
// on nothing is added and the ids stay; without it both pieces are added.
TEST(SplitFaceIntoTriangles, FoldedSecondPieceAddsNothingWhenChecked)
{
    SquareFace square;
    SolidModel::SidePoints& left = *square.sidePoints.Lookup(UPair<int>{0, 3});
    left.points[0] = Vec3D(3, 0.33, 0);
    left.points[1] = Vec3D(3, 0.66, 0);
    SolidModel target;
    int nextFaceId = 10;
    EXPECT_FALSE(SplitFaceIntoTriangles(square.source, true, 1, square.face, square.geometry, square.sidePoints,
                                        nextFaceId, target));
    EXPECT_EQ(nextFaceId, 10);
    EXPECT_EQ(target.faces.Count(), 0);
    EXPECT_EQ(target.vertices.Count(), 0);

    EXPECT_TRUE(SplitFaceIntoTriangles(square.source, false, 1, square.face, square.geometry, square.sidePoints,
                                       nextFaceId, target));
    EXPECT_EQ(nextFaceId, 12);
    EXPECT_EQ(target.faces.Count(), 2);
}

}  // namespace
}  // namespace Msh3D
