#include "gui/commands/analysis_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(AnalysisOptsWizard, KELWizard, nullptr, 0)

AnalysisOptsWizard::AnalysisOptsWizard(FX::FXWindow* owner, const FX::FXString& title, int wizardMode, int codeMask,
                                       const KTools::FemModel* femModel)
    : KELWizard(owner, title), mode(wizardMode), codes(codeMask), model(femModel)
{
    InsertData("base_name", KELDataMixin::kString, &baseName);
    InsertData("current_step", KELDataMixin::kInt, &currentStep);
}

AnalysisOptsWizard::~AnalysisOptsWizard() = default;

void AnalysisOptsWizard::SetUncrackedFile(const KTools::String& fileName, const KTools::String& workingDirectory)
{
    if (mode != kStaticMode) return;
    uncrackedFile = fileName;
    directory = workingDirectory;
    const KTools::String format =
        KTools::Translate("Uncracked filename \"%s\" CANNOT be used (avoid spaces and special characters in the name).");
    uncrackedWarning = KTools::String::Format(format.CStr(), fileName.CStr());
}

void AnalysisOptsWizard::SetOptions(int modelType, const AnsysOutOptions& ansysOptions,
                                    const AbaqusOutOptions& abaqusOptions, const NastranOutOptions& nastranOptions,
                                    const SierraOutOptions& sierraOptions, const OxboltOutOptions& oxboltOptions)
{
    ansys = ansysOptions;
    abaqus = abaqusOptions;
    nastran = nastranOptions;
    sierra = sierraOptions;
    oxbolt = oxboltOptions;
    if ((modelType & codes) != 0 && (modelType == 2 || modelType == 4 || modelType == 8 || modelType == 16 ||
                                     modelType == 32))
        analysisCode = modelType;
    else
        for (int code = 2; code <= 32; code *= 2)
            if ((codes & code) != 0) {
                analysisCode = code;
                break;
            }
}

void AnalysisOptsWizard::SetCurrentStep(int step)
{
    if (mode == kGrowthMode) currentStep = step;
}

void AnalysisOptsWizard::SetBaseName(const KTools::String& name)
{
    if (mode == kGrowthMode) baseName = name;
}

void AnalysisOptsWizard::GetAnsysOptions(AnsysOutOptions& options) const { options = ansys; }
void AnalysisOptsWizard::GetAbaqusOptions(AbaqusOutOptions& options) const { options = abaqus; }
void AnalysisOptsWizard::GetNastranOptions(NastranOutOptions& options) const { options = nastran; }
void AnalysisOptsWizard::GetSierraOptions(SierraOutOptions& options) const { options = sierra; }
void AnalysisOptsWizard::GetOxboltOptions(OxboltOutOptions& options) const { options = oxbolt; }
