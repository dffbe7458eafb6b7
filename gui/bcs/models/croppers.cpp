/*
 * Decides which side of a cutting shape a point lies on and draws that shape as a translucent
 * outline. Plane, box and cylinder croppers turn a point into a signed or squared distance, and
 * Classify maps it to inside, outside or near the boundary, with keepInside swapping the first
 * two. The croppers that select by element id do their work in the constructor or take the ids as
 * given, and their Classify accepts every point. The cutting shapes share one display group,
 * "cut", which Draw fills and shows and Hide switches off.
 */
#include "gui/bcs/models/croppers.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

#include "display/display_object.hpp"
#include "ktools/base/jacobi_eigen3.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// Colour and opacity of every cutting geometry.
const KELView::Color kCutColour(0.0f, 0.0f, 0.8f, 1.0f);
constexpr double kCutOpacity = 0.3;
// Marker colours of the three points of the three-point plane.
const KELView::Color kPointColours[3] = {
    KELView::Color(1.0f, 0.5f, 0.0f, 1.0f), KELView::Color(0.0f, 0.5f, 1.0f, 1.0f),
    KELView::Color(0.5f, 0.0f, 1.0f, 1.0f)};
constexpr double kPointSize = 0.02;

// The class of a signed distance s from a bound: on it when tolerance > |s| (strict), else
// cut on the positive side.
int SideClass(double s, double tolerance, bool keepInside)
{
    // The comparison is strict, so a zero tolerance puts nothing on the bound, and a point with s
    // exactly 0 then counts as in. With tolerance 0.5, s = 0.5 is already past the bound and s =
    // -0.25 is near it.
    if (tolerance > std::abs(s)) return Cropper::kNearBoundary;
    const int in = keepInside ? Cropper::kInside : Cropper::kOutside;
    const int out = keepInside ? Cropper::kOutside : Cropper::kInside;
    return s > 0.0 ? out : in;
}

// The eight corners of an axis-aligned box.
std::array<Vec3D, 8> BoxCornersOf(const Vec3D& lo, const Vec3D& hi)
{
    // The bits of k choose low or high for x, y and z in turn: k = 5 is binary 101, giving hi.x,
    // lo.y, hi.z.
    std::array<Vec3D, 8> corners;
    for (int k = 0; k < 8; ++k)
        corners[k] = Vec3D((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    return corners;
}

// One translucent quadrilateral outline in "cut": four edge lines and the polygon.
void DrawCutRectangle(DisplayObject& display, const std::array<Vec3D, 4>& corners)
{
    // The corners must run round the perimeter, because each is joined to the next and the last
    // wraps back to the first. A diagonal order would draw a bow-tie instead of a rectangle.
    display.BeginGroup("cut");
    display.PushOpacity(kCutOpacity);
    display.PushPolyColor(kCutColour);
    List<Vec3D> polygon;
    for (int k = 0; k < 4; ++k) {
        display.AddVector(corners[k], corners[(k + 1) % 4]);
        polygon.Append(corners[k]);
    }
    display.AddPolygon(polygon);
    display.PopPolyColor();
    display.PopOpacity();
    display.EndGroup();
    // An earlier HideCut may have left the group hidden, so drawing has to switch it on again
    // explicitly.
    display.SetGroupVisible("cut", true);
    display.Render();
}

void HideCut(DisplayObject& display)
{
    display.SetGroupVisible("cut", false);
    display.Render();
}

// The point where three planes a_i . x = r_i meet, by Cramer's rule; false when they do not
// meet in one point.
bool MeetPlanes(const Vec3D a[3], const double r[3], Vec3D& x)
{
    const Vec3D c12 = a[1].Cross(a[2]);
    const double det = a[0].Dot(c12);
    // Only an exactly zero or non-finite determinant is rejected here. Nearly parallel planes pass
    // and can give a very distant point, and the last test then catches overflow. By that time x
    // has been written, so callers must not use it after a false return.
    if (det == 0.0 || !std::isfinite(det)) return false;
    // For the planes x = 1, y = 2 and z = 3 the cross products are the three unit axes and det is
    // 1, so the sum gives (1, 2, 3).
    x = (r[0] * c12 + r[1] * a[2].Cross(a[0]) + r[2] * a[0].Cross(a[1])) * (1.0 / det);
    return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z);
}

}  // namespace

