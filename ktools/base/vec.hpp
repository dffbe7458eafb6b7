#pragma once
// The plain value records that the rest of the system keeps in lists, pairs and dictionaries:
// 2-, 3- and 4-component double vectors (points and directions are Vec3D), the symmetric and
// full 3 x 3 result tensors, the result-set identifier, a file-name record and the 6 x 6
// compliance matrix. No virtual functions, no base classes; copies are member by member.
// Every default zero-fills its numbers so that fresh list slots hold zero vectors.
#include <cmath>
#include <ostream>

#include "ktools/base/string.hpp"

namespace KTools {

/// A point or direction in a plane.
struct Vec2D {
    double x = 0.0;
    double y = 0.0;

    Vec2D() = default;
    Vec2D(double xValue, double yValue) : x(xValue), y(yValue) {}

    Vec2D& operator+=(const Vec2D& b) { x += b.x; y += b.y; return *this; }
    Vec2D& operator-=(const Vec2D& b) { x -= b.x; y -= b.y; return *this; }
    Vec2D& operator*=(double s) { x *= s; y *= s; return *this; }

    double Dot(const Vec2D& b) const { return x * b.x + y * b.y; }
    /// The z component of the cross product of the two vectors taken in the plane.
    double Cross(const Vec2D& b) const { return x * b.y - y * b.x; }
    double Length() const { return std::sqrt(x * x + y * y); }

    bool operator==(const Vec2D&) const = default;
};

inline Vec2D operator+(const Vec2D& a, const Vec2D& b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2D operator-(const Vec2D& a, const Vec2D& b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2D operator-(const Vec2D& a) { return {-a.x, -a.y}; }
inline Vec2D operator*(const Vec2D& a, double s) { return {a.x * s, a.y * s}; }
inline Vec2D operator*(double s, const Vec2D& a) { return {s * a.x, s * a.y}; }

/// A point or direction in space; model units.
struct Vec3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3D() = default;
    Vec3D(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    Vec3D& operator+=(const Vec3D& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vec3D& operator-=(const Vec3D& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vec3D& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }

    double Dot(const Vec3D& b) const { return x * b.x + y * b.y + z * b.z; }
    /// The cross product this x b.
    Vec3D Cross(const Vec3D& b) const { return Vec3D(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x); }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }

    /// The unit vector in this direction. Only an exactly zero length gives the zero vector:
    /// a NaN component spreads to every component rather than being hidden as "no direction".
    Vec3D Normalized() const
    {
        const double length = Length();
        if (length == 0.0) return Vec3D();
        return Vec3D(x / length, y / length, z / length);
    }

    bool operator==(const Vec3D&) const = default;
};

inline Vec3D operator+(const Vec3D& a, const Vec3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3D operator-(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3D operator-(const Vec3D& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3D operator*(const Vec3D& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3D operator*(double s, const Vec3D& a) { return {s * a.x, s * a.y, s * a.z}; }

/// "x y z" with the stream's own number formatting, single blanks, no line end.
inline std::ostream& operator<<(std::ostream& out, const Vec3D& v)
{
    return out << v.x << ' ' << v.y << ' ' << v.z;
}

/// Four doubles: a coloured point, a homogeneous point or a row of a four-column table.
struct Vec4D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    bool operator==(const Vec4D&) const = default;
};

/// A symmetric 3 x 3 tensor as a column of its six independent components. The component
/// order is the results store's business; this record only carries them.
struct ColTensor {
    double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }

    /// Read as the tensor (xx, yy, zz, xy, yz, xz): its principal values in descending order
    /// and the unit principal directions of the first, second and third, a right-handed triad
    /// (the third reversed when needed); equal values keep the order the rotations leave them.
    Vec3D PrincipalValues(Vec3D& first, Vec3D& second, Vec3D& third) const;

    bool operator==(const ColTensor&) const = default;
};

/// A full 3 x 3 tensor as nine doubles (zero when made, although no caller relies on it).
struct FullTensor {
    double v[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }

    bool operator==(const FullTensor&) const = default;
};

/// Identifies one result set of an analysis by two ints whose meaning the results readers fix;
/// a second of -1 is the default.
struct ResultsId {
    int first = 0;
    int second = -1;

    bool operator==(const ResultsId&) const = default;
};

/// A file name kept as a record of its own, so lists of names are typed.
struct FileName {
    String name;
};

/// A 6 x 6 matrix of doubles stored row by row: a compliance or a stiffness. Zero when made.
struct MatCompliance {
    double m[36] = {};

    double& operator()(int row, int col) { return m[row * 6 + col]; }
    double operator()(int row, int col) const { return m[row * 6 + col]; }

    bool operator==(const MatCompliance&) const = default;
};

/// The cross product a x b.
inline Vec3D Cross(const Vec3D& a, const Vec3D& b) { return a.Cross(b); }

}  // namespace KTools
