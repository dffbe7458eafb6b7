// The editor's files against independent readings: the STL parsed here token by token, the flaw
// file read back by the flaw reader, front point files written by hand.
#include "gui/growth_plan/models/crack_edit_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/flaws/crack_surface_mesh_testing.hpp"
#include "testsupport/mutate.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

using Point = std::array<double, 3>;

struct Facet {
    Point normal;
    std::vector<Point> corners;
};

// A reader of ASCII STL written for this test alone: keywords and numbers by whitespace.
std::vector<Facet> ParseStl(const std::string& text, bool& wellFormed)
{
    std::istringstream in(text);
    std::vector<Facet> facets;
    std::string word;
    // wellFormed doubles as the loop condition: the first token that does not fit ends the parse.
    // The facets mean something only when it comes back true, so callers assert it before they
    // compare.
    wellFormed = static_cast<bool>(in >> word) && word == "solid";
    while (wellFormed && in >> word) {
        // The one exit that reports success; running out of words first falls through to the
        // failure below the loop.
        if (word == "endsolid") return facets;
        Facet facet;
        std::string normal;
        wellFormed = word == "facet" && (in >> normal) && normal == "normal" &&
                     (in >> facet.normal[0] >> facet.normal[1] >> facet.normal[2]);
        std::string outer, loop;
        wellFormed = wellFormed && (in >> outer >> loop) && outer == "outer" && loop == "loop";
        for (int k = 0; k < 3 && wellFormed; ++k) {
            Point p;
            wellFormed = (in >> word) && word == "vertex" && (in >> p[0] >> p[1] >> p[2]);
            facet.corners.push_back(p);
        }
        std::string endloop, endfacet;
        wellFormed = wellFormed && (in >> endloop >> endfacet) && endloop == "endloop" && endfacet == "endfacet";
        facets.push_back(facet);
    }
    wellFormed = false;  // no "endsolid"
    return facets;
}

// Starts a corner cycle at its smallest point without changing its sense, so two facets compare
// equal whichever corner comes first but not when one is reversed. (1,1,0), (0,1,0), (1,0,0)
// becomes (0,1,0), (1,0,0), (1,1,0).
std::vector<Point> Rotated(std::vector<Point> v)
{
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    return v;
}

// The unit square cut along the diagonal from vertex 2 to vertex 3. Both triangles run
// counterclockwise seen from +z, which is why the expected normals are (0,0,1).
std::unique_ptr<FlawGeometry> TwoTriangles()
{
    return CrackMeshTesting::FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {1, 1, 0}}},
                                      {{1, 2, 3}, {2, 4, 3}});
}

