#include "display/avi_writer.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

// Sizes of the fixed part of the file: the headers and both fillers up to the movie list.
constexpr int kHeaderListSize = 4588;
constexpr int kStreamListSize = 4244;
constexpr int kStreamFiller = 4120;
constexpr int kOdmlFiller = 3576;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Write32(std::ostream& out, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

// The size fields are 32 bits; Write has checked that every size fits before it writes one.
std::uint32_t SizeField(std::int64_t size) { return static_cast<std::uint32_t>(size); }

}  // namespace

DevIndBitmap::DevIndBitmap(int w, int h)
{
    if (w < 0 || h < 0) throw std::invalid_argument("DevIndBitmap: negative frame size");
    const std::int64_t rowBytes = ((24 * static_cast<std::int64_t>(w) + 31) >> 5) * 4;
    const std::int64_t bytes = rowBytes * h;
    if (bytes > kMaxSize) throw std::invalid_argument("DevIndBitmap: frame too large for a movie");
    width = w;
    height = h;
    stride = static_cast<unsigned>(rowBytes);
    imageSize = static_cast<unsigned>(bytes);
    pixels.assign(static_cast<std::size_t>(bytes), 0);
}

void DevIndBitmap::SetPixel(int row, int column, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (row < 0 || row >= height || column < 0 || column >= width) return;
    std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * stride + 3 * static_cast<std::size_t>(column);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

AviWriter::FourCC::FourCC(const char* text)
{
    for (int i = 0; i < 4 && text != nullptr && text[i] != '\0'; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
}

std::int64_t AviWriter::RiffItem::Size() const { return DataSize(); }

void AviWriter::RiffItem::Write(std::ostream& out) const
{
    Write32(out, code.value);
    Write32(out, SizeField(Size()));
    WriteData(out);
}

std::int64_t AviWriter::RList::Size() const
{
    std::int64_t size = 4;
    for (int i = 0; i < children.Count(); ++i) size += children[i]->TotalLength();
    return size;
}

void AviWriter::RList::Write(std::ostream& out) const
{
    Write32(out, code.value);
    Write32(out, SizeField(Size()));
    Write32(out, listType.value);
    for (int i = 0; i < children.Count() && out; ++i) children[i]->Write(out);
}

void AviWriter::BytesChunk::WriteData(std::ostream& out) const
{
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void AviWriter::ImageChunk::WriteData(std::ostream& out) const
{
    out.write(reinterpret_cast<const char*>(frame->pixels.data()), static_cast<std::streamsize>(frame->imageSize));
}

void AviWriter::Filler::WriteData(std::ostream& out) const
{
    const std::vector<char> zeros(static_cast<std::size_t>(byteCount), 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

void AviWriter::Index::WriteData(std::ostream& out) const
{
    for (int i = 0; i < entries.Count() && out; ++i) {
        Write32(out, entries[i].chunkCode.value);
        Write32(out, entries[i].flags);
        Write32(out, entries[i].offset);
        Write32(out, entries[i].size);
    }
}

AviWriter::MainAviHeader::MainAviHeader(int frameCount, int width, int height) : BytesChunk("avih", {})
{
    Put32(data, 100000);   // microseconds per frame
    Put32(data, 4809364);  // maximum bytes per second
    Put32(data, 0);        // padding granularity
    Put32(data, 16);       // flags: has an index
    Put32(data, static_cast<std::uint32_t>(frameCount));
    Put32(data, 0);  // initial frames
    Put32(data, 1);  // streams
    Put32(data, 0);  // suggested buffer size
    Put32(data, static_cast<std::uint32_t>(width));
    Put32(data, static_cast<std::uint32_t>(height));
    for (int i = 0; i < 4; ++i) Put32(data, 0);
}

AviWriter::StreamHeader::StreamHeader(int frameRate, int frameCount, int width, int height)
    : BytesChunk("strh", {})
{
    Put32(data, FourCC("vids").value);
    Put32(data, FourCC("DIB ").value);
    Put32(data, 0);  // flags
    Put16(data, 0);  // priority
    Put16(data, 0);  // language
    Put32(data, 0);  // initial frames
    Put32(data, 1);  // scale
    Put32(data, static_cast<std::uint32_t>(frameRate));
    Put32(data, 0);  // start
    Put32(data, static_cast<std::uint32_t>(frameCount));
    Put32(data, static_cast<std::uint32_t>(static_cast<std::int64_t>(width) * height * 3));
    Put32(data, 0xFFFFFFFFu);  // quality: default
    Put32(data, 0);            // sample size
    for (int i = 0; i < 4; ++i) Put16(data, 0);  // frame rectangle
}

AviWriter::StreamFormat::StreamFormat(int width, int height) : BytesChunk("strf", {})
{
    Put32(data, 40);
    Put32(data, static_cast<std::uint32_t>(width));
    Put32(data, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    Put16(data, 1);                                   // planes
    Put16(data, 24);                                  // bits per pixel
    Put32(data, 0);                                   // uncompressed RGB
    Put32(data, static_cast<std::uint32_t>(12 * static_cast<std::int64_t>(height) * ((width + 3) / 4)));
    for (int i = 0; i < 4; ++i) Put32(data, 0);  // pixels per metre (2), colours used, important
}

AviWriter::ExtendedHeader::ExtendedHeader(int frameCount) : BytesChunk("dmlh", {})
{
    // The whole chunk at once: g++ 12 at -O2 took the growth from 4 to 248 bytes for a read past
    // the 4 (-Wstringop-overread).
    data.reserve(248);
    Put32(data, static_cast<std::uint32_t>(frameCount));
    data.resize(248, 0);
}

std::int64_t AviWriter::FileSize(std::int64_t frameCount, std::int64_t imageSize)
{
    // Everything before the movie list, the movie list (header, type, chunks) and the index.
    return kMovieListOffset + 12 + frameCount * (8 + imageSize) + 8 + 16 * frameCount;
}

bool AviWriter::Fits(std::int64_t frameCount, std::int64_t imageSize)
{
    if (frameCount < 0 || imageSize < 0 || frameCount > kMaxSize || imageSize > kMaxSize) return false;
    // The RIFF size (the file less its first 8 bytes) is the largest size the file holds.
    return FileSize(frameCount, imageSize) - 8 <= kMaxSize;
}

bool AviWriter::Write(const KTools::String& fileName) const
{
    const int n = frames.Count();
    const int width = n > 0 ? frames[0].width : 400;
    const int height = n > 0 ? frames[0].height : 400;
    const std::int64_t imageSize = n > 0 ? frames[0].imageSize : 0;
    for (int i = 0; i < n; ++i) {
        // The stream has one frame size: the index and the headers would misdescribe another.
        if (frames[i].width != width || frames[i].height != height || frames[i].imageSize != imageSize ||
            frames[i].pixels.size() < frames[i].imageSize) {
            return false;
        }
    }
    if (!Fits(n, imageSize)) return false;

    Header riff("AVI ");
    RList headerList("hdrl");
    MainAviHeader mainHeader(n, width, height);
    RList streamList("strl");
    StreamHeader streamHeader(frameRate, n, width, height);
    StreamFormat streamFormat(width, height);
    Filler streamFiller(kStreamFiller);
    RList odml("odml");
    ExtendedHeader extended(n);
    Filler odmlFiller(kOdmlFiller);
    RList movie("movi");
    Index index;
    std::vector<std::unique_ptr<ImageChunk>> images;
    images.reserve(static_cast<std::size_t>(n));

    riff.children.Append(&headerList);
    riff.children.Append(&odmlFiller);
    riff.children.Append(&movie);
    riff.children.Append(&index);
    headerList.children.Append(&mainHeader);
    headerList.children.Append(&streamList);
    headerList.children.Append(&odml);
    streamList.children.Append(&streamHeader);
    streamList.children.Append(&streamFormat);
    streamList.children.Append(&streamFiller);
    odml.children.Append(&extended);
    std::int64_t offset = 4;
    for (int i = 0; i < n; ++i) {
        images.push_back(std::make_unique<ImageChunk>(frames[i]));
        movie.children.Append(images.back().get());
        IndexEntry entry;
        entry.chunkCode = FourCC("00db");
        entry.offset = static_cast<std::uint32_t>(offset);
        entry.size = static_cast<std::uint32_t>(imageSize);
        index.entries.Append(entry);
        offset += imageSize + 8;
    }
    // The fixed layout: the movie list starts where players and the index expect it.
    if (headerList.Size() != kHeaderListSize || streamList.Size() != kStreamListSize ||
        riff.Size() + 8 != FileSize(n, imageSize)) {
        return false;
    }

    const std::filesystem::path path(fileName.CStr());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    riff.Write(out);
    out.flush();
    bool written = static_cast<bool>(out);
    out.close();
    written = written && !out.fail();
    if (!written) {
        // Only a regular file of ours is taken away again, never a device or a link's target.
        std::error_code ec;
        if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(path, ec);
        }
    }
    return written;
}
