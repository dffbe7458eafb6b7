#pragma once
// The parts of the fracture-parameter driver that turn a method's per-layer records into front
// points of the crack-growth history: the normalised front positions, one front point per
// record, the post-processing of mode-shape steps and the store into the last crack step.

#include <string>

#include "fracture/params/iterators/fracture_params.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "mesh_common/template_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// Front node id -> arc length from the first front node over the total; a closed front whose
/// last node is not its first adds the closing segment to the total. A node listed twice keeps
/// its later value. A front of zero length maps every node to 0.
FrontPositionMap FrontPositions(const KTools::List<int>& frontNodes, const KTools::FemModel& model, bool closed);

/// Appends a front point filled from the record's header (node id, position, axes, the two
/// material ids, the position from the map; a position of exactly 0 on any point but the first
/// is the closing point of a closed front and becomes 1) and its temperatures when it has any.
void AddFrontPoint(KTools::List<FrontPoint>& points, const PointHeader& header,
                   const KTools::List<double>& temperatures, const FrontPositionMap& positions);

/// Mode-shape steps. An unpaired mode (arbitrary sign) with KI < 0 on a point is negated on that
/// point (K, and J and T when present); a harmonic pair (step k real part, its partner the
/// imaginary part) becomes magnitudes with the phases of modes II and III taken relative to
/// mode I in step k, and their negatives in the partner step.
void PostProcessModalSteps(KTools::List<FrontPoint>& points, const KTools::List<LoadStepData>& steps);

/// Stores the new points into front `front` of the last crack step. With as many stored points
/// as new ones they are merged index by index; the result lists the method did not produce
/// (producedMask, FrontPoint bits among Ks, Js, Ts, Gs, EPJs, CODs) are cleared from the stored
/// points first, so that no result of an earlier method stands beside the new ones. Otherwise the
/// stored points are replaced.
void StoreFrontPoints(CrackGrowth& growth, int front, const KTools::List<FrontPoint>& points, int producedMask);

/// Factor on the crack-face tractions of the step (loadStep, substep): the amplitude, at the
/// step's analysis time, named by the first crack-face traction condition of the FE load step
/// that carries "CFT_type" (not "CFT_FORCE") and "CFT_AMPLITUDE" naming an amplitude of the
/// model; 1 otherwise, and at time 0. Cached per (load step, substep): substeps of one load step
/// lie at different times and get their own amplitude values.
double CrackFaceTractionScale(int loadStep, int substep, KTools::FemModel& model, const KTools::FemResults& results,
                              KTools::Dict<KTools::ResultsId, double>& cache);

/// Truncates "debug_sif.txt" in the working directory and writes text into it (the data checks'
/// missing-data line); a symbolic link in its place is not followed.
void WriteDebugFile(const std::string& text);

/// The temperatures the analysis starts from, node by node, when the deck gives them so: the
/// base step's temperature conditions as the solve takes them (those on the whole model first,
/// then each node set's and node table's in order, later ones winning at a node, each scaled by
/// the step; a set the deck selects by id, "nas_sid", only when the base step names it as its
/// "initial_temperature_id"). Empty unless the base step holds such a table of node
/// temperatures and the values are not one value on every node (to a part in 1e9): a single
/// initial temperature is the model's GetRefTemp. The stress-free state of the thermal terms, in
/// place of any one reference temperature.
StressFreeTemperatures InitialTemperatureField(const KTools::FemModel& model);

/// Status codes of Compute and ComputeCOD.
enum ComputeStatus : int { kRefused = 0, kComputed = 1, kNoMaterial = 2, kNoDisplacements = 3, kNoTemperatures = 4 };

/// Whether the model has materials and the material of every element (its section's, or the
/// section id itself when no section has that id) has properties. Otherwise the data-check
/// message, "No material data!" or "Element material doesn't match any material property!", is
/// written to standard output with an end of line and false is returned.
bool CheckMaterialData(const KTools::FemModel& model);

/// Checks that the model has materials and that every template node has displacements (and,
/// with thermal terms, temperatures) in every results step of the map (loadCase -1) or in the
/// last substep of loadCase. A failure records the node in LastMissingNode and truncates
/// "debug_sif.txt" in the working directory (written with the missing-displacement line); the
/// file is opened without following a symbolic link. Returns a ComputeStatus.
int CheckResultData(KTools::FemModel& model, const KTools::FemResults& results, const TemplateNodes::FrontData& front,
                    const SifCompParams& sif, int loadCase, const LoadStepMap& map);

