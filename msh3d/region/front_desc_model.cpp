// Building a front description from the solid model: one segment per model edge along the front,
// the faces met at each edge with the regions on their sides, the in-face directions away from
// the front and the crack-extension direction derived from them.
#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"
#include "mesh_common/message_streams.hpp"
#include "msh3d/region/front_desc.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::CubicBezCurve;
using KTools::List;
using KTools::Vec3D;

namespace {

// The cubic Bezier through four values at t = 0, 1/3, 2/3, 1, as control points.
void ThroughPoints(const Vec3D values[4], Vec3D out[4])
{
    const CubicBezCurve curve(values, 1);
    for (int i = 0; i < 4; ++i) out[i] = curve.P[i];
}

// Where the in-face directions are sampled along an edge: inside it, clear of the corners where a
// face's side frame is least reliable.
constexpr double kSampleAt[4] = {0.1, 0.366667, 0.633333, 0.9};

// The cubic through (kSampleAt[i], y[i]) evaluated at s (Lagrange form of the interpolant).
Vec3D CubicThroughSamples(const Vec3D y[4], double s)
{
    Vec3D sum;
    for (int i = 0; i < 4; ++i) {
        double w = 1.0;
        for (int j = 0; j < 4; ++j)
            if (j != i) w *= (s - kSampleAt[j]) / (kSampleAt[i] - kSampleAt[j]);
        sum += y[i] * w;
    }
    return sum;
}

List<Vec3D> DirsAt(const FrontDesc::SegData& seg, int controlPoint)
{
    List<Vec3D> out;
    for (const FrontDesc::SurfData& s : seg.surfs) out.Append(s.dirCurve[controlPoint]);
    return out;
}

}  // namespace

FrontDesc::FrontDesc(double radius, bool closedFront, const List<List<int>>& chains,
                     const List<List<FrontGeomSegment>>* geometry, SolidModel& model, bool halfTemplateFlag)
    : closed(closedFront), halfTemplates(halfTemplateFlag), hasGeometry(geometry != nullptr), radius_(radius)
{
    for (int i = 0; i < chains.Count(); ++i) {
        const List<int>& chain = chains[i];
        // The geometry list has the chains' shape: a mismatch is the caller's bug.
        KEL_ASSERT(geometry == nullptr || (i < geometry->Count() && (*geometry)[i].Count() + 1 >= chain.Count()));
        for (int j = 1; j < chain.Count(); ++j) {
            if (model.FindEdge(chain[j - 1], chain[j]) < 0) continue;
            AddSegment(chain[j - 1], chain[j], geometry != nullptr ? &(*geometry)[i][j - 1] : nullptr, model);
        }
    }

    const int n = segments.Count();
    if (closed && n > 1) {
        // Start a closed front in the middle of a run of segments whose first surface has the
        // model's outside behind it, so that the seam of the template lies there.
        auto outside = [this](int k) { return segments[k].surfs[0].region1 < 0; };
        int m = 0;
        double f = 0.0;
        bool rotate = false;
        if (outside(0)) {
            int a = 0;
            for (int k = 1; k < n; ++k)
                if (!outside(k)) {
                    a = k - 1;
                    break;
                }
            int b = n;
            for (int k = n - 1; k >= 0; --k)
                if (!outside(k)) {
                    b = k + 1;
                    break;
                }
            const int s = n + a + b;
            m = (s / 2) % n;
            f = s / (2.0 * n);
            rotate = true;
        } else {
            int k = 1;
            while (k < n && !outside(k)) ++k;
            if (k < n) {
                int e = k;
                while (e + 1 < n && outside(e + 1)) ++e;
                const int s = k + e;
                m = s / 2;
                f = s / (2.0 * n);
                rotate = true;
            }
        }
        if (rotate) {
            startOffset = std::fmod(f, 1.0);
            if (m != 0) {
                List<SegData> rotated(n);
                for (int k = 0; k < n; ++k) rotated.Append(segments[(m + k) % n]);
                segments = rotated;
            }
        }
    }
    Finish();
}

