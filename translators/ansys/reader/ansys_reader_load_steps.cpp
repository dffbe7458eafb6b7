// Analysis type and load-step control: the handlers that follow which ANSYS processor is
// active, record the analysis type, number, open and close the model's load steps, keep the
// solution commands passed on unchanged, skip data the system cannot use and take the title.
//
// Load steps: model load step 0 holds what belongs to no ANSYS load step; ANSYS load step n
// becomes model load step n. The reader keeps currentLoadStep below the model's load-step
// count at all times: every place that raises it appends the load steps it needs.
#include <cstring>

#include "ktools/base/except.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

namespace Names = AnsysValueNames;

// The highest load-step number an LSWRITE line may name. ANSYS numbers its load-step files
// Jobname.S01, S02, ...; a number beyond this is a garbled field, and taking it would append
// that many empty load steps to the model.
constexpr int kMaxLoadStepNumber = 9999;

// Whether `text`, upper-cased, begins with `upperPrefix`.
bool BeginsUpper(const KTools::String& text, const char* upperPrefix)
{
    return std::strncmp(text.ToUpper().CStr(), upperPrefix, std::strlen(upperPrefix)) == 0;
}

// Whether the raw line text, upper-cased in its first characters, begins with `upperPrefix`.
bool LineBeginsUpper(const char* lineText, const char* upperPrefix)
{
    for (; *upperPrefix != '\0'; ++lineText, ++upperPrefix) {
        char c = *lineText;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != *upperPrefix) return false;  // also ends at the text's terminator
    }
    return true;
}

}  // namespace

// ----- Load steps -----

void AnsysModelReader::EnsureLoadStep(int loadStep)
{
    KEL_ASSERT(loadStep >= 0);
    while (model->loadSteps.Count() <= loadStep) model->AddLoadStep();
}

KTools::FemModel::ValueDict& AnsysModelReader::CurrentLoadStepValues()
{
    EnsureLoadStep(currentLoadStep);
    return model->GetLoadStep(currentLoadStep)->values.Ensure();
}

void AnsysModelReader::OpenLoadStep()
{
    if (closedLoadStep == currentLoadStep || announcedLoadSteps > currentLoadStep) ++currentLoadStep;
    EnsureLoadStep(currentLoadStep);
}

// ----- Analysis type -----

void AnsysModelReader::OnAntype()
{
    lastAntypeLine = input->Current().LineText();
    input->Current().SplitLineCsv();
    int code = kAnsysStatic;
    bool testPerturbation = false;
    if (input->NumValues() >= 2) {
        const KTools::String field = input->Current()[1];
        if (field.IsEmpty()) {
            testPerturbation = true;
        } else {
            switch (AnsysIntField(field.CStr())) {
            case 0: code = kAnsysStatic; break;
            case 2: code = kAnsysModal; break;
            case 3:
                code = kAnsysHarmonic;
                KTools::Logger::Instance().Warning("%s", KTools::Translate("ANTYPE harmonic is not supported yet"));
                break;
            case 4: code = kAnsysTransient; break;
            default: testPerturbation = true; break;
            }
        }
    }
    if (testPerturbation) {
        // A linear perturbation names its analysis on the next command that is no comment. That
        // line stays current: the pass-through block after this handler begins with it.
        code = kAnsysUnknownAnalysis;
        input->NextLine();
        input->Current().SplitLineCsv();
        while (!input->AtEnd() && (input->Current()[0].CStr()[0] == '!' || input->Current()[0].ToUpper() == "/COM")) {
            input->NextLine();
            input->Current().SplitLineCsv();
        }
        if (input->NumValues() >= 2 && BeginsUpper(input->Current()[0], "PERTURB") &&
            BeginsUpper(input->Current()[1], "MODAL")) {
            code = kAnsysModalPerturbation;
        } else {
            KTools::Logger::Instance().Warning(KTools::Translate("ANTYPE is unknown for load step %d"), currentLoadStep);
        }
    }
    // ANTYPE never opens a load step: it types the one loads currently go to.
    KTools::FemModel::SetIntValue(CurrentLoadStepValues(), Names::kAnalysisType, code);
    if (phase == kPreprocessing) section = Names::kTitleSection;
    analysisType = code;
    if (code == kAnsysModal || code == kAnsysModalPerturbation) section = Names::kModalBcData;
    passThroughRequested = true;
}

