#include "kcl/growth/growth_commands.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/growth/fracture_commands.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/growth_variables.hpp"
#include "translators/abaqus/abaqus_out_options.hpp"
#include "translators/ansys/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

using K = KclStorageKind;

// The growth parameter group alone, for what a statement that gives none of its keys leaves in
// its fields.
class OmittedGrowthParams : public KclCommand, public GrowthParamMixin {
public:
    OmittedGrowthParams() : KclCommand("GrowthParams", nullptr)
    {
        GrowthParamMixin::AddParams(*this);
        GrowthParamMixin::BindParams(*this);
        IndexParameters();
        KclPlayback::ConvertValues({}, {}, descriptors, bindings);
    }
    void Execute() override {}
    void Echo(std::ostream&) override {}
};

template <class T>
bool SameField(const void* a, const void* b)
{
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

template <class T>
bool SameList(const void* a, const void* b)
{
    const auto& x = *static_cast<const List<T>*>(a);
    const auto& y = *static_cast<const List<T>*>(b);
    if (x.Count() != y.Count()) return false;
    for (int i = 0; i < x.Count(); ++i)
        if (!(x[i] == y[i])) return false;
    return true;
}

// Whether two fields of one binding kind hold equal values; a kind the group does not bind
// counts as differing.
bool SameValue(KclBindingKind kind, const void* a, const void* b)
{
    using B = KclBindingKind;
    switch (kind) {
    case B::Int: return SameField<int>(a, b);
    case B::Double: return SameField<double>(a, b);
    case B::Bool: return SameField<bool>(a, b);
    case B::String: return SameField<String>(a, b);
    case B::IntList: return SameList<int>(a, b);
    case B::DoubleList: return SameList<double>(a, b);
    case B::BoolList: return SameList<bool>(a, b);
    case B::StringList: return SameList<String>(a, b);
    default: return false;
    }
}

// The step variables of AutoGrowth's growth parameters: the ones the core holds, as a
// SetGrowthParams statement without variables would leave them.
GrowthVariables HeldVariables(const KCore::KELCore& core)
{
    return core.StoredGrowthVariables() ? *core.StoredGrowthVariables() : GrowthVariables();
}

}  // namespace

bool GivesGrowthParams(const KclCommand& command, const GrowthParamMixin& group)
{
    const OmittedGrowthParams omitted;
    const auto* begin = reinterpret_cast<const char*>(&group);
    const auto* end = begin + sizeof(GrowthParamMixin);
    const std::less<const char*> before;
    for (const KclParamDesc& d : omitted.descriptors) {
        const KclBinding* own = command.bindings.Lookup(d.name);
        const KclBinding* plain = omitted.bindings.Lookup(d.name);
        if (own == nullptr || plain == nullptr) continue;
        const auto* field = static_cast<const char*>(own->field);
        // A name a later group took binds outside this group: its value is that group's.
        if (before(field, begin) || !before(field, end)) continue;
        if (!SameValue(own->kind, own->field, plain->field)) return true;
    }
    return false;
}

// ----- AutoGrowth -----

