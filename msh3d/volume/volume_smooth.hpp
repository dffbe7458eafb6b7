#pragma once
// Msh3D::VolumeSmooth: improves the tetrahedra of a finished volume mesh by moving free nodes
// (a non-smooth ascent on the smallest element quality), by replacing the ring of tetrahedra
// around an interior edge with fewer ones and by the 2-3 face flip. Borrows the mesh's
// tetrahedra, pyramids, positions and fixed (boundary) vertices; owns the pyramid halves and the
// qualities. Pyramids and boundary faces never change. Model units.
#include <array>
#include <cstdint>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace Msh3D {

/// A dense square system solved by Crout's LU decomposition with partial pivoting and implicit
/// row scaling. The caller fills `matrix` and `rhs` directly.
class LinearSystem {
public:
    explicit LinearSystem(int size);
    LinearSystem(const LinearSystem&) = delete;
    LinearSystem& operator=(const LinearSystem&) = delete;

    int Size() const { return size_; }
    double* operator[](int row) { return matrix_.get() + static_cast<std::size_t>(row) * size_; }
    double& Rhs(int row) { return rhs_[row]; }

    /// Factorises in place; false (with the warning "Singular matrix in routine LU_Decomp")
    /// when a row is all but zero or a pivot falls below 1e-40.
    bool LU_Decomp();
    /// The solution for the right-hand side, from the factorised matrix.
    KTools::List<double> BackSubstitute() const;
    /// LU_Decomp and BackSubstitute; an empty list when the matrix is singular.
    KTools::List<double> Solve();

private:
    int size_ = 0;
    std::unique_ptr<double[]> matrix_;
    std::unique_ptr<double[]> rhs_;
    std::unique_ptr<int[]> pivot_;
};

class VolumeSmooth {
public:
    /// A small system of the node optimisation could not be solved; caught by SmoothNodes.
    class SingularSystem : public KTools::TextError {};

    using Tets = KTools::Dict<int, std::array<int, 4>>;
    using Pyramids = KTools::Dict<int, std::array<int, 5>>;
    using Positions = KTools::Dict<int, KTools::Vec3D>;

    /// A face as its three node numbers in ascending order.
    struct FaceKey {
        std::int32_t a = 0, b = 0, c = 0;
        static FaceKey Of(int x, int y, int z);
        std::int32_t HashCode() const
        {
            return static_cast<std::int32_t>((static_cast<std::uint32_t>(a) << 20) +
                                             (static_cast<std::uint32_t>(b) << 10) + static_cast<std::uint32_t>(c));
        }
        bool operator==(const FaceKey&) const = default;
    };

    /// An edge as its two node numbers, a < b.
    struct EdgeKey {
        std::int32_t a = 0, b = 0;
        std::int32_t HashCode() const
        {
            return static_cast<std::int32_t>((static_cast<std::uint32_t>(a) << 16) + static_cast<std::uint32_t>(b));
        }
        bool operator==(const EdgeKey&) const = default;
    };

    /// One free node's problem: its elements and, per element, its four positions with the
    /// free node last (all elements share the free node's position object).
    struct LocalProblem {
        KTools::List<int> elements;
        KTools::List<std::array<KTools::Vec3D*, 4>> points;
    };

    /// Added to a position where a log line names it: the frame the user knows the model in
    /// when the caller meshes a shifted copy.
    KTools::Vec3D reportOffset;

    VolumeSmooth(Tets& tetrahedra, const Pyramids& pyramids, Positions& positions,
                 const KTools::Set<int>& boundaryVertices);
    VolumeSmooth(const VolumeSmooth&) = delete;
    VolumeSmooth& operator=(const VolumeSmooth&) = delete;
    ~VolumeSmooth() = default;

    void SmoothNodes();
    void RemoveEdges(std::int32_t& nextElemId);
    void FlipFaces(std::int32_t& nextElemId);

    /// 1 for the regular tetrahedron, towards 0 as it flattens, negative when inverted.
    static double ElementQuality(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                                 const KTools::Vec3D& p3);
    /// det[P0 - P3, P1 - P3, P2 - P3].
    static double Orientation(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                              const KTools::Vec3D& p3);
    /// The quality and its exact gradient with respect to p3.
    static KTools::Pair<double, KTools::Vec3D> QualityAndGradient(const KTools::Vec3D& p0, const KTools::Vec3D& p1,
                                                                  const KTools::Vec3D& p2, const KTools::Vec3D& p3);
    /// The weights of the point of smallest norm in the convex hull of gradients with this Gram
    /// matrix; throws SingularSystem.
    static KTools::List<double> MinNormWeights(const KTools::List<KTools::List<double>>& gram);
    static KTools::Vec3D SearchDirection(const KTools::List<KTools::Vec3D>& gradients);

    /// Moves the free node of the problem to raise its smallest element quality; writes the new
    /// qualities when it moved, else restores the position and writes nothing.
    void OptimizeNode(const LocalProblem& problem);

    const KTools::Dict<int, double>& Qualities() const { return qualities_; }
    const Tets& PyramidHalves() const { return halves_; }

private:
    void SplitPyramids(const Pyramids& pyramids);
    const std::array<int, 4>* Element(int number) const;
    double QualityOf(const std::array<int, 4>& nodes) const;
    void TryEdgeRemoval(int a, int b, const KTools::List<int>& ring, const KTools::List<int>& r, double qOld,
                        std::int32_t& nextElemId);

    Tets& tetrahedra_;
    Tets halves_;
    Positions& positions_;
    const KTools::Set<int>& boundary_;
    KTools::Dict<int, double> qualities_;
};

}  // namespace Msh3D
