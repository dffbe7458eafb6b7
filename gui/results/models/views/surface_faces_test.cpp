/*
 * Checks face extraction and filtering on meshes small or regular enough to count by hand.
 * BrickGrid builds block meshes with a material chosen per cell, CornerNodes gathers the nodes the
 * listed faces use, and Passing counts what the iterator yields for a filter. The cases go from
 * one material to two, then to elements that give no faces and a single tetrahedron.
 */
#include "gui/results/models/views/surface_faces.hpp"

#include <gtest/gtest.h>

#include <set>

using KTools::FemModel;

namespace {

// An nx x ny x nz grid of unit bricks; node (i, j, k) has id 1 + i + (nx+1)(j + (ny+1)k).
// `material` gives the section of the brick at cell (i, j, k).
template <typename MaterialOf>
FemModel BrickGrid(int nx, int ny, int nz, MaterialOf material, FemModel::ElemType type = FemModel::kBrick8)
{
    FemModel model;
    // Ids run along x first, then y, then z. In a 2 x 1 x 1 grid the plane x = 1 holds (1,0,0) =
    // 2, (1,1,0) = 5, (1,0,1) = 8 and (1,1,1) = 11.
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                FemModel::Node node;
                node.id = id(i, j, k);
                node.position = KTools::Vec3D(i, j, k);
                model.nodes.Insert(node.id, node);
            }
    int next = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                FemModel::Elem elem;
                elem.id = next++;
                elem.type = type;
                elem.section = material(i, j, k);
                // The bricks' local order: corner (a, b, c) of the cell is local node a + 2b + 4c.
                for (int c = 0; c < 8; ++c) elem.nodes.Append(id(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2)));
                // Each brick gets its own mid-side ids, from 100020 for brick 1, so neighbours
                // have only corner nodes in common.
                if (type == FemModel::kBrick20)  // mid-side ids far from the corners
                    for (int m = 0; m < 12; ++m) elem.nodes.Append(100000 + elem.id * 20 + m);
                model.elems.Insert(elem.id, elem);
            }
    return model;
}

// Stopping at CornerCount keeps the -1 of a triangle's fourth corner out of the set.
std::set<int> CornerNodes(const SurfaceFaces& faces)
{
    std::set<int> nodes;
    for (int f = 0; f < faces.Faces().Count(); ++f)
        for (int c = 0; c < faces.Faces()[f].CornerCount(); ++c) nodes.insert(faces.Faces()[f].corners[c]);
    return nodes;
}

// Goes through the iterator, not the face list, so it tests the constructor's first search as well
// as Next.
int Passing(const SurfaceFaces& faces, int filter)
{
    int n = 0;
    for (SurfaceFaceIterator it(faces, filter); it.Valid(); it.Next()) ++n;
    return n;
}

TEST(SurfaceFaces, TwoBricksSharingAFaceGiveTenExteriorFaces)
{
    const FemModel model = BrickGrid(2, 1, 1, [](int, int, int) { return 7; });
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    // Two bricks have 12 faces; the shared one is entered twice and cancels, leaving 10.
    ASSERT_EQ(faces.Faces().Count(), 10);
    // The shared face is x = 1: nodes 2, 5, 8, 11. No listed face has all four.
    for (int f = 0; f < 10; ++f) {
        const auto& face = faces.Faces()[f];
        std::set<int> c(face.corners, face.corners + 4);
        EXPECT_NE(c, (std::set<int>{2, 5, 8, 11}));
        // With one material the only region is 0, and side B stays outside the mesh.
        EXPECT_EQ(face.regionA, 0);
        EXPECT_EQ(face.regionB, -1);
        EXPECT_EQ(face.elementB, -1);
        EXPECT_TRUE(face.elementA == 1 || face.elementA == 2);
    }
    EXPECT_EQ(Passing(faces, -1), 10);
    EXPECT_EQ(Passing(faces, -2), 10);
    ASSERT_NE(faces.RegionsOfMaterial(7), nullptr);
    EXPECT_EQ(faces.RegionsOfMaterial(7)->Count(), 1);
}

TEST(SurfaceFaces, CubeOfThousandBricksHasSixHundredFacesAndTheSurfaceNodes)
{
    const FemModel model = BrickGrid(10, 10, 10, [](int, int, int) { return 1; });
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    // Six sides of 10 x 10 faces.
    EXPECT_EQ(faces.Faces().Count(), 600);
    // All grid nodes less the inner 9 x 9 x 9 block: 1331 - 729 = 602.
    EXPECT_EQ(static_cast<int>(CornerNodes(faces).size()), 11 * 11 * 11 - 9 * 9 * 9);
}

