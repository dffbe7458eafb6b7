#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;
using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;
using CoordSys = FemModel::CoordSys;

std::vector<int> ToVector(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

void MarkFront(FemModel& model, int nodeId)
{
    FemModel::SetIntValue(model.FindNode(nodeId)->values.Ensure(), FemModel::kFrontNodeValueName, 1);
}

void ExpectAt(const FemModel& model, int nodeId, const Vec3D& expected)
{
    const FemModel::Node* node = model.FindNode(nodeId);
    ASSERT_NE(node, nullptr) << "node " << nodeId;
    EXPECT_EQ(node->position, expected) << "node " << nodeId;
}

// Node id -> position, element id -> (type, nodes): the parts of a model the operation changes.
struct Snapshot {
    std::map<int, std::vector<double>> nodes;
    std::map<int, std::pair<int, std::vector<int>>> elems;
    bool flag = false;
    int coordSystems = 0;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const FemModel& model)
{
    Snapshot s;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node& n = it.Value();
        s.nodes[it.Key()] = {n.position.x, n.position.y, n.position.z, static_cast<double>(n.coordSys)};
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        s.elems[it.Key()] = {it.Value().type, ToVector(it.Value().nodes)};
    s.flag = model.quarterPointNodesPlaced;
    s.coordSystems = model.coordSystems.Count();
    return s;
}

using KelTest::LogCapture;

// ----- Numbering and sharing -----

TEST(QuadraticCompletion, TwoTetrahedraSharingAFaceGetNineNodes)
{
    FemModel model;
    const Vec3D points[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 2}};
    for (int i = 0; i < 5; ++i) model.AddNode(i + 1, points[i], 0);
    model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddElem(2, 1, FemModel::kTet4, List<int>{2, 3, 4, 5});   // shares the face 2-3-4

    model.ConvertToQuadratic();

    EXPECT_EQ(model.nodes.Count(), 14);
    EXPECT_TRUE(model.quarterPointNodesPlaced);
    // The ids numbered after the completion start past the new nodes.
    EXPECT_EQ(model.highestIds.node, 14);
    // New ids by element id, each element's in the edge order (0,1) (1,2) (0,2) (2,3) (1,3)
    // (0,3); shared edges keep the first id given.
    const std::vector<int> first{1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    const std::vector<int> second{2, 3, 4, 5, 7, 9, 10, 12, 13, 14};
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kTet10);
    EXPECT_EQ(model.FindElem(2)->type, FemModel::kTet10);
    EXPECT_EQ(ToVector(model.FindElem(1)->nodes), first);
    EXPECT_EQ(ToVector(model.FindElem(2)->nodes), second);
    // No front node: every new node at the middle of its edge.
    const int ends[6][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}};
    for (const int elemId : {1, 2}) {
        const List<int>& n = model.FindElem(elemId)->nodes;
        for (int e = 0; e < 6; ++e) {
            const Vec3D a = model.FindNode(n[ends[e][0]])->position;
            const Vec3D b = model.FindNode(n[ends[e][1]])->position;
            ExpectAt(model, n[4 + e], (a + b) * 0.5);
        }
    }
}

