#pragma once
// Handbook stress intensity factors under remote tension S, the references the verification
// table, the jobs and the roads check the program's cracks against. Written out from the
// published equations, not from anything the system computes:
//   - the embedded penny in an infinite body (Sneddon): 2 S sqrt(a / pi) all along the front;
//   - J. C. Newman Jr. and I. S. Raju, "An empirical stress-intensity factor equation for the
//     surface crack", Engineering Fracture Mechanics 15 (1981) 185-192: the semi-elliptical
//     surface crack in a plate of thickness t and width 2b;
//   - J. C. Newman Jr. and I. S. Raju, "Stress-intensity factor equations for cracks in
//     three-dimensional finite bodies subjected to tension and bending loads", NASA TM-85793
//     (1984): the quarter-elliptical corner crack in a plate of thickness t and width b, and the
//     bending multiplier H of the surface crack (its tension equation is the one of 1981);
//   - the same report's corner crack at the edge of a hole of radius r through a plate of
//     thickness t and width 2b (its equations for two symmetric cracks, a / c from 0.2 to 2,
//     a / t < 1, r / t from 0.5 to 2, (r + c) / b < 0.5), made a single crack by the factor
//     sqrt((4 / pi + a c / (2 t r)) / (4 / pi + a c / (t r))) the report gives with them; a runs
//     along the bore, c along the plate's face, phi is 0 on the face and pi / 2 on the bore;
//   - C. E. Feddersen's secant correction of the centre crack in a plate of width W, and Tada's
//     refinement of it (H. Tada, P. C. Paris and G. R. Irwin, The Stress Analysis of Cracks
//     Handbook, 2.1), within 0.1 % for any a / b in a long plate;
//   - G. R. Irwin, "Crack-extension force for a part-through crack in a plate", Journal of
//     Applied Mechanics 29 (1962) 651-654: the embedded elliptical crack in an infinite body;
//   - the Paris lives of two grown cracks built on them: the surface crack as two degrees of
//     freedom (its depth and its half-length, each grown by the Paris law at its own K from
//     Newman and Raju's equation) and the embedded penny in closed form.
// Both Newman-Raju equations hold for a / c <= 1 and a / t < 1; phi is the parametric angle of
// the ellipse x = c cos(phi), depth = a sin(phi), 0 on the free surface along c and pi / 2 at
// the end of the axis a. Each is stated to be within about 5 % of the finite-element results it
// was fitted to.
#include <cmath>
#include <limits>

