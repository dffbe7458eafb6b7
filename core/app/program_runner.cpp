// The outside program runner of the wrappers: words, not a shell. A command text is split once
// (KTools::SplitCommandLine) and its words are started by the platform layer as an argument
// vector; the file housekeeping around runs uses std::filesystem.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/stop_signals.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

namespace {

namespace fs = std::filesystem;

constexpr int kCannotExecuteCode = 102;  // "Cannot execute program file (%s)"

String ToString(const std::string& s) { return String(s.c_str(), s.size()); }

std::string ShownWords(const std::vector<std::string>& words)
{
    std::string shown;
    for (const auto& w : words) {
        if (!shown.empty()) shown += ' ';
        shown += '[' + w + ']';
    }
    return shown;
}

// The reason of a program that could not be found: where it was looked for and the ways on.
// A name with a folder is taken as it is written; a bare name is sought on PATH only.
BadFilename ProgramNotFound(const String& shown, const std::string& program)
{
    BadFilename error(shown);
    error.reason = program.find('/') != std::string::npos
                       ? String("no such program at that path; name the program's full path (in the command, or "
                                "as \"executable\" in the code's section of the settings file, such as [kel_abaqus])")
                       : String("no such program on PATH; put its folder on PATH or name its full path (in the "
                                "command, or as \"executable\" in the code's section of the settings file, such as "
                                "[kel_abaqus])");
    return error;
}

// Starts the words, logs them and the way the program ended. `checkProgram`: the program was
// named as a whole word (quoted or given as a vector), so a missing one is a bad file name and
// nothing is started.
CodeWrapper::ProgramEnd StartWords(const std::vector<std::string>& words, const String& output_file, bool checkProgram,
                const String& shownCommand, std::string* errorText, bool followOutput)
{
    auto& log = KTools::Logger::Instance();
    const std::string program = words.empty() ? std::string() : words[0];
    if (checkProgram) {
        const std::string found = KTools::FindProgram(program);
        if (found.empty() || !fs::exists(found)) throw ProgramNotFound(ToString(program), program);
        if (program.find('/') == std::string::npos) log.Info(KTools::Translate("executing: %s"), found.c_str());
    }
    log.Info("Running program: %s", ShownWords(words).c_str());
    KTools::OutputLines follow;
    if (followOutput) {
        follow = [&program](const std::string& line) {
            std::FILE* echo = KTools::ProgramEchoStream();
            std::fwrite(line.data(), 1, line.size(), echo);
            std::fputc('\n', echo);
            std::fflush(echo);
            KTools::NoteProgramLine(program, line);
        };
    }
    const KTools::ChildOutcome outcome = KTools::RunChild(words, output_file.CStr(), errorText, follow);
    // The user's stop (or a stop signal) ends the command as a cancel, the run's files left as
    // after a failed run.
    if (outcome.cancelled) {
        if (const int stop = KTools::StopSignalCaught(); stop != 0)
            log.Warning("Program %s was ended: this process received %s", program.c_str(),
                        KTools::SignalText(stop).c_str());
        else
            log.Warning("Program %s was ended: the run was cancelled", program.c_str());
        throw KELCore::CancelException();
    }
    if (!outcome.started) {
        log.Warning(KTools::Translate("Failed trying to execute: %s"), shownCommand.CStr());
        const String shown = checkProgram ? ToString(program) : shownCommand;
        if (KTools::FindProgram(program).empty()) throw ProgramNotFound(shown, program);
        throw BadFilename(shown);
    }
    if (outcome.signal != 0)
        log.Warning("Program %s was %s", program.c_str(), KTools::KilledBySignalText(outcome.signal).c_str());
    else if (outcome.exitStatus != 0)
        log.Warning("Program %s ended with exit status %d", program.c_str(), outcome.exitStatus);
    CodeWrapper::ProgramEnd end;
    end.program = ToString(program);
    end.signal = outcome.signal;
    end.exitStatus = outcome.signal != 0 ? 0 : outcome.exitStatus;
    return end;
}

std::vector<std::string> ToWords(const List<String>& args)
{
    std::vector<std::string> words;
    for (int i = 0; i < args.Count(); ++i) words.emplace_back(args[i].CStr());
    return words;
}

// A program given as one word: surrounding double quotes are dropped, nothing else is split.
std::string WholeWord(const String& text)
{
    std::string w = text.CStr();
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
    return w;
}

String WithoutTrailingSeparator(String path)
{
    const int n = path.Length();
    if (n > 0 && (path.CharAt(n - 1) == '/' || path.CharAt(n - 1) == '\\')) path = path.Substring(0, n - 1);
    return path;
}

// Restores the working directory when the scope ends, exceptions included.
class DirectoryGuard {
public:
    explicit DirectoryGuard(String previous) : previous_(std::move(previous)) {}
    DirectoryGuard(const DirectoryGuard&) = delete;
    DirectoryGuard& operator=(const DirectoryGuard&) = delete;
    ~DirectoryGuard() { CodeWrapper::ChangeDirectory(previous_); }

private:
    String previous_;
};

void LogHousekeepingFailure(const std::string& command, const std::error_code& ec)
{
    const std::string text = command + ": " + ec.message();
    KTools::Logger::Instance().Warning(KTools::Translate("Error executing: %s"), text.c_str());
}

}  // namespace

