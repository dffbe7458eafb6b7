#pragma once
// KCore::AnalysisFront, analysis and fracture of the core object: the analysis run and the
// options of each analysis code, the crack-face tractions, the SIF, J, COD and related
// computations, their result tables and files, the load-step map and fretting. A caller that
// runs them includes this header alone and reaches the operations through AnalysisFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The analysis operations of the core object (KELCore derives from this front).
class AnalysisFront {
public:
    void CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                          const KTools::Vec3D& origin, const KTools::List<double>& coefficients, int loadCase,
                          const CftTemperature& temperature, const KTools::String& amplitude);
    void CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist, int loadCase,
                         const CftTemperature& temperature, const KTools::String& amplitude);
    /// `dist`: first axis the distance from the axis, second the coordinate along it; a new
    /// traction gets the range tolerance 0.01.
    void CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                         const CftTemperature& temperature, const KTools::String& amplitude);
    /// The crack-face traction commands (traction_commands.cpp). An index equal to the number of
    /// tractions adds one on load case `loadCase` (load case 1 on a SIERRA model), a smaller one
    /// replaces the data, temperature and amplitude of that entry, which must be of the
    /// command's class; any other index raises 197 after the record. A new traction needs the
    /// model type's code wrapper (141 without one, nothing changed). Every success drops the
    /// results.
    void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                         const KTools::String& amplitude);
    /// Removes entry `index` (197 outside the list) with its own load step and metadata entry;
    /// later tractions then move down one load case. A load case outside the model's steps
    /// leaves the model as it is, with a warning.
    void CrackTractDelete(int index);
    /// Mesh and stress files in the working directory are kept by their bare names; a new
    /// modal traction takes external sub-step 1 and second sub-step -1.
    void CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile,
                                const KTools::String& stressFile, int externalStep, int externalSubStep,
                                double stressScale, int loadCase, const CftTemperature& temperature,
                                const KTools::String& amplitude, bool modal, int secondSubStep);
    /// Reads the element faces (first value of each comma-separated line, as atoi reads it) from
    /// `faceFile`; 101 naming it when it cannot be opened; an empty name gives no faces.
    void CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase, const KTools::String& faceFile,
                           const CftTemperature& temperature, const KTools::String& amplitude);
    const CrackTractionList* CrackTractions() const;
    /// Crack opening displacements along every template front of the current model into the
    /// last crack step, with the stored SIF parameters (a default set stored first when there
    /// is none). `distance` and `atNodes` are recorded only. 151 without a mesh, 152 without
    /// displacements, 158 without a load step besides the base step; a front's refusal raises
    /// its code. Without template fronts only a warning.
    void ComputeCOD(double distance, bool atNodes);
    /// The electrostatic energy release rate along every template front into the last crack
    /// step: 162 without a mesh, 163 without voltages, 158 without a load step besides the base
    /// step, 153 without template fronts, 155 for a front of even circumferential count, 156,
    /// 157 or 163 when a front's data is missing. Stores no parameters.
    void ComputeElectrostaticERR();
    /// One face per crack face of the current model with the vectors -sigma.n of the outside
    /// stress (scaled) at its nodes for `substep` (and the second substep of a modal case);
    /// empty, with a warning, for analysis-code type 0 or results without nodal stresses.
    KTools::List<ResidElemTract> ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
                                                              const KTools::FemModel& mesh,
                                                              const KTools::FemResults& results, int substep);
    /// As ComputeSif in J-ring mode (J by element rings, optionally elastic-plastic J): no
    /// template-type check; 164 without a load step besides the base step, and when
    /// elastic-plastic J is asked for results without elastic-plastic J data.
    void ComputeJRings(const SifCompParams& params, bool raiseErrors);
    /// Stores a copy of `params` and computes the fracture parameters of every template front
    /// into the last crack step (RunSifComputation). Refused before anything is stored: 151
    /// without a mesh, 152 without displacements, 160 for a tet front with the M-integral or
    /// VCCT, 161 for a collapsed-brick front with VCCT, 158 without a load step besides the
    /// base step. Without `raiseErrors` (the scripts) every failure is logged at ERROR and kept,
    /// so that Exit reports "ERROR_STATUS"; a refusal still raises, a failed computation
    /// returns normally. kStateSifParams stays as it was after a failure.
    void ComputeSif(const SifCompParams& params, bool raiseErrors);
    /// Has the wrapper of `modelType` write `fileName` from the current model, run the code with
    /// a copy of `options` (the caller's) and read its results back in place of the core's. The
    /// options' crack-face tractions and contact are applied to the model first; an ANSYS global
    /// model named without extension is taken as ".cdb". A code without a wrapper raises 141
    /// and no model 144, both before the record; the wrapper's failures pass through. The model
    /// base name becomes the file name of `fileName`.
    void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options);
    /// The fracture parameters of every template front of `feModel` into the last crack step
    /// (a history and a first step made when missing, the load-step map rebuilt and attached to
    /// it); `jOnly`: J by element rings. Without template fronts only a warning. Initial
    /// stresses and strains come from the files `sif` names or from the results. A front with
    /// the M-integral and a circumferential count of the wrong parity raises 155, a front's
    /// missing data 156, 152 or 157, any other refusal 158. On success the step's SIF option
    /// word is written, `sif` becomes the stored SIF parameters and kStateSifParams is set.
    void RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                           bool jOnly);
    /// The SIF computation parameters in force: a copy of the stored ones (default ones when
    /// none are stored) brought in line with the model: the mid-side displacement correlation is
    /// on for contact or pressure terms and follows the analysis metadata's not-quarter-point
    /// mark when there is metadata, and the initial strain is on when the ANSYS initial-strain
    /// record names both its files. The stored record stays as it was.
    const SifCompParams GetSifCompParams() const;
    /// The SIF computation parameters become a copy of `params` and kStateSifParams is set.
    void SetSifCompParams(const SifCompParams& params);
    const SifCompParams* StoredSifParams() const;
    /// Results that carry elastic-plastic J data (type 53 of the element group).
    bool HasElasticPlasticJData() const;
    /// False without a current model; true when the model carries "crack_face_contact", else
    /// only when the stored SIF parameters switch crack-face contact on and the results hold a
    /// contact result (type 8) at some node of the "front_temp_nodes_" sets.
    bool HasCrackFaceContact() const;
    /// A current model, and crack-face tractions defined in the core or the model's
    /// "crack_face_traction" mark.
    bool HasCrackFaceTraction() const;
    const AbaqusContactOpts* AbaqusContactParams() const;
    const AbaqusOutOptions* AbaqusOptions() const;
    const AnsysContactOpts* AnsysContactParams() const;
    const AnsysInitialStrainFiles* AnsysInitialStrain() const;
    const AnsysOutOptions* AnsysOptions() const;
    const NastranContactOpts* NastranContactParams() const;
    const NastranOutOptions* NastranOptions() const;
    const OxboltOutOptions* OxboltOptions() const;
    const SierraOutOptions* SierraOptions() const;
    void SetAbaqusCrackContact(const AbaqusContactOpts& contact);
    void SetAbaqusOptions(const AbaqusOutOptions& options);
    void SetAnsysCrackContact(const AnsysContactOpts& contact);
    void SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain);
    void SetAnsysOptions(const AnsysOutOptions& options);
    void SetNastranCrackContact(const NastranContactOpts& contact);
    void SetNastranOptions(const NastranOutOptions& options);
    void SetOxboltOptions(const OxboltOutOptions& options);
    void SetSierraOptions(const SierraOutOptions& options);
    /// The load-step map the core keeps, or an empty one.
    const LoadStepMap& GetLoadStepMap() const;
    /// Builds the load-step map from the current model and results when the core keeps none.
    void KeepLoadStepMap();
    /// Builds the load-step map anew from the current model and results and hands it back.
    const LoadStepMap& RebuildLoadStepMap();
    /// Builds the load-step map anew and gives the growth history (made when missing) a copy
    /// as the map in force from crack step 0.
    void RebuildGrowthLoadStepMap();
    /// Column 0, then COD, CSD and CTD as flagged, then CRD and AXES.
    std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units femUnits, Units displayUnits);
    /// Column 0, then ERR (the points' J values, not converted), then CRD and AXES.
    std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep, int substep,
                                                              int flags, Units femUnits, Units displayUnits);
    /// Crack opening displacements (GetCODTable); 193 without crack steps.
    void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options);
    /// The electrostatic energy release rate (GetElectrostaticERRTable); 196 without crack
    /// steps. Recorded as WriteSERR, the script command that plays it back.
    void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options);
    /// Column 0 "NCoord", then KI, KII, KIII, T, J and TEMP as flagged and present, then CRD
    /// and AXES.
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units femUnits, Units displayUnits);
    /// K, J, T along a front (GetSifTable), or the life-code export with ZIDODI; 192 without SIF
    /// or J values, before the record. A SIF method other than the stored one is computed on a
    /// copy of the history that is dropped afterwards (see WriteSifFromMethod).
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif);
    /// K, J, T and temperature along the SIF path through the crack fronts of the history, one
    /// row per path entry in path order: "Length", then KI, KII, KIII, J, T, Temp, NPos, CRD and
    /// AXES as flagged (WriteSifFlags) and carried by the path. Load steps as in GetSifTable; in
    /// sum mode the temperature is that of load step 1 when all load steps agree, else "*****".
    /// A path of fewer than two entries raises ExceptionBase 192; no table then.
    std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path, int flags,
                                                     Units femUnits, Units displayUnits);
    /// K along the SIF path (GetSifPathTable), or the life-code export with ZIDODI.
    void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options, const SifPathParams& path);
    /// The same per entry of the SIF path: "Length", the plane groups without angles, CRD, AXES;
    /// "REVERSE" keeps the row order. `substep` is not used.
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep, unsigned flags,
                                                                const SifPathParams& params, Units femUnits,
                                                                Units displayUnits);
    /// The direction of largest resolved shear per slip plane along one front: "NCoord", the
    /// plane groups of GetSlipSystemKTable with their angles, "Alpha", CRD, AXES.
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep, int substep,
                                                            unsigned flags, Units femUnits, Units displayUnits);
    /// The same per entry of the SIF path, with the crack-plane group; under "REVERSE" the rows
    /// run backwards and "Length" is measured from the path's last entry. `substep` is not used.
    std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
                                                             const SifPathParams& params, Units femUnits,
                                                             Units displayUnits);
    /// The factors resolved on the twelve slip systems along one front, in the slip sense of
    /// "FWD", else "REV", else the larger of both: "NCoord", the columns of
    /// GetPathResolvedKTable without the crack-plane group, CRD, AXES.
    std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
                                                         unsigned flags, Units femUnits, Units displayUnits);
    /// The largest-shear directions along a front (GetResolvedMaxDirTable); 192 without SIFs.
    void WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options,
                             const SifCompParams& sif);
    /// The largest-shear directions along the SIF path (GetResolvedMaxDirPathTable).
    void WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options,
                                 const SifPathParams& path);
    /// One section per MAX, FWD and REV flagged (GetResolvedSifTable); 192 without SIFs.
    void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif);
    /// The resolved sections along the SIF path (GetResolvedSifPathTable); 192 without SIFs.
    void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                              const SifPathParams& path);
    /// J by integration ring (ring k + 2 from entry k): along the front, one column per ring (or
    /// the one given), or with byRing (and without ALL_RINGS) one row per ring of the point
    /// given.
    std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing,
                                                  int ring, int point, int flags, Units femUnits, Units displayUnits);
    /// J by ring along the front (GetJIntTable); 193 without crack steps.
    void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options);
    /// The K-derivative data file (WriteKDerivFile).
    void WriteKDerivData(const KTools::String& fileName);
    /// The core's SIF history path as a table of a, K and geometry columns, or the life-code
    /// export with ZIDODI; 195 without a path (unless the export runs with ALL_NODES).
    void WriteSifHistory(const KTools::String& fileName, int frontId, const KTools::List<WriteSifHistFlags>& flags,
                         const KTools::String& geometryName);
    /// Computes the SIF history path through the crack fronts of the growth history with
    /// `params`: from the history read from `growthDataFile` (when named; BadFilename or
    /// FileReadError, the history kept) with the path's start taken from the history, or from
    /// the history with the crack data files `sifFiles` appended. The path (none for fewer than
    /// two crack steps) and the parameters used become the core's. INTERACTIVE returns at once
    /// with `interactive`, and raises 200 without it. Recorded before any check.
    void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                    const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                    void* interactive);
    /// Opens the model of a contact analysis as the current and original model (the model state
    /// reset first, as closing a model does), reads its results cases and builds the contact data
    /// of `contactPair` in the fretting state (made when the core has none). `resultsOption` 0:
    /// one results file per entry of `resultsLcs`, at most two, read by its extension (str, dtp,
    /// fil, pch; rpt warned about); else the first file holds every case. 101 for a model file
    /// or results file that does not open or has another extension, 140 when no model is read,
    /// 141 without a code wrapper, 113 for more than two cases, a file without any case or
    /// results without contact values at mid-side nodes.
    void FretModelImport(int modelType, const KTools::String& fileName,
                         const KTools::List<KTools::String>& resultsFiles,
                         const KTools::List<KTools::ResultsId>& resultsLcs,
                         const KTools::List<KTools::String>& contactPair, int resultsOption);
    /// Makes the nucleation model `modelType` (0 to 4; another code the base model) from
    /// `parameters` and `averaging` the fretting state's model, runs it over the contact data
    /// between the two load cases ((-1, -1) for none), with the residual stress table over the
    /// faces of `residualFile` when `addResidual`, and writes its result table to `saveFile`
    /// when one is named. 144 naming the command before any FretModelImport; 110 when the model
    /// cannot compute; 101 for a face file or save file that does not open.
    void FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters, int averaging,
                              KTools::String saveFile, bool addResidual, const KTools::InterpFunc& residual,
                              const KTools::String& residualFile, KTools::ResultsId maxLoadStep,
                              KTools::ResultsId minLoadStep);
    /// Reads the fretting test data of `rawDataFile` into the fretting state (made when the core
    /// has none) and fits function `functionId` of kind `functionType` to it; 101 when the file
    /// does not open.
    void FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId);
    const Fretting::FretModelData* FrettingState() const;
    /// The fretting state the core keeps, or an empty one.
    const Fretting::FretModelData& GetFrettingState() const;
    /// The fretting state becomes `state`, taken over; a null one leaves the core without one.
    void SetFrettingState(std::unique_ptr<Fretting::FretModelData> state);

protected:
    AnalysisFront() = default;
    ~AnalysisFront() = default;
    AnalysisFront(const AnalysisFront&) = delete;
    AnalysisFront& operator=(const AnalysisFront&) = delete;
};

/// The analysis operations of `core`, which is one.
AnalysisFront& AnalysisFrontOf(KELCore& core);
const AnalysisFront& AnalysisFrontOf(const KELCore& core);

}  // namespace KCore
