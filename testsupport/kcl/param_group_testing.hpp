#pragma once
// Plays statements on one parameter group held by a small command of its own, on a core the
// test sets up, and gives the statement the core's session record writes for a parameter
// record. What the group makes of the values is read inside the command's Execute, before the
// command's reset empties its lists again.
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_orient.hpp"  // the recording groups' overloads take lists of them
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"
#include "testsupport/core/core_state.hpp"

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

/// A command that holds one group: Execute hands the group to the test's step, Reset clears
/// the group as the real commands do after every statement.
template <class G>
class ParamGroupCommand : public KclCommand {
public:
    ParamGroupCommand(const char* commandName, std::function<void(G&)> run)
        : KclCommand(commandName, nullptr), run_(std::move(run))
    {
        group.AddParams(*this);
        group.BindParams(*this);
        IndexParameters();
    }
    void Execute() override { run_(group); }
    void Echo(std::ostream& out) override
    {
        out << name.CStr() << '\n';
        group.Echo(out);
    }
    void Reset() override
    {
        if constexpr (requires { group.Clear(); }) group.Clear();
    }

    G group;

private:
    std::function<void(G&)> run_;
};

/// What one playback left: the status it stopped with (0 when it ran to its end) and the
/// error boxes written to standard error.
struct PlayResult {
    int status = 0;
    std::string box;
};

/// `text` played on `core` with `command` as the whole command table; the command comes back
/// into `command` afterwards. A failing statement stops the playback instead of the process.
template <class G>
PlayResult PlayGroup(KCore::KELCore& core, std::unique_ptr<ParamGroupCommand<G>>& command, const std::string& text)
{
    KTools::Dict<KTools::String, std::unique_ptr<KclCommand>> table;
    const KTools::String name = command->name;
    table.FindOrInsert(name) = std::move(command);
    std::ofstream closedLog;
    PlayResult result;
    std::ostringstream errors;
    {
        // Standard error back however the playback ends.
        const std::unique_ptr<std::streambuf, void (*)(std::streambuf*)> savedErr(
            std::cerr.rdbuf(errors.rdbuf()), [](std::streambuf* err) { std::cerr.rdbuf(err); });
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            result.status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            result.status = stopped.status;
        }
    }
    result.box = errors.str();
    command.reset(static_cast<ParamGroupCommand<G>*>(table.Lookup(name)->release()));
    return result;
}

/// The statement the core's session record writes for `args` under the command name `name`.
template <class... A>
std::string RecordedStatement(KCore::KELCore& core, const char* name, const A&... args)
{
    auto* text = new std::ostringstream;
    delete core.CommandRecorder().commandStream;  // the recorder owns its stream
    KelTest::SettingsOf(core).recorder.commandStream = text;
    KelTest::SettingsOf(core).recorder.BeginCommand(name);
    KCore::RecordArgsAccess::Record(core, args...);
    KelTest::SettingsOf(core).recorder.EndCommand();
    return text->str();
}

}  // namespace KelTest
