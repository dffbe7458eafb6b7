// Front template: the building driver, segment sections, section nodes, section copies and
// the elements between sections.
#include <algorithm>
#include <cmath>

#include "ktools/io/platform.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {
constexpr double kPi = 3.14159265358979323846;

// The bits of an end's kind as BuildOnce reads them: 4 means a segment starts at this end, 2 means
// one finishes there, and 1 means the section is built from the end's outline on a model face. An
// end carrying both 4 and 2 joins two segments.
bool HasBit(int kind, int bit) { return (kind & bit) != 0; }
void EndTilt(FrontDesc& front, const Template3D::SegmentEnd& end, int mode, double tilt[2]);
}  // namespace

// --- Driver.

void Template3D::Build(KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves)
{
    // The flag stays set after a failed first attempt, so a later Build on the same object goes
    // straight to the simplified attempt. A failure there has no further fallback and throws.
    if (!simplifiedIntersection) {
        if (BuildOnce(surface, curves)) return;
        simplifiedIntersection = true;
    }
    if (!BuildOnce(surface, curves)) throw TemplateError();
}

// Clears all that BuildOnce accumulates and restarts the node and element ids at 0.
// simplifiedIntersection is left alone on purpose of the retry: clearing it here would make the
// second attempt repeat the first.
void Template3D::ResetBuild()
{
    startSections.Clear();
    endSections.Clear();
    segments.Clear();
    chainStarts.Clear();
    endTypes.Clear();
    elements.Clear();
    tetBricks.Clear();
    tetWedges.Clear();
    faces.Clear();
    tipNodes.Clear();
    nodes.Clear();
    nodeOfGlobal.Clear();
    lastToFirstFace.Clear();
    firstToLastFace.Clear();
    nextNodeId = 0;
    nextElemId = 0;
    sectionNodes.Clear();
    sectionParams.Clear();
    numSections = 0;
}

