// The least option models of the ABAQUS, NASTRAN, SIERRA and OxBOLT pages: the command text
// rule of their load, what their store leaves in the target, and the ABAQUS job of a growth step
// as Python's shlex reads it.
#include "gui/analysis_setup/models/code_opts_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/shlex_words.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Strings;
using KelTest::Words;
using KTools::List;
using KTools::String;

TEST(CodeOptsData, LoadStoreAndTheAbaqusJob)
{
    AbaqusOptsData model;
    model.command = "typed by hand";
    AbaqusOutOptions empty;
    model.Load(empty);
    EXPECT_STREQ(model.command.CStr(), "typed by hand");
    AbaqusOutOptions given;
    given.command = "abaqus job=x";
    given.executable = "abq2024";
    given.num_procs = 3;
    given.include_path = true;
    model.Load(given);
    EXPECT_STREQ(model.command.CStr(), "abaqus job=x");

    AbaqusOutOptions target;
    target.command = "target's";
    target.command_args = Strings({"target's"});
    target.include_path = false;
    model.Store(target);
    EXPECT_STREQ(target.command.CStr(), "target's");
    EXPECT_EQ(Words(target.command_args), std::vector<std::string>{"target's"});
    EXPECT_FALSE(target.include_path);
    EXPECT_STREQ(target.executable.CStr(), "abq2024");
    EXPECT_EQ(target.num_procs, 3);

    model.loading = true;
    AbaqusOutOptions untouched;
    untouched.executable = "kept";
    model.Store(untouched);
    EXPECT_STREQ(untouched.executable.CStr(), "kept");
    EXPECT_TRUE(model.BuildCommand("part", 7).IsEmpty());
    model.loading = false;

    List<String> args;
    const String text = model.BuildCommand("part", 7, args);
    EXPECT_NE(std::string(text.CStr()).find(" job=part_STEP_007 "), std::string::npos) << text.CStr();
    bool ok = false;
    EXPECT_EQ(ShlexWords(text.CStr(), ok), Words(args));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Words(args), (std::vector<std::string>{"abq2024", "job=part_STEP_007", "cpus=3", "-interactive",
                                                     "-analysis"}));
}

}  // namespace
