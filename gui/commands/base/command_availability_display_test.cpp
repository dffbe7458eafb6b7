// The main window's menu rows against the core's state, on a display (ctest label gui, run under
// xvfb-run): the program's command set installed, every optional menu shown, the core a FakeCore
// set to one situation after another. After a menu command and the event loop's refresh, the
// enabled rows read from the window tree are the ones the command table gives for that
// situation; the expected sets are typed here from the table's situations, not computed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/kel_main_window.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;
using Rows = std::set<std::string>;  // "Menu/Label"

// The rows whose command is always available (every optional menu shown).
const Rows kAlwaysRows = {
    "File/Open...", "File/Work Directory...", "File/Close", "File/Playback...", "File/Quit",
    "Edit/Unit Conversion...", "Edit/Preferences...", "Display/Create Animation...",
    "Advanced/Read User Extensions...", "Help/Reference", "Help/Commands/Python", "Help/Tutorial for ANSYS Users",
    "Help/Tutorial for ABAQUS Users", "Help/Tutorial for NASTRAN Users", "Help/Tutorials #2-15",
    "Help/Benchmark Examples", "Help/User's Guide", "Help/KELVANE Website", "Help/About...",
};

Rows Plus(Rows rows, const Rows& more)
{
    rows.insert(more.begin(), more.end());
    return rows;
}

Rows Minus(Rows rows, const Rows& less)
{
    for (const std::string& r : less) EXPECT_EQ(rows.erase(r), 1u) << r << " was not in the set taken from";
    return rows;
}

// A saved, cracked model with results: a front node set, the uncracked model, a crack, usable
// templates; no growth record, no fretting record, no electrostatic results.
const Rows kCrackedRows = Plus(kAlwaysRows, {
    "File/Save As...", "File/Export...", "File/Read Results...",
    "Cracks/New Flaw Wizard...", "Cracks/Flaw From Files...", "Cracks/Multiple Flaw Insert...",
    "Cracks/Compute SIF's...", "Cracks/Grow Crack...", "Cracks/Read Crack Growth...", "Cracks/Grow/Merge Cracks...",
    "Cracks/Edit Crack Geometry...", "Cracks/J's For All Rings...",
    "Loads/Crack Face Pressure/Traction...", "Loads/Show Boundary Conditions...",
    "Analysis/Static Crack Analysis...", "Analysis/Crack Growth Analysis...",
    "Fatigue/View/Edit Growth Parameters...", "Display/View Response...",
    "SingleCrystal/Resolved Slip System Ks...", "SingleCrystal/Resolved Max Shear Direction Ks...",
    "SingleCrystal/View Crystal Orientations...",
    "Advanced/Edges Wizard...", "Advanced/Display COD Data...", "Advanced/Write Template Data...",
    "Advanced/Plot CFT Stress File...", "Advanced/Edit Retained Nodes...", "Advanced/Contour Integral Data...",
});

// A two-step growth record: the rows that need history and two steps.
const Rows kTwoStepRows = {
    "Cracks/SIF's Along a Path...", "Cracks/SIF's For All Fronts...",
    "SingleCrystal/Resolved Slip System Ks Along a Path...",
    "SingleCrystal/Resolved Max Shear Direction Ks Along a Path...",
    "Advanced/Create Growth History...", "Advanced/Export Crack Data...",
};

std::unique_ptr<CrackGrowth> TwoSteps(int secondStepPoints)
{
    auto growth = std::make_unique<CrackGrowth>();
    for (int s = 0; s < 2; ++s) {
        growth->EnsureFront(s, 0);
        const int points = s == 0 ? 3 : secondStepPoints;
        for (int p = 0; p < points; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kCoord | FrontPoint::kKs;
            growth->steps[s].fronts[0].points.Append(point);
        }
    }
    return growth;
}

class CommandAvailabilityDisplayTest : public KelTest::ProgramWindowTest {
protected:
    void Start()
    {
        KTools::Settings& settings = KTools::Settings::Instance();
        settings.WriteString("prog_defs", "fretting", "true");
        settings.WriteString("prog_defs", "single_crystal", "true");
        settings.WriteString("prog_defs", "electrical", "true");
        core = new KelTest::FakeCore();
        StartProgram(core, 20);
    }

