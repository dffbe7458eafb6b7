#pragma once
// The part of a layer iterator that every template family shares: loading a layer's three
// cross-sections (ids, coordinates, displacements and temperatures per results step, initial
// tensors), the local crack-front frame of the layer and the transformation of the layer data
// into it, and the front accessors. A family supplies SectionNodeCount, FrontReference and its
// ring iterators. Borrows the model and results store (must outlive it); owns the layer data.

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/params/iterators/template_iterators.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace FractureParams {

struct StepRef {
    int loadStep = 0;
    int subStep = 0;
    bool hasResults = true;
};

using InitialTensorTable = KTools::Dict<int, Tensor6>;
/// Node id -> the temperature at which the node is free of thermal strain (model units).
using StressFreeTemperatures = KTools::Dict<int, double>;

struct LayerIteratorParams {
    int rings = 0;
    int circumferentialElements = 0;  // positions per ring of the crack families
    int ringsToLoad = 0;
    int cornerStride = 0;
    int midStride = 0;
    bool largeRotations = false;
    bool geometryOnly = false;
    double notchRadius = 0.0;
    KTools::List<int> ringStarts;
    KTools::List<int> nodes;
    KTools::FemModel* model = nullptr;  // element lookups build the model's index
    const KTools::FemResults* results = nullptr;  // may be null when geometryOnly
    KTools::List<StepRef> steps;
    const InitialTensorTable* initialTensors = nullptr;  // may be null or empty
};

/// Value carried by every displacement component and temperature of a step without results.
inline constexpr double kNoResultValue = 1.7976931348623157e308;

class FrontLayerIterator : public LayerIterator {
public:
    explicit FrontLayerIterator(const LayerIteratorParams& params);

    void First() override;
    void Next() override;
    bool More() const override { return valid_; }

    /// Ids and global positions of the section-0 and mid-section front nodes.
    void FrontNodes(int& cornerId, KTools::Vec3D& cornerPos, int& midId, KTools::Vec3D& midPos) const;
    /// The mid-section front node and the axes x, y, z in that order.
    void MidFrontNodeAndAxes(int& id, KTools::Vec3D& pos, double (&axes)[9]) const;
    /// Two thirds of the layer's front length: the integral of the quadratic weight that is 1 at
    /// the mid-section front node and 0 at the corner-section front nodes.
    double LayerWeight() const;

    int LayerIndex() const { return layerIndex_; }
    int Parity() const { return parity_; }
    int MidFrontIndex() const { return midFrontIndex_; }
    int CornerFrontIndex() const { return cornerFrontIndex_; }
    bool HasTemperatures() const { return hasTemperatures_; }
    /// Rows x (ahead), y (crack-plane normal), z (front tangent).
    const Mat3& FrontAxes() const { return axes_; }
    const KTools::Vec3D* AheadFaceLocal() const { return aheadFaceLocal_; }
    const KTools::Vec3D* FrontLocal() const { return frontLocal_; }
    const KTools::Vec3D& Origin() const { return origin_; }
    const LayerWindow& Window() const { return window_; }
    const KTools::List<LayerList<double>>& Temperatures() const { return window_.temperatures; }
    const LayerList<KTools::Vec3D>& GlobalCoordinates() const { return globalCoords_; }
    const KTools::List<LayerList<KTools::Vec3D>>& GlobalDisplacements() const { return globalDisplacements_; }

protected:
    void LoadSection(int section, int count, int start);
    void ComputeFrame();

    LayerIteratorParams params_;
    bool valid_ = false;
    int layerIndex_ = 0;
    KTools::Vec3D origin_;
    int cornerCount_ = 0, midCount_ = 0;
    int nextStart_ = 0;
    bool hasTemperatures_ = false;
    LayerList<KTools::Vec3D> globalCoords_;
    KTools::List<LayerList<KTools::Vec3D>> globalDisplacements_;
    LayerWindow window_;  // ids, local coordinates, local displacements, temperatures, tensors
    Mat3 axes_;
    KTools::Vec3D aheadFaceLocal_[8];
    KTools::Vec3D frontLocal_[3];
    int midFrontIndex_ = 0, cornerFrontIndex_ = 0;
    int parity_ = 0;

private:
    bool HasTensors() const { return params_.initialTensors != nullptr && params_.initialTensors->Count() > 0; }
    void CopySection2To0();
};

}  // namespace FractureParams
