#pragma once
// TreatedSurface: the faces of an FE model that carry a surface treatment (shot peening, cold
// work), turned into triangles, and the depth of any point below them. A surface-treatment
// crack-face traction evaluates its residual-stress profile at this depth. A plain value held
// by its traction; built from the model's faces the first time the traction is applied and
// never stored in a file. Model units throughout.
#include <limits>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"

/// One triangle of a treated surface, with the quantities the distance needs precomputed.
struct TreatedTriangle {
    KTools::Vec3D corner_a;
    KTools::Vec3D corner_b;
    KTools::Vec3D corner_c;
    KTools::Vec3D normal;      ///< (B - A) x (C - A), not normalised: its length is twice the area
    KTools::Vec3D centroid;    ///< (A + B + C) / 3
    double normal_length = 0.0;  ///< the length of normal
};

class TreatedSurface {
public:
    /// What Distance answers when there is no surface point to measure to: the largest finite
    /// double, the system's no-value marker.
    static constexpr double kNoPoint = std::numeric_limits<double>::max();

    TreatedSurface() = default;
    TreatedSurface(const TreatedSurface& other);
    TreatedSurface& operator=(const TreatedSurface& other);
    TreatedSurface(TreatedSurface&&) noexcept;
    TreatedSurface& operator=(TreatedSurface&&) noexcept;
    ~TreatedSurface();

    /// Replaces the triangles by those of the faces, each a list of node ids in the face's node
    /// order: 3 or 6 nodes give the triangle of nodes 0, 1, 2; 4 or 8 nodes the triangles
    /// (0, 1, 2) and (0, 2, 3); mid-side nodes are not used and other faces are skipped. A
    /// triangle with a node missing from `coords`, or of zero area (it has no plane to measure
    /// to), is skipped as well. Sets `tolerance` to a tenth of the square root of the mean
    /// normal length (0 without triangles) and `simple` to true; returns the tolerance.
    double Build(const KTools::List<KTools::List<int>>& faces, const KTools::Dict<int, KTools::Vec3D>& coords);

    /// Appends the minimum and the maximum corner of all triangle corners; nothing when there
    /// is no triangle.
    void BoundingBox(KTools::List<KTools::Vec3D>& corners) const;

    /// Clears `simple` when the crack-face nodes (id -> coordinates) reach past the surface's
    /// bounding box in every direction at one end, or span more than the surface's thickness
    /// (its smallest box extent, or the middle one for a surface in a coordinate plane): the
    /// plain plane distance would then answer for points far from the surface. Nothing happens
    /// for an empty dictionary or a surface without triangles; nothing sets `simple` back.
    void UpdateSimpleMode(const KTools::Dict<int, KTools::Vec3D>& nodeCoords);

    /// The distance from p to the plane of the triangle whose centroid is nearest to p (the
    /// first of equals in list order). Unless `simple`, the foot of the perpendicular must also
    /// fall inside that triangle, or near its centroid, corners or edge midpoints; else, and
    /// without triangles, the answer is kNoPoint. Large surfaces are searched through an index
    /// of the centroids, made on first use, with the same answers as a scan of every triangle.
    double Distance(const KTools::Vec3D& p) const;

    KTools::List<TreatedTriangle> triangles;
    double tolerance = 0.0;  ///< a tenth of the square root of the mean normal length, set by Build
    bool simple = false;     ///< true: the plain distance to the plane of the nearest triangle

private:
    struct CentroidIndex;

    // Index of the triangle whose centroid is nearest to p, -1 when no triangle has an area.
    int NearestTriangle(const KTools::Vec3D& p) const;
    int NearestByScan(const KTools::Vec3D& p) const;
    const CentroidIndex* Index() const;

    // Made on demand by Distance and shared between copies; it answers only while the triangle
    // count is the one it was made for (the triangles are replaced as a whole by Build).
    mutable std::shared_ptr<const CentroidIndex> index_;
};

/// Whether the line through p and q meets the triangle A, B, C strictly inside the
/// parallelogram that B spans with A and C: with N = (C - B) x (A - B) and D = q - p, false when
/// N . D = 0 (x untouched); otherwise x = p + t D, t = ((B - p) . N) / (N . D), and the result is
/// 0 < alpha < 1 and 0 < beta < 1 for x - B = alpha (A - B) + beta (C - B).
bool SegmentHitsTriangle(const KTools::Vec3D& p, const KTools::Vec3D& q, const KTools::Vec3D& a,
                         const KTools::Vec3D& b, const KTools::Vec3D& c, KTools::Vec3D& x);

/// The depth profile at a point: `dist` at the surface's distance to p when there is one and it
/// lies within the profile's depths, else 0.
double SurfaceProfileValue(const TreatedSurface& surface, const KTools::InterpFunc& dist, const KTools::Vec3D& p);
