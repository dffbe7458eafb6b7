// The crack region's boundary into the solid model, its trace records and the quadratic
// completion of its output mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "msh3d/region/trace_file.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::CrackRegion3D;

// The order and any node slots beyond the list keep the defaults of ElemRecord, so the caller must
// list no more nodes than the record's array holds.
CrackRegion3D::ElemRecord Record(int id, int region, int shape, std::initializer_list<int> nodes)
{
    CrackRegion3D::ElemRecord e;
    e.id = id;
    e.region = region;
    e.shape = shape;
    int i = 0;
    for (const int n : nodes) e.nodes[i++] = n;
    return e;
}

// A unit brick on nodes 1..8 (the FE model's bit order: bit 2 x, bit 1 y, bit 0 z), shifted by `dx` and
// numbered from `first`.
void AddBrick(CrackRegion3D& region, int id, int regionId, int first, double dx, bool addNodes = true)
{
    // Ids already in the region are skipped, so a brick that shares nodes with an earlier one
    // keeps their first positions. For i = 5 the bits are 1, 0, 1, which puts node first + 5 at
    // (dx + 1, 0, 1).
    if (addNodes)
        for (int i = 0; i < 8; ++i)
            if (!region.nodes.Contains(first + i))
                region.AddNode(first + i, Vec3D(dx + ((i >> 2) & 1), (i >> 1) & 1, i & 1), false);
    region.AddElem(Record(id, regionId, CrackRegion3D::BRICK,
                          {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7}));
}

TEST(SolidBoundary, OneBrickGivesSixQuadPairs)
{
    CrackRegion3D region;
    AddBrick(region, 7, 0, 1, 0.0);
    Msh3D::Flaw flaw;
    // The map leads from an element face to the two solid triangles cut from it. Its key is the
    // element id times ten plus a local face number, so dividing by ten gives back element 7.
    const auto map = region.BuildSolidBoundary(flaw, -1);
    // Six quadrilaterals cut in two give twelve triangles with ids 1 to 12, which leaves 13 as the
    // next free id.
    EXPECT_EQ(region.solidModel.faces.Count(), 12);
    EXPECT_EQ(region.nextFaceId, 13);
    ASSERT_EQ(map.Count(), 6);
    KTools::Dict<int, int> seen;
    for (auto it = map.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Key() / 10, 7);
        const int a = it.Value().first, b = it.Value().second;
        // The halves of a quadrilateral are numbered one after the other from 1, as 1-2, 3-4 and
        // so on, so the first of each pair is odd and the second is one higher.
        EXPECT_EQ(b, a + 1);
        EXPECT_EQ(a % 2, 1);
        // The partner table must work from either half, so each pair is checked in both
        // directions.
        EXPECT_EQ(*region.quadPairs.Lookup(a), b);
        EXPECT_EQ(*region.quadPairs.Lookup(b), a);
        seen.Insert(a, 0);
    }
    // Six different first ids mean that no two element faces were given the same triangles.
    EXPECT_EQ(seen.Count(), 6);
    EXPECT_EQ(region.quadPairList.Count(), 0);  // square faces
    EXPECT_EQ(region.newPoints.Count(), 8);
    EXPECT_EQ(region.newPoints.Lookup(1)->code, 1);
    // Every solid face lies on the boundary of region component 0 with the outside.
    for (auto it = region.solidModel.faces.Begin(); it.Valid(); it.Next()) {
        // Region -1 stands for the outside. Which side of a triangle is A and which is B is left
        // open; what matters is that component 0 is on one side and the outside on the other.
        const int a = it.Value().regionA, b = it.Value().regionB;
        EXPECT_TRUE((a == 0 && b == -1) || (a == -1 && b == 0));
        EXPECT_EQ(it.Value().flags, 1);
    }
    EXPECT_EQ(*region.regionMaterials.Lookup(0), 0);
}

