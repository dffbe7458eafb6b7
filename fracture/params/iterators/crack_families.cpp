/*
 * Turns ring and position numbers of the hexahedral crack templates into node indices by pure
 * arithmetic. A layer iterator creates ring iterators, and these create element, surface and
 * outer-face iterators that copy the ring's row starts and step through them. Row starts are
 * indexed by section (0 and 2 are the corner sections, 1 lies between them) and by row, counted
 * outward. The starts, node counts and ahead-face indices all encode one numbering, so a change to
 * one must be carried into the others. Call First() on an iterator before reading from it.
 */
#include "fracture/params/iterators/crack_families.hpp"

#include "fracture/params/iterators/node_maps.hpp"

namespace FractureParams {

namespace {

// Steps of one position around the ring: after a brick the inner rows move too.
void StepPosition(RowStarts& s, bool brick) {
    // Rows 0 and 2 carry a mid-side node between neighbouring corners, so one position spans two
    // nodes there; row 1 has one node per position boundary. A brick at 6, 15, 20 is followed by
    // one at 8, 16, 22.
    for (int sec : {0, 2}) {
        if (brick) s.start[sec][0] += 2;
        s.start[sec][1] += 1;
        s.start[sec][2] += 2;
    }
    // Section 1 has no mid-side nodes along its rows, so its two rows advance by one.
    if (brick) s.start[1][0] += 1;
    s.start[1][1] += 1;
}

// Sections 0 and 2 are numbered alike, so their starts are written together and stay equal.
void SetCorner(RowStarts& s, int row, int value) {
    s.start[0][row] = value;
    s.start[2][row] = value;
}

void AddCorner(RowStarts& s, int row, int value) {
    s.start[0][row] += value;
    s.start[2][row] += value;
}

}  // namespace

// ---- layer ----------------------------------------------------------------------------------

CrackLayerIterator::CrackLayerIterator(const LayerIteratorParams& params)
    : FrontLayerIterator(params), n(params.circumferentialElements) {}

// The iterator is allocated here and not kept, so the caller owns it.
RingIterator* CrackLayerIterator::MakeRingIterator() {
    return new CrackRingIterator(&window_, n, params_.ringsToLoad, layerIndex_);
}

RingIterator* SymCrackLayerIterator::MakeRingIterator() {
    return new SymCrackRingIterator(&window_, n, params_.ringsToLoad, layerIndex_);
}

// Finds the wedge at position 0 of ring 0 by its six corners. Index n + 3 is left out because it
// is the mid-side node between n + 2 and n + 4.
int CrackLayerIterator::FrontElementId() const {
    const auto& ids = window_.nodeIds;
    const int corners[6] = {ids.section[0][0],     ids.section[0][n + 4], ids.section[0][n + 2],
                            ids.section[2][0],     ids.section[2][n + 4], ids.section[2][n + 2]};
    return params_.model->FindElemWithNodes(corners, 6);
}

int CrackLayerIterator::NumRingElements(int) const { return n; }
int CrackLayerIterator::NumLayerElements() const { return n * params_.rings; }

// Each ring adds n + 1 nodes in row 1 and 2n + 1 in row 2 of a corner section, but only one row of
// n + 1 in the middle section. For n = 8 and 2 rings this gives 53 and 19.
int CrackLayerIterator::SectionNodeCount(int rings, bool corner) const {
    return corner ? 1 + rings * (3 * n + 2) : 1 + rings * (n + 1);
}

// Returns the ring-0 face straight ahead of the crack as (section, node) pairs, four corners first
// and then the mid-side nodes of the edges between them. The full ring runs from crack face to
// crack face, so this face lies halfway round.
void CrackLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                        KTools::Vec3D& origin) const {
    midFrontIndex = cornerFrontIndex = 0;
    // Row 1 starts at 1 and row 2 at n + 2, so for n = 8 their middle nodes are 5 and 18. Both lie
    // on the same position boundary only when n is even.
    const int h = n / 2 + 1;
    const int pairs[8][2] = {{0, 0}, {2, 0}, {2, 2 * n + 2}, {0, 2 * n + 2}, {1, 0}, {2, h}, {1, h}, {0, h}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = globalCoords_.section[1][0];
}

// Position 0 of the half template lies on the plane ahead of the crack, so the first node of each
// row is taken and n need not be even here.
void SymCrackLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                           KTools::Vec3D& origin) const {
    midFrontIndex = cornerFrontIndex = 0;
    const int pairs[8][2] = {{0, 0}, {2, 0}, {2, n + 2}, {0, n + 2}, {1, 0}, {2, 1}, {1, 1}, {0, 1}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = globalCoords_.section[1][0];
}

int CrackLayerIterator::NotchAuxBlock(double (&aux)[9]) const {
    for (double& a : aux) a = 0.0;
    return 0;
}

// ---- ring -----------------------------------------------------------------------------------

CrackRingIterator::CrackRingIterator(const LayerWindow* window, int n, int ringsToLoad, int layerIndex,
                                     bool collapsed)
    : window_(window), n_(n), ringsToLoad_(ringsToLoad), layer_(layerIndex), collapsed_(collapsed) {}

// Places the rows of ring 0. With n = 4 a wedge ring has corner rows at 0, 1 and 6; a collapsed
// ring has a front row of 9 nodes, which moves the other two to 9 and 14.
void CrackRingIterator::First() {
    ring_ = 0;
    starts_ = RowStarts{};
    SetCorner(starts_, 0, 0);
    // A collapsed front row repeats the front node once per row position.
    SetCorner(starts_, 1, collapsed_ ? 2 * n_ + 1 : 1);
    SetCorner(starts_, 2, collapsed_ ? 3 * n_ + 2 : n_ + 2);
    starts_.start[1][0] = 0;
    starts_.start[1][1] = collapsed_ ? n_ + 1 : 1;
    aheadDone_ = false;
}

// The old outer row becomes the new inner row, so it is read before the starts are overwritten.
// For n = 4 the corner rows go from 0, 1, 6 to 6, 15, 20, and those of section 1 from 0, 1 to 1,
// 6.
void CrackRingIterator::Next() {
    ++ring_;
    const int row2 = starts_.start[0][2];
    SetCorner(starts_, 0, row2);
    SetCorner(starts_, 1, row2 + 2 * n_ + 1);
    SetCorner(starts_, 2, row2 + 3 * n_ + 2);
    const int midRow1 = starts_.start[1][1];
    starts_.start[1][0] = midRow1;
    starts_.start[1][1] = midRow1 + n_ + 1;
    aheadDone_ = false;
}

ElementIterator* CrackRingIterator::MakeElementIterator() {
    return new CrackElementIterator(window_, starts_, n_, ring_, collapsed_);
}
SurfaceIterator* CrackRingIterator::MakeSurfaceIterator() {
    return new CrackSurfaceIterator(window_, starts_, n_, ring_, collapsed_);
}
OuterIterator* CrackRingIterator::MakeOuterIterator() {
    return new CrackOuterIterator(window_, starts_, n_, ring_, collapsed_);
}
SurfaceIterator* SymCrackRingIterator::MakeSurfaceIterator() {
    return new SymCrackSurfaceIterator(window_, starts_, n_, ring_, collapsed_);
}
OuterIterator* SymCrackRingIterator::MakeOuterIterator() {
    return new SymCrackOuterIterator(window_, starts_, n_, ring_, collapsed_);
}

// Computes the face at the first request in a ring and then reuses it. ComputeAheadFace() is
// virtual, so the half templates fill the same cache with their own face.
const KTools::Vec3D* CrackRingIterator::AheadFacePoints() {
    if (!aheadDone_) {
        ComputeAheadFace();
        aheadDone_ = true;
    }
    return ahead_;
}

void CrackRingIterator::ComputeAheadFace() {
    const auto& x = window_->coordinates;
    const int h = n_ / 2;
    int pairs[8][2];
    // A wedge ring has a single front node, so adding a half-ring offset to row 0 would land in
    // another row. The fixed indices match those of FrontReference().
    if (ring_ == 0 && !collapsed_) {
        const int p[8][2] = {{0, 0}, {2, 0}, {2, 2 * n_ + 2}, {0, 2 * n_ + 2}, {1, 0}, {2, h + 1}, {1, h + 1}, {0, h + 1}};
        std::copy(&p[0][0], &p[0][0] + 16, &pairs[0][0]);
    } else {
        // Here each row spans the ring, so its middle is n nodes along where there are mid-side
        // nodes and n / 2 along elsewhere. For n = 4 the corner rows 6, 15, 20 of ring 1 give
        // nodes 10, 17 and 24.
        const int r0 = starts_.start[0][0], r1 = starts_.start[0][1], r2 = starts_.start[0][2];
        const int m0 = starts_.start[1][0], m1 = starts_.start[1][1];
        const int p[8][2] = {{0, r0 + n_}, {2, r0 + n_}, {2, r2 + n_}, {0, r2 + n_},
                             {1, m0 + h},  {2, r1 + h},  {1, m1 + h},  {0, r1 + h}};
        std::copy(&p[0][0], &p[0][0] + 16, &pairs[0][0]);
    }
    for (int k = 0; k < 8; ++k) ahead_[k] = x.section[pairs[k][0]][pairs[k][1]];
}

void SymCrackRingIterator::ComputeAheadFace() {
    const auto& x = window_->coordinates;
    const int r0 = starts_.start[0][0], r1 = starts_.start[0][1], r2 = starts_.start[0][2];
    const int m0 = starts_.start[1][0], m1 = starts_.start[1][1];
    const int p[8][2] = {{0, r0}, {2, r0}, {2, r2}, {0, r2}, {1, m0}, {2, r1}, {1, m1}, {0, r1}};
    for (int k = 0; k < 8; ++k) ahead_[k] = x.section[p[k][0]][p[k][1]];
}

// ---- element --------------------------------------------------------------------------------

CrackElementIterator::CrackElementIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                           bool collapsed)
    : ElementIterator(window), initial_(ringStarts), n_(n), ring_(ring), collapsed_(collapsed) {}

