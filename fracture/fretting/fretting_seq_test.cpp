#include "fracture/fretting/fretting_seq.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

#include "testsupport/fracture/fretting_params.hpp"
#include "testsupport/log_capture.hpp"

namespace Fretting {
namespace {

using KTools::ColTensor;
using KTools::Vec3D;

// Life curve 200 N^-0.1 + 100 N^-0.3: 300 at one cycle, 25.4 at the run-out.
KTools::Dict<KTools::String, double> SeqParams(double w, double alpha, double fs1)
{
    return KelTest::FretParams(
        {{"a", 200}, {"b", -0.1}, {"c", 100}, {"d", -0.3}, {"w", w}, {"alpha", alpha}, {"fs1", fs1}, {"scale", 0}});
}

double Curve(double n) { return 200.0 * std::pow(n, -0.1) + 100.0 * std::pow(n, -0.3); }

TEST(FrettingSeqEffectiveStress, ClosedFormCases)
{
    struct Case {
        const char* what;
        ColTensor up, down;
        double w, expected;
    };
    const Case cases[] = {
        // The principal ratio is 0 / 0: not a number, taken as 0.
        {"zero tensors", {}, {}, 0.5, 0.0},
        // Range 100, M = 100 sqrt 2, ratio 1: sigma_max = 50 + 50 = 100; 0.5 x 10 x 10.
        {"uniaxial tension, w = 0.5", {{100, 0, 0, 0, 0, 0}}, {}, 0.5, 50.0},
        // w = 1: half the range whatever sigma_max.
        {"uniaxial tension, w = 1", {{100, 0, 0, 0, 0, 0}}, {}, 1.0, 50.0},
        // Fully reversed: range 200, M = 0, sigma_max = 100; 0.5 sqrt(200) sqrt(100).
        {"reversed tension, w = 0.5", {{100, 0, 0, 0, 0, 0}}, {{-100, 0, 0, 0, 0, 0}}, 0.5,
         0.5 * std::sqrt(200.0) * 10.0},
        {"reversed tension, w = 1", {{100, 0, 0, 0, 0, 0}}, {{-100, 0, 0, 0, 0, 0}}, 1.0, 100.0},
        // Shear 50 against zero: range 50 sqrt 3, M = 50 sqrt 6, principal values 50, 0, -50 give
        // ratio 0 and sigma_max = 25 sqrt 3; with w = 0 the result is 0.5 sigma_max.
        {"shear, w = 0", {{0, 0, 0, 50, 0, 0}}, {}, 0.0, 0.5 * 25.0 * std::sqrt(3.0)},
    };
    for (const Case& k : cases) {
        const FrettingNucleationSeq model(SeqParams(k.w, 2.0, -3.0), FRET_AVRG_NONE);
        EXPECT_NEAR(model.EffectiveStress(k.up, k.down), k.expected, 1e-12) << k.what;
    }
}

// Three contact nodes of a hand-made patch with their effective stresses and mean facet areas.
KTools::List<FrettingNucleationSeq::SideValue> Patch()
{
    KTools::List<FrettingNucleationSeq::SideValue> side;
    side.Append({FacetNode::Node(11, Vec3D(0, 0, 0)), 100.0, 2.0});
    side.Append({FacetNode::Node(12, Vec3D(1, 0, 0)), 80.0, 1.5});
    side.Append({FacetNode::Node(13, Vec3D(2, 0, 0)), 50.0, 1.0});
    return side;
}

TEST(FrettingSeqSizeCorrection, ThreeNodePatchFollowsTheSizeCorrectedEquation)
{
    // (sum (s_i / s_max)^alpha A_i / |fs1|)^(1 / alpha) with alpha = 2 and |fs1| = 3, written
    // out: (1 x 2 + 0.64 x 1.5 + 0.25 x 1) / 3 = 3.21 / 3.
    const double factor = std::sqrt(3.21 / 3.0);
    const double values[] = {100.0, 80.0, 50.0};
    const int ids[] = {11, 12, 13};
    for (const double fs1 : {-3.0, 3.0}) {  // the negated sum over a negative fs1 is the same number
        FrettingNucleationSeq model(SeqParams(0.5, 2.0, fs1), FRET_AVRG_NONE);
        KTools::Dict<FacetNode, double> cycles, params;
        ASSERT_TRUE(model.CorrectSide(Patch(), cycles, params)) << fs1;
        ASSERT_EQ(cycles.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const FacetNode key = FacetNode::Node(ids[i], Vec3D());
            const double corrected = values[i] * factor;
            EXPECT_NEAR(*params.Lookup(key), corrected, 1e-12) << ids[i];
            // The life is where the curve passes through the corrected stress.
            EXPECT_NEAR(Curve(*cycles.Lookup(key)), corrected, 1e-6 * corrected) << ids[i];
        }
        EXPECT_NEAR(model.seq_corr_max, 100.0 * factor, 1e-12);
    }
}

TEST(FrettingSeqSizeCorrection, AnUnstressedSideGetsTheRunOutEverywhere)
{
    FrettingNucleationSeq model(SeqParams(0.5, 2.0, -3.0), FRET_AVRG_NONE);
    auto side = Patch();
    for (auto& entry : side) entry.value = 0.0;
    KTools::Dict<FacetNode, double> cycles, params;
    ASSERT_TRUE(model.CorrectSide(side, cycles, params));
    ASSERT_EQ(cycles.Count(), 3);
    for (auto it = cycles.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value(), 1.0e9);
        EXPECT_EQ(*params.Lookup(it.Key()), 0.0);
    }
    EXPECT_EQ(model.seq_corr_max, 0.0);
}

TEST(FrettingSeqSizeCorrection, ANonFiniteFactorIsAnErrorNotARunOut)
{
    // alpha = 0: the area sum 4.5 over 3 raised to an infinite power.
    FrettingNucleationSeq model(SeqParams(0.5, 0.0, -3.0), FRET_AVRG_NONE);
    KTools::Dict<FacetNode, double> cycles, params;
    KelTest::LogCapture log;
    EXPECT_FALSE(model.CorrectSide(Patch(), cycles, params));
    EXPECT_EQ(cycles.Count(), 0);
    EXPECT_EQ(log.WarningsContaining("Size correction factor of the equivalent-stress model is not finite"), 1);
}

// A brick whose corners (bit a*4 + b*2 + c at (a, b, c)) serve as contact and opposite nodes;
// the results hold nothing, so every read fails and every effective stress is 0.
struct NoResultsPatch {
    NoResultsPatch()
    {
        for (int bit = 0; bit < 8; ++bit)
            model.AddNode(bit + 1, Vec3D((bit >> 2) & 1, (bit >> 1) & 1, bit & 1), 0);
        model.AddElem(1, 1, KTools::FemModel::kBrick8, KTools::List<int>{1, 2, 3, 4, 5, 6, 7, 8});
        tools = std::make_unique<KTools::MeshTools>(model);
    }
    void Attach(FrettingNucleationLife& life)
    {
        life.fem_model = &model;
        life.fem_results = &results;
        life.mesh_tools = tools.get();
        life.SetLoadCases(KTools::ResultsId{1, -1}, KTools::ResultsId{-1, -1});
        for (const int node : {1, 2, 3}) life.contact_nodes.Insert(node, model.FindNode(node)->position);
        // Nodes 1 and 2 face node 5; node 3 faces nothing.
        life.opposite_points.Insert(1, OppositePoint{5, Vec3D(0.9, 0, 0)});
        life.opposite_points.Insert(2, OppositePoint{5, Vec3D(0.9, 0, 0)});
        life.opposite_nodes.Insert(5);
    }
    KTools::FemModel model;
    KTools::FemResults results;
    std::unique_ptr<KTools::MeshTools> tools;
};

TEST(FrettingSeq, NodeSweepEntersEveryFacedContactNodeAndOneRowPerOppositeNode)
{
    NoResultsPatch patch;
    FrettingNucleationSeq model(SeqParams(0.5, 2.0, -3.0), FRET_AVRG_NONE);
    patch.Attach(model);
    model.min_cycles = 7.0;
    ASSERT_TRUE(model.Compute());
    EXPECT_EQ(model.contact_cycles.Count(), 2);  // node 3 faces nothing: in neither table
    EXPECT_EQ(model.contact_cycles.Lookup(FacetNode::Node(3, Vec3D())), nullptr);
    ASSERT_EQ(model.opposite_cycles.Count(), 1);
    const FacetNode partner = FacetNode::Node(5, Vec3D());
    EXPECT_EQ(*model.opposite_cycles.Lookup(partner), 1.0e9);
    EXPECT_EQ(*model.opposite_params.Lookup(partner), 0.0);
    // The partner's row stands at its model coordinates.
    for (auto it = model.opposite_cycles.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Key().point, Vec3D(1, 0, 0));
    for (auto it = model.contact_cycles.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value(), 1.0e9);
        EXPECT_EQ(*model.contact_params.Lookup(it.Key()), 0.0);
    }
    EXPECT_EQ(model.seq_corr_max, 0.0);
    EXPECT_EQ(model.min_cycles, 7.0);  // no positive parameter: left as it was
}