// A block of n x n x n bricks whose elements go into the table in one order or another, numbered
// densely or spread thinly: the completion walks them by ascending id, so each edge's mid-side id
// is the next one counting up from one past the largest node id at the first element (by id) that
// has the edge. The block keeps its nodes and elements with their ids, positions and corners, has
// (n + 1)^3 + 3 n (n + 1)^2 nodes afterwards, one per edge, each at its edge's midpoint, and the
// elements sharing an edge share its node.
TEST(QuadraticCompletion, BlockWalkedByIdGetsOneMidsideNodePerEdgeAtItsMiddle)
{
    constexpr int n = 4;
    constexpr int m = n + 1;
    auto at = [](int i, int j, int k) { return 1 + i + m * (j + m * k); };
    auto place = [](int i, int j, int k) { return Vec3D(2.0 * i, 3.0 * j, 5.0 * k); };
    struct Case {
        const char* name;
        int (*elemId)(int cell);   // the id of the cell's brick, cells counted i fastest
        int (*insertAt)(int step);   // the cell that goes into the table at each step
    };
    constexpr int cells = n * n * n;
    const Case cases[] = {
        {"dense, entered by id", [](int c) { return 1 + c; }, [](int s) { return s; }},
        {"dense, entered in reverse", [](int c) { return 1 + c; }, [](int s) { return cells - 1 - s; }},
        {"spread thinly, entered out of turn", [](int c) { return 7 + 1009 * c; },
         [](int s) { return (s * 37) % cells; }},   // 37 is prime to 64: every cell once
        {"dense, numbered against the cells", [](int c) { return cells - c; }, [](int s) { return (s * 21) % cells; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        std::map<int, Vec3D> input;
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) {
                    model.AddNode(at(i, j, k), place(i, j, k), 0);
                    input[at(i, j, k)] = place(i, j, k);
                }
        std::map<int, std::vector<int>> corners;   // by element id: the order the walk must take
        for (int step = 0; step < cells; ++step) {
            const int cell = c.insertAt(step);
            const int i = cell % n, j = (cell / n) % n, k = cell / (n * n);
            // Corner b of the brick class sits at the offsets of its bits (x, y, z).
            List<int> nodes;
            for (int b = 0; b < 8; ++b) nodes.Append(at(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1)));
            model.AddElem(c.elemId(cell), 1, FemModel::kBrick8, nodes);
            corners[c.elemId(cell)] = ToVector(nodes);
        }
        // The table's own walk goes another way than by id, or the case would show nothing.
        std::vector<int> tableWalk;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) tableWalk.push_back(it.Key());
        std::vector<int> byId;
        for (const auto& entry : corners) byId.push_back(entry.first);
        EXPECT_NE(tableWalk, byId);

        model.ConvertToQuadratic();

        EXPECT_EQ(model.elems.Count(), cells);
        EXPECT_EQ(model.nodes.Count(), m * m * m + 3 * n * m * m);
        for (const auto& [id, position] : input) {
            const FemModel::Node* node = model.FindNode(id);
            ASSERT_NE(node, nullptr) << "node " << id;
            EXPECT_EQ(node->position, position) << "node " << id;
        }
        const KTools::ElemClass* brick = nullptr;
        FemModel::GetSolidElemClass(FemModel::kBrick20, brick);
        std::map<std::pair<int, int>, int> idOfEdge;
        std::map<int, std::pair<int, int>> edgeOfId;
        const int firstId = m * m * m + 1;
        for (const auto& [elemId, given] : corners) {
            const FemModel::Elem* elem = model.FindElem(elemId);
            ASSERT_NE(elem, nullptr) << "element " << elemId;
            ASSERT_EQ(elem->type, FemModel::kBrick20);
            ASSERT_EQ(elem->nodes.Count(), 20);
            EXPECT_EQ(std::vector<int>(elem->nodes.begin(), elem->nodes.begin() + 8), given) << "element " << elemId;
            for (int slot = 8; slot < 20; ++slot) {
                int a = slot, b = slot;
                brick->MidsideEnds(slot, a, b);
                const std::pair<int, int> edge{std::min(given[a], given[b]), std::max(given[a], given[b])};
                const int id = elem->nodes[slot];
                const auto known = idOfEdge.find(edge);
                if (known == idOfEdge.end()) {
                    EXPECT_EQ(id, firstId + static_cast<int>(idOfEdge.size()))
                        << "element " << elemId << " slot " << slot;
                    idOfEdge[edge] = id;
                    EXPECT_TRUE(edgeOfId.emplace(id, edge).second) << "id " << id << " on two edges";
                } else {
                    EXPECT_EQ(id, known->second) << "element " << elemId << " slot " << slot;
                }
                ExpectAt(model, id, (input[edge.first] + input[edge.second]) * 0.5);
            }
        }
        EXPECT_EQ(idOfEdge.size(), static_cast<std::size_t>(3 * n * m * m));
    }
}

TEST(QuadraticCompletion, QuarterPointNextToTheOneFrontNode)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(4, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 4, 0), 0);
    model.AddNode(4, Vec3D(0, 0, 4), 0);
    model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    MarkFront(model, 1);
    MarkFront(model, 4);
    model.ConvertToQuadratic();
    const List<int>& n = model.FindElem(1)->nodes;
    ExpectAt(model, n[4], Vec3D(1, 0, 0));   // (0,1): front node 1 at the origin
    ExpectAt(model, n[5], Vec3D(2, 2, 0));   // (1,2): no front node
    ExpectAt(model, n[6], Vec3D(0, 1, 0));   // (0,2)
    ExpectAt(model, n[7], Vec3D(0, 1, 3));   // (2,3): front node 4 at (0, 0, 4)
    ExpectAt(model, n[8], Vec3D(1, 0, 3));   // (1,3)
    ExpectAt(model, n[9], Vec3D(0, 0, 2));   // (0,3): both ends front nodes
}

