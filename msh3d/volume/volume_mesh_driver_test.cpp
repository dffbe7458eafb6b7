// The volume mesher end to end: region input, pyramid stage and the two entries, checked against
// exact volumes, face counts and conformity rather than against what the mesher printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "mesh_common/message_streams.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "testsupport/msh3d/volume_test_surfaces.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using Msh3D::VolumeMesh;

double Det(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, const Vec3D& p3)
{
    return (p1 - p0).Dot((p2 - p0).Cross(p3 - p0));
}

struct VolumeCheck {
    double volume = 0.0;
    int pyramids = 0;
    int tets = 0;
    int nonPositive = 0;          // tetrahedra or pyramid halves of non-positive volume
    int badQuadBases = 0;         // region quadrilaterals not the base of exactly one pyramid
    int strayBases = 0;           // pyramid bases that are not region quadrilaterals
    int badBoundaryTriangles = 0; // region triangles not used exactly once
    int badInteriorTriangles = 0; // other triangles not used exactly twice
};

std::array<int, 3> Key3(int a, int b, int c)
{
    std::array<int, 3> k = {a, b, c};
    std::sort(k.begin(), k.end());
    return k;
}

// Independent checks of a volume mesh model against its region. A pyramid counts as the two
// tetrahedra on one base diagonal (exact for a planar base).
VolumeCheck CheckVolumeModel(const FemModel& mesh, const FemModel& region)
{
    VolumeCheck c;
    std::map<std::array<int, 3>, int> triangleUses;
    std::map<std::array<int, 4>, int> baseUses;
    auto pos = [&mesh](int id) { return mesh.nodes.Lookup(id)->position; };
    for (auto it = mesh.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        const KTools::List<int>& n = e.nodes;
        if (e.type == FemModel::kTet4) {
            ++c.tets;
            const double d = Det(pos(n[0]), pos(n[1]), pos(n[2]), pos(n[3]));
            if (!(d > 0.0)) ++c.nonPositive;
            c.volume += d / 6.0;
            static constexpr int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
            for (const auto& f : kFaces) ++triangleUses[Key3(n[f[0]], n[f[1]], n[f[2]])];
        } else if (e.type == FemModel::kPyramid5) {
            ++c.pyramids;
            const double d1 = Det(pos(n[0]), pos(n[1]), pos(n[2]), pos(n[4]));
            const double d2 = Det(pos(n[0]), pos(n[2]), pos(n[3]), pos(n[4]));
            if (!(d1 > 0.0)) ++c.nonPositive;
            if (!(d2 > 0.0)) ++c.nonPositive;
            c.volume += (d1 + d2) / 6.0;
            for (int k = 0; k < 4; ++k) ++triangleUses[Key3(n[k], n[(k + 1) % 4], n[4])];
            std::array<int, 4> base = {n[0], n[1], n[2], n[3]};
            std::sort(base.begin(), base.end());
            ++baseUses[base];
        } else {
            ADD_FAILURE() << "unexpected element type " << e.type;
        }
    }
    std::set<std::array<int, 3>> regionTriangles;
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& n = it.Value().nodes;
        if (it.Value().type == FemModel::kQuad4) {
            std::array<int, 4> base = {n[0], n[1], n[2], n[3]};
            std::sort(base.begin(), base.end());
            if (baseUses[base] != 1) ++c.badQuadBases;
            baseUses.erase(base);
        } else {
            regionTriangles.insert(Key3(n[0], n[1], n[2]));
            if (triangleUses[Key3(n[0], n[1], n[2])] != 1) ++c.badBoundaryTriangles;
        }
    }
    for (const auto& [base, uses] : baseUses)
        if (uses != 0) ++c.strayBases;
    for (const auto& [key, uses] : triangleUses)
        if (regionTriangles.count(key) == 0 && uses != 2) ++c.badInteriorTriangles;
    return c;
}

