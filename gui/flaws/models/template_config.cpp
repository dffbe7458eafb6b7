/*
 * Copies template and meshing parameters into plain page values and back, and computes the
 * cross-section previews from such values. The load and store functions are pairs: a load may fold
 * several stored settings into one page choice, and the matching store unfolds it, leaving some
 * fields as they were. For a notch, PrepareNotchParams comes before LoadNotch, and
 * CorrectNotchRequest before NotchSection, whose result feeds NotchSectionMesh and then
 * NotchMeshOutlines. Previews share the limit kMaxDrawnCells. Input that cannot be sized gives an
 * empty result instead of an exception for the errors caught here.
 */
#include "gui/flaws/models/template_config.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TemplateConfig {

namespace {

constexpr double kPi = std::numbers::pi;

// NaN fails the comparison and infinity fails isfinite, so both are rejected along with zero and
// negative values.
bool Positive(double value) { return value > 0.0 && std::isfinite(value); }

}  // namespace

// Tetrahedra override the stored front settings. For bricks, `constrained_front` decides between
// two exclusive states: constrained shows the stored quarter-point flag, unconstrained shows
// blunting with quarter points off, even if the stored flag is on.
CrackValues LoadCrack(const TemplateParams& p)
{
    CrackValues v;
    v.num_rings = p.num_rings;
    v.num_circ = p.num_circ;
    v.prog_ratio = p.prog_ratio;
    v.max_aspect = p.max_aspect;
    if (p.tet_elems) {
        v.elem_kind = 2;
        v.front_kind = 2;
        v.quarter_points = false;
        v.blunting = false;
    } else {
        v.elem_kind = 0;
        v.front_kind = p.front_elem_type == TemplateParams::COLLAPSED_BRICK ? 0 : 1;
        if (p.constrained_front) {
            v.blunting = false;
            v.quarter_points = p.use_qrtr_points;
        } else {
            v.blunting = true;
            v.quarter_points = false;
        }
    }
    v.simple_int = p.simp_int;
    return v;
}

// The tetrahedral branch writes a fixed set of front settings and ignores the page's front
// choices. `constrained_front` is written for tetrahedra and collapsed bricks; with wedges it
// keeps the value it had.
void StoreCrack(const CrackValues& v, TemplateParams& p)
{
    p.num_rings = v.num_rings;
    p.num_circ = v.num_circ;
    p.prog_ratio = v.prog_ratio;
    p.max_aspect = v.max_aspect;
    if (v.elem_kind == 2) {
        p.constrained_front = true;
        p.tet_elems = true;
        p.front_elem_type = TemplateParams::TET;
        p.use_qrtr_points = false;
    } else {
        p.tet_elems = false;
        if (v.front_kind != 0) {
            p.front_elem_type = TemplateParams::WEDGE;
            p.use_qrtr_points = v.quarter_points;
        } else {
            p.front_elem_type = TemplateParams::COLLAPSED_BRICK;
            // Blunting wins over quarter points, so the two are never stored together for
            // collapsed bricks. This matches LoadCrack, which shows quarter points only on a
            // constrained front.
            p.use_qrtr_points = v.blunting ? false : v.quarter_points;
            p.constrained_front = !v.blunting;
        }
    }
    p.simp_int = v.simple_int;
}

// Front kind 2 is fine with tetrahedra but not with bricks: (2, 2) is valid and (0, 2) is not.
bool CrackValid(int elemKind, int frontKind) { return !(elemKind == 0 && frontKind != 0 && frontKind != 1); }

KTools::List<double> RingRadii(int numRings, double ratio)
{
    KTools::List<double> radii;
    if (numRings < 1) return radii;
    // a (1 + q + ... + q^(i-1)) with a = (q - 1) / (q^N - 1), summed term by term.
    const double a = ratio == 1.0 ? 0.0 : (ratio - 1.0) / (std::pow(ratio, numRings) - 1.0);
    // For 3 rings and a ratio of 2, a is 1 / 7 and the sums run 1, 3, 7, giving radii 1/7, 3/7 and
    // 1. A ratio of 1 would make a 0 / 0, so it is handled apart with evenly spaced rings.
    double sum = 0.0;
    double term = 1.0;
    for (int i = 1; i <= numRings; ++i) {
        sum += term;
        term *= ratio;
        // The last radius is written as exactly 1.0, so rounding in the sum cannot move the outer
        // ring.
        if (i == numRings)
            radii.Append(1.0);
        else if (ratio == 1.0)
            radii.Append(static_cast<double>(i) / numRings);
        else
            radii.Append(a * sum);
    }
    return radii;
}

