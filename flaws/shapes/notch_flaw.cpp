/*
 * Builds notches with a rounded root as Bezier patches, symmetric about z = 0. Each shape's
 * BuildProfile walks the outline and lays down stations: a tip with an upper and a lower point
 * around a root centre. NotchParamFlaw::Build turns that list into root patches along the front,
 * walls along off-front stretches, and triangulated upper and lower flanks. The profile ends with
 * a copy of its first station, so each of its m edges has a station k + 1. Stations also keep
 * points at the thirds of the edge to the next one; root and flank patches both draw on them, so
 * they meet along it.
 */
#include "flaws/shapes/notch_flaw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ktools/planar/planar_mesh.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;
using PointData = NotchParamFlaw::PointData;

constexpr double kPi = std::numbers::pi;
const Vec3D kUp(0.0, 0.0, 1.0);
const Vec3D kDown(0.0, 0.0, -1.0);

// Rounds half up for x from 0 on: 2.5 gives 3. The cast truncates toward zero, so a slightly
// negative x such as -0.7 also gives 0. Used here to turn length ratios into edge counts.
int Round(double x) { return static_cast<int>(x + 0.5); }

// A dimension missing from the list reads as 0 instead of indexing past the end.
double Param(const List<double>& params, int i) { return params.Count() > i ? params[i] : 0.0; }

// The quadratic through (0, p), (1/2, q), (1, r) and its derivative.
double Quad(double p, double q, double r, double t) { return p + (4 * q - 3 * p - r) * t + (2 * p + 2 * r - 4 * q) * t * t; }
// For p = r = 1 and q = 2 the slope is 4 at t = 0, 0 at the middle and -4 at t = 1.
double QuadSlope(double p, double q, double r, double t) { return (4 * q - 3 * p - r) + 2 * (2 * p + 2 * r - 4 * q) * t; }

// The parameters at one and two thirds of the arc length of a curve from t0 to t1 by 100 chords.
template <class Curve>
UPair<double> ChordThirds(const Curve& curve, double t0, double t1)
{
    constexpr int kChords = 100;
    const double d = (t1 - t0) / kChords;
    double s[kChords + 1];
    s[0] = 0.0;
    for (int j = 1; j <= kChords; ++j) s[j] = s[j - 1] + (curve(t0 + j * d) - curve(t0 + (j - 1) * d)).Length();
    const double total = s[kChords];
    // Equal parameter thirds are the fallback for a curve that stays in one point. The negated
    // test below also takes this way out when total is not a number.
    double result[2] = {t0 + (t1 - t0) / 3.0, t0 + 2.0 * (t1 - t0) / 3.0};
    if (!(total > 0.0)) return {result[0], result[1]};
    int j = 1;
    for (int k = 0; k < 2; ++k) {
        const double target = (k + 1) / 3.0;
        while (j < kChords && s[j] / total < target) ++j;
        const double lo = s[j - 1] / total;
        const double hi = s[j] / total;
        // Interpolates inside chord j. With 100 equal chords the first target lies in chord 34,
        // between 0.33 and 0.34, which gives t0 + 33.33 d. A chord without length would divide by
        // 0, so the guard returns its start parameter instead.
        result[k] = t0 + (j - 1) * d + (hi > lo ? d * (target - lo) / (hi - lo) : 0.0);
    }
    return {result[0], result[1]};
}

// A front segment from the values at 0, 1/3, 2/3 and 1.
FrontGeomSegment SegmentAtThirds(const Vec3D* points, const Vec3D* directions, const double* drafts)
{
    return FrontGeomSegment(points, directions, drafts, true);
}

// Used where the two flanks are parallel. EllipseNotch works out its own draft values per segment.
const double kNoDraft[4] = {0.0, 0.0, 0.0, 0.0};

}  // namespace

// --- FindThirds -----------------------------------------------------------------------------

UPair<double> NotchParamFlaw::FindThirds::Find()
{
    // Doubles the sampling until the points at both thirds move by less than 0.1% of the curve's
    // length from one level to the next. The result is a pair of fractions between 0 and 1, which
    // the caller has to map to its own parameter. Each ThirdsFromSamples call also refreshes
    // length, so it must come before the test that divides by it.
    start_point = Evaluate(0.0);
    end_point = Evaluate(1.0);
    samples.Clear();
    samples.Append(Evaluate(0.5));
    level = 1;
    UPair<double> t = ThirdsFromSamples();
    Vec3D x1 = Evaluate(t.first);
    Vec3D x2 = Evaluate(t.second);
    for (int i = 0; i < 100; ++i) {
        Refine();
        t = ThirdsFromSamples();
        const Vec3D y1 = Evaluate(t.first);
        const Vec3D y2 = Evaluate(t.second);
        if ((y1 - x1).Length() / length < 0.001 && (y2 - x2).Length() / length < 0.001) break;
        x1 = y1;
        x2 = y2;
    }
    return t;
}

// Adds only the new midpoints: level 2 appends 1/4 and 3/4, level 3 appends 1/8, 3/8, 5/8 and 7/8.
// Earlier samples stay, so nothing is evaluated twice and samples holds 2^level - 1 entries.
void NotchParamFlaw::FindThirds::Refine()
{
    ++level;
    const int k = 1 << level;
    for (int i = 1; i < k; i += 2) samples.Append(Evaluate(static_cast<double>(i) / k));
}

UPair<double> NotchParamFlaw::FindThirds::ThirdsFromSamples()
{
    // Samples are appended level by level: level l adds the odd multiples of 1/2^l in order.
    const int k = 1 << level;
    List<Vec3D> points;
    for (int i = 0; i <= k; ++i) points.AppendDefault();
    points[0] = start_point;
    points[k] = end_point;
    int index = 0;
    for (int l = 1; l <= level; ++l) {
        // Puts the samples back into curve order. At level 2, k is 4: the first sample has step 2
        // and goes to slot 2, the next two have step 1 and go to slots 1 and 3, while the end
        // points fill slots 0 and 4.
        const int step = k >> l;
        for (int odd = 1; odd < (1 << l); odd += 2) points[odd * step] = samples[index++];
    }
    List<double> s;
    s.Append(0.0);
    // Index -1 reads the last entry, so s grows as a running total of chord lengths.
    for (int i = 1; i <= k; ++i) s.Append(s[-1] + (points[i] - points[i - 1]).Length());
    length = s[k];
    double result[2] = {1.0 / 3.0, 2.0 / 3.0};
    if (!(length > 0.0)) return {result[0], result[1]};
    int j = 1;
    for (int third = 0; third < 2; ++third) {
        const double target = (third + 1) / 3.0;
        while (j < k && s[j] / length < target) ++j;
        const double lo = s[j - 1] / length;
        const double hi = s[j] / length;
        // (j - 1) / k is the start of the chord that holds the target. With four equal chords the
        // target 1/3 lies in the second one, and 0.25 + 0.25 * (0.0833 / 0.25) gives 0.3333.
        result[third] = (j - 1.0) / k + (hi > lo ? (1.0 / k) * (target - lo) / (hi - lo) : 0.0);
    }
    return {result[0], result[1]};
}

// --- The framework --------------------------------------------------------------------------

NotchParamFlaw::NotchParamFlaw(int notchType, const List<double>& dimensions, const TemplateParams& templates)
    : ParametricFlaw(kNotch, notchType, templates)
{
    params = dimensions;
    // The station counts of the notch shapes come from their own dimensions and members and do not
    // scale with this factor.
    division_factor = 1;
}