NotchDesc::NotchDesc(double notchRadius, double radius, bool closedFront, const List<List<int>>& chains,
                     const List<List<FrontGeomSegment>>* geometry, SolidModel& model)
    : FrontDesc(radius, closedFront, chains, geometry, model, false), notchRadius_(notchRadius)
{
    for (int i = 0; i < segments.Count(); ++i) notchSegs.Append(NotchSegData{notchRadius, notchRadius});
    isNotch = true;
}

void FrontDesc::AddSegment(int vA, int vB, const FrontGeomSegment* geom, SolidModel& model)
{
    segments.AppendDefault();
    segments[-1].vertex0 = vA;
    segments[-1].vertex1 = vB;

    const int e = model.FindEdge(vA, vB);
    KEL_ASSERT(e >= 0);
    const bool forward = model.edges.Lookup(e)->first == vA;
    const int signedEdge = forward ? e : -e;
    const List<int> faceIds = model.GetEdgeFaces(e);

    // The first surface: a crack face (both sides in one region), the outside face seen from the
    // correct side, or a face the model has lost; failing those, a face flagged as lying on the
    // symmetry plane.
    int firstFace = 0;
    int region = -1;
    int otherRegion = -1;
    bool flagged = true;
    for (const int f : faceIds) {
        const SolidModel::Face* face = model.faces.Lookup(std::abs(f));
        bool take = false;
        if (face == nullptr) {
            region = -1000;
            take = true;
        } else if (face->regionA == -1) {
            if (faceIds.Count() == 1) {
                region = -1;
                take = true;
            } else if ((f > 0) != forward) {
                region = face->regionB;
                take = true;
            }
        } else if (face->regionA == face->regionB) {
            region = face->regionA;
            take = true;
        }
        if (take) {
            firstFace = f;
            otherRegion = -1;
            flagged = false;
            break;
        }
    }
    if (flagged) {
        region = -1;
        otherRegion = -1;
        for (const int f : faceIds) {
            const SolidModel::Face* face = model.faces.Lookup(std::abs(f));
            if (face == nullptr || (face->flags & 2) == 0) continue;
            firstFace = f;
            region = face->regionB;
            otherRegion = face->regionA;
            break;
        }
    }

    AddSurfaces(vA, vB, firstFace, faceIds.Count(), otherRegion, region, signedEdge, forward, flagged, model);

    SegData& seg = segments[-1];
    if (geom != nullptr) {
        seg.geom = *geom;
        return;
    }

    // Front curve: the first face holding a boundary curve of the edge, mapped through its patch.
    Vec3D points[4];
    bool haveCurve = false;
    for (const int f : faceIds) {
        const bool along = (f > 0) == forward;
        const KTools::BSpline3D* side =
            along ? model.GetFaceSideCurve(f, vA, vB) : model.GetFaceSideCurve(f, vB, vA);
        const TrimmedFace* face = model.FindFaceGeometry(std::abs(f));
        if (side == nullptr || face == nullptr) continue;
        for (int i = 0; i < 4; ++i) {
            const Vec3D uv = side->Evaluate(along ? i / 3.0 : 1.0 - i / 3.0);
            points[i] = face->surface.Evaluate(uv.x, uv.y);
        }
        haveCurve = true;
        break;
    }
    if (!haveCurve) {
        // No face carries the edge's curve: the chord between its vertices rather than a curve
        // collapsed onto the origin.
        const Vec3D& a = model.GetVertexPoint(vA);
        const Vec3D& b = model.GetVertexPoint(vB);
        for (int i = 0; i < 4; ++i) points[i] = a + (b - a) * (i / 3.0);
    }
    ThroughPoints(points, seg.geom.curve);

    // Extension direction.
    Vec3D dirs[4];
    if (seg.surfs.Count() == 1 || flagged) {
        for (int i = 0; i < 4; ++i) dirs[i] = -seg.surfs[0].dirCurve[i];
    } else if (!halfTemplates) {
        Vec3D values[4];
        BisectorDirections(segments.Count() - 1, values);
        ThroughPoints(values, dirs);
    } else {
        for (const SurfData& s : seg.surfs) {
            const SolidModel::Face* face = model.faces.Lookup(std::abs(s.face));
            if (face == nullptr || (face->flags & 2) == 0) continue;
            for (int i = 0; i < 4; ++i) dirs[i] = -s.dirCurve[i];
            break;
        }
    }
    for (int i = 0; i < 4; ++i) seg.geom.local_x[i] = dirs[i];
    for (double& p : seg.geom.draft) p = 0.0;
    seg.geom.has_draft = false;
}

