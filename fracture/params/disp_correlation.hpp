#pragma once
// Stress intensity factors by displacement correlation and crack opening displacements: both
// read the relative displacement of the two crack faces at the ring-0 outer node of each
// layer's mid section. Displacement correlation equates it with the near-tip field at that
// node's distance from the front; the opening displacement is reported as it is.

#include "fracture/params/iterators/fracture_params.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// One record per layer with (KI, KII, KIII) per step; a step without results, or one whose
/// factors come out not finite (coincident nodes, a singular field matrix), gets three largest
/// doubles. A front whose template has no layer walk here (notch) leaves the list empty.
/// Options read: 64 symmetric template, 128 tetrahedral elements, 4 one section.
KTools::List<CrackParams>& DispCorrMethod(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                          const KTools::FemResults& results, const TemplateParams& templateParams,
                                          const TemplateNodes::FrontData& front,
                                          const KTools::List<LoadStepData>& steps, double refTemperature,
                                          int options);

/// One record per layer with (opening, sliding, tearing) per step in the layer's local axes and
/// the global position of the node where the opening is taken; a step without results gets
/// three largest doubles. Same options and refusals as DispCorrMethod.
KTools::List<CODParams>& CodMethod(KTools::List<CODParams>& out, KTools::FemModel& model,
                                   const KTools::FemResults& results, const TemplateParams& templateParams,
                                   const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                   double refTemperature, int options);

}  // namespace FractureParams
