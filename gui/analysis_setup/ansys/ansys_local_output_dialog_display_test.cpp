// The ANSYS local model output dialog on a display (run under xvfb-run), opened through its
// opener and run modally by the production prompter; steps on the modal loop read the controls,
// click them as the pointer does and press Accept or Cancel. Expected texts and values are those
// the dialog is defined with, written out here.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/ansys/ansys_local_output_dialog.hpp"
#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_initial_strain_dialog.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

using namespace FX;
using KelTest::ClickLeft;
using KelTest::EnabledAfterUpdate;
using KelTest::FindButtonNamed;
using KTools::String;

namespace {

FXCheckButton* Check(FXWindow* root, const std::string& text) { return FindButtonNamed<FXCheckButton>(root, text); }
FXRadioButton* Radio(FXWindow* root, const std::string& text) { return FindButtonNamed<FXRadioButton>(root, text); }
// A button that was not found reads as unchecked, so an expectation of true fails in the report
// instead of crashing on a null pointer.
bool Checked(FXCheckButton* b) { return b != nullptr && b->getCheck() == TRUE; }
bool Checked(FXRadioButton* b) { return b != nullptr && b->getCheck() == TRUE; }
// Whether Accept is enabled depends on the panel's IsValid, so the state is read after an update
// rather than straight after the click that changed a value.
bool AcceptEnabled(KELDialogBox& d) { return EnabledAfterUpdate(d.acceptButton); }

// Implements both observer interfaces, so one object can listen to an integer and a boolean value
// at once; calls is the sum over both.
struct Counter : IntObserver, BoolObserver {
    void Update(int, int) override { ++calls; }
    void Update(bool, int) override { ++calls; }
    int calls = 0;
};

// Opens the dialog through its real opener for each test. The opener does not return until the
// dialog closes, so a test queues its checks and clicks as modal steps first, then calls the
// opener, and compares the model afterwards.
class AnsysLocalOutputDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the application is used.
        if (HasFatalFailure()) return;
        app->create();
    }

    void ScreenshotOf(FXTopWindow& dialog, const std::string& file)
    {
        // Waits until no layout is pending, because the image below takes its size from the
        // dialog's current width and height.
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/globloc_screens");
        // IMAGE_KEEP holds on to the pixel data on the client side, which is needed to write the
        // image out after the capture.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "/tmp/globloc_screens/" + file);
    }

    // A model with brick fronts and mid-side nodes at the middle unless a test says otherwise.
    static void Fill(AnsysOptsData& m, int frequency, int extent, bool drop, bool contour, int types)
    {
        // This pair is the one for which the contour check button is enabled, so the tests can
        // click it. A test that wants another front sets both values again after calling Fill.
        m.front_elem_type.Set(1);
        m.quarter_point.Set(false);
        m.output_frequency.Set(frequency);
        m.output_nset.Set(extent);
        m.drop_all_constraints.Set(drop);
        m.contour_integral.Set(contour);
        m.contour_integral_types = types;
    }
};

