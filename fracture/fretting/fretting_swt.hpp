#pragma once
// The Smith-Watson-Topper fretting models: FrettingNucleationSWT takes the largest product of the
// maximum normal stress and the normal strain amplitude over a set of planes;
// FrettingNucleationMSwt multiplies that product by a fretting damage factor of the contact shear
// stress and the slip amplitude. The material constants E, sf, ef, B and C are stored and printed;
// the life comes from the curve constants "a" to "d" only.
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

/// max over the planes at 0, 5, ..., 355 degrees of |en(E+) - en(E-)| / 2 x max(sn(S+), sn(S-))
/// times `factor`, the first plane of the largest positive value (0 and plane 0 when none is
/// positive); components 11, 22, 12, the strain's 12 as stored.
double SwtParameter(const FrettingNucleationLife::LocationValues& values, double factor, double& planeAngle);

class FrettingNucleationSWT : public FrettingNucleationLife {
public:
    /// Reads "a", "b", "c", "d", "E", "sf", "ef", "B", "C" and "scale".
    FrettingNucleationSWT(const KTools::Dict<KTools::String, double>& params, int averagingMode);

    bool Compute() override;
    void PrintParameters(std::ostream& out) const override;
    void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const override;
    double LocationParameter(const LocationValues& values, double& planeAngle) const override;

    double E = 0.0;
    double sf = 0.0;
    double ef = 0.0;
    double B = 0.0;
    double C = 0.0;
    double swt_max = 0.0;
};

class FrettingNucleationMSwt : public FrettingNucleationLife {
public:
    /// Reads "a", "b", "c", "d", "E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n" and
    /// "scale".
    FrettingNucleationMSwt(const KTools::Dict<KTools::String, double>& params, int averagingMode);

    bool Compute() override;
    void PrintParameters(std::ostream& out) const override;
    void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const override;
    double LocationParameter(const LocationValues& values, double& planeAngle) const override;

    /// td_C (1 + tau delta)^td_m (1 - tau delta / td_th)^td_n when tau and delta are positive
    /// and tau delta lies below td_th; 0 otherwise.
    double DamageFactor(double shear, double slip) const;

    double E = 0.0;
    double sf = 0.0;
    double ef = 0.0;
    double B = 0.0;
    double C = 0.0;
    double td_th = 0.0;
    double td_C = 0.0;
    double td_m = 0.0;
    double td_n = 0.0;
    double modified_swt_max = 0.0;
};

}  // namespace Fretting
