// The crack editing commands without a display: when each may start, what each hands the core
// (recorded by the test core, or read off the models it holds), that Cancel changes nothing,
// the traction callback's operations and its surface file, and the core's errors in the error
// box. The traction dialog itself runs on a display (crack_traction_commands_display_test.cpp).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/bcs/edit_retained_wizard.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/crack_edit_commands.hpp"
#include "gui/growth_plan/options/crack_edit_dialog.hpp"
#include "gui/tractions/traction_list.hpp"
#include "gui/growth_plan/options/edge_extract_dialog.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using State = KCore::KELCore::ModelStateBit;
using Args = std::vector<std::string>;

constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancelled = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A model of five free nodes, ids 1 to 5; `marked` carry the "Retain" value.
std::unique_ptr<KTools::FemModel> FiveNodes(const std::vector<int>& marked)
{
    auto model = std::make_unique<KTools::FemModel>();
    for (int id = 1; id <= 5; ++id) model->AddNode(id, KTools::Vec3D(id, 0.0, 0.0), -1);
    for (const int id : marked)
        KTools::FemModel::SetStringValue(model->FindNode(id)->values.Ensure(), "Retain", "yes");
    return model;
}

std::vector<int> MarkedIds(const KTools::FemModel& model)
{
    std::vector<int> ids;
    for (int id = 1; id <= 5; ++id) {
        const KTools::FemModel::Node* node = model.FindNode(id);
        if (node->values && node->values.Contains("Retain")) ids.push_back(id);
    }
    return ids;
}

std::vector<int> Ints(const KTools::List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

FlawGeometry FlawOfPatches(int count)
{
    FlawGeometry flaw;
    for (int i = 0; i < count; ++i) {
        FlawGeometry::Patch patch;
        patch.vertex0 = 3 * i;
        patch.vertex1 = 3 * i + 1;
        patch.vertex2 = 3 * i + 2;
        flaw.patches.Append(patch);
    }
    return flaw;
}

class CrackEditTest : public KelTest::CommandSetTest<KelTest::FakeCore> {
protected:
    CrackEditTest() : CommandSetTest("crack_edit") {}
    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }
    bool Enabled(const char* name) { return appObject->commands.Find(name)->IsEnabled(); }
    static std::string ErrorText(const std::string& message) { return "Error: \n" + message; }
};

// ---- When the commands may start ----

TEST_F(CrackEditTest, EachCommandIsAvailableUnderItsOwnRule)
{
    constexpr int kLoaded = State::kStateMeshLoaded;
    constexpr int kCracked = State::kStateFlawPatches;
    constexpr int kUnsaved = State::kStateChanged;
    constexpr int kGrowthRun = State::kStateGrowthAnalysis;
    const struct {
        int state;
        bool model;
        bool geometry, traction, retained, edges;
    } cases[] = {
        {0, false, false, false, false, false},
        {kLoaded, false, false, false, false, true},
        {kCracked, false, false, false, false, false},
        {kLoaded | kCracked, false, true, true, false, true},
        {kLoaded | kCracked | kGrowthRun, false, true, false, false, true},
        {kLoaded | kCracked | kUnsaved, false, true, true, false, true},
        {0, true, false, false, true, false},
        {kUnsaved, true, false, false, false, false},
        {kLoaded | kCracked, true, true, true, true, true},
        {kLoaded | kCracked | kUnsaved | kGrowthRun, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " model " << c.model);
        core.SetState(c.state);
        KelTest::ModelsOf(core).model = c.model ? FiveNodes({}) : nullptr;
        EXPECT_EQ(Enabled("CmdEditCrackGeomDialog"), c.geometry);
        EXPECT_EQ(Enabled("CmdCrackTractionDialog"), c.traction);
        EXPECT_EQ(Enabled("CmdEditRetained"), c.retained);
        EXPECT_EQ(Enabled("CmdEdgeWizard"), c.edges);
    }
}

// ---- Crack geometry ----

TEST_F(CrackEditTest, GeometryEditorRefusesWithoutTheUncrackedModel)
{
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>(FlawOfPatches(1));
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kOk);
    Run("CmdEditCrackGeomDialog");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(prompter.asked[0].modal);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[0].title, "Cannot edit crack geometry");
    EXPECT_EQ(prompter.asked[0].text, "Cannot edit crack geometry.\nThis requires the uncracked FE model.");
    EXPECT_EQ(prompter.asked[0].buttons, FX::MBOX_OK);
    EXPECT_EQ(core.CurrentFlaw()->patches.Count(), 1);
}

