#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;
using KTools::List;

List<int> Ids(const std::vector<int>& ids)
{
    List<int> list;
    for (const int id : ids) list.Append(id);
    return list;
}

// Node id -> its "Retain" text, for the nodes that have one.
std::map<int, std::string> Marks(const FemModel& model)
{
    std::map<int, std::string> marks;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        if (!it.Value().values || !it.Value().values->Contains(KTools::String("Retain"))) continue;
        KTools::String text;
        FemModel::GetStringValue(*it.Value().values, text, "Retain");
        marks[it.Key()] = text.CStr();
    }
    return marks;
}

std::string CutSurfChoice(const FemModel& model)
{
    const FemModel::IdSet* set = model.FindNodeSet("AUTO_CUT_SURF");
    if (set == nullptr || !set->values || !set->values->Contains(KTools::String("retain_auto_cut_surf"))) return "-";
    KTools::String text;
    FemModel::GetStringValue(*set->values, text, "retain_auto_cut_surf");
    return text.CStr();
}

// Nodes 1 to n on a line.
void AddNodes(FemModel& model, int n)
{
    for (int id = 1; id <= n; ++id) model.AddNode(id, KTools::Vec3D(double(id), 0.0, 0.0), 0);
}

std::map<int, std::string> Yes(const std::vector<int>& ids)
{
    std::map<int, std::string> marks;
    for (const int id : ids) marks[id] = "yes";
    return marks;
}

TEST(RetainedMarks, ListAndCutSurfaceBecomeNodeMarks)
{
    struct Case {
        const char* what;
        std::vector<int> retained;
        std::vector<int> cutSurf;     // empty: no AUTO_CUT_SURF set
        bool retainCut;
        std::map<int, std::string> marks;
        std::string choice;
    };
    const Case cases[] = {
        {"nothing to mark", {}, {}, true, {}, "-"},
        {"the list; ids without a node skipped", {3, 99, 1}, {}, true, Yes({1, 3}), "-"},
        {"the cut surface retained", {2}, {5, 6, 77}, true, Yes({2, 5, 6}), "yes"},
        {"the cut surface not retained", {2, 6}, {5, 6}, false, Yes({2, 6}), "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        AddNodes(model, 8);
        // An old mark of another text is overwritten, never removed.
        FemModel::SetStringValue(model.FindNode(3)->values.Ensure(), "Retain", "old");
        std::map<int, std::string> expected = c.marks;
        if (!expected.count(3)) expected[3] = "old";
        if (!c.cutSurf.empty()) model.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(Ids(c.cutSurf), false);
        KELCore core;
        KelTest::ModelsOf(core).retainedNodes = Ids(c.retained);
        core.ApplyRetainedMarks(model, c.retainCut);
        EXPECT_EQ(Marks(model), expected);
        EXPECT_EQ(CutSurfChoice(model), c.choice);
        // Twice gives what once gave.
        core.ApplyRetainedMarks(model, c.retainCut);
        EXPECT_EQ(Marks(model), expected);
        EXPECT_EQ(CutSurfChoice(model), c.choice);
        EXPECT_EQ(model.nodes.Count(), 8);
    }
}

// A core whose current model is a 2 x 1 x 1 block of bricks and whose uncracked model is the
// same block without node 12.
struct RetainCore {
    KELCore core;
    RetainCore()
    {
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>(*KelTest::ModelsOf(core).model);
        KelTest::ModelsOf(core).origModel->nodes.Remove(12);
        KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.0;
    }
};

TEST(RetainedMarks, NewRetainedNodesReplaceTheOldInBothModels)
{
    RetainCore setup;
    KELCore& core = setup.core;
    ASSERT_TRUE(core.CurrentModel()->HasNode(12));
    ASSERT_FALSE(core.OrigModel()->HasNode(12));
    KelTest::ModelsOf(core).retainedNodes = Ids({1, 2, 3});
    core.ApplyRetainedMarks(*KelTest::ModelsOf(core).model, true);
    core.ApplyRetainedMarks(*KelTest::ModelsOf(core).origModel, true);

    const List<int> previous = core.GetRetainedNodeIds();
    EXPECT_EQ(std::vector<int>(previous.begin(), previous.end()), (std::vector<int>{1, 2, 3}));
    core.SetRetainedNodes(previous, Ids({3, 4, 12}));
    EXPECT_EQ(Marks(*core.CurrentModel()), Yes({3, 4, 12}));   // 3 is in both lists: it stays marked
    EXPECT_EQ(Marks(*core.OrigModel()), Yes({3, 4}));   // 12 is a node of the current model only
    EXPECT_EQ(std::vector<int>(core.RetainedNodeList().begin(), core.RetainedNodeList().end()),
              (std::vector<int>{3, 4, 12}));
    EXPECT_EQ(core.ModelState() & KELCore::kAutoCutSurfNotRetained, 0);

    // The new reconstruction is of the current model with its new marks and the core's angle.
    ASSERT_NE(core.ModelRecon(), nullptr);
    EXPECT_EQ(core.ModelRecon()->nodes.Count(), core.CurrentModel()->nodes.Count());
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const int* flags = core.ModelRecon()->node_flags.Lookup(it.Key());
        const bool retained = flags != nullptr && (*flags & GeomRecon::kRetainedNode) != 0;
        EXPECT_EQ(retained, it.Key() == 3 || it.Key() == 4 || it.Key() == 12) << "node " << it.Key();
    }
    EXPECT_EQ(core.ModelRecon()->kink_angle, 120.0);
    EXPECT_TRUE(core.ModelRecon()->boundary_built);

    // Clearing every retained node sets the flag the database header carries.
    core.SetRetainedNodes(core.GetRetainedNodeIds(), {});
    EXPECT_TRUE(Marks(*core.CurrentModel()).empty());
    EXPECT_TRUE(Marks(*core.OrigModel()).empty());
    EXPECT_EQ(core.RetainedNodeList().Count(), 0);
    EXPECT_NE(core.ModelState() & KELCore::kAutoCutSurfNotRetained, 0);
}

