// The ABAQUS wrapper: solver execution, option recording, model writing, the results extraction
// script, the global-local connection, model and results reading, and the analysis run.
#include "core/wrappers/abaqus_wrapper.hpp"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/stop_signals.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/abaqus_rpt_reader.hpp"
#include "translators/results/contour_integral_readers.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::String;
namespace P = KParams;
using KTools::Vec3D;
using namespace WrapperSupport;

namespace {

namespace fs = std::filesystem;

constexpr const char* kScriptName = "stressDtpFile.py";

// The words of a line, split at blanks and tabs (a CR left by a CRLF file is no word); the first
// `most` of them when a caller looks at no more (a data file's lines are judged by their first
// two words, and it has hundreds of thousands of lines).
std::vector<std::string> Words(const std::string& line, std::size_t most = std::string::npos)
{
    std::vector<std::string> words;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (words.size() < most) {
        while (i < n && blank(line[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !blank(line[i])) ++i;
        words.emplace_back(line, start, i - start);
    }
    return words;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reads lines ending in LF, CRLF or CR. The characters come from the stream's buffer directly:
// a data file of tens of megabytes read a character at a time through the stream's checks took
// a noticeable part of every run. The end of the input leaves the stream at its end (eof and
// fail set), as reading it a character at a time does.
bool NextLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!in.good() || buffer == nullptr) {
        in.setstate(std::ios::failbit);
        return false;
    }
    using Traits = std::char_traits<char>;
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            return true;
        }
        line += Traits::to_char_type(c);
    }
}

// How the program ended, as a failure's reason ends: its exit status, and for a status of 0
// without a data file why a job command returns before its job ran.
String HowItEnded(const CodeWrapper::ProgramEnd& end, bool wroteDataFile, bool interactive)
{
    String text = String::Format(KTools::Translate("%s ended with status %d"), end.program.CStr(), end.exitStatus);
    if (end.exitStatus == 0 && !wroteDataFile)
        text += interactive ? KTools::Translate(" without running the job")
                            : KTools::Translate(" before its job ran: a job started without -interactive is queued, "
                                                "and its command returns at once");
    return text;
}

// The job's data file: code 202 for an error line or a missing completion line, or for a data
// file the program did not write (its name and the program's exit status as the reason: the
// error alone would leave the user no word of why). A data file of an earlier run was set aside
// before the program started: one that stands is the program's own.
void CheckDataFile(const String& name, const CodeWrapper::ProgramEnd& end, bool interactive)
{
    auto& log = KTools::Logger::Instance();
    // A folder (or a pipe, a device) under the data file's name is no data file: opened, a folder
    // fails its first read with the library's words alone, and a pipe waits for a writer.
    std::error_code kindError;
    const std::filesystem::file_type kind = std::filesystem::status(name.CStr(), kindError).type();
    if (!kindError && kind != std::filesystem::file_type::regular) {
        ExceptionBase error(AbaqusWrapper::kAbaqusErrorCode, String());
        const std::string path = std::filesystem::absolute(name.CStr(), kindError).string();
        error.reason = String::Format(KTools::Translate("the data file %s is not a regular file%s; %s ended with status %d"),
                                      kindError ? name.CStr() : path.c_str(),
                                      kind == std::filesystem::file_type::directory ? KTools::Translate(" but a folder")
                                                                                    : "",
                                      end.program.CStr(), end.exitStatus);
        log.Warning("%s", error.reason.CStr());
        throw error;
    }
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) {
        log.Warning("%s", KTools::Translate("ABAQUS .dat file not created; check cmd/terminal for errors"));
        log.Warning("%s", KTools::Translate("To check ABAQUS license, run: abaqus licensing ru"));
        ExceptionBase error(AbaqusWrapper::kAbaqusErrorCode, String());
        error.reason = String::Format(KTools::Translate("no data file %s was written; %s"), name.FileName().CStr(),
                                      HowItEnded(end, false, interactive).CStr());
        throw error;
    }
    const int outcome = AbaqusWrapper::ScanDataFile(in);
    if (outcome < 0) {
        // The code's own words ("nonpositive jacobian ...") go with the error: the user is not
        // left to find them in the data file.
        ExceptionBase error(AbaqusWrapper::kAbaqusErrorCode, KTools::Translate("ABAQUS error; see .dat file"));
        in.clear();
        in.seekg(0);
        error.reason = AbaqusWrapper::DataFileErrors(in);
        throw error;
    }
    if (outcome == 0) {
        ExceptionBase error(AbaqusWrapper::kAbaqusErrorCode,
                            KTools::Translate("ABAQUS analysis incomplete; see .dat file"));
        error.reason = String::Format(KTools::Translate("the data file %s has no ANALYSIS COMPLETE line; %s"),
                                      name.FileName().CStr(), HowItEnded(end, true, interactive).CStr());
        throw error;
    }
}

// Whether a job command asks for an interactive job: the words, or the command text split.
bool AsksInteractive(const String& command, const List<String>& args)
{
    std::vector<std::string> words;
    if (args.Count() > 0)
        for (const String& word : args) words.emplace_back(word.ToLower().CStr());
    else
        for (const std::string& word : KTools::SplitCommandLine(command.ToLower().CStr())) words.push_back(word);
    for (const std::string& word : words)
        if (word == "-interactive" || word == "interactive") return true;
    return false;
}

// ABAQUS used as the volume mesher: its mesh file must hold linear tetrahedra.
void CheckVolumeMesh(const String& job_file)
{
    auto& log = KTools::Logger::Instance();
    const String dir = job_file.DirName();
    const String name = dir.IsEmpty() ? String("volume_mesh_from_surface_mesh.inp")
                                      : dir + "/volume_mesh_from_surface_mesh.inp";
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) {
        log.Warning("%s", KTools::Translate("ABAQUS volume_mesh_from_surface_mesh.inp not created"));
        return;
    }
    std::string line;
    while (NextLine(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.size() < 2) continue;
        std::string first = w[0].substr(0, 8);
        for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string second = w[1];
        for (char& c : second) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (first == "*element" && second == "type=c3d4") return;
    }
    log.Warning("%s", KTools::Translate("ABAQUS volume meshing failed to create tet elements"));
}

// ----- Extraction script -----

String PrintLine(bool v3, const String& items)
{
    return v3 ? "print(" + items + ", file=fw)" : "print >> fw, " + items;
}

String Indent(int blanks, const String& text) { return String(std::string(size_t(blanks), ' ').c_str()) + text; }

