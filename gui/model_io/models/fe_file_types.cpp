/*
 * Supplies the fixed table of file chooser patterns, checks a chosen file's extension against its
 * file type, and turns the file into one that can be read as a model. ConvertChosenFile lets
 * ConversionFor pick the conversion, then hands over to ConvertAnsys or RunAprepro, or returns the
 * chosen file as it is. An ANSYS run works on a copy in a PrivateFolder, so its results must be
 * copied out by PlaceOutputs before that folder goes out of scope. The aprepro run names its
 * output beside the input directly. Errors thrown as KTools::ExceptBase by the runs come back as a
 * status with a reason, and the pattern table is the only data kept between calls.
 */
#include "gui/model_io/models/fe_file_types.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/deck_code_wrapper.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "translators/ansys/ansys_run.hpp"

using KTools::List;
using KTools::String;

namespace KelModelIo {

namespace {

FePatternType Type(const char* name, std::initializer_list<const char*> extensions)
{
    FePatternType type;
    type.name = String(name);
    for (const char* extension : extensions) type.extensions.Append(String(extension));
    return type;
}

FePatternRow Row(PatternForm form, std::initializer_list<FePatternType> types)
{
    FePatternRow row;
    row.form = form;
    for (const FePatternType& type : types) row.types.Append(type);
    return row;
}

// The first "%s" of a translated text replaced by `value`, joined rather than formatted so that a
// long extension is never cut; a text without "%s" gets the value after a blank.
String FillPlaceholder(const String& text, const String& value)
{
    // A negative position means "%s" is absent. Position 0 is a valid match, so the test has to be
    // "< 0" and not "<= 0".
    const int at = text.Find(String("%s"));
    if (at < 0) return text + " " + value;
    // The "+ 2" steps over the two characters of "%s"; later "%s" marks stay in the text as they
    // are.
    return text.Substring(0, at) + value + text.Substring(at + 2, -1);
}

// Compares whole strings exactly, so the caller must pass lower case and no leading dot: "cdb"
// matches, "CDB" and ".cdb" do not.
bool OneOf(const String& lower, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices)
        if (lower == choice) return true;
    return false;
}

}  // namespace

const std::array<FePatternRow, kFilePatternCount>& FilePatternRows()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Rows are found by position alone: their order must follow FilePatternIndex, and
    // a new row needs its index and kFilePatternCount changed with it.
    static const std::array<FePatternRow, kFilePatternCount> rows = {
        Row(PatternForm::kNameLines, {Type("ANSYS", {"cdb"}), Type("ANSYS WB", {"dat"}), Type("ANSYS DB", {"db"})}),
        Row(PatternForm::kFilesLines, {Type("ABAQUS", {"inp"})}),
        Row(PatternForm::kNameLines, {Type("NASTRAN", {"bdf", "nas", "dat"})}),
        Row(PatternForm::kNameLines, {Type("Sierra", {"i"})}),
        Row(PatternForm::kFilesLines, {Type("Oxbolt", {"h5"})}),
        Row(PatternForm::kNameLines, {Type("ANSYS", {"s*"})}),
        Row(PatternForm::kNameLines, {Type("ANSYS", {"cdb"})}),
    };
    return rows;
}

int PatternIndexOfFileType(int fileType)
{
    // Rows 5 and 6, the load-step and global-local patterns, belong to no file type and are
    // reached only through their own indexes. Callers must test for -1 before indexing the table.
    switch (fileType) {
    case kFileAnsys: return kPatternAnsys;
    case kFileAbaqus: return kPatternAbaqus;
    case kFileNastran: return kPatternNastran;
    case kFileSierra: return kPatternSierra;
    case kFileOxbolt: return kPatternOxbolt;
    default: return -1;
    }
}

List<String> PatternLines(const String& patternText)
{
    List<String> lines;
    // Skipping empty pieces means a newline at the end of the text, or two in a row, adds no blank
    // entry.
    for (const String& line : patternText.Split('\n'))
        if (!line.IsEmpty()) lines.Append(line);
    return lines;
}

