// The mesh file page on a display: its controls follow the available codes and the check
// setting, the chooser's file types follow the file type, the do-checks switch sets and clears
// the check word, and Next checks the extension, converts an ANSYS database through the ANSYS
// stand-in (asking before an existing deck is replaced) and reads the model through the wizard.
// Expected texts are the page's own table and the files the tests write.
#include "gui/model_io/mesh_file_panel.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/standins/standins.hpp"

namespace {

using namespace FX;
namespace fs = std::filesystem;

// Each test's SetUp makes this folder, and Picture joins its file name to it with a slash. It is a
// fixed path rather than one from TempDir.
const char* kScreens = "/tmp/meshfile_screens";

// Walks the window tree depth first and adds each match before the matches inside it, siblings in
// their child order. The start window itself is not tested, and `out` is added to without being
// cleared. Because of the dynamic_cast, classes derived from Widget match too.
template <class Widget>
void Collect(FXWindow* window, std::vector<Widget*>& out)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) out.push_back(widget);
        // The search goes on below a match as well, so nested widgets of the same type are found
        // too.
        Collect(child, out);
    }
}

// What a click sends: the widget's message to its target.
void Press(FXWindow* widget)
{
    // A fatal assertion leaves only this function, which is why it returns void; the caller
    // carries on, but the null target is not used.
    ASSERT_NE(widget->getTarget(), nullptr);
    // The handler runs before this call returns, so its effects can be checked on the next line
    // without an event loop. The message goes straight to the target, so the widget's enabled
    // state is not consulted.
    widget->getTarget()->handle(widget, FXSEL(SEL_COMMAND, widget->getSelector()), nullptr);
}

// The texts come in the order of the window tree, so comparing the whole vector checks the order
// of the buttons as well as which ones exist.
template <class Widget>
std::vector<std::string> Labels(FXWindow* window)
{
    std::vector<Widget*> widgets;
    Collect(window, widgets);
    std::vector<std::string> labels;
    for (Widget* w : widgets) labels.push_back(w->getText().text());
    return labels;
}

// Returns the first widget whose text is exactly `label`, blanks included, or null. Tests use the
// null to show that a control was not built.
template <class Widget>
Widget* Labelled(FXWindow* window, const std::string& label)
{
    std::vector<Widget*> widgets;
    Collect(window, widgets);
    for (Widget* w : widgets)
        if (label == w->getText().text()) return w;
    return nullptr;
}

// The lines of the chooser's one combo box. With none or several boxes the list is empty, so a
// second combo box would fail the comparisons instead of one being picked by chance.
std::vector<std::string> FileTypes(KELFilePanel* chooser)
{
    std::vector<FXComboBox*> boxes;
    Collect(chooser, boxes);
    std::vector<std::string> lines;
    if (boxes.size() != 1) return lines;
    for (int i = 0; i < boxes[0]->getNumItems(); ++i) lines.push_back(boxes[0]->getItemText(i).text());
    return lines;
}

// One eight-node brick with its section and an elastic material: a complete ABAQUS model.
const char* kBrickDeck =
    "*NODE\n"
    "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*ELEMENT, TYPE=C3D8, ELSET=BRICK\n"
    "1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*SOLID SECTION, ELSET=BRICK, MATERIAL=STEEL\n"
    "*MATERIAL, NAME=STEEL\n"
    "*ELASTIC\n"
    "200000., 0.3\n";

// The ANSYS stand-in's database is a deck text: the 4 x 3 x 2 box of eight-node bricks
// (5 x 4 x 3 = 60 nodes, 24 elements, materials 1 and 2) with the same elastic constants added
// for both materials.
std::string Database()
{
    std::string deck = KelTest::ReadFile(KelTest::TestData("ansys/box_hex8.cdb"));
    // The line end is part of the searched text, so the material lines go in at the start of a
    // line.
    const std::string after = "ET,1,185\n";
    const std::size_t at = deck.find(after);
    // Without this return, npos plus the 9 characters of the searched text would wrap round to 8,
    // and the lines would be inserted in the middle of the deck's beginning.
    if (at == std::string::npos) return std::string();
    deck.insert(at + after.size(), "MP,EX,1,2.0E5\nMP,PRXY,1,0.3\nMP,EX,2,2.0E5\nMP,PRXY,2,0.3\n");
    return deck;
}