// The editor gets a copy of the flaw over the uncracked model; the edit replaces the core's
// flaw only when accepted with at least one patch.
TEST_F(CrackEditTest, GeometryEditorReplacesTheFlawOnlyWithAnAcceptedEditThatHasPatches)
{
    const struct {
        const char* name;
        FX::FXuint answer;
        int editedPatches;
        int patchesAfter;
    } cases[] = {
        {"accepted with three patches", kAccept, 3, 3},
        {"accepted without patches", kAccept, 0, 1},
        {"cancelled", kCancelled, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::ModelsOf(core).origModel = FiveNodes({});
        KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
        KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>(FlawOfPatches(1));
        const int stateBefore = State::kStateMeshLoaded | State::kStateFlawPatches;
        core.SetState(stateBefore);
        const FlawGeometry* before = core.CurrentFlaw();

        KelTest::ScriptedPrompter prompter;
        bool seen = false;
        prompter.fill = [&](FX::FXDialogBox& box) {
            auto* dialog = dynamic_cast<EditGeomDialog*>(&box);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(std::string(dialog->acceptButton->getText().text()), "Replace crack with edited version...");
            EXPECT_EQ(dialog->uncracked, core.OrigModel());
            EXPECT_NE(dialog->tree, nullptr);
            ASSERT_NE(dialog->GetFlaw(), nullptr);
            EXPECT_NE(dialog->GetFlaw(), before);  // a copy
            EXPECT_EQ(dialog->GetFlaw()->patches.Count(), 1);
            dialog->panel->ReplaceMesh(std::make_unique<CrackSurfaceMesh>(FlawOfPatches(c.editedPatches), nullptr));
        };
        prompter.Answer(c.answer);
        Run("CmdEditCrackGeomDialog");
        EXPECT_TRUE(seen);
        EXPECT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"Edit crack geometry"});
        ASSERT_NE(core.CurrentFlaw(), nullptr);
        EXPECT_EQ(core.CurrentFlaw()->patches.Count(), c.patchesAfter);
        if (c.patchesAfter == 3) {
            // The edited surface's faces, in whatever order the editor hands them over.
            std::set<std::vector<int>> corners;
            for (const auto& p : core.CurrentFlaw()->patches) corners.insert({p.vertex0, p.vertex1, p.vertex2});
            EXPECT_EQ(corners, (std::set<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
        }
        EXPECT_EQ(core.ModelState(), stateBefore);
        EXPECT_TRUE(core.calls.empty());
    }
}

// ---- Crack-face tractions ----

// The callback the traction panel reaches the core through, on its own: the panel and its
// dialog are tested on a display (crack_traction_commands_display_test.cpp).
class TractionTest : public CrackEditTest {
protected:
    CmdCrackTractionCallback& Callback()
    {
        if (!callback) callback = std::make_unique<CmdCrackTractionCallback>(&core, appObject);
        return *callback;
    }

    KelTest::ScriptedPrompter prompter;
    std::unique_ptr<CmdCrackTractionCallback> callback;
};

// Every operation reaches the core's operation of that name with its arguments, the external
// distribution as a steady one (modal false, second sub-step -1), and answers the core's list.
TEST_F(TractionTest, EveryOperationReachesTheCoreAtOnce)
{
    KelTest::InTempDir here("kel_crack_edit_tract");
    core.NameModel("part.cdb");
    const CrackTractionList* list = core.CrackTractions();
    ASSERT_NE(list, nullptr);
    CrackTractionCallback& cb = Callback();
    CftTemperature temperature;
    KTools::InterpFunc dist;
    KTools::InterpTable table;
    const KTools::Vec3D x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), o(0.5, 0.25, 0.0);
    EXPECT_EQ(cb.Const(0, 12.5, 2, temperature, "amp_a"), list);
    EXPECT_EQ(core.calls.size(), 1u);  // at once
    EXPECT_EQ(cb.External(1, 4, "ext.cdb", "ext.rst", 3, 2, 0.5, 5, temperature, ""), list);
    EXPECT_EQ(cb.Surface(2, dist, 1, KTools::List<int>{}, temperature, "amp_s"), list);
    EXPECT_EQ(cb.Radial1D(3, 2, o, dist, 1, temperature, ""), list);
    EXPECT_EQ(cb.Radial2D(4, 1, table, 6, temperature, "amp_r"), list);
    EXPECT_EQ(cb.Poly1D(5, x, y, o, KTools::List<double>{1.0, 2.0}, 7, temperature, ""), list);
    EXPECT_EQ(cb.Delete(2), list);
    EXPECT_EQ(cb.GetTractions(), list);
    const std::vector<std::string> ops = core.Ops();
    EXPECT_EQ(ops, (std::vector<std::string>{"CrackTractConst", "CrackTractExternalDist", "CrackTractSurface",
                                             "CrackTract1DRad", "CrackTract2DRad", "CrackTract1DPoly",
                                             "CrackTractDelete"}));
    EXPECT_EQ(core.LastCall("CrackTractConst").args, (Args{"0", "12.5", "2", "-", "amp_a"}));
    EXPECT_EQ(core.LastCall("CrackTractExternalDist").args,
              (Args{"1", "4", "ext.cdb", "ext.rst", "3", "2", "0.5", "5", "-", "", "false", "-1"}));
    // No faces: an empty file name and no file.
    EXPECT_EQ(core.LastCall("CrackTractSurface").args, (Args{"2", "-", "1", "", "-", "amp_s"}));
    EXPECT_FALSE(fs::exists("part_RS_SURF_2.txt"));
    EXPECT_EQ(core.LastCall("CrackTract1DRad").args, (Args{"3", "2", "-", "-", "1", "-", ""}));
    EXPECT_EQ(core.LastCall("CrackTract2DRad").args, (Args{"4", "1", "-", "6", "-", "amp_r"}));
    EXPECT_EQ(core.LastCall("CrackTract1DPoly").args, (Args{"5", "-", "-", "-", "-", "7", "-", ""}));
    EXPECT_EQ(core.LastCall("CrackTractDelete").args, (Args{"2"}));
    EXPECT_TRUE(prompter.asked.empty()) << "no error box";
}