TEST(SolidBoundary, PoorQuadrilateralsAreListedAndRetainedVerticesMarked)
{
    CrackRegion3D region;
    // A brick squashed to 0.25 in z: its four side faces have quality 0.25 < 0.3.
    for (int i = 0; i < 8; ++i) region.AddNode(1 + i, Vec3D((i >> 2) & 1, (i >> 1) & 1, 0.25 * (i & 1)), i == 0);
    // Node 1 is retained through AddNode and node 2 through AddRetainedVertex. The two ways leave
    // different marks on the solid model, 1 and 2, as checked below.
    region.AddRetainedVertex(2, 1);
    region.AddElem(Record(1, 0, CrackRegion3D::BRICK, {1, 2, 3, 4, 5, 6, 7, 8}));
    Msh3D::Flaw flaw;
    region.BuildSolidBoundary(flaw, -1);
    // The faces at z = 0 and z = 0.25 are still unit squares and stay off the list; the four sides
    // measure 1 by 0.25.
    ASSERT_EQ(region.quadPairList.Count(), 4);
    for (const auto& q : region.quadPairList) {
        EXPECT_NEAR(q.quality, 0.25, 1e-12);
        EXPECT_EQ(q.second, q.first + 1);
    }
    EXPECT_EQ(*region.solidModel.vertexMarks.Lookup(1), 1);
    EXPECT_EQ(*region.solidModel.vertexMarks.Lookup(2), 2);
    // Quality exactly 0.3 is not poor.
    CrackRegion3D exact;
    // The same brick with height 0.3 puts the side faces right at the limit, which tells a strict
    // comparison from one that includes the limit.
    for (int i = 0; i < 8; ++i) exact.AddNode(1 + i, Vec3D((i >> 2) & 1, (i >> 1) & 1, 0.3 * (i & 1)), false);
    exact.AddElem(Record(1, 0, CrackRegion3D::BRICK, {1, 2, 3, 4, 5, 6, 7, 8}));
    KTools::List<int> side;
    // The corners must go round the face in order: (0,0,0), (0,0,0.3), (1,0,0.3), (1,0,0). Taken
    // by rising id, 1 2 5 6, the loop would cross itself.
    for (const int n : {1, 2, 6, 5}) side.Append(n);  // the face y = 0
    ASSERT_NEAR(exact.QuadQuality(side), 0.3, 1e-15);
    exact.BuildSolidBoundary(flaw, -1);
    // The quality is known only to within rounding of 0.3, so the loop tests the entries that are
    // listed and not how many there are.
    for (const auto& q : exact.quadPairList) EXPECT_LT(q.quality, 0.3);
}

TEST(SolidBoundary, InclusionGetsARegionAboveTheComponents)
{
    CrackRegion3D region;
    AddBrick(region, 1, 5, 1, 0.0);
    // Nodes 11 to 18 and the offset of 3 keep this brick apart from the first, so the two form
    // separate components, 0 and 1, whatever their input region numbers 5 and 9.
    AddBrick(region, 2, 9, 11, 3.0);
    Msh3D::Flaw flaw;
    // The second argument is the material of the inclusion, where the other element tests pass -1
    // for none. With components 0 and 1 taken, the inclusion becomes region 2, and the flaw is
    // told that number.
    region.BuildSolidBoundary(flaw, 3);
    EXPECT_EQ(region.regionMaterials.Count(), 3);
    EXPECT_EQ(*region.regionMaterials.Lookup(2), 3);
    EXPECT_EQ(flaw.regionId, 2);
}

TEST(SolidBoundary, FacetRoadKeepsTheFacetIds)
{
    CrackRegion3D region;
    // The points lie in the plane z = x / 2, and the square in y keeps any three of them off a
    // common line, so no triangle of the fan is degenerate.
    for (int i = 1; i <= 5; ++i) region.AddNode(i, Vec3D(i, i * i, 0.5 * i), false);
    // A fan round node 1: the model takes each loop once per direction.
    const KTools::List<int> tris[3] = {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}};
    for (const int id : {0, 1, 2}) region.AddBoundaryFace(id, tris[id], 0, -1, id == 1);
    region.AddRegionMaterial(0, 4);
    Msh3D::Flaw flaw;
    const auto map = region.BuildSolidBoundary(flaw, 7);
    // The map is keyed by element faces, and a region fed with facets has no elements to fill it.
    EXPECT_EQ(map.Count(), 0);
    // The facets went in as 0, 1, 2 and stand in the solid model as 1, 2, 3. Further down, ids 5
    // and 7 come through unchanged.
    for (const int id : {1, 2, 3}) EXPECT_TRUE(region.solidModel.faces.Contains(id));
    EXPECT_EQ(region.nextFaceId, 4);
    EXPECT_EQ(region.solidModel.faceGroups.Count(), 1);  // the retained triangle's own group
    EXPECT_EQ(*region.regionMaterials.Lookup(0), 4);
    EXPECT_EQ(flaw.regionId, -1);  // no inclusion on this road

    CrackRegion3D quads;
    for (int i = 1; i <= 5; ++i) quads.AddNode(i, Vec3D(i, i * i, 0.5 * i), false);
    KTools::List<int> quad;
    for (const int n : {1, 2, 3, 4}) quad.Append(n);
    quads.AddBoundaryFace(5, quad, 0, -1, true);
    // This triangle runs along edge 1-2 as 2 to 1, against the quadrilateral's 1 to 2, so the
    // shared edge is used once in each direction.
    quads.AddBoundaryFace(7, KTools::List<int>{2, 1, 5}, 0, -1, false);
    quads.BuildSolidBoundary(flaw, -1);
    // The quadrilateral's first half keeps the given id 5. The second half needs a new one and
    // takes 8, one above the largest id given, 7.
    EXPECT_EQ(*quads.quadPairs.Lookup(5), 8);
    EXPECT_EQ(*quads.quadPairs.Lookup(8), 5);
    EXPECT_EQ(quads.solidModel.GetFaceVertices(8)[2], 4);
    // The group of the retained quadrilateral keeps its four corners, although the model itself
    // holds two triangles.
    EXPECT_EQ(quads.solidModel.faceGroups.Lookup(0)->corners.Count(), 4);
}

