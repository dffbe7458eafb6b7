#pragma once
// Conversions between the three local axes of a crack-front point (FrontPoint::Axes: local X,
// Y, Z) and the Basis of the front fitting (e1 growth direction, e2 surface normal, e3 tangent).
#include "ktools/base/basis.hpp"
#include "ktools/base/vec.hpp"

using Basis = KTools::Basis;

inline Basis BasisFromAxes(const KTools::Vec3D (&axes)[3])
{
    return Basis{axes[0], axes[1], axes[2]};
}

inline void AxesFromBasis(const Basis& basis, KTools::Vec3D (&axes)[3])
{
    axes[0] = basis.e1;
    axes[1] = basis.e2;
    axes[2] = basis.e3;
}
