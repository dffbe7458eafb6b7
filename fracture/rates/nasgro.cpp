/*
 * Computes crack growth per load cycle from two parameter sets that can be filled from a flat row
 * of numbers. In both, dadN checks its input, derives the crack closure and the threshold range,
 * returns 0 below that threshold, throws once Kmax reaches the toughness limit, and otherwise
 * multiplies the factors into a rate. Nasgro4 adds a latch fed by the Kmax and crack length of
 * earlier dadN calls, so one set must be called in the order in which its crack grows.
 */
#include "fracture/rates/nasgro.hpp"

#include <cmath>

#include "fracture/rates/growth_ratio_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"

namespace {

// Options 0 and 1 pick a constant; other options apply the thickness formula, or K1c if t is not
// positive. With K1c = 60, YS = 300, Ak = 1, Bk = 0.5 and t = 0.05, t0 is 0.1, x is 0.5 and the
// result about 83.4.
double Toughness(int option, double K1e, double K1c, double Ak, double Bk, double YS, double t)
{
    if (option == 0) return K1e;
    if (option == 1) return K1c;
    if (t <= 0.0) return K1c;
    const double t0 = 2.5 * (K1c / YS) * (K1c / YS);
    const double x = Ak * t / t0;
    return K1c * (1.0 + Bk * std::exp(-x * x));
}

// Reads 0 past the end of a short row, so an option left off the end becomes option 0.
double At(const KTools::List<double>& row, int i) { return i < row.Count() ? row[i] : 0.0; }

}  // namespace

// --- Nasgro3 ---------------------------------------------------------------------------------

Nasgro3::Nasgro3(const KTools::List<double>& row)
    : UTS(At(row, 0)), YS(At(row, 1)), K1e(At(row, 2)), K1c(At(row, 3)), Ak(At(row, 4)), Bk(At(row, 5)),
      a0(At(row, 6)), C(At(row, 7)), n(At(row, 8)), p(At(row, 9)), q(At(row, 10)), DK0(At(row, 11)),
      Cth(At(row, 12)), alpha(At(row, 13)), ratio(At(row, 14)), kcOption(static_cast<int>(At(row, 15))),
      thickness(At(row, 16))
{
}

double Nasgro3::ClosureTerm(double R, double& f, double& A0) const
{
    const NewmanClosure closure(alpha, ratio);
    A0 = closure.A0;
    // Keeping f at or above R for R >= 0 holds U at 1 or less. For f = 0.4 and R = 0.2, U is 0.6 /
    // 0.8 = 0.75.
    f = R >= 0.0 ? std::max(R, closure.Opening(R)) : closure.Opening(R);
    return (1.0 - f) / (1.0 - R);
}

double Nasgro3::Threshold(double R, double crackLength) const
{
    double f = 0.0, A0 = 0.0;
    ClosureTerm(R, f, A0);
    // Lowers the threshold for short cracks: a length of 3 * a0 gives sqrt(0.75), about 0.87.
    const double d = crackLength > 0.0 ? std::sqrt(crackLength / (crackLength + a0)) : 1.0;
    return DK0 * d / std::pow((1.0 - f) / ((1.0 - A0) * (1.0 - R)), 1.0 + Cth * R);
}

double Nasgro3::FractureToughness() const { return Toughness(kcOption, K1e, K1c, Ak, Bk, YS, thickness); }

double Nasgro3::dadN(double dK, double R, double crackLength) const
{
    if (n < 0.0) throw InvalidParameters();
    if (dK < 0.0) return 0.0;
    if (R >= 1.0) throw InvalidInput();
    double f = 0.0, A0 = 0.0;
    const double U = ClosureTerm(R, f, A0);
    const double dKth = Threshold(R, crackLength);
    // Keeps 1 - dKth / dK from going negative, where a fractional p would give NaN.
    if (dK < dKth) return 0.0;
    const double Kmax = dK / (1.0 - R);
    const double Kc = FractureToughness();
    // At Kmax = Kc the denominator vanishes: unstable, not an infinite rate.
    if (Kmax >= Kc) throw UnstableGrowth();
    return C * std::pow(U * dK, n) * std::pow(1.0 - dKth / dK, p) / std::pow(1.0 - Kmax / Kc, q);
}

// --- Nasgro4 ---------------------------------------------------------------------------------

Nasgro4::Nasgro4(const KTools::List<double>& row)
    : UTS(At(row, 0)), YS(At(row, 1)), K1e(At(row, 2)), K1c(At(row, 3)), Ak(At(row, 4)), Bk(At(row, 5)),
      a0(At(row, 6)), KthRatio(At(row, 7)), C(At(row, 8)), n(At(row, 9)), p(At(row, 10)), q(At(row, 11)),
      DK1(At(row, 12)), Cth(At(row, 13)), alpha(At(row, 15)), ratio(At(row, 16)),
      kcOption(static_cast<int>(At(row, 22))), cthOption(static_cast<int>(At(row, 23))), thickness(At(row, 26)),
      C2(At(row, 27)), Cthm(At(row, 14)), alphath(At(row, 17)), ratioth(At(row, 18)),
      fanOption(static_cast<int>(At(row, 24))), Fthp(At(row, 19)), Fthm(At(row, 20)), DK1f(At(row, 21)),
      suppressClosure(At(row, 25) != 0.0), Kcut(At(row, 28))
{
    // Runs in the body because it reads toughness values and Kcut, which are all initialised by
    // then.
    effectiveKc = EffectiveKc();
}

