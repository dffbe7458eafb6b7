// Front template: construction, angles and sector regions, segment ends, layers, ring
// fractions and the face search trees.
#include "msh3d/region/template3d.hpp"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using KTools::Vec3D;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Projects d onto the plane of u and v, so a part of d along the front does not change the angle,
// and d needs no unit length. The result runs from -pi to pi, with 0 along u and pi/2 along v.
double AngleOfDir(const Vec3D& d, const Vec3D& u, const Vec3D& v) { return std::atan2(d.Dot(v), d.Dot(u)); }
}  // namespace

Template3D::Template3D(int index, FrontDesc* frontDesc, const TemplateParams& p, bool isClosed, bool isSymmetric,
                       SolidModel* model)
    : frontIndex(index), front(frontDesc), params(p), closed(isClosed), symmetric(isSymmetric), solid(model)
{
}

// The copy constructor copies the raw front and solid pointers, so a clone works on the same front
// description and model as its source and owns neither.
std::unique_ptr<Template3D> Template3D::Clone() const { return std::make_unique<Template3D>(*this); }

int Template3D::GetNumRings() const { return params.num_rings; }
// Counts positions, not steps: C steps have C + 1 positions. On a full circle the first and last
// position lie at -pi and pi, the same place under two indices.
int Template3D::GetNumCirc() const { return params.num_circ + 1; }
KTools::List<int> Template3D::GetRingStarts() const { return {}; }

double Template3D::FirstRingSize(double total) const
{
    // Ring widths grow by the factor q, so the r widths sum to first * (q^r - 1) / (q - 1) =
    // total, solved here for the first. Total 7, q = 2 and r = 3 give 7 * 1 / 7 = 1, with rings 1,
    // 2 and 4 wide. At q = 1 the formula would be 0 / 0, hence the plain division. Needs at least
    // one ring.
    const double q = params.prog_ratio;
    const int r = params.num_rings;
    return q != 1.0 ? total * (q - 1.0) / (std::pow(q, r) - 1.0) : total / r;
}

KTools::List<double> Template3D::GetRingFractions() const
{
    // Gives r + 1 cumulative radii as parts of the outer radius, the partial sums of the series in
    // FirstRingSize. With q = 2 and r = 3 they are 0, 1/7, 3/7 and 1. The two ends are appended as
    // literals, so the front and the outer ring carry no rounding error.
    const int r = params.num_rings;
    const double q = params.prog_ratio;
    KTools::List<double> f;
    f.Append(0.0);
    for (int k = 1; k < r; ++k) f.Append(q == 1.0 ? double(k) / r : (std::pow(q, k) - 1.0) / (std::pow(q, r) - 1.0));
    f.Append(1.0);
    return f;
}

int Template3D::GetNumLayers(double size, double ta, double tb)
{
    // Layers are sized so that an element's length along the front stays near max_aspect times the
    // first ring's width, the smallest width when the rings grow outwards.
    const double h = FirstRingSize(size);
    const double l = front->LengthBetween(ta, tb);
    const double m = l / (h * params.max_aspect);
    int n = static_cast<int>(m);
    // An excess below a tenth of a layer is absorbed instead of adding a layer. With h = 1 and
    // max_aspect = 2, a length of 4.1 gives m = 2.05 and 2 layers, while 4.4 gives 2.2 and 3
    // layers. A very short piece still gets one.
    if (m - n >= 0.1) ++n;
    return n == 0 ? 1 : n;
}

// --- Angles and sectors.

