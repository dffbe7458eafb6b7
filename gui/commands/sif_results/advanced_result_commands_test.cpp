// The Advanced menu's result commands without a display, on every branch that ends before a
// result window opens: the crack-opening refusals, the contour-integral file question and its
// outcomes and the template data file. The commands that run the external-field wizard (the
// initial stress and strain files, the crack-face tractions of an outside stress file) run it on
// a display, in advanced_result_commands_display_test.cpp.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/sif_results/advanced_result_dialogs.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancel = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

std::string ErrorText(int code, const char* detail = "")
{
    KTools::String message;
    GetExceptionMessages().Format(message, code, detail);
    return std::string("Error: \n") + message.CStr();
}

FX::FXComboBox* ComboIn(FX::FXWindow* window)
{
    if (auto* box = dynamic_cast<FX::FXComboBox*>(window)) return box;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext())
        if (FX::FXComboBox* box = ComboIn(child)) return box;
    return nullptr;
}

// The file types the results page's chooser offers, one a line as the command wrote them.
std::string OfferedTypes(ReadDispPanel* page)
{
    FX::FXComboBox* types = ComboIn(page->file_panel);
    if (types == nullptr) return "(no file-type box)";
    std::string lines;
    for (int i = 0; i < types->getNumItems(); ++i) lines += (i > 0 ? "\n" : "") + std::string(types->getItemText(i).text());
    return lines;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fake core whose contour-integral read hands back the points and values a test chose.
class CiCore : public KelTest::FakeCore {
public:
    void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                    KTools::List<KTools::List<double>>& values, bool mapToSubmodel) override
    {
        if (window != nullptr) depthDuringRead = window->StatusDepth();
        FakeCore::ReadCIData(fileName, points, values, mapToSubmodel);  // records; may throw
        points = ciPoints;
        values = ciValues;
    }
    KTools::List<KTools::Vec3D> ciPoints;
    KTools::List<KTools::List<double>> ciValues;
    const KELMainWindow* window = nullptr;  ///< whose status line the read looks at
    int depthDuringRead = -1;
};

class AdvancedResultCommandsTest : public KelTest::CommandSetTest<CiCore> {
protected:
    AdvancedResultCommandsTest() : CommandSetTest("advres") {}
    void TearDown() override
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        CommandSetTest::TearDown();
    }
    void SetCode(int code)
    {
        KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
        KelTest::AnalysisOf(core).analysisMeta->analType = code;
    }
};

// ---- crack opening displacements ----

// Each refusal is one "Display COD" box with OK, before anything is computed; a symmetry crack
// is refused first, also with a notch template.
TEST_F(AdvancedResultCommandsTest, CodRefusesSymmetryCracksNotchesAndBluntBricks)
{
    struct Case {
        const char* name;
        bool symmetric;
        int tempType;
        int elemType;
        bool constrained;
        const char* text;
    } cases[] = {
        {"symmetry crack", true, TemplateParams::CRACK, TemplateParams::WEDGE, true,
         "Not available yet for symmetry cracks."},
        {"symmetry crack with notch", true, TemplateParams::NOTCH, TemplateParams::WEDGE, true,
         "Not available yet for symmetry cracks."},
        {"notch", false, TemplateParams::NOTCH, TemplateParams::WEDGE, true, "Not available for notches."},
        {"blunt bricks", false, TemplateParams::CRACK, TemplateParams::COLLAPSED_BRICK, false,
         "Not available for 'blunt' brick template elements."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.calls.clear();
        KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>();
        KelTest::FlawsOf(core).flawGeometry->symmetric = c.symmetric;
        KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(core).templateParams->temp_type = static_cast<TemplateParams::TemplateType>(c.tempType);
        KelTest::FlawsOf(core).templateParams->front_elem_type = static_cast<TemplateParams::FrontElemType>(c.elemType);
        KelTest::FlawsOf(core).templateParams->constrained_front = c.constrained;
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kOk);
        CmdWriteCODData command(appObject);
        EXPECT_EQ(command.Execute(), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Display COD");
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(core.CountOf("ComputeCOD"), 0);
    }
}

// ---- contour integrals ----

// The results file page shows the analysis code's filter; Cancel reads nothing.
TEST_F(AdvancedResultCommandsTest, ContourIntegralFilterFollowsTheAnalysisCodeAndCancelReadsNothing)
{
    struct Case {
        int code;
        const char* filter;
    } cases[] = {
        {KCore::kModelAnsys, "ANSYS results(*.out,*.OUT)\nAll files(*)"},
        {KCore::kModelAbaqus, "ABAQUS results(*.dat,*.DAT)\nAll files(*)"},
        {KCore::kModelNastran, "All files(*)"},
        {0, "All files(*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetCode(c.code);
        KelTest::ScriptedPrompter prompter;
        std::string filter;
        bool mapShown = false;
        bool targetIsDialog = false;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto* box = dynamic_cast<KELDialogBox*>(&dialog);
            auto* panel = box != nullptr ? dynamic_cast<ReadDispPanel*>(box->Page()) : nullptr;
            ASSERT_NE(panel, nullptr);
            filter = OfferedTypes(panel);
            mapShown = box->GetBool("do_map_results", false);
            targetIsDialog = panel->forward_target == box && panel->forward_message == FX::FXDialogBox::ID_ACCEPT;
        };
        prompter.Answer(kCancel);
        CmdAContourIntegral command(appObject);
        EXPECT_EQ(command.Execute(), nullptr);
        EXPECT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"Analysis output data"});
        EXPECT_EQ(filter, c.filter);
        EXPECT_TRUE(mapShown) << "results are mapped unless the user says otherwise";
        EXPECT_TRUE(targetIsDialog);
        EXPECT_EQ(core.CountOf("ReadCIData"), 0);
    }
}

