#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// ----- Geometry of solid elements, from the element classes' shape functions -----

// A quadrature rule on a class's natural domain: points and weights.
struct Rule {
    std::vector<Vec3D> points;
    std::vector<double> weights;
};

// Gauss-Legendre points and weights of n = 2 or 3 points on [lo, hi].
std::vector<std::pair<double, double>> Gauss(int n, double lo, double hi)
{
    std::vector<std::pair<double, double>> unit;
    if (n == 2) {
        unit = {{-1.0 / std::sqrt(3.0), 1.0}, {1.0 / std::sqrt(3.0), 1.0}};
    } else {
        unit = {{-std::sqrt(0.6), 5.0 / 9.0}, {0.0, 8.0 / 9.0}, {std::sqrt(0.6), 5.0 / 9.0}};
    }
    const double mid = (lo + hi) / 2.0;
    const double half = (hi - lo) / 2.0;
    for (auto& [t, w] : unit) {
        t = mid + half * t;
        w *= half;
    }
    return unit;
}

Rule CubeRule(int n, double lo, double hi)
{
    Rule rule;
    for (const auto& [x, wx] : Gauss(n, lo, hi))
        for (const auto& [y, wy] : Gauss(n, lo, hi))
            for (const auto& [z, wz] : Gauss(n, lo, hi)) {
                rule.points.emplace_back(x, y, z);
                rule.weights.push_back(wx * wy * wz);
            }
    return rule;
}

// The unit triangle's three-point rule (exact to degree 2) times Gauss points in zeta.
Rule WedgeRule(int n, double lo, double hi)
{
    const double tri[3][2] = {{1.0 / 6.0, 1.0 / 6.0}, {2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0}};
    Rule rule;
    for (const auto& p : tri)
        for (const auto& [z, wz] : Gauss(n, lo, hi)) {
            rule.points.emplace_back(p[0], p[1], z);
            rule.weights.push_back(wz / 6.0);
        }
    return rule;
}

// The unit tetrahedron's four-point rule, exact to degree 2.
Rule TetRule()
{
    const double a = (5.0 + 3.0 * std::sqrt(5.0)) / 20.0;
    const double b = (5.0 - std::sqrt(5.0)) / 20.0;
    return {{{b, b, b}, {a, b, b}, {b, a, b}, {b, b, a}}, {1.0 / 24.0, 1.0 / 24.0, 1.0 / 24.0, 1.0 / 24.0}};
}

// Each class's own natural domain: the 8-node brick on [0, 1]^3, the 20-node brick and the
// pyramids on [-1, 1]^3, the wedges on the unit triangle times [0, 1] (6 nodes) or [-1, 1]
// (15 nodes), the tetrahedra on the unit tetrahedron.
Rule RuleOf(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kBrick8: return CubeRule(2, 0.0, 1.0);
    case FemModel::kBrick20:
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return CubeRule(3, -1.0, 1.0);
    case FemModel::kWedge6: return WedgeRule(2, 0.0, 1.0);
    case FemModel::kWedge15: return WedgeRule(3, -1.0, 1.0);
    default: return TetRule();
    }
}

// The sign of the Jacobian determinant of a well-formed element in its class. The 6-node wedge
// class's natural frame is mirrored against its own face tables (see its header): there an
// element whose faces point outwards has a negative determinant.
double ClassSign(FemModel::ElemType type) { return type == FemModel::kWedge6 ? -1.0 : 1.0; }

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

FemModel::ElemType LinearType(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTet10: return FemModel::kTet4;
    case FemModel::kPyramid13: return FemModel::kPyramid5;
    case FemModel::kWedge15: return FemModel::kWedge6;
    case FemModel::kBrick20: return FemModel::kBrick8;
    default: return type;
    }
}

struct Measure {
    bool complete = true;          ///< every node id names a node
    double minSignedDet = 1e300;   ///< smallest ClassSign * det J over the Gauss points
    double volume = 0.0;           ///< sum of weight * |det J|
    bool facesOutward = true;      ///< every face normal points away from the element's centre
};

