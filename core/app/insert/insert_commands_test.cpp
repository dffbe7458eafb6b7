// The flaw insertion commands on the demo block: a penny put in by InsertParamFlaw and checked
// against its circle, the shoelace area of its front and the block's faces; the refusals and
// what each leaves recorded; the anchor node test; InsertFileFlaw's reading, its growth
// defaults and a failed insertion into a cracked model; IntegrateStep against the Paris life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/flaw_insert_options.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/inserted_model_check.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kRadius = 2.0;  // the penny's radius, mm; the block is 20 mm across

// The catalogue's penny of radius `radius` in its own frame (centred, in z = 0) with templates
// of a quarter of the radius.
std::unique_ptr<ParametricFlaw> Penny(double radius = kRadius)
{
    TemplateParams params;
    params.radii = {radius / 4.0};
    auto penny = ParametricFlaw::CreateCrack(3, {radius, radius}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    return penny;
}

FlawOrient At(const Vec3D& t)
{
    FlawOrient o;
    o.translation = t;
    return o;
}

// The record without its blanks and line breaks: one command a run of text.
std::string Squeezed(const std::ostringstream& record)
{
    std::string text;
    for (const char ch : record.str())
        if (ch != ' ' && ch != '\n') text += ch;
    return text;
}

// Starts recording the core's commands into a string stream the recorder owns.
std::ostringstream* Record(KCore::KELCore& core)
{
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    return record;
}

// Cancels the insertion at its first meshing stage.
struct Canceller : KCore::KELCoreStatusHandler {
    int stages = 0;
    void Stage(int, int) override
    {
        ++stages;
        throw KCore::KELCore::CancelException();
    }
    void Show() override {}
    void Hide() override {}
    void ResetStages(const FlawGeometry&) override {}
};

int CodeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KCore::ExceptionBase& e) {
        return e.code;
    }
    return 0;
}

// The signed area of a plane face in z = 0 with corners c and, for a quadratic face, the
// midside nodes m (m[k] between c[k] and c[k+1]): the corner polygon plus, for each parabolic
// edge, two thirds of the chord times the midside node's offset from the chord.
double FaceArea(const std::vector<Vec3D>& c, const std::vector<Vec3D>& m)
{
    const std::size_t n = c.size();
    double area = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3D& p = c[k];
        const Vec3D& q = c[(k + 1) % n];
        area += 0.5 * (p.x * q.y - q.x * p.y);
        if (k < m.size()) {
            const double ex = q.x - p.x, ey = q.y - p.y;
            const double dx = m[k].x - 0.5 * (p.x + q.x), dy = m[k].y - 0.5 * (p.y + q.y);
            area -= 2.0 / 3.0 * (ex * dy - ey * dx);
        }
    }
    return area;
}

// The areas of the two crack faces of a crack in z = 0 whose points `inside` tells: the element
// faces in the plane with every node inside, of the elements above and of those below. `a`, a
// length of the crack, scales the plane's tolerance.
std::pair<double, double> CrackFaceAreas(const FemModel& model, double a,
                                         const std::function<bool(const Vec3D&)>& inside)
{
    double above = 0.0, below = 0.0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, cls);
        if (cls == nullptr) continue;
        double zSum = 0.0;
        int count = 0;
        for (const int id : it.Value().nodes) {
            if (id <= 0) continue;
            zSum += model.nodes.Lookup(id)->position.z;
            ++count;
        }
        for (int f = 0; f < cls->NumFaces(); ++f) {
            std::vector<Vec3D> corners, mids;
            bool on = true;
            for (int k = 0; k < cls->NumFaceNodes(f) && on; ++k) {
                const Vec3D p = model.nodes.Lookup(it.Value().nodes[cls->FaceNodes(f)[k]])->position;
                on = std::abs(p.z) < 1e-6 * a && inside(p);
                (k < cls->NumFaceCorners(f) ? corners : mids).push_back(p);
            }
            if (!on) continue;
            (zSum > 0.0 ? above : below) += std::abs(FaceArea(corners, mids));
        }
    }
    return {above, below};
}

// A penny put into the demo block through InsertParamFlaw, with recording on.
class ParamPenny : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KelTest::InTempDir here("kel_insert_commands");
        core_ = KelTest::DemoBlockCore().release();
        record_ = Record(*core_);
        penny_ = Penny().release();
        core_->InsertParamFlaw(*penny_, At(Vec3D(0, 0, 0)), 1, nullptr);
    }
    static void TearDownTestSuite()
    {
        delete core_;
        delete penny_;
    }
    static KCore::KELCore* core_;
    static ParametricFlaw* penny_;
    static std::ostringstream* record_;
};
KCore::KELCore* ParamPenny::core_ = nullptr;
ParametricFlaw* ParamPenny::penny_ = nullptr;
std::ostringstream* ParamPenny::record_ = nullptr;

TEST_F(ParamPenny, FrontCornersLieOnTheCircle)
{
    KTools::List<KTools::List<int>> fronts;
    core_->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_GE(fronts[0].Count(), 9);
    for (int k = 0; k < fronts[0].Count(); k += 2) {
        const Vec3D p = core_->CurrentModel()->nodes.Lookup(fronts[0][k])->position;
        EXPECT_NEAR(std::hypot(p.x, p.y), kRadius, 1e-6 * kRadius) << k;
        EXPECT_NEAR(p.z, 0.0, 1e-6 * kRadius) << k;
    }
}

TEST_F(ParamPenny, EachCrackFaceLiesBetweenTheFrontPolygonAndTheCircle)
{
    KTools::List<KTools::List<int>> fronts;
    core_->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    double twice = 0.0;
    int n = fronts[0].Count();
    if (fronts[0][0] == fronts[0][n - 1]) --n;  // a closed loop may repeat its first node
    ASSERT_GE(n, 8);
    ASSERT_EQ(n % 2, 0);
    for (int k = 0; k < n; k += 2) {
        const Vec3D p = core_->CurrentModel()->nodes.Lookup(fronts[0][k])->position;
        const Vec3D q = core_->CurrentModel()->nodes.Lookup(fronts[0][(k + 2) % n])->position;
        twice += p.x * q.y - q.x * p.y;
    }
    const double shoelace = 0.5 * std::abs(twice);
    const auto [above, below] = CrackFaceAreas(*core_->CurrentModel(), kRadius, [](const Vec3D& p) {
        return std::hypot(p.x, p.y) <= kRadius * (1.0 + 1e-6);
    });
    for (const double area : {above, below}) {
        EXPECT_GE(area, shoelace * (1.0 - 1e-9));
        EXPECT_LE(area, M_PI * kRadius * kRadius * (1.0 + 1e-9));
    }
}

TEST_F(ParamPenny, SupportsFollowTheBottomFaceAndOneCrackStepIsRecorded)
{
    KelTest::ExpectNodeSetIsNodesAtZ(*core_->CurrentModel(), "BOTTOM", -10.0);
    ASSERT_TRUE(core_->CrackHistory());
    ASSERT_EQ(core_->CrackHistory()->steps.Count(), 1);
    EXPECT_GT(core_->CrackHistory()->steps[0].fronts[0].points.Count(), 0);
}

TEST_F(ParamPenny, StateAfterTheInsertion)
{
    EXPECT_EQ(core_->ModelState() & 0x5, 0x5);
    EXPECT_EQ(core_->ModelState() & 0x8, 0x8);  // the crack has a front
    ASSERT_TRUE(core_->StoredTemplates());
    EXPECT_DOUBLE_EQ(core_->StoredTemplates()->radii[0], kRadius / 4.0);
    EXPECT_TRUE(core_->ModelRecon());
    // No growth defaults from a catalogue flaw.
    EXPECT_FALSE(core_->DefaultStepSize().has_value());
    // The caller keeps its flaw as it gave it.
    EXPECT_EQ(penny_->crack_type, 3);
    const std::string text = record_->str();
    EXPECT_NE(text.find("InsertParamFlaw"), std::string::npos) << text;
    for (const char* key : {"flaw_type=CRACK", "crack_type=ELLIPSE", "flaw_params=[2,2]", "temp_radius=0.5"})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
    EXPECT_EQ(text.find("translation"), std::string::npos) << text;
    EXPECT_EQ(text.find("refinement_level"), std::string::npos) << text;
}

