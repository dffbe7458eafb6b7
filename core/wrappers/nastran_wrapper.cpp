// The NASTRAN wrapper: solver execution, option recording, the global-local connection, model
// and results reading, and the analysis run.
#include "core/wrappers/nastran_wrapper.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/analysis_options_params.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/results/analysis_command_lines.hpp"
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::String;
namespace P = KParams;
using namespace WrapperSupport;

namespace {

namespace fs = std::filesystem;

using BC = FemModel::BoundCond;
using TempPairs = List<KTools::Pair<int, double>>;

// The NASTRAN deck extensions that make a global model a NASTRAN one (compared lower-cased).
bool IsNastranDeck(const String& name)
{
    // The extension is compared without its dot and in lower case, so "GLOBAL.BDF" counts as a
    // deck while a name without an extension does not.
    const String ext = name.Extension().ToLower();
    return ext == "bdf" || ext == "nas" || ext == "dat";
}

String Absolute(const String& path)
{
    // The error_code overload does not throw for a path that cannot be resolved; such a path is
    // handed back as it came.
    std::error_code ec;
    const fs::path p = fs::absolute(fs::path(path.CStr()), ec);
    return ec ? path : String(p.string().c_str());
}

// The temperatures of set `sid`: every condition with id 1 or more whose "nas_sid" is `sid`
// or that carries none, in the model's order.
void CollectTemperatureSet(const FemModel& model, int sid, TempPairs& pairs)
{
    // Whatever the caller gathered before is dropped here. In CompleteTemperatures, a step with a
    // temperature set therefore loses the reference temperatures, even if the set turns out to
    // hold nothing.
    pairs.Clear();
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& bc = it.Value();
        if (bc.id < 1) continue;
        if (bc.values && bc.values->Contains("nas_sid") && FemModel::GetIntValue(*bc.values, "nas_sid") != sid)
            continue;
        if (bc.type == BC::kTempTable && bc.targetKind == BC::kTargetNodeSet && bc.hasTable) {
            const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
            // A condition whose node set is gone, or whose table index lies outside the set's
            // tables, adds nothing and raises no error.
            if (!set || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) continue;
            const auto& table = set->valueTables[bc.tableIndex];
            for (auto v = table.Begin(); v.Valid(); v.Next()) pairs.Append({v.Key(), v.Value()});
        } else if (bc.type == BC::kTemp) {
            // A uniform temperature goes to all nodes of the model; its target is not looked at.
            // Nodes already listed by an earlier condition are appended again, not replaced.
            for (auto n = model.nodes.Begin(); n.Valid(); n.Next()) pairs.Append({n.Key(), bc.value[0]});
        }
    }
}

bool HasValue(const FemModel::ValueDictPtr& values, const char* name)
{
    // The null test comes first, so a load step without a value dictionary simply has no values.
    return values && values->Contains(name);
}

