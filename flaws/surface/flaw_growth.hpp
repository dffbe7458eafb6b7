#pragma once
// FlawGrowth: extends the surface of a flaw by one crack growth step. For one front at a time it
// takes the old front of the old flaw (oriented, and trimmed just beyond the model surface), picks
// the new front vertices from the fitted new front points (with curved edges through the points
// in between), triangulates the band between the two fronts into cubic Bezier patches that join
// the old surface along matching edges, and writes the new front into the new flaw. The model is
// seen only through a search tree over its exterior surface (class 1 inside, 2 on, 3 outside).
// No data members: every operation takes its inputs as arguments. Model units.
#include <memory>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "flaws/shapes/loop_triangulator.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/geo_search_tree.hpp"

class FlawGrowth {
public:
    /// A front point: the vertex id it has or will have in the flaw, and its position.
    struct FrontPoint {
        int id = -1;
        KTools::Vec3D position;
    };
    using Chain = KTools::List<FrontPoint>;
    using PointLists = KTools::List<KTools::List<KTools::Vec3D>>;

    /// The points at one and two thirds of the curve an edge follows; keyed by the id pair.
    using EdgeThirds = KTools::Dict<KTools::UPair<int>, KTools::Pair<KTools::Vec3D, KTools::Vec3D>>;
    /// A patch and one of its local edges (patch -1: no patch to adjust).
    struct EdgeRecord {
        int patch = -1;
        int edge = -1;
    };
    /// Edges used by exactly one patch (or, as edge record dictionary, by the latest patch).
    using BoundaryEdgeTable = KTools::Dict<KTools::UPair<int>, EdgeRecord>;

    /// Result codes of the growth operations.
    enum Result : int { kDone = 0, kOutsideModel = 1, kNotTriangulated = 2, kNotGrown = 3 };

