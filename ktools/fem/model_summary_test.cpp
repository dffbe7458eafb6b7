// Read-only summary queries of the model.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::SurfElemClass;
using KTools::UPair;
using KTools::Vec3D;
using MatProps = FemModel::MatProps;

const SurfElemClass* SurfaceClass(FemModel::ElemType type)
{
    const KTools::ElemClass* unused = nullptr;
    const SurfElemClass* cls = nullptr;
    FemModel::GetElemClass(type, unused, cls);
    return cls;
}

List<int> Ids(int first, int count)
{
    List<int> ids;
    for (int k = 0; k < count; ++k) ids.Append(first + k);
    return ids;
}

// ----- Face tables by element type -----

TEST(ModelSummaryFaces, FaceClassesByNodeCount)
{
    const SurfElemClass* tri3 = SurfaceClass(FemModel::kSurfTriangle3);
    const SurfElemClass* tri6 = SurfaceClass(FemModel::kSurfTriangle6);
    const SurfElemClass* quad4 = SurfaceClass(FemModel::kSurfQuad4);
    const SurfElemClass* quad8 = SurfaceClass(FemModel::kSurfQuad8);
    ASSERT_NE(tri3, nullptr);
    struct Case {
        FemModel::ElemType type;
        int faces;
        int triangles;                     // faces of the triangle class of the type's order
        int quadrilaterals;
        const SurfElemClass* triangle;
        const SurfElemClass* quadrilateral;
    };
    const Case kCases[] = {
        {FemModel::kTet4, 4, 4, 0, tri3, quad4},      {FemModel::kTet10, 4, 4, 0, tri6, quad8},
        {FemModel::kPyramid5, 5, 4, 1, tri3, quad4},  {FemModel::kPyramid13, 5, 4, 1, tri6, quad8},
        {FemModel::kWedge6, 5, 2, 3, tri3, quad4},    {FemModel::kWedge15, 5, 2, 3, tri6, quad8},
        {FemModel::kBrick8, 6, 0, 6, tri3, quad4},    {FemModel::kBrick20, 6, 0, 6, tri6, quad8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type);
        int triangles = 0;
        int quadrilaterals = 0;
        for (int j = 0; j < c.faces; ++j) {
            const SurfElemClass* face = FemModel::GetFaceClassOfType(c.type, j);
            triangles += face == c.triangle ? 1 : 0;
            quadrilaterals += face == c.quadrilateral ? 1 : 0;
            const int corners = face == c.triangle ? 3 : 4;
            EXPECT_EQ(FemModel::NumFaceCornersOfType(c.type, j), corners);
            EXPECT_EQ(FemModel::NumFaceNodesOfType(c.type, j), face->NumNodes());
        }
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_EQ(quadrilaterals, c.quadrilaterals);
    }
    EXPECT_EQ(FemModel::GetFaceClassOfType(FemModel::kBrick20, 3), quad8);
    EXPECT_EQ(FemModel::NumFaceCornersOfType(FemModel::kBrick20, 3), 4);
    EXPECT_EQ(FemModel::GetFaceClassOfType(FemModel::kTet10, 0), tri6);
}

TEST(ModelSummaryFaces, SidesOfPlanarTypesAndTypesWithoutAClassHaveNoFaceClass)
{
    // A planar element's face is a side of two or three nodes; a three-node side is no triangle.
    for (FemModel::ElemType planar : {FemModel::kTriangle3, FemModel::kTriangle6, FemModel::kQuad4, FemModel::kQuad8})
        for (int j = 0; j < 3; ++j) EXPECT_EQ(FemModel::GetFaceClassOfType(planar, j), nullptr) << planar;
    EXPECT_EQ(FemModel::NumFaceNodesOfType(FemModel::kTriangle6, 1), 3);
    EXPECT_EQ(FemModel::NumFaceCornersOfType(FemModel::kQuad8, 1), 2);
    EXPECT_EQ(FemModel::GetFaceClassOfType(FemModel::kSurfQuad4, 0), nullptr);
    EXPECT_EQ(FemModel::GetFaceClassOfType(FemModel::kOtherElem, 0), nullptr);
}

