#pragma once
// The steps the static and the growth analysis commands share: the five run-option records the
// set-up wizard starts from, the working copy of the chosen code's record, the file check with
// its boxes, the storing of the accepted record in the core, the SIF parameters an analysis
// starts from, the core's error messages, and the rewrite of the last database file once SIFs
// were computed after an analysis.
#include <memory>

#include "gui/command_logic/analysis_files.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"
#include "records/base/sif_comp_params.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

class AnalysisOptsWizard;
class KelvaneObject;
namespace KCore {
class KELCore;
}

namespace KelCmd {

/// The five codes' run-option records an analysis set-up starts from.
struct AnalysisRecords {
    std::unique_ptr<AnsysOutOptions> ansys;
    std::unique_ptr<AbaqusOutOptions> abaqus;
    std::unique_ptr<NastranOutOptions> nastran;
    std::unique_ptr<SierraOutOptions> sierra;
    std::unique_ptr<OxboltOutOptions> oxbolt;
};

/// The records for the core's current model (KelLogic::LoadRunOptions with the settings); a
/// core without a model gets default records.
void LoadAnalysisRecords(KCore::KELCore& core, AnalysisRecords& records);

/// Hands the wizard the current model's type code and the five records (LoadOptions).
void SetWizardOptions(AnalysisOptsWizard& wizard, const KCore::KELCore& core, const AnalysisRecords& records);

/// The analysis database file the core has open: its current model file when that is an
/// `.fdb` file, in the working directory unless the name holds a folder; empty otherwise.
KTools::String OpenDatabasePath(const KCore::KELCore& core);

/// The wizard's "base_name" text (a missing or non-text value counts as empty).
KTools::String WizardBaseName(const AnalysisOptsWizard& wizard);

/// A working copy of the record of `code` (2, 4, 8, 16, 32) with the wizard's model of that
/// code stored into it (Store*Options); null for another code.
std::unique_ptr<AnalysisOptions> ChosenRecordCopy(const AnalysisOptsWizard& wizard, int code,
                                                  const AnalysisRecords& records);

/// KelLogic::CheckAnalysisFiles of the copy and base name against the analysis `open`, its
/// boxes shown over the main window through the prompter; true when the analysis may start.
bool CheckAnalysisFilesShown(KelvaneObject& app, AnalysisOptions& copy, const KTools::String& baseName,
                             const KelLogic::OpenAnalysis& open);

/// Stores the accepted record in the core with the code's option setter, and the crack data
/// the core keeps apart: the ANSYS crack contact and, when given, its initial-strain files;
/// the ABAQUS and NASTRAN crack contact. Nothing for a record of no code.
void StoreAnalysisOptions(KCore::KELCore& core, const AnalysisOptions& copy);


/// What the working directory does for a base name in `dir`.
enum class WorkingDirChange { kKeep, kChange, kAsk };

/// `chosen`: a working directory was chosen since the program started; `current` the core's
/// working directory text. Not chosen: change. Equal: keep. `current` is `dir` followed by one
/// separator ('/' or '\\'): change without asking. Else ask.
WorkingDirChange WorkingDirChangeFor(bool chosen, const KTools::String& current, const KTools::String& dir);

/// The SIF parameters an analysis starts from when the core holds none (state bit 0x400
/// clear): the defaults, with thermal terms switched on when the core has temperatures (and the
/// model's reference temperature taken when it has one), pressure terms and contact from the
/// core's crack-face traction and contact tests (also kept as the requested flags). With
/// `staticExtras` also: displacement correlation for tetrahedral front templates and the
/// mid-side displacement correction on. With bit 0x400 set: a copy of the core's parameters.
SifCompParams AnalysisSifStart(KCore::KELCore& core, bool staticExtras);

/// The SIF parameters of the static analysis's SIF question: the core's own once SIFs were
/// computed (no dialog); else AnalysisSifStart with the static extras, shown in the
/// "Compute SIFs" dialog ("&Next"); its values when accepted, the shown ones otherwise.
SifCompParams PrepareSifParams(KelvaneObject& app);

/// After SIFs were computed: writes the whole database to the `.fdb` file the core's analysis
/// history names last. The file is written as "<name>.tmp" in the same folder, checked, flushed
/// to disk and renamed over the old one, so a failed write leaves the old file whole; open and
/// write failures are shown with ShowError. An empty history writes nothing and says so.
/// True when the file was replaced.
bool RewriteLastDatabase(KelvaneObject& app);

}  // namespace KelCmd
