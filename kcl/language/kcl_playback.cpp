// The playback engine: plays a file of the command language statement by statement. The first
// statement that cannot run is reported in a box (standard error and, while it is open, the
// playback log), preceded by an ERROR log line naming the innermost file and the statement's
// first line; its error status goes to the core and the run ends through the fatal handler:
// with the status as exit code in a batch run, by KclPlaybackStopped in a playback inside the
// running program, which must live on with its model (the command's fields reset).
//
// Whatever a command throws is caught at the command: a core error is status 5, a record
// group's format error 3, anything else 5, so a batch run never ends without a box and a
// status. Include files nest at most kMaxDepth deep: a file that includes itself ends in a
// parse error, not in a stack overflow.
#include "kcl/language/kcl_playback.hpp"

#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/state/core_flags.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/stop_signals.hpp"
#include "records/base/section_text.hpp"

namespace {

KTools::List<KTools::String> OneLine(const KTools::String& line)
{
    KTools::List<KTools::String> lines;
    lines.Append(line);
    return lines;
}

KTools::List<KTools::String> ErrorLines(const KTools::String& kind, const KTools::String& detail)
{
    KTools::List<KTools::String> lines;
    lines.Append(kind);
    lines.Append(detail);
    return lines;
}

KTools::String Indented(const KTools::String& text)
{
    KTools::String line("    ");
    line += text;
    return line;
}

// Takes the parser of one Run off the stack however the Run ends.
class ParserLevel {
public:
    ParserLevel(KTools::List<KclParser>& parsers, KTools::List<KTools::String>& names, std::istream& input,
                const KTools::String& name)
        : parsers_(parsers), names_(names), depth_(parsers.Count())
    {
        parsers_.Append(KclParser(&input, name));
        names_.Append(name);
    }
    ~ParserLevel()
    {
        while (parsers_.Count() > depth_) parsers_.Remove(parsers_.Count() - 1);
        while (names_.Count() > depth_) names_.Remove(names_.Count() - 1);
    }
    ParserLevel(const ParserLevel&) = delete;
    ParserLevel& operator=(const ParserLevel&) = delete;

private:
    KTools::List<KclParser>& parsers_;
    KTools::List<KTools::String>& names_;
    int depth_;
};

}  // namespace

bool KclPlayback::Run(std::istream& input, const KTools::String& fileName)
{
    if (parsers.Count() >= kMaxDepth) {
        // The including statement is the innermost one playing: the report points at it.
        const KTools::List<KTools::String> lines =
            ErrorLines("Parse Error: ", KTools::String::Format("    Include files nest deeper than %d levels", kMaxDepth));
        const KTools::List<KTools::String> context =
            OneLine(KTools::String::Format("%s, line %d", fileNames[-1].CStr(), parsers[-1].StatementLine()));
        ReportParseError(lines, context);
        Abort(4, lines);
    }
    const ParserLevel level(parsers, fileNames, input, fileName);
    const int depth = parsers.Count();
    for (;;) {
        int kind = 0;
        try {
            kind = parsers[depth - 1].ParseStatement();
        } catch (const KclError& error) {
            const KTools::List<KTools::String> lines = ErrorLines("Parse Error: ", Indented(error.message));
            ReportParseError(lines, error.lines, error.line);
            Abort(4, lines);
        }
        // An Include below may grow the stack and move the parsers: the top is found anew for
        // every statement and the statement is not used after its command has run.
        KclStatement& statement = parsers[depth - 1].statement;
        switch (kind) {
        case KclParser::kAssignment:
            std::cout << "ASSIGN : " << statement.name.CStr() << ' '
                      << (statement.valueTexts.Count() > 0 ? statement.valueTexts[0].CStr() : "") << std::endl;
            break;
        case KclParser::kCommand:
            if (!ExecuteCommand(statement)) return false;
            break;
        case KclParser::kEndOfInput:
            return true;
        default:
            break;  // a comment
        }
    }
}

