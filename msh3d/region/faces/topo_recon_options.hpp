#pragma once
// Msh3D::TopoReconOptions: the tuning block of the topology reconstruction (switches, angles and
// the cosines through which the angles are compared). The crack region owns one, the solid
// model keeps a copy and every reconstruction receives that copy whole.

namespace Msh3D {

struct TopoReconOptions {
    /// pi as every angle conversion of the reconstruction uses it (11 decimals, deliberately not
    /// the full double pi: the default cosines below are computed with it).
    static constexpr double kPi = 3.14159265359;

    /// cos(pi - degrees), the cosine of the supplement, with kPi.
    static double SupplementCos(double degrees);

    bool planarGrouping = false;     ///< run the planar-cluster pass
    bool recordForcedEdges = false;  ///< set by the driver: record crease edges in forcedEdges
    double planarAngle = 0.0;        ///< degrees; kept for the record (the pass reads planarCos)
    double planarCos = 0.0;          ///< cos(pi - planarAngle)
    int minPlanarFaces = 0;          ///< minimum face count of a planar cluster
    double featureAngle = 150.0;     ///< degrees, between neighbouring faces
    double sharpAngle = 120.0;       ///< degrees, the second, sharper angle
    double featureCos = 0.8660254037844214;     ///< cos(pi - featureAngle)
    double sharpCos = 0.49999999999994027;      ///< cos(pi - sharpAngle)
    double angleMargin = 10.0;                  ///< degrees below the feature angle
    double featureMarginCos = 0.7660444431189486;  ///< cos(pi - (featureAngle - angleMargin))

    /// Sets the feature angle and recomputes its two cosines (the margin one with the current
    /// angleMargin).
    void SetFeatureAngle(double degrees);
    /// Sets the planar angle and its cosine.
    void SetPlanarAngle(double degrees);
};

}  // namespace Msh3D