// The tests build a whole wizard, fetch its "mesh_file" page with PageOf and its dialog with
// StepOf, name a file with Choose and then call Verify directly, as Next would. The page and the
// dialog belong to the wizard, so the pointers must not be used after it is gone.
class MeshFilePanelTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, because its window and application are what the helpers
        // and tests here work with.
        KelTest::KitWindowTest::SetUp();
        KCore::InstallCodeWrappers();
        fs::create_directories(kScreens);
    }

    // Null when the wizard has no page of this name or when its panel is of another class; tests
    // assert on the result before they use it.
    MeshFilePanel* PageOf(MeshInWizard& wizard)
    {
        const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String("mesh_file"));
        return item != nullptr ? dynamic_cast<MeshFilePanel*>(item->panel) : nullptr;
    }
    // The dialog around the page. Picture needs it because it takes a top-level window, which the
    // page, a child panel, is not.
    KELWizardDBox* StepOf(MeshInWizard& wizard)
    {
        const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String("mesh_file"));
        return item != nullptr ? item->dialog : nullptr;
    }
    void Picture(FXTopWindow* top, const std::string& file)
    {
        // A window has no id until it is created on the display, and creating it is needed before
        // it can be shown and captured.
        if (!top->id()) top->create();
        Show(top);
        // Layout and pending work come before the image is made, so that the children are in place
        // and the image takes the window's settled size.
        top->layout();
        RunIdle();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, std::string(kScreens) + "/" + file);
        top->hide();
    }
    // Sets the chooser's values without typing. For "/a/part.inp", `path` gets the whole text and
    // `fileName` gets "part.inp"; IsValid looks at the second alone, while Verify asks the chooser
    // for the full name.
    static void Choose(MeshFilePanel* page, const std::string& path)
    {
        page->chooser->path.Set(KTools::String(path.c_str()));
        page->chooser->fileName.Set(KTools::String(fs::path(path).filename().string().c_str()));
    }
};

TEST_F(MeshFilePanelTest, ControlsAndChooserPatternsFollowTheFileType)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);

    // The order is that of the page's code table, and all five appear because this wizard offers
    // every code.
    EXPECT_EQ(Labels<KELRadioButtonObs>(page),
              (std::vector<std::string>{"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"}));
    // The page's constructor sets the type to ABAQUS, whose value is 4, whatever the import data
    // held before.
    EXPECT_EQ(wizard.data.fileType.Get(), 4);
    EXPECT_TRUE(Labelled<KELRadioButtonObs>(page, "ABAQUS")->getCheck());
    EXPECT_FALSE(wizard.data.extraLoadFiles.Get());
    // The check row is absent without the setting, and no check is selected.
    EXPECT_EQ(page->chooseChecksButton, nullptr);
    EXPECT_EQ(Labelled<KELCheckButtonObs>(page, "Do Checks on FE Input"), nullptr);
    // The page hands the wizard the address of its check word under this name, so GetInt follows
    // later changes of the member.
    EXPECT_EQ(wizard.GetInt("check_mesh_opts"), 0);
    EXPECT_EQ(FileTypes(page->chooser), (std::vector<std::string>{"ABAQUS Files (*.inp,*.INP)", "All Files (*)"}));
    // The file list is filtered by what stands between the parentheses of the first line, without
    // the name before them.
    EXPECT_EQ(std::string(page->chooser->GetFileList()->getPattern().text()), "*.inp,*.INP");

    KELCheckButtonObs* extra = Labelled<KELCheckButtonObs>(page, "Extra load files");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->isEnabled()) << "extra load files are for ANSYS only";

    struct Case {
        int fileType;
        std::vector<std::string> lines;
        const char* pattern;
    };
    // The order of the rows matters. The row for 64 expects the lines of the row for 32 before it,
    // since Update gets no pattern index for 64 and returns early; moved elsewhere, it would need
    // other lines. The last row brings the type back to 4.
    const Case cases[] = {
        {2, {"ANSYS (*.cdb,*.CDB)", "ANSYS WB (*.dat,*.DAT)", "ANSYS DB (*.db,*.DB)", "All Files (*)"}, "*.cdb,*.CDB"},
        {8, {"NASTRAN (*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT)", "All Files (*)"}, "*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT"},
        {16, {"Sierra (*.i,*.I)", "All Files (*)"}, "*.i,*.I"},
        {32, {"Oxbolt Files (*.h5,*.H5)", "All Files (*)"}, "*.h5,*.H5"},
        // A value that is no analysis code leaves the list as it was.
        {64, {"Oxbolt Files (*.h5,*.H5)", "All Files (*)"}, "*.h5,*.H5"},
        {4, {"ABAQUS Files (*.inp,*.INP)", "All Files (*)"}, "*.inp,*.INP"},
    };
    for (const Case& c : cases) {
        // All rows fail on the same source lines, so the trace names the file type that was being
        // tried.
        SCOPED_TRACE(c.fileType);
        // Set tells the page at once, so the chooser can be read on the next line.
        wizard.data.fileType.Set(c.fileType);
        EXPECT_EQ(FileTypes(page->chooser), c.lines);
        EXPECT_EQ(std::string(page->chooser->GetFileList()->getPattern().text()), c.pattern);
    }
    wizard.data.fileType.Set(2);
    EXPECT_TRUE(extra->isEnabled());
    // A click on a radio button moves the file type and the chooser with it.
    KELRadioButtonObs* nastran = Labelled<KELRadioButtonObs>(page, "NASTRAN");
    Press(nastran);
    EXPECT_EQ(wizard.data.fileType.Get(), 8);
    EXPECT_EQ(FileTypes(page->chooser).front(), "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT)");
    EXPECT_FALSE(extra->isEnabled());

    // Valid while the file name field is not empty.
    EXPECT_FALSE(page->IsValid());
    // Only the text counts for IsValid; no such file exists here, and reading it is left to
    // Verify.
    page->chooser->fileName.Set("part.inp");
    EXPECT_TRUE(page->IsValid());
    page->chooser->fileName.Set("");
    EXPECT_FALSE(page->IsValid());

    // Back to the type the page opens with, so that the picture shows the ABAQUS patterns and not
    // those of NASTRAN.
    wizard.data.fileType.Set(4);
    Picture(StepOf(wizard), "mesh_file_page.png");
}

