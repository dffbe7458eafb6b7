// Operations on a built template: the rim points and outer-surface edges the insertion reads,
// point moves, numbering of coincident front points, the export as an FE model (counts and
// closed-form volumes) and the orientation of a run of cross sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "mesh_common/message_streams.hpp"
#include "mesh_common/notch_xc_mesh.hpp"
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using Msh3D::FrontDesc;
using Msh3D::Template3D;

constexpr double kPi = 3.14159265358979323846;

double TetVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return (b - a).Dot((c - a).Cross(d - a)) / 6.0;
}

// Volume of a wedge (0-2 one end, 3-5 the other) or a brick in bit order (first index fastest,
// then the second, the section last), from its corner positions; the sign tells handedness.
double CornerVolume(const KTools::List<Vec3D>& p)
{
    if (p.Count() == 6)
        return TetVolume(p[0], p[1], p[2], p[3]) + TetVolume(p[1], p[2], p[3], p[4]) + TetVolume(p[2], p[3], p[4], p[5]);
    const int tets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
    double v = 0.0;
    for (const auto& q : tets) v += TetVolume(p[q[0]], p[q[1]], p[q[2]], p[q[3]]);
    return v;
}

double ModelElemVolume(const FemModel& m, const FemModel::Elem& e)
{
    KTools::List<Vec3D> p;
    for (const int n : e.nodes) p.Append(m.nodes.Lookup(n)->position);
    return std::fabs(CornerVolume(p));
}

TemplateParams CrackParams(int rings, int circ, TemplateParams::FrontElemType type, double radius, bool constrained)
{
    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(radius);
    p.num_rings = rings;
    p.num_circ = circ;
    p.prog_ratio = 1.0;
    p.max_aspect = 2.0;
    p.front_elem_type = type;
    p.tet_elems = false;
    p.constrained_front = constrained;
    return p;
}

// A straight front along z from 0 to `length`, the crack growing along +x, in region 0.
struct StraightFront {
    Msh3D::SolidModel solid;
    FrontDesc front;
    std::unique_ptr<Template3D> tmpl;
    StraightFront(const TemplateParams& p, double length) : front(p.radii[0], false)
    {
        front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, length), Vec3D(1, 0, 0), 0));
        front.Finish();
        tmpl = std::make_unique<Template3D>(0, &front, p, false, false, &solid);
        tmpl->Build(nullptr, nullptr);
    }
};

struct StraightNotch {
    Msh3D::SolidModel solid;
    Msh3D::NotchDesc front;
    std::unique_ptr<Msh3D::NotchTemplate3D> tmpl;
    StraightNotch(double length, bool tets) : front(0.2, 1.0, false)
    {
        FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, length), Vec3D(1, 0, 0), 0);
        seg.surfs.Append(seg.surfs[0]);  // the two flanks
        front.AddSegment(seg);
        front.Finish();
        TemplateParams p;
        p.temp_type = TemplateParams::NOTCH;
        p.notch_radius = 0.2;
        p.notch_param_type = TemplateParams::NRING_AND_NARC;
        p.notch_num_rings = 3;
        p.notch_num_on_arc = 16;
        p.max_aspect = 2.0;
        p.tet_elems = tets;
        tmpl = std::make_unique<Msh3D::NotchTemplate3D>(0, &front, p, false, false, &solid);
        tmpl->Build(nullptr, nullptr);
    }
};

// --- Rim points and surface edges.

TEST(TemplateSurfaceEdges, StraightCrackFrontCountsCodesAndDirections)
{
    const int rings = 2, circ = 8;
    const double r = 0.5, length = 2.0;
    StraightFront f(CrackParams(rings, circ, TemplateParams::WEDGE, r, true), length);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    ASSERT_TRUE(t.plainSurface);  // one crack surface of kind 0
    const int layers = t.numSections - 1;

    KTools::List<Vec3D> tips;
    KTools::List<KTools::Pair<Vec3D, Vec3D>> outer;
    KTools::List<KTools::UPair<int>> codes;
    t.GetRimPoints(tips, outer, codes);
    ASSERT_EQ(tips.Count(), t.numSections);
    ASSERT_EQ(outer.Count(), t.numSections);
    for (int i = 0; i < t.numSections; ++i) {
        EXPECT_NEAR(tips[i].x, 0.0, 1e-12);
        EXPECT_NEAR(tips[i].y, 0.0, 1e-12);
        // Both crack faces end at the outer ring behind the front: (-r, 0) at angles -π and π.
        EXPECT_NEAR((outer[i].first - outer[i].second).Length(), 0.0, 1e-12);
        EXPECT_NEAR(outer[i].first.x, -r, 1e-12);
        EXPECT_EQ(codes[i].first, 1);
        EXPECT_EQ(codes[i].second, 2);
    }

    KTools::List<KTools::UPair<int>> ids;
    KTools::List<int> surf;
    KTools::List<Vec3D> dirs;
    KTools::List<bool> along;
    KTools::List<double> lengths;
    t.GetSurfaceEdges(ids, surf, dirs, along, lengths);
    // A plain surface: one edge per layer along the front (code 1), none of code 4; at each of
    // the two free ends one radial edge per ring, code 1.
    ASSERT_EQ(ids.Count(), layers + 2 * rings);
    ASSERT_EQ(surf.Count(), ids.Count());
    double total = 0.0;
    const double step = 2.0 * kPi / circ;
    for (int k = 0; k < layers; ++k) {
        EXPECT_EQ(surf[k], 1);
        EXPECT_TRUE(along[k]);
        total += lengths[k];
        // Towards angular index 1 at angle -π + step on the circle: a chord direction.
        const Vec3D chord = Vec3D(r * std::cos(-kPi + step) + r, r * std::sin(-kPi + step), 0.0).Normalized();
        EXPECT_NEAR((dirs[k] - chord).Length(), 0.0, 1e-12);
        EXPECT_EQ(ids[k].first, t.RegistryId(t.NodeAt(k, 0, rings)));
        EXPECT_EQ(ids[k].second, t.RegistryId(t.NodeAt(k + 1, 0, rings)));
    }
    EXPECT_NEAR(total, length, 1e-12);
    for (int k = layers; k < ids.Count(); ++k) {
        EXPECT_EQ(surf[k], 1);
        EXPECT_FALSE(along[k]);
        EXPECT_NEAR(lengths[k], r / rings, 1e-12);
    }

    // Two crack faces (no plain surface): codes 3 and 4 along the front, and at free ends a
    // code-3 radial edge followed by its code-4 twin on the other face.
    t.plainSurface = false;
    for (const int a : {0, circ})
        for (int s = 0; s < t.numSections; ++s) t.nodes.Lookup(t.NodeAt(s, a, rings))->surfCode = a == 0 ? 3 : 4;
    t.GetSurfaceEdges(ids, surf, dirs, along, lengths);
    ASSERT_EQ(ids.Count(), 2 * layers + 2 * 2 * rings);
    for (int k = 0; k < 2 * layers; ++k) EXPECT_EQ(surf[k], k % 2 == 0 ? 3 : 4);
    for (int k = 2 * layers; k < ids.Count(); ++k) {
        EXPECT_EQ(surf[k], k % 2 == 0 ? 3 : 4);
        if (k % 2 == 1) {
            EXPECT_EQ(lengths[k], lengths[k - 1]);
        }
    }
    // The first radial pair at a free end starts at the front point.
    const int f0 = 2 * layers;
    EXPECT_EQ(ids[f0 + 1].first, ids[f0].first);
}