// The stress or strain block: nodal values, else element-nodal ones.
void TensorBlock(List<String>& lines, bool v3, const char* test, const char* field, const char* loop,
                 const char* data, const char* header)
{
    const String f(field), l(loop), d(data), h(header);
    String comps;
    // ABAQUS keeps 11, 22, 33, 12, 13, 23: printed as xx, yy, zz, xy, yz, xz.
    for (int c : {0, 1, 2, 3, 5, 4}) comps += String::Format(",\"  \",float(%s[%d])", data, c);
    lines.Append(Indent(12, String("if ") + test + " :"));
    lines.Append(Indent(16, f + " = frame.fieldOutputs[fk]"));
    lines.Append(Indent(16, "field = " + f + ".getSubset(position=NODAL)"));
    lines.Append(Indent(16, "fieldValues = field.values"));
    lines.Append(Indent(16, "if len(fieldValues) == 0:"));
    lines.Append(Indent(20, PrintLine(v3, "\"" + h + " ELEMENT NODAL\"")));
    lines.Append(Indent(20, "field = " + f + ".getSubset(position=ELEMENT_NODAL)"));
    lines.Append(Indent(20, "fieldValues = field.values"));
    lines.Append(Indent(20, "for " + l + " in fieldValues:"));
    lines.Append(Indent(24, d + " = " + l + ".data"));
    lines.Append(Indent(24, PrintLine(v3, l + ".elementLabel,\"  \"," + l + ".nodeLabel" + comps)));
    lines.Append(Indent(16, "else:"));
    lines.Append(Indent(20, PrintLine(v3, "\"" + h + "\"")));
    lines.Append(Indent(20, "for " + l + " in fieldValues:"));
    lines.Append(Indent(24, d + " = " + l + ".data"));
    lines.Append(Indent(24, PrintLine(v3, l + ".nodeLabel" + comps)));
}

void ScalarBlock(List<String>& lines, bool v3, const char* test, const char* header, const char* loop,
                 const char* data)
{
    const String l(loop), d(data);
    lines.Append(Indent(12, String("if ") + test + " :"));
    lines.Append(Indent(16, PrintLine(v3, String("\"") + header + "\"")));
    lines.Append(Indent(16, "for " + l + " in frame.fieldOutputs[fk].values:"));
    lines.Append(Indent(20, "nid = " + l + ".nodeLabel"));
    lines.Append(Indent(20, d + " = " + l + ".data"));
    lines.Append(Indent(20, PrintLine(v3, "nid,\"  \",float(" + d + ")")));
}

struct ScalarKind {
    int bit;
    const char* test;
    const char* header;
    const char* loop;
    const char* data;
};

constexpr ScalarKind kScalarKinds[] = {
    {0x8, "len(fk) >= 7 and fk[0:7] == 'CSTATUS'", "STATUS", "foP", "stat"},
    {0x10, "len(fk) >= 5 and fk[0:5] == 'COPEN'", "GAP", "foG", "gap"},
    {0x20, "len(fk) >= 6 and fk[0:6] == 'CPRESS'", "PRESSURE", "foP", "prs"},
    {0x40, "len(fk) >= 4 and fk[0:4] == 'NT11'", "TEMPERATURE", "foT", "tmp"},
    {0x80, "len(fk) >= 7 and fk[0:7] == 'CSHEAR1'", "SHEAR STRESS 1", "foS", "shr"},
    {0x100, "len(fk) >= 7 and fk[0:7] == 'CSHEAR2'", "SHEAR STRESS 2", "foS", "shr"},
    {0x200, "len(fk) >= 6 and fk[0:6] == 'CSLIP1'", "SLIP 1", "foS", "slp"},
    {0x400, "len(fk) >= 6 and fk[0:6] == 'CSLIP2'", "SLIP 2", "foS", "slp"},
};

// ----- Reading -----

// A deck that does not open as a whole: a file that cannot be opened is named as such; an include
// cycle or a tree past the bound is the read's error naming its cause.
[[noreturn]] void ThrowDeckOpenFailure(const AbaqusFileStack::FileOpenError& error, const String& name)
{
    if (error.reason == AbaqusFileStack::FileOpenError::kCannotOpen) throw BadFilename(name);
    throw FileReadError(error.Message());
}

CodeWrapper::FemModelPtr ReadInpMesh(const String& file)
{
    const String name = file.Extension().IsEmpty() ? file + ".inp" : file;
    if (!Opens(name)) throw BadFilename(name);
    auto model = std::make_unique<FemModel>();
    try {
        if (!ReadAbaqusModel(*model, name, kAbaqusReadOrdinary, 0, false)) return nullptr;
    } catch (const AbaqusFileStack::FileOpenError& error) {
        ThrowDeckOpenFailure(error, name);
    }
    return model;
}

CodeWrapper::FemResultsPtr ReadMeshResultsFile(const String& file, int kinds)
{
    String name = file;
    String ext = file.Extension();
    if (ext.IsEmpty()) {
        name = file + ".odb";
        ext = "odb";
    }
    if (ext == "odb") {
        const String dtp = name.StripExtension() + ".dtp";
        if (!Opens(dtp)) AbaqusWrapper::RunStressScript(name, kinds);
        name = dtp;
        ext = "dtp";
    }
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) throw BadFilename(name, errno);
    auto results = std::make_unique<FemResults>();
    bool ok = true;
    const auto read = [&](auto reader) {
        ReadOrFail(name, [&] {
            ok = reader();
            return true;
        });
    };
    if (ext == "fil") read([&] { return ReadAbaqusFilResults(in, *results); });
    else if (ext == "rpt") read([&] { return ReadAbaqusRptResults(in, *results, 1); });
    else if (ext == "dtp") read([&] { return ReadDtpResults(in, *results, name); });
    if (!ok) return nullptr;
    return results;
}

// The integration points of a 20-node brick as the results file lists them, into the system's
// order: position l takes entry 24 - 3 (l mod 9) + l div 9.
constexpr int kPointCount = 27;
int PointSource(int l) { return 24 - 3 * (l % 9) + l / 9; }

