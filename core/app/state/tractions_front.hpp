#pragma once
// KCore::TractionsFront, the crack-face tractions of the core object: the commands that add,
// change and delete them and the tractions an outside stress field gives. A caller that sets
// them includes this header alone and reaches the operations through TractionsFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The crack-face traction operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class TractionsFront {
public:
    virtual void CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                                  const KTools::Vec3D& origin, const KTools::List<double>& coefficients, int loadCase,
                                  const CftTemperature& temperature, const KTools::String& amplitude) = 0;
    virtual void CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist,
                                 int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) = 0;
    /// `dist`: first axis the distance from the axis, second the coordinate along it; a new
    /// traction gets the range tolerance 0.01.
    virtual void CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                                 const CftTemperature& temperature, const KTools::String& amplitude) = 0;
    /// The crack-face traction commands (traction_commands.cpp). An index equal to the number of
    /// tractions adds one on load case `loadCase` (load case 1 on a SIERRA model), a smaller one
    /// replaces the data, temperature and amplitude of that entry, which must be of the
    /// command's class; any other index raises 197 after the record. A new traction needs the
    /// model type's code wrapper (141 without one, nothing changed). Every success drops the
    /// results.
    virtual void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                                 const KTools::String& amplitude) = 0;
    /// Removes entry `index` (197 outside the list) with its own load step and metadata entry;
    /// later tractions then move down one load case. A load case outside the model's steps
    /// leaves the model as it is, with a warning.
    virtual void CrackTractDelete(int index) = 0;
    /// Mesh and stress files in the working directory are kept by their bare names; a new
    /// modal traction takes external sub-step 1 and second sub-step -1.
    virtual void CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile,
                                        const KTools::String& stressFile, int externalStep, int externalSubStep,
                                        double stressScale, int loadCase, const CftTemperature& temperature,
                                        const KTools::String& amplitude, bool modal, int secondSubStep) = 0;
    /// Reads the element faces (first value of each comma-separated line, as atoi reads it) from
    /// `faceFile`; 101 naming it when it cannot be opened; an empty name gives no faces.
    virtual void CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase,
                                   const KTools::String& faceFile, const CftTemperature& temperature,
                                   const KTools::String& amplitude) = 0;
    virtual const CrackTractionList* CrackTractions() const = 0;
    /// One face per crack face of the current model with the vectors -sigma.n of the outside
    /// stress (scaled) at its nodes for `substep` (and the second substep of a modal case);
    /// empty, with a warning, for analysis-code type 0 or results without nodal stresses.
    virtual KTools::List<ResidElemTract> ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
        const KTools::FemModel& mesh, const KTools::FemResults& results, int substep) = 0;

protected:
    TractionsFront() = default;
    ~TractionsFront() = default;
    TractionsFront(const TractionsFront&) = delete;
    TractionsFront& operator=(const TractionsFront&) = delete;
};

/// The crack-face traction operations of `core`, which is one.
TractionsFront& TractionsFrontOf(KELCore& core);
const TractionsFront& TractionsFrontOf(const KELCore& core);

}  // namespace KCore
