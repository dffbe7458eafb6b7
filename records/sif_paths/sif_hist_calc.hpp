#pragma once
// SifHistCalc: lays SIF paths through the successive crack fronts of a crack growth history and
// samples the fracture values along them. On every front of a chain of fronts (the front path)
// one position is chosen, the same normalised position (CONST_N), the point nearest to the
// previous path point (CLOSEST) or the crossing with a plane (PLANE), and the values of the two
// front points around it are interpolated there. Each way exists as entries (a SifPath) and as
// bare points (to draw the path). The computations on top of that (the front path from a
// FrontGraph, K smoothing along the fronts, least-squares refits of the path) serve the SIF
// history command, the path tables and the path plots.
//
// The calculator borrows its history (which must outlive it and every path sampled from it, as
// the entries' views point at its load-step maps) and only reads it. It owns its smoothed
// calculator together with the smoothed copy of the history that one reads. Model units.
//
// A per-results-step value that is not there (kNoValue) never enters an interpolation or a fit:
// a value interpolated from it is itself not there, and a fit leaves it out.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/minimize.hpp"
#include "ktools/numeric/space_poly_fit.hpp"
#include "records/fronts/crack_data_files.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

class CrackGrowth;
class FrontGraph;
class LoadStepMap;

// The crack data file readers are reached through this class too (SifHistCalc::ReadFrontDataFile).
class SifHistCalc : public CrackDataFiles {
public:
    /// The chain of fronts a path runs through, in path order: (step, front) pairs.
    using FrontPath = KTools::List<KTools::UPair<int>>;

    /// Samples `history` with the limits 0.1 .. 0.9 (CLOSEST) and 0.15 .. 0.85 (smoothing window).
    explicit SifHistCalc(CrackGrowth* history);
    /// No history yet (its owner sets `growth` before sampling); limits 0 .. 1 for both.
    SifHistCalc();
    SifHistCalc(const SifHistCalc&) = delete;
    SifHistCalc& operator=(const SifHistCalc&) = delete;
    virtual ~SifHistCalc();

    // --- Sampling ---------------------------------------------------------------------------

    /// The value flags (SifPath::ValueFlag bits) of paths of this history; 0 without one.
    int ValueFlags() const;
    /// Fills `entry` at parameter t between points i and j (= i + 1) of the front: each value
    /// kind only when both points carry it; `front` always.
    void InterpolateEntry(double t, int step, int front, int i, int j, SifPath::SifEntry& entry) const;
    /// The segment (points i and i + 1) whose normalised positions enclose x; 0 below the front,
    /// the last segment above it. The front must have points.
    int SegmentAt(double x, int step, int front) const;
    /// A segment crossing the plane normal . p + d = 0: of several, the one whose midpoint is
    /// nearest to `reference`; -1 for none.
    int PlaneCrossing(const KTools::Vec3D& normal, double d, int step, int front,
                      const KTools::Vec3D& reference) const;
    /// The first segment crossing the plane, or -1.
    int FirstPlaneCrossing(const KTools::Vec3D& normal, double d, int step, int front) const;

    /// Entries at normalised position x on every usable front.
    std::unique_ptr<SifPath> ConstNPath(double x, const FrontPath& frontPath) const;
    /// Entries starting at position x on the first front, then nearest to the previous entry,
    /// kept within minNDist .. maxNDist.
    std::unique_ptr<SifPath> ClosestPath(double x, const FrontPath& frontPath) const;
    /// Entries where the fronts cross the plane through `point` with normal `normal`.
    std::unique_ptr<SifPath> PlanePath(const KTools::Vec3D& normal, const KTools::Vec3D& point,
                                       const FrontPath& frontPath) const;

    /// The points of ConstNPath, coordinates only, on every front that has points.
    KTools::List<KTools::Vec3D> ConstNPoints(double x, const FrontPath& frontPath) const;
    /// The points of ClosestPath, coordinates only, within the given limits.
    KTools::List<KTools::Vec3D> ClosestPoints(double x, double minLimit, double maxLimit,
                                              const FrontPath& frontPath) const;
    /// The first crossing of every front with the plane normal . p + d = 0.
    KTools::List<KTools::Vec3D> PlanePoints(const KTools::Vec3D& normal, double d, const FrontPath& frontPath) const;

    // --- The SIF history computation --------------------------------------------------------

    /// The path the parameters describe, or null when the history has fewer than two steps or
    /// the path type is unknown. Sets this calculator's limits from the parameters; creates the
    /// smoothed calculator on the first call with K smoothing. `graph` may be null.
    std::unique_ptr<SifPath> Compute(const SifHistParams& p, const FrontGraph* graph);
    /// A copy of the history whose K values are replaced, front by front and load step by load
    /// step, by a least-squares polynomial of the given order in the normalised position.
    std::unique_ptr<CrackGrowth> SmoothFrontKs(int order) const;
    /// The segment of the front nearest to x among those x projects onto (with 1 per cent to
    /// spare at either end); 0 with the warning "Error finding point on front" when none does.
    int NearestSegment(const KTools::Vec3D& x, int step, int front) const;
    /// As NearestSegment, but -1 without a message when no segment takes part.
    int NearestSegmentOrNone(const KTools::Vec3D& x, int step, int front) const;

