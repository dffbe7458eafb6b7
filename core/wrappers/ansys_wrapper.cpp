// The ANSYS wrapper: solver execution, model and results reading, the analysis run.
#include "core/wrappers/ansys_wrapper.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/timers.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/ansys_run.hpp"
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/contour_integral_readers.hpp"
#include "translators/results/dtp_results_reader.hpp"

// The listing readers with a file name are the results library's own (their warnings name it).
bool ReadAnsysCintResults(std::istream& in, KTools::List<int>& nodeIds, KTools::List<KTools::List<double>>& values,
                          const KTools::String&)
{
    // The file name is the only thing that tells the two overloads apart. Dropping it here makes
    // this call reach the three-argument reader instead of calling itself again.
    return ReadAnsysCintResults(in, nodeIds, values);
}

namespace KCore {

using KTools::List;
using KTools::String;
namespace P = KParams;
using namespace WrapperSupport;

namespace {

namespace fs = std::filesystem;

// Each result type code is a separate power of two (4, 8, 16). They are passed to HasResultType
// with 0 as the second argument and must stay in step with the codes the results store uses.
constexpr int kTemperatureType = 4;
constexpr int kContactPressureType = 8;
constexpr int kPressureType = 16;

// Copies by length and not up to a terminator, so a null character inside the text does not cut it
// short.
std::string Std(const String& s) { return std::string(s.CStr(), static_cast<std::size_t>(s.Length())); }
String Str(const std::string& s) { return String(s.c_str(), s.size()); }

// Fields of a line split at blanks and tabs.
List<std::string> Fields(const std::string& line)
{
    // A carriage return also separates fields, so a line from a file with Windows line ends leaves
    // none on its last field: " a  b\r" gives "a" and "b". A blank line gives an empty list, which
    // is why callers test Count() before they index.
    List<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Trailing blanks bring i to the end of the line here. Without this exit an empty field
        // would be appended after the last real one.
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        out.Append(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Works on its own copy and changes only the letters a to z, so the result does not depend on the
// locale.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A field read as a whole decimal integer.
bool ReadInt(const std::string& s, long& value)
{
    // On each failing path `value` keeps what the caller put there; it is written only once the
    // whole text has proved to be a number.
    if (s.empty()) return false;
    // A sign moves the start to the second character, and the check that follows refuses a sign
    // with no digits after it.
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Tested before the multiplication, so v is at most 100000000 when a digit is added. The
        // largest result is 1000000009, which fits even where long has 32 bits.
        if (v > 100000000L) return false;
        v = v * 10 + (s[i] - '0');
    }
    value = s[0] == '-' ? -v : v;
    return true;
}

// The listing of an analysis run: ANSYS's license failure or a non-zero error count. `finished`:
// the listing tells how the run ended (that failure, or the error count ANSYS prints last).
bool ListingReportsError(std::istream& in, bool& finished)
{
    // Reset first, so a listing that is empty or breaks off early comes back as not finished,
    // whatever the caller's variable held.
    finished = false;
    std::string line;
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        // The count is tested first because the fields after it are indexed directly. A shorter
        // line fails here before f[3] is touched.
        if (f.Count() >= 4 && Upper(f[0]) == "ANSYS" && Upper(f[1]) == "LICENSE" && Upper(f[2]) == "MANAGER" &&
            Upper(f[3]) == "ERROR:") {
            // A licence failure counts as a finished listing as well as an error, so ExecuteArgs
            // reports it as an ANSYS error and not as a run that stopped without saying how.
            finished = true;
            return true;
        }
        // Only the first 11 characters of the fifth field are compared, so a sign attached to the
        // word does no harm. "NUMBER OF ERROR MESSAGES ENCOUNTERED= 2" splits into six fields, and
        // the sixth gives the count 2.
        if (f.Count() >= 6 && Upper(f[0]) == "NUMBER" && Upper(f[1]) == "OF" && Upper(f[2]) == "ERROR" &&
            Upper(f[3]) == "MESSAGES" && Upper(f[4]).compare(0, 11, "ENCOUNTERED") == 0) {
            long n = 0;
            // A count that cannot be read leaves `finished` as it was, and the search goes on with
            // the next line.
            if (!ReadInt(f[5], n)) continue;
            finished = true;
            // A count of zero marks the listing as finished but does not end the scan, so a later
            // non-zero count in the same listing still reports an error.
            if (n > 0) return true;
        }
    }
    return false;
}

// Both outcomes here are warnings only: a missing or unsuitable mesh does not throw, and the run
// goes on. The file has a fixed name and is looked for beside the job file, or in the current
// directory when the job file has no path.
void CheckVolumeMesh(const String& job_file)
{
    auto& log = KTools::Logger::Instance();
    const String dir = job_file.DirName();
    const String name = dir.IsEmpty() ? String("volume_mesh_from_surface_mesh.cdb")
                                      : dir + "/volume_mesh_from_surface_mesh.cdb";
    std::ifstream in(name.CStr());
    if (!in) {
        log.Warning("%s", KTools::Translate("ANSYS volume_mesh_from_surface_mesh.cdb not created"));
        return;
    }
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        // Only the first six characters are compared because the keyword is followed by
        // comma-separated arguments, so "eblock,19,solid" matches. Once set, the flag stays set to
        // the end of the file.
        if (!inBlock && f.Count() > 0 && Upper(f[0].substr(0, 6)) == "EBLOCK") inBlock = true;
        if (!inBlock) continue;
        long n = 0;
        // One line with more than ten fields and 10 in the ninth is taken as proof of tet
        // elements, and the search ends there without a warning.
        if (f.Count() > 10 && ReadInt(f[8], n) && n == 10) return;
    }
    log.Warning("%s", KTools::Translate("ANSYS volume meshing failed to create tet elements"));
}

// Text after `option` up to the next blank; found only after the first character.
bool OptionValue(const std::string& command, const std::string& option, std::string& value, bool needBlank)
{
    // The search starts at index 1, so text at the very start of the command, where the program
    // name stands, is not taken for an option. Without a match `value` is left alone.
    const std::size_t at = command.find(option, 1);
    if (at == std::string::npos) return false;
    const std::size_t start = at + option.size();
    const std::size_t end = command.find(' ', start);
    // This is the case of an option that ends the command. For "ansys -np 4 -j job1", "-np " gives
    // "4"; "-j " gives "job1", or an empty text when needBlank is set. The return value is true
    // either way, as the option itself was found.
    if (end == std::string::npos) value = needBlank ? std::string() : command.substr(start);
    else value = command.substr(start, end - start);
    return true;
}

// Upper-cased extension (text after the last dot of the file name), empty without one.
String UpperExtension(const String& name) { return name.Extension().ToUpper(); }

// `name` with its extension replaced.
String WithExtension(const String& name, const char* ext) { return name.StripExtension() + ext; }

// Derives the three presence bits from the results just read. They are cleared before they are
// set, so a bit from an earlier read cannot linger; other bits in core_flags, such as
// kResultsRead, are kept.
void SetStatusBits(KTools::FemModel* model, KTools::FemResults* results, int* core_flags)
{
    if (!core_flags) return;
    *core_flags &= ~(kTemperaturesPresent | kCrackFacePressures | kContactPressures);
    // Temperatures count as present when the results hold them as a result type or when crack
    // nodes carry them. Crack-face pressures are tested in the same two ways, while contact
    // pressures are looked for in the results alone.
    if (results->HasResultType(kTemperatureType, 0) || CodeWrapper::HasCrackNodeTemperature(model, results, -1))
        *core_flags |= kTemperaturesPresent;
    if (results->HasResultType(kPressureType, 0) || CodeWrapper::HasCrackFacePressure(model, results, -1))
        *core_flags |= kCrackFacePressures;
    if (results->HasResultType(kContactPressureType, 0)) *core_flags |= kContactPressures;
}

// The load-step number of an extra file: "s3"/"S3" or "3"; false for any other extension.
bool ExtraFileNumber(const String& name, int& number)
{
    const std::string ext = Std(name.Extension());
    if (ext.empty()) return false;
    // "s3" leaves the digits "3", and "12" is used whole. Reading stops at the first character
    // that is not a digit, so "s3a" also gives 3.
    std::string digits;
    if (ext[0] == 's' || ext[0] == 'S') digits = ext.substr(1);
    else if (ext[0] >= '0' && ext[0] <= '9') digits = ext;
    else return false;
    long n = 0;
    std::size_t i = 0;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9' && n < 100000000L) n = n * 10 + (digits[i++] - '0');
    // No digit was read, as with "s" alone or "sub", so the extension is not a load-step number
    // and `number` stays unchanged.
    if (i == 0) return false;
    // The loop adds a digit only while n is below 100000000, so n ends at 999999999 or less and
    // the cast to int loses nothing.
    number = static_cast<int>(n);
    return true;
}

}  // namespace

