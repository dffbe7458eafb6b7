#include "kcl/growth/growth_commands.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/growth/fracture_commands.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/growth_variables.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

namespace P = KParams;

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
    return KCore::GrowthFrontOf(core).StoredGrowthVariables() ? *KCore::GrowthFrontOf(core).StoredGrowthVariables()
                                                              : GrowthVariables();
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
    KParams::AutoGrowthArgs& args = *this;
    KclAddTableParams(*this, KParams::AutoGrowthTable(), KParams::kAutoGrowthRowCount, args);
    SifCompParamsMixin::AddParams(*this);
    GrowthPlanMixin::AddParams(*this);
    TemplateParamsMixin::AddParams(*this);
    FitFrontParamMixin::AddParams(*this);
    AnOptParamMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::AutoGrowthTable(), KParams::kAutoGrowthRowCount, args);
    GrowthParamMixin::BindParams(*this);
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
    SifCompParamsMixin::Apply(*this, *core);
    GrowthPlanMixin::Apply();
    TemplateParamsMixin::Apply(true);
    CheckCrackTemplate(true);
    List<FitFrontParams::FitData> fits;
    FitFrontParamMixin::Apply(*core, fits);
    const int code = KclKeywordCode(kKclModelTypes, modelType);
    const std::unique_ptr<AnalysisOptions> options = AnOptRecordFor(code);
    AnOptParamMixin::Apply(code, *options, *core);
    if (growthGiven) {
        // The run grows with the growth parameters the statement gave, as after SetGrowthParams.
        GrowthParamMixin::Apply(*core, log, *this);
        KCore::GrowthFrontOf(*core).SetGrowthParams(&(GrowthParamMixin::record), HeldVariables(*core), nullptr);
    }
    try {
        KCore::GrowthFrontOf(*core).AutoGrowth(code, curStep, fileName, SifCompParamsMixin::record,
                                               GrowthPlanMixin::record, TemplateParamsMixin::record, fits, *options,
                                               nullptr, nullptr, checkFit);
    } catch (const KCore::GrowthStepFailed& failure) {
        // A script's call raises it: the script, not the record, decides what comes next.
        if (raiseStepFailure) throw;
        // The core holds the last completed step again, as a run asked to stop there: the
        // record's later statements (the tables of the completed steps) run on it, and the run
        // ends as failed (Exit writes ERROR_STATUS with this message, the exit code is 5).
        const KTools::String text = ExceptionMessageOf(failure);
        // The log line says which command failed; the box below gives the whole account (a
        // hook's traceback), told once.
        const int lineEnd = text.Find("\n");
        KTools::Logger::Instance().Error(KTools::Translate("%s failed: %s"), "AutoGrowth",
                                         (lineEnd >= 0 ? text.Substring(0, lineEnd) : text).CStr());
        KCore::FractureFrontOf(*core).KeepFailedComputation(KTools::String("AutoGrowth: ") + text);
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
            ExitWithStatus(*core, kHookExitRunStatus, KCore::FractureFrontOf(*core).FailedComputations());
        }
        PrintErrorBox(lines, log);
    }
}

void PCmdAutoGrowth::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::AutoGrowthKeyword(P::kAgModelType), 19, modelType);
    EchoLine(out, P::AutoGrowthKeyword(P::kAgCurStep), 19, curStep);
    EchoLine(out, P::AutoGrowthKeyword(P::kAgFileName), 19, fileName);
    if (!checkFit) EchoLine(out, P::AutoGrowthKeyword(P::kAgCheckFit), 24, checkFit);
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
    KParams::GrowthStatusArgs& args = *this;
    KclAddTableParams(*this, KParams::GrowthStatusTable(), KParams::kGrowthStatusRowCount, args);
    KclBindTableParams(*this, KParams::GrowthStatusTable(), KParams::kGrowthStatusRowCount, args);
    IndexParameters();
}

void PCmdCheckGrowthStatus::Execute()
{
    KCore::GrowthFrontOf(*core).CheckGrowthStatus(fileName, step, print, sxTransition, tranLambda, debugPairsPlot);
}

void PCmdCheckGrowthStatus::Echo(std::ostream& out) { EchoHeader(out, name); }

void PCmdCheckGrowthStatus::Reset() { fileName = String(); }

// ----- DebugDumpGrowthData -----