TEST(TemplateSurfaceEdges, EndsOnAModelFaceRunRoundTheRing)
{
    const int rings = 2, circ = 4;
    StraightFront f(CrackParams(rings, circ, TemplateParams::WEDGE, 0.5, true), 1.0);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    // The front enters the model at its first section and leaves it at its last.
    t.endTypes.Clear();
    t.endTypes.Append({0, Template3D::ENTER});
    t.endTypes.Append({t.numSections - 1, Template3D::LEAVE});
    KTools::List<KTools::UPair<int>> ids;
    KTools::List<int> surf;
    KTools::List<Vec3D> dirs;
    KTools::List<bool> along;
    KTools::List<double> lengths;
    t.GetSurfaceEdges(ids, surf, dirs, along, lengths);
    const int layers = t.numSections - 1;
    // A full ring (code 1 at angle 0) closes: C edges at each end, the last back to index 0.
    ASSERT_EQ(ids.Count(), layers + 2 * circ);
    const int last = t.numSections - 1;
    for (int i = 0; i < circ; ++i) {
        const int k = layers + i;
        EXPECT_EQ(ids[k].first, t.RegistryId(t.NodeAt(0, i, rings)));
        if (i + 1 < circ) {
            EXPECT_EQ(ids[k].second, t.RegistryId(t.NodeAt(0, i + 1, rings)));
        }
        EXPECT_FALSE(along[k]);
        // Towards the next section (+z) at the entering end, the previous one (-z) at the other.
        EXPECT_NEAR(dirs[k].z, 1.0, 1e-12);
        EXPECT_NEAR(dirs[k + circ].z, -1.0, 1e-12);
        EXPECT_EQ(ids[k + circ].first, t.RegistryId(t.NodeAt(last, i, rings)));
    }
    // The last edge of the ring ends where the first began (angles π and -π).
    EXPECT_EQ(ids[layers + circ - 1].second, t.RegistryId(t.NodeAt(0, 0, rings)));
    // Chord length of a quarter circle step.
    EXPECT_NEAR(lengths[layers], 0.5 * std::sqrt(2.0), 1e-12);
}

TEST(TemplateSurfaceEdges, NotchOuterRingEdgesAndUncappedEnds)
{
    StraightNotch n(1.0, false);
    Msh3D::NotchTemplate3D& t = *n.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    KTools::List<Vec3D> tips;
    KTools::List<KTools::Pair<Vec3D, Vec3D>> outer;
    KTools::List<KTools::UPair<int>> codes;
    t.GetRimPoints(tips, outer, codes);
    EXPECT_EQ(tips.Count(), 0);
    ASSERT_EQ(outer.Count(), t.numSections);
    for (const auto& c : codes) {
        EXPECT_EQ(c.first, 3);
        EXPECT_EQ(c.second, 4);
    }
    // The two flank ends of the outer ring: mirror images about the crack plane y = 0.
    EXPECT_NEAR(outer[0].first.y, -outer[0].second.y, 1e-12);

    std::ostringstream captured;
    std::streambuf* old = Msh3D::ErrorStream().rdbuf(captured.rdbuf());
    KTools::List<KTools::UPair<int>> ids;
    KTools::List<int> surf;
    KTools::List<Vec3D> dirs;
    KTools::List<bool> along;
    KTools::List<double> lengths;
    t.GetSurfaceEdges(ids, surf, dirs, along, lengths);
    Msh3D::ErrorStream().rdbuf(old);
    const int layers = t.numSections - 1;
    ASSERT_EQ(ids.Count(), 2 * layers);
    for (int k = 0; k < ids.Count(); ++k) {
        EXPECT_EQ(surf[k], k % 2 == 0 ? 3 : 4);
        EXPECT_TRUE(along[k]);
        EXPECT_NEAR(dirs[k].z, 0.0, 1e-12);  // towards the ring's neighbour, in the section plane
    }
    // Both free ends (start and end caps) are reported, once each.
    const std::string text = captured.str();
    int count = 0;
    for (size_t at = text.find("Notch template end caps not implemented yet"); at != std::string::npos;
         at = text.find("Notch template end caps not implemented yet", at + 1))
        ++count;
    EXPECT_EQ(count, 2);
}

// --- Numbering and moves.

TEST(TemplateNumbering, CoincidentFrontPointsOfAnUnconstrainedFront)
{
    const int circ = 4;
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "a registry point at the front" : "no registry point");
        StraightFront f(CrackParams(2, circ, TemplateParams::COLLAPSED_BRICK, 0.5, false), 1.0);
        Template3D& t = *f.tmpl;
        Msh3D::PointRegistry registry;
        registry.nextId = 100;
        const Vec3D tip = t.nodes.Lookup(t.NodeAt(0, 0, 0))->point;
        const int model = registered ? registry.FindOrAdd(tip, 1e-6).id : -1;
        t.NumberPoints(registry);
        KTools::Dict<int, int> ids;
        for (int a = 0; a <= circ; ++a) ids.Insert(t.RegistryId(t.NodeAt(0, a, 0)), a);
        EXPECT_EQ(ids.Count(), circ + 1);  // every front point has an id of its own
        if (registered) {
            EXPECT_EQ(t.RegistryId(t.NodeAt(0, 0, 0)), model);
            EXPECT_EQ(t.nodeOfGlobal.Lookup(model)->second, t.NodeAt(0, circ, 0));
        } else {
            for (int a = 0; a <= circ; ++a) EXPECT_GE(t.RegistryId(t.NodeAt(0, a, 0)), 100);
        }
    }
}

