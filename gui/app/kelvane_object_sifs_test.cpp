// The application object's SIF computation and growth-display preparation without a display: a
// recording core, the scripted prompter standing in for every box and the dialog, and the main
// window made but not created.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/translators/heated_results.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancel = 0;

// The recording core, also keeping the options of every SIF computation and what the status
// line showed while it ran.
class SifCore : public KelTest::FakeCore {
public:
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    {
        computed.push_back(params);
        if (window != nullptr) statusDuring = window->StatusBar()->getStatusLine()->getNormalText().text();
        FakeCore::ComputeSif(params, raiseErrors);
        if (!cancelAfter) return;
        // As the fracture methods end at the user's Cancel: part of the front written.
        if (CrackHistory() && CrackHistory()->steps.Count() > 0 && CrackHistory()->steps[-1].fronts.Count() > 0)
            KelTest::GrowthOf(*this).crackGrowth->steps[-1].fronts[0].points.AppendDefault();
        KelTest::AnalysisOf(*this).sifCompParams = std::make_unique<SifCompParams>(params);
        throw CancelException();
    }
    bool cancelAfter = false;  ///< the computation ends with the user's cancel
    std::vector<SifCompParams> computed;
    KELMainWindow* window = nullptr;
    std::string statusDuring;
};

// The scripted prompter that also looks into the "Compute SIFs" page when the dialog runs and
// may change it before the scripted answer is given.
class PagePrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        SifsPanel* page = box != nullptr ? dynamic_cast<SifsPanel*>(box->Page()) : nullptr;
        EXPECT_NE(page, nullptr) << "the dialog holds no SIF page";
        if (page != nullptr) {
            SifCompParams shown;
            page->GetOptions(shown);
            seen.push_back({page->method.Get(), shown.do_therm_terms, shown.do_crack_face_contact,
                            page->methodButton[0]->isEnabled() != 0, page->methodButton[1]->isEnabled() != 0,
                            page->methodButton[2]->isEnabled() != 0});
            if (change) change(*page);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    struct Seen {
        int method;
        bool thermal;
        bool contact;
        bool mIntegralOffered, dispCorrOffered, vcctOffered;
    };
    std::vector<Seen> seen;
    std::function<void(SifsPanel&)> change;
};

class ComputeSifsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
        core.window = appObject->mainWindow;
        Status()->setNormalText("Before");
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
    }
    FX::FXStatusLine* Status() const { return appObject->mainWindow->StatusBar()->getStatusLine(); }
    std::string StatusText() const { return Status()->getNormalText().text(); }
    // One crack step with one front of `points` points carrying SIFs.
    void GiveSifs(int points)
    {
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
        KelTest::GrowthOf(core).crackGrowth->steps[0].fronts.Append(CrackFront());
        for (int i = 0; i < points; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kKs;
            KelTest::GrowthOf(core).crackGrowth->steps[0].fronts[0].points.Append(p);
        }
    }
    int PointCount() const { return core.CrackHistory()->steps[0].fronts[0].points.Count(); }

    KTools::Settings settings;
    SifCore core;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

// Stored options asking for thermal terms on a model without temperatures: warned, and the
// dialog shows them off; the computation gets what the dialog gave, with the core's errors
// raised, and the status line says that the SIFs were computed.
TEST_F(ComputeSifsTest, ThermalTermsWithoutTemperaturesAreTurnedOffBeforeTheDialog)
{
    core.SetState(KCore::KELCore::kStateSifParams);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->do_therm_terms = true;
    KelTest::LogCapture log;
    PagePrompter prompter;
    prompter.Answer(kAccept);
    EXPECT_TRUE(appObject->ComputeSifs());
    ASSERT_EQ(prompter.seen.size(), 1u);
    EXPECT_FALSE(prompter.seen[0].thermal);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Compute SIFs");
    ASSERT_EQ(core.computed.size(), 1u);
    EXPECT_FALSE(core.computed[0].do_therm_terms);
    EXPECT_FALSE(core.computed[0].do_epj);
    EXPECT_EQ(core.LastCall("ComputeSif").args.back(), "true");
    EXPECT_EQ(core.statusDuring, "Computing SIFs ...");
    EXPECT_EQ(StatusText(), "SIFs computed.");
    EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    EXPECT_EQ(log.WarningsContaining("Turning off thermal term as there are no temperatures."), 1);
}

