#pragma once
// Records of a deck's node and element blocks, put together in memory and handed to the stream
// a few kilobytes at a time. The fields come from std::to_chars, which gives the digits of
// printf's "%*d" and "%*.*e" in the "C" locale (nan and inf included) without parsing a format
// for every field; a real is the value a deck writes (DeckNumbers::WrittenValue: a subnormal is
// 0). Nothing else may write to the stream while a buffer holds unflushed text.
// A block of many records (a big model's nodes or elements) is put together a few thousand
// records at a time on worker threads and written in record order (WriteRecordsInOrder): the
// text is the one the records written one after another give. Header only.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <deque>
#include <future>
#include <ostream>
#include <string>
#include <thread>

#include "translators/common/deck_numbers.hpp"

namespace DeckRecords {

class RecordBuffer {
public:
    explicit RecordBuffer(std::ostream& out) : out_(&out) {}
    /// Flushes append to `text`.
    explicit RecordBuffer(std::string& text) : text_(&text) {}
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
    /// columns (wider when the number needs it): printf's "%width.precisione" of the value a deck
    /// writes.
    void Real(double value, int width, int precision)
    {
        char digits[48];
        const char* const end =
            DeckNumbers::WriteNumber(digits, digits + sizeof digits, value, std::chars_format::scientific, precision);
        Text(digits, static_cast<int>(end - digits), width);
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
        if (size_ > 0) {
            if (out_ != nullptr) out_->write(data_, size_);
            else text_->append(data_, static_cast<std::size_t>(size_));
        }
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

    std::ostream* out_ = nullptr;
    std::string* text_ = nullptr;
    char data_[kCapacity];
    int size_ = 0;
};

/// Records per piece of a block that WriteRecordsInOrder hands to a worker.
constexpr std::size_t kRecordsPerPiece = 8192;

/// Writes records 0 to count - 1 to `out` in that order, `format(i, buffer)` putting record i
/// into the buffer; `format` must only read shared data, as pieces of the block are formatted
/// on worker threads (a few at a time, so that a few pieces' text is held, not the block's).
/// A block of one or two pieces is formatted in line: starting threads would cost more.
template <class Format>
void WriteRecordsInOrder(std::ostream& out, std::size_t count, Format format)
{
    const auto piece = [&format, count](std::size_t first) {
        std::string text;
        RecordBuffer buffer(text);
        for (std::size_t i = first; i < std::min(count, first + kRecordsPerPiece); ++i) format(i, buffer);
        buffer.Flush();
        return text;
    };
    if (count <= 2 * kRecordsPerPiece) {
        for (std::size_t first = 0; first < count; first += kRecordsPerPiece) {
            const std::string text = piece(first);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        return;
    }
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
    // A piece that throws leaves its future holding the exception, rethrown when its turn comes;
    // the pieces still running are waited for as their futures go.
    std::deque<std::future<std::string>> running;
    std::size_t next = 0;
    while (next < count || !running.empty()) {
        while (next < count && running.size() < workers) {
            running.push_back(std::async(std::launch::async, piece, next));
            next += kRecordsPerPiece;
        }
        const std::string text = running.front().get();
        running.pop_front();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}

}  // namespace DeckRecords
