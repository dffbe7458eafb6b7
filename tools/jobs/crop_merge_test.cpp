// The road for big models through the whole job on the program's commands: the Submodeler cuts
// a box round the flaw out of a tetrahedral cube, the local model is opened against the rest,
// the penny inserted into it, the analysis run merges the cracked local model back into the
// rest, ccx solves the merged deck and ComputeSif gives K along the front. The merged deck the
// analysis code ran must keep the rest of the cube untouched (ids, positions, loads) and fill the
// cube, and K_I must match the penny's closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "testsupport/fem/face_conformity.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/mutate.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using KelVerify::ProgramRun;
using KTools::FemModel;
using KTools::Vec3D;

constexpr double kHalf = 20.0;  // the cube [-20, 20]^3 of the crop-merge job

// Sum of the element volumes of a quadratic solid mesh, each by its corner polyhedron: the
// mid-side nodes of the mesher's tetrahedra sit halfway along straight edges, and the template
// rings' quarter-point nodes lie on the corner edges too.
double MeshVolume(const FemModel& model)
{
    const PennyChecks::Classes classes;
    double volume = 0.0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        const int corners = PennyChecks::CornerCount(e.nodes.Count());
        const KTools::ElemClass* linear = classes.Linear(corners);
        if (!linear) {
            ADD_FAILURE() << "element " << it.Key() << " has " << e.nodes.Count() << " nodes";
            continue;
        }
        std::vector<Vec3D> x;
        for (int k = 0; k < corners; ++k) x.push_back(model.nodes.Lookup(e.nodes[k])->position);
        volume += PennyChecks::CornerVolume(*linear, x);
    }
    return volume;
}

// The cut surface: every corner face whose corners are all cut-surface nodes (those the rest
// of the cube shares with the local model) is shared by two elements, so the cracked local model
// and the rest meet node to node there.
void ExpectCutSurfaceShared(const FemModel& model, const FemModel::IdSet& cutSet)
{
    KTools::List<int> ids;
    cutSet.GetIds(ids, true);
    const std::set<int> cut(ids.begin(), ids.end());
    const PennyChecks::Classes classes;
    std::map<std::vector<int>, int> faces;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        const KTools::ElemClass* linear = classes.Linear(PennyChecks::CornerCount(e.nodes.Count()));
        if (!linear) continue;
        for (int f = 0; f < linear->NumFaces(); ++f) {
            std::vector<int> key;
            bool onCut = true;
            for (int k = 0; k < linear->NumFaceCorners(f); ++k) {
                key.push_back(e.nodes[linear->FaceCorners(f)[k]]);
                onCut = onCut && cut.count(key.back()) > 0;
            }
            if (!onCut) continue;
            std::sort(key.begin(), key.end());
            ++faces[key];
        }
    }
    int open = 0;
    for (const auto& [key, count] : faces) {
        EXPECT_LE(count, 2);
        if (count == 1) ++open;
    }
    EXPECT_GT(faces.size(), 0u);
    EXPECT_EQ(open, 0) << "of " << faces.size() << " faces on the cut surface only one element has";
}

bool InsideBox(const Vec3D& p, const Vec3D& lo, const Vec3D& hi, double pad)
{
    return p.x > lo.x - pad && p.x < hi.x + pad && p.y > lo.y - pad && p.y < hi.y + pad && p.z > lo.z - pad &&
           p.z < hi.z + pad;
}

// The face keys of a named element-based surface.
std::set<int> SurfaceKeys(const FemModel& model, const char* name)
{
    std::set<int> keys;
    const int* id = model.surfaceNames.Lookup(KTools::String(name));
    if (!id) return keys;
    for (const int setId : model.FindSurface(*id)->setIds) {
        KTools::List<int> ids;
        model.FindSurfSet(setId)->GetIds(ids, true);
        keys.insert(ids.begin(), ids.end());
    }
    return keys;
}