/// The warning of a computation with `sif` that leaves out a thermal strain the model carries;
/// empty when it leaves none out. The M-integral, VCCT and J by element rings (`jOnly`) take the
/// thermal strain only with do_therm_terms; displacement correlation needs none (the crack
/// openings it reads hold the thermal load) and is never warned about. The reference is the one
/// the thermal terms would take: the model's initial temperatures node by node when they are a
/// field (InitialTemperatureField), else sif.ref_temp when set, else the model's initial
/// temperature, else 0. With the thermal terms off it warns when, in a step of the map the
/// thermal terms would reach (not a modal step, nor a crack-face traction step without thermal
/// expansion), the results hold a temperature at a template node of `fronts` that differs from
/// the node's reference (the text gives the largest difference and its load step), or when the
/// results hold no temperature there while the model carries a thermal load. The text names
/// do_therm_terms, and ref_temp unless the reference is the model's field.
KTools::String ThermalTermsLeftOut(KTools::FemModel& model, const KTools::FemResults& results,
                                   const KTools::List<TemplateNodes::FrontData>& fronts, const SifCompParams& sif,
                                   const LoadStepMap& map, bool jOnly);

/// The warning of a computation with `sif` that leaves out the load the crack faces carry;
/// empty when it leaves none out. The M-integral, VCCT and J by element rings (`jOnly`) take a
/// crack-face pressure or traction only through the pressure terms (do_press_terms);
/// displacement correlation reads K from the openings, which hold that load, and is never
/// warned about. With the terms off it warns when a load step of the map with results is an FE
/// load step holding a crack-face pressure or traction condition; the text names the load steps
/// and do_press_terms.
KTools::String PressureTermsLeftOut(const KTools::FemModel& model, const KTools::FemResults& results,
                                    const SifCompParams& sif, const LoadStepMap& map, bool jOnly);

/// How finely a results file wrote a set of numbers, as far as the numbers read back show it:
/// the most significant decimal digits any of them needs to be read back as the same double (17
/// at most), and whether each of them is a single-precision float or the rounding of one to
/// those digits (an analysis code that computes or stores its results in single precision).
struct WrittenPrecision {
    int digits = 17;
    bool single = false;
};

/// The precision of `values` (zeros and numbers that are not finite tell nothing and are passed
/// over; none left gives full double precision).
WrittenPrecision PrecisionOfWrittenValues(const KTools::List<double>& values);

/// Half a unit in the last place a number of this magnitude keeps when written with
/// `precision`: the larger of the decimal digits' and the binary format's.
double WrittenResolution(double magnitude, const WrittenPrecision& precision);

/// The warning of a computation whose crack openings are not resolved by the displacements as
/// the results wrote them; empty when they are. Per front of `fronts` and results step of the
/// map, the resolution of the crack opening is twice (two faces) the WrittenResolution of the
/// largest displacement component at the front's template nodes, the precision that of all
/// their displacement components; the opening is the largest one over the front's layers at the
/// ring-0 outer node (CodMethod). The text is made for the largest share of resolution over
/// opening when it exceeds `largestShare`, naming the cause (digits, largest displacement, its
/// load step and front) and the ways on. A front whose openings are all zero, or that has none
/// (a notch), is passed over.
KTools::String OpeningBelowResolution(KTools::FemModel& model, const KTools::FemResults& results,
                                      const KTools::List<TemplateNodes::FrontData>& fronts,
                                      const TemplateParams& templateParams, const SifCompParams& sif,
                                      const LoadStepMap& map, double largestShare = 0.01);

/// Fracture parameters of one front into the last crack step of the growth history (see
/// ComputeStatus). jOnly: J by element rings whatever the SIF method. Displacement correlation
/// and virtual crack closure refuse notch templates (status 0, nothing stored). initialTensors:
/// the nodal initial strains, the initial stresses among them as the strains of the same state.
/// The thermal terms take the model's initial temperatures node by node as the stress-free state
/// when they are a field (InitialTemperatureField), sif.ref_temp only where the field gives none.
/// sif keeps the ref_temp it came with beside such a field; otherwise an unset one becomes the
/// model's initial temperature, else 0, as the terms took it.
int Compute(bool symmetric, KTools::FemModel& model, const KTools::FemResults& results,
            const TemplateParams& templateParams, const TemplateNodes::FrontData& front, SifCompParams& sif,
            CrackGrowth& growth, int frontIndex, const FractureParams::InitialTensorTable& initialTensors,
            bool jOnly = false);

/// Crack opening displacements of one front into the last crack step.
int ComputeCOD(bool symmetric, KTools::FemModel& model, const KTools::FemResults& results,
               const TemplateParams& templateParams, const TemplateNodes::FrontData& front, SifCompParams& sif,
               CrackGrowth& growth, int frontIndex);

/// Right after meshing: one point per template layer (position of the layer's middle along the
/// front, mid-section front node position and axes) replaces the front's points.
void RecordFrontGeometry(bool symmetric, KTools::FemModel& model, const TemplateParams& templateParams,
                         const TemplateNodes::FrontData& front, CrackGrowth& growth, int frontIndex);

}  // namespace FractureParams
