/*
 * Converts the feature and planar angles from degrees to supplement cosines, storing both together
 * so they agree.
 */
#include "msh3d/region/faces/topo_recon_options.hpp"

#include <cmath>

namespace Msh3D {

double TopoReconOptions::SupplementCos(double degrees)
{
    return std::cos(kPi - degrees * kPi / 180.0);
}

void TopoReconOptions::SetFeatureAngle(double degrees)
{
    featureAngle = degrees;
    featureCos = SupplementCos(degrees);
    // 150 with margin 10 gives cos(40 degrees), about 0.766; a later change to angleMargin takes
    // effect only after another call.
    featureMarginCos = SupplementCos(degrees - angleMargin);
}

void TopoReconOptions::SetPlanarAngle(double degrees)
{
    planarAngle = degrees;
    planarCos = SupplementCos(degrees);
}

}  // namespace Msh3D
