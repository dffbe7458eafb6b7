#pragma once
// AnsysFileIterator: the iterator of every ANSYS file the translator reads. It splits lines as
// KTools::FileIteratorCS does (tabs, blanks and commas) and can re-split the current line at
// commas for handlers that read positional fields. No comment character is set.
#include <istream>

#include "ktools/base/string.hpp"

#include "ktools/io/file_iterator_cs.hpp"

/// Whether a token is the upper-case `word` in any letter case: ANSYS commands and labels
/// (UX, LOC, R5.3, ...) are free of letter case. `token` holds `length` characters and needs no
/// NUL; the String form compares the whole text.
bool AnsysWordIs(const char* token, int length, const char* word);
bool AnsysWordIs(const KTools::String& token, const char* word);
/// Whether a token begins with the upper-case `prefix` in any letter case.
bool AnsysWordBegins(const KTools::String& token, const char* prefix);
/// Whether a comment line is `marker`, a "/COM, ..." line the system writes around its own
/// blocks: the command in any letter case, the comment's text exactly as the marker's.
bool AnsysMarkerIs(const KTools::String& line, const char* marker);

class AnsysFileIterator : public KTools::FileIteratorCS {
public:
    explicit AnsysFileIterator(std::istream& stream);

    /// Re-splits the current line at commas as KTools::FileIteratorCsv::SplitLine does (fields
    /// trimmed of blanks and tabs, empty fields kept, an empty line gives no field) and makes
    /// those fields the tokens that NumValues() and operator[] answer until the line changes.
    /// Handlers that read positional comma fields call it on the current iterator.
    void SplitLineCsv();

    /// The text of the current line without its line end, not copied; valid until the line
    /// changes.
    const char* LineText() const { return line_; }
};
