// The contact data of small hand-made contact pairs: two blocks of 8-node bricks, the lower one's
// top face against the upper one's bottom face (coincident positions, separate nodes), with
// contact statuses set by hand; and the static steps on hand-made facets and edge tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using Fretting::FretContactData;
using Fretting::FretModelData;
using KTools::Basis;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;
using KTools::UPair;
using KTools::Vec3D;

constexpr int kUpper = 1000;   // the upper block's node and element ids are the lower's plus this
const ResultsId kCase1{1, 0};
const ResultsId kCase2{2, 0};

// A lower block [0, cells] x [0, 1] x [0, 1] and an upper one on it, [0, cells] x [0, 1] x [1, 2];
// node sets "TOP" (the lower block's nodes at z = 1) and "BASE" (the upper block's at z = 1, only
// those with x <= baseReach), the pair "TOP" against "BASE" under the name TOP_BASE.
struct TwoBlocks {
    FemModel model;
    FemResults results;
    std::unique_ptr<KTools::MeshTools> locator;

    explicit TwoBlocks(int cells, double baseReach = 1e9)
    {
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(cells, 1, 1), cells, 1, 1, FemModel::kBrick8);
        List<FemModel::Node> lowerNodes;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) lowerNodes.Append(it.Value());
        List<FemModel::Elem> lowerElems;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) lowerElems.Append(it.Value());
        for (const FemModel::Node& node : lowerNodes)
            model.AddNode(node.id + kUpper, node.position + Vec3D(0, 0, 1), 0);
        for (const FemModel::Elem& elem : lowerElems) {
            List<int> nodes;
            for (int id : elem.nodes) nodes.Append(id + kUpper);
            model.AddElem(elem.id + kUpper, 1, elem.type, nodes);
        }
        FemModel::IdSet* top = model.GetOrAddNodeSet("TOP");
        FemModel::IdSet* base = model.GetOrAddNodeSet("BASE");
        for (const FemModel::Node& node : lowerNodes) {
            if (node.position.z == 1.0) top->AddId(node.id);
            // the upper block's nodes at z = 1 are copies of the lower block's at z = 0
            if (node.position.z == 0.0 && node.position.x <= baseReach) base->AddId(node.id + kUpper);
        }
        model.SetContactPair("pair", "TOP", "BASE");
        results.AddResultType(FemResults::kContactStatus, FemResults::kNodalGroup);
        locator = std::make_unique<KTools::MeshTools>(model);
    }

    List<int> TopNodes() const
    {
        List<int> ids;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (it.Key() < kUpper && it.Value().position.z == 1.0) ids.Append(it.Key());
        return ids;
    }

    /// The upper block's node at the position of a lower top node.
    int Facing(int topNode) const
    {
        const Vec3D p = model.FindNode(topNode)->position;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (it.Key() > kUpper && it.Value().position == p) return it.Key();
        return 0;
    }

    void Status(int node, double status, const ResultsId& loadCase = kCase1)
    {
        results.AddScalar(node, FemResults::kNodalGroup, FemResults::kContactStatus, status, loadCase);
    }

    void Build(FretContactData& data, const List<String>& pairs, const List<ResultsId>& cases = {kCase1})
    {
        data.Build(model, results, *locator, pairs, cases);
    }
};

