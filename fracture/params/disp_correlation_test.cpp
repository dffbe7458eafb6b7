#include "fracture/params/disp_correlation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "ktools/fem/results/material_table.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

void ExpectK(const Vec3D& got, const Vec3K& want, double scale, double tol, const char* what) {
    EXPECT_NEAR(got.x, scale * want[0], tol) << what;
    EXPECT_NEAR(got.y, scale * want[1], tol) << what;
    EXPECT_NEAR(got.z, scale * want[2], tol) << what;
}

// Exact near-tip field plus a T-stress term, three steps of which the middle has no results:
// displacement correlation gives back K in every layer, the missing step keeps its place with the
// largest doubles, and the opening displacements are the jump of the faces at the sampled node
// (on a symmetric template twice the face's opening, with no sliding or tearing).
TEST(DisplacementCorrelationTest, ExactFieldGivesBackKAndTheOpening) {
    const double K0 = 30.0, T = 50.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        bool symmetric;
        Vec3K K;
    };
    for (const Case& c : {Case{false, Modes(K0, 0.6 * K0, 0.4 * K0)}, Case{true, Modes(K0, 0.0, 0.0)}}) {
        SCOPED_TRACE(c.symmetric ? "symmetric" : "full");
        const int n = 16, layers = 3;
        // The T term slides the one face of a symmetric template against its front node: that
        // is no mode II (both faces would slide alike), so the symmetric case still gives KI alone.
        Template t(n, 4, layers, c.symmetric, f, c.K, T, {1.0, 0.0, 2.0}, 1, 1);
        TemplateParams tp;
        const int options = c.symmetric ? kSymmetric : 0;
        KTools::List<CrackParams> out;
        DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, options);
        ASSERT_EQ(out.Count(), layers);
        for (int l = 0; l < layers; ++l) {
            ASSERT_EQ(out[l].K.Count(), 3);
            ExpectK(out[l].K[0], c.K, 1.0, 1e-9 * K0, "step 1");
            ExpectK(out[l].K[2], c.K, 2.0, 2e-9 * K0, "step 3");
            EXPECT_EQ(out[l].K[1].x, 1.7976931348623157e308);
            EXPECT_EQ(out[l].K[1].z, 1.7976931348623157e308);
            EXPECT_EQ(out[l].materialIds[0], 1);
            EXPECT_EQ(out[l].materialIds[1], 1);
            EXPECT_EQ(out[l].T.Count(), 0);
            EXPECT_EQ(out[l].J.Count(), 0);
            // The header is the mid-section front node with the template's axes.
            const Vec3D front = t.ToGlobal(Vec3D{0, 0, t.layerLength * (l + 0.5)}) + t.offset;
            EXPECT_NEAR((out[l].position - front).Length(), 0.0, 1e-12);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[l].axes[i][j], t.Q[i][j], 1e-12);
        }

        KTools::List<CODParams> cod;
        CodMethod(cod, t.model, t.results, tp, t.front, t.steps, 20.0, options);
        ASSERT_EQ(cod.Count(), layers);
        const double r = Template::Rho(1);
        // The T term moves both faces alike: the jump is the near-tip field's alone.
        const Vec3D jump = Template::Opening(f, r, c.K);
        for (int l = 0; l < layers; ++l) {
            ASSERT_EQ(cod[l].COD.Count(), 3);
            EXPECT_NEAR(cod[l].COD[0].x, jump.y, 1e-12);  // opening first
            EXPECT_NEAR(cod[l].COD[0].y, jump.x, 1e-12);  // then sliding
            EXPECT_NEAR(cod[l].COD[0].z, jump.z, 1e-12);
            EXPECT_NEAR(cod[l].COD[2].x, 2.0 * jump.y, 1e-12);
            EXPECT_EQ(cod[l].COD[1].y, 1.7976931348623157e308);
            const Vec3D at = t.ToGlobal(Vec3D{-r, 0.0, t.layerLength * (l + 0.5)}) + t.offset;
            EXPECT_NEAR((cod[l].codPoint - at).Length(), 0.0, 1e-12);
        }
    }
}

