/*
 * Computes the J-integral for each layer along a crack or notch front, per results step and per
 * domain of rings. ElementJCore integrates an element once for two nodal weight fields: one for a
 * ring the domain continues beyond, one for a ring that ends it. JRingsMethod sums these per ring
 * as X and Y, so that each larger domain reuses the ring sums already made instead of integrating
 * again. Stresses come either from the stiffness and the displacement gradient or from the results
 * at the integration points; thermal and initial strains enter through nodal values. Coordinates,
 * displacements, strains and stresses are combined in the local front frame.
 */
#include "fracture/params/j_rings.hpp"

#include <cmath>
#include <memory>

#include "fracture/params/crack_face_loads.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

namespace FractureParams {

namespace {

// Bounds the stack arrays below. ShapeAndRule accepts at most 20 nodes and runs before any of them
// is filled, so a larger element type needs this raised as well.
constexpr int kMaxNodes = 20;

// The element class and rule of an m-node element with the given number of points.
bool ShapeAndRule(int m, int points, const KTools::ElemClass*& shape, GaussRule& rule) {
    // Static, because the caller keeps the pointer to the element class after this function
    // returns.
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    static const KTools::ECTetrahedral10 tet;
    if (m == 20) {
        shape = &brick;
        rule = FindGaussRule(GaussElement::kHexahedron, points);
    } else if (m == 15) {
        shape = &wedge;
        rule = FindGaussRule(GaussElement::kWedge, points);
    } else if (m == 10) {
        shape = &tet;
        rule = FindGaussRule(GaussElement::kTetrahedron, points);
    } else {
        return false;
    }
    // A rule without points counts as a failure, so callers may index the rule's points and
    // weights once this returns true.
    return rule.count > 0;
}

// Stress of integration point g: from the stiffness, or from the results turned into the front
// frame (R s R^T).
struct StressSource {
    // A set D takes precedence. Without it both points and axes must be set, since PointStress
    // dereferences them unchecked. Nothing here is owned.
    const KTools::MatCompliance* D = nullptr;
    const KTools::List<KTools::ColTensor>* points = nullptr;
    const Mat3* axes = nullptr;
};

// With a stiffness the point number g is unused; with result stresses the strain is unused, and g
// must be valid in both the stress list and the rule.
void PointStress(const StressSource& src, int g, const double* strain, double* s) {
    if (src.D != nullptr) {
        StressFromStrain(*src.D, strain, s);
        return;
    }
    const KTools::ColTensor& c = (*src.points)[g];
    // Shears are stored in the order xy, yz, xz, hence the indices 3, 5 and 4 off the diagonal.
    const double S[3][3] = {{c[0], c[3], c[5]}, {c[3], c[1], c[4]}, {c[5], c[4], c[2]}};
    const Mat3& R = *src.axes;
    double L[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            // The rows of R are the front axes. With rows (0,1,0), (-1,0,0), (0,0,1) a stress of
            // 100 in xx gives L[1][1] = (-1) * 100 * (-1) = 100, so it becomes yy.
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) v += R[i][a] * S[a][b] * R[j][b];
            L[i][j] = v;
        }
    s[0] = L[0][0];
    s[1] = L[1][1];
    s[2] = L[2][2];
    s[3] = L[0][1];
    s[4] = L[1][2];
    s[5] = L[0][2];
}

// Engineering six (xx, yy, zz, xy, yz, xz) to a symmetric tensor, shears halved.
void ToTensor(const double* e, double (&t)[3][3]) {
    t[0][0] = e[0];
    t[1][1] = e[1];
    t[2][2] = e[2];
    t[0][1] = t[1][0] = 0.5 * e[3];
    t[1][2] = t[2][1] = 0.5 * e[4];
    t[0][2] = t[2][0] = 0.5 * e[5];
}

// Stress shears go in unhalved, unlike the engineering strains of ToTensor; swapping the two
// helpers would change every shear term by a factor of 2.
void SymmetricToTensor(const double* s, double (&t)[3][3]) {
    t[0][0] = s[0];
    t[1][1] = s[1];
    t[2][2] = s[2];
    t[0][1] = t[1][0] = s[3];
    t[1][2] = t[2][1] = s[4];
    t[0][2] = t[2][0] = s[5];
}

}  // namespace

