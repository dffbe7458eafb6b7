// New boundary nodes put back on the uncracked model's curved faces. The part is a block whose
// top face is the parabolic cylinder y = h + c x^2: twenty-node bricks equally spaced in x with
// their mid-side nodes on the parabola represent it exactly, so every point of the old top faces
// lies on the parabola and the block's volume is W (h L + c L^3 / 3). The "remesh" divides the
// block again as the crack mesher does: its new corners on the flat facets through the old
// corners (the chords of the parabola), its mid-side nodes at straight midpoints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/app/insert/curved_boundary.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/inserted_model_check.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/edit/completed_midsides.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kL = 10.0, kW = 4.0, kH = 5.0, kC = 0.05;   // mm
constexpr int kOldCells = 3;                                 // old bricks along x

double Parabola(double x) { return kH + kC * x * x; }

// The top of the old facets at x: the chord of the parabola between the old corners round x.
double Chord(double x)
{
    const double step = kL / kOldCells;
    const int k = std::min(kOldCells - 1, static_cast<int>(std::floor(x / step)));
    const double x0 = k * step, x1 = x0 + step;
    const double t = (x - x0) / step;
    return (1.0 - t) * Parabola(x0) + t * Parabola(x1);
}

// A block of nx x ny x nz twenty-node bricks over the parameters (u, v, w) in [0, 1]^3 with the
// cells' levels in v given, ids from `firstId` on. `place` maps the parameters of a corner to its point;
// a mid-side node goes to `midside`(its parameters, its two ends' points).
using Place = std::function<Vec3D(double, double, double)>;
using Midside = std::function<Vec3D(double, double, double, const Vec3D&, const Vec3D&)>;

FemModel Block(int nx, const std::vector<double>& vLevels, int nz, int firstId, const Place& place,
               const Midside& midside)
{
    const int ny = static_cast<int>(vLevels.size()) - 1;
    // The brick grid of the unit cube, its levels in v moved to vLevels (linear inside a cell, so
    // that a mid-side node's v is its ends' mean).
    FemModel grid;
    KelTest::BlockMesher(grid).AddBlock(Vec3D(0.0, 0.0, 0.0), Vec3D(1.0, 1.0, 1.0), nx, ny, nz, FemModel::kBrick20);
    auto level = [&](double v) {
        const int j = std::min(ny - 1, static_cast<int>(std::floor(v * ny + 1e-9)));
        const double t = v * ny - j;
        return (1.0 - t) * vLevels[j] + t * vLevels[j + 1];
    };
    KTools::Dict<KTools::UPair<int>, int> midsides;
    grid.BuildEdgeMidsideMap(midsides);
    KTools::Dict<int, KTools::UPair<int>> endsOf;
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) endsOf.Insert(it.Value(), it.Key());
    FemModel model;
    const int shift = firstId - 1;
    for (auto it = grid.nodes.Begin(); it.Valid(); it.Next()) {
        if (endsOf.Contains(it.Key())) continue;
        const Vec3D& p = it.Value().position;
        model.AddNode(it.Key() + shift, place(p.x, level(p.y), p.z), 0);
    }
    for (auto it = endsOf.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = grid.nodes.Lookup(it.Key())->position;
        const Vec3D a = model.nodes.Lookup(it.Value().first + shift)->position;
        const Vec3D b = model.nodes.Lookup(it.Value().second + shift)->position;
        model.AddNode(it.Key() + shift, midside(p.x, level(p.y), p.z, a, b), 0);
    }
    for (auto it = grid.elems.Begin(); it.Valid(); it.Next()) {
        KTools::List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(n + shift);
        model.AddElem(it.Key(), 1, FemModel::kBrick20, nodes);
    }
    return model;
}

// The uncracked block: its top on the parabola, corners and mid-side nodes alike.
FemModel Uncracked()
{
    const Place exact = [](double u, double v, double w) {
        const double x = kL * u;
        return Vec3D(x, v * Parabola(x), kW * w);
    };
    return Block(kOldCells, {0.0, 1.0}, 1, 1, exact,
                 [&](double u, double v, double w, const Vec3D&, const Vec3D&) { return exact(u, v, w); });
}

// The block divided again on the old facets, ids far above the old ones.
FemModel Remeshed(int nx, const std::vector<double>& vLevels, int nz)
{
    return Block(
        nx, vLevels, nz, 100000,
        [](double u, double v, double w) {
            const double x = kL * u;
            return Vec3D(x, v * Chord(x), kW * w);
        },
        [](double, double, double, const Vec3D& a, const Vec3D& b) { return (a + b) * 0.5; });
}

// A node of the remeshed top: on the chords, or (a mid-side node whose ends lie on two chords)
// above their kink; every other node lies well below.
bool OnTop(const Vec3D& remeshed) { return remeshed.y > Chord(remeshed.x) - 1e-9; }

TEST(CurvedBoundary, TheUncrackedBlocksVolumeIsTheParabolasIntegral)
{
    const double exact = kW * (kH * kL + kC * kL * kL * kL / 3.0);
    EXPECT_NEAR(KCore::SolidVolume(Uncracked()), exact, 1e-10 * exact);
}

struct FitCase {
    const char* name;
    int nx;
    std::vector<double> vLevels;
    int nz;
    bool folds;   // the top layer is thinner than the chords' sag: placing its nodes folds it
    // The volume against the parabola's: a new face's quadratic shape through three points of the
    // parabola is the parabola only where its mid-side node stands midway in x.
    double volumeTolerance = 1e-5;
};