// The faces cut from a retained element face remember its input nodes, on both roads into the
// solid model; faces of element faces not wholly retained remember nothing.
TEST(SolidBoundary, RetainedElementFacesKeepTheirInputNodes)
{
    // Goes from the solid face to the index of its element face, then from that index to the input
    // nodes. If either step finds nothing the result is empty, which the test reads as "remembers
    // nothing". Sorting frees the comparisons from the order in which the corners were stored.
    auto nodesOf = [](const CrackRegion3D& region, int face) {
        const int* index = region.solidModel.faceElementFaces.Lookup(face);
        const KTools::List<int>* nodes = index != nullptr ? region.solidModel.elementFaceNodes.Lookup(*index) : nullptr;
        std::vector<int> sorted;
        if (nodes != nullptr) sorted.assign(nodes->begin(), nodes->end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };

    // A unit brick whose face x = 0 (nodes 1 to 4) is retained: of its twelve triangles only
    // that face's two remember it, both the same element face.
    CrackRegion3D brick;
    // Ids 1 to 4 have bit 2 clear and so lie at x = 0. The four faces next to that one have just
    // two retained corners each, which is not enough to count as retained.
    for (int i = 0; i < 8; ++i) brick.AddNode(1 + i, Vec3D((i >> 2) & 1, (i >> 1) & 1, i & 1), i < 4);
    brick.AddElem(Record(1, 0, CrackRegion3D::BRICK, {1, 2, 3, 4, 5, 6, 7, 8}));
    Msh3D::Flaw flaw;
    brick.BuildSolidBoundary(flaw, -1);
    EXPECT_EQ(brick.solidModel.elementFaceNodes.Count(), 1);
    std::vector<int> kept;
    for (auto it = brick.solidModel.faces.Begin(); it.Valid(); it.Next())
        if (!nodesOf(brick, it.Key()).empty()) kept.push_back(it.Key());
    ASSERT_EQ(kept.size(), 2u);
    for (const int face : kept) {
        EXPECT_EQ(nodesOf(brick, face), (std::vector<int>{1, 2, 3, 4})) << "face " << face;
        for (const int v : brick.solidModel.GetFaceVertices(face)) EXPECT_LE(v, 4) << "face " << face;
    }
    // Both halves must point to one shared entry, not to two entries with equal nodes.
    EXPECT_EQ(*brick.solidModel.faceElementFaces.Lookup(kept[0]), *brick.solidModel.faceElementFaces.Lookup(kept[1]));

    // The given facets: a retained triangle and a retained quadrilateral remember their nodes,
    // the triangle beside them, not retained, does not.
    CrackRegion3D facets;
    for (int i = 1; i <= 6; ++i) facets.AddNode(i, Vec3D(i, i * i, 0.5 * i), false);
    facets.AddBoundaryFace(5, KTools::List<int>{1, 2, 3, 4}, 0, -1, true);
    facets.AddBoundaryFace(7, KTools::List<int>{2, 1, 5}, 0, -1, false);
    // Shares edge 3-4 with the quadrilateral, again in the opposite direction.
    facets.AddBoundaryFace(9, KTools::List<int>{4, 3, 6}, 0, -1, true);
    facets.BuildSolidBoundary(flaw, -1);
    // The second half has an id chosen by the region, so it is found through its partner and not
    // assumed.
    const int otherHalf = *facets.quadPairs.Lookup(5);
    EXPECT_EQ(nodesOf(facets, 5), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(nodesOf(facets, otherHalf), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(nodesOf(facets, 7).empty());
    EXPECT_EQ(nodesOf(facets, 9), (std::vector<int>{3, 4, 6}));
    // One entry serves both halves of the quadrilateral and one serves triangle 9.
    EXPECT_EQ(facets.solidModel.elementFaceNodes.Count(), 2);
}

TEST(OutputBoundary, SignedCountsAndPoints)
{
    CrackRegion3D::OutputBoundary b;
    b.AppendTriangle(true, 1, 2, 3);
    b.AppendQuad(false, 4, 5, 6, 7);
    b.AddPoint(1, Vec3D(1, 0, 0), true);
    b.AddPoint(1, Vec3D(2, 0, 0), false);
    // Faces are packed into one flat list, each led by its corner count, whose sign carries the
    // bool argument: 3 for the triangle passed true, -4 for the quadrilateral passed false. That
    // makes 1 + 3 + 1 + 4 = 9 entries.
    const int expected[] = {3, 1, 2, 3, -4, 4, 5, 6, 7};
    ASSERT_EQ(b.faces.Count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.faces[i], expected[i]);
    // Adding a point again replaces its position, but a flag once set stays, even though the
    // second call passed false.
    EXPECT_EQ(b.points.Lookup(1)->x, 2.0);
    EXPECT_TRUE(b.flaggedIds.Contains(1));
}

// --- Trace records.

std::vector<std::string> Lines(const std::string& text)
{
    // getline drops the line ends, so a final newline adds no entry, while a blank line inside the
    // text is kept as an empty string. The fixed line indices used below depend on that.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(MesherTrace, RecordsAndPrecision)
{
    std::ostringstream out;
    CrackRegion3D region;
    region.trace = &out;
    region.traceFlag = true;
    Msh3D::MeshParams params;
    params.surf_max_intern_ratio = 20.0;
    params.surf_curvature_factor = 0.523;
    region.TraceMeshParams(params);
    region.SetIdplFlag(1);
    KTools::Dict<int, int> keys;
    // The 23 keys come out in rows of ten after a blank line: 10, 10 and 3. Each key is led by a
    // single space, so counting the spaces of a row counts its keys.
    for (int i = 0; i < 23; ++i) keys.Insert(100 + i, 0);
    region.SetSymmetryFaces(keys);
    region.AddNode(3, Vec3D(0.1, -2.5, 1e-7), true);
    region.AddElem(Record(4, 2, CrackRegion3D::TET, {3, 5, 6, 7}));
    region.AddRegionMaterial(1, 9);
    region.SetKinkAngle(30.0);
    region.AddRetainedRegion(6);
    const auto lines = Lines(out.str());
    // Stops the test before it indexes past the end; the last index used is 24.
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0], "MSHP: START_PARAMS:");
    EXPECT_EQ(lines[2], "MSHP: SurfMaxInternalCELRatio: 20");
    EXPECT_EQ(lines[4], "MSHP: SurfCurvatureRefineFactor: 0.523");
    EXPECT_EQ(lines[11], "MSHP: InclusionMatName: ");
    EXPECT_EQ(lines[12], "MSHP: END_PARAMS:");
    EXPECT_EQ(lines[13], "IDPL: 1");
    EXPECT_EQ(lines[14], "SYMS: 23");
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(std::count(lines[16].begin(), lines[16].end(), ' '), 10);
    EXPECT_EQ(std::count(lines[17].begin(), lines[17].end(), ' '), 10);
    EXPECT_EQ(std::count(lines[18].begin(), lines[18].end(), ' '), 3);
    EXPECT_EQ(lines[18][0], ' ');
    // Coordinates are written with 17 significant digits, enough to restore a double exactly,
    // which is why 0.1 shows its tail. The parameter lines above use a shorter form and print
    // 0.523 as it is.
    EXPECT_EQ(lines[19], "NODE: 3 0.10000000000000001 -2.5 9.9999999999999995e-08 1");
    EXPECT_EQ(lines[20], "ELEM: 4 2 T L 4");
    EXPECT_EQ(lines[21], "    3 5 6 7");
    EXPECT_EQ(lines[22], "RMAT: 1 9");
    EXPECT_EQ(lines[23], "ATHS: 30");
    EXPECT_EQ(lines[24], "TRGN: 6");
    // A kink angle of 30 degrees is stored as the cosine of 180 - 30 = 150 degrees, about -0.866.
    // The tolerance is zero, so the expected value has to use the same shortened pi and the same
    // order of operations.
    EXPECT_NEAR(region.solidModel.reconOptions.featureCos, std::cos(3.14159265359 - 30.0 * 3.14159265359 / 180.0), 0);
    EXPECT_TRUE(region.retainedRegions.Contains(6));
}

TEST(MesherTrace, EmptySymmetryBlockAndNoTraceWithoutTheFlag)
{
    std::ostringstream out;
    CrackRegion3D region;
    region.trace = &out;
    region.traceFlag = true;
    region.SetSymmetryFaces(KTools::Dict<int, int>());
    EXPECT_EQ(out.str(), "SYMS: 0\n\n");
    // The stream stays attached; clearing the flag alone must silence the records.
    region.traceFlag = false;
    region.AddRetainedVertex(4, 1);
    region.SetPlanarSeed(20.0, 3);
    EXPECT_EQ(out.str(), "SYMS: 0\n\n");
    EXPECT_EQ(*region.nodeFlags.Lookup(4), 2);  // the setter acts without a trace
    EXPECT_TRUE(region.solidModel.reconOptions.planarGrouping);
    EXPECT_EQ(region.solidModel.reconOptions.minPlanarFaces, 3);
}

// Element and facet records, written out by hand from their fields: shape letter, order letter
// and node count from the shape, every id in plain decimal (signs and the extremes of int
// included), a three-corner facet padded with -1.
TEST(MesherTrace, ElementAndFacetRecords)
{
    struct ElemCase {
        int id, region, shape, order;
        std::vector<int> nodes;
        const char* expected;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal. Shape 9 has no letter, so it prints as a question mark together with twenty node
    // ids.
    const ElemCase elems[] = {
        {7, 3, CrackRegion3D::PYRAMID, 0, {10, 11, 12, 13, 14}, "ELEM: 7 3 P L 5\n    10 11 12 13 14\n"},
        {2147483647, -4, CrackRegion3D::WEDGE, 0, {-2147483647 - 1, 0, -1, 99, 100000, 2147483647},
         "ELEM: 2147483647 -4 W L 6\n    -2147483648 0 -1 99 100000 2147483647\n"},
        {12, 1, CrackRegion3D::BRICK, 1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1000000000},
         "ELEM: 12 1 B Q 20\n    1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 1000000000\n"},
        {5, 2, 9, 0, std::vector<int>(20, -7),
         "ELEM: 5 2 ? L 20\n    -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7\n"},
    };
    for (const ElemCase& c : elems) {
        std::ostringstream out;
        CrackRegion3D region;
        region.trace = &out;
        region.traceFlag = true;
        // Filled in by hand because Record has no argument for the order, which decides between
        // the letters L and Q.
        CrackRegion3D::ElemRecord e;
        e.id = c.id;
        e.region = c.region;
        e.shape = c.shape;
        e.order = c.order;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) e.nodes[i] = c.nodes[i];
        region.AddElem(e);
        EXPECT_EQ(out.str(), c.expected) << "element " << c.id;
    }

    struct FacetCase {
        int id;
        std::vector<int> corners;
        int rgn0, rgn1;
        bool retained;
        const char* expected;
    };
    // The fields are id, corner count, four corner slots, the two regions and the retained flag.
    // Id 0 is traced just as it was given, although the solid model numbers such facets from 1.
    const FacetCase facets[] = {
        {1, {4, 5, 6}, 1, 0, false, "BFCT: 1 3 4 5 6 -1 1 0 0\n"},
        {0, {-3, 2147483647, 8, 9}, -1, 12, true, "BFCT: 0 4 -3 2147483647 8 9 -1 12 1\n"},
    };
    for (const FacetCase& c : facets) {
        std::ostringstream out;
        CrackRegion3D region;
        region.trace = &out;
        region.traceFlag = true;
        KTools::List<int> corners;
        for (const int n : c.corners) corners.Append(n);
        region.AddBoundaryFace(c.id, corners, c.rgn0, c.rgn1, c.retained);
        EXPECT_EQ(out.str(), c.expected) << "facet " << c.id;
    }

    // A stream that has failed takes no part of a record.
    std::ostringstream out;
    // The bit is set before the first write. The stream's buffer can still be read through str(),
    // so a partly written record would show up there.
    out.setstate(std::ios::badbit);
    CrackRegion3D region;
    region.trace = &out;
    region.traceFlag = true;
    region.AddElem(Record(1, 1, CrackRegion3D::TET, {1, 2, 3, 4}));
    EXPECT_EQ(out.str(), "");
}

// The fed nodes come back bit for bit from the NODE records.
TEST(MesherTrace, NodeRecordsReReadExactly)
{
    std::ostringstream out;
    CrackRegion3D region;
    region.trace = &out;
    region.traceFlag = true;
    std::vector<Vec3D> fed;
    double v = 0.1;
    for (int i = 0; i < 200; ++i) {
        // A fixed recurrence gives the same values on every run. fmod keeps the sign of its first
        // argument, so v stays between -4.2 and 1.8 and takes both signs.
        v = std::fmod(v * 7.31 + 0.377, 3.0) - 1.2;
        // The three coordinates strain the printing in different ways: small values, reciprocals
        // such as 1/3 with no finite decimal form, and magnitudes scaled by powers of two from -20
        // to 19.
        fed.push_back(Vec3D(v * 1e-3, 1.0 / (i + 3.0), std::ldexp(v, i % 40 - 20)));
        region.AddNode(i + 1, fed.back(), (i % 3) == 0);
    }
    std::istringstream in(out.str());
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(line.rfind("NODE: ", 0), 0u);
        // The fields are read as text and converted by the toolkit's own functions, so the test
        // covers that way of reading back and not the stream's number parsing.
        std::istringstream fields(line.substr(6));
        std::string id, x, y, z, retained;
        fields >> id >> x >> y >> z >> retained;
        const int n = KTools::AtoiC(id.c_str()) - 1;
        EXPECT_EQ(KTools::AtofC(x.c_str()), fed[n].x);
        EXPECT_EQ(KTools::AtofC(y.c_str()), fed[n].y);
        EXPECT_EQ(KTools::AtofC(z.c_str()), fed[n].z);
        EXPECT_EQ(retained, n % 3 == 0 ? "1" : "0");
        ++count;
    }
    // Without this count an empty trace would pass, since the loop would then check nothing.
    EXPECT_EQ(count, 200);
}

