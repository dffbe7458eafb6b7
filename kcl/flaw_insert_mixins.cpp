/*
 * Turns command parameters into the template settings and the orientation and options used when a
 * flaw is inserted. Both mixins follow one path: AddParams declares names and defaults, BindParams
 * ties the names to fields, and later calls resolve those fields. For templates, Apply folds the
 * fields into the shared record, where many settings have a plain and a "temp" spelling. For the
 * flaw itself, CheckAxes repairs the local axes, GetOrient builds the orientation and Options
 * gathers the rest. GetOrient also updates the mixin's own state, so CheckAxes belongs before it
 * and Options after it.
 */
#include "kcl/flaw_insert_mixins.hpp"

#include <cmath>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

using K = KclStorageKind;

// One row of a table that pairs a numeric code of the record with the word used in a command.
struct Word {
    int code;
    const char* word;
};

// Apply casts the codes of these tables straight to the record's enums, so a code here must stay
// equal to the enum value it stands for.
constexpr Word kRadiusTypes[] = {{0, "ABSOLUTE"}, {1, "RELATIVE"}, {2, "VARIABLE"}};
constexpr Word kFrontElemTypes[] = {{0, "WEDGE"}, {1, "COLLAPSED_BRICK"}, {2, "TET"}};
constexpr Word kNotchParamTypes[] = {{0, "RADIUS_AND_NARC"}, {1, "NRING_AND_NARC"}, {2, "NRING_AND_RADIUS"}};

// A code the table lacks gives an empty string instead of an error. As a parameter default that is
// harmless for the element and notch words, since Apply skips those when they are empty.
template <std::size_t N>
String WordOf(const Word (&table)[N], int code)
{
    for (const Word& w : table)
        if (w.code == code) return w.word;
    return String();
}

// The code of `text` in the table, matched exactly; a text the table lacks is the record's
// format error naming `parameter` and the text.
template <std::size_t N>
int CodeOf(const Word (&table)[N], const String& text, const char* parameter)
{
    for (const Word& w : table)
        if (text == w.word) return w.code;
    throw TemplateParamsWordError(parameter, text);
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
    // With a current value of 3, plain 3 and temp 5 give 5, while plain 4 and temp 5 give 4. A
    // value equal to the current one cannot be told from one that was not given.
    if (Differs(plain, current)) return plain;
    if (Differs(temp, current)) return temp;
    return current;
}

// "Invalid or incomplete rotation data".
constexpr int kBadRotationData = 177;

// The default local axes. CheckAxes compares against them and falls back to them, and Clear
// restores them.
const Vec3D kXAxis{1.0, 0.0, 0.0};
const Vec3D kYAxis{0.0, 1.0, 0.0};