TEST_F(MeshFilePanelTest, CheckRowAndCheckWordWithTheSetting)
{
    // Must come before the wizard is built: the page reads this setting in its constructor and
    // builds the check row only then.
    KTools::Settings::Instance().WriteString("prog_defs", "do_check_mesh", "true");
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->chooseChecksButton, nullptr);
    EXPECT_EQ(std::string(page->chooseChecksButton->getText().text()), " Choose Checks ");
    KELCheckButtonObs* doChecks = Labelled<KELCheckButtonObs>(page, "Do Checks on FE Input");
    ASSERT_NE(doChecks, nullptr);
    EXPECT_TRUE(doChecks->getCheck());
    // Five bits set: 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(wizard.GetInt("check_mesh_opts"), 31) << "all five checks preselected";
    EXPECT_TRUE(page->chooseChecksButton->isEnabled());

    page->doChecks.Set(false);
    // Switching off clears the whole word instead of removing the five bits, so nothing chosen
    // earlier survives.
    EXPECT_EQ(wizard.GetInt("check_mesh_opts"), 0);
    EXPECT_FALSE(page->chooseChecksButton->isEnabled());
    // What the dialog chose before is forgotten: switched on again, all five checks are set.
    page->checkWord = 5;
    page->doChecks.Set(true);
    EXPECT_EQ(wizard.GetInt("check_mesh_opts"), 31);
    EXPECT_TRUE(page->chooseChecksButton->isEnabled());
    page->checkWord = 0x25;  // a bit beyond the five is kept by the OR
    // The switch is already on here, so this relies on Set telling its observers even when the
    // value is unchanged. Update then works out 0x25 | 0x1f, that is 37 | 31 = 63, or 0x3f.
    page->doChecks.Set(true);
    EXPECT_EQ(wizard.GetInt("check_mesh_opts"), 0x3f);

    // The button opens the check options dialog over the word; Cancel keeps it.
    page->checkWord = 31;
    // Takes the questions the page would put on the screen, so it must exist before the press;
    // otherwise a modal dialog would wait for a user.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(0);
    Press(page->chooseChecksButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].modal);
    EXPECT_EQ(prompter.asked[0].title, "Check Mesh Options");
    EXPECT_EQ(page->checkWord, 31);

    Picture(StepOf(wizard), "mesh_file_page_checks.png");
}