std::set<int> IdsOf(const List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// ----- Building the record -----

TEST(FretContactBuild, ClosedPatchOfOneFacetIsComplete)
{
    TwoBlocks blocks(1);
    for (int id : blocks.TopNodes()) blocks.Status(id, 2.0);
    FretContactData data;
    KelTest::LogCapture log;
    blocks.Build(data, {"TOP_BASE"});
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    ASSERT_TRUE(data.valid);
    EXPECT_STREQ(data.contact_surface.CStr(), "TOP");
    EXPECT_STREQ(data.opposite_surface.CStr(), "BASE");
    ASSERT_EQ(data.contact_elems.Count(), 1);
    ASSERT_EQ(data.opposite_elems.Count(), 1);
    EXPECT_EQ(data.contact_node_recs.Count(), 4);
    ASSERT_EQ(data.contact_facets.Count(), 1);
    EXPECT_DOUBLE_EQ(data.contact_facets[0].area, 1.0);
    EXPECT_DOUBLE_EQ(data.contact_facets[0].centroid.x, 0.5);
    EXPECT_DOUBLE_EQ(data.contact_facets[0].centroid.z, 1.0);
    EXPECT_EQ(data.contact_outline_nodes.Count(), 4);
    EXPECT_EQ(IdsOf(data.closed_node_ids), IdsOf(blocks.TopNodes()));
    // Each closed node faces its own coincident node of the upper block.
    ASSERT_EQ(data.closed_node_partners.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.closed_node_partners[i], blocks.Facing(data.closed_node_ids[i]));
        EXPECT_NEAR((data.closed_node_projections[i] - data.closed_node_points[i]).Length(), 0.0, 1e-12);
    }
    // The edge of contact: the four corners with the first repeated, each projected.
    EXPECT_EQ(data.eoc_chain.Count(), 5);
    EXPECT_EQ(data.eoc_chain[0], data.eoc_chain[4]);
    EXPECT_EQ(data.eoc_projections.Count(), 5);
    EXPECT_EQ(data.eoc_frames.Count(), 5);
    EXPECT_DOUBLE_EQ(data.min_node_spacing, 1.0);
}

TEST(FretContactBuild, NoLoadCaseLeavesTheRecordResetWithoutMessage)
{
    TwoBlocks blocks(1);
    for (int id : blocks.TopNodes()) blocks.Status(id, 2.0);
    FretContactData data;
    blocks.Build(data, {"TOP_BASE"});
    ASSERT_TRUE(data.valid);
    KelTest::LogCapture log;
    blocks.Build(data, {"TOP_BASE"}, {});
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(data.valid);
    EXPECT_EQ(data.contact_elems.Count(), 0);
    EXPECT_EQ(data.closed_node_ids.Count(), 0);
    EXPECT_EQ(data.eoc_chain.Count(), 0);
    EXPECT_STREQ(data.contact_surface.CStr(), "");
    EXPECT_EQ(data.min_node_spacing, 1.0);
    EXPECT_EQ(data.node_tolerance, 1.0e-6);
}

