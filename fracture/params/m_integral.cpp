/*
 * Computes stress intensity factors, J and T-stress for each layer of a crack front by domain
 * integrals over the first two element rings. ComputeMIntegral walks layers, steps, rings and
 * elements, adds up the shares from ElementMJT and FaceMTerms, and turns the sums into K, J and T.
 * ElementMJT pairs the finite element field with four auxiliary fields, three unit modes and a
 * point force, which MJTFill prepares and keeps per slot. That data depends on the layer's front
 * points, the ring's ahead points and the current fields, so these must be set before ElementMJT
 * runs.
 */
#include "fracture/params/m_integral.hpp"

#include <cmath>
#include <memory>

#include "fracture/params/crack_face_loads.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/io/platform.hpp"

namespace FractureParams {

namespace {

// The near-tip field jumps between plus and minus pi; staying slightly inside keeps a face point
// on one definite side.
constexpr double kInsideFace = 3.141582653589793;  // pi - 1e-5

// Reference front point (0 section 0, 1 section 2, 2 mid section) and AheadFace point per node.
constexpr int kWedgeFront[15] = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 2, 2, 2};
// Both points of a node lie in its own section: section 0 goes with ahead points 0, 3, 7, section
// 2 with 1, 2, 5 and the mid section with 4, 6. Node 5, for example, has front point 0 and ahead
// point 3.
constexpr int kWedgeAhead[15] = {1, 2, 2, 0, 3, 3, 5, 2, 5, 7, 3, 7, 4, 6, 6};
constexpr int kBrickFront[20] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 2, 2};
// Bricks keep the same pairing, as nodes 12 and 13 show with front point 0 and ahead point 7. A
// change here must also agree with the h and s that MJTFill derives for integration points.
constexpr int kBrickAhead[20] = {0, 0, 3, 3, 1, 1, 2, 2, 0, 3, 1, 2, 7, 7, 5, 5, 4, 4, 6, 6};

}  // namespace

// The angle is measured at Fp from the line to the ahead point Ap, not from the x axis. If P or Ap
// coincides with Fp, theta stays 0. C, the middle of the element, only decides the side for points
// at a crack face.
void FlawIntegral::PolarPosition(const KTools::Vec3D& P, const KTools::Vec3D& C, const KTools::Vec3D& Fp,
                                 const KTools::Vec3D& Ap, double& r, double& theta) {
    const KTools::Vec3D d = P - Fp, e = Ap - Fp;
    r = d.Length();
    const double l = e.Length();
    theta = 0.0;
    if (r != 0.0 && l != 0.0) {
        const double c = (e.x * d.x + e.y * d.y + e.z * d.z) / (l * r);
        // Rounding can push the cosine of parallel lines just past 1, where acos gives NaN, so the
        // ends are set directly.
        const double t0 = c > 1.0 ? 0.0 : (c < -1.0 ? 3.14159265358979323846 : std::acos(c));
        // acos covers only 0 to pi; the z part of e x d gives the side. With e = (1, 0) and d =
        // (0, -2), c is 0 and the cross product -2, so theta = -pi/2.
        theta = (e.x * d.y - e.y * d.x < 0.0) ? -t0 : t0;
    }
    // At a crack face the sign found above hangs on rounding, so the element's middle decides: a
    // node found at +3.14159 in an element with C.y < 0 gets -3.14158. The limit 3.1 takes in
    // points within about 2.4 degrees of the face.
    if (std::fabs(theta) > 3.1) theta = std::atan2(C.y, C.x) > 0.0 ? kInsideFace : -kInsideFace;
}

