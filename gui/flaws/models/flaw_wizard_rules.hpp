#pragma once
// The flaw wizard's page rules as plain functions of its record, free of any GUI toolkit: whether
// a page lets the user go on (IsValid), which successor a page chooses (NextPage, an index into
// the page's successor names), the template settings the type and notch pages write, and the
// final build of the flaw with its placement. The toolkit pages only bind, observe and call
// these. Model units, angles in degrees.
#include <memory>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"

namespace KTools {
class FemModel;
}

namespace FlawWizardRules {

// --- "FlawType" and the three shape type pages --------------------------------------------

/// False when `symmetric` is set together with `bimaterial`, or with a flaw type other than a
/// crack; true otherwise.
bool FlawTypeValid(const FlawWizardData& data);
/// The template flags of a flaw type: crack use templates and template type crack, notch use
/// templates and template type notch, anything else templates off (the type is left).
void SetTemplateFlags(TemplateParams& params, int flawType);
/// With `symmetric` set: clears `placement_changed` and returns 3 ("SymSurf"), leaving the
/// template parameters. Else sets the template flags of `flaw_type` and returns `flaw_type`.
int FlawTypeNext(FlawWizardData& data);
/// `crack_type`.
int CrackTypeNext(const FlawWizardData& data);
/// 1, 2, 3, 4 for `notch_type` 12, 13, 14, 15; 0 for any other value ("TEParams").
int NotchTypeNext(const FlawWizardData& data);
/// 1 ("UVParams") for `void_type` 16, else 0 ("SParams").
int VoidTypeNext(const FlawWizardData& data);

// --- The shape parameter pages (shape codes 0 to 7 and 10 to 15) ---------------------------

/// Aspect ratios from which the ellipse crack page asks its question, and the curved ellipse
/// crack and notch pages ask theirs.
inline constexpr double kEllipseAspectLimit = 10.01;
inline constexpr double kCurvedEllipseAspectLimit = 20.01;

/// The IsValid rule of the shape page of `shapeCode`. Every value the rule reads must also be
/// finite, so that no infinity or NaN typed into a field reaches the mesher. A code without a
/// parametric shape page (8, 9, 16 and codes outside the numbering) gives false.
bool ShapePageValid(const FlawWizardData& data, int shapeCode);
/// Whether a/b or b/a is at least `limit`, so that the high aspect ratio question must be asked.
/// A zero side makes the ratio infinite and asks; a NaN ratio never asks (neither passes
/// IsValid, so the pages never put the question for them).
bool HighAspect(double a, double b, double limit);
/// Whether the page of `shapeCode` must ask the high aspect ratio question before going on:
/// the ellipse crack (limit 10.01), the curved ellipse crack and notch (20.01) on their own a
/// and b; every other page never asks.
bool AsksAspectQuestion(const FlawWizardData& data, int shapeCode);
/// The successor index of the page that keeps it shown after the user refused to go on: 2 on
/// "EParams" and "CeParams", 1 on "TCeParams", -1 on a page that never asks (the third
/// successor of "PcParams" is never chosen).
int ShapeStayIndex(int shapeCode);
/// NextPage of the shape page of `shapeCode`. `goOn` false (the user answered No to the aspect
/// question) gives the stay index; else a crack page gives 1 ("SymOrient") when `symmetric` is
/// set and 0 ("FlawOrient") otherwise, and a notch or void page 0.
int ShapePageNext(const FlawWizardData& data, int shapeCode, bool goOn);

/// The notch template of a notch page: template type notch and the page's tip radius as notch
/// radius; the thick ellipse notch page (11) also sets the draft angle and the draft location,
/// 0.25 when the chosen semi-axis is b and 0.0 when it is a (the chosen one is the shorter when
/// the draft side truncates to 1, else the longer; with a = b short takes b and long takes a).
/// Nothing else changes; a code other than 11 to 15 changes nothing.
void SetNotchTemplate(FlawWizardData& data, int shapeCode);

// --- "FlawOrient" ----------------------------------------------------------------------------

/// 1 (finish) for a void, else 0 ("Templates").
int FlawOrientNext(const FlawWizardData& data);

/// The placement's first values, put in once per wizard the first time the orientation page is
/// shown (later calls change nothing, so going Back and forward keeps the user's placement):
/// rotations about X, Y and Z in the global frame by 0 degrees, no translation, local axes
/// (1,0,0) and (0,1,0), no node numbers, no flaw axes, the flaw shown unless it was read from a
/// file, refinement level 1. Returns whether it put them in.
bool PutFirstPlacement(FlawWizardData& data, bool fromFile);

// --- The final build -------------------------------------------------------------------------

/// The wizard's final build after a finished run: the refinement level (the larger of
/// `refinement_level` and the refinement count of the current `flaw`), the flaw built afresh by
/// `flaw_type` (none for a type other than 0, 1 and 2) with `template_params` (its model output
/// type set to `sierra_output`), its symmetry or bi-material settings, the anchor node when
/// `model` holds it (the node id greater than 0), one template radius per front copied from the
/// first when there are several fronts, the placement from GetOrient and a copy of the template
/// page's meshing parameters. `model` may be null (no anchor). Whatever building throws passes
/// to the caller, with the outputs then unchanged.
void BuildFlaw(FlawWizardData& data, const KTools::FemModel* model, const Msh3D::MeshParams& templatePageMesh,
               std::unique_ptr<FlawGeometry>& flaw, FlawOrient& orient, Msh3D::MeshParams& meshParams,
               int& refinementLevel);

}  // namespace FlawWizardRules
