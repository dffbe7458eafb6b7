// The PNG and JPEG writers checked against an outside decoder (ImageMagick's convert): the top
// of the file is the top of the view, channels land where the pixel word puts them, the name's
// extension chooses the format in any letter case, and a writer that cannot write leaves nothing.
#include "gui/command_logic/image_writers.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/image_decoder.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kRed = 0xff0000u;
constexpr unsigned kBlue = 0x0000ffu;
constexpr unsigned kOrange = 0xff8000u;

// An image as captured (row 0 the bottom of the view): the upper half red, the lower half blue,
// and an orange square on file rows and columns 16 .. 63 (image rows height - 64 .. height - 17),
// aligned with the 16 x 16 blocks a JPEG file is coded in. The top byte of every word is set, as
// a reader of the frame buffer may leave alpha there: the writers ignore it.
Array2D<unsigned> TestImage(int width, int height)
{
    Array2D<unsigned> image(width, height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) image(r, c) = 0xff000000u | (r >= height / 2 ? kRed : kBlue);
    }
    for (int r = height - 64; r < height - 16 && r >= 0; ++r) {
        for (int c = 16; c < 64 && c < width; ++c) image(r, c) = 0xff000000u | kOrange;
    }
    return image;
}

// What the file holds at (column c, file row f) for TestImage(width, height).
unsigned Expected(int c, int f, int height)
{
    if (f >= 16 && f < 64 && c >= 16 && c < 64) return kOrange;
    return f < height - height / 2 ? kRed : kBlue;
}

int Channel(unsigned pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xffu); }

bool Near(unsigned pixel, unsigned want, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(pixel, shift) - Channel(want, shift)) > tolerance) return false;
    }
    return true;
}

class ImageWriters : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string dir = KelTest::TempDir("image_writers");
};

TEST_F(ImageWriters, PngKeepsEveryPixelWithTheTopRowFirst)
{
    const int width = 80, height = 128;
    const std::string path = Path("view.png");
    ASSERT_TRUE(KelImage::WritePngImage(path.c_str(), TestImage(width, height)));
    const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(KelTest::FileHead(path, 8), signature);

    KelTest::DecodedImage decoded;
    ASSERT_TRUE(KelTest::DecodeImageFile(path, decoded));
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    // File row f is image row height - 1 - f: the upper half red, then blue, the orange square.
    for (int f = 0; f < height; ++f) {
        for (int c = 0; c < width; ++c)
            ASSERT_EQ(decoded.At(c, f), Expected(c, f, height)) << "file row " << f << " column " << c;
    }
    EXPECT_EQ(decoded.At(40, 40), 0xff8000u);  // (255, 128, 0) exactly
}

TEST_F(ImageWriters, JpegKeepsTheColoursWithinItsLoss)
{
    const int width = 80, height = 128;
    const std::string path = Path("view.jpg");
    ASSERT_TRUE(KelImage::WriteJpegImage(path.c_str(), TestImage(width, height)));
    const std::vector<unsigned char> signature = {0xff, 0xd8, 0xff};
    EXPECT_EQ(KelTest::FileHead(path, 3), signature);

    KelTest::DecodedImage decoded;
    ASSERT_TRUE(KelTest::DecodeImageFile(path, decoded));
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    // Row 0 red and the last row blue; the 16 x 16 block in the middle of the orange square
    // (file rows and columns 32 .. 47), coded with orange all round it, within the compression's
    // loss of the orange written.
    for (int c = 0; c < width; ++c) {
        ASSERT_TRUE(Near(decoded.At(c, 0), kRed, 8)) << "column " << c << ": " << std::hex << decoded.At(c, 0);
        ASSERT_TRUE(Near(decoded.At(c, height - 1), kBlue, 8))
            << "column " << c << ": " << std::hex << decoded.At(c, height - 1);
    }
    for (int f = 32; f < 48; ++f) {
        for (int c = 32; c < 48; ++c)
            ASSERT_TRUE(Near(decoded.At(c, f), kOrange, 8)) << "file row " << f << " column " << c << ": "
                                                          << std::hex << decoded.At(c, f);
    }
}

TEST_F(ImageWriters, TheExtensionInAnyCaseChoosesTheFormat)
{
    struct Case {
        const char* name;
        bool jpeg;
    };
    const Case cases[] = {
        {"a.jpg", true}, {"F.JPG", true}, {"f.jpeg", true}, {"g.JpEg", true},
        {"b.png", false}, {"c.PNG", false}, {"d.jpgx", false}, {"noext", false}, {"jpg", false},
    };
    const std::vector<unsigned char> jpeg = {0xff, 0xd8, 0xff};
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelImage::IsJpegFileName(c.name), c.jpeg);
        const std::string path = Path(c.name);
        ASSERT_TRUE(KelImage::WriteImageFile(path.c_str(), TestImage(16, 32)));
        EXPECT_EQ(KelTest::FileHead(path, c.jpeg ? 3 : 4), c.jpeg ? jpeg : png);
    }
}

TEST_F(ImageWriters, AFailedWriteLeavesNoFile)
{
    // A folder that cannot be opened for writing, a name that is a folder, and an empty image
    // (which neither format can hold) written over an existing file.
    const std::string missing = Path("no_such_folder/view.png");
    const std::string folder = Path("a_folder.jpg");
    fs::create_directory(folder);
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(KelImage::WritePngImage(path.c_str(), TestImage(8, 8)));
        EXPECT_FALSE(KelImage::WriteJpegImage(path.c_str(), TestImage(8, 8)));
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_directory(folder));

    for (const char* name : {"old.png", "old.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        std::ofstream(path) << "earlier bytes";
        EXPECT_FALSE(KelImage::WriteImageFile(path.c_str(), Array2D<unsigned>()));
        EXPECT_FALSE(KelImage::WriteImageFile(path.c_str(), Array2D<unsigned>(5, 0)));
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