// Exact comparison with no tolerance: an axis that is off by a rounding error counts as changed.
bool Same(const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
double Length(const Vec3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

std::ostream& Point(std::ostream& out, const Vec3D& p) { return out << p.x << ' ' << p.y << ' ' << p.z; }

}  // namespace

// These two give code outside this file the words without exposing the tables; an unknown code
// gives an empty string.
String FrontElemTypeWord(int code) { return WordOf(kFrontElemTypes, code); }
String NotchParamTypeWord(int code) { return WordOf(kNotchParamTypes, code); }

// ----- TemplateParamsMixin -----

TemplateParamsWordError::TemplateParamsWordError(const char* parameter, const String& word)
    : SectionReadError(String::Format("%s: %s", parameter, word.CStr()).CStr())
{
}

// The plain and temp fields start out equal to the record's defaults, so Paired sees no change
// until a command sets one of them. SetDefaults has to come first, because the snapshot and all
// these copies are taken from its result.
TemplateParamsMixin::TemplateParamsMixin()
{
    record.SetDefaults();
    built_ = record;
    progRatio = tempProgRatio = record.prog_ratio;
    numRings = tempNumRings = record.num_rings;
    numCirc = tempNumCirc = record.num_circ;
    aspectRatio = tempAspectRatio = record.max_aspect;
    simpleInts = tempSimpleInts = record.simp_int;
}

// Scalar defaults come from built_, the snapshot taken at construction, so they do not drift when
// Apply changes the record. The two radii lists are the exception and refer to the record's own
// list.
void TemplateParamsMixin::AddParams(KclDirective& c)
{
    const TemplateParams& d = built_;
    const String radiusWord = WordOf(kRadiusTypes, d.radius_type);
    c.AddParameter({"do_template", kKclBool, false, K::Bool, true});
    // A negative radius means "not given"; Apply acts on zero and above.
    c.AddParameter({"radius", kKclNumber, false, K::Double, -1.0});
    c.AddParameter({"temp_radius", kKclNumber, false, K::Double, -1.0});
    c.AddParameter({"radius_type", kKclString, false, K::EscapedString, radiusWord});
    c.AddParameter({"temp_radius_type", kKclString, false, K::EscapedString, radiusWord});
    c.AddParameter({"radii", kKclNumberList, false, K::DoubleList, &record.radii});
    c.AddParameter({"temp_radii", kKclNumberList, false, K::DoubleList, &record.radii});
    c.AddParameter({"progression_ratio", kKclNumber, false, K::Double, d.prog_ratio});
    c.AddParameter({"num_rings", kKclNumber, false, K::Int, d.num_rings});
    c.AddParameter({"num_circ", kKclNumber, false, K::Int, d.num_circ});
    c.AddParameter({"max_aspect_ratio", kKclNumber, false, K::Double, d.max_aspect});
    c.AddParameter({"simple_ints_only", kKclBool, false, K::Bool, d.simp_int});
    // The temp spellings carry the same defaults as the plain ones. If they differed, a temp value
    // nobody gave would look like a change in Paired.
    c.AddParameter({"temp_prog_ratio", kKclNumber, false, K::Double, d.prog_ratio});
    c.AddParameter({"temp_num_rings", kKclNumber, false, K::Int, d.num_rings});
    c.AddParameter({"temp_num_circ", kKclNumber, false, K::Int, d.num_circ});
    c.AddParameter({"temp_max_aspect", kKclNumber, false, K::Double, d.max_aspect});
    c.AddParameter({"temp_simple_intersect", kKclBool, false, K::Bool, d.simp_int});
    c.AddParameter({"notch_radius", kKclNumber, false, K::Double, d.notch_radius});
    c.AddParameter({"front_elem_type", kKclString, false, K::EscapedString, FrontElemTypeWord(d.front_elem_type)});
    c.AddParameter({"use_qrtr_points", kKclBool, false, K::Bool, d.use_qrtr_points});
    c.AddParameter({"constrained_front", kKclBool, false, K::Bool, d.constrained_front});
    c.AddParameter({"tet_elements", kKclBool, false, K::Bool, d.tet_elems});
    c.AddParameter(
        {"notch_temp_param_type", kKclString, false, K::EscapedString, NotchParamTypeWord(d.notch_param_type)});
    c.AddParameter({"notch_total_radius", kKclNumber, false, K::Double, d.notch_total_radius});
    c.AddParameter({"notch_num_on_arc", kKclNumber, false, K::Int, d.notch_num_on_arc});
    c.AddParameter({"notch_num_rings", kKclNumber, false, K::Int, d.notch_num_rings});
    c.AddParameter({"notch_draft_angle", kKclNumber, false, K::Double, d.notch_draft_angle});
    c.AddParameter({"notch_draft_location", kKclNumber, false, K::Double, d.notch_draft_location});
    // The array is indexed by the enum's value, so its order must follow the enum. The range check
    // keeps an unexpected value from reading outside the three words and yields an empty default,
    // which Apply ignores.
    const char* outputWords[] = {"WITH_TEMPLATE", "WITHOUT_TEMPLATE", "TEMPLATE_ONLY"};
    const int output = static_cast<int>(d.model_output_type);
    c.AddParameter({"model_output_type", kKclString, false, K::EscapedString,
                    output >= 0 && output <= 2 ? outputWords[output] : ""});
}

// Names must match those in AddParams. Settings with one spelling and no word to decode go
// straight into the record. Those with two spellings, or given as a word, go into holding fields,
// and the record sees them only once Apply has run. The radii lists are the exception: both
// spellings share the record's list.
void TemplateParamsMixin::BindParams(KclCommand& c)
{
    c.Bind("do_template", record.use_templates);
    c.Bind("radius", radius);
    c.Bind("temp_radius", tempRadius);
    c.Bind("radius_type", radiusType);
    c.Bind("temp_radius_type", tempRadiusType);
    c.Bind("radii", record.radii);
    c.Bind("temp_radii", record.radii);
    c.Bind("progression_ratio", progRatio);
    c.Bind("num_rings", numRings);
    c.Bind("num_circ", numCirc);
    c.Bind("max_aspect_ratio", aspectRatio);
    c.Bind("simple_ints_only", simpleInts);
    c.Bind("temp_prog_ratio", tempProgRatio);
    c.Bind("temp_num_rings", tempNumRings);
    c.Bind("temp_num_circ", tempNumCirc);
    c.Bind("temp_max_aspect", tempAspectRatio);
    c.Bind("temp_simple_intersect", tempSimpleInts);
    c.Bind("notch_radius", record.notch_radius);
    c.Bind("front_elem_type", frontElemType);
    c.Bind("use_qrtr_points", record.use_qrtr_points);
    c.Bind("constrained_front", record.constrained_front);
    c.Bind("tet_elements", record.tet_elems);
    c.Bind("notch_temp_param_type", notchParamType);
    c.Bind("notch_total_radius", record.notch_total_radius);
    c.Bind("notch_num_on_arc", record.notch_num_on_arc);
    c.Bind("notch_num_rings", record.notch_num_rings);
    c.Bind("notch_draft_angle", record.notch_draft_angle);
    c.Bind("notch_draft_location", record.notch_draft_location);
    c.Bind("model_output_type", modelOutputType);
}

// Merges the holding fields into the record. An unknown radius, element or notch word throws from
// CodeOf partway through, and the record then keeps whatever the earlier steps wrote.
void TemplateParamsMixin::Apply(bool growth)
{
    TemplateParams& r = record;
    // Giving a radius also switches templates on, whatever do_template said. The temp radius is
    // applied second and therefore wins: radius 2 with temp_radius 3 leaves radii as {3}. This is
    // the reverse of Paired, where the plain value wins.
    if (radius >= 0.0) {
        r.radii = {radius};
        r.use_templates = true;
    }
    if (tempRadius >= 0.0) {
        r.radii = {tempRadius};
        r.use_templates = true;
    }
    using RadiusType = TemplateParams::RadiusType;
    // ABSOLUTE is treated as "nothing asked for" and leaves the record's type as it is. Any other
    // word must be in the table. When both spellings name another type, the temp one is written
    // last and stays.
    if (radiusType != "ABSOLUTE")
        r.radius_type = static_cast<RadiusType>(CodeOf(kRadiusTypes, radiusType, "radius_type"));
    if (tempRadiusType != "ABSOLUTE")
        r.radius_type = static_cast<RadiusType>(CodeOf(kRadiusTypes, tempRadiusType, "temp_radius_type"));
    // In growth, templates that are on but have no usable radius get a single relative radius of
    // 75. An empty list or a negative first entry counts as unusable. This runs after the radius
    // type was decoded, so it replaces that type too; otherwise 75 could be taken as an absolute
    // length.
    if (growth && r.use_templates && radius < 0.0 && tempRadius < 0.0 && (r.radii.Count() == 0 || r.radii[0] < 0.0)) {
        r.radii = {75.0};
        r.radius_type = TemplateParams::RELATIVE;
    }
    // Each call passes the record's current value as the fallback, so a setting that neither
    // spelling changes keeps what it had.
    r.prog_ratio = Paired(progRatio, tempProgRatio, r.prog_ratio);
    r.num_rings = Paired(numRings, tempNumRings, r.num_rings);
    r.num_circ = Paired(numCirc, tempNumCirc, r.num_circ);
    r.max_aspect = Paired(aspectRatio, tempAspectRatio, r.max_aspect);
    r.simp_int = Paired(simpleInts, tempSimpleInts, r.simp_int);
    if (!frontElemType.IsEmpty()) {
        r.front_elem_type =
            static_cast<TemplateParams::FrontElemType>(CodeOf(kFrontElemTypes, frontElemType, "front_elem_type"));
        // Tetrahedral front elements imply tet_elements. The reverse does not hold: choosing WEDGE
        // leaves a tet_elements flag that was already set.
        if (r.front_elem_type == TemplateParams::TET) r.tet_elems = true;
    }
    if (!notchParamType.IsEmpty())
        r.notch_param_type = static_cast<TemplateParams::NotchParamType>(
            CodeOf(kNotchParamTypes, notchParamType, "notch_temp_param_type"));
    // Unlike the words above, an unknown non-empty word does not throw here but selects
    // WITH_TEMPLATE. An empty word leaves the record unchanged.
    if (!modelOutputType.IsEmpty()) {
        if (modelOutputType == "WITHOUT_TEMPLATE")
            r.model_output_type = TemplateParams::WITHOUT_TEMPLATE;
        else if (modelOutputType == "TEMPLATE_ONLY")
            r.model_output_type = TemplateParams::TEMPLATE_ONLY;
        else
            r.model_output_type = TemplateParams::WITH_TEMPLATE;
    }
}

// Empties text fields only; the record and the numeric holding fields keep their values.
void TemplateParamsMixin::Clear()
{
    radiusType = String();
    frontElemType = String();
    notchParamType = String();
    modelOutputType = String();
}

// Writes nothing at all when templates are off. The numeric settings are compared with the record
// as it stands at the time of the call.
void TemplateParamsMixin::Echo(std::ostream& out) const
{
    if (!record.use_templates) return;
    if (radiusType != "ABSOLUTE")
        out << "    radius_type       : " << radiusType.CStr() << std::endl;
    else if (tempRadiusType != "ABSOLUTE")
        out << "    radius_type       : " << tempRadiusType.CStr() << std::endl;
    // Generic over the value type, so one lambda serves the real and the integer settings; Differs
    // picks the matching overload.
    const auto pair = [&out](const char* label, auto plain, auto temp, auto current) {
        if (Differs(plain, current))
            out << label << plain << std::endl;
        else if (Differs(temp, current))
            out << label << temp << std::endl;
    };
    pair("    progression_ratio : ", progRatio, tempProgRatio, record.prog_ratio);
    pair("    num_rings         : ", numRings, tempNumRings, record.num_rings);
    pair("    num_circ          : ", numCirc, tempNumCirc, record.num_circ);
    pair("    max_aspect_ratio  : ", aspectRatio, tempAspectRatio, record.max_aspect);
    if (Differs(simpleInts, record.simp_int))
        out << "    simple_ints_only  : " << (simpleInts ? 1 : 0) << std::endl;
    else if (Differs(tempSimpleInts, record.simp_int))
        out << "    simple_ints_only  : " << (tempSimpleInts ? 1 : 0) << std::endl;
    if (record.tet_elems) out << "    tet_elements: 1" << std::endl;
}

// ----- FlawInsertMixin -----

void FlawInsertMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"rotation_axes", kKclNumberList, false, K::IntList, &rotationAxes});
    c.AddParameter({"rotation_mag", kKclNumberList, false, K::DoubleList, &rotationMag});
    c.AddParameter({"translation", kKclNumberList, false, K::Vec3D, Vec3D(0.0, 0.0, 0.0)});
    c.AddParameter({"local_x_axis", kKclNumberList, false, K::Vec3D, kXAxis});
    c.AddParameter({"local_y_axis", kKclNumberList, false, K::Vec3D, kYAxis});
    c.AddParameter({"refinement_level", kKclNumber, false, K::Int, 1});
    // For the three node parameters -1 means "not given", which is the value AnchorNode tests for.
    c.AddParameter({"ref_node", kKclNumber, false, K::Int, -1});
    c.AddParameter({"node_id", kKclNumber, false, K::Int, -1});
    c.AddParameter({"anchor_node", kKclNumber, false, K::Int, -1});
    c.AddParameter({"anchor_normal", kKclBool, false, K::Bool, false});
    c.AddParameter({"bi_material_flag", kKclBool, false, K::Bool, false});
    c.AddParameter({"bi_material_angle", kKclNumber, false, K::Double, -1.0});
    c.AddParameter({"symmetry_flag", kKclBool, false, K::Bool, false});
    c.AddParameter({"symmetry_surf_name", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"symmetry_surf_type", kKclString, false, K::EscapedString, "NODE_SET"});
    c.AddParameter({"node_stress", kKclNumberList, false, K::DoubleList, &nodeStress});
}

