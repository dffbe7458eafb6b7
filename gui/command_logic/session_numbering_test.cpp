/*
 * Checks the naming functions against real folders, since the next number depends on which files
 * exist. Each numbering check enters a temporary folder, creates empty-handed or with Touch the
 * files a series would have left, and compares the full returned path. The script beside a model
 * needs no folder, so it is checked on plain strings.
 */
#include "gui/command_logic/session_numbering.hpp"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/temp_current_dir.hpp"

namespace {

// The stream is a temporary, so the file is closed when the statement ends and is there for the
// scan that follows.
void Touch(const std::filesystem::path& path) { std::ofstream(path) << "x\n"; }

struct NumberingCase {
    std::vector<std::string> present;
    const char* expected;
};

// The series is read from the folder's names; a name that is not "session", digits, ".log"
// never counts, whatever it resembles.
TEST(NextSessionFileName, OneMoreThanTheHighestOfTheSeries)
{
    // The numeric value counts, not the digits' width: 0012 leads to 13, 9 to 10, and 99 grows to
    // three digits as 100.
    const std::vector<NumberingCase> cases = {
        {{}, "session01.log"},
        {{"session01.log", "session07.log"}, "session08.log"},
        {{"session9.log"}, "session10.log"},
        {{"sessionA.log"}, "session01.log"},
        {{"sessionA.log", "session03.log"}, "session04.log"},
        {{"session99.log", "session100.log.bak", "session.log", "session12.txt", "xsession40.log"}, "session100.log"},
        {{"session0012.log"}, "session13.log"},
    };
    for (const NumberingCase& c : cases) {
        // Made inside the loop so that every case starts with its own folder; files of an earlier
        // case would raise the number.
        KelTest::InTempDir temp("kel_session_numbering");
        for (const std::string& name : c.present) Touch(temp.dir / name);
        const KTools::String path = KelLogic::NextSessionFileName(temp.dir.c_str());
        EXPECT_EQ(std::string(path.CStr()), (temp.dir / c.expected).string()) << "first present: "
                                                                             << (c.present.empty() ? "" : c.present[0]);
    }
}

TEST(NextSessionFileName, EmptyDirectoryIsTheCurrentOne)
{
    KelTest::InTempDir temp("kel_session_numbering");
    // A relative name lands in the current directory, the one the empty argument must search.
    Touch("session04.log");
    EXPECT_STREQ(KelLogic::NextSessionFileName("").CStr(), "./session05.log");
}

TEST(PythonScriptNames, BesideTheModelAndNumberedElsewhere)
{
    EXPECT_STREQ(KelLogic::PythonScriptBeside("/data/run 1/part.inp").CStr(), "/data/run 1/part.py");
    EXPECT_STREQ(KelLogic::PythonScriptBeside("/data/part").CStr(), "/data/part.py");
    EXPECT_STREQ(KelLogic::PythonScriptBeside("/data/v1.2/part.cdb").CStr(), "/data/v1.2/part.py");

    KelTest::InTempDir temp("kel_python_numbering");
    EXPECT_EQ(std::string(KelLogic::NextPythonFileName(temp.dir.c_str(), "/elsewhere/part.inp").CStr()),
              (temp.dir / "part01.py").string());
    Touch(temp.dir / "part01.py");
    Touch(temp.dir / "part05.py");
    // A higher number under another base name must not count: the answer is 06, from part05.py,
    // not 10.
    Touch(temp.dir / "other09.py");
    EXPECT_EQ(std::string(KelLogic::NextPythonFileName(temp.dir.c_str(), "/elsewhere/part.inp").CStr()),
              (temp.dir / "part06.py").string());
}

}  // namespace
