// The external stress page and the temperature page on a display (run under xvfb-run), each in
// a step dialog of a wizard shown without its modal loop; file questions answered by a scripted
// prompter. Captures go to /tmp/tractpages_screens/.
#include <filesystem>
#include <fstream>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/tractions/external_pages.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::String;

// Gives the tests a shown main window and a folder for captures. A test builds a wizard on that
// window, adds one page, calls ShowStep and then drives the page through its accessors and
// messages.
class ExternalPagesTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        Show();
        // An existing folder is no error here, so the tests and repeated runs can share it.
        std::filesystem::create_directories(kScreens);
    }

    void ShowStep(KELVsWizard& wizard, const std::string& name)
    {
        // Takes the newest step, so NewStepFrame must have been called before; with no steps the
        // index would be -1.
        FX::FXDialogBox* step = wizard.steps[wizard.steps.Count() - 1];
        Show(step);
        // An empty name shows the step without keeping a picture.
        if (name.empty()) return;
        // Sized after Show, from the width and height the step then has.
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, std::string(kScreens) + "/" + name);
    }

    static bool HasRadio(FX::FXWindow* root, const char* text)
    {
        return KelTest::FindButtonNamed<FX::FXRadioButton>(root, text) != nullptr;
    }

    static constexpr const char* kScreens = "/tmp/tractpages_screens";
};

TEST_F(ExternalPagesTest, OnlyTheMaskedCodesAreOfferedAndTheModelCodeIsChosen)
{
    KELVsWizard wizard(window);
    // Mask 10 holds bits 2 and 8 but not 4, so the model's own code has no button, yet it is the
    // one expected in the wizard's entry.
    auto* page = new MeshTractPanel(wizard.NewStepFrame(), &wizard, 2 | 8, 4, true);
    wizard.AddPage(page, "External", "Mesh", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "mesh_page_stress.png");
    EXPECT_TRUE(HasRadio(page, "ANSYS"));
    EXPECT_TRUE(HasRadio(page, "NASTRAN"));
    EXPECT_FALSE(HasRadio(page, "ABAQUS"));
    EXPECT_FALSE(HasRadio(page, "SIERRA"));
    EXPECT_EQ(wizard.GetInt(TractionKeys::kAnalysisCode), 4);
    EXPECT_EQ(wizard.GetInt(TractionKeys::kExternalStep), 1);
    EXPECT_EQ(wizard.GetInt(TractionKeys::kExternalSubstep), -1);
    EXPECT_EQ(wizard.GetDouble(TractionKeys::kExternalScale), 1.0);
    EXPECT_NE(KelTest::FindPlainLabel(page, "External substep of -1 means the final substep"), nullptr);
    // Takes IsValid through three states: both names empty, mesh alone, both set. The two files
    // are never created, so the names alone decide.
    EXPECT_FALSE(page->IsValid());
    page->MeshFile().Set("a.cdb");
    EXPECT_FALSE(page->IsValid());
    page->StressFile().Set("a.str");
    EXPECT_TRUE(page->IsValid());
}

TEST_F(ExternalPagesTest, ASierraModelChoosesTheFinalTimestep)
{
    KELVsWizard wizard(window);
    auto* page = new MeshTractPanel(wizard.NewStepFrame(), &wizard, 63, 16, false);
    wizard.AddPage(page, "External", "Mesh", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "mesh_page_sierra_strain.png");
    EXPECT_EQ(KelTest::FindPlainLabel(page, "External load step: "), nullptr);
    EXPECT_EQ(KelTest::FindPlainLabel(page, "External substep: "), nullptr);
    auto* final = KelTest::FindButtonNamed<FX::FXRadioButton>(page, "Final timestep");
    ASSERT_NE(final, nullptr);
    // substep starts at -1, this radio's value, so it is checked without a click.
    EXPECT_TRUE(final->getCheck());
    EXPECT_TRUE(HasRadio(page, "All timesteps"));
    // The strain variant's texts.
    EXPECT_NE(KelTest::FindPlainLabel(page, "Strain filename:"), nullptr);
    EXPECT_NE(KelTest::FindPlainLabel(page, "Strain scaling: "), nullptr);
    // The group box is neither a button nor a label, so its title is found by a search over the
    // windows.
    EXPECT_NE(KelTest::FindWindow(page, [](FX::FXWindow* w) {
                  auto* g = dynamic_cast<FX::FXGroupBox*>(w);
                  return g != nullptr && g->getText() == "Mesh Based Strain Distribution";
              }),
              nullptr);
}