// NASTRAN writes no temperatures for most runs: each load step's nodes get the temperatures the
// model gives them (reference temperature, the step's temperature set, a crack-face step's
// source) wherever the results hold none.
void CompleteTemperatures(FemModel& model, FemResults& results)
{
    auto& log = KTools::Logger::Instance();
    // Only a placeholder: the value is used solely when GetRefTemp reports that the model has a
    // reference temperature.
    double refTemp = -10000.0;
    const bool hasRef = model.GetRefTemp(refTemp);
    // Entry 0 is passed over. The index is also the load step number under which substeps are
    // looked up and results are stored, so the two must stay in line.
    for (int j = 1; j < model.loadSteps.Count(); ++j) {
        const FemModel::LoadStep& step = model.loadSteps[j];
        TempPairs pairs;
        if (hasRef)
            for (auto n = model.nodes.Begin(); n.Valid(); n.Next()) pairs.Append({n.Key(), refTemp});
        if (step.initTempSetId != -1) CollectTemperatureSet(model, step.initTempSetId, pairs);
        // The crack-face source is a last resort, asked only when neither a reference temperature
        // nor the step's set gave any pairs, and only for steps that carry both keys.
        if (pairs.Count() == 0 && HasValue(step.values, "CFT_new_load_step") &&
            HasValue(step.values, "CFT_temp_source")) {
            String source;
            FemModel::GetStringValue(*step.values, source, "CFT_temp_source");
            if (source == "CONSTANT") {
                double t = 0.0;
                if (HasValue(step.values, "CFT_constant_temp")) {
                    const auto* v = step.values->Lookup("CFT_constant_temp");
                    // The constant may be stored as an integer or as a real, and each kind has its
                    // own accessor, so the type code is checked before reading.
                    if ((*v)->TypeCode() == FemModel::kValueInt)
                        t = FemModel::GetIntValue(*step.values, "CFT_constant_temp");
                    else
                        t = FemModel::GetFloatValue(*step.values, "CFT_constant_temp");
                }
                for (auto n = model.nodes.Begin(); n.Valid(); n.Next()) pairs.Append({n.Key(), t});
            } else if (source == "PRIOR_LS" && j > 1) {
                // Takes the set of the step before. The test on j keeps step 1 from reaching back
                // to the skipped entry 0; PRIOR_LS on step 1 ends in the warning below instead.
                CollectTemperatureSet(model, model.loadSteps[j - 1].initTempSetId, pairs);
            } else {
                log.Warning("%s", KTools::Translate("NASTRAN node temperatures for CFT load step from file not set"));
            }
        }
        if (pairs.Count() == 0) continue;
        const int* first = results.firstSubsteps.Lookup(j);
        const int* last = results.lastSubsteps.Lookup(j);
        // Without a usable substep range the temperatures go to substep 0 of the step. With first
        // 2 and last 4 they go to substeps 2, 3 and 4, both ends included.
        if (!first || !last || *first == -1 || *last == -1 || *last < *first) {
            AddNodeTemperatures(KTools::ResultsId{j, 0}, pairs, results);
        } else {
            for (int s = *first; s <= *last; ++s) AddNodeTemperatures(KTools::ResultsId{j, s}, pairs, results);
        }
    }
}

CodeWrapper::FemModelPtr ReadMeshFile(const String& file)
{
    // "block" is opened as "block.bdf", while a name that has an extension is taken as it is. The
    // completed name is also the one reported when the open fails.
    const String name = file.Extension().IsEmpty() ? file + ".bdf" : file;
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) throw BadFilename(name, errno);
    auto model = std::make_unique<FemModel>();
    // A null model means the reader gave up on the deck; a file that cannot be opened is an
    // exception instead.
    if (!ReadNastranModel(in, *model, name, NastranModelReader::kMeshOnlyMode, 0)) return nullptr;
    return model;
}

CodeWrapper::FemResultsPtr ReadResultsFile(const String& file)
{
    const String ext = file.Extension().ToLower();
    const String name = ext.IsEmpty() ? file + ".rst" : file;
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) throw BadFilename(name, errno);
    auto results = std::make_unique<FemResults>();
    // The extension alone picks the reader, not the content: rst and pch share the punch reader
    // and dtp has its own.
    if (ext == "rst" || ext == "pch") {
        ReadOrFail(name, [&] { return ReadNastranPchResults(in, *results); });
    } else if (ext == "dtp") {
        ReadOrFail(name, [&] { return ReadDtpResults(in, *results, name); });
    }
    return results;
}

// A keyword of the session record, as the analysis options table spells it.
const char* Key(KParams::AnOptRow row) { return KParams::AnOptKeyword(row); }

// The global-local or (`crackFace`) the crack-face contact group, under its family's keywords.
void RecordContactGroup(bool crackFace, const NastranContactOpts& c, Recorder* recorder)
{
    // Picks one of two parallel keywords, so both contact groups are recorded with the same five
    // values in the same order. A new value needs a row in each family.
    const auto key = [crackFace](P::AnOptRow locglob, P::AnOptRow crack) { return Key(crackFace ? crack : locglob); };
    recorder->AddArg(key(P::kAoLocglobContactBctsetId, P::kAoCrackContactBctsetId), c.contact_set_id);
    recorder->AddArg(key(P::kAoLocglobContactFriction, P::kAoCrackContactFriction), c.friction);
    recorder->AddArg(key(P::kAoLocglobContactMinDist, P::kAoCrackContactMinDist), c.min_dist);
    recorder->AddArg(key(P::kAoLocglobContactMaxDist, P::kAoCrackContactMaxDist), c.max_dist);
    recorder->AddArg(key(P::kAoLocglobContactOffset, P::kAoCrackContactOffset), c.offset);
}

