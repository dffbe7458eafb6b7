// The editor's tools run through their protocol against a host that records what they ask for;
// results are checked by counts and closed forms of small hand-made surfaces.
#include "gui/growth_plan/models/crack_edit_tools.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui/growth_plan/models/crack_edit_display.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// Takes the place of the editor window so that no dialog opens. It counts begins and ends, keeps
// message boxes as strings, and answers the file and circle questions from fields that a test sets
// before it starts a tool.
class RecordingHost : public CrackEditHost {
public:
    void BeginTool(CrackEditHandler* tool, bool picking) override
    {
        active = tool;
        lastPicking = picking;
        ++begins;
    }
    void EndTool() override
    {
        ++ends;
        // The preview is cleared while the tool is still known. ClearPreview also drops the tool's
        // start value, so a tool must not answer this call with another EndTool; the tests that
        // expect exactly one end rely on that.
        if (active != nullptr) active->ClearPreview();
        active = nullptr;
    }
    void Inform(const String& title, const String& text) override
    {
        // Title and text are joined with " / ", so one string comparison checks both.
        boxes.emplace_back(std::string(title.CStr()) + " / " + text.CStr());
    }
    bool AskFrontFile(std::ifstream& in, String& path) override
    {
        // An empty name plays a cancelled file dialog: the stream stays closed and the path
        // untouched.
        if (frontFile.empty()) return false;
        in.open(frontFile, std::ios::binary);
        path = frontFile.c_str();
        return in.is_open();
    }
    bool AskCircle(double& radius, Vec3D& centre) override
    {
        // The values passed in are the tool's own proposal. They are saved before the answer
        // overwrites them, and before the cancel branch, so a test can read them either way.
        proposedRadius = radius;
        proposedCentre = centre;
        if (!circleAnswer) return false;
        radius = circleRadius;
        centre = circleCentre;
        return true;
    }
    KELView::Color Highlight(int which) const override { return highlights.colour[which]; }

    CrackHighlights highlights = CrackHighlights::FromSettings(KTools::Settings());
    CrackEditHandler* active = nullptr;
    bool lastPicking = false;
    int begins = 0;
    int ends = 0;
    std::vector<std::string> boxes;
    std::string frontFile;
    bool circleAnswer = true;
    double circleRadius = 0.5;
    Vec3D circleCentre;
    // Stays at -1 until AskCircle has been called.
    double proposedRadius = -1;
    Vec3D proposedCentre;
};

// A 2 x 2 grid of unit squares, vertices 1..9 row by row, each square split along its diagonal
// from its lower left: eight faces.
std::unique_ptr<FlawGeometry> Grid(double bump = 0.0)
{
    // The id is 1 + i + 3j, so i = 2, j = 1 gives vertex 6 at (2, 1). The bump lifts only vertex 5
    // in the middle; the eight outer vertices stay at z = 0.
    std::vector<std::pair<int, Vec3D>> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) points.push_back({1 + i + 3 * j, Vec3D(i, j, (i == 1 && j == 1) ? bump : 0.0)});
    std::vector<std::array<int, 3>> faces;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // With three vertices to a row, the square at i = 1, j = 1 gets a = 5, b = 6, c = 9, d
            // = 8 and the faces 5-6-9 and 5-9-8. Both turn counter-clockwise seen from +z.
            const int a = 1 + i + 3 * j, b = a + 1, c = a + 4, d = a + 3;
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    return CrackMeshTesting::FlatFlaw(points, faces);
}

// Builds a mesh and the full set of tools for one test. The tools receive the address of the
// surface pointer, not its value, so a tool can put another mesh in its place; tests must
// therefore read f.surface again after a run, and the destructor deletes whichever mesh is
// current.
struct Fixture {
    explicit Fixture(const FlawGeometry& flaw) : surface(new CrackSurfaceMesh(flaw, nullptr))
    {
        tools = MakeCrackEditTools(&host, &surface, &display, nullptr);
    }
    ~Fixture() { delete surface; }
    CrackEditHandler& Tool(int row) { return *tools[row]; }