namespace KelTest {

/// The embedded penny crack of radius a under the remote tension S normal to it: 2 S sqrt(a / pi).
inline double PennyClosedForm(double S, double a) { return 2.0 * S * std::sqrt(a / std::acos(-1.0)); }

/// Q, the shape factor of the ellipse: 1 + 1.464 (a / c)^1.65.
inline double EllipseShapeFactor(double a, double c) { return 1.0 + 1.464 * std::pow(a / c, 1.65); }

/// Newman-Raju surface crack: depth a, half-length c, thickness t, half-width b.
inline double NewmanRajuSurfaceKI(double S, double a, double c, double t, double b, double phi)
{
    const double r = a / c, at = a / t;
    const double M1 = 1.13 - 0.09 * r;
    const double M2 = -0.54 + 0.89 / (0.2 + r);
    const double M3 = 0.5 - 1.0 / (0.65 + r) + 14.0 * std::pow(1.0 - r, 24.0);
    const double g = 1.0 + (0.1 + 0.35 * at * at) * std::pow(1.0 - std::sin(phi), 2.0);
    const double fPhi = std::pow(r * r * std::cos(phi) * std::cos(phi) + std::sin(phi) * std::sin(phi), 0.25);
    const double fW = std::sqrt(1.0 / std::cos(std::acos(-1.0) * c / (2.0 * b) * std::sqrt(at)));
    const double F = (M1 + M2 * at * at + M3 * at * at * at * at) * g * fPhi * fW;
    return S * std::sqrt(std::acos(-1.0) * a / EllipseShapeFactor(a, c)) * F;
}

/// The bending multiplier H of the Newman-Raju surface crack (NASA TM-85793, a / c <= 1):
/// H = H1 + (H2 - H1) sin^p(phi), p = 0.2 + a / c + 0.6 a / t, H1 = 1 - 0.34 a / t - 0.11 (a / c)
/// (a / t), H2 = 1 + G1 a / t + G2 (a / t)^2, G1 = -1.22 - 0.12 a / c,
/// G2 = 0.55 - 1.05 (a / c)^0.75 + 0.47 (a / c)^1.5.
inline double NewmanRajuSurfaceBendingH(double a, double c, double t, double phi)
{
    const double r = a / c, at = a / t;
    const double p = 0.2 + r + 0.6 * at;
    const double H1 = 1.0 - 0.34 * at - 0.11 * r * at;
    const double G1 = -1.22 - 0.12 * r;
    const double G2 = 0.55 - 1.05 * std::pow(r, 0.75) + 0.47 * std::pow(r, 1.5);
    const double H2 = 1.0 + G1 * at + G2 * at * at;
    return H1 + (H2 - H1) * std::pow(std::sin(phi), p);
}

/// Newman-Raju surface crack under the remote tension St and the outer-fibre bending stress Sb
/// (the cracked face in tension Sb, the opposite face in compression, NASA TM-85793):
/// K = (St + H Sb) sqrt(pi a / Q) F, F that of NewmanRajuSurfaceKI.
inline double NewmanRajuSurfaceTensionBendingKI(double St, double Sb, double a, double c, double t, double b,
                                                double phi)
{
    return NewmanRajuSurfaceKI(St + NewmanRajuSurfaceBendingH(a, c, t, phi) * Sb, a, c, t, b, phi);
}

/// Newman-Raju corner crack: a along one face, c along the other, thickness t, width b.
inline double NewmanRajuCornerKI(double S, double a, double c, double t, double b, double phi)
{
    const double r = a / c, at = a / t;
    const double M1 = 1.08 - 0.03 * r;
    const double M2 = -0.44 + 1.06 / (0.3 + r);
    const double M3 = -0.5 + 0.25 * r + 14.8 * std::pow(1.0 - r, 15.0);
    const double g1 = 1.0 + (0.08 + 0.4 * at * at) * std::pow(1.0 - std::sin(phi), 3.0);
    const double g2 = 1.0 + (0.08 + 0.15 * at * at) * std::pow(1.0 - std::cos(phi), 3.0);
    const double fPhi = std::pow(r * r * std::cos(phi) * std::cos(phi) + std::sin(phi) * std::sin(phi), 0.25);
    const double lambda = c / b * std::sqrt(at);
    const double fW = 1.0 - 0.2 * lambda + 9.4 * lambda * lambda - 19.4 * std::pow(lambda, 3.0) +
                      27.1 * std::pow(lambda, 4.0);
    const double F = (M1 + M2 * at * at + M3 * at * at * at * at) * g1 * g2 * fPhi * fW;
    return S * std::sqrt(std::acos(-1.0) * a / EllipseShapeFactor(a, c)) * F;
}

/// Newman-Raju corner crack at the edge of a hole of radius rh through a plate of thickness t and
/// width 2b, depth a along the bore and c along the face, remote tension S across the crack's
/// plane: one crack (`cracks` 1) or two symmetric ones (2). NaN outside 0.2 <= a / c <= 2,
/// a / t < 1.
inline double NewmanRajuHoleCornerKI(double S, double a, double c, double t, double rh, double b, double phi,
                                     int cracks = 1)
{
    const double pi = std::acos(-1.0);
    const double ac = a / c, at = a / t, s = std::sin(phi), co = std::cos(phi);
    if (!(ac >= 0.2 && ac <= 2.0) || !(at < 1.0)) return std::numeric_limits<double>::quiet_NaN();
    double M1, M2, M3, g1, g3f, g4, fPhi, Q;
    if (ac <= 1.0) {
        M1 = 1.13 - 0.09 * ac;
        M2 = -0.54 + 0.89 / (0.2 + ac);
        M3 = 0.5 - 1.0 / (0.65 + ac) + 14.0 * std::pow(1.0 - ac, 24.0);
        g1 = 1.0 + (0.1 + 0.35 * at * at) * std::pow(1.0 - s, 2.0);
        g3f = 1.0 + 0.04 * ac;
        g4 = 1.0 - 0.7 * (1.0 - at) * (ac - 0.2) * (1.0 - ac);
        fPhi = std::pow(ac * ac * co * co + s * s, 0.25);
        Q = 1.0 + 1.464 * std::pow(ac, 1.65);
    } else {
        const double ca = c / a;
        M1 = std::sqrt(ca) * (1.0 + 0.04 * ca);
        M2 = 0.2 * std::pow(ca, 4.0);
        M3 = -0.11 * std::pow(ca, 4.0);
        g1 = 1.0 + (0.1 + 0.35 * ca * at * at) * std::pow(1.0 - s, 2.0);
        g3f = 1.13 - 0.09 * ca;
        g4 = 1.0;
        fPhi = std::pow(ca * ca * s * s + co * co, 0.25);
        Q = 1.0 + 1.464 * std::pow(ca, 1.65);
    }
    const double lambda = 1.0 / (1.0 + c / rh * std::cos(0.85 * phi));
    const double g2 = (1.0 + 0.358 * lambda + 1.425 * lambda * lambda - 1.578 * std::pow(lambda, 3.0) +
                       2.156 * std::pow(lambda, 4.0)) /
                      (1.0 + 0.13 * lambda * lambda);
    const double g3 = g3f * (1.0 + 0.1 * std::pow(1.0 - co, 2.0)) * (0.85 + 0.15 * std::pow(at, 0.25));
    const double n = cracks;
    const double fW = std::sqrt(1.0 / std::cos(pi * rh / (2.0 * b)) /
                                std::cos(pi * (2.0 * rh + n * c) / (4.0 * (b - c) + 2.0 * n * c) * std::sqrt(at)));
    double F = (M1 + M2 * at * at + M3 * at * at * at * at) * g1 * g2 * g3 * g4 * fPhi * fW;
    if (cracks == 1) {
        const double k = a * c / (t * rh);
        F *= std::sqrt((4.0 / pi + 0.5 * k) / (4.0 / pi + k));
    }
    return S * std::sqrt(pi * a / Q) * F;
}

/// Irwin's embedded elliptical crack in an infinite body, semi-axes a <= c, at the parametric
/// angle phi of the front x = c cos(phi), y = a sin(phi):
/// S sqrt(pi a) / E(k) (sin^2 phi + (a / c)^2 cos^2 phi)^(1/4), E(k) the complete elliptic
/// integral of the second kind of modulus k, k^2 = 1 - a^2 / c^2.
inline double IrwinEmbeddedEllipseKI(double S, double a, double c, double phi)
{
    const double r = a / c, s = std::sin(phi), co = std::cos(phi);
    const double E = std::comp_ellint_2(std::sqrt(1.0 - r * r));
    return S * std::sqrt(std::acos(-1.0) * a) / E * std::pow(s * s + r * r * co * co, 0.25);
}

/// The centre crack of half-length a in a plate of width W: S sqrt(pi a) sqrt(sec(pi a / W)).
inline double CentreCrackKI(double S, double a, double W)
{
    const double pi = std::acos(-1.0);
    return S * std::sqrt(pi * a) * std::sqrt(1.0 / std::cos(pi * a / W));
}

/// A semi-elliptical surface crack grown under constant-amplitude Paris growth at R = 0,
/// da/dN = C dK^m, with dK of the deepest point (phi = pi / 2) driving the depth a and dK of the
/// surface points (phi = 0) driving the half-length c, both from NewmanRajuSurfaceKI: the
/// half-length and the cycles at which the depth reaches `a`, from a0, c0 at cycle 0. The depth is
/// the independent variable: dc/da = (K_c / K_a)^m and dN/da = 1 / (C K_a^m), by the classical
/// fourth-order Runge-Kutta rule in 4000 equal steps. The equation holds for a / c <= 1 and
/// a / t < 1: a path that leaves that range answers NaN for both.
struct TwoPointGrowth {
    double c = 0.0;
    double cycles = 0.0;
};

/// The two-point Paris growth of a crack whose K at its two points `kAt(depth, length, Ka, Kc)`
/// gives (false where the equation does not hold): the depth a is the independent variable,
/// dc/da = (K_c / K_a)^m and dN/da = 1 / (C K_a^m), by the classical fourth-order Runge-Kutta rule
/// in 4000 equal steps from a0, c0 at cycle 0 to `a`; NaN for both when the path leaves the range.
template <class KAt>
TwoPointGrowth TwoPointParis(const KAt& kAt, double a0, double c0, double a, double C, double m)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // (dc/da, dN/da) at (a, c).
    auto rates = [&](double depth, double length, double& dc, double& dN) {
        double Ka = 0.0, Kc = 0.0;
        if (!kAt(depth, length, Ka, Kc) || !(Ka > 0.0) || !(Kc > 0.0)) return false;
        dc = std::pow(Kc / Ka, m);
        dN = 1.0 / (C * std::pow(Ka, m));
        return true;
    };
    const int steps = 4000;
    const double h = (a - a0) / steps;
    double x = a0, c = c0, N = 0.0;
    for (int i = 0; i < steps; ++i) {
        double c1, n1, c2, n2, c3, n3, c4, n4;
        if (!rates(x, c, c1, n1) || !rates(x + 0.5 * h, c + 0.5 * h * c1, c2, n2) ||
            !rates(x + 0.5 * h, c + 0.5 * h * c2, c3, n3) || !rates(x + h, c + h * c3, c4, n4))
            return {nan, nan};
        c += h / 6.0 * (c1 + 2.0 * c2 + 2.0 * c3 + c4);
        N += h / 6.0 * (n1 + 2.0 * n2 + 2.0 * n3 + n4);
        x += h;
    }
    return {c, N};
}

