// The checks the flaw insertion commands make before the core is called, without a display:
// which flaw may join the model's present one (and the refusal each mismatch shows), and the
// temporary flaw file of a merge, which must never be taken for written when it was not.
#include "gui/commands/flaw_insert_commands.hpp"

#include <cstdio>
#include <set>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

// One flat triangle in z = 0 with the corners (0,0,0), (1,0,0), (0,1,0).
FlawGeometry OnePatchFlaw(int kind, bool symmetric, bool bimaterial)
{
    // All three corner normals are (0,0,1), square to the triangle's plane, so the cubic patch
    // stays flat. The ids 1, 2 and 3 given to AddPatch are the keys the corners are stored under
    // in the vertex table, in the same order.
    FlawGeometry flaw;
    flaw.kind = kind;
    flaw.symmetric = symmetric;
    flaw.bimaterial = bimaterial;
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw.AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    flaw.vertices.Insert(1, corners[0]);
    flaw.vertices.Insert(2, corners[1]);
    flaw.vertices.Insert(3, corners[2]);
    return flaw;
}

// One pairing of the flaw already in the model with the flaw to be added. The refusal text doubles
// as the expected result: null means the check must return true and show nothing.
struct CompatCase {
    int currentKind;
    bool currentSym;
    bool currentBimat;
    int addedKind;
    bool addedSym;
    bool addedBimat;
    const char* refusal;  // null: compatible
};

// Each row runs the check on two flaws of the same shape, so only the kind and the two flags can
// decide the outcome. The last two rows mismatch in two ways at once and pin which text comes
// first.
TEST(CheckFlawCompatibility, RefusesEveryMismatchWithItsOwnTextInOrder)
{
    constexpr int C = FlawGeometry::kCrack, N = FlawGeometry::kNotch, V = FlawGeometry::kVoid;
    const CompatCase cases[] = {
        {C, false, false, C, false, false, nullptr},
        {C, true, false, C, true, false, nullptr},
        {C, false, true, C, false, true, nullptr},
        {V, false, false, V, false, false, nullptr},
        {C, false, false, V, false, false, "Current model has a crack; cannot insert a notch or void."},
        {C, false, false, N, false, false, "Current model has a crack; cannot insert a notch or void."},
        {N, false, false, C, false, false, "Current model has a notch; cannot insert a crack or void."},
        {V, false, false, N, false, false, "Current model has a void; cannot insert a crack or notch."},
        {C, true, false, C, false, false, "Current model has a symmetry crack."},
        {C, false, false, C, true, false, "Current model has a crack; cannot insert a symmetry crack."},
        {C, false, true, C, false, false, "Current model has a bimaterial crack."},
        {C, false, false, C, false, true, "Current model has a crack; cannot insert a bimaterial crack."},
        // The kind is tested first, the symmetry before the bi-material flag.
        {C, true, true, V, false, false, "Current model has a crack; cannot insert a notch or void."},
        {C, true, false, C, false, true, "Current model has a symmetry crack."},
    };
    for (const CompatCase& c : cases) {
        SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "compatible");
        // A new prompter for each row keeps the list of shown boxes from carrying over, so the
        // counts below belong to this row alone.
        KelTest::ScriptedPrompter prompter;
        // The answer is queued before the call because the message box comes up inside it.
        // Compatible rows queue none, since no box is expected.
        if (c.refusal != nullptr) prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        const FlawGeometry current = OnePatchFlaw(c.currentKind, c.currentSym, c.currentBimat);
        const FlawGeometry added = OnePatchFlaw(c.addedKind, c.addedSym, c.addedBimat);
        EXPECT_EQ(CheckFlawCompatibility(current, added, nullptr), c.refusal == nullptr);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(prompter.asked.empty());
        } else {
            // Fatal on purpose: the lines below index the first box, which must exist.
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
            EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
            EXPECT_EQ(prompter.asked[0].text, c.refusal);
        }
    }
}

