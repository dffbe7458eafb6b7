#pragma once
// The program's command table with a few commands for tests of the playback engine and the
// batch road added: each of those calls the core or fails in one known way.
//
//   SetStatusFile(file_name='...')      the core's SetStatusFile
//   TestOk(stop_reasons=n)              sets the core's growth stop reasons; writes "TestOk ran"
//                                       to its log
//   TestSifFailed(code=n)               a script's SIF computation failing without raising: the
//                                       core notes core error n as a failed computation
//   TestFail(file_name='...')           fails with the core's BadFilename (101) for the name
//   TestForeign()                       throws a std::runtime_error, no Kelvane exception
//   TestFormat()                        throws a record section's format error
//   TestTyped(count=n, scale=x, flag=b, label=s, point=[x,y,z], values=[...])
//                                       typed parameters, count required; Execute keeps the
//                                       values it saw in `seen`, Reset restores the defaults;
//                                       a negative count fails with BadFilename for the label
//   TestExit(status=n)                  the script commands' fatal exit: PrintErrorBox with
//                                       "Parameter Error: " and "    exit test", then
//                                       ExitWithStatus with the status
//   and every script command of the program (BuildCommandTable), the SetStatusFile above in
//   place of the program's
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {
class KELCore;
}

namespace KelTest {

using CommandTable = KclCommandTable;

/// The typed command; its fields are public so a test can see that Reset ran.
class TestTypedCommand : public KclCommand {
public:
    explicit TestTypedCommand(std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    int count = 0;
    double scale = 1.0;
    bool flag = false;
    KTools::String label;
    KTools::Vec3D point;
    KTools::List<double> values;

    /// The fields as the last Execute saw them.
    struct Seen {
        int runs = 0;
        int count = 0;
        double scale = 0.0;
        bool flag = false;
        KTools::String label;
        KTools::Vec3D point;
        KTools::List<double> values;
    } seen;
};

/// Enters the program's own script commands alone (BuildCommandTable, no program arguments) into
/// `table`, each on `core` and writing to `log` (may be null).
void EnterProgramCommands(CommandTable& table, KCore::KELCore& core, std::ostream* log = nullptr);

/// The whole table on `core`, every command writing to `log` (may be null).
CommandTable TestCommandTable(KCore::KELCore& core, std::ostream* log = nullptr);

/// Starts recording the core's commands into a stream the recorder owns; that stream.
std::ostringstream* RecordCommands(KCore::KELCore& core);

/// A playback of `text` inside the test: the test table on `core`, stopped rather than ended by
/// a failing statement. The status it stopped with, 0 when it ran to its end.
int PlayOnTestTable(KCore::KELCore& core, const std::string& text);

}  // namespace KelTest
