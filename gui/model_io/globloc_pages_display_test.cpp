// The global and local pages of the import wizard on a display (run under xvfb-run), over the
// application object and a real core. "globloc" divides a block deck of twenty-node bricks cut
// by a plane at mid-height: the names it proposes, the decks it writes (read back with the ABAQUS
// reader and checked against the original deck's element and node ids and its node heights), ccx
// accepting both decks, and the questions it asks before replacing files or when a file cannot
// be written. "getglobloc" takes two files through its Browse buttons: identical names and
// non-deck ANSYS files are reported. Expected names and texts are those the pages are defined
// with, written out here.
#include "gui/model_io/globloc_pages.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using namespace FX;
using KTools::String;
namespace fs = std::filesystem;

// The pictures go to one fixed folder outside the test's home. SetUp creates it, so it is there
// before a test calls Picture.
constexpr const char* kScreens = "/tmp/globloc_screens";

// Element id -> its node ids, and node id -> its height, as a deck read back gives them.
struct DeckIds {
    std::map<int, std::vector<int>> elems;
    std::map<int, double> nodeZ;
};

// Reads the deck into a model that lives only inside this function and copies out the ids and
// heights, so the result does not depend on the model. A failed read is a non-fatal failure: the
// caller still gets whatever was filled in, and its own size checks run on that.
DeckIds ReadDeck(const std::string& path)
{
    DeckIds ids;
    KTools::FemModel model;
    EXPECT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false)) << path;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        std::vector<int> nodes;
        for (int n : it.Value().nodes) nodes.push_back(n);
        ids.elems[it.Key()] = nodes;
    }
    // Only z is kept because the block is cut by a plane of constant z; x and y play no part in
    // deciding which side an element is on.
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) ids.nodeZ[it.Key()] = it.Value().position.z;
    return ids;
}

// Gives null for a name the wizard does not hold. The fixtures use that to decide whether they
// have to make the page themselves.
KELWizardPanel* PageOf(MeshInWizard& wizard, const char* name)
{
    const KELVsWizard::DAGItem* item = wizard.pages.Find(String(name));
    return item != nullptr ? item->panel : nullptr;
}

