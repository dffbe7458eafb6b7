#pragma once
// Image files read back for tests by an outside decoder, ImageMagick's convert, started from its
// argument vector: the pixels of a PNG or JPEG file as the decoder sees them, top row first, so
// that a writer is checked against a reader it does not share code with. Header-only.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace KelTest {

/// A decoded image: width x height pixels 0x00RRGGBB, row 0 the file's first (top) row.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int row) const { return pixels[static_cast<std::size_t>(row) * width + x]; }
};

/// Decodes `path` with `convert <path> -depth 8 txt:<text>` (the text file beside `path`).
/// Fails the test (ADD_FAILURE) and answers false when convert is missing, fails or prints what
/// cannot be read: a decoder that cannot run never lets a test pass.
inline bool DecodeImageFile(const std::string& path, DecodedImage& image)
{
    const std::string convert = FindOnPath("convert");
    if (convert.empty()) {
        ADD_FAILURE() << "ImageMagick's convert is not on the PATH";
        return false;
    }
    const std::string text = path + ".txt";
    const int status = RunProgram({convert, path, "-depth", "8", "txt:" + text});
    if (status != 0) {
        ADD_FAILURE() << "convert failed on " << path << " (status " << status << ")";
        return false;
    }
    std::ifstream in(text);
    std::string line;
    int maxValue = 0;
    // "# ImageMagick pixel enumeration: W,H,MAX,colourspace"
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d,%d", &image.width, &image.height,
                    &maxValue) != 3 ||
        image.width <= 0 || image.height <= 0 || maxValue != 255) {
        ADD_FAILURE() << "unexpected decoder header: " << line;
        return false;
    }
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0xffffffffu);
    std::size_t seen = 0;
    // "x,y: (...)  #RRGGBB  ..."
    while (std::getline(in, line)) {
        int x = 0, y = 0;
        unsigned rgb = 0;
        const std::size_t hash = line.find('#');
        if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2 || hash == std::string::npos ||
            std::sscanf(line.c_str() + hash + 1, "%6x", &rgb) != 1 || x < 0 || y < 0 || x >= image.width ||
            y >= image.height) {
            ADD_FAILURE() << "unexpected decoder line: " << line;
            return false;
        }
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = rgb;
        ++seen;
    }
    std::remove(text.c_str());
    if (seen != image.pixels.size()) {
        ADD_FAILURE() << "decoder gave " << seen << " pixels of " << image.pixels.size();
        return false;
    }
    return true;
}

/// The first `count` bytes of a file (fewer when it is shorter).
inline std::vector<unsigned char> FileHead(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace KelTest
