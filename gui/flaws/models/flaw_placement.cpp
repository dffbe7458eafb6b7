/*
 * Decides where a flaw starts out relative to the model and keeps the placement values of the
 * wizard's record consistent. The front checks evaluate Bezier segments and put the points to a
 * caller's classifier; an empty classifier makes the inside tests fail but lets the open-end check
 * pass. The reset, the accepted local system and the symmetry plane rule write rotations and
 * translations through Set, so observers hear of each write. The plane rule remembers the last
 * translation between calls in a SymPlaneKeeper, whose plane has to be set before the first solve.
 */
#include "gui/flaws/models/flaw_placement.hpp"

#include <cmath>

using KTools::Vec3D;

namespace FlawPlacement {

namespace {

constexpr int kInside = 1;
constexpr int kOutside = 3;

bool Inside(const PointClassifier& classify, const Vec3D& point) { return classify && classify(point) == kInside; }

bool MeshFrontInside(const FlawGeometry* flaw, const PointClassifier& classify)
{
    // A record without a built flaw has no front that could lie inside.
    if (flaw == nullptr) return false;
    // Inner parameters are sampled as well as the ends, because a front may enter and leave the
    // model with both ends outside.
    static const double kParams[6] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    for (int f = 0; f < flaw->front_geometry.Count(); ++f) {
        const KTools::List<FrontGeomSegment>& segments = flaw->front_geometry[f];
        for (int s = 0; s < segments.Count(); ++s) {
            const KTools::CubicBezCurve curve = segments[s].frontCurve();
            for (const double t : kParams)
                if (Inside(classify, curve.Evaluate(t))) return true;
        }
    }
    return false;
}

bool FlaggedPointInside(const FlawWizardData& data, const PointClassifier& classify)
{
    const int count = data.user_points.Count();
    // Flags belong to points by index, so lists of unequal length are refused before the loop
    // reads either.
    if (count == 0 || count != data.user_point_flags.Count()) return false;
    for (int i = 0; i < count; ++i)
        if (data.user_point_flags[i] != 0 && Inside(classify, data.user_points[i])) return true;
    return false;
}

}  // namespace

Vec3D PlaceAboveModel(const Vec3D& centre, double radius) { return Vec3D(centre.x, centre.y, centre.z + radius); }

bool FlawSitsInPlace(const FlawWizardData& data, bool fromFile, const PointClassifier& classify)
{
    // The two user crack cases return before fromFile is looked at: such a crack needs a front
    // point inside even when it was read from a file.
    if (data.crack_type.value == FlawShape::kUserMeshCrack) return MeshFrontInside(data.flaw.get(), classify);
    if (data.crack_type.value == FlawShape::kUserPointsCrack) return FlaggedPointInside(data, classify);
    if (fromFile) return true;
    return data.void_type.value == FlawShape::kUserMeshVoid;
}

void ResetPlacement(FlawWizardData& data, bool keepRotationsAndAnchor, const std::array<int, 3>& savedAxis,
                    const std::array<int, 3>& savedFrame, const std::array<double, 3>& savedAngle)
{
    // Set tells observers at once, so they run while the local origin, the local axes and
    // coord_sys below still hold their old values.
    for (int i = 0; i < 3; ++i) {
        data.rotation_axis[i].Set(keepRotationsAndAnchor ? savedAxis[i] : i);
        data.rotation_frame[i].Set(keepRotationsAndAnchor ? savedFrame[i] : 0);
        data.rotation_angle[i].Set(keepRotationsAndAnchor ? savedAngle[i] : 0.0);
        data.translation[i].Set(data.default_translation[i]);
        data.local_translation[i].Set(0.0);
    }
    data.local_origin = Vec3D(0.0, 0.0, 0.0);
    data.local_x_axis = Vec3D(1.0, 0.0, 0.0);
    data.local_y_axis = Vec3D(0.0, 1.0, 0.0);
    data.coord_sys = CoordSysDef();
    data.show_node_numbers.Set(false);
    data.node_labels = KTools::List<FlawNodeLabel>();
    if (keepRotationsAndAnchor) return;
    data.anchor_node = -1;
    data.anchor_flag = false;
}

void TakeLocalSystem(FlawWizardData& data, const CoordSysDef& definition, const Vec3D& xAxis, const Vec3D& yAxis)
{
    for (int i = 0; i < 3; ++i) data.translation[i].Set(0.0);
    data.coord_sys = definition;
    data.anchor_node = definition.nodes[0];
    data.anchor_flag = definition.normal_to_surface;
    auto unit = [](const Vec3D& v) {
        const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A zero vector has no direction; dividing by its length would put NaN into the local
        // axes.
        return length > 0.0 ? Vec3D(v.x / length, v.y / length, v.z / length) : v;
    };
    data.local_x_axis = unit(xAxis);
    data.local_y_axis = unit(yAxis);
}

bool ChecksFrontEnds(int crackType)
{
    switch (crackType) {
    case FlawShape::kThroughCrack:
    case FlawShape::kCenterCrack:
    case FlawShape::kELongCrack:
    case FlawShape::kUserPointsCrack:
    case FlawShape::kUserMeshCrack: return true;
    default: return false;
    }
}

bool OpenFrontEndsOutside(const FlawGeometry& flaw, const PointClassifier& classify)
{
    if (!classify) return true;
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        const KTools::List<int>& ids = flaw.fronts[f];
        // A front with a single id also counts as closed here, since its first and last ids are
        // the same element.
        if (ids.Count() == 0 || ids[0] == ids[ids.Count() - 1]) continue;
        // front_geometry runs parallel to fronts by index; a front without segments has no curve
        // to evaluate and is passed over.
        if (f >= flaw.front_geometry.Count() || flaw.front_geometry[f].Count() == 0) continue;
        const KTools::List<FrontGeomSegment>& segments = flaw.front_geometry[f];
        const Vec3D first = segments[0].frontCurve().Evaluate(0.0);
        const Vec3D last = segments[segments.Count() - 1].frontCurve().Evaluate(1.0);
        if (classify(first) != kOutside || classify(last) != kOutside) return false;
    }
    return true;
}

