#pragma once
// Parameter groups played through the real command language for tests, as commands that keep
// their groups from one statement to the next hold them (no reset between statements): a small
// command that holds groups, set up as the test says, and hands them with the playing core to
// the test's step; and a playback of record text on that command alone by a fresh core, stopped
// rather than ended by a failing statement. The recorded statements come from
// param_group_testing.hpp. Header-only; for tests.
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "testsupport/kcl/param_group_testing.hpp"

namespace KelTest {

/// A command holding the group `G`; its descriptors and bindings are what `setUp` makes of the
/// group (by default the group's own AddParams and BindParams), Execute runs `run` on the group
/// with the core that plays the statement and the command itself.
template <class G>
class GroupCommand : public KclCommand {
public:
    using Run = std::function<void(G&, KCore::KELCore&, KclCommand&)>;
    using SetUp = std::function<void(G&, KclCommand&)>;

    GroupCommand(const char* commandName, Run run, SetUp setUp = nullptr)
        : KclCommand(commandName, nullptr), run_(std::move(run))
    {
        if (setUp) {
            setUp(group, *this);
        } else if constexpr (requires { group.AddParams(*this); }) {
            group.AddParams(*this);
            group.BindParams(*this);
        }
        IndexParameters();
    }
    void Execute() override { run_(group, *core, *this); }
    void Echo(std::ostream& out) override
    {
        out << name.CStr() << '\n';
        if constexpr (requires { group.Echo(out); }) group.Echo(out);
    }

    G group;
    KCore::KELCore* core = nullptr;  ///< the playing core, while a statement plays

private:
    Run run_;
};

/// The statements of `text` played on `command` alone by a fresh core: the status the playback
/// stopped with, 0 when it ran to its end. `box` receives what was written on standard error.
template <class G>
int PlayGroupCommand(std::unique_ptr<GroupCommand<G>>& command, const std::string& text, std::string* box = nullptr)
{
    KCore::KELCore core;
    KTools::Dict<KTools::String, std::unique_ptr<KclCommand>> table;
    const KTools::String name = command->name;
    command->core = &core;
    table.FindOrInsert(name) = std::move(command);
    std::ofstream closedLog;
    int status = 0;
    {
        std::ostringstream errors;
        // Standard error back however the playback ends.
        const std::unique_ptr<std::streambuf, void (*)(std::streambuf*)> savedErr(
            std::cerr.rdbuf(errors.rdbuf()), [](std::streambuf* err) { std::cerr.rdbuf(err); });
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        if (box != nullptr) *box = errors.str();
    }
    command.reset(static_cast<GroupCommand<G>*>(table.Lookup(name)->release()));
    command->core = nullptr;
    return status;
}

}  // namespace KelTest
