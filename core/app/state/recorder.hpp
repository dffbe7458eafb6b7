#pragma once
// The core's command recorder: every core command that runs writes itself through it to the
// session record, a text file in the command language that plays back, and, when a Python
// stream is attached, at the same time as a call on the scripting module's application object.
// A command is opened with BeginCommand, takes its key=value arguments, each converted at once
// to its command-language text with its value kind, and is written by EndCommand.
//
// Recording is exact. Reals are written "%.15g" when that text reads back as the same double,
// else "%.17g", so a played-back record gives every recorded value bit for bit. A word is
// written bare only when the command language reads it back as that one name; any other is a
// double-quoted text with the language's escapes, and a word list holding such an item has all
// its items quoted, since the language reads no list that mixes the two. A file name goes in
// single quotes, or in double quotes when it holds a single quote or a line end. What the
// language cannot carry (a backslash in any text, a list of file names that single quotes
// cannot carry whole, a real that is not finite, a missing cell of a table) is logged as an
// error naming the command and the key, and said in a comment line before the command; a
// backslash is written doubled, which the parser refuses, so such a record stops where it
// would otherwise play another text. The Python form gives each argument as a Python literal
// of the value the command received.
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class InterpFunc;
class InterpTable;
}  // namespace KTools

namespace KCore {

class Recorder {
public:
    /// The value kinds of the recorded arguments; the numbers are the recorded values.
    enum ValueType : int {
        STRING = 0,          ///< a text as given, "" when empty
        DQ_STRING = 1,       ///< a text in double quotes
        SQ_STRING = 2,       ///< a file name in single quotes
        NUMBER = 3,
        BOOL = 4,
        STRING_LIST = 5,     ///< [a,b], items unquoted
        DQ_STRING_LIST = 6,  ///< ["a","b"]
        SQ_STRING_LIST = 7,  ///< ['a','b'], file names
        NUMBER_LIST = 8,
        BOOL_LIST = 9,
        STRING_LIST_LIST = 10,
        LIST_LIST = 12,      ///< lists of number lists, points, table rows
    };

    /// Level 0, no streams, no command, no directory.
    Recorder() = default;
    /// Deletes the Python stream and the command stream.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Starts a command: its name, no arguments.
    void BeginCommand(const KTools::String& name);
    /// Writes the open command to the command stream and, when set, to the Python stream, and
    /// flushes each. The first failure of a stream is logged as an error; the arguments stay.
    void EndCommand();
    /// Writes the open command as EndCommand does, but as comment lines under the line
    /// "# Cancelled: a playback leaves this command out", for a command the user cancelled (which
    /// put back what it had done): a playback neither runs it nor ends as it would have.
    void EndCancelledCommand();

