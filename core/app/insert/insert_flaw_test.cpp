// The flaw insertion through the core: a penny crack put into the demo block by the core's own
// mesher, checked against the circle it was cut from, the block's faces and the shoelace area of
// its front; a flaw that misses the block; the crack step the fronts open; the default step size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <cstdio>
#include <cstring>
#include <limits>

#include <stdlib.h>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/analysis_meta.hpp"
#include "ktools/fem/section.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "core/app/insert/bc_mapping.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kRadius = 2.0;  // the penny's radius, mm; the block is 20 mm across

using KelTest::InTempDir;

// A core holding the uncracked demo block as its current model and as the uncracked copy.
std::unique_ptr<KCore::KELCore> BlockCore()
{
    auto core = std::make_unique<KCore::KELCore>();
    auto block = std::make_unique<FemModel>();
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    EXPECT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*block);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(block);
    KelTest::SetModelType(*core, 4);
    return core;
}

// The catalogue's penny of radius `radius` in the plane z = 0, centred at `centre`, with front
// templates of a quarter of the radius.
std::unique_ptr<FlawGeometry> Penny(double radius, const Vec3D& centre)
{
    TemplateParams params;
    params.radii = {radius / 4.0};
    const auto penny = ParametricFlaw::CreateCrack(3, {radius, radius}, params);
    EXPECT_TRUE(penny);
    // The catalogue gives its cracks templates of its own size.
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(identity, centre));
}

std::set<int> Ids(const FemModel::IdSet& set)
{
    KTools::List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

// The face keys of every surface set of the surface `name`.
std::set<int> SurfaceKeys(const FemModel& model, const char* name)
{
    std::set<int> keys;
    const int* id = model.surfaceNames.Lookup(name);
    if (id == nullptr) return keys;
    for (const int setId : model.surfaces.Lookup(*id)->setIds) {
        const std::set<int> some = Ids(*model.surfSets.Lookup(setId));
        keys.insert(some.begin(), some.end());
    }
    return keys;
}

// Keys (element x 10 + face) of the element faces whose every node lies in the plane z = z0.
std::set<int> FacesInPlane(const FemModel& model, double z0)
{
    std::set<int> keys;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* elemClass = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, elemClass);
        if (elemClass == nullptr) continue;
        for (int f = 0; f < elemClass->NumFaces(); ++f) {
            bool inPlane = true;
            for (int k = 0; k < elemClass->NumFaceNodes(f) && inPlane; ++k) {
                const int node = it.Value().nodes[elemClass->FaceNodes(f)[k]];
                inPlane = std::abs(model.nodes.Lookup(node)->position.z - z0) < 1e-9;
            }
            if (inPlane) keys.insert(10 * it.Key() + f);
        }
    }
    return keys;
}

// The front node list of the model's only front as a closed loop without its repeated end:
// corner, mid-side, corner, ..., mid-side (the last joins the first corner).
std::vector<Vec3D> FrontLoop(const FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    EXPECT_EQ(fronts.Count(), 1);
    std::vector<Vec3D> loop;
    if (fronts.Count() != 1) return loop;
    for (const int id : fronts[0]) loop.push_back(model.nodes.Lookup(id)->position);
    if (loop.size() > 1 && fronts[0][0] == fronts[0][fronts[0].Count() - 1]) loop.pop_back();
    return loop;
}

// Records what the insertion tells its status handler; cancels at the first stage report when
// asked to.
struct Recorder : KCore::KELCoreStatusHandler {
    bool cancel = false;
    std::vector<std::string> calls;
    void Stage(int stage, int) override
    {
        calls.push_back("stage " + std::to_string(stage));
        if (cancel) throw KCore::KELCore::CancelException();
    }
    void Show() override { calls.push_back("show"); }
    void Hide() override { calls.push_back("hide"); }
    void ResetStages(const FlawGeometry&) override { calls.push_back("reset"); }
    void Note(const KTools::String& line) override { calls.push_back(std::string("note ") + line.CStr()); }
};

class PennyInsertion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InTempDir here("kel_insert_flaw");
        core_ = BlockCore().release();
        // Results of the uncracked block and the state bits derived from them.
        KelTest::ModelsOf(*core_).results = std::make_unique<KTools::FemResults>();
        KelTest::SetModelState(*core_, 0x10 | 0x40 | 0x100);
        KelTest::AnalysisOf(*core_).analysisMeta = std::make_unique<AnalysisMeta>();
        KelTest::AnalysisOf(*core_).analysisMeta->rsltFile = "block.dtp";
        const auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
        status_ = new Recorder;
        inserted_ = core_->InsertAndMeshFlaw(*penny, status_);
        traceWritten_ = std::filesystem::is_regular_file("debug.tst") && std::filesystem::file_size("debug.tst") > 0;
    }
    static void TearDownTestSuite()
    {
        delete core_;
        core_ = nullptr;
        delete status_;
        status_ = nullptr;
    }
    static KCore::KELCore* core_;
    static bool inserted_;
    static bool traceWritten_;
    static Recorder* status_;
};
Recorder* PennyInsertion::status_ = nullptr;
KCore::KELCore* PennyInsertion::core_ = nullptr;
bool PennyInsertion::inserted_ = false;
bool PennyInsertion::traceWritten_ = false;

TEST_F(PennyInsertion, InstallsTheCrackedModelAndTheFlaw)
{
    ASSERT_TRUE(inserted_);
    EXPECT_TRUE(traceWritten_);
    ASSERT_GE(status_->calls.size(), 3u);
    EXPECT_EQ(status_->calls.front(), "reset");
    EXPECT_EQ(status_->calls[1], "show");
    EXPECT_EQ(status_->calls.back(), "hide");
    ASSERT_TRUE(core_->CurrentFlaw());
    EXPECT_EQ(core_->CurrentFlaw()->fronts.Count(), 1);
    ASSERT_TRUE(core_->StoredTemplates());
    EXPECT_DOUBLE_EQ(core_->StoredTemplates()->radii[0], kRadius / 4.0);
    EXPECT_EQ(core_->ModelState() & 0x5, 0x5);
    // The penny's one front: the flaw-fronts bit, as a database with that flaw would give.
    EXPECT_EQ(core_->ModelState() & 0x8, 0x8);
    EXPECT_EQ(core_->ModelState() & 0x1F0, 0);
    EXPECT_FALSE(core_->CurrentResults());
    ASSERT_TRUE(core_->StaticMeta());
    EXPECT_TRUE(core_->StaticMeta()->rsltFile.IsEmpty());
    EXPECT_TRUE(core_->CurrentModel()->HasNodeSet("all_crack_node_pairs"));
}

