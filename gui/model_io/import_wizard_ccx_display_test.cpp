// The import wizard end to end on a display: a script-generated ABAQUS deck (a block of C3D20R
// bricks in two materials that differ only in their density, rollers on a node set, a pressure on
// one element surface), first solved by ccx so that the deck is known to be sound, is driven
// through "start" (a complete model), "mesh_file", "surf", "units" and Finish. The expected node
// and element counts are the closed forms of the structured block.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/mesh_file_panel.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/tension_box_deck.hpp"

namespace {

using namespace FX;

// Runs one action per timer tick inside whichever modal loop runs then; a script that stalls
// fails and has the modal steps cancelled, so that no loop is left waiting.
class StepScript : public FXObject {
public:
    enum { ID_STEP = 1, ID_WATCHDOG = 2 };
    StepScript(FXApp* app_, std::vector<std::function<void()>> steps_) : app(app_), steps(std::move(steps_)) {}
    ~StepScript() override
    {
        app->removeTimeout(this, ID_STEP);
        app->removeTimeout(this, ID_WATCHDOG);
    }
    void Start()
    {
        app->addTimeout(this, ID_STEP, 120);
        app->addTimeout(this, ID_WATCHDOG, 60000);
    }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        if (FXSELID(sel) == ID_WATCHDOG) {
            if (!stalled) ADD_FAILURE() << "the script stalled at step " << next;
            stalled = true;
            if (FXWindow* modal = app->getModalWindow())
                modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            app->addTimeout(this, ID_WATCHDOG, 500);
            return 1;
        }
        if (next < steps.size()) {
            // Re-armed first: a step starts the next page's modal loop, where the later steps run.
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(this, ID_STEP, 120);
            steps[k]();
        }
        return 1;
    }
    FXApp* app = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    bool stalled = false;
};

// The tension box deck made into the import's test deck: reduced-integration bricks, the
// elements split into two halves whose materials have the same elastic constants and different
// densities.
std::string TwoMaterialDeck(int nx, int ny, int nz)
{
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(0, 0, 0);
    box.hi = KTools::Vec3D(nx * 2.0, ny * 2.0, nz * 2.0);
    std::string deck = KelTest::TensionBoxDeckHex20(box, nx, ny, nz);
    auto replace = [&deck](const std::string& from, const std::string& to) {
        const std::size_t at = deck.find(from);
        if (at == std::string::npos) throw std::logic_error("deck lacks " + from);
        deck.replace(at, from.size(), to);
    };
    replace("TYPE=C3D20,", "TYPE=C3D20R,");
    const std::size_t material = deck.find("*MATERIAL, NAME=BOXMAT\n");
    const std::size_t section = deck.find("*SOLID SECTION, ELSET=EALL, MATERIAL=BOXMAT\n");
    if (material == std::string::npos || section == std::string::npos) throw std::logic_error("deck lacks its material");
    const std::string elastic = deck.substr(material + 23, section - material - 23);  // "*ELASTIC\nE, nu\n"
    const int count = nx * ny * nz;
    const int half = count / 2;
    std::string two;
    two += "*ELSET, ELSET=LOWER, GENERATE\n1, " + std::to_string(half) + ", 1\n";
    two += "*ELSET, ELSET=UPPER, GENERATE\n" + std::to_string(half + 1) + ", " + std::to_string(count) + ", 1\n";
    two += "*MATERIAL, NAME=STEEL_A\n" + elastic + "*DENSITY\n7.8e-09\n";
    two += "*MATERIAL, NAME=STEEL_B\n" + elastic + "*DENSITY\n7.9e-09\n";
    two += "*SOLID SECTION, ELSET=LOWER, MATERIAL=STEEL_A\n";
    two += "*SOLID SECTION, ELSET=UPPER, MATERIAL=STEEL_B\n";
    deck.replace(material, section + 44 - material, two);
    return deck;
}

class ImportWizardCcxTest : public KelTest::KitWindowTest {};

