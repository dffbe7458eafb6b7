/*
 * Settles how one vertex sits among the intersection curves ending around it: either it moves onto
 * the line between two nearby curve ends, or point tolerances in the registry are lowered. Faces
 * are added first, then their curves, then Reconstruct is called. Analyse merges the curve ends
 * into numbered points, classes these by distance from the vertex and plans the move.
 * IsConsistent, LimitSizes and DebugDump read the tables it leaves, so it must run before them. An
 * inconsistent layout takes precedence over a planned move. Curves are held by pointer and
 * rewritten in place.
 */
#include "msh3d/intersect/vertex_reconstruct.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <locale>

#include "ktools/base/except.hpp"

namespace Msh3D {

namespace {

double AngleBetween(const KTools::Vec3D& a, const KTools::Vec3D& b)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. A
    // NaN compares false against kAngleTolerance, so without the clamp such a pair would pass any
    // check.
    return std::acos(std::clamp(a.Normalized().Dot(b.Normalized()), -1.0, 1.0));
}

// The angle between two lines through one point, 0 to 90 degrees.
double LineAngle(const KTools::Vec3D& a, const KTools::Vec3D& b)
{
    // The absolute value drops the direction: (1,0,0) and (-1,0,0) give 0 here but pi in
    // AngleBetween. The result is in radians, as kAngleTolerance must be.
    return std::acos(std::min(std::fabs(a.Normalized().Dot(b.Normalized())), 1.0));
}

void WriteXYZ(std::ostream& out, const KTools::Vec3D& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

}  // namespace

// The tolerance scales the distance classes and size limits. Clearing enabled stops only the move;
// the analysis, the consistency check and the lowering of sizes still run.
VertexReconstruct::VertexReconstruct(int vertexId, double tolerance, bool enabled)
    : vertexId(vertexId), tolerance(tolerance), enabled(enabled)
{
}

// The triangle is kept as a pointer and read later by VertexPosition and DebugDump, so it must
// outlive them. It may be null.
void VertexReconstruct::AddFace(int faceId, const int vertexIds[3], int corner, const KTools::CubicBezSurf* triangle)
{
    FaceEntry entry;
    for (int i = 0; i < 3; ++i) entry.vertexIds[i] = vertexIds[i];
    entry.corner = corner;
    entry.triangle = triangle;
    faces.Insert(faceId, entry);
}

// The face must have been added before its curves. The pointer is stored because Reconstruct
// changes the curve's end point and spline through it.
void VertexReconstruct::AddCurve(int faceId, IntersectionCurve* curve)
{
    FaceEntry* entry = faces.Lookup(faceId);
    KEL_ASSERT(entry != nullptr && curve != nullptr);
    entry->curves.Append(curve);
}

// Limits are tested from the inside out. A distance equal to the tolerance is still kWithin, while
// one equal to farFactor * tolerance is already kFar.
int VertexReconstruct::ClassOf(double distance) const
{
    if (distance < nearFactor * tolerance) return kAtVertex;
    if (distance <= tolerance) return kWithin;
    if (distance < farFactor * tolerance) return kOutside;
    return kFar;
}

// Works by subtraction because numbers are handed out consecutively and points are only appended
// between clears. With points 7, 8 and 9, number 8 is index 1 and number 6 gives null. The first
// number need not be the same in each analysis, since Analyse does not reset the counter.
VertexReconstruct::Point* VertexReconstruct::PointOf(int number)
{
    if (points.Count() == 0) return nullptr;
    const int index = number - points[0].number;
    return index >= 0 && index < points.Count() ? &points[index] : nullptr;
}

const VertexReconstruct::Point* VertexReconstruct::PointOf(int number) const
{
    return const_cast<VertexReconstruct*>(this)->PointOf(number);
}

const VertexReconstruct::Curve* VertexReconstruct::CurveOf(int number) const
{
    if (curves.Count() == 0) return nullptr;
    const int index = number - curves[0].number;
    return index >= 0 && index < curves.Count() ? &curves[index] : nullptr;
}

// Measures the straight distance between a curve's ends, not its arc length: ends 2 and 8 apart
// give 0.5. Without curves the result is negative, a distance no pair of points can fall below.
double VertexReconstruct::MergeDistance() const
{
    double shortest = std::numeric_limits<double>::infinity();
    bool any = false;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        for (const IntersectionCurve* c : it.Value().curves) {
            shortest = std::min(shortest, (c->xyz.Evaluate(0.0) - c->xyz.Evaluate(1.0)).Length());
            any = true;
        }
    }
    return any ? 0.25 * shortest : -0.25;
}

