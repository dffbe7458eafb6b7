#include "ktools/topology/exterior_faces.hpp"

#include <algorithm>

#include "ktools/base/except.hpp"

namespace KTools {

namespace {

// Faces whose unit normals have a dot product above this are taken as coplanar (within about
// 11.5 degrees), and the edge between them is no feature edge.
constexpr double kCoplanarCosine = 0.98;


}  // namespace

ExteriorFaceTable::ElementInputError::ElementInputError(Reason reason, int elementId, int nodeCount)
    : TextError(String(reason == Reason::TooFewNodes ? "element has too few nodes" : "element id out of range")),
      reason_(reason),
      elementId_(elementId),
      nodeCount_(nodeCount)
{
}

void ExteriorFaceTable::AddTetFaces(int elementId, const List<int>& nodes)
{
    AddElementFaces(kTetTopology, elementId, nodes);
}

void ExteriorFaceTable::AddPyramidFaces(int elementId, const List<int>& nodes)
{
    AddElementFaces(kPyramidTopology, elementId, nodes);
}

void ExteriorFaceTable::AddWedgeFaces(int elementId, const List<int>& nodes)
{
    AddElementFaces(kWedgeTopology, elementId, nodes);
}

void ExteriorFaceTable::AddHexFaces(int elementId, const List<int>& nodes)
{
    AddElementFaces(kHexTopology, elementId, nodes);
}

void ExteriorFaceTable::AddElementFaces(const ElementTopology& shape, int elementId, const List<int>& nodes)
{
    // Checked for the whole element first, so that a rejected element leaves no face behind.
    if (elementId < 0 || elementId > kMaxElementId)
        throw ElementInputError(ElementInputError::Reason::IdOutOfRange, elementId, nodes.Count());
    if (nodes.Count() < shape.cornerCount)
        throw ElementInputError(ElementInputError::Reason::TooFewNodes, elementId, nodes.Count());
    for (int f = 0; f < shape.faceCount; ++f) AddFace(elementId, nodes, shape.faces[f], f);
}

void ExteriorFaceTable::AddFace(int elementId, const List<int>& nodes, const int* row, int localFace)
{
    KEL_ASSERT(row != nullptr && (row[0] == 3 || row[0] == 4));
    KEL_ASSERT(localFace >= 0 && localFace <= 9);
    // The face code is element id x 10 + local face; callers divide by 10 to get the element
    // back, which only works for ids that keep the code a non-negative int.
    if (elementId < 0 || elementId > kMaxElementId)
        throw ElementInputError(ElementInputError::Reason::IdOutOfRange, elementId, nodes.Count());
    const int count = row[0];
    FaceCorners corners;
    for (int k = 0; k < count; ++k) {
        const int position = row[1 + k];
        KEL_ASSERT(position >= 0);
        if (position >= nodes.Count())
            throw ElementInputError(ElementInputError::Reason::TooFewNodes, elementId, nodes.Count());
        corners.ids[k] = nodes[position];
    }

    const FaceKey key = FaceKey::Of(corners.ids, count);

    if (const int* present = faceIndexByKey_.Lookup(key)) {
        // Shared with an element added earlier: the face is interior.
        const int index = *present;
        cornersByIndex_.Remove(index);
        codeByIndex_.Remove(index);
        faceIndexByKey_.Remove(key);
        return;
    }
    const int index = nextFaceIndex_;
    faceIndexByKey_.Insert(key, index);
    codeByIndex_.Insert(index, elementId * 10 + localFace);
    cornersByIndex_.Insert(index, corners);
    ++nextFaceIndex_;
}

void ExteriorFaceTable::ComputeEdges(const NodeCoordinates& coordinates)
{
    // Built from scratch, so that a second call does not read its own earlier result as faces.
    edges_.Clear();
    Dict<int, Vec3D> normals;
    for (auto it = cornersByIndex_.Begin(); it.Valid(); it.Next()) {
        const int index = it.Key();
        const FaceCorners& corners = it.Value();
        const Vec3D p0 = coordinates(corners.ids[0]);
        const Vec3D p1 = coordinates(corners.ids[1]);
        const Vec3D p2 = coordinates(corners.ids[2]);
        const Vec3D normal = Cross(p2 - p1, p0 - p1).Normalized();  // zero for a degenerate face
        normals.Insert(index, normal);

        const int m = corners.Count();
        for (int k = 0; k < m; ++k) {
            const int a = corners.ids[k];
            const int b = corners.ids[(k + 1) % m];
            const EdgeKey edge{std::min(a, b), std::max(a, b)};
            if (int* held = edges_.Lookup(edge)) {
                // An edge already marked as a crease holds 0, which may name no face with a
                // normal yet (or no face at all): that counts as the zero normal.
                const Vec3D* other = normals.Lookup(*held);
                const double cosine = other != nullptr ? other->Dot(normal) : 0.0;
                if (cosine > kCoplanarCosine) edges_.Remove(edge);
                else *held = 0;
            } else {
                edges_.Insert(edge, index);
            }
        }
    }
    edgesBuilt_ = true;
}

}  // namespace KTools