void FlawInsertMixin::BindParams(KclCommand& c)
{
    c.Bind("rotation_axes", rotationAxes);
    c.Bind("rotation_mag", rotationMag);
    c.Bind("translation", translation);
    c.Bind("local_x_axis", localXAxis);
    c.Bind("local_y_axis", localYAxis);
    c.Bind("refinement_level", refinementLevel);
    c.Bind("ref_node", refNode_);
    c.Bind("node_id", nodeId_);
    c.Bind("anchor_node", anchorNode_);
    c.Bind("anchor_normal", anchorNormal);
    c.Bind("bi_material_flag", biMaterial);
    c.Bind("bi_material_angle", biMaterialAngle);
    c.Bind("symmetry_flag", symmetry);
    c.Bind("symmetry_surf_name", symmetrySurfName);
    c.Bind("symmetry_surf_type", symmetrySurfType);
    c.Bind("node_stress", nodeStress);
}

// Three parameters can name the anchor, and the first one that is not -1 wins, in the order
// anchor_node, node_id, ref_node. With node_id 12 and ref_node 7 and no anchor_node, the result is
// 12. With none given the result is -1.
int FlawInsertMixin::AnchorNode() const
{
    if (anchorNode_ != -1) return anchorNode_;
    if (nodeId_ != -1) return nodeId_;
    return refNode_;
}

