// Mesh model opening and results reading through a stand-in ABAQUS wrapper that reads small
// decks with the ABAQUS model reader; the real wrapper's acceptance runs in core/wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/records/crack_growth_testing.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// What the stand-in wrapper's result and contour-integral readers do.
std::function<std::unique_ptr<KTools::FemResults>()> g_response;
// Makes the contour-integral reader throw. Global because the wrapper is created inside the core,
// out of the test's reach; the Fixture constructor resets it.
bool g_ciThrows = false;
int g_modalThrows = 0;  ///< the modal reader throws: 1 an error, 2 the user's cancel

// Models are really parsed, from small decks; results are not. The result readers ignore their
// file's content and do what the globals above say, so a test can steer success, failure and
// cancel without a results file.
class DeckWrapper : public KelTest::NullCodeWrapper {
public:
    explicit DeckWrapper(int type) : NullCodeWrapper(type) {}
    FemModelPtr ReadModelWithExtras(const String& file, std::istream&, const List<KTools::FileName>*, int mode,
                                    int checks) override
    {
        auto model = std::make_unique<FemModel>();
        // A deck that the reader rejects becomes a null model, which is how this wrapper reports
        // failure without throwing.
        if (!ReadAbaqusModel(*model, file, mode, checks, false)) return nullptr;
        return model;
    }
    FemResultsPtr ReadResponse(const String&, FemModel*, int* flags, KELCore*, bool) override
    {
        *flags |= KELCore::kStateDisplacements;
        // Runs after the displacement bit was set, so a response that throws leaves a bit claiming
        // results that never came. The core has to clear it, and the failure tests rely on this
        // order.
        return g_response();
    }
    FemResultsPtr ReadModalResponse(const String&, const String&, FemModel*, int* flags, KELCore*, bool) override
    {
        *flags |= KELCore::kStateDisplacements;
        // A standard exception, not one of the program's own types, to show what the core does
        // with a foreign error.
        if (g_modalThrows == 1) throw std::runtime_error("unreadable");
        if (g_modalThrows == 2) throw KTools::WorkCancelled();
        return nullptr;
    }
    void ReadCIData(const String&, FemModel*, KELCore*, List<KTools::Vec3D>& points, List<List<double>>& values,
                    bool) override
    {
        // Throws before anything is appended. Otherwise it gives two points with three values
        // each, which the core logs as 2 nodes and 3 contour rings.
        if (g_ciThrows) throw std::runtime_error("unreadable");
        points.Append(KTools::Vec3D(1, 2, 3));
        points.Append(KTools::Vec3D(4, 5, 6));
        values.Append(List<double>{1.0, 2.0, 3.0});
        values.Append(List<double>{4.0, 5.0, 6.0});
    }
};

// Creates a wrapper for ABAQUS only. The null for other types gives the tests their way into the
// branches where the core finds no wrapper.
std::unique_ptr<KCore::CodeWrapper> MakeDeckWrapper(int type)
{
    if (type != KCore::kModelAbaqus) return nullptr;
    return std::make_unique<DeckWrapper>(type);
}

// One 8-node brick, 1 x 1 x 1, with the material block given.
std::string BrickDeck(const std::string& material, const std::string& extraElement = "")
{
    // The extra text goes between the elements and the material, so it may open its own *NODE or
    // *ELEMENT block and its sets are known before a section in the material text names them.
    return "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
           "8, 0, 1, 1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n" +
           extraElement + material;
}

// Besides the elastic constants this assigns the material to EALL. Extra elements put into that
// set get the same steel.
const char* kSteel = "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000.0, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

struct Fixture {
    std::string dir = KelTest::TempDir("mesh_open");
    KELCore core;
    Fixture()
    {
        // The factory belongs to the class, not to this core, so it also serves other cores made
        // while the fixture lives. The destructor removes it again.
        KCore::CodeWrapper::SetFactory(&MakeDeckWrapper);
        // By default reading results succeeds with an empty results object, which is enough for
        // the tests that only ask whether results are there.
        g_response = [] { return std::make_unique<KTools::FemResults>(); };
        g_ciThrows = false;
        g_modalThrows = 0;
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    String File(const std::string& name, const std::string& text) const
    {
        const std::string path = dir + "/" + name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned. Binary mode keeps line ends as given, which the case with
        // CR LF needs.
        std::ofstream(path, std::ios::binary) << text;
        return path.c_str();
    }
    void Open(const String& file, const List<int>& retained = {}, const String& retainedFile = "",
              bool retainOldFronts = false)
    {
        // The fixed arguments mean no global file, no extra files, no global model, the cut
        // surface retained and no surface reconstruction. Tests that need one of these call
        // OpenMeshModel themselves.
        core.OpenMeshModel(KCore::kModelAbaqus, file, "", {}, retained, retainedFile, retainOldFronts, nullptr,
                           nullptr, true, false, false);
    }
    // Starts recording and returns the stream for reading. The core owns the stream, so the
    // pointer is good only while the core keeps its session record. Commands run before this call
    // are not in the text.
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;
        // With the recorder's directory set to the fixture's, files in it are recorded by their
        // bare names, so the expected texts need no temporary path.
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
        return out;
    }
};

// Returns the code of a program exception, or 0 if nothing was thrown. Other exception types are
// not caught and fail the test, so a comparison with a code also checks the kind of error.
int CodeOf(const std::function<void()>& f, String* detail = nullptr)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        if (detail != nullptr) *detail = e.Message();
        return e.Code();
    }
    return 0;
}

