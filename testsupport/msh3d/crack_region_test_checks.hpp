#pragma once
// Checks of a crack region's completed output mesh, shared by the tests that insert a penny:
// every element through its element class (Jacobian sign at Gauss points, corner faces wound
// outwards, volumes), the crack faces against pi a^2 and the element faces against one another.
// Test-only; header-only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/fem_model.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/fem/face_conformity.hpp"

namespace PennyChecks {

using KTools::Vec3D;
using Msh3D::CrackRegion3D;

// The element classes of the completed (quadratic) output elements, by corner count.
struct Classes {
    KTools::ECTetrahedral10 tet;
    KTools::ECPyramid13 pyramid;
    KTools::ECWedge15 wedge;
    KTools::ECBrick20 brick;
    KTools::ECTetrahedral4 tet4;
    KTools::ECPyramid5 pyramid5;
    KTools::ECWedge6 wedge6;
    KTools::ECBrick8 brick8;
    const KTools::ElemClass* Quadratic(int corners) const
    {
        return corners == 4 ? static_cast<const KTools::ElemClass*>(&tet)
               : corners == 5 ? static_cast<const KTools::ElemClass*>(&pyramid)
               : corners == 6 ? static_cast<const KTools::ElemClass*>(&wedge)
               : corners == 8 ? static_cast<const KTools::ElemClass*>(&brick)
                              : nullptr;
    }
    const KTools::ElemClass* Linear(int corners) const
    {
        return corners == 4 ? static_cast<const KTools::ElemClass*>(&tet4)
               : corners == 5 ? static_cast<const KTools::ElemClass*>(&pyramid5)
               : corners == 6 ? static_cast<const KTools::ElemClass*>(&wedge6)
               : corners == 8 ? static_cast<const KTools::ElemClass*>(&brick8)
                              : nullptr;
    }
};

inline int CornerCount(int nodes) { return nodes == 10 ? 4 : nodes == 13 ? 5 : nodes == 15 ? 6 : nodes == 20 ? 8 : 0; }

// Gauss points of each shape in its class's natural coordinates: 3 x 3 x 3 Gauss-Legendre on the
// brick's [-1, 1]^3, the 3-point triangle rule times 3 points on [-1, 1] for the wedge, the
// 4-point rule on the unit tetrahedron, the centre of the pyramid.
inline std::vector<Vec3D> GaussPoints(int corners)
{
    const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    std::vector<Vec3D> points;
    if (corners == 8) {
        for (const double x : g)
            for (const double y : g)
                for (const double z : g) points.emplace_back(x, y, z);
    } else if (corners == 6) {
        const double tri[3][2] = {{1.0 / 6.0, 1.0 / 6.0}, {2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0}};
        for (const auto& t : tri)
            for (const double z : g) points.emplace_back(t[0], t[1], z);
    } else if (corners == 4) {
        const double a = 0.5854101966249685, b = 0.1381966011250105;
        points = {Vec3D(a, b, b), Vec3D(b, a, b), Vec3D(b, b, a), Vec3D(b, b, b)};
    } else if (corners == 5) {
        points.push_back(Classes().pyramid.CenterPoint());
    }
    return points;
}

// det of the Jacobian d(x, y, z) / d(natural) of an element at a natural point.
inline double JacobianDet(const KTools::ElemClass& cls, const std::vector<Vec3D>& x, const Vec3D& nat)
{
    double dN[20][3];
    cls.ShapeDerivatives(nat, dN);
    double j[3][3] = {};
    for (int n = 0; n < cls.NumNodes(); ++n)
        for (int a = 0; a < 3; ++a) {
            const double c = a == 0 ? x[n].x : a == 1 ? x[n].y : x[n].z;
            for (int b = 0; b < 3; ++b) j[a][b] += c * dN[n][b];
        }
    return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
           j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
}

// Volume of a polyhedron by the divergence theorem over its corner faces (each wound out of
// the element in the class's face tables; quadrilaterals split in two, the split cancelling
// between neighbours).
inline double CornerVolume(const KTools::ElemClass& linear, const std::vector<Vec3D>& x)
{
    double v = 0.0;
    for (int f = 0; f < linear.NumFaces(); ++f) {
        const int* c = linear.FaceCorners(f);
        for (int k = 1; k + 1 < linear.NumFaceCorners(f); ++k) v += x[c[0]].Dot(x[c[k]].Cross(x[c[k + 1]])) / 6.0;
    }
    return v;
}

// The sign of the Jacobian determinant of a sound element of the class: that of the unit
// tetrahedron, prism or cube (straight edges, mid-side nodes halfway) whose corner faces the
// class's tables wind outwards. The landed 6-node wedge's natural frame is mirrored (negative);
// the quadratic classes used here come out positive.
inline double ValidSign(const KTools::ElemClass& quadratic, const KTools::ElemClass& linear)
{
    const int corners = linear.NumNodes();
    std::vector<Vec3D> x;
    if (corners == 4) x = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)};
    if (corners == 5) x = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0), Vec3D(0.5, 0.5, 1)};
    if (corners == 6) x = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1)};
    if (corners == 8)
        for (int i = 0; i < 8; ++i) x.emplace_back((i >> 2) & 1, (i >> 1) & 1, i & 1);
    if (CornerVolume(linear, x) < 0.0) {
        // Mirror the reference: its faces are then wound outwards.
        for (Vec3D& p : x) p.z = -p.z;
    }
    EXPECT_GT(CornerVolume(linear, x), 0.0);
    x.resize(quadratic.NumNodes());
    for (int k = 0; k < quadratic.NumEdges(); ++k) {
        const int* e = quadratic.EdgeNodes(k);
        if (e[2] >= 0) x[e[2]] = (x[e[0]] + x[e[1]]) * 0.5;
    }
    return JacobianDet(quadratic, x, quadratic.CenterPoint()) > 0.0 ? 1.0 : -1.0;
}