TEST(FretContactBuild, PairNamesAndTheirWarnings)
{
    struct Case {
        const char* storedName;   // "ansys_contact_pair" value, or null for none
        List<String> requested;
        bool valid;
        const char* warning;      // the one warning expected, or null
    };
    const Case cases[] = {
        {nullptr, {"TOP_BASE"}, true, nullptr},
        {"fret_pair", {"fret_pair"}, true, nullptr},
        // a stored name is the pair's only name: its surface names no longer find it
        {"fret_pair", {"TOP_BASE"}, false, "No master/contact nodes found"},
        {nullptr, {"top_base"}, false, "No master/contact nodes found"},   // exact case
        {nullptr, {}, false, "No master/contact nodes found"},
        {nullptr, {"TOP_BASE", "other"}, true, "Processing only first contact pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName != nullptr ? c.storedName : "(surface names)");
        TwoBlocks blocks(1);
        if (c.storedName != nullptr) {
            FemModel::ContactPair* pair = blocks.model.contactPairs.Lookup("pair");
            pair->values.Ensure();
            FemModel::SetStringValue(*pair->values, "ansys_contact_pair", c.storedName);
        }
        for (int id : blocks.TopNodes()) blocks.Status(id, 2.0);
        FretContactData data;
        KelTest::LogCapture log;
        blocks.Build(data, c.requested);
        EXPECT_EQ(data.valid, c.valid);
        if (c.warning != nullptr) {
            EXPECT_EQ(log.WarningCount(), 1) << log.Text();
            EXPECT_EQ(log.WarningsContaining(c.warning), 1) << log.Text();
        } else {
            EXPECT_EQ(log.WarningCount(), 0) << log.Text();
        }
    }
}

TEST(FretContactBuild, ShortfallsStopWithTheirWarning)
{
    struct Case {
        const char* warning;
        const char* contact;    // the pair's two node sets
        const char* opposite;
        bool statusResults;     // the results carry contact status
    };
    const Case cases[] = {
        {"No contact status results", "TOP", "BASE", false},
        {"No slave/target nodes found", "TOP", "NOWHERE", true},
        // a single node of the top face carries no facet of the surface mesh
        {"Cannot compute fretting nucleation without contact elements", "ONE", "BASE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        TwoBlocks blocks(1);
        for (int id : blocks.TopNodes()) blocks.Status(id, 2.0);
        blocks.model.GetOrAddNodeSet("ONE")->AddId(blocks.TopNodes()[0]);
        blocks.model.contactPairs.Clear();
        blocks.model.SetContactPair("pair", c.contact, c.opposite);
        FemResults none;
        FretContactData data;
        KelTest::LogCapture log;
        data.Build(blocks.model, c.statusResults ? blocks.results : none, *blocks.locator,
                   {String(c.contact) + "_" + c.opposite}, {kCase1});
        EXPECT_FALSE(data.valid);
        EXPECT_EQ(log.WarningCount(), 1) << log.Text();
        EXPECT_EQ(log.WarningsContaining(c.warning), 1) << log.Text();
    }
}

TEST(FretContactBuild, SidesAreExchangedWhenOnlyTheOppositeSideTouches)
{
    TwoBlocks blocks(1);
    List<int> base;
    for (int id : blocks.TopNodes()) {
        blocks.Status(blocks.Facing(id), 2.0);
        base.Append(blocks.Facing(id));
    }
    FretContactData data;
    blocks.Build(data, {"TOP_BASE"});
    ASSERT_TRUE(data.valid);
    EXPECT_STREQ(data.contact_surface.CStr(), "BASE");
    EXPECT_STREQ(data.opposite_surface.CStr(), "TOP");
    ASSERT_EQ(data.contact_elems.Count(), 1);
    for (int id : data.contact_elems[0].nodes) EXPECT_GT(id, kUpper);
    for (auto it = data.contact_normals.Begin(); it.Valid(); it.Next()) EXPECT_GT(it.Key(), kUpper);
    for (auto it = data.contact_outline_nodes.Begin(); it.Valid(); it.Next()) EXPECT_GT(it.Key(), kUpper);
    EXPECT_EQ(IdsOf(data.closed_node_ids), IdsOf(base));
    for (int partner : data.closed_node_partners) EXPECT_LT(partner, kUpper);
}

TEST(FretContactBuild, NeitherSideTouchingWarnsAndGoesOn)
{
    TwoBlocks blocks(1);
    for (int id : blocks.TopNodes()) blocks.Status(id, 0.5);   // below 0.51 everywhere
    FretContactData data;
    KelTest::LogCapture log;
    blocks.Build(data, {"TOP_BASE"});
    EXPECT_EQ(log.WarningsContaining("No contact conditions on master or slave nodes"), 1) << log.Text();
    EXPECT_EQ(log.WarningsContaining("No nodes in contact"), 1);
    EXPECT_FALSE(data.valid);
    EXPECT_EQ(data.contact_elems.Count(), 1);   // what was filled up to the stop stays
}

TEST(FretContactBuild, ClosedStatusThresholdIsOneAndAHalf)
{
    TwoBlocks blocks(1);
    const List<int> top = blocks.TopNodes();
    blocks.Status(top[0], 1.5);
    blocks.Status(top[1], 1.49);
    blocks.Status(top[2], 0.6);
    FretContactData data;
    blocks.Build(data, {"TOP_BASE"});
    ASSERT_TRUE(data.valid);
    ASSERT_EQ(data.closed_node_ids.Count(), 1);
    EXPECT_EQ(data.closed_node_ids[0], top[0]);
    // one closed node: no pair of nodes to measure
    EXPECT_EQ(data.min_node_spacing, std::numeric_limits<double>::max());
    EXPECT_EQ(data.node_tolerance, std::numeric_limits<double>::max() / 5.0);
}

TEST(FretContactBuild, LoadCaseWithMostClosedNodesWinsAndTheFirstOnTies)
{
    TwoBlocks blocks(2);   // top nodes at x = 0, 1, 2
    List<int> at0;
    List<int> at1;
    List<int> at2;
    for (int id : blocks.TopNodes()) {
        const double x = blocks.model.FindNode(id)->position.x;
        (x == 0.0 ? at0 : x == 1.0 ? at1 : at2).Append(id);
    }
    struct Case {
        int secondCaseColumns;   // columns closed at the second load case (the first closes x = 0)
        const List<int>* expected;
    };
    // x = 0 closes at case 1 (2 nodes); case 2 closes x = 2 (2 nodes: a tie) or x = 1 and 2 (4).
    List<int> at12 = at1;
    for (int id : at2) at12.Append(id);
    const Case cases[] = {{1, &at0}, {2, &at12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondCaseColumns);
        TwoBlocks fresh(2);
        for (int id : at0) fresh.Status(id, 2.0, kCase1);
        for (int id : at2) fresh.Status(id, 2.0, kCase2);
        if (c.secondCaseColumns == 2)
            for (int id : at1) fresh.Status(id, 2.0, kCase2);
        FretContactData data;
        fresh.Build(data, {"TOP_BASE"}, {kCase1, kCase2});
        ASSERT_TRUE(data.valid);
        EXPECT_EQ(IdsOf(data.closed_node_ids), IdsOf(*c.expected));
    }
    // Two closed nodes one unit apart: spacing 1, tolerance a fifth of it.
    TwoBlocks two(2);
    for (int id : at0) two.Status(id, 2.0);
    FretContactData data;
    two.Build(data, {"TOP_BASE"});
    ASSERT_EQ(data.closed_node_ids.Count(), 2);
    EXPECT_DOUBLE_EQ(data.min_node_spacing, 1.0);
    EXPECT_DOUBLE_EQ(data.node_tolerance, 0.2);
}

TEST(FretContactBuild, PointsOffTheOppositeSideDropOut)
{
    // Four cells; the opposite side reaches to x = 1 only: one facet of size 1, which the
    // locator finds through its box grown by a tenth of its diagonal. Contact-side nodes at
    // x >= 2 lie outside it and drop out of the closed nodes and of the edge of contact.
    TwoBlocks blocks(4, 1.0);
    for (int id : blocks.TopNodes()) blocks.Status(id, 2.0);
    FretContactData data;
    blocks.Build(data, {"TOP_BASE"});
    ASSERT_TRUE(data.valid);
    EXPECT_EQ(data.opposite_elems.Count(), 1);
    EXPECT_EQ(data.contact_outline_nodes.Count(), 10);
    std::set<int> near;
    for (int id : blocks.TopNodes())
        if (blocks.model.FindNode(id)->position.x <= 1.0) near.insert(id);
    ASSERT_EQ(near.size(), 4u);
    EXPECT_EQ(IdsOf(data.closed_node_ids), near);
    EXPECT_EQ(data.closed_node_points.Count(), 4);
    ASSERT_EQ(data.closed_node_partners.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((data.closed_node_projections[i] - data.closed_node_points[i]).Length(), 0.0, 1e-12);
        EXPECT_EQ(data.closed_node_partners[i], blocks.Facing(data.closed_node_ids[i]));
    }
    // The chain of the outline (ten nodes, the start repeated) keeps its nodes at x <= 1, the
    // start's repetition only when the start is one of them.
    EXPECT_EQ(IdsOf(data.eoc_chain), near);
    EXPECT_TRUE(data.eoc_chain.Count() == 4 || data.eoc_chain.Count() == 5) << data.eoc_chain.Count();
    EXPECT_EQ(data.eoc_projections.Count(), data.eoc_chain.Count());
    EXPECT_EQ(data.eoc_points.Count(), data.eoc_chain.Count());
    EXPECT_EQ(data.eoc_frames.Count(), data.eoc_chain.Count());
    for (int i = 0; i < data.eoc_chain.Count(); ++i)
        EXPECT_EQ(data.eoc_points[i], blocks.model.FindNode(data.eoc_chain[i])->position);
}

// ----- The steps on hand-made facets -----

FemModel::Elem Facet(int id, FemModel::ElemType type, List<int> nodes)
{
    FemModel::Elem elem;
    elem.id = id;
    elem.type = type;
    elem.nodes = std::move(nodes);
    return elem;
}

TEST(FretContactSteps, NormalOfANodeOnThreeFacetsIsTheRunningMean)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 0, 1), 0);
    // Facet normals -((p1 - p0) x (p2 - p0)) / |...|: (0, 0, -1), (-1, 0, 0), (0, -1, 0).
    const List<FemModel::Elem> elems = {Facet(1, FemModel::kSurfTriangle3, {1, 2, 3}),
                                        Facet(2, FemModel::kSurfTriangle3, {1, 3, 4}),
                                        Facet(3, FemModel::kSurfTriangle3, {1, 4, 2})};
    KTools::Dict<int, Vec3D> coords;
    KTools::Dict<int, Vec3D> normals;
    FretContactData::ComputeNodeNormals(model, elems, coords, normals);
    // By hand: facet 2 takes node 1 to the mean (-1/2, 0, -1/2), carries it to node 3
    // (-1/4, 0, -3/4) and gives that to the new node 4; facet 3 then node 1 (-1/4, -1/2, -1/4),
    // node 4 (-1/4, -1/4, -1/2), node 2 (-1/8, -1/8, -3/4).
    const struct {
        int node;
        Vec3D normal;
    } expected[] = {{1, Vec3D(-0.25, -0.5, -0.25)}, {2, Vec3D(-0.125, -0.125, -0.75)},
                    {3, Vec3D(-0.25, 0.0, -0.75)}, {4, Vec3D(-0.25, -0.25, -0.5)}};
    EXPECT_EQ(coords.Count(), 4);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.node);
        ASSERT_NE(normals.Lookup(e.node), nullptr);
        EXPECT_EQ(*normals.Lookup(e.node), e.normal);
        EXPECT_EQ(*coords.Lookup(e.node), model.FindNode(e.node)->position);
    }
}