// The steps build on each other: walls need the profile stations, flanks need the interior
// stations that the triangulation appends, and the front of an elliptical notch needs the thirds
// and the draft apex left by BuildProfile. nextId runs through profile and triangulation by
// reference, so vertex ids continue without a gap. A shape returns 0 to refuse its dimensions; no
// patches or fronts are then made, but RebuildVertices still runs.
void NotchParamFlaw::Build()
{
    Reset();
    Stations stations;
    int nextId = 0;
    const int m = BuildProfile(stations, nextId);
    if (m > 0) {
        BuildRootAndWalls(m, stations);
        const Triangles triangles = TriangulateOutline(m, stations, nextId);
        AddFlankPatches(m, triangles, stations);
        BuildFront(m, stations, front_geometry);
    }
    RebuildVertices();
}

// Takes three ids in a row, so profile station i owns 3i for the tip, 3i + 1 for the upper and 3i
// + 2 for the lower point. Off-front callers pass the tip as root centre, which puts upper and
// lower straight above and below it and makes the wall there vertical.
void NotchParamFlaw::AddStation(const Vec3D& tip, const Vec3D& tipDir, const Vec3D& rootCenter,
                                const Vec3D& upperNormal, const Vec3D& lowerNormal, bool onFront, Stations& stations,
                                int& nextId)
{
    const double rho = Rho();
    PointData s;
    s.root_center = rootCenter;
    s.on_front = onFront;
    s.tip_id = nextId;
    s.tip = tip;
    s.tip_dir = tipDir;
    vertices.Insert(nextId++, tip);
    s.upper_id = nextId;
    s.upper = rootCenter + Vec3D(0.0, 0.0, rho);
    s.upper_normal = upperNormal;
    vertices.Insert(nextId++, s.upper);
    s.lower_id = nextId;
    s.lower = rootCenter - Vec3D(0.0, 0.0, rho);
    s.lower_normal = lowerNormal;
    vertices.Insert(nextId++, s.lower);
    // 90 degrees to either side of the tip direction: the root is a half circle and runs into flat
    // flanks.
    s.half_angle = kPi / 2.0;
    stations.Append(s);
}

void NotchParamFlaw::SetStationThirds(Stations& stations, const Vec3D& tip1, const Vec3D& dir1, const Vec3D& tip2,
                                      const Vec3D& dir2) const
{
    const double rho = Rho();
    // Writes to the last station in the list, so it must directly follow the AddStation call for
    // that station.
    PointData& s = stations[-1];
    const Vec3D tips[2] = {tip1, tip2};
    const Vec3D dirs[2] = {dir1, dir2};
    for (int k = 0; k < 2; ++k) {
        s.third_tip[k] = tips[k];
        s.third_dir[k] = dirs[k];
        // The root centre lies rho behind the tip, as for a front station, so the surface between
        // two stations keeps the same root radius.
        s.third_root_center[k] = tips[k] - rho * dirs[k];
        s.third_upper[k] = s.third_root_center[k] + Vec3D(0.0, 0.0, rho);
        s.third_lower[k] = s.third_root_center[k] - Vec3D(0.0, 0.0, rho);
        s.third_upper_normal[k] = kUp;
        s.third_lower_normal[k] = kDown;
        s.third_half_angle[k] = kPi / 2.0;
        s.third_param[k] = 0.0;
    }
}

void NotchParamFlaw::CloseStations(Stations& stations)
{
    // Copied out before the append, so growth of the list cannot move the source away. The copy
    // keeps its vertex ids, and patches on the last edge therefore join the first vertices instead
    // of new ones.
    const PointData first = stations[0];
    stations.Append(first);
}

void NotchParamFlaw::RootArc(const Vec3D& center, const Vec3D& direction, double radius, double halfAngle,
                             Vec3D* points)
{
    // Seven points from the lower end (j = 0) over the tip (j = 3) to the upper end (j = 6). For a
    // half angle of 90 degrees they stand at -90, -60, -30, 0, 30, 60 and 90. The ends and the
    // middle lie on the circle, the other four 1% inside it. Callers index the result by these
    // positions.
    for (int j = 0; j < 7; ++j) {
        const double alpha = (j - 3) * halfAngle / 3.0;
        const double s = (j == 0 || j == 3 || j == 6) ? 1.0 : 0.99;
        points[j] = center + s * radius * (std::cos(alpha) * direction + std::sin(alpha) * kUp);
    }
}

void NotchParamFlaw::AddTubePatches(const Stations& stations, int k)
{
    const PointData& a = stations[k];
    const PointData& b = stations[k + 1];
    const double rho = Rho();
    // A grid of four rows with seven points each: station a, its two thirds, station b. Point j of
    // row i is q[7i + j], so q[6] is a's upper point, q[3] a's tip and q[24] b's tip.
    Vec3D q[28];
    RootArc(a.root_center, a.tip_dir, rho, a.half_angle, q);
    RootArc(a.third_root_center[0], a.third_dir[0], rho, a.third_half_angle[0], q + 7);
    RootArc(a.third_root_center[1], a.third_dir[1], rho, a.third_half_angle[1], q + 14);
    RootArc(b.root_center, b.tip_dir, rho, b.half_angle, q + 21);
    static const int kPoints[4][10] = {{6, 12, 5, 18, 11, 4, 24, 17, 10, 3},
                                       {24, 18, 25, 12, 19, 26, 6, 13, 20, 27},
                                       {0, 1, 8, 2, 9, 16, 3, 10, 17, 24},
                                       {24, 23, 16, 22, 15, 8, 21, 14, 7, 0}};
    // The ids must follow the corners of the matching kPoints row, which are its entries 0, 6 and
    // 9. The first row has 6, 24 and 3 there: a's upper point, b's tip, a's tip. The first two
    // rows share the diagonal 6, 12, 18, 24 and the last two 0, 8, 16, 24, so neighbouring patches
    // meet without a gap.
    const int ids[4][3] = {{a.upper_id, b.tip_id, a.tip_id},
                           {b.tip_id, a.upper_id, b.upper_id},
                           {a.lower_id, a.tip_id, b.tip_id},
                           {b.tip_id, b.lower_id, a.lower_id}};
    for (int p = 0; p < 4; ++p) {
        Vec3D points[10];
        for (int i = 0; i < 10; ++i) points[i] = q[kPoints[p][i]];
        AddPatch(ids[p][0], ids[p][1], ids[p][2], KTools::CubicBezSurf(1, points, 1));
    }
}

void NotchParamFlaw::AddWallPatch(const Vec3D* corners, int v0, int v1, int v2, const Vec3D& normal,
                                  const Vec3D* curve)
{
    // One normal for all corners, as a wall is flat. A null curve leaves all three sides straight.
    const Vec3D normals[3] = {normal, normal, normal};
    if (curve == nullptr) {
        AddPatch(v0, v1, v2, KTools::CubicBezSurf(corners, normals));
        return;
    }
    // The curve always belongs to the third side, from corner 2 back to corner 0. Callers must
    // order their corners so that the root arc falls on that side, and give the points in that
    // direction.
    const Vec3D edges[6] = {Vec3D(), Vec3D(), Vec3D(), Vec3D(), curve[0], curve[1]};
    const bool flags[3] = {false, false, true};
    AddPatch(v0, v1, v2, KTools::CubicBezSurf(corners, normals, edges, flags));
}

