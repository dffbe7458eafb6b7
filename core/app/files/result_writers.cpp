// The result-file writing commands: each turns one of the core's result tables (a crack front's
// K, J, T, opening displacements or energy release rate, the SIF path, the resolved factors, the
// growth and fatigue tables) into a text file. Every table is built, and every line made, before
// the file is touched; the lines then go through the atomic writer, so a table that fails, a
// missing datum or a full disk leaves the old file as it was instead of truncating it.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/app/file_output_table.hpp"
#include "core/app/files/table_labels.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/sif_comp_params.hpp"
#include "core/params/write_file_params.hpp"
#include "core/app/result_file_options.hpp"
#include "core/app/state_access.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

namespace KCore {

using KTools::List;
using KTools::String;

List<String> KELCore::FlagWords(const KParams::WordTable& table, std::uint64_t bits)
{
    List<String> words;
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t value = std::uint64_t{1} << bit;
        if ((bits & value) == 0) continue;
        const String word = FlagWord(table, static_cast<long long>(value));
        if (!word.IsEmpty()) words.Append(word);
    }
    return words;
}

long long KELCore::FlagValue(const KParams::WordTable& table, const String& word)
{
    if (const KParams::WordCode* entry = table.Find(word)) return entry->code;
    throw KTools::ExceptBase(-1, word);
}

std::uint32_t KELCore::FlagBits(const KParams::WordTable& table, const List<String>& words)
{
    std::uint32_t bits = 0;
    for (const String& word : words) bits |= static_cast<std::uint32_t>(FlagValue(table, word));
    return bits;
}

String KELCore::FlagWord(const KParams::WordTable& table, long long value)
{
    // A value beyond the codes' range is no code of the table.
    if (value < INT_MIN || value > INT_MAX) return String();
    return table.WordOf(static_cast<int>(value));
}

namespace {

constexpr int kNoSifData = 192;             // "No SIF data available for writing"
constexpr int kNoCodData = 193;             // "No COD data available for writing"
constexpr int kNoJData = 194;               // "No elastic plastic J data available for writing"
constexpr int kNoErrData = 196;             // "No electrostatic energy release data available for writing"
constexpr int kNoMeshData = 151;            // "Cannot compute SIF's because there is no mesh data"
constexpr int kNoDisplacements = 152;       // "... because there are no displacements"
constexpr int kNoGrowthData = 208;          // "Not all data available for crack extension"

[[noreturn]] void Raise(int code) { throw ExceptionBase(code, String()); }

void Info(const char* title, const String& fileName)
{
    KTools::Logger::Instance().Info(KTools::Translate(title), fileName.CStr());
}

// The format type of the separator bits, which all four flag enumerations share: TAB wins over
// COMMA, neither gives fixed-width columns.
int OutputTypeOf(std::uint32_t flags)
{
    if ((flags & KELCore::kSifTab) != 0) return FileOutputTable::kTabs;
    if ((flags & KELCore::kSifComma) != 0) return FileOutputTable::kCommas;
    return FileOutputTable::kFixedWidth;
}

bool HasCrackSteps(const CrackGrowth* history) { return history != nullptr && history->steps.Count() > 0; }

bool HasSifs(const CrackGrowth* history) { return HasCrackSteps(history) && history->LastStepHasSifs(); }

void Append(List<String>& lines, const List<String>& more)
{
    for (const String& line : more) lines.Append(line);
}

// The file name without its extension, followed by ".flaw": the flaw file of the life-code
// export beside its K file.
String FlawFileBeside(const String& fileName)
{
    const std::string name(fileName.CStr());
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return String((hasExtension ? name.substr(0, dot) : name).c_str()) + ".flaw";
}

}  // namespace

void KELCore::WriteLinesAtomically(const String& fileName, const List<String>& lines) const
{
    const std::unique_ptr<KTools::AtomicFile> file = OpenOutputFile(fileName);
    std::ostream& out = file->Stream();
    for (const String& line : lines) out << line.CStr() << '\n';
    if (!file->Commit()) throw BadFilename(fileName, file->Error());
}

