#pragma once
// MeshTools: point queries on an FE model. Made from a model (copied, or borrowed where the
// owner keeps the model for as long as it keeps the queries) and optionally the
// model's results (not owned; they must outlive this object or be detached first), it finds the
// solid element that contains a point, at which natural coordinates, or the nearest element when
// none does; it holds the model's outer boundary as a separate model of surface elements; and it
// interpolates nodal stresses, strains and temperatures at points.
//
// The indexes and the boundary model are built by the first query that needs them, not when the
// object is made: opening a big model must not wait for searches nobody may ask for. A borrowed
// model must therefore not change between the making and the first query.
//
// Queries remember the last element hit, so one object serves one caller at a time and is queried
// through a non-const reference.
#include <functional>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/spatial/range_search_tree.hpp"

namespace KTools {

class ElemClass;
class SurfElemClass;

class MeshTools {
public:
    /// Natural coordinates that mark a singular Jacobian.
    static constexpr double kSingular = 1e26;

    explicit MeshTools(const FemModel& model);
    MeshTools(const FemModel& model, FemResults* results);
    /// Tag of the constructor that borrows the model: it must outlive this object. For a large
    /// model held anyway, whose copy would double its memory.
    struct Borrow {};
    MeshTools(Borrow, const FemModel& model, FemResults* results = nullptr);
    MeshTools(const MeshTools&) = delete;
    MeshTools& operator=(const MeshTools&) = delete;
    ~MeshTools();

    /// Builds the element index, the boundary model, the boundary node-to-face map, the face
    /// index and the boundary mid-side node set, once: the first query that needs them calls it.
    void Build();
    /// For every element of m and node id of it: the element id in that node's list, once.
    static void MapNodesToElems(const FemModel& m, Dict<int, List<int>>& map);

    /// The solid element holding `point` (distance 0) or the nearest candidate (clamped natural
    /// coordinates and the distance to them); false when no candidate exists. `section` -1
    /// admits every element; `exhaustive` false stops at the first close enough candidate;
    /// `admits` (when given) names the elements that may answer by id.
    bool FindElement(const Vec3D& point, int& elemId, const ElemClass*& elemClass, Vec3D& natural, double& distance,
                     int section, bool exhaustive, const std::function<bool(int)>& admits = nullptr);
    /// Appends the node points used for `elem`, replacing `elemClass` (set by the caller to the
    /// class of the element's type) when the element is searched as another type. False when
    /// a node id is not a node of the model.
    bool GetElemPoints(const FemModel::Elem& elem, const ElemClass*& elemClass, List<Vec3D>& points) const;
    /// Natural coordinates of `point` by Newton's method; (1e26, 1e26, 1e26) when singular.
    Vec3D SolidNaturalCoords(const ElemClass* elemClass, const List<Vec3D>& points, const Vec3D& point) const;
    static Vec3D ElemPosition(const ElemClass* elemClass, const Vec3D& natural, const List<Vec3D>& points);

    // Field values (result group 0, keyed by node id; step = {load step, substep}).

    /// 1 when every node had a strain (own or by the mid-side rule), 0 when one had none,
    /// -1 when elemId is not an element ("Missing element: " on standard output).
    int GetNodalStrains(int elemId, List<ColTensor>& values, const int step[2], bool report);
    int GetNodalStresses(int elemId, List<ColTensor>& values, const int step[2], bool report);
    /// True when at least one node has a temperature of its own.
    bool GetNodalTemps(int elemId, List<double>& values, const int step[2], bool report);
    bool GetStrainAtPoint(const Vec3D& point, ColTensor& strain, const int step[2], int section, bool exhaustive);
    bool GetStressAtPoint(const Vec3D& point, double stress[6], const int step[2], int section, bool exhaustive);
    bool GetTempAtPoint(const Vec3D& point, double& temp, const int step[2], int section);
    static ColTensor InterpTensor(const ElemClass* elemClass, const Vec3D& natural, const List<ColTensor>& values);
    static double InterpScalar(const ElemClass* elemClass, const Vec3D& natural, const List<double>& values);
    /// False when nodeId is not a node of the model; else its coordinates, and its displacement
    /// and stress of load step 1 (default substep) when the results hold them.
    bool GetNodeData(int nodeId, Vec3D& point, Vec3D& displacement, double stress[6]) const;

