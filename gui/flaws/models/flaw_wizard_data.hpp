#pragma once
// FlawWizardData: the one record that every page of the flaw wizard reads and writes, free of any
// GUI toolkit. Observed values (pages bind their widgets to them and observe them), plain values,
// the unplaced flaw and its placed copy, and the builders that make a flaw from the current shape
// values. Owned by the wizard; every page keeps a plain pointer to it. Owns `flaw`, `placed_flaw`
// and the shape pictures. Model units, angles in degrees.
#include <array>
#include <memory>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/flaws/models/coord_sys.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/template_params.hpp"

class FlawWizard;

/// A shape picture held by the record under its shape code. The toolkit side derives a holder of
/// its icon from it; the record only owns and deletes it.
class ShapePicture {
public:
    virtual ~ShapePicture() = default;
};

/// One node label of the orientation preview.
struct FlawNodeLabel {
    int node_id = 0;
    KTools::Vec3D position;
};

// The shape dimensions, one group per shape page; the crack and the notch of one shape share
// nothing. Each group lists its fields in the order the page shows them. Fields() gives the
// observed fields shown on the page in that order; Values() gives the catalogue parameter list
// (the shown fields, plus what the builder appends: the ring's front flags are added by the
// builder, the thick ellipse notch's draft angle and side are part of its group).

/// "EParams": semi-axes a (x') and b (y').
struct EllipseCrackDims {
    ObsDouble a, b;
    KTools::List<ObsDouble*> Fields() { return {&a, &b}; }
    KTools::List<double> Values() const { return {a.value, b.value}; }
};
/// "TParams": front heights a, b, c at x' = 0, d/2, d; width d.
struct ThroughCrackDims {
    ObsDouble a, b, c, d;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c, &d}; }
    KTools::List<double> Values() const { return {a.value, b.value, c.value, d.value}; }
};
/// "CParams": upper heights a, b, c, lower depths d, e, f, width g.
struct CenterCrackDims {
    ObsDouble a, b, c, d, e, f, g;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c, &d, &e, &f, &g}; }
    KTools::List<double> Values() const { return {a.value, b.value, c.value, d.value, e.value, f.value, g.value}; }
};
/// "LParams": length a, depth b, corner radius r.
struct LongCrackDims {
    ObsDouble a, b, r;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &r}; }
    KTools::List<double> Values() const { return {a.value, b.value, r.value}; }
};
/// "RParams": outer semi-axes a (x'), b (y'), inner semi-axes c (x'), d (y'). The front flags are
/// the record's `ring_outer_front` and `ring_inner_front`.
struct RingCrackDims {
    ObsDouble a, b, c, d;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c, &d}; }
    KTools::List<double> Values() const { return {a.value, b.value, c.value, d.value}; }
};
/// "LeParams": overall length a, end radius r.
struct ELongCrackDims {
    ObsDouble a, r;
    KTools::List<ObsDouble*> Fields() { return {&a, &r}; }
    KTools::List<double> Values() const { return {a.value, r.value}; }
};
/// "CeParams": half-length a along the arc, semi-axis b across it, arc radius r.
struct CurvedEllipseCrackDims {
    ObsDouble a, b, r;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &r}; }
    KTools::List<double> Values() const { return {a.value, b.value, r.value}; }
};
/// "PcParams": sector angle a (degrees), radius r.
struct PartialCircleCrackDims {
    ObsDouble a, r;
    KTools::List<ObsDouble*> Fields() { return {&a, &r}; }
    KTools::List<double> Values() const { return {a.value, r.value}; }
};
/// "TEParams": a, b, tip radius; the draft angle and draft side (1.0 short semi-axis, 0.0 long
/// semi-axis) are set by its draft angle dialog and are not fields of the page.
struct EllipseNotchDims {
    ObsDouble a, b, tip_radius, draft_angle;
    ObsDouble draft_side{1.0};
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &tip_radius}; }
    KTools::List<double> Values() const
    {
        return {a.value, b.value, tip_radius.value, draft_angle.value, draft_side.value};
    }
};
/// "TTParams": a, b, c, d as the through crack, tip radius.
struct ThroughNotchDims {
    ObsDouble a, b, c, d, tip_radius;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c, &d, &tip_radius}; }
    KTools::List<double> Values() const { return {a.value, b.value, c.value, d.value, tip_radius.value}; }
};
/// "TCParams": a to g as the center crack, tip radius.
struct CenterNotchDims {
    ObsDouble a, b, c, d, e, f, g, tip_radius;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c, &d, &e, &f, &g, &tip_radius}; }
    KTools::List<double> Values() const
    {
        return {a.value, b.value, c.value, d.value, e.value, f.value, g.value, tip_radius.value};
    }
};
/// "TLParams": a, b, r as the long shallow crack, tip radius.
struct LongNotchDims {
    ObsDouble a, b, r, tip_radius;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &r, &tip_radius}; }
    KTools::List<double> Values() const { return {a.value, b.value, r.value, tip_radius.value}; }
};
/// "TCeParams": a, b, r as the curved ellipse crack, tip radius.
struct CurvedEllipseNotchDims {
    ObsDouble a, b, r, tip_radius;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &r, &tip_radius}; }
    KTools::List<double> Values() const { return {a.value, b.value, r.value, tip_radius.value}; }
};
/// "SParams": semi-axes a (x'), b (y'), c (z').
struct EllipsoidVoidDims {
    ObsDouble a, b, c;
    KTools::List<ObsDouble*> Fields() { return {&a, &b, &c}; }
    KTools::List<double> Values() const { return {a.value, b.value, c.value}; }
};