// Only a crack template of collapsed bricks without constrained fronts is refused before the
// dialog; a constrained one, or a notch, goes on to it.
TEST_F(ComputeSifsTest, BluntBrickCrackTemplatesAreRefusedBeforeTheDialog)
{
    struct Case {
        TemplateParams::TemplateType type;
        TemplateParams::FrontElemType elems;
        bool constrained;
        bool refused;
    };
    const Case cases[] = {
        {TemplateParams::CRACK, TemplateParams::COLLAPSED_BRICK, false, true},
        {TemplateParams::CRACK, TemplateParams::COLLAPSED_BRICK, true, false},
        {TemplateParams::CRACK, TemplateParams::WEDGE, false, false},
        {TemplateParams::NOTCH, TemplateParams::COLLAPSED_BRICK, false, false},
    };
    for (const Case& c : cases) {
        KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(core).templateParams->temp_type = c.type;
        KelTest::FlawsOf(core).templateParams->front_elem_type = c.elems;
        KelTest::FlawsOf(core).templateParams->constrained_front = c.constrained;
        core.computed.clear();
        PagePrompter prompter;
        prompter.Answer(c.refused ? FX::FXuint(FX::MBOX_CLICKED_OK) : kCancel);
        EXPECT_FALSE(appObject->ComputeSifs());
        ASSERT_EQ(prompter.asked.size(), 1u);
        if (c.refused) {
            EXPECT_FALSE(prompter.asked[0].modal);
            EXPECT_EQ(prompter.asked[0].kind, MessageKind::Information);
            EXPECT_EQ(prompter.asked[0].buttons, FX::MBOX_OK);
            EXPECT_EQ(prompter.asked[0].title, "SIFs cannot be computed");
            EXPECT_EQ(prompter.asked[0].text, "SIFs cannot be computed \nwith 'blunt' brick elements.");
        } else {
            EXPECT_TRUE(prompter.asked[0].modal) << c.type << c.elems << c.constrained;
        }
        EXPECT_TRUE(core.computed.empty());
    }
}

// Cancel changes nothing; an accepted change of options drops the stored SIFs before the new
// computation.
TEST_F(ComputeSifsTest, CancelKeepsTheSifsAndChangedOptionsDropThem)
{
    GiveSifs(3);
    {
        PagePrompter prompter;
        prompter.change = [](SifsPanel& page) { page.method.Set(SifCompParams::DISP_CORR); };
        prompter.Answer(kCancel);
        EXPECT_FALSE(appObject->ComputeSifs());
    }
    EXPECT_EQ(PointCount(), 3);
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_EQ(StatusText(), "Before");
    {
        PagePrompter prompter;
        prompter.change = [](SifsPanel& page) { page.method.Set(SifCompParams::DISP_CORR); };
        prompter.Answer(kAccept);
        EXPECT_TRUE(appObject->ComputeSifs());
    }
    EXPECT_EQ(PointCount(), 0);
    ASSERT_EQ(core.computed.size(), 1u);
    EXPECT_EQ(core.computed[0].sif_method, SifCompParams::DISP_CORR);
}

