#pragma once
// The template page's rules as plain functions of the wizard's record, free of any GUI toolkit:
// the template radius proposed for a crack from its shape and the model (the front length that
// lies inside the model halves it once when the template would be too coarse along it), the
// crack mouth coarsening it switches off, the notch and void templates, the page's validity, the
// notch values written at Finish, the surface refinement raised by the template's slice count,
// and the two warnings of the template preview. The page binds, observes and calls these.
// Model units, angles in degrees unless a name says radians.
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/base/list.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"

namespace KTools {
class GeoSearchTree;
}

namespace TemplateProposal {

/// Below this many template radii along the inside front length the proposal is halved once.
inline constexpr int kMinRadiiAlongFront = 15;
/// A radius at most this fraction of the one proposed on entry draws the small radius warning.
inline constexpr double kSmallRadiusFraction = 1.0 / 200.0;

/// The starting template the page puts into the record when it is built: templates on, crack
/// type, absolute radius 0.1, progression 1, 3 rings, 8 circumferential elements, aspect 2,
/// no simplified integration, wedge front elements, quarter points, constrained front, no tets,
/// notch radius 0. Every other field is left.
void PutStartingTemplate(TemplateParams& params);

/// The tip radius of notch shape `notchType` (11 to 15) from its page's values; `known` is false
/// (and 0 is answered) for any other code.
double NotchTipRadius(const FlawWizardData& data, int notchType, bool& known);

/// The radius a crack's shape proposes: the characteristic length of `flaw` (-1 without one)
/// limited or replaced as `crack_type` asks (through: d / 10; center: g / 10; user points:
/// `user_template_radius`; user mesh: 0.1; a file crack: `user_template_radius` when
/// `fromFile`). Where the shape's front is long against its size, crack mouth coarsening of
/// `meshParams` is switched off; nothing here switches it on.
double ShapeRadius(const FlawWizardData& data, bool fromFile, Msh3D::MeshParams& meshParams);

/// The summed straight length (end to end) of the front segments of `flaw` whose two ends both
/// lie inside the model, by the tree's point classification with tolerance 0.
double InsideFrontLength(const FlawGeometry& flaw, KTools::GeoSearchTree& tree);

/// `radius` halved once when the inside front length is positive and holds fewer than
/// kMinRadiiAlongFront whole radii; else unchanged. A radius that is not positive is returned
/// as it is (there is nothing to count along the front).
double HalveForFrontLength(double radius, double insideLength);

/// Activate for a crack: the shape radius, halved by the inside front length of `placed_flaw`
/// when `tree` is given, made the single template radius (unless `fromFile`, whose radii stay),
/// with a first radius that is not positive set to 0. A file crack whose template holds no
/// radius is proposed for as a crack made here. Answers the value for the radius field.
double ProposeCrack(FlawWizardData& data, bool fromFile, Msh3D::MeshParams& meshParams, KTools::GeoSearchTree* tree);

/// Activate for a notch: the single radius `user_template_radius` when `fromFile`, else
/// templates on and the tip radius of `notch_type` (no radius for another code). Answers the
/// value for the radius field: the first radius, or 0 without one.
double ProposeNotch(FlawWizardData& data, bool fromFile);

/// Activate for a void: templates off and no radius.
void ProposeVoid(FlawWizardData& data);

/// Finish is allowed: always for a void; otherwise when the first template radius exists and is
/// greater than 0.
bool TemplateValid(const FlawWizardData& data);

/// The notch values written at Finish (before the template is copied into the flaw): unless
/// `fromFile`, the notch radius and template type from the notch shape (a crack or a notch of
/// tip radius 0 finishes with a crack template); for a notch made here the draft angle and
/// location (the thick ellipse notch's own, others 0). A file notch keeps its draft values.
void FinishNotchValues(FlawWizardData& data, bool fromFile);

/// The surface refinement levels to add for `maxSlices` template slices per front segment: one
/// per halving that still leaves at least 8 slices, at most 3 for a through or center crack
/// and 5 otherwise.
int RefinementLevelsToAdd(int maxSlices, int flawType, int crackType);

/// One step of the unplaced flaw's refinement count when its mean patch area per count is large
/// against the first template radius (25 times it for crack shapes 0 to 6, once it for a user
/// points crack). Answers whether it raised the count; other flaws, a flaw without a count and
/// a template without a radius are left alone.
bool RaiseRefinementCount(FlawWizardData& data);

/// Extends `activationRadii` by the radii beyond its length, then answers the first position at
/// which both the activation radius and the template radius are positive and the template radius
/// is at most kSmallRadiusFraction of the activation radius; -1 when there is none.
int SmallRadiusPosition(KTools::List<double>& activationRadii, const KTools::List<double>& radii);

/// The radius the template preview draws front `front` with: the front's own radius, the first
/// when there are fewer radii than fronts; 0 when there is none (the front is not drawn then,
/// nor with a radius that is not positive).
double PreviewRadius(const KTools::List<double>& radii, int front);

/// The most cross-sections a crack template preview is built with. A radius typed far below
/// the front's size would otherwise make the preview build (and draw) millions of sections and
/// overflow their count; such a template is not drawn, its slice count still counts.
inline constexpr double kMaxPreviewSections = 20000.0;
/// The cross-sections a crack template puts along `segments`: their length over the section step
/// `firstRingFraction` x `radius` x `maxAspect`; infinite for a step that is not positive.
double CrackPreviewSections(const KTools::List<FrontGeomSegment>& segments, double firstRingFraction, double radius,
                            double maxAspect);

/// The M-integral warning is due: an odd number of circumferential elements, not yet warned.
bool OddCircWarningDue(const TemplateParams& params, bool warned);

/// The notch radius the template configuration dialog starts from: the tip radius of the notch
/// shape for a notch made here (the template's notch radius when that tip radius is negative or
/// the shape is not known), the template's notch radius otherwise.
double ConfigureNotchRadius(const FlawWizardData& data);
/// The draft angle in radians the configuration dialog starts from: the thick ellipse notch's,
/// else 0.
double ConfigureDraftAngleRadians(const FlawWizardData& data);

}  // namespace TemplateProposal
