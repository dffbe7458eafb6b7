// The kit's icons: the run-length icon's size and pixels read off its bytes, the swatch's size
// and colour, the once-per-class reading of "doublesize", and a capture of the icons shown.
#include "gui/kit/controls/kel_icons.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// A 17 x 16 picture: eight transparent white pixels, one dark brown, then 263 opaque blue.
const unsigned char kPicture[] = {0, 17, 16, 8, 255, 255, 255, 0, 1, 26, 22, 4, 255,
                                  255, 0, 0, 255, 255, 8, 0, 0, 255, 255};

class KELIconsDisplay : public KelTest::KitWindowTest {};

TEST_F(KELIconsDisplay, RunLengthAndSolidIconsAndTheDoubleSizeSetting)
{
    std::vector<std::unique_ptr<FX::FXIcon>> keep;  // labels do not own their icons
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("SETTINGS", "doublesize", "false");
    KELRleIcon* rle = new KELRleIcon(app, kPicture);
    keep.emplace_back(rle);
    ASSERT_EQ(rle->getWidth(), 17);
    ASSERT_EQ(rle->getHeight(), 16);
    ASSERT_NE(rle->getData(), nullptr);
    EXPECT_EQ(rle->getData()[7], FXRGBA(255, 255, 255, 0));
    EXPECT_EQ(rle->getData()[8], FXRGBA(26, 22, 4, 255));
    EXPECT_EQ(rle->getData()[271], FXRGBA(0, 0, 255, 255));
    EXPECT_EQ(rle->getTransparentColor(), FXRGB(192, 192, 192));

    // Turned on now: the run-length class keeps its first answer, the swatch reads it first now.
    settings.WriteString("SETTINGS", "doublesize", "true");
    KELRleIcon* again = new KELRleIcon(app, kPicture);
    keep.emplace_back(again);
    EXPECT_EQ(again->getWidth(), 17);
    KELSolidIcon* solid = new KELSolidIcon(app, FXRGB(200, 30, 40), 0, 10, 6);
    keep.emplace_back(solid);
    ASSERT_EQ(solid->getWidth(), 20);
    ASSERT_EQ(solid->getHeight(), 12);
    for (int i = 0; i < 20 * 12; ++i) ASSERT_EQ(solid->getData()[i], FXRGB(200, 30, 40)) << i;

    // A cut array: only whole runs inside it are read.
    KELRleIcon* cut = new KELRleIcon(app, kPicture, 11);
    keep.emplace_back(cut);
    EXPECT_EQ(cut->getWidth(), 17);
    EXPECT_EQ(cut->getData()[8], 0u);

    FX::FXHorizontalFrame* row = new FX::FXHorizontalFrame(window, FX::LAYOUT_FILL_X);
    FX::FXLabel* rleLabel = new FX::FXLabel(row, "", rle);
    FX::FXLabel* solidLabel = new FX::FXLabel(row, "", solid);
    new FX::FXLabel(row, "", again);
    Show();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "kel_icons.png");
    // The swatch's colour and the picture's blue are on screen inside their labels.
    auto Holds = [&](FX::FXWindow* w, FX::FXColor colour) {
        int x0 = 0, y0 = 0, n = 0;
        w->translateCoordinatesTo(x0, y0, window, 0, 0);
        for (int y = y0; y < y0 + w->getHeight(); ++y)
            for (int x = x0; x < x0 + w->getWidth(); ++x)
                if ((image.getPixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
        return n;
    };
    EXPECT_EQ(Holds(solidLabel, FXRGB(200, 30, 40)), 20 * 12);
    EXPECT_GE(Holds(rleLabel, FXRGB(0, 0, 255)), 250);
}

}  // namespace

namespace {

// A 3 x 2 GIF (made with ImageMagick: red, a blue pixel at (0, 0), a green one at (2, 1)),
// decoded by the toolkit and doubled: every source pixel a 2 x 2 block of the 6 x 4 icon.
TEST_F(KELIconsDisplay, GifIconIsDoubledInBlocks)
{
    std::ifstream in(KEL_TESTDATA_DIR "/gui_kit/three_by_two.gif", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    std::unique_ptr<KELGIFIcon> icon(new KELGIFIcon(app, bytes.data()));
    ASSERT_TRUE(KELGIFIcon::DoubleSize());
    ASSERT_EQ(icon->getWidth(), 6);
    ASSERT_EQ(icon->getHeight(), 4);
    const FX::FXColor red = FXRGB(255, 0, 0), blue = FXRGB(0, 0, 255), green = FXRGB(0, 255, 0);
    const FX::FXColor source[2][3] = {{blue, red, red}, {red, red, green}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(icon->getData()[y * 6 + x] & 0xffffff, source[y / 2][x / 2] & 0xffffff) << x << "," << y;
}

}  // namespace
