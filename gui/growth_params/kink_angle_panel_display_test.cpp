// The "kink" page of the growth-parameter wizard on a display (label gui, under xvfb-run): its
// widgets follow the wizard's observed values (planar-only growth, the user model's
// availability, the eta factors of the shear-weighted criteria, the limit field), the toughness
// button's warning and the page's completeness, the "Toughness parameters" dialog (Accept only
// while all eight cells hold numbers; a typo is refused, never stored as 0), and the page
// protocol inside a step wizard, whose Next goes to "subcrit" or "qs" by the growth type.
// Expected values come from the page's tables and the values typed. A capture of the page and
// of the dialog is kept as PNG in the working folder and in /tmp/kink_screens/.
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_params/kink_angle_panel.hpp"
#include "gui/growth_params/models/kink_angle_values.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// The first window below `root` (depth first) of type T whose text is `text`.
template <class T>
T* FindByText(FXWindow* root, const char* text)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* hit = dynamic_cast<T*>(w); hit != nullptr && hit->getText() == text) return hit;
        if (T* below = FindByText<T>(w, text)) return below;
    }
    return nullptr;
}

// Every window below `root` (depth first) of type T.
template <class T>
void CollectAll(FXWindow* root, std::vector<T*>& found)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* hit = dynamic_cast<T*>(w)) found.push_back(hit);
        CollectAll<T>(w, found);
    }
}

const char* const kCriterionTexts[] = {"Max tensile stress (MTS)", "Max shear stress (MSS)", "Generalized stress",
                                       "Strain energy release rate", "Planar", "User defined model"};

class KinkAnglePanelTest : public KelTest::KitWindowTest {
protected:
    // The page in a dialog of its own, filled afterwards as the wizard fills it.
    KinkAnglePanel* MakePage(KELDialogBox*& dialog, bool planarOnly)
    {
        app->create();
        dialog = new KELDialogBox(window, "Kink angle model");
        return new KinkAnglePanel(dialog->container, &bundle, planarOnly);
    }
    FXRadioButton* Criterion(KinkAnglePanel* page, int code)
    {
        FXRadioButton* radio = FindByText<FXRadioButton>(page, kCriterionTexts[code - 1]);
        EXPECT_NE(radio, nullptr) << kCriterionTexts[code - 1];
        return radio;
    }
    // The eta labels and fields, in their row's order.
    std::vector<FXWindow*> EtaWidgets(KinkAnglePanel* page)
    {
        std::vector<FXWindow*> widgets;
        FXGroupBox* box = FindByText<FXGroupBox>(page, "Mixed mode eta factors");
        EXPECT_NE(box, nullptr);
        if (box == nullptr) return widgets;
        for (FXWindow* w = box->getFirst()->getFirst(); w != nullptr; w = w->getNext())
            if (dynamic_cast<FXTextField*>(w) != nullptr || dynamic_cast<FXLabel*>(w) != nullptr) widgets.push_back(w);
        return widgets;
    }
    static bool AcceptEnabled(KELDialogBox& dialog)
    {
        FXButton* accept = dialog.acceptButton;
        accept->getTarget()->handle(accept, FXSEL(SEL_UPDATE, accept->getSelector()), nullptr);
        return accept->isEnabled();
    }
    static AniParams* ToughnessPage(FXDialogBox& dialog)
    {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        return box == nullptr ? nullptr : dynamic_cast<AniParams*>(box->Page());
    }
    void KeepCapture(FXTopWindow* top, const std::string& file)
    {
        Show(top);
        ASSERT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, file);
        std::filesystem::create_directories("/tmp/kink_screens");
        std::filesystem::copy_file(file, std::filesystem::path("/tmp/kink_screens") / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    ObsGrowthParams bundle;
};

TEST_F(KinkAnglePanelTest, PlanarOnlyGreysTheOtherCriteriaAndTheLimitForTheLifeOfThePage)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, true);
    // What the wizard sets with only planar growth possible.
    bundle.kinkCriterion.Set(5);
    bundle.userKinkAvailable.Set(false);
    bundle.maxKinkOn.Set(false);
    Show(dialog);
    for (int code = 1; code <= 4; ++code) {
        SCOPED_TRACE(kCriterionTexts[code - 1]);
        FXRadioButton* radio = Criterion(page, code);
        ASSERT_NE(radio, nullptr);
        EXPECT_FALSE(radio->isEnabled());
        ASSERT_NE(radio->getNext(), nullptr);
        EXPECT_FALSE(radio->getNext()->isEnabled()) << "its math label";
        EXPECT_FALSE(radio->getCheck());
    }
    EXPECT_TRUE(Criterion(page, 5)->isEnabled());
    EXPECT_TRUE(Criterion(page, 5)->getCheck());
    EXPECT_FALSE(Criterion(page, 6)->isEnabled()) << "no user model";
    FXCheckButton* limit = FindByText<FXCheckButton>(page, "Kink angle limit");
    ASSERT_NE(limit, nullptr);
    EXPECT_FALSE(limit->isEnabled());
    FXLabel* limitLabel = FindByText<FXLabel>(page, "Maximum kink angle (deg):");
    ASSERT_NE(limitLabel, nullptr);
    EXPECT_FALSE(limitLabel->isEnabled());
    EXPECT_FALSE(limitLabel->getNext()->isEnabled()) << "the limit field";
    // Later settings do not bring them back.
    bundle.kinkCriterion.Set(2);
    bundle.maxKinkOn.Set(true);
    for (int code = 1; code <= 4; ++code) EXPECT_FALSE(Criterion(page, code)->isEnabled()) << code;
    EXPECT_FALSE(limit->isEnabled());
    delete dialog;
}

