#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/analysis_meta.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The box [0, lx] x [0, 1] x [0, 1] in bricks of edge 0.5; with `split` the elements with
// x > lx / 2 get section 2, a second region when regions follow the section ids (both sections
// share one material and coordinate system, so one region when they follow those pairs).
std::unique_ptr<FemModel> Box(double lx, bool split)
{
    auto m = std::make_unique<FemModel>();
    KelTest::BlockMesher(*m).AddBlock({0, 0, 0}, {lx, 1, 1}, static_cast<int>(lx / 0.5), 2, 2, FemModel::kBrick8);
    m->AddSection(1)->material = 1;
    m->AddSection(2)->material = 1;
    if (split)
        for (auto it = m->elems.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = m->nodes.Lookup(it.Value().nodes[6])->position;  // the cell's far corner
            if (p.x > lx / 2 + 1e-9) it.Value().section = 2;
        }
    return m;
}

std::unique_ptr<GeomRecon> Reconstructed(const FemModel& m, bool bySection)
{
    auto recon = std::make_unique<GeomRecon>();
    GeomReconFromFemModel(m, *recon, bySection, -1, true);
    return recon;
}

double CornerArea(const KTools::CubicBezSurf& p)
{
    return 0.5 * (p.ControlPoint(6) - p.ControlPoint(0)).Cross(p.ControlPoint(9) - p.ControlPoint(0)).Length();
}

bool OnPlane(const KTools::CubicBezSurf& p, int axis, double value)
{
    for (int i = 0; i < 10; ++i) {
        const Vec3D& c = p.ControlPoint(i);
        const double v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
        if (std::fabs(v - value) > 1e-12) return false;
    }
    return true;
}

TEST(SurfaceSearchTree, HoldsTheExteriorOfTwoRegionsAlikeTurnedAndOutlivesTheReconstruction)
{
    auto model = Box(2.0, true);
    auto recon = Reconstructed(*model, false);
    // the interface between the two regions has patches of its own, which must stay out
    int interface = 0;
    for (auto it = recon->patches.Begin(); it.Valid(); it.Next()) interface += OnPlane(*it.Value(), 0, 1.0) ? 1 : 0;
    ASSERT_GT(interface, 0);

    KCore::KELCore core;
    std::unique_ptr<KTools::SearchTreeSpline> tree = core.BuildSurfaceSearchTree(*recon);
    ASSERT_EQ(tree->ids.Count(), tree->patches.Count());
    double area = 0.0;
    const Vec3D centre(1.0, 0.5, 0.5);
    for (int i = 0; i < tree->ids.Count(); ++i) {
        const KTools::CubicBezSurf& p = *tree->patches.Lookup(tree->ids[i]);
        EXPECT_FALSE(OnPlane(p, 0, 1.0));
        area += CornerArea(p);
        // every patch turned alike: the model on its first side, the outside on its second, so
        // the normal (towards the first side) points into the box
        const Vec3D mid = (p.ControlPoint(0) + p.ControlPoint(6) + p.ControlPoint(9)) * (1.0 / 3.0);
        EXPECT_LT(p.Normal(1.0 / 3.0, 1.0 / 3.0).Dot(mid - centre), 0.0) << "patch " << tree->ids[i];
    }
    EXPECT_NEAR(area, 2.0 * (2.0 * 1.0 + 2.0 * 1.0 + 1.0 * 1.0), 1e-12);
    // ids in the reconstruction's order
    std::vector<int> order;
    for (auto it = recon->patches.Begin(); it.Valid(); it.Next())
        if (tree->patches.Lookup(it.Key()) != nullptr) order.push_back(it.Key());
    ASSERT_EQ(static_cast<int>(order.size()), tree->ids.Count());
    for (int i = 0; i < tree->ids.Count(); ++i) EXPECT_EQ(tree->ids[i], order[static_cast<std::size_t>(i)]);

    recon.reset();
    Vec3D hit;
    int out = -1;
    EXPECT_EQ(tree->FindFirstIntersection({0.7, 0.4, 0.5}, {0.7, 0.4, 5.0}, 0.0, 0.0, hit, out),
              KTools::GeoSearchTree::IntType::Face);
    EXPECT_NEAR(hit.z, 1.0, 1e-9);
    EXPECT_NEAR(hit.x, 0.7, 1e-9);
}

TEST(SurfaceSearchTree, EmptyWithoutExteriorPatches)
{
    KCore::KELCore core;
    GeomRecon nothing;
    EXPECT_EQ(core.BuildSurfaceSearchTree(nothing)->ids.Count(), 0);
    EXPECT_EQ(core.MakeBoundarySearchTree()->ids.Count(), 0);  // a core without any model
}