// Interpolates the front point and the ahead point that belong to an integration point, then
// measures P from them. h runs along the front from -1 at section 0 to 1 at section 2, and s runs
// across the ahead face.
void FlawIntegral::GaussPointPolar(const KTools::Vec3D& P, const KTools::Vec3D& C, double h, double s, double& r,
                                   double& theta) const {
    const KTools::Vec3D* F = layerFrontPoints;
    // Quadratic weights for section 0, section 2 and the mid section, in that order. At h = 0.5
    // they are -0.125, 0.375 and 0.75, with sum 1.
    const double a = 0.5 * (h * h - h), b = 0.5 * (h * h + h), c = 1.0 - h * h;
    const KTools::Vec3D Fp{a * F[0].x + b * F[1].x + c * F[2].x, a * F[0].y + b * F[1].y + c * F[2].y,
                           a * F[0].z + b * F[1].z + c * F[2].z};
    // Corners 0 to 3 come first, then midsides 4 to 7. Points 0, 4, 1 lie on s = 1 and 3, 6, 2 on
    // s = -1, which has to agree with the ahead tables at the top.
    static constexpr double hk[8] = {-1, 1, 1, -1, 0, 1, 0, -1};
    static constexpr double sk[8] = {1, 1, -1, -1, 1, 0, -1, 0};
    KTools::Vec3D Ap{};
    for (int k = 0; k < 8; ++k) {
        double N;
        if (k < 4) {
            // The last factor makes a corner function vanish at the midsides: for k = 1 at h = 1,
            // s = 0 it is 1 + 0 - 1 = 0.
            N = 0.25 * (1 + h * hk[k]) * (1 + s * sk[k]) * (h * hk[k] + s * sk[k] - 1);
        } else if (hk[k] == 0.0) {
            N = 0.5 * (1 - h * h) * (1 + s * sk[k]);
        } else {
            N = 0.5 * (1 + h * hk[k]) * (1 - s * s);
        }
        Ap.x += N * ringAheadFace[k].x;
        Ap.y += N * ringAheadFace[k].y;
        Ap.z += N * ringAheadFace[k].z;
    }
    PolarPosition(P, C, Fp, Ap, r, theta);
}

// Interaction integrals are linear in K, so one 3 by 3 matrix from the fields in use converts
// them; the fields must have been made before.
Vec3K FlawIntegral::SifsFromInteraction(double MI, double MII, double MIII) const {
    const Mat3 A = fields_->InteractionToK();
    const double M[3] = {MI, MII, MIII};
    Vec3K K;
    for (int i = 0; i < 3; ++i) K[i] = A[i][0] * M[0] + A[i][1] * M[1] + A[i][2] * M[2];
    return K;
}

// E stays 0 for fields that are neither isotropic nor bimaterial, and a bimaterial gives the
// modulus of its first side. ComputeMIntegral asks only for a front that is neither anisotropic
// nor an interface.
void FlawIntegral::ModulusAndPoissonRatio(double& E, double& nu) const {
    E = 0.0;
    if (const auto* iso = dynamic_cast<const IsotropicCTFields*>(fields_)) E = iso->E;
    if (const auto* bi = dynamic_cast<const IsoBiMatCTFields*>(fields_)) E = bi->E1;
    nu = fields_->PoissonRatio();
}

// A slot may be used again only if what MJTFill worked from is unchanged. Any new input of MJTFill
// has to be compared here as well, or stale data would enter the integrals.
bool FlawIntegral::MJTCurrent(const MJTElement& e, int m, const KTools::Vec3D* x, const double* q) const {
    if (e.m != m || e.generation != fieldsGeneration_) return false;
    for (int a = 0; a < m; ++a)
        if (!(e.x[a] == x[a]) || e.q[a] != q[a]) return false;
    for (int k = 0; k < 3; ++k)
        if (!(e.front[k] == layerFrontPoints[k])) return false;
    for (int k = 0; k < 8; ++k)
        if (!(e.ahead[k] == ringAheadFace[k])) return false;
    return true;
}

