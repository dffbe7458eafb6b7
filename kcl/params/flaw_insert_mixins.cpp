/*
 * Gathers the crack-front template and flaw placement parameters of the insertion commands and
 * turns them into the records used for the insertion. Both mixins register and bind their fields
 * from row tables. For templates, Apply merges the two spellings of a parameter into the shared
 * record, and CheckCrackTemplate then judges the merged result. For placement, GetOrient must come
 * before Options, because it stores the symmetry surface code that Options copies. The Clear
 * methods reset values that would otherwise carry over into the next statement.
 */
#include "kcl/params/flaw_insert_mixins.hpp"

#include <cmath>

#include "core/app/state/model_front.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

namespace P = KParams;

const P::TemplateParam& Row(P::TemplateRow row) { return P::TemplateRowAt(row); }

// The code of `text` in the word table of template row `row`, matched exactly; a text the table
// lacks is the record's format error naming the row's keyword and the text.
int CodeOf(P::TemplateRow row, const String& text)
{
    const P::TemplateParam& p = Row(row);
    // Find gives null for a text the table lacks, and the table is handed to the error together
    // with the word.
    if (const P::WordCode* w = p.words->Find(text)) return w->code;
    throw TemplateParamsWordError(p.keyword, text, p.words);
}

// Unordered reals count as different.
bool Differs(double a, double b) { return !(a == b); }
bool Differs(int a, int b) { return a != b; }
bool Differs(bool a, bool b) { return a != b; }

// Step 4 of Apply: the plain value when it changes the record, else the temp value when that
// does, else the record's own.
template <class T>
T Paired(T plain, T temp, T current)
{
    // The plain spelling wins when both differ: with a record value of 8, plain 6 and temp 10 give
    // 6, while plain 8 and temp 10 give 10. A value equal to the record's cannot be told from one
    // not given.
    if (Differs(plain, current)) return plain;
    if (Differs(temp, current)) return temp;
    return current;
}

// "Invalid or incomplete rotation data".
constexpr int kBadRotationData = 177;

// The default local frame, which Clear restores and CheckAxes falls back to.
const Vec3D kXAxis{1.0, 0.0, 0.0};
const Vec3D kYAxis{0.0, 1.0, 0.0};

