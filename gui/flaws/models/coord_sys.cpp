/*
 * Moves a coordinate system definition into editable entries and back, checks the entries, and
 * derives an origin with x and y axes from them. SetCoordSysDefinition loads the entries,
 * CoordSysEntriesValid tests them without a model, and VerifyCoordSys looks up nodes and surface
 * points and stores what it finds in the same values. CoordSysFrameOf reads those stored results
 * for the node, surface and crystal methods, so a successful VerifyCoordSys must come before it.
 * CoordSysDefinitionOf writes back the entries, not the looked-up positions. The functions after
 * it are plain geometry that works on its arguments alone, apart from the one that reads the
 * crystal orientation from the model.
 */
#include "gui/flaws/models/coord_sys.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::Vec3D;

namespace {

constexpr double kDegToRad = 0.0174532925199433;

Vec3D Unit(const Vec3D& v) { return v.Normalized(); }

CoordSysRefusal NodeRefusal(int node)
{
    return {KTools::Translate("Node Number"),
            KTools::String::Format(KTools::Translate("No node number %d found in uncracked mesh."), node)};
}

void SetTripleZero(CoordSysValues::Triple& triple) { SetTriple(triple, Vec3D()); }

}  // namespace

Vec3D TripleValue(const CoordSysValues::Triple& triple)
{
    return Vec3D(triple[0].value, triple[1].value, triple[2].value);
}

void SetTriple(CoordSysValues::Triple& triple, const Vec3D& v)
{
    // The components are set one after another, so between these calls the triple holds a mixture
    // of old and new values.
    triple[0].Set(v.x);
    triple[1].Set(v.y);
    triple[2].Set(v.z);
}

// The positions and normals stored by VerifyCoordSys are not touched here. After loading another
// definition they still belong to the earlier one until the entries are verified again.
void SetCoordSysDefinition(CoordSysValues& values, const CoordSysDef& def)
{
    // Clear every method's entries, so that a box not chosen shows no stale values.
    values.anchor_node.Set(0);
    values.normal_to_surface.Set(true);
    for (ObsInt& node : values.nodes) node.Set(0);
    values.crystal_node.Set(0);
    values.node_crystal_plane.Set(0);
    values.point_crystal_plane.Set(0);
    SetTripleZero(values.surface_point);
    for (CoordSysValues::Triple& point : values.points) SetTripleZero(point);
    SetTripleZero(values.angle_origin);
    for (ObsDouble& angle : values.rotation_angles) angle.Set(0.0);
    SetTripleZero(values.crystal_point);
    // Puts the three rotations back to the axes 0, 1, 2, which are x, y and z in
    // FrameFromRotations. With the zero angles set above they turn nothing.
    for (int i = 0; i < 3; ++i) values.rotation_axes[i].Set(i);

    values.method.Set(def.method);
    switch (def.method) {
    case kCoordAnchorNode:
        // The definition has shared slots where the entries have separate ones: nodes[0] also
        // carries the crystal node, and points[0] serves the surface point, the angle origin and
        // the crystal point. The method therefore decides what a slot means, here and in
        // CoordSysDefinitionOf.
        values.anchor_node.Set(def.nodes[0]);
        values.normal_to_surface.Set(def.normal_to_surface);
        SetTriple(values.x_axis, def.x_axis);
        SetTriple(values.y_axis, def.y_axis);
        break;
    case kCoordSurfacePoint:
        SetTriple(values.surface_point, def.points[0]);
        break;
    case kCoordThreeNodes:
        for (int i = 0; i < 3; ++i) values.nodes[i].Set(def.nodes[i]);
        break;
    case kCoordThreePoints:
        for (int i = 0; i < 3; ++i) SetTriple(values.points[i], def.points[i]);
        break;
    case kCoordAngles:
        SetTriple(values.angle_origin, def.points[0]);
        for (int i = 0; i < 3; ++i) {
            values.rotation_axes[i].Set(def.rotation_axes[i]);
            values.rotation_angles[i].Set(def.rotation_angles[i]);
        }
        break;
    case kCoordCrystalNode:
        values.crystal_node.Set(def.nodes[0]);
        values.node_crystal_plane.Set(def.crystal_plane);
        break;
    case kCoordCrystalPoint:
        SetTriple(values.crystal_point, def.points[0]);
        values.point_crystal_plane.Set(def.crystal_plane);
        break;
    default:
        break;
    }
}

