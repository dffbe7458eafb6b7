#pragma once
// The cross section of a notch template: a circular root of radius a continued by two straight
// flanks tangent to it that open towards negative x at the opening angle beta; the material lies
// round the root on the positive-x side. NotchXCParams sizes the rings and arc steps;
// NotchTempXCMesh meshes the material out to the total radius with rings of nodes growing
// geometrically from the root, clipped by the flanks. Plain values; lengths in model units,
// angles in radians.
#include <array>
#include <iosfwd>
#include <map>
#include <utility>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "mesh_common/template_params.hpp"

/// One notch cross section: arc steps, rings, root and total radius, ring ratio and the flank
/// geometry. The lower flank is side 1, the upper flank side 0.
struct NotchXCParams {
    /// A sizing argument out of range (a root radius or aspect not positive, an opening angle
    /// outside [0, pi), a count below 1, a total radius not above the root radius where the
    /// rings are derived from it, or a section finer than TemplateParams::kMaxCount).
    class RangeError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 142;
        RangeError(const KTools::String& argumentName, double badValue);
        const KTools::String& Argument() const { return argument; }
        double Value() const { return value; }

        KTools::String argument;
        double value;
    };

    using Point2 = std::array<double, 2>;

    /// a, beta, aspect c, rings n, arc steps m (an odd m gets one more).
    static NotchXCParams FromRingsAndArc(double rootRadius, double openingAngle, double aspect, int numRings,
                                         int numOnArc);
    /// a, beta, c, rings n, total radius R; the arc steps follow from the ring ratio R/a.
    static NotchXCParams FromRingsAndRadius(double rootRadius, double openingAngle, double aspect, int numRings,
                                            double totalRadius);
    /// a, beta, c, total radius R, arc steps m (at least 4, even); the rings follow from R.
    static NotchXCParams FromRadiusAndArc(double rootRadius, double openingAngle, double aspect, double totalRadius,
                                          int numOnArc);
    /// The same arc steps, rings, root and total radius at another opening angle.
    static NotchXCParams ForOpeningAngle(const NotchXCParams& params, double openingAngle);

    /// a·q^k·(cos jΔ, sin jΔ): the grid point of ring k and arc index j.
    Point2 GridPoint(int ring, int arcIndex) const;

    TemplateParams::NotchParamType param_type = TemplateParams::NRING_AND_NARC;
    int num_on_arc = 0;        ///< angular steps over the whole material arc (even)
    int num_rings = 0;         ///< rings beyond the root ring
    double root_radius = 0.0;  ///< a
    double angle_step = 0.0;   ///< Δ
    double total_radius = 0.0; ///< a·q^num_rings
    double aspect = 0.0;       ///< element aspect ratio from which q is derived
    double ratio = 0.0;        ///< q, radius ratio of neighbouring rings
    Point2 tangent_lower{}, tangent_upper{};
    Point2 flank_dir_lower{}, flank_dir_upper{};
    double flank_length = 0.0;  ///< from a tangent point to the outer ring
    double flank_offset_lower = 0.0, flank_offset_upper = 0.0;
};

/// The 2-D mesh of one notch cross section: nodes on rings 0 (the root) to num_rings, each with
/// its arc index; flank nodes sit on a flank at a fraction of its length. Elements per band
/// (band k lies between rings k and k + 1) are node-id lists of 3 or 4 ids.
class NotchTempXCMesh {
public:
    /// The mesh could not be built for these parameters (a flank trace that does not reach the
    /// root, or a band whose ring ends do not meet): carries the ring and arc index concerned.
    class BuildError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 143;
        BuildError(int ringIndex, int arcIndexValue);
        int Ring() const { return ring; }
        int ArcIndex() const { return arcIndex; }

        int ring;
        int arcIndex;
    };

    struct Node {
        int id = 0;
        int ring = 0;
        int arc = 0;
        unsigned char flank = 0;  ///< 1 when the node sits on a flank
        unsigned char side = 0;   ///< 1 lower flank, 0 upper flank
        double fraction = 0.0;    ///< position along the flank as a fraction of its length
    };

    /// One step of a flank trace: the cell between rings ring - 1 and ring, arc indices arc and
    /// arc + 1. kind: 0 entered from the ring above, 3 from the previous arc index, 1 from the
    /// next; mark: the kind of the step that followed (2 down, 1 forward, 3 backward, -1 none).
    struct VirtualElem {
        int ring = 0;
        int arc = 0;
        int kind = 0;
        int mark = -1;
    };

    using Element = KTools::List<int>;
    using Band = KTools::List<Element>;

    NotchTempXCMesh() = default;
    NotchTempXCMesh(const NotchTempXCMesh&) = default;
    NotchTempXCMesh& operator=(const NotchTempXCMesh&) = default;
    /// Takes over the other mesh's contents and leaves it empty.
    NotchTempXCMesh(NotchTempXCMesh&& other) noexcept;
    NotchTempXCMesh& operator=(NotchTempXCMesh&& other) noexcept;

    /// Meshes the cross section. The log stream is part of the interface and is not written to.
    static NotchTempXCMesh Build(const NotchXCParams& params, std::ostream& log);

    /// (x, y) of a node in the cross-section plane.
    NotchXCParams::Point2 NodePosition(int nodeId, const NotchXCParams& params) const;

    /// h(k): ring k spans arc indices -h(k) to h(k).
    int HalfCount(int ring) const;

    /// Points of one template cross section for b bands and the two quadratic flags.
    int NodeCount(int numBands, bool quadratic1, bool quadratic2) const;

    /// The node ids of ring k from the lower flank to the upper flank.
    KTools::List<int> RingNodes(int ring) const;

    int NumNodes() const { return static_cast<int>(nodes_.size()); }
    int NumBands() const { return bands_.Count(); }
    const Band& GetBand(int band) const { return bands_[band]; }
    const Node& GetNode(int nodeId) const;
    /// The node id at (ring, arc index), or -1.
    int NodeAt(int ring, int arcIndex) const;

private:
    int AddNode(int ring, int arcIndex, bool onFlank, int side, double fraction);
    void MeshBand(int innerRing, int u, int v, int s, int w);

    std::map<int, Node> nodes_;
    std::map<std::pair<int, int>, int> ids_;
    KTools::List<Band> bands_;
    int nextId_ = 0;
};
