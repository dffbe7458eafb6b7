#pragma once
// The analysis options wizard of the static and the crack growth analysis commands: which
// analysis code writes and runs the cracked model, and with which options. It owns one option
// model per code, loaded from the core's records when it opens; the pages of a code edit only
// that code's model. After the user finished it, the command has it store the chosen code's
// model, with its command line, into a copy of the core's record of that code.
#include <fx.h>

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KTools {
class FemModel;
}
class StaticAnalFilePanel;

class AnalysisOptsWizard : public KELWizard {
    FXDECLARE(AnalysisOptsWizard)
protected:
    AnalysisOptsWizard() {}

public:
    /// `codes` the bit set of offered model type codes (2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA,
    /// 32 OxBOLT); `model` the core's FE model for the connection pages (not owned, may be null).
    AnalysisOptsWizard(FX::FXWindow* owner, const FX::FXString& title, bool staticAnalysis, int codes,
                       const KTools::FemModel* model);

    /// Fixes `currentCode` on the code page and loads the five models from the records. The
    /// global model of the current code's record, when it is connected, becomes a file the
    /// static file page refuses.
    void LoadOptions(int currentCode, const AnsysOutOptions& ansysRecord, const AbaqusOutOptions& abaqusRecord,
                     const NastranOutOptions& nastranRecord, const SierraOutOptions& sierraRecord,
                     const OxboltOutOptions& oxboltRecord);
    /// Static wizard only: the uncracked model's path (its name is refused) and the proposed
    /// `.fdb` path, the open database when there is one (selected, and refused as a target).
    void SetUncrackedFile(const KTools::String& uncrackedPath, const KTools::String& proposedFdb);
    /// Growth wizard only.
    void SetCurrentStep(int step);
    void SetBaseName(const KTools::String& name);

    /// The code page's "analysis_code".
    int GetAnalysisCode() const;

    /// The code's model copied into `record`, with the command line: the model's command text
    /// when the user set one in this wizard (then `command_args` is emptied, for the wrapper to
    /// split the text), else the command built for "base_name" (without its extension) and the
    /// step, with its argument vector. A text that came unchanged from the core's record (an
    /// earlier run's) is pointed at this run's files (ANSYS) or built afresh (the others).
    void StoreAnsysOptions(AnsysOutOptions& record) const;
    void StoreAbaqusOptions(AbaqusOutOptions& record) const;
    void StoreNastranOptions(NastranOutOptions& record) const;
    /// Always the built command.
    void StoreSierraOptions(SierraOutOptions& record) const;
    void StoreOxboltOptions(OxboltOutOptions& record) const;

    bool static_analysis = true;
    AbaqusOptsData abaqus;
    AnsysOptsData ansys;
    NastranOptsData nastran;
    SierraOptsData sierra;
    OxboltOptsData oxbolt;
    StaticAnalFilePanel* file_page = nullptr;  ///< static wizard only; a child of the switcher
    KELWizardPanel* code_page = nullptr;       ///< AnalysisCodePanel or StaticAnalysisCodePanel
    /// The models' command texts as LoadOptions left them (ANSYS, ABAQUS, NASTRAN, SIERRA, OxBOLT).
    KTools::String loaded_commands[5];

private:
    /// -1 in the static wizard, else "current_step".
    int Step() const;
    /// "base_name" without its extension.
    KTools::String JobBase() const;
};