TEST(TemplateNumbering, MovesCarryTheRegistryPointAlong)
{
    StraightFront f(CrackParams(2, 4, TemplateParams::WEDGE, 0.5, true), 1.0);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    registry.defaultTolerance = 1e-9;
    t.NumberPoints(registry);
    // The insertion registers the template's points under their ids.
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) registry.AddPoint(it.Value().globalId, it.Value().point, 0, 0);
    const int p = t.NodeAt(0, 2, 2);
    const int id = t.RegistryId(p);
    const Vec3D target(3.0, 4.0, 5.0);
    t.MovePoints({{p, Vec3D(9.0, 9.0, 9.0)}, {p, target}}, registry);
    EXPECT_EQ(t.nodes.Lookup(p)->point, target);
    EXPECT_EQ(registry.GetPoint(id).position, target);
    EXPECT_EQ(registry.Find(target).id, id);
    // Its neighbour stays where it was.
    const int q = t.NodeAt(0, 1, 2);
    EXPECT_EQ(registry.GetPoint(t.RegistryId(q)).position, t.nodes.Lookup(q)->point);
}

// --- Export as an FE model.

TEST(TemplateExport, CrackTemplateWedgesAndBricksWithTheirVolumes)
{
    const int rings = 3, circ = 8;
    const double r = 0.9, length = 2.0;
    StraightFront f(CrackParams(rings, circ, TemplateParams::WEDGE, r, true), length);
    Template3D& t = *f.tmpl;
    Msh3D::PointRegistry registry;
    registry.nextId = 40;
    t.NumberPoints(registry);
    const Vec3D offset(1.0, -2.0, 0.5);
    const FemModel m = t.ExportFemModel(offset);

    const int layers = t.numSections - 1;
    ASSERT_EQ(m.elems.Count(), layers * circ * rings);
    ASSERT_NE(m.FindElemSet("elems"), nullptr);
    EXPECT_EQ(m.FindElemSet("elems")->Count(), m.elems.Count());
    EXPECT_NE(m.sections.Lookup(0), nullptr);
    // Numbered from 1 in table order; wedges at the front, bricks beyond.
    int number = 0, wedges = 0;
    double ringVolume[8] = {};
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        ++number;
        const FemModel::Elem* e = m.elems.Lookup(number);
        ASSERT_NE(e, nullptr);
        const int k = it.Value().Count() - 1;
        EXPECT_EQ(e->type, k == 6 ? FemModel::kWedge6 : FemModel::kBrick8);
        wedges += k == 6 ? 1 : 0;
        ASSERT_EQ(e->nodes.Count(), k);
        for (int i = 0; i < k; ++i) EXPECT_EQ(e->nodes[i], t.RegistryId(it.Value()[i]));
        // The ring of the element: its outermost node's distance from the front.
        double outer = 0.0;
        for (const int n : e->nodes) {
            const Vec3D p = m.nodes.Lookup(n)->position - offset;
            outer = std::max(outer, std::hypot(p.x, p.y));
        }
        ringVolume[static_cast<int>(std::lround(outer / (r / rings))) - 1] += ModelElemVolume(m, *e);
    }
    EXPECT_EQ(wedges, layers * circ);
    // Ring k (between radii ρ(k-1) and ρk, ρ = r / rings) of the polygon of C sides: its area is
    // C/2 · sin(2π/C) · (ρk² - ρ(k-1)²).
    const double rho = r / rings;
    for (int k = 1; k <= rings; ++k) {
        const double area = circ / 2.0 * std::sin(2.0 * kPi / circ) * rho * rho * (k * k - (k - 1) * (k - 1));
        EXPECT_NEAR(ringVolume[k - 1], area * length, 1e-12 * area * length) << "ring " << k;
    }
    // Nodes under their registry ids, moved by the offset.
    EXPECT_EQ(m.nodes.Count(), t.nodes.Count());
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* n = m.nodes.Lookup(it.Value().globalId);
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR((n->position - (it.Value().point + offset)).Length(), 0.0, 1e-14);
    }
}

TEST(TemplateExport, ClosedFrontSharesTheFirstSectionsNodes)
{
    const double rc = 10.0, r = 1.0;
    TemplateParams p = CrackParams(2, 8, TemplateParams::COLLAPSED_BRICK, r, true);
    p.max_aspect = 1.2;
    Msh3D::SolidModel solid;
    FrontDesc front(r, true);
    for (int i = 0; i < 8; ++i)
        front.AddSegment(FrontDesc::Arc(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), rc, i * kPi / 4,
                                        (i + 1) * kPi / 4, true, 0));
    front.Finish();
    Template3D t(0, &front, p, true, false, &solid);
    t.Build(nullptr, nullptr);
    ASSERT_TRUE(t.closed);
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    const int last = t.numSections - 1;
    for (int a = 0; a <= 8; ++a)
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(t.RegistryId(t.NodeAt(last, a, k)), t.RegistryId(t.NodeAt(0, a, k)));
    const FemModel m = t.ExportFemModel(Vec3D());
    // Sections 0 .. last - 1 give the nodes: one front point and 2 rings of 9 points each.
    EXPECT_EQ(m.nodes.Count(), last * (1 + 2 * 9));
    EXPECT_EQ(m.elems.Count(), t.elements.Count());
    // Collapsed bricks at the front repeat the front node, one per angular step and layer.
    int collapsed = 0;
    for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value().type, FemModel::kBrick8);
        collapsed += it.Value().nodes[0] == it.Value().nodes[1] ? 1 : 0;
    }
    EXPECT_EQ(collapsed, last * 8);
}

TEST(TemplateExport, NotchTemplateCarriesItsFrontSets)
{
    for (const bool tets : {false, true}) {
        SCOPED_TRACE(tets ? "tetrahedra" : "bricks");
        const double length = 1.5;
        StraightNotch n(length, tets);
        Msh3D::NotchTemplate3D& t = *n.tmpl;
        Msh3D::PointRegistry registry;
        t.NumberPoints(registry);
        const FemModel m = t.ExportFemModel(Vec3D());
        // The swept section mesh: one element per section-mesh element and layer.
        int perLayer = 0;
        for (int b = 0; b < t.sectionMesh.NumBands(); ++b) perLayer += t.sectionMesh.GetBand(b).Count();
        const int layers = t.numSections - 1;
        ASSERT_EQ(m.elems.Count(), perLayer * layers);
        double volume = 0.0;
        for (auto it = m.elems.Begin(); it.Valid(); it.Next()) volume += ModelElemVolume(m, it.Value());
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
        EXPECT_NEAR(volume, area * length, 1e-12 * area * length);

        const FemModel::IdSet* front = m.FindNodeSet("template_front_nodes");
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->Count(), t.numSections);
        // The front nodes lie on the notch root ahead of the centre: (0, 0, z) is the front.
        KTools::List<int> frontIds;
        front->GetIds(frontIds, true);
        ASSERT_EQ(frontIds.Count(), t.numSections);
        for (const int id : frontIds) {
            const Vec3D p = m.nodes.Lookup(id)->position;
            EXPECT_NEAR(std::hypot(p.x, p.y), 0.0, 1e-12);
        }
        // One root face per brick of band 0 and layer, every corner on the root circle.
        int rootBricks = 0;
        for (const auto& e : t.sectionMesh.GetBand(0)) rootBricks += e.Count() == 4 ? 1 : 0;
        const FemModel::IdSet* faces = nullptr;
        for (auto it = m.surfSets.Begin(); it.Valid(); it.Next())
            if (it.Value().name == "template_front_surface") faces = &it.Value();
        ASSERT_NE(faces, nullptr);
        EXPECT_EQ(faces->Count(), rootBricks * layers);
    }
}