void Template3D::ComputeSectorSplit()
{
    // Finds one split of the C steps for the whole front: each sector's share is measured at the
    // middle of every segment that has inner boundaries, averaged by segment length, then rounded.
    // Using one split keeps a sector boundary at the same angle index in all sections, even where
    // its angle varies.
    sectorCounts.Clear();
    sectorBoundaries.Clear();
    const bool f = fullCircle;
    const int c = params.num_circ;
    KTools::List<double> acc;
    double total = 0.0;
    for (int i = 0; i < front->segments.Count(); ++i) {
        const FrontDesc::SegData& seg = front->segments[i];
        const int ni = seg.surfs.Count();
        // A segment with a single sector has no inner boundary. It is skipped before its length
        // reaches total, so it does not dilute the average of the others.
        if (ni <= (f ? 1 : 2)) continue;
        // On an open range the first and last surfaces are the ends, leaving ni - 2 inner
        // boundaries. On a full circle the range starts and ends at the same place, so one surface
        // is taken off.
        const int b = f ? ni - 1 : ni - 2;
        if (acc.Count() == 0)
            for (int k = 0; k < b; ++k) acc.Append(0.0);
        const double xm = 0.5 * (seg.start + seg.end);
        Vec3D u, v, t;
        front->FrameAt(xm, 0, u, v, t);
        const double a0 = f ? -kPi : AngleOfDir(front->SurfaceDirAt(xm, 0, 0), u, v);
        const double a1 = f ? kPi : AngleOfDir(front->SurfaceDirAt(xm, 0, ni - 1), u, v);
        const double len = front->SegmentLength(i);
        double prev = a0;
        for (int k = 1; k <= b && k <= acc.Count(); ++k) {
            const double ak = AngleOfDir(front->SurfaceDirAt(xm, 0, k), u, v);
            // Adds the sector's part of the angular range, in steps, weighted by length. With C =
            // 8 on a full circle, a boundary at angle 0 gives (0 + pi) * 8 / (2 pi) = 4 steps. The
            // last sector is not summed; it receives what remains of C.
            acc[k - 1] += (ak - prev) * c / (std::fabs(a0) + a1) * len;
            prev = ak;
        }
        total += len;
    }
    int sum = 0;
    for (const double a : acc) {
        const int n = static_cast<int>(a / total + 0.5);
        sectorCounts.Append(n);
        sum += n;
    }
    // Rounded shares can leave the last sector without a step (or ask for more than C): the
    // largest shares give back until the last sector keeps one.
    while (sectorCounts.Count() > 0 && sum > c - 1) {
        // Ties go to the lowest index because the comparison is strict. With C = 8, counts of 4
        // and 4 sum to 8, above the limit of 7, and become 3 and 4, leaving one step for the last
        // sector.
        int largest = 0;
        for (int k = 1; k < sectorCounts.Count(); ++k)
            if (sectorCounts[k] > sectorCounts[largest]) largest = k;
        // When the largest share is down to one step there is nothing left to give back without
        // emptying a sector, so the loop must end here.
        if (sectorCounts[largest] <= 1) break;
        --sectorCounts[largest];
        --sum;
    }
    // Boundaries are running sums of the counts, that is, the angle indices at which sectors meet:
    // counts 3 and 4 give indices 3 and 7. The closing index C is not stored.
    int run = 0;
    for (const int n : sectorCounts) {
        run += n;
        sectorBoundaries.Append(run);
    }
}

KTools::List<KTools::Pair<double, int>> Template3D::GetAngles(double x, int mode, bool f)
{
    // The single-sector cases are settled first with evenly spaced angles; the remaining case
    // follows the split from ComputeSectorSplit. The angles are measured in the frame that FrameAt
    // returns for the same x and mode, and must be used with that frame.
    KTools::List<KTools::Pair<double, int>> out;
    const int c = params.num_circ;
    const int count = front->SurfaceCountAt(x, mode);
    // Interpolates C + 1 angles with both ends included. For C = 4 from 0 to pi the steps are pi/4
    // and the codes are first, 0, 0, 0, last.
    auto even = [&](double a0, double a1, int first, int last) {
        for (int i = 0; i <= c; ++i)
            out.Append(KTools::Pair<double, int>{a0 + (a1 - a0) * i / c, i == 0 ? first : i == c ? last : 0});
    };
    if (count == 1 && f) {
        even(-kPi, kPi, 1, 2);
        return out;
    }
    if (symmetric) {
        even(0.0, kPi, 3, 4);
        return out;
    }
    Vec3D u, v, t;
    front->FrameAt(x, mode, u, v, t);
    auto dirAngle = [&](int k) { return AngleOfDir(front->SurfaceDirAt(x, mode, k), u, v); };
    if (count == 2 && !f) {
        even(dirAngle(0), dirAngle(1), 3, 4);
        return out;
    }
    // The split is computed on first need and then reused for every x. After a change to the
    // front's segments or to num_circ, sectorCounts must be emptied or the old split stays in
    // force.
    if (sectorCounts.Count() == 0) ComputeSectorSplit();
    const double a0 = f ? -kPi : dirAngle(0);
    const double a1 = f ? kPi : dirAngle(count - 1);
    out.Append(KTools::Pair<double, int>{a0, f ? 1 : 3});
    double start = a0;
    int emitted = 0;
    // Each sector spreads its own fixed number of steps up to the boundary found at this x. Where
    // fewer surfaces exist here than the split was made for, the surplus sectors are passed over
    // and their steps fall to the last one.
    for (int k = 0; k < sectorCounts.Count() && k + 1 < count; ++k) {
        const int e = sectorCounts[k];
        const double boundary = dirAngle(k + 1);
        for (int i = 1; i <= e; ++i)
            out.Append(KTools::Pair<double, int>{start + (boundary - start) * i / e, i == e ? 5 : 0});
        emitted += e;
        start = boundary;
    }
    // The last sector takes all remaining steps, which keeps the list at C + 1 entries. With C = 8
    // and one count of 3, there is the start, 3 positions to the boundary and 5 to the end: 9 in
    // all.
    const int rest = c - emitted;
    for (int i = 1; i <= rest; ++i)
        out.Append(KTools::Pair<double, int>{start + (a1 - start) * i / rest, i == rest ? (f ? 2 : 4) : 0});
    return out;
}