inline TwoPointGrowth NewmanRajuTwoPointParis(double S, double a0, double c0, double a, double t, double b,
                                              double C, double m)
{
    const double halfPi = 0.5 * std::acos(-1.0);
    const auto kAt = [&](double depth, double half, double& Ka, double& Kc) {
        if (!(depth / half <= 1.0) || !(depth / t < 1.0)) return false;
        Ka = NewmanRajuSurfaceKI(S, depth, half, t, b, halfPi);
        Kc = NewmanRajuSurfaceKI(S, depth, half, t, b, 0.0);
        return true;
    };
    return TwoPointParis(kAt, a0, c0, a, C, m);
}

/// The single corner crack at a hole (NewmanRajuHoleCornerKI) grown the same way from a0, c0: the
/// depth a along the bore driven by dK on the bore (phi = pi / 2), the length c along the face by
/// dK on the face (phi = 0); the length and the cycles at which the depth reaches `a`, NaN for
/// both when the path leaves the equation's range.
inline TwoPointGrowth NewmanRajuHoleCornerTwoPointParis(double S, double a0, double c0, double a, double t, double rh,
                                                        double b, double C, double m)
{
    const double halfPi = 0.5 * std::acos(-1.0);
    const auto kAt = [&](double depth, double length, double& Ka, double& Kc) {
        Ka = NewmanRajuHoleCornerKI(S, depth, length, t, rh, b, halfPi);
        Kc = NewmanRajuHoleCornerKI(S, depth, length, t, rh, b, 0.0);
        return true;
    };
    return TwoPointParis(kAt, a0, c0, a, C, m);
}