// --- Node sequences.

TEST(TemplateSequences, NotchElementNodesOfTheSweptSplit)
{
    StraightNotch n(1.0, false);
    Msh3D::NotchTemplate3D& t = *n.tmpl;
    Msh3D::PointRegistry registry;
    t.NumberPoints(registry);
    KTools::Dict<int, int> nodeMap;
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) nodeMap.Insert(it.Value().globalId, it.Value().globalId + 1000);
    const int band = t.sectionMesh.NumBands() - 1;
    const int ring = band + 1;
    // Mesh node of the template point of section-mesh node `node` at section s.
    auto mesh = [&](int s, int node) {
        const KTools::List<int> list = t.sectionMesh.RingNodes(t.sectionMesh.GetNode(node).ring);
        int j = 0;
        while (list[j] != node) ++j;
        return *nodeMap.Lookup(t.RegistryId(t.NodeAt(s, j - t.HalfWidth(t.sectionMesh.GetNode(node).ring), t.sectionMesh.GetNode(node).ring)));
    };
    const NotchTempXCMesh::Band& elems = t.sectionMesh.GetBand(band);
    for (int e = 0; e < 2; ++e) {
        const int a = 1;
        const int n1 = elems[e][1], n2 = elems[e][2];
        EXPECT_EQ(t.sectionMesh.GetNode(n1).ring, ring);
        const int b1 = mesh(a, n1), b2 = mesh(a, n2), f1 = mesh(a + 1, n1), f2 = mesh(a + 1, n2);
        Msh3D::EdgeMidMap mids;
        mids.SetMidNode(b1, b2, 1);   // outer side on section a
        mids.SetMidNode(b1, f1, 2);   // along the front from node 1
        mids.SetMidNode(b2, f2, 3);   // along the front from node 2
        mids.SetMidNode(b1, f2, 4);   // face diagonal of one split
        mids.SetMidNode(b2, f1, 5);   // and of the other
        EXPECT_EQ(t.ElemNodeId(a, band, e, -1, -1, 0, nodeMap, mids), b1);
        EXPECT_EQ(t.ElemNodeId(a, band, e, -1, 0, 1, nodeMap, mids), 1);
        EXPECT_EQ(t.ElemNodeId(a, band, e, -1, 1, 1, nodeMap, mids), b2);
        EXPECT_EQ(t.ElemNodeId(a, band, e, 0, -1, 0, nodeMap, mids), 2);
        EXPECT_EQ(t.ElemNodeId(a, band, e, 0, 1, 1, nodeMap, mids), 3);
        EXPECT_EQ(t.ElemNodeId(a, band, e, 0, 0, 1, nodeMap, mids), t.CellParity(a, band, e) ? 4 : 5);
        EXPECT_EQ(t.ElemNodeId(a, band, e, 1, 1, 1, nodeMap, mids), f2);
        EXPECT_EQ(t.ElemNodeId(a, band, e, 1, -1, 0, nodeMap, mids), f1);
        // A mid-side node the map lacks.
        EXPECT_EQ(t.ElemNodeId(a, band, e, 1, 0, 1, nodeMap, mids), -1);
    }
    // Neighbouring elements alternate their split; band -1 is the last band.
    EXPECT_NE(t.CellParity(1, band, 2), t.CellParity(1, band, 3));
    for (int e = 0; e < 4; ++e) EXPECT_EQ(t.CellParity(2, -1, e), t.CellParity(2, band, e));
    // The band parities follow the section mesh: a band opening with one triangle keeps its
    // inner neighbour's parity, any other flips it.
    for (int b = 1; b < t.sectionMesh.NumBands(); ++b) {
        const NotchTempXCMesh::Band& next = t.sectionMesh.GetBand(b);
        const bool keep = next[0].Count() == 3 && next[1].Count() != 3;
        EXPECT_EQ(t.CellParity(0, b, 0) == t.CellParity(0, b - 1, 0), keep) << b;
    }
}

// --- Segment ends on the model surface.

// A box x, y in [-3, 3], z in [0, 5] of region 0.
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

// A front along z from the bottom of the box (2.4, 0, 0) to (2.4, 0, 4), in two segments, 0.6
// from the side face x = 3.
struct BoxFront {
    Msh3D::SolidModel solid;
    FrontDesc front;
    std::unique_ptr<Template3D> tmpl;
    explicit BoxFront(bool half) : front(0.5, false)
    {
        AddBox(solid);
        front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 0), Vec3D(2.4, 0, 2), Vec3D(1, 0, 0), 0));
        front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 2), Vec3D(2.4, 0, 4), Vec3D(1, 0, 0), 0));
        front.Finish();
        tmpl = std::make_unique<Template3D>(0, &front, CrackParams(2, 8, TemplateParams::WEDGE, 0.5, true), false,
                                            half, &solid);
    }
};

TEST(TemplateEndFit, CrackSectionOnTheFaceItEnters)
{
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half ring" : "full ring");
        BoxFront b(half);
        Template3D& t = *b.tmpl;
        auto surface = t.GetBoundaryFaceTree(true);
        auto edges = b.solid.MakeEdgeSearchTree();
        Vec3D fitted;
        double param = -1.0;
        KTools::List<Vec3D> ring;
        KTools::List<double> angles;
        ASSERT_TRUE(t.FitEndSection(0.0, 1, Vec3D(0, 0, -1), !half, surface.get(), edges.get(), fitted, param, ring,
                                    angles));
        EXPECT_EQ(param, 0.0);
        EXPECT_NEAR((fitted - Vec3D(2.4, 0, 0)).Length(), 0.0, 1e-12);
        ASSERT_EQ(ring.Count(), 9);
        ASSERT_EQ(angles.Count(), 9);
        // The inner ring points lie on the bottom face on the template circle; the two ends
        // on the box's edges.
        for (int i = 1; i < 8; ++i) {
            EXPECT_NEAR(ring[i].z, 0.0, 1e-12);
            EXPECT_NEAR(std::hypot(ring[i].x - 2.4, ring[i].y), 0.5, 1e-9) << i;
        }
        for (const int i : {0, 8}) {
            const Vec3D p = ring[i];
            const int onSides = (std::fabs(std::fabs(p.x) - 3) < 1e-9) + (std::fabs(std::fabs(p.y) - 3) < 1e-9) +
                                (std::fabs(p.z) < 1e-9 || std::fabs(p.z - 5) < 1e-9);
            EXPECT_GE(onSides, 2) << i;
        }
        // A half ring keeps its angles from 0 to π.
        if (half) {
            EXPECT_NEAR(angles[0], 0.0, 1e-15);
            EXPECT_NEAR(angles[8], kPi, 1e-15);
        }
        // Half way up the nearest face is the side, parallel to the front: no fit.
        EXPECT_FALSE(t.FitEndSection(0.5, 1, Vec3D(0, 0, -1), !half, surface.get(), edges.get(), fitted, param, ring,
                                     angles));
    }
}

