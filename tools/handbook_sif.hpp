#pragma once
// Handbook stress intensity factors under remote tension S, the references the cracked jobs are
// checked against. Written out from the published equations, not from anything the system
// computes:
//   - J. C. Newman Jr. and I. S. Raju, "An empirical stress-intensity factor equation for the
//     surface crack", Engineering Fracture Mechanics 15 (1981) 185-192: the semi-elliptical
//     surface crack in a plate of thickness t and width 2b;
//   - J. C. Newman Jr. and I. S. Raju, "Stress-intensity factor equations for cracks in
//     three-dimensional finite bodies subjected to tension and bending loads", NASA TM-85793
//     (1984): the quarter-elliptical corner crack in a plate of thickness t and width b;
//   - C. E. Feddersen's secant correction of the centre crack in a plate of width W, and Tada's
//     refinement of it (H. Tada, P. C. Paris and G. R. Irwin, The Stress Analysis of Cracks
//     Handbook, 2.1), within 0.1 % for any a / b in a long plate;
//   - G. R. Irwin, "Crack-extension force for a part-through crack in a plate", Journal of
//     Applied Mechanics 29 (1962) 651-654: the embedded elliptical crack in an infinite body.
// Both Newman-Raju equations hold for a / c <= 1 and a / t < 1; phi is the parametric angle of
// the ellipse x = c cos(phi), depth = a sin(phi), 0 on the free surface along c and pi / 2 at
// the end of the axis a. Each is stated to be within about 5 % of the finite-element results it
// was fitted to.
#include <cmath>

namespace KelDemo {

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

/// Tada's centre crack of half-length a in a long plate of half-width b:
/// S sqrt(pi a) (1 - 0.025 al^2 + 0.06 al^4) sqrt(sec(pi al / 2)), al = a / b.
inline double TadaCentreCrackKI(double S, double a, double b)
{
    const double pi = std::acos(-1.0), al = a / b;
    return S * std::sqrt(pi * a) * (1.0 - 0.025 * al * al + 0.06 * al * al * al * al) *
           std::sqrt(1.0 / std::cos(pi * al / 2.0));
}

}  // namespace KelDemo
