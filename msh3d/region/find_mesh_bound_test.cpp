#include "msh3d/region/find_mesh_bound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using Msh3D::FindMeshBound;

void Add(FindMeshBound& finder, const KelTest::TestElement& e, int region)
{
    switch (e.shape) {
    case KelTest::Shape::Tet: finder.AddTet(e.id, region, e.nodes.data()); break;
    case KelTest::Shape::Pyramid: finder.AddPyramid(e.id, region, e.nodes.data()); break;
    case KelTest::Shape::Wedge: finder.AddWedge(e.id, region, e.nodes.data()); break;
    case KelTest::Shape::Hex: finder.AddBrick(e.id, region, e.nodes.data()); break;
    }
}

struct Counts {
    int triangles = 0;
    int quads = 0;
    int twoSided = 0;
};

Counts Count(const FindMeshBound& f)
{
    Counts c;
    for (auto it = f.exteriorFaces.Begin(); it.Valid(); it.Next()) {
        (it.Value().Count() == 3 ? c.triangles : c.quads)++;
        const auto& sides = *f.exteriorSides.Lookup(it.Key());
        if (sides.first >= 0 && sides.second >= 0) ++c.twoSided;
    }
    return c;
}

// Two tetrahedra on the triangle (1, 2, 3), apexes 4 and 5 on either side; corners ordered so
// that each face table's normals point into the element.
const int kTetA[4] = {1, 2, 3, 4};
const int kTetB[4] = {1, 3, 2, 5};

TEST(FindMeshBound, TwoTetrahedraOfOneAndOfTwoRegions)
{
    FindMeshBound same(nullptr);
    same.AddTet(1, 0, kTetA);
    same.AddTet(2, 0, kTetB);
    same.Run();
    EXPECT_EQ(same.exteriorFaces.Count(), 6);
    EXPECT_EQ(same.components.Count(), 1);
    const int shared = same.FaceNumber(Msh3D::MeshBoundFaceKey{{4, -1, 1, 2, 3}});
    ASSERT_GE(shared, 0);
    EXPECT_EQ(same.faces[shared].elem1, 1);
    EXPECT_EQ(same.faces[shared].elem2, 2);
    EXPECT_EQ(same.FaceNumber(Msh3D::MeshBoundFaceKey{{4, -1, 1, 2, 9}}), -1);
    // Each tetrahedron lists its four faces, the shared one among them.
    for (const int id : {1, 2}) {
        const KTools::List<int> own = same.ElemFaces(id);
        ASSERT_EQ(own.Count(), 4);
        EXPECT_NE(std::find(own.begin(), own.end(), shared), own.end());
    }
    EXPECT_EQ(same.ElemFaces(3).Count(), 0);

    FindMeshBound two(nullptr);
    two.AddTet(1, 7, kTetA);
    two.AddTet(2, 9, kTetB);
    two.Run();
    EXPECT_EQ(two.exteriorFaces.Count(), 7);
    ASSERT_EQ(Count(two).twoSided, 1);
    for (auto it = two.exteriorSides.Begin(); it.Valid(); it.Next()) {
        const auto sides = it.Value();
        if (sides.first < 0 || sides.second < 0) continue;
        const auto& elems = *two.exteriorElems.Lookup(it.Key());
        // Each side holds the component of the element on that side.
        EXPECT_TRUE(two.components[sides.first].Contains(elems[0]));
        EXPECT_TRUE(two.components[sides.second].Contains(elems[1]));
        EXPECT_EQ(*two.componentRegion.Lookup(sides.first), *two.elemRegion.Lookup(elems[0]));
        EXPECT_NE(sides.first, sides.second);
    }
}

TEST(FindMeshBound, TetrahedraMeetingAtAnEdgeAreTwoComponentsOfOneRegion)
{
    FindMeshBound f(nullptr);
    const int a[4] = {1, 2, 3, 4};
    const int b[4] = {1, 2, 6, 5};  // shares only the edge 1-2
    f.AddTet(1, 3, a);
    f.AddTet(2, 3, b);
    f.Run();
    ASSERT_EQ(f.components.Count(), 2);
    EXPECT_EQ(*f.componentRegion.Lookup(0), 3);
    EXPECT_EQ(*f.componentRegion.Lookup(1), 3);
    EXPECT_EQ(f.exteriorFaces.Count(), 8);
}

