// The checks of a cracked model on small hand-made models: one unit brick and its crack front
// along an edge. A brick wound the right way passes; wound inside out, or with a node pulled
// through the opposite face, it is folded; a front node more than the template radius from the
// flaw's front is stray, one on the front or within the radius is not; without a template
// radius the front is not judged, nor the elements of an outside mesher. A quadratic brick is
// judged at its nodes too: quarter-point mid-side nodes make its Jacobian zero at their corner,
// which is sound only on the crack front, and mid-side nodes nearer the corner than a quarter
// fold it there however sound its centre.
#include "core/app/inserted_model_check.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// The unit cube [0,1]^3 as one 8-node brick, its nodes in the element class's order: node
// i + 1 at (bit 2, bit 1, bit 0 of i), which winds it the right way (positive volume), except
// that node 2, the corner (0, 0, 1), is at `moved2`. Front nodes 1 and 5 (the edge y = z = 0)
// and between them node 9, at `stray`. Inverted, the brick lists its nodes mirrored in x.
FemModel UnitBrick(bool inverted, const Vec3D& moved2, const Vec3D& stray)
{
    FemModel m;
    for (int i = 0; i < 8; ++i)
        m.AddNode(i + 1, i == 1 ? moved2 : Vec3D((i >> 2) & 1, (i >> 1) & 1, i & 1), 0);
    m.AddNode(9, stray, 0);
    const KTools::List<int> plain = {1, 2, 3, 4, 5, 6, 7, 8};
    const KTools::List<int> mirrored = {5, 6, 7, 8, 1, 2, 3, 4};
    m.AddElem(1, 1, FemModel::kBrick8, inverted ? mirrored : plain);
    m.AddNodeSet(1, KTools::String(FemModel::kFrontNodesPrefix) + "0")->AddIds({1, 9, 5}, true);
    return m;
}

// A crack flaw whose one front runs from (0, 0, 0) to (1, 0, 0), with template radius `radius`.
FlawGeometry EdgeFront(double radius)
{
    FlawGeometry flaw;
    flaw.kind = FlawGeometry::kCrack;
    flaw.vertices.Insert(1, Vec3D(0, 0, 0));
    flaw.vertices.Insert(2, Vec3D(1, 0, 0));
    flaw.fronts.Append(KTools::List<int>{1, 2});
    flaw.template_params.radii = {radius};
    return flaw;
}