/// The shape codes, one numbering across the three flaw types; they reach the command record,
/// so they are never renumbered. 100 to 102 mark a flaw read from a file.
namespace FlawShape {
inline constexpr int kEllipseCrack = 0;
inline constexpr int kThroughCrack = 1;
inline constexpr int kCenterCrack = 2;
inline constexpr int kLongCrack = 3;
inline constexpr int kRingCrack = 4;
inline constexpr int kELongCrack = 5;
inline constexpr int kCurvedEllipseCrack = 6;
inline constexpr int kPartialCircleCrack = 7;
inline constexpr int kUserPointsCrack = 8;
inline constexpr int kUserMeshCrack = 9;
inline constexpr int kEllipsoidVoid = 10;
inline constexpr int kEllipseNotch = 11;
inline constexpr int kThroughNotch = 12;
inline constexpr int kCenterNotch = 13;
inline constexpr int kLongNotch = 14;
inline constexpr int kCurvedEllipseNotch = 15;
inline constexpr int kUserMeshVoid = 16;
inline constexpr int kShapeCount = 17;
inline constexpr int kFileCrack = 100;
inline constexpr int kFileNotch = 101;
inline constexpr int kFileVoid = 102;
}  // namespace FlawShape

class FlawWizardData {
public:
    FlawWizardData() = default;
    explicit FlawWizardData(FlawWizard* owner) : wizard(owner) {}
    FlawWizardData(const FlawWizardData&) = delete;
    FlawWizardData& operator=(const FlawWizardData&) = delete;
    /// Deletes `placed_flaw`, `flaw` and the pictures, then every other member.
    ~FlawWizardData();

    /// The placement of the current orientation values: rotation codes (axis, plus 3 for a local
    /// frame), angles, translation, local translation, local axes and origin.
    FlawOrient GetOrient() const;

    /// A new, built, unplaced flaw of `crack_type` from the current shape values, with
    /// `template_params` as its template parameters; a plain ParametricFlaw for a code without a
    /// shape. Whatever the catalogue's build throws passes to the caller.
    std::unique_ptr<ParametricFlaw> BuildCrack() const;
    /// The same for `notch_type`; null outside 11 to 15.
    std::unique_ptr<ParametricFlaw> BuildNotch() const;
    /// The same for `void_type` (the void keeps the template defaults); null unless 10 or 16.
    std::unique_ptr<ParametricFlaw> BuildVoid() const;

