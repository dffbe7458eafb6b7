/*
 * Computes node indices for the tetrahedral crack templates and picks the node-map row of each
 * tetrahedron or triangle. A ring iterator sets the row starts and a parity and hands both to its
 * child iterators, which keep copies. The children go through all pieces of a position before the
 * starts advance, and the element and outer-face walks flip a running parity at each new position.
 * Row offsets, node counts and ahead-face indices rest on one numbering and must change together.
 */
#include "fracture/params/iterators/crack_tet_families.hpp"

#include "fracture/params/iterators/node_maps.hpp"

namespace FractureParams {

namespace {

void AddCorner(RowStarts& s, int row, int value) {
    s.start[0][row] += value;
    s.start[2][row] += value;
}

void SetCorner(RowStarts& s, int row, int value) {
    s.start[0][row] = value;
    s.start[2][row] = value;
}

// Steps of one position around the ring.
void StepTetPosition(RowStarts& s, bool brick) {
    // In ring 0 the first row is the single front node shared by all positions, so it does not
    // move.
    if (brick) {
        AddCorner(s, 0, 2);
        s.start[1][0] += 2;
    }
    // Row 1 of a corner section has n + 1 nodes in ring 0 but 2n + 1 further out. For n = 4 the
    // ring-1 starts 6, 15, 24 move to 8, 17, 26.
    AddCorner(s, 1, brick ? 2 : 1);
    AddCorner(s, 2, 2);
    s.start[1][1] += 1;
    s.start[1][2] += 2;
}

void CopyPairs(const int (&p)[8][2], int (&out)[8][2]) {
    for (int k = 0; k < 8; ++k) {
        out[k][0] = p[k][0];
        out[k][1] = p[k][1];
    }
}

}  // namespace

// ---- layer ----------------------------------------------------------------------------------

CrackTetLayerIterator::CrackTetLayerIterator(const LayerIteratorParams& params)
    : FrontLayerIterator(params), n(params.circumferentialElements) {}

RingIterator* CrackTetLayerIterator::MakeRingIterator() {
    return new CrackTetRingIterator(&window_, n, params_.ringsToLoad, layerIndex_, parity_);
}

RingIterator* SymCrackTetLayerIterator::MakeRingIterator() {
    return new SymCrackTetRingIterator(&window_, n, params_.ringsToLoad, layerIndex_, parity_);
}

// Four corners identify one tetrahedron of position 0: the whole triangle in section 0 and the
// node at the start of the outer row in section 2.
int CrackTetLayerIterator::FrontElementId() const {
    const auto& ids = window_.nodeIds;
    const int nodes[4] = {ids.section[0][0], ids.section[0][n + 4], ids.section[0][n + 2], ids.section[2][n + 2]};
    return params_.model->FindElemWithNodes(nodes, 4);
}

int CrackTetLayerIterator::NumRingElements(int) const { return n; }
// Ring 0 has 3n tetrahedra and each further ring 5n. For 3 rings and n = 8 that is 24 + 40 + 40 =
// 104, equal to (15 - 2) * 8.
int CrackTetLayerIterator::NumLayerElements() const { return (5 * params_.rings - 2) * n; }

// Ring 0 has 1 + (n + 1) + (2n + 1) nodes in either kind of section. A later ring adds two rows of
// 2n + 1 to a corner section, but rows of 2n + 1 and n + 1 to the middle one. The formula needs at
// least one ring; n = 4 with 2 rings gives 33 and 29.
int CrackTetLayerIterator::SectionNodeCount(int rings, bool corner) const {
    return corner ? 3 * n + 3 + (rings - 1) * (4 * n + 2) : 3 * n + 3 + (rings - 1) * (3 * n + 2);
}

// The outer edge's mid-side node is taken from row 2 of section 1, index 2n + 2, because the
// middle section has three rows here and its row 1 lies inside the ring. For n = 8 the indices are
// h = 5 and 18.
void CrackTetLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                           KTools::Vec3D& origin) const {
    midFrontIndex = cornerFrontIndex = 0;
    const int h = n / 2 + 1;
    const int p[8][2] = {{0, 0}, {2, 0}, {2, 2 * n + 2}, {0, 2 * n + 2}, {1, 0}, {2, h}, {1, 2 * n + 2}, {0, h}};
    CopyPairs(p, aheadFace);
    origin = globalCoords_.section[1][0];
}

void SymCrackTetLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                              KTools::Vec3D& origin) const {
    midFrontIndex = cornerFrontIndex = 0;
    const int p[8][2] = {{0, 0}, {2, 0}, {2, n + 2}, {0, n + 2}, {1, 0}, {2, 1}, {1, n + 2}, {0, 1}};
    CopyPairs(p, aheadFace);
    origin = globalCoords_.section[1][0];
}

int CrackTetLayerIterator::NotchAuxBlock(double (&aux)[9]) const {
    for (double& a : aux) a = 0.0;
    return 0;
}

// ---- ring -----------------------------------------------------------------------------------

