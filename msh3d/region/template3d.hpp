#pragma once
// Msh3D::Template3D: the structured mesh laid around one crack front: a tube of element rings
// whose axis is the front, built from cross sections placed along it. In every section the
// nodes sit on rings around the front point (ring 0 the front, ring R the outer ring) at C + 1
// circumferential positions; consecutive sections are joined by wedges or collapsed bricks at
// the front and bricks further out, or tetrahedra cut from them. A template node is named by the
// key (section, angle index, ring); elements and faces are lists of template node ids, and what
// leaves the template towards the model uses global node ids.
//
// The front description is queried only while the template is built (it belongs to template
// insertion); the solid model is read for its faces.
#include <memory>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/spatial/geo_search_tree.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/point_registry.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/region/edge_mid_map.hpp"
#include "msh3d/region/front_desc.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/temp_xsection.hpp"

namespace Msh3D {

/// Section node key: (section, angle index, ring).
struct SectionKey {
    int s = 0;
    int a = 0;
    int r = 0;
    bool operator==(const SectionKey&) const = default;
};

}  // namespace Msh3D

namespace KTools {
template <>
struct DictKeyTraits<Msh3D::SectionKey> {
    static std::int32_t Code(const Msh3D::SectionKey& k) noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(k.s) + static_cast<std::uint32_t>(k.a) +
                                         static_cast<std::uint32_t>(k.r));
    }
    static bool Equal(const Msh3D::SectionKey& a, const Msh3D::SectionKey& b) noexcept { return a == b; }
};
}  // namespace KTools

namespace Msh3D {

/// A crossing of the template's outer circle with the model surface (start search).
struct SurfInt {
    bool crossed = false;
    bool inside = false;
    bool clear = false;
    double param = 0.0;
    KTools::Vec3D point;
};

class Template3D {
public:
    /// The build failed twice (no message).
    class TemplateError : public KTools::TextError {};
    class SurfaceNormalError : public KTools::TextError {};

    /// Kind of a segment end: kind number x 256 plus flags 1 (on a model surface), 2 (a segment
    /// can end here), 4 (a segment can start here), 8 (region change or kink).
    using SType = int;
    static constexpr SType OUTSIDE = 256, INSIDE = 518, ENTER = 781, LEAVE = 1035, CROSS = 1295, KINK = 1550,
                           STOP_SHORT = 1794, START_AFTER = 2052, SURFACE_END = 2304,
                           MERGED_CAP = 2560;
    /// Code of a circumferential position: 0 interior, 1/2 first/last of a full circle, 3/4
    /// first/last between two crack faces, 5 a sector boundary.
    using SurfCode = int;

    struct SegmentEnd {
        int segment = 0;
        double param = 0.0;
        SType kind = OUTSIDE;
        int regionBefore = -1;
        int regionAfter = -1;
        bool hasOutline = false;
        KTools::Vec3D direction;
        KTools::Vec3D point;
        KTools::List<KTools::Vec3D> outline;
        KTools::List<double> outlineAngles;
    };
    /// A boundary face: four template node ids (the fourth -1 for a triangle) and flags.
    struct Face {
        int nodes[4] = {-1, -1, -1, -1};
        int flags = 0;
    };
    struct NodeRecord {
        int templateId = 0;
        int globalId = -1;
        KTools::Vec3D point;
        SurfCode surfCode = 0;
        double size = -1.0;
    };
    /// The cross sections of one template piece.
    struct SegmentSections {
        double startTilt[2] = {0.0, 0.0};
        double endTilt[2] = {0.0, 0.0};
        std::vector<std::unique_ptr<TempXSection>> sections;
    };
    using IntLists = KTools::List<KTools::List<int>>;

    Template3D(int frontIndex, FrontDesc* front, const TemplateParams& params, bool closed, bool symmetric,
               SolidModel* solid);
    Template3D(const Template3D&) = default;
    Template3D& operator=(const Template3D&) = delete;
    virtual ~Template3D() = default;

