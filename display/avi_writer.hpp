#pragma once
// Uncompressed AVI movies of captured 3-D views: one RIFF file with one video stream of 24-bit
// bottom-up frames, an OpenDML extended header, padding so that the movie data starts at byte
// 8192, and an index. `DevIndBitmap` is one frame; `AviWriter` borrows the caller's frames.
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// One 24-bit device-independent bitmap: rows bottom-up (row 0 is the bottom of the picture),
/// each pixel blue, green, red, each row padded with zeros to a multiple of four bytes.
class DevIndBitmap {
public:
    /// A black frame. Throws std::invalid_argument for a negative size or one whose image size
    /// does not fit the 32-bit size fields of a movie.
    DevIndBitmap(int width = 0, int height = 0);

    /// Pixel (row from the bottom, column) set from 8-bit components; outside the frame: ignored.
    void SetPixel(int row, int column, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    int width = 0;
    int height = 0;
    unsigned stride = 0;  ///< bytes per row: 3 * width rounded up to a multiple of 4
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    unsigned imageSize = 0;  ///< stride * height
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    std::vector<std::uint8_t> pixels;  ///< imageSize bytes
};

class AviWriter {
public:
    /// The frames, in order; equal sizes (the stream has one frame size). They are read, not
    /// copied, while Write runs.
    KTools::List<DevIndBitmap> frames;
    int frameRate = 25;  ///< frames per second

    /// Writes the movie to `fileName`. Returns whether the whole file was written. Nothing is
    /// written when the movie does not fit the format's signed 32-bit sizes (2 GiB) or its frames
    /// differ in size, nor when the file cannot be created; a file left partial by a write error
    /// (a full disk) is removed.
    bool Write(const KTools::String& fileName) const;

    /// The byte length of a movie of `frameCount` frames of `imageSize` bytes each.
    static std::int64_t FileSize(std::int64_t frameCount, std::int64_t imageSize);
    /// Whether such a movie fits: every size the file holds at most 2^31 - 1.
    static bool Fits(std::int64_t frameCount, std::int64_t imageSize);

    /// The byte the "movi" list starts at.
    static constexpr int kMovieListOffset = 8192;

    // The RIFF items the file is built from: sized bottom-up, written depth-first.
    struct FourCC {
        std::uint32_t value = 0;  ///< first character in the low byte; shorter texts padded with 0
        FourCC() = default;
        explicit FourCC(const char* text);
    };
    class RiffItem {
    public:
        enum Kind { kChunk = 1, kList = 2, kRiff = 3 };
        RiffItem(Kind kind, const char* code) : kind(kind), code(code) {}
        virtual ~RiffItem() = default;
        /// The item's size field: for a list its type code and its children, for a chunk its data.
        virtual std::int64_t Size() const;
        std::int64_t TotalLength() const { return Size() + 8; }
        /// Writes the header, then the contents or the children.
        virtual void Write(std::ostream& out) const;

        Kind kind;
        FourCC code;
        KTools::List<RiffItem*> children;  ///< not owned

    protected:
        virtual std::int64_t DataSize() const { return 0; }
        virtual void WriteData(std::ostream&) const {}
    };
    class RList : public RiffItem {
    public:
        RList(const char* listType) : RiffItem(kList, "LIST"), listType(listType) {}
        FourCC listType;
        std::int64_t Size() const override;
        void Write(std::ostream& out) const override;
    };
    class Header : public RList {
    public:
        Header(const char* formType) : RList(formType)
        {
            kind = kRiff;
            code = FourCC("RIFF");
        }
    };
    class Chunk : public RiffItem {
    public:
        Chunk(const char* code) : RiffItem(kChunk, code) {}
    };
    /// A chunk of fixed bytes (the headers).
    class BytesChunk : public Chunk {
    public:
        BytesChunk(const char* code, std::vector<std::uint8_t> data) : Chunk(code), data(std::move(data)) {}
        std::vector<std::uint8_t> data;

    protected:
        std::int64_t DataSize() const override { return static_cast<std::int64_t>(data.size()); }
        void WriteData(std::ostream& out) const override;
    };
    class MainAviHeader : public BytesChunk {
    public:
        MainAviHeader(int frameCount, int width, int height);
    };
    class StreamHeader : public BytesChunk {
    public:
        StreamHeader(int frameRate, int frameCount, int width, int height);
    };
    class StreamFormat : public BytesChunk {
    public:
        StreamFormat(int width, int height);
    };
    class ExtendedHeader : public BytesChunk {
    public:
        explicit ExtendedHeader(int frameCount);
    };
    /// One frame's pixels, written from the frame itself.
    class ImageChunk : public Chunk {
    public:
        explicit ImageChunk(const DevIndBitmap& frame) : Chunk("00db"), frame(&frame) {}
        const DevIndBitmap* frame;

    protected:
        std::int64_t DataSize() const override { return frame->imageSize; }
        void WriteData(std::ostream& out) const override;
    };
    class Filler : public Chunk {
    public:
        explicit Filler(int byteCount) : Chunk("JUNK"), byteCount(byteCount) {}
        int byteCount;

    protected:
        std::int64_t DataSize() const override { return byteCount; }
        void WriteData(std::ostream& out) const override;
    };
    struct IndexEntry {
        FourCC chunkCode;
        std::uint32_t flags = 16;  ///< key frame
        std::uint32_t offset = 0;  ///< from the "movi" code of the movie list
        std::uint32_t size = 0;
    };
    class Index : public Chunk {
    public:
        Index() : Chunk("idx1") {}
        KTools::List<IndexEntry> entries;

    protected:
        std::int64_t DataSize() const override { return 16 * static_cast<std::int64_t>(entries.Count()); }
        void WriteData(std::ostream& out) const override;
    };
};
