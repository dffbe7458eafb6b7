#include "display/avi_writer.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// Each test writes into a fresh folder of its own, removed at the end.
class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("kel_avi_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string PathOf(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

std::string Code(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// The known colour of pixel (x, y) of frame f, y counted from the top of the picture as a
// player shows it.
void PatternAt(int f, int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
{
    red = static_cast<std::uint8_t>(x * 4 + f * 20);
    green = static_cast<std::uint8_t>(y * 5 + f);
    blue = static_cast<std::uint8_t>((x ^ y) * 3 + f * 7 + (y == 0 ? 100 : 0));
}

DevIndBitmap PatternFrame(int f, int width, int height)
{
    DevIndBitmap frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            PatternAt(f, x, y, r, g, b);
            frame.SetPixel(height - 1 - y, x, r, g, b);  // row 0 of a bitmap is the bottom row
        }
    }
    return frame;
}

// The frames as ffmpeg decodes them: 24-bit BGR, rows from the top, no padding.
std::vector<std::uint8_t> ExpectedRaw(int frameCount, int width, int height)
{
    std::vector<std::uint8_t> raw;
    for (int f = 0; f < frameCount; ++f) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t r = 0, g = 0, b = 0;
                PatternAt(f, x, y, r, g, b);
                raw.insert(raw.end(), {b, g, r});
            }
        }
    }
    return raw;
}

}  // namespace

TEST(DevIndBitmap, StrideImageSizeAndPixelBytes)
{
    struct Case {
        int width;
        int height;
        unsigned stride;
    };
    for (const Case c : {Case{2, 1, 8}, Case{37, 3, 112}, Case{64, 48, 192}, Case{1, 1, 4}, Case{4, 2, 12},
                         Case{0, 5, 0}}) {
        const DevIndBitmap frame(c.width, c.height);
        EXPECT_EQ(frame.stride, c.stride) << c.width;
        EXPECT_EQ(frame.imageSize, c.stride * c.height);
        EXPECT_EQ(frame.pixels.size(), frame.imageSize);
        EXPECT_EQ(frame.planes, 1);
        EXPECT_EQ(frame.bitCount, 24);
        for (const std::uint8_t byte : frame.pixels) EXPECT_EQ(byte, 0);
    }
    DevIndBitmap frame(2, 2);
    frame.SetPixel(1, 1, 0xFF, 0, 0);  // pure red: blue, green, red
    EXPECT_EQ(frame.pixels[8 + 3], 0x00);
    EXPECT_EQ(frame.pixels[8 + 4], 0x00);
    EXPECT_EQ(frame.pixels[8 + 5], 0xFF);
    frame.SetPixel(0, 0, 1, 2, 3);
    EXPECT_EQ(frame.pixels[0], 3);
    EXPECT_EQ(frame.pixels[2], 1);
    const DevIndBitmap copy(frame);
    EXPECT_EQ(copy.pixels, frame.pixels);
    frame.SetPixel(2, 0, 9, 9, 9);  // outside: ignored
    frame.SetPixel(0, -1, 9, 9, 9);
    EXPECT_EQ(copy.pixels, frame.pixels);
    EXPECT_THROW(DevIndBitmap(-1, 3), std::invalid_argument);
    EXPECT_THROW(DevIndBitmap(1 << 20, 1 << 10), std::invalid_argument);  // 3 GiB: no movie holds it
}

// Ten frames of distinct patterns decoded by ffmpeg come back byte for byte and upright;
// ffprobe sees ten 24-bit frames at 25/1. A width of 37 checks the row padding on the way.
TEST_F(AviWriterTest, FramesComeBackFromAnOutsideDecoder)
{
    for (const int width : {64, 37}) {
        const int height = 48;
        AviWriter writer;
        writer.frameRate = 25;
        for (int f = 0; f < 10; ++f) writer.frames.Append(PatternFrame(f, width, height));
        const std::string movie = PathOf("movie.avi");
        ASSERT_TRUE(writer.Write(movie.c_str()));

        const std::string raw = PathOf("frames.raw");
        const std::string log = PathOf("ffmpeg.log");
        ASSERT_EQ(KelTest::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", movie, "-f", "rawvideo", "-pix_fmt",
                                       "bgr24", raw},
                                      std::string(), log),
                  0)
            << ReadText(log);
        const std::vector<std::uint8_t> decoded = ReadBytes(raw);
        const std::vector<std::uint8_t> expected = ExpectedRaw(10, width, height);
        ASSERT_EQ(decoded.size(), expected.size()) << width;
        EXPECT_TRUE(decoded == expected) << "decoded frames differ, width " << width;

        const std::string probe = PathOf("probe.txt");
        ASSERT_EQ(KelTest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                       "-show_entries",
                                       "stream=nb_read_frames,r_frame_rate,pix_fmt,codec_name,width,height",
                                       "-of", "default=noprint_wrappers=1", movie},
                                      std::string(), probe),
                  0)
            << ReadText(probe);
        const std::string info = ReadText(probe);
        EXPECT_NE(info.find("nb_read_frames=10\n"), std::string::npos) << info;
        EXPECT_NE(info.find("r_frame_rate=25/1\n"), std::string::npos) << info;
        EXPECT_NE(info.find("pix_fmt=bgr24\n"), std::string::npos) << info;  // 24-bit
        EXPECT_NE(info.find("codec_name=rawvideo\n"), std::string::npos) << info;
        EXPECT_NE(info.find("width=" + std::to_string(width) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("height=48\n"), std::string::npos) << info;

        const std::vector<std::uint8_t> bytes = ReadBytes(movie);
        EXPECT_EQ(Code(bytes, AviWriter::kMovieListOffset), "LIST");
        EXPECT_EQ(Code(bytes, AviWriter::kMovieListOffset + 8), "movi");
    }
}