// The starting values 1, 2, true and types 4 all differ from the stored results 0, 1, false and 2,
// so a value that was not copied back shows up. Only the contour flag stays true.
TEST_F(AnsysLocalOutputDialogTest, ShowsTheModelsValuesAndStoresTheEditsOnAccept)
{
    AnsysOptsData model;
    Fill(model, 1, 2, true, true, 4);
    Counter heard;
    model.output_frequency.AddObserver(&heard);
    model.contour_integral.AddObserver(&heard);
    KelTest::ModalSteps steps(app);
    steps.Then("check and edit", [&](KELDialogBox& d) {
        EXPECT_STREQ(d.getTitle().text(), "ANSYS Options");
        EXPECT_NE(KelTest::FindPlainLabel(&d, "Output results: "), nullptr);
        EXPECT_NE(KelTest::FindPlainLabel(&d, "Extract results: "), nullptr);
        EXPECT_FALSE(Checked(Radio(&d, "last substep")));
        EXPECT_TRUE(Checked(Radio(&d, "every substep")));
        EXPECT_FALSE(Checked(Radio(&d, "full model")));
        EXPECT_FALSE(Checked(Radio(&d, "cracked model")));
        EXPECT_TRUE(Checked(Radio(&d, "template nodes")));
        EXPECT_TRUE(Checked(Check(&d, "Drop all constraints (CE,CECMOD,CERIG)")));
        FXCheckButton* contour = Check(&d, "ANSYS contour integral");
        ASSERT_NE(contour, nullptr);
        EXPECT_TRUE(contour->isEnabled());
        EXPECT_TRUE(Checked(contour));
        EXPECT_FALSE(Checked(Check(&d, "JINT")));
        EXPECT_TRUE(Checked(Check(&d, "MFOR")));
        EXPECT_TRUE(Check(&d, "JINT")->isEnabled());
        EXPECT_TRUE(KelTest::FindPlainLabel(&d, " type: ")->isEnabled());
        EXPECT_TRUE(AcceptEnabled(d));
        ScreenshotOf(d, "ansys_local_output_dialog.png");

        ClickLeft(Radio(&d, "last substep"));
        ClickLeft(Radio(&d, "cracked model"));
        ClickLeft(Check(&d, "Drop all constraints (CE,CECMOD,CERIG)"));
        // The contour integral is on and JINT was already off, so unchecking MFOR leaves no type
        // and IsValid answers false. Checking JINT then gives exactly one type again.
        ClickLeft(Check(&d, "MFOR"));  // neither type now
        EXPECT_FALSE(AcceptEnabled(d));
        ClickLeft(Check(&d, "JINT"));
        EXPECT_TRUE(AcceptEnabled(d));
        KelTest::Press(d.acceptButton);
    });
    steps.Start();
    // Zeroed after the observers are added, so that only calls made while the opener runs are
    // counted.
    heard.calls = 0;
    EXPECT_TRUE(RunAnsysLocalOutputDialog(window, model));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(model.output_frequency.Get(), 0);
    EXPECT_EQ(model.output_nset.Get(), 1);
    EXPECT_FALSE(model.drop_all_constraints.Get());
    EXPECT_TRUE(model.contour_integral.Get());
    EXPECT_EQ(model.contour_integral_types, 2);
    // The frequency goes from 1 to 0, but the contour flag is set from true to true, so the second
    // call is expected for a value that does not change.
    EXPECT_GE(heard.calls, 2);  // both setters told their observers
}

TEST_F(AnsysLocalOutputDialogTest, BothOrNeitherTypeKeepsAcceptOffUntilTheContourIntegralIsOff)
{
    AnsysOptsData model;
    // Types 6 is 2 for JINT plus 4 for MFOR, so the dialog opens with both checked and Accept off.
    Fill(model, 0, 0, false, true, 6);
    KelTest::ModalSteps steps(app);
    steps.Then("both types, then contour off", [&](KELDialogBox& d) {
        EXPECT_TRUE(Checked(Check(&d, "JINT")));
        EXPECT_TRUE(Checked(Check(&d, "MFOR")));
        EXPECT_FALSE(AcceptEnabled(d));
        // Turning the flag off lifts the one-type rule and disables the type row, but leaves both
        // boxes checked; that is why 6 is still stored below.
        ClickLeft(Check(&d, "ANSYS contour integral"));
        EXPECT_TRUE(AcceptEnabled(d));
        EXPECT_FALSE(Check(&d, "JINT")->isEnabled());
        EXPECT_FALSE(Check(&d, "MFOR")->isEnabled());
        EXPECT_FALSE(KelTest::FindPlainLabel(&d, " type: ")->isEnabled());
        KelTest::Press(d.acceptButton);
    });
    steps.Start();
    EXPECT_TRUE(RunAnsysLocalOutputDialog(window, model));
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(model.contour_integral.Get());
    EXPECT_EQ(model.contour_integral_types, 6);  // the types are stored whether or not the flag is on
}

