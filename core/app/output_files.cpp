// The files the core writes: the one check every writing command makes that the file is not the
// user's uncracked model (nor a file its deck includes) and no file of another case in the
// target's folder, the atomic save of a command's output, and the save of a database with its
// results and mesh as one case, with the open's way back to the last complete case after a save
// that was cut off before its database's rename; and the record of the results file the core's
// results were read from, which a save copies and a database names.
#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/base/except.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::String;
namespace fs = std::filesystem;

namespace {

constexpr int kCannotOpen = 101;  // "Cannot open file (%s)"

bool SameFile(const fs::path& a, const fs::path& b) { return KTools::SameFile(a.string(), b.string()); }

// Which version of a file on disk a remembered reading of it is of: a file replaced (a save
// renames a new file into place), grown or touched since reads again.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t bytes = 0;
    long long modified = 0;  // nanoseconds
    bool operator==(const FileVersion&) const = default;
};

std::optional<FileVersion> VersionOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileVersion{info.st_dev, info.st_ino, info.st_size,
                       static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

// The mesh and results file names a database records in its STATICMETA section, as its own
// reader reads them; nullopt for a file that is no database of this system or whose section
// does not read (it does not open either: nothing of it can be lost).
std::optional<std::pair<String, String>> RecordedCaseFiles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line) || (line.rfind("KEL_V", 0) != 0 && line.rfind("KELMETA", 0) != 0)) return std::nullopt;
    // The section stands near the top, after the header and the history summary; only its own
    // lines are read and handed to the section's reader.
    const auto firstToken = [](const std::string& text) {
        const std::size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos) return std::string();
        return text.substr(start, text.find_first_of(" \t\r", start) - start);
    };
    while (std::getline(in, line))
        if (firstToken(line) == "STATICMETA") break;
    if (!in) return std::nullopt;
    std::string section;
    while (std::getline(in, line)) {
        section += line;
        section += '\n';
        if (firstToken(line) == ")") break;
    }
    std::istringstream text(section);
    KTools::FileIterator it(text, 0);
    it.SetFileName(path.c_str());
    AnalysisMeta meta;
    try {
        meta.Read(it);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::make_pair(meta.meshFile, meta.rsltFile);
}

// Whether `name` is a database of a case by its name: "*.fdb" (a growth's step databases
// "NAME_STEP_001.fdb" and "NAME_STEP_001.inp.fdb" among them) or a run's kept aside of one
// ("*.fdb" + KELCore::kLastGoodRunTag); in any letter case.
bool IsDatabaseName(const std::string& name)
{
    std::string lower;
    for (const char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto endsWith = [&](const std::string& tail) {
        return lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(".fdb") || endsWith(std::string(".fdb") + KELCore::kLastGoodRunTag);
}

}  // namespace

// What the writers' guards read of files on disk, each remembered with the version of the file
// it was read from: the names the databases of a folder record, and the files the uncracked
// model's deck includes where the core holds no model read from it.
struct WriteGuardMemo {
    struct Case {
        FileVersion version;
        std::optional<std::pair<String, String>> files;  // mesh, results
    };
    std::map<std::string, Case> databases;
    struct Includes {
        FileVersion version;
        KTools::List<String> files;
    };
    std::map<std::string, Includes> decks;
};

namespace {

// The mesh and results names the database `database` records (RecordedCaseFiles), read again
// only when the file changed.
std::optional<std::pair<String, String>> RecordedFilesOf(WriteGuardMemo& memo, const std::string& database)
{
    const std::optional<FileVersion> version = VersionOf(database);
    if (!version) return std::nullopt;
    std::error_code ec;
    const std::string key = fs::absolute(database, ec).string();
    const auto known = memo.databases.find(key);
    if (known != memo.databases.end() && known->second.version == *version) return known->second.files;
    WriteGuardMemo::Case& entry = memo.databases[key];
    entry = WriteGuardMemo::Case{*version, RecordedCaseFiles(database)};
    return entry.files;
}

// The files the deck `deck` of the analysis code `modelType` includes, as its reader finds them,
// read again only when the deck changed; none when there is no such deck or no reader for it,
// and none with a warning (once for each version) when it does not read.
KTools::List<String> IncludedFilesOf(WriteGuardMemo& memo, const String& deck, int modelType)
{
    const std::optional<FileVersion> version = VersionOf(deck.CStr());
    if (!version) return {};  // no deck there: nothing of it to replace
    std::error_code ec;
    const std::string key = fs::absolute(deck.CStr(), ec).string();
    const auto known = memo.decks.find(key);
    if (known != memo.decks.end() && known->second.version == *version) return known->second.files;
    WriteGuardMemo::Includes& entry = memo.decks[key];
    entry = WriteGuardMemo::Includes{*version, {}};
    const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) return {};
    std::unique_ptr<FemModel> read;
    try {
        std::ifstream in(deck.CStr(), std::ios::binary);
        read = wrapper->ReadModelMeshOnly(deck, in);
    } catch (...) {  // whatever the reader raises: the deck's includes are unknown, and said to be
        KTools::Logger::Instance().Warning(
            KTools::Translate("%s does not read (%s): the files it includes are not known and not guarded from writes"),
            deck.CStr(), KTools::CaughtText().CStr());
        return {};
    }
    if (read && read->modelValues.Contains(String(ModelValueNames::kIncludedFiles)))
        entry.files = *FemModel::GetStringListValue(read->modelValues, ModelValueNames::kIncludedFiles);
    return entry.files;
}

}  // namespace