// Prepares what does not depend on displacements or temperatures: shape functions, gradients,
// weights and the four auxiliary fields at each integration point. Load steps with the same
// geometry and fields can therefore share it.
void FlawIntegral::MJTFill(MJTElement& e, int m, const KTools::Vec3D* x, const double* q) {
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    const bool isBrick = m == 20;
    const KTools::ElemClass& shape = isBrick ? static_cast<const KTools::ElemClass&>(brick) : wedge;
    const GaussRule rule = FindGaussRule(isBrick ? GaussElement::kHexahedron : GaussElement::kWedge, isBrick ? 27 : 28);
    const int* frontOf = isBrick ? kBrickFront : kWedgeFront;
    const int* aheadOf = isBrick ? kBrickAhead : kWedgeAhead;
    // These copies are the key that MJTCurrent compares later.
    e.m = m;
    e.generation = fieldsGeneration_;
    for (int a = 0; a < m; ++a) {
        e.x[a] = x[a];
        e.q[a] = q[a];
    }
    for (int k = 0; k < 3; ++k) e.front[k] = layerFrontPoints[k];
    for (int k = 0; k < 8; ++k) e.ahead[k] = ringAheadFace[k];
    e.count = rule.count;
    // The mean of the nodes is enough here, since it only has to tell the upper side from the
    // lower one.
    KTools::Vec3D C{};
    for (int a = 0; a < m; ++a) C = C + x[a];
    C = KTools::Vec3D{C.x / m, C.y / m, C.z / m};
    KTools::Vec3D aux[3][20];
    // The auxiliary displacements are sampled at the nodes and differentiated below with the
    // element's shape functions, the same way as the finite element displacements.
    for (int a = 0; a < m; ++a) {
        double r, theta;
        PolarPosition(x[a], C, layerFrontPoints[frontOf[a] == 0 ? 0 : (frontOf[a] == 1 ? 1 : 2)],
                      ringAheadFace[aheadOf[a]], r, theta);
        const Mat3 U = fields_->UnitDisplacementsAt(r, theta);
        for (int mode = 0; mode < 3; ++mode) aux[mode][a] = KTools::Vec3D{U[0][mode], U[1][mode], U[2][mode]};
    }
    const Mat3 zero;
    double dN[20][3];
    Vec3K unit[3];
    for (int mode = 0; mode < 3; ++mode) unit[mode][mode] = 1.0;
    for (int g = 0; g < rule.count; ++g) {
        MJTPoint& pt = e.points[g];
        const double* p = rule.points[g];
        const KTools::Vec3D nat{p[0], p[1], p[2]};
        shape.ShapeFunctions(nat, pt.N);
        shape.ShapeDerivatives(nat, dN);
        Mat3 J, Jinv;
        double detJ = 0.0;
        ElementJacobian(m, dN, x, J, detJ, Jinv);
        ShapeGradients(m, dN, Jinv, pt.dNdx);
        // The absolute value keeps the volume positive for either node orientation.
        pt.w = std::fabs(detJ) * rule.weights[g];
        for (int mode = 0; mode < 3; ++mode) {
            const Mat3 GA = ElementFieldGradient(m, aux[mode], pt.dNdx, zero);
            // Row 0 of the gradient is the derivative along x, the direction of the virtual crack
            // advance; no other row of the auxiliary fields is needed.
            for (int k = 0; k < 3; ++k) pt.a[mode][k] = GA[0][k];
        }
        const KTools::Vec3D dq = ScalarGradient(m, q, pt.dNdx);
        pt.dq[0] = dq.x;
        pt.dq[1] = dq.y;
        pt.dq[2] = dq.z;
        KTools::Vec3D P{};
        double qg = 0.0;
        for (int a = 0; a < m; ++a) {
            P.x += pt.N[a] * x[a].x;
            P.y += pt.N[a] * x[a].y;
            P.z += pt.N[a] * x[a].z;
            qg += pt.N[a] * q[a];
        }
        pt.qg = qg;
        // Brings the natural coordinates of the rule to the h and s of GaussPointPolar. In a wedge
        // the layer direction is p[2] with opposite sign, and s comes from the third area
        // coordinate: p[0] = 0.5 and p[1] = 0.25 leave 0.25, so s = -0.5.
        const double h = isBrick ? p[0] : -p[2];
        const double s = isBrick ? -p[1] : 2.0 * (1.0 - p[0] - p[1]) - 1.0;
        double r, theta;
        GaussPointPolar(P, C, h, s, r, theta);
        // The point force gradient is taken in closed form at the point, not through nodal values,
        // because the displacement of a point force has no finite value at the tip.
        const Mat3 gF = fields_->PointForceGradientAt(r, theta, 1.0);
        for (int k = 0; k < 3; ++k) pt.a[3][k] = gF[0][k];
        for (int A = 0; A < 4; ++A) {
            const Stress6 tau6 = A < 3 ? fields_->StressAt(r, theta, unit[A]) : fields_->PointForceStressAt(r, theta, 1.0);
            for (int k = 0; k < 6; ++k) pt.tau[A][k] = tau6.v[k];
        }
    }
}

