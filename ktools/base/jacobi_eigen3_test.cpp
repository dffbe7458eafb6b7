#include "ktools/base/jacobi_eigen3.hpp"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

using KTools::Vec3D;

double Norm(const double* m)
{
    double sum = 0.0;
    for (int i = 0; i < 9; ++i) sum += m[i] * m[i];
    return std::sqrt(sum);
}

// |A e - lambda e| for the row-major symmetric matrix m.
double Residual(const double* m, const Vec3D& e, double lambda)
{
    const Vec3D ae(m[0] * e.x + m[1] * e.y + m[2] * e.z, m[3] * e.x + m[4] * e.y + m[5] * e.z,
                   m[6] * e.x + m[7] * e.y + m[8] * e.z);
    return (ae - lambda * e).Length();
}

TEST(JacobiEigen3, AgreesWithAnIndependentSolverOnRandomMatrices)
{
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> entry(-10.0, 10.0);
    for (int trial = 0; trial < 1000; ++trial) {
        SCOPED_TRACE(trial);
        double m[9];
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j) m[3 * i + j] = m[3 * j + i] = entry(rng);
        if (trial % 4 == 1) m[1] = m[3] = 0.0;                  // some rotations already done
        if (trial % 4 == 2) m[4] = m[0];                        // a repeated diagonal
        if (trial % 4 == 3) for (double& x : m) x *= 1e-6;      // small scale
        const double norm = Norm(m);

        Vec3D values, e1, e2, e3;
        KTools::JacobiEigen3(m, values, e1, e2, e3);

        Eigen::Matrix3d a;
        a << m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8];
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(a);
        const Eigen::Vector3d ref = solver.eigenvalues();  // ascending
        EXPECT_NEAR(values.x, ref(2), 1e-12 * norm);
        EXPECT_NEAR(values.y, ref(1), 1e-12 * norm);
        EXPECT_NEAR(values.z, ref(0), 1e-12 * norm);
        EXPECT_GE(values.x, values.y);
        EXPECT_GE(values.y, values.z);

        EXPECT_LE(Residual(m, e1, values.x), 1e-12 * norm);
        EXPECT_LE(Residual(m, e2, values.y), 1e-12 * norm);
        EXPECT_LE(Residual(m, e3, values.z), 1e-12 * norm);
        for (const Vec3D& e : {e1, e2, e3}) EXPECT_NEAR(e.Length(), 1.0, 1e-14);
        EXPECT_NEAR(e1.Dot(e2), 0.0, 1e-14);
        EXPECT_NEAR(e1.Cross(e2).Dot(e3), 1.0, 1e-14);  // right-handed
    }
}

TEST(JacobiEigen3, DiagonalMatricesSortTheUnitAxes)
{
    const double m[9] = {1, 0, 0, 0, 3, 0, 0, 0, 2};
    Vec3D values, e1, e2, e3;
    KTools::JacobiEigen3(m, values, e1, e2, e3);
    EXPECT_EQ(values, Vec3D(3, 2, 1));
    EXPECT_EQ(e1, Vec3D(0, 1, 0));
    EXPECT_EQ(e2, Vec3D(0, 0, 1));
    EXPECT_EQ(e3, Vec3D(1, 0, 0));

    // Sorting (3, 1, 2) alone gives the left-handed (y, z, x) swapped: e3 is negated.
    const double n[9] = {2, 0, 0, 0, 3, 0, 0, 0, 1};
    KTools::JacobiEigen3(n, values, e1, e2, e3);
    EXPECT_EQ(values, Vec3D(3, 2, 1));
    EXPECT_EQ(e1, Vec3D(0, 1, 0));
    EXPECT_EQ(e2, Vec3D(1, 0, 0));
    EXPECT_EQ(e3, Vec3D(0, 0, -1));
}

TEST(JacobiEigen3, LowerTriangleIsNotRead)
{
    const double upper[9] = {2, 1, 0, 99, 2, 0, 99, 99, 5};
    Vec3D values, e1, e2, e3;
    KTools::JacobiEigen3(upper, values, e1, e2, e3);
    EXPECT_NEAR(values.x, 5.0, 1e-14);
    EXPECT_NEAR(values.y, 3.0, 1e-14);
    EXPECT_NEAR(values.z, 1.0, 1e-14);
}

