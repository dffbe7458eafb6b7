#pragma once
// Test-only: the *NODE and *ELEMENT lines of an ABAQUS deck of a box in nx x ny x nz C3D20
// bricks, for tests that write their own decks around it. Nodes sit on the grid of half cells,
// (i, j, k) at lo + (i, j, k) * size / (2 n) (or, graded, on the cell boundaries given and half
// way between them), numbered from 1 in order of first use; elements are numbered from 1 with
// the cell index a fastest, then b, then c. Header-only.
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace KelTest {

class Hex20BlockText {
public:
    Hex20BlockText(const std::array<double, 3>& lo, const std::array<double, 3>& size, int nx, int ny, int nz)
        : Hex20BlockText(std::array<std::vector<double>, 3>{UniformHalfGrid(lo[0], size[0], nx),
                                                            UniformHalfGrid(lo[1], size[1], ny),
                                                            UniformHalfGrid(lo[2], size[2], nz)})
    {
    }

    /// Graded: the cell boundaries along each axis, ascending (a cell count of one less each).
    Hex20BlockText(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& zs)
        : Hex20BlockText(std::array<std::vector<double>, 3>{HalfGrid(xs), HalfGrid(ys), HalfGrid(zs)})
    {
    }

private:
    // From the half-cell grid of each axis (2 n + 1 coordinates).
    explicit Hex20BlockText(const std::array<std::vector<double>, 3>& grid)
        : grid_(grid), n_{static_cast<int>(grid[0].size()) / 2, static_cast<int>(grid[1].size()) / 2,
                          static_cast<int>(grid[2].size()) / 2}
    {
        const int nx = n_[0], ny = n_[1], nz = n_[2];
        nodes_.precision(12);
        for (int c = 0; c < nz; ++c)
            for (int b = 0; b < ny; ++b)
                for (int a = 0; a < nx; ++a) {
                    const int I = 2 * a, J = 2 * b, K = 2 * c;
                    const int n[20] = {NodeAt(I, J, K),         NodeAt(I + 2, J, K),     NodeAt(I + 2, J + 2, K),
                                       NodeAt(I, J + 2, K),     NodeAt(I, J, K + 2),     NodeAt(I + 2, J, K + 2),
                                       NodeAt(I + 2, J + 2, K + 2), NodeAt(I, J + 2, K + 2), NodeAt(I + 1, J, K),
                                       NodeAt(I + 2, J + 1, K), NodeAt(I + 1, J + 2, K), NodeAt(I, J + 1, K),
                                       NodeAt(I + 1, J, K + 2), NodeAt(I + 2, J + 1, K + 2), NodeAt(I + 1, J + 2, K + 2),
                                       NodeAt(I, J + 1, K + 2), NodeAt(I, J, K + 1),     NodeAt(I + 2, J, K + 1),
                                       NodeAt(I + 2, J + 2, K + 1), NodeAt(I, J + 2, K + 1)};
                    elements_.push_back(std::vector<int>(n, n + 20));
                    elems_ << ++elemCount_;
                    for (int k = 0; k < 20; ++k) elems_ << (k == 15 ? ",\n" : ", ") << n[k];
                    elems_ << '\n';
                }
    }

public:
    /// The node at half-cell grid point (i, j, k), made when new.
    int NodeAt(int i, int j, int k)
    {
        const auto key = std::make_tuple(i, j, k);
        const auto found = ids_.find(key);
        if (found != ids_.end()) return found->second;
        const int id = static_cast<int>(ids_.size()) + 1;
        ids_[key] = id;
        const std::array<double, 3> at = {grid_[0].at(i), grid_[1].at(j), grid_[2].at(k)};
        positions_.push_back(at);
        nodes_ << id << ", " << at[0] << ", " << at[1] << ", " << at[2] << '\n';
        return id;
    }

    /// The cell (a, b, c) of an element id.
    std::array<int, 3> CellOf(int elem) const
    {
        const int i = elem - 1;
        return {i % n_[0], (i / n_[0]) % n_[1], i / (n_[0] * n_[1])};
    }

    int ElemCount() const { return elemCount_; }
    /// Node positions by id - 1, and element node lists (ABAQUS C3D20 order) by id - 1.
    const std::vector<std::array<double, 3>>& Positions() const { return positions_; }
    const std::vector<std::vector<int>>& Elements() const { return elements_; }

    /// "*NODE, NSET=NALL" and "*ELEMENT, TYPE=C3D20, ELSET=EALL" with their lines (nodes made by
    /// NodeAt after the elements included).
    std::string Text() const
    {
        return "*NODE, NSET=NALL\n" + nodes_.str() + "*ELEMENT, TYPE=C3D20, ELSET=EALL\n" + elems_.str();
    }

private:
    static std::vector<double> UniformHalfGrid(double lo, double size, int n)
    {
        std::vector<double> g;
        for (int i = 0; i <= 2 * n; ++i) g.push_back(lo + size / (2 * n) * i);
        return g;
    }
    // The boundaries and the middles between them, in order.
    static std::vector<double> HalfGrid(const std::vector<double>& boundaries)
    {
        std::vector<double> g;
        for (std::size_t i = 0; i < boundaries.size(); ++i) {
            if (i > 0) g.push_back(0.5 * (boundaries[i - 1] + boundaries[i]));
            g.push_back(boundaries[i]);
        }
        return g;
    }

    std::array<std::vector<double>, 3> grid_;
    std::array<int, 3> n_;
    std::map<std::tuple<int, int, int>, int> ids_;
    std::vector<std::array<double, 3>> positions_;
    std::vector<std::vector<int>> elements_;
    std::ostringstream nodes_;
    std::ostringstream elems_;
    int elemCount_ = 0;
};

}  // namespace KelTest