// The refusals of InsertParamFlaw leave no record; a flaw that passes its checks is recorded
// before it reaches the meshing, which is cancelled here (165) or misses the block (186).
TEST(InsertParamFlaw, ChecksBeforeTheRecord)
{
    KelTest::InTempDir here("kel_insert_checks");
    struct Case {
        const char* name;
        int kind;  // 0 crack, 1 notch, 2 void
        bool templates;
        double r0;
        TemplateParams::NotchParamType notchType;
        bool original;
        int code;  // 0: past the checks, refused by the meshing of a flaw outside the block
        bool recorded;
    };
    const Case cases[] = {
        {"no uncracked model", 0, true, 0.5, TemplateParams::RADIUS_AND_NARC, false, 165, false},
        {"crack of radius 0", 0, true, 0.0, TemplateParams::RADIUS_AND_NARC, true, 188, false},
        {"crack of negative radius", 0, true, -1.0, TemplateParams::RADIUS_AND_NARC, true, 188, false},
        {"crack without templates", 0, false, 0.5, TemplateParams::RADIUS_AND_NARC, true, 188, false},
        {"notch by radius, radius 0", 1, true, 0.0, TemplateParams::RADIUS_AND_NARC, true, 188, false},
        {"notch by rings and arc, radius 0", 1, true, 0.0, TemplateParams::NRING_AND_NARC, true, 0, true},
        {"notch without templates", 1, false, 0.0, TemplateParams::RADIUS_AND_NARC, true, 0, true},
        {"void without templates", 2, false, 0.0, TemplateParams::RADIUS_AND_NARC, true, 0, true},
        {"crack that misses the block", 0, true, 0.5, TemplateParams::RADIUS_AND_NARC, true, 186, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        if (!c.original) KelTest::ModelsOf(*core).origModel.reset();
        std::ostringstream* record = Record(*core);
        TemplateParams t;
        t.use_templates = c.templates;
        t.radii = {c.r0};
        t.notch_param_type = c.notchType;
        if (c.kind == 1) t.temp_type = TemplateParams::NOTCH;
        std::unique_ptr<ParametricFlaw> flaw;
        if (c.kind == 0) flaw = ParametricFlaw::CreateCrack(3, {1.0, 1.0}, t);
        if (c.kind == 1) flaw = ParametricFlaw::CreateNotch(0, {1.0, 1.0, 0.5}, t);
        if (c.kind == 2) flaw = ParametricFlaw::CreateVoid(0, {1.0, 1.0, 1.0});
        ASSERT_TRUE(flaw);
        flaw->template_params = t;
        const int nodes = core->CurrentModel()->nodes.Count();
        // far outside the 20 mm block
        const int code = CodeOf([&] { core->InsertParamFlaw(*flaw, At(Vec3D(100, 100, 100)), 1, nullptr); });
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_NE(code, 0);
            EXPECT_NE(code, 188);
        }
        EXPECT_EQ(record->str().find("InsertParamFlaw") != std::string::npos, c.recorded) << record->str();
        EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
        EXPECT_FALSE(core->CurrentFlaw());
        EXPECT_EQ(core->ModelState() & 0x4, 0);
    }
}

// The first anchor node against the placement point: beyond 1e-8 the anchors go with two
// warnings and the record has no anchor; within it they stay, their normal flags cleared under
// a rotation. The meshing is cancelled at its first stage: 165, after the record.
TEST(InsertParamFlaw, AnchorNodeAgainstThePlacement)
{
    KelTest::InTempDir here("kel_insert_anchor");
    auto probe = KelTest::DemoBlockCore();
    int corner = 0;
    Vec3D at;
    for (auto it = probe->CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (std::abs(p.x - 10.0) < 1e-9 && std::abs(p.y - 10.0) < 1e-9 && std::abs(p.z - 10.0) < 1e-9) {
            corner = it.Key();
            at = p;
        }
    }
    ASSERT_GT(corner, 0);
    struct Case {
        const char* name;
        double offset;
        double angle;
        bool kept;
        bool normal;
    };
    const Case cases[] = {
        {"2e-8 away", 2e-8, 0.0, false, false},
        {"5e-9 away", 5e-9, 0.0, true, true},
        {"5e-9 away, rotated", 5e-9, 30.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        std::ostringstream* record = Record(*core);
        auto penny = Penny(1.0);
        penny->anchor_nodes = {corner};
        penny->anchor_points = {at};
        penny->anchor_normals = {true};
        FlawOrient o = At(at + Vec3D(c.offset, 0.0, 0.0));
        o.angle[0] = c.angle;
        Canceller cancel;
        EXPECT_EQ(CodeOf([&] { core->InsertParamFlaw(*penny, o, 1, &cancel); }), 165);
        EXPECT_GT(cancel.stages, 0);
        const std::string text = record->str();
        EXPECT_NE(text.find("InsertParamFlaw"), std::string::npos);
        EXPECT_EQ(penny->anchor_nodes.Count(), c.kept ? 1 : 0);
        EXPECT_EQ(text.find("anchor_node") != std::string::npos, c.kept) << text;
        if (c.kept) {
            EXPECT_EQ(penny->anchor_normals[0], c.normal);
            EXPECT_NE(text.find(c.normal ? "anchor_normal=true" : "anchor_normal=false"), std::string::npos) << text;
        }
        EXPECT_FALSE(core->CurrentFlaw());
    }
}

std::string WriteFlawFile(const FlawGeometry& flaw, const char* name)
{
    std::ofstream out(name);
    flaw.Write(out);
    return name;
}

// InsertFileFlaw: the command's templates replace the file's (a file radius of 0 is not
// checked), the default step size is five times the largest radius; a second insertion that
// fails on the cracked model leaves that model, its flaw and its templates.
// The front node lists of a model, each as its nodes' positions in order.
std::vector<std::vector<Vec3D>> FrontPositions(const FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    std::vector<std::vector<Vec3D>> out;
    for (const auto& front : fronts) {
        out.emplace_back();
        for (const int id : front) {
            const auto* node = model.nodes.Lookup(id);
            EXPECT_NE(node, nullptr) << "front node " << id << " is no node of the model";
            if (node != nullptr) out.back().push_back(node->position);
        }
    }
    return out;
}

// A second InsertParamFlaw in a session (a retry with other templates) is not stacked on the
// crack of the first: it gives the model a fresh insertion into the uncracked block gives, one
// front whose every node is a node of the model. A second insertion that fails keeps the model
// the first one made.
TEST(InsertParamFlaw, ASecondInsertionStartsFromTheUncrackedModel)
{
    KelTest::InTempDir here("kel_insert_commands");
    auto fresh = KelTest::DemoBlockCore();
    auto retry = Penny();
    retry->template_params.radii = {kRadius / 8.0};
    fresh->InsertParamFlaw(*retry, At(Vec3D(0, 0, 0)), 1, nullptr);
    ASSERT_TRUE(fresh->CurrentModel());
    const FemModel& once = *fresh->CurrentModel();

    auto core = KelTest::DemoBlockCore();
    auto first = Penny();
    core->InsertParamFlaw(*first, At(Vec3D(0, 0, 0)), 1, nullptr);
    ASSERT_TRUE(core->CurrentModel());
    const int firstNodes = core->CurrentModel()->nodes.Count();
    auto again = Penny();
    again->template_params.radii = {kRadius / 8.0};
    core->InsertParamFlaw(*again, At(Vec3D(0, 0, 0)), 1, nullptr);
    const FemModel& twice = *core->CurrentModel();
    EXPECT_EQ(twice.nodes.Count(), once.nodes.Count());
    EXPECT_EQ(twice.elems.Count(), once.elems.Count());
    const auto expected = FrontPositions(once);
    const auto got = FrontPositions(twice);
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(got[0].size(), expected[0].size());
    for (std::size_t i = 0; i < got[0].size(); ++i) EXPECT_LT((got[0][i] - expected[0][i]).Length(), 1e-9) << i;
    ASSERT_TRUE(core->StoredTemplates());
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], kRadius / 8.0);
    // The history holds what the mesh holds: the retry's front alone, as crack step 0, point for
    // point the front of the single insertion.
    const auto frontPoints = [](const KCore::KELCore& c) {
        std::vector<Vec3D> points;
        for (const auto& point : c.CrackHistory()->steps[0].fronts[0].points) points.push_back(point.Coord);
        return points;
    };
    ASSERT_TRUE(fresh->CrackHistory() && core->CrackHistory());
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 1);
    ASSERT_EQ(core->CrackHistory()->steps[0].fronts.Count(), 1);
    const std::vector<Vec3D> single = frontPoints(*fresh);
    const std::vector<Vec3D> retried = frontPoints(*core);
    ASSERT_EQ(retried.size(), single.size());
    for (std::size_t i = 0; i < retried.size(); ++i) EXPECT_LT((retried[i] - single[i]).Length(), 1e-9) << i;

    // A third that misses the block leaves the second's model and its history.
    const FemModel* kept = core->CurrentModel();
    const int keptNodes = kept->nodes.Count();
    const auto* keptHistory = core->CrackHistory();
    auto outside = Penny();
    EXPECT_NE(CodeOf([&] { core->InsertParamFlaw(*outside, At(Vec3D(100, 0, 0)), 1, nullptr); }), 0);
    EXPECT_EQ(core->CurrentModel(), kept);
    EXPECT_EQ(core->CurrentModel()->nodes.Count(), keptNodes);
    EXPECT_NE(keptNodes, firstNodes);
    EXPECT_EQ(core->CrackHistory(), keptHistory);
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 1);
    EXPECT_EQ(frontPoints(*core).size(), retried.size());
}

