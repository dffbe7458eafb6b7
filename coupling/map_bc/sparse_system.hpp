#pragma once
// KTools::SparseSystem: a symmetric positive definite system held as a hash table of its
// non-zero entries, solved by the conjugate gradient method with a diagonal (Jacobi)
// preconditioner. No dense matrix is formed. Entries are keyed by the (row, column) pair, so the
// number of equations is bounded only by int.
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

namespace KTools {

class SparseSystem {
public:
    /// n equations: no entries, zero right-hand side and diagonal, tolerance 1e-10.
    explicit SparseSystem(int n);

    int Size() const { return n_; }
    /// Adds value to entry (row, column), and to the diagonal when row == column. The caller
    /// stores both (i, j) and (j, i) of the symmetric matrix.
    void Add(int row, int column, double value);
    void AddRhs(int row, double value) { rhs[row] += value; }
    /// The stored entry, 0 when absent.
    double Entry(int row, int column) const;

    /// y = A x; both arrays hold n values.
    void Multiply(const double* x, double* y) const;
    /// The solution, value i for equation i: iterations from x = b, ending when the largest
    /// residual component falls below tolerance x max |b| or p . Ap is zero; after 2 n + 20
    /// iterations the last iterate. A zero right-hand side gives zeros.
    List<double> Solve() const;

    Dict<UPair<int>, double> entries;
    std::vector<double> rhs;
    std::vector<double> diag;
    double tolerance = 1e-10;

private:
    int n_;
};

}  // namespace KTools