List<String> KELCore::ResultTableLines(const std::function<std::unique_ptr<FileOutputTable>(int)>& make,
                                       const ResultFileOptions& options, int outputType, bool allSteps)
{
    List<String> lines;
    if (options.table != nullptr) return options.table->Format(outputType);
    if (allSteps) {
        const int steps = crackGrowth ? crackGrowth->steps.Count() : 0;
        for (int s = 0; s < steps; ++s) {
            std::unique_ptr<FileOutputTable> table = make(s);
            table->ParseFormats(options.format_string);
            lines.Append(String::Format("Crack Step: %d", s));
            Append(lines, table->Format(outputType));
            lines.Append(String());
        }
        return lines;
    }
    std::unique_ptr<FileOutputTable> table = make(options.crack_step);
    table->ParseFormats(options.format_string);
    return table->Format(outputType);
}

namespace {

constexpr int kNoSuchSubstep = 223;  // "No such load substep (%s)"

// A numbered substep of one of the map's load steps is one that load step has: any other would
// give the load step's last results without a word. The final and all-substep codes (below 1)
// pass, as does any substep of the sum over the load steps.
void CheckSubstep(const LoadStepMap& map, int loadStep, int substep)
{
    if (substep < 1 || loadStep < 1 || loadStep > map.NumLoadSteps()) return;
    int first = 0, last = 0;
    map.GetSubRange(loadStep, first, last);
    first = std::max(first, 1);
    if (substep >= first && substep <= last) return;
    const String have = last < 1        ? String(KTools::Translate("no numbered substeps"))
                        : first == last ? String::Format(KTools::Translate("one substep, %d"), first)
                                        : String::Format(KTools::Translate("substeps %d to %d"), first, last);
    throw ExceptionBase(kNoSuchSubstep, String::Format(KTools::Translate("%s = %d; load step %d has %s"),
                                                       KParams::WriteFileKeyword(KParams::kWfLoadSubstep), substep,
                                                       loadStep, have.CStr()));
}

// The load step a result file names is one the model has, or, of two or more, the one after the
// last, which selects the sum over all load steps: in the map of the crack step written, or with
// `everyStep` in the map of every crack step; a numbered substep is one that load step has. A
// load step or substep beyond would give another one's values (or the sum) without a word.
void CheckLoadStep(CrackGrowth* history, const ResultFileOptions& options, bool everyStep)
{
    if (history == nullptr || history->steps.Count() == 0) return;
    const int count = history->steps.Count();
    const String keyword(KParams::WriteFileKeyword(KParams::kWfLoadStep));
    if (everyStep) {
        for (int step = 0; step < count; ++step) {
            history->GetLoadStepMap(step).CheckLoadStep(keyword, options.load_step, true);
            CheckSubstep(history->GetLoadStepMap(step), options.load_step, options.load_substep);
        }
        return;
    }
    const int step = options.crack_step < 0 ? options.crack_step + count : options.crack_step;
    if (step < 0 || step >= count) return;  // refused by CheckStepAndFront where the step is used
    history->GetLoadStepMap(step).CheckLoadStep(keyword, options.load_step, true);
    CheckSubstep(history->GetLoadStepMap(step), options.load_step, options.load_substep);
}

// The crack step and front of a result file's options, unless a table handed in is written (it
// is the caller's, whatever the options say).
void CheckStepAndFront(const CrackGrowth* history, const ResultFileOptions& options, bool everyStep,
                       bool tableWritten)
{
    if (tableWritten) return;
    KELCore::CheckCrackStepAndFront(history, KParams::WriteFileKeyword(KParams::kWfCrackStep), options.crack_step,
                                    KParams::WriteFileKeyword(KParams::kWfFrontId), options.front_id, everyStep);
}

// `count` things named `one` and `many` with their indices in words: "3 crack steps: 0 to 2 (or
// -3 to -1 counted from the last)", "one front: only 0 (or -1)", "no fronts".
String Indices(int count, const char* one, const char* many)
{
    if (count <= 0) return String::Format(KTools::Translate("no %s"), many);
    if (count == 1) return String::Format(KTools::Translate("one %s: only 0 (or -1)"), one);
    return String::Format(KTools::Translate("%d %s: 0 to %d (or %d to -1 counted from the last)"), count, many,
                          count - 1, -count);
}

constexpr int kNoSuchCrackStep = 215;   // "No such crack step (%s)"
constexpr int kNoSuchCrackFront = 216;  // "No such crack front (%s)"
constexpr int kUnfilledColumn = 221;    // "The SIF table cannot fill a column it was asked for (%s)"

// A SIF table leaves out a value column whose values its crack step does not hold (the table
// takes what a step holds from the first point of its first front) and the temperature column
// of a sum over load steps: a column asked for and left out would read as a table of what was
// asked. Refused naming the column and the crack step instead.
void RefuseUnfilledSifColumns(CrackGrowth& history, int crackStep, int loadStep, int flags, const String& fileName)
{
    const int count = history.steps.Count();
    const int step = crackStep < 0 ? crackStep + count : crackStep;
    if (step < 0 || step >= count) return;
    // As the table takes it: a load step beyond the map's is the sum over them all.
    const bool summed =
        (flags & KELCore::kSifSumSteps) != 0 || std::max(1, loadStep) > history.GetLoadStepMap(step).NumLoadSteps();
    const CrackStep& s = history.steps[step];
    const int presence = s.fronts.Count() > 0 && s.fronts[0].points.Count() > 0 ? s.fronts[0].points[0].mask : 0;
    struct Column {
        int flag;
        int bit;
        const char* holds;
    };
    const Column columns[] = {
        {KELCore::kSifKI, FrontPoint::kKs, "no K"},      {KELCore::kSifKII, FrontPoint::kKs, "no K"},
        {KELCore::kSifKIII, FrontPoint::kKs, "no K"},    {KELCore::kSifT, FrontPoint::kTs, "no T-stress"},
        {KELCore::kSifJ, FrontPoint::kJs, "no J"},       {KELCore::kSifTemp, FrontPoint::kTemp, "no front temperature"},
    };
    for (const Column& c : columns) {
        if ((flags & c.flag) == 0) continue;
        const String word = KELCore::FlagWord(KParams::kWriteSifFlagWords, c.flag);
        const String where = "crack step " + String(step) + " of the history";
        if ((presence & c.bit) == 0)
            throw ExceptionBase(kUnfilledColumn, "WriteSif " + fileName + ": column " + word + " was asked for, but " +
                                                     where + " holds " + c.holds + "; compute it first");
        if (c.flag == KELCore::kSifTemp && summed)
            throw ExceptionBase(kUnfilledColumn, "WriteSif " + fileName + ": column " + word + " of " + where +
                                                     " was asked for with a sum over load steps, and temperatures "
                                                     "do not add up; write TEMP for one load step");
    }
}

}  // namespace

