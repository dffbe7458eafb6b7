// Crack-front templates around straight and circular fronts: closed-form volumes, the layout
// of nodes, elements, faces and node lists, angles and sectors, segment ends and sections.
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"

#include <gtest/gtest.h>

#include "testsupport/log_capture.hpp"

#include <cmath>
#include <memory>
#include <sstream>

namespace {

using KTools::Vec3D;
using Msh3D::FrontDesc;
using Msh3D::Template3D;

constexpr double kPi = 3.14159265358979323846;

double Det(const Vec3D& a, const Vec3D& b, const Vec3D& c) { return a.Dot(b.Cross(c)); }
double TetVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return Det(b - a, c - a, d - a) / 6.0;
}

// Signed volume of a template element in the template's own node order, in which the first
// nodes lie on the section behind: tetrahedra, wedges (0-2 behind, 3-5 ahead) and bricks in bit
// order (angle, ring, section). The template's frame turns angles from the crack direction
// towards the crack-plane normal, so its elements are mirror images of right-handed ones: the
// sign is turned so that a sound element counts positive.
double ElementVolume(const Template3D& t, const KTools::List<int>& e)
{
    auto p = [&](int i) { return t.nodes.Lookup(e[i])->point; };
    const int n = e.Count() - 1;
    double v = 0.0;
    if (n == 4) v = TetVolume(p(0), p(1), p(2), p(3));
    else if (n == 6) v = TetVolume(p(0), p(1), p(2), p(3)) + TetVolume(p(1), p(2), p(3), p(4)) + TetVolume(p(2), p(3), p(4), p(5));
    else {
        const int tets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
        for (const auto& q : tets) v += TetVolume(p(q[0]), p(q[1]), p(q[2]), p(q[3]));
    }
    return -v;
}

TemplateParams Params(int rings, int circ, TemplateParams::FrontElemType type, bool tets, double radius)
{
    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(radius);
    p.num_rings = rings;
    p.num_circ = circ;
    p.prog_ratio = 1.0;
    p.max_aspect = 2.0;
    p.front_elem_type = type;
    p.tet_elems = tets;
    p.constrained_front = true;
    return p;
}

// A straight front from (0, 0, 0) to (0, 0, L), the crack growing along +x, inside region 0;
// with `symmetric` the symmetry plane is a second surface at the front.
struct StraightFront {
    Msh3D::SolidModel solid;
    FrontDesc front;
    std::unique_ptr<Template3D> tmpl;
    StraightFront(const TemplateParams& p, double length, bool symmetric = false) : front(p.radii[0], false)
    {
        FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, length), Vec3D(1, 0, 0), 0);
        if (symmetric) {
            FrontDesc::SurfData sym = seg.surfs[0];
            for (Vec3D& d : sym.dirCurve) d = Vec3D(1, 0, 0);
            seg.surfs.Append(sym);
        }
        front.AddSegment(seg);
        front.Finish();
        tmpl = std::make_unique<Template3D>(0, &front, p, false, symmetric, &solid);
        tmpl->Build(nullptr, nullptr);
    }
};

struct VolumeCase {
    TemplateParams::FrontElemType type;
    bool tets;
    bool symmetric;
    int rings;
    int circ;
};

class StraightFrontVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(StraightFrontVolume, MatchesThePolygonAreaTimesTheLength)
{
    const VolumeCase c = GetParam();
    const double r = 0.7, length = 3.0;
    StraightFront f(Params(c.rings, c.circ, c.type, c.tets, r), length, c.symmetric);
    const Template3D& t = *f.tmpl;
    double total = 0.0;
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        const double v = ElementVolume(t, it.Value());
        EXPECT_GT(v, 0.0) << "element " << it.Key();
        total += v;
    }
    const double step = c.symmetric ? kPi / c.circ : 2.0 * kPi / c.circ;
    const double expected = length * (c.circ / 2.0) * r * r * std::sin(step);
    EXPECT_NEAR(total, expected, 1e-12 * expected);
    // Element count: sections - 1 layers of C elements per ring (cut: 3 per wedge, 5 per brick).
    const int layers = t.numSections - 1;
    const int perLayer = c.tets ? c.circ * 3 + c.circ * 5 * (c.rings - 1) : c.circ * c.rings;
    EXPECT_EQ(t.elements.Count(), layers * perLayer);
    EXPECT_EQ(t.startSections.Count(), 1);
    EXPECT_EQ(t.endSections.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Templates, StraightFrontVolume,
                         ::testing::Values(VolumeCase{TemplateParams::WEDGE, false, false, 3, 8},
                                           VolumeCase{TemplateParams::COLLAPSED_BRICK, false, false, 2, 6},
                                           VolumeCase{TemplateParams::TET, true, false, 3, 8},
                                           VolumeCase{TemplateParams::WEDGE, false, true, 2, 4},
                                           VolumeCase{TemplateParams::COLLAPSED_BRICK, false, true, 3, 8},
                                           VolumeCase{TemplateParams::TET, true, true, 1, 5}));

