#include "fracture/params/m_integral.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "ktools/fem/results/material_table.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

constexpr double kMax = 1.7976931348623157e308;

// Exact near-tip field of (KI, KII, KIII) plus a T-stress, 16 positions, 4 rings, quarter-point
// ring 0: K and J = (KI^2 + KII^2)(1 - nu^2)/E + KIII^2 (1 + nu)/E within 1 %, T within 3 %; a
// symmetric template under KI alone the same KI with KII = KIII = 0; a step without results in
// the middle of the list keeps its place with largest doubles everywhere.
TEST(MIntegralTest, ExactFieldGivesBackKJAndT) {
    const double K0 = 30.0, Tstress = 50.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        bool symmetric;
        Vec3K K;
    };
    for (const Case& c : {Case{false, Modes(K0, 0.6 * K0, 0.4 * K0)}, Case{true, Modes(K0, 0.0, 0.0)}}) {
        SCOPED_TRACE(c.symmetric ? "symmetric" : "full");
        const int layers = 2;
        Template t(16, 4, layers, c.symmetric, f, c.K, Tstress, {1.0, 0.0, 2.0}, 1, 1);
        const double J = (c.K[0] * c.K[0] + c.K[1] * c.K[1]) * (1 - kNu * kNu) / kE + c.K[2] * c.K[2] * (1 + kNu) / kE;
        TemplateParams tp;
        KTools::List<CrackParams> out;
        ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, c.symmetric ? kSymmetric : 0);
        ASSERT_EQ(out.Count(), layers);
        for (int l = 0; l < layers; ++l) {
            const CrackParams& rec = out[l];
            ASSERT_EQ(rec.K.Count(), 3);
            ASSERT_EQ(rec.J.Count(), 3);
            ASSERT_EQ(rec.T.Count(), 3);
            ASSERT_EQ(rec.temperatures.Count(), 3);
            for (int s : {0, 2}) {
                const double scale = s == 0 ? 1.0 : 2.0;
                EXPECT_NEAR(rec.K[s].x, scale * c.K[0], 0.01 * scale * K0) << "layer " << l;
                EXPECT_NEAR(rec.K[s].y, scale * c.K[1], 0.01 * scale * K0) << "layer " << l;
                EXPECT_NEAR(rec.K[s].z, scale * c.K[2], 0.01 * scale * K0) << "layer " << l;
                EXPECT_NEAR(rec.J[s], scale * scale * J, 0.01 * scale * scale * J) << "layer " << l;
                EXPECT_NEAR(rec.T[s], scale * Tstress, 0.03 * scale * Tstress) << "layer " << l;
            }
            EXPECT_EQ(rec.K[1].x, kMax);
            EXPECT_EQ(rec.K[1].z, kMax);
            EXPECT_EQ(rec.J[1], kMax);
            EXPECT_EQ(rec.T[1], kMax);
            EXPECT_EQ(rec.temperatures[1], kMax);
            EXPECT_EQ(rec.materialIds[0], 1);
            EXPECT_EQ(rec.materialIds[1], 1);
            EXPECT_EQ(rec.G.Count(), 0);
        }
    }
}

// Interface crack: the interface near-tip field gives back K within 1 %; no T list.
TEST(MIntegralTest, InterfaceCrackGivesKAndNoT) {
    const double K0 = 30.0;
    const FractureParams::IsoBiMatCTFields f(0.5 * kE, kE, 0.25, kNu);
    const Vec3K K = Modes(K0, 0.6 * K0, 0.4 * K0);
    Template t(16, 2, 1, false, f, K, 0.0, {1.0}, 1, 2);
    TemplateParams tp;
    KTools::List<CrackParams> out;
    ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].materialIds[0], 1);
    EXPECT_EQ(out[0].materialIds[1], 2);
    EXPECT_NEAR(out[0].K[0].x, K[0], 0.01 * K0);
    EXPECT_NEAR(out[0].K[0].y, K[1], 0.01 * K0);
    EXPECT_NEAR(out[0].K[0].z, K[2], 0.01 * K0);
    EXPECT_EQ(out[0].T.Count(), 0);
}

