// Saving a model: the database file with its mesh (and the results it was read with), and the
// mesh alone, merged into its global model or not. Every code-specific step goes through
// KCore::CodeWrapper. Every saved file is written through the atomic writer, so that a save that
// fails leaves the files of the save before as they were.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "ktools/io/run_lock.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::String;

namespace {

// Codes of the core's exception message table raised here.
constexpr int kUnsupportedModelType = 141;

// The mesh writer's full model kind.
constexpr int kFullModelWrite = 1;
// The read of a global model to merge into: its whole deck, without mesh checks.
constexpr int kGlobalReadMode = 4;
constexpr int kNoMeshChecks = 0;

// The recorded word of a flag, from the row's words: the shape and the crack-face flags (codes
// up to MID_SIDE) and NO_MERGE, so that a replayed export writes the cracked model alone as the
// first did, not merged into its global model. The run's own options are not recorded.
String FlagText(int code)
{
    if (code > KELCore::kFlagMidSide && code != KELCore::kNoMerge) return String();
    return KParams::kAnalysisFlagWords.WordOf(code);
}

// The names of the flags in list order; a code without a name is left out.
List<String> FlagNames(const List<KELCore::AnalysisFlags>& flags)
{
    List<String> names;
    for (const KELCore::AnalysisFlags flag : flags) {
        const String name = FlagText(flag);
        if (name.Length() > 0) names.Append(name);
    }
    return names;
}

using KTools::ScopedTimer;


// Puts a written save in its place; BadFilename with the name when the text did not reach the
// disk whole (the old file then stays).
void CommitSave(KTools::AtomicFile& file, const String& fileName)
{
    if (!file.Commit()) throw BadFilename(fileName, file.Error());
}

// The results file the core's results were read from, as it opens now (its bare name in the
// working directory when the database moved with its folder); empty when none is readable.
String ReadableResultsFile(const AnalysisMeta* meta)
{
    if (meta == nullptr || meta->rsltFile.IsEmpty()) return String();
    std::error_code ec;
    for (const String& name : {meta->rsltFile, meta->rsltFile.FileName()})
        if (std::filesystem::is_regular_file(name.CStr(), ec)) return name;
    return String();
}

bool SameFile(const String& a, const String& b) { return KTools::SameFile(a.CStr(), b.CStr()); }

// Refuses a save that gives one file for two of its files (under one spelling or two, through a
// link): the one written last would replace the other, and the database would open on neither.
void RefuseOneFileTwice(const String& fdbName, const String& meshFileName, const String& rsltFileName)
{
    const std::pair<const char*, const String*> files[] = {
        {KParams::SaveFdbModelKeyword(KParams::kSfFileName), &fdbName},
        {KParams::SaveFdbModelKeyword(KParams::kSfMeshFileName), &meshFileName},
        {KParams::SaveFdbModelKeyword(KParams::kSfRsltFileName), &rsltFileName},
    };
    for (std::size_t i = 0; i < std::size(files); ++i) {
        for (std::size_t j = i + 1; j < std::size(files); ++j) {
            const String& first = *files[i].second;
            const String& second = *files[j].second;
            if (first.IsEmpty() || second.IsEmpty() || !SameFile(first, second)) continue;
            throw ExceptionBase(BadFilename::kCode,
                                String::Format(KTools::Translate("%s is both the %s and the %s of the save (%s): one "
                                                                 "file cannot hold both, and the database would open "
                                                                 "on neither; give each file its own name"),
                                               second.CStr(), files[i].first, files[j].first, first.CStr()));
        }
    }
}

// The error of a file that could not be read, with the system's reason for it (none for 0).
FileReadError ReadFailed(const String& file, int error)
{
    FileReadError failed(file);
    failed.reason = KTools::SystemErrorText(error);
    return failed;
}

// The copy of the results file `source` as the save's results file `target`, read through the
// system's calls: a read or a write that fails names the file and the system's reason (a full
// disk, an I/O error), never a file changed by another program.
void CopyResults(const String& source, KTools::AtomicFile& file, const String& target)
{
    const auto readFailed = [&](int error) { throw ReadFailed(source, error); };
    const int in = ::open(source.CStr(), O_RDONLY | O_CLOEXEC);
    if (in < 0) readFailed(errno);
    std::vector<char> data(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(in, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            readFailed(error);
        }
        if (n == 0) break;
        file.Stream().write(data.data(), n);
        if (!file.Good()) {
            ::close(in);
            throw BadFilename(target, file.Error());
        }
    }
    ::close(in);
    file.Stream().flush();
    if (!file.Good()) throw BadFilename(target, file.Error());
}

// Whether some crack-face node of the model has a contact pressure in results step 1.
bool CrackFaceContactPressure(const FemModel& model, const FemResults& results)
{
    KTools::Dict<int, int> crackNodes;
    model.CollectCrackNodes(crackNodes);
    const KTools::ResultsId step{1, -1};
    for (auto node = crackNodes.Begin(); node.Valid(); node.Next())
        if (results.HasResult(node.Key(), FemResults::kNodalGroup, FemResults::kContactPressure, step)) return true;
    return false;
}

// The SIF computation parameters a database file gets when none were read or set: thermal terms
// for results with temperatures (without such results: a model with temperature loads or a
// reference temperature), pressure terms for crack-face tractions on a model, crack-face contact
// for a model marked for it, or for parameters that had it on and results with contact
// pressures on the crack faces.
SifCompParams DefaultSifCompParams(const KELCore& core)
{
    SifCompParams params;
    const FemModel* model = core.CurrentModel();
    const FemResults* results = core.CurrentResults();
    double refTemp = 0.0;
    const bool hasRefTemp = model != nullptr && model->GetRefTemp(refTemp);
    if (results != nullptr && results->HasResultType(FemResults::kTemperature, FemResults::kNodalGroup))
        params.do_therm_terms = true;
    else if (model != nullptr)
        params.do_therm_terms = model->HasTempLoads() || (hasRefTemp && refTemp != 0.0);
    if (params.do_therm_terms && hasRefTemp) params.ref_temp = refTemp;

    if (model != nullptr) {
        const bool tractions = core.CrackTractions() && core.CrackTractions()->tractions.Count() > 0;
        params.do_press_terms = tractions || model->modelValues.Contains(String("crack_face_traction"));
        params.do_crack_face_contact =
            model->modelValues.Contains(String("crack_face_contact")) ||
            (core.StoredSifParams() && core.StoredSifParams()->do_crack_face_contact && results != nullptr &&
             CrackFaceContactPressure(*model, *results));
    }
    return params;
}

}  // namespace