CodeWrapper::ProgramEnd CodeWrapper::RunProgram(const String& command, const String& output_file, bool followOutput)
{
    const std::vector<std::string> words = KTools::SplitCommandLine(command.CStr());
    const bool quoted = command.Length() > 0 && command.CharAt(0) == '"';
    if (words.empty()) {
        KTools::Logger::Instance().Warning(KTools::Translate("Failed trying to execute: %s"), command.CStr());
        throw BadFilename(command);
    }
    return StartWords(words, output_file, quoted, command, nullptr, followOutput);
}

CodeWrapper::ProgramEnd CodeWrapper::RunProgram(const List<String>& args, const String& output_file,
                                                std::string* errorText, bool followOutput)
{
    const std::vector<std::string> words = ToWords(args);
    const String shown = ToString(ShownWords(words));
    if (words.empty()) {
        KTools::Logger::Instance().Warning(KTools::Translate("Failed trying to execute: %s"), shown.CStr());
        throw BadFilename(shown);
    }
    return StartWords(words, output_file, true, shown, errorText, followOutput);
}

String CodeWrapper::EnterDirectoryOf(const String& file)
{
    const String dir = WithoutTrailingSeparator(file.DirName());
    const String previous = ToString(KTools::CurrentDirectory());
    if (!dir.IsEmpty() && !KTools::ChangeCurrentDirectory(dir.CStr())) throw BadFilename(dir);
    return previous;
}

void CodeWrapper::ChangeDirectory(String path)
{
    path = WithoutTrailingSeparator(path);
    if (!path.IsEmpty() && !KTools::ChangeCurrentDirectory(path.CStr()))
        KTools::Logger::Instance().Warning("Cannot return to the directory %s", path.CStr());
}

CodeWrapper::ProgramEnd CodeWrapper::RunInJobDirectory(const String& job_file, const String& command,
                                                       const String& output_file, bool followOutput)
{
    DirectoryGuard guard(ToString(KTools::CurrentDirectory()));
    EnterDirectoryOf(job_file);
    return RunProgram(command, output_file, followOutput);
}

CodeWrapper::ProgramEnd CodeWrapper::RunInJobDirectory(const String& job_file, const List<String>& args,
                                                       const String& output_file, std::string* errorText,
                                                       bool followOutput)
{
    DirectoryGuard guard(ToString(KTools::CurrentDirectory()));
    EnterDirectoryOf(job_file);
    return RunProgram(args, output_file, errorText, followOutput);
}