// The force of a uniform pressure p on the faces of `keys` that lie in the plane z = zFace: each
// face's area from the element's corners in that plane (found by position, not by face number).
double PressureForce(const FemModel& model, const std::set<int>& keys, double zFace, double p)
{
    double force = 0.0;
    for (const int key : keys) {
        const FemModel::Elem* e = model.elems.Lookup(key / 10);
        if (!e) {
            ADD_FAILURE() << "face key " << key << " names no element";
            continue;
        }
        std::vector<Vec3D> inPlane;
        for (int k = 0; k < PennyChecks::CornerCount(e->nodes.Count()); ++k) {
            const Vec3D& x = model.nodes.Lookup(e->nodes[k])->position;
            if (std::fabs(x.z - zFace) < 1e-9) inPlane.push_back(x);
        }
        if (inPlane.size() != 3) {
            ADD_FAILURE() << "face key " << key << " has " << inPlane.size() << " corners in z = " << zFace;
            continue;
        }
        force += 0.5 * (inPlane[1] - inPlane[0]).Cross(inPlane[2] - inPlane[0]).Length() * p;
    }
    return force;
}

// Every condition of `before` is in `after` under its name, with its type, values and the same
// members in its target (node sets by id, surfaces by face key).
void ExpectSameConditions(const FemModel& before, const FemModel& after)
{
    ASSERT_GT(before.boundConds.Count(), 0);
    for (auto it = before.boundConds.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::BoundCond& b = it.Value();
        SCOPED_TRACE(b.name.CStr());
        const KTools::FemModel::BoundCond* a = nullptr;
        for (auto jt = after.boundConds.Begin(); jt.Valid(); jt.Next())
            if (jt.Value().name == b.name) a = &jt.Value();
        ASSERT_NE(a, nullptr) << "the merged model lost the condition";
        EXPECT_EQ(a->type, b.type);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(a->value[k], b.value[k]);
        EXPECT_EQ(a->targetKind, b.targetKind);
        if (b.targetKind != a->targetKind) continue;
        if (const FemModel::IdSet* set = b.targetKind == FemModel::BoundCond::kTargetNodeSet ? b.GetNodeSet() : nullptr) {
            const FemModel::IdSet* other = a->GetNodeSet();
            ASSERT_NE(other, nullptr);
            KTools::List<int> x, y;
            set->GetIds(x, true);
            other->GetIds(y, true);
            EXPECT_EQ(std::set<int>(x.begin(), x.end()), std::set<int>(y.begin(), y.end()));
        }
        if (const FemModel::Surface* surface =
                b.targetKind == FemModel::BoundCond::kTargetSurface ? b.GetSurface() : nullptr) {
            const FemModel::Surface* other = a->GetSurface();
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(SurfaceKeys(after, other->name.CStr()), SurfaceKeys(before, surface->name.CStr()));
        }
    }
}

TEST(CropInsertMerge, PennyInATetrahedralCubeKeepsTheRestAndMatchesTheClosedForm)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    const std::string dir = KelTest::TempDir("crop_merge");
    ProgramRun run;
    // About 10^4 nodes (gmsh tetrahedra of 3.6 mm): the verification row runs the same job on
    // 2 10^5.
    run.job = KelVerify::CropMergePennyJob(dir, 3.6);
    run.job.templateRadius = 0.5;  // a quarter of the radius keeps the solve short
    run.job.processors = 2;        // the test suite runs solves side by side
    KelTest::UseAbaqusStandin();
    KelVerify::RunOnProgram(run);
    FemModel uncracked, merged;
    ASSERT_TRUE(ReadAbaqusModel(uncracked, run.job.deck.c_str(), 0, 0, false));
    // The merged deck the analysis code ran, named after the job with "_full".
    EXPECT_EQ(run.crackedDeck, (std::filesystem::absolute(dir) / "verify_crop_merge_full.inp").string());
    ASSERT_TRUE(ReadAbaqusModel(merged, run.crackedDeck.c_str(), 0, 0, false)) << run.crackedDeck;

    // The merged mesh fills the cube.
    const double cube = std::pow(2.0 * kHalf, 3);
    EXPECT_NEAR(MeshVolume(merged), cube, 1e-9 * cube);

    ASSERT_TRUE(run.core->GlobalFeModel());
    const FemModel::IdSet* cut = run.core->GlobalFeModel()->FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    ExpectCutSurfaceShared(merged, *cut);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(merged, KelTest::OnBoxWalls(Vec3D(-kHalf, -kHalf, -kHalf),
                                                                                      Vec3D(kHalf, kHalf, kHalf))));

    // Every node of the model outside the crop box keeps its id and its position as the deck
    // gives it.
    int outside = 0;
    for (auto it = uncracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (InsideBox(p, run.job.cropLo, run.job.cropHi, 1e-9)) continue;
        ++outside;
        const FemModel::Node* node = merged.nodes.Lookup(it.Key());
        ASSERT_NE(node, nullptr) << "node " << it.Key() << " lost";
        EXPECT_EQ(node->position.x, p.x);
        EXPECT_EQ(node->position.y, p.y);
        EXPECT_EQ(node->position.z, p.z);
    }
    EXPECT_GT(outside, uncracked.nodes.Count() / 2);

    // The loads and supports are the uncracked model's, and the pull on the top face is sigma
    // times its area.
    ExpectSameConditions(uncracked, merged);
    const double pull = PressureForce(merged, SurfaceKeys(merged, "TOP"), kHalf, run.job.stress);
    const double area = 4.0 * kHalf * kHalf;
    EXPECT_NEAR(pull, run.job.stress * area, 1e-9 * run.job.stress * area);

    // The thread count reached the analysis code's command line.
    std::ifstream calls(dir + "/standin_calls.txt");
    const std::string log((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("\"job=verify_crop_merge_full\", \"cpus=2\", \"-interactive\", \"-analysis\""),
              std::string::npos)
        << log;
    ASSERT_FALSE(run.front.empty());
    const double closed = KelTest::PennyClosedForm(run.job.stress, run.job.radius);
    double worst = 0.0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        EXPECT_NEAR(f.kiM, closed, 0.02 * closed) << "at (" << f.position.x << ", " << f.position.y << ")";
        worst = std::max(worst, std::fabs(f.kiM / closed - 1.0));
    }
    std::printf("  K_I by the M-integral within %.2f %% of 2 sigma sqrt(a / pi) at %zu front points\n", 100.0 * worst,
                run.front.size());
}