CrackSection CrackSectionLines(int numRings, int numCirc, double ratio, bool symmetric)
{
    CrackSection section;
    if (numRings < 1 || numCirc < 1) return section;
    // The product is formed in long long because two large int counts could overflow. The test
    // comes before RingRadii so that a huge ring count does not build a list first.
    if (static_cast<long long>(numRings) * numCirc > kMaxDrawnCells) return section;
    const KTools::List<double> radii = RingRadii(numRings, ratio);
    // A ratio of -1 with two rings, for instance, makes q^N - 1 zero and the first radius
    // infinite; such a section is returned empty.
    for (int i = 0; i < radii.Count(); ++i)
        if (!std::isfinite(radii[i])) return section;
    // Angles start at -pi, on the negative x axis, and increase with j. With 8 elements a full
    // section steps by 45 degrees, so j = 2 lies at (0, -r). A symmetric one steps by 22.5 degrees
    // and ends at j = 8 on the positive x axis, covering the half with y below zero.
    const double step = symmetric ? kPi / numCirc : 2.0 * kPi / numCirc;
    auto at = [step](double r, int j) {
        const double t = j * step - kPi;
        return KTools::Vec3D(r * std::cos(t), r * std::sin(t), 0.0);
    };
    for (int i = 0; i < radii.Count(); ++i) {
        KTools::List<KTools::Vec3D> ring;
        // The start point is written out instead of computed, since the sine of -pi in floating
        // point is not exactly zero. Each ring then has numCirc + 1 points, and a full ring comes
        // back to its start up to rounding.
        ring.Append(KTools::Vec3D(-radii[i], 0.0, 0.0));
        for (int j = 1; j <= numCirc; ++j) ring.Append(at(radii[i], j));
        section.rings.Append(ring);
    }
    // No radial is made for j = 0. In a full section j = numCirc would fall on that same negative
    // x direction, so 8 elements give 7 radials; in a half section it is the positive x axis and
    // is included.
    const int last = symmetric ? numCirc : numCirc - 1;
    for (int j = 1; j <= last; ++j) {
        KTools::List<KTools::Vec3D> line;
        line.Append(KTools::Vec3D(0.0, 0.0, 0.0));
        for (int i = 0; i < radii.Count(); ++i) line.Append(at(radii[i], j));
        section.radials.Append(line);
    }
    return section;
}

void PrepareNotchParams(TemplateParams& p, double notchRadius, double draftAngle, double circAspect)
{
    // Both counts are raised first because the radius below is computed from them.
    if (p.notch_num_on_arc < 4) p.notch_num_on_arc = 4;
    if (p.notch_num_rings <= 0) p.notch_num_rings = 1;
    // The negated comparison also catches NaN. If the sizing throws RangeError, the assignment
    // never happens and the old radius remains.
    if (!(p.notch_total_radius > 0.0)) {
        try {
            p.notch_total_radius =
                NotchXCParams::FromRingsAndArc(notchRadius, draftAngle, circAspect, p.notch_num_rings,
                                               p.notch_num_on_arc)
                    .total_radius;
        } catch (const NotchXCParams::RangeError&) {
            // No section for these values: the radius stays as it came, and the page shows none.
        }
    }
}

// Each stored count or radius is copied into both modes that use it, so switching the mode on the
// page starts from the same numbers. The longitudinal aspect is `max_aspect`, the field the crack
// page also loads and stores.
NotchValues LoadNotch(const TemplateParams& p)
{
    NotchValues v;
    v.elem_kind = p.tet_elems ? 1 : 0;
    v.simple_int = p.simp_int;
    v.radius_and_narc_arc = p.notch_num_on_arc;
    v.nring_and_narc_arc = p.notch_num_on_arc;
    v.nring_and_narc_rings = p.notch_num_rings;
    v.nring_and_radius_rings = p.notch_num_rings;
    v.radius_and_narc_radius = p.notch_total_radius;
    v.nring_and_radius_radius = p.notch_total_radius;
    v.spec_mode = p.notch_param_type;
    v.circ_aspect = p.notch_elem_aspect;
    v.long_aspect = p.max_aspect;
    return v;
}

