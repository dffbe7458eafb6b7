// The flaw insertion commands on a display (ctest label gui, run under xvfb-run), the program's
// command set over a FakeCore: what a failed insertion leaves (the error box, the uncracked
// model back, the status line as before), the refusals that come before the core is called,
// "Save to file only", and which core operation the file command reaches. The flaw wizard's
// shared record and the other dialogs' records are filled by the test's prompter when the
// command runs them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "core/app/flaw_insert_options.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/flaw_insert_dialogs.hpp"
#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "gui/flaws/flaw_file_wizards.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/multiple_flaws_dialog.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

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

// The flaw wizard's record describing the catalogue's ellipse crack of equal semi-axes 0.5 about
// the origin, with front templates (as "FlawType" leaves them for a crack) of radius 0.125.
void SmallPenny(FlawWizardData& d)
{
    d.flaw_type.Set(0);
    d.crack_type.Set(FlawShape::kEllipseCrack);
    d.ellipse_crack.a.Set(0.5);
    d.ellipse_crack.b.Set(0.5);
    d.template_params.use_templates = true;
    d.template_params.temp_type = TemplateParams::CRACK;
    d.template_params.radii = {0.125};
}

// The record describing the catalogue's ellipsoid void of semi-axes 0.5 (no templates).
void SmallSphere(FlawWizardData& d)
{
    d.flaw_type.Set(2);
    d.void_type.Set(FlawShape::kEllipsoidVoid);
    d.ellipsoid_void.a.Set(0.5);
    d.ellipsoid_void.b.Set(0.5);
    d.ellipsoid_void.c.Set(0.5);
    d.template_params.use_templates = false;
}

// A FakeCore that also keeps the insertion options each InsertMergedFlaw call is handed.
class OptionsKeepingCore : public KelTest::FakeCore {
public:
    void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient, const FlawInsertOptions& options,
                          const TemplateParams& params, KCore::KELCoreStatusHandler* status) override
    {
        mergeOptions.push_back(options);
        FakeCore::InsertMergedFlaw(path, orient, options, params, status);
    }
    std::vector<FlawInsertOptions> mergeOptions;
};

class FlawInsertDisplayTest : public KelTest::ProgramWindowTest {
protected:
    void SetUp() override
    {
        KelTest::ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        core = new OptionsKeepingCore();
        StartProgram(core);
        if (HasFatalFailure()) return;
        core->SetState(KELCore::kStateMeshLoaded);
        KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>();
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
    // The flaw wizard's record filled by `describe`, with the "Flaw To File" choice and the
    // translation of the placement.
    static std::function<void(FX::FXDialogBox&)> WizardWith(std::function<void(FlawWizardData&)> describe,
                                                            int toFile, const Vec3D& translation = Vec3D())
    {
        return [describe, toFile, translation](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            FlawWizardData& d = *wizard->data;
            describe(d);
            d.output_mode.Set(toFile);
            d.translation[0].Set(translation.x);
            d.translation[1].Set(translation.y);
            d.translation[2].Set(translation.z);
            // The orientation page's first values.
            d.local_x_axis = Vec3D(1, 0, 0);
            d.local_y_axis = Vec3D(0, 1, 0);
        };
    }

    OptionsKeepingCore* core = nullptr;  // the program's core, owned by the fixture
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
        KelTest::FlawsOf(*core).flawGeometry = OnePatchFlaw(FlawGeometry::kCrack);
        core->ThrowOn(c.op, KelTest::FakeCore::kFlawInsertOrGrowError);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(SmallPenny, kFlawNoFile);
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
        EXPECT_EQ(core->ModelState() & KELCore::kStateFlawPatches, 0);
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }
    fs::current_path(cwd);
}