// The surface set of a tie's node-set surface holds exactly the element faces inside the set.
void RefillTieSurface(FemModel& model, const String& name)
{
    const FemModel::IdSet* nodes = model.FindNodeSet(name);
    // A tie surface with no node set of the same name is left as it stands, and so is one whose
    // node set encloses no complete face: an existing surface is not emptied for lack of faces.
    if (!nodes) return;
    const KTools::Dict<int, int> faces = model.FindFacesOfNodeSet(*nodes);
    if (faces.Count() == 0) return;
    if (const int* id = model.surfSetNames.Lookup(name)) {
        if (FemModel::IdSet* set = model.FindSurfSet(*id)) {
            // The existing set is refilled in place and keeps its id, because surfaces refer to
            // their sets by id.
            set->Clear();
            set->AddKeys(faces);
            return;
        }
    }
    // Reached when no surface set has this name: the set is made first, as the new element-based
    // surface needs its id.
    FemModel::IdSet* set = model.NewSurfSet(name);
    set->AddKeys(faces);
    model.NewSurface(name, FemModel::Surface::kElementBased)->AddSetId(set->id);
}

}  // namespace

// ----- Solver execution -----

// The first word must be TOTAL and the equals sign a word of its own.
bool NastranWrapper::LogReportsFatalErrors(std::istream& in, const String& name, bool* finished)
{
    // Cleared before reading, so a log that ends without the summary line reports an unfinished
    // run.
    if (finished != nullptr) *finished = false;
    KTools::FileIterator it(in, 0);
    it.SetFileName(name);
    try {
        // The loop stops only when the stream is at its end and the line is empty, so a last line
        // without a line break is still examined.
        for (it.ReadLine(); !(in.eof() && it.Line().IsEmpty()); it.ReadLine()) {
            if (it.NumValues() < 5) continue;
            if (it[0] != "TOTAL" || it[1] != "FATAL" || it[2] != "ERRORS" || it[3] != "=") continue;
            if (finished != nullptr) *finished = true;
            // "TOTAL FATAL ERRORS = 2" splits into five words and gives true. With 0 as the fifth
            // word the run counts as finished, but reading goes on, since a later summary may
            // still report errors.
            if (KTools::AtoiC(it[4].CStr()) > 0) return true;
        }
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        // An overlong line ends the scan with a warning. The result is then false, and `finished`
        // keeps what the lines before it showed.
        KTools::Logger::Instance().Warning("%s", e.what());
    }
    return false;
}

// Returns true when the program ran and passed the checks, and false when it was not run or could
// not be started. A bad end or fatal errors in the log leave as exceptions, so callers must expect
// all three outcomes.
bool NastranWrapper::ExecuteArgs(const String& command, const List<String>& args, const String& job_file,
                                 bool write_only, bool post_process, const String& extra_list, bool check_output,
                                 bool volume_mesher)
{
    auto& log = KTools::Logger::Instance();
    const String stem = job_file.StripExtension();
    // Written before the write-only return, so a run that stops at the decks still leaves its
    // command on record.
    WrapperSupport::WriteCommandRecord(stem, command);
    if (write_only) return false;

    // The runner works in the deck's folder: the output file is named from here.
    const String messages = Absolute(stem + ".msg");
    bool ran = false;
    ProgramEnd end;
    try {
        // The argument list wins when it has entries; the single command string is used only
        // without one. Either way the program's output goes to the .msg file.
        end = args.Count() > 0 ? RunInJobDirectory(job_file, args, messages)
                               : RunInJobDirectory(job_file, command, messages);
        ran = true;
    } catch (const KTools::ExceptBase& e) {
        // A missing or unstartable NASTRAN: the run ends with null results, and says why.
        log.Error("Error %d: %s", e.Code(), e.message.CStr());
        return false;
    }

    if (check_output && !volume_mesher) {
        const String logName = stem + ".log";
        std::ifstream in(logName.CStr(), std::ios::binary);
        bool finished = false;
        // A log that cannot be opened gives no fatal errors but also leaves `finished` false, and
        // CheckCodeEnd is told so.
        const bool fatal = in && LogReportsFatalErrors(in, logName, &finished);
        // How the program ended is judged before the error count, so when both are bad the
        // exception from CheckCodeEnd is the one reported. The count matters on its own when the
        // program ended normally.
        CheckCodeEnd(end, kNastranErrorCode, finished);
        if (fatal) throw ExceptionBase(kNastranErrorCode, KTools::Translate("NASTRAN error; see .log file"));
    } else {
        // With no log to judge by, the run is passed on as finished and only the way the program
        // ended can fail it.
        CheckCodeEnd(end, kNastranErrorCode, true);
    }

    List<String> extensions;
    // "op2, f04" becomes ".op2" and ".f04". Entries that IsSafeDeleteEntry rejects are dropped
    // without a message, and the rest of the list still counts.
    for (const auto& entry : extra_list.Split(',')) {
        const String trimmed = TrimBlanks(entry);
        if (!IsSafeDeleteEntry(trimmed)) continue;
        extensions.Append(String(".") + trimmed);
    }
    // Comes after the checks on purpose of order: an exception above skips the deletion, so a
    // failed run keeps its files for inspection.
    if (post_process && ran) DeleteExistingFiles(JobFileNames(stem, extensions));
    return ran;
}