void ReorderElementLists(FemResults& results)
{
    using Key = FemResults::ResultsKey;
    List<Key> keys;
    for (auto it = results.elemResults.Begin(); it.Valid(); it.Next()) {
        const Key& k = it.Key();
        if (k.type == FemResults::kElasticEnergyDensity || k.type == FemResults::kPlasticEnergyDensity ||
            k.type == FemResults::kPointStress)
            keys.Append(k);
    }
    const int group = FemResults::kElemGroup;
    for (const Key& k : keys) {
        const KTools::ResultsId step{k.loadStep, k.subStep};
        if (!results.IsListResult(k.id, group, k.type, step)) continue;
        if (k.type == FemResults::kPointStress) {
            const List<KTools::ColTensor> old = results.GetTensorList(k.id, group, k.type, step);
            if (old.Count() != kPointCount) continue;
            List<KTools::ColTensor> sorted;
            for (int l = 0; l < kPointCount; ++l) {
                KTools::ColTensor t = old[PointSource(l)];
                const double yz = t[4];
                t[4] = t[5];
                t[5] = yz;
                sorted.Append(t);
            }
            results.AddTensorList(k.id, group, k.type, sorted, step);
        } else {
            const List<double> old = results.GetScalarList(k.id, group, k.type, step);
            if (old.Count() != kPointCount) continue;
            List<double> sorted;
            for (int l = 0; l < kPointCount; ++l) sorted.Append(old[PointSource(l)]);
            results.AddScalarList(k.id, group, k.type, sorted, step);
        }
    }
    for (const Key& k : keys) {
        if (k.type != FemResults::kElasticEnergyDensity) continue;
        const KTools::ResultsId step{k.loadStep, k.subStep};
        if (!results.IsListResult(k.id, group, k.type, step)) continue;
        List<double> total = results.GetScalarList(k.id, group, k.type, step);
        if (results.IsListResult(k.id, group, FemResults::kPlasticEnergyDensity, step)) {
            const List<double>& plastic = results.GetScalarList(k.id, group, FemResults::kPlasticEnergyDensity, step);
            if (plastic.Count() == total.Count()) {
                for (int i = 0; i < total.Count(); ++i) total[i] += plastic[i];
            } else {
                // Lists of one element always match; a mismatch keeps the elastic part alone.
                KTools::Logger::Instance().Warning("Element %d: %d elastic and %d plastic energy densities; the total "
                                                   "is the elastic part",
                                                   k.id, total.Count(), plastic.Count());
            }
        }
        results.AddScalarList(k.id, group, FemResults::kTotalEnergyDensity, total, step);
    }
    results.AddResultType(FemResults::kTotalEnergyDensity, group);
}

int VersionFlag() { return KTools::Settings::Instance().ReadInt(kAbaqusSettingsSection, "version", 0); }

// Whether the settings give [kel_abaqus] version at all: without it the results script takes
// its Python 2 form by default, which an ABAQUS whose Python is Python 3 cannot run, and that
// shows only after the solve. The user hears of it before the solve instead.
void WarnOfUnsetVersion(const AbaqusOutOptions& options, int version, const String& script)
{
    if (!DtpScriptIsPython2(options, version)) return;
    const KTools::Settings& settings = KTools::Settings::Instance();
    const String unset("\x01");
    if (settings.ReadString(kAbaqusSettingsSection, "version", unset) != unset) return;
    const String file = settings.FilePath();
    KTools::Logger::Instance().Warning(
        KTools::Translate("[kel_abaqus] version is not set (settings file %s): %s is written in its Python 2 form, "
                          "which an ABAQUS whose Python is Python 3 cannot run after the solve; set version=1 in "
                          "that section for such an ABAQUS, version=0 to keep this form"),
        file.IsEmpty() ? "none" : file.CStr(), script.CStr());
}

// A program's standard error as it goes into a message: without its trailing blanks and line
// ends, and only its end when it is long (a traceback ends with the error that matters).
String ErrorTextOf(const std::string& errors)
{
    constexpr size_t kShown = 4000;
    std::string text = errors;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
    return String(text.c_str(), text.size());
}

// How a results script (<job>_writeDtpFile.py after a run, stressDtpFile.py for a stored output
// database) ended decides whether its results may be read. A script that failed fails with 202
// and its own error text, whatever file it left: a file the failure cut short reads as fewer
// results. A script that ended well but left no results file fails with 101 naming the file.
// What a script that ended well wrote on its standard error is logged. `formNote` says why the
// script has the form it has, when that form may be the cause (the Python 2 form), else it is
// empty.
void JudgeResultsScript(const char* script, const CodeWrapper::ProgramEnd& end, const std::string& errors,
                        const String& resultsFile, const String& formNote)
{
    const String errorText = ErrorTextOf(errors);
    if (end.signal != 0 || end.exitStatus != 0) {
        ExceptionBase error(AbaqusWrapper::kAbaqusErrorCode, end.program);
        error.reason =
            end.signal != 0
                ? String::Format(KTools::Translate("the results script %s was %s"), script,
                                 KTools::KilledBySignalText(end.signal).c_str())
                : String::Format(KTools::Translate("the results script %s ended with exit status %d"), script,
                                 end.exitStatus);
        if (!errorText.IsEmpty()) error.reason += ":\n" + errorText;
        if (!formNote.IsEmpty()) error.reason += "\n" + formNote;
        throw error;
    }
    if (!errorText.IsEmpty())
        KTools::Logger::Instance().Warning(KTools::Translate("The results script %s wrote: %s"), script,
                                           errorText.CStr());
    if (!Opens(resultsFile) && !Opens(resultsFile.BaseName())) {
        BadFilename error(resultsFile);
        error.reason = String::Format(KTools::Translate("the results script %s wrote no results file"), script);
        throw error;
    }
}

// Runs the job's results script from the deck's folder and judges how it ended.
void RunResultsScript(const String& command, const List<String>& args, const String& deck, const String& resultsFile,
                      const String& formNote)
{
    WriteCommandRecord(deck.StripExtension(), command);
    std::string errors;
    const CodeWrapper::ProgramEnd end = CodeWrapper::RunInJobDirectory(deck, args, String(), &errors);
    JudgeResultsScript(AbaqusDtpScriptName(deck.StripExtension()).CStr(), end, errors, resultsFile, formNote);
}

// Why the results script `script` has its Python 2 form, which an ABAQUS whose Python is
// Python 3 cannot run: the user learns which setting chose it. Empty for the Python 3 form.
String PythonFormNote(const AbaqusOutOptions& options, int version, const String& script)
{
    if (!DtpScriptIsPython2(options, version)) return String();
    if (version == 0)
        return String::Format(KTools::Translate("(%s was written in its Python 2 form: [kel_abaqus] version is 0, the "
                                                "default; an ABAQUS whose Python is Python 3 needs version=1)"),
                              script.CStr());
    return String::Format(KTools::Translate("(%s was written in its Python 2 form: the executable names an ABAQUS "
                                            "release before 2024)"),
                          script.CStr());
}

}  // namespace

// ----- Solver execution -----

int AbaqusWrapper::ScanDataFile(std::istream& in)
{
    std::string line;
    while (NextLine(in, line)) {
        const std::vector<std::string> w = Words(line, 2);
        if (w.empty()) continue;
        if (Upper(w[0]) == "***ERROR:") return -1;
        if (w.size() >= 2 && Upper(w[0]) == "ANALYSIS" && Upper(w[1]) == "COMPLETE") return 1;
    }
    return 0;
}

