// Front template: the ends of its segments. Where a front runs into a model face the end
// cross section is fitted onto the face; where that fails, or where a front ends free inside the
// model, the end is bracketed by end caps at which the template leaves the surface.
#include <algorithm>
#include <cmath>
#include <memory>

#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The nearest point of the surface tree (its bounding pass on) with the normals listed there;
// the point itself, without normals, when the tree is missing or finds nothing.
Vec3D ClosestOnSurface(KTools::GeoSearchTree* tree, const Vec3D& p, KTools::List<Vec3D>& normals)
{
    // The fit of an end section searches the surface many times: the user's stop ends it at the
    // next search.
    if (KTools::CancelRequested()) throw KTools::WorkCancelled();
    normals.Clear();
    if (tree == nullptr || tree->Root() == nullptr) return p;
    const int saved = tree->optionWord;
    tree->optionWord |= KTools::GeoSearchTree::kClosestBounding;
    Vec3D closest = p;
    const bool found = tree->FindClosestPoints(p, closest, normals);
    tree->optionWord = saved;
    if (!found) normals.Clear();
    return found ? closest : p;
}

// The nearest point of the model's edge curves; the point itself when there is none.
Vec3D ClosestOnEdges(KTools::GeoSearchTree* tree, const Vec3D& p)
{
    if (tree == nullptr || tree->Root() == nullptr) return p;
    Vec3D projected = p;
    tree->FindClosestProjection(p, projected);
    return tree->lastItem < 0 ? p : projected;
}

double ClampedAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// The direction of the model's surface where a front runs into it at `point`: the normalised sum
// of the unit normals of the boundary faces there (each turned to agree with the first), turned
// to agree with the front's `tangent`; zero when the tree finds no face. Without it the end
// section would stand square to the front however obliquely the front meets the face, and the
// sections next to it would have to shrink to stay inside the body, folding the bricks between.
Vec3D SurfaceDirection(KTools::GeoSearchTree* tree, const Vec3D& point, const Vec3D& tangent)
{
    KTools::List<Vec3D> normals;
    ClosestOnSurface(tree, point, normals);
    if (normals.Count() == 0) return Vec3D();
    const Vec3D first = normals[0].Normalized();
    Vec3D sum;
    for (const Vec3D& n : normals) {
        const Vec3D unit = n.Normalized();
        sum = sum + (unit.Dot(first) < 0.0 ? unit * -1.0 : unit);
    }
    if (!(sum.Length() > 0.0)) return Vec3D();
    const Vec3D dir = sum.Normalized();
    return dir.Dot(tangent) < 0.0 ? dir * -1.0 : dir;
}

// The steepest crease an end section folds over, in degrees between the two faces. Up to it the
// folded section meshes soundly on either side of the crease; past it the bricks between the
// folded ring and the flat rings inside it fold over, and the insertion leaks where the template
// leaves the surface.
constexpr double kSteepestFoldDegrees = 50.0;

// A crease of the model's surface that an end section meets: a point of it (the one nearest the
// front's end), its direction and the angle between its two faces, in degrees.
struct Crease {
    Vec3D point;
    Vec3D along;
    double degrees = 0.0;
};

// What a ring point off the first face came to: folded onto the second face, not on a crease
// (a miss, left to the fit's end caps), or on a crease too steep to fold over.
enum class Fold { kFolded, kMissed, kTooSteep };