class GlobLocPagesTest : public KelTest::KitWindowTest {
protected:
    GlobLocPagesTest() : KitWindowTest(false) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so without this
        // check the code below would go on to build the application without a working display.
        if (HasFatalFailure()) return;
        KCore::InstallCodeWrappers();
        app = new FXApp("kelvane", "test");
        // The name and the argument array are static because the toolkit application may go on
        // using argv after SetUp has returned. The array ends in a null pointer, as a C argument
        // list does.
        static char name[] = "kel_gui_model_io_display_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        appObject = new KelvaneObject(&core, app, settings);
        appObject->offerSessionLog = false;
        window = appObject->mainWindow;
        // The main window has to exist by now, since this call makes the native windows for the
        // widgets built so far. Widgets made later, such as the wizard's steps, need a create() of
        // their own.
        app->create();
        Show(window);  // the step dialogs are transient for it: mapped only over a mapped owner
        fs::create_directories(kScreens);
    }
    void TearDown() override
    {
        // The wizard goes first: it was built over the main window and the application object,
        // both of which must still be there while it is destroyed.
        wizard.reset();
        delete appObject;  // before the toolkit application, which destroys the windows
        appObject = nullptr;
        KitWindowTest::TearDown();
    }

    // The wizard over the application object, its "globloc" page (made here when the wizard
    // does not make it itself) and its "subdiv" page.
    void MakeWizard()
    {
        wizard = std::make_unique<MeshInWizard>(window, ViewCameraSet(), appObject);
        // A dynamic_cast of null is null, so a missing page and a page of another type both end at
        // the assertion below.
        subdiv = dynamic_cast<SubdividePanel*>(PageOf(*wizard, "subdiv"));
        ASSERT_NE(subdiv, nullptr);
        globloc = dynamic_cast<GlobLocPanel*>(PageOf(*wizard, "globloc"));
        if (globloc == nullptr) {
            FXComposite* frame = wizard->NewStepFrame();
            // The page gets the address of the wizard's own import data, so what a test sets in
            // wizard->data is what the page sees, as for a page the wizard makes itself.
            globloc = new GlobLocPanel(frame, wizard.get(), &wizard->data, appObject, subdiv);
            wizard->AddPage(globloc, "Save the Files", "globloc", KELSuccessorList{"surf", "units"});
        }
    }

    // The block deck in the test's home, read into the wizard and cut below mid-height.
    void ReadAndCropBlock()
    {
        KelTest::TensionBox box;
        box.lo = KTools::Vec3D(0, 0, 0);
        box.hi = KTools::Vec3D(2, 2, 4);
        // A box 2 x 2 x 4 in size with 2, 2 and 4 divisions gives unit cubes. The layers end at z
        // = 1, 2, 3 and 4, so a cut at z = 2 falls between layers: two layers of 4 bricks are
        // kept, 8 of the 16, and no brick straddles the plane.
        deckPath = HomeFile("block.inp", KelTest::TensionBoxDeckHex20(box, 2, 2, 4));
        MeshImportData& d = wizard->data;
        d.importType.Set(1);
        d.fileType.Set(4);
        d.modelFileName = deckPath.c_str();
        {
            // This prompter lives only for the read, so each test can put its own script in place
            // afterwards, with a record that holds only its own questions.
            KelTest::ScriptedPrompter prompter;  // a deck that reads cleanly asks nothing
            wizard->ReadModelChecked(subdiv, false);
        }
        // These assertions return only from this helper. The tests therefore call it inside
        // ASSERT_NO_FATAL_FAILURE, which stops them too when the block was not read.
        ASSERT_NE(d.model, nullptr);
        ASSERT_FALSE(d.readError);
        subdiv->Activate();
        // Keep the elements all of whose nodes lie at or below z = 2.
        d.cropDisplay->Crop(CartPlaneCropper(2, 2.0, true, true));
    }

    // Lays the widget out first, so that the image is made in its final size, then lets pending
    // events and repaints run before the pixels are taken. IMAGE_KEEP holds on to the pixel data
    // in memory, which saving the picture needs.
    void Picture(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        RunIdle();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, std::string(kScreens) + "/" + file);
    }

    // Finds the dialog whose page frame has this very panel as its first child. Null means that
    // the panel is in none of the wizard's steps.
    KELWizardDBox* StepOf(KELWizardPanel* page)
    {
        for (KELWizardDBox* step : wizard->steps)
            if (step->pageFrame->getFirst() == page) return step;
        return nullptr;
    }

    // The core and the settings are members so that they exist before SetUp hands them to the
    // application object and outlive it when TearDown deletes it.
    KCore::KELCore core;
    KTools::Settings settings;
    KelvaneObject* appObject = nullptr;
    std::unique_ptr<MeshInWizard> wizard;
    // Both page pointers lead into the wizard, which owns the pages; they must not be used after
    // the wizard is reset.
    SubdividePanel* subdiv = nullptr;
    GlobLocPanel* globloc = nullptr;
    std::string deckPath;
};