String AbaqusWrapper::DataFileErrors(std::istream& in)
{
    constexpr int kShown = 3;  // the first errors name the cause; later ones mostly follow from it
    String text;
    int count = 0;
    std::string line;
    while (NextLine(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.empty() || Upper(w[0]) != "***ERROR:") continue;
        if (++count > kShown) continue;
        std::string message = line.substr(line.find(w[0]) + w[0].size());
        while (!message.empty() && (message.front() == ' ' || message.front() == '\t')) message.erase(0, 1);
        while (!message.empty() && (message.back() == ' ' || message.back() == '\t')) message.pop_back();
        if (!text.IsEmpty()) text += "; ";
        text += message.c_str();
    }
    if (count > kShown) text += String::Format("; %d more errors in the .dat file", count - kShown);
    return text;
}

bool AbaqusWrapper::ExecuteArgs(const String& command, const List<String>& args, const String& job_file,
                                bool write_only, bool post_process, const String& extra_list, bool check_output,
                                bool volume_mesher)
{
    const String stem = job_file.StripExtension();
    WrapperSupport::WriteCommandRecord(stem, command);
    if (write_only) return false;

    // An analysis job's output is its log (an interactive job): followed, so that what the code
    // says while it runs reaches the log and the window of the run, not the terminal alone.
    const bool follow = !volume_mesher;
    const ProgramEnd end = args.Count() > 0 ? RunInJobDirectory(job_file, args, String(), nullptr, follow)
                                            : RunInJobDirectory(job_file, command, String(), follow);
    const bool ran = true;
    // The data-file check below judges any exit status: a data file without its outcome line
    // fails whatever the status was.
    CheckCodeEnd(end, kAbaqusErrorCode, true);

    if (check_output) {
        if (volume_mesher) CheckVolumeMesh(job_file);
        else CheckDataFile(stem + ".dat", end, AsksInteractive(command, args));
    }

    // The data file and the output database are kept whatever the list says; the entries are
    // compared after trimming, so "cid, odb" keeps the database the extraction reads.
    List<String> extensions;
    for (const auto& entry : extra_list.Split(',')) {
        const String trimmed = TrimBlanks(entry);
        const String upper = trimmed.ToUpper();
        if (trimmed.IsEmpty() || upper == "DAT" || upper == "ODB") continue;
        if (!IsSafeDeleteEntry(trimmed)) continue;
        extensions.Append(String(".") + trimmed);
    }
    if (post_process && ran) DeleteExistingFiles(JobFileNames(stem, extensions));
    return ran;
}

// ----- Option recording and model writing -----

namespace {

// A keyword of the session record, as the analysis options table spells it.
const char* Key(KParams::AnOptRow row) { return KParams::AnOptKeyword(row); }

// The global-local or (`crackFace`) the crack-face contact record, under its family's keywords.
void RecordContactOptions(bool crackFace, const AbaqusContactOpts& c, Recorder* recorder)
{
    const auto key = [crackFace](P::AnOptRow locglob, P::AnOptRow crack) { return Key(crackFace ? crack : locglob); };
    recorder->AddArg(key(P::kAoLocglobContactType, P::kAoCrackContactType), c.type);
    recorder->AddArg(key(P::kAoLocglobContactSurfInteract, P::kAoCrackContactSurfInteract), c.surf_interact);
    recorder->AddArg(key(P::kAoLocglobContactSurfBehavior, P::kAoCrackContactSurfBehavior), c.surf_behavior);
    recorder->AddArg(key(P::kAoLocglobContactFriction, P::kAoCrackContactFriction), c.friction);
    recorder->AddArg(key(P::kAoLocglobContactSmallSliding, P::kAoCrackContactSmallSliding), c.small_sliding);
    recorder->AddArg(key(P::kAoLocglobContactTied, P::kAoCrackContactTied), c.tied);
    recorder->AddArg(key(P::kAoLocglobContactAdjust, P::kAoCrackContactAdjust), c.adjust);
    if (crackFace) {
        recorder->AddArg(Key(P::kAoCrackContactNlgeom), c.nlgeom);
        recorder->AddArg(Key(P::kAoCrackContactIncludeFront), c.include_front);
        recorder->AddArg(Key(P::kAoCrackContactIncludeNormals), c.include_normals);
    }
}

}  // namespace

