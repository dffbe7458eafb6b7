#pragma once
// Msh3D::SurfaceMesher: the advancing-front mesher of one mesh face. The surface is a set of
// cubic Bezier triangles (facets) with a target element size at each facet corner; the face's
// boundary nodes and loops come from the surface-meshing driver. DoIt runs up to five attempts
// of the front loop and hands back all nodes and the triangles. Owns its facets, tables and
// search tree; borrows the optional dump stream. Model units.
#include <ostream>
#include <stdexcept>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "msh3d/surface/base_surface_mesher.hpp"

namespace Msh3D {

class SurfaceMesher : public BaseSurfaceMesher {
public:
    /// Refused input: the message says what (e.g. "duplicate node id").
    class Exception : public KTools::TextError {
    public:
        explicit Exception(const char* text) : TextError(KTools::String(text)) {}
    };

    /// An input node; the vector and the tags appear only in the dump.
    struct InputNode {
        int id = 0;
        Vec3D position;
        Vec3D vector;
        int tagA = 0;
        int tagB = 0;
    };

    /// Target sizes at the corners of control points 0, 6 and 9.
    struct CornerSizes {
        double s0 = 0.0;
        double s6 = 0.0;
        double s9 = 0.0;
    };

    /// With a dump stream every input call writes its lines to it.
    explicit SurfaceMesher(std::ostream* dump = nullptr);
    ~SurfaceMesher() override;

    /// Stores a boundary node; a second node with the same id throws Exception.
    void AddNode(int id, const Vec3D& position, int tagA, int tagB);
    /// Stores a copy of a facet with its corner sizes under the next facet index.
    void AddSurface(const KTools::CubicBezSurf& facet, double size0, double size6, double size9);
    /// Appends the face's boundary loops and, per entry, the unit in-surface direction into the face.
    void SetLoops(const KTools::List<KTools::List<int>>& loops, const KTools::List<KTools::List<Vec3D>>& directions);
    /// New nodes are numbered from this value plus one.
    void SetNextNodeId(int id) { nextNodeId_ = id; }

    /// Meshes the face: all nodes (given and new) and the triangles; answers the largest input
    /// node id. Throws MaxElementsExceeded when no attempt succeeds (the outputs then hold what
    /// the last attempt made) and passes on UnknownMeshError.
    int DoIt(KTools::Dict<int, Vec3D>& outNodes, KTools::List<Element>& outTriangles);

    /// Where a failure of the face is told: the mean of `points` (its boundary nodes, or the
    /// nodes of its open front) put onto the nearest facet, so that it lies on the face and not
    /// in the empty space a curved face bends round (a bore's); the mean itself when there are
    /// no facets or the foot falls outside the points' box widened by a tenth of its diagonal
    /// (nodes that lie off the facets given). Scans every facet: no DoIt needed first.
    Vec3D PlaceOnFace(const KTools::List<Vec3D>& points) const;

    double SizeAt(const Vec3D& point) override;
    int ProjectToSurface(const Vec3D& point, Vec3D& foot, Vec3D& normal, unsigned char& nearEdge,
                         double radius) override;

    /// Calls of SizeAt and ProjectToSurface, and how many of them the one-entry cache answered.
    long long CacheLookups() const { return cacheLookups_; }
    long long CacheHits() const { return cacheHits_; }
    int FacetCount() const { return facetCounter_; }

private:
    bool CacheHolds(const Vec3D& point) const;
    /// Closest point of a facet (parameters kept inside the triangle): distance, foot and (u, v).
    double Closest(const KTools::CubicBezSurf& facet, const Vec3D& point, Vec3D& foot, double& u, double& v) const;
    /// The facet among `candidates` nearest `point` by Closest: the first in their order among
    /// equal distances (facet -1 when there is none).
    struct Nearest {
        int facet = -1;
        double distance = 0.0;
        double u = 0.0;
        double v = 0.0;
        Vec3D foot;
    };
    Nearest NearestFacet(const KTools::List<int>& candidates, const Vec3D& point) const;

    int cachedFacet_ = -1;
    double cachedU_ = 0.0;
    double cachedV_ = 0.0;
    Vec3D cachedPoint_;
    KTools::Dict<int, KTools::CubicBezSurf> facets_;
    KTools::Dict<int, KTools::UPair<Vec3D>> facetBoxes_;  ///< each facet's BoundingBox, from DoIt on
    KTools::Dict<int, CornerSizes> facetSizes_;
    KTools::Dict<int, InputNode> inputNodes_;
    int nextNodeId_ = -1;
    int largestInputNodeId_ = 0;
    int facetCounter_ = 0;
    KTools::RangeSearchTree* searchTree_ = nullptr;
    KTools::List<KTools::List<int>> loops_;
    KTools::List<KTools::List<Vec3D>> loopDirections_;
    std::ostream* dump_ = nullptr;
    long long cacheLookups_ = 0;
    long long cacheHits_ = 0;
};

}  // namespace Msh3D
