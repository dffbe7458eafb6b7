// The mapping of supports and loads onto a new model, and the crack-plane normal it gives the
// surface mapping of a symmetry crack.
#include "core/app/insert/bc_mapping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/nodal_load_resultant.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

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
            KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
            auto block = Block();
            KelTest::ModelsOf(core).model->nodes = block->nodes;
            KelTest::ModelsOf(core).model->elems = block->elems;
            if (copy) KelTest::ModelsOf(core).origModel = std::move(block);
            if (queries) KelTest::ModelsOf(core).origModelQueries = std::make_unique<KTools::MeshTools>(*Block());
            core.MapBoundaryConditions(false);
            EXPECT_EQ(core.CurrentModel()->nodeSets.Count(), 0);
            EXPECT_EQ(core.CurrentModel()->boundConds.Count(), 0);
        }
}

// The bare mesh of the block gets the block's supports back by location: the rollers' set
// BOTTOM is every node at z = -10 and the conditions come along.
TEST(MapBoundaryConditions, CarriesTheSupportsOntoTheNewMesh)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).origModel = Block();
    KelTest::ModelsOf(core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(core).origModel);
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    KelTest::ModelsOf(core).model->nodes = KelTest::ModelsOf(core).origModel->nodes;
    KelTest::ModelsOf(core).model->elems = KelTest::ModelsOf(core).origModel->elems;
    core.MapBoundaryConditions(false);
    const FemModel::IdSet* bottom = core.CurrentModel()->FindNodeSet("BOTTOM");
    ASSERT_NE(bottom, nullptr);
    std::set<int> atBottom;
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next())
        if (std::abs(it.Value().position.z + 10.0) < 1e-9) atBottom.insert(it.Key());
    EXPECT_EQ(Ids(*bottom), atBottom);
    EXPECT_EQ(core.CurrentModel()->boundConds.Count(), core.OrigModel()->boundConds.Count());
    EXPECT_NE(core.CurrentModel()->FindNodeSet(FemModel::kAllNodesSetName), nullptr);
}

// The load check told to warn instead of stopping, for the life of the object.
struct LoadCheckWarnsOnly {
    LoadCheckWarnsOnly()
    {
        KTools::Settings::Instance().WriteString(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey, "1");
    }
    ~LoadCheckWarnsOnly()
    {
        KTools::Settings::Instance().RemoveEntry(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey);
    }
};

}  // namespace

namespace {

// Concentrated loads through the core's insertion: the demo block with 1 N on a corner node and
// on a mid-side node of its top face and on a node inside it, a penny put in at its centre (the
// block is meshed again, no new node need stand at the old mid-side or inside nodes): the
// cracked model's nodal loads have the block's resultant force and moment, summed from each
// model's nodes and values.
TEST(MapBoundaryConditions, ConcentratedLoadsKeepTheirResultantThroughAnInsertion)
{
    KelTest::InTempDir here("kel_bc_mapping_loads");
    auto block = Block();
    const auto nodeAt = [&](const Vec3D& p) {
        for (auto it = block->nodes.Begin(); it.Valid(); it.Next())
            if ((it.Value().position - p).Length() < 1e-9) return it.Key();
        return 0;
    };
    const int corner = nodeAt(Vec3D(10, 10, 10));
    const int midSide = nodeAt(Vec3D(7.5, 5, 10));
    const int inside = nodeAt(Vec3D(0, 0, 5));
    ASSERT_NE(corner, 0);
    ASSERT_NE(midSide, 0);
    ASSERT_NE(inside, 0);
    std::string deck = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    const size_t end = deck.find("*END STEP");
    ASSERT_NE(end, std::string::npos);
    deck.insert(end, "*CLOAD\n" + std::to_string(corner) + ", 1, 1.\n" + std::to_string(midSide) + ", 2, 1.\n" +
                         std::to_string(inside) + ", 3, 1.\n");
    std::ofstream("loaded.inp", std::ios::binary) << deck;

    auto core = std::make_unique<KCore::KELCore>();
    auto loaded = std::make_unique<FemModel>();
    ASSERT_TRUE(ReadAbaqusModel(*loaded, "loaded.inp", 0, 0, false));
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*loaded);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(loaded);
    KelTest::SetModelType(*core, 4);
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, params);
    ASSERT_TRUE(penny);
    penny->template_params.radii = params.radii;
    ASSERT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));

    const KelTest::NodalLoadResultant a = KelTest::NodalLoadResultantOf(*core->OrigModel());
    const KelTest::NodalLoadResultant b = KelTest::NodalLoadResultantOf(*core->CurrentModel());
    EXPECT_EQ(b.missing, "");
    EXPECT_NEAR(a.force.x, 1.0, 1e-12);
    EXPECT_NEAR(a.force.y, 1.0, 1e-12);
    EXPECT_NEAR(a.force.z, 1.0, 1e-12);
    EXPECT_LT((b.force - a.force).Length(), 1e-9);
    EXPECT_LT((b.moment - a.moment).Length(), 1e-9 * a.moment.Length())
        << "moment (" << a.moment.x << ", " << a.moment.y << ", " << a.moment.z << ") -> (" << b.moment.x << ", "
        << b.moment.y << ", " << b.moment.z << ")";
}