// Finds the ends along the front, then walks neighbouring pairs of them, turning each pair that
// bounds a segment into a run of sections and registering their nodes under the running section
// index k. Elements come last because they find their nodes purely by section, angle and ring.
// Returns false when a segment's sections cannot be oriented; nodes made up to then stay until the
// next ResetBuild.
bool Template3D::BuildOnce(KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves)
{
    // A retry must not build on what a failed attempt left behind.
    ResetBuild();
    fullCircle = front->FullCircleAt(0.5);
    plainSurface = front->IsPlainSurfaceAt(0.5);
    KTools::List<SegmentEnd> ends;
    KTools::List<int> kinks;
    MakeSegmentEnds(ends, kinks);
    front->kinks = kinks;

    // Flat means that the first and last angle of a ring fall on the same place, so their nodes
    // are coincident pairs. With several surfaces at mid-front, this holds only if the first and
    // last surface directions lie within 0.001 radians of each other; a symmetric template is
    // never flat.
    bool flat = !symmetric;
    if (flat && front->SurfaceCountAt(0.5, 0) > 1 && !front->FullCircleAt(0.5)) {
        const int c = front->SurfaceCountAt(0.5, 0);
        const Vec3D d0 = front->SurfaceDirAt(0.5, 0, 0).Normalized();
        const Vec3D d1 = front->SurfaceDirAt(0.5, 0, c - 1).Normalized();
        const double dot = std::clamp(d0.Dot(d1), -1.0, 1.0);
        flat = std::acos(dot) <= 0.001;
    }
    KTools::List<KTools::List<Vec3D>> kinkArcs;
    MakeEndDirections(ends, flat, kinkArcs);
    if (surface != nullptr && curves != nullptr) {
        // With the model's trees at hand, ends on model faces get sections fitted onto them.
        KTools::List<Vec3D> normals;
        for (const SegmentEnd& e : ends) normals.Append(e.direction);
        ends = FindSegmentEnds(ends, normals, !symmetric && front->SurfaceCountAt(0.5, 0) <= 1, curves);
    }
    const KTools::List<double> fractions = GetRingFractions();
    ends = RefineSegmentEnds(ends, flat, curves);

    endTypes.Clear();
    int k = 0;
    for (int i = 0; i + 1 < ends.Count(); ++i) {
        const SegmentEnd& a = ends[i];
        const SegmentEnd& b = ends[i + 1];
        // A pair counts as a segment only if something starts at its first end and finishes at its
        // second; other pairs are gaps along the front.
        if (!HasBit(a.kind, 4) || !HasBit(b.kind, 2)) continue;
        const double size = (front->RadiusAt(a.param) + front->RadiusAt(b.param)) / 2.0;
        int layers = GetNumLayers(size, a.param, b.param);
        // CellParity alternates from layer to layer, and on a closed front the last layer meets
        // the first. With 5 layers, layers 4 and 0 would have equal parity and cut their common
        // faces along different diagonals; with 6, layers 5 and 0 differ and the cuts agree.
        if (closed && layers % 2 == 1) ++layers;
        SegmentSections record;
        MakeSegmentSections(record, layers, size, a.kind == KINK ? 2 : 0, b.kind == KINK ? 1 : 0, a, b);
        const int m = static_cast<int>(record.sections.size());
        // The return value of MakeSegmentSections is not looked at above; an emptied section list
        // is the sign of failure, and it sends Build to its next attempt.
        if (m == 0) return false;
        endTypes.Append(KTools::Pair<int, SType>{k, a.kind});
        // Nothing finishes at an end with only bit 4 among the low three, so the tube is open
        // there and its first section is recorded as a cap.
        const bool startCap = (a.kind & 7) == 4;
        if (startCap) startSections.Append(k);
        segments.Append(KTools::UPair<int>{k, -1});
        chainStarts.Append(i == 0 || !HasBit(a.kind, 2));
        if (a.kind == KINK) {
            // The kink's plane as the segment before it sees it (the last segment's end for the
            // kink that closes a closed front).
            SegmentEnd seen = a;
            if (seen.param <= 0.0 && closed) seen.param = 1.0;
            double tilt[2];
            EndTilt(*front, seen, 1, tilt);
            Vec3D d, nb, t;
            front->FrameAt(seen.param, 1, d, nb, t);
            const TempXSection before(seen.param, front->PointAt(seen.param, 1), d, t, size, tilt[0], tilt[1]);
            AddKinkSectionNodes(3, *record.sections[0], a.hasOutline ? nullptr : &before, flat, fractions, false,
                                startCap, a, surface, curves, k);
        }
        else if (HasBit(a.kind, 1))
            AddSurfaceSectionNodes(flat, fractions, a, surface, curves, k);
        else
            AddSectionNodes(*record.sections[0], flat, fractions, startCap, surface, k);
        for (int j = 1; j + 1 < m; ++j) AddSectionNodes(*record.sections[j], flat, fractions, false, surface, k);
        // The second number is one past the segment's last section. With 4 layers from k = 0, the
        // start and inner sections take 0 to 3, k is now 4, and 5 is stored: section 4 closes the
        // segment whether it is added below or by the next segment.
        segments[segments.Count() - 1].second = k + 1;
        // If another segment starts at b, that segment adds the shared section as its own first
        // one, under the index k reached here. Adding it now as well would put two sets of nodes
        // in the same plane and leave the segments unconnected.
        if (!HasBit(b.kind, 4)) {
            const bool endCap = (b.kind & 7) == 2;
            if (endCap) endSections.Append(k);
            endTypes.Append(KTools::Pair<int, SType>{k, b.kind});
            if (HasBit(b.kind, 1)) AddSurfaceSectionNodes(flat, fractions, b, surface, curves, k);
            else AddSectionNodes(*record.sections[m - 1], flat, fractions, endCap, surface, k);
        }
    }
    numSections = k;
    if (closed && ends.Count() >= 2) {
        const SType first = ends[0].kind, last = ends[ends.Count() - 1].kind;
        const SType before = ends[ends.Count() - 2].kind;
        if ((first == INSIDE && last == INSIDE) || (last == KINK && before == KINK)) {
            // No section has been added at index k here, yet the last segment's range already
            // includes it. Registering section 0's nodes under k makes the last layer close onto
            // the first one, and must happen before BuildElements looks them up.
            CopySectionNodes(0.0, 2, flat, 0, k);
            numSections = k + 1;
        }
    }
    BuildElements();
    return true;
}

