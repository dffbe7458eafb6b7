#pragma once
// The card iterators of NASTRAN input files: they turn text into cards (a keyword and a list of
// field texts) and interpret no value. ControlDataIterator reads the executive and case-control
// section (one command a line, words separated by blanks, commas and equals signs);
// BulkDataIterator reads bulk data in free, small-field and large-field form with continuation
// lines. The include-file stack owns one iterator per open file; card handlers read the current
// card only through the operations below. Single-threaded.
#include <istream>
#include <memory>
#include <string_view>

#include "ktools/io/file_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class NastranFileIterator : public KTools::FileIterator {
public:
    explicit NastranFileIterator(std::istream& stream) : KTools::FileIterator(stream, 0) {}
    ~NastranFileIterator() override;

    /// Makes the next card current. At the end of the file the keyword and the line are empty.
    virtual void NextCard() = 0;
    /// The card's keyword in upper case (a large-field "GRID*" keeps its '*').
    virtual const KTools::String& Keyword() = 0;
    /// The keyword in upper case without a trailing '*'.
    virtual const KTools::String& BaseKeyword() = 0;
    /// The card's first data field, read ahead of ReadFields (bulk data; empty in control).
    virtual KTools::String PeekFirstField() = 0;
    /// Undoes the scan of PeekFirstField, so that ReadFields reads the whole card.
    virtual void RestorePosition() = 0;
    /// The card's fields: for bulk data fields 2, 3, ... of the card with its continuations;
    /// for a command the rest of its line. With `count` >= 0 the list is padded with empty
    /// texts to `count` entries (never cut). Owned by the iterator; valid until the next
    /// ReadFields, ReadCommandFields or NextCard.
    virtual const KTools::List<KTools::String>& ReadFields(int count) = 0;
    /// The items of a command whose items may run over lines ending with a comma (control).
    virtual const KTools::List<KTools::String>& ReadCommandFields() = 0;
    /// Consumes the rest of the current card.
    virtual void SkipCard() = 0;
    /// The first card of a file just opened.
    virtual void ReadFirstCard() { NextCard(); }
    /// The last comment met.
    KTools::String LastComment() const { return lastComment; }
    /// The comment met just before the last one (empty when there was none): a mark the writer
    /// puts ahead of a set's name line.
    KTools::String PreviousComment() const { return previousComment; }
    /// The physical lines of the card last read by ReadFields (or, in control, passed over by
    /// SkipCard): its first line and the continuation lines, as read (for cards whose text is
    /// kept besides their values).
    const KTools::List<KTools::String>& CardLines() const { return cardLines; }
    /// The next NextCard() gives `text` as its line.
    void PushBackText(const KTools::String& text) { pushedBack_.Append(text); }
    /// The next NextCard() gives the current line again.
    void PushBackCurrent()
    {
        if (!linePending) PushBackLine();
    }

    /// The current line, not copied; valid until the line changes.
    std::string_view LineView() const { return std::string_view(line_, static_cast<std::size_t>(lineLength)); }
    /// Number of the line last read from the stream (1-based, blank lines counted).
    int LineNumber() const { return lineNumber; }
    /// Number of the first line of the current card.
    int CardLineNumber() const { return cardLineNumber; }
    /// Continues the line numbering of an iterator this one replaces on the same stream.
    void ContinueNumbering(int lastLineNumber) { lineNumber = lastLineNumber; }
    /// Whether the stream has ended.
    bool StreamAtEnd() const { return stream_.eof(); }
    /// Names the file in the warning given when comment lines stand inside a card (between its
    /// first line and a continuation line, or between two continuation lines); an empty name
    /// gives no warning (a pass that reads the file a second time).
    void ReportInnerCommentsAs(const KTools::String& fileName) { reportName = fileName; }