// A ring point whose nearest face is not of the orientation of the face the front runs into but
// meets that face along a crease of the model's surface. The ring, laid flat on the first face,
// stands off the second by up to its radius times the crease's angle, and the fit would give the
// end up: the template would stop short of the surface, and the gap it leaves by the crease is
// not closed (the insertion fails). The point is folded about the crease (the line where the two
// faces' planes meet) onto the second face, keeping its distance from the crease, so that the
// end section follows the surface on both sides; a point of the section already in the second
// face's plane (the section lying on that face) stays where it is. `onFirst` is a point of the
// first face, `n1` its unit normal; `q` the ring point, `near` its nearest surface point and
// `normal` the normal of the second face there (its orientation is the tree's, so it is taken
// either way round); `end` the front's end point and `radius` the template's there. kFolded,
// with the folded point's nearest surface point in `folded`, when the faces meet at
// kSteepestFoldDegrees or less and the folded point lies on a face of the second face's
// orientation within `tol`; kTooSteep, with the crease in `crease`, when they meet more steeply
// along a crease within the radius of the front's end; kMissed otherwise.
Fold FoldAcrossCrease(KTools::GeoSearchTree* tree, const Vec3D& onFirst, const Vec3D& n1, const Vec3D& near,
                      const Vec3D& normal, double tol, const Vec3D& q, const Vec3D& end, double radius,
                      Vec3D& folded, Crease& crease)
{
    if (!(normal.Length() > 0.0) || !(n1.Length() > 0.0)) return Fold::kMissed;
    Vec3D n2 = normal.Normalized();
    if (n1.Dot(n2) < 0.0) n2 = n2 * -1.0;
    const double c = std::min(n1.Dot(n2), 1.0);
    if (c > 0.999) return Fold::kMissed;  // parallel faces meet in no crease
    const Vec3D u = n1.Cross(n2).Normalized();
    const double d1 = n1.Dot(onFirst), d2 = n2.Dot(near);
    const Vec3D p0 = (n1 * (d1 - d2 * c) + n2 * (d2 - d1 * c)) * (1.0 / (1.0 - c * c));
    const double degrees = std::acos(c) * 180.0 / kPi;
    if (degrees > kSteepestFoldDegrees + 1e-6) {
        // A steep crease only where the ring reaches it: the crease within the radius of the
        // front's end, and the point's nearest surface point within the radius of the point.
        const Vec3D nearest = p0 + u * u.Dot(end - p0);
        if ((nearest - end).Length() > radius || (near - q).Length() > radius) return Fold::kMissed;
        crease = Crease{nearest, u, degrees};
        return Fold::kTooSteep;
    }
    const Vec3D rel = q - p0;
    const Vec3D along = u * u.Dot(rel);
    const Vec3D across = rel - along;
    // The second face's side of the crease: the part of `across` left in its plane.
    const Vec3D onSecond = across - n2 * n2.Dot(across);
    if (!(onSecond.Length() > 1e-12 * (1.0 + across.Length()))) return Fold::kMissed;
    const Vec3D target = p0 + along + onSecond.Normalized() * across.Length();
    KTools::List<Vec3D> there;
    const Vec3D hit = ClosestOnSurface(tree, target, there);
    bool matches = false;
    for (const Vec3D& m : there) matches = matches || std::fabs(m.Normalized().Dot(n2)) >= 0.9;
    if (!matches || (target - hit).Length() > tol) return Fold::kMissed;
    folded = hit;
    return Fold::kFolded;
}

// The template of front `front` cannot follow the surface over `crease` at its end `fittedEnd`:
// the refusal names the crease, its angle and the remedy, a template radius that keeps the ring
// off it; the insertion reports it as a template that cannot follow the surface. The places are
// named where they lie in the model: `offset` added to the fitting's positions gives the model's.
[[noreturn]] void RefuseSteepCrease(int front, const Vec3D& fittedEnd, double radius, const Crease& crease,
                                    const Vec3D& offset)
{
    const Vec3D p = crease.point + offset;
    const Vec3D end = fittedEnd + offset;
    const Vec3D& u = crease.along;
    const double distance = (p - end).Length();
    KTools::Logger::Instance().Error(
        "the template of front %d cannot follow the model surface over the crease through (%g, %g, %g) along "
        "(%.4g, %.4g, %.4g), whose faces meet at %.1f degrees, %g from the front's end at (%g, %g, %g): its end "
        "folds over creases of up to %g degrees; a template radius below %g (now %g) keeps it off the crease",
        front, p.x, p.y, p.z, u.x, u.y, u.z, crease.degrees, distance, end.x, end.y, end.z, kSteepestFoldDegrees,
        distance, radius);
    throw Template3D::SurfaceNormalError();
}