// ----- Option recording and model writing -----

void NastranWrapper::RecordOptions(AnalysisOptions* options, Recorder* recorder)
{
    // Options of another wrapper, or a missing recorder, record nothing.
    auto* o = dynamic_cast<NastranOutOptions*>(options);
    if (!o || !recorder) return;
    List<String> flags;
    if (o->contour_integral) flags.Append(KParams::AnOptFlagWord(KParams::kAfContourIntegral));
    if (o->output_type == 0) flags.Append(KParams::AnOptFlagWord(KParams::kAfFullOutput));
    else if (o->output_type == 1) flags.Append(KParams::AnOptFlagWord(KParams::kAfLocalOutput));
    else if (o->output_type == 2) flags.Append(KParams::AnOptFlagWord(KParams::kAfTemplateOutput));
    RecordSharedOptions(o, flags, recorder);

    // Only connection types 1 (constraint) and 2 (contact) have parameters of their own here. For
    // the others this block adds nothing to the record.
    if (o->has_global_model) {
        if (o->connection_type == 1) {
            recorder->AddArg(Key(P::kAoLocglobConstraintBgsetId), o->locglob_constraint_bgset_id);
            recorder->AddArg(Key(P::kAoLocglobConstraintSearchDist), o->locglob_constraint_search_dist);
            recorder->AddArg(Key(P::kAoLocglobConstraintExtFactor), o->locglob_constraint_ext_factor);
        } else if (o->connection_type == 2) {
            RecordContactGroup(false, o->locglob_contact, recorder);
        }
    }
    // The two entries exclude each other: the list of files to delete is recorded only while
    // deletion is on, and deletion itself is recorded only when it is off.
    if (!o->del_anal_files) recorder->AddArg(Key(P::kAoDelAnalFiles), false);
    else if (!o->del_file_list.IsEmpty()) recorder->AddArg(Key(P::kAoDelFileList), List<String>{o->del_file_list});
    if (o->crack_face_contact) RecordContactGroup(true, o->crack_contact, recorder);
    if (o->geomcheck_off) recorder->AddArg(Key(P::kAoGeomcheckOff), true);

    // User-defined pairs, split by kind in their order.
    const List<int> contacts = PairsOfKind(o->contact_kinds, {AnalysisOptions::kContactPaired});
    const List<int> constraints = PairsOfKind(o->contact_kinds, {AnalysisOptions::kConstraint});
    const NastranContactOpts fallbackContact;
    const NastranConstraintOpts fallbackConstraint;
    // Hands out a reference, so the fallback objects are locals of the whole function, not of the
    // lambda. They stand in for pairs that have no options entry.
    const auto contact = [&](int i) -> const NastranContactOpts& {
        return ItemOr(o->contact_options, i, fallbackContact);
    };
    const auto constraint = [&](int i) -> const NastranConstraintOpts& {
        return ItemOr(o->constraint_options, i, fallbackConstraint);
    };
    const PairColumns column(recorder);
    if (contacts.Count() > 0) {
        column(contacts, Key(P::kAoContactMasters), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_masters, i); });
        column(contacts, Key(P::kAoContactSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_slaves, i); });
        column(contacts, Key(P::kAoContactBctsetId), Recorder::NUMBER, [&](int i) { return IntText(contact(i).contact_set_id); });
        column(contacts, Key(P::kAoContactFriction), Recorder::NUMBER, [&](int i) { return RealText(contact(i).friction); });
    }
    if (constraints.Count() > 0) {
        // Constraint pairs take their surfaces from the contact lists too: one list of pairs holds
        // both kinds, and the index i addresses the same pair in the surface and option lists.
        column(constraints, Key(P::kAoConstraintMasters), Recorder::STRING,
               [&](int i) { return PairSurfaces(o->contact_masters, i); });
        column(constraints, Key(P::kAoConstraintSlaves), Recorder::STRING, [&](int i) { return PairSurfaces(o->contact_slaves, i); });
        column(constraints, Key(P::kAoConstraintBgsetId), Recorder::NUMBER, [&](int i) { return IntText(constraint(i).set_id); });
        column(constraints, Key(P::kAoConstraintSearchDist), Recorder::NUMBER,
               [&](int i) { return RealText(constraint(i).search_dist); });
        column(constraints, Key(P::kAoConstraintExtFactor), Recorder::NUMBER,
               [&](int i) { return RealText(constraint(i).ext_factor); });
    }
}

