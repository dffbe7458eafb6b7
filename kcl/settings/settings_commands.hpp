#pragma once
// The script commands that change the settings the core keeps between commands: edge
// extraction, meshing parameters, the load schedule, the status file, the trim regions, the user
// extension file and the working directory. Each hands its bound values to the core operation of
// the same name. SetEdgeParameters and SetMeshingParameters take their defaults when they are
// made, from the core's configuration variables and from the meshing settings, so a later change
// of those does not move them. Each command borrows the core and the log stream.
#include <memory>
#include <ostream>

#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/params/growth_plan_mixin.hpp"
#include "core/params/settings_params.hpp"
#include "kcl/params/trim_regions_mixin.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"

namespace KCore {
class KELCore;
}

class PCmdSetLoadSchedule : public KclFileNameCommand {
public:
    PCmdSetLoadSchedule(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
};

class PCmdSetStatusFile : public KclFileNameCommand {
public:
    PCmdSetStatusFile(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};

/// The working directory of the core, the recorder and the process; a folder that cannot be
/// entered leaves all three (the core warns).
class PCmdSetWorkingDirectory : public KclCommand, public KParams::WorkingDirectoryArgs {
public:
    PCmdSetWorkingDirectory(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The growth parameters and variables, given or read from a growth parameters file.
class PCmdSetGrowthParams : public KclCommand,
                            public GrowthParamMixin,
                            public GrowthVariablesMixin,
                            public KParams::GrowthParamsFileArgs {
public:
    PCmdSetGrowthParams(KCore::KELCore* core, std::ostream* log);
    /// Without a file the growth parameter group is applied first (its failures end the run);
    /// with one the core reads the parameters from it and the group is not looked at. Then the
    /// variables group, and the core. The group's record and lists persist from one statement
    /// to the next (a growth model built once stays), so there is no reset.
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// Edge extraction of the model surface, with lines to retain as edges. The retained lines
/// are settings like the others: a call that omits them hands the core those of the last call.
class PCmdSetEdgeParameters : public KclCommand, public KParams::EdgeParamsArgs {
public:
    PCmdSetEdgeParameters(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The meshing parameters, bound into a record made from the built-in meshing defaults and the
/// settings file when the command is made.
class PCmdSetMeshingParameters : public KclCommand, public KParams::MeshingParamsArgs {
public:
    PCmdSetMeshingParameters(KCore::KELCore* core, std::ostream* log);
    /// The method word ("KELVANE" 0, "ANSYS" 1, "ABAQUS" 2, exactly) into the record, then the
    /// whole record to the core; another word raises KTools::ExceptBase 117 with the word.
    void Execute() override;
    /// The header and the fields that differ from the meshing settings, labels padded to 32.
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The ids of the regions whose elements a flaw insertion keeps unchanged; a statement without
/// the list empties them. Unlike the lists of the commands above, the list does not outlast its
/// statement: each call replaces the regions.
class PCmdSetTrimRegions : public KclCommand, public TrimRegionsMixin {
public:
    PCmdSetTrimRegions(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    /// The list back to empty.
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The user's Python extension file and the hooks it serves. The file is run by the core's
/// user-hook host, never through a shell: a record that names one is executable content. A
/// hook word outside its table raises KTools::ExceptBase 131 with the word.
class PCmdSetUserExtensionsFile : public KclCommand, public KParams::UserExtensionsArgs {
public:
    PCmdSetUserExtensionsFile(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};