// The demo block's pressed top face z = 10 (the surface TOP, faces TOPEL) with a penny of radius
// 0.1 just 0.2 under it, its templates of 0.025: the crack's faces lie within the reach the
// mapping searches old faces in, and those at the front's nodes (which keep what they match)
// lie wholly over the top face. Told only to warn of a changed load, so that what the mapping
// gave is seen whatever the check says: every face of the cracked model's TOPEL lies on the plane
// z = 10, and together they cover the block's 20 x 20 top.
TEST(MapBoundaryConditions, NoFaceOfACrackJustUnderAPressedFaceTakesItsPressure)
{
    const LoadCheckWarnsOnly warnOnly;
    KelTest::InTempDir here("kel_bc_mapping_shallow");
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::ModelsOf(*core).origModel = Block();
    KelTest::ModelsOf(*core).origModelQueries =
        std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = Block();
    KelTest::SetModelType(*core, 4);
    TemplateParams params;
    params.radii = {0.025};
    const auto penny = ParametricFlaw::CreateCrack(3, {0.1, 0.1}, params);
    ASSERT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> placed(penny->Transformed(identity, Vec3D(0.0, 0.0, 9.8)));
    ASSERT_TRUE(core->InsertAndMeshFlaw(*placed, nullptr));

    FemModel* cracked = KelTest::ModelsOf(*core).model.get();
    const int* id = cracked->surfSetNames.Lookup("TOPEL");
    ASSERT_NE(id, nullptr);
    KTools::List<int> keys;
    cracked->surfSets.Lookup(*id)->GetIds(keys, true);
    ASSERT_GT(keys.Count(), 0);
    const KTools::FemModelTools tools(cracked);
    double area = 0.0;
    for (const int key : keys) {
        const KTools::FemModelTools::FaceInfo face = tools.GetFacePoints(key);
        ASSERT_GE(face.coords.Count(), face.numCorners) << key;
        for (int k = 0; k < face.coords.Count(); ++k)
            EXPECT_NEAR(face.coords[k].z, 10.0, 1e-9) << "face " << key << " node " << face.nodes[k];
        for (int k = 1; k + 1 < face.numCorners; ++k)
            area += 0.5 * (face.coords[k] - face.coords[0]).Cross(face.coords[k + 1] - face.coords[0]).Length();
    }
    EXPECT_NEAR(area, 400.0, 1e-9 * 400.0);
}

}  // namespace

