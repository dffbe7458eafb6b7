/*
 * Turns textual flaw-insertion statements, plus one step-integration statement, into calls on the
 * `KELCore` object. Each command class declares its parameters in its constructor and binds them
 * to members, and `Execute` then checks and converts those members and hands them to the core.
 * Templates, orientation and symmetry come from `TemplateParamsMixin` and `FlawInsertMixin`, which
 * share the command's state through members such as `record`; `Apply` has to run before `record`
 * is passed on. Type words go through small lookup tables to integer codes, from which
 * `ParametricFlaw` builds the flaw object. Bad parameter combinations end the run through
 * `ParameterError`, while unknown words and unreadable files throw. `AddFlawInsertCommands`
 * creates one object per command and files it in the table under its name.
 */
#include "kcl/flaw_insert_commands.hpp"

#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include "core/app/kel_core.hpp"
#include "flaws/flaw_geometry.hpp"
#include "flaws/geom_recon.hpp"
#include "flaws/user_flaw.hpp"
#include "kcl/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

using K = KclStorageKind;

// One row of a lookup table: the word as written in a statement and the integer code handed on for
// it.
struct Word {
    const char* word;
    int code;
};

// These codes are compared with `FlawGeometry::kCrack`, `kNotch` and `kVoid` in the `Execute`
// methods, and `InsertUserMeshFlaw` passes them straight to the core, so they have to stay in step
// with those constants.
constexpr Word kFlawKinds[] = {{"CRACK", 0}, {"NOTCH", 1}, {"VOID", 2}};
// Row order is free because the search goes by word, but the code is what `CreateCrack` receives.
// ELLIPSE is 3 here and 0 in the notch table, so a code means nothing without its flaw kind.
constexpr Word kCrackTypes[] = {{"GENERIC", 0}, {"ELLIPSE", 3}, {"THRU", 1},   {"CENTER", 2},
                                {"LONG", 4},    {"RING", 5},    {"ELONG", 6},  {"CELLIPSE", 7},
                                {"PCIRCLE", 8}, {"USER", 9},    {"UMESH", 10}, {"NONE", 11}};
// Codes need not be contiguous: the number comes from the row and not from its position, so a gap
// before NONE does no harm. NONE passes the lookup like any other word, which leaves it to `Built`
// to deal with a type that yields no flaw.
constexpr Word kNotchTypes[] = {{"ELLIPSE", 0}, {"THRU", 1}, {"CENTER", 2}, {"LONG", 3}, {"CELLIPSE", 4}, {"NONE", 6}};
constexpr Word kVoidTypes[] = {{"ELLIPSOID", 0}, {"UMESH", 1}, {"NONE", 3}};

// Message codes of a word outside its table.
constexpr int kUnknownCrackType = 118;
constexpr int kUnknownFlawType = 119;
// "Invalid flaw type": a type word whose code the catalogue builds nothing for.
constexpr int kNoCatalogueFlaw = 176;

// `N` is deduced from the array, so a table can gain or lose rows without a separate length to
// maintain. The caller supplies the message code because crack words report a different one from
// the other kinds.
template <std::size_t N>
int Lookup(const Word (&table)[N], const String& word, int messageCode)
{
    for (const Word& w : table)
        if (word == w.word) return w.code;
    // Reached only when no row matched, so the callers never see a "not found" value and need no
    // check of their own.
    throw KTools::ExceptBase(messageCode, word);
}

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run.
[[noreturn]] void ParameterError(KCore::KELCore* core, std::ostream* log, const String& detail)
{
    // The same two lines go to the box on the log and to `ExitWithStatus`. Without a core,
    // `KclFatalExit` ends the run with the same status. Callers depend on this function not
    // returning: the code after their checks indexes lists and uses values that the check has just
    // rejected.
    List<String> lines;
    lines.Append("Parameter Error: ");
    lines.Append(detail);
    KclCommand::PrintErrorBox(lines, log);
    if (core != nullptr) ExitWithStatus(*core, 3, lines);
    KclFatalExit(3);
}

// The catalogue's answer, or 176 for a code it has no class for.
std::unique_ptr<ParametricFlaw> Built(std::unique_ptr<ParametricFlaw> flaw, const String& word)
{
    // Ownership passes straight through on success. Testing here, before the pointer is stored,
    // lets later code use the flaw without a null check, and the word in the exception tells the
    // user which type was refused.
    if (!flaw) throw KCore::ExceptionBase(kNoCatalogueFlaw, word);
    return flaw;
}

// The flaw of a flaw file; BadFilename when it does not open as a regular file, FileReadError
// when its FLAWSURF block does not read.
std::unique_ptr<FlawGeometry> ReadFileFlaw(const String& path)
{
    // The open stays outside the `try` so that its own exception reaches the caller unchanged.
    // Inside the `try`, whatever the reader throws is replaced by one `FileReadError` that carries
    // the path.
    std::ifstream in;
    KCore::KELCore::OpenInputFile(in, path);
    try {
        // The reader returns a raw pointer; wrapping it at once gives it an owner before anything
        // else can throw.
        return std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
    } catch (...) {
        throw KCore::FileReadError(path);
    }
}