TEST(FindMeshBound, RetainedFacesNeedEveryCornerFlagged)
{
    KTools::Dict<int, int> flags;
    for (const int node : {1, 2, 3}) flags.Insert(node, 1);
    FindMeshBound f(&flags);
    f.AddTet(1, 0, kTetA);
    f.Run();
    ASSERT_EQ(f.retainedFaces.Count(), 1);
    const KTools::List<int>& corners = *f.exteriorFaces.Lookup(f.retainedFaces.Begin().Key());
    std::vector<int> sorted(corners.begin(), corners.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
}

// Corners on lines the remesh keeps (flag 2) keep no face whole, alone or beside retained ones.
TEST(FindMeshBound, CornersOnKeptLinesRetainNoFace)
{
    const int cases[][3] = {{2, 2, 2}, {1, 2, 1}, {3, 3, 3}};
    const int expected[] = {0, 0, 1};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        KTools::Dict<int, int> flags;
        for (int k = 0; k < 3; ++k) flags.Insert(k + 1, cases[c][k]);
        FindMeshBound f(&flags);
        f.AddTet(1, 0, kTetA);
        f.Run();
        EXPECT_EQ(f.retainedFaces.Count(), expected[c]);
    }
}

// A brick block of n x m x k cells has 2(nm + mk + nk) boundary quadrilaterals in one
// component; split into two regions at k/2, n·m interface faces carry both sides.
TEST(FindMeshBound, BrickBlockInClosedForm)
{
    const int n = 3, m = 4, k = 4;
    const KelTest::TestMesh mesh = KelTest::HexGrid(n, m, k);
    FindMeshBound one(nullptr);
    for (const auto& e : mesh.elements) Add(one, e, 1);
    one.Run();
    EXPECT_EQ(Count(one).quads, 2 * (n * m + m * k + n * k));
    EXPECT_EQ(Count(one).triangles, 0);
    EXPECT_EQ(one.components.Count(), 1);

    FindMeshBound split(nullptr);
    for (const auto& e : mesh.elements) Add(split, e, e.cell[2] < k / 2 ? 1 : 2);
    split.Run();
    EXPECT_EQ(Count(split).quads, 2 * (n * m + m * k + n * k) + n * m);
    EXPECT_EQ(Count(split).twoSided, n * m);
    EXPECT_EQ(split.components.Count(), 2);
}

// Node ids far apart with a large common stride give the same boundary as
// dense ids: the face table must not depend on ids being small or dense.
TEST(FindMeshBound, SparseNodeIdsGiveTheSameBoundary)
{
    const int n = 3, m = 2, k = 4;
    const KelTest::TestMesh bricks = KelTest::HexGrid(n, m, k);
    const KelTest::TestMesh tets = KelTest::TetGrid(n, m, k);
    for (const int stride : {1 << 22, 1 << 24, (1 << 20) + 7}) {
        SCOPED_TRACE(stride);
        for (const KelTest::TestMesh* mesh : {&bricks, &tets}) {
            FindMeshBound f(nullptr);
            for (KelTest::TestElement e : mesh->elements) {
                for (int& node : e.nodes) node = node * stride + 5;
                Add(f, e, 1);
            }
            f.Run();
            EXPECT_EQ(f.components.Count(), 1);
            const int faces = 2 * (n * m + m * k + n * k);
            if (mesh == &bricks) EXPECT_EQ(Count(f).quads, faces);
            else EXPECT_EQ(Count(f).triangles, 2 * faces);
        }
    }
}

