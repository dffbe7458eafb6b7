// The growth-parameter wizard on a display (label gui, under xvfb-run): the pages it registers
// and their successors, the type page's choices for the record's growth type, the quasi-static
// page's exponent, equivalent-K choices, enable rule and load-step rule, the "Browse" roads of
// the type page (a complete file finishes the real modal run, a malformed one shows the format
// error) and the exact round trip of a parameters file written by the record's own writer
// through every page the wizard shows, walked by the page protocol. Expected values come from
// the input record and file, the mapping tables of the pages and closed forms (x * 180 / pi).
// Captures of the type and quasi-static steps are kept as PNG in the working folder and in
// /tmp/gpwiz_screens.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "gui/growth_params/growth_param_wizard.hpp"
#include "gui/growth_params/kink_angle_panel.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/growth_params/quasi_static_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/settings.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/records/growth_param_records.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using GP = GrowthParams;
using GrowthParamTesting::FullQuasiStaticRecord;
using GrowthParamTesting::HistoryWithFronts;
using GrowthParamTesting::WriteText;

// Walks the tree depth first and appends a match before descending into it, so the results follow
// the order in which the pages created their widgets. Tests index into the vector and rely on that
// order. The root itself is not tested, and `found` is not cleared first.
template <class T>
void CollectAll(FXWindow* root, std::vector<T*>& found)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        // The cast also accepts classes derived from T. A hit does not end the descent, so matches
        // nested inside a match are found too.
        if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
        CollectAll(child, found);
    }
}

// Compares the whole label, so a shortened or translated text finds nothing. With duplicate labels
// the first in tree order wins; null when there is none.
KELRadioButtonObs* FindRadio(FXWindow* root, const std::string& text)
{
    std::vector<KELRadioButtonObs*> radios;
    CollectAll(root, radios);
    for (KELRadioButtonObs* radio : radios)
        if (text == radio->getText().text()) return radio;
    return nullptr;
}

// A missing button is recorded as a test failure and answers false, so an
// `EXPECT_FALSE(Checked(...))` cannot pass merely because the label was not found.
bool Checked(FXWindow* root, const std::string& text)
{
    KELRadioButtonObs* radio = FindRadio(root, text);
    EXPECT_NE(radio, nullptr) << text;
    // A check state in FOX can also be MAYBE, hence the comparison with TRUE instead of a plain
    // truth test.
    return radio != nullptr && radio->getCheck() == TRUE;
}

// These must match the strings GrowthTypePanel gives its radio buttons character for character.
// The panel passes them through Translate, so the lookups work while the catalog returns its
// argument unchanged.
const char* const kSubcriticalText = "Subcritical crack growth (fatigue, SCC, creep, etc.)";
const char* const kQuasiStaticText = "Quasi-static crack growth";
const char* const kUserText = "User defined crack growth";

class GrowthParamWizardTest : public KelTest::KitWindowTest {
protected:
    // Saves a picture of one step dialog. The dialog has to be created, shown, laid out and
    // repainted before the capture, otherwise the image could have an outdated size or content; it
    // is hidden again at the end.
    void KeepStep(FXTopWindow* step, const std::string& file)
    {
        // An id of 0 means the window has no counterpart on the display yet. Tests that already
        // called `create()` skip this.
        if (window->id() == 0) app->create();
        Show(step);
        step->layout();
        app->forceRefresh();
        // A pending layout chore means the size may still change, and the image below is allocated
        // from the step's current width and height.
        EXPECT_TRUE(WaitFor([&] { return step->shown() && !app->hasChore(step, FX::FXShell::ID_LAYOUT); }, "the step laid out"));
        step->update();
        // IMAGE_KEEP retains the pixel buffer on the client side, which is needed to write the
        // picture out after it has been captured.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, file);
        // The error-code overloads report a failure here instead of throwing, so an unwritable
        // screenshot folder does not fail the test.
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/gpwiz_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/gpwiz_screens/" + file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        step->hide();
    }

