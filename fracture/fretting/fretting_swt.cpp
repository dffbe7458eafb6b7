/*
 * Searches a fan of planes for the largest product of normal strain amplitude and peak normal
 * stress, and supplies it as the parameter that the location sweeps rank. In both models the
 * constructor fills the constants, Compute states in a SweepModel which inputs are needed and
 * hands over to ComputeBySweeps, and the sweeps call back LocationParameter for each location. The
 * sweeps write the running maximum straight into the model's own member through a pointer, so
 * PrintResults reports what the last Compute left there. The second model differs by requesting
 * slip and shear and scaling the product with a damage factor.
 */
#include "fracture/fretting/fretting_swt.hpp"

#include <algorithm>
#include <cmath>

namespace Fretting {

namespace {

// 72 steps of 5 degrees cover the full circle. The formulas depend on twice the angle, so planes
// 36 to 71 repeat planes 0 to 35 up to rounding.
constexpr int kPlanes = 72;
constexpr double kPlaneStep = 0.08726646259971647;  // 5 degrees

// The normal component on the plane at angle theta of the in-plane tensor (11, 22, 12) as the
// model takes it: (t11 - t22) / 2 cos 2theta + (t11 + t22) / 2 + t12 sin 2theta.
double Normal(const KTools::ColTensor& t, double cos2, double sin2)
{
    // Index 3 holds the 12 component. For t11 = 100 and the rest 0, the result is 100 at 0
    // degrees, 50 at 45 and 0 at 90.
    return (t[0] - t[1]) / 2.0 * cos2 + (t[0] + t[1]) / 2.0 + t[3] * sin2;
}

void PrintMaterial(std::ostream& out, double E, double sf, double ef, double B, double C)
{
    out << "E: " << E << std::endl;
    out << "Sf: " << sf << std::endl;
    out << "Ef: " << ef << std::endl;
    out << "bp: " << B << std::endl;
    out << "cp: " << C << std::endl;
}

}  // namespace

double SwtParameter(const FrettingNucleationLife::LocationValues& values, double factor, double& planeAngle)
{
    double best = 0.0;
    planeAngle = 0.0;
    for (int i = 0; i < kPlanes; ++i) {
        const double theta = i * kPlaneStep;
        const double cos2 = std::cos(2.0 * theta);
        const double sin2 = std::sin(2.0 * theta);
        // The absolute difference here and the larger stress below make the result independent of
        // which load case is called maximum.
        const double strainAmplitude =
            std::fabs(Normal(values.max_strain, cos2, sin2) - Normal(values.min_strain, cos2, sin2)) / 2.0;
        const double stress = std::max(Normal(values.max_stress, cos2, sin2), Normal(values.min_stress, cos2, sin2));
        const double value = strainAmplitude * stress * factor;
        // A plane whose peak normal stress is compressive gives a negative product and is never
        // chosen. With strains of 0.004 and 0 and a peak stress of 300, plane 0 gives 0.002 x 300
        // = 0.6 at factor 1.
        if (value > best) {
            best = value;
            planeAngle = theta;
        }
    }
    return std::isnan(best) ? 0.0 : best;
}

// ---------------------------------------------------------------------------------------------

FrettingNucleationSWT::FrettingNucleationSWT(const KTools::Dict<KTools::String, double>& params, int averagingMode)
{
    // Keys and targets are matched by position, so a new constant needs an entry at the same place
    // in both arrays and a higher count in the call.
    const char* const keys[] = {"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "scale"};
    double* const targets[] = {&a, &b, &c, &d, &E, &sf, &ef, &B, &C, &scale};
    ReadParameters(params, keys, targets, 10);
    averaging = averagingMode;
}

bool FrettingNucleationSWT::Compute()
{
    SweepModel model;
    // Without this request the sweeps would not read strains, and the amplitude could not be
    // formed.
    model.strains = true;
    model.running_max = &swt_max;
    return ComputeBySweeps(model);
}

double FrettingNucleationSWT::LocationParameter(const LocationValues& values, double& planeAngle) const
{
    return SwtParameter(values, 1.0, planeAngle);
}

void FrettingNucleationSWT::PrintParameters(std::ostream& out) const
{
    out << "SWT fretting model parameters:" << std::endl;
    PrintMaterial(out, E, sf, ef, B, C);
}

void FrettingNucleationSWT::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    FrettingNucleationLife::PrintResults(out, firstTitle, secondTitle);
    out << "minimum number of cycles : " << min_cycles << " for swt_max: " << swt_max << " at node: " << crit_id
        << " with angle: " << crit_angle << " degrees" << std::endl;
}

// ---------------------------------------------------------------------------------------------

FrettingNucleationMSwt::FrettingNucleationMSwt(const KTools::Dict<KTools::String, double>& params, int averagingMode)
{
    const char* const keys[] = {"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n",
                                "scale"};
    double* const targets[] = {&a, &b, &c, &d, &E, &sf, &ef, &B, &C, &td_th, &td_C, &td_m, &td_n, &scale};
    ReadParameters(params, keys, targets, 14);
    averaging = averagingMode;
}

bool FrettingNucleationMSwt::Compute()
{
    SweepModel model;
    model.strains = true;
    model.slip_and_shear = true;
    model.running_max = &modified_swt_max;
    return ComputeBySweeps(model);
}

double FrettingNucleationMSwt::DamageFactor(double shear, double slip) const
{
    const double work = shear * slip;
    // Written as a negated conjunction so that NaN inputs also return 0. It also keeps the base of
    // the second power positive. With td_th = 10, a shear of 50 and a slip of 0.1 give work 5 and
    // bases 6 and 0.5; a slip of 0.2 gives work 10 and returns 0.
    if (!(shear > 0.0 && slip > 0.0 && 1.0 - work / td_th > 0.0)) return 0.0;
    return td_C * std::pow(1.0 + work, td_m) * std::pow(1.0 - work / td_th, td_n);
}

double FrettingNucleationMSwt::LocationParameter(const LocationValues& values, double& planeAngle) const
{
    // A damage factor of 0 makes the product 0 on every plane, so the location gets parameter 0,
    // angle 0 and the run-out life.
    return SwtParameter(values, DamageFactor(values.shear, values.slip), planeAngle);
}

void FrettingNucleationMSwt::PrintParameters(std::ostream& out) const
{
    out << "mSWT fretting model parameters:" << std::endl;
    PrintMaterial(out, E, sf, ef, B, C);
    out << "td_thresh: " << td_th << std::endl;
    out << "td_C: " << td_C << std::endl;
    out << "td_m: " << td_m << std::endl;
    out << "td_n: " << td_n << std::endl;
}

void FrettingNucleationMSwt::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    FrettingNucleationLife::PrintResults(out, firstTitle, secondTitle);
    out << "minimum number of cycles : " << min_cycles << " for modified_swt_max: " << modified_swt_max
        << " at node: " << crit_id << " with angle: " << crit_angle << " degrees" << std::endl;
}

}  // namespace Fretting
