#include "kcl/insert/flaw_insert_commands.hpp"

#include <cmath>
#include <fstream>
#include <utility>

#include "core/app/input_file.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

namespace P = KParams;

// Message codes of a word outside its table.
constexpr int kUnknownCrackType = 118;
constexpr int kUnknownFlawType = 119;
// "Invalid flaw type": a type word whose code the catalogue builds nothing for.
constexpr int kNoCatalogueFlaw = 176;
// "No mesh data available for operation (%s)".
constexpr int kNoMesh = 144;
// The void shapes of the catalogue the commands treat apart: the ellipsoid and the mesh void.
constexpr int kEllipsoidVoid = 0;
constexpr int kMeshVoid = 1;
// The label width of these commands' own echo lines.
constexpr int kLabelWidth = 18;

// The code of `word` in `table`, matched exactly (a legacy name is no code); a word outside it
// is the keyword error `messageCode`.
int Lookup(const P::WordTable& table, const String& word, int messageCode)
{
    if (const P::WordCode* entry = table.Find(word)) return entry->code;
    throw KTools::ExceptBase(messageCode, word);
}

// The word `word` stands for as its table writes it (an old name by its new one); a word the
// table lacks stays as it is.
String FirstWord(const P::WordTable& table, const String& word)
{
    const P::WordCode* entry = table.Find(word);
    return entry != nullptr ? table.WordOf(entry->code) : word;
}

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run.
// The catalogue's answer, or 176 for a code it has no class for.
std::unique_ptr<ParametricFlaw> Built(std::unique_ptr<ParametricFlaw> flaw, const String& word)
{
    if (!flaw) throw KCore::ExceptionBase(kNoCatalogueFlaw, word);
    return flaw;
}

// The flaw of a flaw file; BadFilename when it does not open as a regular file, FileReadError
// when its FLAWSURF block does not read.
std::unique_ptr<FlawGeometry> ReadFileFlaw(const String& path)
{
    std::ifstream in;
    KCore::OpenInputFile(in, path);
    try {
        return std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
    } catch (...) {  // any failure of the read, the template's base-less errors too: an unreadable file
        throw KCore::FileReadError(path);
    }
}

// Step 5 and 6 of a file flaw: a type of the file and one of the command that differ keep the
// command's, with the warning; else the file's fills an empty one.
void Reconcile(String& given, const String& fromFile, const char* warning)
{
    if (!given.IsEmpty() && !fromFile.IsEmpty() && given != fromFile)
        KTools::Logger::Instance().Warning("%s", KTools::Translate(warning));
    else if (!fromFile.IsEmpty())
        given = fromFile;
}

// The file flaw's templates as the starting record; the command's values then applied.
std::unique_ptr<FlawGeometry> FileFlawWithTemplates(const String& path, TemplateParamsMixin& templates,
                                                    bool reconcile)
{
    std::unique_ptr<FlawGeometry> flaw = ReadFileFlaw(path);
    templates.record = flaw->template_params;
    if (reconcile) {
        Reconcile(templates.frontElemType, FrontElemTypeWord(flaw->template_params.front_elem_type),
                  "Changing front element type from file.");
        Reconcile(templates.notchParamType, NotchParamTypeWord(flaw->template_params.notch_param_type),
                  "Changing notch param type from file.");
    }
    templates.Apply(false);
    flaw->template_params = templates.record;
    return flaw;
}

// A shape given more numbers than it reads: the rest would be dropped without a word. `entry` is
// the flaw's place in a list of flaws, -1 for a single flaw.
void WarnUnreadDimensions(const char* keyword, int entry, int kind, int code, const String& word, int given)
{
    const int taken = ParametricFlaw::DimensionsTaken(kind, code);
    if (taken < 0 || given <= taken) return;
    const String where = entry < 0 ? String(keyword) : String::Format("%s entry %d", keyword, entry + 1);
    KTools::Logger::Instance().Warning("%s holds %d numbers and %s takes %d: the last %d are not used", where.CStr(),
                                       given, word.CStr(), taken, given - taken);
}

}  // namespace