// Turns interior ends of an open front into capped ones and gives each surface end that still
// lacks an outline a circular one. After this, ends with bit 1 carry the outline that
// AddSurfaceSectionNodes takes its nodes from.
KTools::List<Template3D::SegmentEnd> Template3D::RefineSegmentEnds(const KTools::List<SegmentEnd>& ends, bool flat,
                                                                   KTools::GeoSearchTree* /*curves*/)
{
    KTools::List<SegmentEnd> out = ends;
    if (out.Count() == 0) return out;
    // An open front that ends inside the material closes the template's tube with caps.
    if (!closed) {
        if (out[0].kind == INSIDE) out[0].kind = START_AFTER;
        if (out[out.Count() - 1].kind == INSIDE) out[out.Count() - 1].kind = STOP_SHORT;
    }
    for (SegmentEnd& e : out) {
        if (!HasBit(e.kind, 1) || e.hasOutline) continue;
        // Without a surface intersection the outline is the template circle in the end plane.
        const int mode = e.param >= 1.0 ? 1 : 2;
        // A zero direction means no end plane was set, so the front's tangent serves as the
        // plane's normal.
        const Vec3D n = e.direction.Length() > 0.0 ? e.direction.Normalized() : front->TangentAt(e.param, mode);
        e.point = front->PointAt(e.param, mode == 1 ? 1 : 0);
        for (const auto& a : GetAngles(e.param, mode, flat)) {
            e.outline.Append(front->RingPointAt(e.param, mode, n, a.first));
            e.outlineAngles.Append(a.first);
        }
        e.hasOutline = true;
    }
    return out;
}

// --- Segment sections.

namespace {

void EndTilt(FrontDesc& front, const Template3D::SegmentEnd& end, int mode, double tilt[2])
{
    tilt[0] = tilt[1] = 0.0;
    if (end.direction.Length() == 0.0) return;
    Vec3D u, v, t;
    front.FrameAt(end.param, mode, u, v, t);
    const Vec3D n = end.direction.Normalized();
    const double a = std::asin(std::clamp(n.Dot(u), -1.0, 1.0));
    const double c = std::cos(a);
    tilt[0] = a;
    tilt[1] = c == 0.0 ? 0.0 : std::asin(std::clamp(-n.Dot(v) / c, -1.0, 1.0));
}

}  // namespace

// Makes layers + 1 sections for layers of at least 1: the two ends, tilted into their end planes,
// and upright ones between. At a kink the modes choose the side whose frame is used: BuildOnce
// passes 2 for a segment starting there and 1 for one finishing there.
bool Template3D::MakeSegmentSections(SegmentSections& record, int layers, double size, int startMode, int endMode,
                                     const SegmentEnd& start, const SegmentEnd& end)
{
    EndTilt(*front, start, startMode, record.startTilt);
    EndTilt(*front, end, endMode, record.endTilt);
    auto endSection = [&](const SegmentEnd& e, int mode, const double tilt[2]) -> std::unique_ptr<TempXSection> {
        if (e.hasOutline) {
            auto s = std::make_unique<TempXSection>(e.param, e.point, tilt[0], tilt[1]);
            // An outline becomes a fan of planes about the end point, one for each pair of
            // neighbouring outline points, so 9 points give 8 planes. Each holds the angle range
            // it covers, and its offset is chosen so that n.x + offset = 0 at the end point.
            for (int i = 1; i < e.outline.Count(); ++i) {
                const Vec3D n = (e.outline[i - 1] - e.point).Cross(e.outline[i] - e.point).Normalized();
                s->planes.Append(XCPlane{n, e.point, -n.Dot(e.point), e.outlineAngles[i - 1], e.outlineAngles[i]});
            }
            return s;
        }
        Vec3D d, n, t;
        front->FrameAt(e.param, mode, d, n, t);
        return std::make_unique<TempXSection>(e.param, front->PointAt(e.param, mode == 3 ? 1 : mode), d, t, size,
                                              tilt[0], tilt[1]);
    };
    record.sections.clear();
    record.sections.push_back(endSection(start, startMode, record.startTilt));
    // Inner sections take the radius prescribed for this front if it is positive; otherwise they
    // fall back to size, the mean of the front's radii at the two ends.
    const double radius = frontIndex < params.radii.Count() ? params.radii[frontIndex] : size;
    for (int i = 1; i < layers; ++i) {
        // Sections are spaced evenly in the front parameter, not in length: from 0.2 to 0.6 with 4
        // layers they fall at 0.3, 0.4 and 0.5.
        const double ti = start.param + (end.param - start.param) * i / layers;
        Vec3D d, n, t;
        front->FrameAt(ti, 0, d, n, t);
        record.sections.push_back(
            std::make_unique<TempXSection>(ti, front->PointAt(ti), d, t, radius > 0.0 ? radius : size, 0.0, 0.0));
    }
    record.sections.push_back(endSection(end, endMode, record.endTilt));
    const bool ok = OrientSectionRun(record);
    if (!ok) record.sections.clear();
    return ok;
}

