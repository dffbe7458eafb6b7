/*
 * Checks JRingsMethod against a closed-form near-tip field, and checks the template geometry it
 * integrates over. A Template builds model, results, front and load steps from a chosen K vector,
 * T-stress and list of load scales; the J values in the returned records are compared with the
 * formula for the same K. Two tests also walk the layer, ring and element iterators themselves,
 * one to store exact point stresses before the call, the other to examine each element's Jacobian.
 */
#include "fracture/params/j_rings.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

// Exact near-tip field of (KI, KII, KIII) plus a T-stress term on a template of 16 positions and
// 4 rings: every domain gives J = (KI^2 + KII^2)(1 - nu^2)/E + KIII^2 (1 + nu)/E within 1 %; a
// symmetric template under KI alone the same with KII = KIII = 0; a step without results keeps
// its place with three largest doubles and its temperature slot.
TEST(JRingsTest, EveryDomainGivesTheJOfTheExactField) {
    const double K0 = 30.0, T = 50.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    struct Case {
        bool symmetric;
        Vec3K K;
    };
    // The symmetric case carries KI alone, since modes II and III are antisymmetric about the
    // crack plane and half a template cannot represent them.
    for (const Case& c : {Case{false, Modes(K0, 0.6 * K0, 0.4 * K0)}, Case{true, Modes(K0, 0.0, 0.0)}}) {
        SCOPED_TRACE(c.symmetric ? "symmetric" : "full");
        const int rings = 4, layers = 2;
        // The scales {1, 0, 2} make three load steps: the field as given, a step without results,
        // and the field doubled.
        Template t(16, rings, layers, c.symmetric, f, c.K, T, {1.0, 0.0, 2.0}, 1, 1);
        // The full case has K = 30, 18, 12, so J = (900 + 324)(1 - nu^2)/E + 144 (1 + nu)/E; the
        // symmetric one keeps 900 (1 - nu^2)/E. T does not enter.
        const double J = (c.K[0] * c.K[0] + c.K[1] * c.K[1]) * (1 - kNu * kNu) / kE + c.K[2] * c.K[2] * (1 + kNu) / kE;
        TemplateParams tp;
        KTools::List<JOnlyParams> out;
        JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, c.symmetric ? kSymmetric : 0);
        ASSERT_EQ(out.Count(), layers);
        for (int l = 0; l < layers; ++l) {
            ASSERT_EQ(out[l].jByRing.Count(), 3);
            ASSERT_EQ(out[l].temperatures.Count(), 3);
            for (int s : {0, 2}) {
                // Domains end at rings 1, 2 and 3, so 4 rings give 3 values.
                ASSERT_EQ(out[l].jByRing[s].Count(), rings - 1);
                // J is quadratic in the load: step 2 doubles the field, so its J is 2 * 2 = 4
                // times that of step 0. The tolerance grows along with it and stays at 1 %.
                const double scale = s == 0 ? 1.0 : 4.0;
                for (int d = 0; d < rings - 1; ++d)
                    EXPECT_NEAR(out[l].jByRing[s][d], scale * J, 0.01 * scale * J) << "layer " << l << " domain " << d;
            }
            ASSERT_EQ(out[l].jByRing[1].Count(), rings - 1);
            // The marker is stored, not computed, so exact equality is the right comparison.
            for (int d = 0; d < rings - 1; ++d) EXPECT_EQ(out[l].jByRing[1][d], 1.7976931348623157e308);
            EXPECT_EQ(out[l].temperatures[1], 1.7976931348623157e308);
            EXPECT_EQ(out[l].temperatures[0], 0.0);
            // The position belongs to the middle of the layer: layer 1 lies 1.5 layer lengths
            // along the front, then is turned into model axes and shifted by the offset.
            const Vec3D front = t.ToGlobal(Vec3D{0, 0, t.layerLength * (l + 0.5)}) + t.offset;
            EXPECT_NEAR((out[l].position - front).Length(), 0.0, 1e-12);
        }
    }
}