    static KTools::UPair<int> Key(int a, int b) { return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}; }

    // --- Growth operations ---------------------------------------------------------------------

    /// Index of the front holding the vertex nearest to any new point; -1 without fronts.
    int MatchOldFront(const FlawGeometry& flaw, const KTools::List<KTools::Vec3D>& newPoints) const;
    /// Band by direct triangulation between the old front and the new front points.
    int GrowFront(const FlawGeometry& oldFlaw, int oldFront, int newFront, bool refinedTrim,
                  const KTools::List<KTools::Vec3D>& reference, const KTools::List<KTools::Vec3D>& newPoints,
                  const KTools::List<double>& extensions, KTools::GeoSearchTree* tree, bool keepAll,
                  std::unique_ptr<FlawGeometry>& slot, bool finish);
    /// Band as a paired strip of a resampled new front; the fallback of the other forms.
    int GrowFrontSimple(const FlawGeometry& oldFlaw, int oldFront, int newFront,
                        const KTools::List<KTools::Vec3D>& reference, const KTools::List<KTools::Vec3D>& newPoints,
                        const KTools::List<double>& extensions, KTools::GeoSearchTree* tree,
                        std::unique_ptr<FlawGeometry>& slot, bool finish);
    /// Band over the region of the patches around the old front, which are removed and
    /// re-triangulated together with the band (results 0, 2, 3).
    int GrowFrontRegion(const FlawGeometry& oldFlaw, int oldFront, int newFront,
                        const KTools::List<KTools::Vec3D>& reference, const KTools::List<KTools::Vec3D>& newPoints,
                        const KTools::List<double>& extensions, bool refinedTrim, KTools::GeoSearchTree* tree,
                        std::unique_ptr<FlawGeometry>& slot, bool finish);
    /// Several old fronts grown into the one merged front of `merge`.
    int GrowMergedFronts(const FlawGeometry& oldFlaw, const GrowMergeResult& merge, KTools::GeoSearchTree* tree,
                         std::unique_ptr<FlawGeometry>& slot, bool finish);
    /// False (with a warning) when the end point lies inside the model.
    bool CheckFrontEnd(const KTools::Vec3D& end, const KTools::Vec3D& neighbour, KTools::GeoSearchTree* tree) const;
    /// True when some point of the front, or of its segments at fifths, is not outside.
    bool FrontInsideModel(const KTools::List<KTools::Vec3D>& points, KTools::GeoSearchTree* tree) const;
    /// Smooths (and coarsens) the flaw in the slot, optionally trims and fills its boundary; the
    /// slot then holds a new flaw.
    void SmoothSurface(std::unique_ptr<FlawGeometry>& slot, KTools::GeoSearchTree* tree, bool closed, bool trim);

    // --- Old front ------------------------------------------------------------------------------

    Chain OldFrontPoints(const FlawGeometry& flaw, int front, const KTools::List<KTools::Vec3D>& reference,
                         const KTools::List<KTools::Vec3D>& newPoints, bool newClosed, bool refined,
                         KTools::GeoSearchTree* tree) const;
    void TrimOldFront(const KTools::List<KTools::Vec3D>& reference, bool refined, KTools::GeoSearchTree* tree,
                      Chain& chain) const;
    void FindStraddle(const KTools::Vec3D& point, const Chain& chain, bool endSide, int& index) const;
    bool FindExit(int& index, const Chain& chain, double tolerance, bool endSide, KTools::GeoSearchTree* tree) const;
    bool FindExitRefined(int& index, const Chain& chain, double tolerance, bool endSide,
                         KTools::GeoSearchTree* tree) const;

    // --- New front points and edge curves ------------------------------------------------------

    void NewFrontPoints(const Chain& old, const KTools::List<KTools::Vec3D>& newPoints,
                        const KTools::List<double>& extensions, KTools::GeoSearchTree* tree, bool keepAll,
                        bool resample, bool closed, int& nextId, Chain& out, EdgeThirds& thirds) const;
    int ThinningStep(int lengthCount, const KTools::List<double>& extensions, const Chain& old, bool closed) const;
    KTools::List<KTools::Vec3D> ResampleFront(const Chain& old, const KTools::List<KTools::Vec3D>& points) const;
    void RegionFrontPoints(const Chain& old, const KTools::List<KTools::Vec3D>& newPoints, bool closed, int& nextId,
                           Chain& out, EdgeThirds& thirds) const;
    void MergedFrontPoints(const KTools::List<KTools::Vec3D>& polyline, bool closed, int& nextId, Chain& out,
                           EdgeThirds& thirds) const;
    EdgeThirds BuildEdgeThirds(const Chain& chosen, const PointLists& between) const;
    bool EdgeThirdsByLength(const KTools::List<KTools::Vec3D>& points, KTools::Vec3D& first,
                            KTools::Vec3D& second) const;

    // --- Front region rebuild -------------------------------------------------------------------

    /// The outer boundary of the removed region from `start` to `end` (closed: round the ring),
    /// walking the region edge table (consumed) off the old chain.
    Chain RegionBoundary(int start, int end, BoundaryEdgeTable& regionEdges, const Chain& old,
                         const KTools::Dict<int, KTools::Vec3D>& vertices, bool closed) const;

    // --- Band triangulation and patches --------------------------------------------------------

    BoundaryEdgeTable CollectBoundaryEdges(const FlawGeometry& flaw) const;
    KTools::Vec3D LoopNormal(const Chain& points) const;
    /// Both chains closed. 0 done; 1 the triangulator failed; 2 a triangle named a point
    /// without an id (the band is incomplete).
    int BandFromLoops(int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                      const BoundaryEdgeTable& boundary, int mode, double spacingFactor, double proximityFactor,
                      int& nextId, FlawGeometry& flaw) const;
    /// At least one chain open; results as BandFromLoops.
    int BandFromPolygon(int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                        const BoundaryEdgeTable& boundary, int mode, double spacingFactor, double proximityFactor,
                        int& nextId, FlawGeometry& flaw) const;
    bool BandFromStrip(const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                       const BoundaryEdgeTable& boundary, BoundaryEdgeTable& records, FlawGeometry& flaw) const;
    /// False when a triangle names a point beyond the list or without an id.
    bool AddTriangles(int newFront, const KTools::List<KTools::PlanarMesh::Triangle>& triangles,
                      const KTools::List<KTools::Vec3D>& points, const KTools::Dict<int, int>& idMap,
                      const BoundaryEdgeTable& boundary, const Chain& fresh, const EdgeThirds& thirds, bool reverse,
                      FlawGeometry& flaw) const;
    void AddPatch(const FrontPoint& a, const FrontPoint& b, const FrontPoint& c, const EdgeThirds& thirds,
                  BoundaryEdgeTable& records, FlawGeometry& flaw) const;
    KTools::CubicBezSurf StraightenEdge(const KTools::CubicBezSurf& surface, int edge) const;
    void SetFront(int front, const Chain& chain, const EdgeThirds& thirds, const BoundaryEdgeTable& records,
                  FlawGeometry& flaw) const;

private:
    int Triangulate(bool loops, int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                    const BoundaryEdgeTable& boundary, int mode, double spacingFactor, double proximityFactor,
                    int& nextId, FlawGeometry& flaw) const;
    void CleanSurface(std::unique_ptr<FlawGeometry>& slot, KTools::GeoSearchTree* tree) const;
};
