// kel_batch RECORD_FILE: plays a record file in batch, in the current directory, against the
// program's script commands, and ends with the run's status as exit code (0 success, 3 a
// parameter error, 4 a parse error or an unknown command, 5 a failed command, 2 a file that
// cannot be opened). The log "playback.log" is written in the current directory; log lines go
// to standard error. The record file is a path and nothing else: no text of it reaches a shell.
#include <iostream>

#include "core/app/kel_core.hpp"
#include "kcl/command_table.hpp"
#include "kcl/kcl_batch.hpp"
#include "ktools/io/logger.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kel_batch RECORD_FILE" << std::endl;
        return 64;
    }
    KTools::Logger::Instance().AddStdErrHandler(KTools::kLogInfo);
    KCore::KELCore core;
    KclCommandTable commands;
    BuildCommandTable(&core, nullptr, commands, argc, argv);
    return KclPlayBatch(core, commands, argv[1]);
}