    // Walks the wizard from its first page by the page protocol, without edits: each page is
    // activated, must be valid, is applied and chooses its successor. Answers the names of the
    // pages shown, in order.
    static std::vector<std::string> WalkPages(GrowthParamWizard& wizard)
    {
        // Records each page before checking it, so the returned list still names the page on which
        // an expectation failed.
        std::vector<std::string> shown;
        KTools::String name = wizard.typePage != nullptr ? "type" : "kink";
        // An empty successor name means finish. The limit of 8 ends the walk if successors ever
        // form a cycle; the longest road here shows three pages.
        while (!name.IsEmpty() && shown.size() < 8) {
            const KELVsWizard::DAGItem* item = wizard.pages.Lookup(name);
            if (item == nullptr) {
                ADD_FAILURE() << "no page " << name.CStr();
                break;
            }
            shown.push_back(name.CStr());
            item->panel->Activate();
            EXPECT_TRUE(item->panel->IsValid()) << name.CStr();
            // Apply comes before NextPage because the choice of successor may depend on values the
            // page has just stored.
            item->panel->Apply();
            // A page with a single successor is not asked and takes index 0. For "type" with
            // successors {"kink", ""}, an answer of 0 leads to "kink" and 1 to the empty name,
            // which ends the walk.
            int next = item->successors.Count() > 1 ? item->panel->NextPage() : 0;
            // Negative answers count from the end of the list: -1 with two successors becomes
            // index 1, the last one.
            if (next < 0) next += item->successors.Count();
            name = item->successors[next];
        }
        return shown;
    }

    std::string WriteFile(const std::string& file, const GrowthParams& params) { return HomeFile(file, WriteText(params)); }

