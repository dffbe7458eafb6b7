// The sliver split: a long, narrow strip of two faces on the model surface is cut across at the
// middles of its long sides and covered again by triangles that run across the strip.
#include <cstdlib>

#include "ktools/base/except.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

namespace {

// The Bezier side carrying the strip's long side, by code (2 * read backwards + third corner is
// q3), shape and loop position of the start vertex; -1 where the shapes never lead.
constexpr int kSideIndex[4][4][5] = {
    {{0, 1, 2, -1, -1}, {0, 1, 2, -1, -1}, {0, 1, 2, -1, -1}, {0, 1, -1, 2, -1}},
    {{0, 1, 2, -1, -1}, {0, 1, 2, -1, -1}, {0, -1, 1, 2, -1}, {0, -1, 1, 2, -1}},
    {{2, 0, 1, -1, -1}, {2, -1, 0, 1, -1}, {2, 0, -1, 1, -1}, {2, -1, 0, -1, 1}},
    {{2, 0, 1, -1, -1}, {2, -1, 0, 1, -1}, {2, 0, 1, -1, -1}, {2, -1, 0, 1, -1}},
};

struct StripParam {
    double u;
    double v;
};

// Corners C0, C1, C2 of the sub-triangles by half and layout.
constexpr StripParam kSubTriangles[2][5][3] = {
    {{{0, 0}, {0.5, 0}, {0.5, 1}},
     {{0.5, 1}, {0, 1}, {0, 0}},
     {{0, 0}, {0.5, 0}, {0, 0.5}},
     {{0, 0.5}, {0.5, 0}, {0.5, 1}},
     {{0, 1}, {0, 0.5}, {0.5, 1}}},
    {{{0.5, 0}, {1, 0}, {1, 1}},
     {{1, 1}, {0.5, 1}, {0.5, 0}},
     {{1, 1}, {0.5, 1}, {1, 0.5}},
     {{1, 0.5}, {0.5, 1}, {0.5, 0}},
     {{1, 0}, {1, 0.5}, {0.5, 0}}},
};

constexpr int kSampleWeights[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                                       {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};

// Parametric midpoints of the Bezier triangle's sides 0, 1, 2.
constexpr StripParam kSideMidpoints[3] = {{0, 0.5}, {0.5, 0}, {0.5, 0.5}};

// One face of the strip as found round its start vertex.
struct StripFace {
    int face = -1;
    int shape = -1;
    int position = -1;    // loop position of the start vertex
    bool backwards = false;
    int third = -1;       // X (for A) or Y (for B)
    int middle = -1;      // M, an existing vertex on the long side, or -1
    int extra = -1;       // R, a vertex on a short side, or -1
    bool extraNearEnd = false;  // R between the long side's end and the near corner
};

// Searches round s0 for a face whose loop, read from s0 in the direction in which s1 comes
// before any other strip corner, runs s0, [M,] s1, then near and an extra vertex in one of the
// two orders, or a third corner alone. near: the strip corner after s1; far: the one before s0.
StripFace FindStripFace(const SolidModel& model, int s0, int s1, int near, int far)
{
    const auto isCorner = [&](int v) { return v == s0 || v == s1 || v == near || v == far; };
    const List<int> around = model.GetVertexFaces(s0);
    for (const int f : around) {
        const List<int> loop = model.GetFaceVertices(f);
        const int n = loop.Count();
        int i = -1;
        for (int k = 0; k < n && i < 0; ++k)
            if (loop[k] == s0) i = k;
        if (i < 0 || n < 3 || n > 5) continue;
        for (const int dir : {1, -1}) {
            int firstCorner = -1;
            for (int k = 1; k < n && firstCorner < 0; ++k) {
                const int v = loop[((i + dir * k) % n + n) % n];
                if (isCorner(v)) firstCorner = v;
            }
            if (firstCorner != s1) continue;
            int r[5];
            for (int k = 0; k < n; ++k) r[k] = loop[((i + dir * k) % n + n) % n];
            StripFace found;
            found.face = f;
            found.position = i;
            found.backwards = dir < 0;
            int next = 1;
            if (r[1] != s1) {
                if (isCorner(r[1]) || r[2] != s1) continue;
                found.middle = r[1];
                next = 2;
            }
            const int rest = n - next - 1;  // vertices after s1
            if (rest == 1) {
                if (r[next + 1] != near && r[next + 1] != far) continue;
                found.third = r[next + 1];
                found.shape = found.middle < 0 ? 0 : 1;
            } else if (rest == 2) {
                const int x = r[next + 1];
                const int y = r[next + 2];
                if (y == near && !isCorner(x)) {
                    found.third = near;
                    found.extra = x;
                    found.extraNearEnd = true;
                } else if (x == far && !isCorner(y)) {
                    found.third = far;
                    found.extra = y;
                    found.extraNearEnd = false;
                } else {
                    continue;
                }
                found.shape = found.middle < 0 ? 2 : 3;
            } else {
                continue;
            }
            return found;
        }
    }
    return StripFace{};
}

Vec3D Along(const CubicBezCurve& curve, double t) { return curve.Evaluate(t); }

}  // namespace

void SampleSubTriangle(int half, int layout, bool backwards, bool thirdIsQ2, int sideA, int sideB,
                       const CubicBezSurf& a, const CubicBezSurf& b, Vec3D out[10])
{
    const CubicBezCurve bottom = a.EdgeCurve(sideA);
    const CubicBezCurve top = b.EdgeCurve(sideB);
    // The short sides are the sides of a and b next to the long ones that do not run along the
    // diagonal: a's side after its long side is the right short side exactly when a holds the
    // corner after q1 read forwards (q2) or the one after q0 read backwards (q3). Taking the
    // other pair would make both 'short sides' the diagonal and, where the diagonal runs from
    // P10 to P01, fold every sub-triangle onto it.
    const bool aHoldsRight = backwards != thirdIsQ2;
    const CubicBezCurve right = aHoldsRight ? a.EdgeCurve((sideA + 1) % 3) : b.EdgeCurve((sideB + 2) % 3);
    const CubicBezCurve left = aHoldsRight ? b.EdgeCurve((sideB + 1) % 3) : a.EdgeCurve((sideA + 2) % 3);
    const Vec3D b0 = Along(bottom, 0.0);
    const Vec3D r0 = Along(right, 0.0);
    const Vec3D t0 = Along(top, 0.0);
    const Vec3D l0 = Along(left, 0.0);
    const StripParam* c = kSubTriangles[half][layout];
    for (int k = 0; k < 10; ++k) {
        const int* w = kSampleWeights[k];
        const double u = (w[0] * c[0].u + w[1] * c[1].u + w[2] * c[2].u) / 3.0;
        const double v = (w[0] * c[0].v + w[1] * c[1].v + w[2] * c[2].v) / 3.0;
        out[k] = Along(bottom, u) * (1 - v) + Along(top, 1 - u) * v + Along(left, 1 - v) * (1 - u) +
                 Along(right, v) * u -
                 (b0 * ((1 - u) * (1 - v)) + r0 * (u * (1 - v)) + t0 * (u * v) + l0 * ((1 - u) * v));
    }
}

void SolidModel::SplitSliver(const int quad[4], int newVertexIds[2], List<int>& newFaces)
{
    newFaces.Clear();
    newVertexIds[0] = -1;
    newVertexIds[1] = -1;
    const int q0 = quad[0];
    const int q1 = quad[1];
    const int q2 = quad[2];
    const int q3 = quad[3];

    const StripFace faceA = FindStripFace(*this, q0, q1, q2, q3);
    if (faceA.face < 0) throw TopoUpdateError();
    const bool thirdIsQ2 = faceA.third == q2;
    const int code = 2 * (faceA.backwards ? 1 : 0) + (thirdIsQ2 ? 0 : 1);
    const StripFace faceB = FindStripFace(*this, q2, q3, q0, q1);
    if (faceB.face < 0) throw TopoUpdateError();
    // Positions the shapes never produce leave no side to cut along.
    if (faceA.position > 4 || faceB.position > 4) throw TopoUpdateError();
    const int sideA = kSideIndex[code][faceA.shape][faceA.position];
    const int sideB = kSideIndex[code][faceB.shape][faceB.position];
    if (sideA < 0 || sideB < 0) throw TopoUpdateError();

    // Extra vertices on the short sides: right lies between P10 and P11, left between P01 and P00.
    int leftExtra = -1;
    int rightExtra = -1;
    if (faceA.extra >= 0) {
        // Read forwards, A's extra vertex after q1 lies on the right side.
        const bool right = faceA.extraNearEnd != faceA.backwards;
        (right ? rightExtra : leftExtra) = faceA.extra;
    }
    if (faceB.extra >= 0) {
        // Read forwards, B's extra vertex after q3 lies on the left side.
        const bool left = faceB.extraNearEnd != faceB.backwards;
        (left ? leftExtra : rightExtra) = faceB.extra;
    }
    newVertexIds[0] = faceA.middle;
    newVertexIds[1] = faceB.middle;

    const int p00 = faceA.backwards ? q1 : q0;
    const int p10 = faceA.backwards ? q0 : q1;
    const int p11 = faceA.backwards ? q3 : q2;
    const int p01 = faceA.backwards ? q2 : q3;

    CubicBezSurf surfaceA;
    CubicBezSurf surfaceB;
    GetFaceSurface(faceA.face, surfaceA);
    GetFaceSurface(faceB.face, surfaceB);

    // Sampled before anything changes.
    Vec3D samples[2][5][10];
    const bool withExtra[2] = {leftExtra >= 0, rightExtra >= 0};
    for (int h = 0; h < 2; ++h) {
        const int first = withExtra[h] ? 2 : 0;
        const int last = withExtra[h] ? 4 : 1;
        for (int l = first; l <= last; ++l)
            SampleSubTriangle(h, l, faceA.backwards, thirdIsQ2, sideA, sideB, surfaceA, surfaceB, samples[h][l]);
    }

    const auto cutLongSide = [&](int& vertex, const CubicBezSurf& surface, int side, int from, int to) {
        if (vertex >= 0) return;
        vertex = ++maxVertexId;
        const Vec3D point = surface.Evaluate(kSideMidpoints[side].u, kSideMidpoints[side].v);
        SplitEdge(from, vertex, to, point, 1);
        vertices.Insert(vertex, Vertex{point, 1});
    };
    cutLongSide(newVertexIds[0], surfaceA, sideA, q0, q1);
    cutLongSide(newVertexIds[1], surfaceB, sideB, q2, q3);
    const int c0 = newVertexIds[0];
    const int c1 = newVertexIds[1];

    int r0 = -1000;
    int r1 = -1000;
    if (const Face* face = faces.Lookup(faceA.face)) {
        r0 = face->regionA;
        r1 = face->regionB;
    }
    DeleteFace(faceA.face);
    DeleteFace(faceB.face);
    const int m = maxFaceId;

    const auto add = [&](int id, int h, int l, int v0, int v1, int v2) {
        AddBezierTriangle(id, 1, r0, r1, List<int>{v0, v1, v2}, CubicBezSurf(1, samples[h][l], 1));
        newFaces.Append(id);
    };
    if (leftExtra < 0) {
        add(faceA.face, 0, 0, p00, c0, c1);
        add(m + 2, 0, 1, c1, p01, p00);
    } else {
        add(faceA.face, 0, 2, p00, c0, leftExtra);
        add(m + 2, 0, 3, leftExtra, c0, c1);
        add(m + 3, 0, 4, p01, leftExtra, c1);
    }
    if (rightExtra < 0) {
        add(faceB.face, 1, 0, c0, p10, p11);
        add(m + 1, 1, 1, p11, c1, c0);
    } else {
        add(faceB.face, 1, 2, p11, c1, rightExtra);
        add(m + 1, 1, 3, rightExtra, c1, c0);
        add(m + 4, 1, 4, p10, rightExtra, c0);
    }
}

}  // namespace Msh3D