void AbaqusWrapper::RecordOptions(AnalysisOptions* options, Recorder* recorder)
{
    auto* o = dynamic_cast<AbaqusOutOptions*>(options);
    if (!o || !recorder) return;
    List<String> flags;
    if (o->write_restart) flags.Append(KParams::AnOptFlagWord(KParams::kAfWriteRestart));
    if (o->deform_state) flags.Append(KParams::AnOptFlagWord(KParams::kAfDeformState));
    if (o->equilibrate) flags.Append(KParams::AnOptFlagWord(KParams::kAfEquilibrate));
    if (o->contour_integral) flags.Append(KParams::AnOptFlagWord(KParams::kAfContourIntegral));
    if (o->output_frequency == 1) flags.Append(KParams::AnOptFlagWord(KParams::kAfAllFrames));
    else if (o->output_frequency == 2) flags.Append(KParams::AnOptFlagWord(KParams::kAfUserFrames));
    if (o->output_nset == 0) flags.Append(KParams::AnOptFlagWord(KParams::kAfFullOutput));
    else if (o->output_nset == 2) flags.Append(KParams::AnOptFlagWord(KParams::kAfTemplateOutput));
    RecordSharedOptions(o, flags, recorder);

    if (o->template_material_flag && !o->template_material.IsEmpty())
        recorder->AddRawArg(Key(P::kAoTemplateMaterial), "'" + o->template_material + "'", Recorder::STRING);
    if (o->contour_integral) {
        List<String> types;
        const KParams::WordTable& words = KParams::kAbaqusContourIntegralWords;
        for (int i = 0; i < words.Count(); ++i)
            if ((o->contour_integral_types & words[i].code) != 0) types.Append(words[i].word);
        if (types.Count() > 0) recorder->AddArg(Key(P::kAoContourIntegralTypes), types);
    }
    if (o->has_global_model) {
        if (o->connection_type == 1) {
            recorder->AddArg(Key(P::kAoLocglobConstraintAdjust), o->global_constraint.adjust);
            recorder->AddRawArg(Key(P::kAoLocglobConstraintPosTol), RealText(o->global_constraint.pos_tol), Recorder::NUMBER);
        } else if (o->connection_type == 2) {
            RecordContactOptions(false, o->global_contact, recorder);
        }
    }
    if (!o->del_anal_files) recorder->AddArg(Key(P::kAoDelAnalFiles), false);
    else if (!o->del_file_list.IsEmpty()) recorder->AddArg(Key(P::kAoDelFileList), List<String>{o->del_file_list});
    if (o->crack_face_contact) RecordContactOptions(true, o->crack_contact, recorder);

    // User-defined pairs, split by kind in their order.
    const List<int> contacts =
        PairsOfKind(o->pair_kinds, {AnalysisOptions::kContactSingle, AnalysisOptions::kContactPaired});
    const List<int> constraints = PairsOfKind(o->pair_kinds, {AnalysisOptions::kConstraint});
    const AbaqusContactOpts fallbackContact;
    const AbaqusConstraintOpts fallbackConstraint;
    const auto contact = [&](int i) -> const AbaqusContactOpts& {
        return ItemOr(o->pair_contacts, i, fallbackContact);
    };
    const auto constraint = [&](int i) -> const AbaqusConstraintOpts& {
        return ItemOr(o->pair_constraints, i, fallbackConstraint);
    };
    const PairColumns column(recorder);
    if (contacts.Count() > 0) {
        column(contacts, Key(P::kAoContactConnection), Recorder::STRING, [&](int i) {
            return String(o->pair_kinds[i] == AnalysisOptions::kContactSingle ? "SINGLE" : "PAIRED");
        });
        column(contacts, Key(P::kAoContactMasters), Recorder::STRING, [&](int i) { return PairSurfaces(o->pair_masters, i); });
        column(contacts, Key(P::kAoContactSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->pair_slaves, i); });
        column(contacts, Key(P::kAoContactType), Recorder::NUMBER, [&](int i) { return IntText(contact(i).type); });
        column(contacts, Key(P::kAoContactSurfInteract), Recorder::STRING, [&](int i) { return contact(i).surf_interact; });
        column(contacts, Key(P::kAoContactSurfBehavior), Recorder::NUMBER, [&](int i) { return IntText(contact(i).surf_behavior); });
        column(contacts, Key(P::kAoContactFriction), Recorder::NUMBER, [&](int i) { return RealText(contact(i).friction); });
        column(contacts, Key(P::kAoContactTied), Recorder::BOOL, [&](int i) { return BoolText(contact(i).tied); });
        column(contacts, Key(P::kAoContactSmallSliding), Recorder::BOOL, [&](int i) { return BoolText(contact(i).small_sliding); });
        column(contacts, Key(P::kAoContactAdjust), Recorder::NUMBER, [&](int i) { return RealText(contact(i).adjust); });
    }
    if (constraints.Count() > 0) {
        column(constraints, Key(P::kAoConstraintMasters), Recorder::STRING, [&](int i) { return PairSurfaces(o->pair_masters, i); });
        column(constraints, Key(P::kAoConstraintSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->pair_slaves, i); });
        column(constraints, Key(P::kAoConstraintAdjust), Recorder::BOOL, [&](int i) { return BoolText(constraint(i).adjust); });
        column(constraints, Key(P::kAoConstraintPosTol), Recorder::NUMBER, [&](int i) { return RealText(constraint(i).pos_tol); });
    }
}

void AbaqusWrapper::WriteModel(const String& file, std::ostream& out, FemModel* model, int /*reserved*/,
                               KELCore* /*core*/, int write_mode)
{
    if (!model) return;
    // Default options: the caller's (contour integrals, a global connection) never reach this deck.
    AbaqusOutOptions options;
    options.crack_face_contact = false;
    options.write_restart = false;
    options.deform_state = false;
    options.equilibrate = false;
    options.restart_text = String();
    options.model_name = file.StripExtension();
    options.connection_type = 4;
    WriteAbaqusModel(out, *model, options, write_mode);
}

// ----- Results extraction script -----

List<String> AbaqusWrapper::WriteStressScript(const String& odb_path, int kinds, int version)
{
    const bool v3 = version != 0;
    // The folder up to the last separator of either kind.
    const std::string path = odb_path.CStr();
    const size_t cut = path.find_last_of("/\\");
    const String folder = cut == std::string::npos ? String(".") : String(path.substr(0, cut).c_str());
    const String file = String(cut == std::string::npos ? path.c_str() : path.substr(cut + 1).c_str()).StripExtension();

    List<String> lines;
    lines.Append("from odbAccess import *");
    lines.Append("from abaqusConstants import *");
    lines.Append("import os");
    lines.Append("os.chdir('" + PythonLiteralBody(folder) + "')");
    lines.Append("");
    lines.Append("odb = openOdb('" + PythonLiteralBody(file + ".odb") + "', readOnly=True)");
    lines.Append("fw = open('" + PythonLiteralBody(file + ".dtp") + "','w')");
    lines.Append(v3 ? "print(\"NUM STEP\", len(list(odb.steps.keys())), file=fw)"
                    : "print >> fw, \"NUM STEP\", len(odb.steps.keys())");
    lines.Append("");
    lines.Append(v3 ? "for step_name in list(odb.steps.keys()):" : "for step_name in odb.steps.keys():");
    lines.Append(Indent(4, "step = odb.steps[step_name]"));
    lines.Append(Indent(4, "step_num = step.number"));
    lines.Append(Indent(4, PrintLine(v3, "\"LOADSTEP\", step_num")));
    lines.Append(Indent(4, "num_frames = len(odb.steps[step_name].frames)"));
    lines.Append(Indent(4, "for i in range(num_frames): "));
    lines.Append(Indent(8, PrintLine(v3, "\"SUBSTEP\", i")));
    lines.Append(Indent(8, "frame = odb.steps[step_name].frames[i]"));
    lines.Append(Indent(8, v3 ? "for fk in list(frame.fieldOutputs.keys()):" : "for fk in frame.fieldOutputs.keys():"));
    if (kinds & kDisplacementKind) {
        lines.Append(Indent(12, "if len(fk) >= 1 and fk[0] == 'U' :"));
        lines.Append(Indent(16, PrintLine(v3, "\"DISPLACEMENT\"")));
        lines.Append(Indent(16, "for foU in frame.fieldOutputs[fk].values:"));
        lines.Append(Indent(20, "nid = foU.nodeLabel"));
        lines.Append(Indent(20, "dsp = foU.data"));
        lines.Append(Indent(20, PrintLine(v3, "nid,\"  \",float(dsp[0]),\"  \",float(dsp[1]),\"  \",float(dsp[2])")));
    }
    if (kinds & kStressKind)
        TensorBlock(lines, v3, "len(fk) >= 1 and fk[0:1] == 'S'", "stress", "foS", "strs", "STRESS");
    if (kinds & kStrainKind)
        TensorBlock(lines, v3, "len(fk) >= 1 and fk[0:1] == 'E'", "strain", "foE", "strn", "STRAIN");
    for (const ScalarKind& k : kScalarKinds)
        if (kinds & k.bit) ScalarBlock(lines, v3, k.test, k.header, k.loop, k.data);
    lines.Append("fw.close()");
    return lines;
}

