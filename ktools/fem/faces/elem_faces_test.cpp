#include "ktools/fem/faces/elem_faces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;
using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using Face = KTools::FemModel::Face;

constexpr int kNone = Face::kNoCorner;

List<int> Ids(std::initializer_list<int> ids)
{
    return List<int>(ids);
}

std::vector<int> Corners(const Face& face)
{
    return {face.corners[0], face.corners[1], face.corners[2], face.corners[3]};
}

std::vector<int> Nodes(const Face& face)
{
    return std::vector<int>(face.nodes.begin(), face.nodes.end());
}

using KelTest::LogCapture;

// ----- Face records -----

TEST(ElemFaceRecord, ConstructorsKeepSortedCornersAndTheWholeNodeList)
{
    struct Case {
        const char* name;
        std::vector<int> ids;
        int expectedCornerCount;
        std::vector<int> expectedCorners;
    };
    const Case cases[] = {
        {"quad8", {40, 10, 30, 20, 1, 2, 3, 4}, 4, {10, 20, 30, 40}},
        {"tri6", {7, -3, 5, 100, 200, 300}, 3, {-3, 5, 7, kNone}},
        {"tri3", {9, 2, 5}, 3, {2, 5, 9, kNone}},
        {"quad4", {4, 3, 2, 1}, 4, {1, 2, 3, 4}},
        {"line3 taken as 3 corners", {8, 6, 7}, 3, {6, 7, 8, kNone}},
        {"two nodes", {5, 1}, 2, {1, 5, kNone, kNone}},
        {"nine-node count 5", {5, 4, 3, 2, 1}, 2, {4, 5, kNone, kNone}},
        {"empty", {}, 0, {kNone, kNone, kNone, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = static_cast<int>(c.ids.size());
        const Face fromArray(count, c.ids.data(), 3);
        const Face withLine(count, c.ids.data(), 3, true);
        List<int> list;
        for (const int id : c.ids) list.Append(id);
        const Face fromList(list);
        const Face fromCountAndList(count, list, 3);
        for (const Face* face : {&fromArray, &withLine, &fromList, &fromCountAndList}) {
            EXPECT_EQ(face->cornerCount, c.expectedCornerCount);
            EXPECT_EQ(Corners(*face), c.expectedCorners);
            EXPECT_EQ(Nodes(*face), c.ids);
        }
        EXPECT_EQ(fromArray.sectionId, 3);
        EXPECT_FALSE(fromArray.line);
        EXPECT_TRUE(withLine.line);
        EXPECT_EQ(fromList.sectionId, 1);
        EXPECT_FALSE(fromList.line);
        EXPECT_EQ(fromCountAndList.sectionId, 3);
    }
}

TEST(ElemFaceRecord, CountAndListTakesCornersFromTheCountButKeepsTheWholeList)
{
    const Face face(3, Ids({30, 10, 20, 99, 98}), 0);
    EXPECT_EQ(face.cornerCount, 3);
    EXPECT_EQ(Corners(face), (std::vector<int>{10, 20, 30, kNone}));
    EXPECT_EQ(Nodes(face), (std::vector<int>{30, 10, 20, 99, 98}));
}

TEST(ElemFaceRecord, CopyIsDeep)
{
    Face original(4, Ids({1, 2, 3, 4}), 2);
    original.elemId = 17;
    original.faceIndex = 5;
    Face copy;
    copy = original;
    original.nodes[0] = 99;
    EXPECT_EQ(Nodes(copy), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(copy.elemId, 17);
    EXPECT_EQ(copy.faceIndex, 5);
    EXPECT_EQ(copy.sectionId, 2);
    EXPECT_EQ(copy.cornerCount, 4);
}

TEST(ElemFaceIdentity, SameCornersInAnyOrderAreEqualAndHashAlike)
{
    const int orders[][3] = {{5, 9, 2}, {2, 9, 5}, {9, 5, 2}, {2, 5, 9}};
    const Face reference(3, orders[0], 0);
    EXPECT_EQ(reference.HashCode(), 10000 * 2 + 100 * 5 + 9);
    for (const auto& order : orders) {
        const Face face(3, order, 0);
        EXPECT_TRUE(face == reference);
        EXPECT_EQ(face.HashCode(), reference.HashCode());
    }

    // A triangle and a quadrilateral sharing three corners differ.
    const int quad[] = {2, 5, 9, 11};
    EXPECT_FALSE(Face(4, quad, 0) == reference);

    // Empty entries take part in the hash: 10000 * 2 + 100 * 5 + (-999).
    const int pair[] = {5, 2};
    EXPECT_EQ(Face(2, pair, 0).HashCode(), 20000 + 500 - 999);

    // The hash wraps in 32 bits.
    const int big[] = {400000, 500000, 600000};
    const long long wide = 10000LL * 400000 + 100LL * 500000 + 600000;
    EXPECT_EQ(Face(3, big, 0).HashCode(), static_cast<std::int32_t>(static_cast<std::uint32_t>(wide & 0xFFFFFFFFLL)));
}

TEST(ElemFaceIdentity, SectionsMustAgreeOnlyWhenBothAreSet)
{
    const int ids[] = {1, 2, 3, 4};
    struct Case {
        int a;
        int b;
        bool equal;
    };
    const Case cases[] = {{0, 0, true}, {0, 2, true}, {2, 0, true}, {1, 1, true}, {1, 2, false}, {7, -7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Face(4, ids, c.a) == Face(4, ids, c.b), c.equal);
    }
    // The list constructor's faces are of section 1.
    EXPECT_TRUE(Face(Ids({4, 3, 2, 1})) == Face(4, ids, 1));
    EXPECT_FALSE(Face(Ids({4, 3, 2, 1})) == Face(4, ids, 2));
}

TEST(ElemFaceIdentity, ElementNodeOrderAndLineFlagPlayNoPart)
{
    const int a[] = {1, 2, 3, 4, 10, 11, 12, 13};
    const int b[] = {1, 4, 3, 2, 13, 12, 11, 10};   // the neighbour's view of the same face
    Face first(8, a, 1);
    first.elemId = 1;
    first.faceIndex = 1;
    Face second(8, b, 1, true);
    second.elemId = 2;
    second.faceIndex = 0;
    EXPECT_TRUE(first == second);

    Dict<Face, int> table;
    table.Insert(first, 1);
    EXPECT_NE(table.Lookup(second), nullptr);
    EXPECT_FALSE(table.Insert(second, 2));
    EXPECT_EQ(table.Count(), 1);
}

// ----- Exterior faces -----

// An 8-node brick at (x0, 0, 0) of edge 1; node i at (b2, b1, b0) of its index bits. Node ids
// are the position's ids in a grid of unit points, so neighbouring bricks share them.
int GridNodeId(int x, int y, int z)
{
    return 1 + x * 100 + y * 10 + z;
}

void AddBrick8(FemModel& model, int elemId, int section, int x0)
{
    List<int> nodes;
    for (int i = 0; i < 8; ++i) {
        const int x = x0 + ((i >> 2) & 1);
        const int y = (i >> 1) & 1;
        const int z = i & 1;
        const int id = GridNodeId(x, y, z);
        model.AddNode(id, Vec3D(x, y, z), 0);
        nodes.Append(id);
    }
    model.AddElem(elemId, section, FemModel::kBrick8, nodes);
}

TEST(ElemFacesCollect, BrickPairsCountSharedFacesBySection)
{
    struct Case {
        const char* name;
        int bricks;
        int section1;
        int section2;
        int faces;
    };
    const Case cases[] = {
        {"one brick", 1, 1, 0, 6},
        {"equal sections", 2, 1, 1, 10},
        {"sections 1 and 2", 2, 1, 2, 12},
        {"sections 0 and 2", 2, 0, 2, 10},
        {"sections 2 and 0", 2, 2, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        AddBrick8(model, 1, c.section1, 0);
        if (c.bricks == 2) AddBrick8(model, 2, c.section2, 1);
        Dict<Face, Face> faces;
        model.CollectElemFaces(faces);
        EXPECT_EQ(faces.Count(), c.faces);
        // Every kept face carries the element and face index it was built from.
        for (auto it = faces.Begin(); it.Valid(); it.Next()) {
            const Face& face = it.Value();
            const FemModel::Elem* elem = model.FindElem(face.elemId);
            ASSERT_NE(elem, nullptr);
            ASSERT_GE(face.faceIndex, 0);
            ASSERT_LT(face.faceIndex, 6);
            EXPECT_EQ(face.sectionId, elem->section);
            EXPECT_EQ(face.nodes.Count(), 4);
            for (const int id : face.nodes)
                EXPECT_NE(std::find(elem->nodes.begin(), elem->nodes.end(), id), elem->nodes.end());
        }

        // A second pass toggles every face out again.
        model.CollectElemFaces(faces);
        EXPECT_EQ(faces.Count(), 0);
    }
}

TEST(ElemFacesCollect, OnlySolidElementsGiveFaces)
{
    FemModel model;
    AddBrick8(model, 1, 1, 0);
    // A surface triangle and a planar quadrilateral in the solid-element table add nothing.
    model.AddElem(2, 1, FemModel::kSurfTriangle3, Ids({GridNodeId(1, 0, 0), GridNodeId(1, 1, 0), GridNodeId(1, 0, 1)}));
    model.AddElem(3, 1, FemModel::kQuad4,
                  Ids({GridNodeId(0, 0, 0), GridNodeId(1, 0, 0), GridNodeId(1, 1, 0), GridNodeId(0, 1, 0)}));
    model.AddElem(4, 1, FemModel::kInterface4x2,
                  Ids({GridNodeId(1, 0, 0), GridNodeId(1, 1, 0), GridNodeId(1, 1, 1), GridNodeId(1, 0, 1),
                       GridNodeId(1, 0, 0), GridNodeId(1, 1, 0), GridNodeId(1, 1, 1), GridNodeId(1, 0, 1)}));
    Dict<Face, Face> faces;
    model.CollectElemFaces(faces);
    EXPECT_EQ(faces.Count(), 6);
}

// The 20-node brick's node positions in its natural cube: corners by the bit rule, then the
// midside nodes 8 to 19, each component -1, 0 or +1.
const int kBrick20Nat[20][3] = {
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1},
    {1, 1, 1},    {-1, -1, 0}, {-1, 1, 0},  {1, -1, 0}, {1, 1, 0},   {-1, 0, -1}, {-1, 0, 1},
    {1, 0, -1},   {1, 0, 1},   {0, -1, -1}, {0, -1, 1}, {0, 1, -1},  {0, 1, 1},
};

// An n x n x n grid of unit 20-node bricks. The nodes sit on a lattice of half steps: lattice
// point (i, j, k), 0 <= i, j, k <= 2n, at (i, j, k) / 2.
struct Brick20Grid {
    explicit Brick20Grid(int n) : cells(n)
    {
        const int points = 2 * n + 1;
        for (int c = 0; c < n * n * n; ++c) {
            const int cx = c / (n * n);
            const int cy = (c / n) % n;
            const int cz = c % n;
            List<int> nodes;
            for (const auto& nat : kBrick20Nat) {
                const int i = 2 * cx + 1 + nat[0];
                const int j = 2 * cy + 1 + nat[1];
                const int k = 2 * cz + 1 + nat[2];
                const int id = 1 + (i * points + j) * points + k;
                if (!model.HasNode(id)) model.AddNode(id, Vec3D(0.5 * i, 0.5 * j, 0.5 * k), 0);
                nodes.Append(id);
            }
            model.AddElem(c + 1, 1, FemModel::kBrick20, nodes);
        }
    }

    int cells;
    FemModel model;
};

TEST(ElemFacesCollect, GridOfTwentyNodeBricksHasItsBoundaryFacesOnly)
{
    const int n = 3;
    Brick20Grid grid(n);
    Dict<Face, Face> faces;
    grid.model.CollectElemFaces(faces);
    ASSERT_EQ(faces.Count(), 6 * n * n);   // 54

    // Every face lies in one boundary plane: all eight nodes share a coordinate of 0 or n.
    std::set<std::vector<int>> seen;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& face = it.Value();
        ASSERT_EQ(face.nodes.Count(), 8);
        ASSERT_EQ(face.cornerCount, 4);
        int planes = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (const double wall : {0.0, static_cast<double>(n)}) {
                bool all = true;
                for (const int id : face.nodes) {
                    const Vec3D& p = grid.model.FindNode(id)->position;
                    const double v = axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
                    all = all && v == wall;
                }
                planes += all ? 1 : 0;
            }
        }
        EXPECT_EQ(planes, 1);
        EXPECT_TRUE(seen.insert(Corners(face)).second);   // no face twice
    }
}

TEST(ElemFacesMap, TenNodeTetMapsCornersToThreeFacesAndMidsidesToTwo)
{
    FemModel model;
    const Vec3D nat[10] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0.5, 0.5, 0},
                           {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0, 0, 0.5}, {0, 0.5, 0}, {0.5, 0, 0}};
    List<int> nodes;
    for (int i = 0; i < 10; ++i) {
        model.AddNode(101 + i, nat[i], 0);
        nodes.Append(101 + i);
    }
    model.AddElem(1, 1, FemModel::kTet10, nodes);

    Dict<int, List<Face>> nodeFaces;
    nodeFaces.Insert(999, List<Face>(2));   // stale content goes first
    model.MapNodesToExteriorFaces(nodeFaces);
    EXPECT_EQ(nodeFaces.Count(), 10);
    EXPECT_EQ(nodeFaces.Lookup(999), nullptr);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const List<Face>* faces = nodeFaces.Lookup(101 + i);
        ASSERT_NE(faces, nullptr);
        EXPECT_EQ(faces->Count(), i < 4 ? 3 : 2);
        for (const Face& face : *faces) {
            EXPECT_EQ(face.elemId, 1);
            EXPECT_NE(std::find(face.nodes.begin(), face.nodes.end(), 101 + i), face.nodes.end());
        }
    }
}

