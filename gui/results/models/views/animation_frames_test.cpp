/*
 * Checks the frame moves, the rate limits and the movie size test without a window or a file. The
 * first case walks one object through a series, so each expectation depends on the calls above it.
 */
#include "gui/results/models/views/animation_frames.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AnimationFrames, ButtonsFollowTheShownFrame)
{
    AnimationFrames frames;
    EXPECT_EQ(frames.Current(), -1);
    frames.SetFrames(1);
    EXPECT_EQ(frames.Buttons(), AnimationButtons{});
    frames.SetFrames(3);
    EXPECT_EQ(frames.Current(), 0);
    // The values stand in declaration order: prev, first, avi, last, next. On frame 0 of 3 only
    // the backward moves are off.
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{false, false, true, true, true}));
    frames.Go(AnimationFrames::kNext);
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{true, true, true, true, true}));
    frames.Go(AnimationFrames::kNext);
    EXPECT_EQ(frames.Current(), 2);
    EXPECT_EQ(frames.Previous(), 1);
    EXPECT_EQ(frames.Buttons(), (AnimationButtons{true, true, true, false, false}));
    // A move past either end is dropped, not wrapped round: the shown frame stays 2 here and 0
    // after kPrev below.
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
    // Rejected values must leave the default 2 in place.
    EXPECT_EQ(frames.FrameRate(), 2);
    EXPECT_TRUE(frames.SetFrameRate(25));
    EXPECT_EQ(frames.FrameRate(), 25);
    EXPECT_TRUE(frames.SetFrameRate(30));
    EXPECT_TRUE(frames.SetFrameRate(1));
}

TEST(AnimationFiles, MovieSizeLimit)
{
    EXPECT_TRUE(AnimationFiles::MovieFits(3, 640, 480));
    // 1000 x 1000 RGB frames are 3,000,000 bytes each; 716 of them pass 2^31 - 1 bytes.
    EXPECT_TRUE(AnimationFiles::MovieFits(700, 1000, 1000));
    EXPECT_FALSE(AnimationFiles::MovieFits(716, 1000, 1000));
    EXPECT_FALSE(AnimationFiles::MovieFits(2, 0, 10));
}

}  // namespace