// Uses the same four-triangle split as AddTubePatches: the diagonals lead from a's upper and lower
// points to b's tip, and the line between the tips divides the two halves. Neighbouring patches
// thus share whole sides.
void NotchParamFlaw::AddOutlineWall(const PointData& a, const PointData& b)
{
    const Vec3D d = (b.tip - a.tip).Normalized();
    const Vec3D normal(-d.y, d.x, 0.0);
    const Vec3D c1[3] = {a.upper, b.tip, a.tip};
    AddWallPatch(c1, a.upper_id, b.tip_id, a.tip_id, normal, nullptr);
    const Vec3D c2[3] = {b.tip, a.upper, b.upper};
    AddWallPatch(c2, b.tip_id, a.upper_id, b.upper_id, normal, nullptr);
    const Vec3D c3[3] = {a.lower, a.tip, b.tip};
    AddWallPatch(c3, a.lower_id, a.tip_id, b.tip_id, normal, nullptr);
    const Vec3D c4[3] = {b.tip, b.lower, a.lower};
    AddWallPatch(c4, b.tip_id, b.lower_id, a.lower_id, normal, nullptr);
}

// Closes the side of the notch where a front ends: s is the last front station, o the first
// off-front one. On the side at s the wall has to follow the root arc, or a gap would open between
// it and the last root patch.
void NotchParamFlaw::AddEndWall(const PointData& s, const PointData& o)
{
    const Vec3D d = (o.tip - s.tip).Normalized();
    const Vec3D normal(d.y, -d.x, 0.0);
    Vec3D q[7];
    RootArc(s.root_center, s.tip_dir, Rho(), s.half_angle, q);
    // RootArc runs upwards, so points 4 and 5 lead from the tip to the upper end and 1 and 2 from
    // the lower end to the tip. That is the direction of the third side in c1 and c3.
    const Vec3D upperCurve[2] = {q[4], q[5]};
    const Vec3D lowerCurve[2] = {q[1], q[2]};
    const Vec3D c1[3] = {s.upper, o.tip, s.tip};
    AddWallPatch(c1, s.upper_id, o.tip_id, s.tip_id, normal, upperCurve);
    const Vec3D c2[3] = {o.tip, s.upper, o.upper};
    AddWallPatch(c2, o.tip_id, s.upper_id, o.upper_id, normal, nullptr);
    const Vec3D c3[3] = {s.tip, o.tip, s.lower};
    AddWallPatch(c3, s.tip_id, o.tip_id, s.lower_id, normal, lowerCurve);
    const Vec3D c4[3] = {o.tip, o.lower, s.lower};
    AddWallPatch(c4, o.tip_id, o.lower_id, s.lower_id, normal, nullptr);
}

// Counterpart of AddEndWall where a front begins: p is the last off-front station, s the first one
// on the front.
void NotchParamFlaw::AddStartWall(const PointData& p, const PointData& s)
{
    const Vec3D d = (s.tip - p.tip).Normalized();
    const Vec3D normal(d.y, -d.x, 0.0);
    Vec3D q[7];
    RootArc(s.root_center, s.tip_dir, Rho(), s.half_angle, q);
    // Here the third side runs from the upper end down to the tip, and below from the tip to the
    // lower end, so both pairs are taken in reverse.
    const Vec3D upperCurve[2] = {q[5], q[4]};
    const Vec3D lowerCurve[2] = {q[2], q[1]};
    const Vec3D c1[3] = {s.tip, p.upper, s.upper};
    AddWallPatch(c1, s.tip_id, p.upper_id, s.upper_id, normal, upperCurve);
    const Vec3D c2[3] = {p.tip, p.upper, s.tip};
    AddWallPatch(c2, p.tip_id, p.upper_id, s.tip_id, normal, nullptr);
    const Vec3D c3[3] = {s.lower, p.lower, s.tip};
    AddWallPatch(c3, s.lower_id, p.lower_id, s.tip_id, normal, lowerCurve);
    const Vec3D c4[3] = {s.tip, p.lower, p.tip};
    AddWallPatch(c4, s.tip_id, p.lower_id, p.tip_id, normal, nullptr);
}

// Handles the profile edge by edge. Two front stations give root patches, two off-front stations a
// plain wall. The edges where a front begins or ends are covered by AddStartWall and AddEndWall,
// called from the neighbouring front edge, so an edge from off-front to front does nothing by
// itself.
void NotchParamFlaw::BuildRootAndWalls(int m, const Stations& stations)
{
    bool newFront = true;
    auto frontList = [this]() -> List<int>& {
        if (fronts.Count() == 0) fronts.AppendDefault();
        return fronts[-1];
    };
    int i = 0;
    while (i < m) {
        const PointData& s = stations[i];
        const PointData& next = stations[i + 1];
        if (s.on_front && next.on_front) {
            if (newFront) {
                fronts.AppendDefault();
                newFront = false;
            }
            // The front ends at the next station. Both its tips are listed now and i moves on by
            // 2, because AddEndWall has already covered the edge that follows. With front stations
            // 0 to 8 this happens at i = 7, and the walk resumes at 9. The test i < m - 1 keeps i
            // + 2 within the closing copy at index m.
            if (i < m - 1 && !stations[i + 2].on_front) {
                AddTubePatches(stations, i);
                AddEndWall(next, stations[i + 2]);
                frontList().Append(s.tip_id);
                frontList().Append(next.tip_id);
                i += 2;
                continue;
            }
            // Station m only repeats station 0, so the neighbour before station 0 is m - 1.
            const PointData& previous = stations[i == 0 ? m - 1 : i - 1];
            AddTubePatches(stations, i);
            if (!previous.on_front) AddStartWall(previous, s);
        } else if (!s.on_front && !next.on_front) {
            AddOutlineWall(s, next);
            // Only an edge with both ends off the front arms a new front list, so two fronts need
            // at least two off-front stations between them to get separate lists.
            newFront = true;
        }
        if (s.on_front) frontList().Append(s.tip_id);
        ++i;
    }
    // A closed front repeats its first vertex id at the end; an open one is left as collected.
    if (closed_front && fronts.Count() > 0 && fronts[-1].Count() > 0) fronts[-1].Append(fronts[-1][0]);
}

NotchParamFlaw::Triangles NotchParamFlaw::TriangulateWith(int m, Stations& stations,
                                                          const std::function<void(PointData&, double, double)>& place)
{
    KTools::PlanarMesh mesh;
    // The polygon is drawn through the upper points, not the tips, because the flank begins where
    // the root arc stops. The lower flank reuses the same triangles.
    for (int i = 0; i < m; ++i) mesh.AddVertex(i, Vec2D(stations[i].upper.x, stations[i].upper.y));
    for (int i = 0; i + 1 < m; ++i) mesh.AddEdge(i, i + 1);
    mesh.AddEdge(m - 1, 0);
    const List<KTools::PlanarMesh::Triangle> triangles = mesh.Triangulate();
    // The mesher numbers new vertices from m; station m is the closing copy of station 0, so
    // interior vertices take the station indices from m + 1.
    Triangles result;
    List<bool> placed;
    for (const KTools::PlanarMesh::Triangle& t : triangles) {
        List<int> corners;
        for (const int id : t.ids) {
            const int index = id < m ? id : id + 1;
            corners.Append(index);
            if (index <= m) continue;
            while (stations.Count() <= index) stations.AppendDefault();
            while (placed.Count() <= index) placed.Append(false);
            // Triangles share vertices, and each call of place draws two fresh ids from nextId, so
            // an interior station must be placed only once.
            if (placed[index]) continue;
            placed[index] = true;
            const Vec2D p = mesh.Vertices().Lookup(id)->position;
            // The list has already grown to hold this index, so the reference handed to place
            // stays good during the call.
            place(stations[index], p.x, p.y);
        }
        result.Append(corners);
    }
    return result;
}

