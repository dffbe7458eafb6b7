#pragma once
// The base of the wrappers for the codes whose decks and results this system writes and reads
// itself (ANSYS, ABAQUS, NASTRAN): the mesh-and-results reads of the three reading slots through
// the code's deck and results readers, and ExecuteSolver as the code's ExecuteArgs with the
// command split. Stateless, like every wrapper.
#include "core/wrappers/code_wrapper.hpp"

namespace KCore {

class DeckCodeWrapper : public CodeWrapper {
public:
    /// What a results read is for.
    enum class ResultsKind { kStress, kStrain, kTemperature };

    /// The mesh of `mesh_file` and the stress results of `results_file`; an empty name skips its
    /// part. A failed results read drops the mesh read before it: both or neither.
    bool ReadMeshStress(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    /// The same for strains; both names are always read.
    bool ReadMeshStrain(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    /// The same for nodal temperatures; both names are always read.
    bool ReadMeshResults(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                         FemResultsPtr& results) override;
    /// Runs `command` (split once with the system's splitter) in the directory of `job_file`;
    /// see ExecuteArgs.
    bool ExecuteSolver(const KTools::String& command, const KTools::String& aux_text, const KTools::String& job_file,
                       bool write_only, bool post_process, KTools::String extra_list, bool check_output,
                       bool volume_mesher) override;

    /// ExecuteSolver with the program and its arguments given as words (`args`; empty: `command`
    /// is split); each code says what it writes, where it runs and what it checks.
    virtual bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                             const KTools::String& job_file, bool write_only, bool post_process,
                             const KTools::String& extra_list, bool check_output, bool volume_mesher) = 0;

protected:
    explicit DeckCodeWrapper(int type) : CodeWrapper(type) {}

private:
    /// The mesh of a deck; null when the reader fails.
    virtual FemModelPtr ReadDeckMesh(const KTools::String& file) = 0;
    /// The results of a results file for `kind`; null when the reader fails.
    virtual FemResultsPtr ReadDeckResults(const KTools::String& file, ResultsKind kind) = 0;

    bool ReadMeshAnd(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                     FemResultsPtr& results, ResultsKind kind, bool skipEmptyNames);
};

}  // namespace KCore