TEST(CheckInsertedModel, FoldedElementsAndStrayFrontNodes)
{
    struct Case {
        const char* name;
        bool inverted;
        Vec3D moved2;
        Vec3D stray;
        double radius;
        bool judge;
        bool folded;
        bool stray9;
    };
    const Case cases[] = {
        {"sound, front node on the front", false, Vec3D(0, 0, 1), Vec3D(0.5, 0, 0), 0.1, true, false, false},
        {"sound, front node within the radius", false, Vec3D(0, 0, 1), Vec3D(0.5, 0.05, 0.05), 0.1, true, false, false},
        {"wound inside out", true, Vec3D(0, 0, 1), Vec3D(0.5, 0, 0), 0.1, true, true, false},
        {"a top corner pulled far through the bottom face", false, Vec3D(0, 0, -8), Vec3D(0.5, 0, 0), 0.1, true, true, false},
        {"front node out on the block's edge", false, Vec3D(0, 0, 1), Vec3D(0.5, -8, -8), 0.1, true, false, true},
        {"front node just past the radius", false, Vec3D(0, 0, 1), Vec3D(0.5, 0.11, 0), 0.1, true, false, true},
        {"front node past the front's end", false, Vec3D(0, 0, 1), Vec3D(1.2, 0, 0), 0.1, true, false, true},
        {"no template radius: the front not judged", false, Vec3D(0, 0, 1), Vec3D(0.5, -8, -8), 0.0, true, false, false},
        {"an outside mesher's elements not judged", true, Vec3D(0, 0, 1), Vec3D(0.5, 0, 0), 0.1, false, false, false},
        {"an outside mesher's model: the front still judged", true, Vec3D(0, 0, 1), Vec3D(0.5, -8, -8), 0.1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FemModel m = UnitBrick(c.inverted, c.moved2, c.stray);
        const KCore::InsertedModelFindings f = KCore::CheckInsertedModel(m, EdgeFront(c.radius), c.judge);
        EXPECT_EQ(f.foldedElems.Count() == 1 && f.foldedElems[0] == 1, c.folded);
        EXPECT_EQ(f.foldedElems.Count(), c.folded ? 1 : 0);
        EXPECT_EQ(f.strayFrontNodes.Count(), c.stray9 ? 1 : 0);
        if (c.stray9 && f.strayFrontNodes.Count() == 1) {
            EXPECT_EQ(f.strayFrontNodes[0], 9);
        }
        EXPECT_EQ(f.Sound(), !c.folded && !c.stray9);
        // The refusal's words name the element and its kind, or the node and where it lies.
        const std::string text = KCore::InsertedModelFindingsText(m, f).CStr();
        EXPECT_EQ(text.find("a folded or inverted element, element 1 (8-node brick) centred at") != std::string::npos,
                  c.folded)
            << text;
        char node9[96];
        std::snprintf(node9, sizeof node9, "crack front node 9 at (%g, %g, %g) off the flaw's front", c.stray.x,
                      c.stray.y, c.stray.z);
        EXPECT_EQ(text.find(node9) != std::string::npos, c.stray9) << text;
        EXPECT_EQ(text.empty(), f.Sound()) << text;
    }
}

// An element with a missing mid-side node (0 as read, -1 dropped) is not judged.
TEST(CheckInsertedModel, ElementsWithAMissingNodeAreNotJudged)
{
    for (const int missing : {0, -1}) {
        SCOPED_TRACE(missing);
        FemModel m = UnitBrick(true, Vec3D(0, 0, 1), Vec3D(0.5, 0, 0));
        KTools::List<int> nodes = {5, 6, 7, 8, 1, 2, 3, 4};  // inverted, were it judged
        for (int k = 0; k < 12; ++k) nodes.Append(missing);
        m.elems.Clear();
        m.AddElem(1, 1, FemModel::kBrick20, nodes);
        EXPECT_TRUE(KCore::CheckInsertedModel(m, EdgeFront(0.1)).Sound());
    }
}

// The unit cube as one twenty-node brick whose three mid-side nodes on the edges from its corner
// at the origin sit at `fraction` of those edges from it (a half: straight edges; a quarter: the
// quarter points of a crack-tip element), the corner a crack front node when `front`; with
// `collapsed`, the edge from the origin along z is collapsed onto its first corner (node ids
// repeated).
FemModel CornerBrick(double fraction, bool front, bool collapsed)
{
    FemModel m;
    KelTest::BlockMesher(m).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick20);
    FemModel::Elem& brick = *m.FindElem(1);
    const int origin = brick.nodes[0];
    EXPECT_NEAR(m.nodes.Lookup(origin)->position.Length(), 0.0, 1e-12);
    for (const int local : {8, 12, 16}) {
        FemModel::Node& node = *m.nodes.Lookup(brick.nodes[local]);
        node.position = node.position * (2.0 * fraction);
    }
    if (collapsed) {
        brick.nodes[1] = origin;  // the corner (0, 0, 1)
        brick.nodes[8] = origin;  // the mid-side node between them
    }
    if (front) m.AddNodeSet(1, KTools::String(FemModel::kFrontNodesPrefix) + "0")->AddIds({origin}, true);
    return m;
}