void KELCore::RefuseWritingOverTheModel(const String& file, const char* wayOn) const
{
    if (file.IsEmpty()) return;
    const fs::path target(file.CStr());
    auto refuse = [&](const String& model) {
        if (model.IsEmpty() || !SameFile(fs::path(model.CStr()), target)) return;
        throw ExceptionBase(kCannotOpen, String::Format(KTools::Translate("%s is the uncracked model's file (%s): "
                                                                          "writing it would replace the model; %s"),
                                                        file.CStr(), model.CStr(), wayOn));
    };
    refuse(origModelName);
    for (const String& extra : extraModelFiles) refuse(extra);
    // A database opened without naming its uncracked model still names it: that file is the
    // user's model all the same (by its bare name in the working directory where the path the
    // database gives is gone, as the open itself would find it).
    if (!recordedModelName.IsEmpty()) {
        refuse(recordedModelName);
        std::error_code ec;
        if (!fs::exists(recordedModelName.CStr(), ec)) refuse(recordedModelName.FileName());
    }
    // The files the deck includes are pieces of the user's model: written over, the deck would
    // read as another model (the readers keep their list on the model they read).
    for (const FemModel* read : {origModel.get(), globalModel.get()}) {
        if (read == nullptr || !read->modelValues.Contains(String(ModelValueNames::kIncludedFiles))) continue;
        for (const String& included : *FemModel::GetStringListValue(read->modelValues, ModelValueNames::kIncludedFiles)) {
            if (!SameFile(fs::path(included.CStr()), target)) continue;
            throw ExceptionBase(kCannotOpen,
                                String::Format(KTools::Translate("%s is a file the uncracked model's deck includes (%s): "
                                                                 "writing it would replace part of the model; %s"),
                                               file.CStr(), included.CStr(), wayOn));
        }
    }
    // A case opened from its database without its uncracked model holds no model read from the
    // deck: the deck the database names is read for its includes, as its reader finds them.
    if (origModel) return;
    // The deck the open would read: the one named at the open, else the one the database names
    // (by its bare name in the working directory where that path is gone).
    String deck = origModelName;
    std::error_code ec;
    if (deck.IsEmpty() && !recordedModelName.IsEmpty())
        deck = fs::exists(recordedModelName.CStr(), ec) ? recordedModelName : recordedModelName.FileName();
    if (deck.IsEmpty()) return;
    if (!writeGuardMemo) writeGuardMemo = std::make_shared<WriteGuardMemo>();
    for (const String& included : IncludedFilesOf(*writeGuardMemo, deck, origModelType)) {
        if (!SameFile(fs::path(included.CStr()), target)) continue;
        throw ExceptionBase(kCannotOpen,
                            String::Format(KTools::Translate("%s is a file the uncracked model's deck includes (%s): "
                                                             "writing it would replace part of the model; %s"),
                                           file.CStr(), included.CStr(), wayOn));
    }
}