CrackTetRingIterator::CrackTetRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex,
                                           int layerParity)
    : window_(window), n_(n), ringsToLoad_(ringsToLoad), layer_(layerIndex), layerParity_(layerParity) {}

void CrackTetRingIterator::First() {
    ring_ = 0;
    starts_ = RowStarts{};
    SetCorner(starts_, 0, 0);
    SetCorner(starts_, 1, 1);
    SetCorner(starts_, 2, n_ + 2);
    starts_.start[1][0] = 0;
    starts_.start[1][1] = 1;
    starts_.start[1][2] = n_ + 2;
    // Ring 0 starts with the opposite of the layer's parity, so layers of different parity are
    // split differently.
    ringParity_ = 1 - layerParity_;
    aheadDone_ = false;
}

// The parity test reads ring_ before it is raised. With layer parity 0 the rings get the parities
// 1, 1, 0, 1, 0 in turn.
void CrackTetRingIterator::Next() {
    // The parity stays from ring 0 to ring 1 and alternates outward from there.
    if (ring_ >= 1) ringParity_ = 1 - ringParity_;
    ++ring_;
    // The old outer row becomes the inner one. For n = 4 the corner rows go from 0, 1, 6 to 6, 15,
    // 24, while those of section 1 go to 6, 15, 20 because its row 1 is shorter.
    const int row2 = starts_.start[0][2];
    SetCorner(starts_, 0, row2);
    SetCorner(starts_, 1, row2 + 2 * n_ + 1);
    SetCorner(starts_, 2, row2 + 4 * n_ + 2);
    const int mid2 = starts_.start[1][2];
    starts_.start[1][0] = mid2;
    starts_.start[1][1] = mid2 + 2 * n_ + 1;
    starts_.start[1][2] = mid2 + 3 * n_ + 2;
    aheadDone_ = false;
}

ElementIterator* CrackTetRingIterator::MakeElementIterator() {
    return new TetElementIterator(window_, starts_, n_, ring_, ringParity_);
}
SurfaceIterator* CrackTetRingIterator::MakeSurfaceIterator() {
    return new TetSurfaceIterator(window_, starts_, n_, ring_, ringParity_, false);
}
OuterIterator* CrackTetRingIterator::MakeOuterIterator() {
    return new TetOuterIterator(window_, starts_, n_, ring_, ringParity_, false);
}
// The half template uses the same surface class; the final argument makes it start at the row ends
// and visit one face.
SurfaceIterator* SymCrackTetRingIterator::MakeSurfaceIterator() {
    return new TetSurfaceIterator(window_, starts_, n_, ring_, ringParity_, true);
}
OuterIterator* SymCrackTetRingIterator::MakeOuterIterator() {
    return new TetOuterIterator(window_, starts_, n_, ring_, ringParity_, true);
}

const KTools::Vec3D* CrackTetRingIterator::AheadFacePoints() {
    if (!aheadDone_) {
        ComputeAheadFace();
        aheadDone_ = true;
    }
    return ahead_;
}

void CrackTetRingIterator::ComputeAheadFace() {
    const auto& x = window_->coordinates;
    int p[8][2];
    // Ring 0 has one front node and only n + 1 nodes in row 1, so the common offset n fits neither
    // row and the indices are written out.
    if (ring_ == 0) {
        const int h = n_ / 2 + 1;
        const int q[8][2] = {{0, 0}, {2, 0}, {2, 2 * n_ + 2}, {0, 2 * n_ + 2}, {1, 0}, {2, h}, {1, 2 * n_ + 2}, {0, h}};
        CopyPairs(q, p);
    } else {
        // From ring 1 outward the rows used here have 2n + 1 nodes, which puts the middle at
        // offset n in each. For n = 4, ring 1 gives corner-section nodes 10, 19 and 28.
        const int r0 = starts_.start[0][0] + n_, r1 = starts_.start[0][1] + n_, r2 = starts_.start[0][2] + n_;
        const int m0 = starts_.start[1][0] + n_, m2 = starts_.start[1][2] + n_;
        const int q[8][2] = {{0, r0}, {2, r0}, {2, r2}, {0, r2}, {1, m0}, {2, r1}, {1, m2}, {0, r1}};
        CopyPairs(q, p);
    }
    for (int k = 0; k < 8; ++k) ahead_[k] = x.section[p[k][0]][p[k][1]];
}

// The face ahead is at position 0, so the row starts serve in each ring and ring 0 needs no case
// of its own.
void SymCrackTetRingIterator::ComputeAheadFace() {
    const auto& x = window_->coordinates;
    const int r0 = starts_.start[0][0], r1 = starts_.start[0][1], r2 = starts_.start[0][2];
    const int m0 = starts_.start[1][0], m2 = starts_.start[1][2];
    const int p[8][2] = {{0, r0}, {2, r0}, {2, r2}, {0, r2}, {1, m0}, {2, r1}, {1, m2}, {0, r1}};
    for (int k = 0; k < 8; ++k) ahead_[k] = x.section[p[k][0]][p[k][1]];
}

// ---- element --------------------------------------------------------------------------------

