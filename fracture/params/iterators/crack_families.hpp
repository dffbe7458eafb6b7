/*
 * Declares the nested iterators that walk a hexahedral crack template by layer, ring, and element
 * or face. A caller gets a ring iterator from the layer iterator, loops it with First(), More()
 * and Next(), and at each ring requests child iterators that are looped the same way. Half
 * templates override the ahead face and the crack-face walk, while collapsed ones pass a flag down
 * that switches the numbering of ring 0. The Make methods return newly allocated objects that the
 * caller owns.
 */
#pragma once
// The hexahedral crack template families: Crack (full ring from one crack face to the other)
// and SymCrack (half template from the symmetry plane ahead of the crack to one crack face) with
// 15-node wedges in ring 0 sharing the front node and 20-node bricks outside; Collapse and
// SymCollapse with 20-node bricks everywhere, those of ring 0 collapsed onto the front (whose
// nodes repeat, one per row position). n positions per ring. Child iterators read the layer
// iterator's window and must not outlive it.

#include "fracture/params/iterators/front_layer_iterator.hpp"

namespace FractureParams {

// Answers counting and front-lookup questions for the uncollapsed full ring. Derived layouts
// replace MakeRingIterator() and FrontReference(), and the collapsed one also the methods whose
// result depends on the size of the front row.
class CrackLayerIterator : public FrontLayerIterator {
public:
    explicit CrackLayerIterator(const LayerIteratorParams& params);

    RingIterator* MakeRingIterator() override;
    int FrontElementId() const override;
    int NumRingElements(int ring) const override;
    int NumLayerElements() const override;
    int SectionNodeCount(int rings, bool corner) const override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
    int NotchAuxBlock(double (&aux)[9]) const override;

    // Copied into a ring iterator when it is made, so a later change does not reach iterators that
    // already exist.
    int n;  // positions per ring

protected:
    virtual bool Symmetric() const { return false; }
};

// Node counts and the front element lookup are inherited because the rows are numbered the same
// for a given n; what differs is that position 0 lies ahead of the crack and not at a crack face.
class SymCrackLayerIterator : public CrackLayerIterator {
public:
    using CrackLayerIterator::CrackLayerIterator;
    RingIterator* MakeRingIterator() override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;

protected:
    bool Symmetric() const override { return true; }
};

class CrackRingIterator : public RingIterator {
public:
    CrackRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex, bool collapsed = false);
    void First() override;
    void Next() override;
    // Limited by the rings to load, so a count of zero gives an empty walk.
    bool More() const override { return ring_ < ringsToLoad_; }
    ElementIterator* MakeElementIterator() override;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    // The result points to eight entries of ahead_, which are overwritten when the face is
    // requested again after First() or Next().
    const KTools::Vec3D* AheadFacePoints() override;
    void ComputeAheadFace() override;

    int RingIndex() const { return ring_; }
    int LayerIndex() const { return layer_; }
    const RowStarts& Starts() const { return starts_; }

protected:
    const LayerWindow* window_;
    int n_, ringsToLoad_, layer_;
    bool collapsed_;
    int ring_ = 0;
    RowStarts starts_;
    KTools::Vec3D ahead_[8];
    // True while ahead_ holds the face of the current ring; First() and Next() clear it.
    bool aheadDone_ = false;
};

// Elements are visited as in the full ring, so MakeElementIterator() is inherited unchanged.
class SymCrackRingIterator : public CrackRingIterator {
public:
    using CrackRingIterator::CrackRingIterator;
    SurfaceIterator* MakeSurfaceIterator() override;
    OuterIterator* MakeOuterIterator() override;
    void ComputeAheadFace() override;
};

class CrackElementIterator : public ElementIterator {
public:
    CrackElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                         bool collapsed = false);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < n_; }
    const double* Weights(bool domainContinues) const override;
    // The return type is qualified because inside the class the plain name NodeMap means this
    // method.
    FractureParams::NodeMap NodeMap() const override;

protected:
    // A copy of the ring's starts, so First() can restart the walk and the ring iterator may move
    // on in the meantime.
    RowStarts initial_;
    int n_, ring_;
    bool collapsed_;
    bool wedge_ = false;
};

using SymCrackElementIterator = CrackElementIterator;

// Visits the two crack faces of one ring, face 0 at the row starts and face 1 at the row ends.
class CrackSurfaceIterator : public SurfaceIterator {
public:
    CrackSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                         bool collapsed = false);
    void First() override;
    void Next() override;
    bool More() const override { return face_ < 2; }
    int FaceCode() const override;
    const double* Weights(bool domainContinues) const override;
    int Index() const override { return face_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    /// Moves every row start to the row's last position (the second crack face).
    void MoveToRowEnds();
    RowStarts initial_;
    int n_, ring_;
    bool collapsed_;
    int face_ = 0;
};

class SymCrackSurfaceIterator : public CrackSurfaceIterator {
public:
    using CrackSurfaceIterator::CrackSurfaceIterator;
    void First() override;
    // First() has already moved to the row ends. The base version would shift the starts a second
    // time on leaving face 0.
    void Next() override { ++face_; }
    bool More() const override { return face_ < 1; }
    const double* Weights(bool domainContinues) const override;
    FractureParams::NodeMap NodeMap() const override;
};

class CrackOuterIterator : public OuterIterator {
public:
    CrackOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                       bool collapsed = false);
    void First() override;
    void Next() override;
    bool More() const override { return index_ < n_; }
    int Index() const override { return index_; }
    FractureParams::NodeMap NodeMap() const override;

protected:
    RowStarts initial_;
    int n_, ring_;
    // Makes ring 0 step its front row like any other ring; without it the front start stays on the
    // single shared node.
    bool collapsed_;
    int index_ = 0;
};

using SymCrackOuterIterator = CrackOuterIterator;

// ---- collapsed-brick families ----

class CollapseLayerIterator : public CrackLayerIterator {
public:
    using CrackLayerIterator::CrackLayerIterator;
    RingIterator* MakeRingIterator() override;
    int FrontElementId() const override;
    int SectionNodeCount(int rings, bool corner) const override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
};

// Takes the node counts and the eight-corner front lookup from the collapsed full ring, and
// replaces only the ahead face and the ring iterator.
class SymCollapseLayerIterator : public CollapseLayerIterator {
public:
    using CollapseLayerIterator::CollapseLayerIterator;
    RingIterator* MakeRingIterator() override;
    void FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                        KTools::Vec3D& origin) const override;
};

class CollapseRingIterator : public CrackRingIterator {
public:
    CollapseRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex)
        : CrackRingIterator(window, n, ringsToLoad, layerIndex, true) {}
};

// Joins the half-template overrides with the collapsed numbering. The inherited ComputeAheadFace()
// needs no change, since it reads row starts that First() has already placed for a collapsed
// front.
class SymCollapseRingIterator : public SymCrackRingIterator {
public:
    SymCollapseRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex)
        : SymCrackRingIterator(window, n, ringsToLoad, layerIndex, true) {}
};

using CollapseElementIterator = CrackElementIterator;
using SymCollapseElementIterator = CrackElementIterator;
using CollapseSurfaceIterator = CrackSurfaceIterator;
using SymCollapseSurfaceIterator = SymCrackSurfaceIterator;
using CollapseOuterIterator = CrackOuterIterator;
using SymCollapseOuterIterator = CrackOuterIterator;

}  // namespace FractureParams