// An interface crack: the lower half of the innermost ring is one material, the upper half
// another; the nodes carry the interface near-tip field, and correlation gives back K.
TEST(DisplacementCorrelationTest, InterfaceCrackUsesTheBimaterialField) {
    const double K0 = 30.0;
    // Material 2 (above) has E/2 and nu 0.25; material 1 (below) E and nu.
    const FractureParams::IsoBiMatCTFields f(0.5 * kE, kE, 0.25, kNu);
    const Vec3K K = Modes(K0, 0.6 * K0, 0.4 * K0);
    Template t(16, 2, 2, false, f, K, 0.0, {1.0}, 1, 2);
    TemplateParams tp;
    KTools::List<CrackParams> out;
    DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    ASSERT_EQ(out.Count(), 2);
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(out[l].materialIds[0], 1);
        EXPECT_EQ(out[l].materialIds[1], 2);
        ExpectK(out[l].K[0], K, 1.0, 1e-9 * K0, "interface");
    }
}

// An orthotropic material turned against the front: the anisotropic near-tip field in the
// front frame, built by the kernel as the method builds it, is given back.
TEST(DisplacementCorrelationTest, OrthotropicFrontUsesTheAnisotropicField) {
    KTools::FemModel side;
    SetOrthotropicMaterial(side);
    KTools::MaterialTable table(side);
    FractureParams::FlawIntegral fi(table, 20.0);
    fi.MakeFields(1, 0.0, TemplateAxes());
    ASSERT_NE(fi.Fields(), nullptr);
    ASSERT_NE(fi.Fields()->kind, FractureParams::kIsotropic);
    const double K0 = 30.0;
    const Vec3K K = Modes(K0, 0.6 * K0, 0.4 * K0);
    Template t(16, 2, 2, false, *fi.Fields(), K, 0.0, {1.0}, 1, 1);
    SetOrthotropicMaterial(t.model);
    TemplateParams tp;
    KTools::List<CrackParams> out;
    DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    ASSERT_EQ(out.Count(), 2);
    // The template's face nodes carry the field a hair inside the faces (see the template).
    for (int l = 0; l < 2; ++l) ExpectK(out[l].K[0], K, 1.0, 1e-6 * K0, "orthotropic");

}

// Faces that move alike give zero factors; a template kind without a layer walk gives no records;
// coincident sampled nodes give the no-result value, never infinities.
TEST(DisplacementCorrelationTest, EdgeCases) {
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 2, 1, false, f, Modes(0, 0, 0), 80.0, {1.0}, 1, 1);
    TemplateParams tp;
    KTools::List<CrackParams> out;
    DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    ASSERT_EQ(out.Count(), 1);
    ExpectK(out[0].K[0], Modes(0, 0, 0), 1.0, 1e-12, "no jump");

    tp.temp_type = TemplateParams::NOTCH;
    DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    EXPECT_EQ(out.Count(), 0);
    KTools::List<CODParams> cod;
    CodMethod(cod, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    EXPECT_EQ(cod.Count(), 0);
    tp.temp_type = TemplateParams::CRACK;

    // Move the sampled crack-face nodes M(0), M(n) of the mid section onto the front.
    Template z(8, 1, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    const int midStart = z.front.cornerStride;
    const Vec3D frontPos = z.model.FindNode(z.front.nodes[midStart])->position;
    for (int k : {1, 9}) z.model.FindNode(z.front.nodes[midStart + k])->position = frontPos;
    DispCorrMethod(out, z.model, z.results, tp, z.front, z.steps, 20.0, 0);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].K[0].x, 1.7976931348623157e308);
    EXPECT_TRUE(std::isfinite(out[0].K[0].y));
}

}  // namespace
}  // namespace FractureParams