void FrontDesc::AddSurfaces(int vA, int vB, int firstFace, int faceCount, int otherRegion, int region,
                            int signedEdge, bool forward, bool flagged, SolidModel& model)
{
    SegData& seg = segments[-1];
    SurfData first;
    first.face = firstFace;
    if (halfTemplates) first.kind = 2;
    else if (flagged) first.kind = 0;
    else if (otherRegion == region || faceCount == 1) {
        first.kind = 0;
        otherRegion = -1;
    } else first.kind = 1;
    const CubicBezCurve firstDir = FaceDirCurve(firstFace, vA, vB, forward, model);
    for (int i = 0; i < 4; ++i) first.dirCurve[i] = firstDir.P[i];
    first.region0 = otherRegion;
    first.region1 = region;
    seg.surfs.Append(first);

    // Round the edge from the first face. A first face the model lacks has no place in the
    // edge's order to walk from.
    if (firstFace == 0 || !model.HasFace(firstFace)) return;
    const int e = std::abs(signedEdge);
    int u = firstFace;
    for (int step = 0; step < 50; ++step) {
        int before = 0;
        int after = 0;
        try {
            model.GetRadialNeighbours(u, u > 0 ? e : -e, before, after, false);
        } catch (const SolidModel::TopoOrientError&) {
            ErrorStream() << "assigning region problem in CrackFrontDesc::AddSurfaces" << '\n';
            return;
        }
        if (before == 0 && after == 0) return;
        u = forward ? after : before;
        if (u == firstFace) return;

        SurfData s;
        s.face = u;
        const CubicBezCurve dir = FaceDirCurve(u, vA, vB, forward, model);
        for (int i = 0; i < 4; ++i) s.dirCurve[i] = dir.P[i];
        const SolidModel::Face* face = model.faces.Lookup(std::abs(u));
        const int a = face != nullptr ? face->regionA : -1000;
        const int b = face != nullptr ? face->regionB : -1000;
        const bool special12 = (a == -1 && b == -2) || (a == -2 && b == -1);
        if (special12 || (a == -2 && b == -2)) {
            s.kind = special12 ? 1 : 0;
            ErrorStream() << "assigning region problem in CrackFrontDesc::AddSurfaces" << '\n';
        } else {
            s.kind = 3;
            const bool same = forward == (u > 0);
            s.region0 = same ? a : b;
            s.region1 = same ? b : a;
        }
        seg.surfs.Append(s);
    }
}

CubicBezCurve FrontDesc::FaceDirCurve(int face, int vA, int vB, bool forward, const SolidModel& model)
{
    const TrimmedFace* geometry = model.FindFaceGeometry(std::abs(face));
    if (!model.HasFace(face) || geometry == nullptr) return CubicBezCurve();
    const bool along = (face > 0) == forward;
    const int a = along ? vA : vB;
    const int b = along ? vB : vA;
    // A face whose loop lacks the side has no direction along it.
    if (geometry->FindParamCurve(a, b) == nullptr) return CubicBezCurve();
    Vec3D samples[4];
    for (int i = 0; i < 4; ++i)
        samples[i] = model.EvalFaceSideFrame(std::abs(face), a, b, along ? kSampleAt[i] : 1.0 - kSampleAt[i]).second;
    Vec3D values[4];
    for (int i = 0; i < 4; ++i) values[i] = CubicThroughSamples(samples, i / 3.0);
    return CubicBezCurve(values, 1);
}