// Compares exactly, so an axis that is off by a rounding error counts as a given one.
bool Same(const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
double Length(const Vec3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

std::ostream& Point(std::ostream& out, const Vec3D& p) { return out << p.x << ' ' << p.y << ' ' << p.z; }

}  // namespace

String FrontElemTypeWord(int code) { return P::kFrontElemTypeWords.WordOf(code); }
String NotchParamTypeWord(int code) { return P::kNotchParamTypeWords.WordOf(code); }

// ----- TemplateParamsMixin -----

TemplateParamsWordError::TemplateParamsWordError(const char* parameter, const String& word,
                                                 const P::WordTable* words)
    : SectionReadError(String::Format("%s: %s", parameter, word.CStr()).CStr()), KclUnknownWord(parameter, word, words)
{
}

// There is no unknown word here, so the second base gets an empty word and no word table, and the
// message carries the whole reason.
TemplateParamsValueError::TemplateParamsValueError(const char* parameter, const String& what)
    : SectionReadError(what.CStr()), KclUnknownWord(parameter, String(), nullptr)
{
}

// Reads the merged record, so it belongs after Apply. The ring count is checked for growth too,
// the radius only for a new crack.
void TemplateParamsMixin::CheckCrackTemplate(bool growth) const
{
    const TemplateParams& r = record;
    if (!r.use_templates) return;
    // A whole ring of one element, or a half ring of none, has no inside to mesh.
    constexpr int kFewestCirc = 2;
    if (r.num_circ < kFewestCirc) {
        // The merged count equals the value that supplied it, which tells the spelling to name:
        // plain 8 and temp 1 merged to 1 blame temp_num_circ. If both spellings hold the value,
        // the plain one is named.
        const char* keyword = Row(r.num_circ == numCirc ? P::kNumCirc : P::kTempNumCirc).keyword;
        throw TemplateParamsValueError(
            keyword, String::Format("%s: %d is out of range: a template needs at least %d elements round the front",
                                    keyword, r.num_circ, kFewestCirc));
    }
    // An empty radius list is refused by the command, which knows its fronts.
    if (growth || r.radii.Count() == 0 || r.radii[0] > 0.0) return;
    // A radius not given stays at its default -1: any other value was written.
    constexpr double kNotGiven = -1.0;
    // Mirrors Apply, where the temp radius replaces the plain one. With radius 5 and temp radius 0
    // the record holds 0, so the temp spelling has to be the one named.
    const bool plain = radius != kNotGiven && tempRadius == kNotGiven;
    const double written = plain ? radius : tempRadius;
    const char* keyword = Row(plain ? P::kRadius : P::kTempRadius).keyword;
    // Neither single radius was written, yet the record's first entry is not the default, so the
    // bad value came from the radius list and that keyword is named.
    if (written == kNotGiven && r.radii[0] != kNotGiven) {
        keyword = Row(P::kRadii).keyword;
        throw TemplateParamsValueError(
            keyword, String::Format("%s: entry 1 is %g: out of range: a crack's template radius must be > 0",
                                    keyword, double(r.radii[0])));
    }
    // What is left is a written radius that is zero or negative, or else no radius at all, which
    // gets the message below.
    if (written != kNotGiven)
        throw TemplateParamsValueError(
            keyword, String::Format("%s: %g is out of range: a crack's template radius must be > 0", keyword, written));
    throw TemplateParamsValueError(
        keyword,
        String::Format("%s: not given: a crack's template needs a radius > 0 (temp_radius or radius)", keyword));
}

void TemplateParamsMixin::AddParams(KclDirective& c)
{
    KParams::TemplateArgs& args = *this;
    for (int i = 0; i < P::kTemplateRowCount; ++i) {
        const P::TemplateParam& p = P::TemplateTable()[i];
        // A word's default is the word of the default record's code.
        String word;
        // Only a row whose default is read as an int code through a function, and which has a word
        // table, gets its word from the record; other rows pass an empty word or none.
        const auto* code = std::get_if<int (*)(const TemplateParams&)>(&p.value);
        if (p.words != nullptr && code != nullptr) word = p.words->WordOf((*code)(record));
        c.AddParameter(KclRowDescriptor(p, args, code != nullptr ? &word : nullptr));
    }
}

void TemplateParamsMixin::BindParams(KclCommand& c)
{
    KParams::TemplateArgs& args = *this;
    for (int i = 0; i < P::kTemplateRowCount; ++i)
        KclBindTableField(c, P::TemplateTable()[i].keyword, P::TemplateTable()[i].field, args);
}

// The order matters: radii come first, then their type, then the growth default that may replace
// both, and last the paired values and words. The record is changed in place, so fields without a
// new value keep what they held.
void TemplateParamsMixin::Apply(bool growth)
{
    TemplateParams& r = record;
    // Zero counts as given here and turns templates on; CheckCrackTemplate is what refuses it for
    // a new crack. The assignment replaces the whole radius list with one entry.
    if (radius >= 0.0) {
        r.radii = {radius};
        r.use_templates = true;
    }
    // Runs second so that the temp spelling wins: radius 5 with temp radius 3 leaves a list
    // holding just 3.
    if (tempRadius >= 0.0) {
        r.radii = {tempRadius};
        r.use_templates = true;
    }
    using RadiusType = TemplateParams::RadiusType;
    // The word for absolute is treated as not given, so it leaves the record's type as it is. Any
    // other text is looked up and may throw, and the temp spelling is applied last and wins.
    const String absolute = P::kRadiusTypeWords.WordOf(TemplateParams::ABSOLUTE);
    if (radiusType != absolute) r.radius_type = static_cast<RadiusType>(CodeOf(P::kRadiusType, radiusType));
    if (tempRadiusType != absolute)
        r.radius_type = static_cast<RadiusType>(CodeOf(P::kTempRadiusType, tempRadiusType));
    // Growth may ask for templates without any radius. The test needs an empty list or a negative
    // first entry, so radii already in the record survive. It follows the type step because 75 is
    // meant as a relative value and must override a type set there.
    if (growth && r.use_templates && radius < 0.0 && tempRadius < 0.0 && (r.radii.Count() == 0 || r.radii[0] < 0.0)) {
        r.radii = {75.0};
        r.radius_type = TemplateParams::RELATIVE;
    }
    // Each call passes the record's old value as the third argument, the mark by which a spelling
    // counts as given, so the field must not be changed before its call.
    r.prog_ratio = Paired(progRatio, tempProgRatio, r.prog_ratio);
    r.num_rings = Paired(numRings, tempNumRings, r.num_rings);
    r.num_circ = Paired(numCirc, tempNumCirc, r.num_circ);
    r.max_aspect = Paired(aspectRatio, tempAspectRatio, r.max_aspect);
    r.simp_int = Paired(simpleInts, tempSimpleInts, r.simp_int);
    // An empty text leaves the record's element type alone. Tetrahedra also switch on tet_elems,
    // which no other type switches off again here.
    if (!frontElemType.IsEmpty()) {
        r.front_elem_type = static_cast<TemplateParams::FrontElemType>(CodeOf(P::kFrontElemType, frontElemType));
        if (r.front_elem_type == TemplateParams::TET) r.tet_elems = true;
    }
    if (!notchParamType.IsEmpty())
        r.notch_param_type =
            static_cast<TemplateParams::NotchParamType>(CodeOf(P::kNotchTempParamType, notchParamType));
    // An output type the table lacks keeps the model with its templates.
    if (!modelOutputType.IsEmpty()) {
        const P::WordCode* output = Row(P::kModelOutputType).words->Find(modelOutputType);
        r.model_output_type = output != nullptr ? static_cast<TemplateParams::ModelOutputType>(output->code)
                                                : TemplateParams::WITH_TEMPLATE;
    }
}

void TemplateParamsMixin::Clear()
{
    // The values of the keyword pairs (num_circ and temp_num_circ and the like) start from a
    // fresh command's at each statement: a pair is told apart from the record's value, so one
    // left by the statement before would make a value given again read as not given, and the
    // other spelling's default would win (a retried insertion with num_circ=6 getting 8).
    TemplateParams fresh;
    // Just the five fields merged by Paired go back to their defaults; the radii, the radius type
    // and the template switch of the record are left as they are.
    fresh.SetDefaults();
    record.prog_ratio = fresh.prog_ratio;
    record.num_rings = fresh.num_rings;
    record.num_circ = fresh.num_circ;
    record.max_aspect = fresh.max_aspect;
    record.simp_int = fresh.simp_int;
    radiusType = String();
    frontElemType = String();
    notchParamType = String();
    modelOutputType = String();
}

void TemplateParamsMixin::Echo(std::ostream& out) const
{
    // With templates off nothing is written, even if ring or ratio values were given.
    if (!record.use_templates) return;
    const String absolute = P::kRadiusTypeWords.WordOf(TemplateParams::ABSOLUTE);
    const char* typeLabel = Row(P::kRadiusType).echoLabel;
    if (radiusType != absolute)
        out << typeLabel << radiusType.CStr() << std::endl;
    else if (tempRadiusType != absolute)
        out << typeLabel << tempRadiusType.CStr() << std::endl;
    // Chooses as Paired does, but against the record as it stands at this call, and writes nothing
    // when neither spelling differs from it.
    const auto pair = [&out](P::TemplateRow row, auto plain, auto temp, auto current) {
        if (Differs(plain, current))
            out << Row(row).echoLabel << plain << std::endl;
        else if (Differs(temp, current))
            out << Row(row).echoLabel << temp << std::endl;
    };
    pair(P::kProgressionRatio, progRatio, tempProgRatio, record.prog_ratio);
    pair(P::kNumRings, numRings, tempNumRings, record.num_rings);
    pair(P::kNumCirc, numCirc, tempNumCirc, record.num_circ);
    pair(P::kMaxAspectRatio, aspectRatio, tempAspectRatio, record.max_aspect);
    const char* simpleLabel = Row(P::kSimpleIntsOnly).echoLabel;
    if (Differs(simpleInts, record.simp_int))
        out << simpleLabel << (simpleInts ? 1 : 0) << std::endl;
    else if (Differs(tempSimpleInts, record.simp_int))
        out << simpleLabel << (tempSimpleInts ? 1 : 0) << std::endl;
    if (record.tet_elems) out << Row(P::kTetElements).echoLabel << 1 << std::endl;
}

// ----- FlawInsertMixin -----

void CheckRotation(const List<int>& axes, const List<double>& angles, const char* axesKeyword,
                   const char* anglesKeyword, int entry)
{
    // A negative entry stands for a single rotation and gives the bare keyword. Otherwise the
    // zero-based index is shown counted from 1, so entry 0 reads "entry 1".
    const auto named = [entry](const char* keyword) {
        return entry < 0 ? String(keyword) : String::Format("%s entry %d", keyword, entry + 1);
    };
    // The orientation has three rotation slots and reads one angle per axis: more axes, or an
    // axis without its angle, would be read or written past the end.
    if (axes.Count() > 3)
        throw KCore::ExceptionBase(kBadRotationData, String::Format("%s holds %d axes: a flaw turns about at most 3",
                                                                    named(axesKeyword).CStr(), axes.Count()));
    if (angles.Count() < axes.Count())
        throw KCore::ExceptionBase(kBadRotationData,
                                   String::Format("%s holds %d angles for the %d axes of %s", named(anglesKeyword).CStr(),
                                                  angles.Count(), axes.Count(), named(axesKeyword).CStr()));
    // Surplus angles are harmless to the readers, which loop over the axes, so this only warns.
    // With 2 axes and 3 angles the last 1 is reported as not used. Two empty lists pass all three
    // tests.
    if (angles.Count() > axes.Count())
        KTools::Logger::Instance().Warning("%s holds %d angles for the %d axes of %s: the last %d are not used",
                                           named(anglesKeyword).CStr(), angles.Count(), axes.Count(),
                                           named(axesKeyword).CStr(), angles.Count() - axes.Count());
}

void FlawInsertMixin::AddParams(KclDirective& c)
{
    KParams::PlacementArgs& args = *this;
    for (int i = 0; i < P::kPlacementRowCount; ++i)
        c.AddParameter(KclRowDescriptor(P::PlacementTable()[i], args));
}

void FlawInsertMixin::BindParams(KclCommand& c)
{
    KParams::PlacementArgs& args = *this;
    for (int i = 0; i < P::kPlacementRowCount; ++i)
        KclBindTableField(c, P::PlacementTable()[i].keyword, P::PlacementTable()[i].field, args);
}

// Three parameters can name the node, and the first that is not -1 wins, in the order anchor node,
// node id, reference node. The last is returned unchecked, so callers have to test the result.
int FlawInsertMixin::AnchorNode() const
{
    if (anchorNode != -1) return anchorNode;
    if (nodeId != -1) return nodeId;
    return refNode;
}

// Not const, because it also stores the anchor's position and the symmetry surface code in this
// object for later calls.
FlawOrient FlawInsertMixin::GetOrient(const KCore::KELCore* core)
{
    // The orientation has three rotation slots and reads one angle per axis: more axes, or an
    // axis without its angle, would be read or written past the end.
    CheckRotation(rotationAxes, rotationMag, P::PlacementKeyword(P::kRotationAxes),
                  P::PlacementKeyword(P::kRotationMag), -1);
    const int anchor = AnchorNode();
    // The node's position replaces a translation the user gave. Without a core, a current model or
    // a node of that id, the given translation stays and no error is raised.
    if (anchor >= 0 && core != nullptr && KCore::ModelFrontOf(*core).CurrentModel())
        if (const auto* node = KCore::ModelFrontOf(*core).CurrentModel()->nodes.Lookup(anchor))
            translation = node->position;
    // Looked up only with symmetry on; otherwise the stored code keeps its earlier value, which
    // Options copies all the same.
    if (symmetry) symmetrySurfaceSet = P::kSymmetrySurfTypeWords.CodeOf(symmetrySurfType);
    FlawOrient orient;
    // CheckRotation has limited the axes to 3 and made sure each has an angle, so both index uses
    // stay in range.
    for (int i = 0; i < rotationAxes.Count(); ++i) {
        const int axis = rotationAxes[i];
        // Input axes count from 1 and the orientation's from 0: axes 3 and 1 with angles 90 and 45
        // give axis 2 at 90, then axis 0 at 45. A number outside 1 to 6 leaves the slot's default
        // axis, with the angle still stored.
        if (axis >= 1 && axis <= 6) orient.axis[i] = axis - 1;
        orient.angle[i] = rotationMag[i];
    }
    // Copied after the anchor lookup, so it holds the node's position when one was found.
    orient.translation = translation;
    orient.local_x_axis = localXAxis;
    orient.local_y_axis = localYAxis;
    return orient;
}

FlawInsertOptions FlawInsertMixin::Options() const
{
    FlawInsertOptions o;
    o.refinement_level = refinementLevel;
    o.bi_material = biMaterial;
    o.bi_material_angle = biMaterialAngle;
    o.symmetry = symmetry;
    o.symmetry_surface = symmetrySurfName;
    // Takes the code stored by GetOrient, not the word the user wrote.
    o.symmetry_surface_type = symmetrySurfaceSet;
    o.anchor_node = AnchorNode();
    o.anchor_normal = anchorNormal;
    return o;
}

void FlawInsertMixin::CheckAxes()
{
    if (Same(localXAxis, kXAxis) && Same(localYAxis, kYAxis)) return;
    // One zero vector discards both axes, since half of a given frame cannot be combined with the
    // default: x of 0 0 0 with y of 0 0 1 ends as the default x and y. Axes of non-zero length are
    // kept as given, without scaling to unit length.
    if (Length(localXAxis) == 0.0 || Length(localYAxis) == 0.0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("x or y axis magnitude is NULL; ignoring them"));
        localXAxis = kXAxis;
        localYAxis = kYAxis;
    }
}

