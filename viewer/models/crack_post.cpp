/*
 * Builds the drawable form of one crack: faces with their mouth edges, the front points of each
 * growth step, and the triangles swept between successive fronts. A crack starts from a flat
 * triangle list or from mesh faces, and both ways finish by deriving the mouth edges.
 * SetGrowthData then fills three lists that run parallel by step: points, front counts and
 * missions. BuildSurfTris joins neighbouring steps from those lists on each call and stores
 * nothing. FitFrame fits a box to its result, and FitCamera aims the camera at that box.
 */
#include "viewer/models/crack_post.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "gui/command_logic/camera_motions.hpp"
#include "ktools/base/jacobi_eigen3.hpp"

namespace Viewer {

namespace {

// Puts the smaller id first, so two faces that run along a shared edge in opposite directions give
// the same key: (7, 3) and (3, 7) both become (3, 7).
std::pair<int, int> EdgeKey(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

// Cosine of the angle at `apex` between the directions to p and q; a zero-length direction
// counts as the zero vector and gives 0.
double CosAt(const KTools::Vec3D& apex, const KTools::Vec3D& p, const KTools::Vec3D& q)
{
    const KTools::Vec3D u = p - apex;
    const KTools::Vec3D w = q - apex;
    const double lu = u.Length();
    const double lw = w.Length();
    if (lu == 0.0 || lw == 0.0) return 0.0;
    return u.Dot(w) / (lu * lw);
}

double Blend(double a, double b, double w)
{
    // A neighbour without a value leaves the bridging point without one too.
    if (a == CrackPost::kNoValue || b == CrackPost::kNoValue) return CrackPost::kNoValue;
    // w is 0 at a and 1 at b: a = 10, b = 20 and w = 0.25 give 12.5.
    return (1.0 - w) * a + w * b;
}

}  // namespace

// `triangles` is a flat list of node ids, three per face; one or two ids left over at the end are
// dropped. The faces are numbered from 0.
CrackPost::CrackPost(const KTools::String& crackName, const KTools::Dict<int, KTools::Vec3D>& surfaceNodes,
                     const KTools::List<int>& triangles, const KTools::List<KTools::List<int>>& fronts,
                     const PlotDisplayOptions* plotOpts, const ContourThresholds* thresh)
    : name(crackName), nodes(surfaceNodes), frontNodeLists(fronts), plotOptions(plotOpts), thresholds(thresh)
{
    int faceNumber = 0;
    for (int t = 0; t + 2 < triangles.Count(); t += 3)
        faces.Insert(faceNumber++, std::array<int, 4>{triangles[t], triangles[t + 1], triangles[t + 2], -1});
    // Must come last, since it reads both the faces and the front node lists.
    FindMouthEdges();
}

CrackPost CrackPost::OfFaces(const KTools::String& crackName, const KTools::Dict<int, KTools::Vec3D>& surfaceNodes,
                             const KTools::List<std::array<int, 4>>& faceCorners,
                             const KTools::List<KTools::List<int>>& fronts, const PlotDisplayOptions* plotOpts,
                             const ContourThresholds* thresh)
{
    CrackPost crack;
    crack.name = crackName;
    crack.nodes = surfaceNodes;
    crack.frontNodeLists = fronts;
    crack.plotOptions = plotOpts;
    crack.thresholds = thresh;
    int faceNumber = 0;
    for (const std::array<int, 4>& f : faceCorners) crack.faces.Insert(faceNumber++, f);
    // Needs `faces` and `frontNodeLists` filled above. It removes only the edges between
    // neighbours of a front line, which is why the loop below goes over the rest again.
    crack.FindMouthEdges();
    // A mesh's front line runs through the mid-side nodes of quadratic faces too: an edge between
    // two corners of one front line lies on that front, not on the mouth.
    for (const KTools::List<int>& line : fronts) {
        const std::set<int> onLine(line.begin(), line.end());
        for (auto e = crack.mouthEdges.begin(); e != crack.mouthEdges.end();)
            e = onLine.count(e->first) != 0 && onLine.count(e->second) != 0 ? crack.mouthEdges.erase(e) : std::next(e);
    }
    return crack;
}

// Finds the edges that belong to one face only and are not on a front. Expects `mouthEdges` to be
// empty on entry, because each edge met is toggled in the set.
void CrackPost::FindMouthEdges()
{
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& f = it.Value();
        const int n = f[3] < 0 ? 3 : 4;
        for (int c = 0; c < n; ++c) {
            const auto key = EdgeKey(f[c], f[(c + 1) % n]);
            // The first face with an edge inserts it and the second takes it out again. Triangles
            // 1-2-3 and 2-3-4 share 2-3, which leaves 1-2, 1-3, 2-4 and 3-4.
            if (!mouthEdges.erase(key)) mouthEdges.insert(key);
        }
    }
    // Done after all faces are counted: a front edge erased earlier would be put back by the
    // toggle of its face.
    for (const KTools::List<int>& line : frontNodeLists)
        for (int k = 0; k + 1 < line.Count(); ++k) mouthEdges.erase(EdgeKey(line[k], line[k + 1]));
}

// Appends one entry per step to `missions`, `frontPts` and `frontCounts`, which must be empty
// before the call: the split test below indexes `frontCounts` by the step number within `growth`.
void CrackPost::SetGrowthData(CrackGrowth& growth, double gammaII, double gammaIII)
{
    for (int i = 0; i < growth.steps.Count(); ++i) {
        const CrackStep& step = growth.steps[i];
        if (step.mask & CrackStep::kTotalPasses) {
            std::int64_t passes = step.TotalPasses;
            if (passes < 0) {
                std::cerr << "Negative mission count" << std::endl;
                // The smallest 64-bit value has no positive counterpart, so negating it would
                // overflow; it counts as having no missions.
                passes = passes == std::numeric_limits<std::int64_t>::min() ? kNoMissions : -passes;
            }
            missions.Append(passes);
        } else {
            missions.Append(kNoMissions);
        }

        frontPts.AppendDefault();
        KTools::List<FrontPt>& pts = frontPts[frontPts.Count() - 1];
        bool anyKs = false;
        // Looks ahead through the step so that the load step map is requested only when some point
        // has Ks to be read with it.
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) anyKs = anyKs || (p.mask & FrontPoint::kKs);
        const LoadStepMap* map = anyKs ? &growth.GetLoadStepMap(i) : nullptr;
        for (int k = 0; k < step.fronts.Count(); ++k) {
            for (const FrontPoint& p : step.fronts[k].points) {
                FrontPt fp;
                fp.front = k;
                fp.inserted = false;
                fp.pos = p.Coord;
                if ((p.mask & FrontPoint::kKs) && map != nullptr) {
                    // Load steps are numbered from 1, and at least one round runs even when the
                    // map has none.
                    const int loadSteps = std::max(1, map->NumLoadSteps());
                    double best = -std::numeric_limits<double>::infinity();
                    for (int m = 1; m <= loadSteps; ++m) {
                        const int index = map->GetStepIndex(m);
                        KTools::Vec3D K{0.0, 0.0, 0.0};
                        // An index outside the point's Ks leaves K at zero, so that load step
                        // takes part in the maximum with 0.
                        if (p.Ks.Count() > 0 && index >= 0 && index < p.Ks.Count()) K = p.Ks[index];
                        double keq = std::sqrt(K.x * K.x + (gammaII * K.y) * (gammaII * K.y) +
                                               (gammaIII * K.z) * (gammaIII * K.z));
                        // The root loses the sign of K.x, so it is restored here. With gammaII =
                        // 1, K = (3, 4, 0) gives 5 and (-3, 4, 0) gives -5, which loses the
                        // maximum to any load step with positive K.x.
                        if (K.x < 0.0) keq = -keq;
                        best = std::max(best, keq);
                    }
                    fp.kMaxEquiv = best;
                }
                if ((p.mask & FrontPoint::kFExt) && p.FExt.Count() > 0) fp.hcfFraction = p.FExt[p.FExt.Count() - 1].fraction;
                if (p.mask & FrontPoint::kExt) fp.extension = p.Ext;
                pts.Append(fp);
            }
        }
        // Holds the count of the step itself, before any bridging. It is appended ahead of the
        // `continue` statements below, so the three lists stay parallel for steps that need no
        // bridge.
        frontCounts.Append(step.fronts.Count());

        // Only a step with more fronts than the one before gets a bridge: points inserted across
        // the gap between two fronts, so that the single front before a split can be joined to one
        // unbroken row.
        if (i == 0 || frontCounts[i] <= frontCounts[i - 1]) continue;
        double sum = 0.0;
        int count = 0;
        int c = 0;
        for (int k = 0; k + 1 < pts.Count(); ++k) {
            // Only distances within a front enter the mean spacing; a change of front marks the
            // gap, and the last such change is the one kept.
            if (pts[k].front == pts[k + 1].front) {
                sum += (pts[k + 1].pos - pts[k].pos).Length();
                ++count;
            } else {
                c = k;
            }
        }
        if (count == 0 || c + 1 >= pts.Count()) continue;
        const double spacing = sum / count;
        // Written as a negation so that NaN is refused as well as zero.
        if (!(spacing > 0.0)) continue;
        const double gap = (pts[c + 1].pos - pts[c].pos).Length();
        const double ratio = gap / spacing;
        // A gap out of all proportion (a damaged file's coordinates) would ask for millions of
        // points: the bridge keeps at most kMaxBridgePoints, evenly spread.
        if (!std::isfinite(ratio)) continue;
        // n is the number of intervals across the gap, rounded down, and n - 1 points go in.
        // Spacing 0.5 and gap 2.0 give n = 4 and points at w = 0.25, 0.5 and 0.75; a ratio below 2
        // adds none.
        const int n = static_cast<int>(std::min(ratio, static_cast<double>(kMaxBridgePoints + 1)));
        // Copies, not references: each Insert below shifts the elements of `pts`.
        const FrontPt lo = pts[c];
        const FrontPt hi = pts[c + 1];
        for (int m = 1; m <= n - 1; ++m) {
            const double w = static_cast<double>(m) / n;
            FrontPt fp;
            // No real front has number -1, so the search by front number in BuildSurfTris passes
            // over bridge points.
            fp.front = -1;
            fp.inserted = true;
            fp.pos = KTools::Vec3D(lo.pos.x + w * (hi.pos.x - lo.pos.x), lo.pos.y + w * (hi.pos.y - lo.pos.y),
                                   lo.pos.z + w * (hi.pos.z - lo.pos.z));
            fp.kMaxEquiv = Blend(lo.kMaxEquiv, hi.kMaxEquiv, w);
            fp.hcfFraction = Blend(lo.hcfFraction, hi.hcfFraction, w);
            fp.extension = 0.0;
            pts.Insert(c + m, fp);
        }
    }
}