PCmdAutoGrowth::PCmdAutoGrowth(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("AutoGrowth", logStream), AnOptParamMixin(false), core(kelCore)
{
    GrowthParamMixin::AddParams(*this);
    AddParameter({"model_type", kKclString, true, K::EscapedString, ""});
    AddParameter({"cur_step", kKclNumber, true, K::Int, 0});
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"check_fit", kKclBool, false, K::Bool, true});
    SifCompParamsMixin::AddParams(*this);
    GrowthPlanMixin::AddParams(*this);
    TemplateParamsMixin::AddParams(*this);
    FitFrontParamMixin::AddParams(*this);
    AnOptParamMixin::AddParams(*this);
    GrowthParamMixin::BindParams(*this);
    Bind("model_type", modelType);
    Bind("cur_step", curStep);
    Bind("file_name", fileName);
    Bind("check_fit", checkFit);
    SifCompParamsMixin::BindParams(*this);
    GrowthPlanMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    AnOptParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdAutoGrowth::Execute()
{
    // Unlike RunAnalysis, a global model without a merge tolerance runs with a small one.
    if (!globalModel.IsEmpty() && mergeTol < 0.0) mergeTol = 0.0001;
    const bool growthGiven = GivesGrowthParams(*this, *this);
    SifCompParamsMixin::Apply();
    GrowthPlanMixin::Apply();
    TemplateParamsMixin::Apply(true);
    List<FitFrontParams::FitData> fits;
    FitFrontParamMixin::Apply(*core, fits);
    const int code = KclKeywordCode(kKclModelTypes, modelType);
    const std::unique_ptr<AnalysisOptions> options = AnOptRecordFor(code);
    AnOptParamMixin::Apply(code, *options, *core);
    if (growthGiven) {
        // The run grows with the growth parameters the statement gave, as after SetGrowthParams.
        GrowthParamMixin::Apply(*core, log, *this);
        core->SetGrowthParams(&(GrowthParamMixin::record), HeldVariables(*core), nullptr);
    }
    try {
        core->AutoGrowth(code, curStep, fileName, SifCompParamsMixin::record, GrowthPlanMixin::record,
                         TemplateParamsMixin::record, fits, *options, nullptr, nullptr, checkFit);
    } catch (const KCore::GrowthStepFailed& failure) {
        // A script's call raises it: the script, not the record, decides what comes next.
        if (raiseStepFailure) throw;
        // The core holds the last completed step again, as a run asked to stop there: the
        // record's later statements (the tables of the completed steps) run on it, and the run
        // ends as failed (Exit writes ERROR_STATUS with this message, the exit code is 5).
        const KTools::String text = ExceptionMessageOf(failure);
        KTools::Logger::Instance().Error(KTools::Translate("%s failed: %s"), "AutoGrowth", text.CStr());
        core->KeepFailedComputation(KTools::String("AutoGrowth: ") + text);
        KTools::List<KTools::String> lines;
        lines.Append("Error: ");
        lines.Append(text);
        if (failure.hookExitStatus >= 0) {
            // A hook that called sys.exit asked for the run to end: it ends here, as failed
            // whatever status the hook gave (the record's statements have not all run).
            lines.Append(KTools::String::Format(KTools::Translate("    The run ends here with status %d"),
                                                kHookExitRunStatus));
            KTools::Logger::Instance().Error(KTools::Translate("The user extension asked to exit; the run ends "
                                                               "with status %d"),
                                             kHookExitRunStatus);
            PrintErrorBox(lines, log);
            ExitWithStatus(*core, kHookExitRunStatus, core->FailedComputations());
        }
        PrintErrorBox(lines, log);
    }
}

void PCmdAutoGrowth::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "model_type", 19, modelType);
    EchoLine(out, "cur_step", 19, curStep);
    EchoLine(out, "file_name", 19, fileName);
    if (!checkFit) EchoLine(out, "check_fit", 24, checkFit);
    SifCompParamsMixin::Echo(out);
    GrowthPlanMixin::Echo(out);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    int code = 0;
    try {
        code = KclKeywordCode(kKclModelTypes, modelType);
    } catch (const KTools::ExceptBase&) {
        // Execute names the word; the echo shows the general options.
    }
    AnOptParamMixin::Echo(code, out);
}

void PCmdAutoGrowth::Reset()
{
    // The growth parameter lists too: a later statement that gives no growth key must not
    // seem to give this one's (they would replace the core's growth parameters again).
    GrowthParamMixin::Clear();
    FitFrontParamMixin::Clear();
    AnOptParamMixin::Clear();
}

// ----- CheckGrowthStatus -----

PCmdCheckGrowthStatus::PCmdCheckGrowthStatus(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CheckGrowthStatus", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    AddParameter({"print", kKclBool, false, K::Bool, false});
    AddParameter({"sx_transition", kKclBool, false, K::Bool, false});
    AddParameter({"tran_lambda", kKclNumber, false, K::Double, 1.0});
    AddParameter({"debug_pairs_plot", kKclBool, false, K::Bool, false});
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("print", print);
    Bind("sx_transition", sxTransition);
    Bind("tran_lambda", tranLambda);
    Bind("debug_pairs_plot", debugPairsPlot);
    IndexParameters();
}