    // Reads in binary mode so that line ends are compared byte for byte. A file that cannot be
    // opened yields an empty string, not an error.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Builds the wizard with and without the type page and compares the registered graph of pages. The
// start page has to move from "type" to "kink" when the first is left out, while the other pages
// stay registered.
TEST_F(GrowthParamWizardTest, PagesAndSuccessorsFollowTheShowTypeFlag)
{
    const CrackGrowth history = HistoryWithFronts(2, false);
    GrowthParamWizard with(window, 2 | 4, 2, &history, nullptr, true, true);
    ASSERT_NE(with.typePage, nullptr);
    EXPECT_EQ(with.steps.Count(), 4);
    EXPECT_EQ(with.history[0].panel, with.typePage);  // the first page registered is the start
    struct Page {
        const char* name;
        const char* title;
        std::vector<std::string> successors;
    };
    // The single empty successor of "subcrit" and "qs" comes from the empty string passed to
    // AddPage: both are last pages. The kink page's order matters, since its NextPage answers an
    // index into {"subcrit", "qs"}.
    const std::vector<Page> pages = {
        {"type", "Growth Type", {"kink", ""}},
        {"kink", "Kink angle model", {"subcrit", "qs"}},
        {"subcrit", "Subcritical growth parameters", {""}},
        {"qs", "Quasi-static growth parameters", {""}},
    };
    for (const Page& page : pages) {
        const KELVsWizard::DAGItem* item = with.pages.Lookup(page.name);
        ASSERT_NE(item, nullptr) << page.name;
        EXPECT_EQ(std::string(item->dialog->getTitle().text()), page.title);
        std::vector<std::string> names;
        for (const KTools::String& s : item->successors) names.push_back(s.CStr());
        EXPECT_EQ(names, page.successors) << page.name;
    }
    EXPECT_FALSE(with.planarOnly);

    // Without a history the wizard is limited to planar growth, whereas the history with fronts
    // above lifts that limit.
    GrowthParamWizard without(window, 2, 2, nullptr, nullptr, false, false);
    EXPECT_EQ(without.typePage, nullptr);
    EXPECT_EQ(without.steps.Count(), 3);
    EXPECT_EQ(without.history[0].panel, without.kinkPage);
    EXPECT_TRUE(without.planarOnly);
}

TEST_F(GrowthParamWizardTest, TypePageShowsTheRecordsGrowthType)
{
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    FXWindow* page = wizard.typePage;
    GrowthParams p;
    p.growth_type = GP::GrowthType::USER_POINTS;  // no user hook file: quasi-static
    wizard.SetGrowthParams(p);
    EXPECT_TRUE(Checked(page, kQuasiStaticText));
    EXPECT_FALSE(Checked(page, kSubcriticalText));
    ASSERT_NE(FindRadio(page, kUserText), nullptr);
    EXPECT_FALSE(FindRadio(page, kUserText)->isEnabled());

    // A record with no growth type yet is shown as subcritical, so the page does not come up
    // without a choice.
    p.growth_type = GP::GrowthType::UNSET;
    wizard.SetGrowthParams(p);
    EXPECT_TRUE(Checked(page, kSubcriticalText));
    EXPECT_FALSE(Checked(page, kQuasiStaticText));
    EXPECT_EQ(wizard.typePage->NextPage(), 0);

    // Setting the observed value alone must enable the button through the enable group, with no
    // call to the page. It is set back afterwards so that the picture shows the normal state.
    wizard.values.userGrowthAvailable.Set(true);
    EXPECT_TRUE(FindRadio(page, kUserText)->isEnabled());
    wizard.values.userGrowthAvailable.Set(false);
    EXPECT_FALSE(wizard.qsPage->display->allowCft);  // load-step option 0: no "Add CFT"
    KeepStep(wizard.steps[0], "growth_param_type_page.png");
}

// The record asks for MSS with a kink limit of 0.5. The wizard replaces a criterion it cannot
// offer: PLANAR without a crack history, MTS when the user criterion has no hook behind it.
TEST_F(GrowthParamWizardTest, KinkCriterionFollowsTheHistoryAndTheHooks)
{
    GrowthParams p = FullQuasiStaticRecord();
    {
        GrowthParamWizard wizard(window, 2, 2, nullptr, nullptr, false, true);  // no crack step
        wizard.SetGrowthParams(p);
        EXPECT_EQ(wizard.values.kinkCriterion.Get(), GP::KinkAngleStrategy::PLANAR);
        EXPECT_FALSE(wizard.values.maxKinkOn.Get());
        // `out` starts as a copy holding MSS and a set limit, so the values checked below can only
        // come from GetGrowthParams overwriting them.
        GrowthParams out = p;
        wizard.GetGrowthParams(out);
        EXPECT_EQ(out.kink_angle_strategy, GP::KinkAngleStrategy::PLANAR);
        EXPECT_FALSE(out.max_kink_angle_set);
    }
    const CrackGrowth history = HistoryWithFronts(2, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    p.kink_angle_strategy = GP::KinkAngleStrategy::USER;  // no hook file defines on_kink_angle
    wizard.SetGrowthParams(p);
    EXPECT_EQ(wizard.values.kinkCriterion.Get(), GP::KinkAngleStrategy::MTS);
    EXPECT_FALSE(wizard.values.userKinkAvailable.Get());
}

// Checks how the page presents a record without an exponent and without load steps, then how the
// equivalent-K type drives the checked button and the enabled fields.
TEST_F(GrowthParamWizardTest, QuasiStaticPageShowsTheExponentChoicesAndSteps)
{
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, true, true);
    QuasiStaticPanel* qs = wizard.qsPage;
    GrowthParams p = FullQuasiStaticRecord();
    // An exponent of -1 counts as not set; the field then shows the default of 2 instead of the
    // negative number.
    p.quasi_static_n = -1.0;
    p.quasi_static_loads.items.Clear();
    wizard.SetGrowthParams(p);
    EXPECT_EQ(std::string(qs->exponentField->getText().text()), "2");
    EXPECT_FALSE(qs->IsValid());  // no load step chosen: Finish stays disabled
    EXPECT_TRUE(qs->display->allowCft);

    // single_crystal is off: mode I only and the square-root form, no resolved shear.
    std::vector<KELEqnRadioButtonObs*> equiv;
    CollectAll(qs, equiv);
    ASSERT_EQ(equiv.size(), 2u);
    // The resolved-shear type has no button in this setup, so choosing it must leave both existing
    // buttons unchecked instead of keeping the former choice.
    wizard.values.qsEquivType.Set(GP::EquivType::EQUIV_KRSS);
    for (KELEqnRadioButtonObs* radio : equiv) EXPECT_FALSE(radio->Button()->getCheck());

    std::vector<KELTextAndEqnRadioButtonObs*> signs;
    CollectAll(qs, signs);
    ASSERT_EQ(signs.size(), 3u);
    std::vector<KELFloatFieldObs*> fields;
    CollectAll(qs, fields);
    ASSERT_EQ(fields.size(), 3u);  // n, gamma II, gamma III
    // Only type 1, the square-root form, uses the gamma factors and their sign choices, so these
    // are enabled for it and greyed for 0 and 2. The exponent applies to all three and stays
    // enabled.
    for (int type : {0, 1, 2}) {
        wizard.values.qsEquivType.Set(type);
        EXPECT_EQ(fields[1]->isEnabled() != 0, type == 1) << type;
        EXPECT_EQ(fields[2]->isEnabled() != 0, type == 1) << type;
        EXPECT_EQ(signs[0]->isEnabled() != 0, type == 1) << type;
        EXPECT_EQ(FindRadio(qs, "always negative")->isEnabled() != 0, type == 1) << type;
        EXPECT_TRUE(fields[0]->isEnabled());
    }
    for (KELEqnRadioButtonObs* radio : equiv) EXPECT_FALSE(radio->Button()->getCheck());  // ended on type 2
    wizard.values.qsEquivType.Set(1);
    EXPECT_TRUE(equiv[1]->Button()->getCheck());
    EXPECT_FALSE(equiv[0]->Button()->getCheck());

    // One chosen step is enough to make the page valid. The record has to be loaded again because
    // the wizard works on its own values and does not see later changes to `p`.
    p.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    wizard.SetGrowthParams(p);
    EXPECT_TRUE(qs->IsValid());
    EXPECT_EQ(qs->NextPage(), 0);
    // Step dialogs are indexed in registration order: type 0, kink 1, subcritical 2, quasi-static
    // 3.
    KeepStep(wizard.steps[3], "growth_param_quasi_static_page.png");
}

TEST_F(GrowthParamWizardTest, SingleCrystalSettingOffersTheResolvedShearChoice)
{
    // Written before the wizard is constructed, because its constructor builds the pages and with
    // them their buttons.
    KTools::Settings::Instance().WriteString("prog_defs", "single_crystal", "true");
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, false);
    GrowthParams p = FullQuasiStaticRecord();
    p.equiv_type = GP::EquivType::EQUIV_KRSS;
    wizard.SetGrowthParams(p);
    std::vector<KELEqnRadioButtonObs*> equiv;
    CollectAll(wizard.qsPage, equiv);
    // The extra button sits between the two others, so the square-root form moves from index 1 to
    // index 2 compared with the test above.
    ASSERT_EQ(equiv.size(), 3u);  // mode I, resolved shear (left column), square root (right)
    EXPECT_FALSE(equiv[0]->Button()->getCheck());
    EXPECT_TRUE(equiv[1]->Button()->getCheck());
    EXPECT_FALSE(equiv[2]->Button()->getCheck());
    std::vector<KELFloatFieldObs*> fields;
    CollectAll(wizard.qsPage, fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_FALSE(fields[1]->isEnabled());  // resolved shear greys the gamma factors
}

TEST_F(GrowthParamWizardTest, FileRoundTripThroughEveryShownPageIsExact)
{
    const std::string path = WriteFile("full.cgp", FullQuasiStaticRecord());
    const std::string text = Slurp(path);
    // Makes sure the file really holds the sections of interest. If the writer dropped one, the
    // texts before and after the round trip would still be equal and the comparison would prove
    // nothing.
    for (const char* key : {"KINK_ANGLE: MSS", "MAX_KINK_ANGLE: 0.5", "ETA_II: 0.8", "GEN_WILLENBORG", "YS_VS_TEMP: 2",
                            "ANISO_TOUGH:", "QUASI_STATIC_N: 3"})
        ASSERT_NE(text.find(key), std::string::npos) << key;
    // The wizard is loaded from what the reader produced, not from the record in memory, so that
    // the final text comparison covers reader, pages and writer together.
    GrowthParams record = GrowthParamTesting::ReadText(text);

    const CrackGrowth history = HistoryWithFronts(2, false);
    LoadStepMap map;
    GrowthParamWizard wizard(window, 2, 2, &history, &map, true, true);
    wizard.SetGrowthParams(record);
    EXPECT_EQ(wizard.values.maxKinkAngle.Get(), 28.64788975654116);
    EXPECT_NEAR(wizard.values.maxKinkAngle.Get(), 0.5 * 180.0 / 3.141592653589793, 1e-13);
    // The kink page's limit field shows the value's "%g" text; its rounding never goes back.
    char shown[32];
    // "%g" keeps six significant digits, giving 28.6479. If that text were converted back, the
    // limit would become about 0.50000018 radians, far outside the 1e-15 tolerance below.
    std::snprintf(shown, sizeof shown, "%g", 0.5 * 180.0 / 3.141592653589793);
    std::vector<KELFloatFieldObs*> kinkFields;
    CollectAll(wizard.kinkPage, kinkFields);
    EXPECT_TRUE(std::any_of(kinkFields.begin(), kinkFields.end(),
                            [&](KELFloatFieldObs* f) { return std::string(f->getText().text()) == shown; }))
        << shown;
    // The quasi-static growth type makes the kink page choose its second successor, so "subcrit"
    // is not visited.
    EXPECT_EQ(WalkPages(wizard), (std::vector<std::string>{"type", "kink", "qs"}));
    // Writes into the same record the wizard was loaded from: values no page edits must survive
    // for the texts to match.
    wizard.GetGrowthParams(record);
    EXPECT_NEAR(record.max_kink_angle, 0.5, 1e-15);
    EXPECT_EQ(WriteText(record), text);

    // A negative limit typed on the kink page is stored as its absolute value in radians.
    wizard.values.maxKinkAngle.Set(-30.0);
    wizard.GetGrowthParams(record);
    EXPECT_NEAR(record.max_kink_angle, 3.141592653589793 / 6.0, 1e-15);
}

// The subcritical road: the same kink and toughness keywords with a complete schedule, a rate
// model and a load-step map, through the type, kink and subcritical pages.
TEST_F(GrowthParamWizardTest, SubcriticalFileRoundTripThroughTheLifePageIsExact)
{
    GrowthParams full = FullQuasiStaticRecord();
    full.growth_type = GP::GrowthType::SUBCRITICAL;
    full.quasi_static_loads.items.Clear();
    full.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cyclic = std::make_unique<SimpleCyclic>();
    cyclic->kmaxCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    full.load_schedule_data->AddEvent(std::move(cyclic));
    auto rate = std::make_unique<CrackGrowthRate>();
    auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, {1e-10, 3.0, 1.0, 100.0});
    rate->cycleModel = std::move(paris);
    // The raw pointer is taken before `rate` is moved into the map. The move transfers ownership
    // but not the object, so the pointer stays valid, whereas `rate.get()` would be null
    // afterwards.
    full.current_growth_model = rate.get();
    full.growth_models.Insert(GrowthModelKey{0, 0, 0}, std::move(rate));
    full.load_step_map = std::make_unique<LoadStepMap>();
    full.load_step_map->AddSubStep(1, 1);
    RegisterGrowthModels();  // the program's rate models, so that the section reads back as models
    const std::string text = WriteText(full);
    for (const char* key : {"SUBCRITICAL", "KINK_ANGLE: MSS", "MAX_KINK_ANGLE: 0.5", "GEN_WILLENBORG", "YS_VS_TEMP: 2"})
        ASSERT_NE(text.find(key), std::string::npos) << key;
    GrowthParams record = GrowthParamTesting::ReadText(text);