Template3D::SegmentEnd Unfitted(const Template3D::SegmentEnd& e)
{
    Template3D::SegmentEnd out = e;
    out.hasOutline = false;
    out.outline.Clear();
    out.outlineAngles.Clear();
    return out;
}

}  // namespace

KTools::GeoSearchTree* Template3D::EndTrees::Surface(const Template3D& t)
{
    if (!surface) surface = t.GetBoundaryFaceTree(true);
    return surface.get();
}

KTools::GeoSearchTree* Template3D::EndTrees::Crossing(const Template3D& t)
{
    if (!crossing) crossing = t.GetBoundaryFaceTree(false);
    return crossing.get();
}

KTools::GeoSearchTree* Template3D::EndTrees::Second(const Template3D& t)
{
    if (!second) second = t.GetSymmetricSideTree();
    return second.get();
}

KTools::List<Template3D::SegmentEnd> Template3D::FindSegmentEnds(const KTools::List<SegmentEnd>& ends,
                                                                 const KTools::List<Vec3D>& normals, bool flag,
                                                                 KTools::GeoSearchTree* edgeTree)
{
    EndTrees trees;
    KTools::GeoSearchTree* surfaceTree = trees.Surface(*this);
    const double start = symmetric ? 0.0 : -kPi;
    const double step = (kPi - start) / params.num_circ;
    KTools::List<SegmentEnd> out;
    bool crossed = false;
    for (int j = 0; j < ends.Count(); ++j) {
        const SegmentEnd& e = ends[j];
        Vec3D normal = j < normals.Count() ? normals[j] : Vec3D();
        // A front entering or leaving through a model face whose direction the end directions did
        // not find: the face's own normal at the front's end.
        if (normal.Length() == 0.0 && (e.kind == ENTER || e.kind == LEAVE))
            normal = SurfaceDirection(surfaceTree, front->PointAt(e.param), front->TangentAt(e.param, 0));
        auto fit = [&](int direction, KTools::GeoSearchTree* tree) {
            SegmentEnd f = Unfitted(e);
            if (!FitEndSection(e.param, direction, normal, flag, tree, edgeTree, f.point, f.param, f.outline,
                               f.outlineAngles))
                return false;
            f.hasOutline = true;
            f.direction = normal;
            out.Append(f);
            return true;
        };
        switch (e.kind) {
        case ENTER:
            if (!fit(1, surfaceTree)) {
                out.Append(Unfitted(e));
                AddEndCapAfter(j, ends, out, start, step, false, trees);
            }
            break;
        case LEAVE:
            if (!fit(-1, surfaceTree)) {
                AddEndCapBefore(j, ends, out, start, step, false, trees);
                out.Append(Unfitted(e));
            }
            break;
        case CROSS:
            crossed = true;
            if (!fit(0, trees.Crossing(*this))) {
                AddEndCapBefore(j, ends, out, start, step, true, trees);
                out.Append(Unfitted(e));
                AddEndCapAfter(j, ends, out, start, step, true, trees);
            }
            break;
        case SURFACE_END:
            AddEndCapBefore(j, ends, out, start, step, false, trees);
            out.Append(Unfitted(e));
            AddEndCapAfter(j, ends, out, start, step, false, trees);
            break;
        default:
            out.Append(Unfitted(e));
        }
    }
    if (crossed) MergeCrossingCaps(out);
    return out;
}

void Template3D::MergeCrossingCaps(KTools::List<SegmentEnd>& ends)
{
    // A crossing whose after-cap is followed by a before-cap on an earlier segment: the two
    // caps overlap and become one.
    for (int k = 0; k + 2 < ends.Count(); ++k)
        if (ends[k].kind == CROSS && ends[k + 1].kind == START_AFTER && ends[k + 2].kind == STOP_SHORT &&
            ends[k + 2].segment < ends[k + 1].segment) {
            ends.Remove(k + 2);
            ends[k + 1].kind = MERGED_CAP;
            ++k;
        }
}

