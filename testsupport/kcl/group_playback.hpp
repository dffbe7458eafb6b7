#pragma once
// Parameter groups played through the real command language for tests: a small command that
// holds groups and hands them, with the playing core, to the test's step; a playback of record
// text on that command alone, stopped rather than ended by a failing statement; and the text the
// core's session recorder writes for a record under a command name. Header-only; for tests.
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "core/app/kel_core.hpp"
#include "flaws/flaw_geometry.hpp"
#include "flaws/flaw_orient.hpp"
#include "kcl/kcl_command.hpp"
#include "kcl/kcl_playback.hpp"
#include "kcl/kcl_support.hpp"

namespace KCore {
// Opens the core's recording groups to the tests.
struct RecordArgsAccess {
    template <class... A>
    static void Record(KELCore& core, const A&... args)
    {
        core.RecordArgs(args...);
    }
};
}  // namespace KCore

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

/// Standard error for the scope, so that the boxes can be read.
class CapturedErrors {
public:
    CapturedErrors() : err_(std::cerr.rdbuf(text.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(err_); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::ostringstream text;

private:
    std::streambuf* err_;
};

/// The statements of `text` played on `command` alone by a fresh core: the status the playback
/// stopped with, 0 when it ran to its end. `box` receives what was written on standard error.
template <class G>
int PlayGroup(std::unique_ptr<GroupCommand<G>>& command, const std::string& text, std::string* box = nullptr)
{
    KCore::KELCore core;
    KTools::Dict<KTools::String, std::unique_ptr<KclCommand>> table;
    const KTools::String name = command->name;
    command->core = &core;
    table.FindOrInsert(name) = std::move(command);
    std::ofstream closedLog;
    int status = 0;
    {
        CapturedErrors errors;
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        if (box != nullptr) *box = errors.text.str();
    }
    command.reset(static_cast<GroupCommand<G>*>(table.Lookup(name)->release()));
    command->core = nullptr;
    return status;
}

/// The statement the core's recorder writes for `args` under the command name `name`.
template <class... A>
std::string RecordedStatement(const char* name, const A&... args)
{
    KCore::KELCore core;
    auto* text = new std::ostringstream;
    core.recorder.commandStream = text;  // the recorder owns it
    core.recorder.BeginCommand(name);
    KCore::RecordArgsAccess::Record(core, args...);
    core.recorder.EndCommand();
    return text->str();
}

}  // namespace KelTest
