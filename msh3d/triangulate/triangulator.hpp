#pragma once
// The face triangulators: one closed loop of boundary vertices becomes triangles that use those
// vertices only (no point is ever added). Msh3D::Triangulator runs the advancing front with edge
// swaps; the concrete classes answer its geometric questions for a loop in a plane
// (Triangulator2D) or in space judged against the loop's mean plane (Triangulator3D).
// Failure is an empty triangle list, never an exception. Objects are made by value and used for
// one call or a few; the debug stream, when attached, is owned and closed by the triangulator.
#include <cstdint>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/heap.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/debug_log_file.hpp"

namespace Msh3D {

class Triangulator {
public:
    /// An edge of a run. Front edges are directed: the region still to be triangulated lies to
    /// their left (about the face normal).
    struct Edge {
        int index = 0;
        int startUse = 0;  ///< vertex use at its start
        int endUse = 0;    ///< vertex use at its end
        double length = 0.0;
    };
    /// One appearance of a vertex on the current front.
    struct VertUse {
        int vertex = 0;
        int previous = 0;  ///< previous vertex on the front
        int next = 0;      ///< next vertex on the front
        int arriving = 0;  ///< front edge that arrives at this use
        int leaving = 0;   ///< front edge that leaves it
    };
    /// Two vertex indices, the smaller first.
    struct EdgeKey {
        int first = 0;
        int second = 0;

        EdgeKey() = default;
        EdgeKey(int a, int b) : first(a < b ? a : b), second(a < b ? b : a) {}
        /// a x 65536 + b in 32 bits, which the table then scrambles like an int key.
        std::int32_t HashCode() const
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(first) * 65536u +
                                             static_cast<std::uint32_t>(second));
        }
        bool operator==(const EdgeKey&) const = default;
    };
    /// An edge of the finished triangulation and the (up to) two triangles beside it.
    struct EdgeTriangles {
        int first = 0;   ///< the edge's vertices as the first triangle lists them
        int second = 0;
        int triangleA = 0;
        int triangleB = -1;  ///< -1 while there is none
        int sideA = 0;       ///< side k runs from vertex k to vertex k + 1 mod 3
        int sideB = -1;
    };
    /// The front heap: edge indices, shortest edge first.
    class EdgeHeapClass : public KTools::Heap<int> {
    public:
        EdgeHeapClass() : KTools::Heap<int>(100) {}
        void SetEdges(const KTools::List<Edge>* edges) { edges_ = edges; }
        int Compare(const int& a, const int& b) override;

    private:
        const KTools::List<Edge>* edges_ = nullptr;
    };

    Triangulator() = default;
    Triangulator(const Triangulator&) = delete;
    Triangulator& operator=(const Triangulator&) = delete;

    /// Hands a debug file to the triangulator, which writes its snapshots to it and closes it
    /// when destroyed. A file that failed to open is kept but nothing is written.
    void AttachDebugStream(std::unique_ptr<DebugLogFile> stream) { debug_ = std::move(stream); }
    bool HasDebugStream() const { return debug_ != nullptr && debug_->Handle() != nullptr; }

    /// The triangles of the last run (three vertex indices, counter-clockwise about the normal).
    const KTools::List<KTools::UTriple<int>>& Triangles() const { return triangles_; }
    const KTools::List<Edge>& Edges() const { return edges_; }
    const KTools::List<VertUse>& VertUses() const { return vertUses_; }
    double Tolerance() const { return tolerance_; }

    // The geometric questions of the front triangulation; a, b, c are vertex indices (negative
    // ones count from the end), the base edge is a to b and c the candidate third vertex.
    virtual bool RejectTriangle(int a, int b, int c) = 0;
    virtual bool RejectClosingTriangle(int a, int b, int c) = 0;
    virtual bool RejectSwappedTriangle(int a, int b, int c) = 0;
    virtual double Quality(const KTools::UTriple<int>& t) = 0;
    virtual double TwiceArea(int a, int b, int c) = 0;
    /// The angle at b between the legs to a and to c.
    virtual double Angle(int a, int b, int c) = 0;
    virtual double Distance(int a, int b) = 0;
    virtual void DebugDump(const KTools::String& label) { (void)label; }

    /// The whole front triangulation of the loop 0, 1, ..., n - 1 (counter-clockwise); a copy of
    /// the triangles, empty on failure. The concrete class has filled its points, normal and
    /// crossing bounds.
    KTools::List<KTools::UTriple<int>> TriangulateLoop(int n, double tolerance);
    /// The new triangle's effect on the front: useA and useB are the uses at the start and end
    /// of its base edge, useC the use of its third vertex.
    void UpdateFront(int triangle, int useA, int useB, int useC);
    /// Takes a use out of the vertex's list; a vertex without uses leaves the table.
    void RemoveVertUse(int vertex, int use);
    /// Makes at most one improving edge swap; true when it made one.
    bool SwapPass();
    bool SwapImproves(const EdgeTriangles& record, double q1, double q2);
    KTools::UPair<KTools::UTriple<int>> SwappedTriangles(const EdgeTriangles& record) const;