bool KclPlayback::ExecuteCommand(KclStatement& statement)
{
    const KTools::String commandName = statement.commandName;
    std::unique_ptr<KclCommand>* entry = commands != nullptr ? commands->Find(commandName) : nullptr;
    if (entry == nullptr || *entry == nullptr) {
        // Told once, by the box, placed at the command's name as a parameter error is at its
        // parameter: the file, the line and the column.
        const KTools::List<KTools::String> lines =
            OneLine(KTools::String::Format("Invalid Command Error: (%s)", commandName.CStr()));
        if (parsers.Count() > 0 && &parsers[-1].statement == &statement)
            Stop(nullptr, 4, lines, parsers[-1].CommandContext(), parsers[-1].StatementLine());
        Stop(nullptr, 4, lines);
    }
    KclCommand* command = entry->get();
    KTools::Logger& logger = KTools::Logger::Instance();
    try {
        BindParameters(commandName, statement.paramNames, statement.valueKinds, statement.valueTexts,
                       command->descriptors, command->index);
    } catch (const InvalidParameter& error) {
        logger.Error(KTools::Translate("Invalid Parameter Error: %s"), error.parameter.CStr());
        StopAtParameter(command, ErrorLinesOf(error), statement, error.index);
    } catch (const InvalidParameterType& error) {
        logger.Error(KTools::Translate("Invalid Parameter Type for: %s"), error.parameter.CStr());
        StopAtParameter(command, ErrorLinesOf(error), statement, error.index);
    } catch (const InvalidWord& error) {
        logger.Error(KTools::Translate("Invalid word for %s: %s"), error.parameter.CStr(), error.word.CStr());
        StopAtParameter(command, ErrorLinesOf(error), statement, error.index);
    } catch (const MissingRequiredParameters& error) {
        logger.Error("%s", KTools::Translate("The following required parameters are missing"));
        for (const KTools::String& name : error.names) logger.Error("    %s", name.CStr());
        Stop(command, 3, ErrorLinesOf(error));
    }

    StopAtSignal(command);
    int status = 0;
    KTools::List<KTools::String> lines;
    try {
        ConvertValues(statement.paramNames, statement.valueTexts, command->descriptors, command->bindings);
        command->given = statement.paramNames;
        if (LogOpen()) {
            // The log shows the command that runs, however long it takes; one write a command.
            command->Echo(*log);
            log->flush();
        }
        command->Execute();
    } catch (const KclPlaybackStopped&) {
        // A statement further in (an included file) or the command itself has stopped the
        // playback; its report is written.
        command->Reset();
        throw;
    } catch (const SectionText::SectionReadError& error) {
        status = 3;
        lines = ErrorLines("Parameter Error: ", Indented(error.what()));
        // A word its parameter lacks is placed at the parameter, with the words it takes.
        if (const auto* word = dynamic_cast<const KclUnknownWord*>(&error)) {
            lines = word->ErrorLines(error.what());
            for (int i = 0; i < statement.paramNames.Count(); ++i)
                if (statement.paramNames[i] == word->keyword) StopAtParameter(command, lines, statement, i);
        }
    } catch (const KTools::ExceptBase& error) {
        status = 5;
        lines = ErrorLines("Error: ", ExceptionMessageOf(error));
    } catch (const std::exception& error) {
        status = 5;
        lines = ErrorLines("Error: ", error.what());
    } catch (...) {  // foreign code's exception: reported as unknown
        status = 5;
        lines = ErrorLines("Error: ", "unknown exception");
    }
    // A stop signal ends the playback with its own status once the command has put its files
    // right, whatever else the command's end was.
    StopAtSignal(command);
    if (status != 0) Stop(command, status, lines);
    if (LogOpen()) *log << '\n';
    command->Reset();
    return true;
}

void KclPlayback::StopAtSignal(KclCommand* command)
{
    const int stop = KTools::StopSignalCaught();
    if (stop == 0) return;
    KTools::Logger::Instance().Error("The playback was stopped: the program received %s",
                                     KTools::SignalText(stop).c_str());
    Stop(command, 128 + stop,
         ErrorLines("Error: ", KTools::String::Format("The program received %s: the playback was stopped",
                                                      KTools::SignalText(stop).c_str())));
}