// Tests only what can be told from the entries themselves. Whether a node exists or three points
// span a plane is left to VerifyCoordSys.
bool CoordSysEntriesValid(const CoordSysValues& values)
{
    switch (values.method.value) {
    case kCoordAnchorNode:
        if (values.anchor_node.value < 1) return false;
        // With the normal option the axes come from the surface, so the typed ones are not looked
        // at and may be zero.
        if (values.normal_to_surface.value) return true;
        return TripleValue(values.x_axis).Length() > 0.0 && TripleValue(values.y_axis).Length() > 0.0;
    case kCoordSurfacePoint:
        // The global origin itself counts as not entered.
        return TripleValue(values.surface_point).Length() > 0.0;
    case kCoordThreeNodes:
        for (const ObsInt& node : values.nodes)
            if (node.value < 1) return false;
        return true;
    case kCoordThreePoints:
    // All angles at zero is a valid entry: it gives the global axes at the chosen origin.
    case kCoordAngles:
        return true;
    case kCoordCrystalNode:
        return values.crystal_node.value >= 1;
    case kCoordCrystalPoint:
        return true;
    default:
        // An unknown method is turned down here; VerifyCoordSys answers an empty refusal for it.
        return false;
    }
}

// An empty refusal means success. Results go into `values` as they are found, so a refusal can
// leave some of them already replaced, for instance the first two node positions when the third
// node is missing.
CoordSysRefusal VerifyCoordSys(CoordSysValues& values, CoordSysModel& model)
{
    switch (values.method.value) {
    case kCoordAnchorNode: {
        const int node = values.anchor_node.value;
        // Typed axes need no surface normal, so any node of the mesh will do, inside the body or
        // on its boundary.
        if (!values.normal_to_surface.value) {
            if (!model.GetNodeCoord(node, values.anchor_position)) return NodeRefusal(node);
            return {};
        }
        if (model.GetSurfaceNodeCoord(node, values.anchor_position, values.anchor_normal)) return {};
        // Not a boundary node: anchor at the boundary point nearest to it.
        Vec3D position;
        if (!model.GetNodeCoord(node, position)) return NodeRefusal(node);
        // Kept in locals until the search has succeeded, so that position and normal are replaced
        // together. The origin then lies at the boundary point and not at the node, while the
        // definition still records the node number.
        Vec3D closest, normal;
        if (!model.GetClosestSurfacePoint(position, closest, normal)) return NodeRefusal(node);
        values.anchor_position = closest;
        values.anchor_normal = normal;
        return {};
    }
    case kCoordSurfacePoint: {
        // The typed point is only where the search starts. The frame's origin becomes the boundary
        // point found, and the entry keeps what was typed.
        const Vec3D point = TripleValue(values.surface_point);
        if (!model.GetClosestSurfacePoint(point, values.boundary_point, values.boundary_normal)) {
            return {KTools::Translate("Surface Point"),
                    KTools::String::Format(KTools::Translate("No surface point found near (%g,%g,%g)."), point.x,
                                           point.y, point.z)};
        }
        return {};
    }
    case kCoordThreeNodes:
        for (int i = 0; i < 3; ++i) {
            const int node = values.nodes[i].value;
            if (!model.GetNodeCoord(node, values.node_positions[i])) return NodeRefusal(node);
        }
        // Must follow the loop, since it needs all three positions. A colinear triple has no plane
        // normal, and FrameFromThreePoints could not derive a y axis from it.
        if (PointsColinear(values.node_positions[0], values.node_positions[1], values.node_positions[2])) {
            return {KTools::Translate("Colinear Nodes"),
                    KTools::Translate("Specified nodes are colinear or nearly colinear.")};
        }
        return {};
    case kCoordThreePoints:
        if (PointsColinear(TripleValue(values.points[0]), TripleValue(values.points[1]),
                           TripleValue(values.points[2]))) {
            return {KTools::Translate("Colinear Points"),
                    KTools::Translate("Specified points are colinear or nearly colinear.")};
        }
        return {};
    case kCoordAngles:
        return {};
    case kCoordCrystalNode: {
        const int node = values.crystal_node.value;
        if (!model.GetNodeCoord(node, values.crystal_anchor_position)) return NodeRefusal(node);
        return {};
    }
    case kCoordCrystalPoint:
        // The frame uses this copy, so a later edit of crystal_point moves the origin only after
        // another verification. The three-point and angle methods read their entries directly
        // instead.
        values.crystal_anchor_point = TripleValue(values.crystal_point);
        return {};
    default:
        return {};
    }
}