void FrontDesc::BisectorDirections(int seg, Vec3D out[4]) const
{
    const SegData& s = segments[seg < 0 ? seg + segments.Count() : seg];
    const CubicBezCurve front = s.geom.frontCurve();
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        const Vec3D d1 = BezierPoint(s.surfs[0].dirCurve, t);
        const Vec3D d2 = BezierPoint(s.surfs[-1].dirCurve, t);
        const double angle = std::acos(std::clamp(d1.Dot(d2), -1.0, 1.0));
        const Vec3D axis = front.Derivative(t).Normalized();
        const double a = angle / 2.0;
        // Rodrigues' rotation of d2 about the tangent.
        const Vec3D rotated =
            d2 * std::cos(a) + axis.Cross(d2) * std::sin(a) + axis * ((1.0 - std::cos(a)) * axis.Dot(d2));
        out[i] = -rotated;
    }
}

void FrontDesc::SmoothStraightSegments(const List<int>& kinkList, const SolidModel& /*model*/)
{
    const int n = segments.Count();
    if (n == 0) return;
    int k = 0;
    bool previousAveraged = false;
    List<Vec3D> previousEnd;
    List<Vec3D> closing;
    bool closingDone = false;
    for (int i = 0; i < n; ++i) {
        SegData& seg = segments[i];
        // A kink entry behind a curved segment is never taken by a start: pass it, so that the
        // kinks further on still match their segments.
        while (k < kinkList.Count() && kinkList[k] + 1 < i) ++k;

        const Vec3D* p = seg.geom.curve;
        const Vec3D d = seg.geom.frontCurve().Derivative(0.333);
        const Vec3D s2 = p[0] * 4.002 - p[1] * 6.006 + p[2] * 0.006 + p[3] * 1.998;
        const double dd = d.Length();
        if (!(s2.Length() < dd * dd * 1e-5)) {
            previousAveraged = false;
            continue;
        }

        List<Vec3D> starts;
        if (k < kinkList.Count() && i == kinkList[k] + 1) {
            starts = DirsAt(seg, 0);
            ++k;
        } else if (i > 0) {
            starts = previousAveraged ? previousEnd : DirsAt(seg, 0);
        } else if (closed) {
            const SegData& last = segments[n - 1];
            for (int j = 0; j < seg.surfs.Count(); ++j) {
                // A last segment with fewer surfaces has no partner for the surplus ones: they
                // keep their own start.
                if (j >= last.surfs.Count()) {
                    starts.Append(seg.surfs[j].dirCurve[0]);
                    continue;
                }
                starts.Append(((last.surfs[j].dirCurve[3] + seg.surfs[j].dirCurve[0]) * 0.5).Normalized());
            }
            closing = starts;
            closingDone = true;
        } else {
            starts = DirsAt(seg, 0);
        }

        List<Vec3D> ends;
        if (k < kinkList.Count() && i == kinkList[k]) {
            ends = DirsAt(seg, 3);
            previousAveraged = false;
        } else if (i == n - 1) {
            ends = closingDone ? closing : DirsAt(seg, 3);
        } else {
            const SegData& next = segments[i + 1];
            if (next.surfs.Count() == seg.surfs.Count()) {
                for (int j = 0; j < seg.surfs.Count(); ++j)
                    ends.Append(((seg.surfs[j].dirCurve[3] + next.surfs[j].dirCurve[0]) * 0.5).Normalized());
            } else {
                const int c = std::min(seg.surfs.Count(), next.surfs.Count());
                for (int j = 0; j < c; ++j) ends.Append(seg.surfs[j].dirCurve[3]);
            }
            previousEnd = ends;
            previousAveraged = true;
        }

        const int count = std::min({starts.Count(), ends.Count(), seg.surfs.Count()});
        for (int j = 0; j < count; ++j) {
            const Vec3D& a = starts[j];
            const Vec3D& b = ends[j];
            const Vec3D values[4] = {a, a * 0.666667 + b * 0.333333, a * 0.333333 + b * 0.666667, b};
            ThroughPoints(values, seg.surfs[j].dirCurve);
        }

        if (!hasGeometry && !halfTemplates) {
            Vec3D values[4];
            if (isNotch || seg.surfs[0].kind != 0) {
                BisectorDirections(i, values);
            } else {
                for (int m = 0; m < 4; ++m) values[m] = -BezierPoint(seg.surfs[0].dirCurve, m / 3.0);
            }
            ThroughPoints(values, seg.geom.local_x);
        }
    }
}

}  // namespace Msh3D