KTools::List<int> Template3D::GetSectorRegions(double x, bool f)
{
    // Returns C regions, one per step between neighbouring positions, whereas GetAngles returns C
    // + 1 positions. Both read the same sectorCounts, so a region changes at the index that
    // carries code 5.
    KTools::List<int> out;
    const int c = params.num_circ;
    const int count = front->SurfaceCountAt(x, 0);
    if ((count == 1 && f) || (count == 2 && !f)) {
        const int region = front->RegionAt(x, 0);
        for (int i = 0; i < c; ++i) out.Append(region);
        return out;
    }
    if (sectorCounts.Count() == 0) ComputeSectorSplit();
    int k = 0;
    for (; k < sectorCounts.Count() && k < count; ++k)
        for (int i = 0; i < sectorCounts[k] && out.Count() < c; ++i) out.Append(front->SurfaceRegionAt(x, 0, k));
    // The steps after the last boundary belong to the sector that starts at surface k. The index
    // is held to count - 1 for places with fewer surfaces than the split expects.
    const int next = std::min(k, count - 1);
    while (out.Count() < c) out.Append(front->SurfaceRegionAt(x, 0, next));
    return out;
}

// --- Segment ends.

void Template3D::MakeSegmentEnds(KTools::List<SegmentEnd>& ends, KTools::List<int>& kinks)
{
    // Lists the ends in front order, from parameter 0 to 1, so that neighbouring entries bound one
    // piece. Each entry of kinks is the index of the segment before the turn. A front without
    // segments leaves both lists empty.
    ends.Clear();
    kinks.Clear();
    const int n = front->segments.Count();
    if (n == 0) return;
    auto rid = [&](int i) { return front->SegmentRegion(i); };
    auto end = [](int seg, double t, SType kind, int before, int after) {
        SegmentEnd e;
        e.segment = seg;
        e.param = t;
        e.kind = kind;
        e.regionBefore = before;
        e.regionAfter = after;
        return e;
    };
    // Whether the front turns at the start of segment `next` (after `previous`) by enough to be a
    // kink: sharply, or by less where the template is wide against its first ring, whose
    // sections square to each side would cross on the inside of the turn.
    auto turnsAsKink = [&](int previous, int next, double t) {
        // For unit tangents u is the cosine of the turn: below 0.79 it exceeds about 38 degrees,
        // from 0.9 up it is less than about 26. The early return also keeps u = 1, where the
        // tangent is zero, out of the division further down.
        const double u = front->SegmentTangent(previous, true).Dot(front->SegmentTangent(next, false));
        if (u < 0.79) return true;
        if (u >= 0.9) return false;
        const double s = front->RadiusAt(t);
        // At u = 0.85 the cotangent is about 1.61, so the turn is a kink when the radius exceeds
        // 1.61 first rings. With equal rings that holds from two rings on, but not for one.
        return s > (1.0 / std::tan(std::acos(u))) * FirstRingSize(s);
    };
    ends.Append(end(0, 0.0, rid(0) == -1 ? OUTSIDE : INSIDE, rid(0), rid(0)));
    bool closingKink = false;
    if (closed && ends[0].kind == INSIDE) {
        // The closing vertex of a closed front turns by the same rule as every other vertex.
        if (turnsAsKink(n - 1, 0, 0.0)) {
            ends[0] = end(0, 0.0, KINK, rid(0), rid(0));
            kinks.Append(-1);
            closingKink = true;
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        const int a = rid(i), b = rid(i + 1);
        const double t = front->segments[i + 1].start;
        if (a != b) {
            // A region change takes precedence over a kink at the same vertex. Region -1 is the
            // outside: -1 to 2 is ENTER, 2 to -1 is LEAVE, and 1 to 2 is CROSS.
            ends.Append(end(i + 1, t, a == -1 ? ENTER : b == -1 ? LEAVE : CROSS, a, b));
            continue;
        }
        if (a < 0) continue;
        if (turnsAsKink(i, i + 1, t)) {
            ends.Append(end(i + 1, t, KINK, a, a));
            kinks.Append(i);
        }
    }
    const int last = rid(n - 1);
    if (!closed || closingKink) {
        // Every open front ends at parameter 1 (also when its last segment starts with a kind
        // of its own, or when it has a single segment), so that its last piece has an end.
        if (ends[ends.Count() - 1].param < 1.0)
            ends.Append(end(n - 1, 1.0, last == -1 ? OUTSIDE : INSIDE, last, last));
        if (closingKink) {
            // The closing kink is listed twice, as -1 for its end at parameter 0 and as n - 1 for
            // its end at 1. Segment number n marks the second as lying past the last segment, and
            // MakeEndDirections maps it back to segment 0.
            kinks.Append(n - 1);
            ends[ends.Count() - 1] = end(n, 1.0, KINK, last, last);
        }
    } else {
        ends.Append(end(n, 1.0, last == -1 ? OUTSIDE : INSIDE, last, last));
    }
    const SegmentEnd& first = ends[0];
    const SegmentEnd& lastEnd = ends[ends.Count() - 1];
    // The member is narrowed to whether the template itself closes on itself. A closed front whose
    // first segment lies outside starts with OUTSIDE, so its template is treated as open from here
    // on. FindTemplateStart reads this value.
    closed = front->closed && ((first.segment == 0 && first.kind == INSIDE && lastEnd.segment == n &&
                                lastEnd.kind == INSIDE) ||
                               (closingKink && first.kind == KINK && lastEnd.kind == KINK));
    if (closed || solid == nullptr) return;
    // An open front that ends on the body's surface (a flaw whose own edge lies in a model face,
    // as a through crack exactly as thick as its plate) enters or leaves the body there: its end
    // section is fitted onto the face as where the body cuts a front, not left flat on the face
    // as the end of a front inside the body, whose section would then lie in the face.
    if (ends[0].kind == INSIDE && ends[0].param == 0.0 && OnModelSurface(front->segments[0].vertex0))
        ends[0] = end(0, 0.0, ENTER, -1, ends[0].regionAfter);
    SegmentEnd& tail = ends[ends.Count() - 1];
    if (tail.kind == INSIDE && tail.param == 1.0 && OnModelSurface(front->segments[n - 1].vertex1))
        tail = end(tail.segment, 1.0, LEAVE, tail.regionBefore, -1);
}

bool Template3D::OnModelSurface(int vertex) const
{
    // A face of the model's own boundary (the outside on one side), not one of the flaw's.
    constexpr int kFlawFaceFlag = 4;
    for (const int f : solid->GetVertexFaces(vertex)) {
        const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
        if (face == nullptr || (face->flags & kFlawFaceFlag) != 0) continue;
        // True when exactly one side is the outside. A face between two inner regions does not
        // count.
        if ((face->regionA == -1) != (face->regionB == -1)) return true;
    }
    return false;
}

void Template3D::MakeEndDirections(KTools::List<SegmentEnd>& ends, bool /*fullCircleFlag*/,
                                   KTools::List<KTools::List<Vec3D>>& kinkArcs)
{
    // Gives every end the direction its section faces. kinkArcs stays parallel to ends: each end
    // gets one list, which is filled for a KINK and empty otherwise.
    kinkArcs.Clear();
    const int n = front->segments.Count();
    for (SegmentEnd& e : ends) {
        kinkArcs.Append(KTools::List<Vec3D>());
        const SType kind = e.kind;
        if (kind == ENTER || kind == LEAVE || kind == CROSS) {
            const int seg = std::min(e.segment, n - 1);
            const FrontDesc::SegData& sd = front->segments[seg];
            const KTools::List<int>* faceIds =
                sd.surfs.Count() == 0 ? nullptr : solid->surfaceFaces.Lookup(sd.surfs[0].face);
            KTools::List<Vec3D> normals;
            if (symmetric) {
                Vec3D sum;
                if (faceIds != nullptr)
                    for (const int f : *faceIds) {
                        const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
                        if (face != nullptr && (face->flags & 2) != 0) sum = sum + solid->FaceNormal(f);
                    }
                // Kept in the member because GetSymmetricSideTree later compares face normals with
                // it, so this step has to run before that tree is built.
                symmetryNormal = sum.Normalized();
            }
            if (faceIds != nullptr)
                for (const int f : *faceIds) {
                    const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
                    const Vec3D nf = solid->FaceNormal(f);
                    const bool flagged = face != nullptr && (face->flags & 2) != 0;
                    bool take;
                    if (kind != CROSS) {
                        take = face != nullptr && !flagged && !(face->regionA >= 0 && face->regionB >= 0);
                        if (take && symmetric) take = std::fabs(nf.Dot(symmetryNormal)) <= 0.98;
                    } else if (!symmetric) {
                        take = face != nullptr && face->regionA != face->regionB && !flagged;
                    } else {
                        take = !flagged && nf.Dot(symmetryNormal) <= 0.98;
                    }
                    if (take) normals.Append(nf);
                }
            Vec3D dir;
            if (normals.Count() > 0) {
                const Vec3D j = normals[0];
                Vec3D sum = j;
                // Normals pointing against the first are flipped before summing, since faces of
                // opposite orientation would otherwise cancel. The sum is afterwards turned to
                // point forward along the front. With no face taken, the direction stays zero.
                for (const Vec3D& nf : normals) sum = sum + (nf.Dot(j) < 0.0 ? nf * -1.0 : nf);
                dir = sum.Normalized();
                if (dir.Dot(front->TangentAt(e.param, 0)) < 0.0) dir = dir * -1.0;
            }
            e.direction = dir;
        } else if (kind == KINK) {
            const int k = e.segment == n ? 0 : e.segment;
            const int before = k - 1 < 0 ? n - 1 : k - 1;
            // The planes of the segments on the two sides, taken from the segments themselves: by
            // parameter, the closing kink at 1.0 of a closed front would find the last segment on
            // both sides, and its end would not match the same kink's end at 0.0.
            Vec3D d1, n1, t1, d2, n2, t2;
            front->SegmentFrame(before, 1.0, 1, d1, n1, t1);
            front->SegmentFrame(k, 0.0, 2, d2, n2, t2);
            const Vec3D mean = (t1 + t2) * 0.5;
            // The mean is not a unit vector: unit tangents at 90 degrees give a length of about
            // 0.71. That is why the ring points below are asked for with the normalized direction.
            e.direction = mean;
            if (n1.Dot(n2) <= 0.8) {
                const Vec3D m = ((n1 + n2) * 0.5).Normalized();
                const Vec3D d = (front->KinkPointAt(e.param) - front->PointAt(e.param, 1)).Normalized();
                Vec3D dir = d.Cross(m);
                if (dir.Dot(mean) < 0.0) dir = dir * -1.0;
                // The section must cut the front on both sides: where the crease runs along one
                // side's front (or opposed planes give no mean normal), the tangents' mean is
                // all there is.
                if (dir.Dot(t1) > 0.1 && dir.Dot(t2) > 0.1) e.direction = dir;
            }
            const auto angles = GetAngles(e.param, 3, fullCircle);
            for (const auto& a : angles) {
                // The same angle gives different points in the frames of the two segments. Their
                // midpoint is stored, giving both sides one common arc.
                const Vec3D before = front->RingPointAt(e.param, 1, e.direction.Normalized(), a.first);
                const Vec3D after = front->RingPointAt(e.param, 2, e.direction.Normalized(), a.first);
                kinkArcs[kinkArcs.Count() - 1].Append((before + after) * 0.5);
            }
        } else if (kind == OUTSIDE) {
            e.direction = Vec3D();
        } else {
            e.direction = front->TangentAt(e.param, 0);
        }
    }
}

bool Template3D::StepCrossesSurface(KTools::GeoSearchTree& tree, const Vec3D& p, const Vec3D& q, Vec3D& crossing)
{
    // Casts a ray from each end of the step towards the other, each as long as the tree's ray
    // length, so a hit may lie beyond the step.
    const double e = tree.RayLength();
    const Vec3D pq = q - p;
    const double len = pq.Length();
    if (len == 0.0) return false;
    Vec3D hitP, hitQ;
    int out = 0;
    const bool fromP = tree.FindFirstIntersection(p, p + pq * (e / len), 0.0, 0.0, hitP, out) != KTools::GeoSearchTree::IntType::None;
    const bool fromQ = tree.FindFirstIntersection(q, q - pq * (e / len), 0.0, 0.0, hitQ, out) != KTools::GeoSearchTree::IntType::None;
    if (!fromP && !fromQ) return false;
    Vec3D x;
    if (fromP && fromQ) x = (hitP - p).Length() <= (hitQ - p).Length() ? hitP : hitQ;
    else x = fromP ? hitP : hitQ;
    // Position of the hit along the step, 0 at p and 1 at q. A step of length 2 with a hit 3 away
    // from p gives 3 * 2 / 4 = 1.5 and is rejected. The crossing is written even then, so read it
    // only after a true result.
    const double s = (x - p).Dot(pq) / (len * len);
    crossing = x;
    return s >= 0.0 && s <= 1.0;
}

double Template3D::FindTemplateStart(int fromSeg, int toSeg, int m, KTools::GeoSearchTree& tb,
                                     KTools::GeoSearchTree& ts, double theta0, double dtheta)
{
    const int n = front->segments.Count();
    auto segIndex = [&](int k) { return (k == n && closed) ? 0 : std::min(k, n - 1); };
    // s serves as both step length and required clearance. m gives dt its sign: radius 0.4 on a
    // front of length 10 gives s = 0.3 and dt = 0.03, or -0.03 when walking backwards.
    const double s = 0.75 * front->segments[segIndex(fromSeg)].radiusStart;
    const double dt = m * s / front->length;
    const double tFrom = front->segments[segIndex(fromSeg)].start;
    const double tTo = toSeg == n && !closed ? 1.0 : front->segments[segIndex(toSeg)].start;
    KTools::GeoSearchTree& crossTree = symmetric ? ts : tb;
    const int c = params.num_circ;
    KTools::List<SurfInt> pos;
    for (int i = 0; i <= c; ++i) pos.Append(SurfInt());
    auto ring = [&](double t, int i) {
        const double tc = std::clamp(t, 0.0, 1.0);
        return front->RingPointAt(tc, 0, front->TangentAt(tc, 0), theta0 + i * dtheta);
    };
    auto inside = [&](const Vec3D& p) {
        return tb.ClassifyPoint(p, 0.0) == KTools::GeoSearchTree::PointType::Inside;
    };
    auto nearest = [&](const Vec3D& p) {
        // The option word belongs to the caller's tree, so it is restored after the query;
        // otherwise later searches on that tree would run with the extra bit.
        const int saved = crossTree.optionWord;
        crossTree.optionWord |= 0x4000;
        Vec3D closest = p;
        KTools::List<Vec3D> normals;
        crossTree.FindClosestPoints(p, closest, normals);
        crossTree.optionWord = saved;
        return (closest - p).Length();
    };
    KTools::List<Vec3D> prev;
    // The first step straddles the starting vertex by half a step on each side, so a surface
    // passing through the vertex lies within the step and not at its end.
    double t0 = tFrom - dt / 2, t1 = tFrom + dt / 2;
    for (int i = 0; i <= c; ++i) {
        const Vec3D a = ring(t0, i), b = ring(t1, i);
        SurfInt& p = pos[i];
        Vec3D x;
        if (StepCrossesSurface(crossTree, a, b, x)) {
            p.crossed = true;
            p.point = x;
            p.inside = inside(b);
            if (p.inside && (b - x).Length() >= s) {
                p.clear = true;
                p.param = t1;
            }
        } else if (inside(b) || (symmetric && i == c)) {
            p.crossed = p.inside = p.clear = true;
            p.param = t1;
        }
        prev.Append(b);
    }
    auto allClear = [&]() {
        for (const SurfInt& p : pos)
            if (!(p.crossed && p.inside && p.clear)) return false;
        return true;
    };
    auto candidate = [&](double base) {
        double r = base;
        for (const SurfInt& p : pos)
            if (p.crossed && p.inside && p.clear) r = m > 0 ? std::max(r, p.param) : std::min(r, p.param);
        return r;
    };
    double result = candidate(t0);
    if (allClear()) return result;
    double t = t1;
    for (int guard = 0; guard < 100000; ++guard) {
        const double next = t + dt;
        if ((m > 0 && next >= tTo) || (m < 0 && next <= tTo)) break;
        for (int i = 0; i <= c; ++i) {
            SurfInt& p = pos[i];
            const Vec3D b = ring(next, i);
            if (!p.crossed) {
                Vec3D x;
                if (StepCrossesSurface(crossTree, prev[i], b, x)) {
                    p.crossed = true;
                    p.point = x;
                }
            }
            if (!p.inside && inside(b)) {
                p.inside = true;
                // A parameter still at 0.0 means that none has been recorded for this position.
                // Being inside then also counts as having crossed, and the clearance test below
                // decides in the same pass whether the position is finished.
                if (p.param == 0.0) {
                    p.crossed = true;
                    p.clear = false;
                    p.param = next;
                }
            }
            if (p.crossed && p.inside && !p.clear && nearest(b) > s) {
                p.clear = true;
                p.param = next;
            }
            prev[i] = b;
        }
        result = candidate(t);
        t = next;
        if (allClear()) return result;
    }
    return result;
}

// --- Face search trees.

std::unique_ptr<KTools::SearchTreeSpline> Template3D::GetSymmetricSideTree() const
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    for (const int f : solid->GetFaceIds()) {
        const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
        const int a = face ? face->regionA : -1000, b = face ? face->regionB : -1000;
        const bool exterior = (a < 0) != (b < 0);
        // Leaves out exterior faces within about 11 degrees of parallel to the symmetry plane,
        // whichever way their normals point.
        if (exterior && std::fabs(solid->FaceNormal(f).Dot(symmetryNormal)) >= 0.98) continue;
        const TrimmedFace* geometry = solid->FindFaceGeometry(std::abs(f));
        if (face == nullptr || geometry == nullptr) continue;  // no patch to index
        tree->ids.Append(f);
        tree->patches.Insert(f, geometry->surface);
    }
    tree->Rebuild();
    return tree;
}

