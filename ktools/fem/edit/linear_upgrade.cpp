// Upgrading the 4-node tetrahedra and 5-node pyramids next to 10-node tetrahedra, so that the
// faces they share agree on their mid-side nodes.
#include <memory>

#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/faces/retyped_faces.hpp"

namespace KTools {

namespace {

// Faces of the 10-node tetrahedron: three corner positions, then the mid-side positions of the
// edges first-second, second-third and third-first corner.
constexpr int kTet10Faces[4][6] = {{0, 1, 2, 4, 5, 6}, {1, 3, 2, 8, 7, 5}, {2, 3, 0, 7, 9, 6}, {0, 3, 1, 9, 8, 4}};
// Edges (corner positions) of the mid-side positions 4 to 9 of an upgraded 4-node tetrahedron.
constexpr int kTetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};
// Apex edges of the mid-side positions 9 to 12 of an upgraded 5-node pyramid; its base edges
// (positions 5 to 8) never get a node.
constexpr int kPyramidApexEdges[4][2] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}};

using EdgeMap = Dict<UPair<int>, int>;

UPair<int> EdgeKey(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

// The face of an element as a dictionary key with the element's section; false when the node
// list is too short for the class's face row (a negative position counts from the end).
bool MakeFace(const FemModel::Elem& elem, const ElemClass& elemClass, int face, FemModel::Face& out)
{
    const int count = elemClass.NumFaceNodes(face);
    if (count > FemModel::Face::kMaxNodes) return false;
    const int* row = elemClass.FaceNodes(face);
    int ids[FemModel::Face::kMaxNodes];
    for (int i = 0; i < count; ++i) {
        const int index = row[i] < 0 ? row[i] + elem.nodes.Count() : row[i];
        if (index < 0 || index >= elem.nodes.Count()) return false;
        ids[i] = elem.nodes[index];
    }
    out = FemModel::Face(count, ids, elem.section);
    return true;
}

// The mid-side node of each corner pair looked up in the edge map; -1 where there is none.
// Answers how many were found.
int LookUpEdges(const FemModel::Elem& elem, const int (*edges)[2], int edgeCount, const EdgeMap& edgeMap, int* found)
{
    int hits = 0;
    for (int e = 0; e < edgeCount; ++e) {
        const int* mid = edgeMap.Lookup(EdgeKey(elem.nodes[edges[e][0]], elem.nodes[edges[e][1]]));
        found[e] = mid != nullptr ? *mid : -1;
        if (mid != nullptr) ++hits;
    }
    return hits;
}

}  // namespace

void FemModel::UpgradeLinearNeighbours()
{
    // The caller's test for the mix builds the map; a stale one would miss neighbours.
    if (!derivedTablesCurrent) BuildNodeElemMap();
    Dict<int, int> linearSet;
    Dict<int, int> upgradedSet;
    for (;;) {
        linearSet.Clear();
        upgradedSet.Clear();
        Dict<int, int> quadraticSet;
        for (auto it = elems.Begin(); it.Valid(); it.Next()) {
            const Elem& elem = it.Value();
            if (elem.type != kTet4 && elem.type != kPyramid5) continue;
            for (const int nodeId : elem.nodes) {
                for (const int otherId : nodeElemMap.Lookup(nodeId)) {
                    const Elem* other = elems.Lookup(otherId);
                    if (other == nullptr || other->type != kTet10) continue;
                    linearSet.Insert(it.Key());
                    quadraticSet.Insert(otherId);
                }
            }
        }
        if (linearSet.Count() == 0 || quadraticSet.Count() == 0) return;

        UpgradeLinearElems(linearSet, quadraticSet, upgradedSet);
        for (auto it = upgradedSet.Begin(); it.Valid(); it.Next()) linearSet.Remove(it.Key());
        BuildNodeElemMap();
        if (linearSet.Count() == 0 || upgradedSet.Count() == 0) return;
    }
}