// ----- CropperDisp -----

CropperDisp::CropperDisp(int typeCode, bool inside, bool allNodesIn) : kind(typeCode)
{
    keepInside = inside;
    removeIfAnyNodeOutside = allNodesIn;
}

void CropperDisp::Draw(DisplayObject&, const Vec3D&, double, const Vec3D&, const Vec3D&) const {}

void CropperDisp::Hide(DisplayObject&) const {}

// ----- CartPlaneCropper -----

CartPlaneCropper::CartPlaneCropper(int planeAxis, double planeOffset, bool inside, bool allNodesIn)
    : CropperDisp(kCartPlane, inside, allNodesIn), axis(planeAxis), offset(planeOffset)
{
}

int CartPlaneCropper::Classify(const Vec3D& point, double tolerance) const
{
    // an axis that names no coordinate defines no plane: every point on the bound
    if (axis < 0 || axis > 2) return kNearBoundary;
    const double c = axis == 0 ? point.x : axis == 1 ? point.y : point.z;
    // With axis 1 and offset 2, a point at y = 5 gives s = 3. That is outside when keepInside is
    // set and inside otherwise.
    return SideClass(c - offset, tolerance, keepInside);
}

std::array<Vec3D, 4> CartPlaneCropper::SquareCorners(const Vec3D& c, double radius) const
{
    // This is half the side: a radius of 1 gives a square about 3.46 wide, centred on c in the two
    // free coordinates and pinned to offset in the third.
    const double a = std::sqrt(3.0) * radius;
    switch (axis) {
    case 0:
        return {Vec3D(offset, c.y + a, c.z - a), Vec3D(offset, c.y + a, c.z + a), Vec3D(offset, c.y - a, c.z + a),
                Vec3D(offset, c.y - a, c.z - a)};
    case 1:
        return {Vec3D(c.x + a, offset, c.z - a), Vec3D(c.x - a, offset, c.z - a), Vec3D(c.x - a, offset, c.z + a),
                Vec3D(c.x + a, offset, c.z + a)};
    // This branch stands for axis 2, but would also take an axis outside 0 to 2. Draw turns those
    // away before calling.
    default:
        return {Vec3D(c.x + a, c.y + a, offset), Vec3D(c.x - a, c.y + a, offset), Vec3D(c.x - a, c.y - a, offset),
                Vec3D(c.x + a, c.y - a, offset)};
    }
}

void CartPlaneCropper::Draw(DisplayObject& display, const Vec3D& centre, double radius, const Vec3D&,
                            const Vec3D&) const
{
    if (axis < 0 || axis > 2) {
        HideCut(display);
        return;
    }
    DrawCutRectangle(display, SquareCorners(centre, radius));
}

void CartPlaneCropper::Hide(DisplayObject& display) const { HideCut(display); }

// ----- PlaneCropper -----

PlaneCropper::PlaneCropper(int typeCode, bool inside, bool allNodesIn) : CropperDisp(typeCode, inside, allNodesIn) {}

int PlaneCropper::Classify(const Vec3D& point, double tolerance) const
{
    // The difference is a true distance only while normal has unit length, which is why both
    // derived constructors normalise it. Without that, tolerance would be scaled by the normal's
    // length.
    return SideClass(normal.Dot(point) - offset, tolerance, keepInside);
}