void KELCore::RefuseWritingOverTheCase(const String& file, CaseFile own) const
{
    if (file.IsEmpty()) return;
    const fs::path target(file.CStr());
    auto refuse = [&](const String& caseFile, const char* what) {
        if (caseFile.IsEmpty() || !SameFile(fs::path(caseFile.CStr()), target)) return;
        throw ExceptionBase(kCannotOpen, String::Format(KTools::Translate("%s is the open case's %s (%s): writing it "
                                                                          "would replace the case; give the file "
                                                                          "another name"),
                                                        file.CStr(), what, caseFile.CStr()));
    };
    if (own != CaseFile::kDatabase) refuse(caseDatabase, "database");
    if (own != CaseFile::kResults && analysisMeta) refuse(analysisMeta->rsltFile, "results file");
    // Nor another case's files: a command's output never, a saved database only where it is its
    // own (the save's mesh and results are held to the text they would replace, by the save).
    if (own == CaseFile::kNone) RefuseWritingOverAnotherCase(file, String());
    if (own == CaseFile::kDatabase) RefuseWritingOverAnotherCase(file, file);
}

void KELCore::RefuseWritingOverAnotherCase(const String& file, const String& savedDatabase) const
{
    const String owned = AnotherCaseOwning(file, savedDatabase);
    if (!owned.IsEmpty()) throw ExceptionBase(kCannotOpen, owned);
}

String KELCore::AnotherCaseOwning(const String& file, const String& savedDatabase) const
{
    if (file.IsEmpty()) return String();
    const fs::path target(file.CStr());
    const fs::path folder = target.parent_path();
    // The databases of the target's folder, by name in order, and the open case's wherever it is;
    // each with its name in messages, from the working directory as briefly as the folder allows.
    struct Database {
        fs::path path;
        std::string shown;
    };
    std::vector<Database> databases;
    const fs::path shownFolder = folder.lexically_normal();
    const bool here = shownFolder.empty() || shownFolder == ".";
    for (const std::string& name : KTools::FindFiles(folder.empty() ? std::string(".") : folder.string(), "*"))
        if (IsDatabaseName(name))
            databases.push_back({folder / name, here ? name : (shownFolder / name).string()});
    if (!caseDatabase.IsEmpty()) databases.push_back({fs::path(caseDatabase.CStr()), caseDatabase.CStr()});
    const auto owner = [&](const char* what, const Database& database) {
        return String::Format(KTools::Translate("%s is the %s of the database %s: writing it would leave that case "
                                                "unable to open; give the file another name"),
                              file.CStr(), what, database.shown.c_str());
    };
    if (!writeGuardMemo) writeGuardMemo = std::make_shared<WriteGuardMemo>();
    for (const Database& database : databases) {
        // The save's own database, and the aside a run kept of it, are replaced with it.
        if (!savedDatabase.IsEmpty() && (SameFile(database.path, savedDatabase.CStr()) ||
                                         SameFile(database.path, (savedDatabase + kLastGoodRunTag).CStr())))
            continue;
        if (SameFile(database.path, target))
            return String::Format(KTools::Translate("%s is the database of another case (%s): writing it would "
                                                    "replace that case; give the file another name"),
                                  file.CStr(), database.shown.c_str());
        const std::optional<std::pair<String, String>> files = RecordedFilesOf(*writeGuardMemo, database.path.string());
        if (!files) continue;
        const fs::path databaseFolder = database.path.parent_path();
        for (const auto& [recorded, what] : {std::pair{files->first, "mesh file"}, std::pair{files->second, "results file"}}) {
            if (recorded.IsEmpty()) continue;
            // As an open of that database finds the file: under the name recorded, else by its
            // bare name in the database's folder.
            std::error_code ec;
            if (SameFile(fs::path(recorded.CStr()), target)) return owner(what, database);
            if (!fs::exists(recorded.CStr(), ec) && SameFile(databaseFolder / recorded.FileName().CStr(), target))
                return owner(what, database);
        }
    }
    return String();
}

std::unique_ptr<KTools::AtomicFile> KELCore::OpenOutputFile(const String& fileName, CaseFile own) const
{
    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName, own);
    // A case's own files are saved with the fingerprints its database records of them.
    auto file = std::make_unique<KTools::AtomicFile>(
        fileName.CStr(), own != CaseFile::kNone ? KTools::AtomicFile::Sum::kKept : KTools::AtomicFile::Sum::kNone);
    if (!file->Good()) throw BadFilename(fileName, file->Error());
    return file;
}

