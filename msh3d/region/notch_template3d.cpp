// Notch-front template: construction from the notch section mesh, sections, nodes, elements,
// boundary, surface marks and the node lists of the analysis model.
#include "msh3d/region/notch_template3d.hpp"

#include <cmath>
#include <iostream>

#include "mesh_common/message_streams.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {
constexpr double kPi = 3.14159265358979323846;
// Draft angles are multiplied by this before they enter the section parameters, which work in
// radians.
constexpr double kDeg = kPi / 180.0;

void WriteEdge(std::ostream& out, const Vec3D& a, const Vec3D& b)
{
    out << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z << " 1 0 0\n";
}

// A local position's corners: one corner (second -1), a pair, or none (first -1).
struct Corners {
    // Corners 0 to 3 lie on section s and 4 to 7 on section s + 1. Within a section, 1 is added on
    // the high p side and 2 on the outer ring, so 6 is the low p, outer corner of s + 1. A pair
    // stands for the middle of the edge or face diagonal between its corners.
    int a, b;
};

// [parity][f + 1][q + 1][p + 1]
const Corners kQuadTable[2][3][3][3] = {
    // parity false
    {{{{0, -1}, {0, 1}, {1, -1}}, {{0, 2}, {0, 3}, {1, 3}}, {{2, -1}, {2, 3}, {3, -1}}},
     {{{0, 4}, {0, 5}, {1, 5}}, {{0, 6}, {-1, -1}, {3, 5}}, {{2, 6}, {3, 6}, {3, 7}}},
     {{{4, -1}, {4, 5}, {5, -1}}, {{4, 6}, {5, 6}, {5, 7}}, {{6, -1}, {6, 7}, {7, -1}}}},
    // parity true
    {{{{0, -1}, {0, 1}, {1, -1}}, {{0, 2}, {1, 2}, {1, 3}}, {{2, -1}, {2, 3}, {3, -1}}},
     {{{0, 4}, {1, 4}, {1, 5}}, {{2, 4}, {-1, -1}, {1, 7}}, {{2, 6}, {2, 7}, {3, 7}}},
     {{{4, -1}, {4, 5}, {5, -1}}, {{4, 6}, {4, 7}, {5, 7}}, {{6, -1}, {6, 7}, {7, -1}}}},
};
// Local corner of a quadrilateral to its mesh node number.
const int kQuadCornerNode[4] = {0, 3, 1, 2};

}  // namespace

// --- Notch cross section.

NotchXSection::NotchXSection(double p, const Vec3D& o, const Vec3D& direction, const Vec3D& tangent, double r,
                             double a, double b, const Vec3D& c)
    : TempXSection(p, o, direction, tangent, r, a, b), centre(c)
{
    // The base part is built before centre has its value, so the tilt can be applied with the
    // centre only here in the body.
    SetTilt(a, b);  // the own plane through the centre
}

// No frame is given here, and the cutting planes are left to the caller: endSection in
// MakeSegmentSections appends them one by one.
NotchXSection::NotchXSection(double p, const Vec3D& o, double a, double b, const Vec3D& c)
    : TempXSection(p, o, a, b), centre(c)
{
}

std::unique_ptr<TempXSection> NotchXSection::Clone() const { return std::make_unique<NotchXSection>(*this); }

void NotchXSection::Write(std::ostream& out) const
{
    // A section with one plane is drawn as a closed loop of 24 chords running from -pi to pi.
    if (planes.Count() == 1) {
        for (int i = 0; i < 24; ++i) WriteEdge(out, PointAt(2 * kPi * i / 24 - kPi), PointAt(2 * kPi * (i + 1) / 24 - kPi));
    } else if (planes.Count() > 1) {
        // Several planes are drawn as a fan on a fixed small circle around the centre, which shows
        // their angle ranges and not their true size.
        auto q = [&](double t) { return centre + Vec3D(0.0, -0.0902 * std::sin(t), 0.0902 * std::cos(t)); };
        Vec3D current = q(planes[0].thetaLow);
        WriteEdge(out, centre, current);
        for (const XCPlane& plane : planes) {
            // Five chords cover a plane's range, and the last ends at thetaHigh. The edge back to
            // the centre then separates this plane from the next.
            for (int k = 1; k <= 5; ++k) {
                const Vec3D next = q(plane.thetaLow + k * (plane.thetaHigh - plane.thetaLow) / 5);
                WriteEdge(out, current, next);
                current = next;
            }
            WriteEdge(out, centre, current);
        }
    }
    out << "v " << origin.x << ' ' << origin.y << ' ' << origin.z << '\n';
    out << "t " << origin.x << ' ' << origin.y << ' ' << origin.z << " f\n";
    out << "v " << centre.x << ' ' << centre.y << ' ' << centre.z << '\n';
    out << "t " << centre.x << ' ' << centre.y << ' ' << centre.z << " c\n";
}

// --- Construction.