TEST(QuadraticCompletion, QuarterPointBrickMapsToTheSquareRootSingularity)
{
    // A brick of length L along x whose corners at x = 0, y = 0 are front nodes. Along the edge
    // from front corner 0 to corner 4 (eta = zeta = -1) the 20-node map is x(xi) = L (1 + xi)^2 / 4,
    // the quarter-point map, so that r = x gives displacements in sqrt(r).
    const double L = 3.0;
    for (const bool readAsBrick20 : {false, true}) {
        SCOPED_TRACE(readAsBrick20 ? "20-node brick read without mid-side nodes" : "8-node brick");
        FemModel model;
        List<int> nodes;
        for (int c = 0; c < 8; ++c) {
            model.AddNode(c + 1, Vec3D(L * ((c >> 2) & 1), 1.0 * ((c >> 1) & 1), 1.0 * (c & 1)), 0);
            nodes.Append(c + 1);
        }
        MarkFront(model, 1);   // corner 0 at (0, 0, 0)
        MarkFront(model, 2);   // corner 1 at (0, 0, 1): the front runs along z
        if (readAsBrick20)
            for (int m = 0; m < 12; ++m) nodes.Append(0);
        model.AddElem(1, 1, readAsBrick20 ? FemModel::kBrick20 : FemModel::kBrick8, nodes);
        model.ConvertToQuadratic();

        const FemModel::Elem& elem = *model.FindElem(1);
        ASSERT_EQ(elem.type, FemModel::kBrick20);
        ASSERT_EQ(elem.nodes.Count(), 20);
        const KTools::ECBrick20 brick;
        for (const double xi : {-1.0, -0.75, -0.5, 0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(xi);
            double N[20];
            brick.ShapeFunctions(Vec3D(xi, -1.0, -1.0), N);
            Vec3D x;
            for (int i = 0; i < 20; ++i) x += model.FindNode(elem.nodes[i])->position * N[i];
            EXPECT_TRUE(Near(x.x, L * (1.0 + xi) * (1.0 + xi) / 4.0, 0.0, 1e-12));
            EXPECT_TRUE(Near(x.y, 0.0, 0.0, 1e-12));
            EXPECT_TRUE(Near(x.z, 0.0, 0.0, 1e-12));
        }
        // The front edge itself is split in the middle.
        int end1 = 0;
        int end2 = 0;
        for (int m = 8; m < 20; ++m) {
            brick.MidsideEnds(m, end1, end2);
            if ((end1 == 0 && end2 == 1) || (end1 == 1 && end2 == 0)) ExpectAt(model, elem.nodes[m], Vec3D(0, 0, 0.5));
        }
    }
}

TEST(QuadraticCompletion, EveryLinearTypeGetsItsQuadraticFormWithMiddleNodes)
{
    struct Case {
        const char* name;
        FemModel::ElemType linear;
        FemModel::ElemType quadratic;
        int corners;
        int nodes;
    };
    const Case cases[] = {
        {"tetrahedron", FemModel::kTet4, FemModel::kTet10, 4, 10},
        {"pyramid", FemModel::kPyramid5, FemModel::kPyramid13, 5, 13},
        {"wedge", FemModel::kWedge6, FemModel::kWedge15, 6, 15},
        {"brick", FemModel::kBrick8, FemModel::kBrick20, 8, 20},
        {"triangle", FemModel::kTriangle3, FemModel::kTriangle6, 3, 6},
        {"quadrilateral", FemModel::kQuad4, FemModel::kQuad8, 4, 8},
        {"surface triangle", FemModel::kSurfTriangle3, FemModel::kSurfTriangle6, 3, 6},
        {"surface quadrilateral", FemModel::kSurfQuad4, FemModel::kSurfQuad8, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        List<int> nodes;
        // Corners at distinct points with integer coordinates: every midpoint is exact.
        for (int i = 0; i < c.corners; ++i) {
            model.AddNode(10 + i, Vec3D(i, i * i, i * i * i), 0);
            nodes.Append(10 + i);
        }
        model.AddElem(1, 1, c.linear, nodes);
        model.ConvertToQuadratic();
        const FemModel::Elem& elem = *model.FindElem(1);
        EXPECT_EQ(elem.type, c.quadratic);
        ASSERT_EQ(elem.nodes.Count(), c.nodes);
        EXPECT_EQ(model.nodes.Count(), c.nodes);
        // Each mid-side node halfway between the corners the quadratic class names for it.
        const KTools::ElemClass* solid = nullptr;
        const KTools::SurfElemClass* surf = nullptr;
        FemModel::GetElemClass(c.quadratic, solid, surf);
        for (int k = c.corners; k < c.nodes; ++k) {
            int end1 = -1;
            int end2 = -1;
            if (solid != nullptr) solid->MidsideEnds(k, end1, end2);
            else surf->MidsideEnds(k, end1, end2);
            ASSERT_NE(end1, end2) << "slot " << k;
            const Vec3D a = model.FindNode(elem.nodes[end1])->position;
            const Vec3D b = model.FindNode(elem.nodes[end2])->position;
            ExpectAt(model, elem.nodes[k], (a + b) * 0.5);
        }
    }
}

TEST(QuadraticCompletion, InterfaceElementsGetTheMidSideNodesOfBothFaces)
{
    struct Case {
        const char* name;
        FemModel::ElemType linear;
        FemModel::ElemType quadratic;
        int corners;
        std::vector<std::pair<int, int>> edges;   // ends of mid-side slot corners + n
    };
    const Case cases[] = {
        {"two triangles", FemModel::kInterface3x2, FemModel::kInterface6x2, 6,
         {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}},
        {"two quadrilaterals", FemModel::kInterface4x2, FemModel::kInterface8x2, 8,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        List<int> nodes;
        for (int i = 0; i < c.corners; ++i) {
            model.AddNode(i + 1, Vec3D(2.0 * i, 4.0 * (i % 3), 0.0), 0);
            nodes.Append(i + 1);
        }
        model.AddElem(1, 0, c.linear, nodes);
        model.ConvertToQuadratic();
        const FemModel::Elem& elem = *model.FindElem(1);
        EXPECT_EQ(elem.type, c.quadratic);
        ASSERT_EQ(elem.nodes.Count(), 2 * c.corners);
        for (std::size_t e = 0; e < c.edges.size(); ++e) {
            const Vec3D a = model.FindNode(elem.nodes[c.edges[e].first])->position;
            const Vec3D b = model.FindNode(elem.nodes[c.edges[e].second])->position;
            ExpectAt(model, elem.nodes[c.corners + static_cast<int>(e)], (a + b) * 0.5);
        }
    }
}

// ----- Quadratic elements read without some mid-side nodes -----

TEST(QuadraticCompletion, ZeroMidSideIdIsFilledAndDroppedOneIsNot)
{
    FemModel model;
    KelTest::CrackedBlockOptions options;
    options.frontSets = false;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model, options);
    const int elemId = block.ElemId(1, 1, 1);
    FemModel::Elem& elem = *model.FindElem(elemId);
    const int old13 = elem.nodes[13];
    elem.nodes[13] = 0;    // read without it
    elem.nodes[18] = -1;   // dropped on purpose
    int largest = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Key());

    model.ConvertToQuadratic();

    // A new node between corners 1 and 3, though the old node still exists there: the edge table
    // knows only the edges whose node it made.
    const FemModel::Elem& after = *model.FindElem(elemId);
    EXPECT_EQ(after.nodes[13], largest + 1);
    EXPECT_NE(after.nodes[13], old13);
    ExpectAt(model, after.nodes[13],
             (model.FindNode(after.nodes[1])->position + model.FindNode(after.nodes[3])->position) * 0.5);
    EXPECT_EQ(after.nodes[18], -1);
    EXPECT_TRUE(model.quarterPointNodesPlaced);
}

TEST(QuadraticCompletion, PlanarQuadraticElementsAreNotCompleted)
{
    FemModel model;
    for (int i = 1; i <= 3; ++i) model.AddNode(i, Vec3D(i, 0, 0), 0);
    model.AddElem(1, 1, FemModel::kTriangle6, List<int>{1, 2, 3, 0, 0, 0});
    model.ConvertToQuadratic();
    EXPECT_EQ(ToVector(model.FindElem(1)->nodes), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_FALSE(model.quarterPointNodesPlaced);
}

TEST(QuadraticCompletion, CompleteQuadraticModelIsLeftAlone)
{
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        FemModel model;
        KelTest::BuildCrackedBlock(model);
        model.quarterPointNodesPlaced = flag;
        const Snapshot before = Take(model);
        model.ConvertToQuadratic();
        EXPECT_EQ(Take(model), before);
    }
}

TEST(QuadraticCompletion, RunningTwiceChangesNothing)
{
    FemModel model;
    for (int i = 0; i < 8; ++i) model.AddNode(i + 1, Vec3D((i >> 2) & 1, (i >> 1) & 1, i & 1), 0);
    model.AddNode(9, Vec3D(2, 0, 0), 0);
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    model.AddElem(2, 1, FemModel::kTet4, List<int>{5, 6, 7, 9});
    MarkFront(model, 5);
    model.GetOrAddNodeSet("corners")->AddIds(List<int>{5, 6, 7}, true);
    model.ConvertToQuadratic();
    const Snapshot once = Take(model);
    List<int> members;
    model.FindNodeSet("corners")->GetIds(members, true);
    model.ConvertToQuadratic();
    EXPECT_EQ(Take(model), once);
    List<int> again;
    model.FindNodeSet("corners")->GetIds(again, true);
    EXPECT_EQ(ToVector(again), ToVector(members));
}

TEST(QuadraticCompletion, LinearElementNextToAQuadraticOneGetsItsOwnNode)
{
    FemModel model;
    for (int i = 1; i <= 5; ++i) model.AddNode(i, Vec3D(i, i % 2, i / 3), 0);
    for (int i = 20; i <= 25; ++i) model.AddNode(i, Vec3D(0, 0, i), 0);
    model.AddElem(1, 1, FemModel::kTet10, List<int>{1, 2, 3, 4, 20, 21, 22, 23, 24, 25});
    model.AddElem(2, 1, FemModel::kTet4, List<int>{1, 2, 3, 5});
    model.ConvertToQuadratic();
    const List<int>& n = model.FindElem(2)->nodes;
    // Edge (1, 2) has node 20 in element 1; element 2 gets a new one, distinct from it.
    EXPECT_EQ(n[4], 26);
    EXPECT_NE(n[4], 20);
    ExpectAt(model, 26, Vec3D(1.5, 0.5, 0.0));
}

// ----- Coordinate systems of new nodes -----

TEST(QuadraticCompletion, CoordinateSystemOfTheNewNode)
{
    struct Case {
        const char* name;
        int systemA;   // of the smaller node id
        int systemB;
        int expected;  // -1: a new system
    };
    const Case cases[] = {
        {"same system", 7, 7, 7},
        {"one global end", 7, 0, 0},
        {"close angles", 2, 3, 2},
        {"far angles", 2, 4, -1},
        {"no angles", 7, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        model.AddCoordSysFromAngles(2, Vec3D(10.0, 0.0, 0.0));
        model.AddCoordSysFromAngles(3, Vec3D(10.05, 0.0, 0.0));
        model.AddCoordSysFromAngles(4, Vec3D(10.5, 0.0, 0.0));
        model.AddCoordSys(7);
        CoordSys* eight = model.AddCoordSys(8);
        eight->firstVector = Vec3D(0, 1, 0);
        eight->secondVector = Vec3D(-1, 0, 0);
        model.AddNode(1, Vec3D(0, 0, 0), c.systemA);
        model.AddNode(2, Vec3D(2, 0, 0), c.systemB);
        model.AddNode(3, Vec3D(0, 2, 0), c.systemA);
        model.AddElem(1, 1, FemModel::kTriangle3, List<int>{1, 2, 3});
        model.ConvertToQuadratic();
        const int systemOfNew = model.FindNode(model.FindElem(1)->nodes[3])->coordSys;   // edge (1, 2)
        if (c.expected >= 0) {
            EXPECT_EQ(systemOfNew, c.expected);
            EXPECT_EQ(model.coordSystems.Count(), 6);
            continue;
        }
        // One past the largest system id; edge (2, 3) makes a second one, so 9 or 10.
        EXPECT_TRUE(systemOfNew == 9 || systemOfNew == 10) << systemOfNew;
        EXPECT_EQ(model.coordSystems.Count(), 8);
        const CoordSys* made = model.FindCoordSys(systemOfNew);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type, 0);
        if (c.systemB == 4) {
            const Vec3D angles = made->GetAngles();
            EXPECT_EQ(angles, Vec3D(10.25, 0.0, 0.0));
        } else {
            const double h = std::sqrt(0.5);
            EXPECT_TRUE(Near(made->firstVector.x, h, 1e-15));
            EXPECT_TRUE(Near(made->firstVector.y, h, 1e-15));
            EXPECT_EQ(made->firstVector.z, 0.0);
            EXPECT_TRUE(Near(made->secondVector.x, -h, 1e-15));
            EXPECT_TRUE(Near(made->secondVector.y, h, 1e-15));
        }
    }
}

TEST(QuadraticCompletion, NewSystemTakesOnlyTheMergeOrRotationFlag)
{
    struct Case {
        const char* name;
        int typeA;
        int typeB;
        int expected;
    };
    const Case cases[] = {
        {"none", 0, 0, 0},
        {"rotation", 16, 0, 16},
        {"keep out of merge beats rotation", 16, 8 | 1, 8},
        {"cylindrical is not taken", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        CoordSys* a = model.AddCoordSys(5);
        a->type = c.typeA;
        CoordSys* b = model.AddCoordSys(6);
        b->type = c.typeB;
        b->firstVector = Vec3D(-1, 0, 0);   // averages to zero length: the zero vector
        model.AddNode(1, Vec3D(0, 0, 0), 5);
        model.AddNode(2, Vec3D(2, 0, 0), 6);
        model.AddNode(3, Vec3D(0, 2, 0), 5);
        model.AddElem(1, 1, FemModel::kTriangle3, List<int>{1, 2, 3});
        model.ConvertToQuadratic();
        const CoordSys* made = model.FindCoordSys(7);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type, c.expected);
        EXPECT_EQ(made->firstVector, Vec3D(0, 0, 0));
        EXPECT_EQ(made->secondVector, Vec3D(0, 1, 0));
    }
}

// ----- Node sets and their values -----

TEST(QuadraticCompletion, NewNodesJoinSetsAndTakeTheirValues)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(2, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 2, 0), 0);
    model.AddElem(1, 1, FemModel::kTriangle3, List<int>{1, 2, 3});   // new 4 (1,2), 5 (2,3), 6 (1,3)

    IdSet* both = model.GetOrAddNodeSet("edge_1_2");   // hash table, both ends of (1, 2)
    both->AddId(1);
    both->AddId(2);
    both->valueTables.AppendDefault();
    both->valueTables[0].Insert(1, 10.0);
    both->valueTables[0].Insert(2, 20.0);
    both->valueTables.AppendDefault();
    both->valueTables[1].Insert(2, 4.0);
    both->valueTables[1].Insert(3, 8.0);   // (2, 3) has values though node 3 is no member
    IdSet* ordered = model.GetOrAddNodeSet("ordered");
    ordered->AddIds(List<int>{3, 1}, true);
    IdSet* single = model.GetOrAddNodeSet("single");
    single->AddId(2);
    IdSet* force = model.GetOrAddNodeSet("force");
    force->AddIds(List<int>{1, 2, 3}, false);
    force->valueTables.AppendDefault();
    for (int i = 1; i <= 3; ++i) force->valueTables[0].Insert(i, 5.0 * i);
    model.AddBoundCond(5, FemModel::BoundCond::kTargetNodeSet, force->id);
    IdSet* twoTables = model.GetOrAddNodeSet("moment_two_tables");
    twoTables->AddIds(List<int>{1, 2}, false);
    twoTables->valueTables.AppendDefault();
    twoTables->valueTables.AppendDefault();
    twoTables->valueTables[0].Insert(1, 1.0);
    twoTables->valueTables[0].Insert(2, 3.0);
    model.AddBoundCond(8, FemModel::BoundCond::kTargetNodeSet, twoTables->id);
    // A force on the single node whose id equals the set's: no load on the set.
    IdSet* byNodeId = model.GetOrAddNodeSet("values");
    byNodeId->valueTables.AppendDefault();
    byNodeId->valueTables[0].Insert(1, 2.0);
    byNodeId->valueTables[0].Insert(3, 6.0);
    model.AddBoundCond(5, FemModel::BoundCond::kTargetNode, byNodeId->id);

    model.ConvertToQuadratic();
    ASSERT_EQ(ToVector(model.FindElem(1)->nodes), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    EXPECT_TRUE(both->Contains(4));
    EXPECT_FALSE(both->Contains(5));
    EXPECT_FALSE(both->Contains(6));
    EXPECT_EQ(*both->valueTables[0].Lookup(4), 15.0);
    EXPECT_EQ(*both->valueTables[1].Lookup(5), 6.0);
    EXPECT_EQ(both->valueTables[0].Count(), 3);
    EXPECT_EQ(both->valueTables[1].Count(), 3);

    List<int> orderedIds;
    ordered->GetIds(orderedIds, true);
    EXPECT_EQ(ToVector(orderedIds), (std::vector<int>{3, 1, 6}));
    EXPECT_EQ(single->Count(), 1);

    EXPECT_EQ(force->Count(), 6);
    for (const int m : {4, 5, 6}) EXPECT_EQ(*force->valueTables[0].Lookup(m), 0.0) << m;
    EXPECT_EQ(*twoTables->valueTables[0].Lookup(4), 2.0);
    EXPECT_EQ(*byNodeId->valueTables[0].Lookup(6), 4.0);

    // The whole-model set stays what it was.
    const IdSet* all = model.FindNodeSet(FemModel::kAllNodesSetName);
    EXPECT_NE(all->flags & IdSet::kWholeModel, 0u);
    EXPECT_EQ(all->idTable.Count(), 0);
    EXPECT_EQ(all->Count(), 6);
}