void StoreNotch(const NotchValues& v, TemplateParams& p)
{
    p.notch_elem_aspect = v.circ_aspect;
    p.max_aspect = v.long_aspect;
    p.tet_elems = v.elem_kind == 1;
    p.simp_int = v.simple_int;
    // Only the two quantities that define the chosen mode are written; the third keeps its old
    // value, such as the ring count in RADIUS_AND_NARC. An unknown mode leaves the mode, counts
    // and radius alone, though the aspects and flags above are already stored.
    switch (v.spec_mode) {
    case TemplateParams::RADIUS_AND_NARC:
        p.notch_param_type = TemplateParams::RADIUS_AND_NARC;
        p.notch_total_radius = v.radius_and_narc_radius;
        p.notch_num_on_arc = v.radius_and_narc_arc;
        break;
    case TemplateParams::NRING_AND_NARC:
        p.notch_param_type = TemplateParams::NRING_AND_NARC;
        p.notch_num_rings = v.nring_and_narc_rings;
        p.notch_num_on_arc = v.nring_and_narc_arc;
        break;
    case TemplateParams::NRING_AND_RADIUS:
        p.notch_param_type = TemplateParams::NRING_AND_RADIUS;
        p.notch_num_rings = v.nring_and_radius_rings;
        p.notch_total_radius = v.nring_and_radius_radius;
        break;
    default:
        break;
    }
}

bool CorrectNotchRequest(NotchValues& v, double totalRadius)
{
    bool changed = false;
    auto fixRadius = [&](double& r) {
        // The second condition keeps a radius of 0 with a `totalRadius` of 0 from being reported
        // as a change, since the replacement would alter nothing.
        if (!(r > 0.0) && r != totalRadius) {
            r = totalRadius;
            changed = true;
        }
    };
    auto fixRings = [&](int& n) {
        if (n < 1) {
            n = 4;
            changed = true;
        }
    };
    if (!(v.circ_aspect > 0.0)) {
        v.circ_aspect = 1.0;
        changed = true;
    }
    // Only the fields of the chosen mode are corrected, so a bad value in another mode stays and
    // does not count as a change. The arc count is not touched here; NotchSection applies its
    // minimum.
    if (v.spec_mode == TemplateParams::RADIUS_AND_NARC) {
        fixRadius(v.radius_and_narc_radius);
    } else if (v.spec_mode == TemplateParams::NRING_AND_NARC) {
        fixRings(v.nring_and_narc_rings);
    } else {
        fixRings(v.nring_and_radius_rings);
        fixRadius(v.nring_and_radius_radius);
    }
    return changed;
}

std::optional<NotchXCParams> NotchSection(double rho, double beta, const NotchValues& v)
{
    if (!Positive(rho)) return std::nullopt;
    try {
        NotchXCParams s;
        // An arc count below 4 is raised only for the call, and the request keeps what was typed.
        // Any mode other than the first two is sized from rings and radius.
        if (v.spec_mode == TemplateParams::RADIUS_AND_NARC)
            s = NotchXCParams::FromRadiusAndArc(rho, beta, v.circ_aspect, v.radius_and_narc_radius,
                                                std::max(v.radius_and_narc_arc, 4));
        else if (v.spec_mode == TemplateParams::NRING_AND_NARC)
            s = NotchXCParams::FromRingsAndArc(rho, beta, v.circ_aspect, v.nring_and_narc_rings,
                                               std::max(v.nring_and_narc_arc, 4));
        else
            s = NotchXCParams::FromRingsAndRadius(rho, beta, v.circ_aspect, v.nring_and_radius_rings,
                                                  v.nring_and_radius_radius);
        // A ratio that overflows over many rings gives no drawable section either.
        if (!Positive(s.total_radius) || !Positive(s.ratio)) return std::nullopt;
        return s;
    } catch (const NotchXCParams::RangeError&) {
        return std::nullopt;
    }
}

bool NotchSectionTooFine(const NotchXCParams& section)
{
    // The cast comes before the multiplication to avoid int overflow. Exactly kMaxDrawnCells is
    // still drawn.
    return static_cast<long long>(section.num_rings) * section.num_on_arc > kMaxDrawnCells;
}

std::optional<NotchTempXCMesh> NotchSectionMesh(const NotchXCParams& section, std::ostream& log)
{
    // The size test runs first, so no time is spent building a mesh that would not be drawn.
    if (NotchSectionTooFine(section)) return std::nullopt;
    try {
        return NotchTempXCMesh::Build(section, log);
    } catch (const NotchTempXCMesh::BuildError&) {
        return std::nullopt;
    }
}

