// The handbook factors against values worked by hand from the published equations and against
// the limits the equations must meet (the ellipse that is a circle, the plate that is wide).
#include "testsupport/fracture/handbook_sif.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct HandValue {
    std::string name;
    std::function<double()> value;
    double expected;
    double tolerance;
};

TEST(HandbookSif, ValuesWorkedByHand)
{
    const HandValue cases[] = {
        // 2 * 100 * sqrt(2 / pi): sqrt(0.636620) = 0.797885.
        {"penny a = 2, S = 100", [] { return KelTest::PennyClosedForm(100.0, 2.0); }, 159.5769, 1e-3},
        // 100 sqrt(3 pi) sqrt(sec(pi / 10)) = 100 * 3.069980 * 1.025408.
        {"centre crack a = 3 in W = 30", [] { return KelTest::CentreCrackKI(100.0, 3.0, 30.0); }, 314.798, 1e-3},
        // At the end of the minor axis of a / c = 0.5: S sqrt(pi a) / E(k), k^2 = 0.75,
        // E = 1.211056 (tables): 100 * 2.170804 / 1.211056.
        {"Irwin a = 1.5, c = 3, phi = pi / 2",
         [] { return KelTest::IrwinEmbeddedEllipseKI(100.0, 1.5, 3.0, kPi / 2.0); }, 179.2487, 1e-3},
        // The shallow semicircle in a wide plate, deepest point: M1 = 1.04 and nothing else,
        // Q = 2.464: 1.04 sqrt(pi / 2.464) = 1.04 sqrt(1.274997) = 1.04 * 1.129158.
        {"Newman-Raju a = c = 1, t = b = 1e6, phi = pi / 2",
         [] { return KelTest::NewmanRajuSurfaceKI(1.0, 1.0, 1.0, 1e6, 1e6, kPi / 2.0); }, 1.174324, 2e-6},
        // The bending multiplier of a / c = 1, a / t = 0.5: H1 = 1 - 0.17 - 0.055 = 0.775 on the
        // surface; G1 = -1.34, G2 = 0.55 - 1.05 + 0.47 = -0.03, H2 = 1 - 0.67 - 0.0075 = 0.3225 at
        // the deepest point; at phi = pi / 6, p = 0.2 + 1 + 0.3 = 1.5 and sin^p = 0.5^1.5 =
        // 0.353553: 0.775 - 0.4525 * 0.353553 = 0.615017.
        {"bending H a = c = 1, t = 2, phi = 0", [] { return KelTest::NewmanRajuSurfaceBendingH(1.0, 1.0, 2.0, 0.0); },
         0.775, 1e-12},
        {"bending H a = c = 1, t = 2, phi = pi / 2",
         [] { return KelTest::NewmanRajuSurfaceBendingH(1.0, 1.0, 2.0, kPi / 2.0); }, 0.3225, 1e-12},
        {"bending H a = c = 1, t = 2, phi = pi / 6",
         [] { return KelTest::NewmanRajuSurfaceBendingH(1.0, 1.0, 2.0, kPi / 6.0); }, 0.615017, 1e-6},
        // The same crack under bending alone (Sb = 100) in a wide plate, deepest point:
        // M1 + M2 / 4 + M3 / 16 = 1.04 + 0.201667 / 4 - 0.106061 / 16 = 1.083788, g = f_phi = 1,
        // f_w = 1 (b = 1e6): 100 * 0.3225 * 1.129158 * 1.083788.
        {"Newman-Raju bending a = c = 1, t = 2, Sb = 100, phi = pi / 2",
         [] { return KelTest::NewmanRajuSurfaceTensionBendingKI(0.0, 100.0, 1.0, 1.0, 2.0, 1e6, kPi / 2.0); },
         39.4665, 1e-3},
        // Tension and bending add: 50 MPa of tension on top gives 50 * 1.129158 * 1.083788 more.
        {"Newman-Raju St = 50, Sb = 100, a = c = 1, t = 2, phi = pi / 2",
         [] { return KelTest::NewmanRajuSurfaceTensionBendingKI(50.0, 100.0, 1.0, 1.0, 2.0, 1e6, kPi / 2.0); },
         39.4665 + 61.1884, 2e-3},
        // Q of a / c = 1: 1 + 1.464.
        {"ellipse shape factor a = c", [] { return KelTest::EllipseShapeFactor(2.0, 2.0); }, 2.464, 1e-12},
    };
    for (const HandValue& c : cases) EXPECT_NEAR(c.value(), c.expected, c.tolerance) << c.name;
}

// Irwin's ellipse with equal axes is the penny at every point of its front.
TEST(HandbookSif, CircularEllipseIsThePenny)
{
    for (const double phi : {0.0, 0.3, 0.9, kPi / 2.0})
        EXPECT_NEAR(KelTest::IrwinEmbeddedEllipseKI(100.0, 2.0, 2.0, phi), KelTest::PennyClosedForm(100.0, 2.0),
                    1e-9)
            << phi;
}

// In a plate wide against the crack Tada's and Feddersen's forms both tend to S sqrt(pi a); the
// secant form lies within the 0.3 % the handbook gives it of Tada's up to a / b = 0.5.
TEST(HandbookSif, CentreCrackFormsMeetTheInfinitePlate)
{
    const double infinite = 100.0 * std::sqrt(kPi * 3.0);
    EXPECT_NEAR(KelTest::TadaCentreCrackKI(100.0, 3.0, 3e5), infinite, 1e-6 * infinite);
    EXPECT_NEAR(KelTest::CentreCrackKI(100.0, 3.0, 6e5), infinite, 1e-6 * infinite);
    for (const double alpha : {0.1, 0.3, 0.5}) {
        const double tada = KelTest::TadaCentreCrackKI(100.0, 3.0, 3.0 / alpha);
        EXPECT_NEAR(KelTest::CentreCrackKI(100.0, 3.0, 6.0 / alpha), tada, 3e-3 * tada) << alpha;
    }
}

// The penny's Paris life against Simpson's rule on da / (C (2 S sqrt(a / pi))^m).
TEST(HandbookSif, PennyParisLifeIsTheIntegralOfTheRate)
{
    const double S = 100.0, a0 = 2.0, a1 = 3.2, C = 1e-12;
    for (const double m : {2.0, 3.0, 3.5}) {
        const auto rate = [&](double a) { return 1.0 / (C * std::pow(KelTest::PennyClosedForm(S, a), m)); };
        const int n = 2000;
        const double h = (a1 - a0) / n;
        double sum = rate(a0) + rate(a1);
        for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * rate(a0 + i * h);
        const double simpson = sum * h / 3.0;
        EXPECT_NEAR(KelTest::PennyParisCycles(S, a0, a1, C, m), simpson, 1e-9 * simpson) << m;
    }
}

}  // namespace