void KELCore::CheckCrackStepAndFront(const CrackGrowth* history, const char* stepKeyword, int crackStep,
                                     const char* frontKeyword, int front, bool everyStep)
{
    if (history == nullptr || history->steps.Count() == 0) return;
    const int steps = history->steps.Count();
    auto has = [](int index, int count) { return index >= -count && index < count; };
    if (everyStep) {
        int most = 0;
        for (const CrackStep& step : history->steps) most = std::max(most, step.fronts.Count());
        if (!has(front, most))
            throw ExceptionBase(kNoSuchCrackFront,
                                String::Format(KTools::Translate("%s = %d; no crack step has it, the most a step has is %s"),
                                               frontKeyword, front, Indices(most, "front", "fronts").CStr()));
        return;
    }
    if (!has(crackStep, steps))
        throw ExceptionBase(kNoSuchCrackStep,
                            String::Format(KTools::Translate("%s = %d; the history has %s"), stepKeyword, crackStep,
                                           Indices(steps, "crack step", "crack steps").CStr()));
    const int at = crackStep < 0 ? crackStep + steps : crackStep;
    const int fronts = history->steps[at].fronts.Count();
    if (!has(front, fronts))
        throw ExceptionBase(kNoSuchCrackFront,
                            String::Format(KTools::Translate("%s = %d; crack step %d has %s"), frontKeyword, front, at,
                                           Indices(fronts, "front", "fronts").CStr()));
}

