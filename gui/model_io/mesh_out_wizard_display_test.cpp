// The model export wizard on a display, through its page's protocol (Activate on opening, the
// Next button following IsValid, Apply on Finish): the page opens with the command's code, its
// patterns and the proposed name; the merge switch follows has global; a code change swaps the
// chooser's patterns and keeps the typed name. End to end, a tension bar deck is read by the core,
// written as ABAQUS through the wizard and the core's mesh save, and solved by ccx: the end
// displacement must be the closed form pL/E of a uniform stress field.
#include "gui/model_io/mesh_out_wizard.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/tension_box_deck.hpp"

namespace {

using namespace FX;
namespace fs = std::filesystem;

const char* kScreens = "/tmp/export_screens";

// The lines of the chooser's file-type box, in order.
std::vector<std::string> TypeLines(FXWindow* window)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* box = dynamic_cast<FXComboBox*>(child)) {
            std::vector<std::string> lines;
            for (int i = 0; i < box->getNumItems(); ++i) lines.push_back(box->getItemText(i).text());
            return lines;
        }
        std::vector<std::string> inner = TypeLines(child);
        if (!inner.empty()) return inner;
    }
    return {};
}

template <class Widget>
void Collect(FXWindow* window, std::vector<Widget*>& out)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) out.push_back(widget);
        Collect(child, out);
    }
}

// What the step's Next button shows after an update: enabled or not.
bool NextEnabled(KELWizardDBox* step)
{
    step->handle(step->nextButton, FXSEL(SEL_UPDATE, KELWizardDBox::ID_NEXT), nullptr);
    return step->nextButton->isEnabled() != 0;
}

class MeshOutWizardTest : public KelTest::KitWindowTest {
protected:
    void Screenshot(FXTopWindow* top, const std::string& file)
    {
        if (!top->id()) top->create();
        Show(top);
        top->layout();
        RunIdle();
        fs::create_directories(kScreens);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, std::string(kScreens) + "/" + file);
    }
};

// The ABAQUS model bracket.inp without a global model: ABAQUS selected with its patterns, the
// proposed name in the field, merge disabled and off; another code changes the patterns only;
// an empty field keeps Finish disabled; Finish hands the chosen folder, name and code back.
TEST_F(MeshOutWizardTest, BracketOpensOnAbaqusWithTheProposedNameAndMergeDisabled)
{
    Show();
    const std::string dir = KelTest::TempDir("mesh_out_bracket");
    MeshOutWizard wizard(window, nullptr);
    wizard.SetStartValues(MeshExport::StartRecord(4, "bracket.inp", ""));
    std::array<KTools::String, 7> patterns;
    MeshCommonMixIn::MakeFilePatterns(patterns);
    auto linesOf = [&](int index) {
        std::vector<std::string> lines;
        std::istringstream in(patterns[index].CStr());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    };

    KelTest::ScriptedPrompter prompter;
    std::string title, nextText, nameAtOpen, nameAfterSwitch;
    std::vector<std::string> abaqusLines, nastranLines, otherLines;
    bool mergeEnabled = true, mergeOn = true, emptyEnabled = true, filledEnabled = false;
    std::vector<std::string> radios;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        ASSERT_NE(step, nullptr);
        MeshOutPanel* page = wizard.page;
        ASSERT_NE(page, nullptr);
        title = step->getTitle().text();
        nextText = step->nextButton->getText().text();
        nameAtOpen = page->chooser->fileName.Get().CStr();
        abaqusLines = TypeLines(page->chooser);
        mergeEnabled = page->mergeButton->isEnabled() != 0;
        mergeOn = page->mergeButton->getCheck() == TRUE;
        std::vector<FXRadioButton*> buttons;
        Collect(page, buttons);
        for (FXRadioButton* b : buttons) radios.push_back(b->getText().text());
        Screenshot(step, "mesh_out_start.png");

        page->chooser->fileName.Set("typed_name");
        wizard.data.fileType.Set(8);
        nastranLines = TypeLines(page->chooser);
        wizard.data.fileType.Set(3);  // no code: the patterns stay
        otherLines = TypeLines(page->chooser);
        nameAfterSwitch = page->chooser->fileName.Get().CStr();

        page->chooser->fileName.Set("");
        emptyEnabled = NextEnabled(step);
        wizard.data.fileType.Set(4);
        page->chooser->SetDirectory(dir.c_str(), false);
        page->chooser->fileName.Set("bracket_EXPORT");
        filledEnabled = NextEnabled(step);
        wizard.Next();
    };
    prompter.Answer(1);
    EXPECT_TRUE(wizard.Run());

    EXPECT_EQ(title, "Enter a file name");
    EXPECT_NE(nextText.find("Finish"), std::string::npos) << nextText;
    EXPECT_EQ(nameAtOpen, "bracket_EXPORT");
    EXPECT_EQ(abaqusLines, linesOf(1));
    EXPECT_FALSE(mergeEnabled);
    EXPECT_FALSE(mergeOn);
    EXPECT_EQ(radios, (std::vector<std::string>{"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"}));
    EXPECT_EQ(nastranLines, linesOf(2));
    EXPECT_EQ(otherLines, linesOf(2));
    EXPECT_EQ(nameAfterSwitch, "typed_name");
    EXPECT_FALSE(emptyEnabled);
    EXPECT_TRUE(filledEnabled);

    MeshExportRecord record;
    wizard.GetResult(record);
    EXPECT_EQ(record.fileType, 4);
    EXPECT_EQ(fs::path(record.fileName.CStr()).parent_path(), fs::path(dir));
    EXPECT_EQ(fs::path(record.fileName.CStr()).stem().string(), "bracket_EXPORT");
    EXPECT_FALSE(record.mergeGlobalLocal);
    fs::remove_all(dir);
}

