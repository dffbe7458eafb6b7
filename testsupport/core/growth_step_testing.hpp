#pragma once
// Growth steps for tests: the demo block (20 mm across, centred) as a core's uncracked and
// current model, a penny crack of radius a in the plane z = 0 about the block's centre, the
// fitted new fronts of a radial advance written into the last crack step, as the front fitting
// leaves them for a growth step, and the quasi-static growth inputs of such a step.
// Header-only; compiled into test executables only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/app/insert/insertion_status.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/load_step_list.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace KelTest {


/// The uncracked demo block made `core`'s current model and its uncracked copy (a recording
/// core too: the core's own state and records only).
inline void LoadDemoBlock(KCore::KELCore& core)
{
    auto block = std::make_unique<KTools::FemModel>();
    const std::string deck = TestData("demo/block_hex20.inp");
    EXPECT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
    KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>(*block);
    KelTest::ModelsOf(core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(core).origModel);
    KelTest::ModelsOf(core).model = std::move(block);
    KelTest::SetModelType(core, 4);
    // As the opening commands leave it: a model is loaded.
    KelTest::SetModelState(core, core.ModelState() | KCore::KELCore::kStateMeshLoaded);
}

/// A core holding the uncracked demo block as its current model and as the uncracked copy.
inline std::unique_ptr<KCore::KELCore> DemoBlockCore()
{
    auto core = std::make_unique<KCore::KELCore>();
    LoadDemoBlock(*core);
    return core;
}

/// The catalogue's penny of radius `radius` in the plane z = 0 about the origin, with front
/// templates of a quarter of the radius.
inline std::unique_ptr<FlawGeometry> CentredPenny(double radius)
{
    TemplateParams params;
    params.radii = {radius / 4.0};
    const auto penny = ParametricFlaw::CreateCrack(3, {radius, radius}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(identity, KTools::Vec3D(0.0, 0.0, 0.0)));
}

/// Expects the model's node set `name` to be there and to hold exactly the model's nodes at
/// height `z` (within 1e-9), of which there are some: a face's supports carried onto a cracked
/// model.
inline void ExpectNodeSetIsNodesAtZ(const KTools::FemModel& model, const char* name, double z)
{
    const KTools::FemModel::IdSet* set = model.FindNodeSet(name);
    ASSERT_NE(set, nullptr) << name;
    std::set<int> atZ;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (std::abs(it.Value().position.z - z) < 1e-9) atZ.insert(it.Key());
    EXPECT_FALSE(atZ.empty());
    KTools::List<int> ids;
    set->GetIds(ids, true);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), atZ) << name;
}

/// Quasi-static growth with the kink angle of the MTS criterion: exponent 2 over load step 1 at
/// scale 1; the distance step is the caller's.
inline void SetQuasiStaticMtsGrowth(GrowthParams& params)
{
    params.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    params.quasi_static_n = 2.0;
    params.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    params.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
}

/// Writes into every front of the last crack step the fitted new front on the circle of
/// radius `radius` about the z axis, each point moved out along its own radius in its plane:
/// FitOld on the front points, FitFrt on the circle, FitExt the advance. The penny's front is a
/// loop: the fitted lists end on their first point again, as the front fitting closes a closed
/// front.
inline void FitOnCircle(CrackGrowth& growth, double radius)
{
    for (CrackFront& front : growth.steps[-1].fronts) {
        front.FitOld.Clear();
        front.FitFrt.Clear();
        front.FitExt.Clear();
        for (const FrontPoint& p : front.points) {
            const double r = std::hypot(p.Coord.x, p.Coord.y);
            const double s = radius / r;
            front.FitOld.Append(p.Coord);
            front.FitFrt.Append(KTools::Vec3D(s * p.Coord.x, s * p.Coord.y, p.Coord.z));
            front.FitExt.Append(radius - r);
        }
        const KTools::Vec3D& a = front.FitFrt[0];
        const KTools::Vec3D& b = front.FitFrt[-1];
        if (front.FitFrt.Count() > 1 && !(a.x == b.x && a.y == b.y && a.z == b.z)) {
            front.FitOld.Append(KTools::Vec3D(front.FitOld[0]));
            front.FitFrt.Append(KTools::Vec3D(a));
            front.FitExt.Append(double(front.FitExt[0]));
        }
        front.mask |= CrackFront::kFitFrt | CrackFront::kFitOld | CrackFront::kFitExt;
    }
}

/// Radius about the z axis of every front node of the model, as {smallest, largest}; {0, 0}
/// without fronts.
inline std::pair<double, double> FrontRadiusRange(const KTools::FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (const auto& front : fronts)
        for (const int id : front) {
            const KTools::Vec3D& p = model.nodes.Lookup(id)->position;
            const double r = std::hypot(p.x, p.y);
            if (first || r < lo) lo = r;
            if (first || r > hi) hi = r;
            first = false;
        }
    return {lo, hi};
}

/// Mean radius about the z axis of the model's front nodes; 0 without fronts.
inline double MeanFrontRadius(const KTools::FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    double sum = 0.0;
    int n = 0;
    for (const auto& front : fronts)
        for (const int id : front) {
            const KTools::Vec3D& p = model.nodes.Lookup(id)->position;
            sum += std::hypot(p.x, p.y);
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

/// An insertion status window that counts the insertions and cancels the one numbered
/// `cancelAt` (0: none) at its first stage.
struct InsertionWindow : KCore::KELCoreStatusHandler {
    int cancelAt = 0;
    int insertions = 0;
    void ResetStages(const FlawGeometry&) override { ++insertions; }
    void Stage(int, int) override
    {
        if (insertions == cancelAt) throw KCore::KELCore::CancelException();
    }
};

}  // namespace KelTest
