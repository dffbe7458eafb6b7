// Single steps of the hull generator on hand-made states: the tolerance, a new polygon side and
// a new face, and the hand-over of released vertices to new sides and faces, whose answers are
// known by hand (distances from axis planes).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "msh3d/intersect/bezier/bez_hull_gen.hpp"

namespace Msh3D {
namespace {

using KTools::Vec3D;
using Vertex = BezHullGen::Vertex;

// Loads points as the generator's vertices (no hull built).
void Load(BezHullGen& gen, const std::vector<Vec3D>& pts)
{
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) gen.vertices.Append(Vertex{i, pts[i]});
}

// Links the vertices, in order, as the list of released vertices waiting for a new owner.
void Release(BezHullGen& gen, const std::vector<Vertex*>& vs)
{
    gen.orphanFirst = gen.orphanLast = nullptr;
    for (Vertex* v : vs) {
        v->prev = gen.orphanLast;
        v->next = nullptr;
        if (gen.orphanLast != nullptr) gen.orphanLast->next = v;
        else gen.orphanFirst = v;
        gen.orphanLast = v;
    }
}

std::vector<int> ClaimedIds(const BezHullGen& gen)
{
    std::vector<int> ids;
    for (const Vertex* v = gen.outsideFirst; v != nullptr; v = v->next) ids.push_back(v->id);
    return ids;
}

TEST(BezHullGenSteps, ToleranceIsTheCornerBoxDiagonal)
{
    // Ten points: only the corners 0, 6, 9 count; the box of those is 3 x 4 x 12 (diagonal 13).
    std::vector<Vec3D> net(10, Vec3D(100, -100, 50));
    net[0] = Vec3D(1, 2, 3);
    net[6] = Vec3D(4, 2, 15);
    net[9] = Vec3D(2, 6, 7);
    BezHullGen tri;
    Load(tri, net);
    tri.ComputeTolerance();
    EXPECT_NEAR(tri.tol, 13e-9, 1e-22);
    // Four points: the ends 0 and 3.
    BezHullGen curve;
    Load(curve, {Vec3D(0, 0, 0), Vec3D(50, 50, 50), Vec3D(-50, 9, 9), Vec3D(2, 3, 6)});
    curve.ComputeTolerance();
    EXPECT_NEAR(curve.tol, 7e-9, 1e-22);
    // Coinciding corners: tolerance 0, and a built hull then counts any positive distance.
    std::vector<Vec3D> closed(10, Vec3D(0.5, 0.5, 0.5));
    closed[0] = closed[6] = closed[9] = Vec3D(1, 1, 1);
    BezHullGen pinched;
    Load(pinched, closed);
    pinched.ComputeTolerance();
    EXPECT_EQ(pinched.tol, 0.0);
    BezHullGen loop;
    Load(loop, {Vec3D(1, 2, 3), Vec3D(2, 0, 0), Vec3D(0, 2, 0), Vec3D(1, 2, 3)});
    loop.ComputeTolerance();
    EXPECT_EQ(loop.tol, 0.0);
}

TEST(BezHullGenSteps, NewFaceAndNewEdgeLinkTheirHalfEdges)
{
    BezHullGen gen;
    Load(gen, {Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(0, 2, 0), Vec3D(9, 9, 9)});
    gen.planeNormal = Vec3D(0, 0, 1);
    Vertex* a = &gen.vertices[0];
    Vertex* b = &gen.vertices[1];
    Vertex* c = &gen.vertices[2];
    BezHullGen::Face* f = gen.NewFace(a, b, c);
    EXPECT_EQ(f->id, 1);
    EXPECT_EQ(gen.halfEdgeCounter, 3);
    // Heads a, b, c in `next` order, the face's half-edge the one ending at a; prev the reverse.
    const BezHullGen::HalfEdge* h = f->halfEdge;
    EXPECT_EQ(h->vertex, a);
    EXPECT_EQ(h->next->vertex, b);
    EXPECT_EQ(h->next->next->vertex, c);
    EXPECT_EQ(h->next->next->next, h);
    EXPECT_EQ(h->prev->vertex, c);
    for (int k = 0; k < 3; ++k, h = h->next) EXPECT_EQ(h->face, f);
    // Plane of the triangle z = 0, centroid and twice the area.
    EXPECT_NEAR(std::fabs(f->normal.z), 1.0, 1e-15);
    EXPECT_NEAR(f->offset, 0.0, 1e-15);
    EXPECT_NEAR(f->area2, 4.0, 1e-15);
    EXPECT_NEAR((f->centroid - Vec3D(2.0 / 3.0, 2.0 / 3.0, 0)).Length(), 0.0, 1e-15);
    // Given half-edges are reused for the sides ending at a and at b.
    BezHullGen::HalfEdge* toA = f->halfEdge;
    BezHullGen::HalfEdge* toB = f->halfEdge->next;
    BezHullGen::Face* g = gen.NewFace(a, b, &gen.vertices[3], toA, toB);
    EXPECT_EQ(g->id, 2);
    EXPECT_EQ(g->halfEdge, toA);
    EXPECT_EQ(toA->next, toB);
    EXPECT_EQ(gen.halfEdgeCounter, 4);
    EXPECT_EQ(toA->face, g);

    // A polygon side on the inner half-edge ending at b (from a): outward normal in the plane
    // unit((b - a) x N) = -y, midpoint (1, 0, 0), a new outer twin ending at a.
    BezHullGen::HalfEdge* inner = f->halfEdge->next;
    BezHullGen::Edge* e = gen.NewEdge(a, b, inner);
    EXPECT_EQ(e->id, 1);
    EXPECT_EQ(e->halfEdge, inner);
    EXPECT_EQ(inner->edge, e);
    ASSERT_NE(inner->twin, nullptr);
    EXPECT_EQ(inner->twin->twin, inner);
    EXPECT_EQ(inner->twin->vertex, a);
    EXPECT_EQ(inner->twin->edge, e);
    EXPECT_NEAR((e->normal - Vec3D(0, -1, 0)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((e->midpoint - Vec3D(1, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_NEAR(e->Distance(Vec3D(5, -3, 0)), 3.0, 1e-15);
    // A side of zero length has the zero normal.
    BezHullGen::Edge* flat = gen.NewEdge(a, a, f->halfEdge->next->next);
    EXPECT_EQ(flat->normal.Length(), 0.0);
}

TEST(BezHullGenSteps, ReleasedVerticesGoToTheFartherSideOrAreDropped)
{
    // Two new sides through the origin of the plane z = 0: the first faces -y, the second -x.
    BezHullGen gen;
    gen.tol = 0.01;
    gen.planeNormal = Vec3D(0, 0, 1);
    Load(gen, {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, -1, 0), Vec3D(-2, -1, 0),
               Vec3D(-1, -2, 0), Vec3D(-0.005, -0.005, 0), Vec3D(-0.01, -0.01, 0), Vec3D(-3, 0.5, 0)});
    BezHullGen::Face* f = gen.NewFace(&gen.vertices[0], &gen.vertices[1], &gen.vertices[2]);
    BezHullGen::Edge* first = gen.NewEdge(&gen.vertices[0], &gen.vertices[1], f->halfEdge->next);
    BezHullGen::Edge* second = gen.NewEdge(&gen.vertices[2], &gen.vertices[0], f->halfEdge);
    ASSERT_NEAR(first->Distance(Vec3D(-1, -2, 0)), 2.0, 1e-15);
    ASSERT_NEAR(second->Distance(Vec3D(-1, -2, 0)), 1.0, 1e-15);
    std::vector<Vertex*> released;
    for (int i = 3; i <= 8; ++i) released.push_back(&gen.vertices[i]);
    Release(gen, released);
    gen.ReassignToEdges(first, second);
    // Equal distances: the second side (the first needs a strictly larger distance).
    EXPECT_EQ(gen.vertices[3].edge, second);
    EXPECT_EQ(gen.vertices[4].edge, second);
    EXPECT_EQ(gen.vertices[5].edge, first);
    // Within the tolerance of both, or exactly at it: inside, dropped.
    EXPECT_EQ(gen.vertices[6].edge, nullptr);
    EXPECT_EQ(gen.vertices[7].edge, nullptr);
    EXPECT_EQ(gen.vertices[8].edge, second);
    EXPECT_EQ(gen.orphanFirst, nullptr);
    // Claimed list: the first vertex of an owner opens a run at the end, later ones go before
    // the owner's first, which they become.
    EXPECT_EQ(ClaimedIds(gen), (std::vector<int>{8, 4, 3, 5}));
    EXPECT_EQ(second->outside, &gen.vertices[8]);
    EXPECT_EQ(first->outside, &gen.vertices[5]);
}

TEST(BezHullGenSteps, ReleasedVerticesGoToTheFarthestLiveFace)
{
    // Three faces of the unit cube's corner: x = 0 facing -x, y = 0 facing -y, z = 0 facing -z.
    BezHullGen gen;
    gen.tol = 1e-3;
    Load(gen, {Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), Vec3D(-0.5, -0.2, 0.3),
               Vec3D(-0.2, -0.2, 0.3), Vec3D(-2.0, -3.0, 0.3), Vec3D(-0.5, -0.2, -0.9), Vec3D(0.3, 0.3, 0.3),
               Vec3D(-0.001, 0.5, 0.5)});
    Vertex* o = &gen.vertices[0];
    BezHullGen::Face* fx = gen.NewFace(o, &gen.vertices[2], &gen.vertices[1]);
    BezHullGen::Face* fy = gen.NewFace(o, &gen.vertices[3], &gen.vertices[2]);
    BezHullGen::Face* fz = gen.NewFace(o, &gen.vertices[1], &gen.vertices[3]);
    ASSERT_NEAR(fx->Distance(Vec3D(-1, 0, 0)), 1.0, 1e-15);
    ASSERT_NEAR(fy->Distance(Vec3D(0, -1, 0)), 1.0, 1e-15);
    ASSERT_NEAR(fz->Distance(Vec3D(0, 0, -1)), 1.0, 1e-15);
    // Vertex 9 lies 0.001 outside fx, as computed by the face itself: exactly at the tolerance.
    gen.tol = fx->Distance(gen.vertices[9].pos);
    const KTools::List<BezHullGen::Face*> cone{fx, fy, fz};

    // Farthest face wins; ties keep the earlier face.
    Release(gen, {&gen.vertices[4], &gen.vertices[5], &gen.vertices[7], &gen.vertices[8], &gen.vertices[9]});
    gen.ReassignToFaces(cone);
    EXPECT_EQ(gen.vertices[4].face, fx);
    EXPECT_EQ(gen.vertices[5].face, fx);  // 0.2 from fx and from fy
    EXPECT_EQ(gen.vertices[7].face, fz);
    EXPECT_EQ(gen.vertices[8].face, nullptr);  // inside every face
    EXPECT_EQ(gen.vertices[9].face, nullptr);  // exactly at the tolerance: inside

    // The scan stops once the best exceeds 1000 tol: fx (2.0) is taken over fy (3.0).
    BezHullGen far;
    far.tol = 1e-3;
    Load(far, {Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), Vec3D(-2.0, -3.0, 0.3)});
    Vertex* fo = &far.vertices[0];
    BezHullGen::Face* gx = far.NewFace(fo, &far.vertices[2], &far.vertices[1]);
    BezHullGen::Face* gy = far.NewFace(fo, &far.vertices[3], &far.vertices[2]);
    BezHullGen::Face* gz = far.NewFace(fo, &far.vertices[1], &far.vertices[3]);
    Release(far, {&far.vertices[4]});
    far.ReassignToFaces(KTools::List<BezHullGen::Face*>{gx, gy, gz});
    EXPECT_EQ(far.vertices[4].face, gx);
    // Below 1000 tol the scan goes on and the farther face wins; a deleted face is skipped.
    BezHullGen near;
    near.tol = 0.01;
    Load(near, {Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), Vec3D(-2.0, -3.0, 0.3),
                Vec3D(-2.0, -0.5, 0.3)});
    Vertex* no = &near.vertices[0];
    BezHullGen::Face* hx = near.NewFace(no, &near.vertices[2], &near.vertices[1]);
    BezHullGen::Face* hy = near.NewFace(no, &near.vertices[3], &near.vertices[2]);
    BezHullGen::Face* hz = near.NewFace(no, &near.vertices[1], &near.vertices[3]);
    hx->mark = 1;
    Release(near, {&near.vertices[4], &near.vertices[5]});
    near.ReassignToFaces(KTools::List<BezHullGen::Face*>{hx, hy, hz});
    EXPECT_EQ(near.vertices[4].face, hy);
    EXPECT_EQ(near.vertices[5].face, hy);
    EXPECT_EQ(ClaimedIds(near), (std::vector<int>{5, 4}));
}

}  // namespace
}  // namespace Msh3D