// --- Section nodes.

int Template3D::NewNode(const Vec3D& p)
{
    const int id = nextNodeId++;
    NodeRecord rec;
    rec.templateId = id;
    rec.point = p;
    nodes.Insert(id, rec);
    return id;
}

// Returns -1 for a place that was never registered. Node ids start at 0, so -1 cannot be mistaken
// for a node.
int Template3D::NodeAt(int s, int a, int r) const
{
    const int* id = sectionNodes.Lookup(SectionKey{s, a, r});
    return id == nullptr ? -1 : *id;
}

// Fills ring 0 of section k to suit the front elements. Wedges read the tip at angle 0 only, so
// one entry is enough. A constrained front registers one node under all n angles, while an
// unconstrained one gets n separate nodes at the same point, which can move apart.
void Template3D::TipNodes(int k, int n, const Vec3D& t)
{
    if (params.front_elem_type == TemplateParams::WEDGE) {
        const int id = NewNode(t);
        tipNodes.Insert(id, 0);
        Register(k, 0, 0, id);
        return;
    }
    if (params.constrained_front) {
        const int id = NewNode(t);
        tipNodes.Insert(id, 0);
        for (int a = 0; a < n; ++a) Register(k, a, 0, id);
        return;
    }
    for (int a = 0; a < n; ++a) {
        const int id = NewNode(t);
        tipNodes.Insert(id, 0);
        Register(k, a, 0, id);
    }
}

// Marks the nodes at angles 0 and num_circ, where the ring meets the two crack faces. Flat
// templates pair the two outer nodes in both lookup directions and code them 1 and 2; others have
// no coincident partner and only get codes 3 and 4. Must run after the section's nodes are
// registered.
void Template3D::CrackFaceMarks(int k, bool flat, bool cap)
{
    const int c = params.num_circ, r = params.num_rings;
    auto mark = [&](int ring, bool withCodes) {
        const int h = NodeAt(k, 0, ring), j = NodeAt(k, c, ring);
        if (h < 0 || j < 0) return;
        firstToLastFace.Insert(h, j);
        lastToFirstFace.Insert(j, h);
        if (withCodes) {
            nodes.Lookup(h)->surfCode = 1;
            nodes.Lookup(j)->surfCode = 2;
        }
    };
    if (flat) {
        mark(r, true);
        // In a cap section the inner rings are exposed too, so their coincident nodes are paired
        // as well, without surface codes. Ring 0 is left out.
        if (cap)
            for (int ring = 1; ring < r; ++ring) mark(ring, false);
    } else {
        if (NodeRecord* h = nodes.Lookup(NodeAt(k, 0, r))) h->surfCode = 3;
        if (NodeRecord* j = nodes.Lookup(NodeAt(k, c, r))) j->surfCode = 4;
    }
}

// Moves p to the closest point of the tree's geometry, or returns it unchanged if there is no tree
// or no point is found. The option bit is set for this search alone, and the tree's earlier
// options are put back afterwards.
Vec3D Template3D::Project(KTools::GeoSearchTree* tree, const Vec3D& p) const
{
    // The projections are most of a template's build, which takes seconds: the user's stop
    // ends it at the next one.
    if (KTools::CancelRequested()) throw KTools::WorkCancelled();
    if (tree == nullptr || tree->Root() == nullptr) return p;
    const int saved = tree->optionWord;
    tree->optionWord |= 0x4000;
    Vec3D closest = p;
    KTools::List<Vec3D> normals;
    const bool found = tree->FindClosestPoints(p, closest, normals);
    tree->optionWord = saved;
    return found ? closest : p;
}

