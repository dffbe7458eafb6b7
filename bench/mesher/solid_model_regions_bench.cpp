// The solid model's region rebuild and triangulated copy against their floor:
// - RebuildRegions of 1000 small closed shells with undecided outsides inside one large box
//   region, against 1000 point classifications on one tree over the box built once (counter
//   "ratio", goal 2);
// - TriangulatedCopy of 10^5 trimmed faces against building the same model face by face
//   (counter "ratio", goal 3), for plain triangles and for trimmed quadrilaterals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/goal_line.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using KTools::List;
using KTools::Vec3D;
using Msh3D::SolidModel;

// Reads the clock at the moment of the call, so it must directly follow the work being timed.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A flat triangle wound counter-clockwise about `towardA`.
void Triangle(SolidModel& model, int face, int regionA, int regionB, int a, int b, int c, const Vec3D& pa,
              const Vec3D& pb, const Vec3D& pc, const Vec3D& towardA)
{
    int ids[3] = {a, b, c};
    Vec3D p[3] = {pa, pb, pc};
    // The cross product is the normal of the winding a, b, c. If it points away from towardA,
    // swapping the last two corners reverses it. Ids and points must be swapped together, or a
    // vertex id would be stored with another corner's position.
    if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(towardA) < 0.0) {
        std::swap(ids[1], ids[2]);
        std::swap(p[1], p[2]);
    }
    model.AddTriangle(face, 1, regionA, regionB, ids, p, false);
}

// The cube [0, 10]^3 with n x n cells per side, two triangles each, region 0 inside; with shells, a
// small tetrahedron in each unit cell of a 10 x 10 x 10 grid inside it (-6 inside, -2 outside).
void BoxWithShells(SolidModel& model, int n, bool withShells)
{
    const double size = 10.0;
    const Vec3D centre(5.0, 5.0, 5.0);
    // Numbers the grid nodes from 1 with i running fastest. For n = 1 the ids are 1 to 8. Sides
    // that meet at an edge of the cube compute the same ids there, which joins the six sides into
    // a closed surface.
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    // Grid steps become coordinates: with n = 20 one step is 0.5, and index 20 lies at 10.
    auto at = [n, size](int i, int j, int k) { return Vec3D(i, j, k) * (size / n); };
    int face = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // Levels 0 and n are the two opposite sides across this axis, six sides in all.
        for (const int level : {0, n}) {
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    int v[4];
                    Vec3D p[4];
                    // The offsets go round the cell in order, so corners 0 and 2 are opposite and
                    // the two triangles below share that diagonal.
                    const int da[4] = {0, 1, 1, 0};
                    const int db[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        int ijk[3];
                        ijk[axis] = level;
                        // The other two axes follow cyclically: for axis 1, a runs along z and b
                        // along x.
                        ijk[(axis + 1) % 3] = a + da[c];
                        ijk[(axis + 2) % 3] = b + db[c];
                        v[c] = id(ijk[0], ijk[1], ijk[2]);
                        p[c] = at(ijk[0], ijk[1], ijk[2]);
                    }
                    // The midpoint of the diagonal is the centre of the cell, so this vector
                    // points from the side into the cube. It makes region 0 the inner side
                    // whatever order the corners came in.
                    const Vec3D in = centre - (p[0] + p[2]) * 0.5;
                    Triangle(model, face++, 0, -1, v[0], v[1], v[2], p[0], p[1], p[2], in);
                    Triangle(model, face++, 0, -1, v[0], v[2], v[3], p[0], p[2], p[3], in);
                }
            }
        }
    }
    if (!withShells) return;
    // Starts far above the box's ids, which reach only 21^3 = 9261 for n = 20, so no shell shares
    // a vertex with the box.
    int vertex = 1000000;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            for (int k = 0; k < 10; ++k) {
                // The corners stay within 0.2 of the cell centre along each axis, so a shell spans
                // at most 0.3 to 0.7 of its cell and touches neither its neighbours nor the box.
                const Vec3D c = Vec3D(i + 0.5, j + 0.5, k + 0.5);
                const Vec3D q[4] = {c + Vec3D(0.2, 0.1, 0.05), c + Vec3D(-0.2, 0.1, -0.05),
                                    c + Vec3D(0.05, -0.2, 0.1), c + Vec3D(-0.05, 0.0, 0.2)};
                // The mean of the four corners lies inside the tetrahedron, so the vector from a
                // face's centre to it points inwards and puts -6 on the inner side.
                const Vec3D middle = (q[0] + q[1] + q[2] + q[3]) * 0.25;
                // Each triple leaves out one corner. The windings need not agree here, because
                // Triangle orients each face.
                const int tris[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
                for (const auto& t : tris) {
                    const Vec3D mid = (q[t[0]] + q[t[1]] + q[t[2]]) * (1.0 / 3.0);
                    Triangle(model, face++, -6, -2, vertex + t[0], vertex + t[1], vertex + t[2], q[t[0]], q[t[1]],
                             q[t[2]], middle - mid);
                }
                // Each shell takes four ids of its own, so the 1000 shells stay unconnected.
                vertex += 4;
            }
        }
    }
}