KTools::List<KTools::List<KTools::Vec3D>> NotchMeshOutlines(const NotchTempXCMesh& mesh, const NotchXCParams& section)
{
    KTools::List<KTools::List<KTools::Vec3D>> outlines;
    for (int b = 0; b < mesh.NumBands(); ++b) {
        const NotchTempXCMesh::Band& band = mesh.GetBand(b);
        for (int e = 0; e < band.Count(); ++e) {
            const NotchTempXCMesh::Element& elem = band[e];
            // Skipping an element without nodes is also needed for the loop below, which would
            // otherwise take a remainder by zero.
            if (elem.Count() == 0) continue;
            KTools::List<KTools::Vec3D> polygon;
            // The loop runs one step past the last node and the remainder wraps it to the first,
            // so a four-node element gives five points.
            for (int k = 0; k <= elem.Count(); ++k) {
                const NotchXCParams::Point2 q = mesh.NodePosition(elem[k % elem.Count()], section);
                polygon.Append(KTools::Vec3D(q[0], q[1], 0.0));
            }
            outlines.Append(polygon);
        }
    }
    return outlines;
}

MeshParamsValues LoadMeshParams(const Msh3D::MeshParams& p, const KTools::List<KTools::String>& materials)
{
    MeshParamsValues v;
    v.max_elems = p.max_generated_elems;
    v.surf_refine_bdry = p.surf_ref_bdry_factor;
    v.surf_near_bdry = p.surf_near_bdry_factor;
    v.all_planar = p.do_all_planar_surf_mesh;
    v.smoothing = p.do_3d_surface_smoothing;
    v.coarsen_mouth = p.do_coarsen_crack_mouth;
    v.proximity_refine = p.do_crack_proximity_refine;
    v.not_coarsen_uncracked = p.do_not_coarsen_uncracked;
    v.vol_restarts = p.max_vol_restarts;
    v.volume_mesher = p.volume_meshing;
    v.write_files_only = p.write_files_only;
    v.ansys_exe = p.ansys_executable;
    v.ansys_license = p.ansys_license;
    v.abaqus_exe = p.abaqus_executable;
    v.fill_inclusions = !p.inclusion_mat_name.IsEmpty();
    // The loop does not stop at a match, so a later duplicate wins: the names A, B, A with
    // inclusion A give index 2.
    int match = -1;
    for (int i = 0; i < materials.Count(); ++i)
        if (materials[i] == p.inclusion_mat_name) match = i;
    v.fill_material = match >= 0 ? match : materials.Count() - 1;
    return v;
}

void StoreMeshParams(const MeshParamsValues& v, const KTools::List<KTools::String>& materials,
                     const KTools::String& keptInclusion, Msh3D::MeshParams& p)
{
    p.max_generated_elems = v.max_elems;
    p.surf_ref_bdry_factor = v.surf_refine_bdry;
    p.surf_near_bdry_factor = v.surf_near_bdry;
    p.do_all_planar_surf_mesh = v.all_planar;
    p.do_3d_surface_smoothing = v.smoothing;
    p.do_coarsen_crack_mouth = v.coarsen_mouth;
    p.do_crack_proximity_refine = v.proximity_refine;
    p.do_not_coarsen_uncracked = v.not_coarsen_uncracked;
    p.max_vol_restarts = v.vol_restarts;
    // Another value leaves the mesher already in `p` unchanged.
    if (v.volume_mesher >= 0 && v.volume_mesher <= 2) p.volume_meshing = v.volume_mesher;
    p.write_files_only = v.write_files_only;
    p.ansys_executable = v.ansys_exe;
    p.ansys_license = v.ansys_license;
    p.abaqus_executable = v.abaqus_exe;
    if (!v.fill_inclusions) {
        p.inclusion_mat_name = KTools::String();
    } else {
        const int n = materials.Count();
        // With three materials, -1 becomes index 2. With none it stays -1 and fails the range
        // test, so the kept name is written; this is the index LoadMeshParams gives for an empty
        // list, and the name thus survives a load and store.
        const int index = v.fill_material < 0 ? v.fill_material + n : v.fill_material;
        p.inclusion_mat_name = (index >= 0 && index < n) ? materials[index] : keptInclusion;
    }
}

}  // namespace TemplateConfig