// Jacobian determinants at the class's Gauss points, the volume, and the direction of the face
// normals (right-hand rule over the first three corners of each face row of the class).
Measure MeasureElement(const FemModel& model, FemModel::ElemType type, const List<int>& nodes)
{
    Measure m;
    const KTools::ElemClass* elemClass = nullptr;
    FemModel::GetSolidElemClass(type, elemClass);
    EXPECT_NE(elemClass, nullptr);
    if (elemClass == nullptr || nodes.Count() != elemClass->NumNodes()) {
        m.complete = false;
        return m;
    }
    std::vector<Vec3D> x;
    for (int i = 0; i < nodes.Count(); ++i) {
        const FemModel::Node* node = model.FindNode(nodes[i]);
        if (node == nullptr) {
            m.complete = false;
            return m;
        }
        x.push_back(node->position);
    }
    const Rule rule = RuleOf(type);
    std::vector<double> dN(3 * x.size());
    for (std::size_t q = 0; q < rule.points.size(); ++q) {
        elemClass->ShapeDerivatives(rule.points[q], reinterpret_cast<double(*)[3]>(dN.data()));
        Vec3D col[3];
        for (std::size_t n = 0; n < x.size(); ++n) {
            col[0] += x[n] * dN[3 * n + 0];
            col[1] += x[n] * dN[3 * n + 1];
            col[2] += x[n] * dN[3 * n + 2];
        }
        const double det = col[0].Dot(col[1].Cross(col[2]));
        m.minSignedDet = std::min(m.minSignedDet, ClassSign(type) * det);
        m.volume += rule.weights[q] * std::abs(det);
    }
    Vec3D centre;
    for (const Vec3D& p : x) centre += p * (1.0 / static_cast<double>(x.size()));
    for (int f = 0; f < elemClass->NumFaces(); ++f) {
        const int* corners = elemClass->FaceCorners(f);
        const int count = elemClass->NumFaceCorners(f);
        Vec3D faceCentre;
        for (int k = 0; k < count; ++k) faceCentre += x[static_cast<std::size_t>(corners[k])] * (1.0 / count);
        const Vec3D p0 = x[static_cast<std::size_t>(corners[0])];
        const Vec3D normal = (x[static_cast<std::size_t>(corners[1])] - p0).Cross(x[static_cast<std::size_t>(corners[2])] - p0);
        if (!(normal.Dot(faceCentre - centre) > 0.0)) m.facesOutward = false;
    }
    return m;
}

// An element with absent mid-side nodes (id 0) is measured by its corners alone.
Measure MeasureCorners(const FemModel& model, const FemModel::Elem& elem)
{
    bool hasMarker = false;
    for (int i = 0; i < elem.nodes.Count(); ++i) hasMarker = hasMarker || elem.nodes[i] == 0;
    if (!hasMarker) return MeasureElement(model, elem.type, elem.nodes);
    List<int> corners;
    for (int i = 0; i < CornerCount(elem.type) && i < elem.nodes.Count(); ++i) corners.Append(elem.nodes[i]);
    return MeasureElement(model, LinearType(elem.type), corners);
}