TEST_F(GlobLocPagesTest, DividesTheBlockIntoGlobalAndLocalDecksThatCcxAccepts)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    KelTest::ScriptedPrompter prompter;  // nothing may be asked

    // The names come from the deck's path: home/block.inp splits into the folder, the stem "block"
    // and the ending "inp", which gives block_GLOBAL.inp and block_LOCAL.inp. The retained list
    // ends in .txt whatever the deck's ending is.
    globloc->Activate();
    EXPECT_EQ(globloc->folder.Get(), String(home.c_str()));
    EXPECT_EQ(globloc->globalFile.Get(), "block_GLOBAL.inp");
    EXPECT_EQ(globloc->localFile.Get(), "block_LOCAL.inp");
    EXPECT_EQ(globloc->retainedFile.Get(), "block_RETAINED_ELEMS.txt");
    EXPECT_TRUE(globloc->IsValid());
    KELWizardDBox* step = StepOf(globloc);
    ASSERT_NE(step, nullptr);
    // id() is zero until the native window exists. The step was built after the application's
    // create(), so it may still lack one, and it cannot be shown without it.
    if (!step->id()) step->create();
    Show(step);
    EXPECT_STREQ(step->getTitle().text(), "Save the Files");
    EXPECT_EQ(KelTest::FieldAfterLabel(globloc, "Global File:")->getText(), "block_GLOBAL.inp");
    EXPECT_EQ(KelTest::FieldAfterLabel(globloc, "Retained File:")->getText(), "block_RETAINED_ELEMS.txt");
    Picture(step, "globloc_page.png");

    // Verify comes before Apply, the order the page is built for: the first checks the targets and
    // the crop, the second writes. The home holds none of the three files yet, so no question
    // about replacing comes up.
    ASSERT_TRUE(globloc->Verify());
    globloc->Apply();
    EXPECT_FALSE(wizard->data.readError);
    step->hide();

    const std::string globalPath = home + "/block_GLOBAL.inp";
    const std::string localPath = home + "/block_LOCAL.inp";
    const std::string retainedPath = home + "/block_RETAINED_ELEMS.txt";
    ASSERT_TRUE(fs::exists(globalPath));
    ASSERT_TRUE(fs::exists(localPath));
    ASSERT_TRUE(fs::exists(retainedPath));

    // The original's ids and heights; the local model holds exactly the elements below z = 2.
    const DeckIds original = ReadDeck(deckPath);
    ASSERT_EQ(original.elems.size(), 16u);  // 2 x 2 x 4 bricks
    // The expected set is worked out from the original node heights alone, not from the crop, so
    // it checks the crop independently.
    std::set<int> expectedLocal;
    for (const auto& [id, nodes] : original.elems) {
        // Starts below any height in the deck, so the first node always replaces it.
        double top = -1e30;
        for (int n : nodes) top = std::max(top, original.nodeZ.at(n));
        // An element counts as local when its highest node is not above the plane. A brick from z
        // = 1 to 2 has top 2 and is in; one from 2 to 3 has top 3 and is out, although its lower
        // face lies on the plane. The small margin absorbs rounding in the heights read back.
        if (top <= 2.0 + 1e-9) expectedLocal.insert(id);
    }
    ASSERT_EQ(expectedLocal.size(), 8u);

    const DeckIds global = ReadDeck(globalPath);
    const DeckIds local = ReadDeck(localPath);
    std::set<int> localIds;
    for (const auto& [id, nodes] : local.elems) localIds.insert(id);
    EXPECT_EQ(localIds, expectedLocal);
    for (const auto& [id, nodes] : original.elems) {
        SCOPED_TRACE(id);
        const bool inGlobal = global.elems.count(id) == 1;
        const bool inLocal = local.elems.count(id) == 1;
        // Two bools differ only when exactly one is true, so this fails both for an element that
        // was lost and for one written to both decks.
        EXPECT_NE(inGlobal, inLocal) << "each element in exactly one deck";
        // If the id is in neither deck, at() throws and the test ends here as failed.
        const std::vector<int>& written = inGlobal ? global.elems.at(id) : local.elems.at(id);
        EXPECT_EQ(written, nodes) << "the same node ids";
    }
    // The loop above walks the original ids only and would not notice an element added to a deck;
    // the equal totals rule that out.
    EXPECT_EQ(global.elems.size() + local.elems.size(), original.elems.size());

    // The retained list names the local elements, runs as first-last.
    std::ifstream retained(retainedPath);
    std::string line;
    std::set<int> listed;
    while (std::getline(retained, line)) {
        // A line "1-8" gives first 1 and last 8. A line "5" has no dash, so substr takes the whole
        // line and last equals first. An empty line makes stoi throw, which fails the test.
        const auto dash = line.find('-');
        const int first = std::stoi(line.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(line.substr(dash + 1));
        for (int i = first; i <= last; ++i) listed.insert(i);
    }
    EXPECT_EQ(listed, expectedLocal);

    // The wizard goes on with the local model, read back; the first name is kept for a second pass.
    const MeshImportData& d = wizard->data;
    // After Apply the wizard's model file is the local deck. The name of the undivided deck is
    // held in savedModelFileName, as modelFileName no longer has it.
    EXPECT_EQ(d.modelFileName, String(localPath.c_str()));
    EXPECT_EQ(d.globalFileName, String(globalPath.c_str()));
    EXPECT_EQ(d.savedModelFileName, String(deckPath.c_str()));
    ASSERT_NE(d.model, nullptr);
    EXPECT_EQ(d.model->elems.Count(), 8);

    for (const char* deck : {"block_GLOBAL", "block_LOCAL"}) {
        SCOPED_TRACE(deck);
        const std::string log = home + "/" + deck + "_ccx.log";
        // ccx takes the job name without its .inp ending and looks for the deck in the directory
        // it runs in, hence the bare name and the home folder.
        EXPECT_EQ(KelTest::RunProgram({"ccx", "-i", deck}, home, log), 0);
        std::ifstream in(log);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("*ERROR"), std::string::npos) << text;
        // The closing time line shows that the run got to its end; the absence of an error text
        // alone would also hold for an empty log.
        EXPECT_NE(text.find("Total CalculiX Time"), std::string::npos) << text;
    }
}