// ----- Solver execution -----

bool AnsysWrapper::ExecuteArgs(const String& command, const List<String>& args, const String& job_file,
                               bool write_only, bool post_process, const String& extra_list, bool check_output,
                               bool volume_mesher)
{
    auto& log = KTools::Logger::Instance();
    const String base = job_file.StripExtension();
    // The record is written before the write-only exit, so a job that is only prepared still
    // leaves its command behind. False then means that nothing ran.
    WrapperSupport::WriteCommandRecord(base, command);
    if (write_only) return false;

    bool ran = false;
    ProgramEnd end;
    try {
        // A ready argument list takes precedence; only without one is the command text split into
        // arguments. The options searched for further down are read from the command text in both
        // cases.
        end = args.Count() > 0 ? RunInJobDirectory(job_file, args, String())
                               : RunInJobDirectory(job_file, SplitAnsysCommandLine(command), String());
        ran = true;
    } catch (const KTools::ExceptBase& e) {
        // A missing or unstartable ANSYS: the run ends with null results, and says why.
        log.Error("Error %d: %s", e.Code(), e.message.CStr());
        return false;
    }

    const std::string text = Std(command);
    const bool distributedFlag = text.find("-dis ", 1) != std::string::npos;
    // One process is assumed unless -np says otherwise. A value that does not start with a digit
    // gives 0, which the tests below treat like a single process.
    int processes = 1;
    std::string value;
    if (OptionValue(text, "-np ", value, false)) {
        long n = 0;
        std::size_t i = 0;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 100000000L) n = n * 10 + (value[i++] - '0');
        processes = static_cast<int>(n);
    }
    // More than one process counts as distributed even without -dis, since the extra files are
    // named by process number in both cases.
    const bool distributed = distributedFlag || processes > 1;
    std::string jobName;
    // The last argument asks for a blank after the name, so a job name that ends the command comes
    // back empty and the default name is used for the clean-up below.
    OptionValue(text, "-j ", jobName, true);

    if (check_output) {
        if (volume_mesher) {
            // The mesher's listing is not examined, so the end of the program is passed as
            // finished and the mesh file is checked instead.
            CheckCodeEnd(end, kAnsysErrorCode, true);
            CheckVolumeMesh(job_file);
        } else {
            std::ifstream listing((base + ".out").CStr(), std::ios::binary);
            // The local job's listing is tried first and the merged job's second. A successful
            // open clears the failed state left by the first attempt, so the stream can be tested
            // again below.
            if (!listing) listing.open((base + "_full.out").CStr(), std::ios::binary);
            bool finished = false;
            // Without a listing the reader is not called: `errors` and `finished` both stay false,
            // and CheckCodeEnd is told that no end was seen.
            const bool errors = listing && ListingReportsError(listing, finished);
            CheckCodeEnd(end, kAnsysErrorCode, finished);
            // Raised after the program's own end has been judged. The exception also skips the
            // deletion below, so the files of a failed run stay on disk for inspection.
            if (errors) throw ExceptionBase(kAnsysErrorCode, KTools::Translate("ANSYS error; see .out file"));
        }
    } else {
        CheckCodeEnd(end, kAnsysErrorCode, true);
    }

    List<String> extensions;
    for (const auto& entry : extra_list.Split(',')) {
        // An entry reading OUT, in any case, is passed over, so this list does not put the job's
        // listing among the extensions to delete.
        if (entry.ToUpper() == "OUT") continue;
        const String trimmed = TrimBlanks(entry);
        // Entries come from an option text, so each one has to pass this check before it can
        // become part of a file name to delete. A refused entry is dropped without a message.
        if (!IsSafeDeleteEntry(trimmed)) continue;
        extensions.Append(String(".") + trimmed);
    }
    // These two are added whatever the list holds, so an empty extra_list still removes them.
    extensions.Append(".r0??");
    extensions.Append(".DSP");

    // A warning only. The names to delete are built from the full base name, so files that ANSYS
    // wrote under a shortened name are not matched by them.
    if (base.BaseName().Length() > 32) {
        log.Warning("%s", KTools::Translate("ANSYS file names > 32 chars are truncated"));
        log.Warning("%s", KTools::Translate("Extraneous files might not be deleted automatically"));
    }

    if (post_process && ran) {
        List<String> names = JobFileNames(base, extensions);
        int count = processes;
        // Without a sign of a distributed run in the command, the files themselves are asked. For
        // base "job" any of job0.rst, job_0.rst, job_full0.rst or job_full_0.rst raises the count
        // to 4, so the names for processes 0 to 3 are tried.
        if (!distributed) {
            for (const char* s : {"", "_", "_full", "_full_"})
                if (Opens(base + s + "0.rst")) count = 4;
        }
        if (count > 1) {
            // "file" is the job name ANSYS uses when none is given.
            const String job = jobName.empty() ? String("file") : Str(jobName);
            for (int k = 0; k < count; ++k) {
                // The process number as text. For base "job", k = 2 and extension ".DSP" the four
                // names are job2.DSP, job_full2.DSP, job_2.DSP and job_full_2.DSP.
                const String n(k);
                for (const auto& e : extensions) {
                    names.Append(base + n + e);
                    names.Append(base + "_full" + n + e);
                    names.Append(base + "_" + n + e);
                    names.Append(base + "_full_" + n + e);
                }
                names.Append(base + n + ".rst");
                names.Append(base + "_full" + n + ".rst");
                names.Append(base + n + ".out");
                names.Append(base + "_full" + n + ".out");
                names.Append(base + "_" + n + ".rst");
                names.Append(base + "_full_" + n + ".rst");
                names.Append(base + "_" + n + ".out");
                names.Append(base + "_full_" + n + ".out");
                for (const char* sep : {"", "_"})
                    for (const char* ext : {".err", ".log", ".out"}) names.Append(job + sep + n + ext);
            }
        }
        // ".r0??" names a family of files: the deletion takes each existing match.
        List<String> expanded;
        for (const auto& name : names) {
            const std::string s = Std(name);
            const std::size_t q = s.find("??");
            if (q == std::string::npos) {
                expanded.Append(name);
                continue;
            }
            const fs::path p(s);
            // A bare name has no parent path, and an empty path cannot be listed, so the current
            // directory is named explicitly.
            const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
            const std::string pattern = p.filename().string();
            const std::size_t fq = pattern.find("??");
            // With the error code the directory listing does not throw when the directory is
            // missing or unreadable; the loop just ends and adds no more names.
            std::error_code ec;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string f = it->path().filename().string();
                if (f.size() == pattern.size() && f.compare(0, fq, pattern, 0, fq) == 0 &&
                    f.compare(fq + 2, std::string::npos, pattern, fq + 2, std::string::npos) == 0)
                    expanded.Append(Str(p.has_parent_path() ? it->path().string() : f));
            }
        }
        DeleteExistingFiles(expanded);
    }
    return ran;
}