String PatternOfLine(const String& line)
{
    const std::string text(line.CStr());
    // Searching from the end picks the last pair, so parentheses inside the name do no harm. For
    // "ANSYS (*.cdb,*.CDB)" open is 6 and close is 18, which gives the 11 characters from position
    // 7: "*.cdb,*.CDB". An empty pair "()" gives an empty string, not "*".
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return String("*");
    return String(text.substr(open + 1, close - open - 1).c_str());
}

bool ExtensionPasses(int fileType, const String& extension)
{
    // The extension is expected without its dot. An empty one fails for the three listed types, so
    // a file with no extension raises the question there.
    const String lower = extension.ToLower();
    switch (fileType) {
    case kFileAnsys: return OneOf(lower, {"cdb", "dat", "db"});
    case kFileAbaqus: return OneOf(lower, {"inp"});
    case kFileNastran: return OneOf(lower, {"bdf", "nas", "dat"});
    default: return true;
    }
}

ExtensionQuestion ExtensionMismatch(int fileType, const String& extension, const String& fileSelected)
{
    ExtensionQuestion question;
    // A passing extension returns the question with its title still empty, which is how callers
    // see that there is nothing to ask.
    if (ExtensionPasses(fileType, extension)) return question;
    const char* title = nullptr;
    const char* format = nullptr;
    switch (fileType) {
    case kFileAnsys:
        title = "Expecting ANSYS .cdb file";
        format = "Expecting ANSYS .cdb file %s";
        break;
    case kFileAbaqus:
        title = "Expecting ABAQUS .inp file";
        format = "Expecting ABAQUS .inp file %s";
        break;
    case kFileNastran:
        title = "Expecting NASTRAN file";
        format = "Expecting NASTRAN .bdf, .nas, or .dat file %s";
        break;
    // Types without a list of extensions have already passed above; this return keeps null
    // pointers from reaching Translate if a type is added to ExtensionPasses but not here.
    default: return question;
    }
    question.title = String(KTools::Translate(title));
    // With extension "txt" and " file selected", the untranslated ANSYS text becomes "Expecting
    // ANSYS .cdb file txt file selected".
    question.text = FillPlaceholder(String(KTools::Translate(format)), extension + fileSelected);
    return question;
}

MeshFileSettings ReadMeshFileSettings()
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    // The fresh struct already holds the defaults, and each read passes its own field as the
    // fallback, so the defaults are written down only in MeshFileSettings.
    MeshFileSettings values;
    values.doCheckMesh = settings.ReadBool("prog_defs", "do_check_mesh", values.doCheckMesh);
    values.ansysExecutable = settings.ReadString("kel_ansys", "executable", values.ansysExecutable);
    values.ansysLicense = settings.ReadString("kel_ansys", "license", values.ansysLicense);
    values.runAprepro = settings.ReadBool("kel_sierra", "run_aprepro", values.runAprepro);
    values.apreproProgram = settings.ReadString("kel_sierra", "aprepro", values.apreproProgram);
    return values;
}

ConversionKind ConversionFor(int fileType, const String& chosenFile, const MeshFileSettings& settings)
{
    // For ANSYS the extension decides, in any letter case: "part.DB" is a database, "part.dat" a
    // Workbench input, and "part.cdb" or anything else is read as it stands.
    if (fileType == kFileAnsys) {
        const String lower = chosenFile.Extension().ToLower();
        if (lower == "db") return ConversionKind::kAnsysDatabase;
        if (lower == "dat") return ConversionKind::kAnsysWorkbench;
        return ConversionKind::kNone;
    }
    // For SIERRA the setting alone decides; the file's extension is not looked at.
    if (fileType == kFileSierra && settings.runAprepro) return ConversionKind::kAprepro;
    return ConversionKind::kNone;
}

String ApreproOutputName(const String& chosenFile)
{
    return chosenFile.StripExtension() + ".a." + chosenFile.Extension();
}

List<String> ApreproArguments(const String& program, const String& chosenFile, const String& outputName)
{
    List<String> args;
    args.Append(program);
    args.Append(chosenFile);
    args.Append(outputName);
    return args;
}