TEST_F(KinkAnglePanelTest, UserModelChoiceFollowsItsAvailability)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    Show(dialog);
    FXRadioButton* user = Criterion(page, 6);
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->isEnabled()) << "no hook loaded at construction";
    bundle.userKinkAvailable.Set(true);
    EXPECT_TRUE(user->isEnabled());
    bundle.userKinkAvailable.Set(false);
    EXPECT_FALSE(user->isEnabled());
    // Without planar-only growth every other criterion stays available.
    for (int code = 1; code <= 5; ++code) EXPECT_TRUE(Criterion(page, code)->isEnabled()) << code;
    delete dialog;
}

TEST_F(KinkAnglePanelTest, EtaFactorsOnlyForTheShearWeightedCriteria)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    bundle.etaII.Set(0.8);
    bundle.etaIII.Set(1.0);
    Show(dialog);
    const std::vector<FXWindow*> eta = EtaWidgets(page);
    ASSERT_EQ(eta.size(), 4u) << "two labels and two fields";
    EXPECT_STREQ(static_cast<FXTextField*>(eta[1])->getText().text(), "0.8");
    // 1 MTS, 5 planar and 6 user do not use them; 2 MSS, 3 generalized, 4 SERR do.
    const struct {
        int code;
        bool enabled;
    } cases[] = {{1, false}, {2, true}, {5, false}, {3, true}, {6, false}, {4, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        bundle.kinkCriterion.Set(c.code);
        EXPECT_TRUE(Criterion(page, c.code)->getCheck());
        for (FXWindow* w : eta) EXPECT_EQ(w->isEnabled(), c.enabled);
    }
    delete dialog;
}

TEST_F(KinkAnglePanelTest, EtaFactorsTakeTheirStateFromTheValueAtConstruction)
{
    bundle.kinkCriterion.Set(2);
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    Show(dialog);
    for (FXWindow* w : EtaWidgets(page)) EXPECT_TRUE(w->isEnabled());
    delete dialog;
}

