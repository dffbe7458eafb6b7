/*
 * Decides whether an analysis may start by testing its files before anything is written. The deck
 * and database names are derived from the base name, compared with the files that must survive,
 * and then opened for writing without truncation. Only after both pass are the global model and
 * the crack-face traction files looked at, and only for codes other than SIERRA and OxBOLT. The
 * open analysis is passed in by the caller, because the core may already carry the new run's name
 * by then. Refusals and warnings leave through the notice callback, so no window is touched here.
 */
#include "gui/command_logic/analysis_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/app/code_wrapper.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KelLogic {

namespace {

namespace fs = std::filesystem;

/// `path` as the core means it: a relative name is taken in the working directory when the
/// core has one.
KTools::String InWorkingDirectory(const KTools::String& path, const KTools::String& workingDirectory)
{
    // With the working directory "/runs", "job.fdb" becomes "/runs/job.fdb", while "/old/job.fdb"
    // stays as it is. An empty name stays empty and does not turn into the directory itself.
    if (path.IsEmpty() || workingDirectory.IsEmpty() || fs::path(path.CStr()).is_absolute()) return path;
    return KTools::String(KTools::JoinPath(workingDirectory.CStr(), path.CStr()).c_str());
}

/// Both names exist and are the same file (hard links and symbolic links included).
bool SameFile(const KTools::String& a, const KTools::String& b)
{
    if (a.IsEmpty() || b.IsEmpty()) return false;
    std::error_code ec;
    // Files are compared by identity, not by spelling. A name that does not exist yet gives an
    // error or false, so a free name matches no guarded file; the error code form keeps this from
    // throwing.
    return fs::equivalent(fs::path(a.CStr()), fs::path(b.CStr()), ec) && !ec;
}

/// A file the analysis reads or that holds the user's work, with the box that refuses it.
struct GuardedFile {
    KTools::String name;
    // One of the format constants of the header; its "%s" receives the name about to be written,
    // not the guarded one.
    const char* format;
};

KTools::String DatabaseNameOf(const OpenAnalysis& open)
{
    if (open.modelName.IsEmpty()) return KTools::String();
    // "job.inp" in "/runs" gives "/runs/job.fdb".
    return InWorkingDirectory(open.modelName.StripExtension() + ".fdb", open.workingDirectory);
}

// Collects the names that may not be overwritten. A name that is listed twice does no harm, since
// the first match ends the search.
KTools::List<GuardedFile> GuardedFiles(int modelType, const AnalysisOptions& options, const KCore::KELCore& core,
                                       const OpenAnalysis& open)
{
    KTools::List<GuardedFile> files;
    const KTools::String& dir = open.workingDirectory;
    auto add = [&](const KTools::String& name, const char* format) {
        if (name.IsEmpty()) return;
        files.Append({name, format});
        const KTools::String inDir = InWorkingDirectory(name, dir);
        // A relative name is guarded both as it stands, which the system resolves in the process's
        // current directory, and in the core's working directory, as the two may differ.
        if (!(inDir == name)) files.Append({inDir, format});
    };
    add(KCore::ModelFrontOf(core).OrigModelName(), kWouldOverwriteUncracked);
    // The global model recorded with the analysis is guarded even when the options name none.
    if (KCore::ModelFrontOf(core).StaticMeta())
        add(KCore::ModelFrontOf(core).StaticMeta()->globalFile, kWouldOverwriteGlobal);
    if (options.has_global_model) {
        add(options.global_model, kWouldOverwriteGlobal);
        // An ANSYS global model named without extension is read as its ".cdb".
        if (modelType == KCore::kModelAnsys && !options.global_model.IsEmpty() &&
            options.global_model.Extension().IsEmpty())
            add(options.global_model + ".cdb", kWouldOverwriteGlobal);
    }
    add(DatabaseNameOf(open), kWouldOverwriteDatabase);
    return files;
}

/// The deck or database name may be written: it is none of the guarded files and it opens for
/// writing without being emptied. Else one box and false.
bool MayWrite(const KTools::String& name, const KTools::List<GuardedFile>& guarded, const AnalysisFileNotice& notice)
{
    // The guards come before the write test, so a protected file is refused with its own message
    // even if it could be opened.
    for (const GuardedFile& file : guarded) {
        if (SameFile(name, file.name)) {
            notice({kAnalysisFileErrorTitle, file.format, name});
            return false;
        }
    }
    if (!CanWriteWithoutTruncating(name)) {
        notice({kAnalysisFileErrorTitle, kCannotOpenAnalysisFile, name});
        return false;
    }
    return true;
}

}  // namespace

const char* AnalysisDeckExtension(int modelType)
{
    switch (modelType) {
    case KCore::kModelAnsys: return ".cdb";
    case KCore::kModelAbaqus: return ".inp";
    case KCore::kModelNastran: return ".bdf";
    case KCore::kModelSierra: return ".i";
    case KCore::kModelOxbolt: return ".h5";
    // With no extension the deck name would be the bare stem.
    default: return "";
    }
}