// The open has to fill two separate models: the current one, which later work changes, and the
// original one, which RestoreOriginalModel copies back.
TEST(OpenMeshModel, ReadsTheMeshAsCurrentAndOriginalModelWithMeshBitOnly)
{
    Fixture f;
    const String deck = f.File("brick.inp", BrickDeck(kSteel));
    f.Open(deck);
    ASSERT_TRUE(f.core.CurrentModel());
    ASSERT_TRUE(f.core.OrigModel());
    // The linear brick comes up quadratic for the crack work: 8 corners and 12 mid-side nodes.
    EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), 20);
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 1);
    EXPECT_EQ(f.core.OrigModel()->nodes.Count(), 20);
    EXPECT_NE(f.core.CurrentModel(), f.core.OrigModel());
    // Compared as a whole rather than by mask, so a leftover result, flaw or front bit would show.
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_EQ(f.core.ModelType(), KCore::kModelAbaqus);
    EXPECT_EQ(f.core.OrigModelType(), KCore::kModelAbaqus);
    // The model name is the file name without directory and extension, while the original model
    // name keeps the full path.
    EXPECT_EQ(std::string(f.core.ModelName().CStr()), "brick");
    EXPECT_EQ(f.core.OrigModelName(), deck);
    ASSERT_TRUE(f.core.StoredFrontIds());
    EXPECT_FALSE(f.core.CurrentFlaw());
    ASSERT_TRUE(f.core.StaticMeta());
    EXPECT_EQ(f.core.StaticMeta()->analType, KCore::kModelAbaqus);
    EXPECT_TRUE(f.core.OrigModelQueries());
}

// The last but one argument asks for the reconstruction; the fixture's Open leaves it off.
TEST(OpenMeshModel, BuildsTheSurfaceReconstructionWhenAsked)
{
    Fixture f;
    const String deck = f.File("brick.inp", BrickDeck(kSteel));
    f.core.OpenMeshModel(KCore::kModelAbaqus, deck, "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    ASSERT_TRUE(f.core.ModelRecon());
    EXPECT_GT(f.core.ModelRecon()->patches.Count(), 0);
}

// An n x n x n block of unit C3D8 bricks with node ids 1 + stride (i + (n+1) (j + (n+1) k)).
std::string BrickBlockDeck(int n, int stride)
{
    const int m = n + 1;
    // For n = 1 and stride 1 this gives the ids 1 to 8, with the far corner at 1 + (1 + 2 (1 + 2))
    // = 8. A stride of 1000 turns them into 1, 1001 up to 7001, so code that takes ids for dense
    // indexes would go wrong.
    auto node = [m, stride](int i, int j, int k) { return 1 + stride * (i + m * (j + m * k)); };
    std::ostringstream deck;
    deck << "*NODE\n";
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) deck << node(i, j, k) << ", " << i << ", " << j << ", " << k << "\n";
    deck << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    int id = 1;
    // The corners are listed as in BrickDeck: once around the lower face, then the four above them
    // in the same order. Another order would turn the brick inside out or twist it.
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                deck << id++ << ", " << node(i, j, k) << ", " << node(i + 1, j, k) << ", " << node(i + 1, j + 1, k)
                     << ", " << node(i, j + 1, k) << ", " << node(i, j, k + 1) << ", " << node(i + 1, j, k + 1)
                     << ", " << node(i + 1, j + 1, k + 1) << ", " << node(i, j + 1, k + 1) << "\n";
    deck << kSteel;
    return deck.str();
}

// The open of a brick block against what the block itself dictates: the model comes up
// quadratic, the point queries' boundary holds the 6 n^2 outer quadrilaterals, and the surface
// reconstruction finds the cube: 6 flat faces of n^2 quadrilaterals (2 n^2 triangles) each, 12
// straight edges of n mesh edges each and 8 corner vertices. Node ids dense and spread apart.
TEST(OpenMeshModel, ABrickBlockOpensAsACubeOfSixFacesTwelveEdgesEightVertices)
{
    struct Case {
        int n;
        int stride;
    };
    // n = 1 is the smallest block, without inner nodes; 3 and 4 have inner nodes and faces that
    // must not reach the boundary. The stride of 1000 repeats n = 3 with sparse ids, and the same
    // counts must come out.
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{4, 1}, Case{3, 1000}}) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + ", stride = " + std::to_string(c.stride));
        Fixture f;
        const String deck = f.File("block.inp", BrickBlockDeck(c.n, c.stride));
        f.core.OpenMeshModel(KCore::kModelAbaqus, deck, "", {}, {}, "", false, nullptr, nullptr, true, true, false);
        const int n = c.n;
        const int m = n + 1;
        ASSERT_TRUE(f.core.CurrentModel());
        EXPECT_EQ(f.core.CurrentModel()->elems.Count(), n * n * n);
        // Corners, then one mid-side node per mesh edge: 3 n (n+1)^2 edges.
        EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), m * m * m + 3 * n * m * m);

        ASSERT_TRUE(f.core.OrigModelQueries());
        const FemModel& boundary = f.core.OrigModelQueries()->BoundaryModel();
        // For n = 3 the boundary has 54 quadrilaterals, 56 corners and 108 edges, thus 164 nodes.
        // A larger count would mean that faces between two bricks were kept.
        EXPECT_EQ(boundary.elems.Count(), 6 * n * n);
        for (auto it = boundary.elems.Begin(); it.Valid(); it.Next())
            EXPECT_EQ(it.Value().type, FemModel::kSurfQuad8) << it.Key();
        // Surface corners V = F + 2 (Euler, V - E + F = 2 with E = 2 F) and one mid-side node per edge.
        EXPECT_EQ(boundary.nodes.Count(), (6 * n * n + 2) + 12 * n * n);

        ASSERT_TRUE(f.core.ModelRecon());
        ASSERT_TRUE(f.core.ModelRecon()->topo);
        const TopoRecon3D& topo = *f.core.ModelRecon()->topo;
        ASSERT_EQ(topo.face_groups.Count(), 6);
        // Collects which side of the cube each face group lies on. The groups may come in any
        // order, so only the set of sides is checked in the end.
        List<int> planes;  // 2 axis + (0 low side, 1 high side), once per face
        for (const auto& group : topo.face_groups) {
            EXPECT_EQ(group->Count(), 2 * n * n);
            // Every facet vertex of the face lies on one side of the cube: side 2 a + 0 at
            // coordinate a = 0, side 2 a + 1 at coordinate a = n.
            bool onSide[6] = {true, true, true, true, true, true};
            for (auto it = group->Begin(); it.Valid(); it.Next()) {
                // FacetVertices is not a const method although it is only used to read here, hence
                // the cast.
                const List<int>* vertices = const_cast<TopoRecon3D&>(topo).FacetVertices(it.Key());
                ASSERT_NE(vertices, nullptr);
                for (const int v : *vertices) {
                    const KTools::Vec3D p = f.core.CurrentModel()->FindNode(v)->position;
                    const double x[3] = {p.x, p.y, p.z};
                    for (int a = 0; a < 3; ++a) {
                        // Exact comparison is right here: the coordinates are small whole numbers,
                        // which a double holds without rounding. A flag stays true only while each
                        // vertex visited so far lies on its side.
                        onSide[2 * a] = onSide[2 * a] && x[a] == 0.0;
                        onSide[2 * a + 1] = onSide[2 * a + 1] && x[a] == n;
                    }
                }
            }
            // Stays -1 if the face lies on no single side and becomes 6 if it lies on several.
            // Neither value is counted below, so a face group that runs around an edge of the cube
            // makes the test fail.
            int plane = -1;
            for (int side = 0; side < 6; ++side)
                if (onSide[side]) plane = plane < 0 ? side : 6;  // 6: on more than one side
            planes.Append(plane);
        }
        // One face per side. Together with the six groups this excludes two groups on one side and
        // none on another.
        for (int side = 0; side < 6; ++side)
            EXPECT_EQ(std::count(planes.begin(), planes.end(), side), 1) << "side " << side;
        ASSERT_EQ(topo.edge_groups.Count(), 12);
        for (const auto& group : topo.edge_groups) EXPECT_EQ(group->Count(), n);
        ASSERT_EQ(topo.vertex_groups.Count(), 8);
        for (const auto& group : topo.vertex_groups) {
            // A corner group holds a single node, and that node must have each coordinate at 0 or
            // n. This is what tells a corner from a point along an edge.
            ASSERT_EQ(group->Count(), 1);
            const KTools::Vec3D p = f.core.CurrentModel()->FindNode(group->Begin().Key())->position;
            for (const double x : {p.x, p.y, p.z}) EXPECT_TRUE(x == 0.0 || x == n) << group->Begin().Key();
        }
        // A model edge per edge group, each a straight chain of n unit mesh edges between two corners.
        ASSERT_EQ(f.core.ModelRecon()->edges.Count(), 12);
        for (auto it = f.core.ModelRecon()->edges.Begin(); it.Valid(); it.Next()) {
            EXPECT_EQ(it.Value().segs.Count(), n);
            const KTools::Vec3D a = f.core.CurrentModel()->FindNode(it.Value().start_node)->position;
            const KTools::Vec3D b = f.core.CurrentModel()->FindNode(it.Value().end_node)->position;
            // The chain has n unit segments, so its ends can be n apart only if it is straight.
            // The difference lies along one axis, so the length comes out exact.
            EXPECT_EQ((b - a).Length(), n);
        }
        // One patch per surface triangle: 6 faces of 2 n^2 each, 108 for n = 3.
        EXPECT_EQ(f.core.ModelRecon()->patches.Count(), 12 * n * n);
    }
}