// Step 5 and 6 of a file flaw: a type of the file and one of the command that differ keep the
// command's, with the warning; else the file's fills an empty one.
void Reconcile(String& given, const String& fromFile, const char* warning)
{
    // Four cases: with ELLIPSE-like words A and B, given A and file B keeps A and warns; given
    // empty and file B becomes B; given A and file A stays A silently; an empty file word leaves
    // `given` alone. The translated text is passed as an argument to "%s", so a percent sign in it
    // is not read as a format.
    if (!given.IsEmpty() && !fromFile.IsEmpty() && given != fromFile)
        KTools::Logger::Instance().Warning("%s", KTools::Translate(warning));
    else if (!fromFile.IsEmpty())
        given = fromFile;
}

// The file flaw's templates as the starting record; the command's values then applied.
std::unique_ptr<FlawGeometry> FileFlawWithTemplates(const String& path, TemplateParamsMixin& templates,
                                                    bool reconcile)
{
    // The order matters. The file's templates replace the whole record first, then the type words
    // are settled, and only then does `Apply` put the command's values on top; applying earlier
    // would let the file overwrite them. The merged record stays in `templates`, which is what the
    // calling commands pass to the core.
    std::unique_ptr<FlawGeometry> flaw = ReadFileFlaw(path);
    templates.record = flaw->template_params;
    if (reconcile) {
        // Reconciling works on the command's words and not on the record, so it has to come before
        // `Apply`, which carries the settled words over.
        Reconcile(templates.frontElemType, FrontElemTypeWord(flaw->template_params.front_elem_type),
                  "Changing front element type from file.");
        Reconcile(templates.notchParamType, NotchParamTypeWord(flaw->template_params.notch_param_type),
                  "Changing notch param type from file.");
    }
    templates.Apply(false);
    flaw->template_params = templates.record;
    return flaw;
}

// A parameter line's start: four blanks, the label padded to 18, ": ".
std::ostream& Line(std::ostream& out, const char* label)
{
    // A label of 18 characters or more is printed whole, never cut. "file_name" gains nine blanks,
    // while "symmetry_surf_name" has exactly 18 characters and gets none.
    std::string padded(label);
    if (padded.size() < 18) padded.resize(18, ' ');
    return out << "    " << padded << ": ";
}

void EchoHead(std::ostream& out, const String& name)
{
    // An empty name takes 'x' as its first letter, which avoids reading a character that is not
    // there and yields "a". Only capital vowels are tested, which fits names such as
    // `InsertFileFlaw`, echoed as "executing an InsertFileFlaw command".
    const char first = name.Length() > 0 ? name.CStr()[0] : 'x';
    const bool vowel = first == 'A' || first == 'E' || first == 'I' || first == 'O' || first == 'U';
    out << (vowel ? "executing an " : "executing a ") << name.CStr() << " command\n";
}


}  // namespace

// These four wrappers tie each table to its message code. Cracks report 118 for an unknown word;
// the flaw kind, notches and voids report 119.
int FlawKindCode(const String& word) { return Lookup(kFlawKinds, word, kUnknownFlawType); }
int CrackTypeCode(const String& word) { return Lookup(kCrackTypes, word, kUnknownCrackType); }
int NotchTypeCode(const String& word) { return Lookup(kNotchTypes, word, kUnknownFlawType); }
int VoidTypeCode(const String& word) { return Lookup(kVoidTypes, word, kUnknownFlawType); }

// Drops the leading T of five older notch words, so "TTHRU" becomes "THRU". Any other word, the
// empty one included, comes back unchanged, so comparing the result with the input tells whether
// the word was one of the five.
String LegacyNotchName(const String& word)
{
    for (const char* legacy : {"TELLIPSE", "TTHRU", "TCENTER", "TLONG", "TCELLIPSE"})
        if (word == legacy) return String(legacy + 1);
    return word;
}

// ----- InsertFileFlaw -----