void AbaqusWrapper::RunStressScript(const String& odb_path, int kinds)
{
    const int version = VersionFlag();
    const List<String> lines = WriteStressScript(odb_path, kinds, version);
    const std::string dir = KTools::CurrentDirectory();
    const std::string script = dir.empty() ? std::string("./") + kScriptName : dir + "/" + kScriptName;
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines) out << line.CStr() << '\n';
    }
    const String executable = KTools::Settings::Instance().ReadString(kAbaqusSettingsSection, "executable");
    // The results script's rule: the results are read only from a script that ended well, and
    // a failure fails the read with the script's own words.
    ProgramEnd end;
    std::string errors;
    RunCodePython(executable, kScriptName, &end, &errors);
    const String note = version == 0 ? KTools::Translate("(stressDtpFile.py was written in its Python 2 form: [kel_abaqus] "
                                                         "version is 0, the default; an ABAQUS whose Python is Python 3 "
                                                         "needs version=1)")
                                     : String();
    JudgeResultsScript(kScriptName, end, errors, odb_path.StripExtension() + ".dtp", note);
}

// ----- Global-local connection -----

CodeWrapper::FemModelPtr AbaqusWrapper::ConnectGlobalLocal(FemModel* local_model, FemModelPtr global_model,
                                                           AnalysisOptions* options, KELCore* core)
{
    FemModelPtr merged = JoinGlobalLocal(local_model, std::move(global_model), options, core);
    merged->BuildNodeElemMap();
    merged->BuildCrackFaceTable();
    auto* o = dynamic_cast<AbaqusOutOptions*>(options);
    if (!o) return merged;
    const List<String> g = SelectedLabels(o->global_surf_labels, o->global_surf_used);
    const List<String> l = SelectedLabels(o->merge_surf_labels, o->merge_surf_used);
    for (const auto& label : g) LabelToSurface(*merged, label, ElemSetNames::kTaken);
    for (const auto& label : l) LabelToSurface(*merged, label, ElemSetNames::kTaken);
    if (g.Count() != 1 || l.Count() != 1) {
        // A tie or a contact pair joins the two meshes, which were kept apart; without one of
        // each surface none is made, and unless the decks bring their own the cracked local
        // model would be solved joined to nothing (no load reaches it, K comes out zero).
        const bool joined = o->connection_type == 1   ? merged->ties.Count() > 0
                            : o->connection_type == 2 ? merged->contactPairs.Count() > 0
                                                      : true;
        if (!joined)
            throw ExceptionBase(kCutSurfaceNotShared,
                                String::Format("the %s connection needs one global and one local surface to join "
                                               "them; %d global and %d local surfaces are chosen",
                                               o->connection_type == 1 ? "tied" : "contact", g.Count(), l.Count()));
        return merged;
    }
    const String& gl = g[0];
    const String& lo = l[0];
    const bool autoCut = lo == "AUTO_CUT_SURF";
    const String& main = o->global_is_master ? gl : lo;
    const String& mate = o->global_is_master ? lo : gl;

    if (o->connection_type == 1) {
        if (!autoCut)
            for (auto it = merged->ties.Begin(); it.Valid(); it.Next())
                if (Joins(it.Value(), gl, lo)) return merged;
        const String name = autoCut ? String("KEL_LG_TIE_SURFACE") : "tie_surface_" + lo + "_" + gl;
        FemModel::Tie* tie = merged->ties.Lookup(name);
        if (!tie) tie = merged->NewTie(name);
        tie->mainSurfaces.Append(main);
        tie->mateSurfaces.Append(mate);
        auto& values = tie->values.Ensure();
        if (o->global_constraint.adjust) FemModel::SetStringValue(values, "ADJUST", "yes");
        if (o->global_constraint.pos_tol != 0.0)
            FemModel::SetFloatValue(values, "POSITION_TOL", o->global_constraint.pos_tol);
    } else if (o->connection_type == 2) {
        if (!autoCut)
            for (auto it = merged->contactPairs.Begin(); it.Valid(); it.Next())
                if (Joins(it.Value(), gl, lo)) return merged;
        FemModel::ContactPair pair;
        pair.name = (autoCut ? "CONTACT_PAIR_" : "contact_pair_") + lo + "_" + gl;
        pair.mainSurfaces.Append(main);
        pair.mateSurfaces.Append(mate);
        auto& values = pair.values.Ensure();
        const AbaqusContactOpts& c = o->global_contact;
        if (!c.surf_interact.IsEmpty()) FemModel::SetStringValue(values, "cs_interaction", c.surf_interact);
        if (c.small_sliding) FemModel::SetStringValue(values, "cs_small_sliding", "small sliding");
        if (c.adjust != 0.0) FemModel::SetFloatValue(values, "cs_adjust_tol", c.adjust);
        if (c.tied) FemModel::SetStringValue(values, "cs_tied", "tied");
        merged->SetContactPair(pair);
    }
    return merged;
}

// ----- Model and results reading -----

CodeWrapper::FemModelPtr AbaqusWrapper::ReadWrittenDeck(const String& file)
{
    auto model = std::make_unique<FemModel>();
    try {
        if (!ReadAbaqusModelLeavingFailures(*model, file, 0, 0, false)) return nullptr;
    } catch (const AbaqusFileStack::FileOpenError& error) {
        ThrowDeckOpenFailure(error, file);
    }
    return model;
}

CodeWrapper::FemModelPtr AbaqusWrapper::ReadDeckMesh(const String& file) { return ReadInpMesh(file); }

CodeWrapper::FemResultsPtr AbaqusWrapper::ReadDeckResults(const String& file, ResultsKind kind)
{
    const int kinds = kind == ResultsKind::kStress   ? kStressKind
                      : kind == ResultsKind::kStrain ? kStrainKind
                                                     : kTemperatureKind;
    return ReadMeshResultsFile(file, kinds);
}

CodeWrapper::FemModelPtr AbaqusWrapper::ReadModelWithExtras(const String& file, std::istream& /*in*/,
                                                            const List<KTools::FileName>* /*extra_files*/,
                                                            int read_mode, int reader_option)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadAbaqusModel(*model, file, read_mode, reader_option, false)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr AbaqusWrapper::ReadModel(const String& file, std::istream& /*in*/)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadAbaqusGlobalModel(*model, file)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr AbaqusWrapper::ReadModelMeshOnly(const String& file, std::istream& /*in*/)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadAbaqusMeshOnly(*model, file)) return nullptr;
    return model;
}

CodeWrapper::FemResultsPtr AbaqusWrapper::ReadModalResponse(const String&, const String&, FemModel*, int*, KELCore*,
                                                            bool)
{
    return nullptr;
}

int AbaqusWrapper::CrackTipLabelNode(const String& label)
{
    std::string s = label.CStr();
    if (s.compare(0, 3, "CT_") == 0) s = s.substr(3);
    const size_t us = s.find('_');
    if (us != std::string::npos) s = s.substr(us + 1);
    return KTools::AtoiC(s.c_str());
}

