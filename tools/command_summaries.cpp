#include "tools/command_summaries.hpp"

#include <algorithm>
#include <iterator>

namespace KelReference {

namespace {

struct Summary {
    const char* command;
    const char* does;
};

// Sorted by name (byte order); the reference test holds every command of both tables to a line.
// The scripting module's own commands are here too.
constexpr Summary kSummaries[] = {
    {"AutoGrowth", "grows the cracks over many steps: each step analyses the model, computes the SIFs, "
                   "grows the fronts and remeshes"},
    {"CheckGrowthStatus", "tells whether the growth of a step is normal, critical or at its threshold"},
    {"CloseModel", "closes the current model and forgets its results, flaws and growth state"},
    {"ComputeCOD", "computes the crack opening displacements along the crack fronts"},
    {"ComputeGrowthParams", "computes the growth quantities (rates, kink angles, extensions) from the computed SIFs"},
    {"ComputeJRings", "computes the J-integral ring by ring of the crack-front template"},
    {"ComputeSif", "computes the stress intensity factors along the crack fronts from the analysis results"},
    {"CrackTract1DPoly", "adds a crack-face traction that is a polynomial of the distance from a point"},
    {"CrackTract1DRad", "adds a crack-face traction given as a table over the distance from a point"},
    {"CrackTract2DRad", "adds a crack-face traction given as a table over two distances"},
    {"CrackTractConst", "adds a constant crack-face traction"},
    {"CrackTractDelete", "deletes a crack-face traction"},
    {"CrackTractExternalDist", "adds a crack-face traction from the stresses of another model's results"},
    {"CrackTractSurface", "adds a crack-face traction of a surface treatment (residual stress below a surface)"},
    {"DebugDumpGrowthData", "writes the growth parameters section to a file, for checking"},
    {"Exit", "writes the growth stop reasons to the status file"},
    {"FatigueLife", "integrates the fatigue life of the cracks over a load schedule with the growth parameters given"},
    {"FretModelImport", "imports a fretting contact model"},
    {"FretNucleationCycles", "computes the fretting nucleation cycles"},
    {"FretNucleationDataImport", "imports fretting nucleation data"},
    {"GetBuildInfo", "prints the program's build number and date"},
    {"GrowCrack", "grows the crack fronts one step from the computed SIFs and fits the new fronts"},
    {"GrowCrackFromFile", "grows the cracks one step to fronts read from files"},
    {"GrowMergeCrack", "grows the crack fronts one step and merges fronts that meet"},
    {"Include", "plays the statements of another record file"},
    {"InsertFileFlaw", "inserts a flaw read from a crack file into the model and remeshes round it"},
    {"InsertMergedFlaw", "inserts the flaw the merging of several flaws gives"},
    {"InsertMultFileFlaw", "inserts several flaws read from crack files"},
    {"InsertMultParamFlaw", "inserts several flaws given by their shapes and sizes"},
    {"InsertParamFlaw", "inserts a flaw given by its shape and size into the model and remeshes round it"},
    {"InsertUserBdryFlaw", "inserts a crack given by the points of its front (its boundary)"},
    {"InsertUserMeshFlaw", "inserts a flaw given by its own mesh"},
    {"IntegrateStep", "integrates the growth rates over a load schedule to the cycles or time of one step"},
    {"OpenFdbModel", "opens a case from its database file"},
    {"OpenMeshMemModel", "opens an FE model the script hands over in memory"},
    {"OpenMeshModel", "opens an FE model deck (ABAQUS, ANSYS or NASTRAN) as the uncracked model"},
    {"ReadCIData", "reads the contour-integral output of the analysis code"},
    {"ReadFullGrowthHist", "reads a full crack growth history"},
    {"ReadGrowthParams", "reads the growth parameters from a file"},
    {"ReadMemResponse", "reads analysis results the script hands over in memory"},
    {"ReadResponse", "reads the analysis results of the cracked model"},
    {"RunAnalysis", "writes the cracked model for the analysis code and runs the analysis"},
    {"SaveFdbModel", "saves the case to its database file"},
    {"SaveGrowthParams", "saves the growth parameters to a file"},
    {"SaveMeshModel", "writes the cracked mesh model in the analysis code's format"},
    {"SetDisplayUnits", "sets the units the results are shown in"},
    {"SetEdgeParameters", "sets how the edges of the model's surface are found"},
    {"SetFemUnits", "sets the units of the FE model"},
    {"SetGrowthParams", "sets the crack growth parameters: growth type, extension, kink angle, load model"},
    {"SetLoadSchedule", "sets the load schedule of the growth"},
    {"SetMeshingParameters", "sets the meshing parameters of the remesh round a flaw"},
    {"SetStatusFile", "names the status file of the run"},
    {"SetTrimRegions", "sets the regions whose elements a flaw insertion keeps unchanged"},
    {"SetUnits", "sets the units of the FE model (as SetFemUnits)"},
    {"SetUserExtensionsFile", "loads the user's Python extensions file and names the hooks it serves"},
    {"SetWorkingDirectory", "changes the folder the programs and the session record work in"},
    {"SifHistory", "computes the history of the SIFs along a path through the growth steps"},
    {"Submodeler", "cuts a submodel round the cracks out of the model"},
    {"TestDumpFemModel", "writes the nodes and solid elements of the current model to a test file"},
    {"TestDumpReconGroups", "writes the face groups of the surface reconstruction to a file, for checking"},
    {"WriteCOD", "writes the crack opening displacements to a table file"},
    {"WriteCrackGeometry", "writes the crack surface as vertices and triangles"},
    {"WriteFatigueData", "writes the fatigue data to a table file"},
    {"WriteGrowthData", "writes the growth data to a table file"},
    {"WriteGrowthParams", "writes the growth parameters to a file"},
    {"WriteGrowthPathData", "writes the growth data along a path to a table file"},
    {"WriteGrowthRateFile", "writes the growth rates to a file"},
    {"WriteInternal", "writes the elastic matrices of the materials to a file"},
    {"WriteJInt", "writes the J-integral values to a table file"},
    {"WriteKDerivData", "writes the K-derivative data of the crack fronts to a file"},
    {"WriteQuillon", "writes the crack data file of the growth history"},
    {"WriteResolvedMaxDir", "writes the maximum resolved SIF directions to a table file"},
    {"WriteResolvedMaxDirPath", "writes the maximum resolved SIF directions along a path to a table file"},
    {"WriteResolvedSif", "writes the resolved SIFs to a table file"},
    {"WriteResolvedSifPath", "writes the resolved SIFs along a path to a table file"},
    {"WriteSERR", "writes the electrostatic energy release rates to a table file"},
    {"WriteSif", "writes the SIFs along the crack fronts to a table file"},
    {"WriteSifHistory", "writes the SIF history to a file"},
    {"WriteSifPath", "writes the SIFs along a path to a table file"},
    {"WriteStdTempData", "writes the node sets of the crack-front templates with their coordinates and displacements"},
};

}  // namespace

const char* CommandSummary(std::string_view command)
{
    const auto before = [](const Summary& s, std::string_view name) { return std::string_view(s.command) < name; };
    const auto found = std::lower_bound(std::begin(kSummaries), std::end(kSummaries), command, before);
    return found != std::end(kSummaries) && found->command == command ? found->does : nullptr;
}

}  // namespace KelReference
