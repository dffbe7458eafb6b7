/*
 * Turns a finite-element solution near a crack front into energy release rates G and stress
 * intensity factors K. VcctMethod walks the front layers, then the load steps, then the wedges of
 * the innermost ring; WedgeNodalForces supplies the forces, which are summed per half ring and
 * multiplied by the openings of the crack face in WorkSum. Crack-face loads correct that work
 * through FaceTractionWork, and dividing by twice the closed area gives G. EnergyToSifs or
 * BiMatEnergyToSifs then turns G into K, using the elastic fields last made on the shared
 * FlawIntegral, so the fields must be refreshed for a step before its K is taken.
 */
#include "fracture/params/vcct.hpp"

#include <cmath>
#include <memory>

#include "fracture/params/crack_face_loads.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/io/platform.hpp"

namespace FractureParams {

namespace {

// The outer point of three-point Gauss integration, the square root of 3/5; it belongs with the
// weights 5/9, 8/9, 5/9 in FaceTractionWork.
constexpr double kG3 = 0.774596669241483;

// Flattens a row-major 3x3 strain into the order xx, yy, zz, xy, yz, xz that WedgeNodalForces
// uses. The two shear halves are added, giving engineering shear: E[1] = E[3] = 0.001 becomes
// out[3] = 0.002.
void ThermalEngineering(const KTools::FullTensor& E, double* out) {
    out[0] = E[0];
    out[1] = E[4];
    out[2] = E[8];
    out[3] = E[1] + E[3];
    out[4] = E[5] + E[7];
    out[5] = E[2] + E[6];
}

}  // namespace

// Integrates the stress against the shape gradients over a 15-node wedge, giving the internal
// force at each node. The nodal arrays need 15 entries; `forces` is overwritten. A null
// `stressFree` means refTemperature at all nodes, and a null `initialStresses` leaves that term
// out.
void FlawIntegral::WedgeNodalForces(int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                    const double* temperatures, const double* stressFree,
                                    const Tensor6* initialStresses, int options, KTools::Vec3D* forces) {
    static const KTools::ECWedge15 wedge;
    const GaussRule rule = FindGaussRule(GaussElement::kWedge, 28);
    for (int a = 0; a < 15; ++a) forces[a] = KTools::Vec3D{};
    double N[15], dN[15][3], dNdx[15][3];
    const Mat3 zero;
    for (int g = 0; g < rule.count; ++g) {
        const KTools::Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
        wedge.ShapeFunctions(nat, N);
        wedge.ShapeDerivatives(nat, dN);
        // Temperature, stress-free temperature and position are interpolated with the same shape
        // functions, so the material lookups below see values that belong to one point.
        double Tg = 0.0, T0g = 0.0;
        KTools::Vec3D xg{};
        for (int a = 0; a < 15; ++a) {
            Tg += N[a] * temperatures[a];
            T0g += N[a] * (stressFree != nullptr ? stressFree[a] : refTemperature);
            xg = xg + KTools::Vec3D{N[a] * x[a].x, N[a] * x[a].y, N[a] * x[a].z};
        }
        // The stiffness is looked up per integration point, so a property that varies with
        // position or temperature varies inside the element too.
        const KTools::MatCompliance D = materialTable->GetStiffness(materialId, xg, Tg);
        Mat3 J, Jinv;
        double detJ = 0.0;
        ElementJacobian(15, dN, x, J, detJ, Jinv);
        ShapeGradients(15, dN, Jinv, dNdx);
        const Mat3 G = ElementFieldGradient(15, u, dNdx, zero);
        // Shears are engineering values, the sum of both gradient terms. The order xy, yz, xz in
        // places 3, 4, 5 must match the thermal strain and the stress indices in the force sums
        // below.
        double eps[6] = {G[0][0], G[1][1], G[2][2], G[0][1] + G[1][0], G[1][2] + G[2][1], G[0][2] + G[2][0]};
        // The thermal strain comes off before the stress is formed, so free expansion alone gives
        // no nodal force.
        if ((options & FractureParams::kThermal) != 0) {
            double th[6];
            ThermalEngineering(materialTable->GetThermalStrain(materialId, xg, Tg - T0g, T0g), th);
            for (int k = 0; k < 6; ++k) eps[k] -= th[k];
        }
        double s[6];
        StressFromStrain(D, eps, s);
        // Initial stress is taken off the finished stress, not the strain, and is interpolated
        // from the nodes. VcctMethod passes null here, so its forces come without this term.
        if ((options & FractureParams::kInitialStress) != 0 && initialStresses != nullptr)
            for (int a = 0; a < 15; ++a)
                for (int k = 0; k < 6; ++k) s[k] -= N[a] * initialStresses[a][k];
        // The absolute determinant keeps the volume weight positive for a wedge whose node
        // numbering is mirrored.
        const double w = rule.weights[g] * std::fabs(detJ);
        for (int a = 0; a < 15; ++a) {
            const double* d = dNdx[a];
            // Each row pairs the gradient with one row of the symmetric stress: x takes xx, xy,
            // xz, which are s[0], s[3], s[5].
            forces[a].x += w * (d[0] * s[0] + d[1] * s[3] + d[2] * s[5]);
            forces[a].y += w * (d[0] * s[3] + d[1] * s[1] + d[2] * s[4]);
            forces[a].z += w * (d[0] * s[5] + d[1] * s[4] + d[2] * s[2]);
        }
    }
}

// Integrates traction times opening over an eight-node face with 3 by 3 points. The x, y and z
// products are returned separately rather than summed, because each one corrects the work of a
// different mode.
KTools::Vec3D FlawIntegral::FaceTractionWork(const KTools::Vec3D* x, const KTools::Vec3D* t,
                                             const KTools::Vec3D* delta) {
    static const KTools::SECQuadrilateral8 quad;
    const double p[3] = {-kG3, 0.0, kG3}, w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    KTools::Vec3D W{};
    double N[8], dN[8][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const KTools::Vec3D nat{p[i], p[j], 0.0};
            quad.ShapeFunctions(nat, N);
            quad.ShapeDerivatives(nat, dN);
            KTools::Vec3D t1, t2, n;
            double detJs = 0.0;
            Mat3 inverse;
            FaceJacobian(8, dN, x, t1, t2, n, detJs, inverse);
            // Traction and opening are interpolated first and multiplied at the point; multiplying
            // nodal values and interpolating the product would give another integral.
            KTools::Vec3D tg{}, dg{};
            for (int a = 0; a < 8; ++a) {
                tg = tg + KTools::Vec3D{N[a] * t[a].x, N[a] * t[a].y, N[a] * t[a].z};
                dg = dg + KTools::Vec3D{N[a] * delta[a].x, N[a] * delta[a].y, N[a] * delta[a].z};
            }
            const double h = w[i] * w[j] * detJs;
            W.x += h * tg.x * dg.x;
            W.y += h * tg.y * dg.y;
            W.z += h * tg.z * dg.z;
        }
    return W;
}

Vec3K FlawIntegral::EnergyToSifs(const KTools::Vec3D& G, bool isotropic, int materialId, double temperature,
                                 const KTools::Vec3D& sign) {
    double E = 0.0, nu = 0.0;
    materialTable->GetIsotropicConstants(materialId, temperature, E, nu);
    // An opening component of exactly zero gives sign 0, so that mode's starting K is 0 whatever
    // its G.
    auto sgn = [](double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    Vec3K K;
    // Example: G.x = 0.91, E = 100, nu = 0.3 gives sqrt(0.91 * 100 / 0.91) = 10. The opening is
    // low face minus high face, so an open crack has negative sign.y and the leading minus makes K
    // positive.
    K[0] = -sgn(sign.y) * std::sqrt(std::fabs(G.x) * E / (1.0 - nu * nu));
    K[1] = -sgn(sign.x) * std::sqrt(std::fabs(G.y) * E / (1.0 - nu * nu));
    K[2] = -sgn(sign.z) * std::sqrt(std::fabs(G.z) * E / (1.0 + nu));
    if (isotropic || fields_ == nullptr) return K;
    const Mat3 Y = fields_->EnergyReleaseFactors();
    const double g[3] = {G.x, G.y, G.z};
    const double gmax = std::max(g[0], std::max(g[1], g[2]));
    // Seeks the K for which K[i] times (Y K)[i] equals g[i] in all three modes at once. The
    // tolerance is relative to the largest g, so a mode with almost no energy cannot hold up the
    // loop. At most 30 passes are made, and the last K is returned.
    for (int it = 0; it < 30; ++it) {
        double YK[3], r[3];
        bool done = true;
        for (int i = 0; i < 3; ++i) {
            YK[i] = Y[i][0] * K[0] + Y[i][1] * K[1] + Y[i][2] * K[2];
            r[i] = K[i] * YK[i] - g[i];
            if (std::fabs(r[i]) > 1e-6 * gmax) done = false;
        }
        if (done) break;
        Mat3 A;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) A[i][j] = i == j ? 2.0 * (YK[i] + Y[i][i] * K[i]) : Y[i][j] * K[i];
        const Mat3 Ai = Invert3x3(A);
        // The three corrections use residuals from the same K; updating r between them would mix
        // two iterates.
        for (int i = 0; i < 3; ++i) K[i] -= Ai[i][0] * r[0] + Ai[i][1] * r[1] + Ai[i][2] * r[2];
    }
    return K;
}

// Uses just the diagonal energy factors of the two-material field, so each K is a plain square
// root and carries no sign. A negative G gives NaN, which the finite test in VcctMethod turns into
// the no-value marker.
Vec3K FlawIntegral::BiMatEnergyToSifs(const KTools::Vec3D& G, int materialA, int materialB, double temperature) {
    double EA = 0.0, nuA = 0.0, EB = 0.0, nuB = 0.0;
    materialTable->GetIsotropicConstants(materialA, temperature, EA, nuA);
    materialTable->GetIsotropicConstants(materialB, temperature, EB, nuB);
    // Material B goes ahead of A in both the moduli and the ratios; the two pairs must be kept in
    // the same order.
    const IsoBiMatCTFields f(EB, EA, nuB, nuA);
    const Mat3 Y = f.EnergyReleaseFactors();
    Vec3K K;
    K[0] = std::sqrt(G.x / Y[0][0]);
    K[1] = std::sqrt(G.y / Y[1][1]);
    K[2] = std::sqrt(G.z / Y[2][2]);
    return K;
}

}  // namespace FractureParams

