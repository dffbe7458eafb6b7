// The SIERRA wrapper: the analysis run, the command file, the option record, the deck sections
// and the global-local join. The plug-in points yield nothing: this build has no plug-in.
#include "core/wrappers/sierra_wrapper.hpp"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using namespace WrapperSupport;

namespace {

// RunAnalysis tests this bit of sierra_flags before adding interface elements to the model.
// RecordOptions tests the same bit as a literal 0x40, so the two must change together.
constexpr int kCohesiveElements = 0x40;

// The position of a name here is its SectionKind value, so "REGION" at index 7 is kRegion.
// ParseSectionKey stores the index as the kind, so the order must match the enum in the header.
constexpr const char* kKindNames[] = {"GENERIC",   "SIERRA",    "ELEM_BLOCK", "FUNCTION", "MATERIAL",
                                      "FEM_MODEL", "PROCEDURE", "REGION",     "BOUND_COND"};

// The read-all-steps setting the results point takes; read as the results readers do, though no
// plug-in receives it in this build.
bool ReadAllSteps() { return KTools::Settings::Instance().ReadBool("kel_sierra", "read_all_steps", true); }

// The lines of a section, or null when the table holds no string list under the key.
const List<String>* SectionLines(const FemModel::ValueDict& values, const String& key)
{
    // Both the entry and the value it holds may be null. The type code is tested before the
    // static_cast, which makes no check of its own.
    const auto* v = values.Lookup(key);
    if (!v || !*v || (*v)->TypeCode() != FemModel::kValueStringList) return nullptr;
    return &static_cast<const FemModel::ValueStringList*>(v->get())->value;
}

List<String>* SectionLines(FemModel::ValueDict& values, const String& key)
{
    // The pointer leads into the table's own value, so edits through it change the stored section.
    // Look it up again after adding to the table.
    auto* v = values.Lookup(key);
    if (!v || !*v || (*v)->TypeCode() != FemModel::kValueStringList) return nullptr;
    return &static_cast<FemModel::ValueStringList*>(v->get())->value;
}

// The child key a line refers to (the text after a leading ':'), or empty.
String ChildKey(const String& line)
{
    // ":/sm/r:REGION" gives "/sm/r:REGION". A line without the leading ':' is ordinary deck text
    // and gives an empty key, which callers take as "no child".
    if (line.Length() < 1 || line.CharAt(0) != ':') return String();
    return line.Substring(1, -1);
}

int ChildKind(const String& line)
{
    const String key = ChildKey(line);
    return key.IsEmpty() ? SierraWrapper::kNoKind : SierraWrapper::ParseSectionKey(key).kind;
}

// A name whose first ':' stands at position 1 or later and is followed by `kind`.
bool NameOfKind(const String& name, const char* kind)
{
    // A missing ':' and one at position 0 both fail here. Only the start of the tail is compared,
    // so the kind may be followed by more text, while ParseSectionKey needs the whole last piece
    // to match.
    const int colon = name.Find(':');
    if (colon < 1) return false;
    const String tail = name.Substring(colon + 1, -1);
    const int n = static_cast<int>(std::char_traits<char>::length(kind));
    return tail.Length() >= n && tail.Substring(0, n) == kind;
}

// Inserts `line` before the closing (last) line of a section.
void InsertBeforeClosing(List<String>& lines, const String& line)
{
    // With lines A, B, END the new line lands between B and END. An empty section ends up holding
    // just the new line.
    List<String> out;
    for (int i = 0; i + 1 < lines.Count(); ++i) out.Append(lines[i]);
    out.Append(line);
    if (lines.Count() > 0) out.Append(lines[lines.Count() - 1]);
    lines = out;
}

}  // namespace

// ----- Deck sections -----

SierraWrapper::ParsedKey SierraWrapper::ParseSectionKey(const String& key)
{
    // "/sm/bc_2:BOUND_COND" gives the components "", "sm" and "bc_2", and the kind 8. The text
    // after the last separator is never added to the components; if it matches no kind name, the
    // kind stays kNoKind.
    ParsedKey parsed;
    parsed.key = key;
    String piece;
    for (int i = 0; i < key.Length(); ++i) {
        const char c = key.CharAt(i);
        if (c == ':' || c == '/') {
            parsed.components.Append(piece);
            piece = String();
        } else {
            piece += c;
        }
    }
    for (int k = 0; k < static_cast<int>(std::size(kKindNames)); ++k)
        if (piece == kKindNames[k]) parsed.kind = k;
    return parsed;
}