std::unique_ptr<KTools::SearchTreeSpline> Template3D::GetBoundaryFaceTree(bool flaggedOnly) const
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    for (auto it = solid->faces.Begin(); flaggedOnly && it.Valid(); it.Next()) {
        const SolidModel::Face& face = it.Value();
        const TrimmedFace* geometry = solid->FindFaceGeometry(it.Key());
        // The flagged variant takes faces with the outside on exactly one side. The other variant
        // below takes any two differing regions, so it also holds interfaces between two inner
        // regions.
        if (geometry != nullptr && (face.flags & 1) != 0 && (face.regionA < 0) != (face.regionB < 0)) {
            tree->ids.Append(it.Key());
            tree->patches.Insert(it.Key(), geometry->surface);
        }
    }
    if (!flaggedOnly)
        for (const int f : solid->GetFaceIds()) {
            const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
            const TrimmedFace* geometry = solid->FindFaceGeometry(std::abs(f));
            if (face == nullptr || geometry == nullptr || face->regionA == face->regionB) continue;
            tree->ids.Append(f);
            tree->patches.Insert(f, geometry->surface);
        }
    tree->Rebuild();
    return tree;
}

std::unique_ptr<KTools::SearchTreeSpline> Template3D::GetRegionFaceTree(int region) const
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    for (const int f : solid->GetFaceIds()) {
        const SolidModel::Face* face = solid->faces.Lookup(std::abs(f));
        if (face == nullptr || face->regionA == face->regionB) continue;
        // For region 2, faces between 2 and -1 or 1 and 2 are kept; one between 1 and -1 is not,
        // and one with 2 on both sides was dropped above because it bounds nothing.
        if (face->regionA != region && face->regionB != region) continue;
        const TrimmedFace* geometry = solid->FindFaceGeometry(std::abs(f));
        if (geometry == nullptr) continue;
        tree->ids.Append(f);
        tree->patches.Insert(f, geometry->surface);
    }
    // Rebuild comes after the last insertion so that it covers all the collected patches.
    tree->Rebuild();
    return tree;
}

}  // namespace Msh3D