// `model` is used by the two crystal methods alone and may be null, in which case the crystal axes
// are taken as the global ones. An unknown method answers the default frame.
CoordSysFrame CoordSysFrameOf(const CoordSysValues& values, CoordSysModel* model)
{
    CoordSysFrame frame;
    switch (values.method.value) {
    case kCoordAnchorNode:
        frame.origin = values.anchor_position;
        if (values.normal_to_surface.value) {
            FrameFromSurfaceNormal(values.anchor_normal, frame.x_axis, frame.y_axis);
        } else {
            // Taken as typed: not made perpendicular.
            frame.x_axis = Unit(TripleValue(values.x_axis));
            frame.y_axis = Unit(TripleValue(values.y_axis));
        }
        break;
    case kCoordSurfacePoint:
        frame.origin = values.boundary_point;
        FrameFromSurfaceNormal(values.boundary_normal, frame.x_axis, frame.y_axis);
        break;
    case kCoordThreeNodes:
        frame.origin = values.node_positions[0];
        FrameFromThreePoints(values.node_positions[0], values.node_positions[1], values.node_positions[2],
                             frame.x_axis, frame.y_axis);
        break;
    case kCoordThreePoints: {
        const Vec3D p0 = TripleValue(values.points[0]);
        frame.origin = p0;
        FrameFromThreePoints(p0, TripleValue(values.points[1]), TripleValue(values.points[2]), frame.x_axis,
                             frame.y_axis);
        break;
    }
    case kCoordAngles: {
        frame.origin = TripleValue(values.angle_origin);
        std::array<int, 3> axes{};
        std::array<double, 3> angles{};
        for (int i = 0; i < 3; ++i) {
            axes[i] = values.rotation_axes[i].value;
            angles[i] = values.rotation_angles[i].value;
        }
        FrameFromRotations(axes, angles, frame.x_axis, frame.y_axis);
        break;
    }
    case kCoordCrystalNode:
    case kCoordCrystalPoint: {
        const bool atNode = values.method.value == kCoordCrystalNode;
        frame.origin = atNode ? values.crystal_anchor_position : values.crystal_anchor_point;
        double orientation[9];
        CrystalOrientation(model != nullptr ? model->GetModel() : nullptr, orientation);
        FrameFromCrystalPlane(orientation, atNode ? values.node_crystal_plane.value : values.point_crystal_plane.value,
                              frame.x_axis, frame.y_axis);
        break;
    }
    default:
        break;
    }
    return frame;
}