// The faces of a surface traction go to the core as a file next to the model file: the model
// name without its extension, "_RS_SURF_", the index; one face a line, in the given order.
TEST_F(TractionTest, SurfaceTractionWritesItsFacesNextToTheModelFile)
{
    KelTest::InTempDir here("kel_crack_edit_surf");
    fs::create_directories("models/run.1");
    const struct {
        const char* modelName;
        int index;
        const char* file;
    } cases[] = {
        {"part.cdb", 3, "part_RS_SURF_3.txt"},
        {"models/run.1/wing.inp", 0, "models/run.1/wing_RS_SURF_0.txt"},
        {"block", 12, "block_RS_SURF_12.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelName);
        core.calls.clear();
        core.NameModel(c.modelName);
        std::ofstream(c.file) << "stale\nlines\nof an older surface\n";  // replaced, not appended to
        Callback().Surface(c.index, KTools::InterpFunc(), 2, KTools::List<int>{1012, 34, 7}, CftTemperature(), "");
        ASSERT_EQ(core.CountOf("CrackTractSurface"), 1);
        EXPECT_EQ(core.LastCall("CrackTractSurface").args, (Args{std::to_string(c.index), "-", "2", c.file, "-", ""}));
        EXPECT_EQ(ReadFile(c.file), "1012\n34\n7\n");
    }
}

// A core error is shown in the error box with its message; the caller still gets the list. A
// surface file that cannot be made is shown as "Cannot open file" and the core is not called.
TEST_F(TractionTest, FailuresAreShownAndTheCallerGetsTheListAsItIs)
{
    KelTest::InTempDir here("kel_crack_edit_fail");
    core.ThrowOn("CrackTractConst", 197);
    core.NameModel("no_such_folder/part.cdb");
    prompter.Answer(kOk);  // the 197 box
    prompter.Answer(kOk);  // the file box
    const CrackTractionList* fromConst = Callback().Const(0, 1.0, 1, CftTemperature(), "");
    const CrackTractionList* fromSurface =
        Callback().Surface(1, KTools::InterpFunc(), 1, KTools::List<int>{5}, CftTemperature(), "");
    EXPECT_EQ(fromConst, core.CrackTractions());
    EXPECT_EQ(fromSurface, core.CrackTractions());
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[0].text, ErrorText("Bad crack face traction item index"));
    EXPECT_EQ(prompter.asked[1].text, ErrorText("Cannot open file (no_such_folder/part_RS_SURF_1.txt)"));
    EXPECT_FALSE(fs::exists("no_such_folder"));
    EXPECT_EQ(core.Ops(), std::vector<std::string>{"CrackTractConst"});
}

// ---- Retained nodes ----