TEST(ElemFacesMap, SharedFacesOfTwoBricksAreNotExterior)
{
    FemModel model;
    AddBrick8(model, 1, 1, 0);
    AddBrick8(model, 2, 1, 1);
    Dict<int, List<Face>> nodeFaces;
    model.MapNodesToExteriorFaces(nodeFaces);
    // Every node of the shared face x = 1 lies on two side faces of each brick: four faces;
    // the outer corners lie on three faces of their brick.
    for (int y = 0; y <= 1; ++y)
        for (int z = 0; z <= 1; ++z) {
            EXPECT_EQ(nodeFaces.Lookup(GridNodeId(1, y, z))->Count(), 4);
            EXPECT_EQ(nodeFaces.Lookup(GridNodeId(0, y, z))->Count(), 3);
            EXPECT_EQ(nodeFaces.Lookup(GridNodeId(2, y, z))->Count(), 3);
        }
}

// Restricted to some nodes, the collection gives each of them the exterior faces the whole walk
// gives it: shared faces leave, both sides of a section interface stay.
TEST(ElemFacesCollect, AmongSomeNodesTheirFacesAreThoseOfTheWholeWalk)
{
    struct Case {
        const char* name;
        int section2;
        int faces;   // the exterior faces listing node (1, 0, 0), on the bricks' common face
    };
    const Case cases[] = {{"equal sections", 1, 4}, {"sections 1 and 2", 2, 6}, {"sections 0 and 2", 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        AddBrick8(model, 1, 1, 0);
        AddBrick8(model, 2, c.section2, 1);
        KTools::Set<int> among;
        among.Insert(GridNodeId(1, 0, 0));
        Dict<Face, Face> faces;
        model.CollectElemFaces(faces, &among);
        EXPECT_EQ(faces.Count(), c.faces);
        for (auto it = faces.Begin(); it.Valid(); it.Next())
            EXPECT_NE(std::find(it.Value().nodes.begin(), it.Value().nodes.end(), GridNodeId(1, 0, 0)),
                      it.Value().nodes.end());
    }

    // Corners and mid-side nodes of a grid of quadratic bricks, inside and on the boundary: the
    // same faces as the map of every node.
    Brick20Grid grid(2);
    Dict<int, List<Face>> every;
    grid.model.MapNodesToExteriorFaces(every);
    KTools::Set<int> among;
    for (auto it = grid.model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Key() % 3 == 0) among.Insert(it.Key());
    Dict<int, List<Face>> some;
    grid.model.MapNodesToExteriorFaces(some, &among);
    int listed = 0;
    for (auto it = grid.model.nodes.Begin(); it.Valid(); it.Next()) {
        const List<Face>* all = every.Lookup(it.Key());
        const List<Face>* part = some.Lookup(it.Key());
        if (!among.Contains(it.Key()) || all == nullptr) {
            EXPECT_EQ(part, nullptr) << "node " << it.Key();
            continue;
        }
        ASSERT_NE(part, nullptr) << "node " << it.Key();
        std::set<std::vector<int>> expected, found;
        for (const Face& f : *all) expected.insert({f.elemId, f.faceIndex});
        for (const Face& f : *part) found.insert({f.elemId, f.faceIndex});
        EXPECT_EQ(found, expected) << "node " << it.Key();
        ++listed;
    }
    EXPECT_GT(listed, 0);
}

// The faces every element gives, each toggled in turn into `table` by hand (removed when one
// there matches it, else inserted): what CollectElemFaces stands for. Counts
// in `tangles` the faces of section 0 met while two faces of other sections, each matching it,
// lay there.
void ToggleByHand(const FemModel& model, const KTools::Set<int>* among, int* tangles, Dict<Face, Face>& table)
{
    // visit(element, face index, node ids) for every face of every element, in table order.
    const auto eachFace = [&model](const auto& visit) {
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            const KTools::ElemClass* cls = nullptr;
            const KTools::SurfElemClass* unused = nullptr;
            FemModel::GetElemClass(elem.type, cls, unused);
            for (int j = 0; j < cls->NumFaces(); ++j) {
                List<int> ids;
                for (int i = 0; i < cls->NumFaceNodes(j); ++i) ids.Append(elem.nodes[cls->FaceNodes(j)[i]]);
                visit(elem, j, ids);
            }
        }
    };
    Dict<Face, Face> wanted;
    if (among != nullptr) {
        // The corner sets of the faces listing a node of `among`.
        eachFace([&](const FemModel::Elem&, int, const List<int>& ids) {
            bool listed = false;
            for (const int id : ids) listed = listed || among->Contains(id);
            if (listed) wanted.Insert(Face(ids.Count(), ids, 0), Face());
        });
    }
    std::map<std::vector<int>, std::vector<int>> there;   // corner set -> sections there
    eachFace([&](const FemModel::Elem& elem, int j, const List<int>& ids) {
        Face face(ids.Count(), ids, elem.section);
        face.elemId = elem.id;
        face.faceIndex = j;
        if (among != nullptr && !wanted.Contains(Face(ids.Count(), ids, 0))) return;
        std::vector<int>& sections = there[std::vector<int>(face.corners, face.corners + Face::kMaxCorners)];
        if (elem.section == 0 && sections.size() >= 2 && tangles != nullptr) ++*tangles;
        if (table.Remove(face)) {
            const auto match = std::find_if(sections.begin(), sections.end(), [&](int s) {
                return s == 0 || elem.section == 0 || s == elem.section;
            });
            // Which one a face of section 0 removes the count needs not know.
            if (elem.section != 0 && match != sections.end()) sections.erase(match);
            else sections.clear();
        } else {
            table.Insert(face, face);
            sections.push_back(elem.section);
        }
    });
}