bool SameList(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// ----- The box decks: geometry as the truth -----

struct BoxDeck {
    const char* file;
    int solids;
    int nativeType;
    int tet, pyramid, wedge, brick;  // element counts by shape
    bool quadratic;
};

// The box fixtures (testdata/ansys/make_box_decks.py): a 4 x 3 x 2 box, so the volumes sum to
// 24; every third element (ids 3, 6, 9, ...) is written inverted.
const BoxDeck kBoxDecks[] = {
    {"box_hex20.cdb", 24, 186, 0, 0, 0, 24, true},
    {"box_hex8.cdb", 24, 185, 0, 0, 0, 24, false},
    {"box_tet10.cdb", 144, 187, 144, 0, 0, 0, true},
    {"box_collapsed20.cdb", 88, 186, 48, 24, 16, 0, true},
    {"box_collapsed8.cdb", 88, 185, 48, 24, 16, 0, false},
};

TEST(AnsysMeshShapes, BoxDecksGiveRightTurnedElementsThatFillTheBox)
{
    for (const BoxDeck& box : kBoxDecks) {
        SCOPED_TRACE(box.file);
        FemModel model;
        ASSERT_TRUE(ReadAnsysMeshOnly(model, KTools::String(KelTest::TestData(std::string("ansys/") + box.file).c_str())));
        ASSERT_EQ(model.elems.Count(), box.solids);
        EXPECT_EQ(model.otherElems.Count(), 0);

        int counts[8] = {};
        double volume = 0.0;
        int mirrored = 0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            SCOPED_TRACE(::testing::Message() << "element " << elem.id);
            ASSERT_GE(elem.type, FemModel::kTet4);
            ASSERT_LE(elem.type, FemModel::kBrick20);
            ++counts[elem.type];
            const Measure m = MeasureElement(model, elem.type, elem.nodes);
            ASSERT_TRUE(m.complete);
            EXPECT_GT(m.minSignedDet, 0.0);
            EXPECT_TRUE(m.facesOutward);
            volume += m.volume;

            EXPECT_EQ(*model.nativeElemTypes.Lookup(elem.id), box.nativeType);
            const List<int>* fixed = AnsysMeshTest::IntListValue(elem.values, "native_node_list");
            ASSERT_NE(fixed, nullptr);
            List<int> asRead;
            ASSERT_TRUE(model.NativeNodeList(elem.id, asRead));
            const bool wasMirrored = !SameList(*fixed, asRead);
            EXPECT_EQ(wasMirrored, elem.id % 3 == 0);
            mirrored += wasMirrored ? 1 : 0;
        }
        EXPECT_TRUE(KelTest::Near(volume, 24.0, 1e-9));
        EXPECT_EQ(mirrored, box.solids / 3);
        const int q = box.quadratic ? 1 : 0;
        EXPECT_EQ(counts[FemModel::kTet4 + q], box.tet);
        EXPECT_EQ(counts[FemModel::kPyramid5 + q], box.pyramid);
        EXPECT_EQ(counts[FemModel::kWedge6 + q], box.wedge);
        EXPECT_EQ(counts[FemModel::kBrick8 + q], box.brick);
        EXPECT_FALSE(model.HasNode(0));
    }
}

// The deck's own node list of a solid is kept a second time only where the reader mirrored the
// element (every third one); any other solid answers from its own native node list. Either way
// the list has the deck's length, also where the element itself has fewer nodes (a collapsed
// brick), and it reads the same from a copy and after the element's values are unpacked.
TEST(AnsysMeshShapes, DeckNodeListsAreKeptTwiceOnlyForMirroredElements)
{
    for (const BoxDeck& box : kBoxDecks) {
        SCOPED_TRACE(box.file);
        FemModel model;
        ASSERT_TRUE(ReadAnsysMeshOnly(model, KTools::String(KelTest::TestData(std::string("ansys/") + box.file).c_str())));
        const int deckLength = box.quadratic ? (box.nativeType == 187 ? 10 : 20) : 8;
        EXPECT_EQ(model.nativeNodeLists.Count(), box.solids / 3);
        FemModel copy(model);
        for (auto it = copy.elems.Begin(); it.Valid(); it.Next()) (void)it.Value().values.get();  // unpacks
        int shorterElements = 0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            SCOPED_TRACE(::testing::Message() << "element " << elem.id);
            const bool mirrored = elem.id % 3 == 0;
            EXPECT_EQ(model.nativeNodeLists.Contains(elem.id), mirrored);
            EXPECT_EQ(model.NativeNodeListInValues(elem.id), !mirrored);
            List<int> asRead, fromCopy;
            ASSERT_TRUE(model.NativeNodeList(elem.id, asRead));
            ASSERT_TRUE(copy.NativeNodeList(elem.id, fromCopy));
            EXPECT_EQ(asRead.Count(), deckLength);
            EXPECT_TRUE(SameList(asRead, fromCopy));
            const List<int>* own = AnsysMeshTest::IntListValue(elem.values, "native_node_list");
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(SameList(asRead, *own), !mirrored);
            shorterElements += elem.nodes.Count() < deckLength ? 1 : 0;
        }
        EXPECT_EQ(shorterElements > 0, box.tet + box.pyramid + box.wedge > 0 && box.nativeType != 187);
    }
}

