/*
 * Checks the face matching between linear and quadratic element types, then the rewriting of face
 * keys stored in a model. The first tests call MatchingFaceIndex directly with pairs of types. The
 * fixture tests fill surface sets or crack-face tables with keys in the old numbering, run
 * RemapFacesOfRetypedElems once and compare the result with the pyramid table below. Pyramids
 * carry the fixture because their faces really change index, which the other tested shapes do not.
 */
#include <memory>

#include <gtest/gtest.h>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/faces/retyped_faces.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::MatchingFaceIndex;
using KTools::RemapFacesOfRetypedElems;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;

// The pyramid classes list their triangles in different orders. By corners (positions 0-3 the
// base, 4 the apex): 5-node faces 1 {0,4,1}, 2 {0,3,4}, 3 {1,4,2}, 4 {2,4,3}; 13-node faces
// 1 {0,4,1}, 2 {1,4,2}, 3 {2,4,3}, 4 {3,4,0}. Face 0 is the base in both.
constexpr int kPyr5To13[5] = {0, 1, 4, 2, 3};
// The inverse of the table above: 5-node face 2 goes to 13-node face 4, and entry 4 here leads
// back to 2. Faces 2, 3 and 4 form a cycle of three (2 to 3, 3 to 4, 4 to 2), so using the wrong
// direction gives a different answer for each of them.
constexpr int kPyr13To5[5] = {0, 1, 3, 4, 2};

// Runs both directions for each face, so the two tables are checked against the classes and not
// just against each other.
TEST(FemEditRetypedFaces, PyramidFacesFollowTheirCorners)
{
    for (int face = 0; face < 5; ++face) {
        SCOPED_TRACE(face);
        EXPECT_EQ(MatchingFaceIndex(FemModel::kPyramid5, face, FemModel::kPyramid13), kPyr5To13[face]);
        EXPECT_EQ(MatchingFaceIndex(FemModel::kPyramid13, face, FemModel::kPyramid5), kPyr13To5[face]);
    }
}

// For these shapes the mapping is the identity in both directions, so a retyped element keeps its
// keys.
TEST(FemEditRetypedFaces, OtherShapesKeepTheirFaceIndices)
{
    struct Case {
        FemModel::ElemType linear, quadratic;
        int faces;
    };
    const Case cases[] = {{FemModel::kTet4, FemModel::kTet10, 4},
                          {FemModel::kWedge6, FemModel::kWedge15, 5},
                          {FemModel::kBrick8, FemModel::kBrick20, 6}};
    for (const Case& c : cases) {
        for (int face = 0; face < c.faces; ++face) {
            SCOPED_TRACE(::testing::Message() << "type " << c.linear << " face " << face);
            EXPECT_EQ(MatchingFaceIndex(c.linear, face, c.quadratic), face);
            EXPECT_EQ(MatchingFaceIndex(c.quadratic, face, c.linear), face);
        }
    }
}

TEST(FemEditRetypedFaces, NoMatchAnswersMinusOne)
{
    // A tetrahedron has faces 0 to 3, which makes 4 the first index out of range.
    EXPECT_EQ(MatchingFaceIndex(FemModel::kTet4, 4, FemModel::kTet10), -1);      // no such face
    EXPECT_EQ(MatchingFaceIndex(FemModel::kTet4, -1, FemModel::kTet10), -1);
    EXPECT_EQ(MatchingFaceIndex(FemModel::kTet4, 0, FemModel::kOtherElem), -1);  // no solid class
    // Face 0 of the pyramid is its four-cornered base, while a tetrahedron has only triangles.
    EXPECT_EQ(MatchingFaceIndex(FemModel::kPyramid5, 0, FemModel::kTet4), -1);   // no quadrilateral
}

