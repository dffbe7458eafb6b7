// Geometric predicates of the volume mesher: a new element's faces against the front.
#include <algorithm>
#include <cmath>
#include <vector>

#include "msh3d/volume/volume_mesh.hpp"

namespace Msh3D {

namespace {

KTools::Vec3D Unit(const KTools::Vec3D& v)
{
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : KTools::Vec3D();
}

// cos(phi/2) of the direction d in the frame (e1, w), signed by the side of w.
double Code(const KTools::Vec3D& d, const KTools::Vec3D& e1, const KTools::Vec3D& w)
{
    // Only the direction of d counts. Along e1 the code is 1, along w about 0.71 and opposite e1
    // it is 0, provided e1 and w are perpendicular unit vectors.
    const KTools::Vec3D u = Unit(d);
    return VolumeMesh::HalfAngleCode(KTools::Vec3D(1, 0, 0), KTools::Vec3D(u.Dot(e1), u.Dot(w), 0));
}

// The frame of the angle at corner vi between the edges to `next` and `prev`, seen along n:
// e1 along the edge to next, w across it, and the code of the edge to prev. A point is inside
// the angle when its direction's code passes that one.
struct CornerFrame {
    KTools::Vec3D e1;
    KTools::Vec3D w;
    // For a right-angled corner the limit is about 0.71. A direction at 45 degrees has code 0.92
    // and is inside, one at 135 degrees has 0.38 and is outside, and those on the far side of e1
    // are negative.
    double limit = 0.0;
};

// The frame from the unit directions along the corner's two edges, to next and to prev.
CornerFrame FrameOfUnits(const KTools::Vec3D& toNext, const KTools::Vec3D& toPrev, const KTools::Vec3D& n)
{
    CornerFrame f;
    f.e1 = toNext;
    // n must be the normal that matches the triangle's winding, since only then does w point into
    // the triangle.
    f.w = Unit(n.Cross(f.e1));
    f.limit = VolumeMesh::HalfAngleCode(KTools::Vec3D(1, 0, 0), KTools::Vec3D(toPrev.Dot(f.e1), toPrev.Dot(f.w), 0));
    return f;
}

CornerFrame FrameAt(const KTools::Vec3D& vi, const KTools::Vec3D& next, const KTools::Vec3D& prev,
                    const KTools::Vec3D& n)
{
    return FrameOfUnits(Unit(next - vi), Unit(prev - vi), n);
}

// The three edges' directions of a triangle, as Face::edgeUnit.
void EdgeUnits(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2, KTools::Vec3D units[3])
{
    // Direction i runs from corner i to the next, so the way back from corner i to the previous
    // one is minus direction i + 2. CornerAngles and SideSigns depend on this numbering.
    units[0] = Unit(p1 - p0);
    units[1] = Unit(p2 - p1);
    units[2] = Unit(p0 - p2);
}

double Orient2(const double a[2], const double b[2], const double c[2])
{
    // Twice the signed area of abc: (0, 0), (1, 0), (0, 1) gives 1, and swapping two points gives
    // -1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

}  // namespace

// Indexes all recorded faces in one batch, including the boundary faces, which AddBoundaryFace
// does not index. AddFace and CloseFace then keep the index up to date one face at a time.
void VolumeMesh::BuildFaceBoxTree()
{
    std::vector<KTools::RangeSearchTree::AABB> boxes;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        KTools::RangeSearchTree::AABB box;
        FaceBox(it.Value(), &box);
        boxes.push_back(box);
    }
    faceBoxes.Build(static_cast<int>(boxes.size()), boxes.data());
}

// Tests the side faces a pyramid would add against the front, with v[0] to v[3] the base and v[4]
// the apex. Nothing is opened or closed, though FindPyramidFaces may raise nextVertexId.
bool VolumeMesh::PyramidFits(int /*elementId*/, const Face* base, Vertex* const v[5], bool facingTest, bool lastTry)
{
    int entries[5];
    Vertex* desc[5][3];
    FindPyramidFaces(v, entries, desc);
    KTools::RangeSearchTree::AABB box{v[0]->position.x, v[0]->position.y, v[0]->position.z,
                                      v[0]->position.x, v[0]->position.y, v[0]->position.z, 0};
    for (int i = 1; i < 5; ++i) {
        const KTools::Vec3D& p = v[i]->position;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.minZ = std::min(box.minZ, p.z);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
        box.maxZ = std::max(box.maxZ, p.z);
    }
    const KTools::List<int> candidates = faceBoxes.FindOverlapping(box);
    // Only the last try exempts the base face from the hit test; -1 matches no face id, as they
    // start at 1.
    const int skip = (lastTry && base != nullptr) ? base->id : -1;
    for (int i = 1; i <= 4; ++i) {
        // A side already on the front would be closed, not added, so it needs no test.
        if (entries[i] != 0) continue;
        // The corners are in the order 0, 2, 1 because AddFace would store them that way.
        const Vertex* tri[3] = {desc[i][0], desc[i][2], desc[i][1]};
        if (TriangleHitsFaces(skip, tri, candidates)) return false;
        if (!facingTest || lastTry || base == nullptr) continue;
        for (const int id : candidates) {
            const Face* g = faces.Lookup(id);
            // Only faces turned more than about 135 degrees from the base can close in on the apex
            // from the opposite side.
            if (g == nullptr || base->normal.Dot(g->normal) >= -0.7071) continue;
            const KTools::Pair<bool, double> hit = SegmentFaceIntersection(base->centroid, v[4]->position, *g);
            // The parameter is 0 at the base centroid and 1 at the apex, so an opposing face up to
            // twice that distance away rejects the pyramid: 1.5 fails, 2.5 passes.
            if (hit.first && hit.second > 0.0 && hit.second < 2.0) return false;
        }
    }
    return true;
}

bool VolumeMesh::IsCoincident(const Vertex* u, const Vertex* w) const
{
    if (u == w) return true;
    // Only w's list is searched. To cover a pairing recorded from the other side, the caller has
    // to ask again with the two swapped, as NewTrianglesHitFace does by checking both lists.
    const KTools::List<Vertex*>* list = coincidentVertices.Lookup(w->id);
    if (list == nullptr) return false;
    for (const Vertex* x : *list)
        if (x == u) return true;
    return false;
}

// The part of p - vi along n is ignored, so p is judged by its projection onto the plane. The
// comparison is strict: a point on the edge to the previous corner is outside. Passing at two
// corners places a point inside the triangle.
bool VolumeMesh::InsideVertexAngle(const KTools::Vec3D tri[3], int i, const KTools::Vec3D& n, const KTools::Vec3D& p)
{
    const KTools::Vec3D& vi = tri[i % 3];
    const CornerFrame f = FrameAt(vi, tri[(i + 1) % 3], tri[(i + 2) % 3], n);
    return f.limit < Code(p - vi, f.e1, f.w);
}

bool VolumeMesh::CornerAngles::Holds(int i, const KTools::Vec3D& p)
{
    return HoldsDirection(i, Unit(p - v_[i]->position));
}

// The same test as InsideVertexAngle for a ready unit direction. The corner's frame is worked out
// on first use and marked by bit i of known_, since several queries often meet the same corner.
bool VolumeMesh::CornerAngles::HoldsDirection(int i, const KTools::Vec3D& u)
{
    const auto bit = static_cast<std::uint8_t>(1u << i);
    double* frame = frame_[i];
    if ((known_ & bit) == 0) {
        // Along edge i to the next corner, and back along edge i + 2 to the previous one.
        const CornerFrame f = FrameOfUnits(units_[i], -units_[(i + 2) % 3], n_);
        // The order of these seven numbers must match the reads below: e1, w, then the limit.
        const double parts[7] = {f.e1.x, f.e1.y, f.e1.z, f.w.x, f.w.y, f.w.z, f.limit};
        for (int k = 0; k < 7; ++k) frame[k] = parts[k];
        known_ = static_cast<std::uint8_t>(known_ | bit);
    }
    const KTools::Vec3D e1(frame[0], frame[1], frame[2]);
    const KTools::Vec3D w(frame[3], frame[4], frame[5]);
    return frame[6] < VolumeMesh::HalfAngleCode(KTools::Vec3D(1, 0, 0), KTools::Vec3D(u.Dot(e1), u.Dot(w), 0));
}

// Tells for each corner of tri on which side of the other triangle's plane it lies, and returns
// how many count as on it. dots is filled only for corners signed through a shared neighbour, so
// callers must not read the others.
int VolumeMesh::SideSigns(const Vertex* const tri[3], const int match[3], const KTools::Vec3D& normal,
                          const KTools::Vec3D& point, double tol, const KTools::Vec3D units[3], int signs[3],
                          double dots[3])
{
    int zeros = 0;
    for (int i = 0; i < 3; ++i) {
        if (match[i] != -1) {
            // A matched corner lies on the other triangle by definition, so rounding or a small
            // gap between coincident vertices must not give it a side.
            signs[i] = 0;
            ++zeros;
            continue;
        }
        const int next = (i + 1) % 3;
        const int prev = (i + 2) % 3;
        const int shared = match[next] != -1 ? next : (match[prev] != -1 ? prev : -1);
        int sign = 0;
        if (shared != -1) {
            // Unit(tri[i] - tri[shared]): back along edge i, or forward along edge shared.
            const double s = shared == next ? -units[i].Dot(normal) : units[shared].Dot(normal);
            dots[i] = s;
            // s is the sine of the edge's angle to the plane, so an edge within about a tenth of a
            // degree counts as lying in it. Near a shared corner a distance test would call short
            // edges flat whatever their slope.
            sign = s > 0.001745 ? 1 : (s < -0.001745 ? -1 : 0);
        } else {
            const double delta = normal.Dot(tri[i]->position - point);
            // Without a shared neighbour the plain distance decides. A tolerance of 0.003 lets a
            // corner up to 0.015 from the plane count as on it.
            sign = delta > 5.0 * tol ? 1 : (delta < -5.0 * tol ? -1 : 0);
        }
        signs[i] = sign;
        if (sign == 0) ++zeros;
    }
    return zeros;
}

// Settles the cases where b's two free corners do not lie on opposite sides of a's plane. The
// return value says whether the case is decided and verdict says whether it is a hit; verdict is
// left untouched when undecided.
bool VolumeMesh::SharedVertexTouch(const Vertex* const a[3], const int matchA[3], const int signsB[3],
                                   const double dotsB[3], const Vertex* const b[3], const KTools::Vec3D unitsB[3],
                                   CornerAngles& anglesA, bool* verdict) const
{
    for (int i = 0; i < 3; ++i) {
        const int j = matchA[i];
        if (j == -1) continue;
        const int r = (j + 1) % 3;
        const int s = (j + 2) % 3;
        // Where the two share the very vertex, a point of b less the corner is one of b's edges:
        // forward along edge j to r, back along edge s to s.
        const bool same = a[i] == b[j];
        auto holdsR = [&] { return same ? anglesA.HoldsDirection(i, unitsB[j]) : anglesA.Holds(i, b[r]->position); };
        auto holdsS = [&] { return same ? anglesA.HoldsDirection(i, -unitsB[s]) : anglesA.Holds(i, b[s]->position); };
        // Both free corners are on one side, so b meets a's plane only at the shared corner and
        // there is no hit. In mode 1 an edge within about 5 degrees of the plane still counts if
        // it runs inside a's angle.
        if (signsB[r] != 0 && signsB[r] == signsB[s]) {
            *verdict = false;
            if (mode == 1) {
                // r and s were signed by their directions from corner j: dotsB holds nA . Unit(q - b[j]).
                *verdict = (std::fabs(dotsB[r]) < 0.087 && holdsR()) || (std::fabs(dotsB[s]) < 0.087 && holdsS());
            }
            return true;
        }
        // An edge of b lying in a's plane and heading into a's corner angle overlaps a, however
        // short it is.
        if ((signsB[r] == 0 && holdsR()) || (signsB[s] == 0 && holdsS())) {
            *verdict = true;
            return true;
        }
    }
    return false;
}

// Cuts the edge of a opposite the shared corner with b's plane and asks whether the cut lies
// within b's angle at that corner. Both triangles extend from the corner along the same line, so
// being in the angle means they overlap beyond it, at whatever distance.
bool VolumeMesh::OppositeEdgeCrossing(const int match[3], const Vertex* const a[3], const Vertex* const b[3],
                                      const KTools::Vec3D& n, CornerAngles& anglesB)
{
    int i = -1;
    for (int k = 0; k < 3; ++k)
        if (match[k] != -1) {
            i = k;
            break;
        }
    if (i == -1) return false;
    const int j = match[i];
    const KTools::Vec3D& p2 = a[(i + 1) % 3]->position;
    const KTools::Vec3D& s = a[(i + 2) % 3]->position;
    const KTools::Vec3D& q0 = b[0]->position;
    const double w = n.Dot(p2) - n.Dot(s);
    const double eps = 1e-12 * (s - p2).Length();
    // The edge is parallel to the plane within rounding, and dividing by w would give a
    // meaningless point.
    if (std::fabs(w) <= eps) return false;
    double beta = n.Dot(p2 - q0);
    // With p2 at height 1 and s at height -3, w is 4 and beta 0.25. beta is not limited to 0..1
    // here; TrianglesIntersect first lets SharedVertexTouch settle the case of both ends on one
    // side.
    beta = std::fabs(beta) <= eps ? 0.0 : beta / w;
    const KTools::Vec3D x = p2 + (s - p2) * beta;
    return anglesB.Holds(j, x);
}

KTools::Pair<bool, double> VolumeMesh::SegmentFaceIntersection(const KTools::Vec3D& p0, const KTools::Vec3D& p1,
                                                               const Face& face)
{
    const KTools::Vec3D d = p1 - p0;
    const double nd = face.normal.Dot(d);
    if (std::fabs(nd) <= 1e-12 * d.Length()) return {false, 0.0};
    // A quadrilateral keeps no plane offset: its plane is taken through its first vertex, and
    // the point is tested against both of its triangles.
    const double offset = face.IsQuad() ? -face.normal.Dot(face.v[0]->position) : face.planeOffset;
    const double t = -(face.normal.Dot(p0) + offset) / nd;
    const KTools::Vec3D x = p0 + d * t;
    const KTools::Vec3D tri[3] = {face.v[0]->position, face.v[1]->position, face.v[2]->position};
    // The angles at two corners together bound all three edges, so a third test would add nothing.
    bool hit = InsideVertexAngle(tri, 0, face.normal, x) && InsideVertexAngle(tri, 1, face.normal, x);
    if (!hit && face.IsQuad()) {
        const KTools::Vec3D second[3] = {face.v[2]->position, face.v[3]->position, face.v[0]->position};
        hit = InsideVertexAngle(second, 0, face.normal, x) && InsideVertexAngle(second, 1, face.normal, x);
    }
    return {hit, t};
}

// Finds the two ends of the segment in which the cutting plane crosses tri, steered by the side
// codes. Codes (0, 1, -1) give corner 0 and a point on the edge from 1 to 2; codes (1, 1, -1) give
// points on the last two edges.
void VolumeMesh::PlaneTriangleSection(const int codes[3], const KTools::Vec3D tri[3], const KTools::Vec3D& nT,
                                      const KTools::Vec3D& nC, const KTools::Vec3D& pointC, KTools::Vec3D out[2])
{
    int found = 0;
    auto put = [&](const KTools::Vec3D& p) {
        if (found < 2) out[found] = p;
        // The first point fills both slots, so a lone touching point yields a segment of zero
        // length instead of an unset end.
        if (found == 0) out[1] = p;
        ++found;
    };
    for (int i = 0; i < 3 && found < 2; ++i) {
        const int k = (i + 1) % 3;
        if (codes[i] == 0 && codes[k] == 0) {
            out[0] = tri[i];
            out[1] = tri[k];
            return;
        }
    }
    for (int i = 0; i < 3 && found < 2; ++i) {
        const int k = (i + 1) % 3;
        if (codes[i] == 0) {
            put(tri[i]);
        } else if (codes[k] != 0 && (codes[i] > 0) != (codes[k] > 0)) {
            // Three planes: the triangle's, the cutting one and one through the edge.
            const KTools::Vec3D e = Unit(tri[k] - tri[i]);
            const KTools::Vec3D axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            KTools::Vec3D m;
            double best = -1.0;
            for (const KTools::Vec3D& ax : axes) {
                const KTools::Vec3D c = e.Cross(ax);
                // m is perpendicular to the edge, so its plane contains the edge. Of the three
                // axes the one with the largest determinant is taken, which keeps the solve stable
                // and avoids an axis parallel to the edge, where m would vanish.
                const double det = std::fabs(nT.Dot(nC.Cross(c)));
                if (det > best) {
                    best = det;
                    m = c;
                }
            }
            const double r0 = nT.Dot(tri[0]);
            const double r1 = nC.Dot(pointC);
            const double r2 = m.Dot(tri[i]);
            const double det = nT.Dot(nC.Cross(m));
            if (det == 0.0) continue;
            // Cramer's rule for the rows nT, nC, m.
            const KTools::Vec3D x = (nC.Cross(m) * r0 + m.Cross(nT) * r1 + nT.Cross(nC) * r2) * (1.0 / det);
            put(x);
        }
    }
}

// Decides overlap within a common plane by the number of shared corners. Three shared corners mean
// the same triangle, which is not an overlap.
bool VolumeMesh::CoplanarTrianglesOverlap(const Vertex* const cand[3], const Vertex* const tri[3],
                                          const int candMatch[3], const int triMatch[3], int shared,
                                          const KTools::Vec3D& n) const
{
    if (shared >= 3) return false;
    if (shared == 2) {
        int e = -1;
        for (int i = 0; i < 3; ++i)
            if (triMatch[i] != -1 && triMatch[(i + 1) % 3] != -1) {
                e = i;
                break;
            }
        int pIndex = -1;
        for (int i = 0; i < 3; ++i)
            if (candMatch[i] == -1) {
                pIndex = i;
                break;
            }
        if (e == -1 || pIndex == -1) return false;
        const KTools::Vec3D& s = tri[e]->position;
        const KTools::Vec3D& r = tri[(e + 1) % 3]->position;
        const KTools::Vec3D& q = tri[(e + 2) % 3]->position;
        const KTools::Vec3D& p = cand[pIndex]->position;
        // Across a common edge the triangles overlap exactly when their free corners lie on the
        // same side of it.
        return (r - s).Cross(p - s).Dot(n) * (r - s).Cross(q - s).Dot(n) > 0.0;
    }
    if (shared == 1) {
        int i = -1;
        for (int k = 0; k < 3; ++k)
            if (triMatch[k] != -1) {
                i = k;
                break;
            }
        if (i == -1) return false;
        const int j = triMatch[i];
        const KTools::Vec3D& vi = tri[i]->position;
        const KTools::Vec3D e = Unit(tri[(i + 1) % 3]->position - vi);
        const KTools::Vec3D w = n.Cross(e);
        const double h0 = Code(tri[(i + 2) % 3]->position - vi, e, w);
        // The candidate's edges are measured from its own corner, because a coincident vertex is a
        // separate record from the one it matches.
        const KTools::Vec3D& cj = cand[j]->position;
        for (const int k : {(j + 1) % 3, (j + 2) % 3}) {
            const double h = Code(cand[k]->position - cj, e, w);
            // Same sign and larger magnitude than h0 means the candidate's edge runs inside the
            // angle of tri at the shared corner.
            if (h * h0 > 0.0 && std::fabs(h) > std::fabs(h0)) return true;
        }
        return false;
    }
    // No shared vertex: proper edge crossings in the coordinate plane that drops n's largest part.
    int drop = 0;
    // For n = (0.1, 0.2, 0.97) z is dropped. Leaving out the largest component keeps the projected
    // triangles from collapsing to lines. The projection may flip the winding, but only products
    // of orientations are used.
    if (std::fabs(n.y) > std::fabs(n.x)) drop = 1;
    if (std::fabs(n.z) > std::max(std::fabs(n.x), std::fabs(n.y))) drop = 2;
    auto project = [drop](const KTools::Vec3D& p, double out[2]) {
        const double c[3] = {p.x, p.y, p.z};
        int k = 0;
        for (int a = 0; a < 3; ++a)
            if (a != drop) out[k++] = c[a];
    };
    double t[3][2], c[3][2];
    for (int i = 0; i < 3; ++i) {
        project(tri[i]->position, t[i]);
        project(cand[i]->position, c[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const double* a = t[i];
        const double* b = t[(i + 1) % 3];
        for (int j = 0; j < 3; ++j) {
            const double* p = c[j];
            const double* q = c[(j + 1) % 3];
            // Both products must be strictly negative, so edges that merely touch at an end do not
            // count as crossing.
            if (Orient2(a, b, p) * Orient2(a, b, q) < 0.0 && Orient2(p, q, a) * Orient2(p, q, b) < 0.0) return true;
        }
    }
    return false;
}

// Works for triangles that are not nearly coplanar. One shared corner is settled by directions at
// that corner, otherwise by the segments the triangles cut from their planes' common line. Each
// side tests against the other's plane, with m belonging to cand and n to tri.
bool VolumeMesh::TrianglesIntersect(const Vertex* const cand[3], const Vertex* const tri[3], const int candMatch[3],
                                    const int triMatch[3], int shared, const KTools::Vec3D& m,
                                    const KTools::Vec3D& n, double tau, const KTools::Vec3D candUnits[3],
                                    const KTools::Vec3D triUnits[3]) const
{
    int signsT[3], signsC[3];
    double dotsT[3], dotsC[3];
    if (shared == 1) {
        // The shared corner takes sign 0 in both triangles, so neither lies wholly on one side
        // of the other's plane; the new triangle's signs are worked out only when the
        // candidate's do not already decide.
        CornerAngles triAngles(tri, n, triUnits), candAngles(cand, m, candUnits);
        SideSigns(cand, candMatch, n, tri[0]->position, tau, candUnits, signsC, dotsC);
        bool verdict = false;
        if (SharedVertexTouch(tri, triMatch, signsC, dotsC, cand, candUnits, triAngles, &verdict)) return verdict;
        SideSigns(tri, triMatch, m, cand[0]->position, tau, triUnits, signsT, dotsT);
        if (SharedVertexTouch(cand, candMatch, signsT, dotsT, tri, triUnits, candAngles, &verdict)) return verdict;
        return OppositeEdgeCrossing(candMatch, cand, tri, n, triAngles) ||
               OppositeEdgeCrossing(triMatch, tri, cand, m, candAngles);
    }
    auto allSame = [](const int s[3]) { return s[0] != 0 && s[0] == s[1] && s[1] == s[2]; };
    // One triangle wholly on one side of the other's plane: the other side's signs are not needed.
    SideSigns(tri, triMatch, m, cand[0]->position, tau, triUnits, signsT, dotsT);
    if (allSame(signsT)) return false;
    SideSigns(cand, candMatch, n, tri[0]->position, tau, candUnits, signsC, dotsC);
    if (allSame(signsC)) return false;

    const KTools::Vec3D pc[3] = {cand[0]->position, cand[1]->position, cand[2]->position};
    const KTools::Vec3D pt[3] = {tri[0]->position, tri[1]->position, tri[2]->position};
    if (shared == 0) {
        CornerAngles candAngles(cand, m, candUnits), triAngles(tri, n, triUnits);
        // A corner lying in the other's plane and inside two of its angles is inside that
        // triangle, which already is a hit.
        for (int i = 0; i < 3; ++i)
            if (signsT[i] == 0 && candAngles.Holds(0, pt[i]) && candAngles.Holds(1, pt[i])) return true;
        for (int i = 0; i < 3; ++i)
            if (signsC[i] == 0 && triAngles.Holds(0, pc[i]) && triAngles.Holds(1, pc[i])) return true;
    }
    const int* signs[2] = {signsT, signsC};
    // A corner on the plane whose opposite edge does not cross it touches in a corner or an edge
    // only. Past this point both triangles truly cross, so each has a proper section. Three shared
    // corners have all signs 0 and end here as no hit.
    for (const int* s : signs)
        for (int i = 0; i < 3; ++i)
            if (s[i] == 0 && s[(i + 1) % 3] * s[(i + 2) % 3] >= 0) return false;

    KTools::Vec3D segT[2], segC[2];
    PlaneTriangleSection(signsT, pt, n, m, pc[0], segT);
    PlaneTriangleSection(signsC, pc, m, n, pt[0], segC);
    KTools::Vec3D longest;
    double longestLen = -1.0;
    for (const KTools::Vec3D& a : segT)
        for (const KTools::Vec3D& b : segC) {
            const KTools::Vec3D d = a - b;
            if (d.Length() > longestLen) {
                longestLen = d.Length();
                longest = d;
            }
        }
    // Both sections lie on the planes' common line, so one coordinate is enough to compare them.
    // The axis of greatest spread keeps that coordinate from being nearly constant.
    int axis = 0;
    if (std::fabs(longest.y) > std::fabs(longest.x)) axis = 1;
    if (std::fabs(longest.z) > std::max(std::fabs(longest.x), std::fabs(longest.y))) axis = 2;
    auto coord = [axis](const KTools::Vec3D& p) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    const double a1 = std::min(coord(segT[0]), coord(segT[1]));
    const double b1 = std::max(coord(segT[0]), coord(segT[1]));
    const double a2 = std::min(coord(segC[0]), coord(segC[1]));
    const double b2 = std::max(coord(segC[0]), coord(segC[1]));
    // The sections must overlap by more than this. [0, 1] and [1, 3] give 2e-8, and 1 >= 1 + 2e-8
    // fails, so triangles that only meet end to end pass.
    const double mu = 1e-8 * std::max(b1 - a1, b2 - a2);
    return a1 <= b2 - mu && b1 >= a2 + mu;
}

bool VolumeMesh::TriangleHitsFaces(int skipFaceId, const Vertex* const tri[3], const KTools::List<int>& candidates) const
{
    const Vertex* const one[1][3] = {{tri[0], tri[1], tri[2]}};
    return TrianglesHitFaces(skipFaceId, one, 1, candidates);
}

bool VolumeMesh::TrianglesHitFaces(int skipFaceId, const Vertex* const tris[][3], int count,
                                   const KTools::List<int>& candidates) const
{
    NewTriangles t;
    PrepareNewTriangles(tris, count, t);
    for (const int id : candidates)
        if (id != skipFaceId && NewTrianglesHitFace(t, id)) return true;
    return false;
}

void VolumeMesh::PrepareNewTriangles(const Vertex* const tris[][3], int count, NewTriangles& t) const
{
    // Each new triangle's plane, and each corner's coincident vertices, looked up once: the
    // match below pairs the nine corners both ways round, as IsCoincident would, without a
    // table lookup per pair. A front without coincident vertices needs no lookup at all.
    KEL_ASSERT(count >= 0 && count <= 3);
    // t borrows the vertices and the coincident lists, so it holds only while neither those
    // records nor coincidentVertices change.
    t.count = count;
    t.anyCoincident = coincidentVertices.Count() > 0;
    for (int k = 0; k < count; ++k) {
        const Vertex* const* tri = tris[k];
        for (int j = 0; j < 3; ++j) t.tri[k][j] = tri[j];
        EdgeUnits(tri[0]->position, tri[1]->position, tri[2]->position, t.edgeUnit[k]);
        const KTools::Vec3D& p0 = tri[0]->position;
        const KTools::Vec3D& p1 = tri[1]->position;
        const KTools::Vec3D& p2 = tri[2]->position;
        const KTools::Vec3D bigN = (p2 - p1).Cross(p0 - p1);
        const double len = bigN.Length();
        NewTriangles::Plane& plane = t.plane[k];
        plane.area = len / 2.0;
        plane.n = len > 0.0 ? bigN * (1.0 / len) : KTools::Vec3D();
        // This is n . p1 with a plus sign, whereas Face::planeOffset is minus the dot product; the
        // two must not be interchanged.
        plane.offset = plane.n.Dot(p1);
        // Both lengths scale with the triangle. An area of 4 gives 0.3 for taking a parallel face
        // as coplanar and 0.003 as side tolerance.
        plane.d = 0.15 * std::sqrt(plane.area);
        plane.tolerance = 0.0015 * std::sqrt(plane.area);
        for (int j = 0; j < 3; ++j)
            plane.coincident[j] = t.anyCoincident ? coincidentVertices.Lookup(tri[j]->id) : nullptr;
    }
}

bool VolumeMesh::NewTrianglesHitFace(const NewTriangles& t, int id) const
{
    // A candidate id without a record is not a hit, so a list gathered before faces were closed
    // can still be used.
    const Face* f = faces.Lookup(id);
    return f != nullptr && NewTrianglesHitFace(t, *f);
}

// Tests one face against up to three prepared triangles, a quadrilateral as its halves v0, v1, v2
// and v2, v3, v0. Corners are matched first, since the number shared selects the test.
bool VolumeMesh::NewTrianglesHitFace(const NewTriangles& t, const Face& face) const
{
    using Coincident = KTools::List<Vertex*>;
    auto coincident = [&](const Vertex* v) -> const Coincident* {
        return t.anyCoincident ? coincidentVertices.Lookup(v->id) : nullptr;
    };
    auto listed = [](const Coincident* list, const Vertex* x) {
        if (list == nullptr) return false;
        for (const Vertex* y : *list)
            if (y == x) return true;
        return false;
    };
    const Face* f = &face;
    const int triangles = f->IsQuad() ? 2 : 1;
    // The side tolerance of a pair is the smaller share of its two triangles' (a
    // quadrilateral's halves take the whole face's).
    const double faceTolerance = 0.0015 * std::sqrt(f->area);
    for (int h = 0; h < triangles; ++h) {
        const Vertex* cand[3];
        KTools::Vec3D m;
        KTools::Vec3D secondHalfUnits[3];
        const KTools::Vec3D* candUnits = f->edgeUnit;
        if (h == 0) {
            cand[0] = f->v[0];
            cand[1] = f->v[1];
            cand[2] = f->v[2];
            m = f->normal;
        } else {
            cand[0] = f->v[2];
            cand[1] = f->v[3];
            cand[2] = f->v[0];
            // The second half needs its own normal and edge directions, as the face record holds
            // those of the first half only and the quadrilateral may be bent along its diagonal.
            m = Unit((cand[2]->position - cand[1]->position).Cross(cand[0]->position - cand[1]->position));
            EdgeUnits(cand[0]->position, cand[1]->position, cand[2]->position, secondHalfUnits);
            candUnits = secondHalfUnits;
        }
        const Coincident* candCoincident[3] = {coincident(cand[0]), coincident(cand[1]), coincident(cand[2])};
        for (int k = 0; k < t.count; ++k) {
            const Vertex* const* tri = t.tri[k];
            const NewTriangles::Plane& plane = t.plane[k];
            int candMatch[3] = {-1, -1, -1};
            int triMatch[3] = {-1, -1, -1};
            if (!t.anyCoincident) {
                // No vertex has a coincident partner: corners match only when they are one.
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        if (cand[i] == tri[j]) {
                            candMatch[i] = j;
                            triMatch[j] = i;
                        }
            } else {
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        if (cand[i] == tri[j] || listed(plane.coincident[j], cand[i]) ||
                            listed(candCoincident[i], tri[j])) {
                            candMatch[i] = j;
                            triMatch[j] = i;
                        }
            }
            int shared = 0;
            for (int j = 0; j < 3; ++j)
                if (triMatch[j] != -1) ++shared;
            // Planes within about 2.6 degrees, whichever way they face, with the candidate's first
            // corner close to the new plane, are treated as one plane. There the section method
            // would divide by a nearly zero determinant.
            if (std::fabs(m.Dot(plane.n)) > 0.999 && std::fabs(plane.n.Dot(cand[0]->position) - plane.offset) < plane.d) {
                if (CoplanarTrianglesOverlap(cand, tri, candMatch, triMatch, shared, plane.n)) return true;
            } else if (shared != 2) {
                // Two shared corners are left out, because triangles in distinct planes with a
                // common edge meet only along that edge.
                if (TrianglesIntersect(cand, tri, candMatch, triMatch, shared, m, plane.n,
                                       std::min(faceTolerance, plane.tolerance), candUnits, t.edgeUnit[k]))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace Msh3D
