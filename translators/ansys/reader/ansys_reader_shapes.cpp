// Solid element shapes of ANSYS records. ANSYS writes the tetrahedra, pyramids and wedges of its
// brick families as bricks with repeated nodes (I J K K M M M M is a tetrahedron); the shape is
// recognised from which corners repeat, an inverted node order is mirrored, and the nodes are
// put into the model's own order for the shape (the reader's nodeOrderTables).
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// ANSYS element type numbers with a meaning of their own here.
constexpr int kSolid45 = 45;    // 8-node brick, older number of SOLID185
constexpr int kSolid92 = 92;    // 10-node tetrahedron, older number of SOLID187
constexpr int kSolid95 = 95;    // 20-node brick, older number of SOLID186
constexpr int kSolid185 = 185;
constexpr int kSolid186 = 186;
constexpr int kSolid187 = 187;
constexpr int kSurf52 = 52;     // point-to-point gap element: no model meaning
constexpr int kMesh200 = 200;   // meshing aid: no model meaning

// Shape indices: the keys of nodeOrderTables and of the mirrored orders below.
enum Shape : int {
    kTet4FromBrick8 = 1,
    kPyramid5FromBrick8 = 2,
    kWedge6FromBrick8 = 3,
    kBrick8 = 4,
    kTet10 = 5,
    kTet10FromBrick20 = 6,
    kPyramid13FromBrick20 = 7,
    kWedge15FromBrick20 = 8,
    kBrick20 = 9,
};

// The model's element type of each shape (index 0 unused).
constexpr FemModel::ElemType kShapeTypes[10] = {
    FemModel::kTet4,      FemModel::kTet4,   FemModel::kPyramid5, FemModel::kWedge6,    FemModel::kBrick8,
    FemModel::kTet10,     FemModel::kTet10,  FemModel::kPyramid13, FemModel::kWedge15,  FemModel::kBrick20,
};

// The mirrored orders: 1-based positions, in the inverted ANSYS node list, of the nodes of the
// list with the opposite orientation. Bricks and wedges swap their two end faces; tetrahedra
// and pyramids reverse their base (and the mid-side nodes follow their edges). 0 ends a row.
constexpr int kMirrored[10][20] = {
    {},
    {1, 3, 2, 2, 5, 5, 5, 5},
    {1, 4, 3, 2, 5, 5, 5, 5},
    {5, 6, 7, 7, 1, 2, 3, 3},
    {5, 6, 7, 8, 1, 2, 3, 4},
    {1, 3, 2, 4, 7, 6, 5, 8, 10, 9},
    {1, 3, 2, 2, 5, 5, 5, 5, 12, 10, 2, 9, 5, 5, 5, 5, 17, 20, 18, 18},
    {1, 4, 3, 2, 5, 5, 5, 5, 12, 11, 10, 9, 5, 5, 5, 5, 17, 20, 19, 18},
    {5, 6, 7, 7, 1, 2, 3, 3, 13, 14, 7, 16, 9, 10, 3, 12, 17, 18, 19, 19},
    {5, 6, 7, 8, 1, 2, 3, 4, 13, 14, 15, 16, 9, 10, 11, 12, 17, 18, 19, 20},
};
constexpr int kMirroredLength[10] = {0, 8, 8, 8, 8, 10, 20, 20, 20, 20};

// The node at a 1-based position of a node list; 0, the model's marker of an absent node, for a
// position beyond the list.
int NodeAt(const List<int>& nodes, int position) { return position <= nodes.Count() ? nodes[position - 1] : 0; }

// The shape of a brick-family record from its repeated corners K = L, M = N, O = P (positions 3
// to 8): tetrahedron, wedge, pyramid or brick, as the shapes of the 8- or 20-node family.
int CollapsedShape(const List<int>& nodes, bool quadratic)
{
    const int k = NodeAt(nodes, 3), l = NodeAt(nodes, 4), m = NodeAt(nodes, 5);
    const int n = NodeAt(nodes, 6), o = NodeAt(nodes, 7), p = NodeAt(nodes, 8);
    if (k == l && m == n) return quadratic ? kTet10FromBrick20 : kTet4FromBrick8;
    if (k == l && o == p) return quadratic ? kWedge15FromBrick20 : kWedge6FromBrick8;
    if (k != l && m == n) return quadratic ? kPyramid13FromBrick20 : kPyramid5FromBrick8;
    return quadratic ? kBrick20 : kBrick8;
}