// A computation the user cancels: the answer is false, and the SIFs that the changed options
// dropped come back with the stored parameters, whether the history held them or was empty; the
// status line is back to what it was, and the cancel is no error box.
TEST_F(ComputeSifsTest, ACancelledComputationGivesBackWhatTheCoreHeld)
{
    for (const int points : {3, 0}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            GiveSifs(points);
        } else {
            KelTest::GrowthOf(core).crackGrowth.reset();
        }
        KelTest::AnalysisOf(core).sifCompParams.reset();
        core.cancelAfter = true;
        PagePrompter prompter;
        prompter.change = [](SifsPanel& page) { page.method.Set(SifCompParams::DISP_CORR); };
        prompter.Answer(kAccept);
        EXPECT_FALSE(appObject->ComputeSifs());
        EXPECT_EQ(prompter.asked.size(), 1u) << "only the dialog was shown";
        if (points > 0) {
            EXPECT_EQ(PointCount(), points);
        } else {
            EXPECT_EQ(core.CrackHistory(), nullptr);
        }
        EXPECT_EQ(core.StoredSifParams(), nullptr);
        EXPECT_EQ(StatusText(), "Before");
    }
    EXPECT_EQ(core.computed.size(), 2u);
}

// Options as the core holds them, accepted unchanged, keep the stored SIFs until the core
// computes anew.
TEST_F(ComputeSifsTest, UnchangedOptionsKeepTheStoredSifs)
{
    GiveSifs(2);
    core.SetState(KCore::KELCore::kStateSifParams);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->do_midside_dc = true;
    KelTest::AnalysisOf(core).analysisMeta.reset();
    PagePrompter prompter;
    prompter.Answer(kAccept);
    EXPECT_TRUE(appObject->ComputeSifs());
    EXPECT_EQ(PointCount(), 2);
}

// The core's refusals the dialog explains, each with its own box; the status line is restored.
TEST_F(ComputeSifsTest, CoreRefusalsShowTheirBoxesAndRestoreTheStatusLine)
{
    struct Case {
        int code;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {152, "No Displacement Warning",
         "There are no displacments defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."},
        {153, "SIFs Not Computed", "M-Integral and VCCT cannot be computed as there \nis no template around the crack front."},
        {154, "SIFs Not Computed", "SIFs cannot be computed as there is no crack front."},
        {155, "M-Integral Not Computed",
         "M-Integral cannot be computed as there are \n an odd number of elements around the crack front."},
        {156, "No Material Warning", "There are no materials defined. \nTherefore, SIFs are not computed."},
        {157, "No Temperature Warning",
         "There are no temperatures defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."},
        {158, "SIFs Not Computed", "SIFs Not Computed, there are no results."},
        {160, "SIFs Not Computed", "Cannot compute M-Integral and VCCT SIF's with tet-element template."},
        {161, "SIFs Not Computed", "Cannot compute VCCT SIF's with brick-element template."},
    };
    for (const Case& c : cases) {
        core.ThrowOn("ComputeSif", c.code, "detail");
        PagePrompter prompter;
        prompter.Answer(kAccept);
        prompter.Answer(FX::MBOX_CLICKED_OK);
        EXPECT_FALSE(appObject->ComputeSifs()) << c.code;
        ASSERT_EQ(prompter.asked.size(), 2u) << c.code;
        EXPECT_EQ(prompter.asked[1].title, c.title) << c.code;
        EXPECT_EQ(prompter.asked[1].text, c.text) << c.code;
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Information) << c.code;
        EXPECT_EQ(prompter.asked[1].buttons, FX::MBOX_OK) << c.code;
        EXPECT_EQ(StatusText(), "Before") << c.code;
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0) << c.code;
    }
}

// Any other core error is the command's to report: thrown on with its code and detail, the
// status line restored all the same.
TEST_F(ComputeSifsTest, OtherCoreErrorsAreThrownOn)
{
    for (int code : {151, 159, 165}) {
        core.ThrowOn("ComputeSif", code, "the detail");
        PagePrompter prompter;
        prompter.Answer(kAccept);
        try {
            appObject->ComputeSifs();
            ADD_FAILURE() << code << " not thrown";
        } catch (const KCore::ExceptionBase& error) {
            EXPECT_EQ(error.Code(), code);
            EXPECT_STREQ(error.Message().CStr(), "the detail");
        }
        EXPECT_EQ(prompter.asked.size(), 1u) << code;  // the dialog, no box
        EXPECT_EQ(StatusText(), "Before") << code;
    }
}

