/*
 * Checks the start-up rules for the viewer options on in-memory settings, the table of colour
 * scales and the change of working directory. The option tests write keys into a fresh Settings
 * object and compare the record that ReadViewerOptions returns. The directory test alters the
 * whole process and puts the old directory back at its end.
 */
#include "viewer/models/viewer_options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "testsupport/mutate.hpp"

// With no keys present, every value seen here comes from a default argument, the fixed risk
// colours or a struct initialiser.
TEST(LumaraViewerOptions, DefaultsWithoutSettings)
{
    const KTools::Settings empty;
    const Viewer::ViewerOptions o = Viewer::ReadViewerOptions(empty);
    EXPECT_TRUE(o.boundary.show_wireframe);
    EXPECT_TRUE(o.boundary.translucent);
    EXPECT_DOUBLE_EQ(o.boundary.opacity, 0.15);
    // Hex BB is 187, and a channel is its byte divided by 255.
    EXPECT_FLOAT_EQ(o.boundary.surf_color[0], 187.0f / 255.0f);  // #BBBBBB
    EXPECT_EQ(o.plot.color_scale, 0);
    EXPECT_TRUE(o.plot.crack_fronts);
    EXPECT_FALSE(o.plot.crack_mouths);
    EXPECT_DOUBLE_EQ(o.assess.lcf_low_mid, 25000.0);
    EXPECT_DOUBLE_EQ(o.assess.comb_mid_high, 37500.0);
    EXPECT_FLOAT_EQ(o.assess.band_colors[0][1], 190.0f / 255.0f);  // #00BE00
    EXPECT_FLOAT_EQ(o.assess.band_colors[5][2], 1.0f);             // #FF00FF
    EXPECT_EQ(o.assess.color_type, 0);
}

TEST(LumaraViewerOptions, NamesAreExact)
{
    // Each row sets one scale name and one colour type together. "contours" and "Origin" come
    // close to valid types but must still give 0.
    const struct {
        const char* scale;
        int index;
        const char* type;
        int colorType;
    } cases[] = {{"RED_WHITE_BLUE", 0, "contours", 0}, {"ansys_ugly", 2, "contour", 1},
                 {"red_yellow_green", 1, "origin", 2}, {"", 0, "Origin", 0}};
    for (const auto& c : cases) {
        KTools::Settings s;
        s.WriteString("plot_def", "color_scale", c.scale);
        s.WriteString("assess", "color_type", c.type);
        const Viewer::ViewerOptions o = Viewer::ReadViewerOptions(s);
        EXPECT_EQ(o.plot.color_scale, c.index) << c.scale;
        EXPECT_EQ(o.assess.color_type, c.colorType) << c.type;
    }
    KTools::Settings s;
    s.WriteString("bdry_def", "surf_color", "#FF8000");
    // The default is true, so a false result shows that the stored text was read.
    s.WriteString("bdry_def", "translucent", "off");
    const Viewer::ViewerOptions o = Viewer::ReadViewerOptions(s);
    EXPECT_FLOAT_EQ(o.boundary.surf_color[0], 1.0f);
    // Hex 80 is 128, and 128 / 255 is about 0.50196, inside the tolerance around 0.502.
    EXPECT_NEAR(o.boundary.surf_color[1], 0.502, 5e-4);
    EXPECT_FLOAT_EQ(o.boundary.surf_color[2], 0.0f);
    EXPECT_FALSE(o.boundary.translucent);
    // Name and index must be inverses for the three valid scales.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Viewer::ColorScaleIndex(Viewer::ColorScaleName(k)), k);
}

TEST(LumaraViewerOptions, ColourScalesAsTabled)
{
    const auto scales = Viewer::ColorScales();
    ASSERT_EQ(scales.Count(), 3);
    for (const auto& scale : scales) ASSERT_EQ(scale.Count(), 9);
    // Spot checks, indexed by scale, colour and channel: this one is the green of the middle
    // colour in scale 0.
    EXPECT_FLOAT_EQ(scales[0][4][1], 0.975f);
    EXPECT_FLOAT_EQ(scales[1][0][1], 0.5f);
    EXPECT_FLOAT_EQ(scales[2][8][0], 1.0f);
    EXPECT_FLOAT_EQ(scales[2][8][3], 1.0f);
}

TEST(LumaraViewerOptions, WorkingDirectoryChangesOnlyOnSuccess)
{
    const std::filesystem::path before = std::filesystem::current_path();
    const std::string dir = KelTest::TempDir("lumara_wd");
    KTools::Settings settings;
    KTools::String member = "old";
    std::ostringstream errors;
    // The failing call runs first, while the settings are still empty, so a missing section proves
    // that nothing was written.
    EXPECT_FALSE(Viewer::SetWorkingDirectory("/nonexistent/lumara_dir", member, settings, errors));
    EXPECT_STREQ(member.CStr(), "old");
    EXPECT_EQ(errors.str(), "Error accessing directory: /nonexistent/lumara_dir\n");
    EXPECT_FALSE(settings.HasSection("SETTINGS"));
    EXPECT_EQ(std::filesystem::current_path(), before);
    ASSERT_TRUE(Viewer::SetWorkingDirectory(dir.c_str(), member, settings, errors));
    EXPECT_STREQ(member.CStr(), dir.c_str());
    // The current path is reported with symbolic links resolved, so the expected side has to be
    // canonical too.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir));
    EXPECT_STREQ(settings.ReadString("SETTINGS", "directory", "").CStr(), dir.c_str());
    // Later tests in the same process would otherwise start in the temporary directory.
    std::filesystem::current_path(before);
}