// Empties the geometry and growth data but keeps the name, the plot options and the thresholds.
void CrackPost::Clear()
{
    nodes.Clear();
    faces.Clear();
    frontPts.Clear();
    frontCounts.Clear();
    missions.Clear();
    pairs.Clear();
    frontNodeLists.Clear();
    mouthEdges.clear();
}

// Zips two rows of points into triangles, advancing along one row at a time. Ranges are inclusive,
// and the result has (lowEnd - lowStart) + (highEnd - highStart) triangles: 5 and 5 points give 8,
// 1 and 5 give a fan of 4. The caller ensures that step i + 1 exists.
void CrackPost::TriangulateStrip(int i, int lowStart, int highStart, int lowEnd, int highEnd,
                                 KTools::List<SurfTri>& out) const
{
    const KTools::List<FrontPt>& low = frontPts[i];
    const KTools::List<FrontPt>& high = frontPts[i + 1];
    if (lowStart < 0 || highStart < 0 || lowEnd >= low.Count() || highEnd >= high.Count()) return;
    if (lowStart > lowEnd || highStart > highEnd) return;
    auto vertex = [](int step, int point) { return SurfVertex{step, 0, point}; };
    int b = lowStart;
    int c = highStart;
    // Each turn advances exactly one of the two indices, and a row that has reached its end is not
    // advanced further, so the loop ends and b + 1 and c + 1 stay in range.
    while (!(b == lowEnd && c == highEnd)) {
        bool advanceHigh;
        if (b == lowEnd) {
            advanceHigh = true;
        } else if (c == highEnd) {
            advanceHigh = false;
        } else {
            // Both candidate triangles stand on the edge low[b]-high[c]. The one that sees this
            // edge under the larger angle, so with the smaller cosine, is taken, which avoids long
            // slivers. With low[b] (0,0), high[c] (0,1), low[b+1] (1,0) and high[c+1] (3,1), the
            // cosines are 0.71 and 0.95, so the low row advances. A tie also advances the low row.
            const double cosLow = CosAt(low[b + 1].pos, low[b].pos, high[c].pos);
            const double cosHigh = CosAt(high[c + 1].pos, high[c].pos, low[b].pos);
            advanceHigh = cosLow > cosHigh;
        }
        SurfTri tri;
        // Both cases start with the shared edge in the same direction, which keeps the winding
        // alike along the strip.
        tri.v[0] = vertex(i, b);
        tri.v[1] = vertex(i + 1, c);
        if (advanceHigh) {
            tri.v[2] = vertex(i + 1, c + 1);
            ++c;
        } else {
            tri.v[2] = vertex(i, b + 1);
            ++b;
        }
        out.Append(tri);
    }
}

