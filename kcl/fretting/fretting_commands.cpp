#include "kcl/fretting/fretting_commands.hpp"

#include <fstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"

using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

constexpr KclKeyword kFretModelWords[] = {
    {0, "FRET_SEQ"}, {1, "FRET_GCRIT"}, {2, "FRET_SWT"}, {3, "FRET_RUIZ"}, {4, "FRET_MSWT"}};
constexpr KclKeyword kFretAveragingWords[] = {{0, "FRET_AVRG_NONE"}, {1, "FRET_ELEM_CENT"}, {2, "FRET_USER_DEFN"}};
// "Unrecognized fretting nucleation model (%s)" and "... averaging (%s)".
constexpr KclKeywordSet kFretModels{kFretModelWords, 5, 110};
constexpr KclKeywordSet kFretAveragings{kFretAveragingWords, 3, 111};

// The (load step, sub-step) of a list of exactly two numbers; (-1, -1) for any other.
KTools::ResultsId LoadStepOf(const List<int>& pair)
{
    if (pair.Count() == 2) return KTools::ResultsId{pair[0], pair[1]};
    return KTools::ResultsId{-1, -1};
}

}  // namespace

int FrettingModelCode(const String& word) { return KclKeywordCode(kFretModels, word); }

int FrettingAveragingCode(const String& word) { return KclKeywordCode(kFretAveragings, word); }

// ----- ComputeCOD -----

PCmdComputeCOD::PCmdComputeCOD(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ComputeCOD", logStream), core(kelCore)
{
    AddParameter({"distance", kKclNumber, true, K::Double, 0.0});
    AddParameter({"at_nodes", kKclBool, false, K::Bool, true});
    Bind("distance", distance);
    Bind("at_nodes", atNodes);
    IndexParameters();
}

void PCmdComputeCOD::Execute() { core->ComputeCOD(distance, atNodes); }

void PCmdComputeCOD::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "distance", 18, distance);
    EchoLine(out, "at_nodes", 18, atNodes);
}

// ----- FretModelImport -----

PCmdFretModelImport::PCmdFretModelImport(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretModelImport", logStream), core(kelCore)
{
    AddParameter({"model_type", kKclString, true, K::EscapedString, ""});
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"results_files", kKclSingleQuotedStringList, true, K::StringList, &resultsFiles});
    AddParameter({"results_lcs", kKclNumberListList, true, K::IntListList, &resultsLcs});
    AddParameter({"contact_pair", kKclStringList, false, K::EscapedStringList, &contactPair});
    AddParameter({"results_option", kKclNumber, false, K::Int, 0});
    Bind("model_type", modelType);
    Bind("file_name", fileName);
    Bind("results_files", resultsFiles);
    Bind("results_lcs", resultsLcs);
    Bind("contact_pair", contactPair);
    Bind("results_option", resultsOption);
    IndexParameters();
}

void PCmdFretModelImport::Execute()
{
    const int code = KclKeywordCode(kKclModelTypes, modelType);
    // An entry that is no (load step, sub-step) pair stands for the load step of its place.
    List<KTools::ResultsId> cases;
    for (int i = 0; i < resultsLcs.Count(); ++i) {
        const List<int>& entry = resultsLcs[i];
        cases.Append(entry.Count() == 2 ? KTools::ResultsId{entry[0], entry[1]} : KTools::ResultsId{i + 1, 0});
    }
    core->FretModelImport(code, fileName, resultsFiles, cases, contactPair, resultsOption);
}

void PCmdFretModelImport::Echo(std::ostream& out)
{
    constexpr int width = 19;
    EchoHeader(out, name);
    EchoLine(out, "model_type", width, modelType);
    EchoLine(out, "file_name", width, fileName);
    EchoLine(out, "results_files", width, resultsFiles);
    EchoLine(out, "results_lcs", width, resultsLcs);
    EchoLine(out, "contact_pair", width, contactPair);
    if (resultsOption != 0) EchoLine(out, "results_option", width, resultsOption);
}

// The other fields are given at every call or take their defaults.
void PCmdFretModelImport::Reset() { contactPair.Clear(); }

// ----- FretNucleationCycles -----

