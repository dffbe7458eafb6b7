/*
 * Finds the angle at which a crack leaves its plane, either directly or by searching for the ray
 * on which a near-tip measure peaks. The factory builds a criterion with crack-tip fields for the
 * starting front frame; SetFrame must follow whenever that frame changes. A searching criterion
 * fills a short-lived functor from its own state, and the functor scans for a bracket and
 * minimises the negated measure inside it. The non-proportional criterion ignores the factors
 * passed in and works from its stored load pair, which must be set first.
 */
#include "fracture/growth/kink_angle.hpp"

#include <algorithm>
#include <cmath>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace FractureParams {

namespace {

constexpr double kPi = 3.14159265358979323846;
// This is the scan's last sample but one: -0.5 pi + 24 * 0.04 pi = 0.46 pi.
constexpr double kUpperBound = 1.4451326206513049;  // 0.46 pi

// Rows x, y and the unit vector of x cross y (zero when the cross product is exactly zero).
Mat3 FrameRows(const KTools::Vec3D& x, const KTools::Vec3D& y) {
    KTools::Vec3D z = x.Cross(y);
    const double len = z.Length();
    z = len > 0.0 ? z * (1.0 / len) : KTools::Vec3D();
    Mat3 R;
    // Only z is normalised here, so x and y must arrive as perpendicular unit vectors for R to be
    // a rotation from model axes to the front frame.
    const KTools::Vec3D rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        R[i][0] = rows[i].x;
        R[i][1] = rows[i].y;
        R[i][2] = rows[i].z;
    }
    return R;
}

// With allowIsotropic false, an isotropic compliance falls through to the general anisotropic
// fields and the flag stays false.
std::unique_ptr<CrackTipFields> FieldsFor(const KTools::MatCompliance& S, bool allowIsotropic, bool& isotropic) {
    const int kind = CrackTipFields::ClassifyCompliance(S);
    isotropic = false;
    if (kind == kIsotropic && allowIsotropic) {
        isotropic = true;
        return std::make_unique<IsotropicCTFields>(S);
    }
    if (kind == kZSym) return std::make_unique<ZSymCTFields>(S);
    return std::make_unique<AnisoCTFields>(S);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Functors

bool FindMaxAngleBase::Bracket() {
    double theta = -0.5 * kPi;
    double best = 0.0, bestTheta = theta;
    for (int i = 0; i < 26; ++i, theta += kScanStep) {
        const double v = Evaluate(theta);
        // The strict comparison keeps the first of equal samples. A flat measure, such as that of
        // zero load, therefore stays at -pi/2 and yields no bracket.
        if (i == 0 || v < best) {
            best = v;
            bestTheta = theta;
        }
    }
    // Exact equality works because the first sample is this same expression, copied unchanged.
    if (bestTheta == -0.5 * kPi || !(bestTheta < kUpperBound)) return false;
    // Neither neighbouring sample is smaller than the middle one, so a minimum lies between them.
    // If sample 12 wins, the bracket is -0.06 pi, -0.02 pi, 0.02 pi.
    a = bestTheta - kScanStep;
    b = bestTheta;
    c = bestTheta + kScanStep;
    tolerance = kScanStep / 1000.0;
    return true;
}

double FindMaxAngleBase::Optimum() {
    if (!Bracket()) return 0.0;
    return Minimize(a, b, c, tolerance);
}

// For each model axis, tau is the toughness of d projected into the plane normal to that axis,
// read from a superellipse with exponent p. The three are then blended by the components of n with
// exponent q. For d at 45 degrees in the x-y plane, p = q = 1, T0 = 1 and T2 = 2, the sum is 0.5 /
// 1 + 0.5 / 4 = 0.625 and the result 1.265.
double FindMaxAngleBase::DirectionalToughness(const KTools::Vec3D& d, const KTools::Vec3D& n, const double* t) {
    const double p = t[6], q = t[7];
    auto planeTough = [p](double along, double u, double tu, double v, double tv) {
        const double s = std::sqrt(1.0 - along * along);
        // d points along the plane's normal and has no direction within it; the quotient would be
        // 0/0.
        if (s == 0.0) return 0.0;
        return s / std::pow(std::pow(u * u / (tu * tu), p) + std::pow(v * v / (tv * tv), p), 1.0 / (2.0 * p));
    };
    const double tau[3] = {planeTough(d.x, d.y, t[0], d.z, t[1]), planeTough(d.y, d.x, t[2], d.z, t[3]),
                           planeTough(d.z, d.x, t[4], d.y, t[5])};
    const double nn[3] = {n.x, n.y, n.z};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        // When d lies along axis i, tau[i] is 0, but n is perpendicular to d and so nn[i] vanishes
        // too. Skipping the term avoids another 0/0.
        if (std::fabs(nn[i]) < 1e-12) continue;
        sum += std::pow(nn[i] * nn[i] / (tau[i] * tau[i]), q);
    }
    return std::pow(sum, -1.0 / (2.0 * q));
}

