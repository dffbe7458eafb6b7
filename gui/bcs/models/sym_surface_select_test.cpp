// The symmetry-surface selection logic on block meshes made here. The expected faces and nodes
// come from the blocks' geometry (which plane a node lies on, which grid points are corners);
// the pick rays are segments written down by hand through known points of the sides.
#include "gui/bcs/models/sym_surface_select.hpp"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kTol = 1e-9;

// The block [0, 10] x [0, 4] x [0, 4] in 5 x 2 x 2 cells.
void MakeBlock(FemModel& model, FemModel::ElemType type)
{
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 4, 4), 5, 2, 2, type);
}

template <class Keep>
KTools::Dict<int, int> NodesWhere(const FemModel& model, Keep keep)
{
    KTools::Dict<int, int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (keep(it.Value().position)) ids.Insert(it.Key(), 0);
    return ids;
}

std::set<int> Keys(const KTools::Dict<int, int>& d)
{
    std::set<int> out;
    for (auto it = d.Begin(); it.Valid(); it.Next()) out.insert(it.Key());
    return out;
}

std::set<int> AsSet(const KTools::List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// The codes (element id x 10 + local face) of the element faces whose nodes all satisfy `on`.
template <class On>
KTools::Dict<int, int> FaceCodesWhere(const FemModel& model, On on)
{
    KTools::Dict<int, int> codes;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* shape = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, shape);
        for (int f = 0; f < shape->NumFaces(); ++f) {
            bool all = true;
            for (int j = 0; j < shape->NumFaceNodes(f) && all; ++j)
                all = on(model.FindNode(it.Value().nodes[shape->FaceNodes(f)[j]])->position);
            if (all) codes.Insert(it.Key() * 10 + f, 0);
        }
    }
    return codes;
}

KELView::PickRay Ray(const Vec3D& from, const Vec3D& to)
{
    KELView::PickRay ray;
    ray.nearPoint = from;
    ray.farPoint = to;
    ray.nearRadius = 0.01;
    ray.farRadius = 0.01;
    return ray;
}

bool OnX0(const Vec3D& p) { return std::fabs(p.x) < kTol; }
bool OnX10(const Vec3D& p) { return std::fabs(p.x - 10) < kTol; }

class SymSurfaceSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeBlock(model, FemModel::kBrick8);
        select.SetModel(&model);
        select.AddNodeSurface(NodesWhere(model, OnX0), "LEFT");
        select.AddFaceSurface(FaceCodesWhere(model, OnX10), "RIGHT");
    }

    FemModel model;
    SymSurfaceSelect select;
};

// A ray along +x through (1.3, 2.7) meets x = 0 first; along -x, x = 10 first.
const KELView::PickRay kTowardLeft = Ray(Vec3D(-1, 1.3, 2.7), Vec3D(11, 1.3, 2.7));
const KELView::PickRay kTowardRight = Ray(Vec3D(11, 1.3, 2.7), Vec3D(-1, 1.3, 2.7));

TEST_F(SymSurfaceSelectTest, CandidatesHoldTheFacesOfTheirSide)
{
    // 5 x 2 x 2 cells: 2 x 2 quads on each end, (2 x 2 + 5 x 2 x 2) x 2 = 48 faces in all.
    EXPECT_EQ(select.faces.Count(), 48);
    ASSERT_EQ(select.surfaces.Count(), 2);
    EXPECT_EQ(select.surfaces[0].kind, 0);
    EXPECT_EQ(select.surfaces[1].kind, 1);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(select.surfaces[s].faceIndices.Count(), 4);
        for (int i = 0; i < 4; ++i) {
            const SymSurfaceSelect::Face& face = select.faces[select.surfaces[s].faceIndices[i]];
            EXPECT_EQ(face.surface, s);
            for (int k = 0; k < face.nodes.Count(); ++k) {
                const Vec3D p = model.FindNode(face.nodes[k])->position;
                EXPECT_TRUE(s == 0 ? OnX0(p) : OnX10(p));
            }
        }
    }
    EXPECT_FALSE(select.HasSelection());
}

