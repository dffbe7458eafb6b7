#include "translators/ansys/ansys_run.hpp"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

using KTools::List;
using KTools::String;

namespace {

constexpr char kQuote = '"';
/// Longest path accepted, in characters: PATH_MAX counts the terminating NUL.
constexpr int kMaxPathLength = PATH_MAX - 1;
/// Longest piece of an outside text quoted in a log line.
constexpr int kMaxLoggedLength = 200;

void LogWarning(const char* format, const char* text)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), text);
}

/// `text` fit for one log line: control characters escaped (\n, \r, \t, \xNN), cut after
/// `maxLength` characters with "..." (a negative `maxLength` keeps the whole text).
String Printable(const String& text, int maxLength = kMaxLoggedLength)
{
    static const char kHex[] = "0123456789abcdef";
    String out;
    const int length = text.Length();
    const int shown = maxLength < 0 || length < maxLength ? length : maxLength;
    const std::string bytes(text.CStr(), static_cast<std::size_t>(length));
    for (int i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else out += static_cast<char>(c);
    }
    if (shown < length) out += "...";
    return out;
}

/// The path with every '\\' read as a separator and written as '/'.
String Normalized(const String& path)
{
    String out = path;
    out.Replace('\\', '/');
    return out;
}

/// False, with a logged warning, for a path longer than the system accepts.
bool PathFits(const String& path)
{
    if (path.Length() <= kMaxPathLength) return true;
    KTools::Logger::Instance().Warning(KTools::Translate("Path of %d characters refused (the system limit is %d): %s"),
                                       path.Length(), kMaxPathLength, Printable(path).CStr());
    return false;
}

/// The text as one word of a POSIX shell: single-quoted, an inner ' written '\''.
String ShellQuoted(const String& text)
{
    String out("'");
    const int length = text.Length();
    for (int i = 0; i < length; ++i) {
        const char c = text.CharAt(i);
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

/// Logs "Error executing: %s" with the shell command that does the same and the system's reason.
/// The command is logged whole (paths are bounded by the path limit) so that it can be run by hand.
void LogFailedCommand(const String& commandText, const std::error_code& error)
{
    const String description = commandText + " (" + String(error.message().c_str()) + ")";
    LogWarning("Error executing: %s", Printable(description, -1).CStr());
}

/// Copies `from` over `to` (replaced when it exists) through the atomic write: `to` holds the
/// whole copy or is as it was. 0 on success, else the system's error number (logged).
int CopyFileReplacing(const String& from, const String& to)
{
    if (KTools::AtomicFile::CopyFile(from.CStr(), to.CStr())) return 0;
    const int errorNumber = errno != 0 ? errno : EIO;
    LogFailedCommand("cp -- " + ShellQuoted(from) + " " + ShellQuoted(to),
                     std::error_code(errorNumber, std::generic_category()));
    return errorNumber;
}

/// Removes the file.
void RemoveFile(const String& path)
{
    std::error_code error;
    std::filesystem::remove(path.CStr(), error);
    if (error) LogFailedCommand("rm -- " + ShellQuoted(path), error);
}

/// A symbolic link standing where one of our own files is written is removed first: writing
/// through it would overwrite whatever file it points at (a planted link in a shared directory
/// could aim at any file of the user). False, with the failure logged, when it cannot go.
bool NoLinkAt(const String& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path.CStr(), error))) return true;
    std::filesystem::remove(path.CStr(), error);
    if (!error) return true;
    LogFailedCommand("rm -- " + ShellQuoted(path), error);
    return false;
}

/// Whether one of our own files can be written at `path` without waiting: nothing stands there,
/// or a regular file does. A FIFO there would hold the open for writing until some program
/// reads it, for ever when none does; a directory or a device is no file of ours either.
bool NothingButAFileAt(const String& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path.CStr(), error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

/// True when `path` names a regular file. Anything else standing there (a FIFO, a folder, a
/// device) is refused at once and named in a warning: opening a FIFO would wait for a writer.
/// Nothing at all there is a missing input, which the empty command says.
bool InputFileAt(const String& path)
{
    if (KTools::FileExists(path.CStr())) return true;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::status(path.CStr(), error)))
        LogWarning("Cannot read file: %s (not a regular file)", Printable(path).CStr());
    return false;
}

/// True when `path` names a regular file that can be opened for reading.
bool CanRead(const String& path)
{
    if (!KTools::FileExists(path.CStr())) return false;
    std::ifstream in(path.CStr(), std::ios::binary);
    return in.is_open();
}

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