// Whether every solid of the model is turned right in its class, its faces point outwards, and
// the volumes sum to the box's 24.
bool BoxGeometryHolds(const FemModel& model)
{
    double volume = 0.0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const Measure m = MeasureElement(model, it.Value().type, it.Value().nodes);
        if (!m.complete || !(m.minSignedDet > 0.0) || !m.facesOutward) return false;
        volume += m.volume;
    }
    return std::abs(volume - 24.0) <= 1e-9 * 24.0;
}

// The geometry check is strong enough to pin the node-order tables and the orientation fix:
// two entries of a table swapped (two corners, or two mid-side nodes), or the inverted records
// read without the fix, break it.
TEST(AnsysMeshShapes, WrongNodeOrderOrMissingOrientationFixBreaksTheBoxGeometry)
{
    struct Case {
        int shape;
        const char* file;
        int corners;
        bool quadratic;
    };
    const Case kCases[] = {
        {1, "box_collapsed8.cdb", 4, false}, {2, "box_collapsed8.cdb", 5, false}, {3, "box_collapsed8.cdb", 6, false},
        {4, "box_hex8.cdb", 8, false},       {5, "box_tet10.cdb", 4, true},       {6, "box_collapsed20.cdb", 4, true},
        {7, "box_collapsed20.cdb", 5, true}, {8, "box_collapsed20.cdb", 6, true}, {9, "box_hex20.cdb", 8, true},
    };
    for (const Case& c : kCases) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(std::string("ansys/") + c.file));
        {
            SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " as built");
            Deck deck(text);
            AnsysMeshTest::RunMeshHandlers(deck);
            EXPECT_TRUE(BoxGeometryHolds(deck.model));
        }
        std::vector<std::pair<int, int>> swaps = {{0, 1}, {c.corners - 2, c.corners - 1}};
        if (c.quadratic) swaps.push_back({c.corners, c.corners + 1});
        for (const auto& [i, j] : swaps) {
            SCOPED_TRACE(::testing::Message() << "shape " << c.shape << ", entries " << i << " and " << j << " swapped");
            Deck deck(text);
            List<int>& order = *deck.reader->nodeOrderTables.Lookup(c.shape);
            std::swap(order[i], order[j]);
            AnsysMeshTest::RunMeshHandlers(deck);
            EXPECT_FALSE(BoxGeometryHolds(deck.model));
        }
    }
    // Without the fix: the records as read, put in the model's order, leave the inverted ones
    // (ids 3, 6, 9, ...) turned the wrong way.
    for (const BoxDeck& box : kBoxDecks) {
        SCOPED_TRACE(box.file);
        Deck deck(KelTest::ReadFile(KelTest::TestData(std::string("ansys/") + box.file)));
        AnsysMeshTest::RunMeshHandlers(deck);
        const FemModel& model = deck.model;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            List<int> asRead;
            ASSERT_TRUE(model.NativeNodeList(elem.id, asRead));
            const int native = *model.nativeElemTypes.Lookup(elem.id);
            const int kShapeOfType[8] = {1, native == 187 ? 5 : 6, 2, 7, 3, 8, 4, 9};
            const List<int>& order = *deck.reader->nodeOrderTables.Lookup(kShapeOfType[elem.type]);
            List<int> unfixed;
            for (int i = 0; i < order.Count(); ++i) unfixed.Append(asRead[order[i] - 1]);
            const Measure m = MeasureElement(model, elem.type, unfixed);
            EXPECT_EQ(m.minSignedDet > 0.0, elem.id % 3 != 0) << "element " << elem.id;
        }
    }
}

// ----- ClassifyElement and FixOrientation -----

