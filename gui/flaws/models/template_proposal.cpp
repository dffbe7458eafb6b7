/*
 * Proposes template radii and derives notch values and refinement counts from the wizard's record,
 * writing most results straight back into it. Nothing is remembered between calls: the state
 * shared by these functions is the record's template_params, above all its radii list. For a
 * crack, ProposeCrack takes a length from ShapeRadius, halves it if InsideFrontLength finds too
 * few radii along the front, and stores it as the single radius. For a notch, the proposal, the
 * values written at Finish and the configuration dialog draw on the same NotchTipRadius.
 * TemplateValid and RaiseRefinementCount read the first radius, so a proposal has to come before
 * them.
 */
#include "gui/flaws/models/template_proposal.hpp"

#include <cmath>

#include "ktools/spatial/geo_search_tree.hpp"

namespace TemplateProposal {

namespace {

// A shape whose front is longer than this many times its mean front height gets no crack mouth
// coarsening: the coarsened mouth would run into the template along the long front.
constexpr double kLongFrontFactor = 14.5;

bool IsThickEllipseNotch(int code) { return code == FlawShape::kEllipseNotch; }
// The range test relies on the notch shape codes being consecutive, from the thick ellipse notch
// to the curved one.
bool IsWizardNotch(int code) { return code >= FlawShape::kEllipseNotch && code <= FlawShape::kCurvedEllipseNotch; }

}  // namespace

void PutStartingTemplate(TemplateParams& params)
{
    params.use_templates = true;
    params.temp_type = TemplateParams::CRACK;
    params.radius_type = TemplateParams::ABSOLUTE;
    // A new list replaces whatever was there, so one radius serves all fronts until more are
    // given.
    params.radii = KTools::List<double>{0.1};
    params.prog_ratio = 1.0;
    params.num_rings = 3;
    params.num_circ = 8;
    params.max_aspect = 2.0;
    params.simp_int = false;
    params.front_elem_type = TemplateParams::WEDGE;
    params.use_qrtr_points = true;
    params.constrained_front = true;
    params.tet_elems = false;
    params.notch_radius = 0.0;
}

double NotchTipRadius(const FlawWizardData& data, int notchType, bool& known)
{
    // The flag is needed because 0 is also a real answer: a notch shape can have a tip radius of
    // 0.
    known = true;
    switch (notchType) {
    case FlawShape::kEllipseNotch: return data.ellipse_notch.tip_radius.value;
    case FlawShape::kThroughNotch: return data.through_notch.tip_radius.value;
    case FlawShape::kCenterNotch: return data.center_notch.tip_radius.value;
    case FlawShape::kLongNotch: return data.long_notch.tip_radius.value;
    case FlawShape::kCurvedEllipseNotch: return data.curved_ellipse_notch.tip_radius.value;
    default: known = false; return 0.0;
    }
}

double ShapeRadius(const FlawWizardData& data, bool fromFile, Msh3D::MeshParams& meshParams)
{
    // Without a flaw the -1 passes through the minimums below unchanged, and ProposeCrack later
    // turns it into 0.
    double radius = data.flaw != nullptr ? data.flaw->CharLength() : -1.0;
    auto noCoarsening = [&meshParams]() { meshParams.do_coarsen_crack_mouth = false; };
    switch (data.crack_type.value) {
    case FlawShape::kThroughCrack: {
        const ThroughCrackDims& s = data.through_crack;
        radius = std::min(radius, s.d.value / 10.0);
        // The front length d is compared with the mean of the three heights. With a = b = c = 1
        // and d = 20, the radius is at most 2, and since 20 > 14.5 coarsening is switched off.
        if (s.d.value > kLongFrontFactor * (s.a.value + s.b.value + s.c.value) / 3.0) noCoarsening();
        break;
    }
    case FlawShape::kCenterCrack: {
        const CenterCrackDims& s = data.center_crack;
        radius = std::min(radius, s.g.value / 10.0);
        const double heights = s.a.value + s.b.value + s.c.value + s.d.value + s.e.value + s.f.value;
        if (s.g.value > kLongFrontFactor * heights / 6.0) noCoarsening();
        break;
    }
    case FlawShape::kLongCrack:
        if (data.long_crack.a.value > kLongFrontFactor * data.long_crack.b.value) noCoarsening();
        break;
    case FlawShape::kRingCrack: noCoarsening(); break;
    case FlawShape::kELongCrack:
        if (data.elong_crack.a.value > kLongFrontFactor * data.elong_crack.r.value) noCoarsening();
        break;
    case FlawShape::kUserPointsCrack: radius = data.user_template_radius; break;
    case FlawShape::kUserMeshCrack: radius = 0.1; break;
    // A file crack without usable file radii arrives here with fromFile false and keeps its
    // characteristic length.
    case FlawShape::kFileCrack:
        if (fromFile) radius = data.user_template_radius;
        break;
    default: break;
    }
    return radius;
}

double InsideFrontLength(const FlawGeometry& flaw, KTools::GeoSearchTree& tree)
{
    using PointType = KTools::GeoSearchTree::PointType;
    double length = 0.0;
    for (int f = 0; f < flaw.front_geometry.Count(); ++f) {
        const KTools::List<FrontGeomSegment>& segments = flaw.front_geometry[f];
        for (int s = 0; s < segments.Count(); ++s) {
            const KTools::CubicBezCurve curve = segments[s].frontCurve();
            const KTools::Vec3D start = curve.Evaluate(0.0);
            const KTools::Vec3D end = curve.Evaluate(1.0);
            // A segment with one end outside adds nothing, not even the part that lies inside. The
            // length added is the chord, so a curved segment counts for less than its arc.
            if (tree.ClassifyPoint(start, 0.0) == PointType::Inside && tree.ClassifyPoint(end, 0.0) == PointType::Inside)
                length += (end - start).Length();
        }
    }
    return length;
}

double HalveForFrontLength(double radius, double insideLength)
{
    // Written as negated comparisons so that NaN is turned away as well as zero and negative
    // values, before the division.
    if (!(radius > 0.0) || !(insideLength > 0.0)) return radius;
    // With radius 0.5 and length 4 the front holds 8 radii, so 0.25 is returned. With length 2 the
    // halved radius still holds only 8, but it is not halved again.
    return std::floor(insideLength / radius) < kMinRadiiAlongFront ? 0.5 * radius : radius;
}

double ProposeCrack(FlawWizardData& data, bool fromFile, Msh3D::MeshParams& meshParams, KTools::GeoSearchTree* tree)
{
    KTools::List<double>& radii = data.template_params.radii;
    // A file whose template holds no radius gives no radius to keep: the crack then gets a
    // proposal as one made here would.
    const bool keepFileRadii = fromFile && radii.Count() > 0;
    double radius = ShapeRadius(data, keepFileRadii, meshParams);
    if (tree != nullptr && data.placed_flaw != nullptr)
        radius = HalveForFrontLength(radius, InsideFrontLength(*data.placed_flaw, *tree));
    // When the file's radii are kept, the radius worked out above goes only to the field and the
    // stored list stays as loaded.
    if (!keepFileRadii) radii = KTools::List<double>{radius};
    double shown = radius;
    // An entry 0 exists on both paths: kept radii hold at least one, and otherwise one was just
    // stored. The check looks at the stored value, so a first file radius that is not positive
    // also clears the field.
    if (!(radii[0] > 0.0)) {
        radii[0] = 0.0;
        shown = 0.0;
    }
    return shown;
}

double ProposeNotch(FlawWizardData& data, bool fromFile)
{
    TemplateParams& params = data.template_params;
    // Emptying the list first makes the append below the only entry. An unknown notch code appends
    // nothing, and the answer is then 0.
    params.radii = KTools::List<double>();
    if (fromFile) {
        params.radii.Append(data.user_template_radius);
    } else {
        params.use_templates = true;
        bool known = false;
        const double tip = NotchTipRadius(data, data.notch_type.value, known);
        if (known) params.radii.Append(tip);
    }
    return params.radii.Count() > 0 ? params.radii[0] : 0.0;
}

void ProposeVoid(FlawWizardData& data)
{
    data.template_params.use_templates = false;
    data.template_params.radii = KTools::List<double>();
}

bool TemplateValid(const FlawWizardData& data)
{
    // A void has an empty radii list by design, so it must pass before the radius is asked for.
    if (data.flaw_type.value == 2) return true;
    const TemplateParams& params = data.template_params;
    if (params.temp_type != TemplateParams::CRACK && params.temp_type != TemplateParams::NOTCH) return true;
    return params.radii.Count() > 0 && params.radii[0] > 0.0;
}

void FinishNotchValues(FlawWizardData& data, bool fromFile)
{
    TemplateParams& params = data.template_params;
    const int notchType = data.notch_type.value;
    if (!fromFile) {
        if (data.flaw_type.value == 1) {
            bool known = false;
            params.notch_radius = NotchTipRadius(data, notchType, known);
            // An unknown shape code also gives 0 here and so ends up with the crack template.
            params.temp_type = params.notch_radius != 0.0 ? TemplateParams::NOTCH : TemplateParams::CRACK;
        } else {
            params.notch_radius = 0.0;
            params.temp_type = TemplateParams::CRACK;
        }
    }
    // This has to follow the block above, which may just have changed the template type it tests.
    if (params.temp_type != TemplateParams::NOTCH || !IsWizardNotch(notchType)) return;
    if (IsThickEllipseNotch(notchType)) {
        const EllipseNotchDims& s = data.ellipse_notch;
        params.notch_draft_angle = s.draft_angle.value;
        // The location depends on which half axis is larger: a = 2 and b = 1 give 0.25, while
        // equal axes give 0. For other draft sides the location already in the record stays.
        if (s.draft_side.value == 1.0) params.notch_draft_location = s.b.value >= s.a.value ? 0.0 : 0.25;
    } else {
        params.notch_draft_angle = 0.0;
        params.notch_draft_location = 0.0;
    }
}

int RefinementLevelsToAdd(int maxSlices, int flawType, int crackType)
{
    const bool throughOrCenter =
        flawType == 0 && (crackType == FlawShape::kThroughCrack || crackType == FlawShape::kCenterCrack);
    const int most = throughOrCenter ? 3 : 5;
    int levels = 0;
    for (int i = 0; i < most; ++i) {
        // The first pass divides by 1, so 8 slices already earn one level. 40 slices give 40, 20
        // and 10, then stop at 5, which makes three levels.
        if (static_cast<double>(maxSlices) / std::ldexp(1.0, i) < 8.0) break;
        ++levels;
    }
    return levels;
}

bool RaiseRefinementCount(FlawWizardData& data)
{
    // The cast gives null both for an empty pointer and for a flaw of another kind, so one test
    // covers both.
    auto* flaw = dynamic_cast<ParametricFlaw*>(data.flaw.get());
    if (flaw == nullptr || data.flaw_type.value != 0) return false;
    const KTools::List<double>& radii = data.template_params.radii;
    const int count = flaw->division_factor;
    // A count below 1 must leave here, since the count is the divisor further down.
    if (radii.Count() == 0 || count < 1) return false;
    const int crackType = data.crack_type.value;
    double limit = 0.0;
    if (crackType >= 0 && crackType <= FlawShape::kCurvedEllipseCrack)
        limit = 25.0 * radii[0];
    else if (crackType == FlawShape::kUserPointsCrack)
        limit = radii[0];
    else
        return false;
    // Each call takes a single step, so the caller repeats it until it answers false. With a first
    // radius of 0.1 the limit is 2.5: a mean patch area of 12 at count 4 gives 3 and raises the
    // count, and the same area at 5 gives 2.4 and stops.
    if (!(flaw->MeanPatchArea() / count > limit)) return false;
    flaw->division_factor = count + 1;
    return true;
}

int SmallRadiusPosition(KTools::List<double>& activationRadii, const KTools::List<double>& radii)
{
    // Entries already present are kept as the reference. A newly added one equals its own radius,
    // so it cannot trigger the warning on this call, and the lists are now long enough for the
    // loop below.
    for (int i = activationRadii.Count(); i < radii.Count(); ++i) activationRadii.Append(radii[i]);
    for (int i = 0; i < radii.Count(); ++i) {
        const double entry = activationRadii[i];
        // An activation radius of 1 is flagged at 0.005 and below but not at 0.006.
        if (entry > 0.0 && radii[i] > 0.0 && radii[i] <= entry * kSmallRadiusFraction) return i;
    }
    return -1;
}

double PreviewRadius(const KTools::List<double>& radii, int front)
{
    if (radii.Count() == 0) return 0.0;
    const double radius = front < radii.Count() ? radii[front] : radii[0];
    // NaN fails the comparison too and becomes 0, so such a front is not drawn.
    return radius > 0.0 ? radius : 0.0;
}

double CrackPreviewSections(const KTools::List<FrontGeomSegment>& segments, double firstRingFraction, double radius,
                            double maxAspect)
{
    const double step = firstRingFraction * radius * maxAspect;
    // Infinity exceeds any section limit it is compared with, so a step of zero, a negative one or
    // NaN counts as too many sections and not as none.
    if (!(step > 0.0)) return HUGE_VAL;
    double length = 0.0;
    for (const FrontGeomSegment& segment : segments) length += segment.frontCurve().Length(10);
    // With a first ring fraction of 1/3, radius 0.3 and aspect 2 the step is 0.2, so a front of
    // length 10 gives 50 sections. The result stays a double because a tiny step could overflow an
    // integer.
    return length / step;
}

// Testing against 0 and not 1 matters for negative odd counts, whose remainder is -1 in C++.
bool OddCircWarningDue(const TemplateParams& params, bool warned) { return !warned && params.num_circ % 2 != 0; }

double ConfigureNotchRadius(const FlawWizardData& data)
{
    const TemplateParams& params = data.template_params;
    if (data.flaw_type.value != 1) return params.notch_radius;
    bool known = false;
    const double tip = NotchTipRadius(data, data.notch_type.value, known);
    // An unknown shape answers 0, which is not negative, so the flag has to be tested as well as
    // the sign.
    return (!known || tip < 0.0) ? params.notch_radius : tip;
}

double ConfigureDraftAngleRadians(const FlawWizardData& data)
{
    const double degrees = IsThickEllipseNotch(data.notch_type.value) ? data.ellipse_notch.draft_angle.value : 0.0;
    return degrees * M_PI / 180.0;
}

}  // namespace TemplateProposal
