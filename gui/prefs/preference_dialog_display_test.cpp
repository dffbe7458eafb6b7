// The main program's preferences dialog on a display (run under xvfb-run): its ten tabs with a
// capture of each page under /tmp/prefs_screens/, the availability flags of "General 1" driving
// the code tabs and "Accept", the pages' values from stored texts and what Accept writes,
// against values worked out by hand from those texts, and a hand-written settings file accepted
// twice without edits.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/prefs/kel_code_panels.hpp"
#include "gui/prefs/kel_set_3d_color_panel.hpp"
#include "gui/prefs/kel_set_defaults_panel.hpp"
#include "gui/prefs/kel_set_mesh_panel.hpp"
#include "gui/prefs/preference_dialog.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainPreferenceDialogTest : public KelTest::KitWindowTest {
protected:
    KTools::Settings& Settings() { return KTools::Settings::Instance(); }
    std::string Stored(const char* section, const char* key)
    {
        return Settings().ReadString(section, key, "<none>").CStr();
    }
    // The directories of "General 1" as the start-up seeds them: here the test's home.
    void SeedDirectories()
    {
        Settings().WriteString("prog_defs", "def_dir", home.c_str());
        Settings().WriteString("prog_defs", "help_dir", home.c_str());
    }
    PreferenceDialog* Open()
    {
        Show();
        auto* dialog = new PreferenceDialog(window, 640, 480);
        Show(dialog);
        return dialog;
    }
    void Keep(PreferenceDialog* dialog, const std::string& name)
    {
        fs::create_directories("/tmp/prefs_screens");
        // The page just brought forward is mapped now but paints on its expose events: let them
        // all arrive before the pixels are read.
        dialog->layout();
        RunIdle();
        app->repaint();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        KitWindowTest::Keep(image, "/tmp/prefs_screens/" + name);
    }
    // A click on a bound check button: its state, then its command to itself.
    static void Click(FX::FXCheckButton* button, bool on)
    {
        button->setCheck(on ? TRUE : FALSE);
        button->handle(button, FXSEL(FX::SEL_COMMAND, kBoundCommandId), nullptr);
    }
    static bool Enabled(FX::FXWindow* w) { return w->isEnabled() != 0; }
};

