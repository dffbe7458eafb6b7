/*
 * Describes each crack outline once, as a counter-clockwise chain of lines and arcs from Pieces,
 * and derives the boundary points, edge points and front segments from that chain. BoundaryPoints
 * comes first because it computes segment_counts afresh; the other calls reuse the stored counts,
 * so their vertex numbers match the boundary. BoundaryEdgePoints and BuildFront sample each edge
 * at the same thirds, which keeps mesh edges and front curves on the same points.
 */
#include "flaws/shapes/long_crack.hpp"

#include <cmath>
#include <numbers>

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

OutlinePiece Line(const Vec3D& from, const Vec3D& to, int count, const Vec3D& direction)
{
    OutlinePiece p;
    p.start = from;
    // Divides by count, which must therefore be at least 1.
    p.step = (to - from) * (1.0 / count);
    p.direction = direction;
    p.count = count;
    return p;
}

OutlinePiece Arc(const Vec3D& centre, double radius, double angle0, double dAngle, int count)
{
    OutlinePiece p;
    p.arc = true;
    p.centre = centre;
    p.radius = radius;
    p.angle0 = angle0;
    p.dAngle = dAngle;
    p.count = count;
    return p;
}

Vec3D Radial(double t) { return Vec3D(std::cos(t), std::sin(t), 0.0); }

}  // namespace

Vec3D OutlinePiece::Point(double i) const
{
    // i counts edges and may be fractional: 2 is the third vertex of the piece, and 2 + 1/3 lies a
    // third of the way along its third edge. On an arc that is a third of the angle, so the point
    // stays on the circle.
    if (!arc) return start + step * i;
    return centre + Radial(angle0 + i * dAngle) * radius;
}

List<Vec2D> ElongatedCrack::BoundaryPoints()
{
    List<Vec2D> outline;
    const List<OutlinePiece> pieces = Pieces(true);
    for (const OutlinePiece& p : pieces)
        for (int i = 0; i < p.count; ++i) {
            // A piece's end point is left out because the next piece starts there.
            const Vec3D q = p.Point(i);
            outline.Append(Vec2D(q.x, q.y));
        }
    if (outline.Count() > 0) outline.Append(outline[0]);
    return outline;
}

void ElongatedCrack::DefaultMeshParams(KTools::PlanarMesh& mesh) const
{
    mesh.boundaryGapFactor = 0.75;
    mesh.cellSizeFactor = 1.6;
}

MeshBasedParamFlaw::EdgePointTable ElongatedCrack::BoundaryEdgePoints(int n)
{
    EdgePointTable table;
    int id = 0;
    for (const OutlinePiece& p : Pieces(false))
        for (int i = 0; i < p.count; ++i, ++id) {
            // With n = 34 the entries run from (0, 1) to (32, 33); edge 33 would join the last
            // vertex to vertex 0.
            if (id >= n - 1) continue;  // the closing edge stays straight
            table.Insert(UPair<int>{id, id + 1}, List<Vec3D>{p.Point(i + 1.0 / 3.0), p.Point(i + 2.0 / 3.0)});
        }
    return table;
}

List<List<FrontGeomSegment>> ElongatedCrack::BuildFront(int)
{
    // Directions: a line's own, the radial direction on an arc; each segment starts with the
    // direction the one before ended with.
    const List<OutlinePiece> pieces = Pieces(false);
    List<FrontGeomSegment> segments;
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    bool first = true;
    Vec3D previous;
    for (int k = 0; k < FrontPieces() && k < pieces.Count(); ++k) {
        const OutlinePiece& p = pieces[k];
        for (int i = 0; i < p.count; ++i) {
            Vec3D points[4], directions[4];
            for (int j = 0; j < 4; ++j) {
                points[j] = p.Point(i + j / 3.0);
                directions[j] = p.arc ? Radial(p.angle0 + (i + j / 3.0) * p.dAngle) : p.direction;
            }
            // Lines and arcs of the front meet tangentially, so the two directions at a joint
            // agree up to rounding; copying the earlier one makes them exactly equal.
            if (!first) directions[0] = previous;
            first = false;
            previous = directions[3];
            segments.Append(FrontGeomSegment(points, directions, noDraft, true));
        }
    }
    List<List<FrontGeomSegment>> front;
    front.Append(segments);
    return front;
}

// --- LongCrack ---------------------------------------------------------------------------------

LongCrack::LongCrack(const List<double>& dimensions, const TemplateParams& templates)
    : ElongatedCrack(4, dimensions, templates)
{
}

double LongCrack::CharLength() const { return params.Count() > 2 ? 0.1 * params[2] : -1.0; }
double LongCrack::DefaultTemplateRadius() const { return CharLength(); }