/// True when `path` may follow "/input,": name characters and '/' only.
bool IsSafeAnsysPath(const String& path)
{
    if (path.IsEmpty()) return false;
    const int length = path.Length();
    for (int i = 0; i < length; ++i) {
        const char c = path.CharAt(i);
        if (!IsNameCharacter(c) && c != '/') return false;
    }
    return true;
}

/// False, with a logged warning, when `name` may not be pasted into an APDL line.
bool NameAccepted(const String& name)
{
    if (IsSafeAnsysName(name)) return true;
    LogWarning("Name refused for the ANSYS commands: \"%s\" (only letters, digits, '_', '.' and '-' are accepted); "
               "nothing written",
               Printable(name).CStr());
    return false;
}

/// Case-insensitive test of the first characters of `line`.
bool BeginsWith(const String& line, const char* prefix)
{
    for (int i = 0; prefix[i] != '\0'; ++i) {
        const char c = line.CharAt(i);
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

/// The text without leading and trailing blanks.
String WithoutBlanks(const String& text)
{
    int start = 0;
    int end = text.Length();
    while (start < end && text.CharAt(start) == ' ') ++start;
    while (end > start && text.CharAt(end - 1) == ' ') --end;
    return text.Substring(start, end);
}

/// Appends the program of the command line: an executable that begins with a double quote is
/// split like a command line (it may carry options after its closing quote), any other is one
/// argument as it is.
void AppendExecutable(List<String>& args, const String& executable)
{
    if (executable.CharAt(0) == kQuote) args.AppendList(SplitAnsysCommandLine(executable));
    else args.Append(executable);
}

/// Appends " -p " + product to the text and "-p", product (without surrounding blanks) to the
/// arguments; a product of blanks only gives no argument.
void AppendProduct(String& text, List<String>& args, const String& product)
{
    text += " -p ";
    text += product;
    const String value = WithoutBlanks(product);
    if (value.IsEmpty()) return;
    args.Append("-p");
    args.Append(value);
}

/// Q + text + Q.
String Quoted(const String& text)
{
    String out(kQuote);
    out += text;
    out += kQuote;
    return out;
}

/// The executable handed as a C text; null is the empty text.
String ExecutableText(const char* executable) { return String(executable != nullptr ? executable : ""); }

/// "file_orig_.ext" / "file_edit_.ext" beside `path`.
String SiblingName(const String& path, const char* tag)
{
    return path.StripExtension() + tag + "." + path.Extension();
}

/// Writes `text` + line end; the stream records any failure.
void WriteLine(std::ofstream& out, const String& text)
{
    out.write(text.CStr(), text.Length());
    out.put('\n');
}

/// Closes the edited file; 0 when every write to it reached it, else the system's error number,
/// with a logged warning. A file cut short is removed: it is not the text that was meant.
int CloseWritten(std::ofstream& out, const String& path)
{
    errno = 0;
    out.close();
    if (!out.fail()) return 0;
    const int errorNumber = errno != 0 ? errno : EIO;
    LogWarning("Error writing file: %s", Printable(path).CStr());
    RemoveFile(path);
    return errorNumber;
}

/// Puts the edited file in the place of `target` through the atomic write, then removes it: the
/// target holds the whole edited text or is as it was, and the edited file stays when the copy
/// fails. 0 on success, else the system's error number (logged).
int ReplaceByEdited(const String& edited, const String& target)
{
    if (const int errorNumber = CopyFileReplacing(edited, target)) return errorNumber;
    RemoveFile(edited);
    return 0;
}

}  // namespace

AnsysRunFileError::AnsysRunFileError(const KTools::String& fileName, int errorNumber)
    : KTools::ExceptBase(kCode, fileName), errorNumber_(errorNumber)
{
    reason = KTools::SystemErrorText(errorNumber);
}

bool IsSafeAnsysName(const KTools::String& name)
{
    if (name.IsEmpty()) return false;
    const int length = name.Length();
    for (int i = 0; i < length; ++i)
        if (!IsNameCharacter(name.CharAt(i))) return false;
    return true;
}

List<String> SplitAnsysCommandLine(const KTools::String& commandLine)
{
    // one splitter for the whole system: the platform layer's
    List<String> args;
    for (const auto& word : KTools::SplitCommandLine(commandLine.CStr())) args.Append(String(word.c_str(), word.size()));
    return args;
}

void BuildAnsysCommandLine(const KTools::String& deckName, AnsysOutOptions& options)
{
    const String deck = Normalized(deckName);
    options.command = String();
    options.command_args.Clear();
    if (deck.IsEmpty()) return;

    // Only the last extension goes, with or without the directory: "plate.v2.cdb" runs
    // plate.v2.cdb either way (dropping the base name's extension too would name plate.cdb).
    const String path = options.include_path ? deck : deck.FileName();
    const String name = path.StripExtension();
    if (!PathFits(deck) || !PathFits(name + ".cdb") || !PathFits(options.executable)) return;

    String text;
    List<String> args;
    if (!options.executable.IsEmpty() && options.executable.CharAt(0) == kQuote) text = options.executable;
    else text = Quoted(options.executable);
    AppendExecutable(args, options.executable);

    text += " -b";
    args.Append("-b");

    if (!WithoutBlanks(options.license).IsEmpty()) AppendProduct(text, args, options.license);

    const struct {
        const char* option;
        int value;
        int above;
    } sizes[] = {{"-m", options.total_mem, 0}, {"-db", options.db_mem, 0}, {"-np", options.num_procs, 1}};
    for (const auto& size : sizes) {
        if (size.value <= size.above) continue;
        text += " ";
        text += size.option;
        text += " ";
        text += String(size.value);
        args.Append(size.option);
        args.Append(String(size.value));
    }

    if (options.use_mpi) {
        text += " -dis";
        args.Append("-dis");
        const char* library = nullptr;
        switch (options.mpi_lib) {
        case 3: library = "openmpi"; break;
        case 2: library = "intelmpi"; break;
        case 1: library = "pcmpi"; break;
        default: break;
        }
        if (library != nullptr) {
            text += " -mpi ";
            text += library;
            args.Append("-mpi");
            args.Append(library);
        }
    } else {
        text += " -smp";
        args.Append("-smp");
    }

    if (options.add_usercmd) {
        text += " ";
        text += options.usercmd;
        args.AppendList(SplitAnsysCommandLine(options.usercmd));
    }

    if (options.set_jobname > 0) {
        const String job = options.set_jobname == 1        ? name
                           : options.jobname.IsEmpty() ? String("file")
                                                       : options.jobname;
        text += " -j ";
        text += job;
        args.Append("-j");
        args.Append(job);
    }

    text += " -i " + Quoted(name + ".cdb") + " -o " + Quoted(name + ".out");
    args.Append("-i");
    args.Append(name + ".cdb");
    args.Append("-o");
    args.Append(name + ".out");

    options.command = text;
    options.command_args = args;
}

void UpdateAnsysCommandLine(KTools::String& command, bool fullPath, const KTools::String& deckName)
{
    const String deck = Normalized(deckName);
    if (command.IsEmpty()) return;
    if (!PathFits(deck)) return;

    const String stem = (fullPath ? deck : deck.FileName()).StripExtension();
    const String inputOption = "-i " + Quoted(stem + ".cdb");
    const String outputOption = "-o " + Quoted(stem + ".out");

    // Each option found is replaced, and the old file name after it consumed up to and including
    // the first "<ext>" + Q or "<ext> " (the rest of the line when neither follows).
    struct Option {
        const char* flag;
        const String* replacement;
        String endQuoted;
        String endBlank;
    };
    const Option replaced[] = {{"-i ", &inputOption, String(".cdb\""), String(".cdb ")},
                               {"-o ", &outputOption, String(".out\""), String(".out ")}};

    const std::string line(command.CStr());
    String updated;
    std::size_t at = 0;
    while (at < line.size()) {
        const Option* found = nullptr;
        for (const Option& option : replaced)
            if (line.compare(at, 3, option.flag) == 0) found = &option;
        if (found == nullptr) {
            updated += line[at];
            ++at;
            continue;
        }
        updated += *found->replacement;
        updated += ' ';
        const std::size_t from = at + 3;
        const std::size_t quoted = line.find(found->endQuoted.CStr(), from);
        const std::size_t blank = line.find(found->endBlank.CStr(), from);
        const std::size_t end = quoted < blank ? quoted : blank;
        at = end == std::string::npos ? line.size() : end + 5;
    }
    if (updated.Find(String("-o ")) < 0) updated += " " + outputOption;
    command = updated;
}

void WriteDbConvertMacro(const KTools::String& dbFile, const char* executable, const KTools::String& product,
                         KTools::String& command)
{
    List<String> args;
    WriteDbConvertMacro(dbFile, executable, product, command, args);
}

void WriteDbConvertMacro(const KTools::String& dbFileName, const char* executable, const KTools::String& product,
                         KTools::String& command, KTools::List<KTools::String>& commandArgs)
{
    const String dbFile = Normalized(dbFileName);
    command = String();
    commandArgs.Clear();
    const String program = ExecutableText(executable);
    if (!PathFits(dbFile) || !PathFits(program)) return;

    const String base = dbFile.BaseName();
    if (!NameAccepted(base)) return;
    // "resum" names the extension; on a file system that tells letter case apart it must be the
    // file's own spelling of "db".
    const String extension = dbFile.Extension();
    const String resumeExtension = extension.ToLower() == "db" ? extension : String("db");

    const String directory = dbFile.DirName();
    const String macroPath =
        directory.IsEmpty() ? String("dbconv.mac") : String(KTools::JoinPath(directory.CStr(), "dbconv.mac").c_str());
    if (!PathFits(macroPath)) return;

    String macro;
    macro += "/BATCH,LIST\n";
    macro += "/FILNAME,'" + base + "',0\n";
    macro += "resum," + base + "," + resumeExtension + "\n";
    macro += "/PREP7\n";
    macro += "cdwrite,db," + base + ",cdb\n";
    macro += "FINI\n";
    macro += "/EXIT,NOSAVE\n";
    macro += "\n";
    {
        if (!NoLinkAt(macroPath)) return;
        std::ofstream out;
        if (NothingButAFileAt(macroPath)) out.open(macroPath.CStr(), std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            LogWarning("Cannot write file: %s", Printable(macroPath).CStr());
            return;
        }
        out.write(macro.CStr(), macro.Length());
        out.close();
        if (out.fail()) {
            // A macro cut short must not be left for a later run.
            LogWarning("Cannot write file: %s", Printable(macroPath).CStr());
            RemoveFile(macroPath);
            return;
        }
    }

    String text = Quoted(program) + " -b";
    List<String> args;
    AppendExecutable(args, program);
    args.Append("-b");
    if (!product.IsEmpty()) AppendProduct(text, args, product);
    text += " -i " + Quoted("dbconv.mac") + " -o " + Quoted("dbconv.out") + " ";
    args.Append("-i");
    args.Append("dbconv.mac");
    args.Append("-o");
    args.Append("dbconv.out");
    command = text;
    commandArgs = args;
}

void EditWorkbenchInput(const KTools::String& datFile, const char* executable, const KTools::String& product,
                        KTools::String& command)
{
    List<String> args;
    EditWorkbenchInput(datFile, executable, product, command, args);
}

void EditWorkbenchInput(const KTools::String& datFileName, const char* executable, const KTools::String& product,
                        KTools::String& command, KTools::List<KTools::String>& commandArgs)
{
    const String datFile = Normalized(datFileName);
    command = String();
    commandArgs.Clear();
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Editing .dat file to comment /eof,"));
    KTools::Logger::Instance().Warning("%s", KTools::Translate("turn off solve commands, and add lswrite"));

    const String program = ExecutableText(executable);
    const String stem = datFile.StripExtension();
    const String extension = datFile.Extension();
    const String original = SiblingName(datFile, "_orig_");
    const String edited = SiblingName(datFile, "_edit_");
    // The deck ANSYS writes must be the one the caller then reads: <dir>/<base name of the
    // .dat file>.cdb, so the job keeps every inner dot of that base name.
    const String job = stem.FileName();
    // Check everything before a file is touched: a refused run leaves no trace.
    if (!PathFits(datFile) || !PathFits(original) || !PathFits(stem + ".out") || !PathFits(program)) return;
    if (!NameAccepted(job)) return;

    if (!InputFileAt(datFile)) return;
    std::ifstream in(datFile.CStr(), std::ios::binary);
    if (!in.is_open()) return;
    // The edited file cannot be created where something other than a file stands: found out
    // before the input is copied, so the refused run leaves no trace.
    if (!NoLinkAt(edited) || !NothingButAFileAt(edited)) return;
    if (!NoLinkAt(original) || CopyFileReplacing(datFile, original) != 0) return;

    std::ofstream out(edited.CStr(), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return;
    KTools::FileIterator lines(in, 0);
    long long loadStep = 1;
    for (;;) {
        lines.ReadLine();
        if (lines.NumValues() == 0) break;  // lines without fields are passed over: this is the end
        const String line = lines.Line();
        if (BeginsWith(line, "/eof")) {
            WriteLine(out, "!" + line);
        } else if (BeginsWith(line, "_lsnum")) {
            WriteLine(out, String(("_lsnum=" + std::to_string(loadStep)).c_str()));
        } else if (BeginsWith(line, "solv")) {
            if (loadStep == 1) {
                WriteLine(out, "allsel,all,all");
                WriteLine(out, "cdwrite,db," + job + ",cdb");
            }
            WriteLine(out, String(("lswrite," + std::to_string(loadStep)).c_str()));
            ++loadStep;
            WriteLine(out, "!" + line);
        } else {
            WriteLine(out, line);
        }
    }
    in.close();
    if (CloseWritten(out, edited) != 0) return;
    if (ReplaceByEdited(edited, datFile) != 0) return;

    // The input option names the file itself: STEM.dat, in the file's own
    // letter case on a file system that tells case apart.
    const String input = extension.IsEmpty() ? stem + ".dat" : stem + "." + extension;
    String text = Quoted(program) + " -b";
    List<String> args;
    AppendExecutable(args, program);
    args.Append("-b");
    if (!product.IsEmpty()) AppendProduct(text, args, product);
    text += " -j " + job + " -i " + Quoted(input) + " -o " + Quoted(stem + ".out");
    args.Append("-j");
    args.Append(job);
    args.Append("-i");
    args.Append(input);
    args.Append("-o");
    args.Append(stem + ".out");
    command = text;
    commandArgs = args;
}

void AppendLoadStepFiles(const KTools::String& cdbFileName, KTools::List<KTools::String>& loadStepFiles)
{
    const String cdbFile = Normalized(cdbFileName);
    loadStepFiles.Clear();
    const String stem = cdbFile.StripExtension();
    const String original = SiblingName(cdbFile, "_orig_");
    const String edited = SiblingName(cdbFile, "_edit_");
    if (!PathFits(cdbFile) || !PathFits(original)) return;

    for (int step = 1;; ++step) {
        const String name = stem + (step < 10 ? ".s0" : ".s") + String(step);
        if (!CanRead(name)) break;
        loadStepFiles.Append(name);
    }
    // Each name follows "/input," in an APDL line.
    for (const String& name : loadStepFiles) {
        if (IsSafeAnsysPath(name)) continue;
        LogWarning("Load-step file name refused for the ANSYS commands: \"%s\" (only letters, digits, '_', '.', '-' "
                   "and '/' are accepted); deck left unchanged",
                   Printable(name).CStr());
        return;
    }

    if (!InputFileAt(cdbFile)) return;
    std::ifstream in(cdbFile.CStr(), std::ios::binary);
    if (!in.is_open()) return;
    if (!NoLinkAt(edited) || !NothingButAFileAt(edited)) return;
    if (!NoLinkAt(original)) return;
    if (const int errorNumber = CopyFileReplacing(cdbFile, original)) throw AnsysRunFileError(original, errorNumber);

    errno = 0;
    std::ofstream out(edited.CStr(), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        const int errorNumber = errno != 0 ? errno : EIO;
        LogWarning("Cannot write file: %s", Printable(edited).CStr());
        throw AnsysRunFileError(edited, errorNumber);
    }
    KTools::FileIterator lines(in, 0);
    bool endsWithFinish = false;
    for (;;) {
        lines.ReadLine();
        if (lines.NumValues() == 0) break;  // lines without fields are passed over: this is the end
        const String line = lines.Line();
        WriteLine(out, line);
        endsWithFinish = BeginsWith(line, "fini");
    }
    in.close();
    if (loadStepFiles.Count() > 0) {
        if (!endsWithFinish) WriteLine(out, "finish");
        WriteLine(out, "/solu");
        for (const String& name : loadStepFiles) {
            WriteLine(out, "/input," + name);
            WriteLine(out, "solve");
        }
        WriteLine(out, "finish");
    }
    if (const int errorNumber = CloseWritten(out, edited)) throw AnsysRunFileError(edited, errorNumber);
    // The deck is the user's: a failed replacement leaves it whole, and the run is told.
    if (const int errorNumber = ReplaceByEdited(edited, cdbFile)) throw AnsysRunFileError(cdbFile, errorNumber);
}
