// The growth model wizard on a display (label gui, under xvfb-run): its pages, titles and
// successors; walks by the page protocol for a time model alone, a paired cyclic model with a
// time model, and the user model; the user NASGRO library through "Select" and "Browse" with the
// prompter answering (a library of three temperature sets, an empty path, a broken file). The
// expected values come from the page table, the choices made and the hand-written library.
// Captures of the "select" and "cycles" steps are kept in /tmp/growwiz_screens.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "gui/growth_params/growth_model_wizard.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Appends the descendants of `root` that are a T or derived from it, parents before their children
// and siblings in order. `root` itself is not tested, and `found` is not cleared, so a caller that
// wants one tree's widgets passes an empty list.
template <class T>
void CollectAll(FXWindow* root, std::vector<T*>& found)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
        CollectAll(child, found);
    }
}

// Returns the first radio button below `root` whose label matches `text` exactly, or null when
// there is none. Callers that dereference the result at once rely on the label being on that page;
// a renamed label would crash them rather than fail an expectation.
KELRadioButtonObs* FindRadio(FXWindow* root, const std::string& text)
{
    std::vector<KELRadioButtonObs*> radios;
    CollectAll(root, radios);
    for (KELRadioButtonObs* radio : radios)
        if (text == radio->getText().text()) return radio;
    return nullptr;
}

// Builds a library with one material record holding `sets` temperature sets. Set j gets
// temperature 100*j and C of (j+1)e-11, so three sets give 0, 100 and 200 with 1e-11, 2e-11 and
// 3e-11. The tests trace those values through to the finished model, so changing the formula means
// changing their expectations.
std::string Library(int sets)
{
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<MatIDbase>W</MatIDbase>\n"
                       "<Description0>Steel</Description0>\n<Description1>Bar</Description1>\n<Units>MPa, m, MPa*sqrt(m), degC</Units>\n";
    for (int j = 0; j < sets; ++j) {
        const std::string t = std::to_string(100 * j);
        text += "<Temp_set>\n<Temp>" + t + "</Temp>\n<MatIDfull>W " + t + "</MatIDfull>\n<DetailedDescription>at " +
                t + "</DetailedDescription>\n<K1c>50</K1c>\n<C>" + std::to_string(j + 1) + "e-11</C>\n<n>3</n>\n</Temp_set>\n";
    }
    return text + "</record>\n</matfile>\n";
}

class GrowthModelWizardTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // Registration is repeated for each test, so a test that runs alone or in another order
        // finds the same catalog.
        RegisterGrowthModels();
    }

    // Shows one step dialog, captures it to `file`, copies the picture to the screens directory
    // and hides the dialog again. It needs the fixture's window and app, hence a member, while
    // `Walk` can be static.
    void KeepStep(FXTopWindow* step, const std::string& file)
    {
        // A zero id means the window has no server-side counterpart yet. Creation is done once,
        // since the dialog can only be shown and captured on a created application.
        if (window->id() == 0) app->create();
        Show(step);
        step->layout();
        app->forceRefresh();
        // The picture takes its size from the step, so a layout still queued would give a capture
        // with stale dimensions. Waiting for the shown flag alone would not rule that out.
        EXPECT_TRUE(WaitFor([&] { return step->shown() && !app->hasChore(step, FX::FXShell::ID_LAYOUT); }, "the step laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, file);
        // The error-code overloads keep a directory or copy that fails from throwing; the extra
        // copy is a convenience and must not fail the test.
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/growwiz_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/growwiz_screens/" + file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        step->hide();
    }

    // Walks from "select" by the page protocol: each page is activated, must be valid, is
    // applied and picks its successor. `choose` runs when a page is shown, before its check.
    static std::vector<std::string> Walk(GrowthModelWizard& wizard,
                                         const std::function<void(const std::string&)>& choose)
    {
        std::vector<std::string> shown;
        KTools::String name = "select";
        // An empty successor name is the finish. The limit of ten is above the seven pages there
        // are, so a complete walk fits, while a loop in the page graph ends and shows up as a
        // wrong page list.
        while (!name.IsEmpty() && shown.size() < 10) {
            const KELVsWizard::DAGItem* item = wizard.pages.Lookup(name);
            if (item == nullptr) {
                ADD_FAILURE() << "no page " << name.CStr();
                break;
            }
            shown.push_back(name.CStr());
            // On the data pages the user states the model's units first (a new model has none).
            std::unique_ptr<GrowthModelData>& edited = name == "cpanel" ? wizard.data.cyclicModel : wizard.data.timeModel;
            // `edited` refers to the time model on every page but "cpanel", so the name test is
            // what keeps the units from being set on other pages. The null test covers a data page
            // reached without a model.
            if ((name == "cpanel" || name == "tpanel") && edited) edited->SetUnits(0x1232);
            // Activation comes before `choose` because a page may set record values when it is
            // shown, as "ctemp" does with the temperature choice; the other order could overwrite
            // what the test chose.
            item->panel->Activate();
            choose(name.CStr());
            // The data pages' own validity (every number given) is the growth model page's.
            if (!(name == "cpanel" || name == "tpanel")) {
                EXPECT_TRUE(item->panel->IsValid()) << name.CStr();
            }
            item->panel->Apply();
            // NextPage is asked only where there is a real choice; a page with one successor takes
            // index 0.
            int next = item->successors.Count() > 1 ? item->panel->NextPage() : 0;
            // A negative index counts from the end. On "time", with three successors, -1 becomes
            // 2, the empty name, and the walk ends.
            if (next < 0) next += item->successors.Count();
            name = item->successors[next];
        }
        return shown;
    }
};

// Checks the page table against the wizard as built, before any page is activated. An empty
// successor stands for finishing there.
TEST_F(GrowthModelWizardTest, PagesTitlesAndSuccessors)
{
    GrowthModelWizard wizard(window, "Crack growth rate model");
    EXPECT_EQ(wizard.steps.Count(), 7);
    EXPECT_EQ(wizard.history[0].panel, wizard.typesPage);
    struct Page {
        const char* name;
        const char* title;
        std::vector<std::string> successors;
    };
    const std::vector<Page> pages = {
        {"select", "Growth model types", {"cycles", "time"}},
        {"cycles", "Cyclic loading growth model", {"ctemp", ""}},
        {"ctemp", "Cyclic loading growth model", {"cpanel"}},
        {"cpanel", "Cyclic loading growth model", {"time", ""}},
        {"time", "Time dependent model", {"ttemp", "tpanel", ""}},
        {"ttemp", "Time dependent model", {"tpanel"}},
        {"tpanel", "Time dependent growth model", {""}},
    };
    for (const Page& page : pages) {
        const KELVsWizard::DAGItem* item = wizard.pages.Lookup(page.name);
        // Stops the test here, since the lines below dereference the item.
        ASSERT_NE(item, nullptr) << page.name;
        EXPECT_EQ(std::string(item->dialog->getTitle().text()), page.title);
        // Copied to standard strings so the whole list is compared in one go, order included.
        // Order matters because NextPage answers with an index into it.
        std::vector<std::string> names;
        for (const KTools::String& s : item->successors) names.push_back(s.CStr());
        EXPECT_EQ(names, page.successors) << page.name;
    }
    // Nothing asked for: the first page cannot be left.
    EXPECT_FALSE(wizard.typesPage->IsValid());
    // No hook file: neither user model can be chosen; no single_crystal: no crystal choice.
    EXPECT_FALSE(FindRadio(wizard.cyclesPage, "User defined model")->isEnabled());
    EXPECT_FALSE(FindRadio(wizard.timePage, "User model")->isEnabled());
    EXPECT_EQ(FindRadio(wizard.cyclesPage, "Crystallographic Accelerated Paris"), nullptr);
    // A new record already has a time model chosen, which is why the paired walk below reaches
    // type 7 without setting an id.
    EXPECT_EQ(wizard.data.timeModelId.Get(), 7);
    KeepStep(wizard.steps[0], "growth_model_types_page.png");
}

TEST_F(GrowthModelWizardTest, SingleCrystalSettingOffersTheCrystallographicModel)
{
    // Written before the wizard is built, because the radio button is looked for straight after
    // construction.
    KTools::Settings::Instance().WriteString("prog_defs", "single_crystal", "true");
    GrowthModelWizard wizard(window, "Crack growth rate model");
    KELRadioButtonObs* crystal = FindRadio(wizard.cyclesPage, "Crystallographic Accelerated Paris");
    ASSERT_NE(crystal, nullptr);
    wizard.data.cyclicKind.Set(6);
    wizard.cyclesPage->Apply();
    // Kind 6 is not itself a model id: Apply on "cycles" turns it into rate model 4, and Apply on
    // "ctemp" then leaves a model of that type in the record.
    EXPECT_EQ(wizard.data.rateModelId.Get(), 4);
    wizard.cTempPage->Apply();
    ASSERT_TRUE(wizard.data.cyclicModel);
    EXPECT_EQ(wizard.data.cyclicModel->ModelTypeId(), 4);
}

// Each row gives the chosen id, the pages it must pass and the type of the resulting model. Ids 7
// and 9 pass the temperature page, 8 and 12 go straight to the data page, and 13 finishes on
// "time" with a model whose type is 14, not 13.
TEST_F(GrowthModelWizardTest, TimeModelAloneSkipsTheCyclicPages)
{
    const struct {
        int timeId;
        std::vector<std::string> pages;
        int type;
    } cases[] = {
        {7, {"select", "time", "ttemp", "tpanel"}, 7},
        {9, {"select", "time", "ttemp", "tpanel"}, 9},
        {8, {"select", "time", "tpanel"}, 8},
        {12, {"select", "time", "tpanel"}, 12},
        {13, {"select", "time"}, 14},
    };
    for (const auto& c : cases) {
        // A new wizard for each row, so no choice or model is carried over from the one before.
        GrowthModelWizard wizard(window, "Crack growth rate model");
        const auto shown = Walk(wizard, [&](const std::string& page) {
            if (page == "select") wizard.data.createTime.Set(true);
            if (page == "time") wizard.data.timeModelId.Set(c.timeId);
        });
        EXPECT_EQ(shown, c.pages) << c.timeId;
        EXPECT_FALSE(wizard.data.cyclicModel);
        ASSERT_TRUE(wizard.data.timeModel) << c.timeId;
        EXPECT_EQ(wizard.data.timeModel->ModelTypeId(), c.type);
        EXPECT_EQ(wizard.data.timeModel->isTimeRate, 1);
    }
}

TEST_F(GrowthModelWizardTest, PairedCyclicModelThenTimeModel)
{
    GrowthModelWizard wizard(window, "Crack growth rate model");
    const auto shown = Walk(wizard, [&](const std::string& page) {
        if (page == "select") {
            wizard.data.createCyclic.Set(true);
            wizard.data.createTime.Set(true);
        }
        if (page == "cycles") {
            // Sends the radio button its check command directly, without a mouse event. The ids
            // are then set on the record, and rate id 2 is the type the cyclic model must report.
            FindRadio(wizard.cyclesPage, "Sigmoidal")->handle(nullptr, FXSEL(SEL_COMMAND, FXWindow::ID_CHECK), nullptr);
            wizard.data.rateModelId.Set(2);
            wizard.data.ratioModelId.Set(1);
        }
        // Both temperature pages work on the same `tempDependent` value, so the two answers are
        // given page by page. The cyclic model must keep its dependence after "ttemp" sets the
        // value to 0 for the time model.
        if (page == "ctemp") wizard.data.tempDependent.Set(1);
        if (page == "ttemp") wizard.data.tempDependent.Set(0);
    });
    const std::vector<std::string> expected = {"select", "cycles", "ctemp", "cpanel", "time", "ttemp", "tpanel"};
    EXPECT_EQ(shown, expected);
    ASSERT_TRUE(wizard.data.cyclicModel);
    EXPECT_EQ(wizard.data.cyclicModel->ModelTypeId(), 2);
    // The type id does not tell whether the model depends on temperature; here the class does.
    EXPECT_NE(dynamic_cast<GrowthParamParamTemp*>(wizard.data.cyclicModel.get()), nullptr);
    ASSERT_TRUE(wizard.data.timeModel);
    EXPECT_EQ(wizard.data.timeModel->ModelTypeId(), 7);
    EXPECT_EQ(wizard.data.timeModel->tempInterp, 0);
    // The paired choice is disabled for any other kind.
    wizard.data.cyclicKind.Set(2);
    // The button follows the kind as soon as it is set, with no Apply or Activate in between.
    EXPECT_FALSE(FindRadio(wizard.cyclesPage, "Walker equation")->isEnabled());
    wizard.data.cyclicKind.Set(0);
    EXPECT_TRUE(FindRadio(wizard.cyclesPage, "Walker equation")->isEnabled());
}

// Both models are asked for, yet the user kind picks the empty successor of "cycles". The cyclic
// model must therefore exist after that page's Apply, and the time model stays null because "time"
// is never reached.
TEST_F(GrowthModelWizardTest, UserCyclicModelEndsOnCycles)
{
    GrowthModelWizard wizard(window, "Crack growth rate model");
    const auto shown = Walk(wizard, [&](const std::string& page) {
        if (page == "select") {
            wizard.data.createCyclic.Set(true);
            wizard.data.createTime.Set(true);
        }
        // The kind is set on the record and not through its radio button, which is disabled when
        // there is no hook file.
        if (page == "cycles") wizard.data.cyclicKind.Set(5);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"select", "cycles"}));
    ASSERT_TRUE(wizard.data.cyclicModel);
    EXPECT_EQ(wizard.data.cyclicModel->ModelTypeId(), 13);
    EXPECT_FALSE(wizard.data.timeModel);
}