TEST(CurvedBoundary, NewBoundaryNodesLieOnTheOldCurvedFacesAndInnerEdgesStayStraight)
{
    const FitCase cases[] = {
        {"finer", 5, {0.0, 0.4, 1.0}, 2, false},
        {"coarser across, finer along", 7, {0.0, 1.0}, 1, false},
        // One new brick over the three old faces: its top mid-side node sags below them by its
        // own long chord's sag, more than a quarter of an old face's size.
        {"one new face over three old ones", 1, {0.0, 1.0}, 1, false, 2e-3},
        {"thin top layer", 5, {0.0, 0.5, 0.995, 1.0}, 2, true},
    };
    const FemModel uncracked = Uncracked();
    const double exactVolume = kW * (kH * kL + kC * kL * kL * kL / 3.0);
    for (const FitCase& k : cases) {
        SCOPED_TRACE(k.name);
        const FemModel before = Remeshed(k.nx, k.vLevels, k.nz);
        FemModel cracked = before;
        const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
        EXPECT_EQ(fit.offSurface, 0);
        EXPECT_GT(fit.moved, 0);
        EXPECT_TRUE(KCore::FindFoldedElements(cracked).Count() == 0);
        EXPECT_EQ(fit.kept > 0, k.folds);

        KTools::Dict<KTools::UPair<int>, int> midsides;
        cracked.BuildEdgeMidsideMap(midsides);
        KTools::Dict<int, int> isMidside;
        for (auto it = midsides.Begin(); it.Valid(); it.Next()) isMidside.Insert(it.Value(), 0);
        int onParabola = 0;
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& was = before.nodes.Lookup(it.Key())->position;
            const Vec3D& now = it.Value().position;
            SCOPED_TRACE(::testing::Message() << "node " << it.Key() << " at " << was.x << ", " << was.y << ", " << was.z);
            // The flat faces of the block stay in their planes (up to the rounding of the sum of
            // the shape functions); x and z of a top node stay too.
            for (const double plane : {0.0, kW}) {
                if (was.z == plane) {
                    EXPECT_NEAR(now.z, plane, 1e-12);
                }
            }
            for (const double plane : {0.0, kL}) {
                if (was.x == plane) {
                    EXPECT_NEAR(now.x, plane, 1e-12);
                }
            }
            if (was.y == 0.0) {
                EXPECT_NEAR(now.y, 0.0, 1e-12);
            }
            if (OnTop(was)) {
                // A node on a chord keeps its x; a mid-side node above a kink goes to its foot on
                // one of the two facets, whose x differs a little.
                if (std::abs(was.y - Chord(was.x)) < 1e-9) {
                    EXPECT_NEAR(now.x, was.x, 1e-9);
                }
                EXPECT_NEAR(now.z, was.z, 1e-9);
                // Only a node kept against a fold stays on the chord.
                if (k.folds && now == was) continue;
                EXPECT_NEAR(now.y, Parabola(now.x), 1e-9);
                if (std::abs(was.y - Parabola(was.x)) > 1e-6) ++onParabola;
            } else if (!isMidside.Contains(it.Key())) {
                // A corner inside the block or on a flat face off the top is where it was.
                const bool flatFace = was.x == 0.0 || was.x == kL || was.z == 0.0 || was.z == kW || was.y == 0.0;
                if (!flatFace) {
                    EXPECT_EQ(now, was);
                }
            }
        }
        // Where the thin layer folds, every top node stays on its chord.
        EXPECT_EQ(onParabola > 0, !k.folds);
        // Every mid-side node off the block's surface sits midway between its ends as they are now.
        for (auto it = midsides.Begin(); it.Valid(); it.Next()) {
            const Vec3D& was = before.nodes.Lookup(it.Value())->position;
            const bool inside = was.x > 0.0 && was.x < kL && was.z > 0.0 && was.z < kW && was.y > 0.0 && !OnTop(was);
            if (!inside) continue;
            const Vec3D a = cracked.nodes.Lookup(it.Key().first)->position;
            const Vec3D b = cracked.nodes.Lookup(it.Key().second)->position;
            EXPECT_LT((cracked.nodes.Lookup(it.Value())->position - (a + b) * 0.5).Length(), 1e-12)
                << "mid-side node " << it.Value() << " at " << was.x << ", " << was.y << ", " << was.z << " of "
                << it.Key().first << " at " << a.x << ", " << a.y << ", " << a.z << " and " << it.Key().second << " at "
                << b.x << ", " << b.y << ", " << b.z;
        }
        // The volume: the chords cut it by the sag of every old top face; on the curved faces
        // again it differs from the parabola's only by the new division of the same face.
        const double chordVolume = KCore::SolidVolume(before);
        EXPECT_GT(std::abs(chordVolume - exactVolume), 1e-3 * exactVolume);
        if (!k.folds) {
            EXPECT_NEAR(KCore::SolidVolume(cracked), exactVolume, k.volumeTolerance * exactVolume);
        }
    }
}