// Gives each test a private folder and a KelvaneObject over a FakeCore, so the temporary flaw file
// can be saved without a real core.
class SaveTempFlawFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kel_flaw_file_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
    }
    // Takes things down in the reverse order of SetUp: the object first, as it was built over the
    // application, then the application, then the hook. Both pointers start as null, so the
    // deletes are harmless if SetUp stopped early.
    void TearDown() override
    {
        delete appObject;
        delete app;
        KelApp::InstalledCommandSet() = nullptr;
        fs::remove_all(dir);
    }

    fs::path dir;
    KelTest::FakeCore core;
    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

// A round trip through the disk: the flaw is saved over an existing file, read back with
// ReadFlawSurf and compared as a surface.
TEST_F(SaveTempFlawFileTest, AWrittenFileReadsBackAsTheFlaw)
{
    const FlawGeometry flaw = OnePatchFlaw(FlawGeometry::kCrack, false, false);
    const fs::path path = dir / "_added_.crk";
    {
        // The inner block closes this stream, so the old text is on disk before the save starts.
        // If the save did not cut the file back, remains of that text could follow the flaw.
        std::ofstream old(path);
        old << "an older and much longer content that the flaw must replace entirely\n";
    }
    KelTest::ScriptedPrompter prompter;
    ASSERT_TRUE(SaveTempFlawFile(flaw, path.c_str(), appObject));
    EXPECT_TRUE(prompter.asked.empty());
    std::ifstream in(path);
    std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->patches.Count(), 1);
    EXPECT_EQ(read->kind, FlawGeometry::kCrack);
    // The surface as given, at its corners and inside.
    const double params[][2] = {{0, 0}, {1, 0}, {0, 1}, {0.25, 0.5}};
    // Evaluated points are compared, not stored coefficients. The last pair is an interior point,
    // as 0.25 + 0.5 is below 1. With coordinates of order one, 1e-12 leaves room for rounding in
    // the last digits only.
    for (const auto& uv : params)
        EXPECT_NEAR((read->patches[0].surface.Evaluate(uv[0], uv[1]) - flaw.patches[0].surface.Evaluate(uv[0], uv[1]))
                        .Length(),
                    0.0, 1e-12);
}

// Covers two different failures: a file that opens but cannot hold the data, and a path whose
// folder does not exist, so the file cannot be opened at all. Both must return false and show the
// same single warning.
TEST_F(SaveTempFlawFileTest, AFileThatCannotTakeTheFlawIsReportedNotTakenForWritten)
{
    const FlawGeometry flaw = OnePatchFlaw(FlawGeometry::kCrack, false, false);
    // /dev/full opens but refuses every byte: only the check after the close sees it.
    const std::string places[] = {"/dev/full", (dir / "no_such_dir" / "_added_.crk").string()};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        if (place == "/dev/full" && !fs::exists("/dev/full")) {
            // A system without the device fails the test instead of passing it quietly, and the
            // loop still goes on to the missing folder.
            ADD_FAILURE() << "/dev/full is missing: the full-disk case cannot run";
            continue;
        }
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        EXPECT_FALSE(SaveTempFlawFile(flaw, place.c_str(), appObject));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
        EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
        EXPECT_EQ(prompter.asked[0].text, "Unable to save temporary .crk file.");
    }
}

// ----- the front check and the symmetry plane search over the demo block -----
// The block spans -10 to 10 mm on every axis; its node set BOTTOM (the face z = -10) is held in
// z by the deck, the one symmetry plane the model offers. The flaws are the catalogue's penny
// of radius 2 mm (one circular front), moved by the test.

constexpr double kPenny = 2.0;

// The penny turned by `rotation` (row by row) and moved to `centre`.
std::unique_ptr<FlawGeometry> PennyAt(const Vec3D& centre, const double* rotation = nullptr, bool symmetric = false)
{
    // Used when no rotation is given, so the penny is only moved. The centred penny is freed on
    // return; the caller owns the transformed one.
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> penny = KelTest::CentredPenny(kPenny);
    std::unique_ptr<FlawGeometry> moved(penny->Transformed(rotation != nullptr ? rotation : identity, centre));
    moved->symmetric = symmetric;
    return moved;
}