// Bricks below and above a layer of tetrahedra: three face-connected groups of one region whose
// interfaces are quadrilaterals against triangle pairs. All interfaces are removed and all
// three groups become one component (not only the first pair found).
TEST(FindMeshBound, BrickTetBrickSandwichEndsInOneComponent)
{
    const int n = 2, m = 3, k = 3;
    const KelTest::TestMesh bricks = KelTest::HexGrid(n, m, k);
    const KelTest::TestMesh tets = KelTest::TetGrid(n, m, k);
    FindMeshBound f(nullptr);
    int count = 0;
    for (const auto& e : bricks.elements)
        if (e.cell[2] != 1) Add(f, e, 5), ++count;
    for (const auto& e : tets.elements)
        if (e.cell[2] == 1) {
            KelTest::TestElement t = e;
            t.id += 1000;
            Add(f, t, 5);
            ++count;
        }
    f.Run();
    ASSERT_EQ(f.components.Count(), 1);
    EXPECT_EQ(f.components[0].Count(), count);
    EXPECT_EQ(*f.componentRegion.Lookup(0), 5);
    const Counts c = Count(f);
    EXPECT_EQ(c.quads, 2 * n * m + 2 * 2 * (n + m));  // top, bottom and two brick layers' sides
    EXPECT_EQ(c.triangles, 2 * 2 * (n + m));          // the tet layer's sides, two per cell face
    for (auto it = f.exteriorSides.Begin(); it.Valid(); it.Next()) {
        EXPECT_TRUE(it.Value().first == 0 || it.Value().second == 0);
        EXPECT_GE(std::max(it.Value().first, it.Value().second), 0);
        EXPECT_LE(std::max(it.Value().first, it.Value().second), 0);
    }
}

// A brick with one face covered by two tetrahedra along its diagonal q0-q2.
TEST(FindMeshBound, BrickFaceCoveredByTwoTetrahedra)
{
    const KelTest::TestMesh mesh = KelTest::HexGrid(1, 1, 1);
    FindMeshBound f(nullptr);
    const KelTest::TestElement& brick = mesh.elements[0];
    Add(f, brick, 1);
    // The brick's face (0, 1, 3, 2) at z = 0; apex below it.
    const int q0 = brick.nodes[0], q1 = brick.nodes[1], q2 = brick.nodes[3], q3 = brick.nodes[2];
    const int apex = 100;
    const int t1[4] = {q0, q2, q1, apex};
    const int t2[4] = {q0, q3, q2, apex};
    f.AddTet(2, 1, t1);
    f.AddTet(3, 1, t2);
    f.Run();
    EXPECT_EQ(f.components.Count(), 1);
    const Counts c = Count(f);
    EXPECT_EQ(c.quads, 5);
    EXPECT_EQ(c.triangles, 4);  // each tetrahedron keeps two: one lies on the quad, one is shared
}

// A tetrahedral cube meshed by gmsh: the boundary is exactly gmsh's own surface triangles.
TEST(FindMeshBound, GmshCubeBoundaryIsGmshSurface)
{
    const std::string path = KelTest::MeshWithGmsh("gmsh/cube.geo", KelTest::TempDir("findbound"));
    if (path.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    FindMeshBound f(nullptr);
    for (const auto& e : mesh.OfType(4)) f.AddTet(e.id, 1, e.nodes.data());
    f.Run();
    std::set<std::vector<int>> ours, theirs;
    for (auto it = f.exteriorFaces.Begin(); it.Valid(); it.Next()) {
        std::vector<int> v(it.Value().begin(), it.Value().end());
        std::sort(v.begin(), v.end());
        ours.insert(v);
    }
    for (const auto& e : mesh.OfType(2)) {
        std::vector<int> v(e.nodes.begin(), e.nodes.end());
        std::sort(v.begin(), v.end());
        theirs.insert(v);
    }
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours.size(), static_cast<std::size_t>(f.exteriorFaces.Count()));
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(f.components.Count(), 1);
}