// Elastic-plastic J from the integration-point stresses of the results: every element of the
// template gets the exact near-tip stresses (plus the plane-strain T-stress) at the points of the
// 27-point brick and 28-point wedge rules, in model axes; every domain gives the J of the field
// within 1 %. An element whose point count matches no rule is skipped, not read out of bounds.
TEST(JRingsTest, ElasticPlasticJFromIntegrationPointStresses) {
    const double K0 = 30.0, T = 50.0;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const Vec3K K = Modes(K0, 0.6 * K0, 0.4 * K0);
    const int rings = 4, layers = 2;
    Template t(16, rings, layers, false, f, K, T, {1.0}, 1, 1);
    const double J = (K[0] * K[0] + K[1] * K[1]) * (1 - kNu * kNu) / kE + K[2] * K[2] * (1 + kNu) / kE;
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    TemplateParams tp;
    auto layer = FractureParams::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr, 0, false);
    // eid moves on only when an element is added, so after the walk eid - 1 is the id of the last
    // added one.
    int eid = 1000;
    for (layer->First(); layer->More(); layer->Next()) {
        std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next()) {
                const KTools::List<int> ids = el->NodeIds();
                const bool isWedge = ids.Count() == 15;
                // An element already in the model keeps its id, so no second one with the same
                // nodes appears.
                int id = t.model.FindElemWithNodes(ids);
                if (id < 0) {
                    id = eid++;
                    t.model.AddElem(id, 1, isWedge ? KTools::FemModel::kWedge15 : KTools::FemModel::kBrick20, ids);
                }
                // The stored list holds tensors without coordinates, so order is the only link
                // between a stress and its point: entry g must belong to point g of this rule.
                const FractureParams::GaussRule rule = FractureParams::FindGaussRule(
                    isWedge ? FractureParams::GaussElement::kWedge : FractureParams::GaussElement::kHexahedron, isWedge ? 28 : 27);
                KTools::List<KTools::ColTensor> points;
                for (int g = 0; g < rule.count; ++g) {
                    double N[20];
                    const Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
                    if (isWedge)
                        wedge.ShapeFunctions(nat, N);
                    else
                        brick.ShapeFunctions(nat, N);
                    Vec3D X;
                    for (int a = 0; a < ids.Count(); ++a) X = X + t.model.FindNode(ids[a])->position * N[a];
                    const Vec3D d = X - t.offset;
                    // The rows of Q are the front axes, so Q times the shifted position gives
                    // front coordinates. The z coordinate is not needed because the field does not
                    // change along the front.
                    const double lx = t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z;
                    const double ly = t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z;
                    FractureParams::Stress6 sl = f.StressAt(std::hypot(lx, ly), std::atan2(ly, lx), K);
                    sl[0] += T;
                    // Zero strain along the front needs sigma_zz = nu * sigma_xx for the added T;
                    // with nu = 0.3, a T of 50 would bring 15.
                    sl[2] += kNu * T;
                    const double L[3][3] = {{sl[0], sl[3], sl[5]}, {sl[3], sl[1], sl[4]}, {sl[5], sl[4], sl[2]}};
                    double G[3][3];
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) {
                            G[a][b] = 0.0;
                            // G = Q^T L Q turns the tensor back into model axes, the inverse of
                            // the turn applied to the position.
                            for (int i = 0; i < 3; ++i)
                                for (int j = 0; j < 3; ++j) G[a][b] += t.Q[i][a] * L[i][j] * t.Q[j][b];
                        }
                    points.Append(KTools::ColTensor{{G[0][0], G[1][1], G[2][2], G[0][1], G[1][2], G[0][2]}});
                }
                t.results.AddTensorList(id, 1, KTools::FemResults::kPointStress, points, KTools::ResultsId{1, 1});
            }
        }
    }
    t.results.AddResultType(KTools::FemResults::kPointStress, 1);
    KTools::List<JOnlyParams> out;
    JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, kElasticPlasticJ);
    ASSERT_EQ(out.Count(), layers);
    for (int l = 0; l < layers; ++l) {
        ASSERT_EQ(out[l].jByRing[0].Count(), rings - 1);
        for (int d = 0; d < rings - 1; ++d)
            EXPECT_NEAR(out[l].jByRing[0][d], J, 0.01 * J) << "layer " << l << " domain " << d;
    }
    // One outer brick with 20 point stresses (no rule has 20 points): skipped; the domains
    // that reach it change, nothing fails.
    const int outer = eid - 1;
    KTools::List<KTools::ColTensor> twenty;
    for (int g = 0; g < 20; ++g) twenty.Append(KTools::ColTensor{});
    t.results.AddTensorList(outer, 1, KTools::FemResults::kPointStress, twenty, KTools::ResultsId{1, 1});
    // The list still holds the records of the first call; a count equal to layers shows that a
    // call refills it and does not append.
    JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, kElasticPlasticJ);
    ASSERT_EQ(out.Count(), layers);
    // With one element skipped no exact value can be expected, so a finite one is enough.
    for (int d = 0; d < rings - 1; ++d) EXPECT_TRUE(std::isfinite(out[layers - 1].jByRing[0][d]));
}