    // Boundary surface queries.

    /// Natural coordinate (xi, 0, 0) of the point of a line face closest to `point`.
    Vec3D ProjectOnLine(const SurfElemClass* lineClass, const List<Vec3D>& points, const Vec3D& point) const;
    /// Natural coordinates (xi, eta, 0) of the point of a face closest to `point`.
    Vec3D ProjectOnFace(const SurfElemClass* faceClass, int elemType, const List<Vec3D>& points,
                        const Vec3D& point) const;
    static Vec3D FacePosition(const SurfElemClass* faceClass, const Vec3D& natural, const List<Vec3D>& points,
                              bool cornersOnly);
    /// Appends the boundary faces near `point` (inside faces within maxDistance always, outside
    /// ones while fewer than three are listed); false when none was appended.
    bool FindNearFaces(const Vec3D& point, List<int>& faceIds, List<const SurfElemClass*>& faceClasses,
                       List<Vec3D>& naturals, List<double>& distances, double maxDistance);
    /// The projection of `point` on the first face FindNearFaces keeps within minBoxDiag;
    /// false, with `closest` untouched, when there is none.
    bool ClosestBoundaryPoint(const Vec3D& point, Vec3D& closest);
    /// The nearest node of the boundary model (a plain walk); -1 when there is none.
    int NearestBoundaryNode(const Vec3D& point, bool skipMidside) const;
    /// Appends copies of the boundary faces whose corners are all in nodeIds (line faces
    /// always), stores copies of the set's boundary nodes and empties nodeIds.
    void GetFacesOnNodeSet(Set<int>& nodeIds, List<FemModel::Elem>& faces, Dict<int, FemModel::Node>& nodes) const;
    bool GetNodeFaces(int nodeId, List<int>& faceIds) const;
    bool GetFaceNodes(int faceId, List<int>& nodeIds) const;
    /// The coordinates of a node of the boundary model; false, with `point` untouched, when the
    /// boundary model does not hold the node.
    bool GetSurfaceNode(int nodeId, Vec3D& point) const;

    /// The model's outer boundary as surface elements (id 10 x element + face, the element's
    /// nodes and section), with the nodes on it.
    const FemModel& BoundaryModel() const;
    /// The largest and smallest diagonal of the elements' boxes (0.01 and 1e32 without elements).
    double MaxBoxDiag() const;
    double MinBoxDiag() const;

private:
    std::unique_ptr<const FemModel> ownedModel_;  ///< the copy, unless the model is borrowed

public:
    const FemModel& model;  ///< the copy or the borrowed model
    FemResults* results = nullptr;  ///< not owned; its owner may replace it
    int lastElemId = -1;
    const ElemClass* lastElemClass = nullptr;
    List<Vec3D> lastElemPoints;
    double tolerance = 1e-7;

private:
    // What Build makes from the model: a cache of it, so that const queries may fill it.
    std::unique_ptr<FemModel> boundaryModel;
    Dict<int, List<int>> boundaryNodeFaces;
    std::unique_ptr<RangeSearchTree> elemIndex;
    std::unique_ptr<RangeSearchTree> faceIndex;
    double maxBoxDiag = 0.01;
    double minBoxDiag = 1e32;
    Dict<int, int> boundaryMidsideNodes;
    bool built_ = false;

    void EnsureBuilt() const;
    void BuildElemIndex();
    void BuildBoundaryModel();
    void BuildFaceIndex();
    /// The positions of elem's node list whose points are used, and the class used; false
    /// when the element cannot be searched.
    bool ElemPositions(const FemModel::Elem& elem, const ElemClass*& elemClass, List<int>& positions) const;
    int NodalTensors(int elemId, List<ColTensor>& values, const int step[2], bool report, int kind, const char* word);
    /// Builds an index of boxes around the elements of m, updating the diagonal statistics;
    /// null (with the warning) when an element names an unknown node.
    std::unique_ptr<RangeSearchTree> BuildIndex(const FemModel& m);
    /// Nodal values of the element found, in the order of its search points.
    template <class V>
    static List<V> Arrange(const List<V>& values, const List<int>& positions);

    /// The node points of a boundary face; false when one is missing.
    bool FacePoints(const FemModel::Elem& face, List<Vec3D>& points) const;

    bool indexValid_ = false;
};

}  // namespace KTools