// Returns one element's share of the three interaction integrals, the T-stress integral and J.
// Displacements and initial strains must already be in front axes, as only the thermal strains are
// rotated here. A node count other than 15 or 20 gives the default result.
FlawIntegral::MJTContrib FlawIntegral::ElementMJT(int m, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                                  const double* temperatures, const double* stressFree,
                                                  const Tensor6* initialStrains, const double* q,
                                                  const KTools::MatCompliance& D, int materialId, const Mat3& axes,
                                                  int options, int cacheSlot) {
    MJTContrib c;
    if (m != 20 && m != 15) return c;
    // Slot 0 of the cache serves calls without a slot of their own; the caller's slots follow.
    const int slot = cacheSlot < 0 ? 0 : cacheSlot + 1;
    // A cacheSlot of 5 uses entry 6; a negative one shares entry 0, which is refilled on each
    // call. The entries are pointers, so growing the vector does not move stored elements.
    if (static_cast<int>(mjtCache_.size()) <= slot) mjtCache_.resize(slot + 1);
    if (!mjtCache_[slot]) mjtCache_[slot] = std::make_unique<MJTElement>();
    MJTElement& e = *mjtCache_[slot];
    if (cacheSlot < 0 || !MJTCurrent(e, m, x, q)) MJTFill(e, m, x, q);
    const bool thermal = (options & FractureParams::kThermal) != 0 && temperatures != nullptr;
    const bool initial = (options & FractureParams::kInitialFields) != 0 && initialStrains != nullptr;
    // Thermal and initial strains are treated alike from here on, as strains that cause no stress
    // by themselves.
    const bool eigen = thermal || initial;
    double eps0[20][6] = {};
    if (thermal)
        for (int a = 0; a < m; ++a) {
            // A node at 120 with a stress-free temperature of 20 gets the strain of a rise of 100;
            // neighbours may start from different bases.
            const double base = stressFree != nullptr ? stressFree[a] : refTemperature;
            RotatedEngineeringStrain(materialTable->GetThermalStrain(materialId, x[a], temperatures[a] - base, base),
                                     axes, eps0[a]);
        }
    if (initial)
        for (int a = 0; a < m; ++a)
            for (int k = 0; k < 6; ++k) eps0[a][k] += initialStrains[a][k];
    const Mat3 zero;
    for (int g = 0; g < e.count; ++g) {
        const MJTPoint& pt = e.points[g];
        const double w = pt.w;
        const Mat3 G = ElementFieldGradient(m, u, pt.dNdx, zero);
        const double* dq = pt.dq;
        const double qg = pt.qg;
        // Shears are engineering strains, the sum of both gradients, so a plain sum over six
        // stress-strain products counts xy and yx both.
        double eps[6] = {G[0][0], G[1][1], G[2][2], G[1][0] + G[0][1], G[1][2] + G[2][1], G[2][0] + G[0][2]};
        double d[6] = {};
        if (eigen)
            for (int a = 0; a < m; ++a)
                for (int k = 0; k < 6; ++k) {
                    // Taking off the interpolated stress-free strain leaves the mechanical strain;
                    // d collects the derivative of that stress-free strain along x for the volume
                    // terms below.
                    eps[k] -= pt.N[a] * eps0[a][k];
                    d[k] += eps0[a][k] * pt.dNdx[a][0];
                }
        double sig[6];
        StressFromStrain(D, eps, sig);
        const double b[3] = {G[0][0], G[0][1], G[0][2]};
        // Rows of the stress tensor from (xx, yy, zz, xy, yz, xz).
        auto rows = [](const double* t, double (&R)[3][3]) {
            R[0][0] = t[0], R[0][1] = t[3], R[0][2] = t[5];
            R[1][0] = t[3], R[1][1] = t[1], R[1][2] = t[4];
            R[2][0] = t[5], R[2][1] = t[4], R[2][2] = t[2];
        };
        double S[3][3];
        rows(sig, S);
        for (int A = 0; A < 4; ++A) {
            const double* tau6 = pt.tau[A];
            double Tt[3][3];
            rows(tau6, Tt);
            const double* a = pt.a[A];
            double WA = 0.0;
            for (int k = 0; k < 6; ++k) WA += tau6[k] * eps[k];
            double termDir[3];
            for (int i = 0; i < 3; ++i)
                termDir[i] = S[i][0] * a[0] + S[i][1] * a[1] + S[i][2] * a[2] + Tt[i][0] * b[0] + Tt[i][1] * b[1] +
                             Tt[i][2] * b[2];
            // The energy enters only the x component because the virtual crack advance is along x.
            termDir[0] -= WA;
            double add = w * (termDir[0] * dq[0] + termDir[1] * dq[1] + termDir[2] * dq[2]);
            // A stress-free strain that varies along x adds a volume term with q itself, not its
            // gradient; without it the result would depend on the size of the domain. The point
            // force integral goes without it, and ComputeMIntegral takes the front's thermal
            // strains off T instead.
            if (eigen && A < 3) {
                double sd = 0.0;
                for (int k = 0; k < 6; ++k) sd += tau6[k] * d[k];
                add += w * qg * sd;
            }
            if (A < 3) {
                c.M[A] += add;
            } else {
                c.MT += add;
            }
        }
        double W = 0.0;
        for (int k = 0; k < 6; ++k) W += sig[k] * eps[k];
        double jDir[3];
        for (int i = 0; i < 3; ++i) jDir[i] = S[i][0] * b[0] + S[i][1] * b[1] + S[i][2] * b[2];
        // J needs the strain energy density, half of stress times mechanical strain in a linear
        // material. The interaction energy above has no half, since its two cross products are
        // equal and add up.
        jDir[0] -= 0.5 * W;
        c.J += w * (jDir[0] * dq[0] + jDir[1] * dq[1] + jDir[2] * dq[2]);
        if (eigen) {
            double sd = 0.0;
            for (int k = 0; k < 6; ++k) sd += sig[k] * d[k];
            c.J += w * qg * sd;
        }
    }
    return c;
}

}  // namespace FractureParams