    RecordingHost host;
    DisplayObject display;
    CrackSurfaceMesh* surface;
    // Declared last and so destroyed first of the members: host and display, whose addresses the
    // tools were given, still exist then. The surface has already been deleted in the destructor's
    // body.
    std::vector<std::unique_ptr<CrackEditHandler>> tools;
};

// The values are indices into Fixture::tools, so their order has to follow the order in which
// MakeCrackEditTools returns the tools. The test of the labels below pins that order.
enum Row { kAddFace, kDelFaces, kSplitEdges, kSplitFaces, kAddFront, kDelFront, kPull, kMerge, kExtend, kMap,
           kSmooth, kCoarsen, kTrim, kFlatten };

// Two states count as empty: a display that has no "edit" group, and a group that is there but
// holds none of the four kinds of geometry.
bool EditEmpty(const DisplayObject& display)
{
    const DisplayObject::Group* edit = display.Groups().Lookup("edit");
    return edit == nullptr || (!edit->triangles && !edit->transTriangles && !edit->vectors && !edit->markers);
}

// A vertical ray through (x, y).
void PickAt(CrackEditHandler& tool, double x, double y) { tool.Pick(Vec3D(x, y, 5), Vec3D(x, y, -5)); }

TEST(CrackEditTools, RowsComeInTheEditorsOrderWithTheirTexts)
{
    const auto flaw = Grid();
    Fixture f(*flaw);
    const char* labels[] = {"Add face ",     "Delete faces ", "Split edges ", "Split faces ", "Add front ",
                            "Delete front ", "Pull boundary ", "Duplicates ", "Extend ",     "Map Crack ",
                            "Smooth ",       "Coarsen ",      "Trim and fill ", "Flatten "};
    // This has to stop the test on failure, because the loop below indexes fourteen tools without
    // a check of its own.
    ASSERT_EQ(f.tools.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_STREQ(f.Tool(i).label.CStr(), labels[i]);
        EXPECT_TRUE(f.Tool(i).startEnabled);
        EXPECT_FALSE(f.Tool(i).applyEnabled);
    }
    EXPECT_STREQ(f.Tool(kMerge).startText.CStr(), "Show");
    EXPECT_STREQ(f.Tool(kFlatten).applyText.CStr(), "Do Flatten");
    EXPECT_STREQ(f.Tool(kAddFace).tip.CStr(), "Add face by selecting two points");
}

TEST(CrackEditTools, DeletingTwoOfEightFacesRemovesExactlyTheVerticesNoFaceUses)
{
    const auto flaw = Grid();
    Fixture f(*flaw);
    CrackEditHandler& del = f.Tool(kDelFaces);
    // Setting the start value stands for pressing the start button. The tool answers by calling
    // BeginTool on the host, here with picking switched on; picks follow, and setting the apply
    // value carries out the edit.
    del.startState.Set(true);
    EXPECT_EQ(f.host.active, &del);
    EXPECT_TRUE(f.host.lastPicking);
    // The two faces of the lower left square: below and above its diagonal 1-5.
    PickAt(del, 0.7, 0.2);
    PickAt(del, 0.2, 0.7);
    PickAt(del, 0.2, 0.7);  // again: out of the selection
    PickAt(del, 5.0, 5.0);  // nothing hit: unchanged
    // Two faces picked, one toggled out again and one miss leave a single face selected.
    EXPECT_EQ(static_cast<const ListPickHandler&>(del).selection.Count(), 1);
    // A third pick of the same face puts it back, so the run deletes two faces and 8 - 2 = 6
    // remain.
    PickAt(del, 0.2, 0.7);
    EXPECT_TRUE(del.applyEnabled);
    ASSERT_FALSE(EditEmpty(f.display));
    del.applyState.Set(true);

    CrackSurfaceMesh& mesh = *f.surface;
    EXPECT_EQ(mesh.faces.Count(), 6);
    std::set<int> used;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) {
        int v[3];
        mesh.FaceVertices(it.Value(), v);
        used.insert(v, v + 3);
    }
    std::set<int> kept;
    for (auto it = mesh.vertices.Begin(); it.Valid(); it.Next()) kept.insert(it.Key());
    // Comparing whole sets catches both mistakes: a vertex left behind without a face, and a
    // vertex removed although a face still uses it.
    EXPECT_EQ(kept, used);
    // Vertex 1 belonged to the two deleted faces alone. Vertices 2, 4 and 5 are also corners of
    // neighbouring squares and stay, hence 9 - 1 = 8.
    EXPECT_EQ(kept.count(1), 0u);
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_EQ(f.host.ends, 1);
    EXPECT_TRUE(EditEmpty(f.display)) << "the preview went with the run";
    // Both values fall back to false when the run ends, as the start value must before Set(true)
    // can mean a new run.
    EXPECT_FALSE(del.startState.value);
    EXPECT_FALSE(del.applyState.value);
}

