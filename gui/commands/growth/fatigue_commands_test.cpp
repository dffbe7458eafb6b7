// The fatigue commands without a display: which window each opens and with what, the SIF step
// taken only when the newest crack step lacks SIFs (and results are there), the file questions
// and their Cancel, the core's errors in the error box, the growth-rate file of a Paris law
// worked by hand, and the growth-parameter files read back.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/fatigue_dialogs.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/sif_recording_core.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;
constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancel = 0;
constexpr FX::FXuint kOk = 61;
constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;

// The recording core; on request its growth-rate writer is the real one, over the records the
// test puts in it.
class FatigueCore : public KelTest::SifRecordingCore {
public:
    void WriteGrowthRateFile(const KTools::String& fileName, int step) override
    {
        FakeCore::WriteGrowthRateFile(fileName, step);
        if (realRateWriter) KELCore::WriteGrowthRateFile(fileName, step);
    }
    bool realRateWriter = false;
};

template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (T* found = FindIn<T>(child)) return found;
    }
    return nullptr;
}

// A file dialog offering one file type first: "<description> Files (*.ext,*.EXT)".
void ExpectFileType(const KelTest::ScriptedPrompter::Asked& asked, const std::string& description,
                    const std::string& extension)
{
    std::string upper = extension;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(asked.dialog, KelTest::ScriptedPrompter::Dialog::None);
    EXPECT_EQ(asked.text.rfind(description + " Files (*." + extension + ",*." + upper + ")", 0), 0u) << asked.text;
}

std::string ErrorText(int code)
{
    KTools::String message;
    GetExceptionMessages().Format(message, code, "");
    return std::string("Error: \n") + message.CStr();
}

// A Paris law da/dN = C dK^m with m = 3 over zero-to-maximum cycles.
constexpr double kC = 1e-10;

std::unique_ptr<SimpleCyclic> Cycle(double scale)
{
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, scale, 1.0, 0.0));
    return cycle;
}

class FatigueCommandsTest : public KelTest::CommandSetTest<FatigueCore> {
protected:
    FatigueCommandsTest() : CommandSetTest("fatigue") {}
    void TearDown() override
    {
        CommandSetTest::TearDown();
        // The core outlives `rate`: its parameters no longer point at it.
        if (KelTest::GrowthOf(core).growthParams.get()) KelTest::GrowthOf(core).growthParams->current_growth_model = nullptr;
    }
    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }

    // A model with one crack-front set and results, and a history of `steps` crack steps, each
    // with one front of two points at (1, 0, 0) and (1, 0, 1); the newest carries KI 10 and 20
    // at load step 1 when `withSifs`, the older ones always.
    void History(int steps, bool withSifs)
    {
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(core).model->AddNodeSet(1, "front_nodes_1");
        KTools::FemModel::MatProps* mat = KelTest::ModelsOf(core).model->AddMatProps(1);
        KTools::FemModel::Section* section = KelTest::ModelsOf(core).model->AddSection(1);
        section->material = 1;
        section->coordSys = -1;
        mat->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, 200e3, 20.0);
        mat->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, 0.3, 20.0);
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        CrackGrowth& history = *KelTest::GrowthOf(core).crackGrowth;
        for (int s = 0; s < steps; ++s) {
            history.EnsureFront(s, 0);
            for (int i = 0; i < 2; ++i) {
                FrontPoint p;
                p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes;
                p.NPos = i;
                p.Coord = KTools::Vec3D(1.0, 0.0, i);
                p.SectId[0] = 1;
                if (withSifs || s < steps - 1) {
                    p.mask |= FrontPoint::kKs;
                    p.Ks.Append(KTools::Vec3D(10.0 * (i + 1), 0.0, 0.0));
                }
                history.steps[s].fronts[0].points.Append(p);
            }
            LoadStepMap map;
            map.AddSubStep(1, 1);
            history.SetLoadStepMap(s, map);
        }
    }
    // Subcritical growth by the Paris law, events A (cycles at scale 1) and B (at scale 2).
    void ParisGrowth()
    {
        auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
        paris->SetParams(0, 0, {kC, 3.0, 1.0, 100.0});
        rate.cycleModel = std::move(paris);
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        KelTest::GrowthOf(core).growthParams->current_growth_model = &rate;
        KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        core.StoredGrowthParams()->load_schedule_data->AddEvent(Cycle(1.0));
        core.StoredGrowthParams()->load_schedule_data->AddEvent(Cycle(2.0));
        KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
        KelTest::SetModelState(core, core.ModelState() | KELCore::kStateGrowthParams);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    static GrowthParams ReadBack(const std::string& path)
    {
        std::ifstream in(path);
        KTools::FileIterator it(in, 0);
        GrowthParams params;
        params.Read(it);
        return params;
    }

    CrackGrowthRate rate;  // the core's parameters point at it while the test runs
};