TEST(SurfaceFaces, QuadraticBricksKeepOnlyCorners)
{
    const FemModel model = BrickGrid(2, 2, 1, [](int, int, int) { return 1; }, FemModel::kBrick20);
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    // Four faces on top and four below, plus two on each of the four sides, make 16. If mid-side
    // nodes counted in matching faces, the four inner faces would not cancel and the total would
    // be 24.
    EXPECT_EQ(faces.Faces().Count(), 2 * (4 + 2 + 2));
    for (int node : CornerNodes(faces)) EXPECT_LT(node, 100000);
}

TEST(SurfaceFaces, TwoMaterialsKeepTheInterfaceOnceWithBothRegions)
{
    const FemModel model = BrickGrid(2, 1, 1, [](int i, int, int) { return i == 0 ? 3 : 9; });
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    // Each material keeps all six faces of its brick, 12 in total, and the shared one is merged
    // into a single entry.
    ASSERT_EQ(faces.Faces().Count(), 11);
    int interfaces = 0;
    for (int f = 0; f < faces.Faces().Count(); ++f) {
        const auto& face = faces.Faces()[f];
        if (face.IsExterior()) continue;
        ++interfaces;
        EXPECT_EQ(std::set<int>(face.corners, face.corners + 4), (std::set<int>{2, 5, 8, 11}));
        // Compared as sets, so the test does not depend on which material becomes side A.
        EXPECT_EQ(std::set<int>({face.regionA, face.regionB}), (std::set<int>{0, 1}));
        EXPECT_EQ(std::set<int>({face.elementA, face.elementB}), (std::set<int>{1, 2}));
    }
    EXPECT_EQ(interfaces, 1);
    // The interface has a region on both sides, so the exterior filter leaves it out.
    EXPECT_EQ(Passing(faces, -1), 10);
    EXPECT_EQ(Passing(faces, -2), 11);
    EXPECT_EQ(Passing(faces, 3), 6);  // five exterior faces of the material and the interface
    EXPECT_EQ(Passing(faces, 9), 6);
    EXPECT_EQ(Passing(faces, 4), 0);  // no such material
    // Coloured by the material's own region under its filter.
    for (int material : {3, 9}) {
        // The interface face turns up under both filters and must take the colour of whichever
        // material is asked for.
        const int region = (*faces.RegionsOfMaterial(material))[0];
        for (SurfaceFaceIterator it(faces, material); it.Valid(); it.Next()) EXPECT_EQ(it.ShownRegion(), region);
    }
}

TEST(SurfaceFaces, ShellsAndUnusableElementsGiveNoFaces)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id) {
        FemModel::Node node;
        node.id = id;
        node.position = KTools::Vec3D(id & 1, id >> 1, 0);
        model.nodes.Insert(id, node);
    }
    FemModel::Elem shell;
    shell.id = 1;
    shell.type = FemModel::kSurfQuad4;
    shell.nodes = KTools::List<int>{1, 2, 4, 3};
    model.elems.Insert(1, shell);
    FemModel::Elem shortTet;  // too few nodes for its shape: skipped, not a crash
    shortTet.id = 2;
    shortTet.type = FemModel::kTet4;
    shortTet.nodes = KTools::List<int>{1, 2, 3};
    model.elems.Insert(2, shortTet);
    // The shell is dropped by its type, before any region is made. The short tetrahedron does open
    // a region for its material, but its faces are refused, so the list stays empty.
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    EXPECT_EQ(faces.Faces().Count(), 0);
    EXPECT_EQ(Passing(faces, -2), 0);
}

TEST(SurfaceFaces, OneTetrahedronGivesFourTriangles)
{
    FemModel model;
    const KTools::Vec3D p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int id = 1; id <= 4; ++id) {
        FemModel::Node node;
        node.id = id;
        node.position = p[id - 1];
        model.nodes.Insert(id, node);
    }
    FemModel::Elem tet;
    tet.id = 5;
    tet.type = FemModel::kTet10;
    // The first four ids are the corners. Ids 11 to 16 have no node entries in the model, which
    // does no harm because faces are built from ids and not from positions.
    tet.nodes = KTools::List<int>{1, 2, 3, 4, 11, 12, 13, 14, 15, 16};
    model.elems.Insert(5, tet);
    const SurfaceFaces faces = SurfaceFaces::FromModel(model);
    ASSERT_EQ(faces.Faces().Count(), 4);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(faces.Faces()[f].CornerCount(), 3);
        // The id recovered from the face code must be the element's own, 5, and not its position
        // in the table.
        EXPECT_EQ(faces.Faces()[f].elementA, 5);
    }
    // All four corners appear, and none of the mid-side ids.
    EXPECT_EQ(CornerNodes(faces), (std::set<int>{1, 2, 3, 4}));
}

}  // namespace
