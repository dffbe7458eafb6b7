// Crack-face tractions from an outside stress field, on the cracked test block (crack z = 1,
// main faces the tops of the elements below it, outward normal +z; mate faces the bottoms of
// those above, outward normal -z). The outside analysis is one linear brick around the whole
// block with nodal stresses that are uniform per substep, so the field at every crack node is
// that tensor and the traction is -sigma.n in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/resid_elem_tract.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::ColTensor;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::Vec3D;

// Takes the components in the order xx, yy, zz, xy, yz, xz, the same order the hand-written
// product below reads them in.
ColTensor Tensor(double xx, double yy, double zz, double xy, double yz, double xz)
{
    ColTensor t;
    const double v[6] = {xx, yy, zz, xy, yz, xz};
    for (int i = 0; i < 6; ++i) t[i] = v[i];
    return t;
}

// sigma . n by hand, components (xx, yy, zz, xy, yz, xz).
Vec3D Traction(const ColTensor& s, const Vec3D& n)
{
    // With only yz = 3 and n = (0, 0, 1), the y component is s[4] * n.z = 3 and the others are 0,
    // so a shear stress pulls the face sideways.
    return Vec3D(s[0] * n.x + s[3] * n.y + s[5] * n.z, s[3] * n.x + s[1] * n.y + s[4] * n.z,
                 s[5] * n.x + s[4] * n.y + s[2] * n.z);
}

// One 8-node brick over [lo, hi]^3, corner i at the bits of i (x the highest), the element
// class's corner order.
FemModel OutsideBrick(double lo, double hi)
{
    FemModel mesh;
    List<int> nodes;
    const auto at = [&](int bit) { return bit != 0 ? hi : lo; };
    for (int i = 0; i < 8; ++i) {
        // Node ids run from 1 to 8. For i = 4 the bits are 100, so node 5 lies at (hi, lo, lo);
        // the id range must match the one Stresses fills.
        mesh.AddNode(1 + i, Vec3D(at((i >> 2) & 1), at((i >> 1) & 1), at(i & 1)), 0);
        nodes.Append(1 + i);
    }
    mesh.AddElem(1, 1, FemModel::kBrick8, nodes);
    return mesh;
}

// The tensor at all eight nodes in (load step, substep) of each entry, with its time.
struct StepStress {
    // One entry of the outside analysis. A time of 0.0 stands for no recorded time.
    int loadStep;
    int substep;
    ColTensor stress;
    double time;
};
FemResults Stresses(std::initializer_list<StepStress> steps)
{
    FemResults results;
    // The type has to be registered as nodal stress, since ComputeExternalFaceTractions asks
    // HasResultType before it samples anything.
    results.AddResultType(FemResults::kStress, FemResults::kNodalGroup);
    for (const StepStress& s : steps) {
        // Giving all eight corners the same tensor makes the interpolated field constant, so the
        // expected traction does not depend on where a crack node lies in the brick.
        for (int id = 1; id <= 8; ++id)
            results.AddTensor(id, FemResults::kNodalGroup, FemResults::kStress, s.stress, {s.loadStep, s.substep});
        // A zero time is left out of stepTimes on purpose of the lookup's default: the code under
        // test reads a missing time as 0.0.
        if (s.time != 0.0) results.stepTimes.Insert(KTools::ResultsId{s.loadStep, s.substep}, s.time);
    }
    return results;
}

// A core holding the cracked block, ready for tractions. Tests that apply a traction change its
// load steps, so they each build a new one.
struct Cracked {
    KCore::KELCore core;
    KelTest::CrackedBlock block;
    Cracked()
    {
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        block = KelTest::BuildCrackedBlock(*KelTest::ModelsOf(core).model);
        // Without this table the core sees no crack faces and returns an empty list at once. It is
        // built after the block, whose elements it refers to.
        KelTest::ModelsOf(core).model->BuildCrackFaceTable();
        while (KelTest::ModelsOf(core).model->loadSteps.Count() < 4) KelTest::ModelsOf(core).model->AddLoadStep();
    }
};

