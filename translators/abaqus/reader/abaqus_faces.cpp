#include "translators/abaqus/reader/abaqus_faces.hpp"

#include "ktools/fem/fem_model.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"

using KTools::FemModel;

namespace {

// Index -> ABAQUS number per element class; 0 ends a row.
constexpr int kTet[6] = {2, 3, 4, 1, 0, 0};
constexpr int kWedge[6] = {5, 3, 4, 1, 2, 0};
constexpr int kBrick[6] = {6, 4, 1, 2, 5, 3};
constexpr int kTriangle[6] = {1, 2, 3, 0, 0, 0};
constexpr int kQuad[6] = {1, 2, 3, 4, 0, 0};
// The two pyramid classes list their triangles in different orders (base edges 0-1, 0-3, 1-2,
// 2-3 for five nodes; 0-1, 1-2, 2-3, 3-0 for thirteen). With the model's corners 0 to 3 being
// C3D5 nodes 4, 3, 2, 1, the triangle on C3D5 nodes 1-2 (S2) stands on model edge 3-2, 2-3 (S3)
// on 2-1, 3-4 (S4) on 1-0 and 4-1 (S5) on 0-3.
constexpr int kPyramid5[6] = {1, 4, 5, 3, 2, 0};
constexpr int kPyramid13[6] = {1, 4, 3, 2, 5, 0};

const int* Row(int type)
{
    switch (type) {
    case FemModel::kPyramid5: return kPyramid5;
    case FemModel::kPyramid13: return kPyramid13;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return kWedge;
    case FemModel::kBrick8:
    case FemModel::kBrick20: return kBrick;
    case FemModel::kTriangle3:
    case FemModel::kTriangle6:
    case FemModel::kSurfTriangle3:
    case FemModel::kSurfTriangle6: return kTriangle;
    case FemModel::kQuad4:
    case FemModel::kQuad8:
    case FemModel::kSurfQuad4:
    case FemModel::kSurfQuad8: return kQuad;
    default: return kTet;
    }
}

bool HasRow(int type) { return type >= FemModel::kTet4 && type <= FemModel::kSurfQuad8; }

}  // namespace

int AbaqusFaceNumber(int type, int faceIndex)
{
    if (faceIndex < 0 || faceIndex > 5) return -1;
    const int number = Row(type)[faceIndex];
    return number == 0 ? -1 : number;
}

int AbaqusFaceIndex(int type, int number)
{
    if (!HasRow(type) || number < 1) return -1;
    const int* row = Row(type);
    for (int i = 0; i < 6; ++i)
        if (row[i] == number) return i;
    return -1;
}

int AbaqusWrittenFaceNumber(int type, int faceIndex)
{
    const int number = AbaqusFaceNumber(type, faceIndex);
    if ((type == FemModel::kPyramid5 || type == FemModel::kPyramid13) && number >= 2) return number + 1;
    return number;
}

int PyramidFaceFromNative(const KTools::String& nativeType, int number)
{
    const KTools::String upper = nativeType.ToUpper();
    // A collapsed 20-node brick may have any face collapsed: the reader converts its faces by
    // the collapsed face it recorded, not here.
    const KTools::String brick = AbaqusElementTypes::kWritten[FemModel::kPyramid5].name;
    if (!(upper.Substring(0, brick.Length()) == brick)) return number;
    if (number == 2) return 0;
    return number >= 3 ? number - 1 : number;
}