namespace {

String ParamText(const KParams::WordTable* words, int value)
{
    if (words != nullptr) return words->WordOf(value);
    return String::Format("%d", value);
}
String ParamText(const KParams::WordTable*, bool value) { return value ? "true" : "false"; }
String ParamText(const KParams::WordTable*, double value) { return String::Format("%.10g", value); }
String ParamText(const KParams::WordTable*, const String& value) { return String::Format("\"%s\"", value.CStr()); }
template <class T>
String ParamText(const KParams::WordTable*, const T&)
{
    return "(another value)";
}

template <class T>
bool SameParam(const T& a, const T& b)
{
    return a == b;
}
template <class T>
bool SameParam(const List<T>& a, const List<T>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

/// The SIF parameters in which `given` differs from `stored`, as "keyword=value" of each side,
/// joined by ", ", in row order.
std::pair<String, String> DifferingSifParams(const SifCompParams& given, const SifCompParams& stored)
{
    String ours;
    String theirs;
    const KParams::SifCompParam* rows = KParams::SifCompTable();
    for (int i = 0; i < KParams::kSifCompRowCount; ++i) {
        const KParams::SifCompParam& row = rows[i];
        std::visit(
            [&](auto value) {
                if constexpr (!std::is_same_v<decltype(value), std::monostate>) {
                    if (SameParam(value(given), value(stored))) return;
                    const String sep = ours.IsEmpty() ? "" : ", ";
                    ours += sep + row.keyword + "=" + ParamText(row.words, value(given));
                    theirs += sep + row.keyword + "=" + ParamText(row.words, value(stored));
                }
            },
            row.value);
    }
    return {ours, theirs};
}

}  // namespace

void KELCore::WriteSifFromMethod(const char* command, const String& fileName, const SifCompParams& sif,
                                 const std::function<void()>& write)
{
    if (!sifCompParams || sifCompParams->sif_method == sif.sif_method) {
        write();
        return;
    }
    if ((modelState & kStateMeshLoaded) == 0 || !model) Raise(kNoMeshData);
    if ((modelState & kStateDisplacements) == 0 || !results) Raise(kNoDisplacements);
    // The file will not hold the values the user last computed and looked at: said before the
    // recomputation, with what differs, so that a default left in the write is seen.
    const auto [given, stored] = DifferingSifParams(sif, *sifCompParams);
    KTools::Logger::Instance().Warning(
        "%s (%s): the values are computed again with %s, not those of the last ComputeSif (%s); give %s the "
        "same parameters to write those",
        command, fileName.CStr(), given.CStr(), stored.CStr(), command);
    // What the computation changes comes back whatever happens: the history (a copy is
    // computed into), the stored parameters, the SIFs-computed bit and the load-step map, so
    // that a later WriteSif does not label the old values with the new method.
    struct Restore {
        KELCore& core;
        std::unique_ptr<CrackGrowth> history;
        std::unique_ptr<SifCompParams> params;
        std::unique_ptr<LoadStepMap> map;
        std::int32_t sifBit;
        ~Restore()
        {
            GrowthOf(core).crackGrowth = std::move(history);
            AnalysisOf(core).sifCompParams = std::move(params);
            AnalysisOf(core).loadStepMap = std::move(map);
            core.modelState = (core.modelState & ~kStateSifParams) | sifBit;
        }
    } restore{*this, std::move(crackGrowth), std::move(sifCompParams), std::move(loadStepMap),
              modelState & kStateSifParams};
    crackGrowth = restore.history ? restore.history->Clone() : std::make_unique<CrackGrowth>();
    if (restore.map) loadStepMap = std::make_unique<LoadStepMap>(*restore.map);
    SifCompParams params = sif;
    RunSifComputation(*model, *results, params, false);
    write();
}

void KELCore::WriteCOD(const String& fileName, const ResultFileOptions& options)
{
    Info("Write COD File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteCOD");
        RecordArgs(fileName, options, FlagWords(kWriteSifFlagWords, options.flags));
        recorder.EndCommand();
    }
    if (!HasCrackSteps(crackGrowth.get())) Raise(kNoCodData);
    CheckStepAndFront(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0, options.table != nullptr);
    CheckLoadStep(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0);
    const Units out = TableUnits(options.display_units, femUnits);
    const int flags = static_cast<int>(options.flags);
    auto make = [&](int step) {
        return GetCODTable(step, options.front_id, options.load_step, options.load_substep, flags, femUnits, out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags),
                                                    (options.flags & kSifAllSteps) != 0));
}