// Both growth-value commands open one modal "Crack front growth values" window holding their
// dialog, which receives the core's history, parameters, unit words, a material table and the
// core; a history with SIFs computes none.
TEST_F(FatigueCommandsTest, GrowthValueCommandsOpenTheirDialogWithTheCoreRecords)
{
    struct Case {
        const char* command;
        bool path;
    };
    for (const Case& c : {Case{"CmdGrowthData", false}, Case{"CmdGrowthDataPath", true}}) {
        SCOPED_TRACE(c.command);
        core.calls.clear();
        History(1, true);
        ParisGrowth();
        KelTest::ScriptedPrompter prompter;
        GrowthDialogInputs seen;
        bool other = true;
        prompter.fill = [&](FX::FXDialogBox& box) {
            auto* window = dynamic_cast<KELModalTopLevel*>(&box);
            ASSERT_NE(window, nullptr);
            auto* values = FindIn<KsGrowthDialog>(window);
            auto* path = FindIn<KsPathGrowthDialog>(window);
            other = c.path ? values != nullptr : path != nullptr;
            if (values != nullptr) seen = values->inputs;
            if (path != nullptr) seen = path->inputs;
            EXPECT_EQ(seen.window, window);
        };
        prompter.Answer(kAccept);
        Run(c.command);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Crack front growth values");
        EXPECT_FALSE(other);
        EXPECT_EQ(seen.growth, core.CrackHistory());
        EXPECT_EQ(seen.params, core.StoredGrowthParams());
        EXPECT_EQ(seen.events.Count(), 2);
        EXPECT_EQ(seen.femUnits, &core.FemUnits());
        EXPECT_EQ(seen.displayUnits, &core.DisplayUnits());
        EXPECT_NE(seen.materials, nullptr);
        EXPECT_EQ(seen.core, &core);
        EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    }
}