void ExpectSound(const VolumeCheck& c, double exactVolume)
{
    EXPECT_EQ(c.nonPositive, 0);
    EXPECT_EQ(c.badQuadBases, 0);
    EXPECT_EQ(c.strayBases, 0);
    EXPECT_EQ(c.badBoundaryTriangles, 0);
    EXPECT_EQ(c.badInteriorTriangles, 0);
    EXPECT_NEAR(c.volume, exactVolume, 1e-12 * exactVolume);
}

// ---------------------------------------------------------------------------------------------
// Region input

TEST(VolumeMeshRegion, FacesEnterReversedWithCornerNodesOnly)
{
    // A tetrahedral cavity whose faces come as 3-node and 6-node triangles (corner nodes only),
    // with a brick and a line element that the input passes over.
    FemModel region;
    const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)};
    for (int i = 0; i < 4; ++i) region.AddNode(i + 1, p[i], 0);
    region.AddNode(50, Vec3D(0.5, 0.5, 0), 0);  // a mid-side node only the 6-node triangle names
    region.AddNode(99, Vec3D(7, 7, 7), 0);      // named by no face
    region.AddElem(1, 0, FemModel::kTriangle3, {1, 3, 2});
    region.AddElem(2, 0, FemModel::kTriangle6, {1, 2, 4, 50, 50, 50});
    region.AddElem(3, 0, FemModel::kTriangle3, {1, 4, 3});
    region.AddElem(4, 0, FemModel::kTriangle3, {2, 3, 4});
    region.AddElem(5, 0, FemModel::kBrick8, {1, 2, 3, 4, 1, 2, 3, 4});
    region.AddElem(6, 0, FemModel::kSurfLine3, {1, 2, 99});

    VolumeMesh vm;
    vm.ReadRegion(region);
    EXPECT_EQ(vm.faces.Count(), 4);
    EXPECT_EQ(vm.vertices.Count(), 6);
    EXPECT_EQ(vm.boundaryEdges.Count(), 6);
    EXPECT_EQ(vm.nextVertexId, 5);  // above every vertex of a region face
    const Vec3D inside(0.2, 0.2, 0.2);
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        const VolumeMesh::Face& f = it.Value();
        EXPECT_GT(f.normal.Dot(inside - f.centroid), 0.0) << "face " << f.id << " must look into the cavity";
        for (int k = 0; k < 3; ++k) EXPECT_NE(f.v[k]->id, 50);
    }
    EXPECT_EQ(vm.coincidentVertices.Count(), 0);

    // Through Generate the unused nodes do not become nodes of the result.
    VolumeMesh whole;
    const auto mesh = whole.Generate(1000, 1, region);
    EXPECT_EQ(mesh->nodes.Lookup(99), nullptr);
    EXPECT_EQ(mesh->nodes.Lookup(50), nullptr);
    EXPECT_NEAR(CheckVolumeModel(*mesh, region).volume, 1.0 / 6.0, 1e-15);
}

