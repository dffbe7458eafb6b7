/*
 * Walks the element rings around a notch root and turns each position into node indices within the
 * three sections of a layer window. A layer iterator makes ring iterators, and these make element,
 * surface and outer iterators that begin at the ring's row starts. The state that moves is a
 * RowStarts table: the first node of each row in each section, which a node map then offsets. One
 * set of classes serves wedge and brick elements, the other splits the same positions into
 * tetrahedra and also carries a parity that selects the diagonal. First must run before Next on
 * the iterators, and the closed-form indices agree with one another only when the notch edge count
 * e0 equals L(0) - W(0).
 */
#include "fracture/params/iterators/notch_families.hpp"

#include <cmath>

#include "fracture/params/iterators/node_maps.hpp"

namespace FractureParams {

namespace {

// Steps of one position around the ring: after a brick the inner rows move too; a wedge keeps
// its single inner node.
void StepPosition(RowStarts& s, bool brick) {
    // Corner-section rows 0 and 2 hold both corner and mid-edge nodes, so one position spans two
    // steps; row 1 holds only the radial mid-nodes, so it spans one. Neighbouring positions thus
    // share the nodes of their common face.
    for (int sec : {0, 2}) {
        if (brick) s.start[sec][0] += 2;
        s.start[sec][1] += 1;
        s.start[sec][2] += 2;
    }
    if (brick) s.start[1][0] += 1;
    s.start[1][1] += 1;
}

void SetCorner(RowStarts& s, int row, int value) {
    s.start[0][row] = value;
    s.start[2][row] = value;
}

// Leaves row 2 of the mid-section untouched, since the brick rings have only two rows there; the
// tetrahedral rings go through SetAll.
void SetStarts(RowStarts& s, int c0, int c1, int c2, int m0, int m1) {
    SetCorner(s, 0, c0);
    SetCorner(s, 1, c1);
    SetCorner(s, 2, c2);
    s.start[1][0] = m0;
    s.start[1][1] = m1;
}

// One position of a tetrahedral ring: after a brick-shaped position the inner rows move too.
void StepTetPosition(RowStarts& s, bool brick) {
    for (int sec : {0, 2}) {
        if (brick) s.start[sec][0] += 2;
        // The radial face of a brick-shaped position has a diagonal whose mid-node also lies in
        // row 1, between the two radial mid-nodes, so that row moves by two; a wedge has no such
        // node.
        s.start[sec][1] += brick ? 2 : 1;
        s.start[sec][2] += 2;
    }
    if (brick) s.start[1][0] += 2;
    s.start[1][1] += 1;
    s.start[1][2] += 2;
}

void SetAll(RowStarts& s, int c0, int c1, int c2, int m0, int m1, int m2) {
    SetStarts(s, c0, c1, c2, m0, m1);
    s.start[1][2] = m2;
}

// The centre of the notch root: one radius back from the root's middle node M, away from the
// node A ahead of it.
KTools::Vec3D RootCentre(const KTools::Vec3D& M, const KTools::Vec3D& A, double radius) {
    const KTools::Vec3D d = A - M;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With M at x = 0, A at x = 4 and radius 1 the centre is at x = -1. Coinciding nodes give no
    // direction, so M itself is returned instead of dividing by zero.
    return len > 0.0 ? M - d * (radius / len) : M;
}

}  // namespace

// N starts give N - 1 rings; an empty or one-entry list gives none. Starts 4, 6, 8 give 12 and 16
// positions with 4 wedges each. The bricks left over, L - W, number 8 and 12, so from the second
// ring on there is one brick for each position of the ring inside it.
NotchRings::NotchRings(const KTools::List<int>& ringStarts) {
    for (int j = 0; j + 1 < ringStarts.Count(); ++j) {
        positions.Append(2 * ringStarts[j + 1]);
        wedges.Append(2 * (ringStarts[j + 1] - ringStarts[j]));
    }
}

// ---- layer ----------------------------------------------------------------------------------

NotchBrickLayerIterator::NotchBrickLayerIterator(const LayerIteratorParams& params)
    : FrontLayerIterator(params), notchRadius(params.notchRadius), rings(params.ringStarts) {}

// The ring iterator borrows pointers to this layer's window and ring lists, so the layer must
// outlive it. The layer index is passed by the value it has now.
RingIterator* NotchBrickLayerIterator::MakeRingIterator() {
    return new NotchBrickRingIterator(&window_, &rings, params_.ringsToLoad, layerIndex_);
}

int NotchBrickLayerIterator::FrontElementId() const {
    const int e0 = rings.NotchEdges();
    const int firstOuter = 2 * e0 + rings.L(0) + 2;
    const auto& ids = window_.nodeIds;
    // In both corner sections these are the first nodes of rows 2, 0 and 1, the same starts that
    // the ring iterator's First sets, so they identify the element at position 0 of ring 0.
    const int corners[6] = {ids.section[0][firstOuter], ids.section[0][0], ids.section[0][2 * e0 + 1],
                            ids.section[2][firstOuter], ids.section[2][0], ids.section[2][2 * e0 + 1]};
    return params_.model->FindElemWithNodes(corners, 6);
}

int NotchBrickLayerIterator::NumRingElements(int ring) const {
    // A negative ring counts from the end, so -1 is the last ring; other values are not
    // range-checked here.
    const int j = ring >= 0 ? ring : rings.Count() + ring;
    return rings.L(j);
}

int NotchBrickLayerIterator::NumLayerElements() const {
    int total = 0;
    for (int j = 0; j < params_.rings && j < rings.Count(); ++j) total += rings.L(j);
    return total;
}

int NotchBrickLayerIterator::SectionNodeCount(int a, bool corner) const {
    const int e0 = rings.NotchEdges();
    int count = corner ? 2 * e0 + 1 : e0 + 1;
    // Each ring adds its row 1 (L + 1 nodes) and row 2 (2L + 1) in a corner section, but only one
    // row of L + 1 in the mid-section. With e0 = 8 and L(0) = 12 the counts after one ring are 17
    // + 38 = 55 and 9 + 13 = 22, which are the row-1 starts of ring 1.
    for (int j = 0; j < a && j < rings.Count(); ++j) count += corner ? 3 * rings.L(j) + 2 : rings.L(j) + 1;
    return count;
}

void NotchBrickLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                             KTools::Vec3D& origin) const {
    const int e0 = rings.NotchEdges(), l0 = rings.L(0), w0 = rings.W(0);
    midFrontIndex = e0 / 2;
    cornerFrontIndex = e0;
    // Middle nodes of the outer, radial and mid-section outer rows. For l0 = 12 and w0 = 4 they
    // are 42 = 30 + 12, 23 = 17 + 6 and 15 = 9 + 6, each a row start plus half the row.
    const int outer = 4 * l0 - 2 * w0 + 2, radial = 5 * l0 / 2 - 2 * w0 + 1, midOuter = 3 * l0 / 2 - w0 + 1;
    // Pairs of section and node index: four corners of the face first, then the mid-node of each
    // edge in the same circular order. The front edge runs through the middle of the notch root.
    const int pairs[8][2] = {{0, e0}, {2, e0}, {2, outer}, {0, outer}, {1, e0 / 2}, {2, radial}, {1, midOuter}, {0, radial}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = RootCentre(globalCoords_.section[1][e0 / 2], globalCoords_.section[1][midOuter], notchRadius);
}

int NotchBrickLayerIterator::NotchAuxBlock(double (&aux)[9]) const {
    for (double& a : aux) a = 0.0;
    return 0;
}

// ---- ring -----------------------------------------------------------------------------------

NotchBrickRingIterator::NotchBrickRingIterator(const LayerWindow* window, const NotchRings* rings, int ringsToLoad,
                                               int layerIndex)
    : window_(window), rings_(rings), ringsToLoad_(ringsToLoad), layer_(layerIndex) {}

void NotchBrickRingIterator::First() {
    ring_ = 0;
    starts_ = RowStarts{};
    const int e0 = rings_->NotchEdges(), l0 = rings_->L(0), w0 = rings_->W(0);
    // With l0 = 12, w0 = 4 and e0 = 8 the corner rows start at 0, 17 and 30, the mid-section rows
    // at 0 and 9.
    SetStarts(starts_, 0, 2 * e0 + 1, 3 * l0 - 2 * w0 + 2, 0, e0 + 1);
}

void NotchBrickRingIterator::Next() {
    const int j = ring_++;
    const int row2 = starts_.start[0][2];
    // The outer row of the ring just left becomes the inner row of the next one. Row 1 must be set
    // before row 2, which is computed from the new row 1: from 0, 17, 30 with L = 12 then 16, the
    // starts become 30, 55, 72.
    SetCorner(starts_, 0, row2);
    SetCorner(starts_, 1, row2 + 2 * rings_->L(j) + 1);
    // Past the last ring of the lists the row-2 start stays where it was.
    if (j + 1 < rings_->Count()) SetCorner(starts_, 2, starts_.start[0][1] + rings_->L(j + 1) + 1);
    const int midRow1 = starts_.start[1][1];
    starts_.start[1][0] = midRow1;
    starts_.start[1][1] = midRow1 + rings_->L(j) + 1;
}

// ring_ indexes the ring lists directly, so element, surface and outer iterators may be made only
// while the ring iterator stands on an existing ring.
ElementIterator* NotchBrickRingIterator::MakeElementIterator() {
    return new NotchBrickElementIterator(window_, starts_, rings_->L(ring_), rings_->W(ring_));
}
SurfaceIterator* NotchBrickRingIterator::MakeSurfaceIterator() {
    return new NotchBrickSurfaceIterator(window_, starts_, rings_, ring_);
}
OuterIterator* NotchBrickRingIterator::MakeOuterIterator() {
    return new NotchBrickOuterIterator(window_, starts_, rings_->L(ring_), rings_->W(ring_));
}

// ---- element --------------------------------------------------------------------------------

NotchBrickElementIterator::NotchBrickElementIterator(const LayerWindow* window, const RowStarts& ringStarts,
                                                     int positions, int wedges)
    : ElementIterator(window), initial_(ringStarts), positions_(positions), wedges_(wedges) {}

void NotchBrickElementIterator::First() {
    starts_ = initial_;
    index_ = 0;
    wedge_ = WedgeAt(0);
}

void NotchBrickElementIterator::Next() {
    // The step depends on the shape of the position being left, so it must come before wedge_ is
    // updated; the other order would shift the inner row wrongly where wedges meet bricks.
    StepPosition(starts_, !wedge_);
    ++index_;
    wedge_ = WedgeAt(index_);
}

// Weights and NodeMap choose by the same wedge_ flag, which keeps each weight row matched to its
// node order.
const double* NotchBrickElementIterator::Weights(bool domainContinues) const {
    return wedge_ ? NodeMaps::WedgeWeights(domainContinues) : NodeMaps::BrickWeights(domainContinues);
}

NodeMap NotchBrickElementIterator::NodeMap() const { return wedge_ ? NodeMaps::Wedge() : NodeMaps::Brick(); }

// ---- surface --------------------------------------------------------------------------------

NotchBrickSurfaceIterator::NotchBrickSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts,
                                                     const NotchRings* rings, int ring)
    : SurfaceIterator(window), initial_(ringStarts), rings_(rings), ring_(ring),
      faces_(ring == 0 ? rings->NotchEdges() + 2 : 2) {}

