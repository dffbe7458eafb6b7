/*
 * Holds the row tables for the crack-front template and for the placement of a flaw, the word
 * tables their rows point to, and the constructor that fills a template argument record with the
 * current defaults. A statement's values go through the rows into TemplateArgs or PlacementArgs;
 * some template rows write straight into the nested record, others into a separate field that the
 * command still has to settle. For the way back, a template row also names the TemplateParams
 * value to read and the condition for recording it. Row order is part of the contract, since the
 * enums index the tables.
 */
#include "core/params/flaw_insert_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;

// The codes are the core's own enumerators, so a renumbering there carries over by itself. The
// table is needed in both directions: a statement's word becomes a code, and the default record's
// code becomes the word used when the parameter is not given. A new enumerator therefore needs an
// entry here as well.
constexpr WordCode kRadiusTypes[] = {{TemplateParams::ABSOLUTE, "ABSOLUTE"},
                                     {TemplateParams::RELATIVE, "RELATIVE"},
                                     {TemplateParams::VARIABLE, "VARIABLE"}};
constexpr WordCode kFrontElemTypes[] = {
    {TemplateParams::WEDGE, "WEDGE"}, {TemplateParams::COLLAPSED_BRICK, "COLLAPSED_BRICK"}, {TemplateParams::TET, "TET"}};
constexpr WordCode kNotchParamTypes[] = {{TemplateParams::RADIUS_AND_NARC, "RADIUS_AND_NARC"},
                                         {TemplateParams::NRING_AND_NARC, "NRING_AND_NARC"},
                                         {TemplateParams::NRING_AND_RADIUS, "NRING_AND_RADIUS"}};
// WITH_TEMPLATE is also the fallback word of kModelOutputTypeWords below, so the two spellings
// must change together.
constexpr WordCode kModelOutputTypes[] = {{TemplateParams::WITH_TEMPLATE, "WITH_TEMPLATE"},
                                          {TemplateParams::WITHOUT_TEMPLATE, "WITHOUT_TEMPLATE"},
                                          {TemplateParams::TEMPLATE_ONLY, "TEMPLATE_ONLY"}};
// These codes are plain numbers with no enumerator behind them, and 0 is repeated as the fallback
// of kSymmetrySurfTypeWords. Renumbering NODE_SET means changing that fallback too. As it stands,
// SURF_SET gives 1, and a misspelt SURFSET gives 0 like NODE_SET.
constexpr WordCode kSymmetrySurfTypes[] = {{0, "NODE_SET"}, {1, "SURF_SET"}};

using TA = TemplateArgs;
using TP = TemplateParams;
using R = TemplateRecording;

}  // namespace

// This table and the next two name no fallback, unlike the two after them, so a word they lack is
// not turned into a default by the table itself.
const WordTable kRadiusTypeWords{kRadiusTypes};
const WordTable kFrontElemTypeWords{kFrontElemTypes};
const WordTable kNotchParamTypeWords{kNotchParamTypes};
// An output type the table lacks keeps the model with its templates.
const WordTable kModelOutputTypeWords{kModelOutputTypes, "WITH_TEMPLATE"};
// Only SURF_SET names a surface; any other word a node set.
const WordTable kSymmetrySurfTypeWords{kSymmetrySurfTypes, Fallback{0}};

// The numbers written in the class, such as 3 rings and 8 elements around the front, do not
// survive for the five pairs set here; the record's defaults replace them. If SetDefaults gave 5
// rings, numRings and tempNumRings would both start at 5, so neither spelling brings in a stale
// value when it is left out. The two radii stay at -1.0 and the word fields stay empty, because
// their defaults do not come from here.
TemplateArgs::TemplateArgs()
{
    // This has to run first, as every assignment below copies from the record. The defaults are
    // those of the moment of construction, so a TemplateArgs kept from earlier may hold outdated
    // ones.
    record.SetDefaults();
    progRatio = tempProgRatio = record.prog_ratio;
    numRings = tempNumRings = record.num_rings;
    numCirc = tempNumCirc = record.num_circ;
    aspectRatio = tempAspectRatio = record.max_aspect;
    simpleInts = tempSimpleInts = record.simp_int;
}

