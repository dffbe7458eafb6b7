// The fracture parameters of a cracked model found from its template sets: the sets as the
// cracked-model builder writes them are read back into the template, broken sets are refused by
// name, and K, J, T come back from an exact near-tip field (the penny solved by ccx is the chain
// test's).
#include "tools/front_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "coupling/cracked_model.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/fronts/crack_front_ids.hpp"

namespace {

using FractureParams::testing::kE;
using FractureParams::testing::kNu;
using FractureParams::testing::kPi;
using FractureParams::testing::Modes;
using FractureParams::testing::Template;
using KTools::FemModel;
using Info = Msh3D::CrackRegion3D::FrontTemplateInfo;

// The template's description as the mesher hands it to the cracked-model builder: one segment,
// the front node first in every slice.
Info InfoOf(const Template& t)
{
    Info info;
    info.frontNodeCounts.Append(t.front.layers);
    info.numRings = t.front.rings;
    info.numCirc = t.front.circ;
    info.numSectionNodes = t.front.cornerStride;
    info.numLayerNodes = t.front.midStride;
    info.sectionNodes.Append(t.front.nodes);
    info.symmetric = t.front.symmetric;
    return info;
}

FemModel::ValueDict& TemplateValues(FemModel& model, int id)
{
    const std::string name = "front_temp_nodes_" + std::to_string(id);
    return model.FindNodeSet(KTools::String(name.c_str()))->values.Ensure();
}

std::string ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const KelDemo::FrontParameterError& e) {
        return e.what();
    }
    return "";
}

TEST(FrontParameters, TemplateSetsReadBackAsWritten)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    for (const bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric ? "symmetric" : "full");
        Template t(8, 3, 2, symmetric, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
        WriteCrackTemplateSets(4, InfoOf(t), 0, t.model);
        const TemplateNodes::FrontData read = KelDemo::TemplateFromSets(t.model, 4);
        EXPECT_EQ(read.frontId, 4);
        EXPECT_EQ(read.layers, 5);  // 2 layers: corner, mid, corner, mid, corner slices
        EXPECT_EQ(read.rings, 3);
        EXPECT_EQ(read.circ, 9);
        EXPECT_EQ(read.cornerStride, 1 + 3 * (3 * 8 + 2));
        EXPECT_EQ(read.midStride, 1 + 3 * 9);
        EXPECT_EQ(read.symmetric, symmetric);
        ASSERT_EQ(read.nodes.Count(), t.front.nodes.Count());
        for (int i = 0; i < read.nodes.Count(); ++i) ASSERT_EQ(read.nodes[i], t.front.nodes[i]) << i;
        // The front nodes: the first node of every slice.
        ASSERT_EQ(read.frontNodes.Count(), 5);
        EXPECT_EQ(read.frontNodes[0], t.front.nodes[0]);
        EXPECT_EQ(read.frontNodes[1], t.front.nodes[read.cornerStride]);
        EXPECT_EQ(read.frontNodes[2], t.front.nodes[read.cornerStride + read.midStride]);
    }
}

TEST(FrontParameters, BrokenTemplateSetsAreRefusedByName)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        const char* name;
        std::function<void(Info&)> info;        // before the sets are written
        std::function<void(FemModel&)> model;   // after
        const char* expected;
    };
    const auto none = [](Info&) {};
    const auto untouched = [](FemModel&) {};
    const Case cases[] = {
        {"no sets", [](Info& i) { i.numRings = 1; }, untouched, "no node set front_temp_nodes_0"},
        {"value missing", none, [](FemModel& m) { FemModel::RemoveValue(TemplateValues(m, 0), "num_rings"); },
         "lacks its value \"num_rings\""},
        {"notch", none, [](FemModel& m) { FemModel::SetIntValue(TemplateValues(m, 0), "notch", 1); }, "notch"},
        {"one ring", none, [](FemModel& m) { FemModel::SetIntValue(TemplateValues(m, 0), "num_rings", 1); },
         "fewer than two element rings"},
        {"even slices", none, [](FemModel& m) { FemModel::SetIntValue(TemplateValues(m, 0), "num_layers", 4); },
         "not odd"},
        {"node dropped", [](Info& i) { i.sectionNodes[0].Remove(i.sectionNodes[0].Count() - 1); }, untouched,
         "its slices need"},
        {"stride off", none, [](FemModel& m) { FemModel::SetIntValue(TemplateValues(m, 0), "mid_stride", 27); },
         "its slices need"},
        {"node unknown", [](Info& i) { i.sectionNodes[0][-1] = 999999; }, untouched,
         "template node 999999 is not in the model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Template t(8, 3, 2, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
        Info info = InfoOf(t);
        c.info(info);
        WriteCrackTemplateSets(0, info, 0, t.model);
        c.model(t.model);
        const std::string error = ErrorOf([&] { KelDemo::TemplateFromSets(t.model, 0); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.rfind("front 0: ", 0), 0u) << error;
    }
}

TEST(FrontParameters, FrontIdsSkipTerminatedAndSplitFronts)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 3, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    CrackFrontIds ids;
    for (int i = 0; i < 4; ++i) ids.NewFrontId();  // 0 .. 3
    ids.TerminateId(1);
    int child = 0;
    ids.NewSplitId(2, child);  // 4
    for (const int id : {0, 1, 2, 4}) WriteCrackTemplateSets(id, InfoOf(t), 0, t.model);
    // 3 has no sets, 1 ended, 2 was split into 4.
    EXPECT_EQ(KelDemo::TemplateFrontIds(t.model, ids), (std::vector<int>{0, 4}));
}

