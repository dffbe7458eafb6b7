#include "core/app/code_wrapper.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <locale>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/inserted_model_check.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/sif_comp_params.hpp"
#include "coupling/model_merger.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/stop_signals.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {

using KTools::String;
namespace fs = std::filesystem;

namespace {

constexpr int kCannotExecute = 102;  // "Cannot execute program file (%s)"

// Whether an executable text holds a name at all: blanks and double quotes alone name nothing.
bool NamesAProgram(const String& executable)
{
    for (int i = 0; i < executable.Length(); ++i) {
        const char c = executable.CharAt(i);
        if (c != ' ' && c != '\t' && c != '"') return true;
    }
    return false;
}

}  // namespace

String ModelTypeName(int code)
{
    // The words of the model type rows; the two that name no analysis code are no code's name.
    if (code == kModelUnknown || code == kModelFdb) return String();
    return KParams::kModelTypeWords.WordOf(code);
}

String RecordedModelTypeName(int code)
{
    const String name = KParams::kModelTypeWords.WordOf(code);
    return name.Length() > 0 ? name : String::Format("%d", code);
}

int ModelTypeFromName(const String& name)
{
    const KParams::WordCode* word = KParams::kModelTypeWords.Find(name);
    return word != nullptr && !ModelTypeName(word->code).IsEmpty() ? word->code : kModelUnknown;
}

namespace {

// The wrappers' library installs the factory (InstallCodeWrappers): the codes' wrappers sit
// above the core, which reaches them only through this interface.
CodeWrapper::Factory g_factory = nullptr;

}  // namespace

void CodeWrapper::SetFactory(Factory factory) { g_factory = factory; }

std::unique_ptr<CodeWrapper> CodeWrapper::Create(int model_type)
{
    return g_factory ? g_factory(model_type) : nullptr;
}

std::unique_ptr<CodeWrapper> WrapperFor(int modelType, const KTools::String& detail)
{
    constexpr int kUnsupportedModelType = 141;  // "Unsupported model type (%s)"
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, detail);
    return wrapper;
}

void CodeWrapper::TransferLoadSteps(KTools::FemModel* global_model, KTools::FemModel* local_model)
{
    if (!global_model || !local_model) return;
    KTools::ModelMerger merger;
    merger.TransferLoadSteps(*global_model, *local_model);
}

CodeWrapper::FemModelPtr CodeWrapper::JoinGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                                      AnalysisOptions* options, KELCore* core)
{
    if (!local_model || !global_model) return std::make_unique<KTools::FemModel>();
    KTools::ModelMerger merger;
    // The user's merge tolerance decides which cut nodes are one.
    if (options) merger.mergeTolerance = options->merge_tol;
    const bool keepApart = !options || options->connection_type != 0;
    // A global model the cut wrote names its cut surface; one of the user's own may not, and
    // then the global nodes the merge matched local ones to are that surface. It is the global
    // model's own, taken before the local model's sets go into it.
    KTools::FemModel::IdSet cut;
    const KTools::FemModel::IdSet* named = global_model->FindNodeSet("GLOBAL_CONNECT_SURF");
    if (named != nullptr) {
        KTools::List<int> ids;
        named->GetIds(ids, true);
        cut.AddIds(ids, true);
    }
    // The merged model is the global model itself, the local model merged into it.
    FemModelPtr merged = std::move(global_model);
    merger.MergeCrackedLocal(*local_model, *merged, keepApart);
    // Merged, the two meshes must meet face to face and node for node on the cut surface: a
    // cracked local model whose mesher did not keep the global model's faces there (a face left
    // open, or split into faces the rest does not have), or whose quadratic faces meet linear
    // global ones (their mid-side nodes held by nothing across the cut), would be solved with the
    // load carried across the cut in part or not at all.
    if (named == nullptr)
        for (auto it = merger.localToGlobal.Begin(); it.Valid(); it.Next()) cut.AddId(it.Value());
    if (!keepApart && cut.Count() > 0) {
        KTools::List<int> first;
        if (const int unshared = KTools::ModelMerger::UnsharedCutFaces(*merged, cut, &first); unshared > 0) {
            String corners;
            for (const int id : first) corners += String::Format(corners.Length() > 0 ? ", %d" : "%d", id);
            throw ExceptionBase(kCutSurfaceNotShared,
                                String::Format("%d faces of the cut surface are not shared node for node: the "
                                               "local mesh does not keep the cut surface's faces, or its mid-side "
                                               "nodes meet a linear global mesh; the first at nodes %s",
                                               unshared, corners.CStr()));
        }
    }
    // The rest of the model goes into the analysis as it was: a merge that lost or changed an
    // element outside the local model (a local element under a global one's id) would solve
    // another model than the user's.
    if (merger.changedGlobalElement.Length() > 0)
        throw ExceptionBase(kCutSurfaceNotShared, String::Format("the merged model does not keep the global model's %s",
                                                                 merger.changedGlobalElement.CStr()));
    if (core) {
        ModelsOf(*core).nodeMap = std::make_unique<KTools::Dict<int, int>>(merger.nodeMap);
        ModelsOf(*core).elementMap = std::make_unique<KTools::Dict<int, int>>(merger.elementMap);
    }
    return merged;
}

void CodeWrapper::ClearCrackFaceLoads(KTools::FemModel* model)
{
    if (!model || model->loadSteps.Count() == 0) return;
    auto& values = model->loadSteps[model->loadSteps.Count() - 1].values.Ensure();
    values.Insert("delete_sfe", std::make_unique<KTools::FemModel::ValueString>("all,all,all"));
    values.Insert("delete_force", std::make_unique<KTools::FemModel::ValueString>("all,all,all"));
}

String CodeWrapper::ResultsDbName(const String&) { return String(); }

String CodeWrapper::JobBase(const String& job_file, bool growth_step, int step)
{
    const String base = job_file.StripExtension();
    return growth_step ? NumberFileName(base, step, "STEP") : base;
}