protected:
    ~Triangulator() = default;

    /// The angle whose half-area is h and leg dot product d (the interior angle in (0, pi) for a
    /// positive triple).
    static double AngleFrom(double h, double d);
    /// The law-of-sines sines (sA, sB, sC) of a positively oriented triangle; false otherwise.
    bool TriangleSines(const KTools::UTriple<int>& t, double sines[3]);
    /// The debug file, or null when none is attached or it failed to open.
    std::FILE* DebugFile() const { return debug_ != nullptr ? debug_->Handle() : nullptr; }

    KTools::List<KTools::UTriple<int>> triangles_;
    KTools::List<Edge> edges_;
    KTools::Dict<EdgeKey, int> edgeIndex_;
    KTools::List<VertUse> vertUses_;
    KTools::Dict<int, KTools::List<int>> usesByVertex_;
    EdgeHeapClass frontHeap_;
    KTools::Dict<EdgeKey, EdgeTriangles> swapTable_;
    std::unique_ptr<DebugLogFile> debug_;
    double tolerance_ = 0.0;
    double toleranceSquared_ = 0.0;
    double lowerBound_ = 0.0;
    double upperBound_ = 1.0;

private:
    struct Candidate {
        double angle = 0.0;
        int order = 0;  ///< visiting order
        int use = 0;
    };
    KTools::List<Candidate> candidates_;  ///< scratch of the candidate choice

    // The swap phase changes two triangles per pass; the qualities and the verdicts of
    // SwapImproves of every other pair stay valid, so each pass recomputes only what a swap
    // touched. A verdict is kept per (first triangle, side) with the versions it was made for.
    struct SwapVerdict {
        int triangleB = -1;
        int sideB = -1;
        int versionA = -1;
        int versionB = -1;
        bool improves = false;
    };
    KTools::List<double> qualities_;
    KTools::List<int> versions_;
    KTools::List<SwapVerdict> verdicts_;

    int AddFrontEdge(int startUse, int endUse);
    /// Whether f and g both lie clearly inside the front's wedge at the use's vertex.
    bool InsideWedge(const VertUse& use, int f, int g);
    void RemoveFrontEdge(int a, int b);
};

/// Triangulates a loop of points of a plane (in practice parameter coordinates).
class Triangulator2D : public Triangulator {
public:
    KTools::List<KTools::UTriple<int>> Triangulate(const KTools::List<KTools::Vec2D>& points);

    bool RejectTriangle(int a, int b, int c) override;
    bool RejectClosingTriangle(int, int, int) override { return false; }
    bool RejectSwappedTriangle(int, int, int) override { return false; }
    double Quality(const KTools::UTriple<int>& t) override;
    double TwiceArea(int a, int b, int c) override;
    double Angle(int a, int b, int c) override;
    double Distance(int a, int b) override;

    const KTools::List<KTools::Vec2D>& Points() const { return points_; }

protected:
    KTools::List<KTools::Vec2D> points_;
};

/// Triangulates a loop of points in space, judging its triangles against the loop's mean plane.
class Triangulator3D : public Triangulator {
public:
    KTools::List<KTools::UTriple<int>> Triangulate(const KTools::List<KTools::Vec3D>& points);

    /// Whether segment p1-p2 crosses segment p3-p4 as seen along the unit vector normal; bounded
    /// uses the triangulator's open parameter bounds instead of [0, 1].
    bool SegmentsCross(const KTools::Vec3D& p1, const KTools::Vec3D& p2, const KTools::Vec3D& p3,
                       const KTools::Vec3D& p4, const KTools::Vec3D& normal, bool bounded) const;
    /// The unit normal of a closed polygon by Newell's method (zero when the sum vanishes).
    static KTools::Vec3D PolygonNormal(const KTools::List<KTools::Vec3D>& points);

    bool RejectTriangle(int a, int b, int c) override;
    bool RejectClosingTriangle(int, int, int) override { return false; }
    bool RejectSwappedTriangle(int, int, int) override { return false; }
    double Quality(const KTools::UTriple<int>& t) override;
    double TwiceArea(int a, int b, int c) override;
    double Angle(int a, int b, int c) override;
    double Distance(int a, int b) override;
    void DebugDump(const KTools::String& label) override;

    const KTools::List<KTools::Vec3D>& Points() const { return points_; }
    const KTools::Vec3D& Normal() const { return normal_; }

    /// The extent of a point set in the face frame: in-plane box (x, y) and height h along
    /// the face normal.
    struct SpanBox {
        double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0, h0 = 0.0, h1 = 0.0;
    };
    SpanBox SpanOf(const KTools::Vec3D* points, int count) const;
    /// False only when no segment of the one set can cross a segment of the other as
    /// SegmentsCross judges along the face normal: a crossing needs the closest points' offset
    /// nearly along the normal (or below 10 x tolerance), so the in-plane gap of the boxes
    /// stays below 0.7727 x the height difference; the test allows 0.78.
    bool MayCross(const SpanBox& a, const SpanBox& b) const;

protected:
    /// Writes a point as "x y z".
    static void WritePoint(std::FILE* file, const KTools::Vec3D& p);
    /// Fills the parameter bounds and runs the front triangulation with tolerance factor x D.
    KTools::List<KTools::UTriple<int>> RunLoop(double factor, double lower, double upper);

    KTools::List<KTools::Vec3D> points_;
    KTools::Vec3D normal_;
    KTools::Vec3D frameX_;  ///< in-plane axes of the face frame (zero without a normal)
    KTools::Vec3D frameY_;
    double slack_ = 0.0;    ///< rounding allowance of the frame coordinates
    KTools::List<KTools::Vec3D> frameCoords_;  ///< (x, y, h) of every point in the face frame

private:
    SpanBox SpanOfVertices(int a, int b) const;
};

/// The diagonal of the axis-aligned bounding box of the points (0 for none).
double BoxDiagonal(const KTools::List<KTools::Vec2D>& points);
double BoxDiagonal(const KTools::List<KTools::Vec3D>& points);

}  // namespace Msh3D
