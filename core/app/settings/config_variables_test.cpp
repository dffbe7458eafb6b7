#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app/kel_core.hpp"
#include "ktools/base/vec.hpp"

namespace {

using KCore::KELCore;
using KTools::String;

// Name, type code and initial value of every variable, as the command defaults they stand for.
struct Expected {
    const char* name;
    int type;
    double value;  // ints and bools as numbers; the one point is (0, 0, 0)
};
const Expected kVariables[] = {
    {"FitFrontParameters.smooth_type", 1, 1},       {"FitFrontParameters.poly_order", 1, 3},
    {"FitFrontParameters.discard", 1, 0},           {"FitFrontParameters.extrapolate", 2, 2.0},
    {"FitFrontParameters.mult_poly_ratio", 1, 5},   {"FitFrontParameters.mv_poly_range", 1, 5},
    {"FitFrontParameters.retain", 3, 0},            {"FitFrontParameters.auto_adjust", 3, 1},
    {"InsertParamFlaw.translation", 5, 0},          {"InsertParamFlaw.refinement_level", 1, 1},
    {"InsertParamFlaw.radius", 2, -1.0},            {"InsertParamFlaw.progression_ratio", 2, 1.0},
    {"InsertParamFlaw.num_rings", 1, 3},            {"InsertParamFlaw.num_circ", 1, 8},
    {"InsertParamFlaw.max_aspect_ratio", 2, 2.0},   {"InsertParamFlaw.simple_ints_only", 3, 0},
    {"InsertParamFlaw.extend_open_ends", 3, 1},     {"InsertParamFlaw.tet_elements", 3, 0},
    {"Analysis.elem_order", 1, 2},                  {"Analysis.data_check", 3, 0},
    {"Analysis.output_mat", 3, 0},                  {"Analysis.output_cs", 3, 0},
    {"Analysis.write_temp", 3, 0},                  {"Analysis.cface_contact", 3, 0},
    {"Analysis.cface_tract", 3, 1},                 {"Analysis.transfer_bc", 3, 1},
    {"SetEdgeParameters.kink_angle", 2, 150.0},     {"SetEdgeParameters.do_planar_seed", 3, 0},
    {"SetEdgeParameters.planar_angle", 2, 179.0},   {"SetEdgeParameters.planar_facets", 1, 5},
};

TEST(ConfigVariables, ACoreHoldsTheThirtyVariablesWithTheirInitialValues)
{
    KELCore core;
    EXPECT_EQ(core.ConfigVariableTable().Count(), 30);
    EXPECT_EQ(core.ConfigInt("SetEdgeParameters.planar_facets"), 5);
    for (const Expected& e : kVariables) {
        const KELCore::ConfigVariable* v = core.ConfigVariableTable().Lookup(String(e.name));
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_EQ(v->type, e.type) << e.name;
        switch (e.type) {
        case 1: EXPECT_EQ(*static_cast<const int*>(v->value), static_cast<int>(e.value)) << e.name; break;
        case 2: EXPECT_EQ(*static_cast<const double*>(v->value), e.value) << e.name; break;
        case 3: EXPECT_EQ(*static_cast<const bool*>(v->value), e.value != 0) << e.name; break;
        case 5: {
            const auto* p = static_cast<const KTools::Vec3D*>(v->value);
            EXPECT_EQ(p->x, 0.0);
            EXPECT_EQ(p->y, 0.0);
            EXPECT_EQ(p->z, 0.0);
            break;
        }
        default: ADD_FAILURE() << e.name;
        }
    }
}

TEST(ConfigVariables, ASecondCorePointsAtTheSameValues)
{
    KELCore first;
    KELCore second;
    EXPECT_EQ(second.ConfigVariableTable().Count(), 30);
    for (const Expected& e : kVariables)
        EXPECT_EQ(first.ConfigVariableTable().Lookup(String(e.name))->value,
                  second.ConfigVariableTable().Lookup(String(e.name))->value)
            << e.name;
}

TEST(ConfigVariables, TheConstructorTakesTheEdgeParametersFromTheVariables)
{
    KELCore core;
    EXPECT_EQ(core.EdgeParams().kink_angle, 150.0);
    EXPECT_FALSE(core.EdgeParams().do_planar_seed);
    EXPECT_EQ(core.EdgeParams().planar_angle, 179.0);
    EXPECT_EQ(core.EdgeParams().planar_facets, 5);
}

TEST(ConfigVariables, AnUnknownNameOrAnotherTypeYieldsNoValue)
{
    KELCore core;
    EXPECT_THROW(core.ConfigInt("FitFrontParameters.no_such"), std::logic_error);
    EXPECT_THROW(core.ConfigInt(""), std::logic_error);
    EXPECT_THROW(core.ConfigDouble("SetEdgeParameters.planar_facets"), std::logic_error);
    EXPECT_THROW(core.ConfigBool("SetEdgeParameters.kink_angle"), std::logic_error);
    EXPECT_EQ(core.ConfigDouble("FitFrontParameters.extrapolate"), 2.0);
    EXPECT_TRUE(core.ConfigBool("FitFrontParameters.auto_adjust"));
}

}  // namespace
