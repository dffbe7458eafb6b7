/*
 * Lists, without running anything, the watched parameter values found in a command record. Scan
 * pulls statements one at a time from a KclParser, keeps parameters that match kWatched, and calls
 * itself for each Include it can open. Every level appends to the same list, so the entries of an
 * included file land between its Include entry and the statements that follow it.
 */
#include "kcl/language/outside_runs.hpp"

#include <fstream>

#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"

namespace {

using KTools::List;
using KTools::String;

struct Watched {
    const char* command;
    const char* parameter;
};

// The parameters whose values the wrappers and the user hook host start or import.
constexpr Watched kWatched[] = {
    {"RunAnalysis", "command"},      {"RunAnalysis", "executable"},  {"RunAnalysis", "python_exe"},
    {"RunAnalysis", "python_script"}, {"AutoGrowth", "command"},     {"AutoGrowth", "executable"},
    {"AutoGrowth", "python_exe"},    {"AutoGrowth", "python_script"}, {"SetUserExtensionsFile", "file_name"},
    {"Include", "file_name"},
};

// Both names must match one row: "command" counts for RunAnalysis but not for WriteSifs.
bool IsWatched(const String& command, const String& parameter)
{
    for (const Watched& w : kWatched)
        if (command == w.command && parameter == w.parameter) return true;
    return false;
}

// A scalar's text as the binding would see it: quotes off and escapes decoded.
String PlainValue(const String& text, KclValueType kind)
{
    // The length test keeps a lone quote character from being cut as if it were a pair. Unquoted
    // kinds are returned as they stand.
    if ((kind == kKclQuotedString || kind == kKclSingleQuotedString) && text.Length() >= 2)
        return KclPlayback::Unescape(text.Substring(1, text.Length() - 1));
    return text;
}

void Scan(std::istream& input, const String& fileName, int depth, List<KclOutsideRun>& runs)
{
    KclParser parser(&input);
    for (;;) {
        int kind = 0;
        try {
            kind = parser.ParseStatement();
        } catch (const KclError&) {
            return;  // the playback stops at a syntax error: nothing after it runs
        }
        if (kind == KclParser::kEndOfInput) return;
        if (kind != KclParser::kCommand) continue;
        // Stays valid across the recursive call below, because each level of Scan builds a parser
        // of its own.
        const KclStatement& statement = parser.statement;
        for (int i = 0; i < statement.paramNames.Count(); ++i) {
            if (!IsWatched(statement.commandName, statement.paramNames[i])) continue;
            KclOutsideRun run;
            run.command = statement.commandName;
            run.parameter = statement.paramNames[i];
            run.value = PlainValue(statement.valueTexts[i], statement.valueKinds[i]);
            run.file = fileName;
            run.line = parser.StatementLine();
            // Comes before the append, so a blank Include is neither listed nor opened.
            if (KTools::TrimBlanks(run.value).IsEmpty()) continue;
            runs.Append(run);
            // The entry is already appended here, so an Include at the last permitted depth is
            // listed but not opened. A file that includes itself thus gives exactly kMaxDepth
            // entries, one per depth from 0.
            if (run.command == "Include" && depth + 1 < KclPlayback::kMaxDepth) {
                std::ifstream included(run.value.CStr(), std::ios::in | std::ios::binary);
                if (included.is_open()) Scan(included, run.value, depth + 1, runs);
            }
        }
    }
}

}  // namespace

List<KclOutsideRun> KclListOutsideRuns(std::istream& input, const String& fileName)
{
    List<KclOutsideRun> runs;
    Scan(input, fileName, 0, runs);
    return runs;
}

List<KclOutsideRun> KclListOutsideRuns(const String& path)
{
    std::ifstream input(path.CStr(), std::ios::in | std::ios::binary);
    if (!input.is_open()) return {};
    return KclListOutsideRuns(input, path);
}