// The explicit list takes precedence over the file: with both given, only node 5 is retained
// although the file names 7 and 3. The order of the ids is kept as given.
TEST(OpenMeshModel, RetainedNodesFromListElseFileAndStateBitsAsAsked)
{
    Fixture f;
    const String deck = f.File("brick.inp", BrickDeck(kSteel));
    const String ids = f.File("ids.txt", "RETAINED_NODES\n(\n    VERSION: 1\n    LEN: 2\n    7 3\n)\n");
    f.Open(deck, {}, ids, true);
    EXPECT_EQ(std::vector<int>(f.core.RetainedNodeList().begin(), f.core.RetainedNodeList().end()), (std::vector<int>{7, 3}));
    // Asking to retain the old fronts adds one bit to the state. The next open does not ask for
    // it.
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kRetainLastFront);
    f.Open(deck, {5}, ids);
    EXPECT_EQ(std::vector<int>(f.core.RetainedNodeList().begin(), f.core.RetainedNodeList().end()), (std::vector<int>{5}));
    // Without a global model a false retain_auto_cut_surf sets nothing.
    f.core.OpenMeshModel(KCore::kModelAbaqus, deck, "", {}, {}, "", false, nullptr, nullptr, false, false, false);
    // Equality with the mesh bit alone shows two things: the cut-surface bit is not set, and the
    // front bit of the first open did not survive the later ones.
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
}

TEST(OpenMeshModel, RetainedNodesFileOfAUsersListOrTheSectionMarksItsNodesOrIsRefusedWithItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> retained;  // empty: the file is refused
        std::string reason;
    };
    const Case cases[] = {
        {"one id a line", "# bore nodes\n7\n3\n", {7, 3}, ""},
        {"a comma list with CR LF", "7, 3,\r\n5\r\n", {7, 3, 5}, ""},
        {"the section as the import writes it", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 3 7\n)\n", {3, 7}, ""},
        {"a word on a line", "7\nnode3\n", {}, "line 2: \"node3\" is not a node id (a whole number)"},
        {"a zero id", "7, 0\n", {}, "line 1: 0 is not a node id (node ids are 1 or more)"},
        {"an id the brick does not have", "# pin\n7\n\n3, 99\n", {}, "line 4: node 99 is not a node of the model"},
        {"a section id the brick does not have", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 3 9\n)\n", {},
         "line 5: node 9 is not a node of the model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const String deck = f.File("brick.inp", BrickDeck(kSteel));
        const String ids = f.File("pin_nodes.txt", c.text);
        if (!c.retained.empty()) {
            f.Open(deck, {}, ids);
            EXPECT_EQ(std::vector<int>(f.core.RetainedNodeList().begin(), f.core.RetainedNodeList().end()),
                      c.retained);
            // The marks the remesh reads are on those nodes and no others.
            std::vector<int> marked;
            for (const int id : f.core.GetRetainedNodeIds()) marked.push_back(id);
            std::vector<int> sorted = c.retained;
            std::sort(sorted.begin(), sorted.end());
            std::sort(marked.begin(), marked.end());
            EXPECT_EQ(marked, sorted);
            continue;
        }
        try {
            f.Open(deck, {}, ids);
            ADD_FAILURE() << "opened";
        } catch (const KCore::FileReadError& e) {
            // The message holds the file's path and the reason holds the line and the fault.
            // Callers that show only the message would lose the latter.
            EXPECT_EQ(std::string(e.Message().CStr()), std::string(ids.CStr()));
            EXPECT_EQ(std::string(e.reason.CStr()), c.reason);
        }
        // A wrong id is found only against the nodes of the model, so the mesh has been read by
        // then. The core must still end up empty, not with a model whose nodes lack their marks.
        EXPECT_EQ(f.core.ModelState(), 0);
        EXPECT_FALSE(f.core.CurrentModel());
        EXPECT_EQ(f.core.RetainedNodeList().Count(), 0);
    }
}