void PCmdCheckGrowthStatus::Execute()
{
    core->CheckGrowthStatus(fileName, step, print, sxTransition, tranLambda, debugPairsPlot);
}

void PCmdCheckGrowthStatus::Echo(std::ostream& out) { EchoHeader(out, name); }

void PCmdCheckGrowthStatus::Reset() { fileName = String(); }

// ----- DebugDumpGrowthData -----

PCmdDebugDumpGrowthData::PCmdDebugDumpGrowthData(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("DebugDumpGrowthData", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    AddParameter({"front", kKclNumber, false, K::Int, 0});
    AddParameter({"point", kKclNumber, false, K::Int, 0});
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front", front);
    Bind("point", point);
    IndexParameters();
}

void PCmdDebugDumpGrowthData::Execute() { core->DebugDumpGrowthData(fileName, step, front, point); }

void PCmdDebugDumpGrowthData::Echo(std::ostream&) {}

// ----- GrowCrack -----

PCmdGrowCrack::PCmdGrowCrack(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("GrowCrack", logStream), core(kelCore)
{
    GrowthParamMixin::AddParams(*this);
    SifCompParamsMixin::AddParams(*this);
    GrowthVariablesMixin::AddParams(*this);
    TemplateParamsMixin::AddParams(*this);
    FitFrontParamMixin::AddParams(*this);
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"check_fit", kKclBool, false, K::Bool, true});
    // The growth variables bind after the growth parameters: the constant median and cycles
    // steps both declare reach the variables.
    GrowthParamMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    Bind("file_name", fileName);
    Bind("check_fit", checkFit);
    IndexParameters();
}

void PCmdGrowCrack::Execute()
{
    const bool growthGiven = GivesGrowthParams(*this, *this);
    KclInsertStatus status(log);
    List<FitFrontParams::FitData> fits;
    SifCompParamsMixin::Apply();
    GrowthVariablesMixin::Apply();
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    if (growthGiven) {
        // The step grows with the growth parameters the statement gave, as after SetGrowthParams.
        GrowthParamMixin::Apply(*core, log, *this);
        core->SetGrowthParams(&(GrowthParamMixin::record), GrowthVariablesMixin::record, nullptr);
    }
    core->GrowCrack(SifCompParamsMixin::record, GrowthVariablesMixin::record, TemplateParamsMixin::record, fits,
                    fileName, &status, checkFit);
}

void PCmdGrowCrack::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthVariablesMixin::Echo(out);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, "file_name", 24, fileName);
    if (!checkFit) EchoLine(out, "check_fit", 24, checkFit);
}

void PCmdGrowCrack::Reset()
{
    // The growth parameter lists too, as AutoGrowth does.
    GrowthParamMixin::Clear();
    FitFrontParamMixin::Clear();
}

// ----- GrowCrackFromFile -----

PCmdGrowCrackFromFile::PCmdGrowCrackFromFile(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("GrowCrackFromFile", logStream), core(kelCore)
{
    SifCompParamsMixin::AddParams(*this);
    TemplateParamsMixin::AddParams(*this);
    FitFrontParamMixin::AddParams(*this);
    AddParameter({"read_files", kKclSingleQuotedStringList, true, K::StringList, &readFiles});
    AddParameter({"front_indices", kKclNumberList, true, K::IntList, &frontIndices});
    AddParameter({"save_file", kKclSingleQuotedString, false, K::VerbatimString, ""});
    SifCompParamsMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    Bind("read_files", readFiles);
    Bind("front_indices", frontIndices);
    Bind("save_file", saveFile);
    IndexParameters();
}

KTools::Dict<int, String> PCmdGrowCrackFromFile::FrontFiles(const List<String>& files, const List<int>& indices)
{
    KTools::Dict<int, String> fronts;
    int front = 1;
    for (int i = 0; i < files.Count(); ++i) {
        if (i < indices.Count()) front = indices[i];
        fronts.Insert(front, files[i]);
    }
    return fronts;
}

void PCmdGrowCrackFromFile::Execute()
{
    KclInsertStatus status(log);
    List<FitFrontParams::FitData> fits;
    SifCompParamsMixin::Apply();
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    core->GrowCrackFromFile(FrontFiles(readFiles, frontIndices), SifCompParamsMixin::record,
                            TemplateParamsMixin::record, fits, saveFile, &status);
}

void PCmdGrowCrackFromFile::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, "read_files", 18, readFiles);
    EchoLine(out, "save_file", 18, saveFile);
}