// wedge_ is settled here and not in the constructor, so Next(), Weights() and NodeMap() depend on
// this call.
void CrackElementIterator::First() {
    starts_ = initial_;
    index_ = 0;
    wedge_ = ring_ == 0 && !collapsed_;
}

void CrackElementIterator::Next() {
    StepPosition(starts_, !wedge_);
    ++index_;
}

const double* CrackElementIterator::Weights(bool domainContinues) const {
    return wedge_ ? NodeMaps::WedgeWeights(domainContinues) : NodeMaps::BrickWeights(domainContinues);
}

NodeMap CrackElementIterator::NodeMap() const { return wedge_ ? NodeMaps::Wedge() : NodeMaps::Brick(); }

// ---- surface --------------------------------------------------------------------------------

CrackSurfaceIterator::CrackSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                           bool collapsed)
    : SurfaceIterator(window), initial_(ringStarts), n_(n), ring_(ring), collapsed_(collapsed) {}

void CrackSurfaceIterator::First() {
    starts_ = initial_;
    face_ = 0;
}

// Shifts are relative, so this may run only once after the starts are reset. For n = 4 the corner
// rows 6, 15, 20 of ring 1 become 14, 19, 28.
void CrackSurfaceIterator::MoveToRowEnds() {
    // The wedge front row is one node; a collapsed one runs along the ring like any other row.
    const bool innerRowRuns = ring_ != 0 || collapsed_;
    if (innerRowRuns) AddCorner(starts_, 0, 2 * n_);
    AddCorner(starts_, 1, n_);
    AddCorner(starts_, 2, 2 * n_);
    if (innerRowRuns) starts_.start[1][0] += n_;
    starts_.start[1][1] += n_;
}