TEST(RetainedMarks, AModelTheReconstructionCannotTakeLeavesNoHalfBuiltReconstruction)
{
    RetainCore setup;
    KELCore& core = setup.core;
    KelTest::ModelsOf(core).geomRecon = std::make_unique<GeomRecon>();
    KelTest::ModelsOf(core).model->nodes.Remove(8);   // an element now names a node without coordinates
    EXPECT_THROW(core.SetRetainedNodes({}, Ids({1})), GeomRecon::UnknownNodeId);
    EXPECT_EQ(core.ModelRecon(), nullptr);
    EXPECT_EQ(Marks(*core.CurrentModel()), Yes({1}));   // the marks and the list are set all the same
    EXPECT_EQ(core.RetainedNodeList().Count(), 1);
}

TEST(RetainedMarks, WithoutBothModelsNothingChanges)
{
    for (const bool current : {false, true}) {
        SCOPED_TRACE(current ? "no uncracked model" : "no current model");
        RetainCore setup;
        KELCore& core = setup.core;
        KelTest::ModelsOf(core).retainedNodes = Ids({1});
        core.ApplyRetainedMarks(*KelTest::ModelsOf(core).model, true);
        core.ApplyRetainedMarks(*KelTest::ModelsOf(core).origModel, true);
        if (current) KelTest::ModelsOf(core).origModel.reset();
        else KelTest::ModelsOf(core).model.reset();
        core.SetRetainedNodes(Ids({1}), Ids({2}));
        EXPECT_EQ(std::vector<int>(core.RetainedNodeList().begin(), core.RetainedNodeList().end()), std::vector<int>{1});
        const FemModel& left = current ? *core.CurrentModel() : *core.OrigModel();
        EXPECT_EQ(Marks(left), Yes({1}));
        EXPECT_EQ(core.ModelRecon(), nullptr);
    }
}