namespace FractureParams {

// Appends one record per layer, holding one entry per load step. Steps are the inner loop, so data
// kept by ElementMJT for a layer can serve its later steps. No steps, no layer walk or no material
// at the first ring gives an empty list.
KTools::List<CrackParams>& ComputeMIntegral(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                            const KTools::FemResults& results, const TemplateParams& templateParams,
                                            const TemplateNodes::FrontData& front,
                                            const KTools::List<LoadStepData>& steps,
                                            const FractureParams::InitialTensorTable* initialTensors, double refTemperature,
                                            int options, const StressFreeTemperatures* stressFree) {
    using FractureParams::kNoResultValue;
    // Cleared first, so an early return leaves an empty list and not the records of an earlier
    // call.
    out.Clear();
    // Tetrahedral elements have no front and ahead parameters here: refused, as are notches.
    if ((options & kTetElements) != 0 || templateParams.front_elem_type == TemplateParams::TET) return out;
    std::unique_ptr<FractureParams::FrontLayerIterator> layer = FractureParams::MakeLayerIterator(
        false, templateParams, front, model, &results, steps, initialTensors, options, false);
    if (layer == nullptr || steps.Count() == 0) return out;
    const bool symmetric = (options & kSymmetric) != 0, singleSection = (options & kSingleSection) != 0;
    // Number of element positions around the front; it is also the stride of the cache slots and,
    // halved, the start of the second material.
    const int n = front.circ - 1;
    KTools::MaterialTable materials(model);
    FractureParams::FlawIntegral fi(materials, refTemperature);
    int A = -1, B = -1;
    FirstRingMaterialIds(n, *layer, model, A, B);
    // FirstRingMaterialIds was handed the iterator, so the walk is started anew before the first
    // layer is read.
    layer->First();
    if (A == -1 || !layer->More()) return out;
    const FractureParams::LayerWindow& w = layer->Window();
    const double T0 = w.temperatures[0].section[1][layer->MidFrontIndex()];
    // A symmetric template models one side only and is not treated as an interface, whatever B
    // holds.
    const bool bimaterial = A != B && !symmetric;
    bool anisotropic = false;
    KTools::MatCompliance D;
    {
        KTools::Vec3D fp[3], af[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, fp);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, af);
        fi.SetLayer(fp, af);
    }
    if (!bimaterial) {
        if (materials.IsIsotropic(A)) {
            const KTools::FemModel::Elem* e = model.FindElem(layer->FrontElementId());
            // From here on A is the section id of the front element, and fields, thermal strain at
            // the front and the recorded material id follow it.
            if (e != nullptr) A = e->section;
            D = fi.MakeIsotropicFields(A, T0);
        } else {
            anisotropic = true;
        }
    }
    int current = A;
    double cachedT = T0;
    KTools::Vec3D x[20], u[20];
    double temps[20], stressFreeTemps[20];
    FractureParams::Tensor6 init[20];
    const KTools::Vec3D noK{kNoResultValue, kNoResultValue, kNoResultValue};
    for (; layer->More(); layer->Next()) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's Cancel, once a point
        KTools::Vec3D fp[3], af[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, fp);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, af);
        fi.SetLayer(fp, af);
        const double V = layer->LayerWeight();
        int ids[2] = {0, 0};
        for (int i = 0; i < steps.Count(); ++i) {
            const KTools::ResultsId rid{steps[i].loadStep, steps[i].substep};
            const bool has = !steps[i].noResults &&
                             !results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, rid);
            const double Tfront = w.temperatures[i].section[1][layer->MidFrontIndex()];
            // The caller's thermal bit is dropped and set again only where the step is thermal and
            // temperatures exist.
            int stepOptions = options & ~kThermal;
            if (steps[i].thermal && layer->HasTemperatures()) stepOptions |= kThermal;
            // Sums over the domain: 0 to 2 interaction integrals, 3 J, 4 the T-stress integral, 5
            // normal traction and 6 area of the loaded crack faces.
            double S[7] = {};
            double f = 0.0, e = 0.0;
            if (has) {
                fi.UpdateMaterial(i, *layer, singleSection, anisotropic, bimaterial, model, A, B, current, cachedT, D);
                std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
                int r = 0;
                for (ring->First(); ring->More() && r < 2; ring->Next(), ++r) {
                    const KTools::Vec3D* ahead = ring->AheadFacePoints();
                    // ElementMJT measures angles from the ahead points held in fi, so those of
                    // this ring must be in place before its elements are integrated.
                    std::copy(ahead, ahead + 8, fi.ringAheadFace);
                    std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
                    for (el->First(); el->More(); el->Next()) {
                        const int m = el->Coordinates(x);
                        el->Displacements(i, u);
                        el->Temperatures(i, temps);
                        const double* base = stressFree != nullptr && (stepOptions & kThermal) != 0
                                                 ? fi.StressFreeAt(stressFree, el->NodeIds(), stressFreeTemps)
                                                 : nullptr;
                        if ((stepOptions & kInitialFields) != 0) el->InitialTensors(init);
                        const int p = el->Index();
                        // Each ring starts on side A and changes to B halfway: with n = 16,
                        // positions 0 to 7 use A and 8 to 15 use B. Setting A again at position 0
                        // is needed because the ring before ended on B.
                        if (bimaterial && p == 0) {
                            D = fi.MakeBiMaterialFields(A, B, Tfront);
                            current = A;
                        } else if (bimaterial && p == n / 2) {
                            D = fi.OtherSideStiffness(A, B, Tfront);
                            current = B;
                        }
                        if (r == 0 && p == 0) {
                            // By the wedge table nodes 0 and 3 lie in sections 2 and 0, so the
                            // difference of their z displacements over the layer length is the
                            // strain along the front, which T needs.
                            f = u[0].z;
                            e = u[3].z;
                            if (i == 0) {
                                ids[0] = A;
                                ids[1] = B;
                            }
                        }
                        // The slot is unique for ring and position: with n = 16, ring 1 and
                        // position 3 use slot 19. The next layer comes to the same slots, where
                        // changed coordinates force a refill.
                        FractureParams::FlawIntegral::MJTContrib c = fi.ElementMJT(
                            m, x, u, temps, base, init, el->Weights(r == 0), D, current, layer->FrontAxes(),
                            stepOptions, r * n + p);
                        // Half the body is modelled, so KI, J and T integrals count twice, while
                        // modes II and III vanish by symmetry.
                        if (symmetric) {
                            c.M[1] = c.M[2] = 0.0;
                            c.M[0] *= 2.0;
                            c.J *= 2.0;
                            c.MT *= 2.0;
                        }
                        S[0] += c.M[0];
                        S[1] += c.M[1];
                        S[2] += c.M[2];
                        S[3] += c.J;
                        S[4] += c.MT;
                    }
                    // Crack-face loads: the first face of the ring carries the term, doubled:
                    // the traction records of the load step (model axes, turned into the front
                    // frame) and the contact pressures of the results.
                    if (steps[i].tractionScale != 0.0 || steps[i].contact) {
                        std::unique_ptr<FractureParams::SurfaceIterator> face(ring->MakeSurfaceIterator());
                        face->First();
                        if (face->More()) {
                            KTools::Vec3D tractions[8] = {};
                            // Within this block the list hides the material id array of the same
                            // name.
                            const KTools::List<int> ids = face->NodeIds();
                            bool applied = false;
                            if (ids.Count() == 8 && steps[i].tractionScale != 0.0 &&
                                CrackFaceTractions(ids, steps[i].loadStep, steps[i].substep, model,
                                                   steps[i].tractionScale, tractions)) {
                                // The turn must come before the contact call, which gets the same
                                // array and whose result is used unturned.
                                for (KTools::Vec3D& v : tractions) v = ToFrontFrame(layer->FrontAxes(), v);
                                applied = true;
                            }
                            if (ids.Count() == 8 && steps[i].contact &&
                                ContactPressureTractions(ids, steps[i].loadStep, steps[i].substep, results, r == 0,
                                                         tractions))
                                applied = true;
                            if (applied) {
                                KTools::Vec3D fx[8], fu[8];
                                face->Coordinates(fx);
                                face->Displacements(i, fu);
                                const FractureParams::FlawIntegral::MJTContrib c =
                                    fi.FaceMTerms(fx, fu, tractions, face->Weights(r == 0));
                                S[0] += 2.0 * c.M[0];
                                S[1] += 2.0 * c.M[1];
                                S[2] += 2.0 * c.M[2];
                                S[3] += 2.0 * c.J;
                                S[4] += 2.0 * c.MT;
                                // Traction and area are neither doubled nor divided by the layer
                                // weight, because only their ratio, the mean traction, is used.
                                S[5] += c.tractionY;
                                S[6] += c.area;
                            }
                        }
                    }
                }
            }
            // The record is made at the first step even if that step has no results, so later
            // steps can append to the last record.
            if (i == 0) {
                out.AppendDefault();
                CrackParams& rec = out[out.Count() - 1];
                double axes[9];
                layer->MidFrontNodeAndAxes(rec.frontNodeId, rec.position, axes);
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) rec.axes[a][b] = axes[3 * a + b];
                rec.materialIds[0] = ids[0];
                rec.materialIds[1] = ids[1];
            }
            CrackParams& rec = out[out.Count() - 1];
            // The point-force fields of an interface crack are placeholders: no T there.
            const bool withT = !anisotropic && !bimaterial;
            // A step without results still appends to the lists, so entry i belongs to step i; T
            // stays empty for interface and anisotropic fronts.
            if (!has) {
                rec.K.Append(noK);
                rec.J.Append(kNoResultValue);
                rec.temperatures.Append(kNoResultValue);
                if (withT) rec.T.Append(kNoResultValue);
                continue;
            }
            for (int k = 0; k < 5; ++k) S[k] /= V;
            const FractureParams::Vec3K K = fi.SifsFromInteraction(S[0], S[1], S[2]);
            const KTools::Vec3D kv{K[0], K[1], K[2]};
            // One component that is not finite withdraws the whole K vector, whereas J and T are
            // judged on their own.
            const bool finite = std::isfinite(kv.x) && std::isfinite(kv.y) && std::isfinite(kv.z);
            rec.K.Append(finite ? kv : noK);
            rec.J.Append(std::isfinite(S[3]) ? S[3] : kNoResultValue);
            rec.temperatures.Append(Tfront);
            if (withT) {
                double E = 0.0, nu = 0.0;
                fi.ModulusAndPoissonRatio(E, nu);
                // The point-force integral takes the total displacement gradient, so a free
                // thermal expansion along x enters it as if it were a mechanical strain: both
                // the x and the z thermal strains at the front come off.
                double epsX = 0.0, epsZ = 0.0;
                if ((stepOptions & kThermal) != 0) {
                    // The base must match the one the element nodes got in ElementMJT, or a
                    // uniform temperature change would leave a false T.
                    const double* own = stressFree != nullptr ? stressFree->Find(rec.frontNodeId) : nullptr;
                    const double base = own != nullptr ? *own : refTemperature;
                    const KTools::FullTensor& th = materials.GetThermalStrain(A, layer->Origin(), Tfront - base, base);
                    const FractureParams::Mat3& R = layer->FrontAxes();
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) {
                            // The rows of R are the front axes, so this is the normal strain along
                            // front x and z; with R the identity it picks th[0] and th[8].
                            epsX += R[0][a] * th[3 * a + b] * R[0][b];
                            epsZ += R[2][a] * th[3 * a + b] * R[2][b];
                        }
                }
                // With E = 200000, nu = 0.3, no strain along the front, no thermal strain and S[4]
                // = 2.275e-4, T = 219780 * 2.275e-4 = 50. A face traction sum of -300 on an area
                // of 10 would then raise T by 30.
                double T = E / (1.0 - nu * nu) * (nu * ((f - e) / fi.layerLength - epsZ) + S[4] - epsX);
                // The mean normal crack-face traction is not part of the T-stress.
                if (S[6] > 0.0 && (steps[i].tractionScale != 0.0 || steps[i].contact)) T -= S[5] / S[6];
                rec.T.Append(std::isfinite(T) ? T : kNoResultValue);
            }
        }
    }
    return out;
}

}  // namespace FractureParams
