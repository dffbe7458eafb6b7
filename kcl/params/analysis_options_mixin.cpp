/*
 * Carries the analysis options of a command from a table of rows to the record of one analysis
 * code and on to the core. The same table drives registration, binding, clearing and echo, so a
 * row's index and its place in the table must agree. Apply fills the fields that all codes share,
 * then hands the same record to the part for its code, which may override them and stores the
 * result in the core's analysis front. Order therefore matters: flags come first, templates
 * override them, and contour-integral settings override both. The record has to be of the type
 * that AnOptRecordFor makes for that code.
 */
#include "kcl/params/analysis_options_mixin.hpp"

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "core/app/code_wrapper.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "kcl/params/contact_options.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

using KTools::List;
using KTools::String;

namespace P = KParams;

namespace {

// The rows this group registers: every one, or every one but "front_elem_type" when a template
// group of the same command has it.
template <class Step>
void ForEachRow(bool withFrontElemType, Step step)
{
    // The loop index doubles as the row's enum value, which is how the one excluded row is
    // recognised.
    for (int i = 0; i < P::kAnOptRowCount; ++i)
        if (withFrontElemType || i != P::kAoFrontElemType) step(P::AnOptTable()[i]);
}

}  // namespace

// The accessors in the table work on the plain argument struct, hence the view of this object as
// its base.
void AnOptParamMixin::AddParams(KclDirective& command)
{
    P::AnOptArgs& args = *this;
    ForEachRow(withFrontElemType_, [&](const P::AnOptParam& row) {
        command.AddParameter(KclRowDescriptor(row, args));
    });
}

// Must cover the same rows as AddParams. Both go through ForEachRow with withFrontElemType_, so
// that flag may not change between the two calls.
void AnOptParamMixin::BindParams(KclCommand& command)
{
    P::AnOptArgs& args = *this;
    ForEachRow(withFrontElemType_,
               [&](const P::AnOptParam& row) { KclBindTableField(command, row.keyword, row.field, args); });
}

// Goes over the whole table, including the front element row that this group may have left to a
// template group.
void AnOptParamMixin::Clear()
{
    KclClearTableLists(P::AnOptTable(), P::kAnOptRowCount, static_cast<P::AnOptArgs&>(*this));
}

namespace {

using Args = P::AnOptArgs;
using Condition = bool (*)(const Args&);

// A line of the echo: the row whose value it shows, the condition it is written under (null:
// always) and, for a row whose label is padded to the width of each code's group, the label of
// this group (null: the row's own).
struct EchoLine {
    P::AnOptRow row;
    Condition when = nullptr;
    const char* label = nullptr;
};

// A group of the echo, written for the codes of `codes` when `when` holds: its lines in order,
// then the rows from `first` to `last` that the code takes, each with its own label.
struct EchoGroup {
    // A bit mask, tested with & against the code being echoed, so one group can serve several
    // codes.
    int codes;
    Condition when;
    std::span<const EchoLine> lines;
    // Left at the row count, the range is empty and the group consists of its lines alone.
    P::AnOptRow first = P::kAnOptRowCount;
    // Inclusive: the row named here is still written.
    P::AnOptRow last = P::kAnOptRowCount;
};

bool Global(const Args& a) { return !a.globalModel.IsEmpty(); }
// The connection of a global model, by its row word: 1 constrain, 2 contact.
bool Contact(const Args& a) { return a.connectionType == P::kConnectionTypeWords.WordOf(2); }
bool Constrain(const Args& a) { return a.connectionType == P::kConnectionTypeWords.WordOf(1); }
bool CrackFace(const Args& a) { return a.crackFaceContact; }
bool ContactPairs(const Args& a) { return a.contactMasters.Count() > 0; }
bool ConstraintPairs(const Args& a) { return a.constraintMasters.Count() > 0; }
// Both files are needed. ApplyAnsys makes the same test before it turns initial strain on, so the
// echo shows these rows just when they take effect.
bool InitialStrain(const Args& a) { return !a.initialStrainXyz.IsEmpty() && !a.initialStrainStrain.IsEmpty(); }

// A line shown only when its own value is given: a text or list not empty, a switch on.
template <P::AnOptRow R>
bool Given(const Args& a)
{
    // Stays false for a field that is neither a switch, a text nor a list. A plain number
    // therefore never counts as given, and a row holding one needs a condition of its own.
    bool given = false;
    std::visit(
        [&](auto access) {
            // The accessors take a non-const argument struct, so the const is cast away to call
            // them; the value is only read.
            const auto& v = access(const_cast<Args&>(a));
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, bool>) given = v;
            else if constexpr (requires { v.IsEmpty(); }) given = !v.IsEmpty();
            else if constexpr (requires { v.Count(); }) given = v.Count() > 0;
        },
        P::AnOptTable()[R].field);
    return given;
}