TEST(CrackEditTools, SplittingOneFaceAddsTwoFacesAndAVertexAtItsCentre)
{
    const auto flaw = Grid();
    Fixture f(*flaw);
    CrackEditHandler& split = f.Tool(kSplitFaces);
    split.startState.Set(true);
    PickAt(split, 1.7, 1.2);  // face 5-6-9 of the upper right square... below its diagonal 5-9
    const int before = f.surface->faces.Count();
    const int vertices = f.surface->vertices.Count();
    // Read before the split, since the new vertex is recognised below by having become the highest
    // id.
    const int maxVertex = f.surface->maxVertexId;
    split.applyState.Set(true);
    // Three faces round the new vertex take the place of one, a gain of two.
    EXPECT_EQ(f.surface->faces.Count(), before + 2);
    EXPECT_EQ(f.surface->vertices.Count(), vertices + 1);
    ASSERT_GT(f.surface->maxVertexId, maxVertex);
    const Vec3D centre = f.surface->VertexPosition(f.surface->maxVertexId);
    // The face's centre is its patch point at (u, v) = (0.333333, 0.333333): on the flat face
    // 5 (1, 1) at (0, 1), 6 (2, 1) at (0, 0), 9 (2, 2) at (1, 0) that is u 9 + v 5 + (1 - u - v) 6.
    const double u = 0.333333, w = 1.0 - 2.0 * u;
    // With u = 0.333333 and w = 0.333334 the expected point is (1.666667, 1.333333). The true
    // centroid (5/3, 4/3) lies about 3e-7 away in each coordinate, far outside the tolerance of
    // 1e-12, so 1/3 cannot be substituted for the rounded parameter here.
    EXPECT_NEAR(centre.x, u * 2 + u * 1 + w * 2, 1e-12);
    EXPECT_NEAR(centre.y, u * 2 + u * 1 + w * 1, 1e-12);
    EXPECT_NEAR(centre.z, 0.0, 1e-12);
}

TEST(CrackEditTools, ReleasingTheStartValueEndsTheRunOnceAndLeavesTheSurface)
{
    const auto flaw = Grid();
    Fixture f(*flaw);
    CrackEditHandler& del = f.Tool(kDelFaces);
    del.startState.Set(true);
    PickAt(del, 0.7, 0.2);
    del.startState.Set(false);  // the user releases "Pick Face"
    // Ending the run makes the host call ClearPreview, which works on the start value once more. A
    // count of one shows that this round trip does not end the run a second time.
    EXPECT_EQ(f.host.ends, 1);
    EXPECT_EQ(f.surface->faces.Count(), 8);
    // ClearPreview alone never ends the run again.
    del.startState.Set(true);
    // Called directly, without the host's EndTool: the start value must drop while the count of
    // ends stays where the first run left it.
    del.ClearPreview();
    EXPECT_EQ(f.host.ends, 1);
    EXPECT_FALSE(del.startState.value);
}

TEST(CrackEditTools, NothingToDoIsReportedAndTheRunEnds)
{
    const auto flaw = Grid();
    const struct {
        Row row;
        const char* box;
    } cases[] = {
        {kSmooth, "Nothing to do! / No smoothing to be done!"},
        {kMerge, "No Duplicates Points / No duplicate points found!"},
        {kTrim, "Nothing to do! / No trimming or filling to be done!"},  // no model boundary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Each case gets its own fixture, so the counts of boxes and ends start from zero.
        Fixture f(*flaw);
        CrackSurfaceMesh* before = f.surface;
        f.Tool(c.row).startState.Set(true);
        ASSERT_EQ(f.host.boxes.size(), 1u);
        EXPECT_EQ(f.host.boxes[0], c.box);
        EXPECT_EQ(f.host.ends, 1);
        // Equal pointers show that no other mesh was put in place; this does not look at the
        // mesh's contents.
        EXPECT_EQ(f.surface, before);
        EXPECT_FALSE(f.Tool(c.row).startState.value);
    }
}

