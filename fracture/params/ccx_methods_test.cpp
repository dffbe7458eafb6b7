// The methods on displacements solved by CalculiX. First a straight wedge template of 12 rings (r from
// 0.05 to about 8.4), quarter-point 15-node wedges at the front and 20-node bricks outside, the
// exact plane-strain KI field prescribed on the outer ring and u_z = 0 everywhere. Displacement
// correlation and the M-integral give KI back. Then a centre-cracked plate built around the
// template against the handbook's KI, T and opening, and a penny-cracked cylinder against the
// closed forms, normal and inclined. Fails when ccx is not on the PATH.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fracture/params/crack_face_loads.hpp"
#include "fracture/params/disp_correlation.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "fracture/params/m_integral.hpp"
#include "testsupport/fracture/template_solver_deck.hpp"
#include "ktools/fem/bound_cond.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

TEST(CcxMethodsTest, OuterRingKIFieldGivesKIBack) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const double K0 = 10.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        int positions;
        double dcTolerance, mTolerance;
    };
    for (const Case& c : {Case{8, 0.02, -1.0}, Case{16, 0.01, 0.01}, Case{32, 0.01, 0.01}}) {
        SCOPED_TRACE(c.positions);
        // Zero field in the template: the solve alone puts the displacements in.
        Template t(c.positions, 12, 1, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
        std::string listing;
        ASSERT_TRUE(SolveOuterRingField(t, f, Modes(K0, 0, 0), Template::Rho(12),
                                        "ring" + std::to_string(c.positions), listing))
            << listing;
        TemplateParams tp;
        KTools::List<CrackParams> dc, m;
        DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
        ASSERT_EQ(dc.Count(), 1);
        EXPECT_NEAR(dc[0].K[0].x, K0, c.dcTolerance * K0);
        EXPECT_NEAR(dc[0].K[0].y, 0.0, 0.01 * K0);
        EXPECT_NEAR(dc[0].K[0].z, 0.0, 0.01 * K0);
        if (c.mTolerance > 0.0) {
            ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
            ASSERT_EQ(m.Count(), 1);
            EXPECT_NEAR(m[0].K[0].x, K0, c.mTolerance * K0);
        }
    }
}



// Centre crack under remote tension: KI of the finite-width formula (Tada), no KII or KIII;
// at a/W = 0.1 the opening of the infinite plate at the correlation node and T = -sigma. The
// quarter model (symmetric template) gives the same KI.
TEST(CcxMethodsTest, CentreCrackPlaneStrain) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double a = 10.0, sigma = 1.0;
    struct Case {
        double alpha;
        bool symmetric;
    };
    for (const Case& c : {Case{0.1, false}, Case{0.3, false}, Case{0.1, true}, Case{0.3, true}}) {
        SCOPED_TRACE(::testing::Message() << "a/W " << c.alpha << (c.symmetric ? " quarter" : " half") << " model");
        const CentreCrackPlate plate{a, a / c.alpha, 3.0 * a / c.alpha};
        Template t(c.symmetric ? plate.positions : 2 * plate.positions, plate.rings, 1, c.symmetric, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
        plate.Shape(t);
        std::string listing;
        ASSERT_TRUE(SolveDeck(t, plate.Deck(t, sigma), "centre", listing)) << listing;
        const double al = c.alpha;
        const double KI = sigma * std::sqrt(kPi * a) * (1 - 0.025 * al * al + 0.06 * al * al * al * al) *
                          std::sqrt(1.0 / std::cos(kPi * al / 2));
        const int opt = c.symmetric ? kSymmetric : 0;
        TemplateParams tp;
        KTools::List<CrackParams> dc, m;
        DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, opt);
        ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, opt);
        ASSERT_EQ(dc.Count(), 1);
        ASSERT_EQ(m.Count(), 1);
        for (const KTools::List<CrackParams>* method : {&dc, &m}) {
            const Vec3D& K = (*method)[0].K[0];
            EXPECT_NEAR(K.x, KI, 0.01 * KI);
            // The face's sliding against the front is the T-stress term's, no mode II: a
            // symmetric template gives none either.
            EXPECT_NEAR(K.y, 0.0, 0.01 * KI);
            EXPECT_NEAR(K.z, 0.0, 0.01 * KI);
        }
        if (al == 0.1 && !c.symmetric) {
            ASSERT_EQ(m[0].T.Count(), 1);
            EXPECT_NEAR(m[0].T[0], -sigma, 0.05 * sigma);
            KTools::List<CODParams> cod;
            CodMethod(cod, t.model, t.results, tp, t.front, t.steps, 20.0, opt);
            ASSERT_EQ(cod.Count(), 1);
            const double x = cod[0].codPoint.x;
            const double opening = 4 * (1 - kNu * kNu) * sigma * std::sqrt(a * a - x * x) / kE;
            EXPECT_NEAR(cod[0].COD[0].x, opening, 0.02 * opening);
        }
    }
}