void Template3D::AddEndCap(bool after, int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out,
                           double startAngle, double angleStep, bool flag, EndTrees& trees)
{
    const SegmentEnd& e = ends[j];
    const int n = ends.Count();
    const SegmentEnd& other = ends[after ? (j + 1) % n : (j + n - 1) % n];
    KTools::GeoSearchTree* model = trees.Surface(*this);
    KTools::GeoSearchTree* second = symmetric ? trees.Second(*this) : model;
    const int surface = after ? e.regionAfter : e.regionBefore;
    std::unique_ptr<KTools::SearchTreeSpline> own;
    if (flag) own = GetRegionFaceTree(surface);
    KTools::GeoSearchTree& tree = flag ? *own : *model;
    const double f =
        FindTemplateStart(e.segment, other.segment, after ? 1 : -1, tree, *second, startAngle, angleStep);
    SegmentEnd cap;
    cap.segment = front->FindSegment(f);
    cap.param = f;
    cap.kind = after ? START_AFTER : STOP_SHORT;
    cap.regionBefore = cap.regionAfter = surface;
    out.Append(cap);
}

void Template3D::AddEndCapAfter(int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out,
                                double startAngle, double angleStep, bool flag, EndTrees& trees)
{
    AddEndCap(true, j, ends, out, startAngle, angleStep, flag, trees);
}

void Template3D::AddEndCapBefore(int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out,
                                 double startAngle, double angleStep, bool flag, EndTrees& trees)
{
    AddEndCap(false, j, ends, out, startAngle, angleStep, flag, trees);
}

bool Template3D::FitEndSection(double t, int /*direction*/, const Vec3D& normal, bool flag,
                               KTools::GeoSearchTree* surfaceTree, KTools::GeoSearchTree* edgeTree, Vec3D& fitted,
                               double& fittedParam, KTools::List<Vec3D>& ringPoints, KTools::List<double>& ringAngles)
{
    ringPoints.Clear();
    ringAngles.Clear();
    fittedParam = t;
    const Vec3D tangent = front->TangentAt(t, 0);
    const KTools::List<KTools::Pair<double, int>> angles = GetAngles(t, 0, flag);
    KTools::List<Vec3D> normals;
    fitted = ClosestOnSurface(surfaceTree, front->PointAt(t), normals);

    Vec3D d, n, tn;
    front->FrameAt(t, 0, d, n, tn);
    const double a1 = ClampedAsin(normal.Dot(d));
    const double c1 = std::cos(a1);
    const double a2 = c1 == 0.0 ? 0.0 : ClampedAsin(-normal.Dot(n) / c1);
    const double radius = front->RadiusAt(t);
    const TempXSection section(t, fitted, front->ExtensionDirAt(t, 0), tangent, radius, a1, a2);
    const double tol = 0.02 * radius;
    const int c = params.num_circ;

    // Rotation of the ring: the first ring angle turned onto the model's edge (a given template
    // radius only; a half ring keeps its orientation).
    double rot = 0.0;
    const int count = params.radii.Count();
    const int index = frontIndex < 0 ? frontIndex + count : frontIndex;
    if (!symmetric && angles.Count() > 0 && index >= 0 && index < count && params.radii[index] > 0.0) {
        const double r = section.AngleOf(ClosestOnEdges(edgeTree, section.PointAt(angles[0].first)));
        rot = r > 0.0 ? r - kPi : r + kPi;
    }

    Vec3D surfaceNormal, surfacePoint;
    for (int i = 0; i < angles.Count(); ++i) {
        const double phi = angles[i].first;
        const Vec3D q = section.PointAt(rot + phi);
        Vec3D found;
        if (i != 0 && i != c) {
            found = ClosestOnSurface(surfaceTree, q, normals);
            if (!symmetric) {
                const Vec3D* m = nullptr;
                Vec3D unit;
                for (const Vec3D& candidate : normals) {
                    unit = candidate.Normalized();
                    if (std::fabs(unit.Dot(surfaceNormal)) >= 0.9) {
                        m = &unit;
                        break;
                    }
                }
                const Vec3D off = q - found;
                if (m == nullptr || (off - *m * off.Dot(*m)).Length() > tol) {
                    // Not on the face the front runs into: on the other face of a crease, on the
                    // crease itself (the point beyond a steep one, whose nearest point is the
                    // crease, lists both faces' normals), or a miss.
                    const Vec3D* other = nullptr;
                    for (const Vec3D& candidate : normals)
                        if (std::fabs(candidate.Normalized().Dot(surfaceNormal)) < 0.9) {
                            other = &candidate;
                            break;
                        }
                    if (other == nullptr) return false;
                    Crease crease;
                    switch (FoldAcrossCrease(surfaceTree, surfacePoint, surfaceNormal, found, *other, tol, q, fitted,
                                             radius, found, crease)) {
                    case Fold::kFolded: break;
                    case Fold::kMissed: return false;
                    case Fold::kTooSteep:
                        RefuseSteepCrease(frontIndex, fitted, radius, crease,
                                          solid != nullptr ? solid->reportOffset : Vec3D());
                    }
                }
            }
        } else {
            found = ClosestOnEdges(edgeTree, q);
            if (i == 0) {
                const double next = angles.Count() > 1 ? angles[1].first : phi;
                surfacePoint = ClosestOnSurface(surfaceTree, section.PointAt(rot + 0.9 * phi + 0.1 * next), normals);
                surfaceNormal = normals.Count() > 0 ? normals[0].Normalized() : Vec3D();
                const double limit = simplifiedIntersection ? 0.8 : 0.25;
                if (std::fabs(tangent.Dot(surfaceNormal)) < limit) return false;
            }
        }
        ringPoints.Append(found);
        ringAngles.Append(rot + phi);
    }
    return true;
}

