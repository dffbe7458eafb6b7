/*
 * Exercises the frame stepping of an animation and the file and size checks around it, with no
 * window involved. The frame tests drive one object through a sequence of calls, so each
 * expectation depends on the calls before it. The file tests write a small model file to disk or
 * feed text streams, and read failure from an empty path or a non-empty error text.
 */
#include "gui/results/models/animation_frames.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "records/base/analysis_meta.hpp"
#include "testsupport/mutate.hpp"

namespace {

TEST(AnimationFrames, ButtonsFollowTheShownFrame)
{
    AnimationFrames frames;
    EXPECT_EQ(frames.Current(), -1);
    // A single frame leaves nothing to step to, so the buttons equal a default record.
    frames.SetFrames(1);
    EXPECT_EQ(frames.Buttons(), AnimationButtons{});
    frames.SetFrames(3);
    EXPECT_EQ(frames.Current(), 0);
    // On the first frame the first two flags are off; on the last frame, below, the last two are
    // off instead.
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{false, false, true, true, true}));
    frames.Go(AnimationFrames::kNext);
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{true, true, true, true, true}));
    frames.Go(AnimationFrames::kNext);
    EXPECT_EQ(frames.Current(), 2);
    EXPECT_EQ(frames.Previous(), 1);
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{true, true, true, false, false}));
    // Stepping past either end stays on that end and does not wrap round.
    frames.Go(AnimationFrames::kNext);
    EXPECT_EQ(frames.Current(), 2);
    frames.Go(AnimationFrames::kFirst);
    EXPECT_EQ(frames.Current(), 0);
    frames.Go(AnimationFrames::kPrev);
    EXPECT_EQ(frames.Current(), 0);
    frames.Go(AnimationFrames::kLast);
    EXPECT_EQ(frames.Current(), 2);
}

TEST(AnimationFrames, FrameRateTakesOneToThirty)
{
    AnimationFrames frames;
    EXPECT_EQ(frames.FrameRate(), 2);
    EXPECT_FALSE(frames.SetFrameRate(0));
    EXPECT_FALSE(frames.SetFrameRate(31));
    // A refused rate leaves the earlier one in force.
    EXPECT_EQ(frames.FrameRate(), 2);
    EXPECT_TRUE(frames.SetFrameRate(25));
    EXPECT_EQ(frames.FrameRate(), 25);
    EXPECT_TRUE(frames.SetFrameRate(30));
    EXPECT_TRUE(frames.SetFrameRate(1));
}

TEST(AnimationFiles, ModelFileIsFoundBesideTheDatabase)
{
    const std::string dir = KelTest::TempDir("animation_locate");
    std::ofstream(dir + "/block.inp") << "*NODE\n";
    const KTools::String stale = "/no/such/place/block.inp";
    EXPECT_EQ(AnimationFiles::LocateBeside(stale, dir.c_str()), KTools::String((dir + "/block.inp").c_str()));
    // A path with backslashes must also be cut down to its file name, whatever the platform.
    EXPECT_EQ(AnimationFiles::LocateBeside("C:\\old\\dir\\block.inp", dir.c_str()),
              KTools::String((dir + "/block.inp").c_str()));
    // A stored path that still exists wins, even when the directory given is a different one.
    const std::string here = dir + "/block.inp";
    EXPECT_EQ(AnimationFiles::LocateBeside(here.c_str(), "/elsewhere"), KTools::String(here.c_str()));
    EXPECT_EQ(AnimationFiles::LocateBeside("/no/such/place/other.inp", dir.c_str()).Length(), 0);
}

TEST(AnimationFiles, DatabaseWithoutReadableStaticMetaIsReported)
{
    AnalysisMeta written;
    written.analType = 2;
    written.meshFile = "block.inp";
    std::ostringstream section;
    written.Write(section);

    struct Case { std::string text; bool ok; };
    // The section may sit between other lines, but a missing or half-written one must give an
    // error text.
    const Case cases[] = {
        {"HEADER\n" + section.str() + "MORE\n", true},
        {"HEADER\nOTHER_SECTION\n(\n)\n", false},
        {"", false},
        {"HEADER\n" + section.str().substr(0, section.str().size() / 2), false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        AnalysisMeta meta;
        const KTools::String error = AnimationFiles::ReadStaticMeta(in, "a.fdb", meta);
        EXPECT_EQ(error.Length() == 0, c.ok) << c.text << "\n" << error.CStr();
        if (c.ok) {
            EXPECT_EQ(meta.analType, 2);
            EXPECT_EQ(meta.meshFile, KTools::String("block.inp"));
        }
    }
}

TEST(AnimationFiles, MovieSizeLimit)
{
    EXPECT_TRUE(AnimationFiles::MovieFits(3, 640, 480));
    // 1000 x 1000 RGB frames are 3,000,000 bytes each; 716 of them pass 2^31 - 1 bytes.
    EXPECT_TRUE(AnimationFiles::MovieFits(700, 1000, 1000));
    EXPECT_FALSE(AnimationFiles::MovieFits(716, 1000, 1000));
    // A zero width is refused although its byte count of 0 lies below the limit.
    EXPECT_FALSE(AnimationFiles::MovieFits(2, 0, 10));
}

}  // namespace