// A circular front (radius Rc about the z axis, crack growing outwards): Pappus for the
// polygonal section, which lies at distance Rc from the axis.
TEST(TemplateVolume, CircularFrontFollowsPappus)
{
    const double rc = 10.0, r = 1.0;
    TemplateParams p = Params(2, 8, TemplateParams::WEDGE, false, r);
    p.max_aspect = 1.2;
    Msh3D::SolidModel solid;
    FrontDesc front(r, true);
    for (int i = 0; i < 8; ++i)
        front.AddSegment(FrontDesc::Arc(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), rc, i * kPi / 4,
                                        (i + 1) * kPi / 4, true, 0));
    front.Finish();
    Template3D t(0, &front, p, true, false, &solid);
    t.Build(nullptr, nullptr);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ((t.numSections - 1) % 2, 0);  // an even number of layers
    EXPECT_EQ(t.startSections.Count() + t.endSections.Count(), 0);
    double total = 0.0;
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        const double v = ElementVolume(t, it.Value());
        EXPECT_GT(v, 0.0);
        total += v;
    }
    const double pappus = 2.0 * kPi * rc * 4.0 * r * r * std::sin(2.0 * kPi / 8);
    EXPECT_NEAR(total, pappus, 1e-3 * pappus);
    // The last section is the first: its nodes are shared.
    EXPECT_EQ(t.NodeAt(t.numSections - 1, 3, 2), t.NodeAt(0, 3, 2));
}

TEST(TemplateLayout, NodesFacesAndChains)
{
    StraightFront f(Params(2, 4, TemplateParams::WEDGE, false, 0.5), 1.0);
    Template3D& t = *f.tmpl;
    const int sections = t.numSections;
    // Per section one tip node and (C + 1) nodes on each ring.
    EXPECT_EQ(t.nodes.Count(), sections * (1 + 5 * 2));
    EXPECT_EQ(t.tipNodes.Count(), sections);
    // Outer faces C per layer, plus two caps of C triangles and C (R - 1) quadrilaterals.
    t.BuildBoundaryFaces();
    EXPECT_EQ(t.faces.Count(), (sections - 1) * 4 + 2 * (4 + 4));
    // One chain of all sections; the crack faces are paired at every section.
    ASSERT_EQ(t.GetChainSectionCounts().Count(), 1);
    EXPECT_EQ(t.GetChainSectionCounts()[0], sections);
    EXPECT_EQ(t.GetFrontPoints()[0].Count(), sections);
    EXPECT_EQ(t.NodeAt(0, 0, 2), *t.lastToFirstFace.Lookup(t.NodeAt(0, 4, 2)));
    EXPECT_EQ(t.nodes.Lookup(t.NodeAt(0, 0, 2))->surfCode, 1);
    EXPECT_EQ(t.nodes.Lookup(t.NodeAt(0, 4, 2))->surfCode, 2);
    // Rebuilding starts afresh.
    const int count = t.elements.Count();
    t.Build(nullptr, nullptr);
    EXPECT_EQ(t.elements.Count(), count);
    EXPECT_EQ(t.segments.Count(), 1);
    // A clone answers alike.
    const auto copy = t.Clone();
    EXPECT_EQ(copy->elements.Count(), count);
    EXPECT_EQ(copy->GetNumSectionNodes(), t.GetNumSectionNodes());
}

// Node lists through the model's node numbers: strides, tip offsets and placeholders.
TEST(TemplateNodeLists, StridesAndTipOffsets)
{
    for (const auto type : {TemplateParams::WEDGE, TemplateParams::COLLAPSED_BRICK}) {
        for (const bool constrained : {true, false}) {
            TemplateParams p = Params(2, 8, type, false, 0.5);
            p.constrained_front = constrained;
            StraightFront f(p, 0.6);
            Template3D& t = *f.tmpl;
            Msh3D::PointRegistry registry;
            t.NumberPoints(registry);
            KTools::Dict<int, int> nodeMap;
            for (auto it = t.nodes.Begin(); it.Valid(); it.Next())
                nodeMap.Insert(it.Value().globalId, it.Value().globalId + 1000);
            Msh3D::EdgeMidMap mids;
            mids.SetNextMid(100000);
            for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
                const KTools::List<int>& e = it.Value();
                for (int i = 0; i + 1 < e.Count(); ++i)
                    for (int j = i + 1; j + 1 < e.Count(); ++j) {
                        const int a = *nodeMap.Lookup(t.nodes.Lookup(e[i])->globalId);
                        const int b = *nodeMap.Lookup(t.nodes.Lookup(e[j])->globalId);
                        if (a != b) mids.FindOrCreate(a, b);
                    }
            }
            const auto lists = t.GetSectionNodes(nodeMap, mids);
            ASSERT_EQ(lists.Count(), 1);
            const int sections = t.GetChainSectionCounts()[0];
            const int corner = t.GetNumSectionNodes(), mid = t.GetNumSectionCorners();
            EXPECT_EQ(lists[0].Count(), sections * corner + (sections - 1) * mid);
            const bool perAngle = type == TemplateParams::COLLAPSED_BRICK && !constrained;
            EXPECT_EQ(t.GetSectionTipOffset(), perAngle ? 8 : 0);
            EXPECT_EQ(t.GetLayerTipOffset(), perAngle ? 4 : 0);
            // Front node k: corner tips are the sections' tip nodes, mids lie halfway.
            int offset = 0;
            for (int k = 0; k < 2 * sections - 1; ++k) {
                const int node = lists[0][offset + (k % 2 == 1 ? t.GetLayerTipOffset() : t.GetSectionTipOffset())];
                if (k % 2 == 0) {
                    const int tip = t.NodeAt(k / 2, perAngle ? 4 : 0, 0);
                    EXPECT_EQ(node, t.nodes.Lookup(tip)->globalId + 1000);
                } else {
                    EXPECT_GE(node, 100000);
                }
                offset += k % 2 == 0 ? corner : mid;
            }
            // A missing mid-side node leaves -1 in its place, the list keeps its length, and the
            // front and section are logged.
            Msh3D::EdgeMidMap none;
            KelTest::LogCapture log;
            const auto holes = t.GetSectionNodes(nodeMap, none);
            EXPECT_EQ(log.WarningsContaining("template of front 0: node list without a node after section 0"), 1);
            EXPECT_EQ(holes[0].Count(), lists[0].Count());
            EXPECT_NE(std::find(holes[0].begin(), holes[0].end(), -1), holes[0].end());
        }
    }
}