NotchParamFlaw::Triangles NotchParamFlaw::TriangulateOutline(int m, Stations& stations, int& nextId)
{
    // Without draft both flanks are flat, so an interior vertex becomes a pair at heights rho and
    // -rho above the same x and y. The drafted ellipse overrides this step.
    const double rho = Rho();
    return TriangulateWith(m, stations, [&](PointData& s, double x, double y) {
        s.upper_id = nextId;
        s.upper = Vec3D(x, y, rho);
        s.upper_normal = kUp;
        vertices.Insert(nextId++, s.upper);
        s.lower_id = nextId;
        s.lower = Vec3D(x, y, -rho);
        s.lower_normal = kDown;
        vertices.Insert(nextId++, s.lower);
    });
}

void NotchParamFlaw::AddFlankPatches(int m, const Triangles& triangles, const Stations& stations)
{
    // Stations a and b follow each other on one front, a first.
    auto consecutive = [&](int a, int b) {
        // Indices above m are interior stations. Triangle corners on the outline are 0 to m - 1,
        // so the wrap-around edge appears as m - 1 to 0 and counts only on a closed front.
        if (a > m || b > m) return false;
        if (!stations[a].on_front || !stations[b].on_front) return false;
        if (b == a + 1 && b < m) return true;
        return closed_front && a == m - 1 && b == 0;
    };
    for (const List<int>& t : triangles) {
        // Upper: corners t0, t2, t1.
        {
            // The upper patch runs through the triangle in the opposite sense to the lower one, so
            // the two flanks face opposite ways.
            const int order[3] = {t[0], t[2], t[1]};
            Vec3D corners[3], normals[3], edges[6];
            bool flags[3] = {false, false, false};
            for (int j = 0; j < 3; ++j) {
                corners[j] = stations[order[j]].upper;
                normals[j] = stations[order[j]].upper_normal;
            }
            for (int j = 0; j < 3; ++j) {
                const int a = order[j];
                const int b = order[(j + 1) % 3];
                if (!consecutive(b, a)) continue;
                flags[j] = true;
                // Because of that reversal a front edge appears here with its later station first.
                // Its thirds are stored at the earlier station b and have to be read backwards.
                // They are the upper ends of the root arcs at the thirds, so flank and root patch
                // share this side.
                edges[2 * j] = stations[b].third_upper[1];
                edges[2 * j + 1] = stations[b].third_upper[0];
            }
            AddPatch(stations[order[0]].upper_id, stations[order[1]].upper_id, stations[order[2]].upper_id,
                     KTools::CubicBezSurf(corners, normals, edges, flags));
        }
        {
            const int order[3] = {t[0], t[1], t[2]};
            Vec3D corners[3], normals[3], edges[6];
            bool flags[3] = {false, false, false};
            for (int j = 0; j < 3; ++j) {
                corners[j] = stations[order[j]].lower;
                normals[j] = stations[order[j]].lower_normal;
            }
            for (int j = 0; j < 3; ++j) {
                const int a = order[j];
                const int b = order[(j + 1) % 3];
                if (!consecutive(a, b)) continue;
                flags[j] = true;
                // The lower patch follows the front's own direction, so the thirds stored at a are
                // read in order.
                edges[2 * j] = stations[a].third_lower[0];
                edges[2 * j + 1] = stations[a].third_lower[1];
            }
            AddPatch(stations[order[0]].lower_id, stations[order[1]].lower_id, stations[order[2]].lower_id,
                     KTools::CubicBezSurf(corners, normals, edges, flags));
        }
    }
}

// --- Through and centre notches ---------------------------------------------------------------

ThroughNotch::ThroughNotch(const List<double>& dimensions, const TemplateParams& templates)
    : NotchParamFlaw(1, dimensions, templates)
{
    // The step is at most an eighth of the width and half of either side, which gives at least 8
    // front edges and 2 per side. With a = 1, c = 2 and d = 4 the step is 0.5 and the counts are
    // 2, 4 and 8. They are fixed here; a later change of params does not update them.
    const double a = Param(params, 0);
    const double c = Param(params, 2);
    const double d = Param(params, 3);
    const double s = std::min({d / 8.0, a / 2.0, c / 2.0});
    num_side0 = Round(a / s);
    num_side1 = Round(c / s);
    num_front = Round(d / s);
}

namespace {

// A quadratic front across a width: point, outward direction and tangent at t; `sign` -1
// mirrors it below the x axis.
struct QuadFront {
    // p, q and r are the heights at the start, middle and end of the width. sign flips only y, and
    // the normal stays perpendicular to the tangent for either sign while pointing away from the x
    // axis.
    double p, q, r, width, sign;
    Vec3D Point(double t) const { return Vec3D(t * width, sign * Quad(p, q, r, t), 0.0); }
    Vec3D Normal(double t) const { return Vec3D(-QuadSlope(p, q, r, t), sign * width, 0.0).Normalized(); }
    Vec3D Tangent(double t) const { return Vec3D(width, sign * QuadSlope(p, q, r, t), 0.0); }
    // The root centre at t slid along the tangent into the plane through the point with
    // normal `plane`.
    Vec3D EndCenter(double t, double rho, const Vec3D& plane) const
    {
        // Moving along the tangent by h cancels the offset along the plane normal, so the end
        // station's root centre lies in the end plane. With slope 1, width 1 and a plane facing x,
        // the centre ends up 1.414 rho straight below the point. The tangent must not be parallel
        // to the plane, since its share along the normal is a divisor.
        const Vec3D g = Point(t);
        const Vec3D c0 = g - rho * Normal(t);
        const double h = (c0 - g).Dot(plane) / Tangent(t).Dot(plane);
        return c0 - h * Tangent(t);
    }
};

// Front stations i = 0 to n at t = t0 + i·dt, ends on the two end planes.
void AddQuadFrontStations(NotchParamFlaw& flaw, const QuadFront& f, int n, double t0, double dt, const Vec3D& startPlane,
                          const Vec3D& endPlane, const std::function<void(const Vec3D&, const Vec3D&, const Vec3D&)>& add,
                          const std::function<void(const Vec3D&, const Vec3D&, const Vec3D&, const Vec3D&)>& thirds)
{
    const double rho = flaw.Rho();
    // n edges need n + 1 stations. add must come before thirds, which fills in the station just
    // added. The thirds of station n reach past the end of the front; no patch reads them, because
    // the edge after it is not a front edge.
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + i * dt;
        Vec3D center = f.Point(t) - rho * f.Normal(t);
        if (i == 0) center = f.EndCenter(t, rho, startPlane);
        if (i == n) center = f.EndCenter(t, rho, endPlane);
        add(f.Point(t), f.Normal(t), center);
        const double next = t + dt;
        const double t1 = (2 * t + next) / 3.0;
        const double t2 = (t + 2 * next) / 3.0;
        thirds(f.Point(t1), f.Normal(t1), f.Point(t2), f.Normal(t2));
    }
}