TetElementIterator::TetElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                       int ringParity)
    : ElementIterator(window), initial_(ringStarts), n_(n), ring_(ring), ringParity_(ringParity) {}

void TetElementIterator::First() {
    starts_ = initial_;
    index_ = 0;
    tet_ = 0;
    parity_ = ringParity_;
}

// index_ counts tetrahedra, while the starts and the parity change only after the last piece of a
// position: the third in ring 0, the fifth elsewhere.
void TetElementIterator::Next() {
    ++index_;
    const bool brick = ring_ != 0;
    if (++tet_ < (brick ? 5 : 3)) return;
    tet_ = 0;
    StepTetPosition(starts_, brick);
    parity_ = 1 - parity_;
}

bool TetElementIterator::More() const { return index_ < (ring_ == 0 ? 3 : 5) * n_; }

// Each parity has its own block of map rows. In a brick, parity 1 with tet_ 2 uses row 5 + 2 = 7;
// Weights() forms the same row so that weights and nodes stay matched.
NodeMap TetElementIterator::NodeMap() const {
    return ring_ == 0 ? NodeMaps::TetInWedge(3 * parity_ + tet_) : NodeMaps::TetInBrick(5 * parity_ + tet_);
}

const double* TetElementIterator::Weights(bool domainContinues) const {
    return ring_ == 0 ? NodeMaps::TetInWedgeWeights(3 * parity_ + tet_, domainContinues)
                      : NodeMaps::TetInBrickWeights(5 * parity_ + tet_, domainContinues);
}

// ---- surface --------------------------------------------------------------------------------

TetSurfaceIterator::TetSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                       int ringParity, bool symmetric)
    : SurfaceIterator(window), initial_(ringStarts), n_(n), ring_(ring), ringParity_(ringParity),
      symmetric_(symmetric) {}

// Moves each row to its last node and must run only once per reset. For n = 4 in ring 1 the corner
// rows 6, 15, 24 become 14, 23, 32, and those of section 1 go from 6, 15, 20 to 14, 19, 28.
void TetSurfaceIterator::MoveToRowEnds() {
    if (ring_ != 0) {
        AddCorner(starts_, 0, 2 * n_);
        starts_.start[1][0] += 2 * n_;
    }
    AddCorner(starts_, 1, ring_ == 0 ? n_ : 2 * n_);
    AddCorner(starts_, 2, 2 * n_);
    starts_.start[1][1] += n_;
    starts_.start[1][2] += 2 * n_;
}

void TetSurfaceIterator::First() {
    starts_ = initial_;
    face_ = 0;
    triangle_ = 0;
    if (symmetric_) MoveToRowEnds();  // the half template's one crack face is its last position's
}

// Both triangles of a face share the same starts, so the shift to the second face waits until the
// second triangle is done. A symmetric walk skips it because First() has already made it.
void TetSurfaceIterator::Next() {
    if (triangle_ == 0) {
        triangle_ = 1;
        return;
    }
    triangle_ = 0;
    if (!symmetric_ && face_ == 0) MoveToRowEnds();
    ++face_;
}

// Rows are grouped by face, then parity, then triangle: face 1, parity 0, triangle 1 gives 4 + 0 +
// 1 = 5. A symmetric walk uses the second group although its face_ is 0.
int TetSurfaceIterator::MapRow() const {
    const int d = ring_ == 0 ? 1 : ringParity_;
    return (symmetric_ ? 4 : 4 * face_) + 2 * d + triangle_;
}

NodeMap TetSurfaceIterator::NodeMap() const { return NodeMaps::Triangle(MapRow()); }

// The first eight rows serve a continuing domain and the next eight an ending one, in the order of
// MapRow().
const double* TetSurfaceIterator::Weights(bool domainContinues) const {
    return NodeMaps::TriangleWeightsA(8 * (domainContinues ? 0 : 1) + MapRow());
}

// ---- outer ----------------------------------------------------------------------------------

TetOuterIterator::TetOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                   int ringParity, bool symmetric)
    : OuterIterator(window), initial_(ringStarts), n_(n), ring_(ring), ringParity_(ringParity),
      symmetric_(symmetric) {}

void TetOuterIterator::First() {
    starts_ = initial_;
    index_ = 0;
    triangle_ = 0;
    parity_ = ringParity_;
}

// index_ rises once per position, after both triangles, so the two report the same Index().
void TetOuterIterator::Next() {
    if (triangle_ == 0) {
        triangle_ = 1;
        return;
    }
    triangle_ = 0;
    StepTetPosition(starts_, ring_ != 0);
    parity_ = 1 - parity_;
    ++index_;
}

// In an outer ring of the full template, parity 1 with triangle 0 gives row 2, and the half
// template adds 4 to reach row 6.
NodeMap TetOuterIterator::NodeMap() const {
    const int d = ring_ == 0 ? 1 : parity_;
    const int base = symmetric_ ? 4 : (ring_ == 0 ? 4 : 0);
    return NodeMaps::OuterTriangle(base + 2 * d + triangle_);
}

}  // namespace FractureParams