// Arguments left at their defaults are not recorded. If both a list and a file of retained nodes
// are given, only the list is written, as it is the one that counts. A false retain_auto_cut_surf
// without a global model has no effect and is left out as well.
TEST(OpenMeshModel, RecordsTheGivenArgumentsOnly)
{
    struct Case {
        List<int> retained;
        bool retainFile;
        bool oldFronts;
        bool retainCut;
        std::string text;
    };
    const Case cases[] = {
        {{}, false, false, true, "\nOpenMeshModel(\n    model_type=ABAQUS,\n    file_name='brick.inp')\n"},
        {{4, 2}, true, true, false,
         "\nOpenMeshModel(\n    model_type=ABAQUS,\n    file_name='brick.inp',\n"
         "    retained_nodes=[4,2],\n    retain_old_fronts=true)\n"},
        {{}, true, false, true,
         "\nOpenMeshModel(\n    model_type=ABAQUS,\n    file_name='brick.inp',\n"
         "    retained_nodes_file='ids.txt')\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const String deck = f.File("brick.inp", BrickDeck(kSteel));
        const String ids = f.File("ids.txt", "RETAINED_NODES\n(\n    VERSION: 1\n    LEN: 1\n    7\n)\n");
        std::ostringstream* out = f.Record();
        f.core.OpenMeshModel(KCore::kModelAbaqus, deck, "", {}, c.retained, c.retainFile ? ids : String(),
                             c.oldFronts, nullptr, nullptr, c.retainCut, false, false);
        EXPECT_EQ(out->str(), c.text);
    }
}

// A failed open does not fall back to the analysis that was open before: models, state and model
// type are all cleared.
TEST(OpenMeshModel, FailuresLeaveTheCoreReset)
{
    struct Case {
        const char* what;
        std::string deck;
        int code;
        const char* warning;
    };
    const Case cases[] = {
        {"no material", BrickDeck(""), 140, "Elastic modulus or Poisson ratio missing"},
        {"no Poisson ratio",
         BrickDeck("*MATERIAL, NAME=STEEL\n*DENSITY\n7.8e-9\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"), 140,
         "Elastic modulus or Poisson ratio missing"},
        {"element on a missing node",
         BrickDeck(kSteel, "*ELEMENT, TYPE=C3D8, ELSET=EALL\n2, 5, 6, 7, 8, 95, 96, 97, 98\n"), 140,
         "Mesh is missing nodes"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const String good = f.File("good.inp", BrickDeck(kSteel));
        // A valid model is opened first. On a new core the checks for an empty state below would
        // hold even if the failure cleared nothing.
        f.Open(good);
        ASSERT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
        const String deck = f.File("bad.inp", c.deck);
        KelTest::LogCapture log;
        String detail;
        EXPECT_EQ(CodeOf([&] { f.Open(deck); }, &detail), c.code) << c.what;
        EXPECT_EQ(detail, deck) << c.what;
        // The error itself carries only the code and the file name, so the log is the place where
        // the cause can be told apart: these cases share code 140.
        EXPECT_GE(log.Count(c.warning), 1) << c.what << "\n" << log.Text();
        EXPECT_EQ(f.core.ModelState(), 0) << c.what;
        EXPECT_FALSE(f.core.CurrentModel()) << c.what;
        EXPECT_FALSE(f.core.OrigModel()) << c.what;
        EXPECT_EQ(f.core.ModelType(), 0) << c.what;
    }
}

// Differing densities are suspicious but usable, so the open goes through. Both materials have the
// same elastic constants, which leaves the density as the only difference to warn about.
TEST(OpenMeshModel, MaterialsOfDifferentDensitiesOnlyWarn)
{
    Fixture f;
    // The second brick stands on the first and shares its nodes 5 to 8. It has a set of its own so
    // that it can take the other material.
    const std::string second =
        "*NODE\n9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
        "*ELEMENT, TYPE=C3D8, ELSET=TOP\n2, 5, 6, 7, 8, 9, 10, 11, 12\n";
    const std::string materials =
        "*MATERIAL, NAME=A\n*ELASTIC\n200000.0, 0.3\n*DENSITY\n7.8e-9\n"
        "*MATERIAL, NAME=B\n*ELASTIC\n200000.0, 0.3\n*DENSITY\n2.7e-9\n"
        "*SOLID SECTION, ELSET=EALL, MATERIAL=A\n*SOLID SECTION, ELSET=TOP, MATERIAL=B\n";
    KelTest::LogCapture log;
    f.Open(f.File("two.inp", BrickDeck(materials, second)));
    EXPECT_EQ(log.Count("Densities differ in materials"), 1) << log.Text();
    ASSERT_TRUE(f.core.CurrentModel());
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 2);
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
}

// A global model turns the deck into a submodel. Its nodes that have a counterpart in the global
// mesh form the cut surface, and the flag only decides under which set name they are stored and
// whether the state bit for an unretained surface is set.
TEST(OpenMeshModel, ASubmodelTakesTheGlobalModelsStepsAndMarksItsCutSurface)
{
    struct Case {
        bool retainCut;
        const char* set;
        std::int32_t bits;
    };
    const Case cases[] = {
        {true, "AUTO_CUT_SURF", KELCore::kStateMeshLoaded},
        {false, "UNRETAINED_SURF", KELCore::kStateMeshLoaded | KELCore::kAutoCutSurfNotRetained},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The global model: the local brick and a second one on its top face, same ids.
        const std::string top =
            "*NODE\n9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
            "*ELEMENT, TYPE=C3D8, ELSET=EALL\n2, 5, 6, 7, 8, 9, 10, 11, 12\n";
        FemModel global;
        ASSERT_TRUE(ReadAbaqusModel(global, f.File("global.inp", BrickDeck(kSteel, top)), 0, 0, false));
        const String local = f.File("local.inp", BrickDeck(kSteel));
        const String extra = f.File("extra.inp", "** more steps\n");
        // The named global file holds no deck. The model comes from the pointer, and the name only
        // ends up in the metadata.
        f.core.OpenMeshModel(KCore::kModelAbaqus, local, f.File("global_name.inp", "unused"),
                             {KTools::FileName{extra}}, {}, "", false, nullptr, &global, c.retainCut, false, false);
        ASSERT_TRUE(f.core.GlobalFeModel()) << c.set;
        EXPECT_EQ(f.core.ModelState(), c.bits) << c.set;
        const FemModel::IdSet* set = f.core.CurrentModel()->FindNodeSet(c.set);
        ASSERT_NE(set, nullptr) << c.set;
        List<int> ids;
        set->GetNodeIds(ids, true);
        // The global model holds the local brick under the same ids, so every node of the local
        // boundary, here all 20 of the one brick, has its global counterpart.
        EXPECT_EQ(ids.Count(), 20) << c.set;
        // The corners must keep the ids of the deck when mid-side nodes are added, or later
        // lookups by the user's node numbers would hit other nodes.
        for (const int id : {1, 2, 3, 4, 5, 6, 7, 8})
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        EXPECT_EQ(f.core.ExtraModelFiles().Count(), 1);
        EXPECT_EQ(f.core.StaticMeta()->extraModelFiles.Count(), 1);
        EXPECT_EQ(std::string(f.core.StaticMeta()->globalFile.CStr()), f.dir + "/global_name.inp");
    }
}

// Read by a shell, each of these names would run touch and leave a file X. Opened as plain paths
// they name nothing, so the open fails with the name unchanged in the error and no file appears.
TEST(OpenMeshModel, NamesThatDoNotOpenAreRefusedAsGivenAndStartNothing)
{
    for (const char* name : {"$(touch X)", "|touch X", "a;touch X"}) {
        Fixture f;
        const fs::path old = fs::current_path();
        // A relative X would land in the working directory, so that is moved into the fixture's
        // directory for the call. It is set back before the expectations, and the destructor can
        // then delete the directory.
        fs::current_path(f.dir);
        String detail;
        const int code = CodeOf([&] { f.Open(name); }, &detail);
        fs::current_path(old);
        EXPECT_EQ(code, KCore::BadFilename::kCode) << name;
        EXPECT_EQ(std::string(detail.CStr()), name);
        EXPECT_FALSE(fs::exists(fs::path(f.dir) / "X")) << name;
        EXPECT_EQ(f.core.ModelState(), 0);
    }
}

// Two refusals that come from the arguments rather than from the deck: a directory is not a
// regular file and counts as a bad file name, and a model type without a wrapper gives code 141
// with the deck's name.
TEST(OpenMeshModel, DirectoryAsRetainedNodesFileOrUnknownCodeIsRefused)
{
    Fixture f;
    const String deck = f.File("brick.inp", BrickDeck(kSteel));
    String detail;
    EXPECT_EQ(CodeOf([&] { f.Open(deck, {}, f.dir.c_str()); }, &detail), KCore::BadFilename::kCode);
    EXPECT_EQ(std::string(detail.CStr()), f.dir);
    EXPECT_EQ(CodeOf([&] {
                  f.core.OpenMeshModel(KCore::kModelNastran, deck, "", {}, {}, "", false, nullptr, nullptr, true,
                                       false, false);
              }, &detail),
              141);
    EXPECT_EQ(detail, deck);
    EXPECT_EQ(f.core.ModelState(), 0);
}

// The new results replace the old ones, and the file name is noted only at the very end of a good
// read. After the failed second read there are no results, yet rsltFile still names the first
// file.
TEST(ReadResponse, ReplacesTheResultsAndNamesTheFileOrLeavesNoneOnFailure)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    const String rst = f.File("r.dat", "results");
    f.core.ReadResponse(rst, true);
    EXPECT_TRUE(f.core.CurrentResults());
    EXPECT_EQ(f.core.StaticMeta()->rsltFile, rst);
    EXPECT_NE(f.core.ModelState() & KELCore::kStateDisplacements, 0);

    // The wrapper sets the displacement bit and then throws this. ReadResponse has to clear the
    // bit and turn the foreign exception into a FileReadError.
    g_response = []() -> std::unique_ptr<KTools::FemResults> { throw std::runtime_error("bad"); };
    const String other = f.File("s.dat", "results");
    EXPECT_EQ(CodeOf([&] { f.core.ReadResponse(other, true); }), KCore::FileReadError::kCode);
    EXPECT_FALSE(f.core.CurrentResults());
    EXPECT_EQ(f.core.ModelState() & KELCore::kStateDisplacements, 0);
    EXPECT_EQ(f.core.StaticMeta()->rsltFile, rst);
}