void AbaqusWrapper::ReadCIData(const String& file, FemModel* model, KELCore* core, List<Vec3D>& points,
                               List<List<double>>& values, bool map_to_submodel)
{
    std::ifstream in(file.CStr(), std::ios::binary);
    if (!in) return;
    List<String> labels;
    ReadOrFail(file, [&] { return ReadAbaqusContourIntegrals(in, labels, values); });
    List<int> ids;
    for (const auto& label : labels) ids.Append(CrackTipLabelNode(label));
    if (map_to_submodel) MapNodeIdsToSubmodel(ids, core);
    NodeCoordinates(ids, points, model);
}

CodeWrapper::FemResultsPtr AbaqusWrapper::ReadResponse(const String& results_file, FemModel* model, int* core_flags,
                                                       KELCore* core, bool map_to_submodel)
{
    // Fracture values of the last crack step belong to the results read before these.
    const bool hadSifs = core && core->CrackHistory() && core->CrackHistory()->LastStepHasSifs();
    auto results = std::make_unique<FemResults>();
    const String ext = results_file.Extension().ToUpper();
    if (ext != "FIL" && ext != "RPT" && ext != "DTP") throw ExceptionBase(kUnsupportedResultsCode, results_file);
    std::ifstream in(results_file.CStr(), std::ios::binary);
    if (!in) throw BadFilename(results_file, errno);
    if (ext == "FIL") {
        ReadOrFail(results_file, [&] { return ReadAbaqusFilResults(in, *results); });
        DistributeFacePressures(model, results.get());
    } else if (ext == "RPT") {
        ReadOrFail(results_file, [&] { return ReadAbaqusRptResults(in, *results, 1); });
    } else {
        ReadOrFail(results_file, [&] { return ReadDtpResults(in, *results, results_file); });
    }
    // A file that gave no value at all (empty, cut off before its first block, or no results
    // file) is no analysis result: taken, it would leave every node without displacements.
    if (results->nodalResults.Count() == 0 && results->elemResults.Count() == 0 && results->uniformTemps.Count() == 0) {
        FileReadError error(results_file);
        error.reason = KTools::Translate("the file holds no results");
        throw error;
    }
    if (core_flags) {
        *core_flags |= kResultsRead;
        *core_flags &= ~(kTemperaturesPresent | kCrackFacePressures | kContactPressures);
        if (results->HasResultType(FemResults::kTemperature, FemResults::kNodalGroup) ||
            HasCrackNodeTemperature(model, results.get(), -1))
            *core_flags |= kTemperaturesPresent;
        if (results->HasResultType(FemResults::kSurfacePressure, FemResults::kNodalGroup) ||
            HasCrackFacePressure(model, results.get(), -1))
            *core_flags |= kCrackFacePressures;
        if (results->HasResultType(FemResults::kContactPressure, FemResults::kNodalGroup))
            *core_flags |= kContactPressures;
    }
    if (map_to_submodel) MapResultsToSubmodel(results, core);
    // The results are of the deck this model writes: a model made again without writing it (a
    // record that inserts the crack once more and reads an earlier run's results) takes the
    // deck's coordinates, so its fracture parameters are those of the run that solved it.
    if (model) RoundToDeckCoordinates(*model);
    if (results->HasResultType(FemResults::kContactPressure, FemResults::kNodalGroup))
        AverageCrackPairContactPressure(model, results.get());
    if (results->HasResultType(FemResults::kElasticEnergyDensity, FemResults::kElemGroup))
        ReorderElementLists(*results);
    if (hadSifs) core->ClearLastStepFrontResults();
    return results;
}

// ----- Crack-tip nodes of the contour integrals -----

void AbaqusWrapper::SetCrackTipNodes(const CrackGrowth* crack_growth, FemModel& model)
{
    struct FrontNode {
        int id;
        Vec3D x;
    };
    List<FrontNode> table;
    double h = std::numeric_limits<double>::max();
    if (const FemModel::IdSet* front = model.FindNodeSet("all_front_nodes")) {
        List<int> ids;
        front->GetIds(ids, true);
        KTools::Dict<int, int> seen;
        const Vec3D* previous = nullptr;
        for (int id : ids) {
            const FemModel::Node* node = model.FindNode(id);
            if (!node) continue;
            if (previous) {
                const double d = (node->position - *previous).Length();
                if (d > 0.0 && d < h) h = d;
            }
            previous = &node->position;
            if (seen.Contains(id)) continue;
            seen.Insert(id, table.Count());
            table.Append({id, node->position});
        }
    }

    // Matched front nodes: node id -> (first local axis, point coordinates).
    struct Match {
        Vec3D axis;
        Vec3D point;
    };
    KTools::Dict<int, Match> matched;
    List<int> matchOrder;
    if (crack_growth && crack_growth->steps.Count() > 0) {
        const CrackStep& last = crack_growth->steps[crack_growth->steps.Count() - 1];
        for (int f = 0; f < last.fronts.Count(); ++f) {
            for (const FrontPoint& p : last.fronts[f].points) {
                if (!(p.mask & FrontPoint::kAxes)) continue;
                for (const FrontNode& n : table) {
                    if ((n.x - p.Coord).Length() < h / 1000.0) {
                        if (!matched.Contains(n.id)) matchOrder.Append(n.id);
                        matched.Insert(n.id, Match{p.Axes[0], p.Coord});
                        break;
                    }
                }
            }
        }
    }

    List<String> names;
    List<Vec3D> vectors;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        const std::string name = set.name.CStr();
        if (name.compare(0, 12, "front_nodes_") != 0) continue;
        const int n = KTools::AtoiC(name.c_str() + 12);
        List<int> ids;
        set.GetIds(ids, true);
        for (int v : ids) {
            Vec3D axis;
            if (const Match* m = matched.Lookup(v)) {
                axis = m->axis;
            } else {
                const FemModel::Node* node = model.FindNode(v);
                if (!node || matchOrder.Count() == 0) continue;
                double best = std::numeric_limits<double>::max();
                for (int id : matchOrder) {
                    const Match& m = *matched.Lookup(id);
                    const double d = (m.point - node->position).Length();
                    if (d < best) {
                        best = d;
                        axis = m.axis;
                    }
                }
            }
            names.Append(String::Format("%d_%d", n + 1, v));
            vectors.Append(axis);
        }
    }
    if (names.Count() == 0) return;
    FemModel::SetStringListValue(model.modelValues, "ct_nodes", names);
    FemModel::SetVec3DListValue(model.modelValues, "ct_qvec", vectors);
}

// ----- The analysis run -----

