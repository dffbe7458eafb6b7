#include "fracture/params/vcct.hpp"

#include <gtest/gtest.h>

#include "testsupport/fracture/exact_field_template.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

// Exact near-tip field on a quarter-point wedge template of 16 positions: G_I, G_II, G_III within
// 3 % of KI^2 (1 - nu^2)/E, KII^2 (1 - nu^2)/E, KIII^2 (1 + nu)/E and K of the right signs; a
// symmetric template under KI alone the same G_I with G_II = G_III = 0; a step without results
// keeps its place.
TEST(VcctTest, ExactFieldGivesTheEnergySplit) {
    const double K0 = 30.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        bool symmetric;
        Vec3K K;
    };
    for (const Case& c : {Case{false, Modes(K0, 0.6 * K0, 0.4 * K0)}, Case{true, Modes(K0, 0.0, 0.0)}}) {
        SCOPED_TRACE(c.symmetric ? "symmetric" : "full");
        Template t(16, 2, 2, c.symmetric, f, c.K, 0.0, {1.0, 0.0}, 1, 1);
        const double G[3] = {c.K[0] * c.K[0] * (1 - kNu * kNu) / kE, c.K[1] * c.K[1] * (1 - kNu * kNu) / kE,
                             c.K[2] * c.K[2] * (1 + kNu) / kE};
        TemplateParams tp;
        KTools::List<CrackParams> out;
        VcctMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, c.symmetric ? kSymmetric : 0);
        ASSERT_EQ(out.Count(), 2);
        const double Gsum = G[0] + G[1] + G[2];
        for (int l = 0; l < 2; ++l) {
            ASSERT_EQ(out[l].G.Count(), 2);
            EXPECT_NEAR(out[l].G[0].x, G[0], 0.03 * Gsum) << "layer " << l;
            EXPECT_NEAR(out[l].G[0].y, G[1], 0.03 * Gsum) << "layer " << l;
            EXPECT_NEAR(out[l].G[0].z, G[2], 0.03 * Gsum) << "layer " << l;
            EXPECT_NEAR(out[l].K[0].x, c.K[0], 0.03 * K0);
            EXPECT_EQ(out[l].K[1].x, 1.7976931348623157e308);
            EXPECT_EQ(out[l].G[1].y, 1.7976931348623157e308);
            EXPECT_EQ(out[l].J.Count(), 0);
        }
    }
}

// Collapsed-brick, tetrahedral and notch templates are refused.
TEST(VcctTest, RefusesFrontsItCannotWalk) {
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 2, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    KTools::List<CrackParams> out;
    for (auto type : {TemplateParams::COLLAPSED_BRICK, TemplateParams::TET}) {
        TemplateParams tp;
        tp.front_elem_type = type;
        VcctMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
        EXPECT_EQ(out.Count(), 0);
    }
    TemplateParams notch;
    notch.temp_type = TemplateParams::NOTCH;
    VcctMethod(out, t.model, t.results, notch, t.front, t.steps, 20.0, 0);
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
}  // namespace FractureParams