TEST(InsertFileFlaw, InsertsWithTheCommandsTemplatesAndAFailureKeepsTheCrackedModel)
{
    KelTest::InTempDir here("kel_insert_file");
    auto core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
    auto penny = Penny();
    penny->template_params.radii = {0.0};
    const std::string file = WriteFlawFile(*penny, "penny.crk");
    TemplateParams t;
    t.radii = {0.25};
    core->InsertFileFlaw(file.c_str(), At(Vec3D(0, 0, 0)), t, false, "", 0, nullptr);
    ASSERT_TRUE(core->CurrentFlaw());
    EXPECT_EQ(core->ModelState() & 0x5, 0x5);
    ASSERT_TRUE(core->StoredTemplates());
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 0.25);
    ASSERT_TRUE(core->DefaultStepSize().has_value());
    EXPECT_DOUBLE_EQ(*core->DefaultStepSize(), 1.25);
    EXPECT_TRUE(core->StoredGrowthPlan());
    EXPECT_NE(Squeezed(*record).find("InsertFileFlaw(file_name='penny.crk',temp_radius=0.25)"), std::string::npos)
        << record->str();

    const int nodes = core->CurrentModel()->nodes.Count();
    const FemModel* cracked = core->CurrentModel();
    const int vertices = core->CurrentFlaw()->vertices.Count();
    const int steps = core->CrackHistory()->steps.Count();
    EXPECT_EQ(CodeOf([&] { core->InsertFileFlaw(file.c_str(), At(Vec3D(100, 0, 0)), t, false, "", 0, nullptr); }),
              186);
    EXPECT_EQ(core->CurrentModel(), cracked);
    EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
    EXPECT_EQ(core->CurrentFlaw()->vertices.Count(), vertices);
    EXPECT_EQ(core->CrackHistory()->steps.Count(), steps);
    EXPECT_EQ(core->ModelState() & 0x4, 0x4);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 0.25);
}

// What InsertFileFlaw refuses before any meshing, and what each refusal leaves recorded.
TEST(InsertFileFlaw, FilesThatCannotBeInserted)
{
    KelTest::InTempDir here("kel_insert_file_bad");
    WriteFlawFile(*Penny(), "plain.crk");
    { std::ofstream("garbage.crk") << "FLAWSURF\n(\nnonsense\n"; }
    std::filesystem::create_directory("folder.crk");
    struct Case {
        const char* name;
        const char* file;
        bool symmetry;
        int code;
    };
    const Case cases[] = {
        {"missing", "missing.crk", false, KCore::BadFilename::kCode},
        {"a folder", "folder.crk", false, KCore::BadFilename::kCode},
        {"command substitution", "$(touch X)", false, KCore::BadFilename::kCode},
        {"a pipe", "|touch X", false, KCore::BadFilename::kCode},
        {"a command list", "a;touch X", false, KCore::BadFilename::kCode},
        {"not a flaw", "garbage.crk", false, KCore::FileReadError::kCode},
        {"symmetry asked of a plain flaw", "plain.crk", true, 187},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        std::ostringstream* record = Record(*core);
        TemplateParams t;
        t.radii = {0.5};
        try {
            core->InsertFileFlaw(c.file, At(Vec3D(0, 0, 0)), t, c.symmetry, "SYM", 0, nullptr);
            ADD_FAILURE() << "inserted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            if (c.code != 187) {
                EXPECT_EQ(std::string(e.message.CStr()), c.file);
            }
        }
        EXPECT_TRUE(record->str().empty()) << record->str();
        EXPECT_FALSE(core->CurrentFlaw());
    }
    EXPECT_FALSE(std::filesystem::exists("X"));
}

// A penny of radius `radius` placed at `centre`, as a flaw file would hold it.
std::unique_ptr<FlawGeometry> PennyAt(double radius, const Vec3D& centre)
{
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::unique_ptr<FlawGeometry>(Penny(radius)->Transformed(identity, centre));
}

std::unique_ptr<FlawGeometry> ReadBack(const char* name)
{
    std::ifstream in(name);
    return std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
}

