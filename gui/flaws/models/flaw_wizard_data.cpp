// FlawWizardData: the placement of the current orientation values and the builders of the
// unplaced flaw from the current shape values.
#include "gui/flaws/models/flaw_wizard_data.hpp"

#include "flaws/shapes/user_flaw.hpp"

namespace {

// Catalogue type codes of the shapes; the record's shape codes are those of the pages.
constexpr int kCatalogueEllipseCrack = 3;
constexpr int kCatalogueThroughCrack = 1;
constexpr int kCatalogueCenterCrack = 2;
constexpr int kCatalogueLongCrack = 4;
constexpr int kCatalogueRingCrack = 5;
// The page code of this shape is 5, which in this numbering is the ring crack, so crack_type
// cannot be handed to the factory unchanged.
constexpr int kCatalogueELongCrack = 6;
constexpr int kCatalogueCurvedEllipseCrack = 7;
constexpr int kCataloguePartialCircleCrack = 8;
constexpr int kCatalogueEllipsoidVoid = 0;

// The flag travels in a list of doubles; off is encoded as -1.0, not as 0.0.
double FrontFlag(bool on) { return on ? 1.0 : -1.0; }

}  // namespace

// Releases the placed flaw, then the unplaced one, then the icons, so that this order does not
// hang on how the members are declared.
FlawWizardData::~FlawWizardData()
{
    placed_flaw.reset();
    flaw.reset();
    for (auto& icon : shape_icons) icon.reset();
}

// Takes a snapshot of the orientation values; a later change in the record needs a new call.
FlawOrient FlawWizardData::GetOrient() const
{
    FlawOrient orient;
    for (int i = 0; i < 3; ++i) {
        // Axis and frame are packed into one index: 0 to 2 for the global axes, 3 to 5 for the
        // local ones. Axis 2 with frame 1 becomes 5; a frame other than 1 counts as global. The
        // slot order is kept because rotations do not commute.
        orient.axis[i] = rotation_axis[i].value + (rotation_frame[i].value == 1 ? 3 : 0);
        orient.angle[i] = rotation_angle[i].value;
    }
    orient.translation = KTools::Vec3D{translation[0].value, translation[1].value, translation[2].value};
    orient.local_translation =
        KTools::Vec3D{local_translation[0].value, local_translation[1].value, local_translation[2].value};
    orient.local_x_axis = local_x_axis;
    orient.local_y_axis = local_y_axis;
    orient.local_origin = local_origin;
    return orient;
}

// Translates the page's shape code into a catalogue code and passes the current dimensions on. The
// caller owns the result. The orientation values are not used here; they are gathered by
// GetOrient.
std::unique_ptr<ParametricFlaw> FlawWizardData::BuildCrack() const
{
    switch (crack_type.value) {
    case FlawShape::kEllipseCrack:
        return ParametricFlaw::CreateCrack(kCatalogueEllipseCrack, ellipse_crack.Values(), template_params);
    case FlawShape::kThroughCrack:
        return ParametricFlaw::CreateCrack(kCatalogueThroughCrack, through_crack.Values(), template_params);
    case FlawShape::kCenterCrack:
        return ParametricFlaw::CreateCrack(kCatalogueCenterCrack, center_crack.Values(), template_params);
    case FlawShape::kLongCrack:
        return ParametricFlaw::CreateCrack(kCatalogueLongCrack, long_crack.Values(), template_params);
    case FlawShape::kRingCrack: {
        KTools::List<double> values = ring_crack.Values();
        // Only the position in the list tells the two flags apart, so they must follow the
        // dimensions, outer before inner. Outer on and inner off ends the list with 1.0, -1.0.
        values.Append(FrontFlag(ring_outer_front.value));
        values.Append(FrontFlag(ring_inner_front.value));
        return ParametricFlaw::CreateCrack(kCatalogueRingCrack, values, template_params);
    }
    case FlawShape::kELongCrack:
        return ParametricFlaw::CreateCrack(kCatalogueELongCrack, elong_crack.Values(), template_params);
    case FlawShape::kCurvedEllipseCrack:
        return ParametricFlaw::CreateCrack(kCatalogueCurvedEllipseCrack, curved_ellipse_crack.Values(),
                                           template_params);
    case FlawShape::kPartialCircleCrack:
        return ParametricFlaw::CreateCrack(kCataloguePartialCircleCrack, partial_circle_crack.Values(),
                                           template_params);
    case FlawShape::kUserPointsCrack: {
        // Built once the points are in: the factory would build the empty boundary first.
        auto crack = std::make_unique<UserBdryCrack>(template_params);
        crack->SetBoundary(user_points, user_point_flags);
        crack->Build();
        return crack;
    }
    case FlawShape::kUserMeshCrack: {
        auto crack = std::make_unique<UserMeshCrack>(template_params);
        // Explicit front points take precedence; the front groups are used only when the point
        // list is empty.
        if (user_mesh_front_points.Count() > 0)
            crack->SetMeshFrontPoints(user_mesh_file, user_mesh_front_points, user_mesh_scale.value,
                                      user_mesh_option);
        else
            crack->SetMeshFront(user_mesh_file, user_mesh_front_groups, user_mesh_scale.value, user_mesh_option);
        // Must follow the setter, which is what hands the crack its mesh file, front, scale and
        // option.
        crack->Build();
        return crack;
    }
    default:
        // An unlisted code still gives an object, a generic crack made without dimensions or a
        // Build call here, whereas BuildNotch and BuildVoid return null.
        return std::make_unique<ParametricFlaw>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, template_params);
    }
}

// A code outside the five notch shapes gives null, so the result has to be tested before use.
std::unique_ptr<ParametricFlaw> FlawWizardData::BuildNotch() const
{
    // Notch shape codes 11 to 15 are the catalogue's notch types 0 to 4 in the same order.
    switch (notch_type.value) {
    case FlawShape::kEllipseNotch: return ParametricFlaw::CreateNotch(0, ellipse_notch.Values(), template_params);
    case FlawShape::kThroughNotch: return ParametricFlaw::CreateNotch(1, through_notch.Values(), template_params);
    case FlawShape::kCenterNotch: return ParametricFlaw::CreateNotch(2, center_notch.Values(), template_params);
    case FlawShape::kLongNotch: return ParametricFlaw::CreateNotch(3, long_notch.Values(), template_params);
    case FlawShape::kCurvedEllipseNotch:
        return ParametricFlaw::CreateNotch(4, curved_ellipse_notch.Values(), template_params);
    default: return nullptr;
    }
}

// Gives null for a code that is neither of the two void shapes. Unlike cracks and notches, voids
// are built without the template parameters.
std::unique_ptr<ParametricFlaw> FlawWizardData::BuildVoid() const
{
    switch (void_type.value) {
    case FlawShape::kEllipsoidVoid:
        return ParametricFlaw::CreateVoid(kCatalogueEllipsoidVoid, ellipsoid_void.Values());
    case FlawShape::kUserMeshVoid: {
        auto meshVoid = std::make_unique<UserMeshVoid>();
        // This type takes its inputs as plain fields, so the file and the scale both have to be
        // assigned before Build runs.
        meshVoid->mesh_file = void_mesh_file;
        meshVoid->scaling = void_mesh_scale.value;
        meshVoid->Build();
        return meshVoid;
    }
    default: return nullptr;
    }
}