constexpr int kEvery = P::kForEveryCode;

// Flags, merge tolerance and command are written even when empty. The connection type appears only
// next to a global model, and the program and the Python entries only when they have a value.
constexpr EchoLine kCommon[] = {
    {P::kAoFlags}, {P::kAoMergeTol}, {P::kAoConnectionType, Global}, {P::kAoExecutable, Given<P::kAoExecutable>},
    {P::kAoCommand}, {P::kAoPythonExe, Given<P::kAoPythonExe>}, {P::kAoPythonScript, Given<P::kAoPythonScript>},
};
constexpr EchoLine kGlobal[] = {
    {P::kAoGlobalModel}, {P::kAoMergeSurfLabels}, {P::kAoGlobalSurfLabels}, {P::kAoGlobalIsMaster},
};

constexpr EchoLine kAbaqusGeneral[] = {{P::kAoContourIntegralTypes, Given<P::kAoContourIntegralTypes>}};
// The friction label is given here because Abaqus and Nastran share the row but not the column:
// the colon of this label stands one place further right than in the Nastran list.
constexpr EchoLine kAbaqusLocglobContact[] = {
    {P::kAoLocglobContactType}, {P::kAoLocglobContactSurfInteract}, {P::kAoLocglobContactSurfBehavior},
    {P::kAoLocglobContactFriction, nullptr, "    locglob_contact_friction       : "},
    {P::kAoLocglobContactSmallSliding}, {P::kAoLocglobContactTied}, {P::kAoLocglobContactAdjust},
};
constexpr EchoLine kAbaqusCrackContact[] = {
    {P::kAoCrackContactType}, {P::kAoCrackContactSurfInteract}, {P::kAoCrackContactSurfBehavior},
    {P::kAoCrackContactFriction, nullptr, "    crack_contact_friction        : "},
    {P::kAoCrackContactSmallSliding}, {P::kAoCrackContactTied}, {P::kAoCrackContactAdjust},
    {P::kAoCrackContactNlgeom}, {P::kAoCrackContactIncludeFront}, {P::kAoCrackContactIncludeNormals},
};
constexpr EchoLine kAbaqusContactPairs[] = {
    {P::kAoContactMasters, nullptr, "    contact_masters               : "},
    {P::kAoContactSlaves, nullptr, "    contact_slaves                : "},
    {P::kAoContactConnection}, {P::kAoContactSurfInteract}, {P::kAoContactSurfBehavior},
    {P::kAoContactFriction, nullptr, "    contact_friction              : "},
    {P::kAoContactSmallSliding}, {P::kAoContactTied}, {P::kAoContactAdjust},
};
constexpr EchoLine kAbaqusConstraintPairs[] = {
    {P::kAoConstraintMasters, nullptr, "    constraint_masters            : "},
    {P::kAoConstraintSlaves, nullptr, "    constraint_slaves             : "},
};

// Several rows depend on a switch rather than on their own value: mpi_lib shows only with useMpi,
// and jobname needs both setJobname above zero and a name that is not empty.
constexpr EchoLine kAnsysGeneral[] = {
    {P::kAoContourIntegralTypes, Given<P::kAoContourIntegralTypes>},
    {P::kAoConnectionModify, Given<P::kAoConnectionModify>},
    {P::kAoLicense, Given<P::kAoLicense>},
    {P::kAoMpiLib, [](const Args& a) { return a.useMpi; }},
    {P::kAoSetJobname, [](const Args& a) { return a.setJobname > 0; }},
    {P::kAoJobname, [](const Args& a) { return a.setJobname > 0 && !a.jobname.IsEmpty(); }},
    {P::kAoUsercmd, [](const Args& a) { return a.addUsercmd; }},
    {P::kAoDropAllConstraints, Given<P::kAoDropAllConstraints>},
};
// Only the two lists need a label of their own. The remaining contact rows for ANSYS follow from
// the range in the group table.
constexpr EchoLine kAnsysContactPairs[] = {
    {P::kAoContactMasters, nullptr, "    contact_masters               : "},
    {P::kAoContactSlaves, nullptr, "    contact_slaves                : "},
};
constexpr EchoLine kAnsysConstraintPairs[] = {
    {P::kAoConstraintMasters, nullptr, "    constraint_masters     : "},
    {P::kAoConstraintSlaves, nullptr, "    constraint_slaves      : "},
};