void KELCore::WriteElectrostaticERR(const String& fileName, const ResultFileOptions& options)
{
    Info("Write Electrostatic ERR File (%s)", fileName);
    if (recordingOn) {
        // Recorded under the script command's name, so that the line plays back.
        recorder.BeginCommand("WriteSERR");
        RecordArgs(fileName, options, FlagWords(kWriteSifFlagWords, options.flags));
        recorder.EndCommand();
    }
    if (!HasCrackSteps(crackGrowth.get())) Raise(kNoErrData);
    CheckStepAndFront(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0, options.table != nullptr);
    CheckLoadStep(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0);
    const Units out = TableUnits(options.display_units, femUnits);
    const int flags = static_cast<int>(options.flags);
    auto make = [&](int step) {
        return GetElectrostaticERRTable(step, options.front_id, options.load_step, options.load_substep, flags,
                                        femUnits, out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags),
                                                    (options.flags & kSifAllSteps) != 0));
}

void KELCore::WriteJInt(const String& fileName, const ResultFileOptions& options)
{
    Info("Write J-Int File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteJInt");
        RecordArgs(fileName, options, FlagWords(kWriteSifFlagWords, options.flags));
        recorder.EndCommand();
    }
    // The ring values are the elastic-plastic J of the points, so their absence is told in
    // those words rather than in those of the opening displacements.
    if (!HasCrackSteps(crackGrowth.get())) Raise(kNoJData);
    CheckStepAndFront(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0, options.table != nullptr);
    CheckLoadStep(crackGrowth.get(), options, (options.flags & kSifAllSteps) != 0);
    const Units out = TableUnits(options.display_units, femUnits);
    const int flags = static_cast<int>(options.flags);
    auto make = [&](int step) {
        return GetJIntTable(step, options.front_id, options.load_step, options.load_substep, false, -1, -1, flags,
                            femUnits, out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags),
                                                    (options.flags & kSifAllSteps) != 0));
}

