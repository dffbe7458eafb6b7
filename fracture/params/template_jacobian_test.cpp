// The mesher's crack-front templates, completed to quadratic elements (quarter-point nodes at
// the front or not), seen through the element classes and Gauss rules of the fracture methods:
// every element must map every Gauss point of every rule with a positive Jacobian determinant,
// or the domain and energy integrals weigh that point wrongly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fracture/params/flaw_integral.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "msh3d/region/template3d.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::FrontDesc;
using Msh3D::Template3D;

constexpr double kPi = 3.14159265358979323846;

// The template's corners in the right-handed order of the usual deck formats (20-node brick:
// bottom face counter-clockwise, then top; 15-node wedge: bottom triangle, then top; tetrahedron:
// a base triangle counter-clockwise seen from the apex). The template's own elements are mirror
// images (their first nodes lie on the section behind): the section ahead comes first.
std::vector<int> DeckCorners(const KTools::List<int>& e)
{
    const int n = e.Count() - 1;
    if (n == 4) return {e[1], e[0], e[2], e[3]};
    if (n == 6) return {e[3], e[4], e[5], e[0], e[1], e[2]};
    return {e[4], e[5], e[7], e[6], e[0], e[1], e[3], e[2]};
}

// Deck-order corner of each element-class corner, derived from the natural coordinates: the
// 20-node class puts corner i at the bits of i (xi, eta, zeta) on [-1, 1]^3; the 15-node wedge
// has corners 0, 1, 2 at (0, 0), (0, 1), (1, 0); the 10-node tetrahedron corner 3 at the origin
// and corners 0, 1, 2 at the unit points.
constexpr int kBrickFromDeck[8] = {0, 4, 3, 7, 1, 5, 2, 6};
constexpr int kWedgeFromDeck[6] = {0, 2, 1, 3, 5, 4};
constexpr int kTetFromDeck[4] = {1, 2, 3, 0};

struct Shape {
    const KTools::ElemClass* cls;
    const int* fromDeck;
    FractureParams::GaussElement gauss;
    std::vector<int> rules;
};

const Shape& ShapeOf(int corners)
{
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    static const KTools::ECTetrahedral10 tet;
    static const Shape kBrick{&brick, kBrickFromDeck, FractureParams::GaussElement::kHexahedron, {8, 27}};
    static const Shape kWedge{&wedge, kWedgeFromDeck, FractureParams::GaussElement::kWedge, {6, 8, 28}};
    static const Shape kTet{&tet, kTetFromDeck, FractureParams::GaussElement::kTetrahedron, {4, 15}};
    return corners == 8 ? kBrick : corners == 6 ? kWedge : kTet;
}

TemplateParams Params(TemplateParams::FrontElemType type, int rings, int circ, double radius, bool quarterPoints)
{
    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(radius);
    p.num_rings = rings;
    p.num_circ = circ;
    p.prog_ratio = 1.0;
    p.max_aspect = 2.0;
    p.front_elem_type = type;
    p.tet_elems = type == TemplateParams::TET;
    p.constrained_front = true;
    p.use_qrtr_points = quarterPoints;
    return p;
}

// With `symmetric` the symmetry plane ahead of the front is a second surface at every segment.
void AddSegment(FrontDesc& front, FrontDesc::SegData seg, bool symmetric)
{
    if (symmetric) {
        FrontDesc::SurfData sym = seg.surfs[0];
        for (Vec3D& d : sym.dirCurve) d = d * -1.0;
        seg.surfs.Append(sym);
    }
    front.AddSegment(seg);
}

struct Case {
    TemplateParams::FrontElemType type;
    bool circular;
    bool symmetric;
    bool quarterPoints;
    int rings;
    int circ;
};

std::string Name(const Case& c)
{
    std::ostringstream s;
    s << (c.type == TemplateParams::WEDGE ? "Wedge" : c.type == TemplateParams::COLLAPSED_BRICK ? "Brick" : "Tet")
      << (c.circular ? "Circular" : "Straight") << (c.symmetric ? "Symmetric" : "Full")
      << (c.quarterPoints ? "QuarterPoint" : "Midpoint");
    return s.str();
}