NotchTemplate3D::NotchTemplate3D(int index, NotchDesc* desc, const TemplateParams& p, bool isClosed,
                                 bool isSymmetric, SolidModel* model)
    : Template3D(index, desc, p, isClosed, isSymmetric, model), notchFront(desc)
{
    // The root radius is sampled once, at parameter 0.5, and serves the whole template.
    const double rho = desc->NotchRadiusAt(0.5);
    // The remainder brings the sum back into one turn of the front: an offset of 0.7 and a
    // location of 0.5 give 0.2.
    const double x = std::fmod(desc->startOffset + params.notch_draft_location, 1.0);
    const double beta = desc->DraftAngleAt(x) * kDeg;
    // Two of total radius, ring count and arc count are given and the third is derived. The
    // derived value is written back to params, so code that reads params and code that reads
    // notchSectionParams see the same numbers.
    switch (params.notch_param_type) {
    case TemplateParams::RADIUS_AND_NARC:
        notchSectionParams =
            NotchXCParams::FromRadiusAndArc(rho, beta, 1.0, params.notch_total_radius, params.notch_num_on_arc);
        params.notch_num_rings = notchSectionParams.num_rings;
        break;
    case TemplateParams::NRING_AND_NARC:
        notchSectionParams =
            NotchXCParams::FromRingsAndArc(rho, beta, 1.0, params.notch_num_rings, params.notch_num_on_arc);
        params.notch_total_radius = notchSectionParams.total_radius;
        break;
    case TemplateParams::NRING_AND_RADIUS:
        notchSectionParams =
            NotchXCParams::FromRingsAndRadius(rho, beta, 1.0, params.notch_num_rings, params.notch_total_radius);
        params.notch_num_on_arc = notchSectionParams.num_on_arc;
        break;
    }
    // The mesh is built last because it needs the settled parameters. This one mesh fixes the
    // bands and rings for all sections.
    sectionMesh = NotchTempXCMesh::Build(notchSectionParams, ErrorStream());
}

std::unique_ptr<Template3D> NotchTemplate3D::Clone() const { return std::make_unique<NotchTemplate3D>(*this); }

// Just the opening angle changes along the front. The node numbering stays that of sectionMesh,
// and these parameters are passed to NodePosition to place its nodes for the angle at x.
NotchXCParams NotchTemplate3D::LocalParams(double x)
{
    return NotchXCParams::ForOpeningAngle(notchSectionParams, notchFront->DraftAngleAt(x) * kDeg);
}

int NotchTemplate3D::GetNumRings() const { return notchSectionParams.num_rings; }
int NotchTemplate3D::GetNumCirc() const { return params.num_circ; }

KTools::List<int> NotchTemplate3D::GetRingStarts() const
{
    KTools::List<int> out;
    // Rings run from 0 to the ring count inclusive, so four rings give five entries. A ring's
    // positions go from -HalfWidth to HalfWidth with the middle at 0.
    for (int r = 0; r <= GetNumRings(); ++r) out.Append(HalfWidth(r));
    return out;
}

KTools::List<KTools::Pair<double, int>> NotchTemplate3D::GetAngles(double, int, bool)
{
    std::cerr << "Get Angles Stub" << std::endl;
    return {};
}

KTools::List<int> NotchTemplate3D::GetSectorRegions(double x, bool)
{
    KTools::List<int> out;
    if (front->SurfaceCountAt(x, 0) == 2) {
        const int region = front->RegionAt(x, 0);
        // The one region is repeated for every sector: num_circ = 8 with 3 rings gives 14 entries.
        for (int i = 0; i < params.num_circ + 2 * GetNumRings(); ++i) out.Append(region);
        return out;
    }
    ErrorStream() << "interface notch fronts not handled yet" << std::endl;
    return out;
}

int NotchTemplate3D::GetNumLayers(double, double ta, double tb)
{
    // The layer length aimed at is this height times max_aspect. Both are divisors below, so ratio
    // must differ from 1 and max_aspect from 0.
    const double h = (notchSectionParams.ratio - 1.0) * notchSectionParams.root_radius;
    const double l = front->LengthBetween(ta, tb);
    const double m = l / (h * params.max_aspect);
    int n = static_cast<int>(m);
    // A remainder under a tenth of a layer is absorbed by the others: 3.05 gives 3 layers and 3.4
    // gives 4. A very short segment such as 0.05 still gets one.
    if (m - n >= 0.1) ++n;
    return n == 0 ? 1 : n;
}

// --- Sections.