// Segments i = 0 to n - 1 from t = t0 + i·dt in thirds e = dt/3; the first direction of
// segments 0 and n - 1 is `firstDirection`.
List<FrontGeomSegment> QuadFrontSegments(const QuadFront& f, int n, double t0, double dt, const Vec3D& firstDirection)
{
    List<FrontGeomSegment> segments;
    // Equal parameter thirds, the same points that AddQuadFrontStations hands to the stations, so
    // the front geometry follows the patch sides.
    const double e = dt / 3.0;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + i * dt;
        Vec3D points[4], directions[4];
        for (int k = 0; k < 4; ++k) {
            points[k] = f.Point(t + k * e);
            directions[k] = f.Normal(t + k * e);
        }
        if (i == 0 || i == n - 1) directions[0] = firstDirection;
        segments.Append(SegmentAtThirds(points, directions, kNoDraft));
    }
    return segments;
}

}  // namespace

Vec3D ThroughNotch::EndCenter(double t, const Vec3D& planeNormal) const
{
    const QuadFront f{Param(params, 0), Param(params, 1), Param(params, 2), Param(params, 3), 1.0};
    return f.EndCenter(t, Rho(), planeNormal);
}

int ThroughNotch::BuildProfile(Stations& stations, int& nextId)
{
    const double a = Param(params, 0);
    const double c = Param(params, 2);
    const double d = Param(params, 3);
    const int n = num_front;
    // A count below 1 would divide by zero or leave a side without edges; returning 0 makes Build
    // skip the shape.
    if (n < 1 || num_side0 < 1 || num_side1 < 1) return 0;
    const QuadFront f{a, Param(params, 1), c, d, 1.0};
    // t runs from 1 to 0, so the front goes from x = d back to x = 0 and the whole profile is
    // counter-clockwise: front, left side down, base to the right, right side up.
    AddQuadFrontStations(
        *this, f, n, 1.0, -1.0 / n, Vec3D(1, 0, 0), Vec3D(-1, 0, 0),
        [&](const Vec3D& t, const Vec3D& dir, const Vec3D& center) {
            AddStation(t, dir, center, kUp, kDown, true, stations, nextId);
        },
        [&](const Vec3D& t1, const Vec3D& d1, const Vec3D& t2, const Vec3D& d2) {
            SetStationThirds(stations, t1, d1, t2, d2);
        });
    auto outline = [&](const Vec3D& t, const Vec3D& dir) { AddStation(t, dir, t, kUp, kDown, false, stations, nextId); };
    // Starts at k = 1 because the front's last station already stands at (0, a). The following
    // loops start at 0 and stop one short, each leaving its end point to the next.
    for (int k = 1; k < num_side0; ++k) outline(Vec3D(0.0, a - k * a / num_side0, 0.0), Vec3D(-1, 0, 0));
    for (int k = 0; k < n; ++k) outline(Vec3D(k * d / n, 0.0, 0.0), Vec3D(0, -1, 0));
    for (int k = 0; k < num_side1; ++k) outline(Vec3D(d, k * c / num_side1, 0.0), Vec3D(1, 0, 0));
    CloseStations(stations);
    // n + 1 front stations, num_side0 - 1 on the left, n on the base and num_side1 on the right.
    // Counts of 2, 8 and 4 give 22. The closing copy is not included.
    return num_side0 + 2 * n + num_side1;
}

void ThroughNotch::BuildFront(int, const Stations&, List<List<FrontGeomSegment>>& frontGeometry)
{
    const QuadFront f{Param(params, 0), Param(params, 1), Param(params, 2), Param(params, 3), 1.0};
    frontGeometry.Append(QuadFrontSegments(f, num_front, 1.0, -1.0 / num_front, Vec3D(0, 1, 0)));
}

CenterNotch::CenterNotch(const List<double>& dimensions, const TemplateParams& templates)
    : NotchParamFlaw(2, dimensions, templates)
{
    const double a = Param(params, 0);
    const double c = Param(params, 2);
    const double d = Param(params, 3);
    const double f = Param(params, 5);
    const double g = Param(params, 6);
    // The step is at most an eighth of the width g, so each of the two fronts gets at least 8
    // edges.
    const double s = std::min({g / 8.0, (c + f) / 4.0, (a + d) / 4.0});
    num_side0 = Round((a + c) / s);
    num_side1 = Round((c + f) / s);
    num_front = Round(g / s);
}

Vec3D CenterNotch::EndCenterUpper(double t, const Vec3D& planeNormal) const
{
    const QuadFront f{Param(params, 0), Param(params, 1), Param(params, 2), Param(params, 6), 1.0};
    return f.EndCenter(t, Rho(), planeNormal);
}

Vec3D CenterNotch::EndCenterLower(double t, const Vec3D& planeNormal) const
{
    const QuadFront f{Param(params, 3), Param(params, 4), Param(params, 5), Param(params, 6), -1.0};
    return f.EndCenter(t, Rho(), planeNormal);
}

int CenterNotch::BuildProfile(Stations& stations, int& nextId)
{
    const double a = Param(params, 0);
    const double c = Param(params, 2);
    const double d = Param(params, 3);
    const double f = Param(params, 5);
    const double g = Param(params, 6);
    const int n = num_front;
    if (n < 1 || num_side0 < 1 || num_side1 < 1) return 0;
    const QuadFront upper{a, Param(params, 1), c, g, 1.0};
    const QuadFront lower{d, Param(params, 4), f, g, -1.0};
    auto onFront = [&](const Vec3D& t, const Vec3D& dir, const Vec3D& center) {
        AddStation(t, dir, center, kUp, kDown, true, stations, nextId);
    };
    auto thirds = [&](const Vec3D& t1, const Vec3D& d1, const Vec3D& t2, const Vec3D& d2) {
        SetStationThirds(stations, t1, d1, t2, d2);
    };
    auto outline = [&](const Vec3D& t, const Vec3D& dir) { AddStation(t, dir, t, kUp, kDown, false, stations, nextId); };
    // Counter-clockwise again: upper front from right to left, left side down, lower front from
    // left to right, right side up. Both side loops start at k = 1 and stop one short, since the
    // front ends already occupy the corners. The end planes swap signs because the lower front
    // runs the other way.
    AddQuadFrontStations(*this, upper, n, 1.0, -1.0 / n, Vec3D(1, 0, 0), Vec3D(-1, 0, 0), onFront, thirds);
    for (int k = 1; k < num_side0; ++k) outline(Vec3D(0.0, a - k * (a + d) / num_side0, 0.0), Vec3D(-1, 0, 0));
    AddQuadFrontStations(*this, lower, n, 0.0, 1.0 / n, Vec3D(-1, 0, 0), Vec3D(1, 0, 0), onFront, thirds);
    for (int k = 1; k < num_side1; ++k) outline(Vec3D(g, k * (c + f) / num_side1 - f, 0.0), Vec3D(1, 0, 0));
    CloseStations(stations);
    return num_side0 + 2 * n + num_side1;
}

void CenterNotch::BuildFront(int, const Stations&, List<List<FrontGeomSegment>>& frontGeometry)
{
    const QuadFront upper{Param(params, 0), Param(params, 1), Param(params, 2), Param(params, 6), 1.0};
    const QuadFront lower{Param(params, 3), Param(params, 4), Param(params, 5), Param(params, 6), -1.0};
    // Upper front first, then lower, in the order in which BuildRootAndWalls meets them along the
    // profile.
    frontGeometry.Append(QuadFrontSegments(upper, num_front, 1.0, -1.0 / num_front, Vec3D(0, 1, 0)));
    frontGeometry.Append(QuadFrontSegments(lower, num_front, 0.0, 1.0 / num_front, Vec3D(0, -1, 0)));
}