void NotchBrickSurfaceIterator::First() {
    starts_ = initial_;
    face_ = 0;
}

// Face 0 is the flank at position 0. In ring 0 faces 1 to e0 follow the notch root and face e0 + 1
// is the other flank; later rings have just the two flanks. Stepping past the end leaves the row
// starts alone.
void NotchBrickSurfaceIterator::Next() {
    ++face_;
    if (face_ >= faces_) return;
    if (ring_ == 0) {
        const int e0 = rings_->NotchEdges(), l0 = rings_->L(0), w0 = rings_->W(0);
        if (face_ <= e0) {
            // Notch face k: rows 0 and 2 name the ends of the notch edge, row 1 its mid-node.
            const int k = face_;
            SetStarts(starts_, 2 * k, 2 * k - 1, 2 * k - 2, k, k - 1);
        } else {
            // Last node of each row in ring 0. For l0 = 12, w0 = 4 and e0 = 8 that is 54, 29 and
            // 16 in the corner sections and 21 and 8 in the middle one.
            SetStarts(starts_, 5 * l0 - 2 * w0 + 2, 3 * l0 - 2 * w0 + 1, 2 * e0, 2 * l0 - w0 + 1, e0);
        }
        return;
    }
    // The flank of the last position, walked from the outer row inwards.
    const int lj = rings_->L(ring_);
    // Rows are stored back to back, so the last node of a row is one before the start of the next.
    // Ring 1 with starts 30, 55, 72 and L = 16 gives 104, 71 and 54, the last being the end of
    // ring 0's outer row.
    const RowStarts old = starts_;
    SetStarts(starts_, old.start[0][2] + 2 * lj, old.start[0][2] - 1, old.start[0][1] - 1, old.start[1][1] + lj,
              old.start[1][1] - 1);
}