void NastranWrapper::WriteModel(const String& file, std::ostream& out, FemModel* model, int /*reserved*/,
                                KELCore* /*core*/, int write_mode)
{
    if (!model) return;
    // Default options: the caller's (contour integrals, a global connection) never reach this deck.
    NastranOutOptions options;
    options.crack_face_contact = false;
    options.model_name = file.StripExtension();
    // Type 4 is the value RunAnalysis treats as no merge with a global deck.
    options.connection_type = 4;
    WriteNastranModel(out, *model, options, write_mode);
}

// ----- Global-local connection -----

CodeWrapper::FemModelPtr NastranWrapper::ConnectGlobalLocal(FemModel* local_model, FemModelPtr global_model,
                                                            AnalysisOptions* options, KELCore* core)
{
    // The global model is handed over here and must not be used by the caller afterwards; the
    // connection is built on the joined model that comes back.
    FemModelPtr merged = JoinGlobalLocal(local_model, std::move(global_model), options, core);
    // Done before the options are tested, so the crack-face table exists even when the early
    // return below skips the connection.
    merged->BuildCrackFaceTable();
    auto* o = dynamic_cast<NastranOutOptions*>(options);
    if (!o) return merged;
    const List<String> g = SelectedLabels(o->global_surf_labels, o->global_surf_used);
    const List<String> l = SelectedLabels(o->merge_surf_labels, o->merge_surf_used);
    // The selected labels are turned into surfaces first, because the contact pair and the tie
    // made below refer to them by name.
    for (const auto& label : g) LabelToSurface(*merged, label, ElemSetNames::kSkipped);
    for (const auto& label : l) LabelToSurface(*merged, label, ElemSetNames::kSkipped);

    // A connection is made here only between exactly one global and one local surface. With two
    // labels on either side, neither a pair nor a tie is added.
    const bool oneEach = g.Count() == 1 && l.Count() == 1;
    if (oneEach && o->connection_type == 2) {
        bool present = false;
        // An existing pair that already joins the two surfaces is left alone, with its own
        // parameters. The automatic cut surface is not searched for, so its pair is always set.
        if (!(l[0] == "AUTO_CUT_SURF"))
            for (auto it = merged->contactPairs.Begin(); it.Valid() && !present; it.Next())
                present = Joins(it.Value(), g[0], l[0]);
        if (!present) {
            FemModel::ContactPair pair;
            // A global surface TOP and a local surface CUT give "KEL_LG_CONTACT_PAIR_CUT_TOP". The
            // global side is always the main surface here, unlike in the tie below, where an
            // option decides.
            pair.name = "KEL_LG_CONTACT_PAIR_" + l[0] + "_" + g[0];
            pair.mainSurfaces.Append(g[0]);
            pair.mateSurfaces.Append(l[0]);
            auto& values = pair.values.Ensure();
            const NastranContactOpts& c = o->locglob_contact;
            FemModel::SetIntValue(values, "bcset_id", c.contact_set_id);
            FemModel::SetFloatValue(values, "friction", c.friction);
            FemModel::SetFloatValue(values, "min_d", c.min_dist);
            FemModel::SetFloatValue(values, "max_d", c.max_dist);
            FemModel::SetFloatValue(values, "offset", c.offset);
            merged->SetContactPair(pair);
        }
    } else if (oneEach && o->connection_type == 1) {
        String name;
        bool present = false;
        if (l[0] == "AUTO_CUT_SURF") {
            // The automatic cut surface uses one fixed tie name without the labels, so the lookup
            // below can find a tie made earlier under it.
            name = "KEL_LG_TIE_SURFACE";
        } else {
            for (auto it = merged->ties.Begin(); it.Valid() && !present; it.Next())
                present = Joins(it.Value(), g[0], l[0]);
            name = "KEL_LG_TIE_SURFACE_" + l[0] + "_" + g[0];
        }
        if (!present) {
            // A tie that already has this name is extended: the surfaces are appended to its lists
            // and the three values are set again. NewTie is called only when there is none.
            FemModel::Tie* tie = merged->ties.Lookup(name);
            if (!tie) tie = merged->NewTie(name);
            tie->mainSurfaces.Append(o->global_is_master ? g[0] : l[0]);
            tie->mateSurfaces.Append(o->global_is_master ? l[0] : g[0]);
            auto& values = tie->values.Ensure();
            FemModel::SetIntValue(values, "bgset_id", o->locglob_constraint_bgset_id);
            FemModel::SetFloatValue(values, "search_dist", o->locglob_constraint_search_dist);
            FemModel::SetFloatValue(values, "extension_factor", o->locglob_constraint_ext_factor);
        }
    }

    // The user's own ties name node sets: their surfaces are made of the faces inside them.
    List<String> tieSurfaces;
    for (auto it = merged->ties.Begin(); it.Valid(); it.Next()) {
        const FemModel::Tie& tie = it.Value();
        // Find returning 0 means the name starts with this prefix. These are the ties made for the
        // connection, whose surfaces come from the labels and must not be rebuilt from node sets.
        if (tie.name.Find(String("KEL_LG_TIE_SURFACE")) == 0) continue;
        if (tie.mainSurfaces.Count() == 0 || tie.mateSurfaces.Count() == 0) continue;
        // Only the first surface of each side is refilled; a tie that lacks either side was
        // skipped above, so both indices exist.
        tieSurfaces.Append(tie.mainSurfaces[0]);
        tieSurfaces.Append(tie.mateSurfaces[0]);
    }
    for (const auto& name : tieSurfaces) RefillTieSurface(*merged, name);
    return merged;
}