// What a walk of the table gives: element, face index, section and nodes of every entry, key and
// value alike, in walk order.
std::vector<std::vector<int>> Walk(const Dict<Face, Face>& table)
{
    std::vector<std::vector<int>> rows;
    for (auto it = table.Begin(); it.Valid(); it.Next())
        for (const Face* face : {&it.Key(), &it.Value()}) {
            std::vector<int> row{face->elemId, face->faceIndex, face->sectionId, face->cornerCount};
            row.insert(row.end(), face->nodes.begin(), face->nodes.end());
            rows.push_back(row);
        }
    return rows;
}

// Into an empty table the collection leaves the very table the toggles of every face in turn
// would: the same entries in the same buckets and chains, so that whatever walks it sees the same
// order. Grids of bricks big enough for the table to grow many times, with one section, with
// interfaces between sections, with elements of no section, and with elements laid twice over
// others (a face of section 0 met where faces of two other sections lie), whole or among some
// nodes; ten-node tetrahedra beside the bricks.
TEST(ElemFacesCollect, AnEmptyTableHoldsWhatTogglingEveryFaceInTurnLeaves)
{
    struct Case {
        const char* name;
        int n;               // bricks along an edge
        int sections;        // brick (i, j, k) of section (i + j + k) % sections + first
        int first;
        bool twice;          // every third brick laid again under sections 1, 2 and 0, and 3 and 0
        bool among;          // only the faces listing a node whose id is a multiple of 5
        bool tets;           // a column of tetrahedra on the block's side
    };
    const Case cases[] = {
        {"one brick", 1, 1, 1, false, false, false},
        {"one section", 9, 1, 1, false, false, false},
        {"three sections", 8, 3, 1, false, false, false},
        {"sections 0 and 1", 8, 2, 0, false, false, false},
        {"laid twice", 8, 1, 1, true, false, false},
        {"laid twice, among some nodes", 8, 2, 1, true, true, false},
        {"sections 0 and 1 among some nodes", 7, 2, 0, false, true, false},
        {"bricks and tetrahedra", 6, 1, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        const int m = c.n + 1;
        const auto nodeId = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) model.AddNode(nodeId(i, j, k), Vec3D(i, j, k), 0);
        int id = 1;
        const int twiceFrom = 10 * c.n * c.n * c.n;
        for (int k = 0; k < c.n; ++k)
            for (int j = 0; j < c.n; ++j)
                for (int i = 0; i < c.n; ++i, ++id) {
                    const List<int> nodes = Ids({nodeId(i, j, k), nodeId(i + 1, j, k), nodeId(i + 1, j + 1, k),
                                                 nodeId(i, j + 1, k), nodeId(i, j, k + 1), nodeId(i + 1, j, k + 1),
                                                 nodeId(i + 1, j + 1, k + 1), nodeId(i, j + 1, k + 1)});
                    model.AddElem(id, (i + j + k) % c.sections + c.first, FemModel::kBrick8, nodes);
                    if (!c.twice || id % 3 != 0) continue;
                    // Ids spread over the walk, so that the copies come before and after each other.
                    const int sections[] = {1, 2, 0, 3, 0};
                    for (int s = 0; s < 5; ++s)
                        model.AddElem(twiceFrom + 7919 * s + 13 * id, sections[s], FemModel::kBrick8, nodes);
                }
        if (c.tets) {
            // Ten-node tetrahedra on the face x = n: a corner fan round each unit square's centre.
            for (int k = 0; k < c.n; ++k)
                for (int j = 0; j < c.n; ++j) {
                    const int apex = 100000 + id;
                    model.AddNode(apex, Vec3D(c.n + 0.5, j + 0.5, k + 0.5), 0);
                    const int ring[4] = {nodeId(c.n, j, k), nodeId(c.n, j + 1, k), nodeId(c.n, j + 1, k + 1),
                                         nodeId(c.n, j, k + 1)};
                    const int centre = 200000 + id;
                    model.AddNode(centre, Vec3D(c.n, j + 0.5, k + 0.5), 0);
                    for (int e = 0; e < 4; ++e, ++id) {
                        List<int> nodes = Ids({ring[e], ring[(e + 1) % 4], centre, apex});
                        // Mid-side nodes of their own for each tetrahedron: only corners key a face.
                        for (int q = 0; q < 6; ++q) {
                            model.AddNode(300000 + 10 * id + q, Vec3D(c.n + 0.25, j + 0.1 * q, k + 0.25), 0);
                            nodes.Append(300000 + 10 * id + q);
                        }
                        model.AddElem(id, 1, FemModel::kTet10, nodes);
                    }
                }
        }
        KTools::Set<int> among;
        if (c.among)
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
                if (it.Key() % 5 == 0) among.Insert(it.Key());
        int tangles = 0;
        Dict<Face, Face> expected;
        ToggleByHand(model, c.among ? &among : nullptr, &tangles, expected);
        if (c.twice) {
            EXPECT_GT(tangles, 0);   // the fixture shows the case it is for
        }
        Dict<Face, Face> faces;
        model.CollectElemFaces(faces, c.among ? &among : nullptr);
        ASSERT_EQ(faces.Count(), expected.Count());
        EXPECT_EQ(faces.BucketCount(), expected.BucketCount());
        EXPECT_EQ(Walk(faces), Walk(expected));
        const int firstCount = faces.Count();
        // The table goes on as the toggled one would: a second walk toggles the faces against
        // those there, and a third walks into the table the second left (empty but grown when
        // every face left it).
        for (int walk = 2; walk <= 3; ++walk) {
            SCOPED_TRACE(walk);
            model.CollectElemFaces(faces, c.among ? &among : nullptr);
            ToggleByHand(model, c.among ? &among : nullptr, nullptr, expected);
            ASSERT_EQ(faces.Count(), expected.Count());
            EXPECT_EQ(faces.BucketCount(), expected.BucketCount());
            EXPECT_EQ(Walk(faces), Walk(expected));
            // Each face of a mesh without copies met twice is toggled out, then in again.
            if (!c.twice) {
                EXPECT_EQ(faces.Count(), walk == 2 ? 0 : firstCount);
            }
        }
    }
}