// ----- Model and results reading -----

namespace {

// Opening is tested before parsing so that the two failures stay apart: a file that does not open
// throws BadFilename, while one the reader refuses gives a null model.
CodeWrapper::FemModelPtr ReadAnsysMeshFile(const String& file)
{
    const String name = file.Extension().IsEmpty() ? file + ".cdb" : file;
    if (!Opens(name)) throw BadFilename(name);
    auto model = std::make_unique<KTools::FemModel>();
    if (!ReadAnsysModel(*model, name, kAnsysReadMeshOnly, 0, false)) return nullptr;
    return model;
}

CodeWrapper::FemResultsPtr ReadAnsysResultsFile(const String& file)
{
    const String ext = file.Extension();
    const String name = ext.IsEmpty() ? file + ".rst" : file;
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) throw BadFilename(name, errno);
    auto results = std::make_unique<KTools::FemResults>();
    // Stays true when the extension is in neither branch below, in which case the results come
    // back empty and not null. The extensions are compared in lower case only.
    bool ok = true;
    if (ext == "rst" || ext == "str" || ext == "stn" || ext == "dsp" || ext == "con")
        ReadOrFail(name, [&] {
            // The reader's answer leaves through `ok` while the lambda itself returns true. A
            // refusal therefore becomes a null return here; ReadResponse, in contrast, hands the
            // same answer to ReadOrFail.
            ok = ReadAnsysListResults(in, *results, name);
            return true;
        });
    else if (ext == "dtp")
        ReadOrFail(name, [&] {
            ok = ReadDtpResults(in, *results, name);
            return true;
        });
    if (!ok) return nullptr;
    return results;
}

}  // namespace