    // Back to no model: the state word and every record the situations set.
    void Clear()
    {
        KelTest::SetModelState(*core, 0);
        KelTest::ModelsOf(*core).model.reset();
        KelTest::ModelsOf(*core).origModel.reset();
        KelTest::FlawsOf(*core).flawGeometry.reset();
        KelTest::FlawsOf(*core).templateParams.reset();
        KelTest::GrowthOf(*core).growthParams.reset();
        KelTest::GrowthOf(*core).crackGrowth.reset();
        KelTest::AnalysisOf(*core).frettingState.reset();
    }

    void SetUpCracked()
    {
        Clear();
        core->SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
        KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(*core).model->AddNodeSet(1, "front_nodes_1");
        KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>();
        KelTest::FlawsOf(*core).flawGeometry = std::make_unique<FlawGeometry>();
        KelTest::FlawsOf(*core).flawGeometry->kind = FlawGeometry::kCrack;
        KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(*core).templateParams->front_elem_type = TemplateParams::WEDGE;
    }

    // Every command row of the window: "Menu/Label" -> enabled.
    std::map<std::string, bool> MenuRows() const
    {
        std::map<std::string, bool> rows;
        for (FX::FXWindow* w = appObject->mainWindow->MenuBar()->getFirst(); w != nullptr; w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FX::FXMenuTitle))) continue;
            auto* title = static_cast<FX::FXMenuTitle*>(w);
            for (FX::FXWindow* c = title->getMenu()->getFirst(); c != nullptr; c = c->getNext()) {
                if (!c->isMemberOf(FXMETACLASS(FX::FXMenuCommand))) continue;
                auto* item = static_cast<FX::FXMenuCommand*>(c);
                rows[std::string(title->getText().text()) + "/" + item->getText().text()] = item->isEnabled();
            }
        }
        return rows;
    }

    // Runs "Work Directory..." as a user's menu pick (its directory question cancelled, so it
    // changes nothing), then lets the event loop run the refresh it schedules.
    void RunAMenuCommandAndRefresh()
    {
        FX::FXMenuCommand* target = nullptr;
        for (FX::FXWindow* w = appObject->mainWindow->MenuBar()->getFirst(); w != nullptr && target == nullptr;
             w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FX::FXMenuTitle))) continue;
            for (FX::FXWindow* c = static_cast<FX::FXMenuTitle*>(w)->getMenu()->getFirst(); c != nullptr;
                 c = c->getNext()) {
                if (c->isMemberOf(FXMETACLASS(FX::FXMenuCommand)) &&
                    std::string(static_cast<FX::FXMenuCommand*>(c)->getText().text()) == "Work Directory...") {
                    target = static_cast<FX::FXMenuCommand*>(c);
                    break;
                }
            }
        }
        ASSERT_NE(target, nullptr);
        {
            KelTest::ScriptedPrompter prompter;
            prompter.CancelFile();
            target->getTarget()->handle(target, FXSEL(FX::SEL_COMMAND, target->getSelector()), nullptr);
        }
        // The refresh is a chore: it runs once the loop finds no event waiting, and
        // runWhileEvents() returns after a turn that dispatched nothing, so a few turns; a busy
        // display (the main view paints) may keep the loop dispatching for longer: the turns go
        // on until the window's refresh chore has run.
        for (int turn = 0; turn < 20; ++turn) app->runWhileEvents();
        KELMainWindow* window = appObject->mainWindow;
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(window, KELMainWindow::ID_CHORE_UPDATE); },
                            "the window's refresh chore to run"));
        ASSERT_FALSE(app->hasChore(window, KELMainWindow::ID_CHORE_UPDATE)) << "the refresh never ran";
    }

    void ExpectEnabled(const Rows& expected, const char* situation)
    {
        const std::map<std::string, bool> rows = MenuRows();
        ASSERT_EQ(rows.size(), 62u) << "every command row of every menu";
        Rows enabled;
        for (const auto& [row, on] : rows) {
            if (on) enabled.insert(row);
        }
        for (const std::string& r : expected) EXPECT_EQ(rows.count(r), 1u) << situation << ": no row " << r;
        EXPECT_EQ(enabled, expected) << situation;
    }

    KelTest::FakeCore* core = nullptr;  // the program's core, owned by the fixture
};

