#pragma once
// The inputs of the Define Plane dialog and the plane they define for a PLANE path. The path
// panel keeps one PlaneDefinition for its life, so the dialog reopens with the last inputs.
// Toolkit-free: the dialog page copies its controls' values in and out of this record.
#include "ktools/base/vec.hpp"

class CrackGrowth;

struct PlaneDefinition {
    enum Mode : int {
        kFrontPoints = 0,     ///< "Define Using Crack Front Points"
        kNormalAndPoint = 1,  ///< "Define Using Normal and Point"
        kThreePoints = 2,     ///< "Define Using Three Points"
    };

    int mode = kFrontPoints;
    bool startPointDefined = false;  ///< the path starts at a crack start point
    int startChoice = 0;             ///< 0 a position on the start front, 1 the crack start point
    double firstPosition = 0.5;      ///< normalised position on the start front
    int startStep = -1;              ///< negative: step 0
    int startFront = 0;
    double lastPosition = 0.5;       ///< normalised position on the final front
    int finalStep = -1;              ///< negative: the last step of the history
    int finalFront = 0;
    double inclination = 0.0;        ///< degrees, about the line from the start to the end point
    KTools::Vec3D normal{1.0, 0.0, 0.0};
    KTools::Vec3D point;
    KTools::Vec3D point1;
    KTools::Vec3D point2{1.0, 0.0, 0.0};
    KTools::Vec3D point3{0.0, 1.0, 0.0};

    bool operator==(const PlaneDefinition&) const = default;
};

/// The plane n . p + D = 0 through `point`; `colinear` when three points admit no plane.
struct PlaneResult {
    bool colinear = false;
    KTools::Vec3D normal;
    KTools::Vec3D point;
    double D = 0.0;
};

/// The sine below which two directions of the three-point mode count as one line.
inline constexpr double kColinearSine = 0.0001;

/// The plane of the definition. Mode 1: the unit normal and the point. Mode 2: the normal of
/// (point 1 - point 2) x (point 3 - point 2) through point 2, or `colinear`. Mode 0: the plane
/// through the start point S and the end point E on the fronts (or the crack start point for
/// start choice 1), perpendicular to the crack plane of normal `crackNormal` and turned by the
/// inclination (degrees, converted with pi/180) about S-E, through S. A zero normal stays zero.
PlaneResult PlaneFromDefinition(const PlaneDefinition& def, const CrackGrowth& history,
                                const KTools::Vec3D& crackStartPoint, const KTools::Vec3D& crackNormal);
