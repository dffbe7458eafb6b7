/*
 * Scales a nominal stress intensity range for the stress ratio R, by a power of 1 − R or through
 * Newman's crack-opening function. The models store no parameters: each call passes them in, and
 * EffectiveDK multiplies by Factor unless the Walker settings switch that off. R must stay below
 * 1, where 1 − R vanishes.
 */
#include "fracture/rates/growth_ratio_model.hpp"

#include <cmath>
#include <numbers>

#include "ktools/io/settings.hpp"

NewmanClosure::NewmanClosure(double alpha, double S)
{
    A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(std::numbers::pi * S / 2.0), 1.0 / alpha);
    A1 = (0.415 - 0.071 * alpha) * S;
    // The cubic reaches 1 with slope 1 at R = 1; A2 needs A3 first. A0 = 0.3, A1 = 0.1 give A3 =
    // -0.3, A2 = 0.9.
    A3 = 2.0 * A0 + A1 - 1.0;
    A2 = 1.0 - A0 - A1 - A3;
}

double NewmanClosure::Opening(double R, double c2) const
{
    if (R < 0.0) return A0 + c2 * A1 * R;
    return A0 + A1 * R + A2 * R * R + A3 * R * R * R;
}

std::unique_ptr<GrowthRatioModel> WalkerRatioModel::Clone() const { return std::make_unique<WalkerRatioModel>(*this); }

double WalkerRatioModel::Factor(double R, const KTools::List<double>& params) const
{
    // With m = 0.5, R = 0.75 gives 0.25^-0.5 = 2.
    const double m = R >= 0.0 ? params[0] : params[1];
    return std::pow(1.0 - R, m - 1.0);
}

double WalkerRatioModel::EffectiveDK(double dK, double R, const KTools::List<double>& params) const
{
    const KTools::Settings& s = KTools::Settings::Instance();
    bool biLinear = true;
    // The default -1 makes a missing key fail the test; the negated comparison also rejects NaN.
    for (const char* key : {"C1", "C2", "N1", "N2"})
        if (!(s.ReadReal("bi_lin_walker", key, -1.0) >= 0.0)) biLinear = false;
    if (biLinear) return dK;
    return dK * Factor(R, params);
}

bool WalkerRatioModel::BiLinearRateCorrects()
{
    // Given at all, whatever its value: the bilinear Walker exponents are then the settings'.
    const KTools::Settings::Section* section = KTools::Settings::Instance().FindSection("bi_lin_walker");
    return section != nullptr && section->Lookup("MN1") != nullptr;
}

std::unique_ptr<GrowthRatioModel> ClosureRatioModel::Clone() const { return std::make_unique<ClosureRatioModel>(*this); }

double ClosureRatioModel::Factor(double R, const KTools::List<double>& params) const
{
    const NewmanClosure closure(params[0], params[1]);
    return (1.0 - closure.Opening(R)) / (1.0 - R);
}

double ClosureRatioModel::EffectiveDK(double dK, double R, const KTools::List<double>& params) const
{
    return dK * Factor(R, params);
}
