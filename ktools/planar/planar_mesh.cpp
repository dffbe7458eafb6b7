// Planar triangulator: input, boundary loops, the driver and the debug drawing.
#include "ktools/planar/planar_mesh.hpp"

#include <climits>
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/planar/planar_edge_index.hpp"

namespace KTools {

namespace {

constexpr int kInitialQueueSize = 100;

}  // namespace

PlanarMesh::PlanarMesh() : edgeQueue_(kInitialQueueSize), candidateQueue_(kInitialQueueSize) {}

PlanarMesh::~PlanarMesh() = default;

void PlanarMesh::AddVertex(int id, const Vec2D& position)
{
    Vertex vertex;
    vertex.id = id;
    vertex.position = position;
    vertices_.Insert(id, vertex);
    if (id >= nextVertexId_) {
        if (id == INT_MAX)
            vertexIdsExhausted_ = true;
        else
            nextVertexId_ = id + 1;
    }
}

void PlanarMesh::AddEdge(int first, int second) { boundaryEdges_.Append(UPair<int>{first, second}); }

List<int> PlanarMesh::VertexIds() const
{
    List<int> ids(vertices_.Count());
    for (auto it = vertices_.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

List<List<int>> PlanarMesh::BoundaryLoops() const
{
    List<List<int>> loops;
    if (boundaryEdges_.Count() < 3 || vertices_.Count() < 3) return loops;

    // Successor of each edge's first vertex; a later edge from the same vertex replaces an
    // earlier one. Both ends must be vertices of the table.
    Dict<int, int> successor;
    for (const UPair<int>& edge : boundaryEdges_) {
        if (edge.first == edge.second) return loops;
        if (!vertices_.Contains(edge.first) || !vertices_.Contains(edge.second)) return loops;
        successor.Insert(edge.first, edge.second);
    }

    Set<int> onLoop;  // every vertex placed on a loop so far: each gets one front use
    int counterClockwise = 0;
    while (successor.Count() > 0) {
        const int start = successor.Begin().Key();
        List<int> loop;
        loop.Append(start);
        onLoop.Insert(start);
        double orientationSum = 0.0;
        int current = start;
        for (;;) {
            const int* next = successor.Lookup(current);
            if (next == nullptr) return List<List<int>>();  // open chain
            const int following = *next;
            successor.Remove(current);
            const Vec2D& p1 = vertices_.Lookup(current)->position;
            const Vec2D& p2 = vertices_.Lookup(following)->position;
            orientationSum += (p2.x - p1.x) * (p1.y + p2.y);
            if (following == start) break;
            if (!onLoop.Insert(following)) return List<List<int>>();  // vertex on two loops
            loop.Append(following);
            current = following;
        }
        // A negative sum is a counter-clockwise loop: the outer boundary.
        if (orientationSum < 0.0 && ++counterClockwise > 1) return List<List<int>>();
        loops.Append(std::move(loop));
    }
    if (counterClockwise != 1) return List<List<int>>();
    return loops;
}

List<PlanarMesh::Triangle> PlanarMesh::Triangulate()
{
    if (triangulated_) return triangles_;
    triangulated_ = true;

    const List<List<int>> loops = BoundaryLoops();
    if (loops.Count() == 0) return triangles_;
    // A corner at infinity (or at no place at all) makes no triangle, and an interior point
    // there cannot be placed: such input is refused whole, as an invalid boundary is.
    for (auto it = vertices_.Begin(); it.Valid(); it.Next()) {
        const Vec2D& p = it.Value().position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return triangles_;
    }

    if (refine)
        AddInteriorPoints();
    else
        searchAllVertices = true;

    if (!Advance(loops)) {
        Logger::Instance().Warning("%s", Translate("Error during triangulation"));
        triangles_.Clear();
        triangleSlots_.Clear();
    }

    if (refine) Smooth();
    return triangles_;
}

void PlanarMesh::CountStep()
{
    ++stepCount_;
    if (debugDump && stepCount_ > debugFromStep) {
        WriteFrontDebug(std::cout, false);
        WriteTrianglesDebug(std::cout, true);
    }
}

namespace {

// Drawing commands are read by tools that expect "C" numbers whatever the user's locale.
std::ostringstream DebugStream()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    return text;
}

void WritePoint(std::ostream& text, const Vec2D& p) { text << p.x << ' ' << p.y; }

void WriteClosing(std::ostream& text, int stepCount)
{
    text << "a " << stepCount << '\n' << "f\n";
}

}  // namespace

void PlanarMesh::WriteFrontDebug(std::ostream& out, bool closing) const
{
    std::ostringstream text = DebugStream();
    for (auto it = frontEdges_.Begin(); it.Valid(); it.Next()) {
        const FrontEdge& edge = it.Value();
        text << "e ";
        WritePoint(text, edge.startPoint);
        text << " 0 ";
        WritePoint(text, edge.endPoint);
        text << " 0\n";
        text << "v ";
        WritePoint(text, edge.startPoint);
        text << " 0 \n";
        text << "t ";
        WritePoint(text, edge.startPoint);
        text << " 0 " << edge.startUse << '\n';
        text << "t ";
        WritePoint(text, edge.midpoint);
        text << " 0 " << edge.id << '\n';
    }
    for (auto it = vertices_.Begin(); it.Valid(); it.Next()) {
        text << "v ";
        WritePoint(text, it.Value().position);
        text << " 0\n";
    }
    if (closing) WriteClosing(text, stepCount_);
    out << text.str();
}

void PlanarMesh::WriteTrianglesDebug(std::ostream& out, bool closing) const
{
    std::ostringstream text = DebugStream();
    for (int i = 0; i < triangles_.Count(); ++i) {
        Vec2D corner[3];
        for (int j = 0; j < 3; ++j) {
            const Vertex* vertex = vertices_.Lookup(triangles_[i].ids[j]);
            if (vertex != nullptr) corner[j] = vertex->position;
        }
        for (int j = 0; j < 3; ++j) {
            text << "e ";
            WritePoint(text, corner[j]);
            text << " 0 ";
            WritePoint(text, corner[(j + 1) % 3]);
            text << " 0\n";
        }
        text << "p 3 ";
        for (int j = 0; j < 3; ++j) {
            WritePoint(text, corner[j]);
            text << " 0 ";
        }
        text << '\n';
        const Vec2D centroid((corner[0].x + corner[1].x + corner[2].x) / 3.0,
                             (corner[0].y + corner[1].y + corner[2].y) / 3.0);
        text << "t ";
        WritePoint(text, centroid);
        text << " 0 " << i << '\n';
    }
    if (closing) WriteClosing(text, stepCount_);
    out << text.str();
}

}  // namespace KTools
