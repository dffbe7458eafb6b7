/*
 * Places a flaw on a symmetry plane by writing translations, rotations and display settings into
 * the wizard data. The normal is snapped first, because the axis code this yields selects the
 * rotations and the snapped normal is used to find the plane's offset. Cracks given by the user
 * keep their rotations and are at most turned over, while other shapes are moved to the surface's
 * centre and given new rotations. The rotations come back to the caller as a plain copy. The
 * search for candidate surfaces is kept apart, in a cache holding the result for one model.
 */
#include "gui/flaws/models/sym_placement.hpp"

#include <algorithm>
#include <cmath>

#include "flaws/shapes/user_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

using KTools::Vec3D;

namespace SymPlacement {

namespace {

// Angles are computed in radians here but stored in degrees.
constexpr double kDegPerRad = 57.29577951308232;

bool IsUserCrack(int crackType) { return crackType == FlawShape::kUserPointsCrack || crackType == FlawShape::kUserMeshCrack; }

// Fills rotation r of three; axis 0, 1, 2 is x, y, z, frame 0 is global and 1 local, and the angle
// is in degrees.
void SetRotation(FlawWizardData& data, int r, int axis, int frame, double angle)
{
    data.rotation_axis[r].Set(axis);
    data.rotation_frame[r].Set(frame);
    data.rotation_angle[r].Set(angle);
}

}  // namespace

// The result is a reference to the cache's own storage, so a call with a different model
// overwrites what an earlier caller still refers to. A null model gives empty candidates and does
// not count as a search.
const Candidates& CandidateCache::For(const KTools::FemModel* model)
{
    // The flag tells a kept result for a null model from a cache never filled. Models are compared
    // by address, not by content.
    if (filled_ && model == model_) return kept_;
    kept_ = Candidates();
    model_ = model;
    filled_ = true;
    if (model != nullptr) {
        ++searches_;
        model->FindSymmetrySurfaces(kept_.sets, kept_.directions, kept_.normals, kept_.names, kept_.kinds);
    }
    return kept_;
}

KTools::Dict<int, int> FaceCodesOf(const KTools::FemModel& model, const KTools::String& name)
{
    KTools::Dict<int, int> codes;
    for (auto it = model.surfSets.Begin(); it.Valid(); it.Next()) {
        if (it.Value().name != name) continue;
        it.Value().MergeIdMap(codes, false);
        // The first set of that name decides; with no match the dictionary stays empty.
        break;
    }
    return codes;
}

// Replaces a normal close to a coordinate axis by that axis exactly and returns its code: 0, 1, 2
// for +X, +Y, +Z and 4, 5, 6 for the negative ones, so a normal near -Y becomes (0, -1, 0) and
// gives 5. An oblique normal is left as it is and gives 3. The offset plane[3] is not adjusted.
int SnapNormal(std::array<double, 4>& plane)
{
    struct Snap {
        int coefficient;
        double sign;
        int axis;
    };
    static const Snap kSnaps[6] = {{0, 1.0, 0}, {0, -1.0, 4}, {1, 1.0, 1}, {1, -1.0, 5}, {2, 1.0, 2}, {2, -1.0, 6}};
    for (const Snap& s : kSnaps) {
        if (s.sign * plane[s.coefficient] >= kSnapLimit) {
            for (int i = 0; i < 3; ++i) plane[i] = i == s.coefficient ? s.sign : 0.0;
            return s.axis;
        }
    }
    return 3;
}

SavedRotations CurrentRotations(const FlawWizardData& data)
{
    SavedRotations saved;
    for (int r = 0; r < 3; ++r) {
        saved.axis[r] = data.rotation_axis[r].value;
        saved.frame[r] = data.rotation_frame[r].value;
        saved.angle[r] = data.rotation_angle[r].value;
    }
    return saved;
}

// Reads the axis code in sym_plane_axis, so SnapNormal must have run on the same plane before.
SavedRotations TurnOntoNormal(FlawWizardData& data)
{
    const int kX = 0, kY = 1, kZ = 2, kGlobal = 0, kLocal = 1;
    const double a = data.sym_plane[0], b = data.sym_plane[1], c = data.sym_plane[2];
    switch (data.sym_plane_axis) {
    case 0:
        SetRotation(data, 0, kZ, kGlobal, 90.0);
        SetRotation(data, 1, kY, kGlobal, 90.0);
        break;
    case 1:
        SetRotation(data, 0, kZ, kGlobal, 90.0);
        SetRotation(data, 1, kX, kGlobal, -90.0);
        break;
    case 4:
        SetRotation(data, 0, kY, kGlobal, -90.0);
        SetRotation(data, 1, kX, kGlobal, -90.0);
        break;
    case 5:
        SetRotation(data, 0, kX, kGlobal, 90.0);
        SetRotation(data, 1, kY, kGlobal, -90.0);
        break;
    case 6:
        SetRotation(data, 0, kY, kGlobal, 180.0);
        break;
    case 3: {
        // Turning +Z by angle1 about y and then angle2 about x gives (sin1, -cos1 sin2, cos1
        // cos2), which is solved here for (a, b, c). The normal (0, 0.6, 0.8) gives 0 and about
        // -36.87 degrees. The clamps keep rounding just past 1 from making asin or acos return
        // NaN.
        const double alpha = std::asin(std::clamp(a, -1.0, 1.0));
        double angle1 = 0.0, angle2 = 0.0;
        if (c >= 0.0) {
            angle1 = alpha;
            angle2 = -std::asin(std::clamp(b / std::cos(angle1), -1.0, 1.0));
        } else {
            // The other solution of sin(angle1) = a, with a negative cosine. For (0, -0.6, -0.8)
            // angle1 is 180 degrees, the turn is acos(0.8), about 36.87 degrees, and b < 0 makes
            // it negative.
            angle1 = a >= 0.0 ? M_PI - alpha : -M_PI - alpha;
            // acos alone gives an angle in [0, 180] and so always turns the normal towards +y;
            // the sine of the turn has the sign of B here (cos(angle1) < 0).
            const double turn = std::acos(std::clamp(c / std::cos(angle1), -1.0, 1.0));
            angle2 = b < 0.0 ? -turn : turn;
        }
        SetRotation(data, 0, kY, kGlobal, angle1 * kDegPerRad);
        SetRotation(data, 1, kX, kGlobal, angle2 * kDegPerRad);
        SetRotation(data, 2, kZ, kLocal, 0.0);
        return CurrentRotations(data);
    }
    default:  // 2: the crack's normal is +Z already
        break;
    }
    // The values set below go into the returned copy only.
    SavedRotations saved = CurrentRotations(data);
    saved.frame[0] = kGlobal;
    saved.frame[1] = kGlobal;
    saved.axis[2] = kZ;
    saved.frame[2] = kLocal;
    saved.angle[2] = 0.0;
    return saved;
}

// The middle of the nodes' bounding box rather than their mean, so a locally finer mesh does not
// pull it aside: x values 0, 1 and 10 give 5. Ids the model does not know are skipped.
Vec3D SurfaceCentre(const KTools::FemModel& model, const KTools::List<int>& nodes)
{
    bool any = false;
    Vec3D low, high;
    for (int i = 0; i < nodes.Count(); ++i) {
        const KTools::FemModel::Node* node = model.FindNode(nodes[i]);
        if (node == nullptr) continue;
        const Vec3D& p = node->position;
        if (!any) {
            low = high = p;
            any = true;
            continue;
        }
        low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return any ? (low + high) * 0.5 : Vec3D();
}

bool TurnOverIfAway(FlawWizardData& data, const Vec3D& normal)
{
    if (data.flaw == nullptr || data.flaw->patches.Count() == 0) return false;
    // Only the first patch is asked, at the midpoint of its edge u + v = 1.
    const Vec3D facing = data.flaw->patches[0].surface.Normal(0.5, 0.5).Normalized();
    // A patch at right angles to the normal, or within about half a degree of it, counts as facing
    // away.
    if (facing.Dot(normal.Normalized()) >= 0.01) return false;
    if (auto* boundary = dynamic_cast<UserBdryCrack*>(data.flaw.get())) {
        // Points and flags belong together by index, so both lists are reversed before the
        // boundary is set again.
        std::reverse(data.user_points.begin(), data.user_points.end());
        std::reverse(data.user_point_flags.begin(), data.user_point_flags.end());
        boundary->SetBoundary(data.user_points, data.user_point_flags);
        return true;
    }
    if (auto* mesh = dynamic_cast<UserMeshCrack*>(data.flaw.get())) {
        data.user_mesh_option = true;
        if (data.user_mesh_front_points.Count() == 0)
            mesh->SetMeshFront(data.user_mesh_file, data.user_mesh_front_groups, data.user_mesh_scale.value,
                               data.user_mesh_option);
        else
            mesh->SetMeshFrontPoints(data.user_mesh_file, data.user_mesh_front_points, data.user_mesh_scale.value,
                                     data.user_mesh_option);
        return true;
    }
    return false;
}

namespace {

// Drops local offsets and axes left from an earlier placement; both entry points below end with
// it.
void NewPlacementDisplay(FlawWizardData& data)
{
    for (int i = 0; i < 3; ++i) data.local_translation[i].Set(0.0);
    data.local_x_axis = Vec3D(1.0, 0.0, 0.0);
    data.local_y_axis = Vec3D(0.0, 1.0, 0.0);
    data.show_node_numbers.Set(false);
    data.flaw_shown.Set(true);
    data.show_flaw_axes.Set(false);
    data.refinement_level = 1;
}

}  // namespace

SavedRotations PlaceOnSymmetrySurface(FlawWizardData& data, const KTools::FemModel& model)
{
    data.sym_plane_axis = SnapNormal(data.sym_plane);
    const Vec3D n(data.sym_plane[0], data.sym_plane[1], data.sym_plane[2]);
    if (data.sym_surface_nodes.Count() > 0) {
        // The plane is n.x + d = 0. Snapping may have tilted the normal, so d is taken afresh
        // through the first node: n = (0, 0, 1) and a node at z = 2 give -2. Without such a node
        // the given d stays.
        if (const KTools::FemModel::Node* first = model.FindNode(data.sym_surface_nodes[0]))
            data.sym_plane[3] = -n.Dot(first->position);
    }
    const double d = data.sym_plane[3];
    const bool user = IsUserCrack(data.crack_type.value);
    if (user) {
        for (int i = 0; i < 3; ++i) data.translation[i].Set(data.default_translation[i]);
    } else {
        const Vec3D q = SurfaceCentre(model, data.sym_surface_nodes);
        // Subtracts the signed distance along n, which must have unit length. With n = (0, 0, 1)
        // and d = -2, the centre (1, 1, 5) is 3 away and lands on (1, 1, 2).
        const Vec3D onPlane = q - n * (n.Dot(q) + d);
        const double p[3] = {onPlane.x, onPlane.y, onPlane.z};
        for (int i = 0; i < 3; ++i) {
            data.default_translation[i] = p[i];
            data.translation[i].Set(p[i]);
        }
    }
    SavedRotations saved;
    if (!user) {
        saved = TurnOntoNormal(data);
    } else {
        saved = CurrentRotations(data);
        TurnOverIfAway(data, n);
    }
    NewPlacementDisplay(data);
    return saved;
}

// Snaps the normal and resets the display settings only; offset, translations and rotations stay
// as they are.
void PrepareForPlane(FlawWizardData& data)
{
    data.sym_plane_axis = SnapNormal(data.sym_plane);
    NewPlacementDisplay(data);
}

// In mode 2 the first axis not flagged, so flags on 0 and 2 give 1; with all three flagged the
// result is 0. Mode 1 keeps the current axis, and other modes give 0.
int FixedAxisFor(const FlawPlacement::SymPlaneKeeper& keeper, int current)
{
    if (keeper.mode == 2) {
        for (int i = 0; i < 3; ++i)
            if (!keeper.flagged[i]) return i;
    }
    if (keeper.mode == 1) return current;
    return 0;
}

bool IsSurfaceNode(const KTools::List<int>& nodes, int node)
{
    for (int i = 0; i < nodes.Count(); ++i)
        if (nodes[i] == node) return true;
    return false;
}

}  // namespace SymPlacement
