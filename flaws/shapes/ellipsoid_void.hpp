#pragma once
// The catalogue's ellipsoidal void: a fixed 32-vertex, 60-patch triangulation of the sphere
// (icosahedron and dodecahedron directions) stretched to the semi-axes, each patch following
// the ellipsoid through its corner normals. No front. Model units.
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"

class Ellipsoid : public ParametricFlaw {
public:
    /// dimensions = (a, b, c), the semi-axes along x, y and z.
    explicit Ellipsoid(const KTools::List<double>& dimensions);

    /// Replaces the surface. A semi-axis that is not positive leaves the flaw empty (the
    /// normals divide by the squared semi-axes).
    void Build() override;
};