void KELCore::WriteSif(const String& fileName, const ResultFileOptions& options, const SifCompParams& sif)
{
    Info("Write Sif File (%s)", fileName);
    WarnIfResultsUnproven("WriteSif");
    const bool values = HasCrackSteps(crackGrowth.get()) && (crackGrowth->LastStepHasSifs() || crackGrowth->LastStepHasJ());
    if (!values) Raise(kNoSifData);
    if (recordingOn) {
        recorder.BeginCommand("WriteSif");
        RecordArgs(fileName, options, FlagWords(kWriteSifFlagWords, options.flags));
        RecordArgs(sif);
        recorder.EndCommand();
    }
    if ((options.flags & kSifZidodi) != 0) {
        WriteLifeCodeFiles(fileName, FlawFileBeside(fileName));
        return;
    }
    const bool allSteps = (options.flags & kSifAllSteps) != 0;
    CheckStepAndFront(crackGrowth.get(), options, allSteps, options.table != nullptr && !allSteps);
    CheckLoadStep(crackGrowth.get(), options, allSteps);
    // Without a column asked for the table holds the front coordinate alone: written as asked,
    // but a table without K is said, since it is far more often a forgotten `flags` than a wish.
    constexpr std::uint32_t kValueColumns = kSifKI | kSifKII | kSifKIII | kSifJ | kSifT | kSifTemp | kSifCrd |
                                            kSifAxes | kSifGI | kSifGII | kSifGIII | kSifCod | kSifCsd | kSifCtd |
                                            kSifCodCrd | kSifAllRings | kSifA;
    if ((options.flags & (kValueColumns | kSifNcrd)) == 0)
        KTools::Logger::Instance().Warning(
            "WriteSif (%s): no column was asked for, so the table holds only the front coordinate NCoord; "
            "name the columns with flags, such as flags=[KI, KII, KIII]",
            fileName.CStr());
    WriteSifFromMethod("WriteSif", fileName, sif, [&] {
        const Units out = TableUnits(options.display_units, femUnits);
        const int flags = static_cast<int>(options.flags);
        auto make = [&](int step) {
            RefuseUnfilledSifColumns(*crackGrowth, step, options.load_step, flags, fileName);
            return GetSifTable(step, options.front_id, options.load_step, options.load_substep, flags, femUnits, out);
        };
        // With ALL_STEPS every step's table is built here; a table handed in is one step's.
        ResultFileOptions own = options;
        if (allSteps) own.table = nullptr;
        WriteLinesAtomically(fileName, ResultTableLines(make, own, OutputTypeOf(options.flags), allSteps));
    });
}

namespace {

struct Section {
    unsigned bit;
    const char* heading;
};

constexpr Section kResolvedSections[] = {
    {KELCore::kResMax, "Maximum resolved K for forward and reverse slip direction"},
    {KELCore::kResFwd, "Resolved K for foward slip direction"},
    {KELCore::kResRev, "Resolved K for reverse slip direction"},
};

// One section per MAX, FWD and REV set in `flags`, in that order: the heading, the table made
// with that bit alone of the three, the format string applied, and an empty line.
List<String> ResolvedSections(unsigned flags, const String& formatString,
                              const std::function<std::unique_ptr<FileOutputTable>(unsigned)>& make)
{
    const unsigned sectionBits = KELCore::kResMax | KELCore::kResFwd | KELCore::kResRev;
    List<String> lines;
    for (const Section& section : kResolvedSections) {
        if ((flags & section.bit) == 0) continue;
        std::unique_ptr<FileOutputTable> table = make((flags & ~sectionBits) | section.bit);
        table->ParseFormats(formatString);
        lines.Append(String(section.heading));
        Append(lines, table->Format(OutputTypeOf(flags)));
        lines.Append(String());
    }
    return lines;
}

}  // namespace

void KELCore::WriteResolvedSif(const String& fileName, const ResultFileOptions& options, const SifCompParams& sif)
{
    Info("Write Resolved Sif File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteResolvedSif");
        RecordArgs(fileName, options, FlagWords(kWriteResolvedFlagWords, options.flags));
        RecordArgs(sif);
        recorder.EndCommand();
    }
    if (!HasSifs(crackGrowth.get())) Raise(kNoSifData);
    CheckStepAndFront(crackGrowth.get(), options, false, false);
    CheckLoadStep(crackGrowth.get(), options, false);
    WriteSifFromMethod("WriteResolvedSif", fileName, sif, [&] {
        const Units out = TableUnits(options.display_units, femUnits);
        auto make = [&](unsigned flags) {
            return GetResolvedSifTable(options.crack_step, options.front_id, options.load_step, options.load_substep,
                                       flags, femUnits, out);
        };
        WriteLinesAtomically(fileName, ResolvedSections(options.flags, options.format_string, make));
    });
}