TEST_F(KinkAnglePanelTest, LimitFieldFollowsTheLimitAndANegativeAngleLimitsAsItsPositive)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    // 0.5 rad as the wizard loads it: 0.5 * 57.29577951308232.
    bundle.maxKinkOn.Set(true);
    bundle.maxKinkAngle.Set(KelGrowthModels::KinkLimitDegrees(true, 0.5));
    Show(dialog);
    EXPECT_EQ(bundle.maxKinkAngle.Get(), 28.64788975654116);
    FXLabel* label = FindByText<FXLabel>(page, "Maximum kink angle (deg):");
    ASSERT_NE(label, nullptr);
    auto* field = dynamic_cast<KELFloatFieldObs*>(label->getNext());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(field->getNumColumns(), 8);
    EXPECT_EQ(field->getJustify() & JUSTIFY_RIGHT, FXuint(JUSTIFY_RIGHT)) << "right-justified";
    // Shown and not edited, the angle goes back as it came.
    EXPECT_NEAR(KelGrowthModels::KinkLimitRadians(bundle.maxKinkOn.Get(), bundle.maxKinkAngle.Get()), 0.5, 1e-15);
    // -30 typed into the field: stored as 30 degrees in radians.
    field->setText("-30");
    field->onTimeout(nullptr, 0, nullptr);  // the pause in typing after which the field writes
    EXPECT_EQ(bundle.maxKinkAngle.Get(), -30.0);
    EXPECT_NEAR(KelGrowthModels::KinkLimitRadians(bundle.maxKinkOn.Get(), bundle.maxKinkAngle.Get()),
                std::numbers::pi / 6.0, 1e-15);
    FXCheckButton* limit = FindByText<FXCheckButton>(page, "Kink angle limit");
    ASSERT_NE(limit, nullptr);
    EXPECT_TRUE(limit->isEnabled());
    EXPECT_TRUE(limit->getCheck());
    bundle.maxKinkOn.Set(false);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    delete dialog;
}

TEST_F(KinkAnglePanelTest, AnisotropicToughnessWithoutValuesWarnsAndBlocksUntilEntered)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    bundle.kinkCriterion.Set(2);
    bundle.maxKinkOn.Set(true);
    bundle.maxKinkAngle.Set(28.64788975654116);
    bundle.etaII.Set(0.8);
    bundle.etaIII.Set(1.0);
    bundle.kinkParameter.Set(1);
    Show(dialog);
    ASSERT_NE(page->toughnessButton, nullptr);
    EXPECT_STREQ(page->toughnessButton->getText().text(), "Set toughness parameters");
    EXPECT_FALSE(page->toughnessButton->isEnabled());
    EXPECT_FALSE(page->WarningShown());
    EXPECT_TRUE(page->IsValid());

    bundle.anisoToughOn.Set(true);
    EXPECT_TRUE(page->toughnessButton->isEnabled());
    EXPECT_TRUE(page->WarningShown());
    EXPECT_TRUE((page->toughnessButton->getIconPosition() & ICON_AFTER_TEXT) == ICON_AFTER_TEXT);
    EXPECT_FALSE(page->IsValid()) << "Next stays off";
    KeepCapture(dialog, "kink_angle_page.png");

    // Unchecking lets the wizard go on even without values; checking again warns again.
    bundle.anisoToughOn.Set(false);
    EXPECT_TRUE(page->IsValid());
    EXPECT_FALSE(page->toughnessButton->isEnabled());
    bundle.anisoToughOn.Set(true);
    EXPECT_TRUE(page->WarningShown());

    // Eight values typed and accepted: the warning goes and Next comes back.
    const char* typed[] = {"30", "31", "32", "33", "34", "35", "0.5", "2.5"};
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& toughness) {
        EXPECT_STREQ(toughness.getTitle().text(), "Toughness parameters");
        AniParams* ani = ToughnessPage(toughness);
        ASSERT_NE(ani, nullptr);
        toughness.create();  // the cell editor is a window of the table
        EXPECT_FALSE(AcceptEnabled(*static_cast<KELDialogBox*>(&toughness)));
        for (int r = 0; r < 8; ++r) EditCell(ani->table, r, 0, typed[r]);
        EXPECT_TRUE(AcceptEnabled(*static_cast<KELDialogBox*>(&toughness)));
        KeepCapture(&toughness, "kink_toughness_dialog.png");
        toughness.hide();
    };
    prompter.Answer(1);
    page->handle(page->toughnessButton, FXSEL(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS), nullptr);
    const double expected[] = {30, 31, 32, 33, 34, 35, 0.5, 2.5};
    ASSERT_EQ(bundle.anisoTough.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bundle.anisoTough[i], expected[i]) << i;
    EXPECT_FALSE(page->WarningShown());
    EXPECT_TRUE(page->IsValid());
    // Set again with values present: no warning.
    bundle.anisoToughOn.Set(true);
    EXPECT_FALSE(page->WarningShown());
    delete dialog;
}