// Which files combine, which are refused and why; a refusal writes nothing.
TEST(CombineFlawFiles, JoinsCompatibleFlawsOnly)
{
    KelTest::InTempDir here("kel_combine");
    WriteFlawFile(*PennyAt(1.0, Vec3D(-4, 0, 0)), "left.crk");
    WriteFlawFile(*PennyAt(1.0, Vec3D(4, 0, 0)), "right.crk");
    auto symmetric = PennyAt(1.0, Vec3D(0, 4, 0));
    symmetric->symmetric = true;
    WriteFlawFile(*symmetric, "symmetric.crk");
    TemplateParams notchTemplates;
    notchTemplates.temp_type = TemplateParams::NOTCH;
    WriteFlawFile(*ParametricFlaw::CreateNotch(0, {1.0, 1.0, 0.5}, notchTemplates), "notch.crk");
    WriteFlawFile(*ParametricFlaw::CreateVoid(0, {1.0, 1.0, 1.0}), "void.crk");
    struct Case {
        const char* name;
        std::vector<const char*> files;
        int code;            // 0: combined
        const char* detail;  // of the refusal
        const char* out;     // the file to insert
        int fronts;          // of that file's flaw
    };
    const Case cases[] = {
        {"one file", {"left.crk"}, 0, "", "left.crk", 1},
        {"two cracks", {"left.crk", "right.crk"}, 0, "", "_combined_.crk", 2},
        {"symmetry and not", {"left.crk", "symmetric.crk"}, 165, "Cannot mix symmetry and non-symmetry cracks", "", 0},
        {"a crack and a void", {"left.crk", "void.crk"}, 165, "Cannot mix voids, nothces and cracks", "", 0},
        {"two notches", {"notch.crk", "notch.crk"}, 165, "Cannot insert multiple notches", "", 0},
        {"a missing second file", {"left.crk", "missing.crk"}, KCore::BadFilename::kCode, "missing.crk", "", 0},
        {"a folder", {"left.crk", "."}, KCore::BadFilename::kCode, ".", "", 0},
        {"nothing", {}, 165, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("_combined_.crk");
        KCore::KELCore core;
        KTools::List<KTools::String> files;
        for (const char* f : c.files) files.Append(f);
        KTools::String out = "unset";
        try {
            core.CombineFlawFiles(files, out);
            EXPECT_EQ(c.code, 0);
            EXPECT_EQ(std::string(out.CStr()), c.out);
            EXPECT_EQ(std::filesystem::exists("_combined_.crk"), c.files.size() > 1);
            const auto flaw = ReadBack(c.out);
            ASSERT_TRUE(flaw);
            EXPECT_EQ(flaw->fronts.Count(), c.fronts);
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(std::string(e.message.CStr()), c.detail);
            EXPECT_FALSE(std::filesystem::exists("_combined_.crk"));
            EXPECT_EQ(std::string(out.CStr()), "unset");
        }
    }
}

// Two pennies from two files go in as one cracked model with two fronts, recorded by their
// files; a notch file without templates is refused before the record.
TEST(InsertMultFileFlaw, TwoPenniesFromTwoFiles)
{
    KelTest::InTempDir here("kel_insert_mult_file");
    WriteFlawFile(*PennyAt(1.5, Vec3D(-4, 0, 0)), "left.crk");
    WriteFlawFile(*PennyAt(1.5, Vec3D(4, 0, 0)), "right.crk");
    TemplateParams none;
    none.use_templates = false;
    none.temp_type = TemplateParams::NOTCH;
    auto notch = ParametricFlaw::CreateNotch(0, {1.0, 1.0, 0.5}, none);
    notch->template_params = none;
    WriteFlawFile(*notch, "notch.crk");

    auto core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
    EXPECT_EQ(CodeOf([&] { core->InsertMultFileFlaw({"notch.crk"}, nullptr); }), 188);
    EXPECT_TRUE(record->str().empty()) << record->str();

    core->InsertMultFileFlaw({"left.crk", "right.crk"}, nullptr);
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        const Vec3D first = core->CurrentModel()->nodes.Lookup(fronts[f][0])->position;
        const Vec3D centre(first.x < 0.0 ? -4.0 : 4.0, 0.0, 0.0);
        for (const int id : fronts[f]) {
            const Vec3D p = core->CurrentModel()->nodes.Lookup(id)->position;
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y), 1.5, 0.01 * 1.5);
            EXPECT_NEAR(p.z, 0.0, 1e-6);
        }
    }
    EXPECT_EQ(core->ModelState() & 0x5, 0x5);
    ASSERT_TRUE(core->DefaultStepSize().has_value());
    EXPECT_DOUBLE_EQ(*core->DefaultStepSize(), 5.0 * 1.5 / 4.0);
    EXPECT_NE(Squeezed(*record).find("InsertMultFileFlaw(file_names=['left.crk','right.crk'])"), std::string::npos)
        << record->str();
}

// Two pennies built by the caller go in as one model with two fronts and the radii of both.
TEST(InsertMultParamFlaw, TwoPenniesInOneModel)
{
    KelTest::InTempDir here("kel_insert_mult_param");
    auto core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
    auto left = Penny(1.5);
    auto right = Penny(1.0);
    core->InsertMultParamFlaw({left.get(), right.get()}, {At(Vec3D(-4, 0, 0)), At(Vec3D(4, 0, 0))}, {1, 1}, nullptr);
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        const Vec3D first = core->CurrentModel()->nodes.Lookup(fronts[f][0])->position;
        const bool onLeft = first.x < 0.0;
        for (int k = 0; k < fronts[f].Count(); k += 2) {
            const Vec3D p = core->CurrentModel()->nodes.Lookup(fronts[f][k])->position;
            EXPECT_NEAR(std::hypot(p.x - (onLeft ? -4.0 : 4.0), p.y), onLeft ? 1.5 : 1.0, 1e-6);
        }
    }
    ASSERT_TRUE(core->StoredTemplates());
    ASSERT_EQ(core->StoredTemplates()->radii.Count(), 2);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 1.5 / 4.0);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[1], 1.0 / 4.0);
    EXPECT_FALSE(core->DefaultStepSize().has_value());
    EXPECT_EQ(left->crack_type, 3);  // the caller's flaws stay as given
    const std::string text = Squeezed(*record);
    for (const char* key : {"flaw_type=[CRACK,CRACK]", "crack_type=[ELLIPSE,ELLIPSE]", "flaw_params=[[1.5,1.5],[1,1]]",
                            "temp_radii=[0.375,0.25]"})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
    EXPECT_EQ(text.find("refinement_level"), std::string::npos) << text;
    EXPECT_EQ(text.find("void_type"), std::string::npos) << text;
}

// What the record of a list holds, and the lists refused before it; the meshing is cancelled.
TEST(InsertMultParamFlaw, RecordsOfListsAndRefusals)
{
    KelTest::InTempDir here("kel_insert_mult_param_records");
    auto crack = Penny(1.0);
    auto flat = Penny(1.0);
    flat->template_params.radii = {0.0};
    auto hole = ParametricFlaw::CreateVoid(0, {1.0, 1.0, 1.0});
    ASSERT_TRUE(hole);
    struct Case {
        const char* name;
        std::vector<FlawGeometry*> flaws;
        std::vector<int> levels;
        int placements;
        int code;  // 0: any failure of the meshing
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"levels 1 and 2", {crack.get(), crack.get()}, {1, 2}, 2, 165, {"refinement_level=[1,2]"}, {}},
        {"a crack and a void",
         {crack.get(), hole.get()},
         {1, 1},
         2,
         165,
         {"flaw_type=[CRACK,VOID]", "crack_type=[ELLIPSE,NONE]", "void_type=[NONE,ELLIPSOID]"},
         {"notch_type", "refinement_level"}},
        // a void first takes the crack into a void, which the meshing refuses in its own way
        {"a void and a crack", {hole.get(), crack.get()}, {1, 1}, 2, 0, {"crack_type=[NONE,ELLIPSE]"}, {}},
        {"first crack of radius 0", {flat.get(), crack.get()}, {1, 1}, 2, 188, {}, {"InsertMultParamFlaw"}},
        {"one placement short", {crack.get(), crack.get()}, {1, 1}, 1, 165, {}, {"InsertMultParamFlaw"}},
        {"one level short", {crack.get(), crack.get()}, {1}, 2, 165, {}, {"InsertMultParamFlaw"}},
        {"no flaw", {}, {}, 0, 165, {}, {"InsertMultParamFlaw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        std::ostringstream* record = Record(*core);
        KTools::List<FlawGeometry*> flaws;
        for (FlawGeometry* f : c.flaws) flaws.Append(f);
        KTools::List<FlawOrient> orients;
        for (int i = 0; i < c.placements; ++i) orients.Append(At(Vec3D(-4.0 + 8.0 * i, 0, 0)));
        KTools::List<int> levels;
        for (const int l : c.levels) levels.Append(l);
        Canceller cancel;
        const int code = CodeOf([&] { core->InsertMultParamFlaw(flaws, orients, levels, &cancel); });
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_NE(code, 0);
        }
        const std::string text = Squeezed(*record);
        for (const char* key : c.present) EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
        for (const char* key : c.absent) EXPECT_EQ(text.find(key), std::string::npos) << key << "\n" << text;
        EXPECT_FALSE(core->CurrentFlaw());
    }
}