void PCmdGrowCrackFromFile::Reset()
{
    readFiles.Clear();
    frontIndices.Clear();
    // An omitted list keeps what the field holds: without this a smoothing or discard list of
    // one statement would fit the fronts of the next.
    FitFrontParamMixin::Clear();
}

// ----- GrowMergeCrack -----

PCmdGrowMergeCrack::PCmdGrowMergeCrack(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("GrowMergeCrack", logStream), core(kelCore)
{
    // The growth parameter group is carried but declares nothing here: the names are not this
    // command's.
    SifCompParamsMixin::AddParams(*this);
    GrowthVariablesMixin::AddParams(*this);
    TemplateParamsMixin::AddParams(*this);
    FitFrontParamMixin::AddParams(*this);
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    // The twelve merge parameters in their order, each on the one field of its kind.
    const struct {
        const char* key;
        int list;  // 0 points, 1 indices, 2 orders
    } merge[] = {{"merge_fit_points", 0},      {"front_merge_index", 1}, {"front_merge_order", 2},
                 {"front_not_merged", 1},      {"not_merged_fit_points", 0}, {"front_skipped", 1},
                 {"fit_points", 0},            {"old_points", 0},        {"norms", 0},
                 {"frt_idx", 1},               {"frt_ord", 2},           {"frt_skip", 1}};
    for (const auto& m : merge) {
        if (m.list == 0) AddParameter({m.key, kKclNumberListList, false, K::Vec3DList, &mergePoints});
        if (m.list == 1) AddParameter({m.key, kKclNumberList, false, K::IntList, &mergeIndices});
        if (m.list == 2) AddParameter({m.key, kKclBoolList, false, K::BoolList, &mergeOrders});
    }
    SifCompParamsMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    Bind("file_name", fileName);
    for (const auto& m : merge) {
        if (m.list == 0) Bind(m.key, mergePoints);
        if (m.list == 1) Bind(m.key, mergeIndices);
        if (m.list == 2) Bind(m.key, mergeOrders);
    }
    IndexParameters();
}

void PCmdGrowMergeCrack::Execute()
{
    KclInsertStatus status(log);
    List<FitFrontParams::FitData> fits;
    SifCompParamsMixin::Apply();
    GrowthVariablesMixin::Apply();
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    core->GrowMergeCrack(SifCompParamsMixin::record, GrowthVariablesMixin::record, TemplateParamsMixin::record, fits,
                         fileName, &status);
}

void PCmdGrowMergeCrack::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthVariablesMixin::Echo(out);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, "file_name", 24, fileName);
}

void PCmdGrowMergeCrack::Reset() { FitFrontParamMixin::Clear(); }

// ----- The table -----

void AddGrowthCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log)
{
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    enter(std::make_unique<PCmdAutoGrowth>(core, log));
    enter(std::make_unique<PCmdCheckGrowthStatus>(core, log));
    enter(std::make_unique<PCmdDebugDumpGrowthData>(core, log));
    enter(std::make_unique<PCmdGrowCrack>(core, log));
    enter(std::make_unique<PCmdGrowCrackFromFile>(core, log));
    enter(std::make_unique<PCmdGrowMergeCrack>(core, log));
    AddFractureCommands(table, core, log);
}
