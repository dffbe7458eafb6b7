#pragma once
// The hexahedral notch template family (NotchBrick). The rings wrap around the notch root: ring
// j has Lj positions, the first Wj/2 and the last Wj/2 of them 15-node wedges whose single inner
// node sits on the ring's inner row, the others 20-node bricks; ring 0's inner row is the notch
// surface with E0 = L0 - W0 element edges. Lj and Wj come from the template's ring starts
// (s0, s1, ...): Lj = 2 s(j+1), Wj = 2 (s(j+1) - sj). Child iterators read the layer iterator's
// window and must not outlive it. The tetrahedral notch family (NotchTet) has the same positions,
// wedge-shaped ones split into three 10-node tetrahedra and brick-shaped ones into five.

#include "fracture/params/iterators/crack_tet_families.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"

namespace FractureParams {

/// Positions and wedge positions per ring of a notch template.
struct NotchRings {
    KTools::List<int> positions;  // Lj
    KTools::List<int> wedges;     // Wj

    explicit NotchRings(const KTools::List<int>& ringStarts);
    NotchRings() = default;
    int Count() const { return positions.Count(); }
    int L(int j) const { return positions[j]; }
    int W(int j) const { return wedges[j]; }
    int NotchEdges() const { return Count() > 0 ? positions[0] - wedges[0] : 0; }  // E0
};

class NotchBrickLayerIterator : public FrontLayerIterator {
public:
    explicit NotchBrickLayerIterator(const LayerIteratorParams& params);

    RingIterator* MakeRingIterator() override;
    int FrontElementId() const override;
    int NumRingElements(int ring) const override;
    int NumLayerElements() const override;
    int SectionNodeCount(int rings, bool corner) const override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
    int NotchAuxBlock(double (&aux)[9]) const override;

    double notchRadius;
    NotchRings rings;
};

class NotchBrickRingIterator : public RingIterator {
public:
    NotchBrickRingIterator(const LayerWindow* window, const NotchRings* rings, int ringsToLoad, int layerIndex);
    void First() override;
    void Next() override;
    bool More() const override { return ring_ < ringsToLoad_; }
    ElementIterator* MakeElementIterator() override;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    const KTools::Vec3D* AheadFacePoints() override { return ahead_; }
    void ComputeAheadFace() override {}  // a notch has no face ahead: the points stay zero

    int RingIndex() const { return ring_; }
    int LayerIndex() const { return layer_; }
    const RowStarts& Starts() const { return starts_; }

protected:
    const LayerWindow* window_;
    const NotchRings* rings_;
    int ringsToLoad_, layer_;
    int ring_ = 0;
    RowStarts starts_;
    KTools::Vec3D ahead_[8] = {};
};

class NotchBrickElementIterator : public ElementIterator {
public:
    NotchBrickElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int positions, int wedges);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < positions_; }
    const double* Weights(bool domainContinues) const override;
    FractureParams::NodeMap NodeMap() const override;
    bool Wedge() const { return wedge_; }

protected:
    bool WedgeAt(int p) const { return p < wedges_ / 2 || p >= positions_ - wedges_ / 2; }
    RowStarts initial_;
    int positions_, wedges_;
    bool wedge_ = false;
};

class NotchBrickSurfaceIterator : public SurfaceIterator {
public:
    NotchBrickSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, const NotchRings* rings,
                              int ring);
    void First() override;
    void Next() override;
    bool More() const override { return face_ < faces_; }
    int FaceCode() const override;
    const double* Weights(bool domainContinues) const override;
    int Index() const override { return face_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    RowStarts initial_;
    const NotchRings* rings_;
    int ring_, faces_;
    int face_ = 0;
};

class NotchBrickOuterIterator : public OuterIterator {
public:
    NotchBrickOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int positions, int wedges);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < positions_; }
    int Index() const override { return index_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    RowStarts initial_;
    int positions_, wedges_;
    int index_ = 0;
};

// ---- tetrahedral notch family ----

class NotchTetLayerIterator : public FrontLayerIterator {
public:
    explicit NotchTetLayerIterator(const LayerIteratorParams& params);

    RingIterator* MakeRingIterator() override;
    int FrontElementId() const override;
    int NumRingElements(int ring) const override;
    int NumLayerElements() const override;
    int SectionNodeCount(int rings, bool corner) const override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
    int NotchAuxBlock(double (&aux)[9]) const override;

    double notchRadius;
    NotchRings rings;
};

class NotchTetRingIterator : public RingIterator {
public:
    NotchTetRingIterator(const LayerWindow* window, const NotchRings* rings, int ringsToLoad, int layerIndex,
                         int layerParity);
    void First() override;
    void Next() override;
    bool More() const override { return ring_ < ringsToLoad_; }
    ElementIterator* MakeElementIterator() override;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    const KTools::Vec3D* AheadFacePoints() override { return ahead_; }
    void ComputeAheadFace() override {}  // a notch has no face ahead: the points stay zero

    int RingIndex() const { return ring_; }
    /// (layer parity + e_j) mod 2; e_0 = 0 and e_(j+1) = e_j when W_(j+1) is 1 or 2, else 1 - e_j.
    int RingParity(int ring) const;
    const RowStarts& Starts() const { return starts_; }

protected:
    const LayerWindow* window_;
    const NotchRings* rings_;
    int ringsToLoad_, layer_, layerParity_;
    KTools::List<int> offsets_;  // e_j per ring
    int ring_ = 0;
    RowStarts starts_;
    KTools::Vec3D ahead_[8] = {};
};

class NotchTetElementIterator : public TetElementIterator {
public:
    NotchTetElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int positions, int wedges,
                            int ring, int ringParity);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < n_; }  // counts positions
    const double* Weights(bool domainContinues) const override;
    FractureParams::NodeMap NodeMap() const override;
    bool Wedge() const { return wedge_; }

protected:
    bool WedgeAt(int p) const { return p < wedges_ / 2 || p >= n_ - wedges_ / 2; }
    int MapRow() const { return wedge_ ? 3 * (parity_ + 2) + tet_ : 5 * parity_ + tet_; }
    int wedges_;
    bool wedge_ = false;
};

class NotchTetSurfaceIterator : public TetSurfaceIterator {
public:
    NotchTetSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, const NotchRings* rings, int ring,
                            int ringParity);
    void First() override;
    void Next() override;
    bool More() const override { return face_ < faces_; }
    int FaceCode() const override { return ((ring_ * 1000 + face_) * 2 + triangle_) * 10 + 1; }
    const double* Weights(bool domainContinues) const override;
    FractureParams::NodeMap NodeMap() const override;
    int Parity() const { return parity_; }
    bool Wedge() const { return wedge_; }

protected:
    const NotchRings* rings_;
    int faces_;
    int parity_ = 0;
    bool wedge_ = false;
};

class NotchTetOuterIterator : public TetOuterIterator {
public:
    NotchTetOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int positions, int wedges,
                          int ring, int ringParity);
    void Next() override;
    FractureParams::NodeMap NodeMap() const override;

protected:
    bool WedgeAt(int p) const { return p < wedges_ / 2 || p >= n_ - wedges_ / 2; }
    int wedges_;
};

}  // namespace FractureParams