namespace {

using BC = FemModel::BoundCond;

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The box [0, 2] x [0, 1] x [0, 1] in 2 x 1 x 1 twenty-node bricks: a pressure of 1 on the face
// x = 0 (SMALL), one of 1e5 on the face x = 2 (LARGE) and the temperature 20 + 5x on every node
// (HEAT), all in load step 1.
std::unique_ptr<FemModel> LoadedBox()
{
    auto model = std::make_unique<FemModel>();
    KelTest::BlockMesher mesher(*model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick20);
    auto faces = [&](const char* name, double x, double p) {
        FemModel::IdSet* nodes = model->GetOrAddNodeSet((std::string(name) + "_NODES").c_str());
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
            if (std::abs(it.Value().position.x - x) < 1e-9) nodes->AddId(it.Key());
        FemModel::IdSet* set = model->NewSurfSet(name);
        set->AddKeys(model->FindFacesOfNodeSet(*nodes));
        BC* bc = model->AddBoundCond(BC::kPressTable, BC::kTargetSurfSet, set->id);
        bc->value[0] = -p;
        model->loadSteps[0].conditionIds.Append(bc->id);
        model->loadSteps[0].conditionScales.Append(1.0);
    };
    faces("SMALL", 0.0, 1.0);
    faces("LARGE", 2.0, 1e5);
    FemModel::IdSet* heat = model->GetOrAddNodeSet("HEAT");
    KTools::Dict<int, double> table;
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) {
        heat->AddId(it.Key());
        table.Insert(it.Key(), 20.0 + 5.0 * it.Value().position.x);
    }
    heat->valueTables.Append(table);
    BC* bc = model->AddBoundCond(BC::kTempTable, BC::kTargetNodeSet, heat->id);
    bc->hasTable = 1;
    bc->tableIndex = 0;
    model->loadSteps[0].conditionIds.Append(bc->id);
    model->loadSteps[0].conditionScales.Append(1.0);
    return model;
}

// A thousandth of the small pressure lost beside the large one, and one node half a degree
// warmer: each is one error line that names the load, its kind, the cause and the ways on; the
// insertion stops on the first, counting the other. Told to warn only, the same lines are
// warnings and nothing stops.
TEST(CheckLoadBalance, EachLossIsOneLineWithItsCauseAndTheWaysOn)
{
    const auto uncracked = LoadedBox();
    auto cracked = LoadedBox();
    cracked->loadSteps[0].conditionScales[0] = 0.999;
    *cracked->FindNodeSet("HEAT")->valueTables[0].Lookup(1) += 0.5;
    const std::string ways = "ways on: keep the loaded or held nodes with a retained-nodes file, move the flaw box";
    const std::string setting = "or set load_balance_warn_only=1 in section kel_meshing to go on with a warning";
    {
        KelTest::LogCapture log;
        try {
            KCore::CheckLoadBalance(*uncracked, *cracked, nullptr, 0.0);
            ADD_FAILURE() << "a lost thousandth of a load accepted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, KCore::kLoadBalance);
            const std::string message = e.message.CStr();
            EXPECT_EQ(message.rfind("model data: surface load on SMALL: force (1, 0, 0) -> (0.999, 0, 0)", 0), 0u)
                << message;
            // The step's scale changed the pressure on every face: the first node says so.
            EXPECT_NE(message.find("; the pressure at node 1 of the cracked model's face "), std::string::npos) << message;
            EXPECT_NE(message.find(" at (0, 0, 0) is -0.999 where the old faces have -1; " + ways), std::string::npos)
                << message;
            EXPECT_NE(message.find(setting + " (and 1 more loads, each in the log)"), std::string::npos) << message;
        }
        const std::string text = log.Text();
        EXPECT_EQ(CountOf(text, "ERROR : "), 2) << text;
        EXPECT_EQ(CountOf(text, "LARGE"), 0) << text;
        EXPECT_NE(text.find("model data: temperature on HEAT: node 1 at (0, 0, 0), 20 -> 20.5; ways on: move the "
                            "flaw box"),
                  std::string::npos)
            << text;
    }
    const LoadCheckWarnsOnly warnOnly;
    KelTest::LogCapture log;
    KCore::CheckLoadBalance(*uncracked, *cracked, nullptr, 0.0);
    // The warnings say the insertion goes on as asked, not to give the setting already given.
    EXPECT_EQ(log.WarningsContaining("; going on with a warning, as load_balance_warn_only=1 in section kel_meshing asks"), 2)
        << log.Text();
    EXPECT_EQ(log.WarningsContaining("to go on with a warning"), 0) << log.Text();
    EXPECT_EQ(log.WarningsContaining(ways), 1) << log.Text();
}

