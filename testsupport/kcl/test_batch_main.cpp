// kel_test_batch RECORD_FILE: the batch program on the test command table, for the tests of the
// batch road (exit codes, boxes, status files) that need commands failing in known ways.
#include <iostream>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_batch.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/kcl/test_commands.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kel_test_batch RECORD_FILE" << std::endl;
        return 64;
    }
    KTools::Logger::Instance().AddStdErrHandler(KTools::kLogInfo);
    KCore::KELCore core;
    KelTest::CommandTable commands = KelTest::TestCommandTable(core);
    return KclPlayBatch(core, commands, argv[1]);
}