// A second penny merged into a saved cracked model: both fronts in a model cut afresh from the
// uncracked one, the new front with the command's radius; what is refused first; a merge that
// misses the block leaves the cracked model of before.
TEST(InsertMergedFlaw, MergesIntoTheSavedFlaw)
{
    KelTest::InTempDir here("kel_insert_merged");
    WriteFlawFile(*PennyAt(1.5, Vec3D(0, 0, 0)), "penny.crk");
    TemplateParams t;
    t.radii = {0.375};
    TemplateParams flat;
    flat.radii = {0.0};
    auto core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
    const FlawInsertOptions plain;
    // no flaw yet to merge into
    EXPECT_EQ(CodeOf([&] { core->InsertMergedFlaw("penny.crk", At(Vec3D(4, 0, 0)), plain, t, nullptr); }), 165);
    core->InsertFileFlaw("penny.crk", At(Vec3D(-4, 0, 0)), t, false, "", 0, nullptr);
    const std::size_t recorded = record->str().size();
    // changed since it was saved
    EXPECT_EQ(CodeOf([&] { core->InsertMergedFlaw("penny.crk", At(Vec3D(4, 0, 0)), plain, t, nullptr); }), 165);
    KelTest::SetModelState(*core, core->ModelState() & ~0x1);  // as a save leaves it
    EXPECT_EQ(CodeOf([&] { core->InsertMergedFlaw("missing.crk", At(Vec3D(4, 0, 0)), plain, t, nullptr); }),
              KCore::BadFilename::kCode);
    EXPECT_EQ(CodeOf([&] { core->InsertMergedFlaw("penny.crk", At(Vec3D(4, 0, 0)), plain, flat, nullptr); }), 188);
    EXPECT_EQ(record->str().size(), recorded) << record->str();

    const int nodes = core->CurrentModel()->nodes.Count();
    EXPECT_EQ(CodeOf([&] { core->InsertMergedFlaw("penny.crk", At(Vec3D(100, 0, 0)), plain, t, nullptr); }), 186);
    EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
    EXPECT_EQ(core->CurrentFlaw()->fronts.Count(), 1);
    EXPECT_EQ(core->StoredTemplates()->radii.Count(), 1);

    TemplateParams wide;
    wide.radii = {0.3};
    FlawInsertOptions twice;
    twice.refinement_level = 2;
    KelTest::SetModelState(*core, core->ModelState() & ~0x1);
    core->InsertMergedFlaw("penny.crk", At(Vec3D(4, 0, 0)), twice, wide, nullptr);
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        const double cx = core->CurrentModel()->nodes.Lookup(fronts[f][0])->position.x < 0.0 ? -4.0 : 4.0;
        for (int k = 0; k < fronts[f].Count(); k += 2) {
            const Vec3D p = core->CurrentModel()->nodes.Lookup(fronts[f][k])->position;
            EXPECT_NEAR(std::hypot(p.x - cx, p.y), 1.5, 1e-6);
        }
    }
    ASSERT_EQ(core->StoredTemplates()->radii.Count(), 2);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 0.375);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[1], 0.3);
    EXPECT_EQ(core->CurrentFlaw()->fronts.Count(), 2);
    const std::string text = Squeezed(*record);
    EXPECT_NE(text.find("InsertMergedFlaw(file_name='penny.crk',refinement_level=2,temp_radius=0.3,"), std::string::npos)
        << text;
}

// Keeps the vertices and fronts of the flaw handed to the meshing, then cancels.
struct FlawCatcher : Canceller {
    std::vector<Vec3D> vertices;
    int fronts = -1;
    void ResetStages(const FlawGeometry& flaw) override
    {
        for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) vertices.push_back(it.Value());
        fronts = flaw.fronts.Count();
    }
};

bool HasVertex(const std::vector<Vec3D>& vertices, const Vec3D& p)
{
    for (const Vec3D& v : vertices)
        if ((v - p).Length() < 1e-12) return true;
    return false;
}

// The boundary points file of a user boundary crack: read after the record; four values a point
// with its flag, more values a point off the front, blank lines skipped, fewer values refused.
TEST(InsertUserBdryFlaw, BoundaryPointsFiles)
{
    KelTest::InTempDir here("kel_insert_bdry");
    { std::ofstream("square.txt") << "-1 -1 0 1\n1 -1 0 1\n\n1 1 0 1 7\n-1 1\t0 1\n"; }
    { std::ofstream("short.txt") << "-1 -1 0 1\n1 -1 0\n1 1 0 1\n"; }
    std::filesystem::create_directory("folder.txt");
    struct Case {
        const char* name;
        const char* file;
        int code;
    };
    const Case cases[] = {
        {"four and five values", "square.txt", 165},
        {"three values", "short.txt", KCore::FileReadError::kCode},
        {"missing", "missing.txt", KCore::BadFilename::kCode},
        {"a folder", "folder.txt", KCore::BadFilename::kCode},
        {"shell text", "$(touch X)", KCore::BadFilename::kCode},
    };
    TemplateParams t;
    t.radii = {0.25};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        std::ostringstream* record = Record(*core);
        FlawCatcher catcher;
        EXPECT_EQ(CodeOf([&] {
                      core->InsertUserBdryFlaw({}, {}, c.file, 0, At(Vec3D(0, 0, 0)), FlawInsertOptions(), t, &catcher);
                  }),
                  c.code);
        std::string name = c.file;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());  // as Squeezed leaves it
        EXPECT_NE(Squeezed(*record).find("InsertUserBdryFlaw(file_name='" + name + "',temp_radius=0.25)"),
                  std::string::npos)
            << record->str();
        if (c.code == 165) {
            for (const Vec3D& p : {Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), Vec3D(-1, 1, 0)})
                EXPECT_TRUE(HasVertex(catcher.vertices, p)) << p.x << " " << p.y;
            EXPECT_GT(catcher.fronts, 0);
        }
        EXPECT_FALSE(core->CurrentFlaw());
    }
    EXPECT_FALSE(std::filesystem::exists("X"));
}