// Gravity on a body whose volume the remesh changed (2 -> 2.02: a curved face re-faceted, here a
// thicker box): the error names the two volumes as the cause and offers only the setting, since
// no retained node or box away from the load keeps a load on every element.
TEST(CheckLoadBalance, ABodyLoadOnAChangedVolumeSaysSoAndOffersOnlyTheSetting)
{
    auto box = [](double thickness) {
        auto model = std::make_unique<FemModel>();
        KelTest::BlockMesher mesher(*model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, thickness), 2, 1, 1, FemModel::kBrick20);
        FemModel::IdSet* all = model->AddElemSet(0, FemModel::kAllElemsSetName);
        for (auto it = model->elems.Begin(); it.Valid(); it.Next()) all->AddId(it.Key());
        BC* g = model->AddBoundCond(BC::kAccel, BC::kTargetElemSet, 0);
        g->value[0] = 9.81;
        g->value[3] = -1.0;
        model->loadSteps[0].conditionIds.Append(g->id);
        model->loadSteps[0].conditionScales.Append(1.0);
        return model;
    };
    const auto uncracked = box(1.0);
    const auto cracked = box(1.01);
    KelTest::LogCapture log;
    try {
        KCore::CheckLoadBalance(*uncracked, *cracked, nullptr, 0.0);
        ADD_FAILURE() << "a changed weight accepted";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, KCore::kLoadBalance);
        const std::string message = e.message.CStr();
        EXPECT_NE(message.find("body load on all_elements"), std::string::npos) << message;
        EXPECT_NE(message.find("the volume of the elements it weighs changed from 2 to 2.02 (+1 %)"), std::string::npos)
            << message;
        EXPECT_NE(message.find("; ways on: set load_balance_warn_only=1 in section kel_meshing"), std::string::npos)
            << message;
        EXPECT_EQ(message.find("retained-nodes"), std::string::npos) << message;
        EXPECT_EQ(message.find("flaw box"), std::string::npos) << message;
    }
}

// The same loads and temperatures pass without a word beyond the step's balance line.
TEST(CheckLoadBalance, TheSameLoadsAndTemperaturesPass)
{
    const auto uncracked = LoadedBox();
    const auto cracked = LoadedBox();
    KelTest::LogCapture log;
    KCore::CheckLoadBalance(*uncracked, *cracked, nullptr, 0.0);
    const std::string text = log.Text();
    EXPECT_EQ(CountOf(text, "ERROR : "), 0) << text;
    EXPECT_EQ(CountOf(text, "WARNING : "), 0) << text;
    EXPECT_NE(text.find("model data: force (-99999, 0, 0) -> (-99999, 0, 0)"), std::string::npos) << text;
}

}  // namespace