    /// A String argument written unchanged (an empty one as two double quotes): for texts the
    /// caller has put in the language's form itself ('python3', a comma-joined list item).
    void AddArg(const KTools::String& key, const KTools::String& value);
    void AddArg(const KTools::String& key, const char* value) { AddArg(key, KTools::String(value)); }
    /// A Number argument, "%d".
    void AddArg(const KTools::String& key, int value);
    /// A Number argument, RealText.
    void AddArg(const KTools::String& key, double value);
    /// A Bool argument, true or false.
    void AddArg(const KTools::String& key, bool value);
    /// A point, [x,y,z].
    void AddArg(const KTools::String& key, const KTools::Vec3D& value);
    /// A list of Strings, written [a,b], the items unchanged.
    void AddArg(const KTools::String& key, const KTools::List<KTools::String>& values);
    /// A word: unchanged when the command language reads it as one name, an empty one as two
    /// double quotes, any other as QuotedText, so that playback gives the text back.
    void AddWordArg(const KTools::String& key, const KTools::String& value);
    /// A list of words, [a,b] when every one is a plain name, else ["a","b c"], all quoted.
    void AddWordArg(const KTools::String& key, const KTools::List<KTools::String>& values);
    /// Number lists, [1,2]; "[]" when empty.
    void AddArg(const KTools::String& key, const KTools::List<int>& values);
    void AddArg(const KTools::String& key, const KTools::List<double>& values);
    /// A list of booleans, [true,false].
    void AddArg(const KTools::String& key, const KTools::List<bool>& values);
    /// A list of word lists, [[a,b],[c]]; every item quoted when one of them must be.
    void AddArg(const KTools::String& key, const KTools::List<KTools::List<KTools::String>>& values);
    /// Lists of number lists, [[1,2],[]].
    void AddArg(const KTools::String& key, const KTools::List<KTools::List<int>>& values);
    void AddArg(const KTools::String& key, const KTools::List<KTools::List<double>>& values);
    /// A list of points; more than three points go one to a line with continuation marks.
    void AddArg(const KTools::String& key, const KTools::List<KTools::Vec3D>& values);
    /// A 1-D table: its (x, y) points under `key`, then, when a log flag is set, the scale pair
    /// [LOGARITHMIC|LINEAR,LOGARITHMIC|LINEAR] (x, then y) under `scaleKey`.
    void AddArg(const KTools::String& key, const KTools::String& scaleKey, const KTools::InterpFunc& table);
    /// A 2-D table: its first axis under `firstAxisKey`, its second under `secondAxisKey`, then
    /// under `key` one list per second-axis value of the cells along the first axis. A missing
    /// cell is written 0, with a warning.
    void AddArg(const KTools::String& key, const KTools::String& firstAxisKey, const KTools::String& secondAxisKey,
                const KTools::InterpTable& table);
    /// A text in double quotes, QuotedText.
    void AddQuotedArg(const KTools::String& key, const KTools::String& value);
    /// Texts in double quotes; two or more whose lengths add up to more than 69 characters go
    /// one to a line with continuation marks.
    void AddQuotedArg(const KTools::String& key, const KTools::List<KTools::String>& values);
    /// A file name, the name alone when its folder is the recorder's directory, by AddPathArg.
    void AddFileArg(const KTools::String& key, const KTools::String& path);
    /// A path as given: in single quotes, or double-quoted by QuotedText when it holds a single
    /// quote or a line end (a backslash does not read back: see QuotedText).
    void AddPathArg(const KTools::String& key, const KTools::String& path);
    /// File names, ['a','b'], each as by AddFileArg. A list that single quotes cannot carry
    /// whole (an item holding a single quote, a backslash, a line end or a comma, at which the
    /// list is split when read) does not read back: it is double-quoted, which playback refuses.
    void AddFileArg(const KTools::String& key, const KTools::List<KTools::String>& paths);
    /// An argument taken as given.
    void AddRawArg(const KTools::String& key, const KTools::String& value, ValueType kind);

    /// Replaces the directory of file names recorded without it.
    void SetDirectory(const KTools::String& dir) { directory = dir; }

    /// Writes the Python script's header to the Python stream.
    void WritePythonHeader();
    /// Writes the line end that closes the Python script.
    void EndPythonScript();
    /// Writes the recorded `value` of `kind` as a Python literal of the value the command
    /// received: texts quoted with Python's escapes, lists as lists, bools 1 and 0, the
    /// command language's continuation marks dropped. A kind without a Python rule is warned
    /// about and writes nothing.
    static void ToPythonValue(std::ostream& out, const KTools::String& value, int kind);

    /// "%.15g" of `value` when it reads back as `value`, else "%.17g"; "0" for a value that is
    /// not finite, which the language cannot carry.
    static KTools::String RealText(double value);
    /// True when the command language reads `text` as one name token (not true, false or None).
    static bool IsPlainName(const KTools::String& text);
    /// `text` between double quotes, with \" \n \r \t for quote and line ends. The language has
    /// no escape for a backslash: it is written doubled, which the parser refuses, and
    /// `lossless`, when given, is cleared.
    static KTools::String QuotedText(const KTools::String& text, bool* lossless = nullptr);
    /// The word form of `text` and its kind.
    static KTools::String WordText(const KTools::String& text, ValueType* kind = nullptr);

    /// Nesting level: commands are indented four spaces per level. Nothing changes it yet.
    int level = 0;
    /// The session record, owned; null until a record is opened. Its owner sets and clears it.
    std::ostream* commandStream = nullptr;
    KTools::String command;
    KTools::List<KTools::String> keys;
    KTools::List<KTools::String> values;
    KTools::List<ValueType> kinds;
    /// The working directory as SetWorkingDirectory last set it; empty at construction.
    KTools::String directory;
    /// The Python script, owned; null unless Python recording is on.
    std::ostream* pythonStream = nullptr;
    /// What of the open command does not play back as given, one text an argument.
    KTools::List<KTools::String> notes;

private:
    // Logs as an error, and notes for the record, that the value of `key` in the open command
    // cannot be recorded so that it reads back.
    void ReportLossy(const KTools::String& key, const char* what);
    // Writes the open command in the command form or, `python`, in the Python form to `out`,
    // flushes it and logs its first failure; `cancelled`: as comment lines (EndCancelledCommand).
    void WriteCommand(std::ostream& out, bool python, bool cancelled = false) const;
    // After a flush: logs the first failure of `out` (the Python script when `python`) as an
    // error, `at` naming where the record breaks off.
    static void CheckWritten(std::ostream& out, bool python, const char* at);
};

}  // namespace KCore