TEST_F(MainPreferenceDialogTest, TenTabsInOrderWithACaptureOfEachPage)
{
    SeedDirectories();
    PreferenceDialog* dialog = Open();
    EXPECT_STREQ(dialog->getTitle().text(), "Preferences");
    // A fixed size, and the window manager's close button as every window has.
    EXPECT_EQ(dialog->getDecorations() & (FX::DECOR_RESIZE | FX::DECOR_CLOSE), FX::FXuint(FX::DECOR_CLOSE));
    const char* expected[] = {"General 1", "General 2", "Window",  "3D View", "ANSYS",
                              "ABAQUS",    "NASTRAN",   "Meshing", "AdvMesh", "Units"};
    const char* files[] = {"general1", "general2", "window", "view3d", "ansys", "abaqus", "nastran", "meshing",
                           "advmesh", "units"};
    int tab = 0;
    for (FX::FXWindow* child = dialog->book->getFirst(); child != nullptr; child = child->getNext()) {
        auto* item = dynamic_cast<FX::FXTabItem*>(child);
        if (item == nullptr) continue;
        ASSERT_LT(tab, 10);
        EXPECT_STREQ(item->getText().text(), expected[tab]);
        dialog->book->setCurrent(tab);
        Keep(dialog, std::string("preferences_") + files[tab] + ".png");
        ++tab;
    }
    EXPECT_EQ(tab, 10);

    // The code pages as a fresh installation shows them.
    KELAnsysPanel* ansys = dialog->ansysPage;
    EXPECT_STREQ(ansys->executableField->getText().text(), "ansys232");
    EXPECT_STREQ(ansys->licenseList->ListBox()->getItemText(ansys->licenseList->ListBox()->getCurrentItem()).text(),
                 "ansys");
    EXPECT_EQ(ansys->licenseList->ListBox()->getNumItems(), 29);
    EXPECT_EQ(ansys->jobNameChoice.Get(), 0);
    EXPECT_FALSE(ansys->jobNameField->isEditable());
    EXPECT_EQ(ansys->processors.Get(), 1);
    EXPECT_FALSE(ansys->useMpi.Get());
    for (FX::FXRadioButton* b : ansys->mpiButtons) EXPECT_FALSE(Enabled(b));
    EXPECT_TRUE(ansys->mpiButtons[3]->getCheck());  // "-mpi openmpi"
    EXPECT_FALSE(ansys->userCommandField->isEditable());
    EXPECT_TRUE(ansys->deleteFiles.Get());
    EXPECT_EQ(ansys->outputNodeSet.Get(), 1);
    KELAbaqusPanel* abaqus = dialog->abaqusPage;
    EXPECT_STREQ(abaqus->executableField->getText().text(), "abaqus");
    EXPECT_EQ(abaqus->processors.Get(), 1);
    EXPECT_FALSE(abaqus->includePath.Get());
    EXPECT_TRUE(abaqus->deleteFiles.Get());
    EXPECT_TRUE(abaqus->askDelete.Get());
    EXPECT_EQ(abaqus->outputFrequency.Get(), 0);
    EXPECT_EQ(abaqus->outputNodeSet.Get(), 1);
    EXPECT_EQ(abaqus->version.Get(), 0);
    KELNastranPanel* nastran = dialog->nastranPage;
    EXPECT_EQ(nastran->version.Get(), 0);
    EXPECT_STREQ(nastran->executableField->getText().text(), "nastran");
    EXPECT_TRUE(nastran->geomcheckOff.Get());
    EXPECT_FALSE(nastran->includePath.Get());
    EXPECT_TRUE(nastran->deleteFiles.Get());
    EXPECT_EQ(nastran->outputNodeSet.Get(), 0);
    EXPECT_STREQ(dialog->acceptButton->getText().text(), "Accept");
    EXPECT_TRUE(Enabled(dialog->acceptButton));
    for (FX::FXTabItem* codeTab : dialog->codeTabs) EXPECT_TRUE(Enabled(codeTab));
    FX::FXint x = 0, y = 0;
    dialog->acceptButton->translateCoordinatesTo(x, y, dialog, 0, 0);
    EXPECT_LE(y + dialog->acceptButton->getHeight(), dialog->getHeight());
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, UntickingEveryCodeDisablesAcceptAndTickingOneEnablesIt)
{
    SeedDirectories();
    Settings().WriteString("avail_codes", "codes", "ANSYS|ABAQUS");
    Settings().WriteString("prog_defs", "fe_input", "ABAQUS");
    PreferenceDialog* dialog = Open();
    KELSetDefaultsPanel* page = dialog->general1Page;
    EXPECT_EQ(page->defaultFeInput.Get(), 4);
    EXPECT_FALSE(Enabled(dialog->codeTabs[2]));  // NASTRAN not available
    EXPECT_FALSE(Enabled(page->feInputButtons[2]));

    Click(page->codeChecks[1], false);  // ABAQUS off: the default moves to ANSYS
    EXPECT_EQ(page->defaultFeInput.Get(), 2);
    EXPECT_TRUE(page->feInputButtons[0]->getCheck());
    EXPECT_FALSE(Enabled(dialog->codeTabs[1]));
    EXPECT_TRUE(Enabled(dialog->acceptButton));
    Click(page->codeChecks[0], false);  // no code left
    EXPECT_EQ(page->defaultFeInput.Get(), 0);
    EXPECT_FALSE(Enabled(dialog->acceptButton));
    EXPECT_FALSE(Enabled(dialog->codeTabs[0]));
    Click(page->codeChecks[2], true);  // NASTRAN on: the default and Accept follow
    EXPECT_EQ(page->defaultFeInput.Get(), 8);
    EXPECT_TRUE(Enabled(dialog->acceptButton));
    EXPECT_TRUE(Enabled(dialog->codeTabs[2]));
    Keep(dialog, "preferences_general1_nastran_only.png");

    // The greyed ANSYS page is still stored, unchanged.
    Settings().WriteString("kel_ansys", "num_procs", "6");
    dialog->ApplyAll();
    EXPECT_EQ(Stored("avail_codes", "codes"), "NASTRAN");
    EXPECT_EQ(Stored("prog_defs", "fe_input"), "NASTRAN");
    EXPECT_EQ(Stored("kel_ansys", "num_procs"), "1");  // the page's own value, read when built
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, StoredSierraGreysTheThreeCodeTabsAndIsStoredAgain)
{
    SeedDirectories();
    Settings().WriteString("avail_codes", "codes", "SIERRA");
    Settings().WriteString("prog_defs", "fe_input", "SIERRA");
    PreferenceDialog* dialog = Open();
    for (FX::FXTabItem* codeTab : dialog->codeTabs) EXPECT_FALSE(Enabled(codeTab));
    EXPECT_TRUE(Enabled(dialog->acceptButton));
    for (FX::FXRadioButton* button : dialog->general1Page->feInputButtons) EXPECT_FALSE(button->getCheck());
    dialog->ApplyAll();
    EXPECT_EQ(Stored("avail_codes", "codes"), "SIERRA");
    EXPECT_EQ(Stored("prog_defs", "fe_input"), "SIERRA");
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, LowerCaseCodesOpenWithAcceptDisabled)
{
    SeedDirectories();
    Settings().WriteString("avail_codes", "codes", "ansys|nastran");
    PreferenceDialog* dialog = Open();
    EXPECT_FALSE(Enabled(dialog->acceptButton));
    for (const ObsBool& flag : dialog->codeFlags) EXPECT_FALSE(flag.Get());
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, GeneralPageDirectoriesLibraryAndWarnings)
{
    Settings().WriteString("prog_defs", "def_dir", "/proc");  // nothing can be made in it
    Settings().WriteString("prog_defs", "help_dir", (home + "/missing").c_str());
    Settings().WriteString("prog_defs", "user_NASGRO_lib", "/data/nasgro.xml");
    std::ofstream(home + "/.txt") << "keep me";
    PreferenceDialog* dialog = Open();
    KELSetDefaultsPanel* page = dialog->general1Page;
    EXPECT_STREQ(page->fallbackField->getText().text(), "/proc");
    page->libraryField->setText("");

    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        dialog->ApplyAll();
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].title, "Invalid Path");
        EXPECT_EQ(prompter.asked[0].text, "No permission to open file at: /proc");
        EXPECT_EQ(prompter.asked[1].text, "Invalid Path, no access to: " + home + "/missing");
    }
    EXPECT_EQ(Stored("prog_defs", "def_dir"), ".");
    EXPECT_STREQ(page->fallbackField->getText().text(), ".");
    EXPECT_EQ(Stored("prog_defs", "help_dir"), home + "/missing");  // kept
    EXPECT_EQ(Stored("prog_defs", "user_NASGRO_lib"), "/data/nasgro.xml");
    EXPECT_EQ(Stored("SETTINGS", "doublesize"), "false");
    EXPECT_EQ(std::string(app->reg().readStringEntry("SETTINGS", "doublesize", "<none>")), "false");

    // A writable directory typed with a trailing slash; the user's ".txt" in it survives.
    page->fallbackField->setText((home + "/").c_str());
    page->helpField->setText(home.c_str());
    {
        KelTest::ScriptedPrompter prompter;
        dialog->ApplyAll();
        EXPECT_TRUE(prompter.asked.empty());
    }
    EXPECT_EQ(Stored("prog_defs", "def_dir"), home);
    EXPECT_EQ(FileBytes(home + "/.txt"), "keep me");

    // The library chooser: the path of a file it could open goes into the field.
    const std::string library = home + "/mine.xml";
    std::ofstream(library) << "<nasgro/>";
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(library.c_str());
        page->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELSetDefaultsPanel::ID_BROWSE_LIBRARY), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].question.title, "Select a NASGRO user XML file");
        EXPECT_EQ(prompter.asked[0].text, "user library Files (*.xml,*.XML)\nAll Files (*)");
    }
    EXPECT_EQ(std::string(page->libraryField->getText().text()), library);

    // The directory choosers fill the field beside their button.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile("/usr/share");
        page->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELSetDefaultsPanel::ID_BROWSE_HELP), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(prompter.asked[0].question.directoryOnly);
    }
    EXPECT_STREQ(page->helpField->getText().text(), "/usr/share");
    EXPECT_EQ(std::string(page->fallbackField->getText().text()), home);
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, MeshingPagesShowTheDefaultsAndWriteEveryKey)
{
    SeedDirectories();
    PreferenceDialog* dialog = Open();
    KELSetMeshPanel* mesh = dialog->meshPage;
    EXPECT_EQ(mesh->rings.Get(), 3);
    EXPECT_EQ(mesh->circumferentialElements.Get(), 8);
    EXPECT_EQ(mesh->progressionRatio.Get(), 1.0);
    EXPECT_EQ(mesh->aspectRatio.Get(), 2.0);
    EXPECT_EQ(mesh->templateElements.Get(), 0);
    EXPECT_TRUE(mesh->quarterPoints.Get());
    EXPECT_TRUE(mesh->constrainedBricks.Get());
    EXPECT_EQ(mesh->maxVolumeElements.Get(), 1000000);
    EXPECT_EQ(mesh->maxBacktrackRestarts.Get(), 4);
    EXPECT_TRUE(mesh->coarsenCrackMouth.Get());
    EXPECT_TRUE(mesh->proximityRefinement.Get());
    EXPECT_FALSE(mesh->notCoarsenUncracked.Get());
    EXPECT_EQ(mesh->volumeMesher.Get(), 0);
    EXPECT_FALSE(mesh->writeFilesOnly.Get());
    // A ratio typed with eight decimals, written through the field.
    mesh->progressionRatio.Set(1.23456789);
    dialog->advMeshPage->ratios[2].Set(0.75);
    dialog->ApplyAll();
    EXPECT_EQ(Stored("kel_template", "prog_ratio"), "1.23457");
    EXPECT_EQ(Stored("kel_template", "num_rings"), "3");
    EXPECT_EQ(Stored("kel_template", "use_qrtr_points"), "true");
    EXPECT_EQ(Stored("kel_meshing", "max_volume_elements"), "1000000");
    EXPECT_EQ(Stored("kel_meshing", "coarsen_crack_mouth"), "1");
    EXPECT_EQ(Stored("kel_meshing", "not_coarsen_uncracked"), "0");
    EXPECT_EQ(Stored("kel_meshing", "volume_mesher"), "kelvane");
    EXPECT_EQ(Stored("kel_meshing", "write_files_only"), "0");
    EXPECT_EQ(Stored("kel_advanced_meshing", "surface_curvature_refinement_factor"), "0.75");
    EXPECT_EQ(Stored("kel_advanced_meshing", "surface_max_internal_cel_ratio"), "20");
    EXPECT_EQ(Settings().FindSection("kel_template")->Count(), 7);
    EXPECT_EQ(Settings().FindSection("kel_meshing")->Count(), 7);
    delete dialog;
}