TEST(ModelSummaryFaces, FaceRowsAreTheClassRows)
{
    const KTools::ElemClass* tet10 = nullptr;
    FemModel::GetSolidElemClass(FemModel::kTet10, tet10);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(FemModel::GetFaceNodesOfType(FemModel::kTet10, j), tet10->FaceNodes(j));
    // The first face of the 10-node tetrahedron: corners 0, 1, 2 and the mid-side nodes between them.
    const int* row = FemModel::GetFaceNodesOfType(FemModel::kTet10, 0);
    const int kExpected[6] = {0, 1, 2, 4, 5, 6};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(row[k], kExpected[k]);
}

// ----- Materials -----

// A model with node 1..4, a section per entry (id, kind, material) and one tet per section id
// listed in elemSections.
struct SectionRow {
    int id;
    int kind;
    int material;
};

void AddSectionsAndElems(FemModel& model, const std::vector<SectionRow>& sections,
                         const std::vector<int>& elemSections)
{
    for (int k = 1; k <= 4; ++k) model.AddNode(k, Vec3D(k, k * k, 0.5 * k), 0);
    for (const SectionRow& s : sections) {
        FemModel::Section* section = model.AddSection(s.id);
        section->kind = s.kind;
        section->material = s.material;
    }
    int elemId = 1;
    for (int sectionId : elemSections) model.AddElem(elemId++, sectionId, FemModel::kTet4, Ids(1, 4));
}

TEST(ModelSummaryMaterials, UsedMaterialIdsComeFromKindZeroSectionsInUse)
{
    FemModel model;
    // Section 3 is unused, section 2 has another kind, section 9 does not exist.
    AddSectionsAndElems(model, {{1, 0, 5}, {2, 3, 6}, {3, 0, 7}, {4, 0, 5}}, {1, 2, 9, 1, 4});
    Dict<int, int> ids;
    ids.Insert(99, 1);
    model.GetUsedMaterialIds(ids);
    EXPECT_EQ(ids.Count(), 1);
    ASSERT_TRUE(ids.Contains(5));
    EXPECT_EQ(*ids.Lookup(5), 0);
}

TEST(ModelSummaryMaterials, HasElasticData)
{
    enum Data { kNone, kYoungOnly, kYoungAndMajor, kYoungAndMinor, kPoissonOnly };
    struct Case {
        const char* name;
        bool addMaterial;
        Data data;
        std::vector<SectionRow> sections;
        std::vector<int> elems;
        bool expected;
    };
    const Case kCases[] = {
        {"no material, no element", false, kNone, {}, {}, false},
        {"no material, elements of another kind", false, kNone, {{1, 3, 1}}, {1}, false},
        {"a material and no element", true, kNone, {}, {}, true},
        {"elements of non-zero kinds only", true, kNone, {{1, 3, 1}}, {1, 1}, true},
        {"Young's modulus and major Poisson ratio", true, kYoungAndMajor, {{1, 0, 1}}, {1}, true},
        {"Young's modulus and minor Poisson ratio", true, kYoungAndMinor, {{1, 0, 1}}, {1}, true},
        {"Young's modulus alone", true, kYoungOnly, {{1, 0, 1}}, {1}, false},
        {"Poisson ratio alone", true, kPoissonOnly, {{1, 0, 1}}, {1}, false},
        {"a section naming a missing material", true, kYoungAndMajor, {{1, 0, 1}, {2, 0, 8}}, {1, 2}, false},
        {"an element of a missing section", true, kYoungAndMajor, {{1, 0, 1}}, {1, 7}, true},
        {"a missing material behind a run of one section", true, kYoungAndMajor, {{1, 0, 1}, {2, 0, 8}},
         {1, 1, 1, 1, 2, 1, 1}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        AddSectionsAndElems(model, c.sections, c.elems);
        if (c.addMaterial) {
            MatProps* material = model.AddMatProps(1, "steel");
            if (c.data == kYoungOnly || c.data == kYoungAndMajor || c.data == kYoungAndMinor)
                material->Set(MatProps::kYoungsModulus, 2.1e5, 20.0);
            if (c.data == kYoungAndMajor || c.data == kPoissonOnly) material->Set(MatProps::kMajorPoisson, 0.3, 20.0);
            if (c.data == kYoungAndMinor) material->Set(MatProps::kMinorPoisson, 0.3, 20.0);
            // Other components do not stand in for component 0.
            if (c.data == kYoungOnly) material->Set(MatProps::kMajorPoisson, 1, 0.3, 20.0);
        }
        EXPECT_EQ(model.HasElasticData(), c.expected);
    }
}

// ----- Elements -----

TEST(ModelSummaryElements, AllElemNodesExist)
{
    FemModel model;
    for (int k = 1; k <= 4; ++k) model.AddNode(k, Vec3D(k, 0, 0), 0);
    model.AddRefNode(50, Vec3D(0, 0, 0));
    EXPECT_TRUE(model.AllElemNodesExist());   // no elements

    model.AddElem(1, 1, FemModel::kTet4, Ids(1, 4));
    EXPECT_TRUE(model.AllElemNodesExist());

    // An id of 0 marks a mid-side node that is not there.
    model.AddElem(2, 1, FemModel::kTet10, List<int>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(model.AllElemNodesExist());

    // A reference node is no node; an other element is never consulted.
    model.AddOtherElem(3, 1, List<int>{1, 77});
    EXPECT_TRUE(model.AllElemNodesExist());
    model.AddElem(4, 1, FemModel::kTet4, List<int>{1, 2, 3, 50});
    EXPECT_FALSE(model.AllElemNodesExist());
}

// A removed node is missing although its record's storage stays in the table; the id ranges
// then end at the nodes and elements left.
TEST(ModelSummaryElements, RemovedNodesAndElementsAreGone)
{
    for (const int removed : {1, 4, 8}) {
        FemModel model;
        for (int k = 1; k <= 8; ++k) model.AddNode(k, Vec3D(k, 0, 0), 0);
        model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 4, 5, 8});
        model.AddElem(2, 1, FemModel::kTet4, List<int>{2, 3, 6, 7});
        EXPECT_TRUE(model.AllElemNodesExist());
        ASSERT_TRUE(model.nodes.Remove(removed));
        EXPECT_FALSE(model.AllElemNodesExist()) << "node " << removed;
        model.RemoveElem(1);
        EXPECT_TRUE(model.AllElemNodesExist()) << "node " << removed;
        model.UpdateIdRanges();
        EXPECT_EQ(model.idRanges.lowestNodeId, removed == 1 ? 2 : 1);
        EXPECT_EQ(model.idRanges.highestNodeId, removed == 8 ? 7 : 8);
        EXPECT_EQ(model.idRanges.lowestElemId, 2);
        EXPECT_EQ(model.idRanges.highestElemId, 2);
    }
}