TEST_F(AnsysLocalOutputDialogTest, ContourOffWithJintStoresTypeTwoWithTheFlagOff)
{
    AnsysOptsData model;
    // With the flag off, types 0 is acceptable, so Accept is enabled from the start.
    Fill(model, 0, 0, false, false, 0);
    KelTest::ModalSteps steps(app);
    steps.Then("JINT alone", [&](KELDialogBox& d) {
        EXPECT_FALSE(Checked(Check(&d, "ANSYS contour integral")));
        EXPECT_FALSE(Check(&d, "JINT")->isEnabled());
        EXPECT_TRUE(AcceptEnabled(d));
        // The disabled type buttons ignore the pointer; the value is set as the program would.
        auto* panel = dynamic_cast<AnsysLocalPanel*>(d.Page());
        ASSERT_NE(panel, nullptr);
        // The check button is bound to this value and follows it. With mfor still false, Accept
        // packs the pair to 2.
        panel->jint.Set(true);
        EXPECT_TRUE(Checked(Check(&d, "JINT")));
        EXPECT_TRUE(AcceptEnabled(d));
        KelTest::Press(d.acceptButton);
    });
    steps.Start();
    EXPECT_TRUE(RunAnsysLocalOutputDialog(window, model));
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(model.contour_integral.Get());
    EXPECT_EQ(model.contour_integral_types, 2);
}

// One kind of crack front: the element type and quarter-point setting given to the model, and
// whether the contour check button should then be enabled.
struct FrontCase {
    const char* name;
    int frontElemType;
    bool quarterPoint;
    bool offered;
};

TEST_F(AnsysLocalOutputDialogTest, ContourCheckIsDisabledUnlessBrickFrontsWithoutQuarterPoints)
{
    const FrontCase cases[] = {
        {"wedge", 0, false, false},
        {"brick", 1, false, true},
        {"brick, quarter points", 1, true, false},
        {"tetrahedron", 2, false, false},
    };
    for (const FrontCase& c : cases) {
        // Adds the case's name to every failure message inside the loop, including those from the
        // modal step.
        SCOPED_TRACE(c.name);
        AnsysOptsData model;
        // The contour flag is on with types 0, so each case opens with no type chosen and Accept
        // off until MFOR is clicked.
        Fill(model, 0, 0, false, true, 0);
        model.front_elem_type.Set(c.frontElemType);
        model.quarter_point.Set(c.quarterPoint);
        KelTest::ModalSteps steps(app);
        steps.Then("look, then cancel", [&](KELDialogBox& d) {
            FXCheckButton* contour = Check(&d, "ANSYS contour integral");
            ASSERT_NE(contour, nullptr);
            // getCheck and isEnabled answer the toolkit's own boolean type, so the result is
            // compared with TRUE before it is matched against a bool.
            EXPECT_EQ(contour->isEnabled() == TRUE, c.offered);
            EXPECT_TRUE(Checked(contour));  // the model's value is shown either way
            // The types follow the value, not the button: still enabled, still one type needed.
            EXPECT_TRUE(Check(&d, "JINT")->isEnabled());
            EXPECT_TRUE(Check(&d, "MFOR")->isEnabled());
            EXPECT_FALSE(AcceptEnabled(d));
            ClickLeft(Check(&d, "MFOR"));
            EXPECT_TRUE(AcceptEnabled(d));
            KelTest::Press(d.cancelButton);
        });
        steps.Start();
        EXPECT_FALSE(RunAnsysLocalOutputDialog(window, model));
        EXPECT_TRUE(steps.Done());
        // MFOR was checked in the panel only; after Cancel the model still has its 0.
        EXPECT_EQ(model.contour_integral_types, 0);
    }
}

// Every control is changed before Cancel, so a single value written to the model too early would
// be noticed.
TEST_F(AnsysLocalOutputDialogTest, CancelAfterChangesLeavesTheModelAsItWas)
{
    AnsysOptsData model;
    Fill(model, 1, 1, true, true, 2);
    KelTest::ModalSteps steps(app);
    steps.Then("change all, cancel", [&](KELDialogBox& d) {
        ClickLeft(Radio(&d, "last substep"));
        ClickLeft(Radio(&d, "full model"));
        ClickLeft(Check(&d, "Drop all constraints (CE,CECMOD,CERIG)"));
        ClickLeft(Check(&d, "JINT"));
        ClickLeft(Check(&d, "MFOR"));
        // Clicked last on purpose: once the contour integral is off, the JINT and MFOR buttons are
        // disabled and would ignore their clicks.
        ClickLeft(Check(&d, "ANSYS contour integral"));
        KelTest::Press(d.cancelButton);
    });
    steps.Start();
    EXPECT_FALSE(RunAnsysLocalOutputDialog(window, model));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(model.output_frequency.Get(), 1);
    EXPECT_EQ(model.output_nset.Get(), 1);
    EXPECT_TRUE(model.drop_all_constraints.Get());
    EXPECT_TRUE(model.contour_integral.Get());
    EXPECT_EQ(model.contour_integral_types, 2);
}

