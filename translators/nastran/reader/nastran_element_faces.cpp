// Element faces named by grids: the PLOAD4 form (element, G1, G34), the BSURFS form (element and
// three corners) and the search by grids alone among the exterior faces.
#include "ktools/base/except.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

using KTools::ElemClass;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

int LocalIndex(const FemModel::Elem& elem, int index) { return index < 0 ? index + elem.nodes.Count() : index; }

bool InSet(const List<int>& set, int id)
{
    for (int i = 0; i < set.Count(); ++i)
        if (set[i] == id) return true;
    return false;
}

// The first three nodes of a face, which give its normal, are grids of the model: an element
// may name a grid the deck lacks (it is dropped once the file is read), and its face then has no
// normal.
bool NormalNodesKnown(const FemModel& model, const List<int>& faceNodes)
{
    if (faceNodes.Count() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!model.HasNode(faceNodes[i]) && model.FindRefNode(faceNodes[i]) == nullptr) return false;
    return true;
}

bool IsTet(FemModel::ElemType t) { return t == FemModel::kTet4 || t == FemModel::kTet10; }
bool IsPyramid(FemModel::ElemType t) { return t == FemModel::kPyramid5 || t == FemModel::kPyramid13; }
bool IsWedge(FemModel::ElemType t) { return t == FemModel::kWedge6 || t == FemModel::kWedge15; }
bool IsBrick(FemModel::ElemType t) { return t == FemModel::kBrick8 || t == FemModel::kBrick20; }

// Whether face j of the element is the one the distinct grids `set` name (`secondGrid` is the
// card's G34, the second grid of its list).
bool FaceMatches(const FemModel::Elem& elem, const ElemClass& elemClass, int j, const List<int>& set, int secondGrid)
{
    const int k = elemClass.NumFaceCorners(j);
    const int* corners = elemClass.FaceCorners(j);
    const int l = set.Count();
    bool cornerIn[4] = {false, false, false, false};
    int c = 0;
    for (int i = 0; i < k && i < 4; ++i) {
        cornerIn[i] = InSet(set, elem.nodes[LocalIndex(elem, corners[i])]);
        if (cornerIn[i]) ++c;
    }
    if (c == l && c == k) return true;
    if (l == 1) return c == 1 && IsWedge(elem.type) && k == 3;
    if (l == 2 && c == 1) {
        if (!IsTet(elem.type)) return false;
        return elem.nodes[LocalIndex(elem, elemClass.OppositeNode(j))] == secondGrid;
    }
    if ((l == 2 || l == 3) && c == l) {
        // Two grids name a quadrilateral by its diagonal: an edge lies on two faces, and the
        // first of them is a guess the deck did not make.
        if (IsBrick(elem.type) || IsWedge(elem.type))
            return k == 4 && (l == 3 || (cornerIn[0] && cornerIn[2]) || (cornerIn[1] && cornerIn[3]));
        if (IsPyramid(elem.type)) {
            if (k == 4) return (cornerIn[0] && cornerIn[2]) || (cornerIn[1] && cornerIn[3]);
            return (cornerIn[0] && cornerIn[1]) || (cornerIn[1] && cornerIn[2]) || (cornerIn[2] && cornerIn[0]);
        }
    }
    return false;
}

// Whether `grid` is a corner of the element (a mid-side node is none).
bool IsCorner(const FemModel::Elem& elem, const ElemClass& elemClass, int grid)
{
    for (int j = 0; j < elemClass.NumFaces(); ++j) {
        const int* corners = elemClass.FaceCorners(j);
        for (int i = 0; i < elemClass.NumFaceCorners(j); ++i)
            if (elem.nodes[LocalIndex(elem, corners[i])] == grid) return true;
    }
    return false;
}

// Whether corners `a` and `b` lie on one face of the element.
bool OnOneFace(const FemModel::Elem& elem, const ElemClass& elemClass, int a, int b)
{
    for (int j = 0; j < elemClass.NumFaces(); ++j) {
        const int* corners = elemClass.FaceCorners(j);
        bool hasA = false, hasB = false;
        for (int i = 0; i < elemClass.NumFaceCorners(j); ++i) {
            const int grid = elem.nodes[LocalIndex(elem, corners[i])];
            hasA = hasA || grid == a;
            hasB = hasB || grid == b;
        }
        if (hasA && hasB) return true;
    }
    return false;
}

}  // namespace

