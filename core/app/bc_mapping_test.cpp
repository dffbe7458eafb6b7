// The mapping of supports and loads onto a new model, and the crack-plane normal it gives the
// surface mapping of a symmetry crack.
#include "core/app/bc_mapping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/mesh_tools.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// A model whose crack-face table holds one three-node face per entry of `faces`, in order.
FemModel CrackFaces(const std::vector<std::vector<Vec3D>>& faces)
{
    FemModel model;
    int id = 1;
    int key = 10;
    for (const auto& corners : faces) {
        KTools::List<int> ids;
        for (const Vec3D& p : corners) {
            model.nodes.Insert(id, FemModel::Node());
            model.nodes.Lookup(id)->position = p;
            ids.Append(id++);
        }
        model.crackFaces.Insert(key, FemModel::CrackFace(key / 10, 0, ids, FemModel::CrackFace::kMainFace));
        key += 10;
    }
    return model;
}

TEST(CrackPlaneNormal, TakesTheFirstFaceThatSpansATriangle)
{
    const Vec3D up(0, 0, 1);
    const Vec3D down(0, 0, -1);
    struct Case {
        const char* name;
        std::vector<std::vector<Vec3D>> faces;
        Vec3D normal;
    };
    const Case cases[] = {
        {"a flat face in z = 0", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, up},
        {"the other winding", {{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}}, down},
        // Its first node's coordinates sum below zero: a threshold scaled by that sum would take
        // the zero normal from it and let the symmetry plane close the crack.
        {"a collapsed face below the origin first",
         {{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
         down},
        {"three points on a line first",
         {{{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
         down},
        // A sound micrometre face far from the origin is no degenerate face.
        {"a small face far out",
         {{{1e6, 1e-6, 5}, {1e6 + 1e-6, 0, 5}, {1e6, 0, 5}}},
         down},
        {"only degenerate faces", {{{2, 2, 2}, {2, 2, 2}, {3, 3, 3}}}, Vec3D(0, 0, 0)},
        {"no face", {}, Vec3D(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3D n = KCore::CrackPlaneNormal(CrackFaces(c.faces));
        EXPECT_NEAR(n.x, c.normal.x, 1e-12);
        EXPECT_NEAR(n.y, c.normal.y, 1e-12);
        EXPECT_NEAR(n.z, c.normal.z, 1e-12);
    }
}

std::unique_ptr<FemModel> Block()
{
    auto block = std::make_unique<FemModel>();
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    EXPECT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
    return block;
}

std::set<int> Ids(const FemModel::IdSet& set)
{
    KTools::List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

// Without the uncracked copy or its point queries there is nothing to map from: the current
// model stays exactly as it is (no "all_nodes" set either).
TEST(MapBoundaryConditions, DoesNothingWithoutTheUncrackedCopyAndItsQueries)
{
    for (const bool copy : {false, true})
        for (const bool queries : {false, true}) {
            if (copy && queries) continue;
            SCOPED_TRACE(std::string(copy ? "copy" : "no copy") + (queries ? ", queries" : ", no queries"));
            KCore::KELCore core;
            core.model = std::make_unique<FemModel>();
            auto block = Block();
            core.model->nodes = block->nodes;
            core.model->elems = block->elems;
            if (copy) core.origModel = std::move(block);
            if (queries) core.origModelQueries = std::make_unique<KTools::MeshTools>(*Block());
            core.MapBoundaryConditions(false);
            EXPECT_EQ(core.model->nodeSets.Count(), 0);
            EXPECT_EQ(core.model->boundConds.Count(), 0);
        }
}

// The bare mesh of the block gets the block's supports back by location: the rollers' set
// BOTTOM is every node at z = -10 and the conditions come along.
TEST(MapBoundaryConditions, CarriesTheSupportsOntoTheNewMesh)
{
    KCore::KELCore core;
    core.origModel = Block();
    core.origModelQueries = std::make_unique<KTools::MeshTools>(*core.origModel);
    core.model = std::make_unique<FemModel>();
    core.model->nodes = core.origModel->nodes;
    core.model->elems = core.origModel->elems;
    core.MapBoundaryConditions(false);
    const FemModel::IdSet* bottom = core.model->FindNodeSet("BOTTOM");
    ASSERT_NE(bottom, nullptr);
    std::set<int> atBottom;
    for (auto it = core.model->nodes.Begin(); it.Valid(); it.Next())
        if (std::abs(it.Value().position.z + 10.0) < 1e-9) atBottom.insert(it.Key());
    EXPECT_EQ(Ids(*bottom), atBottom);
    EXPECT_EQ(core.model->boundConds.Count(), core.origModel->boundConds.Count());
    EXPECT_NE(core.model->FindNodeSet(FemModel::kAllNodesSetName), nullptr);
}

}  // namespace