namespace {

// The first line of the mark of a database its run has not finished; the second, once the
// database is written, holds its fingerprint as "bytes hash". A last line kCodeFilesAsideLine
// says that the run had set every file of the code's from the last good case aside before the
// code started: a file standing under one of those names without an aside is then the unfinished
// run's, never the last good case's.
constexpr const char* kUnfinishedHeading = "KEL_UNFINISHED_RUN: the database of this name without its last tag";
constexpr const char* kCodeFilesAsideLine = "CODE_FILES_ASIDE";

// Saves the mark of `database` as its run's own, with the database's fingerprint when given.
// 0, or the system's error number when the mark cannot be saved.
int MarkUnfinished(const std::string& database, const std::optional<KTools::FileFingerprint>& print,
                   bool codeFilesAside)
{
    KTools::AtomicFile mark(database + KELCore::kUnfinishedRunTag);
    std::ostream& out = mark.Stream();
    out.imbue(std::locale::classic());
    out << kUnfinishedHeading << '\n';
    if (print) out << print->bytes << ' ' << print->HashText() << '\n';
    if (codeFilesAside) out << kCodeFilesAsideLine << '\n';
    if (mark.Commit()) return 0;
    return mark.Error() != 0 ? mark.Error() : EIO;
}

// What the mark of `database` says; nullopt when there is none.
struct UnfinishedMark {
    std::optional<KTools::FileFingerprint> print;  // the database's, when the mark holds one that reads
    bool codeFilesAside = false;
};

std::optional<UnfinishedMark> ReadUnfinishedMark(const std::string& database)
{
    const std::string name = database + KELCore::kUnfinishedRunTag;
    std::error_code ec;
    if (!fs::exists(name, ec)) return std::nullopt;
    UnfinishedMark mark;
    std::ifstream in(name, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return mark;
    while (std::getline(in, line)) {
        if (line == kCodeFilesAsideLine) {
            mark.codeFilesAside = true;
            continue;
        }
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        unsigned long long bytes = 0;
        std::string hash;
        if (mark.print || !(fields >> bytes >> hash)) continue;
        if (const std::optional<std::uint64_t> parsed = KTools::FileFingerprint::ParseHash(hash)) {
            mark.print = KTools::FileFingerprint{};
            mark.print->bytes = bytes;
            mark.print->hash = *parsed;
        }
    }
    return mark;
}

// Whether `database` is marked as a run's that has not finished. A mark without a fingerprint
// (its run stopped before the database was in place, or a mark that does not read) holds for
// whatever stands under the name; one whose fingerprint is not the database's is of a database
// put there since (a copy of another case), and holds for nothing.
bool MarkedUnfinished(const std::string& database)
{
    const std::optional<UnfinishedMark> mark = ReadUnfinishedMark(database);
    if (!mark) return false;
    if (!mark->print) return true;
    const std::optional<KTools::FileFingerprint> found = KTools::FingerprintOfFile(database);
    return found && found->bytes == mark->print->bytes && found->hash == mark->print->hash;
}

std::string JoinedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

// The database, mesh and results of a job's last good run while a new run writes the job's
// files: put back unless the run is kept. The database is kept by a hard link, which costs
// nothing, as its save puts a new file in its place; the deck is rewritten in place (opened with
// truncation), where a link would see the new text, so it is copied. Both asides are saved as
// every file is (a temporary, synced, renamed), so a kill or a full disk never leaves a part of
// one under its name. The results need neither: the run moves them to ".old" before the code
// writes new ones, and the keeper moves them back. The code's other files of an earlier run (its
// data file, output database, status file) are renamed aside before it starts, as its results
// are: a code that fails before it writes them, or returns before its job ran, leaves none, and
// the run never takes the earlier run's for its own. They go back with the case, and go when the
// new run is kept. The stop signals are caught meanwhile, so that
// a signal ends the code and puts the files back before the process goes. Once the asides are
// made, and before the run writes any file of its own, it marks the job's database as a run's that
// has not finished (KELCore::kUnfinishedRunTag), and only its end or the put-back of the last good
// case takes the mark away: a database that runs put in place and never finished is no good case
// to keep or to put back, so that after runs that all failed none is claimed. A run that nothing
// could put right (SIGKILL, a lost machine, at any moment) leaves the database's aside and the
// mark both: the next run of the job takes the asides as its last good case, wherever the killed
// run stopped, and never moves a file over one of them. The last good results are those the kept
// database names by their fingerprint, under ".old" or still under their name; a file of the code's
// that stands without an aside is the killed run's once the mark says the run had set the code's
// files aside, and is removed, never taken for the last good case's. An aside without the mark is
// left from a run that had finished (its end removes the mark first) or that stopped before it
// wrote anything: what stands is the last good case. A save of the case by the user removes the
// asides (the save is newer). Nothing is put back
// unless the kept database reads as saved and the mesh and results it names by their
// fingerprints are there, kept aside or still in place as the run found them (a deck whose copy
// aside failed, written again the same): a case that cannot be proven whole stays aside, and the
// folder as the run left it. A whole case whose files cannot all take their names again is
// named, file by file, with the way to open it.
class CodeWrapper::LastGoodRun {
public:
    /// `hasCase`: the job has a database, or a kept aside of one, that the run may replace.
    LastGoodRun(const std::string& database, const std::string& mesh, const std::string& results, bool hasCase)
        : database_(database), mesh_(mesh), results_(results), before_(FolderEntries(database))
    {
        std::error_code ec;
        const std::optional<UnfinishedMark> mark = ReadUnfinishedMark(database);
        interrupted_ = mark && fs::is_regular_file(database + kAsideTag, ec);
        noGoodCase_ = !hasCase || (!interrupted_ && MarkedUnfinished(database));
        if (noGoodCase_) return;
        if (interrupted_) {
            KTools::Logger::Instance().Warning(
                "An earlier run of %s did not finish: its last good case, kept aside as %s%s, stays the one to "
                "put back",
                database.c_str(), database.c_str(), kAsideTag);
            // Its code files stand aside as it set them, and this run's mark says so as its did.
            codeFilesAside_ = mark->codeFilesAside;
        }
        KeepAside(database, false);
        KeepAside(mesh, true);
        if (interrupted_) FindInterruptedResults();
        // From here on a kill leaves the asides and the mark: the next run keeps the asides.
        if (Kept(database_) && !interrupted_) Mark(std::nullopt);
    }
    LastGoodRun(const LastGoodRun&) = delete;
    LastGoodRun& operator=(const LastGoodRun&) = delete;
    ~LastGoodRun()
    {
        if (done_) return;
        // A stop may be what ended the run: the proof and the put-back must not stop at it.
        const KTools::CancelChecksOffScope puttingRight;
        PutRight();
        if (cancelled_) RemoveFilesOfTheRun();
    }
    /// The user cancelled the run: besides the put-back, the files the run made go.
    void Cancelled() { cancelled_ = true; }
    /// A file the run writes beside its database under a name not of the job (a results
    /// script): a file of the run, when it was not there before the run.
    void Made(const std::string& fileName) { made_.push_back(fileName); }
    /// The run is about to put its own database in place: until the run has finished, a mark
    /// beside it says so.
    void DatabaseToBeWritten() { Mark(std::nullopt); }
    /// The run's own database is in place: the mark names it by its fingerprint.
    void DatabaseWritten()
    {
        databaseReplaced_ = true;
        Mark(KTools::FingerprintOfFile(database_));
    }
    
    /// The earlier results of the job, `results` (the run's own name for them), go to ".old"
    /// before the code writes new ones, so that the run reads only what its code wrote; they go
    /// back with the rest. After an interrupted run whose last good results are under ".old"
    /// already, those stay, and what stands under the name is the interrupted run's and goes.
    void SetResultsAside(const std::string& results)
    {
        std::error_code ec;
        if (goodResultsAside_) {
            if (fs::exists(fs::symlink_status(results, ec)) && !fs::remove(results, ec) && ec) Refuse(results, ec);
            return;
        }
        if (!WrapperSupport::Opens(results.c_str()) || !MoveFile(results.c_str(), (results + ".old").c_str())) return;
        moved_.emplace_back(results, results + ".old");
    }
    /// Files the code writes for the job: those it judges and reads (set aside before it starts)
    /// and the others it may write under the job's name. From then on a cancel removes only
    /// named files.
    void CodeFiles(const std::vector<std::string>& judged, const std::vector<std::string>& others)
    {
        codeFiles_ = judged;
        for (const std::vector<std::string>* list : {&judged, &others})
            for (const std::string& file : *list) named_.insert(fs::path(file).filename().string());
    }
    /// The code is about to start: nothing of an earlier run stands under its judged names, and
    /// the mark says so (a file standing without an aside after a kill is then the killed run's).
    void SetCodeFilesAside()
    {
        for (const std::string& file : codeFiles_)
            if (std::find(setAside_.begin(), setAside_.end(), file) == setAside_.end()) SetAside(file);
        if (codeFilesAside_ || codeFiles_.empty()) return;
        codeFilesAside_ = true;
        Mark(print_);
    }
    /// The new run ran: its files stay and the old ones go, the database's aside last, since
    /// while it is there the next run takes the asides for the last good case.
    void Keep()
    {
        done_ = true;
        std::error_code ec;
        fs::remove(database_ + KELCore::kUnfinishedRunTag, ec);
        for (const std::string& file : setAside_) fs::remove(file + kAsideTag, ec);
        for (auto file = kept_.rbegin(); file != kept_.rend(); ++file) fs::remove(*file + kAsideTag, ec);
    }

private:
    // Where each file of the last good case is held (its aside, its ".old" or its own name; empty
    // for a file the case has not), or why the kept files are not one whole case.
    struct GoodCase {
        std::string database;
        std::string mesh;
        std::string results;
        std::string unproven;
    };

    // The names in the database's folder now (none when it cannot be listed).
    static std::set<std::string> FolderEntries(const std::string& database)
    {
        std::set<std::string> names;
        std::error_code ec;
        const fs::path folder = fs::path(database).parent_path();
        for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
             it.increment(ec))
            names.insert(it->path().filename().string());
        return names;
    }

    // Whether `name` is a file of the job: a file the run said it made, the mark of its
    // unfinished database, and, when the code named its files, those and the run's database, deck
    // and results; else its stem (or the stem's "_full" deck) and one extension. The lock files,
    // the asides of the last good case and any other job's files are not.
    bool OfTheRun(const std::string& name) const
    {
        if (std::find(made_.begin(), made_.end(), name) != made_.end()) return true;
        const std::string database = fs::path(database_).filename().string();
        if (name == database + KELCore::kUnfinishedRunTag) return true;
        // A code that named its files: those and the run's own, and no other file of the job's
        // name (another program's, written meanwhile).
        if (!named_.empty())
            return named_.count(name) != 0 || name == database || name == fs::path(mesh_).filename().string() ||
                   (!results_.empty() && name == fs::path(results_).filename().string());
        const std::string stem = fs::path(database_).stem().string();
        for (const std::string& own : {stem + ".", stem + "_full."}) {
            if (name.size() <= own.size() || name.compare(0, own.size(), own) != 0) continue;
            const std::string extension = name.substr(own.size());
            if (extension.find('.') == std::string::npos && extension != "kel-lock") return true;
        }
        return false;
    }

    // A cancelled run leaves no file it made: every regular file of the run in the database's
    // folder that was not there when the run started goes (what was there stays, put back or as
    // the run left it). Says which went.
    void RemoveFilesOfTheRun()
    {
        std::error_code ec;
        const fs::path folder = fs::path(database_).parent_path();
        std::vector<fs::path> made;
        for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code kind;
            if (before_.count(name) != 0 || !OfTheRun(name) || !fs::is_regular_file(it->symlink_status(kind)))
                continue;
            made.push_back(it->path());
        }
        std::sort(made.begin(), made.end());
        std::string removed;
        for (const fs::path& file : made) {
            std::error_code gone;
            if (!fs::remove(file, gone) && gone) {
                KTools::Logger::Instance().Warning("%s (%s: %s)",
                                                   KTools::Translate("A file of the cancelled run cannot be removed"),
                                                   file.string().c_str(), gone.message().c_str());
                continue;
            }
            removed += (removed.empty() ? "" : ", ") + file.filename().string();
        }
        if (!removed.empty())
            KTools::Logger::Instance().Warning("%s (%s)",
                                               KTools::Translate("The run was cancelled: the files it made are removed"),
                                               removed.c_str());
    }