// Runs one full pass and then shows the page again. Apply has left the local deck as the current
// model, so Activate must first put back the undivided model and its name and only then derive the
// file names.
TEST_F(GlobLocPagesTest, ShownAgainTheNamesComeFromTheFirstModelFile)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    KelTest::ScriptedPrompter prompter;
    globloc->Activate();
    ASSERT_TRUE(globloc->Verify());
    globloc->Apply();
    // Back to "globloc" from a later page: the names do not grow to block_LOCAL_GLOBAL.inp.
    globloc->Activate();
    EXPECT_EQ(globloc->globalFile.Get(), "block_GLOBAL.inp");
    EXPECT_EQ(globloc->localFile.Get(), "block_LOCAL.inp");
    EXPECT_EQ(wizard->data.modelFileName, String(deckPath.c_str()));
    ASSERT_NE(wizard->data.model, nullptr);
    EXPECT_EQ(wizard->data.model->elems.Count(), 16) << "the model as first read";
}

TEST_F(GlobLocPagesTest, FolderIsTheWorkingDirectoryOnceOneIsSet)
{
    MakeWizard();
    // The process's current directory is noted here and restored at the end, so that setting a
    // working directory in this test cannot affect the tests that run after it.
    const fs::path before = fs::current_path();
    const std::string work = home + "/work";
    fs::create_directories(work);
    ASSERT_TRUE(appObject->SetWorkingDirectory(work.c_str()));
    // The model file need not exist, as the names are made from the text of the path alone. It has
    // no ending, so the deck names stop at the bare dot, and its own folder /models gives way to
    // the working directory.
    wizard->data.modelFileName = "/models/bracket";
    globloc->Activate();
    EXPECT_EQ(globloc->folder.Get(), String(work.c_str()));
    EXPECT_EQ(globloc->globalFile.Get(), "bracket_GLOBAL.");
    EXPECT_EQ(globloc->localFile.Get(), "bracket_LOCAL.");
    EXPECT_EQ(globloc->retainedFile.Get(), "bracket_RETAINED_ELEMS.txt");
    fs::current_path(before);
}

TEST_F(GlobLocPagesTest, ExistingFilesAreReplacedOnlyAfterYes)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    globloc->Activate();
    const std::string old = "old local deck\n";
    // Only the local deck is there beforehand, so the question must name this one file and leave
    // out the other two.
    const std::string localPath = HomeFile("block_LOCAL.inp", old);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(MBOX_CLICKED_NO);
        EXPECT_FALSE(globloc->Verify()) << "No stays on the page";
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Question);
        EXPECT_NE(prompter.asked[0].text.find(localPath), std::string::npos) << prompter.asked[0].text;
        EXPECT_EQ(prompter.asked[0].text.find("block_GLOBAL.inp"), std::string::npos) << "only files that exist";
    }
    // After No the old text must still be intact: the check whether a file can be written must not
    // empty one that exists.
    std::ifstream in(localPath);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
    EXPECT_FALSE(fs::exists(home + "/block_GLOBAL.inp"));
    EXPECT_FALSE(fs::exists(home + "/block_RETAINED_ELEMS.txt")) << "the write check leaves nothing behind";
    {
        // The earlier No is not remembered; a new Verify asks again, and once more with a single
        // question.
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(MBOX_CLICKED_YES);
        EXPECT_TRUE(globloc->Verify());
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    {
        // No answers are scripted, because the user has already agreed in Verify and Apply is not
        // meant to ask again.
        KelTest::ScriptedPrompter prompter;
        globloc->Apply();
    }
    EXPECT_EQ(ReadDeck(localPath).elems.size(), 8u) << "replaced after Yes";
}