// A pressure p on the crack faces alone gives the KI of remote tension p. The M-integral takes
// the pressure through a crack-face pressure condition on every element's crack face.
TEST(CcxMethodsTest, CentreCrackFacePressure) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double a = 10.0, p = 1.0;
    const CentreCrackPlate plate{a, 10 * a, 30 * a};
    Template t(2 * plate.positions, plate.rings, 1, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    plate.Shape(t);
    std::string listing;
    ASSERT_TRUE(SolveDeck(t, plate.Deck(t, 0.0, p), "pressed", listing)) << listing;
    // Every element in the model, the pressure on every crack face behind the front.
    while (t.model.loadSteps.Count() < 2) t.model.AddLoadStep();
    KTools::FemModel::BoundCond* press = t.model.AddBoundCond(kCftPress, 0, 1);
    t.model.GetLoadStep(1)->conditionIds.Append(press->id);
    t.model.GetLoadStep(1)->conditionScales.Append(1.0);
    t.steps[0].tractionScale = 1.0;
    TemplateParams tp;
    auto layer = FractureParams::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr, 0, false);
    int eid = 1000;
    for (layer->First(); layer->More(); layer->Next()) {
        std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next()) {
                const KTools::List<int> ids = el->NodeIds();
                if (t.model.FindElemWithNodes(ids) < 0)
                    t.model.AddElem(eid++, 1,
                                    ids.Count() == 15 ? KTools::FemModel::kWedge15 : KTools::FemModel::kBrick20, ids);
            }
            std::unique_ptr<FractureParams::SurfaceIterator> face(ring->MakeSurfaceIterator());
            for (face->First(); face->More(); face->Next()) {
                int elem = 0, local = 0;
                const KTools::List<int> ids = face->NodeIds();
                ASSERT_TRUE(t.model.FindFaceByNodes(ids, elem, local));
                press->realLists.Insert(elem * 10 + local, KTools::List<double>{-p});  // the model's sign
            }
        }
    }
    const double KI = p * std::sqrt(kPi * a) * (1 - 0.025 * 0.01 + 0.06 * 1e-4) * std::sqrt(1.0 / std::cos(kPi * 0.05));
    KTools::List<CrackParams> dc, m;
    DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    ASSERT_EQ(dc.Count(), 1);
    ASSERT_EQ(m.Count(), 1);
    for (const KTools::List<CrackParams>* method : {&dc, &m}) {
        const Vec3D& K = (*method)[0].K[0];
        EXPECT_NEAR(K.x, KI, 0.01 * KI);
        EXPECT_NEAR(K.y, 0.0, 0.01 * KI);
        EXPECT_NEAR(K.z, 0.0, 0.01 * KI);
    }
}