PCmdDebugDumpGrowthData::PCmdDebugDumpGrowthData(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("DebugDumpGrowthData", logStream), core(kelCore)
{
    KParams::GrowthDumpArgs& args = *this;
    KclAddTableParams(*this, KParams::GrowthDumpTable(), KParams::kGrowthDumpRowCount, args);
    KclBindTableParams(*this, KParams::GrowthDumpTable(), KParams::kGrowthDumpRowCount, args);
    IndexParameters();
}

void PCmdDebugDumpGrowthData::Execute()
{
    KCore::GrowthFrontOf(*core).DebugDumpGrowthData(fileName, step, front, point);
}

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
    KParams::GrowCrackArgs& args = *this;
    KclAddTableParams(*this, KParams::GrowCrackTable(), KParams::kGrowCrackRowCount, args);
    // The growth variables bind after the growth parameters: the constant median and cycles
    // steps both declare reach the variables.
    KclBindTableParams(*this, KParams::GrowCrackTable(), KParams::kGrowCrackRowCount, args);
    GrowthParamMixin::BindParams(*this);
    SifCompParamsMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdGrowCrack::Execute()
{
    const bool growthGiven = GivesGrowthParams(*this, *this);
    KclInsertStatus status(log);
    List<FitFrontParams::FitData> fits;
    SifCompParamsMixin::Apply(*this, *core);
    GrowthVariablesMixin::Apply();
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    if (growthGiven) {
        // The step grows with the growth parameters the statement gave, as after SetGrowthParams.
        GrowthParamMixin::Apply(*core, log, *this);
        KCore::GrowthFrontOf(*core).SetGrowthParams(&(GrowthParamMixin::record), GrowthVariablesMixin::record, nullptr);
    }
    KCore::GrowthFrontOf(*core).GrowCrack(SifCompParamsMixin::record, GrowthVariablesMixin::record,
                                          TemplateParamsMixin::record, fits, fileName, &status, checkFit);
}

void PCmdGrowCrack::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthVariablesMixin::Echo(out);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, P::GrowCrackKeyword(P::kGcFileName), 24, fileName);
    if (!checkFit) EchoLine(out, P::GrowCrackKeyword(P::kGcCheckFit), 24, checkFit);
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
    KParams::GrowFromFileArgs& args = *this;
    KclAddTableParams(*this, KParams::GrowFromFileTable(), KParams::kGrowFromFileRowCount, args);
    KclBindTableParams(*this, KParams::GrowFromFileTable(), KParams::kGrowFromFileRowCount, args);
    SifCompParamsMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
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
    SifCompParamsMixin::Apply(*this, *core);
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    KCore::GrowthFrontOf(*core).GrowCrackFromFile(FrontFiles(readFiles, frontIndices), SifCompParamsMixin::record,
                                                  TemplateParamsMixin::record, fits, saveFile, &status);
}

void PCmdGrowCrackFromFile::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, P::GrowFromFileKeyword(P::kGfReadFiles), 18, readFiles);
    EchoLine(out, P::GrowFromFileKeyword(P::kGfSaveFile), 18, saveFile);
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
    // The file, then the twelve merge parameters in their order, each on the one field of its kind.
    P::GrowMergeArgs& args = *this;
    KclAddTableParams(*this, P::GrowMergeTable(), P::kGrowMergeRowCount, args);
    SifCompParamsMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    TemplateParamsMixin::BindParams(*this);
    FitFrontParamMixin::BindParams(*this);
    KclBindTableParams(*this, P::GrowMergeTable(), P::kGrowMergeRowCount, args);
    IndexParameters();
}

void PCmdGrowMergeCrack::Execute()
{
    KclInsertStatus status(log);
    List<FitFrontParams::FitData> fits;
    SifCompParamsMixin::Apply(*this, *core);
    GrowthVariablesMixin::Apply();
    TemplateParamsMixin::Apply(true);
    FitFrontParamMixin::Apply(*core, fits);
    KCore::GrowthFrontOf(*core).GrowMergeCrack(SifCompParamsMixin::record, GrowthVariablesMixin::record,
                                               TemplateParamsMixin::record, fits, fileName, &status);
}

void PCmdGrowMergeCrack::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthVariablesMixin::Echo(out);
    TemplateParamsMixin::Echo(out);
    FitFrontParamMixin::Echo(out);
    EchoLine(out, P::GrowMergeKeyword(P::kGmFileName), 24, fileName);
}

void PCmdGrowMergeCrack::Reset() { FitFrontParamMixin::Clear(); }

