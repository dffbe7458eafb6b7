/*
 * Holds the job settings of an analysis run and hands them out with the command line for the
 * chosen code. SetOptions stores one option set per code and picks the active code from the
 * allowed mask. Each getter copies its stored set and has the command built into that copy for
 * JobPath, so the setters must run before the getters. The mode decides which setters take effect
 * and how the job is named.
 */
#include "gui/commands/analysis_dialogs.hpp"

#include "core/app/code_wrapper.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"
#include "translators/ansys/ansys_run.hpp"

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
    // Outside static mode the file name, directory and warning stay as they were.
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
    // The bit test alone would let a combined value through, so modelType must also be exactly one
    // code. With codes = 12, a modelType of 2 is not allowed and 6 is no single code; both fall to
    // the loop.
    if ((modelType & codes) != 0 && (modelType == 2 || modelType == 4 || modelType == 8 || modelType == 16 ||
                                     modelType == 32))
        analysisCode = modelType;
    else
        for (int code = 2; code <= 32; code *= 2)
            if ((codes & code) != 0) {
                // The lowest allowed code wins, 4 for a mask of 12. If the mask has none of these
                // bits, analysisCode keeps its earlier value.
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

KTools::String AnalysisOptsWizard::JobPath() const
{
    // The extension goes first, so that the step number is applied to the bare name.
    const KTools::String base = baseName.StripExtension();
    return mode == kGrowthMode ? KCore::NumberFileName(base, currentStep, "STEP") : base;
}

// The command line is the code's own, built for the chosen job, so that the session record
// holds the command the run used and plays back the same run.
void AnalysisOptsWizard::GetAnsysOptions(AnsysOutOptions& options) const
{
    // The copy must precede the build, because assigning afterwards would overwrite the command.
    // The stored set stays unchanged, so a repeated call starts from the same options.
    options = ansys;
    BuildAnsysCommandLine(JobPath(), options);
}

void AnalysisOptsWizard::GetAbaqusOptions(AbaqusOutOptions& options) const
{
    options = abaqus;
    // global_model is read from the copy just made, so this call depends on the assignment above
    // it.
    AbaqusJobCommand(options.global_model, JobPath(), options);
}

void AnalysisOptsWizard::GetNastranOptions(NastranOutOptions& options) const
{
    options = nastran;
    BuildNastranCommand(options.global_model, JobPath(), options);
}

void AnalysisOptsWizard::GetSierraOptions(SierraOutOptions& options) const
{
    options = sierra;
    BuildSierraCommand(options.global_model, JobPath(), options);
}

void AnalysisOptsWizard::GetOxboltOptions(OxboltOutOptions& options) const
{
    options = oxbolt;
    BuildOxboltCommand(options.global_model, JobPath(), options);
}
