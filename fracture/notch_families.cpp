#include "fracture/notch_families.hpp"

#include <cmath>

#include "fracture/node_maps.hpp"

namespace Fracture {

namespace {

// Steps of one position around the ring: after a brick the inner rows move too; a wedge keeps
// its single inner node.
void StepPosition(RowStarts& s, bool brick) {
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

void SetStarts(RowStarts& s, int c0, int c1, int c2, int m0, int m1) {
    SetCorner(s, 0, c0);
    SetCorner(s, 1, c1);
    SetCorner(s, 2, c2);
    s.start[1][0] = m0;
    s.start[1][1] = m1;
}

}  // namespace

NotchRings::NotchRings(const KTools::List<int>& ringStarts) {
    for (int j = 0; j + 1 < ringStarts.Count(); ++j) {
        positions.Append(2 * ringStarts[j + 1]);
        wedges.Append(2 * (ringStarts[j + 1] - ringStarts[j]));
    }
}

// ---- layer ----------------------------------------------------------------------------------

NotchBrickLayerIterator::NotchBrickLayerIterator(const LayerIteratorParams& params)
    : FrontLayerIterator(params), notchRadius(params.notchRadius), rings(params.ringStarts) {}

RingIterator* NotchBrickLayerIterator::MakeRingIterator() {
    return new NotchBrickRingIterator(&window_, &rings, params_.ringsToLoad, layerIndex_);
}

int NotchBrickLayerIterator::FrontElementId() const {
    const int e0 = rings.NotchEdges();
    const int firstOuter = 2 * e0 + rings.L(0) + 2;
    const auto& ids = window_.nodeIds;
    const int corners[6] = {ids.section[0][firstOuter], ids.section[0][0], ids.section[0][2 * e0 + 1],
                            ids.section[2][firstOuter], ids.section[2][0], ids.section[2][2 * e0 + 1]};
    return params_.model->FindElemWithNodes(corners, 6);
}

int NotchBrickLayerIterator::NumRingElements(int ring) const {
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
    for (int j = 0; j < a && j < rings.Count(); ++j) count += corner ? 3 * rings.L(j) + 2 : rings.L(j) + 1;
    return count;
}

void NotchBrickLayerIterator::FrontReference(int& midFrontIndex, int& cornerFrontIndex, int (&aheadFace)[8][2],
                                             KTools::Vec3D& origin) const {
    const int e0 = rings.NotchEdges(), l0 = rings.L(0), w0 = rings.W(0);
    midFrontIndex = e0 / 2;
    cornerFrontIndex = e0;
    const int outer = 4 * l0 - 2 * w0 + 2, radial = 5 * l0 / 2 - 2 * w0 + 1, midOuter = 3 * l0 / 2 - w0 + 1;
    const int pairs[8][2] = {{0, e0}, {2, e0}, {2, outer}, {0, outer}, {1, e0 / 2}, {2, radial}, {1, midOuter}, {0, radial}};
    for (int k = 0; k < 8; ++k) {
        aheadFace[k][0] = pairs[k][0];
        aheadFace[k][1] = pairs[k][1];
    }
    // The centre of the notch root: one radius back from the root's middle node, away from the
    // middle of ring 0's outer boundary.
    const KTools::Vec3D M = globalCoords_.section[1][e0 / 2];
    const KTools::Vec3D d = globalCoords_.section[1][midOuter] - M;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    origin = M;
    if (len > 0.0) origin = M - d * (notchRadius / len);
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
    SetStarts(starts_, 0, 2 * e0 + 1, 3 * l0 - 2 * w0 + 2, 0, e0 + 1);
}

void NotchBrickRingIterator::Next() {
    const int j = ring_++;
    const int row2 = starts_.start[0][2];
    SetCorner(starts_, 0, row2);
    SetCorner(starts_, 1, row2 + 2 * rings_->L(j) + 1);
    // Past the last ring of the lists the row-2 start stays where it was.
    if (j + 1 < rings_->Count()) SetCorner(starts_, 2, starts_.start[0][1] + rings_->L(j + 1) + 1);
    const int midRow1 = starts_.start[1][1];
    starts_.start[1][0] = midRow1;
    starts_.start[1][1] = midRow1 + rings_->L(j) + 1;
}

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
    StepPosition(starts_, !wedge_);
    ++index_;
    wedge_ = WedgeAt(index_);
}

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
            SetStarts(starts_, 5 * l0 - 2 * w0 + 2, 3 * l0 - 2 * w0 + 1, 2 * e0, 2 * l0 - w0 + 1, e0);
        }
        return;
    }
    // The flank of the last position, walked from the outer row inwards.
    const int lj = rings_->L(ring_);
    const RowStarts old = starts_;
    SetStarts(starts_, old.start[0][2] + 2 * lj, old.start[0][2] - 1, old.start[0][1] - 1, old.start[1][1] + lj,
              old.start[1][1] - 1);
}

// Any consistent code will do: nothing reads it.
int NotchBrickSurfaceIterator::FaceCode() const { return (ring_ * 1000 + face_) * 10 + 1; }

const double* NotchBrickSurfaceIterator::Weights(bool domainContinues) const {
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
    const bool wedge = index_ < wedges_ / 2 || index_ >= positions_ - wedges_ / 2;
    StepPosition(starts_, !wedge);
    ++index_;
}

NodeMap NotchBrickOuterIterator::NodeMap() const { return NodeMaps::Quad(2); }

}  // namespace Fracture