TEST(VolumeMeshRegion, CoincidentVerticesOfACrackAndTheirNormals)
{
    // Two square cavities [0,1]x[0,1]x[0,1] and [0,1]x[0,1]x[-1,0] whose touching faces have
    // distinct vertices at one place (a crack between them). The shortest region edge is the
    // last edge of a quadrilateral whose corner 3 sits 0.2 from corner 0: it sets the tolerance
    // 0.002, so vertices 0.001 apart count as coincident and 0.003 apart do not.
    VolumeTest::QuadRegionBuilder b;
    b.AddBox(Vec3D(0, 0, 0), 1, 1.0, true);
    FemModel region = b.model;
    // The lower cube: its own vertices, the top ones shifted by 0.001 (one of them by 0.003).
    const int base = 100;
    const double dz[4] = {0.001, 0.001, 0.001, 0.003};
    const Vec3D top[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)};
    for (int k = 0; k < 4; ++k) {
        region.AddNode(base + k, top[k] - Vec3D(0, 0, dz[k]), 0);
        region.AddNode(base + 4 + k, top[k] - Vec3D(0, 0, 1), 0);
    }
    // A short edge: a fifth vertex on the bottom face 0.2 from corner 4.
    int e = 100;
    region.AddElem(e++, 0, FemModel::kQuad4, {base + 0, base + 1, base + 2, base + 3});  // top, outward +z
    region.AddElem(e++, 0, FemModel::kQuad4, {base + 4, base + 7, base + 6, base + 5});  // bottom, -z
    for (int k = 0; k < 4; ++k) {
        const int k1 = (k + 1) % 4;
        region.AddElem(e++, 0, FemModel::kQuad4, {base + 4 + k, base + 4 + k1, base + k1, base + k});
    }
    VolumeMesh vm;
    vm.ReadRegion(region);
    // Upper cube: its bottom corners are ids of b (found by position).
    const int upper[4] = {b.Node(top[0]), b.Node(top[1]), b.Node(top[2]), b.Node(top[3])};
    for (int k = 0; k < 3; ++k) {
        const KTools::List<VolumeMesh::Vertex*>* list = vm.coincidentVertices.Lookup(upper[k]);
        ASSERT_NE(list, nullptr) << k;
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ((*list)[0]->id, base + k);
        const auto* back = vm.coincidentVertices.Lookup(base + k);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ((*back)[0]->id, upper[k]);
        // Mean normals of each side's faces point away from each other across the crack.
        const Vec3D nu = vm.vertices.Lookup(upper[k])->normal;
        const Vec3D nl = vm.vertices.Lookup(base + k)->normal;
        EXPECT_NEAR(nu.Length(), 1.0, 1e-12);
        EXPECT_GT(nu.z, 0.0);
        EXPECT_LT(nl.z, 0.0);
    }
    // 0.003 apart with a tolerance of 0.01 x 1 (shortest edge 1): coincident too ...
    EXPECT_NE(vm.coincidentVertices.Lookup(upper[3]), nullptr);

    // ... but not once a quadrilateral's last edge of length 0.2 sets the tolerance to 0.002.
    FemModel shortEdge = region;
    shortEdge.AddNode(500, Vec3D(5, 5, 5), 0);
    shortEdge.AddNode(501, Vec3D(6, 5, 5), 0);
    shortEdge.AddNode(502, Vec3D(6, 6, 5), 0);
    shortEdge.AddNode(503, Vec3D(5, 5.2, 5), 0);
    shortEdge.AddElem(900, 0, FemModel::kQuad4, {500, 501, 502, 503});
    VolumeMesh tight;
    tight.ReadRegion(shortEdge);
    EXPECT_EQ(tight.coincidentVertices.Lookup(upper[3]), nullptr);
    EXPECT_NE(tight.coincidentVertices.Lookup(upper[0]), nullptr);
}

TEST(VolumeMeshRegion, AFaceNamingAMissingNodeIsRefusedBeforeAnyAttempt)
{
    struct Case {
        FemModel::ElemType type;
        KTools::List<int> nodes;
        int badNode;
    };
    const Case cases[] = {
        {FemModel::kTriangle3, {1, 2, 77}, 77},
        {FemModel::kQuad8, {1, 2, 3, 78, 0, 0, 0, 0}, 78},
        {FemModel::kQuad4, {1, 2, 3}, 0},  // too few nodes for a quadrilateral
    };
    for (const Case& c : cases) {
        FemModel region = VolumeTest::SurfaceRegion(VolumeTest::UnitCube(1));
        region.AddElem(500, 0, c.type, c.nodes);
        VolumeMesh vm;
        try {
            (void)vm.Generate(1000, 4, region);
            ADD_FAILURE() << "accepted a face naming node " << c.badNode;
        } catch (const VolumeMesh::RegionInputError& e) {
            EXPECT_EQ(e.ElementId(), 500);
            EXPECT_EQ(e.NodeId(), c.badNode);
        }
        EXPECT_EQ(vm.faces.Count(), 0) << "nothing is read before the check";
        std::unique_ptr<FemModel> pyramids, front;
        EXPECT_THROW(VolumeMesh().GeneratePyramids(region, pyramids, front), VolumeMesh::RegionInputError);
    }
}