// The run options page's " Edit Defaults " opens the dialog over the page's model and stores
// what the dialog holds when it is accepted; " Define " opens the initial strain dialog.
TEST_F(AnsysLocalOutputDialogTest, RunPageButtonsOpenTheDialogsOverItsModel)
{
    AnsysOptsData model;
    Fill(model, 0, 0, false, false, 0);
    String baseName = "part";
    int step = -1;
    auto* wizard = new KELWizard(window, "Analysis Options");
    // The wizard is given the addresses of these two locals, so both have to outlive it; it is
    // deleted before the test ends.
    wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
    wizard->InsertData("current_step", KELDataMixin::kInt, &step);
    auto* page = new RunAnsysOptionsPanel(wizard->switcher, wizard, &model, true);
    wizard->AddPage(page, "Ansys", KELSuccessorList{""});
    Show(wizard);

    KelTest::ScriptedPrompter prompter;
    // Plays the user's part for both dialogs, telling them apart by the type of the page they
    // hold. It changes only the panels' own values, so the model can get them only through each
    // opener's copy back.
    prompter.fill = [](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        if (auto* panel = dynamic_cast<AnsysLocalPanel*>(box->Page())) {
            panel->extent.Set(2);
            panel->mfor.Set(true);
        } else if (auto* strain = dynamic_cast<AnsysInStrainPanel*>(box->Page())) {
            strain->files.initial_strain_xyz.Set("/m/xyz.txt");
        } else {
            ADD_FAILURE() << "not a dialog of the run page: " << dialog.getTitle().text();
        }
    };
    // One answer for each dialog, in the order in which the buttons are pressed below. The opener
    // takes any nonzero answer as Accept.
    prompter.Answer(1);  // Accept
    prompter.Answer(1);
    KelTest::Press(page->ButtonOf(SetupRows::Action::EditDefaults));
    KelTest::Press(page->ButtonOf(SetupRows::Action::DefineStrain));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "ANSYS Options");
    EXPECT_EQ(prompter.asked[1].title, "ANSYS Initial Strain");
    EXPECT_EQ(model.output_nset.Get(), 2);
    // The contour flag was false throughout, yet mfor alone is packed to 4.
    EXPECT_EQ(model.contour_integral_types, 4);
    // This value passed through the strain panel's own group, so it shows that the second dialog
    // was opened over the same model.
    EXPECT_EQ(model.initial_strain_files.initial_strain_xyz.Get(), "/m/xyz.txt");
    // Deleting the wizard takes the page with it, so page must not be used after this.
    wizard->hide();
    delete wizard;
}

// Windows made by the registry without an application cannot be deleted (their destructor asks
// the application to drop its timers): kept reachable until the process ends.
std::vector<FXObject*>* const registryMade = new std::vector<FXObject*>;

// The toolkit's factory knows the panel by its class name and makes an empty one.
TEST_F(AnsysLocalOutputDialogTest, RegisteredUnderItsClassName)
{
    // The lookup works by the name given to FXIMPLEMENT in the dialog's source, so renaming the
    // class changes the string needed here.
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("AnsysLocalPanel");
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->isSubClassOf(FXMETACLASS(KELDialogPanel)));
    FXObject* made = meta->makeInstance();
    auto* panel = dynamic_cast<AnsysLocalPanel*>(made);
    ASSERT_NE(panel, nullptr);
    // makeInstance uses the default constructor, which builds no controls and copies no model.
    // These are the values the members start with on their own.
    EXPECT_EQ(panel->extent.Get(), 0);
    EXPECT_EQ(panel->outputFrequency.Get(), 0);
    EXPECT_FALSE(panel->dropConstraints.Get());
    EXPECT_FALSE(panel->contourIntegral.Get());
    EXPECT_FALSE(panel->jint.Get());
    EXPECT_FALSE(panel->mfor.Get());
    registryMade->push_back(made);
}

}  // namespace