// Builds a section lying in a model face from the end's outline. Inner nodes are projected too,
// since straight lines from tip to outline leave a curved face. Advances k past the new section.
void Template3D::AddSurfaceSectionNodes(bool flat, const KTools::List<double>& f, const SegmentEnd& e,
                                        KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k)
{
    const int c = params.num_circ, r = params.num_rings;
    const Vec3D t = e.point;
    TipNodes(k, e.outline.Count(), t);
    sectionParams.Insert(k, e.param);
    for (int a = 0; a < e.outline.Count(); ++a) {
        const Vec3D& p = e.outline[a];
        // f[ring] is the share of the way from tip to outline: with the outline point 2 away and f
        // = 0.25, the node starts out 0.5 from the tip before projection.
        for (int ring = 1; ring < r; ++ring) Register(k, a, ring, NewNode(Project(surface, p * f[ring] + t * (1.0 - f[ring]))));
        // The first and last outline points are where the crack faces meet the model face, so they
        // are snapped to the curves; snapping them to the surface could leave them beside the
        // crack's edge.
        const Vec3D outer = (a == 0 || a == c) ? Project(curves, p) : Project(surface, p);
        const int id = NewNode(outer);
        // The node's size is the thickness of the outermost ring: a distance of 2 with fractions
        // 0.6 and 1.0 gives 0.8.
        nodes.Lookup(id)->size = (p - t).Length() * (f[r] - f[r - 1]);
        Register(k, a, r, id);
    }
    CrackFaceMarks(k, flat, false);
    ++k;
}

// Builds a section inside the material from its planes, with nodes on straight lines from the tip
// to the ring. Only the outer nodes at angles 0 and num_circ are projected onto the crack surface.
// Advances k past the new section.
void Template3D::AddSectionNodes(const TempXSection& s, bool flat, const KTools::List<double>& f, bool cap,
                                 KTools::GeoSearchTree* surface, int& k)
{
    const int c = params.num_circ, r = params.num_rings;
    const auto angles = GetAngles(s.param, 0, flat);
    const Vec3D t = front->PointAt(s.param);
    TipNodes(k, angles.Count(), t);
    sectionParams.Insert(k, s.param);
    double b = 0.0;
    const bool radiusGiven = frontIndex < params.radii.Count() && params.radii[frontIndex] > 0.0;
    if (!symmetric && radiusGiven && surface != nullptr && surface->Root() != nullptr) {
        // At a prescribed radius a curved crack surface may have turned away from the frame, so
        // the ring is rotated to meet it. For a first angle of -pi and a projected point at angle
        // 3.0, b is about -0.1416, and b - pi is -3.283, the same direction as 3.0.
        const double ta = s.AngleOf(Project(surface, s.PointAt(angles[0].first)));
        b = ta > 0.0 ? ta - kPi : ta + kPi;
    }
    for (int a = 0; a < angles.Count(); ++a) {
        const Vec3D p = s.PointAt(b + angles[a].first);
        for (int ring = 1; ring < r; ++ring) Register(k, a, ring, NewNode(p * f[ring] + t * (1.0 - f[ring])));
        const int id = NewNode((a == 0 || a == c) ? Project(surface, p) : p);
        // These codes are provisional at the first and last angle: CrackFaceMarks, called after
        // the loop, overwrites them there.
        nodes.Lookup(id)->surfCode = angles[a].second;
        Register(k, a, r, id);
    }
    CrackFaceMarks(k, flat, cap);
    ++k;
}

// Builds the section at a kink, where all angles share one tip node, even on an unconstrained
// front. With before given, each ring point is the midpoint of the two segments' versions: offsets
// of 0.2 and -0.2 along the crease cancel to 0.
void Template3D::AddKinkSectionNodes(int mode, const TempXSection& s, const TempXSection* before, bool flat,
                                     const KTools::List<double>& f, bool endOnSurface, bool cap, const SegmentEnd& e,
                                     KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k)
{
    const int c = params.num_circ, r = params.num_rings;
    const Vec3D t = endOnSurface ? e.point : front->PointAt(e.param);
    const int tip = NewNode(t);
    tipNodes.Insert(tip, 0);
    Register(k, 0, 0, tip);
    // Elements of an unconstrained collapsed-brick front look up ring 0 at every angle: at a
    // kink they all find the single tip node.
    if (params.front_elem_type != TemplateParams::WEDGE)
        for (int a = 1; a <= c; ++a) Register(k, a, 0, tip);
    sectionParams.Insert(k, e.param);
    if (!endOnSurface) {
        const auto angles = GetAngles(s.param, mode, flat);
        for (int a = 0; a < angles.Count(); ++a) {
            // Both sections lie in the kink's plane, but each spreads its ring from its own
            // segment's frame: where the crease meets the front obliquely the two rings are
            // sheared opposite ways along the crease, and the ring of one side alone would
            // twist the first layer of elements on the other side by the whole difference.
            const Vec3D p = before != nullptr ? (s.PointAt(angles[a].first) + before->PointAt(angles[a].first)) * 0.5
                                              : s.PointAt(angles[a].first);
            for (int ring = 1; ring < r; ++ring) Register(k, a, ring, NewNode(p * f[ring] + t * (1.0 - f[ring])));
            const int id = NewNode((a == 0 || a == c) ? Project(surface, p) : p);
            nodes.Lookup(id)->surfCode = angles[a].second;
            Register(k, a, r, id);
        }
    } else {
        for (int a = 0; a < e.outline.Count(); ++a) {
            const Vec3D& p = e.outline[a];
            for (int ring = 1; ring < r; ++ring)
                Register(k, a, ring, NewNode(Project(surface, p * f[ring] + t * (1.0 - f[ring]))));
            Register(k, a, r, NewNode((a == 0 || a == c) ? Project(curves, p) : Project(surface, p)));
        }
    }
    CrackFaceMarks(k, flat, cap);
    ++k;
}

