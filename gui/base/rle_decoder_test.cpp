// Run-length pictures decoded from hand-written byte arrays: the pixel values are the bytes
// themselves, so every expectation below is read off the input.
#include "gui/base/rle_decoder.hpp"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KelGui::DecodeRle;
using KelGui::PackColour;

const std::uint32_t kClearWhite = PackColour(255, 255, 255, 0);
const std::uint32_t kBrown = PackColour(26, 22, 4, 255);

// The start of a stored 17 x 16 icon: eight transparent white pixels, one dark brown one, and
// then a run of 263 pixels split as 255 + 8 to fill the remaining 263 of the 272.
std::vector<unsigned char> StoredIcon()
{
    return {0, 17, 16, 8, 255, 255, 255, 0, 1, 26, 22, 4, 255, 255, 0, 0, 255, 255, 8, 0, 0, 255, 255};
}

TEST(RleDecoder, StoredIconStart)
{
    const std::vector<unsigned char> data = StoredIcon();
    const KelGui::RlePicture p = DecodeRle(data.data(), data.size(), false);
    ASSERT_EQ(p.width, 17);
    ASSERT_EQ(p.height, 16);
    ASSERT_EQ(p.pixels.size(), 272u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pixels[i], kClearWhite) << i;
    EXPECT_EQ(p.pixels[8], kBrown);
    // The toolkit's packing: red in the low byte.
    EXPECT_EQ(p.pixels[8], 0xff04161au);
    for (int i = 9; i < 272; ++i) ASSERT_EQ(p.pixels[i], PackColour(0, 0, 255, 255)) << i;
}

TEST(RleDecoder, RunCrossingRowEndContinuesOnNextRow)
{
    // 3 x 2: a run of 4 red fills row 0 and the first pixel of row 1.
    const unsigned char data[] = {0, 3, 2, 4, 255, 0, 0, 255, 2, 0, 255, 0, 255};
    const KelGui::RlePicture p = DecodeRle(data, sizeof data, false);
    const std::uint32_t red = PackColour(255, 0, 0, 255), green = PackColour(0, 255, 0, 255);
    EXPECT_EQ(p.pixels, (std::vector<std::uint32_t>{red, red, red, red, green, green}));
}

TEST(RleDecoder, DoubledIsTwiceAsLargeWithBlocks)
{
    const std::vector<unsigned char> data = StoredIcon();
    const KelGui::RlePicture single = DecodeRle(data.data(), data.size(), false);
    const KelGui::RlePicture p = DecodeRle(data.data(), data.size(), true);
    ASSERT_EQ(p.width, 34);
    ASSERT_EQ(p.height, 32);
    ASSERT_EQ(p.pixels.size(), 34u * 32u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 34; ++x)
            ASSERT_EQ(p.pixels[y * 34 + x], single.pixels[(y / 2) * 17 + x / 2]) << x << "," << y;
    EXPECT_EQ(p.pixels[16], kBrown);  // source (8, 0) at (16, 0), (17, 0), (16, 1), (17, 1)
    EXPECT_EQ(p.pixels[17], kBrown);
    EXPECT_EQ(p.pixels[34 + 16], kBrown);
    EXPECT_EQ(p.pixels[34 + 17], kBrown);
    EXPECT_EQ(p.pixels[15], kClearWhite);
}

TEST(RleDecoder, SurplusAndOverlongRunsAreCut)
{
    // 2 x 2: the first run of 3 fits, the second of 5 is cut to 1, a third one is ignored.
    const unsigned char data[] = {0, 2, 2, 3, 1, 2, 3, 255, 5, 4, 5, 6, 255, 9, 7, 8, 9, 255};
    const KelGui::RlePicture p = DecodeRle(data, sizeof data, false);
    const std::uint32_t a = PackColour(1, 2, 3, 255), b = PackColour(4, 5, 6, 255);
    EXPECT_EQ(p.pixels, (std::vector<std::uint32_t>{a, a, a, b}));
}

TEST(RleDecoder, CutArrayDecodesWhatItHolds)
{
    // A 17 x 16 header with one whole run and a partial second one: nothing read past the array.
    const std::vector<unsigned char> whole = StoredIcon();
    const std::vector<unsigned char> cut(whole.begin(), whole.begin() + 11);
    const KelGui::RlePicture p = DecodeRle(cut.data(), cut.size(), false);
    ASSERT_EQ(p.pixels.size(), 272u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pixels[i], kClearWhite);
    for (int i = 8; i < 272; ++i) ASSERT_EQ(p.pixels[i], 0u) << i;
    // Shorter than a header, and an empty size.
    EXPECT_TRUE(DecodeRle(whole.data(), 2, false).pixels.empty());
    const unsigned char empty[] = {0, 0, 5, 200, 1, 1, 1, 1};
    const KelGui::RlePicture none = DecodeRle(empty, sizeof empty, true);
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.pixels.empty());
}

}  // namespace

namespace {

// Pictures drawn in code come back pixel for pixel; a picture of one colour is a run of 255
// and one of 1 (256 pixels), and a pixel that differs from its neighbours is a run of its own.
TEST(RleIconData, DrawnPicturesDecodeToTheirPixels)
{
    using Pixel = std::array<unsigned char, 4>;
    struct Case {
        const char* name;
        Pixel (*paint)(int, int);
    } cases[] = {
        {"one colour", [](int, int) { return Pixel{10, 20, 30, 255}; }},
        {"stripes", [](int x, int) { return x % 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 0, 0}; }},
        {"one dot", [](int x, int y) { return x == 7 && y == 3 ? Pixel{1, 2, 3, 4} : Pixel{9, 9, 9, 9}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> data = KelGui::RleIconData(c.paint);
        const KelGui::RlePicture picture = DecodeRle(data.data(), data.size(), false);
        ASSERT_EQ(picture.width, 16);
        ASSERT_EQ(picture.height, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Pixel p = c.paint(x, y);
                EXPECT_EQ(picture.pixels[y * 16 + x], PackColour(p[0], p[1], p[2], p[3])) << x << ", " << y;
            }
    }
    EXPECT_EQ(KelGui::RleIconData(cases[0].paint),
              (std::vector<unsigned char>{0, 16, 16, 255, 10, 20, 30, 255, 1, 10, 20, 30, 255}));
    // The dot: 3 rows and 7 pixels before it, the dot, and the 248 after it.
    EXPECT_EQ(KelGui::RleIconData(cases[2].paint),
              (std::vector<unsigned char>{0, 16, 16, 55, 9, 9, 9, 9, 1, 1, 2, 3, 4, 200, 9, 9, 9, 9}));
}

}  // namespace