// A region that encloses no volume, or whose faces are not wound one way round a closed
// surface, is refused with its own error before an element is made; a restart could not mend
// it. Without the checks the flat tetrahedron came out as one tetrahedron of no volume and the
// sphere with one turned triangle meshed without complaint.
TEST(VolumeMeshRegion, FlatOrWronglyWoundRegionsAreRefused)
{
    using Reason = VolumeMesh::RegionInputError::Reason;
    VolumeTest::Surface flat;  // four points in the plane z = 0, the four faces of a tetrahedron
    flat.points = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0.3, 0.3, 0)};
    flat.triangles = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    auto turned = [](VolumeTest::Surface s, std::size_t k) {
        std::swap(s.triangles[k][1], s.triangles[k][2]);
        return s;
    };
    struct Case {
        const char* what;
        FemModel region;
        bool noVolume;       // InsideOutError, else RegionInputError
        int elementId;       // the turned face (element ids are triangle index + 1)
    };
    const Case cases[] = {
        {"four coplanar points", VolumeTest::SurfaceRegion(flat), true, 0},
        {"cube, one triangle turned", VolumeTest::SurfaceRegion(turned(VolumeTest::UnitCube(2), 5)), false, 6},
        {"sphere, one triangle turned", VolumeTest::SurfaceRegion(turned(VolumeTest::Sphere(1), 3)), false, 4},
        {"L-block, a bottom triangle turned", VolumeTest::SurfaceRegion(turned(VolumeTest::LBlock(), 0)), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringstream err;  // no restart is tried
        std::streambuf* old = Msh3D::ErrorStream().rdbuf(err.rdbuf());
        VolumeMesh vm;
        try {
            (void)vm.Generate(1000, 4, c.region);
            ADD_FAILURE() << "meshed";
        } catch (const VolumeMesh::InsideOutError&) {
            EXPECT_TRUE(c.noVolume);
        } catch (const VolumeMesh::RegionInputError& e) {
            EXPECT_FALSE(c.noVolume);
            EXPECT_EQ(e.Why(), Reason::UnmatchedEdge);
            EXPECT_EQ(e.ElementId(), c.elementId);
            const FemModel::Elem* named = c.region.elems.Lookup(e.ElementId());
            ASSERT_NE(named, nullptr);
            bool startsAnEdge = false;
            for (int k = 0; k < 3; ++k) startsAnEdge = startsAnEdge || named->nodes[k] == e.NodeId();
            EXPECT_TRUE(startsAnEdge);
        }
        Msh3D::ErrorStream().rdbuf(old);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(vm.tetrahedra.Count(), 0);
    }
    // The same shapes wound right, the tetrahedron lifted off its plane, mesh.
    VolumeTest::Surface lifted = flat;
    lifted.points[3] = Vec3D(0.3, 0.3, 0.5);
    for (const VolumeTest::Surface& s : {lifted, VolumeTest::UnitCube(2), VolumeTest::Sphere(1)}) {
        VolumeMesh vm;
        const FemModel region = VolumeTest::SurfaceRegion(s);
        const auto mesh = vm.Generate(100000, 4, region);
        EXPECT_NEAR(CheckVolumeModel(*mesh, region).volume, s.EnclosedVolume(), 1e-9 * s.EnclosedVolume());
    }
}

// ---------------------------------------------------------------------------------------------
// Pyramid stage and entries