TEST(MesherTrace, FlawRecord)
{
    Msh3D::Flaw flaw;
    flaw.vertices.Insert(1, Vec3D(0, 0, 0));
    flaw.vertices.Insert(2, Vec3D(1, 0, 0));
    flaw.vertices.Insert(3, Vec3D(0, 1, 0));
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    // Three equal normals at right angles to the triangle make the cubic patch flat. Its ten
    // control points are what AddFacet takes along with the three vertex ids.
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    const KTools::CubicBezSurf flat(corners, normals);
    Vec3D control[10];
    for (int i = 0; i < 10; ++i) control[i] = flat.ControlPoint(i);
    flaw.AddFacet(1, 2, 3, control);
    KTools::List<int> front;
    front.Append(2);
    front.Append(3);
    flaw.fronts.Insert(0, front);
    flaw.anchorNodes.Append(44);
    flaw.useTemplates = false;
    std::ostringstream out;
    flaw.WriteTrace(out, true);
    const auto lines = Lines(out.str());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "CRCK:");
    EXPECT_EQ(lines[1].rfind("FVERT: ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("FFAC: 1 2 3 ", 0), 0u);
    // The record holds the front's id 0, its length 2 and then vertices 2 and 3. These later
    // records are searched for, so their order among themselves is left open.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FFRT: 0 2 2 3"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FNTP:"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FACN: 44"), lines.end());
    EXPECT_EQ(lines.back(), "ENDF:");
    // The writer leaves its precision of 17 set on the caller's stream.
    EXPECT_EQ(out.precision(), 17);
}

TEST(MesherTraceFile, ReplacesALinkInsteadOfFollowingIt)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kel_trace_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "victim.txt") << "keep me\n"; }
    // Opening debug.tst for writing in the plain way would go through the link and overwrite
    // victim.txt.
    std::filesystem::create_symlink(dir / "victim.txt", dir / "debug.tst");
    {
        Msh3D::TraceFile file;
        ASSERT_TRUE(file.Open(dir));
        *file.Stream() << "IDPL: 1\n";
        // Close returns the final path. The checks that follow read the directory only after the
        // file has been closed.
        EXPECT_EQ(file.Close(), dir / "debug.tst");
    }
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "debug.tst"));
    std::ifstream victim(dir / "victim.txt");
    std::string text;
    std::getline(victim, text);
    EXPECT_EQ(text, "keep me");
    std::ifstream trace(dir / "debug.tst");
    std::getline(trace, text);
    EXPECT_EQ(text, "IDPL: 1");
    // A second insertion replaces the first trace; nothing else is left behind.
    {
        // This one is never closed by hand: leaving the scope must be enough to put the new trace
        // in place.
        Msh3D::TraceFile file;
        ASSERT_TRUE(file.Open(dir));
        *file.Stream() << "IDPL: 2\n";
    }
    std::ifstream again(dir / "debug.tst");
    std::getline(again, text);
    EXPECT_EQ(text, "IDPL: 2");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    // The two entries are victim.txt and debug.tst, so no temporary file remains.
    EXPECT_EQ(entries, 2);
    Msh3D::TraceFile none;
    EXPECT_FALSE(none.Open(dir / "missing"));
    EXPECT_EQ(none.Stream(), nullptr);
    std::filesystem::remove_all(dir);
}

