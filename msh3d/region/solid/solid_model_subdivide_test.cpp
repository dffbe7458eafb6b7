// Face subdivision of a flat trimmed face: every piece is the linear map of its triangle, so its
// corners, side thirds and centre are known by hand. On a bore's curved face, a sliver along
// the face's side lies on the face: its normal is the face's.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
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


// A piece of a bore of radius 3 about the y axis (the face's corners and normals on it, 20 and
// 40 degrees round and 2 along) holds one sliver of its parameter domain: from the corner (0, 0)
// along the side v = 0 to u = 0.9, and back from a point `width` off that side. Its sides' points
// lie on the face at the thirds of its sides in the domain, as the cut faces' curves give them.
// The piece's normal, at the middles of its long sides and at its centre, is the face's normal
// at the nearest point of the face within a degree; a patch built from the sides alone tilts
// across the narrowest sliver by 15 degrees (by 68 on a sliver along a lug's bore rim, which cut
// it off as a face of its own that the surface mesher could not fill).
TEST(SplitFaceIntoTriangles, ASliverOnACurvedFaceFollowsTheFacesNormal)
{
    const auto onBore = [](double degrees, double y) {
        const double t = degrees * std::numbers::pi / 180.0;
        return Vec3D(3.0 * std::cos(t), y, 3.0 * std::sin(t));
    };
    const auto radial = [](const Vec3D& p) { return Vec3D(p.x, 0.0, p.z).Normalized(); };
    for (const double width : {0.001, 0.01, 0.05}) {
        SCOPED_TRACE(width);
        const Vec3D corners[3] = {onBore(20.0, 2.0), onBore(0.0, 0.0), onBore(40.0, 0.0)};
        const Vec3D normals[3] = {radial(corners[0]), radial(corners[1]), radial(corners[2])};
        TrimmedFace geometry;
        geometry.surface = KTools::CubicBezSurf(corners, normals);
        const Vec2D params[3] = {Vec2D(0.0, 0.0), Vec2D(0.9, 0.0), Vec2D(0.9, width)};
        SolidModel source;
        for (int i = 0; i < 3; ++i)
            source.vertices.Insert(i + 1, SolidModel::Vertex{geometry.surface.Evaluate(params[i].x, params[i].y), 0});
        geometry.vertexIds = List<int>{1, 2, 3};
        for (const Vec2D& at : params) geometry.params.Append(at);
        geometry.triangles.Append(KTools::UTriple<int>{0, 1, 2});
        Dict<UPair<int>, SolidModel::SidePoints> sidePoints;
        for (const UPair<int> side : {UPair<int>{0, 1}, UPair<int>{1, 2}, UPair<int>{0, 2}}) {
            const Vec2D& a = params[side.first];
            const Vec2D& b = params[side.second];
            SolidModel::SidePoints thirds;
            for (int k = 0; k < 2; ++k) {
                const Vec2D at = a + (b - a) * ((k + 1) / 3.0);
                thirds.points[k] = geometry.surface.Evaluate(at.x, at.y);
            }
            sidePoints.Insert(side, thirds);
        }
        SolidModel::Face face;
        face.regionA = 0;
        SolidModel target;
        int nextFaceId = 1;
        ASSERT_TRUE(SplitFaceIntoTriangles(source, true, 1, face, geometry, sidePoints, nextFaceId, target));
        const TrimmedFace* piece = target.FindFaceGeometry(1);
        ASSERT_NE(piece, nullptr);
        // The piece's corners 1, 2, 3 at (0, 1), (0, 0), (1, 0): the long sides 1-2 and 3-1,
        // and the centre.
        for (const Vec2D& uv : {Vec2D(0.0, 0.5), Vec2D(0.5, 0.5), Vec2D(1.0 / 3, 1.0 / 3)}) {
            SCOPED_TRACE(uv.x + 10.0 * uv.y);
            const KTools::CubicBezSurf::Derivs d = piece->surface.Derivatives(uv.x, uv.y);
            const Vec3D normal = d.su.Cross(d.sv).Normalized();
            const Vec3D point = piece->surface.Evaluate(uv.x, uv.y);
            Vec2D near(0.9, 0.5 * width);
            Vec3D foot;
            ASSERT_TRUE(geometry.surface.ClosestPoint(point, near, foot, true));
            const Vec3D faceNormal = geometry.surface.Normal(near.x, near.y).Normalized();
            EXPECT_GT(std::fabs(normal.Dot(faceNormal)), std::cos(std::numbers::pi / 180.0));
        }
    }
}

}  // namespace
}  // namespace Msh3D