bool NotchTemplate3D::MakeSegmentSections(SegmentSections& record, int layers, double, int startMode, int endMode,
                                          const SegmentEnd& start, const SegmentEnd& end)
{
    // Turns the wanted plane normal of a segment end into two tilt angles against the front's
    // frame. An end with a zero direction keeps both at 0.
    auto tilt = [&](const SegmentEnd& e, int mode, double out[2]) {
        out[0] = out[1] = 0.0;
        if (e.direction.Length() == 0.0) return;
        Vec3D u, v, t;
        front->FrameAt(e.param, mode, u, v, t);
        const Vec3D n = e.direction.Normalized();
        // Rounding can push the dot product of unit vectors just past 1, where asin gives NaN,
        // hence the clamp.
        const double a = std::asin(std::max(-1.0, std::min(1.0, n.Dot(u))));
        out[0] = a;
        // The second angle is measured after the first, so the share along v is divided by cos(a).
        // When that is 0 the second angle is set to 0.
        out[1] = std::cos(a) == 0.0 ? 0.0 : std::asin(std::max(-1.0, std::min(1.0, -n.Dot(v) / std::cos(a))));
    };
    // The tilts are stored first because endSection reads them from the record when it builds the
    // two end sections.
    tilt(start, startMode, record.startTilt);
    tilt(end, endMode, record.endTilt);
    const double size = notchSectionParams.total_radius;
    auto frameSection = [&](double t, int mode, double a, double b) -> std::unique_ptr<TempXSection> {
        Vec3D d, n, tangent;
        front->FrameAt(t, mode, d, n, tangent);
        // Taking away the part of the tangent along d leaves a direction square to d, even where
        // the frame's tangent is not.
        const Vec3D perp = (tangent - d * tangent.Dot(d)).Normalized();
        const Vec3D p = front->PointAt(t, mode == 3 ? 1 : mode);
        // The centre lies one notch radius behind the front point, measured against d. Mode 3 is
        // passed to FrameAt, but the point itself is asked for with mode 1.
        return std::make_unique<NotchXSection>(t, p, d, perp, size, a, b, p - d * params.notch_radius);
    };
    auto endSection = [&](const SegmentEnd& e, int mode, const double tl[2]) -> std::unique_ptr<TempXSection> {
        // Without an outline the end is an ordinary section, tilted by the stored angles.
        if (!e.hasOutline || e.outline.Count() == 0) return frameSection(e.param, mode, tl[0], tl[1]);
        // The last outline entry is the centre and the ones before it are points on the outline;
        // AddSurfaceSectionNodes relies on the same layout.
        const Vec3D c = e.outline[e.outline.Count() - 1];
        auto s = std::make_unique<NotchXSection>(e.param, front->PointAt(e.param), tl[0], tl[1], c);
        // Each pair of neighbouring outline points spans a plane with the centre. Five entries,
        // four points and the centre, give three planes.
        for (int i = 1; i + 1 < e.outline.Count(); ++i) {
            const Vec3D n = (e.outline[i - 1] - c).Cross(e.outline[i] - c).Normalized();
            // A missing outline angle falls back to the end of the full range, -pi below and pi
            // above.
            const double lo = i - 1 < e.outlineAngles.Count() ? e.outlineAngles[i - 1] : -kPi;
            const double hi = i < e.outlineAngles.Count() ? e.outlineAngles[i] : kPi;
            // The offset -n.c makes the plane pass through the centre.
            s->planes.Append(XCPlane{n, c, -n.Dot(c), lo, hi});
        }
        return s;
    };
    record.sections.clear();
    record.sections.push_back(endSection(start, startMode, record.startTilt));
    // Inner sections are evenly spaced in the front parameter and not tilted. With 4 layers they
    // sit at 1/4, 1/2 and 3/4, which makes five sections with the two ends.
    for (int i = 1; i < layers; ++i)
        record.sections.push_back(frameSection(start.param + (end.param - start.param) * i / layers, 0, 0.0, 0.0));
    record.sections.push_back(endSection(end, endMode, record.endTilt));
    return OrientSectionRun(record);  // a failed fit keeps the sections
}

// --- Nodes.

void NotchTemplate3D::AddSectionNodes(const TempXSection& s, bool, const KTools::List<double>&, bool,
                                      KTools::GeoSearchTree*, int& k)
{
    // BuildElements looks this parameter up again to find the region of a layer, so it must be
    // stored for each section number.
    sectionParams.Insert(k, s.param);
    const NotchXCParams local = LocalParams(s.param);
    const int nr = GetNumRings();
    for (int i = 0; i <= nr; ++i) {
        const KTools::List<int> ring = sectionMesh.RingNodes(i);
        const int w = HalfWidth(i);
        for (int j = 0; j < ring.Count(); ++j) {
            const NotchXCParams::Point2 uv = sectionMesh.NodePosition(ring[j], local);
            const double* l = s.localNormal;
            // Shifts the node along the third local axis onto the tilted section plane, by solving
            // uv[0]*l[0] + uv[1]*l[1] + c*l[2] = 0. With l = (0.6, 0, 0.8) and uv = (2, 0) the
            // shift is -1.5. A plane that contains this axis has no such solution, and the node
            // then stays at 0.
            const double c = l[2] == 0.0 ? 0.0 : -(uv[0] * l[0] + uv[1] * l[1]) / l[2];
            // Ring nodes are counted from one end, while positions are centred: with w = 3 the
            // indices 0 to 6 become -3 to 3. PositionOf does the same conversion.
            Register(k, j - w, i, NewNode(s.ToModel(uv[0], uv[1], c)));
        }
    }
    // The two ends of the outermost ring get different codes, so the two sides of the notch can be
    // told apart.
    if (NodeRecord* n = nodes.Lookup(NodeAt(k, -HalfWidth(nr), nr))) n->surfCode = 3;
    if (NodeRecord* n = nodes.Lookup(NodeAt(k, HalfWidth(nr), nr))) n->surfCode = 4;
    // k is the caller's running section number; moving it on here makes the next call fill the
    // next section.
    ++k;
}