// The block divided again on the old facets with a top layer that thins from a quarter of the
// height at the block's faces x = 0, x = L, z = 0 and z = W to 0.005 of it inside (the grid's
// corners at z = W / 2 and 2 <= x <= 8): the top's nodes put on the parabola come down by up to
// the chords' sag (0.14), more than five times that thin layer's thickness (0.025), and fold it
// unless the corners under them come along. Those corners are inside the block, new, and free
// to; at the flat faces, whose nodes a node of the top cannot take along, the layer has room.
TEST(CurvedBoundary, AThinLayerUnderACurvedFaceTakesItsInnerCornersAlong)
{
    const FemModel uncracked = Uncracked();
    // v = 0.75 of the grid is the layer's underside: 0.75 of the chord's height at the flat
    // faces, 0.995 of it inside, linear in between (the grid's corners lie at u = 0, 0.2, ..., 1
    // and w = 0, 0.5, 1).
    const auto underside = [](double u, double w) {
        const double edge = std::max(std::abs(2.0 * w - 1.0), std::max(0.0, 1.0 - std::min(u, 1.0 - u) / 0.2));
        return 0.995 - 0.245 * edge;
    };
    const Place thinning = [&](double u, double v, double w) {
        const double x = kL * u, low = underside(u, w);
        const double share = v <= 0.5 ? v : v <= 0.75 ? 0.5 + (v - 0.5) / 0.25 * (low - 0.5)
                                                      : low + (v - 0.75) / 0.25 * (1.0 - low);
        return Vec3D(x, share * Chord(x), kW * w);
    };
    const FemModel before = Block(5, {0.0, 0.5, 0.75, 1.0}, 2, 100000, thinning,
                                  [](double, double, double, const Vec3D& a, const Vec3D& b) { return (a + b) * 0.5; });
    // The top's nodes: those of the exterior faces off the block's flat faces (the thin layer's
    // underside bends above the chords at their kinks, so a place alone does not tell).
    KTools::Dict<int, int> top;
    {
        KTools::Dict<FemModel::Face, FemModel::Face> exterior;
        before.CollectElemFaces(exterior);
        // A face of the flat sides has all its nodes on one of the planes x = 0, x = L, y = 0,
        // z = 0 and z = W.
        const auto onPlane = [&](const FemModel::Face& f, double Vec3D::*coordinate, double plane) {
            for (const int n : f.nodes)
                if (before.nodes.Lookup(n)->position.*coordinate != plane) return false;
            return true;
        };
        for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
            const FemModel::Face& f = it.Value();
            const bool flat = onPlane(f, &Vec3D::x, 0.0) || onPlane(f, &Vec3D::x, kL) || onPlane(f, &Vec3D::y, 0.0) ||
                              onPlane(f, &Vec3D::z, 0.0) || onPlane(f, &Vec3D::z, kW);
            if (flat) continue;
            for (const int n : it.Value().nodes) top.Insert(n, 0);
        }
    }
    ASSERT_GT(top.Count(), 0);
    // The remesh's own model is sound; the top put on the parabola alone folds the middle layer.
    ASSERT_EQ(KCore::FindFoldedElements(before).Count(), 0);
    {
        FemModel topOnly = before;
        for (auto it = topOnly.nodes.Begin(); it.Valid(); it.Next()) {
            Vec3D& p = it.Value().position;
            if (top.Contains(it.Key())) p.y = Parabola(p.x);
        }
        ASSERT_GT(KCore::FindFoldedElements(topOnly).Count(), 0);
    }

    FemModel cracked = before;
    const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
    EXPECT_EQ(fit.kept, 0);
    EXPECT_EQ(fit.offSurface, 0);
    EXPECT_GT(fit.movedAlong, 0);
    EXPECT_EQ(KCore::FindFoldedElements(cracked).Count(), 0);
    // The top's largest move, as the top's nodes moved.
    double topMove = 0.0;
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& was = before.nodes.Lookup(it.Key())->position;
        if (top.Contains(it.Key())) topMove = std::max(topMove, (it.Value().position - was).Length());
    }
    EXPECT_GT(topMove, 0.1);
    int movedInside = 0;
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& was = before.nodes.Lookup(it.Key())->position;
        const Vec3D& now = it.Value().position;
        SCOPED_TRACE(::testing::Message() << "node " << it.Key() << " at " << was.x << ", " << was.y << ", " << was.z);
        if (top.Contains(it.Key())) {
            EXPECT_NEAR(now.y, Parabola(now.x), 1e-9);
            continue;
        }
        // The block's flat faces stay in their planes (their nodes go onto the old side faces,
        // whose top edges are the parabola).
        if (was.x == 0.0 || was.x == kL) {
            EXPECT_NEAR(now.x, was.x, 1e-12);
            continue;
        }
        if (was.z == 0.0 || was.z == kW) {
            EXPECT_NEAR(now.z, was.z, 1e-12);
            continue;
        }
        if (was.y == 0.0) {
            EXPECT_NEAR(now.y, 0.0, 1e-12);
            continue;
        }
        // (A node whose end on a flat face moved by the rounding of its place there is not moved.)
        if ((now - was).Length() < 1e-12) continue;
        ++movedInside;
        // An inner node moved comes down with the top, never further than the top came, and
        // only in the top layer and the layer under it: the nodes of the block's lower half stay.
        EXPECT_LT(now.y, was.y);
        EXPECT_LE((now - was).Length(), topMove + 1e-12);
        EXPECT_GT(was.y, 0.5 * Chord(was.x) - 1e-9);
    }
    EXPECT_GT(movedInside, 0);
}