    // The put-back of the last good case after a run that did not finish, or the word that
    // there is none.
    void PutRight()
    {
        auto& log = KTools::Logger::Instance();
        std::error_code ec;
        if (noGoodCase_) {
            // A run that ended before it wrote a database leaves none to mark.
            if (!fs::exists(database_, ec)) fs::remove(database_ + KELCore::kUnfinishedRunTag, ec);
            // The code's earlier files were of no good case: what the failed code wrote in their
            // place stays for the user to read, and where it wrote nothing (or the run was
            // cancelled, which leaves nothing it made) they take their names again.
            for (const std::string& file : setAside_) {
                if (!cancelled_ && fs::exists(fs::symlink_status(file, ec)))
                    fs::remove(file + kAsideTag, ec);
                else
                    fs::rename(file + kAsideTag, file, ec);
            }
            // The user's stop is no failure: it is told as the other stops are.
            if (cancelled_)
                log.Info("%s (%s)",
                         KTools::Translate("The run was cancelled, and no earlier good case of the job exists"),
                         database_.c_str());
            else
                log.Warning("%s (%s)",
                            KTools::Translate("The run did not finish, and no earlier good case of the job exists: "
                                              "nothing was put back"),
                            database_.c_str());
            return;
        }
        // The database in place is still the one the run found, which was no unfinished run's.
        if (!databaseReplaced_ && !interrupted_) fs::remove(database_ + KELCore::kUnfinishedRunTag, ec);
        const GoodCase found = Find();
        if (!found.unproven.empty()) {
            std::string asides;
            for (const std::string& file : kept_) asides += (asides.empty() ? "" : ", ") + file + kAsideTag;
            for (const auto& [from, to] : moved_) asides += (asides.empty() ? "" : ", ") + to;
            for (const std::string& file : setAside_) asides += (asides.empty() ? "" : ", ") + file + kAsideTag;
            log.Warning("%s (%s); %s (%s)",
                        KTools::Translate("The run did not finish, and its last good case cannot be proven whole"),
                        found.unproven.c_str(),
                        KTools::Translate("nothing was put back: the folder stays as the run left it, and the kept "
                                          "files stay as they are"),
                        asides.c_str());
            return;
        }
        PutBack(found);
    }