void NotchTemplate3D::AddSurfaceSectionNodes(bool, const KTools::List<double>&, const SegmentEnd& e,
                                             KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k)
{
    sectionParams.Insert(k, e.param);
    const Vec3D e1 = front->ExtensionDirAt(e.param, 0);
    // The local axes are the extension direction and its cross product with the tangent, with the
    // outline's centre as origin when there is an outline.
    const Vec3D e2 = e1.Cross(front->TangentAt(e.param, 0));
    const NotchXCParams local = LocalParams(e.param);
    const Vec3D o = e.outline.Count() > 0 ? e.outline[e.outline.Count() - 1] : e.point;
    const int nr = GetNumRings();
    // The outermost ring is left out of this loop because its nodes come straight from the outline
    // below.
    for (int i = 0; i < nr; ++i) {
        const KTools::List<int> ring = sectionMesh.RingNodes(i);
        const int w = HalfWidth(i);
        for (int j = 0; j < ring.Count(); ++j) {
            const NotchXCParams::Point2 uv = sectionMesh.NodePosition(ring[j], local);
            const Vec3D p = o + e1 * uv[0] + e2 * uv[1];
            // The first and last node of a ring are projected onto the curves and the ones between
            // onto the surface, so the ends of the ring stay on the edge of the notch.
            const bool end = j == 0 || j == ring.Count() - 1;
            Register(k, j - w, i, NewNode(Project(end ? curves : surface, p)));
        }
    }
    // These points are used as they are, without projection. The loop stops before the centre, and
    // for positions from -w to w the outline needs 2w + 1 points before it.
    for (int j = 0; j + 1 < e.outline.Count(); ++j) Register(k, j - HalfWidth(nr), nr, NewNode(e.outline[j]));
    ++k;
}

void NotchTemplate3D::CopySectionNodes(double, int, bool, int from, int to)
{
    if (const double* p = sectionParams.Lookup(from)) sectionParams.Insert(to, *p);
    // The existing node ids are registered under the second section number, so both sections share
    // their nodes and no point is created.
    for (int r = 0; r <= GetNumRings(); ++r)
        for (int j = -HalfWidth(r); j <= HalfWidth(r); ++j) Register(to, j, r, NodeAt(from, j, r));
}

// --- Elements.

bool NotchTemplate3D::Parity(int section, int ring, int index) const
{
    // The offsets are worked out on the first call and kept, so sectionMesh has to be final by
    // then.
    if (parityOffsets.Count() == 0) {
        parityOffsets.Append(0);
        for (int r = 0; r + 1 < sectionMesh.NumBands(); ++r) {
            const NotchTempXCMesh::Band& next = sectionMesh.GetBand(r + 1);
            // Stacked bricks need opposite parity for their shared face to be cut along one
            // diagonal. A single leading triangle already shifts the element index of the next
            // band by one, so the offset stays; otherwise it flips.
            const bool keep = next.Count() > 1 && next[0].Count() == 3 && next[1].Count() != 3;
            parityOffsets.Append(keep ? parityOffsets[r] : 1 - parityOffsets[r]);
        }
    }
    const int count = parityOffsets.Count();
    const int band = ring < 0 ? ring + count : ring;  // a negative band counts from the last
    const int offset = band >= 0 && band < count ? parityOffsets[band] : 0;
    // Parity alternates along the front and around the section, which makes shared diagonals meet.
    // A brick of parity false cuts its high p face along 3-5, and its neighbour of parity true
    // cuts the same face along its own 2-4, which are the same two nodes.
    return ((section + index + offset) & 1) == 0;
}

bool NotchTemplate3D::CellParity(int section, int ring, int index) { return Parity(section, ring, index); }