TEST(SurfaceSearchTree, BoundaryTreeIsThatOfTheUncrackedModel)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).origModel = Box(2.0, false);
    KelTest::ModelsOf(core).model = Box(1.0, false);
    auto tree = core.MakeBoundarySearchTree();
    ASSERT_TRUE(core.OrigGeomRecon());
    double area = 0.0;
    for (auto it = tree->patches.Begin(); it.Valid(); it.Next()) area += CornerArea(it.Value());
    EXPECT_NEAR(area, 10.0, 1e-12);
    // without the uncracked model: the current model's surface
    KCore::KELCore current;
    KelTest::ModelsOf(current).model = Box(1.0, false);
    auto own = current.MakeBoundarySearchTree();
    ASSERT_TRUE(current.ModelRecon());
    area = 0.0;
    for (auto it = own->patches.Begin(); it.Valid(); it.Next()) area += CornerArea(it.Value());
    EXPECT_NEAR(area, 6.0, 1e-12);
}

// ----- Retain lines -----

int NodeAt(const FemModel& m, const Vec3D& p)
{
    for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
        if ((it.Value().position - p).Length() < 1e-9) return it.Key();
    return 0;
}

bool HasUEdge(const FemModel& m, int node, KTools::String* value = nullptr)
{
    const FemModel::Node* n = m.FindNode(node);
    if (n == nullptr || !n->values || !n->values->Contains("UEdge")) return false;
    if (value != nullptr) FemModel::GetStringValue(*n->values, *value, "UEdge");
    return true;
}

TEST(RetainLines, NodesOnTheLinesAreMarked)
{
    // Nodes of the box lie on a 0.5 grid; the node probed is (1.5, 0, 0).
    const Vec3D probe(1.5, 0, 0);
    struct Case {
        const char* name;
        std::vector<Vec3D> points;
        std::vector<bool> infinite;
        std::vector<double> tolerance;
        bool marked;
    };
    const Case cases[] = {
        {"on the segment", {{0, 0, 0}, {2, 0, 0}}, {false}, {0.01}, true},
        {"10 % beyond the end, finite", {{0, 0, 0}, {1.5 / 1.1, 0, 0}}, {false}, {0.01}, false},
        {"10 % beyond the end, infinite", {{0, 0, 0}, {1.5 / 1.1, 0, 0}}, {true}, {0.01}, true},
        {"inside the end allowance", {{0, 0, 0}, {1.5 / 1.00005, 0, 0}}, {false}, {0.01}, true},
        {"just beyond the allowance", {{0, 0, 0}, {1.5 / 1.0002, 0, 0}}, {false}, {0.01}, false},
        {"10 % before the start, finite", {{1.65, 0, 0}, {3.15, 0, 0}}, {false}, {0.01}, false},
        {"within the tolerance", {{0, 0.005, 0}, {2, 0.005, 0}}, {false}, {0.01}, true},
        {"outside the tolerance", {{0, 0.02, 0}, {2, 0.02, 0}}, {false}, {0.01}, false},
        {"second line marks it", {{0, 1, 1}, {2, 1, 1}, {1.5, 0, -1}, {1.5, 0, 1}}, {false, false}, {0.01, 0.01}, true},
        {"odd point count: the last ignored", {{0, 1, 1}, {2, 1, 1}, {1.5, 0, -1}}, {false, true}, {0.01, 0.01},
         false},
        {"two equal points", {{1.5, 0, 0}, {1.5, 0, 0}}, {true}, {1.0}, false},
        {"no tolerance for the line", {{0, 0, 0}, {2, 0, 0}}, {false}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        KelTest::ModelsOf(core).model = Box(2.0, false);
        KelTest::ModelsOf(core).geomRecon = std::make_unique<GeomRecon>();
        List<Vec3D> points;
        for (const Vec3D& p : c.points) points.Append(p);
        List<bool> infinite;
        for (const bool b : c.infinite) infinite.Append(b);
        List<double> tolerance;
        for (const double t : c.tolerance) tolerance.Append(t);
        core.MarkRetainLineNodes(points, infinite, tolerance);
        const int id = NodeAt(*core.CurrentModel(), probe);
        ASSERT_NE(id, 0);
        KTools::String value;
        EXPECT_EQ(HasUEdge(*core.CurrentModel(), id, &value), c.marked);
        if (c.marked) {
            EXPECT_EQ(value, "yes");
        }
        const int* flags = core.ModelRecon()->node_flags.Lookup(id);
        EXPECT_EQ(flags != nullptr && (*flags & GeomRecon::kUserEdgeNode) != 0, c.marked);
    }
}

TEST(RetainLines, ExactSetOnALineAndEarlierValuesKept)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).model = Box(2.0, false);
    KelTest::ModelsOf(core).geomRecon = std::make_unique<GeomRecon>();
    const int kept = NodeAt(*core.CurrentModel(), {1.0, 0, 0});
    FemModel::SetStringValue(KelTest::ModelsOf(core).model->FindNode(kept)->values.Ensure(), "UEdge", "no");
    KelTest::ModelsOf(core).geomRecon->node_flags.Insert(kept, GeomRecon::kRetainedNode);
    List<Vec3D> points;
    points.Append({0, 0, 0});
    points.Append({1, 0, 0});
    List<bool> infinite;
    infinite.Append(false);
    List<double> tolerance;
    tolerance.Append(1e-6);
    core.MarkRetainLineNodes(points, infinite, tolerance);
    // x = 0, 0.5 and 1 on the edge y = z = 0, nothing else
    int marked = 0;
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        const bool expected = p.y == 0.0 && p.z == 0.0 && p.x <= 1.0;
        EXPECT_EQ(HasUEdge(*core.CurrentModel(), it.Key()), expected) << p.x << " " << p.y << " " << p.z;
        marked += expected ? 1 : 0;
    }
    EXPECT_EQ(marked, 3);
    KTools::String value;
    ASSERT_TRUE(HasUEdge(*core.CurrentModel(), kept, &value));
    EXPECT_EQ(value, "no");
    EXPECT_EQ(*core.ModelRecon()->node_flags.Lookup(kept), GeomRecon::kRetainedNode | GeomRecon::kUserEdgeNode);
}