// A reader over a model with the nodes of one tetrahedron turned the wrong way: I, J, K, L
// with (J - I) x (K - I) pointing away from L; and the mid-side nodes of its six edges.
class AnsysMeshInvertedTet : public ::testing::Test {
protected:
    AnsysMeshInvertedTet() : deck("FINISH\n")
    {
        const Vec3D corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        for (int i = 0; i < 4; ++i) deck.model.AddNode(i + 1, corners[i], 0);
        const int edges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};
        for (int e = 0; e < 6; ++e) {
            const Vec3D a = corners[edges[e][0] - 1];
            const Vec3D b = corners[edges[e][1] - 1];
            deck.model.AddNode(MidId(edges[e][0], edges[e][1]), (a + b) * 0.5, 0);
        }
    }
    static int MidId(int a, int b) { return 10 * std::min(a, b) + std::max(a, b); }

    // The 20-node brick form ANSYS writes for this tetrahedron.
    static List<int> Brick20Form()
    {
        return {1, 2, 3, 3, 4, 4, 4, 4, MidId(1, 2), MidId(2, 3), 3, MidId(3, 1), 4, 4, 4, 4,
                MidId(1, 4), MidId(2, 4), MidId(3, 4), MidId(3, 4)};
    }

    Deck deck;
};

TEST_F(AnsysMeshInvertedTet, MirroredBrickFormBecomesARightTurnedTet10)
{
    AnsysModelReader& reader = *deck.reader;
    reader.etTable.Insert(1, 186);
    List<int> ansys = Brick20Form();
    int feType = -1;
    List<int> feNodes;
    ASSERT_EQ(reader.ClassifyElement(5, 1, ansys, feType, feNodes), AnsysModelReader::kElementSolid);
    EXPECT_EQ(feType, FemModel::kTet10);
    // Corners I, K, J, J, L ...; the twelfth entry is the mid-side node of edge I-J.
    EXPECT_EQ(ansys[0], 1);
    EXPECT_EQ(ansys[1], 3);
    EXPECT_EQ(ansys[2], 2);
    EXPECT_EQ(ansys[3], 2);
    EXPECT_EQ(ansys[4], 4);
    EXPECT_EQ(ansys[11], MidId(1, 2));
    const Measure m = MeasureElement(deck.model, FemModel::kTet10, feNodes);
    ASSERT_TRUE(m.complete);
    EXPECT_GT(m.minSignedDet, 0.0);
    EXPECT_TRUE(m.facesOutward);
    EXPECT_TRUE(KelTest::Near(m.volume, 1.0 / 6.0, 1e-12));
}

