/*
 * Implements five commands: crack opening computation, import of a fretting model, fretting
 * nucleation cycles, import of nucleation data, and inclusion of another command file. Each
 * constructor fills the command's parameters from a table and binds them to the argument struct
 * the command inherits. Execute then decodes words and lists from those fields and passes them to
 * a front of the core, while Echo writes the fields to a stream. Include differs in that it opens
 * a file and hands the stream to the shared playback.
 */
#include "kcl/fretting/fretting_commands.hpp"

#include <fstream>
#include <string>

#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/fretting_front.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"

using KTools::List;
using KTools::String;

namespace {

namespace P = KParams;

// "Unrecognized fretting nucleation model (%s)" and "... averaging (%s)".
const KclKeywordSet kFretModels = KclKeywordSetOf(P::kFretModelWords, 110);
const KclKeywordSet kFretAveragings = KclKeywordSetOf(P::kFretAveragingWords, 111);

// The (load step, sub-step) of a list of exactly two numbers; (-1, -1) for any other.
KTools::ResultsId LoadStepOf(const List<int>& pair)
{
    // The list {3, 2} gives load step 3, sub-step 2, whereas {3} or an empty list gives (-1, -1).
    if (pair.Count() == 2) return KTools::ResultsId{pair[0], pair[1]};
    return KTools::ResultsId{-1, -1};
}

}  // namespace

// Gives other code the same word lookup that FretNucleationCycles uses, while the keyword set
// itself stays private to this file.
int FrettingModelCode(const String& word) { return KclKeywordCode(kFretModels, word); }

int FrettingAveragingCode(const String& word) { return KclKeywordCode(kFretAveragings, word); }

// ----- ComputeCOD -----

PCmdComputeCOD::PCmdComputeCOD(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ComputeCOD", logStream), core(kelCore)
{
    // The command is itself the argument struct, so the table's rows bind to this object's own
    // fields and Execute can read them by name. Adding and binding use the same table and row
    // count, which keeps the two in step, and indexing follows once the parameters exist. The
    // other constructors use the same pattern.
    KParams::ComputeCodArgs& args = *this;
    KclAddTableParams(*this, KParams::ComputeCodTable(), KParams::kComputeCodRowCount, args);
    KclBindTableParams(*this, KParams::ComputeCodTable(), KParams::kComputeCodRowCount, args);
    IndexParameters();
}

void PCmdComputeCOD::Execute()
{
    // The core is dereferenced without a check, so this command needs one to run.
    KCore::FractureFrontOf(*core).ComputeCOD(distance, atNodes);
}

void PCmdComputeCOD::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::ComputeCodKeyword(P::kCcDistance), 18, distance);
    EchoLine(out, P::ComputeCodKeyword(P::kCcAtNodes), 18, atNodes);
}

// ----- FretModelImport -----