// The layout of the smallest movie, computed by hand from the RIFF rules: one 2 x 1 frame.
TEST_F(AviWriterTest, OneTinyFrameHasTheLayoutByHand)
{
    AviWriter writer;
    writer.frameRate = 7;
    writer.frames.Append(DevIndBitmap(2, 1));
    writer.frames[0].SetPixel(0, 0, 0xFF, 0, 0);
    const std::string movie = PathOf("tiny.avi");
    ASSERT_TRUE(writer.Write(movie.c_str()));
    const std::vector<std::uint8_t> b = ReadBytes(movie);
    const std::size_t fileSize = 8192 + 12 + 16 + 8 + 16;
    ASSERT_EQ(b.size(), fileSize);
    EXPECT_EQ(AviWriter::FileSize(1, 8), static_cast<std::int64_t>(fileSize));
    struct Item {
        std::size_t at;
        const char* code;
        std::uint32_t size;
        const char* type;  // of a list, or null
    };
    for (const Item& item : {Item{0, "RIFF", static_cast<std::uint32_t>(fileSize - 8), "AVI "},
                             Item{12, "LIST", 4588, "hdrl"}, Item{24, "avih", 56, nullptr},
                             Item{88, "LIST", 4244, "strl"}, Item{100, "strh", 56, nullptr},
                             Item{164, "strf", 40, nullptr}, Item{212, "JUNK", 4120, nullptr},
                             Item{4340, "LIST", 260, "odml"}, Item{4352, "dmlh", 248, nullptr},
                             Item{4608, "JUNK", 3576, nullptr}, Item{8192, "LIST", 4 + 16, "movi"},
                             Item{8204, "00db", 8, nullptr}, Item{8220, "idx1", 16, nullptr}}) {
        EXPECT_EQ(Code(b, item.at), item.code) << item.at;
        EXPECT_EQ(U32(b, item.at + 4), item.size) << item.at;
        if (item.type != nullptr) {
            EXPECT_EQ(Code(b, item.at + 8), item.type) << item.at;
        }
    }
    // Main header: 100000 us per frame whatever the rate, has-index flag, one frame, 2 x 1.
    EXPECT_EQ(U32(b, 32), 100000u);
    EXPECT_EQ(U32(b, 44), 16u);
    EXPECT_EQ(U32(b, 48), 1u);
    EXPECT_EQ(U32(b, 56), 1u);
    EXPECT_EQ(U32(b, 64), 2u);
    EXPECT_EQ(U32(b, 68), 1u);
    // Stream header: video, the rate 7 over scale 1, length 1, buffer 2 * 1 * 3, quality -1.
    EXPECT_EQ(Code(b, 108), "vids");
    EXPECT_EQ(Code(b, 112), "DIB ");
    EXPECT_EQ(U32(b, 128), 1u);
    EXPECT_EQ(U32(b, 132), 7u);
    EXPECT_EQ(U32(b, 140), 1u);
    EXPECT_EQ(U32(b, 144), 6u);
    EXPECT_EQ(U32(b, 148), 0xFFFFFFFFu);
    // Stream format: 40, 2, 1, planes 1 and 24 bits, uncompressed, image size 12.
    EXPECT_EQ(U32(b, 172), 40u);
    EXPECT_EQ(U32(b, 176), 2u);
    EXPECT_EQ(U32(b, 180), 1u);
    EXPECT_EQ(U32(b, 184), 1u | (24u << 16));
    EXPECT_EQ(U32(b, 188), 0u);
    EXPECT_EQ(U32(b, 192), 12u);
    EXPECT_EQ(U32(b, 4360), 1u);  // extended header: total frames
    // The frame: the red pixel as 00 00 FF, the other pixel and the row padding zero.
    const std::vector<std::uint8_t> frame(b.begin() + 8212, b.begin() + 8220);
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{0, 0, 0xFF, 0, 0, 0, 0, 0}));
    // The index entry: "00db", key frame, offset 4 from the "movi" code, size 8.
    EXPECT_EQ(Code(b, 8228), "00db");
    EXPECT_EQ(U32(b, 8232), 16u);
    EXPECT_EQ(U32(b, 8236), 4u);
    EXPECT_EQ(U32(b, 8240), 8u);
}