// ----- Face nodes into an id set -----

TEST(ElemFacesNodes, AddElemFaceNodesByElementKind)
{
    FemModel::Elem brick;
    brick.type = FemModel::kBrick20;
    for (int i = 0; i < 20; ++i) brick.nodes.Append(1000 + i);

    FemModel::Elem quad8;
    quad8.type = FemModel::kQuad8;
    for (int i = 0; i < 8; ++i) quad8.nodes.Append(200 + i);

    FemModel::Elem tri3;
    tri3.type = FemModel::kTriangle3;
    tri3.nodes = Ids({300, 301, 302});

    FemModel::Elem surfTri6;
    surfTri6.type = FemModel::kSurfTriangle6;
    for (int i = 0; i < 6; ++i) surfTri6.nodes.Append(400 + i);

    FemModel::Elem surfQuad4;
    surfQuad4.type = FemModel::kSurfQuad4;
    surfQuad4.nodes = Ids({500, 501, 502, 503});

    FemModel::Elem line3;
    line3.type = FemModel::kSurfLine3;
    line3.nodes = Ids({600, 601, 602});

    FemModel::Elem other;
    other.type = FemModel::kOtherElem;
    other.nodes = Ids({700, 701});

    FemModel::Elem interface;
    interface.type = FemModel::kInterface3x2;
    interface.nodes = Ids({800, 801, 802, 803, 804, 805});

    struct Case {
        const char* name;
        const FemModel::Elem* elem;
        int face;
        std::set<int> expected;
    };
    // Face 1 of the 20-node brick: corners 4, 6, 7, 5 and midside nodes 14, 11, 15, 10.
    const Case cases[] = {
        {"brick20 face 1", &brick, 1, {1004, 1006, 1007, 1005, 1014, 1011, 1015, 1010}},
        {"quad8 side 2", &quad8, 2, {202, 203, 206}},
        {"tri3 side 2", &tri3, 2, {302, 300}},
        {"surface tri6 edge 1", &surfTri6, 1, {401, 402, 404}},
        {"surface quad4 edge 3", &surfQuad4, 3, {503, 500}},
        {"line3", &line3, 0, {}},
        {"other element", &other, 0, {}},
        {"interface element", &interface, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict<int, int> ids;
        ids.Insert(-5, 3);   // the set is not emptied
        FemModel::AddElemFaceNodes(*c.elem, c.face, ids);
        EXPECT_EQ(ids.Count(), static_cast<int>(c.expected.size()) + 1);
        EXPECT_NE(ids.Lookup(-5), nullptr);
        for (const int id : c.expected) {
            const int* value = ids.Lookup(id);
            ASSERT_NE(value, nullptr) << id;
            EXPECT_EQ(*value, 0);
        }
    }

    // An id already present keeps its entry, with value 0.
    Dict<int, int> ids;
    ids.Insert(1004, 7);
    FemModel::AddElemFaceNodes(brick, 1, ids);
    EXPECT_EQ(ids.Count(), 8);
    EXPECT_EQ(*ids.Lookup(1004), 0);
}

// ----- Normals -----

TEST(ElemFaceNormals, FlatNormalsOfNodesAndElements)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(2, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 3, 0), 0);
    model.AddNode(4, Vec3D(4, 0, 0), 0);   // on the line through 1 and 2
    model.AddNode(5, Vec3D(1, 1, 5), 0);
    FemModel::Elem elem;
    elem.type = FemModel::kTet4;
    elem.nodes = Ids({1, 2, 3, 5});

    EXPECT_EQ(model.PlaneNormalOfNodes(elem, Ids({1, 2, 3})), Vec3D(0, 0, 1));
    EXPECT_EQ(model.PlaneNormalOfNodes(elem, Ids({1, 3, 2, 5})), Vec3D(0, 0, -1));
    EXPECT_EQ(model.PlaneNormalOfNodes(elem, Ids({1, 2, 4})), Vec3D(0, 0, 0));
    EXPECT_EQ(model.PlaneNormalOfNodes(elem, Ids({1, 1, 3})), Vec3D(0, 0, 0));

    EXPECT_EQ(model.ElemNodesNormal(elem, 0, 1, 2), Vec3D(0, 0, 1));
    EXPECT_EQ(model.ElemNodesNormal(elem, 0, 2, 1), Vec3D(0, 0, -1));
    // Negative local indices count from the end: -4 is node 0, -3 node 1, -2 node 2.
    EXPECT_EQ(model.ElemNodesNormal(elem, -4, -3, -2), Vec3D(0, 0, 1));
    // (2, 0, 0) x (1, 1, 5) = (0, -10, 2).
    const Vec3D n = model.ElemNodesNormal(elem, 0, 1, 3);
    const double length = std::sqrt(104.0);
    EXPECT_TRUE(Near(n.x, 0.0, 0.0, 1e-15));
    EXPECT_TRUE(Near(n.y, -10.0 / length, 1e-14));
    EXPECT_TRUE(Near(n.z, 2.0 / length, 1e-14));

    // A planar element has no face normal of its own.
    FemModel::Elem tri;
    tri.type = FemModel::kTriangle3;
    tri.nodes = Ids({1, 2, 3});
    EXPECT_EQ(model.ElemFaceNormal(tri, 0), Vec3D(0, 0, 0));
}

