#pragma once
// The five commands only the Python scripting module holds (kcl/command_table.hpp builds its table):
// Exit and WriteCrackGeometry give a script two core operations the command language has no
// command for, FatigueLife applies a set of growth parameters, and OpenMeshMemModel and
// ReadMemResponse hand an FE model or FE results object that already exists in memory to the
// core instead of a file. Each command borrows the core and the log stream.
#include <memory>
#include <ostream>

#include "core/params/growth_commands_params.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/write_file_params.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class FemModel;
class FemResults;
}  // namespace KTools

/// Writes the status file of the core (when it has a status file name) with "SUCCESS" and the
/// growth stopping reasons.
class PCmdExit : public KclCommand {
public:
    PCmdExit(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// Applies the growth parameters of the call (the load schedule read, the growth model built);
/// no core command follows. `path_file_name` is only echoed.
class PCmdFatigueLife : public KclCommand, public GrowthParamMixin, public KParams::FatigueLifeArgs {
public:
    PCmdFatigueLife(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// Makes the FE model in the holder the core's current and uncracked model, with the name and
/// model type given. The core takes the model out of the holder; a model the core was not given
/// (a refused model type) stays in the holder until the reset or the command's end destroys it.
class PCmdOpenMeshMemModel : public KclCommand, public KParams::MemModelArgs {
public:
    PCmdOpenMeshMemModel(KCore::KELCore* core, std::ostream* log);
    ~PCmdOpenMeshMemModel() override;
    void Execute() override;
    void Echo(std::ostream& out) override;
    /// Destroys a model still held; the retained nodes stay.
    void Reset() override;

    KCore::KELCore* core = nullptr;
    std::unique_ptr<KTools::FemModel> model;  ///< the model to hand over; empty at construction
};

/// Makes the FE results in the holder the core's current results; an empty holder leaves the
/// core without results.
class PCmdReadMemResponse : public KclCommand {
public:
    PCmdReadMemResponse(KCore::KELCore* core, std::ostream* log);
    ~PCmdReadMemResponse() override;
    void Execute() override;
    void Echo(std::ostream& out) override;
    /// Destroys results still held.
    void Reset() override;

    KCore::KELCore* core = nullptr;
    std::unique_ptr<KTools::FemResults> results;  ///< the results to hand over; empty at construction
};

/// Writes the current flaw's surface ("vertices:" and "triangles:") to `file_name`.
class PCmdWriteCrackGeometry : public KclCommand, public KParams::WriteOneFileArgs {
public:
    PCmdWriteCrackGeometry(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};