CodeWrapper::FemModelPtr AnsysWrapper::ReadWrittenDeck(const String& file)
{
    auto model = std::make_unique<KTools::FemModel>();
    // The file is read in ordinary mode under exactly the name given; no extension is added and a
    // refusal gives null.
    if (!ReadAnsysModel(*model, file, kAnsysReadOrdinary, 0, false)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr AnsysWrapper::ReadDeckMesh(const String& file) { return ReadAnsysMeshFile(file); }

CodeWrapper::FemResultsPtr AnsysWrapper::ReadDeckResults(const String& file, ResultsKind /*kind*/)
{
    return ReadAnsysResultsFile(file);
}

CodeWrapper::FemModelPtr AnsysWrapper::ReadModelWithExtras(const String& file, std::istream& /*in*/,
                                                           const List<KTools::FileName>* extra_files, int read_mode,
                                                           int reader_option)
{
    // A null list and an empty list both mean no extras. The reader is told as well, as it takes
    // this flag as its last argument.
    const bool extras = extra_files && extra_files->Count() > 0;
    auto model = std::make_unique<KTools::FemModel>();
    if (!ReadAnsysModel(*model, file, static_cast<AnsysReadMode>(read_mode), reader_option, extras)) return nullptr;
    // Must follow the main read, because the new load steps are numbered from the count the model
    // holds by then. A failure arrives as an exception, so the return value carries nothing more.
    if (extras) ReadExtraLoadStepFiles(file, *extra_files, model.get(), read_mode);
    return model;
}

CodeWrapper::FemModelPtr AnsysWrapper::ReadModel(const String& file, std::istream& /*in*/)
{
    // The load-step keyword subset of the translator.
    auto model = std::make_unique<KTools::FemModel>();
    if (!ReadAnsysGlobalModel(*model, file)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr AnsysWrapper::ReadModelMeshOnly(const String& file, std::istream& /*in*/)
{
    auto model = std::make_unique<KTools::FemModel>();
    if (!ReadAnsysMeshOnly(*model, file)) return nullptr;
    return model;
}

bool AnsysWrapper::ReadExtraLoadStepFiles(const String& /*file*/, const List<KTools::FileName>& extra_files,
                                          KTools::FemModel* model, int read_mode)
{
    // The two lists run in parallel: entry i of both belongs to the same file, so whatever moves
    // one must move the other.
    List<String> names;
    List<int> numbers;
    for (int i = 0; i < extra_files.Count(); ++i) {
        int n = 0;
        // A file without a usable number is skipped with a warning, and the remaining ones are
        // still read.
        if (!ExtraFileNumber(extra_files[i].name, n)) {
            KTools::Logger::Instance().Warning(KTools::Translate("Skipping extra file: %s"),
                                               extra_files[i].name.CStr());
            continue;
        }
        names.Append(extra_files[i].name);
        numbers.Append(n);
    }
    // exchange sort, as the order of equal numbers is not promised
    for (int i = 0; i < numbers.Count(); ++i)
        for (int j = i + 1; j < numbers.Count(); ++j)
            if (numbers[j] < numbers[i]) {
                // Both lists are swapped together. Numbers 3, 1, 2 become 1, 3, 2 in the first
                // pass and 1, 2, 3 in the second, with each name following its number.
                std::swap(numbers[i], numbers[j]);
                std::swap(names[i], names[j]);
            }
    // Taken once before the loop, as the count can grow with each file read. The numbers in the
    // names decide only the order: files s2 and s7 on a model with one load step go to indexes 1
    // and 2.
    const int first = model->loadSteps.Count();
    for (int k = 0; k < names.Count(); ++k) {
        // Separates a file that does not open from one that opens but cannot be read. Files
        // earlier in the order are already in the model when either exception is thrown.
        if (!Opens(names[k])) throw BadFilename(names[k]);
        if (!ReadAnsysExtraLoadStepFile(*model, names[k], first + k, read_mode != 0 ? kAnsysReadExtraAfterOther : kAnsysReadExtraAfterOrdinary))
            throw FileReadError(names[k]);
    }
    return true;
}

CodeWrapper::FemResultsPtr AnsysWrapper::ReadResponse(const String& results_file, KTools::FemModel* model,
                                                      int* core_flags, KELCore* core, bool map_to_submodel)
{
    // Fracture values of the last crack step belong to the results read before these.
    const bool hadSifs = core && core->CrackHistory() && core->CrackHistory()->LastStepHasSifs();
    auto results = std::make_unique<KTools::FemResults>();
    const String ext = UpperExtension(results_file);
    const bool listing = ext == "DSP" || ext == "STR";
    // An unsupported extension is refused before the file is opened, so the caller learns about
    // the type even when the file is missing.
    if (!listing && ext != "DTP") throw ExceptionBase(kUnsupportedResultsCode, results_file);
    std::ifstream in(results_file.CStr(), std::ios::binary);
    if (!in) throw BadFilename(results_file, errno);
    if (listing) {
        ReadOrFail(results_file, [&] { return ReadAnsysListResults(in, *results, results_file); });
        bool contact = false;
        for (const char* companion : {".tmp", ".cnp"}) {
            const String name = WithExtension(results_file, companion);
            std::ifstream more(name.CStr(), std::ios::binary);
            // Companion files are optional; one that does not open is passed over, while one that
            // opens must also read properly.
            if (!more) continue;
            ReadOrFail(name, [&] { return ReadAnsysListResults(more, *results, name); });
            // The .cnp file comes last in the list, so this ends true exactly when that file was
            // opened and read. A .tmp file alone leaves it false.
            contact = String(companion) == ".cnp";
        }
        // The contact listing's face pressures are spread with the help of the mesh, so this step
        // is left out when there is no model.
        if (contact && model) DistributeFacePressures(model, results.get());
    } else {
        try {
            ReadOrFail(results_file, [&] { return ReadDtpResults(in, *results, results_file); });
        } catch (const DtpFileStack::FileOpenError&) {
            // The stack's own open error is turned into the read error callers expect, and it
            // names the results file they asked for.
            throw FileReadError(results_file);
        }
        const String out = WithExtension(results_file, ".out");
        std::ifstream listingIn(out.CStr(), std::ios::binary);
        // The listing next to a .dtp file only adds to the results. Its absence is no error, but a
        // listing that opens and cannot be read is one.
        if (listingIn) ReadOrFail(out, [&] { return ReadAnsysOutResults(listingIn, *results, out); });
    }
    if (core_flags) *core_flags |= kResultsRead;
    // Judged on the results as they were read, before the mapping below works on them.
    SetStatusBits(model, results.get(), core_flags);
    if (map_to_submodel) MapResultsToSubmodel(results, core);
    if (results->HasResultType(kContactPressureType, 0)) AverageCrackPairContactPressure(model, results.get());
    // Left to the end on purpose: a read that throws leaves the earlier fracture values in place.
    // hadSifs can be true only with a core, so the pointer needs no further test.
    if (hadSifs) core->ClearLastStepFrontResults();
    return results;
}

CodeWrapper::FemResultsPtr AnsysWrapper::ReadModalResponse(const String& steady_file, const String& modal_file,
                                                           KTools::FemModel* model, int* core_flags, KELCore* core,
                                                           bool map_to_submodel)
{
    auto results = std::make_unique<KTools::FemResults>();
    // Only the steady file's extension is checked, and before anything is opened.
    if (UpperExtension(steady_file) != "DTP") throw ExceptionBase(kUnsupportedResultsCode, steady_file);
    {
        std::ifstream in(steady_file.CStr(), std::ios::binary);
        // A steady file that does not open holds nothing; one cut short is refused.
        ReadOrFail(steady_file, [&] {
            try {
                ReadDtpResults(in, *results, steady_file);
            } catch (const DtpFileStack::FileOpenError&) {
            }
            return true;
        });
    }
    List<KTools::ResultsId> sets;
    {
        std::ifstream in(modal_file.CStr(), std::ios::binary);
        try {
            ScanDtpResults(in, sets, modal_file);
        } catch (const DtpFileStack::FileOpenError&) {
        }
    }
    // Set k of the modal file goes into the k-th new load step: every listed set once, each into
    // a load step the model holds.
    const int start = model ? model->loadSteps.Count() - 1 : 0;
    // Each new load step is added before its set is read. With one load step in the model, start
    // is 0; set 0 adds the second step and goes to index 1, set 1 goes to index 2. Without a model
    // the numbering also begins at 1.
    for (int k = 0; k < sets.Count(); ++k) {
        if (model) model->AddLoadStep();
        // Opened anew for each set, so that every read begins at the start of the file and does
        // not depend on where the previous one stopped.
        std::ifstream in(modal_file.CStr(), std::ios::binary);
        ReadDtpResultsStep(in, *results, sets[k], KTools::ResultsId{start + 1 + k, 0}, modal_file);
    }
    if (core_flags) *core_flags |= kResultsRead;
    SetStatusBits(model, results.get(), core_flags);
    if (map_to_submodel) MapResultsToSubmodel(results, core);
    if (results->HasResultType(kContactPressureType, 0)) AverageCrackPairContactPressure(model, results.get());
    return results;
}

void AnsysWrapper::ReadCIData(const String& file, KTools::FemModel* model, KELCore* core,
                              List<KTools::Vec3D>& points, List<List<double>>& values, bool map_to_submodel)
{
    std::ifstream in(file.CStr(), std::ios::binary);
    // A missing file is not an error: points and values are left as the caller passed them.
    if (!in) return;
    List<int> ids;
    ReadOrFail(file, [&] { return ReadAnsysCintResults(in, ids, values, file); });
    // The ids must be translated before the coordinates are looked up, because the lookup uses the
    // ids of the model given here. Entry i of ids belongs to entry i of values.
    if (map_to_submodel) MapNodeIdsToSubmodel(ids, core);
    NodeCoordinates(ids, points, model);
}

CodeWrapper::FemModelPtr AnsysWrapper::ConnectGlobalLocal(KTools::FemModel* local_model,
                                                          FemModelPtr global_model, AnalysisOptions* options,
                                                          KELCore* core)
{
    // Null for null options as well as for options of another solver, so `ansys` is tested before
    // use and the shared fields are reached through `options`.
    auto* ansys = dynamic_cast<AnsysOutOptions*>(options);
    // Removing the mid-side nodes of the interface needs the local nodes kept apart.
    const int saved = options ? options->connection_type : 0;
    const bool asConstrain = ansys && saved == 0 && ansys->connection_modify == 1;
    // A change for the length of the join only. The options belong to the caller and are read
    // again later, by RecordOptions for example, so the saved value has to return on the normal
    // path too.
    if (asConstrain) options->connection_type = 1;
    FemModelPtr merged;
    try {
        merged = JoinGlobalLocal(local_model, std::move(global_model), options, core);
    } catch (...) {  // whatever ends the join: the option put back, then passed on
        if (asConstrain) options->connection_type = saved;
        throw;
    }
    merged->BuildCrackFaceTable();
    if (asConstrain) options->connection_type = saved;
    if (options) {
        // Keeps the labels whose flag is set, then rebuilds the flags as all true at the new
        // length. Labels A, B, C with flags true, false, true become A, C with true, true. A label
        // without a flag is dropped.
        const auto reduce = [](List<String>& labels, List<bool>& used) {
            List<String> kept;
            for (int i = 0; i < labels.Count() && i < used.Count(); ++i)
                if (used[i]) kept.Append(labels[i]);
            labels = kept;
            used.Clear();
            for (int i = 0; i < labels.Count(); ++i) used.Append(true);
        };
        reduce(options->global_surf_labels, options->global_surf_used);
        reduce(options->merge_surf_labels, options->merge_surf_used);
    }
    return merged;
}

namespace {

// A keyword of the session record, as the analysis options table spells it.
const char* Key(KParams::AnOptRow row) { return KParams::AnOptKeyword(row); }

// The global-local or (`crackFace`) the crack-face contact record, under its family's keywords.
void RecordContactOptions(bool crackFace, const AnsysContactOpts& c, Recorder* recorder)
{
    // Both families hold the same kind of values under different keywords, so one choice here
    // keeps the list below common to them.
    const auto key = [crackFace](P::AnOptRow locglob, P::AnOptRow crack) { return Key(crackFace ? crack : locglob); };
    recorder->AddArg(key(P::kAoLocglobContactSymmetricPair, P::kAoCrackContactSymmetricPair), c.SymmetricPair);
    // The one entry where the families differ: the crack-face record has the front-node setting,
    // the global-local record the target setting.
    if (crackFace) recorder->AddArg(Key(P::kAoCrackContactAddFrontNodes), c.AddFrontNodes);
    else recorder->AddArg(Key(P::kAoLocglobContactAsTarget), c.AsTarget);
    recorder->AddArg(key(P::kAoLocglobContactMatId, P::kAoCrackContactMatId), c.MatId);
    recorder->AddArg(key(P::kAoLocglobContactMu, P::kAoCrackContactMu), c.Mu);
    recorder->AddArg(key(P::kAoLocglobContactRealId, P::kAoCrackContactRealId), c.RealId);
    recorder->AddArg(key(P::kAoLocglobContactRealMod3, P::kAoCrackContactRealMod3), c.RealMod_3);
    recorder->AddArg(key(P::kAoLocglobContactRealMod4, P::kAoCrackContactRealMod4), c.RealMod_4);
    recorder->AddArg(key(P::kAoLocglobContactEt170Id, P::kAoCrackContactEt170Id), c.Et170Id);
    recorder->AddArg(key(P::kAoLocglobContactEt174Id, P::kAoCrackContactEt174Id), c.Et174Id);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt2, P::kAoCrackContactKeyopt2), c.KeyOpt_2);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt5, P::kAoCrackContactKeyopt5), c.KeyOpt_5);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt8, P::kAoCrackContactKeyopt8), c.KeyOpt_8);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt9, P::kAoCrackContactKeyopt9), c.KeyOpt_9);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt10, P::kAoCrackContactKeyopt10), c.KeyOpt_10);
    recorder->AddArg(key(P::kAoLocglobContactKeyopt12, P::kAoCrackContactKeyopt12), c.KeyOpt_12);
}