// Points given by the caller are recorded as points with their flags; templates without a
// positive radius are refused before the record.
TEST(InsertUserBdryFlaw, GivenPointsAndRefusals)
{
    KelTest::InTempDir here("kel_insert_bdry_points");
    auto core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
    const KTools::List<Vec3D> square = {Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), Vec3D(-1, 1, 0)};
    TemplateParams flat;
    flat.radii = {0.0};
    EXPECT_EQ(CodeOf([&] {
                  core->InsertUserBdryFlaw(square, {1, 1, 1, 1}, "", 0, At(Vec3D(0, 0, 0)), FlawInsertOptions(), flat,
                                           nullptr);
              }),
              188);
    EXPECT_TRUE(record->str().empty()) << record->str();
    TemplateParams t;
    t.radii = {0.25};
    FlawInsertOptions options;
    options.symmetry = true;
    options.symmetry_surface = "SYM";
    FlawCatcher catcher;
    EXPECT_EQ(CodeOf([&] {
                  core->InsertUserBdryFlaw(square, {1, 1, 1, 1}, "", 2, At(Vec3D(0, 0, 1)), options, t, &catcher);
              }),
              165);
    const std::string text = Squeezed(*record);
    EXPECT_NE(text.find("front_flags=[1,1,1,1],num_smooth=2,translation=[0,0,1],symmetry_flag=true,"
                        "symmetry_surf_name=SYM,symmetry_surf_type=NODE_SET,temp_radius=0.25)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("points="), std::string::npos) << text;
}

// The translators' flaw mesh readers, entered for one test as the application enters them.
struct FlawMeshReadersEntered {
    FlawMeshReadersEntered() { RegisterFlawMeshReaders(); }
    ~FlawMeshReadersEntered() { FlawMeshReaders::Clear(); }
};

// The user mesh fixture: the regular dodecagon inscribed in the unit circle in z = 0, fanned
// from its centre into twelve facets. Scaled by kDodecagonScale it lies well inside the block.
constexpr int kDodecagonSides = 12;
constexpr double kDodecagonScale = 2.0;

// Distance in the plane of p from the boundary of the dodecagon of circumradius r, and whether
// p lies inside it (or on it, within `tolerance`).
double DodecagonBoundaryDistance(const Vec3D& p, double r)
{
    double nearest = 1e300;
    for (int k = 0; k < kDodecagonSides; ++k) {
        const double t0 = 2.0 * M_PI * k / kDodecagonSides, t1 = 2.0 * M_PI * (k + 1) / kDodecagonSides;
        const double ax = r * std::cos(t0), ay = r * std::sin(t0);
        const double ex = r * std::cos(t1) - ax, ey = r * std::sin(t1) - ay;
        const double s = std::clamp(((p.x - ax) * ex + (p.y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(p.x - ax - s * ex, p.y - ay - s * ey));
    }
    return nearest;
}
bool InsideDodecagon(const Vec3D& p, double r, double tolerance)
{
    // Inside every edge's half-plane: the projection on the edge's outer normal at most the apothem.
    const double apothem = r * std::cos(M_PI / kDodecagonSides);
    for (int k = 0; k < kDodecagonSides; ++k) {
        const double t = 2.0 * M_PI * (k + 0.5) / kDodecagonSides;
        if (p.x * std::cos(t) + p.y * std::sin(t) > apothem + tolerance) return false;
    }
    return true;
}

// The demo block's core, recording, with the flaw mesh readers entered, in a folder of its own.
class InsertUserMesh : public ::testing::Test {
protected:
    KelTest::InTempDir here_{"kel_insert_umesh"};
    const FlawMeshReadersEntered readers_;
    std::unique_ptr<KCore::KELCore> core = KelTest::DemoBlockCore();
    std::ostringstream* record = Record(*core);
};

// The dodecagon from its STL file, scaled by 2, as a crack: one front along the whole boundary
// through every corner, both crack faces of the polygon's area (n/2) r^2 sin(2 pi / n), the
// supports on the block's bottom face, one crack step, and the record with the scaling only.
TEST_F(InsertUserMesh, DodecagonCrackFromAnStlFile)
{
    const std::string file = KelTest::TestData("flaws/umesh_unit_dodecagon.stl");
    TemplateParams t;
    t.radii = {0.2};
    core->InsertUserMeshFlaw(0, file.c_str(), {}, {}, kDodecagonScale, false, At(Vec3D(0, 0, 0)),
                             FlawInsertOptions(), t, nullptr);
    const double r = kDodecagonScale;
    const FemModel& m = *core->CurrentModel();
    KTools::List<KTools::List<int>> fronts;
    m.GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    std::vector<Vec3D> front;
    for (const int id : fronts[0]) front.push_back(m.nodes.Lookup(id)->position);
    for (const Vec3D& p : front) {
        EXPECT_NEAR(DodecagonBoundaryDistance(p, r), 0.0, 1e-6 * r) << p.x << " " << p.y;
        EXPECT_NEAR(p.z, 0.0, 1e-6 * r);
    }
    for (int k = 0; k < kDodecagonSides; ++k) {
        const Vec3D corner(r * std::cos(2.0 * M_PI * k / kDodecagonSides), r * std::sin(2.0 * M_PI * k / kDodecagonSides), 0);
        EXPECT_TRUE(std::any_of(front.begin(), front.end(), [&](const Vec3D& p) { return (p - corner).Length() < 1e-6 * r; }))
            << "corner " << k;
    }
    const double polygon = 0.5 * kDodecagonSides * r * r * std::sin(2.0 * M_PI / kDodecagonSides);
    const auto [above, below] =
        CrackFaceAreas(m, r, [r](const Vec3D& p) { return InsideDodecagon(p, r, 1e-6 * r); });
    // The template sectors about the twelve corners cover a little more than the corners' wedges
    // (some 1e-3 r0^2 a corner), far less than 1e-4 of the polygon at r0 = 0.2.
    EXPECT_NEAR(above, polygon, 1e-4 * polygon);
    EXPECT_NEAR(below, polygon, 1e-4 * polygon);
    KelTest::ExpectNodeSetIsNodesAtZ(m, "BOTTOM", -10.0);
    ASSERT_TRUE(core->CrackHistory());
    EXPECT_EQ(core->CrackHistory()->steps.Count(), 1);

    EXPECT_EQ(core->ModelState() & 0x5, 0x5);
    ASSERT_TRUE(core->CurrentFlaw());
    EXPECT_EQ(core->CurrentFlaw()->crack_type, 10);
    ASSERT_TRUE(core->StoredTemplates());
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], 0.2);
    EXPECT_FALSE(core->DefaultStepSize().has_value());
    EXPECT_NE(Squeezed(*record).find("InsertUserMeshFlaw(flaw_type=CRACK,mesh_file='" + file +
                                     "',scaling=2,temp_radius=0.2)"),
              std::string::npos)
        << record->str();
}

// The Jacobian determinant of a solid element at its natural centre: positive for an element
// whose nodes run the right way round and do not fold it over.
double CentreJacobian(const FemModel& m, const FemModel::Elem& e, const KTools::ElemClass& cls)
{
    double dN[27][3];
    const int n = cls.ShapeDerivatives(cls.CenterPoint(), dN);
    double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const Vec3D p = m.nodes.Lookup(e.nodes[i])->position;
        const double x[3] = {p.x, p.y, p.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) J[r][c] += dN[i][c] * x[r];
    }
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

// The dodecagon crack at several template radii, each a sound model: the front on the polygon,
// every element inside the 20 mm block and of positive Jacobian at its centre, at its nodes and
// at its interior sample points, the bottom supports on exactly the nodes of the bottom face.
TEST_F(InsertUserMesh, DodecagonCrackIsSoundAtEachTemplateRadius)
{
    const std::string file = KelTest::TestData("flaws/umesh_unit_dodecagon.stl");
    const double r = kDodecagonScale;
    for (const double r0 : {0.1, 0.15, 0.2, 0.25, 0.3}) {
        SCOPED_TRACE(r0);
        auto fresh = KelTest::DemoBlockCore();
        TemplateParams t;
        t.radii = {r0};
        const int code = CodeOf([&] {
            fresh->InsertUserMeshFlaw(0, file.c_str(), {}, {}, kDodecagonScale, false, At(Vec3D(0, 0, 0)),
                                      FlawInsertOptions(), t, nullptr);
        });
        EXPECT_EQ(code, 0);
        if (code != 0) continue;
        ASSERT_TRUE(fresh->CurrentModel());
        const FemModel& m = *fresh->CurrentModel();
        KTools::List<KTools::List<int>> fronts;
        m.GetFrontNodeLists(fronts);
        ASSERT_EQ(fronts.Count(), 1);
        EXPECT_GT(fronts[0].Count(), 2 * kDodecagonSides);
        for (const int id : fronts[0]) {
            const Vec3D p = m.nodes.Lookup(id)->position;
            EXPECT_NEAR(DodecagonBoundaryDistance(p, r), 0.0, 1e-6 * r) << id << ": " << p.x << " " << p.y << " " << p.z;
            EXPECT_NEAR(p.z, 0.0, 1e-6 * r) << id;
        }
        int solids = 0;
        for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
            const KTools::ElemClass* cls = nullptr;
            FemModel::GetSolidElemClass(it.Value().type, cls);
            if (cls == nullptr) continue;
            ++solids;
            for (const int id : it.Value().nodes) {
                const Vec3D p = m.nodes.Lookup(id)->position;
                EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 10.0 * (1.0 + 1e-9))
                    << "element " << it.Key() << " node " << id;
            }
            EXPECT_GT(CentreJacobian(m, it.Value(), *cls), 0.0) << "element " << it.Key();
        }
        EXPECT_GT(solids, 0);
        for (const KCore::FoldedElement& f : KCore::FindFoldedElements(m))
            ADD_FAILURE() << "element " << f.id << " folded at " << (f.node < 0 ? "an interior point" : "a node")
                          << ", centred at " << f.centroid.x << " " << f.centroid.y << " " << f.centroid.z;
        KelTest::ExpectNodeSetIsNodesAtZ(m, "BOTTOM", -10.0);
    }
}