TEST(TemplateNodeLists, CountsByElementType)
{
    struct Case {
        TemplateParams::FrontElemType type;
        bool tets;
        int corner, mid;
    } cases[] = {{TemplateParams::WEDGE, false, (3 * 8 + 2) * 3 + 1, 3 * 9 + 1},
                 {TemplateParams::COLLAPSED_BRICK, false, 17 * 4 + 3 * 9, 9 * 4},
                 {TemplateParams::TET, true, 34 * 2 + 27, 26 * 3 + 1}};
    for (const Case& c : cases) {
        StraightFront f(Params(3, 8, c.type, c.tets, 0.5), 0.5);
        EXPECT_EQ(f.tmpl->GetNumSectionNodes(), c.corner);
        EXPECT_EQ(f.tmpl->GetNumSectionCorners(), c.mid);
        Msh3D::EdgeMidMap mids;
        KTools::Dict<int, int> nodeMap;
        const auto lists = f.tmpl->GetSectionNodes(nodeMap, mids);
        const int sections = f.tmpl->numSections;
        EXPECT_EQ(lists[0].Count(), sections * c.corner + (sections - 1) * c.mid);
        EXPECT_EQ(f.tmpl->GetNumRings(), 3);
        EXPECT_EQ(f.tmpl->GetNumCirc(), 9);
    }
}

TEST(TemplateSurfaceNodes, MarksPairsAndCrackFaceQuads)
{
    TemplateParams p = Params(2, 8, TemplateParams::COLLAPSED_BRICK, false, 0.5);
    p.constrained_front = false;
    StraightFront f(p, 0.5);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    KTools::Dict<int, int> flags, pairs;
    KTools::List<int> frontList;
    unsigned char closedByte = 9;
    EXPECT_EQ(t.MarkSurfaceNodes(flags, pairs, frontList, closedByte), 3);
    EXPECT_EQ(closedByte, 0);
    auto g = [&](int s, int a, int r) { return t.nodes.Lookup(t.NodeAt(s, a, r))->globalId; };
    ASSERT_EQ(frontList.Count(), t.numSections);
    EXPECT_EQ(frontList[0], g(0, 4, 0));
    for (const int a : {8, 7, 6, 5}) {
        EXPECT_EQ(*flags.Lookup(g(0, a, 0)), 130);
        EXPECT_EQ(*pairs.Lookup(g(0, a, 0)), g(0, 0, 0));
    }
    EXPECT_EQ(*flags.Lookup(g(0, 0, 2)), 258);
    EXPECT_EQ(*flags.Lookup(g(0, 4, 0)), 16);

    KTools::List<KTools::List<int>> upper, lower;
    KTools::Dict<int, int> front;
    t.GetCrackFaceQuads(upper, lower, front);
    EXPECT_EQ(upper.Count(), (t.numSections - 1) * 2);
    EXPECT_EQ(lower.Count(), upper.Count());

    StraightFront s(Params(2, 4, TemplateParams::WEDGE, false, 0.5), 0.5, true);
    s.tmpl->GetCrackFaceQuads(upper, lower, front);
    for (const auto& q : lower) EXPECT_EQ(q[0], -2);
    // A wedge front: ring-0 quads start with the two tips, which form the front node set.
    EXPECT_EQ(front.Count(), s.tmpl->numSections);
}

TEST(TemplateBoundary, TetrahedraWithOneRingCutAlongJL)
{
    StraightFront f(Params(1, 4, TemplateParams::TET, true, 0.5), 0.5);
    Template3D& t = *f.tmpl;
    t.BuildBoundaryFaces();
    const Template3D::Face& first = t.faces[0];
    EXPECT_EQ(first.nodes[0], t.NodeAt(0, 0, 1));
    EXPECT_EQ(first.nodes[1], t.NodeAt(0, 1, 1));
    EXPECT_EQ(first.nodes[2], t.NodeAt(1, 0, 1));
    EXPECT_EQ(first.nodes[3], -1);
}

// --- Angles and sectors.

TEST(TemplateAngles, FullCircleAndSymmetricHalf)
{
    StraightFront f(Params(1, 8, TemplateParams::WEDGE, false, 0.5), 1.0);
    const auto full = f.tmpl->GetAngles(0.5, 0, true);
    ASSERT_EQ(full.Count(), 9);
    for (int i = 0; i <= 8; ++i) EXPECT_NEAR(full[i].first, -kPi + i * kPi / 4, 1e-15);
    EXPECT_EQ(full[0].second, 1);
    EXPECT_EQ(full[8].second, 2);
    EXPECT_EQ(full[4].second, 0);
    StraightFront h(Params(1, 4, TemplateParams::WEDGE, false, 0.5), 1.0, true);
    const auto half = h.tmpl->GetAngles(0.5, 0, false);
    ASSERT_EQ(half.Count(), 5);
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(half[i].first, i * kPi / 4, 1e-15);
    EXPECT_EQ(half[0].second, 3);
    EXPECT_EQ(half[4].second, 4);
}

// Three crack surfaces at a straight front: directions at angles -0.9 pi, 0.3 pi... in the
// frame (x ahead, y normal); shares in proportion to the sector widths.
struct ThreeSurfaces {
    Msh3D::SolidModel solid;
    FrontDesc front;
    std::unique_ptr<Template3D> tmpl;
    ThreeSurfaces(double a0, double a1, double a2, int circ) : front(0.5, false)
    {
        FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), 0);
        seg.surfs.Clear();
        int region = 0;
        for (const double a : {a0, a1, a2}) {
            FrontDesc::SurfData s;
            for (Vec3D& d : s.dirCurve) d = Vec3D(std::cos(a), std::sin(a), 0);
            s.region0 = s.region1 = region++;
            seg.surfs.Append(s);
        }
        front.AddSegment(seg);
        front.Finish();
        tmpl = std::make_unique<Template3D>(0, &front, Params(1, circ, TemplateParams::WEDGE, false, 0.5), false,
                                            false, &solid);
    }
};