// ----- Model and results reading -----

CodeWrapper::FemModelPtr NastranWrapper::ReadWrittenDeck(const String& file)
{
    std::ifstream in(file.CStr(), std::ios::binary);
    if (!in) throw BadFilename(file);
    auto model = std::make_unique<FemModel>();
    // Mode 0 here, in contrast to the mesh-only mode of ReadMeshFile. The name is also used as
    // given, with no extension added.
    if (!ReadNastranModel(in, *model, file, 0, 0)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr NastranWrapper::ReadDeckMesh(const String& file) { return ReadMeshFile(file); }

CodeWrapper::FemResultsPtr NastranWrapper::ReadDeckResults(const String& file, ResultsKind /*kind*/)
{
    // The kind asked for is not used; the file's extension decides how it is read.
    return ReadResultsFile(file);
}

CodeWrapper::FemModelPtr NastranWrapper::ReadModelWithExtras(const String& file, std::istream& in,
                                                             const List<KTools::FileName>* /*extra_files*/,
                                                             int read_mode, int reader_option)
{
    auto model = std::make_unique<FemModel>();
    // The caller's mode and option go straight to the reader, and the list of extra files is
    // ignored. The stream is already open, so the file name is not opened here.
    if (!ReadNastranModel(in, *model, file, read_mode, reader_option)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr NastranWrapper::ReadModel(const String& file, std::istream& in)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadNastranGlobalModel(in, *model, file)) return nullptr;
    return model;
}

CodeWrapper::FemModelPtr NastranWrapper::ReadModelMeshOnly(const String& file, std::istream& in)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadNastranMeshOnly(in, *model, file)) return nullptr;
    return model;
}