void KELCore::WriteResolvedMaxDir(const String& fileName, const ResultFileOptions& options, const SifCompParams& sif)
{
    Info("Write Resolved Max Dir File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteResolvedMaxDir");
        RecordArgs(fileName, options, FlagWords(kWriteResolvedFlagWords, options.flags));
        RecordArgs(sif);
        recorder.EndCommand();
    }
    if (!HasSifs(crackGrowth.get())) Raise(kNoSifData);
    CheckStepAndFront(crackGrowth.get(), options, false, options.table != nullptr);
    CheckLoadStep(crackGrowth.get(), options, false);
    WriteSifFromMethod("WriteResolvedMaxDir", fileName, sif, [&] {
        const Units out = TableUnits(options.display_units, femUnits);
        auto make = [&](int step) {
            return GetResolvedMaxDirTable(step, options.front_id, options.load_step, options.load_substep,
                                          options.flags, femUnits, out);
        };
        WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags), false));
    });
}

void KELCore::WriteSifPath(const String& fileName, const ResultFileOptions& options, const SifPathParams& path)
{
    Info("Write Sif Path File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteSifPath");
        RecordArgs(fileName, options, FlagWords(kWriteSifFlagWords, options.flags));
        RecordArgs(path);
        recorder.EndCommand();
    }
    if ((options.flags & kSifZidodi) != 0) {
        WriteLifeCodeFiles(fileName, FlawFileBeside(fileName));
        return;
    }
    CheckLoadStep(crackGrowth.get(), options, true);
    const Units out = TableUnits(options.display_units, femUnits);
    auto make = [&](int) {
        return GetSifPathTable(options.load_step, options.load_substep, path, static_cast<int>(options.flags),
                               femUnits, out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags), false));
}

void KELCore::WriteResolvedSifPath(const String& fileName, const ResultFileOptions& options,
                                   const SifPathParams& path)
{
    Info("Write Resolved Sif Along Path File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteResolvedSifPath");
        RecordArgs(fileName, options, FlagWords(kWriteResolvedFlagWords, options.flags));
        RecordArgs(path);
        recorder.EndCommand();
    }
    if (!HasSifs(crackGrowth.get())) Raise(kNoSifData);
    CheckLoadStep(crackGrowth.get(), options, true);
    const Units out = TableUnits(options.display_units, femUnits);
    auto make = [&](unsigned flags) {
        return GetResolvedSifPathTable(options.load_step, options.load_substep, flags, path, femUnits, out);
    };
    WriteLinesAtomically(fileName, ResolvedSections(options.flags, options.format_string, make));
}

void KELCore::WriteResolvedMaxDirPath(const String& fileName, const ResultFileOptions& options,
                                      const SifPathParams& path)
{
    Info("Write Resolved Sif Path File (%s)", fileName);
    if (recordingOn) {
        recorder.BeginCommand("WriteResolvedMaxDirPath");
        RecordArgs(fileName, options, FlagWords(kWriteResolvedFlagWords, options.flags));
        RecordArgs(path);
        recorder.EndCommand();
    }
    CheckLoadStep(crackGrowth.get(), options, true);
    const Units out = TableUnits(options.display_units, femUnits);
    auto make = [&](int) {
        return GetResolvedMaxDirPathTable(1, options.load_step, options.load_substep, options.flags, path, femUnits,
                                          out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags), false));
}

void KELCore::WriteGrowthData(const String& fileName, int event, const ResultFileOptions& options,
                              const GrowthParams* growth, const CrackGrowth* history)
{
    Info("Write Growth File (%s)", fileName);
    const GrowthParams* params = growth != nullptr ? growth : growthParams.get();
    if (recordingOn) {
        recorder.BeginCommand("WriteGrowthData");
        if (event > 0) recorder.AddArg(KParams::GrowthEventKeyword(KParams::kGeEvent), event);
        RecordArgs(fileName, options, FlagWords(kWriteGrowthFlagWords, options.flags));
        if (params != nullptr) RecordArgs(*params);
        recorder.EndCommand();
    }
    const CrackGrowth* h = history != nullptr ? history : crackGrowth.get();
    if (!HasSifs(h)) Raise(kNoSifData);
    if (params == nullptr) Raise(kNoGrowthData);
    CheckStepAndFront(h, options, false, options.table != nullptr);
    const Units out = TableUnits(options.display_units, femUnits);
    auto make = [&](int step) {
        return GetGrowthDataTable(step, options.front_id, event, options.flags, *params, *h, femUnits, out);
    };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags), false));
}