// Any consistent code will do: nothing reads it.
int NotchBrickSurfaceIterator::FaceCode() const { return (ring_ * 1000 + face_) * 10 + 1; }

const double* NotchBrickSurfaceIterator::Weights(bool domainContinues) const {
    // Rows 0 and 1 belong to face 0, rows 2 and 3 to the later faces, whose row starts are set in
    // reverse; the odd row of each pair is for a domain that ends at this ring.
    return NodeMaps::QuadWeights((face_ == 0 ? 0 : 2) + (domainContinues ? 0 : 1));
}

NodeMap NotchBrickSurfaceIterator::NodeMap() const { return NodeMaps::Quad(0); }

// ---- outer ----------------------------------------------------------------------------------

NotchBrickOuterIterator::NotchBrickOuterIterator(const LayerWindow* window, const RowStarts& ringStarts,
                                                 int positions, int wedges)
    : OuterIterator(window), initial_(ringStarts), positions_(positions), wedges_(wedges) {}

void NotchBrickOuterIterator::First() {
    starts_ = initial_;
    index_ = 0;
}

void NotchBrickOuterIterator::Next() {
    // Half of the wedges sit at each end of the ring: with 12 positions and 4 wedges, positions 0,
    // 1, 10 and 11. The shape is that of the position being left, as index_ has not moved yet.
    const bool wedge = index_ < wedges_ / 2 || index_ >= positions_ - wedges_ / 2;
    StepPosition(starts_, !wedge);
    ++index_;
}