TEST_F(GlobLocPagesTest, AFolderThatCannotTakeTheFilesIsReportedAndThePageStays)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    globloc->Activate();
    // Set after Activate, which would otherwise put its own folder in place of this one.
    globloc->folder.Set((home + "/no such folder").c_str());
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    EXPECT_FALSE(globloc->Verify());
    // All three files would fail in this folder, but the check stops at the first, the
    // retained-element list, so there is one message and not three.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File Open Error");
    EXPECT_EQ(prompter.asked[0].text, "Error opening file (" + home + "/no such folder/block_RETAINED_ELEMS.txt)");
    // Verify refusing is not a failed import: the error flag stays clear and the user can correct
    // the folder and go on.
    EXPECT_FALSE(wizard->data.readError);
    EXPECT_EQ(wizard->data.modelFileName, String(deckPath.c_str())) << "nothing taken";
}

TEST_F(GlobLocPagesTest, ACropThatKeepsNothingIsReportedAndThePageStays)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    // Below z = -1 there is nothing.
    wizard->data.cropDisplay->Crop(CartPlaneCropper(2, -1.0, true, true));
    globloc->Activate();
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    // The block's lowest nodes are at z = 0, so a plane at -1 leaves no brick. Verify has to catch
    // this before Apply, which would otherwise have no element to cut out.
    EXPECT_FALSE(globloc->Verify());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "No elems in local selection");
}

TEST_F(GlobLocPagesTest, ACoreRefusalIsShownAndTheImportEndsWithTheModelKept)
{
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(ReadAndCropBlock());
    globloc->Activate();
    MeshImportData& d = wizard->data;
    // Changed only after the deck has been read as ABAQUS and the page has been activated, so the
    // first step that meets the unknown code is the cut in Apply.
    d.fileType.Set(64);  // a code the core has no wrapper for
    KelTest::ScriptedPrompter prompter;
    // Passes with nothing scripted: Verify looks at the files and the crop, not at the analysis
    // code. The answer queued next is for the message that Apply shows.
    ASSERT_TRUE(globloc->Verify());
    prompter.Answer(MBOX_CLICKED_OK);
    globloc->Apply();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_TRUE(d.readError) << "the wizard's result stays not finished";
    EXPECT_EQ(d.modelFileName, String(deckPath.c_str())) << "no local model taken";
    ASSERT_NE(d.model, nullptr);
    EXPECT_EQ(d.model->elems.Count(), 16);
    // The refusal must come before either deck is written, so that no half of a divided model is
    // left in the folder.
    EXPECT_FALSE(fs::exists(home + "/block_LOCAL.inp"));
    EXPECT_FALSE(fs::exists(home + "/block_GLOBAL.inp"));
}