// Free uniform heating of the plate (plane strain: only sigma_zz): with the thermal terms on,
// K, J and T stay under 1 % of those of remote tension sigma = E alpha dT. (T once came out as
// E alpha dT / (1 - nu^2): the free expansion along x was read as a mechanical strain.)
TEST(CcxMethodsTest, CentreCrackFreeHeating) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double a = 10.0, alpha = 1.2e-5, dT = 100.0, T0 = 20.0;
    const CentreCrackPlate plate{a, 10 * a, 30 * a};
    Template t(2 * plate.positions, plate.rings, 1, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    plate.Shape(t);
    std::string deck = plate.Deck(t, 0.0);
    std::ostringstream elastic, expansion;
    elastic << "*ELASTIC\n" << kE << ", " << kNu << "\n";
    expansion << elastic.str() << "*EXPANSION, ZERO=" << T0 << "\n" << alpha << "\n";
    deck.replace(deck.find(elastic.str()), elastic.str().size(), expansion.str());
    std::ostringstream heat;
    heat << "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, " << T0 << "\n*STEP\n";
    deck.replace(deck.find("*STEP\n"), 6, heat.str());
    std::ostringstream load;
    load << "*TEMPERATURE\nNALL, " << T0 + dT << "\n*NODE PRINT";
    deck.replace(deck.find("*NODE PRINT"), 11, load.str());
    std::string listing;
    ASSERT_TRUE(SolveDeck(t, deck, "heated", listing)) << listing;
    t.model.FindMatProps(1)->Set(KTools::FemModel::MatProps::kThermalExpansion, 0, alpha, T0);
    t.results.AddResultType(KTools::FemResults::kTemperature, 0);
    for (int id = 1; id <= int(t.polar.size()); ++id)
        t.results.AddScalar(id, 0, KTools::FemResults::kTemperature, T0 + dT, KTools::ResultsId{1, 1});
    const double sigma = kE * alpha * dT;
    const double KI = sigma * std::sqrt(kPi * a) * 1.003;  // the finite-width factor at a/W = 0.1
    const double J = KI * KI * (1 - kNu * kNu) / kE;
    TemplateParams tp;
    KTools::List<CrackParams> m;
    ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, T0, kThermal);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_LT(std::fabs(m[0].K[0].x), 0.01 * KI);
    EXPECT_LT(std::fabs(m[0].K[0].y), 0.01 * KI);
    EXPECT_LT(std::fabs(m[0].K[0].z), 0.01 * KI);
    EXPECT_LT(std::fabs(m[0].J[0]), 0.01 * J);
    ASSERT_EQ(m[0].T.Count(), 1);
    EXPECT_LT(std::fabs(m[0].T[0]), 0.01 * sigma);
}

// Remote tension normal to the crack, half model (the upper half, u_z = 0 on the ligament): KI =
// 2 sigma sqrt(a / pi) at every layer, the two at the seam included, and no KII or KIII by either
// method (the correlation once doubled the face's sliding and tearing too: KII 4.5 % of KI).
TEST(CcxMethodsTest, PennyCrackUnderTension) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double a = 10.0, sigma = 1.0;
    CentreCrackPlate plane{a, 10 * a, 10 * a};
    plane.rings = 12;
    plane.blend = 4;
    const int layers = 8;
    Template t(plane.positions, plane.rings, layers, true, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    const double S[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, sigma}};
    std::string listing;
    ASSERT_TRUE(SolvePennyCrack(t, plane, layers, S, "penny", listing)) << listing;
    TemplateParams tp;
    KTools::List<CrackParams> dc, m;
    DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, kSymmetric);
    ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, kSymmetric);
    const double KI = 2 * sigma * std::sqrt(a / kPi);
    ASSERT_EQ(dc.Count(), layers);
    ASSERT_EQ(m.Count(), layers);
    for (int l = 0; l < layers; ++l) {
        SCOPED_TRACE(l);
        for (const KTools::List<CrackParams>* method : {&dc, &m}) {
            const Vec3D& K = (*method)[l].K[0];
            EXPECT_NEAR(K.x, KI, 0.02 * KI);
            EXPECT_LT(std::fabs(K.y), 0.005 * KI);
            EXPECT_LT(std::fabs(K.z), 0.005 * KI);
        }
    }
    // The opening of the penny, 8 (1 - nu^2) sigma sqrt(a^2 - rho^2) / (pi E), at the measuring
    // node; no sliding or tearing.
    KTools::List<CODParams> cod;
    CodMethod(cod, t.model, t.results, tp, t.front, t.steps, 20.0, kSymmetric);
    ASSERT_EQ(cod.Count(), layers);
    for (int l = 0; l < layers; ++l) {
        SCOPED_TRACE(l);
        const double rho = std::hypot(cod[l].codPoint.x, cod[l].codPoint.y);
        const double opening = 8 * (1 - kNu * kNu) * sigma * std::sqrt(a * a - rho * rho) / (kPi * kE);
        EXPECT_NEAR(cod[l].COD[0].x, opening, 0.02 * opening);
        EXPECT_EQ(cod[l].COD[0].y, 0.0);
        EXPECT_EQ(cod[l].COD[0].z, 0.0);
    }
}