TEST(ModelSurface, RebuildTakesTheEdgeParametersAndRetainLines)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).model = Box(2.0, false);
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.0;
    KelTest::ModelsOf(core).edgeExtractParams.do_planar_seed = true;
    KelTest::ModelsOf(core).edgeExtractParams.planar_angle = 170.0;
    KelTest::ModelsOf(core).edgeExtractParams.planar_facets = 7;
    KelTest::ModelsOf(core).edgeExtractParams.retain_lines.Append({0, 0.5, 1});
    KelTest::ModelsOf(core).edgeExtractParams.retain_lines.Append({2, 0.5, 1});
    KelTest::ModelsOf(core).edgeExtractParams.retain_infinite_extent.Append(false);
    KelTest::ModelsOf(core).edgeExtractParams.retain_tolerance.Append(1e-6);
    auto stale = std::make_unique<GeomRecon>();
    stale->node_flags.Insert(9999, GeomRecon::kUserEdgeNode);
    KelTest::ModelsOf(core).geomRecon = std::move(stale);
    core.RebuildGeomRecon();
    ASSERT_TRUE(core.ModelRecon());
    EXPECT_EQ(core.ModelRecon()->node_flags.Lookup(9999), nullptr);  // replaced whole
    const GeomRecon& r = *core.ModelRecon();
    EXPECT_EQ(r.kink_angle, 120.0);
    EXPECT_TRUE(r.do_planar_seed);
    EXPECT_EQ(r.planar_angle, 170.0);
    EXPECT_EQ(r.min_planar_facets, 7);
    EXPECT_GT(r.patches.Count(), 0);
    int flagged = 0;
    for (auto it = r.node_flags.Begin(); it.Valid(); it.Next()) flagged += (it.Value() & GeomRecon::kUserEdgeNode) ? 1 : 0;
    EXPECT_EQ(flagged, 5);  // x = 0, 0.5, ..., 2 on the line y = 0.5, z = 1
    // no model: no reconstruction
    KelTest::ModelsOf(core).model.reset();
    core.RebuildGeomRecon();
    EXPECT_FALSE(core.ModelRecon());
}

TEST(ModelSurface, RegionsByAttributePairsOnlyForAnsysAndSierra)
{
    struct Case {
        const char* name;
        int code;     // -1: no analysis metadata
        int regions;  // region ids met on the exterior, the outside included
    };
    const Case cases[] = {
        {"ANSYS", 2, 2}, {"SIERRA", 16, 2}, {"NASTRAN", 3, 3}, {"ABAQUS", 1, 3}, {"no metadata", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        KelTest::ModelsOf(core).model = Box(2.0, true);  // no section table: one attribute pair, two section ids
        if (c.code >= 0) {
            KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
            KelTest::AnalysisOf(core).analysisMeta->analType = c.code;
        }
        core.RebuildGeomRecon();
        ASSERT_TRUE(core.ModelRecon());
        EXPECT_EQ(core.ModelRecon()->GetRegionIds().Count(), c.regions);
    }
}

TEST(RetainedNodes, ListIsExactlyTheNodesWithRetainValues)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).retainedNodes.Append(999);
    core.CollectRetainedNodes();  // no model
    EXPECT_EQ(core.RetainedNodeList().Count(), 0);
    KelTest::ModelsOf(core).model = Box(2.0, false);
    KelTest::ModelsOf(core).retainedNodes.Append(999);
    core.CollectRetainedNodes();
    EXPECT_EQ(core.RetainedNodeList().Count(), 0);  // no "Retain" values
    const std::vector<int> marked{3, 17, 8, 40};
    for (const int id : marked) FemModel::SetStringValue(KelTest::ModelsOf(core).model->FindNode(id)->values.Ensure(), "Retain", "yes");
    FemModel::SetStringValue(KelTest::ModelsOf(core).model->FindNode(5)->values.Ensure(), "UEdge", "yes");  // other values count not
    core.CollectRetainedNodes();
    std::vector<int> got;
    for (int i = 0; i < core.RetainedNodeList().Count(); ++i) got.push_back(core.RetainedNodeList()[i]);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{3, 8, 17, 40}));
}

}  // namespace