// D takes no part in the flags. The plane y + z - 1 = 0 flags x and gives mode 1. The last
// translation is left alone, so the next call still measures changes against it.
void SymPlaneKeeper::SetPlane(const std::array<double, 4>& planeIn, int axisChoice)
{
    plane = planeIn;
    mode = 0;
    for (int i = 0; i < 3; ++i) {
        flagged[i] = std::fabs(plane[i]) < 0.001;
        if (flagged[i]) ++mode;
    }
    axis = axisChoice;
}

void KeepOnSymPlane(SymPlaneKeeper& keeper, FlawWizardData& data)
{
    // A solve calls Set, and an observer may call this function again from there; without the
    // guard the nested call would start a further solve.
    if (keeper.running) return;
    keeper.running = true;
    const double x = data.translation[0].value;
    const double y = data.translation[1].value;
        // Only x and y are compared with the last translation; when neither has changed, the
        // branches below treat z as the one that did.
        const bool xChanged = x != keeper.last.x;
    const bool yChanged = y != keeper.last.y;
    const auto& p = keeper.plane;
    const auto& f = keeper.flagged;
    // Each solve divides by the coefficient of the coordinate it sets, never a flagged one.
    auto solve = [&](int coordinate) {
        const double cur[3] = {data.translation[0].value, data.translation[1].value, data.translation[2].value};
        // Rearranges the plane equation. For x + y + z - 3 = 0 with x = 2 and y = 1, solving z
        // gives rest = -3 + 2 + 1 = 0, so z becomes 0.
        double rest = p[3];
        for (int i = 0; i < 3; ++i)
            if (i != coordinate) rest += p[i] * cur[i];
        data.translation[coordinate].Set(-rest / p[coordinate]);
    };
    // With one flagged coordinate the other two determine each other: the changed one is kept and
    // its partner solved. If z is flagged and only z moved, nothing is solved.
    if (keeper.mode == 1) {
        if (!xChanged || f[0]) {
            if (yChanged && !f[1])
                solve(f[0] ? 2 : 0);
            else if (!f[2])
                solve(f[1] ? 0 : 1);
        } else {
            solve(f[1] ? 2 : 1);
        }
    } else if (keeper.mode == 0) {
        // With no flagged coordinate, two could give way and axis picks one: after a change in x,
        // axis 2 moves y and any other value moves z.
        if (xChanged)
            solve(keeper.axis == 2 ? 1 : 2);
        else if (yChanged)
            solve(keeper.axis == 2 ? 0 : 2);
        else
            solve(keeper.axis != 0 ? 0 : 1);
    }
    // Recorded after the solve, so that the next call does not take the solved coordinate for a
    // new change. Modes 2 and 3 arrive here without solving.
    keeper.last = Vec3D(data.translation[0].value, data.translation[1].value, data.translation[2].value);
    data.placement_changed = true;
    keeper.running = false;
}

}  // namespace FlawPlacement
