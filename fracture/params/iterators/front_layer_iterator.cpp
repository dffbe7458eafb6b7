/*
 * Walks a crack front layer by layer over a flat node list, holding one layer at a time as three
 * cross-sections: corner, mid, corner. First resets the walk and loads all three; Next reuses the
 * far corner section as the near one, since neighbouring layers share it, and loads the other two.
 * After either load ComputeFrame derives the local axes, coordinates, displacements and tensors
 * from data in model axes. First must run before the accessors are read. The derived family
 * supplies the section sizes and picks the nodes that define the frame.
 */
#include "fracture/params/iterators/front_layer_iterator.hpp"

#include "fracture/params/iterators/tensor_transform6.hpp"

namespace FractureParams {

namespace {

// The rows of R are the local axes, so each component of the result is the projection of v on one
// axis. The transpose turns a local vector back to model axes.
KTools::Vec3D Rotate(const Mat3& R, const KTools::Vec3D& v) {
    return KTools::Vec3D{R[0][0] * v.x + R[0][1] * v.y + R[0][2] * v.z, R[1][0] * v.x + R[1][1] * v.y + R[1][2] * v.z,
                         R[2][0] * v.x + R[2][1] * v.y + R[2][2] * v.z};
}

// x0 = unit(P6 - P4), z = unit(P1 - P0), y = unit(z x x0), x = unit(y x z); rows of R.
Mat3 FrameOf(const KTools::Vec3D (&P)[8]) {
    // x0 need not be square to the front, so it serves just to fix the plane of x and z; the two
    // cross products then give axes square to z. With z = (0,0,1) and x0 = (0,1,0), y is (-1,0,0)
    // and x is (0,1,0) again. When P6 and P4 coincide, x0 is zero and the zero carries on into y
    // and x, while z is unaffected.
    const KTools::Vec3D x0 = (P[6] - P[4]).Normalized();
    const KTools::Vec3D z = (P[1] - P[0]).Normalized();
    const KTools::Vec3D y = z.Cross(x0).Normalized();
    const KTools::Vec3D x = y.Cross(z).Normalized();
    Mat3 R;
    const KTools::Vec3D rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        R[i][0] = rows[i].x;
        R[i][1] = rows[i].y;
        R[i][2] = rows[i].z;
    }
    return R;
}

}  // namespace

FrontLayerIterator::FrontLayerIterator(const LayerIteratorParams& params) : params_(params) {}

void FrontLayerIterator::First() {
    // A record without strides ("not given") holds full sections: without this the walk would
    // never advance along the node list.
    if (params_.cornerStride <= 0) params_.cornerStride = SectionNodeCount(params_.rings, true);
    if (params_.midStride <= 0) params_.midStride = SectionNodeCount(params_.rings, false);
    layerIndex_ = 0;
    // The counts follow ringsToLoad while the strides cover the full section: with fewer rings
    // loaded, LoadSection reads the leading nodes of a section and the walk still steps over the
    // rest.
    cornerCount_ = SectionNodeCount(params_.ringsToLoad, true);
    midCount_ = SectionNodeCount(params_.ringsToLoad, false);
    window_.nodeIds.Allocate(cornerCount_, midCount_);
    globalCoords_.Allocate(cornerCount_, midCount_);
    window_.coordinates.Allocate(cornerCount_, midCount_);
    hasTemperatures_ = false;
    if (!params_.geometryOnly) {
        // The per-step lists grow to the step count and are not shrunk, so a second First reuses
        // their entries.
        const int steps = params_.steps.Count();
        while (globalDisplacements_.Count() < steps) globalDisplacements_.AppendDefault();
        while (window_.displacements.Count() < steps) window_.displacements.AppendDefault();
        while (window_.temperatures.Count() < steps) window_.temperatures.AppendDefault();
        for (int j = 0; j < steps; ++j) {
            globalDisplacements_[j].Allocate(cornerCount_, midCount_);
            window_.displacements[j].Allocate(cornerCount_, midCount_);
            window_.temperatures[j].Allocate(cornerCount_, midCount_);
        }
        if (HasTensors()) window_.initialTensors.Allocate(cornerCount_, midCount_);
        hasTemperatures_ = params_.results != nullptr &&
                           params_.results->HasResultType(KTools::FemResults::kTemperature, 0);
    }
    // The node list holds corner and mid sections in turn. With strides 3 and 2 the first layer's
    // sections start at 0, 3 and 5, and nextStart_ ends at 8, the mid section of the second layer.
    LoadSection(0, cornerCount_, 0);
    nextStart_ = params_.cornerStride;
    LoadSection(1, midCount_, nextStart_);
    nextStart_ += params_.midStride;
    LoadSection(2, cornerCount_, nextStart_);
    nextStart_ += params_.cornerStride;
    ComputeFrame();
    parity_ = 0;
    valid_ = true;
}