TEST(VolumeMeshPyramids, ABoxOfSixQuadrilateralsIsSixPyramidsAboutItsCentre)
{
    VolumeTest::QuadRegionBuilder b;
    b.AddBox(Vec3D(0, 0, 0), 1, 2.0, true);
    VolumeMesh vm;
    const auto mesh = vm.Generate(1000, 4, b.model);
    const VolumeCheck c = CheckVolumeModel(*mesh, b.model);
    EXPECT_EQ(c.pyramids, 6);
    EXPECT_EQ(c.tets, 0);
    EXPECT_EQ(mesh->nodes.Count(), 9);
    ExpectSound(c, 8.0);
    std::set<int> apexes;
    for (auto it = mesh->elems.Begin(); it.Valid(); it.Next()) apexes.insert(it.Value().nodes[4]);
    ASSERT_EQ(apexes.size(), 1u);
    EXPECT_NEAR((mesh->nodes.Lookup(*apexes.begin())->position - Vec3D(1, 1, 1)).Length(), 0.0, 1e-15);
}

TEST(VolumeMeshPyramids, GroupsAtConcaveEdges)
{
    // Two quadrilaterals at a right-angle inside corner (one concave edge) and three at the
    // inside corner of a box (three concave edges): each group shares one apex, at the centre
    // of the completed unit cube.
    for (const int quads : {2, 3}) {
        SCOPED_TRACE(quads);
        VolumeMesh vm;
        const Vec3D c[8] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0),
                            Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1), Vec3D(1, 1, 1)};
        for (int k = 0; k < 8; ++k) vm.vertices.Insert(k + 1, VolumeMesh::Vertex{k + 1, 0, c[k], Vec3D()});
        // Inside-looking faces of the unit cube: z = 0, y = 0, x = 0 (normals into the cube).
        const int faces[3][4] = {{1, 2, 4, 3}, {1, 5, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < quads; ++f) vm.AddBoundaryQuad(faces[f][0], faces[f][1], faces[f][2], faces[f][3]);
        vm.PrepareFront();
        KTools::Dict<int, VolumeMesh::ConcaveQuadEdge> concave;
        vm.FindConcaveQuadEdges(concave);
        EXPECT_EQ(concave.Count(), quads == 2 ? 1 : 3);
        for (auto it = concave.Begin(); it.Valid(); it.Next()) EXPECT_NEAR(it.Value().angle, M_PI / 2, 1e-12);
        const auto groups = vm.GroupConcaveQuadEdges(concave);
        ASSERT_EQ(groups.Count(), 1);
        EXPECT_EQ(groups[0].Count(), quads == 2 ? 1 : 3);
        vm.FillQuadGroup(groups[0]);
        EXPECT_EQ(vm.pyramids.Count(), quads);
        std::set<int> apex;
        for (auto it = vm.pyramids.Begin(); it.Valid(); it.Next()) apex.insert(it.Value()[4]);
        ASSERT_EQ(apex.size(), 1u);
        EXPECT_NEAR((vm.vertices.Lookup(*apex.begin())->position - Vec3D(0.5, 0.5, 0.5)).Length(), 0.0, 1e-12);
        // Each pyramid's four sides entered the front; shared sides closed each other.
        EXPECT_EQ(vm.faces.Count(), quads == 2 ? 6 : 6);
        for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) EXPECT_FALSE(it.Value().IsQuad());
    }
}

// Two unit quadrilaterals facing each other across a gap (an open region: no edge is linked).
FemModel FacingQuads(double gap)
{
    FemModel m;
    const Vec3D p[8] = {Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0), Vec3D(1, 0, 0),
                        Vec3D(0, 0, gap), Vec3D(1, 0, gap), Vec3D(1, 1, gap), Vec3D(0, 1, gap)};
    for (int i = 0; i < 8; ++i) m.AddNode(i + 1, p[i], 0);
    m.AddElem(1, 0, FemModel::kQuad4, {1, 2, 3, 4});  // cavity above
    m.AddElem(2, 0, FemModel::kQuad4, {5, 6, 7, 8});  // cavity below
    return m;
}