// With a global model the switch is enabled and on; unticking it makes the save flags hold
// "NO_MERGE" (code 18), as the command hands them to the core. Cancel answers not finished.
TEST_F(MeshOutWizardTest, GlobalModelEnablesMergeAndUntickingGivesNoMerge)
{
    Show();
    MeshOutWizard wizard(window, nullptr);
    wizard.SetStartValues(MeshExport::StartRecord(2, "wing.fdb", "/g/global.cdb"));
    KelTest::ScriptedPrompter prompter;
    bool enabled = false, onAtOpen = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        MeshOutPanel* page = wizard.page;
        ASSERT_NE(page, nullptr);
        enabled = page->mergeButton->isEnabled() != 0;
        onAtOpen = page->mergeButton->getCheck() == TRUE;
        Screenshot(static_cast<FXTopWindow*>(&dialog), "mesh_out_global.png");
        // A click on the switch.
        page->mergeButton->setCheck(FALSE);
        page->mergeButton->getTarget()->handle(page->mergeButton, FXSEL(SEL_COMMAND, page->mergeButton->getSelector()),
                                               reinterpret_cast<void*>(static_cast<FXival>(FALSE)));
        wizard.Next();
    };
    prompter.Answer(1);
    ASSERT_TRUE(wizard.Run());
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(onAtOpen);
    MeshExportRecord record = MeshExport::StartRecord(2, "wing.fdb", "/g/global.cdb");
    wizard.GetResult(record);
    EXPECT_EQ(record.fileType, 2);
    EXPECT_FALSE(record.mergeGlobalLocal);
    const auto flags = MeshExport::SaveFlags(record);
    ASSERT_EQ(flags.Count(), 1);
    EXPECT_EQ(static_cast<int>(flags[0]), 18);

    MeshOutWizard again(window, nullptr);
    KelTest::ScriptedPrompter cancel;
    cancel.fill = [&](FXDialogBox&) { again.Cancel(); };
    cancel.Answer(0);
    EXPECT_FALSE(again.Run());
}

// The node positions of a deck's *NODE blocks, read here from the text itself.
std::map<int, double> NodeZ(const std::string& deck)
{
    std::map<int, double> z;
    std::istringstream in(deck);
    bool inNodes = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '*') {
            std::string upper = line;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            inNodes = upper.rfind("*NODE", 0) == 0 && upper.rfind("*NODE PRINT", 0) != 0 &&
                      upper.rfind("*NODE OUTPUT", 0) != 0 && upper.rfind("*NODE FILE", 0) != 0;
            continue;
        }
        if (!inNodes) continue;
        for (char& ch : line)
            if (ch == ',') ch = ' ';
        std::istringstream row(line);
        int id = 0;
        double x = 0, y = 0, zz = 0;
        if (row >> id >> x >> y >> zz) z[id] = zz;
    }
    return z;
}