// Shared body of both element contributions: eps0 holds the nodal thermal plus initial strains
// (engineering form, front frame) when any.
static void ElementJCore(int m, const KTools::ElemClass& shape, const GaussRule& rule, const KTools::Vec3D* x,
                         const KTools::Vec3D* u, const double (*eps0)[6], bool anyInitial, const double* q1,
                         const double* q2, const StressSource& src, bool finiteStrains, double& inner,
                         double& outer) {
    // The sums are added to inner and outer without a reset, so both callers zero them first.
    const Mat3 zero;
    double N[kMaxNodes], dN[kMaxNodes][3], dNdx[kMaxNodes][3];
    for (int g = 0; g < rule.count; ++g) {
        const KTools::Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
        shape.ShapeFunctions(nat, N);
        shape.ShapeDerivatives(nat, dN);
        Mat3 J, Jinv;
        double detJ = 0.0;
        ElementJacobian(m, dN, x, J, detJ, Jinv);
        ShapeGradients(m, dN, Jinv, dNdx);
        // The derivative direction is the first index, so row 0 holds du/dx, the displacement
        // derivative along the front frame's x that all the J terms below use.
        const Mat3 G = FlawIntegral::ElementFieldGradient(m, u, dNdx, zero);  // G[i][k] = du_k/dx_i
        // The shear entries are sums of two derivatives, not halves of them, to match the
        // engineering form of eps0.
        double strain[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[1][2] + G[2][1], G[0][2] + G[2][0]};
        double e0[6] = {}, dEps0[6] = {};
        if (anyInitial) {
            for (int a = 0; a < m; ++a)
                for (int c = 0; c < 6; ++c) {
                    e0[c] += N[a] * eps0[a][c];
                    // Only the x derivative of the initial strain is needed, as it enters J
                    // through the stress times d(eps0)/dx.
                    dEps0[c] += dNdx[a][0] * eps0[a][c];
                }
            // From here strain is the mechanical part. Stress and energy density use it, while the
            // gradient G stays the total one.
            for (int c = 0; c < 6; ++c) strain[c] -= e0[c];
        }
        double s[6];
        PointStress(src, g, strain, s);
        double px = 0.0, py = 0.0, pz = 0.0, sd = 0.0;
        if (!finiteStrains) {
            double W = 0.0;
            // With engineering shears the six products already count both xy and yx: stress 10 and
            // shear strain 0.002 add 0.5 * 10 * 0.002 = 0.01.
            for (int c = 0; c < 6; ++c) W += 0.5 * s[c] * strain[c];
            // sigma_ij du_j/dx - W delta_ix, stresses xx, yy, zz, xy, yz, xz.
            px = s[0] * G[0][0] + s[3] * G[0][1] + s[5] * G[0][2] - W;
            py = s[3] * G[0][0] + s[1] * G[0][1] + s[4] * G[0][2];
            pz = s[5] * G[0][0] + s[4] * G[0][1] + s[2] * G[0][2];
            for (int c = 0; c < 6; ++c) sd += s[c] * dEps0[c];
        } else {
            // F_kI = delta_kI + du_k/dX_I; nominal stress N = det F F^-1 sigma against the
            // Green-Lagrange strain less the interpolated initial strain.
            Mat3 F;
            // The indices swap here: F has the displacement component first, G the derivative
            // direction.
            for (int k = 0; k < 3; ++k)
                for (int I = 0; I < 3; ++I) F[k][I] = (k == I ? 1.0 : 0.0) + G[I][k];
            const double detF = F[0][0] * (F[1][1] * F[2][2] - F[1][2] * F[2][1]) -
                                F[0][1] * (F[1][0] * F[2][2] - F[1][2] * F[2][0]) +
                                F[0][2] * (F[1][0] * F[2][1] - F[1][1] * F[2][0]);
            const Mat3 Finv = Matrix3Inverse(F);
            double sig[3][3], t0[3][3], dt0[3][3], Nom[3][3], E[3][3];
            SymmetricToTensor(s, sig);
            ToTensor(e0, t0);
            ToTensor(dEps0, dt0);
            for (int I = 0; I < 3; ++I)
                for (int k = 0; k < 3; ++k) {
                    double v = 0.0, c = 0.0;
                    for (int a = 0; a < 3; ++a) {
                        v += Finv[I][a] * sig[a][k];
                        c += F[a][I] * F[a][k];
                    }
                    // The first index of Nom is the undeformed direction I, the second the spatial
                    // component k. Nom is not symmetric in general, so the order matters in the
                    // products below.
                    Nom[I][k] = detF * v;
                    // A stretch of 1.1 along x gives c = 1.21 and E = 0.5 * (1.21 - 1) = 0.105,
                    // from which the initial strain is then taken.
                    E[I][k] = 0.5 * (c - (I == k ? 1.0 : 0.0)) - t0[I][k];
                }
            double W = 0.0;
            for (int I = 0; I < 3; ++I)
                for (int k = 0; k < 3; ++k) {
                    W += 0.5 * E[I][k] * Nom[I][k];
                    sd += Nom[I][k] * dt0[I][k];
                }
            double p[3];
            // Contracts the second index of Nom with du/dx; the energy density then comes off the
            // x component alone, as in the small-strain branch.
            for (int I = 0; I < 3; ++I) p[I] = Nom[I][0] * G[0][0] + Nom[I][1] * G[0][1] + Nom[I][2] * G[0][2];
            px = p[0] - W;
            py = p[1];
            pz = p[2];
        }
        // Both weight fields meet the same point values, so one pass over the points serves the
        // ring in either role.
        const KTools::Vec3D g1 = FlawIntegral::ScalarGradient(m, q1, dNdx), g2 = FlawIntegral::ScalarGradient(m, q2, dNdx);
        // The absolute value keeps the volume positive for an element whose node order is
        // mirrored, which would otherwise subtract its share.
        const double wdet = rule.weights[g] * std::fabs(detJ);
        inner += wdet * (px * g1.x + py * g1.y + pz * g1.z);
        outer += wdet * (px * g2.x + py * g2.y + pz * g2.z);
        if (anyInitial) {
            // This term takes the weight itself, not its gradient. Where the weight is constant
            // over an element the gradient terms vanish and only this one is left, so it cannot be
            // limited to elements with varying weights.
            double n1 = 0.0, n2 = 0.0;
            for (int a = 0; a < m; ++a) {
                n1 += N[a] * q1[a];
                n2 += N[a] * q2[a];
            }
            inner += wdet * n1 * sd;
            outer += wdet * n2 * sd;
        }
    }
}