// The first bound integer field below `root`, depth first.
KELIntFieldObs* FirstIntField(FX::FXWindow* root)
{
    for (FX::FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* field = dynamic_cast<KELIntFieldObs*>(child)) return field;
        if (KELIntFieldObs* inner = FirstIntField(child)) return inner;
    }
    return nullptr;
}

TEST_F(MainPreferenceDialogTest, ANumberTypedJustBeforeAcceptIsKept)
{
    SeedDirectories();
    PreferenceDialog* dialog = Open();
    KELIntFieldObs* ringsField = FirstIntField(dialog->meshPage);
    ASSERT_NE(ringsField, nullptr);
    ringsField->setText("");
    ringsField->handle(ringsField, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)"7");
    EXPECT_EQ(dialog->meshPage->rings.Get(), 3);  // the field writes after a pause
    dialog->handle(dialog->acceptButton, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT), nullptr);
    EXPECT_EQ(dialog->meshPage->rings.Get(), 7);
    dialog->ApplyAll();
    EXPECT_EQ(Stored("kel_template", "num_rings"), "7");
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, CodePagesByHand)
{
    SeedDirectories();
    Settings().WriteString("kel_ansys", "num_procs", "-3");
    Settings().WriteString("kel_ansys", "solver", "7");
    Settings().WriteString("kel_ansys", "use_mpi", "yes");
    Settings().WriteString("kel_ansys", "include_path", "yes");
    Settings().WriteString("kel_ansys", "license", "myLic");
    Settings().WriteString("kel_ansys", "set_jobname", "2");
    Settings().WriteString("kel_ansys", "jobname", "plate");
    Settings().WriteString("kel_abaqus", "num_procs", "0");
    Settings().WriteString("kel_nastran", "version", "msc");
    PreferenceDialog* dialog = Open();
    KELAnsysPanel* ansys = dialog->ansysPage;
    FX::FXListBox* licences = ansys->licenseList->ListBox();
    ASSERT_EQ(licences->getNumItems(), 30);
    EXPECT_STREQ(licences->getItemText(29).text(), "myLic");
    EXPECT_EQ(licences->getCurrentItem(), 29);
    EXPECT_STREQ(ansys->jobNameField->getText().text(), "plate");
    EXPECT_TRUE(ansys->jobNameField->isEditable());
    for (FX::FXRadioButton* b : ansys->mpiButtons) EXPECT_TRUE(Enabled(b));
    EXPECT_FALSE(ansys->userCommandField->isEditable());
    dialog->book->setCurrent(4);
    Keep(dialog, "preferences_ansys_stored.png");

    dialog->ApplyAll();
    EXPECT_EQ(Stored("kel_ansys", "num_procs"), "1");
    EXPECT_EQ(ansys->processors.Get(), 1);
    EXPECT_EQ(Stored("kel_ansys", "solver"), "7");
    EXPECT_EQ(Stored("kel_ansys", "use_mpi"), "true");
    EXPECT_EQ(Stored("kel_ansys", "include_path"), "1");
    EXPECT_EQ(Stored("kel_ansys", "license"), "myLic");
    EXPECT_EQ(Stored("kel_ansys", "jobname"), "plate");
    EXPECT_EQ(Stored("kel_abaqus", "num_procs"), "1");
    EXPECT_EQ(Stored("kel_nastran", "version"), "NX");
    EXPECT_EQ(Stored("kel_nastran", "output_nset"), "0");
    EXPECT_EQ(Stored("kel_nastran", "geomcheck_off"), "1");

    // Choosing "none" empties the job name and makes its field read-only; "Use -dis:" off greys
    // the MPI choices, which keep showing the stored one.
    ansys->jobNameChoice.Set(0);
    EXPECT_STREQ(ansys->jobNameField->getText().text(), "");
    EXPECT_FALSE(ansys->jobNameField->isEditable());
    ansys->useMpi.Set(false);
    for (FX::FXRadioButton* b : ansys->mpiButtons) EXPECT_FALSE(Enabled(b));
    EXPECT_TRUE(ansys->mpiButtons[3]->getCheck());
    // "Add to command:" makes its field editable; turned off again it empties the field.
    ansys->addUserCommand.Set(true);
    EXPECT_TRUE(ansys->userCommandField->isEditable());
    ansys->userCommandField->setText("-dir /scratch");
    ansys->addUserCommand.Set(false);
    EXPECT_STREQ(ansys->userCommandField->getText().text(), "");
    EXPECT_FALSE(ansys->userCommandField->isEditable());
    dialog->ApplyAll();
    EXPECT_EQ(Stored("kel_ansys", "jobname"), "");
    EXPECT_EQ(Stored("kel_ansys", "set_jobname"), "0");
    EXPECT_EQ(Stored("kel_ansys", "mpi_lib"), "3");
    EXPECT_EQ(Stored("kel_ansys", "use_mpi"), "false");
    EXPECT_EQ(Stored("kel_ansys", "add_usercmd"), "false");
    EXPECT_EQ(Stored("kel_ansys", "usercmd"), "");

    // The executable choosers offer "All Files (*)" first, then the page's own pattern.
    const std::string program = home + "/abaqus_run";
    std::ofstream(program) << "#!/bin/sh\n";
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(program.c_str());
        prompter.CancelFile();
        dialog->abaqusPage->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELAbaqusPanel::ID_BROWSE), nullptr);
        dialog->nastranPage->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELNastranPanel::ID_BROWSE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].text, "All Files (*)\nABAQUS bat Files (*.bat,*.BAT)");
        EXPECT_EQ(prompter.asked[1].text, "All Files (*)\nnastran exe Files (*.exe,*.EXE)");
    }
    EXPECT_EQ(std::string(dialog->abaqusPage->executableField->getText().text()), program);
    EXPECT_STREQ(dialog->nastranPage->executableField->getText().text(), "nastran");  // cancelled
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, ColourPageDefaultsWriteNothingUntilApply)
{
    SeedDirectories();
    Settings().WriteString("kel_3d_color", "Polygon Color", "#102030");
    Settings().WriteString("kel_linewidth", "linewidth", "2.5");
    PreferenceDialog* dialog = Open();
    KELSet3DColorPanel* page = dialog->colourPage;
    EXPECT_EQ(page->Swatch(3)->Color(), FXRGB(0x10, 0x20, 0x30));
    EXPECT_STREQ(page->LineWidthField()->getText().text(), "2.5");
    FX::FXColor chosen = FXRGB(0xaa, 0xbb, 0xcc);
    page->handle(page->Swatch(0), FXSEL(FX::SEL_CHANGED, 0), &chosen);
    page->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELSet3DColorPanel::ID_DEFAULTS), nullptr);
    EXPECT_EQ(page->Swatch(3)->Color(), FXRGB(0xb2, 0xb2, 0xb2));
    EXPECT_EQ(page->Swatch(0)->Color(), FXRGB(0xff, 0xff, 0xff));
    EXPECT_STREQ(page->LineWidthField()->getText().text(), "1");
    EXPECT_EQ(Stored("kel_3d_color", "Polygon Color"), "#102030");  // nothing written yet
    EXPECT_EQ(Stored("kel_linewidth", "linewidth"), "2.5");
    page->Apply();
    EXPECT_EQ(Stored("kel_3d_color", "Polygon Color"), "#b2b2b2");
    EXPECT_EQ(Stored("kel_linewidth", "linewidth"), "1");
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, UnitsPageStoresBothCodesInTheirKeywordForm)
{
    SeedDirectories();
    // 0x23233: mm, MPa, C, hour, flights (four bits a field from bit 0).
    Settings().WriteString("prog_defs", "default_fem_units", "MM|MPA|C|HOUR|FLIGHTS");
    Settings().WriteString("prog_defs", "default_display_units", "MM|MPA|C|HOUR|FLIGHTS");
    PreferenceDialog* dialog = Open();
    dialog->book->setCurrent(9);
    Keep(dialog, "preferences_units_stored.png");
    const KelPrefs::UnitsPageValues codes = dialog->unitsPage->Codes();
    EXPECT_EQ(codes.displayUnits, 0x23233);
    EXPECT_EQ(codes.femUnits, 0x3233);  // the model side never carries the passes label
    dialog->ApplyAll();
    EXPECT_EQ(Stored("prog_defs", "default_fem_units"), "MM|MPA|C|HOUR|PASSES");
    EXPECT_EQ(Stored("prog_defs", "default_display_units"), "MM|MPA|C|HOUR|FLIGHTS");
    delete dialog;

    // Neither key present: both are written from what the choosers show.
    Settings().RemoveEntry("prog_defs", "default_fem_units");
    Settings().RemoveEntry("prog_defs", "default_display_units");
    dialog = new PreferenceDialog(window, 640, 480);
    dialog->ApplyAll();
    const std::string fem = Stored("prog_defs", "default_fem_units");
    ASSERT_GE(fem.size(), 7u);
    EXPECT_EQ(fem.substr(fem.size() - 7), "|PASSES");  // five fields, the passes name last
    EXPECT_NE(Stored("prog_defs", "default_display_units"), "<none>");
    delete dialog;
}

