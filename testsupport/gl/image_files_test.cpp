/*
 * Holds the PNG writer to what a separate program reads, and the pixel comparison to its
 * tolerance. One tiny image goes through WritePng, is converted to PPM and is compared pixel by
 * pixel with its source, so flipped rows or swapped channels show. The image files stay in the
 * current folder afterwards.
 */
#include "testsupport/gl/image_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "testsupport/run_program.hpp"

namespace {

// The PNG is read back by imagemagick, an outside decoder, as binary PPM (top row first).
TEST(WritePng, OutsideDecoderReadsThePixelsTopRowFirst)
{
    // Built as width, height but indexed as row, column, with row 0 at the bottom.
    Array2D<unsigned> image(3, 2);
    const unsigned bottom[3] = {0xff0000u, 0x00ff00u, 0x0000ffu};
    const unsigned top[3] = {0x123456u, 0xffffffu, 0x000000u};
    for (int c = 0; c < 3; ++c) {
        image(0, c) = bottom[c];
        image(1, c) = top[c];
    }
    const std::filesystem::path dir = std::filesystem::current_path();
    const std::string png = (dir / "write_png_3x2.png").string();
    const std::string ppm = (dir / "write_png_3x2.ppm").string();
    ASSERT_TRUE(KelTest::WritePng(image, png));
    const std::string convert = KelTest::FindOnPath("convert");
    ASSERT_FALSE(convert.empty()) << "imagemagick's convert is needed to check the PNG writer";
    ASSERT_EQ(KelTest::RunProgram({convert, png, "-depth", "8", "ppm:" + ppm}), 0);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    // Drops the one whitespace byte that ends the header; left in, it would make 19 bytes of the
    // 18 expected below.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    ASSERT_EQ(maxValue, 255);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18u);
    const unsigned* rows[2] = {top, bottom};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::size_t at = static_cast<std::size_t>(3 * (3 * r + c));
            // Going through unsigned char keeps a byte such as 0xff from turning negative where
            // char is signed and filling the upper bits.
            const unsigned got = (static_cast<unsigned char>(bytes[at]) << 16) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                                 static_cast<unsigned char>(bytes[at + 2]);
            EXPECT_EQ(got, rows[r][c]) << "row " << r << " column " << c;
        }
    }
}

TEST(WritePng, EmptyImageOrBadPathIsRefused)
{
    EXPECT_FALSE(KelTest::WritePng(Array2D<unsigned>(), "empty.png"));
    EXPECT_FALSE(KelTest::WritePng(Array2D<unsigned>(1, 1), "/nonexistent-folder/x.png"));
}

TEST(PixelNear, ChannelsWithinTwoStepsMatch)
{
    // Off by 1, 1 and 2 steps, which still matches; 0xfc on the next line is 3 below 0xff.
    EXPECT_TRUE(KelTest::PixelNear(0xfe0102u, KELView::Color(1, 0, 0)));
    EXPECT_FALSE(KelTest::PixelNear(0xfc0000u, KELView::Color(1, 0, 0)));
    // Column 2 lies outside a 2 x 2 image, and the result must not pass for black.
    EXPECT_FALSE(KelTest::PixelNear(KelTest::PixelAt(Array2D<unsigned>(2, 2), 2, 0), KELView::Color(0, 0, 0)));
}

}  // namespace