void KELCore::SaveFdbModel(const String& fileName, const String& meshFileName, const String& rsltFileName,
                           const String& globalFileName, int analysisCode, const List<AnalysisFlags>& flags)
{
    ScopedTimer timer("Save .fdb file");
    KTools::Logger::Instance().Info("SaveFdbModel (%s)", fileName.CStr());
    // The session holds the saved case from the save on, as it held the case it opened: a second
    // program on it is refused naming this one. Its locks are taken before the save's own scope,
    // which would give them back at its end, and the old case's are released only once the save
    // is in place, so that the case is never free in between; a save that fails gives back what
    // it took and keeps the old case's.
    struct SavedCaseLocks {
        KELCore& core;
        const String& file;
        bool saved = false;
        ~SavedCaseLocks()
        {
            if (!file.IsEmpty()) core.KeepSessionLocks(saved, file);
        }
    } sessionLocksOfTheSave{*this, fileName};
    if (!fileName.IsEmpty()) HoldSessionLocks(fileName);
    // A database another process runs or writes is not written over under it; the lock is the
    // save's while it writes.
    const KTools::RunLockScope locks;
    if (!fileName.IsEmpty()) HoldRunLock(fileName, KTools::LockUse::kWrite, lockOwner);
    if (recordingOn) {
        recorder.BeginCommand("SaveFdbModel");
        recorder.AddFileArg(KParams::SaveFdbModelKeyword(KParams::kSfFileName), fileName);
        recorder.AddFileArg(KParams::SaveFdbModelKeyword(KParams::kSfMeshFileName), meshFileName);
        recorder.AddFileArg(KParams::SaveFdbModelKeyword(KParams::kSfRsltFileName), rsltFileName);
        if (globalFileName.Length() > 0)
            recorder.AddFileArg(KParams::SaveFdbModelKeyword(KParams::kSfGlobalFileName), globalFileName);
        recorder.AddRawArg(KParams::SaveFdbModelKeyword(KParams::kSfAnalysisCode),
                           RecordedModelTypeName(analysisCode), Recorder::STRING);
        if (flags.Count() > 0) recorder.AddArg(KParams::SaveFdbModelKeyword(KParams::kSfFlags), FlagNames(flags));
        recorder.EndCommand();
    }

    // No file of the case may be the uncracked model's: the database would name the cracked mesh
    // as its uncracked model, or the model itself would be replaced.
    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheModel(meshFileName);
    RefuseWritingOverTheModel(rsltFileName);
    // Nor may the mesh be the open case's database or results, or the results its database;
    // nor may the save give one file twice, or replace a database of another case.
    RefuseWritingOverTheCase(fileName, CaseFile::kDatabase);
    RefuseWritingOverTheCase(meshFileName, CaseFile::kMesh);
    RefuseWritingOverTheCase(rsltFileName, CaseFile::kResults);
    RefuseOneFileTwice(fileName, meshFileName, rsltFileName);
    // A mesh or results file another case's database owns is written only with the very bytes
    // it holds (a growth's last step saved under the growth's name with that step's files): any
    // other text would leave that case unable to open, and the save is refused before its files
    // go in place. The results file is written only when the results come from another file.
    const String source = ReadableResultsFile(analysisMeta.get());
    const std::optional<KTools::FileFingerprint> readPrint =
        ResultsReadPrint(analysisMeta ? analysisMeta->rsltFile : String());
    const bool resultsSaved = !rsltFileName.IsEmpty() && !source.IsEmpty() &&
                              source.Extension().ToUpper() == rsltFileName.Extension().ToUpper() && readPrint;
    const String meshOwner = AnotherCaseOwning(meshFileName, fileName);
    const String resultsOwner =
        resultsSaved && !SameFile(source, rsltFileName) ? AnotherCaseOwning(rsltFileName, fileName) : String();
    const auto refuseUnlessHeld = [](const String& owner, const String& file, const KTools::FileFingerprint& text) {
        if (owner.IsEmpty()) return;
        const std::optional<KTools::FileFingerprint> held = KTools::FingerprintOfFile(file.CStr());
        if (!held || *held != text) throw ExceptionBase(BadFilename::kCode, owner);
    };
    // A save of this database cut off before: the files of the last complete save come back
    // first, so that this save keeps those and not the files of the unfinished save.
    if (const std::optional<SavedPrints> saved = ReadSavedPrints(fileName)) {
        if (saved->mesh && KTools::FileExists((meshFileName + kLastSavedMeshTag).CStr()))
            TakeLastCompletePair(fileName, meshFileName, *saved->mesh);
        if (saved->results && !rsltFileName.IsEmpty() && KTools::FileExists((rsltFileName + kLastSavedMeshTag).CStr()))
            TakeLastCompletePair(fileName, rsltFileName, *saved->results, "results");
    }

    // Every file is written to a temporary and put in place together at the end: a save that
    // fails anywhere leaves the database, results and mesh of the last save as they were.
    std::unique_ptr<KTools::AtomicFile> fdbFile = OpenOutputFile(fileName, CaseFile::kDatabase);
    std::unique_ptr<KTools::AtomicFile> meshFile = OpenOutputFile(meshFileName, CaseFile::kMesh);
    std::unique_ptr<CodeWrapper> wrapper = WrapperFor(analysisCode, meshFileName);

    // The database names a results file only when the core's results were read from a file and
    // that file still holds what was read: those bytes are copied to the name asked for when it
    // is another file. A file written since (another run of the job) is not this session's
    // results and is refused; results of another format than the name's (another code's) cannot
    // go with it; nor can none.
    String savedResults;
    std::optional<KTools::FileFingerprint> savedResultsPrint;
    std::unique_ptr<KTools::AtomicFile> resultsFile;
    if (!rsltFileName.IsEmpty() && !source.IsEmpty()) {
        if (source.Extension().ToUpper() != rsltFileName.Extension().ToUpper()) {
            KTools::Logger::Instance().Warning("%s (%s)", KTools::Translate("The results are of another format and are not saved with the database"),
                                               source.CStr());
        } else if (!readPrint) {
            KTools::Logger::Instance().Warning(
                "%s (%s)",
                KTools::Translate("The results were not read from this file in this session and are not saved with "
                                  "the database"),
                source.CStr());
        } else {
            const auto refuseChanged = [&](const KTools::FileFingerprint& now) {
                throw ExceptionBase(kResultsOfAnotherSave,
                                    String::Format("%s holds %llu bytes, hash %s, not the results read from it (%llu "
                                                   "bytes, hash %s): another program wrote it since; open the case "
                                                   "again to save what it holds",
                                                   source.CStr(), static_cast<unsigned long long>(now.bytes),
                                                   now.HashText().c_str(),
                                                   static_cast<unsigned long long>(readPrint->bytes),
                                                   readPrint->HashText().c_str()));
            };
            savedResults = rsltFileName;
            savedResultsPrint = readPrint;
            if (!SameFile(source, rsltFileName)) {
                resultsFile = OpenOutputFile(rsltFileName, CaseFile::kResults);
                CopyResults(source, *resultsFile, rsltFileName);
                // Copied whole: bytes other than those read are another program's.
                const KTools::FileFingerprint copied = resultsFile->Fingerprint();
                if (copied != *readPrint) refuseChanged(copied);
            } else {
                errno = 0;
                const std::optional<KTools::FileFingerprint> now = KTools::FingerprintOfFile(source.CStr());
                if (!now) throw ReadFailed(source, errno);
                if (*now != *readPrint) refuseChanged(*now);
            }
        }
    }

    AnalysisMeta meta = analysisMeta ? *analysisMeta : AnalysisMeta();
    meta.analType = analysisCode;
    meta.meshFile = meshFileName;
    meta.rsltFile = savedResults;
    if (globalFileName.Length() > 0) meta.globalFile = globalFileName;

    if ((modelState & kStateSifParams) == 0) sifCompParams = std::make_unique<SifCompParams>(DefaultSifCompParams(*this));

    // The body writer keeps a copy of the file's metadata as the core's; this command leaves the
    // core's own as it was, and the save's line in the history summary goes with a failed save.
    const HistorySummary summary = historySummary;
    std::unique_ptr<AnalysisMeta> ownMeta = std::move(analysisMeta);
    std::ostringstream body;
    try {
        WriteFdbSections(body, fileName, meta);
    } catch (...) {  // whatever ends it: the state put back, then passed on
        analysisMeta = std::move(ownMeta);
        historySummary = summary;
        throw;
    }
    analysisMeta = std::move(ownMeta);
    modelName = fileName.FileName();

    ApplyCrackTractions(false);
    wrapper->WriteModel(meshFileName, meshFile->Stream(), model.get(), 0, this, kFullModelWrite);

    // The database ends with the fingerprints of the mesh and results beside it and of its own
    // text: they open only together and only as saved. No file goes in place unless all were
    // written whole, and the case is replaced as one: a save cut off anywhere leaves the old case
    // or the new one to open.
    try {
        meshFile->Stream().flush();
        refuseUnlessHeld(meshOwner, meshFileName, meshFile->Fingerprint());
        if (resultsFile) refuseUnlessHeld(resultsOwner, rsltFileName, resultsFile->Fingerprint());
        WriteDatabaseEnd(fdbFile->Stream(), body.str(), meshFile->Fingerprint(), savedResultsPrint);
        if (!fdbFile->Good()) throw BadFilename(fileName, fdbFile->Error());
        if (!meshFile->Good()) throw BadFilename(meshFileName, meshFile->Error());
        List<SaveCompanion> companions;
        if (resultsFile) companions.Append(SaveCompanion{resultsFile.get(), rsltFileName});
        companions.Append(SaveCompanion{meshFile.get(), meshFileName});
        CommitDatabaseWith(*fdbFile, fileName, companions);
    } catch (const std::exception&) {
        historySummary = summary;
        throw;
    }
    // A run of this job killed before its end left its last good case aside; this save is newer,
    // so that case is no longer one to put back. The database's aside goes first: without it the
    // next run keeps what it finds. A failed run's mark goes too: the database is the user's now.
    std::error_code ec;
    for (const String& name : {fileName, meshFileName}) std::filesystem::remove((name + kLastGoodRunTag).CStr(), ec);
    std::filesystem::remove((fileName + kUnfinishedRunTag).CStr(), ec);
    caseDatabase = fileName;
    // Saved: a second save in a row leaves the model saved too.
    modelState &= ~kStateChanged;
    // The case is on the disk whole: the session's locks become the saved case's.
    sessionLocksOfTheSave.saved = true;
}

