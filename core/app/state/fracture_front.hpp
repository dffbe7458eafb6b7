#pragma once
// KCore::FractureFront, the fracture computations of the core object: SIF, J, COD and the
// electrostatic energy release rate along the crack fronts (the commands and the computation over
// a given model a growth step runs), the SIF computation parameters, the front queries and the computations that failed on the way. A caller that computes them
// includes this header alone and reaches the operations through FractureFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The fracture operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class FractureFront {
public:
    /// A new fitter over the current flaw's fronts (per front the start of the first segment and
    /// the end of every segment, with the unit direction Q x T there, Q the segment's direction
    /// curve and T the front curve's tangent) and the crack-growth history, made empty when the
    /// core has none. Raises ExceptionBase 144 without a flaw.
    virtual std::unique_ptr<FlawFront> MakeFlawFront() = 0;
    /// The walk over every template ring of `front` in the current model, geometry only (the
    /// template display's); the walk fills the model's node-to-element map. Null for a template
    /// kind without a layer walk; the current model must exist.
    virtual std::unique_ptr<FractureParams::FrontLayerIterator> MakeTemplateLayerWalk(const TemplateParams& params,
        const TemplateNodes::FrontData& front, int options) = 0;
    /// Crack opening displacements along every template front of the current model into the
    /// last crack step, with the stored SIF parameters (a default set stored first when there
    /// is none). `distance` and `atNodes` are recorded only. 151 without a mesh, 152 without
    /// displacements, 158 without a load step besides the base step; a front's refusal raises
    /// its code. Without template fronts only a warning.
    virtual void ComputeCOD(double distance, bool atNodes) = 0;
    /// The electrostatic energy release rate along every template front into the last crack
    /// step: 162 without a mesh, 163 without voltages, 158 without a load step besides the base
    /// step, 153 without template fronts, 155 for a front of even circumferential count, 156,
    /// 157 or 163 when a front's data is missing. Stores no parameters.
    virtual void ComputeElectrostaticERR() = 0;
    /// As ComputeSif in J-ring mode (J by element rings, optionally elastic-plastic J): no
    /// template-type check; 164 without a load step besides the base step, and when
    /// elastic-plastic J is asked for results without elastic-plastic J data.
    virtual void ComputeJRings(const SifCompParams& params, bool raiseErrors) = 0;
    /// Stores a copy of `params` and computes the fracture parameters of every template front
    /// into the last crack step (RunSifComputation). Refused before anything is stored: 151
    /// without a mesh, 152 without displacements, 160 for a tet front with the M-integral or
    /// VCCT, 161 for a collapsed-brick front with VCCT, 158 without a load step besides the
    /// base step. Without `raiseErrors` (the scripts) every failure is logged at ERROR and kept,
    /// so that Exit reports "ERROR_STATUS"; a refusal still raises, a failed computation
    /// returns normally. kStateSifParams stays as it was after a failure.
    virtual void ComputeSif(const SifCompParams& params, bool raiseErrors) = 0;
    /// The fracture parameters of every template front of `feModel` into the last crack step
    /// (a history and a first step made when missing, the load-step map rebuilt and attached to
    /// it); `jOnly`: J by element rings. Without template fronts only a warning. Initial
    /// stresses and strains come from the files `sif` names or from the results. A front with
    /// the M-integral and a circumferential count of the wrong parity raises 155, a front's
    /// missing data 156, 152 or 157, any other refusal 158. On success the step's SIF option
    /// word is written, `sif` becomes the stored SIF parameters and kStateSifParams is set.
    virtual void RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                                   bool jOnly) = 0;
    /// The SIF computation parameters in force: a copy of the stored ones (default ones when
    /// none are stored) brought in line with the model: the mid-side displacement correlation is
    /// on for contact or pressure terms and follows the analysis metadata's not-quarter-point
    /// mark when there is metadata, and the initial strain is on when the ANSYS initial-strain
    /// record names both its files. The stored record stays as it was.
    virtual const SifCompParams GetSifCompParams() const = 0;
    /// The SIF computation parameters become a copy of `params` and kStateSifParams is set.
    virtual void SetSifCompParams(const SifCompParams& params) = 0;
    virtual const SifCompParams* StoredSifParams() const = 0;
    /// Stores copies of the three records (sets kStateGrowthParams), computes the fracture
    /// parameters and then the growth of the last crack step. 151 without a mesh, 152 without
    /// displacements; with `raiseErrors` false a failure of either computation is logged at
    /// ERROR, kept for Exit, and the command goes on.
    virtual void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth,
                                     const GrowthVariables& variables, bool raiseErrors) = 0;
    virtual const KTools::List<KTools::String>& FailedComputations() const = 0;
    /// Empties `closed`, then one flag per crack front of the current model, in front order:
    /// the template fronts' closed flags when the model has template fronts, else for each
    /// "front_nodes_" set whether its first and last node ids are equal. Nothing without a model.
    virtual void GetFrontNodeLists(KTools::List<bool>& closed) = 0;
    /// Keeps `message` (the command's name, ": " and why it failed) among the failed
    /// computations Exit reports, as NoteFailedComputation does after its log line; not logged.
    virtual void KeepFailedComputation(const KTools::String& message) = 0;
    /// Logs the failure (core error `code` with `detail`, then ": " and `reason` when there is
    /// one) of a computation of `command` at ERROR and keeps its message for Exit.
    virtual void NoteFailedComputation(const char* command, int code, const KTools::String& detail,
                                       const KTools::String& reason = KTools::String()) = 0;

protected:
    FractureFront() = default;
    ~FractureFront() = default;
    FractureFront(const FractureFront&) = delete;
    FractureFront& operator=(const FractureFront&) = delete;
};

/// The fracture operations of `core`, which is one.
FractureFront& FractureFrontOf(KELCore& core);
const FractureFront& FractureFrontOf(const KELCore& core);

}  // namespace KCore