namespace {

// Moving the flaw's box is a way on only for a load or support it reaches: a patch beside the
// box, one 30 mm off it, one whose places are not known, and no box given.
TEST(LoadBalanceErrorLines, MovingTheFlawBoxIsOfferedOnlyForALoadItReaches)
{
    using KTools::LoadBalance;
    const KCore::FlawBox box{Vec3D(0, 0, 0), Vec3D(4, 4, 4)};
    struct Case {
        const char* what;
        Vec3D lo, hi;
        const KCore::FlawBox* flawBox;
        bool offered;
    };
    const Case cases[] = {
        {"a patch the box reaches into", Vec3D(3, 3, 3), Vec3D(10, 4, 10), &box, true},
        {"a patch 30 mm off the box", Vec3D(34, 0, 0), Vec3D(50, 4, 4), &box, false},
        {"places not known", Vec3D(1e300, 1e300, 1e300), Vec3D(-1e300, -1e300, -1e300), &box, true},
        {"no box given", Vec3D(34, 0, 0), Vec3D(50, 4, 4), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int kind : {static_cast<int>(LoadBalance::kSurface), -1}) {
            LoadBalance::Finding f;
            f.kind = kind;
            f.target = "PATCH";
            f.forceScale = f.momentScale = 1.0;
            f.cause = "the cracked model carries none of it";
            f.placesLo = c.lo;
            f.placesHi = c.hi;
            const std::string line = KCore::LoadBalanceErrorLine(f, c.flawBox).CStr();
            EXPECT_NE(line.find("; ways on: keep the loaded or held nodes with a retained-nodes file"), std::string::npos)
                << line;
            EXPECT_EQ(line.find("move the flaw box off the load") != std::string::npos, c.offered) << line;
        }
    }
}

// A deck's pressure lines on single element faces, each read as a load of its own, all lost
// where the flaw's region was meshed again: one line for them all, with their count, the first
// targets, the sums of their forces and the first one's cause; a set's load keeps its own line,
// and single faces of another step or kind are another load.
TEST(LoadBalanceErrorLines, SingleFacesOfOneStepAndKindAreOneLine)
{
    using KTools::LoadBalance;
    auto finding = [](int step, int kind, const char* target, double fx, int places) {
        LoadBalance::Finding f;
        f.step = step;
        f.kind = kind;
        f.target = target;
        f.forceBefore = Vec3D(fx, 0, 0);
        f.forceScale = 10.0;
        f.momentScale = 10.0;
        f.places = places;
        f.cause = "the cracked model carries none of it";
        return f;
    };
    KTools::List<LoadBalance::Finding> findings;
    findings.Append(finding(1, LoadBalance::kSurface, "face 101", 1.0, 1));
    findings.Append(finding(1, LoadBalance::kSurface, "SIDE", 7.0, 12));
    findings.Append(finding(1, LoadBalance::kSurface, "face 102", 2.0, 1));
    findings.Append(finding(1, LoadBalance::kConcentrated, "node 5", 5.0, 1));
    findings.Append(finding(1, LoadBalance::kSurface, "face 103", 3.0, 1));
    findings.Append(finding(2, LoadBalance::kSurface, "face 101", 4.0, 1));
    findings.Append(finding(1, LoadBalance::kSurface, "face 104", 4.0, 1));
    const KTools::List<KTools::String> lines = KCore::LoadBalanceErrorLines(findings);
    ASSERT_EQ(lines.Count(), 4);
    const std::string ways = "; ways on: keep the loaded or held nodes with a retained-nodes file";
    const std::string first = lines[0].CStr();
    EXPECT_EQ(first.rfind("model data: surface load on 4 single faces (face 101, face 102, face 103 and 1 more): "
                          "force (10, 0, 0) -> (0, 0, 0), moment (0, 0, 0) -> (0, 0, 0); the first, model data: "
                          "surface load on face 101: force (1, 0, 0) -> (0, 0, 0)",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("; the cracked model carries none of it" + ways), std::string::npos) << first;
    const char* alone[] = {"model data: surface load on SIDE: force (7, 0, 0)",
                           "model data: concentrated load on node 5: force (5, 0, 0)",
                           "load step 1: surface load on face 101: force (4, 0, 0)"};
    for (int i = 0; i < 3; ++i) {
        const std::string line = lines[i + 1].CStr();
        EXPECT_EQ(line.rfind(alone[i], 0), 0u) << line;
        EXPECT_NE(line.find(ways), std::string::npos) << line;
        EXPECT_EQ(line.find("single"), std::string::npos) << line;
    }
}

}  // namespace

namespace {

// One C3D8 brick whose step gives temperatures the model keeps only as text: `step` is the
// step's *TEMPERATURE block.
std::unique_ptr<FemModel> BrickWithTemperatures(const std::string& step)
{
    KelTest::WriteFile("brick.inp", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n"
                                    "7, 1, 1, 1\n8, 0, 1, 1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                    "*NSET, NSET=SIDE\n6, 7\n*STEP\n*STATIC\n" +
                                        step + "*END STEP\n");
    auto model = std::make_unique<FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*model, "brick.inp", 0, 0, false));
    return model;
}

// No line where `says` is null; otherwise one line naming both `says` and `where`.
void ExpectTheLoss(const KTools::List<KTools::String>& lines, const char* says, const char* where)
{
    if (says == nullptr) {
        EXPECT_EQ(lines.Count(), 0) << (lines.Count() > 0 ? lines[0].CStr() : "");
        return;
    }
    ASSERT_EQ(lines.Count(), 1);
    const std::string line = lines[0].CStr();
    EXPECT_NE(line.find(says), std::string::npos) << line;
    EXPECT_NE(line.find(where), std::string::npos) << line;
}

}  // namespace