// The same road on the cube in twenty-node bricks (BrickCells() along each side): the cut surface
// is made of quadrilaterals with their mid-side nodes, which the cracked local model must keep face
// for face. Solved once for the suite's tests. At 17 bricks (2.35 mm, 2.2 10^4 nodes) the solve
// takes under a minute; KEL_BRICK_CROP_CELLS=29 (1.38 mm, 1.05 10^5 nodes) runs the suite by hand
// at the size of a big model, in several minutes and 7 GB.
int BrickCells()
{
    const char* given = std::getenv("KEL_BRICK_CROP_CELLS");
    return given != nullptr ? std::atoi(given) : 17;
}

class BrickCropMerge : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!KelTest::StandinHasCcx()) return;
        run_ = new ProgramRun;
        cells_ = BrickCells();
        if (cells_ < 3) {
            failure_ = new std::string("KEL_BRICK_CROP_CELLS must be a whole number of 3 or more");
            return;
        }
        run_->job = KelVerify::CropMergePennyJob(KelTest::TempDir("brick_crop_merge"), 2.0 * kHalf / cells_, true);
        run_->job.templateRadius = 0.5;
        run_->job.processors = 2;
        KelTest::UseAbaqusStandin();
        uncracked_ = new FemModel;
        merged_ = new FemModel;
        try {
            KelVerify::RunOnProgram(*run_);
        } catch (const std::exception& e) {
            failure_ = new std::string(e.what());
            return;
        }
        if (!ReadAbaqusModel(*uncracked_, run_->job.deck.c_str(), 0, 0, false) ||
            !ReadAbaqusModel(*merged_, run_->crackedDeck.c_str(), 0, 0, false))
            uncracked_->elems.Clear();
    }
    static void TearDownTestSuite()
    {
        delete run_;
        delete uncracked_;
        delete merged_;
        delete failure_;
        run_ = nullptr;
        uncracked_ = merged_ = nullptr;
        failure_ = nullptr;
    }
    void SetUp() override
    {
        if (!KelTest::StandinHasCcx()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
        ASSERT_NE(run_, nullptr);
        ASSERT_EQ(failure_, nullptr) << *failure_;
        ASSERT_GT(uncracked_->elems.Count(), 0) << "the decks " << run_->job.deck << " and " << run_->crackedDeck
                                                << " could not be read";
    }

    static ProgramRun* run_;
    static FemModel* uncracked_;
    static FemModel* merged_;
    static std::string* failure_;  ///< what stopped the road, when it stopped
    static int cells_;             ///< bricks along each side of the cube
};

ProgramRun* BrickCropMerge::run_ = nullptr;
FemModel* BrickCropMerge::uncracked_ = nullptr;
FemModel* BrickCropMerge::merged_ = nullptr;
std::string* BrickCropMerge::failure_ = nullptr;
int BrickCropMerge::cells_ = 0;

