#pragma once
// Inside tests and clamps shared by the element classes whose natural domains are built from
// intervals, the unit triangle and the unit tetrahedron. Internal to the element classes.
#include <algorithm>
#include <cmath>

namespace KTools::NaturalDomain {

/// lo - tol <= v <= hi + tol (closed; a NaN is never inside).
inline bool InRange(double v, double lo, double hi, double tol)
{
    return v >= lo - tol && v <= hi + tol;
}

inline double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

/// The barycentric rest 1 - xi - eta of the unit triangle, written once so that the inside
/// test and the clamp evaluate it identically.
inline double TriangleRest(double xi, double eta)
{
    return 1.0 - xi - eta;
}

/// The barycentric rest 1 - xi - eta - zeta of the unit tetrahedron.
inline double TetRest(double xi, double eta, double zeta)
{
    return 1.0 - xi - eta - zeta;
}

inline bool InUnitTriangle(double xi, double eta, double tol)
{
    return InRange(xi, 0.0, 1.0, tol) && InRange(eta, 0.0, 1.0, tol) &&
           InRange(TriangleRest(xi, eta), 0.0, 1.0, tol);
}

inline bool InUnitTetrahedron(double xi, double eta, double zeta, double tol)
{
    return InRange(xi, 0.0, 1.0, tol) && InRange(eta, 0.0, 1.0, tol) && InRange(zeta, 0.0, 1.0, tol) &&
           InRange(TetRest(xi, eta, zeta), 0.0, 1.0, tol);
}

/// Pulls (xi, eta) into the unit triangle: each clamped to [0, 1], then, when they sum to more
/// than 1, moved orthogonally onto the side xi + eta = 1. With both in [0, 1] that projection
/// stays in [0, 1]. The result passes InUnitTriangle with tol 0 (the last rounding is taken off
/// the larger coordinate).
inline void ClampToUnitTriangle(double& xi, double& eta)
{
    xi = Clamp(xi, 0.0, 1.0);
    eta = Clamp(eta, 0.0, 1.0);
    if (TriangleRest(xi, eta) >= 0.0) return;
    const double shift = 0.5 * (xi + eta - 1.0);
    xi = Clamp(xi - shift, 0.0, 1.0);
    eta = Clamp(eta - shift, 0.0, 1.0);
    double& larger = xi >= eta ? xi : eta;
    while (TriangleRest(xi, eta) < 0.0) larger = std::nextafter(larger, 0.0);
}

/// Pulls (xi, eta, zeta) into the unit tetrahedron: each clamped to [0, 1], then, when they sum
/// to more than 1, replaced by the nearest point of the slanted face (the Euclidean projection
/// onto {x >= 0, x0 + x1 + x2 = 1}), which keeps every coordinate in [0, 1]. The result passes
/// InUnitTetrahedron with tol 0.
inline void ClampToUnitTetrahedron(double& xi, double& eta, double& zeta)
{
    xi = Clamp(xi, 0.0, 1.0);
    eta = Clamp(eta, 0.0, 1.0);
    zeta = Clamp(zeta, 0.0, 1.0);
    if (TetRest(xi, eta, zeta) >= 0.0) return;

    // Projection onto the simplex: sort descending, keep the largest prefix whose members stay
    // positive after the common shift, shift by (prefix sum - 1) / prefix length.
    double u[3] = {xi, eta, zeta};
    std::sort(u, u + 3, [](double a, double b) { return a > b; });
    double prefixSum = 0.0;
    double shift = 0.0;
    for (int j = 0; j < 3; ++j) {
        prefixSum += u[j];
        const double candidate = (prefixSum - 1.0) / (j + 1);
        if (u[j] - candidate > 0.0) shift = candidate;
    }
    xi = Clamp(xi - shift, 0.0, 1.0);
    eta = Clamp(eta - shift, 0.0, 1.0);
    zeta = Clamp(zeta - shift, 0.0, 1.0);
    double* largest = &xi;
    if (eta > *largest) largest = &eta;
    if (zeta > *largest) largest = &zeta;
    while (TetRest(xi, eta, zeta) < 0.0) *largest = std::nextafter(*largest, 0.0);
}

}  // namespace KTools::NaturalDomain