    // --- Virtual operations, in slot order.
    virtual std::unique_ptr<Template3D> Clone() const;
    virtual int GetNumRings() const;
    virtual int GetNumCirc() const;
    virtual KTools::List<int> GetRingStarts() const;
    /// Gives every template node its global id: a point of the registry at its place (another
    /// template's or the model's) lends its id and position; otherwise, and for a second node of
    /// this template at one place, the registry's next id. The registry's next id advances.
    virtual void NumberPoints(PointRegistry& registry);
    virtual void GetCrackFaceQuads(IntLists& upper, IntLists& lower, KTools::Dict<int, int>& frontNodes) const;
    /// The point of a template node; the origin for an id the template does not hold.
    KTools::Vec3D GetNodePoint(int nodeId) const;
    virtual IntLists GetSectionNodes(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const;
    virtual IntLists GetOuterRingSequence(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const;
    virtual IntLists GetAheadLineNodes(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const;
    virtual KTools::List<KTools::List<KTools::Vec3D>> GetFrontPoints() const;
    virtual int MarkSurfaceNodes(KTools::Dict<int, int>& flags, KTools::Dict<int, int>& pairs,
                                 KTools::List<int>& frontNodeList, unsigned char& closedOut) const;
    virtual KTools::List<int> GetChainSectionCounts() const;
    virtual int GetNumSectionNodes() const;
    virtual int GetNumSectionCorners() const;
    virtual int GetSectionTipOffset() const;
    virtual int GetLayerTipOffset() const;
    virtual bool IsNotch() const { return false; }
    virtual bool UsesTetElems() const { return false; }
    virtual void GetSectorBoundaries(KTools::List<KTools::Vec3D>& frontPoints,
                                     KTools::List<KTools::Pair<int, KTools::Vec3D>>& nodesOut,
                                     KTools::List<KTools::Vec3D>& normals) const;
    virtual void AddSurfaceSectionNodes(bool flat, const KTools::List<double>& fractions, const SegmentEnd& end,
                                        KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k);
    virtual void AddSectionNodes(const TempXSection& section, bool flat, const KTools::List<double>& fractions,
                                 bool cap, KTools::GeoSearchTree* surface, int& k);
    virtual void CopySectionNodes(double x, int mode, bool flat, int from, int to);
    virtual void BuildElements();
    /// (angle, SurfCode) of every circumferential position at x.
    virtual KTools::List<KTools::Pair<double, int>> GetAngles(double x, int mode, bool fullCircleArg);
    virtual KTools::List<int> GetSectorRegions(double x, bool fullCircleArg);
    virtual int GetNumLayers(double size, double ta, double tb);
    virtual bool MakeSegmentSections(SegmentSections& record, int layers, double size, int startMode, int endMode,
                                     const SegmentEnd& start, const SegmentEnd& end);
    virtual void BuildBoundaryFaces();
    virtual bool CellParity(int section, int ring, int angle);

    // --- Segment ends on the model surface.
    /// Search trees built on first need while the segment ends are fitted.
    struct EndTrees {
        std::unique_ptr<KTools::SearchTreeSpline> surface;   ///< the model surface
        std::unique_ptr<KTools::SearchTreeSpline> crossing;  ///< every face between two sides
        std::unique_ptr<KTools::SearchTreeSpline> second;    ///< a half ring's side faces
        KTools::GeoSearchTree* Surface(const Template3D& t);
        KTools::GeoSearchTree* Crossing(const Template3D& t);
        KTools::GeoSearchTree* Second(const Template3D& t);
    };
    /// The ends found along the front with their end sections fitted onto the model faces
    /// (ENTER forward, LEAVE backward, CROSS both ways); an end whose fit fails, and a
    /// SURFACE_END, is bracketed by end caps. `normals` holds the surface normal of each end.
    KTools::List<SegmentEnd> FindSegmentEnds(const KTools::List<SegmentEnd>& ends, const KTools::List<KTools::Vec3D>& normals,
                                             bool flag, KTools::GeoSearchTree* edgeTree);
    /// Fits the cross section at front parameter t onto the surface of normal `normal`: the
    /// fitted point and parameter, the ring points found on the surface and their angles. False
    /// when a ring point finds no face of the normal's orientation close enough, or the front
    /// runs too flat into the face.
    virtual bool FitEndSection(double t, int direction, const KTools::Vec3D& normal, bool flag,
                               KTools::GeoSearchTree* surfaceTree, KTools::GeoSearchTree* edgeTree,
                               KTools::Vec3D& fitted, double& fittedParam, KTools::List<KTools::Vec3D>& ringPoints,
                               KTools::List<double>& ringAngles);
    /// Merges the after-cap of a crossing with a following before-cap on an earlier segment
    /// into one MERGED_CAP.
    static void MergeCrossingCaps(KTools::List<SegmentEnd>& ends);
    /// Appends the end cap after (START_AFTER) or before (STOP_SHORT) end j: the parameter at
    /// which the template leaves the surface towards the next (previous) end.
    void AddEndCapAfter(int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out, double startAngle,
                        double angleStep, bool flag, EndTrees& trees);
    void AddEndCapBefore(int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out,
                         double startAngle, double angleStep, bool flag, EndTrees& trees);

    // --- Handing the template to the insertion.
    /// Per cross section: the front point (crack templates only), the two ends of the outer
    /// ring and their point codes. The lists are emptied first.
    virtual void GetRimPoints(KTools::List<KTools::Vec3D>& frontPoints,
                              KTools::List<KTools::Pair<KTools::Vec3D, KTools::Vec3D>>& outerPairs,
                              KTools::List<KTools::UPair<int>>& codePairs) const;
    /// The edges of the template's outer surface as parallel lists: registry id pair, surface
    /// code, the direction into the surface, whether the edge runs along the front, length.
    virtual void GetSurfaceEdges(KTools::List<KTools::UPair<int>>& ids, KTools::List<int>& codes,
                                 KTools::List<KTools::Vec3D>& directions, KTools::List<bool>& alongFront,
                                 KTools::List<double>& lengths) const;
    /// Moves template points (template id, new position) and their registry points with them;
    /// a point listed twice ends at its last position.
    void MovePoints(const KTools::List<KTools::Pair<int, KTools::Vec3D>>& moves, PointRegistry& registry);
    /// The template's elements as a stand-alone FE model: nodes under their registry ids moved
    /// by the offset, wedges and bricks in section 0 (material 0) and element set "elems".
    virtual KTools::FemModel ExportFemModel(const KTools::Vec3D& offset);
    /// The ids of the elements to export, in table order: every element lies between two
    /// kept cross sections of a built template.
    KTools::List<int> ExportElements();
    /// Angular indices other than 0 and C at which the outer surface has an edge.
    KTools::List<int> ExtraAngles() const;
    /// The registry id of a template point; -1 when the point is unknown.
    int RegistryId(int point) const;

    // --- Building.
    /// Builds the template; one retry in simplified-intersection mode; TemplateError after it.
    void Build(KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves);
    bool BuildOnce(KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves);
    /// The nodes of the section at a kink, shared by the segments on both sides: `section` is
    /// the one of the segment after the kink, `before` (when given) the same plane's section in
    /// the frame of the segment before it; the ring takes the mean of their points.
    void AddKinkSectionNodes(int mode, const TempXSection& section, const TempXSection* before, bool flat,
                             const KTools::List<double>& fractions, bool endOnSurface, bool cap, const SegmentEnd& end,
                             KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k);
    void MakeSegmentEnds(KTools::List<SegmentEnd>& ends, KTools::List<int>& kinks);
    /// Whether the model vertex lies on the body's surface: a face of the model's boundary
    /// that is not the flaw's passes through it.
    bool OnModelSurface(int vertex) const;
    void MakeEndDirections(KTools::List<SegmentEnd>& ends, bool fullCircleFlag,
                           KTools::List<KTools::List<KTools::Vec3D>>& kinkArcs);
    KTools::List<double> GetRingFractions() const;
    /// The end list used for building: ends of an open front inside a region become a start cap
    /// (START_AFTER) and an end cap (STOP_SHORT); surface ends get their outline on the circle
    /// in the end plane.
    KTools::List<SegmentEnd> RefineSegmentEnds(const KTools::List<SegmentEnd>& ends, bool flat,
                                               KTools::GeoSearchTree* curves);
    /// Tilts a run of sections between two segment ends: the end tilts carried in from both
    /// sides (a run too short for them re-tilted by interpolation), then the radius reductions
    /// smoothed. False when a section cannot be fitted; the sections fitted so far keep their tilts.
    bool OrientSectionRun(SegmentSections& run);
    double FirstRingSize(double total) const;
    void ComputeSectorSplit();
    /// The front parameter, walking from segment `fromSeg` towards `toSeg` (direction m = +1 or
    /// -1) in steps of 0.75 template sizes, at which every angular position of the template's
    /// outer circle lies inside the model and clear of its surface.
    double FindTemplateStart(int fromSeg, int toSeg, int m, KTools::GeoSearchTree& boundaryTree,
                             KTools::GeoSearchTree& symmetricSideTree, double theta0, double dtheta);
    bool StepCrossesSurface(KTools::GeoSearchTree& tree, const KTools::Vec3D& p, const KTools::Vec3D& q,
                            KTools::Vec3D& crossing);

    // --- Face search trees over the solid model.
    std::unique_ptr<KTools::SearchTreeSpline> GetSymmetricSideTree() const;
    std::unique_ptr<KTools::SearchTreeSpline> GetBoundaryFaceTree(bool flaggedOnly) const;
    std::unique_ptr<KTools::SearchTreeSpline> GetRegionFaceTree(int region) const;

    // --- Boundary and node lists.
    KTools::List<int> GetChainEndTips() const;
    /// The node list of section s (its full list, ahead line, outer ring) as model node ids.
    void SectionList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids, KTools::List<int>& out) const;
    void AheadLineList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids, KTools::List<int>& out) const;
    void OuterRingList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids, KTools::List<int>& out) const;
    /// The mid layer between sections s and s + 1: full list, ahead line, outer ring.
    void MidLayerList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids, KTools::List<int>& out) const;
    void MidAheadLineList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                          KTools::List<int>& out) const;
    void MidOuterRingList(int s, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                          KTools::List<int>& out) const;

    /// The template node id of a key; -1 when absent.
    int NodeAt(int s, int a, int r) const;

    int frontIndex = 0;
    FrontDesc* front = nullptr;
    TemplateParams params;
    bool closed = false;
    bool symmetric = false;
    SolidModel* solid = nullptr;
    bool simplifiedIntersection = false;
    bool fullCircle = false;
    KTools::List<int> startSections;
    KTools::List<int> endSections;
    KTools::List<KTools::UPair<int>> segments;
    KTools::List<bool> chainStarts;
    int startElemId = 0;
    KTools::List<KTools::Pair<int, SType>> endTypes;
    KTools::Dict<int, KTools::List<int>> elements;
    KTools::Dict<int, KTools::List<int>> tetBricks;
    KTools::Dict<int, KTools::List<int>> tetWedges;
    KTools::List<Face> faces;
    KTools::Dict<int, int> tipNodes;
    KTools::Dict<int, NodeRecord> nodes;
    KTools::Dict<int, KTools::UPair<int>> nodeOfGlobal;
    KTools::Dict<int, int> lastToFirstFace;
    KTools::Dict<int, int> firstToLastFace;
    int nextNodeId = 0;
    int nextElemId = 0;
    KTools::Dict<SectionKey, int> sectionNodes;
    KTools::Dict<int, double> sectionParams;
    int numSections = 0;
    KTools::List<int> sectorBoundaries;
    KTools::List<int> sectorCounts;
    KTools::Vec3D symmetryNormal;
    /// The front lies on a single plain crack surface (its first surface of kind 0 at mid-front).
    bool plainSurface = false;