TEST(CrackEditFiles, StlOfTwoTrianglesReadsBackAsTwoUpwardFacetsWithTheirCorners)
{
    const auto flaw = TwoTriangles();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    std::ostringstream out;
    CrackEditFiles::WriteStl(mesh, out);
    const std::string text = out.str();
    // The format promises bare LF line ends; the checks after this one pin the exact first and
    // last lines and the blanks before some line ends.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(0, 6), "solid\n");
    EXPECT_EQ(text.substr(text.size() - 9), "endsolid\n");
    EXPECT_NE(text.find("\n    outer loop \n"), std::string::npos);
    EXPECT_NE(text.find("\n    endloop \n  endfacet \n"), std::string::npos);

    bool wellFormed = false;
    const std::vector<Facet> facets = ParseStl(text, wellFormed);
    ASSERT_TRUE(wellFormed) << text;
    ASSERT_EQ(facets.size(), 2u);
    std::vector<std::vector<Point>> got;
    for (const Facet& f : facets) {
        // Exact comparison is fair here: the cross product of the unit legs is (0,0,1) with length
        // 1, so no rounding enters.
        EXPECT_EQ(f.normal, (Point{0, 0, 1}));
        got.push_back(Rotated(f.corners));
    }
    std::vector<std::vector<Point>> want = {Rotated({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                            Rotated({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}})};
    // Both lists are sorted because the order of faces in the file is not what this test is about.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// Empties a real mesh through DeleteFace. The first remaining face is fetched anew each time,
// since a deletion changes the table that an iterator would be walking.
TEST(CrackEditFiles, EmptyMeshWritesSolidAndEndsolidOnly)
{
    auto flaw = TwoTriangles();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    while (mesh.faces.Count() > 0) mesh.DeleteFace(mesh.faces.Begin().Key(), true);
    std::ostringstream out;
    CrackEditFiles::WriteStl(mesh, out);
    EXPECT_EQ(out.str(), "solid\nendsolid\n");
}

// Corners on multiples of 3 put every control point of the flat patches on whole numbers, so the
// file's 15 digits carry them exactly.
std::unique_ptr<FlawGeometry> WholeSquare()
{
    // Two triangles that meet along the diagonal from vertex 1 to vertex 3, with vertex 3 lifted
    // so that they do not lie in one plane. The one front runs along the edge from 2 to 3.
    return CrackMeshTesting::FlatFlaw({{1, {0, 0, 0}}, {2, {3, 0, 0}}, {3, {3, 3, 3}}, {4, {0, 3, 0}}},
                                      {{1, 2, 3}, {1, 3, 4}}, {{2, 3}});
}

// Stricter than ==: it tells -0 from 0, so even a lost sign in the file would show.
bool SameBits(const Vec3D& a, const Vec3D& b) { return std::memcmp(&a, &b, sizeof(Vec3D)) == 0; }

TEST(CrackEditFiles, FlawFileRoundTripKeepsPatchesBitForBitAndFronts)
{
    const auto flaw = WholeSquare();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    std::ostringstream out;
    CrackEditFiles::WriteFlawFile(mesh, out);
    EXPECT_EQ(mesh.faces.Count(), 2);  // the mesh is only read

    std::istringstream in(out.str());
    String error;
    const std::unique_ptr<FlawGeometry> read = CrackEditFiles::ReadFlawFile(in, error);
    ASSERT_NE(read, nullptr) << error.CStr();
    CrackSurfaceMesh again(*read, nullptr);
    // Both surfaces pass through the same mesh conversion before they are compared, so a
    // difference comes from the file and not from the conversion.
    const std::unique_ptr<FlawGeometry> before = mesh.ToFlawGeometry();
    const std::unique_ptr<FlawGeometry> after = again.ToFlawGeometry();
    ASSERT_EQ(after->patches.Count(), before->patches.Count());
    for (int i = 0; i < before->patches.Count(); ++i) {
        const FlawGeometry::Patch& p = before->patches[i];
        // Patches are matched by their three vertex numbers, because the order in which they come
        // back is not assumed.
        const FlawGeometry::Patch* q = nullptr;
        for (const auto& c : after->patches)
            if (c.vertex0 == p.vertex0 && c.vertex1 == p.vertex1 && c.vertex2 == p.vertex2) q = &c;
        ASSERT_NE(q, nullptr) << "patch " << i;
        // A cubic triangular patch has ten control points.
        for (int k = 0; k < 10; ++k) EXPECT_TRUE(SameBits(p.surface.ControlPoint(k), q->surface.ControlPoint(k)));
    }
    ASSERT_EQ(after->fronts.Count(), 1);
    std::vector<int> front(after->fronts[0].begin(), after->fronts[0].end());
    // The test fixes which vertices form the front, not the direction in which they are listed.
    std::sort(front.begin(), front.end());
    EXPECT_EQ(front, (std::vector<int>{2, 3}));
}

TEST(CrackEditFiles, TruncatedFlawFilesAreRefusedWithAReasonAndNeverCrash)
{
    const auto flaw = WholeSquare();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    std::ostringstream out;
    CrackEditFiles::WriteFlawFile(mesh, out);
    int refused = 0;
    // A cut may leave a file that can still be read, for example when it falls near the end. So
    // the loop does not demand a refusal each time, only that a refusal comes with a reason.
    for (const KelTest::Mutation& cut : KelTest::Cuts(out.str())) {
        std::istringstream in(cut.text);
        String error;
        const auto read = CrackEditFiles::ReadFlawFile(in, error);
        if (!read) {
            ++refused;
            EXPECT_GT(error.Length(), 0) << cut.what;
        }
    }
    // Half the file is no flaw.
    std::istringstream half(out.str().substr(0, out.str().size() / 2));
    String error;
    EXPECT_EQ(CrackEditFiles::ReadFlawFile(half, error), nullptr);
    EXPECT_GT(error.Length(), 0);
    // Guards against a loop that passes because no cut was refused at all.
    EXPECT_GT(refused, 0);
}

TEST(CrackEditFiles, FrontFileNamesGoByTheLowerCasedExtension)
{
    // Only the last extension counts, so "e.frt.txt" is no front file, and a bare "frt" is a name
    // without an extension.
    const struct {
        const char* path;
        bool front;
    } cases[] = {{"a.frt", true},  {"dir/b.FRT", true},  {"c.Frt", true},   {"d.txt", false},
                 {"frt", false},   {"e.frt.txt", false}, {"f.frtx", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(CrackEditFiles::IsFrontFileName(c.path), c.front) << c.path;
}

// Two fronts with old, new and fitted points, as the system's growth step writes them.
const char* const kTwoFronts =
    "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n"
    "OLD_FRT_PTS: 0 3\n1 0 0\n1 1 0\n1 2 0\n"
    "NEW_FRT_PTS: 0 3\n1.4 0 0\n1.4 1 0\n1.4 2 0\n"
    "FIT_FRT_PTS: 0 3\n1.5 0 0\n1.5 1 0\n1.5 2 0\n"
    "OLD_FRT_PTS: 1 3\n0 0 0\n0 1 0\n0 2 0\n"
    "NEW_FRT_PTS: 1 3\n-0.4 0 0\n-0.4 1 0\n-0.4 2 0\n"
    "FIT_FRT_PTS: 1 3\n-0.5 0 0\n-0.5 1 0\n-0.5 2 0\n}\n";

TEST(CrackEditFiles, FrontFileGivesTheFittedPointsOfEachFront)
{
    std::istringstream in(kTwoFronts);
    CrackEditFiles::FrontTable table;
    ASSERT_TRUE(CrackEditFiles::ReadFrontPoints(in, true, table));
    ASSERT_EQ(table.Count(), 2);
    ASSERT_NE(table.Lookup(1), nullptr);
    // The file numbers its fronts 0 and 1; the table has them as 1 and 2.
    ASSERT_NE(table.Lookup(2), nullptr);
    ASSERT_EQ(table.Lookup(1)->Count(), 3);
    // The x of 1.5 identifies the fitted points, as the new ones of this front have 1.4. Both
    // expected values are exact in binary, so == is fine.
    EXPECT_EQ((*table.Lookup(1))[2], Vec3D(1.5, 2, 0));
    EXPECT_EQ((*table.Lookup(2))[0], Vec3D(-0.5, 0, 0));
}

TEST(CrackEditFiles, PlainListsNeedThreeValuesALine)
{
    const struct {
        const char* text;
        bool ok;
        int points;
    } cases[] = {
        {"1 2 3\n4 5 6\n", true, 2},
        {"1 2 3\r\n\n4 5 6", true, 2},     // CR LF, a blank line and no last line end
        {"", true, 0},                     // front 1 without points
        {"1 2 3\n4 5\n", false, 0},        // two values
        {"1 2 3 4\n", false, 0},           // four values
        {"x 2 3\n", true, 1},              // no number reads as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        CrackEditFiles::FrontTable table;
        // A leftover entry shows that the reader empties the table in either outcome: if it
        // survived, the count would be 2 after a success and 1 after a failure.
        table.Insert(7, List<Vec3D>());
        EXPECT_EQ(CrackEditFiles::ReadFrontPoints(in, false, table), c.ok);
        if (!c.ok) {
            EXPECT_EQ(table.Count(), 0);
            continue;
        }
        ASSERT_EQ(table.Count(), 1);
        ASSERT_NE(table.Lookup(1), nullptr);
        EXPECT_EQ(table.Lookup(1)->Count(), c.points);
    }
    // The table of cases checks counts only; this one checks the value that replaces the
    // unreadable word.
    std::istringstream in("x 2 3\n");
    CrackEditFiles::FrontTable table;
    ASSERT_TRUE(CrackEditFiles::ReadFrontPoints(in, false, table));
    EXPECT_EQ((*table.Lookup(1))[0], Vec3D(0, 2, 3));
}

}  // namespace
