// The flaw insertion commands on a display (ctest label gui, run under xvfb-run), the program's
// command set over a FakeCore: what a failed insertion leaves (the error box, the uncracked
// model back, the status line as before), the refusals that come before the core is called,
// "Save to file only", and which core operation the file command reaches. The dialogs' records
// are filled by the test's prompter when the command runs them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/flaw_insert_dialogs.hpp"
#include "flaws/user_flaw.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/growth_step_testing.hpp"
#include "testsupport/program_window_testing.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::Vec3D;

constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// One flat triangle in z = 0, corners (0,0,0), (1,0,0), (0,1,0); no fronts.
std::unique_ptr<FlawGeometry> OnePatchFlaw(int kind)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = kind;
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw->AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    for (int i = 0; i < 3; ++i) flaw->vertices.Insert(i + 1, corners[i]);
    return flaw;
}

class FlawInsertDisplayTest : public KelTest::ProgramWindowTest {
protected:
    void SetUp() override
    {
        KelTest::ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        core = new KelTest::FakeCore();
        StartProgram(core);
        if (HasFatalFailure()) return;
        core->SetState(KELCore::kStateMeshLoaded);
        core->model = std::make_unique<KTools::FemModel>();
        core->origModel = std::make_unique<KTools::FemModel>();
    }

    void Run(const char* command)
    {
        Kui::KuiCommand* cmd = appObject->commands.Find(command);
        ASSERT_NE(cmd, nullptr) << command;
        delete cmd->Execute();
    }
    std::string Status() const
    {
        return appObject->mainWindow->StatusBar()->getStatusLine()->getNormalText().text();
    }
    static std::string Formatted(int code)
    {
        KTools::String text;
        GetExceptionMessages().Format(text, code, KTools::String());
        return text.CStr();
    }
    // The wizard filled with `flaw` (given to it) and the "Flaw To File" choice.
    static std::function<void(FX::FXDialogBox&)> WizardWith(std::function<std::unique_ptr<FlawGeometry>()> make,
                                                            int toFile, FlawOrient placement = FlawOrient())
    {
        return [make, toFile, placement](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            wizard->flaw = make();
            wizard->flawToFile = toFile;
            wizard->placement = placement;
        };
    }

    KelTest::FakeCore* core = nullptr;  // the program's core, owned by the fixture
};

TEST_F(FlawInsertDisplayTest, AFailedInsertionShowsTheCoreErrorAndPutsTheUncrackedModelBack)
{
    // Normal mode through InsertParamFlaw, and merge mode (a saved cracked model, Yes to the
    // question) through InsertMergedFlaw: both leave the model uncracked and the line "Ready.".
    struct Case {
        const char* name;
        std::int32_t state;
        const char* op;
        bool question;
    };
    const Case cases[] = {
        {"normal", KELCore::kStateMeshLoaded, "InsertParamFlaw", false},
        {"merge", KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches, "InsertMergedFlaw", true},
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(home);  // "_added_.crk" of the merge lands here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->calls.clear();
        core->SetState(c.state);
        core->flawGeometry = OnePatchFlaw(FlawGeometry::kCrack);
        core->ThrowOn(c.op, KelTest::FakeCore::kFlawInsertOrGrowError);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith([] { return OnePatchFlaw(FlawGeometry::kCrack); }, kFlawNoFile);
        if (c.question) prompter.Answer(KELMessageBox::ID_CLICKED_YES);
        prompter.Answer(kAccept);
        prompter.Answer(kOk);
        Run("CmdFlawWizard");
        EXPECT_EQ(core->CountOf(c.op), 1);
        ASSERT_FALSE(prompter.asked.empty());
        const auto& box = prompter.asked.back();
        EXPECT_EQ(box.title, "KELVANE Error");
        EXPECT_EQ(box.text, "Error: \n" + Formatted(KelTest::FakeCore::kFlawInsertOrGrowError));
        EXPECT_EQ(core->CountOf("RestoreOriginalModel"), 1);
        EXPECT_EQ(core->modelState & KELCore::kStateFlawPatches, 0);
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }
    fs::current_path(cwd);
}

TEST_F(FlawInsertDisplayTest, ACrackedUnsavedModelRefusesBeforeAnyDialog)
{
    core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateChanged);
    for (const char* command : {"CmdFlawWizard", "CmdFlawFromFile"}) {
        SCOPED_TRACE(command);
        core->calls.clear();
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kOk);
        Run(command);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_FALSE(prompter.asked[0].modal);
        EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
        EXPECT_EQ(prompter.asked[0].text, "Cannot insert a flaw into an unsaved model.");
        EXPECT_TRUE(core->calls.empty());
    }
}