KTools::List<KTools::String> KclPlayback::ErrorLinesOf(const InvalidParameter& error)
{
    KTools::List<KTools::String> lines = OneLine(error.Message());
    if (!error.reason.IsEmpty()) lines.Append(Indented(error.reason));
    return lines;
}

KTools::List<KTools::String> KclPlayback::ErrorLinesOf(const InvalidParameterType& error)
{
    KTools::List<KTools::String> lines = OneLine(error.Message());
    lines.Append(KTools::String::Format("    Expected: %s", error.expected.CStr()));
    lines.Append(KTools::String::Format("    Got     : %s", error.given.CStr()));
    return lines;
}

KTools::List<KTools::String> KclPlayback::ErrorLinesOf(const InvalidWord& error)
{
    // The lines of a word a command refuses itself (KclUnknownWord), so the user reads one form.
    KTools::List<KTools::String> lines = OneLine("Parameter Error: ");
    lines.Append(Indented(KTools::String::Format("%s: %s", error.parameter.CStr(), error.word.CStr())));
    lines.Append(Indented(KTools::String::Format("%s takes one of: %s", error.parameter.CStr(),
                                                 KclAllowedWords(error.words).CStr())));
    return lines;
}

KTools::List<KTools::String> KclPlayback::ErrorLinesOf(const MissingRequiredParameters& error)
{
    KTools::List<KTools::String> lines = OneLine(error.Message());
    for (const KTools::String& name : error.names) lines.Append(KTools::String::Format("    %s", name.CStr()));
    return lines;
}

void KclPlayback::StopAtParameter(KclCommand* command, const KTools::List<KTools::String>& lines,
                                  const KclStatement& statement, int index)
{
    // Only the top parser knows where its statement's parameters stand.
    if (parsers.Count() > 0 && &parsers[-1].statement == &statement && index >= 0 &&
        index < statement.paramLines.Count())
        Stop(command, 3, lines, parsers[-1].ParameterContext(index), statement.paramLines[index]);
    Stop(command, 3, lines);
}

void KclPlayback::Stop(KclCommand* command, int status, const KTools::List<KTools::String>& lines,
                       const KTools::List<KTools::String>& context, int line)
{
    if (context.Count() > 0) ReportParseError(lines, context, line);
    else ReportErrors(lines);
    try {
        Abort(status, lines);
    } catch (...) {  // whatever the abort throws: the command reset, then passed on
        if (command != nullptr) command->Reset();
        throw;
    }
}

void KclPlayback::LogPlace(int line) const
{
    if (parsers.Count() == 0) return;
    KTools::Logger::Instance().Error(KTools::Translate("Playback error in %s, line %d"), fileNames[-1].CStr(),
                                     line > 0 ? line : parsers[-1].StatementLine());
}

void KclPlayback::ReportErrors(const KTools::List<KTools::String>& lines)
{
    LogPlace();
    KclWriteBox(std::cerr, lines);
    if (LogOpen()) KclWriteBox(*log, lines);
}

void KclPlayback::ReportError(const KTools::List<KTools::String>& lines) { ReportErrors(lines); }

void KclPlayback::ReportParseError(const KTools::List<KTools::String>& lines, const KTools::List<KTools::String>& context,
                                   int line)
{
    LogPlace(line);
    KclWriteBox(std::cerr, lines, &context);
    if (LogOpen()) KclWriteBox(*log, lines, &context);
}

void KclPlayback::Abort(int status, const KTools::List<KTools::String>& lines)
{
    try {
        if (core != nullptr) ExitWithStatus(*core, status, lines);
        KclFatalExit(status);  // without a core there is no status to write, only the end
    } catch (KclPlaybackStopped& stopped) {
        // The innermost report is the one the user must see: an outer level keeps it.
        if (stopped.lines.Count() == 0) stopped.lines = lines;
        throw;
    }
}