TEST_F(KinkAnglePanelTest, ToughnessDialogShowsTheTableAndRefusesCellsThatAreNoNumber)
{
    app->create();
    // Five stored values fill five rows ("%.4g"); the other three stay empty.
    const KTools::List<double> stored{1234.5678, 0.5, 1e-7, 12345678.0, -2.5};
    struct Typed {
        const char* why;
        const char* text;
        bool accepts;
    };
    const Typed cases[] = {{"a word", "abc", false}, {"an exponent without digits", "1e", false},
                           {"an empty cell", "", false}, {"not a number", "nan", false},
                           {"trailing rubbish", "12x", false}, {"a number", "4", true}};
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& toughness) {
        AniParams* ani = ToughnessPage(toughness);
        ASSERT_NE(ani, nullptr);
        KELFloatTable* table = ani->table;
        ASSERT_EQ(table->getNumRows(), 8);
        ASSERT_EQ(table->getNumColumns(), 1);
        EXPECT_EQ(table->getVisibleRows(), 8);
        EXPECT_EQ(table->getVisibleColumns(), 1);
        EXPECT_STREQ(table->getColumnText(0).text(), "values");
        const char* rows[] = {"Kc_12", "Kc_13", "Kc_21", "Kc_23", "Kc_31", "Kc_32", "l param", "n param"};
        const char* cells[] = {"1235", "0.5", "1e-07", "1.235e+07", "-2.5", "", "", ""};
        for (int r = 0; r < 8; ++r) {
            SCOPED_TRACE(r);
            EXPECT_STREQ(table->getRowText(r).text(), rows[r]);
            EXPECT_STREQ(table->getItemText(r, 0).text(), cells[r]);
        }
        auto& box = *static_cast<KELDialogBox*>(&toughness);
        toughness.create();
        EXPECT_FALSE(AcceptEnabled(box)) << "three cells empty";
        EditCell(table, 5, 0, "7");
        EditCell(table, 6, 0, "0.25");
        EXPECT_FALSE(AcceptEnabled(box)) << "one cell empty";
        for (const Typed& c : cases) {
            SCOPED_TRACE(c.why);
            EditCell(table, 7, 0, c.text);
            EXPECT_EQ(AcceptEnabled(box), c.accepts);
            EXPECT_EQ(ani->IsValid(), c.accepts);
        }
        // A typo still under the editor counts with the editor's text.
        table->setCurrentItem(3, 0);
        table->startInput(3, 0);
        for (FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (auto* f = dynamic_cast<FXTextField*>(w)) f->setText("1.5.5");
        EXPECT_FALSE(AcceptEnabled(box));
        table->cancelInput();
        EXPECT_TRUE(AcceptEnabled(box));
    };
    prompter.Answer(1);
    KTools::List<double> result;
    ASSERT_TRUE(EditToughness(window, stored, result));
    // Cells left as shown keep the stored values, not their four digits.
    const double expected[] = {1234.5678, 0.5, 1e-7, 12345678.0, -2.5, 7, 0.25, 4};
    ASSERT_EQ(result.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(result[i], expected[i]) << i;
}

TEST_F(KinkAnglePanelTest, ToughnessDialogCancelledOrLeftWithATypoChangesNothing)
{
    KELDialogBox* dialog = nullptr;
    KinkAnglePanel* page = MakePage(dialog, false);
    bundle.anisoTough = KTools::List<double>{1, 2, 3, 4, 5, 6, 7, 8};
    bundle.anisoToughOn.Set(true);
    Show(dialog);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& toughness) {
        AniParams* ani = ToughnessPage(toughness);
        ASSERT_NE(ani, nullptr);
        toughness.create();
        EditCell(ani->table, 0, 0, "99");
    };
    prompter.Answer(0);  // Cancel
    page->handle(page->toughnessButton, FXSEL(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS), nullptr);
    ASSERT_EQ(bundle.anisoTough.Count(), 8);
    EXPECT_EQ(bundle.anisoTough[0], 1.0);
    // A dialog answered Accept with a typo in a cell (the button would be off) stores nothing.
    prompter.fill = [&](FXDialogBox& toughness) {
        AniParams* ani = ToughnessPage(toughness);
        ASSERT_NE(ani, nullptr);
        toughness.create();
        EditCell(ani->table, 2, 0, "abc");
    };
    prompter.Answer(1);
    page->handle(page->toughnessButton, FXSEL(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS), nullptr);
    ASSERT_EQ(bundle.anisoTough.Count(), 8);
    EXPECT_EQ(bundle.anisoTough[2], 3.0) << "the typo is not stored as 0";
    delete dialog;
}