TEST(ElemFaceNormals, BrickFacesPointOutOfTheElement)
{
    FemModel model;
    AddBrick8(model, 1, 1, 0);
    const FemModel::Elem& brick = *model.FindElem(1);
    // Faces of the unit cube: x = 0, x = 1, y = 0, y = 1, z = 0, z = 1 by the face table.
    const Vec3D outward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(model.ElemFaceNormal(brick, j), outward[j]);
        const List<Vec3D> normals = model.FaceNormal(brick, j);
        ASSERT_EQ(normals.Count(), 4);
        for (const Vec3D& normal : normals) EXPECT_EQ(normal, outward[j]);
    }
}

TEST(ElemFaceNormals, TetFacesFlatOrQuadraticGiveTheCornerNormalAtEveryNode)
{
    const Vec3D nat[10] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0.5, 0.5, 0},
                           {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0, 0, 0.5}, {0, 0.5, 0}, {0.5, 0, 0}};
    FemModel model;
    List<int> ids;
    for (int i = 0; i < 10; ++i) {
        model.AddNode(i + 1, nat[i], 0);
        ids.Append(i + 1);
    }
    model.AddElem(1, 1, FemModel::kTet10, ids);
    List<int> corners{1, 2, 3, 4};
    model.AddElem(2, 1, FemModel::kTet4, corners);

    // Face 0 is the slanted face x + y + z = 1, face 1 the face x = 0.
    const double r = 1.0 / std::sqrt(3.0);
    struct Case {
        int elemId;
        int face;
        int nodes;
        Vec3D outward;
    };
    const Case cases[] = {{1, 0, 6, {r, r, r}}, {1, 1, 6, {-1, 0, 0}}, {2, 0, 3, {r, r, r}}, {2, 1, 3, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "elem " << c.elemId << " face " << c.face);
        const List<Vec3D> normals = model.FaceNormal(*model.FindElem(c.elemId), c.face);
        ASSERT_EQ(normals.Count(), c.nodes);
        for (const Vec3D& normal : normals) {
            EXPECT_TRUE(Near(normal.x, c.outward.x, 1e-14, 1e-15));
            EXPECT_TRUE(Near(normal.y, c.outward.y, 1e-14, 1e-15));
            EXPECT_TRUE(Near(normal.z, c.outward.z, 1e-14, 1e-15));
        }
    }
}