TEST(RetainedMarks, TheQueryListsEveryNodeWithARetainValueInNodeTableOrder)
{
    FemModel model;
    for (const int id : {7, 3, 9, 1, 5}) model.AddNode(id, KTools::Vec3D(double(id), 0.0, 0.0), 0);
    FemModel::SetStringValue(model.FindNode(9)->values.Ensure(), "Retain", "yes");
    FemModel::SetStringValue(model.FindNode(3)->values.Ensure(), "Retain", "no");   // the name counts
    FemModel::SetIntValue(model.FindNode(5)->values.Ensure(), "Front_node", 1);     // a table, no mark
    FemModel::SetStringValue(model.FindNode(1)->values.Ensure(), "Retain", "");
    std::vector<int> order;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Key() != 7 && it.Key() != 5) order.push_back(it.Key());
    KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>(model);
    const List<int> first = core.GetRetainedNodeIds();
    EXPECT_EQ(std::vector<int>(first.begin(), first.end()), order);
    const List<int> second = core.GetRetainedNodeIds();
    EXPECT_EQ(std::vector<int>(second.begin(), second.end()), order);

    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    EXPECT_EQ(core.GetRetainedNodeIds().Count(), 0);
}

}  // namespace

namespace {

// The nodes on the outline of the loaded faces: a block [0, 3] x [0, 2] x [0, 1] of twenty-node
// bricks (3 x 2 x 1), each case one condition on the four top faces over [0, 2] x [0, 2]. Of
// the square's sides three lie on the block's own edges, which the reconstruction keeps; the
// outline to hold is the side x = 2 inside the flat top: its five nodes (corners and
// mid-sides), none on the inner edges (x = 1 and y = 1), none on the block's edges, none off
// the square.
TEST(SurfaceLoadBorders, TheOutlineOfEachSurfaceLoadAndNothingElse)
{
    using BC = FemModel::BoundCond;
    struct Case {
        const char* what;
        int type;
        int targetKind;
        bool outline;   // whether the outline is expected
        bool twoSets = false;   // a surface of two face sets, one per row of faces (as a deck
                                // names faces S1, S2, ... of element sets, a set for each line)
    };
    const Case cases[] = {
        {"uniform pressure on a face set", BC::kPress, BC::kTargetSurfSet, true},
        {"face values on a face set", BC::kPressTable, BC::kTargetSurfSet, true},
        {"traction on a face set", BC::kTract, BC::kTargetSurfSet, true},
        {"node values on the faces' nodes", BC::kPressTable, BC::kTargetNodeSet, true},
        {"pressure on a surface of the face set", BC::kPress, BC::kTargetSurface, true},
        {"pressure on a surface of two face sets", BC::kPress, BC::kTargetSurface, true, true},
        {"a support on the faces' nodes", BC::kDisp, BC::kTargetNodeSet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0, 0, 0}, {3, 2, 1}, 3, 2, 1, FemModel::kBrick20);
        // Elements 1, 2 (y in [0, 1]) and 4, 5 (y in [1, 2]) lie under x in [0, 2]; their top
        // faces (every node at z = 1).
        FemModel::IdSet* faces = model.NewSurfSet("TOP");
        KTools::FemModelTools tools(&model);
        for (const int e : {1, 2, 4, 5})
            for (int f = 0; f < 6; ++f) {
                bool top = true;
                for (const int n : tools.GetFaceNodes(FemModel::FaceKey(e, f)).nodes)
                    top = top && std::abs(model.FindNode(n)->position.z - 1.0) < 1e-12;
                if (top) faces->AddId(FemModel::FaceKey(e, f));
            }
        ASSERT_EQ(faces->Count(), 4);
        FemModel::IdSet* nodes = model.GetOrAddNodeSet("TOP_NODES");
        std::vector<int> squareNodes;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const int id = mesher.NodeAt({0.5 * i, 0.5 * j, 1.0});
                if (id > 0) nodes->AddId(id);
            }
        int target = faces->id;
        if (c.targetKind == BC::kTargetNodeSet) target = nodes->id;
        if (c.targetKind == BC::kTargetSurface) {
            FemModel::Surface* surface = model.NewSurface("TOP_SURFACE", 0);
            if (c.twoSets) {
                FemModel::IdSet* front = model.NewSurfSet("TOP_Y0");
                FemModel::IdSet* back = model.NewSurfSet("TOP_Y1");
                KTools::List<int> keys;
                faces->GetIds(keys, true);
                for (const int key : keys) (FemModel::FaceKeyElemId(key) <= 2 ? front : back)->AddId(key);
                ASSERT_EQ(front->Count(), 2);
                surface->AddSetIds(Ids({front->id, back->id}));
            } else {
                surface->AddSetIds(Ids({faces->id}));
            }
            target = surface->id;
        }
        model.AddBoundCond(c.type, c.targetKind, target);
        std::vector<int> expected;
        if (c.outline)
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; j <= 4; ++j)
                    if (i == 4) expected.push_back(mesher.NodeAt({0.5 * i, 0.5 * j, 1.0}));
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(std::count(expected.begin(), expected.end(), 0), 0);
        const KTools::Vec3D none(1, 1, 1);   // an empty box: lo above hi
        const List<int> border = KELCore::SurfaceLoadBorderNodes(model, none, KTools::Vec3D(0, 0, 0));
        EXPECT_EQ(std::vector<int>(border.begin(), border.end()), expected);

        // Marked for one remesh and taken off again; a node the user retained keeps its mark.
        if (!c.outline) continue;
        FemModel::SetStringValue(model.FindNode(expected[0])->values.Ensure(), "Retain", "user");
        const List<int> marked = KELCore::MarkSurfaceLoadBorders(model, none, KTools::Vec3D(0, 0, 0));
        EXPECT_EQ(marked.Count(), static_cast<int>(expected.size()) - 1);
        EXPECT_EQ(Marks(model).size(), expected.size());
        KELCore::UnmarkSurfaceLoadBorders(model, marked);
        EXPECT_EQ(Marks(model), (std::map<int, std::string>{{expected[0], "user"}}));
        // Where a flaw may cut the surface the faces keep nothing: a box reaching into the two
        // faces over x in [0, 1] leaves the outline's nodes at x > 1 alone (all five, less the
        // one the user retained, which has its mark); one reaching into the faces over x in
        // [1, 2] leaves none.
        const List<int> outside = KELCore::MarkSurfaceLoadBorders(model, KTools::Vec3D(0.2, 0.2, 0.5), KTools::Vec3D(0.4, 1.8, 1.5));
        EXPECT_EQ(outside.Count(), 4);
        for (const int id : outside) EXPECT_GT(model.FindNode(id)->position.x, 1.0);
        KELCore::UnmarkSurfaceLoadBorders(model, outside);
        EXPECT_EQ(KELCore::MarkSurfaceLoadBorders(model, KTools::Vec3D(1.2, 0.2, 0.5), KTools::Vec3D(1.4, 1.8, 1.5)).Count(), 0);
    }
}