// Every element the iterators hand out, ring-0 wedges and outer bricks of both wedge families,
// has a positive Jacobian determinant at every point of every rule the kernels use.
TEST(JRingsTest, EveryTemplateElementHasAPositiveJacobian) {
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    for (bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric ? "symmetric" : "full");
        // Only the geometry matters here, so a unit KI without T-stress will do.
        Template t(16, 4, 2, symmetric, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
        TemplateParams tp;
        auto layer = FractureParams::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr,
                                                 symmetric ? kSymmetric : 0, false);
        int checked = 0;
        for (layer->First(); layer->More(); layer->Next()) {
            std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
            for (ring->First(); ring->More(); ring->Next()) {
                std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
                for (el->First(); el->More(); el->Next()) {
                    Vec3D x[20];
                    const int m = el->Coordinates(x);
                    ASSERT_TRUE(m == 15 || m == 20);
                    // Small rules alone would not do: a distorted element can have a positive
                    // determinant at a few inner points and a negative one nearer its corners,
                    // where the 27 and 28 point rules reach.
                    for (int count : m == 15 ? std::vector<int>{6, 8, 28} : std::vector<int>{8, 27}) {
                        const FractureParams::GaussRule rule = FractureParams::FindGaussRule(
                            m == 15 ? FractureParams::GaussElement::kWedge : FractureParams::GaussElement::kHexahedron, count);
                        // Without this check a rule with no points would skip the loop and let the
                        // element pass unexamined.
                        ASSERT_EQ(rule.count, count);
                        for (int g = 0; g < rule.count; ++g) {
                            double dN[20][3];
                            const Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
                            if (m == 15)
                                wedge.ShapeDerivatives(nat, dN);
                            else
                                brick.ShapeDerivatives(nat, dN);
                            FractureParams::Mat3 J, Jinv;
                            double detJ = 0.0;
                            FractureParams::ElementJacobian(m, dN, x, J, detJ, Jinv);
                            // The sign needs its own test because MJTFill weighs points with the
                            // absolute determinant, so its integrals would not reveal an inverted
                            // element.
                            EXPECT_GT(detJ, 0.0) << "ring element " << el->Index() << " point " << g;
                        }
                    }
                    ++checked;
                }
            }
        }
        // 2 * 4 * 16 = 128 elements, for the symmetric template too. The count catches a walk that
        // stops early, when the checks above would pass without running.
        EXPECT_EQ(checked, 2 * 4 * 16);  // layers x rings x positions
    }
}

// A template kind without a layer walk here gives no records.
TEST(JRingsTest, NotchTemplateIsRefused) {
    const FractureParams::IsotropicCTFields f(kE, kNu);
    Template t(8, 2, 1, false, f, Modes(1, 0, 0), 0.0, {1.0}, 1, 1);
    TemplateParams tp;
    // The kind is the one setting changed from the default parameters, which the other tests use
    // as they are.
    tp.temp_type = TemplateParams::NOTCH;
    KTools::List<JOnlyParams> out;
    JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
}  // namespace FractureParams
