#pragma once
// The operating-system services the utility library needs, in one place: profile directory,
// path joining, process id, replacing rename, directory enumeration by pattern, clocks, the
// working directory and outside programs (split into words once, started from an argument
// vector without a shell, waited for).
// Every path the system builds goes through PathSeparator()/JoinPath(); readers accept both
// '/' and '\\' as separators.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace KTools {

/// The separator the system writes into paths: '/'.
char PathSeparator();

/// True for '/' and '\\', the separators readers accept.
bool IsPathSeparator(char c);

/// `dir` and `name` joined by one separator; an empty `dir` gives `name`.
std::string JoinPath(const std::string& dir, const std::string& name);

/// Value of an environment variable, or "" when unset.
std::string GetEnv(const char* name);

/// The user's profile directory: USERPROFILE when set and non-empty, else HOME, else "".
std::string ProfileDirectory();

/// The user's home directory (HOME), or "" when unset.
std::string HomeDirectory();

/// The current process id.
int ProcessId();

/// Renames `from` to `to`, replacing `to` when it exists. False on failure, with errno the
/// system's reason.
bool RenameReplace(const std::string& from, const std::string& to);

/// True when the path names an existing regular file.
bool FileExists(const std::string& path);

/// True when the path names an existing directory.
bool DirectoryExists(const std::string& path);

/// Whether `a` and `b` name one file: where both exist, the same file (device and inode: another
/// spelling, a symbolic link, a hard link); else the same absolute path once links, "." and ".."
/// are resolved as far as the path exists. Empty names name no file.
bool SameFile(const std::string& a, const std::string& b);

/// Names (not paths) of the entries of `dir` that match `pattern`, where '*' matches any run of
/// characters and '?' one character, sorted by name. An unreadable directory gives none.
std::vector<std::string> FindFiles(const std::string& dir, const std::string& pattern);

/// True when `name` matches the wildcard `pattern` ('*', '?').
bool MatchWildcard(const std::string& pattern, const std::string& name);

/// Whole seconds since 1970-01-01 UTC (64-bit: no 2038 wrap).
std::int64_t SecondsSince1970();

/// Milliseconds since 1970-01-01 UTC.
std::int64_t MillisecondsSince1970();

/// The current working directory, or "" when it cannot be read.
std::string CurrentDirectory();

/// Makes `dir` the process-wide working directory. False when it cannot.
bool ChangeCurrentDirectory(const std::string& dir);

/// Splits a command line into words, the one rule of the system for every command text:
/// blanks, tabs and line ends separate words; a double-quoted group belongs to the word it
/// stands in (blanks inside kept) and the quotes are dropped; "" alone is one empty word; an
/// unclosed quote runs to the end of the text. No other character is special: no variables,
/// no redirection, no escapes.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

/// The program a word names: a word with '/' as it is; a bare name the first "dir/name" of the
/// directories of PATH (split at ':', an empty entry meaning the working directory) that may be
/// executed. "" when there is none.
std::string FindProgram(const std::string& program);

/// How an outside program ended.
struct ChildOutcome {
    bool started = false;    ///< false: the program could not be started (see `error`)
    int exitStatus = -1;     ///< exit status when it ended normally, else -1
    int signal = 0;          ///< the signal that ended it, else 0
    bool cancelled = false;  ///< the cancel poll asked for the stop: the program was ended
    std::string error;       ///< why it could not be started
};

/// The question a wait for an outside program asks about ten times a second: true when the
/// user wants the work stopped. It runs on the waiting thread and must not throw.
using CancelPoll = bool (*)();

/// Installs `poll` for the scope (the one before it comes back at the end).
class CancelPollScope {
public:
    explicit CancelPollScope(CancelPoll poll);
    ~CancelPollScope();
    CancelPollScope(const CancelPollScope&) = delete;
    CancelPollScope& operator=(const CancelPollScope&) = delete;

private:
    CancelPoll previous_;
};

/// True once a stop signal was caught (StopSignalScope), else the installed cancel poll's answer;
/// false without either, and false on a thread inside a CancelChecksOffScope. For the long
/// computations that report their stages: a true answer is the user's stop.
bool CancelRequested();

/// For the scope, CancelRequested answers false on this thread: the work that puts things right
/// after a stop (a run's last good case put back) runs to its end instead of stopping at the
/// stop it is cleaning up after. Scopes nest.
class CancelChecksOffScope {
public:
    CancelChecksOffScope();
    ~CancelChecksOffScope();
    CancelChecksOffScope(const CancelChecksOffScope&) = delete;
    CancelChecksOffScope& operator=(const CancelChecksOffScope&) = delete;
};