// The editor starts from the nodes that carry "Retain"; finished, the marks move to the
// edited ids on both models and the core's list follows; cancelled, nothing changes.
TEST_F(CrackEditTest, RetainedNodeEditMovesTheMarksOnlyWhenFinished)
{
    const struct {
        const char* name;
        FX::FXuint answer;
        std::vector<int> edited;
        std::vector<int> after;
    } cases[] = {
        {"finished", kAccept, {3, 5}, {3, 5}},
        {"finished, one kept", kAccept, {4, 1}, {1, 4}},
        {"cancelled", kCancelled, {3, 5}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::ModelsOf(core).model = FiveNodes({2, 4});
        KelTest::ModelsOf(core).origModel = FiveNodes({2, 4});
        KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
        KelTest::ModelsOf(core).retainedNodes = KTools::List<int>{2, 4};
        core.SetState(State::kStateMeshLoaded);
        const DisplayObject* displayBefore = appObject->modelDisplay.get();
        KelTest::ScriptedPrompter prompter;
        bool seen = false;
        prompter.fill = [&](FX::FXDialogBox& box) {
            auto* step = dynamic_cast<KELWizardDBox*>(&box);
            ASSERT_NE(step, nullptr);
            auto* wizard = dynamic_cast<EditRetainedWizard*>(step->wizard);
            ASSERT_NE(wizard, nullptr);
            seen = true;
            SelectSurface* widget = wizard->panel->widget;
            EXPECT_EQ(widget->Model(), core.CurrentModel());
            EXPECT_EQ(Sorted(Ints(wizard->SelectedNodes())), (std::vector<int>{2, 4}));
            // The user's edit: everything dropped, then the edited nodes marked.
            widget->faces.ClearSelection();
            KTools::List<int> edited;
            for (const int id : c.edited) edited.Append(id);
            widget->SetRetainedNodes(edited);
        };
        prompter.Answer(c.answer);
        Run("CmdEditRetained");
        EXPECT_TRUE(seen);
        ASSERT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"Edit retained nodes"});
        EXPECT_EQ(MarkedIds(*core.CurrentModel()), c.after);
        EXPECT_EQ(MarkedIds(*core.OrigModel()), c.after);
        if (c.answer == kAccept) {
            EXPECT_EQ(Ints(core.RetainedNodeList()), Sorted(c.edited));  // ascending, whatever the selection order
            EXPECT_NE(appObject->modelDisplay, nullptr);  // shown afresh
            EXPECT_NE(appObject->modelDisplay.get(), displayBefore);
        } else {
            EXPECT_EQ(Ints(core.RetainedNodeList()), (std::vector<int>{2, 4}));
            EXPECT_EQ(appObject->modelDisplay.get(), displayBefore);
        }
    }
}

// ---- Edge extraction ----

class EdgeTest : public CrackEditTest {
protected:
    void SetUp() override
    {
        CrackEditTest::SetUp();
        KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
        EdgeExtractParams& p = KelTest::ModelsOf(core).edgeExtractParams;
        p.kink_angle = 29.9;
        p.do_planar_seed = true;
        p.planar_angle = 178.6;
        p.planar_facets = 7;
        p.retain_lines = KTools::List<KTools::Vec3D>{KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0),
                                                    KTools::Vec3D(0, 2, 0), KTools::Vec3D(0, 2, 3)};
        p.retain_infinite_extent = KTools::List<bool>{true, false};
        p.retain_tolerance = KTools::List<double>{0.01, 0.25};
    }
    KelTest::ScriptedPrompter prompter;
};

// The wizard shows the angles cut to whole degrees toward zero and the rest as the core holds
// it; accepted unchanged, the core gets the whole degrees back as reals and the same lists.
TEST_F(EdgeTest, WizardShowsWholeDegreesAndAnUnchangedAcceptStoresThemBack)
{
    bool seen = false;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        seen = true;
        EXPECT_EQ(wizard->source, core.OrigGeomRecon());
        EXPECT_EQ(wizard->panel->kinkAngle.value, 29);
        EXPECT_EQ(wizard->panel->planarAngle.value, 178);
        EXPECT_EQ(wizard->panel->planarFacets.value, 7);
        EXPECT_TRUE(wizard->panel->planarSeed.value);
        EXPECT_EQ(wizard->panel->lines.points.Count(), 4);
        EXPECT_EQ(wizard->panel->lines.points[3], KTools::Vec3D(0, 2, 3));
        EXPECT_EQ(wizard->panel->lines.extents.Count(), 2);
        EXPECT_EQ(wizard->panel->lines.tolerances.Count(), 2);
        EXPECT_EQ(wizard->panel->lineCount.value, 2);
    };
    prompter.Answer(kAccept);
    Run("CmdEdgeWizard");
    EXPECT_TRUE(seen);
    EXPECT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"Edge extraction"});
    ASSERT_EQ(core.CountOf("SetEdgeParameters"), 1);
    EXPECT_EQ(core.LastCall("SetEdgeParameters").args, (Args{"29", "true", "178", "7", "-", "-", "-"}));
    ASSERT_EQ(core.edgeRetainLines.Count(), 4);
    EXPECT_EQ(core.edgeRetainLines[1], KTools::Vec3D(1, 0, 0));
    EXPECT_EQ(core.edgeRetainLines[2], KTools::Vec3D(0, 2, 0));
    ASSERT_EQ(core.edgeInfiniteExtent.Count(), 2);
    EXPECT_TRUE(core.edgeInfiniteExtent[0]);
    EXPECT_FALSE(core.edgeInfiniteExtent[1]);
    ASSERT_EQ(core.edgeTolerances.Count(), 2);
    EXPECT_EQ(core.edgeTolerances[1], 0.25);
    EXPECT_NE(appObject->modelDisplay, nullptr);
}