// A crack's front ending on the curved top: the block divided again with its front the line
// x = 4, z = 2 from the top down (a grid line, its nodes in a front's node set) and the mid-side
// nodes of the edges from the front at their quarter points, as a crack-tip template's are. The
// top's nodes go onto the parabola; each quarter point by its own foot would move by the sag
// there, not by its edge's share of its ends' moves, and fold the tip's elements next to the
// front. The fit keeps every node off the facets, no element folds, and each quarter point
// stands at the quarter of its edge as its ends now stand.
TEST(CurvedBoundary, AFrontEndingOnTheCurvedFaceKeepsItsQuarterPointsAndGoesOntoTheFace)
{
    const FemModel uncracked = Uncracked();
    FemModel before = Remeshed(5, {0.0, 0.5, 1.0}, 2);
    const auto onFront = [&](int n) {
        const Vec3D& p = before.nodes.Lookup(n)->position;
        return std::abs(p.x - 4.0) < 1e-12 && std::abs(p.z - 2.0) < 1e-12;
    };
    KTools::Dict<KTools::UPair<int>, int> midsides;
    before.BuildEdgeMidsideMap(midsides);
    FemModel::IdSet* front = before.GetOrAddNodeSet(KTools::String(FemModel::kFrontNodesPrefix) + "1");
    ASSERT_NE(front, nullptr);
    for (auto it = before.nodes.Begin(); it.Valid(); it.Next())
        if (onFront(it.Key())) front->AddId(it.Key());
    // The quarter points: (tip, other end) of each of their edges.
    std::vector<std::tuple<int, int, int>> quarters;
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) {
        const int a = it.Key().first, b = it.Key().second;
        if (onFront(a) == onFront(b)) continue;
        const int tip = onFront(a) ? a : b, other = onFront(a) ? b : a;
        const Vec3D t = before.nodes.Lookup(tip)->position, o = before.nodes.Lookup(other)->position;
        before.nodes.Lookup(it.Value())->position = t + (o - t) * 0.25;
        quarters.emplace_back(it.Value(), tip, other);
    }
    ASSERT_EQ(quarters.size(), 12u);   // four round each of the front's three corners
    ASSERT_EQ(KCore::FindFoldedElements(before).Count(), 0);

    FemModel cracked = before;
    const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
    EXPECT_EQ(fit.kept, 0);
    EXPECT_EQ(fit.offSurface, 0);
    EXPECT_EQ(KCore::FindFoldedElements(cracked).Count(), 0);
    int topCorners = 0;
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& was = before.nodes.Lookup(it.Key())->position;
        if (std::abs(was.y - Chord(was.x)) > 1e-9 || was.x == 0.0 || was.x == kL) continue;
        bool quarter = false;
        for (const auto& [m, tip, other] : quarters) quarter = quarter || m == it.Key();
        if (quarter) continue;
        EXPECT_NEAR(it.Value().position.y, Parabola(it.Value().position.x), 1e-9) << "node " << it.Key();
        ++topCorners;
    }
    EXPECT_GT(topCorners, 0);
    for (const auto& [m, tip, other] : quarters) {
        const Vec3D t = cracked.nodes.Lookup(tip)->position, o = cracked.nodes.Lookup(other)->position;
        EXPECT_LT((cracked.nodes.Lookup(m)->position - (t + (o - t) * 0.25)).Length(), 1e-12) << "quarter point " << m;
    }
}

