#include "ktools/io/file_iterator.hpp"

#include <climits>
#include <cstring>
#include <ios>
#include <new>
#include <streambuf>

#include "ktools/io/platform.hpp"

namespace KTools {

namespace {

// The stream's own get area is scanned in place for the line end, so a long line costs two
// memchr passes and one copy rather than a virtual call per character, and nothing beyond the
// current line is taken from the stream. The pointers to the protected members are formed
// through a derived class, which the language allows, and then applied to any stream buffer.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf& buf) { return (buf.*&GetArea::gptr)(); }
    static char* End(std::streambuf& buf) { return (buf.*&GetArea::egptr)(); }
    static void Advance(std::streambuf& buf, int n) { (buf.*&GetArea::gbump)(n); }
};

// Largest run taken from the get area in one step: gbump() counts in int.
constexpr long long kMaxRun = 1 << 30;

// Largest buffer size the 2n + 1 growth can reach within a signed 32-bit size.
constexpr long long kMaxLineSize = INT_MAX;
// Lines read between two questions to the cancel poll, as many as the other readers' records.
constexpr int kLinesPerCancelPoll = static_cast<int>(KTools::kReadsPerCancelPoll);

// What a byte is to the split: part of a token, a separator (blank, tab), or the end of the
// scan (NUL, LF, CR, byte 255).
enum CharClass : unsigned char { kTokenChar, kSeparator, kStop };

constexpr auto kCharClass = [] {
    struct Table {
        CharClass entry[256];
        constexpr CharClass operator[](unsigned char c) const { return entry[c]; }
    } table{};
    for (int c = 0; c < 256; ++c) table.entry[c] = kTokenChar;
    table.entry[static_cast<unsigned char>(' ')] = kSeparator;
    table.entry[static_cast<unsigned char>('\t')] = kSeparator;
    table.entry[0] = kStop;
    table.entry[static_cast<unsigned char>('\n')] = kStop;
    table.entry[static_cast<unsigned char>('\r')] = kStop;
    table.entry[255] = kStop;
    return table;
}();

}  // namespace

FileIterator::NumValuesExc::NumValuesExc(const String& lineText) : TextError(String("Unknown exception")), line(lineText) {}

FileIterator::NumValuesExc::NumValuesExc(const FileIterator& it)
    : TextError(String("Unknown exception")), line(it.Line()), fileName(it.FileName()), lineNumber(it.LineNumber())
{
}

FileIterator::LineTooLongExc::LineTooLongExc(const String& name, int number, long long maxLength)
    : fileName(name), lineNumber(number), limit(maxLength)
{
    message = name.IsEmpty() ? String::Format("line %d: line longer than %lld characters", number, maxLength)
                             : String::Format("%s, line %d: line longer than %lld characters", name.CStr(), number, maxLength);
}

FileIterator::FileIterator(std::istream& stream, int rawLines) : stream_(stream), rawLines_(rawLines)
{
    line_ = new char[static_cast<size_t>(lineSize_) + 1];
    line_[0] = '\0';
}

FileIterator::~FileIterator() { delete[] line_; }

void FileIterator::GrowLine(long long length, int keep)
{
    long long size = lineSize_;
    while (size < length) {
        size = 2 * size + 1;
        if (size > kMaxLineSize) throw std::bad_alloc();
    }
    char* grown = new char[static_cast<size_t>(size) + 1];
    std::memcpy(grown, line_, static_cast<size_t>(keep));
    grown[keep] = '\0';
    delete[] line_;
    line_ = grown;
    lineSize_ = static_cast<int>(size);
}

void FileIterator::SetLineText(const char* text, int length)
{
    ReserveLine(length, 0);
    std::memcpy(line_, text, static_cast<size_t>(length));
    line_[length] = '\0';
    LineChanged();
}