// A template is joined when the model is nothing but templates or another element shares one
// of its nodes; an element apart from it (as when the mesh around a template got nodes of its
// own at the same places) is not enough.
TEST(FrontParameters, TemplatesJoinedToTheMeshAroundThem)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 3, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    WriteCrackTemplateSets(0, InfoOf(t), 0, t.model);
    EXPECT_TRUE(KelDemo::TemplatesJoined(t.model));  // ring-0 wedges only
    // A 10-node tetrahedron on nodes of its own, at the places of template nodes.
    KTools::List<int> own;
    for (int i = 0; i < 10; ++i) {
        own.Append(100000 + i);
        t.model.AddNode(100000 + i, t.model.FindNode(t.front.nodes[t.front.nodes.Count() - 1 - i])->position, 0);
    }
    t.model.AddElem(900000, 1, FemModel::kTet10, own);
    EXPECT_FALSE(KelDemo::TemplatesJoined(t.model));
    // One of its nodes made the outer-ring template node it sat on.
    own[0] = t.front.nodes[t.front.nodes.Count() - 1];
    t.model.AddElem(900001, 1, FemModel::kTet10, own);
    EXPECT_TRUE(KelDemo::TemplatesJoined(t.model));
}

// The exact near-tip field of (KI, KII, KIII) with T on every template node: both methods give
// the factors back, J = (KI^2 + KII^2) (1 - nu^2) / E + KIII^2 (1 + nu) / E, T as put in.
TEST(FrontParameters, ExactFieldGivesItsFactorsBack)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double KI = 10.0, KII = 4.0, KIII = 3.0, T = 2.0;
    Template t(16, 3, 2, false, f, Modes(KI, KII, KIII), T, {1.0}, 1, 1);
    WriteCrackTemplateSets(0, InfoOf(t), 0, t.model);
    const std::vector<KelDemo::FrontValue> values =
        KelDemo::FrontValuesOf(t.model, KelDemo::TemplateFromSets(t.model, 0), t.results);
    ASSERT_EQ(values.size(), 2u);
    const double J = (KI * KI + KII * KII) * (1 - kNu * kNu) / kE + KIII * KIII * (1 + kNu) / kE;
    for (const KelDemo::FrontValue& v : values) {
        EXPECT_NEAR(v.kiM, KI, 0.01 * KI);
        EXPECT_NEAR(v.kiiM, KII, 0.01 * KI);
        EXPECT_NEAR(v.kiiiM, KIII, 0.01 * KI);
        EXPECT_NEAR(v.j, J, 0.02 * J);
        EXPECT_NEAR(v.t, T, 0.05 * T);
        EXPECT_NEAR(v.kiDc, KI, 0.01 * KI);
        EXPECT_NEAR(v.kiiDc, KII, 0.01 * KI);
        EXPECT_NEAR(v.kiiiDc, KIII, 0.01 * KI);
    }
    // The layers' mid-section front nodes, in front order along the template's z.
    EXPECT_LT((values[0].position - t.model.FindNode(t.front.nodes[t.front.cornerStride])->position).Length(), 1e-12);
}

TEST(FrontParameters, MissingResultsAreRefused)
{
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 3, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    WriteCrackTemplateSets(0, InfoOf(t), 0, t.model);
    const TemplateNodes::FrontData front = KelDemo::TemplateFromSets(t.model, 0);
    KTools::FemResults empty;
    EXPECT_NE(ErrorOf([&] { KelDemo::FrontValuesOf(t.model, front, empty); }).find("no load step"),
              std::string::npos);
    // Displacements everywhere but at one ring-1 node.
    KTools::FemResults partial;
    partial.AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    const int missing = t.front.nodes[5];
    for (const int id : t.front.nodes)
        if (id != missing)
            partial.AddVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                              KTools::Vec3D(0, 0, 0), KTools::ResultsId{1, 1});
    EXPECT_NE(ErrorOf([&] { KelDemo::FrontValuesOf(t.model, front, partial); })
                  .find("template node " + std::to_string(missing) + " has no displacement"),
              std::string::npos);
}

}  // namespace