TEST(FrettingSeq, FacetSweepEntersEveryFacetOfBothSides)
{
    NoResultsPatch patch;
    FrettingNucleationSeq model(SeqParams(0.5, 2.0, -3.0), FRET_ELEM_CENT);
    patch.Attach(model);
    FacetNode closed;  // a node of it is a contact node
    closed.elem_id = 10;
    closed.node_ids = {1, 2, 4, 3};
    closed.area = 1.0;
    FacetNode open;  // none of its nodes is
    open.elem_id = 11;
    open.node_ids = {5, 6, 8, 7};
    open.area = 1.0;
    FacetNode partly;  // only node 5 of it faces a contact node
    partly.elem_id = 12;
    partly.node_ids = {5, 6, 8, 7};
    model.SetFacets({}, {}, {}, {closed, open}, {partly});
    ASSERT_TRUE(model.Compute());
    EXPECT_EQ(model.contact_cycles.Count(), 2);
    EXPECT_EQ(model.opposite_cycles.Count(), 1);
    EXPECT_EQ(*model.contact_cycles.Lookup(open), 1.0e9);
    EXPECT_EQ(*model.opposite_params.Lookup(partly), 0.0);
}

TEST(FrettingSeq, ComputeRefusesFs1OfZeroAndMissingKeys)
{
    {
        FrettingNucleationSeq model(SeqParams(0.5, 2.0, 0.0), FRET_AVRG_NONE);
        KelTest::LogCapture log;
        EXPECT_FALSE(model.Compute());
        EXPECT_EQ(log.WarningsContaining("fs1 must be a finite number other than 0"), 1);
    }
    const auto params = SeqParams(0.5, 2.0, -3.0);
    for (const char* key : {"a", "b", "c", "d", "w", "alpha", "fs1", "scale"}) {
        FrettingNucleationSeq lacking(KelTest::FretParamsWithout(params, key), FRET_AVRG_NONE);
        KelTest::LogCapture log;
        EXPECT_FALSE(lacking.Compute()) << key;
        EXPECT_EQ(log.WarningsContaining(std::string("Fretting model parameter missing: ") + key), 1) << key;
    }
}

TEST(FrettingSeq, ParametersAndSummaryLine)
{
    FrettingNucleationSeq model(SeqParams(0.5, 2.0, -3.0), FRET_AVRG_NONE);
    std::ostringstream parameters;
    model.PrintParameters(parameters);
    EXPECT_EQ(parameters.str(), "SEQ fretting model parameters:\nw: 0.5\nalpha: 2\nfs1: -3\n");
    model.min_cycles = 5000;
    model.seq_corr_max = 103.5;
    model.crit_id = 11;
    std::ostringstream results;
    model.PrintResults(results, "c", "o");
    const std::string summary = "minimum number of cycles : 5000 for area_corrected seq_max: 103.5 at node: 11\n";
    EXPECT_EQ(results.str().substr(results.str().size() - summary.size()), summary);
}

}  // namespace
}  // namespace Fretting
