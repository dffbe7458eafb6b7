#pragma once
// FlawFront: the front fitter record of one growth step. It holds the geometry fronts (the
// flaw's crack fronts as chains of cubic Bezier segments, standing for the old front as a
// smooth curve) and, per crack front of the last crack step, the old points, their axes, the
// raw extended new points, extensions, kink angles and positions, and the fitted results.
//
// Front fitting reports failure by returned flags and logs translated warnings; it throws
// nothing. Per-front lists are indexed by the front's position in the last crack step; kink
// angles are in radians, lengths in model units.
#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/base/basis.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/poly_fit.hpp"
#include "ktools/spatial/geo_search_tree.hpp"
#include "records/history/fit_front_params.hpp"

class CrackGrowth;

class FlawFront {
public:
    using Vec3D = KTools::Vec3D;
    using Basis = KTools::Basis;
    using Points = KTools::List<Vec3D>;
    using FitList = KTools::List<FitFrontParams::FitData>;
    using PointType = KTools::GeoSearchTree::PointType;

    /// The verdict of the fit check on one fitted front.
    enum FitStatus : int {
        FIT_OK = 0,             ///< nothing to correct
        ENDS_INSIDE = 1,        ///< an end of an open front lies inside the model, not on its surface
        SPANS_SURFACE = 2,      ///< front or template crosses the model surface in the middle part
        NEAR_SURFACE = 3,       ///< front or template comes close to the surface in the middle part
        END_SPANS_SURFACE = 4,  ///< as SPANS_SURFACE, near an end of the front
        END_NEAR_SURFACE = 5,   ///< as NEAR_SURFACE, near an end of the front
        PARTLY_OUTSIDE = 6,     ///< the front lies partly outside the model
        EXCESSIVE_KINK = 7,     ///< too many fitted points turn further than the kink limit
    };

    // --- Record (construction, geometry queries) ----------------------------------------

    /// Empty record: no fronts; filled through the matching entry points.
    FlawFront();
    /// From the flaw geometry (per geometry front: the start point of its first segment and
    /// the end point of every segment, the surface normals there, the segments) and the
    /// crack-growth record whose last crack step gives the fronts.
    FlawFront(const KTools::List<Points>& geomPoints, const KTools::List<Points>& geomNormals,
              const KTools::List<KTools::List<FrontGeomSegment>>& frontSegments, const CrackGrowth& growth);

    /// Recomputes segment normals, segment lengths, front lengths and closed flags.
    void PrepareGeomFronts();
    /// The nearest point on the geometry fronts: frontIndex -1 searches all fronts, any other
    /// value only that one, and receives the front found (-1 when there is none).
    void ClosestGeomPoint(const Vec3D& point, int& frontIndex, int& segmentIndex, double& distance,
                          Vec3D& closest) const;
    /// e1 = unit(tangent x n), e2 = n (segment normal), e3 = tangent at the nearest geometry point.
    Basis LocalAxesAt(const Vec3D& point) const;
    /// Lends the model-surface search tree (not owned).
    void SetSurfaceTree(KTools::GeoSearchTree* tree) { surfaceTree = tree; }
    /// Class of a point against the model surface (1 inside, 2 on, 3 outside); outside
    /// without a surface tree.
    int Classify(const Vec3D& point, double tolerance) const;

    // --- Matching old and new fronts ------------------------------------------------------

    bool SetOldAndNewFronts(const KTools::Dict<int, Points>& oldDict, const KTools::Dict<int, Points>& newDict);
    bool SetNewFrontsFromDict(const KTools::Dict<int, Points>& newDict);
    bool SetFronts(const KTools::List<Points>& oldLists, const KTools::List<Points>& newLists);
    bool SetNewFronts(const KTools::List<Points>& newLists);
    /// Projects the new points onto the geometry fronts: old points, extensions, axes, kink
    /// angles, positions (cumulative chords). Always true.
    bool MatchNewFronts();
    /// Fills the per-front lists from the last crack step of `growth`. A front without old
    /// points gets geometry front -1, and the fitting driver fails it.
    void LoadStepFronts(const CrackGrowth& growth);
    /// Extensions and axes of the stored fitted front f, with threshold x.
    void ComputeFitExtensions(int f, double x);
    void RecomputeFitExtensions();
    void FitExtensionProfiles();
    void FitKinkAngleProfiles();

    // --- End extrapolation and crossing checks ---------------------------------------------