void FemModel::UpgradeLinearElems(const Dict<int, int>& linearSet, const Dict<int, int>& quadraticSet,
                                  Dict<int, int>& upgradedSet)
{
    // Every face of the quadratic elements, with its owner and face index.
    Dict<Face, Pair<int, int>> quadraticFaces;
    for (auto it = quadraticSet.Begin(); it.Valid(); it.Next()) {
        const Elem* elem = elems.Lookup(it.Key());
        const ElemClass* elemClass = nullptr;
        if (elem == nullptr || GetSolidElemClass(elem->type, elemClass) == nullptr) continue;
        for (int i = 0; i < elemClass->NumFaces(); ++i) {
            Face face;
            if (MakeFace(*elem, *elemClass, i, face)) quadraticFaces.Insert(face, Pair<int, int>{it.Key(), i});
        }
    }

    // The mid-side node of the quadratic side on each edge of a shared face.
    EdgeMap edgeMap;
    for (auto it = linearSet.Begin(); it.Valid(); it.Next()) {
        const Elem* elem = elems.Lookup(it.Key());
        const ElemClass* elemClass = nullptr;
        if (elem == nullptr || GetSolidElemClass(elem->type, elemClass) == nullptr) continue;
        // A pyramid's quadrilateral base never meets a tetrahedron's face.
        for (int i = elem->type == kPyramid5 ? 1 : 0; i < elemClass->NumFaces(); ++i) {
            Face face;
            if (!MakeFace(*elem, *elemClass, i, face)) continue;
            const Pair<int, int>* owner = quadraticFaces.Lookup(face);
            if (owner == nullptr) continue;
            const Elem* quadratic = elems.Lookup(owner->first);
            if (quadratic == nullptr || quadratic->type != kTet10 || quadratic->nodes.Count() < 10) continue;
            const int* row = kTet10Faces[owner->second];
            for (int k = 0; k < 3; ++k) {
                const int a = quadratic->nodes[row[k]];
                const int b = quadratic->nodes[row[(k + 1) % 3]];
                // An upgraded neighbour may itself lack a node there (0 or -1): nothing to take.
                const int mid = quadratic->nodes[row[3 + k]];
                if (mid != 0 && mid != -1) edgeMap.Insert(EdgeKey(a, b), mid);
            }
        }
    }
    if (edgeMap.Count() == 0) return;

    Dict<int, int> oldTypes;
    for (auto it = linearSet.Begin(); it.Valid(); it.Next()) {
        Elem* elem = elems.Lookup(it.Key());
        if (elem == nullptr) continue;
        int found[6];
        if (elem->type == kTet4 && elem->nodes.Count() >= 4) {
            if (LookUpEdges(*elem, kTetEdges, 6, edgeMap, found) == 0) continue;
            elem->type = kTet10;
            while (elem->nodes.Count() < 10) elem->nodes.Append(-1);
            for (int e = 0; e < 6; ++e) elem->nodes[4 + e] = found[e];
            oldTypes.Insert(it.Key(), kTet4);
        } else if (elem->type == kPyramid5 && elem->nodes.Count() >= 5) {
            if (LookUpEdges(*elem, kPyramidApexEdges, 4, edgeMap, found) == 0) continue;
            elem->type = kPyramid13;
            while (elem->nodes.Count() < 13) elem->nodes.Append(-1);
            for (int e = 0; e < 4; ++e) {
                elem->nodes[5 + e] = -1;
                elem->nodes[9 + e] = found[e];
            }
            oldTypes.Insert(it.Key(), kPyramid5);
        } else {
            continue;
        }
        SeparateNativeNodeList(it.Key());
        elem->values.Reset();
        derivedTablesCurrent = false;
        upgradedSet.Insert(it.Key());
    }
    // The 13-node pyramid numbers its triangles otherwise than the 5-node one: loads and crack
    // faces must stay on the same corners.
    RemapFacesOfRetypedElems(*this, oldTypes);
}

}  // namespace KTools