CodeWrapper::FemResultsPtr NastranWrapper::ReadModalResponse(const String&, const String&, FemModel*, int*,
                                                             KELCore*, bool)
{
    // This wrapper delivers no modal response: callers get null whatever they pass and must allow
    // for it.
    return nullptr;
}

void NastranWrapper::ReadCIData(const String&, FemModel*, KELCore*, List<KTools::Vec3D>&, List<List<double>>&, bool)
{
}

CodeWrapper::FemResultsPtr NastranWrapper::ReadResponse(const String& results_file, FemModel* model,
                                                        int* core_flags, KELCore* core, bool map_to_submodel)
{
    // Fracture values of the last crack step belong to the results read before these.
    const bool hadSifs = core && core->CrackHistory() && core->CrackHistory()->LastStepHasSifs();
    auto results = std::make_unique<FemResults>();
    const String ext = results_file.Extension().ToUpper();
    const bool punch = ext == "F06" || ext == "PCH";
    // Checked before the file is opened, so a name with another extension is reported as
    // unsupported even if the file does not exist.
    if (!punch && ext != "DTP") throw ExceptionBase(kUnsupportedResultsCode, results_file);
    std::ifstream in(results_file.CStr(), std::ios::binary);
    if (!in) throw BadFilename(results_file, errno);
    if (punch) ReadOrFail(results_file, [&] { return ReadNastranPchResults(in, *results); });
    else ReadOrFail(results_file, [&] { return ReadDtpResults(in, *results, results_file); });
    if (core_flags) *core_flags |= kResultsRead;
    // Mapping comes before the temperatures are completed, so the values taken from the model are
    // added afterwards and are not mapped themselves.
    if (map_to_submodel) MapResultsToSubmodel(results, core);
    // Must precede the flag tests below, so that temperatures supplied by the model count as
    // present.
    if (model) CompleteTemperatures(*model, *results);

    // The three content bits are cleared before being set again, so that bits from an earlier read
    // do not linger. Other bits, kResultsRead among them, stay as they are.
    if (core_flags) {
        *core_flags &= ~(kTemperaturesPresent | kCrackFacePressures | kContactPressures);
        if (results->HasResultType(FemResults::kTemperature, FemResults::kNodalGroup) ||
            HasCrackNodeTemperature(model, results.get(), -1))
            *core_flags |= kTemperaturesPresent;
        if (results->HasResultType(FemResults::kSurfacePressure, FemResults::kNodalGroup) ||
            HasCrackFacePressure(model, results.get(), -1))
            *core_flags |= kCrackFacePressures;
    }
    if (results->HasResultType(FemResults::kContactPressure, FemResults::kNodalGroup)) {
        if (core_flags) *core_flags |= kContactPressures;
        // The averaging changes the results themselves, so it runs even when the caller passes no
        // flags.
        AverageCrackPairContactPressure(model, results.get());
    }
    // Left to the end, so that an exception while reading keeps the old fracture values. `hadSifs`
    // can be true only with a core, which makes the call valid without another null test.
    if (hadSifs) core->ClearLastStepFrontResults();
    return results;
}

// ----- The analysis run -----