// A force or moment of one value acts at every node of its target: the mid-side nodes must not
// join that target, or a face load given on four corners would act on eight nodes. A support on
// the same set still gets the mid-side nodes.
TEST(QuadraticCompletion, ALoadOfOneValueStaysOnTheNodesItWasGiven)
{
    using BoundCond = FemModel::BoundCond;
    struct Case {
        const char* what;
        int type;
        bool supportOnTheSameSet;
    };
    const Case cases[] = {{"force", BoundCond::kForce, false},
                          {"moment", BoundCond::kMoment, false},
                          {"force and a support on its set", BoundCond::kForce, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        const double x[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 8; ++i) model.AddNode(i + 1, Vec3D(x[i][0], x[i][1], x[i][2]), 0);
        model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
        IdSet* top = model.GetOrAddNodeSet("TOP");
        top->AddIds(List<int>{5, 6, 7, 8}, false);
        BoundCond* load = model.AddBoundCond(c.type, BoundCond::kTargetNodeSet, top->id);
        load->value[0] = -2.5;
        const int loadId = load->id;
        BoundCond* support = nullptr;
        if (c.supportOnTheSameSet) support = model.AddBoundCond(BoundCond::kDisp, BoundCond::kTargetNodeSet, top->id);
        const int supportId = support ? support->id : -1;

        model.ConvertToQuadratic();
        ASSERT_EQ(model.nodes.Count(), 20);

        const BoundCond* carried = model.boundConds.Lookup(loadId);
        ASSERT_NE(carried, nullptr);
        const IdSet* target = model.FindNodeSetById(carried->targetId);
        ASSERT_NE(target, nullptr);
        List<int> ids;
        target->GetIds(ids, true);
        std::vector<int> sorted = ToVector(ids);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{5, 6, 7, 8})) << "the load's four corners, as given";
        EXPECT_EQ(carried->value[0], -2.5);
        // The set named in the deck grows as every set does.
        EXPECT_EQ(model.FindNodeSet("TOP")->Count(), 8);
        if (c.supportOnTheSameSet) {
            EXPECT_EQ(model.FindNodeSetById(model.boundConds.Lookup(supportId)->targetId)->Count(), 8);
        }
    }
}