TEST(VolumeMeshPyramids, ALoneQuadrilateralGetsItsOwnApex)
{
    // Half the mean edge length above the centroid, times the quality factor (the size field,
    // 2.6 here, asks for no less).
    for (const double q : {1.0, 0.75}) {
        VolumeMesh vm;
        vm.ReadRegion(FacingQuads(5.0));
        vm.pyramidQuality = q;
        vm.BuildPyramids();
        ASSERT_EQ(vm.pyramids.Count(), 2);
        std::set<double> heights;
        for (auto it = vm.pyramids.Begin(); it.Valid(); it.Next()) {
            const Vec3D a = vm.vertices.Lookup(it.Value()[4])->position;
            EXPECT_NEAR(a.x, 0.5, 1e-15);
            EXPECT_NEAR(a.y, 0.5, 1e-15);
            heights.insert(std::round(a.z * 1e12) / 1e12);
        }
        EXPECT_EQ(heights, (std::set<double>{0.5 * q, 5.0 - 0.5 * q}));
        EXPECT_EQ(vm.faces.Count(), 8);
    }
    // A gap narrower than the lowest apex (g/16 = 1/32): no pyramid fits and no triangle
    // neighbour offers a vertex. (At 0.01 the two quadrilaterals' corners would count as
    // coincident, the two sides of a crack.)
    VolumeMesh tight;
    std::unique_ptr<FemModel> pyramids, front;
    EXPECT_THROW(tight.GeneratePyramids(FacingQuads(0.02), pyramids, front), VolumeMesh::GeneratePyramidError);
    EXPECT_FALSE(pyramids);
}

TEST(VolumeMeshPyramids, TheBlockCavityEndToEnd)
{
    const FemModel region = VolumeTest::BoxWithBlockRegion(4);
    VolumeMesh vm;
    const int floor = 1000000;
    vm.SetNextVertexId(floor);
    const auto mesh = vm.Generate(1000000, 4, region);
    const VolumeCheck c = CheckVolumeModel(*mesh, region);
    EXPECT_EQ(c.pyramids, 102);
    EXPECT_GT(c.tets, 0);
    ExpectSound(c, 63.0);
    for (auto it = mesh->nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (const FemModel::Node* r = region.nodes.Lookup(id)) {
            EXPECT_EQ(r->position.x, it.Value().position.x);  // region nodes keep id and place
            EXPECT_EQ(r->position.y, it.Value().position.y);
            EXPECT_EQ(r->position.z, it.Value().position.z);
        } else {
            EXPECT_GE(id, floor);
        }
    }
}