// Every element (its nodes' positions in its class's order) maps every Gauss point with its
// class's valid sign, its corner polyhedron is wound outwards, and the volumes sum to the block's
// (to `relative` of it).
inline void CheckElementShapes(const std::vector<std::vector<Vec3D>>& elements, double blockVolume, double relative)
{
    const Classes classes;
    ASSERT_GT(elements.size(), 0u);
    double volume = 0.0;
    int bad = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        const std::vector<Vec3D>& x = elements[e];
        const int corners = CornerCount(static_cast<int>(x.size()));
        const KTools::ElemClass* cls = classes.Quadratic(corners);
        ASSERT_NE(cls, nullptr) << "element " << e << " has " << x.size() << " nodes";
        const double sign = ValidSign(*cls, *classes.Linear(corners));
        bool valid = true;
        for (const Vec3D& g : GaussPoints(corners)) {
            EXPECT_TRUE(cls->IsInside(g, 1e-12));
            valid = valid && sign * JacobianDet(*cls, x, g) > 0.0;
        }
        const double v = CornerVolume(*classes.Linear(corners), x);
        if (!valid || v <= 0.0) ++bad;
        volume += v;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_NEAR(volume, blockVolume, blockVolume * relative);
}

// CheckElementShapes on the completed output elements of a crack region.
inline void CheckElements(const CrackRegion3D& region, double blockVolume, double relative = 1e-9)
{
    std::vector<std::vector<Vec3D>> elements;
    for (auto it = region.elemNodeLists.Begin(); it.Valid(); it.Next()) {
        std::vector<Vec3D>& x = elements.emplace_back();
        for (const int n : it.Value().nodes) {
            const Vec3D* p = region.output.nodes.Lookup(n);
            ASSERT_NE(p, nullptr) << "node " << n << " of element " << it.Key();
            x.push_back(*p);
        }
    }
    CheckElementShapes(elements, blockVolume, relative);
}

// CheckElementShapes on every element of a cracked model (the program's cracked mesh).
inline void CheckElements(const KTools::FemModel& model, double blockVolume, double relative = 1e-9)
{
    std::vector<std::vector<Vec3D>> elements;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        std::vector<Vec3D>& x = elements.emplace_back();
        for (const int n : it.Value().nodes) {
            const KTools::FemModel::Node* node = model.nodes.Lookup(n);
            ASSERT_NE(node, nullptr) << "node " << n << " of element " << it.Key();
            x.push_back(node->position);
        }
    }
    CheckElementShapes(elements, blockVolume, relative);
}

// The face count of the completed output elements (KelTest::CountFaceConformity), the outer
// surface being the walls of the box [lo, hi].
inline KelTest::FaceConformity FaceConformityOf(const CrackRegion3D& region, const Vec3D& lo, const Vec3D& hi)
{
    std::vector<std::vector<int>> elements;
    for (auto it = region.elemNodeLists.Begin(); it.Valid(); it.Next())
        elements.emplace_back(it.Value().nodes.begin(), it.Value().nodes.end());
    return KelTest::CountFaceConformity(
        elements, [&region](const int id) { return *region.output.nodes.Lookup(id); }, KelTest::OnBoxWalls(lo, hi));
}

