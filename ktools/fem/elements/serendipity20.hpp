#pragma once
// The twenty serendipity functions of the cube [-1, 1]^3, node by node, as shared by the
// 20-node brick and the 13-node pyramid (a 20-node cube with one face collapsed). A node is
// given by its natural position c, each component -1, 0 or +1. Internal to the element classes.

namespace KTools::Serendipity20 {

/// The two axes other than m, in cyclic order.
inline constexpr int kOtherAxis1[3] = {1, 2, 0};
inline constexpr int kOtherAxis2[3] = {2, 0, 1};

/// Corner c (all components +-1):
///   N = (1 + xi c0)(1 + eta c1)(1 + zeta c2)(xi c0 + eta c1 + zeta c2 - 2) / 8.
inline double Corner(const double s[3], const double c[3])
{
    const double q = s[0] * c[0] + s[1] * c[1] + s[2] * c[2] - 2.0;
    return (1.0 + s[0] * c[0]) * (1.0 + s[1] * c[1]) * (1.0 + s[2] * c[2]) * q / 8.0;
}

/// Gradient of Corner: dN/ds_k = c_k (product of the other two factors)(q + 1 + s_k c_k) / 8.
inline void CornerGrad(const double s[3], const double c[3], double dN[3])
{
    const double q = s[0] * c[0] + s[1] * c[1] + s[2] * c[2] - 2.0;
    const double a[3] = {1.0 + s[0] * c[0], 1.0 + s[1] * c[1], 1.0 + s[2] * c[2]};
    dN[0] = c[0] * a[1] * a[2] * (q + a[0]) / 8.0;
    dN[1] = c[1] * a[0] * a[2] * (q + a[1]) / 8.0;
    dN[2] = c[2] * a[0] * a[1] * (q + a[2]) / 8.0;
}

/// Midside node whose coordinate on axis m is 0 (c[m] is not read), the other two +-1:
///   N = (1 - s_m^2)(1 + s_b c_b)(1 + s_c c_c) / 4.
inline double Midside(const double s[3], const double c[3], int m)
{
    const int b = kOtherAxis1[m];
    const int e = kOtherAxis2[m];
    return (1.0 - s[m] * s[m]) * (1.0 + s[b] * c[b]) * (1.0 + s[e] * c[e]) / 4.0;
}

inline void MidsideGrad(const double s[3], const double c[3], int m, double dN[3])
{
    const int b = kOtherAxis1[m];
    const int e = kOtherAxis2[m];
    const double bubble = 1.0 - s[m] * s[m];
    const double ab = 1.0 + s[b] * c[b];
    const double ae = 1.0 + s[e] * c[e];
    dN[m] = -2.0 * s[m] * ab * ae / 4.0;
    dN[b] = bubble * c[b] * ae / 4.0;
    dN[e] = bubble * ab * c[e] / 4.0;
}

/// The axis on which a midside position has its zero coordinate.
inline int ZeroAxis(const double c[3])
{
    return c[0] == 0.0 ? 0 : (c[1] == 0.0 ? 1 : 2);
}

}  // namespace KTools::Serendipity20