// Negative angles are cut toward zero too, not down.
TEST_F(EdgeTest, NegativeAnglesAreCutTowardZero)
{
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = -12.7;
    KelTest::ModelsOf(core).edgeExtractParams.planar_angle = -0.5;
    prompter.Answer(kAccept);
    Run("CmdEdgeWizard");
    EXPECT_EQ(core.LastCall("SetEdgeParameters").args[0], "-12");
    EXPECT_EQ(core.LastCall("SetEdgeParameters").args[2], "0");
}

// What the pages leave in the data is read back: edited values in their plain or observed
// form, an int of another kind as 0, a flag of another kind as set, lists as given.
TEST_F(EdgeTest, EditedValuesAreReadBackInEitherFormAndOtherKindsGiveTheirDefaults)
{
    KelTest::ModelsOf(core).edgeExtractParams.do_planar_seed = false;
    ObsInt observedKink(45);
    double wrongFacets = 12.0;
    int wrongSeed = 0;
    ObsList<double> observedTolerances;
    const double half = 0.5;
    observedTolerances.Append(&half);
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        EXPECT_FALSE(wizard->panel->planarSeed.value);
        wizard->panel->planarAngle.value = 90;
        wizard->InsertData("kink_angle", KELDataMixin::kObsInt, &observedKink);
        wizard->InsertData("planar_facets", KELDataMixin::kDouble, &wrongFacets);
        wizard->InsertData("do_planar_seed", KELDataMixin::kInt, &wrongSeed);
        wizard->InsertData("retain_tolerance", KELDataMixin::kObsDoubleList, &observedTolerances);
        wizard->panel->lines.points = KTools::List<KTools::Vec3D>{KTools::Vec3D(5, 5, 5), KTools::Vec3D(6, 5, 5)};
    };
    prompter.Answer(kAccept);
    Run("CmdEdgeWizard");
    ASSERT_EQ(core.CountOf("SetEdgeParameters"), 1);
    EXPECT_EQ(core.LastCall("SetEdgeParameters").args, (Args{"45", "true", "90", "0", "-", "-", "-"}));
    ASSERT_EQ(core.edgeRetainLines.Count(), 2);
    EXPECT_EQ(core.edgeRetainLines[0], KTools::Vec3D(5, 5, 5));
    ASSERT_EQ(core.edgeTolerances.Count(), 1);
    EXPECT_EQ(core.edgeTolerances[0], 0.5);
    EXPECT_EQ(core.edgeInfiniteExtent.Count(), 2);
}

TEST_F(EdgeTest, CancelChangesNothingAndShowsNothingAfresh)
{
    prompter.Answer(kCancelled);
    Run("CmdEdgeWizard");
    EXPECT_EQ(core.CountOf("SetEdgeParameters"), 0);
    EXPECT_EQ(appObject->modelDisplay, nullptr);
    EXPECT_EQ(core.EdgeParams().kink_angle, 29.9);
}

// A core that refuses the parameters: its error in the box, and the display is built afresh
// all the same.
TEST_F(EdgeTest, RefusedParametersAreShownAndTheDisplayIsStillRebuilt)
{
    core.ThrowOn("SetEdgeParameters", 144, "edges");
    prompter.Answer(kAccept);
    prompter.Answer(kOk);
    Run("CmdEdgeWizard");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[1].text, ErrorText("No mesh data available for operation (edges)"));
    EXPECT_NE(appObject->modelDisplay, nullptr);
}

// Without any surface reconstruction to show, the wizard does not open: the error is shown.
TEST_F(EdgeTest, NoSurfaceToShowIsAnError)
{
    KelTest::ModelsOf(core).origGeomRecon.reset();
    prompter.Answer(kOk);
    Run("CmdEdgeWizard");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorText("No mesh data available for operation (GetGeomRecon)"));
    EXPECT_EQ(core.CountOf("SetEdgeParameters"), 0);
}

}  // namespace
