#pragma once
// Record text played on the test command table (test_commands.hpp) with the playback log open,
// as a batch run has it: the engine writes each command's echo to the log, runs it, writes an
// empty line and resets the command. A failing statement stops the playback, not the process;
// what went to standard error is kept. Header-only; for tests.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/mutate.hpp"

namespace KelTest {

/// What a logged playback left: the status it stopped with (0 when it ran to its end), the
/// log's text and standard error's.
struct LoggedPlay {
    int status = 0;
    std::string log;
    std::string errors;
};

/// Plays `text` on the test table of `core`, the log written to `logPath` (in the current
/// folder unless the path says otherwise) and read back.
inline LoggedPlay PlayLogged(KCore::KELCore& core, const std::string& text,
                             const std::string& logPath = "playback.log")
{
    LoggedPlay result;
    {
        std::ofstream log(logPath, std::ios::out | std::ios::trunc);
        CommandTable table = TestCommandTable(core, &log);
        std::ostringstream errors;
        const std::unique_ptr<std::streambuf, void (*)(std::streambuf*)> savedErr(
            std::cerr.rdbuf(errors.rdbuf()), [](std::streambuf* err) { std::cerr.rdbuf(err); });
        KclPlayback engine(&table, &log, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            result.status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            result.status = stopped.status;
        }
        result.errors = errors.str();
    }
    result.log = ReadFile(logPath);
    return result;
}

}  // namespace KelTest