double Nasgro4::ClosureTerm(double R, double alphaValue, double ratioValue, double& f, double& A0) const
{
    // Replaces whichever pair the caller passed, so the threshold and the growth rate are both
    // affected.
    if (suppressClosure) {
        alphaValue = 5.845;
        ratioValue = 1.0;
    }
    const NewmanClosure closure(alphaValue, ratioValue);
    if (std::isnan(closure.A0)) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Error computing Nasgro4::ClosureTerm"));
        // Zeros keep NaN out of the callers: with U = 0 and a positive n, dadN yields a rate of 0.
        f = 0.0;
        A0 = 0.0;
        return 0.0;
    }
    A0 = closure.A0;
    f = R >= 0.0 ? std::max(R, closure.Opening(R)) : closure.Opening(R, C2);
    return (1.0 - f) / (1.0 - R);
}

double Nasgro4::DKThreshold(double R, double crackLength, double f, double A0) const
{
    // Unlike in Nasgro3, length 0 gives d = 0 here when a0 is positive; a negative length gives 1.
    const double d = crackLength >= 0.0 ? std::sqrt(crackLength / (crackLength + a0)) : 1.0;
    const double V = (1.0 - R) / (1.0 - f);
    const double W = 1.0 - A0;
    // Option 2 always uses Cth and option 1 never does; other values use 0 until dadN sets the
    // tearing latch.
    const double cth = (cthOption == 2 || (cthOption != 1 && tearingLatch)) ? Cth : 0.0;
    double value;
    if (fanOption == 1) {
        value = R >= 0.0 ? DK1f * d * std::pow(V, 1.0 + Fthp)
                         : DK1 * d * std::pow(V, 1.0 + Fthm) / std::pow(W, Fthp - Fthm);
    } else {
        // At R = 0 both forms reduce to DK1 * d * V / W^cth, so they join without a step.
        value = R >= 0.0 ? DK1 * d * std::pow(V, 1.0 + cth * R) / std::pow(W, (1.0 - R) * cth)
                         : DK1 * d * std::pow(V, 1.0 + Cthm * R) / std::pow(W, cth - Cthm * R);
    }
    if (std::isnan(value)) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Error computing Nasgro4::DKThreshold"));
        return 0.0;
    }
    return value;
}

double Nasgro4::Threshold(double R, double crackLength) const
{
    double f = 0.0, A0 = 0.0;
    ClosureTerm(R, alphath, ratioth, f, A0);
    return DKThreshold(R, crackLength, f, A0);
}

double Nasgro4::FractureToughness() const { return Toughness(kcOption, K1e, K1c, Ak, Bk, YS, thickness); }

double Nasgro4::EffectiveKc() const
{
    const double Kc = FractureToughness();
    return (Kcut > 0.0 && Kc > Kcut) ? Kcut : Kc;
}

double Nasgro4::dadN(double dK, double R, double crackLength)
{
    if (n < 0.0) throw InvalidParameters();
    if (dK < 0.0) return 0.0;
    if (R > 0.99) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Error computing dadN for Nasgro4 model"));
        KTools::Logger::Instance().Warning("%s", KTools::Translate("R is greater than 0.99"));
        throw InvalidInput();
    }
    const double Kmax = dK / (1.0 - R);
    if (R > -0.25 && !tearingLatch) {
        // Tests the relative change of Kmax per unit of crack length, using the mean of both
        // points. From 30 at length 1.0 to 20 at 1.2 gives -50 * 0.04 = -2, which latches; 28
        // instead of 20 gives about -0.34, which does not. Once latched, no further points are
        // stored.
        if (previousStored &&
            ((Kmax - previousKmax) / (crackLength - previousLength)) * (2.0 / (previousKmax + Kmax)) <= -1.0)
            tearingLatch = true;
        previousKmax = Kmax;
        previousLength = crackLength;
        previousStored = true;
    }
    // Must follow the latch update, so that a latch set by this call already acts on its
    // threshold.
    const double dKth = Threshold(R, crackLength);
    if (dK < dKth) return 0.0;
    // At Kmax equal to the effective Kc the denominator may vanish: unstable, not infinite.
    if (Kmax >= EffectiveKc()) throw UnstableGrowth();
    double f = 0.0, A0 = 0.0;
    const double U = ClosureTerm(R, alpha, ratio, f, A0);
    // Kcut lowers only the limit tested above. The effective value never exceeds this Kc, so 1 -
    // Kmax / Kc stays positive.
    const double Kc = FractureToughness();
    return C * std::pow(U * dK, n) * std::pow(1.0 - dKth / dK, p) / std::pow(1.0 - Kmax / Kc, q);
}

void Nasgro4::ConvertUnits(int fromUnits, int toUnits)
{
    const Units from(static_cast<std::uint32_t>(fromUnits)), to(static_cast<std::uint32_t>(toUnits));
    K1e = from.ConvertSif(K1e, to);
    K1c = from.ConvertSif(K1c, to);
    DK1 = from.ConvertSif(DK1, to);
    DK1f = from.ConvertSif(DK1f, to);
    // The units of C depend on n, because dK enters the rate raised to that power.
    C = from.ConvertSifCoefficient(C, to, n);
    // The stored copy has to be refreshed after K1e and K1c have changed.
    effectiveKc = EffectiveKc();
}

KTools::List<double> Nasgro4::ToParamRow() const
{
    // Positions 0 to 26 must match the indices that the row constructor reads.
    return {UTS,  YS,   K1e,  K1c,   Ak,      Bk,      a0,   KthRatio, C,    n,
            p,    q,    DK1,  Cth,   Cthm,    alpha,   ratio, alphath, ratioth, Fthp,
            Fthm, DK1f, static_cast<double>(kcOption), static_cast<double>(cthOption),
            static_cast<double>(fanOption), suppressClosure ? 1.0 : 0.0, thickness, 1.0, -1.0};
}