constexpr EchoLine kNastranGeneral[] = {{P::kAoGeomcheckOff, Given<P::kAoGeomcheckOff>}};
constexpr EchoLine kNastranLocglobContact[] = {
    {P::kAoLocglobContactBctsetId},
    {P::kAoLocglobContactFriction, nullptr, "    locglob_contact_friction      : "},
    {P::kAoLocglobContactMinDist}, {P::kAoLocglobContactMaxDist}, {P::kAoLocglobContactOffset},
};
// The friction row is echoed here under crack_contact_BCTSetFric, a label that differs in wording
// and not just in padding from the one in the Abaqus list.
constexpr EchoLine kNastranCrackContact[] = {
    {P::kAoCrackContactBctsetId},
    {P::kAoCrackContactFriction, nullptr, "    crack_contact_BCTSetFric     : "},
    {P::kAoCrackContactMinDist}, {P::kAoCrackContactMaxDist}, {P::kAoCrackContactOffset},
};
constexpr EchoLine kNastranContactPairs[] = {
    {P::kAoContactMasters, nullptr, "    contact_masters              : "},
    {P::kAoContactSlaves, nullptr, "    contact_slaves               : "},
    {P::kAoContactBctsetId},
    {P::kAoContactFriction, nullptr, "    contact_friction             : "},
    {P::kAoContactMinDist}, {P::kAoContactMaxDist}, {P::kAoContactOffset},
};
constexpr EchoLine kNastranConstraintPairs[] = {
    {P::kAoConstraintMasters, nullptr, "    constraint_masters           : "},
    {P::kAoConstraintSlaves, nullptr, "    constraint_slaves            : "},
};

// The echo: the common groups for every code, then each code's own.
constexpr EchoGroup kEchoGroups[] = {
    {kEvery, nullptr, kCommon},
    {kEvery, Global, kGlobal},
    {P::kForAbaqus, nullptr, kAbaqusGeneral},
    {P::kForAbaqus, Contact, kAbaqusLocglobContact},
    {P::kForAbaqus, Constrain, {}, P::kAoLocglobConstraintAdjust, P::kAoLocglobConstraintPosTol},
    {P::kForAbaqus, CrackFace, kAbaqusCrackContact},
    {P::kForAbaqus, ContactPairs, kAbaqusContactPairs},
    {P::kForAbaqus, ConstraintPairs, kAbaqusConstraintPairs, P::kAoConstraintAdjust, P::kAoConstraintPosTol},
    {P::kForAnsys, nullptr, kAnsysGeneral},
    {P::kForAnsys, Contact, {}, P::kAoLocglobContactSymmetricPair, P::kAoLocglobContactKeyopt12},
    {P::kForAnsys, Constrain, {}, P::kAoLocglobConstraintDofx, P::kAoLocglobConstraintMovTol},
    {P::kForAnsys, CrackFace, {}, P::kAoCrackContactSymmetricPair, P::kAoCrackContactKeyopt12},
    {P::kForAnsys, ContactPairs, kAnsysContactPairs, P::kAoContactSymmetricPair, P::kAoContactKeyopt12},
    {P::kForAnsys, ConstraintPairs, kAnsysConstraintPairs, P::kAoConstraintDofx, P::kAoConstraintMovTol},
    {P::kForAnsys, InitialStrain, {}, P::kAoInitialStrainXyz, P::kAoInitialStrainFormat},
    {P::kForNastran, nullptr, kNastranGeneral},
    {P::kForNastran, Contact, kNastranLocglobContact},
    {P::kForNastran, Constrain, {}, P::kAoLocglobConstraintBgsetId, P::kAoLocglobConstraintExtFactor},
    {P::kForNastran, CrackFace, kNastranCrackContact},
    {P::kForNastran, ContactPairs, kNastranContactPairs},
    {P::kForNastran, ConstraintPairs, kNastranConstraintPairs, P::kAoConstraintBgsetId, P::kAoConstraintExtFactor},
};

}  // namespace