TEST_F(AviWriterTest, NoFramesGiveTheDefaultSizeAndAnEmptyMovie)
{
    AviWriter writer;
    const std::string movie = PathOf("empty.avi");
    ASSERT_TRUE(writer.Write(movie.c_str()));
    const std::vector<std::uint8_t> b = ReadBytes(movie);
    ASSERT_EQ(b.size(), 8192u + 12 + 8);
    EXPECT_EQ(U32(b, 64), 400u);
    EXPECT_EQ(U32(b, 68), 400u);
    EXPECT_EQ(U32(b, 176), 400u);
    EXPECT_EQ(U32(b, 180), 400u);
    EXPECT_EQ(U32(b, 192), 12u * 400 * 100);
    EXPECT_EQ(U32(b, 8196), 4u);
    EXPECT_EQ(Code(b, 8204), "idx1");
    EXPECT_EQ(U32(b, 8208), 0u);
}

// Index offsets grow by S + 8; a width that is a multiple of 4 needs no padding, so the strf
// image size equals the frame's.
TEST_F(AviWriterTest, IndexOffsetsAndUnpaddedWidth)
{
    AviWriter writer;
    for (int f = 0; f < 3; ++f) writer.frames.Append(PatternFrame(f, 8, 2));
    const std::string movie = PathOf("three.avi");
    ASSERT_TRUE(writer.Write(movie.c_str()));
    const std::vector<std::uint8_t> b = ReadBytes(movie);
    const std::uint32_t s = 8 * 3 * 2;
    EXPECT_EQ(U32(b, 192), s);
    const std::size_t index = 8192 + 12 + 3 * (8 + s);
    EXPECT_EQ(Code(b, index), "idx1");
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(U32(b, index + 8 + 16 * i + 8), 4 + i * (s + 8));
        EXPECT_EQ(U32(b, index + 8 + 16 * i + 12), s);
        // The offset names the frame's chunk, counted from the "movi" code at 8200.
        EXPECT_EQ(Code(b, 8200 + 4 + i * (s + 8)), "00db");
    }
}

TEST_F(AviWriterTest, SizesBeyondTwoGibibytesAreRefused)
{
    struct Case {
        std::int64_t frames;
        std::int64_t imageSize;
        bool fits;
    };
    // The RIFF size is the file less 8 bytes: 8192 + 12 + N (8 + S) + 8 + 16 N - 8.
    const std::int64_t limit = 2147483647;
    const std::int64_t oneFrameMax = limit + 8 - (8192 + 12 + 8 + 8 + 16);
    for (const Case c : {Case{1, oneFrameMax, true}, Case{1, oneFrameMax + 1, false}, Case{0, 0, true},
                         Case{300, 1920 * 1080 * 3, true}, Case{400, 1920 * 1080 * 3, false},
                         Case{-1, 8, false}, Case{1, -8, false}}) {
        EXPECT_EQ(AviWriter::Fits(c.frames, c.imageSize), c.fits) << c.frames << " x " << c.imageSize;
    }
}

TEST_F(AviWriterTest, FramesOfAnotherSizeAreRefusedBeforeWriting)
{
    AviWriter writer;
    writer.frames.Append(DevIndBitmap(4, 4));
    writer.frames.Append(DevIndBitmap(5, 4));
    const std::string movie = PathOf("mixed.avi");
    EXPECT_FALSE(writer.Write(movie.c_str()));
    EXPECT_FALSE(fs::exists(movie));
}

TEST_F(AviWriterTest, AFileThatCannotBeCreatedReportsFalse)
{
    AviWriter writer;
    writer.frames.Append(DevIndBitmap(4, 4));
    const std::string movie = PathOf("no/such/folder/movie.avi");
    EXPECT_FALSE(writer.Write(movie.c_str()));
    EXPECT_FALSE(fs::exists(PathOf("no")));
    EXPECT_FALSE(writer.Write(dir.string().c_str()));  // a folder is no file
    EXPECT_TRUE(fs::is_directory(dir));
}

// A full disk: the device refuses every write. The failure is reported and the device is left
// alone (only a regular file is removed).
TEST_F(AviWriterTest, AFullDiskIsReported)
{
    ASSERT_TRUE(fs::exists("/dev/full"));
    AviWriter writer;
    writer.frames.Append(PatternFrame(0, 64, 48));
    EXPECT_FALSE(writer.Write("/dev/full"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A file the system stops growing halfway (the file size limit stands in for a full disk):
// false, and the partial file is gone.
TEST_F(AviWriterTest, APartialFileIsRemoved)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit small = old;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    AviWriter writer;
    for (int f = 0; f < 4; ++f) writer.frames.Append(PatternFrame(f, 64, 48));  // 45 KB
    const std::string movie = PathOf("cut.avi");
    const bool written = writer.Write(movie.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(movie));
    // Within the limit the same movie is written whole.
    ASSERT_TRUE(writer.Write(movie.c_str()));
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(movie)), AviWriter::FileSize(4, 64 * 3 * 48));
}