// Nodal thermal and initial strains (engineering form, front frame); false when none apply.
bool FlawIntegral::NodalInitialStrains(int m, int materialId, const KTools::Vec3D* x, const double* temperatures,
                                       const double* stressFree, const Tensor6* initialStrains, const Mat3& axes,
                                       int options, double (*eps0)[6]) {
    // Each part needs both its option bit and its array; a missing array switches the part off
    // silently.
    const bool thermal = (options & FractureParams::kThermal) != 0 && temperatures != nullptr;
    const bool initial = (options & FractureParams::kInitialFields) != 0 && initialStrains != nullptr;
    // Cleared first because the initial strains are added on top, and without a thermal part
    // nothing else would set the entries. The caller provides at least m rows.
    for (int a = 0; a < m; ++a)
        for (int c = 0; c < 6; ++c) eps0[a][c] = 0.0;
    if (thermal) {
        for (int a = 0; a < m; ++a) {
            // The stress-free temperature of the node wins over the common reference. At 120
            // degrees with a stress-free 20 the strain is asked for a difference of 100 from base
            // 20.
            const double base = stressFree != nullptr ? stressFree[a] : refTemperature;
            const KTools::FullTensor& e =
                materialTable->GetThermalStrain(materialId, x[a], temperatures[a] - base, base);
            RotatedEngineeringStrain(e, axes, eps0[a]);
        }
    }
    // Added without a rotation: the layer holds its initial tensors in the local frame already,
    // whereas the thermal strain is turned by the axes above.
    if (initial)
        for (int a = 0; a < m; ++a)
            for (int c = 0; c < 6; ++c) eps0[a][c] += initialStrains[a][c];
    // False lets ElementJCore skip the interpolation and the volume term altogether.
    return thermal || initial;
}

