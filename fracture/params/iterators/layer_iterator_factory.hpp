#pragma once
// Picks the template family of a front from the template parameters and builds its layer
// iterator over the model and results; finds the two materials of the innermost element ring.

#include <memory>

#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// A new layer iterator of the front's family, or an empty pointer for a template kind without
/// a family here. Built so far: crack templates with wedge, collapsed-brick and tetrahedral
/// front elements, full and symmetric (option 64); the notch families are not yet here and
/// give an empty pointer, which the methods refuse. results may be null when geometryOnly.
std::unique_ptr<FrontLayerIterator> MakeLayerIterator(bool allRings, const TemplateParams& templateParams,
                                                      const TemplateNodes::FrontData& front, KTools::FemModel& model,
                                                      const KTools::FemResults* results,
                                                      const KTools::List<FractureParams::LoadStepData>& steps,
                                                      const InitialTensorTable* initialTensors, int options,
                                                      bool geometryOnly);
/// Geometry only, the two innermost rings (the front-geometry walk of the driver).
std::unique_ptr<FrontLayerIterator> MakeFrontGeometryIterator(const TemplateParams& templateParams,
                                                              const TemplateNodes::FrontData& front,
                                                              KTools::FemModel& model, int options);
/// Geometry only, every ring (the template display).
std::unique_ptr<FrontLayerIterator> MakeTemplateGeometryIterator(const TemplateParams& templateParams,
                                                                 const TemplateNodes::FrontData& front,
                                                                 KTools::FemModel& model, int options);

}  // namespace FractureParams

namespace FractureParams {

/// Materials (section ids) of the first element of the innermost ring of the first layer and
/// of the element n/2 positions on; -1 where the model has no such element ((-1, -1) when the
/// first is missing). They differ only when the front lies on a material interface.
void FirstRingMaterialIds(int positionsPerRing, FractureParams::LayerIterator& layers, KTools::FemModel& model, int& A,
                          int& B);

}  // namespace FractureParams