// At template radius 0.25 the dodecagon's insertion once reported success over a corrupt model:
// the edge sizing numbered its breakpoints on the block's edges from where the cut had stopped,
// below the template points, so a breakpoint took a front point's id and the front ran out to
// the block's bottom edge. That is mended: no front node leaves the polygon now. Template bricks
// by the front's closing vertex (-2, 0, 0) then still came out folded (two at their centres at
// this radius, more at their nodes at every radius): the polygon's corners turn the front by 30
// degrees, enough for a kink section everywhere but at the closing vertex, whose sections stood
// square to each side and crossed. That is mended too: the model goes in with no element folded
// at a node or an interior point, and the front through the closing vertex.
TEST_F(InsertUserMesh, DodecagonCrackTurningAtItsClosingVertexIsSound)
{
    const std::string file = KelTest::TestData("flaws/umesh_unit_dodecagon.stl");
    TemplateParams t;
    t.radii = {0.25};
    KelTest::LogCapture log;
    EXPECT_EQ(CodeOf([&] {
                  core->InsertUserMeshFlaw(0, file.c_str(), {}, {}, kDodecagonScale, false, At(Vec3D(0, 0, 0)),
                                           FlawInsertOptions(), t, nullptr);
              }),
              0);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("folded or inverted"), std::string::npos) << text;
    EXPECT_EQ(text.find("lies off the flaw's front"), std::string::npos) << text;
    ASSERT_TRUE(core->CurrentFlaw());
    const FemModel& m = *core->CurrentModel();
    EXPECT_EQ(KCore::FindFoldedElements(m).Count(), 0);
    KTools::List<KTools::List<int>> fronts;
    m.GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    bool closingVertex = false;
    for (const int id : fronts[0]) {
        const Vec3D p = m.nodes.Lookup(id)->position;
        EXPECT_NEAR(DodecagonBoundaryDistance(p, kDodecagonScale), 0.0, 1e-6 * kDodecagonScale) << id;
        closingVertex = closingVertex || (p - Vec3D(-kDodecagonScale, 0, 0)).Length() < 1e-6;
    }
    EXPECT_TRUE(closingVertex);
}

// What InsertUserMeshFlaw refuses before the record, what it records, and the mesh files it
// cannot read after the record: no regular file (BadFilename naming it), a line without its
// values (FileReadError naming the file, the log the line), a surface given for a void. The
// meshing is cancelled at its first stage (165) or misses the block (186); every failure leaves
// the model as it was.
TEST(InsertUserMeshFlaw, RefusalsRecordsAndFilesThatCannotBeRead)
{
    KelTest::InTempDir here("kel_insert_umesh_bad");
    const FlawMeshReadersEntered readers;
    const std::string dodecagon = KelTest::TestData("flaws/umesh_unit_dodecagon.stl");
    const std::string cut = KelTest::TestData("flaws/umesh_vertex_without_z.stl");
    std::filesystem::create_directory("folder.stl");
    { std::ofstream("dodecagon.txt") << "solid\n"; }
    struct Case {
        const char* name;
        int kind;
        std::string file;
        double r0;
        std::vector<const char*> groups;
        std::vector<Vec3D> points;
        double scaling;
        bool reverse;
        Vec3D at;
        bool original;
        int code;
        const char* recorded;  // the record's arguments after mesh_file; null: nothing recorded
        const char* logged;    // in the log
    };
    const Case cases[] = {
        {"no uncracked model", 0, dodecagon, 0.25, {}, {}, 1.0, false, Vec3D(), false, 165, nullptr, ""},
        {"crack of radius 0", 0, dodecagon, 0.0, {}, {}, 1.0, false, Vec3D(), true, 188, nullptr, ""},
        {"defaults", 0, dodecagon, 0.25, {}, {}, 1.0, false, Vec3D(), true, 165, ",temp_radius=0.25)", ""},
        {"groups, reversed", 0, dodecagon, 0.25, {"RIM", "EDGE B"}, {}, 1.0, true, Vec3D(), true, 165,
         ",front_groups=[\"RIM\",\"EDGEB\"],do_reverse=true,temp_radius=0.25)", ""},
        {"front points, half size", 0, dodecagon, 0.25, {}, {Vec3D(1, 0, 0), Vec3D(0, 1, 0)}, 0.5, false, Vec3D(),
         true, 165, ",front_points=[[1,0,0],[0,1,0]],scaling=0.5,temp_radius=0.25)", ""},
        {"outside the block", 0, dodecagon, 0.25, {}, {}, 1.0, false, Vec3D(100, 0, 0), true, 186,
         ",translation=[100,0,0],temp_radius=0.25)", ""},
        {"missing", 0, "missing.stl", 0.25, {}, {}, 1.0, false, Vec3D(), true, KCore::BadFilename::kCode,
         ",temp_radius=0.25)", ""},
        {"a folder", 0, "folder.stl", 0.25, {}, {}, 1.0, false, Vec3D(), true, KCore::BadFilename::kCode,
         ",temp_radius=0.25)", ""},
        {"command substitution", 0, "$(touch X)", 0.25, {}, {}, 1.0, false, Vec3D(), true,
         KCore::BadFilename::kCode, ",temp_radius=0.25)", ""},
        {"a pipe, as a void of radius 0", 2, "|touch X", 0.0, {}, {}, 1.0, false, Vec3D(), true,
         KCore::BadFilename::kCode, ",temp_radius=0)", ""},
        {"a command list", 0, "a;touch X", 0.25, {}, {}, 1.0, false, Vec3D(), true, KCore::BadFilename::kCode,
         ",temp_radius=0.25)", ""},
        {"a vertex without its z", 0, cut, 0.25, {}, {}, 1.0, false, Vec3D(), true, KCore::FileReadError::kCode,
         ",temp_radius=0.25)", "line 13 lacks its values"},
        {"no mesh format", 0, "dodecagon.txt", 0.25, {}, {}, 1.0, false, Vec3D(), true,
         KCore::FileReadError::kCode, ",temp_radius=0.25)", "Unsupported or empty flaw mesh file dodecagon.txt"},
        {"a surface as a void, templates of radius 0", 1, dodecagon, 0.0, {}, {}, 1.0, false, Vec3D(), true,
         KCore::FileReadError::kCode, ",temp_radius=0)", "umesh_unit_dodecagon.stl gives no flaw surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        if (!c.original) KelTest::ModelsOf(*core).origModel.reset();
        std::ostringstream* record = Record(*core);
        const int nodes = core->CurrentModel()->nodes.Count();
        TemplateParams t;
        t.radii = {c.r0};
        KTools::List<KTools::String> groups;
        for (const char* g : c.groups) groups.Append(g);
        KTools::List<Vec3D> points;
        for (const Vec3D& p : c.points) points.Append(p);
        KelTest::LogCapture log;
        Canceller cancel;
        int code = 0;
        std::string detail;
        try {
            core->InsertUserMeshFlaw(c.kind, c.file.c_str(), groups, points, c.scaling, c.reverse, At(c.at),
                                     FlawInsertOptions(), t, c.code == 186 ? nullptr : &cancel);
        } catch (const KCore::ExceptionBase& e) {
            code = e.code;
            detail = e.message.CStr();
        }
        EXPECT_EQ(code, c.code);
        if (c.code == KCore::BadFilename::kCode || c.code == KCore::FileReadError::kCode) {
            EXPECT_EQ(detail, c.file);
        }
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        const std::string text = Squeezed(*record);
        if (c.recorded == nullptr) {
            EXPECT_TRUE(text.empty()) << text;
        } else {
            std::string file = c.file;
            file.erase(std::remove(file.begin(), file.end(), ' '), file.end());  // as Squeezed leaves it
            const std::string kind = c.kind == 0 ? "CRACK" : "VOID";
            EXPECT_NE(text.find("InsertUserMeshFlaw(flaw_type=" + kind + ",mesh_file='" + file + "'" + c.recorded),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
        EXPECT_FALSE(core->CurrentFlaw());
        EXPECT_EQ(core->ModelState() & 0x4, 0);
    }
    EXPECT_FALSE(std::filesystem::exists("X"));
}

// The corner positions of the faces of the model's solid elements that no other element
// shares and that lie inside the 20 mm block: the boundary of a void.
std::vector<std::vector<Vec3D>> InnerBoundaryFaces(const FemModel& model)
{
    std::map<std::vector<int>, std::pair<int, std::vector<Vec3D>>> faces;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, cls);
        if (cls == nullptr) continue;
        for (int f = 0; f < cls->NumFaces(); ++f) {
            std::vector<int> ids;
            std::vector<Vec3D> corners;
            for (int k = 0; k < cls->NumFaceCorners(f); ++k) {
                ids.push_back(it.Value().nodes[cls->FaceNodes(f)[k]]);
                corners.push_back(model.nodes.Lookup(ids.back())->position);
            }
            std::sort(ids.begin(), ids.end());
            auto& [count, at] = faces[ids];
            ++count;
            at = corners;
        }
    }
    std::vector<std::vector<Vec3D>> inner;
    for (const auto& [ids, face] : faces) {
        if (face.first != 1) continue;
        bool inside = true;
        for (const Vec3D& p : face.second)
            inside = inside && std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) < 10.0 - 1e-9;
        if (inside) inner.push_back(face.second);
    }
    return inner;
}

