#pragma once
// The playback engine of a batch run, an interactive playback or an Include: plays a file of
// the command language statement by statement against the script commands. The binding step
// (BindParameters, ConvertValues and the text converters) turns a statement's value texts, as
// the parser stored them, into the values of a command's typed fields; it depends on its
// arguments only.
#include <fstream>
#include <istream>
#include <memory>

#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "ktools/base/checklist.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class KclPlayback {
public:
    // The binding errors: each is a TextError whose text is the first line of its box.

    /// A parameter name the command does not have, an integer beyond the range of an int given
    /// for an integer parameter, or a point given without exactly three coordinates (`reason`
    /// says which, when it is not the name).
    class InvalidParameter : public KTools::TextError {
    public:
        InvalidParameter(const KTools::String& commandName, const KTools::String& parameterName,
                         const KTools::String& why, int at)
            : TextError(KTools::String::Format("Invalid Parameter Error: (%s)", parameterName.CStr())),
              command(commandName), parameter(parameterName), reason(why), index(at)
        {
        }
        KTools::String command;
        KTools::String parameter;
        KTools::String reason;
        int index = -1;  ///< the parameter's place in the statement, -1 when not known
    };
    /// A value of another type than the parameter accepts (display names, KclValueTypeName).
    class InvalidParameterType : public KTools::TextError {
    public:
        InvalidParameterType(const KTools::String& commandName, const KTools::String& parameterName,
                             const KTools::String& givenType, const KTools::String& expectedType, int at)
            : TextError(KTools::String::Format("Invalid Parameter Type for: (%s)", parameterName.CStr())),
              command(commandName), parameter(parameterName), given(givenType), expected(expectedType), index(at)
        {
        }
        KTools::String command;
        KTools::String parameter;
        KTools::String given;
        KTools::String expected;
        int index = -1;  ///< the parameter's place in the statement, -1 when not known
    };
    /// A word its parameter's word table refuses (a misspelt word, a word in the wrong case), found
    /// before the command runs.
    class InvalidWord : public KTools::TextError {
    public:
        InvalidWord(const KTools::String& commandName, const KTools::String& parameterName, const KTools::String& given,
                    const KParams::WordTable* table, int at)
            : TextError(KTools::String::Format("Invalid word for: (%s)", parameterName.CStr())), command(commandName),
              parameter(parameterName), word(given), words(table), index(at)
        {
        }
        KTools::String command;
        KTools::String parameter;
        KTools::String word;
        const KParams::WordTable* words = nullptr;  ///< the table that lacks it
        int index = -1;  ///< the parameter's place in the statement, -1 when not known
    };
    /// Required parameters not given, in descriptor order.
    class MissingRequiredParameters : public KTools::TextError {
    public:
        MissingRequiredParameters(const KTools::String& commandName, const KTools::List<KTools::String>& missing)
            : TextError(KTools::String("The following required parameters are missing: ")), command(commandName),
              names(missing)
        {
        }
        KTools::String command;
        KTools::List<KTools::String> names;
    };

    virtual ~KclPlayback() = default;

    // The engine: Run, ExecuteCommand and the reports.

    /// The command table (name to command), the log (null or closed: no echo and no blank
    /// lines, boxes to standard error only) and the core that receives the error status; all
    /// borrowed. The parser stack starts empty.
    KclPlayback(KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>* commandTable, std::ofstream* logStream,
                KCore::KELCore* kelCore)
        : commands(commandTable), log(logStream), core(kelCore)
    {
    }
    KclPlayback() = default;

    /// Include files nest at most this deep; one more is reported as a parse error.
    static constexpr int kMaxDepth = 64;

    /// Plays `input` to its end on a parser of its own pushed onto the stack (`fileName` names
    /// it in the error lines) and removes that parser again: true at the end of the input,
    /// false when a command did not run. A failing statement is reported and handed to Abort.
    bool Run(std::istream& input, const KTools::String& fileName = KTools::String());
    /// Runs one command statement: looks the command up, binds and converts its values,
    /// echoes, executes and resets it. True when it ran; a failure goes to Abort after its box,
    /// and the command's fields are reset however the statement ends.
    bool ExecuteCommand(KclStatement& statement);
    /// The box of a command error on standard error and, while the log is open, on the log.
    void ReportErrors(const KTools::List<KTools::String>& lines);
    /// The box of a parse error with the statement's lines under a "-" rule; `line`, when given,
    /// is the line of the error the ERROR log line names.
    void ReportParseError(const KTools::List<KTools::String>& lines, const KTools::List<KTools::String>& context,
                          int line = 0);
    /// The engine's box for a command that runs inside it (the Include command).
    void ReportError(const KTools::List<KTools::String>& lines);
    /// Hands `status` and `lines` to the core's WriteErrorStatus and ends through the fatal
    /// handler: the process ends with `status` in a batch run; a playback inside the running
    /// program stops with KclPlaybackStopped. Does not return.
    [[noreturn]] void Abort(int status, const KTools::List<KTools::String>& lines);
    /// Once a stop signal was caught (KTools::StopSignalCaught): the box naming it and the end
    /// with status 128 + the signal's number; else nothing.
    void StopAtSignal(KclCommand* command);
    /// Logs at ERROR "Playback error in %s, line %d" with the innermost file and `line`, or
    /// without one the first line of its statement; nothing while no file plays.
    void LogPlace(int line = 0) const;

    KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>* commands = nullptr;  ///< not owned
    std::ofstream* log = nullptr;                                                    ///< not owned
    KCore::KELCore* core = nullptr;                                                  ///< not owned
    KTools::List<KclParser> parsers;  ///< one per file being played, the innermost last
    KTools::List<KTools::String> fileNames;  ///< the file of each parser