void NotchTemplate3D::BuildElements()
{
    nextElemId = 0;
    // Numbers the uncut wedges and bricks, separately from the ids of the finished elements.
    int running = 0;
    const bool tets = params.tet_elems;
    const int nr = GetNumRings();
    for (const KTools::UPair<int>& seg : segments)
        for (int r = 0; r < nr; ++r)
            for (int s = seg.first; s <= seg.second - 2; ++s) {
                // The region is taken halfway between the two sections, away from the ends where
                // the front may pass from one region to another.
                const double mean = 0.5 * (*sectionParams.Lookup(s) + *sectionParams.Lookup(s + 1));
                const int region = front->RegionAt(mean, 0);
                // p walks the inner ring and q the outer one, both from their low ends.
                int p = -HalfWidth(r), q = -HalfWidth(r + 1);
                const NotchTempXCMesh::Band& band = sectionMesh.GetBand(r);
                for (int idx = 0; idx < band.Count(); ++idx) {
                    KTools::List<int> l;
                    const bool triangle = band[idx].Count() == 3;
                    if (triangle) {
                        // A wedge has one inner and two outer nodes, listed for section s and then
                        // in the same order for s + 1.
                        for (const int n : {NodeAt(s, q, r + 1), NodeAt(s, p, r), NodeAt(s, q + 1, r + 1),
                                            NodeAt(s + 1, q, r + 1), NodeAt(s + 1, p, r), NodeAt(s + 1, q + 1, r + 1)})
                            l.Append(n);
                    } else {
                        // Here p also serves as the outer position. With half widths 2 and 3 and
                        // one leading triangle, q has moved from -3 to -2 when the first brick
                        // starts at p = -2.
                        for (const int n : {NodeAt(s, p, r), NodeAt(s, p + 1, r), NodeAt(s, p, r + 1),
                                            NodeAt(s, p + 1, r + 1), NodeAt(s + 1, p, r), NodeAt(s + 1, p + 1, r),
                                            NodeAt(s + 1, p, r + 1), NodeAt(s + 1, p + 1, r + 1)})
                            l.Append(n);
                    }
                    // The region follows the nodes as the last entry, so a wedge list has 7
                    // entries and a brick list 9.
                    l.Append(region);
                    if (tets) {
                        if (triangle) {
                            tetWedges.Insert(running++, l);
                            CutWedge(l, region, Parity(s, r, idx), false);
                        } else {
                            tetBricks.Insert(running++, l);
                            CutBrick(l, region, Parity(s, r, idx));
                        }
                    } else {
                        elements.Insert(nextElemId++, l);
                    }
                    // Both kinds of element use up one step of the outer ring, but a triangle
                    // touches the inner ring in a single node, so p stays.
                    ++q;
                    if (!triangle) ++p;
                }
            }
}

// --- Boundary and marks.

void NotchTemplate3D::BuildBoundaryFaces()
{
    faces.Clear();
    const int nr = GetNumRings(), w = HalfWidth(nr);
    auto add = [&](int a, int b, int c, int d) {
        Face f;
        f.nodes[0] = a;
        f.nodes[1] = b;
        f.nodes[2] = c;
        f.nodes[3] = d;
        faces.Append(f);
    };
    for (const KTools::UPair<int>& seg : segments)
        for (int s = seg.first; s <= seg.second - 2; ++s)
            for (int p = -w; p < w; ++p) {
                // The four nodes go round the quadrilateral, which makes i-k and j-l its two
                // diagonals.
                const int i = NodeAt(s, p, nr), j = NodeAt(s, p + 1, nr), k = NodeAt(s + 1, p + 1, nr),
                          l = NodeAt(s + 1, p, nr);
                if (!params.tet_elems) add(i, j, k, l);
                else if (Parity(s, nr - 1, p + w)) {
                    // A fourth node of -1 marks a triangle.
                    add(i, j, k, -1);
                    add(i, k, l, -1);
                } else {
                    add(i, j, l, -1);
                    add(j, k, l, -1);
                }
            }
}

void NotchTemplate3D::GetCrackFaceQuads(IntLists& upper, IntLists& lower, KTools::Dict<int, int>& frontNodes) const
{
    // The quadrilaterals are collected in upper alone; the other two outputs come back empty.
    upper.Clear();
    lower.Clear();
    frontNodes.Clear();
    auto m = [&](int s, int p, int r) {
        const NodeRecord* n = nodes.Lookup(NodeAt(s, p, r));
        // A position without a node record is reported as -1.
        return n == nullptr ? -1 : n->globalId;
    };
    const int nr = GetNumRings();
    for (const KTools::UPair<int>& seg : segments)
        for (int s = seg.first; s <= seg.second - 2; ++s) {
            const int t = s + 1, w0 = HalfWidth(0), w1 = nr >= 1 ? HalfWidth(1) : w0;
            // The strip starts on the low flank, follows ring 0 round the root and leaves along
            // the high flank. The quadrilaterals list their nodes in the direction of this path,
            // so their winding agrees. One layer gives 2 * w0 + 2 * nr of them: 14 for w0 = 3 and
            // 4 rings.
            upper.Append({m(s, -w1, 1), m(t, -w1, 1), m(t, -w0, 0), m(s, -w0, 0)});
            for (int p = -w0; p < w0; ++p) upper.Append({m(s, p, 0), m(t, p, 0), m(t, p + 1, 0), m(s, p + 1, 0)});
            upper.Append({m(s, w0, 0), m(t, w0, 0), m(t, w1, 1), m(s, w1, 1)});
            // The first step of both flanks was added above, so the remaining rings start at 1.
            for (int r = 1; r < nr; ++r) {
                const int wr = HalfWidth(r), wn = HalfWidth(r + 1);
                upper.Append({m(s, -wn, r + 1), m(t, -wn, r + 1), m(t, -wr, r), m(s, -wr, r)});
                upper.Append({m(s, wr, r), m(t, wr, r), m(t, wn, r + 1), m(s, wn, r + 1)});
            }
        }
}