// The user's Cancel inside the results reader ends the command with the cancel itself, and the
// core is left as by a failed read: no results, no displacement bit, the last file's name.
TEST(ReadResponse, ACancelledReadEndsWithTheCancelAndLeavesNoResults)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    const String rst = f.File("r.dat", "results");
    f.core.ReadResponse(rst, true);
    ASSERT_NE(f.core.ModelState() & KELCore::kStateDisplacements, 0);
    g_response = []() -> std::unique_ptr<KTools::FemResults> { throw KTools::WorkCancelled(); };
    // A cancel must not arrive as FileReadError, or the user would be told that a good file is
    // unreadable. ReadResponse catches it ahead of the handlers that convert errors.
    EXPECT_THROW(f.core.ReadResponse(f.File("s.dat", "results"), true), KELCore::CancelException);
    EXPECT_FALSE(f.core.CurrentResults());
    EXPECT_EQ(f.core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_EQ(f.core.StaticMeta()->rsltFile, rst);
}

// Unlike ReadResponse, the modal reader does not convert errors: the runtime_error comes out as
// thrown. What they share is the cleanup of results and result bits.
TEST(ReadModalResponse, AFailedOrCancelledReadLeavesNoResultsAndPassesItsErrorOn)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    const String steady = f.File("s.rst", "x");
    const String modal = f.File("m.rst", "x");
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        // Puts results and their bit back before each round, as the round before has removed them.
        // Without them the checks at the end would hold trivially.
        f.core.ReadResponse(f.File("r.dat", "results"), true);
        ASSERT_NE(f.core.ModelState() & KELCore::kStateDisplacements, 0);
        g_modalThrows = cancel ? 2 : 1;
        if (cancel) {
            EXPECT_THROW(f.core.ReadModalResponse(steady, modal, true), KELCore::CancelException);
        } else {
            EXPECT_THROW(f.core.ReadModalResponse(steady, modal, true), std::runtime_error);
        }
        // Switched off before the next round and before any later call; the Fixture constructor
        // resets it only for the next test.
        g_modalThrows = 0;
        EXPECT_FALSE(f.core.CurrentResults());
        EXPECT_EQ(f.core.ModelState() & KELCore::kStateResultBits, 0);
    }
}