TEST_F(GrowthModelWizardTest, LibraryFromTheSettingsIsReadOnTheFirstSelect)
{
    const std::string path = HomeFile("lib.xml", Library(3));
    // The setting has to be in place before construction, because the path and the loaded flag are
    // checked before anything is pressed.
    KTools::Settings::Instance().WriteString("prog_defs", "user_NASGRO_lib", path.c_str());
    GrowthModelWizard wizard(window, "Crack growth rate model");
    GrowthModelSelectPanel* page = wizard.cyclesPage;
    EXPECT_STREQ(page->library.libPath.Get().c_str(), path.c_str());
    EXPECT_TRUE(page->library.libLoaded.Get());
    wizard.data.cyclicKind.Set(1);
    page->library.libSource.Set(1);
    EXPECT_TRUE(page->selectButton->isEnabled());
    EXPECT_FALSE(page->IsValid());  // no material yet

    KelTest::ScriptedPrompter prompter;
    // Starts at a count no list can have, so the later check for 1 also proves that the fill
    // callback ran.
    int lines = -1;
    prompter.fill = [&](FXDialogBox& dialog) {
        std::vector<FXList*> lists;
        CollectAll(&dialog, lists);
        ASSERT_EQ(lists.size(), 1u);
        // Three temperature sets still make one line, since the list shows materials. Its text
        // joins the full id and the detailed description of the first set.
        lines = lists[0]->getNumItems();
        EXPECT_STREQ(lists[0]->getItemText(0).text(), "W 0, at 0");
        EXPECT_EQ(lists[0]->getNumVisible(), 1);
        // FXList keeps the current item and the selection apart, so both are set to leave the list
        // as a user's click would.
        lists[0]->setCurrentItem(0);
        lists[0]->selectItem(0);
    };
    // Queued before the message is sent, because the handler opens the dialog and needs its answer
    // before it can return.
    prompter.Answer(1);
    page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Select a material");
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(page->IsValid());
    EXPECT_STREQ(wizard.data.materialName.Get().c_str(), "W 0");
    // Description1 comes first and the first set's detailed description last, with three empty
    // parts between them. Description0, "Steel", is not part of the string.
    EXPECT_STREQ(wizard.data.materialDescription.Get().c_str(), "Bar; ; ; ; at 0");

    page->Apply();
    EXPECT_EQ(page->NextPage(), 0);
    // The chosen material has three temperature sets, so the page must come up with temperature
    // dependence on, in the record and on the button alike.
    wizard.cTempPage->Activate();
    EXPECT_EQ(wizard.data.tempDependent.Get(), 1);
    EXPECT_TRUE(FindRadio(wizard.cTempPage, "Temperature dependent model")->getCheck());
    wizard.cTempPage->Apply();
    ASSERT_TRUE(wizard.data.cyclicModel);
    const KTools::List<double> temps = wizard.data.cyclicModel->GetTemperatures();
    ASSERT_EQ(temps.Count(), 3);
    EXPECT_EQ(temps[2], 200.0);
    // The third set was written as 3e-11, so this checks that each set's data stays with its own
    // temperature and that the value arrives unscaled.
    EXPECT_EQ(Nasgro4(wizard.data.cyclicModel->tempParams[2].ratios[0].params).C, 3e-11);

    // Back on paired functions the NASGRO id left by the choice becomes Paris.
    wizard.data.cyclicKind.Set(0);
    EXPECT_EQ(wizard.data.rateModelId.Get(), 0);
    // The library is still loaded at this point; the controls go off because of the kind alone.
    EXPECT_FALSE(page->selectButton->isEnabled());
    EXPECT_FALSE(page->browseButton->isEnabled());
    EXPECT_FALSE(page->pathField->isEnabled());
    KeepStep(wizard.steps[1], "growth_model_cycles_page.png");
}