int NotchTemplate3D::MarkSurfaceNodes(KTools::Dict<int, int>& flags, KTools::Dict<int, int>&,
                                      KTools::List<int>& frontNodeList, unsigned char&) const
{
    auto global = [&](int s, int p, int r) {
        const NodeRecord* n = nodes.Lookup(NodeAt(s, p, r));
        return n == nullptr ? -1 : n->globalId;
    };
    auto orFlag = [&](int node, int bits) {
        // The bits are merged into what is already there, so marks from elsewhere survive and
        // marking a shared node twice does no harm.
        if (int* f = flags.Lookup(node)) *f |= bits;
        else flags.Insert(node, bits);
    };
    const int nr = GetNumRings();
    for (const KTools::UPair<int>& seg : segments)
        for (int s = seg.first; s < seg.second; ++s) {
            // The whole root ring lies on the notch surface, while the other rings touch it just
            // at their two ends.
            for (int p = -HalfWidth(0); p <= HalfWidth(0); ++p) orFlag(global(s, p, 0), 34);
            frontNodeList.Append(global(s, 0, 0));
            for (int r = 1; r <= nr; ++r) {
                orFlag(global(s, -HalfWidth(r), r), 34);
                orFlag(global(s, HalfWidth(r), r), 34);
            }
        }
    // Ring 0 is counted too.
    return nr + 1;
}

void NotchTemplate3D::GetSectorBoundaries(KTools::List<Vec3D>& frontPoints,
                                          KTools::List<KTools::Pair<int, Vec3D>>& out, KTools::List<Vec3D>& normals) const
{
    // All three outputs come back empty, whatever they held before.
    frontPoints.Clear();
    out.Clear();
    normals.Clear();
}

int NotchTemplate3D::GetNumSectionNodes() const { return sectionMesh.NodeCount(GetNumRings(), true, params.tet_elems); }
int NotchTemplate3D::GetNumSectionCorners() const
{
    return sectionMesh.NodeCount(GetNumRings(), false, params.tet_elems);
}

// --- Node lists.

int NotchTemplate3D::PositionOf(int meshNode) const
{
    const NotchTempXCMesh::Node& node = sectionMesh.GetNode(meshNode);
    const KTools::List<int> ring = sectionMesh.RingNodes(node.ring);
    // Finds the centred position under which the section methods registered this mesh node. A node
    // not found in its ring falls back to its own arc number.
    for (int j = 0; j < ring.Count(); ++j)
        if (ring[j] == meshNode) return j - HalfWidth(node.ring);
    return node.arc;
}

// Finds the node at a local place of element e in band i, between sections s and s + 1. f, q and p
// run from -1 to 1: f from section s to s + 1, q from the inner to the outer ring, and p along the
// ring. A 0 means halfway, and the node is then a middle node looked up through mids.
int NotchTemplate3D::LocalNode(int s, int i, int e, int f, int q, int p, const KTools::Dict<int, int>& nm,
                               const EdgeMidMap& mids) const
{
    const NotchTempXCMesh::Element& el = sectionMesh.GetBand(i).operator[](e);
    auto cornerNode = [&](int meshIndex, int sec) {
        const int id = el[meshIndex];
        return NM(sec, PositionOf(id), sectionMesh.GetNode(id).ring, nm);
    };
    if (el.Count() == 4) {
        const Corners c = kQuadTable[Parity(s, i, e) ? 1 : 0][f + 1][q + 1][p + 1];
        // The middle of a brick has no node, so -1 goes back.
        if (c.a < 0) return -1;
        // With parity false, f = 0, q = 0, p = -1 the entry is 0 and 6. Corner 0 is mesh node 0 on
        // section s; corner 6 has remainder 2, which is mesh node 1 on s + 1; the result is the
        // middle of that diagonal.
        const int na = cornerNode(kQuadCornerNode[c.a % 4], c.a < 4 ? s : s + 1);
        if (c.b < 0) return na;
        return Mid(na, cornerNode(kQuadCornerNode[c.b % 4], c.b < 4 ? s : s + 1), mids);
    }
    // A triangle: mesh nodes 0 (inner), 1 and 2 (outer, in ring order).
    auto node = [&](int m, int sec) { return cornerNode(m, sec); };
    auto edge = [&](int a, int b, int sec) { return Mid(node(a, sec), node(b, sec), mids); };
    // For a wedge both diagonals of the side face are tried, because a middle node exists just on
    // the one along which it was cut.
    auto diagonal = [&](int a, int b) {
        const int d = Mid(node(a, s), node(b, s + 1), mids);
        return d >= 0 ? d : Mid(node(b, s), node(a, s + 1), mids);
    };
    if (f != 0) {
        const int sec = f < 0 ? s : s + 1;
        if (q < 0) return node(0, sec);
        if (q == 0) return p < 0 ? edge(0, 1, sec) : edge(0, 2, sec);
        return p < 0 ? node(1, sec) : p == 0 ? edge(1, 2, sec) : node(2, sec);
    }
    auto along = [&](int m) { return Mid(node(m, s), node(m, s + 1), mids); };
    // Between the sections, the places at a wedge's corners are the middles of the edges that run
    // along the front.
    if (q < 0) return along(0);
    if (q == 0) return p < 0 ? diagonal(0, 1) : diagonal(0, 2);
    return p < 0 ? along(1) : p == 0 ? diagonal(1, 2) : along(2);
}