TEST_F(GlobLocPagesTest, SetDirectoryStartsAtTheFolderAndTakesThePickedOne)
{
    MakeWizard();
    wizard->data.modelFileName = "/models/bracket.inp";
    globloc->Activate();
    EXPECT_EQ(globloc->folder.Get(), "/models");
    KelTest::ScriptedPrompter prompter;
    // The answers are used up in the order they are queued: the first press is cancelled, the
    // second returns a folder. Two presses thus cover both outcomes.
    prompter.CancelFile();
    prompter.AnswerFile("/elsewhere/out");
    // Sends the page the same command message that its button sends, so the message map is tested
    // along with the handler.
    for (int i = 0; i < 2; ++i) globloc->handle(nullptr, FXSEL(SEL_COMMAND, GlobLocPanel::ID_SET_DIRECTORY), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Select a Directory");
    EXPECT_TRUE(prompter.asked[0].question.directoryOnly);
    EXPECT_EQ(prompter.asked[0].question.directory, "/models");
    EXPECT_EQ(globloc->folder.Get(), "/elsewhere/out") << "Cancel kept the folder, the pick took it";
}

// ---------------------------------------------------------------------------------------------
// "getglobloc"

class GetGlobLocPageTest : public GlobLocPagesTest {
protected:
    // The codes count only when the page is made here; a page the wizard already holds keeps the
    // codes it was built with.
    void MakePage(int codes)
    {
        MakeWizard();
        getglobloc = dynamic_cast<GetGlobLocPanel*>(PageOf(*wizard, "getglobloc"));
        if (getglobloc == nullptr) {
            FXComposite* frame = wizard->NewStepFrame();
            getglobloc = new GetGlobLocPanel(frame, wizard.get(), &wizard->data, codes);
            wizard->AddPage(getglobloc, "Specify the Files", "getglobloc", KELSuccessorList{"surf", "extra", "units"});
        }
    }
    // The button is found by its place: it is the sibling right after the text field that follows
    // the label. Row 0 is the global file and any other row the local one. Null means the field
    // was not found or its neighbour is no button.
    FXButton* Browse(int row)
    {
        FXTextField* field = KelTest::FieldAfterLabel(getglobloc, row == 0 ? "Global File:" : "Local File:");
        return field != nullptr ? dynamic_cast<FXButton*>(field->getNext()) : nullptr;
    }
    GetGlobLocPanel* getglobloc = nullptr;
};

TEST_F(GetGlobLocPageTest, ShowsTheCodesAndTakesTwoDifferentFiles)
{
    // The bits stand for ANSYS (2), ABAQUS (4) and NASTRAN (8), so exactly these three radio
    // buttons should be offered.
    MakePage(2 | 4 | 8);
    EXPECT_EQ(wizard->data.fileType.Get(), 4);
    KELWizardDBox* step = StepOf(getglobloc);
    ASSERT_NE(step, nullptr);
    if (!step->id()) step->create();
    Show(step);
    EXPECT_NE(KelTest::FindButtonNamed<FXRadioButton>(getglobloc, "ANSYS"), nullptr);
    EXPECT_NE(KelTest::FindButtonNamed<FXRadioButton>(getglobloc, "NASTRAN"), nullptr);
    EXPECT_EQ(KelTest::FindButtonNamed<FXRadioButton>(getglobloc, "SIERRA"), nullptr) << "not available";
    EXPECT_EQ(KelTest::FindButtonNamed<FXRadioButton>(getglobloc, "OxBOLT"), nullptr);
    FXRadioButton* abaqus = KelTest::FindButtonNamed<FXRadioButton>(getglobloc, "ABAQUS");
    ASSERT_NE(abaqus, nullptr);
    EXPECT_TRUE(abaqus->getCheck());
    EXPECT_FALSE(getglobloc->IsValid());
    Picture(step, "getglobloc_page.png");

    // The files hold next to nothing because Browse only takes their names; reading them is left
    // to Verify and Apply.
    const std::string g = HomeFile("g.inp", "*NODE\n");
    fs::create_directories(home + "/sub");
    const std::string l = HomeFile("sub/l.inp", "*NODE\n");
    KelTest::ScriptedPrompter prompter;
    // The script covers three presses: global takes g.inp, local gets g.inp too and raises the
    // message about identical names, and local again takes l.inp. That makes three choosers and
    // one message, the four entries counted below.
    prompter.AnswerFile(g.c_str());
    prompter.AnswerFile(g.c_str());  // the same file for the local button
    prompter.Answer(MBOX_CLICKED_OK);
    prompter.AnswerFile(l.c_str());
    KelTest::Press(Browse(0));
    KelTest::Press(Browse(1));
    KelTest::Press(Browse(1));
    EXPECT_EQ(wizard->data.typedGlobalFileName.Get(), String(g.c_str()));
    EXPECT_EQ(wizard->data.typedLocalFileName.Get(), String(l.c_str()));
    EXPECT_TRUE(getglobloc->IsValid());
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[0].title, "Select the Global Mesh File");
    EXPECT_EQ(prompter.asked[1].title, "Select the Local Mesh File");
    EXPECT_EQ(prompter.asked[2].title, "Model Name Error");
    EXPECT_EQ(prompter.asked[2].text, "Local and global file names identical: (" + g + ")");
    // The ABAQUS pattern text, as the wizard's table holds it.
    EXPECT_EQ(prompter.asked[0].text, std::string(wizard->data.filePatterns[1].CStr()));
    step->hide();
}

// The chooser opens in the page's last folder: that folder stands in the setting while the
// dialog runs, and the user's own setting comes back afterwards.
class DirectoryWatchingPrompter : public KelTest::ScriptedPrompter {
public:
    bool OpenFile(FXWindow* owner, const FileQuestion& question, String& path) override
    {
        // The setting has to be read while the chooser is being asked; after the press it holds
        // the user's own folder again and would show nothing.
        directories.push_back(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr());
        return ScriptedPrompter::OpenFile(owner, question, path);
    }
    std::vector<std::string> directories;
};