double FindMaxAngleBase::Scaled(double measure, double theta) const {
    if (noToughness || toughParams == nullptr) return measure;
    const double c = std::cos(theta), s = std::sin(theta);
    // Growth direction and plane normal turn together by theta, starting from e1 and e2.
    const KTools::Vec3D d = e1 * c + e2 * s;
    const KTools::Vec3D n = e2 * c - e1 * s;
    return measure / DirectionalToughness(d, n, toughParams);
}

double FindMaxTensileAngle::Evaluate(double theta) {
    // The opening factor keeps its sign, so a closing ray cannot pass for a strongly loaded one;
    // the shear measure loses the sign by squaring.
    const Vec3K r = fields->ResolvedKAt(theta, K);
    return -Scaled(r[0], theta);
}

double FindMaxShearAngle::Evaluate(double theta) {
    const Vec3K r = fields->ResolvedKAt(theta, K);
    return -Scaled(std::sqrt(eta2II * r[1] * r[1] + eta2III * r[2] * r[2]), theta);
}

double FindMaxSERRAngle::Evaluate(double theta) {
    const Vec3K r = fields->ResolvedKAt(theta, K);
    return -Scaled(std::sqrt(r[0] * r[0] + eta2II * r[1] * r[1] + eta2III * r[2] * r[2]), theta);
}

// Carries half range and mean of the load pair to the ray separately, derives the kinked stress
// ratio from them, and reduces the ranges for closure and friction.
FindMaxMNPLAngle::Ranges FindMaxMNPLAngle::EffectiveRanges(double theta) const {
    const double h2 = std::cos(0.5 * theta), s = std::sin(theta), c = std::cos(theta);
    double half[3], mean[3];
    for (int i = 0; i < 3; ++i) {
        half[i] = 0.5 * (kMax[i] - kMin[i]);
        mean[i] = 0.5 * (kMax[i] + kMin[i]);
    }
    const double aI = h2 * (half[0] * h2 * h2 - 1.5 * half[1] * s);
    const double mI = h2 * (mean[0] * h2 * h2 - 1.5 * mean[1] * s);
    const double kStarMax = mI + aI, kStarMin = mI - aI;
    // Only the positive part of KI enters the shear range: a pair of 10 and -10 contributes a half
    // range of 5, not 10.
    const double aII =
        0.5 * h2 * ((3.0 * c - 1.0) * half[1] + 0.5 * (std::max(kMax[0], 0.0) - std::max(kMin[0], 0.0)) * s);
    const double aIII = h2 * half[2];

    const bool closed = kStarMax < 0.0 && kStarMin < 0.0;
    // aI can be negative, depending on theta and the mode II range, so kStarMax may be the smaller
    // of the two.
    const double hi = std::max(kStarMax, kStarMin), lo = std::min(kStarMax, kStarMin);
    // A crack that never opens (the larger factor not positive) counts as closed: R* = 1.
    const double rStar = (closed || hi <= 0.0) ? 1.0 : lo / hi;

    // Coefficients of Newman's crack-opening function. With alpha = 3 and sRatio = 0.3, A0 is
    // about 0.245 and A1 about 0.061. alpha must not be zero.
    const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(kPi * sRatio / 2.0), 1.0 / alpha);
    const double A1 = (0.415 - 0.071 * alpha) * sRatio;
    double fop;
    if (rStar < 0.0) {
        fop = A0 + A1 * f2 * rStar;
    } else {
        // A2 and A3 are chosen so that the four coefficients add up to 1, which makes the opening
        // level reach the maximum load at R* = 1.
        const double A3 = 2.0 * A0 + A1 - 1.0;
        const double A2 = 1.0 - A0 - A1 - A3;
        // The opening level cannot lie below the minimum load, which keeps U at or below 1 on this
        // branch.
        fop = std::max(rStar, A0 + A1 * rStar + A2 * rStar * rStar + A3 * rStar * rStar * rStar);
    }
    // Without a mode I range (R* = 1) there is nothing to close: U = 0 rather than 0/0.
    const double U = rStar < 1.0 ? (1.0 - fop) / (1.0 - rStar) : 0.0;

    double C = 1.0;
    // Without friction C stays 1, so the shear ranges below are not reduced by closure.
    if (friction != 0.0) {
        const double D = std::sqrt(4.0 * aII * aII + 4.0 * aIII * aIII);
        if (D > 0.0) {
            // The second factor turns U back into fop, so kOp is the larger kinked factor times
            // its opening level.
            const double kOp = (std::fabs(aI) + mI) * (1.0 - U * (1.0 - rStar));
            C = (D - (2.0 * kOp - kStarMin - kStarMax) * friction) / D;
        }
    }
    Ranges out;
    out.rStar = rStar;
    // aI, aII and aIII are half ranges, hence the factor 2.
    out.dKI = closed ? 0.0 : 2.0 * std::fabs(aI) * U;
    const double Up = std::max(U, C);
    out.dKII = 2.0 * aII * Up;
    out.dKIII = 2.0 * aIII * Up;
    return out;
}