TEST(TemplateAngles, SectorsShareTheStepsByWidth)
{
    // Widths 1.5 : 1 (0.75 pi and 0.5 pi): C = 10 splits 6 / 4, the seventh angle on the boundary.
    ThreeSurfaces t(-0.5 * kPi, 0.25 * kPi, 0.75 * kPi, 10);
    t.tmpl->fullCircle = false;
    const auto angles = t.tmpl->GetAngles(0.5, 0, false);
    ASSERT_EQ(angles.Count(), 11);
    EXPECT_EQ(t.tmpl->sectorCounts[0], 6);
    EXPECT_EQ(angles[6].second, 5);
    EXPECT_NEAR(angles[6].first, 0.25 * kPi, 1e-12);
    EXPECT_NEAR(angles[10].first, 0.75 * kPi, 1e-12);
    EXPECT_EQ(angles[0].second, 3);
    EXPECT_EQ(angles[10].second, 4);
    const auto regions = t.tmpl->GetSectorRegions(0.5, false);
    ASSERT_EQ(regions.Count(), 10);
    EXPECT_EQ(regions[5], 0);
    EXPECT_EQ(regions[6], 1);
}

TEST(TemplateAngles, RoundingAndANarrowLastSector)
{
    // A share of 2.5 of C = 4 rounds to 3, 2.49 to 2.
    ThreeSurfaces half(-0.5 * kPi, 0.125 * kPi, 0.5 * kPi, 4);
    half.tmpl->ComputeSectorSplit();
    EXPECT_EQ(half.tmpl->sectorCounts[0], 3);
    const double w = 0.49 / 4.0 * kPi * 2.0 / 2.0;  // share 2.49 of the width pi over C = 4
    ThreeSurfaces below(-0.5 * kPi, -0.5 * kPi + 2.49 * kPi / 4, 0.5 * kPi, 4);
    below.tmpl->ComputeSectorSplit();
    EXPECT_EQ(below.tmpl->sectorCounts[0], 2);
    (void)w;
    // A last sector too narrow for a step of its own would push the angles past C + 1: the
    // first sector gives one back.
    ThreeSurfaces narrow(-0.5 * kPi, 0.49 * kPi, 0.5 * kPi, 8);
    const auto angles = narrow.tmpl->GetAngles(0.5, 0, false);
    EXPECT_EQ(narrow.tmpl->sectorCounts[0], 7);
    ASSERT_EQ(angles.Count(), 9);
    EXPECT_EQ(narrow.tmpl->GetSectorRegions(0.5, false).Count(), 8);
}

// --- Segment ends, layers and ring fractions.

TEST(TemplateSegmentEnds, KindsAlongTheFront)
{
    Msh3D::SolidModel solid;
    auto ends = [&](std::initializer_list<int> regions, bool kink) {
        FrontDesc front(0.5, false);
        double z = 0.0;
        int i = 0;
        for (const int r : regions) {
            const Vec3D a(kink && i > 0 ? 1.0 : 0.0, 0, z), b(kink ? 1.0 : 0.0, 0, kink && i == 0 ? z : z + 1.0);
            front.AddSegment(FrontDesc::Line(a, i == 0 && kink ? Vec3D(1, 0, 0) : b,
                                             i == 0 && kink ? Vec3D(0, 1, 0) : Vec3D(1, 0, 0), r));
            z += 1.0;
            ++i;
        }
        front.Finish();
        Template3D t(0, &front, Params(2, 4, TemplateParams::WEDGE, false, 0.5), false, false, &solid);
        KTools::List<Template3D::SegmentEnd> out;
        KTools::List<int> kinks;
        t.MakeSegmentEnds(out, kinks);
        KTools::List<int> kinds;
        for (const auto& e : out) kinds.Append(e.kind);
        return kinds;
    };
    const auto inside = ends({0, 0}, false);
    ASSERT_EQ(inside.Count(), 2);
    EXPECT_EQ(inside[0], 518);
    EXPECT_EQ(inside[1], 518);
    const auto entering = ends({-1, 0, -1}, false);
    ASSERT_EQ(entering.Count(), 4);
    EXPECT_EQ(entering[0], 256);
    EXPECT_EQ(entering[1], 781);
    EXPECT_EQ(entering[2], 1035);
    EXPECT_EQ(entering[3], 256);
    const auto kinked = ends({0, 0}, true);
    ASSERT_EQ(kinked.Count(), 3);
    EXPECT_EQ(kinked[1], 1550);
    EXPECT_EQ(kinked[2], 518);
}

TEST(TemplateSegmentEnds, LayersAndRingFractions)
{
    // Straight front of length 1, h = size / R, aspect 1: m = l / h.
    StraightFront f(Params(2, 4, TemplateParams::WEDGE, false, 0.5), 1.0);
    Template3D& t = *f.tmpl;
    t.params.max_aspect = 1.0;
    EXPECT_EQ(t.GetNumLayers(2.0 / 2.05, 0.0, 1.0), 2);
    EXPECT_EQ(t.GetNumLayers(2.0 / 2.1, 0.0, 1.0), 3);
    EXPECT_EQ(t.GetNumLayers(2.0 / 0.05, 0.0, 1.0), 1);
    t.params.num_rings = 1;
    const auto one = t.GetRingFractions();
    ASSERT_EQ(one.Count(), 2);
    EXPECT_EQ(one[0], 0.0);
    EXPECT_EQ(one[1], 1.0);
    t.params.num_rings = 4;
    const auto four = t.GetRingFractions();
    for (int k = 0; k <= 4; ++k) EXPECT_DOUBLE_EQ(four[k], k / 4.0);
    t.params.prog_ratio = 2.0;
    EXPECT_DOUBLE_EQ(t.FirstRingSize(15.0), 1.0);
}