// A prismatic bar on rollers under a uniform end traction p, read by the core, written as ABAQUS
// through the wizard and the core's mesh save, and solved by ccx: every node moves u_z = p z / E,
// the end pL/E, within 1 % of pL/E.
TEST_F(MeshOutWizardTest, BarExportedAsAbaqusSolvesByCcxToPLOverE)
{
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the export cannot be solved";
    const std::string dir = KelTest::TempDir("mesh_out_ccx");
    KelTest::TensionBox bar;
    bar.lo = KTools::Vec3D(0, 0, 0);
    bar.hi = KTools::Vec3D(2, 2, 10);
    const double length = bar.hi.z - bar.lo.z;
    const std::string source = dir + "/bracket.inp";
    {
        std::ofstream out(source, std::ios::binary);
        out << KelTest::TensionBoxDeckHex20(bar, 1, 1, 5);
        ASSERT_TRUE(out.good());
    }

    KCore::InstallCodeWrappers();
    KCore::KELCore core;
    core.OpenMeshModel(KCore::kModelAbaqus, source.c_str(), "", {}, {}, "", false, nullptr, nullptr, false, false, false);
    ASSERT_NE(core.CurrentModel(), nullptr);

    Show();
    MeshOutWizard wizard(window, nullptr);
    wizard.SetStartValues(MeshExport::StartRecord(KCore::kModelAbaqus, "bracket.inp", ""));
    KelTest::ScriptedPrompter prompter;
    std::string proposed;
    prompter.fill = [&](FXDialogBox&) {
        proposed = wizard.page->chooser->fileName.Get().CStr();
        wizard.page->chooser->SetDirectory(dir.c_str(), false);
        wizard.Next();
    };
    prompter.Answer(1);
    ASSERT_TRUE(wizard.Run());
    EXPECT_EQ(proposed, "bracket_EXPORT");
    MeshExportRecord record = MeshExport::StartRecord(KCore::kModelAbaqus, "bracket.inp", "");
    wizard.GetResult(record);
    ASSERT_EQ(record.fileType, KCore::kModelAbaqus);
    core.SaveMeshModel(record.fileName, record.fileType, MeshExport::SaveFlags(record));

    const fs::path exported(record.fileName.CStr());
    ASSERT_TRUE(fs::exists(exported)) << exported;
    std::string deck = KelTest::ReadFile(exported.string());
    // The displacement print ccx writes into its .dat file (an output request only).
    const std::size_t end = deck.find("*END STEP");
    ASSERT_NE(end, std::string::npos) << "the exported deck has no step";
    deck.insert(end, "*NODE PRINT, NSET=NALL\nU\n");
    const std::string solved = dir + "/solve.inp";
    {
        std::ofstream out(solved, std::ios::binary);
        out << deck;
    }
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "solve"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    const auto u = KelTest::ReadCcxDisplacements(dir + "/solve.dat");
    const std::map<int, double> z = NodeZ(deck);
    ASSERT_FALSE(u.empty()) << KelTest::ReadFile(dir + "/ccx.log");
    const double pLE = bar.sigma * length / bar.youngs;
    int endNodes = 0;
    for (const auto& [id, disp] : u) {
        const auto at = z.find(id);
        ASSERT_NE(at, z.end()) << "node " << id;
        EXPECT_NEAR(disp[2], bar.sigma * (at->second - bar.lo.z) / bar.youngs, 0.01 * pLE) << "node " << id;
        if (std::fabs(at->second - bar.hi.z) < 1e-9) {
            ++endNodes;
            EXPECT_NEAR(disp[2], pLE, 0.01 * pLE) << "end node " << id;
        }
    }
    EXPECT_GT(endNodes, 0);
    fs::remove_all(dir);
}

}  // namespace
