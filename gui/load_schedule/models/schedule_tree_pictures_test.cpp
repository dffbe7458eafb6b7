// The tree's drawn pictures: the runs cover the whole picture and the arrows point as named.
#include "gui/load_schedule/models/schedule_tree_pictures.hpp"

#include <gtest/gtest.h>

using KelLoad::ArrowPicture;
using KelLoad::PictureAlpha;
using KelLoad::TreeArrow;

namespace {

int CoveredPixels(const std::vector<unsigned char>& p)
{
    int n = 0;
    for (std::size_t i = 3; i + 4 < p.size(); i += 5) n += p[i];
    return n;
}

}  // namespace

TEST(ScheduleTreePictures, RunsCoverSixteenBySixteen)
{
    for (const auto& p : {KelLoad::IncompletePicture(), ArrowPicture(TreeArrow::kIn), ArrowPicture(TreeArrow::kOut),
                          ArrowPicture(TreeArrow::kDown), ArrowPicture(TreeArrow::kUp)}) {
        EXPECT_EQ(p[1], 16);
        EXPECT_EQ(p[2], 16);
        EXPECT_EQ((p.size() - 3) % 5, 0u);
        EXPECT_EQ(CoveredPixels(p), 256);
    }
}

TEST(ScheduleTreePictures, ArrowHeadsPointTheirWay)
{
    // The tip is one pixel at the far end of the centre line; the tail end there is empty.
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kIn), 14, 7), 255);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kIn), 1, 7), 0);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kOut), 1, 7), 255);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kOut), 14, 7), 0);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kDown), 7, 14), 255);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kDown), 7, 1), 0);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kUp), 7, 1), 255);
    EXPECT_EQ(PictureAlpha(ArrowPicture(TreeArrow::kUp), 7, 14), 0);
    // The incomplete mark: opaque at the centre, clear in the corner.
    EXPECT_EQ(PictureAlpha(KelLoad::IncompletePicture(), 7, 4), 255);
    EXPECT_EQ(PictureAlpha(KelLoad::IncompletePicture(), 0, 0), 0);
    EXPECT_EQ(PictureAlpha(KelLoad::IncompletePicture(), 16, 0), -1);
}