TEST_F(FlawInsertDisplayTest, AVoidIsNotMergedIntoACrackedModel)
{
    core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    core->flawGeometry = OnePatchFlaw(FlawGeometry::kCrack);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = WizardWith([] { return OnePatchFlaw(FlawGeometry::kVoid); }, kFlawNoFile);
    prompter.Answer(KELMessageBox::ID_CLICKED_YES);
    prompter.Answer(kAccept);
    prompter.Answer(kOk);
    Run("CmdFlawWizard");
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].text, "Inserting crack into cracked model.\nContinue?");
    EXPECT_EQ(prompter.asked[1].title, "Flaw insertion");
    EXPECT_EQ(prompter.asked[2].text, "Current model has a crack; cannot insert a notch or void.");
    EXPECT_EQ(core->CountOf("InsertMergedFlaw"), 0);
    EXPECT_EQ(core->CountOf("RestoreOriginalModel"), 0);
    EXPECT_EQ(Status(), "Ready.");
}

TEST_F(FlawInsertDisplayTest, SaveToFileOnlyWritesThePlacedFlawAndInsertsNothing)
{
    FlawOrient placement;
    placement.translation = Vec3D(10.0, -2.0, 0.5);
    const fs::path file = fs::path(home) / "placed.crk";
    KelTest::ScriptedPrompter prompter;
    prompter.fill = WizardWith([] { return OnePatchFlaw(FlawGeometry::kCrack); }, kFlawSaveOnly, placement);
    prompter.Answer(kAccept);
    prompter.AnswerFile(file.c_str());
    Run("CmdFlawWizard");
    for (const char* op : {"InsertParamFlaw", "InsertMergedFlaw", "InsertUserBdryFlaw", "InsertUserMeshFlaw"})
        EXPECT_EQ(core->CountOf(op), 0) << op;
    std::ifstream in(file);
    ASSERT_TRUE(in.good());
    std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
    ASSERT_NE(read, nullptr);
    ASSERT_GE(read->patches.Count(), 1);
    // Level 1: refined once into smaller patches; every point stays in the moved plane z = 0.5
    // and inside the moved triangle's box.
    for (int i = 0; i < read->patches.Count(); ++i) {
        const Vec3D p = read->patches[i].surface.Evaluate(0.3, 0.3);
        EXPECT_NEAR(p.z, 0.5, 1e-12);
        EXPECT_GE(p.x, 10.0 - 1e-12);
        EXPECT_LE(p.x, 11.0 + 1e-12);
        EXPECT_GE(p.y, -2.0 - 1e-12);
        EXPECT_LE(p.y, -1.0 + 1e-12);
    }
}

TEST_F(FlawInsertDisplayTest, OneFlawFileGoesStraightInSeveralAreCombinedFirst)
{
    const fs::path one = fs::path(home) / "one.crk";
    const fs::path two = fs::path(home) / "two.crk";
    for (const fs::path& p : {one, two}) {
        std::ofstream out(p);
        OnePatchFlaw(FlawGeometry::kCrack)->Write(out);
    }
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(one.c_str());
        prompter.Answer(kAccept);
        Run("CmdFlawFromFile");
        EXPECT_EQ(core->CountOf("CombineFlawFiles"), 0);
        ASSERT_EQ(core->CountOf("InsertFileFlaw"), 1);
        EXPECT_EQ(core->LastCall("InsertFileFlaw").args[0], one.string());
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].title, "Locate .crk flaw file(s)");
        EXPECT_EQ(prompter.asked[1].title, "Orient user flaw");
    }
    core->calls.clear();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFiles(KTools::List<KTools::String>{one.c_str(), two.c_str()});
        prompter.Answer(kAccept);
        Run("CmdFlawFromFile");
        EXPECT_EQ(core->CountOf("CombineFlawFiles"), 1);
        EXPECT_EQ(core->CountOf("InsertFileFlaw"), 1);
    }
    EXPECT_EQ(Status(), "Ready.");
}