// The growth-history editor computes missing SIFs only with results read; with stored SIF
// options it asks nothing first, without them "Compute SIFs" is asked and its Cancel ends the
// command; the SIFs are computed without elastic-plastic J.
TEST_F(FatigueCommandsTest, GrowthHistoryComputesMissingSifsOnlyWithResults)
{
    struct Case {
        const char* name;
        bool withSifs;
        bool displacements;
        bool sifParams;
        std::vector<FX::FXuint> answers;  // the SIF dialog's (when asked), then the editor's
        int computed;
        std::vector<std::string> titles;
    };
    const char* const kEditor = "Create Growth History";  // the history editor's title
    const Case cases[] = {
        {"SIFs there", true, true, true, {kCancel}, 0, {kEditor}},
        {"no SIFs, no results", false, false, false, {kCancel}, 0, {kEditor}},
        {"no SIFs, stored options", false, true, true, {kCancel}, 1, {kEditor}},
        {"no SIFs, options asked", false, true, false, {kAccept, kCancel}, 1, {"Compute SIFs", kEditor}},
        {"no SIFs, options cancelled", false, true, false, {kCancel}, 0, {"Compute SIFs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.calls.clear();
        core.sifs.clear();
        History(1, c.withSifs);
        std::int32_t state = KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches;
        if (c.displacements) state |= KELCore::kStateDisplacements;
        if (c.sifParams) state |= KELCore::kStateSifParams;
        core.SetState(state);
        if (c.sifParams) KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        if (c.sifParams) KelTest::AnalysisOf(core).sifCompParams->do_epj = true;
        KelTest::ScriptedPrompter prompter;
        for (FX::FXuint answer : c.answers) prompter.Answer(answer);
        Run("CmdGrowthHist");
        ASSERT_EQ(prompter.asked.size(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(prompter.asked[i].title, c.titles[i]);
        ASSERT_EQ(static_cast<int>(core.sifs.size()), c.computed);
        if (c.computed > 0) {
            EXPECT_FALSE(core.sifs[0].do_epj);
            EXPECT_EQ(core.LastCall("ComputeSif").args.back(), "true");
        }
    }
}

// The editor works on a copy: accepted, the copy and the parameters go to the ".fcg" file the
// user picks, and the core's history stays as it was; a core error of the SIF step ends the
// command in the error box.
TEST_F(FatigueCommandsTest, GrowthHistorySavesTheEditedCopyAndKeepsTheCoreHistory)
{
    History(2, true);
    ParisGrowth();
    KelTest::GrowthOf(core).growthParams->current_growth_model = nullptr;
    KelTest::GrowthOf(core).growthParams->load_schedule_data.reset();
    const std::string before = [&] {
        std::ostringstream out;
        core.CrackHistory()->Write(out);
        return out.str();
    }();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* dialog = dynamic_cast<GrowthHistDialog*>(&box);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(std::string(dialog->acceptButton->getText().text()), "Save");
        ASSERT_NE(dialog->GetHistory(), core.CrackHistory());
        ASSERT_NE(dialog->GetGrowthParams(), nullptr);
        // The user drops the older crack step.
        dialog->GetHistory()->steps.Remove(0);
    };
    prompter.Answer(kAccept);
    prompter.AnswerFile(Path("edited.fcg").c_str());
    Run("CmdGrowthHist");
    ASSERT_EQ(prompter.asked.size(), 2u);
    ExpectFileType(prompter.asked[1], "Crack growth history", "fcg");

    std::ostringstream core_now;
    core.CrackHistory()->Write(core_now);
    EXPECT_EQ(core_now.str(), before);
    EXPECT_EQ(core.CrackHistory()->steps.Count(), 2);
    const std::string file = KelTest::ReadFile(Path("edited.fcg"));
    EXPECT_NE(file.find("GROWTH_PARAMS"), std::string::npos);
    // The saved history holds one crack step: read back, it has one step of two points.
    std::ifstream in(Path("edited.fcg"));
    KTools::FileIterator it(in, 0);
    CrackGrowth saved;
    saved.Read(it);
    ASSERT_EQ(saved.steps.Count(), 1);
    EXPECT_EQ(saved.steps[0].fronts[0].points.Count(), 2);

    // A core error of the SIF step: the error box, no editor.
    History(1, false);
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateDisplacements | KELCore::kStateSifParams);
    core.ThrowOn("ComputeSif", KelTest::FakeCore::kSifError);
    KelTest::ScriptedPrompter second;
    second.Answer(kOk);
    Run("CmdGrowthHist");
    ASSERT_EQ(second.asked.size(), 1u);
    EXPECT_EQ(second.asked[0].title, "KELVANE Error");
    EXPECT_EQ(second.asked[0].text, ErrorText(KelTest::FakeCore::kSifError));
}

// The growth-parameter wizard: stored parameters ask no file; without them a file is asked
// first, whose Cancel opens no wizard and whose unreadable text gives the format error; a
// finished wizard stores its parameters and always offers to save them.
TEST_F(FatigueCommandsTest, GrowthParamsTakesStoredParametersOrAFile)
{
    History(1, true);
    ParisGrowth();
    KelTest::GrowthOf(core).growthParams->current_growth_model = nullptr;
    KelTest::GrowthOf(core).growthParams->load_schedule_data.reset();
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kAccept);                          // the wizard
        prompter.Answer(kYes);                             // save?
        prompter.AnswerFile(Path("saved.txt").c_str());  // where
        Run("CmdGrowthParams");
        ASSERT_EQ(prompter.asked.size(), 3u);
        EXPECT_EQ(prompter.asked[0].title, "Kink angle model");
        EXPECT_EQ(prompter.asked[1].title, "Save Parameters");
        EXPECT_EQ(prompter.asked[1].text, "Save growth parameters to a file?");
        ExpectFileType(prompter.asked[2], "growth parameters", "txt");
        EXPECT_EQ(core.CountOf("SetGrowthParams"), 1);
        EXPECT_EQ(ReadBack(Path("saved.txt")).growth_type, GrowthParams::GrowthType::QUASI_STATIC);
    }

    // Without parameters: the file first.
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    core.calls.clear();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.CancelFile();
        Run("CmdGrowthParams");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        EXPECT_EQ(core.CountOf("SetGrowthParams"), 0);
    }
    {
        KelTest::WriteFile(Path("garbled.txt"), "GROWTH_PARAMS (\n  VERSION: 2\n  GROWTH_TYPE: 7 7 7\n");
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(Path("garbled.txt").c_str());
        prompter.Answer(kOk);
        Run("CmdGrowthParams");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].text, "Error: \nFormat error in file (" + Path("garbled.txt") + ")");
        EXPECT_EQ(core.CountOf("SetGrowthParams"), 0);
    }
    {
        // A file's parameters: the wizard, the store, and the save question all the same.
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(Path("saved.txt").c_str());
        prompter.Answer(kAccept);
        prompter.Answer(kNo);
        Run("CmdGrowthParams");
        ASSERT_EQ(prompter.asked.size(), 3u);
        EXPECT_EQ(prompter.asked[2].text, "Save growth parameters to a file?");
        EXPECT_EQ(core.CountOf("SetGrowthParams"), 1);
    }
}