void FileIterator::ReadRawLine()
{
    // A long read keeps a watching window alive and stops at the user's word: the cancel poll
    // is asked every few thousand lines (it costs nothing without one).
    if ((lineNumber_ & (kLinesPerCancelPoll - 1)) == 0 && CancelRequested()) throw WorkCancelled();
    // A stream that cannot be read (a directory opened as a file, a failing device) throws
    // from its buffer; to the readers above that is the end of the input, marked bad besides.
    try {
        ReadRawLineFromBuffer();
    } catch (const std::ios_base::failure&) {
        line_[0] = '\0';
        LineChanged();
        lineEndMissing_ = false;
        stream_.setstate(std::ios_base::eofbit | std::ios_base::failbit | std::ios_base::badbit);
    }
}

void FileIterator::ReadRawLineFromBuffer()
{
    // Almost every line finds the stream good: clearing a good state changes nothing.
    if (stream_.rdstate() != std::ios_base::goodbit) stream_.clear();
    line_[0] = '\0';
    LineChanged();
    lineEndMissing_ = false;
    std::streambuf* buf = stream_.rdbuf();
    if (buf == nullptr) {  // nothing to read from: the same as an empty input
        stream_.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return;
    }
    using Traits = std::streambuf::traits_type;
    int length = 0;
    bool counted = false;  // whether this line has been counted yet
    const long long maxLength = maxLineLength_ < kMaxLineSize ? maxLineLength_ : kMaxLineSize;
    auto checkLength = [&](long long wanted) {
        if (wanted > maxLength) throw LineTooLongExc(fileName_, lineNumber_, maxLength);
    };
    for (;;) {
        const Traits::int_type next = buf->sgetc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            // The input ended before a line end: the line keeps what was read.
            line_[length] = '\0';
            lineEndMissing_ = length > 0;
            stream_.setstate(std::ios_base::eofbit | std::ios_base::failbit);
            return;
        }
        if (!counted) {
            ++lineNumber_;
            counted = true;
        }
        const char* begin = GetArea::Next(*buf);
        const char* end = GetArea::End(*buf);
        if (begin == nullptr || begin >= end) {
            // A stream buffer without a get area hands out one character at a time.
            const char c = Traits::to_char_type(buf->sbumpc());
            if (c == '\n' || c == '\r') {
                if (c == '\r' && Traits::eq_int_type(buf->sgetc(), Traits::to_int_type('\n'))) buf->sbumpc();
                break;
            }
            checkLength(static_cast<long long>(length) + 1);
            ReserveLine(static_cast<long long>(length) + 1, length);
            line_[length++] = c;
            line_[length] = '\0';
            continue;
        }
        if (end - begin > kMaxRun) end = begin + kMaxRun;
        const size_t available = static_cast<size_t>(end - begin);
        const char* stop = static_cast<const char*>(std::memchr(begin, '\n', available));
        const char* limit = stop != nullptr ? stop : end;
        const char* cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<size_t>(limit - begin)));
        if (cr != nullptr) stop = cr;
        const char* textEnd = stop != nullptr ? stop : end;
        const int run = static_cast<int>(textEnd - begin);
        if (run > 0) {
            checkLength(static_cast<long long>(length) + run);
            ReserveLine(static_cast<long long>(length) + run, length);
            std::memcpy(line_ + length, begin, static_cast<size_t>(run));
            length += run;
            line_[length] = '\0';
        }
        if (stop == nullptr) {
            GetArea::Advance(*buf, run);
            continue;
        }
        const char lineEnd = *stop;
        GetArea::Advance(*buf, run + 1);
        // A line feed directly after a carriage return belongs to the same line end; looking
        // at the next character does not end the input, so a CR-ended last line is like an
        // LF-ended one.
        if (lineEnd == '\r' && Traits::eq_int_type(buf->sgetc(), Traits::to_int_type('\n'))) buf->sbumpc();
        break;
    }
    line_[length] = '\0';
}