void KELCore::SaveMeshModel(const String& fileName, int modelType, const List<AnalysisFlags>& flags)
{
    KTools::Logger::Instance().Info("SaveMeshModel (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("SaveMeshModel");
        recorder.AddFileArg(KParams::SaveMeshModelKeyword(KParams::kSmFileName), fileName);
        recorder.AddRawArg(KParams::SaveMeshModelKeyword(KParams::kSmModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        if (flags.Count() > 0) recorder.AddArg(KParams::SaveMeshModelKeyword(KParams::kSmFlags), FlagNames(flags));
        recorder.EndCommand();
    }
    std::unique_ptr<KTools::AtomicFile> out = OpenOutputFile(fileName);
    const String globalName = analysisMeta ? analysisMeta->globalFile : String();
    const bool merge = globalName.Length() > 0 && std::find(flags.begin(), flags.end(), kNoMerge) == flags.end();
    std::unique_ptr<CodeWrapper> wrapper = WrapperFor(modelType, fileName);

    if (!merge) {
        wrapper->WriteModel(fileName, out->Stream(), model.get(), 0, this, kFullModelWrite);
    } else {
        std::unique_ptr<FemModel> global;
        {
            std::ifstream in;
            OpenInputFile(in, globalName);
            const List<KTools::FileName> noExtraFiles;
            global = wrapper->ReadModelWithExtras(globalName, in, &noExtraFiles, kGlobalReadMode, kNoMeshChecks);
        }
        if (!global) throw FileReadError(globalName);
        // The join replaces the core's id maps with its own; this save leaves the core's.
        std::unique_ptr<KTools::Dict<int, int>> ownNodeMap = std::move(nodeMap);
        std::unique_ptr<KTools::Dict<int, int>> ownElementMap = std::move(elementMap);
        AnalysisOptions options;
        std::unique_ptr<FemModel> merged;
        try {
            merged = wrapper->ConnectGlobalLocal(model.get(), std::move(global), &options, this);
        } catch (...) {  // whatever ends it: the state put back, then passed on
            nodeMap = std::move(ownNodeMap);
            elementMap = std::move(ownElementMap);
            throw;
        }
        nodeMap = std::move(ownNodeMap);
        elementMap = std::move(ownElementMap);
        // A code that joins no models (OxBOLT) cannot save a merged model.
        if (!merged) throw ExceptionBase(kUnsupportedModelType, fileName);
        merged->AddCftFixedBcs();
        wrapper->WriteModel(fileName, out->Stream(), merged.get(), 0, this, kFullModelWrite);
    }
    CommitSave(*out, fileName);
}

}  // namespace KCore
