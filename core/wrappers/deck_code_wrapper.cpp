// The reading slots and the solver start that the ANSYS, ABAQUS and NASTRAN wrappers share.
#include "core/wrappers/deck_code_wrapper.hpp"

#include "core/wrappers/wrapper_support.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

bool DeckCodeWrapper::ReadMeshAnd(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                  FemResultsPtr& results, ResultsKind kind, bool skipEmptyNames)
{
    return WrapperSupport::ReadModelAndResults(
        mesh_file, results_file, model, results, [&](const String& f) { return ReadDeckMesh(f); },
        [&](const String& f) { return ReadDeckResults(f, kind); }, skipEmptyNames);
}

bool DeckCodeWrapper::ReadMeshStress(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                     FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kStress, true);
}

bool DeckCodeWrapper::ReadMeshStrain(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                     FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kStrain, false);
}

bool DeckCodeWrapper::ReadMeshResults(const String& mesh_file, const String& results_file, FemModelPtr& model,
                                      FemResultsPtr& results)
{
    return ReadMeshAnd(mesh_file, results_file, model, results, ResultsKind::kTemperature, false);
}

bool DeckCodeWrapper::ExecuteSolver(const String& command, const String& /*aux_text*/, const String& job_file,
                                    bool write_only, bool post_process, String extra_list, bool check_output,
                                    bool volume_mesher)
{
    return ExecuteArgs(command, List<String>(), job_file, write_only, post_process, extra_list, check_output,
                       volume_mesher);
}

}  // namespace KCore
