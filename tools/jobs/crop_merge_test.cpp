// The road for big models through the whole job: crop a box round the flaw out of a tetrahedral
// cube, insert the penny into the local model, merge the cracked local model back into the rest,
// write, solve in ccx and compute K along the front. The rest of the cube must come through
// untouched (ids, positions, loads), the merged mesh must fill the cube, and K_I must match the
// penny's closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "coupling/load_balance.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "testsupport/face_conformity.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/mutate.hpp"
#include "tools/penny_chain.hpp"
#include "tools/verify/verification.hpp"

namespace {

using KelDemo::PennyRun;
using KelDemo::StageError;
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
    PennyRun run;
    // About 10^4 nodes (gmsh tetrahedra of 3.6 mm): the verification row runs the same job on
    // 2 10^5.
    run.job = KelVerify::CropMergePennyJob(dir, 3.6);
    run.job.templateRadius = 0.5;  // a quarter of the radius keeps the solve short
    run.job.processors = 2;        // the test suite runs solves side by side
    run.progress = [](const std::string& line) { std::printf("  %s\n", line.c_str()); };
    KelTest::UseAbaqusStandin();
    KelDemo::ReadBlock(run);
    const FemModel uncracked = run.uncracked;
    KelDemo::CropLocal(run);
    ASSERT_GT(run.local.elems.Count(), 0);
    KelDemo::InsertPenny(run);
    ASSERT_TRUE(run.templatesUsed);
    KelDemo::MergeLocal(run);
    const FemModel& merged = run.cracked;

    // The merged mesh fills the cube.
    const double cube = std::pow(2.0 * kHalf, 3);
    EXPECT_NEAR(MeshVolume(merged), cube, 1e-9 * cube);

    const FemModel::IdSet* cut = run.global.FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    ExpectCutSurfaceShared(merged, *cut);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(merged, KelTest::OnBoxWalls(Vec3D(-kHalf, -kHalf, -kHalf),
                                                                                      Vec3D(kHalf, kHalf, kHalf))));

    // Every node of the model outside the crop box keeps its id and its position bit for bit.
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

    KelDemo::WriteCrackedDeck(run);
    KelDemo::SolveAndReadResults(run);
    // The thread count reached the analysis code's command line.
    std::ifstream calls(dir + "/standin_calls.txt");
    const std::string log((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("\"job=verify_crop_merge\", \"cpus=2\", \"-interactive\", \"-analysis\""), std::string::npos)
        << log;
    KelDemo::FrontParameters(run);
    ASSERT_FALSE(run.front.empty());
    const double closed = KelTest::PennyClosedForm(run.job.stress, run.job.radius);
    double worst = 0.0;
    for (const KelDemo::FrontValue& f : run.front) {
        EXPECT_NEAR(f.kiM, closed, 0.02 * closed) << "at (" << f.position.x << ", " << f.position.y << ")";
        worst = std::max(worst, std::fabs(f.kiM / closed - 1.0));
    }
    std::printf("  K_I by the M-integral within %.2f %% of 2 sigma sqrt(a / pi) at %zu front points\n", 100.0 * worst,
                run.front.size());
}