String ConvertedDeckName(const String& chosenFile)
{
    // The empty folder is handled apart because joining it with "/" would turn a bare "part.db"
    // into "/part.cdb" at the root instead of "part.cdb".
    const String folder = chosenFile.DirName();
    const String base = chosenFile.BaseName() + ".cdb";
    return folder.IsEmpty() ? base : folder + "/" + base;
}

namespace {

namespace fs = std::filesystem;

String Text(const fs::path& path) { return String(path.generic_string().c_str()); }

fs::path PathOf(const String& text) { return fs::path(std::string(text.CStr())); }

// A folder of its own under the system's temporary folder, removed with everything in it when the
// conversion is over, whichever way it ends.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) return;
        // mkdtemp overwrites the six X characters in place, so it needs this writable string. The
        // folder it creates has a new unique name and is open to its owner only.
        std::string pattern = (base / "kel_convert_XXXXXX").string();
        // The path is set only once the folder exists. Made() and the destructor both rely on
        // this: an empty path means there is nothing to remove.
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    // Copying is barred because two objects holding one path would both remove it, the first while
    // the other may still be using it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        if (path.empty()) return;
        // The error code form reports failure without a filesystem exception, which matters in a
        // destructor that may run while another exception unwinds.
        std::error_code error;
        fs::remove_all(path, error);
    }
    bool Made() const { return !path.empty(); }

    fs::path path;
};

// Leaves modelFileName empty, so a caller must look at the status before reading a model. The
// folder name is passed on only by failures that come after the folder was made.
ConversionResult Failure(ConversionStatus status, const String& reason, const String& workFolder = String())
{
    ConversionResult result;
    result.status = status;
    result.reason = reason;
    result.workFolder = workFolder;
    return result;
}

// Runs a prepared ANSYS command in the private folder through the ANSYS wrapper, which checks its
// exit and its listing. Empty on success, else why it failed.
String RunAnsys(const String& command, const List<String>& args, const String& jobFile)
{
    std::unique_ptr<KCore::CodeWrapper> wrapper = KCore::CodeWrapper::Create(KCore::kModelAnsys);
    // A dynamic_cast of a null pointer gives null, so the one test below covers both a missing
    // wrapper and one of another type.
    auto* ansys = dynamic_cast<KCore::DeckCodeWrapper*>(wrapper.get());
    if (ansys == nullptr) return String("no ANSYS code wrapper in this build");
    try {
        if (!ansys->ExecuteArgs(command, args, jobFile, false, false, String(), true, false))
            return String("ANSYS could not be run: ") + (args.Count() > 0 ? args[0] : command);
    } catch (const KTools::ExceptBase& e) {
        return String::Format("Error %d: ", e.Code()) + e.Message();
    }
    return String();
}

// Whether the deck holds an "/input," line for each load-step file (the fold refuses names that
// cannot stand in a command and then leaves the deck as it was).
bool DeckInputs(const String& deck, const List<String>& loadStepFiles)
{
    std::ifstream in(deck.CStr(), std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The newline in the searched text makes the name match to its end; without it, a line for
    // "part.s100" would also count as the one for "part.s10". A single missing name makes the
    // answer false.
    for (const String& name : loadStepFiles)
        if (text.find("/input," + std::string(name.CStr()) + "\n") == std::string::npos) return false;
    return true;
}

struct Placement {
    fs::path from;
    fs::path to;
};

// Copies each converted file beside the chosen one, each whole or not at all (a file it replaces
// stays as it was when its copy fails). A file already there is replaced only when `askReplace`
// says yes; one "no" copies nothing at all.
ConversionStatus PlaceOutputs(const List<Placement>& placements, const ReplaceQuestion& askReplace, String& reason)
{
    // All questions are asked before the first copy. Merging the two loops would let a "no" to the
    // second file come after the first was already replaced.
    for (const Placement& placement : placements) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file and is asked about.
        if (!fs::exists(fs::symlink_status(placement.to, error))) continue;
        // An empty askReplace counts as "no": without a question to ask, nothing existing is
        // replaced.
        if (!askReplace || !askReplace(Text(placement.to))) {
            reason = String("kept the existing file ") + Text(placement.to);
            return ConversionStatus::kDeclined;
        }
    }
    for (const Placement& placement : placements) {
        std::error_code error;
        // A link standing in the place is replaced, never written through.
        if (fs::is_symlink(fs::symlink_status(placement.to, error))) fs::remove(placement.to, error);
        if (!KTools::AtomicFile::CopyFile(placement.from.string(), placement.to.string())) {
            reason = String("cannot write ") + Text(placement.to) + ": " + KTools::SystemErrorText(errno);
            return ConversionStatus::kFailed;
        }
    }
    return ConversionStatus::kConverted;
}