int SierraWrapper::CollectBoundConds(FemModel* model, BoundCondMap& conditions)
{
    conditions.clear();
    if (!model) return -1;
    int largest = -1;
    for (auto it = model->modelValues.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Key();
        if (!NameOfKind(name, "BOUND_COND")) continue;
        const int colon = name.Find(':');
        const int bc = name.Find(String("bc_"));
        // The digits start three characters past the start of "bc_", or at position 2 when the
        // name has no "bc_". In "/sm/bc_12:BOUND_COND", "bc_" is at 4 and ':' at 9, so characters
        // 7 and 8 give 12. When the start is not before the ':', the number is 0.
        const int from = bc >= 0 ? bc + 3 : 2;
        const int number = from < colon ? KTools::AtoiC(name.Substring(from, colon).CStr()) : 0;
        conditions[name.CStr()] = number;
        if (number > largest) largest = number;
    }
    return largest;
}

void SierraWrapper::FindRegionBoundConds(const FemModel::ValueDict& values, String& region, List<String>& keys)
{
    // The walk goes from the root to its procedures, then to their regions, then to the boundary
    // conditions, following the ':' lines at each level. Without a root section neither output is
    // touched.
    const List<String>* ground = SectionLines(values, "/:GROUND");
    if (!ground) return;
    for (int i = 0; i < ground->Count(); ++i) {
        if (ChildKind((*ground)[i]) != kProcedure) continue;
        const List<String>* procedure = SectionLines(values, ChildKey((*ground)[i]));
        if (!procedure) continue;
        // The last line of a procedure closes it and is not read as a child; the region loop below
        // leaves out its last line in the same way.
        for (int j = 0; j + 1 < procedure->Count(); ++j) {
            if (ChildKind((*procedure)[j]) != kRegion) continue;
            // Each region found overwrites the one before, while the keys of all regions pile up
            // in one list. The region is set even when the table holds no lines for it.
            region = ChildKey((*procedure)[j]);
            const List<String>* lines = SectionLines(values, region);
            if (!lines) continue;
            for (int k = 0; k + 1 < lines->Count(); ++k)
                if (ChildKind((*lines)[k]) == kBoundCond) keys.Append(ChildKey((*lines)[k]));
        }
    }
}

bool SierraWrapper::SameSectionLines(const String& first_key, const String& second_key,
                                     const FemModel::ValueDict& first_values, const FemModel::ValueDict& second_values)
{
    const List<String>* a = SectionLines(first_values, first_key);
    const List<String>* b = SectionLines(second_values, second_key);
    // Two missing sections do not count as equal, so a key without a string list never passes for
    // a duplicate.
    if (!a || !b || a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i)
        if (!((*a)[i] == (*b)[i])) return false;
    return true;
}

bool SierraWrapper::AddBoundCondSection(const FemModel::ValueDict& source, const String& source_key,
                                        FemModel::ValueDict& target, const String& region_key)
{
    const List<String>* lines = SectionLines(source, source_key);
    List<String>* region = region_key.IsEmpty() ? nullptr : SectionLines(target, region_key);
    if (!lines || !region) return false;
    // Starting at -1 makes the first condition of a region without any bc_0.
    int largest = -1;
    for (int i = 0; i < region->Count(); ++i) {
        const String child = ChildKey((*region)[i]);
        if (child.IsEmpty()) continue;
        const ParsedKey parsed = ParseSectionKey(child);
        if (parsed.kind != kBoundCond || parsed.components.Count() == 0) continue;
        const String& last = parsed.components[parsed.components.Count() - 1];
        // For "bc_4" the underscore is at 2 and the text after it gives 4. Without an underscore
        // the whole piece is parsed.
        const int underscore = last.Find('_');
        const int number = KTools::AtoiC(last.Substring(underscore + 1, -1).CStr());
        if (number > largest) largest = number;
    }
    // The new key keeps the path of the source key and replaces its last component. With 4 as the
    // region's largest number, "/sm/bc_2:BOUND_COND" becomes "/sm/bc_5:BOUND_COND".
    const ParsedKey parsed = ParseSectionKey(source_key);
    String key;
    for (int i = 0; i + 1 < parsed.components.Count(); ++i) {
        if (i > 0) key += "/";
        key += parsed.components[i];
    }
    key += "/bc_" + String(largest + 1) + ":BOUND_COND";
    // The lines are copied before the table is written, so they stay good even if source and
    // target are the same table.
    const List<String> copy = *lines;
    FemModel::SetStringListValue(target, key, copy);
    // the target's table may have grown: look the region up again
    List<String>* regionLines = SectionLines(target, region_key);
    // The leading ':' makes the line a reference that ChildKey can follow; without it the new
    // section would not be reached from the region.
    InsertBeforeClosing(*regionLines, ":" + key);
    return true;
}