// Registers the nodes of section from under section to, creating none. Both sections then hold the
// same ids, so elements on either side are joined without duplicate nodes to merge. Section from
// must be complete before the call.
void Template3D::CopySectionNodes(double x, int mode, bool flat, int from, int to)
{
    const int n = GetAngles(x, mode, flat).Count();
    if (params.front_elem_type != TemplateParams::WEDGE) {
        for (int a = 0; a < n; ++a)
            if (NodeAt(from, a, 0) >= 0) Register(to, a, 0, NodeAt(from, a, 0));
    } else {
        Register(to, 0, 0, NodeAt(from, 0, 0));
    }
    if (const double* p = sectionParams.Lookup(from)) sectionParams.Insert(to, *p);
    for (int a = 0; a < n; ++a)
        for (int r = 1; r <= params.num_rings; ++r) Register(to, a, r, NodeAt(from, a, r));
}

// --- Elements.

bool Template3D::CellParity(int section, int ring, int angle) { return (section + (ring == 0 ? 1 : ring) + angle) % 2 == 0; }

// Six nodes and the region: tip, a + 1 and a on section s, then the same on s2. The tip is read at
// angle 0 whatever a is, which TipNodes and the kink section register for every front element
// type.
KTools::List<int> Template3D::FrontWedge(int s, int s2, int a, int region) const
{
    KTools::List<int> l;
    for (const int n : {NodeAt(s, 0, 0), NodeAt(s, a + 1, 1), NodeAt(s, a, 1), NodeAt(s2, 0, 0), NodeAt(s2, a + 1, 1),
                        NodeAt(s2, a, 1), region})
        l.Append(n);
    return l;
}

// Eight nodes and the region, with angle running fastest, then ring, then section. The rows in
// CutBrick index this order, so changing it here means changing them too.
KTools::List<int> Template3D::Brick(int s, int s2, int a, int r, int region) const
{
    KTools::List<int> l;
    for (const int n : {NodeAt(s, a, r), NodeAt(s, a + 1, r), NodeAt(s, a, r + 1), NodeAt(s, a + 1, r + 1),
                        NodeAt(s2, a, r), NodeAt(s2, a + 1, r), NodeAt(s2, a, r + 1), NodeAt(s2, a + 1, r + 1), region})
        l.Append(n);
    return l;
}

// Cuts a brick into four corner tetrahedra and a central one, the last row. The two tables use
// opposite diagonals on all six faces. For example, a true cell cuts its s2 face along 4-7, and
// the false cell behind it cuts the same face along its 0-3, which joins the same two nodes.
void Template3D::CutBrick(const KTools::List<int>& b, int region, bool parity)
{
    static const int kTrue[5][4] = {{0, 1, 2, 4}, {1, 3, 2, 7}, {1, 5, 7, 4}, {2, 6, 4, 7}, {2, 7, 4, 1}};
    static const int kFalse[5][4] = {{1, 0, 5, 3}, {3, 6, 2, 0}, {0, 6, 4, 5}, {5, 6, 7, 3}, {5, 6, 3, 0}};
    const int (*rows)[4] = parity ? kTrue : kFalse;
    for (int i = 0; i < 5; ++i) {
        KTools::List<int> t;
        for (int j = 0; j < 4; ++j) t.Append(b[rows[i][j]]);
        t.Append(region);
        elements.Insert(nextElemId++, t);
    }
}