    const CrackGrowth history = HistoryWithFronts(1, false);
    // The wizard copies this map, so replacing the record's map in GetGrowthParams does not
    // disturb the pages.
    GrowthParamWizard wizard(window, 2, 2, &history, record.load_step_map.get(), false, true);
    wizard.SetGrowthParams(record);
    EXPECT_EQ(WalkPages(wizard), (std::vector<std::string>{"type", "kink", "subcrit"}));
    wizard.GetGrowthParams(record);
    EXPECT_EQ(WriteText(record), text);
}

// Runs the real modal loop: a timer presses "Browse" while Execute is waiting, and the complete
// file alone must end the run successfully.
TEST_F(GrowthParamWizardTest, ACompleteFileFinishesTheRunAtOnce)
{
    GrowthParams file = FullQuasiStaticRecord();
    const std::string path = WriteFile("complete.cgp", file);
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    // Starts as subcritical, so that a quasi-static result at the end can only have come from the
    // file.
    GrowthParams start;
    start.growth_type = GP::GrowthType::SUBCRITICAL;
    wizard.SetGrowthParams(start);
    app->create();

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    // Execute does not return until the wizard ends, so the click has to be scheduled beforehand
    // and run from inside its event loop. The message sent is the one the button itself would
    // send.
    KelTest::TimedAction browse([&] {
        wizard.typePage->handle(wizard.typePage, FXSEL(SEL_COMMAND, GrowthTypePanel::ID_BROWSE), nullptr);
    });
    // Should the file not finish the run, the guard cancels it so that the test ends.
    KelTest::TimedAction guard([&] { wizard.Cancel(); });
    app->addTimeout(&browse, KelTest::TimedAction::ID_RUN, 300);
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 5000);
    EXPECT_TRUE(wizard.Execute());
    // The guard is still pending after a successful run and is a local object; removing the
    // timeout keeps it from firing later.
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);
    EXPECT_TRUE(browse.ran);
    EXPECT_FALSE(guard.ran);
    // Exactly one question means that the file dialog was shown and no format error followed it.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].question.title, "Crack growth parameters");
    EXPECT_NE(prompter.asked[0].text.find("*.cgp"), std::string::npos);
    EXPECT_NE(prompter.asked[0].text.find("*.txt"), std::string::npos);

    GrowthParams out;
    wizard.GetGrowthParams(out);
    // Browse stores the chosen path in the record it read, so the expected record needs it as well
    // before the two are compared.
    file.saved_file_name = path.c_str();
    EXPECT_EQ(WriteText(out), WriteText(file));
    EXPECT_EQ(std::string(out.saved_file_name.CStr()), path);
}