// Temperatures kept as text travel with the node ids they name: the insertion stops naming them
// where those nodes do not stay at their places, and lets them pass where they all do. A field
// read from a results file by node number has none for the new nodes.
TEST(TextTemperatureLosses, KeptBlocksStopTheInsertionUnlessTheirNodesStay)
{
    KelTest::InTempDir here("kel_text_temperatures");
    // Values after the temperature (a shell's gradient) keep the block as text.
    const std::string kept = "*TEMPERATURE\n5, 20., 1.\nSIDE, 30., 2.\n";
    struct Case {
        const char* name;
        std::string step;
        int moved;          // a node the cracked model moves (0: none)
        const char* says;   // in the one line, or null for none
    };
    const Case cases[] = {
        {"every node named stays", kept, 0, nullptr},
        {"a node named by number moves", kept, 5, "its node 5 is not in the cracked model at its place"},
        {"a node of a set named moves", kept, 7, "its node 7 is not in the cracked model at its place"},
        {"a node named nowhere moves", kept, 1, nullptr},
        {"a field from a results file", "*TEMPERATURE, FILE=previous\n", 0, "is read by node number from a results file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FemModel> uncracked = BrickWithTemperatures(c.step);
        std::unique_ptr<FemModel> cracked = BrickWithTemperatures(c.step);
        if (c.moved > 0) cracked->nodes.Lookup(c.moved)->position += Vec3D(0.25, 0, 0);
        ExpectTheLoss(KCore::TextTemperatureLosses(*uncracked, *cracked), c.says, "load step 1: temperature");
    }
}

namespace {

// One CHEXA brick and one CQUAD4 plate on its top face whose temperatures are bulk-data cards
// the model keeps only as text: `cards`, after the plate's property (kept as text with it).
std::unique_ptr<FemModel> NastranBrickWithPlate(const std::string& cards)
{
    KelTest::WriteFile("brick.bdf", "SOL 101\nCEND\nTEMP(LOAD) = 7\nBEGIN BULK\n"
                                    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
                                    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
                                    "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\nPSOLID,1,1\nCQUAD4,2,2,5,6,7,8\nMAT1,1,210000.,,0.3\n"
                                    "TEMPD,7,20.\nPSHELL,2,1,0.1,1\n" + cards + "ENDDATA\n");
    auto model = std::make_unique<FemModel>();
    std::ifstream in("brick.bdf");
    EXPECT_TRUE(ReadNastranModel(in, *model, "brick.bdf", 0, 0));
    return model;
}

}  // namespace

// Bulk-data temperature cards kept as text name elements by id: the insertion stops naming such
// a card where one of its elements does not stay with its nodes at their places, and lets it
// pass where they all do; a card whose ids this check cannot read stops it always.
TEST(TextTemperatureLosses, KeptNastranCardsStopTheInsertionUnlessTheirElementsStay)
{
    KelTest::InTempDir here("kel_text_nastran_temperatures");
    const std::string tempp1 = "TEMPP1,7,2,50.,1.5\n";
    const std::string listed = "TEMPP1,7,1,50.,1.5\n,2,THRU,2\n";
    struct Case {
        const char* name;
        std::string cards;
        int moved;          // a node the cracked model moves (0: none)
        int dropped;        // an element the cracked model has not (0: none)
        const char* says;   // in the one line, or null for none
    };
    const Case cases[] = {
        {"every element named stays", tempp1, 0, 0, nullptr},
        {"a node of the named plate moves", tempp1, 7, 0, "its CQUAD4 2 is not in the cracked model as it was"},
        {"a node off the named plate moves", tempp1, 1, 0, nullptr},
        {"an element of a continuation's range is gone", listed, 0, 2,
         "its CQUAD4 2 is not in the cracked model as it was"},
        {"a card of another form", "TEMPAX,7,1,0,20.\n", 0, 0, "cannot be read from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FemModel> uncracked = NastranBrickWithPlate(c.cards);
        std::unique_ptr<FemModel> cracked = NastranBrickWithPlate(c.cards);
        if (c.moved > 0) cracked->nodes.Lookup(c.moved)->position += Vec3D(0.25, 0, 0);
        if (c.dropped > 0) {
            cracked->elems.Remove(c.dropped);
            cracked->otherElems.Remove(c.dropped);
        }
        ExpectTheLoss(KCore::TextTemperatureLosses(*uncracked, *cracked), c.says,
                      "bulk data: temperature card \"TEMP");
    }
}