// Linear path: the stress follows from D and the strain left after thermal and initial parts. An
// unsupported node count leaves both results at zero without a report.
void FlawIntegral::ElementJFromDisplacements(int m, int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                             const double* temperatures, const double* stressFree, const double* q1,
                                             const double* q2, const Tensor6* initialStrains,
                                             const KTools::MatCompliance& D, const Mat3& axes, int options,
                                             double& inner, double& outer) {
    inner = outer = 0.0;
    const KTools::ElemClass* shape = nullptr;
    GaussRule rule;
    // Any count other than 20 or 15 asks for 15 points; unless it is 10, ShapeAndRule then refuses
    // it.
    const int points = m == 20 ? 27 : m == 15 ? 28 : 15;
    if (!ShapeAndRule(m, points, shape, rule)) return;
    double eps0[kMaxNodes][6];
    const bool anyInitial =
        NodalInitialStrains(m, materialId, x, temperatures, stressFree, initialStrains, axes, options, eps0);
    StressSource src;
    src.D = &D;
    // The false fixes the small-strain form, so kFiniteStrains has no effect on this path.
    ElementJCore(m, *shape, rule, x, u, eps0, anyInitial, q1, q2, src, false, inner, outer);
}

// Uses the stresses of the analysis in place of D and turns them by axes. Returns false, with both
// results zero, when no rule fits the node count and number of stresses.
bool FlawIntegral::ElementJFromResultStresses(int m, int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                              const double* temperatures, const double* stressFree, const double* q1,
                                              const double* q2, const Tensor6* initialStrains,
                                              const KTools::List<KTools::ColTensor>& stresses, const Mat3& axes,
                                              int options, double& inner, double& outer) {
    inner = outer = 0.0;
    const KTools::ElemClass* shape = nullptr;
    GaussRule rule;
    // The number of stresses selects the rule, as stress g is paired with rule point g: 8 stresses
    // on a 20-node element ask for an 8-point hexahedron rule. The two orders of points must
    // agree.
    if (!ShapeAndRule(m, stresses.Count(), shape, rule)) return false;
    double eps0[kMaxNodes][6];
    const bool anyInitial =
        NodalInitialStrains(m, materialId, x, temperatures, stressFree, initialStrains, axes, options, eps0);
    StressSource src;
    src.points = &stresses;
    src.axes = &axes;
    ElementJCore(m, *shape, rule, x, u, eps0, anyInitial, q1, q2, src,
                 (options & FractureParams::kFiniteStrains) != 0, inner, outer);
    return true;
}

}  // namespace FractureParams