// --- Quadratic completion.

void AddOutNode(CrackRegion3D& r, int id, const Vec3D& p, int flags = -1)
{
    r.output.nodes.Insert(id, p);
    // A negative value leaves the node without any flag entry, which is not the same as an entry
    // of 0.
    if (flags >= 0) r.output.nodeFlags.Insert(id, flags);
}

void AddOutElem(CrackRegion3D& r, int id, std::initializer_list<int> corners, int region = 0)
{
    CrackRegion3D::OutputElem e;
    e.region = region;
    // The corner count grows with the list, and the tests give 4 for a tetrahedron, 6 for a wedge
    // and 8 for a brick.
    for (const int c : corners) e.corners[e.cornerCount++] = c;
    r.output.elems.Insert(id, e);
}

TEST(QuadraticCompletion, SharedMidNodesQuarterPointsAndCollapsedEdges)
{
    CrackRegion3D r;
    r.templateParams.use_templates = true;
    r.templateParams.use_qrtr_points = true;
    // Front nodes 1 and 2 on the z axis; nodes 3, 4 away from it.
    AddOutNode(r, 1, Vec3D(0, 0, 0));
    AddOutNode(r, 2, Vec3D(0, 0, 1));
    AddOutNode(r, 3, Vec3D(1, 0, 0));
    AddOutNode(r, 4, Vec3D(0, 1, 0));
    AddOutNode(r, 5, Vec3D(1, 1, 1));
    r.output.frontNodes.Insert(1, 0);
    r.output.frontNodes.Insert(2, 0);
    AddOutElem(r, 1, {1, 3, 4, 2});
    AddOutElem(r, 2, {3, 4, 2, 5});
    // New mid-side ids start well above the corner ids, so a test such as a >= 100 picks out the
    // mid-side nodes.
    r.midNodes.SetNextMid(100);
    r.CompleteElements();
    const auto& l1 = r.elemNodeLists.Lookup(1)->nodes;
    const auto& l2 = r.elemNodeLists.Lookup(2)->nodes;
    ASSERT_EQ(l1.Count(), 10);
    ASSERT_EQ(l2.Count(), 10);
    EXPECT_EQ(r.midNodes.GetMidNode(3, 4), r.midNodes.GetMidNode(4, 3));
    int shared = 0;
    for (const int a : l1)
        for (const int b : l2)
            if (a == b && a >= 100) ++shared;
    EXPECT_EQ(shared, 3);  // the mid-side nodes of the shared face's three edges
    // The first tetrahedron needs six mid-side nodes; the second reuses three and adds only those
    // on its edges to node 5.
    EXPECT_EQ(r.midNodes.NextMid(), 100 + 6 + 3);
    // With one end on the front the node moves to a quarter of the edge from that end. For edge
    // 4-2 this is (3 * (0,0,1) + (0,1,0)) / 4 = (0, 0.25, 0.75). With both ends or neither on the
    // front it stays at the middle.
    auto at = [&](int a, int b) { return *r.output.nodes.Lookup(r.midNodes.GetMidNode(a, b)); };
    EXPECT_EQ(at(1, 3), Vec3D(0.25, 0, 0));        // (3F + O) / 4
    EXPECT_EQ(at(4, 2), Vec3D(0, 0.25, 0.75));     // front node second
    EXPECT_EQ(at(1, 2), Vec3D(0, 0, 0.5));         // both on the front
    EXPECT_EQ(at(3, 4), Vec3D(0.5, 0.5, 0));       // neither
    // Collapsed edges of a brick take the node itself and use no new id.
    CrackRegion3D c;
    for (int i = 0; i < 6; ++i) AddOutNode(c, 10 + i, Vec3D(i, i % 2, i % 3));
    // Repeating 10 and 13 turns the brick into a wedge: edges 10-10 and 13-13 have no length, and
    // edge 10-13 occurs twice but needs one node, so 12 - 2 - 1 = 9 new ids.
    AddOutElem(c, 3, {10, 10, 11, 12, 13, 13, 14, 15});
    c.midNodes.SetNextMid(50);
    c.CompleteElements();
    EXPECT_EQ(c.midNodes.NextMid(), 50 + 9);  // 12 edges, 2 collapsed, 2 along the front alike
    // The collapsed edges still fill their places in the list, 8 corners plus 12 edges, with the
    // corner id repeated there.
    EXPECT_EQ(c.elemNodeLists.Lookup(3)->nodes.Count(), 20);
}