// Remote tension at beta = 45 degrees to the crack's normal, in the x-z plane, full model: KI =
// 2 sigma sqrt(a / pi) cos^2 beta, KII = 4 / (2 - nu) tau sqrt(a / pi) cos omega and KIII =
// 4 (1 - nu) / (2 - nu) tau sqrt(a / pi) sin omega, tau = sigma sin beta cos beta, omega the
// front point's angle from x, in each point's front frame (x radial, y along +z, so that the front
// runs against omega). The closed forms
// at a = 0.2: KI 0.25231, KII 0.29684 at omega = 0, KIII 0.20779 at 90 degrees.
TEST(CcxMethodsTest, PennyCrackInclined) {
    ASSERT_TRUE(OnPath("ccx")) << "ccx is not on the PATH: the solve cannot run";
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double a = 10.0, sigma = 1.0, s = std::sqrt(0.5);
    CentreCrackPlate plane{a, 10 * a, 10 * a};
    plane.rings = 12;
    plane.blend = 4;
    const int layers = 8;
    Template t(2 * plane.positions, plane.rings, layers, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    const double S[3][3] = {{sigma * s * s, 0, sigma * s * s}, {0, 0, 0}, {sigma * s * s, 0, sigma * s * s}};
    std::string listing;
    ASSERT_TRUE(SolvePennyCrack(t, plane, layers, S, "inclined", listing)) << listing;
    TemplateParams tp;
    KTools::List<CrackParams> dc, m;
    DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
    ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    ASSERT_EQ(dc.Count(), layers);
    ASSERT_EQ(m.Count(), layers);
    const double root = std::sqrt(a / kPi), tau = sigma * s * s;
    const double KI = 2 * sigma * root * s * s, KII = 4 / (2 - kNu) * tau * root, KIII = (1 - kNu) * KII;
    for (int l = 0; l < layers; ++l) {
        const double omega = std::atan2(m[l].position.y, m[l].position.x);
        SCOPED_TRACE(::testing::Message() << "layer " << l << ", omega " << omega);
        // The factors' frame: x radial, y = z x x along +z, the front tangent z = x x y running
        // against omega.
        for (const KTools::List<CrackParams>* method : {&dc, &m}) {
            const auto& R = (*method)[l].axes;
            EXPECT_NEAR(R[0][0] * std::cos(omega) + R[0][1] * std::sin(omega), 1.0, 1e-9);
            EXPECT_NEAR(R[1][2], 1.0, 1e-9);
            EXPECT_NEAR(R[2][0] * std::sin(omega) - R[2][1] * std::cos(omega), 1.0, 1e-9);
        }
        for (const KTools::List<CrackParams>* method : {&dc, &m}) {
            const Vec3D& K = (*method)[l].K[0];
            EXPECT_NEAR(K.x, KI, 0.03 * KI);
            EXPECT_NEAR(K.y, KII * std::cos(omega), 0.03 * KII);
            EXPECT_NEAR(K.z, KIII * std::sin(omega), 0.03 * KIII);
        }
    }
}

}  // namespace
}  // namespace FractureParams
