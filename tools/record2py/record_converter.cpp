#include "tools/record2py/record_converter.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string_view>

#include "core/app/exception_messages.hpp"
#include "kcl/command_table.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "ktools/base/except.hpp"
#include "tools/record2py/python_literal.hpp"

namespace Record2Py {
namespace {

std::string_view View(const KTools::String& text)
{
    return {text.CStr(), static_cast<std::size_t>(text.Length())};
}

void WriteBox(const std::vector<std::string>& messages, const std::vector<std::string>& details, std::ostream& out)
{
    const std::string heavy(77, '='), light(77, '-');
    out << heavy << '\n';
    for (const std::string& line : messages) out << line << '\n';
    out << '\n' << light << '\n';
    for (const std::string& line : details) out << line << '\n';
    out << heavy << '\n' << '\n';
    out.flush();
}

void ReportDropped(const std::string& message, const std::vector<std::string>& details)
{
    PrintBox({"Parse Error: ", "    " + message}, details, std::cerr);
}

std::vector<std::string> Lines(const KTools::List<KTools::String>& lines)
{
    std::vector<std::string> out;
    for (const KTools::String& line : lines) out.emplace_back(View(line));
    return out;
}

}  // namespace

void PrintBox(const std::vector<std::string>& messages, const std::vector<std::string>& details, std::ostream& out)
{
    WriteBox(messages, details, out);
}

std::string StopLine(const std::string& fileName, int line, const std::string& message)
{
    // The record's name as Python shows it: a name that is not UTF-8 keeps its valid part.
    std::string name = fileName.empty() ? std::string("the record") : fileName;
    if (!IsValidUtf8(name)) {
        std::string kept;
        for (const char c : name) kept += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        name = kept;
    }
    std::string text = name + ", line " + std::to_string(line) + ": the statement there does not parse (" +
                       (IsValidUtf8(message) ? message : std::string("see record2py's report")) +
                       "); the script stops here";
    // The script ends as the batch road ends on the same record: the reason on the script's
    // logging and the batch road's status for a statement that does not parse ("ERROR_PARSE").
    constexpr int kParseErrorStatus = 4;
    return "logging.error(" + PythonString(text) + ")\nraise SystemExit(" + std::to_string(kParseErrorStatus) +
           ")\n\n";
}

void WritePythonCall(const KclStatement& statement, std::ostream& output, const std::string& objectName,
                     const std::string& indent)
{
    const std::string_view name = View(statement.commandName);
    if (!IsPythonIdentifier(name)) throw LiteralError("Not a Python identifier: " + std::string(name));
    const int count = statement.paramNames.Count();
    if (statement.valueTexts.Count() != count || statement.valueKinds.Count() != count)
        throw LiteralError("Parameters without values in " + std::string(name));
    // The whole call is made first: a statement is written entirely or not at all.
    std::string call = indent + objectName + "." + std::string(name) + "(";
    if (count == 0) {
        output << call << ")\n";
        return;
    }
    call += '\n';
    std::set<std::string_view> seen;
    for (int i = 0; i < count; ++i) {
        const std::string_view param = View(statement.paramNames[i]);
        if (!IsPythonIdentifier(param)) throw LiteralError("Not a Python identifier: " + std::string(param));
        // Python refuses a keyword given twice.
        if (!seen.insert(param).second) throw LiteralError("Parameter given twice: " + std::string(param));
        std::string value;
        try {
            value = PythonValue(View(statement.valueTexts[i]), statement.valueKinds[i]);
        } catch (const LiteralError& e) {
            throw LiteralError("Value of " + std::string(param) + ": " + e.what());
        }
        call += indent + "    " + std::string(param) + "=" + value + (i + 1 < count ? "," : ")") + "\n";
    }
    output << call << '\n';
}

namespace {

namespace fs = std::filesystem;

// One conversion, with the records it includes.
struct Conversion {
    std::ostream& output;
    const std::string& objectName;
    const std::string& indent;
    // Where a relative Include file name is found: the converter's current directory, moved by
    // the record's SetWorkingDirectory statements as they move a playback's, so that each
    // Include names the file a batch run started here would play.
    fs::path base;
    int dropped = 0;
};

void Drop(Conversion& c, const std::vector<std::string>& messages, const std::vector<std::string>& details)
{
    PrintBox(messages, details, std::cerr);
    ++c.dropped;
}

// Binds the statement's values to the fields of `command` exactly as a playback does; false with
// the playback's box lines for a binding error. The statement itself is not changed.
bool Bind(KclCommand& command, const KclStatement& statement, std::vector<std::string>& errorLines)
{
    KTools::List<KclValueType> kinds = statement.valueKinds;
    KTools::List<KTools::String> texts = statement.valueTexts;
    try {
        KclPlayback::BindParameters(statement.commandName, statement.paramNames, kinds, texts, command.descriptors,
                                    command.index);
    } catch (const KclPlayback::InvalidParameter& e) {
        errorLines = Lines(KclPlayback::ErrorLinesOf(e));
        return false;
    } catch (const KclPlayback::InvalidParameterType& e) {
        errorLines = Lines(KclPlayback::ErrorLinesOf(e));
        return false;
    } catch (const KclPlayback::InvalidWord& e) {
        errorLines = Lines(KclPlayback::ErrorLinesOf(e));
        return false;
    } catch (const KclPlayback::MissingRequiredParameters& e) {
        errorLines = Lines(KclPlayback::ErrorLinesOf(e));
        return false;
    }
    KclPlayback::ConvertValues(statement.paramNames, texts, command.descriptors, command.bindings);
    return true;
}

void ConvertStream(std::istream& input, const std::string& fileName, int depth, Conversion& c);

// The scripting module plays no record: an Include becomes the conversion of the file it names,
// in its place, as a playback runs that file in the middle of the including one. The file is
// bound, checked and opened as the playback's Include does; one that cannot be opened (or is no
// regular file), or one more level than a playback nests, is left out with the playback's
// report.
void ConvertInclude(const KclStatement& statement, const std::vector<std::string>& where, int depth, Conversion& c)
{
    PCmdInclude include(nullptr, nullptr, 0, nullptr);
    std::vector<std::string> lines;
    if (!Bind(include, statement, lines)) return Drop(c, lines, where);
    try {
        KclKeywordCodes(kKclIncludeFlags, include.flags);
    } catch (const KTools::ExceptBase& e) {
        // The core's messages, which a batch run's core has filled in at its start.
        FillCoreExceptionMessages();
        return Drop(c, {"Error: ", std::string(View(ExceptionMessageOf(e)))}, where);
    }
    if (depth + 1 >= KclPlayback::kMaxDepth) {
        const std::string limit = std::to_string(KclPlayback::kMaxDepth);
        return Drop(c, {"Parse Error: ", "    Include files nest deeper than " + limit + " levels"}, where);
    }
    const std::string name(View(include.fileName));
    std::error_code error;
    const fs::path path = c.base / fs::path(name);
    std::ifstream file;
    // Only a regular file: a device or a pipe could hold the conversion for ever.
    if (!name.empty() && fs::is_regular_file(path, error)) file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return Drop(c, {"IncludeFile Error: ", "   Cannot open file (" + name + ")"}, where);
    ConvertStream(file, name, depth + 1, c);
}

// Follows a SetWorkingDirectory statement (already written) as the core does: the directory,
// relative to the one before, becomes the new one when it exists.
void FollowWorkingDirectory(const KclStatement& statement, Conversion& c)
{
    PCmdSetWorkingDirectory command(nullptr, nullptr);
    std::vector<std::string> unused;
    if (!Bind(command, statement, unused) || command.directory.IsEmpty()) return;
    std::error_code error;
    const fs::path next = c.base / fs::path(std::string(View(command.directory)));
    if (fs::is_directory(next, error)) c.base = next.lexically_normal();
}

void ConvertStream(std::istream& input, const std::string& fileName, int depth, Conversion& c)
{
    KclParser parser(&input, KTools::String(fileName.data(), fileName.size()));
    const std::string of = depth > 0 ? " of " + fileName : std::string();
    for (;;) {
        int kind = KclParser::kEndOfInput;
        try {
            kind = parser.ParseStatement();
        } catch (const KclError& e) {
            std::vector<std::string> details = Lines(e.lines);
            const std::string message(View(e.message));
            ReportDropped(message, details);
            ++c.dropped;
            // A playback stops at a statement that does not parse: so does the script, which
            // would otherwise run the statements around it and end as if the record had run.
            c.output << StopLine(fileName, parser.StatementLine(), message);
            continue;
        }
        if (kind == KclParser::kEndOfInput) break;
        const std::vector<std::string> where = {
            "    In the statement at line " + std::to_string(parser.StatementLine()) + of};
        try {
            if (kind == KclParser::kCommand) {
                const KclStatement& statement = parser.statement;
                if (statement.commandName == "Include") {
                    ConvertInclude(statement, where, depth, c);
                } else if (!IsModuleCommand(statement.commandName)) {
                    // Written, the call would end the script; the script goes on without it. The
                    // report places the name as a playback places its errors: file, line,
                    // column and the statement with a caret under it.
                    const std::vector<std::string> place = Lines(parser.CommandContext());
                    Drop(c, {"Parse Error: ", "    The scripting module has no command (" +
                                                  std::string(View(statement.commandName)) + ")"},
                         place.empty() ? where : place);
                } else {
                    WritePythonCall(statement, c.output, c.objectName, c.indent);
                    if (statement.commandName == "SetWorkingDirectory") FollowWorkingDirectory(statement, c);
                }
            } else if (kind == KclParser::kComment) {
                // The comment up to its line end, which is written as LF whatever ended it in
                // the record, then two line ends. Python reads no source that is not UTF-8.
                std::string_view comment = View(parser.statement.name);
                if (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r'))
                    comment.remove_suffix(1);
                if (!IsValidUtf8(comment)) throw LiteralError("Comment text that is not valid UTF-8");
                c.output << comment << "\n\n\n";
            }
        } catch (const LiteralError& e) {
            ReportDropped(e.what(), where);
            ++c.dropped;
        }
    }
}

}  // namespace

int ConvertRecordFile(std::istream& input, std::ostream& output, const std::string& objectName,
                      const std::string& indent, const std::string& fileName)
{
    // The core's progress (its stages, each growth step, a program still running) reaches the
    // logger "PyKEL" at INFO; the script shows it on standard error, as the batch road does.
    output << kScriptHeader << objectName << " = PyKEL.KELApp()\n\n";
    std::error_code error;
    Conversion c{output, objectName, indent, fs::current_path(error)};
    ConvertStream(input, fileName, 0, c);
    return c.dropped;
}

}  // namespace Record2Py