protected:
    void AddEndCap(bool after, int j, const KTools::List<SegmentEnd>& ends, KTools::List<SegmentEnd>& out,
                   double startAngle, double angleStep, bool flag, EndTrees& trees);
    /// The angle indices (or notch ring positions) numbered on a ring.
    virtual void IndexRange(int ring, int& lo, int& hi) const;
    /// A new template node at p; its id.
    int NewNode(const KTools::Vec3D& p);
    void Register(int s, int a, int r, int node) { sectionNodes.Insert(SectionKey{s, a, r}, node); }
    void TipNodes(int k, int n, const KTools::Vec3D& t);
    void CrackFaceMarks(int k, bool flat, bool cap);
    /// Empties every member a build fills, so that a retry starts afresh.
    void ResetBuild();
    KTools::Vec3D Project(KTools::GeoSearchTree* tree, const KTools::Vec3D& p) const;
    /// Model node of template node t (-1 when unknown), and the mid-side node of two model nodes.
    int ModelNode(int t, const KTools::Dict<int, int>& nodeMap) const;
    static int Mid(int x, int y, const EdgeMidMap& mids);
    int NM(int s, int a, int r, const KTools::Dict<int, int>& nodeMap) const { return ModelNode(NodeAt(s, a, r), nodeMap); }
    KTools::List<int> FrontWedge(int s, int s2, int a, int region) const;
    KTools::List<int> Brick(int s, int s2, int a, int r, int region) const;
    void CutBrick(const KTools::List<int>& brick, int region, bool parity);
    void CutWedge(const KTools::List<int>& wedge, int region, bool parity, bool frontWedge);
    /// Walks the segments: the lists of each chain, with a section's list and each mid layer.
    IntLists ChainLists(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                        void (Template3D::*sectionList)(int, const KTools::Dict<int, int>&, const EdgeMidMap&,
                                                        KTools::List<int>&) const,
                        void (Template3D::*layerList)(int, const KTools::Dict<int, int>&, const EdgeMidMap&,
                                                      KTools::List<int>&) const) const;
};

}  // namespace Msh3D
