#pragma once
// The line reading of ABAQUS input files. AbaqusFileIterator turns one file into logical lines
// cut into comma fields: comment lines ("**") are passed over (the last one is kept), keyword
// lines ending in a comma are joined with their continuation lines, and keyword lines lose the
// blanks ABAQUS does not count (indentation, blanks after the '*' and around '='). AbaqusFileStack holds the open files of one pass, the newest on
// top, and enters the file an *INCLUDE line names wherever the line stands, so that every
// keyword handler reads across includes without knowing of them. Both run on the caller's
// thread and live for one pass.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator_csv.hpp"
#include "translators/common/include_file_stack.hpp"

/// A keyword line's text with the blanks ABAQUS does not count taken out, the rest as written:
/// blanks before the '*' and after it, before and after '=', before a comma and at the end go;
/// a run of them between two words becomes one blank; those after a comma and inside quotes
/// stay. "* ELEMENT , TYPE = C3D8" is "*ELEMENT, TYPE=C3D8"; "*Step, name=Step-1" stays.
std::string AbaqusKeywordLineText(std::string_view text);
/// A parameter value without the double quotes that delimit its stretches: `"my nodes.inp"`
/// is `my nodes.inp` (quotes let a value hold blanks and commas; they are no part of it). A
/// text without quotes is answered as it is.
KTools::String AbaqusUnquoted(const KTools::String& text);
/// One parameter field of a keyword line as its name (AbaqusKeywordLineText, letter case kept)
/// and its value: after the first '=' outside quotes, blanks around it dropped, AbaqusUnquoted.
/// A field without '=' gives the empty value.
void AbaqusSplitParameter(const KTools::String& field, KTools::String& name, KTools::String& value);

class AbaqusFileIterator : public KTools::FileIteratorCsv {
public:
    /// Reads `stream`, which must outlive the iterator.
    explicit AbaqusFileIterator(std::istream& stream);
    ~AbaqusFileIterator() override;

    /// Fields at commas, blanks and tabs around a field dropped and those inside kept; a double
    /// quote opens a stretch, kept with its quotes, in which commas and blanks are text; empty
    /// fields between commas and after a trailing comma kept; a blank line gives no field. A
    /// quote left open runs to the end of the line.
    void SplitLine() override;
    /// The fields of the current line as SplitLine cuts them, as views of the line's text: the
    /// data lines of a large mesh are read without copying a field. Valid until the line
    /// changes. Asked several times for every data line: the split line's answer is inline.
    const std::vector<std::string_view>& Fields()
    {
        if (!splitCurrent_) {
            ScanFields();
            splitCurrent_ = true;
        }
        return fields_;
    }

    /// Reads the next line that has a field and, for a keyword line ending in a comma, appends
    /// the lines that continue it (each joined line ending in a comma continues it further). A
    /// keyword line's text is then settled by AbaqusKeywordLineText.
    /// Asked for every line of a deck: a data line is answered inline.
    void ReadLine()
    {
        ReadRawFieldLine();
        // A line that starts with a character other than a blank, a tab or '*' is no keyword.
        const char first = line_[0];
        if (first == ' ' || first == '\t' || first == '*') JoinKeywordLine();
    }
    /// The most recently pushed-back line, else the next line that is not a comment. Asked for
    /// every line of a deck: a data line is answered inline.
    void NextLine()
    {
        if (pushedBack_.Count() > 0) {
            KTools::FileIterator::NextLine();  // the pushed-back line, as it was
            return;
        }
        ReadLine();
        // A line that starts with neither a blank nor '*' is no comment and no indented keyword:
        // the data lines of a mesh, nearly every line of a large deck.
        if (line_[0] == ' ' || line_[0] == '*') SkipComments();
    }
    /// Back to the first byte of the stream: the first line that is not a comment is current.
    void Begin();

    /// Text of the most recent comment line passed over.
    const KTools::String& LastComment() const { return lastComment_; }
    /// Forgets the remembered comment line (a marker that has done its work).
    void ClearLastComment() { lastComment_ = KTools::String(); }
    /// The current line's text, not copied; valid until the line changes.
    const char* LineText() const { return line_; }
    /// Whether the input has ended and the current line is empty. The line is looked at first:
    /// it is almost never empty, and the stream's state lies several loads away.
    bool Exhausted() const { return line_[0] == '\0' && stream_.eof(); }
    /// How many blank lines the reading passed over right before the current line (a blank
    /// first data line means something to a few keywords).
    int BlankLinesBefore() const { return blankLinesBefore_; }

private:
    /// Reads raw lines until one has a field (or the input ends); leaves it unsplit.
    void ReadRawFieldLine()
    {
        // Lines are split only when their fields are asked for: most data lines of a pass (the
        // pre-scan's above all) are never looked into.
        ReadRawLine();
        blankLinesBefore_ = 0;
        // A line that starts with a character other than a blank, a tab or its end has a field.
        const char first = line_[0];
        if (first == ' ' || first == '\t' || first == '\0' || first == '\n' || first == '\r' ||
            static_cast<unsigned char>(first) == 255)
            PassBlankLines();
        LineChanged();
    }
    /// The rest of ReadRawFieldLine for a line that starts with a blank or ends at once.
    void PassBlankLines();
    /// The rest of ReadLine for a line that may be a keyword line: joins its continuations.
    void JoinKeywordLine();
    /// Whether the current line is a comment line (its first non-blank characters are "**").
    bool IsComment() const;
    /// Moves over comment lines and removes the blanks before an indented keyword (NextLine asks
    /// only for a line that starts with a blank or '*').
    void SkipComments();

