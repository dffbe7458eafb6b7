// The location sweeps with a test model whose parameter is the local 11 stress of the maximum
// load case, on two 8-node bricks side by side (sections 1 and 2) with a stress field linear in
// x, sigma_xx = 100 x (interpolated exactly). The life curve P = 150 N^-0.1 + 150 N^-0.1 gives
// N = (300 / P)^10.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using Fretting::FacetNode;
using Fretting::FrettingNucleationLife;
using Fretting::OppositePoint;
using KTools::ColTensor;
using KTools::FemModel;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

const ResultsId kHigh{1, 0};
constexpr int kNodal = FemResults::kNodalGroup;

class AxialModel : public FrettingNucleationLife {
public:
    AxialModel()
    {
        a = c = 150.0;
        b = d = -0.1;
    }
    double LocationParameter(const LocationValues& values, double& planeAngle) const override
    {
        planeAngle = 0.5;
        return values.max_stress[0];
    }
    SweepModel Choices(bool planeAngle = true)
    {
        SweepModel m;
        m.plane_angle = planeAngle;
        m.running_max = &maximum;
        return m;
    }
    double maximum = -1.0;
};

// [0, 2] x [0, 1] x [0, 1]: element 1 (x <= 1) in section 1, element 2 in section 2.
struct Bar {
    FemModel model;
    FemResults results;
    std::unique_ptr<KTools::MeshTools> tools;
    AxialModel life;

    Bar()
    {
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick8);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            double xMax = 0.0;
            for (int id : it.Value().nodes) xMax = std::max(xMax, model.FindNode(id)->position.x);
            it.Value().section = xMax > 1.5 ? 2 : 1;
        }
        model.BuildNodeElemMap();
        results.AddResultType(FemResults::kStress, kNodal);
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            ColTensor s;
            s[0] = 100.0 * it.Value().position.x;
            results.AddTensor(it.Key(), kNodal, FemResults::kStress, s, kHigh);
        }
        tools = std::make_unique<KTools::MeshTools>(model, &results);
        life.fem_model = &model;
        life.fem_results = &results;
        life.mesh_tools = tools.get();
        life.SetLoadCases(kHigh, kHigh);
        life.frames_ready = true;   // identity frames
    }
    int Node(double x, double y, double z) const
    {
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position == Vec3D(x, y, z)) return it.Key();
        return 0;
    }
    void Contact(int node, int opposite, const Vec3D& projection)
    {
        life.contact_nodes.Insert(node, model.FindNode(node)->position);
        life.opposite_points.Insert(node, OppositePoint{opposite, projection});
        life.opposite_nodes.Insert(opposite, 0);
    }
};

double Cycles(double p) { return std::pow(300.0 / p, 10.0); }

TEST(FrettingNodeSweep, TablesCriticalNodeAndSharedOppositeKeys)
{
    Bar bar;
    const int n1 = bar.Node(2, 0, 1);
    const int n2 = bar.Node(2, 1, 1);
    const int lone = bar.Node(0, 0, 1);
    const int o = bar.Node(0, 0, 0);
    bar.Contact(n1, o, Vec3D(0.25, 0.5, 0.5));
    bar.Contact(n2, o, Vec3D(0.75, 0.5, 0.5));
    bar.life.contact_nodes.Insert(lone, Vec3D(0, 0, 1));   // faces nothing: in neither table
    ASSERT_TRUE(bar.life.NodeSweep(bar.life.Choices()));

    EXPECT_EQ(bar.life.contact_params.Count(), 2);
    EXPECT_FALSE(bar.life.contact_params.Contains(FacetNode::Node(lone, Vec3D())));
    EXPECT_DOUBLE_EQ(*bar.life.contact_params.Lookup(FacetNode::Node(n1, Vec3D())), 200.0);
    EXPECT_NEAR(*bar.life.contact_cycles.Lookup(FacetNode::Node(n1, Vec3D())), Cycles(200.0), 1e-5 * Cycles(200.0));
    // Both contact nodes face node o: one row, the values of the one visited last.
    ASSERT_EQ(bar.life.opposite_params.Count(), 1);
    int last = 0;
    for (auto it = bar.life.opposite_points.Begin(); it.Valid(); it.Next()) last = it.Key();
    const double expected = last == n1 ? 25.0 : 75.0;
    EXPECT_NEAR(*bar.life.opposite_params.Lookup(FacetNode::Node(o, Vec3D())), expected, 1e-9);
    // The two contact nodes tie at 200: the first visited stays critical, on the contact side.
    int firstFacing = 0;
    for (auto it = bar.life.contact_nodes.Begin(); it.Valid() && firstFacing == 0; it.Next())
        if (bar.life.opposite_points.Contains(it.Key())) firstFacing = it.Key();
    EXPECT_TRUE(bar.life.crit_on_contact_side);
    EXPECT_EQ(bar.life.crit_id, firstFacing);
    EXPECT_DOUBLE_EQ(bar.life.maximum, 200.0);
    EXPECT_DOUBLE_EQ(bar.life.worst_param, 200.0);
    EXPECT_NEAR(bar.life.min_cycles, Cycles(200.0), 1e-5 * Cycles(200.0));
    EXPECT_NEAR(bar.life.crit_angle, 0.5 * 57.29577951308232, 1e-12);
    EXPECT_EQ(bar.life.crit_section, 2);   // the critical node lies in element 2 only
    EXPECT_DOUBLE_EQ(bar.life.crit_max_stress[0], 200.0);
}