// The growth-rate file of a one-step history: no step asked, the newest step (-1) written by
// the core. By hand, point 0 (KI 10): A = C 10^3 = 1e-07, B = C (2 x 10)^3 = 8e-07, the root
// their sum; point 1 (KI 20): A = 8e-07, B = 6.4e-06.
TEST_F(FatigueCommandsTest, GrowthRateFileOfTheNewestStepHoldsTheParisRates)
{
    History(1, true);
    ParisGrowth();
    core.realRateWriter = true;
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(Path("rates.txt").c_str());
    Run("CmdGrowthRateFile");
    ASSERT_EQ(prompter.asked.size(), 1u);
    ExpectFileType(prompter.asked[0], "Growth Rate", "txt");
    ASSERT_EQ(core.CountOf("WriteGrowthRateFile"), 1);
    EXPECT_EQ(core.LastCall("WriteGrowthRateFile").args[1], "-1");
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    std::ostringstream byHand;
    for (double K : {10.0, 20.0}) {
        const double a = kC * std::pow(K, 3.0), b = kC * std::pow(2.0 * K, 3.0);
        byHand << a + b << '\t' << a << '\t' << b << '\n';
    }
    EXPECT_EQ(KelTest::ReadFile(Path("rates.txt")), byHand.str());
}

