// The save-as wizard on a display (label gui, under xvfb-run): the code it hands back under
// "analysis_code" (a current code of -1 gives ANSYS, 2; any offered code is kept), the
// companion extensions that code gives by the save-as table, its two pages "Code" and "SaveAs",
// and the save options page's entries with their start values, the numbering fields following
// "Renumber". The wizard's captures are kept as PNG in /tmp/saveas_screens.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/model_io/models/save_as_rules.hpp"
#include "gui/model_io/save_as_wizards.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// Each code is a bit of its own, so the set offering all five is 2 + 4 + 8 + 16 + 32 = 62.
constexpr int kAllCodes = 2 | 4 | 8 | 16 | 32;

// Adds two helpers to the kit's window fixture: one saves a window's picture to a file, the other
// gathers widgets by type so that a test can address them by index.
class SaveAsWizardTest : public KelTest::KitWindowTest {
protected:
    // This overload hides the base class's Keep, which is why the call at the end names
    // KitWindowTest explicitly.
    void Keep(FXWindow& top, const std::string& file)
    {
        RunIdle();
        std::filesystem::create_directories("/tmp/saveas_screens");
        // IMAGE_KEEP holds the pixels on the client side, where they are still available for
        // writing to the file after the capture.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top.getWidth(), top.getHeight());
        Capture(image, &top);
        KitWindowTest::Keep(image, "/tmp/saveas_screens/" + file);
    }

    // The windows of `type` below `root`, depth first in creation order.
    template <class T>
    static void Collect(FXWindow* root, std::vector<T*>& found)
    {
        // A matching window is still searched for further matches below it, while the root itself
        // is not tested. The tests index into the result, so inserting a widget of the same type
        // on a page shifts the later indexes.
        for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
            // The cast also accepts classes derived from T.
            if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
            Collect(child, found);
        }
    }
};

// -1 is no bit of the offered set, so the wizard has to choose a code itself. The extensions are
// then looked up with the code it reports, which ties the wizard and the save-as table together.
TEST_F(SaveAsWizardTest, StartCodeMinusOneGivesAnsys)
{
    Show();
    FdbSaveAsWizard wizard(window, "Fdb output options", kAllCodes, -1);
    Show(&wizard);
    EXPECT_EQ(wizard.GetInt("analysis_code"), 2);
    const SaveAsRules::Companions files = SaveAsRules::CompanionsOf(wizard.GetInt("analysis_code"));
    EXPECT_STREQ(files.modelExtension.CStr(), ".cdb");
    EXPECT_STREQ(files.resultsExtension.CStr(), ".dtp");
    EXPECT_STREQ(wizard.getTitle().text(), "Fdb output options");
    EXPECT_TRUE((wizard.getDecorations() & DECOR_RESIZE) != 0);
    EXPECT_EQ(wizard.getPadLeft(), 10);
    EXPECT_EQ(wizard.getVSpacing(), 10);
    Keep(wizard, "fdb_save_as_code.png");
}

TEST_F(SaveAsWizardTest, AnOfferedStartCodeIsKept)
{
    // Each row pairs a start code with the two extensions expected for it; code 8, for example,
    // must give ".bdf" for the model and ".pch" for the results.
    const struct {
        int start;
        const char* model;
        const char* results;
    } cases[] = {{2, ".cdb", ".dtp"}, {4, ".inp", ".dtp"}, {8, ".bdf", ".pch"}, {16, ".i", ".dtp"},
                 {32, ".h5", ".h5m"}};
    Show();
    for (const auto& c : cases) {
        // This wizard is never shown: the code must be readable from construction alone, as the
        // command uses it.
        FdbSaveAsWizard wizard(window, "Fdb output options", kAllCodes, c.start);
        EXPECT_EQ(wizard.GetInt("analysis_code"), c.start);
        const SaveAsRules::Companions files = SaveAsRules::CompanionsOf(wizard.GetInt("analysis_code"));
        // The table must answer for the code asked about; the start code streamed into the next
        // two checks names the failing row.
        EXPECT_EQ(files.code, c.start);
        EXPECT_STREQ(files.modelExtension.CStr(), c.model) << c.start;
        EXPECT_STREQ(files.resultsExtension.CStr(), c.results) << c.start;
    }
}

