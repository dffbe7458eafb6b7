#pragma once
// The script commands that drive and inspect crack growth: AutoGrowth, CheckGrowthStatus,
// DebugDumpGrowthData, GrowCrack, GrowCrackFromFile and GrowMergeCrack. Each declares what a
// record file or a Python call may give, and its Execute turns the bound values into the
// arguments of the core operation of the same name. Each command borrows the core and the log
// stream; the command table owns the commands.
#include <ostream>

#include "core/params/growth_commands_params.hpp"
#include "kcl/params/analysis_options_mixin.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/params/flaw_insert_mixins.hpp"
#include "kcl/params/front_fit_mixin.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/params/growth_plan_mixin.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/params/sif_comp_params_mixin.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {
class KELCore;
}

/// True when the statement just bound gave `command` a value for some key of its growth
/// parameter group `group` other than what an omitted key leaves: a key bound to a field outside
/// the group (a later group's of the same name) does not count, nor does a key given at the
/// value its omission writes.
bool GivesGrowthParams(const KclCommand& command, const GrowthParamMixin& group);

/// Automatic growth through the wrapper of the model's analysis code.
class PCmdAutoGrowth : public KclCommand,
                       public SifCompParamsMixin,
                       public GrowthPlanMixin,
                       public TemplateParamsMixin,
                       public FitFrontParamMixin,
                       public AnOptParamMixin,
                       public GrowthParamMixin,
                       public KParams::AutoGrowthArgs {
public:
    PCmdAutoGrowth(KCore::KELCore* core, std::ostream* log);
    /// Applies the groups and runs the core's AutoGrowth; given growth parameters replace the
    /// core's first, as SetGrowthParams does, so the run grows with them.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    /// A growth step that fails: false (a record's playback) reports it, notes it as a failed
    /// computation and lets the record go on, unless a user hook called sys.exit, which ends the
    /// run there with kHookExitRunStatus; true (a script's call) raises GrowthStepFailed.
    bool raiseStepFailure = false;
    /// The exit status of a playback that a user hook's sys.exit ended: the status of a failed
    /// run, whatever status the hook gave.
    static constexpr int kHookExitRunStatus = 5;
};

/// The growth status of one crack step.
class PCmdCheckGrowthStatus : public KclCommand, public KParams::GrowthStatusArgs {
public:
    PCmdCheckGrowthStatus(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    /// The header only.
    void Echo(std::ostream& out) override;
    /// Clears file_name.
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// A text dump of the growth parameters and one front point's growth data.
class PCmdDebugDumpGrowthData : public KclCommand, public KParams::GrowthDumpArgs {
public:
    PCmdDebugDumpGrowthData(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    /// Writes nothing.
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// One growth step from the computed extensions.
class PCmdGrowCrack : public KclCommand,
                      public SifCompParamsMixin,
                      public GrowthVariablesMixin,
                      public TemplateParamsMixin,
                      public FitFrontParamMixin,
                      public GrowthParamMixin,
                      public KParams::GrowCrackArgs {
public:
    PCmdGrowCrack(KCore::KELCore* core, std::ostream* log);
    /// Applies the groups and runs the core's GrowCrack; given growth parameters replace the
    /// core's first, as SetGrowthParams does, together with the step's growth variables.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// One growth step to the front points of files, one file per front.
class PCmdGrowCrackFromFile : public KclCommand,
                              public SifCompParamsMixin,
                              public TemplateParamsMixin,
                              public FitFrontParamMixin,
                              public KParams::GrowFromFileArgs {
public:
    PCmdGrowCrackFromFile(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    /// The front each file of `files` grows to: the current front index starts at 1; file i
    /// takes `indices` entry i where there is one and otherwise keeps the current index; a
    /// later file for a front replaces an earlier one.
    static KTools::Dict<int, KTools::String> FrontFiles(const KTools::List<KTools::String>& files,
                                                        const KTools::List<int>& indices);

    KCore::KELCore* core = nullptr;
};

/// One growth step whose grown fronts that meet are merged. The merge lists are accepted and
/// bound but passed on to nothing: the core finds the merges itself.
class PCmdGrowMergeCrack : public KclCommand,
                           public SifCompParamsMixin,
                           public GrowthVariablesMixin,
                           public TemplateParamsMixin,
                           public FitFrontParamMixin,
                           public GrowthParamMixin,
                           public KParams::GrowMergeArgs {
public:
    PCmdGrowMergeCrack(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};
