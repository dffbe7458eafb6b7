// Element faces named by PLOAD4 and BSURFS grids: for every solid type on the unit cube, the
// corner grids the writer puts on a PLOAD4 find their own face with an outward unit normal (the
// normal checked against the face's plane and the element's centroid, not against the code);
// the edge cases of the NASTRAN conventions; the search by grids alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

struct Shape {
    FemModel::ElemType type;
    std::vector<Vec3D> corners;
};

// Corners in each class's own node order on the unit cube, every element of positive volume
// in the model's sense (its face tables running clockwise seen from outside).
const std::vector<Shape>& Shapes()
{
    static const std::vector<Vec3D> tet = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    static const std::vector<Vec3D> pyramid5 = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {0, 0.5, 0.5}};
    static const std::vector<Vec3D> pyramid13 = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5, 1, 0.5}};
    // Bottom triangle clockwise seen from above, as the class's face tables run.
    static const std::vector<Vec3D> wedge = {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}};
    // The bit rule: x is the highest bit of the corner number, z the lowest.
    static const std::vector<Vec3D> brick = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                             {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    static const std::vector<Shape> shapes = {
        {FemModel::kTet4, tet},         {FemModel::kTet10, tet},     {FemModel::kPyramid5, pyramid5},
        {FemModel::kPyramid13, pyramid13}, {FemModel::kWedge6, wedge}, {FemModel::kWedge15, wedge},
        {FemModel::kBrick8, brick},     {FemModel::kBrick20, brick},
    };
    return shapes;
}

// One element 1 of the shape, node ids 101...; mid-side nodes at the middle of their edges.
void AddElement(FemModel& model, const Shape& shape, int elemId = 1, int firstNode = 101)
{
    const KTools::ElemClass* elemClass = nullptr;
    ASSERT_NE(FemModel::GetSolidElemClass(shape.type, elemClass), nullptr);
    const int n = elemClass->NumNodes();
    List<int> ids;
    for (int i = 0; i < n; ++i) ids.Append(firstNode + i);
    FemModel::Elem probe;
    probe.type = shape.type;
    probe.nodes = ids;
    for (int i = 0; i < n; ++i) {
        Vec3D p;
        if (i < static_cast<int>(shape.corners.size())) {
            p = shape.corners[i];
        } else {
            int a = 0, b = 0;
            probe.MidsideEnds(i, a, b);
            p = (shape.corners[a] + shape.corners[b]) * 0.5;
        }
        if (model.FindNode(firstNode + i) == nullptr) model.AddNode(firstNode + i, p, 0);
    }
    model.AddElem(elemId, 1, shape.type, ids);
}

Vec3D Position(const FemModel& model, int id) { return model.FindNode(id)->position; }

TEST(NastranElementFaces, Pload4CornerGridsFindTheirFaceWithOutwardNormal)
{
    for (const Shape& shape : Shapes()) {
        FemModel model;
        AddElement(model, shape);
        NastranFileStack stack;
        NastranModelReader reader(stack, model, 0);
        const FemModel::Elem& elem = *model.FindElem(1);
        const KTools::ElemClass* elemClass = nullptr;
        FemModel::GetSolidElemClass(shape.type, elemClass);
        Vec3D centroid;
        for (const Vec3D& c : shape.corners) centroid = centroid + c * (1.0 / shape.corners.size());
        for (int face = 0; face < elemClass->NumFaces(); ++face) {
            SCOPED_TRACE(testing::Message() << "type " << shape.type << " face " << face);
            int g1 = -1, g34 = -1;
            NastranModelWriter::Pload4CornerNodes(elem, face, g1, g34);
            ASSERT_GE(g1, 0);
            List<int> grids;
            grids.Append(elem.nodes[g1]);
            if (g34 >= 0) grids.Append(elem.nodes[g34]);
            int elemId = 1;
            int found = -1;
            List<int> nodes;
            Vec3D normal;
            reader.FindElementFace(elemId, grids, found, nodes, normal);
            ASSERT_EQ(found, face);
            ASSERT_EQ(nodes.Count(), elemClass->NumFaceNodes(face));
            EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
            const Vec3D p0 = Position(model, nodes[0]);
            Vec3D faceCentre;
            const int corners = elemClass->NumFaceCorners(face);
            for (int i = 0; i < corners; ++i) {
                const Vec3D p = Position(model, nodes[i]);
                EXPECT_NEAR((p - p0).Dot(normal), 0.0, 1e-12) << "corner " << i << " off the plane";
                faceCentre = faceCentre + p * (1.0 / corners);
            }
            EXPECT_GT((faceCentre - centroid).Dot(normal), 0.0) << "normal points inward";

            // BSURFS: three corners of the face (all of them for a triangle) name it too.
            List<int> three;
            for (int i = 0; i < 3; ++i) three.Append(nodes[i]);
            int bsurfsFace = -1;
            List<int> bsurfsNodes;
            Vec3D bsurfsNormal;
            elemId = 1;
            reader.FindElementFace(elemId, three, bsurfsFace, bsurfsNodes, bsurfsNormal);
            EXPECT_EQ(bsurfsFace, face);

            // The search by grids alone finds the same exterior face and its element.
            int byGrids = -1;
            int searchElem = -1;
            List<int> searchNodes;
            Vec3D searchNormal;
            reader.FindElementFace(searchElem, three, byGrids, searchNodes, searchNormal);
            EXPECT_EQ(searchElem, 1);
            EXPECT_EQ(byGrids, face);
            EXPECT_NEAR((searchNormal - normal).Length(), 0.0, 1e-12);
        }
    }
}