// An orthotropic material turned against the front: K within 1 % of the anisotropic field put in;
// no T list for an anisotropic front.
TEST(MIntegralTest, OrthotropicFrontGivesKAndNoT) {
    KTools::FemModel side;
    SetOrthotropicMaterial(side);
    KTools::MaterialTable table(side);
    FractureParams::FlawIntegral fi(table, 20.0);
    fi.MakeFields(1, 0.0, TemplateAxes());
    const double K0 = 30.0;
    const Vec3K K = Modes(K0, 0.6 * K0, 0.4 * K0);
    Template t(16, 2, 2, false, *fi.Fields(), K, 0.0, {1.0}, 1, 1);
    SetOrthotropicMaterial(t.model);
    TemplateParams tp;
    KTools::List<CrackParams> out;
    ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    ASSERT_EQ(out.Count(), 2);
    for (int l = 0; l < 2; ++l) {
        EXPECT_NEAR(out[l].K[0].x, K[0], 0.01 * K0);
        EXPECT_NEAR(out[l].K[0].y, K[1], 0.01 * K0);
        EXPECT_NEAR(out[l].K[0].z, K[2], 0.01 * K0);
        EXPECT_EQ(out[l].T.Count(), 0);
    }
}

// A body relaxed from a uniform initial stress is free of stress: its displacements are the
// exact near-tip field plus those of the initial strain alone, here of a hydrostatic initial
// stress p (eps0 = -p (1 - 2 nu) / E in every direction, the same in every frame). With that
// initial strain at every node the uniform field adds nothing (its gradient term vanishes and the
// stress it leaves is the field's): K and J come back as the field alone gives them, read under
// either request (initial strains, or initial stresses already turned into their strains).
// Without a request the table is not read and the relaxation counts as a load that moves K.
TEST(MIntegralTest, AUniformInitialStrainTheFieldHasRelaxedAddsNothing) {
    const double K0 = 30.0, p = 50.0, e0 = -p * (1.0 - 2.0 * kNu) / kE;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const Vec3K K = Modes(K0, 0.5 * K0, 0.3 * K0);
    const double J = (K[0] * K[0] + K[1] * K[1]) * (1 - kNu * kNu) / kE + K[2] * K[2] * (1 + kNu) / kE;
    const int layers = 2;
    Template t(16, 4, layers, false, f, K, 0.0, {1.0}, 1, 1);
    KTools::FemResults relaxed;
    relaxed.AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    InitialTensorTable strains;
    Tensor6 eps0;
    for (int k = 0; k < 3; ++k) eps0[k] = e0;
    const KTools::ResultsId step{1, 1};
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D u = t.results.GetVector(it.Key(), KTools::FemResults::kNodalGroup,
                                            KTools::FemResults::kDisplacement, step);
        relaxed.AddVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                          u + e0 * it.Value().position, step);
        strains.Insert(it.Key(), eps0);
    }
    TemplateParams tp;
    for (const int request : {int(kInitialStrain), int(kInitialStress)}) {
        SCOPED_TRACE(request);
        KTools::List<CrackParams> out;
        ComputeMIntegral(out, t.model, relaxed, tp, t.front, t.steps, &strains, 20.0, request);
        ASSERT_EQ(out.Count(), layers);
        for (int l = 0; l < layers; ++l) {
            EXPECT_NEAR(out[l].K[0].x, K[0], 0.01 * K0) << l;
            EXPECT_NEAR(out[l].K[0].y, K[1], 0.01 * K0) << l;
            EXPECT_NEAR(out[l].K[0].z, K[2], 0.01 * K0) << l;
            EXPECT_NEAR(out[l].J[0], J, 0.01 * J) << l;
        }
    }
    KTools::List<CrackParams> unread;
    ComputeMIntegral(unread, t.model, relaxed, tp, t.front, t.steps, &strains, 20.0, 0);
    ASSERT_EQ(unread.Count(), layers);
    EXPECT_GT(std::fabs(unread[0].K[0].x - K[0]), 0.03 * K0);
}

// Tetrahedral and notch templates are refused: no records.
TEST(MIntegralTest, TetrahedralAndNotchTemplatesAreRefused) {
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 2, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    KTools::List<CrackParams> out;
    TemplateParams tp;
    tp.front_elem_type = TemplateParams::TET;
    ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    EXPECT_EQ(out.Count(), 0);
    tp.front_elem_type = TemplateParams::WEDGE;
    tp.temp_type = TemplateParams::NOTCH;
    ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    EXPECT_EQ(out.Count(), 0);
    tp.temp_type = TemplateParams::CRACK;
    ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, kTetElements);
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
}  // namespace FractureParams