// No mesh is opened, so the model type has no wrapper. ReadResponse then returns after creating an
// empty results object, before it would note the file name. The file is checked earlier still,
// which is why an absent one is refused even here.
TEST(ReadResponse, WithoutWrapperGivesEmptyResultsAndKeepsTheFileName)
{
    Fixture f;
    KelTest::AnalysisOf(f.core).analysisMeta->rsltFile = "before.dat";
    f.core.ReadResponse(f.File("r.dat", "results"), true);
    ASSERT_TRUE(f.core.CurrentResults());
    EXPECT_EQ(std::string(f.core.StaticMeta()->rsltFile.CStr()), "before.dat");
    EXPECT_EQ(CodeOf([&] { f.core.ReadResponse((f.dir + "/absent.dat").c_str(), true); }),
              KCore::BadFilename::kCode);
}

TEST(ReadModalResponse, WithoutModalReaderTheCoreHoldsNoResults)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    // Planted so that the call has something to remove.
    KelTest::ModelsOf(f.core).results = std::make_unique<KTools::FemResults>();
    const String steady = f.File("s.rst", "x");
    const String modal = f.File("m.rst", "x");
    f.core.ReadModalResponse(steady, modal, true);
    EXPECT_FALSE(f.core.CurrentResults());
    String detail;
    // Both files are checked before anything is read. The first one is good here, so the error
    // must name the second.
    EXPECT_EQ(CodeOf([&] { f.core.ReadModalResponse(steady, (f.dir + "/none.rst").c_str(), true); }, &detail),
              KCore::BadFilename::kCode);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/none.rst");
}

// Each command is recorded by its file name as soon as it starts. Flags such as renumber and
// mapToSubmodel are not recorded.
TEST(ResultReaders, RecordTheirFileNames)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    const String file = f.File("r.dat", "x");
    std::ostringstream* out = f.Record();
    f.core.ReadResponse(file, true);
    f.core.ReadModalResponse(file, file, true);
    List<KTools::Vec3D> points;
    List<List<double>> values;
    f.core.ReadCIData(file, points, values, true);
    f.core.ReadFullGrowthHist(file);
    // The file is no parameter section, so the read throws, yet the command must still appear in
    // the record below: it is written before the file is read.
    EXPECT_ANY_THROW(f.core.ReadGrowthParams(file));
    EXPECT_EQ(out->str(),
              "\nReadResponse(\n    file_name='r.dat')\n"
              "\nReadModalResponse(\n    steady_file_name='r.dat',\n    modal_file_name='r.dat')\n"
              "\nReadCIData(\n    file_name='r.dat')\n"
              "\nReadFullGrowthHist(\n    file_name='r.dat')\n"
              "\nReadGrowthParams(\n    file_name='r.dat')\n");
}

// A block of nx x ny x nz 20-node bricks built in memory.
std::unique_ptr<FemModel> MemBlock(int nx, int ny, int nz)
{
    auto model = std::make_unique<FemModel>();
    // The outer size stays 3 x 1 x 1 whatever the counts: MemBlock(1, 1, 1) is a single brick
    // three units long. The bricks are quadratic from the start, so their mid-side nodes come with
    // the mesh.
    KelTest::BlockMesher(*model).AddBlock({0, 0, 0}, {3, 1, 1}, nx, ny, nz, FemModel::kBrick20);
    return model;
}

// A model from memory replaces the open analysis completely. The core takes it out of the holder,
// so the caller is left with null and must keep no pointer of its own for later use.
TEST(OpenMeshMemModel, ReplacesTheAnalysisByTheModelTakenFromTheHolder)
{
    Fixture f;
    // Opened with the old fronts retained, so there is a state bit besides the mesh bit that the
    // second open has to drop.
    f.Open(f.File("brick.inp", BrickDeck(kSteel)), {}, "", true);
    KelTest::ModelsOf(f.core).results = std::make_unique<KTools::FemResults>();
    std::unique_ptr<FemModel> holder = MemBlock(3, 1, 1);
    f.core.OpenMeshMemModel(holder, "beam", KCore::kModelNastran, {2, 16});
    EXPECT_EQ(holder, nullptr);
    ASSERT_TRUE(f.core.CurrentModel());
    // 16 cell corners and a node on each of the 28 cell edges.
    EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), 16 + 28);
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 3);
    ASSERT_TRUE(f.core.OrigModel());
    EXPECT_EQ(f.core.OrigModel()->nodes.Count(), 16 + 28);
    // The state of the deck opened before is gone: only the mesh bit.
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_EQ(std::string(f.core.ModelName().CStr()), "beam");
    EXPECT_EQ(std::string(f.core.OrigModelName().CStr()), "beam");
    EXPECT_EQ(f.core.ModelType(), KCore::kModelNastran);
    EXPECT_EQ(f.core.OrigModelType(), KCore::kModelNastran);
    ASSERT_TRUE(f.core.StaticMeta());
    EXPECT_EQ(f.core.StaticMeta()->analType, KCore::kModelNastran);
    EXPECT_TRUE(f.core.OrigModelQueries());
    EXPECT_TRUE(f.core.StoredFrontIds());
    // Here the surface reconstruction is built without being asked for, unlike in OpenMeshModel,
    // where a flag decides.
    ASSERT_TRUE(f.core.ModelRecon());
    EXPECT_GT(f.core.ModelRecon()->patches.Count(), 0);
    const List<int> marked = f.core.GetRetainedNodeIds();
    EXPECT_EQ(std::vector<int>(marked.begin(), marked.end()), (std::vector<int>{2, 16}));
    EXPECT_EQ(std::vector<int>(f.core.RetainedNodeList().begin(), f.core.RetainedNodeList().end()), (std::vector<int>{2, 16}));
}

