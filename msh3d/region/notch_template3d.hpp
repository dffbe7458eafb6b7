#pragma once
// Msh3D::NotchTemplate3D: the template around a notch front. Its cross section is the notch
// section mesh (rings round the notch root, clipped by the two flanks); a node is named by
// (section, signed position along its notch ring, ring). Consecutive sections are joined by the
// bricks and wedges of the section mesh swept along the front, or tetrahedra cut from them.
// Msh3D::NotchXSection: a cross section centred on the notch root circle.
#include "mesh_common/notch_xc_mesh.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

class NotchXSection : public TempXSection {
public:
    NotchXSection(double param, const KTools::Vec3D& origin, const KTools::Vec3D& direction,
                  const KTools::Vec3D& tangent, double radius, double alpha, double beta, const KTools::Vec3D& centre);
    NotchXSection(double param, const KTools::Vec3D& origin, double alpha, double beta, const KTools::Vec3D& centre);
    std::unique_ptr<TempXSection> Clone() const override;
    void Write(std::ostream& out) const override;

    KTools::Vec3D centre;

protected:
    KTools::Vec3D Centre() const override { return centre; }
};

class NotchTemplate3D : public Template3D {
public:
    NotchTemplate3D(int frontIndex, NotchDesc* front, const TemplateParams& params, bool closed, bool symmetric,
                    SolidModel* solid);
    NotchTemplate3D(const NotchTemplate3D&) = default;

    std::unique_ptr<Template3D> Clone() const override;
    int GetNumRings() const override;
    int GetNumCirc() const override;
    KTools::List<int> GetRingStarts() const override;
    void GetCrackFaceQuads(IntLists& upper, IntLists& lower, KTools::Dict<int, int>& frontNodes) const override;
    IntLists GetSectionNodes(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const override;
    IntLists GetOuterRingSequence(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const override;
    IntLists GetAheadLineNodes(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const override;
    int MarkSurfaceNodes(KTools::Dict<int, int>& flags, KTools::Dict<int, int>& pairs,
                         KTools::List<int>& frontNodeList, unsigned char& closedOut) const override;
    int GetNumSectionNodes() const override;
    int GetNumSectionCorners() const override;
    bool IsNotch() const override { return true; }
    bool UsesTetElems() const override { return params.tet_elems; }
    void GetSectorBoundaries(KTools::List<KTools::Vec3D>& frontPoints,
                             KTools::List<KTools::Pair<int, KTools::Vec3D>>& nodesOut,
                             KTools::List<KTools::Vec3D>& normals) const override;
    void AddSurfaceSectionNodes(bool flat, const KTools::List<double>& fractions, const SegmentEnd& end,
                                KTools::GeoSearchTree* surface, KTools::GeoSearchTree* curves, int& k) override;
    void AddSectionNodes(const TempXSection& section, bool flat, const KTools::List<double>& fractions, bool cap,
                         KTools::GeoSearchTree* surface, int& k) override;
    void CopySectionNodes(double x, int mode, bool flat, int from, int to) override;
    void BuildElements() override;
    /// Writes "Get Angles Stub" to standard error; no angles.
    KTools::List<KTools::Pair<double, int>> GetAngles(double x, int mode, bool fullCircleArg) override;
    KTools::List<int> GetSectorRegions(double x, bool fullCircleArg) override;
    int GetNumLayers(double size, double ta, double tb) override;
    bool MakeSegmentSections(SegmentSections& record, int layers, double size, int startMode, int endMode,
                             const SegmentEnd& start, const SegmentEnd& end) override;
    void BuildBoundaryFaces() override;
    bool CellParity(int section, int ring, int index) override;
    void GetRimPoints(KTools::List<KTools::Vec3D>& frontPoints,
                      KTools::List<KTools::Pair<KTools::Vec3D, KTools::Vec3D>>& outerPairs,
                      KTools::List<KTools::UPair<int>>& codePairs) const override;
    void GetSurfaceEdges(KTools::List<KTools::UPair<int>>& ids, KTools::List<int>& codes,
                         KTools::List<KTools::Vec3D>& directions, KTools::List<bool>& alongFront,
                         KTools::List<double>& lengths) const override;
    /// The swept section mesh (wedges and bricks, before any split into tetrahedra) under the
    /// element ids counted from 1, with the node set "template_front_nodes" (the middle of the
    /// root ring along the front) and the surface set "template_front_surface" (the element
    /// faces on the notch root); the crack export when there are no elements.
    KTools::FemModel ExportFemModel(const KTools::Vec3D& offset) override;
    /// The outer ring of the section mesh at the fitted parameter, its flank ends on the model
    /// edges and the rest on the surface, then the root centre as the last ring point.
    bool FitEndSection(double t, int direction, const KTools::Vec3D& normal, bool flag,
                       KTools::GeoSearchTree* surfaceTree, KTools::GeoSearchTree* edgeTree, KTools::Vec3D& fitted,
                       double& fittedParam, KTools::List<KTools::Vec3D>& ringPoints,
                       KTools::List<double>& ringAngles) override;
    KTools::List<KTools::Vec3D> GetNotchArcPoints(double x, int mode);
    KTools::List<KTools::Vec3D> GetSectionArcPoints(int section) const;
    void GetBoundingPlanes(const KTools::Vec3D& q, const KTools::List<KTools::Vec3D>& outline,
                           KTools::List<KTools::Vec3D>& normals, KTools::List<double>& offsets) const;

    /// The section lists of the analysis model: mode -1 section s itself, 0 the mid layer
    /// between s and s + 1, 1 section s + 1.
    void NotchSectionList(int s, int mode, bool tets, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                          KTools::List<int>& out) const;
    void NotchAheadLineList(int s, int mode, bool tets, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                            KTools::List<int>& out) const;
    void NotchOuterRingList(int s, int mode, bool tets, const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                            KTools::List<int>& out) const;
    /// The mesh node of one position of element e of ring band b swept from cross section a to
    /// a + 1: layer -1 (section a), 0 (between the two) or 1 (section a + 1), position -1, 0 or
    /// 1 along the element's outer side and variant -1, 0 or 1, in the split that the element's
    /// cell parity chooses; -1 for a missing node or mid-side node.
    int ElemNodeId(int a, int b, int e, int layer, int position, int variant, const KTools::Dict<int, int>& nodeMap,
                   const EdgeMidMap& mids) const;
    /// The section parameters for the draft angle at front parameter x.
    NotchXCParams LocalParams(double x);
    int HalfWidth(int ring) const { return sectionMesh.HalfCount(ring); }

    NotchDesc* notchFront = nullptr;
    NotchTempXCMesh sectionMesh;
    NotchXCParams notchSectionParams;
    mutable KTools::List<int> parityOffsets;

protected:
    void IndexRange(int ring, int& lo, int& hi) const override
    {
        hi = HalfWidth(ring);
        lo = -hi;
    }

private:
    /// Signed position of a section-mesh node along its ring.
    int PositionOf(int meshNode) const;
    /// The model node of local position (f, q, p) of element e of ring i between s and s + 1.
    int LocalNode(int s, int i, int e, int f, int q, int p, const KTools::Dict<int, int>& nodeMap,
                  const EdgeMidMap& mids) const;
    bool Parity(int section, int ring, int index) const;
    IntLists NotchChainLists(const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids,
                             void (NotchTemplate3D::*list)(int, int, bool, const KTools::Dict<int, int>&,
                                                           const EdgeMidMap&, KTools::List<int>&) const) const;
};

}  // namespace Msh3D
