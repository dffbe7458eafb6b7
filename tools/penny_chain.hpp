#pragma once
// The main job on one case, stage by stage: read an uncracked block, insert a centred penny
// crack, write the cracked model as an ABAQUS deck, solve it through the ABAQUS wrapper, read the
// results back and compute the fracture parameters along the front. Each stage is a function that
// leaves by StageError naming the stage; the verification table, the jobs, the benchmarks and its test share them.
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "tools/front_parameters.hpp"

class FlawGeometry;
namespace Msh3D {
class CrackRegion3D;
}

namespace KelDemo {

/// A stage that failed: `stage` is its name as the demo prints it.
class StageError : public KTools::TextError {
public:
    StageError(std::string stageName, const std::string& what)
        : TextError(KTools::String((stageName + ": " + what).c_str())), stage(std::move(stageName))
    {
    }
    std::string stage;
};

/// A stage this build cannot run yet (as opposed to one that failed on its input).
class StageNotReady : public StageError {
public:
    using StageError::StageError;
};

/// What the chain is asked to do.
struct PennyCase {
    std::string deck;          ///< the uncracked ABAQUS deck
    std::string outputDir;     ///< where the cracked deck, the results and the CSV go
    std::string jobName = "penny";
    double radius = 2.0;       ///< crack radius, mm (the penny's; the closed form of the report)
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
    bool templates = true;     ///< try quadratic templates along the front first
    double templateRadius = 0.2;  ///< radius of the front templates, mm (a tenth of the crack's)
    /// The templates' shape besides their radius (rings, sectors, element aspect along the
    /// front); its radii give way to templateRadius.
    TemplateParams templateShape;
    /// The reference K_I at a front point the report writes beside the computed values; empty
    /// means the embedded penny's closed form for `radius` and `stress`.
    std::function<double(const KTools::Vec3D&)> reference;
    /// Crop, insert and merge: when set, the crack goes into the local model of the elements
    /// with every corner inside the box [cropLo, cropHi], and the cracked local model is merged
    /// back into the rest of the model (its cut surface keeps its nodes); the rest of the model is
    /// not remeshed. Unset, the whole model is the crack region.
    bool cropInsertMerge = false;
    KTools::Vec3D cropLo{0.0, 0.0, 0.0};
    KTools::Vec3D cropHi{0.0, 0.0, 0.0};
    /// Threads of the analysis code; 0 means the machine's cores, at most 8.
    int processors = 0;
};

/// The wall time of one stage as the chain ran it.
struct StageTime {
    std::string stage;
    double seconds = 0.0;
};

/// Everything the stages hand on.
struct PennyRun {
    PennyCase job;
    KTools::FemModel uncracked;
    KTools::FemModel local;   ///< the crop's elements, uncracked (crop, insert and merge only)
    KTools::FemModel global;  ///< the rest of the model round the crop (crop, insert and merge only)
    KTools::FemModel crackedLocal;  ///< the local model cracked, before the merge
    std::unique_ptr<Msh3D::CrackRegion3D> region;
    bool templatesUsed = false;
    TemplateParams templateParams;  ///< those the region built its front templates from
    KTools::FemModel cracked;
    CrackFrontIds frontIds;  ///< the fronts' ids as the meshing handed them out and split them
    std::string crackedDeck;
    std::unique_ptr<KTools::FemResults> results;
    std::vector<FrontValue> front;
    std::vector<std::string> written;  ///< files the chain wrote, in order
    std::vector<StageTime> timings;    ///< every stage entered, in order, failed ones included
    std::function<void(const std::string&)> progress;  ///< progress lines of long stages

    PennyRun();
    ~PennyRun();
};

/// The text of a failed insertion: the mesher's own message, then its core error code and the
/// core's message for it, as in "maximun allowed elements generated (mesher error 170: ...)".
std::string MesherErrorText(std::exception_ptr error);

/// The closed form of the penny crack under remote tension: 2 sigma sqrt(a / pi).
double PennyClosedForm(double stress, double radius);
/// The job's reference K_I at a front point (PennyCase::reference, or the penny's closed form).
double ReferenceKI(const PennyCase& job, const KTools::Vec3D& point);

void ReadBlock(PennyRun& run);              ///< stage "read"
/// Stage "crop": splits the uncracked model into the local model of the crop box and the rest,
/// the local model's cut-surface nodes retained. Only for a crop-insert-merge case.
void CropLocal(PennyRun& run);
void InsertPenny(PennyRun& run);            ///< stage "insert and remesh"
/// Stage "merge": the cracked local model merged into the rest of the model, the two sharing
/// the cut surface's nodes. Only for a crop-insert-merge case.
void MergeLocal(PennyRun& run);
/// The analysis code's threads for a case: its own count, or the machine's cores up to 8.
int SolveThreads(const PennyCase& job);
/// The loads, supports, materials and sections of the model the crack went into (the uncracked
/// model, or the local model of a crop) onto the cracked one (part of the insertion; the crack
/// faces, when a region is meshed, stay free).
void CarryLoads(PennyRun& run);
void WriteCrackedDeck(PennyRun& run);       ///< stage "write"
void SolveAndReadResults(PennyRun& run);    ///< stage "solve"
void FrontParameters(PennyRun& run);        ///< stage "fracture parameters"
void WriteFrontCsv(PennyRun& run);          ///< stage "report"

/// All stages in order.
void RunPennyChain(PennyRun& run);

/// The stage timings as table lines: each stage's seconds and its share of the solve stage's
/// time, then the sum of every stage but the solve against the solve.
std::vector<std::string> TimingLines(const std::vector<StageTime>& timings);

}  // namespace KelDemo