int AnalysisCodeOf(const AnalysisOptions& options)
{
    // The casts also accept classes derived from these records; a plain AnalysisOptions falls
    // through to 0.
    if (dynamic_cast<const AnsysOutOptions*>(&options) != nullptr) return KCore::kModelAnsys;
    if (dynamic_cast<const AbaqusOutOptions*>(&options) != nullptr) return KCore::kModelAbaqus;
    if (dynamic_cast<const NastranOutOptions*>(&options) != nullptr) return KCore::kModelNastran;
    if (dynamic_cast<const SierraOutOptions*>(&options) != nullptr) return KCore::kModelSierra;
    if (dynamic_cast<const OxboltOutOptions*>(&options) != nullptr) return KCore::kModelOxbolt;
    return 0;
}

bool CanWriteWithoutTruncating(const KTools::String& path)
{
    if (path.IsEmpty()) return false;
    // O_NONBLOCK: a FIFO without a reader fails at once rather than hanging the GUI.
    int fd = ::open(path.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    // O_EXCL makes the open succeed only when this call created the file, so the removal below
    // cannot hit a file that was there before.
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.CStr());
        return true;
    }
    // Only "already exists" leads on to the second try; a missing folder or a denied permission
    // means the name cannot be written.
    if (errno != EEXIST) return false;
    // Without O_CREAT and O_TRUNC the existing file keeps its bytes. A directory fails here, as
    // does a FIFO without a reader.
    fd = ::open(path.CStr(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

KTools::String OpenDatabaseName(const KCore::KELCore& core) { return DatabaseNameOf(OpenAnalysisOf(core)); }

OpenAnalysis OpenAnalysisOf(const KCore::KELCore& core)
{
    return {KCore::SettingsFrontOf(core).WorkingDirectory(), KCore::ModelFrontOf(core).ModelName()};
}

// The deck is tested first, then the database, and the first refusal ends the check, so a refused
// analysis shows one box.
bool CheckAnalysisFiles(int modelType, AnalysisOptions& options, const KTools::String& base_name,
                        const KCore::KELCore& core, const OpenAnalysis& open, const AnalysisFileNotice& notice)
{
    // Any extension on the base name is dropped: "case.inp" for ANSYS is tested as "case.cdb" and
    // "case.fdb".
    const KTools::String stem = base_name.StripExtension();
    // Built before the options are changed below, and used for both names.
    const KTools::List<GuardedFile> guarded = GuardedFiles(modelType, options, core, open);

    if (!MayWrite(stem + AnalysisDeckExtension(modelType), guarded, notice)) return false;
    if (!MayWrite(stem + ".fdb", guarded, notice)) return false;

    // These two codes finish here: their global model name is neither opened nor emptied, and
    // traction files are not looked for.
    if (modelType == KCore::kModelSierra || modelType == KCore::kModelOxbolt) return true;

    if (options.has_global_model) {
        std::ifstream in(options.global_model.CStr());
        if (!in.is_open()) {
            notice({kAnalysisFileErrorTitle, kCannotOpenAnalysisFile, options.global_model});
            return false;
        }
    } else {
        // Clears a name left from an earlier choice, so the record does not carry a global model
        // that is switched off.
        options.global_model = KTools::String();
    }

    // The result is dropped on purpose: missing traction files only warn.
    if (options.crack_face_tractions) CheckExternalTractionFiles(core, notice);
    return true;
}

bool CheckAnalysisFiles(AnalysisOptions& options, const KTools::String& base_name, const KCore::KELCore& core,
                        const OpenAnalysis& open, const AnalysisFileNotice& notice)
{
    const int code = AnalysisCodeOf(options);
    if (code == 0) {
        // No deck could be named: the analysis cannot start.
        notice({kAnalysisFileErrorTitle, kCannotOpenAnalysisFile, base_name});
        return false;
    }
    return CheckAnalysisFiles(code, options, base_name, core, open, notice);
}

bool CheckExternalTractionFiles(const KCore::KELCore& core, const AnalysisFileNotice& notice)
{
    // A core without a traction list has nothing to miss.
    if (!KCore::TractionsFrontOf(core).CrackTractions()) return true;
    for (const auto& traction : KCore::TractionsFrontOf(core).CrackTractions()->tractions) {
        const auto* external = dynamic_cast<const ExternalCrackTraction*>(traction.get());
        // Other kinds of traction name no files to look for here.
        if (external == nullptr) continue;
        std::error_code ec;
        const bool meshThere = fs::exists(fs::path(external->mesh_file.CStr()), ec);
        const bool stressThere = fs::exists(fs::path(external->stress_file.CStr()), ec);
        // The error code form turns a failed lookup into "not there". The box names the mesh file
        // even when only the stress file is missing: "ext.cdb" with a missing "gone.rst" is
        // reported as "ext.cdb".
        if (!meshThere || !stressThere) {
            notice({kAnalysisWarningTitle, kSearchingTractionFile, external->mesh_file});
            return false;
        }
    }
    return true;
}

}  // namespace KelLogic