// Notch templates take the M-integral only.
TEST_F(ComputeSifsTest, NotchesRefuseDisplacementCorrelationAndVcct)
{
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    KelTest::FlawsOf(core).templateParams->temp_type = TemplateParams::NOTCH;
    for (int method : {SifCompParams::DISP_CORR, SifCompParams::VCCT, SifCompParams::M_INTEGRAL}) {
        core.computed.clear();
        PagePrompter prompter;
        prompter.change = [method](SifsPanel& page) { page.method.Set(method); };
        prompter.Answer(kAccept);
        const bool refused = method != SifCompParams::M_INTEGRAL;
        if (refused) prompter.Answer(FX::MBOX_CLICKED_OK);
        EXPECT_EQ(appObject->ComputeSifs(), !refused) << method;
        if (refused) {
            ASSERT_EQ(prompter.asked.size(), 2u);
            EXPECT_EQ(prompter.asked[1].title, "SIFs cannot be computed");
            EXPECT_EQ(prompter.asked[1].text, "Not available for notches.");
        }
        EXPECT_EQ(core.computed.size(), refused ? 0u : 1u) << method;
    }
}

// What the model holds reaches the page and the computation: contact offered and on, the void
// mark of a void flaw; templates switched off force displacement correlation.
TEST_F(ComputeSifsTest, ModelFactsAndTemplatesShapeTheOptions)
{
    core.SetState(KCore::KELCore::kStateContactPressures);
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>();
    KelTest::FlawsOf(core).flawGeometry->kind = FlawGeometry::kVoid;
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    KelTest::FlawsOf(core).templateParams->use_templates = false;
    PagePrompter prompter;
    prompter.Answer(kAccept);
    EXPECT_TRUE(appObject->ComputeSifs());
    ASSERT_EQ(prompter.seen.size(), 1u);
    EXPECT_TRUE(prompter.seen[0].contact);
    EXPECT_EQ(prompter.seen[0].method, SifCompParams::DISP_CORR);
    ASSERT_EQ(core.computed.size(), 1u);
    EXPECT_TRUE(core.computed[0].do_crack_face_contact);
    EXPECT_TRUE(core.computed[0].flaw_mark);
    EXPECT_TRUE(core.computed[0].do_midside_dc);
}

// The page shows no contact or pressure switches: what the model set passes through the dialog
// to the computation, so no warning of contact turned off; initial-stress inputs of the options
// before the dialog reach the computation.
TEST_F(ComputeSifsTest, ContactPassesThroughAndInitialStressesAreKept)
{
    core.SetState(KCore::KELCore::kStateContactPressures | KCore::KELCore::kStateCrackFacePressures);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->init_stress = true;
    KelTest::AnalysisOf(core).sifCompParams->initial_stress_file = "pre.rst";
    KelTest::AnalysisOf(core).sifCompParams->initial_stress_step = 2;
    KelTest::LogCapture log;
    PagePrompter prompter;
    prompter.change = [](SifsPanel& page) { page.method.Set(SifCompParams::VCCT); };
    prompter.Answer(kAccept);
    EXPECT_TRUE(appObject->ComputeSifs());
    ASSERT_EQ(core.computed.size(), 1u);
    EXPECT_EQ(core.computed[0].sif_method, SifCompParams::VCCT);
    EXPECT_TRUE(core.computed[0].do_crack_face_contact);
    EXPECT_TRUE(core.computed[0].do_press_terms);
    EXPECT_TRUE(core.computed[0].init_stress);
    EXPECT_STREQ(core.computed[0].initial_stress_file.CStr(), "pre.rst");
    EXPECT_EQ(core.computed[0].initial_stress_step, 2);
    EXPECT_EQ(log.WarningsContaining("Turning off crack face contact might give incorrect SIFs"), 0);
}