void BM_RebuildRegionsAgainstClassify(benchmark::State& state)
{
    const int kCells = static_cast<int>(state.range(0));
    double rebuild = 0.0;
    double classify = 0.0;
    for (auto _ : state) {
        SolidModel model;
        BoxWithShells(model, kCells, true);
        // The clock starts after the model is built. Each iteration builds a new one, so
        // RebuildRegions always meets the undecided outsides and not its own earlier result.
        auto start = Clock::now();
        const List<KTools::UPair<int>> created = model.RebuildRegions();
        rebuild += Seconds(start);
        benchmark::DoNotOptimize(created.Count());

        SolidModel box;
        BoxWithShells(box, kCells, false);
        KTools::SearchTreePoly tree;
        int polygon = 0;
        for (auto it = box.faces.Begin(); it.Valid(); it.Next()) {
            const List<int> loop = box.GetFaceVertices(it.Key());
            // Neighbouring faces insert their common vertices again, each time with the same id
            // and point.
            for (const int v : loop) tree.vertices.Insert(v, box.GetVertexPoint(v));
            tree.AddPolygon(polygon++, loop);
        }
        // Done before the clock starts, so the baseline is the cost of the queries alone.
        tree.Rebuild();
        start = Clock::now();
        // One query per unit cell, 1000 in all, from (0.7, 0.6, 0.55) to (9.7, 9.6, 9.55), so all
        // of them lie strictly inside the box. The count is passed to DoNotOptimize to keep the
        // calls from being dropped.
        int inside = 0;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                for (int k = 0; k < 10; ++k)
                    inside += tree.ClassifyPoint(Vec3D(i + 0.7, j + 0.6, k + 0.55), 0.0) ==
                              KTools::GeoSearchTree::PointType::Inside;
        classify += Seconds(start);
        benchmark::DoNotOptimize(inside);
    }
    // Both times are sums over all iterations, so the ratio needs no division by their number; the
    // millisecond counters below do.
    state.counters["ratio"] = rebuild / classify;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) +
                               " RebuildRegions / point classifications time ratio",
                           rebuild / classify, KelBench::AtMost(2.0));
    state.counters["rebuild_ms"] = 1e3 * rebuild / static_cast<double>(state.iterations());
    state.counters["classify_ms"] = 1e3 * classify / static_cast<double>(state.iterations());
}
// The box's sides cut into 1 x 1 and 20 x 20 cells (12 and 4800 triangles).
BENCHMARK(BM_RebuildRegionsAgainstClassify)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 10^5 faces on a square grid near the plane z = 0: plain triangles (two per cell of 224 x
// 224), or trimmed quadrilaterals (one per cell of 317 x 317) each on its own flat Bezier triangle
// covering it.
void BuildSheet(SolidModel& model, bool quads)
{
    // Two triangles in each of 224 x 224 cells make 100352 faces; 317 x 317 cells would make
    // 100489 quadrilaterals.
    const int kSide = quads ? 317 : 224;
    auto id = [kSide](int i, int j) { return 1 + i + (kSide + 1) * j; };
    // A very shallow bowl: the height grows from 0 at the origin to 0.02 at the far corner,
    // whatever the grid size.
    auto at = [kSide](double x, double y) { return Vec3D(x, y, 0.01 * (x * x + y * y) / (kSide * kSide)); };
    int face = 1;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            if (!quads) {
                // Both triangles contain the diagonal from (i, j) to (i + 1, j + 1) and run
                // counter-clockwise seen from above.
                const int a[3] = {id(i, j), id(i + 1, j), id(i + 1, j + 1)};
                const Vec3D pa[3] = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
                model.AddTriangle(face++, 1, 0, -1, a, pa, false);
                const int b[3] = {id(i, j), id(i + 1, j + 1), id(i, j + 1)};
                const Vec3D pb[3] = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
                model.AddTriangle(face++, 1, 0, -1, b, pb, false);
                continue;
            }
            // The Bezier triangle (i - 1, j + 3), (i - 1, j - 1), (i + 3, j - 1) covers the cell.
            const Vec3D corners[3] = {at(i - 1, j + 3), at(i - 1, j - 1), at(i + 3, j - 1)};
            const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
            const KTools::CubicBezSurf surface(corners, normals);
            const List<int> loop = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
            // The legs of the covering triangle are four cells long and meet at (i - 1, j - 1), so
            // one cell is 0.25 in each parameter: (i, j) is at (0.25, 0.25). The corner (0.5, 0.5)
            // has the sum 1 and so lies exactly on the third side. The order must match loop.
            const KTools::Vec2D params[4] = {{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.5}, {0.25, 0.5}};
            List<KTools::Vec2D> loopParams;
            List<KTools::BSpline3D> sides;
            // Each side with its curve in space, as faces cut by model intersection carry them.
            List<Msh3D::CartEdge> edges;
            for (int c = 0; c < 4; ++c) {
                loopParams.Append(params[c]);
                const KTools::Vec2D& p = params[c];
                const KTools::Vec2D& q = params[(c + 1) % 4];
                // The side in the parameter plane, a straight line with z unused. The last one
                // returns to corner 0 through the modulo.
                sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(p.x, p.y, 0), Vec3D(q.x, q.y, 0)}, false));
                // Evaluated on the face's own surface, so the ends of the space curve agree with
                // the parameters given for the same corners.
                const Vec3D a = surface.Evaluate(p.x, p.y);
                const Vec3D b = surface.Evaluate(q.x, q.y);
                // Inner control points at one and two thirds turn the cubic into a straight
                // segment run through at even speed.
                const Vec3D control[4] = {a, a + (b - a) * (1.0 / 3), a + (b - a) * (2.0 / 3), b};
                edges.Append(Msh3D::CartEdge(control));
            }
            const Msh3D::TrimmedFace geometry(face, surface, List<int>{loop[0], loop[1], loop[2]}, loop, sides,
                                              loopParams, List<int>{-1, -1, -1, -1}, 0, -1, edges);
            model.AddTrimmedFace(face++, 0, geometry);
            // Ends the sheet after exactly 100000 quadrilaterals, part way through a row. The
            // triangle branch continues before it gets here and fills its whole grid.
            if (face > 100000) return;
        }
    }
}

