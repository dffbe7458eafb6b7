#include "core/app/diagnostic_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/setting_scope.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// The process log as a session leaves it: a warnings file in `folder`, or (empty) none.
class LogInFolder {
public:
    explicit LogInFolder(const std::string& folder)
    {
        KTools::Logger& logger = KTools::Logger::Instance();
        logger.CloseHandlers();
        if (!folder.empty()) logger.AddFileHandler((folder + "/kel_warn_err.txt").c_str());
    }
    ~LogInFolder() { KTools::Logger::Instance().CloseHandlers(); }
    LogInFolder(const LogInFolder&) = delete;
    LogInFolder& operator=(const LogInFolder&) = delete;
};

// A debugging file is named only when the settings ask for one, and then in the log's folder
// (the working directory while the log has no file).
TEST(DebugFilePath, OnlyWhenAskedAndInTheLogsFolder)
{
    KelTest::InTempDir here("kel_debug_files");
    const std::string logs = (here.dir / "logs").string();
    std::filesystem::create_directories(logs);
    struct Case {
        const char* setting;  // null: no entry
        bool logFile;
        std::string path;
    };
    const Case cases[] = {
        {nullptr, false, ""},
        {nullptr, true, ""},
        {"false", true, ""},
        {"0", false, ""},
        {"true", false, "debug.tst"},
        {"true", true, logs + "/debug.tst"},
        {"1", true, logs + "/debug.tst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "no entry") + (c.logFile ? ", a log file" : ", no log file"));
        std::unique_ptr<KelTest::SettingScope> setting;
        if (c.setting != nullptr) setting = std::make_unique<KelTest::SettingScope>("prog_defs", "debug_poly_tract", c.setting);
        const LogInFolder log(c.logFile ? logs : std::string());
        EXPECT_EQ(std::string(KCore::DebugFilePath("debug.tst").CStr()), c.path);
        EXPECT_EQ(KCore::DebugFilesAsked(), !c.path.empty());
    }
}

}  // namespace