// Not const: it may overwrite translation and symmetrySurfaceSet, so a later Echo or Options sees
// the resolved values.
FlawOrient FlawInsertMixin::GetOrient(const KCore::KELCore* core)
{
    // The orientation has three rotation slots and reads one angle per axis: more axes, or an
    // axis without its angle, would be read or written past the end.
    if (rotationAxes.Count() > 3 || rotationMag.Count() < rotationAxes.Count())
        throw KCore::ExceptionBase(kBadRotationData, String());
    const int anchor = AnchorNode();
    // A known anchor node replaces any translation given in the command with the node's position.
    // Without a core or a model, or when the lookup finds no node, the given translation stays.
    if (anchor >= 0 && core != nullptr && core->model)
        if (const auto* node = core->model->nodes.Lookup(anchor)) translation = node->position;
    if (symmetry) symmetrySurfaceSet = symmetrySurfType == "SURF_SET" ? 1 : 0;
    FlawOrient orient;
    for (int i = 0; i < rotationAxes.Count(); ++i) {
        // Commands number the axes 1 to 6 and the orientation 0 to 5. Axes {3, 1} with magnitudes
        // {90, 45} give axis 2 at angle 90, then axis 0 at angle 45. A number outside 1 to 6
        // leaves that slot's axis at its initial value, though its angle is still stored. Surplus
        // magnitudes are ignored.
        const int axis = rotationAxes[i];
        if (axis >= 1 && axis <= 6) orient.axis[i] = axis - 1;
        orient.angle[i] = rotationMag[i];
    }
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
    // With symmetry on, this flag is worked out in GetOrient from symmetry_surf_type, so GetOrient
    // has to run before this call.
    o.symmetry_surface_type = symmetrySurfaceSet;
    o.anchor_node = AnchorNode();
    o.anchor_normal = anchorNormal;
    return o;
}

