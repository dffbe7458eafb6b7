#include "translators/ansys/reader/ansys_block_format.hpp"

#include <algorithm>
#include <string>

#include <cstring>

#include "ktools/base/except.hpp"

namespace {

bool IsItemLetter(char c) { return c == 'a' || c == 'e' || c == 'f' || c == 'g' || c == 'i'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of one repeat count or width. Holds at most kMaxNumberDigits digits; one more
// marks the number as too long, and so the whole format as unusable.
class NumberBuffer {
public:
    void Start(char digit)
    {
        length_ = 0;
        tooLong_ = false;
        Add(digit);
    }
    void Clear()
    {
        length_ = 0;
        tooLong_ = false;
    }
    void Add(char digit)
    {
        if (length_ >= BlockFormat::kMaxNumberDigits) {
            tooLong_ = true;
            return;
        }
        digits_[length_++] = digit;
    }
    bool Empty() const { return length_ == 0; }
    bool TooLong() const { return tooLong_; }
    /// The value, or -1 when it exceeds BlockFormat::kMaxNumberValue (or the number is too long).
    int Value() const
    {
        if (tooLong_) return -1;
        long long value = 0;
        for (int i = 0; i < length_; ++i) {
            value = value * 10 + (digits_[i] - '0');
            if (value > BlockFormat::kMaxNumberValue) return -1;
        }
        return static_cast<int>(value);
    }

private:
    char digits_[BlockFormat::kMaxNumberDigits + 1] = {};
    int length_ = 0;
    bool tooLong_ = false;
};

struct Item {
    int repeat = 1;
    char letter = 'i';
    int width = 0;
};

// Width of one repetition of a trailing a item written without width digits.
constexpr int kDefaultAlphaWidth = 4;

}  // namespace

BlockFormat BlockFormat::Parse(const char* text)
{
    // States: 0 before the format, 1 at the start of an item, 2 in a repeat count, 3 after the
    // item letter, 4 in the width, 5 in the decimals and exponent of a real item.
    BlockFormat format;
    if (text == nullptr) return format;
    KTools::List<Item> items;
    NumberBuffer number;
    Item item;
    int state = 0;
    bool closed = false;
    bool invalid = false;
    // Completes the current item with the gathered width.
    auto complete = [&](bool last) {
        int width = number.Value();
        if (number.Empty()) width = item.letter == 'a' ? kDefaultAlphaWidth : 0;
        if (width < 0) {
            invalid = true;
            return;
        }
        item.width = width;
        // A trailing a item is one field that covers all its repetitions.
        if (last && item.letter == 'a') {
            const long long total = static_cast<long long>(item.width) * item.repeat;
            if (total > kMaxRecordLength) {
                invalid = true;
                return;
            }
            item.width = static_cast<int>(total);
            item.repeat = 1;
        }
        items.Append(item);
    };
    for (const char* p = text; *p != '\0' && !closed && !invalid; ++p) {
        const char c = *p;
        switch (state) {
        case 0:
            if (c == '(') state = 1;
            break;
        case 1:
            if (IsDigit(c)) {
                number.Start(c);
                state = 2;
            } else if (IsItemLetter(c)) {
                item = Item{1, c, 0};
                state = 3;
            }
            break;
        case 2:
            if (IsDigit(c)) {
                number.Add(c);
            } else if (IsItemLetter(c)) {
                const int repeat = number.Value();
                if (repeat < 0) {
                    invalid = true;
                    break;
                }
                item = Item{repeat, c, 0};
                state = 3;
            }
            // A scale factor ('p') leaves the digits gathered so far in the buffer.
            break;
        case 3:
            if (IsDigit(c)) {
                number.Start(c);
                state = 4;
            } else if (c == ')' && item.letter == 'a') {
                number.Clear();
                state = 4;
            }
            break;
        case 4:
            if (IsDigit(c)) {
                number.Add(c);
            } else if (c == ',') {
                complete(false);
                state = 1;
            } else if (c == '.') {
                complete(false);
                state = 5;
            } else if (c == ')') {
                complete(true);
                closed = true;
            }
            break;
        case 5:
            if (c == ',') {
                state = 1;
            } else if (c == ')') {
                closed = true;
            }
            break;
        default:
            break;
        }
    }
    if (!closed || invalid) return format;
    long long column = 0;
    long long fieldCount = 0;
    for (const Item& it : items) {
        fieldCount += it.repeat;
        column += static_cast<long long>(it.repeat) * it.width;
        if (fieldCount > kMaxFields || column > kMaxRecordLength) return format;
    }
    int start = 0;
    for (const Item& it : items) {
        for (int r = 0; r < it.repeat; ++r) {
            format.starts.Append(start);
            start += it.width;
            format.ends.Append(start);
        }
    }
    return format;
}

int BlockFormat::ReadFields(const char* line, KTools::List<KTools::String>& fields) const
{
    // The field texts are assigned into the strings of the previous record where there are
    // some, so that a block of records reuses their storage.
    thread_local BlockFields texts;
    const int counted = CutFields(line, texts);
    const int count = texts.Count();
    while (fields.Count() > count) fields.Remove(fields.Count() - 1);
    while (fields.Count() < count) fields.AppendDefault();
    for (int i = 0; i < count; ++i) fields[i] = texts[i];
    return counted;
}

int BlockFormat::CutFields(const char* line, BlockFields& fields) const
{
    if (line == nullptr) line = "";
    const long long length = static_cast<long long>(std::strlen(line));
    const int count = starts.Count();
    // Each text is at most its field's width or "0", with its NUL: room for all is known before
    // the cut.
    std::size_t room = 0;
    for (int i = 0; i < count; ++i) {
        KEL_ASSERT(ends[i] >= starts[i]);
        room += static_cast<std::size_t>(std::max(ends[i] - starts[i], 1)) + 1;
    }
    std::string& buffer = fields.buffer_;
    if (buffer.size() < room) buffer.resize(room);
    KTools::List<int>& offsets = fields.offsets_;
    offsets.Clear();
    char* const base = buffer.data();
    char* out = base;
    int counted = 0;
    for (int i = 0; i < count; ++i) {
        const int start = starts[i];
        const int end = ends[i];
        offsets.Append(static_cast<int>(out - base));
        if (length >= end || (length > start && length - start > 1)) {
            // The columns of the field, or the part the line holds two or more characters into it.
            const std::size_t size = static_cast<std::size_t>((length >= end ? end : length) - start);
            std::memcpy(out, line + start, size);
            out += size;
            ++counted;
        } else {
            // A record that stops before the field, or one character into it, leaves it out.
            *out++ = '0';
        }
        *out++ = '\0';
    }
    // Field 1 is read without its blanks: handlers take it as one number.
    if (count >= 2) {
        char* kept = base + offsets[1];
        for (const char* p = kept; *p != '\0'; ++p)
            if (*p != ' ') *kept++ = *p;
        *kept = '\0';
    }
    return counted;
}