// --- Cross sections.

TEST(TemplateCrossSection, PointsAnglesFittingAndShrinking)
{
    Msh3D::TempXSection s(0.5, Vec3D(1, 2, 3), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 2.0, 0.0, 0.0);
    EXPECT_EQ(s.PointAt(0.0), Vec3D(3, 2, 3));
    for (const double t : {-3.0, -1.0, 0.0, 0.5, 3.1, kPi}) EXPECT_NEAR(s.AngleOf(s.PointAt(t)), t, 1e-12);
    ASSERT_EQ(s.planes.Count(), 1);
    EXPECT_NEAR(s.planes[0].normal.z, 1.0, 1e-15);

    Msh3D::TempXSection bare(0.5, Vec3D(0, 0, 0), 0.0, 0.0);
    Msh3D::TempXSection tilted(0.5, Vec3D(1, 2, 3), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 2.0, 0.3, 0.2);
    EXPECT_TRUE(tilted.FitBetween(0.1, 0.05, 0.1, bare, true));
    EXPECT_NEAR(tilted.alpha, 0.2, 1e-15);
    EXPECT_NEAR(tilted.beta, 0.15, 1e-15);
    EXPECT_TRUE(tilted.FitBetween(0.5, 0.5, 0.1, bare, true));  // both exceed the tilt: none left
    EXPECT_EQ(tilted.alpha, 0.0);
    EXPECT_TRUE(tilted.ShrinkToFit(0.1, bare, true));
    EXPECT_EQ(tilted.radius, 2.0);

    // A neighbour plane one unit ahead along the front, facing back: the circle clears it
    // only when it is not tilted into it; a plane through the section can never be cleared.
    Msh3D::TempXSection wall(0.6, Vec3D(1, 2, 4), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 2.0, 0.0, 0.0);
    EXPECT_TRUE(s.IsClear(0.5, wall, false));
    Msh3D::TempXSection through(0.5, Vec3D(1, 2, 3), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 2.0, 0.0, 0.0);
    Msh3D::TempXSection stuck(0.5, Vec3D(1, 2, 3), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 2.0, 0.0, 0.0);
    EXPECT_FALSE(stuck.ShrinkToFit(0.5, through, false));
    EXPECT_EQ(stuck.shrinkCount, 10);
    EXPECT_NEAR(stuck.radius, 1.0, 1e-12);
    std::ostringstream out;
    s.Write(out);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
}

// --- Face search trees.

TEST(TemplateFaceTrees, SymmetrySideBoundaryAndRegions)
{
    Msh3D::SolidModel solid;
    // Each face on vertices of its own: the model takes a loop once per direction.
    const int v[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    const Vec3D flat[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};   // normal +z
    const Vec3D steep[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 1)};  // normal -y
    solid.AddTriangle(1, 1, 0, -1, v[0], flat, false);
    solid.AddTriangle(2, 1, 0, -1, v[1], steep, false);
    solid.AddTriangle(3, 0, 0, 1, v[2], flat, false);
    solid.AddTriangle(4, 0, 1, 1, v[3], flat, false);
    FrontDesc front(0.5, false);
    Template3D t(0, &front, Params(1, 4, TemplateParams::WEDGE, false, 0.5), false, true, &solid);
    t.symmetryNormal = Vec3D(0, 0, 1);
    EXPECT_EQ(t.GetSymmetricSideTree()->ids.Count(), 3);  // face 1 lies on the symmetry plane
    EXPECT_EQ(t.GetBoundaryFaceTree(false)->ids.Count(), 3);
    EXPECT_EQ(t.GetBoundaryFaceTree(true)->ids.Count(), 2);
    EXPECT_EQ(t.GetRegionFaceTree(1)->ids.Count(), 1);
    EXPECT_EQ(t.GetRegionFaceTree(0)->ids.Count(), 3);
}

}  // namespace

// --- Notch templates.

namespace {

struct StraightNotch {
    Msh3D::SolidModel solid;
    Msh3D::NotchDesc front;
    std::unique_ptr<Msh3D::NotchTemplate3D> tmpl;
    StraightNotch(double length, bool tets, TemplateParams::NotchParamType type = TemplateParams::NRING_AND_NARC)
        : front(0.2, 1.0, false)
    {
        FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, length), Vec3D(1, 0, 0), 0);
        FrontDesc::SurfData flank = seg.surfs[0];
        seg.surfs.Append(flank);  // the two flanks of the notch
        front.AddSegment(seg);
        front.Finish();
        TemplateParams p;
        p.temp_type = TemplateParams::NOTCH;
        p.notch_radius = 0.2;
        p.notch_param_type = type;
        p.notch_num_rings = 3;
        p.notch_num_on_arc = 16;
        p.notch_total_radius = 1.0;
        p.max_aspect = 2.0;
        p.tet_elems = tets;
        tmpl = std::make_unique<Msh3D::NotchTemplate3D>(0, &front, p, false, false, &solid);
        tmpl->Build(nullptr, nullptr);
    }
};