TEST(FindFoldedElements, QuadraticBricksAtTheirNodes)
{
    struct Case {
        const char* name;
        double fraction;
        bool front;
        bool collapsed;
        bool folded;
    };
    const Case cases[] = {
        {"straight edges", 0.5, false, false, false},
        {"quarter points at a crack front corner", 0.25, true, false, false},
        {"quarter points at a corner off the front: zero where nothing allows it", 0.25, false, false, true},
        {"mid-side nodes nearer the front corner than a quarter", 0.15, true, false, true},
        {"mid-side nodes nearer a corner off the front than a quarter", 0.15, false, false, true},
        {"an edge collapsed onto the front corner", 0.5, true, true, false},
        {"an edge collapsed onto a corner off the front (coinciding nodes)", 0.5, false, true, false},
        {"an edge collapsed onto a front corner with quarter points", 0.25, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FemModel m = CornerBrick(c.fraction, c.front, c.collapsed);
        const KTools::List<KCore::FoldedElement> folds = KCore::FindFoldedElements(m);
        ASSERT_EQ(folds.Count(), c.folded ? 1 : 0);
        if (!c.folded) continue;
        EXPECT_EQ(folds[0].id, 1);
        EXPECT_EQ(folds[0].type, FemModel::kBrick20);
        EXPECT_EQ(folds[0].node, 0);  // found at the corner, the centre being sound
        EXPECT_LE(folds[0].jacobian, 0.0);
        EXPECT_NEAR((folds[0].centroid - Vec3D(0.5, 0.5, 0.5)).Length(), 0.0, 1e-12);
    }
}

// Ten-node tetrahedra with straight edges are sound; one wound inside out (two corners and their
// mid-side nodes swapped) is folded, and only that one.
TEST(FindFoldedElements, TenNodeTetrahedra)
{
    FemModel m;
    const int count = KelTest::BlockMesher(m).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kTet10);
    ASSERT_GT(count, 1);
    EXPECT_EQ(KCore::FindFoldedElements(m).Count(), 0);
    KTools::List<int>& nodes = m.FindElem(3)->nodes;
    // Corners 0 and 1 swapped, with the mid-side nodes of the edges 1-2 and 0-2, and of 1-3 and 0-3.
    std::swap(nodes[0], nodes[1]);
    std::swap(nodes[5], nodes[6]);
    std::swap(nodes[8], nodes[9]);
    const KTools::List<KCore::FoldedElement> folds = KCore::FindFoldedElements(m);
    ASSERT_EQ(folds.Count(), 1);
    EXPECT_EQ(folds[0].id, 3);
    EXPECT_EQ(folds[0].type, FemModel::kTet10);
}

// A straight-edged pyramid and prism, as listed and mirrored: exactly one of the two windings is
// sound, and that one passes whole, the pyramid's apex included, where every pyramid's mapping
// is singular by construction.
TEST(FindFoldedElements, PyramidsAndWedgesOneWindingSound)
{
    struct Case {
        const char* name;
        FemModel::ElemType type;
        std::vector<Vec3D> corners;
    };
    const Case cases[] = {
        {"13-node pyramid", FemModel::kPyramid13,
         {Vec3D(-1, -1, -1), Vec3D(1, -1, -1), Vec3D(1, -1, 1), Vec3D(-1, -1, 1), Vec3D(0, 1, 0)}},
        {"15-node wedge", FemModel::kWedge15,
         {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(c.type, cls);
        ASSERT_NE(cls, nullptr);
        int sound = 0;
        for (const bool mirrored : {false, true}) {
            FemModel m;
            std::vector<Vec3D> x(cls->NumNodes());
            for (size_t i = 0; i < c.corners.size(); ++i) x[i] = c.corners[i];
            for (int i = static_cast<int>(c.corners.size()); i < cls->NumNodes(); ++i) {
                int a = 0, b = 0;
                cls->MidsideEnds(i, a, b);
                x[i] = (x[a] + x[b]) * 0.5;
            }
            KTools::List<int> nodes;
            for (int i = 0; i < cls->NumNodes(); ++i) {
                m.AddNode(i + 1, mirrored ? Vec3D(-x[i].x, x[i].y, x[i].z) : x[i], 0);
                nodes.Append(i + 1);
            }
            m.AddElem(1, 1, c.type, nodes);
            if (KCore::FindFoldedElements(m).Count() == 0) ++sound;
        }
        EXPECT_EQ(sound, 1);
    }
}

}  // namespace
