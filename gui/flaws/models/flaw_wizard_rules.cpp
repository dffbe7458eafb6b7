// The flaw wizard's page rules and final build as plain functions of its record.
#include "gui/flaws/models/flaw_wizard_rules.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ktools/fem/fem_model.hpp"

namespace FlawWizardRules {

namespace {

// Zero and negative values pass; this serves inputs whose sign is free, such as the void's
// semi-axes and the draft settings.
bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The finite check is there for plus infinity, which would pass `v > 0.0`; NaN fails either test.
bool AllPositive(std::initializer_list<double> values)
{
    for (double v : values)
        if (!(std::isfinite(v) && v > 0.0)) return false;
    return true;
}

// The positive check comes first, so the divisions by c and d below can't meet a zero.
bool RingValid(double a, double b, double c, double d)
{
    if (!AllPositive({a, b, c, d})) return false;
    if (!(c < a) || !(d < b)) return false;
    // Both ratios are strict: a = 5, b = 1 is refused, since 5 < 5 is false. The next line puts
    // the same bound on c and d.
    if (!(b / 5.0 < a && a < 5.0 * b)) return false;
    if (!(d / 5.0 < c && c < 5.0 * d)) return false;
    // The gap is measured against the smaller value. For a = 41, c = 40 it is 1/40 = 0.025 and
    // passes; a = 40.9 gives 0.0225 and fails.
    return (a - c) / c >= 0.025 && (b - d) / d >= 0.025;
}

// With r = 1.001 the bound on a is 3.01301, so a = 3 passes; with r = 1, a = 3.01 fails because
// the comparison is strict. b = r fails too.
bool CurvedEllipseValid(double a, double b, double r) { return AllPositive({a, b, r}) && a < 3.01 * r && b < r; }

// Relies on the parametric crack codes being consecutive, 0 to 7. The crack codes 8 and 9 lie
// outside the range and count as no shape page.
bool IsCrackShapePage(int shapeCode)
{
    return shapeCode >= FlawShape::kEllipseCrack && shapeCode <= FlawShape::kPartialCircleCrack;
}

}  // namespace

// BuildFlaw applies symmetry or the bi-material setting, never both, so a record with both set
// would lose the second without notice. This rule stops it at the page.
bool FlawTypeValid(const FlawWizardData& data)
{
    if (data.bimaterial.value && data.symmetric.value) return false;
    if (data.symmetric.value && data.flaw_type.value != 0) return false;
    return true;
}

// In the default branch `temp_type` keeps what an earlier choice left there, so it has a meaning
// only while `use_templates` is true.
void SetTemplateFlags(TemplateParams& params, int flawType)
{
    switch (flawType) {
    case 0:
        params.use_templates = true;
        params.temp_type = TemplateParams::CRACK;
        break;
    case 1:
        params.use_templates = true;
        params.temp_type = TemplateParams::NOTCH;
        break;
    default: params.use_templates = false; break;
    }
}

int FlawTypeNext(FlawWizardData& data)
{
    // Symmetry is tested first and returns before the template flags are written. The 3 lies just
    // past the flaw types 0 to 2, which serve as successor indices themselves.
    if (data.symmetric.value) {
        data.placement_changed = false;
        return 3;
    }
    SetTemplateFlags(data.template_params, data.flaw_type.value);
    return data.flaw_type.value;
}

// The shape code is used as the index unchanged, so the page's successor names must stand in the
// order of the crack codes.
int CrackTypeNext(const FlawWizardData& data) { return data.crack_type.value; }

int NotchTypeNext(const FlawWizardData& data)
{
    const int code = data.notch_type.value;
    // Subtracting the ellipse notch's code turns 12 into 1 and 15 into 4. Code 11 is outside the
    // test and reaches 0 through the last return.
    if (code >= FlawShape::kThroughNotch && code <= FlawShape::kCurvedEllipseNotch)
        return code - FlawShape::kEllipseNotch;
    return 0;
}

int VoidTypeNext(const FlawWizardData& data) { return data.void_type.value == FlawShape::kUserMeshVoid ? 1 : 0; }

// Reads the record without changing it, so it can be called after every edit. Each case looks only
// at its own page's struct; values left on other pages don't matter.
bool ShapePageValid(const FlawWizardData& data, int shapeCode)
{
    switch (shapeCode) {
    case FlawShape::kEllipseCrack: {
        const auto& s = data.ellipse_crack;
        return AllPositive({s.a.value, s.b.value});
    }
    case FlawShape::kThroughCrack: {
        const auto& s = data.through_crack;
        return AllPositive({s.a.value, s.b.value, s.c.value, s.d.value});
    }
    case FlawShape::kCenterCrack: {
        const auto& s = data.center_crack;
        return AllPositive({s.a.value, s.b.value, s.c.value, s.d.value, s.e.value, s.f.value, s.g.value});
    }
    case FlawShape::kLongCrack: {
        const auto& s = data.long_crack;
        // r may equal b but not exceed it; r = 1.01 with b = 1 is refused.
        return AllPositive({s.a.value, s.b.value, s.r.value}) && s.r.value <= s.b.value;
    }
    case FlawShape::kRingCrack: {
        const auto& s = data.ring_crack;
        return RingValid(s.a.value, s.b.value, s.c.value, s.d.value);
    }
    case FlawShape::kELongCrack: {
        const auto& s = data.elong_crack;
        return AllPositive({s.a.value, s.r.value});
    }
    case FlawShape::kCurvedEllipseCrack: {
        const auto& s = data.curved_ellipse_crack;
        return CurvedEllipseValid(s.a.value, s.b.value, s.r.value);
    }
    case FlawShape::kPartialCircleCrack: {
        const auto& s = data.partial_circle_crack;
        // Here `a` is an angle in degrees, and both ends of the range, 30 and 120, are allowed.
        return AllPositive({s.r.value}) && std::isfinite(s.a.value) && s.a.value >= 30.0 && s.a.value <= 120.0;
    }
    case FlawShape::kEllipseNotch: {
        const auto& s = data.ellipse_notch;
        // The draft settings are not fields of the page, but they reach the mesher too.
        return AllPositive({s.a.value, s.b.value, s.tip_radius.value}) &&
               AllFinite({s.draft_angle.value, s.draft_side.value});
    }
    case FlawShape::kThroughNotch: {
        const auto& s = data.through_notch;
        return AllPositive({s.a.value, s.b.value, s.c.value, s.d.value, s.tip_radius.value});
    }
    case FlawShape::kCenterNotch: {
        const auto& s = data.center_notch;
        return AllPositive(
            {s.a.value, s.b.value, s.c.value, s.d.value, s.e.value, s.f.value, s.g.value, s.tip_radius.value});
    }
    case FlawShape::kLongNotch: {
        const auto& s = data.long_notch;
        return AllPositive({s.a.value, s.b.value, s.r.value, s.tip_radius.value}) && s.r.value <= s.b.value;
    }
    case FlawShape::kCurvedEllipseNotch: {
        const auto& s = data.curved_ellipse_notch;
        return CurvedEllipseValid(s.a.value, s.b.value, s.r.value) && AllPositive({s.tip_radius.value});
    }
    case FlawShape::kEllipsoidVoid: {
        const auto& s = data.ellipsoid_void;
        // Only zero is refused, not a negative semi-axis: -1, 2, 3 is valid.
        return AllFinite({s.a.value, s.b.value, s.c.value}) && s.a.value != 0.0 && s.b.value != 0.0 &&
               s.c.value != 0.0;
    }
    default: return false;
    }
}

// Both quotients are tested so that the order of the sides doesn't matter: 1 by 15 asks at limit
// 10.01 just as 15 by 1 does.
bool HighAspect(double a, double b, double limit)
{
    // A NaN ratio compares false and never asks.
    return a / b >= limit || b / a >= limit;
}

// The thick ellipse notch also has an a and a b, but falls to the default and doesn't ask.
bool AsksAspectQuestion(const FlawWizardData& data, int shapeCode)
{
    switch (shapeCode) {
    case FlawShape::kEllipseCrack:
        return HighAspect(data.ellipse_crack.a.value, data.ellipse_crack.b.value, kEllipseAspectLimit);
    case FlawShape::kCurvedEllipseCrack:
        return HighAspect(data.curved_ellipse_crack.a.value, data.curved_ellipse_crack.b.value,
                          kCurvedEllipseAspectLimit);
    case FlawShape::kCurvedEllipseNotch:
        return HighAspect(data.curved_ellipse_notch.a.value, data.curved_ellipse_notch.b.value,
                          kCurvedEllipseAspectLimit);
    default: return false;
    }
}

int ShapeStayIndex(int shapeCode)
{
    switch (shapeCode) {
    case FlawShape::kEllipseCrack:
    case FlawShape::kCurvedEllipseCrack: return 2;
    case FlawShape::kCurvedEllipseNotch: return 1;
    default: return -1;
    }
}

int ShapePageNext(const FlawWizardData& data, int shapeCode, bool goOn)
{
    // Refusal is looked at before symmetry, so a symmetric ellipse crack refused by the user stays
    // on index 2. On a page with stay index -1 a false `goOn` has no effect and the normal
    // successor is chosen.
    if (!goOn && ShapeStayIndex(shapeCode) >= 0) return ShapeStayIndex(shapeCode);
    if (IsCrackShapePage(shapeCode)) return data.symmetric.value ? 1 : 0;
    return 0;
}

// Leaves `use_templates` alone; SetTemplateFlags sets that when the user leaves the flaw type
// page.
void SetNotchTemplate(FlawWizardData& data, int shapeCode)
{
    double tipRadius = 0.0;
    switch (shapeCode) {
    case FlawShape::kEllipseNotch: tipRadius = data.ellipse_notch.tip_radius.value; break;
    case FlawShape::kThroughNotch: tipRadius = data.through_notch.tip_radius.value; break;
    case FlawShape::kCenterNotch: tipRadius = data.center_notch.tip_radius.value; break;
    case FlawShape::kLongNotch: tipRadius = data.long_notch.tip_radius.value; break;
    case FlawShape::kCurvedEllipseNotch: tipRadius = data.curved_ellipse_notch.tip_radius.value; break;
    // Returns before `temp_type` is written, so a crack or void code can't turn the template into
    // a notch.
    default: return;
    }
    TemplateParams& params = data.template_params;
    params.temp_type = TemplateParams::NOTCH;
    params.notch_radius = tipRadius;
    // The other notches keep whatever draft angle and location the parameters already hold.
    if (shapeCode != FlawShape::kEllipseNotch) return;

    const auto& s = data.ellipse_notch;
    params.notch_draft_angle = s.draft_angle.value;
    const double side = s.draft_side.value;
    // The side is a number field read as a choice: 1.0 and 1.7 mean the short semi-axis; 0.0, 2.0
    // and NaN mean the long one.
    const bool shortSide = std::isfinite(side) && std::trunc(side) == 1.0;
    // With a = b the short choice takes b and the long choice takes a.
    const bool bIsShort = s.b.value <= s.a.value;
    // For a = 2, b = 1, b is the short one: the short choice gives b and 0.25, the long choice
    // gives a and 0.0. For a = 1, b = 2 the two results swap.
    const bool chosenIsB = shortSide ? bIsShort : !bIsShort;
    params.notch_draft_location = chosenIsB ? 0.25 : 0.0;
}

int FlawOrientNext(const FlawWizardData& data) { return data.flaw_type.value == 2 ? 1 : 0; }

bool PutFirstPlacement(FlawWizardData& data, bool fromFile)
{
    if (data.orientation_set) return false;
    // Raised before the Set calls, whose observers run at once: a call coming back from one of
    // them returns above instead of starting over.
    data.orientation_set = true;
    for (int i = 0; i < 3; ++i) {
        data.rotation_axis[i].Set(i);
        data.rotation_frame[i].Set(0);
        data.rotation_angle[i].Set(0.0);
        data.translation[i].Set(0.0);
        data.local_translation[i].Set(0.0);
    }
    data.local_x_axis = KTools::Vec3D(1.0, 0.0, 0.0);
    data.local_y_axis = KTools::Vec3D(0.0, 1.0, 0.0);
    data.show_node_numbers.Set(false);
    // For a flaw read from a file the value is left as it was, not set to false.
    if (!fromFile) data.flaw_shown.Set(true);
    data.show_flaw_axes.Set(false);
    data.refinement_level = 1;
    return true;
}

void BuildFlaw(FlawWizardData& data, const KTools::FemModel* model, const Msh3D::MeshParams& templatePageMesh,
               std::unique_ptr<FlawGeometry>& flaw, FlawOrient& orient, Msh3D::MeshParams& meshParams,
               int& refinementLevel)
{
    int level = data.refinement_level;
    // The cast gives null both when there is no current flaw and when it isn't parametric; the
    // record's level then stands alone.
    if (const auto* current = dynamic_cast<const ParametricFlaw*>(data.flaw.get()))
        level = std::max(level, current->division_factor);

    // The flaw is built in a local and handed over at the very end. If a build function throws,
    // none of the caller's outputs has been touched.
    std::unique_ptr<FlawGeometry> built;
    switch (data.flaw_type.value) {
    case 0: built = data.BuildCrack(); break;
    case 1: built = data.BuildNotch(); break;
    case 2: built = data.BuildVoid(); break;
    default: break;
    }

    // Only the three output types reach the flaw: any other value would be written to the flaw
    // file as a type no reader knows.
    const int output = data.sierra_output.value;
    // The range test needs the three enum values to stay consecutive, from WITH_TEMPLATE to
    // TEMPLATE_ONLY.
    const bool known = output >= TemplateParams::WITH_TEMPLATE && output <= TemplateParams::TEMPLATE_ONLY;
    // Written to the record before the flaw copies the parameters, so that both hold the same
    // output type.
    data.template_params.model_output_type =
        known ? static_cast<TemplateParams::ModelOutputType>(output) : TemplateParams::WITH_TEMPLATE;
    if (built) {
        built->template_params = data.template_params;
        if (data.symmetric.value) {
            // Any code other than 0 becomes 1. Symmetry comes before the bi-material branch, so it
            // wins if both are set.
            built->SetSymmetry(data.sym_surface_name, data.sym_surface_code != 0 ? 1 : 0);
        } else if (data.bimaterial.value) {
            built->bimaterial = true;
            built->bimaterial_angle = 0.0;
        }
        if (data.anchor_node > 0 && model != nullptr) {
            if (const auto* node = model->FindNode(data.anchor_node)) {
                // The three anchor lists are parallel: entry i of each belongs to the same node,
                // so they have to be appended together.
                built->anchor_nodes.Append(data.anchor_node);
                built->anchor_points.Append(node->position);
                built->anchor_normals.Append(data.anchor_flag);
            }
        }
        // Refers to the flaw's own copy of the parameters, so the record keeps the radii as they
        // were entered.
        KTools::List<double>& radii = built->template_params.radii;
        if (built->fronts.Count() > 1 && radii.Count() > 0) {
            // With three fronts, 0.5, 0.7, 0.9 become 0.5, 0.5, 0.5. An empty list is left empty,
            // since there is no first value to copy.
            const double first = radii[0];
            KTools::List<double> copies;
            for (int i = 0; i < built->fronts.Count(); ++i) copies.Append(first);
            radii = copies;
        }
    }

    // Placement, meshing parameters and level are handed out even when no flaw was built; the
    // caller tells that case by the null `flaw`.
    orient = data.GetOrient();
    meshParams = templatePageMesh;
    refinementLevel = level;
    flaw = std::move(built);
}

}  // namespace FlawWizardRules
