// The SIERRA and OxBOLT run records: SIERRA defaults typed from the documented table, the reset
// the script commands apply before their own SIERRA values, and clones that own their strings
// and lists (LeakSanitizer fails the run if deleting a clone through the shared base loses any).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "translators/results/analysis_command_lines.hpp"

namespace {

using KTools::String;

// Gives a std::string, so that EXPECT_EQ compares characters and prints both texts on failure.
std::string Text(const String& s) { return s.CStr(); }

TEST(SierraOutOptionsRecord, Defaults)
{
    const SierraOutOptions o;
    EXPECT_EQ(o.num_procs, 1);
    EXPECT_EQ(o.sierra_flags, 257);
    EXPECT_EQ(o.sierra_flags, 1 | 256);  // COMPOSITE_TETS and EXTRAPOLATE_STRESS
    EXPECT_EQ(Text(o.sierra_text_a), "");
    EXPECT_EQ(Text(o.sierra_text_b), "");
    EXPECT_EQ(Text(o.translate_program), "");
    EXPECT_FALSE(o.composite_tets);
}

// Every field gets a value other than its default first, so a field the reset skips, or one it
// wrongly clears, shows up in the checks below.
TEST(SierraOutOptionsRecord, ResetTouchesTheRunValuesOnly)
{
    SierraOutOptions o;
    o.num_procs = 16;
    // 2 | 64 is 66, which shares no bit with the default 257, so a reset that only added bits
    // would fail.
    o.sierra_flags = 2 | 64;
    o.translate_program = "/opt/sierra/bin/translate";
    o.sierra_text_a = "kept a";
    o.sierra_text_b = "kept b";
    o.python_script = "pre.py";
    o.composite_tets = true;
    ResetSierraRunOptions(o);
    EXPECT_EQ(o.num_procs, 1);
    EXPECT_EQ(o.sierra_flags, 257);
    EXPECT_EQ(Text(o.translate_program), "");
    EXPECT_EQ(Text(o.sierra_text_a), "kept a");
    EXPECT_EQ(Text(o.sierra_text_b), "kept b");
    EXPECT_EQ(Text(o.python_script), "pre.py");
    EXPECT_TRUE(o.composite_tets);
}

TEST(SierraOutOptionsRecord, CloneCopiesItsTexts)
{
    SierraOutOptions o;
    o.sierra_flags = 1 | 8;
    o.sierra_text_a = "a";
    o.sierra_text_b = "b";
    o.translate_program = "translate";
    std::unique_ptr<AnalysisOptions> clone = o.Clone();
    auto* copy = dynamic_cast<SierraOutOptions*>(clone.get());
    // The fatal form stops the test here, before a null copy is dereferenced below.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sierra_flags, 9);
    EXPECT_EQ(Text(copy->sierra_text_a), "a");
    EXPECT_EQ(Text(copy->sierra_text_b), "b");
    // Written to the copy after cloning: if both records shared one text, the original would now
    // read "other".
    copy->translate_program = "other";
    EXPECT_EQ(Text(o.translate_program), "translate");
}

TEST(OxboltOutOptionsRecord, CloneDeletedThroughTheBaseFreesEverything)
{
    OxboltOutOptions o;
    o.global_model = "global.bdf";
    o.del_file_list = "tmp,log";
    // Nine entries, indices 0 to 8. The flag is true at even indices, so index 7 must come back
    // false.
    for (int i = 0; i < 9; ++i) {
        o.global_surf_labels.Append(String::Format("GLOBAL_SURFACE_WITH_A_LONG_NAME_%d", i));
        o.global_surf_used.Append(i % 2 == 0);
    }
    // release() gives up the unique_ptr's ownership, so the delete below is the one that frees the
    // clone, through a base pointer.
    AnalysisOptions* clone = o.Clone().release();
    ASSERT_NE(dynamic_cast<OxboltOutOptions*>(clone), nullptr);
    ASSERT_EQ(clone->global_surf_labels.Count(), 9);
    EXPECT_EQ(Text(clone->global_surf_labels[8]), "GLOBAL_SURFACE_WITH_A_LONG_NAME_8");
    EXPECT_FALSE(clone->global_surf_used[7]);
    clone->global_surf_labels[0] = "CHANGED";
    // The clone goes before the original is checked, so lists shared between the two would be
    // changed or freed by the time they are read.
    delete clone;
    EXPECT_EQ(Text(o.global_surf_labels[0]), "GLOBAL_SURFACE_WITH_A_LONG_NAME_0");
    EXPECT_EQ(Text(o.global_model), "global.bdf");
}

}  // namespace