private:
    bool LogOpen() const { return log != nullptr && log->is_open(); }
    // Reports the failure of `command` and aborts; the command is reset when the stop passes.
    // `context`, when given, is shown under the box's lines as with a syntax error, and `line`
    // is the line the ERROR log line names.
    [[noreturn]] void Stop(KclCommand* command, int status, const KTools::List<KTools::String>& lines,
                           const KTools::List<KTools::String>& context = {}, int line = 0);
    // Stop with status 3 for parameter `index` of `statement`, shown at the parameter when the
    // statement is the one the top parser read last.
    [[noreturn]] void StopAtParameter(KclCommand* command, const KTools::List<KTools::String>& lines,
                                      const KclStatement& statement, int index);

public:

    // ----- The binding step (kcl_binding.cpp) -----

    /// Matches every given parameter with a descriptor (through `index`), adapts quoted texts
    /// to the type the descriptor asks for (rewriting `valueTypes` and `valueTexts` in place),
    /// checks the types, the words of word parameters and the required parameters. Throws, in
    /// statement order, the first InvalidParameter, InvalidParameterType or InvalidWord; then
    /// MissingRequiredParameters with every required name not given. A word that its table takes
    /// another value for is said in a warning once the statement is known to run. Nothing is
    /// written into a command's fields.
    static void BindParameters(const KTools::String& commandName, const KTools::List<KTools::String>& paramNames,
                               KTools::List<KclValueType>& valueTypes, KTools::List<KTools::String>& valueTexts,
                               const KTools::List<KclParamDesc>& descriptors,
                               const KTools::Dict<KTools::String, int>& index);
    /// Writes every bound field, in descriptor order: the given value text (the last one of a
    /// name given twice) converted by the descriptor's storage kind, or else the default. A
    /// list field is replaced, never appended to. Throws nothing of its own.
    /// The box lines of a binding error, as a playback reports it.
    static KTools::List<KTools::String> ErrorLinesOf(const InvalidParameter& error);
    static KTools::List<KTools::String> ErrorLinesOf(const InvalidParameterType& error);
    static KTools::List<KTools::String> ErrorLinesOf(const MissingRequiredParameters& error);
    /// "Parameter Error: ", the parameter and its word, and the words it takes.
    static KTools::List<KTools::String> ErrorLinesOf(const InvalidWord& error);
    /// The words of value text `text` of parameter `desc` as the binding will take them: the
    /// word, or each word of a list.
    static KTools::List<KTools::String> WordsOfText(const KclParamDesc& desc, const KTools::String& text);
    static void ConvertValues(const KTools::List<KTools::String>& paramNames,
                              const KTools::List<KTools::String>& valueTexts,
                              const KTools::List<KclParamDesc>& descriptors,
                              const KTools::Dict<KTools::String, KclBinding>& bindings);

    /// Backslash escapes \" \' \\ \n \r \t decoded; a backslash before any other character, or
    /// at the end, is dropped.
    static KTools::String Unescape(const KTools::String& text);
    /// The stored text of a list of double-quoted texts with the quotes dropped and the commas
    /// inside them escaped by a backslash; other escape pairs are copied as they are.
    static KTools::String QuotedListToEscapedList(const KTools::String& text);
    /// The same for a list of single-quoted texts, which hold no escapes.
    static KTools::String SingleQuotedListToEscapedList(const KTools::String& text);
    /// Splits at commas not escaped by a backslash: one element per unescaped comma plus one
    /// (so the empty text is one empty element); "\," gives a comma and every other escape
    /// pair is decoded as by Unescape, so that each element is its quoted text's own.
    static KTools::List<KTools::String> SplitEscapedList(const KTools::String& text);
    /// Points separated by ":", coordinates by "," (missing ones 0, extra ones ignored).
    static KTools::List<KTools::Vec3D> ParseVec3DList(const KTools::String& text);
    /// Pairs "flag,value" separated by ":"; the flag is false only for exactly "0".
    static KTools::CheckList<double> ParseCheckList(const KTools::String& text);
    /// Inner lists separated by ":", elements by ","; an empty inner text is an empty list.
    static KTools::List<KTools::List<KTools::String>> ParseStringListList(const KTools::String& text);
    static KTools::List<KTools::List<int>> ParseIntListList(const KTools::String& text);
    static KTools::List<KTools::List<double>> ParseDoubleListList(const KTools::String& text);
};

/// The process-wide cell owning the running playback engine (empty at first). Storing a new
/// engine destroys the one it held.
std::unique_ptr<KclPlayback>& GetPlaybackHolder();