TEST(CrackEditTools, SmoothingMovesTheRaisedCentreIntoThePlane)
{
    const auto flaw = Grid(0.6);
    Fixture f(*flaw);
    CrackEditHandler& smooth = f.Tool(kSmooth);
    smooth.startState.Set(true);
    ASSERT_TRUE(f.host.boxes.empty());
    EXPECT_TRUE(smooth.applyEnabled);
    // A tolerance of zero demands the exact height: starting the tool may not move the real vertex
    // at all, only applying may.
    EXPECT_NEAR(f.surface->VertexPosition(5).z, 0.6, 0.0) << "the preview is a copy";
    smooth.applyState.Set(true);
    // The centre's neighbours all lie in z = 0: one Laplacian pass takes it there.
    EXPECT_NEAR(f.surface->VertexPosition(5).z, 0.0, 1e-12);
}

TEST(CrackEditTools, FlattenWithStretchZeroPutsEveryVertexOnOnePlane)
{
    const auto flaw = Grid(0.8);
    Fixture f(*flaw);
    auto& flatten = static_cast<FlattenHandler&>(f.Tool(kFlatten));
    flatten.stretch.Set(0.0);  // while idle: no preview
    EXPECT_EQ(flatten.preview, nullptr);
    flatten.startState.Set(true);
    ASSERT_NE(flatten.preview, nullptr);
    flatten.applyState.Set(true);
    const CrackSurfaceMesh& mesh = *f.surface;
    // The plane is taken from three corners of the result, not assumed to be z = 0, so the test
    // leaves open which plane the tool flattens onto. The normal is scaled to unit length, which
    // makes each dot product a distance.
    const Vec3D a = mesh.VertexPosition(1), b = mesh.VertexPosition(3), c = mesh.VertexPosition(7);
    Vec3D n = (b - a).Cross(c - a);
    n = n * (1.0 / n.Length());
    for (auto it = mesh.vertices.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR((it.Value() - a).Dot(n), 0.0, 1e-12) << "vertex " << it.Key();
}

TEST(CrackEditTools, MapCrackPutsEveryBoundaryVertexOnTheCircle)
{
    const auto flaw = FlawTesting::Ellipse(2, 1);
    Fixture f(*flaw);
    f.host.circleRadius = 0.5;
    f.host.circleCentre = Vec3D(0.1, 0.05, 0.0);
    CrackEditHandler& map = f.Tool(kMap);
    map.startState.Set(true);
    // The proposal is checked apart from the answer: the tool offers its default radius, and the
    // host then replies with 0.5.
    EXPECT_EQ(f.host.proposedRadius, MapCrackHandler::kDefaultRadius);
    ASSERT_TRUE(map.applyEnabled);
    map.applyState.Set(true);
    CrackSurfaceMesh& mesh = *f.surface;
    const KTools::Dict<int, bool> boundary = mesh.BoundaryVertices();
    // Guards the loop below, which would pass without checking anything if the boundary were
    // empty.
    ASSERT_GT(boundary.Count(), 3);
    for (auto it = boundary.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR((mesh.VertexPosition(it.Key()) - f.host.circleCentre).Length(), 0.5, 1e-9 * 0.5);
}

TEST(CrackEditTools, CancelledCircleDialogEndsTheRunWithTheSurfaceUnchanged)
{
    const auto flaw = FlawTesting::Ellipse(2, 1);
    Fixture f(*flaw);
    f.host.circleAnswer = false;
    CrackSurfaceMesh* before = f.surface;
    f.Tool(kMap).startState.Set(true);
    // The cancelled dialog ends the run from within the start itself; the apply value is never
    // set.
    EXPECT_EQ(f.host.ends, 1);
    EXPECT_EQ(f.surface, before);
    EXPECT_EQ(f.host.proposedCentre, Vec3D(0, 0, 0)) << "no anchor points";
}

// A 1 x 2 strip with one front along x = 1 (2, 3, 5) and one along x = 0 (1, 4, 6).
std::unique_ptr<FlawGeometry> TwoFrontStrip()
{
    // The last list holds the fronts as runs of vertices. With both long sides taken, the short
    // edges 1-2 and 5-6 are the only boundary edges on no front.
    return CrackMeshTesting::FlatFlaw(
        {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}, {5, {1, 2, 0}}, {6, {0, 2, 0}}},
        {{1, 2, 3}, {1, 3, 4}, {4, 3, 5}, {4, 5, 6}}, {{2, 3, 5}, {1, 4, 6}});
}

// Two fronts with three lists of three points each. The OLD points lie on the strip's own fronts,
// the NEW points 0.4 and the FIT points 0.5 outside them, so the positions of the new vertices
// tell which list the tool has used.
const char* const kTwoFronts =
    "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n"
    "OLD_FRT_PTS: 0 3\n1 0 0\n1 1 0\n1 2 0\n"
    "NEW_FRT_PTS: 0 3\n1.4 0 0\n1.4 1 0\n1.4 2 0\n"
    "FIT_FRT_PTS: 0 3\n1.5 0 0\n1.5 1 0\n1.5 2 0\n"
    "OLD_FRT_PTS: 1 3\n0 0 0\n0 1 0\n0 2 0\n"
    "NEW_FRT_PTS: 1 3\n-0.4 0 0\n-0.4 1 0\n-0.4 2 0\n"
    "FIT_FRT_PTS: 1 3\n-0.5 0 0\n-0.5 1 0\n-0.5 2 0\n}\n";

// The process id in the name keeps test processes that run at the same time apart. The caller
// removes the file.
std::string WriteTemp(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("crack_edit_tools_" + std::to_string(::getpid()) + "_" + name);
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // on disk before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Collects the vertices whose id is firstNew or higher. The set sorts them by x, then y, then z,
// so the order in which the tool numbered them does not matter; vertices at identical positions
// count once.
std::set<std::vector<double>> NewVertexPositions(const CrackSurfaceMesh& mesh, int firstNew)
{
    std::set<std::vector<double>> out;
    for (auto it = mesh.vertices.Begin(); it.Valid(); it.Next())
        if (it.Key() >= firstNew) out.insert({it.Value().x, it.Value().y, it.Value().z});
    return out;
}

TEST(CrackEditTools, ExtendingFromAFrontFileUsesItsFittedPointsWhateverTheExtensionsCase)
{
    const auto flaw = TwoFrontStrip();
    const std::set<std::vector<double>> fitted = {{1.5, 0, 0},  {1.5, 1, 0},  {1.5, 2, 0},
                                                  {-0.5, 0, 0}, {-0.5, 1, 0}, {-0.5, 2, 0}};
    for (const char* name : {"fronts.frt", "fronts.FRT"}) {
        SCOPED_TRACE(name);
        Fixture f(*flaw);
        f.host.frontFile = WriteTemp(name, kTwoFronts);
        // Has to be read before the run, as it separates the strip's own six vertices from the
        // added ones.
        const int firstNew = f.surface->maxVertexId + 1;
        const int faces = f.surface->faces.Count();
        CrackEditHandler& extend = f.Tool(kExtend);
        extend.startState.Set(true);
        EXPECT_TRUE(f.host.boxes.empty());
        ASSERT_TRUE(extend.applyEnabled);
        extend.applyState.Set(true);
        std::filesystem::remove(f.host.frontFile);
        const std::set<std::vector<double>> got = NewVertexPositions(*f.surface, firstNew);
        // The loop below advances both sets in step and would run past the end of a shorter one,
        // so a difference in size stops the test.
        ASSERT_EQ(got.size(), fitted.size());
        auto g = got.begin();
        for (const auto& want : fitted) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR((*g)[k], want[k], 1e-12);
            ++g;
        }
        EXPECT_GT(f.surface->faces.Count(), faces);
    }
}

TEST(CrackEditTools, APlainListWithATwoValueLineIsRefusedAndTheSurfaceStays)
{
    const auto flaw = TwoFrontStrip();
    Fixture f(*flaw);
    f.host.frontFile = WriteTemp("points.txt", "1.5 0 0\n1.5 1\n");
    CrackSurfaceMesh* before = f.surface;
    f.Tool(kExtend).startState.Set(true);
    std::filesystem::remove(f.host.frontFile);
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0], "No Front Advance / Invalid front point file!");
    EXPECT_EQ(f.host.ends, 1);
    EXPECT_EQ(f.surface, before);
    EXPECT_EQ(f.surface->faces.Count(), 4);
    // The first line of the file is a complete point, yet nothing of it is left in the tool after
    // the refusal.
    EXPECT_EQ(static_cast<AdvanceHandler&>(f.Tool(kExtend)).fronts.Count(), 0);
}