TEST(FrettingNodeSweep, ResidualStressByAveragingMode)
{
    // No stress results: every read fails, so the parameter is the residual stress alone. The
    // treated surface is z = 1 (depth 1 - z); the profile rises from -300 at the surface by 200
    // per unit depth.
    struct Case {
        int averaging;
        double expected;   // at the contact node (1, 0, 0.75), depth 0.25, scale 0.5
    };
    for (const Case c : {Case{Fretting::FRET_AVRG_NONE, -250.0}, Case{Fretting::FRET_USER_DEFN, -200.0}}) {
        SCOPED_TRACE(c.averaging);
        AxialModel life;
        life.SetLoadCases(kHigh, kHigh);
        life.frames_ready = true;
        life.averaging = c.averaging;
        life.scale = 0.5;
        life.add_residual = true;
        life.resid_profile = KTools::InterpFunc({0.0, 1.0}, {-300.0, -100.0}, KTools::InterpFunc::kClampMode);
        life.resid_surf.faces.Append(Fretting::FretResidSurf::Face(Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1)));
        life.contact_nodes.Insert(7, Vec3D(1, 0, 0.75));
        life.opposite_points.Insert(7, OppositePoint{8, Vec3D(1, 0, 0.75)});
        ASSERT_TRUE(life.NodeSweep(life.Choices()));
        // negative parameters: run-out, nothing critical
        EXPECT_NEAR(*life.contact_params.Lookup(FacetNode::Node(7, Vec3D())), c.expected, 1e-12);
        EXPECT_EQ(*life.contact_cycles.Lookup(FacetNode::Node(7, Vec3D())), FrettingNucleationLife::kRunOutCycles);
        EXPECT_EQ(life.maximum, 0.0);
    }
}

TEST(FrettingFacetSweep, SkippedFacetsKeepTheEarlierResult)
{
    Bar bar;
    bar.life.averaging = Fretting::FRET_ELEM_CENT;
    bar.life.worst_param = 12.0;
    bar.life.min_cycles = 34.0;
    FacetNode facet;
    facet.elem_id = 10;
    facet.node_ids = {bar.Node(0, 0, 1), bar.Node(1, 0, 1)};
    bar.life.contact_facets.Append(facet);
    bar.life.opposite_facets.Append(facet);
    // neither side's node set holds the facet's nodes
    ASSERT_TRUE(bar.life.FacetSweep(bar.life.Choices()));
    EXPECT_EQ(bar.life.contact_params.Count(), 0);
    EXPECT_EQ(bar.life.opposite_params.Count(), 0);
    EXPECT_EQ(bar.life.maximum, 0.0);
    EXPECT_EQ(bar.life.worst_param, 12.0);
    EXPECT_EQ(bar.life.min_cycles, 34.0);
}

TEST(FrettingFacetSweep, CriticalFacetOnTheOppositeSideGivesItsSection)
{
    Bar bar;
    bar.life.averaging = Fretting::FRET_ELEM_CENT;
    // Contact facet at x = 0 (sigma_xx 0), opposite facet at x = 2 (200) in section 2. Frames
    // from the nodes' identity frames.
    FacetNode low;
    low.elem_id = 11;
    low.node_ids = {bar.Node(0, 0, 1), bar.Node(0, 1, 1), bar.Node(0, 1, 0)};
    low.centroid = Vec3D(0, 2.0 / 3.0, 1.0 / 3.0);
    FacetNode high;
    high.elem_id = 22;
    high.node_ids = {bar.Node(2, 0, 1), bar.Node(2, 1, 1), bar.Node(2, 1, 0)};
    high.centroid = Vec3D(2, 2.0 / 3.0, 1.0 / 3.0);
    for (int id : low.node_ids) {
        bar.life.contact_nodes.Insert(id, bar.model.FindNode(id)->position);
        bar.life.local_frames.Insert(id, KTools::Basis());
    }
    for (int id : high.node_ids) {
        bar.life.opposite_nodes.Insert(id, 0);
        bar.life.local_frames.Insert(id, KTools::Basis());
    }
    bar.life.contact_facets.Append(low);
    bar.life.opposite_facets.Append(high);
    ASSERT_TRUE(bar.life.FacetSweep(bar.life.Choices(false)));
    EXPECT_DOUBLE_EQ(*bar.life.contact_params.Lookup(low), 0.0);
    EXPECT_EQ(*bar.life.contact_cycles.Lookup(low), FrettingNucleationLife::kRunOutCycles);
    EXPECT_DOUBLE_EQ(*bar.life.opposite_params.Lookup(high), 200.0);
    EXPECT_FALSE(bar.life.crit_on_contact_side);
    EXPECT_EQ(bar.life.crit_id, 0);
    EXPECT_EQ(bar.life.crit_point, high.centroid);
    EXPECT_EQ(bar.life.crit_section, 2);   // from the opposite facet's first node
    EXPECT_EQ(bar.life.crit_angle, 0.0);   // no plane angle: left in place
    EXPECT_NEAR(bar.life.min_cycles, Cycles(200.0), 1e-5 * Cycles(200.0));
}

}  // namespace