void CopyAgainstBuild(benchmark::State& state, bool quads)
{
    double build = 0.0;
    double copy = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        SolidModel model;
        // The build time includes making each face's geometry, which for quadrilaterals means the
        // surface, side curves and space edges as well as the insertion into the model.
        BuildSheet(model, quads);
        build += Seconds(start);
        start = Clock::now();
        const std::unique_ptr<SolidModel> copied = model.TriangulatedCopy();
        copy += Seconds(start);
        benchmark::DoNotOptimize(copied->faces.Count());
        state.counters["faces"] = model.faces.Count();
    }
    // Sums over the same iterations, so their quotient is the average cost of a copy relative to a
    // build.
    state.counters["ratio"] = copy / build;
    const std::string name = quads ? "BM_TriangulatedCopyTrimmedQuads" : "BM_TriangulatedCopyPlainTriangles";
    KelBench::ReportAtExit(name + " TriangulatedCopy / face-by-face build time ratio", copy / build,
                           KelBench::AtMost(3.0));
    state.counters["copy_ms"] = 1e3 * copy / static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1e3 * build / static_cast<double>(state.iterations());
}

void BM_TriangulatedCopyPlainTriangles(benchmark::State& state) { CopyAgainstBuild(state, false); }
BENCHMARK(BM_TriangulatedCopyPlainTriangles)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TriangulatedCopyTrimmedQuads(benchmark::State& state) { CopyAgainstBuild(state, true); }
BENCHMARK(BM_TriangulatedCopyTrimmedQuads)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