int FlawKindCode(const String& word) { return Lookup(P::kFlawKindWords, word, kUnknownFlawType); }
int CrackTypeCode(const String& word) { return Lookup(P::kCrackTypeWords, word, kUnknownCrackType); }
int NotchTypeCode(const String& word) { return Lookup(P::kNotchTypeWords, word, kUnknownFlawType); }
int VoidTypeCode(const String& word) { return Lookup(P::kVoidTypeWords, word, kUnknownFlawType); }

String LegacyNotchName(const String& word)
{
    const P::WordCode* legacy = P::kLegacyNotchWords.Find(word);
    return legacy != nullptr ? P::kNotchTypeWords.WordOf(legacy->code) : word;
}

void SurfaceAxes(const Vec3D& normal, const List<double>& stress, Vec3D& xAxis, Vec3D& yAxis)
{
    const double length = normal.Length();
    const Vec3D t = length > 0.0 ? Vec3D(-normal.x / length, -normal.y / length, -normal.z / length) : Vec3D();
    const double ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z);
    const Vec3D e = ax <= ay && ax <= az ? Vec3D(1.0, 0.0, 0.0) : (ay <= az ? Vec3D(0.0, 1.0, 0.0) : Vec3D(0.0, 0.0, 1.0));
    const Vec3D a = e.Cross(t).Normalized();
    const Vec3D b = t.Cross(a).Normalized();
    yAxis = t;
    if (stress.Count() == 0) {
        xAxis = b;
        return;
    }
    // The stress in the frame (b, t, a): s'(ij) = e_i . s e_j with e = b, t, a. Only the
    // in-surface part is needed: the components along b (x) and a (z).
    const double s[3][3] = {{stress[0], stress[3], stress[5]},
                            {stress[3], stress[1], stress[4]},
                            {stress[5], stress[4], stress[2]}};
    const auto along = [&s](const Vec3D& u, const Vec3D& v) {
        const double uu[3] = {u.x, u.y, u.z}, vv[3] = {v.x, v.y, v.z};
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) sum += uu[k] * s[k][l] * vv[l];
        return sum;
    };
    const double sxx = along(b, b), szz = along(a, a), szx = along(a, b);
    const double phi = std::atan2(szx, (szz - sxx) / 2.0) / 2.0;
    xAxis = b * std::cos(phi) - a * std::sin(phi);
}

// ----- InsertFileFlaw -----

PCmdInsertFileFlaw::PCmdInsertFileFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertFileFlaw", logStream), core(kelCore)
{
    KParams::FlawFileArgs& args = *this;
    KclAddTableParams(*this, KParams::FlawFileTable(), KParams::kFlawFileRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::FlawFileTable(), KParams::kFlawFileRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertFileFlaw::Execute()
{
    KclInsertStatus status(log);
    // A file that does not open is the user's error, not a command that quietly does nothing.
    FileFlawWithTemplates(fileName, *this, true);
    const FlawOrient orient = GetOrient(core);
    KCore::InsertFrontOf(*core).InsertFileFlaw(fileName, orient, record, symmetry, symmetrySurfName, symmetrySurfaceSet,
                                               &status);
}

void PCmdInsertFileFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FlawFileKeyword(P::kFfFileName), kLabelWidth, fileName);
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
    KParams::FlawFileArgs& args = *this;
    KclAddTableParams(*this, KParams::FlawFileTable(), KParams::kFlawFileRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::FlawFileTable(), KParams::kFlawFileRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertMergedFlaw::Execute()
{
    KclInsertStatus status(log);
    FileFlawWithTemplates(fileName, *this, false);
    const FlawOrient orient = GetOrient(core);
    KCore::InsertFrontOf(*core).InsertMergedFlaw(fileName, orient, Options(), record, &status);
}

void PCmdInsertMergedFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FlawFileKeyword(P::kFfFileName), kLabelWidth, fileName);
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
    KParams::FlawFilesArgs& args = *this;
    KclAddTableParams(*this, KParams::FlawFilesTable(), KParams::kFlawFilesRowCount, args);
    KclBindTableParams(*this, KParams::FlawFilesTable(), KParams::kFlawFilesRowCount, args);
    IndexParameters();
}