// One material more than the list shows at once, to check both the limit on visible lines and the
// scroll bar it calls for.
TEST_F(GrowthModelWizardTest, TwentyOneMaterialsShowTwentyLinesAndTheScrollBar)
{
    std::string text = "<?xml version=\"1.0\"?>\n<matfile>\n";
    for (int i = 0; i < 21; ++i)
        text += "<record>\n<MatIDbase>M</MatIDbase>\n<Units>MPa, m, MPa*sqrt(m), degC</Units>\n<Temp_set>\n"
                "<Temp>20</Temp>\n<MatIDfull>M" + std::to_string(i) + "</MatIDfull>\n<C>1e-9</C>\n<n>3</n>\n"
                "</Temp_set>\n</record>\n";
    text += "</matfile>\n";
    KTools::Settings::Instance().WriteString("prog_defs", "user_NASGRO_lib", HomeFile("many.xml", text).c_str());
    GrowthModelWizard wizard(window, "Crack growth rate model");
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        std::vector<FXList*> lists;
        CollectAll(&dialog, lists);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]->getNumItems(), 21);
        EXPECT_EQ(lists[0]->getNumVisible(), 20);
        // The mask keeps just the two vertical scroller bits, so equality means "always" is set
        // and "never" is not.
        EXPECT_EQ(lists[0]->getScrollStyle() & (VSCROLLER_ALWAYS | VSCROLLER_NEVER), FXuint(VSCROLLER_ALWAYS));
        EXPECT_EQ(lists[0]->getScrollStyle() & HSCROLLING_OFF, FXuint(HSCROLLING_OFF));
        // The records have no detailed description, and the line keeps its separator with nothing
        // after it.
        EXPECT_STREQ(lists[0]->getItemText(20).text(), "M20, ");
    };
    prompter.Answer(0);  // cancelled: nothing chosen
    wizard.cyclesPage->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT), nullptr);
    EXPECT_FALSE(wizard.cyclesPage->library.materialChosen);
    EXPECT_TRUE(wizard.data.materialName.Get().IsEmpty());
    // Cancelling drops the choice but not the library: the materials read for the list remain.
    EXPECT_EQ(wizard.cyclesPage->library.materials.Count(), 21);
}