    /// Extends the first end of `points` along the line of its first three points until it
    /// lies outside the model; `reached` gets the extrapolation used. With `allowInsert`
    /// false the new end point always replaces the old one. True when a point was inserted.
    bool ExtrapolateFrontStart(Points& points, const FitFrontParams::FitData& entry, double& reached,
                               bool adjust = true, bool allowInsert = true);
    /// The same for the last end (an end extrapolation of 0 starts at the last point).
    bool ExtrapolateFrontEnd(Points& points, const FitFrontParams::FitData& entry, double& reached,
                             bool adjust = true, bool allowInsert = true);
    /// Marches along the line through `threePoints` from parameter t by `step` until outside.
    /// True: insert `out` as an extra end point; false: `out` replaces the end point.
    bool ExtrapolateToSurface(const Points& threePoints, double& t, double step, Vec3D& out, bool adjust);
    /// -1 no crossing, 0 near the first end, 1 near the last end.
    int FindEndCrossing(int m, const Points& newPts, const Points& oldPts, double tol) const;
    static bool SegmentsCross(const Points& newEnd, const Points& oldEnd, const Points& flawEnd);
    static bool SegmentsIntersect(const Vec3D& p1, const Vec3D& p2, const Vec3D& q1, const Vec3D& q2);

    // --- Closed, kink-extension, fixed-order and no-fit fits --------------------------------

    bool FitClosedFront(int m, Points& R, Points& Q, KTools::List<double>& S);
    double CheckClosedFit(int m);
    bool FitKinkExtensionPoly(int m, FitList& fitParams, Points& R, Points& Q, KTools::List<double>& S);
    bool FitFixedOrderPoly(int m, FitList& fitParams, Points& R, Points& Q, KTools::List<double>& S);
    double CheckFixedOrderFit(int m, int order, int discardStart, int discardEnd);
    bool FitNoSmoothing(int m, FitList& fitParams, Points& R, Points& Q, KTools::List<double>& S);
    void ProjectToOldFront(int m, Points& newPts, Points& oldPts, double tol);
    void StoreFitResult(int m, const Points& R, const Points& Q, const KTools::List<double>& S);
    /// Inserts the midpoint (with the mean extension) into every gap above 1.95 median spacings.
    static void FillFitGaps(Points& points, KTools::List<double>& extensions);
    /// Evens the spacing of the first (atEnd false) or last five points along a spline.
    static void EvenEndSpacing(Points& points, bool atEnd);

    // --- Fitting driver ----------------------------------------------------------------------

    /// Fits every front; true when fitting failed. One output element per front.
    bool FitFrontPoints(FitList& fitParams, const KTools::List<bool>& closedFronts,
                        KTools::List<Points>& outNewPoints, KTools::List<Points>& outOldPoints,
                        KTools::List<KTools::List<double>>& outExtensions, bool autoAdjustArg);
    void ResetFixedOrderFit(FitList& fitParams, int m);
    void SetDiscard(FitList& fitParams, int m, int end, int count);
    void SwitchToMovingPoly(FitList& fitParams, int m, int extraDiscard, int order, int range);
    void AdaptPartialFit(FitList& fitParams, int m, double tol);
    void ForcePartialFit(FitList& fitParams, int m, double tol);
    void ClearPartialFit(FitList& fitParams, int m);
    /// (kind, length) runs: kind 1 for extensions at most tol, 0 for larger ones.
    static KTools::List<KTools::Pair<int, int>> SplitExtensionRuns(const KTools::List<double>& extensions, double tol);

    // --- Fit checks and model-surface queries -----------------------------------------------

    void CountOutsideEndPoints(const KTools::List<Points>& fronts, const KTools::List<double>& radii,
                               KTools::List<KTools::Pair<int, int>>& pairs) const;
    void NearSurfacePoints(const Points& front, double tol, KTools::List<PointType>& classes,
                           KTools::List<double>& distances, KTools::List<int>& indices, bool closed) const;
    static void SurfaceCrossingFlags(const KTools::List<PointType>& classes, bool& crossOut, bool& crossIn);
    PointType ClassifyAgainstSurface(const Vec3D& point, double tol) const;
    static void NearestNearSurfaceIndex(const KTools::List<double>& distances, const KTools::List<int>& indices,
                                        double tol, int& index);
    static int CountOutsideBeyond(const KTools::List<PointType>& classes, const KTools::List<double>& distances,
                                  double tol);
    static void FarthestNotInsideIndex(const KTools::List<PointType>& classes, const KTools::List<double>& distances,
                                       const KTools::List<int>& indices, int& index);
    bool MostlyOutside(const Points& front) const;
    bool EndCrossInside(const Points& front, const KTools::List<Basis>& axes, double r) const;
    bool EndsNotInside(const Points& front, double tol) const;
    double MeanExtension(int m) const;
    void ScaleFitExtensions(double factor, KTools::List<Points>& outNew, KTools::List<KTools::List<double>>& outExt);
    void ReextrapolateFitEnds(FitList& fitParams, KTools::List<Points>& outNew);
    /// Projects every front onto the plane of the geometry front of the same index; a front
    /// beyond the geometry fronts stays unprojected, with a warning.
    void ProjectOntoFlawFrontPlanes(KTools::List<Points>& fronts) const;