TEST_F(MeshFilePanelTest, OnlyAvailableCodesGetAButton)
{
    Show();
    MeshImportData data;
    // Without a wizard the constructor skips registering the check word, and the page works on the
    // given import data alone. The set 2 | 4 | 8 leaves out 16 and 32, so SIERRA and OxBOLT get no
    // button.
    auto* page = new MeshFilePanel(window, nullptr, &data, 2 | 4 | 8);
    // The parent window is already on the display, so a child added afterwards has to be created
    // by hand.
    page->create();
    EXPECT_EQ(Labels<KELRadioButtonObs>(page), (std::vector<std::string>{"ANSYS", "ABAQUS", "NASTRAN"}));
    // The file type still holds a code without a button.
    data.fileType.Set(16);
    EXPECT_EQ(data.fileType.Get(), 16);
    // The chooser follows the value in the import data and not the buttons, so a code without a
    // button still brings its own file types.
    EXPECT_EQ(FileTypes(page->chooser), (std::vector<std::string>{"Sierra (*.i,*.I)", "All Files (*)"}));
    delete page;
    // The page is gone: the file type no longer tells it anything.
    data.fileType.Set(2);
    // Zero observers means the radio buttons and the enable group have left the value too, not
    // just the page itself.
    EXPECT_EQ(data.fileType.observers.Count(), 0);
}

TEST_F(MeshFilePanelTest, ExtensionQuestionCancelReadsNothing)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    const std::string dir = KelTest::TempDir("mesh_file_cancel");
    const std::string deck = dir + "/part.inp";
    KelTest::WriteFile(deck, kBrickDeck);
    // ANSYS is set while the file ends in "inp", which is what raises the extension question.
    wizard.data.fileType.Set(2);
    wizard.data.importType.Set(0);
    Choose(page, deck);
    // A name from an earlier pass, put there so that the empty name checked below can only come
    // from Verify clearing it.
    wizard.data.modelFileName = "earlier.cdb";

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    page->Verify();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Expecting ANSYS .cdb file");
    EXPECT_EQ(prompter.asked[0].text, "Expecting ANSYS .cdb file inp file selected");
    EXPECT_EQ(prompter.asked[0].buttons, FXuint(MBOX_OK_CANCEL));
    EXPECT_TRUE(wizard.data.modelFileName.IsEmpty());
    // Cancel makes Verify return before both the conversion and the read, so there is no model and
    // no read error either.
    EXPECT_EQ(wizard.data.model, nullptr);
    EXPECT_FALSE(wizard.data.readError);
}

TEST_F(MeshFilePanelTest, ExtensionQuestionOkReadsTheModel)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    // The blank in the folder name checks that such a path comes through the chooser and the
    // reader whole.
    const std::string dir = KelTest::TempDir("mesh_file_ok") + "/model dir";
    fs::create_directories(dir);
    // A valid ABAQUS deck under the wrong extension: the question depends on the name alone, and
    // after OK the content is read as the chosen type.
    const std::string deck = dir + "/brick.txt";
    KelTest::WriteFile(deck, kBrickDeck);
    wizard.data.importType.Set(0);
    Choose(page, deck);

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->Verify();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Expecting ABAQUS .inp file txt file selected");
    // ABAQUS input needs no conversion, so the chosen path is taken over unchanged as the model
    // file.
    EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), deck);
    ASSERT_NE(wizard.data.model, nullptr);
    EXPECT_FALSE(wizard.data.readError);
    EXPECT_EQ(wizard.data.model->nodes.Count(), 8);
    EXPECT_EQ(wizard.data.model->elems.Count(), 1);
}

TEST_F(MeshFilePanelTest, AbsolutePathTypedIntoTheChooserReadsTheModel)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    const std::string dir = KelTest::TempDir("mesh_file_typed") + "/runs/case1";
    fs::create_directories(dir);
    const std::string deck = dir + "/brick.inp";
    KelTest::WriteFile(deck, kBrickDeck);
    wizard.data.importType.Set(0);
    KELWizardDBox* step = StepOf(wizard);
    ASSERT_NE(step, nullptr);
    // The name field can take keys only once its window exists on the display.
    if (!step->id()) step->create();
    Show(step);
    // Goes through the field itself, unlike Choose, so it also covers the way from typed text to
    // the chooser's values.
    TypeKeys(page->chooser->GetNameField(), deck);
    EXPECT_TRUE(page->IsValid());
    // Shown again (its windows created again), the dialog keeps the typed path.
    Picture(step, "mesh_file_typed_path.png");

    // The page reads the file as it is left.
    KelTest::ScriptedPrompter prompter;
    EXPECT_TRUE(page->Verify());
    // The extension fits the type and the read succeeds, so neither the extension question nor an
    // error box appears.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), deck);
    ASSERT_NE(wizard.data.model, nullptr);
    EXPECT_FALSE(wizard.data.readError);
    EXPECT_EQ(wizard.data.model->nodes.Count(), 8);
}