// An insertion that does not go in, refused by the core or by the command's own check, leaves
// the next wizard on the values the user gave: the shape, its dimensions and the placement, in
// the record and in the shape page's fields. After an insertion that went in, the wizard opens
// empty again, as it does the first time.
TEST_F(FlawInsertDisplayTest, AfterARefusedInsertionTheWizardOpensOnTheValuesGiven)
{
    struct Case {
        const char* name;
        std::function<void(FlawWizardData&)> describe;
        bool coreRefuses;
        const char* refusal;  // the box's text, of the core's error or the command's check
    };
    const std::string coreError = "Error: \n" + Formatted(KelTest::FakeCore::kFlawInsertOrGrowError);
    const auto withoutTemplates = [](FlawWizardData& d) {
        SmallPenny(d);
        d.template_params.use_templates = false;
    };
    const Case cases[] = {
        {"the core refuses", SmallPenny, true, coreError.c_str()},
        {"no templates", withoutTemplates, false, "Cracks without templates no longer supported."},
    };
    // What the wizard opens on, read before the test's Cancel.
    struct Seen {
        int crackType = -1;
        double a = 0.0, b = 0.0;
        Vec3D translation;
        std::string fieldA;
    };
    const auto look = [](Seen& seen) {
        return [&seen](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            const FlawWizardData& d = *wizard->data;
            seen.crackType = d.crack_type.value;
            seen.a = d.ellipse_crack.a.value;
            seen.b = d.ellipse_crack.b.value;
            seen.translation = Vec3D(d.translation[0].value, d.translation[1].value, d.translation[2].value);
            // The first text field of the ellipse page is its a.
            FX::FXWindow* page = wizard->switcher->childAtIndex(3);
            ASSERT_NE(page, nullptr);
            std::vector<FX::FXWindow*> stack{page};
            while (!stack.empty() && seen.fieldA.empty()) {
                FX::FXWindow* w = stack.back();
                stack.pop_back();
                if (auto* field = dynamic_cast<FX::FXTextField*>(w)) {
                    seen.fieldA = field->getText().text();
                    break;
                }
                std::vector<FX::FXWindow*> children;
                for (FX::FXWindow* child = w->getFirst(); child != nullptr; child = child->getNext())
                    children.push_back(child);
                stack.insert(stack.end(), children.rbegin(), children.rend());
            }
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->SetState(KELCore::kStateMeshLoaded);
        if (c.coreRefuses) core->ThrowOn("InsertParamFlaw", KelTest::FakeCore::kFlawInsertOrGrowError);
        {
            KelTest::ScriptedPrompter prompter;
            prompter.fill = WizardWith(c.describe, kFlawNoFile, Vec3D(1.5, -2.0, 0.25));
            prompter.Answer(kAccept);
            prompter.Answer(kOk);
            Run("CmdFlawWizard");
            ASSERT_EQ(prompter.asked.size(), 2u);
            EXPECT_EQ(prompter.asked[1].text, c.refusal);
        }
        Seen again;
        {
            KelTest::ScriptedPrompter prompter;
            prompter.fill = look(again);
            prompter.Answer(0);
            Run("CmdFlawWizard");
        }
        EXPECT_EQ(again.crackType, FlawShape::kEllipseCrack);
        EXPECT_EQ(again.a, 0.5);
        EXPECT_EQ(again.b, 0.5);
        EXPECT_EQ(again.translation, Vec3D(1.5, -2.0, 0.25));
        EXPECT_EQ(std::stod(again.fieldA.empty() ? "nan" : again.fieldA), 0.5) << again.fieldA;

        EXPECT_EQ(core->CountOf("InsertParamFlaw"), c.coreRefuses ? 1 : 0);
        core->calls.clear();
    }
    // Put in this time; the wizard after it is a fresh one.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(SmallPenny, kFlawNoFile);
        prompter.Answer(kAccept);
        Run("CmdFlawWizard");
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    EXPECT_EQ(core->CountOf("InsertParamFlaw"), 1);
    Seen fresh;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = look(fresh);
        prompter.Answer(0);
        Run("CmdFlawWizard");
    }
    EXPECT_EQ(fresh.a, 0.0);
    EXPECT_EQ(fresh.translation, Vec3D(0.0, 0.0, 0.0));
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
    KelTest::FlawsOf(*core).flawGeometry = OnePatchFlaw(FlawGeometry::kCrack);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = WizardWith(SmallSphere, kFlawNoFile);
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
    // The penny of radius 0.5 moved to (10.5, -1.5, 0.5): it fills the square x 10 to 11, y -2
    // to -1 in the plane z = 0.5.
    const fs::path file = fs::path(home) / "placed.crk";
    KelTest::ScriptedPrompter prompter;
    prompter.fill = WizardWith(SmallPenny, kFlawSaveOnly, Vec3D(10.5, -1.5, 0.5));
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
    // and inside the moved penny's square.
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
        MultipleCrackPanel* panel = d->panel;
        for (int i = 0; i < 2; ++i) {
            panel->flaws.Append(OnePatchFlaw(FlawGeometry::kCrack));
            FlawOrient o;
            o.translation = Vec3D(0, 0, 1.0 + i);
            panel->orientations.Append(o);
            panel->refinement_levels.Append(1);
            panel->template_radii.Append(0.125);
        }
        panel->save_mode.Set(kFlawSaveAndAdd);
    };
    prompter.Answer(kOk);
    prompter.Answer(kAccept);
    prompter.AnswerFile(file.c_str());
    Run("CmdMultipleFlawDialog");
    EXPECT_EQ(prompter.asked[0].text, "Cannot insert multiple cracks into a cracked model.\nSave crack(s) to file or Cancel.");
    // The box has the Cancel its text names.
    EXPECT_EQ(prompter.asked[0].buttons, FX::FXuint(FX::MBOX_OK_CANCEL));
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