std::array<Vec3D, 4> PlaneCropper::PlaneRectangle(const Vec3D& bboxMin, const Vec3D& bboxMax) const
{
    std::array<Vec3D, 8> q = BoxCornersOf(bboxMin, bboxMax);
    Vec3D m;
    for (Vec3D& p : q) {
        // Drops each box corner onto the plane along the normal. With normal (0, 0, 1) and offset
        // 1, a corner at z = 4 moves by 3 to z = 1.
        p = p - (normal.Dot(p) - offset) * normal;
        m += p;
    }
    m *= 1.0 / 8.0;
    double cov[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Vec3D& p : q) {
        const double d[3] = {p.x - m.x, p.y - m.y, p.z - m.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) cov[3 * r + c] += d[r] * d[c] / 8.0;
    }
    Vec3D values, e1, e2, e3;
    // The projected corners have no spread along the normal, so their principal directions within
    // the plane orient the rectangle. The code below takes e1 and e2 as those in-plane directions
    // and so relies on the normal's direction coming back as e3.
    KTools::JacobiEigen3(cov, values, e1, e2, e3);
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    for (int k = 0; k < 8; ++k) {
        const double u = (q[k] - m).Dot(e1), v = (q[k] - m).Dot(e2);
        if (k == 0 || u < uMin) uMin = u;
        if (k == 0 || u > uMax) uMax = u;
        if (k == 0 || v < vMin) vMin = v;
        if (k == 0 || v > vMax) vMax = v;
    }
    // Extents are measured from the mean m, so the minimum is at most 0 and the maximum at least
    // 0, and scaling pushes both outwards. A range of -2 to 2 becomes -2.2 to 2.2, letting the
    // rectangle stand slightly proud of the box.
    uMin *= 1.1;
    uMax *= 1.1;
    vMin *= 1.1;
    vMax *= 1.1;
    return {m + uMax * e1 + vMax * e2, m + uMin * e1 + vMax * e2, m + uMin * e1 + vMin * e2, m + uMax * e1 + vMin * e2};
}

void PlaneCropper::Draw(DisplayObject& display, const Vec3D&, double, const Vec3D& bboxMin, const Vec3D& bboxMax) const
{
    DrawCutRectangle(display, PlaneRectangle(bboxMin, bboxMax));
}

void PlaneCropper::Hide(DisplayObject& display) const { HideCut(display); }

// ----- NormalPlaneCropper -----

NormalPlaneCropper::NormalPlaneCropper(const Vec3D& direction, double planeOffset, bool inside, bool allNodesIn)
    : PlaneCropper(kNormalPlane, inside, allNodesIn)
{
    normal = direction.Normalized();
    // The offset is measured along the unit normal and is not rescaled with direction: direction
    // (0, 0, 2) with offset 3 means the plane z = 3, not z = 1.5.
    offset = planeOffset;
}

// ----- ThreePointCropper -----

ThreePointCropper::ThreePointCropper(const bool set[3], const Vec3D given[3], bool inside, bool allNodesIn)
    : PlaneCropper(kThreePoint, inside, allNodesIn)
{
    for (int k = 0; k < 3; ++k) {
        pointSet[k] = set[k];
        points[k] = given[k];
    }
    if (pointSet[0] && pointSet[1] && pointSet[2]) {
        // The order of the points fixes which side is positive. Points (0,0,1), (1,0,1), (0,1,1)
        // give normal (0,0,1) and offset 1; swapping the last two flips both signs, and with them
        // the side that is kept.
        const Vec3D n = (points[1] - points[0]).Cross(points[2] - points[0]);
        // collinear points define no plane: normal and offset stay zero
        if (n.Length() > 0.0) {
            normal = n.Normalized();
            offset = normal.Dot(points[0]);
        }
    }
}

void ThreePointCropper::Draw(DisplayObject& display, const Vec3D& centre, double radius, const Vec3D& bboxMin,
                             const Vec3D& bboxMax) const
{
    // Clearing first keeps markers from an earlier draw from piling up when points have moved or
    // been unset.
    display.ClearGroup("point");
    display.BeginGroup("point");
    for (int k = 0; k < 3; ++k) {
        if (!pointSet[k]) continue;
        display.PushMarkerColor(kPointColours[k]);
        display.AddFixed(points[k], kPointSize);
        display.PopMarkerColor();
    }
    display.EndGroup();
    // With fewer than three points only their markers are drawn, since there is no plane to
    // outline yet.
    if (pointSet[0] && pointSet[1] && pointSet[2]) PlaneCropper::Draw(display, centre, radius, bboxMin, bboxMax);
}

