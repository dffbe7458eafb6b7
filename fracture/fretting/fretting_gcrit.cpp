/*
 * Rates a location by the shear stress on its critical plane, found by trying fixed plane angles,
 * and supplies that rating to the common life computation. The constructor stores the constants
 * and Compute hands the sweeps a pointer to this model's running maximum. LocationParameter works
 * from the two stress tensors and the constants alone and changes no member. The printing methods
 * wrap the base class's text.
 */
#include "fracture/fretting/fretting_gcrit.hpp"

#include <cmath>

namespace Fretting {

namespace {

// 72 steps of 5 degrees cover 0 to 355; the two constants must change together to keep the full
// turn.
constexpr int kPlanes = 72;
constexpr double kPlaneStep = 0.08726646259971647;  // 5 degrees

}  // namespace

FrettingNucleationGCrit::FrettingNucleationGCrit(const KTools::Dict<KTools::String, double>& params,
                                                 int averagingMode)
{
    const char* const keys[] = {"a", "b", "c", "d", "G", "m", "scale"};
    // Paired by position with the keys above, so both arrays need the same order and the count 7
    // must match them.
    double* const targets[] = {&a, &b, &c, &d, &G, &m, &scale};
    ReadParameters(params, keys, targets, 7);
    averaging = averagingMode;
}

bool FrettingNucleationGCrit::Compute()
{
    SweepModel model;
    model.running_max = &gcrit_max;
    return ComputeBySweeps(model);
}

double FrettingNucleationGCrit::LocationParameter(const LocationValues& values, double& planeAngle) const
{
    const KTools::ColTensor& up = values.max_stress;
    const KTools::ColTensor& down = values.min_stress;
    const double halfDiffUp = (up[0] - up[1]) / 2.0;
    const double halfDiffDown = (down[0] - down[1]) / 2.0;
    // Shear on the plane turned by theta. Pure tension of 100 has a half difference of 50, so at
    // 45 degrees the result is -50.
    const auto shear = [](double s12, double halfDiff, double theta) {
        return std::cos(2.0 * theta) * s12 - std::sin(2.0 * theta) * halfDiff;
    };
    double best = 0.0;
    planeAngle = 0.0;
    for (int i = 0; i < kPlanes; ++i) {
        const double theta = i * kPlaneStep;
        const double amplitude = std::fabs(shear(up[3], halfDiffUp, theta) - shear(down[3], halfDiffDown, theta)) / 2.0;
        // The strict comparison keeps the earlier plane on an exact tie, and angle 0 when no plane
        // has any amplitude.
        if (amplitude > best) {
            best = amplitude;
            planeAngle = theta;
        }
    }
    const double tUp = shear(up[3], halfDiffUp, planeAngle);
    const double tDown = shear(down[3], halfDiffDown, planeAngle);
    // Magnitudes give the size of the ratio and the next line its sign. Shears 40 and 10 give
    // 0.25, while 30 and -30 give -1.
    double ratio = std::fabs(tDown) / std::fabs(tUp);
    if ((tUp > 0.0 && tDown < 0.0) || (tUp < 0.0 && tDown > 0.0)) ratio = -ratio;
    double parameter = 0.0;
    // The guard keeps pow from a negative base, and a ratio of 1 or more leaves the parameter 0.
    // With m = 2, shears 40 and 10 give 0.75^2 x 40 / G = 22.5 / G. Two zero shears make the ratio
    // 0 / 0, which fails the comparison as well.
    if (1.0 - ratio > 0.0) parameter = std::pow(1.0 - ratio, m) * std::fabs(tUp) / G;
    return std::isnan(parameter) ? 0.0 : parameter;
}

void FrettingNucleationGCrit::PrintParameters(std::ostream& out) const
{
    out << "GCRIT fretting model parameters:" << std::endl;
    out << "G: " << G << std::endl;
    out << "m: " << m << std::endl;
}

void FrettingNucleationGCrit::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    FrettingNucleationLife::PrintResults(out, firstTitle, secondTitle);
    out << "minimum number of cycles : " << min_cycles << " for gcrit_max: " << gcrit_max << " at node: " << crit_id
        << std::endl;
}

}  // namespace Fretting
