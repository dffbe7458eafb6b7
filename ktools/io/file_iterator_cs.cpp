#include "ktools/io/file_iterator_cs.hpp"

#include <cstring>

namespace KTools {

namespace {

// What a byte is to the deck split: part of a token, a separator (tab, blank, comma), or the
// end of the scan (NUL, LF, CR). Bytes 128 to 255 are token bytes.
enum DeckCharClass : unsigned char { kDeckToken, kDeckSeparator, kDeckStop };

constexpr auto kDeckCharClass = [] {
    struct Table {
        DeckCharClass entry[256];
        constexpr DeckCharClass operator[](unsigned char c) const { return entry[c]; }
    } table{};
    for (int c = 0; c < 256; ++c) table.entry[c] = kDeckToken;
    table.entry[static_cast<unsigned char>(' ')] = kDeckSeparator;
    table.entry[static_cast<unsigned char>('\t')] = kDeckSeparator;
    table.entry[static_cast<unsigned char>(',')] = kDeckSeparator;
    table.entry[0] = kDeckStop;
    table.entry[static_cast<unsigned char>('\n')] = kDeckStop;
    table.entry[static_cast<unsigned char>('\r')] = kDeckStop;
    return table;
}();

}  // namespace

FileIteratorCS::FileIteratorCS(std::istream& stream) : FileIterator(stream, 0) {}

FileIteratorCS::~FileIteratorCS() = default;

bool FileIteratorCS::LineHasTokens()
{
    const char* p = line_;
    while (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckSeparator) ++p;
    return kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckToken;
}

bool FileIteratorCS::PeekToken(int index, const char*& start, int& length) const
{
    if (index < 0) return false;
    const char* p = line_;
    for (int i = 0;; ++i) {
        while (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckSeparator) ++p;
        if (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckStop) return false;
        const char* begin = p;
        while (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckToken) ++p;
        if (i == index) {
            start = begin;
            length = static_cast<int>(p - begin);
            return true;
        }
    }
}

bool FileIteratorCS::TokenIs(int index, const char* text) const
{
    const char* start = nullptr;
    int length = 0;
    if (!PeekToken(index, start, length)) return false;
    return std::strncmp(start, text, static_cast<std::size_t>(length)) == 0 && text[length] == '\0';
}

void FileIteratorCS::SplitLine()
{
    // Token slots of the previous line are overwritten in place where there are some, so that a
    // block of records reuses their storage; the surplus is dropped at the end.
    const int previous = tokens_.Count();
    int count = 0;
    const char* p = line_;
    for (;;) {
        while (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckSeparator) ++p;
        if (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckStop) break;
        const char* start = p;
        while (kDeckCharClass[static_cast<unsigned char>(*p)] == kDeckToken) ++p;
        String token(start, p - start);
        if (count < previous) {
            tokens_[count] = std::move(token);
        } else {
            tokens_.Append(std::move(token));
        }
        ++count;
    }
    while (tokens_.Count() > count) tokens_.Remove(tokens_.Count() - 1);
}

}  // namespace KTools