// --- Elliptical notches ---------------------------------------------------------------------

namespace {

// N = 50 (48 drafted or curved) times 1 to 4 by the aspect of the semi-axes.
int EllipseStationCount(double a, double b, int base)
{
    // Tested from the most slender down, so the first match decides: a = 6 and b = 1 give 3, hence
    // 150 stations for a base of 50.
    int factor = 1;
    if (a >= 10 * b || a <= b / 10) factor = 4;
    else if (a >= 5 * b || a <= b / 5) factor = 3;
    else if (a >= 2 * b || a <= b / 2) factor = 2;
    return base * factor;
}

}  // namespace

EllipseNotch::EllipseNotch(const List<double>& dimensions, const TemplateParams& templates)
    : NotchParamFlaw(0, dimensions, templates)
{
}

Vec3D EllipseNotch::EllipseFindThirds::Evaluate(double t)
{
    // Samples the unit normal, not the point, so the thirds split the turning of the normal evenly
    // rather than the arc length. t is a fraction that blends the two angles.
    return flaw->NormalAt((1.0 - t) * angle0 + t * angle1);
}

Vec3D EllipseNotch::Point(double theta) const { return Vec3D(A() * std::cos(theta), B() * std::sin(theta), 0.0); }

Vec3D EllipseNotch::NormalAt(double theta) const
{
    return Vec3D(B() * std::cos(theta), A() * std::sin(theta), 0.0).Normalized();
}

EllipseNotch::Draft EllipseNotch::DraftStation(double theta) const
{
    // Reads draft_apex, so BuildProfile must have set it before the first call. psi is the
    // direction of the outward normal in the x-y plane, which differs from theta unless the
    // ellipse is a circle.
    Draft s;
    s.tip = Point(theta);
    s.direction = NormalAt(theta);
    s.psi = std::atan2(A() * std::sin(theta), B() * std::cos(theta));
    // The half-angle at which the line from the apex touches the root circle:
    // c sin φ - m cos φ - ρ = 0, m the root centre's distance from the z axis along D.
    const double rho = Rho();
    const double c = draft_apex.z;
    const double m = (s.tip - rho * s.direction).Dot(s.direction);
    // Newton's method from 45 degrees, at most 10 steps, ending once a step falls below 1e-6
    // radians or the slope vanishes. With c = 3, m = 4 and rho = 2.5 it settles at about 83.1
    // degrees, where 3 sin(phi) - 4 cos(phi) is 2.5.
    double phi = kPi / 4.0;
    for (int i = 0; i < 10; ++i) {
        const double f = c * std::sin(phi) - m * std::cos(phi) - rho;
        const double slope = c * std::cos(phi) + m * std::sin(phi);
        if (slope == 0.0) break;
        const double step = f / slope;
        phi -= step;
        if (std::abs(step) < 1e-6) break;
    }
    s.phi = phi;
    return s;
}

UPair<double> EllipseNotch::ArcLengthThirds(double theta0, double theta1) const
{
    // Measures the ellipse itself, unlike EllipseFindThirds. The drafted profile uses this one.
    return ChordThirds([this](double t) { return Point(t); }, theta0, theta1);
}

int EllipseNotch::BuildProfile(Stations& stations, int& nextId)
{
    const double a = A();
    const double b = B();
    const double rho = Rho();
    const bool drafted = Drafted();
    const int n = EllipseStationCount(a, b, drafted ? 48 : 50);
    const double h = 2.0 * kPi / n;
    if (!drafted) {
        for (int i = 0; i < n; ++i) {
            const double theta = i * h;
            const Vec3D t = Point(theta);
            const Vec3D d = NormalAt(theta);
            AddStation(t, d, t - rho * d, kUp, kDown, true, stations, nextId);
            EllipseFindThirds finder(*this, theta, theta + h);
            const UPair<double> tt = finder.Find();
            // Maps the fractions back to ellipse angles between theta and theta + h.
            const double angles[2] = {(1.0 - tt.first) * theta + tt.first * (theta + h),
                                      (1.0 - tt.second) * theta + tt.second * (theta + h)};
            SetStationThirds(stations, Point(angles[0]), NormalAt(angles[0]), Point(angles[1]), NormalAt(angles[1]));
            // Has to come after SetStationThirds, which sets third_param to 0.
            stations[-1].third_param[0] = angles[0];
            stations[-1].third_param[1] = angles[1];
        }
        CloseStations(stations);
        closed_front = true;
        return n;
    }

    const double halfDraft = template_params.notch_draft_angle * kPi / 180.0 * 0.5;
    const double e = template_params.notch_draft_location == 0.0 ? a : b;
    // The apex height puts the flank at half the draft angle where it touches the root circle at
    // the chosen semi-axis e. With rho = 1, e = 11 and a draft of 60 degrees it is (2 + 10) *
    // tan(30) = 6.93. DraftStation then finds 60 degrees on that axis, and BuildFront turns this
    // back into 180 - 2 * 60 = 60.
    draft_apex = Vec3D(0.0, 0.0, (rho / std::sin(halfDraft) + (e - rho)) * std::tan(halfDraft));
    auto upperNormal = [](const Draft& s) {
        return Vec3D(std::cos(s.psi) * std::cos(s.phi), std::sin(s.psi) * std::cos(s.phi), std::sin(s.phi));
    };
    auto mirror = [](const Vec3D& v) { return Vec3D(v.x, v.y, -v.z); };
    for (int i = 0; i < n; ++i) {
        const double theta = i * h;
        const Draft s = DraftStation(theta);
        const Vec3D center = s.tip - rho * s.direction;
        const Vec3D nu = upperNormal(s);
        PointData p;
        p.root_center = center;
        p.on_front = true;
        p.tip_id = nextId;
        p.tip = s.tip;
        p.tip_dir = s.direction;
        vertices.Insert(nextId++, p.tip);
        p.upper_id = nextId;
        // The upper point is where the flank line touches the root circle, so nu serves both as
        // the radius direction and as the flank normal there. The lower point is its mirror image
        // in z = 0.
        p.upper = center + rho * nu;
        p.upper_normal = nu;
        vertices.Insert(nextId++, p.upper);
        p.lower_id = nextId;
        p.lower = mirror(p.upper);
        p.lower_normal = mirror(nu);
        vertices.Insert(nextId++, p.lower);
        p.half_angle = s.phi;
        // Brought into the range from 0 to 2 pi, so the angles rise from station to station. The
        // binary search in TriangulateOutline depends on that order.
        p.polar_angle = std::atan2(p.upper.y, p.upper.x);
        if (p.polar_angle < 0.0) p.polar_angle += 2.0 * kPi;
        const UPair<double> thirds = ArcLengthThirds(theta, theta + h);
        const double angles[2] = {thirds.first, thirds.second};
        for (int k = 0; k < 2; ++k) {
            const Draft t = DraftStation(angles[k]);
            const Vec3D tn = upperNormal(t);
            p.third_tip[k] = t.tip;
            p.third_dir[k] = t.direction;
            p.third_root_center[k] = t.tip - rho * t.direction;
            p.third_upper[k] = p.third_root_center[k] + rho * tn;
            p.third_upper_normal[k] = tn;
            p.third_lower[k] = mirror(p.third_upper[k]);
            p.third_lower_normal[k] = mirror(tn);
            p.third_param[k] = angles[k];
            p.third_half_angle[k] = t.phi;
        }
        stations.Append(p);
    }
    CloseStations(stations);
    // The closing copy would otherwise carry station 0's angle of 0, and the search could not
    // bracket directions between the last station and the first.
    stations[-1].polar_angle = 2.0 * kPi;
    closed_front = true;
    return n;
}