// The border of an element surface a tie, a contact pair or a coupling names, on the block of
// the case above (the four top faces over [0, 2] x [0, 2]): all of it but the sides on the
// block's own edges, where the faces turn by more than the reconstruction's kink angle and the
// reconstruction keeps the line itself (held there, its nodes would only crowd the remesh; a
// cylinder's faceting, which turns by less, is held: the border decides what is tied), and also
// where a pressure on the whole top reaching into the flaw's box leaves its own nodes free; of a
// surface reaching into the box itself only the edges off its faces there.
TEST(SurfaceLoadBorders, TheWholeBorderOfATiedContactOrCoupledSurface)
{
    enum class Kind { kTie, kContactPair, kCoupling };
    const std::pair<const char*, Kind> cases[] = {
        {"a tie", Kind::kTie}, {"a contact pair", Kind::kContactPair}, {"a coupling", Kind::kCoupling}};
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0, 0, 0}, {3, 2, 1}, 3, 2, 1, FemModel::kBrick20);
        KTools::FemModelTools tools(&model);
        // The top faces of elements 1, 2, 4, 5 (under x in [0, 2]) in the surface; those of all
        // six under the pressure.
        FemModel::IdSet* faces = model.NewSurfSet("HELD_FACES");
        FemModel::IdSet* loaded = model.NewSurfSet("TOP");
        for (int e = 1; e <= 6; ++e)
            for (int f = 0; f < 6; ++f) {
                bool top = true;
                for (const int n : tools.GetFaceNodes(FemModel::FaceKey(e, f)).nodes)
                    top = top && std::abs(model.FindNode(n)->position.z - 1.0) < 1e-12;
                if (!top) continue;
                loaded->AddId(FemModel::FaceKey(e, f));
                if (e != 3 && e != 6) faces->AddId(FemModel::FaceKey(e, f));
            }
        ASSERT_EQ(faces->Count(), 4);
        ASSERT_EQ(loaded->Count(), 6);
        FemModel::Surface* surface = model.NewSurface("HELD", FemModel::Surface::kElementBased);
        surface->AddSetIds(Ids({faces->id}));
        switch (kind) {
        case Kind::kTie: {
            FemModel::Tie tie;
            tie.name = "GLUE";
            tie.mainSurfaces.Append("HELD");
            tie.mateSurfaces.Append("OTHER");
            model.SetTie(tie);
            break;
        }
        case Kind::kContactPair:
            model.SetContactPair("PAIR", KTools::String("HELD"), KTools::String("OTHER"));
            break;
        case Kind::kCoupling: {
            FemModel::Coupling coupling;
            coupling.name = "CK";
            coupling.surface = "HELD";
            model.AddCouplingRecord(1, coupling);
            break;
        }
        }
        model.AddBoundCond(FemModel::BoundCond::kPress, FemModel::BoundCond::kTargetSurfSet, loaded->id);
        // The square's rim off the block's edges x = 0, y = 0 and y = 2: the side x = 2 across
        // the top (its five nodes of the half-cell grid).
        std::vector<int> side;
        for (int j = 0; j <= 4; ++j) side.push_back(mesher.NodeAt({2.0, 0.5 * j, 1.0}));
        std::sort(side.begin(), side.end());
        ASSERT_EQ(std::count(side.begin(), side.end(), 0), 0);
        const KTools::Vec3D none(1, 1, 1);   // an empty box: lo above hi
        const List<int> border = KELCore::SurfaceLoadBorderNodes(model, none, KTools::Vec3D(0, 0, 0));
        EXPECT_EQ(std::vector<int>(border.begin(), border.end()), side);
        // A box in the loaded faces over x in [2, 3] alone: the side stays whole.
        const List<int> besideTheBox =
            KELCore::SurfaceLoadBorderNodes(model, KTools::Vec3D(2.6, 0.2, 0.5), KTools::Vec3D(2.8, 1.8, 1.5));
        EXPECT_EQ(std::vector<int>(besideTheBox.begin(), besideTheBox.end()), side);
        // A box in the surface's faces over x in [0, 1]: the edges of those faces go; the side
        // x = 2 is off them and stays.
        const List<int> inTheBox =
            KELCore::SurfaceLoadBorderNodes(model, KTools::Vec3D(0.2, 0.2, 0.5), KTools::Vec3D(0.4, 1.8, 1.5));
        EXPECT_EQ(std::vector<int>(inTheBox.begin(), inTheBox.end()), side);
    }
}