namespace FractureParams {

// Fills out with one record per layer, each holding one temperature and R - 1 values of J for
// every step. Earlier contents are dropped, and the list stays empty when no layer iterator can be
// made. A cancel leaves by exception, with the layers finished so far still in out.
KTools::List<JOnlyParams>& JRingsMethod(KTools::List<JOnlyParams>& out, KTools::FemModel& model,
                                        const KTools::FemResults& results, const TemplateParams& templateParams,
                                        const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                        const FractureParams::InitialTensorTable* initialTensors, double refTemperature,
                                        int options, const StressFreeTemperatures* stressFree) {
    using FractureParams::kNoResultValue;
    out.Clear();
    std::unique_ptr<FractureParams::FrontLayerIterator> layer = FractureParams::MakeLayerIterator(
        true, templateParams, front, model, &results, steps, initialTensors, options, false);
    if (layer == nullptr) return out;
    const bool symmetric = (options & kSymmetric) != 0;
    const bool elasticPlastic = (options & kElasticPlasticJ) != 0;
    const bool notch = templateParams.temp_type == TemplateParams::NOTCH;
    const bool tet = (options & kTetElements) != 0 || templateParams.front_elem_type == TemplateParams::TET;
    constexpr int kElementGroup = 1;
    const bool singleSection = (options & kSingleSection) != 0;
    const int n = front.circ - 1, R = front.rings;
    KTools::MaterialTable materials(model);
    FractureParams::FlawIntegral fi(materials, refTemperature);
    int A = -1, B = -1;
    FirstRingMaterialIds(n, *layer, model, A, B);
    // In a symmetric template a second material is ignored and material A serves throughout.
    const bool bimaterial = A != B && !symmetric;
    bool anisotropic = false;
    // The layer loop below has no start of its own and carries on from this First.
    layer->First();
    if (!bimaterial && layer->More()) anisotropic = !materials.IsIsotropic(A);
    int current = A;
    // The lowest finite double, which no real temperature equals, stands for no cached temperature
    // yet.
    double cachedT = -1.7976931348623157e308;
    KTools::MatCompliance D;
    // X[r] sums ring r as an inner ring of a larger domain, Y[r] as the outermost ring. The
    // constructor argument does not set the count, so the entries are appended.
    KTools::List<double> X(R), Y(R);
    for (int r = 0; r < R; ++r) {
        X.Append(0.0);
        Y.Append(0.0);
    }
    // A symmetric template covers one half of the surroundings of the front, so its element sums
    // count twice.
    const double factor = symmetric ? 2.0 : 1.0;
    KTools::Vec3D x[20], u[20];
    double T[20], T0[20];
    FractureParams::Tensor6 init[20];
    bool first = true;
    for (; layer->More(); layer->Next(), first = true) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's Cancel, once a point
        const double L = layer->LayerWeight();
        KTools::Vec3D frontPoints[3], aheadFace[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, frontPoints);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, aheadFace);
        // The front and the face ahead differ from layer to layer, so this must come before any
        // element of the layer is integrated.
        fi.SetLayer(frontPoints, aheadFace);
        const FractureParams::LayerWindow& w = layer->Window();
        for (int k = 0; k < steps.Count(); ++k) {
            for (int r = 0; r < R; ++r) X[r] = Y[r] = 0.0;
            const KTools::ResultsId id{steps[k].loadStep, steps[k].substep};
            // A step without displacements is not left out: it gets placeholder entries further
            // down, so that the entries of a record stay aligned with steps.
            const bool has = !steps[k].noResults &&
                             !results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id);
            const double frontT = w.temperatures[k].section[1][layer->MidFrontIndex()];
            // The caller's kThermal bit is dropped and set anew for each step, so a step without
            // thermal loading does not inherit it from the others.
            int stepOptions = options & ~kThermal;
            if (steps[k].thermal && layer->HasTemperatures()) stepOptions |= kThermal;
            if (has) {
                fi.UpdateMaterial(k, *layer, singleSection, anisotropic, bimaterial, model, A, B, current, cachedT, D);
                std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
                int r = 0;
                // The bound on r protects X and Y should the iterator yield more than R rings.
                for (ring->First(); ring->More() && r < R; ring->Next(), ++r) {
                    std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
                    for (el->First(); el->More(); el->Next()) {
                        const int m = el->Coordinates(x);
                        el->Displacements(k, u);
                        el->Temperatures(k, T);
                        // A null base makes NodalInitialStrains fall back on the common reference
                        // temperature.
                        const double* base = stressFree != nullptr && (stepOptions & kThermal) != 0
                                                 ? fi.StressFreeAt(stressFree, el->NodeIds(), T0)
                                                 : nullptr;
                        // Without the option init keeps old contents, which does no harm because
                        // NodalInitialStrains reads it only under the same bit.
                        if ((stepOptions & kInitialFields) != 0) el->InitialTensors(init);
                        // The material changes halfway round the ring: with n = 8, index 0 sets A
                        // and index 4 sets B. This must stay ahead of the continue statements
                        // below, or a skipped element at index 0 or 4 would leave the wrong side's
                        // material in force for those after it.
                        if (bimaterial && el->Index() == 0) {
                            D = fi.MakeBiMaterialFields(A, B, frontT);
                            current = A;
                        } else if (bimaterial && el->Index() == n / 2) {
                            D = fi.OtherSideStiffness(A, B, frontT);
                            current = B;
                        }
                        double inner = 0.0, outer = 0.0;
                        if (elasticPlastic) {
                            // Stresses of the analysis at its integration points; an element
                            // without them adds nothing.
                            const int elemId = model.FindElemWithNodes(el->NodeIds());
                            // The id is tested first, so the results are never asked about an
                            // element that was not found.
                            if (elemId < 0 ||
                                !results.HasResult(elemId, kElementGroup, KTools::FemResults::kPointStress, id))
                                continue;
                            const KTools::List<KTools::ColTensor>& sp =
                                results.GetTensorList(elemId, kElementGroup, KTools::FemResults::kPointStress, id);
                            // Weights(true) feeds inner and Weights(false) feeds outer; exchanging
                            // them would mix up X and Y.
                            if (!fi.ElementJFromResultStresses(m, current, x, u, T, base, el->Weights(true),
                                                               el->Weights(false), init, sp, layer->FrontAxes(),
                                                               stepOptions, inner, outer)) {
                                KTools::Logger::Instance().Warning(
                                    KTools::Translate("Element %d: no integration rule with %d points; element "
                                                      "skipped in the J-integral"),
                                    elemId, sp.Count());
                                continue;
                            }
                        } else {
                            fi.ElementJFromDisplacements(m, current, x, u, T, base, el->Weights(true),
                                                         el->Weights(false), init, D, layer->FrontAxes(), stepOptions,
                                                         inner, outer);
                        }
                        X[r] += factor * inner;
                        Y[r] += factor * outer;
                    }
                    if (steps[k].tractionScale != 0.0) {
                        // Crack-face loads: on a crack front the first face alone, doubled (both
                        // triangles of it in a tetrahedral template); on a notch every face once.
                        std::unique_ptr<FractureParams::SurfaceIterator> face(ring->MakeSurfaceIterator());
                        for (face->First(); face->More(); face->Next()) {
                            if (!notch && face->Index() > (tet ? 1 : 0)) break;
                            const KTools::List<int> ids = face->NodeIds();
                            // Zeroed with room for eight nodes; a six-node face uses the first six
                            // entries.
                            KTools::Vec3D t[8] = {};
                            if ((ids.Count() != 8 && ids.Count() != 6) ||
                                !CrackFaceTractions(ids, steps[k].loadStep, steps[k].substep, model,
                                                    steps[k].tractionScale, t))
                                continue;
                            // The face coordinates and displacements are in the front frame, so
                            // the tractions must be turned into it before they are multiplied.
                            for (KTools::Vec3D& v : t) v = ToFrontFrame(layer->FrontAxes(), v);
                            KTools::Vec3D fx[8], fu[8];
                            const int fm = face->Coordinates(fx);
                            face->Displacements(k, fu);
                            double j1 = 0.0, j2 = 0.0;
                            FractureParams::FlawIntegral::FaceJTerm(fm, fx, fu, t, face->Weights(true), face->Weights(false),
                                                              j1, j2);
                            // One face stands for both faces of a crack, in a symmetric
                            // template as well (its one crack face is not doubled again).
                            const double faceFactor = notch ? 1.0 : 2.0;
                            X[r] += faceFactor * j1;
                            Y[r] += faceFactor * j2;
                        }
                    }
                }
            }
            // One record per layer, made at its first step even if that step has no results. With
            // an empty step list no record is made at all.
            if (first) {
                out.AppendDefault();
                double axes[9];
                JOnlyParams& rec = out[out.Count() - 1];
                layer->MidFrontNodeAndAxes(rec.frontNodeId, rec.position, axes);
                // The nine values are stored row by row: axes[5] goes to row 1, column 2.
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) rec.axes[i][j] = axes[3 * i + j];
                first = false;
            }
            JOnlyParams& rec = out[out.Count() - 1];
            rec.jByRing.AppendDefault();
            KTools::List<double>& js = rec.jByRing[rec.jByRing.Count() - 1];
            if (!has) {
                rec.temperatures.Append(kNoResultValue);
                // As many placeholders as a valid step has values, so that a ring index means the
                // same domain in every step.
                for (int l = 1; l < R; ++l) js.Append(kNoResultValue);
                continue;
            }
            rec.temperatures.Append(frontT);
            double sum = 0.0;
            // Domain l takes rings 0 to l - 1 as inner rings and ring l as its outermost. With X =
            // {10, 4}, Y[1] = 3, Y[2] = 5 and L = 2 the values are (10 + 3) / 2 = 6.5 and (14 + 5)
            // / 2 = 9.5. Ring 0 alone gives no value, so R = 1 leaves the list empty.
            for (int l = 1; l < R; ++l) {
                sum += X[l - 1];
                const double J = (sum + Y[l]) / L;
                // A zero layer weight or a bad input would give infinity or NaN, which is stored
                // as the no-result value instead.
                js.Append(std::isfinite(J) ? J : kNoResultValue);
            }
        }
    }
    return out;
}

}  // namespace FractureParams