TEST(ModelSummaryElements, AMissingNodeIsFoundWhereverItsIdLies)
{
    // Node ids packed (1..8 without 5) and spread thinly (1, 10^6, ... without 5 x 10^6); the
    // element names a node in the gap, below, above or none missing.
    struct Case {
        int stride;
        int missing;  // the element's fourth node, 0 for a present one
        bool exist;
    };
    const Case cases[] = {{1, 0, true},       {1, 5, false},       {1, -3, false},
                          {1, 9, false},      {1000000, 0, true},  {1000000, 5000000, false},
                          {1000000, 3, false}, {1000000, 9000000, false}};
    for (const Case& c : cases) {
        FemModel model;
        for (int k = 1; k <= 8; ++k)
            if (k != 5) model.AddNode(k == 1 ? 1 : k * c.stride, Vec3D(k, 0, 0), 0);
        const int fourth = c.missing != 0 ? c.missing : 4 * c.stride;
        model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2 * c.stride, 3 * c.stride, fourth});
        EXPECT_EQ(model.AllElemNodesExist(), c.exist) << "stride " << c.stride << " fourth " << fourth;
    }
}

TEST(ModelSummaryElements, TetCountAndQuadraticElements)
{
    struct Case {
        std::vector<FemModel::ElemType> types;
        int tets;
        bool quadratic;
    };
    const Case kCases[] = {
        {{}, 0, false},
        {{FemModel::kTet4, FemModel::kTet4, FemModel::kBrick8}, 2, false},
        {{FemModel::kTet10}, 1, true},
        {{FemModel::kPyramid13, FemModel::kWedge6}, 0, true},
        {{FemModel::kWedge15}, 0, true},
        {{FemModel::kBrick20, FemModel::kTet4}, 1, true},
        // Quadratic planar elements are not quadratic solids.
        {{FemModel::kTriangle6, FemModel::kQuad8, FemModel::kPyramid5}, 0, false},
    };
    for (const Case& c : kCases) {
        FemModel model;
        int id = 1;
        for (FemModel::ElemType type : c.types) model.AddElem(id++, 1, type, Ids(1, 4));
        model.AddOtherElem(id, 1, Ids(1, 10));
        SCOPED_TRACE(::testing::Message() << "elements " << c.types.size());
        EXPECT_EQ(model.CountTetElems(), c.tets);
        EXPECT_EQ(model.HasQuadraticElems(), c.quadratic);
    }
}