// Takes the first point in insertion order that is close enough, not the nearest. That point keeps
// its original position, so merging does not average the ends.
int VertexReconstruct::FindOrAddPoint(const KTools::Vec3D& position, double mergeDistance)
{
    for (int i = 0; i < points.Count(); ++i) {
        if ((points[i].position - position).Length() < mergeDistance) return points[i].number;
    }
    Point point;
    point.number = nextPointNumber++;
    point.position = position;
    points.Append(point);
    return point.number;
}

// Reads the position from the first face in the table only; corner 1, for example, is control
// point 6. No face, a null triangle or a corner outside 0 to 2 gives a default vector.
KTools::Vec3D VertexReconstruct::VertexPosition() const
{
    auto it = faces.Begin();
    if (!it.Valid() || it.Value().triangle == nullptr) return KTools::Vec3D();
    static constexpr int kCornerPoint[3] = {0, 6, 9};
    const int corner = it.Value().corner;
    if (corner < 0 || corner > 2) return KTools::Vec3D();
    return it.Value().triangle->ControlPoint(kCornerPoint[corner]);
}

void VertexReconstruct::Analyse()
{
    points.Clear();
    curves.Clear();
    curvesToMove.Clear();
    endsToMove.Clear();
    // Curve ends closer than a quarter of the shortest curve are one point, but never ends
    // farther apart than the coincidence radius: two ends within the tolerance on either side
    // of the vertex (about one tolerance apart) are the very case the move is for, and a quarter
    // of a curve reaching beyond the far radius would fuse them.
    const double m = std::min(MergeDistance(), nearFactor * tolerance);

    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        for (IntersectionCurve* c : it.Value().curves) {
            const int a = FindOrAddPoint(c->xyz.Evaluate(0.0), m);
            const int b = FindOrAddPoint(c->xyz.Evaluate(1.0), m);
            // A curve joining the same two points in either direction counts as one, as when two
            // faces carry it. The record keeps the face and pointer met first.
            int found = -1;
            for (int i = 0; i < curves.Count(); ++i) {
                const Curve& k = curves[i];
                if ((k.points[0] == a && k.points[1] == b) || (k.points[0] == b && k.points[1] == a)) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                Curve curve;
                curve.number = nextCurveNumber++;
                curve.points[0] = a;
                curve.points[1] = b;
                curve.faceId = it.Key();
                curve.curve = c;
                curves.Append(curve);
                found = curves.Count() - 1;
            }
            const int number = curves[found].number;
            for (const int p : {a, b}) {
                Point& point = *PointOf(p);
                // A point has two curve slots: the first curve stays in slot 0 and later ones
                // overwrite slot 1. A curve met twice can fill both, which makes it its own
                // neighbour; IsConsistent skips that case.
                if (point.curves[0] == -1) {
                    point.curves[0] = number;
                } else {
                    point.curves[1] = number;
                }
            }
        }
    }

    const KTools::Vec3D v = VertexPosition();
    int atVertex = 0;
    int within = 0;
    for (Point& point : points) {
        point.distance = (point.position - v).Length();
        point.pointClass = ClassOf(point.distance);
        if (point.pointClass == kAtVertex) ++atVertex;
        if (point.pointClass == kWithin) ++within;
    }
    const auto classOf = [this](int number) { return PointOf(number)->pointClass; };

    move = false;
    if (enabled && atVertex == 0 && within == 2) {
        move = true;
        const Point* p = nullptr;
        const Point* q = nullptr;
        for (const Point& point : points) {
            if (point.pointClass != kWithin) continue;
            (p == nullptr ? p : q) = &point;
        }
        const KTools::Vec3D u = (q->position - p->position).Normalized();
        // Projects the vertex onto the line through the two points. With the vertex at (0,0) and
        // the points at (-4,3) and (4,3), u is (1,0), the dot product is 4 and the new position is
        // (0,3).
        newPosition = p->position + (v - p->position).Dot(u) * u;
        // This must run before the ends are swapped below: here points[0] is still the end at
        // parameter 0, which is what endsToMove records. A boundary curve cancels the move and may
        // leave the lists partly filled, so they count only while move is set.
        for (const Curve& curve : curves) {
            if (curve.curve->boundaryCurve) {
                move = false;
                break;
            }
            if (classOf(curve.points[0]) == kWithin) {
                curvesToMove.Append(curve.curve);
                endsToMove.Append(0);
            } else if (classOf(curve.points[1]) == kWithin) {
                curvesToMove.Append(curve.curve);
                endsToMove.Append(1);
            }
        }
    }

    // From here on points[0] is the end nearer the vertex, and neighbours[k] is the other curve at
    // points[k]. For a point with slots 5 and 6, curve 5 gets neighbour 6 and curve 6 gets 5.
    for (Curve& curve : curves) {
        if (PointOf(curve.points[1])->distance < PointOf(curve.points[0])->distance) {
            std::swap(curve.points[0], curve.points[1]);
        }
        curve.length = (PointOf(curve.points[0])->position - PointOf(curve.points[1])->position).Length();
        for (int k = 0; k < 2; ++k) {
            const Point& point = *PointOf(curve.points[k]);
            curve.neighbours[k] = point.curves[0] == curve.number ? point.curves[1] : point.curves[0];
        }
    }
}

