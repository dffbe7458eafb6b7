#pragma once
// The core's command recorder as far as the wrappers' option recording and the core's recorded
// argument groups use it: one open command with its key=value arguments, each with the value
// kind of the command language (KclValueType) and its text as the command form writes it. The
// recorder's own work (writing the record, the Python form) completes it.
//
// Reals are written "%.15g" when that text reads back as the same double, else "%.17g", so a
// played-back record gives every recorded value bit for bit. Words that the command language
// would not read back as one name are written as double-quoted texts with its escapes.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KCore {

enum KclValueType : int {
    kKclString = 0,
    kKclQuotedString = 1,
    kKclSingleQuotedString = 2,
    kKclNumber = 3,
    kKclBool = 4,
    kKclStringList = 5,
    kKclQuotedStringList = 6,
    kKclSingleQuotedStringList = 7,
    kKclNumberList = 8,
    kKclBoolList = 9,
    kKclStringListList = 10,
    kKclListList = 12,
};

class Recorder {
public:
    /// Starts a command: its name, no arguments.
    void BeginCommand(const KTools::String& name);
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
    /// A list of words, [a,b], each as by AddWordArg.
    void AddWordArg(const KTools::String& key, const KTools::List<KTools::String>& values);
    /// Number lists, [1,2]; "[]" when empty.
    void AddArg(const KTools::String& key, const KTools::List<int>& values);
    void AddArg(const KTools::String& key, const KTools::List<double>& values);
    /// A list of booleans, [true,false].
    void AddArg(const KTools::String& key, const KTools::List<bool>& values);
    /// Lists of number lists, [[1,2],[]].
    void AddArg(const KTools::String& key, const KTools::List<KTools::List<int>>& values);
    void AddArg(const KTools::String& key, const KTools::List<KTools::List<double>>& values);
    /// A list of points; more than three points go one to a line with continuation marks.
    void AddArg(const KTools::String& key, const KTools::List<KTools::Vec3D>& values);
    /// A text in double quotes, QuotedText.
    void AddQuotedArg(const KTools::String& key, const KTools::String& value);
    /// Texts in double quotes; two or more whose lengths add up to more than 69 characters go
    /// one to a line with continuation marks.
    void AddQuotedArg(const KTools::String& key, const KTools::List<KTools::String>& values);
    /// A file name in single quotes, the name alone when its folder is the recorder's
    /// directory. A single quote in the name cannot be written so that it reads back: the
    /// recorder warns and writes the name as it is.
    void AddFileArg(const KTools::String& key, const KTools::String& path);
    /// An argument taken as given.
    void AddRawArg(const KTools::String& key, const KTools::String& value, int type);

    /// Replaces the directory of file names recorded without it.
    void SetDirectory(const KTools::String& dir) { directory = dir; }

    /// "%.15g" of `value` when it reads back as `value`, else "%.17g".
    static KTools::String RealText(double value);
    /// True when the command language reads `text` as one name token (not true, false or None).
    static bool IsPlainName(const KTools::String& text);
    /// `text` between double quotes, with \" \\ \n \r \t for quote, backslash and line ends.
    static KTools::String QuotedText(const KTools::String& text);
    /// The word form of `text` and its kind.
    static KTools::String WordText(const KTools::String& text, int* kind = nullptr);

    KTools::String command;
    KTools::List<KTools::String> keys;
    KTools::List<KTools::String> values;
    KTools::List<int> types;
    /// The working directory as SetWorkingDirectory last set it; empty at construction.
    KTools::String directory;
};

}  // namespace KCore