// A longer history asks for the step: an older step computes no SIFs, the newest computes the
// missing ones; Cancel of the step or of the file writes nothing; a core error of the writer
// is shown.
TEST_F(FatigueCommandsTest, GrowthRateFileAsksTheStepOfALongerHistory)
{
    struct Case {
        const char* name;
        int pick;             // the step the user picks; -1: Cancel
        bool fileChosen;
        int writerError;      // 0: none
        int computed;
        const char* stepArg;  // null: no writer call
    };
    const Case cases[] = {
        {"older step", 0, true, 0, 0, "0"},
        {"newest step", 2, true, 0, 1, "2"},
        {"step cancelled", -1, false, 0, 0, nullptr},
        {"file cancelled", 1, false, 0, 0, nullptr},
        {"writer error", 1, true, KelTest::FakeCore::kNoMeshData, 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Path("rates_" + std::to_string(&c - cases) + ".txt");
        History(3, false);
        core.SetState(core.ModelState() | KELCore::kStateSifParams);
        core.calls.clear();
        core.sifs.clear();
        if (c.writerError != 0) core.ThrowOn("WriteGrowthRateFile", c.writerError);
        KelTest::ScriptedPrompter prompter;
        int steps = 0;
        prompter.fill = [&](FX::FXDialogBox& box) {
            auto* dialog = dynamic_cast<KELDialogBox*>(&box);
            ASSERT_NE(dialog, nullptr);
            auto* panel = FindIn<CrackStepPanel>(dialog);
            ASSERT_NE(panel, nullptr);
            steps = panel->step_list.Count();
            // The rows run from the newest step down: step s is row steps-1-s.
            if (c.pick >= 0) panel->list_box->setCurrentItem(steps - 1 - c.pick);
        };
        prompter.Answer(c.pick >= 0 ? kAccept : kCancel);
        if (c.pick >= 0) {
            if (c.fileChosen) prompter.AnswerFile(target.c_str());
            else prompter.CancelFile();
        }
        if (c.writerError != 0) prompter.Answer(kOk);
        Run("CmdGrowthRateFile");
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(prompter.asked[0].title, "Crack Growth Step");
        EXPECT_EQ(static_cast<int>(core.sifs.size()), c.computed);
        if (c.stepArg == nullptr) {
            EXPECT_EQ(core.CountOf("WriteGrowthRateFile"), 0);
        } else {
            ASSERT_EQ(core.CountOf("WriteGrowthRateFile"), 1);
            EXPECT_EQ(core.LastCall("WriteGrowthRateFile").args[0], target);
            EXPECT_EQ(core.LastCall("WriteGrowthRateFile").args[1], c.stepArg);
        }
        if (c.writerError != 0) {
            EXPECT_EQ(prompter.asked.back().text, ErrorText(c.writerError));
        }
    }
}

// Without a model the life dialog starts from nothing; parameters changed and not saved by it
// are offered for a ".cgp" file, an unset growth type saved as subcritical; the core keeps no
// parameters.
TEST_F(FatigueCommandsTest, LifePredictionWithoutAModelSavesUnsetGrowthAsSubcritical)
{
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* frame = dynamic_cast<KELPopupFrame*>(&box);
        ASSERT_NE(frame, nullptr);
        auto* life = FindIn<FatigueLifing>(frame);
        ASSERT_NE(life, nullptr);
        EXPECT_EQ(life->History(), nullptr);
        EXPECT_EQ(life->display, nullptr);
        EXPECT_NE(life->flaw, nullptr);
        EXPECT_EQ(life->Params(), nullptr);
        // As "Set Parameters" leaves them when its page keeps the growth type unset.
        life->params = std::make_unique<GrowthParams>();
        life->paramsModified = true;
    };
    prompter.Answer(kAccept);
    prompter.Answer(kYes);
    prompter.AnswerFile(Path("life.cgp").c_str());
    Run("CmdLifePrediction");
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].title, "Fatigue life");
    EXPECT_EQ(prompter.asked[1].title, "Growth Parameters");
    EXPECT_EQ(prompter.asked[1].text,
              "The crack growth parameters were modified in the dialog.\nSave the modified parameters to a file "
              "for\nuse with a future model?");
    ExpectFileType(prompter.asked[2], "Growth parameters", "cgp");
    EXPECT_EQ(prompter.asked[2].question.title, "Growth parameters file");
    EXPECT_EQ(ReadBack(Path("life.cgp")).growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    EXPECT_EQ(core.CountOf("SetGrowthParams"), 0);
}