// Cancel in the box that names it ends the command before the dialog.
TEST_F(FlawInsertDisplayTest, MultipleCracksIntoACrackedModelCancelledInTheBoxEndsThere)
{
    core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    Run("CmdMultipleFlawDialog");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack Insertion Error");
    EXPECT_EQ(prompter.asked[0].buttons, FX::FXuint(FX::MBOX_OK_CANCEL));
    EXPECT_EQ(core->CountOf("InsertMultParamFlaw"), 0);
}

// The flaw wizard's user-described flaws reach the core's user insertions with the flaw's own
// lists and values: a crack from boundary points (shape 8) with no points file and no
// smoothing, a crack from a surface mesh (shape 9) with its fronts and reverse flag (the front
// points when some were chosen, else the front groups), and a void from a volume mesh (shape
// 16), which has no fronts and is never reversed.
TEST_F(FlawInsertDisplayTest, UserDescribedFlawsGoToTheUserInsertionsWithTheirOwnData)
{
    const KTools::List<Vec3D> boundary = {Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), Vec3D(-1, 1, 0)};
    const KTools::List<int> flags = {1, 1, 0, 0};
    const KTools::List<KTools::String> groups = {"FRONT_A", "FRONT B"};
    const KTools::List<Vec3D> frontPoints = {Vec3D(0.5, 0, 0), Vec3D(0, 0.5, 0)};
    const auto crackTemplates = [](FlawWizardData& d) {
        d.template_params.use_templates = true;
        d.template_params.temp_type = TemplateParams::CRACK;
        d.template_params.radii = {0.125};
    };

    struct Case {
        const char* what;
        std::function<void(FlawWizardData&)> describe;
        const char* op;
        std::vector<std::string> args;  // the leading arguments, as recorded
        int groupsHanded;               // front groups the core receives (mesh insertions)
        int pointsHanded;               // front points the core receives
    };
    const std::vector<Case> cases = {
        {"boundary crack",
         [&](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kUserPointsCrack);
             d.user_points = boundary;
             d.user_point_flags = flags;
             crackTemplates(d);
         },
         "InsertUserBdryFlaw",
         {"-", "-", "", "0"},
         0,
         0},
        {"mesh crack with front groups",
         [&](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kUserMeshCrack);
             d.user_mesh_file = "/models/crack surface.inp";
             d.user_mesh_front_groups = groups;
             d.user_mesh_scale.Set(2.5);
             d.user_mesh_option = true;
             crackTemplates(d);
         },
         "InsertUserMeshFlaw",
         {"0", "/models/crack surface.inp", "-", "-", "2.5", "true"},
         2,
         0},
        {"mesh crack with front points: the groups are left aside",
         [&](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kUserMeshCrack);
             d.user_mesh_file = "/models/crack surface.inp";
             d.user_mesh_front_groups = groups;
             d.user_mesh_front_points = frontPoints;
             d.user_mesh_scale.Set(2.5);
             d.user_mesh_option = true;
             crackTemplates(d);
         },
         "InsertUserMeshFlaw",
         {"0", "/models/crack surface.inp", "-", "-", "2.5", "true"},
         0,
         2},
        {"mesh void",
         [&](FlawWizardData& d) {
             d.flaw_type.Set(2);
             d.void_type.Set(FlawShape::kUserMeshVoid);
             d.void_mesh_file = "/models/void.inp";
             d.void_mesh_scale.Set(0.5);
             // A void has no fronts and is never reversed: what the crack pages left is not
             // handed on.
             d.user_mesh_front_groups = groups;
             d.user_mesh_front_points = frontPoints;
             d.user_mesh_option = true;
         },
         "InsertUserMeshFlaw",
         {"2", "/models/void.inp", "-", "-", "0.5", "false"},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->calls.clear();
        core->userBdryPoints.Clear();
        core->userMeshFrontGroups.Clear();
        core->userMeshFrontPoints.Clear();
        core->SetState(KELCore::kStateMeshLoaded);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(c.describe, kFlawNoFile);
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
        } else {
            ASSERT_EQ(core->userMeshFrontGroups.Count(), c.groupsHanded);
            if (c.groupsHanded > 0) {
                EXPECT_EQ(std::string(core->userMeshFrontGroups[1].CStr()), "FRONT B");
            }
            ASSERT_EQ(core->userMeshFrontPoints.Count(), c.pointsHanded);
            if (c.pointsHanded > 0) {
                EXPECT_EQ((core->userMeshFrontPoints[1] - frontPoints[1]).Length(), 0.0);
            }
        }
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }
}