// Lists a section's nodes from the root outwards, ring by ring and in ring order, with the middle
// nodes in between. Mode 0 lists the layer between s and s + 1, and mode 1 the section s + 1.
void NotchTemplate3D::NotchSectionList(int s, int m, bool tets, const KTools::Dict<int, int>& nm,
                                       const EdgeMidMap& mids, KTools::List<int>& out) const
{
    // Mode -1 is section s itself: its nodes are the "behind" positions of the pair (s, s + 1),
    // or, for a chain's last section, the "ahead" positions of the pair before.
    int pairStart = s, f = m;
    if (m == -1 && !sectionNodes.Contains(SectionKey{s + 1, 0, 0})) {
        pairStart = s - 1;
        f = 1;
    }
    // Between two sections a brick has middle nodes just on the edges along the front. With
    // tetrahedra the side faces have diagonals too, so the further places are filled there as
    // well.
    const bool mids_ = m != 0 || tets;
    auto X = [&](int i, int e, int q, int p) { return LocalNode(pairStart, i, e, f, q, p, nm, mids); };
    const int nr = GetNumRings();
    const NotchTempXCMesh::Band& band0 = sectionMesh.GetBand(0);
    out.Append(X(0, 1 < band0.Count() ? 1 : 0, -1, -1));
    int n = 1;
    while (n < band0.Count() && band0[n].Count() == 3) ++n;
    // With one triangle at each end of a band of six, this covers elements 1 to 4 and gives the
    // remaining four corners of ring 0.
    for (int e = n; e <= band0.Count() - n - 1; ++e) {
        if (mids_) out.Append(X(0, e, -1, 0));
        out.Append(X(0, e, -1, 1));
    }
    for (int i = 0; i < nr; ++i) {
        const NotchTempXCMesh::Band& band = sectionMesh.GetBand(i);
        const int count = band.Count();
        if (mids_) {
            // The places between the rings come first: the low end, then one for each element's
            // high side. Six elements give seven.
            out.Append(X(i, 0, 0, -1));
            int lead = 0;
            while (lead < count && band[lead].Count() == 3) {
                out.Append(X(i, lead, 0, 0));
                ++lead;
            }
            for (int l = lead; l <= count - lead - 1; ++l) {
                // This is the diagonal across a brick's own section face. Between the sections the
                // same place is the brick's middle, which has no node.
                if (m != 0 && tets) out.Append(X(i, l, 0, 0));
                out.Append(X(i, l, 0, 1));
            }
            for (int k = count - lead; k < count; ++k)
                if (k >= lead) out.Append(X(i, k, 0, 0));
        }
        // Then follows the outer ring, starting at its low end and adding the high corner of each
        // element, so corners shared by neighbours are listed once.
        out.Append(X(i, 0, 1, -1));
        for (int j = 0; j < count; ++j) {
            if (mids_) out.Append(X(i, j, 1, 0));
            out.Append(X(i, j, 1, 1));
        }
    }
}

void NotchTemplate3D::NotchAheadLineList(int s, int m, bool tets, const KTools::Dict<int, int>& nm,
                                         const EdgeMidMap& mids, KTools::List<int>& out) const
{
    int pairStart = s, f = m;
    if (m == -1 && !sectionNodes.Contains(SectionKey{s + 1, 0, 0})) {
        pairStart = s - 1;
        f = 1;
    }
    const bool mids_ = m != 0 || tets;
    auto X = [&](int i, int e, int q, int p) { return LocalNode(pairStart, i, e, f, q, p, nm, mids); };
    // The element just below the middle of the band; its high corner is position 0. With six
    // elements this is element 2, and its outer corner is -3 + 3 = 0.
    auto h = [&](int i) { return sectionMesh.GetBand(i).Count() / 2 - 1; };
    out.Append(X(0, h(0), -1, 1));
    for (int i = 0; i < GetNumRings(); ++i) {
        if (mids_) out.Append(X(i, h(i), 0, 1));
        out.Append(X(i, h(i), 1, 1));
    }
}