// The box with its bottom creased along x = 2.5: flat (z = 0) up to the crease, rising at
// `degrees` (30 unless given) beyond it, so that the bottom is two faces meeting at that angle.
constexpr double kCreaseX = 2.5;
double CreasedBottomAt(double x, double degrees = 30.0)
{
    return x <= kCreaseX ? 0.0 : (x - kCreaseX) * std::tan(degrees * kPi / 180.0);
}

void AddCreasedBox(Msh3D::SolidModel& solid, double degrees = 30.0)
{
    const double h = CreasedBottomAt(3.0, degrees);
    const Vec3D c[10] = {Vec3D(-3, -3, 0), Vec3D(kCreaseX, -3, 0), Vec3D(3, -3, h), Vec3D(-3, 3, 0),
                         Vec3D(kCreaseX, 3, 0), Vec3D(3, 3, h), Vec3D(-3, -3, 5), Vec3D(3, -3, 5),
                         Vec3D(-3, 3, 5), Vec3D(3, 3, 5)};
    // Each face a fan from its first corner, wound outwards.
    const std::vector<std::vector<int>> polygons = {{0, 3, 4, 1}, {1, 4, 5, 2}, {6, 7, 9, 8},   {0, 1, 2, 7, 6},
                                                    {3, 8, 9, 5, 4}, {0, 6, 8, 3}, {2, 5, 9, 7}};
    int face = 1;
    for (const std::vector<int>& q : polygons)
        for (std::size_t k = 1; k + 1 < q.size(); ++k) {
            const int ids[3] = {q[0] + 1, q[k] + 1, q[k + 1] + 1};
            const Vec3D pts[3] = {c[q[0]], c[q[k]], c[q[k + 1]]};
            solid.AddTriangle(face++, 1, 0, -1, ids, pts, false);
        }
}

// A front entering the creased bottom 0.1 short of the crease, its template circle of radius 0.5
// reaching across it: the ring points on the face across the crease from the one the fit takes
// for the front's used to fail the fit, which gave the end up. Now each inner ring point lies on
// the bottom, on both faces, at a distance from the front point, measured flat about the crease,
// of the radius where it was folded over the crease and of no less than the radius times
// cos 30 where it was projected onto a face at 30 degrees to the section.
TEST(TemplateEndFit, CrackSectionFoldsOverACreaseOfTheFaceItEnters)
{
    Msh3D::SolidModel solid;
    AddCreasedBox(solid);
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 0), Vec3D(2.4, 0, 2), Vec3D(1, 0, 0), 0));
    front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 2), Vec3D(2.4, 0, 4), Vec3D(1, 0, 0), 0));
    front.Finish();
    Template3D t(0, &front, CrackParams(2, 8, TemplateParams::WEDGE, 0.5, true), false, false, &solid);
    auto surface = t.GetBoundaryFaceTree(true);
    auto edges = solid.MakeEdgeSearchTree();
    Vec3D fitted;
    double param = -1.0;
    KTools::List<Vec3D> ring;
    KTools::List<double> angles;
    ASSERT_TRUE(t.FitEndSection(0.0, 1, Vec3D(0, 0, -1), true, surface.get(), edges.get(), fitted, param, ring, angles));
    ASSERT_EQ(ring.Count(), 9);
    int flat = 0, rising = 0;
    for (int i = 1; i < 8; ++i) {
        const Vec3D p = ring[i];
        SCOPED_TRACE(::testing::Message() << "ring point " << i << " at " << p.x << ", " << p.y << ", " << p.z);
        EXPECT_NEAR(p.z, CreasedBottomAt(p.x), 1e-9);
        const double x = p.x <= kCreaseX ? p.x : kCreaseX + (p.x - kCreaseX) / std::cos(kPi / 6.0);
        const double r = std::hypot(x - 2.4, p.y);
        EXPECT_LE(r, 0.5 + 1e-9);
        EXPECT_GE(r, 0.5 * std::cos(kPi / 6.0) - 1e-9);
        ++(p.x > kCreaseX + 1e-9 ? rising : flat);
    }
    EXPECT_GT(flat, 0);
    EXPECT_GT(rising, 0);
}

// The same front by creases too steep for the end section to fold over, and by one just within:
// a ring folded over 50 degrees still fits; over 55 and 70 degrees the fit refuses with the
// template's surface error, and the log names the crease (the line x = 2.5, z = 0 along y),
// the angle its faces meet at, and the remedy, a template radius below the front's distance
// from the crease (0.1). A model that is a shifted copy of the region (by reportOffset) has its
// places named where they lie in the model: the crease, and the front's end at x = 2.4, z = 0.
TEST(TemplateEndFit, ACreaseTooSteepToFoldOverIsNamed)
{
    struct Case {
        double degrees;
        Vec3D offset;
    };
    for (const Case& c : {Case{50.0, Vec3D()}, Case{55.0, Vec3D()}, Case{70.0, Vec3D()},
                          Case{55.0, Vec3D(100.0, -20.0, 7.5)}}) {
        const double degrees = c.degrees;
        SCOPED_TRACE(::testing::Message() << degrees << " degrees, shifted by " << c.offset.x << ", " << c.offset.y
                                          << ", " << c.offset.z);
        Msh3D::SolidModel solid;
        AddCreasedBox(solid, degrees);
        solid.reportOffset = c.offset;
        FrontDesc front(0.5, false);
        front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 0), Vec3D(2.4, 0, 2), Vec3D(1, 0, 0), 0));
        front.AddSegment(FrontDesc::Line(Vec3D(2.4, 0, 2), Vec3D(2.4, 0, 4), Vec3D(1, 0, 0), 0));
        front.Finish();
        Template3D t(0, &front, CrackParams(2, 8, TemplateParams::WEDGE, 0.5, true), false, false, &solid);
        auto surface = t.GetBoundaryFaceTree(true);
        auto edges = solid.MakeEdgeSearchTree();
        Vec3D fitted;
        double param = -1.0;
        KTools::List<Vec3D> ring;
        KTools::List<double> angles;
        KelTest::LogCapture log;
        const auto fit = [&] {
            return t.FitEndSection(0.0, 1, Vec3D(0, 0, -1), true, surface.get(), edges.get(), fitted, param, ring,
                                   angles);
        };
        if (degrees <= 50.0) {
            EXPECT_TRUE(fit());
            EXPECT_EQ(log.Count("ERROR : "), 0);
            continue;
        }
        EXPECT_THROW(fit(), Template3D::SurfaceNormalError);
        const std::string text = log.Text();
        const std::size_t at = text.find("over the crease through (");
        ASSERT_NE(at, std::string::npos) << text;
        double x = 0, y = 0, z = 0, ux = 0, uy = 0, uz = 0, meet = 0, below = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "over the crease through (%lf, %lf, %lf) along (%lf, %lf, %lf), whose "
                                                 "faces meet at %lf degrees",
                              &x, &y, &z, &ux, &uy, &uz, &meet),
                  7)
            << text;
        EXPECT_NEAR(x, kCreaseX + c.offset.x, 1e-6);
        EXPECT_NEAR(z, c.offset.z, 1e-6);
        EXPECT_NEAR(std::fabs(uy), 1.0, 1e-6);
        EXPECT_NEAR(meet, degrees, 0.05);
        const std::size_t end = text.find("from the front's end at (");
        ASSERT_NE(end, std::string::npos) << text;
        double ex = 0, ey = 0, ez = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + end, "from the front's end at (%lf, %lf, %lf)", &ex, &ey, &ez), 3) << text;
        EXPECT_NEAR(ex, 2.4 + c.offset.x, 1e-6);
        EXPECT_NEAR(ez, c.offset.z, 1e-6);
        const std::size_t remedy = text.find("a template radius below ");
        ASSERT_NE(remedy, std::string::npos) << text;
        ASSERT_EQ(std::sscanf(text.c_str() + remedy, "a template radius below %lf", &below), 1);
        EXPECT_NEAR(below, 0.1, 1e-6);
    }
}