// The second spellings name their first one by row: temp_num_rings is row 13 and points to row 8,
// num_rings. Most pairs have two fields, but radii and temp_radii both write record.radii. That
// works because a list that is not given keeps what the field holds, so leaving out temp_radii
// does not wipe a list given as radii. A number shared in this way would be reset by the spelling
// left out.
const TemplateParam* TemplateTable()
{
    // Each value is recorded under one spelling, and which one differs by group. The radius, the
    // radii and the radius type are written under their temp_ names, the ratio, the counts, the
    // aspect ratio and the intersection flag under the plain ones; the partner rows are Never, or
    // the value would appear twice. temp_radius and temp_radii both read the radii list and
    // exclude each other: a crack template with the one radius 0.5 is written as temp_radius, one
    // with 0.5 and 1.0 as temp_radii. The NotchChanged rows stay silent for a crack template.
    static const TemplateParam kRows[kTemplateRowCount] = {
        {"do_template", "put a refined template mesh around the crack front", U::None,
         KEL_PARAM_FIELD(TA, record.use_templates), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, bool, use_templates), R::TemplatesOff},
        {"radius", "the radius of the crack-front template", U::Length,
         KEL_PARAM_FIELD(TA, radius), -1, nullptr, nullptr, {}, R::Never},
        {"temp_radius", "the radius of the crack-front template (other spelling)", U::Length,
         KEL_PARAM_FIELD(TA, tempRadius), kRadius, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, const KTools::List<double>&, radii), R::SingleRadius},
        {"radii", "the radii of the template rings", U::Length,
         KEL_PARAM_FIELD(TA, record.radii), -1, nullptr, nullptr, {}, R::Never},
        {"temp_radii", "the radii of the template rings (other spelling)", U::Length,
         KEL_PARAM_FIELD(TA, record.radii), kRadii, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, const KTools::List<double>&, radii), R::Radii},
        {"radius_type", "whether the template radius is absolute or relative to the crack size", U::None,
         KEL_PARAM_FIELD(TA, radiusType), -1, &kRadiusTypeWords, "    radius_type       : ",
         KEL_PARAM_VALUE(TP, int, radius_type), R::Never},
        {"temp_radius_type", "whether the template radius is absolute or relative (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempRadiusType), kRadiusType, &kRadiusTypeWords, nullptr,
         KEL_PARAM_VALUE(TP, int, radius_type), R::Changed},
        {"progression_ratio", "the ratio of the sizes of neighbouring template rings", U::None,
         KEL_PARAM_FIELD(TA, progRatio), -1, nullptr, "    progression_ratio : ",
         KEL_PARAM_VALUE(TP, double, prog_ratio), R::Changed},
        {"num_rings", "the number of element rings of the template", U::None,
         KEL_PARAM_FIELD(TA, numRings), -1, nullptr, "    num_rings         : ",
         KEL_PARAM_VALUE(TP, int, num_rings), R::Changed},
        {"num_circ", "the number of elements around the front in the template", U::None,
         KEL_PARAM_FIELD(TA, numCirc), -1, nullptr, "    num_circ          : ",
         KEL_PARAM_VALUE(TP, int, num_circ), R::Changed},
        {"max_aspect_ratio", "the largest aspect ratio of a template element", U::None,
         KEL_PARAM_FIELD(TA, aspectRatio), -1, nullptr, "    max_aspect_ratio  : ",
         KEL_PARAM_VALUE(TP, double, max_aspect), R::Changed},
        {"simple_ints_only", "only simple intersections of the template with the surface", U::None,
         KEL_PARAM_FIELD(TA, simpleInts), -1, nullptr, "    simple_ints_only  : ",
         KEL_PARAM_VALUE(TP, bool, simp_int), R::Changed},
        {"temp_prog_ratio", "the ratio of the sizes of neighbouring rings (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempProgRatio), kProgressionRatio, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, prog_ratio), R::Never},
        {"temp_num_rings", "the number of element rings (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempNumRings), kNumRings, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, int, num_rings), R::Never},
        {"temp_num_circ", "the number of elements around the front (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempNumCirc), kNumCirc, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, int, num_circ), R::Never},
        {"temp_max_aspect", "the largest aspect ratio of a template element (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempAspectRatio), kMaxAspectRatio, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, max_aspect), R::Never},
        {"temp_simple_intersect", "only simple intersections (other spelling)", U::None,
         KEL_PARAM_FIELD(TA, tempSimpleInts), kSimpleIntsOnly, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, bool, simp_int), R::Never},
        {"front_elem_type", "the element type along the crack front", U::None,
         KEL_PARAM_FIELD(TA, frontElemType), -1, &kFrontElemTypeWords, nullptr,
         KEL_PARAM_VALUE(TP, int, front_elem_type), R::Changed},
        {"use_qrtr_points", "move the mid-side nodes at the front to the quarter points", U::None,
         KEL_PARAM_FIELD(TA, record.use_qrtr_points), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, bool, use_qrtr_points), R::Changed},
        {"constrained_front", "keep the front nodes constrained", U::None,
         KEL_PARAM_FIELD(TA, record.constrained_front), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, bool, constrained_front), R::Changed},
        {"tet_elements", "mesh the template with tetrahedra", U::None,
         KEL_PARAM_FIELD(TA, record.tet_elems), -1, nullptr, "    tet_elements: ",
         KEL_PARAM_VALUE(TP, bool, tet_elems), R::NotchChanged},
        {"notch_temp_param_type", "how the notch template is sized", U::None,
         KEL_PARAM_FIELD(TA, notchParamType), -1, &kNotchParamTypeWords, nullptr,
         KEL_PARAM_VALUE(TP, int, notch_param_type), R::NotchChanged},
        {"notch_radius", "the radius of the notch", U::Length,
         KEL_PARAM_FIELD(TA, record.notch_radius), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, notch_radius), R::NotchChanged},
        {"notch_total_radius", "the total radius of the notch template", U::Length,
         KEL_PARAM_FIELD(TA, record.notch_total_radius), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, notch_total_radius), R::NotchChanged},
        {"notch_num_on_arc", "the number of elements on the notch arc", U::None,
         KEL_PARAM_FIELD(TA, record.notch_num_on_arc), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, int, notch_num_on_arc), R::NotchChanged},
        {"notch_num_rings", "the number of element rings of the notch template", U::None,
         KEL_PARAM_FIELD(TA, record.notch_num_rings), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, int, notch_num_rings), R::NotchChanged},
        {"notch_draft_angle", "the draft angle of the notch", U::None,
         KEL_PARAM_FIELD(TA, record.notch_draft_angle), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, notch_draft_angle), R::NotchChanged},
        {"notch_draft_location", "where the notch draft starts", U::Length,
         KEL_PARAM_FIELD(TA, record.notch_draft_location), -1, nullptr, nullptr,
         KEL_PARAM_VALUE(TP, double, notch_draft_location), R::NotchChanged},
        {"model_output_type", "the file type the cracked model is written as", U::None,
         KEL_PARAM_FIELD(TA, modelOutputType), -1, &kModelOutputTypeWords, nullptr,
         KEL_PARAM_VALUE(TP, int, model_output_type), R::Changed},
    };
    // The rows live as long as the program, so TemplateRowAt can hand out references into them. It
    // does not check its index, and kTemplateRowCount itself is already one past the last row.
    return kRows;
}