void FlawInsertMixin::Clear()
{
    rotationAxes.Clear();
    rotationMag.Clear();
    nodeStress.Clear();
    // GetOrient may have put a node's position here; without the reset the next statement would
    // start from that point instead of the origin.
    translation = Vec3D(0.0, 0.0, 0.0);
    localXAxis = kXAxis;
    localYAxis = kYAxis;
}

void FlawInsertMixin::Echo(std::ostream& out) const
{
    const auto label = [](P::PlacementRow row) { return P::PlacementRowAt(row).echoLabel; };
    WriteListValue(out << label(P::kRotationAxes), rotationAxes) << std::endl;
    WriteListValue(out << label(P::kRotationMag), rotationMag) << std::endl;
    Point(out << label(P::kTranslation), translation) << std::endl;
    Point(out << label(P::kLocalXAxis), localXAxis) << std::endl;
    Point(out << label(P::kLocalYAxis), localYAxis) << std::endl;
    out << label(P::kRefinementLevel) << refinementLevel << std::endl;
    // The angle has a meaning only with two materials, so it is written only together with its
    // flag.
    if (biMaterial) {
        out << label(P::kBiMaterialFlag) << 1 << std::endl;
        out << label(P::kBiMaterialAngle) << biMaterialAngle << std::endl;
    }
    if (symmetry) {
        out << label(P::kSymmetryFlag) << 1 << std::endl;
        out << label(P::kSymmetrySurfName) << symmetrySurfName.CStr() << std::endl;
        out << label(P::kSymmetrySurfType) << symmetrySurfType.CStr() << std::endl;
    }
    if (nodeStress.Count() > 0) WriteListValue(out << label(P::kNodeStress), nodeStress) << std::endl;
    // Shows the node chosen among the three spellings, under the anchor node label whichever of
    // them supplied it.
    const int anchor = AnchorNode();
    if (anchor > 0) {
        out << label(P::kAnchorNode) << anchor << std::endl;
        out << label(P::kAnchorNormal) << (anchorNormal ? 1 : 0) << std::endl;
    }
}