bool VertexReconstruct::IsConsistent() const
{
    const KTools::Vec3D v = VertexPosition();
    const double x = tolerance;
    const auto cls = [this](int point) { return PointOf(point)->pointClass; };
    const auto at = [this](int point) -> const KTools::Vec3D& { return PointOf(point)->position; };

    // Every curve that ends within the tolerance must point at the vertex from its far end.
    for (const Point& p : points) {
        if (p.pointClass != kWithin) continue;
        for (const int slot : p.curves) {
            const Curve* found = CurveOf(slot);
            if (found == nullptr) continue;  // an empty slot (-1) holds no curve
            const Curve& curve = *found;
            const int o = curve.points[0] == p.number ? curve.points[1] : curve.points[0];
            if (cls(o) != kOutside && cls(o) != kFar) continue;
            if (AngleBetween(p.position - at(o), v - at(o)) > kAngleTolerance) return false;
        }
    }

    for (const Curve& c : curves) {
        // Only curves about as long as the tolerance are judged: with tolerance 1, lengths
        // strictly between 0.05 and 2.
        if (!(c.length > 0.05 * x && c.length < 2.0 * x)) continue;
        const bool bothAtVertex = cls(c.points[0]) == kAtVertex && cls(c.points[1]) == kAtVertex;
        const bool bothFar = cls(c.points[0]) == kFar && cls(c.points[1]) == kFar;
        if (!bothAtVertex && c.neighbours[1] >= 0 && !bothFar) {
            for (int k = 0; k < 2; ++k) {
                const int n = c.neighbours[k];
                const Curve* other = CurveOf(n);
                if (other == nullptr || n == c.number) continue;  // no neighbour there (-1), or c itself
                const Curve& neighbour = *other;
                if (cls(neighbour.points[0]) == kAtVertex || cls(neighbour.points[1]) == kAtVertex) continue;
                // The chain runs x, y, z: y is the end shared with the neighbour, x the other end
                // of c, z the neighbour's other end. If c is {4,5}, k is 1 and the neighbour is
                // {8,5}, then x is 4, y is 5 and z is 8.
                const int xi = c.points[1 - k];
                const int yi = c.points[k];
                const int zi = neighbour.points[k] == yi ? neighbour.points[1 - k] : neighbour.points[k];
                const int cx = cls(xi);
                const int cy = cls(yi);
                const int cz = cls(zi);
                const bool nearOrWithin = cz == kAtVertex || cz == kWithin;
                // Together these three tests excuse a chain whose points all lie within the
                // tolerance with at least one of them at the vertex. Three kWithin points are
                // still tested for a bend.
                if (cx == kAtVertex && (cy == kAtVertex || cy == kWithin) && nearOrWithin) continue;
                if (cx == kWithin && cy == kAtVertex && nearOrWithin) continue;
                if (cx == kWithin && cy == kWithin && cz == kAtVertex) continue;
                // The neighbour's far end must lie on the line of c.
                if (LineAngle(at(yi) - at(xi), at(zi) - at(xi)) > kAngleTolerance ||
                    LineAngle(at(yi) - at(zi), at(xi) - at(zi)) > kAngleTolerance) {
                    // One angle alone can miss a bend next to a long curve. For x (0,0), y (100,0)
                    // and z (100,1) the angle at x is about 0.6 degrees, but the one at z is about
                    // 89.4.
                    return false;
                }
            }
        }
        // A short curve with both ends in the ring just beyond the tolerance is inconsistent
        // whatever its direction.
        if (cls(c.points[0]) == kOutside && cls(c.points[1]) == kOutside) return false;
    }
    return true;
}

// Only ever asks the registry for a smaller tolerance, so a point that already has a tighter one
// keeps it.
void VertexReconstruct::LimitPointSize(PointRegistry& registry, const KTools::Vec3D& position, double size)
{
    const PointRegistry::Point found = registry.FindMoveOrAdd(position, size, true);
    if (size < found.tolerance) registry.SetTolerance(found.id, size, false);
}