// A quarter turn about y: the penny's plane z = 0 becomes the plane x = 0 (exactly).
constexpr double kTurnAboutY[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};

// Loads the demo block into the core before the KelvaneObject is built over it. No surface tree is
// made here: a test that needs one calls BuildSurfaceTree itself, and another relies on its
// absence.
class DemoBlockFlawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        KelTest::LoadDemoBlock(core);
        appObject = new KelvaneObject(&core, app, settings);
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
        KelApp::InstalledCommandSet() = nullptr;
    }
    // The model's closed outer surface as the model display keeps it.
    void BuildSurfaceTree()
    {
        // The reconstruction has to be kept first, because the search tree is built from what
        // GetGeomRecon then returns.
        core.KeepGeomRecon();
        appObject->splineTree = core.BuildSurfaceSearchTree(core.GetGeomRecon());
    }

    KelTest::FakeCore core;
    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

// One front point strictly inside is enough, and a point on the surface does not count. The penny
// at x = 10 has a front from x = 8 to x = 12, so it passes; turned into the face, all its points
// have x = 10 and it is refused.
TEST_F(DemoBlockFlawTest, AFrontReachesIntoTheModelOnlyWithAPointStrictlyInside)
{
    BuildSurfaceTree();
    ASSERT_NE(appObject->splineTree, nullptr);
    struct Case {
        const char* what;
        std::unique_ptr<FlawGeometry> flaw;
        bool inside;
    };
    Case cases[] = {
        {"centred in the block", PennyAt(Vec3D(0, 0, 0)), true},
        {"beside the block", PennyAt(Vec3D(30, 0, 0)), false},
        {"across the face x = 10: half its front inside", PennyAt(Vec3D(10, 0, 0)), true},
        {"lying in the face x = 10: every front point on the surface", PennyAt(Vec3D(10, 0, 0), kTurnAboutY), false},
        {"lying in the plane x = 10.5 outside", PennyAt(Vec3D(10.5, 0, 0), kTurnAboutY), false},
        {"a symmetry crack beside the block is not judged", PennyAt(Vec3D(30, 0, 0), nullptr, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table: a flaw without fronts passes the check, so a penny that had lost its
        // front would meet the "inside" rows for the wrong reason.
        ASSERT_GT(c.flaw->front_geometry.Count(), 0);
        EXPECT_EQ(FrontInsideModel(*c.flaw, appObject), c.inside);
    }
    // A flaw without fronts passes.
    FlawGeometry frontless = OnePatchFlaw(FlawGeometry::kVoid, false, false);
    // Cleared explicitly, so the case holds whether or not building the patch left any front
    // geometry behind.
    frontless.front_geometry.Clear();
    EXPECT_TRUE(FrontInsideModel(frontless, appObject));
}

// The penny at x = 30 is the one refused once the tree is built. With neither tree present there
// is nothing to judge it against, and the check lets it through.
TEST_F(DemoBlockFlawTest, WithoutASurfaceTreeNoFrontIsRefused)
{
    ASSERT_EQ(appObject->splineTree, nullptr);
    ASSERT_EQ(appObject->polyTree, nullptr);
    EXPECT_TRUE(FrontInsideModel(*PennyAt(Vec3D(30, 0, 0)), appObject));
}

// The node ids of `name` in the model, as a set.
std::set<int> NodeSetIds(const KTools::FemModel& model, const char* name)
{
    // The merged map serves only for its keys, the node ids. A missing set is recorded as a
    // failure and gives an empty result, because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    std::set<int> ids;
    const KTools::FemModel::IdSet* set = model.FindNodeSet(name);
    EXPECT_NE(set, nullptr) << name;
    if (set == nullptr) return ids;
    KTools::Dict<int, int> map;
    set->MergeNodeIdMap(map, true);
    for (auto it = map.Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

// Expected when the model offers no held plane at all, whatever the flaw looks like.
const char* const kNoCandidateText =
    "No surface suitable for use for a symmetry crack was found\n\nThere must be at least one surface or node set "
    "that has all\nnodes on a plane and a zero displacement boundary condition\napplied normal to the plane.  There "
    "should be no other boundary\nconditions applied to that surface or node set.";
// Expected when the model does have a held plane, but the flaw is not parallel to it or lies too
// far off.
const char* const kTooFarText =
    "No surface suitable for use for a symmetry crack was found\n\nEither the crack surface normal was not similar "
    "enough to the\nnormals for the symmetry plans, or the crack was too far away.";

// Checks the whole result of a successful search: name, kind, normal, offset and node list, with
// no box shown.
TEST_F(DemoBlockFlawTest, ASymmetricFlawOnTheHeldFaceFindsThatPlane)
{
    const std::set<int> bottom = NodeSetIds(*core.CurrentModel(), "BOTTOM");
    ASSERT_EQ(bottom.size(), 65u);  // the deck's list: the 9 x 9 face grid less the 16 quad centres
    // On the face, and a hair (1e-4 of the 2 mm radius) off it: both within a hundredth of the
    // flaw's extent.
    for (const double z : {-10.0, -10.0 + 2e-4}) {
        SCOPED_TRACE(z);
        KelTest::ScriptedPrompter prompter;
        SymmetryPlaneChoice plane;
        ASSERT_TRUE(FindSymmetryPlane(*PennyAt(Vec3D(0, 0, z), nullptr, true), *core.CurrentModel(), plane, nullptr));
        EXPECT_TRUE(prompter.asked.empty());
        EXPECT_EQ(std::string(plane.name.CStr()), "BOTTOM");
        EXPECT_EQ(plane.kind, 0);  // a node set
        // Either direction of the normal is accepted, and the offset follows its sign. For the
        // face z = -10 the normal (0,0,1) goes with offset 10, as -10 + 10 = 0, and (0,0,-1) with
        // offset -10, as 10 - 10 = 0.
        EXPECT_NEAR(std::fabs(plane.normal.z), 1.0, 1e-12);
        EXPECT_NEAR(plane.normal.x, 0.0, 1e-12);
        EXPECT_NEAR(plane.normal.y, 0.0, 1e-12);
        std::set<int> chosen;
        for (int i = 0; i < plane.nodeIds.Count(); ++i) chosen.insert(plane.nodeIds[i]);
        EXPECT_EQ(chosen, bottom);
        // The set above hides repeats, so the plain count is needed to show that no node is listed
        // twice.
        EXPECT_EQ(plane.nodeIds.Count(), 65);
        // The plane n.x + offset = 0 is the face z = -10.
        EXPECT_NEAR(plane.offset, 10.0 * plane.normal.z, 1e-12);
        for (const int id : bottom) {
            EXPECT_NEAR(core.CurrentModel()->FindNode(id)->position.Dot(plane.normal) + plane.offset, 0.0, 1e-12) << id;
        }
    }
}

// Each row must be refused with one error box and leave the choice without nodes. The rows differ
// in the reason: no held plane, patches that disagree, too great a distance, or the wrong
// direction.
TEST_F(DemoBlockFlawTest, TheSymmetryPlaneSearchRefusesWithTheTextOfItsReason)
{
    // Two flat triangles of one flaw, the second standing upright: normals z and x.
    FlawGeometry twoNormals = OnePatchFlaw(FlawGeometry::kCrack, true, false);
    {
        const Vec3D corners[3] = {Vec3D(0, 0, -10), Vec3D(0, 1, -10), Vec3D(0, 0, -9)};
        const Vec3D normals[3] = {Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0)};
        // The new patch faces x while the first faces z, so the flaw has no single normal to match
        // against a plane.
        twoNormals.AddPatch(4, 5, 6, KTools::CubicBezSurf(corners, normals));
    }
    const KTools::FemModel unheld;  // no boundary condition at all
    struct Case {
        const char* what;
        const FlawGeometry* flaw;
        const KTools::FemModel* model;
        const char* title;
        const char* text;
    };
    // One millimetre off the face is far beyond a hundredth of the penny's size, which is 0.04 mm
    // even if its full 4 mm width is taken.
    const std::unique_ptr<FlawGeometry> far = PennyAt(Vec3D(0, 0, -9), nullptr, true);
    // Its centre lies on the held face, so distance cannot be the reason for refusal; its plane x
    // = 0 stands at a right angle to that face.
    const std::unique_ptr<FlawGeometry> upright = PennyAt(Vec3D(0, 0, -10), kTurnAboutY, true);
    const std::unique_ptr<FlawGeometry> onFace = PennyAt(Vec3D(0, 0, -10), nullptr, true);
    const Case cases[] = {
        {"a model without held planes", onFace.get(), &unheld, "No Symmetry Surface Found", kNoCandidateText},
        {"patch normals not consistent", &twoNormals, core.CurrentModel(), "Symmetry Surface Normals",
         "Symmetry crack surface normals are not consistent."},
        {"parallel but 1 mm off the face", far.get(), core.CurrentModel(), "No Symmetry Surface Found", kTooFarText},
        {"upright on the face: no parallel plane", upright.get(), core.CurrentModel(), "No Symmetry Surface Found",
         kTooFarText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        SymmetryPlaneChoice plane;
        EXPECT_FALSE(FindSymmetryPlane(*c.flaw, *c.model, plane, nullptr));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[0].title, c.title);
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(plane.nodeIds.Count(), 0);
    }
}

// A second held plane, the top face z = 10: the candidate nearest the flaw wins.
TEST_F(DemoBlockFlawTest, OfTwoHeldFacesTheNearerOneIsChosen)
{
    // The second held face is made by editing the deck's text and reading it as a new model, so
    // the added set and condition pass through the Abaqus reader like the deck's own.
    std::string deck;
    {
        std::ifstream in(KelTest::TestData("demo/block_hex20.inp"));
        deck.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string top = "*NSET, NSET=TOPN\n";
    std::set<int> topIds;
    // The exact comparison with 10.0 would miss a node whose coordinate was slightly rounded; the
    // count of 65 checked after the loop shows that the whole face was caught.
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 10.0) {
            topIds.insert(it.Key());
            top += std::to_string(it.Key()) + ",\n";
        }
    ASSERT_EQ(topIds.size(), 65u);
    // First and last degree of freedom are both 3, so only the z displacement is held, at zero as
    // no value is given. Holding x or y too would break the rule that no other condition may
    // apply.
    top += "*BOUNDARY\nTOPN, 3, 3\n";
    const size_t step = deck.find("*STEP");
    ASSERT_NE(step, std::string::npos);
    // The lines go in ahead of the first *STEP, which keeps the set and its boundary condition in
    // the model part of the deck.
    deck.insert(step, top);
    const std::string dir = KelTest::TempDir("flaw_two_faces");
    KelTest::WriteFile(dir + "/two_faces.inp", deck);
    KTools::FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/two_faces.inp").c_str(), 0, 0, false));

    struct Case {
        double z;
        const char* name;
        double faceZ;
    };
    // The third flaw lies 0.0001 mm below the top face, so the match must allow a small gap and
    // still report the plane of the face, not that of the flaw.
    for (const Case& c : {Case{10.0, "TOPN", 10.0}, Case{-10.0, "BOTTOM", -10.0}, Case{9.9999, "TOPN", 10.0}}) {
        SCOPED_TRACE(c.z);
        KelTest::ScriptedPrompter prompter;
        SymmetryPlaneChoice plane;
        ASSERT_TRUE(FindSymmetryPlane(*PennyAt(Vec3D(0, 0, c.z), nullptr, true), model, plane, nullptr));
        EXPECT_EQ(std::string(plane.name.CStr()), c.name);
        // Solving normal.z * z + offset = 0 for z gives the face height for either sign of the
        // normal: offset -10 with normal 1, or offset 10 with normal -1, both give 10.
        EXPECT_NEAR(-plane.offset / plane.normal.z, c.faceZ, 1e-12);
    }
}

}  // namespace

