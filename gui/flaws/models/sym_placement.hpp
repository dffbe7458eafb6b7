#pragma once
// The placement of a crack on a symmetry surface of the model as plain functions of the wizard's
// record: the candidate surfaces (kept per model), the snapping of the plane normal onto a global
// axis, the rotations that turn the crack's own normal (its local z axis) onto the plane normal,
// the first placement at the middle of the surface and the axis choice of the free-coordinate
// solve (FlawPlacement::KeepOnSymPlane does the solve itself). Model units, angles in degrees.
#include <array>

#include "gui/flaws/models/flaw_placement.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class FemModel;
}  // namespace KTools

namespace SymPlacement {

/// A normal coefficient at least this large (in magnitude) snaps the normal onto its axis.
inline constexpr double kSnapLimit = 0.99985;
/// A plane coefficient below this magnitude counts as zero.
inline constexpr double kZeroCoefficient = 0.001;

/// The model's candidate symmetry surfaces (KTools::FemModel::FindSymmetrySurfaces), one entry
/// per candidate in the five parallel lists.
struct Candidates {
    KTools::List<KTools::Dict<int, int>> sets;  ///< node ids (keys)
    KTools::List<int> directions;
    KTools::List<KTools::Vec3D> normals;
    KTools::List<KTools::String> names;
    KTools::List<int> kinds;  ///< 0 a node set, 2 a surface of element faces

    int Count() const { return sets.Count(); }
};

/// The candidates of one model, computed on the first request for that model and kept: the
/// search walks every set of the model, and the page asks again on each showing.
class CandidateCache {
public:
    /// The candidates of `model` (none for null); computed again only for another model.
    const Candidates& For(const KTools::FemModel* model);
    /// How many times the model was searched (for the page's tests).
    int Searches() const { return searches_; }

private:
    const KTools::FemModel* model_ = nullptr;
    bool filled_ = false;
    int searches_ = 0;
    Candidates kept_;
};

/// The element-face codes (keys) of the model's surface set `name`: what the surface selection
/// takes for a candidate of kind 2. Empty when the model has no such set.
KTools::Dict<int, int> FaceCodesOf(const KTools::FemModel& model, const KTools::String& name);

/// Snaps the normal A, B, C of `plane` onto a global axis when one coefficient is at least
/// kSnapLimit in magnitude (A first, then B, then C) and returns `sym_plane_axis`: 0, 1, 2 for
/// +X, +Y, +Z, 4, 5, 6 for -X, -Y, -Z, 3 when the normal stays. D is not changed.
int SnapNormal(std::array<double, 4>& plane);

/// The nine rotation entries a placement records for the Reset of the symmetric page.
struct SavedRotations {
    std::array<int, 3> axis = {0, 1, 2};
    std::array<int, 3> frame = {0, 0, 0};
    std::array<double, 3> angle = {0.0, 0.0, 0.0};
};
/// The rotation entries as they stand in `data`.
SavedRotations CurrentRotations(const FlawWizardData& data);

/// Sets the rotations that turn the crack's local z axis onto the snapped normal of `sym_plane`
/// by `sym_plane_axis` (through Set, observers told) and returns the entries to save.
SavedRotations TurnOntoNormal(FlawWizardData& data);

/// The centre of the bounding box of the listed nodes of `model` (ids without a node skipped);
/// zero when none is found.
KTools::Vec3D SurfaceCentre(const KTools::FemModel& model, const KTools::List<int>& nodes);

/// For a user crack whose first patch normal (at 0.5, 0.5) makes a dot product below 0.01 with
/// `normal`: turns it over (boundary points and flags reversed, or the mesh handed again with the
/// reverse option). Returns whether it was turned.
bool TurnOverIfAway(FlawWizardData& data, const KTools::Vec3D& normal);

/// The first placement on the plane: normal snapped, D from the first surface node, the
/// translation at the surface centre projected onto the plane (a user crack keeps
/// `default_translation`), the rotations onto the normal, the display settings of a new
/// placement. Returns the rotations to save.
SavedRotations PlaceOnSymmetrySurface(FlawWizardData& data, const KTools::FemModel& model);

/// The set-up of a flaw read from a file on a given plane: normal snapped (D kept), no local
/// translation, global local axes, the display settings of a new placement.
void PrepareForPlane(FlawWizardData& data);

/// The "fixed global coordinate" of a keeper whose plane is set: with two zero coefficients the
/// axis of the other one; with one, `current`; otherwise 0 (X).
int FixedAxisFor(const FlawPlacement::SymPlaneKeeper& keeper, int current);

/// Whether `node` is one of the surface nodes (the anchor dialog's check).
bool IsSurfaceNode(const KTools::List<int>& nodes, int node);

}  // namespace SymPlacement