TEST(TemplateEndFit, FailedFitsAreBracketedByEndCaps)
{
    BoxFront b(false);
    Template3D& t = *b.tmpl;
    auto edges = b.solid.MakeEdgeSearchTree();
    auto end = [](int seg, double param, int kind) {
        Template3D::SegmentEnd e;
        e.segment = seg;
        e.param = param;
        e.kind = kind;
        e.regionBefore = -1;
        e.regionAfter = 0;
        return e;
    };
    // On the bottom face the fit succeeds; in the middle of the front an entering end cannot
    // be fitted and gets a cap after it, a leaving one a cap before it; an end on a surface
    // gets both.
    const KTools::List<Template3D::SegmentEnd> ends = {end(0, 0.0, Template3D::ENTER),
                                                       end(1, 0.5, Template3D::ENTER),
                                                       end(1, 0.5, Template3D::LEAVE),
                                                       end(1, 0.5, Template3D::SURFACE_END),
                                                       end(1, 1.0, Template3D::INSIDE)};
    const KTools::List<Vec3D> normals = {Vec3D(0, 0, -1), Vec3D(0, 0, -1), Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D()};
    const KTools::List<Template3D::SegmentEnd> out = t.FindSegmentEnds(ends, normals, true, edges.get());
    const int kinds[] = {Template3D::ENTER,      Template3D::ENTER,      Template3D::START_AFTER,
                         Template3D::STOP_SHORT, Template3D::LEAVE,      Template3D::STOP_SHORT,
                         Template3D::SURFACE_END, Template3D::START_AFTER, Template3D::INSIDE};
    ASSERT_EQ(out.Count(), 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(out[k].kind, kinds[k]) << k;
    EXPECT_TRUE(out[0].hasOutline);
    EXPECT_EQ(out[0].outline.Count(), 9);
    EXPECT_EQ(out[0].direction, Vec3D(0, 0, -1));
    for (int k = 1; k < 9; ++k) {
        EXPECT_FALSE(out[k].hasOutline) << k;
        EXPECT_EQ(out[k].outline.Count(), 0) << k;
    }
    // A cap names the segment that holds its parameter and the surface on its side.
    for (const int k : {2, 3, 5, 7}) {
        EXPECT_EQ(out[k].segment, b.front.FindSegment(out[k].param)) << k;
        EXPECT_GE(out[k].param, 0.0);
        EXPECT_LE(out[k].param, 1.0);
    }
    EXPECT_EQ(out[2].regionBefore, 0);
    EXPECT_EQ(out[3].regionAfter, -1);
}

TEST(TemplateEndFit, NotchSectionMovesBackByTheRootsOverhang)
{
    Msh3D::SolidModel solid;
    AddBox(solid);
    Msh3D::NotchDesc front(0.2, 1.0, false);
    FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 4), Vec3D(1, 0, 0), 0);
    seg.surfs.Append(seg.surfs[0]);
    front.AddSegment(seg);
    front.Finish();
    TemplateParams p;
    p.temp_type = TemplateParams::NOTCH;
    p.notch_radius = 0.2;
    p.notch_param_type = TemplateParams::NRING_AND_NARC;
    p.notch_num_rings = 3;
    p.notch_num_on_arc = 16;
    Msh3D::NotchTemplate3D t(0, &front, p, false, false, &solid);
    auto surface = t.GetBoundaryFaceTree(true);
    auto edges = solid.MakeEdgeSearchTree();
    Vec3D fitted;
    double param = -1.0;
    KTools::List<Vec3D> ring;
    KTools::List<double> angles;
    // A face met square on: no move; the ring points on the bottom face, the root centre last.
    ASSERT_TRUE(t.FitEndSection(0.0, 1, Vec3D(0, 0, -1), false, surface.get(), edges.get(), fitted, param, ring, angles));
    EXPECT_NEAR(param, 0.0, 1e-12);
    const KTools::List<int> outer = t.sectionMesh.RingNodes(t.GetNumRings());
    ASSERT_EQ(ring.Count(), outer.Count() + 1);
    ASSERT_EQ(angles.Count(), outer.Count());
    EXPECT_NEAR((ring[ring.Count() - 1] - Vec3D(-0.2, 0, 0)).Length(), 0.0, 1e-12);
    for (int i = 1; i + 1 < outer.Count(); ++i) {
        EXPECT_NEAR(ring[i].z, 0.0, 1e-12);
        EXPECT_NEAR((ring[i] - Vec3D(-0.2, 0, 0)).Length(), t.notchSectionParams.total_radius, 1e-9);
    }
    // A face slanted by 30° seen backwards from z = 2: the point moves ahead by a·tan 30°.
    const double th = kPi / 6.0;
    ASSERT_TRUE(t.FitEndSection(0.5, -1, Vec3D(0, std::sin(th), std::cos(th)), false, surface.get(), edges.get(),
                                fitted, param, ring, angles));
    EXPECT_NEAR(param, (2.0 + 0.2 * std::tan(th)) / 4.0, 1e-9);
    EXPECT_NEAR(fitted.z, 2.0 + 0.2 * std::tan(th), 1e-9);
    // A face met almost edge-on would move the point far off the front: no fit, rather than a
    // section at a meaningless parameter.
    EXPECT_FALSE(t.FitEndSection(0.5, -1, Vec3D(0, 0.9999, std::sqrt(1 - 0.9999 * 0.9999)), false, surface.get(),
                                 edges.get(), fitted, param, ring, angles));
}