TEST_F(ImportWizardCcxTest, CompleteDeckSolvedByCcxGoesThroughStartMeshFileSurfUnits)
{
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the deck cannot be solved";
    const int nx = 2, ny = 3, nz = 4;
    const std::string dir = KelTest::TempDir("import_wizard_ccx");
    const std::string deckPath = dir + "/block.inp";
    {
        FILE* out = std::fopen(deckPath.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string deck = TwoMaterialDeck(nx, ny, nz);
        ASSERT_EQ(std::fwrite(deck.data(), 1, deck.size(), out), deck.size());
        std::fclose(out);
    }
    // ccx solves it (in its own folder, so that its output stays beside the deck).
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "block"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    ASSERT_NE(KelTest::ReadFile(dir + "/ccx.log").find("Job finished"), std::string::npos);

    KCore::InstallCodeWrappers();  // as the program does at start-up: the reads go through them
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshImportRecord start;
    start.fileType = 4;
    start.unitsCode = 0x1233;  // mm, MPa, C, sec
    wizard.SetStartValues(start);

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_YES);  // "Continue with multiple materials?"

    std::vector<std::string> visited;
    std::string unitsNextText;
    auto on = [&](const char* page) {
        const KELVsWizard::DAGItem& current = wizard.history[-1];
        const KELVsWizard::DAGItem* expected = wizard.pages.Find(KTools::String(page));
        visited.push_back(expected != nullptr && expected->panel == current.panel ? page : "?");
    };
    StepScript script(app, {
        [&] {
            on("start");
            wizard.data.importType.Set(0);
            wizard.Next();
        },
        [&] {
            on("mesh_file");
            auto* page = dynamic_cast<MeshFilePanel*>(wizard.history[-1].panel);
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->chooser, nullptr);
            page->chooser->SetDirectory(dir.c_str(), false);
            page->chooser->path.Set(deckPath.c_str());
            page->chooser->fileName.Set("block.inp");
            wizard.Next();
        },
        [&] {
            on("surf");
            wizard.Next();
        },
        [&] {
            on("units");
            unitsNextText = wizard.history[-1].dialog->nextButton->getText().text();
            wizard.Next();
        },
    });
    script.Start();
    KelTest::LogCapture log;
    const bool finished = wizard.Execute();
    const std::string logged = log.Text();
    EXPECT_FALSE(script.stalled);
    EXPECT_TRUE(finished) << logged;
    EXPECT_EQ(visited, (std::vector<std::string>{"start", "mesh_file", "surf", "units"}));
    EXPECT_NE(unitsNextText.find("Finish"), std::string::npos) << "the last step's Next reads " << unitsNextText;

    ASSERT_FALSE(prompter.asked.empty());
    bool askedMaterials = false;
    for (const auto& asked : prompter.asked) askedMaterials = askedMaterials || asked.text == "Continue with multiple materials?";
    EXPECT_TRUE(askedMaterials) << [&] {
        std::string all;
        for (const auto& asked : prompter.asked) all += asked.title + ": " + asked.text + "\n";
        return all;
    }();

    MeshImportRecord record;
    wizard.TakeResult(record);
    EXPECT_EQ(record.importType, 0);
    EXPECT_EQ(record.fileType, 4);
    EXPECT_TRUE(record.globalName.IsEmpty());
    EXPECT_EQ(record.globalModel, nullptr);
    EXPECT_EQ(record.unitsCode, 0x1233);
    ASSERT_NE(record.model, nullptr);
    // Corners, then the mid-side nodes on the x, y and z edges of the structured block.
    const int corners = (nx + 1) * (ny + 1) * (nz + 1);
    const int midSide = nx * (ny + 1) * (nz + 1) + ny * (nx + 1) * (nz + 1) + nz * (nx + 1) * (ny + 1);
    EXPECT_EQ(record.model->nodes.Count(), corners + midSide);
    EXPECT_EQ(record.model->elems.Count(), nx * ny * nz);
    // The *BOUNDARY acts on the node set BOTTOM (the face z = 0): its nodes start selected on
    // the surface page and are retained, and no other node is.
    std::set<int> bottom;
    for (auto it = record.model->nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 0.0) bottom.insert(it.Key());
    EXPECT_EQ(static_cast<int>(bottom.size()), (nx + 1) * (ny + 1) + nx * (ny + 1) + ny * (nx + 1));
    EXPECT_EQ(std::set<int>(record.retainedNodeIds.begin(), record.retainedNodeIds.end()), bottom);
    std::filesystem::remove_all(dir);
}

// The page names the wizard has shown, in order, checked against the current step on each tick.
class ImportWizardWalkTest : public KelTest::KitWindowTest {
protected:
    std::string Current(MeshInWizard& wizard)
    {
        const KELVsWizard::DAGItem& current = wizard.history[-1];
        for (const char* name : {"start", "mesh_file", "extra", "surf", "units", "subdiv", "globloc", "getglobloc"}) {
            const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String(name));
            if (item != nullptr && item->panel == current.panel) return name;
        }
        return "?";
    }
    static void ChooseFile(MeshInWizard& wizard, const std::string& folder, const std::string& path)
    {
        auto* page = dynamic_cast<MeshFilePanel*>(wizard.history[-1].panel);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->chooser, nullptr);
        page->chooser->SetDirectory(folder.c_str(), false);
        page->chooser->path.Set(path.c_str());
        page->chooser->fileName.Set(std::filesystem::path(path).filename().string().c_str());
    }
};