TEST(VolumeMeshPyramids, GeneratePyramidsLeavesAClosedTriangleFront)
{
    const FemModel region = VolumeTest::BoxWithBlockRegion(4);
    VolumeMesh vm;
    vm.SetNextVertexId(1000000);
    auto pyramids = std::make_unique<FemModel>();
    pyramids->AddNode(1, Vec3D(), 0);  // replaced, not added to
    std::unique_ptr<FemModel> front;
    vm.GeneratePyramids(region, pyramids, front);
    ASSERT_TRUE(pyramids && front);
    const VolumeCheck c = CheckVolumeModel(*pyramids, region);
    EXPECT_EQ(c.pyramids, 102);
    EXPECT_EQ(c.nonPositive, 0);
    EXPECT_EQ(c.badQuadBases, 0);
    for (auto it = pyramids->nodes.Begin(); it.Valid(); it.Next())
        EXPECT_TRUE(region.nodes.Lookup(it.Key()) != nullptr || it.Key() >= 1000000) << it.Key();

    // Every edge in exactly two front triangles, traversed in opposite senses.
    std::map<std::pair<int, int>, int> directed;
    double enclosed = 0.0;
    for (auto it = front->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        ASSERT_EQ(e.type, FemModel::kSurfTriangle3);
        for (int k = 0; k < 3; ++k) ++directed[{e.nodes[k], e.nodes[(k + 1) % 3]}];
        const Vec3D p0 = front->nodes.Lookup(e.nodes[0])->position;
        const Vec3D p1 = front->nodes.Lookup(e.nodes[1])->position;
        const Vec3D p2 = front->nodes.Lookup(e.nodes[2])->position;
        enclosed += p0.Dot(p1.Cross(p2)) / 6.0;  // region order: normals out of the remaining cavity
    }
    for (const auto& [edge, n] : directed) {
        EXPECT_EQ(n, 1) << edge.first << "-" << edge.second;
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1) << edge.first << "-" << edge.second;
    }
    EXPECT_NEAR(enclosed + c.volume, 63.0, 63.0 * 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Driver errors and restarts

TEST(VolumeMeshDriver, AttemptCountsBelowOneFailAtOnce)
{
    const FemModel region = VolumeTest::SurfaceRegion(VolumeTest::UnitCube(1));
    for (const int attempts : {0, -1, -100}) {
        VolumeMesh vm;
        EXPECT_THROW((void)vm.Generate(1000, attempts, region), VolumeMesh::MaxRestartError) << attempts;
        EXPECT_EQ(vm.vertices.Count(), 0) << "the region is not read";
    }
}

TEST(VolumeMeshDriver, AnEmptyRegionGivesAnEmptyMesh)
{
    VolumeMesh vm;
    const auto mesh = vm.Generate(1000, 1, FemModel());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->elems.Count(), 0);
    EXPECT_EQ(mesh->nodes.Count(), 0);
}

TEST(VolumeMeshDriver, TheElementLimitStopsAsElementsAreAdded)
{
    const FemModel region = VolumeTest::BoxWithBlockRegion(4);
    VolumeMesh vm;
    EXPECT_THROW((void)vm.Generate(50, 4, region), VolumeMesh::MaxGeneratedElementsError);
    EXPECT_EQ(vm.pyramids.Count() + vm.tetrahedra.Count(), 51);

    VolumeMesh enough;
    const auto mesh = enough.Generate(100000, 1, VolumeTest::SurfaceRegion(VolumeTest::UnitCube(2)));
    EXPECT_NEAR(CheckVolumeModel(*mesh, VolumeTest::SurfaceRegion(VolumeTest::UnitCube(2))).volume, 1.0, 1e-12);
}

// A Generate whose every attempt fails says how many there were and where the last one stopped:
// a place of the cavity (the flat box of the test below, 0.03 high), with faces still open.
TEST(VolumeMeshDriver, TheRestartErrorTellsTheAttemptsAndWhereTheLastStopped)
{
    VolumeTest::Surface s = VolumeTest::UnitCube(1);
    for (auto& p : s.points) p.z *= 0.03;
    const FemModel region = VolumeTest::SurfaceRegion(s);
    for (const int attempts : {1, 3}) {
        SCOPED_TRACE(attempts);
        VolumeMesh vm;
        std::stringstream err;
        std::streambuf* old = Msh3D::ErrorStream().rdbuf(err.rdbuf());
        try {
            (void)vm.Generate(2000, attempts, region);
            ADD_FAILURE() << "the flat box was meshed";
        } catch (const VolumeMesh::MaxRestartError& e) {
            EXPECT_EQ(e.attempts, attempts);
            ASSERT_TRUE(e.lastFailure.placed);
            EXPECT_GT(e.lastFailure.openFaces, 0);
            const Vec3D& p = e.lastFailure.place;
            EXPECT_TRUE(p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z >= 0.0 && p.z <= 0.03)
                << p.x << ", " << p.y << ", " << p.z;
        } catch (const VolumeMesh::MaxGeneratedElementsError&) {
            ADD_FAILURE() << "the element limit, not the attempts, ended the meshing";
        }
        Msh3D::ErrorStream().rdbuf(old);
    }
}

