#pragma once
// FrettingNucleationRuiz: the Ruiz fretting damage parameter, the tangential stress along the
// slip direction times the contact shear stress times the slip amplitude. No critical plane; the
// frame's slip axis can be turned about the global y axis by a fixed angle ("rotate", degrees).
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

class FrettingNucleationRuiz : public FrettingNucleationLife {
public:
    /// Reads "a", "b", "c", "d", "scale" and "rotate".
    FrettingNucleationRuiz(const KTools::Dict<KTools::String, double>& params, int averagingMode);

    bool Compute() override;
    void PrintParameters(std::ostream& out) const override;
    void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const override;

    /// K = s tau delta with s the maximum-case 11 stress when s > 0, else tau delta; angle 0.
    double LocationParameter(const LocationValues& values, double& planeAngle) const override;
    /// With `rotate` not 0: e1 turned by `rotate` degrees about the global y axis and
    /// normalised, e2 kept, e3 = e1 x e2 normalised.
    void RotateFrame(Basis& frame) const override;

    double rotate = 0.0;
    double Ruiz_max = 0.0;
};

}  // namespace Fretting