// Wedges and bricks both show a quadrilateral to the outside, so one map fits every position.
NodeMap NotchBrickOuterIterator::NodeMap() const { return NodeMaps::Quad(2); }

// ---- tetrahedral notch layer ------------------------------------------------------------------

NotchTetLayerIterator::NotchTetLayerIterator(const LayerIteratorParams& params)
    : FrontLayerIterator(params), notchRadius(params.notchRadius), rings(params.ringStarts) {}

RingIterator* NotchTetLayerIterator::MakeRingIterator() {
    return new NotchTetRingIterator(&window_, &rings, params_.ringsToLoad, layerIndex_, parity_);
}

int NotchTetLayerIterator::FrontElementId() const {
    const int l0 = rings.L(0), w0 = rings.W(0);
    const auto& ids = window_.nodeIds;
    // Three nodes on the first flank in section 0 and the front node in section 2 are the four
    // corners passed to the search.
    const int corners[4] = {ids.section[0][4 * l0 - 3 * w0 + 2], ids.section[0][0], ids.section[0][2 * l0 - 2 * w0 + 1],
                            ids.section[2][0]};
    return params_.model->FindElemWithNodes(corners, 4);
}

int NotchTetLayerIterator::NumRingElements(int ring) const {
    const int j = ring >= 0 ? ring : rings.Count() + ring;
    // Counts positions, each holding three or five tetrahedra; NumLayerElements counts the
    // tetrahedra themselves.
    return rings.L(j);
}