class TemplateJacobian : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateJacobian, PositiveAtEveryGaussPoint)
{
    const Case c = GetParam();
    const double r = c.circular ? 1.0 : 0.7;
    TemplateParams p = Params(c.type, c.rings, c.circ, r, c.quarterPoints);
    Msh3D::SolidModel solid;
    FrontDesc front(r, c.circular);
    if (c.circular) {
        const double rc = 5.0;
        for (int i = 0; i < 8; ++i)
            AddSegment(front,
                       FrontDesc::Arc(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), rc, i * kPi / 4,
                                      (i + 1) * kPi / 4, true, 0),
                       c.symmetric);
    } else {
        AddSegment(front, FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 3.0), Vec3D(1, 0, 0), 0), c.symmetric);
    }
    front.Finish();
    Template3D t(0, &front, p, c.circular, c.symmetric, &solid);
    t.Build(nullptr, nullptr);
    ASSERT_GT(t.elements.Count(), 0);

    // The template as the crack region's output mesh, completed to quadratic elements.
    Msh3D::CrackRegion3D region;
    region.templateParams = t.params;
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) region.output.nodes.Insert(it.Key() + 1, it.Value().point);
    for (auto it = t.tipNodes.Begin(); it.Valid(); it.Next()) region.output.frontNodes.Insert(it.Key() + 1, 0);
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        Msh3D::CrackRegion3D::OutputElem e;
        for (int i = 0; i + 1 < it.Value().Count(); ++i) e.corners[e.cornerCount++] = it.Value()[i] + 1;
        region.output.elems.Insert(it.Key() + 1, e);
    }
    region.midNodes.SetNextMid(t.nodes.Count() + 1);
    region.CompleteElements();
    auto at = [&](int id) { return *region.output.nodes.Lookup(id); };

    int checked = 0, bad = 0, frontEdges = 0;
    double minDet = HUGE_VAL;
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        std::vector<int> deck = DeckCorners(it.Value());
        const Shape& shape = ShapeOf(static_cast<int>(deck.size()));
        const int m = shape.cls->NumNodes();
        const int corners = static_cast<int>(deck.size());
        std::vector<int> ids(m);
        for (int a = 0; a < corners; ++a) ids[a] = deck[shape.fromDeck[a]] + 1;
        // Mid-side nodes from the completion; a collapsed edge keeps its single node.
        for (int a = corners; a < m; ++a) {
            int e1 = 0, e2 = 0;
            shape.cls->MidsideEnds(a, e1, e2);
            ASSERT_NE(e1, e2);
            ids[a] = ids[e1] == ids[e2] ? ids[e1] : region.midNodes.GetMidNode(ids[e1], ids[e2]);
            ASSERT_GT(ids[a], 0) << "element " << it.Key() << " lacks a mid-side node";
        }
        Vec3D x[20];
        for (int a = 0; a < m; ++a) x[a] = at(ids[a]);
        // Mid-side nodes of edges leaving the front sit at a quarter (or half) of the edge.
        for (int a = corners; a < m; ++a) {
            int e1 = 0, e2 = 0;
            shape.cls->MidsideEnds(a, e1, e2);
            const bool front1 = region.output.frontNodes.Lookup(ids[e1]) != nullptr;
            const bool front2 = region.output.frontNodes.Lookup(ids[e2]) != nullptr;
            if (front1 == front2) continue;
            const Vec3D& f = front1 ? x[e1] : x[e2];
            const Vec3D& o = front1 ? x[e2] : x[e1];
            const double share = c.quarterPoints ? 0.25 : 0.5;
            EXPECT_NEAR((x[a] - (f * (1.0 - share) + o * share)).Length(), 0.0, 1e-12 * (o - f).Length());
            ++frontEdges;
        }
        for (const int count : shape.rules) {
            const FractureParams::GaussRule rule = FractureParams::FindGaussRule(shape.gauss, count);
            ASSERT_EQ(rule.count, count);
            for (int g = 0; g < rule.count; ++g) {
                double dN[20][3];
                shape.cls->ShapeDerivatives(Vec3D(rule.points[g][0], rule.points[g][1], rule.points[g][2]), dN);
                FractureParams::Mat3 J, Jinv;
                double detJ = 0.0;
                FractureParams::ElementJacobian(m, dN, x, J, detJ, Jinv);
                ++checked;
                minDet = std::min(minDet, detJ);
                if (!(detJ > 0.0)) {
                    ++bad;
                    ADD_FAILURE() << "element " << it.Key() << " (" << m << " nodes), rule of " << count
                                  << " points, point " << g << ": det J = " << detJ;
                }
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << checked << " Gauss points; smallest det J " << minDet;
    EXPECT_GT(checked, 0);
    EXPECT_GT(frontEdges, 0);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const auto type : {TemplateParams::WEDGE, TemplateParams::COLLAPSED_BRICK, TemplateParams::TET})
        for (const bool circular : {false, true})
            for (const bool symmetric : {false, true})
                for (const bool quarter : {true, false}) cases.push_back({type, circular, symmetric, quarter, 3, 8});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateJacobian, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return Name(info.param); });

}  // namespace