    // Before the kept database `held` takes its name again: the mark is to hold for the
    // unfinished run's database standing there now and for nothing else, so that a kill between
    // the return and the mark's removal leaves the last good case in place, not one taken for an
    // unfinished run's. A database in place that is the kept one itself needs no mark at all.
    void MarkForTheDatabasesReturn(const std::string& held)
    {
        std::error_code ec;
        if (!fs::exists(database_, ec) || fs::equivalent(held, database_, ec)) {
            fs::remove(database_ + KELCore::kUnfinishedRunTag, ec);
            return;
        }
        if (const std::optional<KTools::FileFingerprint> standing = KTools::FingerprintOfFile(database_))
            Mark(standing);
    }

    void KeepAside(const std::string& file, bool copy)
    {
        std::error_code ec;
        const std::string aside = file + kAsideTag;
        // An interrupted run's aside is the only copy of the last good file: kept as it is.
        if (interrupted_ && fs::is_regular_file(aside, ec)) {
            kept_.push_back(file);
            return;
        }
        if (!fs::is_regular_file(file, ec)) return;
        errno = 0;
        const bool keptAside =
            copy ? KTools::AtomicFile::CopyFile(file, aside) : KTools::AtomicFile::KeepCopy(file, aside);
        if (!keptAside) {
            // Nothing can be kept: the run goes on as it always did, saying so.
            KTools::Logger::Instance().Warning("%s (%s: %s)", KTools::Translate("Cannot keep the last run's files"),
                                               file.c_str(), KTools::SystemErrorText(errno).CStr());
            return;
        }
        kept_.push_back(file);
    }

    void Mark(const std::optional<KTools::FileFingerprint>& print)
    {
        print_ = print;
        const int error = MarkUnfinished(database_, print, codeFilesAside_);
        if (error == 0 || markWarned_) return;
        markWarned_ = true;
        KTools::Logger::Instance().Warning(
            "Cannot mark %s as the database of a run that has not finished (%s%s: %s): should this run fail, the "
            "next run of the job takes it for a good case",
            database_.c_str(), database_.c_str(), KELCore::kUnfinishedRunTag, KTools::SystemErrorText(error).CStr());
    }

    bool Kept(const std::string& file) const { return std::find(kept_.begin(), kept_.end(), file) != kept_.end(); }

    // A file the code writes for the job (its data file), renamed aside so that what stands under
    // the name after the run is the code's own; raises KCore::BadFilename naming the file when it
    // cannot be moved.
    void SetAside(const std::string& file)
    {
        std::error_code ec;
        const std::string aside = file + kAsideTag;
        const bool standing = fs::is_regular_file(fs::symlink_status(file, ec));
        if (interrupted_ && fs::is_regular_file(aside, ec)) {
            // The interrupted run had set the last good file aside: the one in place is that run's.
            if (standing && !fs::remove(file, ec) && ec) Refuse(file, ec);
            setAside_.push_back(file);
            return;
        }
        if (interrupted_ && codeFilesAside_) {
            // The interrupted run had set every file of the last good case aside before its code
            // started: the last good case has none of this name, and the one in place is that run's.
            if (standing && !fs::remove(file, ec) && ec) Refuse(file, ec);
            return;
        }
        // An aside no run is holding is left from a run that was ended while it put back or kept.
        if (!standing) {
            fs::remove(aside, ec);
            return;
        }
        fs::rename(file, aside, ec);
        if (ec) Refuse(file, ec);
        setAside_.push_back(file);
    }