TEST_F(SymSurfaceSelectTest, PicksSelectToggleAndReadBack)
{
    struct Case {
        const KELView::PickRay* ray;
        const char* name;
        int kind;
        double normalX;
        bool (*on)(const Vec3D&);
    };
    const Case cases[] = {{&kTowardLeft, "LEFT", 0, 1.0, OnX0}, {&kTowardRight, "RIGHT", 1, 1.0, OnX10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(select.Pick(*c.ray), 0);
        ASSERT_TRUE(select.HasSelection());
        KTools::String name;
        int kind = 7;
        Vec3D normal;
        KTools::List<int> nodes{99};
        select.GetSelection(name, kind, normal, nodes);
        EXPECT_STREQ(name.CStr(), c.name);
        EXPECT_EQ(kind, c.kind);
        // The side is the plane x = const: the normal is +-x, of unit length.
        EXPECT_NEAR(std::fabs(normal.x), c.normalX, 1e-12);
        EXPECT_NEAR(normal.y, 0.0, 1e-12);
        EXPECT_NEAR(normal.z, 0.0, 1e-12);
        EXPECT_EQ(AsSet(nodes), Keys(NodesWhere(model, c.on)));
        EXPECT_EQ(static_cast<std::size_t>(nodes.Count()), AsSet(nodes).size()) << "each node once";
        int selected = 0;
        for (int s = 0; s < select.surfaces.Count(); ++s) selected += select.surfaces[s].selected ? 1 : 0;
        EXPECT_EQ(selected, 1) << "picking one side deselects the other";
    }
    // The same side again deselects: kind -1, the empty name, normal and nodes untouched.
    select.Pick(kTowardRight);
    EXPECT_FALSE(select.HasSelection());
    KTools::String name("x");
    int kind = 5;
    Vec3D normal(3, 4, 5);
    KTools::List<int> nodes{42};
    select.GetSelection(name, kind, normal, nodes);
    EXPECT_STREQ(name.CStr(), "");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(normal, Vec3D(3, 4, 5));
    EXPECT_EQ(AsSet(nodes), std::set<int>{42});
}

TEST_F(SymSurfaceSelectTest, AFaceOfNoCandidateOrAMissChangesNothing)
{
    select.Pick(kTowardLeft);
    // Down -y onto the top y = 4 side, which no candidate holds; and a segment past the block.
    EXPECT_GE(select.Pick(Ray(Vec3D(5.5, 9, 1.5), Vec3D(5.5, -1, 1.5))), 0);
    EXPECT_EQ(select.Pick(Ray(Vec3D(-1, 9, 9), Vec3D(11, 9, 9))), -1);
    EXPECT_TRUE(select.surfaces[0].selected);
    EXPECT_FALSE(select.surfaces[1].selected);
}

TEST_F(SymSurfaceSelectTest, SharedFacesBelongToTheLaterCandidate)
{
    // The lower half of the left side (y <= 2) again, as a third candidate.
    select.AddNodeSurface(NodesWhere(model, [](const Vec3D& p) { return OnX0(p) && p.y < 2 + kTol; }), "LOW");
    ASSERT_EQ(select.surfaces[2].faceIndices.Count(), 2);
    select.Pick(kTowardLeft);  // y = 1.3: a shared face
    EXPECT_TRUE(select.surfaces[2].selected);
    EXPECT_FALSE(select.surfaces[0].selected);
    select.Pick(Ray(Vec3D(-1, 3.1, 2.7), Vec3D(11, 3.1, 2.7)));  // y = 3.1: only the first's
    EXPECT_TRUE(select.surfaces[0].selected);
    EXPECT_FALSE(select.surfaces[2].selected);
}

TEST_F(SymSurfaceSelectTest, ANewModelDropsCandidatesSelectionAndCaches)
{
    select.Pick(kTowardLeft);
    ASSERT_TRUE(select.HasSelection());
    // A shorter block: the old face indices would point past or into the wrong faces.
    FemModel other;
    KelTest::BlockMesher(other).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 2, 2), 1, 1, 1, FemModel::kBrick8);
    select.SetModel(&other);
    EXPECT_EQ(select.surfaces.Count(), 0);
    EXPECT_FALSE(select.HasSelection());
    EXPECT_EQ(select.faces.Count(), 6);
    for (int i = 0; i < select.faces.Count(); ++i) EXPECT_EQ(select.faces[i].surface, -1);
    // Picks test the new faces: the ray through x = 0 of the small cube hits, no candidate changes.
    EXPECT_GE(select.Pick(Ray(Vec3D(-1, 1, 1.5), Vec3D(3, 1, 1.5))), 0);
    EXPECT_FALSE(select.HasSelection());
    // Adding the candidates again gives one copy of each, not two.
    select.AddNodeSurface(NodesWhere(other, OnX0), "LEFT");
    EXPECT_EQ(select.surfaces.Count(), 1);
    EXPECT_EQ(select.surfaces[0].faceIndices.Count(), 1);
}

TEST(SymSurfaceSelectQuadratic, SurfaceSetNodesIncludeMidSideButCornersDecide)
{
    FemModel model;
    MakeBlock(model, FemModel::kBrick20);
    SymSurfaceSelect select;
    select.SetModel(&model);
    const KTools::Dict<int, int> codes = FaceCodesWhere(model, OnX10);
    KTools::Dict<int, int> collected;
    select.NodesOfFaceCodes(codes, collected);
    // Every node on x = 10, the mid-side ones too: a 5 x 5 grid less the 4 cell centres.
    EXPECT_EQ(Keys(collected), Keys(NodesWhere(model, OnX10)));
    EXPECT_EQ(collected.Count(), 21);
    select.AddFaceSurface(codes, "RIGHT");
    EXPECT_EQ(select.surfaces[0].faceIndices.Count(), 4);
    select.Pick(kTowardRight);
    KTools::String name;
    int kind = 0;
    Vec3D normal;
    KTools::List<int> nodes;
    select.GetSelection(name, kind, normal, nodes);
    EXPECT_EQ(kind, 1);
    // The corners only: grid points y, z in {0, 2, 4}.
    EXPECT_EQ(AsSet(nodes), Keys(NodesWhere(model, [](const Vec3D& p) {
                  return OnX10(p) && std::fmod(p.y, 2.0) < kTol && std::fmod(p.z, 2.0) < kTol;
              })));
}

TEST(SymSurfaceSelectEdge, ACandidateCoveringNoWholeFaceCannotBeSelected)
{
    FemModel model;
    MakeBlock(model, FemModel::kBrick8);
    SymSurfaceSelect select;
    select.SetModel(&model);
    // One node of the left side only, and a face code of an element the model lacks.
    KTools::Dict<int, int> one;
    one.Insert(1, 0);
    KTools::Dict<int, int> missing;
    missing.Insert(9990, 0);
    select.AddNodeSurface(one, "ONE");
    select.AddFaceSurface(missing, "NONE");
    EXPECT_EQ(select.surfaces[0].faceIndices.Count(), 0);
    EXPECT_EQ(select.surfaces[1].faceIndices.Count(), 0);
    select.Pick(kTowardLeft);
    EXPECT_FALSE(select.HasSelection());
}

}  // namespace