TEST(QuadraticCompletion, InputMidNodesKeepTheirIdsAndPositions)
{
    CrackRegion3D r;
    // The position lies off the straight midpoint (0.5, 0, 0), so a recomputed node would be
    // noticed.
    r.AddNode(7, Vec3D(0.5, 0.1, 0), false);
    r.nodeFlags.Insert(7, 0);
    r.midNodes.SetMidNode(1, 3, 7);
    AddOutNode(r, 1, Vec3D(0, 0, 0));
    AddOutNode(r, 2, Vec3D(0, 1, 0));
    AddOutNode(r, 3, Vec3D(1, 0, 0));
    AddOutNode(r, 4, Vec3D(0, 0, 1));
    AddOutElem(r, 1, {1, 3, 2, 4});
    r.CompleteElements();
    EXPECT_EQ(r.midNodes.GetMidNode(3, 1), 7);
    // Node 7 was given to the input mesh only, so finding it here shows that completion carried it
    // over to the output.
    EXPECT_EQ(*r.output.nodes.Lookup(7), Vec3D(0.5, 0.1, 0));
}

TEST(QuadraticCompletion, MidNodeWithoutEndPositionsIsAnError)
{
    CrackRegion3D r;
    AddOutNode(r, 1, Vec3D(0, 0, 0));
    AddOutNode(r, 2, Vec3D(0, 1, 0));
    AddOutNode(r, 3, Vec3D(1, 0, 0));
    AddOutElem(r, 1, {1, 2, 3, 9});  // node 9 has no position
    EXPECT_THROW(r.CompleteElements(), CrackRegion3D::MidNodePositionError);
    // An unused edge of the input mesh whose ends are gone is not an error.
    CrackRegion3D unused;
    unused.midNodes.SetMidNode(40, 41, 42);
    AddOutNode(unused, 1, Vec3D(0, 0, 0));
    AddOutNode(unused, 2, Vec3D(0, 1, 0));
    AddOutNode(unused, 3, Vec3D(1, 0, 0));
    AddOutNode(unused, 4, Vec3D(0, 0, 1));
    AddOutElem(unused, 1, {1, 2, 3, 4});
    EXPECT_NO_THROW(unused.CompleteElements());
}