// `code` must carry the bit of a single analysis code. Groups are written in table order, and
// within a group the listed lines come before the range, so the order of the tables is the order
// of the output.
void AnOptParamMixin::Echo(int code, std::ostream& out) const
{
    // Doubles as "%g" writes them, in the "C" locale.
    const SectionText::StreamScope scope(out, 6);
    const P::AnOptArgs& args = *this;
    for (const EchoGroup& group : kEchoGroups) {
        if ((group.codes & code) == 0 || (group.when != nullptr && !group.when(args))) continue;
        for (const EchoLine& line : group.lines) {
            if (line.when != nullptr && !line.when(args)) continue;
            const P::AnOptParam& row = P::AnOptTable()[line.row];
            // A line is written for a code that takes the row, with a label.
            KEL_ASSERT(P::AnOptTakes(row, code));
            const char* label = line.label != nullptr ? line.label : row.echoLabel;
            KEL_ASSERT(label != nullptr);
            KclEchoTableField(out, label, row.field, args);
        }
        // The second bound is what keeps a group without a range harmless: first and last then
        // both equal the row count, so `i <= last` alone would let through one read past the end
        // of the table.
        for (int i = group.first; i <= group.last && i < P::kAnOptRowCount; ++i) {
            const P::AnOptParam& row = P::AnOptTable()[i];
            // A range may span rows of other codes or rows without a label. These are passed over
            // quietly, whereas a hand-listed line that does not fit trips an assertion.
            if (P::AnOptTakes(row, code) && row.echoLabel != nullptr)
                KclEchoTableField(out, row.echoLabel, row.field, args);
        }
    }
}

namespace {

// Core error codes raised here (the core's exception message table).
constexpr int kUnknownConnectionType = 106;
constexpr int kUnknownSolverType = 126;

// Comma-separated without blanks, the same form that Joined makes of a user's list, since both end
// up in del_file_list.
constexpr const char* kAbaqusDeleteList = "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg";
constexpr const char* kAnsysDeleteList = "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001";

// An option of the command: found at a position after the command's first character.
bool CommandHas(const String& command, const char* option)
{
    // A plain search for the characters, starting at position 1: in "ansys -np 4" the text "-np"
    // is found at 6. An empty command yields no match and does not throw.
    return std::string(command.CStr()).find(option, 1) != std::string::npos;
}

// The settings section whose "executable" a run of `code` without a command starts; none for a
// code without one.
const char* RunSettingsSection(int code)
{
    // A code without a section gives null, which Apply takes to mean that no program can come from
    // the settings.
    switch (code) {
    case kAnOptAnsys: return "kel_ansys";
    case kAnOptAbaqus: return "kel_abaqus";
    case kAnOptNastran: return "kel_nastran";
    case kAnOptSierra: return "kel_sierra";
    case kAnOptOxbolt: return "kel_oxbolt";
    default: return nullptr;
    }
}

// The program part of a command: a leading double-quoted path with both quotes, or the text up
// to and including the first blank; the whole command when the closing character is missing.
String ExecutableOf(const String& command)
{
    // For "abaqus job=a" the blank is at 6 and the first 7 characters are kept, so the result ends
    // in that blank. For a quoted path both quotes stay, and blanks inside it do not end it.
    const std::string text = command.CStr();
    if (text.empty()) return String();
    const std::size_t end = text[0] == '"' ? text.find('"', 1) : text.find(' ');
    return String(end == std::string::npos ? text.c_str() : text.substr(0, end + 1).c_str());
}

// The ANSYS product: the word after "-p " (found after the first character), else "ansys".
String AnsysProduct(const String& command)
{
    // In "ansys -p abc -np 2" the option is found at 6, the word starts at 9 and the next blank is
    // at 12, which gives "abc". The "-np " further on does not match, as its dash is followed by
    // an n.
    const std::string text = command.CStr();
    const std::size_t at = text.find("-p ", 1);
    if (at == std::string::npos) return "ansys";
    const std::size_t from = at + 3;
    const std::size_t to = text.find(' ', from);
    // When the word is the last one there is no closing blank, and the rest of the text is taken.
    return String(text.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str());
}

// Blanks around an entry are dropped and none are added: " odb" and "dat " become "odb,dat". An
// empty list gives an empty text.
String Joined(const List<String>& words)
{
    String out;
    for (int i = 0; i < words.Count(); ++i) {
        if (i > 0) out += ",";
        out += KTools::TrimBlanks(words[i]);
    }
    return out;
}

// One entry per label, which keeps the list of used marks the same length as the label list it
// goes with.
List<bool> AllTrue(int count)
{
    List<bool> used;
    for (int i = 0; i < count; ++i) used.Append(true);
    return used;
}

// The text is passed as an argument to "%s", so that a percent sign in a translation is not read
// as a format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The code's deletion: "del_anal_files" false keeps the scratch files; otherwise, without a
// list of the user's, the code's own list.
void ApplyDeletion(AnalysisOptions& o, bool delAnalFiles, const List<String>& delFileList, const char* defaultList)
{
    // Can turn deletion off but never on. It runs after Apply has turned deletion on for a user's
    // list, so "del_anal_files" false wins even when a list was given.
    if (!delAnalFiles) o.del_anal_files = false;
    if (o.del_anal_files && delFileList.Count() == 0) o.del_file_list = defaultList;
}

// The Python program and script that pre-process the deck. A script without a program of the
// user's runs with the record's own program: an empty program would start nothing, and the run
// would go on without the script.
void ApplyPython(AnalysisOptions& o, const String& pythonExe, const String& pythonScript)
{
    if (!pythonExe.IsEmpty()) o.python_exe = pythonExe;
    // Assigned even when empty, so a script from an earlier command does not stay in the record;
    // the program, by contrast, is kept.
    o.python_script = pythonScript;
}

// The AnOptFlag codes of the words of "flags" in their order; a word no code knows is passed over.
List<int> FlagCodes(const List<String>& flags)
{
    // Order and repeats are kept, because callers apply the codes one by one and let the last word
    // on a setting win.
    List<int> codes;
    for (const String& w : flags)
        if (const P::WordCode* word = P::kAnOptFlagWords.Find(w)) codes.Append(word->code);
    return codes;
}

// The contour-integral element settings: mid-side nodes, constrained front, bricks.
void ContourIntegralElements(AnalysisOptions& o)
{
    // Called from the code's own part, after Apply has taken over the flags and the template, so
    // these three values replace whatever either of them chose.
    o.quarter_point = false;
    o.constrained = true;
    o.front_elem_type = TemplateParams::COLLAPSED_BRICK;
}

}  // namespace