TEST(ElemFaceNormals, CurvedEightNodeFaceGivesTheSurfaceNormalAtEachNode)
{
    // A 20-node brick on [-1, 1]^3 whose face x = +1 bulges to x = 1 + c (1 - y^2): the two
    // midside nodes at y = 0 of that face move to x = 1 + c. The serendipity face reproduces
    // the parabola, whose outward normal is (1, 2 c y, 0) normalised.
    const double c = 0.25;
    FemModel model;
    List<int> ids;
    for (int i = 0; i < 20; ++i) {
        Vec3D p(kBrick20Nat[i][0], kBrick20Nat[i][1], kBrick20Nat[i][2]);
        if (p.x == 1.0 && p.y == 0.0) p.x = 1.0 + c;
        model.AddNode(i + 1, p, 0);
        ids.Append(i + 1);
    }
    model.AddElem(1, 1, FemModel::kBrick20, ids);
    const FemModel::Elem& brick = *model.FindElem(1);

    // Face 1: nodes 4, 6, 7, 5, 14, 11, 15, 10.
    const int faceNodes[8] = {4, 6, 7, 5, 14, 11, 15, 10};
    const List<Vec3D> normals = model.FaceNormal(brick, 1);
    ASSERT_EQ(normals.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const double y = kBrick20Nat[faceNodes[i]][1];
        const double length = std::sqrt(1.0 + 4.0 * c * c * y * y);
        EXPECT_TRUE(Near(normals[i].x, 1.0 / length, 1e-14));
        EXPECT_TRUE(Near(normals[i].y, 2.0 * c * y / length, 1e-14, 1e-15));
        EXPECT_TRUE(Near(normals[i].z, 0.0, 0.0, 1e-15));
    }
    EXPECT_NE(normals[0], normals[4]);

    // A flat face of the same element: every node gets the same normal.
    const List<Vec3D> flat = model.FaceNormal(brick, 0);
    ASSERT_EQ(flat.Count(), 8);
    for (const Vec3D& normal : flat) EXPECT_TRUE(Near(normal.x, -1.0, 1e-15));
}