TEST(FretContactSteps, TwoQuadsSharingAnEdgeHaveSixOutlineEdges)
{
    FemModel model;
    for (int i = 0; i < 3; ++i) {
        model.AddNode(1 + i, Vec3D(i, 0, 0), 0);
        model.AddNode(4 + i, Vec3D(i, 1, 0), 0);
    }
    const List<FemModel::Elem> elems = {Facet(7, FemModel::kSurfQuad4, {1, 2, 5, 4}),
                                        Facet(8, FemModel::kSurfQuad8, {2, 3, 6, 5, 91, 92, 93, 94}),
                                        Facet(9, FemModel::kSurfLine3, {1, 2, 95})};
    List<Fretting::FacetNode> facets;
    FretContactData::EdgeTable all;
    FretContactData::EdgeTable outline;
    FretContactData::CollectFacets(model, elems, facets, all, outline);
    EXPECT_EQ(all.Count(), 7);
    EXPECT_EQ(outline.Count(), 6);
    EXPECT_TRUE(all.Contains(UPair<int>{2, 5}));
    EXPECT_FALSE(outline.Contains(UPair<int>{2, 5}));
    ASSERT_EQ(facets.Count(), 3);
    EXPECT_FALSE(facets[1].single);
    EXPECT_EQ(facets[1].elem_id, 8);
    EXPECT_EQ(std::vector<int>(facets[1].node_ids.begin(), facets[1].node_ids.end()),
              (std::vector<int>{2, 3, 6, 5}));   // corners only
    EXPECT_DOUBLE_EQ(facets[1].area, 1.0);
    EXPECT_EQ(facets[1].centroid, Vec3D(1.5, 0.5, 0.0));
    EXPECT_EQ(facets[2].node_ids.Count(), 0);   // a line adds no corner
    KTools::Dict<int, Vec3D> nodes;
    FretContactData::CollectOutlineNodes(model, outline, nodes);
    EXPECT_EQ(nodes.Count(), 6);

    // A triangle's area is half the parallelogram of its first two edges.
    List<Fretting::FacetNode> one;
    FretContactData::CollectFacets(model, {Facet(1, FemModel::kSurfTriangle3, {1, 3, 6})}, one, all, outline);
    EXPECT_DOUBLE_EQ(one[0].area, 1.0);
    EXPECT_EQ(one[0].centroid, Vec3D(4.0 / 3.0, 1.0 / 3.0, 0.0));
}

