#pragma once
// KTools::FemModelTools and the small value records the boundary-condition mapper exchanges:
// how a node is used by a set or a condition (NodeUse), clusters of face normals (AvgData), and
// the geometry of one element, one element face or one edge of a model (ElemInfo, FaceInfo,
// FaceNodes, EdgeInfo keyed by EdgeId). The tools read one model and never change it; only the
// edge cache grows. The model must not change while the tools are in use.
//
// A face is named by the model's face key (FemModel::FaceKey: element id x 10 + local face). A
// local node index from an element-class table that is negative counts from the end of the
// element's node list.
#include <cstdint>

#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {

class ElemClass;
class SurfElemClass;

/// One way a node takes part in a condition or a set. Equality is a tolerance on directions,
/// not on points (see operator==); the hash is the node id, so equal uses share a bucket.
class NodeUse {
public:
    /// Kinds of use.
    enum Kind : int {
        kPoint = 0,      ///< the node by itself
        kEdge = 1,
        kFace = 2,
        kRefNode = 3,    ///< a reference node, carried over by id
    };
    /// x component of the unset second direction; any x above kUnsetLimit means unset.
    static constexpr double kUnsetX = 1000.0;
    static constexpr double kUnsetLimit = 1.1;
    /// Cosine tolerances: face normals within about 30 degrees, edge directions within about
    /// 2.6 degrees.
    static constexpr double kFaceCos = 0.866;
    static constexpr double kEdgeCos = 0.999;

    /// Zero vectors; the ints are left to the producer, which fills every field.
    NodeUse() = default;
    NodeUse(int nodeId, const Vec3D& position, const Vec3D& direction1, const Vec3D& direction2, int useKind,
            int coordSys)
        : node(nodeId), point(position), dir1(direction1), dir2(direction2), kind(useKind), csys(coordSys)
    {
    }

    static Vec3D Unset() { return {kUnsetX, 0.0, 0.0}; }
    bool HasSecondDir() const { return dir2.x <= kUnsetLimit; }

    /// Same node and kind; kinds 0 and 3 need nothing more; faces: normals within kFaceCos;
    /// edges: both single directions within kEdgeCos, or the two direction pairs agree in the
    /// same or the swapped order. Not transitive.
    bool operator==(const NodeUse& other) const;
    std::int32_t HashCode() const { return node; }

    int node = 0;
    Vec3D point;
    Vec3D dir1;
    Vec3D dir2;
    int kind = 0;
    int csys = 0;
};

/// One cluster of face normals at a node: average = sum / count after every addition.
struct AvgData {
    Vec3D average;
    Vec3D sum;
    int count = 0;
};

class FemModelTools {
public:
    /// An edge by its two end node ids, the smaller first where GetNodeEdges makes it.
    struct EdgeId {
        int low = -1;
        int high = -1;
        bool operator==(const EdgeId&) const = default;
        std::int32_t HashCode() const
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) * 31u + static_cast<std::uint32_t>(high));
        }
    };

    struct EdgeInfo {
        int node1 = -1;
        int node2 = -1;
        int midNode = -1;    ///< -1 for a straight edge
        int csys1 = -1;
        int csys2 = -1;
        int csysMid = -1;
        Vec3D p1;
        Vec3D p2;
        Vec3D pMid;
        Vec3D dir;           ///< unit p1 -> p2; zero when the points coincide
    };

    struct ElemInfo {
        int numNodes = 0;
        const ElemClass* elemClass = nullptr;   ///< none for types outside 0-11
        List<int> nodes;
        List<Vec3D> coords;
        Vec3D boxMin;
        Vec3D boxMax;
    };

    struct FaceNodes {
        int elem = 0;
        int face = 0;
        int numNodes = 0;
        int numCorners = 0;
        const SurfElemClass* surfClass = nullptr;   ///< by node count 3, 4, 6, 8; else none
        List<int> nodes;
    };

    struct FaceInfo : FaceNodes {
        List<Vec3D> coords;
        List<Vec3D> normals;   ///< FemModel::FaceNormal; empty for a face without surface class
        List<int> csys;
    };

    /// The tools of model, which must outlive them.
    explicit FemModelTools(FemModel* model) : model_(model) {}

    FemModel* Model() const { return model_; }

    ElemInfo GetElemInfo(int elemId) const;
    FaceInfo GetFaceInfo(int faceKey) const;
    /// GetFaceInfo without the normals (empty): for the users of a face's points and spacing
    /// only, which need not evaluate the face's shape.
    FaceInfo GetFacePoints(int faceKey) const;
    FaceNodes GetFaceNodes(int faceKey) const;
    /// The distinct edges of solid elements that end at the node; order carries no meaning.
    List<EdgeId> GetNodeEdges(int nodeId) const;
    /// The edge's record, computed once per key and cached; (a, b) and (b, a) are two entries.
    EdgeInfo GetEdgeInfo(const EdgeId& key);

    /// Shortest node-to-node distance along the edge (a curved edge: the shorter half).
    static double EdgeSpacing(const EdgeInfo& edge);
    /// The smallest EdgeSpacing over the face's edges; the largest finite double without a
    /// surface class.
    static double FaceSpacing(const FaceInfo& face);
    static double ElemSpacing(const ElemInfo& elem);

    // ----- Projections (pure functions; the out values hold the last iterate) -----

    /// Foot of P on the edge: straight edges in closed form (t not clamped), curved ones by
    /// Newton from t = 0.5. False when the iteration did not settle.
    static bool ProjectToEdge(const EdgeInfo& edge, const Vec3D& P, Vec3D& X, double& t);
    /// Foot of P on the face surface by Newton on half the squared distance from the face
    /// centre; (u, v) may lie outside the face.
    static bool ProjectToFace(const FaceInfo& face, const Vec3D& P, Vec3D& X, Vec2D& uv);
    /// Natural coordinates of P in the element by Newton from the class centre; false for a
    /// singular Jacobian or no settling within 20 steps. Inside or not is the caller's test.
    static bool GetNaturalCoords(const ElemInfo& elem, const Vec3D& P, Vec3D& nat);

    // ----- Boundary spacing -----

    /// Fills the three tables (not emptied first) from the faces that occur an odd number of
    /// times among the solid elements with an element class: face key -> FaceSpacing, node ->
    /// the smallest spacing of its exterior faces, edge (low, high) -> the smallest spacing of
    /// the exterior faces that have it.
    void GetBoundarySpacing(Dict<int, double>& nodeSpacing, Dict<int, double>& faceSpacing,
                            Dict<EdgeId, double>& edgeSpacing) const;

    /// The node id of a class-table index of an element (negative counts from the end).
    static int ResolveNode(const FemModel::Elem& elem, int index);

private:
    FemModel* model_;
    Dict<EdgeId, EdgeInfo> edgeCache_;
};

}  // namespace KTools