// Random bytes, seeded (the same bytes in every run), with line ends now and then as a text
// file has them.
std::string GarbageBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 20270101u;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((state >> 16) & 0xff);
        if (i % 97 == 96) bytes[i] = '\n';
    }
    return bytes;
}

// A model file that cannot be read keeps the wizard on the mesh file page: the box names the
// file or holds the reader's own words on it, and the user can name another file or cancel.
// Here each bad file is followed by Cancel: Execute answers not finished, no model is handed.
TEST_F(ImportWizardWalkTest, UnreadableModelFileKeepsTheWizardOnTheMeshFilePage)
{
    KCore::InstallCodeWrappers();
    const std::string dir = KelTest::TempDir("import_wizard_unreadable");
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(0, 0, 0);
    box.hi = KTools::Vec3D(4, 4, 4);
    const std::string whole = KelTest::TensionBoxDeckHex20(box, 3, 3, 3);
    ASSERT_GT(whole.size(), 9000u);
    struct Case {
        const char* name;
        std::string bytes;  // empty: no such file
        const char* title;
        std::string opening;  // the box's first line; "%s" stands for the file's path
        std::string reader;   // the reader's words the box holds
    };
    // The cut leaves element 24 with 12 of its 20 nodes; random bytes give the reader no card
    // at all, only lines it ignores (quoted in printable characters).
    const std::vector<Case> cases = {
        {"missing.inp", "", "File Read Error", "Error reading file (%s)", "error 140: "},
        {"garbage.inp", GarbageBytes(20000), "File Read Error", "No elements found in file (%s)",
         "Line outside any keyword block ignored: "},
        {"cut.inp", whole.substr(0, 9000), "Model Error", "No material data found.",
         "*ELEMENT 24 of type C3D20 has 12 nodes, not 20; element dropped"},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (!c.bytes.empty()) KelTest::WriteFile(path, c.bytes);
        MeshInWizard wizard(window, ViewCameraSet(), nullptr);
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        std::vector<std::string> visited;
        bool modalAfterBox = false;
        StepScript script(app, {
            [&] {
                visited.push_back(Current(wizard));
                wizard.data.importType.Set(0);
                wizard.Next();
            },
            [&] {
                visited.push_back(Current(wizard));
                ChooseFile(wizard, dir, path);
                wizard.Next();
            },
            [&] {
                // Still the mesh file page, its step still the modal window.
                visited.push_back(Current(wizard));
                modalAfterBox = app->getModalWindow() == wizard.history[-1].dialog;
                wizard.Cancel();
            },
        });
        script.Start();
        EXPECT_FALSE(wizard.Execute());
        EXPECT_FALSE(script.stalled);
        EXPECT_EQ(visited, (std::vector<std::string>{"start", "mesh_file", "mesh_file"}));
        EXPECT_TRUE(modalAfterBox);
        EXPECT_TRUE(wizard.data.readError);
        ASSERT_EQ(prompter.asked.size(), 1u);
        std::string opening = c.opening;
        if (const auto mark = opening.find("%s"); mark != std::string::npos) opening.replace(mark, 2, path);
        const std::string& shown = prompter.asked[0].text;
        // The model checks' boxes and the read's are error boxes.
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[0].title, c.title);
        EXPECT_EQ(shown.substr(0, opening.size() + 2), opening + "\n\n") << shown;
        EXPECT_NE(shown.find(c.reader, opening.size()), std::string::npos) << shown;
        for (const char ch : shown) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << int(ch);
    }
    std::filesystem::remove_all(dir);
}