TEST(JacobiEigen3, PointsOnALineGiveOneAxis)
{
    // Covariance of points t (1, 2, 2) / 3 for t = -1, 0, 1: (2/3) d d^T with |d| = 1.
    const Vec3D d(1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    double m[9];
    const double c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[3 * i + j] = 2.0 / 3.0 * c[i] * c[j];
    Vec3D values, e1, e2, e3;
    KTools::JacobiEigen3(m, values, e1, e2, e3);
    EXPECT_NEAR(values.x, 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(values.y, 0.0, 1e-15);
    EXPECT_NEAR(values.z, 0.0, 1e-15);
    EXPECT_NEAR(std::abs(e1.Dot(d)), 1.0, 1e-14);
}

// A random rotation from a unit quaternion.
Eigen::Matrix3d RandomRotation(std::mt19937& rng)
{
    std::normal_distribution<double> gauss;
    Eigen::Quaterniond q(gauss(rng), gauss(rng), gauss(rng), gauss(rng));
    q.normalize();
    return q.toRotationMatrix();
}

TEST(ColTensorPrincipalValues, AgreesWithAnIndependentSolverIncludingRepeatedValues)
{
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    std::uniform_real_distribution<double> entry(-50.0, 50.0);
    for (int trial = 0; trial < 10000; ++trial) {
        SCOPED_TRACE(trial);
        Eigen::Matrix3d a;
        if (trial % 2 == 0) {
            // Plain random symmetric tensor.
            for (int i = 0; i < 3; ++i)
                for (int j = i; j < 3; ++j) a(i, j) = a(j, i) = entry(rng);
        } else {
            // Q diag Q^T with two or three equal values (up to the rounding of the product).
            double l[3] = {value(rng), value(rng), value(rng)};
            l[1] = l[trial % 3 == 0 ? 0 : 2];
            if (trial % 10 == 1) l[2] = l[0] = l[1];
            const Eigen::Matrix3d q = RandomRotation(rng);
            a = q * Eigen::Vector3d(l[0], l[1], l[2]).asDiagonal() * q.transpose();
            a = 0.5 * (a + a.transpose()).eval();
        }
        KTools::ColTensor t;
        t[0] = a(0, 0), t[1] = a(1, 1), t[2] = a(2, 2), t[3] = a(0, 1), t[4] = a(1, 2), t[5] = a(0, 2);
        const double norm = a.norm();

        Vec3D e[3];
        const Vec3D values = t.PrincipalValues(e[0], e[1], e[2]);
        const double got[3] = {values.x, values.y, values.z};

        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(a);
        const Eigen::Vector3d ref = solver.eigenvalues();  // ascending
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], ref(2 - i), 1e-12 * norm);
            const Eigen::Vector3d v(e[i].x, e[i].y, e[i].z);
            EXPECT_LE((a * v - got[i] * v).norm(), 1e-12 * norm);
            EXPECT_NEAR(v.norm(), 1.0, 1e-14);
            // Directions are unique up to sign only where the value stands apart.
            const double gapBelow = i < 2 ? ref(2 - i) - ref(1 - i) : HUGE_VAL;
            const double gapAbove = i > 0 ? ref(3 - i) - ref(2 - i) : HUGE_VAL;
            if (std::min(gapBelow, gapAbove) > 1e-6 * norm) {
                const Eigen::Vector3d r = solver.eigenvectors().col(2 - i);
                EXPECT_LE(std::min((v - r).norm(), (v + r).norm()), 1e-9);
            }
        }
        EXPECT_GE(got[0], got[1]);
        EXPECT_GE(got[1], got[2]);
        EXPECT_NEAR(e[0].Cross(e[1]).Dot(e[2]), 1.0, 1e-14);
    }
}

TEST(ColTensorPrincipalValues, ReadsTheComponentsAsXxYyZzXyYzXz)
{
    // Only the yz shear: values 2 and -2 on (0, 1, 1) / sqrt 2 and (0, 1, -1) / sqrt 2, the
    // unloaded x axis between them.
    KTools::ColTensor t;
    t[4] = 2.0;
    Vec3D e1, e2, e3;
    const Vec3D values = t.PrincipalValues(e1, e2, e3);
    EXPECT_NEAR(values.x, 2.0, 1e-15);
    EXPECT_NEAR(values.y, 0.0, 1e-15);
    EXPECT_NEAR(values.z, -2.0, 1e-15);
    EXPECT_NEAR(std::abs(e2.x), 1.0, 1e-15);
    EXPECT_NEAR(std::abs(e1.Dot(Vec3D(0.0, 1.0, 1.0))) / std::sqrt(2.0), 1.0, 1e-15);

    // A diagonal tensor: no rotation, sorted axes, the third reversed for a right-handed triad;
    // equal values keep their input order.
    KTools::ColTensor d;
    d[0] = 3.0, d[1] = 1.0, d[2] = 2.0;
    EXPECT_EQ(d.PrincipalValues(e1, e2, e3), Vec3D(3, 2, 1));
    EXPECT_EQ(e1, Vec3D(1, 0, 0));
    EXPECT_EQ(e2, Vec3D(0, 0, 1));
    EXPECT_EQ(e3, Vec3D(0, -1, 0));
    KTools::ColTensor equal;
    equal[0] = equal[1] = equal[2] = 4.0;
    EXPECT_EQ(equal.PrincipalValues(e1, e2, e3), Vec3D(4, 4, 4));
    EXPECT_EQ(e1, Vec3D(1, 0, 0));
    EXPECT_EQ(e2, Vec3D(0, 1, 0));
    EXPECT_EQ(e3, Vec3D(0, 0, 1));
}

}  // namespace