void AnsysModelReader::OnPrescanAntype()
{
    AnsysFileIterator& line = prescanInput.Current();
    line.SplitLineCsv();
    if (line.NumValues() < 2 || line[1].IsEmpty()) return;
    switch (AnsysIntField(line[1].CStr())) {
    case 0: prescanAnalysisType = kAnsysStatic; break;
    case 2: prescanAnalysisType = kAnsysModal; break;
    case 3: prescanAnalysisType = kAnsysHarmonic; break;
    case 4: prescanAnalysisType = kAnsysTransient; break;
    default: prescanAnalysisType = kAnsysUnknownAnalysis; break;
    }
}

// ----- Load-step numbering -----

void AnsysModelReader::OnLsnum()
{
    section = Names::kBcData;
    const int number = input->NumValues() >= 2 ? AnsysIntField(input->Current()[1].CStr()) : 0;
    ++announcedLoadSteps;
    if (announcedLoadSteps > currentLoadStep) {
        ++currentLoadStep;
        EnsureLoadStep(currentLoadStep);
    }
    if (number > 0) KTools::FemModel::SetIntValue(CurrentLoadStepValues(), Names::kLsnum, number);
    passThroughRequested = true;
}

void AnsysModelReader::OnLswrite()
{
    section = Names::kBcData;
    phase = kSolution;
    input->Current().SplitLineCsv();
    if (input->NumValues() >= 2 && !input->Current()[1].IsEmpty()) {
        const int number = AnsysIntField(input->Current()[1].CStr());
        if (number > kMaxLoadStepNumber) {
            KTools::Logger::Instance().Warning(KTools::Translate("LSWRITE load step number %d is out of range and was ignored"),
                                               number);
        } else if (number != -1 && number > currentLoadStep) {
            EnsureLoadStep(number);
            currentLoadStep = number;
        }
    }
    closedLoadStep = currentLoadStep;
    passThroughRequested = true;
}

// ----- Solution commands -----

void AnsysModelReader::OnNsubst()
{
    input->Current().SplitLineCsv();
    KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kNsubst, input->Current().LineText());
    passThroughRequested = true;
}

void AnsysModelReader::OnSolve()
{
    input->Current().SplitLineCsv();
    // Only a bare SOLVE marks the step; SOLVE with an argument (even an empty one) is kept as text.
    if (input->NumValues() == 1) KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kSolve, "yes");
    passThroughRequested = true;
}

// As a deletion: after LSWRITE it clears the loads of the load step that follows.
void AnsysModelReader::OnLsclear()
{
    OpenLoadStep();
    KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kLsclear, "all");
}

void AnsysModelReader::OnNldiag() { KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kNldiag, "off"); }

void AnsysModelReader::OnIgnoredCommand() { input->Current().SplitLineCsv(); }

// ----- Processors -----

void AnsysModelReader::OnPrep7()
{
    phase = kPreprocessing;
    passThroughRequested = true;
}

void AnsysModelReader::OnSolu()
{
    phase = kSolution;
    previousPhase = kBeginLevel;
    passThroughRequested = true;
}

void AnsysModelReader::OnFinish()
{
    previousPhase = phase;
    phase = kBeginLevel;
    section = KTools::String();
}

void AnsysModelReader::OnPost1() { phase = kPostprocessing; }

// ----- Skipped data -----

void AnsysModelReader::OnAux15()
{
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Skipping ANSYS data: /AUX15 to FINISH"));
    // The FINISH line that ends the skip stays current; the main pass consumes it without
    // running FINISH, so the processor the deck was in before /AUX15 goes on.
    while (!input->AtEnd()) {
        if (input->NumValues() > 0 && LineBeginsUpper(input->Current().LineText(), "FINI")) return;
        input->NextLine();
    }
}

void AnsysModelReader::OnNeutral()
{
    KTools::Logger& log = KTools::Logger::Instance();
    log.Warning("%s", KTools::Translate("ANSYS .cdb file contains :NEUTRAL data"));
    log.Warning("%s", KTools::Translate("Use ANSYS command: CDWRITE,DB,file_name,cdb"));
    while (!input->AtEnd()) {
        if (input->NumValues() > 0 && LineBeginsUpper(input->Current().LineText(), ":CDWR")) return;
        input->NextLine();
    }
}

void AnsysModelReader::OnPrescanCdwrite()
{
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Error reading cdb file with :CDWRITE"));
}

// ----- Title -----

void AnsysModelReader::OnTitle()
{
    section = Names::kTitleSection;
    if (input->NumValues() < 2) {
        KTools::FemModel::SetStringValue(model->modelValues, Names::kTitle, Names::kDefaultTitle);
        return;
    }
    // The text after "/TITLE," as written, blanks included.
    KTools::String title = KTools::String(input->Current().LineText()).Substring(7, -1);
    title.Replace('\r', ' ');
    title.Replace('\n', ' ');
    KTools::FemModel::SetStringValue(model->modelValues, Names::kTitle, title);
}