// A missing model and a model with a node but no elements are refused alike. The holder is emptied
// even then, and the analysis that was open before is gone.
TEST(OpenMeshMemModel, NoModelOrNoElementsRaises144WithTheCoreReset)
{
    Fixture f;
    for (const bool withModel : {false, true}) {
        // Opened again in each round, since the failure of the round before has reset the core.
        f.Open(f.File("brick.inp", BrickDeck(kSteel)));
        std::unique_ptr<FemModel> holder;
        if (withModel) {
            holder = std::make_unique<FemModel>();
            holder->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
        }
        EXPECT_EQ(CodeOf([&] { f.core.OpenMeshMemModel(holder, "none", KCore::kModelAbaqus, {}); }), 144);
        EXPECT_EQ(holder, nullptr);
        EXPECT_FALSE(f.core.CurrentModel());
        EXPECT_FALSE(f.core.OrigModel());
        EXPECT_EQ(f.core.ModelState(), 0);
        EXPECT_EQ(f.core.ModelType(), 0);
    }
}

// The bits must agree with the results: with results the displacement bit is set, without them no
// result bit may stay. The mesh bit is not touched in either case.
TEST(ReadMemResponse, TakesTheResultsOrLeavesNoneAndKeepsNoResultBitsWithoutThem)
{
    Fixture f;
    std::unique_ptr<FemModel> model = MemBlock(1, 1, 1);
    f.core.OpenMeshMemModel(model, "cube", KCore::kModelAnsys, {});
    KelTest::AnalysisOf(f.core).analysisMeta->analType = 0;
    auto holder = std::make_unique<KTools::FemResults>();
    // Kept for comparing addresses only. The core owns the object after the call, and the next one
    // destroys it.
    const KTools::FemResults* given = holder.get();
    EXPECT_TRUE(f.core.ReadMemResponse(holder));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(f.core.CurrentResults(), given);
    EXPECT_EQ(f.core.StaticMeta()->analType, KCore::kModelAnsys) << "an untyped record takes the model type";
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    ASSERT_TRUE(f.core.OrigModelQueries());
    // The point queries keep an unowned pointer to the results. It has to follow each exchange, or
    // a later query would read freed memory.
    EXPECT_EQ(f.core.OrigModelQueries()->results, given);

    // A typed record keeps its type; an empty holder drops the results and their bits.
    KelTest::AnalysisOf(f.core).analysisMeta->analType = KCore::kModelAbaqus;
    // Adds a second result bit, so that the empty holder has to clear the whole group and not just
    // the displacement bit.
    KelTest::SetModelState(f.core, f.core.ModelState() | KELCore::kStateTemperatures);
    std::unique_ptr<KTools::FemResults> empty;
    EXPECT_TRUE(f.core.ReadMemResponse(empty));
    EXPECT_FALSE(f.core.CurrentResults());
    EXPECT_EQ(f.core.StaticMeta()->analType, KCore::kModelAbaqus);
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
    ASSERT_TRUE(f.core.OrigModelQueries());
    EXPECT_EQ(f.core.OrigModelQueries()->results, nullptr);
}

// Objects in memory cannot be written to a session record, so only name, type and retained nodes
// appear. A name with a blank is put in quotes, one without is written bare.
TEST(InMemoryReaders, RecordTheirNamesAndTypesButNoObject)
{
    Fixture f;
    std::ostringstream* out = f.Record();
    std::unique_ptr<FemModel> model = MemBlock(1, 1, 1);
    f.core.OpenMeshMemModel(model, "wing box", KCore::kModelAbaqus, {});
    model = MemBlock(1, 1, 1);
    f.core.OpenMeshMemModel(model, "cube", KCore::kModelSierra, {3, 1});
    std::unique_ptr<KTools::FemResults> results;
    // The holder is null. The command is recorded all the same, without arguments.
    f.core.ReadMemResponse(results);
    EXPECT_EQ(out->str(),
              "\nOpenMeshMemModel(\n    model_name=\"wing box\",\n    model_type=ABAQUS)\n"
              "\nOpenMeshMemModel(\n    model_name=cube,\n    model_type=SIERRA,\n    retained_nodes=[3,1])\n"
              "\nReadMemResponse()\n");
}

// Three outcomes on one core: data are delivered, a throwing reader becomes a FileReadError, and
// without a wrapper the lists stay empty and only a warning is logged. Callers therefore have to
// look at the lists even if nothing was thrown.
TEST(ReadCIData, FillsTheListsOrRaisesOnWrapperFailureOrWarnsWithoutWrapper)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    const String ci = f.File("ci.dat", "data");
    {
        List<KTools::Vec3D> points;
        List<List<double>> values;
        KelTest::LogCapture log;
        f.core.ReadCIData(ci, points, values, true);
        EXPECT_EQ(points.Count(), 2);
        EXPECT_EQ(log.Count("CI data for 2 nodes along front for 3 contour rings"), 1) << log.Text();
        EXPECT_TRUE(f.core.CrackHistory());
    }
    {
        g_ciThrows = true;
        List<KTools::Vec3D> points;
        List<List<double>> values;
        EXPECT_EQ(CodeOf([&] { f.core.ReadCIData(ci, points, values, true); }), KCore::FileReadError::kCode);
    }
    {
        // Changes the type of the open model to one for which the factory gives no wrapper,
        // without opening another mesh.
        KelTest::SetModelType(f.core, KCore::kModelNastran);
        List<KTools::Vec3D> points;
        List<List<double>> values;
        KelTest::LogCapture log;
        f.core.ReadCIData(ci, points, values, true);
        EXPECT_EQ(log.Count("Failed to read CI data"), 1) << log.Text();
    }
}