double FindMaxMNPLAngle::Measure(const Ranges& r) const {
    switch (mode) {
    case 0: return r.dKI;
    case 1: return std::sqrt(eta2II * r.dKII * r.dKII + eta2III * r.dKIII * r.dKIII);
    default: return std::sqrt(r.dKI * r.dKI + eta2II * r.dKII * r.dKII + eta2III * r.dKIII * r.dKIII);
    }
}

double FindMaxMNPLAngle::Evaluate(double theta) { return -Scaled(Measure(EffectiveRanges(theta)), theta); }

// ---------------------------------------------------------------------------------------------
// Criteria

void KinkAngleComputer::SetFrame(const KTools::Vec3D& x, const KTools::Vec3D& y) {
    e1 = x;
    e2 = y;
    // Isotropic fields do not depend on the frame, but the axes stored above are still needed for
    // directional toughness.
    if (isotropic) return;
    // Rotation starts from the compliance in model axes each time, so repeated calls do not
    // accumulate.
    const KTools::MatCompliance S = CrackTipFields::RotateCompliance(compliance, FrameRows(x, y));
    bool iso = false;
    fields = FieldsFor(S, false, iso);
}

void KinkAngleComputer::Prime(FindMaxAngleBase& f, const Vec3K& K) const {
    f.K = K;
    f.noToughness = noToughness;
    f.e1 = e1;
    f.e2 = e2;
    // The functor borrows the list's storage, so the list must not change during the search. With
    // fewer than eight values the measure stays unscaled.
    f.toughParams = (!noToughness && toughParams.Count() >= 8) ? &toughParams[0] : nullptr;
}

double KinkAngleComputer::TensileOptimum(const Vec3K& K, double* measure) const {
    FindMaxTensileAngle f;
    Prime(f, K);
    f.fields = fields.get();
    const double theta = f.Optimum();
    // Undoes the sign of Evaluate. Without a bracket this is the measure straight ahead, at theta
    // 0.
    if (measure) *measure = -f.Evaluate(theta);
    return theta;
}

double KinkAngleComputer::ShearOptimum(const Vec3K& K, double* measure) const {
    FindMaxShearAngle f;
    Prime(f, K);
    f.fields = fields.get();
    // The functors expect squared weights: an etaII of 1.3 goes in as 1.69.
    f.eta2II = etaII * etaII;
    f.eta2III = etaIII * etaIII;
    const double theta = f.Optimum();
    if (measure) *measure = -f.Evaluate(theta);
    return theta;
}

double KinkAngleComputer::SerrOptimum(const Vec3K& K) const {
    FindMaxSERRAngle f;
    Prime(f, K);
    f.fields = fields.get();
    f.eta2II = etaII * etaII;
    f.eta2III = etaIII * etaIII;
    return f.Optimum();
}

double PlanarKinkAngleComputer::ComputeKinkAngle(const Vec3K&) { return 0.0; }

double MtsKinkAngleComputer::ClosedForm(double KI, double KII) {
    const double den = KI * KI + 9.0 * KII * KII;
    // Without any in-plane factor the formula is 0/0: the crack goes straight on.
    if (den == 0.0) return 0.0;
    const double num = 3.0 * KII * KII + std::sqrt(KI * KI * KI * KI + 8.0 * KI * KI * KII * KII);
    const double theta = std::acos(std::min(1.0, num / den));
    return KII > 0.0 ? -theta : theta;
}

double MtsKinkAngleComputer::ComputeKinkAngle(const Vec3K& K) {
    // The closed form knows neither anisotropy nor toughness; either one requires the search.
    if (isotropic && noToughness) return ClosedForm(K[0], K[1]);
    return TensileOptimum(K);
}