void CrackSurfaceIterator::Next() {
    if (face_ == 0) MoveToRowEnds();
    ++face_;
}

// Any consistent code will do: nothing reads it.
int CrackSurfaceIterator::FaceCode() const { return (ring_ * n_ + (face_ == 0 ? 0 : n_ - 1)) * 10 + face_ + 1; }

// Each crack face has a pair of tables, the second for a domain that ends here: face 1 then
// selects 2 + 1 = 3.
const double* CrackSurfaceIterator::Weights(bool domainContinues) const {
    return NodeMaps::QuadWeights((face_ == 0 ? 0 : 2) + (domainContinues ? 0 : 1));
}

NodeMap CrackSurfaceIterator::NodeMap() const { return NodeMaps::Quad(face_ == 0 ? 0 : 1); }

void SymCrackSurfaceIterator::First() {
    starts_ = initial_;
    face_ = 0;
    MoveToRowEnds();
}

// face_ is 0 although the walk stands at the row ends, so the second face's tables are named
// directly instead of being chosen by face_.
const double* SymCrackSurfaceIterator::Weights(bool domainContinues) const {
    return NodeMaps::QuadWeights(domainContinues ? 2 : 3);
}

NodeMap SymCrackSurfaceIterator::NodeMap() const { return NodeMaps::Quad(1); }