// With a model: declining the modified parameters still asks the save question; accepting
// stores them; parameters the dialog saved itself are not offered again; unmodified ones ask
// nothing.
TEST_F(FatigueCommandsTest, LifePredictionWithAModelAsksUseThenSave)
{
    struct Case {
        const char* name;
        bool modified;
        bool saved;
        std::vector<FX::FXuint> answers;  // after the frame's
        int stored;
        size_t asked;
    };
    const Case cases[] = {
        {"unmodified", false, false, {}, 0, 1},
        {"declined, not saved", true, false, {kNo, kNo}, 0, 3},
        {"used, saved by the dialog", true, true, {kYes}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History(1, true);
        ParisGrowth();
        core.calls.clear();
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& box) {
            auto* life = FindIn<FatigueLifing>(&box);
            ASSERT_NE(life, nullptr);
            // The dialog works on copies of the core's history and parameters.
            ASSERT_NE(life->History(), nullptr);
            EXPECT_NE(life->History(), core.CrackHistory());
            EXPECT_EQ(life->History()->steps.Count(), core.CrackHistory()->steps.Count());
            ASSERT_NE(life->Params(), nullptr);
            EXPECT_EQ(life->Params()->growth_type, GrowthParams::GrowthType::SUBCRITICAL);
            life->paramsModified = c.modified;
            life->paramsSaved = c.saved;
        };
        prompter.Answer(kAccept);
        for (FX::FXuint answer : c.answers) prompter.Answer(answer);
        Run("CmdLifePrediction");
        ASSERT_EQ(prompter.asked.size(), c.asked);
        if (c.asked >= 2) {
            EXPECT_EQ(prompter.asked[1].text, "The crack growth parameters were modified in the dialog.\nUse the "
                                              "modified parameters for future crack growth?");
        }
        if (c.asked >= 3) {
            EXPECT_EQ(prompter.asked[2].text, "Save the modified parameters to a file for\nuse with a future model?");
        }
        EXPECT_EQ(core.CountOf("SetGrowthParams"), c.stored);
        EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    }
}

}  // namespace

namespace {

// A file that cannot be written whole (a full disk: /dev/full takes the open and refuses the
// lines) is reported, never taken for saved, and ends nothing abruptly: the growth history,
// the wizard's parameters and the life parameters.
TEST_F(FatigueCommandsTest, AFileCutShortShowsTheWriteError)
{
    struct Case {
        const char* command;
        bool withModel;
    };
    for (const Case& c : {Case{"CmdGrowthHist", true}, Case{"CmdGrowthParams", true}, Case{"CmdLifePrediction", false}}) {
        SCOPED_TRACE(c.command);
        KelTest::ModelsOf(core).model.reset();
        core.SetState(0);
        if (c.withModel) History(1, true);
        const bool wizard = std::string(c.command) == "CmdGrowthParams";
        if (wizard) core.SetState(core.ModelState() | KELCore::kStateGrowthParams);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [](FX::FXDialogBox& box) {
            if (auto* life = FindIn<FatigueLifing>(&box)) {
                if (!life->params) life->params = std::make_unique<GrowthParams>();
                life->paramsModified = true;
            }
        };
        prompter.Answer(kAccept);             // the editor or the life dialog
        if (!c.withModel || wizard) prompter.Answer(kYes);  // save the parameters?
        prompter.AnswerFile("/dev/full");
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // the file exists: replace it
        prompter.Answer(kOk);                 // the write error
        Run(c.command);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().title, "File Save Error");
        EXPECT_EQ(prompter.asked.back().text, "Error writing file (/dev/full)");
    }
}

}  // namespace

namespace {

// A history the growth displays cannot show opens no window: without a model (no material
// table), or when the missing SIFs' options are cancelled.
TEST_F(FatigueCommandsTest, GrowthValuesOpenNothingWhenTheDisplayIsDeclined)
{
    for (const char* command : {"CmdGrowthData", "CmdGrowthDataPath"}) {
        SCOPED_TRACE(command);
        History(1, true);
        KelTest::ModelsOf(core).model.reset();
        {
            KelTest::ScriptedPrompter prompter;
            Run(command);
            EXPECT_TRUE(prompter.asked.empty());
        }
        History(1, false);
        core.calls.clear();
        {
            KelTest::ScriptedPrompter prompter;
            prompter.Answer(kCancel);
            Run(command);
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].title, "Compute SIFs");
            EXPECT_EQ(core.CountOf("ComputeSif"), 0);
        }
    }
}

}  // namespace

namespace {

// A schedule without a leaf event leaves the growth dialogs nothing to show: both commands
// refuse it with one error box and open no window.
TEST_F(FatigueCommandsTest, GrowthValuesRefuseAScheduleWithoutLeafEvents)
{
    for (const char* command : {"CmdGrowthData", "CmdGrowthDataPath"}) {
        SCOPED_TRACE(command);
        History(1, true);
        ParisGrowth();
        KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kOk);
        Run(command);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
        EXPECT_NE(prompter.asked[0].text.find("no load event"), std::string::npos);
    }
}

}  // namespace