bool CodeWrapper::RunCodePython(const String& program, const String& script, ProgramEnd* end,
                                std::string* errorText)
{
    List<String> args;
    args.Append(ToString(WholeWord(program)));
    args.Append("python");
    args.Append(script);
    const ProgramEnd ended = RunProgram(args, String(), errorText);
    if (end != nullptr) *end = ended;
    return true;
}

bool CodeWrapper::RunQuotedArgs(const String& program, const String& first, const String& second)
{
    List<String> args;
    args.Append(ToString(WholeWord(program)));
    args.Append(first);
    args.Append(second);
    RunProgram(args, String());
    return true;
}

void CodeWrapper::CheckCodeEnd(const ProgramEnd& end, int code, bool finishedListing)
{
    // The runner has logged the signal or the status with the program's name.
    if (end.signal != 0 || (end.exitStatus != 0 && !finishedListing)) throw ExceptionBase(code, end.program);
}

void CodeWrapper::CheckProgramEnd(const ProgramEnd& end)
{
    if (end.signal == 0 && end.exitStatus == 0) return;
    ExceptionBase failed(kCannotExecuteCode, end.program);
    failed.reason = end.signal != 0
                        ? String::Format("the run failed: the program was %s",
                                         KTools::KilledBySignalText(end.signal).c_str())
                        : String::Format("the run failed: the program ended with exit status %d", end.exitStatus);
    throw failed;
}

bool CodeWrapper::RunPython(const String& script, const String& argument)
{
    return RunQuotedArgs("python3", script, argument);
}

void CodeWrapper::DeleteExistingFiles(const List<String>& files)
{
    for (int i = 0; i < files.Count(); ++i) {
        const std::string name = files[i].CStr();
        std::error_code ec;
        if (!fs::is_regular_file(name, ec)) continue;
        if (!fs::remove(name, ec) && ec) LogHousekeepingFailure("del \"" + name + "\"", ec);
    }
}

List<String> CodeWrapper::JobFileNames(const String& stem, const List<String>& extensions)
{
    const std::string s = stem.CStr();
    const bool endsFull = s.size() >= 5 && s.compare(s.size() - 5, 5, "_full") == 0;
    List<String> names;
    for (const auto& e : extensions) {
        names.Append(stem + e);
        names.Append(stem + e.ToUpper());
        if (!endsFull) {
            names.Append(stem + "_full" + e);
            names.Append(stem + "_full" + e.ToUpper());
        }
    }
    return names;
}

bool CodeWrapper::IsSafeDeleteEntry(const String& entry)
{
    const std::string e = entry.CStr();
    // A wildcard is refused as well: the list names the job's own files one extension each,
    // never a pattern that a later tool might widen.
    if (e.find('/') == std::string::npos && e.find('\\') == std::string::npos && e.find("..") == std::string::npos &&
        e.find('*') == std::string::npos)
        return true;
    KTools::Logger::Instance().Warning("Delete-list entry \"%s\" dropped: it names a file outside the job's folder",
                                       e.c_str());
    return false;
}

bool CodeWrapper::MoveFile(const String& from, const String& to)
{
    const std::string a = from.CStr(), b = to.CStr();
    const std::string shown = "move \"" + a + "\" \"" + b + "\"";
    std::error_code ec;
    fs::rename(a, b, ec);
    if (!ec) return true;
    // another file system: copy, then remove the original; the copy lands whole or leaves `to`
    // as it was
    std::error_code copyError;
    if (!KTools::AtomicFile::CopyFile(a, b)) copyError.assign(errno, std::generic_category());
    if (copyError) {
        LogHousekeepingFailure(shown, copyError);
        return false;
    }
    fs::remove(a, copyError);
    if (copyError) {
        LogHousekeepingFailure(shown, copyError);
        return false;
    }
    return true;
}

}  // namespace KCore