// Fills only the slots the chosen method uses; the rest keep the defaults of CoordSysDef.
CoordSysDef CoordSysDefinitionOf(const CoordSysValues& values)
{
    CoordSysDef def;
    def.method = values.method.value;
    switch (def.method) {
    case kCoordAnchorNode:
        def.nodes[0] = values.anchor_node.value;
        def.normal_to_surface = values.normal_to_surface.value;
        // Axes are recorded only when they were typed, and at unit length: an entry of (0, 0, 2)
        // is saved as (0, 0, 1) and shows that way when loaded again.
        if (!def.normal_to_surface) {
            def.x_axis = Unit(TripleValue(values.x_axis));
            def.y_axis = Unit(TripleValue(values.y_axis));
        }
        break;
    case kCoordSurfacePoint:
        def.points[0] = TripleValue(values.surface_point);
        break;
    case kCoordThreeNodes:
        for (int i = 0; i < 3; ++i) def.nodes[i] = values.nodes[i].value;
        break;
    case kCoordThreePoints:
        for (int i = 0; i < 3; ++i) def.points[i] = TripleValue(values.points[i]);
        break;
    case kCoordAngles:
        def.points[0] = TripleValue(values.angle_origin);
        for (int i = 0; i < 3; ++i) {
            def.rotation_axes[i] = values.rotation_axes[i].value;
            def.rotation_angles[i] = values.rotation_angles[i].value;
        }
        break;
    case kCoordCrystalNode:
        def.nodes[0] = values.crystal_node.value;
        def.crystal_plane = values.node_crystal_plane.value;
        break;
    case kCoordCrystalPoint:
        def.points[0] = TripleValue(values.crystal_point);
        def.crystal_plane = values.point_crystal_plane.value;
        break;
    default:
        break;
    }
    return def;
}

bool PointsColinear(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    const Vec3D a = p1 - p0;
    const Vec3D b = p2 - p0;
    const double perimeter = (p1 - p0).Length() + (p2 - p1).Length() + (p0 - p2).Length();
    // Three coincident points span no triangle either: without this they would pass (0 > 0 is
    // false) and give a frame of zero axes.
    if (perimeter == 0.0) return true;
    // The cross product is twice the triangle's area, and comparing it with the squared perimeter
    // makes the test independent of the model's units. For (0,0,0), (1,0,0), (2,h,0) the perimeter
    // is about 4 and the limit about 1.6e-5, so h = 1e-5 counts as colinear and h = 1e-4 does not.
    return 1e-6 * perimeter * perimeter > a.Cross(b).Length();
}

// x points from p0 to p1, and y lies in the plane of the points, square to x and on the side of
// p2. The points (0,0,0), (2,0,0), (1,3,0) give z = (0,0,1) and y = (0,1,0). The points must not
// be colinear, which VerifyCoordSys checks beforehand.
void FrameFromThreePoints(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, Vec3D& x, Vec3D& y)
{
    x = Unit(p1 - p0);
    const Vec3D z = Unit(x.Cross(Unit(p2 - p0)));
    y = Unit(z.Cross(x));
}