// A 13-node pyramid (id 4) turned by hand into a 5-node one, with face keys of it in every form a
// surface set can hold them; element 6 is not touched.
class FemEditRemap : public ::testing::Test {
protected:
    // Element 4 is added with its new type and its five nodes, because the remapping reads the new
    // type from the model; only oldTypes remembers that it had 13 nodes.
    void SetUp() override
    {
        for (int id = 1; id <= 13; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
        model.AddElem(4, 1, FemModel::kPyramid5, List<int>({1, 2, 3, 4, 5}));
        model.AddElem(6, 1, FemModel::kPyramid13, List<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        oldTypes.Insert(4, FemModel::kPyramid13);
    }

    FemModel model;
    Dict<int, int> oldTypes;
};

// Covers keys that move, paired values that move, and value tables whose keys trade places.
TEST_F(FemEditRemap, TableKeysPairedKeysAndValueTables)
{
    IdSet* pairs = model.NewSurfSet("pairs");
    pairs->AddIdValue(FemModel::FaceKey(4, 2), FemModel::FaceKey(4, 3));   // 13-node faces 2 and 3
    // The key belongs to the untouched element 6 and stays, but its paired value must still go
    // from face 4 to face 2 of element 4.
    pairs->AddIdValue(FemModel::FaceKey(6, 2), FemModel::FaceKey(4, 4));
    // The base keeps index 0, and -1 means no partner, so this entry must come through unchanged.
    pairs->AddIdValue(FemModel::FaceKey(4, 0), -1);
    pairs->valueTables.AppendDefault();
    // Key 43 moves to 44 while 44 moves to 42. The new key of the first entry is the old key of
    // the second, so both values survive only if the old keys are removed before the new ones go
    // in.
    pairs->valueTables[0].Insert(FemModel::FaceKey(4, 3), 2.5);
    pairs->valueTables[0].Insert(FemModel::FaceKey(4, 4), 4.5);

    RemapFacesOfRetypedElems(model, oldTypes);
    EXPECT_EQ(pairs->idTable.Count(), 3);
    EXPECT_EQ(pairs->GetPairedValue(FemModel::FaceKey(4, kPyr13To5[2])), FemModel::FaceKey(4, kPyr13To5[3]));
    EXPECT_EQ(pairs->GetPairedValue(FemModel::FaceKey(6, 2)), FemModel::FaceKey(4, kPyr13To5[4]));
    EXPECT_TRUE(pairs->Contains(FemModel::FaceKey(4, 0)));
    EXPECT_EQ(pairs->GetPairedValue(FemModel::FaceKey(4, 0)), -1);
    EXPECT_EQ(*pairs->valueTables[0].Lookup(FemModel::FaceKey(4, kPyr13To5[3])), 2.5);
    EXPECT_EQ(*pairs->valueTables[0].Lookup(FemModel::FaceKey(4, kPyr13To5[4])), 4.5);
    EXPECT_EQ(pairs->valueTables[0].Count(), 2);
}

// An ordered list must keep its order, while a range may change its storage as long as it holds
// the right faces.
TEST_F(FemEditRemap, ListsAndRanges)
{
    IdSet* list = model.NewSurfSet("list");
    // Keys 44, 64, 41 become 42, 64, 41: the positions hold and nothing is sorted.
    list->AddIds(List<int>({FemModel::FaceKey(4, 4), FemModel::FaceKey(6, 4), FemModel::FaceKey(4, 1)}), true);
    IdSet* ranges = model.NewSurfSet("ranges");
    // Faces 1, 2 and 3 become 1, 3 and 4, which no longer run in steps of one.
    ranges->AddRange(FemModel::FaceKey(4, 1), FemModel::FaceKey(4, 3), 1);

    RemapFacesOfRetypedElems(model, oldTypes);
    ASSERT_EQ(list->idList.Count(), 3);
    EXPECT_EQ(list->idList[0], FemModel::FaceKey(4, kPyr13To5[4]));
    EXPECT_EQ(list->idList[1], FemModel::FaceKey(6, 4));
    EXPECT_EQ(list->idList[2], FemModel::FaceKey(4, 1));
    EXPECT_EQ(ranges->Count(), 3);
    for (const int face : {1, 2, 3}) EXPECT_TRUE(ranges->Contains(FemModel::FaceKey(4, kPyr13To5[face]))) << face;
}

// Follows one record through the change of key, face index and node list, together with the map
// from nodes to crack faces.
TEST_F(FemEditRemap, CrackFaceRecordsAndNodeMap)
{
    // 13-node face 3 of element 4 had corners 3, 5, 4 and mid-sides 12, 13, 8 (positions 2, 4, 3,
    // 11, 12, 7); the 5-node class names those corners face 4, in the order 3, 5, 4.
    const int oldKey = FemModel::FaceKey(4, 3);
    model.crackFaces.Insert(oldKey, FemModel::CrackFace(4, 3, List<int>({3, 5, 4, 12, 13, 8}), FemModel::CrackFace::kMainFace));
    for (const int node : {3, 5, 4, 12, 13, 8}) {
        model.nodeCrackFaceMap.Insert(node, List<int>());
        model.nodeCrackFaceMap.Lookup(node)->Append(oldKey);
    }
    // The foreign key shows that only the moved face's key is taken out of a list shared by
    // several faces.
    model.nodeCrackFaceMap.Lookup(3)->Append(777);   // another face at node 3

    RemapFacesOfRetypedElems(model, oldTypes);
    const int newKey = FemModel::FaceKey(4, 4);
    EXPECT_FALSE(model.crackFaces.Contains(oldKey));
    const FemModel::CrackFace* record = model.crackFaces.Lookup(newKey);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->elemId, 4);
    EXPECT_EQ(record->faceIndex, 4);
    EXPECT_EQ(record->kind, FemModel::CrackFace::kMainFace);
    // The list is read again from the 5-node class, so the three mid-side nodes are gone from the
    // record.
    ASSERT_EQ(record->nodeIds.Count(), 3);
    EXPECT_EQ(record->nodeIds[0], 3);
    EXPECT_EQ(record->nodeIds[1], 5);
    EXPECT_EQ(record->nodeIds[2], 4);
    for (const int node : {5, 4}) {
        SCOPED_TRACE(node);
        ASSERT_NE(model.nodeCrackFaceMap.Lookup(node), nullptr);
        const List<int>& keys = *model.nodeCrackFaceMap.Lookup(node);
        ASSERT_EQ(keys.Count(), 1);
        EXPECT_EQ(keys[0], newKey);
    }
    const List<int>& atThree = *model.nodeCrackFaceMap.Lookup(3);
    ASSERT_EQ(atThree.Count(), 2);
    // The old key stood first; its removal shifts 777 to the front, and the new key is appended
    // behind it.
    EXPECT_EQ(atThree[0], 777);
    EXPECT_EQ(atThree[1], newKey);
    // The dropped mid-side nodes no longer lead to the face.
    for (const int node : {12, 13, 8}) EXPECT_EQ(model.nodeCrackFaceMap.Lookup(node), nullptr) << node;
}

}  // namespace