TEST_F(PennyInsertion, FrontNodesLieOnTheCircleInThePlane)
{
    ASSERT_TRUE(inserted_);
    const std::vector<Vec3D> loop = FrontLoop(*core_->CurrentModel());
    const int n = static_cast<int>(loop.size());
    ASSERT_GE(n, 8);
    ASSERT_EQ(n % 2, 0);
    auto at = [&](int k) { return loop[static_cast<std::size_t>((k + n) % n)]; };
    auto radius = [](const Vec3D& p) { return std::hypot(p.x, p.y); };
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(at(k).z, 0.0, 1e-9 * kRadius);
        if (k % 2 == 0) {
            EXPECT_NEAR(radius(at(k)), kRadius, 1e-6 * kRadius);
        } else {
            const double dTheta = std::acos(std::clamp(
                (at(k - 1).x * at(k + 1).x + at(k - 1).y * at(k + 1).y) / (radius(at(k - 1)) * radius(at(k + 1))), -1.0,
                1.0));
            // Within the corners' own 1e-6 a of the chord's midpoint and the arc.
            EXPECT_GE(radius(at(k)), kRadius * (1.0 - 1e-6) * std::cos(dTheta / 2.0));
            EXPECT_LE(radius(at(k)), kRadius * (1.0 + 1e-6));
        }
    }
}

