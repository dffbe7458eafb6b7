#include <sstream>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/std_template_data.hpp"

namespace {

using KCore::KELCore;
using KTools::Vec3D;

// A template of `count` nodes with ids 1001, 1002, ... at (position, 2 position, -position).
struct TemplateFixture {
    explicit TemplateFixture(int count, int layers)
    {
        front.frontId = 4;
        front.layers = layers;
        front.rings = 2;
        front.circ = 9;
        for (int i = 0; i < count; ++i) {
            model.AddNode(1001 + i, Vec3D(i, 2.0 * i, -i), 0);
            front.nodes.Append(1001 + i);
        }
    }
    KTools::FemModel model;
    TemplateNodes::FrontData front;
};

int Position(int id) { return id - 1001; }

TEST(StdTemplateData, ThreeLayersTakeTheirSetsFromBases0_53_72)
{
    TemplateFixture t(125, 3);
    KTools::FemResults results;
    results.AddResultType(KTools::FemResults::kDisplacement, 0);
    results.AddVector(1001, 0, KTools::FemResults::kDisplacement, Vec3D(0.5, -0.25, 1e-3), KTools::ResultsId{1, 0});
    KELCore core;
    StdTemplateData out;
    core.BuildStdTemplateData(t.front, t.model, &results, out);

    ASSERT_EQ(out.cornerSets.Count(), 1);
    ASSERT_EQ(out.cornerSets[0].Count(), 3);
    ASSERT_EQ(out.sideSets[0].Count(), 2);
    ASSERT_EQ(out.closed.Count(), 1);
    EXPECT_FALSE(out.closed[0]);
    // First and last corner of each layer: a corner layer spans 53 nodes, a mid-side one 19.
    const int firstLast[3][2] = {{0, 52}, {53, 71}, {72, 124}};
    for (int layer = 0; layer < 3; ++layer) {
        const auto& set = out.cornerSets[0][layer];
        ASSERT_EQ(set.Count(), 19);
        EXPECT_EQ(Position(set[0]), firstLast[layer][0]) << layer;
        EXPECT_EQ(Position(set[18]), firstLast[layer][1]) << layer;
    }
    // Layer 1 alternates the two rings: 53, 54, 63, 55, 64, ...
    EXPECT_EQ(Position(out.cornerSets[0][1][1]), 54);
    EXPECT_EQ(Position(out.cornerSets[0][1][2]), 63);
    // Side sets of the corner layers 0 and 2, from bases 0 and 72.
    for (int s = 0; s < 2; ++s) {
        const auto& set = out.sideSets[0][s];
        ASSERT_EQ(set.Count(), 34);
        const int base = s == 0 ? 0 : 72;
        EXPECT_EQ(Position(set[0]), base + 1);
        EXPECT_EQ(Position(set[1]), base + 27);
        EXPECT_EQ(Position(set[33]), base + 35);
    }
    // Every node of a set once, with its coordinates; the node of position 124 is the last.
    EXPECT_TRUE(out.nodeCoords.Contains(1001 + 124));
    const Vec3D* p = out.nodeCoords.Find(1001 + 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, Vec3D(100, 200, -100));
    EXPECT_EQ(out.nodeCoords.Count(), out.nodeDisp.Count());
    EXPECT_EQ(*out.nodeDisp.Find(1001), Vec3D(0.5, -0.25, 1e-3));
    EXPECT_EQ(*out.nodeDisp.Find(1002), Vec3D());
    // The record has the shape the block needs.
    std::ostringstream text;
    EXPECT_NO_THROW(out.Write(text));
}

TEST(StdTemplateData, NoLayersGiveOneEmptyFrontAndNoResultsZeroDisplacements)
{
    KELCore core;
    StdTemplateData out;
    out.nodeCoords.Insert(7, Vec3D(1, 1, 1));
    TemplateFixture none(10, 0);
    core.BuildStdTemplateData(none.front, none.model, nullptr, out);
    ASSERT_EQ(out.cornerSets.Count(), 1);
    EXPECT_EQ(out.cornerSets[0].Count(), 0);
    EXPECT_EQ(out.sideSets[0].Count(), 0);
    EXPECT_EQ(out.nodeCoords.Count(), 0);

    TemplateFixture one(53, 1);
    core.BuildStdTemplateData(one.front, one.model, nullptr, out);
    EXPECT_EQ(out.nodeCoords.Count(), 53);
    out.nodeDisp.VisitInStorageOrder([](int, const Vec3D& d) { EXPECT_EQ(d, Vec3D()); });
}

TEST(StdTemplateData, ATemplateOfAnotherLayoutIsRefusedAndTheRecordKept)
{
    KELCore core;
    StdTemplateData out;
    TemplateFixture good(53, 1);
    core.BuildStdTemplateData(good.front, good.model, nullptr, out);
    // Two layers need 72 nodes (53 + 19): one short.
    TemplateFixture shortList(71, 2);
    try {
        core.BuildStdTemplateData(shortList.front, shortList.model, nullptr, out);
        FAIL() << "no error";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 147);
        EXPECT_NE(std::string(e.message.CStr()).find("71"), std::string::npos) << e.message.CStr();
    }
    EXPECT_EQ(out.cornerSets[0].Count(), 1);
    EXPECT_EQ(out.nodeCoords.Count(), 53);
}

}  // namespace