// A brick8 face 0 (nodes 0, 1, 3, 2 on x = 0) with its nodes moved as each case says.
List<Vec3D> BrickFace0Normals(const Vec3D& node1, const Vec3D& node2)
{
    FemModel model;
    AddBrick8(model, 1, 1, 0);
    model.FindNode(GridNodeId(0, 0, 1))->position = node1;
    model.FindNode(GridNodeId(0, 1, 0))->position = node2;
    return model.FaceNormal(*model.FindElem(1), 0);
}

TEST(ElemFaceNormals, CollapsedQuadrilateralGivesTheFlatNormalEverywhere)
{
    // Third and fourth corners of the face (element nodes 3 and 2) coincide.
    const List<Vec3D> normals = BrickFace0Normals(Vec3D(0, 0, 1), Vec3D(0, 1, 1));
    ASSERT_EQ(normals.Count(), 4);
    for (const Vec3D& normal : normals) EXPECT_EQ(normal, Vec3D(-1, 0, 0));
}

TEST(ElemFaceNormals, CoincidentFirstNodesGiveZeroWhereTheTangentsVanish)
{
    // Element node 1 on node 0: d = 0, so no node is degenerate. Hand computation with the
    // 4-node shape functions: at face nodes 0 and 1 the xi tangent is zero; at face nodes 2
    // and 3, t1 = (0, 0, 1/2) and t2 = (0, 1/2, 1/2) or (0, 1/2, 0): both give (-1/4, 0, 0).
    const List<Vec3D> normals = BrickFace0Normals(Vec3D(0, 0, 0), Vec3D(0, 1, 0));
    ASSERT_EQ(normals.Count(), 4);
    EXPECT_EQ(normals[0], Vec3D(0, 0, 0));
    EXPECT_EQ(normals[1], Vec3D(0, 0, 0));
    EXPECT_EQ(normals[2], Vec3D(-1, 0, 0));
    EXPECT_EQ(normals[3], Vec3D(-1, 0, 0));
}

