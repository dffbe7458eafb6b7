#pragma once
// J-integral alone along a crack front by the equivalent domain integral over the element rings
// around it: one value per domain, the domain ending at ring 1, ring 2, ... up to the outermost.

#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// One record per layer: per step the mid-section front node temperature and R - 1 values of J
/// (R rings); a step without results gets largest doubles in both. A front whose template has no
/// layer walk here (notch templates so far) leaves the list empty. Options read: 64 symmetric
/// template (contributions doubled), 1 thermal (taken per step from the step's flag and the
/// presence of temperatures), 8 or 16 nodal initial strains from initialTensors. The thermal
/// strain of a node is from its temperature in `stressFree` (the analysis's initial temperatures
/// node by node), or refTemperature for a node it leaves out or without the table.
KTools::List<JOnlyParams>& JRingsMethod(KTools::List<JOnlyParams>& out, KTools::FemModel& model,
                                        const KTools::FemResults& results, const TemplateParams& templateParams,
                                        const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                        const FractureParams::InitialTensorTable* initialTensors, double refTemperature,
                                        int options, const StressFreeTemperatures* stressFree = nullptr);

}  // namespace FractureParams