TEST_F(BrickCropMerge, TheInputIsABlockOfQuadraticBricks)
{
    const int n = cells_;
    EXPECT_EQ(uncracked_->elems.Count(), n * n * n);
    // The corners of the grid and the middles of its edges.
    EXPECT_EQ(uncracked_->nodes.Count(), (n + 1) * (n + 1) * (n + 1) + 3 * n * (n + 1) * (n + 1));
    for (auto it = uncracked_->elems.Begin(); it.Valid(); it.Next())
        ASSERT_EQ(it.Value().type, FemModel::kBrick20) << "element " << it.Key();
}

TEST_F(BrickCropMerge, KIAlongTheFrontMatchesTheClosedForm)
{
    ASSERT_FALSE(run_->front.empty());
    const double closed = KelTest::PennyClosedForm(run_->job.stress, run_->job.radius);
    double worst = 0.0;
    for (const KelVerify::ProgramFrontValue& f : run_->front) {
        EXPECT_NEAR(f.kiM, closed, 0.02 * closed) << "at (" << f.position.x << ", " << f.position.y << ")";
        worst = std::max(worst, std::fabs(f.kiM / closed - 1.0));
    }
    std::printf("  K_I by the M-integral within %.2f %% of 2 sigma sqrt(a / pi) at %zu front points\n", 100.0 * worst,
                run_->front.size());
}

// Every brick not wholly inside the crop box is the input's: the same id, type and node list, its
// nodes in their places; the others are gone, replaced by the cracked local model.
TEST_F(BrickCropMerge, TheElementsOutsideTheCropAreTheInputs)
{
    const Vec3D& lo = run_->job.cropLo;
    const Vec3D& hi = run_->job.cropHi;
    auto inBox = [&](const FemModel::Elem& e) {
        for (const int n : e.nodes)
            if (!InsideBox(uncracked_->nodes.Lookup(n)->position, lo, hi, 1e-9)) return false;
        return true;
    };
    int outside = 0, inside = 0;
    for (auto it = uncracked_->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        if (inBox(e)) {
            ++inside;
            continue;
        }
        ++outside;
        const FemModel::Elem* m = merged_->elems.Lookup(it.Key());
        ASSERT_NE(m, nullptr) << "element " << it.Key() << " lost";
        ASSERT_EQ(m->type, e.type) << "element " << it.Key();
        ASSERT_TRUE(std::equal(e.nodes.begin(), e.nodes.end(), m->nodes.begin(), m->nodes.end()))
            << "element " << it.Key() << " has other nodes";
        for (const int n : e.nodes) {
            const Vec3D& p = uncracked_->nodes.Lookup(n)->position;
            const FemModel::Node* q = merged_->nodes.Lookup(n);
            ASSERT_NE(q, nullptr) << "node " << n << " lost";
            ASSERT_TRUE(q->position.x == p.x && q->position.y == p.y && q->position.z == p.z)
                << std::setprecision(17) << "node " << n << " at (" << q->position.x << ", " << q->position.y << ", "
                << q->position.z << "), in the input at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
    }
    // The bricks of the grid wholly inside the box, along each axis.
    int within[3] = {0, 0, 0};
    const double step = 2.0 * kHalf / cells_, from[3] = {lo.x, lo.y, lo.z}, to[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < cells_; ++k)
            within[axis] += -kHalf + k * step > from[axis] - 1e-9 && -kHalf + (k + 1) * step < to[axis] + 1e-9 ? 1 : 0;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(inside, within[0] * within[1] * within[2]);
    EXPECT_EQ(outside, uncracked_->elems.Count() - inside);
    for (auto it = merged_->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem* e = uncracked_->elems.Lookup(it.Key());
        EXPECT_TRUE(e == nullptr || !inBox(*e)) << "element " << it.Key() << " of the box is still there";
    }
}

// The merged block is one conforming mesh: each quadrilateral of the cut surface is held by the
// brick outside and one element of the cracked local model, mid-side nodes included, and every
// other face either has its partner or lies on the block's surface or the crack.
TEST_F(BrickCropMerge, TheMergedBlockSharesTheCutSurfaceFaceForFace)
{
    ASSERT_TRUE(run_->core->GlobalFeModel());
    const FemModel::IdSet* cut = run_->core->GlobalFeModel()->FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    ExpectCutSurfaceShared(*merged_, *cut);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(*merged_, KelTest::OnBoxWalls(Vec3D(-kHalf, -kHalf, -kHalf),
                                                                                        Vec3D(kHalf, kHalf, kHalf))));
}

