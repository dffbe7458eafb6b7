#pragma once
// Records of a deck's node and element blocks, put together in memory and handed to the stream
// a few kilobytes at a time. The fields come from std::to_chars, which gives the digits of
// printf's "%*d" and "%*.*e" in the "C" locale (nan and inf included) without parsing a format
// for every field. Nothing else may write to the stream while a buffer holds unflushed text.
// Header only.
#include <charconv>
#include <cstring>
#include <ostream>

namespace DeckRecords {

class RecordBuffer {
public:
    explicit RecordBuffer(std::ostream& out) : out_(out) {}
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    /// Right-aligned integer in `width` columns (wider when the number needs it).
    void Int(int value, int width)
    {
        char digits[16];
        const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        Text(digits, length, width);
    }

    /// Right-aligned scientific notation with `precision` digits after the point in `width`
    /// columns (wider when the number needs it): printf's "%width.precisione".
    void Real(double value, int width, int precision)
    {
        char digits[48];
        const std::to_chars_result result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, precision);
        Text(digits, static_cast<int>(result.ptr - digits), width);
    }

    void Blanks(int count)
    {
        if (count <= 0) return;
        Room(count);
        std::memset(data_ + size_, ' ', static_cast<std::size_t>(count));
        size_ += count;
    }

    void Char(char c)
    {
        Room(1);
        data_[size_++] = c;
    }

    void Flush()
    {
        if (size_ > 0) out_.write(data_, size_);
        size_ = 0;
    }

private:
    static constexpr int kCapacity = 8192;

    void Text(const char* text, int length, int width)
    {
        Blanks(width - length);
        Room(length);
        std::memcpy(data_ + size_, text, static_cast<std::size_t>(length));
        size_ += length;
    }

    void Room(int count)
    {
        if (size_ + count > kCapacity) Flush();
    }

    std::ostream& out_;
    char data_[kCapacity];
    int size_ = 0;
};

}  // namespace DeckRecords