double MssKinkAngleComputer::ComputeKinkAngle(const Vec3K& K) { return ShearOptimum(K); }

double SerrKinkAngleComputer::ComputeKinkAngle(const Vec3K& K) { return SerrOptimum(K); }

double GenKinkAngleComputer::ComputeKinkAngle(const Vec3K& K) {
    double mt = 0.0, ms = 0.0;
    const double thetaT = TensileOptimum(K, &mt);
    const double thetaS = ShearOptimum(K, &ms);
    // Each measure is taken at its own optimum, and a tie goes to shear.
    return mt > ms ? thetaT : thetaS;
}

void UserKinkAngleComputer::SetUserContext(const CrackGrowth* growthRecord, int stepIndex, int frontIndex,
                                           int pointIndex) {
    growth = growthRecord;
    step = stepIndex;
    front = frontIndex;
    point = pointIndex;
}

// A critical-K exception from the hook means straight growth with a warning, while a hook that
// reports no success ends in an exception.
double UserKinkAngleComputer::ComputeKinkAngle(const Vec3K&) {
    double angle = 0.0;
    try {
        if (UserAPI::Instance().KinkAngle(growth, step, front, point, angle)) return angle;
    } catch (const UserAPI::KCriticalException&) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Critical K exception, setting angle to 0.0"));
        return 0.0;
    }
    throw GrowthModel::UserModelError("on_kink_angle");
}

FindMaxMNPLAngle MNPLKinkAngleComputer::Template(int mode) const {
    FindMaxMNPLAngle f;
    // K is left at its default because this functor reads kMax and kMin instead.
    Prime(f, Vec3K());
    f.kMax = kMax;
    f.kMin = kMin;
    f.mode = mode;
    f.eta2II = etaII * etaII;
    f.eta2III = etaIII * etaIII;
    f.alpha = alpha;
    f.sRatio = sRatio;
    f.f2 = f2;
    f.friction = friction;
    return f;
}

double MNPLKinkAngleComputer::ComputeKinkAngle(const Vec3K&) {
    if (twoMeasure) {
        FindMaxMNPLAngle f0 = Template(0), f1 = Template(1);
        const double theta0 = f0.Optimum();
        const double theta1 = f1.Optimum();
        // Evaluate gives minus the measure: strictly larger measure = strictly smaller value.
        return f0.Evaluate(theta0) < f1.Evaluate(theta1) ? theta0 : theta1;
    }
    FindMaxMNPLAngle f = Template(2);
    return f.Optimum();
}

void MNPLKinkAngleComputer::MnplMeasureAt(double theta, double& measure, double& rStar) const {
    // In two-measure mode this reports the tensile range even where the shear angle was chosen.
    const FindMaxMNPLAngle f = Template(twoMeasure ? 0 : 2);
    const FindMaxMNPLAngle::Ranges r = f.EffectiveRanges(theta);
    measure = f.Measure(r);
    rStar = r.rStar;
}

std::unique_ptr<KinkAngleComputer> MakeKinkAngleComputer(int type, double etaII, double etaIII,
                                                         const KTools::MatCompliance& S, const KTools::Vec3D& x,
                                                         const KTools::Vec3D& y, bool noToughness,
                                                         const KTools::List<double>& tough) {
    std::unique_ptr<KinkAngleComputer> k;
    switch (type) {
    case kKinkPlanar: k = std::make_unique<PlanarKinkAngleComputer>(); break;
    case kKinkMss: k = std::make_unique<MssKinkAngleComputer>(); break;
    case kKinkGen: k = std::make_unique<GenKinkAngleComputer>(); break;
    case kKinkSerr: k = std::make_unique<SerrKinkAngleComputer>(); break;
    case kKinkUser: k = std::make_unique<UserKinkAngleComputer>(); break;
    case kKinkMnpl: k = std::make_unique<MNPLKinkAngleComputer>(); break;
    default: k = std::make_unique<MtsKinkAngleComputer>(); break;
    }
    k->compliance = S;
    const KTools::MatCompliance local = CrackTipFields::RotateCompliance(S, FrameRows(x.Normalized(), y.Normalized()));
    // The isotropic flag is decided here once; SetFrame relies on it and does not reclassify.
    k->fields = FieldsFor(local, true, k->isotropic);
    k->e1 = x;
    k->e2 = y;
    k->etaII = etaII;
    k->etaIII = etaIII;
    k->noToughness = noToughness;
    if (!noToughness) k->toughParams = tough;
    return k;
}

}  // namespace FractureParams