// The smallest definition that gets past the checks: any model_type other than 0 will do. The two
// file names are only recorded as text in the load step, because the mesh and results are handed
// over in memory.
ExternalCrackTraction Definition(int loadCase)
{
    ExternalCrackTraction t;
    t.load_case = loadCase;
    t.model_type = 4;
    t.mesh_file = "uncracked.inp";
    t.stress_file = "uncracked.dtp";
    t.external_step = 1;
    return t;
}

// The outward unit normal of a crack face of the block, from the side it lies on.
Vec3D OutwardNormal(const ResidElemTract& face) { return face.flag ? Vec3D(0, 0, 1) : Vec3D(0, 0, -1); }

// A tolerance of 0.0 asks for equality. Negative zeros, which come from multiplying a zero
// traction by -1, still pass because their difference from 0.0 is zero.
void ExpectNear(const Vec3D& got, const Vec3D& want, double tol, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(ExternalFaceTractions, UniformStressGivesMinusSigmaNOppositeOnTheTwoFaces)
{
    // Six different values, with mixed signs, make a swapped component or a wrong sign show up. On
    // a main face with scale 1 the expected vector is (-6, 4, -30), on a mate face (6, -4, 30).
    const ColTensor sigma = Tensor(11.0, -7.0, 30.0, 2.5, -4.0, 6.0);
    const FemModel mesh = OutsideBrick(-0.5, 2.5);
    const FemResults results = Stresses({{1, 0, sigma, 0.0}});
    struct Case {
        double scale;
        // The results hold substep 0 only, and asking for -1 is expected to give that same field.
        // Scale 2.5 turns the main-face vector into (-15, 10, -75), and scale -1 flips it.
        int substep;
    } cases[] = {{1.0, -1}, {1.0, 0}, {-1.0, -1}, {2.5, 0}};
    for (const Case& c : cases) {
        Cracked cracked;
        ExternalCrackTraction t = Definition(1);
        t.stress_scale = c.scale;
        KelTest::LogCapture log;
        const List<ResidElemTract> faces = cracked.core.ComputeExternalFaceTractions(t, mesh, results, c.substep);
        // A warning here would mean that FaceNodeTraction failed at some node, which would also
        // have left a zero vector there.
        EXPECT_EQ(log.WarningCount(), 0);
        ASSERT_EQ(faces.Count(), cracked.core.CurrentModel()->crackFaces.Count());
        // The block lists its main faces only; each has a mate on the other side of the crack,
        // hence the factor of two.
        ASSERT_EQ(faces.Count(), static_cast<int>(cracked.block.mainFaceKeys.size() * 2));
        int main = 0;
        for (const ResidElemTract& face : faces) {
            ASSERT_EQ(face.node_ids.Count(), 8);
            ASSERT_EQ(face.vectors.Count(), 8);
            // The second vector list must stay empty in a case that is not modal.
            EXPECT_EQ(face.vectors2.Count(), 0);
            main += face.flag ? 1 : 0;
            Vec3D want = Traction(sigma, OutwardNormal(face)) * (-c.scale);
            for (const Vec3D& v : face.vectors) ExpectNear(v, want, 1e-10, "scale");
        }
        // Checks that the flag really splits the faces evenly, since OutwardNormal takes the
        // expected sign from that same flag.
        EXPECT_EQ(main, faces.Count() / 2);
    }
}

TEST(ExternalFaceTractions, NodesOutsideTheOutsideMeshGetZeroWithoutAWarning)
{
    Cracked cracked;
    // This brick spans 20 to 21 on each axis, well away from the block, so every stress lookup
    // fails and falls back to the zero tensor.
    const FemModel far = OutsideBrick(20.0, 21.0);
    const FemResults results = Stresses({{1, 0, Tensor(1, 2, 3, 4, 5, 6), 0.0}});
    KelTest::LogCapture log;
    const List<ResidElemTract> faces = cracked.core.ComputeExternalFaceTractions(Definition(1), far, results, -1);
    EXPECT_EQ(log.WarningCount(), 0);
    // Guards against passing on an empty list, for which the loop below would check nothing.
    ASSERT_GT(faces.Count(), 0);
    for (const ResidElemTract& face : faces)
        for (const Vec3D& v : face.vectors) ExpectNear(v, Vec3D(0, 0, 0), 0.0, "outside");
}

TEST(ExternalFaceTractions, NoAnalysisTypeOrNoStressGivesNoFacesAndAWarning)
{
    const FemModel mesh = OutsideBrick(-0.5, 2.5);
    FemResults noStress;
    noStress.AddResultType(FemResults::kDisplacement, FemResults::kNodalGroup);
    // The results hold a displacement, so they are not empty; what they lack is nodal stress, the
    // one thing the check looks for.
    noStress.AddVector(1, FemResults::kNodalGroup, FemResults::kDisplacement, Vec3D(1, 0, 0), {1, 0});
    const FemResults stress = Stresses({{1, 0, Tensor(1, 2, 3, 4, 5, 6), 0.0}});
    struct Case {
        int type;
        const FemResults* results;
        const char* warning;
    } cases[] = {{0, &stress, "Error applying crack face traction; unknown analysis type"},
                 {4, &noStress, "No nodal stress to define crack face traction"}};
    for (const Case& c : cases) {
        Cracked cracked;
        ExternalCrackTraction t = Definition(1);
        t.model_type = c.type;
        KelTest::LogCapture log;
        EXPECT_EQ(cracked.core.ComputeExternalFaceTractions(t, mesh, *c.results, -1).Count(), 0);
        // The matching count and the total must both be 1, so no other warning was logged. They
        // are read before ApplyExternalTraction, which runs the same computation again and would
        // log the warning a second time.
        int total = 0;
        EXPECT_EQ(log.Warnings(c.warning, &total), 1);
        EXPECT_EQ(total, 1);
        // Applied, the empty list adds no condition to the step.
        cracked.core.ApplyExternalTraction(t, mesh, *c.results, false);
        EXPECT_EQ(cracked.core.CurrentModel()->GetLoadStep(1)->conditionIds.Count(), 0);
    }
}

// The vector lists of the CFT_TRACT surface condition among the step's conditions, keyed by
// face key; null when the step has none.
const FemModel::BoundCond* SurfaceTraction(const FemModel& model, int step, int nth = 0)
{
    // The load step must exist, as it is used unchecked.
    const FemModel::LoadStep* s = model.GetLoadStep(step);
    for (int i = 0; i < s->conditionIds.Count(); ++i) {
        const FemModel::BoundCond* bc = s->GetBoundCond(i);
        // nth drops only when the type matches, because && stops before it for other conditions.
        // With nth = 1 the first match lowers it to 0 and the second match is returned.
        if (bc != nullptr && bc->type == FemModel::BoundCond::kCftTract && nth-- == 0) return bc;
    }
    return nullptr;
}

// Both modes come from one outside load step and land on different load steps of the cracked
// model, each with its own substep's stress and with links between the two.
TEST(ExternalTraction, AModalCaseLoadsItsSecondStepWithTheSecondSubstep)
{
    Cracked cracked;
    // The two stresses load the crack in different directions, so mixed-up modes cannot pass: on a
    // main face the first gives (0, 0, -10) and the second (0, -3, 0).
    const ColTensor s1 = Tensor(0, 0, 10.0, 0, 0, 0);
    const ColTensor s2 = Tensor(0, 0, 0, 0, 3.0, 0);
    const FemModel mesh = OutsideBrick(-0.5, 2.5);
    const FemResults results = Stresses({{1, 1, s1, 0.0}, {1, 2, s2, 0.0}});
    ExternalCrackTraction t = Definition(1);
    t.modal_analysis = true;
    t.external_substep = 1;
    t.second_substep = 2;
    // Step 3 is used rather than step 2, so that a second mode placed simply on the next step
    // would be caught by the check that step 2 stays empty.
    t.second_load_step = 3;
    cracked.core.ApplyExternalTraction(t, mesh, results, false);

    const FemModel& m = *cracked.core.CurrentModel();
    const FemModel::BoundCond* first = SurfaceTraction(m, 1);
    const FemModel::BoundCond* second = SurfaceTraction(m, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m.GetLoadStep(2)->conditionIds.Count(), 0);
    const FemModel::IdSet* set1 = m.FindSurfSet(first->targetId);
    const FemModel::IdSet* set2 = m.FindSurfSet(second->targetId);
    // Both modes must load the same faces, even though each condition has its own target set to
    // look up.
    ASSERT_EQ(set1->Count(), set2->Count());
    for (const int key : cracked.block.mainFaceKeys) {
        EXPECT_TRUE(set1->Contains(key));
        EXPECT_TRUE(set2->Contains(key));
        // Checking the first node of each face is enough, as the stress is uniform and the faces
        // are flat.
        ExpectNear((*first->vectorLists.Find(key))[0], Traction(s1, Vec3D(0, 0, 1)) * -1.0, 1e-10, "first mode");
        ExpectNear((*second->vectorLists.Find(key))[0], Traction(s2, Vec3D(0, 0, 1)) * -1.0, 1e-10, "second mode");
    }
    const FemModel::ValueDict& v1 = *m.GetLoadStep(1)->values;
    const FemModel::ValueDict& v3 = *m.GetLoadStep(3)->values;
    KTools::String text;
    EXPECT_EQ(FemModel::GetStringValue(v1, text, "CFT_ext_mesh"), KTools::String("uncracked.inp"));
    EXPECT_EQ(FemModel::GetStringValue(v1, text, "CFT_ext_results"), KTools::String("uncracked.dtp"));
    // The source is recorded on step 1 for both modes: outside substep 1 for the first, substep 2
    // for the second, which goes to load step 3.
    EXPECT_EQ(FemModel::GetIntValue(v1, "CFT_dtp_loadstep"), 1);
    EXPECT_EQ(FemModel::GetIntValue(v1, "CFT_dtp_substep"), 1);
    EXPECT_EQ(FemModel::GetIntValue(v1, "CFT_dtp_second_substep"), 2);
    EXPECT_EQ(FemModel::GetIntValue(v1, "CFT_dtp_second_loadstep"), 3);
    EXPECT_EQ(FemModel::GetStringValue(v1, text, "modal_step"), KTools::String("yes"));
    EXPECT_EQ(FemModel::GetIntValue(v1, "modal_second_step"), 3);
    EXPECT_EQ(FemModel::GetStringValue(v3, text, "modal_step"), KTools::String("yes"));
    EXPECT_EQ(FemModel::GetIntValue(v3, "modal_first_step"), 1);
    // This key comes from the branch for a new load case; the other branch would write
    // CFT_added_to_load_step instead.
    EXPECT_EQ(FemModel::GetStringValue(v3, text, "CFT_new_load_step"), KTools::String("external_dist"));
}

// A second load step alone does not make a second mode. With second_substep at -1 the step number
// is dropped, so step 3 gets no condition and step 1 no link to it.
TEST(ExternalTraction, AModalCaseWithoutSecondSubstepIsAPlainOneMarkedModal)
{
    Cracked cracked;
    const ColTensor s = Tensor(0, 0, 10.0, 0, 0, 0);
    const FemResults results = Stresses({{1, 0, s, 0.0}});
    ExternalCrackTraction t = Definition(1);
    t.modal_analysis = true;
    t.second_load_step = 3;   // second_substep stays -1
    cracked.core.ApplyExternalTraction(t, OutsideBrick(-0.5, 2.5), results, false);
    const FemModel& m = *cracked.core.CurrentModel();
    EXPECT_NE(SurfaceTraction(m, 1), nullptr);
    EXPECT_EQ(m.GetLoadStep(3)->conditionIds.Count(), 0);
    const FemModel::ValueDict& v1 = *m.GetLoadStep(1)->values;
    KTools::String text;
    EXPECT_EQ(FemModel::GetStringValue(v1, text, "modal_step"), KTools::String("yes"));
    // Absence is tested with Contains, so a key stored with some placeholder number would fail
    // too.
    EXPECT_FALSE(v1.Contains(KTools::String("modal_second_step")));
    EXPECT_FALSE(v1.Contains(KTools::String("CFT_dtp_second_loadstep")));
}

TEST(ExternalTraction, ATimeHistorySamplesEverySubstepFromZeroOnTheFirstStepOnly)
{
    Cracked cracked;
    // Substeps 1 to 4 of load step 1, sigma_zz = 10 k at substep k; substep 0 is not held.
    const FemResults results = Stresses({{1, 1, Tensor(0, 0, 10, 0, 0, 0), 0.25},
                                         {1, 2, Tensor(0, 0, 20, 0, 0, 0), 0.5},
                                         {1, 3, Tensor(0, 0, 30, 0, 0, 0), 0.75},
                                         {1, 4, Tensor(0, 0, 40, 0, 0, 0), 1.0}});
    ExternalCrackTraction t = Definition(1);
    // Any value below -1 asks for the whole history; the second-mode settings that follow are
    // there to show that step 3 still gets no condition.
    t.external_substep = -2;
    t.modal_analysis = true;
    t.second_substep = 2;
    t.second_load_step = 3;
    cracked.core.ApplyExternalTraction(t, OutsideBrick(-0.5, 2.5), results, false);
    const FemModel& m = *cracked.core.CurrentModel();
    EXPECT_EQ(m.GetLoadStep(3)->conditionIds.Count(), 0);
    const List<double>* times = nullptr;
    // The pointer stays null when the value is missing or is not a float list, and the assertion
    // below then stops the test before it is used.
    if (const auto* value = m.modelValues.Find(KTools::String("cft_timestep_times")))
        if (const auto* list = dynamic_cast<const FemModel::ValueFloatList*>(value->get())) times = &list->value;
    ASSERT_NE(times, nullptr);
    // Five times for four stored substeps: the history starts at substep 0, which has no recorded
    // time and so reads 0.0.
    const double wantTimes[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    ASSERT_EQ(times->Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*times)[i], wantTimes[i]);
    const int key = cracked.block.mainFaceKeys[0];
    for (int i = 0; i < 5; ++i) {
        // Conditions are added in substep order, so the i-th traction condition of step 1 belongs
        // to substep i. For i = 3 the stress is 30, the expected vector (0, 0, -30) and the time
        // 0.75.
        const FemModel::BoundCond* bc = SurfaceTraction(m, 1, i);
        ASSERT_NE(bc, nullptr) << "time step " << i;
        EXPECT_EQ(FemModel::GetIntValue(*bc->values, "cft_timestep"), i);
        EXPECT_EQ(FemModel::GetIntValue(*bc->values, "cft_num_timesteps"), 5);
        EXPECT_EQ(FemModel::GetFloatValue(*bc->values, "cft_time"), wantTimes[i]);
        // Substep 0 has no stress in the results: the zero traction.
        ExpectNear((*bc->vectorLists.Find(key))[0], Vec3D(0, 0, -10.0 * i), 1e-10, "time step");
    }
    // Asking for a sixth condition must give null, which proves there are exactly five.
    EXPECT_EQ(SurfaceTraction(m, 1, 5), nullptr);
}

}  // namespace