TEST(CrackEditTools, DeleteFrontTakesThePickedEdgeOffItsFrontOnly)
{
    const auto flaw = TwoFrontStrip();
    Fixture f(*flaw);
    CrackEditHandler& del = f.Tool(kDelFront);
    del.startState.Set(true);
    PickAt(del, 1.0, 0.5);  // edge 2-3
    ASSERT_EQ(static_cast<ListPickHandler&>(del).selection.Count(), 1);
    del.applyState.Set(true);
    const int e23 = f.surface->EdgeIdFor(2, 3);
    const int e35 = f.surface->EdgeIdFor(3, 5);
    // A negative front marks an edge that lies on no front. Edge 3-5 belonged to the same front as
    // 2-3 and must keep a valid index.
    EXPECT_LT(f.surface->edges.Lookup(e23)->front, 0);
    EXPECT_GE(f.surface->edges.Lookup(e35)->front, 0);
}

TEST(CrackEditTools, AddFrontWalksAlongTheBoundaryFromAFrontEnd)
{
    const auto flaw = TwoFrontStrip();
    Fixture f(*flaw);
    // Leave one front: 2-3-5 along x = 1; its ends meet boundary edges 1-2 and 5-6.
    for (int e : {f.surface->EdgeIdFor(1, 4), f.surface->EdgeIdFor(4, 6)}) f.surface->ClearFrontEdge(e);
    auto& add = static_cast<AddFrontHandler&>(f.Tool(kAddFront));
    add.startState.Set(true);
    // One candidate for each end of the remaining front: 1-2 at vertex 2 and 5-6 at vertex 5.
    ASSERT_EQ(add.candidates.Count(), 2);
    // A ray along the line x = 0.5, y = 0 picks edge 1-2; the next offer beyond vertex 1 is 1-4.
    add.Pick(Vec3D(0.5, 0.0, 5.0), Vec3D(0.5, 0.0, -5.0));
    ASSERT_EQ(add.chosen.Count(), 1);
    EXPECT_EQ(add.chosen[0].first, f.surface->EdgeIdFor(1, 2));
    // The list is searched as a whole, so the test does not depend on the order of the offers.
    bool offers14 = false;
    for (const auto& c : add.candidates) offers14 = offers14 || c.edge == f.surface->EdgeIdFor(1, 4);
    EXPECT_TRUE(offers14);
    add.applyState.Set(true);
    EXPECT_GE(f.surface->edges.Lookup(f.surface->EdgeIdFor(1, 2))->front, 0);
}