void FrameFromRotations(const std::array<int, 3>& axes, const std::array<double, 3>& angles, Vec3D& x, Vec3D& y)
{
    // Accumulates the rotations in a row-major matrix that starts as the identity. They do not
    // commute in general, so the order of the entries matters.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        if (angles[i] == 0.0) continue;
        const double t = angles[i] * kDegToRad;
        const double c = std::cos(t);
        const double s = std::sin(t);
        double r[9];
        switch (axes[i]) {
        case 0: {
            const double rx[9] = {1, 0, 0, 0, c, -s, 0, s, c};
            std::copy(rx, rx + 9, r);
            break;
        }
        case 1: {
            const double ry[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
            std::copy(ry, ry + 9, r);
            break;
        }
        case 2: {
            const double rz[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
            std::copy(rz, rz + 9, r);
            break;
        }
        // The continue below goes on with the for loop and does not merely leave the switch, so r,
        // which is unfilled in this case, never reaches the multiplication.
        default:
            // No such axis: the rotation turns nothing.
            continue;
        }
        // The product gets its own buffer because m is still being read as a factor while it is
        // formed.
        double turned[9];
        MultiplyMat3x3(turned, r, m);
        std::copy(turned, turned + 9, m);
    }
    // The columns of m are the turned global axes. A single rotation of 90 degrees about axis 2
    // gives x = (0,1,0) and y = (-1,0,0), up to rounding.
    x = Unit(Vec3D(m[0], m[3], m[6]));
    y = Unit(Vec3D(m[1], m[4], m[7]));
}

void FrameFromSurfaceNormal(const Vec3D& normal, Vec3D& x, Vec3D& y)
{
    const Vec3D m = Unit(normal);
    // A zero normal gives no direction to build on, so both axes are answered as zero vectors and
    // the caller gets no usable frame.
    if (m == Vec3D()) {
        x = Vec3D();
        y = Vec3D();
        return;
    }
    // The global axis least aligned with the normal, the first on ties.
    Vec3D e(1, 0, 0);
    // An axis nearly parallel to the normal would leave a cross product close to zero and a poorly
    // determined x; the smallest component avoids that.
    const double ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    if (ay < ax && ay <= az) e = Vec3D(0, 1, 0);
    else if (az < ax && az < ay) e = Vec3D(0, 0, 1);
    const Vec3D inward = -m;
    // The double cross product is e without its part along the normal, so x is that global axis
    // laid into the surface, and y points into the body. The normal (0,0,1) gives e = (1,0,0), x =
    // (1,0,0) and y = (0,0,-1).
    x = Unit(inward.Cross(Unit(e.Cross(inward))));
    y = inward;
}

// Plane 0 and any number outside 1 to 3 give (1,1,1). The vectors have length sqrt(3), so a caller
// that needs a unit normal must scale them.
Vec3D CrystalPlaneNormal(int plane)
{
    switch (plane) {
    case 1: return Vec3D(1, -1, -1);
    case 2: return Vec3D(-1, 1, -1);
    case 3: return Vec3D(-1, -1, 1);
    default: return Vec3D(1, 1, 1);
    }
}

void FrameFromCrystalPlane(const double orientation[9], int plane, Vec3D& x, Vec3D& y)
{
    const Vec3D p = CrystalPlaneNormal(plane);
    const double* o = orientation;
    // Row-major product of the orientation with the plane normal, which carries it from crystal
    // axes to global ones.
    const Vec3D n(o[0] * p.x + o[1] * p.y + o[2] * p.z, o[3] * p.x + o[4] * p.y + o[5] * p.z,
                  o[6] * p.x + o[7] * p.y + o[8] * p.z);
    Vec3D e(0, 0, 1);
    if (n.x <= n.y && n.x <= n.z) e = Vec3D(1, 0, 0);
    else if (n.y < n.z) e = Vec3D(0, 1, 0);
    // Both axes lie in the crystal plane, unlike the surface frame, whose y runs along the normal.
    // Plane 0 with the identity orientation has n = (1,1,1) and e = (1,0,0), giving x =
    // (0,1,-1)/sqrt(2) and y = (-2,1,1)/sqrt(6).
    x = Unit(n.Cross(e));
    y = Unit(n.Cross(x));
}

void CrystalOrientation(const KTools::FemModel* model, double orientation[9])
{
    static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Written before anything can return, so the caller has a usable matrix even with a null model
    // or an orientation of zeros.
    std::copy(kIdentity, kIdentity + 9, orientation);
    if (model == nullptr) return;
    KTools::MaterialTable table(*model);
    double axes[9];
    table.GetOrientation(1, axes);
    // A material without an orientation answers a zero matrix: its crystal axes are the global
    // axes, not "no axes" (a zero matrix would give a zero frame).
    bool zero = true;
    // Only nine exact zeros count as no orientation; one non-zero value is enough for the matrix
    // to be taken over as it stands.
    for (double v : axes) zero = zero && v == 0.0;
    if (!zero) std::copy(axes, axes + 9, orientation);
}
