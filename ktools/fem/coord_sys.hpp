#pragma once
// Local coordinate systems and load amplitudes of the FE model, held by value in the model's
// id-keyed tables (the model operations that add them are declared in fem_model.hpp). Angles are
// in degrees, vectors in model units, times in the analysis code's time.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A local coordinate system. A default one is the global Cartesian frame. Nodes, sections and
/// materials refer to it by id; the local axes at a point follow from the type and the vectors.
class FemModel::CoordSys {
public:
    /// Bits of `type`; 0 is Cartesian.
    enum TypeFlag : int {
        kCylindrical = 1,
        kSpherical = 2,
        kPolarLocalCoords = 4,   ///< local coordinates are given in polar form
        kKeepOutOfMerge = 8,     ///< never merged with an equal system
    };

    CoordSys() = default;
    /// A Cartesian system at the global origin whose axes are the first two columns of
    /// Rz(a) Rx(b) Ry(c) for angles (a, b, c) in degrees: a about z, then b about the rotated x
    /// axis, then c about the rotated y axis. The angles are kept unchanged as the named value
    /// "angles", which GetAngles answers before it looks at the vectors.
    CoordSys(int systemId, const String& systemName, const Vec3D& angles);

    /// The rotation angles (degrees, same order and meaning as the constructor's) of this
    /// system: the stored "angles" when there are any, else angles whose rotation reproduces
    /// the two axis vectors (normalised first). (0, 0, 0) when the vectors are no rotation's
    /// axes (for instance not perpendicular).
    Vec3D GetAngles() const;

    // ----- Local axes and coordinates (coord_sys_axes.cpp) -----

    /// The local unit axes at a global point, as the columns of a 3 x 3 matrix written row by
    /// row into axes (which is returned): a global vector is the matrix times the local
    /// components. Cylindrical: radial, circumferential, axial, the axis running from the first
    /// vector to the second (a point on the axis is first moved by 1 along the global axis most
    /// across it). Spherical: radial from the centre (first vector), then the unit of
    /// polar direction x radial, then their cross product. Cartesian: the two stored directions
    /// normalised and their cross product. A zero-length direction gives a zero column.
    double* AxesAt(const Vec3D& point, double axes[9]) const;
    /// Whether the system carries the named value "angles".
    bool HasAngles() const;
    /// The global point of a local one: AxesAt(local) times the local point (read as (r, theta
    /// in degrees, z) and made Cartesian first under kPolarLocalCoords) plus the origin.
    Vec3D LocalToGlobal(const Vec3D& local) const;
    // ----- End of local axes and coordinates -----

    int id = 0;
    String name;
    ValueDictPtr values;
    int type = 0;                       ///< TypeFlag bits
    Vec3D firstVector{1.0, 0.0, 0.0};   ///< Cartesian: local x axis; cylindrical: a point on the
                                        ///< axis; spherical: the centre
    Vec3D secondVector{0.0, 1.0, 0.0};  ///< Cartesian: local y axis; cylindrical: a second axis
                                        ///< point; spherical: a point on the polar axis
    Vec3D origin;                       ///< global coordinates
};

/// A load amplitude: a load factor over time, interpolated linearly between (time, value)
/// points given in ascending time. Remembers the interval of its last lookup so that a run of
/// increasing times walks the table once.
class FemModel::Amplitude {
public:
    Amplitude() = default;
    /// Copies everything but the lookup cache, which starts empty.
    Amplitude(const Amplitude& other);
    /// Copies id, name, points and values; the target keeps its own lookup cache.
    Amplitude& operator=(const Amplitude& other);
    Amplitude(Amplitude&& other) noexcept = default;
    Amplitude& operator=(Amplitude&& other) noexcept = default;
    ~Amplitude() = default;

    /// The value at time, linear within the first interval from the lookup's start that holds
    /// it (a time exactly at an inner point takes the interval that ends there). A time outside
    /// the table, or a table of fewer than two points, gives 1.0 and the warning "Could not find
    /// amplitude at time: %f"; the cache is then left alone.
    double ValueAt(double time);

    int id = 0;
    String name;
    ValueDictPtr values;
    List<UPair<double>> points;   ///< (time, value) in the order given
    double lastTime = -1.0;       ///< time of the last successful lookup
    int lastInterval = -1;        ///< interval found by it; -1: none yet

private:
    // The first interval from `start` on that holds time, or -1.
    int FindInterval(int start, double time) const;
};

}  // namespace KTools