// The lines the insertion hands its status handler: the user's log (a batch run's playback log).
struct Notes : KCore::KELCoreStatusHandler {
    std::vector<std::string> lines;
    void Stage(int, int) override {}
    void Note(const KTools::String& line) override { lines.emplace_back(line.CStr()); }
    int Starting(const std::string& start) const
    {
        int n = 0;
        for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST(CurvedBoundary, TheLogSaysTheVolumesAndWarnsOfAChangeBeyondTheTolerance)
{
    const FemModel uncracked = Uncracked();
    const std::string volumeLine = "volume of the solid elements ";
    {
        FemModel cracked = Remeshed(5, {0.0, 1.0}, 1);
        KelTest::LogCapture log;
        Notes notes;
        KCore::FitAndLogCurvedBoundary(uncracked, cracked, true, KCore::kCreaseDegrees, &notes);
        const std::string text = log.Text();
        EXPECT_NE(text.find(volumeLine), std::string::npos) << text;
        EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
        // Within its bound the line is the user's too, both volumes the parabola's block's (printed to nine
        // digits).
        ASSERT_EQ(notes.Starting(volumeLine), 1) << text;
        const std::string& line = notes.lines[0];
        const double exact = kW * (kH * kL + kC * kL * kL * kL / 3.0);
        EXPECT_NEAR(std::stod(line.substr(volumeLine.size())), exact, 1e-8 * exact) << line;
        const size_t arrow = line.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << line;
        EXPECT_NEAR(std::stod(line.substr(arrow + 4)), exact, 1e-5 * exact) << line;
    }
    {
        // A block that lost its last tenth along x has lost volume, whatever its faces.
        FemModel shorter = Block(
            5, {0.0, 1.0}, 1, 100000, [](double u, double v, double w) { return Vec3D(0.9 * kL * u, v * Chord(0.9 * kL * u), kW * w); },
            [](double, double, double, const Vec3D& a, const Vec3D& b) { return (a + b) * 0.5; });
        KelTest::LogCapture log;
        Notes notes;
        KCore::FitAndLogCurvedBoundary(uncracked, shorter, true, KCore::kCreaseDegrees, &notes);
        const std::string text = log.Text();
        EXPECT_NE(text.find("WARNING"), std::string::npos) << text;
        EXPECT_NE(text.find("more than a new division of the same surface gives"), std::string::npos) << text;
        // Beyond it the line is a warning, which reaches the playback log as every warning does,
        // not a note besides.
        EXPECT_EQ(notes.Starting(volumeLine), 0);
    }
}

// ----- A model of linear faces: the quarter of a tube in eight-node bricks -----

constexpr double kPi = 3.14159265358979323846;
constexpr double kTubeInner = 10.0, kTubeOuter = 15.0, kTubeLength = 8.0;   // mm
constexpr int kTubeOldCells = 6;                                            // old bricks round the quarter

// A block of eight-node bricks over (u, v, w) in [0, 1]^3, each corner at `place`(u, v, w), ids
// from `firstId` on; for the tube u runs across the wall, v round the quarter, w along it (a
// right-handed order: the bricks' volumes are positive).
FemModel LinearBlock(int nu, int nv, int nw, int firstId, const Place& place)
{
    FemModel grid;
    KelTest::BlockMesher(grid).AddBlock(Vec3D(0.0, 0.0, 0.0), Vec3D(1.0, 1.0, 1.0), nu, nv, nw, FemModel::kBrick8);
    FemModel model;
    const int shift = firstId - 1;
    for (auto it = grid.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        model.AddNode(it.Key() + shift, place(p.x, p.y, p.z), 0);
    }
    for (auto it = grid.elems.Begin(); it.Valid(); it.Next()) {
        KTools::List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(n + shift);
        model.AddElem(it.Key(), 1, it.Value().type, nodes);
    }
    return model;
}

// The true tube at (u, v, w); the quarter's ends exactly on their planes.
Vec3D OnTube(double u, double v, double w)
{
    const double r = kTubeInner + (kTubeOuter - kTubeInner) * u, t = 0.5 * kPi * v;
    return Vec3D(v == 1.0 ? 0.0 : r * std::cos(t), v == 0.0 ? 0.0 : r * std::sin(t), kTubeLength * w);
}

// The old bricks' facets at (u, v, w): the chord between the old corners round v.
Vec3D OnOldFacets(double u, double v, double w)
{
    const int k = std::min(kTubeOldCells - 1, static_cast<int>(std::floor(v * kTubeOldCells + 1e-12)));
    const double v0 = static_cast<double>(k) / kTubeOldCells, v1 = static_cast<double>(k + 1) / kTubeOldCells;
    const double t = (v - v0) * kTubeOldCells;
    return OnTube(u, v0, w) * (1.0 - t) + OnTube(u, v1, w) * t;
}

TEST(CurvedBoundary, NewNodesOfALinearTubeGoOntoTheCylindersAndItsFlatFacesAndRimsStay)
{
    // The old tube's corners lie on the true cylinders; its faces are flat facets. The remesh's
    // new corners lie on those facets, up to the chords' sag off the cylinders (0.086 mm at the
    // bore, 0.128 mm outside); put back on the surface the old corners and their normals give, they lie on the
    // cylinders to what that surface's own fit of a 15 degree arc leaves (about 1e-4 of the
    // radius, where the chords leave 8.6e-3), and the flat ends and cuts stay in their planes.
    const FemModel uncracked = LinearBlock(1, kTubeOldCells, 2, 1, OnTube);
    const FemModel before = LinearBlock(3, 15, 5, 100000, OnOldFacets);
    FemModel cracked = before;
    const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
    EXPECT_EQ(fit.offSurface, 0);
    EXPECT_EQ(fit.kept, 0);
    EXPECT_GT(fit.moved, 0);
    double worstSagBefore = 0.0, worstAfter = 0.0;
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& was = before.nodes.Lookup(it.Key())->position;
        const Vec3D& now = it.Value().position;
        SCOPED_TRACE(::testing::Message() << "node " << it.Key() << " at " << was.x << ", " << was.y << ", " << was.z);
        for (const double plane : {0.0, kTubeLength}) {
            if (was.z == plane) {
                EXPECT_NEAR(now.z, plane, 1e-12);
            }
        }
        if (std::abs(was.x) < 1e-12) {
            EXPECT_NEAR(now.x, 0.0, 1e-12);
        }
        if (std::abs(was.y) < 1e-12) {
            EXPECT_NEAR(now.y, 0.0, 1e-12);
        }
        const double r = std::hypot(was.x, was.y);
        for (const double radius : {kTubeInner, kTubeOuter}) {
            if (std::abs(r - radius) > 0.2) continue;
            worstSagBefore = std::max(worstSagBefore, radius - r);
            worstAfter = std::max(worstAfter, std::abs(std::hypot(now.x, now.y) - radius) / radius);
            // A node stays at its place along the tube.
            EXPECT_NEAR(now.z, was.z, 1e-12);
        }
        const bool boundary = std::abs(r - kTubeInner) < 0.2 || std::abs(r - kTubeOuter) < 0.2 ||
                              std::abs(was.x) < 1e-12 || std::abs(was.y) < 1e-12 || was.z == 0.0 || was.z == kTubeLength;
        if (!boundary) {
            EXPECT_EQ(now, was);
        }
    }
    EXPECT_GT(worstSagBefore, 0.12);
    EXPECT_LT(worstAfter, 1.5e-4);
    std::printf("linear tube: new cylinder nodes %.3g mm off the cylinders on the facets, %.3g of the radius once "
                "fitted\n",
                worstSagBefore, worstAfter);
}

TEST(CurvedBoundary, ALinearPlateStaysFlatAndAFoldedOneKeepsItsCrease)
{
    // A plate of eight-node bricks whose top is flat, and one whose top folds 40 degrees about
    // x = 5 (more than the crease angle): new nodes on either stay on the old planes.
    struct Case {
        const char* name;
        double fold;   // the slope of the top beyond x = 5
    };
    for (const Case& c : {Case{"flat", 0.0}, Case{"folded", std::tan(40.0 * kPi / 180.0)}}) {
        SCOPED_TRACE(c.name);
        const auto top = [&](double x) { return 2.0 + (x > 5.0 ? c.fold * (x - 5.0) : 0.0); };
        // Old corners at x = 0, 2.5, 5, 7.5, 10; the new ones anywhere on the old planes.
        const Place place = [&](double u, double v, double w) {
            const double x = 10.0 * u;
            return Vec3D(x, v * top(x), 4.0 * w);
        };
        const FemModel uncracked = LinearBlock(4, 1, 2, 1, place);
        const FemModel before = LinearBlock(9, 2, 3, 100000, place);
        FemModel cracked = before;
        const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
        EXPECT_EQ(fit.offSurface, 0);
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& was = before.nodes.Lookup(it.Key())->position;
            const Vec3D& now = it.Value().position;
            SCOPED_TRACE(::testing::Message() << "node " << it.Key() << " at " << was.x << ", " << was.y << ", " << was.z);
            EXPECT_LT((now - was).Length(), 1e-12);
        }
    }
}