TEST_F(FlawInsertDisplayTest, AnEmptyOrUnreadableFlawFileEndsTheCommand)
{
    const fs::path empty = fs::path(home) / "empty.crk";
    const fs::path garbled = fs::path(home) / "garbled.crk";
    {
        std::ofstream out(empty);
        FlawGeometry none;
        none.kind = FlawGeometry::kCrack;
        none.Write(out);
        std::ofstream bad(garbled);
        bad << "FLAWSURF\n(\nnot a flaw at all\n";
    }
    struct Case {
        fs::path file;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {empty, "Crack Insertion Warning", "Empty .crk file"},
        {garbled, "KELVANE Error", "Error: \nError reading .crk file"},
        {fs::path(home) / "missing.crk", "KELVANE Error", "Error: \nError reading .crk file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(c.file.c_str());
        prompter.Answer(kOk);
        Run("CmdFlawFromFile");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, c.title);
        EXPECT_EQ(prompter.asked[1].text, c.text);
    }
    EXPECT_EQ(core->CountOf("InsertFileFlaw"), 0);
}

TEST_F(FlawInsertDisplayTest, MultipleCracksIntoACrackedModelOnlySave)
{
    core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    const fs::path file = fs::path(home) / "multi.crk";
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& dialog) {
        auto* d = dynamic_cast<MultipleCrackDialog*>(&dialog);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 2; ++i) {
            d->flaws.push_back(OnePatchFlaw(FlawGeometry::kCrack));
            FlawOrient o;
            o.translation = Vec3D(0, 0, 1.0 + i);
            d->placements.Append(o);
            d->refinementLevels.Append(1);
        }
        d->fileChoice = kFlawSaveAndAdd;
    };
    prompter.Answer(kOk);
    prompter.Answer(kAccept);
    prompter.AnswerFile(file.c_str());
    Run("CmdMultipleFlawDialog");
    EXPECT_EQ(prompter.asked[0].text, "Cannot insert multiple cracks into a cracked model.\nSave crack(s) to file or Cancel.");
    EXPECT_EQ(prompter.asked[1].title, "Multiple crack definition");
    EXPECT_EQ(core->CountOf("InsertMultParamFlaw"), 0);
    std::ifstream in(file);
    std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
    ASSERT_NE(read, nullptr);
    // Both placed triangles, unrefined: one at z = 1, one at z = 2.
    ASSERT_EQ(read->patches.Count(), 2);
    EXPECT_NEAR(read->patches[0].surface.Evaluate(0.3, 0.3).z + read->patches[1].surface.Evaluate(0.3, 0.3).z, 3.0,
                1e-12);
}

// The flaw wizard's user-described flaws reach the core's user insertions with the flaw's own
// lists and values: a crack from boundary points (shape 9) with no points file and no
// smoothing, a crack from a surface mesh (shape 10) with its fronts and reverse flag, and a
// void from a volume mesh, which has no fronts and is never reversed.
TEST_F(FlawInsertDisplayTest, UserDescribedFlawsGoToTheUserInsertionsWithTheirOwnData)
{
    const KTools::List<Vec3D> boundary = {Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), Vec3D(-1, 1, 0)};
    const KTools::List<int> flags = {1, 1, 0, 0};
    const KTools::List<KTools::String> groups = {"FRONT_A", "FRONT B"};
    const KTools::List<Vec3D> frontPoints = {Vec3D(0.5, 0, 0), Vec3D(0, 0.5, 0)};
    TemplateParams templates;
    templates.use_templates = true;
    templates.radii = {0.125};

    struct Case {
        const char* what;
        std::function<std::unique_ptr<FlawGeometry>()> make;
        const char* op;
        std::vector<std::string> args;  // the leading arguments, as recorded
    };
    const std::vector<Case> cases = {
        {"boundary crack",
         [&] {
             auto crack = std::make_unique<UserBdryCrack>(templates);
             crack->SetBoundary(boundary, flags);
             return std::unique_ptr<FlawGeometry>(std::move(crack));
         },
         "InsertUserBdryFlaw",
         {"-", "-", "", "0"}},
        {"mesh crack",
         [&] {
             auto crack = std::make_unique<UserMeshCrack>(templates);
             crack->mesh_file = "/models/crack surface.inp";
             crack->front_groups = groups;
             crack->front_points = frontPoints;
             crack->scaling = 2.5;
             crack->do_reverse = true;
             return std::unique_ptr<FlawGeometry>(std::move(crack));
         },
         "InsertUserMeshFlaw",
         {"0", "/models/crack surface.inp", "-", "-", "2.5", "true"}},
        {"mesh void",
         [&] {
             auto hole = std::make_unique<UserMeshVoid>();
             hole->template_params = templates;
             hole->mesh_file = "/models/void.inp";
             hole->front_groups = groups;  // a void has no fronts: never handed on
             hole->front_points = frontPoints;
             hole->scaling = 0.5;
             hole->do_reverse = true;
             return std::unique_ptr<FlawGeometry>(std::move(hole));
         },
         "InsertUserMeshFlaw",
         {"2", "/models/void.inp", "-", "-", "0.5", "false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->calls.clear();
        core->userBdryPoints.Clear();
        core->userMeshFrontGroups.Clear();
        core->userMeshFrontPoints.Clear();
        core->SetState(KELCore::kStateMeshLoaded);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(c.make, kFlawNoFile);
        prompter.Answer(kAccept);
        Run("CmdFlawWizard");
        EXPECT_EQ(prompter.asked.size(), 1u);  // the wizard only: no refusal, no error
        ASSERT_EQ(core->CountOf(c.op), 1);
        EXPECT_EQ(core->CountOf("InsertParamFlaw"), 0);
        EXPECT_EQ(core->CountOf("RestoreOriginalModel"), 0);
        const auto& call = core->LastCall(c.op);
        ASSERT_GE(call.args.size(), c.args.size());
        for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.args[i], c.args[i]) << "argument " << i;
        EXPECT_EQ(call.args.back(), "set");  // the insertion progress window
        if (std::string(c.op) == "InsertUserBdryFlaw") {
            ASSERT_EQ(core->userBdryPoints.Count(), boundary.Count());
            for (int i = 0; i < boundary.Count(); ++i)
                EXPECT_EQ((core->userBdryPoints[i] - boundary[i]).Length(), 0.0) << i;
            ASSERT_EQ(core->userBdryFrontFlags.Count(), flags.Count());
            for (int i = 0; i < flags.Count(); ++i) EXPECT_EQ(core->userBdryFrontFlags[i], flags[i]) << i;
        } else if (std::string(c.what) == "mesh crack") {
            ASSERT_EQ(core->userMeshFrontGroups.Count(), 2);
            EXPECT_EQ(std::string(core->userMeshFrontGroups[1].CStr()), "FRONT B");
            ASSERT_EQ(core->userMeshFrontPoints.Count(), 2);
            EXPECT_EQ((core->userMeshFrontPoints[1] - frontPoints[1]).Length(), 0.0);
        } else {
            EXPECT_EQ(core->userMeshFrontGroups.Count(), 0);
            EXPECT_EQ(core->userMeshFrontPoints.Count(), 0);
        }
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }
}