TEST(QuadraticCompletion, FrontLines)
{
    CrackRegion3D r;
    for (int i = 1; i <= 3; ++i) AddOutNode(r, i, Vec3D(i, 0, 0));
    r.midNodes.SetNextMid(10);
    KTools::List<int> closed, open;
    // A closed front repeats its first node at the end. Completion drops the repeat and ends with
    // the mid-side node of the closing edge, so four entries become six; the open line goes from
    // three to five.
    for (const int n : {1, 2, 3, 1}) closed.Append(n);
    for (const int n : {1, 2, 3}) open.Append(n);
    r.output.frontLines.Append(closed);
    r.output.frontLines.Append(open);
    r.CompleteElements();
    const int m12 = r.midNodes.GetMidNode(1, 2), m23 = r.midNodes.GetMidNode(2, 3), m31 = r.midNodes.GetMidNode(3, 1);
    const int c[] = {1, m12, 2, m23, 3, m31};
    const int o[] = {1, m12, 2, m23, 3};
    ASSERT_EQ(r.output.frontLines[0].Count(), 6);
    ASSERT_EQ(r.output.frontLines[1].Count(), 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.output.frontLines[0][i], c[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.output.frontLines[1][i], o[i]);
    // The middle of (3,0,0) and (1,0,0) is where node 2 lies, yet it is a node of its own:
    // mid-side nodes are told apart by their edge, not by position.
    EXPECT_EQ(*r.output.nodes.Lookup(m31), Vec3D(2, 0, 0));
}

// Two wedges on either side of a crack face z = 0 (upper nodes 1-3 flagged 4, lower twins
// 11-13 flagged 8), each with its own top or bottom node.
struct CrackPair {
    CrackRegion3D r;
    // Completion runs at the end of the constructor, so the flags, twins and symmetry setting must
    // be in place before it, and a test sees just the finished result.
    CrackPair(bool symmetric)
    {
        r.isCrack = 1;
        r.symmetric = symmetric;
        const Vec3D p[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
        for (int i = 0; i < 3; ++i) {
            AddOutNode(r, 1 + i, p[i], 4);
            AddOutNode(r, 11 + i, p[i], 8);
            AddOutNode(r, 4 + i, p[i] + Vec3D(0, 0, 1));
            AddOutNode(r, 14 + i, p[i] - Vec3D(0, 0, 1));
            // Twins are entered in both directions; the second slot is -1 because each node here
            // has a single twin.
            r.output.twins.Insert(1 + i, KTools::UPair<int>{11 + i, -1});
            r.output.twins.Insert(11 + i, KTools::UPair<int>{1 + i, -1});
        }
        AddOutElem(r, 1, {1, 2, 3, 4, 5, 6});
        // The lower wedge extends towards negative z and is a mirror image of the upper one.
        // Swapping its second and third corners, and likewise 15 and 16, keeps the two elements
        // equally oriented.
        AddOutElem(r, 2, {11, 13, 12, 14, 16, 15});
        r.midNodes.SetNextMid(100);
        r.CompleteElements();
    }
};

TEST(QuadraticCompletion, CrackFacesArePairedAndMidNodesTwinned)
{
    CrackPair c(false);
    ASSERT_EQ(c.r.crackFacePairs.Count(), 1);
    // Keys and values are element faces coded as element id times ten plus a local number, with
    // the upper side as key: element 1 leads to element 2.
    const int upper = c.r.crackFacePairs.Begin().Key();
    EXPECT_EQ(upper / 10, 1);
    EXPECT_EQ(*c.r.crackFacePairs.Lookup(upper) / 10, 2);
    const int m = c.r.midNodes.GetMidNode(1, 2), mt = c.r.midNodes.GetMidNode(11, 12);
    ASSERT_TRUE(c.r.output.twins.Contains(m));
    EXPECT_EQ(c.r.output.twins.Lookup(m)->first, mt);
    EXPECT_EQ(c.r.output.twins.Lookup(mt)->first, m);
    EXPECT_TRUE(c.r.output.upperFaceNodes.Contains(m));
    EXPECT_TRUE(c.r.output.lowerFaceNodes.Contains(mt));
    // Three corners and three mid-side nodes of the one triangular crack face.
    EXPECT_EQ(c.r.output.upperFaceNodes.Count(), 6);

    // With symmetry the upper face is still recorded, but its partner is -1 and the new mid-side
    // nodes get no twin, even though the corners were given theirs.
    CrackPair s(true);
    ASSERT_EQ(s.r.crackFacePairs.Count(), 1);
    EXPECT_EQ(s.r.crackFacePairs.Begin().Value(), -1);
    EXPECT_FALSE(s.r.output.twins.Contains(s.r.midNodes.GetMidNode(1, 2)));
}

TEST(QuadraticCompletion, FacesOnBothSidesBelongToNoSetAndTemplateElementsCanBeDropped)
{
    CrackRegion3D r;
    r.isCrack = 1;
    // Flag 16 marks all three corners of the face z = 0, yet that face must end up neither paired
    // nor in the upper set.
    AddOutNode(r, 1, Vec3D(0, 0, 0), 16);
    AddOutNode(r, 2, Vec3D(1, 0, 0), 16);
    AddOutNode(r, 3, Vec3D(0, 1, 0), 16);
    AddOutNode(r, 4, Vec3D(0, 0, 1));
    AddOutElem(r, 5, {1, 2, 3, 4});
    AddOutElem(r, 6, {2, 1, 3, 4} );
    // The range leaves out its end: 5 up to 6 covers element 5 alone. With this output type,
    // completion removes that element from both the mesh and the node lists, and element 6 stays.
    r.output.templateElemFirst = 5;
    r.output.templateElemEnd = 6;
    r.templateParams.model_output_type = TemplateParams::WITHOUT_TEMPLATE;
    r.CompleteElements();
    EXPECT_EQ(r.crackFacePairs.Count(), 0);
    EXPECT_EQ(r.output.upperFaceNodes.Count(), 0);
    EXPECT_FALSE(r.output.elems.Contains(5));
    EXPECT_FALSE(r.elemNodeLists.Contains(5));
    EXPECT_TRUE(r.elemNodeLists.Contains(6));
}

}  // namespace