// (smaller, larger) -> mid-side as a std::map, for comparison.
std::map<std::pair<int, int>, int> ToMap(const Dict<UPair<int>, int>& midsides)
{
    std::map<std::pair<int, int>, int> out;
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) out[{it.Key().first, it.Key().second}] = it.Value();
    return out;
}

TEST(ModelSummaryElements, EdgeMidsideMapOfATenNodeTetrahedron)
{
    // Mid-side nodes 4..9 lie between corners (0,1) (1,2) (0,2) (2,3) (1,3) (0,3).
    FemModel model;
    model.AddElem(1, 1, FemModel::kTet10, Ids(11, 10));
    Dict<UPair<int>, int> midsides;
    midsides.Insert(UPair<int>{1, 2}, 3);   // not emptied first
    model.BuildEdgeMidsideMap(midsides);
    const std::map<std::pair<int, int>, int> expected = {
        {{1, 2}, 3},    {{11, 12}, 15}, {{12, 13}, 16}, {{11, 13}, 17},
        {{13, 14}, 18}, {{12, 14}, 19}, {{11, 14}, 20}};
    EXPECT_EQ(ToMap(midsides), expected);
}

TEST(ModelSummaryElements, EdgeMidsideMapOfBricksAndPlanarElements)
{
    FemModel model;
    // Corner i of a brick has the bits (x, y, z) of i; mid-side nodes 8..19 lie between
    // (0,1) (2,3) (4,5) (6,7) (0,2) (1,3) (4,6) (5,7) (0,4) (1,5) (2,6) (3,7). Ids run
    // downwards, so every key must be put in order.
    List<int> brick;
    for (int k = 0; k < 20; ++k) brick.Append(200 - k);
    model.AddElem(1, 1, FemModel::kBrick20, brick);
    // An 8-node quadrilateral: mid-side 4..7 between (0,1) (1,2) (2,3) (3,0).
    model.AddElem(2, 1, FemModel::kQuad8, Ids(301, 8));
    // Linear elements give nothing.
    model.AddElem(3, 1, FemModel::kBrick8, Ids(401, 8));
    model.AddElem(4, 1, FemModel::kTriangle3, Ids(501, 3));

    Dict<UPair<int>, int> midsides;
    model.BuildEdgeMidsideMap(midsides);
    std::map<std::pair<int, int>, int> expected;
    const int kBrickEnds[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int m = 0; m < 12; ++m) {
        const int a = 200 - kBrickEnds[m][0];
        const int b = 200 - kBrickEnds[m][1];
        expected[{std::min(a, b), std::max(a, b)}] = 200 - (8 + m);
    }
    expected[{301, 302}] = 305;
    expected[{302, 303}] = 306;
    expected[{303, 304}] = 307;
    expected[{301, 304}] = 308;
    EXPECT_EQ(ToMap(midsides), expected);
}

TEST(ModelSummaryElements, MissingMidsideMarkersDoNotHideAnotherElementsNode)
{
    // Two 10-node tetrahedra share the edge (1, 2): the first has its mid-side node 10, the
    // second marks it missing (0). The marker must not replace node 10; no other key appears
    // for the markers.
    FemModel model;
    model.AddElem(1, 1, FemModel::kTet10, List<int>{1, 2, 3, 4, 10, 11, 12, 13, 14, 15});
    model.AddElem(2, 1, FemModel::kTet10, List<int>{1, 2, 5, 6, 0, -1, -1, 0, 0, -1});
    Dict<UPair<int>, int> midsides;
    model.BuildEdgeMidsideMap(midsides);
    EXPECT_EQ(midsides.Count(), 6);
    ASSERT_NE(midsides.Lookup(UPair<int>{1, 2}), nullptr);
    EXPECT_EQ(*midsides.Lookup(UPair<int>{1, 2}), 10);
}

// ----- Sets, sections, values -----