void KELCore::CommitDatabaseWith(KTools::AtomicFile& fdbFile, const String& fdbName,
                                 const KTools::List<SaveCompanion>& companions)
{
    // Every text whole on disk under a temporary name before anything of the old case changes.
    for (const SaveCompanion& companion : companions)
        if (!companion.file->Prepare()) throw BadFilename(companion.name, companion.file->Error());
    if (!fdbFile.Prepare()) throw BadFilename(fdbName, fdbFile.Error());
    // The companions go in place first, so a database in place always names files written
    // whole; until the database follows, the old database's files stay under their kept names,
    // and an open cut off there takes them back (TakeLastCompletePair). The old database needs
    // no copy: it stays in place until its own rename.
    int placed = 0;
    const auto putBack = [&] {
        for (int i = placed - 1; i >= 0; --i) {
            const String& name = companions[i].name;
            if (KTools::RenameReplace((name + kLastSavedMeshTag).CStr(), name.CStr())) continue;
            // The old file stays under its kept name, where the next open of the old database takes it back.
            const String reason = KTools::SystemErrorText(errno);
            KTools::Logger::Instance().Warning(
                KTools::Translate("%s cannot be put back from %s%s (%s): the next open of %s takes it from there"),
                name.CStr(), name.CStr(), kLastSavedMeshTag, reason.CStr(), fdbName.CStr());
        }
    };
    for (const SaveCompanion& companion : companions) {
        const String kept = companion.name + kLastSavedMeshTag;
        if (!KTools::AtomicFile::KeepCopy(companion.name.CStr(), kept.CStr())) {
            const int error = errno;
            putBack();
            throw BadFilename(kept, error);
        }
        if (!companion.file->Commit()) {
            const int error = companion.file->Error();
            putBack();
            throw BadFilename(companion.name, error);
        }
        ++placed;
    }
    if (!fdbFile.Commit()) {
        const int error = fdbFile.Error();
        // The old database stays; its files go back in place.
        putBack();
        throw BadFilename(fdbName, error);
    }
    std::error_code ec;
    for (const SaveCompanion& companion : companions)
        fs::remove((companion.name + kLastSavedMeshTag).CStr(), ec);  // a copy left behind matches no later database
}

String KELCore::TakeLastCompletePair(const String& fdbName, const String& fileName,
                                     const KTools::FileFingerprint& saved, const char* what)
{
    const String kept = fileName + kLastSavedMeshTag;
    if (!KTools::FileExists(kept.CStr())) return fileName;
    const std::optional<KTools::FileFingerprint> inPlace = KTools::FingerprintOfFile(fileName.CStr());
    if (inPlace && *inPlace == saved) return fileName;  // the case is whole: the copy is of an older save
    const std::optional<KTools::FileFingerprint> inCopy = KTools::FingerprintOfFile(kept.CStr());
    if (!inCopy || *inCopy != saved) return fileName;  // not this database's file: the open refuses it
    auto& log = KTools::Logger::Instance();
    if (KTools::RenameReplace(kept.CStr(), fileName.CStr())) {
        log.Warning(KTools::Translate("%s: a save was cut off before its database was written; the %s of the last "
                                      "complete save is put back from %s as %s"),
                    fdbName.CStr(), what, kept.CStr(), fileName.CStr());
        return fileName;
    }
    log.Warning(KTools::Translate("%s: a save was cut off before its database was written; the %s of the last "
                                  "complete save is read from %s (it cannot be put back as %s: %s)"),
                fdbName.CStr(), what, kept.CStr(), fileName.CStr(), KTools::SystemErrorText(errno).CStr());
    return kept;
}

void KELCore::NoteResultsRead(const String& name, const String& readFrom,
                              const std::optional<KTools::FileFingerprint>& before)
{
    resultsSource.reset();
    if (!before) return;
    // A file replaced while it was read (another run writing it) gave results of neither.
    const std::optional<KTools::FileFingerprint> after = KTools::FingerprintOfFile(readFrom.CStr());
    if (!after || *after != *before)
        throw ExceptionBase(kResultsOfAnotherSave,
                            String::Format("%s changed while its results were read: another program wrote it; read "
                                           "it again once that program has ended",
                                           readFrom.CStr()));
    resultsSource = ResultsSource{name, *before, String()};
}

void KELCore::WarnIfResultsUnproven(const char* command) const
{
    if (!resultsSource || resultsSource->unproven.IsEmpty()) return;
    KTools::Logger::Instance().Warning("%s: %s", command, resultsSource->unproven.CStr());
}

}  // namespace KCore
