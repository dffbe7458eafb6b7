#pragma once
// Text helpers shared by the section readers and writers of the analysis records: numbers read
// and written in the "C" locale whatever the user's locale, doubles written so that they read
// back to the same value, file names that may contain blanks, and a guard that leaves a
// caller's output stream in the format state it was handed over in.
#include <exception>
#include <ios>
#include <locale>
#include <ostream>
#include <string>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"

namespace SectionText {

/// Base of the record sections' read errors (their FormatException, VersionException and the
/// like): a reason, and the file and line where the read stopped, which the section's reader
/// fills in from its line iterator as the error leaves it. what() answers "<file>, line <n>:
/// <reason>" once the place is known, else the reason.
class SectionReadError : public KTools::TextError {
public:
    explicit SectionReadError(const char* why) : TextError(KTools::String(why)), reason(why) {}
    /// Takes the current line of `it` as the place of the error, unless one was taken before
    /// (the innermost reader knows it best).
    void Locate(const KTools::FileIterator& it);
    const KTools::String& FileName() const { return fileName; }
    int LineNumber() const { return lineNumber; }

    KTools::String reason;    ///< what was wrong
    KTools::String fileName;  ///< the file read, when its iterator was given one
    int lineNumber = 0;       ///< the line where the read stopped; 0 before Locate
    bool located = false;
};

/// Saves a stream's locale, flags, precision, width and fill; puts it into the "C" locale with
/// default flags (decimal integers, general floating format) and the given precision; restores
/// everything on destruction. Every section writer holds one, so no writer depends on, or
/// leaks into, the state another left behind.
class StreamScope {
public:
    explicit StreamScope(std::ostream& out, std::streamsize precision = 6)
        : out_(out),
          locale_(out.imbue(std::locale::classic())),
          flags_(out.flags(std::ios_base::dec | std::ios_base::skipws)),
          precision_(out.precision(precision)),
          width_(out.width(0)),
          fill_(out.fill(' '))
    {
    }
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;
    ~StreamScope()
    {
        out_.imbue(locale_);
        out_.flags(flags_);
        out_.precision(precision_);
        out_.width(width_);
        out_.fill(fill_);
    }

private:
    std::ostream& out_;
    std::locale locale_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
    std::streamsize width_;
    char fill_;
};

/// The text as the C library's atoi reads it: leading white space, an optional sign, decimal
/// digits; no digits gives 0. Values beyond the int range are clamped.
int ParseInt(const KTools::String& text);
/// The text as the C library's atof reads it in the "C" locale: the longest number prefix; no
/// number gives 0, overflow an infinity.
double ParseReal(const KTools::String& text);
/// Whether the whole text is a decimal integer (optional sign, at least one digit).
bool IsIntText(const KTools::String& text);
/// Whether the whole text is a number as the writers write doubles (decimal or exponent form,
/// "inf", "nan", optional sign).
bool IsRealText(const KTools::String& text);

/// The shortest text that reads back to exactly the same double ("1", "0.1", "1e+300", "nan").
std::string RealText(double value);

/// A file name as one token: in double quotes when it contains a blank or a tab, begins with
/// a double quote or (with quoteEmpty) is empty; otherwise unchanged.
KTools::String QuoteName(const KTools::String& name, bool quoteEmpty);

/// Splits a line into tokens at runs of blanks and tabs, as the line iterator does, except that
/// a token beginning with a double quote runs to the next double quote that is followed by a
/// blank, a tab or the line's end, and is taken without its quotes. A quote that is never closed
/// so is an ordinary character.
KTools::List<KTools::String> SplitQuoted(const KTools::String& line);

/// Splits a line at single blanks, empty fields kept (as KTools::String::Split), except that a
/// field beginning with a double quote runs to the next double quote followed by a blank or the
/// line's end and is taken without its quotes.
KTools::List<KTools::String> SplitQuotedFields(const KTools::String& line);

/// The text after the first token of a line (its key), as one value: a value that is one quoted
/// token, or that begins with a double quote and ends the line with one (as QuoteName writes a
/// name holding a quote and a blank), is taken whole without those two quotes; otherwise the
/// remaining tokens joined by single blanks. Empty when the line has only its key.
KTools::String RestOfLine(const KTools::String& line);

}  // namespace SectionText