void AbaqusWrapper::NoteJobFiles(const String& job)
{
    // The data file, output databases (ABAQUS's .odb and .fil, and the .frd of a CalculiX run
    // behind an ABAQUS command), status and message files: what the run judges and the results
    // script reads is this job's only.
    List<String> judged;
    for (const char* extension : {".dat", ".odb", ".fil", ".frd", ".sta", ".msg"}) judged.Append(job + extension);
    // The rest ABAQUS writes under the job's name (those of the default delete list among them),
    // the deck and the command record.
    List<String> others;
    for (const char* extension : {".inp", ".txt", ".log", ".lck", ".com", ".prt", ".sim", ".mdl", ".stt", ".res",
                                  ".ipm", ".abq", ".pac", ".sel", ".023", ".cid", ".script"})
        others.Append(job + extension);
    NoteCodeFiles(judged, others);
}

CodeWrapper::FemResultsPtr AbaqusWrapper::RunAnalysis(const String& job_file, const String& global_file,
                                                      AnalysisOptions* analysis_options, bool growth_step, int step,
                                                      const String& step_tag, const String& prev_step_tag,
                                                      FemModel* model, int* core_flags, KELCore* core,
                                                      int progress_level)
{
    auto* options = dynamic_cast<AbaqusOutOptions*>(analysis_options);
    if (!options || !model) return nullptr;
    // A model read from another code that holds items the deck cannot carry stops here, before
    // the run changes anything or opens a file: a deck without them would solve another structure.
    RefuseUncarriedItems(*model);

    if (core && core->CurrentFlaw() && core->CurrentFlaw()->symmetric) options->cint_symmetry = true;
    if (core) core->KeepCrackGrowth();
    if (core && options->deform_state) core->MapState({KELCore::kMapState}, 0);
    if (growth_step) options->file_only = false;

    const bool merge = !global_file.IsEmpty() && global_file.Extension().ToLower() == "inp" &&
                       options->connection_type != 4;
    const String base = JobBase(job_file, growth_step, step);
    const String localDeck = base + ".inp";
    const String deck = merge ? base + "_full.inp" : localDeck;
    const String resultsFile = merge ? base + "_full.dtp" : base + ".dtp";
    options->model_name = base;

    if (!global_file.IsEmpty() && !Opens(global_file)) throw BadFilename(global_file);

    // Without a connection the local deck is the job: the global model must not make it "_full".
    JobCommand command = StepCommand(
        *options, kAbaqusSettingsSection,
        [&] { AbaqusJobCommand(options->connection_type == 4 ? String() : global_file, base, *options); },
        growth_step, step_tag, prev_step_tag);
    if (growth_step) {
        // Every step solves a deck of its own (NAME_STEP_00n): the job of a command run as text
        // (one given by hand, RunAnalysis's own among them) is this step's, or the step would
        // solve the job the command names, another step's deck.
        if (prev_step_tag.IsEmpty()) command.args.Clear();
        if (command.args.Count() == 0) AbaqusReplaceJobName(command.text, merge ? global_file : String(), base, merge);
        if (!options->restart_text.IsEmpty()) {
            command.text = ReplaceAll(command.text, "old_job=junk_0", "old_job=junk_1");
            for (int i = 0; i < command.args.Count(); ++i)
                command.args[i] = ReplaceAll(command.args[i], "old_job=junk_0", "old_job=junk_1");
        }
    }

    AnalysisMeta meta = StartRecord(core, model, kModelAbaqus, base + ".fdb", localDeck, resultsFile);
    NoteJobFiles(deck.StripExtension());

    {
        std::ofstream localOut(localDeck.CStr(), std::ios::binary | std::ios::trunc);
        if (!localOut) throw BadFilename(localDeck, errno);
        CheckContourIntegral(*options, core,
                             model->HasNodeSet("all_void_faces") || model->surfSetNames.Contains("all_void_faces") ||
                                 model->HasElemSet("all_void_faces"));

        const CrackGrowth* growth = core ? core->CrackHistory() : nullptr;
        DeckWrites writes;
        writes.writeLocalAlone = [&](std::ostream& out) { WriteAbaqusModel(out, *model, *options, 0); };
        writes.readGlobal = [&] {
            auto global = std::make_unique<FemModel>();
            try {
                ReadAbaqusModel(*global, global_file, kAbaqusReadGlobal, 0, false);
            } catch (const AbaqusFileStack::FileOpenError& error) {
                ThrowDeckOpenFailure(error, global_file);
            }
            return global;
        };
        writes.beforeWrite = [&](FemModel& m) {
            if (options->contour_integral) SetCrackTipNodes(growth, m);
        };
        writes.write = [&](std::ostream& out, FemModel& m, bool) { WriteAbaqusModel(out, m, *options, 1); };
        writes.localDeck = localDeck;
        writes.standing = LoadsStanding(kModelAbaqus);
        WriteDecks(localOut, deck, merge, *model, options, core, progress_level, writes);
    }
    // The code solves the deck's coordinates: the fracture parameters are computed on the same
    // geometry, and a model read back from the deck (a reopened step database) is this one.
    RoundToDeckCoordinates(*model);

    // A user script that cannot start ends the run with the runner's error.
    if (!options->python_script.IsEmpty()) RunQuotedArgs(options->python_exe, options->python_script, deck);

    // A model analysed from initial stresses gives them back only as the difference of its total
    // and elastic strains: the results script extracts the nodal strains.
    const FemModel::ValueDictPtr& first = model->loadSteps[0].values;
    if (first && first->Contains("initial_conditions_stress")) options->has_initial_stress = true;
    if (model->modelValues.Contains("initial_conditions_stress")) options->has_initial_stress = true;
    if (options->has_initial_stress) options->nodal_strain = true;

    String postCommand;
    List<String> postArgs;
    const int version = VersionFlag();
    const String script = AbaqusDtpScriptName(deck.StripExtension());
    WarnOfUnsetVersion(*options, version, script);
    NoteRunFile(script);
    WriteAbaqusDtpScript(deck.StripExtension(), *options, postCommand, postArgs, version);
    // The recorded text names the program whole, quoted as the job command does: a path with a
    // blank would otherwise read as two words. The words themselves are what runs.
    if (postArgs.Count() > 0) {
        postCommand = "\"" + postArgs[0] + "\"";
        for (int i = 1; i < postArgs.Count(); ++i)
            postCommand += postArgs[i].Find(String(" ")) >= 0 ? " \"" + postArgs[i] + "\"" : " " + postArgs[i];
    }

    RunEnd end = DeckRunEnd(base, resultsFile, "Run abaqus", command, deck, *options, model, merge);
    end.afterRun = [&] {
        RunResultsScript(postCommand, postArgs, deck, resultsFile, PythonFormNote(*options, version, script));
    };
    return FinishRun(end, meta, core_flags, core, progress_level);
}

}  // namespace KCore