TEST(VolumeMeshDriver, EveryFailedAttemptRestartsFromTheRegion)
{
    // A box of twelve triangles 0.03 as high as it is wide: no attempt finds tetrahedra that
    // pass the stage's checks, so every attempt ends in a meshing failure.
    VolumeTest::Surface s = VolumeTest::UnitCube(1);
    for (auto& p : s.points) p.z *= 0.03;
    const FemModel region = VolumeTest::SurfaceRegion(s);
    for (const int attempts : {1, 3}) {
        VolumeMesh vm;
        vm.SetNextVertexId(500);
        // The restart notice is one of the mesher's error texts: it goes where they all go.
        std::stringstream err;
        std::streambuf* old = Msh3D::ErrorStream().rdbuf(err.rdbuf());
        bool restartError = false;
        try {
            (void)vm.Generate(2000, attempts, region);
        } catch (const VolumeMesh::MaxRestartError&) {
            restartError = true;
        } catch (const VolumeMesh::MaxGeneratedElementsError&) {
        }
        Msh3D::ErrorStream().rdbuf(old);
        ASSERT_TRUE(restartError);
        std::string expected;
        for (int a = 1; a < attempts; ++a) expected += "Restarting Volume Meshing\n";
        EXPECT_EQ(err.str(), expected);
        EXPECT_DOUBLE_EQ(vm.tetQuality, attempts == 1 ? 1.0 : 0.75);  // the last attempt's factor
        for (auto it = vm.vertices.Begin(); it.Valid(); it.Next())
            EXPECT_TRUE(it.Key() <= 8 || it.Key() >= 500) << it.Key();
    }
}

// Every element (id, type, nodes) and every node (id, place) in table order: two meshes are the
// same when these are.
std::vector<double> MeshTable(const FemModel& mesh)
{
    std::vector<double> table;
    for (auto it = mesh.elems.Begin(); it.Valid(); it.Next()) {
        table.push_back(it.Key());
        table.push_back(static_cast<double>(it.Value().type));
        for (const int n : it.Value().nodes) table.push_back(n);
    }
    for (auto it = mesh.nodes.Begin(); it.Valid(); it.Next()) {
        table.push_back(it.Key());
        table.push_back(it.Value().position.x);
        table.push_back(it.Value().position.y);
        table.push_back(it.Value().position.z);
    }
    return table;
}

TEST(VolumeMeshDriver, TheMeshDoesNotDependOnWhenTheFaceIndexRebalances)
{
    // The front's face index answers its queries in an order that follows its shape, and its
    // shape follows when it last rebalanced. Rebalancing every 2000 changes, once the changes
    // reach half its size, or never must all give the one mesh, with pyramids and without.
    struct Policy {
        const char* name;
        bool grow;
        double share;
    };
    const Policy policies[] = {{"every 2000 changes", false, 0.5}, {"at half its size", true, 0.5},
                               {"never", true, 1e9}};
    const VolumeTest::Surface sphere = VolumeTest::Sphere(3);
    const struct {
        FemModel region;
        double volume;
    } cases[] = {{VolumeTest::SurfaceRegion(sphere), sphere.EnclosedVolume()},
                 {VolumeTest::BoxWithBlockRegion(5), 5.0 * 5.0 * 5.0 - 1.0}};
    for (const auto& [region, volume] : cases) {
        std::vector<double> first;
        for (const Policy& p : policies) {
            SCOPED_TRACE(p.name);
            VolumeMesh vm;
            vm.faceBoxes.SetRebuildGrowsWithSize(p.grow, p.share);
            const auto mesh = vm.Generate(1000000, 4, region);
            ExpectSound(CheckVolumeModel(*mesh, region), volume);
            const std::vector<double> table = MeshTable(*mesh);
            if (first.empty()) first = table;
            else EXPECT_TRUE(table == first) << "the mesh changed with the index's rebalancing";
        }
    }
}

}  // namespace