// A void from the volume mesh of one brick, the cube of side 2 about the origin: the cavity's
// faces lie on the cube and cover each of its six sides, 4 mm^2 each; the void's templates
// are its own.
TEST_F(InsertUserMesh, CubeVoidFromAnAbaqusMesh)
{
    const std::string file = KelTest::TestData("flaws/umesh_cube_void.inp");
    TemplateParams t;
    t.radii = {0.0};  // not checked for a void
    core->InsertUserMeshFlaw(2, file.c_str(), {"UNUSED"}, {}, 1.0, true, At(Vec3D(0, 0, 0)), FlawInsertOptions(), t,
                             nullptr);
    const std::vector<std::vector<Vec3D>> faces = InnerBoundaryFaces(*core->CurrentModel());
    ASSERT_GT(faces.size(), 6u);
    double sides[3][2] = {{0, 0}, {0, 0}, {0, 0}};  // area on x = -1, x = 1, y = -1, ...
    for (const std::vector<Vec3D>& c : faces) {
        for (const Vec3D& p : c)
            EXPECT_NEAR(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.0, 1e-6) << p.x << " " << p.y << " " << p.z;
        double area = 0.0;
        for (std::size_t k = 1; k + 1 < c.size(); ++k) area += 0.5 * (c[k] - c[0]).Cross(c[k + 1] - c[0]).Length();
        for (int axis = 0; axis < 3; ++axis) {
            bool onMinus = true, onPlus = true;
            for (const Vec3D& p : c) {
                const double v = axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
                onMinus = onMinus && std::abs(v + 1.0) < 1e-6;
                onPlus = onPlus && std::abs(v - 1.0) < 1e-6;
            }
            if (onMinus) sides[axis][0] += area;
            if (onPlus) sides[axis][1] += area;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) EXPECT_NEAR(sides[axis][side], 4.0, 1e-9) << axis << " " << side;
    ASSERT_TRUE(core->CurrentFlaw());
    EXPECT_EQ(core->CurrentFlaw()->kind, FlawGeometry::kVoid);
    EXPECT_EQ(core->CurrentFlaw()->void_type, 1);
    ASSERT_TRUE(core->StoredTemplates());
    // A void's own templates: the defaults, whose radius list is {-1}.
    ASSERT_EQ(core->StoredTemplates()->radii.Count(), 1);
    EXPECT_DOUBLE_EQ(core->StoredTemplates()->radii[0], -1.0);
    EXPECT_NE(Squeezed(*record).find("InsertUserMeshFlaw(flaw_type=VOID,mesh_file='" + file +
                                     "',front_groups=[UNUSED],do_reverse=true,temp_radius=0)"),
              std::string::npos)
        << record->str();
}

using namespace fatigue_test;
constexpr double kC = 1e-9, kM = 3.0, kDK = 20.0, kStep = 0.01;

// A history of straight fronts at x = a[i], every point at K = kDK, under one constant-range
// event repeated without end: each step takes the Paris life of its advance.
std::unique_ptr<KCore::KELCore> ParisCore(const std::vector<double>& a)
{
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = KelTest::StraightFrontHistory(a, 3, kDK);
    static CrackGrowthRate rates;
    KelTest::SetParisSchedule(*core, rates, kC, kM);
    return core;
}

TEST(IntegrateStep, StepsTakeTheParisLifeAndTheResultsAreKept)
{
    const double life = kStep / (kC * std::pow(kDK, kM));
    auto core = ParisCore({0.0, kStep, 2 * kStep});
    std::ostringstream* record = Record(*core);
    core->IntegrateStep(0);
    EXPECT_EQ(core->LastIntegration().stopReason, static_cast<int>(StopCode::STEP_LENGTH));
    EXPECT_NEAR(static_cast<double>(core->LastIntegration().stepCycles), life, 1.0);
    EXPECT_EQ(core->LastIntegration().totalCycles, core->LastIntegration().stepCycles);
    EXPECT_NEAR(core->LastIntegration().stepFraction, 1.0, 1e-9);
    EXPECT_EQ(core->GrowthStatus(), 0);
    EXPECT_EQ(core->CrackHistory()->steps[1].Cycles, core->LastIntegration().stepCycles);
    // A negative step integrates the last step from the cycles of those before.
    core->IntegrateStep(-1);
    EXPECT_NEAR(static_cast<double>(core->LastIntegration().stepCycles), life, 1.0);
    EXPECT_NEAR(static_cast<double>(core->LastIntegration().totalCycles), 2 * life, 2.0);
    EXPECT_EQ(core->CrackHistory()->steps[2].Cycles, core->LastIntegration().stepCycles);
    const std::string text = Squeezed(*record);
    EXPECT_NE(text.find("IntegrateStep(step=0)"), std::string::npos) << text;
    EXPECT_NE(text.find("IntegrateStep()"), std::string::npos) << text;
}

TEST(IntegrateStep, WithoutAGrowthHistory)
{
    KCore::KELCore core;
    EXPECT_EQ(CodeOf([&] { core.IntegrateStep(0); }), 208);
}

}  // namespace