// Takes three roads through Browse that must not finish the wizard: a readable but incomplete
// file, a file the reader rejects, and a cancelled file dialog.
TEST_F(GrowthParamWizardTest, IncompleteAndMalformedFilesOnlyFillOrWarn)
{
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    wizard.SetGrowthParams(GrowthParams());

    GrowthParams incomplete = FullQuasiStaticRecord();
    incomplete.kink_angle_strategy = GP::KinkAngleStrategy::UNSET;  // no criterion: not complete
    // Differs from the 0.8 of the full record, so the check below shows that the value came from
    // this file.
    incomplete.eta_II = 0.6;
    const std::string incompletePath = WriteFile("incomplete.cgp", incomplete);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(incompletePath.c_str());
        wizard.typePage->handle(wizard.typePage, FXSEL(SEL_COMMAND, GrowthTypePanel::ID_BROWSE), nullptr);
    }
    EXPECT_FALSE(wizard.values.readFromFile);
    EXPECT_EQ(wizard.values.growthType.Get(), 1);
    EXPECT_EQ(wizard.values.etaII.Get(), 0.6);
    EXPECT_EQ(wizard.values.quasiStaticN.Get(), 3.0);
    EXPECT_EQ(wizard.qsPage->display->steps.items.Count(), 1);
    // The user is led on to the kink page to supply the missing criterion, instead of finishing as
    // after a complete file.
    EXPECT_EQ(wizard.typePage->NextPage(), 0);

    const std::string badPath = HomeFile("bad.cgp", "GROWTH_PARAMS\n(\n    VERSION: 9\n)\n");  // a version above the reader's
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(badPath.c_str());
        // Answers the error message that follows the file dialog; the two prompts are therefore
        // expected in that order.
        prompter.Answer(1);
        wizard.typePage->handle(wizard.typePage, FXSEL(SEL_COMMAND, GrowthTypePanel::ID_BROWSE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[1].title, "File Format Error");
        EXPECT_EQ(prompter.asked[1].text, "Format error in file (" + badPath + ")");
    }
    EXPECT_FALSE(wizard.values.readFromFile);
    // The reader fills a separate record, `fileParams`, and the failure returns before
    // SetGrowthParams, so nothing of the rejected file reaches the pages.
    EXPECT_EQ(wizard.values.etaII.Get(), 0.6);  // the pages keep what they showed

    {
        KelTest::ScriptedPrompter prompter;
        prompter.CancelFile();
        wizard.typePage->handle(wizard.typePage, FXSEL(SEL_COMMAND, GrowthTypePanel::ID_BROWSE), nullptr);
    }
    EXPECT_FALSE(wizard.values.readFromFile);
}