// Throws on an unknown connection type and on a refused delete entry. By then `o` already holds
// the flags and the tolerance, so a record from a failed call should not be used further.
void AnOptParamMixin::Apply(int code, AnalysisOptions& o, KCore::KELCore& core)
{
    // Flags every code reads; a later keyword overrides an earlier one.
    if (flags.Count() == 0) {
        // Resets happen only when no flags at all are given. With even one flag, settings that it
        // does not name keep the value the record came with.
        o.file_only = false;
        o.crack_face_tractions = false;
        o.crack_face_contact = false;
        o.quarter_point = true;
        o.front_elem_type = TemplateParams::WEDGE;
    }
    // The words are taken left to right, so the quarter-point word followed by the mid-side word
    // leaves quarter_point false. Flags that belong to a single code fall through to default here
    // and are read again in that code's part.
    for (const int flag : FlagCodes(flags)) {
        switch (flag) {
        case P::kAfCfaceContact: o.crack_face_contact = true; break;
        case P::kAfNoCfaceContact: o.crack_face_contact = false; break;
        case P::kAfCfaceTract: o.crack_face_tractions = true; break;
        case P::kAfNoCfaceTract: o.crack_face_tractions = false; break;
        case P::kAfQtrPoint: o.quarter_point = true; break;
        case P::kAfMidSide: o.quarter_point = false; break;
        case P::kAfWedge: o.front_elem_type = TemplateParams::WEDGE; break;
        case P::kAfBrick: o.front_elem_type = TemplateParams::COLLAPSED_BRICK; break;
        case P::kAfTet: o.front_elem_type = TemplateParams::TET; break;
        case P::kAfUnconstrained: o.constrained = false; break;
        case P::kAfFileOnly: o.file_only = true; break;
        default: break;
        }
    }
    o.merge_tol = mergeTol;
    // Checked whether or not there is a global model, so the word has to be a known one even where
    // the connection is not used.
    const P::WordCode* connection = P::kConnectionTypeWords.Find(connectionType);
    if (connection == nullptr) throw KCore::ExceptionBase(kUnknownConnectionType, connectionType);
    o.connection_type = connection->code;
    // A pair list that does not fit is refused before anything reaches the core.
    CheckPairLists(*this, code);
    // A record may come from anywhere: its delete list names extensions of the job's own files
    // and nothing else, or the statement does not run.
    for (const String& entry : delFileList)
        if (!KCore::CodeWrapper::IsSafeDeleteEntry(entry))
            throw std::invalid_argument(
                String::Format("del_file_list entry (%s) refused: give plain file extensions only", entry.CStr()).CStr());

    // The wrapper builds and splits its own command line from `command`: the argument vector
    // of an earlier command must not outlive it.
    o.command = command;
    o.command_args.Clear();
    // Without a command the wrapper builds its own from the code's settings; every option below
    // still holds for it. Only a run that can find no program at all is warned of here.
    if (command.IsEmpty()) {
        // The null test has to stand first, as it keeps ReadString from being called without a
        // section. A setting that holds only blanks counts as no program.
        const char* section = RunSettingsSection(code);
        const bool fromSettings =
            section != nullptr &&
            !KTools::TrimBlanks(KTools::Settings::Instance().ReadString(section, "executable", "")).IsEmpty();
        if (!fromSettings) Warn("Analysis command is invalid");
    }
    o.executable = ExecutableOf(command);

    o.global_model = globalModel;
    // The code-specific parts look at this flag before they copy any connection settings, so it
    // has to be set before they are called.
    o.has_global_model = !globalModel.IsEmpty();
    o.merge_surf_labels = mergeSurfLabels;
    o.merge_surf_used = AllTrue(mergeSurfLabels.Count());
    o.global_surf_labels = globalSurfLabels;
    o.global_surf_used = AllTrue(globalSurfLabels.Count());
    // A user's list turns deletion on even if the record had it off. This comes before the code's
    // part, where ApplyDeletion can still turn it off again.
    if (delFileList.Count() > 0) {
        o.del_anal_files = true;
        o.del_file_list = Joined(delFileList);
    }

    // Templates in use decide the front elements and the ring count, whatever the flags said.
    KCore::InsertFrontOf(core).KeepDefaultTemplates();
    // Fetched after KeepDefaultTemplates, so that the parameters read are those that hold once
    // that call is done.
    const TemplateParams& t = KCore::InsertFrontOf(core).GetTemplateParams();
    if (t.use_templates) {
        // A notch counts its rings in a field of its own: with notch_num_rings 4 the record gets 4
        // contours, whatever num_rings says. Without templates num_contours is not touched.
        o.num_contours = t.temp_type == TemplateParams::NOTCH ? t.notch_num_rings : t.num_rings;
        o.front_elem_type = t.front_elem_type;
        o.quarter_point = t.use_qrtr_points;
        o.constrained = t.constrained_front;
    }

    // The cast checks that the record fits the code. If it does not, the code's part is skipped
    // without an error and only the shared fields are filled. A code outside these four also gets
    // the shared fields alone.
    if (code == kAnOptAbaqus) {
        if (auto* a = dynamic_cast<AbaqusOutOptions*>(&o)) ApplyAbaqus(*a, core);
    } else if (code == kAnOptAnsys) {
        if (auto* a = dynamic_cast<AnsysOutOptions*>(&o)) ApplyAnsys(*a, core);
    } else if (code == kAnOptNastran) {
        if (auto* a = dynamic_cast<NastranOutOptions*>(&o)) ApplyNastran(*a, core);
    } else if (code == kAnOptSierra) {
        if (auto* a = dynamic_cast<SierraOutOptions*>(&o)) ApplySierra(*a, core);
    }
}

