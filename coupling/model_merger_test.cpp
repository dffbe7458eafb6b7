// Node matching of a local and a global model against geometric truths and a brute-force
// scan, and the completion of a local model's load steps.
#include "coupling/model_merger.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "coupling/crop_model.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::ModelMerger;
using KTools::Vec3D;

namespace {

// A brick20 block of n^3 unit cells on [0, n]^3 split into the corner box [0, k]^3 (local)
// and the rest (global), ids kept.
struct SplitBlock {
    FemModel source, local, global;
    SplitBlock(int n, int k)
    {
        KelTest::BlockMesher mesher(source);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(n, n, n), n, n, n, FemModel::kBrick20);
        RangeCropper box;
        box.useX = box.useY = box.useZ = true;
        box.xRange[0] = box.yRange[0] = box.zRange[0] = 0.0;
        box.xRange[1] = box.yRange[1] = box.zRange[1] = k;
        CropModel crop(&source);
        crop.Crop(box);
        List<int> kept;
        crop.GetKeptElems(kept);
        ModelMerger split;
        split.SplitSubmodel(source, kept, local, global);
    }
};

// The points of the cut surface of the box [0, k]^3 inside the block: on one of the planes
// x = k, y = k, z = k with the other two coordinates within [0, k].
bool OnCut(const Vec3D& p, double k)
{
    const double c[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(c[a] - k) > 1e-12) continue;
        if (c[(a + 1) % 3] <= k + 1e-12 && c[(a + 2) % 3] <= k + 1e-12) return true;
    }
    return false;
}

std::set<int> AsSet(const List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

}  // namespace

TEST(ModelMergerMatch, IdRuleMatchesExactlyTheCutSurfaceCornerAndMidsideNodes)
{
    SplitBlock block(4, 2);
    std::set<int> expected;
    for (auto it = block.local.nodes.Begin(); it.Valid(); it.Next())
        if (OnCut(it.Value().position, 2.0)) expected.insert(it.Key());
    // three 2 x 2 quad8 faces (21 nodes each) sharing three lines of 5 nodes and one point
    ASSERT_EQ(expected.size(), 3u * 21 - 3 * 5 + 1);

    ModelMerger merger;
    List<int> result;
    merger.MatchNodes(block.local, block.global, ModelMerger::IdDict(), result);
    EXPECT_EQ(AsSet(result), expected);
    EXPECT_EQ(result.Count(), 49);

    // the split recorded the same nodes on both sides
    List<int> cut, connect;
    block.local.FindNodeSet("AUTO_CUT_SURF")->GetIds(cut, true);
    block.global.FindNodeSet("GLOBAL_CONNECT_SURF")->GetIds(connect, true);
    EXPECT_EQ(AsSet(cut), expected);
    EXPECT_EQ(AsSet(connect), expected);
}

TEST(ModelMergerMatch, MidsideEdgeTableAgreesWithTheElementGeometry)
{
    // every edge the topology table names runs between two corners with its mid-side node at
    // the middle, for each quadratic solid type
    for (const auto type : {FemModel::kBrick20, FemModel::kTet10}) {
        FemModel model;
        KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, type);
        ModelMerger::FaceDict faces;
        ModelMerger::EdgeDict edges;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) ModelMerger::AddElemTopology(it.Value(), faces, edges);
        ASSERT_GT(edges.Count(), 0);
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const Vec3D& a = model.FindNode(it.Key().first)->position;
            const Vec3D& b = model.FindNode(it.Key().second)->position;
            const Vec3D& m = model.FindNode(it.Value())->position;
            EXPECT_NEAR(m.x, 0.5 * (a.x + b.x), 1e-12);
            EXPECT_NEAR(m.y, 0.5 * (a.y + b.y), 1e-12);
            EXPECT_NEAR(m.z, 0.5 * (a.z + b.z), 1e-12);
        }
        // the skin of the two cells: 10 quadrilaterals, or 20 triangles of the Kuhn split
        EXPECT_EQ(faces.Count(), type == FemModel::kBrick20 ? 10 : 20);
    }
}