// ----- Global-local join -----

CodeWrapper::FemModelPtr SierraWrapper::ConnectGlobalLocal(FemModel* local_model, FemModelPtr global_model,
                                                           AnalysisOptions* options, KELCore* core)
{
    auto& log = KTools::Logger::Instance();
    // With either model missing there are no two sets of sections to compare, so the shared join
    // gets the arguments unchanged.
    if (!local_model || !global_model) return JoinGlobalLocal(local_model, std::move(global_model), options, core);
    // Sections are stripped from this copy only. The local model keeps its own, which are read
    // again after the join.
    auto copy = std::make_unique<FemModel>(*local_model);
    BoundCondMap globalConds;
    BoundCondMap localConds;
    // The largest global number has to be taken now, since the join consumes the global model. New
    // sections are numbered on from it. Of the local map only the names are used.
    int largest = CollectBoundConds(global_model.get(), globalConds);
    CollectBoundConds(local_model, localConds);

    // Sections are matched by their lines, not their names: a local bc_1 with the same text as the
    // global bc_7 counts as already present.
    List<String> localOnly;
    for (const auto& [name, number] : localConds) {
        bool same = false;
        for (const auto& g : globalConds)
            if (SameSectionLines(name.c_str(), g.first.c_str(), local_model->modelValues, global_model->modelValues))
                same = true;
        if (!same) localOnly.Append(name.c_str());
    }

    // The join brings the global deck's sections; the local model's come back below.
    List<String> sections;
    // The names are gathered first and removed afterwards, so the table does not change under its
    // iterator. Values whose names start with neither '/' nor ':' stay in the copy.
    for (auto it = copy->modelValues.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Key();
        if (name.Length() > 0 && (name.CharAt(0) == '/' || name.CharAt(0) == ':')) sections.Append(name);
    }
    for (const auto& name : sections) copy->modelValues.Remove(name);
    // The global deck's block map, taken before the join takes the global model.
    std::unique_ptr<FemModel::Value> blocks;
    if (const auto* found = global_model->modelValues.Lookup("block_to_section"))
        if (*found) blocks = (*found)->Clone();
    // From here on global_model has been moved away, so everything needed from it must have been
    // taken above.
    FemModelPtr joined = JoinGlobalLocal(copy.get(), std::move(global_model), options, core);
    copy.reset();

    if (blocks) FemModel::SetValue(joined->modelValues, "block_to_section", std::move(blocks));

    if (localOnly.Count() > 0) {
        String regionKey;
        // This takes the first region in table order that has lines, whether or not the root
        // refers to it. FindRegionBoundConds, used further down, walks from the root and keeps the
        // last one.
        for (auto it = joined->modelValues.Begin(); it.Valid() && regionKey.IsEmpty(); it.Next())
            if (NameOfKind(it.Key(), "REGION") && SectionLines(joined->modelValues, it.Key())) regionKey = it.Key();
        if (!regionKey.IsEmpty()) {
            // The region is edited as a separate list and stored once after the loop, because
            // storing new sections meanwhile may move the table's own lists.
            List<String> regionLines = *SectionLines(joined->modelValues, regionKey);
            for (const auto& name : localOnly) {
                const List<String>* lines = SectionLines(local_model->modelValues, name);
                if (!lines) continue;
                // With 3 as the largest global number, the first section carried over gets 4 and
                // the next 5.
                const int n = ++largest;
                const int bc = name.Find(String("bc_"));
                // "/sm/bc_2:BOUND_COND" is split into "/sm/bc_" and ":BOUND_COND" around the new
                // number. A name without "bc_" keeps its first two characters, the same position
                // from which CollectBoundConds reads the number.
                const String head = bc >= 0 ? name.Substring(0, bc + 3) : name.Substring(0, 2);
                const String newName = head + String(n) + name.Substring(name.Find(':'), -1);
                FemModel::SetStringListValue(joined->modelValues, newName, List<String>(*lines));
                InsertBeforeClosing(regionLines, ":" + newName);
            }
            FemModel::SetStringListValue(joined->modelValues, regionKey, regionLines);
        }
    }

    joined->BuildCrackFaceTable();

    // A second pass follows the local deck from its root and adds conditions whose lines the
    // joined model still lacks. Those carried over above equal their copies and are skipped.
    String region;
    List<String> joinedKeys;
    FindRegionBoundConds(joined->modelValues, region, joinedKeys);
    String localRegion;
    List<String> localKeys;
    FindRegionBoundConds(local_model->modelValues, localRegion, localKeys);
    BoundCondMap joinedConds;
    for (const auto& key : localKeys) {
        // The list is collected anew for each key so that sections added in earlier rounds count.
        // Two local conditions with the same lines are thus added once.
        CollectBoundConds(joined.get(), joinedConds);
        bool same = false;
        for (const auto& j : joinedConds)
            if (SameSectionLines(key, j.first.c_str(), local_model->modelValues, joined->modelValues)) same = true;
        if (same) continue;
        if (region.IsEmpty()) {
            log.Warning(KTools::Translate("SIERRA joined model has no region: boundary condition %s not added"),
                        key.CStr());
            continue;
        }
        AddBoundCondSection(local_model->modelValues, key, joined->modelValues, region);
    }
    return joined;
}