CodeWrapper::FemResultsPtr NastranWrapper::RunAnalysis(const String& job_file, const String& global_file,
                                                       AnalysisOptions* analysis_options, bool growth_step, int step,
                                                       const String& step_tag, const String& prev_step_tag,
                                                       FemModel* model, int* core_flags, KELCore* core,
                                                       int progress_level)
{
    auto* options = dynamic_cast<NastranOutOptions*>(analysis_options);
    if (!options || !model) return nullptr;

    // A growth step cannot stop at the decks, so file-only is switched off. This changes the
    // caller's options object, as does the model name set below.
    if (growth_step) options->file_only = false;
    // Merging needs a connection type other than 4, a global file and a NASTRAN extension on it.
    // If one is lacking, the local deck is run by itself.
    const bool merge = options->connection_type != 4 && !global_file.IsEmpty() && IsNastranDeck(global_file);

    const String base = JobBase(job_file, growth_step, step);
    options->model_name = base.StripExtension();

    // Tested for any named global file, even one that will not be merged, and before a deck is
    // written.
    if (!global_file.IsEmpty() && !Opens(global_file)) throw BadFilename(global_file);

    // The default command: the program and the deck as words of their own. With the path kept,
    // the deck is named absolutely, as the program starts in the deck's folder.
    const JobCommand command = StepCommand(
        *options, "kel_nastran",
        [&] { BuildNastranCommand(global_file, options->include_path ? Absolute(base) : base, *options); },
        growth_step, step_tag, prev_step_tag);

    const String localDeck = base + ".bdf";
    // With base "job", a merged run analyses "job_full.bdf" and reads "job_full.pch", while
    // "job.bdf" still holds the local model. Without a merge, "job.bdf" and "job.pch" serve for
    // both.
    const String analysisDeck = merge ? base + "_full.bdf" : localDeck;
    const String resultsFile = merge ? base + "_full.pch" : base + ".pch";

    AnalysisMeta meta = StartRecord(core, model, kModelNastran, base + ".fdb", localDeck, resultsFile);
    {
        // The log the run judges is that of the deck that runs, and this run's only; the rest
        // NASTRAN writes under the job's names, the decks, the captured output and the command
        // record, are the files a cancelled run may remove, and no other file of the job's name.
        List<String> judged, others;
        // Follows the deck that runs: "job_full.log" for a merged run, "job.log" otherwise.
        judged.Append(analysisDeck.StripExtension() + ".log");
        for (const String& stem : {base, base + "_full"})
            for (const char* extension : {".bdf", ".txt", ".msg", ".log", ".f06", ".f04", ".op2", ".xdb", ".h5",
                                          ".MASTER", ".DBALL", ".IFPDAT", ".OBJSCR", ".SCRATCH", ".asm", ".plt",
                                          ".nav", ".pch"})
                others.Append(stem + extension);
        NoteCodeFiles(judged, others);
    }

    {
        // The stream lives only in this block, so the local deck is flushed and closed before the
        // script or the solver opens it.
        std::ofstream localOut(localDeck.CStr(), std::ios::binary | std::ios::trunc);
        if (!localOut) throw BadFilename(localDeck, errno);
        CheckContourIntegral(*options, core, model->surfSetNames.Contains("all_void_faces"));

        DeckWrites writes;
        // The callbacks hold references to locals of this function and of this block, so `writes`
        // must not outlive them. This one uses write mode 0 for the local model alone; the general
        // one below uses mode 1.
        writes.writeLocalAlone = [&](std::ostream& out) { WriteNastranModel(out, *model, *options, 0); };
        writes.readGlobal = [&] {
            auto global = std::make_unique<FemModel>();
            std::ifstream globalIn(global_file.CStr(), std::ios::binary);
            ReadNastranModel(globalIn, *global, global_file, NastranModelReader::kGlobalModelMode, 0);
            return global;
        };
        writes.write = [&](std::ostream& out, FemModel& m, bool) { WriteNastranModel(out, m, *options, 1); };
        writes.localDeck = localDeck;
        writes.standing = LoadsStanding(kModelNastran);
        // Receives the open local stream and the name of the analysis deck, and gets the writing
        // and the reading of the global model through the callbacks set above.
        WriteDecks(localOut, analysisDeck, merge, *model, options, core, progress_level, writes);
    }

    // Runs on the finished analysis deck and before the solver, so changes the script makes to
    // that deck are part of the analysis.
    if (!options->python_script.IsEmpty()) RunQuotedArgs(options->python_exe, options->python_script, analysisDeck);

    return FinishRun(DeckRunEnd(base, resultsFile, "Run nastran", command, analysisDeck, *options, model, merge), meta,
                     core_flags, core, progress_level);
}

}  // namespace KCore
