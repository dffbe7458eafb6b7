#include "ktools/base/jacobi_eigen3.hpp"

#include <cmath>
#include <utility>

namespace KTools {

namespace {

constexpr int kMaxSweeps = 50;

}  // namespace

void JacobiEigenSweeps(double a[3][3], double d[3], double v[3][3])
{
    double b[3];
    double z[3] = {0.0, 0.0, 0.0};
    for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q) v[p][q] = p == q ? 1.0 : 0.0;
        b[p] = d[p] = a[p][p];
    }
    for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
        const double offSum = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        if (offSum == 0.0) return;
        const double threshold = sweep <= 4 ? 0.2 * offSum / 9.0 : 0.0;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double g = 100.0 * std::abs(a[p][q]);
                if (sweep > 4 && std::abs(d[p]) + g == std::abs(d[p]) && std::abs(d[q]) + g == std::abs(d[q])) {
                    a[p][q] = 0.0;
                    continue;
                }
                if (std::abs(a[p][q]) <= threshold) continue;
                // Rotation angle: tan of it is the smaller root of t^2 + 2 t theta - 1 = 0.
                const double h = d[q] - d[p];
                double t;
                if (std::abs(h) + g == std::abs(h)) {
                    t = a[p][q] / h;
                } else {
                    const double theta = 0.5 * h / a[p][q];
                    t = 1.0 / (std::abs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0) t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                const double shift = t * a[p][q];
                z[p] -= shift;
                z[q] += shift;
                d[p] -= shift;
                d[q] += shift;
                a[p][q] = 0.0;
                auto rotate = [s, tau](double& x, double& y) {
                    const double gx = x;
                    const double hy = y;
                    x = gx - s * (hy + gx * tau);
                    y = hy + s * (gx - hy * tau);
                };
                for (int j = 0; j < p; ++j) rotate(a[j][p], a[j][q]);
                for (int j = p + 1; j < q; ++j) rotate(a[p][j], a[j][q]);
                for (int j = q + 1; j < 3; ++j) rotate(a[p][j], a[q][j]);
                for (int j = 0; j < 3; ++j) rotate(v[j][p], v[j][q]);
            }
        }
        for (int p = 0; p < 3; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
}

Vec3D& JacobiEigen3(const double* matrix, Vec3D& values, Vec3D& e1, Vec3D& e2, Vec3D& e3)
{
    // Only the diagonal and the strict upper triangle are read: the matrix is taken as symmetric.
    double a[3][3] = {{matrix[0], matrix[1], matrix[2]}, {0.0, matrix[4], matrix[5]}, {0.0, 0.0, matrix[8]}};
    double d[3];
    double v[3][3];
    JacobiEigenSweeps(a, d, v);

    auto swapColumns = [&](int i, int j) {
        std::swap(d[i], d[j]);
        for (int r = 0; r < 3; ++r) std::swap(v[r][i], v[r][j]);
    };
    // Descending order; equal eigenvalues keep their order.
    for (int k = 1; k < 3; ++k)
        if (d[k] > d[0]) swapColumns(0, k);
    if (d[2] > d[1]) swapColumns(1, 2);

    e1 = Vec3D(v[0][0], v[1][0], v[2][0]);
    e2 = Vec3D(v[0][1], v[1][1], v[2][1]);
    e3 = Vec3D(v[0][2], v[1][2], v[2][2]);
    if (e1.Cross(e2).Dot(e3) < 0.0) e3 = -e3;
    values = Vec3D(d[0], d[1], d[2]);
    return values;
}

Vec3D ColTensor::PrincipalValues(Vec3D& first, Vec3D& second, Vec3D& third) const
{
    // Components xx, yy, zz, xy, yz, xz into the upper triangle, row by row.
    const double matrix[9] = {v[0], v[3], v[5], v[3], v[1], v[4], v[5], v[4], v[2]};
    Vec3D values;
    JacobiEigen3(matrix, values, first, second, third);
    return values;
}

}  // namespace KTools