ConversionResult ConvertAnsys(ConversionKind kind, const String& chosenFile, const MeshFileSettings& settings,
                              const ReplaceQuestion& askReplace)
{
    std::error_code error;
    // The absolute path gives the later outputs a definite folder even when the chosen name is
    // relative.
    const fs::path chosen = fs::absolute(PathOf(chosenFile), error);
    if (error || !fs::is_regular_file(chosen, error))
        return Failure(ConversionStatus::kNoCommand, String("cannot open ") + chosenFile);

    // Lives until this function returns, by whichever return, so the folder is already gone when
    // the caller reads workFolder.
    PrivateFolder folder;
    if (!folder.Made()) return Failure(ConversionStatus::kFailed, String("cannot make a temporary folder"));
    const String workFolder = Text(folder.path);
    // The copy keeps the chosen file's name, since the outputs looked for below are built from the
    // same base name.
    const fs::path copy = folder.path / chosen.filename();
    fs::copy_file(chosen, copy, error);
    if (error) return Failure(ConversionStatus::kFailed, String("cannot copy ") + Text(chosen), workFolder);

    const std::string program(settings.ansysExecutable.CStr());
    String command;
    List<String> args;
    String jobFile;
    // Both preparing functions get the copy's path and fill command and args. They differ in the
    // job file: the macro dbconv.mac for a database, the input copy itself for Workbench.
    if (kind == ConversionKind::kAnsysDatabase) {
        WriteDbConvertMacro(Text(copy), program.c_str(), settings.ansysLicense, command, args);
        jobFile = Text(folder.path / "dbconv.mac");
    } else {
        EditWorkbenchInput(Text(copy), program.c_str(), settings.ansysLicense, command, args);
        jobFile = Text(copy);
    }
    // An empty command or argument list is the sign that the preparation was refused, so ANSYS is
    // not started.
    if (command.IsEmpty() || args.Count() == 0)
        return Failure(ConversionStatus::kNoCommand, String("the conversion of ") + chosenFile + " was refused",
                       workFolder);

    std::cout << (kind == ConversionKind::kAnsysDatabase ? "run ANSYS to convert the db file to cdb"
                                                         : "run ANSYS to convert the WB dat file to cdb")
              << std::endl;
    const String failed = RunAnsys(command, args, jobFile);
    if (!failed.IsEmpty()) return Failure(ConversionStatus::kFailed, failed, workFolder);

    // ANSYS names what it writes after the file's base name.
    const std::string base(chosenFile.BaseName().CStr());
    List<Placement> placements;
    // The deck must stay the first entry: the check for a written deck and the model file name
    // both use placements[0].
    placements.Append(Placement{folder.path / (base + ".cdb"), PathOf(ConvertedDeckName(Text(chosen)))});
    if (kind == ConversionKind::kAnsysWorkbench) {
        // Numbers have at least two digits: step 9 is ".s09", step 10 is ".s10", step 100 is
        // ".s100". The count ends at the first number without a file, so files after a gap are not
        // picked up.
        for (int step = 1;; ++step) {
            const std::string extension = (step < 10 ? ".s0" : ".s") + std::to_string(step);
            const fs::path written = folder.path / (base + extension);
            if (!fs::is_regular_file(written, error)) break;
            placements.Append(Placement{written, chosen.parent_path() / (base + extension)});
        }
    }
    // Tested before PlaceOutputs so that the user is not asked about replacing files when there is
    // no deck to put there.
    if (!fs::is_regular_file(placements[0].from, error))
        return Failure(ConversionStatus::kFailed, String("ANSYS wrote no deck ") + Text(placements[0].from),
                       workFolder);

    String reason;
    const ConversionStatus placed = PlaceOutputs(placements, askReplace, reason);
    if (placed != ConversionStatus::kConverted) return Failure(placed, reason, workFolder);

    ConversionResult result;
    result.status = ConversionStatus::kConverted;
    result.workFolder = workFolder;
    result.modelFileName = Text(placements[0].to);
    if (kind == ConversionKind::kAnsysWorkbench) {
        try {
            // Comes after the placing, so it works on the deck beside the chosen file and not on
            // the one in the private folder. It also fills the list of load-step files.
            AppendLoadStepFiles(result.modelFileName, result.loadStepFiles);
        } catch (const AnsysRunFileError& e) {
            // The deck is whole as ANSYS wrote it, without the solution of its load steps.
            return Failure(ConversionStatus::kFailed,
                           String("cannot write ") + e.FileName() + ": " + e.reason + "; " + result.modelFileName +
                               " is as ANSYS wrote it, without its load steps",
                           workFolder);
        }
        // With no load-step files there is nothing left to read separately, so the answer is true.
        // Otherwise the deck is read back, because a fold that refused the names leaves it
        // unchanged without throwing.
        result.loadStepsFolded = result.loadStepFiles.Count() == 0 || DeckInputs(result.modelFileName, result.loadStepFiles);
    }
    return result;
}