TEST_F(CommandAvailabilityDisplayTest, MenuRowsFollowTheCoreThroughTheTablesSituations)
{
    Start();
    // Right after start-up, before any menu command.
    const Rows noModel = Plus(kAlwaysRows, {"File/Import...", "Fatigue/Fatigue Life Predictions...",
                                            "Advanced/Create Growth History...", "Fretting/Read Model and Results..."});
    ExpectEnabled(noModel, "start-up");

    RunAMenuCommandAndRefresh();
    ExpectEnabled(noModel, "no model");

    Clear();
    core->SetState(KELCore::kStateMeshLoaded);
    KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Plus(kAlwaysRows, {"File/Save As...", "File/Export...", "File/Read Results...",
                                     "Cracks/New Flaw Wizard...", "Cracks/Flaw From Files...",
                                     "Cracks/Multiple Flaw Insert...", "Analysis/Static Crack Analysis...",
                                     "Advanced/Edges Wizard...", "Fatigue/View/Edit Growth Parameters...",
                                     "SingleCrystal/View Crystal Orientations...", "Advanced/Plot CFT Stress File...",
                                     "Advanced/Edit Retained Nodes...", "Loads/Show Boundary Conditions...",
                                     "Advanced/Contour Integral Data..."}),
                  "loaded and clean");

    SetUpCracked();
    RunAMenuCommandAndRefresh();
    ExpectEnabled(kCrackedRows, "cracked with results");

    SetUpCracked();
    KelTest::SetModelState(*core, core->ModelState() | KELCore::kStateChanged);
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Minus(kCrackedRows, {"File/Read Results...", "Cracks/Compute SIF's...", "Cracks/Grow Crack...",
                                       "Cracks/Read Crack Growth...", "Cracks/Grow/Merge Cracks...",
                                       "Cracks/J's For All Rings...", "Loads/Show Boundary Conditions...",
                                       "Advanced/Edit Retained Nodes...", "Advanced/Contour Integral Data..."}),
                  "unsaved");

    SetUpCracked();
    KelTest::SetModelState(*core, core->ModelState() | KELCore::kStateGrowthAnalysis);
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Minus(kCrackedRows, {"File/Save As...", "File/Export...", "Cracks/New Flaw Wizard...",
                                       "Cracks/Flaw From Files...", "Cracks/Multiple Flaw Insert...",
                                       "Analysis/Static Crack Analysis...", "Analysis/Crack Growth Analysis...",
                                       "Loads/Crack Face Pressure/Traction..."}),
                  "a failed growth run");

    SetUpCracked();
    KelTest::FlawsOf(*core).flawGeometry->kind = FlawGeometry::kVoid;
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Minus(kCrackedRows, {"Cracks/Grow Crack...", "Cracks/Read Crack Growth...",
                                       "Cracks/Grow/Merge Cracks...", "Advanced/Display COD Data..."}),
                  "a void flaw");

    SetUpCracked();
    KelTest::FlawsOf(*core).templateParams->front_elem_type = TemplateParams::COLLAPSED_BRICK;
    KelTest::FlawsOf(*core).templateParams->constrained_front = false;
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Minus(kCrackedRows, {"Cracks/Compute SIF's...", "Cracks/Grow Crack...", "Cracks/Read Crack Growth...",
                                       "Cracks/Grow/Merge Cracks..."}),
                  "collapsed bricks without the constrained front");

    SetUpCracked();
    KelTest::GrowthOf(*core).crackGrowth = TwoSteps(1);
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Plus(kCrackedRows, kTwoStepRows), "two steps, the second's front of one point");

    // The same record with a second point carrying SIF values: the life predictions come back.
    SetUpCracked();
    KelTest::GrowthOf(*core).crackGrowth = TwoSteps(2);
    RunAMenuCommandAndRefresh();
    ExpectEnabled(Plus(Plus(kCrackedRows, kTwoStepRows), {"Fatigue/Fatigue Life Predictions..."}),
                  "two steps, two points each");

    // Closing again: back to the start-up rows.
    Clear();
    RunAMenuCommandAndRefresh();
    ExpectEnabled(noModel, "closed");
}

}  // namespace