namespace {

// The first index of a point of front j, or -1.
int FirstOfFront(const KTools::List<CrackPost::FrontPt>& pts, int j)
{
    for (int k = 0; k < pts.Count(); ++k)
        if (pts[k].front == j) return k;
    return -1;
}

// The last index of the run of front j that begins at `start`.
int EndOfRun(const KTools::List<CrackPost::FrontPt>& pts, int start, int j)
{
    // `pts` must not be empty. Points are stored front by front, so a list that ends with front j
    // has its run reaching the end.
    if (pts[pts.Count() - 1].front == j) return pts.Count() - 1;
    int k = start;
    while (k + 1 < pts.Count() && pts[k + 1].front == j) ++k;
    return k;
}

}  // namespace

// Entry i of the result joins steps i and i + 1, so n steps give n - 1 entries; an entry stays in
// place, empty, when one of its steps has no points.
KTools::List<KTools::List<CrackPost::SurfTri>> CrackPost::BuildSurfTris() const
{
    KTools::List<KTools::List<SurfTri>> surface;
    for (int i = 0; i + 1 < frontPts.Count(); ++i) {
        surface.AppendDefault();
        KTools::List<SurfTri>& out = surface[surface.Count() - 1];
        const KTools::List<FrontPt>& low = frontPts[i];
        const KTools::List<FrontPt>& high = frontPts[i + 1];
        if (low.Count() == 0 || high.Count() == 0) continue;  // an empty step cannot be joined
        const int fronts = i < frontCounts.Count() ? frontCounts[i] : 1;
        if (fronts <= 1) {
            // The whole rows are joined, including bridge points in the higher step where this one
            // front splits.
            TriangulateStrip(i, 0, 0, low.Count() - 1, high.Count() - 1, out);
            continue;
        }
        // Declared outside the loop so that a front missing from one step keeps the range of the
        // front before it: if fronts 0 and 1 merge into 0, low front 1 is joined to the range of
        // high front 0.
        int lowStart = 0, highStart = 0, lowEnd = low.Count() - 1, highEnd = high.Count() - 1;
        for (int j = 0; j < fronts; ++j) {
            const int ls = FirstOfFront(low, j);
            const int hs = FirstOfFront(high, j);
            if (ls >= 0) {
                lowStart = ls;
                lowEnd = EndOfRun(low, ls, j);
            }
            if (hs >= 0) {
                highStart = hs;
                highEnd = EndOfRun(high, hs, j);
            }
            TriangulateStrip(i, lowStart, highStart, lowEnd, highEnd, out);
        }
    }
    return surface;
}