// The histories are compared by writing both out again, which covers whatever the section stores
// without listing its fields here.
TEST(ReadFullGrowthHist, ReplacesTheHistoryOrKeepsItOnAMalformedFile)
{
    Fixture f;
    std::unique_ptr<CrackGrowth> written = CrackGrowthTesting::GeneratedHistory(5, 2);
    const String good = f.File("hist.txt", CrackGrowthTesting::WriteSection(*written));
    f.core.ReadFullGrowthHist(good);
    ASSERT_TRUE(f.core.CrackHistory());
    EXPECT_EQ(f.core.CrackHistory()->steps.Count(), written->steps.Count());
    EXPECT_EQ(CrackGrowthTesting::WriteSection(*f.core.CrackHistory()), CrackGrowthTesting::WriteSection(*written));
    // The last front of the last step, counted from the end.
    EXPECT_EQ(f.core.CrackHistory()->FrontPointCount(-1, -1), written->steps[written->steps.Count() - 1]
                                                              .fronts[written->steps[written->steps.Count() - 1].fronts.Count() - 1]
                                                              .points.Count());

    const CrackGrowth* before = f.core.CrackHistory();
    // A history cut off inside a table of its only point.
    const std::string cut = "CRACK_GROWTH_DATA\n(\nStepData: 1\nFrtData: 1\nFrtPts: 1\nEPJs: 2\n 1 2\n";
    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.ReadFullGrowthHist(f.File("cut.txt", cut)); }, &detail), 101);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/cut.txt");
    // The same address shows that the old history was neither replaced nor rebuilt. Reading into
    // the stored object directly would leave it half filled by the cut file.
    EXPECT_EQ(f.core.CrackHistory(), before);
}

// Default parameters are written out and read back, so the good file always fits the current
// format. Only its version number is raised for the bad one.
TEST(ReadGrowthParams, ReplacesTheParametersOrKeepsThemOnAHigherVersion)
{
    Fixture f;
    GrowthParams params;
    std::ostringstream text;
    params.Write(text, "");
    f.core.ReadGrowthParams(f.File("gp.txt", text.str()));
    ASSERT_TRUE(f.core.StoredGrowthParams());
    EXPECT_NE(f.core.ModelState() & KELCore::kStateGrowthParams, 0);

    const GrowthParams* before = f.core.StoredGrowthParams();
    std::string newer = text.str();
    const auto at = newer.find("VERSION: 4");
    ASSERT_NE(at, std::string::npos);
    // The ten characters of "VERSION: 4" are exchanged for ten others, so the rest of the text
    // stays as it was and the version is the only reason for the refusal.
    newer.replace(at, 10, "VERSION: 5");
    KelTest::LogCapture log;
    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.ReadGrowthParams(f.File("newer.txt", newer)); }, &detail), 140);
    EXPECT_EQ(std::string(detail.CStr()), f.dir + "/newer.txt");
    EXPECT_EQ(log.Count("Cannot read growth parameters file"), 1) << log.Text();
    EXPECT_EQ(f.core.StoredGrowthParams(), before);
}

// The schedule is read into a new object that replaces the stored one only after the read has
// finished. The same address afterwards proves that the cut file did not get that far.
TEST(LoadMissionFile, AFileCutInItsMiddleKeepsThePreviousSchedule)
{
    Fixture f;
    const std::string mission =
        "*MISSION\n*LOADSTEPS\np1 1.0 1.0 3\np1 0.5 1.0 1\n*END LOADSTEPS\n*END MISSION\n";
    std::istringstream whole(mission);
    f.core.LoadMissionFile(whole);
    ASSERT_TRUE(f.core.StoredLoadSchedule());
    // The two lines for p1, at scales 1.0 and 0.5, belong together and make one pair.
    ASSERT_EQ(f.core.StoredLoadSchedule()->pairs.Count(), 1);
    const LoadSchedule* before = f.core.StoredLoadSchedule();
    // Keeps the text up to the second p1 line, so the pair lacks its other half and both end marks
    // are gone.
    std::istringstream cut(mission.substr(0, mission.find("p1 0.5")));
    EXPECT_ANY_THROW(f.core.LoadMissionFile(cut));
    EXPECT_EQ(f.core.StoredLoadSchedule(), before);
}

// The original model has to stay whole while the current one is changed, and a restore has to drop
// what belongs to the flaw: its state bit and the stored front ids. The surface reconstruction is
// there afterwards, although this open did not ask for one.
TEST(RestoreOriginalModel, CopiesTheUncrackedModelAndDropsTheFlawMarks)
{
    Fixture f;
    f.Open(f.File("brick.inp", BrickDeck(kSteel)));
    // Stands for the changes that crack insertion makes. The 20 nodes found later can only come
    // from the original model.
    KelTest::ModelsOf(f.core).model->nodes.Clear();
    KelTest::SetModelState(f.core, f.core.ModelState() | KELCore::kStateFlawPatches);
    f.core.RestoreOriginalModel();
    EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), 20);
    EXPECT_EQ(f.core.ModelState() & KELCore::kStateFlawPatches, 0);
    EXPECT_FALSE(f.core.StoredFrontIds());
    EXPECT_TRUE(f.core.ModelRecon());

    // A core without an original model has nothing to copy and raises 144, the code that
    // OpenMeshMemModel gives for a missing model.
    KELCore empty;
    EXPECT_EQ(CodeOf([&] { empty.RestoreOriginalModel(); }), 144);
}

}  // namespace