// ----- Missing nodes -----

TEST(QuadraticCompletion, EdgeWithAMissingEndIsWarnedAndItsElementsListed)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 1, 0), 0);
    model.AddNode(4, Vec3D(0, 0, 1), 0);
    model.AddElem(31, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddElem(32, 1, FemModel::kTet4, List<int>{1, 2, 3, 99});   // node 99 does not exist
    model.GetOrAddNodeSet("ends")->AddIds(List<int>{1, 99}, false);

    LogCapture log;
    model.ConvertToQuadratic();
    const std::string text = log.Text();

    // Edges (2,99) (1,99) (3,99) of element 32 get ids but no nodes.
    const FemModel::Elem& broken = *model.FindElem(32);
    EXPECT_EQ(broken.type, FemModel::kTet10);
    int missing = 0;
    for (const int id : broken.nodes) missing += model.HasNode(id) ? 0 : 1;
    EXPECT_EQ(missing, 4);   // 99 and the three mid-side ids
    for (const int id : model.FindElem(31)->nodes) EXPECT_TRUE(model.HasNode(id)) << id;
    EXPECT_EQ(model.nodes.Count(), 4 + 6);
    // Sets do not take ids of nodes that were not made.
    EXPECT_EQ(model.FindNodeSet("ends")->Count(), 2);

    EXPECT_NE(text.find("WARNING"), std::string::npos);
    EXPECT_NE(text.find(": 32\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("31"), std::string::npos) << text;
}

// The node table and a set's id table walk as if the new nodes had gone in one by one, each when
// its turn comes in a walk of the edge table (the edges entered in the order first met, so by
// ascending new id), across the growths of both tables. An element naming a missing node whose id
// is then handed out gets a node on an edge to it only where that node was made earlier in the
// walk.
TEST(QuadraticCompletion, TablesWalkAsIfTheNewNodesWentInOneByOne)
{
    constexpr int n = 6;   // 343 nodes and 882 new ones: the node table grows at 768 and 3072
    constexpr int m = n + 1;
    auto at = [](int i, int j, int k) { return 1 + i + m * (j + m * k); };
    FemModel model;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) model.AddNode(at(i, j, k), Vec3D(i, j, k), 0);
    int elemId = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                // Corner c of the brick class sits at the offsets of its bits (x, y, z).
                model.AddElem(elemId++, 1, FemModel::kBrick8,
                              List<int>{at(i, j, k), at(i + 1, j, k), at(i, j + 1, k), at(i + 1, j + 1, k),
                                        at(i, j, k + 1), at(i + 1, j, k + 1), at(i, j + 1, k + 1),
                                        at(i + 1, j + 1, k + 1)});
    // Triangles naming missing nodes whose ids go to the edges of bricks.
    const int firstNew = m * m * m + 1;
    const std::vector<int> lateIds = {firstNew + 100, firstNew + 300, firstNew + 500, firstNew + 700};
    std::vector<int> triangles;
    for (const int late : lateIds) {
        triangles.push_back(++elemId);
        model.AddElem(elemId, 1, FemModel::kTriangle3, List<int>{1, late, 2});
    }
    IdSet* half = model.GetOrAddNodeSet("half");   // a hash-table set, with a stale id to be handed out
    for (int id = 1; id < firstNew; id += 2) half->AddId(id);
    half->AddId(firstNew + 5);
    const Dict<int, FemModel::Node> nodesBefore = model.nodes;
    const Dict<int, int> halfBefore = half->idTable;

    LogCapture log;
    model.ConvertToQuadratic();

    // The edge of every new id, read from the completed elements' mid-side slots.
    std::map<int, KTools::UPair<int>> edgeOf;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const KTools::ElemClass* elemClass = nullptr;
        if (elem.type == FemModel::kBrick20) {
            FemModel::GetSolidElemClass(elem.type, elemClass);
        } else {
            ASSERT_EQ(elem.type, FemModel::kTriangle6);
        }
        for (int slot = 0; slot < elem.nodes.Count(); ++slot) {
            int a = slot, b = slot;
            if (elemClass != nullptr) {
                elemClass->MidsideEnds(slot, a, b);
            } else if (slot >= 3) {   // the triangle's edges (0,1) (1,2) (0,2)
                constexpr int ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
                a = ends[slot - 3][0];
                b = ends[slot - 3][1];
            }
            if (a == b) continue;
            const int x = elem.nodes[a], y = elem.nodes[b];
            edgeOf[elem.nodes[slot]] = KTools::UPair<int>{std::min(x, y), std::max(x, y)};
        }
    }
    ASSERT_EQ(edgeOf.size(), 882u + 2u * lateIds.size());
    Dict<KTools::UPair<int>, int> edges;
    for (const auto& [id, edge] : edgeOf) edges.Insert(edge, id);   // ascending id: first met

    Dict<int, FemModel::Node> nodes = nodesBefore;
    Dict<int, int> members = halfBefore;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const KTools::UPair<int>& edge = it.Key();
        if (!nodes.Contains(edge.first) || !nodes.Contains(edge.second)) continue;
        nodes.Insert(it.Value(), FemModel::Node{});
        if (members.Contains(edge.first) && members.Contains(edge.second)) members.Insert(it.Value(), -1);
    }
    std::vector<int> expected, got;
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) expected.push_back(it.Key());
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) got.push_back(it.Key());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(model.nodes.BucketCount(), nodes.BucketCount());
    std::vector<std::pair<int, int>> expectedMembers, gotMembers;
    for (auto it = members.Begin(); it.Valid(); it.Next()) expectedMembers.emplace_back(it.Key(), it.Value());
    for (auto it = half->idTable.Begin(); it.Valid(); it.Next()) gotMembers.emplace_back(it.Key(), it.Value());
    EXPECT_EQ(gotMembers, expectedMembers);
    // The late ids were all made; the edges ending at them got nodes or not by their turn, and
    // both cases occur.
    int madeAtLate = 0;
    for (const int late : lateIds) EXPECT_TRUE(model.HasNode(late)) << late;
    for (const int triangle : triangles)
        for (const int slot : {3, 4}) madeAtLate += model.HasNode(model.FindElem(triangle)->nodes[slot]) ? 1 : 0;
    EXPECT_GT(madeAtLate, 0);
    EXPECT_LT(madeAtLate, 2 * static_cast<int>(lateIds.size()));
}