/// The cycles an embedded penny crack takes to grow from radius a0 to a under constant-amplitude
/// Paris growth at R = 0, da/dN = C dK^m with dK = 2 S sqrt(a / pi) (the penny's K_I under the
/// remote tension S): with k = 2 S / sqrt(pi), N = (a^(1 - m/2) - a0^(1 - m/2)) / (C k^m (1 - m/2)),
/// and ln(a / a0) / (C k^2) for m = 2.
inline double PennyParisCycles(double S, double a0, double a, double C, double m)
{
    const double k = 2.0 * S / std::sqrt(std::acos(-1.0));
    if (m == 2.0) return std::log(a / a0) / (C * k * k);
    const double e = 1.0 - 0.5 * m;
    return (std::pow(a, e) - std::pow(a0, e)) / (C * std::pow(k, m) * e);
}

/// Tada's centre crack of half-length a in a long plate of half-width b:
/// S sqrt(pi a) (1 - 0.025 al^2 + 0.06 al^4) sqrt(sec(pi al / 2)), al = a / b.
inline double TadaCentreCrackKI(double S, double a, double b)
{
    const double pi = std::acos(-1.0), al = a / b;
    return S * std::sqrt(pi * a) * (1.0 - 0.025 * al * al + 0.06 * al * al * al * al) *
           std::sqrt(1.0 / std::cos(pi * al / 2.0));
}

}  // namespace KelTest