TEST_F(MeshFilePanelTest, ExtraSwitchLeftOnUnderAnotherCodeStillReadsTheModel)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    const std::string deck = KelTest::TempDir("mesh_file_extra") + "/brick.inp";
    KelTest::WriteFile(deck, kBrickDeck);
    // Ticked under ANSYS, then ABAQUS chosen: the "extra" page does not follow, so this page reads.
    wizard.data.fileType.Set(2);
    wizard.data.extraLoadFiles.Set(true);
    wizard.data.fileType.Set(4);
    wizard.data.importType.Set(0);
    Choose(page, deck);
    page->Verify();
    ASSERT_NE(wizard.data.model, nullptr);
    EXPECT_EQ(wizard.data.model->nodes.Count(), 8);
    EXPECT_TRUE(wizard.data.extraLoadFiles.Get()) << "the switch keeps its value";
    EXPECT_NE(page->NextPage(), 2) << "no extra page under ABAQUS";

    // Under ANSYS with the switch on, the model is left for the "extra" page.
    wizard.data.model.reset();
    const std::string cdb = KelTest::TempDir("mesh_file_extra_ansys") + "/part.cdb";
    KelTest::WriteFile(cdb, Database());
    wizard.data.fileType.Set(2);
    Choose(page, cdb);
    page->Verify();
    EXPECT_EQ(wizard.data.model, nullptr);
    // The name is stored even though the read is put off, because the next page needs to know
    // which file to read.
    EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), cdb);
    EXPECT_EQ(page->NextPage(), 2);
}

TEST_F(MeshFilePanelTest, SierraInputGoesThroughApreproWhenTheSettingSaysSo)
{
    const std::string bin = KelTest::TempDir("mesh_file_aprepro_bin");
    fs::create_symlink(KelTest::StandinPath("aprepro"), bin + "/aprepro");
    // Both settings are read again on each Verify, so they only have to be written before that
    // call.
    KTools::Settings::Instance().WriteString("kel_sierra", "run_aprepro", "true");
    KTools::Settings::Instance().WriteString("kel_sierra", "aprepro", (bin + "/aprepro").c_str());
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    const std::string dir = KelTest::TempDir("mesh_file_aprepro") + "/model dir";
    fs::create_directories(dir);
    const std::string input = dir + "/part.i";
    const std::string text = "begin sierra part\nend\n";
    KelTest::WriteFile(input, text);
    wizard.data.fileType.Set(16);
    wizard.data.importType.Set(0);
    Choose(page, input);

    // The preprocessed file is the model file; this build reads no SIERRA deck, so the read says so.
    KelTest::ScriptedPrompter prompter;
    // Answers the box that reports the failed read; no extension question comes first, since "i"
    // fits SIERRA.
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->Verify();
    // The output lies beside the input with ".a" put before the extension: part.i gives part.a.i.
    EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), dir + "/part.a.i");
    EXPECT_EQ(KelTest::ReadFile(dir + "/part.a.i"), text);
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The message names the preprocessed file, which shows that the read was tried on it and not
    // on the original input.
    EXPECT_EQ(prompter.asked[0].text, "Error reading file (" + dir + "/part.a.i)");
    EXPECT_TRUE(wizard.data.readError);
}