    // A file of the code that cannot be moved aside: the run would take it for its own.
    [[noreturn]] static void Refuse(const std::string& file, const std::error_code& ec)
    {
        BadFilename error(file.c_str());
        error.reason = String::Format(KTools::Translate("it stands from an earlier run and cannot be set aside (%s), "
                                                        "so that this run could take it for its own"),
                                      ec.message().c_str());
        throw error;
    }

    // Where the last good results are after an interrupted run: the kept database names them
    // by their fingerprint. Under ".old" (the interrupted run had moved them), they stay there
    // and nothing is moved over them; under their name, they go to ".old" as after a good run. A
    // database that names none takes ".old" for them when nothing stands under the name.
    void FindInterruptedResults()
    {
        if (results_.empty()) return;
        std::error_code ec;
        const std::string old = results_ + ".old";
        const std::optional<KELCore::SavedPrints> prints =
            KELCore::ReadSavedPrints((database_ + kAsideTag).c_str());
        if (!prints || !prints->results) {
            if (!fs::exists(results_, ec) && fs::is_regular_file(old, ec)) moved_.emplace_back(results_, old);
            return;
        }
        const std::optional<KTools::FileFingerprint> standing = KTools::FingerprintOfFile(results_);
        if (standing && *standing == *prints->results) return;
        // Not under the name: under ".old", or nowhere, and then nothing may go over ".old" either.
        goodResultsAside_ = true;
        if (fs::is_regular_file(old, ec)) moved_.emplace_back(results_, old);
    }

    GoodCase Find() const
    {
        GoodCase found;
        if (Kept(database_)) {
            found.database = database_ + kAsideTag;
        } else if (!databaseReplaced_) {
            found.database = database_;
        } else {
            found.unproven = database_ + " has no kept copy";
            return found;
        }
        const std::optional<KELCore::SavedPrints> prints = KELCore::ReadSavedPrints(found.database.c_str());
        if (!prints || !prints->sealed) {
            found.unproven = found.database + " carries no fingerprints to prove it by";
            return found;
        }
        if (!prints->whole) {
            found.unproven = found.database + " is not the text that was saved";
            return found;
        }
        const auto matches = [](const std::string& file, const KTools::FileFingerprint& print) {
            const std::optional<KTools::FileFingerprint> onDisk = KTools::FingerprintOfFile(file);
            return onDisk && *onDisk == print;
        };
        const std::string meshAside = mesh_ + kAsideTag;
        if (prints->mesh) {
            // The deck the run found stays where the run left it as it was: its copy aside failed,
            // and the run wrote the same deck again.
            if (Kept(mesh_) && matches(meshAside, *prints->mesh)) {
                found.mesh = meshAside;
            } else if (matches(mesh_, *prints->mesh)) {
                found.mesh = mesh_;
            } else {
                found.unproven = (Kept(mesh_) ? meshAside : mesh_) + " is not the mesh " + found.database +
                                 " was saved with";
                return found;
            }
        } else if (Kept(mesh_)) {
            found.mesh = meshAside;
        }
        if (prints->results) {
            for (const auto& [from, to] : moved_)
                if (found.results.empty() && matches(to, *prints->results)) found.results = to;
            if (found.results.empty() && !results_.empty() && matches(results_, *prints->results))
                found.results = results_;
            if (found.results.empty())
                found.unproven = "no kept results file is the one " + found.database + " was saved with";
        } else if (!moved_.empty()) {
            found.results = moved_.front().second;
        }
        return found;
    }

    // Gives the files of the proven case `found` their names again, the database last: until it
    // is back, its aside still says which case is the last good one, so it goes back only after
    // the rest did. Says which files are back, or where the case is and how to open it.
    void PutBack(const GoodCase& found)
    {
        auto& log = KTools::Logger::Instance();
        struct Part {
            std::string name;
            std::string held;
        };
        // In the order the case is named: the database, the deck, the results.
        Part parts[] = {{database_, found.database}, {mesh_, found.mesh}, {results_, found.results}};
        std::vector<std::string> back;
        std::vector<std::string> asTheyWere;
        bool whole = true;
        const auto putBack = [&](Part& part) {
            if (part.held.empty()) return;
            if (part.held == part.name) {
                asTheyWere.push_back(part.name);
                return;
            }
            std::error_code ec;
            if (whole && &part == &parts[0]) MarkForTheDatabasesReturn(part.held);
            if (whole) fs::rename(part.held, part.name, ec);
            if (!whole || ec) {
                if (ec)
                    log.Warning("Cannot put back %s (%s): the last good copy stays as %s", part.name.c_str(),
                                ec.message().c_str(), part.held.c_str());
                whole = false;
                return;
            }
            back.push_back(part.name);
            part.held = part.name;
        };
        // The code's files of the case first: they belong to it only while its database is back.
        // Once one is back a kill would leave it without an aside: the mark no longer says that
        // such a file is the unfinished run's.
        if (codeFilesAside_ && !setAside_.empty()) {
            codeFilesAside_ = false;
            Mark(print_);
        }
        std::vector<std::string> codeFilesBack;
        for (const std::string& file : setAside_) {
            std::error_code ec;
            fs::rename(file + kAsideTag, file, ec);
            if (ec)
                log.Warning("Cannot put back %s (%s): the last good copy stays as %s", file.c_str(),
                            ec.message().c_str(), (file + kAsideTag).c_str());
            else
                codeFilesBack.push_back(file);
        }
        putBack(parts[2]);
        putBack(parts[1]);
        putBack(parts[0]);
        std::error_code ec;
        if (whole) {
            // The case is in place: no mark, and no aside that is not part of it.
            fs::remove(database_ + KELCore::kUnfinishedRunTag, ec);
            for (const std::string& file : kept_) fs::remove(file + kAsideTag, ec);
            std::vector<std::string> named;
            for (const Part& part : parts)
                if (std::find(back.begin(), back.end(), part.name) != back.end()) named.push_back(part.name);
            named.insert(named.end(), codeFilesBack.begin(), codeFilesBack.end());
            std::string text;
            for (const std::string& name : named) text += (text.empty() ? "" : ", ") + name;
            if (named.empty()) {
                for (const std::string& name : asTheyWere) text += (text.empty() ? "" : ", ") + name;
                log.Warning("%s (%s)",
                            KTools::Translate("The run did not finish; the last good run's files stand as they were"),
                            text.c_str());
            } else if (asTheyWere.empty()) {
                log.Warning("%s (%s)", KTools::Translate("The run did not finish; the last good run's files are back"),
                            text.c_str());
            } else {
                log.Warning("%s (%s), %s %s",
                            KTools::Translate("The run did not finish; the last good run's files are back"),
                            text.c_str(), JoinedNames(asTheyWere).c_str(),
                            KTools::Translate(asTheyWere.size() == 1 ? "standing as it was" : "standing as they were"));
            }
            return;
        }
        // Whole, but not all under its names: where each file is, and the way to open it.
        std::vector<std::string> holders;
        std::vector<std::string> renames;
        for (const Part& part : parts) {
            if (part.held.empty()) continue;
            holders.push_back(part.held);
            if (part.held != part.name) renames.push_back(part.held + " to " + part.name);
        }
        std::string open = "OpenFdbModel(file_name='" + database_ + "', mesh_file='" + mesh_ + "'";
        if (!found.results.empty()) open += ", resp_file='" + results_ + "'";
        open += ")";
        log.Warning("%s %s; %s %s, %s %s",
                    KTools::Translate("The run did not finish, and its last good case could not all be put back: it "
                                      "is whole in"),
                    JoinedNames(holders).c_str(), KTools::Translate("to open it, rename"),
                    JoinedNames(renames).c_str(), KTools::Translate("then open it with"), open.c_str());
    }