// Fits axes to the swept surface by the area-weighted spread of its triangle centroids, then
// measures a box along them. False, with `frame` untouched, when the surface has no area or no
// finite one.
bool CrackPost::FitFrame(SweptFrame& frame) const
{
    const KTools::List<KTools::List<SurfTri>> surface = BuildSurfTris();
    KTools::List<double> areas;
    KTools::List<KTools::Vec3D> centroids;
    double total = 0.0;
    for (const KTools::List<SurfTri>& strip : surface)
        for (const SurfTri& t : strip) {
            const KTools::Vec3D& p0 = PointPos(t.v[0]);
            const KTools::Vec3D& p1 = PointPos(t.v[1]);
            const KTools::Vec3D& p2 = PointPos(t.v[2]);
            const double area = 0.5 * (p1 - p0).Cross(p2 - p0).Length();
            areas.Append(area);
            centroids.Append(KTools::Vec3D((p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0,
                                           (p0.z + p1.z + p2.z) / 3.0));
            total += area;
        }
    if (!(total > 0.0) || !std::isfinite(total)) return false;
    KTools::Vec3D g{0.0, 0.0, 0.0};
    for (int k = 0; k < areas.Count(); ++k) {
        g.x += areas[k] * centroids[k].x;
        g.y += areas[k] * centroids[k].y;
        g.z += areas[k] * centroids[k].z;
    }
    g = KTools::Vec3D(g.x / total, g.y / total, g.z / total);
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The sum of squared weights corrects the spread for a weighted sample: two triangles of equal
    // area have weights 0.5 and a sum of 0.5, so the matrix is divided by 0.5.
    double sumW2 = 0.0;
    for (int k = 0; k < areas.Count(); ++k) {
        const double w = areas[k] / total;
        sumW2 += w * w;
        const KTools::Vec3D d = centroids[k] - g;
        const double dv[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) m[3 * r + s] += w * dv[r] * dv[s];
    }
    // One weighted centroid alone (sum of squared weights 1) has no spread to correct.
    if (sumW2 < 1.0)
        for (double& v : m) v /= (1.0 - sumW2);
    KTools::Vec3D values;
    KTools::JacobiEigen3(m, values, frame.axes[0], frame.axes[1], frame.axes[2]);
    // The axes come from the swept surface; the box holds every front of the history, and so
    // the whole swept surface, whose corners they are, not only its triangle centroids, which
    // lie inside the outermost front. The crack faces are left out: a surface crack's reach
    // out of the model's face, beyond the mouth the fronts end on.
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    // Measures from the centroid g, not from the model's origin, so `lo` and `hi` are offsets that
    // must be added to g again.
    auto take = [&](const KTools::Vec3D& p) {
        const KTools::Vec3D d = p - g;
        for (int a = 0; a < 3; ++a) {
            const double q = frame.axes[a].Dot(d);
            lo[a] = std::min(lo[a], q);
            hi[a] = std::max(hi[a], q);
        }
    };
    for (const KTools::List<FrontPt>& step : frontPts)
        for (const FrontPt& p : step) take(p.pos);
    // The middle of the box along each axis, as a point of the model.
    frame.centre = g;
    // Limits of -1 and 3 along an axis move the centre by 1 from g along it, with an extent of 4.
    for (int a = 0; a < 3; ++a) frame.centre += (0.5 * (lo[a] + hi[a])) * frame.axes[a];
    frame.extents = KTools::Vec3D(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    return true;
}

// On false the camera keeps its previous state, so the caller can go on using it.
bool CrackPost::FitCamera(KELView::Camera& camera) const
{
    SweptFrame frame;
    if (!FitFrame(frame)) return false;
    // The frame's extents are full lengths, while the box camera is given half lengths from the
    // centre.
    const KTools::Vec3D half(0.5 * frame.extents.x, 0.5 * frame.extents.y, 0.5 * frame.extents.z);
    camera = KelCameraMotion::BoxCamera(frame.centre, half, frame.axes[0], frame.axes[1], 35.0, true);
    return true;
}

}  // namespace Viewer