    // --- Planar fit check, projection and profile plots ------------------------------------

    /// True when no fitted front turns out of the crack plane by more than about one degree.
    bool CheckPlanarFit();
    /// The fitted old points of front f projected onto its fitted new front; false when the
    /// new front is shorter than the old one or a middle point has no foot.
    bool ProjectOldOntoNewFit(int f, Points& out) const;
    /// The (position, extension) points of front f and its fitted profile curve, with the
    /// fit's order and correlation; a change of the three profile settings refits every front.
    void ExtensionProfilePlot(int f, KTools::List<KTools::UPair<double>>& data,
                              KTools::List<KTools::UPair<double>>& curve, int& order, double& correlation,
                              int optionA, int optionB, int maxOrder);
    /// The same for the kink angle (radians).
    void KinkAngleProfilePlot(int f, KTools::List<KTools::UPair<double>>& data,
                              KTools::List<KTools::UPair<double>>& curve, int& order, double& correlation,
                              int optionA, int optionB, int maxOrder);

    /// One front's profile as the EXTENSION and KINK_ANGLE files and the profile plots take it:
    /// the raw (position, value) pairs; the samples of the fit, from -0.05 by repeated addition
    /// of 1.1 / (raw pairs) while at most 1.05 (empty without a fit); the order the fit kept and
    /// its correlation coefficient.
    struct ProfileData {
        KTools::List<KTools::UPair<double>> raw;
        KTools::List<KTools::UPair<double>> fit;
        int order = -1;
        double correlation = 0.0;
    };
    /// The extension profile of front f, fitted without `ignoreFirst` and `ignoreLast` points
    /// at its ends with a polynomial of order at most `maxOrder` (-1: no fit; the order is then
    /// -1 and the correlation 0). A change of the three settings refits every front.
    ProfileData ExtensionData(int f, int ignoreFirst, int ignoreLast, int maxOrder);
    /// The same for the kink angle (radians).
    ProfileData KinkAngleData(int f, int ignoreFirst, int ignoreLast, int maxOrder);

    // --- Members ---------------------------------------------------------------------------

    KTools::List<Points> geomFrontPoints;
    KTools::List<Points> geomFrontNormals;
    KTools::List<KTools::List<FrontGeomSegment>> geomFrontSegments;
    KTools::List<Points> geomSegmentNormals;
    KTools::List<bool> geomFrontClosed;
    KTools::List<double> geomFrontLength;
    KTools::List<KTools::List<double>> geomSegmentLengths;
    KTools::List<int> geomFrontIndex;
    KTools::List<Points> oldPoints;
    KTools::List<KTools::List<Basis>> oldAxes;
    KTools::List<Points> newPoints;
    KTools::List<KTools::List<double>> extensions;
    KTools::List<Points> fitOldPoints;
    KTools::List<Points> fitNewPoints;
    KTools::List<KTools::List<double>> fitExtensions;
    KTools::List<KTools::List<Basis>> fitAxes;
    KTools::List<KTools::List<double>> normPositions;
    KTools::List<KTools::List<double>> kinkAngles;
    KTools::List<KTools::XYPolyFit> kinkAngleFits;
    KTools::List<KTools::XYPolyFit> extensionFits;
    int profileOptionA = 0;
    int profileOptionB = 0;
    int profileMaxOrder = 3;
    double pointSpacing = 1e-8;
    KTools::GeoSearchTree* surfaceTree = nullptr;  ///< the model surface; not owned
    bool autoAdjust = true;
    KTools::List<bool> unchangedFronts;
    double refLength = 0.0;
    double templateRadius = 0.0;
    bool partialNoticeShown = false;

private:
    void ProfilePlot(int f, bool kink, KTools::List<KTools::UPair<double>>& data,
                     KTools::List<KTools::UPair<double>>& curve, int& order, double& correlation, int optionA,
                     int optionB, int maxOrder);
    ProfileData ProfileSamples(int f, bool kink, int ignoreFirst, int ignoreLast, int maxOrder);
    void FitProfiles(const KTools::List<KTools::List<double>>& values, KTools::List<KTools::XYPolyFit>& fits) const;
    void EnsureFitFront(int m);
};

/// Logs a translated warning through the process logger.
void FrontFitWarning(const char* text);