// A crack described without front templates is refused before any insertion.
TEST_F(FlawInsertDisplayTest, ACrackWithoutTemplatesIsRefusedBeforeTheCore)
{
    KelTest::ScriptedPrompter prompter;
    prompter.fill = WizardWith(
        [](FlawWizardData& d) {
            SmallPenny(d);
            d.template_params.use_templates = false;
        },
        kFlawNoFile);
    prompter.Answer(kAccept);
    prompter.Answer(kOk);
    Run("CmdFlawWizard");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Warning);
    EXPECT_EQ(prompter.asked[1].title, "Crack Insertion Error");
    EXPECT_EQ(prompter.asked[1].text, "Cracks without templates no longer supported.");
    for (const char* op : {"InsertParamFlaw", "InsertMergedFlaw", "InsertUserBdryFlaw", "InsertUserMeshFlaw"})
        EXPECT_EQ(core->CountOf(op), 0) << op;
    EXPECT_EQ(Status(), "Ready.");
}

// A symmetry crack described in the wizard joins a model's symmetry crack with the surface the
// record names: the record's surface code 0 is a node set, any other code a surface of element
// faces (options kind 1).
TEST_F(FlawInsertDisplayTest, ASymmetryCrackIsMergedOnTheRecordsSurface)
{
    const fs::path cwd = fs::current_path();
    fs::current_path(home);  // "_added_.crk" of the merge lands here
    struct Case {
        int code;
        int kind;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
        SCOPED_TRACE(c.code);
        core->calls.clear();
        core->mergeOptions.clear();
        core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
        KelTest::FlawsOf(*core).flawGeometry = OnePatchFlaw(FlawGeometry::kCrack);
        KelTest::FlawsOf(*core).flawGeometry->symmetric = true;
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(
            [&c](FlawWizardData& d) {
                SmallPenny(d);
                d.symmetric.Set(true);
                d.sym_surface_name = "BOTTOM";
                d.sym_surface_code = c.code;
            },
            kFlawNoFile);
        prompter.Answer(KELMessageBox::ID_CLICKED_YES);
        prompter.Answer(kAccept);
        Run("CmdFlawWizard");
        ASSERT_EQ(prompter.asked.size(), 2u) << prompter.asked.back().text;
        ASSERT_EQ(core->mergeOptions.size(), 1u);
        const FlawInsertOptions& o = core->mergeOptions[0];
        EXPECT_TRUE(o.symmetry);
        EXPECT_EQ(std::string(o.symmetry_surface.CStr()), "BOTTOM");
        EXPECT_EQ(o.symmetry_surface_type, c.kind);
        EXPECT_FALSE(o.bi_material);
        EXPECT_EQ(o.refinement_level, 1);
        EXPECT_EQ(core->LastCall("InsertMergedFlaw").args[0], "_added_.crk");
    }
    fs::current_path(cwd);
}