protected:
    /// Reads one raw line (no splitting), counting it; tabs outside comment lines become the
    /// blanks up to the next 8-column boundary.
    void ReadCountedLine();
    /// Replaces the tabs of the current line by blanks up to the next 8-column boundary.
    void ExpandTabs();
    /// Makes the top pushed-back text current, else reads a raw line; true when one was pushed.
    bool TakePushedOrRead();
    /// Passes over the comment lines (a '$' in column 1) from the current line on, each becoming
    /// the last comment, so that the line after them is current. Answers the number of the first
    /// one, 0 when the current line was none.
    int PassCommentLines();
    /// PassCommentLines, then the blank lines (blanks and tabs only) with the comment lines
    /// among and after them, so that the next line with text is current (or the end of the
    /// stream); `passedBlank` tells whether a blank line was passed. Answers the number of the
    /// first comment line, 0 for none.
    int PassCommentAndBlankLines(bool& passedBlank);
    /// The card goes on after the comment lines from line `firstLine` on: a warning naming the
    /// file and that line when a file name was given.
    void NoteInnerComment(int firstLine) const;

    int position = 0;            ///< 0-based column where the next scan starts
    int rememberedPosition = 0;  ///< set by PeekFirstField
    int lineNumber = 0;
    int cardLineNumber = 0;
    int lineLength = 0;          ///< of the current line, kept with every change of it
    /// The current line is the first line of the next card (read ahead by ReadFields): the next
    /// NextCard takes it as it is, without copying it through the pushed-back stack.
    bool linePending = false;
    KTools::String upperKeyword; ///< Keyword() of the current card
    KTools::String baseKeyword;  ///< BaseKeyword() of the current card
    /// Sets the two upper-case keyword forms from `stored` (one leading blank dropped).
    void SetKeywordForms(const KTools::String& stored);
    KTools::String lastComment;
    KTools::String previousComment;
    /// Makes `text` the last comment, the one before it the previous comment.
    void NoteComment(const KTools::String& text)
    {
        previousComment = lastComment;
        lastComment = text;
    }
    KTools::List<KTools::String> cardLines;
    KTools::String reportName;   ///< file named by the inner-comment warning; empty: none
};

class BulkDataIterator : public NastranFileIterator {
public:
    explicit BulkDataIterator(std::istream& stream) : NastranFileIterator(stream) {}
    ~BulkDataIterator() override;

    void NextCard() override;
    const KTools::String& Keyword() override { return upperKeyword; }
    const KTools::String& BaseKeyword() override { return baseKeyword; }
    KTools::String PeekFirstField() override;
    void RestorePosition() override { position = rememberedPosition; }
    const KTools::List<KTools::String>& ReadFields(int count) override;
    const KTools::List<KTools::String>& ReadCommandFields() override;
    void SkipCard() override { ReadFields(-1); }

private:
    /// Appends the fixed fields of the current line (8 columns, or 16 when `large`).
    void CutFixed(bool large);
    /// Rebuilds the continuation marker from columns 73-80 of the current line.
    void TakeMarker();
    /// Appends the comma-separated fields of the current line from column `start`.
    void SplitFree(int start);
    void ReadFreeFields();
    void ReadFixedFields();
    bool LargeKeyword() const;

    KTools::String keyword;
    KTools::String marker;
    KTools::List<KTools::String> fields;
    int expectedCount = 0;
};

class ControlDataIterator : public NastranFileIterator {
public:
    explicit ControlDataIterator(std::istream& stream) : NastranFileIterator(stream) {}
    ~ControlDataIterator() override;

    void NextCard() override;
    const KTools::String& Keyword() override { return upperKeyword; }
    const KTools::String& BaseKeyword() override { return baseKeyword; }
    KTools::String PeekFirstField() override { return KTools::String(); }
    void RestorePosition() override {}
    const KTools::List<KTools::String>& ReadFields(int count) override;
    const KTools::List<KTools::String>& ReadCommandFields() override;
    void SkipCard() override;

private:
    KTools::String keyword;
    KTools::List<KTools::String> fields;
};

/// A new BulkDataIterator reading `stream` from its current position.
std::unique_ptr<NastranFileIterator> MakeBulkDataIterator(std::istream& stream);
