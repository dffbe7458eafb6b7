// Which load steps carry a load, and the two checks of computed factors, on hand-built models
// and crack steps: a one-node model with a base step and one analysis step, one condition in
// the analysis step.
#include "core/app/fracture/sif_checks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "records/base/file_read_error.hpp"

namespace {

using BoundCond = KTools::FemModel::BoundCond;

struct Condition {
    int type = 0;  // 0: none
    double value[4] = {0.0, 0.0, 0.0, 0.0};
    unsigned components = 0;
    double scale = 1.0;
};

// A model of one node whose load step 1 holds `c`.
std::unique_ptr<KTools::FemModel> OneStepModel(const Condition& c)
{
    auto model = std::make_unique<KTools::FemModel>();
    KTools::FemModel::Node node;
    node.id = 1;
    model->nodes.Insert(1, node);
    model->AddLoadStep();
    model->AddLoadStep();
    if (c.type != 0) {
        BoundCond* bc = model->AddBoundCond(c.type, BoundCond::kTargetNode, 1, c.components);
        for (int k = 0; k < 4; ++k) bc->value[k] = c.value[k];
        KTools::FemModel::LoadStep& step = model->loadSteps[1];
        step.conditionIds.Append(bc->id);
        step.conditionScales.Append(c.scale);
    }
    return model;
}

TEST(StepCarriesLoad, LoadsAreNonzeroLoadsPrescribedMotionsAndTemperatureChanges)
{
    const struct {
        const char* name;
        Condition c;
        bool referenceKnown;
        double reference;
        bool loaded;
    } cases[] = {
        {"no condition", {}, true, 20.0, false},
        {"force 5", {BoundCond::kForce, {5.0}, BoundCond::kZ}, false, 0.0, true},
        {"force 0", {BoundCond::kForce, {0.0}, BoundCond::kZ}, false, 0.0, false},
        {"force 5 at scale 0", {BoundCond::kForce, {5.0}, BoundCond::kZ, 0.0}, false, 0.0, false},
        {"pressure -100", {BoundCond::kPress, {-100.0}}, false, 0.0, true},
        {"support (displacement 0)", {BoundCond::kDisp, {0.0}, BoundCond::kX | BoundCond::kY}, false, 0.0, false},
        {"displacement 0.1", {BoundCond::kDisp, {0.1}, BoundCond::kX}, false, 0.0, true},
        {"temperature at the reference", {BoundCond::kTemp, {20.0}}, true, 20.0, false},
        {"temperature 100 above the reference", {BoundCond::kTemp, {120.0}}, true, 20.0, true},
        {"temperature without a reference", {BoundCond::kTemp, {120.0}}, false, 0.0, false},
        {"gravity 9.81 down", {BoundCond::kAccel, {9.81, 0.0, 0.0, -1.0}}, false, 0.0, true},
        {"acceleration of size 0", {BoundCond::kAccel, {0.0, 0.0, 0.0, -1.0}}, false, 0.0, false},
        {"crack-face pressure 3", {BoundCond::kCftPress, {3.0}}, false, 0.0, true},
        {"electric potential 5", {BoundCond::kElecPot, {5.0}}, false, 0.0, false},
    };
    LoadStepMap map;
    map.AddSubStep(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = OneStepModel(c.c);
        EXPECT_EQ(KCore::StepCarriesLoad(*model, map, 1, c.referenceKnown, c.reference), c.loaded);
        EXPECT_FALSE(KCore::StepCarriesLoad(*model, map, 0, c.referenceKnown, c.reference));
    }
    // A crack-face traction step carries its tractions, whatever conditions it lists.
    LoadStepMap traction;
    traction.AddSubStep(1, 1);
    traction.MarkTraction(1);
    EXPECT_TRUE(KCore::StepCarriesLoad(*OneStepModel({}), traction, 1, false, 0.0));
}

// A crack step of two fronts of three points, one results step; front 0 has KI = 50 at each
// point, front 1 the given K at each.
CrackStep TwoFronts(const KTools::Vec3D& second)
{
    CrackStep step;
    for (int f = 0; f < 2; ++f) {
        step.fronts.AppendDefault();
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kKs | FrontPoint::kNodeId;
            point.NodeId = 100 * (f + 1) + p;
            point.Ks.Append(f == 0 ? KTools::Vec3D(50.0, 0.0, 0.0) : second);
            step.fronts[f].points.Append(point);
        }
    }
    return step;
}

// The code and message CheckFrontSifs raises; code 0 when it raises none.
std::pair<int, std::string> Checked(const CrackStep& step, bool loaded)
{
    const auto model = OneStepModel(loaded ? Condition{BoundCond::kPress, {-100.0}} : Condition{});
    const KTools::FemResults results;
    LoadStepMap map;
    map.AddSubStep(1, 1);
    try {
        KCore::CheckFrontSifs(*model, results, step, map, step.fronts.Count(), false, 0.0);
    } catch (const KCore::ExceptionBase& e) {
        return {e.code, e.Message().CStr()};
    }
    return {0, std::string()};
}

// Round-off is judged against the largest K of the computation: a front whose K is a
// trillionth of the other front's is zero, one a millionth of it is a small K and stands; an
// exact zero is zero in an unloaded step too, but only a loaded one is refused.
TEST(CheckFrontSifs, AFrontOfZeroKInALoadedStepIsNamedAndASmallKStands)
{
    const struct {
        const char* name;
        KTools::Vec3D second;
        bool loaded;
        int code;
    } cases[] = {
        {"second front zero", {0.0, 0.0, 0.0}, true, KCore::kLoadsMissTheCrack},
        {"second front at 5e-11", {5e-11, -5e-11, 0.0}, true, KCore::kLoadsMissTheCrack},
        {"second front at 5e-5", {0.0, 5e-5, 0.0}, true, 0},
        {"second front zero, step unloaded", {0.0, 0.0, 0.0}, false, 0},
        {"second front without K", {kNoValue, kNoValue, kNoValue}, false, KCore::kFrontPointWithoutK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [code, message] = Checked(TwoFronts(c.second), c.loaded);
        EXPECT_EQ(code, c.code) << message;
        if (code == KCore::kLoadsMissTheCrack) {
            EXPECT_EQ(message.rfind("load step 1: K is zero at every point of front 1 although the step is loaded", 0),
                      0u)
                << message;
        }
        if (code == KCore::kFrontPointWithoutK) {
            EXPECT_EQ(message.rfind("point 0 of front 1 (node 200), load step 1", 0), 0u) << message;
        }
    }
}

}  // namespace