// The page offers the methods the template's front elements allow.
TEST_F(ComputeSifsTest, ThePageOffersTheMethodsTheFrontElementsAllow)
{
    struct Case {
        TemplateParams::FrontElemType elems;
        bool m, dc, vcct;
        int method;
    };
    const Case cases[] = {
        {TemplateParams::WEDGE, true, true, true, SifCompParams::VCCT},
        {TemplateParams::COLLAPSED_BRICK, true, true, false, SifCompParams::VCCT},
        {TemplateParams::TET, false, true, false, SifCompParams::DISP_CORR},
    };
    for (const Case& c : cases) {
        core.SetState(KCore::KELCore::kStateSifParams);
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::VCCT;
        KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(core).templateParams->front_elem_type = c.elems;
        KelTest::FlawsOf(core).templateParams->constrained_front = true;
        PagePrompter prompter;
        prompter.Answer(kCancel);
        EXPECT_FALSE(appObject->ComputeSifs());
        ASSERT_EQ(prompter.seen.size(), 1u);
        EXPECT_EQ(prompter.seen[0].mIntegralOffered, c.m) << c.elems;
        EXPECT_EQ(prompter.seen[0].dispCorrOffered, c.dc) << c.elems;
        EXPECT_EQ(prompter.seen[0].vcctOffered, c.vcct) << c.elems;
        EXPECT_EQ(prompter.seen[0].method, c.method) << c.elems;
    }
}

// The dialog on the program's core, its model the grown penny's step database with its tension
// taken off and its results every node at rest at 393 (no initial temperature: the reference is 0). With the thermal terms
// on the page nothing is warned of; turned off there, the computation's warning that they are
// left out is logged as the core's other warnings are, naming do_therm_terms.
TEST(ComputeSifsOnTheCore, ThermalTermsTurnedOffOnThePageAreWarnedAbout)
{
    namespace fs = std::filesystem;
    const fs::path dir = KelTest::TempDir("sif_dialog_thermal");
    const fs::path source = fs::path(KEL_SOURCE_DIR) / "testdata/fdb/grown_penny";
    for (const char* file : {"job_STEP_001.inp", "job_STEP_001.inp.fdb"}) fs::copy_file(source / file, dir / file);
    ASSERT_TRUE(KelTest::TakeTheGrownPennysTensionOff(dir / "job_STEP_001.inp"));
    KelTest::WriteFile((dir / "heated.dtp").string(), KelTest::RestingHeatedDtp(dir / "job_STEP_001.inp", 393.0));
    KCore::InstallCodeWrappers();
    KCore::KELCore core;
    core.OpenFdbModel((dir / "job_STEP_001.inp.fdb").c_str(), "", {}, (dir / "job_STEP_001.inp").c_str(), "", "");
    core.ReadResponse((dir / "heated.dtp").c_str(), false);
    KTools::Settings settings;
    auto* app = new FX::FXApp("kelvane", "test");
    auto* appObject = new KelvaneObject(&core, app, settings);
    for (const bool turnOff : {false, true}) {
        SCOPED_TRACE(turnOff ? "turned off" : "left on");
        PagePrompter prompter;
        prompter.Answer(kAccept);
        prompter.change = [&](SifsPanel& page) {
            SifCompParams shown;
            page.GetOptions(shown);
            shown.do_therm_terms = !turnOff;
            page.SetOptions(shown, core.GetTemplateParams());
        };
        KelTest::LogCapture log;
        EXPECT_TRUE(appObject->ComputeSifs());
        ASSERT_EQ(prompter.seen.size(), 1u);
        EXPECT_EQ(log.WarningsContaining("The SIFs leave the thermal terms out (do_therm_terms is off)"),
                  turnOff ? 1 : 0);
    }
    delete appObject;
    delete app;
}

