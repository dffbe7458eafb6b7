/*
 * Checks the text that the default writers put into the settings, then reads the same settings
 * back through ReadViewerOptions to confirm that start-up recovers the options. Each test works on
 * its own in-memory Settings object.
 */
#include "viewer/models/contours/option_defaults.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "viewer/models/startup_rules.hpp"

namespace {

// The fallback text makes an absent key fail with a visible value, and std::string makes EXPECT_EQ
// compare contents.
std::string Read(const KTools::Settings& s, const char* section, const char* key)
{
    return s.ReadString(section, key, "<missing>").CStr();
}

}  // namespace

TEST(OptionDefaults, BoundaryDefaultsInTheirForms)
{
    KTools::Settings s;
    Viewer::BoundaryDisplayOptions b;
    // Given in upper case on purpose: the writer is expected to produce lower case.
    Viewer::ParseColorText("#BBBBBB", b.surf_color);
    b.opacity = 1.0 / 3.0;
    b.translucent = false;
    Viewer::WriteBoundaryDefaults(s, b);
    EXPECT_EQ(Read(s, "bdry_def", "opacity"), "0.333333");
    EXPECT_EQ(Read(s, "bdry_def", "surf_color"), "#bbbbbb");
    EXPECT_EQ(Read(s, "bdry_def", "translucent"), "false");
    // Not set by this test, so the record's own default is what gets written.
    EXPECT_EQ(Read(s, "bdry_def", "show_wireframe"), "true");
    b.opacity = 0.15;
    // Writing again replaces the earlier values under the same keys.
    Viewer::WriteBoundaryDefaults(s, b);
    EXPECT_EQ(Read(s, "bdry_def", "opacity"), "0.15");
    b.opacity = 1.0;
    Viewer::WriteBoundaryDefaults(s, b);
    EXPECT_EQ(Read(s, "bdry_def", "opacity"), "1");
    // Read back by start-up: the same record.
    const Viewer::ViewerOptions back = Viewer::ReadViewerOptions(s);
    EXPECT_FALSE(back.boundary.translucent);
    // Exact equality holds because the last opacity written was 1; the earlier 1.0/3.0 would have
    // come back as 0.333333.
    EXPECT_EQ(back.boundary.opacity, 1.0);
    EXPECT_EQ(back.boundary.surf_color, b.surf_color);
}

TEST(OptionDefaults, PlotDefaultsRoundTrip)
{
    KTools::Settings s;
    Viewer::PlotDisplayOptions p;
    p.contour_lines = true;
    p.crack_mouths = true;
    p.nice_values = true;
    // An index goes in, a name is stored, and the index must come back.
    p.color_scale = 2;
    Viewer::ParseColorText("#BBBBBB", p.solid_color);
    Viewer::WritePlotDefaults(s, p);
    EXPECT_EQ(Read(s, "plot_def", "solid_color"), "#bbbbbb");
    EXPECT_EQ(Read(s, "plot_def", "color_scale"), "ansys_ugly");
    EXPECT_EQ(Read(s, "plot_def", "crack_mouths"), "true");
    EXPECT_EQ(Read(s, "plot_def", "initial_fronts"), "false");
    const Viewer::ViewerOptions back = Viewer::ReadViewerOptions(s);
    EXPECT_TRUE(back.plot.contour_lines);
    EXPECT_TRUE(back.plot.nice_values);
    // Never assigned above, so this covers a default of true passing through the text form.
    EXPECT_TRUE(back.plot.crack_fronts);
    EXPECT_EQ(back.plot.color_scale, 2);
    EXPECT_EQ(back.plot.solid_color, p.solid_color);
}

TEST(OptionDefaults, AssessmentDefaultsRoundTrip)
{
    KTools::Settings s;
    Viewer::AssessmentOptions a;
    a.lcf_low_mid = 30000;
    // Only some limits are changed; the writer still stores all four, which is why lcf_mid_high is
    // checked below at its default of 12500.
    a.comb_mid_high = 37500.6;  // start-up reads whole counts: stored rounded
    a.color_type = 2;
    Viewer::WriteAssessmentDefaults(s, a);
    EXPECT_EQ(Read(s, "assess", "comb_mid_high"), "37501");
    EXPECT_EQ(Read(s, "assess", "color_type"), "origin");
    const Viewer::ViewerOptions back = Viewer::ReadViewerOptions(s);
    EXPECT_EQ(back.assess.lcf_low_mid, 30000);
    EXPECT_EQ(back.assess.lcf_mid_high, 12500);
    EXPECT_EQ(back.assess.comb_mid_high, 37501);
    EXPECT_EQ(back.assess.color_type, 2);
    a.lcf_low_mid = 1e12;  // beyond an int: pinned, not wrapped round to a negative count
    Viewer::WriteAssessmentDefaults(s, a);
    // Only the sign is checked: a wrapped value could turn negative, and a limit below zero would
    // put every assessed LCF-only crack with flights in Low Risk.
    EXPECT_GT(Viewer::ReadViewerOptions(s).assess.lcf_low_mid, 0);
}
