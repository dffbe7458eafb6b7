// The last check of an insertion on small hand-made models: one unit brick and its crack front
// along an edge. A brick wound the right way passes; wound inside out, or with a node pulled
// through the opposite face, it is folded; a front node more than the template radius from the
// flaw's front is stray, one on the front or within the radius is not; without a template
// radius the front is not judged, nor the elements of an outside mesher.
#include "core/app/inserted_model_check.hpp"

#include <gtest/gtest.h>

#include "flaws/flaw_geometry.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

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

}  // namespace