// `prompter.asked` grows over the whole test: one error box, then a file dialog and a material
// list (3), then a file dialog and an error box (5). The indexes below count on that order.
TEST_F(GrowthModelWizardTest, SelectWithoutALibraryAndABrokenBrowse)
{
    GrowthModelWizard wizard(window, "Crack growth rate model");
    GrowthModelSelectPanel* page = wizard.cyclesPage;
    EXPECT_FALSE(page->library.libLoaded.Get());
    wizard.data.cyclicKind.Set(1);
    page->library.libSource.Set(1);
    EXPECT_FALSE(page->selectButton->isEnabled());
    EXPECT_TRUE(page->browseButton->isEnabled());

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(64);
    // The message goes to the page, not to the disabled button, so the handler runs and has to
    // refuse by itself.
    page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Model select error");
    EXPECT_EQ(prompter.asked[0].text, "Browse to select a library file first");

    // A good library first (its material chosen at once), then a broken one: the message names
    // the line and the first list stays.
    const std::string good = HomeFile("good.xml", Library(2));
    // The file answer is queued before the dialog answer, in the order the browse asks: first the
    // path, then the material.
    prompter.AnswerFile(good.c_str());
    prompter.fill = [&](FXDialogBox& dialog) {
        std::vector<FXList*> lists;
        CollectAll(&dialog, lists);
        ASSERT_EQ(lists.size(), 1u);
        lists[0]->setCurrentItem(0);
        lists[0]->selectItem(0);
    };
    prompter.Answer(1);
    page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_BROWSE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].title, "Select the NASGRO user XML material file");
    EXPECT_TRUE(page->library.libLoaded.Get());
    EXPECT_STREQ(page->library.libPath.Get().c_str(), good.c_str());
    EXPECT_TRUE(page->IsValid());
    EXPECT_EQ(wizard.data.materialTempSets.Count(), 2);

    // The text in the C element is no number, which makes the read fail although the XML is well
    // formed.
    const std::string bad = HomeFile("bad.xml", "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<Temp_set>\n"
                                                "<C>letters</C>\n</Temp_set>\n</record>\n</matfile>\n");
    // The old callback insists on a dialog with exactly one list, and this browse is expected to
    // end in an error box instead.
    prompter.fill = nullptr;
    prompter.AnswerFile(bad.c_str());
    prompter.Answer(64);
    page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_BROWSE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 5u);
    EXPECT_EQ(prompter.asked[4].title, "XML read error");
    // Tests only that the text starts this way; what follows the opening quote is left open and
    // printed on failure.
    EXPECT_EQ(prompter.asked[4].text.rfind("Error reading XML file on line\n\n\"", 0), 0u) << prompter.asked[4].text;
    EXPECT_STREQ(page->library.libPath.Get().c_str(), good.c_str());
    // The good library held one material with two temperature sets. Finding exactly that shows the
    // failed read neither replaced nor extended it.
    EXPECT_EQ(page->library.materials.Count(), 1);
    EXPECT_EQ(page->library.materials[0].tempSets.Count(), 2);
}

}  // namespace