TEST_F(ExternalPagesTest, BrowsingOffersTheCodesFilesAndAnUnreadableFileLeavesTheFieldEmpty)
{
    KELVsWizard wizard(window);
    auto* page = new MeshTractPanel(wizard.NewStepFrame(), &wizard, 63, 32, false);
    wizard.AddPage(page, "External", "Mesh", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "");
    const std::string mesh = home + "/model.h5";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // page tries to open it.
    std::ofstream(mesh) << "x";
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(mesh.c_str());
    // Sends the message the Browse button would send, which exercises the message map and the
    // handler without a click.
    page->handle(page, FXSEL(FX::SEL_COMMAND, MeshTractPanel::ID_BROWSE_MESH), nullptr);
    EXPECT_EQ(page->MeshFile().Get(), String(mesh.c_str()));
    // This file is never created, so opening it fails after the prompter has accepted the path;
    // Answer(0) is for the error box that follows.
    prompter.AnswerFile((home + "/missing.dtp").c_str());
    prompter.Answer(0);
    page->handle(page, FXSEL(FX::SEL_COMMAND, MeshTractPanel::ID_BROWSE_STRESS), nullptr);
    // In order: the mesh question, the strain question and the error box.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].title, "Locate the mesh file");
    EXPECT_NE(prompter.asked[0].text.find("*.hd5"), std::string::npos);
    EXPECT_NE(prompter.asked[0].text.find("*.h5"), std::string::npos);
    EXPECT_EQ(prompter.asked[1].title, "Locate the strain file");
    EXPECT_NE(prompter.asked[1].text.find("*.dtp"), std::string::npos);
    EXPECT_EQ(prompter.asked[1].text.find("*.str"), std::string::npos);
    EXPECT_EQ(prompter.asked[2].title, "File read Error");
    EXPECT_NE(prompter.asked[2].text.find("missing.dtp"), std::string::npos);
    EXPECT_TRUE(page->StressFile().Get().IsEmpty());
    EXPECT_FALSE(page->IsValid());

    // Cancel leaves the field as it was.
    prompter.CancelFile();
    page->handle(page, FXSEL(FX::SEL_COMMAND, MeshTractPanel::ID_BROWSE_MESH), nullptr);
    EXPECT_EQ(page->MeshFile().Get(), String(mesh.c_str()));
}

TEST_F(ExternalPagesTest, TheTemperaturePageStartsConstantAndHandsOnAFileOnlyWithSourceFour)
{
    KELVsWizard wizard(window);
    int tractType = 1;
    // Entered by address as a plain int, so setting the local to 6 below reaches the page without
    // a second insert. The radio follows only once Activate has run again.
    wizard.InsertData(TractionKeys::kTractType, KELDataMixin::kInt, &tractType);
    auto* page = new TempPanel(wizard.NewStepFrame(), &wizard, 4);
    wizard.AddPage(page, "Set Temperature", "Temp", "");
    ShowStep(wizard, "");
    EXPECT_EQ(wizard.GetInt(TractionKeys::kTempSource), 1);
    EXPECT_TRUE(wizard.GetBool(TractionKeys::kThermExpan, false));
    EXPECT_EQ(wizard.GetInt(TractionKeys::kLoadstepTemp), -1);
    page->Activate();
    EXPECT_FALSE(page->SameResultsRadio()->isEnabled());
    tractType = 6;
    page->Activate();
    EXPECT_TRUE(page->SameResultsRadio()->isEnabled());
    ShowStep(wizard, "temperature_page.png");

    const std::string file = home + "/temps.inp";
    std::ofstream(file) << "*NODE\n";
    page->Source().Set(4);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(file.c_str());
    page->handle(page, FXSEL(FX::SEL_COMMAND, TempPanel::ID_BROWSE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Locate the file");
    EXPECT_NE(prompter.asked[0].text.find("*.inp"), std::string::npos);
    // Read through the wizard rather than the page, which shows that the entry follows the field.
    EXPECT_EQ(wizard.GetText(TractionKeys::kFileTemp), String(file.c_str()));
    // Source 4 keeps the name through Apply; further down, the same call with source 1 empties it.
    page->Apply();
    EXPECT_EQ(wizard.GetText(TractionKeys::kFileTemp), String(file.c_str()));
    page->Source().Set(1);
    page->Apply();
    EXPECT_TRUE(wizard.GetText(TractionKeys::kFileTemp).IsEmpty());
}

}  // namespace