TEST_F(MainPreferenceDialogTest, HandWrittenFileAcceptedTwiceWithoutEdits)
{
    const std::string file = Settings().FilePath().CStr();
    {
        std::ofstream out(file);
        out << "[prog_defs]\ndef_dir=" << home << "\nhelp_dir=" << home
            << "\nsuppress_dir_box=yes\ndo_check_mesh=1\nfe_input=ANSYS\n"
               "[avail_codes]\ncodes=NASTRAN,ANSYS\n"
               "[kel_meshing]\ncoarsen_crack_mouth=true\nvolume_mesher=tetgen\n"
               "[kel_ansys]\nlicense=myLic\nuse_mpi=yes\ndelete_file_list=bcs,emat\n"
               "[kel_template]\nprog_ratio=1.0\n"
               "[my_own]\nnote=kept as written\n";
    }
    ASSERT_TRUE(Settings().ReadFile(file.c_str()));
    PreferenceDialog* dialog = Open();
    EXPECT_EQ(dialog->ansysPage->licenseList->ListBox()->getNumItems(), 30);
    dialog->ApplyAll();
    delete dialog;
    ASSERT_TRUE(Settings().Save());
    const std::string first = FileBytes(file);
    EXPECT_EQ(Stored("prog_defs", "suppress_dir_box"), "true");
    EXPECT_EQ(Stored("prog_defs", "do_check_mesh"), "true");
    EXPECT_EQ(Stored("prog_defs", "fe_input"), "ANSYS");
    EXPECT_EQ(Stored("avail_codes", "codes"), "ANSYS|NASTRAN");  // index order, ANSYS first
    EXPECT_EQ(Stored("kel_meshing", "coarsen_crack_mouth"), "1");
    EXPECT_EQ(Stored("kel_meshing", "volume_mesher"), "kelvane");
    EXPECT_EQ(Stored("kel_ansys", "license"), "myLic");
    EXPECT_EQ(Stored("kel_ansys", "use_mpi"), "true");
    EXPECT_EQ(Stored("kel_ansys", "delete_file_list"), "bcs,emat");
    EXPECT_EQ(Stored("kel_template", "prog_ratio"), "1");
    EXPECT_EQ(Stored("my_own", "note"), "kept as written");
    EXPECT_NE(first.find("note=kept as written\n"), std::string::npos);

    dialog = new PreferenceDialog(window, 640, 480);
    dialog->ApplyAll();
    delete dialog;
    ASSERT_TRUE(Settings().Save());
    EXPECT_EQ(FileBytes(file), first);
}

}  // namespace
