#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/vec.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
namespace Types = AbaqusElementTypes;

int ModelNodeCount(FemModel::ElemType type)
{
    const KTools::ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(type, cls);
    return cls != nullptr ? cls->NumNodes() : -1;
}

TEST(AbaqusElementTypes, NamesReadAsTheShapeTheirNodeCountNames)
{
    // ABAQUS names a continuum element C3D<nodes><variant letters>, a heat-transfer one DC3D...;
    // the pyramid of a name is the 5-node one, the others the shape of the count.
    for (const Types::Name& row : Types::kNames) {
        const std::string name = row.name;
        SCOPED_TRACE(name);
        const std::size_t at = name.find("C3D");
        ASSERT_NE(at, std::string::npos);
        const std::size_t digits = at + 3;
        const int nodes = std::atoi(name.c_str() + digits);
        EXPECT_EQ(row.heatTransfer, name.rfind("DC3D", 0) == 0);
        const int shape = Types::ShapeIndex(row.type);
        ASSERT_GE(shape, 0);
        EXPECT_EQ(Types::kShapes[shape].nodeCount, nodes);
        EXPECT_EQ(ModelNodeCount(row.type), nodes);
        for (std::size_t i = digits; i < name.size(); ++i) {
            const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
            EXPECT_TRUE(digit || std::string("HIRMTS").find(name[i]) != std::string::npos) << i;
        }
        if (row.globalOrder != Types::kNone) {
            EXPECT_EQ(row.globalOrder, nodes >= 10 ? Types::kQuadratic : Types::kLinear);
        }
    }
}

TEST(AbaqusElementTypes, EveryShapesOrderIsAPermutationOfItsNodes)
{
    for (const Types::Shape& shape : Types::kShapes) {
        SCOPED_TRACE(int(shape.type));
        if (shape.order.empty()) continue;
        ASSERT_EQ(static_cast<int>(shape.order.size()), ModelNodeCount(shape.type));
        std::vector<int> seen(shape.nodeCount + 1, 0);
        for (int position : shape.order) {
            ASSERT_GE(position, 1);
            ASSERT_LE(position, shape.nodeCount);
            ++seen[position];
        }
        for (int position = 1; position <= shape.nodeCount; ++position) EXPECT_EQ(seen[position], 1) << position;
    }
}

TEST(AbaqusElementTypes, EveryWrittenSolidReadsBackAsTheSameElement)
{
    // Written under its plain name, each solid type's nodes come back from the reader's node
    // order in the same places, pyramids through their collapsed bricks.
    for (int t = FemModel::kTet4; t <= FemModel::kBrick20; ++t) {
        const auto type = static_cast<FemModel::ElemType>(t);
        const Types::Written& written = Types::kWritten[t];
        SCOPED_TRACE(written.name);
        const int count = ModelNodeCount(type);
        List<int> abaqus;
        for (int p = 0; p < written.nodeCount; ++p) {
            ASSERT_GE(written.map[p], 0) << p;
            ASSERT_LT(written.map[p], count) << p;
            abaqus.Append(101 + written.map[p]);
        }
        const Types::Name* name = nullptr;
        for (const Types::Name& row : Types::kNames)
            if (std::string(row.name) == written.name) name = &row;
        ASSERT_NE(name, nullptr);
        const Types::Shape& shape = Types::kShapes[Types::ShapeIndex(name->type)];
        ASSERT_EQ(shape.nodeCount, written.nodeCount);
        FemModel::ElemType read = shape.type;
        List<int> model;
        ConvertElementNodes(abaqus, read, shape.order, model);
        EXPECT_EQ(read, type);
        ASSERT_EQ(model.Count(), count);
        for (int k = 0; k < count; ++k) EXPECT_EQ(model[k], 101 + k) << k;
    }
}

TEST(AbaqusElementTypes, TheWedgeAsACollapsedBrickKeepsEveryNode)
{
    // A 20-node brick with edges 1-4 and 2-3 collapsed: those corners and the mid-side nodes of
    // the two edges stand on one wedge node each, and every wedge node is written.
    const int* map = Types::kWedgeAsBrick20;
    EXPECT_EQ(map[0], map[3]);
    EXPECT_EQ(map[1], map[2]);
    EXPECT_EQ(map[11], map[0]);  // node 12, on edge 4-1
    EXPECT_EQ(map[9], map[1]);   // node 10, on edge 2-3
    std::vector<int> seen(15, 0);
    for (int p = 0; p < 20; ++p) {
        ASSERT_GE(map[p], 0);
        ASSERT_LT(map[p], 15);
        ++seen[map[p]];
    }
    for (int k = 0; k < 15; ++k) EXPECT_GE(seen[k], 1) << k;
}

