#pragma once
// The two text forms of a load schedule share one reader and one writer per event class; these
// adapters are what differs between them. The FATIGUE_LOAD_SCHEDULE block is read from a line
// iterator (tokens at runs of blanks) and written as indented lines to a stream; the argument
// lines of the command language are a list of strings without indent (tokens at single blanks,
// empty fields kept).
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/load_step_list.hpp"

/// Where an event's lines go.
class ScheduleTextWriter {
public:
    explicit ScheduleTextWriter(bool block) : block(block) {}
    ScheduleTextWriter(const ScheduleTextWriter&) = delete;
    ScheduleTextWriter& operator=(const ScheduleTextWriter&) = delete;
    virtual ~ScheduleTextWriter() = default;
    /// One line: `indent` (ignored by the argument lines) and the content.
    virtual void Line(const KTools::String& indent, const KTools::String& content) = 0;
    /// A load-step list in its stored form.
    virtual void List(const KTools::String& indent, const LoadStepList& list) = 0;
    /// A line without any indent, not even the block's own.
    virtual void BareLine(const KTools::String& content) = 0;

    const bool block;  ///< the block form (else the argument lines)
};

/// Where an event's lines come from: a current line, made current one at a time.
class ScheduleTextReader {
public:
    /// Nesting deeper than this is refused as malformed (and never overflows the stack).
    static constexpr int kMaxDepth = 256;

    ScheduleTextReader(bool block, int version) : block(block), version(version) {}
    ScheduleTextReader(const ScheduleTextReader&) = delete;
    ScheduleTextReader& operator=(const ScheduleTextReader&) = delete;
    virtual ~ScheduleTextReader() = default;

    /// Makes the next line current.
    virtual void Next() = 0;
    /// Makes the previous line current again; the next Next() gives the current line back.
    virtual void Back() = 0;
    /// True when the input has ended (no current line).
    virtual bool AtEnd() = 0;
    virtual int Count() = 0;
    /// Token i; KTools::FileIterator::NumValuesExc when the line has none.
    virtual KTools::String Token(int i) = 0;
    /// The current line as it stands.
    virtual KTools::String Line() = 0;
    /// The tokens with a double-quoted name taken whole.
    virtual KTools::List<KTools::String> QuotedTokens() = 0;
    /// Reads a load-step list from the next line on; its last line becomes current.
    virtual void ReadList(LoadStepList& list) = 0;
    /// Reads one load-step item from token `index` of the current line on.
    virtual void ReadItem(LoadStepList::LoadStepItem& item, int index) = 0;

    /// Whether token 0 is exactly `word`.
    bool Is(const char* word) { return Count() > 0 && Token(0) == word; }

    const bool block;
    const int version;
    int depth = 0;
};

/// The block form: lines of `prefix` + indent + content to a stream.
class BlockTextWriter : public ScheduleTextWriter {
public:
    BlockTextWriter(std::ostream& out, const KTools::String& prefix) : ScheduleTextWriter(true), out_(out), prefix_(prefix) {}
    void Line(const KTools::String& indent, const KTools::String& content) override;
    void List(const KTools::String& indent, const LoadStepList& list) override;
    void BareLine(const KTools::String& content) override;

private:
    std::ostream& out_;
    KTools::String prefix_;
};

/// The argument lines: one string per line, no indent.
class LinesTextWriter : public ScheduleTextWriter {
public:
    explicit LinesTextWriter(KTools::List<KTools::String>& lines) : ScheduleTextWriter(false), lines_(lines) {}
    void Line(const KTools::String& indent, const KTools::String& content) override;
    void List(const KTools::String& indent, const LoadStepList& list) override;
    void BareLine(const KTools::String& content) override { lines_.Append(content); }

private:
    KTools::List<KTools::String>& lines_;
};

class BlockTextReader : public ScheduleTextReader {
public:
    BlockTextReader(KTools::FileIterator& it, int version) : ScheduleTextReader(true, version), it_(it) {}
    void Next() override { it_.NextLine(); }
    void Back() override { it_.PushBackLine(); }
    bool AtEnd() override { return it_.NumValues() == 0; }
    int Count() override { return it_.NumValues(); }
    KTools::String Token(int i) override { return it_[i]; }
    KTools::String Line() override { return it_.Line(); }
    KTools::List<KTools::String> QuotedTokens() override;
    void ReadList(LoadStepList& list) override { list.Read(it_); }
    void ReadItem(LoadStepList::LoadStepItem& item, int index) override { item.Read(it_, index); }

private:
    KTools::FileIterator& it_;
};

class LinesTextReader : public ScheduleTextReader {
public:
    /// `index` names the line before the first one to read; it follows the current line.
    LinesTextReader(int& index, const KTools::List<KTools::String>& lines, int version)
        : ScheduleTextReader(false, version), index_(index), lines_(lines)
    {
        Split();
    }
    void Next() override;
    void Back() override;
    bool AtEnd() override { return index_ < 0 || index_ >= lines_.Count(); }
    int Count() override { return tokens_.Count(); }
    KTools::String Token(int i) override;
    KTools::String Line() override { return AtEnd() ? KTools::String() : lines_[index_]; }
    KTools::List<KTools::String> QuotedTokens() override;
    void ReadList(LoadStepList& list) override;
    void ReadItem(LoadStepList::LoadStepItem& item, int index) override;

private:
    void Split();

    int& index_;
    const KTools::List<KTools::String>& lines_;
    KTools::List<KTools::String> tokens_;
};