    /// Cuts the current line into fields_ (the rule of SplitLine).
    void ScanFields();

    std::vector<std::string_view> fields_;
    KTools::String lastComment_;
    int blankLinesBefore_ = 0;
};

class AbaqusFileStack : public IncludeFiles::FileStack<AbaqusFileIterator> {
public:
    /// A file could not be opened, or an include would nest without end. `fileName` is the
    /// file named in the message: the requested file for the main file, the main input file
    /// when an include fails (its warning names the include). Code 140 ("Error reading file"),
    /// the file name as detail, like the other readers' open failures.
    using FileOpenError = IncludeFiles::OpenError<AbaqusFileStack>;

    /// A deck line that breaks the deck's structure (a *PART inside a step, a *STEP inside a
    /// part). Carries the file, the line's number and the reason; Text() joins them ("<file>,
    /// line <n>: <reason>"). Code 140 ("Error reading file"), Text() as detail.
    using FormatError = IncludeFiles::FormatError<AbaqusFileStack>;

    /// Most files open at once: the main file and its nested includes.
    static constexpr int kMaxDepth = IncludeFiles::kMaxDepth;

    AbaqusFileStack() = default;

    /// Opens `name` and pushes it; its first non-comment line becomes current (an include line
    /// there is entered). An include is looked up as written, beside the including file and the
    /// main file, with '\' read as '/', and by a name that differs only in letter case (with a
    /// warning). Logs "Error reading file: %s"
    /// and throws FileOpenError when nothing opens; a file already open on the stack (by
    /// canonical path) or one beyond kMaxDepth also throws. The stack is unchanged then.
    void Open(const KTools::String& name);

    /// The next logical line: leaves exhausted files for their includers and enters the file
    /// of an *INCLUDE line. Throws FileOpenError (carrying the main file's name) when an
    /// include cannot be opened. Nothing on an empty stack.
    void NextLine()
    {
        if (Depth() == 0) return;
        AbaqusFileIterator& top = Top();
        top.NextLine();
        // A line whose first character is neither the line's end, a blank nor '*' is no end of
        // its file and no include: nothing to settle.
        const char first = top.LineText()[0];
        if (first != '\0' && first != ' ' && first != '\t' && first != '*') return;
        Settle();
    }
    /// The next NextLine() gives the current line again. Nothing on an empty stack.
    using FileStack::PushBackLine;
    /// Number of fields of the current line; 0 on an empty stack.
    using FileStack::NumValues;
    /// Field i of the current line; throws KTools::FileIterator::NumValuesExc when missing.
    const KTools::String& operator[](int i) { return Current()[i]; }
    /// The current line's fields as views of its text (AbaqusFileIterator::Fields); none on an
    /// empty stack.
    const std::vector<std::string_view>& Fields() { return Current().Fields(); }
    /// The current line's text (empty on an empty stack).
    KTools::String Line();

    /// The iterator of the top file (an iterator at the end of an empty input when none).
    /// Asked several times for every data line: the common answer is inline.
    AbaqusFileIterator& Current() { return Depth() > 0 ? Top() : EndIterator(); }
    /// True when no file is open, or the top file has ended with an empty current line.
    bool AtEnd() { return Depth() == 0 || Top().Exhausted(); }
    /// Whether the current line is an include that NextLine() enters when it meets it: the
    /// first field is '*' and "INCLUDE" in any letter case (longer words too), and there is a
    /// second field.
    bool IsIncludeLine();
    /// The file name an include line's second field gives: the value of INPUT (or INP, INPU),
    /// blanks around it dropped and without its quotes (`INPUT="my nodes.inp"` names
    /// `my nodes.inp`); empty when it gives none.
    KTools::String IncludeName();

    /// Throws FormatError with `reason` at the current line: the top file and the line's number.
    [[noreturn]] void Fail(const KTools::String& reason);

private:
    /// The iterator at the end of an empty input that Current() answers on an empty stack.
    AbaqusFileIterator& EndIterator();
    /// Opens and pushes one file without looking at its first line.
    void OpenFile(const KTools::String& name);
    /// Leaves exhausted files for their includers and enters include lines until the current
    /// line is neither.
    void Settle();
};
