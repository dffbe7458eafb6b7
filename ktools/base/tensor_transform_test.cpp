#include "ktools/base/tensor_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace KTools {
namespace {

// L S L^T with the full 3 x 3 matrices, the definition the 6 x 6 form must agree with.
void RotateFull(const Basis& frame, const double s[6], double out[6])
{
    const double l[3][3] = {{frame.e1.x, frame.e1.y, frame.e1.z},
                            {frame.e2.x, frame.e2.y, frame.e2.z},
                            {frame.e3.x, frame.e3.y, frame.e3.z}};
    const double full[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
    double r[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int m = 0; m < 3; ++m) r[i][j] += l[i][k] * l[j][m] * full[k][m];
    const double rotated[6] = {r[0][0], r[1][1], r[2][2], r[0][1], r[1][2], r[2][0]};
    for (int i = 0; i < 6; ++i) out[i] = rotated[i];
}

Basis RotationAboutZ(double angle)
{
    Basis frame;
    frame.e1 = Vec3D(std::cos(angle), std::sin(angle), 0.0);
    frame.e2 = Vec3D(-std::sin(angle), std::cos(angle), 0.0);
    frame.e3 = Vec3D(0.0, 0.0, 1.0);
    return frame;
}

TEST(StressTransformMatrix, UniaxialStressOnAPlaneFollowsMohrsCircle)
{
    // sigma along x seen in axes turned by theta about z: sigma cos^2, sigma sin^2 and the
    // shear -sigma sin cos.
    const double sigma = 100.0;
    for (const double degrees : {0.0, 30.0, 45.0, 90.0, 135.0}) {
        const double theta = degrees * M_PI / 180.0;
        double m[36];
        StressTransformMatrix(RotationAboutZ(theta), m);
        const double s[6] = {sigma, 0, 0, 0, 0, 0};
        double r[6];
        MultiplyMatrix6(m, s, r);
        EXPECT_NEAR(r[0], sigma * std::cos(theta) * std::cos(theta), 1e-12) << degrees;
        EXPECT_NEAR(r[1], sigma * std::sin(theta) * std::sin(theta), 1e-12) << degrees;
        EXPECT_NEAR(r[3], -sigma * std::sin(theta) * std::cos(theta), 1e-12) << degrees;
        EXPECT_NEAR(r[2], 0.0, 1e-12);
        EXPECT_NEAR(r[4], 0.0, 1e-12);
        EXPECT_NEAR(r[5], 0.0, 1e-12);
    }
}

TEST(StressTransformMatrix, AgreesWithTheFullTensorRotationForAGeneralFrame)
{
    // An orthonormal frame from two unrelated directions, and a stress with every component.
    const Vec3D u = Vec3D(1.0, 2.0, -0.5).Normalized();
    const Vec3D w = u.Cross(Vec3D(0.3, -1.0, 2.0)).Normalized();
    Basis frame;
    frame.e1 = u;
    frame.e2 = w;
    frame.e3 = u.Cross(w);
    const double s[6] = {120.0, -40.0, 15.0, 33.0, -7.5, 21.0};
    double m[36];
    StressTransformMatrix(frame, m);
    double r[6];
    MultiplyMatrix6(m, s, r);
    double expected[6];
    RotateFull(frame, s, expected);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[i], expected[i], 1e-11) << i;
    // The trace is invariant.
    EXPECT_NEAR(r[0] + r[1] + r[2], s[0] + s[1] + s[2], 1e-11);
}

TEST(StressTransformMatrix, RowsOfTheIdentityFrameAndAnAxisPermutation)
{
    double m[36];
    StressTransformMatrix(Basis(), m);
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 6; ++col) EXPECT_EQ(m[r * 6 + col], r == col ? 1.0 : 0.0) << r << " " << col;
    // e1 = z, e2 = x, e3 = y: local 11 is global 33, local 12 is global 31, local 23 global 12.
    Basis cyclic;
    cyclic.e1 = Vec3D(0, 0, 1);
    cyclic.e2 = Vec3D(1, 0, 0);
    cyclic.e3 = Vec3D(0, 1, 0);
    StressTransformMatrix(cyclic, m);
    const double s[6] = {1, 2, 3, 4, 5, 6};
    double r[6];
    MultiplyMatrix6(m, s, r);
    const double expected[6] = {3, 1, 2, 6, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], expected[i]) << i;
}

}  // namespace
}  // namespace KTools