TEST_F(GetGlobLocPageTest, TheChooserOpensInTheLastFolderAndTheSettingComesBack)
{
    MakePage(4);
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", "/users/own");
    fs::create_directories(home + "/a");
    const std::string g = HomeFile("a/g.inp", "*NODE\n");
    const std::string l = HomeFile("l.inp", "*NODE\n");
    DirectoryWatchingPrompter prompter;
    prompter.AnswerFile(g.c_str());
    prompter.AnswerFile(l.c_str());
    KelTest::Press(Browse(0));
    KelTest::Press(Browse(1));
    ASSERT_EQ(prompter.directories.size(), 2u);
    EXPECT_EQ(prompter.directories[0], "/users/own") << "no last folder yet";
    EXPECT_EQ(prompter.directories[1], home + "/a") << "the folder of the file chosen before";
    // Each file chosen moves the last folder on, from empty to home/a and then to home, while the
    // user's setting stays as it was.
    EXPECT_EQ(getglobloc->lastFolder, String(home.c_str()));
    EXPECT_EQ(KTools::Settings::Instance().ReadString("SETTINGS", "directory", ""), "/users/own");
}

TEST_F(GetGlobLocPageTest, AnsysFilesThatAreNotDecksAreTakenButReported)
{
    MakePage(2 | 4);
    // Set after the page is made, because its constructor selects ABAQUS.
    wizard->data.fileType.Set(2);
    const std::string inp = HomeFile("g.inp", "x\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(inp.c_str());
    prompter.Answer(MBOX_CLICKED_OK);
    KelTest::Press(Browse(0));
    // The message is only a report: the name stays in the field although the file does not end in
    // .cdb.
    EXPECT_EQ(wizard->data.typedGlobalFileName.Get(), String(inp.c_str()));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, std::string(wizard->data.filePatterns[6].CStr()));
    EXPECT_EQ(prompter.asked[1].title, "Model Name Error");
    EXPECT_EQ(prompter.asked[1].text, "Local and global ANSYS files must be .cdb files");
}

TEST_F(GetGlobLocPageTest, AGlobalFileThatCannotBeReadKeepsThePageAndIsReadAgainNextTime)
{
    MakePage(4);
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(0, 0, 0);
    box.hi = KTools::Vec3D(1, 1, 1);
    const std::string local = HomeFile("l.inp", KelTest::TensionBoxDeckHex20(box, 1, 1, 1));
    MeshImportData& d = wizard->data;
    d.typedLocalFileName.Set(local.c_str());
    d.typedGlobalFileName.Set((home + "/missing.inp").c_str());
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    // The local file is read and taken, and then the global one fails. The page stays, but the
    // local half of the work is kept, as the checks below show.
    EXPECT_FALSE(getglobloc->Verify());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find("missing.inp"), std::string::npos) << prompter.asked[0].text;
    EXPECT_EQ(d.modelFileName, String(local.c_str()));
    ASSERT_NE(d.model, nullptr);
    EXPECT_EQ(d.model->elems.Count(), 1);
    EXPECT_TRUE(d.globalFileName.IsEmpty()) << "not taken, so asked again";
    // Fixed: the global file is read now, the local one is not read again.
    const std::string global = HomeFile("g.inp", KelTest::TensionBoxDeckHex20(box, 1, 1, 1));
    d.typedGlobalFileName.Set(global.c_str());
    // The address of the local model is noted so that the later comparisons can tell whether it
    // was replaced by a second read.
    const KTools::FemModel* localModel = d.model.get();
    EXPECT_TRUE(getglobloc->Verify());
    EXPECT_EQ(d.model.get(), localModel);
    EXPECT_EQ(d.globalFileName, String(global.c_str()));
    EXPECT_NE(d.globalModel, nullptr);
    getglobloc->Apply();  // nothing changed: nothing read again
    EXPECT_EQ(d.model.get(), localModel);
}

TEST_F(GetGlobLocPageTest, WithExtraLoadFilesOnlyTheNamesMoveOn)
{
    MakePage(2);
    MeshImportData& d = wizard->data;
    d.extraLoadFiles.Set(true);
    // Neither file exists, so an attempt to read one could not succeed unnoticed: the models must
    // stay null while both names are still passed on.
    d.typedLocalFileName.Set("/m/l.cdb");
    d.typedGlobalFileName.Set("/m/g.cdb");
    KelTest::ScriptedPrompter prompter;
    getglobloc->Apply();
    EXPECT_EQ(d.modelFileName, "/m/l.cdb");
    EXPECT_EQ(d.globalFileName, "/m/g.cdb");
    EXPECT_EQ(d.model, nullptr);
    EXPECT_EQ(d.globalModel, nullptr);
}

}  // namespace