class GrowthDisplayTest : public ComputeSifsTest {
protected:
    void SetUp() override
    {
        ComputeSifsTest::SetUp();
        auto model = std::make_unique<KTools::FemModel>();
        while (model->loadSteps.Count() < 3) model->AddLoadStep();
        KelTest::ModelsOf(core).model = std::move(model);
    }
    ~GrowthDisplayTest() override { delete materials; }
    bool Prepare() { return appObject->PrepareGrowthDisplay(growth, events, params, materials); }

    const CrackGrowth* growth = nullptr;
    KTools::List<KTools::Pair<int, const LoadEvent*>> events;
    const GrowthParams* params = nullptr;
    KTools::MaterialTable* materials = nullptr;
};

// A history with SIFs and a plain schedule: no computation, a step-0 map made from the model,
// the leaf events in order and a fresh material table.
TEST_F(GrowthDisplayTest, AHistoryWithSifsIsReadyWithItsEventsAndMaterials)
{
    GiveSifs(1);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<SimpleCyclic>());
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<HoldEvent>());
    PagePrompter prompter;
    materials = new KTools::MaterialTable(*core.CurrentModel());  // a table held before is replaced
    EXPECT_TRUE(Prepare());
    EXPECT_EQ(growth, core.CrackHistory());
    ASSERT_EQ(growth->loadStepMaps.Count(), 1);
    EXPECT_EQ(growth->loadStepMaps[0].first, 0);
    EXPECT_EQ(growth->loadStepMaps[0].second.NumLoadSteps(), 2);  // the model's steps after the base
    EXPECT_EQ(params, core.StoredGrowthParams());
    ASSERT_EQ(events.Count(), 2);
    EXPECT_EQ(events[0].second->typeBit, LoadEvent::kSimpleCyclic);
    EXPECT_EQ(events[1].second->typeBit, LoadEvent::kHold);
    EXPECT_NE(materials, nullptr);
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

// The second leaf a spectrum: its box, and no display.
TEST_F(GrowthDisplayTest, ASpectrumEventStopsTheDisplay)
{
    GiveSifs(1);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<SimpleCyclic>());
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<SpectrumEvent>());
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<DynamicPairEvent>());
    PagePrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Spectrum Event Information");
    EXPECT_EQ(prompter.asked[0].text, "Growth display currently not available for spectrum events.");
    EXPECT_EQ(materials, nullptr);
}

TEST_F(GrowthDisplayTest, ADynamicPairingEventStopsTheDisplay)
{
    GiveSifs(1);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::make_unique<DynamicPairEvent>());
    PagePrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Dynamic Pairing Event Information");
    EXPECT_EQ(prompter.asked[0].text, "Growth display currently not available for dynamic pairing events.");
}

// Without SIFs the dialog asks first (Cancel: no display, nothing computed); a failed
// computation shows the core's message as an error.
TEST_F(GrowthDisplayTest, MissingSifsAreComputedAfterTheDialog)
{
    {
        PagePrompter prompter;
        prompter.Answer(kCancel);
        EXPECT_FALSE(Prepare());
        EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    }
    {
        core.ThrowOn("ComputeSif", 158, "job.rst");
        PagePrompter prompter;
        prompter.Answer(kAccept);
        prompter.Answer(FX::MBOX_CLICKED_OK);
        EXPECT_FALSE(Prepare());
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
        EXPECT_EQ(prompter.asked[1].text.rfind("Error: \n", 0), 0u) << prompter.asked[1].text;
    }
    {
        PagePrompter prompter;
        prompter.Answer(kAccept);
        EXPECT_TRUE(Prepare());
        ASSERT_EQ(core.computed.size(), 2u);
        EXPECT_FALSE(core.computed.back().do_epj);
        EXPECT_NE(materials, nullptr);
    }
    // Options already set: no dialog.
    core.SetState(KCore::KELCore::kStateSifParams);
    PagePrompter prompter;
    EXPECT_TRUE(Prepare());
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