namespace FractureParams {

namespace {

using KTools::Vec3D;

// Weights for the quarter-point branch of WorkSum; the plain branch does not use them.
constexpr double c0 = -0.16372121577, c1 = 1.10177128979, c2 = -0.12168197169, c3 = 0.98672286269,
                 c4 = -0.18583972983, c5 = 0.59291986491, c6 = 0.50663856865, c7 = 0.01050981102,
                 c8 = 1.0199106819, c9 = -0.2771012086, c10 = 0.30752170152;

// Closing forces of one half of the ring and relative displacements of the face behind.
struct Forces {
    // The F entries are running sums, since every wedge of the half touches the front nodes, so
    // the struct must start at zero. The R, Q and M entries are assigned once, from the wedge that
    // borders the plane ahead of the front.
    Vec3D F0, F1, F2, R0, R2, Q0, Q2, M;
};
// The declaration order Q0, R0, M, R2, Q2 is relied on: VcctMethod fills this from five-entry
// arrays in that order.
struct Openings {
    Vec3D Q0, R0, M, R2, Q2;
};

double Comp(const Vec3D& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// Work of the forces on the openings for one component k, so three calls keep the modes apart. No
// factor of one half is applied here; the caller divides by twice the area.
double WorkSum(const Forces& P, const Openings& D, int k, bool quarterPoint) {
    auto c = [k](const Vec3D& v) { return Comp(v, k); };
    // With ordinary mid-side nodes each force meets a single opening, the one mirrored across the
    // front: F0 with R0, F1 with M, F2 with R2. The R and M forces take no part.
    if (!quarterPoint)
        return c(P.F0) * c(D.R0) + c(P.F1) * c(D.M) + c(P.F2) * c(D.R2) + c(P.Q0) * c(D.Q0) + c(P.Q2) * c(D.Q2);
    // With quarter-point nodes each force couples to several openings. Rows ending in 0 and 2 are
    // mirror images with the same weights, so a change to one row has to be made in its partner,
    // or the result depends on the direction of the front.
    return c(P.F0) * (c1 * c(D.R0) + c0 * c(D.Q0) + c2 * c(D.M) - 0.5 * c2 * c(D.R2)) +
           c(P.F2) * (c1 * c(D.R2) + c0 * c(D.Q2) + c2 * c(D.M) - 0.5 * c2 * c(D.R0)) +
           c(P.F1) * (c8 * c(D.M) + c7 * (c(D.R0) + c(D.R2)) + 0.5 * c0 * (c(D.Q0) + c(D.Q2))) +
           c(P.R0) * (c4 * c(D.R0) + c3 * c(D.Q0) + c2 * c(D.M) - 0.5 * c2 * c(D.R2)) +
           c(P.R2) * (c4 * c(D.R2) + c3 * c(D.Q2) + c2 * c(D.M) - 0.5 * c2 * c(D.R0)) +
           c(P.Q0) * (c5 * c(D.R0) + c6 * c(D.Q0) - 0.5 * c2 * c(D.M) + 0.25 * c2 * c(D.R2)) +
           c(P.Q2) * (c5 * c(D.R2) + c6 * c(D.Q2) - 0.5 * c2 * c(D.M) + 0.25 * c2 * c(D.R0)) +
           c(P.M) * (c10 * c(D.M) + c9 * (c(D.R0) + c(D.R2)) + 0.5 * c3 * (c(D.Q0) + c(D.Q2)));
}

double TriangleArea(const Vec3D& a, const Vec3D& b, const Vec3D& c) {
    return 0.5 * KTools::Cross(b - a, c - a).Length();
}

Vec3D Neg(const Vec3D& v) { return Vec3D{-v.x, -v.y, -v.z}; }
// Multiplies by minus two, sign included. For a symmetric model this equals low face minus high
// face: with un.y = 0.01 the mirrored face has -0.01, and -0.01 - 0.01 = -0.02.
Vec3D Twice(const Vec3D& v) { return Vec3D{-2.0 * v.x, -2.0 * v.y, -2.0 * v.z}; }

// Wedge node indices (from 0): F_2 0, F_0 3, F_1 12; side j: R_2 1, R_0 4, Q_2 6, Q_0 9, M 13;
// side j + 1: R_2 2, R_0 5, Q_2 8, Q_0 11, M 14.
struct Side {
    // The same five roles on either side of a wedge, so the code can change sides by picking a
    // constant. This order differs from that of Openings.
    int R2, R0, Q2, Q0, M;
};
constexpr Side kLow{1, 4, 6, 9, 13}, kHigh{2, 5, 8, 11, 14};

}  // namespace

// The list is emptied first, so each early return hands back an empty list. Afterwards each layer
// gets one record, and each step appends one G and one K to it, which keeps both lists aligned
// with `steps`.
KTools::List<CrackParams>& VcctMethod(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                      const KTools::FemResults& results, const TemplateParams& templateParams,
                                      const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                      double refTemperature, int options, const StressFreeTemperatures* stressFree) {
    using FractureParams::kNoResultValue;
    out.Clear();
    if (templateParams.front_elem_type != TemplateParams::WEDGE || (options & kTetElements) != 0) return out;
    std::unique_ptr<FractureParams::FrontLayerIterator> layer =
        FractureParams::MakeLayerIterator(false, templateParams, front, model, &results, steps, nullptr, options, false);
    if (layer == nullptr) return out;
    const bool symmetric = (options & kSymmetric) != 0, singleSection = (options & kSingleSection) != 0;
    const bool quarterPoint = templateParams.use_qrtr_points;
    const int n = front.circ - 1;
    KTools::MaterialTable materials(model);
    FractureParams::FlawIntegral fi(materials, refTemperature);
    int A = -1, B = -1;
    // The helper receives the layer iterator itself, so First() comes after it to start the walk
    // at the first layer wherever the helper left it.
    FirstRingMaterialIds(n, *layer, model, A, B);
    layer->First();
    if (!layer->More()) return out;
    // A symmetric model holds one half of the ring, so it is never treated as bimaterial even if
    // the two ids differ.
    const bool bimaterial = A != B && !symmetric;
    bool anisotropic = false, isotropic = false;
    double cachedT = -1.7976931348623157e308;
    {
        Vec3D fp[3], af[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, fp);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, af);
        fi.SetLayer(fp, af);
    }
    if (!bimaterial) {
        isotropic = materials.IsIsotropic(A);
        anisotropic = !isotropic;
        if (isotropic) {
            // For an isotropic material the id is replaced by the section of the front element,
            // and the fields are made once up front so that later steps at the same temperature
            // can reuse them.
            const KTools::FemModel::Elem* e = model.FindElem(layer->FrontElementId());
            if (e != nullptr) A = e->section;
            cachedT = layer->Window().temperatures[0].section[1][layer->MidFrontIndex()];
            fi.MakeIsotropicFields(A, cachedT);
        }
    }
    const Vec3D noValue{kNoResultValue, kNoResultValue, kNoResultValue};
    Vec3D x[15], u[15], f[15];
    double T[15], T0[15];
    for (; layer->More(); layer->Next()) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's Cancel, once a point
        Vec3D fp[3], af[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, fp);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, af);
        fi.SetLayer(fp, af);
        out.AppendDefault();
        // A reference into the list, valid here because nothing more is appended to `out` until
        // the next layer.
        CrackParams& rec = out[out.Count() - 1];
        double axes[9];
        layer->MidFrontNodeAndAxes(rec.frontNodeId, rec.position, axes);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) rec.axes[a][b] = axes[3 * a + b];
        rec.materialIds[0] = A;
        rec.materialIds[1] = B;
        std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
        ring->First();
        for (int i = 0; i < steps.Count(); ++i) {
            const KTools::ResultsId rid{steps[i].loadStep, steps[i].substep};
            // A step without displacements still appends a marker to both lists; skipping it would
            // move later steps to the wrong index.
            if (steps[i].noResults || results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, rid)) {
                rec.K.Append(noValue);
                rec.G.Append(noValue);
                continue;
            }
            // One walk of ring 0: the side nodes, the closed area and the element forces.
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            Vec3D uF0, uF1, uF2, u0[5], un[5], x0[15], xn[15];
            KTools::List<int> ids0, idsn;
            double Ti = 0.0;
            Forces P[2] = {};
            int count = 0;
            for (el->First(); el->More(); el->Next(), ++count) {
                const int j = el->Index();
                el->Coordinates(x);
                el->Displacements(i, u);
                el->Temperatures(i, T);
                // Wedge 0 supplies one outer side of the ring, the front displacements and, from
                // mid-front node 12, the temperature at which fields and elastic constants are
                // taken.
                if (j == 0) {
                    std::copy(x, x + 15, x0);
                    ids0 = el->NodeIds();
                    uF2 = u[0];
                    uF0 = u[3];
                    uF1 = u[12];
                    Ti = T[12];
                    const int s[5] = {kLow.Q0, kLow.R0, kLow.M, kLow.R2, kLow.Q2};
                    for (int k = 0; k < 5; ++k) u0[k] = u[s[k]];
                    // Refresh the fields for this step's temperature.
                    if (anisotropic) {
                        // Anisotropic fields depend on the layer's axes as well as the
                        // temperature, so they are rebuilt each time without a cache.
                        fi.MakeFields(A, Ti, layer->FrontAxes());
                    } else if (bimaterial) {
                        fi.MakeBiMaterialFields(A, B, Ti);
                    } else {
                        const KTools::FemModel::Elem* e = singleSection ? nullptr : model.FindElem(layer->FrontElementId());
                        // A change of section rebuilds the fields even at an unchanged
                        // temperature, and the record is corrected to the new id. With one section
                        // requested, `e` stays null and A is kept.
                        if (e != nullptr && e->section != A) {
                            A = e->section;
                            rec.materialIds[0] = A;
                            cachedT = Ti;
                            fi.MakeIsotropicFields(A, Ti);
                        } else if (Ti != cachedT) {
                            cachedT = Ti;
                            fi.MakeIsotropicFields(A, Ti);
                        }
                    }
                }
                // The high side of the last wedge is the other outer side of the ring. In a
                // symmetric model it is the single crack face, while the low side of wedge 0 lies
                // ahead of the front.
                if (j == n - 1) {
                    std::copy(x, x + 15, xn);
                    idsn = el->NodeIds();
                    const int s[5] = {kHigh.Q0, kHigh.R0, kHigh.M, kHigh.R2, kHigh.Q2};
                    for (int k = 0; k < 5; ++k) un[k] = u[s[k]];
                }
                // Example: with front.circ = 17, n is 16; wedges 0 to 7 form half 0 and 8 to 15
                // half 1.
                const int half = (symmetric || j < n / 2) ? 0 : 1;
                const double* base = stressFree != nullptr && (options & kThermal) != 0
                                         ? fi.StressFreeAt(stressFree, el->NodeIds(), T0)
                                         : nullptr;
                fi.WedgeNodalForces(half == 0 ? A : B, x, u, T, base, nullptr, options, f);
                Forces& p = P[half];
                // Closing forces are the negated internal forces. Nodes 3, 12 and 0 lie on the
                // front in each wedge, hence a sum over the half.
                p.F0 = p.F0 - f[3];
                p.F1 = p.F1 - f[12];
                p.F2 = p.F2 - f[0];
                const bool aheadElement = symmetric ? j == 0 : (j == n / 2 - 1 || j == n / 2);
                if (aheadElement) {
                    // In a 16-wedge ring, wedge 7 meets the plane ahead with its high side and
                    // wedge 8 with its low side; in a symmetric ring wedge 0 meets it with its low
                    // side.
                    const Side& s = (symmetric || j == n / 2) ? kLow : kHigh;
                    p.R0 = Neg(f[s.R0]);
                    p.R2 = Neg(f[s.R2]);
                    p.Q0 = Neg(f[s.Q0]);
                    p.Q2 = Neg(f[s.Q2]);
                    p.M = Neg(f[s.M]);
                }
            }
            // Splits the four-cornered face into two triangles along the diagonal from node 0 to
            // node 4. Mid-side nodes are not used, so a curved edge counts as straight.
            const double area = TriangleArea(x0[3], x0[kLow.R0], x0[0]) + TriangleArea(x0[0], x0[kLow.R2], x0[kLow.R0]);
            // Openings: index order Q0, R0, M, R2, Q2.
            Openings D[2];
            auto make = [](const Vec3D* v) { return Openings{v[0], v[1], v[2], v[3], v[4]}; };
            if (symmetric) {
                Vec3D v[5];
                for (int k = 0; k < 5; ++k) v[k] = Twice(un[k]);
                D[0] = D[1] = make(v);
            } else if (!bimaterial) {
                Vec3D v[5];
                for (int k = 0; k < 5; ++k) v[k] = u0[k] - un[k];
                D[0] = D[1] = make(v);
            } else {
                // With two materials each face moves relative to the front nodes at its own
                // position, so each half gets its own openings instead of a shared difference.
                const Vec3D frontOf[5] = {uF0, uF0, uF1, uF2, uF2};
                Vec3D a[5], b[5];
                for (int k = 0; k < 5; ++k) {
                    a[k] = u0[k] - frontOf[k];
                    b[k] = un[k] - frontOf[k];
                }
                D[0] = make(a);
                D[1] = make(b);
            }
            double W[3];
            for (int k = 0; k < 3; ++k) {
                const double s0 = WorkSum(P[0], D[0], k, quarterPoint);
                const double s1 = symmetric ? 0.0 : WorkSum(P[1], D[1], k, quarterPoint);
                if (symmetric) {
                    W[k] = k == 1 ? std::fabs(s0) : 0.0;
                } else {
                    // In one material both halves act on the full opening, so their works are two
                    // estimates and are averaged: -0.40 and 0.42 give 0.41. In two materials each
                    // half has its own share, so they are added.
                    W[k] = bimaterial ? std::fabs(s0) + std::fabs(s1) : 0.5 * (std::fabs(s0) + std::fabs(s1));
                }
            }
            // Crack-face loads on the face behind the front: the traction records of the load
            // step turned into the front frame, and the contact pressures of the results (whose
            // success alone decides when the step has them).
            if (steps[i].tractionScale != 0.0 || steps[i].contact) {
                KTools::List<int> face(8);
                Vec3D fx[8], delta[8] = {};
                const Openings& d = D[0];
                if (!symmetric) {
                    // Corners first, then mid-sides, going round the face. Front nodes 0, 3 and 12
                    // get zero opening in `delta`. The symmetric list runs the other way round
                    // because it describes the opposite side.
                    const int idx[8] = {0, 3, kLow.R0, kLow.R2, 12, kLow.Q0, kLow.M, kLow.Q2};
                    for (int k = 0; k < 8; ++k) {
                        face.Append(ids0[idx[k]]);
                        fx[k] = x0[idx[k]];
                    }
                    const Vec3D dl[8] = {{}, {}, d.R0, d.R2, {}, d.Q0, d.M, d.Q2};
                    std::copy(dl, dl + 8, delta);
                } else {
                    const int idx[8] = {3, 0, kHigh.R2, kHigh.R0, 12, kHigh.Q2, kHigh.M, kHigh.Q0};
                    for (int k = 0; k < 8; ++k) {
                        face.Append(idsn[idx[k]]);
                        fx[k] = xn[idx[k]];
                    }
                    const Vec3D dl[8] = {{}, {}, d.R2, d.R0, {}, d.Q2, d.M, d.Q0};
                    std::copy(dl, dl + 8, delta);
                }
                Vec3D t[8] = {};
                bool found = false;
                if (ids0.Count() == 15 && steps[i].tractionScale != 0.0 &&
                    CrackFaceTractions(face, steps[i].loadStep, steps[i].substep, model, steps[i].tractionScale, t)) {
                    // The turn into the front frame must come before the contact pressures are
                    // added, as it would otherwise rotate those as well.
                    for (Vec3D& v : t) v = ToFrontFrame(layer->FrontAxes(), v);
                    found = true;
                }
                // Contact pressures add to the face loads; a face without them keeps its tractions.
                if (ids0.Count() == 15 && steps[i].contact &&
                    ContactPressureTractions(face, steps[i].loadStep, steps[i].substep, results, quarterPoint, t))
                    found = true;
                if (found) {
                    const Vec3D wf = FractureParams::FlawIntegral::FaceTractionWork(fx, t, delta);
                    // The opening has the same sense in both cases, but the loads are read from
                    // opposite faces, so their work enters with opposite signs.
                    const double sgn = symmetric ? 1.0 : -1.0;
                    W[0] += sgn * wf.x;
                    W[1] += sgn * wf.y;
                    W[2] += sgn * wf.z;
                }
            }
            // Reorders from axes to modes: y work becomes mode I, x work mode II, z work mode III.
            // Example: W[1] = 0.4 on an area of 1 gives G.x = 0.2.
            const Vec3D G{W[1] / (2.0 * area), W[0] / (2.0 * area), W[2] / (2.0 * area)};
            const FractureParams::Vec3K K = bimaterial ? fi.BiMatEnergyToSifs(G, A, B, Ti)
                                                 : fi.EnergyToSifs(G, isotropic, A, Ti, D[0].M);
            const Vec3D kv{K[0], K[1], K[2]};
            const bool finite = std::isfinite(G.x) && std::isfinite(G.y) && std::isfinite(G.z) &&
                                std::isfinite(kv.x) && std::isfinite(kv.y) && std::isfinite(kv.z);
            // A zero closed area or a singular Newton matrix gives no values, not infinities.
            rec.G.Append(finite ? G : noValue);
            // One component that is not finite discards both vectors, so a reader never meets a
            // valid G beside a marked K.
            rec.K.Append(finite ? kv : noValue);
            (void)count;
        }
    }
    return out;
}

}  // namespace FractureParams
