/*
 * Supplies the Ruiz parameter, the turned slip frame and the report, while the base class does the
 * sweeps over the model. Compute passes the sweep options on and yields the base's result. The
 * constructor must have read the constants first.
 */
#include "fracture/fretting/fretting_ruiz.hpp"

#include <cmath>

namespace Fretting {

FrettingNucleationRuiz::FrettingNucleationRuiz(const KTools::Dict<KTools::String, double>& params, int averagingMode)
{
    const char* const keys[] = {"a", "b", "c", "d", "scale", "rotate"};
    double* const targets[] = {&a, &b, &c, &d, &scale, &rotate};
    ReadParameters(params, keys, targets, 6);
    averaging = averagingMode;
}

bool FrettingNucleationRuiz::Compute()
{
    SweepModel model;
    model.slip_and_shear = true;
    model.plane_angle = false;
    model.crit_opposite_node = true;
    // Points at the member that PrintResults writes out.
    model.running_max = &Ruiz_max;
    return ComputeBySweeps(model);
}

double FrettingNucleationRuiz::LocationParameter(const LocationValues& values, double& planeAngle) const
{
    planeAngle = 0.0;
    // With shear 50 and slip 0.01, a stress of 100 gives 50, while -100 gives 0.5.
    const double s = values.max_stress[0];
    // A compressive tangential stress drops out of the product instead of reversing its sign.
    const double k = s > 0.0 ? s * values.shear * values.slip : values.shear * values.slip;
    return std::isnan(k) ? 0.0 : k;
}

void FrettingNucleationRuiz::RotateFrame(Basis& frame) const
{
    if (rotate == 0.0) return;  // a value that is not a number turns the frame (to NaN)
    const double phi = rotate * std::acos(-1.0) / 180.0;
    const KTools::Vec3D e1 = frame.e1;
    // For e1 = (1, 0, 0) and 90 degrees this gives (0, 0, 1).
    frame.e1 = KTools::Vec3D(std::cos(phi) * e1.x - std::sin(phi) * e1.z, e1.y,
                             std::cos(phi) * e1.z + std::sin(phi) * e1.x)
                   .Normalized();
    // Must follow the turn, since it uses the new e1.
    frame.e3 = frame.e1.Cross(frame.e2).Normalized();
}

void FrettingNucleationRuiz::PrintParameters(std::ostream& out) const
{
    out << "RUIZ fretting model parameters:" << std::endl;
}

void FrettingNucleationRuiz::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    FrettingNucleationLife::PrintResults(out, firstTitle, secondTitle);
    out << "minimum number of cycles : " << min_cycles << " for Ruiz_max: " << Ruiz_max << " at node: " << crit_id
        << std::endl;
}

}  // namespace Fretting