    FlawWizard* wizard = nullptr;  ///< the owning wizard, not owned
    ObsInt flaw_type;              ///< 0 crack, 1 notch, 2 void
    ObsInt output_mode;  ///< 0 "Do not save to file", 1 "Save to file and add flaw", 2 "Save to file only"
    ObsInt crack_type;   ///< 0 to 9 (FlawShape), 100 for a file crack
    ObsInt notch_type;   ///< 11 to 15, 101 for a file notch
    ObsInt void_type;    ///< 10 or 16, 102 for a file void
    int refinement_level = 1;  ///< subdivisions of the placed flaw surface before insertion
    /// The shape pictures, indexed by shape code; owned.
    std::array<std::unique_ptr<ShapePicture>, FlawShape::kShapeCount> shape_icons;
    std::unique_ptr<FlawGeometry> flaw;         ///< the unplaced flaw of the last shape page left by Next
    std::unique_ptr<FlawGeometry> placed_flaw;  ///< `flaw` moved by the current placement (preview)
    bool orientation_set = false;               ///< the orientation page has put in its first values
    std::array<ObsDouble, 3> translation;       ///< global x, y, z
    std::array<double, 3> default_translation = {0.0, 0.0, 0.0};
    std::array<ObsDouble, 3> local_translation;
    std::array<ObsInt, 3> rotation_frame;     ///< per rotation: 0 "Global", 1 "Local"
    std::array<ObsInt, 3> rotation_axis;      ///< per rotation: 0 X, 1 Y, 2 Z
    std::array<ObsDouble, 3> rotation_angle;  ///< per rotation, degrees
    KTools::Vec3D local_origin;
    KTools::Vec3D local_x_axis;
    KTools::Vec3D local_y_axis;
    CoordSysDef coord_sys;
    ObsBool show_node_numbers;
    KTools::List<FlawNodeLabel> node_labels;
    ObsBool flaw_shown;
    ObsBool show_flaw_axes;
    double flaw_size = 0.0;  ///< largest dimension of the current flaw, set by the previews
    TemplateParams template_params;
    ObsBool show_template;
    ObsInt sierra_output;  ///< 0 "With template", 1 "Without template", 2 "Template only"

    // Shape dimensions, one group per shape page.
    EllipseCrackDims ellipse_crack;                ///< "EParams"
    ThroughCrackDims through_crack;                ///< "TParams"
    CenterCrackDims center_crack;                  ///< "CParams"
    LongCrackDims long_crack;                      ///< "LParams"
    RingCrackDims ring_crack;                      ///< "RParams"
    ELongCrackDims elong_crack;                    ///< "LeParams"
    CurvedEllipseCrackDims curved_ellipse_crack;   ///< "CeParams"
    PartialCircleCrackDims partial_circle_crack;   ///< "PcParams"
    EllipseNotchDims ellipse_notch;                ///< "TEParams"
    ThroughNotchDims through_notch;                ///< "TTParams"
    CenterNotchDims center_notch;                  ///< "TCParams"
    LongNotchDims long_notch;                      ///< "TLParams"
    CurvedEllipseNotchDims curved_ellipse_notch;   ///< "TCeParams"
    EllipsoidVoidDims ellipsoid_void;              ///< "SParams"

    ObsBool ring_outer_front;  ///< "Outer front"
    ObsBool ring_inner_front;  ///< "Inner front"
    KTools::List<KTools::Vec3D> user_points;
    KTools::List<int> user_point_flags;
    KTools::List<KTools::String> user_mesh_front_groups;
    KTools::String user_mesh_file;
    ObsDouble user_mesh_scale;
    KTools::List<KTools::Vec3D> user_mesh_front_points;
    bool user_mesh_option = false;
    double user_template_radius = 0.0;
    int preview_refinement_level = 1;
    KTools::String void_mesh_file;
    ObsDouble void_mesh_scale;
    ObsBool bimaterial;  ///< "Crack embedded in bi-material interface"
    ObsBool symmetric;   ///< "Symmetry surface crack"
    KTools::List<int> sym_surface_nodes;
    KTools::String sym_surface_name;
    int sym_surface_code = 0;  ///< 0 a node set, 1 a surface of element faces
    std::array<double, 4> sym_plane = {0.0, 0.0, 0.0, 0.0};  ///< a x + b y + c z + d = 0
    int sym_plane_axis = 0;  ///< 0, 1, 2 +X, +Y, +Z; 4, 5, 6 -X, -Y, -Z; 3 none
    bool placement_changed = false;
    int anchor_node = -1;  ///< -1 none
    bool anchor_flag = false;
};