/// The user's stop of a long piece of work, thrown where the work found CancelRequested true
/// (the line reader under the text readers, CancelCounter under the record readers, the caller
/// of RunChild, the insertion's stages). It carries nothing and is no KTools::ExceptBase, so no
/// error handler takes it for a failure of its own; the command that installed the poll ends
/// with it.
class WorkCancelled {};

/// Records of a long read between two questions to the cancel poll (a power of two): often
/// enough that a read stops within a moment of the user's word, seldom enough to cost nothing.
inline constexpr unsigned kReadsPerCancelPoll = 4096;

/// The cancel check of a reader that goes through its file record by record rather than by the
/// line reader: Count() once a record asks the poll at the first record and then once every
/// kReadsPerCancelPoll records, and throws WorkCancelled at a true answer.
class CancelCounter {
public:
    void Count()
    {
        if ((count_++ & (kReadsPerCancelPoll - 1)) == 0 && CancelRequested()) throw WorkCancelled();
    }

private:
    unsigned count_ = 0;
};

/// The stream a followed program's lines are echoed on as they come (RunChild's outputLines of
/// the wrappers): standard output unless a program sets another. The batch road keeps them with
/// its other progress on the terminal; a Python script's standard output is the user's own, so
/// the module sets standard error.
void SetProgramEchoStream(std::FILE* stream);
std::FILE* ProgramEchoStream();

/// Where the lines a followed program writes go besides the log: the window of the work that
/// waits for it. Called on the waiting thread with the program's file name and the line; it must
/// not throw.
using ProgramLineSink = void (*)(const std::string& program, const std::string& line);

/// Installs `sink` for the scope (the one before it comes back at the end).
class ProgramLineSinkScope {
public:
    explicit ProgramLineSinkScope(ProgramLineSink sink);
    ~ProgramLineSinkScope();
    ProgramLineSinkScope(const ProgramLineSinkScope&) = delete;
    ProgramLineSinkScope& operator=(const ProgramLineSinkScope&) = delete;

private:
    ProgramLineSink previous_;
};

/// A line the followed program `program` wrote, told where a user looks while it runs: the log
/// (level 1, "Program abaqus: <line>", the program by its file name as in the note that it is
/// still running) and the sink installed for the scope.
void NoteProgramLine(const std::string& program, const std::string& line);

/// Whether a logged message is a note about an outside program while it runs: that it is still
/// running, or a line it wrote (NoteProgramLine).
bool IsRunningProgramNote(const std::string& message);

/// Logs at level 1 where a growth stands: "Growth step <step> of <count>: <doing>" (without " of
/// <count>" when `count` is not positive, the run then going on to a stopping criterion).
void NoteGrowthStep(int step, int count, const char* doing);

/// Whether a logged message tells how a long work goes, as the terminal of a batch run and a
/// script's logger show it while it runs: a note about a running program (IsRunningProgramNote)
/// or a growth step begun (NoteGrowthStep).
bool IsProgressNote(const std::string& message);

/// Starts `args[0]` (sought as FindProgram does) with `args` as its argument vector, no shell,
/// and waits for it without a time-out. Standard input and the environment are inherited;
/// standard output goes to `outputFile` (created or emptied) when that is not empty. Standard
/// error is inherited, or with `errorText` collected (through a file of no name, so a long text
/// cannot block the child) and handed back there. The program runs in a process group of its
/// own, with the stop signals caught (StopSignalScope): when CancelRequested answers true while
/// it runs (the cancel poll, asked about ten times a second, or a stop signal, at once) the
/// program's whole group is ended (SIGTERM, SIGKILL two seconds later for what is left) and the
/// answer is `cancelled`; so it is for a true answer once more after the program ended by
/// itself, and, with nothing started, for a stop asked for before.
///
/// With `outputLines` the program's standard output is followed while it runs: each line it
/// writes (without its end, a CR before the LF dropped) is handed over within a fraction of a
/// second of its coming, and a last line without an end once the program has ended, on the
/// waiting thread, in order. The output then goes to `outputFile` when one is named, else to a
/// file of no name. The handler must not throw.
using OutputLines = std::function<void(const std::string& line)>;
ChildOutcome RunChild(const std::vector<std::string>& args, const std::string& outputFile,
                      std::string* errorText = nullptr, const OutputLines& outputLines = {});

}  // namespace KTools