// Runs a lookup on element 1 by element node indices; answers the face number (-1 for none).
int FaceOf(NastranModelReader& reader, const FemModel& model, std::vector<int> localGrids, int elemId = 1)
{
    const FemModel::Elem* elem = model.FindElem(1);
    List<int> grids;
    for (int local : localGrids) grids.Append(local < 0 ? 0 : elem->nodes[local]);
    int face = -1;
    List<int> nodes;
    Vec3D normal(7, 7, 7);
    reader.FindElementFace(elemId, grids, face, nodes, normal);
    if (face == -1) {
        EXPECT_EQ(nodes.Count(), 0);
        EXPECT_EQ(normal.x, 7.0);
    }
    return face;
}

TEST(NastranElementFaces, ConventionsOfEachShape)
{
    struct Case {
        int shape;                  // index in Shapes()
        std::vector<int> grids;     // element node indices; -1 a blank field (grid 0)
        int face;
    };
    const Case cases[] = {
        {6, {0, 3}, 0},       // brick, diagonal of face 0 (x = 0)
        {6, {0, 1}, -1},      // brick, an edge lies on two faces and names neither
        {6, {4, 7}, 1},       // diagonal of face 1 (x = 1)
        {6, {0, 1, 3, 2}, 0}, // the four corners, first rule
        {6, {0, 7}, -1},      // a space diagonal names no face
        {0, {1, 0}, 1},       // tet: G1 on the face, G34 the corner off it
        {0, {0, 3}, 0},
        {0, {0, 1}, 2},       // tet: any corner pair names the face off the second
        {0, {0, 0}, -1},      // tet: one grid twice names nothing
        {4, {0}, 3},          // wedge: G1 alone, the triangle holding it
        {4, {3}, 4},
        {4, {0, -1}, -1},     // a blank but present G34 (grid 0) finds nothing
        {4, {0, 4}, 0},       // wedge quadrilateral, diagonal
        {4, {0, 1}, -1},      // wedge, a triangle's edge: no quadrilateral's diagonal
        {4, {0, 3}, -1},      // wedge, an edge between the triangles
        {2, {0, 2}, 0},       // pyramid base diagonal
        {2, {1, 3}, 0},
        {2, {0, 1}, 1},       // adjacent base corners: the triangle on that edge
        {2, {2, 3}, 4},       // the 5-node class's own triangle order
        {2, {3, 0}, 2},
        {3, {2, 3}, 3},       // the 13-node class's
        {3, {3, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " first grid " << c.grids[0]);
        FemModel model;
        AddElement(model, Shapes()[c.shape]);
        NastranFileStack stack;
        NastranModelReader reader(stack, model, 0);
        EXPECT_EQ(FaceOf(reader, model, c.grids), c.face);
    }
}

TEST(NastranElementFaces, UnknownElementsAndInteriorFacesFindNothing)
{
    FemModel model;
    // Two bricks sharing the face x = 1 (corners 4 to 7 of the left one, ids 105 to 108).
    AddElement(model, Shapes()[6], 1, 101);
    {
        List<int> ids;
        const int right[8] = {105, 106, 107, 108, 201, 202, 203, 204};
        for (int i = 0; i < 8; ++i) {
            ids.Append(right[i]);
            Vec3D p = Shapes()[6].corners[i];
            p.x += 1.0;
            if (model.FindNode(right[i]) == nullptr) model.AddNode(right[i], p, 0);
        }
        model.AddElem(2, 1, FemModel::kBrick8, ids);
    }
    NastranFileStack stack;
    NastranModelReader reader(stack, model, 0);
    EXPECT_EQ(FaceOf(reader, model, {0, 1}, 99), -1);   // no element 99

    List<int> interior;
    for (int id : {105, 106, 108}) interior.Append(id);
    int elemId = -1;
    int face = -1;
    List<int> nodes;
    Vec3D normal(7, 7, 7);
    reader.FindElementFace(elemId, interior, face, nodes, normal);
    EXPECT_EQ(face, -1);
    EXPECT_EQ(elemId, -1);
    EXPECT_EQ(nodes.Count(), 0);

    // An exterior face of the right brick, searched by its grids.
    List<int> outer;
    for (int id : {201, 202, 204}) outer.Append(id);
    reader.FindElementFace(elemId, outer, face, nodes, normal);
    EXPECT_EQ(elemId, 2);
    EXPECT_NEAR(normal.x, 1.0, 1e-12);
}

}  // namespace