    static constexpr const char* kAsideTag = KELCore::kLastGoodRunTag;
    const KTools::StopSignalScope stopSignals_;
    std::string database_;
    std::string mesh_;
    std::string results_;
    bool interrupted_ = false;
    bool noGoodCase_ = false;
    bool goodResultsAside_ = false;  // the last good results stand aside as ".old" already
    bool codeFilesAside_ = false;    // the code's files of the last good case are all aside
    std::optional<KTools::FileFingerprint> print_;  // the database's, as the mark holds it
    bool databaseReplaced_ = false;
    bool markWarned_ = false;
    std::vector<std::string> kept_;
    std::vector<std::pair<std::string, std::string>> moved_;
    std::vector<std::string> codeFiles_;  // the files the code writes that the run judges
    std::vector<std::string> setAside_;   // those of them of the earlier run, renamed aside
    std::set<std::string> named_;         // the names of every file the code writes for the job
    bool done_ = false;
    bool cancelled_ = false;
    std::set<std::string> before_;    // the names in the database's folder when the run started
    std::vector<std::string> made_;   // names of the run's files beside the database, not of the job
};

void HoldRunLock(const String& path, KTools::LockUse use, KTools::RunLockOwner owner)
{
    // A folder that is not there takes no file at all: the file is named, as a write there
    // would name it, rather than blamed on the file system's links.
    std::error_code ec;
    const fs::path folder = fs::path(path.CStr()).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) throw BadFilename(path);
    try {
        KTools::HoldRunLock(path.CStr(), use, owner);
    } catch (const KTools::RunLockHeld& held) {
        // A name that reaches the case through symbolic links says which case it reached.
        const std::string target = KTools::RunLockTarget(path.CStr());
        const String reached =
            target == path.CStr() ? String() : String::Format(" (through symbolic links, %s)", target.c_str());
        throw ExceptionBase(BadFilename::kCode,
                            String::Format("%s%s is held by another run: %s (lock file %s); run again once that run "
                                           "has ended, or remove the lock file if that process is gone",
                                           path.CStr(), reached.CStr(), held.Holder().c_str(),
                                           held.LockFile().empty() ? KTools::RunLockFile(path.CStr()).c_str()
                                                                   : held.LockFile().c_str()));
    } catch (const KTools::RunLockUnavailable& none) {
        // The advice follows the cause: a full disk or a folder closed to writing is not helped
        // by another file system's links.
        const std::string lockFolder = fs::absolute(fs::path(none.LockFile()), ec).parent_path().string();
        String advice;
        if (none.Errno() == ENOSPC || none.Errno() == EDQUOT)
            advice = String::Format("the disk of the folder %s is full (no space left): free space there or use "
                                    "another folder", lockFolder.c_str());
        else if (none.Errno() == EROFS)
            advice = String::Format("the folder %s is on a read-only file system: use a folder that can be written",
                                    lockFolder.c_str());
        else if (none.Errno() == EACCES)
            advice = String::Format("the folder %s cannot be written by this user: use a folder that can be written",
                                    lockFolder.c_str());
        else
            advice = "use a folder on a file system with hard links";
        throw ExceptionBase(BadFilename::kCode,
                            String::Format("%s cannot be locked: the lock file %s cannot be made (%s), so another "
                                           "program could write the same files meanwhile; %s, or set %s=1 in "
                                           "section %s to go on unlocked",
                                           path.CStr(), none.LockFile().c_str(), none.Reason().c_str(),
                                           advice.CStr(), KTools::kAllowUnlockedKey, KTools::kLockSettingsSection));
    }
}

void RefuseWritingThroughLink(const String& file)
{
    if (file.IsEmpty()) return;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file.CStr(), ec))) return;
    const fs::path reached = fs::weakly_canonical(fs::absolute(file.CStr(), ec), ec);
    throw ExceptionBase(BadFilename::kCode,
                        String::Format("%s is a symbolic link to %s: the run would write into that file, which may "
                                       "be another case's; remove the link or give the job another name",
                                       file.CStr(), ec ? "a file that cannot be reached" : reached.string().c_str()));
}