// A crop box that selects nothing, everything, or is turned inside out stops the crop stage
// with a message saying so.
TEST(CropInsertMerge, CropBoxesThatLeaveNothingToMergeAreRefused)
{
    struct Case {
        const char* name;
        Vec3D lo, hi;
        const char* message;
    } cases[] = {
        {"inside out", {4, -4, -3}, {-4, 4, 3}, "the crop box is empty"},
        {"beside the block", {100, 100, 100}, {110, 110, 110}, "no element lies wholly inside the crop box"},
        {"round the block", {-100, -100, -100}, {100, 100, 100}, "every element lies inside the crop box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PennyRun run;
        run.job.deck = KelTest::TestData("demo/block_hex20.inp");
        run.job.outputDir = KelTest::TempDir("crop_refused");
        run.job.cropInsertMerge = true;
        run.job.cropLo = c.lo;
        run.job.cropHi = c.hi;
        KelDemo::ReadBlock(run);
        try {
            KelDemo::CropLocal(run);
            ADD_FAILURE() << "the crop went through";
        } catch (const StageError& e) {
            EXPECT_EQ(e.stage, "crop");
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A brick block's cut surface is kept face for face: the cracked local model closes each
// quadrilateral the rest shows it with an element holding all eight of its nodes, so the merge
// shares the cut surface and the merged mesh fills the block without an unmatched face.
TEST(CropInsertMerge, ABrickBlockKeepsItsCutSurfaceFaceForFace)
{
    constexpr double kBlockHalf = 10.0;
    PennyRun run;
    run.job.deck = KelTest::TestData("demo/block_hex20.inp");  // 4 x 4 x 4 bricks of 5 mm
    run.job.outputDir = KelTest::TempDir("crop_bricks");
    run.job.templates = false;
    run.job.cropInsertMerge = true;
    run.job.cropLo = Vec3D(-5.01, -5.01, -5.01);
    run.job.cropHi = Vec3D(5.01, 5.01, 5.01);
    KelDemo::ReadBlock(run);
    const FemModel uncracked = run.uncracked;
    KelDemo::CropLocal(run);
    EXPECT_EQ(run.local.elems.Count(), 8);
    KelDemo::InsertPenny(run);
    KelDemo::MergeLocal(run);
    const FemModel& merged = run.cracked;

    const FemModel::IdSet* cut = run.global.FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    ExpectCutSurfaceShared(merged, *cut);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(
        merged, KelTest::OnBoxWalls(Vec3D(-kBlockHalf, -kBlockHalf, -kBlockHalf), Vec3D(kBlockHalf, kBlockHalf, kBlockHalf))));
    for (auto it = uncracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (InsideBox(p, Vec3D(-5, -5, -5), Vec3D(5, 5, 5), -1e-9)) continue;  // strictly inside the box
        const FemModel::Node* node = merged.nodes.Lookup(it.Key());
        ASSERT_NE(node, nullptr) << "node " << it.Key() << " lost";
        EXPECT_EQ(node->position.x, p.x);
        EXPECT_EQ(node->position.y, p.y);
        EXPECT_EQ(node->position.z, p.z);
    }

    // The merged block's loads and supports are the uncracked block's, the loaded face on the
    // same element faces: the balance the insertion checks on a cracked model finds nothing
    // between the two.
    ExpectSameConditions(uncracked, merged);
    FemModel before = uncracked, after = merged;
    const Vec3D centre = KTools::LoadBalance::Centroid(before);
    const KTools::List<KTools::LoadBalance::Finding> findings =
        KTools::LoadBalance::Compare(KTools::LoadBalance::Compute(before, centre),
                                     KTools::LoadBalance::Compute(after, centre), KTools::LoadBalance::ModelSize(before), 0.0);
    for (const KTools::LoadBalance::Finding& f : findings) ADD_FAILURE() << f.Describe().CStr();
    EXPECT_EQ(SurfaceKeys(merged, "TOP"), SurfaceKeys(uncracked, "TOP"));
}

// A cracked local model that leaves a face of the cut surface to the rest alone (here the local
// element behind one of its quadrilaterals is taken out) would be solved with a hole in the
// cut: the merge refuses it, naming how many faces are not shared.
TEST(CropInsertMerge, AMergeWhoseCutSurfaceIsNotSharedIsRefused)
{
    PennyRun run;
    run.job.deck = KelTest::TestData("demo/block_hex20.inp");
    run.job.outputDir = KelTest::TempDir("crop_bricks_open");
    run.job.templates = false;
    run.job.cropInsertMerge = true;
    run.job.cropLo = Vec3D(-5.01, -5.01, -5.01);
    run.job.cropHi = Vec3D(5.01, 5.01, 5.01);
    KelDemo::ReadBlock(run);
    KelDemo::CropLocal(run);
    KelDemo::InsertPenny(run);
    const FemModel::IdSet* cut = run.global.FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    KTools::List<int> ids;
    cut->GetIds(ids, true);
    const std::set<int> cutNodes(ids.begin(), ids.end());
    // The first local element with four corners on one wall of the box holds one of the
    // quadrilaterals the rest shows it.
    auto onOneWall = [&run](const std::set<int>& corners) {
        for (int axis = 0; axis < 3; ++axis)
            for (const double wall : {-5.0, 5.0}) {
                bool all = true;
                for (const int n : corners) {
                    const Vec3D& p = run.crackedLocal.nodes.Lookup(n)->position;
                    all = all && std::fabs((axis == 0 ? p.x : axis == 1 ? p.y : p.z) - wall) < 1e-9;
                }
                if (all) return true;
            }
        return false;
    };
    int open = -1;
    for (auto it = run.crackedLocal.elems.Begin(); it.Valid() && open < 0; it.Next()) {
        std::set<int> corners;
        const FemModel::Elem& e = it.Value();
        for (int k = 0; k < PennyChecks::CornerCount(e.nodes.Count()); ++k)
            if (cutNodes.count(e.nodes[k]) > 0) corners.insert(e.nodes[k]);
        if (corners.size() == 4 && onOneWall(corners)) open = it.Key();
    }
    ASSERT_GE(open, 0) << "no local element holds a quadrilateral of the cut surface";
    run.crackedLocal.elems.Remove(open);
    try {
        KelDemo::MergeLocal(run);
        ADD_FAILURE() << "the merge went through";
    } catch (const StageError& e) {
        EXPECT_EQ(e.stage, "merge");
        EXPECT_EQ(std::string(e.what()).rfind("merge: 1 faces of the cut surface are not shared", 0), 0u) << e.what();
    }
}

}  // namespace