PCmdFretModelImport::PCmdFretModelImport(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretModelImport", logStream), core(kelCore)
{
    KParams::FretModelArgs& args = *this;
    KclAddTableParams(*this, KParams::FretModelTable(), KParams::kFretModelRowCount, args);
    KclBindTableParams(*this, KParams::FretModelTable(), KParams::kFretModelRowCount, args);
    IndexParameters();
}

// Converts the model type word to its code and the nested load case lists to results ids before
// handing everything to the core in one call.
void PCmdFretModelImport::Execute()
{
    const int code = KclKeywordCode(kKclModelTypes, modelType);
    // An entry that is no (load step, sub-step) pair stands for the load step of its place.
    List<KTools::ResultsId> cases;
    for (int i = 0; i < resultsLcs.Count(); ++i) {
        const List<int>& entry = resultsLcs[i];
        // Places count from 1 here, so the entries {}, {4, 1}, {7} become (1, 0), (4, 1) and (3,
        // 0). The lone 7 is dropped, because only a full pair is read. This differs from
        // LoadStepOf, where a malformed list gives (-1, -1).
        cases.Append(entry.Count() == 2 ? KTools::ResultsId{entry[0], entry[1]} : KTools::ResultsId{i + 1, 0});
    }
    KCore::FrettingFrontOf(*core).FretModelImport(code, fileName, resultsFiles, cases, contactPair, resultsOption);
}

void PCmdFretModelImport::Echo(std::ostream& out)
{
    constexpr int width = 19;
    EchoHeader(out, name);
    EchoLine(out, P::FretModelKeyword(P::kFoModelType), width, modelType);
    EchoLine(out, P::FretModelKeyword(P::kFoFileName), width, fileName);
    EchoLine(out, P::FretModelKeyword(P::kFoResultsFiles), width, resultsFiles);
    EchoLine(out, P::FretModelKeyword(P::kFoResultsLcs), width, resultsLcs);
    EchoLine(out, P::FretModelKeyword(P::kFoContactPair), width, contactPair);
    // Zero is left out of the echo, so the line appears only when an option was set.
    if (resultsOption != 0) EchoLine(out, P::FretModelKeyword(P::kFoResultsOption), width, resultsOption);
}

// The other fields are given at every call or take their defaults.
void PCmdFretModelImport::Reset() { contactPair.Clear(); }

// ----- FretNucleationCycles -----

PCmdFretNucleationCycles::PCmdFretNucleationCycles(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretNucleationCycles", logStream), core(kelCore)
{
    KParams::FretCyclesArgs& args = *this;
    KclAddTableParams(*this, KParams::FretCyclesTable(), KParams::kFretCyclesRowCount, args);
    KclBindTableParams(*this, KParams::FretCyclesTable(), KParams::kFretCyclesRowCount, args);
    IndexParameters();
}

// Decodes both words first, then checks the parameter lists, and only then rebuilds the constants
// and the residual table that are passed to the core.
void PCmdFretNucleationCycles::Execute()
{
    const int modelCode = FrettingModelCode(modelType);
    const int averagingCode = FrettingAveragingCode(averaging);
    // Names and values are paired by position: lists of two lengths pair nothing sensibly, and
    // a run on whatever table came out would compute lives from constants nobody gave.
    if (paramNames.Count() != paramValues.Count()) {
        // The message goes to the log, and to the status when there is a core. The last exit call
        // covers a run without a core, so mismatched lists never reach the pairing loop below.
        List<String> lines;
        lines.Append("Parameter Error: ");
        lines.Append(String::Format("    fretting_param_names (%d) and fretting_param_vals (%d) differ in length",
                                    paramNames.Count(), paramValues.Count()));
        KclCommand::PrintErrorBox(lines, log);
        if (core != nullptr) ExitWithStatus(*core, 3, lines);
        KclFatalExit(3);
    }
    // Each call hands the core its own constants only.
    parameters.Clear();
    // Names {"a", "b"} with values {1.5, 2} give a = 1.5 and b = 2. The equal lengths checked
    // above keep the index valid for both lists.
    for (int i = 0; i < paramNames.Count(); ++i) parameters.Insert(paramNames[i], paramValues[i]);
    if (addResidual) {
        // The table is a member and outlives the call, so it is replaced by an empty one first;
        // points from an earlier run would otherwise mix with the new ones. Each row supplies a
        // position and a value: {0.5, -20, 7} stores -20 at 0.5 and ignores the 7, and a row of
        // fewer than two numbers is skipped.
        residual = KTools::InterpFunc();
        for (const List<double>& row : residualRows)
            if (row.Count() >= 2) residual.SetValue(row[0], row[1]);
    }
    // The residual table goes along even when addResidual is false, and the flag tells the core
    // which case applies. A load step not given as a pair arrives as (-1, -1).
    KCore::FrettingFrontOf(*core).FretNucleationCycles(modelCode, parameters, averagingCode, saveFile, addResidual,
                                                       residual, residualFile, LoadStepOf(maxLoadStep),
                                                       LoadStepOf(minLoadStep));
}

void PCmdFretNucleationCycles::Echo(std::ostream& out)
{
    constexpr int width = 21;
    EchoHeader(out, name);
    EchoLine(out, P::FretCyclesKeyword(P::kFcFrettingModelType), width, modelType);
    EchoLine(out, P::FretCyclesKeyword(P::kFcFrettingParamNames), width, paramNames);
    EchoLine(out, P::FretCyclesKeyword(P::kFcFrettingParamVals), width, paramValues);
    EchoLine(out, P::FretCyclesKeyword(P::kFcDoAveraging), width, averaging);
    EchoLine(out, P::FretCyclesKeyword(P::kFcDoAddResidual), width, addResidual);
    // The residual rows and file name are echoed only when the residual is switched on, and the
    // save file only when it has a name.
    if (addResidual) {
        EchoLine(out, P::FretCyclesKeyword(P::kFcRdata), width, residualRows);
        EchoLine(out, P::FretCyclesKeyword(P::kFcRfileName), width, residualFile);
    }
    if (saveFile.Length() > 0) EchoLine(out, P::FretCyclesKeyword(P::kFcSaveFile), width, saveFile);
    EchoLine(out, P::FretCyclesKeyword(P::kFcMaxLoadStep), width, maxLoadStep);
    EchoLine(out, P::FretCyclesKeyword(P::kFcMinLoadStep), width, minLoadStep);
}

// ----- FretNucleationDataImport -----

PCmdFretNucleationDataImport::PCmdFretNucleationDataImport(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretNucleationDataImport", logStream), core(kelCore)
{
    KParams::FretDataArgs& args = *this;
    KclAddTableParams(*this, KParams::FretDataTable(), KParams::kFretDataRowCount, args);
    KclBindTableParams(*this, KParams::FretDataTable(), KParams::kFretDataRowCount, args);
    IndexParameters();
}

// Passes the three arguments on as they were bound; nothing is decoded or checked here.
void PCmdFretNucleationDataImport::Execute()
{
    KCore::FrettingFrontOf(*core).FretNucleationDataImport(rawDataFile, functionType, functionId);
}

void PCmdFretNucleationDataImport::Echo(std::ostream& out)
{
    constexpr int width = 24;
    EchoHeader(out, name);
    EchoLine(out, P::FretDataKeyword(P::kFdFrettingRawDataFile), width, rawDataFile);
    EchoLine(out, P::FretDataKeyword(P::kFdFrettingFunctionType), width, functionType);
    EchoLine(out, P::FretDataKeyword(P::kFdFrettingFunctionId), width, functionId);
}

// ----- Include -----

PCmdInclude::PCmdInclude(KCore::KELCore* kelCore, std::ostream* logStream, int argCount, char** argVector)
    : KclCommand("Include", logStream), core(kelCore), argc(argCount), argv(argVector)
{
    KParams::IncludeArgs& args = *this;
    KclAddTableParams(*this, KParams::IncludeTable(), KParams::kIncludeRowCount, args);
    KclBindTableParams(*this, KParams::IncludeTable(), KParams::kIncludeRowCount, args);
    IndexParameters();
}

// Runs the commands of another file through the playback that the holder provides. It needs both
// an open file and a playback, and ends the program when either is missing.
void PCmdInclude::Execute()
{
    // The flags are checked before anything is opened; they change nothing else.
    KclKeywordCodes(kKclIncludeFlags, flags);
    // Binary mode hands the bytes over untranslated, so line endings reach the playback just as
    // they are in the file.
    std::ifstream file(fileName.CStr(), std::ios::in | std::ios::binary);
    // A borrowed pointer: the holder keeps ownership, so it must not be deleted here. It is null
    // when the holder is empty.
    KclPlayback* playback = GetPlaybackHolder().get();
    if (!file.is_open() || playback == nullptr) {
        List<String> lines;
        lines.Append("IncludeFile Error: ");
        lines.Append(String::Format("   Cannot open file (%s)", fileName.CStr()));
        // The playback and the core are tested separately, since this branch can be reached with
        // either one missing. The error is reported through whichever exists before the exit.
        if (playback != nullptr) playback->ReportErrors(lines);
        if (core != nullptr) KCore::SettingsFrontOf(*core).WriteErrorStatus(2, lines);
        // The status says which error; the exit code that it came from an include.
        KclFatalExit(1);
    }
    // The stream is a local and closes when this method returns, so the playback must be done
    // reading it by the end of Run.
    playback->Run(file, fileName);
}

// Only the file name is echoed, not the flags.
void PCmdInclude::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::IncludeKeyword(P::kInFileName), 18, fileName);
}

