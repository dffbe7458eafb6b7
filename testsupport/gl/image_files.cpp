#include "testsupport/gl/image_files.hpp"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace KelTest {
namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

int ChannelStep(float channel) { return static_cast<int>(std::lround(channel * 255.0f)); }

}  // namespace

unsigned PixelAt(const Array2D<unsigned>& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xffffffffu;
    return image(y, x);
}

bool PixelNear(unsigned pixel, const KELView::Color& color, int tolerance)
{
    if (pixel > 0xffffffu) return false;
    const int r = static_cast<int>((pixel >> 16) & 0xffu);
    const int g = static_cast<int>((pixel >> 8) & 0xffu);
    const int b = static_cast<int>(pixel & 0xffu);
    return std::abs(r - ChannelStep(color.r)) <= tolerance && std::abs(g - ChannelStep(color.g)) <= tolerance &&
           std::abs(b - ChannelStep(color.b)) <= tolerance;
}

std::string PixelText(unsigned pixel)
{
    if (pixel > 0xffffffu) return "(outside the image)";
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", pixel);
    return text;
}

bool WritePng(const Array2D<unsigned>& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0) return false;
    // Scan lines top row first, each with filter byte 0.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + 3 * static_cast<std::size_t>(image.width)));
    for (int r = image.height - 1; r >= 0; --r) {
        raw.push_back(0);
        for (int c = 0; c < image.width; ++c) {
            const unsigned p = image(r, c);
            raw.push_back(static_cast<unsigned char>((p >> 16) & 0xffu));
            raw.push_back(static_cast<unsigned char>((p >> 8) & 0xffu));
            raw.push_back(static_cast<unsigned char>(p & 0xffu));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace KelTest