// The same bricks and tetrahedron numbered densely from 1 or from 1000, in reverse, or spread
// thinly over the ids, with the tetrahedron naming a node the model lacks whose id lies below all
// others: however the nodes are numbered, the mid-side ids go one per edge in the order a walk of
// the elements by ascending id first meets the edges, counting up from one past the largest node id, the nodes
// made sit at the middle of their edges, and the edges to the missing node get ids but no node.
TEST(QuadraticCompletion, MidsideIdsFollowTheEdgesWhateverTheNodeNumbering)
{
    constexpr int nx = 3, ny = 2, nz = 2;
    constexpr int vertexCount = (nx + 1) * (ny + 1) * (nz + 1);
    auto vertex = [](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
    struct Case {
        const char* name;
        int (*id)(int vertex);
        int missing;
    };
    const Case cases[] = {
        {"dense from 1", [](int v) { return 1 + v; }, -3},
        {"dense from 1000", [](int v) { return 1000 + v; }, 5},
        {"dense in reverse", [](int v) { return 5000 - v; }, 2},
        {"spread thinly", [](int v) { return 7 + 100003 * v; }, 3},
    };
    std::vector<std::vector<int>> ranksOfFirstCase;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        std::map<int, Vec3D> position;
        int largest = 0;
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) {
                    const int id = c.id(vertex(i, j, k));
                    position[id] = Vec3D(i, j, k);
                    largest = std::max(largest, id);
                    model.AddNode(id, position[id], 0);
                }
        int elemId = 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    List<int> corners;
                    for (int bits = 0; bits < 8; ++bits)
                        corners.Append(c.id(vertex(i + (bits & 1), j + ((bits >> 1) & 1), k + ((bits >> 2) & 1))));
                    model.AddElem(++elemId, 1, FemModel::kBrick8, corners);
                }
        model.AddElem(++elemId, 1, FemModel::kTet4,
                      List<int>{c.id(vertex(0, 0, 0)), c.id(vertex(1, 0, 0)), c.id(vertex(0, 1, 0)), c.missing});
        LogCapture log;
        model.ConvertToQuadratic();

        std::map<std::pair<int, int>, int> idOfEdge;
        std::map<int, std::pair<int, int>> edgeOfId;
        std::vector<std::vector<int>> ranks;
        int nextRank = 0;
        for (int walked = 1; walked <= elemId; ++walked) {
            ASSERT_NE(model.FindElem(walked), nullptr) << "element " << walked;
            const FemModel::Elem& elem = *model.FindElem(walked);
            ASSERT_TRUE(elem.type == FemModel::kBrick20 || elem.type == FemModel::kTet10);
            const KTools::ElemClass* elemClass = nullptr;
            FemModel::GetSolidElemClass(elem.type, elemClass);
            ranks.emplace_back();
            for (int slot = 0; slot < elem.nodes.Count(); ++slot) {
                int a = slot, b = slot;
                elemClass->MidsideEnds(slot, a, b);
                if (a == b) continue;
                const std::pair<int, int> edge{std::min(elem.nodes[a], elem.nodes[b]),
                                               std::max(elem.nodes[a], elem.nodes[b])};
                const int id = elem.nodes[slot];
                const auto known = idOfEdge.find(edge);
                if (known == idOfEdge.end()) {
                    // A new edge takes the next id.
                    EXPECT_EQ(id, largest + 1 + nextRank++);
                    idOfEdge[edge] = id;
                    EXPECT_TRUE(edgeOfId.emplace(id, edge).second) << "id " << id << " on two edges";
                } else {
                    EXPECT_EQ(id, known->second);
                }
                ranks.back().push_back(id - largest - 1);
                const bool endsExist = position.count(edge.first) > 0 && position.count(edge.second) > 0;
                ASSERT_EQ(model.HasNode(id), endsExist) << "id " << id;
                if (endsExist) ExpectAt(model, id, (position[edge.first] + position[edge.second]) * 0.5);
            }
        }
        // The bricks' edges along x, y and z; the tetrahedron adds three to the missing node and
        // the diagonal of a brick face.
        EXPECT_EQ(nextRank, nx * (ny + 1) * (nz + 1) + (nx + 1) * ny * (nz + 1) + (nx + 1) * (ny + 1) * nz + 4);
        EXPECT_EQ(model.nodes.Count(), vertexCount + nextRank - 3);
        EXPECT_NE(log.Text().find(": 13\n"), std::string::npos) << log.Text();
        if (ranksOfFirstCase.empty()) ranksOfFirstCase = ranks;
        EXPECT_EQ(ranks, ranksOfFirstCase);
    }
}

TEST(QuadraticCompletion, NewIdsPassOverReferenceNodeIds)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(2, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 2, 0), 0);
    model.AddRefNode(5, Vec3D(9, 9, 9));
    model.AddElem(1, 1, FemModel::kTriangle3, List<int>{1, 2, 3});
    model.ConvertToQuadratic();
    EXPECT_EQ(ToVector(model.FindElem(1)->nodes), (std::vector<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(model.highestIds.node, 7);
    EXPECT_EQ(model.FindRefNode(5)->position, Vec3D(9, 9, 9));
    EXPECT_FALSE(model.HasNode(5));
}

}  // namespace