TEST_F(SaveAsWizardTest, PagesAndTheSaveOptionsWithTheirStartValues)
{
    Show();
    FdbSaveAsWizard wizard(window, "Fdb output options", kAllCodes, 4);
    const KELWizard::DAGItem* code = wizard.pages.Lookup("Code");
    const KELWizard::DAGItem* save = wizard.pages.Lookup("SaveAs");
    // These are assertions because both items are dereferenced below; a missing page must end the
    // test here.
    ASSERT_NE(code, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_NE(dynamic_cast<StaticAnalysisCodePanel*>(code->panel), nullptr);
    auto* options = dynamic_cast<SaveAsPanel*>(save->panel);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(code->successors.Count(), 1);
    EXPECT_STREQ(code->successors[0].CStr(), "SaveAs");
    EXPECT_STREQ(save->successors[0].CStr(), "");

    EXPECT_EQ(wizard.GetInt("output_et"), 2);
    // The expected true differs from the false passed in, so the argument merely handed back would
    // not satisfy this check.
    EXPECT_TRUE(wizard.GetBool("renumber", false));
    EXPECT_EQ(wizard.GetInt("start_node"), 1);
    EXPECT_EQ(wizard.GetInt("start_elem"), 1);
    EXPECT_TRUE(wizard.GetBool("transfer_bc", false));
    EXPECT_EQ(wizard.GetInt("step_info"), 0);
    // Comparing addresses proves that the wizard refers to the panel's own members and not to
    // copies, so both see the same value.
    EXPECT_EQ(wizard.DataOfKind("output_et", KELDataMixin::kObsInt), &options->output_et);
    EXPECT_EQ(wizard.DataOfKind("renumber", KELDataMixin::kObsBool), &options->renumber);

    Show(&wizard);
    // Sends the Next command straight to the wizard, with no mouse involved. The code chosen on
    // the first page must survive the page change.
    wizard.handle(&wizard, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    RunIdle();
    EXPECT_EQ(wizard.GetCurrentPage(), options->pageIndex);
    EXPECT_EQ(wizard.GetInt("analysis_code"), 4);

    std::vector<KELIntFieldObs*> fields;
    // Only the two start numbers are integer fields; the other two integers of the page, output_et
    // and step_info, are shown as radio buttons.
    Collect(options, fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_STREQ(fields[0]->getText().text(), "1");
    EXPECT_TRUE((fields[0]->getJustify() & JUSTIFY_RIGHT) == JUSTIFY_RIGHT);
    std::vector<KELCheckButtonObs*> checks;
    Collect(options, checks);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_STREQ(checks[0]->getText().text(), "Renumber");
    EXPECT_STREQ(checks[1]->getText().text(), "Transfer all bc's:");
    std::vector<KELRadioButtonObs*> radios;
    Collect(options, radios);
    // The four buttons form two pairs: 0 and 1 for the element order, 2 and 3 for the solution
    // info. The start values output_et = 2 and step_info = 0 therefore check buttons 1 and 2.
    ASSERT_EQ(radios.size(), 4u);
    EXPECT_STREQ(radios[1]->getText().text(), "all quadratic");
    EXPECT_TRUE(radios[1]->getCheck());
    EXPECT_TRUE(radios[2]->getCheck());  // "Write solution info"
    EXPECT_TRUE(fields[0]->isEnabled());
    EXPECT_TRUE(fields[1]->isEnabled());
    Keep(wizard, "fdb_save_as_options.png");

    // The value is set directly, not by a click, so this tests that the fields follow the observed
    // value. The wait allows for widgets that change state only while events are processed.
    options->renumber.Set(false);
    EXPECT_TRUE(WaitFor([&] { return !fields[0]->isEnabled() && !fields[1]->isEnabled(); }, "the renumber fields greyed"));
    EXPECT_FALSE(fields[0]->isEnabled());
    EXPECT_FALSE(fields[1]->isEnabled());
    options->renumber.Set(true);
    EXPECT_TRUE(WaitFor([&] { return fields[0]->isEnabled() != FALSE; }, "the renumber field lit"));
    EXPECT_TRUE(fields[0]->isEnabled());
}

}  // namespace
