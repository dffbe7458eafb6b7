#include "core/app/code_wrapper.hpp"

#include <memory>
#include <optional>
#include <string>

#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "coupling/model_merger.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/ansys_out_options.hpp"

namespace KCore {

using KTools::String;

namespace {

struct TypeName {
    int code;
    const char* name;
};

// The order in which names are tested matters only for documentation: names are distinct.
constexpr TypeName kNamesByLookup[] = {{kModelAbaqus, "ABAQUS"}, {kModelAnsys, "ANSYS"}, {kModelOxbolt, "OXBOLT"},
                                       {kModelNastran, "NASTRAN"}, {kModelSierra, "SIERRA"}};

}  // namespace

String ModelTypeName(int code)
{
    for (const auto& t : kNamesByLookup)
        if (t.code == code) return String(t.name);
    return String();
}

String RecordedModelTypeName(int code)
{
    if (code == kModelUnknown) return "UNKNOWN";
    if (code == kModelFdb) return "FDB";
    const String name = ModelTypeName(code);
    return name.Length() > 0 ? name : String::Format("%d", code);
}

int ModelTypeFromName(const String& name)
{
    for (const auto& t : kNamesByLookup)
        if (name == t.name) return t.code;
    return kModelUnknown;
}

namespace {

// The wrappers' library installs the factory (InstallCodeWrappers): the codes' wrappers sit
// above the core, which reaches them only through this interface.
CodeWrapper::Factory g_factory = nullptr;

}  // namespace

void CodeWrapper::SetFactory(Factory factory) { g_factory = factory; }

std::unique_ptr<CodeWrapper> CodeWrapper::Create(int model_type)
{
    return g_factory ? g_factory(model_type) : nullptr;
}

void CodeWrapper::TransferLoadSteps(KTools::FemModel* global_model, KTools::FemModel* local_model)
{
    if (!global_model || !local_model) return;
    KTools::ModelMerger merger;
    merger.TransferLoadSteps(*global_model, *local_model);
}

CodeWrapper::FemModelPtr CodeWrapper::JoinGlobalLocal(KTools::FemModel* local_model, KTools::FemModel* global_model,
                                                      AnalysisOptions* options, KELCore* core)
{
    auto merged = std::make_unique<KTools::FemModel>();
    if (!local_model || !global_model) return merged;
    KTools::ModelMerger merger;
    // The user's merge tolerance decides which cut nodes are one; the merger's own tolerance
    // is set from the meshes for its id and mid-side checks.
    if (options) merger.mergeTolerance = options->merge_tol;
    const bool keepApart = !options || options->connection_type != 0;
    merger.MergeCrackedLocal(*local_model, *global_model, keepApart, *merged);
    if (core) {
        core->nodeMap = std::make_unique<KTools::Dict<int, int>>(merger.nodeMap);
        core->elementMap = std::make_unique<KTools::Dict<int, int>>(merger.elementMap);
    }
    return merged;
}

void CodeWrapper::ClearCrackFaceLoads(KTools::FemModel* model)
{
    if (!model || model->loadSteps.Count() == 0) return;
    auto& values = model->loadSteps[model->loadSteps.Count() - 1].values.Ensure();
    values.Insert("delete_sfe", std::make_unique<KTools::FemModel::ValueString>("all,all,all"));
    values.Insert("delete_force", std::make_unique<KTools::FemModel::ValueString>("all,all,all"));
}

String CodeWrapper::ResultsDbName(const String&) { return String(); }

String CodeWrapper::JobBase(const String& job_file, bool growth_step, int step)
{
    const String base = job_file.StripExtension();
    return growth_step ? NumberFileName(base, step, "STEP") : base;
}

AnalysisMeta CodeWrapper::StartRecord(KELCore* core, int code, const String& meshFile, const String& resultsFile)
{
    AnalysisMeta meta = WrapperSupport::CopyMeta(core);
    meta.analType = code;
    meta.meshFile = meshFile;
    meta.rsltFile = resultsFile;
    WrapperSupport::StoreMeta(core, meta);
    return meta;
}

CodeWrapper::JobCommand CodeWrapper::StepCommand(AnalysisOptions& options, const std::function<void()>& buildDefault,
                                                 bool growth_step, const String& step_tag, const String& prev_step_tag)
{
    // The default command comes as text and as words: the words are started, the text recorded.
    bool builtCommand = false;
    if (options.command.IsEmpty()) {
        buildDefault();
        builtCommand = true;
    }
    JobCommand command{options.command, {}};
    if (builtCommand) command.args = options.command_args;
    if (growth_step) {
        command.text = ReplaceAll(command.text, prev_step_tag, step_tag);
        for (int i = 0; i < command.args.Count(); ++i)
            command.args[i] = ReplaceAll(command.args[i], prev_step_tag, step_tag);
    }
    return command;
}

CodeWrapper::FemResultsPtr CodeWrapper::FinishRun(const RunEnd& end, AnalysisMeta& meta, int* core_flags,
                                                  KELCore* core, int progress_level)
{
    using namespace WrapperSupport;
    {
        // The whole database file of the run, saved atomically through the core's writer; a run
        // without a core saves a fresh core's file with the run's record, which opens again too.
        std::optional<KELCore> fresh;
        KELCore& writer = core ? *core : fresh.emplace();
        writer.WriteFdbFile(end.fdbFile, meta);
    }
    if (end.beforeRun) end.beforeRun();

    // Old results kept under ".old" through the file system, not a shell.
    if (!end.ownResults && Opens(end.resultsFile)) MoveFile(end.resultsFile, end.resultsFile + ".old");

    bool ran = false;
    {
        TimerScope timer(end.runTimer, progress_level);
        ran = end.run();
    }

    FemResultsPtr results;
    if (ran && !end.fileOnly) {
        if (end.afterRun) {
            TimerScope timer("Extract results", progress_level);
            end.afterRun();
        }
        String readName = end.resultsFile;
        if (!end.ownResults && !Opens(readName)) {
            const String bareName = end.resultsFile.BaseName();
            if (!Opens(bareName)) throw BadFilename(end.resultsFile);
            if (end.readFoundName) readName = bareName;
        }
        {
            TimerScope timer("Read results", progress_level);
            results = ReadResponse(readName, end.model, core_flags, core, end.mapToSubmodel);
        }
        meta.rsltFile = end.resultsFile;
        StoreMeta(core, meta);
    } else if (!end.keepRecordWhenNotRun) {
        meta.rsltFile = String();
        StoreMeta(core, meta);
    }
    ClearNotSaved(core_flags);
    return results;
}

String CodeWrapper::ReplaceAll(const String& text, const String& pattern, const String& replacement)
{
    String out;
    const int n = pattern.Length();
    if (n == 0) return out;
    const int length = text.Length();
    const char* t = text.CStr();
    const char* p = pattern.CStr();
    int i = 0;
    while (i < length) {
        if (i + n <= length && std::char_traits<char>::compare(t + i, p, n) == 0) {
            out += replacement;
            i += n;
        } else {
            out += t[i];
            ++i;
        }
    }
    return out;
}

String CodeWrapper::TrimBlanks(const String& text) { return KTools::TrimBlanks(text); }

String CodeWrapper::RelativeToCurrentDirectory(const String& path)
{
    if (path.DirName() == String(KTools::CurrentDirectory().c_str())) return path.FileName();
    return path;
}

String NumberFileName(const String& path, int n, const String& tag)
{
    const String ext = path.Extension();
    String out = path.StripExtension() + "_" + tag + "_";
    out += String::Format(n < 10 ? "00%d" : (n < 100 ? "0%d" : "%d"), n);
    if (!ext.IsEmpty()) out += "." + ext;
    return out;
}

}  // namespace KCore