void FileIterator::ReadLine()
{
    ReadRawLine();
    if (rawLines_ != 0) {
        LineChanged();
        return;
    }
    for (;;) {
        bool hasTokens = false;
        if (commentChar_ != 0) {
            SplitLine();
            StripCommentTokens();
            tokensCurrent_ = true;
            hasTokens = tokens_.Count() > 0;
        } else {
            hasTokens = LineHasTokens();
        }
        if (hasTokens) return;
        if (stream_.eof()) {
            // Blanks after the last line end are no line: the input ends with the empty text,
            // as it does when the last line end is the last byte.
            line_[0] = '\0';
            lineEndMissing_ = false;
            return;
        }
        ReadRawLine();
    }
}

void FileIterator::NextLine()
{
    const int pushed = pushedBack_.Count();
    if (pushed == 0) {
        ReadLine();
        return;
    }
    const String& top = pushedBack_[pushed - 1];
    SetLineText(top.CStr(), top.Length());
    lineEndMissing_ = false;
    pushedBack_.Remove(pushed - 1);
    // A line pushed by a derived iterator without its number keeps the current number.
    if (pushedBackLines_.Count() == pushed) {
        lineNumber_ = pushedBackLines_[pushed - 1];
        pushedBackLines_.Remove(pushed - 1);
    }
}

void FileIterator::PushBackLine()
{
    // Numbers are kept only while every pushed line has one, so the two lists stay parallel.
    if (pushedBackLines_.Count() == pushedBack_.Count()) pushedBackLines_.Append(lineNumber_);
    pushedBack_.Append(String(line_));
}

void FileIterator::Rewind()
{
    pushedBack_.Clear();
    pushedBackLines_.Clear();
    stream_.clear();
    stream_.seekg(0, std::ios::beg);
    line_[0] = '\0';
    tokens_.Clear();
    LineChanged();
    lineNumber_ = 0;
    lineEndMissing_ = false;
}

bool FileIterator::LineHasTokens()
{
    SplitLine();
    tokensCurrent_ = true;
    return tokens_.Count() > 0;
}

void FileIterator::MakeTokensCurrent()
{
    if (tokensCurrent_) return;
    SplitLine();
    if (commentChar_ != 0) StripCommentTokens();
    tokensCurrent_ = true;
}

const String& FileIterator::TokenOrThrow(int i)
{
    MakeTokensCurrent();
    if (tokens_.Count() == 0) tokens_.Append(String());
    const int count = tokens_.Count();
    // An index below -count is as missing as one at or beyond count: both come from a line
    // with fewer tokens than the reader expected.
    if (i >= count || i < -count) throw NumValuesExc(*this);
    return tokens_[i];
}

void FileIterator::SplitLine()
{
    int count = 0;
    char* p = line_;
    for (;;) {
        while (kCharClass[static_cast<unsigned char>(*p)] == kSeparator) ++p;
        if (kCharClass[static_cast<unsigned char>(*p)] == kStop) break;
        char* start = p;
        while (kCharClass[static_cast<unsigned char>(*p)] == kTokenChar) ++p;
        SetToken(count++, start, p);
    }
    KeepTokens(count);
}

void FileIterator::SetToken(int index, const char* from, const char* to)
{
    if (index < tokens_.Count()) {
        tokens_[index].Assign(from, to - from);
    } else {
        tokens_.Append(String(from, static_cast<int>(to - from)));
    }
}

void FileIterator::KeepTokens(int count)
{
    while (tokens_.Count() > count) tokens_.Remove(tokens_.Count() - 1);
}

void FileIterator::StripCommentTokens()
{
    const int count = tokens_.Count();
    int first = 0;
    while (first < count && (tokens_[first].CharAt(0) != commentChar_ || tokens_[first].IsEmpty())) ++first;
    while (tokens_.Count() > first) tokens_.Remove(tokens_.Count() - 1);
}

String FileIterator::Line() const { return String(line_); }

String FileIterator::Where() const
{
    if (fileName_.IsEmpty()) return String::Format("line %d", lineNumber_);
    return String::Format("%s, line %d", fileName_.CStr(), lineNumber_);
}

}  // namespace KTools
