#pragma once
// What the import wizard does with a model file once it is named, free of any toolkit: the check
// word of the FE readers' mesh checks, the read through the analysis code's wrapper with the
// failures it can meet, the checks of the model read (unknown nodes, materials and their
// constants, mesh check verdicts) and the collection of the candidate boundary-condition sets.
// Messages leave here as CheckMessage records, untranslated; the wizard translates and shows
// them and hands the user's answer back through a CheckAsker.
#include <array>
#include <functional>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

struct MeshImportData;

/// Bits of the check word: which mesh checks the FE readers run while they read.
enum MeshCheckBit : int {
    kCheckDoubledNodesElems = 1,
    kCheckDoubledElems = 2,
    kCheckAspectRatio = 4,
    kCheckDanglingElems = 8,
    kCheckSliverVoids = 16,
};
/// Every check: the word while "Do Checks on FE Input" is on.
inline constexpr int kAllMeshChecks = 31;

/// One row of the check options dialog: its bit and its (untranslated) label.
struct MeshCheckRow {
    int bit = 0;
    const char* label = "";
};
/// The five rows in bit order.
const std::array<MeshCheckRow, 5>& MeshCheckRows();
/// `word` with bit number `index` (0 to 4) set when `on`, else cleared; another index changes
/// nothing.
int WithCheckBit(int word, int index, bool on);

/// A message for the user; title and text untranslated, the text a format whose one "%s" (when it
/// has one) stands for `argument`.
struct CheckMessage {
    enum class Kind { Error, Warning, Information, Question };
    Kind kind = Kind::Information;
    KTools::String title;
    KTools::String text;
    KTools::String argument;
    /// The reader's own words on the file (its error, its warnings), shown as they are under
    /// the translated text; empty: nothing more to show.
    KTools::String detail;
};
/// `format` with its first "%s" replaced by `argument` (no printf: the argument is a file name).
KTools::String ExpandMessage(const KTools::String& format, const KTools::String& argument);

/// Shows a message and answers the user: true for Yes (a question) or OK, false for No.
using CheckAsker = std::function<bool(const CheckMessage&)>;

/// The reader's read mode: the import type, but 3 for a division (type 1) with a global file
/// already named and for an already divided model (type 2).
int ReadModeFor(int importType, const KTools::String& globalFileName);

/// What one read of an FE file gave.
struct ModelFileRead {
    std::unique_ptr<KTools::FemModel> model;  ///< null when the read failed
    bool failed = false;   ///< the reader raised an error or gave no model
    bool raised = false;   ///< the reader raised an error
    CheckMessage error;    ///< the box for a failure
    /// What the reader warned or raised during the read, one record a line (at most
    /// kMaxReaderNotes, then a line counting the rest); the failure's box carries it too.
    KTools::String notes;
};
constexpr int kMaxReaderNotes = 8;

/// Reads `fileName` with the wrapper of `fileType` (ReadModelWithExtras with the read mode and
/// the check word). Every error the reader raises is caught and turned into the failure's box
/// (memory exhaustion excepted).
ModelFileRead ReadModelFile(int fileType, const KTools::String& fileName,
                            const KTools::List<KTools::FileName>& extraFiles, int readMode, int checkWord);
/// Reads a global model file (the wrapper's ReadModel), with the same failures.
ModelFileRead ReadGlobalModelFile(int fileType, const KTools::String& fileName);

/// How the model checks ended.
enum class ModelCheckOutcome {
    kPassed,            ///< the wizard goes on with the model
    kElementsRemoved,   ///< elements naming unknown nodes were removed; the other checks skipped
    kFailed,            ///< the read fails
};
/// The checks of a model just read, in order, each asking through `ask`: unknown nodes (the
/// elements that name them removed), no used material, a used material without its elastic
/// constants, materials differing only in density (a question), and with a non-zero check word
/// the readers' "status_check_fail" verdict.
ModelCheckOutcome CheckReadModel(KTools::FemModel& model, int checkWord, const CheckAsker& ask);

/// Empties `sets`, then enters the sets behind boundary conditions, contacts and ties; when none,
/// the key 0 for a model with a surface, or with a node set whose name is not a whole-model name
/// ("ALL_NODES", "NALL", "ALL" in any case).
void CollectCandidateBcSets(const KTools::FemModel& model, KTools::Dict<int, int>& sets);

/// The import wizard's read of its model file, over its import data: with `collect`, the
/// candidate sets are emptied first and filled once every check passed. The model read replaces
/// the one held (null after a failed read); a read or check that fails sets the read error flag
/// and answers false; a model without elements fails before the checks ("No elements found in
/// file (%s)"). Every box but a question shown after the read carries the reader's notes.
bool ReadImportModel(MeshImportData& data, int checkWord, bool collect, const CheckAsker& ask);
/// The read of the global file into the global model (null when it cannot be read, which is
/// reported through `ask`): false then. The read error flag is not touched.
bool ReadImportGlobalModel(MeshImportData& data, const CheckAsker& ask);