TEST(ModelMergerMatch, MovedNodeStaysUnmatchedAndIsReportedOnce)
{
    SplitBlock block(4, 2);
    // move two cut-surface corner nodes by twice the tolerance (1e-6 of the shortest edge, 1)
    int moved = 0, first = 0;
    for (auto it = block.local.nodes.Begin(); it.Valid() && moved < 2; it.Next()) {
        const Vec3D p = it.Value().position;
        if (std::fabs(p.x - 2.0) < 1e-12 && std::fabs(p.y - 1.0) < 1e-12 && (p.z == 0.0 || p.z == 1.0)) {
            it.Value().position.z += 2.0 * 1e-6;
            if (moved++ == 0) first = it.Key();
        }
    }
    ASSERT_EQ(moved, 2);
    testing::internal::CaptureStdout();
    ModelMerger merger;
    List<int> result;
    merger.MatchNodes(block.local, block.global, ModelMerger::IdDict(), result);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(merger.tolerance, 1e-6, 1e-11);
    // (2,1,0) and (2,1,1) unmatched, and with them the mid-side nodes of their cut-surface
    // edges: (2,0.5,0), (2,1.5,0), (2,1,0.5) and (2,0.5,1), (2,1.5,1), (2,1,1.5)
    EXPECT_EQ(result.Count(), 49 - 2 - 6);
    for (const int id : result) {
        const Vec3D& p = block.local.FindNode(id)->position;
        EXPECT_FALSE(std::fabs(p.x - 2.0) < 1e-9 && std::fabs(p.y - 1.0) < 1e-9 && std::fabs(p.z - 0.5) < 1e-9);
    }
    EXPECT_EQ(out.find("Matching local and global nodes ids, but coordinates differ; "
                       "node not retained for cut surface: "),
              0u);
    EXPECT_EQ(out.find("Matching", 1), std::string::npos) << out;
    (void)first;
}

TEST(ModelMergerMatch, CoordinateRuleAgreesWithBruteForceOnAJitteredRenumberedCutOut)
{
    SplitBlock block(4, 2);
    // renumbered copy of the local model, points moved by up to h/4 per axis
    const double h = 0.05 * 1.0;   // shortest local edge (corner to corner): 1
    FemModel local;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-h / 4, h / 4);
    for (auto it = block.local.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        local.AddNode(it.Key() + 50000, Vec3D(p.x + jitter(random), p.y + jitter(random), p.z + jitter(random)), 0);
    }
    for (auto it = block.local.elems.Begin(); it.Valid(); it.Next()) {
        List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(n + 50000);
        local.AddElem(it.Key() + 70000, 1, it.Value().type, nodes);
    }

    ModelMerger merger;
    merger.localModel = &local;
    merger.globalModel = &block.global;
    merger.SetTolerance();
    merger.CollectLocalBoundary();
    merger.CollectGlobalCandidates();
    merger.MatchByCoordinates();
    EXPECT_NEAR(merger.smallestLocalEdge, 1.0, 3 * h / 4);

    // brute force: every global corner node (positions 0 to 7 of the bricks) against every
    // local boundary corner node
    std::set<int> globalCorners;
    for (auto it = block.global.elems.Begin(); it.Valid(); it.Next())
        for (int k = 0; k < 8; ++k) globalCorners.insert(it.Value().nodes[k]);
    const double box = 0.05 * merger.smallestLocalEdge;
    int matched = 0;
    ASSERT_GT(merger.localBoundaryNodes.Count(), 0);
    for (auto it = merger.localBoundaryNodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = local.FindNode(it.Key())->position;
        int best = -1;
        double bestDistance = 1e300;
        for (const int g : globalCorners) {
            const Vec3D& q = block.global.FindNode(g)->position;
            if (std::fabs(q.x - p.x) > box || std::fabs(q.y - p.y) > box || std::fabs(q.z - p.z) > box) continue;
            const double d = std::hypot(q.x - p.x, q.y - p.y, q.z - p.z);
            if (d < bestDistance) {
                bestDistance = d;
                best = g;
            }
        }
        const int* found = merger.localToGlobal.Lookup(it.Key());
        if (best < 0) {
            EXPECT_EQ(found, nullptr) << "local node " << it.Key();
        } else {
            ASSERT_NE(found, nullptr) << "local node " << it.Key();
            EXPECT_EQ(*found, best);
            // the renumbered node finds the node it was copied from
            EXPECT_EQ(best, it.Key() - 50000);
            ++matched;
        }
    }
    // the corner nodes of the cut surface: three 3 x 3 grids sharing three lines of 3 and a point
    EXPECT_EQ(matched, 3 * 9 - 3 * 3 + 1);
}