// ----- Walk, chains and frames -----

FretContactData::EdgeTable Edges(std::initializer_list<std::pair<int, int>> edges)
{
    FretContactData::EdgeTable table;
    for (const auto& e : edges) table.Insert(FretContactData::EdgeKey(e.first, e.second), 0);
    return table;
}

// Every consecutive pair of the chain is an edge of `edges` or a jump between chains, and every
// edge is walked exactly once.
void ExpectEachEdgeOnce(const List<int>& chain, const FretContactData::EdgeTable& edges, int jumps)
{
    std::multiset<std::pair<int, int>> walked;
    int seenJumps = 0;
    for (int i = 0; i + 1 < chain.Count(); ++i) {
        const UPair<int> key = FretContactData::EdgeKey(chain[i], chain[i + 1]);
        if (edges.Contains(key))
            walked.insert({key.first, key.second});
        else
            ++seenJumps;
    }
    EXPECT_EQ(seenJumps, jumps);
    EXPECT_EQ(static_cast<int>(walked.size()), edges.Count());
    for (auto it = edges.Begin(); it.Valid(); it.Next())
        EXPECT_EQ(walked.count({it.Key().first, it.Key().second}), 1u) << it.Key().first << "-" << it.Key().second;
}

TEST(FretEdgeOfContact, ChainsOfTheBasicShapes)
{
    struct Case {
        const char* name;
        FretContactData::EdgeTable edges;
        int length;
        bool closed;   // first entry repeated at the end
        int jumps;
    };
    const Case cases[] = {
        {"closed square", Edges({{1, 2}, {2, 3}, {3, 4}, {4, 1}}), 5, true, 0},
        {"open path", Edges({{1, 2}, {2, 3}}), 3, false, 0},
        {"two open pieces", Edges({{1, 2}, {7, 8}}), 4, false, 1},
        // A loop with a tail: after the loop every edge at its branch node is taken; a walk that
        // only refuses the edge it just took would circle the loop for ever.
        {"loop with a tail", Edges({{9, 1}, {1, 2}, {2, 3}, {3, 1}}), 5, false, 0},
        // Two loops through one node: the second chain follows the first, closing at its start.
        {"figure eight", Edges({{1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 5}, {5, 1}}), 7, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<int> chain;
        FretContactData::WalkChains(c.edges, chain);
        ASSERT_EQ(chain.Count(), c.length);
        EXPECT_EQ(chain[0] == chain[c.length - 1], c.closed);
        ExpectEachEdgeOnce(chain, c.edges, c.jumps);
    }
    List<int> none = {5};
    FretContactData::WalkChains(FretContactData::EdgeTable(), none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(FretEdgeOfContact, OpenChainStartsAtAnEndNode)
{
    List<int> chain;
    FretContactData::WalkChains(Edges({{5, 6}, {6, 7}, {7, 8}}), chain);
    ASSERT_EQ(chain.Count(), 4);
    EXPECT_TRUE((chain[0] == 5 && chain[3] == 8) || (chain[0] == 8 && chain[3] == 5));
    bool closed = true;
    const int start = FretContactData::FindChainStart(Edges({{5, 6}, {6, 7}, {7, 8}}), closed);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(start == 5 || start == 8);
    EXPECT_EQ(FretContactData::FindChainStart(FretContactData::EdgeTable(), closed), -1);
    FretContactData::FindChainStart(Edges({{1, 2}, {2, 3}, {3, 1}}), closed);
    EXPECT_TRUE(closed);
}

TEST(FretEdgeOfContact, DiagonalOfTwoTrianglesIsPruned)
{
    // Triangles (A, B, C) and (A, C, D) with A..D = 1..4: A-C joins two outline nodes, so it is
    // a walk edge, and A and C have three walk edges each.
    FretContactData::EdgeTable walk = Edges({{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 1}});
    FretContactData::PruneBranchEdges(walk);
    EXPECT_EQ(walk.Count(), 4);
    EXPECT_FALSE(walk.Contains(UPair<int>{1, 3}));
    List<int> chain;
    FretContactData::WalkChains(walk, chain);
    ASSERT_EQ(chain.Count(), 5);
    EXPECT_EQ(chain[0], chain[4]);
    EXPECT_EQ(IdsOf(chain), (std::set<int>{1, 2, 3, 4}));

    // Through Build: the two triangles' patch gives the same closed loop.
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(1, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 1, 0), 0);
    List<Fretting::FacetNode> facets;
    FretContactData::EdgeTable all;
    FretContactData::EdgeTable outline;
    FretContactData::CollectFacets(model, {Facet(1, FemModel::kSurfTriangle3, {1, 2, 3}),
                                           Facet(2, FemModel::kSurfTriangle3, {1, 3, 4})},
                                   facets, all, outline);
    EXPECT_EQ(all.Count(), 5);
    EXPECT_EQ(outline.Count(), 4);
}

TEST(FretEdgeOfContact, FramesOfAClosedSquareAndOfATwoNodeChain)
{
    KTools::Dict<int, Vec3D> coords;
    KTools::Dict<int, Vec3D> normals;
    const Vec3D corner[] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        coords.Insert(i + 1, corner[i]);
        normals.Insert(i + 1, Vec3D(0, 0, 2));   // used as stored, not normalised
    }
    List<Basis> frames;
    FretContactData::ChainFrames({1, 2, 3, 4, 1}, coords, normals, frames);
    ASSERT_EQ(frames.Count(), 5);
    const double h = std::sqrt(0.5);
    // At the start the tangent halves the turn from the edge 4-1 (down) to the edge 1-2 (along x).
    EXPECT_NEAR(frames[0].e3.x, h, 1e-15);
    EXPECT_NEAR(frames[0].e3.y, -h, 1e-15);
    EXPECT_EQ(frames[4].e3, frames[0].e3);
    EXPECT_EQ(frames[0].e2, Vec3D(0, 0, 2));
    // e1 = unit(m x t): across the edge, in the surface.
    EXPECT_NEAR(frames[0].e1.x, h, 1e-15);
    EXPECT_NEAR(frames[0].e1.y, h, 1e-15);
    EXPECT_NEAR(frames[0].e1.z, 0.0, 1e-15);
    // Along the edge 1-2-3 at node 2 the tangent turns by 45 degrees as well.
    EXPECT_NEAR(frames[1].e3.x, h, 1e-15);
    EXPECT_NEAR(frames[1].e3.y, h, 1e-15);

    List<Basis> two;
    FretContactData::ChainFrames({2, 3}, coords, normals, two);
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(two[0].e3, Vec3D(0, 1, 0));
    EXPECT_EQ(two[1].e3, Vec3D(0, 1, 0));
    EXPECT_EQ(two[0].e1, Vec3D(-1, 0, 0));
}

// ----- The mid-side status check -----

TEST(FretModelDataCheck, MidsideNodeWithoutStatusBetweenTouchingCorners)
{
    struct Case {
        FemModel::ElemType type;
        bool expected;
    };
    for (const Case c : {Case{FemModel::kBrick8, true}, Case{FemModel::kBrick20, false}}) {
        SCOPED_TRACE(c.type);
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, c.type);
        const FemModel::Elem& elem = model.elems.Begin().Value();
        FemResults results;
        FretModelData data;
        data.first_load_case = kCase1;
        // The corners at the ends of the edge of position 8 (a mid-side node of the 20-node
        // brick) have statuses 2 and 0, the mid-side node 0; no other node has a status. The
        // 8-node brick gets the same statuses on its first two corners.
        int first = 0;
        int second = 1;
        if (c.type == FemModel::kBrick20) {
            elem.MidsideEnds(8, first, second);
            results.AddScalar(elem.nodes[8], FemResults::kNodalGroup, FemResults::kContactStatus, 0.0, kCase1);
        }
        results.AddScalar(elem.nodes[first], FemResults::kNodalGroup, FemResults::kContactStatus, 2.0, kCase1);
        results.AddScalar(elem.nodes[second], FemResults::kNodalGroup, FemResults::kContactStatus, 0.0, kCase1);
        EXPECT_EQ(data.CheckMidsideStatus(model, results), c.expected);
        if (c.type == FemModel::kBrick20) {
            // With the mid-side node's own status the results are sound.
            results.AddScalar(elem.nodes[8], FemResults::kNodalGroup, FemResults::kContactStatus, 1.0, kCase1);
            EXPECT_TRUE(data.CheckMidsideStatus(model, results));
        }
    }
}

}  // namespace