void KELCore::HoldSessionLocks(const String& fdbFile)
{
    // A folder that is not there is named by the database asked for, not by its job's base name.
    std::error_code ec;
    const fs::path folder = fs::path(fdbFile.CStr()).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) throw BadFilename(fdbFile);
    // The job's base name as a run of it locks it, and the database itself.
    const String paths[] = {fdbFile.StripExtension(), fdbFile};
    KTools::List<String> taken;
    try {
        for (const String& path : paths) {
            const bool held = KTools::HoldsRunLock(path.CStr(), lockOwner);
            HoldRunLock(path, KTools::LockUse::kRead, lockOwner);
            if (!held && KTools::HoldsRunLock(path.CStr(), lockOwner)) taken.Append(path);
        }
    } catch (...) {  // refused: what this call took is given back, and the refusal goes on
        for (const String& path : taken) KTools::ReleaseRunLock(path.CStr(), lockOwner);
        throw;
    }
    newSessionLocks = taken;
}

void KELCore::KeepSessionLocks(bool opened, const String& fdbFile)
{
    if (!opened) {
        for (const String& path : newSessionLocks) KTools::ReleaseRunLock(path.CStr(), lockOwner);
        newSessionLocks.Clear();
        return;
    }
    const String keep[] = {fdbFile.StripExtension(), fdbFile};
    for (const String& path : sessionLocks)
        if (path != keep[0] && path != keep[1]) KTools::ReleaseRunLock(path.CStr(), lockOwner);
    sessionLocks.Clear();
    for (const String& path : keep)
        if (KTools::HoldsRunLock(path.CStr(), lockOwner)) sessionLocks.Append(path);
    newSessionLocks.Clear();
}

void KELCore::ReleaseSessionLocks()
{
    for (const String& path : sessionLocks) KTools::ReleaseRunLock(path.CStr(), lockOwner);
    sessionLocks.Clear();
}

void CodeWrapper::AbandonRun() { lastGoodRun_.reset(); }

void CodeWrapper::CancelRun()
{
    if (lastGoodRun_) lastGoodRun_->Cancelled();
    lastGoodRun_.reset();
}

void CodeWrapper::NoteRunFile(const String& fileName)
{
    if (lastGoodRun_) lastGoodRun_->Made(fileName.CStr());
}

void CodeWrapper::NoteCodeFiles(const KTools::List<String>& judged, const KTools::List<String>& others)
{
    if (!lastGoodRun_) return;
    std::vector<std::string> judgedFiles, otherFiles;
    for (const String& file : judged) judgedFiles.emplace_back(file.CStr());
    for (const String& file : others) otherFiles.emplace_back(file.CStr());
    lastGoodRun_->CodeFiles(judgedFiles, otherFiles);
}

AnalysisMeta CodeWrapper::StartRecord(KELCore* core, const KTools::FemModel* model, int code, const String& fdbFile,
                                      const String& meshFile, const String& resultsFile)
{
    if (model) RefuseFoldedElements(*model, core && core->CurrentFlaw() && core->CurrentModel() == model);
    // A job named as the uncracked model, in its folder, would write the cracked deck over it.
    if (core != nullptr)
        for (const String* file : {&fdbFile, &meshFile, &resultsFile})
            core->RefuseWritingOverTheModel(*file, "give the job another name");
    lastGoodRun_.reset();
    // Another process or session running the job or writing its database stops this run before
    // any file is written; this session holds both until it ends.
    const KTools::RunLockOwner owner = core != nullptr ? core->LockOwner() : 0;
    HoldRunLock(fdbFile.StripExtension(), KTools::LockUse::kWrite, owner);
    HoldRunLock(fdbFile, KTools::LockUse::kWrite, owner);
    // A file of the job that is a link to another case's would be written into that case: its
    // deck by this program, its results by the analysis code.
    for (const String* file : {&fdbFile, &meshFile, &resultsFile}) RefuseWritingThroughLink(*file);
    // Only a job with a database has a case to keep; every run says at its failure what it put
    // back, the first run of a job that there was nothing to put back.
    const bool hasCase =
        WrapperSupport::Opens(fdbFile) || WrapperSupport::Opens(fdbFile + KELCore::kLastGoodRunTag);
    lastGoodRun_ = std::make_shared<LastGoodRun>(fdbFile.CStr(), meshFile.CStr(), resultsFile.CStr(), hasCase);
    AnalysisMeta meta = WrapperSupport::CopyMeta(core);
    meta.analType = code;
    meta.meshFile = meshFile;
    meta.rsltFile = resultsFile;
    WrapperSupport::StoreMeta(core, meta);
    // The core's metadata names the run's results file now, which the run is about to write:
    // the results the core holds were not read from what it will hold.
    if (core != nullptr) ModelsOf(*core).resultsSource.reset();
    return meta;
}

CodeWrapper::JobCommand CodeWrapper::StepCommand(AnalysisOptions& options, const char* settingsSection,
                                                 const std::function<void()>& buildDefault, bool growth_step,
                                                 const String& step_tag, const String& prev_step_tag)
{
    // The default command comes as text and as words: the words are started, the text recorded.
    bool builtCommand = false;
    if (options.command.IsEmpty()) {
        // A statement without a command names no program either: the code's settings section
        // does, on every road as in the setup dialog, so that the key the message sends the user
        // to is the one read.
        if (!NamesAProgram(options.executable))
            options.executable = KTools::Settings::Instance().ReadString(settingsSection, "executable", "");
        // A default command without a program would start an empty name; a run that only
        // writes its files starts nothing.
        if (!options.file_only && !NamesAProgram(options.executable))
            throw ExceptionBase(kCannotExecute,
                                String::Format("no command given and no \"executable\" in settings section %s",
                                               settingsSection));
        buildDefault();
        builtCommand = true;
    }
    JobCommand command{options.command, {}};
    if (builtCommand) command.args = options.command_args;
    if (growth_step) {
        // A growth resumed at step n carries the command of the run that started at step 0
        // (job=NAME_STEP_000): every step tag, not only the start step's, names this step's job.
        command.text = RetagSteps(ReplaceAll(command.text, prev_step_tag, step_tag), step_tag);
        for (int i = 0; i < command.args.Count(); ++i)
            command.args[i] = RetagSteps(ReplaceAll(command.args[i], prev_step_tag, step_tag), step_tag);
    }
    return command;
}