String NastranModelReader::Pload4FaceFault(int sid, const Pload4& card)
{
    const FemModel::Elem* elem = model.FindElem(card.elemId);
    const ElemClass* elemClass = nullptr;
    if (elem != nullptr) FemModel::GetSolidElemClass(elem->type, elemClass);
    KEL_ASSERT(elem != nullptr && elemClass != nullptr);   // the caller passes solid elements only
    const bool tet = IsTet(elem->type);
    const bool wedge = IsWedge(elem->type);
    const char* name = tet ? "CTETRA" : wedge ? "CPENTA" : IsBrick(elem->type) ? "CHEXA" : "CPYRAM";
    const char* second = tet ? "G4" : "G3";
    const char* rule = tet     ? "G1 must be a corner of the face and G4 the corner off it"
                       : wedge ? "G1 must be a corner of the face and G3 blank for a triangular face or the "
                                 "diagonally opposite corner of a quadrilateral one"
                       : IsBrick(elem->type) ? "G1 and G3 must be diagonally opposite corners of one face"
                                             : "G1 and G3 must be corners of one face";
    auto fault = [&](const String& why) {
        return String::Format("PLOAD4 of set %d on %s %d: %s; %s", sid, name, card.elemId, why.CStr(), rule);
    };
    if (card.thru) return fault("the THRU form loads shell elements only");
    if (!card.g1Given) return fault("G1 is blank");
    if (!IsCorner(*elem, *elemClass, card.g1))
        return fault(String::Format("G1 (grid %d) is no corner of the element", card.g1));
    if (card.g34Given && !IsCorner(*elem, *elemClass, card.g34))
        return fault(String::Format("%s (grid %d) is no corner of the element", second, card.g34));
    if (card.g34Given && card.g34 == card.g1)
        return fault(String::Format("G1 and %s are both grid %d", second, card.g1));
    if (!card.g34Given && !wedge) return fault(String::Format("%s is blank", second));
    int elemId = card.elemId;
    int face = -1;
    List<int> nodes;
    Vec3D normal;
    FindElementFace(elemId, card.grids, face, nodes, normal);
    if (nodes.Count() > 0) return String();
    KEL_ASSERT(card.g34Given);   // G1 alone, a corner, names a triangle of a wedge
    if (OnOneFace(*elem, *elemClass, card.g1, card.g34))
        return fault(String::Format("grids %d and %d are the ends of an edge", card.g1, card.g34));
    return fault(String::Format("grids %d and %d lie on no face together", card.g1, card.g34));
}

void NastranModelReader::BuildFaceMaps()
{
    faceMapsBuilt = true;
    exteriorFaces.Clear();
    gridFaces.Clear();
    model.CollectElemFaces(exteriorFaces);
    for (auto it = exteriorFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        for (int i = 0; i < face.nodes.Count(); ++i) {
            List<FemModel::Face>* faces = gridFaces.Lookup(face.nodes[i]);
            if (faces == nullptr) {
                gridFaces.Insert(face.nodes[i], List<FemModel::Face>());
                faces = gridFaces.Lookup(face.nodes[i]);
            }
            faces->Append(face);
        }
    }
}

void NastranModelReader::FindElementFace(int& elemId, const List<int>& grids, int& faceNumber, List<int>& faceNodes,
                                         Vec3D& normal)
{
    faceNodes.Clear();
    List<int> set;
    for (int i = 0; i < grids.Count(); ++i)
        if (!InSet(set, grids[i])) set.Append(grids[i]);

    if (elemId != -1) {
        const FemModel::Elem* elem = model.FindElem(elemId);
        if (elem == nullptr) return;
        const ElemClass* elemClass = nullptr;
        if (FemModel::GetSolidElemClass(elem->type, elemClass) == nullptr || elem->type > FemModel::kBrick20) return;
        const int secondGrid = grids.Count() > 1 ? grids[1] : 0;
        for (int j = 0; j < elemClass->NumFaces(); ++j) {
            if (!FaceMatches(*elem, *elemClass, j, set, secondGrid)) continue;
            const int* row = elemClass->FaceNodes(j);
            for (int i = 0; i < elemClass->NumFaceNodes(j); ++i) faceNodes.Append(elem->nodes[LocalIndex(*elem, row[i])]);
            faceNumber = j;
            if (NormalNodesKnown(model, faceNodes)) normal = model.PlaneNormalOfNodes(*elem, faceNodes);
            return;
        }
        return;
    }

    if (!faceMapsBuilt) BuildFaceMaps();
    if (grids.Count() == 0) return;
    const List<FemModel::Face>* candidates = gridFaces.Lookup(grids[0]);
    if (candidates == nullptr) return;
    for (int i = 0; i < candidates->Count(); ++i) {
        const FemModel::Face* face = exteriorFaces.Lookup((*candidates)[i]);
        if (face == nullptr) continue;
        int held = 0;
        for (int n = 0; n < face->nodes.Count(); ++n)
            if (InSet(set, face->nodes[n])) ++held;
        if (held != set.Count()) continue;
        elemId = face->elemId;
        faceNumber = face->faceIndex;
        faceNodes = face->nodes;
        const FemModel::Elem* elem = model.FindElem(elemId);
        if (elem != nullptr && faceNodes.Count() >= 3 && NormalNodesKnown(model, faceNodes))
            normal = model.PlaneNormalOfNodes(*elem, faceNodes);
        return;
    }
}
