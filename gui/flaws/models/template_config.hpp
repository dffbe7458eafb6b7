#pragma once
// The values of the template configuration pages and of the meshing parameters page, free of any
// toolkit: loading them from TemplateParams and Msh3D::MeshParams, storing them back, the crack
// cross-section's ring radii and lines, and the notch cross-section with the checks that keep
// values the sizing cannot take away from it. The pages bind these values to their widgets.
#include <iosfwd>
#include <optional>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/notch_xc_mesh.hpp"
#include "mesh_common/template_params.hpp"

namespace TemplateConfig {

// ---- crack template ----

/// The crack page's values.
struct CrackValues {
    int num_rings = 3;
    int num_circ = 8;
    double prog_ratio = 1.0;
    double max_aspect = 2.0;
    int elem_kind = 0;   ///< 0 bricks and wedges, 2 tetrahedra
    int front_kind = 1;  ///< 1 wedges at the front, 0 collapsed bricks, 2 neither
    bool quarter_points = true;
    bool blunting = false;
    bool simple_int = false;
};

/// The page's values for `p`.
CrackValues LoadCrack(const TemplateParams& p);
/// Writes the values into `p`; fields the page does not show keep theirs.
void StoreCrack(const CrackValues& v, TemplateParams& p);
/// False exactly when bricks are chosen without a front element kind.
bool CrackValid(int elemKind, int frontKind);

/// Radii r_1 .. r_N of a unit template of N rings with progression q: r_N = 1, i / N when q is 1,
/// else (q^i - 1) / (q^N - 1). Empty for N below 1.
KTools::List<double> RingRadii(int numRings, double ratio);

/// The unit cross-section as polylines in the plane z = 0: one per ring, then the radial lines.
struct CrackSection {
    KTools::List<KTools::List<KTools::Vec3D>> rings;
    KTools::List<KTools::List<KTools::Vec3D>> radials;
};
/// The section for N rings, n elements round (half round when symmetric) and progression q.
/// Empty when N or n is below 1 or when the ring radii are not finite.
CrackSection CrackSectionLines(int numRings, int numCirc, double ratio, bool symmetric);

/// Most rings times elements round that a preview draws; a finer section is left undrawn. Far
/// above any template worth meshing, low enough that a redraw per typed value stays quick.
inline constexpr long long kMaxDrawnCells = 20000;

// ---- notch template ----

/// The notch page's requested values.
struct NotchValues {
    double circ_aspect = 1.0;
    double long_aspect = 2.0;
    int elem_kind = 0;  ///< 0 bricks (and wedges), 1 tetrahedra
    bool simple_int = false;
    int spec_mode = TemplateParams::NRING_AND_NARC;
    double radius_and_narc_radius = 0.0;
    int radius_and_narc_arc = 16;
    int nring_and_narc_rings = 3;
    int nring_and_narc_arc = 16;
    int nring_and_radius_rings = 3;
    double nring_and_radius_radius = 0.0;
};

/// The corrections of a fresh copy: at least 4 elements on the arc, at least 1 ring, and a total
/// radius not positive replaced by the outer radius that rings and arc give for `notchRadius`,
/// `draftAngle` and `circAspect` (left as it is when they give no section).
void PrepareNotchParams(TemplateParams& p, double notchRadius, double draftAngle, double circAspect);
/// The page's values for a prepared `p`.
NotchValues LoadNotch(const TemplateParams& p);
/// Writes the requested values into `p` (those of the chosen mode only).
void StoreNotch(const NotchValues& v, TemplateParams& p);

/// The corrections of a recompute, applied once: an aspect not positive becomes 1.0, rings below
/// 1 become 4, radii not positive become `totalRadius`. True when any value changed.
bool CorrectNotchRequest(NotchValues& v, double totalRadius);

/// The actual section that the (corrected) requested values give for tip radius `rho` and draft
/// angle `beta`, or none when the sizing cannot take them (a radius not positive, an angular
/// element size times the aspect of 2 or more, a count or radius out of range).
std::optional<NotchXCParams> NotchSection(double rho, double beta, const NotchValues& v);

/// More rings times arc steps than kMaxDrawnCells: a section the page sizes but does not mesh.
bool NotchSectionTooFine(const NotchXCParams& section);
/// The mesh of a section (`log` as the mesher's log stream), or none when it cannot be built or
/// is too fine to draw.
std::optional<NotchTempXCMesh> NotchSectionMesh(const NotchXCParams& section, std::ostream& log);

/// The outline of every element of `mesh`, each a closed polygon (last point back to the first)
/// in the plane z = 0.
KTools::List<KTools::List<KTools::Vec3D>> NotchMeshOutlines(const NotchTempXCMesh& mesh, const NotchXCParams& section);

// ---- meshing parameters ----

/// The meshing parameters page's values.
struct MeshParamsValues {
    int max_elems = 0;
    double surf_refine_bdry = 0.0;
    double surf_near_bdry = 0.0;
    bool all_planar = false;
    bool smoothing = false;
    bool coarsen_mouth = false;
    bool proximity_refine = false;
    bool not_coarsen_uncracked = false;
    int vol_restarts = 0;
    int volume_mesher = 0;
    bool write_files_only = false;
    KTools::String ansys_exe;
    KTools::String ansys_license;
    KTools::String abaqus_exe;
    bool fill_inclusions = false;
    int fill_material = -1;  ///< index into the material names
};

/// The values for `p` over the model's material names (in list order): the fill material is the
/// last name equal to the inclusion name, else the last index (-1 for no materials).
MeshParamsValues LoadMeshParams(const Msh3D::MeshParams& p, const KTools::List<KTools::String>& materials);
/// Writes the values into `p`. The mesher only when it is 0, 1 or 2; the inclusion name from the
/// list (a negative index counts from the end) when filling is on, else empty. With filling on
/// and no list entry at the index, `keptInclusion` (the name the values were loaded from).
void StoreMeshParams(const MeshParamsValues& v, const KTools::List<KTools::String>& materials,
                     const KTools::String& keptInclusion, Msh3D::MeshParams& p);

}  // namespace TemplateConfig