bool NotchTemplate3D::FitEndSection(double t, int direction, const Vec3D& normal, bool /*flag*/,
                                    KTools::GeoSearchTree* surfaceTree, KTools::GeoSearchTree* edgeTree,
                                    Vec3D& fitted, double& fittedParam, KTools::List<Vec3D>& ringPoints,
                                    KTools::List<double>& ringAngles)
{
    ringPoints.Clear();
    ringAngles.Clear();
    const double a = notchSectionParams.root_radius;
    Vec3D p = front->PointAt(t);
    const Vec3D e = front->ExtensionDirAt(t, 0), n = front->NormalAt(t, 0), tangent = front->TangentAt(t, 0);
    // Where the front meets the face at a slant, the root circle's rim, not its centre line,
    // must reach the face: the point moves back along the front by the overhang.
    const double c = tangent.Dot(normal);
    if (c != 0.0) p = p - tangent * (direction * std::sqrt(std::max(0.0, 1.0 - c * c)) * a / c);
    fittedParam = front->ParamOfPoint(p);
    if (fittedParam < 0.0) return false;  // moved off the front
    fitted = p;
    const Vec3D centre = p - e * a;
    const NotchXCParams local = LocalParams(fittedParam);
    const KTools::List<int> ring = sectionMesh.RingNodes(GetNumRings());
    KTools::List<Vec3D> normals;
    for (int i = 0; i < ring.Count(); ++i) {
        const NotchXCParams::Point2 uv = sectionMesh.NodePosition(ring[i], local);
        const Vec3D q = centre + e * uv[0] + n * uv[1];
        const bool end = i == 0 || i == ring.Count() - 1;
        ringPoints.Append(end ? ClosestOnEdges(edgeTree, q) : ClosestOnSurface(surfaceTree, q, normals));
        ringAngles.Append(std::atan2(uv[1], uv[0]));
    }
    ringPoints.Append(centre);
    return true;
}

}  // namespace Msh3D