NotchParamFlaw::Triangles EllipseNotch::TriangulateOutline(int m, Stations& stations, int& nextId)
{
    if (!Drafted()) return NotchParamFlaw::TriangulateOutline(m, stations, nextId);
    const Vec3D apex = draft_apex;
    return TriangulateWith(m, stations, [&](PointData& s, double x, double y) {
        double alpha = std::atan2(y, x);
        if (alpha < 0.0) alpha += 2.0 * kPi;
        // Stations k, k + 1 whose polar angles hold alpha (station m is at 2π).
        int lo = 0;
        // Keeps polar_angle at lo at or below alpha and that at hi above it, starting from 0 and 2
        // pi, until the two are neighbours.
        int hi = m;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (stations[mid].polar_angle <= alpha)
                lo = mid;
            else
                hi = mid;
        }
        const int k = lo;
        const Vec3D& pk = stations[k].upper;
        const Vec3D& pn = stations[k + 1].upper;
        // Barycentric weights of (x, y) in the triangle (pk, pn, origin).
        const double det = pk.x * pn.y - pk.y * pn.x;
        // For pk = (1, 0), pn = (0, 1) and the point (0.25, 0.5), det is 1 and the weights are
        // 0.25, 0.5 and 0.25 for the origin. If det is 0 the origin gets all the weight and the
        // vertex lands on the apex.
        double wk = 0.0;
        double wn = 0.0;
        if (det != 0.0) {
            wk = (x * pn.y - y * pn.x) / det;
            wn = (pk.x * y - pk.y * x) / det;
        }
        const double w0 = 1.0 - wk - wn;
        // Normal of the facet through both rim points and the apex. The apex has no station of its
        // own, so this stands in for its normal in the blend.
        const Vec3D g = (pk - apex).Cross(pn - apex).Normalized();
        // The apex stands above the origin, so the weights reproduce x and y and only the height
        // is new: a vertex at the centre becomes the apex itself, one on the rim chord keeps the
        // rim's height.
        s.upper = wk * pk + wn * pn + w0 * apex;
        s.upper_normal = (wk * stations[k].upper_normal + wn * stations[k + 1].upper_normal + w0 * g).Normalized();
        s.upper_id = nextId;
        vertices.Insert(nextId++, s.upper);
        s.lower = Vec3D(s.upper.x, s.upper.y, -s.upper.z);
        s.lower_normal = Vec3D(s.upper_normal.x, s.upper_normal.y, -s.upper_normal.z);
        s.lower_id = nextId;
        vertices.Insert(nextId++, s.lower);
    });
}

void EllipseNotch::BuildFront(int m, const Stations& stations, List<List<FrontGeomSegment>>& frontGeometry)
{
    const bool drafted = Drafted();
    List<FrontGeomSegment> segments;
    for (int k = 0; k < m; ++k) {
        const PointData& s = stations[k];
        const PointData& next = stations[k + 1];
        Vec3D points[4] = {s.tip, s.third_tip[0], s.third_tip[1], next.tip};
        Vec3D directions[4] = {s.tip_dir, s.third_dir[0], s.third_dir[1], next.tip_dir};
        double drafts[4] = {0.0, 0.0, 0.0, 0.0};
        if (drafted) {
            double half[4] = {s.half_angle, s.third_half_angle[0], s.third_half_angle[1], next.half_angle};
            for (int j = 0; j < 2; ++j) {
                // third_param holds ellipse angles, the argument DraftStation expects. Point,
                // direction and half angle thus all come from one evaluation.
                const Draft t = DraftStation(s.third_param[j]);
                points[j + 1] = t.tip;
                directions[j + 1] = t.direction;
                half[j + 1] = t.phi;
            }
            // The flanks open by what the two half angles leave of 180 degrees. A half angle of 90
            // gives 0, the value used without draft.
            for (int j = 0; j < 4; ++j) drafts[j] = kPi - 2.0 * half[j];
        }
        segments.Append(SegmentAtThirds(points, directions, drafts));
    }
    frontGeometry.Append(segments);
}

CurvedEllipseNotch::CurvedEllipseNotch(const List<double>& dimensions, const TemplateParams& templates)
    : NotchParamFlaw(4, dimensions, templates)
{
}

Vec3D CurvedEllipseNotch::Point(double theta) const
{
    const double a = Param(params, 0);
    const double b = Param(params, 1);
    const double r = Param(params, 2);
    // beta lays off a sin(theta) as arc length on the circle of radius r around (0, -r), and big
    // is the distance from that centre. theta = 0 gives (0, b), theta = pi gives (0, -b).
    const double beta = (a / r) * std::sin(theta);
    const double big = b * std::cos(theta) + r;
    return Vec3D(-big * std::sin(beta), big * std::cos(beta) - r, 0.0);
}

Vec3D CurvedEllipseNotch::Normal(double theta) const
{
    const double a = Param(params, 0);
    const double b = Param(params, 1);
    const double r = Param(params, 2);
    const double beta = (a / r) * std::sin(theta);
    const double big = b * std::cos(theta) + r;
    // The vector is the curve's derivative turned a quarter clockwise, in closed form. At theta =
    // 0 it is (0, k big), which points outward at (0, b).
    const double k = (a / r) * std::cos(theta);
    return Vec3D(-k * big * std::sin(beta) - b * std::sin(theta) * std::cos(beta),
                 k * big * std::cos(beta) - b * std::sin(theta) * std::sin(beta), 0.0)
        .Normalized();
}

int CurvedEllipseNotch::BuildProfile(Stations& stations, int& nextId)
{
    const int n = EllipseStationCount(Param(params, 0), Param(params, 1), 48);
    const double h = 2.0 * kPi / n;
    const double rho = Rho();
    for (int i = 0; i < n; ++i) {
        // Starts at -pi, the point nearest the bending centre, and runs counter-clockwise.
        const double theta = i * h - kPi;
        const Vec3D p = Point(theta);
        const Vec3D d = Normal(theta);
        AddStation(p, d, p - rho * d, kUp, kDown, true, stations, nextId);
        // Equal parameter steps for the patches, while BuildFront below takes its points by arc
        // length. Both lie on the same curve.
        const double t1 = theta + h / 3.0;
        const double t2 = theta + 2.0 * h / 3.0;
        SetStationThirds(stations, Point(t1), Normal(t1), Point(t2), Normal(t2));
    }
    CloseStations(stations);
    closed_front = true;
    return n;
}

void CurvedEllipseNotch::BuildFront(int m, const Stations& stations, List<List<FrontGeomSegment>>& frontGeometry)
{
    const double h = 2.0 * kPi / m;
    List<FrontGeomSegment> segments;
    for (int i = 0; i < m; ++i) {
        const double theta = i * h - kPi;
        // The segment ends reuse the station tips, so the front geometry passes through the front
        // vertices exactly.
        const UPair<double> t = ChordThirds([this](double x) { return Point(x); }, theta, theta + h);
        const Vec3D points[4] = {stations[i].tip, Point(t.first), Point(t.second), stations[i + 1].tip};
        const Vec3D directions[4] = {stations[i].tip_dir, Normal(t.first), Normal(t.second), stations[i + 1].tip_dir};
        segments.Append(SegmentAtThirds(points, directions, kNoDraft));
    }
    frontGeometry.Append(segments);
}