// ----- DragBoxCropper -----

DragBoxCropper::DragBoxCropper(bool isDefined, const Vec3D sideNormals[4], const double sideConstants[4],
                               const Vec3D& direction, const Vec3D& point, bool inside, bool allNodesIn)
    : CropperDisp(kDragBox, inside, allNodesIn), defined(isDefined), rayDirection(direction), rayPoint(point)
{
    for (int k = 0; k < 4; ++k) {
        normals[k] = sideNormals[k];
        constants[k] = sideConstants[k];
    }
}

int DragBoxCropper::Classify(const Vec3D& point, double tolerance) const
{
    // Until the box is defined every point is kept, whatever keepInside says.
    if (!defined) return kInside;
    const int in = keepInside ? kInside : kOutside;
    const int out = keepInside ? kOutside : kInside;
    bool near = false;
    for (int i = 0; i < 4; ++i) {
        // Side normals point outwards, so a point within the box has d at or below 0 for all four.
        // They are stored as given, so d is comparable with a length tolerance only if the caller
        // passes unit normals.
        const double d = normals[i].Dot(point) + constants[i];
        if (tolerance > std::abs(d)) {
            near = true;
            // A near side does not settle the answer, because a later side may still put the point
            // outside. With tolerance 0.1, distances 0 and then 5 give the outside class, not
            // near.
            continue;
        }
        if (d > 0.0) return out;
    }
    return near ? kNearBoundary : in;
}

bool DragBoxCropper::BoxCorners(const Vec3D& bboxMin, const Vec3D& bboxMax, std::array<Vec3D, 8>& out) const
{
    const double dd = rayDirection.Dot(rayDirection);
    // Written as a negated test so that a NaN length is refused along with a zero one.
    if (!(dd > 0.0)) return false;
    const std::array<Vec3D, 8> corners = BoxCornersOf(bboxMin, bboxMax);
    double sMin = 0.0, sMax = 0.0;
    for (int k = 0; k < 8; ++k) {
        // Here s counts multiples of rayDirection, not length. With direction (0, 0, 2) from the
        // origin and a box from z = 0 to z = 4, s runs from 0 to 2, and the end planes land at z =
        // 0 and z = 4.
        const double s = (corners[k] - rayPoint).Dot(rayDirection) / dd;
        if (k == 0 || s < sMin) sMin = s;
        if (k == 0 || s > sMax) sMax = s;
    }
    const Vec3D unit = rayDirection.Normalized();
    const double nearConst = unit.Dot(rayPoint + sMin * rayDirection);
    const double farConst = unit.Dot(rayPoint + sMax * rayDirection);
    for (int j = 0; j < 4; ++j) {
        // Sides j and j + 1 must be neighbours, as their planes meet along one long edge of the
        // box. Each edge is cut by the near and far planes into out[2j] and out[2j + 1], the
        // layout Draw reads back. If one corner fails, out is left partly filled.
        const int k = (j + 1) % 4;
        const Vec3D rows[3] = {normals[j], normals[k], unit};
        // A side is stored as n . x + c = 0, whereas MeetPlanes expects n . x = r, hence the
        // negated constants.
        const double nearRhs[3] = {-constants[j], -constants[k], nearConst};
        const double farRhs[3] = {-constants[j], -constants[k], farConst};
        if (!MeetPlanes(rows, nearRhs, out[2 * j]) || !MeetPlanes(rows, farRhs, out[2 * j + 1])) return false;
    }
    return true;
}