void KELCore::WriteGrowthPathData(const String& fileName, int event, const ResultFileOptions& options,
                                  const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history)
{
    Info("Write Growth Path File (%s)", fileName);
    const GrowthParams* params = growth != nullptr ? growth : growthParams.get();
    const SifPathParams defaultPath;
    const SifPathParams& p = path != nullptr ? *path : defaultPath;
    if (recordingOn) {
        recorder.BeginCommand("WriteGrowthPathData");
        if (event > 0) recorder.AddArg(KParams::GrowthEventKeyword(KParams::kGeEvent), event);
        RecordArgs(fileName, options, FlagWords(kWriteGrowthFlagWords, options.flags));
        if (params != nullptr) RecordArgs(*params);
        RecordArgs(p);
        recorder.EndCommand();
    }
    const CrackGrowth* h = history != nullptr ? history : crackGrowth.get();
    if (!HasSifs(h)) Raise(kNoSifData);
    if (params == nullptr) Raise(kNoGrowthData);
    const Units out = TableUnits(options.display_units, femUnits);
    auto make = [&](int) { return GetGrowthPathTable(event, options.flags, *params, p, *h, femUnits, out); };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(options.flags), false));
}

void KELCore::WriteFatigueData(const String& fileName, unsigned flags, int step, int front, int point,
                               const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                               const Units* displayUnitsGiven, FileOutputTable* table, const String& formatString)
{
    Info("Write Fatigue Data File (%s)", fileName);
    const GrowthParams* params = growth != nullptr ? growth : growthParams.get();
    const SifPathParams defaultPath;
    const SifPathParams& p = path != nullptr ? *path : defaultPath;
    const Units out = TableUnits(displayUnitsGiven != nullptr ? displayUnitsGiven->code : 0, femUnits);
    if (recordingOn) {
        recorder.BeginCommand("WriteFatigueData");
        recorder.AddFileArg(KParams::WriteFatigueDataKeyword(KParams::kWdFileName), fileName);
        const List<String> words = FlagWords(kWriteFatigueFlagWords, flags);
        if (words.Count() > 0) recorder.AddWordArg(KParams::WriteFatigueDataKeyword(KParams::kWdFlags), words);
        if (step > 0) recorder.AddArg(KParams::WriteFatigueDataKeyword(KParams::kWdStep), step);
        if (front > 0) recorder.AddArg(KParams::WriteFatigueDataKeyword(KParams::kWdFront), front);
        if (point > 0) recorder.AddArg(KParams::WriteFatigueDataKeyword(KParams::kWdPoint), point);
        if (params != nullptr) RecordArgs(*params);
        RecordArgs(p);
        if (displayUnitsGiven != nullptr) {
            const Units& u = *displayUnitsGiven;
            if (u.LengthField() != Units::Length::UNKNOWN && u.StressField() != Units::Stress::UNKNOWN &&
                u.TemperatureField() != Units::Temperature::UNKNOWN && u.TimeField() != Units::Time::UNKNOWN)
                recorder.AddWordArg(KParams::WriteFatigueDataKeyword(KParams::kWdDisplayUnits), u.ToString());
        }
        if (!formatString.IsEmpty())
            recorder.AddQuotedArg(KParams::WriteFatigueDataKeyword(KParams::kWdFormatString), formatString);
        recorder.EndCommand();
    }
    const CrackGrowth* h = history != nullptr ? history : crackGrowth.get();
    if (!HasSifs(h)) Raise(kNoSifData);
    if (params == nullptr) Raise(kNoGrowthData);
    ResultFileOptions options;
    options.table = table;
    options.format_string = formatString;
    auto make = [&](int) { return GetFatigueDataTable(step, front, point, flags, *params, p, *h, femUnits, out); };
    WriteLinesAtomically(fileName, ResultTableLines(make, options, OutputTypeOf(flags), false));
}

}  // namespace KCore
