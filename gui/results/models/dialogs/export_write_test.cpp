/*
 * Checks the three outcomes of an export write against real files: a core error, a success and a
 * foreign exception. Each test starts from an empty file that the fixture has already made.
 */
#include "gui/results/models/dialogs/export_write.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ktools/base/except.hpp"

namespace {

namespace fs = std::filesystem;

class ExportWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("kel_export_write_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "out.txt").string();
        std::ofstream(path).close();  // as the save question leaves it
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};

TEST_F(ExportWrite, AFailedWriteLeavesNoFile)
{
    const auto failure = WriteExportFile(path.c_str(), [&] {
        // The temporary stream closes at the end of this statement, so the partial text is on disk
        // before the throw.
        std::ofstream(path) << "half a table";
        throw KTools::ExceptBase(140, "disk full");
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, 140);
    // A search limited to position 0 tests for a prefix.
    EXPECT_EQ(std::string(failure->message.c_str()).rfind("Error: \n", 0), 0u);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExportWrite, ASuccessfulWriteKeepsTheFileAndOtherErrorsPass)
{
    EXPECT_FALSE(WriteExportFile(path.c_str(), [&] { std::ofstream(path) << "1 2 3\n"; }).has_value());
    EXPECT_EQ(fs::file_size(path), 6u);
    EXPECT_THROW(WriteExportFile(path.c_str(), [] { throw std::runtime_error("not ours"); }), std::runtime_error);
}

}  // namespace