// An independent account of the face matching and the boundary walk, from the element faces of
// the shape tables (ktools/topology, wound outwards): a face's number is the order in which its
// corner set is first met; a later element on the same set becomes its second element. Boundary
// face ids follow the walk over the finder's components, each element's faces in table order.
struct OracleFace {
    std::array<int, 4> key;  // sorted corner set, -1 first for a triangle
    std::vector<int> outward;  // corners of the first element's face, outward winding
    int elem1 = -1, elem2 = -1, local1 = -1, local2 = -1;
};

struct Oracle {
    std::vector<OracleFace> faces;
    std::map<int, std::vector<int>> elemFaces;
    std::map<int, int> elemRegion;

    void Add(const KelTest::TestElement& e, int region)
    {
        const KTools::ElementTopology& table = KelTest::TopologyOf(e.shape);
        elemRegion[e.id] = region;
        std::vector<int>& own = elemFaces[e.id];
        for (int f = 0; f < table.faceCount; ++f) {
            std::vector<int> corners;
            for (int c = 0; c < table.faces[f][0]; ++c) corners.push_back(e.nodes[table.faces[f][1 + c]]);
            std::array<int, 4> key = {-1, -1, -1, -1};
            std::copy(corners.begin(), corners.end(), key.begin());
            std::sort(key.begin(), key.end());
            const auto [it, isNew] = index.emplace(key, int(faces.size()));
            if (isNew) faces.push_back(OracleFace{key, corners, e.id, -1, f, -1});
            else {
                faces[it->second].elem2 = e.id;
                faces[it->second].local2 = f;
            }
            own.push_back(it->second);
        }
    }

    std::map<std::array<int, 4>, int> index;
};

// Whether `corners` runs round the face the other way from `outward` (from any start).
bool WoundInwards(const KTools::List<int>& corners, const std::vector<int>& outward)
{
    const int n = int(outward.size());
    if (corners.Count() != n) return false;
    for (int start = 0; start < n; ++start) {
        bool all = true;
        for (int i = 0; i < n && all; ++i) all = corners[i] == outward[(start - i + n) % n];
        if (all) return true;
    }
    return false;
}

struct FeedCase {
    const char* name;
    KelTest::TestMesh mesh;
    bool twoRegions;  // cells below mid-height in region 1, the others in region 2
};