void DragBoxCropper::Draw(DisplayObject& display, const Vec3D&, double, const Vec3D& bboxMin, const Vec3D& bboxMax) const
{
    std::array<Vec3D, 8> c;
    // a box whose side planes do not close around the view ray has no outline to show
    if (!defined || !BoxCorners(bboxMin, bboxMax, c)) {
        HideCut(display);
        return;
    }
    auto nearCorner = [&c](int j) -> const Vec3D& { return c[2 * j]; };
    auto farCorner = [&c](int j) -> const Vec3D& { return c[2 * j + 1]; };
    display.BeginGroup("cut");
    for (int j = 0; j < 4; ++j) display.AddVector(nearCorner(j), farCorner(j));
    for (int j = 0; j < 4; ++j) display.AddVector(nearCorner(j), nearCorner((j + 1) % 4));
    for (int j = 0; j < 4; ++j) display.AddVector(farCorner(j), farCorner((j + 1) % 4));
    display.PushPolyColor(kCutColour);
    display.PushOpacity(kCutOpacity);
    for (int j = 0; j < 4; ++j) {
        const int k = (j + 1) % 4;
        display.AddQuad(nearCorner(j), nearCorner(k), farCorner(k), farCorner(j));
    }
    display.PopOpacity();
    display.PopPolyColor();
    display.EndGroup();
    display.SetGroupVisible("cut", true);
    display.Render();
}

void DragBoxCropper::Hide(DisplayObject& display) const { HideCut(display); }

// ----- DragCylinderCropper -----

DragCylinderCropper::DragCylinderCropper(bool isDefined, const Vec3D& direction, const Vec3D& point, double r,
                                         bool inside, bool allNodesIn)
    : CropperDisp(kDragCylinder, inside, allNodesIn), defined(isDefined), axisDirection(direction), axisPoint(point),
      radius(r)
{
}

int DragCylinderCropper::Classify(const Vec3D& point, double tolerance) const
{
    if (!defined) return kInside;
    const Vec3D rel = point - axisPoint;
    const double aa = axisDirection.Dot(axisDirection);
    // a zero axis direction leaves the distance from the axis point itself
    const double h = aa > 0.0 ? rel.Dot(axisDirection) / aa : 0.0;
    // Removing the part along the axis leaves the perpendicular offset from it, so the cylinder
    // has no end caps and is unbounded for classification.
    const Vec3D off = rel - h * axisDirection;
    const double delta2 = off.Dot(off);
    const double inner = radius - tolerance, outer = radius + tolerance;
    // Squares are compared to avoid a root. With radius 2 and tolerance 0.5 the limits are 2.25
    // and 6.25, and a point exactly on either one counts as near, unlike the strict test used for
    // planes.
    if (inner * inner > delta2) return keepInside ? kInside : kOutside;
    if (delta2 <= outer * outer) return kNearBoundary;
    return keepInside ? kOutside : kInside;
}

void DragCylinderCropper::AxisEnds(const Vec3D& bboxMin, const Vec3D& bboxMax, Vec3D& a, Vec3D& b) const
{
    const double aa = axisDirection.Dot(axisDirection);
    double hMin = 0.0, hMax = 0.0;
    const std::array<Vec3D, 8> corners = BoxCornersOf(bboxMin, bboxMax);
    // A zero axis direction skips the loop, so both ends collapse onto axisPoint rather than
    // dividing by zero.
    for (int k = 0; k < 8 && aa > 0.0; ++k) {
        const double h = (corners[k] - axisPoint).Dot(axisDirection) / aa;
        if (k == 0 || h < hMin) hMin = h;
        if (k == 0 || h > hMax) hMax = h;
    }
    a = axisPoint + hMin * axisDirection;
    b = axisPoint + hMax * axisDirection;
}