// Cancels from inside the modal loop and expects Execute to answer false. The caller's record is
// at no risk until GetGrowthParams, which belongs after a finished run; SetGrowthParams takes it
// as const.
TEST_F(GrowthParamWizardTest, CancelLeavesTheCallersRecord)
{
    const CrackGrowth history = HistoryWithFronts(1, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    wizard.SetGrowthParams(FullQuasiStaticRecord());
    app->create();
    KelTest::TimedAction cancel([&] { wizard.Cancel(); });
    app->addTimeout(&cancel, KelTest::TimedAction::ID_RUN, 300);
    EXPECT_FALSE(wizard.Execute());
    EXPECT_TRUE(cancel.ran);
}

// The toolkit's default-made pages have no parent to be destroyed with; they are kept to the end.
std::vector<FXObject*>* const registryMade = new std::vector<FXObject*>;

// Looks the pages up by name and creates them through the toolkit's metaclass, which uses the
// default constructor instead of the one the wizard calls.
TEST_F(GrowthParamWizardTest, PageClassesAreRegisteredWithTheToolkit)
{
    for (const char* name : {"GrowthTypePanel", "QuasiStaticPanel"}) {
        const FXMetaClass* meta = FXMetaClass::getMetaClassFromName(name);
        ASSERT_NE(meta, nullptr) << name;
        FXObject* made = meta->makeInstance();
        ASSERT_NE(made, nullptr) << name;
        // A class lacking its own metaclass would report the name of its base here, so this also
        // checks that each page declares its own.
        EXPECT_STREQ(made->getClassName(), name);
        registryMade->push_back(made);
    }
}

}  // namespace
