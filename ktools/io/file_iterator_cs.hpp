#pragma once
// KTools::FileIteratorCS: the line tokenizer of decks and listings whose fields are separated by
// blanks, tabs or commas. It reads lines like KTools::FileIterator and cuts them at tabs, blanks
// and commas, so that a run of separators separates once and no token is empty ("N,1,0.0,,2.5"
// gives N, 1, 0.0, 2.5). It sets no comment character: an exclamation-mark comment stays part of
// the line and its tokens.
#include <istream>

#include "ktools/io/file_iterator.hpp"

namespace KTools {

class FileIteratorCS : public FileIterator {
public:
    /// Reads `stream` (which must outlive the iterator), skipping lines without tokens.
    explicit FileIteratorCS(std::istream& stream);

    /// Replaces the token list by the pieces of the current line between tabs, blanks and
    /// commas, up to its first NUL, LF or CR. Every other byte, 128 to 255 included, belongs to
    /// a token; quotes, exclamation marks and dollar signs have no special meaning.
    void SplitLine() override;

    /// The token of index `index` of the current line, found by scanning its text without
    /// splitting it: its first character and length; false when the line has fewer tokens.
    /// The token operator[] gives from this class's split (no comment character set), for
    /// readers that look at one token of many lines.
    bool PeekToken(int index, const char*& start, int& length) const;
    /// Whether token `index` exists and equals `text` exactly, by the same scan.
    bool TokenIs(int index, const char* text) const;

    ~FileIteratorCS() override;

protected:
    /// A scan for a byte other than a separator: the tokens are split when first read.
    bool LineHasTokens() override;
};

}  // namespace KTools