// --- Long notch -----------------------------------------------------------------------------

LongNotch::LongNotch(const List<double>& dimensions, const TemplateParams& templates)
    : NotchParamFlaw(3, dimensions, templates)
{
}

int LongNotch::BuildProfile(Stations& stations, int& nextId)
{
    const double a = Param(params, 0);
    const double b = Param(params, 1);
    const double r = Param(params, 2);
    const double rho = Rho();
    // c is derived from r and divides the lengths below, so r = 0 must not get through.
    if (a <= 0.0 || r <= 0.0) return 0;
    const int nc = num_corner;
    // Length of one corner step; the straight parts are cut into pieces of about this length. With
    // num_corner = 4, r = 1, a = 4 and b = 3 it is 0.393, giving 5 edges per side, 5 along y = b
    // and 10 for the mouth. BuildFront reads these counts, so it depends on this call.
    const double c = r * (kPi / 2.0) / nc;
    num_side = Round((b - r) / c);
    num_bottom = Round((a - 2.0 * r) / c);
    num_mouth = Round(a / c);
    const Vec3D k1(a / 2.0 - r, b - r, 0.0);
    const Vec3D k2(r - a / 2.0, b - r, 0.0);
    auto front = [&](const Vec3D& t, const Vec3D& d, const Vec3D& t1, const Vec3D& d1, const Vec3D& t2,
                     const Vec3D& d2) {
        AddStation(t, d, t - rho * d, kUp, kDown, true, stations, nextId);
        SetStationThirds(stations, t1, d1, t2, d2);
    };
    auto straight = [&](const Vec3D& p, const Vec3D& q, const Vec3D& d) {
        front(p, d, (2.0 * p + q) * (1.0 / 3.0), d, (p + 2.0 * q) * (1.0 / 3.0), d);
    };
    // A quarter circle in nc steps. Each call adds the station at the step's start; its end is
    // left to the next part of the walk.
    auto corner = [&](const Vec3D& centre, double alpha) {
        const double next = alpha + kPi / (2.0 * nc);
        auto at = [&](double x) { return centre + r * Vec3D(std::cos(x), std::sin(x), 0.0); };
        auto dir = [](double x) { return Vec3D(std::cos(x), std::sin(x), 0.0); };
        const double a1 = (2.0 * alpha + next) / 3.0;
        const double a2 = (alpha + 2.0 * next) / 3.0;
        front(at(alpha), dir(alpha), at(a1), dir(a1), at(a2), dir(a2));
    };
    const double side = b - r;
    if (num_side > 0) {
        for (int i = 0; i < num_side; ++i) {
            const double y0 = i * side / num_side;
            const double y1 = (i + 1) * side / num_side;
            straight(Vec3D(a / 2.0, y0, 0.0), Vec3D(a / 2.0, y1, 0.0), Vec3D(1, 0, 0));
        }
    }
    for (int i = 0; i < nc; ++i) corner(k1, i * kPi / (2.0 * nc));
    for (int i = 0; i < num_bottom; ++i) {
        const double x0 = (a / 2.0 - r) - i * (a - 2.0 * r) / num_bottom;
        const double x1 = (a / 2.0 - r) - (i + 1) * (a - 2.0 * r) / num_bottom;
        straight(Vec3D(x0, b, 0.0), Vec3D(x1, b, 0.0), Vec3D(0, 1, 0));
    }
    for (int i = 0; i < nc; ++i) corner(k2, kPi / 2.0 + i * kPi / (2.0 * nc));
    // Runs to num_side inclusive to add the front's last station, at the mouth on the left. Its
    // thirds reach beyond the slot and are not read. With num_side = 0 the loop still runs once,
    // so the second corner gets its end station.
    for (int i = 0; i <= num_side; ++i) {
        const double y0 = num_side > 0 ? side - i * side / num_side : side;
        const double y1 = num_side > 0 ? side - (i + 1) * side / num_side : side;
        straight(Vec3D(-a / 2.0, y0, 0.0), Vec3D(-a / 2.0, y1, 0.0), Vec3D(-1, 0, 0));
    }
    // The two mouth corners are front stations already, so only num_mouth - 2 points are added,
    // spaced a / num_mouth apart and shifted by rho.
    for (int i = 1; i <= num_mouth - 2; ++i) {
        const Vec3D t(rho - a / 2.0 + i * a / num_mouth, 0.0, 0.0);
        AddStation(t, Vec3D(0, -1, 0), t, kUp, kDown, false, stations, nextId);
    }
    CloseStations(stations);
    // 2 num_side + 2 nc + num_bottom + 1 front stations plus num_mouth - 2 at the mouth. The
    // counts 5, 4, 5 and 10 give 24 + 8 = 32.
    return num_mouth + num_bottom + 2 * nc + 2 * num_side - 1;
}

void LongNotch::BuildFront(int, const Stations& stations, List<List<FrontGeomSegment>>& frontGeometry)
{
    const double a = Param(params, 0);
    const double b = Param(params, 1);
    const double r = Param(params, 2);
    const int nc = num_corner;
    const Vec3D k1(a / 2.0 - r, b - r, 0.0);
    const Vec3D k2(r - a / 2.0, b - r, 0.0);
    List<FrontGeomSegment> segments;
    // Both lambdas advance k by one, so the loops at the end must repeat the order and counts of
    // BuildProfile exactly. Otherwise segments would start at the wrong stations.
    int k = 0;  // the station the segment starts at
    auto straight = [&](const Vec3D& d) {
        const Vec3D& p = stations[k].tip;
        const Vec3D& q = stations[k + 1].tip;
        const Vec3D points[4] = {p, (2.0 * p + q) * (1.0 / 3.0), (p + 2.0 * q) * (1.0 / 3.0), q};
        const Vec3D directions[4] = {d, d, d, d};
        segments.Append(SegmentAtThirds(points, directions, kNoDraft));
        ++k;
    };
    auto corner = [&](const Vec3D& centre, double start, int j) {
        const double step = kPi / (2.0 * nc);
        const double a1 = start + (j + 1.0 / 3.0) * step;
        const double a2 = start + (j + 2.0 / 3.0) * step;
        const Vec3D d1(std::cos(a1), std::sin(a1), 0.0);
        const Vec3D d2(std::cos(a2), std::sin(a2), 0.0);
        // Only the inner points are computed from the corner circle; the ends come from the
        // stations, so corner and straight segments meet in the same point.
        const Vec3D points[4] = {stations[k].tip, centre + r * d1, centre + r * d2, stations[k + 1].tip};
        const Vec3D directions[4] = {stations[k].tip_dir, d1, d2, stations[k + 1].tip_dir};
        segments.Append(SegmentAtThirds(points, directions, kNoDraft));
        ++k;
    };
    for (int i = 0; i < num_side; ++i) straight(Vec3D(1, 0, 0));
    for (int j = 0; j < nc; ++j) corner(k1, 0.0, j);
    for (int i = 0; i < num_bottom; ++i) straight(Vec3D(0, 1, 0));
    for (int j = 0; j < nc; ++j) corner(k2, kPi / 2.0, j);
    // Stops at num_side, unlike the loop in BuildProfile: the last station ends the final segment
    // and starts none.
    for (int i = 0; i < num_side; ++i) straight(Vec3D(-1, 0, 0));
    frontGeometry.Append(segments);
}