// An option of the command text: present only when found after its first character.
bool CommandHas(const String& command, const char* option)
{
    return Std(command).find(option, 1) != std::string::npos;
}

}  // namespace

void AnsysWrapper::RecordOptions(AnalysisOptions* analysis_options, Recorder* recorder)
{
    auto* o = dynamic_cast<AnsysOutOptions*>(analysis_options);
    // Options of another solver, or no recorder, leave the session record untouched.
    if (!o || !recorder) return;
    auto& log = KTools::Logger::Instance();

    List<String> flags;
    if (o->contour_integral) flags.Append(KParams::AnOptFlagWord(KParams::kAfContourIntegral));
    if (o->all_frames != 0) flags.Append(KParams::AnOptFlagWord(KParams::kAfAllFrames));
    // Values 0 and 2 each have a word of their own; any other value is recorded by leaving both
    // words out.
    if (o->output_nset == 0) flags.Append(KParams::AnOptFlagWord(KParams::kAfFullOutput));
    else if (o->output_nset == 2) flags.Append(KParams::AnOptFlagWord(KParams::kAfTemplateOutput));
    RecordSharedOptions(o, flags, recorder);

    if (o->contour_integral) {
        List<String> types;
        // One word only: J when both are set.
        const KParams::WordTable& words = KParams::kAnsysContourIntegralWords;
        // The loop stops at the first word found, so the order of the word table decides which
        // type wins when several bits are set.
        for (int i = 0; i < words.Count() && types.Count() == 0; ++i)
            if ((o->contour_integral_types & words[i].code) != 0) types.Append(words[i].word);
        if (types.Count() > 0) recorder->AddArg(Key(P::kAoContourIntegralTypes), types);
    }
    const KTools::String modify = P::kConnectionModifyWords.WordOf(o->connection_modify);
    // A code without a word in the table gives an empty text and is not recorded.
    if (!modify.IsEmpty()) recorder->AddArg(Key(P::kAoConnectionModify), modify);
    if (o->drop_all_constraints) recorder->AddArg(Key(P::kAoDropAllConstraints), true);

    // These three checks only compare the options with the command text and warn; neither is
    // changed to fit the other.
    if (o->num_procs > 1 && !CommandHas(o->command, "-np"))
        log.Warning("%s", KTools::Translate("ANSYS command missing: -np"));
    if (o->use_mpi && !CommandHas(o->command, "-mpi"))
        log.Warning("%s", KTools::Translate("ANSYS command missing: -mpi"));
    if (o->set_jobname > 0 && !CommandHas(o->command, "-j"))
        log.Warning("%s", KTools::Translate("ANSYS command missing: -j"));

    // The solver's row word; the default solver (code 0) is not written.
    const String solver = P::kSolverTypeWords.WordOf(o->solver);
    if (o->solver != 0) recorder->AddArg(Key(P::kAoSolverType), solver);

    // Connection settings are written only with a global model, and only for the type in use:
    // constraints for 1, contact for 2. Any other type records neither group.
    if (o->has_global_model) {
        if (o->connection_type == 1) {
            recorder->AddArg(Key(P::kAoLocglobConstraintDofx), o->locglob_constraint_dofx);
            recorder->AddArg(Key(P::kAoLocglobConstraintDofy), o->locglob_constraint_dofy);
            recorder->AddArg(Key(P::kAoLocglobConstraintDofz), o->locglob_constraint_dofz);
            recorder->AddArg(Key(P::kAoLocglobConstraintTol), o->locglob_constraint_tol);
            recorder->AddArg(Key(P::kAoLocglobConstraintMovTol), o->locglob_constraint_mov_tol);
        } else if (o->connection_type == 2) {
            RecordContactOptions(false, o->locglob_contact, recorder);
        }
    }

    // Deletion is recorded when it is switched off, or when a list goes with it. Switched on with
    // an empty list, it leaves nothing in the record.
    if (!o->del_anal_files) recorder->AddArg(Key(P::kAoDelAnalFiles), false);
    else if (!o->del_file_list.IsEmpty()) recorder->AddArg(Key(P::kAoDelFileList), List<String>{o->del_file_list});

    if (o->crack_face_contact) RecordContactOptions(true, o->crack_contact, recorder);

    // User-defined pairs, split by kind in their order.
    const List<int> contacts =
        PairsOfKind(o->contact_kinds, {AnalysisOptions::kContactSingle, AnalysisOptions::kContactPaired});
    // Holds positions in the common pair lists, not the pairs themselves. With the kinds single,
    // constraint, paired the contacts are at positions 0 and 2 and the constraint is at 1.
    const List<int> constraints = PairsOfKind(o->contact_kinds, {AnalysisOptions::kConstraint});
    const PairColumns column(recorder);
    // Stands in for a pair that has no options entry of its own. The lambdas below return
    // references to it, so it has to live as long as they are used.
    const AnsysContactOpts fallbackContact;
    const AnsysConstraintOpts fallbackConstraint;
    const auto contact = [&](int i) -> const AnsysContactOpts& {
        return ItemOr(o->contact_options, i, fallbackContact);
    };
    const auto constraint = [&](int i) -> const AnsysConstraintOpts& {
        return ItemOr(o->constraint_options, i, fallbackConstraint);
    };
    // Each call writes one keyword with one entry per contact pair. All columns walk the same
    // position list, so the entries at one place in every column describe the same pair.
    if (contacts.Count() > 0) {
        column(contacts, Key(P::kAoContactMasters), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_masters, i); });
        column(contacts, Key(P::kAoContactSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_slaves, i); });
        column(contacts, Key(P::kAoContactSymmetricPair), Recorder::BOOL, [&](int i) { return BoolText(contact(i).SymmetricPair); });
        column(contacts, Key(P::kAoContactAsTarget), Recorder::NUMBER, [&](int i) { return IntText(contact(i).AsTarget); });
        column(contacts, Key(P::kAoContactMatId), Recorder::NUMBER, [&](int i) { return IntText(contact(i).MatId); });
        column(contacts, Key(P::kAoContactMu), Recorder::NUMBER, [&](int i) { return RealText(contact(i).Mu); });
        column(contacts, Key(P::kAoContactRealId), Recorder::NUMBER, [&](int i) { return IntText(contact(i).RealId); });
        column(contacts, Key(P::kAoContactRealMod3), Recorder::NUMBER, [&](int i) { return RealText(contact(i).RealMod_3); });
        column(contacts, Key(P::kAoContactRealMod4), Recorder::NUMBER, [&](int i) { return RealText(contact(i).RealMod_4); });
        column(contacts, Key(P::kAoContactEt170Id), Recorder::NUMBER, [&](int i) { return IntText(contact(i).Et170Id); });
        column(contacts, Key(P::kAoContactEt174Id), Recorder::NUMBER, [&](int i) { return IntText(contact(i).Et174Id); });
        column(contacts, Key(P::kAoContactKeyopt2), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_2); });
        column(contacts, Key(P::kAoContactKeyopt5), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_5); });
        column(contacts, Key(P::kAoContactKeyopt8), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_8); });
        column(contacts, Key(P::kAoContactKeyopt9), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_9); });
        column(contacts, Key(P::kAoContactKeyopt10), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_10); });
        column(contacts, Key(P::kAoContactKeyopt12), Recorder::NUMBER, [&](int i) { return RealText(contact(i).KeyOpt_12); });
    }
    // Constraint pairs take their surfaces from the same master and slave lists as contact pairs;
    // only the positions and the option list differ.
    if (constraints.Count() > 0) {
        column(constraints, Key(P::kAoConstraintMasters), Recorder::STRING,
               [&](int i) { return PairSurfaces(o->contact_masters, i); });
        column(constraints, Key(P::kAoConstraintSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_slaves, i); });
        column(constraints, Key(P::kAoConstraintDofx), Recorder::BOOL, [&](int i) { return BoolText(constraint(i).DofX); });
        column(constraints, Key(P::kAoConstraintDofy), Recorder::BOOL, [&](int i) { return BoolText(constraint(i).DofY); });
        column(constraints, Key(P::kAoConstraintDofz), Recorder::BOOL, [&](int i) { return BoolText(constraint(i).DofZ); });
        column(constraints, Key(P::kAoConstraintTol), Recorder::NUMBER, [&](int i) { return RealText(constraint(i).Tolerance); });
        column(constraints, Key(P::kAoConstraintMovTol), Recorder::NUMBER,
               [&](int i) { return RealText(constraint(i).MovingTolerance); });
    }

    if (o->initial_strain) {
        const auto& f = o->initialStrainFiles;
        // The two files are single-quoted texts of the command, as every file name is.
        recorder->AddRawArg(Key(P::kAoInitialStrainXyz), "'" + f.coordFile.FileName() + "'", Recorder::STRING);
        recorder->AddRawArg(Key(P::kAoInitialStrainStrain), "'" + f.strainFile.FileName() + "'", Recorder::STRING);
        // The formats go in double quotes with the matching DQ_STRING type, unlike the file names
        // above. The quotes are part of the raw text, so they have to be added here.
        recorder->AddRawArg(Key(P::kAoInitialStrainXyzFormat), "\"" + f.coordFormat + "\"", Recorder::DQ_STRING);
        recorder->AddRawArg(Key(P::kAoInitialStrainFormat), "\"" + f.strainFormat + "\"", Recorder::DQ_STRING);
    }
}