// The same two bad decks with the program's own message box: captured over the wizard's step
// (import_garbage_deck.png, import_cut_deck.png in the test's folder), the box's text holding
// the reader's words, OK pressed as the user would, and the mesh file page still there.
TEST_F(ImportWizardWalkTest, TheRealBoxHoldsTheReadersWordsOverTheMeshFilePage)
{
    KCore::InstallCodeWrappers();
    const std::string dir = KelTest::TempDir("import_wizard_real_box");
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(0, 0, 0);
    box.hi = KTools::Vec3D(4, 4, 4);
    const std::string whole = KelTest::TensionBoxDeckHex20(box, 3, 3, 3);
    struct Case {
        const char* name;
        std::string bytes;
        std::string reader;
    };
    const std::vector<Case> cases = {
        {"garbage", GarbageBytes(20000), "Line outside any keyword block ignored: "},
        {"cut", whole.substr(0, 9000), "*ELEMENT 24 of type C3D20 has 12 nodes, not 20; element dropped"},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".inp";
        KelTest::WriteFile(path, c.bytes);
        MeshInWizard wizard(window, ViewCameraSet(), nullptr);
        std::string shown;
        std::string afterBox;
        int ink = 0;
        StepScript script(app, {
            [&] {
                wizard.data.importType.Set(0);
                wizard.Next();
            },
            [&] {
                ChooseFile(wizard, dir, path);
                wizard.Next();  // the box's modal loop runs the next step
            },
            [&] {
                FXWindow* modal = app->getModalWindow();
                ASSERT_NE(modal, nullptr);
                ASSERT_NE(modal, wizard.history[-1].dialog) << "no box over the step";
                auto* label = static_cast<FXLabel*>(KelTest::FindWindow(modal, [](FXWindow* w) {
                    return w->getMetaClass() == FXMETACLASS(FXLabel) && !static_cast<FXLabel*>(w)->getText().empty();
                }));
                if (label != nullptr) shown = label->getText().text();
                // The step and its box together, as the user sees them.
                FXWindow* step = wizard.history[-1].dialog;
                const FXint x0 = std::min(step->getX(), modal->getX()), y0 = std::min(step->getY(), modal->getY());
                const FXint x1 = std::max(step->getX() + step->getWidth(), modal->getX() + modal->getWidth());
                const FXint y1 = std::max(step->getY() + step->getHeight(), modal->getY() + modal->getHeight());
                RunIdle();
                step->repaint();
                modal->repaint();
                app->flush(true);
                FXPNGImage image(app, nullptr, IMAGE_KEEP, x1 - x0, y1 - y0);
                image.create();
                {
                    FXDCWindow dc(&image);
                    dc.clipChildren(false);
                    dc.drawArea(app->getRootWindow(), x0, y0, x1 - x0, y1 - y0, 0, 0);
                }
                image.restore();
                ink = DarkPixels(image, modal, modal);
                Keep(image, std::string("import_") + c.name + "_deck.png");
                modal->handle(nullptr, FXSEL(SEL_COMMAND, KELMessageBox::ID_CLICKED_OK), nullptr);
            },
            [&] {
                afterBox = Current(wizard);
                wizard.Cancel();
            },
        });
        script.Start();
        EXPECT_FALSE(wizard.Execute());
        EXPECT_FALSE(script.stalled);
        EXPECT_NE(shown.find(c.reader), std::string::npos) << shown;
        EXPECT_EQ(afterBox, "mesh_file");
        EXPECT_GT(ink, 0);
    }
    std::filesystem::remove_all(dir);
}

// The divide road: "start" (1), "mesh_file", then "subdiv", which keeps a copy of the model as
// read; Back from it drops the copy and shows "mesh_file" again, where Cancel ends the wizard.
// The extra files page is never shown (no extra load files asked for).
TEST_F(ImportWizardWalkTest, DivideRoadReachesSubdivideAndBackDropsTheSavedModel)
{
    KCore::InstallCodeWrappers();
    const std::string dir = KelTest::TempDir("import_wizard_divide");
    const std::string deckPath = dir + "/block.inp";
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(0, 0, 0);
    box.hi = KTools::Vec3D(2, 2, 4);
    {
        FILE* out = std::fopen(deckPath.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string deck = KelTest::TensionBoxDeckHex20(box, 1, 1, 2);
        ASSERT_EQ(std::fwrite(deck.data(), 1, deck.size(), out), deck.size());
        std::fclose(out);
    }
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    KelTest::ScriptedPrompter prompter;
    std::vector<std::string> visited;
    bool savedOnSubdivide = false;
    int savedElems = -1;
    bool savedAfterBack = true;
    StepScript script(app, {
        [&] {
            visited.push_back(Current(wizard));
            EXPECT_EQ(wizard.data.importType.Get(), 1) << "the wizard opens with the divide choice";
            wizard.Next();
        },
        [&] {
            visited.push_back(Current(wizard));
            ChooseFile(wizard, dir, deckPath);
            wizard.Next();
        },
        [&] {
            visited.push_back(Current(wizard));
            savedOnSubdivide = wizard.data.savedModel != nullptr;
            if (savedOnSubdivide) savedElems = wizard.data.savedModel->elems.Count();
            wizard.Back();
        },
        [&] {
            visited.push_back(Current(wizard));
            savedAfterBack = wizard.data.savedModel != nullptr;
            wizard.Cancel();
        },
    });
    script.Start();
    EXPECT_FALSE(wizard.Execute());
    EXPECT_FALSE(script.stalled);
    EXPECT_EQ(visited, (std::vector<std::string>{"start", "mesh_file", "subdiv", "mesh_file"}));
    EXPECT_TRUE(savedOnSubdivide);
    EXPECT_EQ(savedElems, 2);
    EXPECT_FALSE(savedAfterBack);
    EXPECT_TRUE(prompter.asked.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