TEST(ModelSummarySets, FrontNodeSetsAndNodeSetNames)
{
    FemModel model;
    const char* kNames[] = {"front_nodes_1", "FRONT_NODES_2", "Front_Nodes_x", "front_nodes",
                            "front_temp_nodes_1", "xfront_nodes_1", "crack"};
    for (const char* name : kNames) model.GetOrAddNodeSet(name);
    EXPECT_EQ(model.CountFrontNodeSets(), 3);

    List<String> names;
    names.Append("kept");
    model.GetNodeSetNames(names);
    EXPECT_EQ(names[0], String("kept"));
    // Every node set once, "all_nodes" included when the model made it.
    std::set<std::string> listed;
    for (int k = 1; k < names.Count(); ++k) listed.insert(names[k].CStr());
    EXPECT_EQ(static_cast<int>(listed.size()), names.Count() - 1);
    EXPECT_EQ(names.Count() - 1, model.nodeSets.Count());
    for (const char* name : kNames) EXPECT_EQ(listed.count(name), 1u) << name;
}

TEST(ModelSummarySets, FindSection)
{
    FemModel model;
    model.AddMatProps(1, "steel");
    model.AddMatProps(2, "Steel");
    model.AddElemSet(1, "web");
    model.AddElemSet(2, "flange");
    model.AddCoordSys(4, "rotated");
    struct Row {
        int id;
        int kind;
        int material;
        int elemSet;
        int coordSys;
    };
    const Row kSections[] = {
        {10, 0, 1, 1, 4},   // steel, web, rotated
        {11, 0, 1, 1, 0},   // steel, web, no system
        {12, 3, 1, 1, 0},   // another kind
        {13, 0, 2, 2, 0},   // Steel, flange
        {14, 0, 1, 1, 0},   // a later duplicate of 11
        {15, 0, 9, 2, 0},   // a material the model lacks
    };
    for (const Row& s : kSections) {
        FemModel::Section* section = model.AddSection(s.id);
        section->kind = s.kind;
        section->material = s.material;
        section->elemSet = s.elemSet;
        section->coordSys = s.coordSys;
    }
    struct Case {
        int kind;
        const char* material;
        const char* elemSet;
        const char* orientation;
        int expected;   // -1: no match
    };
    const Case kCases[] = {
        {0, "steel", "web", "rotated", 10}, {0, "steel", "web", "", 11},   // or 14     {3, "steel", "web", "", 12},
        {0, "Steel", "flange", "", 13},     {0, "steel", "flange", "", -1},  {0, "STEEL", "web", "", -1},
        {0, "steel", "web", "other", -1},   {3, "steel", "web", "rotated", -1}, {0, "Steel", "flange", "rotated", -1},
    };
    // Sections 11 and 14 both fit one description: the one the table walks first wins.
    int firstOfDuplicates = -1;
    for (auto it = model.sections.Begin(); it.Valid() && firstOfDuplicates < 0; it.Next())
        if (it.Key() == 11 || it.Key() == 14) firstOfDuplicates = it.Key();
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.material << " " << c.elemSet << " '" << c.orientation << "'");
        int sectionId = -7;
        const bool found = model.FindSection(c.kind, c.material, c.elemSet, c.orientation, sectionId);
        EXPECT_EQ(found, c.expected >= 0);
        if (found) {
            EXPECT_EQ(sectionId, c.expected == 11 ? firstOfDuplicates : c.expected);
        }
    }
}

TEST(ModelSummarySets, GetVec3DValue)
{
    FemModel::ValueDict values;
    FemModel::SetVec3DValue(values, "direction", Vec3D(1, -2, 3.5));
    FemModel::SetIntValue(values, "count", 4);
    EXPECT_EQ(FemModel::GetVec3DValue(values, "direction"), Vec3D(1, -2, 3.5));
    try {
        FemModel::GetVec3DValue(values, "missing");
        FAIL() << "a missing name was answered";
    } catch (const FemModel::MissingValueError& e) {
        EXPECT_EQ(e.Name(), String("missing"));
    }
    try {
        FemModel::GetVec3DValue(values, "count");
        FAIL() << "an int was read as a vector";
    } catch (const FemModel::ValueKindError& e) {
        EXPECT_EQ(e.Name(), String("count"));
        EXPECT_EQ(e.ExpectedType(), FemModel::kValueVec3D);
        EXPECT_EQ(e.FoundType(), FemModel::kValueInt);
    }
}

}  // namespace