// The ABAQUS node positions of each shape as the ABAQUS element library draws them: the
// corners, then each mid-side node halfway between the two corners listed for it.
struct AbaqusNodes {
    FemModel::ElemType type;
    std::vector<KTools::Vec3D> corners;
    std::vector<std::pair<int, int>> midsides;  // 1-based corners
};
std::vector<KTools::Vec3D> Positions(const AbaqusNodes& element)
{
    std::vector<KTools::Vec3D> out = element.corners;
    for (const auto& [a, b] : element.midsides) out.push_back((element.corners[a - 1] + element.corners[b - 1]) * 0.5);
    return out;
}

TEST(AbaqusElementTypes, NodeOrdersPutAbaqusNodesWhereTheModelsElementClassesHaveThem)
{
    using V = KTools::Vec3D;
    const std::vector<V> tet = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};
    const std::vector<V> wedge = {V(0, 0, -1), V(1, 0, -1), V(0, 1, -1), V(0, 0, 1), V(1, 0, 1), V(0, 1, 1)};
    const std::vector<V> brick = {V(-1, -1, -1), V(1, -1, -1), V(1, 1, -1), V(-1, 1, -1),
                                  V(-1, -1, 1),  V(1, -1, 1),  V(1, 1, 1),  V(-1, 1, 1)};
    const AbaqusNodes cases[] = {
        {FemModel::kTet4, tet, {}},
        {FemModel::kTet10, tet, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}},
        {FemModel::kPyramid5, {V(-1, -1, 0), V(1, -1, 0), V(1, 1, 0), V(-1, 1, 0), V(0, 0, 1)}, {}},
        {FemModel::kWedge6, wedge, {}},
        {FemModel::kWedge15, wedge, {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}}},
        {FemModel::kBrick8, brick, {}},
        {FemModel::kBrick20, brick, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5},
                                     {1, 5}, {2, 6}, {3, 7}, {4, 8}}},
    };
    for (const AbaqusNodes& c : cases) {
        SCOPED_TRACE(int(c.type));
        const Types::Shape& shape = Types::kShapes[Types::ShapeIndex(c.type)];
        const std::vector<V> abaqus = Positions(c);
        ASSERT_EQ(static_cast<int>(abaqus.size()), shape.nodeCount);
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(c.type, cls);
        ASSERT_NE(cls, nullptr);
        std::vector<V> model;
        for (int position : shape.order) model.push_back(abaqus[position - 1]);
        ASSERT_EQ(static_cast<int>(model.size()), cls->NumNodes());
        // Each mid-side node of the model's element halfway between the corners it names.
        for (int i = 0; i < cls->NumNodes(); ++i) {
            int a = 0, b = 0;
            cls->MidsideEnds(i, a, b);
            if (a == b) continue;
            const V half = (model[a] + model[b]) * 0.5;
            EXPECT_DOUBLE_EQ(model[i].x, half.x) << "node " << i;
            EXPECT_DOUBLE_EQ(model[i].y, half.y) << "node " << i;
            EXPECT_DOUBLE_EQ(model[i].z, half.z) << "node " << i;
        }
        // And right side out: every face of the element class, its corners taken in order,
        // turns its normal away from the element's centre.
        V centre;
        for (const V& node : model) centre += node * (1.0 / static_cast<double>(model.size()));
        for (int face = 0; face < cls->NumFaces(); ++face) {
            const int* corners = cls->FaceCorners(face);
            const int n = cls->NumFaceCorners(face);
            V normal;
            V middle;
            for (int k = 0; k < n; ++k) {
                normal += model[corners[k]].Cross(model[corners[(k + 1) % n]]);
                middle += model[corners[k]] * (1.0 / n);
            }
            middle -= centre;
            EXPECT_GT(normal.Dot(middle), 0.0) << "face " << face;
        }
    }
}

}  // namespace
