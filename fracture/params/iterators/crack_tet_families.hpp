/*
 * Declares the iterators that walk a tetrahedral crack template, from layer to ring to single
 * tetrahedra and boundary triangles. The layer's parity goes into the ring iterator, which derives
 * a parity for each ring and passes it on with the row starts. Full and half templates share the
 * element, surface and outer-face classes, and a symmetric flag given by the ring iterator selects
 * the half-template behaviour. Child iterators copy starts and parity but keep pointing to the
 * layer iterator's window, so the layer iterator must outlive them.
 */
#pragma once
// The tetrahedral crack template families: CrackTet (full ring) and SymCrackTet (half ring from
// the symmetry plane to one crack face). Ring-0 positions are wedge-shaped and split into three
// 10-node tetrahedra, outer positions brick-shaped and split into five; the split alternates
// with a parity so that neighbouring positions share their face diagonals.

#include "fracture/params/iterators/front_layer_iterator.hpp"

namespace FractureParams {

class CrackTetLayerIterator : public FrontLayerIterator {
public:
    explicit CrackTetLayerIterator(const LayerIteratorParams& params);

    RingIterator* MakeRingIterator() override;
    int FrontElementId() const override;
    int NumRingElements(int ring) const override;
    int NumLayerElements() const override;
    int SectionNodeCount(int rings, bool corner) const override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
    int NotchAuxBlock(double (&aux)[9]) const override;

    int n;  // positions per ring
};

// Differs from the full ring in the ring iterator it makes and in the ahead face, which lies at
// position 0 and not halfway round.
class SymCrackTetLayerIterator : public CrackTetLayerIterator {
public:
    using CrackTetLayerIterator::CrackTetLayerIterator;
    RingIterator* MakeRingIterator() override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
};

class CrackTetRingIterator : public RingIterator {
public:
    // Leaves the row starts and parity to First(), which must run before a child iterator is
    // requested.
    CrackTetRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex, int layerParity);
    void First() override;
    void Next() override;
    bool More() const override { return ring_ < ringsToLoad_; }
    ElementIterator* MakeElementIterator() override;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    // Returns the ring's own array, computed once per ring and overwritten after the ring has
    // advanced.
    const KTools::Vec3D* AheadFacePoints() override;
    void ComputeAheadFace() override;

    int RingIndex() const { return ring_; }
    int RingParity() const { return ringParity_; }

protected:
    const LayerWindow* window_;
    int n_, ringsToLoad_, layer_, layerParity_;
    // ringParity_ describes position 0 of the current ring; the element and outer-face iterators
    // alternate from there.
    int ring_ = 0, ringParity_ = 0;
    RowStarts starts_;
    KTools::Vec3D ahead_[8];
    bool aheadDone_ = false;
};

class SymCrackTetRingIterator : public CrackTetRingIterator {
public:
    using CrackTetRingIterator::CrackTetRingIterator;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    void ComputeAheadFace() override;
};

/// Tetrahedra of one ring, position after position.
class TetElementIterator : public ElementIterator {
public:
    TetElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring, int ringParity);
    void First() override;
    void Next() override;
    bool More() const override;
    const double* Weights(bool domainContinues) const override;
    // Parity of the current position, not of the ring: it starts at the ring's value and flips
    // after each group of three or five tetrahedra.
    int TetParity() const override { return parity_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    RowStarts initial_;
    int n_, ring_, ringParity_;
    // tet_ is the piece within the current position, 0 to 2 in ring 0 and 0 to 4 elsewhere, and
    // returns to 0 when the position advances.
    int tet_ = 0, parity_ = 0;
};

using CrackTetElementIterator = TetElementIterator;
using SymCrackTetElementIterator = TetElementIterator;

/// Crack faces of a ring, each split into two 6-node triangles.
class TetSurfaceIterator : public SurfaceIterator {
public:
    TetSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring, int ringParity,
                       bool symmetric);
    void First() override;
    void Next() override;
    bool More() const override { return face_ < (symmetric_ ? 1 : 2); }
    // Ring and face fill the tens and the triangle the last digit, so codes within a layer do not
    // collide: ring 1, face 1, triangle 0 gives 31.
    int FaceCode() const override { return (ring_ * 2 + face_) * 10 + triangle_ + 1; }
    const double* Weights(bool domainContinues) const override;
    // Runs from 0 to 3 over two faces, or 0 to 1 in the half template.
    int Index() const override { return 2 * face_ + triangle_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    // Row shared by NodeMap() and Weights(), which keeps the nodes and weights of a triangle in
    // step.
    int MapRow() const;
    // Shifts the current starts by the row lengths, so it must follow a reset to initial_.
    void MoveToRowEnds();
    RowStarts initial_;
    int n_, ring_, ringParity_;
    bool symmetric_;
    int face_ = 0, triangle_ = 0;
};

using CrackTetSurfaceIterator = TetSurfaceIterator;
using SymCrackTetSurfaceIterator = TetSurfaceIterator;

/// Outer faces of a ring, two triangles per position.
class TetOuterIterator : public OuterIterator {
public:
    TetOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring, int ringParity,
                     bool symmetric);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < n_; }
    // Gives the position, so each value appears twice, once per triangle.
    int Index() const override { return index_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    RowStarts initial_;
    int n_, ring_, ringParity_;
    bool symmetric_;
    // The triangle changes fastest; index_, parity_ and the row starts move on together after the
    // second one.
    int index_ = 0, triangle_ = 0, parity_ = 0;
};

using CrackTetOuterIterator = TetOuterIterator;
using SymCrackTetOuterIterator = TetOuterIterator;

}  // namespace FractureParams