// Each side's crack faces cover the penny (pi a^2 within 1 %), and every element face, with all
// its nodes, is shared by exactly two elements, lies on the block's boundary (|x|, |y| or |z| =
// half) or is a crack face.
inline void CheckCrackSidesAndNeighbours(const CrackRegion3D& region, double area, const Vec3D& lo, const Vec3D& hi);
inline void CheckCrackFacesAndNeighbours(const CrackRegion3D& region, double a, double half)
{
    CheckCrackSidesAndNeighbours(region, std::acos(-1.0) * a * a, Vec3D(-half, -half, -half), Vec3D(half, half, half));
}

// As above with the area each crack side must cover (within 1 %), in the box [lo, hi].
inline void CheckCrackSidesAndNeighbours(const CrackRegion3D& region, double area, double half)
{
    CheckCrackSidesAndNeighbours(region, area, Vec3D(-half, -half, -half), Vec3D(half, half, half));
}

inline void CheckCrackSidesAndNeighbours(const CrackRegion3D& region, double area, const Vec3D& lo, const Vec3D& hi)
{
    const Msh3D::CrackFaceMesh& crack = region.outputBoundary;
    auto point = [&](int id) { return *region.output.nodes.Lookup(id); };
    using Key = std::vector<int>;
    auto keyOf = [](std::initializer_list<int> ids) {
        Key k(ids);
        std::sort(k.begin(), k.end());
        return k;
    };
    std::set<Key> crackFaces;
    double side[2] = {0.0, 0.0};
    for (int i = 0; i < crack.faces.Count();) {
        const int count = std::abs(crack.faces[i]);
        ASSERT_TRUE(count == 3 || count == 4) << i;
        ASSERT_LE(i + count + 1, crack.faces.Count());
        const int* v = &crack.faces[i + 1];
        for (int k = 1; k + 1 < count; ++k)
            side[crack.faces[i] > 0 ? 0 : 1] +=
                0.5 * (point(v[k]) - point(v[0])).Cross(point(v[k + 1]) - point(v[0])).Length();
        crackFaces.insert(count == 3 ? keyOf({v[0], v[1], v[2]}) : keyOf({v[0], v[1], v[2], v[3]}));
        i += count + 1;
    }
    EXPECT_NEAR(side[0], area, 0.01 * area);
    EXPECT_NEAR(side[1], area, 0.01 * area);

    const KelTest::FaceConformity count = FaceConformityOf(region, lo, hi);
    KelTest::ExpectConforming(count);
    // The crack faces the counting finds by their coincident twins are the region's own.
    EXPECT_EQ(count.crack, int(crackFaces.size())) << count.Summary();
}

// The flaw the region hands back is the one rebuilt from the cut model: its facets cover the
// disc once (no facet repeated, flat corner triangles within 1 % of pi a^2) and its one front is
// closed, every point on the circle r = a.
inline void CheckRebuiltFlaw(const Msh3D::CrackRegion3D& region, double a)
{
    const Msh3D::Flaw& flaw = region.resultFlaw;
    std::set<std::array<int, 3>> seen;
    double area = 0.0;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        std::array<int, 3> v{it.Value().v[0], it.Value().v[1], it.Value().v[2]};
        const KTools::Vec3D* p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = flaw.vertices.Lookup(v[k]);
            ASSERT_NE(p[k], nullptr) << v[k];
        }
        area += 0.5 * (*p[1] - *p[0]).Cross(*p[2] - *p[0]).Length();
        std::sort(v.begin(), v.end());
        EXPECT_TRUE(seen.insert(v).second) << "facet repeated: " << v[0] << " " << v[1] << " " << v[2];
    }
    const double disc = std::acos(-1.0) * a * a;
    EXPECT_NEAR(area, disc, 0.01 * disc);
    ASSERT_EQ(flaw.fronts.Count(), 1);
    EXPECT_EQ(flaw.lostFronts.Count(), 0);
    const KTools::List<int>& front = flaw.fronts.Begin().Value();
    ASSERT_GE(front.Count(), 13);
    EXPECT_EQ(front[0], front[front.Count() - 1]);
    std::set<int> distinct(front.begin(), front.end());
    EXPECT_EQ(int(distinct.size()), front.Count() - 1);
    for (const int v : front) {
        const KTools::Vec3D* p = flaw.vertices.Lookup(v);
        ASSERT_NE(p, nullptr) << v;
        EXPECT_NEAR(p->Length(), a, 1e-6 * a) << v;
    }
}

}  // namespace PennyChecks