void AnsysWrapper::WriteModel(const String& file, std::ostream& out, KTools::FemModel* model, int /*reserved*/,
                              KELCore* /*core*/, int write_mode)
{
    // Without a model nothing is written and the stream stays as it was.
    if (!model) return;
    // Default options: the caller's (contour integrals, a global connection) never reach this deck.
    AnsysOutOptions options;
    options.connection_modify = 0;
    options.crack_face_contact = false;
    options.model_name = file.StripExtension();
    // 4 is the value that RunAnalysis also takes to mean that local and global model are not
    // merged.
    options.connection_type = 4;
    WriteAnsysModel(out, *model, options, write_mode, file);
}

// ----- The analysis run -----

namespace {

// The axes of the first point with axes of each front of the last crack step, three rows a front,
// as "ct_jint": the crack-tip frames of the contour-integral definitions.
void StoreCrackTipAxes(const CrackGrowth& growth, KTools::FemModel& model)
{
    // No crack step yet means no axes to store, and it also protects the index of the last step
    // below.
    if (growth.steps.Count() == 0) return;
    const CrackStep& last = growth.steps[growth.steps.Count() - 1];
    List<KTools::Vec3D> rows;
    for (int f = 0; f < last.fronts.Count(); ++f) {
        const auto& points = last.fronts[f].points;
        for (int p = 0; p < points.Count(); ++p) {
            // Points without axes are passed over until the first that has them, and the break
            // below then ends this front. Two fronts with axes give six rows, the second front's
            // in rows 3 to 5. A front with no such point adds no rows.
            if (!(points[p].mask & FrontPoint::kAxes)) continue;
            for (const auto& axis : points[p].Axes) rows.Append(axis);
            break;
        }
    }
    // With no rows the model value is not set, so an entry already stored under that name stays.
    if (rows.Count() > 0) KTools::FemModel::SetVec3DListValue(model.modelValues, "ct_jint", rows);
}

}  // namespace