TEST(CrackEditTools, AddFaceFindsNoValidFaceAtACornerOfALoneTriangle)
{
    const auto flaw = CrackMeshTesting::OneFaceFlaw();
    Fixture f(*flaw);
    auto& add = static_cast<AddFacesHandler&>(f.Tool(kAddFace));
    add.startState.Set(true);
    // Drops anything reported at the start, so that the count below covers the pick alone.
    f.host.boxes.clear();
    PickAt(add, 0.0, 0.0);
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0], "No valid faces / No valid faces can be formed with this point!");
    // The refused pick does not advance the tool.
    EXPECT_EQ(add.step, 0);
    EXPECT_FALSE(add.applyEnabled);
}

// An L of three unit squares (the upper right one of a 2 x 2 block missing), each split along
// its lower-left to upper-right diagonal: the notch at vertex 5 (1, 1) is closed from vertex 6.
TEST(CrackEditTools, AddFaceClosesANotchWithAFaceFacingLikeItsNeighbours)
{
    const auto flaw = CrackMeshTesting::FlatFlaw(
        {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {0, 1, 0}}, {5, {1, 1, 0}}, {6, {2, 1, 0}},
         {7, {0, 2, 0}}, {8, {1, 2, 0}}},
        {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}});
    Fixture f(*flaw);
    auto& add = static_cast<AddFacesHandler&>(f.Tool(kAddFace));
    add.startState.Set(true);
    PickAt(add, 2.0, 1.0);  // vertex 6
    ASSERT_TRUE(f.host.boxes.empty());
    EXPECT_EQ(add.P, 6);
    // The tool may settle on a face after one point or ask for a second, and the test accepts
    // both. The pick lies on vertex 8 itself, two units from vertex 2, so it closes the notch and
    // not another corner.
    if (add.step == 1) PickAt(add, 1.0, 2.0);  // nearer vertex 8 than vertex 2
    ASSERT_EQ(add.step, 2);
    EXPECT_FALSE(add.startEnabled);
    EXPECT_TRUE(add.applyEnabled);
    // Compared as a set because the two corners beside P may come in either order.
    EXPECT_EQ(std::set<int>({add.P, add.X, add.Y}), std::set<int>({5, 6, 8}));
    add.applyState.Set(true);
    EXPECT_EQ(f.surface->faces.Count(), 7);
    const CrackSurfaceMesh::Face* added = f.surface->faces.Lookup(add.added);
    ASSERT_NE(added, nullptr);
    int v[3];
    f.surface->FaceVertices(*added, v);
    EXPECT_EQ(std::set<int>(v, v + 3), std::set<int>({5, 6, 8}));
    // Its corners turn counter-clockwise seen from +z, as every face of the L does.
    const Vec3D a = f.surface->VertexPosition(v[0]), b = f.surface->VertexPosition(v[1]),
                c = f.surface->VertexPosition(v[2]);
    // For 5-6-8 the product is (1, 0) x (0, 1) = 1, and starting at another corner does not change
    // it. The reverse order 5-8-6 would give -1.
    EXPECT_GT((b - a).Cross(c - a).z, 0.0);
}

