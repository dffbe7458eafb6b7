#pragma once
// Local coordinate systems and load amplitudes of the FE model, held by value in the model's
// id-keyed tables.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A local coordinate system. A new one is the global Cartesian frame.
class FemModel::CoordSys {
public:
    int id = 0;
    String name;
    ValueDictPtr values;
    int type = 0;                       ///< 0 Cartesian; flags 1 cylindrical, 2 spherical, 4, 8
    Vec3D firstVector{1.0, 0.0, 0.0};   ///< Cartesian: local x axis
    Vec3D secondVector{0.0, 1.0, 0.0};  ///< Cartesian: local y axis
    Vec3D origin;
};

/// A load amplitude: a table of a load factor over time.
class FemModel::Amplitude {
public:
    int id = 0;
    String name;
    ValueDictPtr values;
};

}  // namespace KTools