// Local coordinates and displacements are not copied, because ComputeFrame rebuilds them in the
// new layer's frame from the global arrays. Temperatures are scalars and hold in either frame.
void FrontLayerIterator::CopySection2To0() {
    // Ids go first: the tensor reload below looks up section 0 by them.
    std::copy(window_.nodeIds.section[2], window_.nodeIds.section[2] + cornerCount_, window_.nodeIds.section[0]);
    std::copy(globalCoords_.section[2], globalCoords_.section[2] + cornerCount_, globalCoords_.section[0]);
    if (params_.geometryOnly) return;
    for (int j = 0; j < params_.steps.Count(); ++j) {
        auto& d = globalDisplacements_[j];
        std::copy(d.section[2], d.section[2] + cornerCount_, d.section[0]);
        auto& t = window_.temperatures[j];
        std::copy(t.section[2], t.section[2] + cornerCount_, t.section[0]);
    }
    // The tensors of section 2 were turned into the old frame: ComputeFrame turns the reloaded
    // section 0 from the table again, so reload rather than copy.
    if (HasTensors())
        for (int i = 0; i < cornerCount_; ++i) {
            const Tensor6* v = params_.initialTensors->Find(window_.nodeIds.section[0][i]);
            window_.initialTensors.section[0][i] = v != nullptr ? *v : Tensor6{};
        }
}

void FrontLayerIterator::Next() {
    // The walk ends when no node is left at nextStart_; the window then still holds the last
    // layer.
    if (nextStart_ >= params_.nodes.Count()) {
        valid_ = false;
        return;
    }
    ++layerIndex_;
    // Must come before the loads, which overwrite section 2.
    CopySection2To0();
    LoadSection(1, midCount_, nextStart_);
    nextStart_ += params_.midStride;
    LoadSection(2, cornerCount_, nextStart_);
    nextStart_ += params_.cornerStride;
    ComputeFrame();
    parity_ = 1 - parity_;
}

void FrontLayerIterator::LoadSection(int section, int count, int start) {
    const bool tensors = !params_.geometryOnly && HasTensors();
    for (int i = 0; i < count; ++i) {
        const int id = params_.nodes[start + i];
        const KTools::FemModel::Node* node = params_.model->FindNode(id);
        window_.nodeIds.section[section][i] = id;
        // A node unknown to the model is placed at the model origin and the walk goes on.
        globalCoords_.section[section][i] = node != nullptr ? node->position : KTools::Vec3D{};
        if (params_.geometryOnly) continue;
        for (int j = 0; j < params_.steps.Count(); ++j) {
            const StepRef& s = params_.steps[j];
            // Two kinds of absence are kept apart: a step without results carries kNoResultValue,
            // while a node without a value in a step that has results gets zero. The store is read
            // just for steps flagged hasResults, so it may be null when no step has the flag.
            KTools::Vec3D u{kNoResultValue, kNoResultValue, kNoResultValue};
            double t = kNoResultValue;
            if (s.hasResults) {
                const KTools::ResultsId step{s.loadStep, s.subStep};
                u = KTools::Vec3D{};
                if (params_.results->HasResult(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step))
                    u = params_.results->GetVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step);
                t = 0.0;
                if (hasTemperatures_ && params_.results->HasResult(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kTemperature, step))
                    t = params_.results->GetScalar(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kTemperature, step);
            }
            globalDisplacements_[j].section[section][i] = u;
            window_.temperatures[j].section[section][i] = t;
        }
        if (tensors) {
            const Tensor6* v = params_.initialTensors->Find(id);
            window_.initialTensors.section[section][i] = v != nullptr ? *v : Tensor6{};
        }
    }
}