TEST_F(AnsysMeshInvertedTet, FixOrientationResults)
{
    AnsysModelReader& reader = *deck.reader;
    struct Case {
        const char* what;
        int shape;
        List<int> nodes;
        int result;
    };
    const Case kCases[] = {
        {"tet10 inverted", 5, {1, 2, 3, 4, 12, 23, 13, 14, 24, 34}, 2},
        {"tet10 right", 5, {1, 3, 2, 4, 13, 23, 12, 14, 34, 24}, 1},
        {"tet10 without mid-side nodes (id 0 marks them)", 5, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, 2},
        {"tet10 of corners only", 5, {1, 2, 3, 4}, 2},
        {"a node the model lacks", 5, {1, 2, 3, 4, 12, 23, 13, 14, 24, 99}, 0},
        {"a corner marked absent", 5, {1, 2, 0, 4}, 0},
        {"too short to judge", 5, {1, 2, 3}, 0},
        {"tet4 from a brick, inverted", 1, {1, 2, 3, 3, 4, 4, 4, 4}, 2},
        {"tet4 from a brick, right", 1, {1, 3, 2, 2, 4, 4, 4, 4}, 1},
        {"brick form too short", 1, {1, 2, 3, 3}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        List<int> nodes = c.nodes;
        EXPECT_EQ(reader.FixOrientation(c.shape, nodes), c.result);
        if (c.result != 2) {
            EXPECT_TRUE(SameList(nodes, c.nodes));  // unchanged unless mirrored
        }
    }
}

TEST_F(AnsysMeshInvertedTet, MissingMidsideNodeIsMarkedWithoutMakingANode)
{
    // A 10-node tetrahedron record that holds its corners only, turned the wrong way, and a
    // 20-node brick form whose mid-side positions ANSYS wrote as 0.
    AnsysModelReader& reader = *deck.reader;
    reader.etTable.Insert(1, 187);
    reader.etTable.Insert(2, 186);
    List<int> corners = {1, 2, 3, 4};
    int feType = -1;
    List<int> feNodes;
    ASSERT_EQ(reader.ClassifyElement(5, 1, corners, feType, feNodes), AnsysModelReader::kElementSolid);
    EXPECT_EQ(feType, FemModel::kTet10);
    ASSERT_EQ(feNodes.Count(), 10);
    for (int i = 4; i < 10; ++i) EXPECT_EQ(feNodes[i], 0) << "mid-side " << i;
    EXPECT_FALSE(deck.model.HasNode(0));
    const Measure byCorners = MeasureElement(deck.model, FemModel::kTet4, List<int>{feNodes[0], feNodes[1], feNodes[2], feNodes[3]});
    EXPECT_GT(byCorners.minSignedDet, 0.0);

    List<int> brickForm = Brick20Form();
    brickForm[8] = 0;  // edge I-J written without its node
    List<int> feBrick;
    ASSERT_EQ(reader.ClassifyElement(6, 2, brickForm, feType, feBrick), AnsysModelReader::kElementSolid);
    EXPECT_EQ(feType, FemModel::kTet10);
    EXPECT_EQ(brickForm[11], 0);  // mirrored: the absent node of edge I-J moved with its edge
    EXPECT_FALSE(deck.model.HasNode(0));
    const Measure brickCorners = MeasureElement(deck.model, FemModel::kTet4, List<int>{feBrick[0], feBrick[1], feBrick[2], feBrick[3]});
    EXPECT_GT(brickCorners.minSignedDet, 0.0);
}

TEST(AnsysMeshShapes, ClassificationByElementType)
{
    struct Case {
        const char* what;
        int ansysType;    // 0: no ET at all
        List<int> nodes;
        int result;
        int feType;
        int nativeType;   // 0: none recorded
    };
    const Case kCases[] = {
        {"SOLID185 tetrahedron", 185, {1, 2, 3, 3, 5, 5, 5, 5}, 2, FemModel::kTet4, 185},
        {"SOLID45 pyramid", 45, {1, 2, 3, 4, 5, 5, 5, 5}, 2, FemModel::kPyramid5, 185},
        {"SOLID185 wedge", 185, {1, 2, 3, 3, 5, 6, 7, 7}, 2, FemModel::kWedge6, 185},
        {"SOLID185 brick", 185, {1, 2, 3, 4, 5, 6, 7, 8}, 2, FemModel::kBrick8, 185},
        {"SOLID186 wedge", 186, {1, 2, 3, 3, 5, 6, 7, 7, 9, 10, 3, 12, 13, 14, 7, 16, 17, 18, 19, 19}, 2, FemModel::kWedge15, 186},
        {"SOLID95 pyramid", 95, {1, 2, 3, 4, 5, 5, 5, 5, 9, 10, 11, 12, 5, 5, 5, 5, 17, 18, 19, 20}, 2, FemModel::kPyramid13, 186},
        {"SOLID92", 92, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, FemModel::kTet10, 187},
        {"SOLID187", 187, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, FemModel::kTet10, 187},
        {"no ET, 10 nodes", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, FemModel::kTet10, 187},
        {"no ET, 20 nodes", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 2, FemModel::kBrick20, 186},
        {"no ET, 4 nodes", 0, {1, 2, 3, 4}, 1, -1, 0},
        {"MESH200", 200, {1, 2, 3, 4}, 0, -1, 0},
        {"type 52", 52, {1, 2}, 0, -1, 0},
        {"CONTA174", 174, {1, 2, 3, 4}, 3, -1, 0},
        {"SURF154", 154, {1, 2, 3, 4}, 4, -1, 0},
        {"SHELL181", 181, {1, 2, 3, 4}, 1, -1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Deck deck("FINISH\n");
        if (c.ansysType != 0) deck.reader->etTable.Insert(1, c.ansysType);
        List<int> nodes = c.nodes;
        int feType = -1;
        List<int> feNodes;
        EXPECT_EQ(deck.reader->ClassifyElement(8, 1, nodes, feType, feNodes), c.result);
        EXPECT_EQ(feType, c.feType);
        const int* native = deck.model.nativeElemTypes.Lookup(8);
        if (c.nativeType == 0) {
            EXPECT_EQ(native, nullptr);
        } else {
            ASSERT_NE(native, nullptr);
            EXPECT_EQ(*native, c.nativeType);
        }
    }
    // A type number missing from a non-empty table is an other element.
    Deck deck("FINISH\n");
    deck.reader->etTable.Insert(1, 185);
    List<int> nodes = {1, 2, 3, 4, 5, 6, 7, 8};
    int feType = -1;
    List<int> feNodes;
    EXPECT_EQ(deck.reader->ClassifyElement(8, 2, nodes, feType, feNodes), AnsysModelReader::kElementOther);
}

TEST(AnsysMeshShapes, SolidTypeWithoutShapeIsReadAsBrick20WithAbsentNodesMarked)
{
    LogCapture log;
    Deck deck("FINISH\n");
    deck.reader->etTable.Insert(1, 87);
    List<int> nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int feType = -1;
    List<int> feNodes;
    EXPECT_EQ(deck.reader->ClassifyElement(8, 1, nodes, feType, feNodes), AnsysModelReader::kElementSolid);
    EXPECT_EQ(feType, FemModel::kBrick20);
    EXPECT_EQ(*deck.model.nativeElemTypes.Lookup(8), 186);
    EXPECT_EQ(log.TakeWarningsContaining("Element type 87 assumed to be BRICK2"), 1);
    ASSERT_EQ(feNodes.Count(), 20);
    int markers = 0;
    for (int i = 0; i < 20; ++i) markers += feNodes[i] == 0 ? 1 : 0;
    EXPECT_EQ(markers, 10);  // positions 11 to 20 are not in the record
    EXPECT_FALSE(deck.model.HasNode(0));  // no node is made for them
}

// ----- Real decks -----

struct RealDeck {
    const char* file;
    int nodes;   // as the deck's NBLOCK line declares
    int solids;  // as its EBLOCK line declares
    int others;
};

TEST(AnsysMeshShapes, RealDecksGiveRightTurnedElements)
{
    const RealDeck kDecks[] = {
        {"HexBeam.cdb", 321, 40, 0},
        {"TetBeam.cdb", 1041, 3913, 0},
        {"all_solid_cells.cdb", 52, 4, 0},
        {"hypermesh.cdb", 105, 0, 80},
    };
    const std::string dir = std::string(KEL_REALDATA_DIR) + "/ansys/";
    if (!std::filesystem::exists(dir + kDecks[0].file)) GTEST_SKIP() << "no real decks at " << dir;
    for (const RealDeck& deck : kDecks) {
        SCOPED_TRACE(deck.file);
        const std::string path = dir + deck.file;
        if (!std::filesystem::exists(path)) continue;
        FemModel model;
        ASSERT_TRUE(ReadAnsysMeshOnly(model, KTools::String(path.c_str())));
        EXPECT_EQ(model.nodes.Count(), deck.nodes);
        EXPECT_EQ(model.elems.Count(), deck.solids);
        EXPECT_EQ(model.otherElems.Count(), deck.others);
        EXPECT_FALSE(model.HasNode(0));
        int bad = 0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const Measure m = MeasureCorners(model, it.Value());
            if (!m.complete || !(m.minSignedDet > 0.0) || !m.facesOutward) ++bad;
        }
        EXPECT_EQ(bad, 0);
    }
}

}  // namespace