// ---- outer ----------------------------------------------------------------------------------

CrackOuterIterator::CrackOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int n, int ring,
                                       bool collapsed)
    : OuterIterator(window), initial_(ringStarts), n_(n), ring_(ring), collapsed_(collapsed) {}

void CrackOuterIterator::First() {
    starts_ = initial_;
    index_ = 0;
}

// Steps exactly as the element iterator does, so outer face i belongs to element i of the ring.
void CrackOuterIterator::Next() {
    StepPosition(starts_, ring_ != 0 || collapsed_);
    ++index_;
}

NodeMap CrackOuterIterator::NodeMap() const { return NodeMaps::Quad(2); }

// ---- collapsed-brick layers ------------------------------------------------------------------

RingIterator* CollapseLayerIterator::MakeRingIterator() {
    return new CollapseRingIterator(&window_, n, params_.ringsToLoad, layerIndex_);
}

RingIterator* SymCollapseLayerIterator::MakeRingIterator() {
    return new SymCollapseRingIterator(&window_, n, params_.ringsToLoad, layerIndex_);
}

// The front counts as a full row here: for n = 4 and 1 ring the counts are 9 + 14 = 23 and 2 * 5 =
// 10.
int CollapseLayerIterator::SectionNodeCount(int rings, bool corner) const {
    return corner ? 2 * n + 1 + rings * (3 * n + 2) : (rings + 1) * (n + 1);
}

// The collapsed brick keeps eight corner entries: 0 and 2 on the front row, 3n + 2 and 3n + 4 on
// the outer row.
int CollapseLayerIterator::FrontElementId() const {
    const auto& ids = window_.nodeIds;
    int corners[8];
    int k = 0;
    for (int s : {0, 2})
        for (int i : {0, 2, 3 * n + 2, 3 * n + 4}) corners[k++] = ids.section[s][i];
    return params_.model->FindElemWithNodes(corners, 8);
}

// The front entry facing ahead is the middle of the repeated front row, not index 0. For n = 8 the
// indices are 4 in section 1 and 8 in the corner sections, and the outer corners sit at 26 + 8 =
// 34.
void CollapseLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                           KTools::Vec3D& origin) const {
    const int h = n / 2;
    midFrontIndex = h;
    cornerFrontIndex = n;
    const int pairs[8][2] = {{0, n},          {2, n},          {2, 4 * n + 2},        {0, 4 * n + 2},
                             {1, h},          {2, 2 * n + 1 + h}, {1, n + 1 + h},     {0, 2 * n + 1 + h}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = globalCoords_.section[1][h];
}

void SymCollapseLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                              KTools::Vec3D& origin) const {
    midFrontIndex = cornerFrontIndex = 0;
    const int pairs[8][2] = {{0, 0}, {2, 0}, {2, 3 * n + 2}, {0, 3 * n + 2},
                             {1, 0}, {2, 2 * n + 1}, {1, n + 1}, {0, 2 * n + 1}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = globalCoords_.section[1][0];
}

}  // namespace FractureParams