// Must run once per load: coordinates and displacements are rebuilt from the global arrays, but
// tensors are turned in place, so a second run on the same load would turn them twice.
void FrontLayerIterator::ComputeFrame() {
    int pairs[8][2] = {};
    FrontReference(midFrontIndex_, cornerFrontIndex_, pairs, origin_);
    KTools::Vec3D P[8];
    for (int k = 0; k < 8; ++k) P[k] = globalCoords_.section[pairs[k][0]][pairs[k][1]];
    axes_ = FrameOf(P);
    const Mat3& R = axes_;
    auto& local = window_.coordinates;
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < local.Count(s); ++i)
            local.section[s][i] = params_.geometryOnly ? globalCoords_.section[s][i]
                                                       : Rotate(R, globalCoords_.section[s][i] - origin_);
    if (!params_.geometryOnly) {
        for (int j = 0; j < params_.steps.Count(); ++j) {
            const auto& U = globalDisplacements_[j];
            auto& u = window_.displacements[j];
            if (params_.largeRotations) {
                // The frame is built again from the displaced nodes, and the local displacement is
                // the position in that frame less the position in the undisplaced one. A rigid
                // motion turns nodes and frame alike and so cancels when the origin is the node of
                // pair 4, whose displacement U4 carries the origin along.
                KTools::Vec3D Q[8];
                for (int k = 0; k < 8; ++k) Q[k] = P[k] + U.section[pairs[k][0]][pairs[k][1]];
                const Mat3 Rd = FrameOf(Q);
                const KTools::Vec3D U4 = U.section[pairs[4][0]][pairs[4][1]];
                for (int s = 0; s < 3; ++s)
                    for (int i = 0; i < u.Count(s); ++i) {
                        const KTools::Vec3D X = globalCoords_.section[s][i];
                        u.section[s][i] = Rotate(Rd, X + U.section[s][i] - origin_ - U4) - Rotate(R, X - origin_);
                    }
            } else {
                for (int s = 0; s < 3; ++s)
                    for (int i = 0; i < u.Count(s); ++i) u.section[s][i] = Rotate(R, U.section[s][i]);
            }
        }
        if (HasTensors()) {
            double T[6][6];
            TensorTransform6(R.m, T);
            // Section 0 after Next holds tensors reloaded from the table; section 2 and the mid
            // section are fresh: every tensor is in model axes here.
            for (int s = 0; s < 3; ++s)
                for (int i = 0; i < window_.initialTensors.Count(s); ++i) {
                    // The result goes to w and not straight into v, because each row of T reads
                    // the six unturned components.
                    const Tensor6 v = window_.initialTensors.section[s][i];
                    Tensor6 w;
                    for (int r = 0; r < 6; ++r) {
                        double sum = 0.0;
                        for (int c = 0; c < 6; ++c) sum += T[r][c] * v[c];
                        w[r] = sum;
                    }
                    window_.initialTensors.section[s][i] = w;
                }
        }
    }
    // Local positions of the eight reference nodes. frontLocal_ takes its entries from them in the
    // order section 0, section 2, mid; LayerWeight relies on the first two.
    for (int k = 0; k < 8; ++k) aheadFaceLocal_[k] = Rotate(R, P[k] - origin_);
    frontLocal_[0] = aheadFaceLocal_[0];
    frontLocal_[1] = aheadFaceLocal_[1];
    frontLocal_[2] = aheadFaceLocal_[4];
}

void FrontLayerIterator::FrontNodes(int& cornerId, KTools::Vec3D& cornerPos, int& midId,
                                    KTools::Vec3D& midPos) const {
    // The corner node is the near one; the far one appears as the corner node of the next layer.
    cornerId = window_.nodeIds.section[0][cornerFrontIndex_];
    cornerPos = globalCoords_.section[0][cornerFrontIndex_];
    midId = window_.nodeIds.section[1][midFrontIndex_];
    midPos = globalCoords_.section[1][midFrontIndex_];
}

void FrontLayerIterator::MidFrontNodeAndAxes(int& id, KTools::Vec3D& pos, double (&axes)[9]) const {
    id = window_.nodeIds.section[1][midFrontIndex_];
    pos = globalCoords_.section[1][midFrontIndex_];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[3 * i + j] = axes_[i][j];
}

// The weight 1 - s*s integrates to 4/3 over s from -1 to 1, and half the length scales it: 4/3 *
// L/2 = 2L/3. The length is the straight chord between the corner front nodes, so a curved front
// counts with less than its arc length.
double FrontLayerIterator::LayerWeight() const { return 2.0 * (frontLocal_[1] - frontLocal_[0]).Length() / 3.0; }

}  // namespace FractureParams