// The first spelling of the anchor node comes after its variants: ref_node and node_id, rows 6 and
// 7, both point forward to anchor_node, row 8. Code that follows plainRow must not expect an
// earlier row. Only anchor_node has an echo label, so the node gets one echo line. The labels pad
// the keyword to 18 characters, the length of symmetry_surf_name, so a longer keyword would need
// all of them widened. Without bi_material_angle the value is -1.0 here, but 0.0 in the command
// for many flaws.
const PlacementParam* PlacementTable()
{
    using PA = PlacementArgs;
    // The session record writes the anchor node under "anchor_node" whichever spelling gave
    // it, and neither the refinement level nor the node stress.
    static const PlacementParam kRows[kPlacementRowCount] = {
        {"rotation_axes", "the axes the flaw is rotated about, in order", U::None,
         KEL_PARAM_FIELD(PA, rotationAxes), -1, nullptr, "    rotation_axes     : ", true},
        {"rotation_mag", "the rotation angles about those axes, in degrees", U::None,
         KEL_PARAM_FIELD(PA, rotationMag), -1, nullptr, "    rotation_mag      : ", true},
        {"translation", "where the flaw is moved to", U::Length,
         KEL_PARAM_FIELD(PA, translation), -1, nullptr, "    translation       : ", true},
        {"local_x_axis", "the flaw's local x axis", U::None,
         KEL_PARAM_FIELD(PA, localXAxis), -1, nullptr, "    local_x_axis      : ", true},
        {"local_y_axis", "the flaw's local y axis", U::None,
         KEL_PARAM_FIELD(PA, localYAxis), -1, nullptr, "    local_y_axis      : ", true},
        {"refinement_level", "the refinement level of the flaw's surface patches (1: none; each level more refines once more)",
         U::None,
         KEL_PARAM_FIELD(PA, refinementLevel), -1, nullptr, "    refinement_level  : ", false},
        {"ref_node", "the node the flaw is placed at", U::None,
         KEL_PARAM_FIELD(PA, refNode), kAnchorNode, nullptr, nullptr, false},
        {"node_id", "the node the flaw is placed at (other spelling)", U::None,
         KEL_PARAM_FIELD(PA, nodeId), kAnchorNode, nullptr, nullptr, false},
        {"anchor_node", "the node the flaw is placed at (other spelling)", U::None,
         KEL_PARAM_FIELD(PA, anchorNode), -1, nullptr, "    anchor_node       : ", true},
        {"anchor_normal", "align the flaw with the surface normal at the anchor node", U::None,
         KEL_PARAM_FIELD(PA, anchorNormal), -1, nullptr, "    anchor_normal     : ", true},
        {"bi_material_flag", "the flaw lies on a bi-material interface", U::None,
         KEL_PARAM_FIELD(PA, biMaterial), -1, nullptr, "    bi_material_flag  : ", true},
        {"bi_material_angle", "the angle of the bi-material interface", U::None,
         KEL_PARAM_FIELD(PA, biMaterialAngle), -1, nullptr, "    bi_material_angle : ", true},
        {"symmetry_flag", "the flaw lies on a symmetry surface", U::None,
         KEL_PARAM_FIELD(PA, symmetry), -1, nullptr, "    symmetry_flag     : ", true},
        {"symmetry_surf_name", "the name of the symmetry surface", U::None,
         KEL_PARAM_FIELD(PA, symmetrySurfName), -1, nullptr, "    symmetry_surf_name: ", true},
        {"symmetry_surf_type", "what the symmetry surface name names", U::None,
         KEL_PARAM_FIELD(PA, symmetrySurfType), -1, &kSymmetrySurfTypeWords,
         "    symmetry_surf_type: ", true},
        {"node_stress", "the stresses at the placement node", U::Stress,
         KEL_PARAM_FIELD(PA, nodeStress), -1, nullptr, "    node_stress       : ", false},
    };
    // Echo and record are separate choices in these rows: refinement_level and node_stress have a
    // label but are not recorded. A new row needs both settled, and its enumerator at the same
    // position in PlacementRow.
    return kRows;
}

}  // namespace KParams