// Area of the notch section mesh in its own plane.
double SectionArea(const Msh3D::NotchTemplate3D& t)
{
    double area = 0.0;
    for (int b = 0; b < t.sectionMesh.NumBands(); ++b)
        for (const auto& e : t.sectionMesh.GetBand(b)) {
            const auto o = t.sectionMesh.NodePosition(e[0], t.notchSectionParams);
            for (int i = 1; i + 1 < e.Count(); ++i) {
                const auto p = t.sectionMesh.NodePosition(e[i], t.notchSectionParams);
                const auto q = t.sectionMesh.NodePosition(e[i + 1], t.notchSectionParams);
                area += 0.5 * ((p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]));
            }
        }
    return area;
}

}  // namespace

TEST(NotchTemplate, VolumeIsTheSectionAreaTimesTheLength)
{
    for (const bool tets : {false, true}) {
        const double length = 1.5;
        StraightNotch n(length, tets);
        const Msh3D::NotchTemplate3D& t = *n.tmpl;
        ASSERT_GT(t.numSections, 1);
        double total = 0.0;
        for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
            const double v = ElementVolume(t, it.Value());
            EXPECT_GT(v, 0.0);
            total += v;
        }
        const double expected = length * SectionArea(t);
        EXPECT_NEAR(total, expected, 1e-12 * expected);
        // The nodes of a section: every ring of the section mesh.
        int perSection = 0;
        for (int r = 0; r <= t.GetNumRings(); ++r) perSection += 2 * t.HalfWidth(r) + 1;
        EXPECT_EQ(t.nodes.Count(), t.numSections * perSection);
        EXPECT_TRUE(t.IsNotch());
        EXPECT_EQ(t.UsesTetElems(), tets);
    }
}

TEST(NotchTemplate, DerivedParameterIsWrittenBackIntoTheTemplatesCopy)
{
    StraightNotch n(1.0, false, TemplateParams::NRING_AND_NARC);
    EXPECT_NEAR(n.tmpl->params.notch_total_radius, n.tmpl->notchSectionParams.total_radius, 0.0);
    StraightNotch r(1.0, false, TemplateParams::RADIUS_AND_NARC);
    EXPECT_EQ(r.tmpl->params.notch_num_rings, r.tmpl->notchSectionParams.num_rings);
    const auto starts = r.tmpl->GetRingStarts();
    ASSERT_EQ(starts.Count(), r.tmpl->GetNumRings() + 1);
    EXPECT_EQ(starts[0], r.tmpl->HalfWidth(0));
    const auto copy = r.tmpl->Clone();
    EXPECT_TRUE(copy->IsNotch());
    EXPECT_EQ(copy->elements.Count(), r.tmpl->elements.Count());
    EXPECT_EQ(copy->GetNumSectionNodes(), r.tmpl->GetNumSectionNodes());
}

// The notch node lists, through a mid-side map of every element edge, have the lengths the
// section mesh's node counts give, and no hole.
TEST(NotchTemplate, SectionListsMatchTheNodeCounts)
{
    for (const bool tets : {false, true}) {
        StraightNotch n(1.5, tets);
        Msh3D::NotchTemplate3D& t = *n.tmpl;
        Msh3D::PointRegistry registry;
        t.NumberPoints(registry);
        KTools::Dict<int, int> nodeMap;
        for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) nodeMap.Insert(it.Value().globalId, it.Value().globalId);
        Msh3D::EdgeMidMap mids;
        mids.SetNextMid(1000000);
        for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
            const KTools::List<int>& e = it.Value();
            for (int i = 0; i + 1 < e.Count(); ++i)
                for (int j = i + 1; j + 1 < e.Count(); ++j)
                    if (e[i] != e[j]) mids.FindOrCreate(t.nodes.Lookup(e[i])->globalId, t.nodes.Lookup(e[j])->globalId);
        }
        const auto lists = t.GetSectionNodes(nodeMap, mids);
        ASSERT_EQ(lists.Count(), 1);
        const int sections = t.GetChainSectionCounts()[0];
        EXPECT_EQ(lists[0].Count(), sections * t.GetNumSectionNodes() + (sections - 1) * t.GetNumSectionCorners())
            << (tets ? "tets" : "bricks");
        EXPECT_EQ(std::find(lists[0].begin(), lists[0].end(), -1), lists[0].end());
        const auto outer = t.GetOuterRingSequence(nodeMap, mids);
        EXPECT_EQ(outer.Count(), 1);
        const auto ahead = t.GetAheadLineNodes(nodeMap, mids);
        EXPECT_EQ(ahead.Count(), 1);
    }
}