void PCmdInsertMultFileFlaw::Execute()
{
    KclInsertStatus status(log);
    KCore::InsertFrontOf(*core).InsertMultFileFlaw(fileNames, &status);
}

void PCmdInsertMultFileFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FlawFilesKeyword(P::kFmFileNames), kLabelWidth, fileNames);
}

void PCmdInsertMultFileFlaw::Reset() { fileNames.Clear(); }

// ----- InsertMultParamFlaw -----

PCmdInsertMultParamFlaw::PCmdInsertMultParamFlaw(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("InsertMultParamFlaw", logStream), core(kelCore)
{
    KParams::MultParamFlawArgs& args = *this;
    KclAddTableParams(*this, KParams::MultParamFlawTable(), KParams::kMultParamFlawRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::MultParamFlawTable(), KParams::kMultParamFlawRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertMultParamFlaw::Execute()
{
    TemplateParamsMixin::Apply(false);
    const int count = flawType.Count();
    while (refinementLevel.Count() < count) refinementLevel.Append(1);

    // Every per-flaw list is read at the position of each flaw that uses it: one too short for
    // such a flaw is refused, naming the list and the entry (counted from 1) that is missing.
    const auto entry = [&](int length, int i, const char* list) {
        if (i >= length)
            KclCommand::ParameterErrorExit(core, log, String::Format("    %s has no entry %d", list, i + 1));
    };
    // A type list left out altogether is a type word not given.
    const auto typeAt = [&](const List<String>& types, int i, const char* list) {
        if (types.Count() == 0) return String();
        entry(types.Count(), i, list);
        return types[i];
    };
    List<int> kinds, codes;
    List<String> words;
    for (int i = 0; i < count; ++i) {
        int kind = FlawKindCode(flawType[i]);
        String word;
        if (kind == FlawGeometry::kVoid) {
            const String hole = typeAt(voidType, i, P::MultParamFlawKeyword(P::kMpVoidType));
            if (LegacyNotchName(hole) != hole) {
                kind = FlawGeometry::kNotch;
                word = LegacyNotchName(hole);
            } else {
                word = hole;
            }
        } else {
            word = kind == FlawGeometry::kCrack ? typeAt(crackType, i, P::MultParamFlawKeyword(P::kMpCrackType))
                                                : typeAt(notchType, i, P::MultParamFlawKeyword(P::kMpNotchType));
        }
        if (word.IsEmpty())
            KclCommand::ParameterErrorExit(core, log,
                           kind == FlawGeometry::kCrack   ? "    No crack_type specified"
                           : kind == FlawGeometry::kNotch ? "    No notch_type specified"
                                                          : "    No void_type specified");
        if (kind == FlawGeometry::kCrack) word = FirstWord(P::kCrackTypeWords, word);
        codes.Append(kind == FlawGeometry::kCrack   ? CrackTypeCode(word)
                     : kind == FlawGeometry::kNotch ? NotchTypeCode(word)
                                                    : VoidTypeCode(word));
        entry(flawParams.Count(), i, P::MultParamFlawKeyword(P::kMpFlawParams));
        const bool meshVoid = kind == FlawGeometry::kVoid && P::kVoidTypeWords.CodeOr(word, -1) == kMeshVoid;
        if (meshVoid && flawParams[i].Count() == 0)
            KclCommand::ParameterErrorExit(core, log, String::Format("    flaw_params entry %d has no mesh scaling", i + 1));
        kinds.Append(kind);
        words.Append(word);
    }
    for (int i = 0; i < kinds.Count(); ++i)
        if (kinds[i] == FlawGeometry::kCrack) {
            CheckCrackTemplate(false);
            break;
        }
    // The placement lists, when given at all (the session record leaves out a list that holds
    // only defaults). The orientation has three rotation slots and one angle for each axis.
    for (int i = 0; i < count; ++i) {
        if (translation.Count() > 0) entry(translation.Count(), i, P::MultParamFlawKeyword(P::kMpTranslation));
        if (localXAxis.Count() > 0) entry(localXAxis.Count(), i, P::MultParamFlawKeyword(P::kMpLocalXAxis));
        if (localYAxis.Count() > 0) entry(localYAxis.Count(), i, P::MultParamFlawKeyword(P::kMpLocalYAxis));
        if (rotationAxes.Count() == 0) continue;
        entry(rotationAxes.Count(), i, P::MultParamFlawKeyword(P::kMpRotationAxes));
        if (rotationAxes[i].Count() == 0) continue;
        entry(rotationMag.Count(), i, P::MultParamFlawKeyword(P::kMpRotationMag));
        CheckRotation(rotationAxes[i], rotationMag[i], P::MultParamFlawKeyword(P::kMpRotationAxes),
                      P::MultParamFlawKeyword(P::kMpRotationMag), i);
    }

    List<std::unique_ptr<ParametricFlaw>> flaws;
    for (int i = 0; i < count; ++i) {
        const String& word = words[i];
        WarnUnreadDimensions(P::MultParamFlawKeyword(P::kMpFlawParams), i, kinds[i], codes[i], word,
                             flawParams[i].Count());
        if (kinds[i] == FlawGeometry::kCrack) {
            flaws.Append(Built(ParametricFlaw::CreateCrack(codes[i], flawParams[i], record), word));
        } else if (kinds[i] == FlawGeometry::kNotch) {
            flaws.Append(Built(ParametricFlaw::CreateNotch(codes[i], flawParams[i], record), word));
        } else {
            flaws.Append(Built(ParametricFlaw::CreateVoid(codes[i], flawParams[i]), word));
            if (auto* mesh = dynamic_cast<UserMeshFlawData*>(flaws[-1].get())) {
                mesh->mesh_file = meshFile;
                mesh->scaling = flawParams[i][0];
            }
        }
    }

    // The core gives the inserted flaw the first flaw's templates with the radii of all the
    // others appended, one radius per front in flaw order, and records that list. So each flaw
    // takes the radii of its own fronts from the list, in order, and the first radius where the
    // list runs out: a played-back record then gives the core the radii it recorded.
    int nextRadius = 0;
    for (std::unique_ptr<ParametricFlaw>& flaw : flaws) {
        if (biMaterial) {
            flaw->bimaterial = true;
            flaw->bimaterial_angle = biMaterialAngle;
        }
        if (symmetry) {
            flaw->symmetric = true;
            flaw->symmetry_set = symmetrySurfName;
            flaw->symmetry_set_is_surface = P::kSymmetrySurfTypeWords.CodeOf(symmetrySurfType);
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

    List<FlawOrient> orients;
    for (int i = 0; i < count; ++i) {
        FlawOrient o;
        if (rotationAxes.Count() > 0)
            for (int m = 0; m < rotationAxes[i].Count(); ++m) {
                const int axis = rotationAxes[i][m];
                if (axis >= 1 && axis <= 6) o.axis[m] = axis - 1;
                o.angle[m] = rotationMag[i][m];
            }
        if (translation.Count() > 0) o.translation = translation[i];
        if (localXAxis.Count() > 0) o.local_x_axis = localXAxis[i];
        if (localYAxis.Count() > 0) o.local_y_axis = localYAxis[i];
        orients.Append(o);
    }
    List<FlawGeometry*> given;
    for (std::unique_ptr<ParametricFlaw>& flaw : flaws) given.Append(flaw.get());
    KclInsertStatus status(log);
    KCore::InsertFrontOf(*core).InsertMultParamFlaw(given, orients, refinementLevel, &status);
}

void PCmdInsertMultParamFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    // The type list of the first kind given, under its kind's word.
    const struct {
        const List<String>& types;
        int kind;
        const char* key;
    } kinds[] = {{crackType, FlawGeometry::kCrack, P::MultParamFlawKeyword(P::kMpCrackType)},
                 {notchType, FlawGeometry::kNotch, P::MultParamFlawKeyword(P::kMpNotchType)},
                 {voidType, FlawGeometry::kVoid, P::MultParamFlawKeyword(P::kMpVoidType)}};
    for (const auto& k : kinds)
        if (k.types.Count() > 0) {
            EchoLine(out, P::MultParamFlawKeyword(P::kMpFlawType), kLabelWidth, P::kFlawKindWords.WordOf(k.kind));
            EchoLine(out, k.key, kLabelWidth, k.types);
            break;
        }
    EchoLine(out, P::MultParamFlawKeyword(P::kMpFlawParams), kLabelWidth, flawParams);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpRotationAxes), kLabelWidth, rotationAxes);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpRotationMag), kLabelWidth, rotationMag);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpTranslation), kLabelWidth, translation);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpLocalXAxis), kLabelWidth, localXAxis);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpLocalYAxis), kLabelWidth, localYAxis);
    EchoLine(out, P::MultParamFlawKeyword(P::kMpRefinementLevel), kLabelWidth, refinementLevel);
    TemplateParamsMixin::Echo(out);
    if (symmetry) {
        EchoLine(out, P::MultParamFlawKeyword(P::kMpSymmetryFlag), kLabelWidth, true);
        EchoLine(out, P::MultParamFlawKeyword(P::kMpSymmetrySurfName), kLabelWidth, symmetrySurfName);
        EchoLine(out, P::MultParamFlawKeyword(P::kMpSymmetrySurfType), kLabelWidth, symmetrySurfType);
    }
    if (biMaterial) {
        EchoLine(out, P::MultParamFlawKeyword(P::kMpBiMaterialFlag), kLabelWidth, true);
        EchoLine(out, P::MultParamFlawKeyword(P::kMpBiMaterialAngle), kLabelWidth, biMaterialAngle);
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
    KParams::ParamFlawArgs& args = *this;
    KclAddTableParams(*this, KParams::ParamFlawTable(), KParams::kParamFlawRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::ParamFlawTable(), KParams::kParamFlawRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertParamFlaw::Execute()
{
    int kind = FlawKindCode(flawType);
    if (kind == FlawGeometry::kCrack) crackType = FirstWord(P::kCrackTypeWords, crackType);
    if (kind == FlawGeometry::kNotch) notchType = LegacyNotchName(notchType);
    if (kind == FlawGeometry::kVoid && P::kVoidTypeWords.CodeOr(voidType, -1) != kEllipsoidVoid &&
        !LegacyNotchName(voidType).IsEmpty()) {
        kind = FlawGeometry::kNotch;
        flawType = P::kFlawKindWords.WordOf(FlawGeometry::kNotch);
        notchType = LegacyNotchName(voidType);
        voidType = String();
    }

    std::unique_ptr<ParametricFlaw> flaw;
    if (kind == FlawGeometry::kCrack) {
        if (crackType.IsEmpty()) KclCommand::ParameterErrorExit(core, log, "    No crack_type specified");
        WarnUnreadDimensions(P::ParamFlawKeyword(P::kPfFlawParams), -1, kind, CrackTypeCode(crackType), crackType,
                             flawParams.Count());
        flaw = Built(ParametricFlaw::CreateCrack(CrackTypeCode(crackType), flawParams, record), crackType);
    } else if (kind == FlawGeometry::kNotch) {
        if (notchType.IsEmpty()) KclCommand::ParameterErrorExit(core, log, "    No notch_type specified");
        flaw = Built(ParametricFlaw::CreateNotch(NotchTypeCode(notchType), flawParams, record), notchType);
    } else {
        if (voidType.IsEmpty()) KclCommand::ParameterErrorExit(core, log, "    No void_type specified");
        WarnUnreadDimensions(P::ParamFlawKeyword(P::kPfFlawParams), -1, kind, VoidTypeCode(voidType), voidType,
                             flawParams.Count());
        flaw = Built(ParametricFlaw::CreateVoid(VoidTypeCode(voidType), flawParams), voidType);
    }

    KclInsertStatus status(log);
    CheckAxes();
    const int anchor = AnchorNode();
    if (anchor >= 0) {
        // The surface of the current model, reconstructed first when the core holds none.
        if (!KCore::ModelFrontOf(*core).CurrentModel()) throw KCore::ExceptionBase(kNoMesh, String("InsertParamFlaw"));
        if (!KCore::ModelFrontOf(*core).ModelRecon()) KCore::InsertFrontOf(*core).RebuildGeomRecon();
        if (!KCore::ModelFrontOf(*core).ModelRecon()) throw KCore::ExceptionBase(kNoMesh, String("InsertParamFlaw"));
        Vec3D p, n;
        if (!KCore::ModelFrontOf(*core).ModelRecon()->GetSurfaceNodeNormal(anchor, p, n))
            KclCommand::ParameterErrorExit(core, log, "    Specified node not a surface node");
        if (anchorNormal && nodeStress.Count() > 0 && nodeStress.Count() != 6)
            KclCommand::ParameterErrorExit(core, log, "    No stress does not have 6 components");
        flaw->anchor_nodes.Append(anchor);
        flaw->anchor_points.Append(p);
        flaw->anchor_normals.Append(anchorNormal);
        translation = p;
        if (anchorNormal) SurfaceAxes(n, nodeStress, localXAxis, localYAxis);
    }
    TemplateParamsMixin::Apply(false);
    if (kind == FlawGeometry::kCrack) CheckCrackTemplate(false);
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
    if (kind == FlawGeometry::kNotch) {
        own.temp_type = TemplateParams::NOTCH;
        if (own.notch_radius <= 0.0 && flawParams.Count() > 0) own.notch_radius = flawParams[-1];
        own.radii = {own.notch_radius};
        own.use_templates = true;
    } else if (kind == FlawGeometry::kCrack && own.radii.Count() < flaw->fronts.Count()) {
        // Every front takes the first radius where the list runs out; an empty list has none.
        if (own.radii.Count() == 0)
            KclCommand::ParameterErrorExit(core, log, "    radii has no entry 1");
        while (own.radii.Count() < flaw->fronts.Count()) own.radii.Append(double(own.radii[0]));
    }
    flaw->template_params = own;
    if (kind == FlawGeometry::kNotch) {
        // The notch is built again on its notch template; building sets a radius of its own.
        flaw->Reset();
        flaw->next_vertex_id = 1;
        flaw->Build();
        flaw->template_params = own;
    }
    KCore::InsertFrontOf(*core).InsertParamFlaw(*flaw, orient, refinementLevel, &status);
}

void PCmdInsertParamFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    // The type word of the first kind given, under its kind's word.
    const struct {
        const String& type;
        int kind;
        const char* key;
    } kinds[] = {{crackType, FlawGeometry::kCrack, P::ParamFlawKeyword(P::kPfCrackType)},
                 {notchType, FlawGeometry::kNotch, P::ParamFlawKeyword(P::kPfNotchType)},
                 {voidType, FlawGeometry::kVoid, P::ParamFlawKeyword(P::kPfVoidType)}};
    for (const auto& k : kinds)
        if (!k.type.IsEmpty()) {
            EchoLine(out, P::ParamFlawKeyword(P::kPfFlawType), kLabelWidth, P::kFlawKindWords.WordOf(k.kind));
            EchoLine(out, k.key, kLabelWidth, k.type);
            break;
        }
    EchoLine(out, P::ParamFlawKeyword(P::kPfFlawParams), kLabelWidth, flawParams);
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
    KParams::BoundaryFlawArgs& args = *this;
    KclAddTableParams(*this, KParams::BoundaryFlawTable(), KParams::kBoundaryFlawRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::BoundaryFlawTable(), KParams::kBoundaryFlawRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertUserBdryFlaw::Execute()
{
    KclInsertStatus status(log);
    CheckAxes();
    TemplateParamsMixin::Apply(false);
    CheckCrackTemplate(false);
    const FlawOrient orient = GetOrient(core);
    KCore::InsertFrontOf(*core).InsertUserBdryFlaw(points, frontFlags, fileName, numSmooth, orient, Options(), record,
                                                   &status);
}

void PCmdInsertUserBdryFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::BoundaryFlawKeyword(P::kBfPoints), kLabelWidth, points);
    EchoLine(out, P::BoundaryFlawKeyword(P::kBfFrontFlags), kLabelWidth, frontFlags);
    EchoLine(out, P::BoundaryFlawKeyword(P::kBfFileName), kLabelWidth, fileName);
    EchoLine(out, P::BoundaryFlawKeyword(P::kBfNumSmooth), kLabelWidth, numSmooth);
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
    KParams::MeshFlawArgs& args = *this;
    KclAddTableParams(*this, KParams::MeshFlawTable(), KParams::kMeshFlawRowCount, args);
    TemplateParamsMixin::AddParams(*this);
    FlawInsertMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::MeshFlawTable(), KParams::kMeshFlawRowCount, args);
    TemplateParamsMixin::BindParams(*this);
    FlawInsertMixin::BindParams(*this);
    IndexParameters();
}