CodeWrapper::FemResultsPtr AnsysWrapper::RunAnalysis(const String& job_file, const String& global_file,
                                                     AnalysisOptions* analysis_options, bool growth_step, int step,
                                                     const String& step_tag, const String& prev_step_tag,
                                                     KTools::FemModel* model, int* core_flags, KELCore* core,
                                                     int progress_level)
{
    auto* options = dynamic_cast<AnsysOutOptions*>(analysis_options);
    // Nothing has been written or changed at this point, so a null result here has no side
    // effects.
    if (!options || !model) return nullptr;

    // Only ever switched on here: a flaw that is not symmetric leaves the caller's own setting
    // alone.
    if (core && core->CurrentFlaw() && core->CurrentFlaw()->symmetric) options->cint_symmetry = true;
    if (core) core->KeepCrackGrowth();
    // The caller's options object itself is changed here and below, so these values are still
    // there after the run.
    if (growth_step) options->file_only = false;
    // Merging needs a connection type other than 4 and a global file ending in .cdb, in any case.
    // A global file of another type is still checked for opening below but takes no part in the
    // deck.
    const bool merge = options->connection_type != 4 && !global_file.IsEmpty() &&
                       global_file.Extension().ToLower() == "cdb";

    const String base = JobBase(job_file, growth_step, step);
    options->model_name = base.StripExtension();

    // Checked before the record is started or any deck is written, so a wrong name leaves no
    // half-prepared job.
    if (!global_file.IsEmpty() && !Opens(global_file)) throw BadFilename(global_file);

    // The default command names the deck that runs: "_full" only when the merged deck is written.
    const JobCommand command = StepCommand(
        *options, "kel_ansys", [&] { BuildAnsysCommandLine(merge ? base + "_full" : base, *options); }, growth_step,
        step_tag, prev_step_tag);

    const String localDeck = base + ".cdb";
    // Not constant, unlike its neighbours: the write callback below may put the working directory
    // in front, and the Python script has to receive that final name.
    String analysisDeck = merge ? base + "_full.cdb" : localDeck;
    const String resultsFile = merge ? base + "_full.dtp" : base + ".dtp";

    AnalysisMeta meta = StartRecord(core, model, kModelAnsys, base + ".fdb", localDeck, resultsFile);
    {
        // The listing the run judges (the local job's, else the merged one's) is this run's only;
        // the rest ANSYS writes under the job's names, the decks and the command record, are the
        // files a cancelled run may remove, and no other file of the job's name.
        List<String> judged, others;
        // Both stems are listed whether or not this run merges, so files under either name are
        // covered.
        for (const String& stem : {base, base + "_full"}) {
            judged.Append(stem + ".out");
            for (const char* extension : {".cdb", ".txt", ".err", ".log", ".rst", ".rth", ".db", ".dbb", ".esav",
                                          ".emat", ".full", ".mntr", ".stat", ".page", ".ldhi", ".rdb", ".BCS",
                                          ".DSP", ".osav", ".mode", ".lock"})
                others.Append(stem + extension);
        }
        NoteCodeFiles(judged, others);
    }

    {
        // Opening empties an earlier deck of the same name. The stream is handed on to WriteDecks
        // for the local deck.
        std::ofstream localOut(localDeck.CStr(), std::ios::binary | std::ios::trunc);
        if (!localOut) throw BadFilename(localDeck, errno);
        CheckContourIntegral(*options, core, model->surfSetNames.Contains("all_void_faces"));
        // The axes have to be in the model before WriteDecks starts, as they reach the deck
        // through the model values.
        if (options->contour_integral && core && core->CurrentFlaw() && core->StoredTemplates() && core->CrackHistory())
            StoreCrackTipAxes(*core->CrackHistory(), *model);

        DeckWrites writes;
        writes.writeLocalAlone = [&](std::ostream& out) {
            // Works on a clone so that clearing has_global_model for the stand-alone local deck
            // does not reach the options used for the merged one.
            std::unique_ptr<AnalysisOptions> copy = options->Clone();
            auto& localOptions = static_cast<AnsysOutOptions&>(*copy);
            localOptions.has_global_model = false;
            WriteAnsysModel(out, *model, localOptions, 0, String());
        };
        writes.readGlobal = [&] {
            auto global = std::make_unique<KTools::FemModel>();
            ReadAnsysModel(*global, global_file, kAnsysReadByWrapper, 0, false);
            return global;
        };
        writes.write = [&](std::ostream& out, KTools::FemModel& m, bool joined) {
            if (!joined) {
                // The callback serves both cases: an unjoined model is written under the local
                // deck's name, a joined one under the analysis deck's.
                WriteAnsysModel(out, m, *options, 1, localDeck);
                return;
            }
            // The writer names the merged deck with the working directory when the path is kept.
            if (options->include_path && analysisDeck.DirName().IsEmpty() && core &&
                !core->WorkingDirectory().IsEmpty())
                analysisDeck = core->WorkingDirectory() + "/" + analysisDeck;
            // The name may just have been extended: "job_full.cdb" with working directory "/work"
            // becomes "/work/job_full.cdb". The test for an empty directory name keeps a second
            // call from adding it twice.
            WriteAnsysModel(out, m, *options, 1, analysisDeck);
        };
        writes.localDeck = localDeck;
        writes.standing = LoadsStanding(kModelAnsys);
        // Called once all callbacks are set. The end of this block closes localOut, so the deck is
        // completely on disk before the script or the solver opens it.
        WriteDecks(localOut, analysisDeck, merge, *model, options, core, progress_level, writes);
    }

    // Runs between writing the deck and starting the solver, so changes the script makes to the
    // analysis deck are part of what is solved.
    if (!options->python_script.IsEmpty()) RunQuotedArgs(options->python_exe, options->python_script, analysisDeck);

    RunEnd end = DeckRunEnd(base, resultsFile, "Run ansys", command, base, *options, model, merge);
    end.readFoundName = true;
    return FinishRun(end, meta, core_flags, core, progress_level);
}

}  // namespace KCore