// Two triangles of the unit square that meet along the diagonal through copies of its end points:
// merging makes the square watertight, four boundary edges round one interior diagonal.
TEST(CrackEditTools, MergingDuplicatesJoinsTheTwoHalvesOfASquare)
{
    const auto flaw = CrackMeshTesting::FlatFlaw(
        {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {1, 1, 0}}, {5, {1, 0, 0}}, {6, {0, 1, 0}}},
        {{1, 2, 3}, {5, 4, 6}});
    Fixture f(*flaw);
    auto& merge = static_cast<MergePtsHandler&>(f.Tool(kMerge));
    // The halves share no vertex ids yet, so all 3 + 3 edges are boundary edges.
    EXPECT_EQ(f.surface->BoundaryEdges().Count(), 6);
    merge.startState.Set(true);
    ASSERT_TRUE(f.host.boxes.empty());
    // The coinciding pairs are 2 with 5 and 3 with 6; merging them leaves 6 - 2 = 4 vertices.
    ASSERT_EQ(merge.pairs.Count(), 2);
    EXPECT_TRUE(merge.applyEnabled);
    merge.applyState.Set(true);
    // The table of faces by vertex has to shrink along with the vertices, without entries for
    // merged ids.
    EXPECT_EQ(f.surface->vertexFaces.Count(), 4);
    EXPECT_EQ(f.surface->vertices.Count(), 4);
    EXPECT_EQ(f.surface->VertexPosition(4), Vec3D(1, 1, 0)) << "the far corner keeps its position";
    EXPECT_EQ(f.surface->faces.Count(), 2);
    EXPECT_EQ(f.surface->BoundaryEdges().Count(), 4);
    // Four sides and one shared diagonal; a diagonal still stored twice would give six.
    EXPECT_EQ(f.surface->edges.Count(), 5);
}

}  // namespace