// The same quarter tube read as eight-node bricks and opened (made quadratic, its mid-side nodes
// at the chords' middles and marked as the completion's), and read as twenty-node bricks whose
// own mid-side nodes stand at the very same places. In memory the two are alike but for the
// mark; the remesh divides both again in twenty-node bricks on the facets. The first is a deck of
// flat facets standing for the cylinders, rounded onto them; the second is the user's straight
// faces, which stay where they are to the last bits.
TEST(CurvedBoundary, OnlyFacesTheOpenMadeQuadraticAreRounded)
{
    FemModel completed = LinearBlock(1, kTubeOldCells, 2, 1, OnTube);
    completed.ConvertToQuadratic();
    ASSERT_FALSE(KTools::CompletedMidsides(completed).Empty());
    FemModel straight = completed;
    FemModel::RemoveValue(straight.modelValues, KTools::kCompletedMidsidesValueName);
    ASSERT_TRUE(KTools::CompletedMidsides(straight).Empty());
    FemModel before = LinearBlock(3, 15, 5, 100000, OnOldFacets);
    before.ConvertToQuadratic();

    struct Case {
        const char* name;
        const FemModel* uncracked;
        bool rounded;
    };
    for (const Case& k : {Case{"read linear", &completed, true}, Case{"read quadratic, straight", &straight, false}}) {
        SCOPED_TRACE(k.name);
        FemModel cracked = before;
        const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(*k.uncracked, cracked);
        EXPECT_EQ(fit.offSurface, 0);
        EXPECT_EQ(fit.kept, 0);
        double worstOff = 0.0, worstFlat = 0.0, worstFacet = 0.0;
        int onCylinders = 0;
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& was = before.nodes.Lookup(it.Key())->position;
            const Vec3D& now = it.Value().position;
            for (const double plane : {0.0, kTubeLength})
                if (was.z == plane) worstFlat = std::max(worstFlat, std::abs(now.z - plane));
            if (std::abs(was.x) < 1e-12) worstFlat = std::max(worstFlat, std::abs(now.x));
            if (std::abs(was.y) < 1e-12) worstFlat = std::max(worstFlat, std::abs(now.y));
            const double r = std::hypot(was.x, was.y);
            for (const double radius : {kTubeInner, kTubeOuter}) {
                if (std::abs(r - radius) > 0.2) continue;
                ++onCylinders;
                worstOff = std::max(worstOff, std::abs(std::hypot(now.x, now.y) - radius));
                // The old facet round its angle: the chord at the distance r cos(t / 2) from the axis.
                const double t = 0.5 * kPi / kTubeOldCells, angle = std::atan2(now.y, now.x);
                const double middle = (std::min(kTubeOldCells - 1.0, std::floor(angle / t)) + 0.5) * t;
                const double facet = radius * std::cos(t / 2.0) / std::cos(angle - middle);
                worstFacet = std::max(worstFacet, std::abs(std::hypot(now.x, now.y) - facet));
            }
        }
        ASSERT_GT(onCylinders, 100);
        EXPECT_LE(worstFlat, 1e-12);
        if (k.rounded) {
            // The chords of 15 degrees sag 0.128 mm off the outer cylinder; rounded, the nodes lie
            // within what the rounded surface's own fit of the arc leaves (1.5e-4 of the radius).
            EXPECT_GT(fit.moved, 0);
            EXPECT_LT(worstOff, 1.5e-4 * kTubeOuter);
        } else {
            // On the user's own flat faces: the facets, a new mid-side node whose edge spans two
            // of them put on the one it sagged below.
            EXPECT_GT(worstOff, 0.12);
            EXPECT_LE(worstFacet, 1e-9);
        }
    }
}

// What the rounding of a deck read linear gives, against the true cylinders: the bore's facets
// gain the area between their chords and the arcs, and the body loses the slivers at the bore
// and gains those outside. The 15 degree chords' numbers by hand: the arc is longer than its
// chord by the factor (t / 2) / sin(t / 2), the segment between them has r^2 (t - sin t) / 2.
TEST(CurvedBoundary, TheRoundingOfADeckReadLinearIsTheTrueCylindersOverTheirFacets)
{
    FemModel completed = LinearBlock(1, kTubeOldCells, 2, 1, OnTube);
    completed.ConvertToQuadratic();
    const KTools::Dict<int, double> areas = KCore::RoundedFaceAreas(completed);
    const double t = 0.5 * kPi / kTubeOldCells;
    double boreGain = 0.0, outerGain = 0.0;
    KTools::Dict<FemModel::Face, FemModel::Face> exterior;
    completed.CollectElemFaces(exterior);
    int flatListed = 0;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& f = it.Value();
        const double* change = areas.Lookup(FemModel::FaceKey(f.elemId, f.faceIndex));
        double r = 0.0;
        for (int k = 0; k < 4; ++k) r += std::hypot(completed.nodes.Lookup(f.nodes[k])->position.x,
                                                     completed.nodes.Lookup(f.nodes[k])->position.y) / 4.0;
        const bool bore = std::abs(r - kTubeInner) < 1e-9, outer = std::abs(r - kTubeOuter) < 1e-9;
        double z = 0.0;
        for (int k = 0; k < 4; ++k) z += completed.nodes.Lookup(f.nodes[k])->position.z / 4.0;
        if (z == 0.0 || z == kTubeLength) {
            // A flat end stays flat, but its rims are the arcs: it gains the outer segment and
            // loses the inner one.
            ASSERT_NE(change, nullptr);
            const double ends = (kTubeOuter * kTubeOuter - kTubeInner * kTubeInner) * (t - std::sin(t)) / 2.0;
            EXPECT_NEAR(*change, ends, 2e-2 * ends);
            continue;
        }
        if (!bore && !outer) {
            // The cuts along the tube, straight-edged, keep their area exactly.
            if (change != nullptr && *change != 0.0) ++flatListed;
            continue;
        }
        ASSERT_NE(change, nullptr);
        (bore ? boreGain : outerGain) += *change;
    }
    EXPECT_EQ(flatListed, 0);
    // The arcs' length over the chords' along the whole quarter, times the length of the tube.
    const double factor = (t / 2.0) / std::sin(t / 2.0) - 1.0;
    for (const auto& [gain, radius] : {std::pair{boreGain, kTubeInner}, std::pair{outerGain, kTubeOuter}}) {
        const double chords = kTubeOldCells * 2.0 * radius * std::sin(t / 2.0) * kTubeLength;
        EXPECT_NEAR(gain, chords * factor, 2e-2 * chords * factor) << radius;
    }
    FemModel copy = completed;
    const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(completed, copy);
    const auto segments = [&](double radius) { return kTubeOldCells * radius * radius * (t - std::sin(t)) / 2.0 * kTubeLength; };
    EXPECT_NEAR(fit.roundingGain, segments(kTubeOuter), 2e-2 * segments(kTubeOuter));
    EXPECT_NEAR(fit.roundingLoss, segments(kTubeInner), 2e-2 * segments(kTubeInner));
}