TEST_F(PennyInsertion, CrackNodePairsCoincide)
{
    ASSERT_TRUE(inserted_);
    const FemModel::IdSet* pairs = core_->CurrentModel()->FindNodeSet("all_crack_node_pairs");
    ASSERT_NE(pairs, nullptr);
    int checked = 0;
    for (const int id : Ids(*pairs)) {
        const int mate = pairs->GetPairedValue(id);
        if (mate < 0) continue;
        const Vec3D d = core_->CurrentModel()->nodes.Lookup(id)->position - core_->CurrentModel()->nodes.Lookup(mate)->position;
        EXPECT_LE(d.Length(), 1e-12 * kRadius) << id << " / " << mate;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PennyInsertion, CrackAreaIsTheShoelaceAreaOfTheFront)
{
    ASSERT_TRUE(inserted_);
    ASSERT_TRUE(core_->CrackHistory());
    ASSERT_EQ(core_->CrackHistory()->steps.Count(), 1);
    EXPECT_EQ(core_->CurrentCrackStep(), 0);
    const CrackStep& step = core_->CrackHistory()->steps[0];
    ASSERT_NE(step.mask & CrackStep::kCrackArea, 0);
    EXPECT_EQ(step.fronts.Count(), 1);
    EXPECT_GT(step.fronts[0].points.Count(), 0);
    const std::vector<Vec3D> loop = FrontLoop(*core_->CurrentModel());
    const std::size_t n = loop.size();
    ASSERT_GE(n, 8u);
    double twice = 0.0;
    for (std::size_t k = 0; k < n; k += 2) {
        const Vec3D& p = loop[k];
        const Vec3D& q = loop[(k + 2) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    const double shoelace = 0.5 * std::abs(twice);
    EXPECT_NEAR(step.CrackArea, shoelace, 1e-9 * shoelace);
    // And the polygon is the circle's inscribed one: a little under pi a^2.
    EXPECT_LT(step.CrackArea, M_PI * kRadius * kRadius);
    EXPECT_GT(step.CrackArea, 0.95 * M_PI * kRadius * kRadius);
}

// The insertion reports the balance of each load step to its status: the deck's step holds the
// 100 MPa of tension on the 20 x 20 mm top, +40000 N through the centroid. Before them comes the
// volume of the solid elements, once, within its bound.
TEST_F(PennyInsertion, ReportsTheLoadBalanceOfEachStep)
{
    ASSERT_TRUE(inserted_);
    std::vector<std::string> notes;
    int volumes = 0;
    for (const std::string& call : status_->calls) {
        if (call.rfind("note ", 0) != 0) continue;
        if (call.rfind("note volume of the solid elements ", 0) == 0) {
            EXPECT_TRUE(notes.empty()) << call;
            ++volumes;
            continue;
        }
        notes.push_back(call.substr(5));
    }
    EXPECT_EQ(volumes, 1);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(core_->CurrentModel()->loadSteps.Count())) << notes.size();
    const std::string last = notes.back();
    // Named as the results name it: the model data first, then load steps 1 to n.
    EXPECT_EQ(notes.front().rfind("model data: ", 0), 0u) << notes.front();
    EXPECT_EQ(last.rfind("load step " + std::to_string(notes.size() - 1) + ": force (0, 0, 40000) -> (0, 0, 40000), moment ", 0),
              0u)
        << last;
}

TEST_F(PennyInsertion, SupportsAndLoadsFollowTheBlockFaces)
{
    ASSERT_TRUE(inserted_);
    const FemModel& m = *core_->CurrentModel();
    KelTest::ExpectNodeSetIsNodesAtZ(m, "BOTTOM", -10.0);
    const std::set<int> top = FacesInPlane(m, 10.0);
    EXPECT_FALSE(top.empty());
    EXPECT_EQ(SurfaceKeys(m, "TOP"), top);
}

// The crack step the fronts of a templated model open, by the index asked for, in a history of
// three named steps with two fronts each. The fronts always go into the last step, so an index
// below it is refused and changes nothing.
TEST_F(PennyInsertion, RecordInsertedFrontsFillsTheLastStepOrAppendsOne)
{
    ASSERT_TRUE(inserted_);
    const double area = core_->CrackHistory()->steps[0].CrackArea;
    const int points = core_->CrackHistory()->steps[0].fronts[0].points.Count();
    struct Case {
        const char* name;
        int steps;
        int index;
        bool templated;
        bool refused;
        int filled;   // the step that gets the fronts
        int count;    // steps afterwards
    };
    const Case cases[] = {
        {"past the end", 3, 3, true, false, 3, 4},
        {"far past the end", 3, 7, true, false, 3, 4},
        {"the last by its index", 3, 2, true, false, 2, 3},
        {"the last from the end", 3, -1, true, false, 2, 3},
        {"a new history", 0, 0, true, false, 0, 1},
        {"an earlier step", 3, 1, true, true, -1, 3},
        {"an earlier step from the end", 3, -3, true, true, -1, 3},
        {"before the first", 3, -4, true, true, -1, 3},
        {"a model without templates", 3, 3, false, false, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        KelTest::ModelsOf(core).model = c.templated ? std::make_unique<FemModel>(*KelTest::ModelsOf(*core_).model) : std::make_unique<FemModel>(*KelTest::ModelsOf(*BlockCore()).model);
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        for (int i = 0; i < c.steps; ++i) {
            KelTest::GrowthOf(core).crackGrowth->EnsureFront(i, 1);
            KelTest::GrowthOf(core).crackGrowth->steps[i].Name = KTools::String::Format("step %d", i);
            KelTest::GrowthOf(core).crackGrowth->steps[i].UserIndex = 10 + i;
            KelTest::GrowthOf(core).crackGrowth->steps[i].mask = CrackStep::kName | CrackStep::kUserIndex;
        }
        if (c.refused) {
            EXPECT_THROW(core.RecordInsertedFronts(*KelTest::ModelsOf(core).model, *KelTest::FlawsOf(*core_).templateParams, c.index), std::out_of_range);
        } else {
            core.RecordInsertedFronts(*KelTest::ModelsOf(core).model, *KelTest::FlawsOf(*core_).templateParams, c.index);
        }
        const KTools::List<CrackStep>& steps = core.CrackHistory()->steps;
        ASSERT_EQ(steps.Count(), c.count);
        for (int i = 0; i < steps.Count(); ++i) {
            SCOPED_TRACE(i);
            if (i == c.filled) {
                EXPECT_TRUE(steps[i].Name.IsEmpty());
                EXPECT_EQ(steps[i].UserIndex, 0);
                if (c.templated) {
                    EXPECT_EQ(steps[i].mask, CrackStep::kCrackArea);
                    EXPECT_DOUBLE_EQ(steps[i].CrackArea, area);
                    ASSERT_EQ(steps[i].fronts.Count(), 1);
                    EXPECT_EQ(steps[i].fronts[0].points.Count(), points);
                } else {
                    EXPECT_EQ(steps[i].mask, 0);
                    EXPECT_EQ(steps[i].fronts.Count(), 0);
                }
            } else {
                EXPECT_EQ(steps[i].Name, KTools::String::Format("step %d", i));
                EXPECT_EQ(steps[i].fronts.Count(), 2);
                EXPECT_EQ(steps[i].mask & CrackStep::kCrackArea, 0);
            }
        }
    }
}

// A penny far outside the block: the mesher finds nothing to cut, the core keeps what it had.
TEST(InsertAndMeshFlaw, AFlawOutsideTheBlockRaises186AndChangesNothing)
{
    InTempDir here("kel_insert_flaw");
    auto core = BlockCore();
    const FemModel* before = core->CurrentModel();
    const int nodes = before->nodes.Count();
    const auto held = Penny(1.0, Vec3D(0.0, 0.0, 0.0));
    KelTest::FlawsOf(*core).flawGeometry = std::make_unique<FlawGeometry>(*held);
    KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>(held->template_params);
    const auto outside = Penny(kRadius, Vec3D(100.0, 0.0, 0.0));
    try {
        core->InsertAndMeshFlaw(*outside, nullptr);
        FAIL() << "a flaw outside the block went in";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, KCore::kFlawNotInside);
    }
    EXPECT_EQ(core->CurrentModel(), before);
    EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
    ASSERT_TRUE(core->CurrentFlaw());
    double widest = 0.0;
    for (auto it = core->CurrentFlaw()->vertices.Begin(); it.Valid(); it.Next())
        widest = std::max(widest, std::hypot(it.Value().x, it.Value().y));
    EXPECT_NEAR(widest, 1.0, 1e-12);
    EXPECT_NEAR(core->CurrentFlaw()->vertices.Begin().Value().z, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 0.25);
    EXPECT_EQ(core->ModelState(), 0);
    EXPECT_FALSE(core->CrackHistory());
}

// The trim regions set by the command keep a crack out of them and their mesh as it is. The
// block's top layer of elements (z from 5 to 10) is a section of its own and made a trim
// region: a penny below it goes in, the layer's 16 elements come through with their ids,
// sections and nodes, every node where it was, while the rest of the block is remeshed; a penny
// wholly inside the layer, or one standing up through the layer's lower face, is refused with
// 166 and the core keeps its model.
TEST(InsertAndMeshFlaw, ACrackIsKeptOutOfATrimRegion)
{
    InTempDir here("kel_insert_trim");
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double upright[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};  // the penny's plane turned to y = 0
    struct Case {
        const char* name;
        double radius;
        const double* axes;
        Vec3D centre;
        bool refused;
    };
    const Case cases[] = {
        {"penny below the layer", 2.0, identity, Vec3D(0.0, 0.0, 0.0), false},
        {"penny inside the layer", 2.0, identity, Vec3D(0.0, 0.0, 7.5), true},
        {"penny through the layer's lower face", 3.0, upright, Vec3D(0.0, 0.0, 4.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = std::make_unique<KCore::KELCore>();
        auto block = std::make_unique<FemModel>();
        const std::string deck = KelTest::TestData("retained/block_two_layers.inp");
        ASSERT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
        KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*block);
        KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
        KelTest::ModelsOf(*core).model = std::move(block);
        KelTest::SetModelType(*core, 4);
        const FemModel* before = core->CurrentModel();
        const int topSection = before->elems.Lookup(49)->section;
        ASSERT_NE(topSection, before->elems.Lookup(1)->section);
        ASSERT_EQ(core->SetTrimRegions(KTools::List<int>{topSection}), 1);

        // The nodes of the top layer, from the deck: 9 x 9 positions on its two faces and the
        // 5 x 5 mid-height nodes of its vertical edges.
        std::vector<std::pair<int, Vec3D>> layerNodes;
        for (auto it = before->nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.z > 5.0 - 1e-9) layerNodes.emplace_back(it.Key(), it.Value().position);
        ASSERT_EQ(layerNodes.size(), 2u * 65u + 25u);

        TemplateParams params;
        params.radii = {c.radius / 4.0};
        const auto made = ParametricFlaw::CreateCrack(3, {c.radius, c.radius}, params);
        ASSERT_TRUE(made);
        made->template_params.radii = params.radii;
        const std::unique_ptr<FlawGeometry> penny(made->Transformed(c.axes, c.centre));
        if (c.refused) {
            try {
                core->InsertAndMeshFlaw(*penny, nullptr);
                ADD_FAILURE() << "a crack went into the trim region";
            } catch (const KCore::ExceptionBase& e) {
                EXPECT_EQ(e.code, KCore::kInsertInRetained);
                EXPECT_STREQ(KCore::ExceptionMessage(e.code, KTools::String()).CStr(),
                             "Cannot insert a flaw into a retained mesh");
            }
            EXPECT_EQ(core->CurrentModel(), before);
            continue;
        }
        const FemModel uncracked(*before);
        ASSERT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
        const FemModel& cracked = *core->CurrentModel();
        ASSERT_NE(&cracked, before);
        for (const auto& [id, p] : layerNodes) {
            const FemModel::Node* node = cracked.nodes.Lookup(id);
            ASSERT_NE(node, nullptr) << "node " << id;
            EXPECT_LT((node->position - p).Length(), 1e-9) << "node " << id;
        }
        for (int id = 49; id <= 64; ++id) {
            const FemModel::Elem* was = uncracked.elems.Lookup(id);
            const FemModel::Elem* is = cracked.elems.Lookup(id);
            ASSERT_NE(is, nullptr) << "element " << id;
            EXPECT_EQ(is->type, was->type) << "element " << id;
            EXPECT_EQ(is->section, topSection) << "element " << id;
            EXPECT_EQ(std::vector<int>(is->nodes.begin(), is->nodes.end()),
                      std::vector<int>(was->nodes.begin(), was->nodes.end()))
                << "element " << id;
        }
        // Below the layer the block is remeshed: none of its 48 bricks is left (new elements
        // take ids above the deck's), and every element that is not one of the layer's lies
        // below z = 5.
        int below = 0;
        for (auto it = cracked.elems.Begin(); it.Valid(); it.Next()) {
            if (it.Key() >= 49 && it.Key() <= 64) continue;
            ++below;
            EXPECT_GT(it.Key(), 64);
            for (const int n : it.Value().nodes)
                EXPECT_LT(cracked.nodes.Lookup(n)->position.z, 5.0 + 1e-9) << "element " << it.Key();
        }
        EXPECT_GT(below, 48);
        // The remeshed part meets the layer node for node: each of the 16 element faces in the
        // plane z = 5, with all its nodes, belongs to one element on either side.
        std::map<std::vector<int>, int> interfaceFaces;
        for (auto it = cracked.elems.Begin(); it.Valid(); it.Next()) {
            const KTools::ElemClass* elemClass = nullptr;
            FemModel::GetSolidElemClass(it.Value().type, elemClass);
            ASSERT_NE(elemClass, nullptr);
            for (int f = 0; f < elemClass->NumFaces(); ++f) {
                std::vector<int> face;
                bool inPlane = true;
                for (int k = 0; k < elemClass->NumFaceNodes(f) && inPlane; ++k) {
                    face.push_back(it.Value().nodes[elemClass->FaceNodes(f)[k]]);
                    inPlane = std::abs(cracked.nodes.Lookup(face.back())->position.z - 5.0) < 1e-9;
                }
                if (!inPlane) continue;
                std::sort(face.begin(), face.end());
                ++interfaceFaces[face];
            }
        }
        EXPECT_EQ(interfaceFaces.size(), 16u);
        for (const auto& [face, count] : interfaceFaces) EXPECT_EQ(count, 2) << "a face of " << face.size() << " nodes";
    }
}

// A cancel from the status handler: false, nothing of the core changed and the handler not
// hidden. "debug.tst" standing as a link to another file is not followed.
TEST(InsertAndMeshFlaw, ACancelAnswersFalseAndLeavesTheCoreAsItWas)
{
    InTempDir here("kel_insert_flaw");
    {
        std::FILE* f = std::fopen("precious.txt", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("keep me\n", f);
        std::fclose(f);
    }
    std::filesystem::create_symlink("precious.txt", "debug.tst");
    auto core = BlockCore();
    const FemModel* before = core->CurrentModel();
    Recorder status;
    status.cancel = true;
    const auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
    EXPECT_FALSE(core->InsertAndMeshFlaw(*penny, &status));
    ASSERT_GE(status.calls.size(), 3u);
    EXPECT_EQ(status.calls[0], "reset");
    EXPECT_EQ(status.calls[1], "show");
    EXPECT_EQ(status.calls[2].rfind("stage ", 0), 0u);
    EXPECT_EQ(std::count(status.calls.begin(), status.calls.end(), "hide"), 0);
    EXPECT_EQ(core->CurrentModel(), before);
    EXPECT_FALSE(core->CurrentFlaw());
    EXPECT_FALSE(core->StoredTemplates());
    EXPECT_EQ(core->ModelState(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("debug.tst"));
    EXPECT_EQ(std::filesystem::file_size("precious.txt"), 8u);
}

// The node that no new node or element can take: 90 mm above the block's top, in no element.
constexpr int kOutOfReachNode = 90000;

// 9 N down on a node put out of reach on purpose (kOutOfReachNode), in the deck's last load step
// of both the model and its uncracked copy: no place of the cracked model lies near it.
void AddInteriorForce(KCore::KELCore& core)
{
    using BC = FemModel::BoundCond;
    for (FemModel* model : {KelTest::ModelsOf(core).model.get(), KelTest::ModelsOf(core).origModel.get()}) {
        model->AddNode(kOutOfReachNode, Vec3D(0.0, 0.0, 100.0), 0);
        FemModel::IdSet* set = model->GetOrAddNodeSet("INNER");
        set->AddId(kOutOfReachNode);
        BC* bc = model->AddBoundCond(BC::kForce, BC::kTargetNodeSet, set->id, BC::kZ);
        bc->value[0] = -9.0;
        FemModel::LoadStep& step = model->loadSteps[model->loadSteps.Count() - 1];
        step.conditionIds.Append(bc->id);
        step.conditionScales.Append(1.0);
    }
}

// Restores the balance setting after a test that changes it.
struct WarnOnlySetting {
    explicit WarnOnlySetting(const char* value)
    {
        KTools::Settings::Instance().WriteString(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey, value);
    }
    ~WarnOnlySetting() { KTools::Settings::Instance().RemoveEntry(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey); }
};

TEST(InsertAndMeshFlaw, ALoadNoNewNodeTakesStopsTheInsertionNamingIt)
{
    InTempDir here("kel_insert_flaw");
    auto core = BlockCore();
    AddInteriorForce(*core);
    // The last analysis step, as the results count it (the model data come first).
    const int lastStep = core->CurrentModel()->loadSteps.Count() - 1;
    const auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
    KelTest::LogCapture log;
    try {
        core->InsertAndMeshFlaw(*penny, nullptr);
        FAIL() << "a lost load accepted";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, KCore::kLoadBalance);
        const std::string detail = e.message.CStr();
        EXPECT_NE(detail.find("load step " + std::to_string(lastStep) + ": concentrated load on INNER"), std::string::npos)
            << detail;
        EXPECT_NE(detail.find("node " + std::to_string(kOutOfReachNode) + " has no new node within reach"),
                  std::string::npos)
            << detail;
        EXPECT_NE(detail.find("force (0, 0, -9) -> "), std::string::npos) << detail;
    }
    // The step's balance line: 100 MPa of tension on the 20 x 20 mm top, +40000 N, with the 9 N
    // down.
    const std::string text = log.Text();
    EXPECT_NE(text.find("load step " + std::to_string(lastStep) + ": force (0, 0, 39991) -> "), std::string::npos)
        << text;
    const std::size_t error = text.find(": load step " + std::to_string(lastStep) + ": concentrated load on INNER");
    ASSERT_NE(error, std::string::npos) << text;
    EXPECT_EQ(text.rfind("ERROR : ", error), text.rfind('\n', error) + 1) << text;
}

TEST(InsertAndMeshFlaw, TheWarnOnlySettingLetsALostLoadThroughWithAWarning)
{
    InTempDir here("kel_insert_flaw");
    const WarnOnlySetting warnOnly("1");
    auto core = BlockCore();
    AddInteriorForce(*core);
    const auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
    KelTest::LogCapture log;
    EXPECT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
    EXPECT_EQ(log.WarningsContaining("concentrated load on INNER"), 1);
}

// The default step size from the held flaw's template radii.
// The nodes an *NCOPY made without elements (the bottom face's nodes shifted 50 mm down) do
// not come through an insertion: the cracked model is the mesher's, which holds no node outside
// every element, and the boundary mapping refills the set by location, finding none. The set
// keeps its mark and comes out empty, and the loss is said instead of passing in silence.
TEST(InsertAndMeshFlaw, TheLossOfAnNcopysCopiesIsSaid)
{
    InTempDir here("kel_insert_ncopy");
    std::ifstream in(KelTest::TestData("demo/block_hex20.inp"));
    std::stringstream text;
    text << in.rdbuf();
    std::string deck = text.str();
    deck.insert(deck.find("*STEP"), "*NCOPY, OLD SET=BOTTOM, CHANGE NUMBER=10000, NEW SET=COPIES, SHIFT\n0, 0, -50\n0, 0, 0\n");
    std::ofstream("ncopy.inp") << deck;
    auto block = std::make_unique<FemModel>();
    ASSERT_TRUE(ReadAbaqusModel(*block, "ncopy.inp", 0, 0, false));
    ASSERT_NE(block->FindNodeSet("COPIES"), nullptr);
    ASSERT_EQ(Ids(*block->FindNodeSet("COPIES")).size(), 65u);

    auto core = std::make_unique<KCore::KELCore>();
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*block);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(block);
    KelTest::SetModelType(*core, 4);
    Recorder status;
    KelTest::LogCapture log;
    ASSERT_TRUE(core->InsertAndMeshFlaw(*Penny(kRadius, Vec3D(0.0, 0.0, 0.0)), &status));
    const FemModel::IdSet* copies = core->CurrentModel()->FindNodeSet("COPIES");
    ASSERT_NE(copies, nullptr);
    ASSERT_TRUE(copies->values && copies->values->Contains("from_ncopy"));
    EXPECT_EQ(Ids(*copies).size(), 0u);
    EXPECT_EQ(log.Count("*NCOPY set COPIES holds no node of the cracked model"), 1);
}

TEST(ScaledMaxTemplateRadius, ScalesTheLargestRadius)
{
    struct Case {
        const char* name;
        std::vector<double> radii;
        bool fronts;
        double factor;
        double expected;
    };
    const Case cases[] = {
        {"two radii", {0.2, 0.5}, true, 5.0, 2.5},
        {"none positive", {0.0, -1.0}, true, 5.0, -1.0},
        {"relative step", {0.4}, true, 1.5, 0.6},
        {"no fronts", {0.5}, false, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>();
        KelTest::FlawsOf(core).flawGeometry->template_params.radii = KTools::List<double>();
        for (const double r : c.radii) KelTest::FlawsOf(core).flawGeometry->template_params.radii.Append(r);
        if (c.fronts) KelTest::FlawsOf(core).flawGeometry->fronts.Append(KTools::List<int>{1, 2, 3});
        EXPECT_DOUBLE_EQ(core.ScaledMaxTemplateRadius(c.factor), c.expected);
    }
    KCore::KELCore empty;
    EXPECT_DOUBLE_EQ(empty.ScaledMaxTemplateRadius(5.0), 0.0);
}

// The outside volume meshing road up to the outside program, with a stand-in hook: what stops
// it, with which error, and that a symmetry crack stops before any file is written.
TEST(InsertAndMeshFlaw, OutsideVolumeMeshingFailuresAreReported)
{
    enum Hook { kNone, kDoesNothing, kFails, kLinksVolume };
    struct Case {
        const char* name;
        int mesher;
        bool symmetric;
        Hook hook;
        bool surfaceIsFolder;   // "surface_mesh.*" cannot be written
        bool staleVolume;       // a volume mesh of an earlier run lies there
        int code;               // the ExceptionBase code expected
        const char* file;       // the surface file that must (not) exist afterwards
        bool written;
    };
    const Case cases[] = {
        {"symmetry crack, ANSYS", 1, true, kDoesNothing, false, false, KCore::kVolumeMeshing, "surface_mesh.cdb", false},
        {"symmetry crack, ABAQUS", 2, true, kDoesNothing, false, false, KCore::kVolumeMeshing, "surface_mesh.inp",
         false},
        {"no outside mesher installed", 2, false, kNone, false, false, KCore::kVolumeMeshing, "surface_mesh.inp", true},
        {"the outside mesher fails", 2, false, kFails, false, false, KCore::kVolumeMeshing, "surface_mesh.inp", true},
        {"no volume mesh comes back", 2, false, kDoesNothing, false, false, KCore::BadFilename::kCode,
         "surface_mesh.inp", true},
        {"only an old volume mesh lies there", 2, false, kDoesNothing, false, true, KCore::BadFilename::kCode,
         "surface_mesh.inp", true},
        {"the surface mesh cannot be written", 2, false, kDoesNothing, true, false, KCore::BadFilename::kCode,
         "surface_mesh.inp", false},
        // A link in the volume mesh's place is not followed, even to a sound deck.
        {"the volume mesh is a link", 2, false, kLinksVolume, false, false, KCore::BadFilename::kCode,
         "surface_mesh.inp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir here("kel_insert_flaw");
        if (c.surfaceIsFolder) std::filesystem::create_directory(c.file);
        if (c.staleVolume) {
            std::FILE* f = std::fopen("volume_mesh_from_surface_mesh.inp", "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
        auto core = BlockCore();
        const FemModel* before = core->CurrentModel();
        KelTest::MeshingParametersOf(*core).volume_meshing = c.mesher;
        int runs = 0;
        if (c.hook != kNone)
            KelTest::FlawsOf(*core).outsideMesher = [&](int, const KTools::String&, const KTools::List<KTools::String>&,
                                      const KTools::String&) {
                ++runs;
                if (c.hook == kLinksVolume)
                    std::filesystem::create_symlink(KelTest::TestData("demo/block_hex20.inp"),
                                                    "volume_mesh_from_surface_mesh.inp");
                return c.hook != kFails;
            };
        auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
        penny->symmetric = c.symmetric;
        penny->symmetry_set = "BOTTOM";
        try {
            core->InsertAndMeshFlaw(*penny, nullptr);
            ADD_FAILURE() << "the insertion went through";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
        }
        EXPECT_EQ(std::filesystem::is_regular_file(c.file), c.written);
        EXPECT_EQ(runs, c.written && c.hook != kNone ? 1 : 0);
        EXPECT_EQ(core->CurrentModel(), before);
        EXPECT_FALSE(core->CurrentFlaw());
    }
}

// The trace of the mesher's inputs: surface refinement brings crack-proximity refinement with
// it in the copy handed to the mesher, while the core's own parameters stay as they were; a
// symmetry flaw naming the node set of the block's bottom gives its 4 x 4 faces as symmetry
// faces, one naming no set of the model none.
TEST(InsertAndMeshFlaw, TheTraceRecordsWhatTheMesherWasGiven)
{
    struct Case {
        const char* name;
        bool surfaceRefine;
        bool proximityRefine;
        const char* symmetrySet;   // null: no symmetry flaw
        const char* proximity;
        const char* symmetry;      // the symmetry-face record, null when there is none
    };
    const Case cases[] = {
        {"surface refinement", true, false, nullptr, "MSHP: DoCrackProximityRefine: 1\n", nullptr},
        {"neither", false, false, nullptr, "MSHP: DoCrackProximityRefine: 0\n", nullptr},
        {"proximity alone", false, true, nullptr, "MSHP: DoCrackProximityRefine: 1\n", nullptr},
        {"symmetry node set", false, true, "BOTTOM", "MSHP: DoCrackProximityRefine: 1\n", "SYMS: 16\n"},
        {"symmetry set missing", false, true, "NO_SUCH_SET", "MSHP: DoCrackProximityRefine: 1\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InTempDir here("kel_insert_flaw");
        auto core = BlockCore();
        KelTest::MeshingParametersOf(*core).do_surface_refine = c.surfaceRefine;
        KelTest::MeshingParametersOf(*core).do_crack_proximity_refine = c.proximityRefine;
        Recorder status;
        status.cancel = true;
        auto penny = Penny(kRadius, Vec3D(0.0, 0.0, 0.0));
        if (c.symmetrySet != nullptr) {
            penny->symmetric = true;
            penny->symmetry_set = c.symmetrySet;
            penny->symmetry_set_is_surface = 0;
        }
        EXPECT_FALSE(core->InsertAndMeshFlaw(*penny, &status));
        std::FILE* f = std::fopen("debug.tst", "r");
        ASSERT_NE(f, nullptr);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
        EXPECT_NE(text.find(c.proximity), std::string::npos) << text.substr(0, 400);
        EXPECT_NE(text.find("IDPL: 1\n"), std::string::npos);
        if (c.symmetry != nullptr) EXPECT_NE(text.find(c.symmetry), std::string::npos);
        else EXPECT_EQ(text.find("SYMS:"), std::string::npos);
        EXPECT_EQ(core->MeshingParameters().do_surface_refine, c.surfaceRefine);
        EXPECT_EQ(core->MeshingParameters().do_crack_proximity_refine, c.proximityRefine);
    }
}

}  // namespace

namespace {

// The demo block with a distributing coupling of its top face TOP to reference node `pilot`,
// 5 mm above the face at (0, 0, 15), and 10 N along y on that node in the deck's step.
std::string CoupledBlockDeck(int pilot)
{
    std::string deck = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    const std::string id = std::to_string(pilot);
    deck.insert(deck.find("*MATERIAL"), "*NODE\n" + id + ", 0., 0., 15.\n*COUPLING, CONSTRAINT NAME=PULL, REF NODE=" +
                                            id + ", SURFACE=TOP\n*DISTRIBUTING\n1, 3\n");
    deck.insert(deck.find("*END STEP"), "*CLOAD\n" + id + ", 2, 10.\n");
    return deck;
}

// The force along y the model's loads put on node `id` and where that node is, from the
// model's own conditions and sets; false when no load names it.
bool YForceOn(const FemModel& model, int id, double& force, Vec3D& where)
{
    using BC = FemModel::BoundCond;
    force = 0.0;
    bool named = false;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& bc = it.Value();
        if ((bc.type != BC::kForce && bc.type != BC::kForceTable) || bc.components != BC::kY) continue;
        double value = 0.0;
        if (bc.targetKind == BC::kTargetNode && bc.targetId == id) {
            value = bc.value[0];
        } else if (bc.targetKind == BC::kTargetNodeSet) {
            const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
            if (set == nullptr || Ids(*set).count(id) == 0) continue;
            value = bc.value[0];
            if (bc.hasTable != 0) {
                const double* v = set->valueTables[bc.tableIndex].Lookup(id);
                value = v != nullptr ? *v : 0.0;
            }
        } else {
            continue;
        }
        named = true;
        force += value;
    }
    const FemModel::Node* node = model.FindNode(id);
    if (node == nullptr) node = model.FindRefNode(id);
    if (node != nullptr) where = node->position;
    return named && node != nullptr;
}

// A load on a coupling's reference node is counted by the balance: carried onto the same
// reference node (10 N along y at (0, 0, 15)), or the insertion stops naming the load's node.
// Never dropped while the check says balanced. The reference node 99999 lies above every id
// the remesh gives; 9999 lies among them, and a new mesh node under its id leaves the load no
// place to go.
TEST(InsertAndMeshFlaw, ALoadOnACouplingsReferenceNodeIsCarriedOrStopsTheInsertion)
{
    struct PilotCase {
        int pilot;
        bool mustCarry;
    };
    for (const PilotCase c : {PilotCase{99999, true}, PilotCase{9999, false}}) {
        SCOPED_TRACE(c.pilot);
        InTempDir here("kel_insert_flaw");
        std::ofstream("coupled.inp", std::ios::binary) << CoupledBlockDeck(c.pilot);
        auto core = std::make_unique<KCore::KELCore>();
        auto block = std::make_unique<FemModel>();
        ASSERT_TRUE(ReadAbaqusModel(*block, "coupled.inp", 0, 0, false));
        ASSERT_NE(block->FindRefNode(c.pilot), nullptr);
        KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*block);
        KelTest::ModelsOf(*core).origModelQueries =
            std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
        KelTest::ModelsOf(*core).model = std::move(block);
        KelTest::SetModelType(*core, 4);
        KelTest::LogCapture log;
        try {
            ASSERT_TRUE(core->InsertAndMeshFlaw(*Penny(kRadius, Vec3D(0.0, 0.0, 0.0)), nullptr));
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_FALSE(c.mustCarry) << e.message.CStr();
            EXPECT_EQ(e.code, KCore::kLoadBalance);
            const std::string message = e.message.CStr();
            EXPECT_NE(message.find("concentrated load on "), std::string::npos) << message;
            EXPECT_NE(message.find("force (0, 10, 0) -> "), std::string::npos) << message;
            EXPECT_NE(message.find("node " + std::to_string(c.pilot) + " "), std::string::npos) << message;
            continue;
        }
        // Carried: the balance line holds the 10 N on both sides, and the cracked model puts
        // them on the reference node where the deck put it.
        EXPECT_NE(log.Text().find("load step 1: force (0, 10, 40000) -> (0, 10, 40000)"), std::string::npos)
            << log.Text();
        double force = 0.0;
        Vec3D where;
        ASSERT_TRUE(YForceOn(*core->CurrentModel(), c.pilot, force, where));
        EXPECT_EQ(force, 10.0);
        EXPECT_EQ(where.x, 0.0);
        EXPECT_EQ(where.y, 0.0);
        EXPECT_EQ(where.z, 15.0);
    }
}

// ----- Cracks on a coordinate plane, written and read back -----

// The box [lo, lo + size] in nx x ny x nz cells of `type` as the core's current and uncracked
// model: the structured box written by the ABAQUS writer (as C3D20, C3D8 or C3D10) and read back,
// so that the model is one of an ABAQUS deck.
std::unique_ptr<KCore::KELCore> PartCore(FemModel::ElemType type, const Vec3D& lo, const Vec3D& size, int nx, int ny,
                                         int nz)
{
    FemModel box;
    KelTest::BlockMesher(box).AddBlock(lo, size, nx, ny, nz, type);
    {
        std::ofstream out("part.inp", std::ios::binary);
        AbaqusOutOptions options;
        EXPECT_TRUE(WriteAbaqusModel(out, box, options, kAbaqusOutAnalysis));
    }
    auto part = std::make_unique<FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*part, "part.inp", 0, 0, false));
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*part);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(part);
    KelTest::SetModelType(*core, 4);
    return core;
}

// How far a coordinate read back may lie from the model's when the writer prints `digits`
// significant digits: half a unit of the last digit printed, relative, and the read's own
// rounding to the nearest double on top.
double PrintedTolerance(double value, int digits)
{
    return std::abs(value) * (0.5 * std::pow(10.0, 1 - digits) + 4 * std::numeric_limits<double>::epsilon());
}

// Every node of `model` in `deck` (read back from what a writer wrote of it), each coordinate
// within the writer's printed precision of the model's and exactly 0 where the model's is 0.
void ExpectNodesReadBack(const FemModel& model, const FemModel& deck, int digits)
{
    int compared = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* read = deck.nodes.Lookup(it.Key());
        ASSERT_NE(read, nullptr) << "node " << it.Key();
        const Vec3D& m = it.Value().position;
        const double wanted[3] = {m.x, m.y, m.z};
        const double got[3] = {read->position.x, read->position.y, read->position.z};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NE(std::fpclassify(wanted[k]), FP_SUBNORMAL) << "node " << it.Key() << " coordinate " << k;
            if (wanted[k] == 0.0) {
                EXPECT_EQ(got[k], 0.0) << "node " << it.Key() << " coordinate " << k;
            }
            EXPECT_NEAR(got[k], wanted[k], PrintedTolerance(wanted[k], digits)) << "node " << it.Key() << " coordinate " << k;
        }
        ++compared;
    }
    EXPECT_EQ(compared, deck.nodes.Count());
}

// A corner crack at the bar's edge x = y = 10 (a = c = 1.5, the case whose deck once held the
// subnormal z = 4.94e-324), a surface crack on its face y = 10 and an embedded penny at its
// centre, each in the plane z = 0, in bars of twenty-node and eight-node bricks and ten-node
// tetrahedra: every case inserts, no coordinate of the cracked model is subnormal, and every node
// of the cracked model reads back from the deck the ABAQUS writer makes of it to the 12
// significant digits it prints (%.11e: not bitwise, the deck holds decimal digits, so a
// coordinate such as 1/3 comes back rounded), exactly 0 where the model's is 0, and, once the
// model is rounded to the deck's coordinates as the ABAQUS run rounds it, to the last bit. The
// same model written by the ANSYS (13 digits) and NASTRAN (9 digits, large fields) writers reads
// back to their digits.
TEST(InsertAndMeshFlaw, CracksOnACoordinatePlaneReadBackFromEveryWrittenDeck)
{
    struct Part {
        const char* name;
        FemModel::ElemType type;
    };
    const Part kParts[] = {{"C3D20", FemModel::kBrick20}, {"C3D8", FemModel::kBrick8}, {"C3D10", FemModel::kTet10}};
    // The bar [-10, 10] x [-10, 10] x [-20, 20] in 4 x 4 x 8 cells; each crack an ellipse crack
    // in the plane z = 0, placed by the insertion command with the model's own axes.
    struct Crack {
        const char* name;
        double a, c;
        Vec3D centre;
    };
    const Crack kCracks[] = {{"corner", 1.5, 1.5, Vec3D(10.0, 10.0, 0.0)},
                             {"surface", 3.0, 2.0, Vec3D(0.0, 10.0, 0.0)},
                             {"penny", 3.0, 3.0, Vec3D(0.0, 0.0, 0.0)}};
    for (const Part& part : kParts)
        for (const Crack& crack : kCracks) {
            SCOPED_TRACE(std::string(crack.name) + " crack in " + part.name);
            InTempDir here("kel_plane_cracks");
            auto core = PartCore(part.type, Vec3D(-10.0, -10.0, -20.0), Vec3D(20.0, 20.0, 40.0), 4, 4, 8);
            TemplateParams params;
            params.radii = {std::min(crack.a, crack.c) / 4.0};
            auto flaw = ParametricFlaw::CreateCrack(3, {crack.c, crack.a}, params);
            ASSERT_TRUE(flaw);
            flaw->template_params.radii = params.radii;
            FlawOrient orient;
            orient.translation = crack.centre;
            try {
                core->InsertParamFlaw(*flaw, orient, 1, nullptr);
            } catch (const KCore::ExceptionBase& e) {
                ADD_FAILURE() << "code " << e.code << ": " << e.message.CStr();
            }
            ASSERT_NE(KelTest::ModelsOf(*core).model, nullptr);
            FemModel& cracked = *KelTest::ModelsOf(*core).model;
            ASSERT_GT(cracked.crackFaces.Count(), 0);

            {
                std::ofstream out("cracked.inp", std::ios::binary);
                AbaqusOutOptions options;
                ASSERT_TRUE(WriteAbaqusModel(out, cracked, options, kAbaqusOutAnalysis));
            }
            FemModel abaqus;
            ASSERT_TRUE(ReadAbaqusModel(abaqus, "cracked.inp", 0, 0, false));
            ExpectNodesReadBack(cracked, abaqus, 12);
            FemModel rounded(cracked);
            RoundToDeckCoordinates(rounded);
            for (auto it = rounded.nodes.Begin(); it.Valid(); it.Next()) {
                const FemModel::Node* read = abaqus.nodes.Lookup(it.Key());
                ASSERT_NE(read, nullptr);
                EXPECT_EQ(std::memcmp(&read->position, &it.Value().position, sizeof(Vec3D)), 0) << "node " << it.Key();
            }

            {
                std::ofstream out("cracked.cdb", std::ios::binary);
                AnsysOutOptions options;
                ASSERT_TRUE(WriteAnsysModel(out, cracked, options, kAnsysWriteModel, "cracked.cdb"));
            }
            FemModel ansys;
            ASSERT_TRUE(ReadAnsysModel(ansys, "cracked.cdb", kAnsysReadOrdinary, 0, false));
            ExpectNodesReadBack(cracked, ansys, 13);

            {
                std::ofstream out("cracked.bdf", std::ios::binary);
                NastranOutOptions options;
                ASSERT_TRUE(WriteNastranModel(out, cracked, options, 0));
            }
            FemModel nastran;
            std::ifstream in("cracked.bdf", std::ios::binary);
            ASSERT_TRUE(ReadNastranModel(in, nastran, "cracked.bdf", 0, 0));
            ExpectNodesReadBack(cracked, nastran, 9);
        }
}

}  // namespace