// The global elements the merger takes in are those with a corner in the local model's box,
// counted here by brute force over the corners' places, whether the global node ids are dense
// or spread over the whole id range.
TEST(ModelMergerMatch, GlobalElementsTouchingTheLocalBoxAreTakenInWhateverTheIdSpread)
{
    const SplitBlock block(4, 2);
    for (const int spread : {1, 1000000}) {
        SCOPED_TRACE(spread);
        FemModel global;
        for (auto it = block.global.nodes.Begin(); it.Valid(); it.Next())
            global.AddNode(it.Key() * spread, it.Value().position, 0);
        for (auto it = block.global.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int id : it.Value().nodes) nodes.Append(id * spread);
            global.AddElem(it.Key(), it.Value().section, it.Value().type, nodes);
        }
        ModelMerger merger;
        merger.localModel = &block.local;
        merger.globalModel = &global;
        merger.CollectLocalBoundary();
        merger.CollectGlobalCandidates();
        int touching = 0;
        for (auto it = global.elems.Begin(); it.Valid(); it.Next()) {
            bool in = false;
            for (int k = 0; k < 8 && !in; ++k) {
                const Vec3D p = global.FindNode(it.Value().nodes[k])->position;
                in = p.x >= merger.box[0] && p.y >= merger.box[1] && p.z >= merger.box[2] && p.x <= merger.box[3] &&
                     p.y <= merger.box[4] && p.z <= merger.box[5];
            }
            touching += in ? 1 : 0;
        }
        // the bricks of [0, 3]^3 but the local [0, 2]^3: 27 - 8 share a corner with the box
        EXPECT_EQ(touching, 19);
        EXPECT_EQ(merger.globalElemsWalked, touching);
    }
}