// A flat plate and a plate folded 40 degrees, read linear and opened: rounding keeps them flat.
TEST(CurvedBoundary, APlateReadLinearStaysFlatAndAFoldedOneKeepsItsCrease)
{
    for (const double fold : {0.0, std::tan(40.0 * kPi / 180.0)}) {
        SCOPED_TRACE(fold);
        const auto top = [&](double x) { return 2.0 + (x > 5.0 ? fold * (x - 5.0) : 0.0); };
        const Place place = [&](double u, double v, double w) {
            const double x = 10.0 * u;
            return Vec3D(x, v * top(x), 4.0 * w);
        };
        FemModel uncracked = LinearBlock(4, 1, 2, 1, place);
        uncracked.ConvertToQuadratic();
        // The remesh keeps the fold as a feature line: new corners at x = 5 too.
        FemModel before = LinearBlock(8, 2, 3, 100000, place);
        before.ConvertToQuadratic();
        FemModel cracked = before;
        const KCore::CurvedBoundaryFit fit = KCore::FitCurvedBoundary(uncracked, cracked);
        EXPECT_EQ(fit.offSurface, 0);
        EXPECT_EQ(fit.roundingGain, 0.0);
        EXPECT_EQ(fit.roundingLoss, 0.0);
        EXPECT_EQ(KCore::RoundedFaceAreas(uncracked).Count(), 0);
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& was = before.nodes.Lookup(it.Key())->position;
            EXPECT_LT((it.Value().position - was).Length(), 1e-12) << "node " << it.Key();
        }
    }
}

// A tube read linear with two facets round the quarter: they meet at 45 degrees, more than the
// crease angle, as a crease of the part would; the fit cannot tell them from one and keeps them,
// so the tube stays faceted, and the log says where. Six facets round the quarter (15 degrees)
// are rounded without that line.
TEST(CurvedBoundary, FacetsMeetingAtMoreThanTheCreaseAngleStayFlatAndTheLogSaysSo)
{
    for (const int cells : {2, 6}) {
        SCOPED_TRACE(cells);
        const Place onTube = [&](double u, double v, double w) {
            const double r = kTubeInner + (kTubeOuter - kTubeInner) * u, t = 0.5 * kPi * v;
            return Vec3D(v == 1.0 ? 0.0 : r * std::cos(t), v == 0.0 ? 0.0 : r * std::sin(t), kTubeLength * w);
        };
        FemModel uncracked = LinearBlock(1, cells, 2, 1, onTube);
        uncracked.ConvertToQuadratic();
        // The remesh on the old facets: every new corner on a chord between the old corners.
        const Place onFacets = [&](double u, double v, double w) {
            const int k = std::min(cells - 1, static_cast<int>(std::floor(v * cells + 1e-12)));
            const double v0 = static_cast<double>(k) / cells, t = (v - v0) * cells;
            return onTube(u, v0, w) * (1.0 - t) + onTube(u, v0 + 1.0 / cells, w) * t;
        };
        FemModel before = LinearBlock(3, 4 * cells, 5, 100000, onFacets);
        before.ConvertToQuadratic();
        FemModel cracked = before;
        KelTest::LogCapture log;
        const KCore::CurvedBoundaryFit fit = KCore::FitAndLogCurvedBoundary(uncracked, cracked, false);
        const std::string text = log.Text();
        double largestMove = 0.0;
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next())
            largestMove = std::max(largestMove, (it.Value().position - before.nodes.Lookup(it.Key())->position).Length());
        if (cells == 2) {
            // One edge between the two facets along each of the two cells along the tube, on the
            // bore and outside.
            EXPECT_EQ(fit.doubtfulCreases, 4);
            EXPECT_NE(text.find("curved boundary: 4 edges between faces read linear"), std::string::npos) << text;
            EXPECT_LE(largestMove, 1e-12);
        } else {
            EXPECT_EQ(fit.doubtfulCreases, 0);
            EXPECT_EQ(text.find("edges between faces read linear"), std::string::npos) << text;
            EXPECT_GT(largestMove, 0.05);
        }
    }
}

