#pragma once
// The base of the wrappers for the codes whose decks and results this system writes and reads
// itself (ANSYS, ABAQUS, NASTRAN): the mesh-and-results reads of the three reading slots through
// the code's deck and results readers, ExecuteSolver as the code's ExecuteArgs with the command
// split, and the deck writing of RunAnalysis (the contour-integral check, the local deck, the
// global-local join and the merged deck). Stateless, like every wrapper.
#include <functional>
#include <iosfwd>

#include "core/app/code_wrapper.hpp"

namespace KCore {

/// The error of a deck as written that its code's reader does not read back: the detail names
/// the file, the line and why, in the reader's words.
inline constexpr int kDeckReadBack = 222;

struct WrittenLoads;
struct DeckItems;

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

    /// With contour integrals asked for and crack-front templates in the core: front elements
    /// other than mid-side-noded bricks log "Element type settings incorrect for contour
    /// integral", then void faces in the model (`voidFaces`) "Contour integral for notch or void
    /// not supported"; either turns the contour integrals off.
    static void CheckContourIntegral(AnalysisOptions& options, const KELCore* core, bool voidFaces);

    /// The end of a deck code's run: the model file beside `base`, the solver started through
    /// ExecuteArgs with `command` on `jobFile` (the options' file-only flag and delete list, the
    /// output checked), the results read back against `model`. Only a `merge`d deck's results
    /// carry full-model ids: the core's id maps may be left from an earlier join and would
    /// renumber a local run's results wrongly.
    RunEnd DeckRunEnd(const KTools::String& base, const KTools::String& resultsFile, const char* runTimer,
                      const JobCommand& command, const KTools::String& jobFile, AnalysisOptions& options,
                      KTools::FemModel* model, bool merge);

    /// The per-code steps of WriteDecks.
    struct DeckWrites {
        /// Writes the local model alone before the join (write mode 0).
        std::function<void(std::ostream&)> writeLocalAlone;
        /// The global model, read from the global deck.
        std::function<FemModelPtr()> readGlobal;
        /// On the model to be analysed, just before it is written (ABAQUS's crack-tip nodes).
        std::function<void(KTools::FemModel&)> beforeWrite;
        /// Writes the model to be analysed (write mode 1); `joined` for the merged deck.
        std::function<void(std::ostream&, KTools::FemModel&, bool joined)> write;
        /// The name of the file `localOut` writes: the deck the code solves without a join.
        KTools::String localDeck;
        /// How the code's decks carry loads from one step to the next (LoadsStanding of the code):
        /// the load check counts each step's loads in force.
        int standing = 0;
    };
    /// The decks of a run. With `merge`, under the timer "Merge models": the local model alone
    /// into `localOut` (closed then), the global model joined to it through ConnectGlobalLocal and
    /// the joined model, with its fixed crack-face boundary conditions and crack-face
    /// temperatures, into `fullDeck` (KCore::BadFilename when it cannot be created). Otherwise
    /// the local model itself, with those, into `localOut`. The deck the code solves is then
    /// read back (ReadWrittenDeck), its items counted against the written model's (DeckItems) and
    /// its loads held to the written model's (CheckDeckAsWritten): a deck that cannot be read
    /// back (kDeckReadBack, with the reader's file, line and reason), or whose items or loads
    /// differ, stops the run.
    void WriteDecks(std::ofstream& localOut, const KTools::String& fullDeck, bool merge, KTools::FemModel& model,
                    AnalysisOptions* options, KELCore* core, int progress_level, const DeckWrites& writes);

private:
    /// A deck this wrapper wrote, read by the code's reader as a model is opened. A failure the
    /// reader meets as an exception leaves as it (a field it refuses: the reader's FormatError,
    /// naming the file, the line and the field); null when the reader stops otherwise.
    virtual FemModelPtr ReadWrittenDeck(const KTools::String& file) = 0;
    /// Reads back the deck `file` written from a model and holds its items and loads to the
    /// model's: first what DeckItemsOf counted on it (`items`; a kind the deck holds another
    /// number of raises kDeckItems naming each such kind), then what LoadsAsWritten took from it
    /// (`written`), and the model itself (`writtenModel`, null when let go) where its
    /// temperatures are compared.
    void CheckWrittenDeck(const KTools::String& file, const DeckItems& items, const WrittenLoads& written,
                          KTools::FemModel* writtenModel);
    /// The mesh of a deck; null when the reader fails.
    virtual FemModelPtr ReadDeckMesh(const KTools::String& file) = 0;
    /// The results of a results file for `kind`; null when the reader fails.
    virtual FemResultsPtr ReadDeckResults(const KTools::String& file, ResultsKind kind) = 0;

    bool ReadMeshAnd(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                     FemResultsPtr& results, ResultsKind kind, bool skipEmptyNames);
};

}  // namespace KCore
