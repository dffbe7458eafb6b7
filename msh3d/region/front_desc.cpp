/*
 * Parametrises a crack front by arc length and answers geometric queries along it. Once the
 * segments are appended, Finish gives each its stretch of 0 to 1, and the queries rely on those
 * stretches. A query picks a segment with FindSegment, turns t into a local parameter and
 * evaluates that segment's Bezier curves. FindSegment remembers its answer in lastSegment, so even
 * a query changes the object. The point, frame and surface queries need at least one segment, and
 * Finish may leave none.
 */
#include "msh3d/region/front_desc.hpp"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using KTools::Vec3D;

void FrontDesc::Finish()
{
    length = 0.0;
    for (int i = 0; i < segments.Count(); ++i) length += SegmentLength(i);
    // No length gives no parameters: rather no segments than segments of NaN parameters. The
    // samples of coinciding control points differ by rounding, so a length within rounding of
    // the coordinates counts as none.
    double scale = 0.0;
    for (const SegData& s : segments)
        for (const Vec3D& p : s.geom.curve) scale = std::max({scale, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    // The test is negated so that a NaN length is caught too. With coordinates up to 1000, a
    // length of about 1e-9 or less counts as none.
    if (!(length > 1e-12 * scale) || !std::isfinite(length)) {
        length = 0.0;
        segments.Clear();
        lastSegment = 0;
        return;
    }
    // Each start repeats the previous end from the same running sum, so neighbouring stretches
    // meet without a gap: lengths 1 and 3 give 0 to 0.25 and 0.25 to 1.
    double run = 0.0;
    for (SegData& s : segments) {
        s.start = run / length;
        run += s.geom.frontCurve().Length(100);
        s.end = run / length;
        s.radiusStart = s.radiusEnd = radius_;
    }
    if (segments.Count() > 0) segments[segments.Count() - 1].end = 1.0;
    lastSegment = 0;
}

FrontDesc::SegData FrontDesc::Line(const Vec3D& a, const Vec3D& b, const Vec3D& dir, int region)
{
    SegData s;
    Vec3D pts[4], dirs[4];
    const double drafts[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        pts[i] = a + (b - a) * (i / 3.0);
        dirs[i] = dir.Normalized();
    }
    s.geom = FrontGeomSegment(pts, dirs, drafts, true);
    SurfData surf;
    for (int i = 0; i < 4; ++i) surf.dirCurve[i] = dirs[i] * -1.0;
    surf.region0 = surf.region1 = region;
    s.surfs.Append(surf);
    return s;
}

FrontDesc::SegData FrontDesc::Arc(const Vec3D& centre, const Vec3D& axis, const Vec3D& ref, double radius,
                                  double a0, double a1, bool outwards, int region)
{
    const Vec3D z = axis.Normalized();
    // The axial part of ref is removed, so ref need not be perpendicular to the axis, but it must
    // not be parallel to it. Axis (0,0,2) and ref (1,0,5) give x = (1,0,0) and y = (0,1,0).
    const Vec3D x = (ref - z * ref.Dot(z)).Normalized();
    const Vec3D y = z.Cross(x);
    SegData s;
    Vec3D pts[4], dirs[4];
    const double drafts[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const double a = a0 + (a1 - a0) * (i / 3.0);
        const Vec3D radial = x * std::cos(a) + y * std::sin(a);
        pts[i] = centre + radial * radius;
        dirs[i] = outwards ? radial : radial * -1.0;
    }
    s.geom = FrontGeomSegment(pts, dirs, drafts, true);
    SurfData surf;
    // The crack face lies behind the front; its direction is the negated extension direction.
    for (int i = 0; i < 4; ++i) surf.dirCurve[i] = s.geom.local_x[i] * -1.0;
    surf.region0 = surf.region1 = region;
    s.surfs.Append(surf);
    return s;
}

int FrontDesc::Wrap(int seg) const { return seg < 0 ? seg + segments.Count() : seg; }

int FrontDesc::FindSegment(double t)
{
    const int n = segments.Count();
    if (n == 0) return 0;
    // At a parameter shared by two segments the remembered one wins, so the answer there can
    // depend on the previous query. For segments longer than the 0.001 margin, modes 1 and 2
    // settle on the earlier and the later one either way.
    if (lastSegment >= 0 && lastSegment < n && t >= segments[lastSegment].start && t <= segments[lastSegment].end)
        return lastSegment;
    int lo = 0, hi = n - 1, result = 0;
    for (int guard = 0; guard < 64; ++guard) {
        // A pair is decided here because its midpoint rounds down to lo, and lo = mid would make
        // no progress. A t below 0 or above 1 ends at the first or last segment.
        if (lo == hi - 1) {
            result = segments[lo].end > t ? lo : hi;
            break;
        }
        if (lo == hi) {
            result = lo;
            break;
        }
        const int mid = (lo + hi) / 2;
        if (t > segments[mid].end) lo = mid;
        else if (t >= segments[mid].start) {
            result = mid;
            break;
        } else hi = mid;
    }
    lastSegment = result;
    return result;
}

int FrontDesc::FindSegment(double t, int mode)
{
    int s = FindSegment(t);
    // The result can be -1 (modes 1 and 3 at the start) or the segment count (mode 2 at the end),
    // so it must be brought into range before it indexes segments.
    if ((mode == 1 || mode == 3) && t <= segments[s].start + 0.001) s -= 1;
    else if (mode == 2 && t >= segments[s].end - 0.001) s += 1;
    return s;
}

double FrontDesc::LocalParam(int seg, double t) const
{
    if (seg == -1 && t == 0.0) return 1.0;
    const SegData& s = segments[Wrap(seg)];
    return (t - s.start) / (s.end - s.start);
}

// A segment index out of range (the next of the last on an open front) is kept inside.
namespace {
// Unlike Wrap this bounds both sides: of 4 segments, -1 gives 3, -6 gives 0 and 4 gives 3.
int Clamp(int seg, int n) { return seg < 0 ? (seg + n < 0 ? 0 : seg + n) : (seg >= n ? n - 1 : seg); }
}  // namespace

Vec3D FrontDesc::PointAt(double t) { return PointAt(t, 0); }

Vec3D FrontDesc::PointAt(double t, int mode)
{
    const int s = Clamp(FindSegment(t, mode), segments.Count());
    return BezierPoint(segments[s].geom.curve, LocalParam(s, t));
}

double FrontDesc::RadiusAt(double t)
{
    const int s = FindSegment(t);
    const double u = LocalParam(s, t);
    return segments[s].radiusStart + (segments[s].radiusEnd - segments[s].radiusStart) * u;
}

int FrontDesc::SurfaceCountAt(double t, int mode)
{
    return segments[Clamp(FindSegment(t, mode), segments.Count())].surfs.Count();
}

int FrontDesc::RegionAt(double t, int mode)
{
    const SurfData& f = segments[Clamp(FindSegment(t, mode), segments.Count())].surfs[0];
    // A negative region1 falls back to region0; SegmentRegion has no such fallback.
    return f.region1 >= 0 ? f.region1 : f.region0;
}

int FrontDesc::SurfaceRegionAt(double t, int mode, int j)
{
    const SegData& s = segments[Clamp(FindSegment(t, mode), segments.Count())];
    return s.surfs[j < 0 ? j + s.surfs.Count() : j].region0;
}

Vec3D FrontDesc::SurfaceDirAt(double t, int mode, int j)
{
    const int seg = Clamp(FindSegment(t, mode), segments.Count());
    const SegData& s = segments[seg];
    const double u = LocalParam(seg, t);
    // A mode can pick the neighbour of the segment holding t, which puts u just outside 0 to 1:
    // for a stretch from 0.25 to 0.5, t = 0.5005 in mode 1 gives 1.002. The clamp avoids
    // extrapolating the curve.
    return BezierPoint(s.surfs[j < 0 ? j + s.surfs.Count() : j].dirCurve, u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u);
}

bool FrontDesc::FullCircleAt(double t) { return SurfaceCountAt(t, 0) == 1; }

void FrontDesc::SegmentDT(int seg, double u, Vec3D& d, Vec3D& t) const
{
    const SegData& s = segments[seg];
    d = BezierPoint(s.geom.local_x, u).Normalized();
    t = s.geom.frontCurve().Derivative(u).Normalized();
}

Vec3D FrontDesc::SegmentTangent(int seg, bool atEnd) const
{
    return segments[Wrap(seg)].geom.frontCurve().Derivative(atEnd ? 1.0 : 0.0).Normalized();
}

void FrontDesc::FrameAt(double t, int mode, Vec3D& d, Vec3D& n, Vec3D& tangent)
{
    const int s = FindSegment(t, mode == 3 ? 1 : mode);
    if (mode == 3) {
        // The junction after the segment found, the last and the first at the very start.
        JunctionFrame(s, d, n, tangent);
        return;
    }
    const int seg = Clamp(s, segments.Count());
    double u = LocalParam(seg, t);
    u = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u;
    SegmentFrame(seg, u, mode, d, n, tangent);
}

void FrontDesc::PlainFrame(double t, int mode, Vec3D& d, Vec3D& n, Vec3D& tangent)
{
    if (mode == 3) {
        JunctionFrame(FindSegment(t, 1), d, n, tangent);
        return;
    }
    const int s = Clamp(FindSegment(t, mode), segments.Count());
    double u = LocalParam(s, t);
    u = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u;
    SegmentDT(s, u, d, tangent);
    // D, N and T are right-handed in this order: D = (1,0,0) and T = (0,0,1) give N = (0,1,0). N
    // has unit length only where D is perpendicular to T.
    n = tangent.Cross(d);
}

Vec3D FrontDesc::TangentAt(double t, int mode)
{
    Vec3D d, n, tangent;
    PlainFrame(t, mode, d, n, tangent);
    return tangent;
}

Vec3D FrontDesc::NormalAt(double t, int mode)
{
    Vec3D d, n, tangent;
    PlainFrame(t, mode, d, n, tangent);
    return n;
}

Vec3D FrontDesc::ExtensionDirAt(double t, int mode)
{
    Vec3D d, n, tangent;
    PlainFrame(t, mode, d, n, tangent);
    return d;
}

double FrontDesc::SegmentLength(int seg) const { return segments[Wrap(seg)].geom.frontCurve().Length(100); }

// Expects t0 not beyond t1. Segments of length 1 and 3 with t0 = 0.125 and t1 = 0.5 give 1 * 0.5 +
// 3 * 1/3 = 1.5.
double FrontDesc::LengthBetween(double t0, double t1)
{
    const int a = FindSegment(t0, 0), b = FindSegment(t1, 0);
    const double u0 = LocalParam(a, t0), u1 = LocalParam(b, t1);
    if (a == b) return SegmentLength(a) * (u1 - u0);
    double sum = SegmentLength(a) * (1.0 - u0) + SegmentLength(b) * u1;
    for (int k = a + 1; k < b; ++k) sum += SegmentLength(k);
    return sum;
}

Vec3D FrontDesc::RingPointAt(double t, int mode, const Vec3D& normal, double angle)
{
    Vec3D d, n, tangent;
    FrameAt(t, mode, d, n, tangent);
    const Vec3D p = PointAt(t, mode == 3 ? 1 : mode);
    // The circle's direction at `angle` in the frame, tilted into the plane normal to `normal`.
    const Vec3D e1 = (d - normal * d.Dot(normal)).Normalized();
    const Vec3D e2 = normal.Cross(e1).Normalized();
    return p + (e1 * std::cos(angle) + e2 * std::sin(angle)) * RadiusAt(t);
}

int FrontDesc::SegmentRegion(int seg) const
{
    const SegData& s = segments[Wrap(seg)];
    return s.surfs.Count() == 0 ? -1 : s.surfs[0].region1;
}

double FrontDesc::ProfileAt(double t)
{
    const int seg = Clamp(FindSegment(t), segments.Count());
    const FrontGeomSegment& g = segments[seg].geom;
    if (!g.has_draft) return 0.0;
    const double u = LocalParam(seg, t), w = 1.0 - u;
    return w * w * w * g.draft[0] + 3 * w * w * u * g.draft[1] + 3 * w * u * u * g.draft[2] + u * u * u * g.draft[3];
}

void NotchDesc::Finish()
{
    // The base call comes first because it may drop all segments; notchSegs must match segments
    // index for index, as NotchRadiusAt uses one index for both.
    FrontDesc::Finish();
    notchSegs.Clear();
    for (int i = 0; i < segments.Count(); ++i) notchSegs.Append(NotchSegData{notchRadius_, notchRadius_});
}

double NotchDesc::NotchRadiusAt(double t)
{
    const int seg = FindSegment(t);
    const double u = LocalParam(seg, t);
    return notchSegs[seg].radiusStart + (notchSegs[seg].radiusEnd - notchSegs[seg].radiusStart) * u;
}

}  // namespace Msh3D
