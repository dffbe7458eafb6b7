#pragma once
// The user-defined flaws: a planar crack bounded by a polygon of the user's points
// (UserBdryCrack, crack type 9), a crack from a surface mesh file (UserMeshCrack, crack type 10)
// and a void from the exterior of a volume mesh file (UserMeshVoid, void type 1). The creator
// fills the user data and calls Build. Mesh files are read through the flaw-mesh reader table
// (flaw_mesh_readers.hpp), so this library links no translator. Model units.
#include <unordered_map>
#include <vector>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class FemModel;
}

/// A planar crack inside a closed polygon; flags 1 front point, 0 boundary point off the front,
/// 2 interior point.
class UserBdryCrack : public ParametricFlaw {
public:
    static constexpr int kCrackType = 9;
    explicit UserBdryCrack(const TemplateParams& templates);

    /// Checks the points and flags and resamples the front into n segments; true when the
    /// boundary was rewritten. Problems are logged as warnings and leave the boundary as it was.
    bool SmoothBoundary(int numSmooth);

    /// Replaces the boundary points and their front flags (one per point).
    void SetBoundary(const KTools::List<KTools::Vec3D>& boundary, const KTools::List<int>& frontFlags);

    /// Flat patches over the triangulated polygon, fronts from the runs of flagged points and a
    /// template radius per front.
    void Build() override;
    /// The first template radius.
    double CharLength() const override;

    KTools::List<KTools::Vec3D> points;
    KTools::List<int> front_flags;
};

/// The data the two mesh flaws share and the reading of the mesh file.
class UserMeshFlawData {
public:
    KTools::String mesh_file;
    KTools::List<KTools::String> front_groups;
    KTools::List<KTools::Vec3D> front_points;
    double scaling = 1.0;
    bool do_reverse = false;
    /// Edges used by one facet: true when that facet lists the lower id first.
    KTools::Dict<KTools::UPair<int>, bool> bdry_edges;
    KTools::Dict<int, int> bdry_nodes;
    KTools::Dict<KTools::UPair<int>, int> bdry_edge_midside;

protected:
    /// Reads mesh_file into `model` by its extension (reversing facets when asked) and scales
    /// it; false, with a warning naming the file, when nothing usable was read.
    bool ReadMesh(KTools::FemModel& model, bool reverse) const;
};

/// The boundary edges of a surface mesh in their table's order, and per node the positions of
/// its edges in that order, so that a front walk finds the edge a scan of the table would meet
/// next without scanning.
struct BoundaryEdgeIndex {
    explicit BoundaryEdgeIndex(const KTools::Dict<KTools::UPair<int>, bool>& edges);

    KTools::List<KTools::UPair<int>> keys;  ///< (lower id, higher id)
    KTools::List<bool> values;              ///< true: the facet lists the lower id first
    std::unordered_map<int, std::vector<int>> byNode;
};

/// Orders a front along boundary edges from `start`: passes over the edge table in its order
/// follow every edge that continues the list (to a node of `group`, when given, and not back to
/// the previous node), until the list closes on its start, a pass adds nothing, or the list has
/// grown past the group. The list is reversed when the last edge followed runs against its
/// facet. Nodes reached are removed from `reached` when given.
KTools::List<int> WalkBoundaryFront(const BoundaryEdgeIndex& index, const KTools::Dict<int, int>* group, int start,
                                    KTools::Dict<int, int>* reached);
/// The same walk by scanning the whole table in every pass (quadratic in the worst case): the
/// reference for the indexed walk.
KTools::List<int> WalkBoundaryFrontByScan(const KTools::Dict<KTools::UPair<int>, bool>& edges,
                                          const KTools::Dict<int, int>* group, int start,
                                          KTools::Dict<int, int>* reached);

/// A crack whose surface is the surface mesh of a file.
class UserMeshCrack : public ParametricFlaw, public UserMeshFlawData {
public:
    static constexpr int kCrackType = 10;
    explicit UserMeshCrack(const TemplateParams& templates);

    void Build() override;
    double CharLength() const override { return 0.1; }

    /// The mesh file, its fronts as the names of node groups, the scaling and the reverse flag.
    /// Front points set before are dropped: Build takes points before groups.
    void SetMeshFront(const KTools::String& meshFile, const KTools::List<KTools::String>& frontGroups,
                      double scalingFactor, bool reverse);
    /// The same with the fronts as points; group names set before are dropped.
    void SetMeshFrontPoints(const KTools::String& meshFile, const KTools::List<KTools::Vec3D>& frontPoints,
                            double scalingFactor, bool reverse);

    /// Edge data of one facet triangle for KTools::CubicBezSurf: an edge whose boundary
    /// mid-side node lies off its chord by more than `tolerance` passes through it.
    void CurvedEdgePoints(const int* cornerIds, KTools::Vec3D (*edgePoints)[2], bool* edgeFlags, double tolerance,
                          const KTools::FemModel& model) const;

};

/// A void whose surface is the exterior of the volume mesh of a file.
class UserMeshVoid : public ParametricFlaw, public UserMeshFlawData {
public:
    static constexpr int kVoidType = 1;
    UserMeshVoid();

    void Build() override;
};