TEST(ModelMergerMatch, NothingMatchesWithoutGlobalElementsNearTheLocalModel)
{
    FemModel local, global;
    KelTest::BlockMesher(local).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    KelTest::BlockMesher(global).AddBlock(Vec3D(5, 5, 5), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    ModelMerger merger;
    List<int> result;
    result.Append(99);
    merger.MatchNodes(local, global, ModelMerger::IdDict(), result);
    EXPECT_EQ(result.Count(), 0);
    EXPECT_EQ(merger.candidateTree, nullptr);
}

TEST(ModelMergerMatch, TieSurfaceNodesAreExcludedUnlessRetained)
{
    SplitBlock block(4, 2);
    // a tie naming a local node set of two cut-surface nodes
    List<int> all;
    ModelMerger probe;
    probe.MatchNodes(block.local, block.global, ModelMerger::IdDict(), all);
    ASSERT_EQ(all.Count(), 49);
    // two corner nodes of the cut (mid-side nodes are matched through their edges)
    List<int> corners;
    for (const int id : all)
        if (probe.localBoundaryNodes.Contains(id) && corners.Count() < 2) corners.Append(id);
    ASSERT_EQ(corners.Count(), 2);
    all = corners;
    FemModel::IdSet* tied = block.local.GetOrAddNodeSet("tied");
    tied->AddId(all[0]);
    tied->AddId(all[1]);
    FemModel::Tie* tie = block.local.NewTie("t1");
    tie->mainSurfaces.Append("tied");

    ModelMerger::IdDict retained;
    retained.Insert(all[1], 0);
    ModelMerger merger;
    List<int> result;
    merger.MatchNodes(block.local, block.global, retained, result);
    const std::set<int> got = AsSet(result);
    EXPECT_FALSE(got.count(all[0]));
    EXPECT_TRUE(got.count(all[1]));
}

TEST(ModelMergerTransfer, LoadStepsFlagsNodesAndSectionsFollowTheGlobalModel)
{
    FemModel global, local;
    for (int i = 0; i < 3; ++i) global.AddLoadStep();
    auto& s1 = global.loadSteps[1].values.Ensure();
    FemModel::SetStringValue(s1, "modal_step", "yes");
    FemModel::SetStringValue(s1, "CFT_added_to_load_step", "2");
    auto& s2 = global.loadSteps[2].values.Ensure();
    FemModel::SetStringValue(s2, "modal_dynamic", "yes");
    FemModel::SetStringValue(s2, "CFT_new_load_step", "1");
    global.AddNode(1, Vec3D(0, 0, 0), 0);
    global.loadSteps[2].conditionIds.Append(global.AddBoundCond(2, 5, 1, 1)->id);
    global.loadSteps[2].conditionScales.Append(1.0);
    global.loadSteps[3].caseControl = true;
    // the local element names node 4, which only the global model has, and section 3
    for (int n = 1; n <= 4; ++n) global.AddNode(n, Vec3D(n, n * n, 0), 0);
    global.AddSection(3)->sectionValue = 2.5;
    for (int n = 1; n <= 3; ++n) local.AddNode(n, Vec3D(n, n * n, 0), 0);
    local.AddElem(1, 3, FemModel::kTet4, List<int>{1, 2, 3, 4});

    ModelMerger().TransferLoadSteps(global, local);
    ASSERT_EQ(local.loadSteps.Count(), 4);
    ASSERT_TRUE(local.HasNode(4));
    EXPECT_EQ(local.FindNode(4)->position.y, 16.0);
    ASSERT_TRUE(local.HasSection(3));
    EXPECT_EQ(local.FindSectionById(3)->sectionValue, 2.5);

    // step: modal_step, modal_dynamic, CFT_new_load_step, CFT_added_to_load_step, global_has_bcs
    struct Row {
        const char* modal;
        const char* dynamic;
        const char* cftNew;
        const char* cftAdded;
        bool hasBcs;
    };
    const Row table[4] = {{nullptr, nullptr, nullptr, nullptr, false},
                          {"yes", nullptr, nullptr, "2", false},
                          {nullptr, "yes", "1", nullptr, true},
                          {nullptr, nullptr, nullptr, nullptr, true}};
    for (int i = 0; i < 4; ++i) {
        const FemModel::LoadStep& step = local.loadSteps[i];
        const auto text = [&step](const char* name) -> std::string {
            if (!step.values || !step.values->Contains(name)) return "-";
            KTools::String out;
            return FemModel::GetStringValue(*step.values, out, name).CStr();
        };
        EXPECT_EQ(text("modal_step"), table[i].modal ? table[i].modal : "-") << "step " << i;
        EXPECT_EQ(text("modal_dynamic"), table[i].dynamic ? table[i].dynamic : "-") << "step " << i;
        EXPECT_EQ(text("CFT_new_load_step"), table[i].cftNew ? table[i].cftNew : "-") << "step " << i;
        EXPECT_EQ(text("CFT_added_to_load_step"), table[i].cftAdded ? table[i].cftAdded : "-") << "step " << i;
        const bool hasBcs = step.values && step.values->Contains("global_has_bcs");
        EXPECT_EQ(hasBcs, table[i].hasBcs) << "step " << i;
        if (hasBcs) {
            EXPECT_EQ(FemModel::GetIntValue(*step.values, "global_has_bcs"), 1);
        }
    }
}

TEST(ModelMergerMatch, CollapsedEdgesDoNotShrinkTheSearchBox)
{
    // global: the unit brick at x in [0, 1]; local: the brick at x in [1, 2] with its two
    // far corners at x = 2, y = 1 collapsed onto the ones at y = 0 (a wedge written as a brick),
    // renumbered and shifted by 1e-4
    FemModel global, local;
    KelTest::BlockMesher(global).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel shifted;
    KelTest::BlockMesher(shifted).AddBlock(Vec3D(1, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel::Elem brick = *shifted.FindElem(1);
    for (auto it = shifted.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        local.AddNode(it.Key() + 100, Vec3D(p.x, p.y, p.z + 1e-4), 0);
    }
    // corner c sits at bits (x = c >> 2, y = (c >> 1) & 1, z = c & 1): 6 -> 4 and 7 -> 5
    brick.nodes[6] = brick.nodes[4];
    brick.nodes[7] = brick.nodes[5];
    for (int& n : brick.nodes) n += 100;
    local.AddElemRecord(1, brick);

    ModelMerger merger;
    merger.localModel = &local;
    merger.globalModel = &global;
    merger.SetTolerance();
    merger.CollectLocalBoundary();
    merger.CollectGlobalCandidates();
    merger.MatchByCoordinates();
    EXPECT_DOUBLE_EQ(merger.smallestLocalEdge, 1.0);
    // the four nodes of the face x = 1 find their global namesakes
    EXPECT_EQ(merger.localToGlobal.Count(), 4);
    for (auto it = merger.localToGlobal.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR(global.FindNode(it.Value())->position.z, local.FindNode(it.Key())->position.z, 2e-4);
}

TEST(ModelMergerMatch, DifferingMidsideIdsAreReportedOnceAndLeftUnmatched)
{
    SplitBlock block(4, 2);
    // give two cut-surface mid-side nodes of the local model new ids (same points)
    List<int> midsides;
    ModelMerger probe;
    List<int> all;
    probe.MatchNodes(block.local, block.global, ModelMerger::IdDict(), all);
    for (const int id : all)
        if (!probe.localBoundaryNodes.Contains(id) && midsides.Count() < 2) midsides.Append(id);
    ASSERT_EQ(midsides.Count(), 2);
    for (const int old : midsides) {
        block.local.AddNodeRecord(old + 100000, *block.local.FindNode(old));
        block.local.nodes.Remove(old);
        for (auto it = block.local.elems.Begin(); it.Valid(); it.Next())
            for (int& n : it.Value().nodes)
                if (n == old) n = old + 100000;
    }
    testing::internal::CaptureStdout();
    ModelMerger merger;
    List<int> result;
    merger.MatchNodes(block.local, block.global, ModelMerger::IdDict(), result);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.Count(), 49 - 2);
    EXPECT_EQ(out, "Local and global midside node ids differ, but have the same coordinates; "
                   "node not retained for cut surface.\n");
}

// The coordinate rule's node lists: a local "AUTO_CUT_SURF" set chooses the local nodes to match
// (the boundary nodes when it names a node the local model lacks), a global
// "GLOBAL_CONNECT_SURF" set the candidates. Local: the unit brick at x in [1, 2], renumbered;
// global: the one at x in [0, 1]; they share the four points of the face x = 1.
TEST(ModelMergerMatch, CutAndConnectSetsChooseTheNodesToMatch)
{
    FemModel global, shifted;
    KelTest::BlockMesher(global).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    KelTest::BlockMesher(shifted).AddBlock(Vec3D(1, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel local;
    for (auto it = shifted.nodes.Begin(); it.Valid(); it.Next()) local.AddNode(it.Key() + 100, it.Value().position, 0);
    FemModel::Elem brick = *shifted.FindElem(1);
    for (int& n : brick.nodes) n += 100;
    local.AddElemRecord(1, brick);
    // the shared face's nodes on either side, ordered by (y, z)
    const auto faceNodes = [](const FemModel& m) {
        std::map<std::pair<double, double>, int> byPoint;
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x == 1.0) byPoint[{it.Value().position.y, it.Value().position.z}] = it.Key();
        List<int> ids;
        for (const auto& e : byPoint) ids.Append(e.second);
        return ids;
    };
    const List<int> l = faceNodes(local), g = faceNodes(global);
    ASSERT_EQ(l.Count(), 4);
    ASSERT_EQ(g.Count(), 4);

    const struct {
        const char* what;
        List<int> cut, connect;
        std::map<int, int> expected;
    } cases[] = {
        {"no sets", {}, {}, {{l[0], g[0]}, {l[1], g[1]}, {l[2], g[2]}, {l[3], g[3]}}},
        {"cut set", {l[1], l[2]}, {}, {{l[1], g[1]}, {l[2], g[2]}}},
        {"cut set naming a missing node", {l[1], 9999}, {}, {{l[0], g[0]}, {l[1], g[1]}, {l[2], g[2]}, {l[3], g[3]}}},
        {"connect set", {}, {g[3]}, {{l[3], g[3]}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel lm = local, gm = global;
        if (c.cut.Count() > 0) lm.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(c.cut, true);
        if (c.connect.Count() > 0) gm.GetOrAddNodeSet("GLOBAL_CONNECT_SURF")->AddIds(c.connect, true);
        ModelMerger merger;
        merger.localModel = &lm;
        merger.globalModel = &gm;
        merger.SetTolerance();
        merger.CollectLocalBoundary();
        merger.CollectGlobalCandidates();
        merger.MatchByCoordinates();
        std::map<int, int> got;
        for (auto it = merger.localToGlobal.Begin(); it.Valid(); it.Next()) got[it.Key()] = it.Value();
        EXPECT_EQ(got, c.expected);
        for (const auto& [lid, gid] : c.expected) EXPECT_EQ(*merger.globalToLocal.Lookup(gid), lid);
    }

    // A global element touching the box that names a node the global model lacks: warned about
    // (and the local namesake named), the node left out of the candidates.
    FemModel broken = global;
    broken.nodes.Remove(g[0]);
    local.AddNode(g[0], Vec3D(5, 5, 5), 0);
    KelTest::LogCapture log;
    ModelMerger merger;
    merger.localModel = &local;
    merger.globalModel = &broken;
    merger.SetTolerance();
    merger.CollectLocalBoundary();
    merger.CollectGlobalCandidates();
    merger.MatchByCoordinates();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Global model is missing node: " + std::to_string(g[0])), std::string::npos);
    EXPECT_NE(text.find("Local model has node: " + std::to_string(g[0])), std::string::npos);
    EXPECT_FALSE(merger.localToGlobal.Contains(l[0]));
    EXPECT_EQ(merger.localToGlobal.Count(), 3);
}

namespace {

// Two unit cells side by side, [0, 1]^3 and [1, 2] x [0, 1]^2, the plane x = 1 between them
// standing for the cut surface: each a brick or tetrahedra of the type given, the second cell
// `seconds` times over on the same nodes (0: none). With `moveMidside`, the second cell's
// mid-side node at the middle of the shared face's edge y = 0 is a node of its own at the same
// place.
int UnsharedBetweenTwoCells(FemModel::ElemType first, FemModel::ElemType second, int seconds, bool moveMidside)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, first);
    const int firstCount = model.elems.Count();
    for (int k = 0; k < seconds; ++k) mesher.AddBlock(Vec3D(1, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, second);
    if (moveMidside) {
        const int shared = mesher.NodeAt(Vec3D(1, 0, 0.5));
        int largest = 0;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Key());
        model.AddNode(largest + 1, Vec3D(1, 0, 0.5), 0);
        int index = 0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next(), ++index)
            if (index >= firstCount)
                for (int& node : it.Value().nodes)
                    if (node == shared) node = largest + 1;
    }
    List<int> cut;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (std::fabs(it.Value().position.x - 1.0) < 1e-12) cut.Append(it.Key());
    FemModel::IdSet* set = model.GetOrAddNodeSet(KTools::String("CUT"));
    set->AddIds(cut, true);
    return ModelMerger::UnsharedCutFaces(model, *set);
}

// The faces of the cut surface the two sides do not share: counted by corners (a face held by
// one element, a quadrilateral against two triangles, a face held by three or four elements)
// and by mid-side nodes (a quadratic face
// against a linear one, or mid-side nodes of their own at the same places).
TEST(ModelMergerCutSurface, FacesNotSharedNodeForNodeAreCounted)
{
    struct Case {
        const char* name;
        FemModel::ElemType first, second;
        int seconds;
        bool moveMidside;
        int unshared;
    } cases[] = {
        {"linear bricks", FemModel::kBrick8, FemModel::kBrick8, 1, false, 0},
        {"quadratic bricks", FemModel::kBrick20, FemModel::kBrick20, 1, false, 0},
        {"quadratic tetrahedra", FemModel::kTet10, FemModel::kTet10, 1, false, 0},
        {"one brick alone", FemModel::kBrick8, FemModel::kBrick8, 0, false, 1},
        {"a quadrilateral against two triangles", FemModel::kBrick8, FemModel::kTet4, 1, false, 3},
        {"a quadratic brick against a linear one", FemModel::kBrick20, FemModel::kBrick8, 1, false, 1},
        {"quadratic tetrahedra against linear ones", FemModel::kTet10, FemModel::kTet4, 1, false, 2},
        {"a mid-side node of each side's own", FemModel::kBrick20, FemModel::kBrick20, 1, true, 1},
        {"a brick over a brick on the far side", FemModel::kBrick20, FemModel::kBrick20, 2, false, 1},
        {"two bricks over a brick on the far side", FemModel::kBrick20, FemModel::kBrick20, 3, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnsharedBetweenTwoCells(c.first, c.second, c.seconds, c.moveMidside), c.unshared);
    }
}

}  // namespace