TEST(NotchTemplate, SurfaceMarksQuadsAndRegions)
{
    StraightNotch n(1.0, false);
    Msh3D::NotchTemplate3D& t = *n.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    KTools::Dict<int, int> flags, pairs;
    KTools::List<int> frontList;
    unsigned char closedByte = 7;
    t.MarkSurfaceNodes(flags, pairs, frontList, closedByte);
    EXPECT_EQ(closedByte, 7);  // left alone
    EXPECT_EQ(frontList.Count(), t.numSections);
    EXPECT_EQ(*flags.Lookup(t.nodes.Lookup(t.NodeAt(0, 0, 0))->globalId), 34);
    KTools::List<KTools::List<int>> upper, lower;
    KTools::Dict<int, int> front;
    t.GetCrackFaceQuads(upper, lower, front);
    const int w0 = t.HalfWidth(0);
    EXPECT_EQ(upper.Count(), (t.numSections - 1) * (2 * w0 + 2 + 2 * (t.GetNumRings() - 1)));
    EXPECT_EQ(lower.Count(), 0);
    t.BuildBoundaryFaces();
    EXPECT_EQ(t.faces.Count(), (t.numSections - 1) * 2 * t.HalfWidth(t.GetNumRings()));
    EXPECT_EQ(t.GetSectorRegions(0.5, false).Count(), t.params.num_circ + 2 * t.GetNumRings());
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.GetAngles(0.5, 0, false).Count(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Get Angles Stub\n");
}

// --- Start search against a model surface, retry and the remaining queries.

namespace {

// A box [-3, 3] x [-3, 3] x [0, 5] as twelve exterior triangles of region 0.
void AddBox(Msh3D::SolidModel& solid)
{
    const Vec3D c[8] = {Vec3D(-3, -3, 0), Vec3D(3, -3, 0), Vec3D(-3, 3, 0), Vec3D(3, 3, 0),
                        Vec3D(-3, -3, 5), Vec3D(3, -3, 5), Vec3D(-3, 3, 5), Vec3D(3, 3, 5)};
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int face = 1;
    for (const auto& q : quads)
        for (const int k : {1, 2}) {
            const int ids[3] = {q[0] + 1, q[k] + 1, q[k + 1] + 1};
            const Vec3D pts[3] = {c[q[0]], c[q[k]], c[q[k + 1]]};
            solid.AddTriangle(face++, 1, 0, -1, ids, pts, false);
        }
}

}  // namespace

TEST(TemplateStart, StepsAndTheFirstClearParameter)
{
    Msh3D::SolidModel solid;
    AddBox(solid);
    TemplateParams p = Params(2, 8, TemplateParams::WEDGE, false, 0.5);
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, -2), Vec3D(0, 0, 2), Vec3D(1, 0, 0), 0));
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 2), Vec3D(0, 0, 4), Vec3D(1, 0, 0), 0));
    front.Finish();
    Template3D t(0, &front, p, false, false, &solid);
    auto tree = t.GetBoundaryFaceTree(false);
    Vec3D x;
    EXPECT_TRUE(t.StepCrossesSurface(*tree, Vec3D(1, 0.3, -0.5), Vec3D(1, 0.3, 0.5), x));
    EXPECT_NEAR(x.z, 0.0, 1e-9);
    EXPECT_FALSE(t.StepCrossesSurface(*tree, Vec3D(1, 0.3, 0.5), Vec3D(1, 0.3, 1.5), x));
    // Found from the Q side only: the step ends on the far side of the top face.
    EXPECT_TRUE(t.StepCrossesSurface(*tree, Vec3D(1, 0.3, 4.5), Vec3D(1, 0.3, 5.5), x));
    EXPECT_NEAR(x.z, 5.0, 1e-9);

    // The circle of radius 0.5 enters the box at z = 0 and is clear of the bottom once it lies
    // more than 0.375 (0.75 sizes) inside: steps of 0.375 along a front of length 6.
    const double start = t.FindTemplateStart(0, 1, 1, *tree, *tree, -kPi, 2 * kPi / 8);
    const double z = -2.0 + 6.0 * start;
    EXPECT_GT(z, 0.0);
    EXPECT_LE(z, 0.375 + 0.375 + 1e-9);
}

// A template that fails its first attempt part way (a second piece without sections) starts
// the retry afresh: the result equals a first-time build.
class FailOnce : public Template3D {
public:
    using Template3D::Template3D;
    int calls = 0;
    bool MakeSegmentSections(SegmentSections& record, int layers, double size, int startMode, int endMode,
                             const SegmentEnd& start, const SegmentEnd& end) override
    {
        const bool ok = Template3D::MakeSegmentSections(record, layers, size, startMode, endMode, start, end);
        if (++calls == 2) record.sections.clear();
        return ok;
    }
};

TEST(TemplateBuild, RetryStartsAfresh)
{
    Msh3D::SolidModel solid;
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), 0));
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 0), 0));  // a kink
    front.Finish();
    TemplateParams p = Params(2, 4, TemplateParams::WEDGE, false, 0.5);
    Template3D plain(0, &front, p, false, false, &solid);
    plain.Build(nullptr, nullptr);
    ASSERT_EQ(plain.segments.Count(), 2);
    EXPECT_FALSE(plain.chainStarts[1]);  // one chain through the kink
    EXPECT_EQ(plain.GetChainSectionCounts().Count(), 1);
    FailOnce retried(0, &front, p, false, false, &solid);
    retried.Build(nullptr, nullptr);
    EXPECT_TRUE(retried.simplifiedIntersection);
    EXPECT_EQ(retried.segments.Count(), plain.segments.Count());
    EXPECT_EQ(retried.startSections.Count(), plain.startSections.Count());
    EXPECT_EQ(retried.nodes.Count(), plain.nodes.Count());
    EXPECT_EQ(retried.elements.Count(), plain.elements.Count());
    // Chain ends: the end cap's tip, then the start cap's.
    Msh3D::PointRegistry registry;
    plain.NumberPoints(registry);
    const auto tips = plain.GetChainEndTips();
    ASSERT_EQ(tips.Count(), 2);
    EXPECT_EQ(tips[0], plain.nodes.Lookup(plain.NodeAt(plain.endSections[0], 0, 0))->globalId);
    EXPECT_EQ(tips[1], plain.nodes.Lookup(plain.NodeAt(0, 0, 0))->globalId);

    FailOnce always(0, &front, p, false, false, &solid);
    always.simplifiedIntersection = true;  // no retry left
    EXPECT_THROW(always.Build(nullptr, nullptr), Template3D::TemplateError);
}

