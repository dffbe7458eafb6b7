#pragma once
// The check made right before an analysis is started from the GUI: the deck and the database
// file of the chosen base name can be written, the global model the analysis reads exists, and
// the files the crack-face tractions read are there. The check never empties or replaces a
// file: writability is tried without truncating, a file made only for the test is removed
// again, and a base name whose deck or database would be the uncracked model, the global model
// or the open database file is refused. The boxes are handed to the caller, untranslated, to
// show through the prompter.
#include <functional>

#include "ktools/base/string.hpp"

class AnalysisOptions;
namespace KCore {
class KELCore;
}

namespace KelLogic {

/// One message box of the check: title and printf format (both untranslated; the format takes
/// one "%s") and the file name it names.
struct AnalysisFileBox {
    const char* title;
    const char* format;
    KTools::String name;
};

/// Shows a box with its OK button; the answer does not matter.
using AnalysisFileNotice = std::function<void(const AnalysisFileBox&)>;

/// Titles and formats of the boxes.
inline constexpr const char* kAnalysisFileErrorTitle = "Analysis File Error";
inline constexpr const char* kCannotOpenAnalysisFile = "Cannot open an analysis file (%s)";
inline constexpr const char* kWouldOverwriteUncracked = "The analysis file (%s) is the uncracked model; choose another name";
inline constexpr const char* kWouldOverwriteGlobal = "The analysis file (%s) is the global model; choose another name";
inline constexpr const char* kWouldOverwriteDatabase = "The analysis file (%s) is the open database file; choose another name";
inline constexpr const char* kAnalysisWarningTitle = "Analysis Warning";
inline constexpr const char* kSearchingTractionFile = "Searching for crack traction file (%s)";

/// The deck extension of an analysis code (KCore model type): ".cdb" ANSYS, ".inp" ABAQUS,
/// ".bdf" NASTRAN, ".i" SIERRA, ".h5" OxBOLT; empty for another code.
const char* AnalysisDeckExtension(int modelType);

/// The analysis code (KCore model type) of a code's record by its class; 0 for a record of
/// none of the five.
int AnalysisCodeOf(const AnalysisOptions& options);

/// Whether `path` can be opened for writing, found without changing it: an existing file is
/// opened without truncation and left as it was; a file the test had to create is removed.
bool CanWriteWithoutTruncating(const KTools::String& path);

/// The open database file of the core: the current model's name with ".fdb" in place of its
/// extension, taken in the core's working directory when it has no directory; empty without a
/// model name.
KTools::String OpenDatabaseName(const KCore::KELCore& core);

/// The analysis open when a command started, which the files of a new run must not overwrite:
/// the working directory and the current model's name of that moment.
struct OpenAnalysis {
    KTools::String workingDirectory;
    KTools::String modelName;
};
/// The core's working directory and current model name now.
OpenAnalysis OpenAnalysisOf(const KCore::KELCore& core);

/// Checks the files of an analysis of code `modelType` with `options` (the code's record) and
/// the wizard's `base_name` (a path, with or without extension); true when the analysis may
/// start. Refusals show one error box and answer false: the deck or the database would be the
/// uncracked model (found in `open`'s working directory too), the global model or the database
/// of `open`, or cannot be written; for
/// ANSYS, ABAQUS and NASTRAN the global model cannot be read. Without a global model,
/// `global_model` is emptied. With crack-face tractions the missing traction files are warned
/// of, which does not change the answer. No existing file is changed.
bool CheckAnalysisFiles(int modelType, AnalysisOptions& options, const KTools::String& base_name,
                        const KCore::KELCore& core, const OpenAnalysis& open, const AnalysisFileNotice& notice);

/// The same for the code of the record's class; a record of no code is refused with the
/// deck box naming the base name.
bool CheckAnalysisFiles(AnalysisOptions& options, const KTools::String& base_name, const KCore::KELCore& core,
                        const OpenAnalysis& open, const AnalysisFileNotice& notice);

/// Walks the core's crack-face tractions in order and warns of the first external stress
/// distribution whose model file or stress file does not exist, naming its model file; false
/// when it warned.
bool CheckExternalTractionFiles(const KCore::KELCore& core, const AnalysisFileNotice& notice);

}  // namespace KelLogic
