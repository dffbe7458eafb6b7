/*
 * Checks the conjugate gradient solver against answers obtained independently of it. Small systems
 * are compared with closed-form solutions, and one system of 65540 equations shows that large row
 * and column numbers stay distinct as keys. Random triangle patches are assembled twice, into the
 * sparse system and into a dense matrix, and the dense one is solved by the Cholesky routine here.
 * Both solvers therefore see the same numbers but share no code.
 */
#include "coupling/map_bc/sparse_system.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using KTools::SparseSystem;

TEST(SparseSystem, SmallSystemsInClosedForm)
{
    SparseSystem one(1);
    one.Add(0, 0, 2.0);
    one.AddRhs(0, 4.0);
    ASSERT_EQ(one.Solve().Count(), 1);
    EXPECT_DOUBLE_EQ(one.Solve()[0], 2.0);

    // On a diagonal matrix the preconditioner is the exact inverse, so one step suffices. Row 1
    // starts at x = 3 with r = 3 - 6 = -3 and z = -1.5, and ends at 1.5.
    SparseSystem diagonal(4);
    for (int i = 0; i < 4; ++i) {
        diagonal.Add(i, i, i + 1.0);
        diagonal.AddRhs(i, 3.0);
    }
    const KTools::List<double> x = diagonal.Solve();
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(x[i], 3.0 / (i + 1.0));

    SparseSystem zero(3);
    for (int i = 0; i < 3; ++i) zero.Add(i, i, 1.0);
    // The coupling keeps this matrix from being diagonal, yet the zeros must come out exact, hence
    // EXPECT_EQ.
    zero.Add(0, 1, 0.5);
    zero.Add(1, 0, 0.5);
    for (const double v : zero.Solve()) EXPECT_EQ(v, 0.0);
}

// Entries beyond 65536 equations keep their own place: (1, 65537) is not (2, 1).
TEST(SparseSystem, EntriesOfLargeSystemsDoNotCollide)
{
    // A key packed as row * 65536 + column would give 131073 for both (1, 65537) and (2, 1).
    const int n = 65540;
    SparseSystem system(n);
    for (int i = 0; i < n; ++i) system.Add(i, i, 1.0);
    system.Add(1, 65537, 0.5);
    system.Add(65537, 1, 0.5);
    system.Add(2, 1, 0.25);
    system.Add(1, 2, 0.25);
    EXPECT_DOUBLE_EQ(system.Entry(1, 65537), 0.5);
    EXPECT_DOUBLE_EQ(system.Entry(2, 1), 0.25);
    EXPECT_DOUBLE_EQ(system.Entry(65537, 65537), 1.0);
    // A x = b for x with x[1] = 1, x[2] = 2, x[65537] = 3, zero elsewhere.
    system.AddRhs(1, 1.0 + 0.25 * 2.0 + 0.5 * 3.0);
    // Row 2 couples only to row 1, giving 2.25; row 65537 likewise gives 3.5.
    system.AddRhs(2, 2.0 + 0.25 * 1.0);
    system.AddRhs(65537, 3.0 + 0.5 * 1.0);
    const KTools::List<double> x = system.Solve();
    EXPECT_NEAR(x[1], 1.0, 1e-9);
    EXPECT_NEAR(x[2], 2.0, 1e-9);
    EXPECT_NEAR(x[65537], 3.0, 1e-9);
    EXPECT_NEAR(x[0], 0.0, 1e-9);
}

// Dense Cholesky solve of the test's own copy of the matrix.
std::vector<double> CholeskySolve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    // Both arguments are copies and serve as working storage: the factor overwrites the lower
    // triangle of a, and the solution overwrites b.
    const std::size_t n = b.size();
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t k = 0; k < j; ++k) a[j][j] -= a[j][k] * a[j][k];
        // The root needs a positive pivot, which a positive definite matrix guarantees in exact
        // arithmetic.
        a[j][j] = std::sqrt(a[j][j]);
        for (std::size_t i = j + 1; i < n; ++i) {
            for (std::size_t k = 0; k < j; ++k) a[i][j] -= a[i][k] * a[j][k];
            a[i][j] /= a[j][j];
        }
    }
    // Forward substitution with the factor, then back substitution with its transpose, which is
    // why the second loop reads a[k][i].
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k) b[i] -= a[i][k] * b[k];
        b[i] /= a[i][i];
    }
    // The index is unsigned, so it is tested before the decrement; a condition i >= 0 would never
    // fail.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) b[i] -= a[k][i] * b[k];
        b[i] /= a[i][i];
    }
    return b;
}

// Consistent mass matrices of random triangle patches (A / 12 on the diagonal, A / 24 off it),
// the systems the force conversion solves.
TEST(SparseSystem, SolveEqualsDenseCholeskyOnRandomFaceMassSystems)
{
    // The fixed seed makes the trials repeat from run to run with the same standard library.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> load(-5.0, 5.0);
    for (int trial = 0; trial < 100; ++trial) {
        // m runs through 2 to 6, so the systems have 9 to 49 equations.
        const int m = 2 + trial % 5;   // (m + 1)^2 nodes
        const int nodes = (m + 1) * (m + 1);
        std::vector<double> px(static_cast<std::size_t>(nodes)), py(static_cast<std::size_t>(nodes));
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= m; ++i) {
                px[static_cast<std::size_t>(j * (m + 1) + i)] = i + jitter(random);
                py[static_cast<std::size_t>(j * (m + 1) + i)] = j + jitter(random);
            }
        SparseSystem system(nodes);
        std::vector<std::vector<double>> dense(static_cast<std::size_t>(nodes),
                                               std::vector<double>(static_cast<std::size_t>(nodes), 0.0));
        auto triangle = [&](int a, int b, int c) {
            const int v[3] = {a, b, c};
            // Jitter can turn a triangle over, and abs keeps its area positive. Corners near (0.3,
            // -0.3), (0.7, 0.3) and (1.3, 0.7) give a cross product of about -0.2 and an area of
            // 0.1.
            const double area = 0.5 * std::abs((px[b] - px[a]) * (py[c] - py[a]) - (px[c] - px[a]) * (py[b] - py[a]));
            for (const int r : v)
                for (const int s : v) {
                    const double e = area * (r == s ? 1.0 / 12.0 : 1.0 / 24.0);
                    // The loops visit both (r, s) and (s, r), so the symmetric matrix is stored in
                    // full as Add expects.
                    system.Add(r, s, e);
                    dense[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] += e;
                }
        };
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                // For m = 2 and i = j = 1 the corners are 4, 5, 7 and 8; both triangles share the
                // diagonal from n00 to n11.
                const int n00 = j * (m + 1) + i, n10 = n00 + 1, n01 = n00 + m + 1, n11 = n01 + 1;
                triangle(n00, n10, n11);
                triangle(n00, n11, n01);
            }
        std::vector<double> b(static_cast<std::size_t>(nodes));
        for (int i = 0; i < nodes; ++i) {
            b[static_cast<std::size_t>(i)] = load(random);
            system.AddRhs(i, b[static_cast<std::size_t>(i)]);
        }
        const std::vector<double> expected = CholeskySolve(dense, b);
        const KTools::List<double> x = system.Solve();
        // The allowed error is relative to the largest expected component, since the solution
        // grows as the triangle areas shrink.
        double scale = 0.0;
        for (const double v : expected) scale = std::max(scale, std::abs(v));
        for (int i = 0; i < nodes; ++i)
            ASSERT_NEAR(x[i], expected[static_cast<std::size_t>(i)], 1e-9 * scale) << "trial " << trial << " row " << i;
    }
}

}  // namespace
