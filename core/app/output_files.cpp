// The files the core writes: the one check every writing command makes that the file is not the
// user's uncracked model, the atomic save of a command's output, and the save of a database
// with its results and mesh as one case, with the open's way back to the last complete case
// after a save that was cut off before its database's rename; and the record of the results
// file the core's results were read from, which a save copies and a database names.
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/app/kel_core.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::String;
namespace fs = std::filesystem;

namespace {

constexpr int kCannotOpen = 101;  // "Cannot open file (%s)"

// Whether `file` and `model` name one file: the same file where both exist (whatever the
// spelling, a link, a hard link), else the same path once links, "." and ".." are resolved as
// far as the path exists.
bool SameFile(const fs::path& model, const fs::path& file)
{
    std::error_code ec;
    const bool modelExists = fs::exists(model, ec);
    const bool fileExists = fs::exists(file, ec);
    if (modelExists && fileExists) return fs::equivalent(model, file, ec) && !ec;
    // Absolute first: a path none of which exists would otherwise stay relative.
    const fs::path a = fs::weakly_canonical(fs::absolute(model, ec), ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return false;
    return a == b;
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
}

std::unique_ptr<KTools::AtomicFile> KELCore::OpenOutputFile(const String& fileName, CaseFile own) const
{
    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName, own);
    auto file = std::make_unique<KTools::AtomicFile>(fileName.CStr());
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
            KTools::RenameReplace((name + kLastSavedMeshTag).CStr(), name.CStr());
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