List<OutlinePiece> LongCrack::Pieces(bool recount)
{
    List<OutlinePiece> pieces;
    if (params.Count() < 3) return pieces;
    const double a = params[0], b = params[1], r = params[2];
    if (a <= 0.0 || b <= 0.0 || r <= 0.0) return pieces;
    if (recount || segment_counts.Count() != 6) {
        // Edges of the right side, right corner, top, left corner, left side and bottom. Opposite
        // pieces double together and the thresholds accumulate: a = 20, b = 2, r = 1 passes both
        // tests on a, so top and bottom get 10 * 2 * 2 = 40 edges before division_factor.
        int c[6] = {2, 5, 10, 5, 2, 10};
        if (a / b >= 10 || a / r >= 10) c[2] *= 2, c[5] *= 2;
        if (a / b >= 20 || a / r >= 20) c[2] *= 2, c[5] *= 2;
        if (b / r >= 5) c[0] *= 2, c[4] *= 2;
        if (b / r >= 10) c[0] *= 2, c[4] *= 2;
        if (b / a >= 1) c[0] *= 2, c[4] *= 2;
        if (b / a >= 2) c[0] *= 2, c[4] *= 2;
        segment_counts.Clear();
        for (const int k : c) segment_counts.Append(k * division_factor);
    }
    const List<int>& c = segment_counts;
    // The outline runs from y = -e at the bottom to y = r at the top, b in total. q comes from
    // c[1] but also steps the left corner, so c[3] must stay equal to c[1].
    const double h = a / 2, e = b - r, q = (kPi / 2) / c[1];
    pieces.Append(Line(Vec3D(h, -e, 0), Vec3D(h, 0, 0), c[0], Vec3D(1, 0, 0)));
    pieces.Append(Arc(Vec3D(h - r, 0, 0), r, 0.0, q, c[1]));
    pieces.Append(Line(Vec3D(h - r, r, 0), Vec3D(-(h - r), r, 0), c[2], Vec3D(0, 1, 0)));
    pieces.Append(Arc(Vec3D(-(h - r), 0, 0), r, kPi / 2, q, c[3]));
    pieces.Append(Line(Vec3D(-h, 0, 0), Vec3D(-h, -e, 0), c[4], Vec3D(-1, 0, 0)));
    pieces.Append(Line(Vec3D(-h, -e, 0), Vec3D(h, -e, 0), c[5], Vec3D(0, -1, 0)));
    return pieces;
}

// Reads segment_counts as they stand, so Pieces must have filled them for the current dimensions.
List<int> LongCrack::FrontVertexIds()
{
    List<int> ids;
    int total = 0, front = 0;
    for (int k = 0; k < segment_counts.Count(); ++k) {
        total += segment_counts[k];
        if (k < 5) front += segment_counts[k];
    }
    boundary_count = total;
    // An open front has one vertex more than edges: counts 2, 5, 10, 5, 2, 10 give front = 24 and
    // ids 0 to 24, with boundary_count 34.
    for (int i = 0; i <= front; ++i) ids.Append(i);
    return ids;
}

// --- ELongCrack --------------------------------------------------------------------------------

ELongCrack::ELongCrack(const List<double>& dimensions, const TemplateParams& templates)
    : ElongatedCrack(6, dimensions, templates)
{
}

double ELongCrack::CharLength() const { return params.Count() > 1 ? 0.1 * params[1] : -1.0; }
double ELongCrack::DefaultTemplateRadius() const { return CharLength(); }

List<OutlinePiece> ELongCrack::Pieces(bool recount)
{
    List<OutlinePiece> pieces;
    if (params.Count() < 2) return pieces;
    const double a = params[0], r = params[1];
    if (a <= 0.0 || r <= 0.0) return pieces;
    if (recount || segment_counts.Count() != 4) {
        int c[4] = {10, 10, 10, 10};
        if (a / r >= 10) c[1] *= 2, c[3] *= 2;
        if (a / r >= 20) c[1] *= 2, c[3] *= 2;
        segment_counts.Clear();
        for (const int k : c) segment_counts.Append(k * division_factor);
    }
    const List<int>& c = segment_counts;
    // The right arc starts at its lowest point, 3 pi / 2, and sweeps half a turn to its top. d
    // also steps the left arc, so c[2] must equal c[0].
    const double g = a / 2 - r, d = kPi / c[0];
    pieces.Append(Arc(Vec3D(g, 0, 0), r, 3 * kPi / 2, d, c[0]));
    pieces.Append(Line(Vec3D(g, r, 0), Vec3D(-g, r, 0), c[1], Vec3D(0, 1, 0)));
    pieces.Append(Arc(Vec3D(-g, 0, 0), r, kPi / 2, d, c[2]));
    pieces.Append(Line(Vec3D(-g, -r, 0), Vec3D(g, -r, 0), c[3], Vec3D(0, -1, 0)));
    return pieces;
}

List<int> ELongCrack::FrontVertexIds()
{
    int total = 0;
    for (const int k : segment_counts) total += k;
    boundary_count = total;
    List<int> ids;
    for (int i = 0; i < total; ++i) ids.Append(i);
    // Repeating vertex 0 marks the front as closed: counts 10, 40, 10, 40 give 0 to 99, then 0.
    ids.Append(0);
    return ids;
}