double VertexReconstruct::LimitSizes(PointRegistry& registry) const
{
    const double x = tolerance;
    // Stays -1 when no point is kWithin, and then the floor below decides. With nearFactor *
    // tolerance at 0.1, point distances 0.6 and 0.8 and a touching curve of length 0.4, a becomes
    // 0.4 and r 0.1.
    double a = -1.0;
    for (const Point& point : points) {
        if (point.pointClass == kWithin && (a < 0.0 || point.distance < a)) a = point.distance;
    }
    for (const Curve& curve : curves) {
        if (PointOf(curve.points[0])->pointClass == kWithin || PointOf(curve.points[1])->pointClass == kWithin) {
            a = std::min(a, curve.length);
        }
    }
    const double r = 0.25 * std::max(nearFactor * x, a);

    const KTools::List<int> group = registry.GroupMembers(vertexId);
    if (group.Count() > 1) {
        // The spacing is taken from the first two group members. With d at 0.8 and r at 0.1 the
        // group is split with size 0.2.
        const double d = (registry.GetPoint(group[0]).position - registry.GetPoint(group[1]).position).Length();
        if (r < d) registry.Ungroup(group, 0.25 * d);
    }

    for (const Point& point : points) {
        if (point.pointClass == kWithin) LimitPointSize(registry, point.position, r);
    }
    for (const Curve& curve : curves) {
        // Short curves have both ends limited, even an end beyond the tolerance. Testing points[0]
        // is enough because Analyse made it the nearer end.
        if (curve.length <= x && PointOf(curve.points[0])->pointClass != kFar) {
            LimitPointSize(registry, PointOf(curve.points[0])->position, r);
            LimitPointSize(registry, PointOf(curve.points[1])->position, r);
        }
    }

    // An unregistered vertex has no size to lower.
    const PointRegistry::Point own = registry.GetPoint(vertexId);
    if (own.id >= 0 && r < own.tolerance) registry.SetTolerance(vertexId, r, false);
    return r;
}

void VertexReconstruct::Reconstruct(PointRegistry& registry)
{
    Analyse();
    if (dump) DebugDump(std::cout);
    if (!IsConsistent()) {
        LimitSizes(registry);
        return;
    }
    if (!move) return;

    // The tables of Analyse are not updated by the move and still describe the positions before
    // it.
    registry.MovePoint(vertexId, newPosition, false);
    for (int i = 0; i < curvesToMove.Count(); ++i) {
        IntersectionCurve* curve = curvesToMove[i];
        const int end = endsToMove[i];
        curve->endPoints[end] = newPosition;
        // The spline is rebuilt from one sample per span boundary in parameter, with only the
        // moved end replaced. For n = 4 and end 0 the samples are the new position, then the old
        // curve at 0.25, 0.5, 0.75 and 1.
        const int n = curve->xyz.SpanCount();
        KTools::List<KTools::Vec3D> samples;
        for (int j = 0; j <= n; ++j) {
            const bool replaced = (end == 0 && j == 0) || (end == 1 && j == n);
            samples.Append(replaced ? newPosition : curve->xyz.Evaluate(static_cast<double>(j) / n));
        }
        curve->xyz = KTools::BSpline3D(samples, true);
    }
}

void VertexReconstruct::DebugDump(std::ostream& out) const
{
    // The classic locale keeps the decimal point and leaves out digit grouping, and 17 digits let
    // a double be read back exactly. Both settings are put back at the end because the stream is
    // the caller's.
    const std::locale savedLocale = out.imbue(std::locale::classic());
    const std::streamsize savedPrecision = out.precision(17);
    // Indexed by pointClass, so the letters must stay in the order of the class constants' values.
    static constexpr char kClassLetter[5] = {'U', 'Z', 'W', 'N', 'F'};

    for (const Point& point : points) {
        out << "v ";
        WriteXYZ(out, point.position);
        out << '\n' << "t ";
        WriteXYZ(out, point.position);
        const bool known = point.pointClass >= 0 && point.pointClass <= 4;
        out << ' ' << point.number << (known ? kClassLetter[point.pointClass] : 'U') << '\n';
    }
    for (const Curve& curve : curves) {
        const KTools::Vec3D& p0 = PointOf(curve.points[0])->position;
        const KTools::Vec3D& p1 = PointOf(curve.points[1])->position;
        out << "e ";
        WriteXYZ(out, p0);
        out << ' ';
        WriteXYZ(out, p1);
        out << '\n' << "t ";
        // The label sits midway between the two end points, which need not be on the curve itself.
        WriteXYZ(out, 0.5 * (p0 + p1));
        out << ' ' << curve.number << '\n';
    }
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf* triangle = it.Value().triangle;
        if (triangle == nullptr) continue;
        triangle->WriteEdges(out, 3);
        out << "t ";
        WriteXYZ(out, triangle->Evaluate(0.3333, 0.3333));
        out << ' ' << it.Key() << '\n';
    }
    out << "a Recon_" << vertexId << '\n' << "f\n";
    out.precision(savedPrecision);
    out.imbue(savedLocale);
}

}  // namespace Msh3D