String SierraWrapper::ResultsDbName(const String& input_deck)
{
    // A ".fi" deck is turned away before it is opened. This comparison is case-sensitive, unlike
    // the ".i" test in RunAnalysis.
    if (input_deck.Extension() == "fi") return String();
    std::ifstream in(input_deck.CStr(), std::ios::binary);
    if (!in) return String();
    return ReadResultsDbName(in, input_deck);
}

String SierraWrapper::ReadResultsDbName(std::istream& in, const String& name)
{
    KTools::FileIterator it(in, 0);
    it.SetFileName(name);
    try {
        // The loop ends only when the stream is at its end and the line is empty, so a last line
        // without a newline is still examined.
        for (it.ReadLine(); !(in.eof() && it.Line().IsEmpty()); it.ReadLine()) {
            const int n = it.NumValues();
            // The count is tested first, so the first two words exist when they are read.
            if (n < 2 || !(it[0].ToLower() == "database") || !(it[1].ToLower() == "name")) continue;
            // A line that stops before its name names nothing.
            if (n >= 3 && it[2] == "=") return n >= 4 ? it[3] : String();
            // Without the "=" the name is the third word: "database name out.e" gives "out.e", as
            // does "Database Name = out.e" through the branch above.
            return n >= 3 ? it[2] : String();
        }
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        // A line that is too long ends the search: the reader warns and returns an empty name
        // instead of passing the exception on.
        KTools::Logger::Instance().Warning("%s", e.what());
    }
    return String();
}

// ----- Solver execution and option recording -----


bool SierraWrapper::ExecuteArgs(const String& command, const List<String>& args, const String& job_file,
                                bool write_only)
{
    // The command file is written even when the program is not to be run; false then tells the
    // caller that nothing ran.
    WrapperSupport::WriteCommandRecord(job_file.StripExtension(), command);
    if (write_only) return false;
    KTools::Logger::Instance().Info(KTools::Translate("Executing: %s"), command.CStr());
    // No SIERRA listing is read to judge its run by: its exit status is the verdict.
    CheckProgramEnd(args.Count() > 0 ? RunInJobDirectory(job_file, args, String())
                                     : RunInJobDirectory(job_file, command, String()));
    // This is reached only after CheckProgramEnd has accepted the exit status, since it raises
    // otherwise. The argument vector is used when there is one, and the command text only when the
    // list is empty.
    return true;
}

void SierraWrapper::RecordOptions(AnalysisOptions* options, Recorder* recorder)
{
    // Options of another type, or null, give null here and nothing is recorded.
    auto* o = dynamic_cast<SierraOutOptions*>(options);
    if (!o || !recorder) return;
    List<String> flags;
    const int f = o->sierra_flags;
    // Bits 0x1 and 0x100 work the other way round from the rest: their words are recorded when the
    // bit is clear. A value of 0x42 records four words: no composite tets, strong objectivity,
    // cohesive elements and no stress extrapolation. A value of 0x101 records none.
    if (!(f & 0x1)) flags.Append(KParams::AnOptFlagWord(KParams::kAfNoCompositeTets));
    if (f & 0x2) flags.Append(KParams::AnOptFlagWord(KParams::kAfStrongObj));
    if (f & 0x4) flags.Append(KParams::AnOptFlagWord(KParams::kAfCubDeg3));
    if (f & 0x8) flags.Append(KParams::AnOptFlagWord(KParams::kAfVolumeAvgOff));
    if (f & 0x10) flags.Append(KParams::AnOptFlagWord(KParams::kAfJacAnalytic));
    if (f & 0x20) flags.Append(KParams::AnOptFlagWord(KParams::kAfInitialDefGrad));
    if (f & 0x40) flags.Append(KParams::AnOptFlagWord(KParams::kAfCohesiveElems));
    if (!(f & 0x100)) flags.Append(KParams::AnOptFlagWord(KParams::kAfNoExtrapolateStress));
    RecordSharedOptions(o, flags, recorder);
    // A count of zero or less is left out of the record.
    if (o->num_procs > 0) recorder->AddArg(KParams::AnOptKeyword(KParams::kAoNumProcs), o->num_procs);
}