// A flaw the catalogue fails to build after Finish (here a user mesh crack whose mesh reader
// raises) is shown in the error box like a core failure, and nothing is inserted; the program
// goes on. Both a core exception and any other standard exception.
TEST_F(FlawInsertDisplayTest, AFlawThatCannotBeBuiltIsShownAndNothingIsInserted)
{
    const fs::path mesh = fs::path(home) / "broken.stl";
    KelTest::WriteFile(mesh.string(), "solid broken\n");
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string text;
    };
    const Case cases[] = {
        {"a core exception", [] { throw KCore::ExceptionBase(KelTest::FakeCore::kFlawInsertOrGrowError, ""); },
         "Error: \n" + Formatted(KelTest::FakeCore::kFlawInsertOrGrowError)},
        {"a standard exception", [] { throw std::runtime_error("mesh reader gave up"); },
         "Error: \nmesh reader gave up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->calls.clear();
        const auto raise = c.raise;
        FlawMeshReaders::Register("stl", [raise](KTools::FemModel&, const KTools::String&) -> bool {
            raise();
            return false;
        });
        KelTest::ScriptedPrompter prompter;
        prompter.fill = WizardWith(
            [&mesh](FlawWizardData& d) {
                SmallPenny(d);
                d.crack_type.Set(FlawShape::kUserMeshCrack);
                d.user_mesh_file = mesh.c_str();
                d.user_mesh_front_groups = {"FRONT"};
                d.user_mesh_scale.Set(1.0);
            },
            kFlawNoFile);
        prompter.Answer(kAccept);
        prompter.Answer(kOk);
        Run("CmdFlawWizard");
        FlawMeshReaders::Clear();
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
        EXPECT_EQ(prompter.asked[1].text, c.text);
        for (const char* op : {"InsertParamFlaw", "InsertMergedFlaw", "InsertUserBdryFlaw", "InsertUserMeshFlaw",
                               "RestoreOriginalModel"})
            EXPECT_EQ(core->CountOf(op), 0) << op;
        EXPECT_EQ(Status(), "Ready.");
    }
}

TEST_F(FlawInsertDisplayTest, ACancelledWizardInsertsNothing)
{
    KelTest::ScriptedPrompter prompter;
    size_t callsAtTheWizard = 0;
    const auto fill = WizardWith(SmallPenny, kFlawNoFile);
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        fill(dialog);
        callsAtTheWizard = core->calls.size();
    };
    prompter.Answer(0);
    Run("CmdFlawWizard");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Flaw insertion");
    // Nothing reaches the core after the Cancel.
    EXPECT_EQ(core->calls.size(), callsAtTheWizard) << core->calls.back().op;
    EXPECT_EQ(Status(), "Ready.");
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
            if (auto* wizard = dynamic_cast<SymFlawOrientWizard*>(&dialog))
                planeNodes = wizard->data->sym_surface_nodes.Count();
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

