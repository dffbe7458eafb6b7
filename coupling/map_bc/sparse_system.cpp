// Jacobi-preconditioned conjugate gradients over a hash table of matrix entries.
#include "coupling/map_bc/sparse_system.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"

namespace KTools {

// n_ is declared after the vectors and so initialised after them, which is why each size clamps n
// itself. A negative n gives an empty system.
SparseSystem::SparseSystem(int n) : rhs(static_cast<std::size_t>(std::max(n, 0)), 0.0),
                                    diag(static_cast<std::size_t>(std::max(n, 0)), 0.0), n_(std::max(n, 0))
{
}

void SparseSystem::Add(int row, int column, double value)
{
    KEL_ASSERT(row >= 0 && row < n_ && column >= 0 && column < n_);
    const UPair<int> key{row, column};
    // Contributions to the same pair accumulate, so element matrices can be added one after
    // another.
    if (double* held = entries.Lookup(key)) {
        *held += value;
    } else {
        entries.Insert(key, value);
    }
    // This copy serves the preconditioner in Solve; a change made directly in entries would not
    // reach it.
    if (row == column) diag[static_cast<std::size_t>(row)] += value;
}

double SparseSystem::Entry(int row, int column) const
{
    const double* held = entries.Lookup(UPair<int>{row, column});
    return held != nullptr ? *held : 0.0;
}

// x and y must be different arrays, since y is cleared before x is read.
void SparseSystem::Multiply(const double* x, double* y) const
{
    std::fill(y, y + n_, 0.0);
    for (auto it = entries.Begin(); it.Valid(); it.Next()) y[it.Key().first] += it.Value() * x[it.Key().second];
}

List<double> SparseSystem::Solve() const
{
    const std::size_t n = static_cast<std::size_t>(n_);
    std::vector<double> m(n), x(rhs), r(n), z(n), p(n), q(n);
    double bmax = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each equation needs a non-zero diagonal entry before Solve is called.
        m[i] = 1.0 / diag[i];
        bmax = std::max(bmax, std::abs(rhs[i]));
    }
    auto dot = [n](const std::vector<double>& a, const std::vector<double>& b) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
        return s;
    };
    // For the single equation 2 x = 4 the start x = 4 gives r = -4, z = -2 and w = 8; then pq = 8,
    // alpha = 1 and x = 2.
    Multiply(x.data(), q.data());
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = rhs[i] - q[i];
        z[i] = m[i] * r[i];
    }
    p = z;
    double w = dot(z, r);
    // n steps end the iteration in exact arithmetic only; rounding leaves small systems of
    // mixed faces short of the tolerance after n steps, so a few more are allowed.
    const int maxIterations = 2 * n_ + 20;
    for (int k = 0; k < maxIterations; ++k) {
        Multiply(p.data(), q.data());
        const double pq = dot(p, q);
        // An exact start, such as b itself for a unit matrix, leaves p zero; stopping here avoids
        // 0 / 0.
        if (pq == 0.0) break;
        const double alpha = w / pq;
        double rmax = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
            z[i] = m[i] * r[i];
            rmax = std::max(rmax, std::abs(r[i]));
        }
        const double wNext = dot(z, r);
        // With a zero right-hand side this bound is 0 and the strict comparison cannot hold; the
        // pq test ends that case.
        if (rmax < tolerance * bmax) break;
        const double beta = wNext / w;
        // p must still hold the previous direction here, because beta makes the new one conjugate
        // to it with respect to the matrix.
        for (std::size_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
        w = wNext;
    }
    List<double> result;
    for (std::size_t i = 0; i < n; ++i) result.Append(x[i]);
    return result;
}

}  // namespace KTools