// A symmetric flaw file over the demo block (its face z = -10 held in z, the node set
// BOTTOM): a penny on that face goes through the symmetric orientation wizard with that plane
// and reaches the core as a symmetry insertion on BOTTOM; a penny 1 mm off the face is refused
// before any wizard.
TEST_F(FlawInsertDisplayTest, ASymmetricFileFlawIsPlacedOnTheHeldFaceItLiesOn)
{
    KelTest::LoadDemoBlock(*core);
    struct Case {
        double z;
        bool found;
    };
    for (const Case& c : {Case{-10.0, true}, Case{-9.0, false}}) {
        SCOPED_TRACE(c.z);
        core->calls.clear();
        const fs::path file = fs::path(home) / "symmetric.crk";
        {
            const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            std::unique_ptr<FlawGeometry> penny(KelTest::CentredPenny(2.0)->Transformed(identity, Vec3D(0, 0, c.z)));
            penny->symmetric = true;
            std::ofstream out(file);
            penny->Write(out);
        }
        KelTest::ScriptedPrompter prompter;
        int planeNodes = -1;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            if (auto* wizard = dynamic_cast<SymFlawOrientWizard*>(&dialog)) planeNodes = wizard->plane.nodeIds.Count();
        };
        prompter.AnswerFile(file.c_str());
        prompter.Answer(c.found ? kAccept : kOk);
        Run("CmdFlawFromFile");
        ASSERT_EQ(prompter.asked.size(), 2u);
        if (c.found) {
            EXPECT_EQ(prompter.asked[1].title, "Orient file flaw");
            EXPECT_EQ(planeNodes, 65);  // the deck's BOTTOM set
            ASSERT_EQ(core->CountOf("InsertFileFlaw"), 1);
            const auto& call = core->LastCall("InsertFileFlaw");
            EXPECT_EQ(call.args[0], file.string());
            EXPECT_EQ(call.args[3], "true");
            EXPECT_EQ(call.args[4], "BOTTOM");
            EXPECT_EQ(call.args[5], "0");  // a node set
        } else {
            EXPECT_EQ(prompter.asked[1].title, "No Symmetry Surface Found");
            EXPECT_EQ(planeNodes, -1);
            EXPECT_EQ(core->CountOf("InsertFileFlaw"), 0);
        }
        EXPECT_EQ(Status(), "Ready.");
    }
}

}  // namespace

