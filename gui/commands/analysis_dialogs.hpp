#pragma once
// The analysis set-up wizard of the static and growth analysis commands, in the form the
// commands use it: the chosen analysis code, the base name (and, for a growth, the first step)
// and the five codes' run-option records. Its pages are not built yet: it holds copies of the
// records it is given and hands them back as the chosen code's record, and runs as one modal
// dialog through the widget kit's prompter, so the commands around it run and are tested now.
#include <memory>

#include <fx.h>

#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/abaqus_out_options.hpp"
#include "translators/ansys/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KTools {
class FemModel;
}

class AnalysisOptsWizard : public KELWizard {
    FXDECLARE(AnalysisOptsWizard)
protected:
    AnalysisOptsWizard() {}

public:
    enum Mode : int { kGrowthMode = 0, kStaticMode = 1 };

    /// `codes` the mask of the analysis codes offered (KelApp::AnalysisCodeBits); the model
    /// stays the caller's. Registers "base_name" (text) and "current_step" (int).
    AnalysisOptsWizard(FX::FXWindow* owner, const FX::FXString& title, int mode, int codes,
                       const KTools::FemModel* model);
    ~AnalysisOptsWizard() override;

    /// Static mode only: the uncracked model's file name (for the page's warning text) and the
    /// directory the base name starts in.
    void SetUncrackedFile(const KTools::String& fileName, const KTools::String& directory);
    /// Copies of the five records; the code of `modelType` is preselected when it is offered.
    void SetOptions(int modelType, const AnsysOutOptions& ansys, const AbaqusOutOptions& abaqus,
                    const NastranOutOptions& nastran, const SierraOutOptions& sierra, const OxboltOutOptions& oxbolt);
    /// Growth mode only.
    void SetCurrentStep(int step);
    void SetBaseName(const KTools::String& name);

    /// The chosen code: 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA or 32 OxBOLT.
    int GetAnalysisCode() const { return analysisCode; }
    /// The pages copied into `options`, the record of that code, with the code's command line
    /// for the job of the base name (and, in growth mode, of the current step).
    void GetAnsysOptions(AnsysOutOptions& options) const;
    void GetAbaqusOptions(AbaqusOutOptions& options) const;
    void GetNastranOptions(NastranOutOptions& options) const;
    void GetSierraOptions(SierraOutOptions& options) const;
    void GetOxboltOptions(OxboltOutOptions& options) const;

    /// The base name without extension; in growth mode numbered with the current step.
    KTools::String JobPath() const;

    int mode = kStaticMode;
    int codes = 0;
    const KTools::FemModel* model = nullptr;  ///< not owned
    KTools::String uncrackedFile;
    KTools::String directory;
    /// The page's warning about the uncracked file name (static mode).
    KTools::String uncrackedWarning;
    int analysisCode = 2;
    KTools::String baseName;  ///< entered as "base_name"
    int currentStep = 0;      ///< entered as "current_step"
    AnsysOutOptions ansys;
    AbaqusOutOptions abaqus;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
};