PCmdFretNucleationCycles::PCmdFretNucleationCycles(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretNucleationCycles", logStream), core(kelCore)
{
    AddParameter({"fretting_model_type", kKclString, true, K::EscapedString, ""});
    AddParameter({"fretting_param_names", kKclStringList, true, K::EscapedStringList, &paramNames});
    AddParameter({"fretting_param_vals", kKclNumberList, true, K::DoubleList, &paramValues});
    AddParameter({"do_averaging", kKclString, true, K::EscapedString, ""});
    AddParameter({"do_add_residual", kKclBool, true, K::Bool, false});
    AddParameter({"rdata", kKclNumberListList, false, K::DoubleListList, &residualRows});
    AddParameter({"rfile_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"save_file", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"max_load_step", kKclNumberList, true, K::IntList, &maxLoadStep});
    AddParameter({"min_load_step", kKclNumberList, true, K::IntList, &minLoadStep});
    Bind("fretting_model_type", modelType);
    Bind("fretting_param_names", paramNames);
    Bind("fretting_param_vals", paramValues);
    Bind("do_averaging", averaging);
    Bind("do_add_residual", addResidual);
    Bind("rdata", residualRows);
    Bind("rfile_name", residualFile);
    Bind("save_file", saveFile);
    Bind("max_load_step", maxLoadStep);
    Bind("min_load_step", minLoadStep);
    IndexParameters();
}

void PCmdFretNucleationCycles::Execute()
{
    const int modelCode = FrettingModelCode(modelType);
    const int averagingCode = FrettingAveragingCode(averaging);
    // Names and values are paired by position: lists of two lengths pair nothing sensibly, and
    // a run on whatever table came out would compute lives from constants nobody gave.
    if (paramNames.Count() != paramValues.Count()) {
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
    for (int i = 0; i < paramNames.Count(); ++i) parameters.Insert(paramNames[i], paramValues[i]);
    if (addResidual) {
        residual = KTools::InterpFunc();
        for (const List<double>& row : residualRows)
            if (row.Count() >= 2) residual.SetValue(row[0], row[1]);
    }
    core->FretNucleationCycles(modelCode, parameters, averagingCode, saveFile, addResidual, residual, residualFile,
                               LoadStepOf(maxLoadStep), LoadStepOf(minLoadStep));
}

void PCmdFretNucleationCycles::Echo(std::ostream& out)
{
    constexpr int width = 21;
    EchoHeader(out, name);
    EchoLine(out, "fretting_model_type", width, modelType);
    EchoLine(out, "fretting_param_names", width, paramNames);
    EchoLine(out, "fretting_param_vals", width, paramValues);
    EchoLine(out, "do_averaging", width, averaging);
    EchoLine(out, "do_add_residual", width, addResidual);
    if (addResidual) {
        EchoLine(out, "rdata", width, residualRows);
        EchoLine(out, "rfile_name", width, residualFile);
    }
    if (saveFile.Length() > 0) EchoLine(out, "save_file", width, saveFile);
    EchoLine(out, "max_load_step", width, maxLoadStep);
    EchoLine(out, "min_load_step", width, minLoadStep);
}

// ----- FretNucleationDataImport -----

PCmdFretNucleationDataImport::PCmdFretNucleationDataImport(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FretNucleationDataImport", logStream), core(kelCore)
{
    AddParameter({"fretting_raw_data_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"fretting_function_type", kKclNumber, true, K::Int, 0});
    AddParameter({"fretting_function_id", kKclNumber, true, K::Int, 0});
    Bind("fretting_raw_data_file", rawDataFile);
    Bind("fretting_function_type", functionType);
    Bind("fretting_function_id", functionId);
    IndexParameters();
}

void PCmdFretNucleationDataImport::Execute() { core->FretNucleationDataImport(rawDataFile, functionType, functionId); }

void PCmdFretNucleationDataImport::Echo(std::ostream& out)
{
    constexpr int width = 24;
    EchoHeader(out, name);
    EchoLine(out, "fretting_raw_data_file", width, rawDataFile);
    EchoLine(out, "fretting_function_type", width, functionType);
    EchoLine(out, "fretting_function_id", width, functionId);
}

// ----- Include -----

PCmdInclude::PCmdInclude(KCore::KELCore* kelCore, std::ostream* logStream, int argCount, char** argVector)
    : KclCommand("Include", logStream), core(kelCore), argc(argCount), argv(argVector)
{
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    Bind("flags", flags);
    Bind("file_name", fileName);
    IndexParameters();
}

void PCmdInclude::Execute()
{
    // The flags are checked before anything is opened; they change nothing else.
    KclKeywordCodes(kKclIncludeFlags, flags);
    std::ifstream file(fileName.CStr(), std::ios::in | std::ios::binary);
    KclPlayback* playback = GetPlaybackHolder().get();
    if (!file.is_open() || playback == nullptr) {
        List<String> lines;
        lines.Append("IncludeFile Error: ");
        lines.Append(String::Format("   Cannot open file (%s)", fileName.CStr()));
        if (playback != nullptr) playback->ReportErrors(lines);
        if (core != nullptr) core->WriteErrorStatus(2, lines);
        // The status says which error; the exit code that it came from an include.
        KclFatalExit(1);
    }
    playback->Run(file, fileName);
}

void PCmdInclude::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "file_name", 18, fileName);
}

// ----- The table -----

void AddFrettingCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log, int argc, char** argv)
{
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    enter(std::make_unique<PCmdComputeCOD>(core, log));
    enter(std::make_unique<PCmdFretModelImport>(core, log));
    enter(std::make_unique<PCmdFretNucleationCycles>(core, log));
    enter(std::make_unique<PCmdFretNucleationDataImport>(core, log));
    enter(std::make_unique<PCmdInclude>(core, log, argc, argv));
}
