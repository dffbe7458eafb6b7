// The hull generator against Qhull on random control nets (generic, nearly planar, nearly
// collinear) and the small cases whose answer is known by hand.
#include "msh3d/intersect/bezier/bez_hull_gen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include "libqhull_r/qhull_ra.h"
}

namespace Msh3D {
namespace {

using KTools::Vec3D;

// Volume (dim 3) or area (dim 2) of the convex hull of the points by Qhull.
double QhullMeasure(int dim, const std::vector<double>& coords)
{
    qhT qhStorage;
    qhT* qh = &qhStorage;
    qh_zero(qh, stderr);
    const int n = static_cast<int>(coords.size()) / dim;
    std::vector<double> copy = coords;
    char options[] = "qhull Qt";
    const int exitCode = qh_new_qhull(qh, dim, n, copy.data(), False, options, nullptr, stderr);
    double measure = -1.0;
    if (exitCode == 0) {
        qh_getarea(qh, qh->facet_list);
        measure = qh->totvol;
    }
    qh_freeqhull(qh, !qh_ALL);
    int curLong = 0;
    int totLong = 0;
    qh_memfreeshort(qh, &curLong, &totLong);
    return measure;
}

// Signed volume enclosed by the live faces (positive when they wind outward).
double HullVolume(const BezHullGen& gen)
{
    double volume = 0.0;
    for (auto it = gen.faces.Begin(); it.Valid(); it.Next()) {
        const BezHullGen::HalfEdge* h0 = it.Value()->halfEdge;
        const Vec3D ref = gen.vertices[0].pos;
        const Vec3D p0 = h0->vertex->pos - ref;
        for (const BezHullGen::HalfEdge* h = h0->next; h->next != h0; h = h->next)
            volume += p0.Dot((h->vertex->pos - ref).Cross(h->next->vertex->pos - ref)) / 6.0;
    }
    return volume;
}

// An orthonormal pair spanning the plane normal to n.
void PlaneAxes(const Vec3D& n, Vec3D& u, Vec3D& w)
{
    const Vec3D seed = std::fabs(n.x) < 0.6 ? Vec3D(1, 0, 0) : Vec3D(0, 1, 0);
    u = n.Cross(seed).Normalized();
    w = n.Cross(u);
}

// Area of the polygon face in the plane of planeNormal.
double PolygonArea(const BezHullGen& gen)
{
    EXPECT_EQ(gen.faces.Count(), 1);
    const BezHullGen::HalfEdge* h0 = gen.faces.Begin().Value()->halfEdge;
    Vec3D sum;
    const Vec3D ref = gen.vertices[0].pos;
    const BezHullGen::HalfEdge* h = h0;
    do {
        sum += (h->vertex->pos - ref).Cross(h->next->vertex->pos - ref);
        h = h->next;
    } while (h != h0);
    return 0.5 * std::fabs(sum.Dot(gen.planeNormal));
}

double ProjectedQhullArea(const Vec3D* pts, int n, const Vec3D& normal)
{
    Vec3D u;
    Vec3D w;
    PlaneAxes(normal, u, w);
    std::vector<double> coords;
    for (int i = 0; i < n; ++i) {
        coords.push_back((pts[i] - pts[0]).Dot(u));
        coords.push_back((pts[i] - pts[0]).Dot(w));
    }
    return QhullMeasure(2, coords);
}

double QhullVolume(const Vec3D* pts, int n)
{
    std::vector<double> coords;
    for (int i = 0; i < n; ++i) {
        coords.push_back(pts[i].x - pts[0].x);
        coords.push_back(pts[i].y - pts[0].y);
        coords.push_back(pts[i].z - pts[0].z);
    }
    return QhullMeasure(3, coords);
}

// Every control point lies within tol inside every face plane (solid) or side line (polygon).
void ExpectAllInside(const BezHullGen& gen, const Vec3D* pts, int n)
{
    for (auto it = gen.faces.Begin(); it.Valid() && gen.kind == 2; it.Next())
        for (int i = 0; i < n; ++i) ASSERT_LE(it.Value()->Distance(pts[i]), gen.tol) << "point " << i;
    for (auto it = gen.edges.Begin(); it.Valid(); it.Next())
        for (int i = 0; i < n; ++i) ASSERT_LE(it.Value()->Distance(pts[i]), gen.tol) << "point " << i;
    EXPECT_EQ(gen.OutsideCount(), 0);
}

struct NetCase {
    const char* name;
    int points;      // 10 triangle net, 4 curve net
    double flatness; // 0: generic; else the spread normal to the plane or line
    bool line;       // nearly collinear instead of nearly planar
};

class RandomNets : public ::testing::TestWithParam<NetCase> {};

TEST_P(RandomNets, MeasureMatchesQhull)
{
    const NetCase c = GetParam();
    std::mt19937_64 rng(20261218u + static_cast<unsigned>(c.points * 7 + (c.line ? 1 : 0)));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const int nets = 2500;
    int kinds[3] = {0, 0, 0};
    for (int net = 0; net < nets; ++net) {
        Vec3D pts[10];
        const double scale = std::pow(10.0, 3.0 * unit(rng));
        const Vec3D shift(unit(rng) * 3.0, unit(rng) * 3.0, unit(rng) * 3.0);
        const Vec3D axis = Vec3D(unit(rng), unit(rng), unit(rng)).Normalized();
        Vec3D a1;
        Vec3D a2;
        PlaneAxes(axis, a1, a2);
        for (int i = 0; i < c.points; ++i) {
            Vec3D local;
            if (c.flatness == 0.0) {
                local = Vec3D(unit(rng), unit(rng), unit(rng));
            } else if (!c.line) {
                local = a1 * unit(rng) + a2 * unit(rng) + axis * (c.flatness * unit(rng));
            } else {
                // Along the axis in order, so that the ends stay the extreme points.
                const double t = (i == 0) ? -1.0 : (i == c.points - 1 ? 1.0 : unit(rng) * 0.9);
                local = axis * t + (a1 * unit(rng) + a2 * unit(rng)) * c.flatness;
            }
            pts[i] = (shift + local) * scale;
        }
        BezHullGen gen;
        if (c.points == 10) gen.BuildTriangle(pts);
        else gen.BuildCurve(pts);
        ASSERT_GE(gen.kind, 0);
        ++kinds[gen.kind];
        if (gen.kind == 2) {
            const double expected = QhullVolume(pts, c.points);
            ASSERT_GT(expected, 0.0);
            ASSERT_NEAR(HullVolume(gen), expected, 1e-10 * expected) << c.name << " net " << net;
        } else if (gen.kind == 1) {
            const double expected = ProjectedQhullArea(pts, c.points, gen.planeNormal);
            ASSERT_GT(expected, 0.0);
            ASSERT_NEAR(PolygonArea(gen), expected, 1e-10 * expected) << c.name << " net " << net;
        } else {
            // The segment from the first to the last point: the extent along the chord.
            const Vec3D chord = pts[3] - pts[0];
            double lo = 0.0;
            double hi = 0.0;
            for (int i = 0; i < 4; ++i) {
                const double s = (pts[i] - pts[0]).Dot(chord) / chord.Length();
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            ASSERT_NEAR(chord.Length(), hi - lo, 1e-10 * (hi - lo));
            EXPECT_LE(gen.tol, 2e-5 * chord.Length());
        }
        ExpectAllInside(gen, pts, c.points);
    }
    if (c.flatness == 0.0) {
        EXPECT_EQ(kinds[2], nets) << c.name;
    } else if (c.line) {
        EXPECT_EQ(kinds[0], nets) << c.name;
    } else if (c.flatness < 1e-8) {
        EXPECT_EQ(kinds[1], nets) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Nets, RandomNets,
                         ::testing::Values(NetCase{"triangle generic", 10, 0.0, false},
                                           NetCase{"curve generic", 4, 0.0, false},
                                           NetCase{"triangle nearly planar", 10, 1e-10, false},
                                           NetCase{"triangle slightly thick", 10, 1e-3, false},
                                           NetCase{"curve nearly planar", 4, 1e-12, false},
                                           NetCase{"curve nearly collinear", 4, 1e-7, true}),
                         [](const ::testing::TestParamInfo<NetCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(BezHullGen, CubeCornersGiveSixQuadrilaterals)
{
    // A triangle net whose points are the 8 corners of a unit cube (two repeated): the
    // coplanar triangles merge into the six square faces.
    const Vec3D c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const Vec3D pts[10] = {c[0], c[1], c[2], c[3], c[4], c[5], c[1], c[7], c[6], c[6]};
    BezHullGen gen;
    gen.BuildTriangle(pts);
    ASSERT_EQ(gen.kind, 2);
    EXPECT_NEAR(HullVolume(gen), 1.0, 1e-14);
    EXPECT_EQ(gen.faces.Count(), 6);
    for (auto it = gen.faces.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value()->VertexCount(), 4);
        EXPECT_NEAR(it.Value()->area2, 2.0, 1e-14);
    }
}

TEST(BezHullGen, FlatAndDegenerateTriangleNets)
{
    // Ten points in z = 2: a polygon in that plane.
    Vec3D pts[10];
    for (int i = 0; i < 10; ++i) pts[i] = Vec3D(std::cos(i * 0.7) * (1 + i % 3), std::sin(i * 0.7) * 2.0, 2.0);
    BezHullGen flat;
    flat.BuildTriangle(pts);
    EXPECT_EQ(flat.kind, 1);
    EXPECT_NEAR(std::fabs(flat.planeNormal.z), 1.0, 1e-15);
    EXPECT_NEAR(PolygonArea(flat), ProjectedQhullArea(pts, 10, flat.planeNormal), 1e-12);

    // Collinear corners: a zero plane normal, nothing is inserted, the corner triangle stays.
    Vec3D line[10];
    for (int i = 0; i < 10; ++i) line[i] = Vec3D(i, 0.5 * i, 0.0);
    line[3] = Vec3D(1, 5, 7);
    BezHullGen degenerate;
    degenerate.BuildTriangle(line);
    EXPECT_EQ(degenerate.kind, 1);
    EXPECT_EQ(degenerate.planeNormal.Length(), 0.0);
    EXPECT_EQ(degenerate.faces.Count(), 1);
    EXPECT_EQ(degenerate.faces.Begin().Value()->VertexCount(), 3);
    EXPECT_EQ(degenerate.OutsideCount(), 0);
}

TEST(BezHullGen, CurveNets)
{
    // Straight net: a segment; tol is the second point's distance from the chord, or the
    // third's when the second lies exactly on it.
    const Vec3D straight[4] = {{0, 0, 0}, {1, 1e-6, 0}, {2, 0, 3e-6}, {3, 0, 0}};
    BezHullGen seg;
    seg.BuildCurve(straight);
    EXPECT_EQ(seg.kind, 0);
    EXPECT_NEAR(seg.tol, 1e-6, 1e-18);
    const Vec3D onChord[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 3e-6}, {3, 0, 0}};
    BezHullGen seg2;
    seg2.BuildCurve(onChord);
    EXPECT_EQ(seg2.kind, 0);
    EXPECT_NEAR(seg2.tol, 3e-6, 1e-18);

    // The second point nearly on the chord, the third not: the triangle 0, 2, 3 even though
    // point 1 lies slightly outside it.
    const Vec3D bent[4] = {{0, 0, 0}, {1, -1e-6, 0}, {2, 1, 0}, {3, 0, 0}};
    BezHullGen tri;
    tri.BuildCurve(bent);
    EXPECT_EQ(tri.kind, 1);
    EXPECT_EQ(tri.faces.Begin().Value()->VertexCount(), 3);
    EXPECT_NEAR(PolygonArea(tri), 1.5, 1e-14);

    // A non-planar net: the tetrahedron of its four points (volume |det| / 6).
    const Vec3D twisted[4] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}};
    BezHullGen tet;
    tet.BuildCurve(twisted);
    EXPECT_EQ(tet.kind, 2);
    const Vec3D a = twisted[1] - twisted[0];
    const Vec3D b = twisted[2] - twisted[0];
    const Vec3D d = twisted[3] - twisted[0];
    EXPECT_NEAR(HullVolume(tet), std::fabs(a.Dot(b.Cross(d))) / 6.0, 1e-14);
    EXPECT_EQ(tet.faces.Count(), 4);
}

TEST(BezHullGen, PointSeeingOneFaceMakesACone)
{
    // A tetrahedron and a point just above the middle of one face: three new triangles.
    Vec3D pts[10];
    pts[0] = Vec3D(0, 0, 0);
    pts[6] = Vec3D(4, 0, 0);
    pts[9] = Vec3D(0, 4, 0);
    pts[1] = Vec3D(0, 0, 4);
    const Vec3D mid = (pts[0] + pts[6] + pts[1]) * (1.0 / 3.0);
    pts[2] = mid + Vec3D(0, -0.5, 0);
    for (int i : {3, 4, 5, 7, 8}) pts[i] = Vec3D(0.5, 0.5, 0.5);  // inside
    BezHullGen gen;
    gen.BuildTriangle(pts);
    ASSERT_EQ(gen.kind, 2);
    EXPECT_EQ(gen.faces.Count(), 6);
    EXPECT_NEAR(HullVolume(gen), QhullVolume(pts, 10), 1e-12);
}

// Everything a reader of a finished generator sees: kind, tolerance, plane, counters, the
// dictionaries' walk order and every face's plane and vertex loop.
void ExpectSameHull(const BezHullGen& fresh, const BezHullGen& reused, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(reused.kind, fresh.kind);
    EXPECT_EQ(reused.tol, fresh.tol);
    EXPECT_EQ(reused.planeNormal.x, fresh.planeNormal.x);
    EXPECT_EQ(reused.planeNormal.y, fresh.planeNormal.y);
    EXPECT_EQ(reused.planeNormal.z, fresh.planeNormal.z);
    EXPECT_EQ(reused.faceCounter, fresh.faceCounter);
    EXPECT_EQ(reused.edgeCounter, fresh.edgeCounter);
    EXPECT_EQ(reused.halfEdgeCounter, fresh.halfEdgeCounter);
    EXPECT_EQ(reused.OutsideCount(), fresh.OutsideCount());
    auto keys = [](const auto& table) {
        std::vector<int> out;
        for (auto it = table.Begin(); it.Valid(); it.Next()) out.push_back(it.Key());
        return out;
    };
    EXPECT_EQ(keys(reused.faces), keys(fresh.faces));
    EXPECT_EQ(keys(reused.edges), keys(fresh.edges));
    EXPECT_EQ(keys(reused.halfEdges), keys(fresh.halfEdges));
    for (auto it = fresh.faces.Begin(); it.Valid(); it.Next()) {
        const BezHullGen::Face* a = it.Value();
        BezHullGen::Face* const* found = reused.faces.Lookup(it.Key());
        ASSERT_NE(found, nullptr);
        const BezHullGen::Face* b = *found;
        EXPECT_EQ(b->normal.x, a->normal.x);
        EXPECT_EQ(b->normal.y, a->normal.y);
        EXPECT_EQ(b->normal.z, a->normal.z);
        EXPECT_EQ(b->offset, a->offset);
        EXPECT_EQ(b->area2, a->area2);
        EXPECT_EQ(b->mark, a->mark);
        std::vector<int> loopA;
        std::vector<int> loopB;
        const BezHullGen::HalfEdge* h = a->halfEdge;
        do {
            loopA.push_back(h->vertex->id * 1000 + h->id);
            h = h->next;
        } while (h != a->halfEdge);
        h = b->halfEdge;
        do {
            loopB.push_back(h->vertex->id * 1000 + h->id);
            h = h->next;
        } while (h != b->halfEdge);
        EXPECT_EQ(loopB, loopA);
    }
}

TEST(BezHullGen, ReusedGeneratorBuildsTheHullOfAFreshOne)
{
    // One generator through a mix of solid, flat, merged and curve nets, in both orders of
    // size: each result must equal that of a fresh generator, bit for bit.
    std::mt19937_64 rng(99u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<std::vector<Vec3D>> nets;
    for (int n = 0; n < 40; ++n) {
        std::vector<Vec3D> net(n % 3 == 2 ? 4 : 10);
        for (Vec3D& p : net) p = Vec3D(unit(rng), unit(rng), n % 5 == 1 ? 0.5 : unit(rng));
        nets.push_back(net);
    }
    const Vec3D c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    nets.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[1], c[7], c[6], c[6]});
    nets.push_back({{0, 0, 0}, {1, 1e-6, 0}, {2, 0, 3e-6}, {3, 0, 0}});
    nets.push_back({{0, 0, 0}, {1, -1e-6, 0}, {2, 1, 0}, {3, 0, 0}});
    BezHullGen reused;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t n = 0; n < nets.size(); ++n) {
            const auto& net = nets[round == 0 ? n : nets.size() - 1 - n];
            BezHullGen fresh;
            if (net.size() == 10) {
                fresh.BuildTriangle(net.data());
                reused.BuildTriangle(net.data());
            } else {
                fresh.BuildCurve(net.data());
                reused.BuildCurve(net.data());
            }
            ExpectSameHull(fresh, reused, "round " + std::to_string(round) + " net " + std::to_string(n));
        }
    }
    reused.Reset();
    EXPECT_EQ(reused.faces.Count(), 0);
    EXPECT_EQ(reused.vertices.Count(), 0);
}

}  // namespace
}  // namespace Msh3D
