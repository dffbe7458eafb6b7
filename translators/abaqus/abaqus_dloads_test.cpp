// *DLOAD, *DSLOAD, *DSECURRENT, *TEMPERATURE, *AMPLITUDE and *ORIENTATION read and written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "testsupport/log_capture.hpp"
#include "translators/abaqus/abaqus_test_decks.hpp"

namespace {

TEST(AbaqusScratch, Dump)
{
    const char* path = std::getenv("KEL_SCRATCH");
    if (path == nullptr) GTEST_SKIP();
    KelTest::LogCapture log;
    KTools::FemModel first;
    ReadAbaqusModel(first, path, 0, 0, false);
    const std::string t1 = AbaqusTest::Write(first, kAbaqusOutAnalysis);
    std::ofstream("/tmp/s55/t1.inp") << t1;
    KTools::FemModel second;
    ReadAbaqusModel(second, "/tmp/s55/t1.inp", 0, 0, false);
    std::ofstream("/tmp/s55/t2.inp") << AbaqusTest::Write(second, kAbaqusOutAnalysis);
    std::ofstream("/tmp/s55/log.txt") << log.Text();
}

}  // namespace