void PCmdInsertUserMeshFlaw::Execute()
{
    const int kind = FlawKindCode(flawType);
    KclInsertStatus status(log);
    CheckAxes();
    TemplateParamsMixin::Apply(false);
    if (kind == FlawGeometry::kCrack) CheckCrackTemplate(false);
    const FlawOrient orient = GetOrient(core);
    KCore::InsertFrontOf(*core).InsertUserMeshFlaw(kind, meshFile, frontGroups, frontPoints, scaling, doReverse, orient,
                                                   Options(), record, &status);
}

void PCmdInsertUserMeshFlaw::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::MeshFlawKeyword(P::kMfFlawType), kLabelWidth, flawType);
    EchoLine(out, P::MeshFlawKeyword(P::kMfMeshFile), kLabelWidth, meshFile);
    if (frontGroups.Count() > 0) EchoLine(out, P::MeshFlawKeyword(P::kMfFrontGroups), kLabelWidth, frontGroups);
    if (frontPoints.Count() > 0) EchoLine(out, P::MeshFlawKeyword(P::kMfFrontPoints), kLabelWidth, frontPoints);
    if (scaling != 1.0) EchoLine(out, P::MeshFlawKeyword(P::kMfScaling), kLabelWidth, scaling);
    if (doReverse) EchoLine(out, P::MeshFlawKeyword(P::kMfDoReverse), kLabelWidth, true);
    TemplateParamsMixin::Echo(out);
    FlawInsertMixin::Echo(out);
}

void PCmdInsertUserMeshFlaw::Reset()
{
    meshFile = String();
    frontGroups.Clear();
    frontPoints.Clear();
    scaling = 1.0;
    doReverse = false;
    TemplateParamsMixin::Clear();
    FlawInsertMixin::Clear();
}

// ----- IntegrateStep -----

PCmdIntegrateStep::PCmdIntegrateStep(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("IntegrateStep", logStream), core(kelCore)
{
    KParams::IntegrateStepArgs& args = *this;
    KclAddTableParams(*this, KParams::IntegrateStepTable(), KParams::kIntegrateStepRowCount, args);
    KclBindTableParams(*this, KParams::IntegrateStepTable(), KParams::kIntegrateStepRowCount, args);
    IndexParameters();
}

void PCmdIntegrateStep::Execute()
{
    KCore::GrowthFrontOf(*core).IntegrateStep(step);
}

void PCmdIntegrateStep::Echo(std::ostream& out) { EchoHeader(out, name); }

