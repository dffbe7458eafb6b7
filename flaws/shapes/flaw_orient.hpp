#pragma once
// FlawOrient: the user's placement of a flaw built in its own frame: up to three rotations in
// degrees about the global axes X, Y, Z (codes 0-2) or the local axes X', Y', Z' (codes 3-5), a
// global and a local translation, and a local coordinate system, turned into one rotation R and
// translation t so that a flaw point p goes to R p + t. A plain value; model units.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class FlawOrient {
public:
    /// A 3 x 3 matrix of doubles, row by row.
    struct Matrix3 {
        double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

        double operator()(int row, int col) const { return m[3 * row + col]; }
        Matrix3 operator*(const Matrix3& b) const;
        KTools::Vec3D operator*(const KTools::Vec3D& p) const;
    };
    /// The placement (R, t).
    struct Placement {
        Matrix3 rotation;
        KTools::Vec3D translation;
    };

    /// Degrees to radians with the 15-digit factor placements are defined with.
    static constexpr double kDegToRad = 0.0174532925199433;

    /// The rotation about the axis of `code` (0 or 3: x, 1 or 4: y, 2 or 5: z) by `degrees`.
    static Matrix3 AxisRotation(int code, double degrees);
    /// B with the columns local_x_axis, local_y_axis and their normalised cross product (zero
    /// when they are parallel); x and y are used as given.
    Matrix3 LocalAxesMatrix() const;
    /// R = G2 G1 G0 B L0 L1 L2 (absent rotations left out), t = R local_translation +
    /// translation + local_origin.
    Placement RotationMatrix() const;
    /// R p + t.
    KTools::Vec3D TransformPoint(const KTools::Vec3D& p) const;
    /// t.
    KTools::Vec3D Translation() const;
    /// p placed by the local system and the global rotations only, plus translation and
    /// local_origin (the orientation panel's axes).
    KTools::Vec3D GlobalFramePoint(const KTools::Vec3D& p) const;
    /// Code + 1 of each rotation whose angle is not 0, in entry order.
    KTools::List<int> RotationAxes() const;
    /// Each angle that is not 0, in entry order.
    KTools::List<double> RotationMags() const;

    int axis[3] = {0, 1, 2};
    double angle[3] = {0.0, 0.0, 0.0};
    KTools::Vec3D translation;
    KTools::Vec3D local_translation;
    KTools::Vec3D local_x_axis{1.0, 0.0, 0.0};
    KTools::Vec3D local_y_axis{0.0, 1.0, 0.0};
    KTools::Vec3D local_origin;
};