TEST(FindMeshBound, FacesAndBoundaryMatchAnIndependentAccountWhateverTheNumbering)
{
    using KelTest::Tet10Numbering;
    const FeedCase cases[] = {
        {"tet10 corners first", KelTest::Tet10Grid(3, 4, 2, Tet10Numbering::CornersFirst), false},
        {"tet10 mid-sides first", KelTest::Tet10Grid(3, 4, 2, Tet10Numbering::MidsFirst), false},
        {"tet10 shuffled", KelTest::Tet10Grid(3, 4, 2, Tet10Numbering::Shuffled, 7), false},
        {"tet10 corners first, two regions", KelTest::Tet10Grid(2, 3, 4, Tet10Numbering::CornersFirst), true},
        {"tet10 shuffled, two regions", KelTest::Tet10Grid(2, 3, 4, Tet10Numbering::Shuffled, 3), true},
        {"bricks, two regions", KelTest::HexGrid(3, 2, 4), true},
        {"wedges", KelTest::WedgeGrid(2, 3, 2), false},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int height = c.mesh.elements.back().cell[2] + 1;
        auto regionOf = [&](const KelTest::TestElement& e) { return c.twoRegions && 2 * e.cell[2] >= height ? 2 : 1; };
        FindMeshBound f(nullptr);
        Oracle o;
        for (const auto& e : c.mesh.elements) {
            Add(f, e, regionOf(e));
            o.Add(e, regionOf(e));
        }
        ASSERT_EQ(f.faces.Count(), int(o.faces.size()));
        for (int k = 0; k < f.faces.Count(); ++k) {
            const FindMeshBound::FaceRecord& r = f.faces[k];
            const OracleFace& want = o.faces[std::size_t(k)];
            ASSERT_EQ(r.elem1, want.elem1) << "face " << k;
            ASSERT_EQ(r.elem2, want.elem2) << "face " << k;
            ASSERT_EQ(r.local1, want.local1) << "face " << k;
            ASSERT_EQ(r.local2, want.local2) << "face " << k;
            KTools::List<int> corners;
            for (int i = 0; i < (r.corners[3] < 0 ? 3 : 4); ++i) corners.Append(r.corners[i]);
            ASSERT_TRUE(WoundInwards(corners, want.outward)) << "face " << k;
            ASSERT_EQ(f.FaceNumber(Msh3D::MeshBoundFaceKey{{4, want.key[0], want.key[1], want.key[2], want.key[3]}}), k);
        }
        for (const auto& [id, own] : o.elemFaces) {
            const KTools::List<int> got = f.ElemFaces(id);
            ASSERT_EQ(std::vector<int>(got.begin(), got.end()), own) << "element " << id;
        }

        f.Run();
        ASSERT_EQ(f.components.Count(), c.twoRegions ? 2 : 1);
        std::map<int, int> boundaryId;  // face number -> boundary face id
        std::map<int, std::array<int, 4>> elems;
        for (int g = 0; g < f.components.Count(); ++g)
            for (auto it = f.components[g].Begin(); it.Valid(); it.Next()) {
                const int elem = it.Key();
                for (const int k : o.elemFaces[elem]) {
                    const OracleFace& face = o.faces[std::size_t(k)];
                    const bool side0 = face.elem2 == elem;
                    const int other = side0 ? face.elem1 : face.elem2;
                    if (other >= 0 && o.elemRegion[other] == o.elemRegion[elem]) continue;
                    const auto [at, isNew] = boundaryId.emplace(k, int(boundaryId.size()));
                    if (isNew)
                        elems[at->second] = side0 ? std::array<int, 4>{elem, other, face.local2, face.local1}
                                                  : std::array<int, 4>{other, elem, face.local2, face.local1};
                }
            }
        ASSERT_EQ(f.exteriorFaces.Count(), int(boundaryId.size()));
        for (const auto& [k, id] : boundaryId) {
            const KTools::List<int>* corners = f.exteriorFaces.Lookup(id);
            ASSERT_NE(corners, nullptr) << "boundary face " << id;
            EXPECT_TRUE(WoundInwards(*corners, o.faces[std::size_t(k)].outward)) << "boundary face " << id;
            EXPECT_EQ(*f.exteriorElems.Lookup(id), elems[id]) << "boundary face " << id;
        }
    }
}

// Renumbering the nodes changes no face of the boundary: the same corner positions come out, as
// many as the closed form gives (two triangles per cell face on the block's sides).
TEST(FindMeshBound, TenNodeTetBlockBoundaryIsTheSameInEveryNumbering)
{
    using KelTest::Tet10Numbering;
    const int n = 4, m = 3, k = 5;
    std::set<std::set<std::array<double, 3>>> boundaries;
    for (const Tet10Numbering numbering :
         {Tet10Numbering::CornersFirst, Tet10Numbering::MidsFirst, Tet10Numbering::Shuffled}) {
        const KelTest::TestMesh mesh = KelTest::Tet10Grid(n, m, k, numbering);
        ASSERT_EQ(mesh.coords.size(), std::size_t((2 * n + 1) * (2 * m + 1) * (2 * k + 1) + 1));
        FindMeshBound f(nullptr);
        for (const auto& e : mesh.elements) Add(f, e, 1);
        f.Run();
        EXPECT_EQ(Count(f).triangles, 4 * (n * m + m * k + n * k));
        std::set<std::array<double, 3>> positions;  // centroid of each boundary face
        for (auto it = f.exteriorFaces.Begin(); it.Valid(); it.Next()) {
            KTools::Vec3D sum;
            for (const int node : it.Value()) sum = sum + mesh.coords[std::size_t(node)];
            positions.insert({sum.x, sum.y, sum.z});
        }
        EXPECT_EQ(positions.size(), std::size_t(Count(f).triangles));
        boundaries.insert(positions);
    }
    EXPECT_EQ(boundaries.size(), 1u);
}

}  // namespace