// ----- Plug-in points and stubs -----

bool SierraWrapper::ReadMeshStress(const String& mesh_file, const String& results_file, FemModelPtr&,
                                   FemResultsPtr&)
{
    // The result is true only when both names are empty and there is nothing to read. The model
    // and results references are not touched in any case.
    if (!mesh_file.IsEmpty()) return false;   // the deck-read point
    ReadAllSteps();
    if (results_file.IsEmpty()) return true;
    return false;                             // the results point
}

CodeWrapper::FemResultsPtr SierraWrapper::ReadResponse(const String&, FemModel*, int*, KELCore*, bool)
{
    ReadAllSteps();
    return nullptr;
}

// ----- The analysis run -----

CodeWrapper::FemResultsPtr SierraWrapper::RunAnalysis(const String& job_file, const String& global_file,
                                                      AnalysisOptions* analysis_options, bool growth_step, int step,
                                                      const String& step_tag, const String& prev_step_tag,
                                                      FemModel* model, int* core_flags, KELCore* core,
                                                      int progress_level)
{
    // Options of another type or a missing model end the run here, before any file is written.
    auto* options = dynamic_cast<SierraOutOptions*>(analysis_options);
    if (!options || !model) return nullptr;

    // A growth step needs the solver's results, so a request to write files only is overridden.
    // This changes the caller's options and must come before file_only is read for the run.
    if (growth_step) options->file_only = false;
    const bool fullDeck =
        options->connection_type != 4 && !global_file.IsEmpty() && global_file.Extension().ToLower() == "i";
    if (options->sierra_flags & kCohesiveElements) model->AddInterfaceElems();

    // The deck, the results and the model file take their names from this base, so a change to it
    // moves them together.
    const String base = JobBase(job_file, growth_step, step);
    options->model_name = base.StripExtension();

    // The global file is tested before the command is built and the deck is opened, so a bad name
    // does not empty an existing deck.
    if (!global_file.IsEmpty() && !Opens(global_file)) throw BadFilename(global_file);

    // The command builder is passed as a callable, so BuildSierraCommand runs only if StepCommand
    // calls it.
    const JobCommand command = StepCommand(
        *options, "kel_sierra", [&] { BuildSierraCommand(global_file, base, *options); }, growth_step, step_tag,
        prev_step_tag);

    const String resultsFile = fullDeck ? base + "_full.e" : base + ".e";
    AnalysisMeta meta = StartRecord(core, model, kModelSierra, base + ".fdb", base + ".i", resultsFile);

    const String deck = base + ".i";
    {
        // The deck-write point: without a plug-in the deck stays empty.
        std::ofstream deckOut(deck.CStr(), std::ios::binary | std::ios::trunc);
        // Opening the deck empties one left from an earlier run. The enclosing block closes the
        // stream before the solver can start.
        if (!deckOut) throw BadFilename(deck, errno);
    }
    if (fullDeck) {
        TimerScope timer("Merge models", progress_level);
        auto global = std::make_unique<FemModel>();   // the global-deck read point gives it nothing
        if (global->HasUnusedNodes()) global->RemoveUnusedNodes();
        // The join takes the global model and works on a copy of the local one, so `model` itself
        // goes on to FinishRun unjoined.
        FemModelPtr joined = ConnectGlobalLocal(model, std::move(global), options, core);
        if (joined) joined->AddCftFixedBcs();
    }

    RunEnd end;
    end.fdbFile = base + ".fdb";
    end.resultsFile = resultsFile;
    end.runTimer = "Run sierra";
    end.model = model;
    end.mapToSubmodel = true;
    end.fileOnly = options->file_only;
    end.keepRecordWhenNotRun = true;
    // The script gets the deck's path without its ".i". Both callbacks capture locals by
    // reference, so they must be called before this method returns, as they are when FinishRun
    // calls them.
    end.beforeRun = [&] {
        if (!options->python_script.IsEmpty()) RunPython(options->python_script, deck.StripExtension());
    };
    // With file_only set, ExecuteArgs writes the command file and returns false without starting
    // SIERRA.
    end.run = [&] { return ExecuteArgs(command.text, command.args, base, options->file_only); };
    return FinishRun(end, meta, core_flags, core, progress_level);
}

}  // namespace KCore