TEST(TemplateSectors, BoundariesOfAMultiSurfaceFront)
{
    ThreeSurfaces t(-0.5 * kPi, 0.25 * kPi, 0.75 * kPi, 10);
    t.tmpl->Build(nullptr, nullptr);
    KTools::List<Vec3D> points, normals;
    KTools::List<KTools::Pair<int, Vec3D>> nodes;
    t.tmpl->GetSectorBoundaries(points, nodes, normals);
    ASSERT_EQ(nodes.Count(), t.tmpl->numSections);  // one boundary node per section
    for (int i = 0; i < nodes.Count(); ++i) {
        EXPECT_NEAR(std::atan2(nodes[i].second.y, nodes[i].second.x), 0.25 * kPi, 1e-12);
        EXPECT_NEAR(std::fabs(normals[i].z), 1.0, 1e-12);  // the plane holds the front
    }
}

TEST(NotchTemplate, BoundingPlanesAndArcPoints)
{
    StraightNotch n(1.0, false);
    Msh3D::NotchTemplate3D& t = *n.tmpl;
    const auto arc = t.GetSectionArcPoints(0);
    EXPECT_EQ(arc.Count(), 2 * t.HalfWidth(t.GetNumRings()) + 1);
    KTools::List<Vec3D> outline;
    for (int i = 0; i < 12; ++i) outline.Append(Vec3D(std::cos(i * 0.3), std::sin(i * 0.3), 0.0));
    KTools::List<Vec3D> normals;
    KTools::List<double> offsets;
    t.GetBoundingPlanes(Vec3D(0, 0, 1), outline, normals, offsets);
    EXPECT_EQ(normals.Count(), 4 + 1);  // (12 - 8) / 2 - 2 = 0: one plane through Q
    EXPECT_NEAR(std::fabs(normals[0].z), 1.0, 1e-12);
    EXPECT_NEAR(offsets[0], 0.0, 1e-12);
    EXPECT_EQ(t.GetNotchArcPoints(0.5, 0).Count(), arc.Count());
    std::ostringstream out;
    Msh3D::NotchXSection s(0.5, Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 1.0, 0.0, 0.0, Vec3D(-0.2, 0, 0));
    s.Write(out);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24 + 4);
    EXPECT_NE(text.find("t -0.2 0 0 c"), std::string::npos);
}

TEST(TemplateNumbering, RegistryPointsLendTheirIds)
{
    StraightFront f(Params(2, 4, TemplateParams::WEDGE, false, 0.5), 1.0);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    registry.nextId = 500;
    const Vec3D outer = t.nodes.Lookup(t.NodeAt(0, 0, 2))->point + Vec3D(1e-9, 0, 0);
    const int model = registry.FindOrAdd(outer, 1e-6).id;  // a model point at the crack faces' outer node
    ASSERT_EQ(model, 500);
    t.NumberPoints(registry);
    const auto& lower = *t.nodes.Lookup(t.NodeAt(0, 0, 2));
    const auto& upper = *t.nodes.Lookup(t.NodeAt(0, 4, 2));
    EXPECT_EQ(lower.globalId, 500);
    EXPECT_EQ(lower.point, outer);  // moved onto the registry point
    EXPECT_NE(upper.globalId, 500);  // the other crack face keeps a node of its own
    EXPECT_EQ(upper.point, outer);
    EXPECT_EQ(t.nodeOfGlobal.Lookup(500)->second, upper.templateId);
    // Every node numbered once, the others from the registry's next id on.
    KTools::Dict<int, int> seen;
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) {
        EXPECT_GE(it.Value().globalId, 500);
        EXPECT_TRUE(seen.Insert(it.Value().globalId, 0));
    }
    EXPECT_EQ(registry.nextId, 501 + t.nodes.Count() - 1);
}

TEST(TemplateBuild, FrontsOutsideAndAcrossRegions)
{
    Msh3D::SolidModel solid;
    TemplateParams p = Params(2, 4, TemplateParams::WEDGE, false, 0.5);
    {
        FrontDesc outside(0.5, false);
        outside.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), -1));
        outside.Finish();
        Template3D t(0, &outside, p, false, false, &solid);
        t.Build(nullptr, nullptr);
        EXPECT_EQ(t.numSections, 0);
        EXPECT_EQ(t.elements.Count(), 0);
    }
    // From region 0 into region 1: one chain through a shared surface section.
    FrontDesc across(0.5, false);
    across.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), 0));
    across.AddSegment(FrontDesc::Line(Vec3D(0, 0, 1), Vec3D(0, 0, 2), Vec3D(1, 0, 0), 1));
    across.Finish();
    Template3D t(0, &across, p, false, false, &solid);
    t.Build(nullptr, nullptr);
    ASSERT_EQ(t.segments.Count(), 2);
    EXPECT_TRUE(t.chainStarts[0]);
    EXPECT_FALSE(t.chainStarts[1]);
    EXPECT_EQ(t.segments[1].first, t.segments[0].second - 1);  // the shared section
    ASSERT_EQ(t.GetChainSectionCounts().Count(), 1);
    EXPECT_EQ(t.GetChainSectionCounts()[0], t.numSections);
    int inFirst = 0, inSecond = 0;
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        const int region = it.Value()[it.Value().Count() - 1];
        double z = 0.0;
        for (int i = 0; i + 1 < it.Value().Count(); ++i) z += t.nodes.Lookup(it.Value()[i])->point.z;
        z /= it.Value().Count() - 1;
        EXPECT_EQ(region, z < 1.0 ? 0 : 1);
        (region == 0 ? inFirst : inSecond)++;
    }
    EXPECT_GT(inFirst, 0);
    EXPECT_GT(inSecond, 0);
    // The outer faces next to the region change carry the transition flags.
    t.BuildBoundaryFaces();
    int flagged = 0;
    for (const auto& f : t.faces) flagged += f.flags != 0;
    EXPECT_EQ(flagged, 2 * 4);
}
