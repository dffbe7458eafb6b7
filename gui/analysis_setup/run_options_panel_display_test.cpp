// The run options page on a display (label gui, under xvfb-run), laid out from a table of only a
// command row: the wizard's job values as the pages read them whatever kind of entry holds them,
// the shared Apply and Next text, and the usual " View/Edit Command " rule of the codes' pages,
// the command dialog answered through a scripted prompter.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/run_options_panel.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/run_page_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::String;

// Builds "<base>@<step>", so that the text shows which job it was built for.
String BuiltFor(const String& base, int step) { return String::Format("%s@%d", base.CStr(), step); }

class RunOptionsPanelTest : public KelTest::KitWindowTest {
protected:
    void Build()
    {
        app->create();
        wizard = new KELWizard(window, "Analysis Options");
        SetupRows::RunPage rows;
        rows.title = "Run";
        SetupRows::RunRow commandRow;
        commandRow.kind = SetupRows::RunKind::Command;
        commandRow.label = "ABAQUS command:";
        rows.rows.push_back(commandRow);
        rows.command = &command;
        rows.build = BuiltFor;
        rows.commandCaption = "ABAQUS Command Line";
        page = new RunOptionsPanel(wizard->switcher, wizard, rows);
        wizard->AddPage(page, "Run", "");
    }
    KELWizard* wizard = nullptr;
    RunOptionsPanel* page = nullptr;
    String command;
};

TEST_F(RunOptionsPanelTest, TheJobValuesWhateverKindOfEntryHoldsThem)
{
    Build();
    EXPECT_TRUE(page->BaseName().IsEmpty());  // no entries at all
    EXPECT_EQ(page->CurrentStep(), 0);

    String plain = "part";
    int step = -1;
    wizard->InsertData("base_name", KELDataMixin::kString, &plain);
    wizard->InsertData("current_step", KELDataMixin::kInt, &step);
    EXPECT_EQ(std::string(page->BaseName().CStr()), "part");
    EXPECT_EQ(page->CurrentStep(), -1);

    ObsString observed;
    observed.Set("bracket");
    ObsInt observedStep;
    observedStep.Set(12);
    wizard->InsertData("base_name", KELDataMixin::kObsString, &observed);
    wizard->InsertData("current_step", KELDataMixin::kObsInt, &observedStep);
    EXPECT_EQ(std::string(page->BaseName().CStr()), "bracket");
    EXPECT_EQ(page->CurrentStep(), 12);

    FXString toolkit("lug");
    double notAnInt = 3.0;
    wizard->InsertData("base_name", KELDataMixin::kFxString, &toolkit);
    wizard->InsertData("current_step", KELDataMixin::kDouble, &notAnInt);
    EXPECT_EQ(std::string(page->BaseName().CStr()), "lug");
    EXPECT_EQ(page->CurrentStep(), 0);  // not an integer entry

    wizard->InsertData("base_name", KELDataMixin::kInt, &step);
    EXPECT_TRUE(page->BaseName().IsEmpty());  // not a text entry
}

TEST_F(RunOptionsPanelTest, ApplyClearsTheShownFlagAndTheNextTextSwitches)
{
    Build();
    page->shown = true;
    page->Apply();
    EXPECT_FALSE(page->shown);
    page->SetNextOrFinish(false);
    EXPECT_EQ(std::string(wizard->nextButton->getText().text()), "Finish");
    EXPECT_EQ(wizard->nextButton->getIcon(), nullptr);
    page->SetNextOrFinish(true);
    EXPECT_EQ(std::string(wizard->nextButton->getText().text()), "Next");
    EXPECT_NE(wizard->nextButton->getIcon(), nullptr);
}

// The usual rule: an accepted text, edited or not, becomes the command; Cancel keeps it.
TEST_F(RunOptionsPanelTest, ViewEditCommandTakesEveryAcceptedText)
{
    Build();
    String base = "part";
    int step = 7;
    wizard->InsertData("base_name", KELDataMixin::kString, &base);
    wizard->InsertData("current_step", KELDataMixin::kInt, &step);
    struct Case {
        const char* name;
        const char* command;   // the model's command before
        const char* typed;     // null: accepted as shown
        FXuint answer;         // 1 Accept, 0 Cancel
        const char* shown;     // what the dialog showed
        const char* after;     // the model's command after
    };
    const Case cases[] = {
        {"empty, accepted as shown", "", nullptr, 1, "part@7", "part@7"},
        {"empty, cancelled", "", nullptr, 0, "part@7", ""},
        {"kept text, accepted", "abaqus job=x", nullptr, 1, "abaqus job=x", "abaqus job=x"},
        {"edited, accepted", "abaqus job=x", "abaqus job=y cpus=4", 1, "abaqus job=x", "abaqus job=y cpus=4"},
        {"edited, cancelled", "abaqus job=x", "abaqus job=y", 0, "abaqus job=x", "abaqus job=x"},
        {"emptied, accepted: built again later", "abaqus job=x", "", 1, "abaqus job=x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command = c.command;
        KelTest::ScriptedPrompter prompter;
        std::string shown, caption;
        prompter.fill = [&](FXDialogBox& box) {
            auto& dialog = static_cast<AnalCommandDialog&>(box);
            shown = dialog.command.Get().CStr();
            caption = static_cast<FXLabel*>(dialog.container->getFirst())->getText().text();
            if (c.typed != nullptr) {
                dialog.handle(nullptr, FXSEL(SEL_COMMAND, AnalCommandDialog::ID_EDIT), nullptr);
                dialog.command.Set(c.typed);
            }
        };
        prompter.Answer(c.answer);
        KelTest::PressButton(page->viewCommandButton);
        EXPECT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(caption, "ABAQUS Command Line");
        EXPECT_EQ(std::string(command.CStr()), c.after);
    }
}

}  // namespace
