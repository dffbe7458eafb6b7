// The command line of the main program: prefixes, values, the later option winning, skipped
// empty arguments and the refusals with their levels; the OpenGL back end the options and
// settings choose; the installation directory of KELVANE_PATH.
#include "gui/app/entry_options.hpp"
#include "gui/app/kelvane_entry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"

namespace {

struct Read {
    bool ok;
    KelEntryOptions options;
    KelOptionError error;
};

Read ReadArgs(std::vector<std::string> args)
{
    args.insert(args.begin(), "kelvane");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Read r;
    r.ok = ReadEntryOptions(static_cast<int>(argv.size()), argv.data(), r.options, r.error);
    return r;
}

TEST(EntryOptions, AcceptedCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        const char* batch;
        const char* language;
        int gl;
    };
    const Case cases[] = {
        {{}, "", "", 0},
        {{"-batch", "run.kcl"}, "run.kcl", "", 0},
        {{"-b", "run.kcl"}, "run.kcl", "", 0},
        {{"-bogus", "x.log"}, "x.log", "", 0},             // any "-b..." is the batch option
        {{"-lang", "chinese"}, "", "chinese", 0},
        {{"-language", "-b"}, "", "-b", 0},                // a value is the next argument, whatever it is
        {{"-glv10"}, "", "", 1},
        {{"-glv1", "-glv4"}, "", "", 4},                   // the later option wins
        {{"-glv4", "-glv1"}, "", "", 1},
        {{"-b", "a.kcl", "-b", "b.kcl"}, "b.kcl", "", 0},
        {{"-l", "german", "", "-l", "english"}, "", "english", 0},  // an empty argument is skipped
        {{"", "-b", "r.kcl", ""}, "r.kcl", "", 0},
        {{"-glv4", "-b", "r.kcl"}, "r.kcl", "", 4},
    };
    for (const Case& c : cases) {
        const Read r = ReadArgs(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        ASSERT_TRUE(r.ok) << shown << ": " << r.error.message.CStr();
        EXPECT_EQ(std::string(r.options.batchFile.CStr()), c.batch) << shown;
        EXPECT_EQ(std::string(r.options.language.CStr()), c.language) << shown;
        EXPECT_EQ(r.options.glOption, c.gl) << shown;
        EXPECT_EQ(r.options.guiMode, std::string(c.batch).empty()) << shown;
    }
}

TEST(EntryOptions, RefusedCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        int level;
        const char* message;
    };
    const Case cases[] = {
        {{"-b"}, KTools::kLogError, "No batch file name given"},
        {{"-l", "german", "-batch"}, KTools::kLogError, "No batch file name given"},
        {{"-language"}, KTools::kLogError, "No language specified"},
        {{"run.kcl"}, KTools::kLogWarning, "Unknown command line argument: run.kcl"},  // a record needs -b
        {{"-glv"}, KTools::kLogWarning, "Unknown command line argument: -glv"},
        {{"-glv2"}, KTools::kLogWarning, "Unknown command line argument: -glv2"},
        {{"-B", "r.kcl"}, KTools::kLogWarning, "Unknown command line argument: -B"},  // case counts
        {{"-b", "r.kcl", "extra"}, KTools::kLogWarning, "Unknown command line argument: extra"},
    };
    for (const Case& c : cases) {
        const Read r = ReadArgs(c.args);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.error.level, c.level) << c.message;
        EXPECT_EQ(std::string(r.error.message.CStr()), c.message);
    }
}

// A help word asks for the usage alone, wherever it stands but as an option's value; what
// follows it is not read, what comes before it is, and a refusal before it stands.
TEST(EntryOptions, HelpWordsAskForTheUsage)
{
    struct Case {
        std::vector<std::string> args;
        bool ok, help;
        const char* batch;
    };
    const Case cases[] = {
        {{"--help"}, true, true, ""},
        {{"-h"}, true, true, ""},
        {{"-help"}, true, true, ""},
        {{"-b", "r.kcl", "--help"}, true, true, "r.kcl"},
        {{"--help", "extra"}, true, true, ""},        // not read after the help word
        {{"-b", "--help"}, true, false, "--help"},    // the record's name, as -b takes the next word
        {{"--helpx"}, false, false, ""},
        {{"-H"}, false, false, ""},                   // case counts
        {{"run.kcl", "--help"}, false, false, ""},    // refused before the help word
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Read r = ReadArgs(c.args);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(r.options.help, c.help);
        EXPECT_STREQ(r.options.batchFile.CStr(), c.batch);
    }
}

TEST(EntryOptions, RequestedOpenGlVersion)
{
    struct Case {
        int option;
        const char* openGlSection;  // null: no section open_gl
        const char* version;        // null: no key version
        int expected;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, 2},  // other sections only: OpenGL 4.5
        {0, "open_gl", nullptr, 2},
        {0, "open_gl", "1", 1},
        {0, "open_gl", "2", 2},
        {0, "open_gl", "0", 2},
        {0, "open_gl", "1x", 1},   // read like atoi
        {1, nullptr, nullptr, 1},
        {4, "open_gl", "1", 2},    // the option decides over the settings
        {1, "open_gl", "2", 1},
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        settings.WriteString("prog_defs", "language", "english");
        if (c.openGlSection != nullptr) {
            settings.WriteString(c.openGlSection, c.version != nullptr ? "version" : "other", c.version != nullptr ? c.version : "7");
        }
        EXPECT_EQ(RequestedGlVersion(c.option, settings), c.expected)
            << c.option << " " << (c.version != nullptr ? c.version : "-");
    }
}

}  // namespace

// Where KELVANE_PATH points when the environment has none.

TEST(EntryOptions, InstallDirectory)
{
    struct Case {
        const char* argv0;
        const char* self;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/kelvane/bin/kelvane", "/x/y/kelvane", "/opt/kelvane/bin"},
        {"build/release/kelvane", "/x/y/kelvane", "build/release"},  // the typed path, relative as typed
        {"kelvane", "/usr/local/bin/kelvane", "/usr/local/bin"},      // found on the search path
        {"", "/usr/local/bin/kelvane", "/usr/local/bin"},
        {"kelvane", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KelvaneInstallDirectory(c.argv0, c.self).CStr()), c.expected) << c.argv0;
}
