// The words the 1.1 back end hands to glDrawPixels for a text: colour bytes from the text colour,
// coverage as alpha. Expected words worked out by hand from the byte layout.
#include "display/display_backend_gl1.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GlV1TextWords, ColourBytesAboveCoverage)
{
    struct Case {
        KELView::Color color;
        unsigned expectedColour;  // bits 31 to 8
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {KELView::Color(1.0f, 0.0f, 0.0f), 0xFF000000u},
        {KELView::Color(0.0f, 1.0f, 0.0f), 0x00FF0000u},
        {KELView::Color(0.0f, 0.0f, 1.0f), 0x0000FF00u},
        // integer part of 255 x component: 127.5 -> 127, 63.75 -> 63, 25.5 -> 25
        {KELView::Color(0.5f, 0.25f, 0.1f), 0x7F3F1900u},
        // out of range and NaN components stay in their own byte
        {KELView::Color(1.5f, -0.2f, nan), 0xFF000000u},
    };
    const std::uint8_t coverage[3] = {0x00, 0x80, 0xFF};
    for (const Case& c : cases) {
        const std::vector<unsigned> words = DisplayBackendGlV1::TextWords(coverage, 3, 1, c.color);
        ASSERT_EQ(words.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(words[static_cast<std::size_t>(i)], c.expectedColour | coverage[i])
                << "colour " << c.color.r << " " << c.color.g << " " << c.color.b << ", pixel " << i;
        }
    }
}

TEST(GlV1TextWords, KeepsRowOrderAndSize)
{
    // Two rows of two: the words follow the coverage bytes one for one, rows as given.
    const std::uint8_t coverage[4] = {1, 2, 3, 4};
    const std::vector<unsigned> words = DisplayBackendGlV1::TextWords(coverage, 2, 2, KELView::Color());
    ASSERT_EQ(words.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(words[static_cast<std::size_t>(i)], static_cast<unsigned>(i + 1));
}

}  // namespace