TEST(TemplateEndFit, BuildFitsTheSectionWhereTheFrontEntersTheModel)
{
    // An edge crack: its face runs from the front at x = -2.5 back to the side face x = -3; the
    // front comes from outside the box and enters it through the bottom face at z = 0.
    Msh3D::SolidModel solid;
    AddBox(solid);
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(-2.5, 0, -1), Vec3D(-2.5, 0, 0), Vec3D(1, 0, 0), -1));
    front.AddSegment(FrontDesc::Line(Vec3D(-2.5, 0, 0), Vec3D(-2.5, 0, 4), Vec3D(1, 0, 0), 0));
    front.Finish();
    // The template radius comes from the front (none given): no ring turned towards an edge,
    // for the box has no edge where a crack face meets its surface.
    TemplateParams p = CrackParams(2, 8, TemplateParams::WEDGE, 0.5, true);
    p.radii[0] = -1.0;
    Template3D t(0, &front, p, false, false, &solid);
    auto surface = t.GetBoundaryFaceTree(true);
    auto edges = solid.MakeEdgeSearchTree();
    t.Build(surface.get(), edges.get());
    ASSERT_GT(t.numSections, 2);
    EXPECT_FALSE(t.simplifiedIntersection);
    // The first section lies on the bottom face, its outer ring on the template circle there
    // and both ends of the ring on the box's edge where the crack face meets it.
    EXPECT_NEAR(t.nodes.Lookup(t.NodeAt(0, 0, 0))->point.z, 0.0, 1e-12);
    for (int a = 1; a < 8; ++a) {
        const Vec3D p = t.nodes.Lookup(t.NodeAt(0, a, 2))->point;
        EXPECT_NEAR(p.z, 0.0, 1e-12) << a;
        EXPECT_NEAR(std::hypot(p.x + 2.5, p.y), 0.5, 1e-9) << a;
    }
    for (const int a : {0, 8}) EXPECT_NEAR((t.nodes.Lookup(t.NodeAt(0, a, 2))->point - Vec3D(-3, 0, 0)).Length(), 0.0, 1e-9);
    // Every element of the tube turns the right way.
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        KTools::List<Vec3D> p;
        for (int i = 0; i + 1 < it.Value().Count(); ++i) p.Append(t.nodes.Lookup(it.Value()[i])->point);
        EXPECT_LT(CornerVolume(p), 0.0) << it.Key();  // the template's mirrored node order
    }
}

TEST(TemplateEndFit, SlantedFrontStartsWithATiltedSection)
{
    // The edge crack's front leans by atan(1.5 / 4) in y as it enters the bottom face: the
    // first section is tilted into the face and the tilt is carried into the tube.
    Msh3D::SolidModel solid;
    AddBox(solid);
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(-2.5, -0.375, -1), Vec3D(-2.5, 0, 0), Vec3D(1, 0, 0), -1));
    front.AddSegment(FrontDesc::Line(Vec3D(-2.5, 0, 0), Vec3D(-2.5, 1.5, 4), Vec3D(1, 0, 0), 0));
    front.Finish();
    // The bottom face (triangles 1 and 2) is the model face the front's surface meets.
    for (const auto& seg : front.segments) solid.surfaceFaces.Insert(seg.surfs[0].face, {1, 2});
    TemplateParams p = CrackParams(2, 8, TemplateParams::WEDGE, 0.5, true);
    p.radii[0] = -1.0;
    Template3D t(0, &front, p, false, false, &solid);
    auto surface = t.GetBoundaryFaceTree(true);
    auto edges = solid.MakeEdgeSearchTree();
    t.Build(surface.get(), edges.get());
    ASSERT_GT(t.numSections, 2);
    for (int a = 0; a <= 8; ++a) EXPECT_NEAR(t.nodes.Lookup(t.NodeAt(0, a, 2))->point.z, 0.0, 1e-9) << a;
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        KTools::List<Vec3D> q;
        for (int i = 0; i + 1 < it.Value().Count(); ++i) q.Append(t.nodes.Lookup(it.Value()[i])->point);
        EXPECT_LT(CornerVolume(q), 0.0) << it.Key();
    }
    // The second section's outer ring is no longer normal to the front.
    const Vec3D tangent = Vec3D(0, 1.5, 4).Normalized();
    const Vec3D tip = t.nodes.Lookup(t.NodeAt(1, 0, 0))->point;
    double largest = 0.0;
    for (int a = 1; a < 8; ++a)
        largest = std::max(largest, std::fabs((t.nodes.Lookup(t.NodeAt(1, a, 2))->point - tip).Dot(tangent)));
    EXPECT_GT(largest, 0.01);
}

// Every face of every exported element has its normal pointing away from the element's
// centre in the FE model's own convention: the elements are not inverted.
int InwardFaces(const FemModel& m)
{
    int inward = 0;
    for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        Vec3D centre;
        for (const int n : e.nodes) centre = centre + m.nodes.Lookup(n)->position;
        centre = centre * (1.0 / e.nodes.Count());
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(e.type, cls);
        for (int f = 0; f < cls->NumFaces(); ++f) {
            Vec3D middle;
            for (int k = 0; k < cls->NumFaceCorners(f); ++k)
                middle = middle + m.nodes.Lookup(e.nodes[cls->FaceCorners(f)[k]])->position;
            middle = middle * (1.0 / cls->NumFaceCorners(f));
            const Vec3D normal = m.ElemFaceNormal(e, f);
            if (normal.Length() > 0.0 && normal.Dot(middle - centre) <= 0.0) ++inward;
        }
    }
    return inward;
}

TEST(TemplateExport, ExportedElementsFaceOutwards)
{
    StraightFront f(CrackParams(2, 8, TemplateParams::WEDGE, 0.9, true), 2.0);
    Msh3D::PointRegistry registry;
    f.tmpl->NumberPoints(registry);
    const FemModel crack = f.tmpl->ExportFemModel(Vec3D());
    ASSERT_GT(crack.elems.Count(), 0);
    EXPECT_EQ(InwardFaces(crack), 0);
    StraightNotch n(1.0, false);
    Msh3D::PointRegistry notchRegistry;
    n.tmpl->NumberPoints(notchRegistry);
    const FemModel notch = n.tmpl->ExportFemModel(Vec3D());
    ASSERT_GT(notch.elems.Count(), 0);
    EXPECT_EQ(InwardFaces(notch), 0);
}