int NotchTetLayerIterator::NumLayerElements() const {
    int total = 0;
    // Three tetrahedra per wedge-shaped position and five per brick-shaped one: 3W + 5(L - W) = 5L
    // - 2W, so 52 for L = 12 and W = 4.
    for (int j = 0; j < params_.rings && j < rings.Count(); ++j) total += 5 * rings.L(j) - 2 * rings.W(j);
    return total;
}

int NotchTetLayerIterator::SectionNodeCount(int a, bool corner) const {
    int count = 2 * rings.NotchEdges() + 1;
    for (int j = 0; j < a && j < rings.Count(); ++j)
        count += corner ? 4 * rings.L(j) - rings.W(j) + 2 : 3 * rings.L(j) + 2;
    return count;
}

void NotchTetLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                           KTools::Vec3D& origin) const {
    const int e0 = rings.NotchEdges(), l0 = rings.L(0), w0 = rings.W(0);
    // Row 0 has 2 * e0 + 1 nodes in the mid-section too, unlike the brick family, so one index
    // marks its middle everywhere.
    midFrontIndex = cornerFrontIndex = e0;
    const int outer = 5 * l0 - 3 * w0 + 2, radial = 3 * l0 - static_cast<int>(1.5 * w0) - 1,
              midOuter = 4 * l0 - 2 * w0 + 2;
    const int pairs[8][2] = {{0, e0}, {2, e0}, {2, outer}, {0, outer}, {1, e0}, {2, radial}, {1, midOuter}, {0, radial}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    origin = RootCentre(globalCoords_.section[1][e0], globalCoords_.section[1][midOuter], notchRadius);
}

int NotchTetLayerIterator::NotchAuxBlock(double (&aux)[9]) const {
    for (double& a : aux) a = 0.0;
    return 0;
}

// ---- tetrahedral notch ring -------------------------------------------------------------------

NotchTetRingIterator::NotchTetRingIterator(const LayerWindow* window, const NotchRings* rings, int ringsToLoad,
                                           int layerIndex, int layerParity)
    : window_(window), rings_(rings), ringsToLoad_(ringsToLoad), layer_(layerIndex), layerParity_(layerParity) {
    int e = 0;
    for (int j = 0; j < rings->Count(); ++j) {
        // A ring with W = 0 or 4 flips the parity, one with W = 2 keeps it, because its single
        // leading wedge already shifts the first brick by one position. W values of 4, 2, 0 give
        // the offsets 0, 0, 1.
        if (j > 0 && rings->W(j) != 1 && rings->W(j) != 2) e = 1 - e;
        offsets_.Append(e);
    }
}

int NotchTetRingIterator::RingParity(int ring) const { return (layerParity_ + offsets_[ring]) % 2; }

void NotchTetRingIterator::First() {
    ring_ = 0;
    starts_ = RowStarts{};
    const int e0 = rings_->NotchEdges(), l0 = rings_->L(0), w0 = rings_->W(0);
    // For l0 = 12, w0 = 4 and e0 = 8 the corner rows start at 0, 17, 38 and the mid-section rows
    // at 0, 17, 30.
    SetAll(starts_, 0, 2 * e0 + 1, 4 * l0 - 3 * w0 + 2, 0, 2 * e0 + 1, l0 + 2 * e0 + 2);
}

void NotchTetRingIterator::Next() {
    const int j = ring_++;
    const bool more = j + 1 < rings_->Count();
    const int row2 = starts_.start[0][2], midRow2 = starts_.start[1][2];
    SetCorner(starts_, 0, row2);
    SetCorner(starts_, 1, row2 + 2 * rings_->L(j) + 1);
    // Past the last ring of the lists the row-2 starts stay where they were.
    if (more) SetCorner(starts_, 2, starts_.start[0][1] + 2 * rings_->L(j + 1) - rings_->W(j + 1) + 1);
    // All three mid-section rows are tracked here, so its outer row, not row 1, becomes the next
    // inner row. Starts 0, 17, 30 with L = 12 then 16 become 30, 55, 72.
    starts_.start[1][0] = midRow2;
    starts_.start[1][1] = midRow2 + 2 * rings_->L(j) + 1;
    if (more) starts_.start[1][2] = starts_.start[1][1] + rings_->L(j + 1) + 1;
}

ElementIterator* NotchTetRingIterator::MakeElementIterator() {
    return new NotchTetElementIterator(window_, starts_, rings_->L(ring_), rings_->W(ring_), ring_, RingParity(ring_));
}
SurfaceIterator* NotchTetRingIterator::MakeSurfaceIterator() {
    return new NotchTetSurfaceIterator(window_, starts_, rings_, ring_, RingParity(ring_));
}
OuterIterator* NotchTetRingIterator::MakeOuterIterator() {
    return new NotchTetOuterIterator(window_, starts_, rings_->L(ring_), rings_->W(ring_), ring_, RingParity(ring_));
}

// ---- tetrahedral notch element ----------------------------------------------------------------

NotchTetElementIterator::NotchTetElementIterator(const LayerWindow* window, const RowStarts& ringStarts,
                                                 int positions, int wedges, int ring, int ringParity)
    : TetElementIterator(window, ringStarts, positions, ring, ringParity), wedges_(wedges) {}

void NotchTetElementIterator::First() {
    TetElementIterator::First();
    wedge_ = WedgeAt(0);
}

void NotchTetElementIterator::Next() {
    // Stays on the position until its three or five tetrahedra are used up; only then do the rows,
    // parity and shape move on. The parity alternates so that neighbours cut their common radial
    // face along the same diagonal.
    if (++tet_ < (wedge_ ? 3 : 5)) return;
    tet_ = 0;
    StepTetPosition(starts_, !wedge_);
    parity_ = 1 - parity_;
    ++index_;
    wedge_ = WedgeAt(index_);
}

NodeMap NotchTetElementIterator::NodeMap() const {
    return wedge_ ? NodeMaps::TetInWedge(MapRow()) : NodeMaps::TetInBrick(MapRow());
}

// MapRow selects both the node map and the weights, so the two tables must keep the same row
// order.
const double* NotchTetElementIterator::Weights(bool domainContinues) const {
    return wedge_ ? NodeMaps::TetInWedgeWeights(MapRow(), domainContinues)
                  : NodeMaps::TetInBrickWeights(MapRow(), domainContinues);
}

// ---- tetrahedral notch surface ----------------------------------------------------------------

NotchTetSurfaceIterator::NotchTetSurfaceIterator(const LayerWindow* window, const RowStarts& ringStarts,
                                                 const NotchRings* rings, int ring, int ringParity)
    : TetSurfaceIterator(window, ringStarts, rings->L(ring), ring, ringParity, false), rings_(rings),
      faces_(ring == 0 ? rings->NotchEdges() + 2 : 2) {}

void NotchTetSurfaceIterator::First() {
    starts_ = initial_;
    face_ = 0;
    triangle_ = 0;
    parity_ = ringParity_;
    wedge_ = rings_->W(ring_) > 0;
}

void NotchTetSurfaceIterator::Next() {
    // Each face is given out as two triangles; the row starts change only after the second.
    if (triangle_ == 0) {
        triangle_ = 1;
        return;
    }
    triangle_ = 0;
    ++face_;
    if (face_ >= faces_) return;
    const RowStarts old = starts_;
    const int c0 = old.start[0][0], c1 = old.start[0][1], c2 = old.start[0][2];
    const int m0 = old.start[1][0], m1 = old.start[1][1], m2 = old.start[1][2];
    if (ring_ == 0) {
        const int e0 = rings_->NotchEdges(), l0 = rings_->L(0), w0 = rings_->W(0);
        if (face_ == 1) {
            SetAll(starts_, 2, 1, 0, 2, 1, 0);
            // The first notch face belongs to the first brick, which stands w0 / 2 positions into
            // the ring, so its parity is the ring's parity advanced by that many flips.
            parity_ = (ringParity_ + w0 / 2) % 2;
        } else if (face_ <= e0) {
            SetAll(starts_, c0 + 2, c1 + 2, c2 + 2, m0 + 2, m1 + 2, m2 + 2);
            parity_ = 1 - parity_;
        } else {
            // By now c0 and m0 are the last nodes of row 0, and they become row 2 of the far
            // flank. The other values are the ends of the outer and middle rows, such as 62 and 37
            // for l0 = 12 and w0 = 4.
            SetAll(starts_, 6 * l0 - 3 * w0 + 2, 4 * l0 - 3 * w0 + 1, c0, 5 * l0 - 2 * w0 + 2, 3 * l0 - 2 * w0 + 1, m0);
            // Passing the trailing wedges takes another w0 / 2 flips, which ends on the parity of
            // position l0 - 1.
            parity_ = (parity_ + w0 / 2) % 2;
        }
        wedge_ = face_ < w0 / 2 || face_ >= l0 - w0 / 2;
        return;
    }
    const int lj = rings_->L(ring_), wj = rings_->W(ring_);
    // Each row end is its start plus its length less one; row 0 has 2(L - W) + 1 nodes. Ring 1
    // with starts 38, 63, 92, L = 16 and W = 4 gives 124, 91 and 62.
    SetAll(starts_, c2 + 2 * lj, c1 + 2 * lj - wj, c0 + 2 * lj - 2 * wj, m2 + 2 * lj, m1 + lj, m0 + 2 * lj - 2 * wj);
    // L is even, so the last position has the opposite parity to the first.
    parity_ = 1 - parity_;
    wedge_ = wj > 0;
}

// A face takes the diagonal its tetrahedra use: d = the parity on a wedge-shaped position and on
// every flank, 1 - parity on the notch faces of brick-shaped positions. (Taking 1 - parity on the
// flank of a brick-shaped position, as in a ring without wedges, would hand out triangles that
// are no faces of the tetrahedra.)
NodeMap NotchTetSurfaceIterator::NodeMap() const {
    const bool flank = face_ == 0 || face_ == faces_ - 1;
    const int d = wedge_ || flank ? parity_ : 1 - parity_;
    return NodeMaps::Triangle(2 * d + triangle_);
}

const double* NotchTetSurfaceIterator::Weights(bool domainContinues) const {
    const int base = domainContinues ? 0 : 8;
    if (ring_ == 0) return NodeMaps::TriangleWeightsB(base + 2 * parity_ + triangle_);
    // Here face_ is 0 or 1, so the index stays within 0 to 15. In ring 0 face_ can reach e0 + 1,
    // and the index there leaves it out.
    return NodeMaps::TriangleWeightsB(base + 4 * face_ + 2 * parity_ + triangle_);
}

// ---- tetrahedral notch outer ------------------------------------------------------------------

NotchTetOuterIterator::NotchTetOuterIterator(const LayerWindow* window, const RowStarts& ringStarts, int positions,
                                             int wedges, int ring, int ringParity)
    : TetOuterIterator(window, ringStarts, positions, ring, ringParity, false), wedges_(wedges) {}

void NotchTetOuterIterator::Next() {
    if (triangle_ == 0) {
        triangle_ = 1;
        return;
    }
    triangle_ = 0;
    // The shape is looked up before index_ advances, since the step has to match the position
    // being left.
    StepTetPosition(starts_, !WedgeAt(index_));
    parity_ = 1 - parity_;
    ++index_;
}

// The diagonal of a position's outer face is the one its tetrahedra use: d = the position parity
// for wedge- and brick-shaped positions alike (taking 1 - parity for brick-shaped ones would hand
// out triangles that are no faces of the tetrahedra).
NodeMap NotchTetOuterIterator::NodeMap() const {
    const int d = parity_;
    return NodeMaps::OuterTriangle(2 * d + triangle_);
}

}  // namespace FractureParams