// Number of corner nodes of a model element type (its first nodes).
int CornerCount(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTet4:
    case FemModel::kTet10: return 4;
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return 5;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return 6;
    default: return 8;
    }
}

}  // namespace

int AnsysModelReader::ClassifyElement(int id, int elemTypeNumber, List<int>& ansysNodes, int& feType,
                                      List<int>& feNodes)
{
    int ansysType = 0;
    if (const int* known = etTable.Lookup(elemTypeNumber)) {
        ansysType = *known;
    } else if (etTable.Count() > 0) {
        return kElementOther;
    } else {
        // A deck without element types: the node count tells the usual solid.
        switch (ansysNodes.Count()) {
        case 8: ansysType = kSolid185; break;
        case 10: ansysType = kSolid187; break;
        case 20: ansysType = kSolid186; break;
        default: return kElementOther;
        }
    }
    if (ansysType == kSurf52 || ansysType == kMesh200) return kElementDropped;
    if (contactElemTypes.Contains(ansysType)) return kElementContact;
    if (surfaceElemTypes.Contains(ansysType)) return kElementSurfaceEffect;
    if (!solidElemTypes.Contains(ansysType)) return kElementOther;

    int shape = 0;
    if (ansysType == kSolid45 || ansysType == kSolid185) {
        model->nativeElemTypes.Insert(id, kSolid185);
        shape = CollapsedShape(ansysNodes, false);
    } else if (ansysType == kSolid92 || ansysType == kSolid187) {
        model->nativeElemTypes.Insert(id, kSolid187);
        shape = kTet10;
    } else {
        if (ansysType != kSolid95 && ansysType != kSolid186)
            KTools::Logger::Instance().Warning(KTools::Translate("Element type %d assumed to be BRICK2"), ansysType);
        model->nativeElemTypes.Insert(id, kSolid186);
        shape = CollapsedShape(ansysNodes, true);
    }

    FixOrientation(shape, ansysNodes);

    // A position the record does not hold becomes the model's marker 0 of an absent node (a
    // mid-side node left out); no node is made for it.
    const List<int>* order = nodeOrderTables.Lookup(shape);
    KEL_ASSERT(order != nullptr);
    for (int i = 0; i < order->Count(); ++i) feNodes.Append(NodeAt(ansysNodes, (*order)[i]));
    const FemModel::ElemType type = kShapeTypes[shape];
    feType = type;

    // Without all its corners the element has no shape: kept as read, but the user is told.
    for (int i = 0; i < CornerCount(type) && i < feNodes.Count(); ++i) {
        if (feNodes[i] == 0) {
            KTools::Logger::Instance().Warning(KTools::Translate("Element %d lacks corner nodes"), id);
            break;
        }
    }
    return kElementSolid;
}

int AnsysModelReader::FixOrientation(int shape, List<int>& ansysNodes)
{
    KEL_ASSERT(shape >= kTet4FromBrick8 && shape <= kBrick20);
    // The corner at position 1 and three corners around it give the orientation: the 10-node
    // tetrahedron lists its corners first, the brick family lists I, J, (K,) L, then M.
    const bool tet10 = shape == kTet10;
    const int readCount = tet10 ? 4 : 5;
    if (ansysNodes.Count() < readCount) return 0;
    // Id 0 marks a mid-side node the record leaves out; it is carried over when mirroring. Any
    // other id must name a node, and the corners read must be there.
    const FemModel::Node* read[5] = {};
    for (int i = 0; i < ansysNodes.Count(); ++i) {
        const int node = ansysNodes[i];
        if (node == 0) {
            if (i < readCount) return 0;
            continue;
        }
        const FemModel::Node* found = model->nodes.Lookup(node);  // inline: the lookups overlap
        if (found == nullptr) return 0;
        if (i < readCount) read[i] = found;
    }

    auto point = [&](int position) { return read[position - 1]->position; };
    const Vec3D p1 = point(1);
    const Vec3D a = (point(2) - p1).Normalized();
    const Vec3D b = (point(tet10 ? 3 : 4) - p1).Normalized();
    const Vec3D c = (point(tet10 ? 4 : 5) - p1).Normalized();
    const double triple = a.Cross(b).Dot(c);
    if (!(triple < 0.0)) return 1;

    const List<int> inverted = ansysNodes;
    ansysNodes.Clear();
    for (int i = 0; i < kMirroredLength[shape]; ++i) ansysNodes.Append(NodeAt(inverted, kMirrored[shape][i]));
    return 2;
}