TEST(ElemFaceNormals, DegeneracyThresholdIsProbedOnBothSides)
{
    // Face corners X0 = (0,0,0), X1 = (0,0,1), X2 = (0,1,1), X3 = (e,1,1-e) (element node 2).
    // |t1 x t2| is smallest at face node 2: e sqrt(2) / 4. With d = |X0 - X1| = 1 the face is
    // degenerate when 1e-8 > e sqrt(2) / 4, i.e. e < 2.83e-8. At face node 0 the normal is
    // (-1, e, 0) normalised; the flat normal of X0, X1, X2 is (-1, 0, 0).
    struct Case {
        double e;
        bool degenerate;
    };
    const Case cases[] = {{2.7e-8, true}, {2.95e-8, false}, {1e-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        const List<Vec3D> normals = BrickFace0Normals(Vec3D(0, 0, 1), Vec3D(c.e, 1, 1 - c.e));
        ASSERT_EQ(normals.Count(), 4);
        if (c.degenerate) {
            for (const Vec3D& normal : normals) EXPECT_EQ(normal, Vec3D(-1, 0, 0));
        } else {
            const double length = std::sqrt(1.0 + c.e * c.e);
            EXPECT_TRUE(Near(normals[0].y, c.e / length, 1e-9));
            EXPECT_TRUE(Near(normals[0].x, -1.0 / length, 1e-15));
        }
    }
}

TEST(ElemFaceNormals, FaceOfAnUnsupportedNodeCountWarnsAndGivesNothing)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(1, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 1, 0), 0);
    model.AddElem(1, 1, FemModel::kQuad4, Ids({1, 2, 3, 4}));
    LogCapture log;
    const List<Vec3D> normals = model.FaceNormal(*model.FindElem(1), 0);   // a two-node side
    EXPECT_EQ(normals.Count(), 0);
    EXPECT_EQ(log.LinesEndingIn("WARNING", "FemModel::FaceNormal face type error"), 1);
    EXPECT_EQ(model.nodes.Count(), 4);
}

TEST(ElemFaceNormals, QuadraticSideOfAPlanarElementGetsTheZeroNormal)
{
    FemModel model;
    const Vec3D p[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    List<int> ids;
    for (int i = 0; i < 8; ++i) {
        model.AddNode(i + 1, p[i], 0);
        ids.Append(i + 1);
    }
    model.AddElem(1, 1, FemModel::kQuad8, ids);
    const List<Vec3D> normals = model.FaceNormal(*model.FindElem(1), 0);
    ASSERT_EQ(normals.Count(), 3);
    for (const Vec3D& normal : normals) EXPECT_EQ(normal, Vec3D(0, 0, 0));
}

}  // namespace