CodeWrapper::FemResultsPtr CodeWrapper::FinishRun(const RunEnd& end, AnalysisMeta& meta, int* core_flags,
                                                  KELCore* core, int progress_level)
{
    bool ran = false;
    FemResultsPtr results;
    try {
        results = SaveRunAndRead(end, meta, core_flags, core, progress_level, ran);
    } catch (const KELCore::CancelException&) {
        // The user's cancel while the code ran: its files go as well. A cancel after the code
        // finished (its results being read) keeps what the code wrote.
        if (ran)
            lastGoodRun_.reset();
        else
            CancelRun();
        throw;
    } catch (...) {  // whatever ends the run: the last good run back, then passed on
        lastGoodRun_.reset();  // the last good run's files back before the error goes on
        throw;
    }
    // Only a run that ran (or wrote the files it was asked for) replaces the last good one.
    if (lastGoodRun_ && (ran || end.fileOnly)) lastGoodRun_->Keep();
    lastGoodRun_.reset();
    return results;
}

CodeWrapper::FemResultsPtr CodeWrapper::SaveRunAndRead(const RunEnd& end, AnalysisMeta& meta, int* core_flags,
                                                       KELCore* core, int progress_level, bool& ran)
{
    using namespace WrapperSupport;
    {
        // The whole database file of the run, saved atomically through the core's writer; a run
        // without a core saves a fresh core's file with the run's record, which opens again too.
        std::optional<KELCore> fresh;
        KELCore& writer = core ? *core : fresh.emplace();
        if (lastGoodRun_) lastGoodRun_->DatabaseToBeWritten();
        writer.WriteFdbFile(end.fdbFile, meta);
        if (lastGoodRun_) lastGoodRun_->DatabaseWritten();
    }
    if (end.beforeRun) end.beforeRun();

    // Old results kept under ".old" through the file system, not a shell.
    if (!end.ownResults && lastGoodRun_)
        lastGoodRun_->SetResultsAside(end.resultsFile.CStr());
    else if (!end.ownResults && Opens(end.resultsFile))
        MoveFile(end.resultsFile, end.resultsFile + ".old");
    // Nothing of an earlier run's stands under the code's names when it starts.
    if (lastGoodRun_ && !end.fileOnly) lastGoodRun_->SetCodeFilesAside();

    {
        TimerScope timer(end.runTimer, progress_level);
        ran = end.run();
    }

    FemResultsPtr results;
    if (ran && !end.fileOnly) {
        if (end.afterRun) {
            TimerScope timer("Extract results", progress_level);
            end.afterRun();
        }
        String readName = end.resultsFile;
        if (!end.ownResults && !Opens(readName)) {
            const String bareName = end.resultsFile.BaseName();
            if (!Opens(bareName)) throw BadFilename(end.resultsFile);
            if (end.readFoundName) readName = bareName;
        }
        std::optional<KTools::FileFingerprint> before;
        {
            TimerScope timer("Read results", progress_level);
            before = KTools::FingerprintOfFile(readName.CStr(), true);
            results = ReadResponse(readName, end.model, core_flags, core, end.mapToSubmodel);
        }
        meta.rsltFile = end.resultsFile;
        StoreMeta(core, meta);
        if (core != nullptr) {
            // The database written before the run named results that were not there yet; now
            // it is written again with the fingerprint of the results read, so that it opens
            // only with them.
            core->NoteResultsRead(end.resultsFile, readName, before);
            core->WriteFdbFile(end.fdbFile, meta);
            if (lastGoodRun_) lastGoodRun_->DatabaseWritten();
        }
    } else if (!end.keepRecordWhenNotRun) {
        meta.rsltFile = String();
        StoreMeta(core, meta);
    }
    ClearNotSaved(core_flags);
    return results;
}

String CodeWrapper::ReplaceAll(const String& text, const String& pattern, const String& replacement)
{
    String out;
    const int n = pattern.Length();
    if (n == 0) return out;
    const int length = text.Length();
    const char* t = text.CStr();
    const char* p = pattern.CStr();
    int i = 0;
    while (i < length) {
        if (i + n <= length && std::char_traits<char>::compare(t + i, p, n) == 0) {
            out += replacement;
            i += n;
        } else {
            out += t[i];
            ++i;
        }
    }
    return out;
}

String CodeWrapper::RetagSteps(const String& text, const String& step_tag)
{
    // The tag's form: its text before the step number ("_STEP_" of "_STEP_007").
    int digits = 0;
    while (digits < step_tag.Length() && std::isdigit(static_cast<unsigned char>(
                                             step_tag.CharAt(step_tag.Length() - 1 - digits))) != 0)
        ++digits;
    const std::string prefix(step_tag.CStr(), static_cast<std::size_t>(step_tag.Length() - digits));
    if (digits == 0 || prefix.empty()) return text;
    const std::string in(text.CStr(), static_cast<std::size_t>(text.Length()));
    std::string out;
    std::size_t at = 0;
    while (at < in.size()) {
        const std::size_t found = in.find(prefix, at);
        if (found == std::string::npos) break;
        std::size_t end = found + prefix.size();
        while (end < in.size() && std::isdigit(static_cast<unsigned char>(in[end])) != 0) ++end;
        out.append(in, at, found - at);
        // A step number has three digits at least (NumberFileName); anything else stays.
        if (end - found - prefix.size() >= 3)
            out += step_tag.CStr();
        else
            out.append(in, found, end - found);
        at = end;
    }
    out.append(in, at, std::string::npos);
    return String(out.c_str());
}

String CodeWrapper::TrimBlanks(const String& text) { return KTools::TrimBlanks(text); }

String CodeWrapper::RelativeToCurrentDirectory(const String& path)
{
    if (path.DirName() == String(KTools::CurrentDirectory().c_str())) return path.FileName();
    return path;
}

String NumberFileName(const String& path, int n, const String& tag)
{
    const String ext = path.Extension();
    String out = path.StripExtension() + "_" + tag + "_";
    out += String::Format(n < 10 ? "00%d" : (n < 100 ? "0%d" : "%d"), n);
    if (!ext.IsEmpty()) out += "." + ext;
    return out;
}

}  // namespace KCore