// Call this before GetOrient, which copies the axes as they are.
void FlawInsertMixin::CheckAxes()
{
    if (Same(localXAxis, kXAxis) && Same(localYAxis, kYAxis)) return;
    // One zero-length axis resets both, since a frame needs the pair: x (0,0,0) with y (0,0,1)
    // ends as the default x and y. Non-zero axes pass unchanged, whatever their length or the
    // angle between them.
    if (Length(localXAxis) == 0.0 || Length(localYAxis) == 0.0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("x or y axis magnitude is NULL; ignoring them"));
        localXAxis = kXAxis;
        localYAxis = kYAxis;
    }
}

// Resetting translation matters because GetOrient may have stored a node's position in it, which
// would otherwise carry over to the next flaw. Scalar options such as the refinement level and the
// node ids are left alone.
void FlawInsertMixin::Clear()
{
    rotationAxes.Clear();
    rotationMag.Clear();
    nodeStress.Clear();
    translation = Vec3D(0.0, 0.0, 0.0);
    localXAxis = kXAxis;
    localYAxis = kYAxis;
}

void FlawInsertMixin::Echo(std::ostream& out) const
{
    WriteListValue(out << "    rotation_axes     : ", rotationAxes) << std::endl;
    WriteListValue(out << "    rotation_mag      : ", rotationMag) << std::endl;
    Point(out << "    translation       : ", translation) << std::endl;
    Point(out << "    local_x_axis      : ", localXAxis) << std::endl;
    Point(out << "    local_y_axis      : ", localYAxis) << std::endl;
    out << "    refinement_level  : " << refinementLevel << std::endl;
    // The angle is written only together with its flag, as are the symmetry surface's name and
    // type below.
    if (biMaterial) {
        out << "    bi_material_flag  : 1" << std::endl;
        out << "    bi_material_angle : " << biMaterialAngle << std::endl;
    }
    if (symmetry) {
        out << "    symmetry_flag     : 1" << std::endl;
        out << "    symmetry_surf_name: " << symmetrySurfName.CStr() << std::endl;
        out << "    symmetry_surf_type: " << symmetrySurfType.CStr() << std::endl;
    }
    if (nodeStress.Count() > 0) WriteListValue(out << "    node_stress       : ", nodeStress) << std::endl;
    // Writes the resolved anchor under the name anchor_node, even when it was given as node_id or
    // ref_node.
    const int anchor = AnchorNode();
    if (anchor > 0) {
        out << "    anchor_node       : " << anchor << std::endl;
        out << "    anchor_normal     : " << (anchorNormal ? 1 : 0) << std::endl;
    }
}