void AnOptParamMixin::ApplyAbaqus(AbaqusOutOptions& o, KCore::KELCore& core)
{
    // Depends on the delete list that Apply has already joined into the record; only when the user
    // gave none does the Abaqus list go in.
    ApplyDeletion(o, delAnalFiles, delFileList, kAbaqusDeleteList);
    for (const int flag : FlagCodes(flags)) {
        switch (flag) {
        case P::kAfWriteRestart: o.write_restart = true; break;
        case P::kAfDeformState: o.deform_state = true; break;
        case P::kAfEquilibrate: o.equilibrate = true; break;
        case P::kAfContourIntegral: o.contour_integral = true; break;
        // The frequency and the node-set choice are plain values rather than bits, so of two
        // competing words the later one replaces the earlier.
        case P::kAfAllFrames: o.output_frequency = 1; break;
        case P::kAfUserFrames: o.output_frequency = 2; break;
        case P::kAfFullOutput: o.output_nset = 0; break;
        case P::kAfTemplateOutput: o.output_nset = 2; break;
        default: break;
        }
    }
    // Cleared first because the types are collected with OR, and bits from an earlier command
    // would otherwise remain. Without the contour integral it stays 0, even if types were given.
    o.contour_integral_types = 0;
    if (o.contour_integral) {
        ContourIntegralElements(o);
        for (const String& type : contourIntegralTypes)
            o.contour_integral_types |= P::kAbaqusContourIntegralWords.CodeOr(type, 0);
    }
    ApplyPython(o, pythonExe, pythonScript);
    // Connection settings count only with a global model, and just the set matching the connection
    // type is copied: 2 for contact, 1 for constraint.
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.global_contact = AbaqusContactFrom(locglobContact, false);
        } else if (o.connection_type == 1) {
            o.global_constraint.adjust = locglobConstraint.adjust;
            o.global_constraint.pos_tol = locglobConstraint.posTol;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = AbaqusContactFrom(crackContact, true);
        // The contact goes to the core by itself here and once more as part of the whole options
        // at the end.
        KCore::AnalysisFrontOf(core).SetAbaqusCrackContact(o.crack_contact);
    }
    BuildAbaqusPairs(*this, o);
    o.template_material = templateMaterial;
    // Raised when a material is named, never lowered: with an empty name the flag keeps the value
    // the record had.
    if (!templateMaterial.IsEmpty()) o.template_material_flag = true;
    // Last, so that the core receives the record with its pairs and its material filled in.
    KCore::AnalysisFrontOf(core).SetAbaqusOptions(o);
}