void NotchTemplate3D::NotchOuterRingList(int s, int m, bool tets, const KTools::Dict<int, int>& nm,
                                         const EdgeMidMap& mids, KTools::List<int>& out) const
{
    int pairStart = s, f = m;
    if (m == -1 && !sectionNodes.Contains(SectionKey{s + 1, 0, 0})) {
        pairStart = s - 1;
        f = 1;
    }
    const bool mids_ = m != 0 || tets;
    const int last = GetNumRings() - 1;
    auto X = [&](int e, int q, int p) { return LocalNode(pairStart, last, e, f, q, p, nm, mids); };
    // The ring's low end is listed once, and then each element adds its high corner. With middle
    // nodes a band of six elements gives 13 nodes.
    out.Append(X(0, 1, -1));
    for (int j = 0; j < sectionMesh.GetBand(last).Count(); ++j) {
        if (mids_) out.Append(X(j, 1, 0));
        out.Append(X(j, 1, 1));
    }
}

Template3D::IntLists NotchTemplate3D::NotchChainLists(
    const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
    void (NotchTemplate3D::*list)(int, int, bool, const KTools::Dict<int, int>&, const EdgeMidMap&,
                                  KTools::List<int>&) const) const
{
    IntLists out;
    const bool tets = params.tet_elems;
    for (int i = 0; i < segments.Count(); ++i) {
        const KTools::UPair<int>& seg = segments[i];
        // A segment that does not start a chain carries on the last list, so the first segment has
        // to be a chain start.
        if (chainStarts[i]) {
            out.Append(KTools::List<int>());
            (this->*list)(seg.first, -1, tets, nm, mids, out[out.Count() - 1]);
        }
        // Each pair adds the layer between its sections and then the section ahead. Its own first
        // section is already listed, so a chain of three sections gives section 0, between, 1,
        // between, 2.
        for (int s = seg.first; s <= seg.second - 2; ++s) {
            (this->*list)(s, 0, tets, nm, mids, out[out.Count() - 1]);
            (this->*list)(s, 1, tets, nm, mids, out[out.Count() - 1]);
        }
    }
    return out;
}

Template3D::IntLists NotchTemplate3D::GetSectionNodes(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return NotchChainLists(nm, mids, &NotchTemplate3D::NotchSectionList);
}

Template3D::IntLists NotchTemplate3D::GetOuterRingSequence(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return NotchChainLists(nm, mids, &NotchTemplate3D::NotchOuterRingList);
}

Template3D::IntLists NotchTemplate3D::GetAheadLineNodes(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return NotchChainLists(nm, mids, &NotchTemplate3D::NotchAheadLineList);
}

KTools::List<Vec3D> NotchTemplate3D::GetNotchArcPoints(double x, int mode)
{
    KTools::List<Vec3D> out;
    const int w = HalfWidth(GetNumRings());
    // The points are spaced by equal angles, symmetric about 0: a half width of 3 gives seven
    // points from -3 to 3 steps.
    for (int p = -w; p <= w; ++p)
        out.Append(front->RingPointAt(x, mode, front->TangentAt(x, mode == 3 ? 1 : mode), p * notchSectionParams.angle_step));
    return out;
}

KTools::List<Vec3D> NotchTemplate3D::GetSectionArcPoints(int s) const
{
    KTools::List<Vec3D> out;
    const int nr = GetNumRings(), w = HalfWidth(nr);
    for (int p = -w; p <= w; ++p) {
        const NodeRecord* n = nodes.Lookup(NodeAt(s, p, nr));
        // A missing node is replaced by a default point, so the list keeps its length of 2w + 1
        // and entry j still belongs to position j - w.
        out.Append(n == nullptr ? Vec3D() : n->point);
    }
    return out;
}

void NotchTemplate3D::GetBoundingPlanes(const Vec3D& q, const KTools::List<Vec3D>& pts, KTools::List<Vec3D>& normals,
                                        KTools::List<double>& offsets) const
{
    const int m = pts.Count();
    auto plane = [&](const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& p) {
        const Vec3D n = (b - a).Cross(c - a).Normalized();
        normals.Append(n);
        // The offset is chosen so that n.x + offset is 0 at p, a point of the plane.
        offsets.Append(-n.Dot(p));
    };
    // With fewer than four points nothing is added. The output lists are appended to and not
    // cleared here.
    if (m < 4) return;
    // The first and the last four points give two planes each, which bound the two ends of the
    // arc.
    plane(pts[0], pts[1], pts[2], pts[2]);
    plane(pts[1], pts[2], pts[3], pts[2]);
    plane(pts[m - 4], pts[m - 3], pts[m - 1], pts[m - 4]);
    plane(pts[m - 4], pts[m - 2], pts[m - 1], pts[m - 4]);
    // In between, planes go through q and every second point. With 15 points j takes 0 and 1,
    // which uses the pairs 5-7 and 7-9 and makes six planes in total; below 12 points there are
    // none of these.
    for (int j = 0; j <= (m - 8) / 2 - 2; ++j)
        if (7 + 2 * j < m) plane(q, pts[5 + 2 * j], pts[7 + 2 * j], q);
}

}  // namespace Msh3D
