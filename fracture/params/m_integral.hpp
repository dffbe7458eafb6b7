#pragma once
// Stress intensity factors, J and T-stress along a crack front by the interaction (M) integral:
// an equivalent domain integral over the two innermost element rings of every layer with the
// auxiliary near-tip fields of unit KI, KII, KIII and of a line force at the tip.

#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// One record per layer: per step K, J, the mid-section front node temperature and, for
/// homogeneous isotropic fronts, T. A step without results gets largest doubles; so does a step
/// whose values come out not finite. Refused (empty list): fronts without an element at the
/// first position of ring 0, tetrahedral templates (option 128 or a TET front element type) and
/// template kinds without a layer walk here (notch). Options read: 1 thermal (per step), 4 one
/// section, 8 or 16 the nodal initial strains of initialTensors (initial stresses reach them as
/// the initial strains of the same state), 64 symmetric, 1024 large rotations. The thermal strain
/// of a node is from its temperature in `stressFree` (the analysis's initial temperatures node by
/// node), or refTemperature for a node it leaves out or without the table.
KTools::List<CrackParams>& ComputeMIntegral(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                            const KTools::FemResults& results, const TemplateParams& templateParams,
                                            const TemplateNodes::FrontData& front,
                                            const KTools::List<LoadStepData>& steps,
                                            const FractureParams::InitialTensorTable* initialTensors, double refTemperature,
                                            int options, const StressFreeTemperatures* stressFree = nullptr);

}  // namespace FractureParams