TEST_F(MeshFilePanelTest, WorkbenchLoadStepsTheDeckCannotNameAreReadAsExtraFiles)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    // The wizard is already built here, which is fine because Verify reads the settings anew
    // before it converts.
    KTools::Settings::Instance().WriteString("kel_ansys", "executable", KelTest::StandinPath("ansys").c_str());
    const std::string dir = KelTest::TempDir("mesh_file_wb") + "/model dir";
    fs::create_directories(dir);
    const std::string dat = dir + "/wb.dat";
    KelTest::WriteFile(dat, Database() + "/SOLU\nsolve\n/eof\n");
    wizard.data.fileType.Set(2);
    wizard.data.importType.Set(0);
    // A leftover from an earlier choice. The count of 1 below shows that Verify empties the list
    // before adding the new load step.
    wizard.data.extraFiles.Append(KTools::FileName{KTools::String("/elsewhere/old.s01")});
    Choose(page, dat);

    KelTest::ScriptedPrompter prompter;
    page->Verify();
    // No wb.cdb exists yet, so there is nothing to replace and no question to ask.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), dir + "/wb.cdb");
    ASSERT_EQ(wizard.data.extraFiles.Count(), 1);
    EXPECT_EQ(std::string(wizard.data.extraFiles[0].name.CStr()), dir + "/wb.s01");
    EXPECT_FALSE(wizard.data.readError);
    // The extra load files switch is off, so this page reads the model itself even though the list
    // of extra files is filled.
    ASSERT_NE(wizard.data.model, nullptr);
    EXPECT_EQ(wizard.data.model->nodes.Count(), 60);
}

TEST_F(MeshFilePanelTest, DatabaseConversionAsksBeforeReplacingADeck)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    MeshFilePanel* page = PageOf(wizard);
    ASSERT_NE(page, nullptr);
    KTools::Settings::Instance().WriteString("kel_ansys", "executable", KelTest::StandinPath("ansys").c_str());
    const std::string dir = KelTest::TempDir("mesh_file_db") + "/model dir";
    fs::create_directories(dir);
    const std::string db = dir + "/part.db";
    const std::string cdb = dir + "/part.cdb";
    const std::string kept = "the engineer's own deck\n";
    const std::string database = Database();
    // Database returns an empty text when its insertion point is not found; stopping here keeps
    // that from looking like a conversion failure.
    ASSERT_FALSE(database.empty());
    KelTest::WriteFile(db, database);
    KelTest::WriteFile(cdb, kept);
    wizard.data.fileType.Set(2);
    wizard.data.importType.Set(0);
    Choose(page, db);

    {
        // No: the deck keeps its bytes, and the read of nothing keeps the page.
        KelTest::ScriptedPrompter prompter;
        // The answers are used in order: No to replacing the deck, then OK to the box about the
        // failed read.
        prompter.Answer(KELMessageBox::ID_CLICKED_NO);
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        // A declined conversion leaves the model file name empty and still goes on to the read,
        // whose failure makes Verify return false.
        EXPECT_FALSE(page->Verify());
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Question);
        EXPECT_NE(prompter.asked[0].text.find(cdb), std::string::npos) << prompter.asked[0].text;
        EXPECT_EQ(prompter.asked[0].buttons, FXuint(MBOX_YES_NO));
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // text begins. The parentheses are empty because the file name is.
        EXPECT_EQ(prompter.asked[1].text.rfind("Error reading file ()\n\n", 0), 0u) << prompter.asked[1].text;
        EXPECT_EQ(KelTest::ReadFile(cdb), kept);
        EXPECT_TRUE(wizard.data.modelFileName.IsEmpty());
        EXPECT_TRUE(wizard.data.readError);
    }
    {
        // Yes: the converted deck replaces it, is the model file and is read; the read's
        // verdict replaces the failed one.
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_YES);
        // Nothing is chosen again: the page still holds the file and type from before, so a second
        // Next after a refusal works directly.
        EXPECT_TRUE(page->Verify());
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Question);
        // The database here is itself deck text, so a finished conversion leaves exactly the same
        // bytes in part.cdb and the kept text is gone.
        EXPECT_EQ(KelTest::ReadFile(cdb), database);
        EXPECT_EQ(std::string(wizard.data.modelFileName.CStr()), cdb);
        EXPECT_FALSE(wizard.data.readError);
        ASSERT_NE(wizard.data.model, nullptr);
        EXPECT_EQ(wizard.data.model->nodes.Count(), 60);
        // The box has 4 x 3 x 2 = 24 bricks, and the 60 nodes above are 5 x 4 x 3.
        EXPECT_EQ(wizard.data.model->elems.Count(), 24);
    }
    EXPECT_EQ(KelTest::ReadFile(db), database) << "the database is never touched";
    // Looks at the folder after both the refused and the accepted run, so a script, log or
    // temporary deck left by either would fail here.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "part.db" || name == "part.cdb") << name << " left in the model's folder";
    }
}

}  // namespace