void DragCylinderCropper::Draw(DisplayObject& display, const Vec3D&, double, const Vec3D& bboxMin,
                               const Vec3D& bboxMax) const
{
    if (!defined) {
        HideCut(display);
        return;
    }
    Vec3D a, b;
    AxisEnds(bboxMin, bboxMax, a, b);
    const Vec3D k = axisDirection.Normalized();
    // the coordinate axis least aligned with the cylinder's axis gives the first radius
    Vec3D pick;
    if (std::abs(k.y) > std::abs(k.x)) pick = std::abs(k.z) <= std::abs(k.x) ? Vec3D(0, 0, 1) : Vec3D(1, 0, 0);
    else pick = std::abs(k.z) <= std::abs(k.y) ? Vec3D(0, 0, 1) : Vec3D(0, 1, 0);
    // Subtracting the part along k makes r0 perpendicular to the axis. A pick nearly parallel to k
    // would leave almost nothing to normalise; for k = (0, 0, 1) the choice is (0, 1, 0).
    const Vec3D r0 = radius * (pick - pick.Dot(k) * k).Normalized();
    display.BeginGroup("cut");
    display.PushPolyColor(kCutColour);
    display.PushOpacity(kCutOpacity);
    Vec3D previous = r0;
    // Each step turns r0 by the full angle instead of turning the previous radius, so rounding
    // does not accumulate. The last step reaches a whole turn and closes the ring.
    for (int j = 1; j <= kFacets; ++j) {
        const double theta = -2.0 * std::numbers::pi * j / kFacets;
        const double c = std::cos(theta), s = std::sin(theta);
        // Rodrigues' rotation of r0 about the unit axis
        const Vec3D rj = c * r0 + s * k.Cross(r0) + (1.0 - c) * k.Dot(r0) * k;
        display.AddVector(a + previous, a + rj);
        display.AddVector(b + previous, b + rj);
        List<Vec3D> facet;
        facet.Append(a + previous);
        facet.Append(b + previous);
        facet.Append(b + rj);
        facet.Append(a + rj);
        display.AddPolygon(facet);
        previous = rj;
    }
    display.EndGroup();
    display.PopPolyColor();
    display.PopOpacity();
    display.SetGroupVisible("cut", true);
    display.Render();
}

void DragCylinderCropper::Hide(DisplayObject& display) const { HideCut(display); }

// ----- id croppers -----

ByMaterialCropper::ByMaterialCropper(const List<int>& materials, const FemModel* model)
    : CropperDisp(kMaterial, true, true)
{
    // With no model or no materials the selection stays empty.
    if (!model || materials.Count() == 0) return;
    Dict<int, int> wanted;
    for (int k = 0; k < materials.Count(); ++k) wanted.Insert(materials[k], 0);
    // The dictionaries serve as sets: only keys matter and the 0 is filler. The listed numbers are
    // matched against each element's section, and element types numbered above kBrick20 are left
    // out even when the section matches.
    for (auto it = model->elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type <= FemModel::kBrick20 && wanted.Contains(it.Value().section))
            elementIds.Insert(it.Key(), 0);
}

int ByMaterialCropper::Classify(const Vec3D&, double) const { return kInside; }

ByElemGroupCropper::ByElemGroupCropper(const List<String>& names, const FemModel* model)
    : CropperDisp(kElemGroup, true, true)
{
    if (!model) return;
    List<String> upper;
    // Both sides are upper-cased, so a request for "Wing" finds a group named "WING".
    for (int k = 0; k < names.Count(); ++k) upper.Append(names[k].ToUpper());
    for (auto it = model->elemSets.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Value().name;
        // the groups the system makes for itself are never offered (a case-sensitive prefix)
        if (std::strncmp(name.CStr(), "fes_", 4) == 0) continue;
        const String key = name.ToUpper();
        bool requested = false;
        for (int k = 0; k < upper.Count() && !requested; ++k) requested = upper[k] == key;
        if (!requested) continue;
        List<int> ids;
        it.Value().GetElemIds(ids, true);
        for (int k = 0; k < ids.Count(); ++k)
            if (!elementIds.Contains(ids[k])) elementIds.Insert(ids[k], 0);
    }
}

int ByElemGroupCropper::Classify(const Vec3D&, double) const { return kInside; }

// The ids are taken as given, with no check here that a model contains them.
FromFileCropper::FromFileCropper(const Dict<int, int>& ids) : CropperDisp(kFromFile, true, true), elementIds(ids) {}

int FromFileCropper::Classify(const Vec3D&, double) const { return kInside; }

EBECropper::EBECropper() : CropperDisp(kElemByElem, true, true) {}

// Like the other id croppers, it lets every point pass, so the geometric test never removes
// anything.
int EBECropper::Classify(const Vec3D&, double) const { return kInside; }