// Cuts a wedge into three tetrahedra. Parity sets the diagonal of the outer face: 1-5 if true, 2-4
// if false. kFront keeps the side diagonals 0-5 and 0-4 of kTrue, so front wedges side by side
// around the tip always agree on their common face.
void Template3D::CutWedge(const KTools::List<int>& w, int region, bool parity, bool frontWedge)
{
    static const int kTrue[3][4] = {{0, 1, 2, 5}, {3, 5, 4, 0}, {0, 4, 1, 5}};
    static const int kFront[3][4] = {{3, 5, 4, 0}, {4, 5, 2, 0}, {4, 2, 1, 0}};
    static const int kNotch[3][4] = {{0, 1, 2, 3}, {3, 5, 4, 2}, {3, 4, 1, 2}};
    const int (*rows)[4] = parity ? kTrue : frontWedge ? kFront : kNotch;
    for (int i = 0; i < 3; ++i) {
        KTools::List<int> t;
        for (int j = 0; j < 4; ++j) t.Append(w[rows[i][j]]);
        t.Append(region);
        elements.Insert(nextElemId++, t);
    }
}

// Makes the elements around the tip first and then the outer rings, segment by segment. With 8
// angles, 3 rings and one layer, tetrahedra number 8 * 3 from the wedges plus 2 * 8 * 5 from the
// bricks, 104 in all. Angles 0 to num_circ must be registered, as cell a also reads a + 1.
void Template3D::BuildElements()
{
    nextElemId = 0;
    // One counter numbers both tetWedges and tetBricks, so a key is never used in both.
    int running = 0;
    const int c = params.num_circ, r = params.num_rings;
    const bool tets = params.tet_elems;
    const auto type = params.front_elem_type;
    // Both lookups are dereferenced unchecked, so every section in a segment's range needs its
    // sectionParams entry before this runs.
    auto mean = [&](int s) { return 0.5 * (*sectionParams.Lookup(s) + *sectionParams.Lookup(s + 1)); };
    for (const KTools::UPair<int>& seg : segments) {
        // Cell s spans sections s and s + 1, and seg.second is one past the last section: a range
        // of 0 to 5 gives cells 0 to 3.
        for (int s = seg.first; s <= seg.second - 2; ++s) {
            const KTools::List<int> regions = GetSectorRegions(mean(s), fullCircle);
            for (int a = 0; a < c; ++a) {
                const int region = regions[a];
                if (tets) {
                    const KTools::List<int> w = FrontWedge(s, s + 1, a, region);
                    tetWedges.Insert(running++, w);
                    CutWedge(w, region, CellParity(s, 0, a), true);
                } else if (type == TemplateParams::COLLAPSED_BRICK && params.constrained_front) {
                    // A brick with one edge collapsed on each section: the repeated tip stands in
                    // for the ring 0 nodes at a and a + 1, in the order Brick uses.
                    KTools::List<int> l;
                    const int t0 = NodeAt(s, 0, 0), t1 = NodeAt(s + 1, 0, 0);
                    for (const int n : {t0, t0, NodeAt(s, a, 1), NodeAt(s, a + 1, 1), t1, t1, NodeAt(s + 1, a, 1),
                                        NodeAt(s + 1, a + 1, 1), region})
                        l.Append(n);
                    elements.Insert(nextElemId++, l);
                } else if (type == TemplateParams::COLLAPSED_BRICK) {
                    // Here ring 0 has its own node at each angle, so the ordinary brick lookup
                    // works; the element is collapsed in shape but its corner nodes are distinct,
                    // except at a kink.
                    elements.Insert(nextElemId++, Brick(s, s + 1, a, 0, region));
                } else {
                    elements.Insert(nextElemId++, FrontWedge(s, s + 1, a, region));
                }
            }
        }
        for (int ring = 1; ring < r; ++ring)
            for (int s = seg.first; s <= seg.second - 2; ++s) {
                const KTools::List<int> regions = GetSectorRegions(mean(s), fullCircle);
                for (int a = 0; a < c; ++a) {
                    const KTools::List<int> b = Brick(s, s + 1, a, ring, regions[a]);
                    if (tets) {
                        tetBricks.Insert(running++, b);
                        CutBrick(b, regions[a], CellParity(s, ring, a));
                    } else {
                        elements.Insert(nextElemId++, b);
                    }
                }
            }
    }
}

}  // namespace Msh3D