// The demo block's 4 x 4 x 4 twenty-node bricks cropped round its middle 2 x 2 x 2 with one
// mid-side node of the cut surface off its edge's middle, the edge bowed in the wall x = 5 (as a
// curved model's edges are): the merged deck the analysis would run, written without a solve, gives
// every brick outside the box back as the input has it, that node in its own place included.
TEST(CropInsertMerge, ABowedEdgeOfTheCutSurfaceKeepsItsMidSideNode)
{
    const std::string dir = KelTest::TempDir("crop_merge_bowed");
    std::ifstream in(KelTest::TestData("demo/block_hex20.inp"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string straight = "\n376, 5, 2.5, 0\n";  // the middle of the edge (5, 0, 0) to (5, 5, 0)
    const std::size_t at = text.find(straight);
    ASSERT_NE(at, std::string::npos);
    const std::string deck = dir + "/block_bowed.inp";
    std::ofstream(deck) << text.substr(0, at) << "\n376, 5, 2.5, 0.25\n" << text.substr(at + straight.size());

    ProgramRun run;
    run.job.deck = deck;
    run.job.outputDir = dir;
    run.job.jobName = "bowed";
    run.job.templateRadius = 0.5;
    run.job.cropInsertMerge = true;
    run.job.cropLo = Vec3D(-5.01, -5.01, -5.01);
    run.job.cropHi = Vec3D(5.01, 5.01, 5.01);
    run.solve = false;
    KelTest::UseAbaqusStandin();
    KelVerify::RunOnProgram(run);
    FemModel uncracked, merged;
    ASSERT_TRUE(ReadAbaqusModel(uncracked, deck.c_str(), 0, 0, false));
    ASSERT_TRUE(ReadAbaqusModel(merged, run.crackedDeck.c_str(), 0, 0, false)) << run.crackedDeck;
    const FemModel::Node* bowed = merged.nodes.Lookup(376);
    ASSERT_NE(bowed, nullptr);
    EXPECT_EQ(bowed->position.x, 5.0);
    EXPECT_EQ(bowed->position.y, 2.5);
    EXPECT_EQ(bowed->position.z, 0.25);
    int outside = 0;
    for (auto it = uncracked.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        bool within = true;
        for (const int n : e.nodes) within = within && InsideBox(uncracked.nodes.Lookup(n)->position, run.job.cropLo,
                                                                 run.job.cropHi, 0.0);
        if (within) continue;
        ++outside;
        const FemModel::Elem* m = merged.elems.Lookup(it.Key());
        ASSERT_NE(m, nullptr) << "element " << it.Key() << " lost";
        EXPECT_TRUE(std::equal(e.nodes.begin(), e.nodes.end(), m->nodes.begin(), m->nodes.end()))
            << "element " << it.Key();
        for (const int n : e.nodes) {
            const Vec3D& p = uncracked.nodes.Lookup(n)->position;
            const Vec3D& q = merged.nodes.Lookup(n)->position;
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "node " << n << " of element " << it.Key();
        }
    }
    EXPECT_EQ(outside, 64 - 8);
    const FemModel::IdSet* cut = run.core->GlobalFeModel()->FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    ExpectCutSurfaceShared(merged, *cut);
}

// A crop box that selects nothing or is turned inside out stops the road at the Submodeler: it
// writes no submodel and rest to merge. (A box round the whole block is no refusal: the
// submodel is the block and the rest is empty.)
TEST(CropInsertMerge, CropBoxesThatLeaveNothingToMergeAreRefused)
{
    struct Case {
        const char* name;
        Vec3D lo, hi;
    } cases[] = {
        {"inside out", {4, -4, -3}, {-4, 4, 3}},
        {"beside the block", {100, 100, 100}, {110, 110, 110}},
    };
    KelTest::UseAbaqusStandin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        run.job.deck = KelTest::TestData("demo/block_hex20.inp");
        run.job.outputDir = KelTest::TempDir("crop_refused");
        run.job.cropInsertMerge = true;
        run.job.cropLo = c.lo;
        run.job.cropHi = c.hi;
        try {
            KelVerify::RunOnProgram(run);
            ADD_FAILURE() << "the crop went through";
        } catch (const KelVerify::ProgramJobError& e) {
            EXPECT_EQ(e.stage, "Submodeler") << e.what();
        }
    }
}

}  // namespace
