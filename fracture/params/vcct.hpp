#pragma once
// Stress intensity factors and energy release rates along a crack front by virtual crack
// closure: the work of the closing forces at the front and ahead nodes of the innermost wedge
// ring on the opening of the crack-face nodes behind the front.

#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// One record per layer with K and G per step; a step without results, or one whose values come
/// out not finite (a zero closed area), gets largest doubles. Only wedge crack templates are
/// walked: collapsed-brick, tetrahedral and notch templates give an empty list. Options read:
/// 64 symmetric template, 4 one section; the word goes on to the element forces. The thermal
/// strain of a node is from its temperature in `stressFree` (the analysis's initial temperatures
/// node by node), or refTemperature for a node it leaves out or without the table.
KTools::List<CrackParams>& VcctMethod(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                      const KTools::FemResults& results, const TemplateParams& templateParams,
                                      const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                      double refTemperature, int options,
                                      const StressFreeTemperatures* stressFree = nullptr);

}  // namespace FractureParams