PCmdInsertFileFlaw::PCmdInsertFileFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertFileFlaw", logStream), core(kelCore)
{
    // The constructors in this file share one order: declare the command's own and the mixins'
    // parameters, bind the same names to members, then index. A name in `Bind` has to match the
    // one in `AddParameter` letter for letter. Scalars give a default value as the last entry,
    // whereas list parameters give the address of their member.
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    Bind("file_name", fileName);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

// The flaw object read here is dropped, since the core is given the file name. The read is kept
// for two effects: it throws before the core is called if the file is unusable, and it leaves the
// file's templates, overlaid with the command's values, in `record`.
void PCmdInsertFileFlaw::Execute()
{
    KclInsertStatus status(log);
    // A file that does not open is the user's error, not a command that quietly does nothing.
    FileFlawWithTemplates(fileName, *this, true);
    const FlawOrient orient = GetOrient(core);
    core->InsertFileFlaw(fileName, orient, record, symmetry, symmetrySurfName, symmetrySurfaceSet, &status);
}

void PCmdInsertFileFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    Line(out, "file_name") << fileName.CStr() << '\n';
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertFileFlaw::Reset()
{
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- InsertMergedFlaw -----

PCmdInsertMergedFlaw::PCmdInsertMergedFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertMergedFlaw", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    Bind("file_name", fileName);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

// Works like `InsertFileFlaw`, with one difference in the templates: passing `false` skips the
// comparison of the element and notch type words, so no warning about a differing type arises
// here. The symmetry settings do not go as separate arguments; the core gets `Options()` instead.
void PCmdInsertMergedFlaw::Execute()
{
    KclInsertStatus status(log);
    FileFlawWithTemplates(fileName, *this, false);
    const FlawOrient orient = GetOrient(core);
    core->InsertMergedFlaw(fileName, orient, Options(), record, &status);
}

void PCmdInsertMergedFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    Line(out, "file_name") << fileName.CStr() << '\n';
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertMergedFlaw::Reset()
{
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- InsertMultFileFlaw -----

PCmdInsertMultFileFlaw::PCmdInsertMultFileFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertMultFileFlaw", logStream), core(kelCore)
{
    AddParameter({"file_names", kKclSingleQuotedStringList, true, K::StringList, &fileNames});
    Bind("file_names", fileNames);
    IndexParameters();
}

// No mixins take part: the file list is passed on as it stands, without a prior read and without
// templates or orientation from the statement.
void PCmdInsertMultFileFlaw::Execute()
{
    KclInsertStatus status(log);
    core->InsertMultFileFlaw(fileNames, &status);
}

void PCmdInsertMultFileFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    WriteListValue(Line(out, "file_names"), fileNames) << '\n';
}

void PCmdInsertMultFileFlaw::Reset() { fileNames.Clear(); }

// ----- InsertMultParamFlaw -----

PCmdInsertMultParamFlaw::PCmdInsertMultParamFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertMultParamFlaw", logStream), core(kelCore)
{
    // The types, parameters and placement values are parallel lists in which position i describes
    // flaw i. The mesh file, symmetry, bi-material and template parameters are single values that
    // serve the whole group.
    AddParameter({"flaw_type", kKclStringList, true, K::EscapedStringList, &flawType});
    AddParameter({"crack_type", kKclStringList, false, K::EscapedStringList, &crackType});
    AddParameter({"notch_type", kKclStringList, false, K::EscapedStringList, &notchType});
    AddParameter({"void_type", kKclStringList, false, K::EscapedStringList, &voidType});
    AddParameter({"flaw_params", kKclNumberListList, true, K::DoubleListList, &flawParams});
    AddParameter({"rotation_axes", kKclNumberListList, false, K::IntListList, &rotationAxes});
    AddParameter({"rotation_mag", kKclNumberListList, false, K::DoubleListList, &rotationMag});
    AddParameter({"translation", kKclNumberListList, false, K::Vec3DList, &translation});
    AddParameter({"local_x_axis", kKclNumberListList, false, K::Vec3DList, &localXAxis});
    AddParameter({"local_y_axis", kKclNumberListList, false, K::Vec3DList, &localYAxis});
    AddParameter({"refinement_level", kKclNumberList, false, K::IntList, &refinementLevel});
    AddParameter({"mesh_file", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"symmetry_flag", kKclBool, false, K::Bool, false});
    AddParameter({"symmetry_surf_name", kKclString, false, K::EscapedString, ""});
    AddParameter({"symmetry_surf_type", kKclString, false, K::EscapedString, "NODE_SET"});
    AddParameter({"bi_material_flag", kKclBool, false, K::Bool, false});
    AddParameter({"bi_material_angle", kKclNumber, false, K::Double, 0.0});
    TemplateParamsMixin::AddParams(*this);
    Bind("flaw_type", flawType);
    Bind("crack_type", crackType);
    Bind("notch_type", notchType);
    Bind("void_type", voidType);
    Bind("flaw_params", flawParams);
    Bind("rotation_axes", rotationAxes);
    Bind("rotation_mag", rotationMag);
    Bind("translation", translation);
    Bind("local_x_axis", localXAxis);
    Bind("local_y_axis", localYAxis);
    Bind("refinement_level", refinementLevel);
    Bind("mesh_file", meshFile);
    Bind("symmetry_flag", symmetry);
    Bind("symmetry_surf_name", symmetrySurfName);
    Bind("symmetry_surf_type", symmetrySurfType);
    Bind("bi_material_flag", biMaterial);
    Bind("bi_material_angle", biMaterialAngle);
    TemplateParamsMixin::BindParams(*this);
    IndexParameters();
}

// Works in stages: check that the parallel lists agree, build one flaw per entry, share out the
// template radii, then collect the orientations in the same order. The core is called once, after
// all flaws exist, so a refused entry ends the command before anything is inserted.
void PCmdInsertMultParamFlaw::Execute()
{
    TemplateParamsMixin::Apply(false);
    const int count = flawType.Count();
    // Every per-flaw list is read by the position of its flaw: one given for some flaws only
    // would be read past its end. Absent, it means the defaults; any other length is refused.
    const auto checkLength = [&](int length, const char* list) {
        if (length != 0 && length != count)
            ParameterError(core, log,
                           String::Format("    %s has %d entries for %d flaws", list, length, count));
    };
    checkLength(crackType.Count(), "crack_type");
    checkLength(notchType.Count(), "notch_type");
    checkLength(voidType.Count(), "void_type");
    checkLength(flawParams.Count(), "flaw_params");
    checkLength(rotationAxes.Count(), "rotation_axes");
    checkLength(rotationMag.Count(), "rotation_mag");
    checkLength(translation.Count(), "translation");
    checkLength(localXAxis.Count(), "local_x_axis");
    checkLength(localYAxis.Count(), "local_y_axis");
    // Refinement levels are the one list that may be shorter than the flaw count. Missing levels
    // are filled with 1, so [2] for three flaws becomes [2, 1, 1]; only a list that is too long is
    // refused.
    if (refinementLevel.Count() > count) checkLength(refinementLevel.Count(), "refinement_level");
    // `checkLength` lets an empty list through as "absent", but `flaw_params` has no default to
    // fall back on. This second test refuses the empty list too, which makes `flawParams[i]` valid
    // in the build loop.
    if (flawParams.Count() != count)
        ParameterError(core, log, String::Format("    flaw_params has %d entries for %d flaws", flawParams.Count(), count));
    for (int i = 0; i < count; ++i) {
        // Limits each flaw to three successive rotations, so the loop that fills `o.axis` and
        // `o.angle` further down stays within indices 0 to 2.
        if (rotationAxes.Count() > 0 && rotationAxes[i].Count() > 3)
            ParameterError(core, log, String::Format("    rotation_axes entry %d has more than 3 axes", i + 1));
        // Each axis needs its angle: axes [1, 3] with angles [30] are refused, while [30, 45, 60]
        // pass and the third angle is never read. The empty test comes first so that
        // `rotationMag[i]` is not evaluated on an absent list.
        if (rotationAxes.Count() > 0 && (rotationMag.Count() == 0 || rotationMag[i].Count() < rotationAxes[i].Count()))
            ParameterError(core, log, String::Format("    rotation_mag entry %d has fewer angles than axes", i + 1));
    }
    while (refinementLevel.Count() < count) refinementLevel.Append(1);

    // Returns an empty word for an absent list, so a missing type ends in the "No ... specified"
    // error of its kind and not in a read past the end.
    const auto typeAt = [](const List<String>& types, int i) { return types.Count() > 0 ? types[i] : String(); };
    List<std::unique_ptr<ParametricFlaw>> flaws;
    for (int i = 0; i < count; ++i) {
        int kind = FlawKindCode(flawType[i]);
        String crack = typeAt(crackType, i), notch = typeAt(notchType, i), hole = typeAt(voidType, i);
        // An older notch word given as a void type is treated as a notch. VOID with "TTHRU"
        // becomes kind NOTCH with type "THRU", which looks up as code 1. An empty void type
        // compares equal to itself, stays a void and meets the error below.
        if (kind == FlawGeometry::kVoid && LegacyNotchName(hole) != hole) {
            kind = FlawGeometry::kNotch;
            notch = LegacyNotchName(hole);
            hole = String();
        }
        if (kind == FlawGeometry::kCrack) {
            if (crack.IsEmpty()) ParameterError(core, log, "    No crack_type specified");
            // "EMESH" has no row in the crack table and would throw as an unknown type; here it is
            // taken as another word for ELLIPSE, code 3.
            if (crack == "EMESH") crack = "ELLIPSE";
            flaws.Append(Built(ParametricFlaw::CreateCrack(CrackTypeCode(crack), flawParams[i], record), crack));
        } else if (kind == FlawGeometry::kNotch) {
            if (notch.IsEmpty()) ParameterError(core, log, "    No notch_type specified");
            flaws.Append(Built(ParametricFlaw::CreateNotch(NotchTypeCode(notch), flawParams[i], record), notch));
        } else {
            if (hole.IsEmpty()) ParameterError(core, log, "    No void_type specified");
            flaws.Append(Built(ParametricFlaw::CreateVoid(VoidTypeCode(hole), flawParams[i]), hole));
            // Index -1 is the flaw just appended. `CreateVoid` gets only the numbers, so a mesh
            // void needs its file name set afterwards. Its first parameter, if there is one, is
            // the scaling; for other void classes the cast gives null and nothing is changed.
            if (auto* mesh = dynamic_cast<UserMeshFlawData*>(flaws[-1].get())) {
                mesh->mesh_file = meshFile;
                if (flawParams[i].Count() > 0) mesh->scaling = flawParams[i][0];
            }
        }
    }

    // The core gives the inserted flaw the first flaw's templates with the radii of all the
    // others appended, one radius per front in flaw order, and records that list. So each flaw
    // takes the radii of its own fronts from the list, in order, and the first radius where the
    // list runs out: a played-back record then gives the core the radii it recorded.
    int nextRadius = 0;
    // `nextRadius` is not reset between flaws. With radii {0.1, 0.2, 0.3} and two flaws of one and
    // three fronts, the first takes {0.1} and the second {0.2, 0.3, 0.1}, the last one being the
    // fallback to the first radius. An empty list leaves each flaw's radii empty.
    for (std::unique_ptr<ParametricFlaw>& flaw : flaws) {
        if (biMaterial) {
            flaw->bimaterial = true;
            flaw->bimaterial_angle = biMaterialAngle;
        }
        if (symmetry) {
            flaw->symmetric = true;
            flaw->symmetry_set = symmetrySurfName;
            // Only the exact word "SURF_SET" selects a surface set; any other word, the default
            // "NODE_SET" included, gives 0.
            flaw->symmetry_set_is_surface = symmetrySurfType == "SURF_SET" ? 1 : 0;
        }
        TemplateParams own = record;
        own.radii.Clear();
        for (int f = 0; f < flaw->fronts.Count() && record.radii.Count() > 0; ++f, ++nextRadius)
            own.radii.Append(nextRadius < record.radii.Count() ? record.radii[nextRadius] : record.radii[0]);
        if (flaws.Count() == 1) own.radii = record.radii;  // nothing to share: the list as given
        // The catalogue built the flaw with the record; building sets a radius of its own, so
        // the templates are copied in last.
        flaw->template_params = own;
    }

    // Appended once per flaw, even when no placement list was given, so that `orients[i]` belongs
    // to `flaws[i]`. A field whose list is absent keeps the default of `FlawOrient`.
    List<FlawOrient> orients;
    for (int i = 0; i < count; ++i) {
        FlawOrient o;
        if (rotationAxes.Count() > 0)
            for (int m = 0; m < rotationAxes[i].Count(); ++m) {
                const int axis = rotationAxes[i][m];
                // Statements count axes from 1 and `FlawOrient` from 0, so axis 3 is stored as 2.
                if (axis >= 1 && axis <= 6) o.axis[m] = axis - 1;
                o.angle[m] = rotationMag[i][m];
            }
        if (translation.Count() > 0) o.translation = translation[i];
        if (localXAxis.Count() > 0) o.local_x_axis = localXAxis[i];
        if (localYAxis.Count() > 0) o.local_y_axis = localYAxis[i];
        orients.Append(o);
    }
    // The core receives plain pointers, while `flaws` keeps ownership and destroys the objects
    // when `Execute` returns. The pointers are therefore valid only for the duration of the call.
    List<FlawGeometry*> given;
    for (std::unique_ptr<ParametricFlaw>& flaw : flaws) given.Append(flaw.get());
    KclInsertStatus status(log);
    core->InsertMultParamFlaw(given, orients, refinementLevel, &status);
}

void PCmdInsertMultParamFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    // The type list of the first kind given, under its kind's word.
    const struct {
        // The table holds references to the members, so no list is copied and the row order sets
        // the priority: crack before notch before void.
        const List<String>& types;
        const char* kind;
        const char* key;
    } kinds[] = {{crackType, "CRACK", "crack_type"}, {notchType, "NOTCH", "notch_type"}, {voidType, "VOID", "void_type"}};
    for (const auto& k : kinds)
        if (k.types.Count() > 0) {
            Line(out, "flaw_type") << k.kind << '\n';
            WriteListValue(Line(out, k.key), k.types) << '\n';
            break;
        }
    // These lists are written even when empty, unlike the symmetry and bi-material values further
    // down, which appear only when their flag is on.
    WriteListValue(Line(out, "flaw_params"), flawParams) << '\n';
    WriteListValue(Line(out, "rotation_axes"), rotationAxes) << '\n';
    WriteListValue(Line(out, "rotation_mag"), rotationMag) << '\n';
    WriteListValue(Line(out, "translation"), translation) << '\n';
    WriteListValue(Line(out, "local_x_axis"), localXAxis) << '\n';
    WriteListValue(Line(out, "local_y_axis"), localYAxis) << '\n';
    WriteListValue(Line(out, "refinement_level"), refinementLevel) << '\n';
    TemplateParamsMixin::Echo(out);
    if (symmetry)
    {
        Line(out, "symmetry_flag") << 1 << '\n';
        Line(out, "symmetry_surf_name") << symmetrySurfName.CStr() << '\n';
        Line(out, "symmetry_surf_type") << symmetrySurfType.CStr() << '\n';
    }
    if (biMaterial) {
        Line(out, "bi_material_flag") << 1 << '\n';
        Line(out, "bi_material_angle") << biMaterialAngle << '\n';
    }
}

void PCmdInsertMultParamFlaw::Reset()
{
    flawType.Clear();
    crackType.Clear();
    notchType.Clear();
    voidType.Clear();
    flawParams.Clear();
    rotationAxes.Clear();
    rotationMag.Clear();
    translation.Clear();
    localXAxis.Clear();
    localYAxis.Clear();
    refinementLevel.Clear();
    TemplateParamsMixin::Clear();
}

// ----- InsertParamFlaw -----

PCmdInsertParamFlaw::PCmdInsertParamFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertParamFlaw", logStream), core(kelCore)
{
    AddParameter({"flaw_type", kKclString, false, K::EscapedString, "CRACK"});
    AddParameter({"crack_type", kKclString, false, K::EscapedString, ""});
    AddParameter({"notch_type", kKclString, false, K::EscapedString, ""});
    AddParameter({"void_type", kKclString, false, K::EscapedString, ""});
    AddParameter({"flaw_params", kKclNumberList, true, K::DoubleList, &flawParams});
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    Bind("flaw_type", flawType);
    Bind("crack_type", crackType);
    Bind("notch_type", notchType);
    Bind("void_type", voidType);
    Bind("flaw_params", flawParams);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

// Builds a single flaw, places it, settles its templates and passes it to the core. The type words
// are rewritten in the members themselves, so an `Echo` that runs afterwards prints the rewritten
// words and not those of the statement.
void PCmdInsertParamFlaw::Execute()
{
    int kind = FlawKindCode(flawType);
    if (kind == FlawGeometry::kCrack && crackType == "EMESH") crackType = "ELLIPSE";
    if (kind == FlawGeometry::kNotch) notchType = LegacyNotchName(notchType);
    if (kind == FlawGeometry::kVoid && voidType != "ELLIPSOID" && !LegacyNotchName(voidType).IsEmpty()) {
        kind = FlawGeometry::kNotch;
        flawType = "NOTCH";
        notchType = LegacyNotchName(voidType);
        voidType = String();
    }

    // At this point `record` has not yet been through `Apply`. The flaw receives its final
    // templates later, from the copy `own`, so the record given to the catalogue here is not the
    // last word.
    std::unique_ptr<ParametricFlaw> flaw;
    if (kind == FlawGeometry::kCrack) {
        if (crackType.IsEmpty()) ParameterError(core, log, "    No crack_type specified");
        flaw = Built(ParametricFlaw::CreateCrack(CrackTypeCode(crackType), flawParams, record), crackType);
    } else if (kind == FlawGeometry::kNotch) {
        if (notchType.IsEmpty()) ParameterError(core, log, "    No notch_type specified");
        flaw = Built(ParametricFlaw::CreateNotch(NotchTypeCode(notchType), flawParams, record), notchType);
    } else {
        if (voidType.IsEmpty()) ParameterError(core, log, "    No void_type specified");
        flaw = Built(ParametricFlaw::CreateVoid(VoidTypeCode(voidType), flawParams), voidType);
    }

    KclInsertStatus status(log);
    CheckAxes();
    // A negative number means that no anchor node was given, and the translation and axes then
    // stay as the statement set them.
    const int anchor = AnchorNode();
    if (anchor >= 0) {
        Vec3D p, n;
        // The null test has to come first, because without a reconstructed geometry there is
        // nothing to ask. On success `p` and `n` hold the node's position and normal.
        if (core->geomRecon == nullptr || !core->geomRecon->GetSurfaceNodeNormal(anchor, p, n))
            ParameterError(core, log, "    Specified node not a surface node");
        flaw->anchor_nodes.Append(anchor);
        flaw->anchor_points.Append(p);
        flaw->anchor_normals.Append(anchorNormal);
        // The node's position replaces any translation from the statement. This and the two local
        // axes are set before `GetOrient` runs further down; moving that call up would build the
        // orientation without them.
        translation = p;
        if (anchorNormal) {
            // The flaw's y axis along the inward normal, its x axis in the surface.
            const double length = n.Length();
            // Reverses and normalises the normal. The test for zero length avoids a division by
            // zero and gives a zero vector instead.
            const Vec3D t = length > 0.0 ? Vec3D(-n.x / length, -n.y / length, -n.z / length) : Vec3D(0.0, 0.0, 0.0);
            const double ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z);
            // Picks the global axis along which `t` has its smallest component, so that the cross
            // product with `t` cannot vanish for a unit `t`; ties go to x, then y. For n = (0, 0,
            // 2), t is (0, 0, -1), e is the x axis, a becomes (0, 1, 0) and b becomes (1, 0, 0),
            // so without a stress the local x axis is (1, 0, 0).
            const Vec3D e = ax <= ay && ax <= az ? Vec3D(1.0, 0.0, 0.0) : (ay <= az ? Vec3D(0.0, 1.0, 0.0) : Vec3D(0.0, 0.0, 1.0));
            const Vec3D a = e.Cross(t).Normalized();
            const Vec3D b = t.Cross(a).Normalized();
            localYAxis = t;
            if (nodeStress.Count() == 0) {
                localXAxis = b;
            } else {
                if (nodeStress.Count() != 6) ParameterError(core, log, "    No stress does not have 6 components");
                // The stress in the frame (b, t, a): s' = M s M^T with the frame's vectors as
                // the columns of M, so that s'(ij) = sum M(i,k) M(j,l) s(kl).
                const double s[3][3] = {{nodeStress[0], nodeStress[3], nodeStress[5]},
                                        {nodeStress[3], nodeStress[1], nodeStress[4]},
                                        {nodeStress[5], nodeStress[4], nodeStress[2]}};
                const double m[3][3] = {{b.x, t.x, a.x}, {b.y, t.y, a.y}, {b.z, t.z, a.z}};
                double r[3][3] = {};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k)
                            for (int l = 0; l < 3; ++l) r[i][j] += m[i][k] * m[j][l] * s[k][l];
                // `theta` is twice the turning angle, hence the halving on the next line. `atan2`
                // copes with a zero second argument and keeps the quadrant: with r[2][0] = 0 and
                // r[2][2] below r[0][0], theta is pi, phi is pi/2 and the local x axis becomes -a;
                // with r[2][2] above r[0][0], both angles are 0 and it is b.
                const double theta = std::atan2(r[2][0], (r[2][2] - r[0][0]) / 2.0);
                const double phi = theta / 2.0;
                localXAxis = Vec3D(std::cos(phi) * b.x - std::sin(phi) * a.x, std::cos(phi) * b.y - std::sin(phi) * a.y,
                                   std::cos(phi) * b.z - std::sin(phi) * a.z);
            }
        }
    }
    TemplateParamsMixin::Apply(false);
    const FlawOrient orient = GetOrient(core);
    if (symmetry) {
        flaw->symmetric = true;
        flaw->symmetry_set = symmetrySurfName;
        flaw->symmetry_set_is_surface = symmetrySurfaceSet;
    }
    if (biMaterial) {
        flaw->bimaterial = true;
        flaw->bimaterial_angle = biMaterialAngle;
    }
    // The flaw's own copy of the templates: the group's record keeps what the statement gave,
    // so the next statement does not start from a notch template made here.
    TemplateParams own = record;
    // A notch always uses notch templates with a single radius. If no positive notch radius was
    // given, the last flaw parameter stands in: parameters {2, 1, 0.1} give radius 0.1 and radii
    // {0.1}. For a crack, a short radius list is padded with its first value, so {0.1} on three
    // fronts becomes {0.1, 0.1, 0.1}; an empty list stays empty and a longer one is not cut.
    // `double(...)` makes a copy, so `Append` is not handed a reference into the list it is
    // growing.
    if (kind == FlawGeometry::kNotch) {
        own.temp_type = TemplateParams::NOTCH;
        if (own.notch_radius <= 0.0 && flawParams.Count() > 0) own.notch_radius = flawParams[-1];
        own.radii = {own.notch_radius};
        own.use_templates = true;
    } else if (kind == FlawGeometry::kCrack && own.radii.Count() > 0) {
        while (own.radii.Count() < flaw->fronts.Count()) own.radii.Append(double(own.radii[0]));
    }
    flaw->template_params = own;
    if (kind == FlawGeometry::kNotch) {
        // The notch is built again on its notch template; building sets a radius of its own.
        flaw->Reset();
        // Vertex numbering starts again at 1, since the first build has already advanced the
        // counter. The templates were assigned before this block so that `Build` finds them, and
        // they are assigned again after it.
        flaw->next_vertex_id = 1;
        flaw->Build();
        flaw->template_params = own;
    }
    core->InsertParamFlaw(*flaw, orient, refinementLevel, &status);
}

void PCmdInsertParamFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    // The type word of the first kind given, under its kind's word.
    const struct {
        const String& type;
        const char* kind;
        const char* key;
    } kinds[] = {{crackType, "CRACK", "crack_type"}, {notchType, "NOTCH", "notch_type"}, {voidType, "VOID", "void_type"}};
    for (const auto& k : kinds)
        if (!k.type.IsEmpty()) {
            Line(out, "flaw_type") << k.kind << '\n';
            Line(out, k.key) << k.type.CStr() << '\n';
            break;
        }
    WriteListValue(Line(out, "flaw_params"), flawParams) << '\n';
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertParamFlaw::Reset()
{
    flawParams.Clear();
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- InsertUserBdryFlaw -----

PCmdInsertUserBdryFlaw::PCmdInsertUserBdryFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertUserBdryFlaw", logStream), core(kelCore)
{
    // The boundary can come as points or through a file name, and neither is enforced here; both
    // go to the core as they are.
    AddParameter({"points", kKclNumberListList, false, K::Vec3DList, &points});
    AddParameter({"front_flags", kKclNumberList, false, K::IntList, &frontFlags});
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddParameter({"num_smooth", kKclNumber, false, K::Int, 0});
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    Bind("points", points);
    Bind("front_flags", frontFlags);
    Bind("file_name", fileName);
    Bind("num_smooth", numSmooth);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

// No flaw object is built on this side. The axes are checked and the templates applied first,
// because the orientation and `record` go to the core in the same call as the raw boundary data.
void PCmdInsertUserBdryFlaw::Execute()
{
    KclInsertStatus status(log);
    CheckAxes();
    TemplateParamsMixin::Apply(false);
    const FlawOrient orient = GetOrient(core);
    core->InsertUserBdryFlaw(points, frontFlags, fileName, numSmooth, orient, Options(), record, &status);
}

void PCmdInsertUserBdryFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    WriteListValue(Line(out, "points"), points) << '\n';
    WriteListValue(Line(out, "front_flags"), frontFlags) << '\n';
    Line(out, "file_name") << fileName.CStr() << '\n';
    Line(out, "num_smooth") << numSmooth << '\n';
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertUserBdryFlaw::Reset()
{
    points.Clear();
    frontFlags.Clear();
    fileName = String();
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- InsertUserMeshFlaw -----

PCmdInsertUserMeshFlaw::PCmdInsertUserMeshFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertUserMeshFlaw", logStream), core(kelCore)
{
    AddParameter({"flaw_type", kKclString, false, K::EscapedString, "CRACK"});
    AddParameter({"mesh_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"front_groups", kKclStringList, false, K::EscapedStringList, &frontGroups});
    AddParameter({"front_points", kKclNumberListList, false, K::Vec3DList, &frontPoints});
    AddParameter({"scaling", kKclNumber, false, K::Double, 1.0});
    AddParameter({"do_reverse", kKclBool, false, K::Bool, false});
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    Bind("flaw_type", flawType);
    Bind("mesh_file", meshFile);
    Bind("front_groups", frontGroups);
    Bind("front_points", frontPoints);
    Bind("scaling", scaling);
    Bind("do_reverse", doReverse);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

// The kind word is looked up before anything else, so an unknown word throws before the template
// record is touched. The core gets the numeric kind, not the word.
void PCmdInsertUserMeshFlaw::Execute()
{
    const int kind = FlawKindCode(flawType);
    KclInsertStatus status(log);
    CheckAxes();
    TemplateParamsMixin::Apply(false);
    const FlawOrient orient = GetOrient(core);
    core->InsertUserMeshFlaw(kind, meshFile, frontGroups, frontPoints, scaling, doReverse, orient, Options(), record,
                             &status);
}

void PCmdInsertUserMeshFlaw::Echo(std::ostream& out)
{
    EchoHead(out, name);
    Line(out, "flaw_type") << flawType.CStr() << '\n';
    Line(out, "mesh_file") << meshFile.CStr() << '\n';
    // Optional values are echoed only when they differ from their defaults. Comparing `scaling`
    // with exactly 1.0 works because an unset value holds that very constant.
    if (frontGroups.Count() > 0) WriteListValue(Line(out, "front_groups"), frontGroups) << '\n';
    if (frontPoints.Count() > 0) WriteListValue(Line(out, "front_points"), frontPoints) << '\n';
    if (scaling != 1.0) Line(out, "scaling") << scaling << '\n';
    if (doReverse) Line(out, "do_reverse") << 1 << '\n';
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertUserMeshFlaw::Reset()
{
    meshFile = String();
    frontGroups.Clear();
    frontPoints.Clear();
    // The same values that the constructor declares as defaults, so a scaling or reversal from one
    // statement does not carry over into the next.
    scaling = 1.0;
    doReverse = false;
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- IntegrateStep -----

PCmdIntegrateStep::PCmdIntegrateStep(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("IntegrateStep", logStream), core(kelCore)
{
    // The default of -1 is handed to the core unchanged when the statement names no step; its
    // meaning is settled there and not here.
    AddParameter({"step", kKclNumber, false, K::Int, -1});
    Bind("step", step);
    IndexParameters();
}

void PCmdIntegrateStep::Execute() { core->IntegrateStep(step); }

void PCmdIntegrateStep::Echo(std::ostream& out) { EchoHead(out, name); }

// ----- The table -----

void AddFlawInsertCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log)
{
    // The name is copied before the command is moved. Reading `command->name` inside the `Insert`
    // call would depend on the order in which the arguments are evaluated, which the language
    // leaves open, and the pointer might already be empty.
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    // The table takes ownership of the commands, but `core` and `log` are plain pointers shared by
    // all of them and must outlive the table's entries. A new command needs a line here, or its
    // name will not be entered by this function.
    enter(std::make_unique<PCmdInsertFileFlaw>(core, log));
    enter(std::make_unique<PCmdInsertMergedFlaw>(core, log));
    enter(std::make_unique<PCmdInsertMultFileFlaw>(core, log));
    enter(std::make_unique<PCmdInsertMultParamFlaw>(core, log));
    enter(std::make_unique<PCmdInsertParamFlaw>(core, log));
    enter(std::make_unique<PCmdInsertUserBdryFlaw>(core, log));
    enter(std::make_unique<PCmdInsertUserMeshFlaw>(core, log));
    enter(std::make_unique<PCmdIntegrateStep>(core, log));
}