ConversionResult RunAprepro(const String& chosenFile, const MeshFileSettings& settings)
{
    std::error_code error;
    // The run starts in the program's folder: the files it is given must not depend on where it
    // was started from.
    const String chosen = Text(fs::absolute(PathOf(chosenFile), error));
    if (error) return Failure(ConversionStatus::kNoCommand, String("cannot open ") + chosenFile);
    String program = settings.apreproProgram;
    // A name with a slash, such as "tools/aprepro", would point elsewhere once the run changes
    // folder, so it is made absolute. A bare "aprepro" is passed on unchanged.
    if (program.Find('/') >= 0) program = Text(fs::absolute(PathOf(program), error));
    // Built from the absolute name, so the output is absolute too and lands beside the input
    // whatever folder the run starts in.
    const String output = ApreproOutputName(chosen);
    try {
        const KCore::CodeWrapper::ProgramEnd end =
            KCore::CodeWrapper::RunInJobDirectory(program, ApreproArguments(program, chosen, output), String());
        if (end.signal != 0 || end.exitStatus != 0)
            return Failure(ConversionStatus::kFailed, program + String::Format(" ended with status %d, signal %d",
                                                                                end.exitStatus, end.signal));
    } catch (const KTools::ExceptBase& e) {
        return Failure(ConversionStatus::kFailed, String::Format("Error %d: ", e.Code()) + e.Message());
    }
    // An exit status of 0 is not enough: the output must also be there as a regular file before
    // its name is given out as the model.
    if (!fs::is_regular_file(PathOf(output), error))
        return Failure(ConversionStatus::kFailed, program + " wrote no " + output);
    ConversionResult result;
    result.status = ConversionStatus::kConverted;
    result.modelFileName = output;
    return result;
}

}  // namespace

ConversionResult ConvertChosenFile(int fileType, const String& chosenFile, const MeshFileSettings& settings,
                                   const ReplaceQuestion& askReplace)
{
    const ConversionKind kind = ConversionFor(fileType, chosenFile, settings);
    switch (kind) {
    case ConversionKind::kAnsysDatabase:
    case ConversionKind::kAnsysWorkbench: return ConvertAnsys(kind, chosenFile, settings, askReplace);
    case ConversionKind::kAprepro: return RunAprepro(chosenFile, settings);
    case ConversionKind::kNone: break;
    }
    // The default status is kNotNeeded, so only the file name has to be set when no conversion
    // applies.
    ConversionResult result;
    result.modelFileName = chosenFile;
    return result;
}

}  // namespace KelModelIo