// A successor page of the step wizard that notes its activation.
class NotedPage : public KELWizardPanel {
public:
    NotedPage(FXComposite* parent, std::string name_, std::vector<std::string>& trace_)
        : KELWizardPanel(parent), name(std::move(name_)), trace(trace_)
    {
        new FXLabel(this, name.c_str());
    }
    void Activate() override { trace.push_back(name); }
    std::string name;
    std::vector<std::string>& trace;
};

// Runs the steps from toolkit timers, one after the other, inside whatever modal loop runs then.
class StepScript : public FXObject {
public:
    enum { ID_STEP = 1 };
    StepScript(FXApp* app_, std::vector<std::function<void()>> steps_) : app(app_), steps(std::move(steps_)) {}
    ~StepScript() override { app->removeTimeout(this, ID_STEP); }
    void Start() { app->addTimeout(this, ID_STEP, 80); }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT || FXSELID(sel) != ID_STEP) return FXObject::handle(sender, sel, ptr);
        if (next < steps.size()) {
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(this, ID_STEP, 80);
            steps[k]();
        }
        return 1;
    }
    FXApp* app;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

TEST_F(KinkAnglePanelTest, InTheStepWizardNextFollowsTheGrowthTypeAndTheToughnessRule)
{
    app->create();
    struct Case {
        int growthType;
        const char* goesTo;
    };
    const Case cases[] = {{0, "subcrit"}, {1, "qs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goesTo);
        ObsGrowthParams params;
        std::vector<std::string> trace;
        KELVsWizard wizard(window);
        auto* kink = new KinkAnglePanel(wizard.NewStepFrame(), &params, false);
        wizard.AddPage(kink, "Kink angle model", "kink", KELSuccessorList{"subcrit", "qs"});
        auto* subcrit = new NotedPage(wizard.NewStepFrame(), "subcrit", trace);
        wizard.AddPage(subcrit, "Subcritical growth parameters", "subcrit", "");
        auto* qs = new NotedPage(wizard.NewStepFrame(), "qs", trace);
        wizard.AddPage(qs, "Quasi-static growth parameters", "qs", "");
        // Filled after the pages are made, as the wizard fills its bundle.
        params.growthType.Set(c.growthType);
        params.kinkCriterion.Set(1);
        params.anisoToughOn.Set(true);
        KELWizardDBox* first = wizard.steps[0];
        bool blocked = false;
        bool openedAfter = false;
        StepScript script(app, {
                                   [&] {
                                       first->handle(first->nextButton, FXSEL(SEL_UPDATE, KELWizardDBox::ID_NEXT), nullptr);
                                       blocked = !first->nextButton->isEnabled();
                                       params.anisoToughOn.Set(false);
                                       first->handle(first->nextButton, FXSEL(SEL_UPDATE, KELWizardDBox::ID_NEXT), nullptr);
                                       openedAfter = first->nextButton->isEnabled();
                                       first->handle(first->nextButton, FXSEL(SEL_COMMAND, KELWizardDBox::ID_NEXT), nullptr);
                                   },
                                   [&] {
                                       KELWizardDBox* last = wizard.steps[c.growthType == 0 ? 1 : 2];
                                       last->handle(last->nextButton, FXSEL(SEL_COMMAND, KELWizardDBox::ID_NEXT), nullptr);
                                   },
                               });
        script.Start();
        EXPECT_TRUE(wizard.Execute());
        EXPECT_TRUE(blocked) << "anisotropic toughness without values keeps Next off";
        EXPECT_TRUE(openedAfter);
        EXPECT_EQ(trace, std::vector<std::string>{c.goesTo});
        EXPECT_EQ(kink->NextPage(), c.growthType == 0 ? 0 : 1);
    }
}

}  // namespace
