#pragma once
// A crack case through the program's own road: the core's commands as the batch player and the
// GUI call them (OpenMeshModel, with a crop the Submodeler and the submodel opened against the
// rest, InsertParamFlaw, RunAnalysis through the ABAQUS wrapper, ComputeSif by the M-integral and
// by displacement correlation), on one KELCore. What the program refuses, the job refuses: a
// stage that fails leaves by ProgramJobError naming the stage, with the core's code and text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/state/core_owner.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/template_params.hpp"

class FlawGeometry;

namespace KelVerify {

/// A crack case: the uncracked deck, the crack and its placement, its templates and the
/// reference its front is checked against.
struct JobCase {
    std::string deck;          ///< the uncracked ABAQUS deck
    std::string outputDir;     ///< where the case's files go
    std::string jobName = "penny";
    double radius = 2.0;       ///< crack radius, mm (the penny's; the closed form of the reference)
    /// The catalogue crack: its type code and dimensions (an empty list means the penny of
    /// `radius`, code 3 with both semi-axes equal to it).
    int crackType = 3;
    std::vector<double> dimensions;
    /// A crack given by its surface patches and fronts instead of the catalogue's (then
    /// `crackType` and `dimensions` are not read); it is placed as a catalogue crack is.
    std::shared_ptr<const FlawGeometry> flaw;
    /// Where the crack goes: its local frame's origin, and the rotation, row by row, that takes
    /// local directions to the model's (the identity leaves the crack in its local frame).
    KTools::Vec3D centre{0.0, 0.0, 0.0};
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double stress = 100.0;     ///< remote tension, MPa
    double templateRadius = 0.2;  ///< radius of the front templates, mm (a tenth of the crack's)
    /// The templates' shape besides their radius (rings, sectors, element aspect along the
    /// front); its radii give way to templateRadius.
    TemplateParams templateShape;
    /// The reference K_I at a front point; empty means the embedded penny's closed form for
    /// `radius` and `stress`.
    std::function<double(const KTools::Vec3D&)> reference;
    /// Crop, insert and merge: when set, the Submodeler cuts the elements inside the box
    /// [cropLo, cropHi] out as the local model the crack goes into, and the analysis run merges
    /// the cracked local model back into the rest. Unset, the whole model is the crack region.
    bool cropInsertMerge = false;
    KTools::Vec3D cropLo{0.0, 0.0, 0.0};
    KTools::Vec3D cropHi{0.0, 0.0, 0.0};
    /// Threads of the analysis code; 0 means the machine's cores, at most 8.
    int processors = 0;
    /// The kink angle of the edge extraction (degrees; SetEdgeParameters after the model is
    /// opened, the other edge parameters at their defaults); 0 keeps the program's.
    double kinkAngle = 0.0;
    /// Node ids of the uncracked deck the remesh keeps, as the retained-nodes list of OpenMeshModel.
    std::vector<int> retainedNodes;
    /// A constant pressure on the crack faces in a load step of its own.
    struct FacePressure {
        double pressure = 0.0;
        int loadCase = 2;
    };
    /// The crack-face pressures, given after the insertion as CrackTractConst gives them (each
    /// the traction of its place in the list); with any, the analysis writes the crack-face
    /// tractions (RunAnalysis's CFACE_TRACT).
    std::vector<FacePressure> facePressures;
};

/// A stage of the program's road that failed: `stage` is its name.
class ProgramJobError : public KTools::TextError {
public:
    ProgramJobError(std::string stageName, const std::string& what)
        : TextError(KTools::String((stageName + ": " + what).c_str())), stage(std::move(stageName))
    {
    }
    std::string stage;
};

/// One front point as ComputeSif leaves it in the crack step: the position and frame of the
/// point, K_I, K_II, K_III, J and T by the M-integral and K by displacement correlation.
struct ProgramFrontValue {
    KTools::Vec3D position;
    int nodeId = 0;  ///< the front node the point stands for
    /// x ahead of the crack in its plane, z the front's tangent, y = z x x.
    KTools::Vec3D axes[3];
    double kiM = 0.0, kiiM = 0.0, kiiiM = 0.0, j = 0.0, t = 0.0;
    double kiDc = 0.0, kiiDc = 0.0, kiiiDc = 0.0;
};

/// The wall time of one stage.
struct ProgramStageTime {
    std::string stage;
    double seconds = 0.0;
};

/// A case run on the program's road: the core that ran it (its cracked model, results and
/// crack step stay for the caller), the front values of every front in the crack step's order,
/// the cracked deck the analysis code solved (for a crop, insert and merge case the merged one)
/// and the stage times.
struct ProgramRun {
    JobCase job;
    KCore::CoreHandle core;
    std::vector<ProgramFrontValue> front;
    std::string crackedDeck;
    std::vector<ProgramStageTime> timings;
    /// False: the analysis run only writes the cracked deck (its FILE_ONLY flag) and nothing is
    /// computed, for the checks of the mesh alone.
    bool solve = true;

    ProgramRun();
    ~ProgramRun();
};

/// The stages of the road in order, each named by its command: "Submodeler" (only for a
/// crop-insert-merge case), "OpenMeshModel", "SetEdgeParameters" (only for a case with a kink
/// angle), "InsertParamFlaw", "CrackTractConst" (only for a case with crack-face pressures),
/// "RunAnalysis", "ComputeSif". ComputeSif takes what the command without keywords takes: the
/// crack-face pressure terms when the faces carry tractions. The analysis code is the
/// "executable" of the settings section "kel_abaqus" as the user configured it; the case's
/// files go into its output folder. The program's code wrappers are installed first
/// (KCore::InstallCodeWrappers), as the program does at its start.
void RunOnProgram(ProgramRun& run);

/// InsertParamFlaw on `core` (its current model opened) with the case's crack, templates and
/// placement: the catalogue crack of its type and dimensions, or its own flaw geometry.
void InsertCase(KCore::KELCore& core, const JobCase& job);

/// The case's reference K_I at a front point: its own reference, or the embedded penny's closed
/// form for its radius and stress.
double ReferenceKI(const JobCase& job, const KTools::Vec3D& point);

/// The analysis code's threads for a case: its own count, or the machine's cores up to 8.
int SolveThreads(const JobCase& job);

/// K_I, K_II and K_III at every front point of the run's last crack step, in the order of
/// `run.front`, in load step `loadStep` (its last substep), as the last ComputeSif on the run's
/// core left them (after RunOnProgram the M-integral's); empty when the results hold no such load
/// step.
std::vector<KTools::Vec3D> LoadStepKs(const ProgramRun& run, int loadStep);

/// The seconds of stage `stage`, -1 when it did not run.
double StageSeconds(const ProgramRun& run, const std::string& stage);

}  // namespace KelVerify