TEST(TemplateEndFit, OverlappingCapsOfACrossingMerge)
{
    auto end = [](int seg, int kind) {
        Template3D::SegmentEnd e;
        e.segment = seg;
        e.kind = kind;
        return e;
    };
    KTools::List<Template3D::SegmentEnd> ends = {end(1, Template3D::STOP_SHORT), end(2, Template3D::CROSS),
                                                 end(3, Template3D::START_AFTER), end(2, Template3D::STOP_SHORT),
                                                 end(4, Template3D::CROSS), end(5, Template3D::START_AFTER),
                                                 end(5, Template3D::STOP_SHORT)};
    Template3D::MergeCrossingCaps(ends);
    // The first crossing's caps overlap (before-cap on segment 2 < after-cap on 3): one merged
    // cap; the second's do not (5 is not below 5).
    const int kinds[] = {Template3D::STOP_SHORT, Template3D::CROSS, Template3D::MERGED_CAP, Template3D::CROSS,
                         Template3D::START_AFTER, Template3D::STOP_SHORT};
    ASSERT_EQ(ends.Count(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ends[k].kind, kinds[k]) << k;
    EXPECT_EQ(ends[2].segment, 3);
}

// --- Orientation of a run of sections.

std::unique_ptr<Msh3D::TempXSection> Section(double z)
{
    return std::make_unique<Msh3D::TempXSection>(z, Vec3D(0, 0, z), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 1.0, 0.0, 0.0);
}

TEST(TemplateOrientation, TiltNormalAndReductionSmoothing)
{
    // No tilt: the section's own plane is normal to its third frame axis.
    auto s = Section(0.0);
    EXPECT_NEAR((s->planes[0].normal - Vec3D(0, 0, 1)).Length(), 0.0, 1e-15);
    // A tilt (a1, 0) turns the normal towards e1 by a1.
    s->SetTilt(0.3, 0.0);
    ASSERT_EQ(s->planes.Count(), 1);
    EXPECT_NEAR((s->planes[0].normal - Vec3D(std::sin(0.3), 0, std::cos(0.3))).Length(), 0.0, 1e-15);
    s->singlePlane = false;
    s->SetTilt(0.0, 0.2);
    EXPECT_EQ(s->planes.Count(), 2);

    // A run of two sections is only smoothed: counts 7 and 2 become 7 and 4 (radius 0.8).
    Template3D::SegmentSections run;
    run.sections.push_back(Section(0.0));
    run.sections.push_back(Section(1.0));
    run.sections[0]->SetReductions(2);
    run.sections[1]->SetReductions(7);
    Msh3D::SolidModel solid;
    FrontDesc front(1.0, false);
    Template3D t(0, &front, TemplateParams(), false, false, &solid);
    EXPECT_TRUE(t.OrientSectionRun(run));
    EXPECT_EQ(run.sections[0]->shrinkCount, 4);
    EXPECT_NEAR(run.sections[0]->radius, 0.8, 1e-15);
    EXPECT_EQ(run.sections[1]->shrinkCount, 7);
    EXPECT_NEAR(run.sections[1]->radius, 0.65, 1e-15);
}

TEST(TemplateOrientation, ShortTiltedRunIsInterpolated)
{
    // Both ends tilted by 0.3 in opposite directions, three sections two units apart: every
    // section stays tilted, so the inner one gets the blend of the end tilts and its radius back.
    Template3D::SegmentSections run;
    for (const double z : {0.0, 2.0, 4.0}) run.sections.push_back(Section(z));
    run.startTilt[0] = 0.3;
    run.endTilt[0] = -0.3;
    run.sections[0]->SetTilt(0.3, 0.0);
    run.sections[2]->SetTilt(-0.3, 0.0);
    run.sections[1]->SetReductions(2);
    Msh3D::SolidModel solid;
    FrontDesc front(1.0, false);
    Template3D t(0, &front, TemplateParams(), false, false, &solid);
    ASSERT_TRUE(t.OrientSectionRun(run));
    EXPECT_NEAR(run.sections[1]->alpha, 0.0, 1e-15);
    EXPECT_NEAR(run.sections[1]->beta, 0.0, 1e-15);
    EXPECT_EQ(run.sections[1]->shrinkCount, 0);
    EXPECT_NEAR(run.sections[1]->radius, 1.0, 1e-15);

    // A long run with one tilted end: parallel tilted sections two units apart clear each
    // other, so the start tilt runs through every inner section; the end stays untilted.
    Template3D::SegmentSections longRun;
    for (int i = 0; i < 8; ++i) longRun.sections.push_back(Section(2.0 * i));
    longRun.startTilt[0] = 0.3;
    longRun.sections[0]->SetTilt(0.3, 0.0);
    ASSERT_TRUE(t.OrientSectionRun(longRun));
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(longRun.sections[i]->alpha, 0.3, 1e-15) << i;
    EXPECT_EQ(longRun.sections[7]->alpha, 0.0);
}

TEST(TemplateOrientation, CarriedTiltThatCrossesTheOtherEndIsBlended)
{
    // One end tilted by 0.6, the other untilted, sections a quarter of their radius apart: the
    // tilt carried undiminished up to the untilted end would put its whole change in the last
    // layer, where the tilted circle (reaching tan 0.6 = 0.68 along the run) crosses the end
    // section. The run is blended instead: tilts falling linearly, each section clear of the
    // one before it by a tenth of their spacing, from either end.
    Msh3D::SolidModel solid;
    FrontDesc front(1.0, false);
    Template3D t(0, &front, TemplateParams(), false, false, &solid);
    for (const bool tiltedStart : {true, false}) {
        SCOPED_TRACE(tiltedStart ? "tilted start" : "tilted end");
        Template3D::SegmentSections run;
        const int n = 8;
        for (int i = 0; i < n; ++i) run.sections.push_back(Section(0.25 * i));
        const int tilted = tiltedStart ? 0 : n - 1;
        (tiltedStart ? run.startTilt : run.endTilt)[0] = 0.6;
        run.sections[tilted]->SetTilt(0.6, 0.0);
        ASSERT_TRUE(t.OrientSectionRun(run));
        for (int i = 1; i < n; ++i) {
            const double o = static_cast<double>(i) / (n - 1);
            if (i < n - 1) {
                EXPECT_NEAR(run.sections[i]->alpha, 0.6 * (tiltedStart ? 1.0 - o : o), 1e-12) << i;
            }
            EXPECT_TRUE(run.sections[i]->IsClear(0.025, *run.sections[i - 1], true)) << i;
        }
    }
}

}  // namespace