// The chosen file and map flag reach the core; a read without points, and a read the core
// refuses (error box first), end in "No CI Data".
TEST_F(AdvancedResultCommandsTest, ContourIntegralWithoutPointsShowsNoCiData)
{
    const std::string file = dir + "/job.out";
    core.window = appObject->mainWindow;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "core error" : "no points");
        core.calls.clear();
        if (fails) core.ThrowOn("ReadCIData", KelTest::FakeCore::kNoMeshData);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto& box = dynamic_cast<KELDialogBox&>(dialog);
            box.SetText("file_name", file.c_str());
            box.SetBool("do_map_results", false);
        };
        prompter.Answer(kAccept);
        if (fails) prompter.Answer(kOk);
        prompter.Answer(kOk);
        CmdAContourIntegral command(appObject);
        EXPECT_EQ(command.Execute(), nullptr);
        ASSERT_EQ(core.CountOf("ReadCIData"), 1);
        const auto& call = core.LastCall("ReadCIData");
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0], file);
        EXPECT_EQ(call.args[3], "false");
        std::vector<std::string> titles{"Analysis output data"};
        if (fails) titles.push_back("KELVANE Error");
        titles.push_back("No CI Data");
        EXPECT_EQ(KelTest::Titles(prompter), titles);
        if (fails) {
            EXPECT_EQ(prompter.asked[1].text, ErrorText(KelTest::FakeCore::kNoMeshData));
        }
        EXPECT_EQ(prompter.asked.back().text, "There is no contour integral data.");
        EXPECT_EQ(core.depthDuringRead, 1) << "the reading text is on the status line during the read";
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0) << "and gone after it";
    }
}

// ---- template data ----

TEST_F(AdvancedResultCommandsTest, TemplateDataCancelCallsNothing)
{
    KelTest::ScriptedPrompter prompter;
    prompter.CancelFile();
    CmdWriteStdTempData command(appObject);
    EXPECT_EQ(command.Execute(), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find("(*.std,*.STD)"), std::string::npos) << prompter.asked[0].text;
    EXPECT_EQ(core.CountOf("WriteStdTempData"), 0);
}

// The chosen path goes to the core; when the core fails, the error box shows its message and
// the file the user chose to replace keeps its bytes.
TEST_F(AdvancedResultCommandsTest, TemplateDataFailureKeepsTheFileItWasToReplace)
{
    const std::string path = dir + "/fronts.std";
    { std::ofstream(path) << "earlier template data\n"; }
    core.ThrowOn("WriteStdTempData", KelTest::FakeCore::kNoMeshData);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);  // replace the existing file
    prompter.Answer(kOk);  // the error box
    CmdWriteStdTempData command(appObject);
    EXPECT_EQ(command.Execute(), nullptr);
    ASSERT_EQ(core.CountOf("WriteStdTempData"), 1);
    EXPECT_EQ(core.LastCall("WriteStdTempData").args, std::vector<std::string>{path});
    EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Save File As", "File Exists", "KELVANE Error"}));
    EXPECT_EQ(prompter.asked[2].text, ErrorText(KelTest::FakeCore::kNoMeshData));
    EXPECT_EQ(ReadAll(path), "earlier template data\n");
}

// With the real core and no model, the write is refused and no file is left behind.
class RealCoreTemplateDataTest : public KelTest::CommandSetTest<KCore::KELCore> {
protected:
    RealCoreTemplateDataTest() : CommandSetTest("advres_core") {}
};

TEST_F(RealCoreTemplateDataTest, RefusedWriteLeavesNoFile)
{
    const std::string path = dir + "/fronts.std";
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);
    CmdWriteStdTempData command(appObject);
    EXPECT_EQ(command.Execute(), nullptr);
    ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Save File As", "KELVANE Error"}));
    EXPECT_EQ(prompter.asked[1].text, "Error: \nNo mesh data available for operation (WriteStdTempData)");
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
