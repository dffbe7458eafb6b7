// The files the core writes: the one check every writing command makes that the file is not the
// user's uncracked model, the atomic save of a command's output, and the save of a database
// with its mesh as one pair, with the open's way back to the last complete pair after a save
// that was cut off between its two renames.
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/app/kel_core.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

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
    if (file.IsEmpty() || origModelName.IsEmpty()) return;
    const fs::path target(file.CStr());
    auto refuse = [&](const String& model) {
        if (model.IsEmpty() || !SameFile(fs::path(model.CStr()), target)) return;
        throw ExceptionBase(kCannotOpen, String::Format(KTools::Translate("%s is the uncracked model's file (%s): "
                                                                          "writing it would replace the model; %s"),
                                                        file.CStr(), model.CStr(), wayOn));
    };
    refuse(origModelName);
    for (const String& extra : extraModelFiles) refuse(extra);
}

std::unique_ptr<KTools::AtomicFile> KELCore::OpenOutputFile(const String& fileName) const
{
    RefuseWritingOverTheModel(fileName);
    auto file = std::make_unique<KTools::AtomicFile>(fileName.CStr());
    if (!file->Good()) throw BadFilename(fileName, file->Error());
    return file;
}

void KELCore::CommitDatabaseAndMesh(KTools::AtomicFile& fdbFile, const String& fdbName, KTools::AtomicFile& meshFile,
                                    const String& meshName)
{
    // Both texts whole on disk under temporary names before anything of the old pair changes.
    if (!meshFile.Prepare()) throw BadFilename(meshName, meshFile.Error());
    if (!fdbFile.Prepare()) throw BadFilename(fdbName, fdbFile.Error());
    // The mesh goes in place first, so a database in place always names a mesh written whole;
    // until the database follows, the old database's mesh stays under the kept name, and an
    // open cut off there takes it back (TakeLastCompletePair). The old database needs no copy:
    // it stays in place until its own rename.
    const String kept = meshName + kLastSavedMeshTag;
    if (!KTools::AtomicFile::KeepCopy(meshName.CStr(), kept.CStr())) throw BadFilename(kept, errno);
    if (!meshFile.Commit()) throw BadFilename(meshName, meshFile.Error());
    if (!fdbFile.Commit()) {
        const int error = fdbFile.Error();
        // The old database stays; its mesh goes back in place.
        KTools::RenameReplace(kept.CStr(), meshName.CStr());
        throw BadFilename(fdbName, error);
    }
    std::error_code ec;
    fs::remove(kept.CStr(), ec);  // a copy left behind matches no later database
}

String KELCore::TakeLastCompletePair(const String& fdbName, const String& meshName,
                                     const KTools::FileFingerprint& saved)
{
    const String kept = meshName + kLastSavedMeshTag;
    if (!KTools::FileExists(kept.CStr())) return meshName;
    const std::optional<KTools::FileFingerprint> inPlace = KTools::FingerprintOfFile(meshName.CStr());
    if (inPlace && *inPlace == saved) return meshName;  // the pair is whole: the copy is of an older save
    const std::optional<KTools::FileFingerprint> inCopy = KTools::FingerprintOfFile(kept.CStr());
    if (!inCopy || *inCopy != saved) return meshName;  // not this database's mesh: the open refuses the pair
    auto& log = KTools::Logger::Instance();
    if (KTools::RenameReplace(kept.CStr(), meshName.CStr())) {
        log.Warning(KTools::Translate("%s: a save was cut off before its database was written; the mesh of the last "
                                      "complete save is put back from %s as %s"),
                    fdbName.CStr(), kept.CStr(), meshName.CStr());
        return meshName;
    }
    log.Warning(KTools::Translate("%s: a save was cut off before its database was written; the mesh of the last "
                                  "complete save is read from %s (it cannot be put back as %s: %s)"),
                fdbName.CStr(), kept.CStr(), meshName.CStr(), KTools::SystemErrorText(errno).CStr());
    return kept;
}

}  // namespace KCore
