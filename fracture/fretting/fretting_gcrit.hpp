#pragma once
// FrettingNucleationGCrit: the critical-shear-stress fretting model. Its damage parameter is the
// shear stress amplitude on the critical plane, corrected for the ratio of the minimum to the
// maximum shear stress on that plane, over G: P = (1 - R)^m |t+| / G. Stresses only.
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

class FrettingNucleationGCrit : public FrettingNucleationLife {
public:
    /// Reads "a", "b", "c", "d", "G", "m" and "scale"; a missing key makes Compute fail.
    FrettingNucleationGCrit(const KTools::Dict<KTools::String, double>& params, int averagingMode);

    bool Compute() override;
    void PrintParameters(std::ostream& out) const override;
    void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const override;

    /// P of the maximum-case and minimum-case local stresses (components 11, 22, 12) over the
    /// planes at 0, 5, ..., 355 degrees; the plane is the first of largest shear amplitude.
    double LocationParameter(const LocationValues& values, double& planeAngle) const override;

    double G = 0.0;
    double m = 0.0;
    double gcrit_max = 0.0;  ///< the running and final maximum of the parameter
};

}  // namespace Fretting
