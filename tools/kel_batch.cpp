// kel_batch RECORD_FILE: plays a record file in batch, in the current directory, against the
// program's script commands, and ends with the run's status as exit code (0 success, 3 a
// parameter error, 4 a parse error or an unknown command, 5 a failed command, 2 a file that
// cannot be opened). The log "playback.log" is written in the current directory; log lines go
// to standard error. The settings file kelvane.ini of the profile directory (USERPROFILE, else
// HOME) is read first, when there is one. The record file is a path and nothing else: no text
// of it reaches a shell.
#include <iostream>

#include "core/app/state/core_owner.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_batch.hpp"
#include "ktools/base/help_word.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"

int main(int argc, char** argv)
{
    if (argc == 2 && KTools::IsHelpWord(argv[1])) {
        std::cout << "usage: kel_batch RECORD_FILE\n";
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: kel_batch RECORD_FILE" << std::endl;
        return 64;
    }
    KTools::Logger::Instance().AddStdErrHandler(KTools::kLogInfo);
    // The user's settings name the analysis programs and their options, as in the main program:
    // kelvane.ini in the profile directory; without it every reader takes its default.
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.SetAppName("kelvane");
    if (!settings.FilePath().IsEmpty()) settings.ReadFile(settings.FilePath());
    // Without the wrappers every analysis code is unsupported: no model would open, no
    // analysis would run.
    KCore::InstallCodeWrappers();
    const KCore::CoreHandle core = KCore::MakeCore();
    KclCommandTable commands;
    BuildCommandTable(core.get(), nullptr, commands, argc, argv);
    return KclPlayBatch(*core, commands, argv[1]);
}
