// The kit's pictures drawn as PNGs and turned into run-length arrays at build time: each array,
// decoded the way the icons decode it, holds exactly the pixels of its PNG as the toolkit's own
// PNG reader sees them (an independent reader of the file).
#include <cstddef>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/base/rle_decoder.hpp"
#include "kel_file_panel_pictures.hpp"
#include "kel_pick_warning.hpp"
#include "kel_wizard_arrows.hpp"

namespace {

struct Picture {
    const char* file;
    const unsigned char* data;
    std::size_t length;
};

template <std::size_t N>
Picture Of(const char* file, const unsigned char (&data)[N])
{
    return Picture{file, data, N};
}

TEST(KitPictures, DecodedArraysEqualTheirPngPixels)
{
    const Picture pictures[] = {
        Of("dir_back.png", kFilePanelBack),
        Of("dir_forward.png", kFilePanelForward),
        Of("pane_close.png", kFilePanelClosePane),
        Of("view_small_icons.png", kFilePanelSmallIcons),
        Of("view_big_icons.png", kFilePanelBigIcons),
        Of("view_details.png", kFilePanelDetails),
        Of("new_folder.png", kFilePanelFolder),
        Of("wizard_next.png", kWizardNextArrow),
        Of("wizard_back.png", kWizardBackArrow),
        Of("pick_warning.png", kPickWarning),
    };
    for (const Picture& p : pictures) {
        const std::string path = std::string(KEL_KIT_PICTURES_DIR) + "/" + p.file;
        FX::FXFileStream in;
        ASSERT_TRUE(in.open(path.c_str(), FX::FXStreamLoad)) << path;
        FX::FXColor* png = nullptr;
        FX::FXint width = 0, height = 0;
        ASSERT_TRUE(FX::fxloadPNG(in, png, width, height)) << path;
        in.close();

        const KelGui::RlePicture decoded = KelGui::DecodeRle(p.data, p.length, false);
        EXPECT_EQ(decoded.width, width) << p.file;
        EXPECT_EQ(decoded.height, height) << p.file;
        int differing = 0, opaque = 0;
        if (decoded.width == width && decoded.height == height) {
            for (int i = 0; i < width * height; ++i) {
                if (decoded.pixels[std::size_t(i)] != png[i]) ++differing;
                if (FXALPHAVAL(png[i]) == 255) ++opaque;
            }
        }
        FX::fxfree(reinterpret_cast<void**>(&png));
        EXPECT_EQ(differing, 0) << p.file;
        // Every picture draws something and leaves something clear: not an empty or a filled square.
        EXPECT_GT(opaque, 0) << p.file;
        EXPECT_LT(opaque, width * height) << p.file;
    }
}

}  // namespace