// The nodes of point loads and point supports are kept by the remesh with the exterior faces
// round them, on an edge or corner of the body too; those of whole faces or edges of a support
// travel with those, while a load keeps every node it names: a table of conditions on a
// block of twenty-node bricks 3 x 2 x 1 (cells of 1 mm), the nodes expected given by the faces'
// places.
TEST(PointConditionNodes, TheFacesRoundTheNodesConditionsActOnOneByOne)
{
    using BC = FemModel::BoundCond;
    using KTools::Vec3D;
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {3, 2, 1}, 3, 2, 1, FemModel::kBrick20);
    const int corner = mesher.NodeAt({3, 2, 1});   // a corner of the block, on faces of three planes
    const int onEdge = mesher.NodeAt({2, 0, 0});   // a corner of the cells on the block's edge y = z = 0
    const int mid = mesher.NodeAt({1.5, 1, 0});    // a mid-side node inside the bottom: two faces
    const int inner = mesher.NodeAt({1, 1, 0});    // a corner inside the bottom: four
    const int deep = mesher.NodeAt({1, 1, 0.5});   // a mid-side node inside the body: none
    ASSERT_GT(corner * onEdge * mid * inner * deep, 0);
    const auto in = [](double v, double lo, double hi) { return v >= lo - 1e-12 && v <= hi + 1e-12; };
    const auto on = [](double v, double at) { return std::abs(v - at) < 1e-12; };
    using Where = std::function<bool(const Vec3D&)>;
    const Where atMid = [&](const Vec3D& p) { return on(p.z, 0) && in(p.x, 1, 2) && in(p.y, 0, 2); };
    const Where atInner = [&](const Vec3D& p) { return on(p.z, 0) && in(p.x, 0, 2) && in(p.y, 0, 2); };
    const Where nowhere = [](const Vec3D&) { return false; };
    // The three faces of the cell at the block's corner (3, 2, 1).
    const Where atCorner = [&](const Vec3D& p) {
        return (on(p.z, 1) && in(p.x, 2, 3) && in(p.y, 1, 2)) || (on(p.x, 3) && in(p.y, 1, 2) && in(p.z, 0, 1)) ||
               (on(p.y, 2) && in(p.x, 2, 3) && in(p.z, 0, 1));
    };
    // The bottom's and the front's faces of the two cells round (2, 0, 0).
    const Where atEdge = [&](const Vec3D& p) {
        return in(p.x, 1, 3) && ((on(p.z, 0) && in(p.y, 0, 1)) || (on(p.y, 0) && in(p.z, 0, 1)));
    };
    // The top face of element 1 (every node at z = 1 over x, y in [0, 1]).
    std::vector<int> faceNodes;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (on(p.z, 1) && p.x <= 1.0 + 1e-12 && p.y <= 1.0 + 1e-12) faceNodes.push_back(it.Key());
    }
    ASSERT_EQ(faceNodes.size(), 8u);
    // The bottom's edge y = 0, z = 0 with its mid-side nodes.
    std::vector<int> edgeNodes;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (on(it.Value().position.y, 0) && on(it.Value().position.z, 0)) edgeNodes.push_back(it.Key());
    ASSERT_EQ(edgeNodes.size(), 7u);
    std::vector<int> faceAndStray = faceNodes;
    faceAndStray.push_back(mid);
    struct Case {
        const char* what;
        int type;
        bool single;                  // on the node `mid` itself, else on a node set
        std::vector<int> setNodes;
        Where expected;
        Where besideABox;   // with the flaw's box [-0.5, 0.5]^3, which a face round `inner` reaches
        int every = 0;      // the set holds every node of the block (1), every one but `deep` (2)
    };
    const Case cases[] = {
        {"a force on a single node", BC::kForce, true, {}, atMid, atMid},
        {"a moment on a single node", BC::kMoment, true, {}, atMid, atMid},
        {"a support on a single node", BC::kDisp, true, {}, atMid, atMid},
        {"forces per node on a set of loose nodes", BC::kForceTable, false, {corner, mid, inner, deep},
         [&](const Vec3D& p) { return atMid(p) || atInner(p) || atCorner(p); },
         [&](const Vec3D& p) { return atMid(p) || atCorner(p); }},
        {"a support on a face and a stray node of one set", BC::kDisp, false, faceAndStray, atMid, atMid},
        {"a support on a corner of the block", BC::kDisp, false, {corner}, atCorner, atCorner},
        {"a support on a whole face", BC::kDispTable, false, faceNodes, nowhere, nowhere},
        // Forces on every node of a face keep their nodes as points do: the faces round them,
        // the top's four cells round (1, 1, 1) and the front's and the left's two; beside the
        // box, whose nodes the front and left faces of the first cell hold, the top's alone.
        {"forces on every node of a whole face", BC::kForceTable, false, faceNodes,
         [&](const Vec3D& p) {
             return (on(p.z, 1) && in(p.x, 0, 2)) || (on(p.y, 0) && in(p.x, 0, 2)) || (on(p.x, 0) && in(p.y, 0, 2));
         },
         [&](const Vec3D& p) { return on(p.z, 1) && in(p.x, 0, 2) && in(p.y, 0, 2); }},
        {"a support along a whole edge", BC::kDisp, false, edgeNodes, nowhere, nowhere},
        {"a support on one node of an edge of the block", BC::kDisp, false, {onEdge}, atEdge, atEdge},
        {"a force on a node inside the body", BC::kForceTable, false, {deep}, nowhere, nowhere},
        {"a pressure on loose nodes", BC::kPress, false, {corner, mid}, nowhere, nowhere},
        {"a temperature on a single node", BC::kTemp, true, {}, nowhere, nowhere},
        // Every face of the body is a whole face of the set: no node is a point.
        {"a support on a set of every node", BC::kDisp, false, {}, nowhere, nowhere, 1},
        {"forces on a set of every node", BC::kForceTable, false, {}, nowhere, nowhere, 1},
        {"a support on every node but one inside the body", BC::kDisp, false, {}, nowhere, nowhere, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel copy;
        KelTest::BlockMesher(copy).AddBlock({0, 0, 0}, {3, 2, 1}, 3, 2, 1, FemModel::kBrick20);
        int target = mid;
        if (!c.single) {
            FemModel::IdSet* set = copy.GetOrAddNodeSet("POINTS");
            for (const int id : c.setNodes) set->AddId(id);
            for (auto it = copy.nodes.Begin(); it.Valid() && c.every > 0; it.Next())
                if (c.every == 1 || it.Key() != deep) set->AddId(it.Key());
            target = set->id;
        }
        copy.AddBoundCond(c.type, c.single ? BC::kTargetNode : BC::kTargetNodeSet, target);
        const auto nodesWhere = [&](const Where& where) {
            std::vector<int> ids;
            for (auto it = copy.nodes.Begin(); it.Valid(); it.Next())
                if (where(it.Value().position)) ids.push_back(it.Key());
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        const std::vector<int> expected = nodesWhere(c.expected);
        const Vec3D none(1e9, 1e9, 1e9);   // a box far off
        const List<int> points = KELCore::PointConditionNodes(copy, none, none);
        EXPECT_EQ(std::vector<int>(points.begin(), points.end()), expected);
        const List<int> beside = KELCore::PointConditionNodes(copy, Vec3D(-0.5, -0.5, -0.5), Vec3D(0.5, 0.5, 0.5));
        EXPECT_EQ(std::vector<int>(beside.begin(), beside.end()), nodesWhere(c.besideABox));
        // None when the box holds the block; marked for one remesh and taken off again.
        const List<int> cleared = KELCore::PointConditionNodes(copy, Vec3D(-1, -1, -1), Vec3D(4, 3, 2));
        EXPECT_EQ(cleared.Count(), 0);
        const List<int> marked = KELCore::MarkPointConditionNodes(copy, none, none);
        EXPECT_EQ(Marks(copy), Yes(expected));
        KELCore::UnmarkSurfaceLoadBorders(copy, marked);
        EXPECT_TRUE(Marks(copy).empty());
    }
}

}  // namespace