    CrackGrowth* growth = nullptr;         ///< the history sampled; not owned
    std::unique_ptr<SifHistCalc> smoothed;  ///< reads the K-smoothed copy of the history
    double maxNDist = 1.0;                  ///< upper position limit of CLOSEST paths
    double minNDist = 0.0;                  ///< lower position limit of CLOSEST paths
    double maxSmoothNDist = 1.0;            ///< upper end of the smoothing window
    double minSmoothNDist = 0.0;            ///< lower end of the smoothing window

private:
    /// A calculator that owns the history it samples (the smoothed copy).
    explicit SifHistCalc(std::unique_ptr<CrackGrowth> ownedHistory);

    /// The parameter of position x on segment i (0 for a segment without extent).
    double SegmentParameter(double x, int step, int front, int i) const;
    /// Whether the front can give an entry: it exists, has points, and its first point has Ks.
    bool IsUsable(int step, int front) const;
    /// The map of the step's results, or null when the history has none (looking one up would
    /// add a default map to the history, which sampling leaves unchanged).
    const LoadStepMap* MapOfStep(int step) const;
    int NearestSegmentImpl(const KTools::Vec3D& x, int step, int front) const;

    // The sampling behind the public paths and point lists. When `sampled` is given, the
    // elements of the front path that gave an entry or a point are appended to it, one per
    // entry or point, so that a refit finds each entry's own front.
    void AppendEntryAt(double x, int step, int front, SifPath& path) const;
    std::unique_ptr<SifPath> SampleConstN(double x, const FrontPath& frontPath, FrontPath* sampled) const;
    std::unique_ptr<SifPath> SampleClosest(double x, const FrontPath& frontPath, FrontPath* sampled) const;
    /// The plane normal . p + d = 0; `reference` picks among the crossings of the first front.
    std::unique_ptr<SifPath> SamplePlane(const KTools::Vec3D& normal, double d, const KTools::Vec3D& reference,
                                         const FrontPath& frontPath, FrontPath* sampled) const;
    KTools::List<KTools::Vec3D> PointsConstN(double x, const FrontPath& frontPath, FrontPath* sampled) const;
    KTools::List<KTools::Vec3D> PointsClosest(double x, double minLimit, double maxLimit, const FrontPath& frontPath,
                                              FrontPath* sampled) const;
    /// The path of the given type with this calculator's limits; null for an unknown type.
    std::unique_ptr<SifPath> SampleByType(int pathType, double constN, double nearN, const KTools::Vec3D& normal,
                                          double d, const KTools::Vec3D& reference, const FrontPath& frontPath,
                                          FrontPath* sampled) const;

    friend std::unique_ptr<SifPath> ComputeSifPath(const CrackGrowth& history, const SifPathParams& p,
                                                   const FrontGraph* graph);
    friend KTools::List<KTools::Vec3D> ComputeSifPathPoints(const SifPathParams& p, const CrackGrowth& history,
                                                            const FrontGraph* graph);

    std::unique_ptr<CrackGrowth> ownedGrowth_;  ///< the history a smoothed calculator owns
};

/// The point at normalised position x on the front; a negative step means the last step. (0, 0, 0)
/// for a front of one point.
KTools::Vec3D PointAtNormalizedPosition(double x, int step, int front, const CrackGrowth& history);

/// The path for the path tables and plots. `graph` may be null.
std::unique_ptr<SifPath> ComputeSifPath(const CrackGrowth& history, const SifPathParams& p, const FrontGraph* graph);
/// The coordinates of that path. `graph` may be null.
KTools::List<KTools::Vec3D> ComputeSifPathPoints(const SifPathParams& p, const CrackGrowth& history,
                                                 const FrontGraph* graph);

/// The path moved onto a least-squares polynomial curve of the given order through its entry
/// points: every entry is sampled anew where the curve passes nearest to its own front, within
/// the calculator's smoothing window. Position b of `frontPath` names the front entry b was
/// sampled from; an entry without one, on a front without segments, or of a path no curve can
/// be fitted to, stays as it was. An empty path gives an empty path and a warning.
std::unique_ptr<SifPath> RefitPathLeastSquares(SifHistCalc& calc, int order, const SifHistCalc::FrontPath& frontPath,
                                               const SifPath& path);
/// The same for display points, within the record's smoothing window; a point whose front has
/// no segment it projects onto stays where it was.
KTools::List<KTools::Vec3D> RefitPointsLeastSquares(SifHistCalc& calc, const SifPathParams& p, int order,
                                                    const SifHistCalc::FrontPath& frontPath,
                                                    const KTools::List<KTools::Vec3D>& points);

/// The distance from a fitted curve's point at parameter s to an infinite line, minimised to
/// find where the curve passes nearest to a front segment. Borrows the curve and the line.
class FindLinePolyMin : public KTools::FindMinimum {
public:
    FindLinePolyMin(const KTools::XYZPolyFit* curve, const KTools::Vec3D* direction, const KTools::Vec3D* origin)
        : curve_(curve), direction_(direction), origin_(origin)
    {
    }
    ~FindLinePolyMin() override = default;

    /// |X - (O + ((X - O) . D / |D|^2) D)| with X the curve at s.
    double Evaluate(double s) override;

private:
    const KTools::XYZPolyFit* curve_;
    const KTools::Vec3D* direction_;
    const KTools::Vec3D* origin_;
};