void AnOptParamMixin::ApplyAnsys(AnsysOutOptions& o, KCore::KELCore& core)
{
    o.drop_all_constraints = dropAllConstraints;
    // Taken from the command text. An empty command, or one without the option, gives "ansys".
    o.license = AnsysProduct(command);
    o.num_procs = numProcs;
    o.use_mpi = useMpi;
    o.mpi_lib = mpiLib;
    o.set_jobname = setJobname;
    o.jobname = jobname;
    if (!usercmd.IsEmpty()) {
        o.add_usercmd = true;
        o.usercmd = usercmd;
    }
    // These three only warn. The command is left as the user wrote it, and the processor count,
    // MPI and job name still go into the record. A single processor needs no option, hence the
    // test for more than one.
    if (numProcs > 1 && !CommandHas(command, "-np")) Warn("Ansys command missing: -np");
    if (useMpi && !CommandHas(command, "-mpi")) Warn("Ansys command missing: -mpi");
    if (setJobname > 0 && !CommandHas(command, "-j")) Warn("Ansys command missing: -j");
    ApplyDeletion(o, delAnalFiles, delFileList, kAnsysDeleteList);
    for (const int flag : FlagCodes(flags)) {
        switch (flag) {
        case P::kAfContourIntegral: o.contour_integral = true; break;
        case P::kAfAllFrames: o.all_frames = 1; break;
        case P::kAfFullOutput: o.output_nset = 0; break;
        case P::kAfTemplateOutput: o.output_nset = 2; break;
        default: break;
        }
    }
    o.contour_integral_types = 0;
    if (o.contour_integral) {
        ContourIntegralElements(o);
        // The words are looked up in the ANSYS table, not the Abaqus one. An unknown word adds 0
        // and so changes nothing.
        for (const String& type : contourIntegralTypes)
            o.contour_integral_types |= P::kAnsysContourIntegralWords.CodeOr(type, 0);
    }
    ApplyPython(o, pythonExe, pythonScript);
    // An unknown or empty word quietly means 0 here, whereas an unknown solver just below ends the
    // call with an exception.
    o.connection_modify = P::kConnectionModifyWords.CodeOr(connectionModify, 0);
    // Looked up before this method first writes to the analysis front, so an unknown solver leaves
    // the ANSYS settings held there as they were.
    const P::WordCode* solver = P::kSolverTypeWords.Find(solverType);
    if (solver == nullptr) throw KCore::ExceptionBase(kUnknownSolverType, solverType);
    o.solver = solver->code;
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.locglob_contact = AnsysContactFrom(locglobContact, false);
        } else if (o.connection_type == 1) {
            o.locglob_constraint_dofx = locglobConstraint.dofx;
            o.locglob_constraint_dofy = locglobConstraint.dofy;
            o.locglob_constraint_dofz = locglobConstraint.dofz;
            o.locglob_constraint_tol = locglobConstraint.tol;
            o.locglob_constraint_mov_tol = locglobConstraint.movTol;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = AnsysContactFrom(crackContact, true);
        KCore::AnalysisFrontOf(core).SetAnsysCrackContact(o.crack_contact);
    }
    // One file without the other is ignored. The formats are copied along with the files, and the
    // core gets the set on its own before the complete options follow.
    if (!initialStrainXyz.IsEmpty() && !initialStrainStrain.IsEmpty()) {
        o.initial_strain = true;
        o.initialStrainFiles.coordFile = initialStrainXyz;
        o.initialStrainFiles.strainFile = initialStrainStrain;
        o.initialStrainFiles.coordFormat = initialStrainXyzFormat;
        o.initialStrainFiles.strainFormat = initialStrainFormat;
        KCore::AnalysisFrontOf(core).SetAnsysInitialStrain(o.initialStrainFiles);
    }
    BuildAnsysPairs(*this, o);
    KCore::AnalysisFrontOf(core).SetAnsysOptions(o);
}