// A coordinate the placement leaves subnormal (4.94e-324 on the plane z = 0) becomes zero, as
// the deck writers write it; the smallest normal number and zero stay as they are.
TEST(CurvedBoundary, SubnormalCoordinatesBecomeZeroAndNormalOnesStay)
{
    KTools::FemModel model;
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallest = std::numeric_limits<double>::min();
    model.AddNode(1, KTools::Vec3D(1.0, tiny, -tiny), 0);
    model.AddNode(2, KTools::Vec3D(smallest, -smallest, 0.0), 0);
    model.AddNode(3, KTools::Vec3D(smallest / 2, 2.5, -0.0), 0);
    EXPECT_EQ(KCore::ZeroSubnormalCoordinates(model), 3);
    const KTools::Vec3D one = model.FindNode(1)->position, two = model.FindNode(2)->position,
                        three = model.FindNode(3)->position;
    EXPECT_EQ(one.x, 1.0);
    EXPECT_EQ(one.y, 0.0);
    EXPECT_EQ(one.z, 0.0);
    EXPECT_EQ(two.x, smallest);
    EXPECT_EQ(two.y, -smallest);
    EXPECT_EQ(three.x, 0.0);
    EXPECT_EQ(three.y, 2.5);
    EXPECT_EQ(KCore::ZeroSubnormalCoordinates(model), 0);
}

}  // namespace

// The classification of the uncracked surface, against the geometry each model is made of: a
// face is curved where its shape leaves its flat facet (a face on a curve, or one with a curved
// edge) or where it turns from a neighbour it meets smoothly (a facet of a coarse cylinder), and
// flat where it is a plane with straight edges among coplanar neighbours. No flat face gets a
// rounding allowance, and a model of flat faces none at all.
TEST(CurvedBoundary, FacesAreCurvedWhereTheirShapesOrNeighboursLeaveTheirPlanes)
{
    using Centre = std::function<bool(const Vec3D&)>;
    struct Case {
        const char* name;
        std::function<FemModel()> make;
        Centre curved;   // from the face's corner centre: whether the geometry makes it curved
    };
    // A plate turned off the axes, so that its faces' normals and its rounding's arithmetic are
    // inexact: its faces are planes all the same, to round-off.
    const auto flatPlace = [](double u, double v, double w) {
        const Vec3D e1 = Vec3D(2.0, 1.0, 2.0) * (1.0 / 3.0), e2 = Vec3D(-2.0, 2.0, 1.0) * (1.0 / 3.0);
        const Vec3D e3 = e1.Cross(e2);
        return Vec3D(3.1, -0.7, 5.3) + e1 * (10.0 * u) + e2 * (2.0 * v) + e3 * (4.0 * w);
    };
    const Case cases[] = {
        // Twenty-node bricks under the parabola: the top faces, and the front and back faces whose
        // top edge is the parabola; the bottom and the two ends are planes with straight edges.
        {"quadratic block under a parabola", [] { return Uncracked(); },
         [](const Vec3D& c) {
             const bool end = c.x < 1e-9 || c.x > kL - 1e-9;
             return c.z < 1e-9 || c.z > kW - 1e-9 || (!end && c.y > 0.5 * kH);
         }},
        // A plate of eight-node bricks, opened as the program opens it: all flat.
        {"opened plate", [&] {
             FemModel plate = LinearBlock(4, 1, 2, 1, flatPlace);
             plate.ConvertToQuadratic();
             return plate;
         },
         [](const Vec3D&) { return false; }},
        // The opened quarter tube: the facets on both cylinders turn from each other, and the
        // ends' rims are rounded onto the arcs; the two cuts are planes with straight edges.
        {"opened quarter tube", [] {
             FemModel tube = LinearBlock(1, kTubeOldCells, 2, 1, OnTube);
             tube.ConvertToQuadratic();
             return tube;
         },
         [](const Vec3D& c) { return std::abs(c.x) > 1e-9 && std::abs(c.y) > 1e-9; }},
        // The same tube of the user's own straight mid-side nodes keeps its flat facets: only
        // those on the cylinders turn from their neighbours; the ends and cuts are planes.
        {"quarter tube of straight quadratic faces", [] {
             FemModel tube = LinearBlock(1, kTubeOldCells, 2, 1, OnTube);
             tube.ConvertToQuadratic();
             FemModel::RemoveValue(tube.modelValues, KTools::kCompletedMidsidesValueName);
             return tube;
         },
         [](const Vec3D& c) {
             return std::abs(c.x) > 1e-9 && std::abs(c.y) > 1e-9 && c.z > 1e-9 && c.z < kTubeLength - 1e-9;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const FemModel model = k.make();
        const KCore::SurfaceShapes shapes(model);
        KTools::Dict<FemModel::Face, FemModel::Face> exterior;
        model.CollectElemFaces(exterior);
        int curved = 0, flat = 0;
        for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
            const FemModel::Face& f = it.Value();
            Vec3D centre;
            for (int c = 0; c < f.cornerCount; ++c) centre += model.nodes.Lookup(f.nodes[c])->position;
            centre = centre * (1.0 / f.cornerCount);
            SCOPED_TRACE(::testing::Message() << "face at " << centre.x << ", " << centre.y << ", " << centre.z);
            const bool expected = k.curved(centre);
            EXPECT_EQ(shapes.FaceCurved(FemModel::FaceKey(f.elemId, f.faceIndex)), expected);
            (expected ? curved : flat) += 1;
        }
        EXPECT_GT(flat, 0);
        double volume = -1.0;
        const KTools::Dict<int, double> areas = KCore::RoundedFaceAreas(shapes, &volume);
        for (auto it = areas.Begin(); it.Valid(); it.Next()) EXPECT_TRUE(shapes.FaceCurved(it.Key()));
        if (curved == 0) {
            EXPECT_EQ(areas.Count(), 0);
            EXPECT_EQ(volume, 0.0);
        }
    }
}