void AnOptParamMixin::ApplyNastran(NastranOutOptions& o, KCore::KELCore& core)
{
    // A plain assignment, so leaving the switch out turns the setting off again in a record that
    // had it on.
    o.geomcheck_off = geomcheckOff;
    ApplyDeletion(o, delAnalFiles, delFileList, NastranDefaultDeleteList());
    for (const int flag : FlagCodes(flags)) {
        switch (flag) {
        // Sets the flag alone. Unlike the Abaqus and ANSYS parts, this one does not force bricks
        // or mid-side nodes, so the elements chosen by the flags or the template stand.
        case P::kAfContourIntegral: o.contour_integral = true; break;
        case P::kAfFullOutput: o.output_type = NastranOutOptions::kFullModel; break;
        case P::kAfLocalOutput: o.output_type = NastranOutOptions::kLocalModel; break;
        case P::kAfTemplateOutput: o.output_type = NastranOutOptions::kTemplateOnly; break;
        default: break;
        }
    }
    ApplyPython(o, pythonExe, pythonScript);
    if (o.has_global_model) {
        if (o.connection_type == 2) {
            o.locglob_contact = NastranContactFrom(locglobContact);
        } else if (o.connection_type == 1) {
            o.locglob_constraint_bgset_id = locglobConstraint.bgsetId;
            // The two surface ids are fixed numbers and not parameters, whereas the set id, the
            // search distance and the extension factor come from the command.
            o.locglob_constraint_main_surf_id = 101;
            o.locglob_constraint_mate_surf_id = 102;
            o.locglob_constraint_search_dist = locglobConstraint.searchDist;
            o.locglob_constraint_ext_factor = locglobConstraint.extFactor;
        }
    }
    if (o.crack_face_contact) {
        o.crack_contact = NastranContactFrom(crackContact);
        KCore::AnalysisFrontOf(core).SetNastranCrackContact(o.crack_contact);
    }
    // Runs after the shared list check in Apply, so the pair lists have been through
    // CheckPairLists for this code by the time they are built.
    BuildNastranPairs(*this, o);
    KCore::AnalysisFrontOf(core).SetNastranOptions(o);
}

void AnOptParamMixin::ApplySierra(SierraOutOptions& o, KCore::KELCore& core)
{
    // Has to stand first: the lines below write onto the reset record, and a later reset could
    // undo them.
    ResetSierraRunOptions(o);
    o.num_procs = numProcs;
    // Only the script is taken over here; the Python program given with the command is not copied
    // for this code.
    o.python_script = pythonScript;
    for (const int flag : FlagCodes(flags)) {
        switch (flag) {
        // Each word sets or clears one bit and leaves the others alone: composite tets and
        // kAfCubDeg3 give 1 + 4 = 5, and a later kAfNoCompositeTets takes that back to 4. Only
        // bits 1, 64 and 256 have a word that clears them.
        case P::kAfCompositeTets: o.sierra_flags |= 1; break;
        case P::kAfNoCompositeTets: o.sierra_flags &= ~1; break;
        case P::kAfStrongObj: o.sierra_flags |= 2; break;
        case P::kAfCubDeg3: o.sierra_flags |= 4; break;
        case P::kAfVolumeAvgOff: o.sierra_flags |= 8; break;
        case P::kAfJacAnalytic: o.sierra_flags |= 16; break;
        case P::kAfInitialDefGrad: o.sierra_flags |= 32; break;
        case P::kAfCohesiveElems: o.sierra_flags |= 64; break;
        case P::kAfNoCohesiveElems: o.sierra_flags &= ~64; break;
        case P::kAfExtrapolateStress: o.sierra_flags |= 256; break;
        case P::kAfNoExtrapolateStress: o.sierra_flags &= ~256; break;
        default: break;
        }
    }
    // Read after the whole list, so a pair of opposite words counts by its last one. The field is
    // set here but not cleared, so a true value that was there before stays.
    if (o.sierra_flags & 1) o.composite_tets = true;
    KCore::AnalysisFrontOf(core).SetSierraOptions(o);
}

// The types have to match the casts in Apply, or the code's part would be skipped. An unknown code
// gets the plain base record, which can take the shared fields but nothing specific to a code. The
// caller owns the result.
std::unique_ptr<AnalysisOptions> AnOptRecordFor(int code)
{
    switch (code) {
    case kAnOptAnsys: return std::make_unique<AnsysOutOptions>();
    case kAnOptAbaqus: return std::make_unique<AbaqusOutOptions>();
    case kAnOptNastran: return std::make_unique<NastranOutOptions>();
    case kAnOptSierra: return std::make_unique<SierraOutOptions>();
    case kAnOptOxbolt: return std::make_unique<OxboltOutOptions>();
    default: return std::make_unique<AnalysisOptions>();
    }
}
